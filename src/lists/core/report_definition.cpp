/*
 * Turns the text of a report definition into a ReportDefinition, and reads such a file from disk.
 * Parser walks the lines once, keeping the current section, the 1-based line number for error
 * messages and a pending column alignment; a bracketed line closes the open column and opens a
 * section, and each key=value line goes to the setter of the current section. Setters answer
 * nullopt for an unknown key and false for a bad value, which setEntry turns into errors naming
 * the line. After the last line the final column is closed and the definition is checked for at
 * least one column and a Field in every group.
 */
#include "lists/core/report_definition.h"

#include "common/core/cp1250.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool same(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<bool> parseBool(const QString& value)
{
    // Any other word, the empty one included, yields nullopt, which the callers report as an
    // invalid value.
    for (const auto& word : {u"yes"_s, u"igen"_s, u"true"_s, u"1"_s})
        if (same(value, word))
            return true;
    for (const auto& word : {u"no"_s, u"nem"_s, u"false"_s, u"0"_s})
        if (same(value, word))
            return false;
    return std::nullopt;
}

std::optional<double> parseNumber(QString value)
{
    bool ok = false;
    // The value is a copy, so replacing the comma stays local: "2,5" and "2.5" both give 2.5, and
    // text that still fails to convert gives nullopt.
    const double number = value.replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<ReportAlign> parseAlign(const QString& value)
{
    if (same(value, u"left"))
        return ReportAlign::Left;
    if (same(value, u"center") || same(value, u"centre"))
        return ReportAlign::Center;
    if (same(value, u"right"))
        return ReportAlign::Right;
    return std::nullopt;
}

std::optional<ValueFormat> parseFormat(const QString& value)
{
    static const std::pair<const char16_t*, ValueFormat> names[] = {
        {u"text", ValueFormat::Text},   {u"integer", ValueFormat::Integer}, {u"number", ValueFormat::Number},
        {u"money", ValueFormat::Money}, {u"date", ValueFormat::Date},
    };
    for (const auto& [name, format] : names)
        if (same(value, QStringView(name)))
            return format;
    return std::nullopt;
}

std::optional<QPageSize::PageSizeId> parsePageSize(const QString& value)
{
    static const std::pair<const char16_t*, QPageSize::PageSizeId> names[] = {
        {u"A3", QPageSize::A3}, {u"A4", QPageSize::A4},         {u"A5", QPageSize::A5},
        {u"B5", QPageSize::B5}, {u"Letter", QPageSize::Letter}, {u"Legal", QPageSize::Legal},
    };
    for (const auto& [name, id] : names)
        if (same(value, QStringView(name)))
            return id;
    return std::nullopt;
}

std::optional<QPageLayout::Orientation> parseOrientation(const QString& value)
{
    if (same(value, u"portrait"))
        return QPageLayout::Portrait;
    if (same(value, u"landscape"))
        return QPageLayout::Landscape;
    return std::nullopt;
}

std::optional<QMarginsF> parseMargins(const QString& value)
{
    // Exactly four numbers, each from 0 to 100 mm, in QMarginsF order: "15 12 15 12" gives left
    // 15, top 12, right 15, bottom 12. Three numbers, or one negative number, reject the whole
    // value.
    const QStringList parts = value.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double mm[4];
    for (int i = 0; i < 4; ++i) {
        const auto number = parseNumber(parts[i]);
        if (!number || *number < 0 || *number > 100)
            return std::nullopt;
        mm[i] = *number;
    }
    return QMarginsF(mm[0], mm[1], mm[2], mm[3]);
}

// "Center 14 Bold | text": the attributes before the first "|", the text after.
std::optional<ReportTextLine> parseTitleLine(const QString& value)
{
    // Only the first bar splits, so the text may itself contain "|", as in "[nev|text]". Example:
    // "Center 14 Bold | [Listacim]" gives Center, 14 points, bold and the text "[Listacim]"; a
    // line with no bar is invalid.
    const qsizetype bar = value.indexOf(u'|');
    if (bar < 0)
        return std::nullopt;
    ReportTextLine line;
    line.text = value.mid(bar + 1).trimmed();
    // Each word must be an alignment, Bold, Italic or a size from 4 to 72; any other word, a size
    // such as 3 included, rejects the line. Later words win: "Left Right" aligns right.
    for (const QString& word : value.left(bar).split(u' ', Qt::SkipEmptyParts)) {
        if (const auto align = parseAlign(word))
            line.align = *align;
        else if (same(word, u"bold"))
            line.bold = true;
        else if (same(word, u"italic"))
            line.italic = true;
        else if (const auto size = parseNumber(word); size && *size >= 4 && *size <= 72)
            line.size = *size;
        else
            return std::nullopt;
    }
    return line;
}

enum class Section { None, Page, Title, PageHeader, PageFooter, Column, Group, Total, Fields };

struct SectionName {
    const char16_t* name;
    Section section;
};
// Section headers are matched against these names without regard to letter case.
constexpr SectionName kSections[] = {
    {u"Page", Section::Page},
    {u"Title", Section::Title},
    {u"PageHeader", Section::PageHeader},
    {u"PageFooter", Section::PageFooter},
    {u"Column", Section::Column},
    {u"Group", Section::Group},
    {u"Total", Section::Total},
    {u"Fields", Section::Fields},
};

// Reads one definition, line by line.
class Parser {
public:
    explicit Parser(QString fileName) : m_fileName(std::move(fileName)) {}

    Result<ReportDefinition> parse(const QString& text)
    {
        // Lines ending in "\r\n" still parse because each line is trimmed before use; comment and
        // blank lines are tested after trimming, so indented comments are skipped too.
        const QStringList lines = text.split(u'\n');
        for (m_line = 1; m_line <= lines.size(); ++m_line) {
            const QString line = lines[m_line - 1].trimmed();
            if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
                continue;
            const Result<> done = line.startsWith(u'[') ? startSection(line) : setEntry(line);
            if (!done)
                return std::unexpected(done.error());
        }
        // Reset so that the checks below name only the file, not the last line read.
        m_line = 0;
        // The last column has no following section header to close it, so it is closed here.
        if (auto done = finishColumn(); !done)
            return std::unexpected(done.error());
        if (m_definition.columns.isEmpty())
            return error(u"nincs egy oszlopa sem"_s);
        for (const ReportGroup& group : m_definition.groups)
            if (group.field.isEmpty())
                return error(u"egy csoportnak nincs Field értéke"_s);
        // The report name is the file name without directory and last suffix: "Forg1.rpt" gives
        // "Forg1".
        m_definition.name = QFileInfo(m_fileName).completeBaseName();
        m_definition.fileName = m_fileName;
        return m_definition;
    }

private:
    std::unexpected<QString> error(const QString& text) const
    {
        // With a line number the message names both file and line; with m_line at 0 it names only
        // the file.
        const QString where =
            m_line > 0 ? QFileInfo(m_fileName).fileName() + u", "_s + QString::number(m_line) + u". sor"_s
                       : QFileInfo(m_fileName).fileName();
        return Failure(u"Hibás listaleírás: "_s + where + u";"_s + text);
    }

    Result<> startSection(const QString& line)
    {
        if (!line.endsWith(u']'))
            return error(u"hibás szakaszfej: "_s + line);
        // Closing the open column here fixes its alignment and checks its Field before the section
        // changes.
        if (auto done = finishColumn(); !done)
            return done;
        const QString name = line.mid(1, line.size() - 2).trimmed();
        for (const auto& [sectionName, section] : kSections) {
            if (!same(name, QStringView(sectionName)))
                continue;
            m_section = section;
            // Column and Group each start a new default entry that the following keys fill; a
            // repeated Page or Title section reopens the same target, and Title lines keep
            // appending.
            if (section == Section::Column) {
                m_definition.columns.append(ReportColumn());
                // The pending alignment belongs to one column only and must not carry over to the
                // next.
                m_columnAlign.reset();
            } else if (section == Section::Group) {
                m_definition.groups.append(ReportGroup());
            } else if (section == Section::Total) {
                m_definition.hasTotal = true;
            }
            return {};
        }
        return error(u"ismeretlen szakasz: "_s + line);
    }

    // A number column aligns right unless its Align says otherwise.
    Result<> finishColumn()
    {
        if (m_section != Section::Column)
            return {};
        ReportColumn& column = m_definition.columns.last();
        if (column.field.isEmpty())
            return error(u"egy oszlopnak nincs Field értéke"_s);
        // Deciding the alignment only here makes the order of Format and Align lines irrelevant:
        // Format=Money without Align gives Right, with Align=Left it stays Left.
        column.align = m_columnAlign.value_or(column.isNumeric() ? ReportAlign::Right : ReportAlign::Left);
        return {};
    }

    Result<> setEntry(const QString& line)
    {
        // The first "=" splits, so a value may contain "="; a line with no "=" or with "=" at
        // position 0 (an empty key) is rejected.
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            return error(u"nem kulcs=érték sor: "_s + line);
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        const auto invalid = [&] { return error(u"érvénytelen érték: "_s + line); };
        std::optional<bool> known;
        switch (m_section) {
        case Section::None:
            return error(u"a sor nem áll szakaszban: "_s + line);
        case Section::Page:
            known = setPage(key, value);
            break;
        case Section::Title:
            known = setTitle(key, value);
            break;
        case Section::PageHeader:
            known = setEdge(m_definition.pageHeader, key, value);
            break;
        case Section::PageFooter:
            known = setEdge(m_definition.pageFooter, key, value);
            break;
        case Section::Column:
            known = setColumn(m_definition.columns.last(), key, value);
            break;
        case Section::Group:
            known = setGroup(m_definition.groups.last(), key, value);
            break;
        case Section::Total:
            // Text is the only key the Total section knows.
            known = same(key, u"text") ? std::optional(true) : std::nullopt;
            if (known)
                m_definition.totalText = value;
            break;
        case Section::Fields:
            // Any key is taken as a field name and its value as the heading; a repeated key adds
            // another pair.
            m_definition.fieldTitles.append({key, value});
            known = true;
            break;
        }
        if (!known)
            return error(u"ismeretlen kulcs: "_s + key);
        // A known key with a bad value becomes an invalid-value error quoting the whole line.
        return *known ? Result<>() : invalid();
    }

    // Each setter: nothing for an unknown key, false for a bad value.
    template <typename T, typename Parse>
    static std::optional<bool> assign(T& target, const QString& value, Parse parse)
    {
        // On a bad value the target keeps what it had and false is returned.
        const auto parsed = parse(value);
        if (!parsed)
            return false;
        target = *parsed;
        return true;
    }

    static std::optional<double> parseFontSize(const QString& value)
    {
        const auto size = parseNumber(value);
        // Font sizes from 4 to 72 points; anything else is a bad value.
        return size && *size >= 4 && *size <= 72 ? size : std::nullopt;
    }

    std::optional<bool> setPage(const QString& key, const QString& value)
    {
        ReportPageSetup& page = m_definition.page;
        if (same(key, u"size"))
            return assign(page.size, value, parsePageSize);
        if (same(key, u"orientation"))
            return assign(page.orientation, value, parseOrientation);
        if (same(key, u"margins"))
            return assign(page.margins, value, parseMargins);
        if (same(key, u"font")) {
            m_definition.fontFamily = value;
            // An empty family is stored but reported as a bad value, which fails the parse.
            return !value.isEmpty();
        }
        if (same(key, u"fontsize"))
            return assign(m_definition.fontSize, value, parseFontSize);
        return std::nullopt;
    }

    std::optional<bool> setTitle(const QString& key, const QString& value)
    {
        if (!same(key, u"line"))
            return std::nullopt;
        const auto line = parseTitleLine(value);
        if (line)
            m_definition.title.append(*line);
        return line.has_value();
    }

    static std::optional<bool> setEdge(ReportEdgeBand& band, const QString& key, const QString& value)
    {
        // Left, Center and Right are free texts; an empty value is accepted and clears that part.
        for (auto [name, target] : {std::pair{u"left", &band.left}, std::pair{u"center", &band.center},
                                    std::pair{u"right", &band.right}}) {
            if (same(key, QStringView(name))) {
                *target = value;
                return true;
            }
        }
        if (same(key, u"fontsize"))
            return assign(band.size, value, parseFontSize);
        if (same(key, u"firstpage"))
            return assign(band.firstPage, value, parseBool);
        return std::nullopt;
    }

    std::optional<bool> setColumn(ReportColumn& column, const QString& key, const QString& value)
    {
        if (same(key, u"field")) {
            column.field = value;
            // An empty Field is a bad value here; a column without any Field line is caught by
            // finishColumn.
            return !value.isEmpty();
        }
        if (same(key, u"title")) {
            column.title = value;
            return true;
        }
        if (same(key, u"empty")) {
            column.empty = value;
            return true;
        }
        if (same(key, u"width"))
            return assign(column.width, value, [](const QString& v) {
                const auto width = parseNumber(v);
                return width && *width > 0 && *width <= 1000 ? width : std::nullopt;
            });
        if (same(key, u"align"))
            return assign(m_columnAlign, value, [](const QString& v) {
                const auto align = parseAlign(v);
                return align ? std::optional(std::optional(*align)) : std::nullopt;
            });
        if (same(key, u"format"))
            return assign(column.format, value, parseFormat);
        if (same(key, u"decimals"))
            return assign(column.decimals, value, [](const QString& v) {
                bool ok = false;
                const int decimals = v.toInt(&ok);
                return ok && decimals >= 0 && decimals <= 6 ? std::optional(decimals) : std::nullopt;
            });
        if (same(key, u"sum"))
            return assign(column.sum, value, parseBool);
        if (same(key, u"novalue"))
            return assign(column.noValue, value, [](const QString& v) {
                const auto number = parseNumber(v);
                return number ? std::optional(std::optional(*number)) : std::nullopt;
            });
        return std::nullopt;
    }

    static std::optional<bool> setGroup(ReportGroup& group, const QString& key, const QString& value)
    {
        // An empty Field is accepted here; parse rejects a group still without one after the last
        // line.
        for (auto [name, target] : {std::pair{u"field", &group.field}, std::pair{u"header", &group.header},
                                    std::pair{u"footer", &group.footer}}) {
            if (same(key, QStringView(name))) {
                *target = value;
                return true;
            }
        }
        if (same(key, u"newpage"))
            return assign(group.newPage, value, parseBool);
        if (same(key, u"repeat"))
            return assign(group.repeatHeader, value, parseBool);
        return std::nullopt;
    }

    QString m_fileName;
    int m_line = 0;
    Section m_section = Section::None;
    // The Align of the open column, unset until an Align line; finishColumn falls back to the
    // format's default.
    std::optional<ReportAlign> m_columnAlign;
    ReportDefinition m_definition;
};

} // namespace

QPageLayout ReportPageSetup::layout() const
{
    // The stored margins are taken as millimetres.
    return QPageLayout(QPageSize(size), orientation, margins, QPageLayout::Millimeter);
}

Result<ReportDefinition> parseReportDefinition(const QString& text, const QString& fileName)
{
    return Parser(fileName).parse(text);
}

Result<ReportDefinition> readReportDefinition(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(u"A lista leírása nem olvasható: "_s + fileName + u";"_s + file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Failure(u"A lista leírása nem olvasható: "_s + fileName + u";"_s + file.errorString());
    // Decoding the whole file at once lets hasError tell whether the bytes were valid UTF-8; if
    // not, all of them are decoded again with cp1250::decode.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = cp1250::decode(bytes);
    // A leading U+FEFF still in the text is dropped so the first line parses as a section header
    // or key.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return parseReportDefinition(text, fileName);
}
