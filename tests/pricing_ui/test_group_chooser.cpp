/*
 * Exercises the TdlCsopval dialog that chooses a trunk-line group: how it lists its items, how a
 * click, the keyboard or Esc ends it, and which tariff tables it binds in the data module.
 * ChooserFixture builds the dialog over a test database and the given tariff settings. ModalSteps
 * callbacks act on the dialog while Execute holds it open, and Execute's result says whether a
 * choice was made. The dialog reporter is installed once, and each test must finish without any
 * question having been answered.
 */
#include "common/ui/dialog_reporter.h"
#include "common/ui/next_answer.h"
#include "modal_steps.h"
#include "pricing/ui/group_chooser.h"
#include "tariff_fixture.h"
#include "test_database.h"
#include "test_main.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSqlTableModel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace teloran;

namespace {

// Collects the item texts in the order items() returns them. The tests expect the base item first,
// then the groups in letter order.
QStringList itemTexts(const TdlCsopval& chooser)
{
    QStringList texts;
    for (const QRadioButton* item : chooser.items())
        texts.append(item->text());
    return texts;
}

// The chooser over a test database and the tariff parameters given.
struct ChooserFixture {
    // chooser is declared last, so the data module and the tariff it is given are built before it.
    ChooserFixture(TestDatabase& database, const QStringList& settings)
        : dm(database.dataModule()), tariff(settings), chooser(*dm, *tariff.ceg, tariff.dij)
    {
    }
    // The name of the table currently behind tbDij1, read after Execute to see which table set was
    // bound.
    QString areaTable() { return (*dm->tbDij1())->tableName(); }
    QString numberTable() { return (*dm->tbDij2())->tableName(); }

    std::unique_ptr<Tdm1> dm;
    TariffFixture tariff;
    TdlCsopval chooser;
};

// A click on the item's text, where a user clicks.
void clickItem(QRadioButton* item)
{
    // The click lands 12 pixels from the left edge at half height, instead of QTest's default of
    // the widget's centre.
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(12, item->height() / 2));
}

// Two groups, only A of them named, so B's item text ends with an empty name.
const QStringList kTwoGroups{u"KEZELES=1"_s, u"CSOPDRB=2"_s, u"MEGNEVA=Budai vonalak"_s};

} // namespace

// The trunk-line group chooser: its items, a single click, Esc, and the
// tariff tables it binds.
class TestGroupChooser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    // Queued answers are cleared before each test, and cleanup fails the test if any question was
    // answered during it.
    void init() { clearNextAnswers(); }
    void cleanup() { QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>()); }

    // Without groups the base set is chosen at once, nothing is shown.
    void groupsOff()
    {
        TestDatabase database(u"sqlite"_s);
        ChooserFixture f(database, {u"KEZELES=0"_s, u"CSOPDRB=3"_s});
        // KEZELES=0 wins over CSOPDRB=3. Execute returns true without showing the dialog, the
        // letter and name stay empty, and the base tables stay bound.
        QVERIFY(f.chooser.Execute());
        QVERIFY(!f.chooser.isVisible());
        QCOMPARE(f.chooser.CsoportBetu(), QString());
        QCOMPARE(f.chooser.CsoportNev(), QString());
        QCOMPARE(f.areaTable(), u"Dijak1"_s);
        QCOMPARE(f.numberTable(), u"Dijak2"_s);
    }

    void items_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("no group counted")
            << QStringList{u"KEZELES=1"_s, u"CSOPDRB=0"_s} << QStringList{u" Alapértelmezett"_s};
        QTest::newRow("two groups, one named")
            << kTwoGroups << QStringList{u" Alapértelmezett"_s, u" \"A\" - Budai vonalak"_s, u" \"B\" - "_s};
    }
    void items()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, items);
        TestDatabase database(u"sqlite"_s);
        ChooserFixture f(database, settings);
        QStringList shown;
        QString caption;
        QString group;
        ModalSteps steps;
        // Values are captured inside the callback because the dialog closes once Escape is
        // pressed.
        steps.when<TdlCsopval>([&](TdlCsopval* chooser) {
            shown = itemTexts(*chooser);
            caption = chooser->windowTitle();
            group = chooser->rgCsop->title();
            press(chooser, Qt::Key_Escape);
        });
        // Escape means no choice was made, so Execute returns false.
        QVERIFY(!f.chooser.Execute());
        QCOMPARE(shown, items);
        QCOMPARE(caption, u"   Választás"_s);
        QCOMPARE(group, u" Fővonal csoportok "_s);
    }

    // One click on B binds B's tables (made for it) and maps the band SQL.
    void clickChoosesAGroup_data() { TestDatabase::addBackendRows(); }
    void clickChoosesAGroup()
    {
        OPEN_TEST_DATABASE(database);
        ChooserFixture f(database, kTwoGroups);
        ModalSteps steps;
        // Index 0 is the base item and index 1 is A, so index 2 is B.
        steps.when<TdlCsopval>([](TdlCsopval* chooser) { clickItem(chooser->items()[2]); });
        QVERIFY(f.chooser.Execute());
        QCOMPARE(f.chooser.CsoportBetu(), u"B"_s);
        QCOMPARE(f.chooser.CsoportNev(), u" \"B\" - "_s);
        // Lowered because backends can report table names in a different case.
        QCOMPARE(f.areaTable().toLower(), u"dijak1b"_s);
        QCOMPARE(f.numberTable().toLower(), u"dijak2b"_s);
        // The new table is not only named but can also be selected.
        QVERIFY((*f.dm->tbDij1())->select());
        // The group letter is appended to Dijak3 in the SQL text, and the rest of the statement is
        // unchanged.
        QCOMPARE(f.chooser.TablaNevCsoport(u"select * from Dijak3 where ID = ?"_s),
                 u"select * from Dijak3B where ID = ?"_s);
    }

    // By keys: Down to the next item, Space chooses it; Esc later keeps it.
    void keysAndEscape()
    {
        TestDatabase database(u"sqlite"_s);
        ChooserFixture f(database, kTwoGroups);
        ModalSteps steps;
        steps.when<TdlCsopval>([](TdlCsopval* chooser) {
            // Down moves to the next item, A, and Space checks it, which closes the dialog with
            // that choice.
            press(chooser, Qt::Key_Down);
            press(chooser, Qt::Key_Space);
        });
        QVERIFY(f.chooser.Execute());
        QCOMPARE(f.chooser.CsoportBetu(), u"A"_s);
        QCOMPARE(f.chooser.CsoportNev(), u" \"A\" - Budai vonalak"_s);

        ModalSteps again;
        bool noneChecked = false;
        again.when<TdlCsopval>([&noneChecked](TdlCsopval* chooser) {
            // When the dialog reopens, no item is checked, whatever was chosen before.
            noneChecked = std::none_of(chooser->items().begin(), chooser->items().end(),
                                       [](const QRadioButton* item) { return item->isChecked(); });
            press(chooser, Qt::Key_Escape);
        });
        QVERIFY(!f.chooser.Execute());
        QVERIFY(noneChecked);
        // A cancelled Execute keeps the earlier choice and its tables.
        QCOMPARE(f.chooser.CsoportBetu(), u"A"_s);
        QCOMPARE(f.areaTable(), u"Dijak1A"_s);

        // The base set again.
        ModalSteps base;
        // Clicking the base item goes back to the tables without a suffix and an empty letter.
        base.when<TdlCsopval>([](TdlCsopval* chooser) { clickItem(chooser->items()[0]); });
        QVERIFY(f.chooser.Execute());
        QCOMPARE(f.chooser.CsoportBetu(), QString());
        QCOMPARE(f.chooser.CsoportNev(), u" Alapértelmezett"_s);
        QCOMPARE(f.areaTable(), u"Dijak1"_s);
    }
};

REGISTER_TEST(TestGroupChooser)
#include "test_group_chooser.moc"
