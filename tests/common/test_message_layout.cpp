/*
 * Tests the message form's layout, computed without widgets. A ';'-separated text is split into at
 * most 255 lines, and each kind letter selects a title and an icon. Button letters fill five fixed
 * slots, each with its own result. Width, height and every position follow from the title, text
 * and button sizes. layOutMessage takes a MessageLayoutInput whose other fields keep their
 * defaults unless a test sets them, and returns the visible slots, the default slot and all sizes
 * and positions.
 */
#include "common/core/message_layout.h"
#include "common/core/messages.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Slots = std::array<bool, kMessageSlots>;
// Registered so that the visible-slot array can serve as a data column.
Q_DECLARE_METATYPE(Slots)

namespace {

// Fills only the three values that the tests vary; the width and height rows depend on the
// defaults of every other field.
MessageLayoutInput input(const QString& buttons, int titleWidth, QSize text)
{
    MessageLayoutInput in;
    in.buttons = buttons;
    in.titleWidth = titleWidth;
    in.textSize = text;
    return in;
}

} // namespace

class TestMessageLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("three fields")
            << u"egy;kettő;három"_s << QStringList{u"egy"_s, u"kettő"_s, u"három"_s};
        // Two separators in a row end the text and drop everything after them, while a field made
        // of one space stays as a line.
        QTest::newRow("two separators end the text")
            << u"egy;kettő;;három"_s << QStringList{u"egy"_s, u"kettő"_s};
        QTest::newRow("blank line") << u"egy; ;három"_s << QStringList{u"egy"_s, u" "_s, u"három"_s};
        // A trailing separator adds no empty line, but an empty first field is still a line, and
        // an empty text gives one empty line.
        QTest::newRow("trailing separator") << u"egy;kettő;"_s << QStringList{u"egy"_s, u"kettő"_s};
        // Without a separator the whole text is one line, line breaks included.
        QTest::newRow("no separator, carriage return kept")
            << u"egy\r\nkettő"_s << QStringList{u"egy\r\nkettő"_s};
        QTest::newRow("empty first field is still shown")
            << u";kettő"_s << QStringList{QString(), u"kettő"_s};
        QTest::newRow("empty text") << QString() << QStringList{QString()};
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(messageLines(text), lines);
        // messageText joins the same lines with CRLF.
        QCOMPARE(messageText(text), lines.join(u"\r\n"_s));
    }

    void atMost255Lines()
    {
        // Of 300 numbered fields only kMaxMessageLines remain, and the last one kept is the 255th.
        QStringList many;
        for (int i = 1; i <= 300; ++i)
            many.append(QString::number(i));
        const QStringList lines = messageLines(many.join(u';'));
        QCOMPARE(lines.size(), kMaxMessageLines);
        QCOMPARE(lines.back(), u"255"_s);
    }

    void kinds_data()
    {
        QTest::addColumn<QChar>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::newRow("B") << QChar(u'B') << u"B e l s ő   H I B A"_s << int(MessageIcon::Stop);
        QTest::newRow("F") << QChar(u'F') << u"Figyelmeztetés"_s << int(MessageIcon::Exclamation);
        QTest::newRow("H") << QChar(u'H') << u"H I B A"_s << int(MessageIcon::Stop);
        QTest::newRow("I") << QChar(u'I') << u"I n f o r m á c i ó"_s << int(MessageIcon::Information);
        QTest::newRow("K") << QChar(u'K') << u"K é r d é s"_s << int(MessageIcon::Question);
        QTest::newRow("X") << QChar(u'X') << u"E g y é b"_s << int(MessageIcon::Application);
        QTest::newRow("lower-case k") << QChar(u'k') << u"E g y é b"_s << int(MessageIcon::Application);
    }
    void kinds()
    {
        QFETCH(QChar, kind);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QCOMPARE(messageKind(kind).title, title);
        QCOMPARE(int(messageKind(kind).icon), icon);
    }

    void slotResults()
    {
        // Slots 0 to 4 answer Yes, No, Ok, All and Cancel, in that order. The letter M falls in
        // slot 4, and X falls in no slot.
        const QList<int> results{messageSlotResult(0), messageSlotResult(1), messageSlotResult(2),
                                 messageSlotResult(3), messageSlotResult(4)};
        QCOMPARE(results, (QList<int>{mrYes, mrNo, mrOk, mrAll, mrCancel}));
        QCOMPARE(messageSlotOf(u'M'), 4);
        QCOMPARE(messageSlotOf(u'X'), -1);
    }

    // s = 20, frame 8 x 27, buttons 100 wide: three ways the width is decided.
    void widths_data()
    {
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<int>("titleWidth");
        QTest::addColumn<QSize>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("titleLeft");
        QTest::addColumn<int>("textLeft");
        QTest::addColumn<QList<int>>("lefts");
        // w1 = 200 + 40 + 32 = 272 beats w2 = 60 and w3 = 140.
        QTest::newRow("title decides (kind B, one word)")
            << u"R"_s << 200 << QSize(20, 15) << 272 << 44 << 122 << QList<int>{0, 0, 82, 0, 0};
        // w2 = 300 + 40 = 340 beats w1 = 222 and w3 = 260.
        QTest::newRow("text decides")
            << u"IN"_s << 150 << QSize(300, 45) << 340 << 162 << 16 << QList<int>{56, 176, 0, 0, 0};
        // w3 = 20 + 5 * 120 = 620 beats w1 and w2.
        QTest::newRow("buttons decide")
            << u"INREM"_s << 150 << QSize(300, 15) << 620 << 442 << 156 << QList<int>{16, 136, 256, 376, 496};
    }
    void widths()
    {
        QFETCH(QString, buttons);
        QFETCH(int, titleWidth);
        QFETCH(QSize, text);
        QFETCH(int, width);
        QFETCH(int, titleLeft);
        QFETCH(int, textLeft);
        QFETCH(QList<int>, lefts);
        const MessageLayout out = layOutMessage(input(buttons, titleWidth, text));
        // The width is the largest of title + 2 spacings + icon, text + 2 spacings, and a spacing
        // plus 120 per button. The client area is 8 narrower, so the first row's 272 gives 264.
        QCOMPARE(out.width, width);
        QCOMPARE(out.clientWidth, width - 8);
        // The title ends one spacing from the client's right edge: 264 - 20 - 200 = 44 in the
        // first row.
        QCOMPARE(out.titleLeft, titleLeft);
        // The text is centred in the client width: (264 - 20) / 2 = 122 in the first row, (332 -
        // 300) / 2 = 16 in the second.
        QCOMPARE(out.textLeft, textLeft);
        // The visible buttons, 100 wide with 20 between them, are centred as a block. In the
        // second row (332 - 220) / 2 = 56 and 56 + 120 = 176. Hidden slots read 0.
        QCOMPARE(QList<int>(out.buttonLeft.begin(), out.buttonLeft.end()), lefts);
    }

    void titleBlockIsTitlePlusTwoSpacingsPlusIcon()
    {
        MessageLayoutInput in = input(u"R"_s, 180, QSize(10, 15));
        in.spacing = 26; // a 768-pixel-high screen
        // The spacing is counted twice in the title block; it is 20 times the screen factor,
        // rounded, so 1.28 gives 25.6 and then 26.
        QCOMPARE(layOutMessage(in).width, 180 + 52 + 32);
        QCOMPARE(messageSpacing(1.28), 26);
        QCOMPARE(messageSpacing(1.0), 20);
    }

    // The icon stands at 15..47 of the client area; a short title on the
    // narrowest form used to start under it.
    void titleClearsTheIcon()
    {
        MessageLayoutInput in = input(u"R"_s, 90, QSize(10, 15));
        in.buttonWidth = 40;
        // With the default iconRight and 40-wide buttons, the narrow form puts the title's left
        // edge under the icon.
        const MessageLayout before = layOutMessage(in);
        QVERIFY(before.titleLeft < 47);
        in.iconRight = 47;
        const MessageLayout out = layOutMessage(in);
        // With iconRight given, the form widens until the title starts 10 past the icon's right
        // edge, and it still ends one spacing from the client's right edge.
        QCOMPARE(out.titleLeft, 47 + 10);
        QCOMPARE(out.titleLeft + 90 + 20, out.clientWidth);
        // A form wide enough already keeps the title where it was.
        in.textSize = QSize(400, 15);
        QCOMPARE(layOutMessage(in).titleLeft, layOutMessage(in).clientWidth - 90 - 20);
    }

    void slotOrderAndDefault_data()
    {
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<Slots>("visible");
        QTest::addColumn<int>("defaultSlot");
        // Buttons follow the fixed slot order, not the order of the letters. The default slot
        // belongs to the first letter, so NI defaults to slot 1 and IN to slot 0.
        QTest::newRow("NI") << u"NI"_s << Slots{true, true, false, false, false} << 1;
        QTest::newRow("IN") << u"IN"_s << Slots{true, true, false, false, false} << 0;
        QTest::newRow("R") << u"R"_s << Slots{false, false, true, false, false} << 2;
        QTest::newRow("MEI") << u"MEI"_s << Slots{true, false, false, true, true} << 4;
        // A repeated letter shows its button once and unknown letters are skipped. When the first
        // letter names no button, the first letter that does sets the default.
        QTest::newRow("repeated and foreign letters")
            << u"RRxI"_s << Slots{true, false, true, false, false} << 2;
        QTest::newRow("first letter names no button")
            << u"xN"_s << Slots{false, true, false, false, false} << 1;
    }
    void slotOrderAndDefault()
    {
        QFETCH(QString, buttons);
        QFETCH(Slots, visible);
        QFETCH(int, defaultSlot);
        const MessageLayout out = layOutMessage(input(buttons, 100, QSize(100, 15)));
        QCOMPARE(out.visible, visible);
        QCOMPARE(out.defaultSlot, defaultSlot);
        // Visible buttons stand left to right in slot order.
        int previous = -1;
        for (int slot = 0; slot < kMessageSlots; ++slot) {
            if (!visible[slot])
                continue;
            // Left edges must rise strictly from one visible slot to the next.
            QVERIFY(out.buttonLeft[slot] > previous);
            previous = out.buttonLeft[slot];
        }
    }

    void noButtonLetterShowsRendben()
    {
        // An empty text, or one made only of unknown letters, falls back to the single R button;
        // valid letters pass through as given.
        QCOMPARE(effectiveMessageButtons(QString()), u"R"_s);
        QCOMPARE(effectiveMessageButtons(u"xyz"_s), u"R"_s);
        QCOMPARE(effectiveMessageButtons(u"NI"_s), u"NI"_s);
    }

    // Base height 220, base button top 150, text at 65.
    void heights_data()
    {
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<int>("currentHeight");
        QTest::addColumn<int>("currentButtonTop");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("buttonTop");
        QTest::newRow("short text keeps the base") << 15 << 220 << 150 << 220 << 150;
        // 65 + 300 + 70 + 20
        QTest::newRow("20 lines grow the form") << 300 << 220 << 150 << 455 << 385;
        QTest::newRow("short text after a long one") << 15 << 455 << 385 << 220 << 150;
        QTest::newRow("text just filling the base") << 65 << 220 << 150 << 220 << 150;
        QTest::newRow("one pixel over the base") << 66 << 220 << 150 << 221 << 151;
        // The same height as before: the buttons keep their place.
        QTest::newRow("same long height again") << 300 << 455 << 385 << 455 << 385;
    }
    void heights()
    {
        QFETCH(int, textHeight);
        QFETCH(int, currentHeight);
        QFETCH(int, currentButtonTop);
        QFETCH(int, height);
        QFETCH(int, buttonTop);
        MessageLayoutInput in = input(u"R"_s, 100, QSize(100, textHeight));
        in.currentHeight = currentHeight;
        in.currentButtonTop = currentButtonTop;
        const MessageLayout out = layOutMessage(in);
        // The height is the larger of the base 220 and 65 + text height + 90. So a text of 65
        // still fits, and 66 adds one pixel. The buttons stay 70 above the bottom, so 221 gives
        // 151, and a short text after a long one returns to the base.
        QCOMPARE(out.height, height);
        QCOMPARE(out.buttonTop, buttonTop);
    }

    void cancelling_data()
    {
        QTest::addColumn<Slots>("visible");
        QTest::addColumn<bool>("allowed");
        // Esc may close the form when the Cancel slot or exactly one button is shown; Yes-No and
        // Ok-All pairs may not be cancelled.
        QTest::newRow("IN") << Slots{true, true, false, false, false} << false;
        QTest::newRow("R") << Slots{false, false, true, false, false} << true;
        QTest::newRow("I alone") << Slots{true, false, false, false, false} << true;
        QTest::newRow("INM") << Slots{true, true, false, false, true} << true;
        QTest::newRow("RE") << Slots{false, false, true, true, false} << false;
    }
    void cancelling()
    {
        QFETCH(Slots, visible);
        QFETCH(bool, allowed);
        QCOMPARE(messageMayBeCancelled(visible), allowed);
    }
};

REGISTER_TEST(TestMessageLayout)
#include "test_message_layout.moc"
