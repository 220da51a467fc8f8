/*
 * Drives the fee calculation window TdlDijszam end to end over a test database. WindowFixture
 * inserts calls and owns the window, and ModalSteps acts inside the window while run() holds it
 * open. Queued answers stand in for each question the window asks. Each test checks the
 * RunOutcome, the questions answered in order, and the osszeg column afterwards, where -999999
 * marks a call left without a price. init clears leftover answers and cleanup fails a test that
 * leaves an answered question untaken, so every test must take and compare all of its dialogs.
 */
#include "call_table.h"
#include "common/core/cp1250.h"
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/dos_edit.h"
#include "common/ui/next_answer.h"
#include "import/core/import_run.h"
#include "modal_steps.h"
#include "painted_texts.h"
#include "pricing/ui/pricing_window.h"
#include "tariff_fixture.h"
#include "test_database.h"
#include "test_main.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace teloran;

namespace {

// The four fee parameters the TariffFixture is built from; with them, as the tests below expect, a
// call to 123456 is priced at 10 and a call to 12345 is not priced.
const QStringList kFees{u"HlyPERCDIJ=10"_s, u"MobPERCDIJ=40"_s, u"TavPERCDIJ=20"_s, u"KlfPERCDIJ=100"_s};

// Builds the record expected for a message dialog the user answered, with the empty fourth
// argument that every expectation in this file shares.
AnsweredQuestion answered(const QString& text, QChar kind, const QString& buttons, int answer)
{
    return AnsweredQuestion::message(text, kind, buttons, QString(), answer);
}

// A test database with calls, the tariff parameters and the window over them.
struct WindowFixture {
    // Members are initialised in declaration order, so dm exists before table and window use it,
    // and tariff before window takes its ceg and dij.
    explicit WindowFixture(TestDatabase& database)
        : dm(database.dataModule()), table(*dm), tariff(kFees), window(*dm, *tariff.ceg, tariff.dij)
    {
    }
    // Inserts one call per number, each at 12:00:00 lasting one minute. Keys are counted from 1
    // and zero padded to six digits, so the first call of a fixture is ID 000001 and later ones
    // follow in insertion order.
    void calls(const QStringList& numbers, const QString& day = u"2009.01.15"_s)
    {
        for (const QString& number : numbers)
            QVERIFY(table.insert({QString::number(++m_key).rightJustified(6, u'0'), day, u"12:00:00"_s,
                                  u"00:01:00"_s, number}));
    }
    // The fee of each call in ID order, which is the order the calls were inserted.
    QStringList fees() { return column(u"select osszeg from Forg order by ID"_s); }
    // The first column of every row the query returns, as text.
    QStringList column(const QString& sql)
    {
        QStringList values;
        for (const QStringList& row : table.rows(sql))
            values.append(row.value(0));
        return values;
    }

    std::unique_ptr<Tdm1> dm;
    CallTable table;
    TariffFixture tariff;
    TdlDijszam window;

private:
    int m_key = 0;
};

// Types a date into a date field as a user does: into the field, from its start.
void typeDate(TdosDatum* field, const QString& digits)
{
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, digits);
}

} // namespace

// The fee calculation window in both modes, driven by keys and clicks on a
// real database.
class TestPricingWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    void init() { clearNextAnswers(); }
    // An answered question that a test did not take makes that test fail here.
    void cleanup() { QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>()); }

    // From the menu: the dates and the filter are the user's; "Indítás"
    // asks, prices and shows the summary; the window then closes.
    void byMenu_data() { TestDatabase::addBackendRows(); }
    void byMenu()
    {
        OPEN_TEST_DATABASE(database);
        WindowFixture f(database);
        // Two January calls and one February call: IDs 000001, 000002 and 000003.
        f.calls({u"123456"_s, u"12345"_s});
        f.calls({u"123456"_s}, u"2009.02.01"_s);
        // Gives the first call a price already, so the result shows whether "Minden tétel" prices
        // it again.
        QVERIFY(f.table.exec(u"update Forg set osszeg = 3 where ID = '000001'"_s));
        QCOMPARE(f.window.windowTitle(), u"Díjak számítása"_s);

        // Answers are queued in the order the dialogs come: yes to the count question, OK to the
        // summary.
        setNextAnswer(mrYes);
        setNextAnswer(mrOk);
        ModalSteps steps;
        bool startFocused = false;
        bool choicesEnabled = false;
        // The step runs while the window is modal inside run(), so it captures state into locals
        // that are checked after run returns.
        steps.when<TdlDijszam>([&](TdlDijszam* window) {
            startFocused = window->gmRnb1->hasFocus();
            choicesEnabled =
                window->deTol->isEnabled() && window->deIg->isEnabled() && window->rgSzures->isEnabled();
            typeDate(window->deTol, u"20090101"_s);
            typeDate(window->deIg, u"20090131"_s);
            // Clicks 12 pixels from the left edge, vertically centred, rather than at the widget's
            // centre.
            QTest::mouseClick(window->rbMinden, Qt::LeftButton, {},
                              QPoint(12, window->rbMinden->height() / 2));
            QTest::mouseClick(window->gmRnb1, Qt::LeftButton);
        });
        const RunOutcome<PricingCounts> outcome = f.window.run(TdlDijszam::Mode::ByMenu);
        QVERIFY(startFocused);
        QVERIFY(choicesEnabled);
        QCOMPARE(f.window.selection().tol, u"2009.01.01"_s);
        QCOMPARE(f.window.selection().ig, u"2009.01.31"_s);
        QCOMPARE(outcome.status, RunStatus::Done);
        // Worked case: the January range holds 000001 (123456) and 000002 (12345); 000001 is
        // priced to 10 and 000002 fails, giving 2 items, 1 priced, 1 failed, while 000003 keeps
        // -999999.
        QCOMPARE(outcome.counts, (PricingCounts{2, 1, 1, 0}));
        QCOMPARE(takeAnsweredQuestions(),
                 (QList<AnsweredQuestion>{
                     answered(u"Tételek száma: 2;Indulhat a feltöltés?"_s, u'K', u"NI"_s, mrYes),
                     answered(u"Összes tétel: 2;Díj számolva: 1;Nem sikerült: 1"_s, u'I', u"R"_s, mrOk)}));
        // "Minden tétel": the priced call was priced again; February was not in the range.
        QCOMPARE(f.fees(), (QStringList{u"10"_s, u"-999999"_s, u"-999999"_s}));
        // After the run the window is hidden, its choices are disabled and the status label is
        // empty.
        QVERIFY(!f.window.isVisible());
        QVERIFY(!f.window.deTol->isEnabled() && !f.window.rgSzures->isEnabled());
        QVERIFY(f.window.Label2->text().isEmpty());
    }

    // "Nem" to the question changes nothing, and the window closes.
    void declinedQuestion_data() { TestDatabase::addBackendRows(); }
    void declinedQuestion()
    {
        OPEN_TEST_DATABASE(database);
        WindowFixture f(database);
        f.calls({u"123456"_s});
        // The only answer, no, goes to the count question; no summary follows it.
        setNextAnswer(mrNo);
        ModalSteps steps;
        // Return at the window leads to the same count question as clicking gmRnb1 in byMenu.
        steps.when<TdlDijszam>([](TdlDijszam* window) { press(window, Qt::Key_Return); });
        const RunOutcome<PricingCounts> outcome = f.window.run(TdlDijszam::Mode::ByMenu);
        QCOMPARE(outcome.status, RunStatus::NothingToDo);
        QCOMPARE(takeAnsweredQuestions(),
                 (QList<AnsweredQuestion>{
                     answered(u"Tételek száma: 1;Indulhat a feltöltés?"_s, u'K', u"NI"_s, mrNo)}));
        QCOMPARE(f.fees(), QStringList{u"-999999"_s});
        QVERIFY(!f.window.isVisible());
    }

    // "Bezárás" (Esc) runs nothing.
    void closedWithoutRunning()
    {
        // SQLite only, without the backend rows of the data-driven tests.
        TestDatabase database(u"sqlite"_s);
        WindowFixture f(database);
        f.calls({u"123456"_s});
        ModalSteps steps;
        steps.when<TdlDijszam>([](TdlDijszam* window) { press(window, Qt::Key_Escape); });
        // Escape closes the window without any question, so no answer is queued and cleanup finds
        // none.
        QCOMPARE(f.window.run(TdlDijszam::Mode::ByMenu).status, RunStatus::NothingToDo);
        QCOMPARE(f.fees(), QStringList{u"-999999"_s});
    }

    // A tariff table that cannot be read: the message, no question, nothing changed.
    void tariffCannotBeRead()
    {
        TestDatabase database(u"sqlite"_s);
        WindowFixture f(database);
        f.calls({u"123456"_s});
        // Dropping Dijak1 leaves the tariff unreadable when the run starts.
        QVERIFY(f.table.exec(u"drop table Dijak1"_s));
        // One OK for the error message; the count question never comes.
        setNextAnswer(mrOk);
        ModalSteps steps;
        steps.when<TdlDijszam>([](TdlDijszam* window) { QTest::mouseClick(window->gmRnb1, Qt::LeftButton); });
        QCOMPARE(f.window.run(TdlDijszam::Mode::ByMenu).status, RunStatus::Failed);
        const QList<AnsweredQuestion> asked = takeAnsweredQuestions();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].kind, u'H');
        // Only the start of the message is fixed; the rest of the text is not compared.
        QVERIFY2(asked[0].text.startsWith(u"A díjtáblázat nem olvasható, a díjszámolás nem indul:;"
                                          u"A(z) Dijak1 tábla nem olvasható:;"_s),
                 qPrintable(asked[0].text));
        QCOMPARE(f.fees(), QStringList{u"-999999"_s});
    }

    // After an automatic import: over all dates and only new calls, at once,
    // without a question; the summary stays in the status line, painted
    // with the progress before it, until the user closes the window.
    void automatic_data() { TestDatabase::addBackendRows(); }
    void automatic()
    {
        OPEN_TEST_DATABASE(database);
        WindowFixture f(database);
        QStringList numbers;
        // Worked case: i % 10 is zero for i = 0, 10, ..., 110, so 12 calls go to 12345 and 108 to
        // 123456. With the 2030 call that makes 121 calls, 109 priced at 10 and 12 failed.
        for (int i = 0; i < 120; ++i)
            numbers.append(i % 10 ? u"123456"_s : u"12345"_s);
        f.calls(numbers, u"1999.12.31"_s);
        f.calls({u"123456"_s}, u"2030.01.01"_s);
        // The choices of an earlier menu run do not count.
        f.window.deTol->setMaskedText(u"2009.01.01"_s);
        f.window.rbMinden->setChecked(true);

        // Records every text painted on Label2 during the run, so the progress text is seen as
        // well as the final one.
        PaintedTexts painted(f.window.Label2);
        bool done = false;
        // The signal marks the end of the pricing; the step below waits for it before reading the
        // label and pressing Escape.
        connect(&f.window, &TdlDijszam::automaticRunDone, this, [&done] { done = true; });
        QString label;
        bool closeFocused = false;
        bool startEnabled = true;
        bool choicesEnabled = true;
        ModalSteps steps;
        steps.when<TdlDijszam>(
            [&](TdlDijszam* window) {
                label = window->Label2->text();
                closeFocused = window->gmMgs1->hasFocus();
                startEnabled = window->gmRnb1->isEnabled();
                choicesEnabled = window->deTol->isEnabled() || window->rgSzures->isEnabled();
                press(window, Qt::Key_Escape);
            },
            [&done](TdlDijszam*) { return done; });
        const RunOutcome<PricingCounts> outcome = f.window.run(TdlDijszam::Mode::Automatic);
        QCOMPARE(outcome.counts, (PricingCounts{121, 109, 12, 0}));
        QCOMPARE(label, u"Összes tétel: 121\nDíj számolva: 109\nNem sikerült: 12"_s);
        QVERIFY(closeFocused);
        QVERIFY(!startEnabled);
        QVERIFY(!choicesEnabled);
        // All dates, shown as "0000.00.00", and only new calls, whatever deTol and rbMinden held.
        QCOMPARE(f.window.selection().tol, u"0000.00.00"_s);
        QVERIFY(f.window.selection().onlyNew);
        // The progress text was painted before the summary, and the summary is the last text
        // painted.
        QVERIFY2(painted.texts.contains(u"Tételek díjazása - 1 --> 121"_s),
                 qPrintable(painted.texts.join(u" | "_s)));
        QCOMPARE(painted.texts.last(), label);
        QCOMPARE(f.column(u"select count(*) from Forg where osszeg = 10"_s), QStringList{u"109"_s});
    }

    // The start-up's order: an automatic import that read a collector file,
    // then the automatic run prices its outgoing calls.
    void automaticAfterAutomaticImport_data() { TestDatabase::addBackendRows(); }
    void automaticAfterAutomaticImport()
    {
        OPEN_TEST_DATABASE(database);
        WindowFixture f(database);
        TempFolder folder;
        QByteArray records;
        // Three collector records in a fixed-column layout, each number padded to 36 characters,
        // encoded with cp1250::encode.
        for (const QString& number : {u"06301234567"_s, u"06201234567"_s, u"<I>0612345"_s})
            records += cp1250::encode(u"05/23/25  09:05DE 201  01 "_s + number.leftJustified(36) +
                                      u"  00:01'30\" ....  \r\n"_s);
        folder.write(u"D052325A.txt"_s, records);
        SilentObserver status;
        Importer importer(*f.dm, {folder.path() + u'/', u"D*.txt"_s, u"2"_s, false, false}, u"USR001"_s,
                          status);
        // Feltolt must succeed before Beolvas reads the written file.
        QCOMPARE(importer.Feltolt().status, RunStatus::Done);
        QCOMPARE(importer.Beolvas(ImportMode::Auto).counts.read, 1);

        bool done = false;
        connect(&f.window, &TdlDijszam::automaticRunDone, this, [&done] { done = true; });
        ModalSteps steps;
        steps.when<TdlDijszam>([](TdlDijszam* window) { press(window, Qt::Key_Escape); },
                               [&done](TdlDijszam*) { return done; });
        // Only two calls are counted and both are priced at 60; the "<I>" record ends with 0, so
        // it is not one of them.
        QCOMPARE(f.window.run(TdlDijszam::Mode::Automatic).counts, (PricingCounts{2, 2, 0, 0}));
        QCOMPARE(f.table.rows(u"select hivottszam, osszeg from Forg order by ID"_s),
                 (QList<QStringList>{
                     {u"06301234567"_s, u"60"_s}, {u"06201234567"_s, u"60"_s}, {u"<I>0612345"_s, u"0"_s}}));
        // Every outgoing call carries the same pair of tariff names.
        QCOMPARE(f.table.rows(u"select distinct nev1, nev2 from Forg where irany = 'O'"_s),
                 (QList<QStringList>{{u"- / Alapbeállítás"_s, u"Mobil díj"_s}}));
    }
};

REGISTER_TEST(TestPricingWindow)
#include "test_pricing_window.moc"
