/*
 * Checks how import files are found and sorted. matchingFiles lists a folder against a mask and
 * returns either the matching names or an error text. sortFiles splits the names found into
 * already imported and waiting ones, comparing names without regard to letter case. Each test
 * builds its files in a TempFolder, so the listing depends only on what the test writes there.
 */
#include "import/core/discovery.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestDiscovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchesOrdinaryFilesInAnyLetterCase()
    {
        TempFolder folder;
        // Only the first two names qualify: E052325A differs in its first letter, the dot name is
        // hidden, and KVdata does not start with D.
        for (const char* name :
             {"D052325A.txt", "d052425a.TXT", "E052325A.txt", ".D052525A.txt", "KVdata.txt"})
            folder.write(QString::fromLatin1(name), "x");
        // This folder's name fits the mask, but a folder must still never be returned.
        QDir(folder.path()).mkdir(u"D_folder.txt"_s);
        QStringList found = matchingFiles(folder.path(), u"D*.txt"_s).value();
        // Listing order is not part of the result, so names are sorted before comparison.
        sortNames(found);
        QCOMPARE(found, (QStringList{u"D052325A.txt"_s, u"d052425a.TXT"_s}));
        // The ? stands for exactly one character, so D0523?5A matches D052325A. d052425a is left
        // out because its fifth character is 4, not 3.
        QCOMPARE(matchingFiles(folder.path(), u"D0523?5A.txt"_s), QStringList{u"D052325A.txt"_s});
        // A folder that is not there is not an empty folder.
        QCOMPARE(matchingFiles(folder.file(u"missing"_s), u"D*.txt"_s).error(),
                 u"Az import fájlok mappája nem található:;"_s + folder.file(u"missing"_s));
    }

    // The folder is read as QDir lists it: ordinary files and links to them,
    // no hidden entries, folders, broken links or pipes; masks with "*", "?"
    // and character sets, in any letter case.
    void matchesAsTheFolderListing_data()
    {
        QTest::addColumn<QString>("mask");
        for (const char* mask : {"D*.txt", "*.txt", "*", "d0523?5a.TXT", "D[0-9]*[AB].txt", "*ű*"})
            QTest::newRow(mask) << QString::fromUtf8(mask);
    }
    void matchesAsTheFolderListing()
    {
        QFETCH(QString, mask);
        TempFolder folder;
        for (const QString& name : {u"D052325A.txt"_s, u"d052425a.TXT"_s, u"D052325B.txt"_s,
                                    u"E052325A.txt"_s, u".D052525A.txt"_s, u"Dűlő.txt"_s, u"KVdata.txt"_s})
            folder.write(name, "x");
        QDir(folder.path()).mkdir(u"D_folder.txt"_s);
        QFile::link(folder.file(u"D052325A.txt"_s), folder.file(u"D_link.txt"_s));
        QFile::link(folder.file(u"missing"_s), folder.file(u"D_broken.txt"_s));
        // mkfifo creates a named pipe whose name fits the mask, so the listing has to skip a
        // non-regular file.
        QVERIFY(::mkfifo(QFile::encodeName(folder.file(u"D_pipe.txt"_s)).constData(), 0600) == 0);
        QStringList found = matchingFiles(folder.path(), mask).value();
        QStringList listed =
            QDir(folder.path()).entryList(QStringList{mask}, QDir::Files | QDir::NoDotAndDotDot);
        sortNames(found);
        sortNames(listed);
        // Comparing with QDir's own listing instead of a fixed list keeps every mask row valid,
        // the accented one included.
        QCOMPARE(found, listed);
    }

    void waitingFilesSkipImportedNamesInAnyCase()
    {
        const ImportFiles files =
            sortFiles({u"d052225a.txt"_s, u"D052125A.txt"_s},
                      {u"D052325B.txt"_s, u"D052225A.txt"_s, u"D052325A.txt"_s, u"D0523ZA.txt"_s});
        QVERIFY(files.anyMatch);
        // The imported names come back sorted and spelled as stored. The lower-case d052225a is
        // enough to keep D052225A from the folder out of the waiting list.
        QCOMPARE(files.imported, (QStringList{u"D052125A.txt"_s, u"d052225a.txt"_s}));
        QCOMPARE(files.waiting, (QStringList{u"D052325A.txt"_s, u"D052325B.txt"_s, u"D0523ZA.txt"_s}));
        // With nothing on either side, anyMatch is false.
        QVERIFY(!sortFiles({}, {}).anyMatch);
        // Accented letters too.
        QCOMPARE(sortFiles({u"Dűlő.txt"_s}, {u"DŰLŐ.TXT"_s, u"Dűlő2.txt"_s}).waiting,
                 QStringList{u"Dűlő2.txt"_s});
    }
};

REGISTER_TEST(TestDiscovery)
#include "test_discovery.moc"
