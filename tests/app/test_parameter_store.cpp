/*
 * Tests ParameterStore, which builds a paged settings dialog from item descriptors and keeps the
 * values in Ceg.ini. The Store fixture optionally writes an initial Ceg.ini, sets ',' as the
 * decimal separator and initialises the store with kPages and kItems. Tests then read typed
 * values, edit controls, save or close, and check the file content and the messages caught by a
 * RecordingReporter. Further tests cover initialisation errors, a failed write, page wrap-around,
 * layout geometry and keeping the file's text encoding.
 */
#include "app/core/parameter_store.h"
#include "app/core/setup_geometry.h"
#include "common/core/messages.h"
#include "recording_reporter.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Page titles. A descriptor's page number is 1-based into this list: page 2 gives control page
// index 1.
const QStringList kPages{u"Alapvető működés"_s, u"Import kezelése"_s};
// Descriptor fields separated by ';' are: page, type letter, label, default, section and key. The
// M item has one extra trailing field.
const QStringList kItems{
    u"1;L;Induláskor import fájlok keresése;Igen;IMPORT;AUTOSTART"_s,
    u"1;M;- ha igen: fővonal csoportok száma (max.6);0;VONALAK;CSOPDRB;9"_s,
    u"2;C;Import fájlok maszkja;D*.txt;IMPORT;MASZK"_s,
    u"2;N;Import fájlok típusa;2;IMPORT;IMPTIPUS"_s,
    u"2;R;Percdíj;-1;DIJHOZ;HlyPERCDIJ"_s,
};

// A store on Ceg.ini of a temporary folder, with the comma as the local
// decimal separator, as on a Hungarian system.
struct Store {
    TempFolder folder;
    ParameterStore store{messageDialogSink()};
    explicit Store(const QByteArray& content = QByteArray(), const QStringList& items = kItems)
    {
        // A null array means no file. QByteArray("") is not null and would write an empty file.
        if (!content.isNull())
            folder.write(u"Ceg.ini"_s, content);
        store.setDecimalSeparator(u',');
        // The result of Init is ignored here; tests that depend on it check the store's state
        // instead.
        [[maybe_unused]] const bool built = store.Init(u"Programra vonatkozó paraméterek beállítása"_s,
                                                       folder.file(u"Ceg.ini"_s), kPages, items);
    }
    // Finds a control index by key. ParamList lines read "index;type;value;section;key", so
    // section 4 onwards is the key. The first match wins, and the result is -1 when there is none.
    int indexOf(const QString& key) const
    {
        for (const QString& line : store.ParamList()) {
            if (line.section(u';', 4) == key)
                return line.section(u';', 0, 0).toInt();
        }
        return -1;
    }
};

} // namespace

class TestParameterStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildsControlsPageByPage()
    {
        RecordingReporter reporter;
        QStringList items = kItems;
        // The item of unknown type X and the item on page 3, which is not in kPages, are both
        // dropped without a message, leaving five controls.
        items.insert(1, u"1;X;Ismeretlen típus;0;IMPORT;XX"_s);
        items.append(u"3;C;Nincs ilyen oldal;;IMPORT;NINCS"_s);
        Store s(QByteArray(), items);
        const ParameterStore& store = s.store;
        QCOMPARE(store.pages(), kPages);
        QCOMPARE(store.controls().size(), 5);
        // Indexes are renumbered 0 to 4 in order. Without a file, each value is the descriptor's
        // default.
        QCOMPARE(store.ParamList(), (QStringList{u"0;L;Igen;IMPORT;AUTOSTART"_s, u"1;M;0;VONALAK;CSOPDRB"_s,
                                                 u"2;C;D*.txt;IMPORT;MASZK"_s, u"3;N;2;IMPORT;IMPTIPUS"_s,
                                                 u"4;R;-1;DIJHOZ;HlyPERCDIJ"_s}));
        // Labels are numbered per page with a leading blank; the second page restarts at 1.
        QCOMPARE(store.controls()[0].label, u" 1. Induláskor import fájlok keresése"_s);
        QCOMPARE(store.controls()[1].label, u" 2. - ha igen: fővonal csoportok száma (max.6)"_s);
        // The trailing field "9" of the M item becomes the mask "9;1; ".
        QCOMPARE(store.controls()[1].editMask, u"9;1; "_s);
        QCOMPARE(store.controls()[2].page, 1);
        QCOMPARE(store.controls()[2].row, 0);
        QCOMPARE(store.controls()[2].label, u" 1. Import fájlok maszkja"_s);
        QCOMPARE(store.firstControl(), std::optional<int>(0));
        QCOMPARE(reporter.messages, QList<ReportedMessage>());
    }

    void defaultsWithoutFileAndSaving()
    {
        Store s;
        // Without Ceg.ini the defaults apply, and no file exists until a save.
        QCOMPARE(s.store.controls()[s.indexOf(u"IMPTIPUS"_s)].text, u"2"_s);
        QCOMPARE(s.store.ParamN(u"IMPTIPUS"_s), 2);
        QCOMPARE(s.store.ParamC(u"MASZK"_s), u"D*.txt"_s);
        QVERIFY(s.store.ParamL(u"AUTOSTART"_s));
        QVERIFY(!s.folder.names().contains(u"Ceg.ini"_s));
        // The OK click saves every value, defaults included; a ticked logical is written as "1".
        QVERIFY(s.store.gmRnb1Click());
        s.store.FormClose();
        const IniFile ini(s.folder.file(u"Ceg.ini"_s));
        QCOMPARE(ini.readString(u"IMPORT"_s, u"IMPTIPUS"_s), u"2"_s);
        QCOMPARE(ini.readString(u"IMPORT"_s, u"AUTOSTART"_s), u"1"_s);
        QCOMPARE(ini.readString(u"VONALAK"_s, u"CSOPDRB"_s), u"0"_s);
    }

    void logicalValues_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("5") << QByteArray("5") << true;
        // A value that cannot be read takes the default "Igen", which is ticked; any nonzero
        // number is ticked too.
        QTest::newRow("x takes the default") << QByteArray("x") << true;
        QTest::newRow("1") << QByteArray("1") << true;
    }
    void logicalValues()
    {
        QFETCH(QByteArray, stored);
        Store s("[IMPORT]\r\nAUTOSTART=" + stored + "\r\n");
        QTEST(s.store.ParamL(u"AUTOSTART"_s), "ticked");
    }

    void realValues_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<double>("value");
        // Point and comma are both accepted whatever the system separator is. Two separators or an
        // empty text give 0.
        QTest::newRow("1.5 comma system") << QByteArray("1.5") << QChar(u',') << 1.5;
        QTest::newRow("1.5 point system") << QByteArray("1.5") << QChar(u'.') << 1.5;
        QTest::newRow("1,5 point system") << QByteArray("1,5") << QChar(u'.') << 1.5;
        QTest::newRow("1.5.2") << QByteArray("1.5.2") << QChar(u',') << 0.0;
        QTest::newRow("1.5.2 point system") << QByteArray("1.5.2") << QChar(u'.') << 0.0;
        QTest::newRow("empty") << QByteArray("") << QChar(u',') << 0.0;
        QTest::newRow("-1") << QByteArray("-1") << QChar(u',') << -1.0;
    }
    void realValues()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QChar, separator);
        RecordingReporter reporter;
        Store s("[DIJHOZ]\r\nHlyPERCDIJ=" + stored + "\r\n");
        // The separator is changed after Init, and the expected values do not depend on it.
        s.store.setDecimalSeparator(separator);
        QTEST(s.store.ParamR(u"HlyPERCDIJ"_s), "value");
        // Even malformed values report nothing.
        QVERIFY(reporter.messages.isEmpty());
    }

    void cancelForgetsEdits()
    {
        Store s("[IMPORT]\r\nMASZK=D*.TXT\r\n");
        // True once initialised; initFailures shows false before Init.
        QVERIFY(s.store.checkExecute());
        s.store.setText(s.indexOf(u"MASZK"_s), u"X*.txt"_s);
        s.store.setChecked(s.indexOf(u"AUTOSTART"_s), false);
        // Closing without saving discards the control edits and leaves the file's bytes unchanged.
        s.store.FormClose(); // "Mégsem" or Esc
        QCOMPARE(s.store.ParamC(u"MASZK"_s), u"D*.TXT"_s);
        QVERIFY(s.store.ParamL(u"AUTOSTART"_s));
        QCOMPARE(s.folder.read(u"Ceg.ini"_s), QByteArray("[IMPORT]\r\nMASZK=D*.TXT\r\n"));
    }

    void twoStoresShareOneFile()
    {
        // The program and the tariff parameters both live in Ceg.ini: a save of
        // one keeps what the other wrote meanwhile.
        Store program;
        // A second store on the same file, using another section.
        ParameterStore tariffs{messageDialogSink()};
        QVERIFY(tariffs.Init(u"Alap-díjak és körzetek beállítása"_s, program.folder.file(u"Ceg.ini"_s),
                             {u"Körzetek"_s},
                             {u"1;C;Külföldi hívás előválasztó;+,00;DIJHOZ;KlfELOVALASZT"_s}));
        // WriteParamC writes to the file at once, as repeatedKeyReachesTheFirstOnly also shows.
        tariffs.WriteParamC(u"KlfELOVALASZT"_s, u"00"_s);
        // Saving the program store must keep the DIJHOZ value the other store wrote meanwhile.
        QVERIFY(program.store.SaveParams());
        tariffs.LoadParams();
        QCOMPARE(tariffs.ParamC(u"KlfELOVALASZT"_s), u"00"_s);
        const IniFile ini(program.folder.file(u"Ceg.ini"_s));
        QCOMPARE(ini.readString(u"DIJHOZ"_s, u"KlfELOVALASZT"_s), u"00"_s);
        QCOMPARE(ini.readString(u"IMPORT"_s, u"MASZK"_s), u"D*.txt"_s);
    }

    void repeatedKeyReachesTheFirstOnly()
    {
        // Two items share a key in different sections. Both controls exist, but key lookups and
        // writes reach only the first item.
        Store s(QByteArray(), {u"1;C;Első;a;ELSO;KULCS"_s, u"1;C;Második;b;MASODIK;KULCS"_s});
        QCOMPARE(s.store.controls().size(), 2);
        QCOMPARE(s.store.controls()[1].text, u"b"_s);
        s.store.WriteParamC(u"KULCS"_s, u"új"_s);
        QCOMPARE(s.store.ParamC(u"KULCS"_s), u"új"_s);
        const IniFile ini(s.folder.file(u"Ceg.ini"_s));
        QCOMPARE(ini.readString(u"ELSO"_s, u"KULCS"_s), u"új"_s);
        QVERIFY(!ini.valueExists(u"MASODIK"_s, u"KULCS"_s));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("result");
        // A missing key for ParamN reports two internal errors, missing and not a number, and
        // yields 0.
        QTest::newRow("ParamN without entry")
            << u"N:NINCS"_s
            << QStringList{u"Nincs ilyen nevű paraméter: NINCS"_s, u"Paraméter értéke nem szám: NINCS"_s}
            << u"0"_s;
        QTest::newRow("ParamC without entry")
            << u"C:NINCS"_s << QStringList{u"Nincs ilyen nevű paraméter: NINCS"_s} << QString();
        QTest::newRow("ParamL without entry")
            << u"L:NINCS"_s << QStringList{u"Nincs ilyen nevű paraméter: NINCS"_s} << u"false"_s;
        // ParamC of a logical still returns the stored text "1"; ParamL of a number returns true.
        QTest::newRow("ParamC of a logical")
            << u"C:AUTOSTART"_s << QStringList{u"A paraméter LOGIKAI: AUTOSTART"_s} << u"1"_s;
        QTest::newRow("ParamL of a number")
            << u"L:IMPTIPUS"_s << QStringList{u"A paraméter nem LOGIKAI: IMPTIPUS"_s} << u"true"_s;
        QTest::newRow("ParamN of text")
            << u"N:MASZK"_s << QStringList{u"Paraméter értéke nem szám: MASZK"_s} << u"0"_s;
        // Writing a non-character parameter is refused, and the control keeps "2".
        QTest::newRow("WriteParamC of a number")
            << u"W:IMPTIPUS"_s << QStringList{u"Az IRANDÓ paraméter nem karakteres: IMPTIPUS"_s} << u"2"_s;
        QTest::newRow("WriteParamC without entry")
            << u"W:NINCS"_s << QStringList{u"Nincs ilyen nevű paraméter: NINCS"_s} << QString();
    }
    void failures()
    {
        QFETCH(QString, call);
        Store s;
        RecordingReporter reporter;
        // A call reads "X:KEY": the letter selects the method and the key starts at index 2.
        const QString key = call.mid(2);
        QString result;
        switch (call[0].unicode()) {
        case u'N':
            result = QString::number(s.store.ParamN(key));
            break;
        case u'C':
            result = s.store.ParamC(key);
            break;
        case u'L':
            result = s.store.ParamL(key) ? u"true"_s : u"false"_s;
            break;
        case u'W': {
            s.store.WriteParamC(key, u"9"_s);
            const int index = s.indexOf(key);
            // A missing key has no control, so the result stays empty.
            result = index < 0 ? QString() : s.store.controls()[index].text;
            break;
        }
        }
        QList<ReportedMessage> expected;
        QFETCH(QStringList, messages);
        for (const QString& text : messages)
            expected.append(internalError(text));
        QCOMPARE(reporter.messages, expected);
        QTEST(result, "result");
        // No failing call creates the file.
        QVERIFY(!s.folder.names().contains(u"Ceg.ini"_s));
    }

    void initFailures()
    {
        RecordingReporter reporter;
        TempFolder folder;
        ParameterStore store{messageDialogSink()};
        // Before Init, checkExecute fails with an internal error message.
        QVERIFY(!store.checkExecute());
        // An empty name, a missing folder and a path that is a folder are each refused, and the
        // store stays uninitialised. File errors use kind 'H', the others are internal errors.
        QVERIFY(!store.Init(u"c"_s, QString(), kPages, kItems));
        QVERIFY(!store.Init(u"c"_s, folder.file(u"nincs/Ceg.ini"_s), kPages, kItems));
        QVERIFY(!store.Init(u"c"_s, folder.path(), kPages, kItems));
        QVERIFY(!store.isInitialised());
        QVERIFY(store.Init(u"c"_s, folder.file(u"Ceg.ini"_s), kPages, kItems));
        // A second Init is refused and keeps the pages from the first.
        QVERIFY(!store.Init(u"c"_s, folder.file(u"Ceg.ini"_s), kPages, kItems));
        QCOMPARE(store.pages().size(), 2);
        QCOMPARE(reporter.messages,
                 (QList<ReportedMessage>{internalError(u"SETUP nincs inicializálva."_s),
                                         internalError(u"INI-fájl neve nincs megadva."_s),
                                         {ReportedMessage::Message,
                                          u"INI-fájl létrehozási hiba: "_s + folder.file(u"nincs/Ceg.ini"_s),
                                          u'H', u"R"_s, -1},
                                         {ReportedMessage::Message,
                                          u"INI-fájl létrehozási hiba: "_s + folder.path(), u'H', u"R"_s, -1},
                                         internalError(u"SETUP második inicializálási kisérlet."_s)}));
    }

    void failedSaveIsReported()
    {
        Store s;
        RecordingReporter reporter;
        // The file's place is taken by a folder: the write cannot succeed.
        QDir(s.folder.path()).mkpath(u"Ceg.ini"_s);
        QVERIFY(!s.store.SaveParams());
        QCOMPARE(reporter.messages.size(), 1);
        QVERIFY(reporter.messages[0].text.startsWith(u"INI-fájl írási hiba: "_s));
        QCOMPARE(reporter.messages[0].kind, u'H');
    }

    void pagesWrapAround()
    {
        // Page Down from the last page goes to 0 and Page Up from 0 goes to the last page; a
        // single page stays where it is.
        QCOMPARE(pageAfterPageDown(0, 3), 1);
        QCOMPARE(pageAfterPageDown(2, 3), 0);
        QCOMPARE(pageAfterPageUp(0, 3), 2);
        QCOMPARE(pageAfterPageUp(1, 3), 0);
        QCOMPARE(pageAfterPageDown(0, 1), 0);
    }

    void geometry_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("checkBox");
        QTest::addColumn<int>("editLeft");
        QTest::addColumn<int>("wide");
        QTest::addColumn<int>("narrow");
        QTest::addColumn<int>("pageControl");
        QTest::addColumn<int>("cancelLeft");
        QTest::addColumn<int>("saveLeft");
        // Page width 602, form 640, buttons 75 wide.
        QTest::newRow("1") << 1.0 << 317 << 312 << 280 << 80 << 610 << 535 << 430;
        // 10 * 1.25 = 12.5 rounds to 12, 30 * 1.25 = 37.5 to 38.
        QTest::newRow("1.25") << 1.25 << 245 << 240 << 350 << 100 << 602 << 527 << 414;
    }
    void geometry()
    {
        QFETCH(double, scale);
        using namespace setupgeometry;
        QTEST(checkBoxWidth(602, scale), "checkBox");
        QTEST(editLeft(602, scale), "editLeft");
        QTEST(wideEditWidth(scale), "wide");
        QTEST(narrowEditWidth(scale), "narrow");
        const ResizedLayout layout = resizedLayout(640, 75, 75, scale);
        QTEST(layout.pageControlWidth, "pageControl");
        QTEST(layout.cancelLeft, "cancelLeft");
        QTEST(layout.saveLeft, "saveLeft");
        // Rows are 28 apart: 15, 43, 71. An edit sits 5 above its row's top, so editTop(2) is 66.
        QCOMPARE(rowTop(0), 15);
        QCOMPARE(rowTop(2), 71);
        QCOMPARE(editTop(2), 66);
    }

    // A Ceg.ini saved as UTF-8 by an editor is read as UTF-8 (an accented
    // folder is found) and stays UTF-8 when saved; a Windows-1250 file stays
    // Windows-1250.
    void textFilesInEitherEncoding_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("utf8");
        // The same path in UTF-8 without and with a byte order mark, and in Windows-1250.
        QTest::newRow("UTF-8") << QByteArray("[IMPORT]\r\nUTVONAL=/srv/h\xC3\xADv\xC3\xA1s/\r\n") << true;
        QTest::newRow("UTF-8 with a mark")
            << QByteArray("\xEF\xBB\xBF[IMPORT]\r\nUTVONAL=/srv/h\xC3\xADv\xC3\xA1s/\r\n") << true;
        QTest::newRow("Windows-1250") << QByteArray("[IMPORT]\r\nUTVONAL=/srv/h\xEDv\xE1s/\r\n") << false;
    }
    void textFilesInEitherEncoding()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, utf8);
        Store s(content, kItems + QStringList{u"2;C;Import fájlok útvonala;/;IMPORT;UTVONAL"_s});
        // All three forms read as the same path.
        QCOMPARE(s.store.ParamC(u"UTVONAL"_s), u"/srv/hívás/"_s);
        s.store.setText(s.indexOf(u"MASZK"_s), u"Dő*.txt"_s);
        QVERIFY(s.store.SaveParams());
        const QByteArray saved = s.folder.read(u"Ceg.ini"_s);
        // The byte order mark is written back exactly when the input had one.
        QCOMPARE(saved.startsWith("\xEF\xBB\xBF"), content.startsWith("\xEF\xBB\xBF"));
        // Both the edited value and the untouched value are written in the file's own encoding.
        QCOMPARE(saved.contains(utf8 ? "D\xC5\x91*.txt" : "D\xF5*.txt"), true);
        QCOMPARE(saved.contains(utf8 ? "h\xC3\xADv\xC3\xA1s" : "h\xEDv\xE1s"), true);
    }
};

REGISTER_TEST(TestParameterStore)
#include "test_parameter_store.moc"
