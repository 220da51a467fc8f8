/*
 * Tests the user maintenance form over a real users table, on every test database backend. Each
 * modal window is driven by a callback that ModalSteps runs once a dialog of the given type opens.
 * Message boxes are answered ahead of time with setNextAnswer, and the questions they asked are
 * read back with takeAnsweredQuestions. UsersFixture seeds three users and builds the form around
 * one shared input dialog. cleanup fails a test that leaves any answered question untaken, so each
 * test must take every question it causes. Password changes are confirmed by a real login check
 * rather than by reading the table.
 */
#include "app/core/data_module.h"
#include "app/core/login.h"
#include "app/core/users.h"
#include "app/ui/input_dialog.h"
#include "app/ui/user_list_model.h"
#include "app/ui/users_form.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/dos_edit.h"
#include "common/ui/next_answer.h"
#include "modal_steps.h"
#include "test_database.h"
#include "test_main.h"

#include <QAbstractItemModelTester>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace teloran;

namespace {

// Builds an expected question with an empty fourth argument, so the expected lists stay short.
AnsweredQuestion answered(const QString& text, QChar kind, const QString& buttons, int answer)
{
    return AnsweredQuestion::message(text, kind, buttons, QString(), answer);
}

// Users USR001 to USR003 on a test database, and the form with its input dialog.
struct UsersFixture {
    // dm is declared before users, so *dm already exists when users is built from it. The three
    // users are added in order, giving admin, kati and zoli the ids USR001 to USR003 that the
    // tests select by.
    explicit UsersFixture(TestDatabase& database) : dm(database.dataModule()), users(*dm)
    {
        for (const auto& [name, password] :
             {std::pair{u"admin"_s, u"titok"_s}, std::pair{u"kati"_s, u"alma"_s},
              std::pair{u"zoli"_s, u"korte"_s}})
            QVERIFY(users.add(name, password).has_value());
    }
    // Lists each user as "id name" in the order users.rows() returns them, e.g. "USR004 O'Neil".
    QStringList names() const
    {
        QStringList result;
        const auto rows = users.rows();
        for (const UserRow& row : *rows)
            result.append(row.azon + u' ' + row.nev);
        return result;
    }
    // A refusal's message is answered and forgotten.
    bool canLogIn(const QString& name, const QString& password)
    {
        // Pre-answers the refusal box that a failed login shows. The answer is cleared afterwards
        // so that, when the login succeeds, it is not left over for a later dialog.
        setNextAnswer(mrOk);
        const bool accepted = LoginCheck(users, messageDialogSink()).gmRnb1Click(name, password).accepted;
        takeAnsweredQuestions();
        clearNextAnswers();
        return accepted;
    }

    // Declaration order is construction order: users needs *dm, and form needs both *dm and input.
    std::unique_ptr<Tdm1> dm;
    UserTable users;
    TdlInput3 input;
    TdlUserkarb form{*dm, input};
};

// Selecting all makes the typed text replace the field's content instead of adding to it.
void typeField(TdlInput3* dialog, TdosEdit* field, const QString& text)
{
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    typeInto(dialog, text);
}

} // namespace

// The user maintenance form on a real users table, driven by clicks.
class TestUsersForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    void init() { clearNextAnswers(); }
    // Every question a test causes must have been taken by now, or the test fails here.
    void cleanup() { QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>()); }

    // Only the main user sees "Új felvtel" and "Törlés".
    void buttonsByRights_data()
    {
        // Two rows per backend: the main user USR001 and an ordinary user USR002.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("mainUserButtons");
        for (const QString& backend : TestDatabase::backends()) {
            QTest::newRow(qPrintable(backend + u", USR001"_s)) << backend << u"USR001"_s << true;
            QTest::newRow(qPrintable(backend + u", USR002"_s)) << backend << u"USR002"_s << false;
        }
    }
    void buttonsByRights()
    {
        OPEN_TEST_DATABASE(database);
        QFETCH(QString, user);
        QFETCH(bool, mainUserButtons);
        UsersFixture f(database);
        ModalSteps steps;
        steps.when<TdlUserkarb>([mainUserButtons](TdlUserkarb* form) {
            QCOMPARE(form->windowTitle(), u"Felhasználó karbantartás"_s);
            QCOMPARE(form->model()->rowCount(), 3);
            QCOMPARE(form->gmUjfelvitel->isVisible(), mainUserButtons);
            QCOMPARE(form->gmTorles->isVisible(), mainUserButtons);
            QVERIFY(form->gmModositas->isVisible() && form->gmModositas->isEnabled());
            QCOMPARE(form->gmMgs1->text(), u"Bezárás"_s);
            press(form, Qt::Key_Escape);
        });
        // Escape closes the form and Execute reports mrCancel.
        QCOMPARE(f.form.Execute(user), int(mrCancel));
    }

    // Enter in the list presses no button: the form marks none as its
    // default, and "Új felvtel" is merely the first.
    void enterInTheListPressesNoButton()
    {
        // Runs on SQLite alone, as the key handling does not depend on the backend.
        TestDatabase database(u"sqlite"_s);
        UsersFixture f(database);
        ModalSteps steps;
        bool inputOpened = false;
        steps.when<TdlUserkarb>([&steps, &inputOpened](TdlUserkarb* form) {
            // Registered before Return is pressed, so any input dialog that Return opened would be
            // caught and flagged.
            steps.when<TdlInput3>([&inputOpened](TdlInput3* input) {
                inputOpened = true;
                press(input, Qt::Key_Escape);
            });
            form->dxDBGrid1->setFocus();
            press(form, Qt::Key_Return);
            QVERIFY(form->isVisible());
            // A focused button is pressed by Enter.
            form->gmMgs1->setFocus();
            // Return on the focused "Bezárás" button closes the form, which gives the mrCancel
            // checked below.
            press(form, Qt::Key_Return);
        });
        QCOMPARE(f.form.Execute(u"USR001"_s), int(mrCancel));
        QVERIFY(!inputOpened);
    }

    // USR002 may change only his own password; the name is shown, not editable.
    void ownPasswordOnly_data() { TestDatabase::addBackendRows(); }
    void ownPasswordOnly()
    {
        OPEN_TEST_DATABASE(database);
        UsersFixture f(database);
        ModalSteps steps;
        QString shownName;
        bool nameEditable = true;
        steps.when<TdlUserkarb>([&](TdlUserkarb* form) {
            // USR002 picks another user's row: the info box is pre-answered and no input dialog
            // opens. The input handler is registered only after this, so it serves kati's own
            // change.
            form->selectRow(2); // zoli
            setNextAnswer(mrOk);
            form->gmModositas->click();
            QCOMPARE(
                takeAnsweredQuestions(),
                QList<AnsweredQuestion>{answered(u"Csak a saját jelszó módosítható."_s, u'I', u"R"_s, mrOk)});
            steps.when<TdlInput3>([&](TdlInput3* input) {
                shownName = input->deUser->text();
                nameEditable = input->deUser->isEnabled();
                QVERIFY(input->dePwd1->hasFocus());
                // The apostrophe checks that quotes reach the stored password. Return moves on to
                // the second password field, so the second typing fills the confirmation.
                typeInto(input, u"uj'jelszo"_s);
                press(input, Qt::Key_Return);
                typeInto(input, u"uj'jelszo"_s);
                input->gmRnb1->click();
            });
            form->selectRow(1); // kati, himself
            form->gmModositas->click();
            // The changed row stays selected after the change.
            QCOMPARE(form->selectedRow(), std::optional<int>(1));
            press(form, Qt::Key_Escape);
        });
        f.form.Execute(u"USR002"_s);
        QCOMPARE(shownName, u"kati"_s);
        QVERIFY(!nameEditable);
        // The new password logs in, the old one no longer does, and zoli's password is untouched.
        QVERIFY(f.canLogIn(u"kati"_s, u"uj'jelszo"_s));
        QVERIFY(!f.canLogIn(u"kati"_s, u"alma"_s));
        QVERIFY(f.canLogIn(u"zoli"_s, u"korte"_s));
    }

    // The main user adds a user (a taken name and two different passwords
    // are refused first), changes another's password, and deletes anyone but
    // himself.
    void mainUserMaintains_data() { TestDatabase::addBackendRows(); }
    void mainUserMaintains()
    {
        OPEN_TEST_DATABASE(database);
        UsersFixture f(database);
        ModalSteps steps;
        QList<AnsweredQuestion> inputQuestions;
        steps.when<TdlUserkarb>([&](TdlUserkarb* form) {
            // One input dialog goes through three tries. First the taken name "kati" is refused
            // and the focus returns to the name. Then mismatched passwords empty both password
            // fields and focus the first one. The questions are taken before the third, valid
            // click.
            steps.when<TdlInput3>([&](TdlInput3* input) {
                QCOMPARE(input->windowTitle(), u"Adatbekérés"_s);
                QVERIFY(input->deUser->hasFocus());
                typeInto(input, u"kati"_s);
                typeField(input, input->dePwd1, u"abc"_s);
                typeField(input, input->dePwd2, u"abc"_s);
                setNextAnswer(mrOk);
                input->gmRnb1->click();
                QVERIFY(input->deUser->hasFocus());
                typeField(input, input->deUser, u"O'Neil"_s);
                typeField(input, input->dePwd1, u"abc"_s);
                typeField(input, input->dePwd2, u"abd"_s);
                setNextAnswer(mrOk);
                input->gmRnb1->click();
                QVERIFY(input->dePwd1->hasFocus());
                QVERIFY(input->dePwd1->text().isEmpty() && input->dePwd2->text().isEmpty());
                inputQuestions = takeAnsweredQuestions();
                typeInto(input, u"abc"_s);
                typeField(input, input->dePwd2, u"abc"_s);
                input->gmRnb1->click();
            });
            form->gmUjfelvitel->click();
            // The new user gets the next id, USR004, and becomes the selected row.
            QCOMPARE(form->model()->user(*form->selectedRow()).azon, u"USR004"_s);

            // Deleting row 0, the main user, is refused. For kati, mrNo keeps her and mrYes
            // deletes her, so the count is 3 + 1 - 1 = 3.
            form->selectRow(0);
            setNextAnswer(mrOk);
            form->gmTorles->click();
            form->selectRow(1);
            setNextAnswer(mrNo);
            form->gmTorles->click();
            setNextAnswer(mrYes);
            form->gmTorles->click();
            QCOMPARE(form->model()->rowCount(), 3);
            press(form, Qt::Key_Escape);
        });
        f.form.Execute(u"USR001"_s);
        QCOMPARE(inputQuestions, (QList<AnsweredQuestion>{
                                     answered(u"Ez a felhasználónév már foglalt !"_s, u'H', u"R"_s, mrOk),
                                     answered(u"A két jelszó nem egyezik meg!"_s, u'H', u"R"_s, mrOk)}));
        // The two confirmations for kati come in click order, the refused one first.
        QCOMPARE(takeAnsweredQuestions(),
                 (QList<AnsweredQuestion>{
                     answered(u"A fő felhasználó (USR001) nem törölhető."_s, u'I', u"R"_s, mrOk),
                     answered(u"Biztos benne? (Törlés: kati)"_s, u'K', u"IN"_s, mrNo),
                     answered(u"Biztos benne? (Törlés: kati)"_s, u'K', u"IN"_s, mrYes)}));
        // The apostrophe in "O'Neil" survives storage, and the new user can log in.
        QCOMPARE(f.names(), (QStringList{u"USR001 admin"_s, u"USR003 zoli"_s, u"USR004 O'Neil"_s}));
        QVERIFY(f.canLogIn(u"O'Neil"_s, u"abc"_s));
    }

    // The last row deleted leaves "Törlés" and "Módosítás" disabled.
    void emptyTableDisablesRowButtons_data() { TestDatabase::addBackendRows(); }
    void emptyTableDisablesRowButtons()
    {
        OPEN_TEST_DATABASE(database);
        // No fixture is used, so the users table stays empty.
        auto dm = database.dataModule();
        TdlInput3 input;
        TdlUserkarb form(*dm, input);
        ModalSteps steps;
        steps.when<TdlUserkarb>([](TdlUserkarb* shown) {
            QCOMPARE(shown->model()->rowCount(), 0);
            QVERIFY(!shown->gmTorles->isEnabled());
            QVERIFY(!shown->gmModositas->isEnabled());
            press(shown, Qt::Key_Escape);
        });
        form.Execute(u"USR001"_s);
    }

    void modelChecked()
    {
        UserListModel model;
        // The tester checks the model's consistency on every change, including the reset to no
        // rows below.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The third field of each row is the id, as the Azon column read below shows.
        model.setRows({{u"admin"_s, u"x"_s, u"USR001"_s}, {u"kati"_s, u"y"_s, u"USR002"_s}});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Felhasználónév"_s);
        QCOMPARE(model.index(1, UserListModel::Azon).data().toString(), u"USR002"_s);
        QCOMPARE(model.rowOf(u"USR002"_s), std::optional<int>(1));
        // An empty list resets the model to zero rows.
        model.setRows({});
        QCOMPARE(model.rowCount(), 0);
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
REGISTER_TEST(TestUsersForm)
#include "test_users_form.moc"
