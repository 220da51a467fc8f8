/*
 * Tests the rules of the table maintenance form that run without a window: Karb's argument checks,
 * the proposal, length and storage of new keys, pick-list parsing, type-ahead and the opening
 * search, key lookups and the arithmetic of placement and layout. Most tests feed pure functions
 * from data rows. The searching and lookup tests open a test database on each backend and a
 * MasterTable over one of its tables, then set sort orders and filters to check which row each
 * call lands on.
 */
#include "app/core/table_maintenance.h"
#include "table_fixture.h"
#include "test_main.h"

using namespace Qt::StringLiterals;
using namespace tables_test;

// Lets the data columns below hold optional values, which QTest::addColumn and QFETCH need.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<FormPlacement>)

// The rules of the table form that need no window.
class TestTableMaintenance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Karb refuses its arguments; the last fault found is the one named.
    void argumentChecks_data()
    {
        // message is empty when the arguments are acceptable, else the text of the fault found
        // last.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QString>("searchField");
        QTest::addColumn<std::optional<QString>>("message");
        const QStringList two{u"TELSZAM"_s, u"MEGNEV"_s};
        QTest::newRow("usable") << two << two << u"06"_s << u"TELSZAM"_s << std::optional<QString>();
        QTest::newRow("no sort order") << QStringList() << QStringList() << QString() << QString()
                                       << std::optional<QString>(u"Legalább egy INDEXNÉV kell."_s);
        QTest::newRow("three names, two titles")
            << (two + QStringList{u"X"_s}) << two << QString() << QString()
            << std::optional<QString>(u"Kevesebb INDEXCÍM mint INDEXNÉV."_s);
        QTest::newRow("search text without field")
            << two << two << u"06"_s << QString()
            << std::optional<QString>(u"Kereséshez, keresési MEZŐT is kell megadni."_s);
        // Both the title count and the search field are at fault here; only the search message
        // comes back, as the later check overwrites the earlier.
        QTest::newRow("the last fault wins")
            << (two + QStringList{u"X"_s}) << two << u"06"_s << QString()
            << std::optional<QString>(u"Kereséshez, keresési MEZŐT is kell megadni."_s);
    }
    void argumentChecks()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, titles);
        QFETCH(QString, searchText);
        QFETCH(QString, searchField);
        QFETCH(std::optional<QString>, message);
        KarbArguments arguments;
        arguments.OrderNames = names;
        arguments.OrderTitles = titles;
        arguments.SearchText = searchText;
        arguments.SearchField = searchField;
        QCOMPARE(karbArgumentError(arguments), message);
    }

    // New keys: proposed, checked for length and stored filled in upper case.
    void newKeys_data()
    {
        // highest is the largest key stored; answer is what the user types, stored is what goes
        // into the table.
        QTest::addColumn<QString>("newKey");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("highest"); // empty: an empty table
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        // With no mode there is no proposal, and the answer is only upper-cased.
        QTest::newRow("no mode") << QString() << QString() << 0 << u"0612"_s << QString() << u"06ab"_s
                                 << u"06AB"_s;
        // AUTO counts on from the highest key with its width kept: A0009 gives A0010; the value
        // after ';' is the start.
        QTest::newRow("AUTO counts on")
            << u"AUTO;A0001"_s << QString() << 0 << u"A0009"_s << u"A0010"_s << u"a0010"_s << u"A0010"_s;
        // On an empty table AUTO proposes its start value, A0001.
        QTest::newRow("AUTO on an empty table")
            << u"AUTO;A0001"_s << QString() << 0 << QString() << u"A0001"_s << u"A0001"_s << u"A0001"_s;
        QTest::newRow("POPUP") << u"POPUP;USR001"_s << QString() << 0 << u"USR007"_s << u"USR008"_s
                               << u"usr008"_s << u"USR008"_s;
        // DAT proposes the day after the highest key, so 2024.02.28 gives 2024.02.29 in a leap
        // year; the answer is stored as typed.
        QTest::newRow("DAT the next day") << u"DAT"_s << QString() << 0 << u"2024.02.28"_s << u"2024.02.29"_s
                                          << u"2024.03.01"_s << u"2024.03.01"_s;
        // On an empty table DAT proposes the date passed to proposeKey.
        QTest::newRow("DAT today on an empty table") << u"DAT"_s << QString() << 0 << QString()
                                                     << u"2025.06.30"_s << u"2025.06.30"_s << u"2025.06.30"_s;
        // With "0;B" and length 6, "12" is padded on the left to 000012; with "x;J" and length 5,
        // "ab" is padded on the right and the fill is upper-cased too, giving ABXXX.
        QTest::newRow("filled on the left")
            << QString() << u"0;B"_s << 6 << QString() << QString() << u"12"_s << u"000012"_s;
        QTest::newRow("filled on the right")
            << QString() << u"x;J"_s << 5 << QString() << QString() << u"ab"_s << u"ABXXX"_s;
    }
    void newKeys()
    {
        QFETCH(QString, newKey);
        QFETCH(QString, fill);
        QFETCH(int, maxLength);
        QFETCH(QString, highest);
        QFETCH(QString, proposal);
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        // The last two arguments are the key's minimum length and the field size, as keyLength
        // shows.
        const NewKeySettings settings = newKeySettings(newKey, fill, maxLength, 0, 20);
        const std::optional<QString> last =
            highest.isEmpty() ? std::nullopt : std::optional<QString>(highest);
        // A fixed date keeps the DAT rows independent of the day the test runs.
        QCOMPARE(proposeKey(settings, last, QDate(2025, 6, 30)), proposal);
        QCOMPARE(storedKey(answer, settings), stored);
    }

    void keyLength_data()
    {
        QTest::addColumn<int>("keyMax");
        QTest::addColumn<int>("keyMin");
        QTest::addColumn<int>("fieldSize");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<QString>("message");
        // With both limits zero the minimum falls back to 1 and the maximum to the field size, 20.
        const QString defaults = u"Nem lehet 1 karakternél rövidebb, és 20 karakternél hosszabb."_s;
        QTest::newRow("empty") << 0 << 0 << 20 << QString() << false << defaults;
        QTest::newRow("one character") << 0 << 0 << 20 << u"1"_s << true << defaults;
        QTest::newRow("field size") << 0 << 0 << 20 << QString(20, u'9') << true << defaults;
        QTest::newRow("beyond the field size") << 0 << 0 << 20 << QString(21, u'9') << false << defaults;
        QTest::newRow("own limits") << 4 << 2 << 20 << u"12345"_s << false
                                    << u"Nem lehet 2 karakternél rövidebb, és 4 karakternél hosszabb."_s;
        // A key field of size 0 leaves a maximum of 0, so no answer fits.
        QTest::newRow("key field not found")
            << 0 << 0 << 0 << u"1"_s << false
            << u"Nem lehet 1 karakternél rövidebb, és 0 karakternél hosszabb."_s;
    }
    void keyLength()
    {
        QFETCH(int, keyMax);
        QFETCH(int, keyMin);
        QFETCH(int, fieldSize);
        QFETCH(QString, answer);
        QFETCH(bool, fits);
        QFETCH(QString, message);
        const NewKeySettings settings = newKeySettings(QString(), QString(), keyMax, keyMin, fieldSize);
        QCOMPARE(keyLengthFits(answer, settings), fits);
        QCOMPARE(keyLengthMessage(settings), message);
    }

    // The item lists follow the grid's pick-list columns in column order.
    void pickLists()
    {
        // The text gives the count of pick-list fields, their names, then per field an item count
        // and its items: here 2 fields, 2 items for tipus and 3 for NEV.
        const PickListColumns lists = PickListColumns::parse(u"2;tipus;NEV;2;1-Céges;2-Magán;3;a;b;c"_s);
        QCOMPARE(lists.fieldNames(), (QStringList{u"tipus"_s, u"NEV"_s}));
        QVERIFY(lists.isPickList(u"TIPUS"_s));
        // Names are matched without regard to case, and a column that is not a pick list gets an
        // empty list.
        QCOMPARE(lists.itemsForColumns({u"AZON"_s, u"nev"_s, u"TIPUS"_s}),
                 (QList<QStringList>{{}, {u"1-Céges"_s, u"2-Magán"_s}, {u"a"_s, u"b"_s, u"c"_s}}));
        // An empty text means no pick lists: every column gets an empty list.
        QCOMPARE(PickListColumns::parse(QString()).itemsForColumns({u"a"_s}), QList<QStringList>{{}});
    }

    // Type-ahead on the current sort order; the opening search shortens its
    // text until something is found.
    void searches_data() { TestDatabase::addBackendRows(); }
    // Sorted by TELSZAM the rows are 0611, 0620, 1234.
    void searches()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        insertCeges(*dm, {{u"1234"_s, u"Első"_s}, {u"0611"_s, u"Második"_s}, {u"0620"_s, u"harmadik"_s}});
        MasterTable table(*dm, u"Ceges"_s);
        QVERIFY(table.setSortExpression(u"TELSZAM"_s).has_value());
        QVERIFY(table.open().has_value());

        // '0' lands on 0611, the first row.
        TypeAheadStep step = typeAhead(table, QString(), u'0');
        QCOMPARE(step.row, std::optional<int>(0));
        step = typeAhead(table, step.text, u'6');
        step = typeAhead(table, step.text, u'2');
        QCOMPARE(step.text, u"062"_s);
        QCOMPARE(step.row, std::optional<int>(1));
        // No key starts with "0629", so the step reports not found and no row.
        step = typeAhead(table, step.text, u'9');
        QVERIFY(step.notFound);
        QVERIFY(!step.row);
        // A backspace drops the last character; the empty text lands on the first row and clears
        // the not-found state.
        step = typeAhead(table, u"0"_s, u'\b');
        QCOMPARE(step.text, QString());
        QCOMPARE(step.row, std::optional<int>(0));
        QVERIFY(!step.notFound);
        // Return ends the type-ahead and empties its text.
        QCOMPARE(typeAhead(table, u"06"_s, u'\r').text, QString());
        // "0629" finds nothing, so the opening search shortens it to "062" and lands on 0620.
        QCOMPARE(initialSearchRow(table, u"TELSZAM"_s, u"0629"_s), std::optional<int>(1));
        // A lone "9" gives no row rather than falling back to the first one.
        QCOMPARE(initialSearchRow(table, u"TELSZAM"_s, u"9"_s), std::nullopt);

        // Első, harmadik, Második.
        QVERIFY(table.setSortExpression(u"MEGNEV"_s).has_value());
        // 'H' finds "harmadik", so type-ahead ignores case.
        QCOMPARE(typeAhead(table, QString(), u'H').row, std::optional<int>(1));
        // "mász" does not match "Második", but shortened to "más" it does, ignoring case.
        QCOMPARE(initialSearchRow(table, u"MEGNEV"_s, u"mász"_s), std::optional<int>(2));
        // The sort order cycles through the given count: with 2 orders, 0 goes to 1 and 1 back to
        // 0.
        QCOMPARE(nextSortOrder(0, 2), 1);
        QCOMPARE(nextSortOrder(1, 2), 0);
    }

    // An existing key: without a filter without regard to case, with one
    // among the filter's rows exactly.
    void existingKeys_data() { TestDatabase::addBackendRows(); }
    void existingKeys()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        QVERIFY(exec(*dm, u"insert into Account (azon, nev, tipus) values ('AB1', 'x', '1')"_s));
        MasterTable table(*dm, u"Account"_s);
        QVERIFY(table.open().has_value());
        // Without a filter "ab1" finds the stored AB1.
        QVERIFY(keyExists(table, u"AZON"_s, u"ab1"_s));
        QVERIFY(!keyExists(table, u"AZON"_s, u"AB2"_s));
        // With a filter on tipus the key is sought among the filter's rows only.
        QVERIFY(table.setFilter(u"tipus"_s, u"1"_s).has_value());
        QVERIFY(keyExists(table, u"AZON"_s, u"AB1"_s));
        // AB1 has type 1, so the type-2 filter hides it.
        QVERIFY(table.setFilter(u"tipus"_s, u"2"_s).has_value());
        QVERIFY(!keyExists(table, u"AZON"_s, u"AB1"_s));
    }

    // Lookups open a closed table for the search and close it again.
    void lookups_data() { TestDatabase::addBackendRows(); }
    // Helpers that search a table by key and read fields of the row found.
    void lookups()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        QVERIFY(exec(*dm, u"insert into Account (azon, nev, tipus) values ('A1', 'Kiss', '1')"_s));
        QVERIFY(exec(*dm, u"insert into Account (azon, nev, tipus) values ('A2', 'Nagy', '2')"_s));
        QVERIFY(exec(*dm, u"insert into Dijak2 (telszam, percdij) values ('06801', 2.5)"_s));
        MasterTable accounts(*dm, u"Account"_s);
        // The table is closed, so Keres opens it for the search, matches "a2" without regard to
        // case and closes it again.
        QVERIFY(Keres(accounts, u"AZON"_s, u"a2"_s));
        QVERIFY(!accounts.isOpen());
        // The extra field pair narrows the search: A2 has type 2, not 1.
        QVERIFY(!Keres(accounts, u"AZON"_s, u"A2"_s, u"TIPUS"_s, u"1"_s));
        QString result = u"régi"_s;
        // The field NEV of the row found replaces the old text in result.
        KeresAdatS(accounts, u"AZON"_s, u"A2"_s, u"NEV"_s, u"TIPUS"_s, u"2"_s, result);
        QCOMPARE(result, u"Nagy"_s);
        // When nothing is found the call returns false and empties result.
        QVERIFY(!varKeresAdatS(accounts, u"AZON"_s, u"A3"_s, u"NEV"_s, result));
        QCOMPARE(result, QString());
        // A closed table gives an empty field.
        QCOMPARE(AdatS(accounts, u"NEV"_s), QString());

        // On a table already open, the search leaves it open and on the row found, so AdatS reads
        // it, with field names matched without regard to case.
        QVERIFY(accounts.open().has_value());
        QVERIFY(Keres(accounts, u"AZON"_s, u"A2"_s));
        QVERIFY(accounts.isOpen());
        QCOMPARE(AdatS(accounts, u"nev"_s), u"Nagy"_s);

        MasterTable fees(*dm, u"Dijak2"_s);
        QVERIFY(fees.open().has_value());
        // The same field read as a number gives 2.5 and as text "2.5", with a decimal point.
        QCOMPARE(AdatR(fees, u"PERCDIJ"_s), 2.5);
        QCOMPARE(AdatS(fees, u"PERCDIJ"_s), u"2.5"_s);
        // egyosszegu is not set by the insert, and reads as false.
        QVERIFY(!AdatB(fees, u"EGYOSSZEGU"_s));
    }

    // The window's place beside the main window.
    void placement_data()
    {
        // The main window's left edge is 100 and its width is the client width plus 8.
        QTest::addColumn<int>("leftOffset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("mainClientWidth");
        QTest::addColumn<std::optional<FormPlacement>>("placement");
        // The main window stands at 100 and is 808 wide with a client area of 800.
        QTest::newRow("given") << 20 << 500 << 800 << std::optional<FormPlacement>({120, 500});
        // With no offset or width the form lines up with the client area: 100 + 4 gives 104, width
        // 800.
        QTest::newRow("lined up with the client area")
            << 0 << 0 << 800 << std::optional<FormPlacement>({104, 800});
        // A main window with a client width of 640 gives no placement.
        QTest::newRow("narrow main window") << 0 << 0 << 640 << std::optional<FormPlacement>();
    }
    void placement()
    {
        QFETCH(int, leftOffset);
        QFETCH(int, width);
        QFETCH(int, mainClientWidth);
        QFETCH(std::optional<FormPlacement>, placement);
        QCOMPARE(tkarbPlacement(leftOffset, width, 100, mainClientWidth + 8, mainClientWidth), placement);
    }

    // The arithmetic of the date dialog and of the form's resize.
    void geometry()
    {
        // Courier New 13 pixels: 8 pixels wide on average, 15 high.
        QCOMPARE(averageCharWidth(416), 8);
        // In the layout below 16 + 328 + 16 and 76 + 100 + 8 + 100 + 76 both make the width of
        // 360, and 77 + 26 + 15 makes the height of 118.
        const InputQueryLayout layout = inputQueryLayout(8, 15);
        QCOMPARE(layout.clientSize, QSize(360, 118));
        QCOMPARE(layout.prompt, QPoint(16, 15));
        QCOMPARE(layout.editTop, 36);
        QCOMPARE(layout.editWidth, 328);
        QCOMPARE(layout.buttonTop, 77);
        QCOMPARE(layout.buttonSize, QSize(100, 26));
        QCOMPARE(layout.okLeft, 76);
        QCOMPARE(layout.cancelLeft, 184);
        QCOMPARE(tkarbResizeLayout(640, 400, 1.28), (TkarbResizeLayout{602, 227}));
    }
};

REGISTER_TEST(TestTableMaintenance)
#include "test_table_maintenance.moc"
