#pragma once

#include "lists/core/report_data.h"
#include "lists/core/report_definition.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Rows as the detailed call list by user delivers them (azon1, nev,
// kezdnap, kezdido, hossz, hivottszam, ossz), ordered by name and code:
// `people` users with `callsEach` calls each; fees vary so that sums are not
// trivially round.
ReportTable detailedCalls(int people, int callsEach);

// The sum of a column of the data for the rows whose `keyColumn` is `key`
// (all rows when key is empty).
double sumOf(const ReportTable& data, const QString& column, const QString& keyColumn = {},
             const QString& key = {});

// The standard variables of a call list.
ReportVariables callListVariables();

// A shipped definition, or the test fails.
ReportDefinition shippedDefinition(const QString& name);

// The text of a PDF page (from 1) as pdftotext gives it, pages apart by form feeds.
QString pdfText(const QString& file, int firstPage = 0, int lastPage = 0);
// A member of a zip file (an .xlsx, an .odt); empty when there is none.
QByteArray zipMember(const QString& file, const QString& member);

// Cells of the first worksheet of an .xlsx: row -> column -> (type, text).
struct XlsxCell {
    QString type; // "n" number, "s" shared string, "inlineStr", "str"
    QString text;
};
QList<QList<XlsxCell>> xlsxCells(const QString& file);
