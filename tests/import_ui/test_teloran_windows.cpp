/*
 * Starts the whole program through TeloranWindows on a test installation and drives its windows
 * from the main window's menu: the start-up import, the master-data and tariff tables, the
 * parameter dialogs, the fee calculation and the list forms. Program sets up the installation,
 * adds the user admin and sets AUTOSTART in Ceg.ini. start then builds the context and windows,
 * queues the login step and waits for startupFinished. Each test queues ModalSteps for the modal
 * windows it expects before starting or triggering a menu action, records what they show and
 * closes them with Esc. cleanup requires that every question asked has been taken.
 */
#include "app/core/login.h"
#include "app/core/users.h"
#include "app/ui/login_dialog.h"
#include "app/ui/main_window.h"
#include "app/ui/table_form.h"
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/dos_edit.h"
#include "common/ui/next_answer.h"
#include "import/ui/import_list_window.h"
#include "import/ui/import_window.h"
#include "import_fixture.h"
#include "lists/ui/call_list_form.h"
#include "lists/ui/master_list_form.h"
#include "modal_steps.h"
#include "app/ui/setup_dialog.h"
#include "pricing/ui/area_window.h"
#include "pricing/ui/group_chooser.h"
#include "pricing/ui/pricing_window.h"
#include "teloran/windows/teloran_windows.h"
#include "test_main.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace teloran;

namespace {

// Teloran's windows on an installation with the main user admin, whose
// program parameters start the import at start-up.
struct Program {
    // askFirst goes to ImportInstallation; with true the start-up import asks before reading.
    Program(TestDatabase& database, bool askFirst) : installation(database, askFirst)
    {
        auto dm = database.dataModule();
        // The password added here is the one the login step types.
        QVERIFY(UserTable(*dm).add(u"admin"_s, u"titok"_s).has_value());
        IniFile ceg(database.baseDirectory() + u"Ceg.ini"_s);
        // AUTOSTART 1 makes the import run right after login; tests that are not about importing
        // write 0 before calling start.
        QVERIFY(ceg.writeString(u"IMPORT"_s, u"AUTOSTART"_s, u"1"_s).has_value());
    }
    // Starts the program; the user logs in as admin.
    bool start(ModalSteps& steps)
    {
        // The context and windows are made here, not in the constructor, so whatever a test writes
        // into Ceg.ini between constructing Program and calling start is already in place when
        // they are built.
        context = std::make_unique<TeloranContext>(installation.database.iniFileName(), registry.path());
        windows = std::make_unique<TeloranWindows>(*context, lastUser);
        // The login step moves focus from the name field with Tab, types the password and confirms
        // with "Rendben".
        steps.when<TdlPasswd>([](TdlPasswd* dialog) {
            dialog->deNev->setFocus();
            press(dialog, Qt::Key_Tab);
            typeInto(dialog, u"titok"_s);
            dialog->gmRnb1->click();
        });
        // The spy is connected before show so a quick startupFinished is not missed.
        QSignalSpy finished(&windows->dlAform1(), &TdlAform1::startupFinished);
        windows->dlAform1().show();
        // Waits up to 30 seconds; succeeds only if startupFinished came and its first argument is
        // true.
        return finished.wait(30000) && finished.front().front().toBool();
    }

    ImportInstallation installation;
    TempFolder registry;
    // Members are built in declaration order: registry must exist before settings takes a file
    // from it, and settings before lastUser takes its address.
    QSettings settings{registry.file(u"registry.ini"_s), QSettings::IniFormat};
    LastUser lastUser{&settings};
    // windows is declared after context, so it is destroyed first while the context it was given
    // still exists.
    std::unique_ptr<TeloranContext> context;
    std::unique_ptr<TeloranWindows> windows;
};

// Readiness test for TdlBeolv steps: acts only once "Rendben" is visible again.
bool idle(TdlBeolv* window)
{
    return window->gmRnb1->isVisible();
}

// Tab texts of pcSetup, in tab order.
QStringList pageTitles(const TdlSetup* dialog)
{
    QStringList titles;
    for (int i = 0; i < dialog->pcSetup->count(); ++i)
        titles.append(dialog->pcSetup->tabText(i));
    return titles;
}

} // namespace

// The import windows in the program: at start-up and from the menu.
class TestTeloranWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    void init() { clearNextAnswers(); }
    // Fails the slot if any question asked was left untaken.
    void cleanup() { QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>()); }

    // AUTOSTART: after the login the import window reads the waiting files;
    // then "Beolvasás" in the menu finds nothing new.
    void importAtStartAndFromTheMenu_data() { TestDatabase::addBackendRows(); }
    void importAtStartAndFromTheMenu()
    {
        OPEN_TEST_DATABASE(database);
        Program program(database, false);
        IniFile ceg(database.baseDirectory() + u"Ceg.ini"_s);
        QVERIFY(ceg.writeString(u"DIJHOZ"_s, u"MobPERCDIJ"_s, u"40"_s).has_value());
        // One waiting file with 2 records, read by the start-up import.
        program.installation.writeRecordFile(u"D052325A.txt"_s, 2);
        ModalSteps steps;
        QString autoStatus;
        steps.when<TdlBeolv>(
            [&autoStatus](TdlBeolv* window) {
                QCOMPARE(window->Uzemmod(), ImportMode::Auto);
                autoStatus = window->Label3->text();
                press(window, Qt::Key_Escape);
            },
            idle);
        // A file was read: the new calls are priced at once, the summary
        // stays in the window until the user closes it.
        QString pricingStatus;
        // The readiness test waits for the summary text, so Esc is pressed only after pricing has
        // finished.
        steps.when<TdlDijszam>(
            [&pricingStatus](TdlDijszam* window) {
                pricingStatus = window->Label2->text();
                press(window, Qt::Key_Escape);
            },
            [](TdlDijszam* window) { return window->Label2->text().startsWith(u"Összes tétel"_s); });
        // start returns only after the import and pricing windows have been closed by their steps.
        QVERIFY(program.start(steps));
        QCOMPARE(autoStatus, u"D052325A.txt - KÉSZ. (2 sor)"_s);
        QCOMPARE(pricingStatus, u"Összes tétel: 2\nDíj számolva: 2\nNem sikerült: 0"_s);
        program.installation.logIn();
        // "AUSR001" is tip A followed by user USR001.
        QCOMPARE(program.installation.column(u"select tip || usr from Importok"_s),
                 QStringList{u"AUSR001"_s});
        QCOMPARE(program.installation.column(u"select distinct nev2 from Forg"_s), QStringList{u"Mobil díj"_s});

        QString searchStatus;
        QStringList imported;
        int waiting = -1;
        // The same steps object takes the menu run's steps after the start-up ones.
        steps.when<TdlBeolv>(
            [&searchStatus](TdlBeolv* window) {
                searchStatus = window->Label3->text();
                press(window, Qt::Key_Escape);
            },
            idle);
        // This step waits until lb1 lists the imported file.
        steps.when<TdlBeolvas>(
            [&](TdlBeolvas* window) {
                for (int i = 0; i < window->lb1->count(); ++i)
                    imported.append(window->lb1->item(i)->text());
                waiting = window->lb2->count();
                press(window, Qt::Key_Escape);
            },
            [](TdlBeolvas* window) { return window->lb1->count() > 0; });
        // trigger returns only after both modal windows are closed, so the captured values can be
        // checked right after.
        program.windows->dlAform1().menuAction(u"mpBeolvas"_s)->trigger();
        QCOMPARE(searchStatus, u"Nincs beolvasásra váró fájl."_s);
        QCOMPARE(imported, QStringList{u"D052325A.txt"_s});
        QCOMPARE(waiting, 0);

        // Closing the main window asks one question; mrYes answers it and taking it keeps cleanup
        // empty.
        setNextAnswer(mrYes);
        program.windows->dlAform1().close();
        QCOMPARE(takeAnsweredQuestions().size(), 1);
    }

    // Declining the question at start-up leaves the files waiting; the
    // program starts all the same.
    void declinedAtStart()
    {
        TestDatabase database(u"sqlite"_s);
        // true makes the start-up import ask first.
        Program program(database, true);
        program.installation.writeRecordFile(u"D1.txt"_s, 1);
        ModalSteps steps;
        setNextAnswer(mrNo);
        // The declined import still shows its window, closed here with Esc.
        steps.when<TdlBeolv>([](TdlBeolv* window) { press(window, Qt::Key_Escape); }, idle);
        QVERIFY(program.start(steps));
        QCOMPARE(takeAnsweredQuestions(),
                 QList<AnsweredQuestion>{AnsweredQuestion::message(u"Elindítja most a beolvasást?"_s, u'K',
                                                                   u"NI"_s, QString(), mrNo)});
        // After start the import window's status line still ends with the cancellation text.
        QVERIFY(program.windows->dlBeolv().Label3->text().endsWith(u" --> Beolvasás megszakítva."_s));
    }

    // The master-data items open the table form on their tables; the secret
    // codes are decoded for it and encoded again after it.
    void masterDataItemsOpenTheirTables()
    {
        TestDatabase database(u"sqlite"_s);
        Program program(database, false);
        IniFile ceg(database.baseDirectory() + u"Ceg.ini"_s);
        // Overwrites Program's AUTOSTART 1, so start needs no import step.
        QVERIFY(ceg.writeString(u"IMPORT"_s, u"AUTOSTART"_s, u"0"_s).has_value());
        ModalSteps start;
        QVERIFY(program.start(start));
        TdlAform1& main = program.windows->dlAform1();
        // Each menu item paired with the title its table form must show.
        for (const auto& [item, title] : {std::pair{u"mpCeges"_s, u"Céges telefonszámok"_s},
                                          {u"mpAzonok"_s, u"Számlázási kódok"_s},
                                          {u"mpKodok"_s, u"Titkos kódok"_s}}) {
            // A fresh ModalSteps for each item, so no step is left over from the previous one.
            ModalSteps steps;
            QString shown;
            steps.when<TdlTkarb>([&shown](TdlTkarb* form) {
                shown = form->windowTitle();
                press(form, Qt::Key_Escape);
            });
            // Each item is made visible before it is triggered.
            main.menuAction(item)->setVisible(true);
            main.menuAction(item)->trigger();
            QCOMPARE(shown, title);
        }
        QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>());
    }

    // The tariff items: the parameters' pages follow the trunk-line groups
    // (rebuilt when the program parameters are saved), the tariff tables
    // open on the set the group chooser gives, the fee calculation runs
    // from the menu.
    void tariffItems()
    {
        TestDatabase database(u"sqlite"_s);
        Program program(database, false);
        IniFile ceg(database.baseDirectory() + u"Ceg.ini"_s);
        // One group, A, named in Ceg.ini, before start.
        QVERIFY(ceg.writeValues({{u"IMPORT"_s, u"AUTOSTART"_s, u"0"_s},
                                 {u"VONALAK"_s, u"KEZELES"_s, u"1"_s},
                                 {u"VONALAK"_s, u"CSOPDRB"_s, u"1"_s},
                                 {u"VONALAK"_s, u"MEGNEVA"_s, u"Budai vonalak"_s}})
                    .has_value());
        ModalSteps start;
        QVERIFY(program.start(start));
        TdlAform1& main = program.windows->dlAform1();
        // Opens the tariff parameters from the menu and returns their tab titles.
        const auto tariffPages = [&main] {
            ModalSteps steps;
            QStringList titles;
            steps.when<TdlSetup>([&titles](TdlSetup* dialog) {
                titles = pageTitles(dialog);
                press(dialog, Qt::Key_Escape);
            });
            main.menuAction(u"mpDijinit"_s)->trigger();
            return titles;
        };
        // With one group there are 5 pages: 3 fixed ones and 2 titled "A".
        QCOMPARE(tariffPages(), (QStringList{u"Körzetek"_s, u"Díjak"_s, u"Fővonalak"_s, u"\"A\""_s, u"\"A\""_s}));

        // Two groups from now on: the program parameters saved with Ctrl+End.
        {
            ModalSteps steps;
            steps.when<TdlSetup>([](TdlSetup* dialog) {
                // The fourth parameter control is treated as a QLineEdit; its text is selected so
                // that typing "2" replaces it.
                auto* count = static_cast<QLineEdit*>(dialog->parameterControls()[3]);
                count->setFocus();
                count->selectAll();
                typeInto(dialog, u"2"_s);
                press(dialog, Qt::Key_End, Qt::ControlModifier);
            });
            main.menuAction(u"mpCeginit"_s)->trigger();
        }
        // Each group adds two pages: 5 pages with one group, 7 with two.
        QCOMPARE(tariffPages().size(), 7);

        // Esc in the chooser opens nothing; group A's numbers open on its table.
        {
            ModalSteps steps;
            QStringList items;
            steps.when<TdlCsopval>([&items](TdlCsopval* chooser) {
                for (QRadioButton* item : chooser->items())
                    items.append(item->text());
                press(chooser, Qt::Key_Escape);
            });
            main.menuAction(u"mpDijak1"_s)->trigger();
            // Only group A has a name in Ceg.ini, so B's item ends after the dash.
            QCOMPARE(items, (QStringList{u" Alapértelmezett"_s, u" \"A\" - Budai vonalak"_s, u" \"B\" - "_s}));
        }
        {
            ModalSteps steps;
            QString title;
            // Item 1 is group A; the tariff form opens on A's table and the data module keeps A as
            // the group.
            steps.when<TdlCsopval>([](TdlCsopval* chooser) { chooser->items()[1]->click(); });
            steps.when<TdlTkarb>([&title](TdlTkarb* form) {
                title = form->windowTitle();
                press(form, Qt::Key_Escape);
            });
            main.menuAction(u"mpDijak2"_s)->trigger();
            QCOMPARE(title, u"Percdíjak"_s);
            QCOMPARE(program.context->dm().tariffGroup(), u"A"_s);
        }
        {
            ModalSteps steps;
            bool shown = false;
            // Item 0, the default, opens TdlDijtorzs instead, and the group becomes an empty
            // string.
            steps.when<TdlCsopval>([](TdlCsopval* chooser) { chooser->items()[0]->click(); });
            steps.when<TdlDijtorzs>([&shown](TdlDijtorzs* window) {
                shown = true;
                press(window, Qt::Key_Escape);
            });
            main.menuAction(u"mpDijak1"_s)->trigger();
            QVERIFY(shown);
            QCOMPARE(program.context->dm().tariffGroup(), QString());
        }
        {
            ModalSteps steps;
            bool choicesOpen = false;
            steps.when<TdlDijszam>([&choicesOpen](TdlDijszam* window) {
                // From the menu, the date field and the filter group are both enabled.
                choicesOpen = window->deTol->isEnabled() && window->rgSzures->isEnabled();
                press(window, Qt::Key_Escape);
            });
            main.menuAction(u"mpDijszam"_s)->trigger();
            QVERIFY(choicesOpen);
        }
        QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>());
    }

    // "Forgalom listák " and "Törzs listák" open the list forms.
    void listItemsOpenTheListForms()
    {
        TestDatabase database(u"sqlite"_s);
        Program program(database, false);
        IniFile ceg(database.baseDirectory() + u"Ceg.ini"_s);
        QVERIFY(ceg.writeString(u"IMPORT"_s, u"AUTOSTART"_s, u"0"_s).has_value());
        ModalSteps start;
        QVERIFY(program.start(start));
        TdlAform1& main = program.windows->dlAform1();
        // The menu text keeps its trailing space.
        QCOMPARE(main.menuAction(u"mpForgList1"_s)->text(), u"&Forgalom listák "_s);
        QString calls;
        ModalSteps steps;
        steps.when<TdlLForg1>([&calls](TdlLForg1* form) {
            // The title is joined to the first item of lb1 with '|'.
            calls = form->windowTitle() + u'|' + form->lb1->item(0)->text();
            press(form, Qt::Key_Escape);
        });
        main.menuAction(u"mpForgList1"_s)->trigger();
        QCOMPARE(calls, u"Hívás és költség összesítő|- Mind -"_s);
        QString master;
        steps.when<TdlLTorzs1>([&master](TdlLTorzs1* form) {
            // "|group" is added only if gbFcsv is visible; the expected title has none.
            master = form->windowTitle() + (form->gbFcsv->isVisible() ? u"|group"_s : QString());
            press(form, Qt::Key_Escape);
        });
        main.menuAction(u"mpTorzsList1"_s)->trigger();
        QCOMPARE(master, u"Körzeti hívásdíjak"_s);
        QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>());
    }
};

REGISTER_TEST(TestTeloranWindows)
#include "test_teloran_windows.moc"
