/*
 * Helpers for report tests. detailedCalls and callListVariables build a report's input, and sumOf
 * adds up a column for comparison. shippedDefinition loads a definition or ends the whole test
 * run. pdfText, zipMember and xlsxCells read written files back through the external pdftotext and
 * unzip tools. xlsxCells calls zipMember twice, first for the shared strings and then for the
 * first sheet, and resolves string references in the sheet against the strings.
 */
#include "report_fixtures.h"

#include "lists/core/report_lookup.h"

#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

ReportTable detailedCalls(int people, int callsEach)
{
    ReportTable table;
    table.columns = {u"azon1"_s, u"nev"_s,        u"kezdnap"_s, u"kezdido"_s,
                     u"hossz"_s, u"hivottszam"_s, u"ossz"_s};
    for (int p = 0; p < people; ++p) {
        // Codes K001, K002, ... from p + 1 padded to three digits.
        const QString code = u"K%1"_s.arg(p + 1, 3, 10, QChar(u'0'));
        // The first person has no name in the account table.
        const QVariant name = p == 0 ? QVariant() : QVariant(u"Árvíztűrő Tükörfúró %1"_s.arg(p + 1));
        for (int c = 0; c < callsEach; ++c) {
            // Worked case: p = 1, c = 3 gives (111 + 11) % 500 + 0.75 = 122.75; the quarter steps
            // keep the sums from being whole numbers.
            const double fee = (c * 37 + p * 11) % 500 + 0.25 * (c % 4);
            // For c = 3 the row has date 2024.03.04, time 11:03:00, duration 00:03:15 and number
            // 06301000021. Days wrap after 28 calls and the duration's single digit after 10.
            table.rows.append(
                {code, name, u"2024.03.%1"_s.arg(1 + c % 28, 2, 10, QChar(u'0')),
                 u"%1:%2:00"_s.arg(8 + c % 10, 2, 10, QChar(u'0')).arg(c % 60, 2, 10, QChar(u'0')),
                 u"00:0%1:15"_s.arg(c % 10), u"0630%1"_s.arg(1000000 + c * 7), fee});
        }
    }
    return table;
}

double sumOf(const ReportTable& data, const QString& column, const QString& keyColumn, const QString& key)
{
    const int value = data.indexOf(column);
    // An empty keyColumn gives -1, and then every row is summed.
    const int keyIndex = keyColumn.isEmpty() ? -1 : data.indexOf(keyColumn);
    double sum = 0;
    for (const QVariantList& row : data.rows)
        if (keyIndex < 0 || row[keyIndex].toString() == key)
            sum += row[value].toDouble();
    return sum;
}

ReportVariables callListVariables()
{
    return {{u"Listacim"_s, u"Hívás és költség részletező"_s},
            {u"Listaido"_s, u"2024.04.02 - 10:15"_s},
            {u"Szemely"_s, u"- Mind -"_s},
            {u"Hivas"_s, u"Mind"_s},
            {u"Datum"_s, u"2024.03.01 - 2024.03.31"_s},
            {u"Cegazon"_s, u"Dravasoft Kft."_s}};
}

ReportDefinition shippedDefinition(const QString& name)
{
    auto definition = loadReportDefinition(name, {defaultReportFolder()});
    // qFatal ends the whole test process, not only the current test.
    if (!definition)
        qFatal("shipped definition %s: %s", qPrintable(name), qPrintable(definition.error()));
    return *definition;
}

namespace {

// A tool's output; a tool that is missing fails the test that needs it.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot start aborts the run. One that fails or runs past 60 seconds only warns,
    // and whatever it wrote is still returned.
    if (!process.waitForStarted())
        qFatal("%s is missing (scripts/setup installs it)", qPrintable(program));
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

} // namespace

QString pdfText(const QString& file, int firstPage, int lastPage)
{
    // -layout keeps the page's column positions; the UTF-8 output matches the fromUtf8 below.
    QStringList arguments{u"-layout"_s, u"-enc"_s, u"UTF-8"_s};
    if (firstPage > 0)
        arguments << u"-f"_s << QString::number(firstPage);
    if (lastPage > 0)
        arguments << u"-l"_s << QString::number(lastPage);
    // "-" sends the text to standard output, which run returns.
    arguments << file << u"-"_s;
    return QString::fromUtf8(run(u"pdftotext"_s, arguments));
}

QByteArray zipMember(const QString& file, const QString& member)
{
    // Lists the archive's names first, so an absent member gives an empty array instead of an
    // unzip error.
    const QStringList members = QString::fromUtf8(run(u"unzip"_s, {u"-Z1"_s, file})).split(u'\n');
    return members.contains(member) ? run(u"unzip"_s, {u"-p"_s, file, member}) : QByteArray();
}

QList<QList<XlsxCell>> xlsxCells(const QString& file)
{
    QStringList shared;
    // Shared strings in order; a cell of type "s" holds an index into this list.
    // IncludeChildElements joins the text of an entry's child elements.
    QXmlStreamReader strings(zipMember(file, u"xl/sharedStrings.xml"_s));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"si")
            shared.append(strings.readElementText(QXmlStreamReader::IncludeChildElements));

    QList<QList<XlsxCell>> rows;
    QXmlStreamReader sheet(zipMember(file, u"xl/worksheets/sheet1.xml"_s));
    XlsxCell cell;
    while (!sheet.atEnd()) {
        const auto token = sheet.readNext();
        if (token == QXmlStreamReader::StartElement && sheet.name() == u"row") {
            rows.append(QList<XlsxCell>());
        } else if (token == QXmlStreamReader::StartElement && sheet.name() == u"c") {
            // Type from the t attribute, or "n" when the attribute is absent.
            cell = {sheet.attributes().value(u"t"_s).toString(), QString()};
            if (cell.type.isEmpty())
                cell.type = u"n"_s;
            // Empty cells are not written: the reference ("C5") places a cell.
            int column = 0;
            // Worked case: "C5" gives column 3 and "AB12" gives 1 * 26 + 2 = 28; digits are
            // skipped.
            for (const QChar c : sheet.attributes().value(u"r"_s))
                if (c.isLetter())
                    column = column * 26 + (c.unicode() - u'A' + 1);
            // Pads with empty cells up to column - 1, so the cell appended at its end tag lands at
            // index column - 1.
            while (rows.last().size() < column - 1)
                rows.last().append(XlsxCell());
        } else if (token == QXmlStreamReader::StartElement &&
                   (sheet.name() == u"v" || sheet.name() == u"t")) {
            // Both v and t elements carry the value; a cell with neither keeps empty text.
            cell.text = sheet.readElementText();
            if (cell.type == u"s")
                cell.text = shared.value(cell.text.toInt());
        } else if (token == QXmlStreamReader::EndElement && sheet.name() == u"c") {
            rows.last().append(cell);
        }
    }
    return rows;
}
