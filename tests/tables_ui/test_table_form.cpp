/*
 * Drives the table maintenance form TdlTkarb with key presses, opened the way the menu opens it.
 * menuTableForm gives the table and KarbArguments for a menu item, and FormFixture::karb may edit
 * those arguments before it calls Karb. Karb runs modally, so each test registers ModalSteps
 * callbacks before the call. Nested steps answer the TInputQuery and editor dialogs the form opens
 * on its own. Message boxes are answered ahead with setNextAnswer and checked with
 * takeAnsweredQuestions; cleanup requires that none remain and removes any installed Clock.
 * Results are checked both in the grid model and with queries on the tables afterwards.
 */
#include "app/core/table_grid_model.h"
#include "app/core/table_maintenance.h"
#include "app/ui/input_query.h"
#include "app/ui/table_form.h"
#include "app/ui/table_grid.h"
#include "common/core/clock.h"
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/next_answer.h"
#include "modal_steps.h"
#include "table_fixture.h"
#include "test_main.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace teloran;
using namespace tables_test;

namespace {

// Builds the record of a plain message box answered with OK, as takeAnsweredQuestions returns it.
AnsweredQuestion plainAnswered(const QString& text)
{
    return AnsweredQuestion::plainMessage(text, mrOk);
}

// Sends the key with KeypadModifier, because the form's "+", "-", "*" and "/" commands in these
// tests come from the keypad.
void keypad(QWidget* window, Qt::Key key)
{
    press(window, key, Qt::KeypadModifier);
}

// The table form on a test database, opened as the menu opens it.
struct FormFixture {
    // dm is declared before form, so the data module exists when form takes *dm.
    explicit FormFixture(TestDatabase& database) : dm(database.dataModule()), form(*dm) {}

    // The result of menuTableForm is used without a check, so menuItem must be one it knows.
    // change, when given, edits the arguments before Karb sees them, and karb returns Karb's
    // result: false after a refused argument or a plain close, and true for a pick in choose mode.
    bool karb(const QString& menuItem, const std::function<void(KarbArguments&)>& change = {})
    {
        std::optional<MenuTableForm> menu = menuTableForm(menuItem);
        if (change)
            change(menu->arguments);
        return form.Karb(form.table(menu->table), menu->arguments);
    }
    // Row and column of the grid's current index, the form's cursor.
    int currentRow() const { return form.dbgTkarb->currentIndex().row(); }
    int currentColumn() const { return form.dbgTkarb->currentIndex().column(); }
    // Reads the model, so it shows what the grid holds even while the database differs.
    QString cell(int row, int column) const { return form.model()->index(row, column).data().toString(); }

    std::unique_ptr<Tdm1> dm;
    TdlTkarb form;
};

// Four companies; by number they sort 0612345, 0620999, 0630111, 1234567, and by name Alfa Kft.
// comes first.
void fillCeges(Tdm1& dm)
{
    insertCeges(dm, {{u"1234567"_s, u"Alfa Kft."_s},
                     {u"0630111"_s, u"Béta Bt."_s},
                     {u"0612345"_s, u"Cirmos Zrt."_s},
                     {u"0620999"_s, u"Dömötör"_s}});
}

// Types into the input query that comes next and answers with Enter.
void answerInputQuery(ModalSteps& steps, const QString& text, QString* caption = nullptr,
                      QString* prompt = nullptr)
{
    // text and the two pointers are captured by value, so caption and prompt must still exist when
    // the dialog opens. They are read before anything is typed.
    steps.when<TInputQuery>([text, caption, prompt](TInputQuery* query) {
        if (caption)
            *caption = query->windowTitle();
        if (prompt)
            *prompt = query->Prompt->text();
        // Select all so the typed text replaces any proposed text; an empty answer is made with
        // Delete over the selection.
        query->Edit->selectAll();
        if (text.isEmpty())
            press(query, Qt::Key_Delete);
        else
            typeInto(query, text);
        // Return accepts the query, which returns control to the form.
        press(query, Qt::Key_Return);
    });
}

// The editor form of Karb2: it changes the current company's name itself.
class EditorDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
};

} // namespace

// The table form driven by keys, on the tables of the menu items.
class TestTableForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    void init() { clearNextAnswers(); }
    void cleanup()
    {
        QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>());
        // Removes any Clock a test installed, so later tests do not see it.
        Clock::install(nullptr);
    }

    // Karb refuses its arguments with a message box and opens nothing.
    void argumentRefusals_data()
    {
        // fault picks which argument is broken, and message is the box Karb should show for it.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no sort order") << 0 << u"Legalább egy INDEXNÉV kell."_s;
        QTest::newRow("fewer titles") << 1 << u"Kevesebb INDEXCÍM mint INDEXNÉV."_s;
        QTest::newRow("search without field") << 2 << u"Kereséshez, keresési MEZŐT is kell megadni."_s;
    }
    void argumentRefusals()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        // Karb refuses before the form opens, so one sqlite database is enough and no rows are
        // needed.
        TestDatabase database(u"sqlite"_s);
        FormFixture f(database);
        // One answer for the one refusal box.
        setNextAnswer(mrOk);
        // 0 leaves no sort order, 1 adds an order name without a title, 2 sets a search text
        // without a search field.
        const bool result = f.karb(u"mpCeges"_s, [fault](KarbArguments& a) {
            if (fault == 0)
                a.OrderNames.clear();
            else if (fault == 1)
                a.OrderNames.append(u"TELSZAM"_s);
            else
                a.SearchText = u"06"_s;
        });
        QVERIFY(!result);
        QVERIFY(!f.form.isVisible());
        QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>{plainAnswered(message)});
    }

    // "Céges telefonszámok": keypad "+" asks for the number; an empty one is
    // too short, an existing one exists, a new one is stored in upper case
    // and its partner name is typed at once in the second column.
    void newCompanyNumber_data() { TestDatabase::addBackendRows(); }
    void newCompanyNumber()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        fillCeges(*f.dm);
        ModalSteps steps;
        QString caption;
        QString prompt;
        QList<AnsweredQuestion> refusals;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            QCOMPARE(form->windowTitle(), u"Céges telefonszámok"_s);
            // Maintenance mode shows delete, add and modify, and hides gmRnb1; in choose mode it
            // shows as "Választ".
            QVERIFY(form->sbTorol->isVisible() && form->sbFelvesz->isVisible() &&
                    form->sbModosit->isVisible());
            QCOMPARE(form->gmMgs1->text(), u"Bezár"_s);
            QVERIFY(!form->gmRnb1->isVisible());
            // Two answers for the two refusals that come next.
            setNextAnswer(mrOk);
            setNextAnswer(mrOk);
            // One keypad "+" uses both queued queries. The empty answer is refused and the number
            // is asked again; the existing number's refusal then ends the attempt, and the row
            // count stays 4.
            answerInputQuery(steps, QString(), &caption, &prompt);
            answerInputQuery(steps, u"0612345"_s);
            keypad(form, Qt::Key_Plus);
            refusals = takeAnsweredQuestions();
            QCOMPARE(f.form.model()->rowCount(), 4);

            // A valid new number is stored in upper case, "06 1 ab" becoming "06 1 AB". The form
            // then goes straight into modifying, with the cursor and an open editor on the partner
            // name column.
            answerInputQuery(steps, u"06 1 ab"_s);
            keypad(form, Qt::Key_Plus);
            QVERIFY(form->isModifying());
            // While modifying, pnModosit takes the place of Label1 and gmRnb1 becomes the confirm
            // button.
            QVERIFY(form->pnModosit->isVisible() && !form->Label1->isVisible());
            QCOMPARE(form->gmRnb1->text(), u"Rendben"_s);
            QCOMPARE(f.cell(f.currentRow(), 0), u"06 1 AB"_s);
            QCOMPARE(f.currentColumn(), 1);
            QVERIFY(form->dbgTkarb->currentEditor());
            typeInto(form, u"Új partner"_s);
            // Ctrl+Enter saves the row and ends the modification.
            press(form, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(!form->isModifying());
            press(form, Qt::Key_Escape);
        });
        // Closing the form with Escape in maintenance mode makes Karb return false.
        QVERIFY(!f.karb(u"mpCeges"_s));
        QCOMPARE(caption, u"Új törzsadat"_s);
        QCOMPARE(prompt, u"Tel.szám"_s);
        QCOMPARE(refusals,
                 (QList<AnsweredQuestion>{
                     plainAnswered(u"Nem lehet 1 karakternél rövidebb, és 20 karakternél hosszabb."_s),
                     plainAnswered(u"Ez a törzsadat már létezik."_s)}));
        QCOMPARE(rows(*f.dm, u"select telszam, megnev from Ceges where telszam like '06 1%'"_s),
                 QStringList{u"06 1 AB | Új partner"_s});
    }

    // Typing finds a row by the current order; Backspace takes the text back
    // to the first row; a text that matches nothing leaves the cursor and
    // shows "Nincs találat", and Enter then starts no modification.
    void typeAhead_data() { TestDatabase::addBackendRows(); }
    void typeAhead()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        fillCeges(*f.dm);
        ModalSteps steps;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            // 0612345, 0620999, 0630111, 1234567
            typeInto(form, u"062"_s);
            // The typed text shows in pnKeres; "062" finds 0620999, row 1 in number order.
            QCOMPARE(form->pnKeres->text(), u"062"_s);
            QCOMPARE(f.currentRow(), 1);
            QVERIFY(!form->pnNincs->isVisible());
            // Each Backspace drops one character; with the text down to "0", the cursor stays on a
            // matching row.
            press(form, Qt::Key_Backspace);
            press(form, Qt::Key_Backspace);
            QCOMPARE(form->pnKeres->text(), u"0"_s);
            // Clearing the search text takes the cursor back to row 0.
            press(form, Qt::Key_Backspace);
            QCOMPARE(f.currentRow(), 0);
            // "12" already reaches 1234567 (row 3). The "x" matches nothing, so the cursor stays
            // there, the text is kept and pnNincs appears.
            typeInto(form, u"12x"_s);
            QCOMPARE(f.currentRow(), 3);
            QVERIFY(form->pnNincs->isVisible());
            QCOMPARE(form->pnKeres->text(), u"12x"_s);
            // Enter after a failed search clears the search and hides pnNincs; it does not start a
            // modification.
            press(form, Qt::Key_Return);
            QVERIFY(!form->isModifying());
            QVERIFY(!form->pnNincs->isVisible());
            QCOMPARE(form->pnKeres->text(), QString());
            press(form, Qt::Key_Escape);
        });
        f.karb(u"mpCeges"_s);
    }

    // Keypad "/" goes round the sort orders, their titles in pnIndex; the
    // opening search field chooses its order.
    void sortOrders_data() { TestDatabase::addBackendRows(); }
    void sortOrders()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        fillCeges(*f.dm);
        ModalSteps steps;
        QStringList titles;
        QStringList firstRows;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            // Records the title and first row before each press, so the three entries are the
            // first order, the second, and the first again.
            for (int i = 0; i < 3; ++i) {
                titles.append(form->pnIndex->text());
                firstRows.append(f.cell(0, 0));
                keypad(form, Qt::Key_Slash);
            }
            press(form, Qt::Key_Escape);
        });
        f.karb(u"mpCeges"_s);
        QCOMPARE(titles, (QStringList{u"Tel.szám"_s, u"Megnevezés"_s, u"Tel.szám"_s}));
        // In name order the first row is 1234567, Alfa Kft.
        QCOMPARE(firstRows, (QStringList{u"0612345"_s, u"1234567"_s, u"0612345"_s}));

        // Registered after the first Karb returns, so it runs when the second Karb opens the form.
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            QCOMPARE(form->pnIndex->text(), u"Megnevezés"_s);
            QCOMPARE(f.cell(f.currentRow(), 1), u"Cirmos Zrt."_s);
            press(form, Qt::Key_Escape);
        });
        // Searching the megnev field opens in the name order. Although no name equals "CIRKUSZ",
        // the cursor lands on Cirmos Zrt.
        f.karb(u"mpCeges"_s, [](KarbArguments& a) {
            a.SearchField = u"megnev"_s;
            a.SearchText = u"CIRKUSZ"_s;
        });
    }

    // The type of an account is chosen from its pick list; "2-Magán" keeps 2.
    void pickList_data() { TestDatabase::addBackendRows(); }
    void pickList()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        QVERIFY(exec(*f.dm, u"insert into Account (azon, nev, tipus) values ('A0001', 'Kiss', '1')"_s));
        ModalSteps steps;
        QStringList items;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            // Keypad "*" starts modifying the current row at column 1.
            keypad(form, Qt::Key_Asterisk);
            QCOMPARE(f.currentColumn(), 1);
            press(form, Qt::Key_Return);
            // QTRY because moving to column 2 and opening its editor may finish only after the
            // event loop runs. That column's editor is a pick list.
            QTRY_COMPARE(f.currentColumn(), 2);
            QTRY_VERIFY(qobject_cast<QComboBox*>(form->dbgTkarb->currentEditor()));
            auto* combo = qobject_cast<QComboBox*>(form->dbgTkarb->currentEditor());
            for (int i = 0; i < combo->count(); ++i)
                items.append(combo->itemText(i));
            // The list items show code and name, and the row's type 1 is preselected.
            QCOMPARE(combo->currentText(), u"1-Céges"_s);
            press(form, Qt::Key_Down);
            QCOMPARE(combo->currentText(), u"2-Magán"_s);
            // Ctrl+Enter saves only the code part, so the cell and the database hold "2".
            press(form, Qt::Key_Return, Qt::ControlModifier);
            QCOMPARE(f.cell(0, 2), u"2"_s);
            press(form, Qt::Key_Escape);
        });
        f.karb(u"mpAzonok"_s);
        QCOMPARE(items, (QStringList{u"1-Céges"_s, u"2-Magán"_s}));
        QCOMPARE(rows(*f.dm, u"select azon, nev, tipus from Account"_s), QStringList{u"A0001 | Kiss | 2"_s});
    }

    // Operations "UM": no delete button, and keypad "-" does nothing.
    void noDelete_data() { TestDatabase::addBackendRows(); }
    void noDelete()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        QVERIFY(exec(*f.dm, u"insert into Kodok (kod, nev, tipus) values ('1234', 'Kiss', '1')"_s));
        ModalSteps steps;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            // The mpKodok menu item's operations hide the delete button but keep add.
            QCOMPARE(form->windowTitle(), u"Titkos kódok"_s);
            QVERIFY(!form->sbTorol->isVisible());
            QVERIFY(form->sbFelvesz->isVisible());
            // Neither keypad "-" nor a direct click on the hidden button deletes the row, as the
            // final query shows.
            keypad(form, Qt::Key_Minus);
            form->sbTorol->click();
            press(form, Qt::Key_Escape);
        });
        f.karb(u"mpKodok"_s);
        QCOMPARE(rows(*f.dm, u"select kod from Kodok"_s), QStringList{u"1234"_s});
    }

    // Keypad "-" asks before it deletes.
    void deleteQuestion_data() { TestDatabase::addBackendRows(); }
    void deleteQuestion()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        fillCeges(*f.dm);
        ModalSteps steps;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            // "No" on row 0 keeps 0612345. After Down, "Yes" deletes 0620999, and the cursor moves
            // on to the next row, 0630111.
            setNextAnswer(mrNo);
            keypad(form, Qt::Key_Minus);
            press(form, Qt::Key_Down);
            setNextAnswer(mrYes);
            keypad(form, Qt::Key_Minus);
            QCOMPARE(f.cell(f.currentRow(), 0), u"0630111"_s);
            press(form, Qt::Key_Escape);
        });
        f.karb(u"mpCeges"_s);
        // Only the first answered question's text and dialog kind are compared with this one.
        const AnsweredQuestion question =
            AnsweredQuestion::simpleDialog(0, u"Valóban TÖRLI ezt a törzsadatot ?"_s);
        QList<AnsweredQuestion> answered = takeAnsweredQuestions();
        QCOMPARE(answered.size(), 2);
        QCOMPARE(answered[0].text, question.text);
        QCOMPARE(answered[0].dialogKind, 0);
        QCOMPARE(rows(*f.dm, u"select telszam from Ceges order by telszam"_s),
                 (QStringList{u"0612345"_s, u"0630111"_s, u"1234567"_s}));
    }

    // Enter moves along the columns, from the last to the second; closing
    // then asks, and "Nem" keeps the form; Esc drops the change unasked.
    void enterAlongColumnsAndClose_data() { TestDatabase::addBackendRows(); }
    void enterAlongColumnsAndClose()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        QVERIFY(exec(
            *f.dm,
            u"insert into Dijak2 (telszam, megnev, percdij, egyosszegu) values ('06801', 'Zöld', 1, 0)"_s));
        ModalSteps steps;
        QList<int> columns;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            // Enter on a row that is not being modified starts modifying at column 1, and the name
            // is typed there.
            press(form, Qt::Key_Return); // starts the modification
            QVERIFY(form->isModifying());
            columns.append(f.currentColumn());
            typeInto(form, u"Kék"_s);
            // Each Enter moves to the next column; Enter on column 3, the last, wraps to column 1
            // rather than to the key column 0, giving 1, 2, 3, 1.
            for (int i = 0; i < 3; ++i) {
                const int before = f.currentColumn();
                press(form, Qt::Key_Return);
                QTRY_VERIFY(f.currentColumn() != before);
                QTRY_VERIFY(form->dbgTkarb->currentEditor());
                columns.append(f.currentColumn());
            }
            QVERIFY(form->hasUnsavedChanges());
            // Closing with unsaved changes asks first, and "No" keeps the form open.
            setNextAnswer(mrNo);
            form->close();
            QVERIFY(form->isVisible());
            QCOMPARE(takeAnsweredQuestions(),
                     QList<AnsweredQuestion>{AnsweredQuestion::message(
                         u"A változásokat nem mentette.;Valóban kilép?"_s, u'K', u"IN"_s, QString(), mrNo)});
            // Escape drops the change without asking, so the cell shows "Zöld" again, and the
            // second close goes through unasked.
            press(form, Qt::Key_Escape);
            QVERIFY(!form->isModifying());
            QCOMPARE(f.cell(0, 1), u"Zöld"_s);
            form->close();
        });
        f.karb(u"mpDijak2"_s);
        QCOMPARE(columns, (QList<int>{1, 2, 3, 1}));
        QCOMPARE(rows(*f.dm, u"select megnev from Dijak2"_s), QStringList{u"Zöld"_s});
    }

    // Ctrl+Enter saves the only row of a table; nothing else is written.
    void saveSingleRow_data() { TestDatabase::addBackendRows(); }
    void saveSingleRow()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        QVERIFY(exec(
            *f.dm,
            u"insert into Dijak2 (telszam, megnev, percdij, egyosszegu) values ('06801', 'Zöld', 1, 0)"_s));
        ModalSteps steps;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            // Keypad "*" starts modifying at column 1, and Enter moves on to the fee column 2.
            keypad(form, Qt::Key_Asterisk);
            press(form, Qt::Key_Return);
            QTRY_COMPARE(f.currentColumn(), 2);
            QTRY_VERIFY(form->dbgTkarb->currentEditor());
            // Select all so the typed fee replaces the old one.
            qobject_cast<QLineEdit*>(form->dbgTkarb->currentEditor())->selectAll();
            typeInto(form, u"12,5"_s);
            // Ctrl+Enter saves and leaves no unsaved changes. The grid shows the fee as typed,
            // "12,5", while the database holds 12.5.
            press(form, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(!form->isModifying());
            QVERIFY(!form->hasUnsavedChanges());
            QCOMPARE(f.cell(0, 2), u"12,5"_s);
            form->close();
        });
        f.karb(u"mpDijak2"_s);
        QCOMPARE(rows(*f.dm, u"select telszam, megnev, percdij from Dijak2"_s),
                 QStringList{u"06801 | Zöld | 12.5"_s});
    }

    // Moving to another row saves the row being modified.
    void rowChangeSaves_data() { TestDatabase::addBackendRows(); }
    void rowChangeSaves()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        fillCeges(*f.dm);
        ModalSteps steps;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            // Keypad "*" opens an editor at once on the name of row 0, 0612345.
            keypad(form, Qt::Key_Asterisk);
            qobject_cast<QLineEdit*>(form->dbgTkarb->currentEditor())->selectAll();
            typeInto(form, u"Első"_s);
            // Moving down saves the row being modified and ends the modification.
            press(form, Qt::Key_Down);
            QVERIFY(!form->isModifying());
            QCOMPARE(f.currentRow(), 1);
            press(form, Qt::Key_Escape);
        });
        f.karb(u"mpCeges"_s);
        QCOMPARE(rows(*f.dm, u"select megnev from Ceges where telszam = '0612345'"_s),
                 QStringList{u"Első"_s});
    }

    // A new key the database refuses (it exists outside the filter) is
    // shown with the database's text; the form goes on.
    void refusedByTheDatabase_data() { TestDatabase::addBackendRows(); }
    void refusedByTheDatabase()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        QVERIFY(exec(*f.dm, u"insert into Account (azon, nev, tipus) values ('A0001', 'Kiss', '1')"_s));
        QVERIFY(exec(*f.dm, u"insert into Account (azon, nev, tipus) values ('A0002', 'Nagy', '2')"_s));
        ModalSteps steps;
        QList<AnsweredQuestion> answered;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            // The TIPUS;1 filter shows only A0001, so A0002 is not in the grid.
            QCOMPARE(f.form.model()->rowCount(), 1);
            // Adding A0002, which exists outside the filter, is refused by the database. The box
            // shows the database's text and the form stays without a new row.
            answerInputQuery(steps, u"A0002"_s);
            setNextAnswer(mrOk);
            keypad(form, Qt::Key_Plus);
            answered = takeAnsweredQuestions();
            QVERIFY(!form->isModifying());
            QCOMPARE(f.form.model()->rowCount(), 1);
            // A0003 is accepted and saved; the final rows show it stored with type 1, the filter's
            // value.
            answerInputQuery(steps, u"A0003"_s);
            keypad(form, Qt::Key_Plus);
            QVERIFY(form->isModifying());
            press(form, Qt::Key_Return, Qt::ControlModifier);
            press(form, Qt::Key_Escape);
        });
        f.karb(u"mpAzonok"_s, [](KarbArguments& a) { a.Filter = u"TIPUS;1"_s; });
        QCOMPARE(answered.size(), 1);
        QVERIFY(answered[0].text.startsWith(u"Az adatbázis nem fogadta el a változást:;"_s));
        QCOMPARE(answered[0].kind, u'H');
        QCOMPARE(rows(*f.dm, u"select azon, tipus from Account order by azon"_s),
                 (QStringList{u"A0001 | 1"_s, u"A0002 | 2"_s, u"A0003 | 1"_s}));
    }

    // Choose mode: Enter picks the row, Karb is true and gives its key.
    void chooseMode_data() { TestDatabase::addBackendRows(); }
    void chooseMode()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        fillCeges(*f.dm);
        ModalSteps steps;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            // Mode 1 is choose mode, where gmRnb1 shows as "Választ".
            QVERIFY(form->gmRnb1->isVisible());
            QCOMPARE(form->gmRnb1->text(), u"Választ"_s);
            // Down moves to row 1, 0620999 in number order, and Enter picks it and closes the
            // form.
            press(form, Qt::Key_Down);
            press(form, Qt::Key_Return);
        });
        QVERIFY(f.karb(u"mpCeges"_s, [](KarbArguments& a) { a.Mode = 1; }));
        QCOMPARE(f.form.chosenKey(), u"0620999"_s);
    }

    // Keys counted on (AUTO) and dates (DAT) with the date dialog; a bad
    // date is shown and asked again.
    void keyModes_data() { TestDatabase::addBackendRows(); }
    void keyModes()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        QVERIFY(exec(*f.dm, u"insert into Account (azon, nev, tipus) values ('A0009', 'Kiss', '1')"_s));
        ModalSteps steps;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            // With the AUTO;A0001 key mode no query opens; the next key A0010 follows the highest
            // existing A0009. The row is stored at once and survives both Escapes.
            keypad(form, Qt::Key_Plus);
            press(form, Qt::Key_Escape);
            press(form, Qt::Key_Escape);
        });
        f.karb(u"mpAzonok"_s, [](KarbArguments& a) { a.NewKey = u"AUTO;A0001"_s; });
        QCOMPARE(rows(*f.dm, u"select azon from Account order by azon"_s),
                 (QStringList{u"A0009"_s, u"A0010"_s}));

        // An existing date key 2024.01.31, next to which the DAT mode proposes a date.
        insertCeges(*f.dm, {{u"2024.01.31"_s, u"Nap"_s}});
        QString proposed;
        int cursor = -1;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            steps.when<TInputQuery>([&](TInputQuery* query) {
                // The query proposes 2024.02.01 with the cursor at 8, just before the day digits;
                // the edit shows typed digits with dots.
                proposed = query->Edit->displayText();
                cursor = query->Edit->cursorPosition();
                // Month 13 is refused with a simple dialog of kind 4, and the query opens again
                // showing the refused text.
                query->Edit->setText(u"20241301"_s);
                setNextAnswer(mrOk);
                press(query, Qt::Key_Return);
            });
            steps.when<TInputQuery>([&](TInputQuery* query) {
                QCOMPARE(query->Edit->displayText(), u"2024.13.01"_s);
                // A valid date goes in and is stored as 2024.02.05.
                query->Edit->setText(u"20240205"_s);
                press(query, Qt::Key_Return);
            });
            keypad(form, Qt::Key_Plus);
            press(form, Qt::Key_Escape);
            press(form, Qt::Key_Escape);
        });
        f.karb(u"mpCeges"_s, [](KarbArguments& a) { a.NewKey = u"DAT"_s; });
        QCOMPARE(proposed, u"2024.02.01"_s);
        QCOMPARE(cursor, 8);
        const QList<AnsweredQuestion> answered = takeAnsweredQuestions();
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered[0].source, AnsweredQuestion::SimpleDialog);
        QCOMPARE(answered[0].dialogKind, 4);
        QCOMPARE(rows(*f.dm, u"select telszam from Ceges order by telszam"_s),
                 (QStringList{u"2024.01.31"_s, u"2024.02.05"_s}));
    }

    // With an editor form, "*" shows it and the grid reads the row again;
    // a new row whose editor is cancelled goes again.
    void editorForm_data() { TestDatabase::addBackendRows(); }
    void editorForm()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        fillCeges(*f.dm);
        // Karb2 takes this dialog as the row editor and opens it instead of editing in the grid.
        EditorDialog editor;
        ModalSteps steps;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            press(form, Qt::Key_Down);
            steps.when<EditorDialog>([&](EditorDialog* dialog) {
                // Changes the row behind the form's back; after accept the grid reads the row
                // again and shows the new name.
                QVERIFY(exec(*f.dm, u"update Ceges set megnev = 'Máshol írva' where telszam = '0620999'"_s));
                dialog->accept();
            });
            keypad(form, Qt::Key_Asterisk);
            // Keypad "*" with an editor form starts no grid modification.
            QVERIFY(!form->isModifying());
            QCOMPARE(f.cell(f.currentRow(), 0), u"0620999"_s);
            QCOMPARE(f.cell(f.currentRow(), 1), u"Máshol írva"_s);

            answerInputQuery(steps, u"0699"_s);
            // Rejecting the editor for the new number 0699 removes that row again, so the count
            // stays 4.
            steps.when<EditorDialog>([](EditorDialog* dialog) { dialog->reject(); });
            keypad(form, Qt::Key_Plus);
            QCOMPARE(f.form.model()->rowCount(), 4);
            press(form, Qt::Key_Escape);
        });
        std::optional<MenuTableForm> menu = menuTableForm(u"mpCeges"_s);
        f.form.Karb2(editor, f.form.table(menu->table), menu->arguments);
        QCOMPARE(rows(*f.dm, u"select count(*) from Ceges"_s), QStringList{u"4"_s});
    }

    // After a trunk group is chosen, its individually priced numbers are kept
    // in its own table.
    void groupTable_data() { TestDatabase::addBackendRows(); }
    void groupTable()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        // Binding trunk group C makes menuTableForm, given the group, choose Dijak2C.
        QVERIFY(f.dm->bindTariffGroup(u"C"_s).has_value());
        ModalSteps steps;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            QCOMPARE(form->windowTitle(), u"Percdíjak"_s);
            answerInputQuery(steps, u"06801"_s);
            keypad(form, Qt::Key_Plus);
            typeInto(form, u"Zöld"_s);
            press(form, Qt::Key_Return, Qt::ControlModifier);
            press(form, Qt::Key_Escape);
        });
        std::optional<MenuTableForm> menu = menuTableForm(u"mpDijak2"_s, f.dm->tariffGroup());
        QCOMPARE(menu->table, u"Dijak2C"_s);
        f.form.Karb(f.form.table(menu->table), menu->arguments);
        QCOMPARE(rows(*f.dm, u"select telszam, megnev from Dijak2C"_s), QStringList{u"06801 | Zöld"_s});
        // The default Dijak2 table gets nothing.
        QCOMPARE(rows(*f.dm, u"select count(*) from Dijak2"_s), QStringList{u"0"_s});
    }

    // The first two columns stay while the others scroll sideways.
    void fixedColumns_data() { TestDatabase::addBackendRows(); }
    void fixedColumns()
    {
        OPEN_TEST_DATABASE(database);
        FormFixture f(database);
        QVERIFY(exec(
            *f.dm,
            u"insert into Dijak2 (telszam, megnev, percdij, egyosszegu) values ('06801', 'Zöld', 1, 0)"_s));
        ModalSteps steps;
        steps.when<TdlTkarb>([&](TdlTkarb* form) {
            TkarbGrid* grid = form->dbgTkarb;
            // A 600-pixel width is too narrow for all columns, so the band scroll bar appears;
            // QTRY waits for the layout.
            form->resize(600, form->height());
            QTRY_VERIFY(grid->bandScrollBar()->isVisible());
            // End goes to column 3. The band scrolls by hiding column 2, while columns 0 and 1
            // stay shown.
            press(form, Qt::Key_End);
            QCOMPARE(f.currentColumn(), 3);
            QVERIFY(grid->scrollOffset() > 0);
            QVERIFY(!grid->isColumnHidden(0) && !grid->isColumnHidden(1) && !grid->isColumnHidden(3));
            QVERIFY(grid->isColumnHidden(2));
            // Left goes back to column 2, which resets the offset and shows the column again.
            press(form, Qt::Key_Left);
            QCOMPARE(grid->scrollOffset(), 0);
            QVERIFY(!grid->isColumnHidden(2));
            press(form, Qt::Key_Escape);
        });
        f.karb(u"mpDijak2"_s);
    }
};

// Adds the class to the test runner. The moc include is needed for the Q_OBJECT classes declared
// in this .cpp.
REGISTER_TEST(TestTableForm)
#include "test_table_form.moc"
