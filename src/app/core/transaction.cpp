#include "app/core/transaction.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

// Starts the transaction, runs work, and commits only when the work succeeded; a failed work or a
// failed commit is rolled back.
Result<> inTransaction(QSqlDatabase db, const std::function<Result<>()>& work)
{
    if (!db.transaction())
        return Failure(u"Az adatbázis-tranzakció nem indítható:;"_s + db.lastError().text());
    Result<> result = work();
    if (!result) {
        db.rollback();
        return result;
    }
    if (!db.commit()) {
        // Read before the rollback, which may replace the last error.
        const QString error = db.lastError().text();
        db.rollback();
        return Failure(u"Az adatbázis-tranzakció nem zárható le:;"_s + error);
    }
    return {};
}
