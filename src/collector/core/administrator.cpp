/*
 * Decides who may act as administrator of the collector. It reads the administrator entries from
 * the settings file, checks that entry 1 still looks encoded, and compares a typed name and
 * password against the decoded entries. checkAdministrator is the usual entry point: a file
 * problem is reported before any login is tried, and nullopt means accepted. loginPanel supplies
 * the warning lines and a flag for each purpose of the login dialog.
 */
#include "collector/core/administrator.h"

#include "collector/core/kalvix_settings.h"
#include "common/core/cp1250.h"
#include "common/core/ini_file.h"
#include "common/core/password.h"

using namespace Qt::StringLiterals;

namespace {

// Every value the encoder makes starts with a code of at least this.
constexpr int kLowestFirstCode = 130;

bool looksEncoded(const QString& value)
{
    // An empty value, or one whose first character maps to a byte below 130, is taken as not
    // written by the encoder.
    return !value.isEmpty() && cp1250::byteOf(value.front()) >= kLowestFirstCode;
}

} // namespace

LoginPanel loginPanel(LoginPurpose purpose)
{
    switch (purpose) {
    case LoginPurpose::Close:
        return {{u"A program bezárása után"_s, u"a tel.központ küldött adatai"_s, u"ELVESZHETNEK !"_s}, true};
    case LoginPurpose::Settings:
        return {{u"A beállítások elvégzéséhez"_s, u"rendszergazdai azonosító"_s, u"és jelszó szükséges !"_s},
                false};
    case LoginPurpose::Stop:
        break;
    }
    // Stop, and any value not listed above, gets the stop warning.
    return {{u"Kommunikáció leállítása után"_s, u"a tel.központ küldött adatai"_s, u"ELVESZHETNEK !"_s},
            true};
}

QList<AdministratorAccount> administratorAccounts(const IniFile& ini)
{
    QList<AdministratorAccount> accounts = {{u"quintor"_s, u"fenwal"_s}};
    // The numbered entries NEV1/PWD1 to NEV3/PWD3 follow, each decoded with DecodeTextB; an entry
    // missing from the file still takes its place.
    for (int entry = 1; entry <= 3; ++entry) {
        const QString number = QString::number(entry);
        accounts.append({DecodeTextB(ini.readString(kSectionAdmin, u"NEV"_s + number)),
                         DecodeTextB(ini.readString(kSectionAdmin, u"PWD"_s + number))});
    }
    return accounts;
}

std::optional<QString> administratorFileProblem(const IniFile& ini)
{
    // Only entry 1 is checked: a missing file or an entry 1 that does not look encoded counts as a
    // deleted or altered file.
    if (!ini.exists() || !looksEncoded(ini.readString(kSectionAdmin, u"NEV1"_s)) ||
        !looksEncoded(ini.readString(kSectionAdmin, u"PWD1"_s)))
        return u"A Kalvix.ini fájlt kitörölték, vagy megváltoztatták!"_s;
    return std::nullopt;
}

bool matchesAdministrator(const QList<AdministratorAccount>& accounts, const QString& name,
                          const QString& password)
{
    // An empty name is refused before any comparison, whatever the entries hold.
    if (name.isEmpty())
        return false;
    return std::any_of(accounts.begin(), accounts.end(), [&](const AdministratorAccount& account) {
        return account.name == name && account.password == password;
    });
}

std::optional<QString> checkAdministrator(const IniFile& ini, const QString& name, const QString& password)
{
    if (auto problem = administratorFileProblem(ini))
        return problem;
    if (!matchesAdministrator(administratorAccounts(ini), name, password))
        return kLoginRefused;
    return std::nullopt;
}
