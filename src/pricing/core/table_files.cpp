/*
 * Moves the customer and tariff tables to and from semicolon-separated UTF-8 text files. Export
 * selects every column in key order, writes numbers with a decimal comma, and quotes texts only
 * when needed. Import decodes the whole file and parses it into records. A RowChecker then maps
 * the header, loads the keys, areas and bands already stored, and checks each row. Any fault stops
 * the import before the table is touched; otherwise storeRows writes all rows in one inTransaction
 * call, first emptying the table when replace is set.
 */
#include "pricing/core/table_files.h"

#include "app/core/data_module.h"
#include "app/core/schema.h"
#include "app/core/transaction.h"
#include "common/core/file_io.h"
#include "pricing/core/area_tariffs.h"
#include "pricing/core/day_grid.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QVariant>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Only this many faults are listed in the report; the rest are counted in one closing line.
constexpr int kFaultsShown = 100;
// The UTF-8 byte order mark is written at the start of every export and dropped from an import.
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// The base set's name of a table: Dijak3B -> Dijak3.
QString baseName(const QString& table)
{
    // Only seven-character names starting with Dijak carry a group letter. Dijak3 itself and the
    // other tables are returned unchanged.
    return table.startsWith(u"Dijak"_s) && table.size() == 7 ? table.left(6) : table;
}

QString groupOf(const QString& table)
{
    // Empty for tables without a group letter, and tablesOfSet then creates nothing.
    return table.startsWith(u"Dijak"_s) && table.size() == 7 ? table.right(1) : QString();
}

// The columns that identify a row, which must be unique.
QStringList keyColumns(const QString& base)
{
    if (base == u"Ceges" || base == u"Dijak2")
        return {u"telszam"_s};
    if (base == u"Account")
        return {u"azon"_s};
    if (base == u"Dijak1")
        return {u"ID"_s};
    return {u"Kulcs"_s};
}

// The order of an exported file: by key, the bands of an area together.
QString exportOrder(const QString& base)
{
    return base == u"Dijak3" ? u"ID, Tol"_s : keyColumns(base).join(u", "_s);
}

// Keys the table form keeps in upper case.
bool upperCaseKey(const QString& base)
{
    return base == u"Ceges" || base == u"Dijak2" || base == u"Account";
}

// ---- the file format

QString csvField(const QString& value)
{
    // Fields without a separator, quote or line break are written bare. Others are wrapped in
    // quotes with inner quotes doubled, so a"b;c becomes "a""b;c".
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    return u'"' + QString(value).replace(u"\""_s, u"\"\""_s) + u'"';
}

QString numberText(double value)
{
    // Keeps up to 15 significant digits and turns the decimal point into a comma, so 12.5 is
    // written 12,5, which parseFee reads back.
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

struct CsvRecord {
    int line = 0; // where the record starts
    QStringList fields;
};

struct CsvText {
    QList<CsvRecord> records;
    std::optional<int> unclosedQuoteLine;
};

CsvText parseCsv(const QString& text)
{
    CsvText result;
    // Each record remembers the line it starts on, so faults point at the right line even after
    // line breaks inside quotes.
    CsvRecord record{1, {}};
    QString field;
    bool quoted = false;
    bool anything = false; // the record has a character
    int line = 1;
    // Closes the current field and record. A record is kept only if it had any character, so blank
    // lines and a trailing line break add no record.
    const auto endRecord = [&](int nextLine) {
        record.fields.append(field);
        if (anything)
            result.records.append(record);
        record = CsvRecord{nextLine, {}};
        field.clear();
        anything = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote and a single quote closes the
            // field. Line breaks stay in the field but are still counted.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at the start of a field; anywhere else it is kept as
        // text.
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            anything = true;
        } else if (c == u';') {
            record.fields.append(field);
            field.clear();
            anything = true;
        } else if (c == u'\n') {
            ++line;
            endRecord(line);
        } else if (c == u'\r') {
            // Part of a line end.
        } else {
            field += c;
            anything = true;
        }
    }
    // A quote still open at the end is reported with the line its record began on; that record is
    // still kept.
    if (quoted)
        result.unclosedQuoteLine = record.line;
    endRecord(line);
    return result;
}

Result<QString> readUtf8(const QString& file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return Failure(u"A fájl nem nyitható meg: "_s + file + u" ("_s + input.errorString() + u')');
    QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return Failure(u"A fájl nem olvasható: "_s + file + u" ("_s + input.errorString() + u')');
    // A spreadsheet may save a byte order mark; if it were not removed, the first header name
    // would not match any column.
    if (bytes.startsWith(kByteOrderMark))
        bytes.remove(0, kByteOrderMark.size());
    // The stateless decoder flags any invalid byte sequence, so a file in another encoding is
    // refused rather than read with wrong characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Failure(u"A fájl nem UTF-8 kódolású szöveg: "_s + file +
                       u";(a táblázatkezelőben UTF-8 kódolású CSV-ként kell menteni)"_s);
    return text;
}

std::optional<double> parseFee(QString text)
{
    text = text.trimmed();
    // More than one separator in total is refused, so 1.234,5 becomes a fault rather than a wrong
    // number. A single comma or point is the decimal mark, so 12,5 gives 12.5.
    if (text.count(u',') + text.count(u'.') > 1)
        return std::nullopt;
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::unexpected<QString> queryFailure(const QSqlQuery& query)
{
    return Failure(query.lastError().text());
}

Result<QSqlDatabase> tablesOfSet(Tdm1& dm, const QString& table)
{
    auto db = dm.acAdatok();
    if (!db)
        return db;
    // ensureTariffTables runs for the group before any reading or writing, and if it fails the
    // call fails.
    if (const QString group = groupOf(table); !group.isEmpty()) {
        if (auto created = ensureTariffTables(*db, dm.dialect(), group); !created)
            return std::unexpected(created.error());
    }
    return db;
}

// ---- checking the rows of a file

// One row read from the file: its line and its values by column.
struct FileRow {
    int line = 0;
    QVariantList values;
};

// Collects every fault of a file instead of stopping at the first, along with the rows that
// passed. Call readHeader first, then readTable, then check for each data record in file order.
// Later records are compared with the keys and bands of rows accepted before them.
class RowChecker {
public:
    RowChecker(const TableDefinition& table, const QString& file, QSqlDatabase db, const QString& group,
               bool replace)
        : m_table(table), m_base(baseName(table.name)), m_file(file), m_db(db), m_group(group),
          m_replace(replace)
    {
    }

    // The columns of the header line, in the table's order of columns.
    bool readHeader(const CsvRecord& header);
    // Reads what the table holds that the checks compare with.
    Result<> readTable();
    void check(const CsvRecord& record);

    const QStringList& faults() const { return m_faults; }
    const QList<FileRow>& rows() const { return m_rows; }

private:
    int column(const QString& name) const;
    void fault(int line, const QString& text)
    {
        m_faults.append(m_file + u", "_s + QString::number(line) + u". sor: "_s + text);
    }
    QString cell(const CsvRecord& record, const QString& name) const;
    bool checkColumns(const CsvRecord& record, QVariantList& values);
    bool checkArea(const CsvRecord& record, QVariantList& values);
    bool checkBand(const CsvRecord& record, QVariantList& values);
    bool checkAccount(QVariantList& values, int line);
    void checkKey(int line, const QVariantList& values);
    Result<QSqlQuery> select(const QString& sql) const;

    const TableDefinition& m_table;
    QString m_base;
    QString m_file;
    QSqlDatabase m_db;
    QString m_group;
    bool m_replace;
    QList<int> m_headerColumn; // per table column: its field in the file, -1 when absent
    qsizetype m_headerFields = 0;
    QStringList m_faults;
    QList<FileRow> m_rows;
    QHash<QString, int> m_keys; // upper-case key -> line (0: stored in the table)
    QSet<QString> m_areas;      // the areas of the set (bands)
    // For each area, the five-minute cells already taken by bands, both stored and accepted from
    // the file.
    std::map<QString, DayGrid> m_grids;
    // For each area, how many bands it has so far; this becomes the next band's default colour
    // number.
    QHash<QString, int> m_bandCounts;
};

int RowChecker::column(const QString& name) const
{
    // Matching ignores case, so a header may write TELSZAM for telszam.
    for (int i = 0; i < m_table.columns.size(); ++i) {
        if (m_table.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool RowChecker::readHeader(const CsvRecord& header)
{
    // Reset on each call, with every column starting as absent.
    m_headerColumn = QList<int>(m_table.columns.size(), -1);
    m_headerFields = header.fields.size();
    for (int field = 0; field < header.fields.size(); ++field) {
        const QString name = header.fields[field].trimmed();
        const int c = column(name);
        if (c < 0)
            fault(header.line, u"A táblának nincs ilyen oszlopa: "_s + name);
        else if (m_headerColumn[c] >= 0)
            fault(header.line, u"Az oszlop kétszer szerepel: "_s + name);
        else
            m_headerColumn[c] = field;
    }
    // The key columns are required, except that an area needs its area code and a band its ID,
    // times and fee, because their keys are built from these.
    QStringList required = keyColumns(m_base);
    if (m_base == u"Dijak1")
        required = {u"korzet"_s};
    else if (m_base == u"Dijak3")
        required = {u"ID"_s, u"Tol"_s, u"Ig"_s, u"Percdij"_s};
    for (const QString& name : required) {
        if (m_headerColumn[column(name)] < 0)
            fault(header.line, u"Hiányzó oszlop: "_s + m_table.columns[column(name)].name);
    }
    // Any header fault stops the import before any data row is read.
    return m_faults.isEmpty();
}

Result<QSqlQuery> RowChecker::select(const QString& sql) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return queryFailure(query);
    return query;
}

Result<> RowChecker::readTable()
{
    // Stored keys count as taken only when the table is kept; a replacing import checks the file
    // only against itself. Each key list has one column, so value(0) is the whole key.
    if (!m_replace) {
        auto keys = select(u"select "_s + keyColumns(m_base).join(u", "_s) + u" from "_s + m_table.name);
        if (!keys)
            return std::unexpected(keys.error());
        while (keys->next())
            m_keys.insert(keys->value(0).toString().toUpper(), 0);
    }
    if (m_base != u"Dijak3")
        return {};
    // Areas are read even when replacing, because bands must name an area of the group's area
    // table, which this import leaves unchanged.
    auto areas = select(u"select ID from "_s + tariffTableName(1, m_group));
    if (!areas)
        return std::unexpected(areas.error());
    while (areas->next())
        m_areas.insert(areas->value(0).toString());
    if (!m_replace) {
        // Existing bands fill the grids and counts, so file rows cannot overlap them and get the
        // next colour numbers.
        auto bands = select(u"select ID, Tol, Ig, Szin from "_s + m_table.name);
        if (!bands)
            return std::unexpected(bands.error());
        while (bands->next()) {
            const QString id = bands->value(0).toString();
            m_grids[id].mark(bands->value(1).toString(), bands->value(2).toString(),
                             bands->value(3).toString());
            ++m_bandCounts[id];
        }
    }
    return {};
}

QString RowChecker::cell(const CsvRecord& record, const QString& name) const
{
    // A column missing from the header gives a null text. A Real column then stays null, and a
    // text column becomes empty.
    const int field = m_headerColumn.value(column(name), -1);
    return field >= 0 ? record.fields.value(field).trimmed() : QString();
}

// Sizes of texts and numbers of number columns; keys present.
bool RowChecker::checkColumns(const CsvRecord& record, QVariantList& values)
{
    bool good = true;
    for (int c = 0; c < m_table.columns.size(); ++c) {
        const ColumnDefinition& definition = m_table.columns[c];
        const QString text = cell(record, definition.name);
        // Empty numbers are stored as missing values. An unreadable one is a fault and is also
        // stored as missing, so values always keeps one entry per column.
        if (definition.kind == ColumnKind::Real) {
            if (text.isEmpty()) {
                values.append(QVariant());
                continue;
            }
            const std::optional<double> number = parseFee(text);
            if (!number) {
                fault(record.line, definition.name + u": nem szám: "_s + text);
                good = false;
            }
            values.append(number ? QVariant(*number) : QVariant());
            continue;
        }
        // An empty text is stored as one, never as a missing value.
        QString value = text.isNull() ? u""_s : text;
        // Upper-casing here makes the stored key match the form in which the table keeps it.
        if (upperCaseKey(m_base) && keyColumns(m_base).contains(definition.name))
            value = value.toUpper();
        // An account's type is cut to its digit by checkAccount.
        const bool pickList = m_base == u"Account" && definition.name == u"tipus";
        if (!pickList && definition.width > 0 && value.size() > definition.width) {
            fault(record.line, definition.name + u": legfeljebb "_s + QString::number(definition.width) +
                                   u" karakter lehet: "_s + value);
            good = false;
        }
        values.append(value);
    }
    for (const QString& key : keyColumns(m_base)) {
        if (m_base == u"Dijak1" || m_base == u"Dijak3")
            break; // made from other columns below
        if (values[column(key)].toString().isEmpty()) {
            fault(record.line, u"Hiányzó kulcs: "_s + key);
            good = false;
        }
    }
    return good;
}

// The rules of the area window: the area code is required and the ID is the
// area code followed by the country code; the base fee is a number.
bool RowChecker::checkArea(const CsvRecord& record, QVariantList& values)
{
    // The ID is always rebuilt from the area and country codes. An empty ID in the file is filled
    // in, and a differing one is a fault.
    const QString korzet = values[column(u"korzet"_s)].toString();
    const QString id = areaId(korzet, values[column(u"orszag"_s)].toString());
    QVariant& given = values[column(u"ID"_s)];
    bool good = true;
    if (korzet.isEmpty()) {
        fault(record.line, u"A körzetszám kötelezően kitöltendő."_s);
        good = false;
    } else if (!given.toString().isEmpty() && given.toString() != id) {
        fault(record.line,
              u"Az ID ("_s + given.toString() + u") nem a körzetszám és az országkód ("_s + id + u')');
        good = false;
    }
    given = id;
    // Only an empty cell is reported here. A cell that is not a number was already reported by
    // checkColumns, so the row gets one fee fault, not two.
    if (values[column(u"percdij"_s)].isNull() && cell(record, u"percdij"_s).isEmpty()) {
        fault(record.line, u"percdij: a díj kötelezően kitöltendő"_s);
        good = false;
    }
    return good;
}

// The rules of the band panel: an area of the set, times on five-minute
// cells, no overlap within the area, a fee; the key and the colour number as
// the panel makes them.
bool RowChecker::checkBand(const CsvRecord& record, QVariantList& values)
{
    const QString id = values[column(u"ID"_s)].toString();
    const QString tol = values[column(u"Tol"_s)].toString();
    const QString ig = values[column(u"Ig"_s)].toString();
    bool good = true;
    if (id.isEmpty()) {
        fault(record.line, u"Hiányzó körzet (ID)"_s);
        good = false;
    } else if (!m_areas.contains(id)) {
        fault(record.line,
              u"Nincs ilyen körzet a(z) "_s + tariffTableName(1, m_group) + u" táblában: "_s + id);
        good = false;
    }
    // Unusable times end the checks of the row, because the key and the overlap test depend on
    // them.
    if (const std::optional<QString> times = bandTimesFault(tol, ig)) {
        fault(record.line, *times);
        return false;
    }
    if (cell(record, u"Percdij"_s).isEmpty()) {
        fault(record.line, u"Percdij: a díj kötelezően kitöltendő"_s);
        good = false;
    }
    QVariant& kulcs = values[column(u"Kulcs"_s)];
    if (!kulcs.toString().isEmpty() && kulcs.toString() != bandKey(id, tol)) {
        fault(record.line, u"A Kulcs ("_s + kulcs.toString() + u") nem az ID és a kezdő időpont ("_s +
                               bandKey(id, tol) + u')');
        good = false;
    }
    kulcs = bandKey(id, tol);
    QVariant& szin = values[column(u"Szin"_s)];
    // An empty colour number becomes the count of bands the area has so far: the first band gets 0
    // and the third gets 2.
    if (szin.toString().isEmpty())
        szin = QString::number(m_bandCounts.value(id));
    DayGrid& grid = m_grids[id];
    // Only rows that pass every band check are marked, so a faulty row does not cause overlap
    // faults in later rows.
    if (grid.anyTaken(tol, ig)) {
        fault(record.line,
              u"A sáv ("_s + tol + u" - "_s + ig + u") átfedi a(z) "_s + id + u" körzet egy másik sávját."_s);
        good = false;
    }
    if (good) {
        grid.mark(tol, ig, szin.toString());
        ++m_bandCounts[id];
    }
    return good;
}

// The type of an account is chosen from "1-Céges" and "2-Magán"; its digit is kept.
bool RowChecker::checkAccount(QVariantList& values, int line)
{
    QVariant& tipus = values[column(u"tipus"_s)];
    const QString text = tipus.toString();
    if (text.isEmpty())
        return true;
    static const QStringList allowed{u"1"_s, u"2"_s, u"1-Céges"_s, u"2-Magán"_s};
    // Case is ignored, so 1-céges is accepted. Only the leading digit is stored, so 2-Magán
    // becomes 2.
    if (!allowed.contains(text, Qt::CaseInsensitive)) {
        fault(line, u"A típus 1 (Céges) vagy 2 (Magán) lehet: "_s + text);
        return false;
    }
    tipus = text.left(1);
    return true;
}

void RowChecker::checkKey(int line, const QVariantList& values)
{
    QStringList parts;
    for (const QString& key : keyColumns(m_base))
        parts.append(values[column(key)].toString());
    const QString key = parts.join(u';');
    // Keys are compared in upper case, so ab12 and AB12 count as duplicates. The report names
    // where the key first appeared: the table (0) or an earlier line.
    const QString folded = key.toUpper();
    if (const auto found = m_keys.constFind(folded); found != m_keys.cend()) {
        const QString where =
            *found == 0 ? u"a táblában"_s : u"a(z) "_s + QString::number(*found) + u". sorban"_s;
        fault(line, u"A kulcs már szerepel "_s + where + u": "_s + key);
        return;
    }
    // Only rows that reach this point register their key, so a later duplicate is measured against
    // the first accepted row.
    m_keys.insert(folded, line);
}

void RowChecker::check(const CsvRecord& record)
{
    // A row with the wrong number of fields is not checked further, because its fields cannot be
    // matched to columns.
    if (record.fields.size() != m_headerFields) {
        fault(record.line, QString::number(record.fields.size()) +
                               u" mező van a sorban, a fejléc szerint "_s + QString::number(m_headerFields) +
                               u" kell."_s);
        return;
    }
    QVariantList values;
    bool good = checkColumns(record, values);
    // Each table check is placed before && so it still runs and reports its faults when
    // checkColumns has already failed.
    if (m_base == u"Dijak1")
        good = checkArea(record, values) && good;
    else if (m_base == u"Dijak3")
        good = checkBand(record, values) && good;
    else if (m_base == u"Account")
        good = checkAccount(values, record.line) && good;
    // The key check needs complete values, so it runs only for rows without other faults.
    if (!good)
        return;
    const int before = int(m_faults.size());
    checkKey(record.line, values);
    // A row is kept only if the key check added no fault.
    if (m_faults.size() == before)
        m_rows.append({record.line, values});
}

QString faultReport(const QStringList& faults)
{
    // For example, with 130 faults the report shows the first 100 and a line saying 30 more.
    QStringList shown = faults.mid(0, kFaultsShown);
    if (faults.size() > kFaultsShown)
        shown.append(u"... és még "_s + QString::number(faults.size() - kFaultsShown) + u" hiba."_s);
    return u"A fájl hibás, a tábla nem változott:;"_s + shown.join(u';');
}

Result<> storeRows(QSqlDatabase db, const TableDefinition& table, const QList<FileRow>& rows, bool replace)
{
    // The delete and all inserts run inside the one inTransaction call.
    return inTransaction(db, [&]() -> Result<> {
        QSqlQuery query(db);
        if (replace && !query.exec(u"delete from "_s + table.name))
            return queryFailure(query);
        QStringList names;
        QStringList placeholders;
        for (int c = 0; c < table.columns.size(); ++c) {
            names.append(table.columns[c].name);
            placeholders.append(u":c"_s + QString::number(c));
        }
        // One statement is prepared with a numbered placeholder per column and bound again for
        // each row. Values are in table column order, as RowChecker built them.
        if (!query.prepare(u"insert into "_s + table.name + u" ("_s + names.join(u", "_s) + u") values ("_s +
                           placeholders.join(u", "_s) + u')'))
            return queryFailure(query);
        for (const FileRow& row : rows) {
            for (int c = 0; c < table.columns.size(); ++c)
                query.bindValue(placeholders[c], row.values[c]);
            if (!query.exec())
                return Failure(QString::number(row.line) + u". sor: "_s + query.lastError().text());
        }
        return {};
    });
}

} // namespace

std::optional<QString> fileTableName(const QString& table)
{
    // Only known tables whose base set is one of these five can go to or from a file. The
    // definition's own name is returned, so Dijak3B is accepted as the band table of group B.
    const std::optional<TableDefinition> definition = tableDefinition(table);
    if (!definition)
        return std::nullopt;
    static const QStringList tables{u"Ceges"_s, u"Account"_s, u"Dijak1"_s, u"Dijak2"_s, u"Dijak3"_s};
    if (!tables.contains(baseName(definition->name)))
        return std::nullopt;
    return definition->name;
}

Result<int> exportTable(Tdm1& dm, const QString& table, const QString& file)
{
    const std::optional<QString> name = fileTableName(table);
    if (!name)
        return Failure(u"Ez a tábla nem írható ki fájlba: "_s + table);
    const TableDefinition definition = *tableDefinition(*name);
    auto db = tablesOfSet(dm, *name);
    if (!db)
        return std::unexpected(db.error());
    QStringList names;
    for (const ColumnDefinition& column : definition.columns)
        names.append(column.name);
    QSqlQuery query(*db);
    query.setForwardOnly(true);
    if (!query.exec(u"select "_s + names.join(u", "_s) + u" from "_s + *name + u" order by "_s +
                    exportOrder(baseName(*name))))
        return queryFailure(query);

    QString text = names.join(u';') + u'\n';
    int count = 0;
    while (query.next()) {
        QStringList fields;
        for (int c = 0; c < definition.columns.size(); ++c) {
            const QVariant value = query.value(c);
            // A null value becomes an empty field, which import reads back as a null number or an
            // empty text.
            if (value.isNull())
                fields.append(QString());
            else if (definition.columns[c].kind == ColumnKind::Real)
                fields.append(numberText(value.toDouble()));
            else
                fields.append(csvField(value.toString()));
        }
        text += fields.join(u';') + u'\n';
        ++count;
    }
    // readUtf8 removes the byte order mark again when the file is imported. The number of rows
    // written is returned.
    if (auto written = writeFileAtomically(file, kByteOrderMark + text.toUtf8()); !written)
        return std::unexpected(written.error());
    return count;
}

Result<int> importTable(Tdm1& dm, const QString& table, const QString& file, bool replace)
{
    const std::optional<QString> name = fileTableName(table);
    if (!name)
        return Failure(u"Ez a tábla nem tölthető be fájlból: "_s + table);
    const TableDefinition definition = *tableDefinition(*name);
    // The file is read and decoded before the database is opened, so an unreadable file changes
    // nothing, not even the group's tables.
    auto text = readUtf8(file);
    if (!text)
        return std::unexpected(text.error());
    auto db = tablesOfSet(dm, *name);
    if (!db)
        return std::unexpected(db.error());

    const CsvText csv = parseCsv(*text);
    // A file without any non-blank line has no header.
    if (csv.records.isEmpty())
        return Failure(u"A fájl üres, hiányzik az oszlopneveket tartalmazó első sor: "_s + file);
    RowChecker checker(definition, file, *db, groupOf(*name), replace);
    if (!checker.readHeader(csv.records.front()))
        return Failure(faultReport(checker.faults()));
    if (auto read = checker.readTable(); !read)
        return std::unexpected(read.error());
    // Record 0 is the header. Every later record is checked, so all faults are collected in one
    // pass.
    for (qsizetype i = 1; i < csv.records.size(); ++i)
        checker.check(csv.records[i]);
    QStringList faults = checker.faults();
    if (csv.unclosedQuoteLine)
        faults.append(file + u", "_s + QString::number(*csv.unclosedQuoteLine) +
                      u". sor: lezáratlan idézőjel"_s);
    // Any fault, including an unclosed quote, rejects the whole file before storeRows is called.
    if (!faults.isEmpty())
        return Failure(faultReport(faults));
    if (auto stored = storeRows(*db, definition, checker.rows(), replace); !stored)
        return std::unexpected(stored.error());
    // Returns the number of rows stored.
    return int(checker.rows().size());
}
