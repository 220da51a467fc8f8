/*
 * Tests the laid-out report document built from a shipped definition and fixture call data. Each
 * test goes through makeDocument, then reads the painted texts of a page in painting order with
 * pageTexts, or the positioned items with pageItems. The tests check what repeats on each page,
 * group and grand totals, page breaks inside groups, value formatting, variable expansion, text
 * cutting, empty and unpriced data, a missing column, paper changes and the rendered page image.
 * bodyTexts drops the three footer texts, so a page's body can be checked on its own.
 */
#include "lists/core/report_document.h"
#include "lists/core/report_format.h"
#include "report_fixtures.h"
#include "test_database.h"
#include "test_main.h"

#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kNoName = u"<nincs a törzsben>"_s;
const QStringList kHeaders{u"Dátum"_s, u"Idő"_s, u"Időtartam"_s, u"Hívott szám"_s, u"Összeg (Ft)"_s};

// Builds the document with the call list's variables and stops the whole run if the definition and
// data do not fit, so every test below can assume a valid document.
ReportDocument makeDocument(const ReportDefinition& definition, const ReportTable& data)
{
    auto document = ReportDocument::create(definition, data, callListVariables());
    if (!document)
        qFatal("%s", qPrintable(document.error()));
    return std::move(*document);
}

QString money(double value)
{
    // Formats with two decimals in the Hungarian style, as the report's sum cells are expected to
    // show.
    return formatHungarianNumber(value, 2);
}

QString codeOf(int person)
{
    // Pads the person's one-based number to three digits, so person 0 gives "K001" and person 11
    // gives "K012"; these are the group codes the fixture data uses.
    return u"K%1"_s.arg(person + 1, 3, 10, QChar(u'0'));
}

// The texts of a page without the page footer's three.
QStringList bodyTexts(const ReportDocument& document, int page)
{
    // Precondition: each page ends with its footer texts, the last of which is the "n / m" page
    // number checked in everyPage, so each page has at least three texts.
    QStringList texts = document.pageTexts(page);
    texts.resize(texts.size() - 3);
    return texts;
}

} // namespace

// Reports laid out on pages: what repeats on every page, the sums, page
// numbers, the Hungarian formats, and the paper.
class TestReportRendering : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Column headers and "n / m" on every page; the page header from the
    // second page on; the title on the first only.
    void everyPage()
    {
        // Five people with sixty calls each fill at least four pages, enough to see the difference
        // between the first page and the later ones.
        const ReportTable data = detailedCalls(5, 60);
        const ReportDocument document = makeDocument(shippedDefinition(u"Forg1"_s), data);
        const int pages = document.pageCount();
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        for (int page = 0; page < pages; ++page) {
            const QStringList texts = document.pageTexts(page);
            for (const QString& header : kHeaders)
                QVERIFY2(texts.contains(header), qPrintable(u"page %1: %2"_s.arg(page + 1).arg(header)));
            // The page number is the last text painted on each page, one-based over the final page
            // count.
            QCOMPARE(texts.last(), u"%1 / %2"_s.arg(page + 1).arg(pages));
            QVERIFY(texts.contains(u"Készült: 2024.04.02 - 10:15"_s));
            // The page header: the list's title and period.
            const QStringList top = texts.mid(0, 2);
            if (page > 0)
                QCOMPARE(top, (QStringList{u"Hívás és költség részletező"_s,
                                           u"Időszak: 2024.03.01 - 2024.03.31"_s}));
            else
                QCOMPARE(top, (QStringList{u"Dravasoft Kft."_s, u"Hívás és költség részletező"_s}));
            // The filter line belongs to the title block, so it appears on the first page only.
            QCOMPARE(texts.contains(u"Felhasználó: - Mind -     Hívások: Mind"_s), page == 0);
        }
    }

    // Each group's footer sums its own rows, the total sums all of them.
    void sums_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<int>("calls");
        // One call for one person is the smallest case in which a group footer and the grand total
        // both appear.
        QTest::newRow("one person, one call") << 1 << 1;
        QTest::newRow("three people") << 3 << 17;
        QTest::newRow("many pages") << 6 << 90;
    }
    void sums()
    {
        QFETCH(int, people);
        QFETCH(int, calls);
        const ReportTable data = detailedCalls(people, calls);
        const ReportDocument document = makeDocument(shippedDefinition(u"Forg1"_s), data);
        QStringList painted;
        for (int page = 0; page < document.pageCount(); ++page)
            painted += document.pageTexts(page);
        // Each person has the same number of calls, so every group footer has the same label; the
        // p-th group's footer is found as the (p+1)-th occurrence of that label.
        for (int p = 0; p < people; ++p) {
            const QString footer = u"Összesen (%1 hívás):"_s.arg(calls);
            const QString sum = money(sumOf(data, u"ossz"_s, u"azon1"_s, codeOf(p)));
            // The group's footer label and then its sum, in the group's order.
            qsizetype at = -1;
            // Each search starts just past the previous hit, so for p = 2 the loop runs three
            // times and stops at the third footer.
            for (int n = 0; n <= p; ++n)
                at = painted.indexOf(footer, at + 1);
            QVERIFY(at >= 0);
            // The sum is painted directly after its label, so it is the next text; value() yields
            // an empty string past the end, which makes the comparison fail instead of crashing.
            QCOMPARE(painted.value(at + 1), sum);
        }
        // The grand total counts all rows, so three people with seventeen calls each must show
        // "Mindösszesen (51 hívás):".
        const qsizetype total = painted.indexOf(u"Mindösszesen (%1 hívás):"_s.arg(people * calls));
        QVERIFY(total >= 0);
        QCOMPARE(painted.value(total + 1), money(sumOf(data, u"ossz"_s)));
    }

    // A group going on to the next page shows its header again there; a
    // header never stands last on a page.
    void groupsAcrossPages_data()
    {
        QTest::addColumn<int>("calls");
        for (const int calls : {5, 7, 13, 29, 41, 64})
            QTest::newRow(qPrintable(QString::number(calls))) << calls;
    }
    void groupsAcrossPages()
    {
        QFETCH(int, calls);
        // Eight people, with the call count of the row for each, move the group boundaries to
        // different places on the page.
        const ReportDocument document = makeDocument(shippedDefinition(u"Forg1"_s), detailedCalls(8, calls));
        int continued = 0;
        for (int page = 0; page < document.pageCount(); ++page) {
            const QStringList texts = bodyTexts(document, page);
            // A body text starting with "K0" is a group header, because codeOf gives "K001" to
            // "K008" here; a header as the last body text would stand alone at the foot of the
            // page.
            QVERIFY2(!texts.last().startsWith(u"K0"_s),
                     qPrintable(u"page %1: %2"_s.arg(page + 1).arg(texts.last())));
            for (const QString& text : texts)
                if (text.endsWith(u" (folytatás)"_s))
                    ++continued;
        }
        // A group of more rows than a page holds is continued at least once.
        if (calls == 64)
            QVERIFY(continued >= 8);
        const QStringList second = bodyTexts(document, 1);
        // The first group overflows onto the second page, and the person with index 0 has no name
        // in the fixture, so the header uses the placeholder text.
        if (calls >= 64)
            QVERIFY2(second.contains(codeOf(0) + u" - "_s + kNoName + u" (folytatás)"_s),
                     qPrintable(second.join(u'|')));
    }

    // With NewPage each group starts a page of its own.
    void groupOnNewPage()
    {
        ReportDefinition definition = shippedDefinition(u"Forg1"_s);
        // Turning on newPage for the first group level gives one page per person, so four people
        // with three calls each make exactly four pages.
        definition.groups[0].newPage = true;
        const ReportDocument document = makeDocument(definition, detailedCalls(4, 3));
        QCOMPARE(document.pageCount(), 4);
        for (int page = 0; page < 4; ++page) {
            const QStringList texts = bodyTexts(document, page);
            // Person 0 has no master record and gets the placeholder; the others have a fixture
            // name numbered from two.
            const QString header =
                codeOf(page) + u" - "_s + (page == 0 ? kNoName : u"Árvíztűrő Tükörfúró %1"_s.arg(page + 1));
            // Exactly one header per page also shows that no "(folytatás)" header appears when a
            // group fits on its own page.
            QCOMPARE(texts.count(header), 1);
        }
    }

    void valueFormats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        // The format travels through the data table as an int, because the column types are fixed
        // by addColumn; valueFormats casts it back.
        const auto fmt = [](ValueFormat f) { return int(f); };
        const QString nbsp(QChar(0x00A0));
        // Money groups thousands with a no-break space and uses a decimal comma with two decimals,
        // even though the column below asks for three decimals.
        QTest::newRow("money grouped") << QVariant(1234567.891) << fmt(ValueFormat::Money)
                                       << u"1"_s + nbsp + u"234"_s + nbsp + u"567,89"_s;
        QTest::newRow("money from text") << QVariant(u"12.5"_s) << fmt(ValueFormat::Money) << u"12,50"_s;
        QTest::newRow("money, comma text") << QVariant(u"12,5"_s) << fmt(ValueFormat::Money) << u"12,50"_s;
        // A value that rounds to zero is shown without a minus sign.
        QTest::newRow("no minus zero") << QVariant(-0.001) << fmt(ValueFormat::Money) << u"0,00"_s;
        QTest::newRow("negative") << QVariant(-1500.5) << fmt(ValueFormat::Money)
                                  << u"-1"_s + nbsp + u"500,50"_s;
        QTest::newRow("integer") << QVariant(qlonglong(98765)) << fmt(ValueFormat::Integer)
                                 << u"98"_s + nbsp + u"765"_s;
        // Only the plain number format takes the column's three decimals.
        QTest::newRow("number 3 decimals") << QVariant(2.5) << fmt(ValueFormat::Number) << u"2,500"_s;
        QTest::newRow("date text") << QVariant(u"2024.03.05"_s) << fmt(ValueFormat::Date) << u"2024.03.05."_s;
        QTest::newRow("date value") << QVariant(QDate(2024, 12, 31)) << fmt(ValueFormat::Date)
                                    << u"2024.12.31."_s;
        QTest::newRow("not a date") << QVariant(u"tegnap"_s) << fmt(ValueFormat::Date) << u"tegnap"_s;
        QTest::newRow("not a number") << QVariant(u"sok"_s) << fmt(ValueFormat::Money) << u"sok"_s;
        // Text format leaves digit strings alone, so a phone number keeps its leading zero.
        QTest::newRow("phone number stays text")
            << QVariant(u"06301234567"_s) << fmt(ValueFormat::Text) << u"06301234567"_s;
        // Null, blank text and the column's noValue mark, whether as a number or as text, all show
        // the column's empty text.
        QTest::newRow("empty") << QVariant() << fmt(ValueFormat::Money) << u"üres"_s;
        QTest::newRow("blank text") << QVariant(u"  "_s) << fmt(ValueFormat::Text) << u"üres"_s;
        QTest::newRow("no value") << QVariant(-999999.0) << fmt(ValueFormat::Money) << u"üres"_s;
        QTest::newRow("no value as text") << QVariant(u"-999999"_s) << fmt(ValueFormat::Money) << u"üres"_s;
    }
    void valueFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(int, format);
        QFETCH(QString, expected);
        // The column is set up so that each case can exercise decimals, the empty text and the
        // no-value mark.
        ReportColumn column;
        column.format = ValueFormat(format);
        column.decimals = 3;
        column.empty = u"üres"_s;
        column.noValue = -999999;
        QCOMPARE(formatValue(value, column), expected);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("variable") << u"Cím: [Listacim]!"_s << u"Cím: Lista!"_s;
        QTest::newRow("letter case") << u"[LISTACIM]"_s << u"Lista"_s;
        QTest::newRow("two") << u"[Listacim][Listacim]"_s << u"ListaLista"_s;
        // A name the lookup does not know is dropped together with its brackets.
        QTest::newRow("unknown name") << u"a[nincs]b"_s << u"ab"_s;
        // An empty value, as distinct from an unknown name, takes the text after the bar.
        QTest::newRow("fallback for empty") << u"[ures|<nincs a törzsben>]"_s << u"<nincs a törzsben>"_s;
        QTest::newRow("fallback unused") << u"[Listacim|x]"_s << u"Lista"_s;
        // Without a closing bracket the text is kept as written.
        QTest::newRow("unclosed") << u"a [Listacim"_s << u"a [Listacim"_s;
        QTest::newRow("no names") << u"Összesen:"_s << u"Összesen:"_s;
    }
    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const ReportVariables variables{{u"Listacim"_s, u"Lista"_s}, {u"ures"_s, QString()}};
        QCOMPARE(expandText(text,
                            [&](const QString& name) -> std::optional<QString> {
                                if (variables.contains(name))
                                    return variables.value(name);
                                return std::nullopt;
                            }),
                 expected);
    }

    // A text too long for its column is cut with "…" inside the column.
    void longTextCut()
    {
        ReportDefinition definition = shippedDefinition(u"Forg2"_s);
        ReportTable data;
        data.columns = {u"azon1"_s, u"neve"_s, u"ossz"_s};
        // Two hundred wide letters are more than any column can hold; 'Ő' also checks that the cut
        // does not break a non-ASCII character.
        data.rows.append({u"K1"_s, QString(200, u'Ő'), 1.0});
        const ReportDocument document = makeDocument(definition, data);
        bool found = false;
        for (const PageItem& item : document.pageItems(0)) {
            if (item.kind != PageItem::Text || !item.text.startsWith(u'Ő'))
                continue;
            found = true;
            // The ellipsis is U+2026, a single character.
            QVERIFY(item.text.endsWith(QChar(0x2026)));
            // The baseline must start inside the item's rectangle, so the cut text is not moved
            // out to the left.
            QVERIFY(item.baseline.x() >= item.rect.left());
        }
        QVERIFY(found);
    }

    // An empty list still has its headers and a total of nothing.
    void noRows()
    {
        ReportTable data = detailedCalls(1, 1);
        // Clearing the rows keeps the fixture's columns, so the definition still finds every field
        // it needs.
        data.rows.clear();
        const ReportDocument document = makeDocument(shippedDefinition(u"Forg1"_s), data);
        // One page holds the headers, the zero total and the footer.
        QCOMPARE(document.pageCount(), 1);
        const QStringList texts = document.pageTexts(0);
        for (const QString& header : kHeaders)
            QVERIFY(texts.contains(header));
        const qsizetype total = texts.indexOf(u"Mindösszesen (0 hívás):"_s);
        QVERIFY(total >= 0);
        QCOMPARE(texts.value(total + 1), u"0,00"_s);
        QCOMPARE(texts.last(), u"1 / 1"_s);
    }

    // Unpriced calls (the detailed unpriced list uses the same definition)
    // show no fee and add nothing.
    void unpricedCalls()
    {
        ReportTable data = detailedCalls(1, 3);
        for (QVariantList& row : data.rows)
            row[6] = -999999.0;
        const ReportDocument document = makeDocument(shippedDefinition(u"Forg1"_s), data);
        const QStringList texts = document.pageTexts(0);
        // Each unpriced call shows its own text, and the total stays zero because the marked
        // values are not added up.
        QCOMPARE(texts.count(u"nincs ára"_s), 3);
        const qsizetype total = texts.indexOf(u"Mindösszesen (3 hívás):"_s);
        QCOMPARE(texts.value(total + 1), u"0,00"_s);
    }

    void missingColumn()
    {
        ReportTable data = detailedCalls(1, 1);
        // Renaming column 6 leaves the definition's "ossz" field unmatched.
        data.columns[6] = u"osszeg"_s;
        // create reports the error rather than failing fatally, and no variables are needed to
        // reach the check.
        const auto document = ReportDocument::create(shippedDefinition(u"Forg1"_s), data, {});
        QVERIFY(!document);
        QCOMPARE(document.error(), u"A(z) Forg1 lista \"ossz\" oszlopa nincs a lekérdezés eredményében."_s);
    }

    // Other paper from the page set-up: the report is laid out again;
    // impossible margins are refused and the old paper kept.
    void otherPaper()
    {
        const ReportTable data = detailedCalls(3, 60);
        ReportDocument document = makeDocument(shippedDefinition(u"Forg1"_s), data);
        const int portraitPages = document.pageCount();
        const QSizeF portrait = document.pageSize();
        // Page sizes are in units of 1/1200 inch, so A4's 210 mm width gives about 9921.
        QCOMPARE(qRound(portrait.width()), qRound(210 / 25.4 * 1200));

        QPageLayout landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                              QPageLayout::Millimeter);
        QVERIFY(document.setPageLayout(landscape));
        QVERIFY(document.pageSize().width() > document.pageSize().height());
        // A landscape page holds fewer rows, so the same data needs more pages.
        QVERIFY(document.pageCount() > portraitPages);
        // The footer of the last page uses the new page count, so the layout has been redone and
        // not just cut off.
        QCOMPARE(document.pageTexts(document.pageCount() - 1).last(), u"%1 / %1"_s.arg(document.pageCount()));

        const int pages = document.pageCount();
        // A5 is 148 mm wide, and 70 mm margins on both sides leave 8 mm, too little for the
        // report's columns.
        QPageLayout huge(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(70, 10, 70, 10),
                         QPageLayout::Millimeter);
        const auto refused = document.setPageLayout(huge);
        QVERIFY(!refused);
        QVERIFY(refused.error().contains(u"nem fér el a lapon"_s));
        // After a refusal the page count and the orientation still come from the landscape layout.
        QCOMPARE(document.pageCount(), pages);
        QCOMPARE(document.pageLayout().orientation(), QPageLayout::Landscape);
    }

    // The picture of a page has the paper's size and something on it.
    void pagePicture()
    {
        const ReportDocument document = makeDocument(shippedDefinition(u"Forg1"_s), detailedCalls(1, 5));
        // At 96 dpi A4 is 210/25.4*96 = 793.7 by 297/25.4*96 = 1122.5 pixels, which round to 794
        // by 1123.
        const QImage image = document.pageImage(0, 96);
        QCOMPARE(image.size(), QSize(794, 1123));
        int dark = 0;
        // Every second pixel in both directions is sampled, a quarter of the page; more than 200
        // dark samples shows that text was painted.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 128;
        QVERIFY(dark > 200);
    }
};

REGISTER_TEST(TestReportRendering)
#include "test_report_rendering.moc"
