/*
 * Works out where keyboard navigation goes among a window's controls. A widget counts as usable
 * when it is a child control of the same window, visible with its container and enabled, and as
 * navigable when it or one of its usable children takes Tab focus. siblingInTabOrder collects a
 * control's navigable siblings, orders them by their place in the window's focus chain and wraps
 * round at either end. focusTargetIn then descends from a container to the first control that
 * takes focus. neighbourInTabOrder instead walks the focus chain itself, optionally skipping one
 * subtree.
 */
#include "common/ui/focus_chain.h"

#include <QWidget>

#include <algorithm>

namespace {

// isVisibleTo judges visibility relative to within, so controls of a form that is not yet shown
// still count.
bool isUsable(const QWidget* widget, const QWidget* within)
{
    return !widget->isWindow() && widget->window() == within->window() && widget->isVisibleTo(within) &&
           widget->isEnabled();
}

} // namespace

bool takesTabFocus(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

bool isNavigable(const QWidget* widget)
{
    if (takesTabFocus(widget))
        return true;
    const auto children = widget->findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(), [widget](const QWidget* child) {
        return takesTabFocus(child) && isUsable(child, widget);
    });
}

int tabOrderIndex(const QWidget* widget)
{
    const QWidget* window = widget->window();
    int index = 0;
    // The window opens and closes its own chain, so counting starts at 0 for the widget after it;
    // a widget outside the chain gets -1 and sorts first.
    for (const QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain(), ++index) {
        if (w == widget)
            return index;
    }
    return -1;
}

QWidget* focusTargetIn(QWidget* widget)
{
    // Each pass goes one level down, into the first usable direct child that is navigable; a
    // container with no such child is returned itself.
    while (!takesTabFocus(widget)) {
        QWidget* first = nullptr;
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (isUsable(child, widget) && isNavigable(child)) {
                first = child;
                break;
            }
        }
        if (!first)
            return widget;
        widget = first;
    }
    return widget;
}

QWidget* neighbourInTabOrder(QWidget* from, bool forward, const QWidget* skipInside)
{
    QWidget* window = from->window();
    // The walk stops on coming back to from, so the result is null when no other widget qualifies.
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w == window || (skipInside && skipInside->isAncestorOf(w)))
            continue;
        if (takesTabFocus(w) && isUsable(w, window))
            return w;
    }
    return nullptr;
}

QList<QWidget*> navigableSiblings(QWidget* control)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return {control};
    QList<QWidget*> fields;
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The control itself is kept even when unusable, so that indexOf below always finds it.
        if (w == control || (isUsable(w, parent) && isNavigable(w)))
            fields.append(w);
    }
    std::stable_sort(fields.begin(), fields.end(),
                     [](const QWidget* a, const QWidget* b) { return tabOrderIndex(a) < tabOrderIndex(b); });
    return fields;
}

QWidget* siblingInTabOrder(QWidget* control, bool forward)
{
    const QList<QWidget*> fields = navigableSiblings(control);
    const qsizetype here = fields.indexOf(control);
    // value() with a default gives the wrap: past the last field comes the first, before the first
    // (-1) the last; with one field both give the control itself.
    return forward ? fields.value(here + 1, fields.front()) : fields.value(here - 1, fields.back());
}
