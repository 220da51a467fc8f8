/*
 * UserTable runs bound statements on Nevek, each method taking a fresh query from the data module
 * and returning the database's error text on failure. UserMaintenance puts the form's rules on top
 * of it: it turns those failures into plain notices on its sink and returns only success or
 * failure. The form calls checkInput before addUser or changePassword, mayDelete before
 * deleteQuestion and deleteUser, and mayChangePassword before opening the input dialog.
 */
#include "app/core/users.h"

#include "app/core/data_module.h"
#include "common/core/messages.h"
#include "common/core/password.h"
#include "common/core/text_utils.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

std::unexpected<QString> failed(const QSqlQuery& query)
{
    return std::unexpected(query.lastError().text());
}

// The column order nev, jelszo, azon matches the select lists of rows and findByName.
UserRow rowOf(const QSqlQuery& query)
{
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
}

} // namespace

QString encodeUserPassword(const QString& password)
{
    return EncodeTextA(password, kPasswordWidth);
}

Result<std::vector<UserRow>> UserTable::rows() const
{
    auto query = m_dm.qrNevek();
    if (!query)
        return std::unexpected(query.error());
    if (!query->exec(u"select nev, jelszo, azon from Nevek order by azon"_s))
        return failed(*query);
    std::vector<UserRow> result;
    while (query->next())
        result.push_back(rowOf(*query));
    return result;
}

Result<std::optional<UserRow>> UserTable::findByName(const QString& nev) const
{
    auto query = m_dm.qrNevek();
    if (!query)
        return std::unexpected(query.error());
    query->prepare(u"select nev, jelszo, azon from Nevek where nev = :nev"_s);
    query->bindValue(u":nev"_s, nev);
    if (!query->exec())
        return failed(*query);
    // No matching row is an empty optional, not an error.
    if (!query->next())
        return std::optional<UserRow>();
    return std::optional<UserRow>(rowOf(*query));
}

Result<int> UserTable::countByName(const QString& nev) const
{
    auto query = m_dm.qrNevek();
    if (!query)
        return std::unexpected(query.error());
    query->prepare(u"select count(nev) as darab from Nevek where nev = :nev"_s);
    query->bindValue(u":nev"_s, nev);
    // A count query yields one row; its absence is treated as a failure too.
    if (!query->exec() || !query->next())
        return failed(*query);
    return query->value(0).toInt();
}

Result<QString> UserTable::nextIdentifier() const
{
    auto query = m_dm.qrNevek();
    if (!query)
        return std::unexpected(query.error());
    // Descending order puts the highest identifier first, so the single row fetched is the one to
    // count up.
    if (!query->exec(m_dm.dialect().selectFirst(u"azon as lastazon"_s, u"from Nevek order by azon desc"_s)))
        return failed(*query);
    // An empty table gives USR001, so the first user added becomes the main user.
    if (!query->next())
        return QString(kMainUser);
    return IncTrailingNumber(query->value(0).toString(), 1);
}

Result<QString> UserTable::add(const QString& nev, const QString& password)
{
    // The identifier is taken before the insert, with its own query.
    const auto azon = nextIdentifier();
    if (!azon)
        return azon;
    auto query = m_dm.qrNevek();
    if (!query)
        return std::unexpected(query.error());
    query->prepare(u"insert into Nevek (nev, jelszo, azon) values (:nev, :jelszo, :azon)"_s);
    query->bindValue(u":nev"_s, nev);
    // Only the encoded form is stored, and rows and findByName return it as stored.
    query->bindValue(u":jelszo"_s, encodeUserPassword(password));
    query->bindValue(u":azon"_s, *azon);
    if (!query->exec())
        return failed(*query);
    return azon;
}

Result<> UserTable::remove(const QString& azon)
{
    auto query = m_dm.qrNevek();
    if (!query)
        return std::unexpected(query.error());
    query->prepare(u"delete from Nevek where azon = :azon"_s);
    query->bindValue(u":azon"_s, azon);
    if (!query->exec())
        return failed(*query);
    return {};
}

Result<bool> UserTable::setPassword(const QString& azon, const QString& password)
{
    auto query = m_dm.qrNevek();
    if (!query)
        return std::unexpected(query.error());
    // upper on both sides lets usr002 match the row USR002.
    query->prepare(u"update Nevek set jelszo = :jelszo where upper(azon) = upper(:azon)"_s);
    query->bindValue(u":jelszo"_s, encodeUserPassword(password));
    query->bindValue(u":azon"_s, azon);
    if (!query->exec())
        return failed(*query);
    // No row changed means no such identifier; changePassword reports it as a write error.
    return query->numRowsAffected() > 0;
}

UserMaintenance::UserMaintenance(UserTable& table, QString currentUser, MessageSink report)
    : m_table(table), m_currentUser(std::move(currentUser)), m_report(std::move(report))
{
}

bool UserMaintenance::mainUserButtonsVisible() const
{
    // Exact, case-sensitive comparison with USR001.
    return m_currentUser == kMainUser;
}

UserMaintenance::InputCheck UserMaintenance::checkInput(InputMode mode, const QString& user,
                                                        const QString& password1,
                                                        const QString& password2) const
{
    // Name checks run only for a new user, in this order: empty, too long, database lookup,
    // already taken; Password mode goes straight to the password checks.
    if (mode == InputMode::NewUser) {
        // An empty name could never be told apart at the login.
        if (user.isEmpty()) {
            m_report({u"A felhasználónév nem lehet üres !"_s, u'H'});
            return {false, InputFocus::User, false};
        }
        if (user.size() > kUserNameLength) {
            m_report({u"A felhasználónév legfeljebb 16 karakter lehet !"_s, u'H'});
            return {false, InputFocus::User, false};
        }
        const auto count = m_table.countByName(user);
        // A failed lookup is shown as its error text and keeps the dialog on the name field.
        if (!count) {
            m_report(Notice::plain(count.error()));
            return {false, InputFocus::User, false};
        }
        if (*count != 0) {
            m_report({u"Ez a felhasználónév már foglalt !"_s, u'H'});
            return {false, InputFocus::User, false};
        }
    }
    if (password1 != password2) {
        m_report({u"A két jelszó nem egyezik meg!"_s, u'H'});
        // Unequal passwords ask the dialog to clear both and refocus the first.
        return {false, InputFocus::Password1, true};
    }
    // Checked after equality, so the first password's length stands for both.
    if (password1.size() > kPasswordLength) {
        m_report({u"A jelszó legfeljebb 10 karakter lehet !"_s, u'H'});
        return {false, InputFocus::Password1, true};
    }
    return {true, InputFocus::None, false};
}

std::optional<QString> UserMaintenance::addUser(const QString& user, const QString& password)
{
    const auto azon = m_table.add(user, password);
    if (!azon) {
        m_report(Notice::plain(azon.error()));
        return std::nullopt;
    }
    return *azon;
}

bool UserMaintenance::mayDelete(const UserRow& selected) const
{
    // Only the exact identifier USR001 is protected.
    if (selected.azon == kMainUser) {
        m_report({u"A fő felhasználó (USR001) nem törölhető."_s, u'I'});
        return false;
    }
    return true;
}

QString UserMaintenance::deleteQuestion(const UserRow& selected)
{
    return u"Biztos benne? (Törlés: "_s + selected.nev + u")"_s;
}

bool UserMaintenance::deleteUser(const UserRow& selected)
{
    // The identifier decides which row goes; the name is not used.
    if (const auto removed = m_table.remove(selected.azon); !removed) {
        m_report(Notice::plain(removed.error()));
        return false;
    }
    return true;
}

bool UserMaintenance::mayChangePassword(const UserRow& selected) const
{
    // The main user may change any password; others only their own, so USR002 selecting USR003 is
    // refused.
    if (m_currentUser != kMainUser && selected.azon != m_currentUser) {
        m_report({u"Csak a saját jelszó módosítható."_s, u'I'});
        return false;
    }
    return true;
}

bool UserMaintenance::changePassword(const QString& azon, const QString& password)
{
    const auto written = m_table.setPassword(azon, password);
    if (!written) {
        m_report(Notice::plain(written.error()));
        return false;
    }
    // The statement ran but matched no row.
    if (!*written) {
        m_report({u"Nem sikerült a frissítés. (Nevek.dbf íráshiba)"_s, u'H'});
        return false;
    }
    return true;
}
