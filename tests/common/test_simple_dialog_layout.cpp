/*
 * Checks the layout of the simple message dialogs: the caption and result buttons of kinds 0 to 5,
 * where the buttons and text go, and where the dialog lands over a main window recorded in a
 * TFoFormJellem. layOutSimpleDialog takes the kind returned by simpleDialogKind, a position, a
 * size, the main window and a rounding rule. Several expected values change with the rounding
 * rule, so each test passes it explicitly.
 */
#include "common/core/messages.h"
#include "common/core/simple_dialog_layout.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

// DialogSize is used as a QTest column type, which requires a metatype.
Q_DECLARE_METATYPE(DialogSize)

namespace {

// Builds a main window record through Init, so tests can place a dialog over it.
TFoFormJellem mainWindow(int left, int top, int width, int height)
{
    TFoFormJellem main;
    main.Init(left, top, width, height);
    return main;
}

} // namespace

class TestSimpleDialogLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("results");
        QTest::newRow("0") << 0 << u"Kérdés"_s << QList<int>{mrYes, mrNo};
        QTest::newRow("1") << 1 << u"Kérdés"_s << QList<int>{mrOk, mrCancel};
        QTest::newRow("2") << 2 << u"Információ"_s << QList<int>{mrOk};
        QTest::newRow("3") << 3 << u"Figyelmeztetés"_s << QList<int>{mrOk};
        QTest::newRow("4") << 4 << u"Hiba"_s << QList<int>{mrOk};
        QTest::newRow("5") << 5 << u"Választás"_s << QList<int>{mrYes, mrNo, mrCancel};
    }
    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QList<int>, results);
        // simpleDialogKind returns a pointer that is null outside 0 to 5, so these rows
        // dereference it only for the kinds listed.
        QCOMPARE(simpleDialogKind(kind)->caption, caption);
        QCOMPARE(simpleDialogKind(kind)->results, results);
    }

    void kindAboveFiveHasNoDialog()
    {
        QVERIFY(!simpleDialogKind(6));
        QVERIFY(!simpleDialogKind(-1));
    }

    // The call of the date check: kind 4, default position and size.
    void errorDialogAtTheDefaults()
    {
        const TFoFormJellem main = mainWindow(100, 50, 800, 600);
        const SimpleDialogLayout out = layOutSimpleDialog(*simpleDialogKind(4), DialogPosition::centre(),
                                                          DialogSize::small(), main, Rounding::HalfEven);
        QCOMPARE(out.clientSize, QSize(330, 110));
        // The offsets centre 330×110 in 800×600: (800 − 330) / 2 = 235 and (600 − 110) / 2 = 245.
        QCOMPARE(out.position, QPoint(100 + 235, 50 + 245));
        QCOMPARE(out.buttonLefts, QList<int>{128});
        QCOMPARE(out.buttonTop, 70);
        QCOMPARE(out.textRect, QRect(75, 15, 240, 40));
    }

    void buttonRows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<DialogSize>("size");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<int>("top");
        // In every row, neighbouring button lefts are 105 apart. Where the client height is known,
        // each top is 40 less: 110 gives 70 and 200 gives 160.
        QTest::newRow("choice, large") << 5 << DialogSize::large() << QList<int>{58, 163, 268} << 90;
        QTest::newRow("yes/no, small") << 0 << DialogSize::small() << QList<int>{75, 180} << 70;
        QTest::newRow("ok/cancel, large") << 1 << DialogSize::large() << QList<int>{110, 215} << 90;
        // One button in a 500-wide client gives (500 − 75) / 2 = 212.5, which rounds to even as
        // 212.
        QTest::newRow("information, explicit") << 2 << DialogSize::of(500, 200) << QList<int>{212} << 160;
    }
    void buttonRows()
    {
        QFETCH(int, kind);
        QFETCH(DialogSize, size);
        QFETCH(QList<int>, lefts);
        QFETCH(int, top);
        // An explicit position is used as given, so an empty TFoFormJellem does not change the
        // result here.
        const SimpleDialogLayout out = layOutSimpleDialog(*simpleDialogKind(kind), DialogPosition::at(10, 20),
                                                          size, TFoFormJellem(), Rounding::HalfEven);
        QCOMPARE(out.buttonLefts, lefts);
        QCOMPARE(out.buttonTop, top);
        QCOMPARE(out.position, QPoint(10, 20));
    }

    // The collector rounds halves away from zero, the main program to even.
    void roundingDiffersByProgram()
    {
        QCOMPARE(simpleDialogButtonLefts(332, 75, 1, Rounding::HalfEven), QList<int>{128});
        // The expected values fit (332 − 75) / 2 = 128.5, which is 128 under half-even and 129
        // under half-away.
        QCOMPARE(simpleDialogButtonLefts(332, 75, 1, Rounding::HalfAway), QList<int>{129});
        const TFoFormJellem main = mainWindow(0, 0, 331, 601);
        // Horizontally, (331 − 330) / 2 = 0.5 gives 0 or 1. Vertically, (601 − 110) / 2 = 245.5
        // gives 246 under both rules, because 246 is even.
        QCOMPARE(centredOverMainWindow(QSize(330, 110), main, Rounding::HalfEven), QPoint(0, 246));
        QCOMPARE(centredOverMainWindow(QSize(330, 110), main, Rounding::HalfAway), QPoint(1, 246));
    }

    // Without a recorded main window the dialog is centred on the screen
    // rather than placed half off it.
    void unrecordedMainWindowLeavesPlacingToTheScreen()
    {
        // The result converts to false when the main window is an empty TFoFormJellem.
        QVERIFY(!centredOverMainWindow(QSize(330, 110), TFoFormJellem(), Rounding::HalfEven));
    }
};

REGISTER_TEST(TestSimpleDialogLayout)
#include "test_simple_dialog_layout.moc"
