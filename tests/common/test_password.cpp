/*
 * Checks two reversible text encodings, A and B, each of which turns a text into a string of
 * exactly the requested width and decodes it back. The same input can encode to a different string
 * on each call, so the round trip repeats every case fifty times. Other tests cover refusal when
 * the width is too small, cells of variant B read back with cp1250::byteOf, the first character
 * that tells the variants apart, and decoding of random input. RecordingReporter collects what the
 * encoders report so a test can compare it.
 */
#include "common/core/cp1250.h"
#include "common/core/password.h"
#include "recording_reporter.h"
#include "test_main.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

using Encoder = QString (*)(const QString&, int);
using Decoder = QString (*)(const QString&);
// QFETCH needs the two function-pointer types registered as metatypes before a column can hold
// them.
Q_DECLARE_METATYPE(Encoder)
Q_DECLARE_METATYPE(Decoder)

class TestPassword : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<Encoder>("encode");
        QTest::addColumn<Decoder>("decode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        // Each variant pairs an encoder with its own decoder and a width; "A40" runs variant A
        // again with less room.
        const struct {
            const char* name;
            Encoder encode;
            Decoder decode;
            int width;
        } variants[] = {{"A", EncodeTextA, DecodeTextA, 50},
                        {"A40", EncodeTextA, DecodeTextA, 40},
                        {"B", EncodeTextB, DecodeTextB, 60}};
        for (const auto& v : variants) {
            const auto row = [&](const char* what, const QString& text) {
                QTest::addRow("%s %s", v.name, what) << v.encode << v.decode << text << v.width;
            };
            row("empty", QString());
            row("word", u"titok"_s);
            row("blanks", u" a b "_s);
            row("accents", u"Árvíztűrő"_s);
            // Fills the width at four characters of room each; for example, width 60 gives 15
            // characters.
            row("full room", QString(v.width / 4, u'x'));
            // Built from raw bytes through cp1250::decode, so the text holds characters outside
            // plain ASCII.
            row("high bytes", cp1250::decode("\x80\x81\xFF\xC8"));
        }
    }
    void roundTrip()
    {
        QFETCH(Encoder, encode);
        QFETCH(Decoder, decode);
        QFETCH(QString, text);
        QFETCH(int, width);
        // Repeated because the encoded string changes from call to call, so a single run could
        // pass by luck.
        for (int i = 0; i < 50; ++i) {
            const QString value = encode(text, width);
            QCOMPARE(value.size(), width);
            QCOMPARE(decode(value), text);
        }
    }

    void sameTextEncodesDifferently()
    {
        const QString a = EncodeTextB(u"admin"_s, 60);
        const QString b = EncodeTextB(u"admin"_s, 60);
        // Two encodings of the same text differ, yet both decode to the same text.
        QVERIFY(a != b);
        QCOMPARE(DecodeTextB(a), DecodeTextB(b));
    }

    void tooLittleRoomIsReported()
    {
        RecordingReporter reporter;
        // At width 60, sixteen characters is one more than the fifteen that four characters of
        // room each allow, so the encoder returns an empty string.
        QCOMPARE(EncodeTextB(QString(16, u'x'), 60), QString());
        QCOMPARE(EncodeTextA(u"x"_s, 2), QString());
        // Each refused call reports the same plain message once, in call order.
        QCOMPARE(reporter.take(),
                 (QList{plain(u"Kódolás helye kevés !!!"_s), plain(u"Kódolás helye kevés !!!"_s)}));
    }

    void smallWidthsNeverHang()
    {
        // Four characters of room per character are not always enough for
        // the final link; such a width must be refused, not loop forever.
        RecordingReporter reporter;
        for (int width = 0; width < 12; ++width) {
            for (int i = 0; i < 20; ++i) {
                const QString value = EncodeTextA(u"ab"_s, width);
                // An empty result counts as a refusal, and any non-empty result must still decode.
                QVERIFY(value.isEmpty() || DecodeTextA(value) == u"ab");
            }
        }
    }

    void emptyTextHoldsLengthCell()
    {
        const QString value = EncodeTextB(QString(), 60);
        const int start = cp1250::byteOf(value[0]);
        QVERIFY(start >= 130);
        // The first cell's byte is used to find another cell; the cell at index start minus 129
        // holds byte 33 for an empty text.
        QCOMPARE(cp1250::byteOf(value[start - 128 - 1]), 33);
    }

    void variantBStoresCharactersRotated()
    {
        const QString text(1, cp1250::charOf(200));
        const QString value = EncodeTextB(text, 60);
        const int start = cp1250::byteOf(value[0]);
        // The cell at index start minus 128 holds a link, and the character's cell is found at
        // index link minus 129.
        const int link = cp1250::byteOf(value[start - 127 - 1]);
        // The character given as byte 200 is stored in its cell as 145, so variant B does not
        // store bytes unchanged.
        QCOMPARE(cp1250::byteOf(value[link - 128 - 1]), 145);
        QCOMPARE(DecodeTextB(value), text);
    }

    void variantsAreToldApartByTheFirstCharacter()
    {
        for (int i = 0; i < 200; ++i) {
            // Variant A's first byte stays below 130 at every width tried, and variant B's reaches
            // at least 130, which lets a reader pick the decoder.
            for (int width : {40, 50, 60})
                QVERIFY(cp1250::byteOf(EncodeTextA(u"pw"_s, width)[0]) < 130);
            QVERIFY(cp1250::byteOf(EncodeTextB(u"pw"_s, 60)[0]) >= 130);
        }
    }

    void garbageDecodesWithoutCrashing()
    {
        QCOMPARE(DecodeTextA(QString()), QString());
        QCOMPARE(DecodeTextB(u"plain text"_s), QString());
        // A fixed seed gives the same random inputs on every run.
        QRandomGenerator random(7);
        for (int i = 0; i < 2000; ++i) {
            QByteArray bytes(int(random.bounded(1, 80)), Qt::Uninitialized);
            // Bytes run from 1 to 255, so no input contains a zero byte.
            for (char& b : bytes)
                b = char(random.bounded(1, 256));
            const QString value = cp1250::decode(bytes);
            // Results are not checked; the test passes as long as decoding returns for all 2000
            // inputs.
            DecodeTextA(value);
            DecodeTextB(value);
        }
    }
};

REGISTER_TEST(TestPassword)
#include "test_password.moc"
