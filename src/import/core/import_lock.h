#pragma once

#include "common/core/result.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

class Tdm1;

// One import at a time per database: a second run, from another window or a
// scheduled command, that finds the lock taken stops at once with a message
// instead of racing the first one for the same files and keys. The lock goes
// with its holder, also when the process dies: on PostgreSQL an advisory
// lock of the session, on SQL Server an application lock of the session, on
// the embedded database a lock on a file beside the database file.
class ImportLock {
public:
    ImportLock(const ImportLock&) = delete;
    ImportLock& operator=(const ImportLock&) = delete;
    ~ImportLock();

    // Takes the lock of the data connection's database; fails with the
    // message when another run holds it, or with the database's error.
    static Result<std::unique_ptr<ImportLock>> take(Tdm1& dm);

    static const QString& busyMessage();

private:
    ImportLock() = default;
    QSqlDatabase m_db;
    QString m_release; // the statement that gives a server lock back
    int m_file = -1;   // the locked file beside an embedded database
};
