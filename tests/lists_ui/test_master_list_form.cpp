/*
 * Drives the TdlLTorzs1 form with keys and mouse clicks inside its own modal loop, and checks
 * which report it passes to the TdlFR3 preview and with which rows and variables. Each test first
 * builds a TariffFixture from ini-style settings; makeForms then wires the chooser and the form to
 * it, so the form reads its logical parameters from the fixture's store. run() executes the form
 * modally and feeds it the test's steps, and print() captures the preview's report while the
 * preview is open. init() gives each test a fixed clock and a fresh database holding tariff tables
 * for the base set and for group B, plus known accounts. cleanup() tears everything down and fails
 * a test that left an answered question untaken.
 */
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/dos_edit.h"
#include "common/ui/next_answer.h"
#include "list_form_fixture.h"
#include "lists/ui/master_list_form.h"
#include "lists/ui/report_preview.h"
#include "pricing/ui/group_chooser.h"
#include "tariff_fixture.h"
#include "test_main.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace teloran;

namespace {

// Splits each shown row on '|' and takes the field at index; value() returns an empty string for a
// row with fewer fields, so a short row shows as a blank entry rather than failing.
QStringList column(const ShownReport& shown, int index)
{
    QStringList values;
    for (const QString& row : shown.rows)
        values.append(row.split(u'|').value(index));
    return values;
}

// print() arms its preview handler and then relies on this key pair to bring the TdlFR3 preview
// up; groupMustBeChosen uses the same pair to reach the missing-group message.
void pressRendben(TdlLTorzs1* form)
{
    press(form, Qt::Key_PageDown);
    press(form, Qt::Key_Space);
}

} // namespace

// The master-data lists' form on the screen: the three lists in two orders,
// and a trunk-line group chosen for the tariff lists when groups are in use.
class TestMasterListForm : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<Tdm1> dm;
    std::unique_ptr<TariffFixture> tariff;
    // Rebuilt with each TariffFixture because it is constructed from the fixture's stores; the
    // form reaches it only through a callback, so it must outlive the form.
    std::unique_ptr<TdlCsopval> chooser;
    std::unique_ptr<TdlFR3> preview;
    std::unique_ptr<TdlLTorzs1> form;
    // Owned here because Clock::install receives only the raw pointer; cleanup installs nullptr,
    // so the next init can replace this clock without a dangling one staying installed.
    std::unique_ptr<FixedClock> clock;

    void makeForms(const QStringList& settings)
    {
        // The form and the chooser refer into the old fixture, so both go before the fixture is
        // replaced, the form first because its callback returns the chooser.
        form.reset();
        chooser.reset();
        tariff = std::make_unique<TariffFixture>(settings);
        chooser = std::make_unique<TdlCsopval>(*dm, *tariff->ceg, tariff->dij);
        ListEnvironment environment = listEnvironment(*database);
        // The lambda captures this and reads tariff when called, so it always asks the fixture
        // that makeForms built last.
        environment.logicalParameter = [this](const QString& key) -> std::optional<bool> {
            return tariff->ceg->ParamL(key);
        };
        // The chooser is handed over as a getter rather than a reference, so the form resolves it
        // only when it needs it.
        form = std::make_unique<TdlLTorzs1>(environment, *dm, *preview,
                                            [this]() -> TdlCsopval& { return *chooser; });
    }

    void run(const std::function<void(TdlLTorzs1*)>& steps)
    {
        ModalSteps modal;
        // The handler runs the test's steps while the form is shown modally, then presses Escape
        // if the form is still open, so Execute returns and the test cannot hang.
        modal.when<TdlLTorzs1>([steps](TdlLTorzs1* f) {
            steps(f);
            if (f->isVisible())
                press(f, Qt::Key_Escape);
        });
        form->Execute(QString());
    }

    // The preview is modal, so its handler is armed before the keys are pressed; it copies the
    // document's report and closes the preview with Escape. If no preview appears, the returned
    // report stays default-constructed.
    ShownReport print(TdlLTorzs1* f)
    {
        ShownReport shown;
        ModalSteps steps;
        steps.when<TdlFR3>([&shown](TdlFR3* p) {
            shown = shownReport(*p->document());
            press(p, Qt::Key_Escape);
        });
        pressRendben(f);
        return shown;
    }

private Q_SLOTS:
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    void init()
    {
        clearNextAnswers();
        // A fixed time makes the Listaido variable predictable: 2024-04-02 10:15:00 is expected as
        // "2024.04.02 - 10:15:00".
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 4, 2), QTime(10, 15, 0)));
        Clock::install(clock.get());
        database = std::make_unique<TestDatabase>(u"sqlite"_s);
        dm = database->dataModule();
        QVERIFY(dm->bindTariffGroup(u"B"_s));
        QVERIFY(dm->bindTariffGroup(QString()));
        // Tariff tables for the base set (empty letter) and for group B, so chosenGroup can tell
        // which set's rows are listed.
        for (const QString& letter : {QString(), u"B"_s})
            QVERIFY(insertTariffs(*dm, letter));
        QVERIFY(insertAccounts(*dm, knownAccounts()));
        preview = std::make_unique<TdlFR3>();
    }
    void cleanup()
    {
        // Destroyed in dependency order: the form before the chooser its callback returns, and
        // both before the fixture, the data module and the database they refer to.
        form.reset();
        chooser.reset();
        preview.reset();
        tariff.reset();
        dm.reset();
        database.reset();
        Clock::install(nullptr);
        // An answered question that the test did not take fails it here, so unexpected dialogs are
        // caught.
        QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>());
    }

    // Without trunk-line groups: no group box, the base tables; each list
    // its report, title and order.
    void withoutGroups()
    {
        // KEZELES=0 is written into the VONALAK section, and the group box must then stay hidden.
        makeForms({u"KEZELES=0"_s});
        run([this](TdlLTorzs1* f) {
            QCOMPARE(f->windowTitle(), u"Körzeti hívásdíjak"_s);
            QCOMPARE(QApplication::focusWidget(), f->gmRnb1);
            QVERIFY(!f->gbFcsv->isVisible());
            QVERIFY(!f->gmSzuro->isVisible() && !f->gmSzerk->isVisible());
            // The default selection prints the Torzs1 report, with three rows in the first order.
            ShownReport shown = print(f);
            QVERIFY(activeAgain(f));
            QCOMPARE(shown.name, u"Torzs1"_s);
            QCOMPARE(shown.rows.size(), 3);
            QCOMPARE(shown.variables.value(u"Sorrend"_s), u"Körzet | T.szám | Azonosító"_s);
            QCOMPARE(shown.variables.value(u"Listaido"_s), u"2024.04.02 - 10:15:00"_s);
            QCOMPARE(shown.variables.value(u"Listacim"_s), u"Körzeti hívásdíjak"_s);

            // The account codes by name: Down in rg1 twice, then the second order.
            QVERIFY(tabTo(f, f->rg1));
            // Two Downs move from the first list to the third, whose title then shows in deCim.
            press(f, Qt::Key_Down);
            press(f, Qt::Key_Down);
            QCOMPARE(f->deCim->text(), u"Számlázási kódok (account)"_s);
            QVERIFY(tabTo(f, f->rg2));
            // One Down in rg2 checks its second item; the report becomes Torzs3, with the names in
            // column 1 sorted: Bakos, Csizmár, O'Neil.
            press(f, Qt::Key_Down);
            QVERIFY(f->rg2->item(1)->isChecked());
            shown = print(f);
            QCOMPARE(shown.name, u"Torzs3"_s);
            QCOMPARE(column(shown, 1), (QStringList{u"Bakos Anna"_s, u"Csizmár Béla"_s, u"O'Neil Péter"_s}));
            QCOMPARE(shown.variables.value(u"Sorrend"_s), u"Város | Megnevezés"_s);
        });
    }

    // With groups in use and none chosen, a tariff list only says so; the
    // account codes print without a group.
    void groupMustBeChosen()
    {
        // Groups are on with two groups and a name for A; no group is chosen yet, so lbFcsv starts
        // empty.
        makeForms({u"KEZELES=1"_s, u"CSOPDRB=2"_s, u"MEGNEVA=Budai vonalak"_s});
        run([this](TdlLTorzs1* f) {
            QVERIFY(f->gbFcsv->isVisible());
            QVERIFY(f->lbFcsv->text().isEmpty());
            // The next message box is answered with OK in advance; the form reports the missing
            // group instead of opening the preview.
            setNextAnswer(mrOk);
            pressRendben(f);
            QVERIFY(!preview->isVisible());
            const QList<AnsweredQuestion> asked = takeAnsweredQuestions();
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked[0].text, u"Nem választott Fővonal-csoportot!"_s);
            QCOMPARE(asked[0].kind, u'I');
            QCOMPARE(asked[0].buttons, u"R"_s);
            QVERIFY(activeAgain(f));

            QVERIFY(tabTo(f, f->rg1));
            press(f, Qt::Key_Down);
            press(f, Qt::Key_Down);
            // Switching to the third list hides the group box, and that list prints without a
            // group.
            QVERIFY(!f->gbFcsv->isVisible());
            QCOMPARE(print(f).name, u"Torzs3"_s);
        });
    }

    // Alt+V opens the chooser; the chosen group's tables are listed, and the
    // choice stays for the next showing.
    void chosenGroup()
    {
        makeForms({u"KEZELES=1"_s, u"CSOPDRB=2"_s, u"MEGNEVA=Budai vonalak"_s});
        run([this](TdlLTorzs1* f) {
            QVERIFY(tabTo(f, f->rg1));
            // One Down selects the second list, whose title becomes the window title.
            press(f, Qt::Key_Down);
            QCOMPARE(f->windowTitle(), u"Egyedi tel.szám hívásdíjak"_s);
            ModalSteps steps;
            // Clicks the third chooser item near its left edge, at x 12 and half its height; the
            // label check below shows this row is group B.
            steps.when<TdlCsopval>([](TdlCsopval* c) {
                QTest::mouseClick(c->items()[2], Qt::LeftButton, {}, QPoint(12, c->items()[2]->height() / 2));
            });
            press(f, Qt::Key_V, Qt::AltModifier);
            // QTRY_COMPARE polls, since the label may change only after the chooser has closed.
            QTRY_COMPARE(f->lbFcsv->text(), u" \"B\" - "_s);
            const ShownReport shown = print(f);
            QCOMPARE(shown.name, u"Torzs2"_s);
            // Only the rows inserted with the B suffix are listed.
            QCOMPARE(column(shown, 1), (QStringList{u"Zöld szám B"_s, u"Alfa vonal B"_s}));
        });
        // A second Execute of the same form instance still shows B, so the choice outlives closing
        // the form.
        run([](TdlLTorzs1* f) { QCOMPARE(f->lbFcsv->text(), u" \"B\" - "_s); });
    }
};

REGISTER_TEST(TestMasterListForm)
#include "test_master_list_form.moc"
