/*
 * Runs a list's bound statement into a ReportTable and builds the shared texts its report prints.
 * Each failing step of runListQuery goes through listQueryFailure, so every error names the list.
 */
#include "lists/core/list_run.h"

#include "app/core/startup.h"
#include "common/core/ini_file.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

Result<ReportTable> runListQuery(QSqlQuery query, const BoundStatement& statement, const QString& listName)
{
    // The rows are read once, front to back: the server need not keep them.
    query.setForwardOnly(true);
    // The statement is prepared before its values are bound; a failed prepare or exec returns
    // before any row is read.
    if (!query.prepare(statement.sql))
        return Failure(listQueryFailure(listName, query.lastError().text()));
    for (const QVariant& value : statement.values)
        query.addBindValue(value);
    if (!query.exec())
        return Failure(listQueryFailure(listName, query.lastError().text()));
    // A failure while reading the rows is also wrapped with the list's name.
    Result<ReportTable> rows = readReportTable(query);
    if (!rows)
        return Failure(listQueryFailure(listName, rows.error()));
    return rows;
}

QString listQueryFailure(const QString& listName, const QString& error)
{
    // The list's own message and the database's text are joined by ";".
    return u"A(z) \""_s + listName + u"\" lista adatai nem olvashatók.;"_s + error;
}

QString listTimeStamp(const QString& day, const QString& time)
{
    return day + u" - "_s + time;
}

QString companyName(const QString& baseDirectory)
{
    return IniFile(cegIniFileName(baseDirectory)).readString(u"CEG"_s, u"CEGNEV"_s);
}
