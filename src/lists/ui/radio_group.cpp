/*
 * Builds a group box of radio buttons laid out in a grid and registers each button in a
 * QButtonGroup, using its position as the id. The group filters its own buttons' events. Tab entry
 * is redirected to the checked button, and Up and Down move the choice along the item order. Both
 * mouse clicks and key moves reach itemClicked through the button group's idClicked signal.
 */
#include "lists/ui/radio_group.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& name, const QString& title, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this))
{
    setObjectName(name);
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(name + QString::number(i));
        // The filter has to sit on each button, because focus and key events go to the focused
        // button, not to the box.
        button->installEventFilter(this);
        m_buttons->addButton(button, i);
        // Items fill rows left to right. For example, with 5 items in 2 columns, item 3 goes to
        // row 3/2 = 1 and column 3%2 = 1.
        grid->addWidget(button, i / columns, i % columns);
        m_items.append(button);
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &TRadioGroup::itemClicked);
}

int TRadioGroup::ItemIndex() const
{
    // QButtonGroup gives -1 while no button is checked.
    return m_buttons->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    // item() returns null for an index outside the list, so -1 or a too-large index leaves the
    // choice unchanged.
    if (QRadioButton* button = item(index))
        button->setChecked(true);
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QRadioButton*>(watched);
    const int index = int(m_items.indexOf(button));
    if (index < 0)
        return QGroupBox::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QRadioButton* chosen = item(ItemIndex());
        // Only Tab and Backtab are redirected; focus from a mouse click or other causes stays on
        // the button it reached.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && chosen && chosen != button)
            chosen->setFocus(reason);
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Up and Down step through the items; the keypad flag is ignored, but any other
        // modifier lets the key pass.
        const int step = key->key() == Qt::Key_Down ? 1 : key->key() == Qt::Key_Up ? -1 : 0;
        if (step == 0 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // At the first or last item there is no neighbour, so nothing moves, yet the key is still
        // consumed below.
        if (QRadioButton* next = item(index + step)) {
            next->setFocus(Qt::OtherFocusReason);
            // click() checks the button and emits clicked, so a key move reports itemClicked
            // exactly as a mouse click would.
            next->click();
        }
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}
