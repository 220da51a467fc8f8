/*
 * Sets up a fresh installation in a base directory. installTeloran builds connection settings from
 * the options, writes Teloran.ini, opens the database so its schema is created, adds the first
 * main user and records import defaults in Ceg.ini. It runs these steps in that order and stops at
 * the first failure. On failure it deletes Teloran.ini so the folder can be installed again.
 */
#include "app/core/installer.h"

#include "app/core/data_module.h"
#include "app/core/users.h"
#include "common/core/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Teloran.ini may hold the database server's password: it is made the
// owner's alone before anything is written into it, and every later write
// keeps its rights.
Result<> writeMainIni(const QString& fileName, const QString& baseDirectory, const ConnectionSettings& s)
{
    QFile file(fileName);
    // WriteOnly also empties any earlier content. The file is closed again before IniFile reopens
    // it by name.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return Failure(u"A fájl nem írható: "_s + fileName);
    file.close();
    const QString connect(mainini::kConnect);
    // All eight keys go in one writeValues call, with Type as the type's name, so
    // ConnectionSettings::read gives back the same type.
    return IniFile(fileName).writeValues(
        {{QString(mainini::kMain), QString(mainini::kBaseDirectory), baseDirectory},
         {connect, u"Provider"_s, s.provider},
         {connect, u"DataSource"_s, s.dataSource},
         {connect, u"UserID"_s, s.userId},
         {connect, u"Password"_s, s.password},
         {connect, u"InitCatalog"_s, s.initCatalog},
         {connect, u"ExtProp"_s, s.extProp},
         {connect, u"Type"_s, s.typeText}});
}

// The import's settings in Ceg.ini, so the first import looks where the
// calls are: the folder, the collector's record files and their mask. Keys
// already there are kept.
Result<> writeImportSettings(const QString& baseDirectory, const QString& importFolder)
{
    IniFile ceg(baseDirectory + u"Ceg.ini"_s, IniFile::Encoding::Utf8Accepted);
    const QString section = u"IMPORT"_s;
    QList<IniFile::Value> values;
    const auto add = [&](const QString& key, const QString& value) {
        // Empty values and keys already in Ceg.ini are skipped, so an existing IMPORT/MASZK stays
        // as it is and only missing keys are appended.
        if (!value.isEmpty() && !ceg.valueExists(section, key))
            values.append({section, key, value});
    };
    if (!importFolder.isEmpty())
        add(u"UTVONAL"_s, withTrailingSeparator(QDir::cleanPath(QDir(importFolder).absolutePath())));
    add(u"IMPTIPUS"_s, u"2"_s);
    add(u"MASZK"_s, u"D*.txt"_s);
    // With nothing to add there is no write at all, so Ceg.ini is left untouched.
    return values.isEmpty() ? Result<>() : ceg.writeValues(values);
}

// Both connections get their tables; the users table its main user.
Result<> prepareDatabase(const QString& iniName, const QString& base, const InstallOptions& options)
{
    // A temporary data module works on the Teloran.ini just written; opening acAdatok brings the
    // data schema up.
    Tdm1 dm(IniFile(iniName), base);
    if (auto data = dm.acAdatok(); !data)
        return std::unexpected(data.error());
    UserTable users(dm);
    const auto existing = users.rows();
    if (!existing)
        return std::unexpected(existing.error());
    // The main user is added only to an empty table, so a database that already has users fails
    // the run instead of getting a second main user.
    if (!existing->empty()) {
        return std::unexpected(
            u"A felhasználók táblájában már vannak felhasználók; új fő felhasználó nem jön létre."_s);
    }
    const auto azon = users.add(options.userName, options.userPassword);
    if (!azon)
        return std::unexpected(azon.error());
    return {};
}

} // namespace

Result<ConnectionSettings> installConnectionSettings(const InstallOptions& options)
{
    ConnectionSettings s;
    s.type = options.type;
    s.typeText = databaseTypeName(options.type);
    const QString base = withTrailingSeparator(QDir::cleanPath(QDir(options.baseDirectory).absolutePath()));
    QString refused;
    // Only the first refusal is kept, but every fragment is still built. A refused value becomes
    // empty, and the first error is returned after the switch.
    const auto fragment = [&refused](const QString& name, const QString& value) {
        const Result<QString> made = connectionFragment(name, value);
        if (!made && refused.isEmpty())
            refused = made.error();
        return made.value_or(QString());
    };
    switch (options.type) {
    case DatabaseType::DBase:
        // DBASE needs only a provider and a catalog; source, user, password and extras stay empty.
        s.provider = u"Provider=SQLite;"_s;
        // The users lie in the base directory, the data in its folder Adat.
        s.initCatalog = fragment(u"Initial Catalog"_s, base);
        break;
    case DatabaseType::PgSql:
    case DatabaseType::MsSql: {
        s.provider =
            options.type == DatabaseType::PgSql ? u"Provider=PostgreSQL;"_s : u"Provider=SQLOLEDB;"_s;
        // A port is appended to the server after a comma: server db1 and port 5432 give Data
        // Source=db1,5432;.
        const QString server = options.port.isEmpty() ? options.server : options.server + u',' + options.port;
        s.dataSource = fragment(u"Data Source"_s, server);
        s.userId = fragment(u"User ID"_s, options.databaseUser);
        s.password = fragment(u"Password"_s, options.databasePassword);
        // With no catalog given, the catalog is Teloran, which gives Initial Catalog=Teloran;.
        s.initCatalog =
            fragment(u"Initial Catalog"_s, options.catalog.isEmpty() ? u"Teloran"_s : options.catalog);
        // Further options are pairs of their own, kept together in one value.
        s.extProp = fragment(u"Extended Properties"_s, options.extraProperties);
        break;
    }
    case DatabaseType::Unknown:
        break;
    }
    if (!refused.isEmpty())
        return Failure(refused);
    return s;
}

Result<QString> installTeloran(const InstallOptions& options)
{
    // These checks run before any folder or file is made, so refused options leave the disk
    // untouched.
    if (options.type == DatabaseType::Unknown)
        return std::unexpected(u"Nem azonosított adatbázis típus !"_s);
    if (options.userName.isEmpty())
        return std::unexpected(u"A felhasználónév nem lehet üres !"_s);
    if (options.userName.size() > kUserNameLength)
        return std::unexpected(u"A felhasználónév legfeljebb 16 karakter lehet !"_s);
    if (options.userPassword.size() > kPasswordLength)
        return std::unexpected(u"A jelszó legfeljebb 10 karakter lehet !"_s);

    const QString base = withTrailingSeparator(QDir::cleanPath(QDir(options.baseDirectory).absolutePath()));
    // mkpath also creates the base directory, and it succeeds when Adat already exists.
    if (!QDir().mkpath(base + u"Adat"_s))
        return std::unexpected(u"A mappa nem hozható létre: "_s + base + u"Adat"_s);
    const QString iniName = base + u"Teloran.ini"_s;
    // An existing Teloran.ini stops the run, so no installed settings are overwritten.
    if (QFileInfo::exists(iniName))
        return std::unexpected(u"Ebben a mappában már van Teloran.ini: "_s + iniName);
    const Result<ConnectionSettings> settings = installConnectionSettings(options);
    if (!settings)
        return Failure(settings.error());
    // Each step runs only if the previous one succeeded, so done holds the first error.
    auto done = writeMainIni(iniName, base, *settings);
    if (done)
        done = prepareDatabase(iniName, base, options);
    if (done)
        done = writeImportSettings(base, options.importFolder);
    if (!done) {
        // A half-made installation would refuse the next attempt.
        QFile::remove(iniName);
        return std::unexpected(done.error());
    }
    return iniName;
}
