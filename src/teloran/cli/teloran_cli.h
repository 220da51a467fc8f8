#pragma once

#include "app/core/installer.h"
#include "common/core/result.h"
#include "pricing/core/call_price.h"
#include "pricing/core/pricing_run.h"
#include "teloran/cli/report_command.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// The teloran program's command line: one parsed command, and the modes that
// run without a window. Each mode builds Teloran's context the way the window
// program does and prints what the run did; its exit code follows from the
// run's outcome.
struct TeloranCommand {
    enum class Mode {
        Window,      // the program with its windows
        Install,     // a new installation in a folder
        Check,       // opens an installation and reports it in one line
        Import,      // reads the waiting call-record files
        Price,       // prices the calls of a date range
        Explain,     // explains the price of one call
        ExportTable, // writes a master-data table into a file
        ImportTable, // reads a master-data table from a file
        Report,      // writes a list into a file
        Help,        // text holds the help
        Version,     // text holds the version
        Refused,     // an option's value is wrong: text says which (exit 2)
    };
    Mode mode = Mode::Window;
    // The main INI file; empty: Teloran.ini beside the program.
    QString iniFile;
    // The user a run is recorded under (--as); empty: the main user.
    QString userName;
    // ExportTable, ImportTable: the table, the file, and whether the table is
    // emptied first.
    QString table;
    QString file;
    bool replace = false;
    // Price: which calls; Explain: the call.
    PricingSelection pricing;
    CallToPrice call;
    // Install
    InstallOptions install;
    bool installUserGiven = false;
    bool installPasswordGiven = false;
    bool installImportFolderGiven = false;
    // Report
    ReportRequest report;
    QString text;
};

// Reads the arguments (the first is the program) without an application
// object, so that the window mode can make the one it needs. windowsBuilt
// says whether this program has its windows (otherwise no option means
// --check). The error is a Hungarian message.
Result<TeloranCommand> parseTeloranCommandLine(const QStringList& arguments, bool windowsBuilt);

// Runs a mode without a window (a QCoreApplication must exist); returns the
// exit code.
int runTeloranCommand(const TeloranCommand& command, QTextStream& out, QTextStream& err);

// The main INI file a command names, else Teloran.ini in the program's folder.
QString commandIniFile(const TeloranCommand& command);
