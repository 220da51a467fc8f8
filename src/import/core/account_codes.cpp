/*
 * Maps secret codes to account codes stored in table Kodok. open loads every row into a hash keyed
 * by the case-folded decoded code and keeps the greatest account code by cp1250 comparison. get
 * answers from the hash or inserts a new row with the next account code. commit and rollback take
 * and restore snapshots of the hash and the last code, and open must run before get.
 */
#include "import/core/account_codes.h"

#include "common/core/cp1250.h"
#include "common/core/password.h"
#include "common/core/text_utils.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Secret codes are stored encoded in 40 characters.
constexpr int kEncodedCodeWidth = 40;

QString sqlError(const QSqlQuery& query)
{
    return query.lastError().text();
}

} // namespace

Result<> AccountCodeCache::open(QSqlDatabase db)
{
    m_db = db;
    m_accounts.clear();
    m_lastAccount.clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(u"select tkod, azon from Kodok"_s))
        return std::unexpected(sqlError(query));
    while (query.next()) {
        const QString account = query.value(1).toString();
        // A code stored more than once keeps the account of its last row.
        m_accounts.insert(DecodeTextA(query.value(0).toString()).toCaseFolded(), account);
        if (cp1250::compare(account, m_lastAccount) > 0)
            m_lastAccount = account;
    }
    // The loaded state becomes the first snapshot, so a rollback before any commit returns to it.
    commit();
    return {};
}

Result<QString> AccountCodeCache::get(const QString& code)
{
    const QString key = code.toCaseFolded();
    if (const auto found = m_accounts.constFind(key); found != m_accounts.constEnd())
        return *found;
    // A new account is the last one with its trailing number raised by 1, or A0001 when none is
    // stored.
    const QString account = m_lastAccount.isEmpty() ? u"A0001"_s : IncTrailingNumber(m_lastAccount, 1);
    QSqlQuery insert(m_db);
    insert.prepare(u"insert into Kodok (tkod, azon) values (?, ?)"_s);
    // The code is stored as given; only the hash key is case-folded.
    insert.addBindValue(EncodeTextA(code, kEncodedCodeWidth));
    insert.addBindValue(account);
    if (!insert.exec())
        return std::unexpected(sqlError(insert));
    // The cache changes only after the insert succeeds, so a failed insert leaves it as it was.
    m_accounts.insert(key, account);
    m_lastAccount = account;
    return account;
}

void AccountCodeCache::commit()
{
    m_committedAccounts = m_accounts;
    m_committedLast = m_lastAccount;
}

void AccountCodeCache::rollback()
{
    m_accounts = m_committedAccounts;
    m_lastAccount = m_committedLast;
}

// The last-code fields are kept here; the next open resets m_lastAccount.
void AccountCodeCache::close()
{
    m_accounts.clear();
    m_committedAccounts.clear();
    m_db = QSqlDatabase();
}
