#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

class QScrollBar;

namespace teloran {

// The grid of the table form: a band of fixed columns at the left and the
// scrolling columns after them. Scrolling sideways hides the first scrolling
// columns instead of moving the view, so the fixed ones always stay; the
// band's own scroll bar (placed by the form under the grid) and moving the
// current cell both scroll it. Columns can be sized, and moved within their
// band.
class TkarbGrid : public QTableView {
    Q_OBJECT
public:
    explicit TkarbGrid(QWidget* parent = nullptr);

    // The scroll bar of the scrolling band; a sibling of the grid.
    QScrollBar* bandScrollBar() const { return m_bandBar; }

    void setFixedColumnCount(int count);
    int fixedColumnCount() const { return m_fixed; }
    // How many scrolling columns are scrolled away.
    int scrollOffset() const { return m_offset; }
    void setScrollOffset(int offset);
    // A column's width to come back to when it is scrolled into view again.
    void setColumnWidthKept(int column, int width);

    // The cell editor open on the current cell, if any.
    QWidget* currentEditor() const;
    // The open editor's value goes into the model; the editor closes.
    void commitAndCloseEditor();
    // The open editor closes without its value.
    void closeEditorWithoutCommit();
    // The user changed the open editor's value.
    bool isEditorModified() const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;

private:
    int columnWidthAt(int visual) const;
    int maximumOffset() const;
    void applyOffset();
    void sectionMoved(int logical, int oldVisual, int newVisual);

    QScrollBar* m_bandBar = nullptr;
    QList<int> m_widths; // by logical column
    int m_fixed = 2;
    int m_offset = 0;
    bool m_applying = false;
};

// The editors of the grid's cells by the column's kind: a drop-down list of
// the pick list's items, a check box toggled in place for logical fields, a
// date edit, a number edit that takes "," or ".", a text edit as long as the
// field. The key column is painted in the tooltip colour.
class TkarbDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace teloran
