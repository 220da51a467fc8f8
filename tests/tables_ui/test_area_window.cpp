/*
 * Drives the area tariffs window TdlDijtorzs with real clicks and key presses, from ModalSteps
 * callbacks that run while the window's Execute loop is open. Each test builds a WindowFixture on
 * a fresh test database, seeds areas and bands through AreaTariffs, and checks the widgets first
 * and then the Dijak1/Dijak3 rows left behind. Message boxes are answered ahead with setNextAnswer
 * and read back with takeAnsweredQuestions. Cleanup fails a test that leaves any answered question
 * unread. Steps on TdlInput1 must be registered before the click that opens the input dialog,
 * because they run when that dialog appears.
 */
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/dos_edit.h"
#include "common/ui/next_answer.h"
#include "modal_steps.h"
#include "pricing/core/area_tariffs.h"
#include "pricing/ui/area_input.h"
#include "pricing/ui/area_models.h"
#include "pricing/ui/area_window.h"
#include "table_fixture.h"
#include "test_main.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QFrame>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace teloran;
using namespace tables_test;

namespace {

// Builds the record the dialog reporter keeps for an information message answered with OK; tests
// compare whole lists of these against takeAnsweredQuestions.
AnsweredQuestion information(const QString& text)
{
    return AnsweredQuestion::message(text, u'I', u"R"_s, QString(), mrOk);
}

// Clicks the day grid's cell of an hour and a five-minute row.
void clickCell(TdlDijtorzs* window, int hour, int slice)
{
    // Column 0 of the day grid holds the row labels (index(1, 0) reads "05-10"), so hour h is
    // column h + 1 and slice s is row s; hour 8, slice 1 is index(1, 9). The click lands on the
    // cell's visual centre, so the cell must be on screen.
    QTableView* grid = window->dxTL1;
    const QModelIndex index = grid->model()->index(slice, hour + 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void setField(QWidget* window, TdosEdit* field, const QString& text)
{
    // Focus first so the keys reach this field, then select all so typing replaces the old text
    // instead of adding to it.
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    // An empty text cannot be typed, so Delete clears the selection instead.
    if (text.isEmpty())
        press(window, Qt::Key_Delete);
    else
        typeInto(window, text);
}

QString cellText(TdlDijtorzs* window, int hour, int slice)
{
    // Reads the window's day model directly, with the same hour + 1 column offset as clickCell.
    return window->dayModel()->index(slice, hour + 1).data().toString();
}

QColor cellColour(TdlDijtorzs* window, int hour, int slice)
{
    // The background role carries the band's colour; a cell without one gives an invalid QColor.
    return window->dayModel()->index(slice, hour + 1).data(Qt::BackgroundRole).value<QColor>();
}

struct WindowFixture {
    // dm is declared first, so it is built before tariffs and window, which both take *dm.
    explicit WindowFixture(TestDatabase& database, const QString& group = QString())
        : dm(database.dataModule()), tariffs(*dm, group), window(*dm)
    {
        // QVERIFY returns from the constructor on failure, so a failed binding leaves the fixture
        // built but unbound. An empty group keeps the default tables.
        if (!group.isEmpty())
            QVERIFY(dm->bindTariffGroup(group).has_value());
    }
    void area(const QString& korzet, const QString& orszag = QString())
    {
        // The ID comes from areaId, so it matches what the window itself derives. The fee 10 and
        // the city "Város" are what copyAndDelete expects to see copied.
        QVERIFY(tariffs.addArea({areaId(korzet, orszag), korzet, orszag, 10, u"Város"_s}).has_value());
    }
    void band(const QString& id, const QString& tol, const QString& ig, const QString& szin)
    {
        // Every band gets fee 5 and a key from bandKey(id, tol), giving keys such as "1-08:00:00"
        // as the later queries expect.
        QVERIFY(tariffs.addBand({id, tol, ig, szin, 5, bandKey(id, tol)}).has_value());
    }

    std::unique_ptr<Tdm1> dm;
    AreaTariffs tariffs;
    TdlDijtorzs window;
};

} // namespace

// The area tariffs window driven by clicks and keys.
class TestAreaWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Message boxes go through the reporter so they can be answered ahead and recorded.
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    // Answers left over from a failed test must not leak into the next one.
    void init() { clearNextAnswers(); }
    // Every question a test provokes must have been taken and checked by then.
    void cleanup() { QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>()); }

    // Without areas there is nothing to change, delete or break into bands.
    void emptyTable_data() { TestDatabase::addBackendRows(); }
    // The _data function adds one row per backend, so this test and the others below run once on
    // each database backend.
    void emptyTable()
    {
        OPEN_TEST_DATABASE(database);
        WindowFixture f(database);
        ModalSteps steps;
        steps.when<TdlDijtorzs>([&](TdlDijtorzs* window) {
            QCOMPARE(window->windowTitle(), u"Hívásdíjak"_s);
            // With no area there is nothing to delete or change, so both buttons start disabled
            // and the band panel Group1 stays hidden.
            QVERIFY(!window->gmTorol->isEnabled() && !window->gmMod->isEnabled());
            QVERIFY(!window->Group1->isVisible());
            // gmBe with no area shows an information box instead of opening the band panel.
            setNextAnswer(mrOk);
            window->gmBe->click();
            QVERIFY(!window->Group1->isVisible());
            QCOMPARE(takeAnsweredQuestions(),
                     QList<AnsweredQuestion>{information(u"Legalább egy körzet megléte szükséges."_s)});
            press(window, Qt::Key_Escape);
        });
        // Escape closes the window, so Execute returns mrCancel.
        QCOMPARE(f.window.Execute(QString()), int(mrCancel));
    }

    // New areas: area code 1 gets ID 1 once, 0 with 49 gets 049; the area
    // code is required.
    void newAreas_data() { TestDatabase::addBackendRows(); }
    void newAreas()
    {
        OPEN_TEST_DATABASE(database);
        WindowFixture f(database);
        ModalSteps steps;
        QList<AnsweredQuestion> refusals;
        steps.when<TdlDijtorzs>([&](TdlDijtorzs* window) {
            // Registered before gmUj is clicked, so the step runs inside the input dialog that
            // gmUj opens.
            steps.when<TdlInput1>([&](TdlInput1* input) {
                QCOMPARE(input->windowTitle(), u"Díjtétel"_s);
                // A new area starts with area code "0" and the country field enabled.
                QCOMPARE(input->deKsz->text(), u"0"_s);
                QVERIFY(input->deKsz->hasFocus() && input->deOrsz->isEnabled());
                // The fee is typed with a decimal comma; the database row shows 12.5.
                setField(input, input->deKsz, u"1"_s);
                setField(input, input->deDij, u"12,5"_s);
                setField(input, input->deVaros, u"Budapest"_s);
                input->gmRnb1->click();
            });
            window->gmUj->click();
            // Once an area exists, deleting and changing become possible.
            QVERIFY(window->gmTorol->isEnabled() && window->gmMod->isEnabled());

            // The second input dialog checks two refusals before it enters a valid area.
            steps.when<TdlInput1>([&](TdlInput1* input) {
                setField(input, input->deKsz, u"1"_s);
                // Code 1 already exists with an empty country, so the box refuses it and the
                // dialog stays open.
                setNextAnswer(mrOk);
                input->gmRnb1->click();
                QVERIFY(input->isVisible());
                // An empty area code is refused too, and focus goes back to the code field.
                setField(input, input->deKsz, QString());
                setNextAnswer(mrOk);
                input->gmRnb1->click();
                QVERIFY(input->deKsz->hasFocus());
                // Taken here, inside the dialog, so the later valid entry is checked apart from
                // the refusals.
                refusals = takeAnsweredQuestions();
                // Code 0 with country 49 becomes ID "049", as the final query shows.
                setField(input, input->deKsz, u"0"_s);
                setField(input, input->deOrsz, u"49"_s);
                setField(input, input->deDij, u"80"_s);
                input->gmRnb1->click();
            });
            window->gmUj->click();
            // After the insert the new area becomes current; "049" sorts before "1", so it is row
            // 0.
            QCOMPARE(window->Grid1->currentIndex().row(), 0); // 0 comes before 1
            press(window, Qt::Key_Escape);
        });
        f.window.Execute(QString());
        QCOMPARE(refusals,
                 (QList<AnsweredQuestion>{information(u"Ilyen körzetszám és országkód már létezik."_s),
                                          information(u"A körzetszám kötelezően kitöltendő."_s)}));
        // Empty country and city come back as empty fields between the separators.
        QCOMPARE(rows(*f.dm, u"select ID, korzet, orszag, percdij, varos from Dijak1 order by ID"_s),
                 (QStringList{u"049 | 0 | 49 | 80 | "_s, u"1 | 1 |  | 12.5 | Budapest"_s}));
    }

    // The example of the day grid: a click on hour 08, row 05-10 and one on
    // hour 09, row 55-60 with a fee of 12 add the band 08:05:00-09:59:59 with
    // colour number 0 and key "1-08:05:00", painted pure green. A band over
    // it is refused; one starting right after it goes in.
    void bandsOnTheDayGrid_data() { TestDatabase::addBackendRows(); }
    void bandsOnTheDayGrid()
    {
        OPEN_TEST_DATABASE(database);
        WindowFixture f(database);
        f.area(u"1"_s);
        ModalSteps steps;
        QList<AnsweredQuestion> refusals;
        steps.when<TdlDijtorzs>([&](TdlDijtorzs* window) {
            // The testers check both models for consistency through every insert and repaint
            // below, and report failures through QtTest.
            QAbstractItemModelTester dayTester(window->dayModel(),
                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
            QAbstractItemModelTester bandTester(window->bandModel(),
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
            window->gmBe->click();
            QVERIFY(window->Group1->isVisible() && window->dxTL1->isVisible());
            // Opening the band panel takes the current area's ID as the area being edited.
            QCOMPARE(window->AktKorzetID, u"1"_s);
            QCOMPARE(window->dxTL1->model()->headerData(0, Qt::Horizontal).toString(), u"Óra ->"_s);
            QCOMPARE(window->dxTL1->model()->index(1, 0).data().toString(), u"05-10"_s);
            // The highlighted field is the one the next grid click fills; it starts on the start
            // time.
            QVERIFY(window->isHighlighted(window->deTol));

            // Slice 1 of hour 8 starts the band at 08:05:00.
            clickCell(window, 8, 1);
            QCOMPARE(window->deTol->text(), u"08:05:00"_s);
            // After the start is set, the highlight moves on to the end time.
            QVERIFY(window->isHighlighted(window->deIg) && !window->isHighlighted(window->deTol));
            // Slice 11 of hour 9 ends the band at the end of that slice, 09:59:59.
            clickCell(window, 9, 11);
            QCOMPARE(window->deIg->text(), u"09:59:59"_s);
            // Focus moves to the fee, so typeInto fills it without a click.
            QVERIFY(window->isHighlighted(window->deDij1) && window->deDij1->hasFocus());
            typeInto(window, u"12"_s);
            window->gmUj2->click();
            // Slice 0 of hour 8 (08:00-08:05) lies before the band and stays empty. Covered cells
            // show the band's colour number, here 0.
            QCOMPARE(cellText(window, 8, 0), QString());
            QCOMPARE(cellText(window, 8, 1), u"0"_s);
            QCOMPARE(cellText(window, 9, 11), u"0"_s);
            QCOMPARE(cellColour(window, 9, 11), QColor(0, 255, 0));
            // After a band is added the highlight returns to the start time for the next band.
            QVERIFY(window->isHighlighted(window->deTol));

            // Over the band's first hour.
            clickCell(window, 7, 0);
            clickCell(window, 10, 0);
            window->deDij1->setText(u"3"_s);
            setNextAnswer(mrOk);
            window->gmUj2->click();
            // End before start.
            clickCell(window, 12, 0);
            clickCell(window, 11, 0);
            setNextAnswer(mrOk);
            window->gmUj2->click();
            refusals = takeAnsweredQuestions();
            // A third click starts again: right after the band.
            clickCell(window, 10, 0);
            QCOMPARE(window->deTol->text(), u"10:00:00"_s);
            clickCell(window, 10, 11);
            window->deDij1->setText(u"8,5"_s);
            window->gmUj2->click();
            // The second band gets colour number 1 and a different shade of green from the first.
            QCOMPARE(cellText(window, 10, 0), u"1"_s);
            QCOMPARE(cellColour(window, 10, 0), QColor(0, 239, 0));
            QCOMPARE(window->bandModel()->rowCount(), 2);
            press(window, Qt::Key_Escape);
        });
        f.window.Execute(QString());
        QCOMPARE(refusals,
                 (QList<AnsweredQuestion>{
                     information(u"A megadott intervallum már részben vagy egészében;lefedett egy másik "
                                 u"díjtétellel. Először azt törölni kell."_s),
                     information(u"Kezdő időpont nagyobb, mint záró."_s)}));
        // The stored keys join the area ID and the start time, and the fee typed as "8,5" is
        // stored as 8.5.
        QCOMPARE(rows(*f.dm, u"select ID, Tol, Ig, Szin, Percdij, Kulcs from Dijak3 order by Tol"_s),
                 (QStringList{u"1 | 08:05:00 | 09:59:59 | 0 | 12 | 1-08:05:00"_s,
                              u"1 | 10:00:00 | 10:59:59 | 1 | 8.5 | 1-10:00:00"_s}));
    }

    // A band's fee changes and the band goes; the fee is required.
    void bandFeeAndDelete_data() { TestDatabase::addBackendRows(); }
    void bandFeeAndDelete()
    {
        OPEN_TEST_DATABASE(database);
        WindowFixture f(database);
        f.area(u"1"_s);
        f.band(u"1"_s, u"08:00:00"_s, u"08:59:59"_s, u"0"_s);
        f.band(u"1"_s, u"18:00:00"_s, u"18:59:59"_s, u"1"_s);
        ModalSteps steps;
        steps.when<TdlDijtorzs>([&](TdlDijtorzs* window) {
            window->gmBe->click();
            // Selects the 18:00 band, row 1 of the band model, whose fee is then changed.
            window->Grid2->setCurrentIndex(window->bandModel()->index(1, 0));
            // Changing the fee with the fee field empty is refused with one box.
            setNextAnswer(mrOk);
            window->gmMod2->click();
            QCOMPARE(takeAnsweredQuestions(),
                     QList<AnsweredQuestion>{information(u"A percdíj kötelezően kitöltendő."_s)});
            window->deDij2->setText(u"7,5"_s);
            // With a fee of "7,5" the change is accepted and stored as 7.5.
            window->gmMod2->click();
            window->Grid2->setCurrentIndex(window->bandModel()->index(0, 0));
            // The 08:00 band is deleted without any question, since no answer is set ahead for it.
            window->gmTorol2->click();
            setNextAnswer(mrOk);
            // The help button shows the bandPanelHelp() text as an information box.
            window->gmHelp->click();
            QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>{information(bandPanelHelp())});
            // gmKi closes the band panel but leaves the window open.
            window->gmKi->click();
            QVERIFY(!window->Group1->isVisible());
            press(window, Qt::Key_Escape);
        });
        f.window.Execute(QString());
        QCOMPARE(rows(*f.dm, u"select Kulcs, Percdij from Dijak3"_s), QStringList{u"1-18:00:00 | 7.5"_s});
        // Checks a part of the help text itself, so a change to bandPanelHelp() shows up here.
        QVERIFY(bandPanelHelp().contains(u"majd \"Hozzáad\" gomb.;- Percdíj módosítás:"_s));
    }

    // Copying area 1 with its two bands to area code 2; deleting an area
    // takes its bands with it.
    void copyAndDelete_data() { TestDatabase::addBackendRows(); }
    void copyAndDelete()
    {
        OPEN_TEST_DATABASE(database);
        WindowFixture f(database);
        f.area(u"1"_s);
        f.band(u"1"_s, u"08:00:00"_s, u"08:59:59"_s, u"0"_s);
        f.band(u"1"_s, u"18:00:00"_s, u"18:59:59"_s, u"1"_s);
        ModalSteps steps;
        QStringList afterCopy;
        steps.when<TdlDijtorzs>([&](TdlDijtorzs* window) {
            // Checks the area model while the copy inserts a row and the delete removes one.
            QAbstractItemModelTester tester(window->areaModel(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            // The copy dialog opens filled from the current area, with focus on the area code so a
            // new code can be typed.
            steps.when<TdlInput1>([&](TdlInput1* input) {
                QCOMPARE(input->deKsz->text(), u"1"_s);
                QCOMPARE(input->deVaros->text(), u"Város"_s);
                QVERIFY(input->deKsz->hasFocus());
                setField(input, input->deKsz, u"2"_s);
                input->gmRnb1->click();
            });
            window->gmMasol->click();
            // The copy, area code 2, becomes current and sorts after area 1.
            QCOMPARE(window->Grid1->currentIndex().row(), 1);
            // Taken while the window is open, so both areas' bands are seen before the delete.
            afterCopy = rows(*f.dm, u"select ID, Kulcs from Dijak3 order by Kulcs"_s);

            // Selects area 1 again, the one to delete.
            window->Grid1->setCurrentIndex(window->areaModel()->index(0, 0));
            // "No" on the first question keeps the area; "Yes" on the second deletes it.
            setNextAnswer(mrNo);
            window->gmTorol->click();
            setNextAnswer(mrYes);
            window->gmTorol->click();
            // Only area 2 is left, and the final query shows its bands with it.
            QCOMPARE(window->areaModel()->rowCount(), 1);
            // Both delete questions were asked, and the first one's text, kind and buttons are
            // checked.
            QList<AnsweredQuestion> questions = takeAnsweredQuestions();
            QCOMPARE(questions.size(), 2);
            QCOMPARE(questions[0].text, u"Biztosan törli a kiválasztott körzet minden adatát?"_s);
            QCOMPARE(questions[0].kind, u'K');
            QCOMPARE(questions[0].buttons, u"NI"_s);
            press(window, Qt::Key_Escape);
        });
        f.window.Execute(QString());
        QCOMPARE(afterCopy, (QStringList{u"1 | 1-08:00:00"_s, u"1 | 1-18:00:00"_s, u"2 | 2-08:00:00"_s,
                                         u"2 | 2-18:00:00"_s}));
        QCOMPARE(rows(*f.dm, u"select ID, korzet, percdij, varos from Dijak1"_s),
                 QStringList{u"2 | 2 | 10 | Város"_s});
        QCOMPARE(rows(*f.dm, u"select ID, Kulcs from Dijak3 order by Kulcs"_s),
                 (QStringList{u"2 | 2-08:00:00"_s, u"2 | 2-18:00:00"_s}));
    }

    // The window given group B works on Dijak1B and Dijak3B alone; changing
    // an area keeps its codes.
    void groupTables_data() { TestDatabase::addBackendRows(); }
    void groupTables()
    {
        OPEN_TEST_DATABASE(database);
        // Binding group "B" points the fixture's seeding and the window at the B tables.
        WindowFixture f(database, u"B"_s);
        f.area(u"36"_s);
        ModalSteps steps;
        steps.when<TdlDijtorzs>([&](TdlDijtorzs* window) {
            QCOMPARE(window->areaModel()->rowCount(), 1);
            steps.when<TdlInput1>([&](TdlInput1* input) {
                // Changing an area disables both codes, so its ID stays 36; focus starts on the
                // fee.
                QVERIFY(!input->deKsz->isEnabled() && !input->deOrsz->isEnabled());
                QVERIFY(input->deDij->hasFocus());
                setField(input, input->deDij, u"4,25"_s);
                setField(input, input->deVaros, u"Szeged"_s);
                input->gmRnb1->click();
            });
            window->gmMod->click();
            window->gmBe->click();
            // From hour 0, slice 0 to hour 5, slice 11 gives the band 00:00:00-05:59:59, with fee
            // 2 typed into the focused fee field.
            clickCell(window, 0, 0);
            clickCell(window, 5, 11);
            typeInto(window, u"2"_s);
            window->gmUj2->click();
            press(window, Qt::Key_Escape);
        });
        // The window is told the group too; the queries below show the B tables changed and the
        // default tables empty.
        f.window.Execute(u"B"_s);
        QCOMPARE(rows(*f.dm, u"select ID, percdij, varos from Dijak1B"_s),
                 QStringList{u"36 | 4.25 | Szeged"_s});
        QCOMPARE(rows(*f.dm, u"select Kulcs, Tol, Ig from Dijak3B"_s),
                 QStringList{u"36-00:00:00 | 00:00:00 | 05:59:59"_s});
        QCOMPARE(rows(*f.dm, u"select count(*) from Dijak1"_s), QStringList{u"0"_s});
        QCOMPARE(rows(*f.dm, u"select count(*) from Dijak3"_s), QStringList{u"0"_s});
    }
};

// Adds the class to the test runner. The moc include is needed because a Q_OBJECT class is
// declared in this .cpp.
REGISTER_TEST(TestAreaWindow)
#include "test_area_window.moc"
