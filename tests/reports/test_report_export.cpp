/*
 * Exports the shipped Forg1 call report to each output format and reads the files back to check
 * their content. PDF goes through pdftotext, XLSX and ODT through their zip members, and CSV, HTML
 * and text are read directly. The helpers wrap the shared steps. exportCalls picks the format from
 * the file's extension, and csvLines turns a CSV file back into lines. Every test writes into its
 * own TempFolder, so the folder listings it checks hold only what the export wrote. Test data
 * comes from detailedCalls(a, b), which gives a × b call rows in the counts these tests check.
 */
#include "lists/core/report_document.h"
#include "lists/core/report_export.h"
#include "lists/core/report_format.h"
#include "report_fixtures.h"
#include "temp_folder.h"
#include "test_database.h"
#include "test_main.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A no-break space as a one-character string, for plainSpaces to replace.
const QString kNbsp(QChar(0x00A0));

QString money(double value)
{
    // Two decimals, as the money columns show them; results compared with PDF text go through
    // plainSpaces too.
    return formatHungarianNumber(value, 2);
}

// pdftotext may give a no-break space as a plain one.
QString plainSpaces(QString text)
{
    return text.replace(kNbsp, u" "_s);
}

Result<QStringList> exportCalls(const ReportTable& data, const QString& file)
{
    // exportReport picks the format from the file's extension and returns the files it wrote.
    return exportReport(shippedDefinition(u"Forg1"_s), data, callListVariables(), file);
}

QStringList csvLines(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    // The byte order mark would otherwise stick to the first header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(u"\r\n"_s);
    // The CRLF after the last row leaves an empty last piece; dropping it makes a header and N
    // rows give N + 1 lines.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Every export written and opened again: PDF through pdftotext, the
// spreadsheet's cells from its XML, CSV, HTML, text and ODT as text, the
// pictures as images.
class TestReportExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The PDF holds every page with its headers, "n / m", the accented
    // names and the sums.
    void pdf()
    {
        TempFolder folder;
        // Four groups of 70 calls, 280 rows in all, enough to fill several pages.
        const ReportTable data = detailedCalls(4, 70);
        const QString file = folder.file(u"lista.pdf"_s);
        const auto written = exportCalls(data, file);
        QVERIFY2(written, whyNot(written));
        QCOMPARE(*written, QStringList{file});
        // pdftotext ends every page with a form feed; SkipEmptyParts drops the empty piece after
        // the last one.
        const QStringList pages = plainSpaces(pdfText(file)).split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
        for (int page = 0; page < pages.size(); ++page) {
            for (const QString& header : {u"Dátum"_s, u"Időtartam"_s, u"Hívott szám"_s, u"Összeg (Ft)"_s})
                QVERIFY2(pages[page].contains(header),
                         qPrintable(u"page %1: %2"_s.arg(page + 1).arg(header)));
            // pdftotext closes up the blanks around "/".
            QVERIFY(pages[page].contains(
                QRegularExpression(u"\\b%1 ?/ ?%2\\b"_s.arg(page + 1).arg(pages.size()))));
        }
        const QString all = pages.join(u'\n');
        QVERIFY(all.contains(u"K002 - Árvíztűrő Tükörfúró 2"_s));
        // K001 has no name in the master data, so the group header shows the placeholder text.
        QVERIFY(all.contains(u"K001 - <nincs a törzsben>"_s));
        QVERIFY(all.contains(plainSpaces(money(sumOf(data, u"ossz"_s, u"azon1"_s, u"K003"_s)))));
        // The total counts all 4 × 70 = 280 calls.
        QVERIFY(all.contains(u"Mindösszesen (280 hívás):"_s));
        QVERIFY(all.contains(plainSpaces(money(sumOf(data, u"ossz"_s)))));
    }

    // Real cells: titles in a frozen header row, numbers and dates as
    // numbers, telephone numbers as text with their leading zero.
    void xlsx()
    {
        TempFolder folder;
        // Two groups of three calls give six rows.
        const ReportTable data = detailedCalls(2, 3);
        const QString file = folder.file(u"lista.xlsx"_s);
        const auto written = exportCalls(data, file);
        QVERIFY2(written, whyNot(written));
        const auto rows = xlsxCells(file);
        // One title row comes first, then one row per data row.
        QCOMPARE(rows.size(), 1 + data.rowCount());
        QStringList titles;
        for (const XlsxCell& cell : rows[0])
            titles.append(cell.text);
        QCOMPARE(titles, (QStringList{u"Kód"_s, u"Név"_s, u"Dátum"_s, u"Idő"_s, u"Időtartam"_s,
                                      u"Hívott szám"_s, u"Összeg (Ft)"_s}));
        for (int r = 0; r < data.rowCount(); ++r) {
            const QList<XlsxCell>& row = rows[r + 1];
            QCOMPARE(row[0].text, data.rows[r][0].toString());
            // The code must not become a number cell.
            QVERIFY(row[0].type != u"n");
            QCOMPARE(row[1].text, data.rows[r][1].toString()); // no name: no cell
            // 2024.03.01 is day 45352 of the spreadsheet calendar.
            QCOMPARE(row[2].type, u"n"_s);
            // The dates repeat over three days, so row r is day 45352 + r % 3.
            QCOMPARE(row[2].text.toInt(), 45352 + r % 3);
            QCOMPARE(row[5].text, data.rows[r][5].toString());
            // A text cell keeps the phone number's leading zero, which a number would lose.
            QVERIFY(row[5].type != u"n");
            QCOMPARE(row[6].type, u"n"_s);
            QCOMPARE(row[6].text.toDouble(), data.rows[r][6].toDouble());
        }
        const QString sheet = QString::fromUtf8(zipMember(file, u"xl/worksheets/sheet1.xml"_s));
        // The first row is frozen as the header pane.
        QVERIFY(sheet.contains(u"ySplit=\"1\""_s) && sheet.contains(u"state=\"frozen\""_s));
        QVERIFY(sheet.contains(u"<col min=\"7\" max=\"7\" width=\"16"_s));
        // The money cells use a number format with a thousands separator and two decimals.
        QVERIFY(QString::fromUtf8(zipMember(file, u"xl/styles.xml"_s)).contains(u"#,##0.00"_s));
    }

    // ";" between fields, decimal comma, quotes where a text needs them.
    void csv()
    {
        TempFolder folder;
        ReportTable data = detailedCalls(1, 2);
        // A name with a semicolon and quotes has to be quoted, with its quotes doubled.
        data.rows[1][1] = u"Kiss; \"Öcsi\""_s;
        // 1234.5 must come out as "1234,50": a decimal comma and no thousands separator.
        data.rows[1][6] = 1234.5;
        const QString file = folder.file(u"lista.csv"_s);
        const auto written = exportCalls(data, file);
        QVERIFY2(written, whyNot(written));
        const QByteArray bytes = folder.read(u"lista.csv"_s);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(csvLines(bytes),
                 (QStringList{
                     u"Kód;Név;Dátum;Idő;Időtartam;Hívott szám;Összeg (Ft)"_s,
                     u"K001;;2024.03.01;08:00:00;00:00:15;06301000000;0,00"_s,
                     u"K001;\"Kiss; \"\"Öcsi\"\"\";2024.03.02;09:01:00;00:01:15;06301000007;1234,50"_s,
                 }));
    }

    // The flowing exports hold the title, the headers, the rows and the sums.
    void flowing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("HTML") << u"lista.html"_s;
        QTest::newRow("text") << u"lista.txt"_s;
        QTest::newRow("ODT") << u"lista.odt"_s;
    }
    void flowing()
    {
        QFETCH(QString, name);
        TempFolder folder;
        const ReportTable data = detailedCalls(2, 4);
        const auto written = exportCalls(data, folder.file(name));
        QVERIFY2(written, whyNot(written));
        QString text = QString::fromUtf8(
            name.endsWith(u".odt"_s) ? zipMember(folder.file(name), u"content.xml"_s) : folder.read(name));
        // HTML and ODT escape <, > and quotes; unescaping lets "<nincs a törzsben>" be found as
        // plain text.
        if (!name.endsWith(u".txt"_s))
            text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
        // The group total counts 4 calls and the grand total 2 × 4 = 8.
        for (const QString& expected :
             {u"Hívás és költség részletező"_s, u"Dravasoft Kft."_s, u"Időszak: 2024.03.01 - 2024.03.31"_s,
              u"Hívott szám"_s, u"K001 - <nincs a törzsben>"_s, u"K002 - Árvíztűrő Tükörfúró 2"_s,
              u"06301000007"_s, u"2024.03.02."_s, u"Összesen (4 hívás):"_s, u"Mindösszesen (8 hívás):"_s,
              money(sumOf(data, u"ossz"_s, u"azon1"_s, u"K002"_s)), money(sumOf(data, u"ossz"_s))})
            QVERIFY2(text.contains(expected), qPrintable(expected));
    }

    // In the text export a number's last digit stands under its header's last letter.
    void textColumns()
    {
        TempFolder folder;
        const auto written = exportCalls(detailedCalls(2, 4), folder.file(u"lista.txt"_s));
        QVERIFY2(written, whyNot(written));
        const QStringList lines = QString::fromUtf8(folder.read(u"lista.txt"_s)).split(u'\n');
        const auto header = std::find_if(lines.begin(), lines.end(),
                                         [](const QString& l) { return l.startsWith(u"Dátum"_s); });
        QVERIFY(header != lines.end());
        // The header line's length marks the right edge that the last column's values must reach.
        const qsizetype end = header->size();
        int rows = 0;
        for (const QString& line : lines)
            if (line.startsWith(u"2024.03."_s)) {
                // Every detail line is as long as the header, so the amounts line up on the right
                // under the header's last letter.
                QCOMPARE(line.size(), end);
                ++rows;
            }
        // Two groups of four calls give eight detail lines.
        QCOMPARE(rows, 8);
        const QString total = *std::find_if(lines.begin(), lines.end(),
                                            [](const QString& l) { return l.startsWith(u"Mindösszesen"_s); });
        // The grand total line also ends at the header's right edge.
        QCOMPARE(total.size(), end);
    }

    // One picture per page: the first in the file named, then "-2", "-3"...
    void pictures_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("PNG") << u"png"_s;
        QTest::newRow("JPEG") << u"jpg"_s;
    }
    void pictures()
    {
        QFETCH(QString, extension);
        TempFolder folder;
        const ReportTable data = detailedCalls(3, 40);
        // The document is built first so its page count gives the number of pictures expected.
        auto document = ReportDocument::create(shippedDefinition(u"Forg1"_s), data, callListVariables());
        QVERIFY2(document, whyNot(document));
        const auto written = exportReport(*document, folder.file(u"lista."_s + extension));
        QVERIFY2(written, whyNot(written));
        QStringList expected{u"lista."_s + extension};
        // The first page keeps the given name; page n ≥ 2 gets "-n" before the extension.
        for (int page = 2; page <= document->pageCount(); ++page)
            expected.append(u"lista-%1."_s.arg(page) + extension);
        expected.sort();
        // The whole listing is compared, so no other file may be written.
        QCOMPARE(folder.names(), expected);
        for (const QString& name : expected) {
            const QImage image(folder.file(name));
            // For example, A4's 210 mm is 8.27 inches, and 8.27 × 150 gives 1240 pixels.
            QCOMPARE(image.size(), QSize(1240, 1754)); // A4 at 150 dots per inch
        }
    }

    // The format follows the extension; an unknown one writes nothing.
    void formatByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        // The upper-case "PDF" must still be recognised, so extensions are matched without regard
        // to case.
        QTest::newRow("pdf") << u"a.PDF"_s << int(ExportFormat::Pdf);
        QTest::newRow("xlsx") << u"a.xlsx"_s << int(ExportFormat::Xlsx);
        QTest::newRow("htm") << u"a.htm"_s << int(ExportFormat::Html);
        QTest::newRow("jpeg") << u"a.jpeg"_s << int(ExportFormat::Jpeg);
        QTest::newRow("rtf") << u"a.rtf"_s << -1;
        QTest::newRow("none") << u"lista"_s << -1;
    }
    void formatByExtension()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        const auto found = exportFormatOfFile(name);
        // An empty optional becomes -1 so it can be compared with the table's column.
        QCOMPARE(found ? int(*found) : -1, format);
        // Only the unknown extensions go on to an export attempt.
        if (format >= 0)
            return;
        TempFolder folder;
        const auto written = exportCalls(detailedCalls(1, 1), folder.file(name));
        QVERIFY(!written);
        QVERIFY2(written.error().startsWith(u"Ismeretlen kimeneti formátum"_s), qPrintable(written.error()));
        // The error lists the known extensions, for example ".xlsx".
        QVERIFY(written.error().contains(u".xlsx"_s));
        QVERIFY(folder.names().isEmpty());
    }

    // A file that cannot be written is reported; an old file is replaced whole.
    void writing()
    {
        TempFolder folder;
        // The subfolder "nincs" is not created, so the file cannot be opened for writing.
        const auto missingFolder = exportCalls(detailedCalls(1, 1), folder.file(u"nincs/lista.csv"_s));
        QVERIFY(!missingFolder);
        QVERIFY2(missingFolder.error().startsWith(u"A fájl nem írható"_s), qPrintable(missingFolder.error()));

        // The old 100000-byte file is far larger than the new output, so leftover bytes would show
        // up as extra lines.
        folder.write(u"lista.csv"_s, QByteArray(100000, 'x'));
        const auto replaced = exportCalls(detailedCalls(1, 1), folder.file(u"lista.csv"_s));
        QVERIFY2(replaced, whyNot(replaced));
        // Header plus one row: nothing of the old content remains.
        QCOMPARE(csvLines(folder.read(u"lista.csv"_s)).size(), 2);
        // No temporary or backup file is left beside the result.
        QCOMPARE(folder.names(), QStringList{u"lista.csv"_s});
    }

    // Unpriced fees are left out of the data exports, not written as -999999.
    void unpricedInData()
    {
        TempFolder folder;
        ReportTable data = detailedCalls(1, 1);
        // The seventh column is the fee; -999999 marks an unpriced call.
        data.rows[0][6] = -999999.0;
        QVERIFY(exportCalls(data, folder.file(u"lista.csv"_s)));
        // The fee field after the phone number is left empty.
        QVERIFY(csvLines(folder.read(u"lista.csv"_s)).value(1).endsWith(u"06301000000;"_s));
        QVERIFY(exportCalls(data, folder.file(u"lista.xlsx"_s)));
        // The unpriced fee gets no cell, leaving six of the seven columns.
        QCOMPARE(xlsxCells(folder.file(u"lista.xlsx"_s)).value(1).size(), 6);
    }
};

REGISTER_TEST(TestReportExport)
#include "test_report_export.moc"
