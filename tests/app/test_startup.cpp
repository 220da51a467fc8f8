/*
 * Checks the start-up path and the main menu: the menu layout and dispatch table, accelerator
 * letters, the dispatcher, menu visibility, parameter definitions and FirstActivation. Start
 * builds one SQLite installation whose settings live in a temporary INI file, and its hooks record
 * each start-up step in order in steps. A test may replace hooks or change files before calling
 * run, because run creates the context only then. RecordingReporter collects the messages reported
 * meanwhile, so each test compares both the steps reached and the messages shown.
 */
#include "app/core/data_module.h"
#include "app/core/login.h"
#include "app/core/main_menu.h"
#include "app/core/startup.h"
#include "app/core/teloran_context.h"
#include "common/core/messages.h"
#include "recording_reporter.h"
#include "test_database.h"
#include "test_main.h"

#include <QSettings>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds an expected dialog message and fills the remaining fields with the fixed values that
// every expected message here shares.
ReportedMessage message(const QString& text, QChar kind)
{
    return {ReportedMessage::Message, text, kind, u"R"_s, -1};
}

// The start-up of one installation with recording hooks.
struct Start {
    TestDatabase database{u"sqlite"_s};
    TempFolder registry;
    // Settings go to an INI file in the temporary folder, so the remembered last user starts out
    // empty for each Start.
    QSettings settings{registry.file(u"registry.ini"_s), QSettings::IniFormat};
    LastUser lastUser{&settings};
    std::unique_ptr<TeloranContext> context;
    StartupHooks hooks;
    QStringList steps;
    QString proposed;

    Start()
    {
        hooks.report = messageDialogSink();
        // Records the name offered to the login dialog and always accepts, as kati with code
        // USR002.
        hooks.login = [this](const QString& name) {
            proposed = name;
            steps.append(u"login"_s);
            return LoginOutcome{LoginOutcome::Accepted, u"kati"_s, u"USR002"_s};
        };
        hooks.applyFont = [this](FontStyle font) {
            steps.append(u"font %1 %2"_s.arg(font.size).arg(font.bold ? u"bold"_s : u"regular"_s));
        };
        // The comma operator records the step and then returns true, which means success.
        hooks.buildTariffParameters = [this] { return steps.append(u"tariffs"_s), true; };
        hooks.finishStart = [this] { return steps.append(u"finish"_s), true; };
        hooks.autostartImport = [this] { return steps.append(u"import"_s), true; };
        hooks.autostartPricing = [this] { steps.append(u"pricing"_s); };
    }
    // The context is made here rather than in the constructor, so changes made to hooks or files
    // after construction take effect.
    bool run()
    {
        context = std::make_unique<TeloranContext>(database.iniFileName(), u"/opt/teloran"_s);
        return FirstActivation(*context, lastUser, hooks);
    }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Flattens the menu tree as it is shown: menus unindented, items indented, and an item with an
    // empty name shown as "-", a separator.
    void menuInDisplayOrder()
    {
        QStringList shown;
        for (const MenuDefinition& menu : mainMenu()) {
            shown.append(menu.caption);
            for (const MenuItemDefinition& item : menu.items)
                shown.append(u"  "_s + (item.name.isEmpty() ? u"-"_s : item.caption));
        }
        QCOMPARE(shown, (QStringList{u"Listák"_s,
                                     u"  Forgalom listák "_s,
                                     u"  Törzs listák"_s,
                                     u"Törzsek"_s,
                                     u"  Körzeti hívásdíjak"_s,
                                     u"  Céges telefonszámok"_s,
                                     u"  Egyedi tel.szám hívásdíjak"_s,
                                     u"  Számlázási kódok (account)"_s,
                                     u"  Titkos kódok nevesítése"_s,
                                     u"  -"_s,
                                     u"  Felhasználók"_s,
                                     u"Műveletek"_s,
                                     u"  Beolvasás"_s,
                                     u"  Díjszámolás"_s,
                                     u"Beállítások"_s,
                                     u"  Program"_s,
                                     u"  Felhasználó"_s,
                                     u"  Alap  percdíjak"_s,
                                     u"Súgó"_s,
                                     u"  Névjegy"_s,
                                     u"Kilépés"_s}));
        // The dispatch table holds 15 item names, starting at mpForgList1 and ending at mpDijinit.
        QCOMPARE(dispatchTable().size(), 15);
        QCOMPARE(dispatchTable().front(), u"mpForgList1"_s);
        QCOMPARE(dispatchTable().back(), u"mpDijinit"_s);
    }

    // Every menu of the bar and every item of a menu gets a letter of its
    // own, and the caption shows unchanged.
    void accelerators_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("marked");
        QStringList bar;
        for (const MenuDefinition& menu : mainMenu())
            bar.append(menu.caption);
        // Every menu of the bar has a different first letter, so each one is marked at its start.
        QTest::newRow("bar") << bar
                             << QStringList{u"&Listák"_s,       u"&Törzsek"_s, u"&Műveletek"_s,
                                            u"&Beállítások"_s, u"&Súgó"_s,    u"&Kilépés"_s};
        // Program takes P, Felhasználó takes F and Alap takes A. Pár then skips the taken P and
        // gets á, PA has no free letter and stays unmarked, and an empty caption stays empty.
        QTest::newRow("taken letters")
            << QStringList{u"Program"_s, u"Felhasználó"_s, u"Alap  percdíjak"_s, u"Pár"_s, u"PA"_s, QString()}
            << QStringList{u"&Program"_s, u"&Felhasználó"_s, u"&Alap  percdíjak"_s, u"P&ár"_s, u"PA"_s, QString()};
        // A literal & is doubled so it is shown, not read as a mark.
        QTest::newRow("ampersand kept") << QStringList{u"Ki & be"_s} << QStringList{u"&Ki && be"_s};
    }
    void accelerators()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, marked);
        QCOMPARE(withAccelerators(captions), marked);
        // For every real menu, each non-empty caption must carry a mark, and the marked letters,
        // compared in lower case, must all differ. The size of the set therefore equals the number
        // of non-empty captions.
        for (const MenuDefinition& menu : mainMenu()) {
            QStringList items;
            for (const MenuItemDefinition& item : menu.items)
                items.append(item.caption);
            QSet<QChar> letters;
            for (const QString& caption : withAccelerators(items)) {
                const qsizetype at = caption.indexOf(u'&');
                QVERIFY2(at >= 0 || caption.isEmpty(), qPrintable(caption));
                if (at >= 0)
                    letters.insert(caption[at + 1].toLower());
            }
            QCOMPARE(letters.size(), items.size() - items.count(QString()));
        }
    }

    // setAction accepts only names from the dispatch table, so dlAform1 is refused. FormClick
    // returns nullopt after running an action; for an item without one it returns a notice of kind
    // 'B' naming the item.
    void dispatcher()
    {
        RecordingReporter reporter;
        MenuDispatcher dispatcher;
        int users = 0;
        QVERIFY(dispatcher.setAction(u"mpUsers"_s, [&] { ++users; }));
        QVERIFY(!dispatcher.setAction(u"dlAform1"_s, [] {}));
        QCOMPARE(dispatcher.FormClick(u"mpUsers"_s), std::nullopt);
        QCOMPARE(users, 1);
        // An item whose window does not exist yet, and the window's own name.
        QCOMPARE(dispatcher.FormClick(u"mpDijszam"_s),
                 (Notice{u"A menüponthoz nincs feladat megadva:;mpDijszam"_s, u'B'}));
        QCOMPARE(dispatcher.FormClick(u"dlAform1"_s),
                 (Notice{u"A menüponthoz nincs feladat megadva:;dlAform1"_s, u'B'}));
    }

    // In these rows mpKodok shows only for import type 2 from secret codes with user USR001. That
    // same setting hides mpAzonok for every user, and all other settings show it.
    void menuBeall_data()
    {
        QTest::addColumn<int>("importType");
        QTest::addColumn<bool>("fromSecretCodes");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("azonok");
        QTest::addColumn<bool>("kodok");
        QTest::newRow("type 2, codes, main user") << 2 << true << u"USR001"_s << false << true;
        QTest::newRow("type 2, codes, other user") << 2 << true << u"USR002"_s << false << false;
        QTest::newRow("type 1, codes") << 1 << true << u"USR001"_s << true << false;
        QTest::newRow("type 2, no codes") << 2 << false << u"USR001"_s << true << false;
        QTest::newRow("type 1, no codes, other") << 1 << false << u"USR003"_s << true << false;
    }
    void menuBeall()
    {
        QFETCH(int, importType);
        QFETCH(bool, fromSecretCodes);
        QFETCH(QString, user);
        const MenuVisibility v = MenuBeall(importType, fromSecretCodes, user);
        QTEST(v.mpAzonok, "azonok");
        QTEST(v.mpKodok, "kodok");
    }

    void parameterDefinitions()
    {
        // The program directory passed in shows up in the default import path with Import/
        // appended, as item 4 shows.
        const ParameterDefinition ceg = cegParameterDefinition(u"/opt/teloran"_s);
        QCOMPARE(ceg.caption, u"Programra vonatkozó paraméterek beállítása"_s);
        QCOMPARE(ceg.pages, (QStringList{u"Alapvető működés"_s, u"Import kezelése"_s}));
        QCOMPARE(ceg.items.size(), 9);
        QCOMPARE(ceg.items[3], u"1;M;- ha igen: fővonal csoportok száma (max.6);0;VONALAK;CSOPDRB;9"_s);
        QCOMPARE(ceg.items[4], u"2;C;Import fájlok útvonala;/opt/teloran/Import/;IMPORT;UTVONAL"_s);
        QCOMPARE(ceg.items[8], u"2;L;Import=2: Titkos kódból generált Account;Nem;IMPORT;EGYENIKODOK"_s);
        const ParameterDefinition usr = usrParameterDefinition();
        QCOMPARE(usr.caption, u"Felhasználóra vonatkozó paraméterek beállítása"_s);
        QCOMPARE(usr.items, (QStringList{u"1;N;Betűméret;10;MEGJELENES;BETUMERET"_s,
                                         u"1;L;Betűstílus: Félkövér;Igen;MEGJELENES;BETUFORMA1"_s}));
        // The user code becomes the file name with only its first letter in capitals: USR001 gives
        // Usr001.ini.
        QCOMPARE(usrIniFileName(u"/tel/"_s, u"USR001"_s), u"/tel/Usr001.ini"_s);
        QCOMPARE(cegIniFileName(u"/tel/"_s), u"/tel/Ceg.ini"_s);
        QCOMPARE(captionWithVersion(kMainWindowCaption), u"Teloran Hívásnyilvántartó  ( ver 1.60 )"_s);
    }

    // With an empty registry, admin is offered at login. The accepted user kati is then
    // remembered, and the user defaults of size 10 and bold set the font. The user's INI file is
    // Usr002.ini in the base directory, and no message may be reported.
    void fullStart()
    {
        Start start;
        QVERIFY(start.database.ready());
        RecordingReporter reporter;
        QVERIFY(start.run());
        QCOMPARE(start.proposed, u"admin"_s);
        QCOMPARE(start.steps, (QStringList{u"login"_s, u"font 10 bold"_s, u"tariffs"_s, u"finish"_s,
                                           u"import"_s, u"pricing"_s}));
        QCOMPARE(start.context->currentUser(), u"USR002"_s);
        QCOMPARE(start.settings.value(u"LastUser"_s).toString(), u"kati"_s);
        QCOMPARE(start.context->UsrParameterek()->iniFileName(),
                 start.database.baseDirectory() + u"Usr002.ini"_s);
        QVERIFY(reporter.messages.isEmpty());
    }

    // Three ways the automatic import is skipped or ends the run. AUTOSTART=0 in Ceg.ini skips it,
    // a missing hook ends the start at finish, and an import that reads nothing still lets the
    // start succeed but skips pricing.
    void autostartOffOrImportAbsent()
    {
        Start start;
        start.database.folder().write(u"Ceg.ini"_s, "[IMPORT]\r\nAUTOSTART=0\r\n");
        QVERIFY(start.run());
        QVERIFY(!start.steps.contains(u"import"_s));
        Start noImport;
        noImport.hooks.autostartImport = nullptr;
        QVERIFY(noImport.run());
        QCOMPARE(noImport.steps.back(), u"finish"_s);
        Start nothingRead;
        nothingRead.hooks.autostartImport = [&] { return nothingRead.steps.append(u"import"_s), false; };
        QVERIFY(nothingRead.run());
        QCOMPARE(nothingRead.steps.back(), u"import"_s);
    }

    // Each row names a failure to inject, the messages expected and the steps reached before
    // start-up stops. A cancelled login, which returns a default LoginOutcome, and failed tariff
    // parameters both stop without any message.
    void failures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QList<ReportedMessage>>("messages");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("login cancelled")
            << u"cancel"_s << QList<ReportedMessage>() << QStringList{u"login"_s};
        QTest::newRow("login failed")
            << u"loginerror"_s
            << QList<ReportedMessage>{message(
                   u"Ismeretlen hiba a felhasználó beléptetése közben.;(valószínűen adatbázis hozzáférési hiba)"_s,
                   u'H')}
            << QStringList{u"login"_s};
        QTest::newRow("tariff parameters")
            << u"tariffs"_s << QList<ReportedMessage>() << QStringList{u"login"_s, u"font 10 bold"_s};
        QTest::newRow("finishing") << u"finish"_s
                                   << QList<ReportedMessage>{message(u"Ismeretlen programindítási hiba."_s,
                                                                     u'B')}
                                   << QStringList{u"login"_s, u"font 10 bold"_s, u"tariffs"_s};
        QTest::newRow("user parameters")
            << u"usrini"_s
            << QList<ReportedMessage>{message(u"INI-fájl létrehozási hiba: "_s, u'H'),
                                      message(u"Fájl hozzáférési hiba: USR002.ini"_s, u'H')}
            << QStringList{u"login"_s};
    }
    void failures()
    {
        QFETCH(QString, failure);
        Start start;
        if (failure == u"cancel")
            start.hooks.login = [&](const QString&) {
                return start.steps.append(u"login"_s), LoginOutcome{};
            };
        if (failure == u"loginerror")
            start.hooks.login = [&](const QString&) {
                start.steps.append(u"login"_s);
                return LoginOutcome{LoginOutcome::Failed, {}, {}};
            };
        if (failure == u"tariffs")
            start.hooks.buildTariffParameters = [] { return false; };
        if (failure == u"finish")
            start.hooks.finishStart = [] { return false; };
        if (failure == u"usrini") // the user's file name is taken by a folder
            QDir(start.database.folder().path()).mkpath(u"Usr002.ini"_s);
        RecordingReporter reporter;
        QVERIFY(!start.run());
        QFETCH(QList<ReportedMessage>, messages);
        // The full path depends on the temporary folder, so it is appended to the expected text
        // here.
        if (failure == u"usrini")
            messages[0].text += start.database.baseDirectory() + u"Usr002.ini"_s;
        QCOMPARE(reporter.messages, messages);
        QTEST(start.steps, "steps");
    }

    void programParametersCannotBeSetUp()
    {
        // A base directory that does not exist: Ceg.ini cannot be opened.
        Start start;
        IniFile ini(start.database.iniFileName());
        // Points the base directory at a subfolder that does not exist.
        QVERIFY(ini.writeString(u"MAIN"_s, u"BaseDirectory"_s, start.database.baseDirectory() + u"nincs"_s));
        RecordingReporter reporter;
        QVERIFY(!start.run());
        QCOMPARE(reporter.texts(), (QStringList{u"INI-fájl létrehozási hiba: "_s +
                                                    start.database.baseDirectory() + u"nincs/Ceg.ini"_s,
                                                u"Fájl hozzáférési hiba: Ceg.ini"_s}));
    }

    // A main INI file without MAIN/BaseDirectory and with an unrecognised Type yields an empty
    // base directory and one opening notice. Preparing the data connection then fails, and no main
    // connection is available.
    void startupMessagesOfTheMainIni()
    {
        TempFolder folder;
        folder.write(u"Teloran.ini"_s, "[CONNECT1]\r\nType=dbase\r\n");
        RecordingReporter reporter;
        TeloranContext context(folder.file(u"Teloran.ini"_s), u"/opt/teloran"_s);
        QCOMPARE(context.baseDirectory(), QString());
        QCOMPARE(context.openingNotices(),
                 (QList<Notice>{{u"Hiányzó INI bejegyzés: MAIN / BaseDirectory"_s, u'H'}}));
        QCOMPARE(context.dm().prepareDataConnection(),
                 Result<>(Failure(u"Nem azonosított adatbázis típus !"_s)));
        QVERIFY(!context.dm().acMain().has_value());
    }
};

REGISTER_TEST(TestStartup)
#include "test_startup.moc"
