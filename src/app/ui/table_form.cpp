/*
 * Runs a dialog that browses a master table and either maintains its rows or picks one row's key.
 * Karb checks its arguments, and prepare sets up the table: filter, opening, sort orders, columns,
 * key settings and the starting row. Karb then runs the dialog modally and afterwards closes and
 * unfilters a table only if it opened it. While the dialog is shown, an application-wide event
 * filter passes each key press once to browsing keys or, while a row is being modified, to
 * modification keys. A row is edited either in the grid, with ModositasMod switching edit triggers
 * and buttons, or through the editor dialog given to Karb2. The m_syncing flag lets the table's
 * current row and the grid's current index follow each other without feeding back.
 */
#include "app/ui/table_form.h"

#include "app/core/data_module.h"
#include "app/core/table_grid_model.h"
#include "app/ui/input_query.h"
#include "app/ui/table_grid.h"
#include "common/core/clock.h"
#include "common/core/fields.h"
#include "common/core/layout_math.h"
#include "common/core/messages.h"
#include "common/core/text_utils.h"
#include "common/ui/buttons.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

// Designed pixel values; layOut scales each of them by ScaleFactor through its s helper.
constexpr int kLabelTop = 6;
constexpr int kGridTop = 28;
constexpr int kPanelHeight = 48;
// Caps the second column's width, applied only when every field of the table is shown.
constexpr int kMaxSecondColumnWidth = 200;

// Counts both the main keyboard's Return and the keypad's Enter as Enter.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// An editor form is cancelled by "Mégsem" or by being rejected (Esc, close box).
bool isCancelled(int modalResult)
{
    return modalResult == mrCancel || modalResult == QDialog::Rejected;
}

// Builds a sunken, centred status panel of fixed width and a fixed height of 22 pixels.
QLabel* panel(const QString& name, const QString& text, int width, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(width, 22);
    // Without this the Window colour that colour() sets would not be painted.
    label->setAutoFillBackground(true);
    return label;
}

// Sets the background and text roles; the background only shows on widgets that fill it, as
// panel's labels do.
void colour(QWidget* widget, const QColor& background, const QColor& text)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, text);
    widget->setPalette(colours);
}

QToolButton* speedButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFixedSize(26, 26);
    // Keeps focus on the grid, so keys typed after a click still reach the form's key handling
    // through the grid.
    button->setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy = button->sizePolicy();
    // A button hidden because its operation is not allowed keeps its place, so the other controls
    // in the row do not shift.
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

} // namespace

TdlTkarb::TdlTkarb(Tdm1& dm, QWidget* parent) : TdlAlap(parent), m_dm(dm)
{
    setObjectName(u"dlTkarb"_s);

    Label1 = new QLabel(u"Rendezettség szerinti keresés indítása: kezdőbetű(szám) lenyomásával."_s, this);
    Label1->setObjectName(u"Label1"_s);
    pnModosit = panel(u"pnModosit"_s, u"Módosítás"_s, 110, this);
    colour(pnModosit, QColor(0, 255, 0), Qt::black);
    // Shown only in modification mode, in Label1's place; ModositasMod swaps the two.
    pnModosit->hide();

    m_model = new TableGridModel(this);
    m_delegate = new TkarbDelegate(this);
    dbgTkarb = new TkarbGrid(this);
    dbgTkarb->setObjectName(u"dbgTkarb"_s);
    dbgTkarb->setModel(m_model);
    dbgTkarb->setItemDelegate(m_delegate);
    dbgTkarb->verticalHeader()->setDefaultSectionSize(dbgTkarb->fontMetrics().height() + 6);
    // Moving the grid's row moves the table's row and, while modifying, posts the edited row
    // (dbgTkarbChangeNode).
    connect(dbgTkarb->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TdlTkarb::dbgTkarbChangeNode);
    connect(dbgTkarb, &QAbstractItemView::doubleClicked, this, &TdlTkarb::dbgTkarbDblClick);
    // After the grid's own handling of a closing editor.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, &TdlTkarb::editorClosed,
            Qt::QueuedConnection);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 2, 4, 2);
    sbSorrend = speedButton(u"sbSorrend"_s, u"/"_s, u"Sorrend váltás"_s, Panel1);
    sbModosit = speedButton(u"sbModosit"_s, u"*"_s, u"Módosítás"_s, Panel1);
    sbTorol = speedButton(u"sbTorol"_s, u"-"_s, u"Törlés"_s, Panel1);
    sbFelvesz = speedButton(u"sbFelvesz"_s, u"+"_s, u"Új felvitel"_s, Panel1);
    for (QToolButton* button : {sbSorrend, sbModosit, sbTorol, sbFelvesz})
        row->addWidget(button);
    row->addSpacing(6);
    pnIndex = panel(u"pnIndex"_s, QString(), 140, Panel1);
    row->addWidget(pnIndex);
    auto* search = new QVBoxLayout;
    search->setSpacing(2);
    pnKeres = panel(u"pnKeres"_s, QString(), 110, Panel1);
    pnNincs = panel(u"pnNincs"_s, u"Nincs találat"_s, 110, Panel1);
    colour(pnNincs, Qt::red, Qt::white);
    // The "Nincs találat" panel keeps its space when hidden, so the panel row does not reflow as
    // searches fail and succeed.
    QSizePolicy keep = pnNincs->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    pnNincs->setSizePolicy(keep);
    pnNincs->hide();
    search->addWidget(pnKeres);
    search->addWidget(pnNincs);
    row->addLayout(search);
    row->addSpacing(6);
    gmRnb1 = new TgmRnb(Panel1);
    gmRnb1->setObjectName(u"gmRnb1"_s);
    // gmRnb1 is hidden while browsing in maintenance mode and must still hold its slot.
    QSizePolicy keepButton = gmRnb1->sizePolicy();
    keepButton.setRetainSizeWhenHidden(true);
    gmRnb1->setSizePolicy(keepButton);
    gmMgs1 = new TgmMgs(Panel1);
    gmMgs1->setObjectName(u"gmMgs1"_s);
    gmMgs1->setToolTip(u"Esc"_s);
    for (TGomb* button : {gmRnb1, gmMgs1}) {
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
    }

    connect(sbSorrend, &QToolButton::clicked, this, &TdlTkarb::sbSorrendClick);
    connect(sbModosit, &QToolButton::clicked, this, &TdlTkarb::sbModositClick);
    connect(sbTorol, &QToolButton::clicked, this, &TdlTkarb::sbTorolClick);
    connect(sbFelvesz, &QToolButton::clicked, this, &TdlTkarb::sbFelveszClick);
    connect(gmRnb1, &QPushButton::clicked, this, &TdlTkarb::gmRnb1Click);
    connect(gmMgs1, &QPushButton::clicked, this, &TdlTkarb::gmMgs1Click);
    // Every control exists now, so the geometry can be computed.
    layOut();
}

TdlTkarb::~TdlTkarb()
{
    // The tables in m_tables are destroyed with the members, before the child model, so the model
    // lets go of its table first.
    m_model->setTable(nullptr);
}

// Tables are cached by lower-cased name, so "Cikk" and "CIKK" share one MasterTable, made on first
// request and kept while the dialog lives.
MasterTable& TdlTkarb::table(const QString& tableName)
{
    std::unique_ptr<MasterTable>& table = m_tables[tableName.toLower()];
    if (!table)
        table = std::make_unique<MasterTable>(m_dm, tableName);
    return *table;
}

bool TdlTkarb::Karb(const QString& Title, MasterTable& Table, int Mode, const QString& Operations,
                    int InitialOrder, const QStringList& OrderNames, const QStringList& OrderTitles,
                    const QStringList& Fields, const QStringList& Titles, const QString& SearchText,
                    const QString& SearchField, const QString& Filter, const QString& PickLists,
                    const QString& NewKey, const QString& Fill, int KeyMaxLength, int KeyMinLength,
                    const QString& KeyField, int LeftOffset, int Width)
{
    // Packs the positional arguments and runs the same path as the KarbArguments overload.
    return Karb(Table, KarbArguments{Title, Mode, Operations, InitialOrder, OrderNames, OrderTitles, Fields,
                                     Titles, SearchText, SearchField, Filter, PickLists, NewKey, Fill,
                                     KeyMaxLength, KeyMinLength, KeyField, LeftOffset, Width});
}

// The editor dialog is used only during this one run: sbModositClick and afterNewRow run it
// instead of editing in the grid while m_editor is set.
bool TdlTkarb::Karb2(QDialog& Editor, MasterTable& Table, const KarbArguments& arguments)
{
    m_editor = &Editor;
    const bool result = Karb(Table, arguments);
    m_editor = nullptr;
    return result;
}

bool TdlTkarb::Karb(MasterTable& Table, const KarbArguments& arguments)
{
    // Arguments refused by karbArgumentError are reported and nothing is opened.
    if (const std::optional<QString> refusal = karbArgumentError(arguments)) {
        ShowPlainMessage(*refusal);
        return false;
    }
    // A run that ends without a choice leaves no key from an earlier run.
    m_chosenKey.clear();
    if (!prepare(Table, arguments)) {
        m_model->setTable(nullptr);
        return false;
    }
    // UniqueConnection avoids a second connection if the signal is still connected; the disconnect
    // after exec drops every connection from Table to this dialog.
    connect(&Table, &MasterTable::currentRowChanged, this, &TdlTkarb::tableRowChanged, Qt::UniqueConnection);
    const int result = exec();
    disconnect(&Table, nullptr, this, nullptr);
    // A table that was already open when Karb began is left open and filtered as it was.
    if (m_openedHere) {
        Table.close();
        if (Table.isFiltered())
            (void)Table.clearFilter();
    }
    m_model->setTable(nullptr);
    m_table = nullptr;
    // Only mrOk counts as success, which enterKey sets in selection mode.
    return result == mrOk;
}

bool TdlTkarb::prepare(MasterTable& table, const KarbArguments& a)
{
    // The buttons act through the keys only.
    gmRnb1->setModalResult(0);
    gmMgs1->setModalResult(0);
    setWindowTitle(a.Title);
    m_table = &table;
    // Mode 1 is selection, where Enter chooses a row's key; every other mode is maintenance.
    m_maintenance = a.Mode != 1;
    m_operations = a.Operations;
    // The letters U, M and T in Operations allow adding, modifying and deleting.
    sbFelvesz->setVisible(allowed(u'U'));
    sbModosit->setVisible(allowed(u'M'));
    sbTorol->setVisible(allowed(u'T'));

    // The filter is read with the rows.
    const QString filterField = ERTC(1, a.Filter, false);
    // An empty Filter clears any earlier filter; otherwise ERTC's first and second parts of Filter
    // are passed as field and value.
    Result<> filtered =
        a.Filter.isEmpty() ? table.clearFilter() : table.setFilter(filterField, ERTC(2, a.Filter, false));
    // Taken after filtering, so Karb later knows whether it must close the table.
    m_openedHere = !table.isOpen();
    if (filtered && m_openedHere)
        filtered = table.open();
    if (!filtered) {
        Uzenet(filtered.error(), u'H', u"R"_s);
        return false;
    }

    m_orders.clear();
    m_order = a.InitialOrder;
    // At most kMaxSortOrders orders are kept, and OrderTitles is indexed alongside OrderNames. An
    // order named like SearchField (case-insensitively) overrides InitialOrder, and the last such
    // match wins.
    for (int i = 0; i < std::min<qsizetype>(a.OrderNames.size(), kMaxSortOrders); ++i) {
        m_orders.append({a.OrderNames[i], a.OrderTitles[i]});
        if (a.OrderNames[i].toUpper() == a.SearchField.toUpper())
            m_order = i;
    }
    // Example: InitialOrder 5 with three orders falls back to order 0.
    if (m_order < 0 || m_order >= m_orders.size())
        m_order = 0;
    SorrendBeall(m_order);

    m_pickLists = PickListColumns::parse(a.PickLists);
    m_model->setTable(&table);
    setUpColumns(a);

    // m_keyField was just set by setUpColumns; a key field that is not found gives a field size of
    // 0.
    const int keyFieldIndex = table.fieldIndex(m_keyField);
    const int fieldSize = keyFieldIndex >= 0 ? table.fields()[keyFieldIndex].size : 0;
    m_keys = newKeySettings(a.NewKey, a.Fill, a.KeyMaxLength, a.KeyMinLength, fieldSize);
    // A maximum key length of 0 is reported as a missing key field, and the dialog still opens.
    if (m_keys.maxLength == 0)
        ShowPlainMessage(u"A kulcsmező nem található."_s);

    // The initial search moves the table only when initialSearchRow finds a row; otherwise it
    // stays on the first row.
    table.first();
    if (!a.SearchText.isEmpty()) {
        if (const std::optional<int> row = initialSearchRow(table, a.SearchField, a.SearchText))
            table.setCurrentRow(*row);
    }
    m_leftOffset = a.LeftOffset;
    m_width = a.Width;
    // Every run starts browsing with an empty search, whatever state the last run ended in.
    ModositasMod(false);
    KeresTorol();
    syncViewToTable();
    if (m_model->columnCount() > 0 && table.currentRow() >= 0)
        dbgTkarb->setCurrentIndex(m_model->index(table.currentRow(), 0));
    dbgTkarb->setFocus(Qt::OtherFocusReason);
    return true;
}

void TdlTkarb::setUpColumns(const KarbArguments& a)
{
    MasterTable& table = *m_table;
    QList<int> fields;
    QStringList names;
    // An empty Fields list, or one whose first entry is empty, shows every field in table order.
    const bool allFields = a.Fields.isEmpty() || a.Fields.front().isEmpty();
    if (allFields) {
        for (int i = 0; i < table.fields().size(); ++i)
            fields.append(i);
    } else {
        for (const QString& name : a.Fields) {
            const int field = table.fieldIndex(name);
            // Unknown field names are reported and skipped, so columns follow only the fields that
            // were found.
            if (field < 0) {
                ShowPlainMessage(u"A mező nem található: "_s + name);
                continue;
            }
            fields.append(field);
        }
    }
    for (int field : fields)
        names.append(table.fields()[field].name);
    QStringList titles;
    // Titles are used only when the first one is non-empty, and are cut to the number of columns.
    if (!a.Titles.isEmpty() && !a.Titles.front().isEmpty())
        titles = a.Titles.mid(0, fields.size());
    m_model->setColumns(fields, titles);
    const QList<QStringList> items = m_pickLists.itemsForColumns(names);
    for (int column = 0; column < items.size(); ++column)
        m_model->setPickList(column, items[column]);

    // The first column of the fixed band alone when every field is shown,
    // the first two otherwise.
    for (int column = 0; column < fields.size(); ++column) {
        dbgTkarb->setColumnHidden(column, false);
        int width = defaultColumnWidth(column);
        // Example: with all fields shown, a 320-pixel second column is narrowed to 200; other
        // columns keep their default width.
        if (allFields && column == 1)
            width = std::min(width, kMaxSecondColumnWidth);
        dbgTkarb->setColumnWidthKept(column, width);
    }
    // The fixed band is one column when all fields are shown and two otherwise.
    dbgTkarb->setFixedColumnCount(allFields ? 1 : 2);

    // A KeyField that is not among the columns makes column 0 the key column.
    const int keyColumn = std::max(0, m_model->columnOfField(table.fieldIndex(a.KeyField)));
    m_model->setKeyColumn(keyColumn);
    // With no columns the key field is empty; m_keyTitle is the key column's header text.
    m_keyField = fields.isEmpty() ? QString() : table.fields()[fields[keyColumn]].name;
    m_keyTitle = m_model->headerData(keyColumn, Qt::Horizontal).toString();
}

int TdlTkarb::defaultColumnWidth(int column) const
{
    const QFontMetrics metrics(dbgTkarb->font());
    const int field = m_model->fieldOfColumn(column);
    const FieldInfo& info = m_table->fields()[field];
    // Text fields get one character per field-size unit, up to 30, or 30 when the size is not
    // positive; other kinds get 10. Example: a text field of size 8 titled "Megnevezés" becomes 10
    // characters wide, because the header has 10 characters.
    int characters = info.kind == FieldKind::Text ? (info.size > 0 ? std::min(info.size, 30) : 30) : 10;
    characters =
        std::max<int>(characters, int(m_model->headerData(column, Qt::Horizontal).toString().size()));
    // The extra 14 pixels are added to the character width.
    return characters * metrics.averageCharWidth() + 14;
}

void TdlTkarb::layOut()
{
    const int width = this->width();
    const int height = this->height();
    const auto s = [](int designed) { return roundHalfEven(designed * ScaleFactor()); };
    // The panel's controls may just have been scaled: its size is asked anew.
    for (QLayout* inner : Panel1->findChildren<QLayout*>())
        inner->invalidate();
    Panel1->layout()->invalidate();
    const QSize panelSize = Panel1->layout()->sizeHint();
    const TkarbResizeLayout layout = tkarbResizeLayout(width, panelSize.width(), ScaleFactor());
    // The grid is centred horizontally, and Label1 spans the same centred width.
    const int left = (width - layout.gridWidth) / 2;
    Label1->setGeometry(left, s(kLabelTop), std::max(0, width - 2 * left), s(18));
    pnModosit->move(left, s(kLabelTop) - 2);
    QScrollBar* band = dbgTkarb->bandScrollBar();
    const int bandHeight = band->sizeHint().height();
    const int panelHeight = s(kPanelHeight);
    const int gridTop = s(kGridTop);
    // The grid takes the height left after the top offset, panel, band scroll bar and a margin,
    // but never less than 40 pixels.
    const int gridHeight = std::max(40, height - gridTop - panelHeight - bandHeight - s(8));
    dbgTkarb->setGeometry(left, gridTop, layout.gridWidth, gridHeight);
    // The band scroll bar sits directly under the grid, at the grid's width.
    band->setGeometry(left, gridTop + gridHeight, layout.gridWidth, bandHeight);
    // A window narrower than the buttons keeps their beginning in sight.
    Panel1->setGeometry(std::max(left, layout.panelLeft), height - panelHeight - s(4), panelSize.width(),
                        panelHeight);
}

void TdlTkarb::resizeEvent(QResizeEvent* event)
{
    // Geometry is recomputed after the base class has handled the resize.
    TdlAlap::resizeEvent(event);
    layOut();
}

void TdlTkarb::FormActivate()
{
    TdlAlap::FormActivate();
    const QWidget* main = mainForm();
    if (!main || main == this)
        return;
    // The form is placed horizontally against the main form from m_leftOffset and m_width; when
    // tkarbPlacement returns nothing, the form stays where it is.
    const std::optional<FormPlacement> placement = tkarbPlacement(
        m_leftOffset, m_width, main->frameGeometry().x(), main->frameGeometry().width(), main->width());
    if (!placement)
        return;
    // The placement width is an outer frame width, so the window's decoration is subtracted before
    // resizing; the height and vertical position stay.
    if (placement->width > 0)
        resize(placement->width - (frameGeometry().width() - this->width()), this->height());
    move(placement->left, pos().y());
}

void TdlTkarb::showEvent(QShowEvent* event)
{
    TdlAlap::showEvent(event);
    // The form sees every key before its controls.
    qApp->installEventFilter(this);
}

void TdlTkarb::hideEvent(QHideEvent* event)
{
    // Removed when hidden, so keys are no longer taken after the dialog closes.
    qApp->removeEventFilter(this);
    TdlAlap::hideEvent(event);
}

bool TdlTkarb::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses to widgets in this dialog's window are handled; everything else passes on.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    // Once per key: where it is first delivered.
    if (const QWidget* focus = focusWidget(); focus ? widget != focus : widget != this)
        return false;
    return keyPressed(static_cast<QKeyEvent*>(event));
}

bool TdlTkarb::keyPressed(QKeyEvent* event)
{
    // Recorded before the open check; editorClosed reads it to tell whether Enter closed the cell
    // editor.
    m_lastKey = event->key();
    if (!m_table || !m_table->isOpen())
        return false;
    return m_modifying ? modificationKey(event) : browsingKey(event);
}

bool TdlTkarb::browsingKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    // Enter chooses or starts modifying, then clears the search text.
    if (isEnter(key)) {
        enterKey();
        KeresTorol();
        return true;
    }
    if (key == Qt::Key_Escape) {
        done(mrCancel);
        return true;
    }
    // Only the keypad's + - / * run operations; sbFelveszClick and the others check for themselves
    // whether they are allowed.
    if (keypad &&
        (key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_Slash || key == Qt::Key_Asterisk)) {
        if (key == Qt::Key_Plus)
            sbFelveszClick();
        else if (key == Qt::Key_Minus)
            sbTorolClick();
        else if (key == Qt::Key_Slash)
            sbSorrendClick();
        else
            sbModositClick();
        return true;
    }
    if (key == Qt::Key_Backspace) {
        // Backspace reaches typeAhead as '\b'.
        FormKeyPress(u'\b');
        return true;
    }
    const QString text = event->text();
    // Printable keys without Ctrl are consumed, so the grid never sees them. The four operation
    // characters from the main keyboard are swallowed without being typed; arrows and other keys
    // fall through to the grid.
    if (text.size() == 1 && text[0].isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        // The operation keys type nothing, from either keyboard.
        if (!u"-*/+"_s.contains(text[0]))
            FormKeyPress(text[0]);
        return true;
    }
    return false;
}

bool TdlTkarb::modificationKey(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // A changed cell editor drops its own change first.
        if (dbgTkarb->isEditorModified())
            return false;
        cancelModification();
        return true;
    }
    if (isEnter(key) && event->modifiers().testFlag(Qt::ControlModifier)) {
        saveModification();
        return true;
    }
    if (isEnter(key)) {
        // With an editor open, Enter goes to the editor, and editorClosed later moves to the next
        // cell; with none open, the move happens here.
        if (dbgTkarb->currentEditor())
            return false; // the editor takes the value; editorClosed moves on
        dbgTkarbEdited();
        return true;
    }
    // The printable key still reaches the editor, since false is returned.
    if (QWidget* editor = dbgTkarb->currentEditor();
        editor && !event->text().isEmpty() && event->text()[0].isPrint())
        editor->setProperty("tkarbModified", true);
    return false;
}

void TdlTkarb::FormKeyPress(QChar key)
{
    // typeAhead works from the shown search text and the new key: the table moves only when a row
    // is found, the failure panel follows notFound, and the panel shows the new text.
    const TypeAheadStep step = typeAhead(*m_table, pnKeres->text(), key);
    if (step.row)
        m_table->setCurrentRow(*step.row);
    pnNincs->setVisible(step.notFound);
    pnKeres->setText(step.text);
}

void TdlTkarb::enterKey()
{
    // In maintenance, Enter starts a modification only when the last search did not fail.
    if (m_maintenance) {
        if (pnNincs->isHidden())
            sbModositClick();
        return;
    }
    if (m_table->isEmpty())
        return;
    // In selection mode the current row's key is kept and the dialog closes with mrOk.
    m_chosenKey = keyOfCurrentRow();
    done(mrOk);
}

QString TdlTkarb::keyOfCurrentRow() const
{
    // Reads the key from the table's current row, which may differ from the grid's row while they
    // are being synced.
    return m_table->text(m_table->currentRow(), m_table->fieldIndex(m_keyField));
}

void TdlTkarb::SorrendBeall(int index)
{
    // Out-of-range indices are ignored.
    if (index < 0 || index >= m_orders.size())
        return;
    const Order& order = m_orders[index];
    // The table is re-sorted only when its sort expression differs, compared case-insensitively. A
    // refused sort is reported, but the order title is still shown.
    if (m_table && m_table->sortExpression().compare(order.name, Qt::CaseInsensitive) != 0) {
        if (const Result<> sorted = m_table->setSortExpression(order.name); !sorted)
            ShowPlainMessage(sorted.error());
    }
    pnIndex->setText(order.title);
}

void TdlTkarb::ModositasMod(bool on)
{
    // Each switch of mode starts with no unsaved Enter moves.
    m_unsaved = false;
    m_modifying = on;
    if (on) {
        // The table starts editing its current row, and any key or change of cell opens a cell
        // editor.
        m_table->edit(m_table->currentRow());
        m_model->setEditingEnabled(true);
        dbgTkarb->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
        gmRnb1->setToolTip(u"Ctrl + Enter"_s);
        gmRnb1->setText(u"Rendben"_s);
        gmRnb1->setVisible(true);
        gmMgs1->setText(u"Mégsem"_s);
    } else {
        // Leaving modification drops an open editor's text and any pending row edit, without
        // posting.
        dbgTkarb->closeEditorWithoutCommit();
        if (m_table && m_table->isEditing())
            m_table->cancel();
        m_model->setEditingEnabled(false);
        dbgTkarb->setEditTriggers(QAbstractItemView::NoEditTriggers);
        gmRnb1->setToolTip(u"Enter"_s);
        gmRnb1->setText(u"Választ"_s);
        // While browsing in maintenance mode there is nothing to choose, so "Választ" is hidden.
        gmRnb1->setVisible(!m_maintenance);
        gmMgs1->setText(u"Bezár"_s);
    }
    pnModosit->setVisible(on);
    Label1->setVisible(!on);
    gmMgs1->setVisible(true);
}

void TdlTkarb::KeresTorol()
{
    pnKeres->clear();
    pnNincs->hide();
}

bool TdlTkarb::hasUnsavedChanges() const
{
    // Unsaved changes are Enter moves made since entering modification, a dirty table row, or a
    // changed open editor; the last two count only while modifying.
    return m_unsaved || (m_modifying && ((m_table && m_table->isDirty()) || dbgTkarb->isEditorModified()));
}

void TdlTkarb::sbSorrendClick()
{
    // The order is not changed while a row is being modified.
    if (m_modifying || m_orders.isEmpty())
        return;
    m_order = nextSortOrder(m_order, int(m_orders.size()));
    SorrendBeall(m_order);
    // The search text belonged to the old order, so it is cleared.
    KeresTorol();
}

void TdlTkarb::sbModositClick()
{
    if (!allowed(u'M') || m_modifying || !m_table || m_table->isEmpty())
        return;
    // With an editor dialog, the key is remembered before it runs. Unless the editor is cancelled,
    // the table is re-read and Keres finds the row again by key within the current filter.
    if (m_editor) {
        const QString key = keyOfCurrentRow();
        if (!isCancelled(m_editor->exec())) {
            if (const Result<> read = m_table->reopen(); !read)
                showRefusal(read.error());
            Keres(*m_table, m_keyField, key, m_table->filterField(), m_table->filterValue().toString());
        }
        return;
    }
    ModositasMod(true);
    KeresTorol();
    QModelIndex current = dbgTkarb->currentIndex();
    if (!current.isValid())
        current = m_model->index(m_table->currentRow(), 0);
    // Editing does not start on the key column: with more than one column, it moves to column 1
    // when the key is column 0, and to column 0 otherwise. Example: key column 2 moves to column
    // 0.
    if (current.column() == m_model->keyColumn() && m_model->columnCount() > 1)
        current = m_model->index(current.row(), current.column() == 0 ? 1 : 0);
    dbgTkarb->setCurrentIndex(current);
    // The CurrentChanged trigger may already have opened an editor.
    if (!dbgTkarb->currentEditor())
        dbgTkarb->edit(current);
}

void TdlTkarb::sbTorolClick()
{
    if (!allowed(u'T') || m_modifying || !m_table || m_table->isEmpty())
        return;
    // The row is deleted only when the user answers yes; a refused delete is reported.
    if (Parbeszed(0, u"Valóban TÖRLI ezt a törzsadatot ?"_s) == mrYes) {
        if (const Result<> deleted = m_table->deleteRow(m_table->currentRow()); !deleted)
            showRefusal(deleted.error());
    }
    KeresTorol();
}

std::optional<QString> TdlTkarb::askNewKey(const QString& proposal)
{
    const QString caption = u"Új törzsadat"_s;
    const bool date = m_keys.mode == u"DAT";
    const auto ask = [&](const QString& value) {
        return date ? DateQuery(caption, m_keyTitle, value, this)
                    : InputQuery(caption, m_keyTitle, value, this);
    };
    // AUTO keys are taken as proposed, without asking.
    if (m_keys.mode == u"AUTO")
        return proposal.trimmed();
    std::optional<QString> answer = ask(proposal);
    if (!answer)
        return std::nullopt;
    *answer = answer->trimmed();
    // Date keys are asked again until IsValidDate accepts them; other keys are asked again until
    // their length fits, with a message each time. Cancelling any prompt aborts with nullopt, and
    // each repeat prompt shows the trimmed rejected answer.
    if (date) {
        while (!IsValidDate(*answer, true)) {
            answer = ask(*answer);
            if (!answer)
                return std::nullopt;
            *answer = answer->trimmed();
        }
        return answer;
    }
    while (!keyLengthFits(*answer, m_keys)) {
        ShowPlainMessage(keyLengthMessage(m_keys));
        answer = ask(*answer);
        if (!answer)
            return std::nullopt;
        *answer = answer->trimmed();
    }
    return answer;
}

void TdlTkarb::sbFelveszClick()
{
    if (!allowed(u'U') || m_modifying || !m_table)
        return;
    std::optional<QString> highest;
    // The highest existing key is looked up only when a key mode is set; proposeKey then also gets
    // today's date.
    if (!m_keys.mode.isEmpty()) {
        if (const std::optional<int> row = m_table->lastByField(m_keyField))
            highest = m_table->text(*row, m_table->fieldIndex(m_keyField));
    }
    const std::optional<QString> answer = askNewKey(proposeKey(m_keys, highest, Clock::today()));
    if (!answer)
        return;
    const QString key = storedKey(*answer, m_keys);
    // A duplicate key is refused before anything is appended.
    if (keyExists(*m_table, m_keyField, key)) {
        ShowPlainMessage(u"Ez a törzsadat már létezik."_s);
        return;
    }
    // The new record gets only its key; the other fields are filled by editing afterwards.
    if (const Result<> added = m_table->appendRecord({{m_keyField, key}}); !added) {
        showRefusal(added.error());
        return;
    }
    afterNewRow(key);
    KeresTorol();
}

void TdlTkarb::afterNewRow(const QString& key)
{
    // The grid follows the table's current row first; with a single column there is nothing left
    // to edit.
    syncViewToTable();
    if (m_model->columnCount() <= 1)
        return;
    if (m_editor) {
        // Cancelling the editor deletes the table's current row again.
        if (isCancelled(m_editor->exec())) {
            if (const Result<> deleted = m_table->deleteRow(m_table->currentRow()); !deleted)
                showRefusal(deleted.error());
            return;
        }
        if (const Result<> read = m_table->reopen(); !read)
            showRefusal(read.error());
        Keres(*m_table, m_keyField, key, m_table->filterField(), m_table->filterValue().toString());
        return;
    }
    ModositasMod(true);
    // Inline editing of the new row starts on the first column that is not the key column.
    const QModelIndex second = m_model->index(m_table->currentRow(), m_model->keyColumn() == 1 ? 0 : 1);
    dbgTkarb->setCurrentIndex(second);
    if (!dbgTkarb->currentEditor())
        dbgTkarb->edit(second);
}

void TdlTkarb::gmRnb1Click()
{
    // Focus goes back to the grid, so later keys go through it again.
    dbgTkarb->setFocus(Qt::OtherFocusReason);
    if (m_modifying)
        saveModification();
    else if (m_table && m_table->isOpen())
        enterKey();
}

void TdlTkarb::gmMgs1Click()
{
    dbgTkarb->setFocus(Qt::OtherFocusReason);
    if (m_modifying)
        cancelModification();
    else
        done(mrCancel);
}

void TdlTkarb::dbgTkarbDblClick()
{
    // A double click only chooses or starts modifying while browsing.
    if (!m_modifying && m_table && m_table->isOpen()) {
        enterKey();
        KeresTorol();
    }
}

void TdlTkarb::saveModification()
{
    // The editor's text is committed before posting, so the post includes it.
    dbgTkarb->commitAndCloseEditor();
    // While posting, table row changes are not mirrored to the grid.
    m_syncing = true;
    const Result<> saved = m_table->post();
    m_syncing = false;
    // After a refusal, the row stays in modification mode with its changes, and the grid is
    // realigned to the table.
    if (!saved) {
        showRefusal(saved.error());
        syncViewToTable();
        return;
    }
    ModositasMod(false);
    KeresTorol();
    syncViewToTable();
}

void TdlTkarb::cancelModification()
{
    dbgTkarb->closeEditorWithoutCommit();
    m_table->cancel();
    ModositasMod(false);
}

void TdlTkarb::editorClosed()
{
    // Runs queued after the editor closes. Only a close by Enter moves on, and m_lastKey is reset
    // so a later close, for example by a change of focus, does not move again.
    if (m_modifying && isEnter(m_lastKey)) {
        m_lastKey = 0;
        dbgTkarbEdited();
    }
}

void TdlTkarb::dbgTkarbEdited()
{
    if (!m_table || !m_table->isOpen() || !m_modifying)
        return;
    const QModelIndex current = dbgTkarb->currentIndex();
    const int columns = m_model->columnCount();
    if (!current.isValid() || columns < 2)
        return;
    const QHeaderView* header = dbgTkarb->horizontalHeader();
    // Moves to the next column in visual order and wraps to visual position 1, skipping position
    // 0. Example: with 4 columns, leaving visual 3 gives 4, which wraps to 1.
    int visual = header->visualIndex(current.column()) + 1;
    if (visual >= columns)
        visual = 1;
    const QModelIndex next = m_model->index(current.row(), header->logicalIndex(visual));
    dbgTkarb->setCurrentIndex(next);
    if (!dbgTkarb->currentEditor())
        dbgTkarb->edit(next);
    // Marks the row as changed, so closing the dialog asks before dropping it.
    m_unsaved = true;
}

void TdlTkarb::dbgTkarbChangeNode(const QModelIndex& current, const QModelIndex&)
{
    // Changes caused by syncViewToTable or by posting are ignored.
    if (m_syncing || !m_table || !current.isValid())
        return;
    m_syncing = true;
    // The table moves first; while modifying, the post that follows saves the row being edited.
    // While browsing, nothing is posted and saved keeps its default.
    m_table->setCurrentRow(current.row());
    Result<> saved;
    if (m_modifying)
        saved = m_table->post();
    m_syncing = false;
    if (!saved) {
        // The row keeps its changes and stays the one being modified.
        showRefusal(saved.error());
        m_syncing = true;
        // The table goes back to the edited row. The grid is realigned later, because this runs
        // inside the grid's own current-row change.
        m_table->setCurrentRow(m_table->editRow());
        m_syncing = false;
        QMetaObject::invokeMethod(this, &TdlTkarb::syncViewToTable, Qt::QueuedConnection);
        return;
    }
    // A saved row ends modification, and the grid is realigned after ModositasMod.
    if (m_modifying) {
        ModositasMod(false);
        syncViewToTable();
    }
    KeresTorol();
}

void TdlTkarb::syncViewToTable()
{
    if (!m_table)
        return;
    const int row = m_table->currentRow();
    // Does nothing without a current row or columns, or when the grid is already on the table's
    // row; otherwise the grid keeps its column, or uses column 0.
    if (row < 0 || m_model->columnCount() == 0)
        return;
    const QModelIndex current = dbgTkarb->currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    // Keeps dbgTkarbChangeNode from posting or moving the table back.
    m_syncing = true;
    dbgTkarb->setCurrentIndex(m_model->index(row, current.isValid() ? current.column() : 0));
    m_syncing = false;
}

void TdlTkarb::tableRowChanged()
{
    // Searches, appends and deletes move the table; the grid follows unless the change came from
    // the grid or from a post.
    if (!m_syncing)
        syncViewToTable();
}

void TdlTkarb::showRefusal(const QString& error)
{
    // Prefixes the database's refusal text with a fixed message.
    Uzenet(u"Az adatbázis nem fogadta el a változást:;"_s + error, u'H', u"R"_s);
}

bool TdlTkarb::FormCloseQuery(int modalResult)
{
    Q_UNUSED(modalResult);
    // With unsaved changes, any answer other than yes keeps the dialog open.
    if (hasUnsavedChanges() &&
        Uzenet(u"A változásokat nem mentette.;Valóban kilép?"_s, u'K', u"IN"_s) != mrYes)
        return false;
    // Closing drops any modification that has not been posted.
    if (m_modifying)
        cancelModification();
    // FormClose.
    KeresTorol();
    return true;
}

} // namespace teloran
