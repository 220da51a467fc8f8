/*
 * Remembers the last logged-in user name in a settings store, and runs the login dialog's
 * identification and password check. LastUser uses a settings object it creates and owns, or one
 * it is given. LoginCheck looks the typed name up in the user table and keeps the found identifier
 * and stored password. It then compares the typed password with the decoded stored one and reports
 * each failure through the message sink. Identification has to come before the check, and
 * gmRnb1Click performs it itself when it has not happened yet.
 */
#include "app/core/login.h"

#include "common/core/cp1250.h"
#include "common/core/password.h"

#include <QSettings>

using namespace Qt::StringLiterals;

// The created settings object is held by m_own, so m_settings stays valid for this object's
// lifetime; the other constructor leaves m_own empty.
LastUser::LastUser()
    : m_own(std::make_unique<QSettings>(u"Dravasoft"_s, u"Teloran"_s)), m_settings(m_own.get())
{
}

LastUser::LastUser(QSettings* settings) : m_settings(settings) {}

LastUser::~LastUser() = default;

QString LastUser::read() const
{
    const QString name = m_settings->value(u"LastUser"_s).toString();
    return name.isEmpty() ? u"admin"_s : name;
}

void LastUser::write(const QString& name)
{
    m_settings->setValue(u"LastUser"_s, name);
    // sync writes the name out at once instead of leaving it to the settings object's later save.
    m_settings->sync();
}

void LastUser::writeIfChanged(const QString& proposed, const QString& loggedIn)
{
    if (loggedIn != proposed)
        write(loggedIn);
}

QString decodeStoredPassword(const QString& stored)
{
    // Only the first character chooses the variant. An empty value, or one whose first character
    // has a CP1250 code below 130, goes to variant A.
    if (!stored.isEmpty() && cp1250::byteOf(stored.front()) >= 130)
        return DecodeTextB(stored);
    return DecodeTextA(stored);
}

void LoginCheck::reset()
{
    m_azon.clear();
    m_storedPassword.clear();
}

void LoginCheck::deNevChange()
{
    reset();
}

QString LoginCheck::lbAzon() const
{
    return m_azon.isEmpty() ? u"Azonosító:"_s : u"Azonosító: "_s + m_azon;
}

LoginCheck::Focus LoginCheck::deJelszoEnter(const QString& name)
{
    const auto found = m_users.findByName(name);
    if (!found) {
        m_report(Notice::plain(found.error()));
        return Focus::None;
    }
    // The lookup worked but found no user, so the identification is withdrawn; an identifier or
    // password left over from an earlier name can then not be checked against.
    if (!*found) {
        reset();
        m_report({u"A megadott felhasználónév nem található.;Kérem írjon be létezőt!"_s, u'I'});
        return Focus::Name;
    }
    m_storedPassword = (*found)->jelszo;
    m_azon = (*found)->azon;
    return Focus::None;
}

LoginCheck::Result LoginCheck::gmRnb1Click(const QString& name, const QString& password)
{
    if (!identified()) {
        const Focus focus = deJelszoEnter(name);
        // identified() is tested again because the lookup may have failed or found nothing; the
        // focus it chose goes back to the dialog.
        if (!identified())
            return {false, focus};
    }
    // A found user with an empty stored password is reported as a damaged password file, not let
    // in as a user without a password.
    if (m_storedPassword.isEmpty()) {
        m_report(
            {u"A jelszavakat tartalmazó fájl megsérült.;Kérem gondoskodjon a helyreállításról!"_s, u'I'});
        return {false, Focus::Password};
    }
    if (password != decodeStoredPassword(m_storedPassword)) {
        m_report({u"A felhasználónévhez megadott jelszó hibás.;Kérem írja be helyesen!"_s, u'I'});
        return {false, Focus::Password};
    }
    return {true, Focus::None};
}
