/*
 * Turns the main INI file's [CONNECT1] values into connection strings and finds that file. The
 * stored texts are ready-made fragments joined in withCatalog. Only the catalog part differs
 * between the main and the data connection, and dataCatalog picks it by the database type.
 * connectionFragment quotes values so that each keeps its exact text, and withTrailingSeparator
 * keeps the base directory usable as a prefix of file names.
 */
#include "app/core/connection_settings.h"

#include "common/core/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

DatabaseType databaseTypeOf(const QString& typeText)
{
    if (typeText == u"DBASE")
        return DatabaseType::DBase;
    if (typeText == u"MSSQL")
        return DatabaseType::MsSql;
    if (typeText == u"PGSQL")
        return DatabaseType::PgSql;
    return DatabaseType::Unknown;
}

QString databaseTypeName(DatabaseType type)
{
    switch (type) {
    case DatabaseType::DBase:
        return u"DBASE"_s;
    case DatabaseType::MsSql:
        return u"MSSQL"_s;
    case DatabaseType::PgSql:
        return u"PGSQL"_s;
    case DatabaseType::Unknown:
        break;
    }
    // Unknown gives an empty name, and databaseTypeOf turns an empty text back into Unknown.
    return QString();
}

QString mainIniFileName(const QString& firstArgument, const QString& executableFolder,
                        const QStringList& otherFolders)
{
    if (!firstArgument.isEmpty())
        return firstArgument;
    const QString besideProgram = QDir(executableFolder).filePath(u"Teloran.ini"_s);
    // isFile rather than exists, so a folder named Teloran.ini is passed over.
    if (QFileInfo(besideProgram).isFile())
        return besideProgram;
    for (const QString& folder : otherFolders) {
        const QString candidate = QDir(folder).filePath(u"Teloran.ini"_s);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // Even when no folder holds the file, a path beside the program is returned, never an empty
    // name.
    return besideProgram;
}

QString mainIniFileName(const QString& firstArgument, const QString& executableFolder)
{
    return mainIniFileName(firstArgument, executableFolder, installedIniFolders());
}

QStringList installedIniFolders()
{
    // The per-user folder comes first, so a user's own file is found before the machine's.
    return {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/teloran"_s,
            u"/etc/teloran"_s};
}

QString withTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

Result<QString> connectionFragment(const QString& name, const QString& value)
{
    if (value.isEmpty())
        return QString();
    // A value is plain only when it has none of ; = " ' and no blanks at its ends: "srv1" gives
    // Name=srv1; while " srv1" gives Name=" srv1";.
    const bool plain = !value.contains(u';') && !value.contains(u'=') && !value.contains(u'"') &&
                       !value.contains(u'\'') && value.trimmed() == value;
    if (plain)
        return name + u'=' + value + u';';
    if (!value.contains(u'"'))
        return name + u"=\""_s + value + u"\";"_s;
    if (!value.contains(u'\''))
        return name + u"='"_s + value + u"';"_s;
    // With both quote kinds present, no quoting can hold the value, so a Failure naming the key is
    // returned.
    return Failure(u"Az érték nem írható a kapcsolati szövegbe, mert kétféle idézőjel is van benne: "_s +
                   name);
}

QString readBaseDirectory(const IniFile& mainIni)
{
    // The separator is added here, so callers can append file names directly.
    return withTrailingSeparator(
        mainIni.readString(QString(mainini::kMain), QString(mainini::kBaseDirectory)));
}

ConnectionSettings ConnectionSettings::read(const IniFile& mainIni)
{
    const QString section(mainini::kConnect);
    ConnectionSettings s;
    s.provider = mainIni.readString(section, u"Provider"_s);
    s.dataSource = mainIni.readString(section, u"DataSource"_s);
    s.userId = mainIni.readString(section, u"UserID"_s);
    s.password = mainIni.readString(section, u"Password"_s);
    s.initCatalog = mainIni.readString(section, u"InitCatalog"_s);
    s.extProp = mainIni.readString(section, u"ExtProp"_s);
    s.typeText = mainIni.readString(section, u"Type"_s);
    // The raw text is kept beside the parsed type, so an unrecognised Type is still available as
    // written.
    s.type = databaseTypeOf(s.typeText);
    return s;
}

QString ConnectionSettings::withCatalog(const QString& catalogFragment) const
{
    // Fragments are joined with no separators, because each carries its own trailing ';'. An empty
    // setting adds nothing. The order is fixed: provider, source, user, password, catalog, extras.
    return provider + dataSource + userId + password + catalogFragment + extProp;
}

QString ConnectionSettings::mainConnectionString() const
{
    return withCatalog(initCatalog);
}

ConnectionSettings::DataCatalog ConnectionSettings::dataCatalog(const QString& baseDirectory) const
{
    switch (type) {
    // For example, base /srv/tel/ gives Initial Catalog=/srv/tel/Adat/;.
    case DatabaseType::DBase:
        // A folder that cannot be written as a value leaves the catalog out:
        // opening then says that it is missing.
        return {connectionFragment(u"Initial Catalog"_s, baseDirectory + u"Adat/"_s).value_or(QString()),
                true};
    case DatabaseType::MsSql:
        return {u"Initial Catalog=Teloran;"_s, true};
    case DatabaseType::PgSql:
        return {initCatalog, true};
    case DatabaseType::Unknown:
        break;
    }
    // Unknown also keeps the main catalog, but it is flagged as unrecognised so that
    // prepareDataConnection can refuse it.
    return {initCatalog, false};
}

QString ConnectionSettings::dataConnectionString(const QString& baseDirectory) const
{
    return withCatalog(dataCatalog(baseDirectory).fragment);
}
