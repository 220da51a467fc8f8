/*
 * Shows the numbered simple dialogs, the wrapped message box and the progress window, and checks
 * their captions, sizes and positions against the main form rectangle set in init. A second class
 * installs the dialog reporter once, so that messages raised by core functions reach TdlMessage,
 * the simple dialogs or the plain message box. Each report is checked through the record of
 * answered questions or through callbacks that press keys while the dialog is modal.
 */
#include "common/core/fields.h"
#include "common/core/messages.h"
#include "common/core/text_utils.h"
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/message_dialog.h"
#include "common/ui/next_answer.h"
#include "common/ui/simple_dialogs.h"
#include "modal_helper.h"
#include "test_main.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Collects the visible buttons anywhere below the dialog and sorts them left to right, so front()
// is the leftmost and back() the rightmost.
QList<TGomb*> visibleButtons(QWidget* dialog)
{
    QList<TGomb*> shown;
    for (TGomb* button : dialog->findChildren<TGomb*>()) {
        if (button->isVisible())
            shown.append(button);
    }
    std::sort(shown.begin(), shown.end(), [](TGomb* a, TGomb* b) { return a->x() < b->x(); });
    return shown;
}

} // namespace

class TestSimpleDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The positions expected below are offsets from this rectangle at 100, 50 of 600 by 400.
        // Cleanup sets it to zeros, so later cases see no main form.
        FoFormJellem().Init(100, 50, 600, 400);
        clearNextAnswers();
    }
    void cleanup() { FoFormJellem().Init(0, 0, 0, 0); }

    // The date check's error: kind 4, default position and size.
    void errorDialog()
    {
        QRect geometry;
        QString caption;
        QList<QPoint> places;
        whenModalShown([&](QWidget* shown) {
            geometry = shown->geometry();
            caption = shown->windowTitle();
            for (TGomb* button : visibleButtons(shown))
                places.append(button->pos());
            QCOMPARE(visibleButtons(shown).front()->text(), u"Rendben"_s);
            pressKey(shown, Qt::Key_Return);
        });
        QCOMPARE(showParbeszed(4, u"Évszám nem lehet nulla."_s), int(mrOk));
        // A 330 by 110 dialog centred in 600 by 400 sits at 135 = (600 - 330) / 2 and 145 = (400 -
        // 110) / 2 from the rectangle's corner.
        QCOMPARE(geometry, QRect(100 + 135, 50 + 145, 330, 110));
        QCOMPARE(caption, u"Hiba"_s);
        QCOMPARE(places, QList<QPoint>{QPoint(128, 70)});
    }

    void choiceDialog()
    {
        QList<int> lefts;
        whenModalShown([&](QWidget* shown) {
            const QList<TGomb*> buttons = visibleButtons(shown);
            for (TGomb* button : buttons)
                lefts.append(button->x());
            QCOMPARE(QApplication::focusWidget(), buttons.front());
            QCOMPARE(shown->windowTitle(), u"Választás"_s);
            pressKey(shown, Qt::Key_Right);
            pressKey(shown, Qt::Key_Return);
        });
        // The three buttons stand 105 apart starting at 58. Focus starts on the first, the right
        // arrow moves it to the second, and Return there answers No.
        QCOMPARE(showParbeszed(5, u"Mit tegyek?"_s, DialogPosition::at(10, 20), 8, DialogSize::large()),
                 int(mrNo));
        QCOMPARE(lefts, (QList<int>{58, 163, 268}));
    }

    void noCancelKeyNoCloseBox()
    {
        whenModalShown([](QWidget* shown) {
            // Kind 1 ignores Esc and refuses close(). After 20 ms the dialog must still be shown,
            // and the rightmost button answers Cancel.
            pressKey(shown, Qt::Key_Escape);
            QVERIFY(!shown->close());
            QTimer::singleShot(20, shown, [shown] {
                QVERIFY(shown->isVisible());
                QTest::mouseClick(visibleButtons(shown).back(), Qt::LeftButton);
            });
        });
        QCOMPARE(showParbeszed(1, u"Mehet?"_s), int(mrCancel));
    }

    void longTextWraps()
    {
        TUzenetOK dialog;
        const QString text = u"Dátumban csak számjegy és pont szerepelhet.\rSzóköz sem lehet."_s;
        dialog.Init(u"Hiba"_s, text, 0, 0, 330, 110, 8, Qt::lightGray);
        // The carriage return becomes a line break, and the text sits in a box 240 wide at 75, 15.
        QCOMPARE(dialog.DialogSzoveg->geometry(), QRect(75, 15, 240, 40));
        QCOMPARE(dialog.DialogSzoveg->text(),
                 u"Dátumban csak számjegy és pont szerepelhet.\nSzóköz sem lehet."_s);
        const QString longLine =
            u"A kért időszakban egyetlen díjazatlan hívás sem található, ezért nincs mit számolni."_s;
        dialog.Init(u"Információ"_s, longLine, 0, 0, 330, 110, 8, Qt::lightGray);
        const QFontMetrics metrics = dialog.DialogSzoveg->fontMetrics();
        // A line wider than 240 must need at least two text lines at that width, so it wraps
        // rather than widening the box.
        QVERIFY(metrics.horizontalAdvance(longLine) > 240);
        QVERIFY(dialog.DialogSzoveg->heightForWidth(240) >= 2 * metrics.height());
    }

    void kindAboveFiveShowsNothing()
    {
        // Nothing is set up to close a dialog here, so kinds above 5 must return mrOk without
        // showing one; both showParbeszed and Parbeszed are checked.
        QCOMPARE(showParbeszed(6, u"Semmi"_s), int(mrOk));
        QCOMPARE(Parbeszed(9, u"Semmi"_s), int(mrOk));
    }

    void centredOnScreenWithoutMainWindow()
    {
        FoFormJellem().Init(0, 0, 0, 0);
        QRect geometry;
        whenModalShown([&](QWidget* shown) {
            // frameGeometry includes the window frame. Its centre is compared with the centre of
            // the available screen, allowing 2 pixels of Manhattan distance.
            geometry = shown->frameGeometry();
            pressKey(shown, Qt::Key_Return);
        });
        QCOMPARE(showParbeszed(2, u"Kész."_s), int(mrOk));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY((geometry.center() - screen.center()).manhattanLength() <= 2);
    }

    void answeredInAdvance()
    {
        // The preset answer is returned without showing the dialog and is recorded as a simple
        // dialog of kind 0.
        setNextAnswer(mrNo);
        QCOMPARE(showParbeszed(0, u"Folytatja?"_s), int(mrNo));
        QCOMPARE(takeAnsweredQuestions(), QList{AnsweredQuestion::simpleDialog(0, u"Folytatja?"_s, mrNo)});
    }

    void progress()
    {
        TFolyamatjelzo& progress = Folyamatjelzo();
        progress.Letrehoz(u"Beolvasás"_s, 0, 10);
        QVERIFY(progress.isVisible());
        QCOMPARE(progress.windowTitle(), u"Beolvasás"_s);
        QCOMPARE(progress.size(), QSize(305, 75));
        // The 305 by 75 window is placed 148, 162 from the main form's corner.
        QCOMPARE(progress.pos(), QPoint(100 + 148, 50 + 162));
        QCOMPARE(progress.Jelzocsik->geometry(), QRect(15, 25, 275, 25));
        // Values past the 0 to 10 range end at the nearest bound: 100 gives 10 and -50 gives 0.
        progress.Lepes(4);
        QCOMPARE(progress.Jelzocsik->value(), 4);
        progress.Lepes(100);
        QCOMPARE(progress.Jelzocsik->value(), 10);
        progress.Lepes(-50);
        QCOMPARE(progress.Jelzocsik->value(), 0);
        progress.Vege();
        QVERIFY(!progress.isVisible());
    }
};

// The core's messages shown in the real dialogs.
class TestDialogReporter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The reporter is installed once for the class and removed after it, so other test classes do
    // not route core messages into dialogs.
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    void cleanupTestCase() { setReporter(nullptr); }
    void init() { clearNextAnswers(); }

    void coreMessagesReachTheDialogs()
    {
        // One preset answer is queued for each of the three core calls below, each of which raises
        // one message. The record lists them in call order, one per kind of dialog.
        for (int i = 0; i < 3; ++i)
            setNextAnswer(mrOk);
        // Asking for position 4 of three items returns an empty string and reports a B message.
        // The invalid date, with reporting on, goes to simple dialog 4. A name with no trailing
        // number comes back unchanged with a plain message.
        QCOMPARE(ERTC(4, u"a;b;c"_s, true), QString());
        QVERIFY(!IsValidDate(u"2023.02.29"_s, true));
        QCOMPARE(IncTrailingNumber(u"ABC"_s, 1), u"ABC"_s);
        QCOMPARE(takeAnsweredQuestions(),
                 (QList{AnsweredQuestion::message(u"ERTC funkció - Nincs 4. pozíció:;a;b;c"_s, u'B', u"R"_s,
                                                  {}, mrOk),
                        AnsweredQuestion::simpleDialog(4, u"Napok száma 2023.02 hónapban 28."_s, mrOk),
                        AnsweredQuestion::plainMessage(u"Nem növelhető: ABC"_s, mrOk)}));
    }

    void questionAnsweredByKey()
    {
        whenModalShown([](QWidget* shown) {
            // Uzenet uses the shared dlMessage instance, and Return with IN answers Yes.
            QCOMPARE(shown, &dlMessage());
            QCOMPARE(static_cast<TdlMessage*>(shown)->lbSzoveg->text(), u"Valóban kilép?"_s);
            pressKey(shown, Qt::Key_Return);
        });
        QCOMPARE(Uzenet(u"Valóban kilép?"_s, u'K', u"IN"_s), int(mrYes));
    }

    // A message raised while the message dialog is open gets its own dialog.
    void messageWhileAnotherIsOpen()
    {
        int inner = 0;
        whenModalShown([&inner](QWidget* outer) {
            whenModalShown(
                [](QWidget* second) {
                    QCOMPARE(static_cast<TdlMessage*>(second)->lbSzoveg->text(), u"Belső"_s);
                    pressKey(second, Qt::Key_Return);
                },
                outer);
            // While the shared dialog shows Külső, a second Uzenet opens a dialog of its own, and
            // the outer label still reads Külső afterwards.
            inner = Uzenet(u"Belső"_s, u'I', u"R"_s);
            QCOMPARE(static_cast<TdlMessage*>(outer)->lbSzoveg->text(), u"Külső"_s);
            pressKey(outer, Qt::Key_Return);
        });
        QCOMPARE(Uzenet(u"Külső"_s, u'K', u"NI"_s), int(mrNo));
        QCOMPARE(inner, int(mrOk));
    }

    void plainMessageBox()
    {
        QString caption;
        QString text;
        whenModalShown([&](QWidget* shown) {
            caption = shown->windowTitle();
            // The plain box shows the text as given, under a fixed caption.
            text = static_cast<QMessageBox*>(shown)->text();
            pressKey(shown, Qt::Key_Return);
        });
        ShowPlainMessage(u"Nincs ilyen kódlap: XYZ"_s);
        QCOMPARE(caption, u"Teloran"_s);
        QCOMPARE(text, u"Nincs ilyen kódlap: XYZ"_s);
    }
};

REGISTER_TEST(TestSimpleDialogs)
REGISTER_TEST(TestDialogReporter)
#include "test_simple_dialogs.moc"
