/*
 * Checks the pure helpers behind the list forms: the per-user and defaults file names and creation
 * of the defaults folder, then the further filters. A further-filter entry is built from the
 * shared definition table, and collectFurtherFilters must turn a list of entries into one SQL
 * condition and one readable summary. Further cases pin how captionWithoutNumber trims captions
 * and how isFurtherFilterShown weighs the list's hidden set against the environment's text and
 * logical parameters. The last case checks the definition table's size and numbering, which
 * `entry` relies on when it indexes it.
 */
#include "lists/core/further_filters.h"
#include "lists/core/list_files.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestListFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("userFile");
        // The rows pin the naming rule: the user code is lower-cased after a "C" prefix, and with
        // a null user the name ends in plain "Cusr.ini".
        QTest::newRow("main user") << u"USR001"_s << u"/base/Cusr001.ini"_s;
        QTest::newRow("another user") << u"USR012"_s << u"/base/Cusr012.ini"_s;
        QTest::newRow("nobody logged in") << QString() << u"/base/Cusr.ini"_s;
    }
    void names()
    {
        QFETCH(QString, user);
        QFETCH(QString, userFile);
        QCOMPARE(listUserFileName(u"/base/"_s, user), userFile);
        // The defaults file does not depend on the user, so every row checks the same name.
        QCOMPARE(listDefaultsFileName(u"/base/"_s), u"/base/SysFiles/Forms.ini"_s);
    }

    void defaultsFolderIsMadeWithItsParents()
    {
        TempFolder folder;
        const QString base = folder.file(u"a/b/"_s);
        QVERIFY(makeListDefaultsFolder(base));
        QVERIFY(QDir(base + u"SysFiles"_s).exists());
        // A second call on a folder that already exists must still succeed.
        QVERIFY(makeListDefaultsFolder(base));
        // A plain file now occupies the path, so asking for a folder beneath it must fail with a
        // message.
        folder.write(u"file"_s, "x");
        const Result<> refused = makeListDefaultsFolder(folder.file(u"file/"_s));
        QVERIFY(!refused);
        QVERIFY(refused.error().startsWith(u"A mappa nem hozható létre: "_s));
    }
};

class TestFurtherFilters : public QObject {
    Q_OBJECT
private:
    // Builds an entry as the further-filters form would, from the definition's 1-based number. The
    // condition comes from BuildCondition with only the definition's SQL field and data type, and
    // the raw text is kept for the summary.
    static FurtherFilterEntry entry(int number, const QString& text)
    {
        const FurtherFilterDefinition& d = furtherFilterDefinitions().at(number - 1);
        FilterDefinition definition;
        definition.sqlField = d.sqlField;
        definition.dataType = d.dataType;
        return {d.label, BuildCondition(definition, text), text};
    }

private Q_SLOTS:
    void conditionAndSummary_data()
    {
        QTest::addColumn<QList<FurtherFilterEntry>>("fields");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("summary");
        // Text fields are compared in upper case through ucase, while the summary shows the
        // caption without its number and the text as typed.
        QTest::newRow("period") << QList<FurtherFilterEntry>{entry(5, u"2005.03"_s)}
                                << u" and ucase(f.idoszak)='2005.03'"_s << u"Időszak: 2005.03"_s;
        // Conditions are joined with " and ", summaries with " és ". Field 10 is numeric, so its
        // value is neither quoted nor upper-cased.
        QTest::newRow("two fields joined")
            << QList<FurtherFilterEntry>{entry(4, u"p01"_s), entry(10, u"12"_s)}
            << u" and ucase(f.partnerkod)='P01' and f.naplosorsz=12"_s << u"Partner: p01 és Nap.sorsz.: 12"_s;
        // Both the null text and the whitespace-only text are skipped, so only field 2
        // contributes.
        QTest::newRow("empty fields are skipped")
            << QList<FurtherFilterEntry>{entry(1, QString()), entry(2, u"b"_s), entry(3, u"  "_s)}
            << u" and ucase(f.bizszam)='B'"_s << u"Biz.szám: b"_s;
        FurtherFilterEntry unlabelled = entry(2, u"b"_s);
        // With no label, the entry still adds its condition but stays out of the summary.
        unlabelled.labelCaption = QString();
        QTest::newRow("a field without a label adds its condition only")
            << QList<FurtherFilterEntry>{unlabelled, entry(28, u"db"_s)}
            << u" and ucase(f.bizszam)='B' and ucase(f.egyseg)='DB'"_s << u"M.egység: db"_s;
        // No entries give null texts, not a lone " and ".
        QTest::newRow("nothing") << QList<FurtherFilterEntry>{} << QString() << QString();
    }
    void conditionAndSummary()
    {
        QFETCH(QList<FurtherFilterEntry>, fields);
        QFETCH(QString, condition);
        QFETCH(QString, summary);
        const FurtherFilterResult result = collectFurtherFilters(fields);
        QCOMPARE(result.FilterCondition.text(), condition);
        QCOMPARE(result.FilterText, summary);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("without");
        // The rows drop everything up to and including the first ". " along with any leading
        // space; the "no dot" row expects "Partner" to lose its first character.
        QTest::newRow("one digit") << u" 5. Időszak"_s << u"Időszak"_s;
        QTest::newRow("dots inside") << u"10. Nap.sorsz."_s << u"Nap.sorsz."_s;
        QTest::newRow("no dot") << u"Partner"_s << u"artner"_s;
    }
    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, without);
        QCOMPARE(captionWithoutNumber(caption), without);
    }

    void shownFields_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("hiddenByTheList");
        QTest::addColumn<bool>("parametersDefined");
        QTest::addColumn<bool>("shown");
        QTest::newRow("plain field") << 1 << false << false << true;
        // A plain field in the list's hidden set stays hidden even when parameters exist.
        QTest::newRow("plain field hidden by the list") << 28 << true << true << false;
        // Fields 11 to 15 are shown only when a text parameter names them, and then regardless of
        // the hidden set.
        QTest::newRow("Jel1 without parameters") << 11 << false << false << false;
        QTest::newRow("Jel1 named") << 11 << false << true << true;
        QTest::newRow("Jel1 named, though the list hides it") << 11 << true << true << true;
        QTest::newRow("Jel5 named") << 15 << false << true << true;
        // Field 16 depends on the logical parameter, which is true here only for VANALIDO.
        QTest::newRow("sub-period without parameters") << 16 << false << false << false;
        QTest::newRow("sub-period on") << 16 << false << true << true;
        QTest::newRow("after the flags") << 17 << false << false << true;
    }
    void shownFields()
    {
        QFETCH(int, number);
        QFETCH(bool, hiddenByTheList);
        QFETCH(bool, parametersDefined);
        QFETCH(bool, shown);
        ListEnvironment environment;
        if (parametersDefined) {
            // Every key starting with JEL gets a non-empty name; any other key gets an empty one.
            environment.textParameter = [](const QString& key) -> std::optional<QString> {
                return key.startsWith(u"JEL"_s) ? u"Költséghely"_s : QString();
            };
            environment.logicalParameter = [](const QString& key) -> std::optional<bool> {
                return key == u"VANALIDO";
            };
        }
        const QSet<int> hidden = hiddenByTheList ? QSet<int>{number} : QSet<int>{};
        QCOMPARE(isFurtherFilterShown(number, hidden, environment), shown);
    }

    void namedButEmptyStaysHidden()
    {
        ListEnvironment environment;
        // The parameters exist but give an empty name and false, which must count as not defined
        // for fields 11 to 16.
        environment.textParameter = [](const QString&) -> std::optional<QString> { return QString(); };
        environment.logicalParameter = [](const QString&) -> std::optional<bool> { return false; };
        for (int number = 11; number <= 16; ++number)
            QVERIFY(!isFurtherFilterShown(number, {}, environment));
    }

    void twentyEightFieldsNumberedInOrder()
    {
        const QList<FurtherFilterDefinition>& fields = furtherFilterDefinitions();
        QCOMPARE(fields.size(), 28);
        // Labels start with their number padded to three characters, as in " 5. Időszak", which
        // trims to "5.". This is what lets `entry` map a number to index number - 1.
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(fields[i].label.left(3).trimmed(), QString::number(i + 1) + u'.');
    }
};

REGISTER_TEST(TestListFiles)
REGISTER_TEST(TestFurtherFilters)
#include "test_further_filters.moc"
