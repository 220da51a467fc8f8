/*
 * Checks how translateEditMask turns an edit mask of the form mask;keep-literals flag;blank into a
 * Qt input mask, a keep-literals flag and the blank text. The table-driven case compares all three
 * outputs for each row. The other cases type into a real TdosDatum and TdosEdit and read the text
 * back through maskedText.
 */
#include "common/core/edit_mask.h"
#include "common/core/text_utils.h"
#include "common/ui/dos_edit.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestEditMask : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void translate_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("inputMask");
        QTest::addColumn<bool>("keepLiterals");
        QTest::addColumn<QString>("emptyText");
        // Required and optional digits swap letters between the two notations, 0 for 9 and 9 for
        // 0. The empty text puts the blank at every input position and keeps the literals in
        // place, so the date shows as 4 blanks, a dot, 2 blanks, a dot and 2 blanks.
        QTest::newRow("date, required digits")
            << u"0000.00.00;1; "_s << u"9999.99.99; "_s << true << u"    .  .  "_s;
        QTest::newRow("date, optional digits")
            << u"9999.99.99;1; "_s << u"0000.00.00; "_s << true << u"    .  .  "_s;
        QTest::newRow("time") << u"00:00:00;1; "_s << u"99:99:99; "_s << true << u"  :  :  "_s;
        // Escaped digits stay literal in both notations and appear as 00 in the empty text.
        QTest::newRow("literal digits")
            << u"99:99:\\0\\0;1; "_s << u"00:00:\\0\\0; "_s << true << u"  :  :00"_s;
        QTest::newRow("year and month") << u"9999.99;1; "_s << u"0000.00; "_s << true << u"    .  "_s;
        // A middle field of 0 clears keepLiterals; when there is no blank field, the blank
        // defaults to an underscore.
        QTest::newRow("letters, literals dropped, default blank")
            << u">LL-aa;0"_s << u">AA-nn;_"_s << false << u"__-__"_s;
        QTest::newRow("mask alone") << u"000"_s << u"999;_"_s << true << u"___"_s;
        QTest::newRow("case off, any character, sign") << u"<>Cc#"_s << u"!Xx#;_"_s << true << u"___"_s;
        // A and N are mask characters in Qt, so the escaped letters stay escaped and show as plain
        // literals in the empty text.
        QTest::newRow("Qt letters as literals") << u"\\A\\N-0;1;*"_s << u"\\A\\N-9;*"_s << true << u"AN-*"_s;
        QTest::newRow("date separator") << u"00/00;1;_"_s << u"99.99;_"_s << true << u"__.__"_s;
        QTest::newRow("no mask") << QString() << QString() << true << QString();
    }
    void translate()
    {
        QFETCH(QString, mask);
        QFETCH(QString, inputMask);
        QFETCH(bool, keepLiterals);
        QFETCH(QString, emptyText);
        const EditMask translated = translateEditMask(mask);
        QCOMPARE(translated.inputMask, inputMask);
        QCOMPARE(translated.keepLiterals, keepLiterals);
        QCOMPARE(translated.emptyText, emptyText);
    }

    // The date edit holds its text as the date functions expect it.
    void dateEditText()
    {
        TdosDatum date;
        // The blank date equals kBlankDate, and IsValidDate accepts it when reporting is off.
        QCOMPARE(date.maskedText(), QString::fromUtf16(kBlankDate));
        QVERIFY(IsValidDate(date.maskedText(), false));
        date.show();
        date.setFocus();
        date.setCursorPosition(0);
        QTest::keyClicks(&date, u"20240229"_s);
        QCOMPARE(date.maskedText(), u"2024.02.29"_s);
        QVERIFY(IsValidDate(date.maskedText(), false));
        // setMaskedText keeps a partly blank month as given, and IsValidDate rejects it.
        date.setMaskedText(u"2023.1 .05"_s);
        QCOMPARE(date.maskedText(), u"2023.1 .05"_s);
        QVERIFY(!IsValidDate(date.maskedText(), false));
    }

    void lettersRefuseDigits()
    {
        TdosEdit edit;
        edit.setEditMask(u"LL;0;_"_s);
        edit.show();
        edit.setFocus();
        edit.setCursorPosition(0);
        // Key_unknown with explicit text lets non-ASCII letters such as á be typed. The L
        // positions refuse the digits, leaving áB.
        for (const QChar c : u"1á2B"_s)
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(edit.maskedText(), u"áB"_s);
        edit.setMaskedText(u"xy"_s);
        QCOMPARE(edit.displayText(), u"xy"_s);
    }
};

REGISTER_TEST(TestEditMask)
#include "test_edit_mask.moc"
