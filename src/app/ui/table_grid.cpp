/*
 * Builds the form's grid with two column bands, and its cell editors. TkarbGrid always shows the
 * first m_fixed visual columns and scrolls the rest by hiding the first m_offset of them.
 * setScrollOffset, scrollTo and the band bar all change m_offset and go through applyOffset, which
 * toggles hidden columns and then updateGeometries, which fits the band bar to maximumOffset.
 * Widths are kept per logical column in m_widths, so a column comes back at its own width when it
 * is shown again. TkarbDelegate chooses an editor from the model's pick list, field kind and field
 * size roles, and marks in a property whether the user changed it.
 */
#include "app/ui/table_grid.h"

#include "app/core/master_table.h"
#include "app/core/table_grid_model.h"
#include "common/core/clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

constexpr auto kModified = "tkarbModified";
constexpr int kDefaultWidth = 100;

void markModified(QWidget* editor)
{
    editor->setProperty(kModified, true);
}

} // namespace

TkarbGrid::TkarbGrid(QWidget* parent) : QTableView(parent)
{
    // The bar is created as a child of the grid's parent so the form can place it under the grid;
    // its value is the scroll offset.
    m_bandBar = new QScrollBar(Qt::Horizontal, parent);
    m_bandBar->setObjectName(u"sbOszlopok"_s);
    m_bandBar->setRange(0, 0);
    m_bandBar->hide();
    connect(m_bandBar, &QScrollBar::valueChanged, this, &TkarbGrid::setScrollOffset);

    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TkarbGrid::sectionMoved);
    // Records a width the user drags. Sizes reported while applyOffset hides or shows columns are
    // ignored, and so are zero sizes, so a hidden column keeps its last real width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (m_applying || size <= 0)
            return;
        if (logical >= m_widths.size())
            m_widths.resize(logical + 1, kDefaultWidth);
        m_widths[logical] = size;
        updateGeometries();
    });
}

void TkarbGrid::setFixedColumnCount(int count)
{
    m_fixed = std::max(0, count);
    m_offset = 0;
    applyOffset();
}

void TkarbGrid::setColumnWidthKept(int column, int width)
{
    if (column >= m_widths.size())
        m_widths.resize(column + 1, kDefaultWidth);
    m_widths[column] = width;
    setColumnWidth(column, width);
}

int TkarbGrid::columnWidthAt(int visual) const
{
    const int logical = horizontalHeader()->logicalIndex(visual);
    return logical >= 0 && logical < m_widths.size() ? m_widths[logical] : kDefaultWidth;
}

// Returns the smallest number of scrolling columns to hide so the fixed columns plus the rest fit
// in the viewport. Example: fixed 100+100, three scrolling columns of 150, viewport 400: k=0 gives
// 650, k=1 gives 500, k=2 gives 350, so the result is 2.
int TkarbGrid::maximumOffset() const
{
    const int count = model() ? model()->columnCount() : 0;
    const int scrolling = count - m_fixed;
    if (scrolling <= 0)
        return 0;
    int fixedWidth = 0;
    for (int v = 0; v < m_fixed; ++v)
        fixedWidth += columnWidthAt(v);
    for (int k = 0; k < scrolling; ++k) {
        int rest = 0;
        for (int v = m_fixed + k; v < count; ++v)
            rest += columnWidthAt(v);
        if (fixedWidth + rest <= viewport()->width())
            return k;
    }
    return scrolling - 1;
}

void TkarbGrid::setScrollOffset(int offset)
{
    // Values from the bar or from callers are clamped. When the offset is unchanged but the bar
    // shows another value, applyOffset still runs, so updateGeometries puts the bar back on the
    // offset.
    offset = std::clamp(offset, 0, maximumOffset());
    if (offset == m_offset && m_bandBar->value() == offset)
        return;
    m_offset = offset;
    applyOffset();
}

void TkarbGrid::applyOffset()
{
    const int count = model() ? model()->columnCount() : 0;
    m_applying = true;
    // Visual columns m_fixed up to m_fixed+m_offset-1 are hidden and every later one is shown;
    // fixed columns are never touched.
    for (int v = m_fixed; v < count; ++v) {
        const int logical = horizontalHeader()->logicalIndex(v);
        const bool hide = v < m_fixed + m_offset;
        if (isColumnHidden(logical) != hide)
            setColumnHidden(logical, hide);
    }
    m_applying = false;
    updateGeometries();
}

void TkarbGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The view itself never scrolls sideways: the band does.
    horizontalScrollBar()->setRange(0, 0);
    if (!m_bandBar)
        return;
    const int maximum = maximumOffset();
    const QSignalBlocker blocker(m_bandBar);
    // The range reaches at least the current offset, so the bar still fits the band when wider
    // columns make maximumOffset drop below it. Signals are blocked so setting the value does not
    // call setScrollOffset back.
    m_bandBar->setRange(0, std::max(maximum, m_offset));
    m_bandBar->setPageStep(1);
    m_bandBar->setValue(m_offset);
    m_bandBar->setVisible(maximum > 0 || m_offset > 0);
}

void TkarbGrid::sectionMoved(int logical, int oldVisual, int newVisual)
{
    // A column stays in its band.
    if ((oldVisual < m_fixed) == (newVisual < m_fixed))
        return;
    // A move across the border between the bands is undone. The section now at newVisual goes back
    // to oldVisual, with header signals blocked so this handler is not entered again.
    const QSignalBlocker blocker(horizontalHeader());
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(logical), oldVisual);
}

// Before the normal scroll, brings a scrolling column into view. The offset starts at the current
// one, or lower when the target is left of the shown columns, and grows until the fixed width plus
// the columns from the offset to the target fit. Example: fixed 200, viewport 400, scrolling
// columns of 150, target the third scrolling column: 650, 500, then 350 fits at offset 2.
void TkarbGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.isValid() && model()) {
        const int visual = horizontalHeader()->visualIndex(index.column());
        if (visual >= m_fixed) {
            int fixedWidth = 0;
            for (int v = 0; v < m_fixed; ++v)
                fixedWidth += columnWidthAt(v);
            int offset = std::min(m_offset, visual - m_fixed);
            const auto fits = [&] {
                int width = fixedWidth;
                for (int v = m_fixed + offset; v <= visual; ++v)
                    width += columnWidthAt(v);
                return width <= viewport()->width();
            };
            while (offset < visual - m_fixed && !fits())
                ++offset;
            if (offset != m_offset) {
                m_offset = offset;
                applyOffset();
            }
        }
    }
    QTableView::scrollTo(index, hint);
}

QModelIndex TkarbGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return QTableView::moveCursor(action, modifiers);
    // Sideways moves go over the scrolled-away columns too.
    const QHeaderView* header = horizontalHeader();
    // Moves count visual positions, so the scrollTo that follows a move unhides the target.
    // MoveNext from the last column wraps to the next row's first column, and MovePrevious wraps
    // to the previous row's last column; at the table's ends the cell stays.
    const int visual = header->visualIndex(current.column());
    const int last = model()->columnCount() - 1;
    const int row = current.row();
    const auto at = [&](int r, int v) { return model()->index(r, header->logicalIndex(v)); };
    switch (action) {
    case MoveLeft:
        return visual > 0 ? at(row, visual - 1) : current;
    case MoveRight:
        return visual < last ? at(row, visual + 1) : current;
    case MoveHome:
        return modifiers & Qt::ControlModifier ? QTableView::moveCursor(action, modifiers) : at(row, 0);
    case MoveEnd:
        return modifiers & Qt::ControlModifier ? QTableView::moveCursor(action, modifiers) : at(row, last);
    case MoveNext:
        if (visual < last)
            return at(row, visual + 1);
        return row + 1 < model()->rowCount() ? at(row + 1, 0) : current;
    case MovePrevious:
        if (visual > 0)
            return at(row, visual - 1);
        return row > 0 ? at(row - 1, last) : current;
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

QWidget* TkarbGrid::currentEditor() const
{
    return indexWidget(currentIndex());
}

void TkarbGrid::commitAndCloseEditor()
{
    if (QWidget* editor = currentEditor()) {
        // commitData writes through the delegate's setModelData; NoHint keeps the current cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TkarbGrid::closeEditorWithoutCommit()
{
    if (QWidget* editor = currentEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TkarbGrid::isEditorModified() const
{
    const QWidget* editor = currentEditor();
    // Only user input counts: textEdited and activated are not emitted when setEditorData fills
    // the editor.
    return editor && editor->property(kModified).toBool();
}

QWidget* TkarbDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const auto kind = FieldKind(index.data(TableGridModel::FieldKindRole).toInt());
    const QStringList items = index.data(TableGridModel::PickListRole).toStringList();
    QWidget* editor = nullptr;
    // A pick list takes precedence over the field kind. Logical and large fields get no editor, so
    // the grid opens none for them.
    if (!items.isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        combo->addItems(items);
        connect(combo, &QComboBox::activated, combo, [combo] { markModified(combo); });
        editor = combo;
    } else if (kind == FieldKind::Boolean || kind == FieldKind::Large) {
        return nullptr; // toggled in place / not edited
    } else if (kind == FieldKind::Date) {
        auto* date = new QDateEdit(parent);
        date->setDisplayFormat(u"yyyy.MM.dd"_s);
        editor = date;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        if (kind == FieldKind::Real || kind == FieldKind::Integer) {
            // Real takes an optional minus, digits, and one "." or "," with digits after it, e.g.
            // "-12,5" but not "1.2.3"; Integer takes only a minus and digits. Only the other kinds
            // are limited to the field size.
            const QString pattern = kind == FieldKind::Real ? u"-?\\d*([.,]\\d*)?"_s : u"-?\\d*"_s;
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), line));
        } else if (const int size = index.data(TableGridModel::FieldSizeRole).toInt(); size > 0) {
            line->setMaxLength(size);
        }
        connect(line, &QLineEdit::textEdited, line, [line] { markModified(line); });
        editor = line;
    }
    Q_UNUSED(option);
    editor->setProperty(kModified, false);
    return editor;
}

void TkarbDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The stored value is the item or, cut by its field, the item's beginning.
        const QString text = value.toString();
        int found = -1;
        // For example, the stored value "Bud" selects "Budapest". An empty value or no match
        // leaves no item selected.
        for (int i = 0; i < combo->count() && !text.isEmpty(); ++i) {
            if (combo->itemText(i) == text || combo->itemText(i).startsWith(text)) {
                found = i;
                break;
            }
        }
        combo->setCurrentIndex(found);
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        // An empty or invalid stored date opens the editor on Clock's today.
        date->setDate(value.toDate().isValid() ? value.toDate() : Clock::today());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value.toString());
    }
}

void TkarbDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // With no item chosen nothing is written, so the stored value stays.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentText());
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        model->setData(index, date->date());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, line->text());
    }
}

void TkarbDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(TableGridModel::KeyColumnRole).toBool())
        option->backgroundBrush = option->palette.brush(QPalette::ToolTipBase);
}

} // namespace teloran
