#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A radio group of the list forms: items in one or more columns, exactly one
// chosen. Tab and Backtab enter the group at the chosen item; Up and Down
// choose the previous and next item in the items' order, whatever the
// columns (the base form's keys lead out of the group at its ends). A click
// or a key that chooses an item reports it through itemClicked.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& name, const QString& title, const QStringList& items, int columns,
                QWidget* parent = nullptr);

    int ItemIndex() const;
    void setItemIndex(int index);
    QRadioButton* item(int index) const { return m_items.value(index); }
    int count() const { return int(m_items.size()); }

Q_SIGNALS:
    void itemClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QButtonGroup* m_buttons = nullptr;
    QList<QRadioButton*> m_items;
};
