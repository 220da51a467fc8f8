/*
 * Table-driven tests of the keystroke filter for numeric edit fields. Each row starts from a text,
 * a cursor and a selection and feeds its keys one by one through numberKeyPress, in integer or
 * real mode with ',' as the decimal separator. The final text and cursor are then compared. A
 * separate test checks fixSigns, which keeps only a leading sign in pasted text.
 */
#include "app/core/number_keys.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestNumberKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("real");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("resultCursor");
        // A sign key puts the sign in front wherever the cursor is and shifts the cursor by one:
        // "12" with the cursor at 2 gives "-12" with the cursor at 3.
        QTest::newRow("minus sets the sign") << u"12"_s << 2 << 2 << 0 << u"-"_s << false << u"-12"_s << 3;
        // The second sign replaces the first, so the length and the cursor (3) stay the same.
        QTest::newRow("plus flips it") << u"12"_s << 2 << 2 << 0 << u"-+"_s << false << u"+12"_s << 3;
        QTest::newRow("same sign again") << u"-12"_s << 1 << 1 << 0 << u"-"_s << false << u"-12"_s << 1;
        QTest::newRow("sign with cursor in front")
            << u"12"_s << 0 << 0 << 0 << u"-"_s << false << u"-12"_s << 1;
        QTest::newRow("full stop in N discarded")
            << u"12"_s << 2 << 2 << 0 << u"."_s << false << u"12"_s << 2;
        // With the whole text selected, the sign replaces it and the cursor lands after the sign.
        QTest::newRow("whole text selected") << u"12"_s << 2 << 0 << 2 << u"-"_s << false << u"-"_s << 1;
        QTest::newRow("sign on empty text typed")
            << QString() << 0 << 0 << 0 << u"+5"_s << false << u"+5"_s << 2;
        // The comma is taken once in real mode; the following '.' is discarded because a separator
        // is already there.
        QTest::newRow("comma in R") << u"3"_s << 1 << 1 << 0 << u",."_s << true << u"3,"_s << 2;
        QTest::newRow("full stop in R becomes comma")
            << u"3"_s << 1 << 1 << 0 << u"."_s << true << u"3,"_s << 2;
        QTest::newRow("separator on empty R discarded")
            << QString() << 0 << 0 << 0 << u","_s << true << QString() << 0;
        // Letters and blanks change neither the text nor the cursor.
        QTest::newRow("letters discarded") << u"12"_s << 1 << 1 << 0 << u"a x"_s << false << u"12"_s << 1;
        QTest::newRow("digit inserted at cursor")
            << u"12"_s << 1 << 1 << 0 << u"7"_s << false << u"172"_s << 2;
        // A selection starting at 1 with length 2 covers "23"; '9' replaces it and the cursor ends
        // after the 9, at 2.
        QTest::newRow("digit replaces selection")
            << u"1234"_s << 3 << 1 << 2 << u"9"_s << false << u"194"_s << 2;
        // Two backspaces remove "2" and then "1", keeping the sign, so the cursor ends at 1.
        QTest::newRow("backspace") << u"-12"_s << 3 << 3 << 0 << u"\b\b"_s << false << u"-"_s << 1;
        QTest::newRow("backspace at start") << u"12"_s << 0 << 0 << 0 << u"\b"_s << false << u"12"_s << 0;
        // With everything selected, a discarded letter still clears the selection's text.
        QTest::newRow("letter with all selected clears")
            << u"12"_s << 2 << 0 << 2 << u"x"_s << false << QString() << 0;
        // Enter and Ctrl+C arrive as characters too: they keep the value.
        QTest::newRow("enter keeps a selected value")
            << u"12"_s << 2 << 0 << 2 << u"\r"_s << false << u"12"_s << 2;
        QTest::newRow("ctrl+c keeps a selected value")
            << u"12"_s << 2 << 0 << 2 << QString(QChar(3)) << false << u"12"_s << 2;
    }
    void keys()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, keys);
        QFETCH(bool, real);
        // Fields in order: text, cursor, selection start, selection length.
        EditState edit{text, cursor, selectionStart, selectionLength};
        for (QChar key : keys)
            edit = numberKeyPress(edit, key, real, u',');
        QTEST(edit.text, "result");
        QTEST(edit.cursor, "resultCursor");
    }

    void signFixer()
    {
        // A pasted text keeps only a leading sign.
        const EditState fixed = fixSigns({u"-1-2+3"_s, 6, 6, 0});
        QCOMPARE(fixed.text, u"-123"_s);
        QCOMPARE(fixed.cursor, 4);
        // The removed sign lies after the cursor, so the cursor stays at 1.
        QCOMPARE(fixSigns({u"1-2"_s, 1, 1, 0}).cursor, 1);
    }
};

REGISTER_TEST(TestNumberKeys)
#include "test_number_keys.moc"
