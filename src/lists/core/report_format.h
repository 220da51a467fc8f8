#pragma once

#include "lists/core/report_definition.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// How the values of a report are written: numbers the Hungarian way (digits
// grouped by threes with a no-break space, decimal comma), money with two
// decimals, dates as year.month.day. with a closing dot.

QString formatHungarianNumber(double value, int decimals);

// The number in a value: numbers as they are, texts with "," or "." as the
// decimal separator; nothing for an empty value or a text that is no number.
std::optional<double> numberOf(const QVariant& value);

// The date in a value: a date, a date and time, or a text year.month.day
// (or year-month-day).
std::optional<QDate> dateOf(const QVariant& value);
QString formatDate(const QDate& date);

// The number in a column's value, nothing for an empty value, a text that is
// no number, and the column's NoValue.
std::optional<double> columnNumber(const QVariant& value, const ReportColumn& column);

// Whether a value stands for no value in its column.
bool isNoValue(const QVariant& value, const ReportColumn& column);

// The decimals a column's numbers are shown with.
int decimalsOf(const ReportColumn& column);

// A value of a column as the report shows it. An empty value shows the
// column's Empty text; a value that does not fit the format is shown as it is.
QString formatValue(const QVariant& value, const ReportColumn& column);

// A sum of a column, in the column's number format.
QString formatSum(double sum, const ReportColumn& column);

// Replaces every [name] of a text with what resolve gives for the name (an
// unknown name gives an empty text); [name|text] gives the text when the
// value is empty. A "[" without its "]" stays as it is.
using NameResolver = std::function<std::optional<QString>(const QString& name)>;
QString expandText(const QString& text, const NameResolver& resolve);
