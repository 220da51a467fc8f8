#pragma once

#include <QString>
#include <QStringList>

// One run of a program of ours as a user or a scheduler starts it: its exit
// code (-1 when it crashed or did not finish in time), its standard output
// as lines and its standard error as text.
struct ProgramRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

struct ProgramRunOptions {
    // Empty: the test's own folder.
    QString workingFolder;
    // As a scheduler runs it: without a display.
    bool withoutDisplay = false;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments, const ProgramRunOptions& options = {});
