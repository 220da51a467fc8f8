/*
 * Parses kalvix's command line into a KalvixCommand and runs the modes without a window: headless
 * reception, feeding a file of PBX text, installation and writing settings. Each run function
 * reports on standard error and returns the exit code: 0 on success, 1 when the mode fails, 2 when
 * the command names no mode without a window. Headless and feed both check the settings file
 * first, build a CollectorProgram over a PrintingView, open it with FormCreate and end with
 * FormDestroy, whose result decides the exit code.
 */
#include "collector/cli/kalvix_cli.h"

#include "collector/cli/printing_view.h"
#include "collector/cli/signal_watcher.h"
#include "collector/core/collector_program.h"
#include "collector/core/collector_settings.h"
#include "collector/core/network_settings.h"
#include "collector/core/pbx_type.h"
#include "collector/core/serial_settings.h"
#include "collector/core/settings_command.h"
#include "common/core/cp1250.h"
#include "common/core/file_io.h"
#include "common/core/terminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

QTextStream& errorOut()
{
    // One stream, made on first use, serves every message here; each message ends with Qt::endl,
    // which flushes it.
    static QTextStream stream(stderr);
    return stream;
}

QString settingsPath(const KalvixCommand& command)
{
    // The folder must be filled in already; runWithoutWindow puts the program's folder in place of
    // an empty one.
    return command.folder + u'/' + kSettingsFileName;
}

QString settableKeysHelp()
{
    // Gives "Kulcsok: " and the settable keys joined by commas, closed by a period, for the --set
    // help line.
    QStringList keys;
    for (const SettableKey& key : settableKeys())
        keys.append(key.key);
    return u"Kulcsok: "_s + keys.join(u", "_s) + u'.';
}

// A run without a window needs a settings file that names the PBX type.
bool settingsUsable(const KalvixCommand& command)
{
    // unattendedSettingsProblem gives a message only when the file cannot serve; that message is
    // the only output.
    if (const auto problem = unattendedSettingsProblem(IniFile(settingsPath(command)))) {
        errorOut() << *problem << Qt::endl;
        return false;
    }
    return true;
}

// Reception without a window takes no guess at a network setting it cannot
// read: a mistyped source would receive from the serial port instead, a
// mistyped address listen where nobody expects it. Network values do not
// matter while the serial port is the source.
bool networkSettingsUsable(const IniFile& ini)
{
    const NetworkReading network = readNetworkSettings(ini);
    const QString source = ini.readString(kSectionNetwork, kKeySource);
    // The serial port needs no network check, but only when the stored source is blank or a name
    // sourceOf recognises. A source present but unrecognised falls through, so its refusal is
    // printed.
    if (network.settings.source == ReceptionKind::Serial && (source.isEmpty() || sourceOf(source)))
        return true;
    // Every refusal from reading, plus the problem of the settings as read, is printed; any one of
    // them refuses the run.
    QStringList problems = network.refusals;
    if (const auto problem = networkSettingsProblem(network.settings))
        problems.append(problem->text);
    for (const QString& problem : problems)
        errorOut() << u"A Kalvix.ini hálózati beállítása hibás: "_s << problem << Qt::endl;
    return problems.isEmpty();
}

QString lineEndName(const QString& lineEnd)
{
    // Any line end other than kLineEndLfCr is named CR LF.
    return lineEnd == kLineEndLfCr ? u"LF CR"_s : u"CR LF"_s;
}

// Where the text went that no line end closed, and the likely reason.
void reportUnfinished(CollectorProgram& program, const QString& fed)
{
    const qint64 characters = program.collector().unfinishedCharacters();
    // Zero means every character fed ended in a line end; nothing to report.
    if (characters == 0)
        return;
    const QString lineEnd = program.collector().parser().lineEnd();
    errorOut() << characters << u" karakter nem kapott sorvéget (a várt sorvég: "_s << lineEndName(lineEnd)
               << u"), ezek a hibás rekordok közé kerültek: "_s << program.folder() << u"/KVerrs.txt"_s
               << Qt::endl;
    // The hint appears only for text that has line feeds but never the expected line end, e.g. a
    // file with LF-only lines while CR LF is expected.
    if (fed.contains(u'\n') && !fed.contains(lineEnd))
        errorOut() << u"A fájl sorai nem "_s << lineEndName(lineEnd)
                   << u" sorvéggel végződnek (csak LF: Linux szerkesztő?). Alakítsa át (pl. unix2dos), "
                      u"vagy egyéni beállításnál adja meg a telefonközpont sorvégét (--set LineFd=...)."_s
                   << Qt::endl;
}

} // namespace

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    // The arguments are decoded with the local 8-bit encoding, argv[0] included.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

Result<KalvixCommand> parseKalvixCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Kalvix - Com.Port.Reader for Teloran"_s);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Ez a súgó."_s);
    const QCommandLineOption folder(u"folder"_s, u"A Kalvix mappája (Kalvix.ini és a hívásfájlok)."_s,
                                    u"mappa"_s);
    const QCommandLineOption headless(u"headless"_s,
                                      u"Vétel ablak nélkül a tárolt beállításokkal, SIGTERM/SIGINT jelig."_s);
    const QCommandLineOption retry(
        u"retry"_s, u"Ablak nélkül: ennyi másodpercenként próbálja újra az elveszett portot."_s, u"mp"_s,
        u"5"_s);
    const QCommandLineOption feed(u"feed"_s, u"Telefonközpont-szöveg beolvasása fájlból."_s, u"fájl"_s);
    const QCommandLineOption install(u"install"_s, u"A Kalvix.ini létrehozása az 1. rendszergazdával."_s);
    const QCommandLineOption administrator(u"admin"_s, u"Telepítéskor: a rendszergazda azonosítója."_s,
                                           u"azonosító"_s);
    const QCommandLineOption password(u"password"_s, u"Telepítéskor: a rendszergazda jelszava."_s,
                                      u"jelszó"_s);
    const QCommandLineOption kind(u"type"_s, u"Telepítéskor: a telefonközpont típusa (pl. 1-002-01)."_s,
                                  u"kód"_s);
    const QCommandLineOption port(u"port"_s, u"Telepítéskor: a soros port (pl. ttyUSB0)."_s, u"port"_s);
    const QCommandLineOption baud(u"baud"_s, u"Telepítéskor: az adatsebesség (alapérték 9600)."_s, u"baud"_s);
    const QCommandLineOption set(
        u"set"_s, u"Egy beállítás írása a Kalvix.ini-be (ismételhető). "_s + settableKeysHelp(),
        u"KULCS=ÉRTÉK"_s);
    parser.addOptions(
        {help, folder, headless, retry, feed, install, administrator, password, kind, port, baud, set});
    // Fails on an unknown option or an option missing its value.
    if (!parser.parse(arguments))
        return std::unexpected(u"Hibás parancssor: "_s + parser.errorText() + u" (súgó: --help)"_s);
    // Nothing may stand outside an option, e.g. a feed file named without --feed.
    if (!parser.positionalArguments().isEmpty())
        return std::unexpected(u"Ismeretlen paraméter: "_s + parser.positionalArguments().join(u' '));

    KalvixCommand command;
    // Help is checked before the mode conflicts, so --help with any other options still shows the
    // help.
    if (parser.isSet(help)) {
        command.mode = KalvixCommand::Mode::Help;
        // Read before the application object exists, the text cannot name the program itself.
        command.text = parser.helpText().replace(
            u"<executable_name>"_s,
            arguments.isEmpty() ? u"kalvix"_s : QFileInfo(arguments.first()).fileName());
        return command;
    }
    // A repeated --set counts once here; more than one distinct mode option is refused.
    const int modes = int(parser.isSet(headless)) + int(parser.isSet(feed)) + int(parser.isSet(install)) +
                      int(parser.isSet(set));
    if (modes > 1)
        return std::unexpected(u"A --headless, --feed, --install és --set közül csak egy adható meg."_s);
    // With none of these set, the mode stays Window.
    if (parser.isSet(headless))
        command.mode = KalvixCommand::Mode::Headless;
    else if (parser.isSet(feed))
        command.mode = KalvixCommand::Mode::Feed;
    else if (parser.isSet(install))
        command.mode = KalvixCommand::Mode::Install;
    else if (parser.isSet(set))
        command.mode = KalvixCommand::Mode::Set;
    // Collected in every mode; empty without --set.
    command.assignments = parser.values(set);
    const bool installOnly = parser.isSet(administrator) || parser.isSet(password) || parser.isSet(kind) ||
                             parser.isSet(port) || parser.isSet(baud);
    // The installation options are refused in every other mode, window mode included, instead of
    // being ignored.
    if (installOnly && command.mode != KalvixCommand::Mode::Install)
        return std::unexpected(
            u"Az --admin, --password, --type, --port és --baud csak az --install mellett adható meg."_s);

    if (parser.isSet(folder))
        command.folder = QDir(parser.value(folder)).absolutePath();
    command.feedFile = parser.value(feed);
    bool ok = false;
    command.retrySeconds = parser.value(retry).toInt(&ok);
    // Checked in every mode, even where no port is retried: "0", "3601" or "abc" ends the parse.
    if (!ok || command.retrySeconds < 1 || command.retrySeconds > 3600)
        return std::unexpected(u"A --retry értéke 1 és 3600 közötti egész szám legyen."_s);
    // The optional keeps "not given", which makes the installation ask, apart from a given empty
    // value.
    if (parser.isSet(administrator))
        command.administrator = parser.value(administrator);
    if (parser.isSet(password))
        command.password = parser.value(password);
    command.kind = parser.value(kind);
    // An empty type is allowed: the installation then writes no type.
    if (!command.kind.isEmpty() && !isValidPbxTypeCode(command.kind))
        return std::unexpected(u"Ismeretlen telefonközpont-típus: "_s + command.kind +
                               u". A típus A-TTT-MM alakú (TTT: 000, 001, 002 vagy 999; MM: 00, 01 vagy 02), "
                               u"például "_s +
                               pbxTypeListTexts().join(u", "_s));
    command.port = parser.value(port);
    // --baud needs --port, since only a port setting carries the rate; e.g. "--baud 19200" alone
    // is refused.
    if (parser.isSet(baud)) {
        command.baudRate = parser.value(baud).toInt(&ok);
        if (!ok || command.baudRate <= 0)
            return std::unexpected(u"A --baud értéke pozitív egész szám legyen."_s);
        if (command.port.isEmpty())
            return std::unexpected(u"A --baud csak a --port mellett adható meg."_s);
    }
    return command;
}

// ---- without a window ----

int runHeadless(const KalvixCommand& command)
{
    // Records and line errors go to standard output through the view; status and other messages go
    // to standard error.
    PrintingView view;
    // Continuous reception, retrying a lost port every retrySeconds.
    CollectorProgram program(command.folder, view,
                             {CollectorProgram::Reception::Continuous, command.retrySeconds, {}});
    QObject::connect(&program, &CollectorProgram::status, &program,
                     [](const QString& text) { errorOut() << text << Qt::endl; });
    // SIGTERM and SIGINT only quit the event loop, so FormDestroy below still runs and closes the
    // record files.
    SignalWatcher stop({SIGTERM, SIGINT});
    QObject::connect(&stop, &SignalWatcher::received, &stop, [](int) { QCoreApplication::quit(); });

    errorOut() << u"Kalvix ablak nélkül: "_s << command.folder << Qt::endl;
    // Both checks run before FormCreate; the network check reads the program's own copy of the
    // settings.
    if (!settingsUsable(command) || !networkSettingsUsable(program.settings()))
        return 1;
    const bool serial = readNetworkSettings(program.settings()).settings.source == ReceptionKind::Serial;
    // Only a warning: reception from the serial port starts with the default port settings.
    if (serial && !program.settings().sectionExists(kSectionPort))
        errorOut() << u"A Kalvix.ini-ben nincs soros port beállítás (SP2), az alapértékekkel indul: "_s
                   << describePortSettings(SerialPortSettings()) << Qt::endl;
    if (!program.FormCreate()) {
        errorOut() << settingsPath(command) << Qt::endl;
        return 1;
    }
    // Shows the type's text, or the raw code when it has none, or "nincs megadva" for an empty
    // code.
    const QString type = pbxTypeTextOf(program.kind());
    errorOut() << u"Telefonközpont típusa: "_s
               << (type.isEmpty() ? (program.kind().isEmpty() ? u"nincs megadva"_s : program.kind()) : type)
               << Qt::endl;
    QCoreApplication::exec();
    const bool closed = program.FormDestroy();
    errorOut() << u"Kalvix leállt, a hívásfájlok lezárva."_s << Qt::endl;
    // Exit code 1 when FormDestroy reports that the files could not be closed properly.
    return closed ? 0 : 1;
}

int runFeed(const KalvixCommand& command)
{
    QFile input(command.feedFile);
    // The input file is checked first, so a wrong file name is reported even when the settings are
    // also unusable.
    if (!input.open(QIODevice::ReadOnly)) {
        errorOut() << u"A fájl nem nyitható meg: "_s << input.fileName() << Qt::endl;
        return 1;
    }
    if (!settingsUsable(command))
        return 1;
    PrintingView view;
    // No reception source: the only text comes from feed below.
    CollectorProgram program(command.folder, view, {CollectorProgram::Reception::None, 5, {}});
    if (!program.FormCreate()) {
        errorOut() << settingsPath(command) << Qt::endl;
        return 1;
    }
    // The file is read whole and decoded as Windows-1250.
    const QString fed = cp1250::decode(input.readAll());
    program.feed(fed);
    const bool closed = program.FormDestroy();
    // Read after FormDestroy, once the program is done with the fed text, so the count is
    // complete.
    reportUnfinished(program, fed);
    return closed ? 0 : 1;
}

// ---- installation ----

namespace {

// The folders an installation makes for its settings file; unless kept, they
// go again (innermost first), so a failed installation leaves no empty folder.
class CreatedFolders {
public:
    bool make(const QString& folder)
    {
        // Walks up from the target while the folder is missing, recording each one. Example: with
        // /a existing, make("/a/b/c") records /a/b, then /a/b/c.
        for (QDir dir(folder); !dir.exists(); dir.setPath(QFileInfo(dir.absolutePath()).path())) {
            m_made.prepend(dir.absolutePath());
            // The parent of the root is the root itself; without this stop a missing root would
            // loop forever.
            if (dir.isRoot())
                break;
        }
        // Even when mkpath fails partway, the destructor removes what it did make.
        return QDir().mkpath(folder);
    }
    void keep() { m_made.clear(); }
    ~CreatedFolders()
    {
        // Innermost first, as rmdir removes only an empty folder: /a/b/c before /a/b.
        for (auto folder = m_made.crbegin(); folder != m_made.crend(); ++folder)
            QDir().rmdir(*folder);
    }

private:
    QStringList m_made; // outermost first
};

struct Credentials {
    QString name;
    QString password;
    QString passwordAgain;
};

// Values given on the command line skip their prompts; a prompt that gets no line (askLine gives
// nothing) cancels the whole request.
std::optional<Credentials> askCredentials(const KalvixCommand& command)
{
    Credentials c;
    // Stores the answer only when a line came.
    const auto ask = [](const QString& prompt, bool secret, QString& into) {
        const auto line = askLine(prompt, secret);
        if (line)
            into = *line;
        return line.has_value();
    };
    if (command.administrator)
        c.name = *command.administrator;
    else if (!ask(u"A rendszergazda azonosítója: "_s, false, c.name))
        return std::nullopt;
    if (command.password) {
        // A password given on the command line also serves as its repetition.
        c.password = c.passwordAgain = *command.password;
    } else if (!ask(u"Jelszó: "_s, true, c.password) || !ask(u"Jelszó újra: "_s, true, c.passwordAgain)) {
        return std::nullopt;
    }
    return c;
}

// Writes the new file beside its final name and moves it there only when
// complete, never over a file that appeared meanwhile.
Result<> writeNewSettings(const KalvixCommand& command, const Credentials& c)
{
    const QString finalPath = settingsPath(command);
    const QString newPath = finalPath + u".new"_s;
    // A leftover from an earlier attempt goes first, so the new file starts empty.
    QFile::remove(newPath);
    // The file holds the administrators' reversible passwords: for the owner only.
    IniFile ini(newPath, IniFile::Encoding::Windows1250, kOwnerOnlyFileMode);
    // Each later step runs only while every earlier one succeeded; the first failure is the
    // result.
    auto result = storeAdministrator(ini, 1, c.name, c.password, c.passwordAgain);
    if (result && !command.kind.isEmpty())
        result = ini.writeString(kSectionOther, kKeyKind, command.kind);
    if (result && !command.port.isEmpty()) {
        SerialPortSettings port;
        port.port = command.port;
        // Without --baud the rate stays the SerialPortSettings default.
        if (command.baudRate > 0)
            port.baudRate = command.baudRate;
        result = storePortSettings(ini, port);
    }
    // QFile::rename does not replace an existing file, so a Kalvix.ini that appeared since
    // runInstall's check is kept and this fails.
    if (result && !QFile::rename(newPath, finalPath))
        result = std::unexpected(u"A Kalvix.ini nem hozható létre: "_s + finalPath);
    // The folder is synced after the rename, so the new name itself reaches the disk.
    if (result)
        result = syncFolder(command.folder);
    // Removes the temporary file after a failure; after a successful rename the name no longer
    // exists.
    QFile::remove(newPath);
    return result;
}

} // namespace

int runInstall(const KalvixCommand& command)
{
    const QString path = settingsPath(command);
    // An existing Kalvix.ini is never overwritten, not even with the same administrator.
    if (QFile::exists(path)) {
        errorOut() << u"A Kalvix.ini már létezik, nem íródik felül: "_s << path << Qt::endl;
        return 1;
    }
    // Made before the prompts; every early return below lets the destructor remove the folders it
    // made.
    CreatedFolders created;
    if (!created.make(command.folder)) {
        errorOut() << u"A mappa nem hozható létre: "_s << command.folder << Qt::endl;
        return 1;
    }
    const std::optional<Credentials> credentials = askCredentials(command);
    if (!credentials) {
        errorOut() << u"Nincs megadva a rendszergazda azonosítója és jelszava."_s << Qt::endl;
        return 1;
    }
    if (auto written = writeNewSettings(command, *credentials); !written) {
        errorOut() << written.error() << Qt::endl;
        return 1;
    }
    // Only a complete installation keeps its folders.
    created.keep();
    errorOut() << u"Kalvix.ini elkészült: "_s << path << Qt::endl;
    return 0;
}

int runSet(const KalvixCommand& command)
{
    // The same encoding and owner-only mode as the installation uses.
    IniFile ini(settingsPath(command), IniFile::Encoding::Windows1250, kOwnerOnlyFileMode);
    // Set only changes an existing file; a missing or non-regular file is refused.
    if (!QFileInfo(ini.path()).isFile()) {
        errorOut() << u"A programhoz tartozó Kalvix.ini fájl hiányzik! "_s << ini.path()
                   << u" (létrehozás: kalvix --install)"_s << Qt::endl;
        return 1;
    }
    // All assignments are checked before any write: one bad KEY=VALUE leaves the file untouched.
    const auto values = settingsToStore(ini, command.assignments);
    if (!values) {
        errorOut() << values.error() << Qt::endl;
        return 1;
    }
    if (const Result<> written = ini.writeValues(*values); !written) {
        errorOut() << written.error() << Qt::endl;
        return 1;
    }
    // Echoes each stored value as section, key and value.
    for (const IniFile::Value& value : *values)
        errorOut() << u"Kalvix.ini ["_s << value.section << u"] "_s << value.key << u'=' << value.value
                   << Qt::endl;
    errorOut() << u"A futó Kalvix a következő indításakor veszi át a beállításokat."_s << Qt::endl;
    return 0;
}

int runWithoutWindow(KalvixCommand command)
{
    if (command.folder.isEmpty())
        command.folder = QCoreApplication::applicationDirPath();
    switch (command.mode) {
    case KalvixCommand::Mode::Headless:
        return runHeadless(command);
    case KalvixCommand::Mode::Feed:
        return runFeed(command);
    case KalvixCommand::Mode::Install:
        return runInstall(command);
    case KalvixCommand::Mode::Set:
        return runSet(command);
    case KalvixCommand::Mode::Help:
        QTextStream(stdout) << command.text;
        return 0;
    case KalvixCommand::Mode::Window:
        // Window mode ends up here when the build has no window, or when it has no display.
        break;
    }
    errorOut()
        << u"Ablak nélkül: --headless, --feed <fájl>, --install vagy --set KULCS=ÉRTÉK (súgó: --help)."_s
        << Qt::endl;
    return 2;
}
