#pragma once

#include "app/core/table_maintenance.h"
#include "common/ui/base_form.h"

#include <QPointer>

#include <map>
#include <memory>

class QFrame;
class QLabel;
class QToolButton;
class TGomb;
class TableGridModel;
class Tdm1;

namespace teloran {

class TkarbGrid;
class TkarbDelegate;

// The table form dlTkarb: one form for every master-data table. Karb shows
// a table in a grid with the columns, titles, sort orders, pick lists and
// operations it is given, and lets the user
// - type the first characters of a row to find it in the current order
//   ("Nincs találat" when none), switch the order with keypad "/";
// - add a row under a new key with keypad "+" (asked, proposed counting on,
//   or a date), delete one with keypad "-", modify the other columns of a
//   row with keypad "*" or Enter: Enter moves along the columns, Ctrl+Enter
//   saves the row, Esc drops its changes, moving to another row saves it;
// - in choose mode, pick a row with Enter (Karb is then true and chosenKey()
//   its key).
// Every change is written at once; a change the database refuses is shown
// with the database's text and nothing else is lost. The rules without a
// window are in table_maintenance.h, the rows in MasterTable.
class TdlTkarb : public TdlAlap {
    Q_OBJECT
public:
    explicit TdlTkarb(Tdm1& dm, QWidget* parent = nullptr);
    ~TdlTkarb() override;

    // A table of the data connection, made at its first use and kept by the
    // form (like the data module's tables): "Ceges", "Account", "Kodok",
    // "Dijak2B" ...
    MasterTable& table(const QString& tableName);

    bool Karb(const QString& Title, MasterTable& Table, int Mode, const QString& Operations, int InitialOrder,
              const QStringList& OrderNames, const QStringList& OrderTitles, const QStringList& Fields,
              const QStringList& Titles, const QString& SearchText, const QString& SearchField,
              const QString& Filter, const QString& PickLists, const QString& NewKey, const QString& Fill,
              int KeyMaxLength, int KeyMinLength, const QString& KeyField, int LeftOffset, int Width);
    bool Karb(MasterTable& Table, const KarbArguments& arguments);
    // Karb with an editor form for the non-key columns: it is shown modally
    // to modify a row and after a new row; modal result 2 cancels.
    bool Karb2(QDialog& Editor, MasterTable& Table, const KarbArguments& arguments);

    // Choose mode: the key of the row chosen.
    const QString& chosenKey() const { return m_chosenKey; }

    TableGridModel* model() const { return m_model; }
    bool isModifying() const { return m_modifying; }
    // A cell was changed in modification mode and not saved.
    bool hasUnsavedChanges() const;
    int currentSortOrder() const { return m_order; }

    void FormActivate() override;
    bool FormCloseQuery(int modalResult) override;

    TkarbGrid* dbgTkarb = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Panel1 = nullptr;
    QToolButton* sbSorrend = nullptr;
    QToolButton* sbModosit = nullptr;
    QToolButton* sbTorol = nullptr;
    QToolButton* sbFelvesz = nullptr;
    QLabel* pnIndex = nullptr;
    QLabel* pnKeres = nullptr;
    QLabel* pnNincs = nullptr;
    QLabel* pnModosit = nullptr;
    TGomb* gmRnb1 = nullptr;
    TGomb* gmMgs1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Order {
        QString name;
        QString title;
    };

    bool prepare(MasterTable& table, const KarbArguments& arguments);
    void setUpColumns(const KarbArguments& arguments);
    int defaultColumnWidth(int column) const;
    void layOut();

    // Keys.
    bool keyPressed(QKeyEvent* event);
    bool browsingKey(QKeyEvent* event);
    bool modificationKey(QKeyEvent* event);
    void FormKeyPress(QChar key);
    void enterKey();

    // Handlers.
    void sbSorrendClick();
    void sbModositClick();
    void sbFelveszClick();
    void sbTorolClick();
    void gmRnb1Click();
    void gmMgs1Click();
    void dbgTkarbDblClick();
    void dbgTkarbChangeNode(const QModelIndex& current, const QModelIndex& previous);
    void dbgTkarbEdited();

    void SorrendBeall(int index);
    void ModositasMod(bool on);
    void KeresTorol();

    // Modification mode.
    void saveModification();
    void cancelModification();
    void editorClosed();
    // New rows.
    std::optional<QString> askNewKey(const QString& proposal);
    void afterNewRow(const QString& key);

    // The grid follows the table's current row and the other way round.
    void syncViewToTable();
    void tableRowChanged();
    void showRefusal(const QString& error);
    QString keyOfCurrentRow() const;
    bool allowed(QChar operation) const { return m_operations.contains(operation, Qt::CaseInsensitive); }

    Tdm1& m_dm;
    std::map<QString, std::unique_ptr<MasterTable>> m_tables;
    TableGridModel* m_model = nullptr;
    TkarbDelegate* m_delegate = nullptr;

    // The settings of one Karb call.
    QPointer<MasterTable> m_table;
    bool m_maintenance = true;
    bool m_openedHere = false;
    QString m_operations;
    QList<Order> m_orders;
    int m_order = 0;
    PickListColumns m_pickLists;
    NewKeySettings m_keys;
    QString m_keyField;
    QString m_keyTitle;
    int m_leftOffset = 0;
    int m_width = 0;
    QDialog* m_editor = nullptr;
    QString m_chosenKey;

    bool m_modifying = false;
    bool m_unsaved = false;
    bool m_syncing = false;
    int m_lastKey = 0;
};

} // namespace teloran
