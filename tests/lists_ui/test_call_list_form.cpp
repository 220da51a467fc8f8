#include "common/core/ini_file.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/dos_edit.h"
#include "common/ui/next_answer.h"
#include "list_form_fixture.h"
#include "lists/core/report_lookup.h"
#include "lists/ui/call_list_form.h"
#include "lists/ui/report_preview.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace teloran;

namespace {

QStringList items(const QListWidget* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->item(i)->text());
    return texts;
}

// Page Down and Space: "Rendben" as a user presses it.
void pressRendben(TdlLForg1* form)
{
    press(form, Qt::Key_PageDown);
    QCOMPARE(QApplication::focusWidget(), form->gmRnb1);
    press(form, Qt::Key_Space);
}

} // namespace

// The call lists' form on the screen, driven by keys: its lists and what
// the buttons list, the direction, the titles, and the report each choice
// shows in the preview.
class TestCallListForm : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<Tdm1> dm;
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<TdlFR3> preview;
    std::unique_ptr<TdlLForg1> form;

    // Shows the form and runs the steps in it; Esc closes it afterwards.
    void run(const std::function<void(TdlLForg1*)>& steps)
    {
        ModalSteps modal;
        modal.when<TdlLForg1>([steps](TdlLForg1* f) {
            steps(f);
            if (f->isVisible())
                press(f, Qt::Key_Escape);
        });
        form->Execute(QString());
    }

    // The report shown by the next preview, closed with Esc.
    void catchPreview(ModalSteps& steps, ShownReport& shown)
    {
        steps.when<TdlFR3>([&shown](TdlFR3* p) {
            shown = shownReport(*p->document());
            press(p, Qt::Key_Escape);
        });
    }

private Q_SLOTS:
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    void init()
    {
        clearNextAnswers();
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 31), QTime(10, 15, 0)));
        Clock::install(clock.get());
        database = std::make_unique<TestDatabase>(u"sqlite"_s);
        dm = database->dataModule();
        const Result<> filled = insertKnownRows(*dm);
        QVERIFY2(filled, whyNot(filled));
        preview = std::make_unique<TdlFR3>();
        form = std::make_unique<TdlLForg1>(listEnvironment(*database), *dm, *preview);
    }
    void cleanup()
    {
        form.reset();
        preview.reset();
        dm.reset();
        database.reset();
        Clock::install(nullptr);
        QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>());
    }

    // Each showing reads both lists, lists the users by name, titles the
    // list and waits on "Rendben"; the buttons of the base form that this
    // list does not use are hidden.
    void activation()
    {
        run([](TdlLForg1* f) {
            QCOMPARE(f->windowTitle(), u"Hívás és költség összesítő"_s);
            QCOMPARE(f->deCim->text(), u"Hívás és költség összesítő"_s);
            QVERIFY(f->sb2->isChecked());
            QCOMPARE(items(f->lb1).first(), kMindEntry);
            QCOMPARE(items(f->lb1).size(), 5);
            QCOMPARE(f->lb1->currentRow(), 0);
            QCOMPARE(items(f->lb2), (QStringList{kMindEntry, u"01"_s, u"02"_s, u"03"_s}));
            QCOMPARE(f->lb2->currentRow(), 0);
            QCOMPARE(QApplication::focusWidget(), f->gmRnb1);
            QCOMPARE(f->dtpTol->date(), QDate(2024, 3, 31));
            for (QWidget* hidden : {static_cast<QWidget*>(f->gmSzuro), static_cast<QWidget*>(f->gmSzerk),
                                    static_cast<QWidget*>(f->sbDel), static_cast<QWidget*>(f->sbIns),
                                    static_cast<QWidget*>(f->Label3)})
                QVERIFY(!hidden->isVisible());
            // Alt+K and Alt+M press the buttons that take no focus.
            press(f, Qt::Key_K, Qt::AltModifier);
            QVERIFY(f->sb1->isChecked());
            QCOMPARE(items(f->lb1).value(1), u"K'03       - O'Neil Péter"_s);
            press(f, Qt::Key_M, Qt::AltModifier);
            QCOMPARE(items(f->lb1), (QStringList{kMindEntry, u"201"_s, u"202"_s, u"203"_s, u"204"_s}));
        });
    }

    // The direction reads both lists again, back on "- Mind -".
    void directionRereadsBothLists()
    {
        run([](TdlLForg1* f) {
            press(f, Qt::Key_M, Qt::AltModifier);
            QVERIFY(tabTo(f, f->lb1));
            press(f, Qt::Key_Down);
            QCOMPARE(f->lb1->currentItem()->text(), u"201"_s);
            QVERIFY(tabTo(f, f->lb2));
            press(f, Qt::Key_Down);
            QCOMPARE(f->lb2->currentItem()->text(), u"01"_s);
            QVERIFY(tabTo(f, f->rgKimBej));
            press(f, Qt::Key_Down); // within the group: "Bejövő"
            QVERIFY(f->rgKimBej->item(1)->isChecked());
            QCOMPARE(f->direction(), CallDirection::Bejovo);
            QCOMPARE(items(f->lb1), (QStringList{kMindEntry, u"206"_s, u"207"_s}));
            QCOMPARE(items(f->lb2), (QStringList{kMindEntry, u"03"_s, u"04"_s}));
            QCOMPARE(f->lb1->currentRow(), 0);
            QCOMPARE(f->lb2->currentRow(), 0);
            QVERIFY(f->sb3->isChecked());
        });
    }

    void titles_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::newRow("Részletes") << 0 << u"Hívás és költség részletező"_s;
        QTest::newRow("Ár nélküli tel.számok") << 2 << u"Ár nélküli telefonszámok"_s;
        QTest::newRow("Ár nélküli - részletes") << 3 << u"Ár nélküli t.számok részletezése"_s;
    }
    void titles()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        run([&](TdlLForg1* f) {
            QVERIFY(tabTo(f, f->rgLisTip));
            for (int at = 1; at != type; at += type > at ? 1 : -1)
                press(f, type > at ? Qt::Key_Down : Qt::Key_Up);
            QVERIFY(f->rgLisTip->item(type)->isChecked());
            QCOMPARE(f->deCim->text(), title);
            QCOMPARE(f->windowTitle(), title);
        });
    }

    // A summary by extension of every day: the report ForgM2 with the
    // extension's sum and the six variables.
    void summaryOfOneExtension()
    {
        QVERIFY(IniFile(database->baseDirectory() + u"Ceg.ini"_s)
                    .writeString(u"CEG"_s, u"CEGNEV"_s, u"Dravasoft Kft."_s));
        ShownReport shown;
        run([&](TdlLForg1* f) {
            press(f, Qt::Key_M, Qt::AltModifier);
            QVERIFY(tabTo(f, f->lb1));
            press(f, Qt::Key_Down);
            press(f, Qt::Key_Down);
            QCOMPARE(f->lb1->currentItem()->text(), u"202"_s);
            QVERIFY(tabTo(f, f->cbMinddat));
            press(f, Qt::Key_Space);
            QVERIFY(f->cbMinddat->isChecked());
            ModalSteps steps;
            catchPreview(steps, shown);
            pressRendben(f);
            QTRY_VERIFY(!shown.name.isEmpty());
            QVERIFY(f->isVisible()); // the form stays open for the next list
            QVERIFY(f->lbStat->text().isEmpty());
        });
        QCOMPARE(shown.name, u"ForgM2"_s);
        QCOMPARE(shown.rows, QStringList{u"202|115.25"_s});
        QCOMPARE(shown.variables.value(u"Listacim"_s), u"Hívás és költség összesítő"_s);
        QCOMPARE(shown.variables.value(u"Listaido"_s), u"2024.03.31 - 10:15:00"_s);
        QCOMPARE(shown.variables.value(u"Szemely"_s), u"202"_s);
        QCOMPARE(shown.variables.value(u"Hivas"_s), u"Mind"_s);
        QCOMPARE(shown.variables.value(u"Datum"_s), u"0000.00.00 - 9999.99.99"_s);
        QCOMPARE(shown.variables.value(u"Cegazon"_s), u"Dravasoft Kft."_s);
    }

    // The detailed list of one code in a typed period, private calls only.
    void detailedByCodeInAPeriod()
    {
        ShownReport shown;
        run([&](TdlLForg1* f) {
            press(f, Qt::Key_K, Qt::AltModifier);
            QVERIFY(tabTo(f, f->lb1));
            for (int i = 0; i < 3; ++i)
                press(f, Qt::Key_Down);
            QCOMPARE(f->lb1->currentItem()->text(), u"K02        - Bakos Anna"_s);
            QVERIFY(tabTo(f, f->dtpTol));
            typeInto(f, u"20240301"_s);
            QVERIFY(tabTo(f, f->dtpIg));
            typeInto(f, u"20240331"_s);
            QCOMPARE(f->dtpTol->date(), QDate(2024, 3, 1));
            QCOMPARE(f->dtpIg->date(), QDate(2024, 3, 31));
            QVERIFY(tabTo(f, f->rgLisTip));
            press(f, Qt::Key_Up);
            QVERIFY(tabTo(f, f->rgCegMag));
            press(f, Qt::Key_Down);
            press(f, Qt::Key_Down);
            QCOMPARE(f->callKind(), CallKind::Magan);
            ModalSteps steps;
            catchPreview(steps, shown);
            pressRendben(f);
            QTRY_VERIFY(!shown.name.isEmpty());
        });
        QCOMPARE(shown.name, u"Forg1"_s);
        QCOMPARE(shown.rows, QStringList{u"K02|Bakos Anna|2024.03.05|10:00:00|00:03:00|0630111222|75.25"_s});
        QCOMPARE(shown.variables.value(u"Szemely"_s), u"K02        - Bakos Anna"_s);
        QCOMPARE(shown.variables.value(u"Datum"_s), u"2024.03.01 - 2024.03.31"_s);
        QCOMPARE(shown.variables.value(u"Hivas"_s), u"Magán"_s);
        QCOMPARE(shown.variables.value(u"Listacim"_s), u"Hívás és költség részletező"_s);
        QVERIFY(shown.pages >= 1);
    }

    // A failing query is told naming the list; the form stays open and no
    // preview opens.
    void databaseErrorNamesTheList()
    {
        run([&](TdlLForg1* f) {
            QVERIFY(dm->qrMuv()->exec(u"drop table Ceges"_s));
            setNextAnswer(mrOk);
            pressRendben(f);
            QVERIFY(f->isVisible());
            QVERIFY(!preview->isVisible());
        });
        const QList<AnsweredQuestion> asked = takeAnsweredQuestions();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(
            asked[0].text.startsWith(u"A(z) \"Hívás és költség összesítő\" lista adatai nem olvashatók.;"_s),
            qPrintable(asked[0].text));
        QCOMPARE(asked[0].kind, u'H');
    }

    // A choice list that cannot be read is told once, naming it, and leaves
    // "- Mind -" to choose; the next reading in the same showing says nothing.
    void choiceListErrorToldOnce()
    {
        QVERIFY(dm->qrMuv()->exec(u"drop table Account"_s));
        setNextAnswer(mrOk);
        run([](TdlLForg1* f) {
            QCOMPARE(items(f->lb1), QStringList{kMindEntry});
            QCOMPARE(items(f->lb2).size(), 4);
            press(f, Qt::Key_K, Qt::AltModifier);
            QCOMPARE(items(f->lb1), QStringList{kMindEntry});
        });
        const QList<AnsweredQuestion> asked = takeAnsweredQuestions();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].text.startsWith(u"A(z) \"Felhasználók\" lista adatai nem olvashatók.;"_s),
                 qPrintable(asked[0].text));
    }

    // A definition in the current folder is used before the shipped one; a
    // report with neither is named to the user.
    void reportDefinitionLookup()
    {
        TempFolder current;
        QFile shipped(defaultReportFolder() + u"/Forg2.rpt"_s);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray own = shipped.readAll().replace("Line=Center 14 Bold | [Listacim]",
                                                         "Line=Center 14 Bold | Saját [Listacim]");
        current.write(u"Forg2.rpt"_s, own);
        const CurrentFolder in(current.path());
        ShownReport shown;
        run([&](TdlLForg1* f) {
            ModalSteps steps;
            catchPreview(steps, shown);
            pressRendben(f);
            QTRY_VERIFY(!shown.name.isEmpty());
        });
        QCOMPARE(QFileInfo(shown.definitionFile).canonicalFilePath(),
                 QFileInfo(current.file(u"Forg2.rpt"_s)).canonicalFilePath());

        // Nothing in the current folder, nothing among the defaults.
        QVERIFY(QFile::remove(current.file(u"Forg2.rpt"_s)));
        TempFolder noDefaults;
        setDefaultReportFolder(noDefaults.path());
        run([&](TdlLForg1* f) {
            setNextAnswer(mrOk);
            pressRendben(f);
        });
        setDefaultReportFolder(QString());
        const QList<AnsweredQuestion> asked = takeAnsweredQuestions();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].text.startsWith(u"Nem található a lista leírása: Forg2.rpt;"_s),
                 qPrintable(asked[0].text));
    }
};

REGISTER_TEST(TestCallListForm)
#include "test_call_list_form.moc"
