// Teloran: the window program, as a user starts it (with the main INI file
// as its only argument, or none), and the command line: prepares a new
// installation, imports the waiting call-record files unattended, or opens
// an installation, brings its database up to date and reports it.

#include "app/core/startup.h"
#include "teloran/cli/teloran_cli.h"

#include <QCoreApplication>
#include <QTextStream>

#ifdef TELORAN_WINDOWS
#include "common/ui/dialog_reporter.h"
#include "teloran/windows/teloran_windows.h"

#include <QApplication>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifdef TELORAN_WINDOWS
constexpr bool kWindowsBuilt = true;
#else
constexpr bool kWindowsBuilt = false;
#endif

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(u"Dravasoft"_s);
    QCoreApplication::setApplicationName(u"Teloran"_s);
    QCoreApplication::setApplicationVersion(QString(kProgramVersion));
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

#ifdef TELORAN_WINDOWS
// Without a display the windows cannot open: a command line that does not
// parse is refused at once instead of failing to open the window program.
bool displayAvailable()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

int runWindows(int argc, char** argv, Result<TeloranCommand> command)
{
    QApplication app(argc, argv);
    setApplicationNames();
    // The toolkit's own options (-platform, -style) are gone from the
    // arguments now.
    if (!command)
        command = parseTeloranCommandLine(QCoreApplication::arguments(), kWindowsBuilt);
    if (!command || command->mode != TeloranCommand::Mode::Window) {
        QTextStream(stderr) << (command ? u"Ablakos indításnál csak az INI-fájl adható meg."_s
                                        : command.error())
                            << Qt::endl;
        return 2;
    }
    installDialogReporter(ProgramKind::Main);
    return teloran::runTeloranWindows(commandIniFile(*command), QCoreApplication::applicationDirPath());
}
#endif

} // namespace

int main(int argc, char** argv)
{
    const auto command = parseTeloranCommandLine(argumentsOf(argc, argv), kWindowsBuilt);
#ifdef TELORAN_WINDOWS
    if ((!command && displayAvailable()) || (command && command->mode == TeloranCommand::Mode::Window))
        return runWindows(argc, argv, command);
#endif
    if (!command) {
        QTextStream(stderr) << command.error() << Qt::endl;
        return 2;
    }
    // A report paints its pages: it needs a GUI application (offscreen).
    const auto app = command->mode == TeloranCommand::Mode::Report
                         ? makeReportApplication(argc, argv)
                         : std::make_unique<QCoreApplication>(argc, argv);
    setApplicationNames();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runTeloranCommand(*command, out, err);
}
