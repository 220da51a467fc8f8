#pragma once

#include <QSqlDatabase>

class QSqlDriver;
struct sqlite3;

// The database libraries' own connections behind Qt's, for the few hot paths
// that talk to a library directly (the import's inserts and COPY, the pricing
// run's reading and writing, the case folding of the filter conditions).

// Whether Qt's driver object runs on the very library this program links:
// a driver plugin may carry a copy of its library of its own, and a handle
// of that copy must never reach this program's functions. The plugin is
// asked, through the dynamic linker, which function of that name it uses;
// ours is the address of the same function here. The answer is kept per
// function name for the run.
bool driverUsesOurFunction(const QSqlDriver* driver, const char* name, const void* ours);

// The embedded database's own connection behind a Qt connection; nothing
// when db is not an embedded connection or its driver runs on another copy
// of the engine (the caller goes through Qt then).
sqlite3* sharedSqliteHandle(const QSqlDatabase& db);
