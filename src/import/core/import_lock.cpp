/*
 * Makes each import run exclusive per database and gives the lock back when the ImportLock is
 * destroyed. take picks the mechanism by database type. It keeps either the statement that undoes
 * a server lock or the descriptor of a locked file, and hands back the owning pointer. The
 * destructor runs that statement on the same connection and closes the file.
 */
#include "import/core/import_lock.h"

#include "app/core/data_module.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The advisory lock's number on PostgreSQL: "TELORIMP" read as a number.
constexpr qint64 kPostgresLockKey = 0x54454C4F52494D50;

Result<bool> serverLockTaken(QSqlDatabase db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return Failure(query.lastError().text());
    return query.value(0).toBool();
}

} // namespace

const QString& ImportLock::busyMessage()
{
    static const QString text =
        u"Ugyanezen az adatbázison most is fut egy beolvasás.;Ez a beolvasás nem indult el. Próbálja újra, "
        "ha az véget ért."_s;
    return text;
}

Result<std::unique_ptr<ImportLock>> ImportLock::take(Tdm1& dm)
{
    const Result<QSqlDatabase> db = dm.acAdatok();
    if (!db)
        return Failure(db.error());
    std::unique_ptr<ImportLock> lock(new ImportLock);
    lock->m_db = *db;
    // Each switch case assigns this, and a failed query turns it into the error.
    Result<bool> taken = false;
    switch (dm.databaseType()) {
    case DatabaseType::PgSql:
        // pg_try_advisory_lock answers at once with true or false rather than waiting.
        taken = serverLockTaken(*db, u"select pg_try_advisory_lock(%1)"_s.arg(kPostgresLockKey));
        lock->m_release = u"select pg_advisory_unlock(%1)"_s.arg(kPostgresLockKey);
        break;
    case DatabaseType::MsSql:
        // With LockTimeout 0, sp_getapplock returns at once; a negative result means the lock was
        // not granted and maps to 0.
        taken = serverLockTaken(*db, u"declare @result int; exec @result = sp_getapplock @Resource = "
                                     "N'TeloranImport', @LockMode = 'Exclusive', @LockOwner = 'Session', "
                                     "@LockTimeout = 0; select case when @result >= 0 then 1 else 0 end"_s);
        lock->m_release = u"exec sp_releaseapplock @Resource = N'TeloranImport', @LockOwner = 'Session'"_s;
        break;
    case DatabaseType::DBase:
    case DatabaseType::Unknown: {
        const QByteArray path = QFile::encodeName(db->databaseName() + u".import-lock"_s);
        lock->m_file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock->m_file < 0)
            return Failure(u"A beolvasás zárolófájlja nem hozható létre: "_s + QFile::decodeName(path));
        // Because of LOCK_NB, a lock held elsewhere makes flock fail at once instead of blocking.
        taken = ::flock(lock->m_file, LOCK_EX | LOCK_NB) == 0;
        break;
    }
    }
    if (!taken)
        return Failure(taken.error());
    if (!*taken) {
        // Clearing this stops the destructor from releasing a server lock this session never got.
        lock->m_release.clear();
        return Failure(busyMessage());
    }
    return lock;
}

ImportLock::~ImportLock()
{
    // The release runs on the connection that took the lock, since the server ties a session lock
    // to that session.
    if (!m_release.isEmpty() && m_db.isOpen())
        QSqlQuery(m_db).exec(m_release);
    if (m_file >= 0)
        ::close(m_file); // closing gives the lock back
}
