/*
 * Tests the collector's settings on a real Kalvix.ini in a temporary folder: layout editor cells
 * saved and read back, range checks on positions when typed and when read, PBX type texts, storing
 * administrator entries and checking logins against them, and the texts of the login panels. Each
 * test builds a fresh SettingsFile, puts data in through the functions under test or as raw file
 * text, and reads it back through other functions. No state passes between tests. Every file
 * starts empty unless a test writes it first.
 */
#include "collector/core/administrator.h"
#include "collector/core/collector_settings.h"
#include "collector/core/kalvix_settings.h"
#include "common/core/cp1250.h"
#include "common/core/ini_file.h"
#include "common/core/password.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The folder must stay declared before ini: members start in declaration order, and ini's
// initializer calls folder.file.
struct SettingsFile {
    TempFolder folder;
    IniFile ini{folder.file(u"Kalvix.ini"_s)};

    // The password is given twice, so the check that the two match always passes. A refusal of any
    // other kind fails the running test.
    void setAdministrator(int entry, const QString& name, const QString& password)
    {
        QVERIFY(storeAdministrator(ini, entry, name, password, password));
    }
    // The value exactly as stored in section ADMIN, without decoding, so tests can check its
    // length or damage it.
    QString raw(const QString& key) const { return ini.readString(u"ADMIN"_s, key); }
};

} // namespace

class TestCollectorSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row holds the typed text, the cell the editor shows after the edit, whether it is
    // refused, and the number saving stores. For example, "1001" becomes "0" and is refused, and
    // "abc" empties the cell and is refused; both store 0. "+5" is accepted as 5.
    void positionCell_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("refused");
        // Refused or blank text stores 0.
        QTest::addColumn<int>("stored"); // what saving the typed text stores
        QTest::newRow("empty stays empty") << QString() << QString() << false << 0;
        QTest::newRow("blanks only") << u"   "_s << QString() << false << 0;
        QTest::newRow("leading zero dropped") << u"07"_s << u"7"_s << false << 7;
        QTest::newRow("blanks around") << u" 12 "_s << u"12"_s << false << 12;
        QTest::newRow("zero") << u"0"_s << u"0"_s << false << 0;
        QTest::newRow("highest") << u"1000"_s << u"1000"_s << false << 1000;
        QTest::newRow("above 1000") << u"1001"_s << u"0"_s << true << 0;
        QTest::newRow("negative") << u"-1"_s << u"0"_s << true << 0;
        QTest::newRow("letters") << u"abc"_s << QString() << true << 0;
        QTest::newRow("decimal") << u"1.5"_s << QString() << true << 0;
        QTest::newRow("digits and a letter") << u"12a"_s << QString() << true << 0;
        QTest::newRow("plus sign") << u"+5"_s << u"5"_s << false << 5;
    }
    void positionCell()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(bool, refused);
        QFETCH(int, stored);
        // The braced value needs parentheses because QCOMPARE is a macro, and the comma would
        // split its arguments.
        QCOMPARE(dxtLeirEdited(typed), (PositionCellCheck{cell, refused}));
        QCOMPARE(positionToStore(typed), stored);
        QCOMPARE(kPositionCellRefusal, u"Hibás! (nem 0 és 1000 közötti valós-egész szám)"_s);
    }

    // A file with no KIND999 section gives the built-in layout. The first and last cells are
    // indexed in the same field order.
    void emptyFileGivesTheDefaultLayout()
    {
        SettingsFile f;
        const LayoutEditorValues values = IniLoad(f.ini);
        QCOMPARE(values.first[0], u"1"_s);
        QCOMPARE(values.last[5], u"54"_s);
        QCOMPARE(values.first[6], QString()); // 0 shows as an empty cell
        QCOMPARE(values.other.incomingMarks, u"<,>"_s);
        QCOMPARE(values.other.accountCodes, true);
    }

    // What the editor saves is what the parser and the editor read back;
    // cells that cannot be stored become 0.
    void layoutRoundTrip()
    {
        // The cells hold the field order: index 0 date, 2 extension, 4 number, 5 duration, 6 code,
        // 8 direction.
        SettingsFile f;
        LayoutEditorValues values = IniLoad(f.ini);
        // Empty, "abc" and "1001" cannot be stored, so extension, number and duration read back as
        // 0. " 7 " is trimmed to code position 7.
        values.first = {u"3"_s, u"12"_s, u""_s, u"30"_s, u"abc"_s, u"1001"_s, u" 7 "_s, u"60"_s, u"70"_s};
        values.last = {u"10"_s, u"19"_s, u"25"_s, u"31"_s, u"50"_s, u"59"_s, u"8"_s, u"63"_s, u"70"_s};
        values.other.dateSeparator = u"."_s;
        values.other.dateOrder = 5;
        values.other.clock24 = true;
        values.other.amMarker = u"de"_s;
        values.other.pmMarker = u"du"_s;
        values.other.accountInExtension = false;
        values.other.incomingMarks = u"B"_s;
        values.other.directionFromNumber = false;
        values.other.outgoingValue = u"K"_s;
        values.other.lineEndChoice = 1;
        QVERIFY(IniSave(f.ini, values));

        const CallRecordLayout read = readLayout(f.ini);
        QCOMPARE(read.date.first, 3);
        QCOMPARE(read.extension.first, 0);
        QCOMPARE(read.number.first, 0);
        QCOMPARE(read.duration.first, 0);
        QCOMPARE(read.code.first, 7);
        QCOMPARE(read.direction.last, 70);
        QCOMPARE(read.dateOrder, 5);
        QCOMPARE(read.lineEndChoice, 1);
        QCOMPARE(read.clock24, true);
        QCOMPARE(read.accountInExtension, false);
        QCOMPARE(read.outgoingValue, u"K"_s);
        // The refused number cell "abc" is written as the text "0", and a true flag is written as
        // "1".
        QCOMPARE(f.ini.readString(u"KIND999"_s, u"TelKzd"_s), u"0"_s);
        QCOMPARE(f.ini.readString(u"KIND999"_s, u"Ido24E"_s), u"1"_s);

        // Reading the stored 0 back gives an empty cell, not the "abc" that was typed.
        const LayoutEditorValues again = IniLoad(f.ini);
        QCOMPARE(again.first[4], QString());
        QCOMPARE(again.first[6], u"7"_s);
        QCOMPARE(again.other.amMarker, u"de"_s);
    }

    // Positions are whole numbers from 0 to 1000 when read, as when typed:
    // others are refused and count as 0; 64-bit values are never narrowed.
    void layoutIsRangeCheckedWhenRead_data()
    {
        // The whole line, or nothing when the key is missing. Missing and empty values keep the
        // default 26, refused ones give 0, and number.last stays 45 in every row.
        QTest::addColumn<QString>("stored"); // the TelKzd line of section KIND999
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("refused");
        QTest::newRow("in range") << u"TelKzd=26"_s << 26 << false;
        QTest::newRow("highest") << u"TelKzd=1000"_s << 1000 << false;
        QTest::newRow("blanks around") << u"TelKzd= 7 "_s << 7 << false;
        QTest::newRow("missing: default") << QString() << 26 << false;
        QTest::newRow("empty: default") << u"TelKzd="_s << 26 << false;
        QTest::newRow("above 1000") << u"TelKzd=1001"_s << 0 << true;
        QTest::newRow("largest int") << u"TelKzd=2147483647"_s << 0 << true;
        QTest::newRow("smallest int") << u"TelKzd=-2147483648"_s << 0 << true;
        // Cut to 32 bits, this value would become 26, a valid position, so it must be refused as
        // out of range.
        QTest::newRow("2^32 + 26, narrowed to 26 before") << u"TelKzd=4294967322"_s << 0 << true;
        QTest::newRow("beyond 64 bits") << u"TelKzd=99999999999999999999"_s << 0 << true;
        QTest::newRow("not a number") << u"TelKzd=abc"_s << 0 << true;
    }
    void layoutIsRangeCheckedWhenRead()
    {
        QFETCH(QString, stored);
        QFETCH(int, position);
        QFETCH(bool, refused);
        SettingsFile f;
        // The bytes are written directly in Windows-1250, so the reader meets the text exactly as
        // stored, without IniFile's writer.
        f.folder.write(u"Kalvix.ini"_s, cp1250::encode(u"[KIND999]\r\n"_s + stored + u"\r\n"_s));
        const LayoutReading reading = readLayoutChecked(f.ini);
        QCOMPARE(reading.layout.number.first, position);
        QCOMPARE(reading.layout.number.last, 45);
        QCOMPARE(reading.refusals.size(), refused ? 1 : 0);
        if (refused)
            QVERIFY(
                reading.refusals.first().endsWith(u": Hibás! (nem 0 és 1000 közötti valós-egész szám)"_s));
        // The settings dialog shows a refused position as an empty cell.
        QCOMPARE(IniLoad(f.ini).first[4], positionCellText(position));
    }

    // A choice too large for an index is no index at all: the date parts stay
    // empty and the line end in force stays, as for any other value outside.
    void choicesAreNotNarrowed()
    {
        SettingsFile f;
        // Narrowed to 32 bits, these would become 0 and 1, both valid indexes. readLayout gives -1
        // for both instead.
        f.folder.write(u"Kalvix.ini"_s, "[KIND999]\r\nDatSor=4294967296\r\nLineFd=4294967297\r\n");
        const CallRecordLayout layout = readLayout(f.ini);
        QCOMPARE(layout.dateOrder, -1);
        QCOMPARE(layout.lineEndChoice, -1);
    }

    // -1 stands for no date order chosen, and it is written as the text "-1", not dropped.
    void noDateOrderChosenIsStoredAsMinusOne()
    {
        SettingsFile f;
        LayoutEditorValues values = IniLoad(f.ini);
        values.other.dateOrder = -1;
        QVERIFY(IniSave(f.ini, values));
        QCOMPARE(f.ini.readString(u"KIND999"_s, u"DatSor"_s), u"-1"_s);
    }

    // A known code gives "code : name". Unknown and empty codes give empty text. isConfiguredType
    // works on that text and is true for the 999 types only.
    void typeTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("configured");
        QTest::newRow("test type") << u"1-000-00"_s << u"1-000-00 : Teszt"_s << false;
        QTest::newRow("KX-TDA") << u"1-002-01"_s << u"1-002-01 : Panasonic KX-TDA"_s << false;
        QTest::newRow("configured") << u"1-999-01"_s << u"1-999-01 : Egyéni beállítás"_s << true;
        QTest::newRow("configured CSV") << u"1-999-02"_s << u"1-999-02 : Egyéni - CSV kimenet"_s << true;
        QTest::newRow("unknown") << u"2-002-01"_s << QString() << false;
        QTest::newRow("empty") << QString() << QString() << false;
    }
    void typeTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, configured);
        QCOMPARE(pbxTypeTextOf(kind), text);
        QCOMPARE(isConfiguredType(text), configured);
    }

    // The order of checks shows in the rows. Deleting entry 1 is refused before the passwords are
    // compared, and an empty name outranks the differing passwords. Sixteen characters are
    // refused, while fifteen Hungarian letters pass the length and code page checks.
    void administratorRefusals_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        // An empty refusal means the entry is stored.
        QTest::addColumn<QString>("refusal"); // empty: stored
        QTest::newRow("entry 1 cannot be deleted")
            << 1 << QString() << QString() << QString() << u"1. azonosító nem törölhető!"_s;
        QTest::newRow("entry 1 empty name wins over differing passwords")
            << 1 << QString() << u"a"_s << u"b"_s << u"1. azonosító nem törölhető!"_s;
        QTest::newRow("placeholder name")
            << 2 << u"nincs megadva"_s << u"x"_s << u"x"_s << u"Ezt nem adhatja azonosítónak!"_s;
        QTest::newRow("placeholder name in capitals")
            << 3 << u"Nincs MEGADVA"_s << u"x"_s << u"x"_s << u"Ezt nem adhatja azonosítónak!"_s;
        QTest::newRow("password without a name")
            << 2 << QString() << u"titok"_s << u"titok"_s << u"Azonosító nem lehet üres!"_s;
        QTest::newRow("passwords differ")
            << 2 << u"anna"_s << u"titok"_s << u"Titok"_s << u"A kétszer megadott jelszó nem azonos!"_s;
        QTest::newRow("too long") << 1 << u"a"_s.repeated(16) << u"x"_s << u"x"_s
                                  << u"Az azonosító és a jelszó legfeljebb 15 karakter lehet!"_s;
        QTest::newRow("outside the code page")
            << 1 << u"anna"_s << u"日本"_s << u"日本"_s
            << u"Az azonosító és a jelszó csak magyar (Windows-1250) betűket, "
               u"számokat és jeleket tartalmazhat!"_s;
        // An empty name with empty passwords deletes entries other than 1.
        QTest::newRow("entry 2 deleted") << 2 << QString() << QString() << QString() << QString();
        QTest::newRow("15 Hungarian letters")
            << 1 << u"árvíztűrőtükörf"_s << u"ŐŰőű€„"_s << u"ŐŰőű€„"_s << QString();
        QTest::newRow("empty password") << 3 << u"béla"_s << QString() << QString() << QString();
    }
    void administratorRefusals()
    {
        QFETCH(int, entry);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, refusal);
        SettingsFile f;
        // The entry is filled with "régi" first, so a refusal can be shown to leave the old entry
        // unchanged.
        f.setAdministrator(entry, u"régi"_s, u"régi"_s);
        // A successful result converts to true. Otherwise error() holds the refusal text.
        const auto stored = storeAdministrator(f.ini, entry, name, password, again);
        QCOMPARE(stored ? QString() : stored.error(), refusal);
        const QString number = QString::number(entry);
        if (!refusal.isEmpty()) {
            // Nothing changed.
            QCOMPARE(administratorName(f.ini, entry), u"régi"_s);
            return;
        }
        QCOMPARE(administratorName(f.ini, entry), name);
        // A deleted entry decodes to an empty password. A stored entry gives back the password it
        // was given, including an empty one.
        QCOMPARE(DecodeTextB(f.raw(u"PWD"_s + number)), name.isEmpty() ? QString() : password);
        // Deleting leaves the name key in the file with an empty value, rather than removing it.
        if (name.isEmpty()) {
            QVERIFY(f.ini.valueExists(u"ADMIN"_s, u"NEV"_s + number));
            QCOMPARE(f.raw(u"NEV"_s + number), QString());
        } else {
            // Whatever their length, the stored name and password each take 60 characters. "béla",
            // for example, becomes 60 characters, and an empty password is stored at this length
            // too.
            QCOMPARE(f.raw(u"NEV"_s + number).size(), 60);
            QCOMPARE(f.raw(u"PWD"_s + number).size(), 60);
        }
    }

    // Codes are random; none may end in a blank the settings file would lose.
    void everyStoredCodeReadsBack()
    {
        // The codes change with each store, so 300 rounds overwrite entry 2 and decode each one
        // back. Blanks inside and an index at the end vary the text.
        SettingsFile f;
        for (int i = 0; i < 300; ++i) {
            const QString password = u"„ †"_s + QString::number(i);
            QVERIFY(storeAdministrator(f.ini, 2, u"x"_s, password, password));
            QCOMPARE(DecodeTextB(f.raw(u"PWD2"_s)), password);
        }
    }

    void administratorLabels()
    {
        SettingsFile f;
        f.setAdministrator(1, u"anna"_s, u"titok"_s);
        QCOMPARE(administratorLabel(administratorName(f.ini, 1)), u"anna"_s);
        // An entry never set shows the placeholder label, the same text that storing refuses as a
        // name.
        QCOMPARE(administratorLabel(administratorName(f.ini, 2)), u"nincs megadva"_s);
        QCOMPARE(administratorEditorTitle(2), u"2. bejegyzés szerkesztése vagy törlése"_s);
    }
};

class TestAdministrator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Names must match exactly, with case and trailing blanks counted. An empty password matches
    // only the entry stored with it, and the deleted entry 2 never matches, even with an empty
    // name and password.
    void login_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("built-in account") << u"quintor"_s << u"fenwal"_s << true;
        QTest::newRow("built-in, wrong password") << u"quintor"_s << u"Fenwal"_s << false;
        QTest::newRow("entry 1") << u"anna"_s << u"titok"_s << true;
        QTest::newRow("entry 1, name in another case") << u"Anna"_s << u"titok"_s << false;
        QTest::newRow("entry 1, password of entry 3") << u"anna"_s << u""_s << false;
        QTest::newRow("entry 3 with its empty password") << u"béla"_s << QString() << true;
        QTest::newRow("deleted entry 2 never matches") << QString() << QString() << false;
        QTest::newRow("unknown") << u"cecil"_s << u"titok"_s << false;
        QTest::newRow("name with a trailing blank") << u"anna "_s << u"titok"_s << false;
    }
    void login()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        SettingsFile f;
        f.setAdministrator(1, u"anna"_s, u"titok"_s);
        // Entry 2 is stored and then deleted through empty strings, so a deleted entry really
        // exists in the file.
        f.setAdministrator(2, u"zoli"_s, u"x"_s);
        QVERIFY(storeAdministrator(f.ini, 2, QString(), QString(), QString()));
        f.setAdministrator(3, u"béla"_s, QString());
        // No message means the login is accepted. An unknown name and a wrong password give the
        // same message.
        const auto message = checkAdministrator(f.ini, name, password);
        QCOMPARE(message.value_or(QString()),
                 accepted ? QString() : u"A megadott azonosító nem létezik, vagy hibás jelszó."_s);
    }

    // A damaged or missing entry 1 locks every account, the built-in one too.
    void damagedFile_data()
    {
        // Each column is "=" to keep the stored value, or the text to write over it. "-" in the
        // name column removes the whole file instead.
        QTest::addColumn<QString>("nev1"); // "=" as stored, "-" the file removed
        QTest::addColumn<QString>("pwd1");
        QTest::newRow("file missing") << u"-"_s << u"="_s;
        QTest::newRow("name edited to plain text") << u"anna"_s << u"="_s;
        QTest::newRow("password emptied") << u"="_s << u""_s;
        QTest::newRow("password edited to plain text") << u"="_s << u"titok"_s;
        // A name whose first code is below 130 counts as damaged, even though its length is right.
        QTest::newRow("name's first code below 130") << u"\u0081xxxxxxxx"_s << u"="_s;
    }
    void damagedFile()
    {
        QFETCH(QString, nev1);
        QFETCH(QString, pwd1);
        SettingsFile f;
        f.setAdministrator(1, u"anna"_s, u"titok"_s);
        // The file is removed after entry 1 is stored, so the check meets no file at all.
        if (nev1 == u"-")
            QVERIFY(QFile::remove(f.ini.path()));
        else if (nev1 != u"=")
            QVERIFY(f.ini.writeString(u"ADMIN"_s, u"NEV1"_s, nev1));
        if (pwd1 != u"=")
            QVERIFY(f.ini.writeString(u"ADMIN"_s, u"PWD1"_s, pwd1));
        const QString tampered = u"A Kalvix.ini fájlt kitörölték, vagy megváltoztatták!"_s;
        // The problem is found from the file alone. The built-in account then gets the same
        // message instead of being accepted.
        QCOMPARE(administratorFileProblem(f.ini).value_or(QString()), tampered);
        QCOMPARE(checkAdministrator(f.ini, u"quintor"_s, u"fenwal"_s).value_or(QString()), tampered);
    }

    // Each check reads the file again, so a new password takes effect at the next login and the
    // old one is refused. An empty result means acceptance.
    void changesApplyToTheNextLogin()
    {
        SettingsFile f;
        f.setAdministrator(1, u"anna"_s, u"titok"_s);
        QVERIFY(!checkAdministrator(f.ini, u"anna"_s, u"titok"_s));
        f.setAdministrator(1, u"anna"_s, u"új"_s);
        QVERIFY(checkAdministrator(f.ini, u"anna"_s, u"titok"_s));
        QVERIFY(!checkAdministrator(f.ini, u"anna"_s, u"új"_s));
    }

    // The purpose codes 1 to 3 are cast to LoginPurpose. Only closing and stopping, which can lose
    // the exchange's data, carry the warning.
    void purposePanels_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("warning");
        QTest::newRow("close") << 1
                               << QStringList{u"A program bezárása után"_s, u"a tel.központ küldött adatai"_s,
                                              u"ELVESZHETNEK !"_s}
                               << true;
        QTest::newRow("settings") << 2
                                  << QStringList{u"A beállítások elvégzéséhez"_s,
                                                 u"rendszergazdai azonosító"_s, u"és jelszó szükséges !"_s}
                                  << false;
        QTest::newRow("stop") << 3
                              << QStringList{u"Kommunikáció leállítása után"_s,
                                             u"a tel.központ küldött adatai"_s, u"ELVESZHETNEK !"_s}
                              << true;
    }
    void purposePanels()
    {
        QFETCH(int, purpose);
        QFETCH(QStringList, lines);
        QFETCH(bool, warning);
        const LoginPanel panel = loginPanel(LoginPurpose(purpose));
        QCOMPARE(panel.lines, lines);
        QCOMPARE(panel.warning, warning);
    }
};

REGISTER_TEST(TestCollectorSettings)
REGISTER_TEST(TestAdministrator)
#include "test_collector_settings.moc"
