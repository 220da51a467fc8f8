/*
 * TChoiceBox is a check box that behaves like a radio button inside a TChoiceGroup that is not
 * multi-select: checking one unchecks its siblings, and unchecking the checked one is refused.
 * setCheckedQuietly sets m_guard so the changes made by that logic do not re-enter Click.
 * TChoiceGroup finds the checked box by its index among its direct children and moves the focus to
 * it when the focus enters the group from outside.
 */
#include "common/ui/choice_box.h"

#include <QApplication>
#include <QMouseEvent>

TChoiceBox::TChoiceBox(QWidget* parent) : QCheckBox(parent)
{
    // Every toggle, by the user or by the program, runs Click unless the guard is set.
    connect(this, &QCheckBox::toggled, this, &TChoiceBox::Click);
}

TChoiceBox::TChoiceBox(const QString& text, QWidget* parent) : TChoiceBox(parent)
{
    setText(text);
}

void TChoiceBox::setCheckedQuietly(bool checked)
{
    m_guard = true;
    setChecked(checked);
    m_guard = false;
}

TChoiceGroup* TChoiceBox::group() const
{
    return qobject_cast<TChoiceGroup*>(parentWidget());
}

void TChoiceBox::Click()
{
    // Guarded changes also emit no choiceClicked.
    if (m_guard)
        return;
    TChoiceGroup* choice = group();
    if (choice && !choice->canMultiSelect()) {
        if (isChecked()) {
            for (TChoiceBox* other : choice->findChildren<TChoiceBox*>(Qt::FindDirectChildrenOnly)) {
                if (other != this)
                    other->setCheckedQuietly(false);
            }
        } else {
            // Unchecking the checked box of a single-choice group is undone at once; choiceClicked
            // is still emitted.
            setCheckedQuietly(true);
        }
    }
    Q_EMIT choiceClicked();
}

void TChoiceBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Taken before the base handler, which may move the focus to the box.
    const bool wasActive = window()->focusWidget() == this;
    QCheckBox::mouseReleaseEvent(event);
    // A click on a box that did not have the focus always leaves it checked.
    if (event->button() == Qt::LeftButton && !wasActive) {
        setChecked(true);
        setFocus(Qt::MouseFocusReason);
    }
}

TChoiceGroup::TChoiceGroup(QWidget* parent) : QGroupBox(parent)
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &TChoiceGroup::focusMoved);
}

TChoiceGroup::TChoiceGroup(const QString& title, QWidget* parent) : TChoiceGroup(parent)
{
    setTitle(title);
}

int TChoiceGroup::ItemIndex() const
{
    // The index counts all direct child widgets, not only boxes, and scanning from the end returns
    // the last checked box.
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        auto* box = qobject_cast<TChoiceBox*>(children[i]);
        if (box && box->isChecked())
            return int(i);
    }
    return -1;
}

TChoiceBox* TChoiceGroup::SelectedItem() const
{
    const int index = ItemIndex();
    return index < 0
               ? nullptr
               : qobject_cast<TChoiceBox*>(findChildren<QWidget*>(Qt::FindDirectChildrenOnly).at(index));
}

void TChoiceGroup::focusMoved(QWidget* from, QWidget* to)
{
    // Acts only when the focus comes from outside the group.
    if (to && isAncestorOf(to) && !(from && isAncestorOf(from)))
        DoEnter();
}

void TChoiceGroup::DoEnter()
{
    // Only groups placed directly on a window move the focus.
    if (!parentWidget() || !parentWidget()->isWindow())
        return;
    // Every checked box takes the focus in turn, so the last one keeps it.
    for (TChoiceBox* box : findChildren<TChoiceBox*>(Qt::FindDirectChildrenOnly)) {
        if (box->isChecked())
            box->setFocus(Qt::OtherFocusReason);
    }
}
