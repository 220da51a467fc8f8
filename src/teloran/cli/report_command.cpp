/*
 * Turns the --report command-line options into a ReportRequest, reads the list's rows and exports
 * them to a file without a window. readReportRequest checks the report name, the output file and
 * that only options of the list's kind are set, then reads the call-list or master-list options.
 * runReportCommand opens the context and prepares rows and variables with prepareCallList or
 * prepareMasterList. It then loads the report definition by name and exports it. Failures carry an
 * exit code: kNotStarted when a user or group named on the command line cannot be used,
 * kReportFailed when reading or writing fails. makeReportApplication builds an offscreen GUI
 * application for the run.
 */
#include "teloran/cli/report_command.h"

#include "app/core/data_module.h"
#include "common/core/clock.h"
#include "common/core/messages.h"
#include "common/core/text_utils.h"
#include "lists/core/report_export.h"
#include "lists/core/report_lookup.h"
#include "pricing/core/fee_parameters.h"
#include "teloran/cli/command_line_context.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Exit codes of runReportCommand; kNotStarted is also used when the context cannot be opened.
constexpr int kDone = 0;
constexpr int kReportFailed = 1;
constexpr int kNotStarted = 2;

// One accepted --report value; callList tells which enum type holds, CallListType or MasterList,
// and readReportRequest casts back accordingly.
struct ReportName {
    QString name;
    bool callList;
    int type; // CallListType or MasterList
};

const QList<ReportName>& reportNames()
{
    // The order here is the order the names are listed in in the error message for an unknown
    // report.
    static const QList<ReportName> names{
        {u"detailed"_s, true, int(CallListType::Reszletes)},
        {u"summary"_s, true, int(CallListType::Osszegzo)},
        {u"unpriced-numbers"_s, true, int(CallListType::ArNelkuliSzamok)},
        {u"unpriced-detailed"_s, true, int(CallListType::ArNelkuliReszletes)},
        {u"areas"_s, false, int(MasterList::KorzetiDijak)},
        {u"numbers"_s, false, int(MasterList::EgyediDijak)},
        {u"accounts"_s, false, int(MasterList::Szamlazasi)},
    };
    return names;
}

QString reportNameList()
{
    QStringList names;
    for (const ReportName& report : reportNames())
        names.append(report.name);
    return names.join(u", "_s);
}

// Options that belong to one kind of list only; readReportRequest refuses any option of the other
// kind when it is set.
const QStringList kCallListOptions{u"from"_s,   u"to"_s,    u"incoming"_s, u"by"_s,
                                   u"select"_s, u"trunk"_s, u"company"_s,  u"private"_s};
const QStringList kMasterListOptions{u"group"_s, u"order"_s};

// A day given as YYYY.MM.DD.
Result<QDate> dayOption(const QCommandLineParser& parser, const QString& option)
{
    // The pattern demands four, two and two digits separated by dots, so a one-digit month is
    // refused before TextToDate is asked at all; either failure gives the same message.
    static const QRegularExpression shape(u"^\\d{4}\\.\\d{2}\\.\\d{2}$"_s);
    const QString text = parser.value(option);
    const std::optional<QDate> day = shape.match(text).hasMatch() ? TextToDate(text) : std::nullopt;
    if (!day)
        return Failure(u"Hibás dátum: --"_s + option + u' ' + text + u" (ÉÉÉÉ.HH.NN)"_s);
    return *day;
}

Result<CallListPeriod> readPeriod(const QCommandLineParser& parser)
{
    // Starts from the whole period; each bound given replaces one end, so --from alone runs to the
    // last day and neither bound keeps every day.
    CallListPeriod period = CallListPeriod::all();
    std::optional<QDate> from;
    if (parser.isSet(u"from"_s)) {
        const Result<QDate> day = dayOption(parser, u"from"_s);
        if (!day)
            return std::unexpected(day.error());
        from = *day;
        period.start = DateToText(*day);
    }
    if (parser.isSet(u"to"_s)) {
        const Result<QDate> day = dayOption(parser, u"to"_s);
        if (!day)
            return std::unexpected(day.error());
        // The bounds are compared as dates, and only when both are given; equal bounds, a single
        // day, are allowed.
        if (from && *from > *day)
            return Failure(u"A --from napja későbbi, mint a --to napja."_s);
        period.end = DateToText(*day);
    }
    return period;
}

Result<> readCallListOptions(const QCommandLineParser& parser, ReportRequest& request)
{
    CallListSelection& calls = request.calls;
    const Result<CallListPeriod> period = readPeriod(parser);
    if (!period)
        return std::unexpected(period.error());
    calls.period = *period;
    // Without --incoming the list is of outgoing calls.
    calls.direction = parser.isSet(u"incoming"_s) ? CallDirection::Bejovo : CallDirection::Kimeno;
    // --by defaults to name and is matched exactly, so an upper-case value is refused with the
    // list of the three accepted words.
    const QString by = parser.isSet(u"by"_s) ? parser.value(u"by"_s) : u"name"_s;
    const std::pair<QString, PersonChoice> choices[] = {{u"extension"_s, PersonChoice::Mellek},
                                                        {u"name"_s, PersonChoice::Nev},
                                                        {u"code"_s, PersonChoice::Kod}};
    const auto choice = std::find_if(std::begin(choices), std::end(choices),
                                     [&by](const auto& known) { return known.first == by; });
    if (choice == std::end(choices))
        return Failure(u"Ismeretlen csoportosítás: --by "_s + by + u" (lehet: extension, name, code)"_s);
    calls.choice = choice->second;
    // The selected value is kept as given; prepareCallList resolves a name or code through the
    // database, while an extension is used as it stands.
    if (parser.isSet(u"select"_s))
        request.select = parser.value(u"select"_s);
    if (parser.isSet(u"trunk"_s))
        calls.trunk = parser.value(u"trunk"_s);
    // The two kind flags exclude each other; with neither, all calls are listed.
    if (parser.isSet(u"company"_s) && parser.isSet(u"private"_s))
        return Failure(u"A --company és a --private együtt nem adható meg."_s);
    calls.kind = parser.isSet(u"company"_s)   ? CallKind::Ceges
                 : parser.isSet(u"private"_s) ? CallKind::Magan
                                              : CallKind::Mind;
    return {};
}

Result<> readMasterListOptions(const QCommandLineParser& parser, ReportRequest& request)
{
    if (parser.isSet(u"order"_s)) {
        const QString order = parser.value(u"order"_s);
        // Only the literal texts 0 and 1 are accepted: 1 orders by name, 0 by code, and without
        // --order the request keeps its default.
        if (order != u"0" && order != u"1")
            return Failure(u"Ismeretlen sorrend: --order "_s + order + u" (lehet: 0, 1)"_s);
        request.order = order == u"1" ? MasterOrder::Nev : MasterOrder::Kod;
    }
    if (parser.isSet(u"group"_s)) {
        // The letter is upper-cased, so --group b is taken as B. Whether the group is in use is
        // checked later against the company parameters in prepareMasterList.
        const QString letter = parser.value(u"group"_s).toUpper();
        if (letter.size() != 1 || letter[0] < u'A' || letter[0] > u'F')
            return Failure(u"Ismeretlen fővonal-csoport: --group "_s + parser.value(u"group"_s) +
                           u" (lehet: A-F)"_s);
        // readReportRequest sets request.master before calling here, so this test sees the chosen
        // list.
        if (!isTariffList(request.master))
            return Failure(u"A --group a(z) "_s + request.name + u" listához nem használható."_s);
        request.group = letter;
    }
    return {};
}

// A failure of the run and the exit code it ends with.
struct RunFailure {
    // Defaults to kReportFailed; the lookups that depend on the command line set kNotStarted.
    int exitCode = kReportFailed;
    QString text;
};
template <typename T> using RunResult = std::expected<T, RunFailure>;

std::unexpected<RunFailure> failed(int exitCode, const QString& text)
{
    return std::unexpected(RunFailure{exitCode, text});
}

// The rows a report prints and its variables.
struct PreparedList {
    QString reportName;
    QString title;
    ReportTable rows;
    ReportVariables variables;
};

// The label names the account table in the failure text of runListQuery.
Result<ReportTable> lookUp(Tdm1& dm, const BoundStatement& statement)
{
    auto query = dm.qrListak();
    if (!query)
        return std::unexpected(query.error());
    return runListQuery(std::move(*query), statement, u"Számlázási kódok (account)"_s);
}

// The chosen user's code and the entry the form would show for it: a name
// must name exactly one user of the account codes.
RunResult<std::pair<QString, QString>> chosenUser(Tdm1& dm, PersonChoice choice, const QString& value)
{
    // By name the user must be unique; by code the code need not exist, as a missing row leaves
    // the name empty and the code is used as given.
    const bool byName = choice == PersonChoice::Nev;
    const Result<ReportTable> users =
        lookUp(dm, {byName ? u"select azon,nev from Account where nev = ? order by azon"_s
                           : u"select azon,nev from Account where azon = ?"_s,
                    {value}});
    if (!users)
        return failed(kReportFailed, users.error());
    // Zero or several matches stop the run with kNotStarted. Several are listed by their codes in
    // code order, with the suggestion to choose by code.
    if (byName && users->rowCount() != 1) {
        QStringList codes;
        for (const QVariantList& row : users->rows)
            codes.append(row.value(0).toString());
        if (users->rowCount() == 0)
            return failed(kNotStarted, u"Nincs ilyen nevű felhasználó a számlázási kódok között: "_s + value);
        return failed(kNotStarted, u"Több felhasználó is ezen a néven szerepel: "_s + value + u" ("_s +
                                       codes.join(u", "_s) +
                                       u"); válasszon kóddal: --by code --select KÓD"_s);
    }
    // By code the given value stays the code even when the table has no such row.
    const QString code = byName ? users->rows[0].value(0).toString() : value;
    const QString name = users->rowCount() > 0 ? users->rows[0].value(1).toString() : QString();
    return std::pair{code, byName ? nameEntryText(code, name) : codeEntryText(code, name)};
}

RunResult<PreparedList> prepareCallList(Tdm1& dm, const ReportRequest& request, const CallListTexts& common)
{
    CallListSelection selection = request.calls;
    CallListTexts texts = common;
    // Without --select the person entry shows kMindEntry.
    texts.szemely = kMindEntry;
    // An extension needs no lookup: the given value is both the filter and the text shown.
    if (request.select && selection.choice == PersonChoice::Mellek) {
        selection.person = *request.select;
        texts.szemely = *request.select;
    } else if (request.select) {
        const auto user = chosenUser(dm, selection.choice, *request.select);
        if (!user)
            return std::unexpected(user.error());
        selection.person = user->first;
        texts.szemely = user->second;
    }
    // --title replaces the list's own title both in the output line and in the listacim variable.
    const QString title = request.title.isEmpty() ? callListTitle(selection.type) : request.title;
    texts.listacim = title;
    auto query = dm.qrListak();
    // listQueryFailure puts the list's own title into the error, even when --title was given.
    if (!query)
        return failed(kReportFailed, listQueryFailure(callListTitle(selection.type), query.error()));
    Result<ReportTable> rows = readCallList(std::move(*query), selection, dm.dialect());
    if (!rows)
        return failed(kReportFailed, rows.error());
    return PreparedList{callListReportName(selection.type, selection.choice), title, std::move(*rows),
                        callListVariables(selection, texts)};
}

RunResult<PreparedList> prepareMasterList(TeloranContext& context, const ReportRequest& request,
                                          const CallListTexts& common)
{
    Tdm1& dm = context.dm();
    // An empty letter means the base set: no check and no binding.
    const QString letter = request.group.value_or(QString());
    if (!letter.isEmpty()) {
        // A letter valid in shape but not among the groups in use gives kNotStarted; a refused
        // binding gives kReportFailed.
        if (!GroupSettings::from(*context.CegParameterek()).setLetters().contains(letter))
            return failed(kNotStarted, u"Nincs használatban ilyen fővonal-csoport: "_s + letter);
        if (const Result<> bound = dm.bindTariffGroup(letter); !bound)
            return failed(kReportFailed, bound.error());
    }
    const QString title = request.title.isEmpty() ? masterListTitle(request.master) : request.title;
    auto query = dm.qrListak();
    if (!query)
        return failed(kReportFailed, listQueryFailure(masterListTitle(request.master), query.error()));
    Result<ReportTable> rows = readMasterList(std::move(*query), request.master, request.order, letter);
    if (!rows)
        return failed(kReportFailed, rows.error());
    // Master lists get only the order, title, time stamp and company name as variables.
    return PreparedList{masterListReportName(request.master), title, std::move(*rows),
                        masterListVariables(request.order, title, common.listaido, common.cegazon)};
}

} // namespace

QList<QCommandLineOption> reportCommandLineOptions()
{
    // Entries with a third text take a value, which is named by that text in the help; the rest
    // are flags tested with isSet.
    return {
        {u"report"_s,
         u"Lista készítése fájlba ablak nélkül: detailed (hívás és költség részletező), summary (összesítő), "
         "unpriced-numbers (ár nélküli telefonszámok), unpriced-detailed (ár nélküli hívások részletezése), "
         "areas (körzeti hívásdíjak), numbers (egyedi tel.szám hívásdíjak), accounts (számlázási kódok)."_s,
         u"lista"_s},
        {u"output"_s,
         u"A lista fájlja; formátuma a kiterjesztés szerint: .pdf, .xlsx, .csv, .html, .txt, .odt, .png, .jpg."_s,
         u"fájl"_s},
        {u"from"_s,
         u"Lista és díjszámolás: a hívások ettől a naptól (ÉÉÉÉ.HH.NN); --from és --to nélkül minden nap."_s,
         u"dátum"_s},
        {u"to"_s, u"Lista és díjszámolás: a hívások eddig a napig (ÉÉÉÉ.HH.NN)."_s, u"dátum"_s},
        {u"incoming"_s, u"A bejövő hívások listája (alapértelmezés: a kimenőké)."_s},
        {u"by"_s, u"Felhasználónként: name (név, alapértelmezés) vagy code (kód); mellékenként: extension."_s,
         u"extension|name|code"_s},
        {u"select"_s, u"Csak egy mellék, név vagy kód hívásai (a --by szerint)."_s, u"érték"_s},
        {u"trunk"_s, u"Lista: csak egy fővonal hívásai; --explain: a magyarázott hívás fővonala."_s, u"fővonal"_s},
        {u"company"_s, u"Csak a céges hívások."_s},
        {u"private"_s, u"Csak a magánhívások."_s},
        {u"group"_s, u"A díjlistákhoz: a fővonal-csoport betűje (A-F); nélküle az alap díjkészlet."_s,
         u"betű"_s},
        {u"order"_s,
         u"Törzslisták sorrendje: 0 körzet, telefonszám, kód szerint (alapértelmezés); 1 város, "
         "megnevezés, név szerint."_s,
         u"0|1"_s},
        {u"title"_s, u"A lista címe (alapértelmezés: a lista saját címe)."_s, u"szöveg"_s},
    };
}

Result<CallListPeriod> periodOptions(const QCommandLineParser& parser)
{
    // The same period checks serve callers outside this file, as the --from and --to help texts
    // also name the fee calculation.
    return readPeriod(parser);
}

Result<ReportRequest> readReportRequest(const QCommandLineParser& parser)
{
    ReportRequest request;
    request.name = parser.value(u"report"_s);
    // reportNames returns the same static list on each call, so the begin and end iterators belong
    // to one container.
    const auto known =
        std::find_if(reportNames().begin(), reportNames().end(),
                     [&request](const ReportName& report) { return report.name == request.name; });
    if (known == reportNames().end())
        return Failure(u"Ismeretlen lista: --report "_s + request.name + u" (lehet: "_s + reportNameList() +
                       u')');
    request.callList = known->callList;
    request.output = parser.value(u"output"_s);
    if (request.output.isEmpty())
        return Failure(u"Hiányzik a lista fájlja: --output FÁJL"_s);
    // The format is taken from the file's extension only.
    if (!exportFormatOfFile(request.output))
        return Failure(u"A fájl kiterjesztéséből nem derül ki a formátum: "_s + request.output +
                       u" (lehet: .pdf, .xlsx, .csv, .html, .txt, .odt, .png, .jpg)"_s);
    request.title = parser.value(u"title"_s);
    // The test is inverted on purpose: a call list refuses the master-list options and a master
    // list the call-list ones.
    for (const QString& option : request.callList ? kMasterListOptions : kCallListOptions) {
        if (parser.isSet(option))
            return Failure(u"A(z) --"_s + option + u" opció a(z) "_s + request.name +
                           u" listához nem használható."_s);
    }
    if (request.callList) {
        // The stored int is cast back to the enum that callList names.
        request.calls.type = CallListType(known->type);
        if (const Result<> read = readCallListOptions(parser, request); !read)
            return std::unexpected(read.error());
    } else {
        request.master = MasterList(known->type);
        if (const Result<> read = readMasterListOptions(parser, request); !read)
            return std::unexpected(read.error());
    }
    return request;
}

int runReportCommand(const QString& mainIniFileName, const ReportRequest& request, QTextStream& out,
                     QTextStream& err)
{
    const auto context = openCommandLineContext(mainIniFileName, QString(), err);
    if (!context) {
        err << context.error() << Qt::endl;
        return kNotStarted;
    }
    // The clock is read once, so the date and time in listaido belong to the same moment.
    const QDateTime now = Clock::currentDateTime();
    CallListTexts common;
    common.listaido = listTimeStamp(DateToText(now.date()), TimeToText(now.time()));
    // The company name comes from the context's base directory.
    common.cegazon = companyName((*context)->baseDirectory());
    const RunResult<PreparedList> list = request.callList ? prepareCallList((*context)->dm(), request, common)
                                                          : prepareMasterList(**context, request, common);
    if (!list) {
        err << oneLine(list.error().text) << Qt::endl;
        // The exit code travels with the failure from the prepare function.
        return list.error().exitCode;
    }
    const Result<ReportDefinition> definition = loadReportDefinition(list->reportName);
    if (!definition) {
        err << oneLine(definition.error()) << Qt::endl;
        return kReportFailed;
    }
    // exportReport returns the names of the files written; the output line joins them with commas.
    const Result<QStringList> written =
        exportReport(*definition, list->rows, list->variables, request.output);
    if (!written) {
        err << oneLine(written.error()) << Qt::endl;
        return kReportFailed;
    }
    // Printed only after a successful export: title, row count and the files written.
    out << list->title << u": "_s << list->rows.rowCount() << u" sor, kiírva: "_s << written->join(u", "_s)
        << Qt::endl;
    return kDone;
}

std::unique_ptr<QCoreApplication> makeReportApplication(int& argc, char** argv)
{
    // The platform is set before the application object is built, because QGuiApplication chooses
    // its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A scheduler's environment often lacks the runtime folder; the GUI
    // application would fall back to a private folder under /tmp with a
    // warning on standard error, which a scheduler mails as a fault. The same
    // folder is named here instead, without the warning.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR",
                QFile::encodeName(QDir::tempPath() + u"/runtime-"_s + QString::number(getuid())));
    // Returned through its QCoreApplication base, so the caller needs no GUI header.
    return std::make_unique<QGuiApplication>(argc, argv);
}
