#pragma once

#include "app/core/data_module.h"
#include "test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <QVariant>

// Statements and reads on a test database, for setting up rows and looking
// at what the code under test left in the tables.
namespace tables_test {

// Runs a statement with values bound in order; fails the test on an error.
inline bool exec(Tdm1& dm, const QString& sql, const QVariantList& values = {})
{
    auto query = dm.qrMuv();
    if (!query)
        return false;
    query->prepare(sql);
    for (const QVariant& value : values)
        query->addBindValue(value);
    if (!query->exec()) {
        qWarning().noquote() << query->lastError().text() << sql;
        return false;
    }
    return true;
}

// The rows of a select, each as its values joined by " | " (numbers as the
// database gives them back, as text).
inline QStringList rows(Tdm1& dm, const QString& sql)
{
    QStringList result;
    auto query = dm.qrMuv();
    if (!query || !query->exec(sql)) {
        qWarning().noquote() << (query ? query->lastError().text() : query.error()) << sql;
        return {u"<error>"_qs};
    }
    while (query->next()) {
        QStringList values;
        for (int i = 0; i < query->record().count(); ++i) {
            const QVariant value = query->value(i);
            if (value.isNull())
                values.append(u"<null>"_qs);
            else if (value.metaType().id() == QMetaType::Double)
                values.append(QString::number(value.toDouble()));
            else
                values.append(value.toString());
        }
        result.append(values.join(u" | "_qs));
    }
    return result;
}

inline void insertCeges(Tdm1& dm, const QList<std::pair<QString, QString>>& numbers)
{
    for (const auto& [telszam, megnev] : numbers)
        QVERIFY(exec(dm, u"insert into Ceges (telszam, megnev) values (?, ?)"_qs, {telszam, megnev}));
}

} // namespace tables_test
