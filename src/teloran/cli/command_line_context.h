#pragma once

#include "app/core/teloran_context.h"
#include "common/core/outcome.h"
#include "common/core/result.h"

#include <QString>
#include <QTextStream>

#include <memory>

// Messages of a command-line run, one line each on standard error (";" of
// the message dialog's line breaks become blanks).
MessageSink printingSink(QTextStream& err);

// Teloran's context for a mode without a window, built as the window program
// builds it: the main INI file (which must exist), the data connection, the
// program parameters, and the user the run is recorded under (by name;
// empty: the main user USR001). What cannot be had is the error.
Result<std::unique_ptr<TeloranContext>> openCommandLineContext(const QString& mainIniFileName,
                                                               const QString& userName, QTextStream& err);
