/*
 * Starts a program, waits up to two minutes for it, and returns its exit code, its standard output
 * decoded as UTF-8 and split into non-empty lines, and its standard error as one text.
 */
#include "program_run.h"

#include <QProcess>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

ProgramRun runProgram(const QString& program, const QStringList& arguments, const ProgramRunOptions& options)
{
    QProcess process;
    if (options.withoutDisplay) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without these variables the program finds no display, as under a scheduler; every other
        // variable is inherited.
        for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            environment.remove(name);
        process.setProcessEnvironment(environment);
    }
    if (!options.workingFolder.isEmpty())
        process.setWorkingDirectory(options.workingFolder);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        qWarning("%s did not finish", qPrintable(program));
    // A crash gives -1 instead of the exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            QString::fromUtf8(process.readAllStandardError())};
}
