/*
 * Exercises the collector's record writing on a temporary folder. Records go to the working files
 * KVdata.txt and KVerrs.txt, and a change of day closes a working file under a dated name made of
 * a prefix, a day key and a letter. CollectorFixture feeds lines, simulates crashes and restarts,
 * and reads the folder. setFaultHook makes a chosen FileStep return an errno, so failed writes,
 * renames, syncs and truncations can be checked. Records that cannot be written wait in order in
 * the writer and are retried, and RecordingReporter collects the reported messages.
 */
#include "collector_fixture.h"
#include "recording_reporter.h"
#include "test_main.h"

#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

namespace {
// Returns the PBX type code whose records are written as semicolon-separated lines; the leftovers
// test compares against it to pick the date format.
QString csv()
{
    return u"1-999-02"_s;
}
} // namespace

class TestRecordWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dayChangeClosesTheDataFile()
    {
        CollectorFixture f;
        f.feed(tdaLine(u"22/05/25"_s));
        f.feed(tdaLine(u"22/05/25"_s, u"11:58PM"_s, u"*123"_s, u"0036123456789"_s, u"01:02'03"_s, u"02"_s));
        // Both records are of 22/05/25, so they stay in KVdata.txt and nothing is closed yet.
        QCOMPARE(f.folder.names(), (QStringList{u"KVdata.txt"_s, u"KVerrs.txt"_s}));
        // A record of the next day first closes KVdata.txt as D052225A.txt, keyed month, day, year
        // from 22/05/25; the fresh working file then takes the record of the 23rd.
        f.feed(tdaLine(u"23/05/25"_s, u"12:01AM"_s, u"202"_s, u"<I>0612345"_s));
        QCOMPARE(f.folder.names(), (QStringList{u"D052225A.txt"_s, u"KVdata.txt"_s, u"KVerrs.txt"_s}));
        QCOMPARE(f.folder.read(u"D052225A.txt"_s), testData(u"records/D052225A.txt"_s));
        QCOMPARE(f.folder.read(u"KVdata.txt"_s), testData(u"records/D052325A.txt"_s));
        QVERIFY(f.view.errors.isEmpty());
        QCOMPARE(f.view.records.size(), 3);

        // Closing the collector also closes the working data file under its day, leaving both
        // working files present but empty.
        f.collector->close();
        QCOMPARE(f.folder.names(),
                 (QStringList{u"D052225A.txt"_s, u"D052325A.txt"_s, u"KVdata.txt"_s, u"KVerrs.txt"_s}));
        QCOMPARE(f.folder.read(u"D052325A.txt"_s), testData(u"records/D052325A.txt"_s));
        QCOMPARE(f.folder.read(u"KVdata.txt"_s), QByteArray());
        QCOMPARE(f.folder.read(u"KVerrs.txt"_s), QByteArray());
    }

    void dayFileTakesTheFirstFreeLetter()
    {
        CollectorFixture f;
        // D052225A.txt is already taken, so closing the 22nd must pick B and leave the older file
        // untouched.
        f.folder.write(u"D052225A.txt"_s, "older\r\n");
        f.feed(tdaLine(u"22/05/25"_s));
        f.feed(tdaLine(u"23/05/25"_s));
        QCOMPARE(f.folder.read(u"D052225A.txt"_s), QByteArray("older\r\n"));
        QCOMPARE(f.folder.read(u"D052225B.txt"_s), cp1250::encode(QString(f.dataLines().at(1) + u"\r\n"_s)));
    }

    void lettersGoOnAfterZ()
    {
        // The checked values show that each finished run of 26 letters adds a leading Z, so 26
        // gives ZA and 52 gives ZZA.
        QCOMPARE(datedFileLetters(0), u"A"_s);
        QCOMPARE(datedFileLetters(25), u"Z"_s);
        QCOMPARE(datedFileLetters(26), u"ZA"_s);
        QCOMPARE(datedFileLetters(51), u"ZZ"_s);
        QCOMPARE(datedFileLetters(52), u"ZZA"_s);
        CollectorFixture f;
        // With A to Z all taken for the 22nd, the only free name left is ZA.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            f.folder.write(u"D052225"_s + QChar(char16_t(letter)) + u".txt"_s, "x\r\n");
        f.feed(tdaLine(u"22/05/25"_s));
        f.feed(tdaLine(u"23/05/25"_s));
        QVERIFY(f.folder.names().contains(u"D052225ZA.txt"_s));
        // Ascending names keep the order in which the files were closed.
        QVERIFY(u"D052225Z.txt"_s < u"D052225ZA.txt"_s);
    }

    // After a crash the records left in a working file are closed under
    // their own day, never under the day of the records that come after
    // the restart; an error log of bad records alone stays where it is.
    void leftoversCloseUnderTheirOwnDay_data()
    {
        QTest::addColumn<QString>("pbxType");
        QTest::addColumn<QStringList>("before"); // "D:" data packet, "E:" discarded, then the text
        QTest::addColumn<QDate>("lastWritten");  // of the working files left behind
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("names"); // the folder once the files are closed
        const QString tda = u"1-002-01"_s;
        const QString csv = u"1-999-02"_s;
        // d, e and c build row entries. The two-character prefix picks the feed kind, and c builds
        // a line in the semicolon type's input form.
        const auto d = [](const QString& date) -> QString { return u"D:"_s + tdaLine(date); };
        const auto e = [](const QString& date) -> QString { return u"E:"_s + tdaLine(date); };
        const auto c = [](const QString& date) -> QString {
            return u"D:"_s + date + u" 09:05pm 201  01 06301234567          00:02'25\r\n"_s;
        };
        const QDate may22(2025, 5, 22);
        QTest::newRow("earlier day") << tda << QStringList{d(u"19/05/25"_s), d(u"19/05/25"_s)} << may22
                                     << QStringList{d(u"20/05/25"_s)}
                                     << QStringList{u"D051925A.txt"_s, u"D052025A.txt"_s};
        QTest::newRow("same day goes on in one file")
            << tda << QStringList{d(u"20/05/25"_s)} << may22 << QStringList{d(u"20/05/25"_s)}
            << QStringList{u"D052025A.txt"_s};
        QTest::newRow("semicolon records")
            << csv << QStringList{c(u"19/05/25"_s)} << may22 << QStringList{c(u"20/05/25"_s)}
            << QStringList{u"D051925A.txt"_s, u"D052025A.txt"_s};
        // For this type no date is read from the records. The leftover file is keyed by its
        // modification time, which the test sets to 22 May, and new text by the clock's day, the
        // 23rd.
        QTest::newRow("day of receipt: the day the file was last written")
            << u"1-000-00"_s << QStringList{u"D:any text\r\n"_s} << may22 << QStringList{u"D:more\r\n"_s}
            << QStringList{u"D2025.05.22A.txt"_s, u"D2025.05.23A.txt"_s};
        // A discarded record with a real date keys the error log, so the leftover log closes under
        // 051925. The bad 30/02 data record lands in that same log.
        QTest::newRow("error log with a discarded record")
            << tda << QStringList{e(u"19/05/25"_s), d(u"30/02/25"_s)} << may22
            << QStringList{e(u"20/05/25"_s)} << QStringList{u"E051925A.txt"_s, u"E052025A.txt"_s};
        // The only leftover is a bad record in KVerrs.txt, which has no day, so it stays; only the
        // data file of the 20th is closed.
        QTest::newRow("error log of bad records only stays")
            << tda << QStringList{d(u"30/02/25"_s)} << may22 << QStringList{d(u"20/05/25"_s)}
            << QStringList{u"D052025A.txt"_s};
    }
    void leftoversCloseUnderTheirOwnDay()
    {
        QFETCH(QString, pbxType);
        QFETCH(QStringList, before);
        QFETCH(QDate, lastWritten);
        QFETCH(QStringList, after);
        QFETCH(QStringList, names);
        CollectorFixture f(pbxType);
        // Strips the two-character prefix and feeds the rest as Discarded for an E entry, and as a
        // data packet otherwise.
        const auto feedAll = [&](const QStringList& texts) {
            for (const QString& text : texts)
                f.feed(text.mid(2), text.startsWith(u'E') ? CallRecordCollector::Discarded
                                                          : CallRecordCollector::DataPacket);
        };
        feedAll(before);
        f.crash();
        // Opening in append mode leaves the content unchanged while the modification time is set
        // to 23:50 of lastWritten.
        for (const QString& name : {u"KVdata.txt"_s, u"KVerrs.txt"_s}) {
            QFile file(f.folder.file(name));
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(
                file.setFileTime(QDateTime(lastWritten, QTime(23, 50)), QFileDevice::FileModificationTime));
        }
        f.start(pbxType);
        feedAll(after);
        f.collector->close();
        QCOMPARE(f.folder.names(), (names + QStringList{u"KVdata.txt"_s, u"KVerrs.txt"_s}));
        // Every record of a dated file of good records has the file's date.
        for (const QString& name : names) {
            // Only names of twelve characters (D, a six-digit key, a letter, .txt) are checked;
            // pass-through names and E files are skipped.
            if (!name.startsWith(u'D') || name.size() != 12)
                continue;
            for (const QString& line : f.read(name).split(u"\r\n"_s, Qt::SkipEmptyParts)) {
                // For "CSV;2025.05.23;..." the date is "2025.05.23" and the key is 05+23+25. For
                // "05/22/25 ..." the key is 05+22+25, which matches D052225A.txt.
                const QString date = pbxType == csv() ? line.mid(4, 10) : line.left(8);
                const QString key = pbxType == csv() ? date.mid(5, 2) + date.mid(8, 2) + date.mid(2, 2)
                                                     : date.left(2) + date.mid(3, 2) + date.mid(6, 2);
                QCOMPARE(key, name.mid(1, 6));
            }
        }
    }

    // A write torn by a power cut leaves text after the last line end: at
    // start it goes to the error log as a line of its own, so the next record
    // starts a line and nothing is glued to it.
    void tornLastLineIsMovedAtStart_data()
    {
        QTest::addColumn<QByteArray>("data");   // KVdata.txt left behind
        QTest::addColumn<QByteArray>("errors"); // KVerrs.txt left behind
        QTest::addColumn<QByteArray>("dataAfter");
        QTest::addColumn<QByteArray>("errorsAfter");
        QTest::newRow("torn record in the data file")
            << QByteArray("05/22/25  09:00DU 201  01 0612\r\n05/22/25  09:0") << QByteArray()
            << QByteArray("05/22/25  09:00DU 201  01 0612\r\n") << QByteArray("05/22/25  09:0\r\n");
        // A CR with no LF still counts as torn. The whole text moves with a CR LF added, so it
        // ends in CR CR LF.
        QTest::newRow("torn CR LF") << QByteArray("05/22/25 x\r") << QByteArray("bad\r\n") << QByteArray()
                                    << QByteArray("bad\r\n05/22/25 x\r\r\n");
        QTest::newRow("torn line in the error log")
            << QByteArray() << QByteArray("bad\r\npart") << QByteArray() << QByteArray("bad\r\npart\r\n");
        // With both files torn, the error log's own tail is ended first, then the data file's tail
        // follows as a line of its own.
        QTest::newRow("both torn") << QByteArray("x") << QByteArray("y") << QByteArray()
                                   << QByteArray("y\r\nx\r\n");
        // Text that ends in CR LF stays where it is.
        QTest::newRow("nothing torn")
            << QByteArray("a\r\n") << QByteArray("b\r\n") << QByteArray("a\r\n") << QByteArray("b\r\n");
    }
    void tornLastLineIsMovedAtStart()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, errors);
        QFETCH(QByteArray, dataAfter);
        QFETCH(QByteArray, errorsAfter);
        CollectorFixture f;
        f.crash();
        f.folder.write(u"KVdata.txt"_s, data);
        f.folder.write(u"KVerrs.txt"_s, errors);
        f.start(u"1-002-01"_s);
        QCOMPARE(f.folder.read(u"KVdata.txt"_s), dataAfter);
        QCOMPARE(f.folder.read(u"KVerrs.txt"_s), errorsAfter);
        // The next record is a line of its own.
        f.feed(tdaLine(u"22/05/25"_s));
        const QByteArray written = f.folder.read(u"KVdata.txt"_s);
        QVERIFY(written.endsWith("\r\n"));
        // The new record takes the last 82 bytes: either it is the whole file, or the byte before
        // it ends an earlier line.
        QVERIFY(written.size() == 82 || written.at(written.size() - 83) == '\n');
        QVERIFY(written.right(82).startsWith("05/22/25"));
    }

    // A full disk at start: the torn text stays until it can be moved, and the
    // records wait behind it; then everything lands in order.
    void tornLineWaitsForTheDisk()
    {
        CollectorFixture f;
        RecordingReporter reporter;
        f.crash();
        f.folder.write(u"KVdata.txt"_s, "torn");
        bool diskFull = true;
        // Every write fails with ENOSPC while diskFull is set; all other steps succeed.
        setFaultHook(
            [&](FileStep s, const QString&) { return diskFull && s == FileStep::Write ? ENOSPC : 0; });
        f.start(u"1-002-01"_s);
        f.feed(tdaLine(u"22/05/25"_s));
        QCOMPARE(f.folder.read(u"KVdata.txt"_s), QByteArray("torn"));
        // The record waits behind the torn text instead of being written ahead of it, and the
        // failure is reported once.
        QCOMPARE(f.collector->writer().waitingCount(), 1);
        QCOMPARE(reporter.messages.size(), 1);
        diskFull = false;
        // flush retries what waits: the torn text reaches KVerrs.txt first, then the record starts
        // the emptied KVdata.txt.
        QVERIFY(f.collector->writer().flush());
        QCOMPARE(f.folder.read(u"KVerrs.txt"_s), QByteArray("torn\r\n"));
        QVERIFY(f.folder.read(u"KVdata.txt"_s).startsWith("05/22/25"));
    }

    // A crash after the torn text reached the error log but before it was cut
    // off leaves it twice in the error log, never in a dated file.
    void crashWhileMovingTheTornLine()
    {
        CollectorFixture f;
        RecordingReporter reporter;
        f.crash();
        f.folder.write(u"KVdata.txt"_s, "rec\r\ntorn");
        // Truncation fails, so the torn text is appended to the error log but not cut from
        // KVdata.txt, and the crash keeps that state.
        setFaultHook([](FileStep s, const QString&) { return s == FileStep::Truncate ? EIO : 0; });
        f.start(u"1-002-01"_s);
        f.crash();
        setFaultHook({});
        // The second start appends the same torn text again and this time cuts it; close then
        // moves only "rec" into a dated file.
        f.start(u"1-002-01"_s);
        f.collector->close();
        QCOMPARE(f.folder.read(u"KVerrs.txt"_s), QByteArray("torn\r\ntorn\r\n"));
        QCOMPARE(f.folder.read(u"KVdata.txt"_s), QByteArray());
        QVERIFY(f.folder.read(f.folder.names().first()) == QByteArray("rec\r\n"));
    }

    // The name of a working file is made durable at every opening, also when
    // an earlier run created it and died before doing so.
    void everyOpeningSyncsTheFolder()
    {
        CollectorFixture f;
        f.crash();
        QStringList synced;
        setFaultHook([&](FileStep s, const QString& path) {
            if (s == FileStep::SyncFolder)
                synced.append(path);
            return 0;
        });
        f.start(u"1-002-01"_s);
        // Both working files already exist from the earlier run, yet opening each of the two at
        // start still syncs the folder once.
        QCOMPARE(synced, (QStringList{f.folder.path(), f.folder.path()}));
    }

    // Record files hold call data: the owner writes, the owner's group reads,
    // nobody else; a working file keeps the bits it has into its dated file.
    void recordFilesAreNotWorldReadable()
    {
        // Under umask 022 new files could still be readable by others, so 0640 must come from the
        // collector itself. The old mask is restored as soon as the fixture has created the files.
        const mode_t oldMask = ::umask(022);
        CollectorFixture f;
        ::umask(oldMask);
        const auto mode = [&](const QString& name) {
            struct stat st {};
            return ::stat(QFile::encodeName(f.folder.file(name)).constData(), &st) == 0
                       ? int(st.st_mode & 0777)
                       : -1;
        };
        QCOMPARE(mode(u"KVdata.txt"_s), 0640);
        QCOMPARE(mode(u"KVerrs.txt"_s), 0640);
        // Narrowing KVdata.txt to 0600 shows that the dated file keeps the working file's bits,
        // while the new working file gets 0640 again.
        QCOMPARE(::chmod(QFile::encodeName(f.folder.file(u"KVdata.txt"_s)).constData(), 0600), 0);
        f.feed(tdaLine(u"22/05/25"_s));
        f.feed(tdaLine(u"23/05/25"_s));
        QCOMPARE(mode(u"D052225A.txt"_s), 0600);
        QCOMPARE(mode(u"KVdata.txt"_s), 0640);
    }

    void passThroughIsKeyedByTheDayOfReceipt()
    {
        CollectorFixture f(u"1-000-00"_s);
        f.feed(u"any text at all\r\n"_s);
        f.feed(u"second line\r\n"_s);
        QCOMPARE(f.read(u"KVdata.txt"_s), u"any text at all\r\nsecond line\r\n"_s);
        QCOMPARE(f.view.records, (QStringList{u"2025.05.23 at all"_s, u"2025.05.23ine"_s}));
        // Moving the clock past midnight makes the next line close the file of the 23rd under the
        // day it was received.
        f.clock.set(QDateTime(QDate(2025, 5, 24), QTime(0, 1)));
        f.feed(u"after midnight\r\n"_s);
        QCOMPARE(f.read(u"D2025.05.23A.txt"_s), u"any text at all\r\nsecond line\r\n"_s);
        f.collector->close();
        QCOMPARE(f.read(u"D2025.05.24A.txt"_s), u"after midnight\r\n"_s);
    }

    void impossibleDateGoesToTheErrorLog()
    {
        CollectorFixture f;
        // The 30/02 record is written to KVerrs.txt in its output form. It is shown neither as a
        // record nor as an error, and it gives the error log no key.
        f.feed(tdaLine(u"30/02/25"_s));
        QCOMPARE(f.read(u"KVdata.txt"_s), QString());
        QVERIFY(f.read(u"KVerrs.txt"_s).startsWith(u"02/30/25  "_s));
        QVERIFY(f.view.records.isEmpty());
        QVERIFY(f.view.errors.isEmpty());
        QCOMPARE(f.collector->writer().errorKey(), QString());
    }

    void discardedDataKeysTheErrorLog()
    {
        CollectorFixture f;
        // A discarded record with a real date keys the error log by its day; the bad-date record
        // that follows leaves the key at 052225.
        f.feed(tdaLine(u"22/05/25"_s), CallRecordCollector::Discarded);
        f.feed(tdaLine(u"30/02/25"_s), CallRecordCollector::Discarded);
        QCOMPARE(f.collector->writer().errorKey(), u"052225"_s);
        QCOMPARE(f.view.records.size(), 1);
        // A discarded record of the 23rd closes the 22nd's error log, with its two lines, as
        // E052225A.txt; only the new line stays in KVerrs.txt.
        f.feed(tdaLine(u"23/05/25"_s), CallRecordCollector::Discarded);
        QCOMPARE(f.read(u"E052225A.txt"_s).count(u"\r\n"_s), 2);
        QCOMPARE(f.read(u"KVerrs.txt"_s).count(u"\r\n"_s), 1);
        QCOMPARE(f.read(u"KVdata.txt"_s), QString());
    }

    void badRecordsAloneStayInTheErrorLog()
    {
        CollectorFixture f;
        f.feed(tdaLine(u"30/02/25"_s));
        // The bad record goes to the error log and the 23rd's record to the data file; close dates
        // only the data file.
        f.feed(tdaLine(u"23/05/25"_s));
        f.collector->close();
        QCOMPARE(f.folder.names(), (QStringList{u"D052325A.txt"_s, u"KVdata.txt"_s, u"KVerrs.txt"_s}));
        QCOMPARE(f.read(u"KVerrs.txt"_s).count(u"\r\n"_s), 1);

        // A restart with nothing fed finds an empty data file and an unkeyed error log, so close
        // renames nothing.
        f.start(u"1-002-01"_s);
        f.collector->close();
        QCOMPARE(f.folder.names().size(), 3); // nothing written, nothing closed
    }

    void semicolonRecords()
    {
        CollectorFixture f(u"1-999-02"_s);
        f.feed(u"23/05/25 09:05pm *12  01 06301234567          00:02'25\r\n"_s);
        // The fed line is turned into the semicolon form, and its date also keys the data file as
        // 052325.
        QCOMPARE(f.read(u"KVdata.txt"_s), u"CSV;2025.05.23;09:05DU;00:02:25;X12;01;06301234567;12\r\n"_s);
        QCOMPARE(f.view.records, QStringList{u"2025.05.23 - 09:05DU - 00:02:25 - X12 - 01 - 06301234567"_s});
        QCOMPARE(f.collector->writer().dataKey(), u"052325"_s);
    }

    // A crash between any two steps of closing a dated file leaves every
    // written record in exactly one file, and a restart goes on from there.
    void crashDuringRotation_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("occurrence"); // which call of that step fails
        QTest::newRow("moving to the dated name") << int(FileStep::Rename) << 1;
        QTest::newRow("syncing the folder after the move") << int(FileStep::SyncFolder) << 1;
        QTest::newRow("creating the new working file") << int(FileStep::Create) << 1;
        QTest::newRow("syncing the folder after creating") << int(FileStep::SyncFolder) << 2;
        QTest::newRow("writing the first record") << int(FileStep::Write) << 1;
        QTest::newRow("syncing the first record") << int(FileStep::Sync) << 1;
    }
    void crashDuringRotation()
    {
        QFETCH(int, step);
        QFETCH(int, occurrence);
        CollectorFixture f;
        RecordingReporter reporter;
        const QStringList sent = {tdaLine(u"22/05/25"_s, u" 9:00AM"_s), tdaLine(u"22/05/25"_s, u" 9:01AM"_s),
                                  tdaLine(u"23/05/25"_s, u" 9:02AM"_s), tdaLine(u"24/05/25"_s, u" 9:03AM"_s)};
        f.feed(sent[0]);
        f.feed(sent[1]);
        int calls = 0;
        // Only the occurrence-th call of the chosen step fails with EIO. The record of the 23rd
        // starts the rotation that runs into it.
        setFaultHook(
            [&](FileStep s, const QString&) { return int(s) == step && ++calls == occurrence ? EIO : 0; });
        f.feed(sent[2]);
        QCOMPARE(calls, occurrence);
        // The failed rotation keeps the record of the 23rd waiting in the writer.
        QCOMPARE(f.collector->writer().waitingCount(), 1);
        f.crash();
        setFaultHook({});

        // Whichever step failed, the two records of the 22nd must be on disk exactly once after
        // the crash.
        QStringList written = f.dataLines();
        QCOMPARE(written.size(), 2);
        QCOMPARE(written.removeDuplicates(), 0);

        // Restart: the record that never reached the disk is sent again.
        f.start(u"1-002-01"_s);
        f.feed(sent[2]);
        f.feed(sent[3]);
        f.collector->close();
        written = f.dataLines();
        QCOMPARE(written.size(), 4);
        QCOMPARE(written.removeDuplicates(), 0);
        // An interrupted rotation must leave no empty dated file behind; only the KV working files
        // may be empty.
        for (const QString& name : f.folder.names())
            QVERIFY2(QFileInfo(f.folder.file(name)).size() > 0 || name.startsWith(u"KV"), qPrintable(name));
    }

    // Reuses the rotation rows, this time failing with ENOSPC and without a crash.
    void failedStepIsRetriedWithTheNextRecord_data() { crashDuringRotation_data(); }
    void failedStepIsRetriedWithTheNextRecord()
    {
        QFETCH(int, step);
        QFETCH(int, occurrence);
        CollectorFixture f;
        RecordingReporter reporter;
        f.feed(tdaLine(u"22/05/25"_s, u" 9:00AM"_s));
        int calls = 0;
        setFaultHook(
            [&](FileStep s, const QString&) { return int(s) == step && ++calls == occurrence ? ENOSPC : 0; });
        // The failed step leaves the 9:01 record waiting. The 9:02 record retries the rotation,
        // and both land in the file of the 23rd.
        f.feed(tdaLine(u"23/05/25"_s, u" 9:01AM"_s));
        f.feed(tdaLine(u"23/05/25"_s, u" 9:02AM"_s));
        f.collector->close();
        QCOMPARE(f.dataLines().size(), 3);
        QCOMPARE(f.read(u"D052225A.txt"_s).count(u"\r\n"_s), 1);
        QCOMPARE(f.read(u"D052325A.txt"_s).count(u"\r\n"_s), 2);
        QCOMPARE(f.folder.names(),
                 (QStringList{u"D052225A.txt"_s, u"D052325A.txt"_s, u"KVdata.txt"_s, u"KVerrs.txt"_s}));
        // Only the one failure is reported; the successful retry adds no message.
        QCOMPARE(reporter.messages.size(), 1);
    }

    void fullDiskKeepsRecordsWaitingInOrder()
    {
        CollectorFixture f;
        RecordingReporter reporter;
        bool diskFull = true;
        setFaultHook(
            [&](FileStep s, const QString&) { return diskFull && s == FileStep::Write ? ENOSPC : 0; });
        f.feed(tdaLine(u"22/05/25"_s, u" 9:00AM"_s));
        f.feed(tdaLine(u"22/05/25"_s, u" 9:01AM"_s));
        // The bad-date record waits in the same queue as the good ones, so three are waiting.
        f.feed(tdaLine(u"30/02/25"_s, u" 9:02AM"_s));
        QCOMPARE(f.collector->writer().waitingCount(), 3);
        QCOMPARE(f.read(u"KVdata.txt"_s), QString());
        QVERIFY(f.view.records.isEmpty());
        // Each waiting record raises a view error naming the working file, while the reporter gets
        // a single message.
        QCOMPARE(f.view.errors.size(), 3);
        QVERIFY(f.view.errors.first().contains(u"KVdata.txt"));
        // One message for the failure, not one per record.
        QCOMPARE(reporter.messages.size(), 1);
        QCOMPARE(reporter.messages.first().kind, u'H');
        QVERIFY(reporter.messages.first().text.startsWith(u"A hívásadatok nem írhatók ki!;"));

        diskFull = false;
        // The next successful write first drains the queue in arrival order: the two good records,
        // then the new one. The bad-date record goes to the error log.
        f.feed(tdaLine(u"22/05/25"_s, u" 9:03AM"_s));
        QCOMPARE(f.collector->writer().waitingCount(), 0);
        const QStringList lines = f.read(u"KVdata.txt"_s).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].contains(u" 9:00AM") && lines[1].contains(u" 9:01AM") &&
                lines[2].contains(u" 9:03AM"));
        QVERIFY(f.read(u"KVerrs.txt"_s).contains(u" 9:02AM"));
        QCOMPARE(f.view.records.size(), 3);
    }

    void recordsThatNeverReachTheDiskAreShownAtClose()
    {
        CollectorFixture f;
        RecordingReporter reporter;
        // Every write fails with EROFS, so the record never leaves the queue.
        setFaultHook([](FileStep s, const QString&) { return s == FileStep::Write ? EROFS : 0; });
        f.feed(tdaLine(u"22/05/25"_s));
        f.collector->close();
        // One message comes for the failed write, and one at close lists the record still waiting.
        QCOMPARE(reporter.messages.size(), 2);
        QVERIFY(reporter.messages.last().text.startsWith(
            u"1 rekord nem volt kiírható a program bezárásakor:;05/22/25"));
    }

    void unopenableFolderIsReported()
    {
        TempFolder folder;
        RecordingView view;
        RecordingReporter reporter;
        // The folder does not exist, so opening the working files fails.
        CallRecordCollector collector(folder.file(u"missing/folder"_s), view);
        collector.setPbxType(PbxType::fromCode(u"1-002-01"_s));
        collector.open();
        QCOMPARE(reporter.messages.size(), 1);
        QVERIFY(view.errors.first().contains(u"KVdata.txt"));
        // The record is queued rather than dropped, and the failure already reported is not
        // reported again.
        collector.ProcessReceived(1, tdaLine(u"22/05/25"_s));
        QCOMPARE(collector.writer().waitingCount(), 1);
        QCOMPARE(reporter.messages.size(), 1);
    }
};

REGISTER_TEST(TestRecordWriter)
#include "test_record_writer.moc"
