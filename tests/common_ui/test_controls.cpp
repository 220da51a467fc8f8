/*
 * Exercises the shared buttons, the edits that move focus on Enter and the arrow keys, and the
 * choice boxes by driving real widgets with simulated mouse clicks and key presses. Each test
 * class builds its widgets either locally or in init, which runs before every test function and
 * data row. Cleanup deletes the window so no focus or check state carries over between cases.
 * Modal forms are closed from callbacks handed to whenModalShown, which run while exec is
 * blocking, so each form's result can be compared after exec returns.
 */
#include "common/core/messages.h"
#include "common/ui/base_form.h"
#include "common/ui/buttons.h"
#include "common/ui/choice_box.h"
#include "common/ui/dos_edit.h"
#include "modal_helper.h"
#include "test_main.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A shown, active window to type into.
void showActive(QWidget* window)
{
    // Key events go to the focus widget of the active window, so the window is shown, activated
    // and waited on before any keys are typed.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

class TestButtons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standardButtons_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("expectedResult");
        // Each row builds a temporary button only to read its caption and modal result; the
        // expected result is kept as an int to match the column type.
        QTest::newRow("TgmRnb") << TgmRnb().text() << TgmRnb().modalResult() << int(mrOk);
        QTest::newRow("TgmMgs") << TgmMgs().text() << TgmMgs().modalResult() << int(mrCancel);
        QTest::newRow("TgmIgen") << TgmIgen().text() << TgmIgen().modalResult() << int(mrYes);
        QTest::newRow("TgmNem") << TgmNem().text() << TgmNem().modalResult() << int(mrNo);
    }
    void standardButtons()
    {
        QFETCH(QString, caption);
        QFETCH(int, result);
        QFETCH(int, expectedResult);
        // Captions are looked up by the expected result, so a button with the right result but
        // another caption fails the first comparison, and the reverse fails the second.
        const QHash<int, QString> captions{
            {mrOk, u"Rendben"_s}, {mrCancel, u"Mégsem"_s}, {mrYes, u"Igen"_s}, {mrNo, u"Nem"_s}};
        QCOMPARE(caption, captions.value(expectedResult));
        QCOMPARE(result, expectedResult);
    }

    void standardSizeAndNoCancelByItself()
    {
        TgmMgs button;
        // A button is expected to start at 75 by 25, with a size hint no narrower, and to claim
        // neither the cancel nor the default role merely from its kind.
        QCOMPARE(button.size(), QSize(75, 25));
        QVERIFY(button.sizeHint().width() >= 75);
        QVERIFY(!button.isCancel());
        QVERIFY(!button.isDefault());
    }

    void clickClosesModalFormWithItsResult()
    {
        TdlAlap form;
        auto* yes = new TgmIgen(&form);
        // The callback runs while exec is blocking; the click alone must end exec with the
        // button's modal result.
        whenModalShown([yes](QWidget*) { QTest::mouseClick(yes, Qt::LeftButton); });
        QCOMPARE(form.exec(), int(mrYes));
    }

    // A handler of the click may keep the form open by taking the result back.
    void clickHandlerMayKeepFormOpen()
    {
        TdlAlap form;
        auto* ok = new TgmRnb(&form);
        auto* cancel = new TgmMgs(&form);
        cancel->move(100, 0);
        int refused = 0;
        // Passing the form as context ties the connection to the form's lifetime. The handler runs
        // on every click of ok but clears the modal result only on the first, when refused goes
        // from 0 to 1. On the second click it leaves the result alone, so the form closes with
        // mrOk and refused ends at 2.
        connect(ok, &QPushButton::clicked, &form, [&] {
            if (refused++ == 0)
                form.setModalResult(0);
        });
        whenModalShown([ok](QWidget* shown) {
            QTest::mouseClick(ok, Qt::LeftButton);
            // The 20 ms delay lets the first click be handled before the check that the form is
            // still shown; with shown as the timer's context, the timer is dropped if the form is
            // destroyed first.
            QTimer::singleShot(20, shown, [ok, shown] {
                QVERIFY(shown->isVisible());
                QTest::mouseClick(ok, Qt::LeftButton);
            });
        });
        QCOMPARE(form.exec(), int(mrOk));
        QCOMPARE(refused, 2);
    }

    void buttonWithoutResultLeavesFormOpen()
    {
        TdlAlap form;
        // A result of 0 means the click sets no modal result, so the form must still be visible
        // when the timer fires, and only the later ok click ends exec.
        auto* plain = new TGomb(u"Súgó"_s, 0, &form);
        auto* ok = new TgmRnb(&form);
        ok->move(100, 0);
        whenModalShown([plain, ok](QWidget* shown) {
            QTest::mouseClick(plain, Qt::LeftButton);
            QTimer::singleShot(20, shown, [ok, shown] {
                QVERIFY(shown->isVisible());
                QTest::mouseClick(ok, Qt::LeftButton);
            });
        });
        QCOMPARE(form.exec(), int(mrOk));
    }
};

// A panel with edits and other controls, keyed like a user.
class TestDosEdit : public QObject {
    Q_OBJECT
private:
    // Owns the top-level window and through it every widget below; cleanup deletes them all, so
    // panel and edits are only valid between init and cleanup.
    std::unique_ptr<QWidget> window;
    QWidget* panel = nullptr;
    // Holds the three edits in creation order, named first, second and third, which the data rows
    // address by index 0 to 2.
    QList<TdosEdit*> edits;

    // The parent must already have a layout, since layout() is used without a check.
    TdosEdit* addEdit(QWidget* parent, const QString& name)
    {
        auto* edit = new TdosEdit(parent);
        edit->setObjectName(name);
        parent->layout()->addWidget(edit);
        return edit;
    }

    QString focused() const
    {
        // Returns an empty name when nothing has focus, so a comparison fails with a readable
        // value instead of dereferencing null.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    void press(TdosEdit* edit, Qt::Key key)
    {
        // Focus is checked before the key is sent, so a failed focus shows as its own failure
        // rather than as a wrong destination.
        edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, key);
    }

private Q_SLOTS:
    void init()
    {
        window = std::make_unique<QWidget>();
        new QVBoxLayout(window.get());
        panel = new QWidget(window.get());
        new QVBoxLayout(panel);
        window->layout()->addWidget(panel);
        // The edits are created before the window is shown, which gives them the tab chain first,
        // second, third that the navigation cases rely on.
        edits = {addEdit(panel, u"first"_s), addEdit(panel, u"second"_s), addEdit(panel, u"third"_s)};
        showActive(window.get());
    }
    void cleanup() { window.reset(); }

    void navigation_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // Keys are stored as int and cast back to Qt::Key in navigation. Enter and the down arrow
        // move forward, the up arrow moves back, and both ends of the chain wrap round.
        QTest::newRow("Enter in the last wraps to the first") << 2 << int(Qt::Key_Return) << u"first"_s;
        QTest::newRow("keypad Enter moves on") << 0 << int(Qt::Key_Enter) << u"second"_s;
        QTest::newRow("Up in the first wraps to the last") << 0 << int(Qt::Key_Up) << u"third"_s;
        QTest::newRow("Down in the second goes to the third") << 1 << int(Qt::Key_Down) << u"third"_s;
        QTest::newRow("Up in the third goes to the second") << 2 << int(Qt::Key_Up) << u"second"_s;
    }
    void navigation()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        press(edits[from], Qt::Key(key));
        QCOMPARE(focused(), to);
    }

    // Tab order, not the order of creation, decides.
    void followsTabOrder()
    {
        // setTabOrder(a, b) puts b right after a. The first call puts second after third and the
        // second call puts third after first, giving first, third, second: Return from first
        // reaches third, and Return from third reaches second.
        QWidget::setTabOrder(edits[2], edits[1]);
        QWidget::setTabOrder(edits[0], edits[2]);
        press(edits[0], Qt::Key_Return);
        QCOMPARE(focused(), u"third"_s);
        press(edits[2], Qt::Key_Return);
        QCOMPARE(focused(), u"second"_s);
    }

    void hiddenAndDisabledControlsAreSkipped_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("hidden") << true;
        QTest::newRow("disabled") << false;
    }
    void hiddenAndDisabledControlsAreSkipped()
    {
        QFETCH(bool, hide);
        // A hidden second edit and a disabled one must both be passed over in both directions:
        // Return from first lands on third, and Up from third lands on first.
        if (hide)
            edits[1]->hide();
        else
            edits[1]->setEnabled(false);
        press(edits[0], Qt::Key_Return);
        QCOMPARE(focused(), u"third"_s);
        press(edits[2], Qt::Key_Up);
        QCOMPARE(focused(), u"first"_s);
    }

    void labelsAreNotStops()
    {
        // QLabel takes no focus by default, so even when placed right after first in the tab order
        // it is skipped in favour of second.
        auto* label = new QLabel(u"Címke"_s, panel);
        panel->layout()->addWidget(label);
        QWidget::setTabOrder(edits[0], label);
        press(edits[0], Qt::Key_Return);
        QCOMPARE(focused(), u"second"_s);
    }

    void containerIsEnteredAtItsFirstControl()
    {
        auto* inner = new QWidget(panel);
        new QVBoxLayout(inner);
        panel->layout()->addWidget(inner);
        auto* innerFirst = addEdit(inner, u"innerFirst"_s);
        addEdit(inner, u"innerSecond"_s);
        // A widget added to a parent that is already visible stays hidden until it is shown, and
        // hidden controls are skipped.
        inner->show();
        // Return from third, the panel's last edit, goes on into the inner container and lands on
        // its first edit.
        press(edits[2], Qt::Key_Return);
        QCOMPARE(focused(), u"innerFirst"_s);
        // Inside the container the edits go round among themselves.
        press(innerFirst, Qt::Key_Up);
        QCOMPARE(focused(), u"innerSecond"_s);
    }

    void enterNeverTypesAndNeverReachesTheForm()
    {
        // The form needs a layout because addEdit adds the edit through it.
        TdlAlap form;
        new QVBoxLayout(&form);
        auto* edit = addEdit(&form, u"alone"_s);
        auto* ok = new TgmRnb(&form);
        ok->setDefault(true);
        form.layout()->addWidget(ok);
        QSignalSpy pressed(ok, &QPushButton::clicked);
        showActive(&form);
        edit->setFocus();
        QTest::keyClicks(edit, u"ab"_s);
        // Return must neither insert text nor trigger the default button. It only moves focus,
        // here to ok as the next control, while the clicked spy stays at 0.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), u"ab"_s);
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(QApplication::focusWidget(), ok);
    }

    void nextOnMaxlenMovesOnWhenFull()
    {
        // With a maximum of 3, two characters keep focus, and the third fills the field and moves
        // focus to second.
        edits[0]->setMaxLength(3);
        edits[0]->setNextOnMaxlen(true);
        edits[0]->setFocus();
        QTest::keyClicks(edits[0], u"ab"_s);
        QCOMPARE(focused(), u"first"_s);
        QTest::keyClick(edits[0], Qt::Key_C);
        QCOMPARE(focused(), u"second"_s);
        // Off by default: a full field stays.
        edits[1]->setMaxLength(1);
        // Focus is already in second after the move above. Its maximum of 1 is reached by X, but
        // setNextOnMaxlen was never set, so focus stays.
        QTest::keyClick(edits[1], Qt::Key_X);
        QCOMPARE(focused(), u"second"_s);
    }

    void fullDateMovesOn()
    {
        auto* date = new TdosDatum(panel);
        date->setObjectName(u"date"_s);
        panel->layout()->addWidget(date);
        date->setNextOnMaxlen(true);
        date->show();
        date->setFocus();
        // Starting at position 0 makes the typed digits fill the mask from its first digit.
        date->setCursorPosition(0);
        QTest::keyClicks(date, u"2025052"_s);
        QCOMPARE(focused(), u"date"_s);
        // The eighth digit completes the masked date 2025.05.23; the date is the panel's last
        // control, so moving on wraps to first.
        QTest::keyClick(date, Qt::Key_3);
        QCOMPARE(date->maskedText(), u"2025.05.23"_s);
        QCOMPARE(focused(), u"first"_s);
    }
};

class TestChoiceBox : public QObject {
    Q_OBJECT
private:
    // Owns the window, the before button and the group; boxes keeps raw pointers into it, which
    // are left dangling after cleanup until init clears the list.
    std::unique_ptr<QWidget> window;
    TChoiceGroup* group = nullptr;
    QList<TChoiceBox*> boxes;

    // Returns the check state of each box in creation order, so one comparison covers the whole
    // group.
    QList<bool> states() const
    {
        QList<bool> checked;
        for (const TChoiceBox* box : boxes)
            checked.append(box->isChecked());
        return checked;
    }

private Q_SLOTS:
    void init()
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // A plain button ahead of the group gives Tab somewhere to come from in
        // focusEnteringTheGroupGoesToTheCheckedBox.
        auto* before = new QPushButton(u"előtte"_s, window.get());
        before->setObjectName(u"before"_s);
        layout->addWidget(before);
        group = new TChoiceGroup(u"Választás"_s, window.get());
        auto* inner = new QVBoxLayout(group);
        // The list is a member that outlives each case, so it is cleared before the new boxes are
        // added.
        boxes.clear();
        for (const QString& name : {u"egy"_s, u"kettő"_s, u"három"_s}) {
            auto* box = new TChoiceBox(name, group);
            box->setObjectName(name);
            inner->addWidget(box);
            boxes.append(box);
        }
        layout->addWidget(group);
        showActive(window.get());
    }
    void cleanup() { window.reset(); }

    void singleChoice()
    {
        QTest::mouseClick(boxes[0], Qt::LeftButton);
        // With multi-select off, the group acts like radio buttons: only one box is checked, and
        // clicking the checked box again does not uncheck it.
        QCOMPARE(states(), (QList<bool>{true, false, false}));
        // Clicking the checked box again leaves it checked.
        QTest::mouseClick(boxes[0], Qt::LeftButton);
        QCOMPARE(states(), (QList<bool>{true, false, false}));
        QTest::mouseClick(boxes[2], Qt::LeftButton);
        QCOMPARE(states(), (QList<bool>{false, false, true}));
        // The program checking a box follows the same rule.
        boxes[1]->setChecked(true);
        QCOMPARE(states(), (QList<bool>{false, true, false}));
        // ItemIndex and SelectedItem follow the box that setChecked turned on.
        QCOMPARE(group->ItemIndex(), 1);
        QCOMPARE(group->SelectedItem(), boxes[1]);
    }

    void spaceKeyFollowsTheRule()
    {
        boxes[0]->setChecked(true);
        boxes[1]->setFocus();
        // Space on an unchecked box checks it and clears the rest; Space on the checked box leaves
        // it checked.
        QTest::keyClick(boxes[1], Qt::Key_Space);
        QCOMPARE(states(), (QList<bool>{false, true, false}));
        QTest::keyClick(boxes[1], Qt::Key_Space);
        QCOMPARE(states(), (QList<bool>{false, true, false}));
    }

    void multiSelectToggles()
    {
        // With multi-select on, each click toggles only its own box. After the first box is
        // unchecked, only the box at index 2 remains checked, and ItemIndex reports that index.
        group->setCanMultiSelect(true);
        QTest::mouseClick(boxes[0], Qt::LeftButton);
        QTest::mouseClick(boxes[2], Qt::LeftButton);
        QCOMPARE(states(), (QList<bool>{true, false, true}));
        QTest::mouseClick(boxes[0], Qt::LeftButton);
        QCOMPARE(states(), (QList<bool>{false, false, true}));
        QCOMPARE(group->ItemIndex(), 2);
    }

    // The click is reported for the box clicked, not for those the rule cleared.
    void clicksReportedOnce()
    {
        boxes[0]->setChecked(true);
        QSignalSpy first(boxes[0], &TChoiceBox::choiceClicked);
        QSignalSpy third(boxes[2], &TChoiceBox::choiceClicked);
        // Only the clicked box emits choiceClicked, even though the rule unchecked the first box.
        QTest::mouseClick(boxes[2], Qt::LeftButton);
        QCOMPARE(first.count(), 0);
        QCOMPARE(third.count(), 1);
    }

    void itemIndexCountsEveryChildControl()
    {
        TChoiceGroup fresh;
        // The label is a child of the group too, so the boxes sit at indices 1 and 2, and b
        // reports 2 although it is the second box.
        new QLabel(u"címke"_s, &fresh);
        new TChoiceBox(u"a"_s, &fresh);
        auto* b = new TChoiceBox(u"b"_s, &fresh);
        b->setChecked(true);
        QCOMPARE(fresh.ItemIndex(), 2);
        QCOMPARE(fresh.SelectedItem(), b);
        // Quietly clearing the only checked box leaves no selection: the index is -1 and the item
        // is null.
        b->setCheckedQuietly(false);
        QCOMPARE(fresh.ItemIndex(), -1);
        QCOMPARE(fresh.SelectedItem(), nullptr);
    }

    void focusEnteringTheGroupGoesToTheCheckedBox()
    {
        boxes[2]->setChecked(true);
        window->findChild<QPushButton*>(u"before"_s)->setFocus();
        // Tab from the button enters the group at the checked third box, not at the first one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), boxes[2]);
    }
};

REGISTER_TEST(TestButtons)
REGISTER_TEST(TestDosEdit)
REGISTER_TEST(TestChoiceBox)
#include "test_controls.moc"
