/*
 * Fills InstallOptions for a benchmark with the base directory and the bench user. For
 * "postgresql", it sets the PostgreSQL type and takes host, port, dbname and user from the
 * space-separated name=value pairs of TELORAN_TEST_PG, ignoring other names; any other backend
 * keeps the default type.
 */
#include "bench_installation.h"

#include <QStringList>

using namespace Qt::StringLiterals;

InstallOptions installOptions(const QString& backend, const QString& base)
{
    InstallOptions options;
    options.baseDirectory = base;
    options.userName = u"bench"_s;
    options.userPassword = u"bench"_s;
    if (backend == u"postgresql") {
        options.type = DatabaseType::PgSql;
        for (const QString& pair : qEnvironmentVariable("TELORAN_TEST_PG").split(u' ', Qt::SkipEmptyParts)) {
            const QString name = pair.section(u'=', 0, 0);
            const QString value = pair.section(u'=', 1);
            if (name == u"host")
                options.server = value;
            else if (name == u"port")
                options.port = value;
            else if (name == u"dbname")
                options.catalog = value;
            else if (name == u"user")
                options.databaseUser = value;
        }
    }
    return options;
}
