/*
 * Widget tests of TdosEditPro on a TdlAlap form that also holds a second field and a cancel
 * button, driven by real key presses and mouse clicks through QTest. They check the layout of the
 * three buttons and the strip inside the field, and how typed special keys change the text,
 * operator, strip colour and operator-button look. They also cover masked fields growing into
 * intervals and lists, messages for refused settings, the look-up callback, the choice popup and
 * keyboard navigation. Message boxes are answered in advance with setNextAnswer and collected with
 * takeAnsweredQuestions; cleanup fails if any question was left unchecked. init builds a fresh
 * form for every test.
 */
#include "common/core/messages.h"
#include "common/ui/base_form.h"
#include "common/ui/buttons.h"
#include "common/ui/filter_edit.h"
#include "common/ui/next_answer.h"
#include "modal_helper.h"
#include "test_main.h"

#include <QFrame>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

// Registered as metatypes so the data columns can carry the enums.
Q_DECLARE_METATYPE(TepDataType)
Q_DECLARE_METATYPE(TepOperator)

namespace {

// The tests expect lime on the strip while a typed switch is provisional, and black otherwise.
const QColor kLime(0, 255, 0);
const QColor kBlack(0, 0, 0);

// The colour the strip is painted in.
QColor stripColour(TdosEditPro* edit)
{
    // Grabs the whole edit and reads the pixel at the strip's centre, so the result is the colour
    // actually painted there. The strip's geometry and the grabbed image share the edit's
    // coordinates.
    return edit->grab().toImage().pixelColor(edit->pnElval->geometry().center());
}

// Types like a user: each character a key press, "\b" Backspace.
void typeKeys(QWidget* widget, const QString& keys)
{
    // Backspace goes as a key code; every other character goes through keyClicks as text, so '*',
    // '<' or '+' reach the edit the way a keyboard would send them.
    for (const QChar key : keys) {
        if (key == u'\b')
            QTest::keyClick(widget, Qt::Key_Backspace);
        else
            QTest::keyClicks(widget, QString(key));
    }
}

} // namespace

// A form with two filter fields and a cancel button, typed into with real
// key presses.
class TestFilterEdit : public QObject {
    Q_OBJECT
private:
    // The form owns the fields and the button through Qt parenting, so these raw pointers dangle
    // once cleanup resets the form.
    std::unique_ptr<TdlAlap> form;
    TdosEditPro* first = nullptr;
    TdosEditPro* second = nullptr;
    TGomb* cancel = nullptr;

    // Waiting for activation before focusing lets key presses reach the first field. Tests that
    // set a data type or mask do so before calling this.
    void showForm()
    {
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        first->setFocus();
    }

private Q_SLOTS:
    void init()
    {
        // Clearing first keeps an answer left over from an earlier test from being consumed here.
        clearNextAnswers();
        form = std::make_unique<TdlAlap>();
        form->setObjectName(u"dlProba"_s);
        auto* layout = new QVBoxLayout(form.get());
        first = new TdosEditPro(form.get());
        first->setObjectName(u"dosEditPro1"_s);
        // Only the first field gets an SQL field, so its conditions name f.szlaszam.
        first->setEpSqlField(u"f.szlaszam"_s);
        second = new TdosEditPro(form.get());
        second->setObjectName(u"dosEditPro2"_s);
        cancel = new TgmMgs(form.get());
        // As a cancel button it is the one Escape in a field presses, as
        // enterMovesOnAndEscPressesCancel checks.
        cancel->setCancel(true);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(cancel);
    }
    void cleanup()
    {
        // The form is destroyed before the answered questions are taken, so anything asked during
        // destruction is checked too.
        form.reset();
        QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>());
    }

    void buttonsInsideTheField()
    {
        showForm();
        // A freshly made field, not the one laid out on the form, has the default width of 200.
        QCOMPARE(TdosEditPro().width(), 200);
        QCOMPARE(first->sbGomb1->text(), u".."_s);
        QCOMPARE(first->sbGomb2->text(), u"="_s);
        QCOMPARE(first->sbGomb3->text(), u"s"_s);
        // Squares at the right edge in the order .., operator, negation; the
        // strip just left of them; typing stops before the strip.
        const QRect b1 = first->sbGomb1->geometry();
        const QRect b2 = first->sbGomb2->geometry();
        const QRect b3 = first->sbGomb3->geometry();
        // The buttons are centred vertically, and the same inset is expected at the right. For
        // example, a field 24 high with 20-pixel buttons gives a frame of 2, so the third button's
        // right edge sits at width minus 3.
        const int frame = (first->height() - b1.height()) / 2;
        QCOMPARE(b1.width(), b1.height());
        QCOMPARE(b1.top(), frame);
        QCOMPARE(b2.left(), b1.right() + 1);
        QCOMPARE(b3.left(), b2.right() + 1);
        QCOMPARE(b3.right(), first->width() - 1 - frame);
        QCOMPARE(first->pnElval->geometry().right() + 1, b1.left());
        QCOMPARE(first->pnElval->width(), 3);
        // The right text margin reaches from the strip's left edge to the inner right edge, so
        // typed text never runs under the strip or the buttons.
        QCOMPARE(first->textMargins().right(), first->width() - frame - first->pnElval->x());
        QCOMPARE(stripColour(first), kBlack);
        // With nothing provisional the operator button is drawn raised.
        QVERIFY(!first->sbGomb2->autoRaise());
        QVERIFY(!first->hasCondition());
    }

    // "," and "-" typed once switch the operator and add the separator, the
    // strip lime and the operator button flat until the next key; typed
    // twice they are characters and the operator is back.
    void typedKeys_data()
    {
        QTest::addColumn<TepDataType>("type");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TepOperator>("op");
        QTest::addColumn<bool>("provisional");
        QTest::addColumn<QString>("condition");

        QTest::newRow("comma once") << dtStr << u"a,"_s << u"a;"_s << opEnum << true
                                    << u" and ucase(f.szlaszam) in ('A')"_s;
        QTest::newRow("comma, then a letter")
            << dtStr << u"a,b"_s << u"a;b"_s << opEnum << false << u" and ucase(f.szlaszam) in ('A','B')"_s;
        QTest::newRow("comma twice") << dtStr << u"a,,"_s << u"a,"_s << opEqual << false
                                     << u" and ucase(f.szlaszam)='A,'"_s;
        // With an empty upper bound the interval still closes: the bound is just the "zzzzzzzzzz"
        // padding, so "a--" matches from 'A' upward.
        QTest::newRow("minus once") << dtStr << u"a-"_s << u"a--"_s << opInterv << true
                                    << u" and ucase(f.szlaszam)>='A' and ucase(f.szlaszam)<='zzzzzzzzzz'"_s;
        QTest::newRow("minus, then a bound")
            << dtStr << u"a-c"_s << u"a--c"_s << opInterv << false
            << u" and ucase(f.szlaszam)>='A' and ucase(f.szlaszam)<='Czzzzzzzzzz'"_s;
        QTest::newRow("minus twice") << dtStr << u"a--"_s << u"a-"_s << opEqual << false
                                     << u" and ucase(f.szlaszam)='A-'"_s;
        QTest::newRow("backspace takes the switch back")
            << dtStr << u"a,\b"_s << u"a,"_s << opEqual << false << u" and ucase(f.szlaszam)='A,'"_s;
        QTest::newRow("backspace after that deletes")
            << dtStr << u"a,b\b"_s << u"a;"_s << opEnum << false << u" and ucase(f.szlaszam) in ('A')"_s;
        QTest::newRow("star starts a pattern")
            << dtStr << u"ab*x"_s << u"ab*x"_s << opStart << false << u" and ucase(f.szlaszam) like 'AB%'"_s;
        QTest::newRow("slash: contains")
            << dtStr << u"/ab"_s << u"ab"_s << opExist << false << u" and ucase(f.szlaszam) like '%AB%'"_s;
        QTest::newRow("less on a number")
            << dtNum << u"<5"_s << u"5"_s << opLess << false << u" and f.szlaszam<5"_s;
        // On a date ">" typed twice ends up as a plain character and is compared without ucase.
        QTest::newRow("greater twice on a date")
            << dtDat << u">>"_s << u">"_s << opEqual << false << u" and f.szlaszam='>'"_s;
        QTest::newRow("less is typed into text")
            << dtStr << u"<"_s << u"<"_s << opEqual << false << u" and ucase(f.szlaszam)='<'"_s;
        // '+' never enters the text; in lookUp it calls the button callback instead.
        QTest::newRow("plus is never typed")
            << dtNum << u"1+"_s << u"1"_s << opEqual << false << u" and f.szlaszam=1"_s;
    }
    void typedKeys()
    {
        QFETCH(TepDataType, type);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(TepOperator, op);
        QFETCH(bool, provisional);
        QFETCH(QString, condition);
        first->setEpDataType(type);
        // A no-op callback gives the '+' row a handler, so no look-up message box appears for
        // cleanup to find.
        first->setOnBtnClick([](TdosEditPro*) {});
        showForm();
        typeKeys(first, keys);
        QCOMPARE(first->text(), text);
        QCOMPARE(first->epOperator(), op);
        QCOMPARE(stripColour(first), provisional ? kLime : kBlack);
        QCOMPARE(first->sbGomb2->autoRaise(), provisional);
        QCOMPARE(first->SqlCondition().text(), condition);
        // After every replacement the caret is expected at the end of the text.
        QCOMPARE(first->cursorPosition(), int(text.size()));
    }

    // In a field already set to a list, a comma still lights the strip but leaves the button
    // raised, because the operator does not change.
    void commaInAListFieldKeepsTheButtonRaised()
    {
        showForm();
        QVERIFY(first->setEpOperator(opEnum));
        typeKeys(first, u"a,"_s);
        QCOMPARE(first->text(), u"a;"_s);
        QCOMPARE(stripColour(first), kLime);
        QVERIFY(!first->sbGomb2->autoRaise());
    }

    void settling_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("arrow key") << u"left"_s;
        QTest::newRow("leaving the field") << u"tab"_s;
        QTest::newRow("a click") << u"click"_s;
        QTest::newRow("operator from the program") << u"operator"_s;
        QTest::newRow("function key") << u"f2"_s;
    }
    // Five different ways to settle an "ab-" switch must each leave the interval with a black
    // strip, a raised button and the text "ab--".
    void settling()
    {
        QFETCH(QString, how);
        showForm();
        typeKeys(first, u"ab-"_s);
        QVERIFY(first->sbGomb2->autoRaise());
        QCOMPARE(stripColour(first), kLime);
        if (how == u"left")
            QTest::keyClick(first, Qt::Key_Left);
        else if (how == u"tab")
            QTest::keyClick(first, Qt::Key_Tab);
        else if (how == u"click")
            QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(5, first->height() / 2));
        else if (how == u"f2")
            QTest::keyClick(first, Qt::Key_F2);
        else
            QVERIFY(first->setEpOperator(opInterv));
        QVERIFY(!first->sbGomb2->autoRaise());
        QCOMPARE(stripColour(first), kBlack);
        QCOMPARE(first->epOperator(), opInterv);
        QCOMPARE(first->text(), u"ab--"_s);
        // Settled, "-" is a new switch, not a take-back.
        first->setFocus();
        // end(false) moves the caret to the end without selecting, after the click or arrow key
        // has moved it.
        first->end(false);
        typeKeys(first, u"-"_s);
        // Once settled, "-" is a fresh switch that adds another "--" instead of taking one back.
        QCOMPARE(first->text(), u"ab----"_s);
    }

    // With a mask the separator is part of the mask: "-" turns the date into
    // an interval of two dates and the caret goes to the second one.
    void maskedInterval()
    {
        QVERIFY(first->setEpEditMask(u"9999.99.99;1; "_s));
        showForm();
        first->setCursorPosition(0);
        typeKeys(first, u"20050101-"_s);
        QCOMPARE(first->displayText(), u"2005.01.01--    .  .  "_s);
        // Position 12 is the ten characters of the first date plus the two of "--", which is where
        // the second date begins.
        QCOMPARE(first->cursorPosition(), 12);
        QCOMPARE(first->epOperator(), opInterv);
        QVERIFY(first->sbGomb2->autoRaise());
        // Unlike the unmasked case, the strip stays black while the button goes flat, since the
        // separator comes from the mask.
        QCOMPARE(stripColour(first), kBlack);
        typeKeys(first, u"20051231"_s);
        QCOMPARE(first->maskedText(), u"2005.01.01--2005.12.31"_s);
        QVERIFY(!first->sbGomb2->autoRaise());
        // Masked text is compared with ucase, and the upper bound is padded as in the unmasked
        // interval.
        QCOMPARE(first->SqlCondition().text(),
                 u" and ucase(f.szlaszam)>='2005.01.01' and ucase(f.szlaszam)<='2005.12.31zzzzzzzzzz'"_s);
    }

    // A list of masked values: "," gives ten places, the caret goes to the second.
    void maskedList()
    {
        QVERIFY(first->setEpEditMask(u"9999.99;1; "_s));
        showForm();
        first->setCursorPosition(0);
        typeKeys(first, u"200501,200502"_s);
        QCOMPARE(first->epOperator(), opEnum);
        QCOMPARE(first->storedText().left(24), u"2005.01;2005.02;    .  ;"_s);
        // Ten places of seven characters such as "2005.01", joined by nine ';', give 79
        // characters.
        QCOMPARE(first->storedText().size(), 10 * 7 + 9);
        QCOMPARE(first->SqlCondition().values(ConditionSyntax()).mid(0, 3),
                 (QVariantList{u"2005.01"_s, u"2005.02"_s, u"    .  "_s}));
    }

    void maskedSwitchTakenBack()
    {
        QVERIFY(first->setEpEditMask(u"9999.99.99;1; "_s));
        showForm();
        first->setCursorPosition(0);
        typeKeys(first, u"20050101-"_s);
        // A backspace right after the switch narrows the mask back and restores opEqual.
        typeKeys(first, u"\b"_s);
        QCOMPARE(first->epOperator(), opEqual);
        QCOMPARE(first->displayText(), u"2005.01.01"_s);
        QVERIFY(!first->sbGomb2->autoRaise());
        // The first comma switches to a list and the second takes it back, so the display text
        // ends unchanged.
        typeKeys(first, u",,"_s);
        QCOMPARE(first->epOperator(), opEqual);
        QCOMPARE(first->displayText(), u"2005.01.01"_s);
    }

    void untouchedMaskHasNoCondition()
    {
        QVERIFY(first->setEpEditMask(u"9999.99;1; "_s));
        showForm();
        // A fresh masked field shows only the mask's blanks and counts as having no condition.
        QCOMPARE(first->maskedText(), u"    .  "_s);
        QVERIFY(!first->hasCondition());
        first->setCursorPosition(0);
        typeKeys(first, u"200503"_s);
        QCOMPARE(first->SqlCondition().text(), u" and ucase(f.szlaszam)='2005.03'"_s);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("less on text") << u"operator"_s << u"Invalid Operator for this DataType."_s;
        QTest::newRow("case on a number") << u"negation"_s << u"Invalid Negation for this DataType."_s;
        QTest::newRow("mask without its tail")
            << u"mask"_s << u"MASZK hiba: maszk vége kötelezően 4 karakter. Pl: ';0;x'"_s;
    }
    // Each refusal shows one plain message, answered in advance with mrOk so the modal box does
    // not block. The setter returns false, and operator, negation and mask keep their defaults:
    // opEqual, ngFitly and an empty mask.
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        setNextAnswer(mrOk);
        bool accepted = true;
        if (what == u"operator") {
            accepted = first->setEpOperator(opLess);
        } else if (what == u"negation") {
            first->setEpDataType(dtNum);
            accepted = first->setEpNegation(ngFitlyCS);
        } else {
            accepted = first->setEpEditMask(u"9999.99.99;1"_s);
        }
        QVERIFY(!accepted);
        QCOMPARE(takeAnsweredQuestions(), QList{AnsweredQuestion::plainMessage(message, mrOk)});
        QCOMPARE(first->epOperator(), opEqual);
        QCOMPARE(first->epNegation(), ngFitly);
        QCOMPARE(first->epEditMask(), QString());
    }

    void lookUp()
    {
        showForm();
        setNextAnswer(mrOk);
        // Without a callback, clicking the first button shows a message instead of calling
        // anything.
        QTest::mouseClick(first->sbGomb1, Qt::LeftButton);
        QCOMPARE(takeAnsweredQuestions(),
                 QList{AnsweredQuestion::plainMessage(u"Nincs hozzárendelt törzsadat."_s, mrOk)});
        QList<TdosEditPro*> asked;
        first->setOnBtnClick([&asked](TdosEditPro* edit) { asked.append(edit); });
        QTest::mouseClick(first->sbGomb1, Qt::LeftButton);
        typeKeys(first, u"x+"_s);
        // Once a callback is set, both the button click and '+' call it with the field itself, and
        // the '+' is not typed.
        QCOMPARE(asked, (QList<TdosEditPro*>{first, first}));
        QCOMPARE(first->text(), u"x"_s);
    }

    void popupChoices_data()
    {
        QTest::addColumn<TepDataType>("type");
        QTest::addColumn<bool>("operatorButton");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("negation");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("text: starts")
            << dtStr << true << 6 << u"2"_s << int(opStart) << int(ngFitly) << u"K"_s;
        QTest::newRow("text: list") << dtStr << true << 6 << u"5"_s << int(opEnum) << int(ngFitly) << u";"_s;
        QTest::newRow("number: greater")
            << dtNum << true << 4 << u"3"_s << int(opGreat) << int(ngFitly) << u">"_s;
        QTest::newRow("date: interval")
            << dtDat << true << 5 << u"4"_s << int(opInterv) << int(ngFitly) << u"--"_s;
        QTest::newRow("text: case, not")
            << dtStr << false << 3 << u"4"_s << int(opEqual) << int(ngNofitCS) << u"-S"_s;
        QTest::newRow("number: not") << dtNum << false << 1 << u"2"_s << int(opEqual) << int(ngNofit)
                                     << u"-1"_s;
        QTest::newRow("date: matching")
            << dtDat << false << 2 << u"1"_s << int(opEqual) << int(ngFitly) << u"D"_s;
        QTest::newRow("no choice with Esc")
            << dtStr << true << 6 << u"esc"_s << int(opEqual) << int(ngFitly) << u"="_s;
    }
    void popupChoices()
    {
        QFETCH(TepDataType, type);
        QFETCH(bool, operatorButton);
        QFETCH(int, panel);
        QFETCH(QString, key);
        QFETCH(int, op);
        QFETCH(int, negation);
        QFETCH(QString, symbol);
        first->setEpDataType(type);
        showForm();
        // Focus starts on the second field, so the final check shows that the popup hands focus
        // back to the first.
        second->setFocus();
        QString caption;
        int shown = 0;
        QPoint where;
        // The handler runs while the popup is modal, so the caption, the panel and the position
        // must be read, and the keys sent, from inside it.
        whenModalShown([&](QWidget* popup) {
            caption = popup->windowTitle();
            shown = first->epForm1->shownPanel();
            where = popup->pos();
            if (key == u"esc")
                QTest::keyClick(popup, Qt::Key_Escape);
            else
                QTest::keyClicks(popup, key);
        });
        QTest::mouseClick(operatorButton ? first->sbGomb2 : first->sbGomb3, Qt::LeftButton);
        QCOMPARE(caption, u"Keresés típusa"_s);
        QCOMPARE(shown, panel);
        // The popup opens at the field's lower-left corner, in global coordinates.
        QCOMPARE(where, first->mapToGlobal(QPoint(0, first->height())));
        QCOMPARE(int(first->epOperator()), op);
        QCOMPARE(int(first->epNegation()), negation);
        QCOMPARE((operatorButton ? first->sbGomb2 : first->sbGomb3)->text(), symbol);
        // The form becomes active again once the popup has gone.
        QTRY_COMPARE(QApplication::focusWidget(), first);
    }

    void popupPanelsAndTheirTexts()
    {
        // The panels exist and can be inspected without showing the popup.
        TepForm1* popup = first->epForm1;
        for (int number = 1; number <= 6; ++number)
            QVERIFY(popup->panel(number));
        const auto texts = [popup](int number) {
            QStringList rows;
            // Each QFrame contributes its objectName and "text" property in findChildren order;
            // unnamed frames show up with an empty name before the '|'.
            for (const QFrame* frame : popup->panel(number)->findChildren<QFrame*>())
                rows.append(frame->objectName() + u'|' + frame->property("text").toString());
            return rows;
        };
        // Panel 6 holds the text operators and panel 1 the number negations, matching the panels
        // popupChoices expects.
        QCOMPARE(texts(6), (QStringList{u"pnKep220|="_s, u"| Egyenlő"_s, u"pnKep225|K"_s, u"| Kezdődik"_s,
                                        u"pnKep226|T"_s, u"| Tartalmazza"_s, u"pnKep223|--"_s,
                                        u"| Intervallum"_s, u"pnKep224|;"_s, u"| Felsorolás"_s}));
        QCOMPARE(texts(1), (QStringList{u"pnKep030|1"_s, u"| Feltételnek megfelelő szám"_s, u"pnKep031|-1"_s,
                                        u"| Feltételnek NEM megfelelő  szám"_s}));
        QCOMPARE(popup->panel(3)->findChild<QToolButton*>(u"sbFrm233"_s)->text(), u"4."_s);
    }

    void enterMovesOnAndEscPressesCancel()
    {
        showForm();
        QSignalSpy cancelled(cancel, &QPushButton::clicked);
        // Return moves focus to the next field, Up goes back, and Escape clicks the cancel button
        // exactly once.
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), second);
        QTest::keyClick(second, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Escape);
        QCOMPARE(cancelled.count(), 1);
    }

    void comingInSelectsTheText()
    {
        showForm();
        first->setText(u"abc"_s);
        second->setFocus();
        // Entering a field by keyboard selects its whole text and leaves the caret at position 0.
        QTest::keyClick(second, Qt::Key_Up);
        QCOMPARE(first->selectedText(), u"abc"_s);
        QCOMPARE(first->cursorPosition(), 0);
    }
};

// Registers the class with the runner; the .moc include is needed for the Q_OBJECT class defined
// in this file.
REGISTER_TEST(TestFilterEdit)
#include "test_filter_edit.moc"
