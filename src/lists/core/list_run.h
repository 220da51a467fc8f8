#pragma once

#include "common/core/result.h"
#include "lists/core/report_data.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QTime>
#include <QVariantList>

// What every list of the program shares: its statement with the values
// apart, the run of that statement into the rows a report prints, and the
// named values every report gets.

// An SQL statement with "?" where its values go, and the values in order.
// The values never become part of the text.
struct BoundStatement {
    QString sql;
    QVariantList values;

    bool operator==(const BoundStatement&) const = default;
};

// Runs the statement on the query's connection and reads every row. A
// database error comes back as a message that names the list (listName),
// followed by the database's own text.
Result<ReportTable> runListQuery(QSqlQuery query, const BoundStatement& statement, const QString& listName);

// The message of a list whose data could not be read.
QString listQueryFailure(const QString& listName, const QString& error);

// Listaido: the list's day and time as the form shows them, "2024.04.02 - 10:15:00".
QString listTimeStamp(const QString& day, const QString& time);

// Cegazon: the name of the company using the installation, key CEGNEV of
// section CEG in Ceg.ini of the base directory; empty when it is not set.
QString companyName(const QString& baseDirectory);
