#include "common/ui/key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget* form, Handler handler)
    : QObject(form), m_form(form), m_handler(std::move(handler))
{
    QApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_form)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // A key goes first to the focused control (or the window without one),
    // then on to its parents: the form sees it once, before anyone else.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : m_form.data();
    if (!target || target != first || target->window() != m_form)
        return false;
    return m_handler(static_cast<QKeyEvent*>(event));
}
