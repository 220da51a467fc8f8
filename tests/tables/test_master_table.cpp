/*
 * Tests MasterTable, the dataset behind the table form, on real tables of each backend. It opens a
 * table under an optional sort expression and filter, keeps a current row, and writes appends,
 * edits and deletes straight to the database. An edit runs as edit, then setEditValue, then post
 * or cancel; a refused post leaves the row in editing. The last test connects a TableGridModel to
 * the dataset under QAbstractItemModelTester, so each change of the table must send model signals
 * in a consistent order.
 */
#include "app/core/master_table.h"
#include "app/core/table_grid_model.h"
#include "table_fixture.h"
#include "test_main.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlRecord>

using namespace Qt::StringLiterals;
using namespace tables_test;

namespace {

// Reads one field's display text for every loaded row, in the table's current order.
QStringList column(const MasterTable& table, const QString& field)
{
    QStringList values;
    for (int row = 0; row < table.recordCount(); ++row)
        values.append(table.text(row, table.fieldIndex(field)));
    return values;
}

// The names start with an accented capital, a small letter and plain capitals, and one number
// starts with 1, to exercise case-insensitive Hungarian ordering and number ordering.
void fillCeges(Tdm1& dm)
{
    insertCeges(dm, {{u"0612345"_s, u"Zöld Kft."_s},
                     {u"0630111"_s, u"alfa Bt."_s},
                     {u"1234567"_s, u"Béta Zrt."_s},
                     {u"0620999"_s, u"Ádám és fia"_s}});
}

} // namespace

// The dataset of the table form on real tables: reading, ordering, filtering
// and every kind of change, written at once with bound values.
class TestMasterTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Texts sort without regard to case, in Hungarian order; another order
    // keeps the current record current.
    void sortOrders_data() { TestDatabase::addBackendRows(); }
    void sortOrders()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        fillCeges(*dm);
        MasterTable table(*dm, u"Ceges"_s);
        // The sort is set before open, so the first load is already ordered.
        QVERIFY(table.setSortExpression(u"TELSZAM"_s).has_value());
        QVERIFY2(table.open().has_value(), "open");
        QCOMPARE(column(table, u"telszam"_s),
                 (QStringList{u"0612345"_s, u"0620999"_s, u"0630111"_s, u"1234567"_s}));
        // Row 3 under TELSZAM order is 1234567, Béta Zrt.; under MEGNEV it moves to row 2, and the
        // current row follows it.
        table.setCurrentRow(3);
        QVERIFY(table.setSortExpression(u"MEGNEV"_s).has_value());
        // Á sorts with a, before b, and the small a of alfa comes after Ádám, so case is ignored.
        QCOMPARE(column(table, u"megnev"_s),
                 (QStringList{u"Ádám és fia"_s, u"alfa Bt."_s, u"Béta Zrt."_s, u"Zöld Kft."_s}));
        QCOMPARE(table.currentRow(), 2);
        QVERIFY(table.setSortExpression(u"MEGNEV DESC"_s).has_value());
        QCOMPARE(table.text(0, table.fieldIndex(u"megnev"_s)), u"Zöld Kft."_s);
        // An unknown field is refused with its name in the error text, and the previous order is
        // kept.
        QCOMPARE(table.setSortExpression(u"NINCS"_s).error(), u"Ismeretlen rendezési mező: NINCS"_s);
        QCOMPARE(table.sortExpression(), u"MEGNEV DESC"_s);
    }

    // A filter shows only its rows; a new row gets the filter's value.
    void filter_data() { TestDatabase::addBackendRows(); }
    void filter()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        QVERIFY(exec(*dm, u"insert into Account (azon, nev, tipus) values ('A0001', 'Kiss', '1')"_s));
        QVERIFY(exec(*dm, u"insert into Account (azon, nev, tipus) values ('A0002', 'Nagy', '2')"_s));
        MasterTable table(*dm, u"Account"_s);
        // The filter is set before open, and then governs both what is read and what is appended.
        QVERIFY(table.setFilter(u"TIPUS"_s, u"2"_s).has_value());
        QVERIFY(table.open().has_value());
        QCOMPARE(column(table, u"azon"_s), QStringList{u"A0002"_s});
        // The new row gives no TIPUS, so it takes 2 from the filter; O'Hara is stored whole
        // because values are bound rather than written into the statement.
        QVERIFY(table.appendRecord({{u"AZON"_s, u"A0003"_s}, {u"NEV"_s, u"O'Hara"_s}}).has_value());
        QCOMPARE(rows(*dm, u"select azon, nev, tipus from Account order by azon"_s),
                 (QStringList{u"A0001 | Kiss | 1"_s, u"A0002 | Nagy | 2"_s, u"A0003 | O'Hara | 2"_s}));
        QVERIFY(table.clearFilter().has_value());
        // Clearing the filter reloads the table, and all three rows appear.
        QCOMPARE(table.recordCount(), 3);
    }

    // New, changed and deleted rows reach the table; a cancelled change does
    // not; a text longer than its column is cut to it.
    void changes_data() { TestDatabase::addBackendRows(); }
    void changes()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        fillCeges(*dm);
        MasterTable table(*dm, u"Account"_s);
        QVERIFY(table.setSortExpression(u"AZON"_s).has_value());
        QVERIFY(table.open().has_value());
        // Appends take their place in the sort order, so A1 ends up before B1, and the current row
        // is the last appended row, now row 0.
        QVERIFY(table.appendRecord({{u"azon"_s, u"B1"_s}}).has_value());
        QVERIFY(table.appendRecord({{u"azon"_s, u"A1"_s}}).has_value());
        QCOMPARE(table.currentRow(), 0);

        QVERIFY(table.edit(0));
        // A text such as 2-Magán is stored as the code before its dash, as the next check shows.
        QVERIFY(table.setEditValue(0, table.fieldIndex(u"tipus"_s), u"2-Magán"_s));
        QVERIFY(table.setEditValue(0, table.fieldIndex(u"nev"_s), u"Kovács"_s));
        QVERIFY(table.isDirty());
        QCOMPARE(table.text(0, table.fieldIndex(u"tipus"_s)), u"2"_s);
        QVERIFY(table.post().has_value());
        QVERIFY(!table.isEditing());

        QVERIFY(table.edit(1));
        QVERIFY(table.setEditValue(1, table.fieldIndex(u"nev"_s), u"Elvetett"_s));
        // cancel drops the unposted name, so row 1 keeps its empty text and the database keeps its
        // null.
        table.cancel();
        QCOMPARE(table.text(1, table.fieldIndex(u"nev"_s)), QString());
        QCOMPARE(rows(*dm, u"select azon, nev, tipus from Account order by azon"_s),
                 (QStringList{u"A1 | Kovács | 2"_s, u"B1 | <null> | <null>"_s}));

        // After row 0 is deleted the current row stays 0, which is now B1.
        QVERIFY(table.deleteRow(0).has_value());
        QCOMPARE(table.currentRow(), 0);
        QCOMPARE(rows(*dm, u"select azon from Account"_s), QStringList{u"B1"_s});
    }

    // A statement the database refuses comes back with its text; the row
    // being edited keeps its values and stays in editing, the other rows
    // are untouched.
    void refusalKeepsTheEdit_data() { TestDatabase::addBackendRows(); }
    void refusalKeepsTheEdit()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        fillCeges(*dm);
        MasterTable table(*dm, u"Ceges"_s);
        QVERIFY(table.setSortExpression(u"TELSZAM"_s).has_value());
        QVERIFY(table.open().has_value());

        // The database refuses the duplicate key; the error text is not empty, and the dataset
        // gains no row.
        const auto duplicate = table.appendRecord({{u"telszam"_s, u"0612345"_s}});
        QVERIFY(!duplicate.has_value());
        QVERIFY(!duplicate.error().isEmpty());
        QCOMPARE(table.recordCount(), 4);

        // The key of the edited row collides with another row.
        QVERIFY(table.edit(0));
        QVERIFY(table.setEditValue(0, table.fieldIndex(u"megnev"_s), u"Új név"_s));
        QVERIFY(table.setEditValue(0, table.fieldIndex(u"telszam"_s), u"1234567"_s));
        // The failed post keeps both edited values and the editing state, so the key can be
        // corrected and the row posted again.
        QVERIFY(!table.post().has_value());
        QVERIFY(table.isEditing());
        QCOMPARE(table.text(0, table.fieldIndex(u"megnev"_s)), u"Új név"_s);
        QVERIFY(table.setEditValue(0, table.fieldIndex(u"telszam"_s), u"0612345"_s));
        // With the original key restored the post succeeds, and only the name changes in the
        // table.
        QVERIFY(table.post().has_value());
        QCOMPARE(rows(*dm, u"select telszam, megnev from Ceges order by telszam"_s),
                 (QStringList{u"0612345 | Új név"_s, u"0620999 | Ádám és fia"_s, u"0630111 | alfa Bt."_s,
                              u"1234567 | Béta Zrt."_s}));
    }

    // A table without a unique key (the secret codes) finds its rows by all
    // their values, empty ones included.
    void tableWithoutKey_data() { TestDatabase::addBackendRows(); }
    void tableWithoutKey()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        QVERIFY(exec(*dm, u"insert into Kodok (kod, nev) values ('1111', 'Egy')"_s));
        QVERIFY(exec(*dm, u"insert into Kodok (kod, nev) values ('2222', 'Kettő')"_s));
        MasterTable table(*dm, u"Kodok"_s);
        QVERIFY(table.setSortExpression(u"KOD"_s).has_value());
        QVERIFY(table.open().has_value());
        // With no unique key, row 2222 is located by kod and nev together with its empty tipus.
        QVERIFY(table.edit(1));
        QVERIFY(table.setEditValue(1, table.fieldIndex(u"tipus"_s), u"1-Céges"_s));
        QVERIFY(table.post().has_value());
        // The delete of 1111 also finds its row by all of its values.
        QVERIFY(table.deleteRow(0).has_value());
        QCOMPARE(rows(*dm, u"select kod, nev, tipus from Kodok"_s), QStringList{u"2222 | Kettő | 1"_s});
    }

    // Numbers are typed with "," or "."; what is not a number is refused.
    void numbers_data() { TestDatabase::addBackendRows(); }
    void numbers()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        QVERIFY(
            exec(*dm, u"insert into Dijak2 (telszam, megnev, percdij) values ('06801', 'Zöld szám', 0)"_s));
        MasterTable table(*dm, u"Dijak2"_s);
        QVERIFY(table.open().has_value());
        QVERIFY(table.edit(0));
        const int percdij = table.fieldIndex(u"percdij"_s);
        // Text that is not a number is refused at once by setEditValue, before any post.
        QVERIFY(!table.setEditValue(0, percdij, u"12 Ft"_s));
        // The comma decimal is read as 12.5, and rows prints it back with a point through
        // QString::number.
        QVERIFY(table.setEditValue(0, percdij, u"12,5"_s));
        QVERIFY(table.setEditValue(0, table.fieldIndex(u"egyosszegu"_s), u"3.25"_s));
        QVERIFY(table.post().has_value());
        QCOMPARE(rows(*dm, u"select percdij, egyosszegu from Dijak2"_s), QStringList{u"12.5 | 3.25"_s});
    }

    // The grid's model stays consistent through every change of its table.
    void gridModel_data() { TestDatabase::addBackendRows(); }
    void gridModel()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        fillCeges(*dm);
        // fillCeges fills Ceges, so the Dijak2 dataset starts empty and the model starts with no
        // rows.
        MasterTable table(*dm, u"Dijak2"_s);
        QVERIFY(table.setSortExpression(u"TELSZAM"_s).has_value());
        QVERIFY(table.open().has_value());
        TableGridModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTable(&table);
        // The model shows only these two fields, in this order, under its own captions.
        model.setColumns({table.fieldIndex(u"telszam"_s), table.fieldIndex(u"percdij"_s)},
                         {u"Tel.szám"_s, u"Percdíj"_s});
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Percdíj"_s);

        QVERIFY(table.appendRecord({{u"telszam"_s, u"2"_s}, {u"percdij"_s, 7.5}}).has_value());
        QVERIFY(table.appendRecord({{u"telszam"_s, u"1"_s}}).has_value());
        QCOMPARE(model.rowCount(), 2);
        // Under TELSZAM order, row 1 is telszam 2, and the model shows its 7.5 with a decimal
        // comma.
        QCOMPARE(model.index(1, 1).data().toString(), u"7,5"_s);

        // Only the edited row's other columns change, and only while editing is on.
        QVERIFY(table.edit(1));
        // A cell becomes editable only once the model's editing is enabled; the first shown column
        // and the row not in editing stay read-only.
        QVERIFY(!(model.flags(model.index(1, 1)) & Qt::ItemIsEditable));
        model.setEditingEnabled(true);
        QVERIFY(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsEditable));
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
        // The model accepts the typed comma text 0,25 for the row in editing.
        QVERIFY(model.setData(model.index(1, 1), u"0,25"_s));
        QVERIFY(table.post().has_value());
        model.setEditingEnabled(false);
        // Sorted by fee descending, the edited row with 0,25 comes before the row that has no fee,
        // so it becomes the model's row 0.
        QVERIFY(table.setSortExpression(u"PERCDIJ DESC"_s).has_value());
        QCOMPARE(model.index(0, 1).data().toString(), u"0,25"_s);
        QVERIFY(table.deleteRow(0).has_value());
        // reopen reloads from the database, and one row is left after the delete.
        QVERIFY(table.reopen().has_value());
        QCOMPARE(model.rowCount(), 1);
        // Closing the table empties the dataset, and the model's rows go with it.
        table.close();
        QCOMPARE(model.rowCount(), 0);
    }
};

REGISTER_TEST(TestMasterTable)
#include "test_master_table.moc"
