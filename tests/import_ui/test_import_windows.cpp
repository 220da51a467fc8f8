/*
 * Drives the import window TdlBeolv and the list window TdlBeolvas through real modal showings on
 * a test database and import folder, then checks status texts, stored rows and the questions that
 * were asked. showImportWindow puts a WorkWatch on the status label and queues a ModalSteps step
 * that records the labels and presses Esc once idle reports the work over. TdlBeolv::run then
 * returns its outcome into the Showing. Each slot starts with no queued answers and must end with
 * every recorded question taken, so a test that expects a question queues its answer with
 * setNextAnswer and checks it with takeAnsweredQuestions.
 */
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/next_answer.h"
#include "import/ui/import_list_window.h"
#include "import/ui/import_window.h"
#include "import_fixture.h"
#include "modal_steps.h"
#include "test_main.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace teloran;

namespace {

// Builds the expected record of a message question with an empty fourth field, so tests compare
// only the text, kind letter, button letters and answer.
AnsweredQuestion answered(const QString& text, QChar kind, const QString& buttons, int answer)
{
    return AnsweredQuestion::message(text, kind, buttons, QString(), answer);
}

// The import window's work is over when "Rendben" is back.
bool idle(TdlBeolv* window)
{
    // Serves as the second argument of every TdlBeolv step, so a step only acts on a window whose
    // work has finished.
    return window->gmRnb1->isVisible();
}

// What the import window showed in one showing.
struct Showing {
    // Label texts copied by the step, so they are the texts left on screen after the work.
    QString label1;
    QString label2;
    QString label3;
    QStringList painted; // the status texts as they were painted during the work
    // Whether "Rendben" held the keyboard focus when the step ran.
    bool rendbenFocused = false;
    // Starts true and only WorkWatch clears it, so it stays true unless some paint during the work
    // saw "Rendben" visible.
    bool rendbenHiddenWhileWorking = true;
    // Filled from TdlBeolv::run after the modal showing has returned.
    TdlBeolv::Outcome outcome;
};

// Watches the status line while the window works: "Rendben" must be hidden
// whenever a status text is painted.
class WorkWatch : public QObject {
public:
    // Filters Label3's events and stops recording at workDone, so the final repaint with "Rendben"
    // visible again does not count against rendbenHiddenWhileWorking.
    WorkWatch(TdlBeolv& window, Showing& showing) : m_window(window), m_showing(showing)
    {
        window.Label3->installEventFilter(this);
        connect(&window, &TdlBeolv::workDone, this, [this] { m_working = false; });
    }
    // The filter is removed because the window outlives the watch: autoReadsEveryWaitingFile shows
    // the same window twice, each time under a new watch.
    ~WorkWatch() override { m_window.Label3->removeEventFilter(this); }

protected:
    // Always returns false so the label still paints; only Paint events that arrive before
    // workDone are looked at.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !m_working)
            return false;
        // A text painted again in a row is recorded once, e.g. paints of "D1.txt", "D1.txt",
        // "D1.txt - Sor: 1" give two entries.
        if (m_showing.painted.isEmpty() || m_showing.painted.last() != m_window.Label3->text())
            m_showing.painted.append(m_window.Label3->text());
        if (m_window.gmRnb1->isVisible())
            m_showing.rendbenHiddenWhileWorking = false;
        return false;
    }

private:
    TdlBeolv& m_window;
    Showing& m_showing;
    // True from construction, because the watch is made before run starts the work.
    bool m_working = true;
};

// Shows the import window in a mode and closes it with Esc once its work is over.
Showing showImportWindow(TdlBeolv& window, ImportMode mode)
{
    Showing showing;
    // Created before run so the very first status paint is caught.
    WorkWatch watch(window, showing);
    ModalSteps steps;
    steps.when<TdlBeolv>(
        [&showing](TdlBeolv* shown) {
            showing.label1 = shown->Label1->text();
            showing.label2 = shown->Label2->text();
            showing.label3 = shown->Label3->text();
            showing.rendbenFocused = shown->gmRnb1->hasFocus();
            press(shown, Qt::Key_Escape);
        },
        idle);
    // Blocks for the whole modal showing; the step has filled the label fields by the time it
    // returns.
    showing.outcome = window.run(mode);
    return showing;
}

} // namespace

// The import window in its three modes, on a real database and folder.
class TestImportWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The reporter collects the dialogs' questions so that takeAnsweredQuestions can return them.
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    void init() { clearNextAnswers(); }
    // Fails the slot if a question was asked and the test never took it.
    void cleanup() { QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>()); }

    // AUTO reads every waiting file in name order and shows each step in
    // its status line at once.
    void autoReadsEveryWaitingFile_data() { TestDatabase::addBackendRows(); }
    void autoReadsEveryWaitingFile()
    {
        OPEN_TEST_DATABASE(database);
        // With false no question is asked before reading and no answer is queued; declinedQuestion
        // passes true and gets the question.
        ImportInstallation installation(database, false);
        // Written out of name order, with D2.txt holding 0 records, to show that reading follows
        // names and handles an empty file.
        installation.writeRecordFile(u"D2.txt"_s, 0);
        installation.writeRecordFile(u"D1.txt"_s, 3);
        // egyeb.txt does not match the "D*.txt" mask, so it never appears in Importok.
        installation.writeRecordFile(u"egyeb.txt"_s, 1);
        installation.logIn();
        TdlBeolv window(*installation.context);
        QCOMPARE(window.windowTitle(), u" Beolvasható fájlok keresése és beolvasása"_s);

        const Showing showing = showImportWindow(window, ImportMode::Auto);
        const QString folder = installation.folder.path() + u'/';
        QCOMPARE(showing.label1, u"Útvonal: "_s + folder);
        QCOMPARE(showing.label2, u"F.maszk: D*.txt"_s);
        // D2.txt comes last in name order, so its result is the text left on the status line.
        QCOMPARE(showing.label3, u"D2.txt - KÉSZ. (0 sor)"_s);
        QVERIFY(showing.rendbenFocused);
        QVERIFY(showing.rendbenHiddenWhileWorking);
        // On failure the painted texts, joined with " | ", become the message.
        QVERIFY2(inOrder(showing.painted,
                         {u"2 darab beolvasásra váró fájl található."_s, u"D1.txt"_s, u"D1.txt - Sor: 1"_s,
                          u"D1.txt - KÉSZ. (3 sor)"_s, u"D2.txt"_s, u"D2.txt - KÉSZ. (0 sor)"_s}),
                 qPrintable(showing.painted.join(u" | "_s)));
        QVERIFY(showing.outcome.fileRead);
        // 3 rows from D1.txt plus 0 from D2.txt.
        QCOMPARE(installation.column(u"select count(*) from Forg"_s), QStringList{u"3"_s});
        QCOMPARE(installation.column(u"select nev || ' ' || tip || ' ' || usr from Importok order by nev"_s),
                 (QStringList{u"D1.txt A USR001"_s, u"D2.txt A USR001"_s}));
        QCOMPARE(window.files().waiting, (QStringList{u"D1.txt"_s, u"D2.txt"_s}));

        // Shown again: nothing waits.
        const Showing again = showImportWindow(window, ImportMode::Auto);
        // Both files now stand in Importok, so a second showing finds nothing to read.
        QCOMPARE(again.label3, u"Nincs beolvasásra váró fájl."_s);
        QVERIFY(!again.outcome.fileRead);
    }

    // Declining the question reads nothing, and the status line says so.
    void declinedQuestion_data() { TestDatabase::addBackendRows(); }
    void declinedQuestion()
    {
        OPEN_TEST_DATABASE(database);
        // true makes the window ask before reading.
        ImportInstallation installation(database, true);
        installation.writeRecordFile(u"D1.txt"_s, 2);
        installation.logIn();
        TdlBeolv window(*installation.context);
        // Queued before the showing so the question gets mrNo.
        setNextAnswer(mrNo);
        const Showing showing = showImportWindow(window, ImportMode::Auto);
        QCOMPARE(takeAnsweredQuestions(),
                 QList<AnsweredQuestion>{answered(u"Elindítja most a beolvasást?"_s, u'K', u"NI"_s, mrNo)});
        // The count of waiting files stays on the line, followed by the cancellation text.
        QCOMPARE(showing.label3, u"1 darab beolvasásra váró fájl található. --> Beolvasás megszakítva."_s);
        QVERIFY(!showing.outcome.fileRead);
        QCOMPARE(installation.column(u"select count(*) from Forg"_s), QStringList{u"0"_s});
    }

    // The status line when there is nothing to read, or no file can be read.
    void nothingRead_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("importType");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("messages");
        for (const QString& backend : TestDatabase::backends()) {
            // Import type 2 with no files: no message, only the status text.
            QTest::newRow(qPrintable(backend + u", empty folder"_s))
                << backend << u"2"_s << 0 << u"A megadott útvonalon nincs beolvasható fájl."_s << 0;
            // Import type 3 with two files: one message per file, and the status names D2.txt, the
            // last one handled.
            QTest::newRow(qPrintable(backend + u", unknown import type"_s))
                << backend << u"3"_s << 2 << u"D2.txt --> Beolvasás megszakítva."_s << 2;
        }
    }
    void nothingRead()
    {
        OPEN_TEST_DATABASE(database);
        QFETCH(QString, importType);
        QFETCH(int, files);
        QFETCH(int, messages);
        ImportInstallation installation(database, false, importType);
        // Names run D1.txt to Dn.txt, one record each.
        for (int i = 1; i <= files; ++i)
            installation.writeRecordFile(u"D%1.txt"_s.arg(i), 1);
        installation.logIn();
        TdlBeolv window(*installation.context);
        // One mrOk queued per expected message, so every message is answered.
        for (int i = 0; i < messages; ++i)
            setNextAnswer(mrOk);
        const Showing showing = showImportWindow(window, ImportMode::Auto);
        QTEST(showing.label3, "status");
        const QList<AnsweredQuestion> asked = takeAnsweredQuestions();
        QCOMPARE(asked.size(), messages);
        // Both messages are identical: kind 'I', the single button "R".
        for (const AnsweredQuestion& question : asked)
            QCOMPARE(question,
                     answered(u"Ismeretlen import-fájl típus: 3; ;Állítson be megfelelőt, és indítsa "
                              "újra a beolvasást."_s,
                              u'I', u"R"_s, mrOk));
        QVERIFY(!showing.outcome.fileRead);
        // Neither case records an import.
        QCOMPARE(installation.column(u"select count(*) from Importok"_s), QStringList{u"0"_s});
    }
};

// The menu-started import: the search step, the lists, the reading step.
class TestImportListWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    void init() { clearNextAnswers(); }
    void cleanup() { QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>()); }

    void searchListsAndReadTheSelected_data() { TestDatabase::addBackendRows(); }
    void searchListsAndReadTheSelected()
    {
        OPEN_TEST_DATABASE(database);
        ImportInstallation installation(database, false);
        // Three files with 2 records each, all matching the mask.
        for (const QString& name : {u"D0.txt"_s, u"D1.txt"_s, u"D2.txt"_s})
            installation.writeRecordFile(name, 2);
        installation.logIn();
        // D0.txt was imported under another letter case.
        QVERIFY(installation.dm->qrMuv()->exec(
            u"insert into Importok (nev, usr, dat, ido, tip, ut) values ('d0.TXT', 'USR001', '2025.05.23', "
            "'08:00:00', 'K', '/')"_s));
        // The list window works through this same beolv object, so its search and read showings
        // are showings of beolv and PaintedTexts on beolv.Label3 sees the read step.
        TdlBeolv beolv(*installation.context);
        TdlBeolvas window(beolv, *installation.context);
        QCOMPARE(window.windowTitle(), u"Menüből indított beolvasás"_s);
        bool listsShown = false;
        // The flag is the readiness test of the TdlBeolvas step below.
        connect(&window, &TdlBeolvas::listsShown, this, [&listsShown] { listsShown = true; });

        ModalSteps steps;
        QString searchStatus;
        QString readStatus;
        PaintedTexts painted(beolv.Label3);
        steps.when<TdlBeolv>(
            [&](TdlBeolv* shown) {
                // The first showing is the search step.
                QCOMPARE(shown->Uzemmod(), ImportMode::Search);
                searchStatus = shown->Label3->text();
                press(shown, Qt::Key_Escape);
            },
            idle);
        steps.when<TdlBeolvas>(
            [&](TdlBeolvas* shown) {
                QCOMPARE(shown->Label1->text(), u"Útvonal: "_s + installation.folder.path() + u'/');
                // lb1 holds the stored name d0.TXT; D0.txt counts as already imported despite the
                // letter case, so lb2 holds only D1.txt and D2.txt.
                QCOMPARE(shown->lb1->count(), 1);
                QCOMPARE(shown->lb1->item(0)->text(), u"d0.TXT"_s);
                QCOMPARE(shown->lb2->count(), 2);
                QCOMPARE(shown->lb2->item(0)->text(), u"D1.txt"_s);
                // Nothing selected: the window says so and stays.
                setNextAnswer(mrOk);
                shown->gmRnb1->click();
                QCoreApplication::processEvents();
                QVERIFY(shown->isVisible());
                QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>{answered(
                                                      u"Nincs kiválasztott fájl."_s, u'I', u"R"_s, mrOk)});
                // Queued only after the empty-selection click, so it can only meet the showing
                // started by the second click.
                steps.when<TdlBeolv>(
                    [&](TdlBeolv* reading) {
                        QCOMPARE(reading->Uzemmod(), ImportMode::Read);
                        readStatus = reading->Label3->text();
                        press(reading, Qt::Key_Escape);
                    },
                    idle);
                // Item 1 of lb2 is D2.txt.
                shown->lb2->item(1)->setSelected(true);
                shown->gmRnb1->click();
            },
            [&listsShown](TdlBeolvas*) { return listsShown; });
        // mrOk means the selection was read.
        QCOMPARE(window.exec(), int(mrOk));
        QCOMPARE(searchStatus, u"2 darab beolvasásra váró fájl található."_s);
        QCOMPARE(readStatus, u"D2.txt - KÉSZ. (2 sor)"_s);
        QVERIFY(inOrder(painted.texts, {u"1 kiválasztott fájl beolvasása."_s, u"D2.txt - KÉSZ. (2 sor)"_s}));
        // d0.TXT keeps its row; only D2.txt is added, also with tip K.
        QCOMPARE(installation.column(u"select nev || ' ' || tip from Importok order by nev"_s),
                 (QStringList{u"D2.txt K"_s, u"d0.TXT K"_s}));
        // Only D2.txt's records reach Forg.
        QCOMPARE(installation.column(u"select distinct importfajl from Forg"_s), QStringList{u"D2.txt"_s});
    }

    // "Bezárás" after the search reads nothing.
    void closedWithoutReading()
    {
        // Runs on sqlite only, not once per backend.
        TestDatabase database(u"sqlite"_s);
        ImportInstallation installation(database, false);
        installation.writeRecordFile(u"D1.txt"_s, 1);
        installation.logIn();
        TdlBeolv beolv(*installation.context);
        TdlBeolvas window(beolv, *installation.context);
        bool listsShown = false;
        connect(&window, &TdlBeolvas::listsShown, this, [&listsShown] { listsShown = true; });
        ModalSteps steps;
        // The search showing is ended with its "Rendben" button instead of Esc.
        steps.when<TdlBeolv>([](TdlBeolv* shown) { shown->gmRnb1->click(); }, idle);
        steps.when<TdlBeolvas>([](TdlBeolvas* shown) { shown->gmMgs1->click(); },
                               [&listsShown](TdlBeolvas*) { return listsShown; });
        // mrCancel after "Bezárás", with nothing read.
        QCOMPARE(window.exec(), int(mrCancel));
        // The list still shows D1.txt waiting.
        QCOMPARE(window.lb2->count(), 1);
        QCOMPARE(installation.column(u"select count(*) from Importok"_s), QStringList{u"0"_s});
    }
};

REGISTER_TEST(TestImportWindow)
REGISTER_TEST(TestImportListWindow)
#include "test_import_windows.moc"
