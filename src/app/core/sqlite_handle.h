#pragma once

#include <QSqlDatabase>

struct sqlite3;

// The embedded database's own connection behind a Qt connection, for the few
// hot paths that talk to the engine directly (the pricing run's reading and
// writing, the case folding of the filter conditions). Nothing when db is not
// an embedded connection, or when Qt's driver runs on a copy of the engine
// other than the library this program links: a handle of that copy must
// never reach this library's functions, so the caller goes through Qt then.
sqlite3* sharedSqliteHandle(const QSqlDatabase& db);
