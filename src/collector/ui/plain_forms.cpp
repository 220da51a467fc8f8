/*
 * Gives the plain dialogs an 11-pixel MS Sans Serif font, and accepts and swallows Return or Enter
 * key events.
 */
#include "collector/ui/plain_forms.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace kalvix {

QFont plainFormFont()
{
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    return font;
}

bool ignoresEnter(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    event->accept();
    return true;
}

} // namespace kalvix
