// Connection strings as Teloran.ini's fragments make them: any text is read
// into the settings of every database kind without a fault, and a value
// written by connectionFragment always comes back whole, whatever it holds.

#include "app/core/connection_settings.h"
#include "app/core/sql_connection.h"
#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (silenceMessages(), true);
    (void)silenced;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (DatabaseType type : {DatabaseType::DBase, DatabaseType::PgSql, DatabaseType::MsSql})
        (void)sqlConnectionOptions(type, text);

    const Result<QString> fragment = connectionFragment(QStringLiteral("Password"), text);
    if (!fragment || text.isEmpty())
        return 0;
    const ConnectionString pairs = ConnectionString::parse(QStringLiteral("User ID=a;") + *fragment +
                                                           QStringLiteral("Initial Catalog=b;"));
    if (pairs.pairs().size() != 3 || pairs.value(QStringLiteral("Password")) != text ||
        pairs.value(QStringLiteral("Initial Catalog")) != QStringLiteral("b"))
        std::abort();
    return 0;
}
