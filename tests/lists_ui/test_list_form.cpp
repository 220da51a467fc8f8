/*
 * Tests the base list form TdlLalap1 through ProbaLista, a small derived form with two filter
 * fields and one choice box. makeForms builds the further-filters dialog first and hands its
 * pointer to the list form, and each reset drops the list form before the dialog. execute()
 * registers the steps with whenModalShown before Execute, then closes the form with Esc if the
 * steps left it open. The FixedClock set in init makes the date and time stamps on the form
 * predictable. The tests cover the design settings written to SysFiles/Forms.ini at each
 * construction, the user's Cusr file, Ctrl+Ins and Ctrl+Del, Page Down, and the further filters
 * reached through gmSzuro.
 */
#include "common/core/clock.h"
#include "common/core/ini_file.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/choice_box.h"
#include "common/ui/dos_edit.h"
#include "common/ui/filter_edit.h"
#include "common/ui/next_answer.h"
#include "lists/ui/further_filters_form.h"
#include "lists/ui/list_form.h"
#include "modal_helper.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using teloran::TdlLalap1;
using teloran::TdlSzuro2;

namespace {

// A list form as a derived list builds one: two filter fields and a choice
// box of its own, and a record of what it was asked to print.
class ProbaLista : public TdlLalap1 {
public:
    // FormCreate runs only after the three widgets are in the parameter area; the design section
    // the tests expect lists exactly these three, in this order.
    ProbaLista(ListEnvironment environment, TdlSzuro2* furtherFilters)
        : TdlLalap1(std::move(environment), furtherFilters)
    {
        setObjectName(u"dlProbaLista"_s);
        auto* layout = new QVBoxLayout(parameterArea());
        number = new TdosEditPro(parameterArea());
        number->setObjectName(u"dosEditPro1"_s);
        number->setEpSqlField(u"f.hivottszam"_s);
        day = new TdosEditPro(parameterArea());
        day->setObjectName(u"dosEditPro2"_s);
        day->setEpSqlField(u"f.kezdnap"_s);
        // With this mask, the stored empty text of the field is ".  .", as the design settings
        // test reads back.
        day->setEpEditMask(u"9999.99.99;1; "_s);
        inside = new TChoiceBox(u"Csak belső"_s, parameterArea());
        inside->setObjectName(u"cbBelso"_s);
        for (QWidget* w :
             {static_cast<QWidget*>(number), static_cast<QWidget*>(day), static_cast<QWidget*>(inside)})
            layout->addWidget(w);
        FormCreate();
    }

    // Records the print request instead of printing: the sender's name, the filter condition at
    // that moment, and whether the form was still on screen.
    void Nyomtat(QObject* sender) override
    {
        printed.append(sender->objectName());
        conditions.append(FilterCondition().text());
        stayedOpen = isVisible();
    }

    TdosEditPro* number = nullptr;
    TdosEditPro* day = nullptr;
    TChoiceBox* inside = nullptr;
    QStringList printed;
    QStringList conditions;
    bool stayedOpen = false;
};

} // namespace

class TestListForm : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TempFolder> folder;
    // The currentUser lambda reads this at each call, so changing it during a showing switches
    // which Cusr file Ctrl+Ins reads.
    QString user = u"USR001"_s;
    std::unique_ptr<TdlSzuro2> further;
    std::unique_ptr<ProbaLista> form;
    std::unique_ptr<FixedClock> clock;

    ListEnvironment environment()
    {
        ListEnvironment e;
        e.baseDirectory = folder->path() + u'/';
        e.currentUser = [this] { return user; };
        return e;
    }

    // The old list form goes first, because it holds a pointer to the dialog that replacing
    // `further` deletes.
    void makeForms()
    {
        form.reset();
        further = std::make_unique<TdlSzuro2>(environment());
        form = std::make_unique<ProbaLista>(environment(), further.get());
    }

    // Runs Execute while `action` works in the shown form; Esc closes it
    // afterwards unless the action closed it.
    int execute(const std::function<void()>& action, const QString& caption = u"Hívások"_s)
    {
        whenModalShown([this, action](QWidget* shown) {
            // Keys go where the focus is: the form must be the active window.
            QVERIFY(QTest::qWaitForWindowActive(shown));
            action();
            // Esc goes to the focused widget, or to the form when nothing has focus, so the keys
            // take the same path a user's would.
            if (form->isVisible())
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                                Qt::Key_Escape);
        });
        // The caption becomes both the window title and the text of deCim.
        return form->Execute(caption);
    }

    // The id is the part after "Cusr"; e.g. "001" names Cusr001.ini, the file of user USR001.
    QString userFile(const QString& id) const { return folder->file(u"Cusr"_s + id + u".ini"_s); }

private Q_SLOTS:
    void init()
    {
        clearNextAnswers();
        user = u"USR001"_s;
        folder = std::make_unique<TempFolder>();
        // The fixed time shows as 2005.03.07 and 08:05:09 on the form.
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2005, 3, 7), QTime(8, 5, 9)));
        Clock::install(clock.get());
        makeForms();
    }
    void cleanup()
    {
        form.reset();
        further.reset();
        Clock::install(nullptr);
        QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>());
    }

    void designSettingsWrittenAtEveryStart()
    {
        const IniFile defaults(folder->file(u"SysFiles/Forms.ini"_s));
        // Seven keys: three for each of the two fields and one for the check box.
        QCOMPARE(defaults.readSection(u"dlProbaLista"_s),
                 (QStringList{u"dosEditPro1_TEXT"_s, u"dosEditPro1_NEGATION"_s, u"dosEditPro1_OPERATOR"_s,
                              u"dosEditPro2_TEXT"_s, u"dosEditPro2_NEGATION"_s, u"dosEditPro2_OPERATOR"_s,
                              u"cbBelso_CHECKED"_s}));
        QCOMPARE(defaults.readSection(u"dlSzuro2"_s).size(), 84);
        // The next start puts the design settings back.
        IniFile changed(defaults.path());
        QVERIFY(changed.writeString(u"dlProbaLista"_s, u"dosEditPro1_TEXT"_s, u"06"_s));
        makeForms();
        // The default "x" would come back for a missing key, so an empty result shows the key was
        // written again with its design value.
        QCOMPARE(defaults.readString(u"dlProbaLista"_s, u"dosEditPro1_TEXT"_s, u"x"_s), QString());
        QCOMPARE(defaults.readString(u"dlProbaLista"_s, u"dosEditPro2_TEXT"_s), u".  ."_s);
    }

    void titleTimeStampAndFocus()
    {
        QString title;
        QString day;
        QString time;
        QWidget* focused = nullptr;
        const int result = execute([&] {
            title = form->deCim->text();
            day = form->deNap->maskedText();
            time = form->deOra->maskedText();
            focused = QApplication::focusWidget();
        });
        // Esc ends the showing with mrCancel; focus started on the first parameter field.
        QCOMPARE(result, int(mrCancel));
        QCOMPARE(form->windowTitle(), u"Hívások"_s);
        QCOMPARE(title, u"Hívások"_s);
        QCOMPARE(day, u"2005.03.07"_s);
        QCOMPARE(time, u"08:05:09"_s);
        QCOMPARE(focused, form->number);
        QVERIFY(form->gmSzerk->isHidden());
        QCOMPARE(form->sbDel->toolTip(), u"Ctrl + DEL  --  Mezők ürítése"_s);
        QCOMPARE(form->sbIns->toolTip(), u"Ctrl + INS  --  Mezők betöltése"_s);
    }

    void rendbenKeepsTheUsersSettingsOnlyWhenChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing changed") << QString() << false;
        QTest::newRow("a field typed into") << u"number"_s << true;
        QTest::newRow("a box checked") << u"box"_s << true;
        // Changing only the title does not count as a change of settings, so no file is written.
        QTest::newRow("only the title changed") << u"title"_s << false;
    }
    void rendbenKeepsTheUsersSettingsOnlyWhenChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, written);
        execute([&] {
            if (change == u"number")
                QTest::keyClicks(form->number, u"0630"_s);
            else if (change == u"box")
                QTest::mouseClick(form->inside, Qt::LeftButton, {}, QPoint(5, form->inside->height() / 2));
            else if (change == u"title")
                form->deCim->setText(u"Más cím"_s);
            QTest::mouseClick(form->gmRnb1, Qt::LeftButton);
        });
        QCOMPARE(form->printed, QStringList{u"gmRnb1"_s});
        QVERIFY(form->stayedOpen);
        QCOMPARE(QFile::exists(userFile(u"001"_s)), written);
        if (written) {
            const IniFile saved(userFile(u"001"_s));
            // The whole section is written, all seven keys, not only the changed one.
            QCOMPARE(saved.readSection(u"dlProbaLista"_s).size(), 7);
            QCOMPARE(saved.readString(u"dlProbaLista"_s, u"dosEditPro1_TEXT"_s), form->number->text());
        }
    }

    void ctrlInsReadsTheLoggedInUsersFile()
    {
        folder->write(u"Cusr001.ini"_s, "[dlProbaLista]\r\ndosEditPro1_TEXT=111\r\n");
        folder->write(u"Cusr002.ini"_s, "[dlProbaLista]\r\ndosEditPro1_TEXT=222\r\ncbBelso_CHECKED=True\r\n");
        QStringList seen;
        execute([&] {
            QTest::keyClick(form->number, Qt::Key_Insert, Qt::ControlModifier);
            seen.append(form->number->text());
            user = u"USR002"_s; // another user logged in
            QTest::keyClick(form->number, Qt::Key_Insert, Qt::ControlModifier);
            seen.append(form->number->text() + (form->inside->isChecked() ? u"+"_s : u""_s));
            QTest::keyClick(form->number, Qt::Key_Delete, Qt::ControlModifier);
            seen.append(form->number->text() + (form->inside->isChecked() ? u"+"_s : u""_s));
            QTest::mouseClick(form->sbIns, Qt::LeftButton);
            seen.append(form->number->text());
            QTest::mouseClick(form->sbDel, Qt::LeftButton);
            seen.append(form->number->text());
        });
        // Ctrl+Ins loads 111 for USR001, then 222 with the box checked for USR002. Ctrl+Del
        // empties the field and unchecks the box. The sbIns and sbDel buttons do the same as the
        // keys.
        QCOMPARE(seen, (QStringList{u"111"_s, u"222+"_s, u""_s, u"222"_s, u""_s}));
    }

    void pageDownGoesToRendben()
    {
        QWidget* focused = nullptr;
        execute([&] {
            QTest::keyClick(form->number, Qt::Key_PageDown);
            focused = QApplication::focusWidget();
        });
        QCOMPARE(focused, form->gmRnb1);
        // Page Down only moves focus to Rendben; nothing is printed.
        QVERIFY(form->printed.isEmpty());
    }

    void eachShowingStartsFromTheDefaults()
    {
        execute([&] {
            QTest::keyClicks(form->number, u"06"_s);
            further->dosEditPro(1)->setText(u"sz"_s);
        });
        QString number = u"?"_s;
        bool furtherEmpty = false;
        execute([&] {
            number = form->number->text();
            furtherEmpty = further->dosEditPro(1)->text().isEmpty();
        });
        // The second showing starts from the design settings in both the list form and the
        // further-filters dialog.
        QCOMPARE(number, QString());
        QVERIFY(furtherEmpty);
    }

    void furtherFilters()
    {
        QString condition;
        QString summary;
        QString shown;
        QColor background;
        execute([&] {
            whenModalShown(
                [&](QWidget* filters) {
                    QVERIFY(QTest::qWaitForWindowActive(filters));
                    TdosEditPro* period = further->dosEditPro(5);
                    period->setFocus();
                    period->setCursorPosition(0);
                    QTest::keyClicks(period, u"200503"_s);
                    QTest::keyClick(period, Qt::Key_Escape);
                },
                form.get());
            // The click opens the dialog, where the nested steps type the period and close it with
            // Esc, which collects the filter as Rendben does.
            QTest::mouseClick(form->gmSzuro, Qt::LeftButton);
            condition = form->FilterCondition().text();
            summary = form->FilterText();
            shown = form->lbSzurok->text();
            background = form->lbSzurok->palette().color(QPalette::Window);
            QTest::mouseClick(form->gmRnb1, Qt::LeftButton);
        });
        QCOMPARE(condition, u" and ucase(f.idoszak)='2005.03'"_s);
        QCOMPARE(summary, u"Időszak: 2005.03"_s);
        // The label shows the summary with a space on each side, on the same teal as a marked
        // field.
        QCOMPARE(shown, u" Időszak: 2005.03 "_s);
        QCOMPARE(background, QColor(0, 128, 128));
        QCOMPARE(form->conditions, QStringList{condition});
        // The further filters' own settings went to the user's file on closing.
        QCOMPARE(IniFile(userFile(u"001"_s)).readString(u"dlSzuro2"_s, u"dosEditPro5_TEXT"_s), u"2005.03"_s);
    }

    void hiddenFurtherFilters()
    {
        // The hidden numbers set here reach the dialog: fields 1 and 2 are hidden, field 3 is not.
        form->setHiddenFilters({1, 2});
        QList<bool> hidden;
        execute([&] {
            whenModalShown(
                [&](QWidget*) {
                    hidden = {further->dosEditPro(1)->isHidden(), further->dosEditPro(2)->isHidden(),
                              further->dosEditPro(3)->isHidden()};
                    further->gmRnb1->click();
                },
                form.get());
            QTest::mouseClick(form->gmSzuro, Qt::LeftButton);
        });
        QCOMPARE(hidden, (QList<bool>{true, true, false}));
        // With nothing entered in the dialog, the label of the filters stays empty.
        QCOMPARE(form->lbSzurok->text(), QString());
    }

    void highlighting()
    {
        // kiemel puts ESC E before the text and ESC F after it.
        QCOMPARE(TdlLalap1::kiemel(u"Összesen"_s), QChar(27) + u"EÖsszesen"_s + QChar(27) + u"F"_s);
    }
};

REGISTER_TEST(TestListForm)
#include "test_list_form.moc"
