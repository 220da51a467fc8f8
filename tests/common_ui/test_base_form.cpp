/*
 * Tests the base form TdlAlap: its design defaults, the font and colours it takes from the form
 * returned by dlAlap, rescaling when the user drags its edges, minimizing and restoring forms
 * together, arrow and Enter navigation through radio buttons and choice boxes, Esc and close box
 * handling through FormCloseQuery, and placement by program kind. Tests that need key clicks or
 * window-system resizes first show the form and wait until it is active. Modal tests arm
 * whenModalShown before exec, so the callback acts on the shown dialog while exec is running.
 * cleanup resets the program kind to Main, since some tests change it. A second class checks
 * scaling at start-up on a 1024 x 768 screen.
 */
#include "common/core/messages.h"
#include "common/core/program_kind.h"
#include "common/ui/base_form.h"
#include "common/ui/buttons.h"
#include "common/ui/choice_box.h"
#include "common/ui/dos_edit.h"
#include "modal_helper.h"
#include "test_main.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// A form that records the results it was asked to close with.
class ClosingForm : public TdlAlap {
public:
    // Records every result it is asked with and answers with allowClose; false keeps the form
    // open, as closeBoxAsksWithCancel expects.
    bool FormCloseQuery(int modalResult) override
    {
        asked.append(modalResult);
        return allowClose;
    }
    QList<int> asked;
    bool allowClose = true;
};

// Resizes the window as the user's drag does, through the window system.
void dragTo(QWidget& form, QSize size)
{
    // Resizes through the QWindow, as a user's drag would, rather than through QWidget::resize,
    // which programmedSizeIsNotRescaled expects to leave the children unscaled.
    form.windowHandle()->resize(size);
    // Waits until the resize has reached the widget.
    QTRY_COMPARE(form.size(), size);
}

QRect scaled(QRect r, int numerator, int denominator)
{
    // Scales position and size alike, so the expected rectangles use the same mulDiv rounding as
    // the font size check.
    return {mulDiv(r.x(), numerator, denominator), mulDiv(r.y(), numerator, denominator),
            mulDiv(r.width(), numerator, denominator), mulDiv(r.height(), numerator, denominator)};
}

} // namespace

class TestBaseForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { setProgramKind(ProgramKind::Main); }

    void designDefaults()
    {
        TdlAlap form;
        // FormCreate alone, without showing the form, gives the design size of 640 x 480 and a 13
        // px Courier New font at scale factor 1.0.
        form.FormCreate();
        QCOMPARE(ScaleFactor(), 1.0);
        QCOMPARE(form.size(), QSize(640, 480));
        QCOMPARE(form.font().family(), u"Courier New"_s);
        QCOMPARE(form.font().pixelSize(), 13);
    }

    void styleHolderLookTakenOnActivation_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<bool>("colourTaken");
        QTest::newRow("main program: font only") << int(ProgramKind::Main) << false;
        QTest::newRow("collector: font and colour") << int(ProgramKind::Collector) << true;
    }
    void styleHolderLookTakenOnActivation()
    {
        QFETCH(int, program);
        QFETCH(bool, colourTaken);
        setProgramKind(ProgramKind(program));
        // The design look of the shared form is kept here and put back at the end, so that later
        // tests do not inherit the changed look.
        const QFont designFont = dlAlap().font();
        const QPalette designColours = dlAlap().palette();
        QFont font(u"Arial"_s);
        font.setPixelSize(16);
        font.setBold(true);
        dlAlap().setFont(font);
        QPalette colours = dlAlap().palette();
        colours.setColor(QPalette::Window, Qt::darkCyan);
        dlAlap().setPalette(colours);

        TdlAlap form;
        auto* label = new QLabel(u"Árvíztűrő tükörfúrógép"_s, &form);
        // The look is taken on activation, so the checks come after the form is active.
        showActive(&form);
        QCOMPARE(label->font().family(), u"Arial"_s);
        QCOMPARE(label->font().pixelSize(), 16);
        QVERIFY(label->font().bold());
        // Only the collector's form takes the window colour; the main program's form keeps its
        // own.
        QCOMPARE(form.palette().color(QPalette::Window) == QColor(Qt::darkCyan), colourTaken);

        dlAlap().setFont(designFont);
        dlAlap().setPalette(designColours);
    }

    // A 400 x 300 form with a control it places itself, and one with a font of
    // its own, dragged by its edges and corner.
    void rescaleOnResize_data()
    {
        QTest::addColumn<QSize>("to");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        // One edge moved, or edges moved in opposite directions, gives no rescaling. When both
        // grow or both shrink, the dimension with the smaller pixel change sets the ratio. On a
        // tie, growth uses the height (400/300) and shrinking uses the width (300/400). For
        // example, 400 x 300 to 500 x 350 grows 100 x 50, so the ratio is 350/300.
        QTest::newRow("right edge: none") << QSize(500, 300) << 1 << 1;
        QTest::newRow("out 100 x 50: height") << QSize(500, 350) << 350 << 300;
        QTest::newRow("out 50 x 100: width") << QSize(450, 400) << 450 << 400;
        QTest::newRow("out 100 x 100: height") << QSize(500, 400) << 400 << 300;
        QTest::newRow("in 100 x 100: width") << QSize(300, 200) << 300 << 400;
        QTest::newRow("wider, lower: none") << QSize(500, 250) << 1 << 1;
    }
    void rescaleOnResize()
    {
        QFETCH(QSize, to);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        TdlAlap form;
        form.resize(400, 300);
        auto* button = new QPushButton(u"Gomb"_s, &form);
        const QRect place(40, 30, 100, 24);
        // A place set by hand, which rescaling is expected to scale.
        button->setGeometry(place);
        auto* title = new QLabel(u"Cím"_s, &form);
        QFont own = title->font();
        own.setPixelSize(30);
        title->setFont(own);
        // A label with no font of its own, which keeps following the form's font.
        auto* plain = new QLabel(u"sima"_s, &form);
        plain->move(10, 200);
        showActive(&form);
        // Read after showing, because the form takes its font on activation.
        const int formFontSize = plain->font().pixelSize();

        dragTo(form, to);
        QCOMPARE(button->geometry(), scaled(place, numerator, denominator));
        QCOMPARE(title->font().pixelSize(), mulDiv(30, numerator, denominator));
        // Only fonts set on a control itself are scaled; the inherited one stays as it was.
        QCOMPARE(plain->font().pixelSize(), formFontSize);
        // Whether or not anything scaled, the form remembers the size it was dragged to.
        QCOMPARE(form.rememberedSize(), to);
    }

    void programmedSizeIsNotRescaled()
    {
        TdlAlap form;
        form.resize(400, 300);
        auto* button = new QPushButton(u"Gomb"_s, &form);
        button->setGeometry(40, 30, 100, 24);
        showActive(&form);
        // A resize made by the program moves nothing, yet the remembered size still follows it.
        form.resize(500, 400);
        QCOMPARE(button->geometry(), QRect(40, 30, 100, 24));
        QCOMPARE(form.rememberedSize(), QSize(500, 400));
    }

    // Under a layout the places are the layout's; fixed sizes and own fonts scale.
    void layoutKeepsPlacesFixedSizesScale()
    {
        TdlAlap form;
        form.resize(400, 300);
        auto* layout = new QVBoxLayout(&form);
        auto* fixed = new QPushButton(u"Rögzített"_s, &form);
        fixed->setFixedSize(90, 24);
        auto* title = new QLabel(u"Cím"_s, &form);
        QFont own = title->font();
        own.setPixelSize(12);
        title->setFont(own);
        layout->addWidget(fixed);
        layout->addWidget(title);
        showActive(&form);
        dragTo(form, QSize(500, 400)); // height ratio 4/3
        // With a 4/3 ratio, the fixed 90 x 24 becomes 120 x 32, and the 12 px own font becomes 16
        // px.
        QCOMPARE(fixed->size(), QSize(120, 32));
        QCOMPARE(title->font().pixelSize(), 16);
    }

    void groupMinimizeAndRestore()
    {
        TdlAlap first, second, third;
        for (TdlAlap* form : {&first, &second, &third})
            showActive(form);
        // The third form is maximized before the group is minimized, to check that restoring gives
        // it back its own state.
        third.setWindowState(Qt::WindowMaximized);
        // Minimizing one form is expected to minimize every other shown form with it and to mark
        // them as minimized together.
        first.setWindowState(Qt::WindowMinimized);
        QVERIFY(second.windowState().testFlag(Qt::WindowMinimized));
        QVERIFY(third.windowState().testFlag(Qt::WindowMinimized));
        QVERIFY(second.isMinimizedTogether());

        // Restoring the first form brings the others back to their earlier states and clears the
        // mark on all of them.
        first.setWindowState(Qt::WindowNoState);
        QCOMPARE(second.windowState(), Qt::WindowNoState);
        QCOMPARE(third.windowState(), Qt::WindowMaximized);
        QVERIFY(!second.isMinimizedTogether());
        QVERIFY(!first.isMinimizedTogether());
    }

    // before | group: one, two, three | check | after
    void radioAndCheckNavigation_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // Right and Enter on a radio button skip the rest of the group, and Left skips back past
        // it. Up and Down move within the group and leave it only past either end.
        QTest::newRow("Right leaves the group forwards") << u"two"_s << int(Qt::Key_Right) << u"check"_s;
        QTest::newRow("Enter leaves the group forwards") << u"two"_s << int(Qt::Key_Return) << u"check"_s;
        QTest::newRow("Left leaves the group backwards") << u"two"_s << int(Qt::Key_Left) << u"before"_s;
        QTest::newRow("Up on the first leaves backwards") << u"one"_s << int(Qt::Key_Up) << u"before"_s;
        QTest::newRow("Down on the last leaves forwards") << u"three"_s << int(Qt::Key_Down) << u"check"_s;
        QTest::newRow("Down inside moves within") << u"one"_s << int(Qt::Key_Down) << u"two"_s;
        QTest::newRow("Up inside moves within") << u"three"_s << int(Qt::Key_Up) << u"two"_s;
        // On a check box outside a group, Enter and Down go forward and Up goes back.
        QTest::newRow("check box on the form: Enter") << u"check"_s << int(Qt::Key_Return) << u"after"_s;
        QTest::newRow("check box on the form: Down") << u"check"_s << int(Qt::Key_Down) << u"after"_s;
        QTest::newRow("check box on the form: Up") << u"check"_s << int(Qt::Key_Up) << u"three"_s;
    }
    void radioAndCheckNavigation()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        TdlAlap form;
        auto* layout = new QVBoxLayout(&form);
        auto named = [&form](QWidget* w, const QString& name) {
            w->setObjectName(name);
            return w;
        };
        layout->addWidget(named(new QLineEdit(&form), u"before"_s));
        auto* group = new QGroupBox(u"Csoport"_s, &form);
        auto* inner = new QVBoxLayout(group);
        for (const QString& name : {u"one"_s, u"two"_s, u"three"_s})
            inner->addWidget(named(new QRadioButton(name, group), name));
        layout->addWidget(group);
        layout->addWidget(named(new QCheckBox(u"Jelölő"_s, &form), u"check"_s));
        layout->addWidget(named(new QLineEdit(&form), u"after"_s));
        showActive(&form);

        auto* start = form.findChild<QWidget*>(from);
        if (auto* radio = qobject_cast<QRadioButton*>(start))
            radio->setChecked(true);
        start->setFocus();
        // Makes sure focus really landed before the key is sent, so a failed setFocus is not
        // mistaken for wrong navigation.
        QCOMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key(key));
        // Focus is compared by object name, so the failure message shows where it went.
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    // Check boxes of a choice group: the arrows move between them and out.
    void choiceGroupNavigation_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // The choice boxes behave like the radio buttons above: arrows move within the group and
        // leave it past either end, and Enter leaves forwards.
        QTest::newRow("Down inside") << u"b"_s << int(Qt::Key_Down) << u"c"_s;
        QTest::newRow("Up inside") << u"b"_s << int(Qt::Key_Up) << u"a"_s;
        QTest::newRow("Down on the last") << u"c"_s << int(Qt::Key_Down) << u"after"_s;
        QTest::newRow("Up on the first") << u"a"_s << int(Qt::Key_Up) << u"before"_s;
        QTest::newRow("Enter") << u"a"_s << int(Qt::Key_Return) << u"after"_s;
    }
    void choiceGroupNavigation()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        TdlAlap form;
        auto* layout = new QVBoxLayout(&form);
        auto* before = new TdosEdit(&form);
        before->setObjectName(u"before"_s);
        layout->addWidget(before);
        auto* group = new TChoiceGroup(u"Irány"_s, &form);
        auto* inner = new QVBoxLayout(group);
        for (const QString& name : {u"a"_s, u"b"_s, u"c"_s}) {
            auto* box = new TChoiceBox(name, group);
            box->setObjectName(name);
            inner->addWidget(box);
        }
        layout->addWidget(group);
        auto* after = new TdosEdit(&form);
        after->setObjectName(u"after"_s);
        layout->addWidget(after);
        showActive(&form);

        auto* start = form.findChild<QWidget*>(from);
        start->setFocus();
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    void escPressesTheCancelButton()
    {
        ClosingForm form;
        auto* cancel = new TgmMgs(&form);
        cancel->setCancel(true);
        // Esc pressed in the shown form triggers the cancel button, which ends exec with mrCancel.
        whenModalShown([](QWidget* shown) { pressKey(shown, Qt::Key_Escape); });
        QCOMPARE(form.exec(), int(mrCancel));
        // FormCloseQuery is asked exactly once, with mrCancel.
        QCOMPARE(form.asked, QList<int>{mrCancel});
    }

    void escWithoutCancelButtonDoesNothing()
    {
        ClosingForm form;
        auto* ok = new TgmRnb(&form);
        whenModalShown([ok](QWidget* shown) {
            pressKey(shown, Qt::Key_Escape);
            // After 20 ms the form must still be open; then OK closes it. The single recorded mrOk
            // shows that Esc did not even ask FormCloseQuery.
            QTimer::singleShot(20, shown, [ok, shown] {
                QVERIFY(shown->isVisible());
                QTest::mouseClick(ok, Qt::LeftButton);
            });
        });
        QCOMPARE(form.exec(), int(mrOk));
        QCOMPARE(form.asked, QList<int>{mrOk});
    }

    void closeBoxAsksWithCancel()
    {
        ClosingForm form;
        form.allowClose = false;
        auto* ok = new TgmRnb(&form);
        whenModalShown([&form, ok](QWidget*) {
            // The close box asks FormCloseQuery with mrCancel; the refusal makes close() return
            // false and keeps the form shown.
            QVERIFY(!form.close());
            QVERIFY(form.isVisible());
            form.allowClose = true;
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QCOMPARE(form.exec(), int(mrOk));
        // Both closing attempts were asked, in order: the refused close box first, then OK.
        QCOMPARE(form.asked, (QList<int>{mrCancel, mrOk}));
    }

    void positionByProgram()
    {
        setProgramKind(ProgramKind::Collector);
        TdlAlap collectorForm;
        // A collector's form defaults to centring on the screen, and its frame centre matches the
        // centre of the available area.
        QCOMPARE(collectorForm.position(), TdlAlap::Position::ScreenCenter);
        collectorForm.resize(200, 100);
        collectorForm.show();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(collectorForm.frameGeometry().center(), screen.center());

        setProgramKind(ProgramKind::Main);
        TdlAlap main;
        // The main form keeps its designed place, so the given geometry stays as set.
        main.setPosition(TdlAlap::Position::Designed);
        main.setGeometry(20, 30, 400, 300);
        main.show();
        // With a main form registered, new forms default to centring on it.
        setMainForm(&main);
        TdlAlap form;
        QCOMPARE(form.position(), TdlAlap::Position::MainFormCenter);
        form.resize(200, 100);
        form.show();
        QCOMPARE(form.frameGeometry().center(), main.frameGeometry().center());
        // Unregistered before the stack-held main form is destroyed, so that later tests do not
        // see it.
        setMainForm(nullptr);
    }
};

// Runs on a 1024 x 768 screen.
class TestScreenScaling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formGrowsWithItsControls()
    {
        // The expected numbers hold only for a 768-pixel-high primary screen.
        if (QGuiApplication::primaryScreen()->geometry().height() != 768)
            QSKIP("needs a 1024 x 768 screen (ctest provides one)");
        TdlAlap form;
        auto* button = new QPushButton(u"Gomb"_s, &form);
        button->setGeometry(100, 100, 75, 25);
        auto* title = new QLabel(u"Cím"_s, &form);
        QFont own = title->font();
        own.setPixelSize(13);
        title->setFont(own);
        form.show();
        QCOMPARE(ScaleFactor(), 1.28);
        // Each design value is multiplied by 1.28 and rounded: 640 x 480 gives 819.2 x 614.4, kept
        // as 819 x 614.
        QCOMPARE(form.size(), QSize(819, 614));
        // 100, 100, 75, 25 become 128, 128, 96, 32, and the 13 px own font becomes 16.64, rounded
        // to 17.
        QCOMPARE(button->geometry(), QRect(128, 128, 96, 32));
        QCOMPARE(title->font().pixelSize(), 17);
        QCOMPARE(form.rememberedSize(), QSize(819, 614));
    }
};

REGISTER_TEST(TestBaseForm)
REGISTER_TEST(TestScreenScaling)
#include "test_base_form.moc"
