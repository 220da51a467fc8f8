/*
 * Turns the program's arguments into one TeloranCommand and runs the windowless modes.
 * parseTeloranCommandLine registers every option, answers help and version first, picks one mode
 * by a fixed precedence, then reads only that mode's own options. A wrong value there yields a
 * Refused command instead of a parse failure. runTeloranCommand dispatches on the mode; the
 * runners open the installation from the INI file that commandIniFile resolves. Exit codes are 0
 * for done, 1 for a failed run, and 2 for a refused command or, in most modes, an installation
 * that could not be opened.
 */
#include "teloran/cli/teloran_cli.h"

#include "app/core/connection_settings.h"
#include "app/core/startup.h"
#include "app/core/users.h"
#include "common/core/messages.h"
#include "common/core/terminal.h"
#include "pricing/core/explain.h"
#include "pricing/core/table_files.h"
#include "teloran/cli/command_line_context.h"
#include "teloran/cli/pricing_commands.h"
#include "teloran/cli/unattended_import.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Built once, on the first call, and returned by reference. Options given a value name expect a
// value. "db-type" has the default DBASE, so parser.value returns DBASE when the option is absent.
const QList<QCommandLineOption>& commandLineOptions()
{
    static const QList<QCommandLineOption> list{
        {u"install"_s, u"Új telepítés előkészítése ebben a mappában."_s, u"mappa"_s},
        {u"user"_s, u"A fő felhasználó (USR001) neve."_s, u"név"_s},
        {u"password"_s, u"A fő felhasználó jelszava."_s, u"jelszó"_s},
        {u"db-type"_s, u"Adatbázis típusa: DBASE (beépített), PGSQL vagy MSSQL."_s, u"típus"_s, u"DBASE"_s},
        {u"server"_s, u"Adatbázis-kiszolgáló (PGSQL, MSSQL)."_s, u"gép"_s},
        {u"port"_s, u"A kiszolgáló portja."_s, u"port"_s},
        {u"database"_s, u"Az adatbázis neve (alapértelmezés: Teloran)."_s, u"név"_s},
        {u"db-user"_s, u"Belépési név az adatbázisba."_s, u"név"_s},
        {u"db-password"_s, u"Jelszó az adatbázisba."_s, u"jelszó"_s},
        {u"db-options"_s, u"További kapcsolati beállítások (pl. sslmode=require)."_s, u"név=érték;..."_s},
        {u"import-folder"_s, u"Telepítéskor: az import fájlok mappája (a Kalvix mappája)."_s, u"mappa"_s},
        {u"import"_s, u"A beolvasásra váró hívásfájlok beolvasása ablak nélkül (ütemezett futtatáshoz)."_s},
        {u"as"_s, u"A beolvasást ez a felhasználó végzi (alapértelmezés: USR001)."_s, u"név"_s},
        {u"check"_s, u"A telepítés megnyitása és ellenőrzése ablak nélkül, egy sor jelentéssel."_s},
        {u"export-table"_s,
         u"Törzstábla kiírása fájlba (CSV, \";\" elválasztó, UTF-8): Ceges, Account, Dijak1, Dijak2, Dijak3 "
         "és a csoportok táblái (Dijak1A ...). A fájl a következő argumentum."_s,
         u"tábla"_s},
        {u"import-table"_s, u"Törzstábla beolvasása fájlból: minden sor ellenőrizve, minden vagy semmi."_s,
         u"tábla"_s},
        {u"replace"_s, u"Beolvasáskor a tábla előbb kiürül (ugyanabban a tranzakcióban)."_s},
        {u"price"_s, u"Díjszámolás ablak nélkül: a még nem díjazott kimenő hívások díja (kérdés nélkül)."_s},
        {u"all"_s, u"Díjszámoláskor minden tétel, a már díjazottak is."_s},
        {u"explain"_s, u"Egy hívás díjának magyarázata (semmi sem változik): díjcsomag, osztály, tétel, díj."_s,
         u"telefonszám"_s},
        {u"time"_s, u"A magyarázott hívás kezdete (alapértelmezés: 12:00:00)."_s, u"ÓÓ:PP:MM"_s},
        {u"duration"_s, u"A magyarázott hívás hossza (alapértelmezés: 00:01:00)."_s, u"ÓÓ:PP:MM"_s},
    };
    return list;
}

// The help text depends on windowsBuilt. The report options come from reportCommandLineOptions, so
// the parser also knows --report and the options that readReportRequest and periodOptions read.
void describe(QCommandLineParser& parser, bool windowsBuilt)
{
    const QString withoutOptions =
        windowsBuilt ? u"Opció nélkül az ablakos program indul a megadott INI-fájllal."_s
                     : u"Opció nélkül a telepítés ellenőrzése fut (ez a változat ablak nélküli)."_s;
    parser.setApplicationDescription(QString(kMainWindowCaption) + u'\n' + withoutOptions);
    parser.addPositionalArgument(
        u"ini"_s, u"A fő INI-fájl (alapértelmezés: Teloran.ini a program mellett)."_s, u"[Teloran.ini]"_s);
    parser.addOptions(commandLineOptions());
    parser.addOptions(reportCommandLineOptions());
}

// The first set option in this order wins, so --import together with --price gives Import. Check
// is reached only when none of the others is set; in a build without windows, no option at all
// also means Check.
TeloranCommand::Mode modeOf(const QCommandLineParser& parser, bool windowsBuilt)
{
    if (parser.isSet(u"install"_s))
        return TeloranCommand::Mode::Install;
    if (parser.isSet(u"import"_s))
        return TeloranCommand::Mode::Import;
    if (parser.isSet(u"price"_s))
        return TeloranCommand::Mode::Price;
    if (parser.isSet(u"explain"_s))
        return TeloranCommand::Mode::Explain;
    if (parser.isSet(u"export-table"_s))
        return TeloranCommand::Mode::ExportTable;
    if (parser.isSet(u"import-table"_s))
        return TeloranCommand::Mode::ImportTable;
    if (parser.isSet(u"report"_s))
        return TeloranCommand::Mode::Report;
    if (parser.isSet(u"check"_s) || !windowsBuilt)
        return TeloranCommand::Mode::Check;
    return TeloranCommand::Mode::Window;
}

// This runs for every mode, not only Install. Unset options read as empty, except db-type, which
// reads as DBASE and is upper-cased so that "pgsql" also matches. The three Given flags tell an
// absent option from one given empty; askMainUser prompts only for the absent ones.
void readInstallOptions(const QCommandLineParser& parser, TeloranCommand& command)
{
    InstallOptions& options = command.install;
    options.baseDirectory = parser.value(u"install"_s);
    options.type = databaseTypeOf(parser.value(u"db-type"_s).toUpper());
    options.server = parser.value(u"server"_s);
    options.port = parser.value(u"port"_s);
    options.catalog = parser.value(u"database"_s);
    options.databaseUser = parser.value(u"db-user"_s);
    options.databasePassword = parser.value(u"db-password"_s);
    options.extraProperties = parser.value(u"db-options"_s);
    options.userName = parser.value(u"user"_s);
    options.userPassword = parser.value(u"password"_s);
    options.importFolder = parser.value(u"import-folder"_s);
    command.installImportFolderGiven = parser.isSet(u"import-folder"_s);
    command.installUserGiven = parser.isSet(u"user"_s);
    command.installPasswordGiven = parser.isSet(u"password"_s);
}

// A time of day hh:mm:ss as the call table keeps it.
bool isTimeText(const QString& text)
{
    // Compiled once. The anchors make the whole text match, but only its shape is checked:
    // "1:00:00" fails for a one-digit hour, while "99:99:99" passes.
    static const QRegularExpression form(u"^\\d{2}:\\d{2}:\\d{2}$"_s);
    return form.match(text).hasMatch();
}

Result<> readPricingOptions(const QCommandLineParser& parser, TeloranCommand& command)
{
    PricingSelection& selection = command.pricing;
    // Without --all, only calls not yet priced are selected.
    selection.onlyNew = !parser.isSet(u"all"_s);
    // A wrong --from or --to passes its message on unchanged; the caller turns it into a Refused
    // command.
    const Result<CallListPeriod> period = periodOptions(parser);
    if (!period)
        return Failure(period.error());
    selection.tol = period->start;
    selection.ig = period->end;
    return {};
}

Result<> readExplainOptions(const QCommandLineParser& parser, TeloranCommand& command)
{
    CallToPrice& call = command.call;
    call.hivottszam = parser.value(u"explain"_s);
    call.eszk2 = parser.value(u"trunk"_s);
    // The defaults go through the same check as given values. The loop refuses the first
    // ill-formed text and quotes it in the message.
    call.kezdido = parser.isSet(u"time"_s) ? parser.value(u"time"_s) : kExplainStart;
    call.hossz = parser.isSet(u"duration"_s) ? parser.value(u"duration"_s) : kExplainDuration;
    for (const QString& time : {call.kezdido, call.hossz}) {
        if (!isTimeText(time))
            return Failure(u"Hibás időpont (ÓÓ:PP:MM): "_s + time);
    }
    return {};
}

// The main user's name and password, asked on the terminal when the options
// do not give them (the password twice), then the import folder; an empty
// answer keeps the default folder.
bool askMainUser(TeloranCommand command, InstallOptions& options, QTextStream& err)
{
    // The command is taken by value, and options starts as a copy of its install settings before
    // any answers overwrite them. A prompt that yields no value counts as an empty answer. A
    // password mismatch returns false, and install then exits 1 without installing anything.
    options = command.install;
    if (!command.installUserGiven)
        options.userName = askLine(u"A fő felhasználó neve: "_s, false).value_or(QString());
    if (!command.installPasswordGiven) {
        options.userPassword = askLine(u"Jelszó: "_s, true).value_or(QString());
        if (askLine(u"Jelszó mégegyszer: "_s, true).value_or(QString()) != options.userPassword) {
            err << u"A két jelszó nem egyezik meg!"_s << Qt::endl;
            return false;
        }
    }
    if (!command.installImportFolderGiven)
        options.importFolder =
            askLine(
                u"Az import fájlok mappája (a Kalvix mappája, üresen: később a Program beállításainál): "_s,
                false)
                .value_or(QString())
                .trimmed();
    return true;
}

int install(const TeloranCommand& command, QTextStream& out, QTextStream& err)
{
    InstallOptions options;
    if (!askMainUser(command, options, err))
        return 1;
    // On success the value is printed as what was installed, followed by the main user's name.
    const auto done = installTeloran(options);
    if (!done) {
        err << oneLine(done.error()) << Qt::endl;
        return 1;
    }
    out << u"Telepítve: "_s << *done << u" (fő felhasználó: "_s << options.userName << u", USR001)"_s
        << Qt::endl;
    return 0;
}

// A master-data table into a file or from one. Every fault of a file goes on
// a line of its own; nothing is stored then (exit 1). Exit 2 when the
// installation cannot be opened.
int runTableFile(const TeloranCommand& command, QTextStream& out, QTextStream& err)
{
    // An empty user name is passed here. A context that cannot be opened gives exit 2, unlike
    // check, which returns 1.
    const auto context = openCommandLineContext(commandIniFile(command), QString(), err);
    if (!context) {
        err << context.error() << Qt::endl;
        return 2;
    }
    Tdm1& dm = (*context)->dm();
    const bool exporting = command.mode == TeloranCommand::Mode::ExportTable;
    const Result<int> rows = exporting ? exportTable(dm, command.table, command.file)
                                       : importTable(dm, command.table, command.file, command.replace);
    if (!rows) {
        // The error joins a file's faults with ';', and each piece goes on its own line.
        // SkipEmptyParts drops empty pieces, such as the one after a trailing ';'.
        for (const QString& line : rows.error().split(u';', Qt::SkipEmptyParts))
            err << line << Qt::endl;
        return 1;
    }
    out << command.table << u": "_s << *rows << (exporting ? u" sor kiírva: "_s : u" sor beolvasva: "_s)
        << command.file << Qt::endl;
    return 0;
}

// Opens an installation as the program does at start and reports it in one line.
int check(const QString& iniName, QTextStream& out, QTextStream& err)
{
    // The context opens as the program does at start. The company data (acAdatok) and the user
    // table must then both be readable; the reported line gives the database type, the number of
    // users and the base directory.
    const auto context = openCommandLineContext(iniName, QString(), err);
    if (!context) {
        err << context.error() << Qt::endl;
        return 1;
    }
    Tdm1& dm = (*context)->dm();
    if (auto data = dm.acAdatok(); !data) {
        err << oneLine(data.error()) << Qt::endl;
        return 1;
    }
    const auto rows = UserTable(dm).rows();
    if (!rows) {
        err << rows.error() << Qt::endl;
        return 1;
    }
    out << iniName << u": "_s << databaseTypeName(dm.databaseType()) << u", "_s << rows->size()
        << u" felhasználó, alapkönyvtár "_s << (*context)->baseDirectory() << Qt::endl;
    return 0;
}

} // namespace

Result<TeloranCommand> parseTeloranCommandLine(const QStringList& arguments, bool windowsBuilt)
{
    QCommandLineParser parser;
    describe(parser, windowsBuilt);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Unknown options and options missing their value fail here, with the parser's own message.
    if (!parser.parse(arguments))
        return Failure(parser.errorText());
    TeloranCommand command;
    if (parser.isSet(help)) {
        command.mode = TeloranCommand::Mode::Help;
        // Read before the application exists, the parser does not know the
        // program's name.
        command.text = parser.helpText().replace(u"<executable_name>"_s, u"teloran"_s);
        return command;
    }
    if (parser.isSet(version)) {
        command.mode = TeloranCommand::Mode::Version;
        command.text = u"Teloran "_s + QString(kProgramVersion);
        return command;
    }
    QStringList positional = parser.positionalArguments();
    command.mode = modeOf(parser, windowsBuilt);
    // For "teloran my.ini --export-table Ceges out.csv", takeLast yields out.csv as the file, and
    // my.ini stays behind as the INI file.
    if (command.mode == TeloranCommand::Mode::ExportTable ||
        command.mode == TeloranCommand::Mode::ImportTable) {
        // The file is the last argument; an INI file may stand before it.
        if (positional.isEmpty())
            return Failure(u"Hiányzik a fájl neve a tábla után."_s);
        command.file = positional.takeLast();
        command.table = parser.value(command.mode == TeloranCommand::Mode::ExportTable ? u"export-table"_s
                                                                                       : u"import-table"_s);
        command.replace = parser.isSet(u"replace"_s);
    }
    // A wrong value is refused by the mode, not as a parsing failure: the
    // window program would take that for the toolkit's own options.
    Result<> values;
    if (command.mode == TeloranCommand::Mode::Price) {
        values = readPricingOptions(parser, command);
    } else if (command.mode == TeloranCommand::Mode::Explain) {
        values = readExplainOptions(parser, command);
    } else if (command.mode == TeloranCommand::Mode::Report) {
        // On success the whole request replaces command.report. On failure only its message is
        // kept, and the command becomes Refused.
        auto report = readReportRequest(parser);
        if (report)
            command.report = std::move(*report);
        else
            values = Failure(report.error());
    }
    // A Refused command returns before the INI arguments are counted and before the install
    // options are read; runTeloranCommand prints its text and exits 2.
    if (!values) {
        command.mode = TeloranCommand::Mode::Refused;
        command.text = values.error();
        return command;
    }
    // This is counted after a table mode has taken its file. Two INI files left over are a parse
    // failure, not a refusal.
    if (positional.size() > 1)
        return Failure(u"Csak egy INI-fájl adható meg: "_s + positional.join(u", "_s));
    // An empty value here means no INI argument was given, and commandIniFile then picks the
    // default.
    command.iniFile = positional.value(0);
    command.userName = parser.value(u"as"_s);
    readInstallOptions(parser, command);
    return command;
}

// applicationDirPath needs an existing application object, so this is called only once one exists.
QString commandIniFile(const TeloranCommand& command)
{
    return mainIniFileName(command.iniFile, QCoreApplication::applicationDirPath());
}

// Help and Version print the text that parsing prepared, to standard output with exit 0.
int runTeloranCommand(const TeloranCommand& command, QTextStream& out, QTextStream& err)
{
    switch (command.mode) {
    case TeloranCommand::Mode::Help:
    case TeloranCommand::Mode::Version:
        out << command.text << Qt::endl;
        return 0;
    case TeloranCommand::Mode::Refused:
        err << command.text << Qt::endl;
        return 2;
    case TeloranCommand::Mode::Install:
        return install(command, out, err);
    case TeloranCommand::Mode::Import:
        return runUnattendedImport(commandIniFile(command), command.userName, out, err);
    case TeloranCommand::Mode::Price:
        return runUnattendedPricing(commandIniFile(command), command.pricing, out, err);
    case TeloranCommand::Mode::Explain:
        return runExplainCall(commandIniFile(command), command.call, out, err);
    case TeloranCommand::Mode::ExportTable:
    case TeloranCommand::Mode::ImportTable:
        return runTableFile(command, out, err);
    case TeloranCommand::Mode::Report:
        return runReportCommand(commandIniFile(command), command.report, out, err);
    // Window also falls through to check when it reaches this function.
    case TeloranCommand::Mode::Check:
    case TeloranCommand::Mode::Window:
        break;
    }
    return check(commandIniFile(command), out, err);
}
