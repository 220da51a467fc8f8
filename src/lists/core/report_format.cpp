/*
 * Turns raw query values into the texts and numbers a report shows. numberOf and dateOf pull a
 * number or a date out of a QVariant, and formatValue picks between them by the column's format,
 * falling back to the value's own text. Every number is written through one Hungarian QLocale,
 * built on first use and shared afterwards. A column's noValue marks a number that counts as
 * empty: it shows the Empty text and gives no columnNumber. expandText fills [name] placeholders
 * through a resolver the caller supplies.
 */
#include "lists/core/report_format.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QLocale& hungarian()
{
    // A function-local static, so it is built once on the first call and reused by every later
    // call.
    static const QLocale locale(QLocale::Hungarian, QLocale::Hungary);
    return locale;
}

bool isEmptyValue(const QVariant& value)
{
    // Only a null value or a text of nothing but spaces is empty; a number 0 is not.
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

} // namespace

QString formatHungarianNumber(double value, int decimals)
{
    // With 2 decimals the scale is 100, so -0.004 gives 0.4, which is below 0.5 and is written as
    // "0,00".
    const double scale = std::pow(10.0, decimals);
    // No "-0,00" for a value that rounds to zero.
    if (std::abs(value) * scale < 0.5)
        value = 0;
    return hungarian().toString(value, 'f', decimals);
}

std::optional<double> numberOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    // Numeric types are taken as they are; every other type is read through its text.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toDouble();
    default:
        break;
    }
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The comma becomes a dot, so "12,5" and "12.5" both give 12.5. A text with digit grouping,
    // such as "1 234,5", is no number.
    const double number = text.replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<QDate> dateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? std::optional(value.toDate()) : std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().isValid() ? std::optional(value.toDateTime().date()) : std::nullopt;
    const QString text = value.toString().trimmed();
    // A text shorter than 10 characters cannot hold a full date. Only the first 10 are parsed, so
    // a trailing time or closing dot is ignored.
    if (text.size() < 10)
        return std::nullopt;
    for (const auto& pattern : {u"yyyy.MM.dd"_s, u"yyyy-MM-dd"_s}) {
        const QDate date = QDate::fromString(text.left(10), pattern);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

QString formatDate(const QDate& date)
{
    return date.toString(u"yyyy.MM.dd."_s);
}

bool isNoValue(const QVariant& value, const ReportColumn& column)
{
    if (!column.noValue)
        return false;
    const auto number = numberOf(value);
    // An exact comparison with the parsed number, so the text "0" also matches a noValue of 0.
    return number && *number == *column.noValue;
}

std::optional<double> columnNumber(const QVariant& value, const ReportColumn& column)
{
    return isNoValue(value, column) ? std::nullopt : numberOf(value);
}

int decimalsOf(const ReportColumn& column)
{
    switch (column.format) {
    case ValueFormat::Integer:
        return 0;
    case ValueFormat::Money:
        return 2;
    default:
        return column.decimals;
    }
}

QString formatValue(const QVariant& value, const ReportColumn& column)
{
    // Emptiness is checked before the format, so an empty value in a date or number column also
    // shows column.empty.
    if (isEmptyValue(value) || isNoValue(value, column))
        return column.empty;
    switch (column.format) {
    case ValueFormat::Text:
        break;
    case ValueFormat::Integer:
    case ValueFormat::Number:
    case ValueFormat::Money:
        if (const auto number = numberOf(value))
            return formatHungarianNumber(*number, decimalsOf(column));
        break;
    case ValueFormat::Date:
        if (const auto date = dateOf(value))
            return formatDate(*date);
        break;
    }
    // Reached when a number or date column's value does not parse, and for every text column.
    return value.toString();
}

QString formatSum(double sum, const ReportColumn& column)
{
    // A sum of a column that is not numeric is written with 2 decimals.
    return formatHungarianNumber(sum, column.isNumeric() ? decimalsOf(column) : 2);
}

QString expandText(const QString& text, const NameResolver& resolve)
{
    QString result;
    qsizetype from = 0;
    while (true) {
        // For example "Total [sum|none]" with sum resolving to an empty text gives "Total none". A
        // lone "[" with no "]" after it stops the search, and the rest is copied as it is.
        const qsizetype open = text.indexOf(u'[', from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 1);
        if (close < 0) {
            result += QStringView(text).mid(from);
            return result;
        }
        result += QStringView(text).mid(from, open - from);
        const QString inner = text.mid(open + 1, close - open - 1);
        const qsizetype bar = inner.indexOf(u'|');
        const QString name = (bar < 0 ? inner : inner.left(bar)).trimmed();
        const QString value = resolve(name).value_or(QString());
        // The text after "|" is used only when a bar is present and the value is empty; an unknown
        // name without a bar gives nothing.
        result += value.isEmpty() && bar >= 0 ? inner.mid(bar + 1) : value;
        from = close + 1;
    }
}
