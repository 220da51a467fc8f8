/*
 * Tests the settings-file reader and writer against real files in a temporary folder. Section and
 * key names match whatever their case, and values are trimmed. A missing file, section or key
 * yields the caller's default. A write changes only its own line and leaves the rest of the file
 * byte for byte. Each object reads and writes what is on disk, a failed write keeps the old file,
 * and new files get the permission bits that were asked for. A batch write and a snapshot give the
 * same results as single writes and reads.
 */
#include "common/core/cp1250.h"
#include "common/core/ini_file.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsWithProfileSemantics()
    {
        TempFolder folder;
        // The file mixes CRLF lines with a final bare LF line and holds a comment line, spaces
        // around a value and an empty value.
        folder.write(u"k.ini"_s, "; comment\r\n[Other]\r\nKind =  1-999-01  \r\nRun=1\r\nEmpty=\r\n"
                                 "\r\n[KIND999]\r\nDatVal=/\r\nIdoDEJ= am\n");
        const IniFile ini(folder.file(u"k.ini"_s));
        // Names are matched whatever their case, and the spaces around the value are dropped.
        QCOMPARE(ini.readString(u"OTHER"_s, u"KIND"_s), u"1-999-01"_s);
        QCOMPARE(ini.readString(u"kind999"_s, u"idodej"_s), u"am"_s);
        // A key that is present with no value reads as an empty string, not as the default; only a
        // missing key or section gives the default.
        QCOMPARE(ini.readString(u"OTHER"_s, u"Empty"_s, u"x"_s), QString());
        QCOMPARE(ini.readString(u"OTHER"_s, u"Missing"_s, u"x"_s), u"x"_s);
        QCOMPARE(ini.readString(u"NOPE"_s, u"KIND"_s, u"d"_s), u"d"_s);
        QCOMPARE(ini.readInteger(u"OTHER"_s, u"RUN"_s, -1), 1);
        // A value that is not a whole number reads as the default.
        QCOMPARE(ini.readInteger(u"OTHER"_s, u"KIND"_s, -1), -1);
        QCOMPARE(ini.readInteger(u"OTHER"_s, u"MISSING"_s, -1), -1);
        QCOMPARE(ini.readBool(u"OTHER"_s, u"RUN"_s, false), true);
        QCOMPARE(ini.readBool(u"OTHER"_s, u"MSG1"_s, true), true);
        QVERIFY(ini.sectionExists(u"other"_s));
        QVERIFY(!ini.sectionExists(u"SP2"_s));
        QVERIFY(ini.valueExists(u"OTHER"_s, u"empty"_s));
        // readSection lists the keys in file order, spelled as they stand in the file.
        QCOMPARE(ini.readSection(u"Other"_s), (QStringList{u"Kind"_s, u"Run"_s, u"Empty"_s}));
    }

    void missingFileReadsDefaults()
    {
        TempFolder folder;
        const IniFile ini(folder.file(u"none.ini"_s));
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readInteger(u"A"_s, u"B"_s, 5), 5);
        QVERIFY(!ini.sectionExists(u"A"_s));
    }

    void writesChangeOneKeyInPlace()
    {
        TempFolder folder;
        folder.write(u"k.ini"_s, "[OTHER]\r\nKIND=1-000-00\r\nRUN=0\r\n\r\n[ADMIN]\r\nNEV1=x\r\n");
        IniFile ini(folder.file(u"k.ini"_s));
        QVERIFY(ini.writeString(u"other"_s, u"kind"_s, u"1-002-01"_s));
        QVERIFY(ini.writeBool(u"OTHER"_s, u"MSG1"_s, false));
        QVERIFY(ini.writeInteger(u"SP2"_s, u"BaudRate"_s, 9600));
        QVERIFY(ini.deleteKey(u"ADMIN"_s, u"nev1"_s));
        // A changed key keeps its line and its stored spelling. A new key goes at the end of its
        // section, before the blank line. A deleted key's line is removed. A new section is added
        // at the end after a blank line. writeBool stores false as 0.
        QCOMPARE(folder.read(u"k.ini"_s), QByteArray("[OTHER]\r\nKIND=1-002-01\r\nRUN=0\r\nMSG1=0\r\n\r\n["
                                                     "ADMIN]\r\n\r\n[SP2]\r\nBaudRate=9600\r\n"));
        // eraseSection finds the section whatever the case of its name.
        QVERIFY(ini.eraseSection(u"admin"_s));
        QVERIFY(!ini.sectionExists(u"ADMIN"_s));
        QCOMPARE(ini.readString(u"SP2"_s, u"BaudRate"_s), u"9600"_s);
    }

    void everyByteOfAValueSurvives()
    {
        TempFolder folder;
        IniFile ini(folder.file(u"k.ini"_s));
        QByteArray bytes;
        // Every byte value from 33 to 255, '=' and ';' among them, must come back unchanged from
        // inside a value.
        for (int b = 33; b < 256; ++b)
            bytes.append(char(b));
        const QString value = cp1250::decode(bytes);
        QVERIFY(ini.writeString(u"ADMIN"_s, u"PWD1"_s, value));
        QVERIFY(ini.writeString(u"ADMIN"_s, u"PWD2"_s, u"a = b ; c"_s));
        // A fresh object on the same path proves that the value was read back from disk.
        QCOMPARE(IniFile(ini.path()).readString(u"ADMIN"_s, u"PWD1"_s), value);
        QCOMPARE(ini.readString(u"ADMIN"_s, u"PWD2"_s), u"a = b ; c"_s);
        // The value is stored as its raw code-page bytes.
        QVERIFY(folder.read(u"k.ini"_s).contains(bytes));
    }

    void twoObjectsSeeEachOthersWrites()
    {
        TempFolder folder;
        IniFile first(folder.file(u"Ceg.ini"_s));
        IniFile second(folder.file(u"Ceg.ini"_s));
        QVERIFY(first.writeString(u"IMPORT"_s, u"MASK"_s, u"D*.txt"_s));
        QVERIFY(second.writeString(u"DIJHOZ"_s, u"KAPCSDIJ"_s, u"10"_s));
        // Each object sees the other's writes, and first's later write does not undo second's key.
        QCOMPARE(second.readString(u"IMPORT"_s, u"MASK"_s), u"D*.txt"_s);
        QVERIFY(first.writeString(u"IMPORT"_s, u"MASK"_s, u"E*.txt"_s));
        QCOMPARE(second.readString(u"DIJHOZ"_s, u"KAPCSDIJ"_s), u"10"_s);
        QCOMPARE(second.readString(u"IMPORT"_s, u"MASK"_s), u"E*.txt"_s);
    }

    void failedWriteKeepsTheOldFile()
    {
        // Root can write into a read-only folder, so this failure cannot be produced.
        if (geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        TempFolder folder;
        folder.write(u"k.ini"_s, "[A]\r\nB=1\r\n");
        IniFile ini(folder.file(u"k.ini"_s));
        // The folder loses its write permission. It is given back before any check, since a
        // failing QVERIFY returns from the test at once.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        const Result<> result = ini.writeString(u"A"_s, u"B"_s, u"2"_s);
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!result);
        // The error text names the file.
        QVERIFY(result.error().contains(u"k.ini"));
        QCOMPARE(ini.readString(u"A"_s, u"B"_s), u"1"_s);
        // The folder holds only the settings file.
        QCOMPARE(folder.names(), QStringList{u"k.ini"_s});
    }

    // A settings file that holds passwords is created for its owner only; a
    // file that exists keeps the permission bits it was given, whatever the
    // mode asked for new files.
    void permissionBits_data()
    {
        QTest::addColumn<int>("existing"); // -1: the file is new
        QTest::addColumn<int>("newFileMode");
        QTest::addColumn<int>("expected");
        QTest::newRow("new, owner only") << -1 << kOwnerOnlyFileMode << 0600;
        QTest::newRow("new, owner and group") << -1 << kOwnerAndGroupFileMode << 0640;
        // Under the umask of 022 set below, a new file with the umask mode gets 0644.
        QTest::newRow("new, by the umask") << -1 << kFileModeByUmask << 0644;
        QTest::newRow("existing group-readable stays") << 0640 << kOwnerOnlyFileMode << 0640;
        QTest::newRow("existing owner-only stays") << 0600 << kFileModeByUmask << 0600;
    }
    void permissionBits()
    {
        QFETCH(int, existing);
        QFETCH(int, newFileMode);
        QFETCH(int, expected);
        // A fixed umask makes the umask row give the same bits wherever the test runs. The old
        // mask is restored before the checks, so a failing check cannot leave it changed.
        const mode_t oldMask = ::umask(022);
        TempFolder folder;
        const QString path = folder.file(u"Kalvix.ini"_s);
        if (existing >= 0) {
            folder.write(u"Kalvix.ini"_s, "[ADMIN]\r\n");
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(existing)), 0);
        }
        IniFile ini(path, IniFile::Encoding::Windows1250, newFileMode);
        const Result<> written = ini.writeString(u"ADMIN"_s, u"NEV1"_s, u"x"_s);
        // The second write rewrites a file that now exists, so the bits must also survive a
        // rewrite of the file this object created.
        const Result<> again = ini.writeString(u"ADMIN"_s, u"PWD1"_s, u"y"_s);
        ::umask(oldMask);
        QVERIFY(written && again);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Only the permission bits are compared.
        QCOMPARE(int(st.st_mode & 0777), expected);
    }

    // Many values in one replacement end in the same file as one write each,
    // new sections and repeated keys included; a snapshot reads as the file does.
    void batchWriteAndSnapshotMatchSingleOperations()
    {
        TempFolder folder;
        // The same section appears twice under different case, so the batch must change the same
        // occurrence as single writes do.
        const QByteArray start =
            "[OTHER]\r\nKIND=1-000-00\r\n\r\n[ADMIN]\r\nNEV1=x\r\n[Admin]\r\nNEV1=second\r\n";
        folder.write(u"one.ini"_s, start);
        folder.write(u"many.ini"_s, start);
        // The list opens a new section, adds two keys to it, writes key A again under another
        // case, and adds a key to a section that already exists.
        const QList<IniFile::Value> values{{u"other"_s, u"kind"_s, u"1-002-01"_s},
                                           {u"NEW"_s, u"A"_s, u"1"_s},
                                           {u"new"_s, u"B"_s, u" két "_s},
                                           {u"ADMIN"_s, u"NEV2"_s, u"y"_s},
                                           {u"NEW"_s, u"a"_s, u"2"_s}};
        IniFile one(folder.file(u"one.ini"_s));
        for (const IniFile::Value& v : values)
            QVERIFY(one.writeString(v.section, v.key, v.value));
        IniFile many(folder.file(u"many.ini"_s));
        QVERIFY(many.writeValues(values));
        // The batch file must match, byte for byte, the file built with one write per value.
        QCOMPARE(folder.read(u"many.ini"_s), folder.read(u"one.ini"_s));

        const IniFile::Snapshot snapshot = many.snapshot();
        // Keys looked up under other cases, a duplicated section and a section that does not exist
        // must read the same from the snapshot as from the file.
        for (const auto& [section, key] : {std::pair{u"OTHER"_s, u"KIND"_s},
                                           {u"new"_s, u"A"_s},
                                           {u"NEW"_s, u"b"_s},
                                           {u"admin"_s, u"NEV1"_s},
                                           {u"X"_s, u"Y"_s}})
            QCOMPARE(snapshot.readString(section, key, u"default"_s),
                     many.readString(section, key, u"default"_s));
        // The later write of key a replaced the earlier value of A, so 2 is read.
        QCOMPARE(snapshot.readInteger(u"NEW"_s, u"A"_s, -1), 2);
        QVERIFY(snapshot.readBool(u"NEW"_s, u"missing"_s, true));
        QVERIFY(!snapshot.valueExists(u"NEW"_s, u"missing"_s));
    }
};

REGISTER_TEST(TestIniFile)
#include "test_ini_file.moc"
