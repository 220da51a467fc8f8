/*
 * Tests the settings dialog TdlBeall1 and its administrator editor. SettingsFixture writes
 * Kalvix.ini for a given PBX type code and builds KalvixForms on that folder. showDialog puts the
 * dialog on screen without exec(), so a test drives the widgets directly and then clicks "Rendben"
 * (gmRnb1). Results are checked in the ini file through stored() and ini(), and in the live parser
 * and splitter of the collector program. The login-guarded path through the main window's sbBeall1
 * button is driven with answerLogin callbacks. The administrator editor (Panel2) is opened with an
 * SB button and writes to the file as soon as its own "Rendben" is pressed.
 */
#include "collector/core/administrator.h"
#include "collector/core/collector_program.h"
#include "collector/core/layout.h"
#include "collector/core/layout_presets.h"
#include "collector/core/pbx_type.h"
#include "collector/ui/main_window.h"
#include "collector/ui/settings_dialog.h"
#include "collector/ui/window_mode.h"
#include "common/ui/buttons.h"
#include "common/ui/choice_box.h"
#include "common/ui/dos_edit.h"
#include "kalvix_window_fixture.h"
#include "test_main.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
using namespace kalvix;

namespace {

// The collector with its forms on a settings file of the given PBX type.
struct SettingsFixture {
    // The default type "1-999-01" is one that has the layout editor. extra is appended to the ini
    // text verbatim, so a test can add a whole section of its own.
    explicit SettingsFixture(const QString& kind = u"1-999-01"_s, const QString& extra = QString())
    {
        writeKalvixIni(folder, settingsText(kind, 0, u"ttyS0"_s) + extra);
        forms = std::make_unique<KalvixForms>(folder.path());
        // dialog is owned by forms and stays valid only while forms lives. folder is declared
        // first, so it is destroyed last and the files outlast the forms.
        dialog = forms->dlBeall1.get();
    }
    // The dialog on the screen, as "2." shows it, but without its own loop.
    bool showDialog()
    {
        // FormActivate fills the widgets from the settings before the window shows. Because exec()
        // is not called, control comes back to the test at once.
        dialog->FormActivate();
        dialog->show();
        // Returns false if the window does not become active within the wait, and the callers
        // check this with QVERIFY.
        return QTest::qWaitForWindowActive(dialog);
    }
    IniFile& ini() { return forms->dlAform1->program().settings(); }
    // -99 lies outside the position range 0..1000, so it marks a key that is missing from the
    // file. presetFillsTheEditor relies on this before "Rendben".
    qint64 stored(const QString& key) { return ini().readInteger(kSectionLayout, key, -99); }

    TempFolder folder;
    std::unique_ptr<KalvixForms> forms;
    TdlBeall1* dialog = nullptr;
};

// Edits a cell of the layout table as a user does: F2, everything selected,
// the new text typed, Enter.
void editCell(QTableWidget* table, int row, int column, const QString& text)
{
    // setCurrentCell chooses the cell, F2 opens its editor, and Ctrl+A selects the old text so
    // that the typing replaces it.
    table->setFocus();
    table->setCurrentCell(row, column);
    pressKeyInFocus(Qt::Key_F2);
    pressKeyInFocus(Qt::Key_A, Qt::ControlModifier);
    // For an empty text nothing is typed, so Backspace is what clears the selected contents.
    if (text.isEmpty())
        pressKeyInFocus(Qt::Key_Backspace);
    typeKeys(text);
    pressKeyInFocus(Qt::Key_Return);
    // The check is queued to run once the cell's editor has closed: deliver it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Selects the n-th PBX type with the keys of the closed list.
void chooseType(QComboBox* list, int index)
{
    // Works on the closed list: Home selects item 0, then each Down moves one item on. For
    // example, index 2 means Home and two Downs, with no popup opened.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

} // namespace

// The settings dialog "Beállítás": PBX type, layout editor, line end.
class TestSettingsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareCollectorWindows(); }
    void init() { clearNextAnswers(); }

    // The valid range is 0 to 1000 inclusive. Refused numbers leave "0" in the cell and refused
    // non-numbers leave it empty. Accepted text is normalised ("07" to "7", " 12 " to "12"), and
    // emptying the cell stores 0.
    void positionCellIsChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("stored");
        QTest::newRow("above 1000") << u"1001"_s << u"0"_s << true << 0;
        QTest::newRow("below 0") << u"-5"_s << u"0"_s << true << 0;
        QTest::newRow("letters") << u"abc"_s << QString() << true << 0;
        QTest::newRow("decimal") << u"1.5"_s << QString() << true << 0;
        QTest::newRow("leading zero") << u"07"_s << u"7"_s << false << 7;
        QTest::newRow("blanks around") << u" 12 "_s << u"12"_s << false << 12;
        QTest::newRow("highest") << u"1000"_s << u"1000"_s << false << 1000;
        QTest::newRow("emptied") << QString() << QString() << false << 0;
    }
    // Row 0 is the date, starting at 1 in the written settings. Only its "Ettől" column is edited,
    // so DatVeg keeps its stored 8 after "Rendben".
    void positionCellIsChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(bool, refused);
        QFETCH(int, stored);
        SettingsFixture f;
        QVERIFY(f.showDialog());
        QTableWidget* table = f.dialog->dxtLeir;
        QCOMPARE(table->item(0, 0)->text(), u"Dátum"_s);
        QCOMPARE(table->item(0, 1)->text(), u"1"_s);
        // The refusal message appears during editCell, so its answer has to be queued before the
        // edit.
        if (refused)
            setNextAnswer(mrOk);
        editCell(table, 0, 1, typed);
        QCOMPARE(table->item(0, 1)->text(), cell);
        QCOMPARE(answeredTexts(), refused ? QStringList{kPositionCellRefusal} : QStringList());
        QTest::mouseClick(f.dialog->gmRnb1, Qt::LeftButton);
        QCOMPARE(f.stored(u"DatKzd"_s), stored);
        QCOMPARE(f.stored(u"DatVeg"_s), 8);
    }

    // A preset fills the whole editor; "Rendben" stores it and the parser
    // takes it at once, "Mégsem" leaves the file as it was.
    void presetFillsTheEditor()
    {
        // The preset list has one entry per preset, and End selects the last.
        SettingsFixture f;
        QVERIFY(f.showDialog());
        QCOMPARE(f.dialog->cbMinta->count(), layoutPresets().size());
        f.dialog->cbMinta->setFocus();
        pressKeyInFocus(Qt::Key_End);
        QCOMPARE(f.dialog->cbMinta->currentData().toString(), layoutPresets().last().id);
        // Choosing a preset changes nothing until gmKitolt is pressed, as the unchanged 26 shows.
        QCOMPARE(f.dialog->dxtLeir->item(4, 1)->text(), u"26"_s); // chosen, not yet filled
        QTest::mouseClick(f.dialog->gmKitolt, Qt::LeftButton);
        const CallRecordLayout& preset = layoutPresets().last().layout;
        QCOMPARE(f.dialog->dxtLeir->item(4, 1)->text(), QString::number(preset.number.first));
        QCOMPARE(f.dialog->dxtLeir->item(4, 2)->text(), QString::number(preset.number.last));
        QCOMPARE(f.dialog->dxtLeir->item(7, 1)->text(), QString::number(preset.account.first));
        QCOMPARE(f.dialog->deIdoDUJ->text(), preset.pmMarker);
        QCOMPARE(f.dialog->cbDatSor->currentIndex(), preset.dateOrder);
        QCOMPARE(f.dialog->cbAccEgy->isChecked(), preset.accountInExtension);
        // Filling the editor writes nothing, and the number start stays missing from the file
        // until "Rendben".
        QCOMPARE(f.stored(u"TelKzd"_s), -99);
        QTest::mouseClick(f.dialog->gmRnb1, Qt::LeftButton);
        QCOMPARE(f.stored(u"TelKzd"_s), preset.number.first);
        QCOMPARE(f.stored(u"AccKzd"_s), preset.account.first);
        QCOMPARE(f.ini().readString(kSectionLayout, u"IdoDUJ"_s), preset.pmMarker);
        // The parser's layout already matches the preset, with no restart of the collector.
        const CallRecordLayout& used = f.forms->dlAform1->program().collector().parser().layout();
        QCOMPARE(used.number.first, preset.number.first);
        QCOMPARE(used.accountInExtension, preset.accountInExtension);
    }

    // The table has nine rows. Its name column is read-only, so typing into it leaves the text as
    // it was.
    void nameColumnCannotBeEdited()
    {
        SettingsFixture f;
        QVERIFY(f.showDialog());
        QTableWidget* table = f.dialog->dxtLeir;
        QCOMPARE(table->rowCount(), 9);
        QCOMPARE(table->horizontalHeaderItem(1)->text(), u"Ettől"_s);
        QCOMPARE(table->horizontalHeaderItem(2)->text(), u"Eddig"_s);
        table->setFocus();
        table->setCurrentCell(6, 0);
        typeKeys(u"x"_s);
        QCOMPARE(table->item(6, 0)->text(), u"---"_s);
        // Positions of 0 show as empty cells.
        QCOMPARE(table->item(6, 1)->text(), QString());
    }

    // One row per each of the first five list entries, named by the entry's text. From index 3 on,
    // the types show the layout editor.
    void layoutEditorOnlyForConfiguredTypes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("editor");
        for (int i = 0; i < 5; ++i)
            QTest::newRow(qPrintable(pbxTypeListTexts()[i])) << i << (i >= 3);
    }
    // The dialog starts on a type without the editor. The test then switches to the row's type and
    // confirms.
    void layoutEditorOnlyForConfiguredTypes()
    {
        QFETCH(int, index);
        QFETCH(bool, editor);
        SettingsFixture f(u"1-001-01"_s);
        QVERIFY(f.showDialog());
        QCOMPARE(f.dialog->cbAdatstru->currentText(), u"1-001-01 : Panasonic KX-TA"_s);
        QVERIFY(f.dialog->gbEgyeni->isHidden());
        chooseType(f.dialog->cbAdatstru, index);
        QCOMPARE(f.dialog->cbAdatstru->currentIndex(), index);
        QCOMPARE(f.dialog->gbEgyeni->isVisible(), editor);
        QTest::mouseClick(f.dialog->gmRnb1, Qt::LeftButton);
        // The first eight characters of the list text, the type code, are stored as the kind. For
        // example, "1-001-01 : Panasonic KX-TA" gives "1-001-01".
        QCOMPARE(f.ini().readString(kSectionOther, kKeyKind), pbxTypeListTexts()[index].left(8));
        // The layout is stored for the configured types only.
        QCOMPARE(f.ini().sectionExists(kSectionLayout), editor);
        // The parser takes the layout type of the new choice as soon as "Rendben" is pressed.
        QCOMPARE(f.forms->dlAform1->program().collector().parser().pbxType().layoutType,
                 PbxType::fromCode(pbxTypeListTexts()[index]).layoutType);
    }

    // The extra section supplies a start of 3, date order 5, the 24-hour flag, an incoming marker
    // and the line end. Fields it leaves out, such as the account box and the "am" marker, still
    // show values.
    void editorShowsTheStoredLayout()
    {
        SettingsFixture f(u"1-999-02"_s,
                          u"[KIND999]\r\nDatKzd=3\r\nDatSor=5\r\nIdo24E=1\r\nHivBEJ=BE\r\nLineFd=1\r\n"_s);
        QVERIFY(f.showDialog());
        QCOMPARE(f.dialog->dxtLeir->item(0, 1)->text(), u"3"_s);
        // The stored DatSor of 5 selects "év-hó-nap" in the date order list.
        QCOMPARE(f.dialog->cbDatSor->currentText(), u"év-hó-nap"_s);
        QVERIFY(f.dialog->cbIdo24E->isChecked());
        QVERIFY(f.dialog->cbAccVan->isChecked());
        QCOMPARE(f.dialog->deHivBEJ->text(), u"BE"_s);
        QCOMPARE(f.dialog->deIdoDEJ->text(), u"am"_s);
        // LineFd=1 in the file selects the second line-end choice.
        QCOMPARE(f.dialog->lineEndIndex(), 1);
    }

    // "2.": the login for the settings, then the dialog; LF-CR chosen there
    // is used by the parser and the line splitter at once.
    void lineEndTakesEffectAtOnce()
    {
        // answerLogin enters the administrator's name and password, then hands the window that
        // opens next to the callback.
        SettingsFixture f;
        TdlAform1& window = *f.forms->dlAform1;
        LoginSeen seen;
        bool shown = false;
        answerLogin(kAdmin, kAdminPassword, true, &seen, [&](QWidget* shownWindow) {
            auto* dialog = qobject_cast<TdlBeall1*>(shownWindow);
            shown = dialog != nullptr;
            // Any other window is rejected so the click cannot hang, and shown stays false, which
            // fails the test.
            if (!dialog) {
                static_cast<QDialog*>(shownWindow)->reject();
                return;
            }
            QCOMPARE(dialog->windowTitle(), u" Beállítás"_s);
            // The second radio button of the line-end group is LF-CR, the one stored as LineFd=1.
            QTest::mouseClick(dialog->rgSorveg->findChildren<QRadioButton*>()[1], Qt::LeftButton);
            QTest::mouseClick(dialog->gmRnb1, Qt::LeftButton);
        });
        // This click runs the whole path, login then dialog. It returns once the callback has
        // pressed "Rendben".
        QTest::mouseClick(window.sbBeall1, Qt::LeftButton);
        QVERIFY(shown);
        QCOMPARE(seen.panelLines, loginPanel(LoginPurpose::Settings).lines);
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.stored(u"LineFd"_s), 1);
        CollectorProgram& program = window.program();
        // The parser and the line splitter both use LF-CR at once, without a restart.
        QCOMPARE(program.collector().parser().lineEnd(), kLineEndLfCr);
        QCOMPARE(program.reception().splitter().stopString(), kLineEndLfCr);
    }

    void cancelStoresNothing()
    {
        // A type other than index 0 is written, so a stored change would show up in the final
        // check.
        SettingsFixture f(u"1-002-01"_s);
        answerLogin(kAdmin, kAdminPassword, true, nullptr, [](QWidget* shownWindow) {
            auto* dialog = qobject_cast<TdlBeall1*>(shownWindow);
            if (dialog)
                chooseType(dialog->cbAdatstru, 0);
            // Escape is pressed even when the window is not the dialog, so whatever opened gets
            // closed.
            pressKeyInFocus(Qt::Key_Escape);
        });
        QTest::mouseClick(f.forms->dlAform1->sbBeall1, Qt::LeftButton);
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.ini().readString(kSectionOther, kKeyKind), u"1-002-01"_s);
    }

    void settingsNeedTheLogin()
    {
        SettingsFixture f;
        // "rossz" is a wrong password, so the login is refused and the message is answered with
        // mrOk.
        answerLogin(kAdmin, u"rossz"_s);
        setNextAnswer(mrOk);
        QTest::mouseClick(f.forms->dlAform1->sbBeall1, Qt::LeftButton);
        QCOMPARE(answeredTexts(), QStringList{kLoginRefused});
        QVERIFY(!f.dialog->isVisible());
    }

    void unknownTypeSelectsNothing()
    {
        // The code matches no list entry, so nothing is selected and the layout editor stays
        // hidden.
        SettingsFixture f(u"9-123-45"_s);
        QVERIFY(f.showDialog());
        QCOMPARE(f.dialog->cbAdatstru->currentIndex(), -1);
        QVERIFY(f.dialog->gbEgyeni->isHidden());
        QTest::mouseClick(f.dialog->gmRnb1, Qt::LeftButton);
        // The "-" default separates a missing key from an empty one: confirming with no selection
        // stores an empty kind.
        QCOMPARE(f.ini().readString(kSectionOther, kKeyKind, u"-"_s), QString());
    }
};

// The administrator editor of the settings dialog.
class TestAdministratorEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareCollectorWindows(); }
    void init() { clearNextAnswers(); }

    // Entry 1 cannot be cleared. The placeholder name is refused, a password needs a name, and
    // both passwords must match. Each case has its own message.
    void refusals_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::newRow("entry 1 deleted")
            << 1 << QString() << QString() << QString() << u"1. azonosító nem törölhető!"_s;
        QTest::newRow("placeholder as a name")
            << 2 << u"Nincs Megadva"_s << u"x"_s << u"x"_s << u"Ezt nem adhatja azonosítónak!"_s;
        QTest::newRow("password without a name")
            << 2 << QString() << u"x"_s << u"x"_s << u"Azonosító nem lehet üres!"_s;
        QTest::newRow("passwords differ")
            << 3 << u"kata"_s << u"egy"_s << u"ketto"_s << u"A kétszer megadott jelszó nem azonos!"_s;
    }
    void refusals()
    {
        QFETCH(int, entry);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, message);
        SettingsFixture f;
        // The file is read in cp1250 before and after, so any write by a refused edit would show
        // up as a difference.
        const QString before = cp1250::decode(f.folder.read(u"Kalvix.ini"_s));
        QVERIFY(f.showDialog());
        fillEditor(f.dialog, entry, name, password, again);
        setNextAnswer(mrOk);
        // fillEditor leaves the focus on the editor's "Rendben", so Return presses it.
        pressKeyInFocus(Qt::Key_Return); // on "Rendben"
        QCOMPARE(answeredTexts(), QStringList{message});
        // After a refusal the editor stays open with its contents, ready for a correction.
        QVERIFY(f.dialog->Panel2->isVisible());
        QCOMPARE(cp1250::decode(f.folder.read(u"Kalvix.ini"_s)), before);
    }

    void storesAndDeletesAnEntry()
    {
        SettingsFixture f;
        QVERIFY(f.showDialog());
        // Entry 1 holds the administrator from the written settings, and an empty entry shows
        // "nincs megadva".
        QCOMPARE(f.dialog->lbNev[0]->text(), kAdmin);
        QCOMPARE(f.dialog->lbNev[1]->text(), u"nincs megadva"_s);
        QVERIFY(f.dialog->Panel2->isHidden());

        fillEditor(f.dialog, 2, u"kata"_s, u"pw"_s, u"pw"_s);
        QCOMPARE(f.dialog->Label5->text(), u"2. bejegyzés szerkesztése vagy törlése"_s);
        pressKeyInFocus(Qt::Key_Return);
        QCOMPARE(answeredTexts(), QStringList());
        QVERIFY(f.dialog->Panel2->isHidden());
        QCOMPARE(f.dialog->lbNev[1]->text(), u"kata"_s);
        // checkAdministrator returns no message when the name and password are accepted. This
        // shows the entry was written to the file as soon as the editor's "Rendben" was pressed.
        QVERIFY(!checkAdministrator(f.ini(), u"kata"_s, u"pw"_s));

        // The editor opens with the stored name; an empty name and password delete the entry.
        QTest::mouseClick(f.dialog->SB[1], Qt::LeftButton);
        QCOMPARE(f.dialog->deAzon->text(), u"kata"_s);
        fillEditor(f.dialog, 2, QString(), QString(), QString());
        pressKeyInFocus(Qt::Key_Return);
        QCOMPARE(f.dialog->lbNev[1]->text(), u"nincs megadva"_s);
        QCOMPARE(f.ini().readString(u"ADMIN"_s, u"NEV2"_s), QString());
        // After the deletion the same login gets kLoginRefused.
        QCOMPARE(checkAdministrator(f.ini(), u"kata"_s, u"pw"_s).value_or(QString()), kLoginRefused);
    }

    void fieldsTakeFifteenCharacters()
    {
        SettingsFixture f;
        QVERIFY(f.showDialog());
        // The 20-letter name is cut to its first 15 characters, and the password shows only as
        // asterisks.
        fillEditor(f.dialog, 3, u"abcdefghijklmnopqrst"_s, u"x"_s, u"x"_s);
        QCOMPARE(f.dialog->deAzon->text(), u"abcdefghijklmno"_s);
        QCOMPARE(f.dialog->deJsz1->displayText(), u"*"_s);
        // gmMgs2 closes the editor without storing, so entry 3 stays empty.
        QTest::mouseClick(f.dialog->gmMgs2, Qt::LeftButton);
        QVERIFY(f.dialog->Panel2->isHidden());
        QCOMPARE(f.dialog->lbNev[2]->text(), u"nincs megadva"_s);
    }

    // Storing an administrator keeps what the dialog shows of the PBX type,
    // not yet confirmed.
    void typeChoiceSurvivesStoringAnEntry()
    {
        SettingsFixture f;
        QVERIFY(f.showDialog());
        // Index 2 is chosen but not confirmed. Storing an entry writes the file, yet the choice in
        // the list is kept.
        chooseType(f.dialog->cbAdatstru, 2);
        fillEditor(f.dialog, 2, u"kata"_s, u"pw"_s, u"pw"_s);
        pressKeyInFocus(Qt::Key_Return);
        QCOMPARE(f.dialog->lbNev[1]->text(), u"kata"_s);
        QCOMPARE(f.dialog->cbAdatstru->currentIndex(), 2);
    }

private:
    // Opens the editor of an entry and types into its three fields, moving
    // on with Enter; the focus ends on the editor's "Rendben".
    static void fillEditor(TdlBeall1* dialog, int entry, const QString& name, const QString& password,
                           const QString& again)
    {
        // Entries are numbered from 1 and SB is indexed from 0, so entry 2 opens SB[1].
        QTest::mouseClick(dialog->SB[size_t(entry - 1)], Qt::LeftButton);
        QVERIFY(dialog->Panel2->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->deAzon));
        // Each field is cleared with Ctrl+A and Backspace before typing. Return moves on, and
        // after the third field it reaches gmRnb2.
        for (const QString& text : {name, password, again}) {
            pressKeyInFocus(Qt::Key_A, Qt::ControlModifier);
            pressKeyInFocus(Qt::Key_Backspace);
            QTest::keyClicks(QApplication::focusWidget(), text);
            pressKeyInFocus(Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->gmRnb2));
    }
};

// Both classes are registered with the runner, and each runs as its own test object.
REGISTER_TEST(TestSettingsDialog)
REGISTER_TEST(TestAdministratorEditor)
#include "test_settings_dialog.moc"
