/*
 * Keeps an in-memory copy of one database table's rows as a QObject that sends signals, sorts the
 * rows on the client and edits one row at a time. open reads the columns and their kinds (from the
 * schema definition where it has the column, otherwise from the driver), then the rows, optionally
 * filtered by equality on one field. Each cached row gets a uid from a running counter, so the
 * current and edited rows can be followed through re-sorts. Inserts, deletes and updates go to the
 * database first and change the cache only after the statement succeeded. Updates and deletes find
 * the database row by the schema's first unique index or, lacking a usable one, by every column.
 * Views follow along through the aboutToReset/reset, row insert/remove, rowChanged and
 * currentRowChanged signals.
 */
#include "app/core/master_table.h"

#include "app/core/data_module.h"
#include "app/core/schema.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Built once and shared: Hungarian ordering, ignoring case, used for every text comparison in
// sorting and in reopen's record matching.
const QCollator& textCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Hungarian, QLocale::Hungary)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Any column kind other than Real, Integer or Boolean maps to Text, so schema-defined columns
// never get the Date, DateTime or Large kinds.
FieldKind kindOfColumn(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Real:
        return FieldKind::Real;
    case ColumnKind::Integer:
        return FieldKind::Integer;
    case ColumnKind::Boolean:
        return FieldKind::Boolean;
    case ColumnKind::Text:
        break;
    }
    return FieldKind::Text;
}

// Types not listed, QString among them, map to Text; QByteArray becomes Large, which is compared
// as text and stored unchanged.
FieldKind kindOfMetaType(int type)
{
    switch (type) {
    case QMetaType::Bool:
        return FieldKind::Boolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Real;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldKind::Integer;
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    case QMetaType::QByteArray:
        return FieldKind::Large;
    default:
        return FieldKind::Text;
    }
}

// A number as the user writes it: "." or "," before the decimals.
std::optional<double> parseNumber(QString text)
{
    // Example: " 12,5 " becomes "12.5" and gives 12.5; "1.234,5" becomes "1.234.5", which fails
    // and gives nullopt.
    text = text.trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::unexpected<QString> queryFailure(const QSqlQuery& query)
{
    return Failure(query.lastError().text());
}

bool isNull(const QVariant& value)
{
    // An invalid QVariant and a null one count alike, so a missing cell and an SQL NULL are
    // treated the same everywhere here.
    return !value.isValid() || value.isNull();
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    // Values are compared through their text as well as their nullness: the text "5" and the
    // integer 5 are the same, an empty text and a null are not.
    return isNull(a) == isNull(b) && a.toString() == b.toString();
}

} // namespace

// The lambda captures dm by reference and asks it for the acAdatok connection on every database
// access, so dm must outlive this table.
MasterTable::MasterTable(Tdm1& dm, const QString& table, QObject* parent)
    : MasterTable([&dm] { return dm.acAdatok(); }, dm.dialect(), table, parent)
{
}

MasterTable::MasterTable(Connection connection, const SqlDialect& dialect, const QString& table,
                         QObject* parent)
    : QObject(parent), m_connection(std::move(connection)), m_dialect(&dialect), m_table(table)
{
}

MasterTable::~MasterTable() = default;

// Switching tables closes this one and drops everything tied to the old columns: fields, parsed
// and textual sort, and filter. The unique key is rebuilt by the next open's readFields.
void MasterTable::setTableName(const QString& table)
{
    if (table == m_table)
        return;
    close();
    m_table = table;
    m_fields.clear();
    m_sortKeys.clear();
    m_sort.clear();
    m_filterField.clear();
    m_filterValue.clear();
}

Result<QSqlDatabase> MasterTable::database() const
{
    return m_connection();
}

Result<> MasterTable::readFields(QSqlDatabase db)
{
    // The columns are looked up under the dialect's stored name, while the SQL statements use
    // m_table as given.
    const QSqlRecord record = db.record(m_dialect->storedName(m_table));
    if (record.isEmpty())
        return Failure(u"A tábla nem található: "_s + m_table);
    const std::optional<TableDefinition> definition = tableDefinition(m_table);
    QList<FieldInfo> fields;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        FieldInfo info{field.name(), kindOfMetaType(field.metaType().id()), 0};
        // The driver's length is kept only for text and floored at 0, since QSqlField reports -1
        // when it cannot tell the length.
        if (info.kind == FieldKind::Text)
            info.size = std::max(0, field.length());
        // Where the schema defines the column, its kind and width override the driver's, and a
        // non-text column gets size 0.
        if (definition) {
            if (const auto column = definition->column(field.name())) {
                info.kind = kindOfColumn(column->kind);
                info.size = column->kind == ColumnKind::Text ? column->width : 0;
            }
        }
        fields.append(info);
    }
    m_fields = fields;
    m_uniqueKey.clear();
    if (definition) {
        // Only the first unique index of the definition is used. If any of its columns is not
        // among the read fields, the key is emptied and uniqueKeyFields falls back to all columns.
        for (const IndexDefinition& index : definition->indexes) {
            if (!index.unique)
                continue;
            for (const QString& column : index.columns)
                m_uniqueKey.append(fieldIndex(column));
            if (m_uniqueKey.contains(-1))
                m_uniqueKey.clear();
            break;
        }
    }
    return {};
}

QVariant MasterTable::normalised(int field, const QVariant& raw) const
{
    // Read values are converted to the field's kind so comparisons and sameValue see one type per
    // column; dates, date-times and large values pass through as read.
    if (isNull(raw))
        return QVariant();
    switch (m_fields[field].kind) {
    case FieldKind::Text:
        return raw.toString();
    case FieldKind::Real:
        return raw.toDouble();
    case FieldKind::Integer:
        return raw.toLongLong();
    case FieldKind::Boolean:
        return raw.toBool();
    case FieldKind::Date:
    case FieldKind::DateTime:
    case FieldKind::Large:
        break;
    }
    return raw;
}

Result<QList<MasterTable::Record>> MasterTable::readRows(QSqlDatabase db)
{
    QStringList names;
    for (const FieldInfo& field : m_fields)
        names.append(field.name);
    // Column and table names are put into the text of the statement; only the filter value is
    // bound as a parameter.
    QString sql = u"select "_s + names.join(u", "_s) + u" from "_s + m_table;
    const int filter = fieldIndex(m_filterField);
    if (filter >= 0)
        sql += u" where "_s + m_fields[filter].name + u" = :filter"_s;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return queryFailure(query);
    if (filter >= 0)
        query.bindValue(u":filter"_s, m_filterValue);
    if (!query.exec())
        return queryFailure(query);
    QList<Record> rows;
    while (query.next()) {
        // Every read gives its rows fresh uids from the running counter, so uids from before a
        // reopen no longer match any row.
        Record record{m_nextUid++, {}};
        for (int i = 0; i < m_fields.size(); ++i)
            record.values.append(normalised(i, query.value(i)));
        rows.append(record);
    }
    return rows;
}

Result<> MasterTable::open()
{
    if (m_open)
        return {};
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    if (auto read = readFields(*db); !read)
        return read;
    // An unknown filter field is refused only here and in setFilter on an open table; on a closed
    // table setFilter stores any name.
    if (!m_filterField.isEmpty() && fieldIndex(m_filterField) < 0)
        return Failure(u"A szűrő mezője nem található: "_s + m_filterField);
    // An invalid sort expression does not stop the open: with no keys, lessThan orders by uid
    // alone, which is the order the rows were read in.
    if (auto keys = parseSort(m_sort); keys)
        m_sortKeys = *keys;
    else
        m_sortKeys.clear();
    auto rows = readRows(*db);
    if (!rows)
        return std::unexpected(rows.error());
    // The rows are swapped only between aboutToReset and reset, so attached views never see a
    // half-changed list.
    Q_EMIT aboutToReset();
    m_rows = *rows;
    m_open = true;
    m_editRow = -1;
    sortRows();
    m_current = m_rows.isEmpty() ? -1 : 0;
    Q_EMIT reset();
    Q_EMIT currentRowChanged(m_current);
    return {};
}

void MasterTable::close()
{
    if (!m_open)
        return;
    Q_EMIT aboutToReset();
    m_open = false;
    m_rows.clear();
    m_editRow = -1;
    m_editValues.clear();
    m_current = -1;
    Q_EMIT reset();
    Q_EMIT currentRowChanged(-1);
}

Result<> MasterTable::reopen()
{
    // Re-reads the rows with the current filter and sort but keeps the field list, so field
    // indexes taken from the old rows still fit; a closed table is opened in full instead.
    if (!m_open)
        return open();
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    // The current record is known again by its unique key (or all values).
    const int place = m_current;
    const QVariantList currentValues = m_current >= 0 ? m_rows[m_current].values : QVariantList();
    auto rows = readRows(*db);
    if (!rows)
        return std::unexpected(rows.error());
    Q_EMIT aboutToReset();
    m_rows = *rows;
    m_editRow = -1;
    m_editValues.clear();
    sortRows();
    // First guess: the same position, clamped. Example: the current row was 7 and the reload gives
    // 5 rows, so row 4 is current unless the key search below finds the old record.
    m_current = m_rows.isEmpty() ? -1 : std::min(std::max(place, 0), int(m_rows.size()) - 1);
    if (!currentValues.isEmpty()) {
        const QList<int> key = uniqueKeyFields();
        for (int row = 0; row < m_rows.size(); ++row) {
            // The old record's key fields are compared with compareValues, so texts differing only
            // in case still match; with no unique key every field has to match.
            if (std::all_of(key.begin(), key.end(), [&](int f) {
                    return compareValues(f, m_rows[row].values[f], currentValues[f]) == 0;
                })) {
                m_current = row;
                break;
            }
        }
    }
    Q_EMIT reset();
    Q_EMIT currentRowChanged(m_current);
    return {};
}

int MasterTable::fieldIndex(const QString& name) const
{
    // Names match case-insensitively; an empty name is never a field, which is how an unset filter
    // field counts as none.
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Result<> MasterTable::setFilter(const QString& field, const QVariant& value)
{
    // The new filter is kept even when it is refused below, and later reads use it.
    m_filterField = field;
    m_filterValue = value;
    if (!m_open)
        return {};
    if (fieldIndex(field) < 0)
        return Failure(u"A szűrő mezője nem található: "_s + field);
    return reopen();
}

Result<> MasterTable::clearFilter()
{
    const bool wasFiltered = isFiltered();
    m_filterField.clear();
    m_filterValue.clear();
    // A table that was not filtered has nothing to reload.
    if (!m_open || !wasFiltered)
        return {};
    return reopen();
}

Result<QList<MasterTable::SortKey>> MasterTable::parseSort(const QString& expression) const
{
    QList<SortKey> keys;
    // Example: "NEV, DATUM desc" sorts by NEV ascending, then DATUM descending. A second word
    // other than DESC, such as ASC, means ascending, and further words are ignored.
    for (const QString& part : expression.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words.front().isEmpty())
            continue;
        SortKey key{fieldIndex(words.front()), false};
        if (key.field < 0)
            return Failure(u"Ismeretlen rendezési mező: "_s + words.front());
        if (words.size() > 1)
            key.descending = words[1].compare(u"DESC"_s, Qt::CaseInsensitive) == 0;
        keys.append(key);
    }
    return keys;
}

Result<> MasterTable::setSortExpression(const QString& expression)
{
    if (m_open) {
        auto keys = parseSort(expression);
        if (!keys)
            return std::unexpected(keys.error());
        m_sort = expression;
        m_sortKeys = *keys;
        // The current and edited rows are remembered by uid because sorting moves them; 0 stands
        // for none, and rowOfUid turns it back into -1.
        const quint64 current = m_current >= 0 ? m_rows[m_current].uid : 0;
        const quint64 edited = m_editRow >= 0 ? m_rows[m_editRow].uid : 0;
        Q_EMIT aboutToReset();
        sortRows();
        m_current = rowOfUid(current);
        m_editRow = rowOfUid(edited);
        Q_EMIT reset();
        Q_EMIT currentRowChanged(m_current);
        return {};
    }
    // On a closed table the expression is only stored. open parses it later, and an invalid one
    // then leaves the rows in read order.
    m_sort = expression;
    return {};
}

QStringList MasterTable::sortFields() const
{
    QStringList names;
    if (m_open) {
        for (const SortKey& key : m_sortKeys)
            names.append(m_fields[key.field].name);
        return names;
    }
    // While closed: the first word of each comma-separated part, not checked against any column.
    for (const QString& part : m_sort.split(u',', Qt::SkipEmptyParts))
        names.append(part.simplified().section(u' ', 0, 0));
    return names;
}

int MasterTable::compareValues(int field, const QVariant& a, const QVariant& b) const
{
    const bool aNull = isNull(a);
    const bool bNull = isNull(b);
    // Nulls sort first: null against a value gives -1, a value against null 1, two nulls 0.
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    switch (m_fields[field].kind) {
    case FieldKind::Real:
    case FieldKind::Integer: {
        // Both numeric kinds are compared as doubles.
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case FieldKind::Boolean:
        return int(a.toBool()) - int(b.toBool());
    case FieldKind::Date:
    case FieldKind::DateTime:
        return QVariant::compare(a, b) == QPartialOrdering::Less      ? -1
               : QVariant::compare(a, b) == QPartialOrdering::Greater ? 1
                                                                      : 0;
    case FieldKind::Text:
    case FieldKind::Large:
        break;
    }
    const QString x = a.toString();
    const QString y = b.toString();
    // The collation decides first. Texts equal under it, such as ones differing only in case, are
    // then ordered by code unit, so distinct texts never compare equal.
    if (const int byCollation = textCollator().compare(x, y); byCollation != 0)
        return byCollation;
    return x.compare(y);
}

bool MasterTable::lessThan(const Record& a, const Record& b) const
{
    for (const SortKey& key : m_sortKeys) {
        const int c = compareValues(key.field, a.values[key.field], b.values[key.field]);
        if (c != 0)
            return key.descending ? c > 0 : c < 0;
    }
    // Ties fall back to the uid, so the order is strict and total and rows with equal keys keep
    // their read or insert order.
    return a.uid < b.uid;
}

void MasterTable::sortRows()
{
    // lessThan must stay the same ordering that insertionRow's binary search relies on, which
    // assumes m_rows is sorted by it.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [this](const Record& a, const Record& b) { return lessThan(a, b); });
}

int MasterTable::rowOfUid(quint64 uid) const
{
    if (uid == 0)
        return -1;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].uid == uid)
            return row;
    }
    return -1;
}

int MasterTable::insertionRow(const Record& record) const
{
    // A new record's uid is larger than any cached one, so it lands after every row whose sort
    // keys are equal to its own.
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), record,
                                     [this](const Record& a, const Record& b) { return lessThan(a, b); });
    return int(at - m_rows.begin());
}

void MasterTable::setCurrentRow(int row)
{
    // Example: row 10 of 4 rows selects row 3, and any row of an empty table becomes -1; the
    // signal is sent only when the row actually changes.
    if (m_rows.isEmpty())
        row = -1;
    else
        row = std::clamp(row, 0, int(m_rows.size()) - 1);
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentRowChanged(row);
}

void MasterTable::first()
{
    setCurrentRow(0);
}

void MasterTable::last()
{
    setCurrentRow(int(m_rows.size()) - 1);
}

QVariant MasterTable::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return QVariant();
    // The row being edited shows its pending values, not the ones last posted.
    if (row == m_editRow)
        return m_editValues[field];
    return m_rows[row].values[field];
}

QVariant MasterTable::value(int row, const QString& field) const
{
    return value(row, fieldIndex(field));
}

QVariant MasterTable::currentValue(const QString& field) const
{
    return value(m_current, field);
}

QString MasterTable::text(int row, int field) const
{
    const QVariant v = value(row, field);
    if (isNull(v))
        return QString();
    // Booleans read as "1"/"0" and reals use up to 15 significant digits; locate and locatePrefix
    // match against this text.
    if (field >= 0 && m_fields[field].kind == FieldKind::Boolean)
        return v.toBool() ? u"1"_s : u"0"_s;
    if (field >= 0 && m_fields[field].kind == FieldKind::Real)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

std::optional<int> MasterTable::findRow(int field, const std::function<bool(const QString&)>& test) const
{
    if (field < 0)
        return std::nullopt;
    // The first match in the current sort order wins.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (test(text(row, field)))
            return row;
    }
    return std::nullopt;
}

std::optional<int> MasterTable::locatePrefix(const QString& field, const QString& text) const
{
    return findRow(fieldIndex(field),
                   [&text](const QString& value) { return value.startsWith(text, Qt::CaseInsensitive); });
}

std::optional<int> MasterTable::locate(const QString& field, const QString& text) const
{
    return findRow(fieldIndex(field),
                   [&text](const QString& value) { return value.compare(text, Qt::CaseInsensitive) == 0; });
}

std::optional<int> MasterTable::lastByField(const QString& name) const
{
    const int field = fieldIndex(name);
    if (field < 0 || m_rows.isEmpty())
        return std::nullopt;
    int best = 0;
    for (int row = 1; row < m_rows.size(); ++row) {
        // With >= the last of several equal maxima wins. Nulls count as smallest, so the result
        // holds a null only when every row does. It reads through value(), so a pending edit
        // counts.
        if (compareValues(field, value(row, field), value(best, field)) >= 0)
            best = row;
    }
    return best;
}

std::optional<QVariant> MasterTable::fieldValue(int field, const QVariant& value) const
{
    if (field < 0 || field >= m_fields.size())
        return std::nullopt;
    const FieldInfo& info = m_fields[field];
    if (isNull(value))
        return QVariant();
    // Only QString input is parsed as typed text; other variant types are converted directly.
    const bool isText = value.metaType().id() == QMetaType::QString;
    switch (info.kind) {
    case FieldKind::Text: {
        // A cleared cell holds an empty text, not a missing value.
        QString text = value.toString().isNull() ? u""_s : value.toString();
        // Text longer than the column width is cut without notice; a size of 0 means no limit.
        if (info.size > 0 && text.size() > info.size)
            text.truncate(info.size);
        return text;
    }
    case FieldKind::Real:
    case FieldKind::Integer: {
        // A blank text typed into a number field clears it to null instead of being refused.
        if (isText && value.toString().trimmed().isEmpty())
            return QVariant();
        const std::optional<double> number =
            isText ? parseNumber(value.toString()) : std::optional<double>(value.toDouble());
        if (!number)
            return std::nullopt;
        // Integers round to nearest with halves away from zero: "2,5" is stored as 3.
        if (info.kind == FieldKind::Integer)
            return QVariant(qlonglong(std::llround(*number)));
        return QVariant(*number);
    }
    case FieldKind::Boolean:
        return value.toBool();
    case FieldKind::Date:
        if (isText) {
            // Typed dates are accepted only in the yyyy.MM.dd form; any other text refuses the
            // value.
            const QDate date = QDate::fromString(value.toString(), u"yyyy.MM.dd"_s);
            return date.isValid() ? std::optional<QVariant>(date) : std::nullopt;
        }
        return value.toDate();
    case FieldKind::DateTime:
        return value.toDateTime();
    case FieldKind::Large:
        break;
    }
    // Large values are stored as given.
    return value;
}

QList<int> MasterTable::uniqueKeyFields() const
{
    if (!m_uniqueKey.isEmpty())
        return m_uniqueKey;
    QList<int> all;
    for (int i = 0; i < m_fields.size(); ++i)
        all.append(i);
    return all;
}

QString MasterTable::identityCondition(const QVariantList& stored,
                                       QList<std::pair<QString, QVariant>>& binds) const
{
    QStringList parts;
    for (int field : uniqueKeyFields()) {
        const QString& name = m_fields[field].name;
        if (isNull(stored[field])) {
            parts.append(name + u" is null"_s);
            continue;
        }
        const QString placeholder = u":k"_s + QString::number(field);
        parts.append(name + u" = "_s + placeholder);
        binds.append({placeholder, stored[field]});
    }
    return parts.join(u" and "_s);
}

Result<> MasterTable::appendRecord(const QList<std::pair<QString, QVariant>>& values)
{
    if (!m_open)
        return Failure(u"A tábla nincs megnyitva: "_s + m_table);
    // The record starts with every field null except booleans, which start false, and the filter
    // field, which takes the filter value so the new row belongs to the filtered set.
    Record record{m_nextUid++, {}};
    for (int i = 0; i < m_fields.size(); ++i)
        record.values.append(m_fields[i].kind == FieldKind::Boolean ? QVariant(false) : QVariant());
    if (const int filter = fieldIndex(m_filterField); filter >= 0)
        record.values[filter] = fieldValue(filter, m_filterValue).value_or(QVariant());
    for (const auto& [name, value] : values) {
        const int field = fieldIndex(name);
        if (field < 0)
            return Failure(u"A mező nem található: "_s + name);
        const std::optional<QVariant> stored = fieldValue(field, value);
        if (!stored)
            return Failure(u"A mezőbe nem írható érték: "_s + name);
        record.values[field] = *stored;
    }
    QStringList names;
    QStringList placeholders;
    // Null fields are left out of the insert, so the database's column defaults apply to them,
    // while the cached record keeps null for them.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (isNull(record.values[i]))
            continue;
        names.append(m_fields[i].name);
        placeholders.append(u":v"_s + QString::number(i));
    }
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    QSqlQuery query(*db);
    if (!query.prepare(u"insert into "_s + m_table + u" ("_s + names.join(u", "_s) + u") values ("_s +
                       placeholders.join(u", "_s) + u')'))
        return queryFailure(query);
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!isNull(record.values[i]))
            query.bindValue(u":v"_s + QString::number(i), record.values[i]);
    }
    if (!query.exec())
        return queryFailure(query);

    // The cache changes only after the insert succeeded; an edit in progress shifts down one when
    // the new row lands at or before it.
    const int row = insertionRow(record);
    Q_EMIT rowAboutToBeInserted(row);
    m_rows.insert(row, record);
    if (m_editRow >= row)
        ++m_editRow;
    Q_EMIT rowInserted(row);
    m_current = row;
    Q_EMIT currentRowChanged(row);
    return {};
}

Result<> MasterTable::deleteRow(int row)
{
    if (!m_open || row < 0 || row >= m_rows.size())
        return {};
    // Deleting the edited row drops its pending values first, so the delete finds the row by its
    // posted values.
    if (row == m_editRow)
        cancel();
    QList<std::pair<QString, QVariant>> binds;
    const QString condition = identityCondition(m_rows[row].values, binds);
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    QSqlQuery query(*db);
    if (!query.prepare(u"delete from "_s + m_table + u" where "_s + condition))
        return queryFailure(query);
    for (const auto& [placeholder, value] : binds)
        query.bindValue(placeholder, value);
    if (!query.exec())
        return queryFailure(query);

    Q_EMIT rowAboutToBeRemoved(row);
    m_rows.removeAt(row);
    if (m_editRow > row)
        --m_editRow;
    Q_EMIT rowRemoved(row);
    // The row after the deleted one becomes current, or the new last row.
    m_current = m_rows.isEmpty() ? -1 : std::min(row, int(m_rows.size()) - 1);
    Q_EMIT currentRowChanged(m_current);
    return {};
}

bool MasterTable::edit(int row)
{
    if (!m_open || row < 0 || row >= m_rows.size())
        return false;
    // Only one row is edited at a time: asking again for the same row succeeds without change, and
    // any other row is refused until post or cancel.
    if (m_editRow == row)
        return true;
    if (m_editRow >= 0)
        return false;
    m_editRow = row;
    m_editValues = m_rows[row].values;
    return true;
}

bool MasterTable::isDirty() const
{
    if (m_editRow < 0)
        return false;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!sameValue(m_editValues[i], m_rows[m_editRow].values[i]))
            return true;
    }
    return false;
}

bool MasterTable::setEditValue(int row, int field, const QVariant& value)
{
    if (m_editRow < 0 || row != m_editRow)
        return false;
    const std::optional<QVariant> stored = fieldValue(field, value);
    if (!stored)
        return false;
    m_editValues[field] = *stored;
    Q_EMIT rowChanged(row);
    return true;
}

Result<> MasterTable::post()
{
    if (m_editRow < 0)
        return {};
    // Only the fields that sameValue finds changed are written, and the database row is found by
    // the values it had before the edit.
    const int row = m_editRow;
    const QVariantList& stored = m_rows[row].values;
    QStringList assignments;
    QList<std::pair<QString, QVariant>> binds;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (sameValue(m_editValues[i], stored[i]))
            continue;
        const QString placeholder = u":v"_s + QString::number(i);
        assignments.append(m_fields[i].name + u" = "_s + placeholder);
        binds.append({placeholder, m_editValues[i]});
    }
    // With nothing changed no statement runs, and only rowChanged is sent below.
    if (!assignments.isEmpty()) {
        const QString condition = identityCondition(stored, binds);
        auto db = database();
        if (!db)
            return std::unexpected(db.error());
        QSqlQuery query(*db);
        if (!query.prepare(u"update "_s + m_table + u" set "_s + assignments.join(u", "_s) + u" where "_s +
                           condition))
            return queryFailure(query);
        for (const auto& [placeholder, value] : binds)
            query.bindValue(placeholder, value);
        if (!query.exec())
            return queryFailure(query);
    }

    // The current row is remembered by its uid so it can be found again after the edited row moves
    // in the re-sort.
    const quint64 current = m_current >= 0 ? m_rows[m_current].uid : 0;
    m_rows[row].values = m_editValues;
    m_editRow = -1;
    m_editValues.clear();
    if (assignments.isEmpty()) {
        Q_EMIT rowChanged(row);
        return {};
    }
    // The row takes its place in the order.
    Q_EMIT aboutToReset();
    sortRows();
    m_current = rowOfUid(current);
    Q_EMIT reset();
    Q_EMIT currentRowChanged(m_current);
    return {};
}

void MasterTable::cancel()
{
    if (m_editRow < 0)
        return;
    // The pending values are dropped and rowChanged lets views show the posted values again.
    const int row = m_editRow;
    m_editRow = -1;
    m_editValues.clear();
    Q_EMIT rowChanged(row);
}
