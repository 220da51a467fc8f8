/*
 * Turns a message call's kind letter, text and button letters into what the dialog shows, and
 * computes its size and control positions from measured sizes. layOutMessage makes the form as
 * wide as the widest of its title, text and button rows, grows its height with the text, centres
 * text and buttons, and picks the default button.
 */
#include "common/core/message_layout.h"

#include "common/core/fields.h"
#include "common/core/layout_math.h"
#include "common/core/messages.h"

#include <algorithm>

using namespace Qt::StringLiterals;

MessageKind messageKind(QChar kind)
{
    switch (kind.unicode()) {
    case u'B':
        return {u"B e l s ő   H I B A"_s, MessageIcon::Stop};
    case u'F':
        return {u"Figyelmeztetés"_s, MessageIcon::Exclamation};
    case u'H':
        return {u"H I B A"_s, MessageIcon::Stop};
    case u'I':
        return {u"I n f o r m á c i ó"_s, MessageIcon::Information};
    case u'K':
        return {u"K é r d é s"_s, MessageIcon::Question};
    default:
        return {u"E g y é b"_s, MessageIcon::Application};
    }
}

int messageSlotResult(int slot)
{
    // An index outside 0..4 gives 0.
    return slot >= 0 && slot < kMessageSlots ? modalResultOfButton(QChar(kMessageSlotLetters[slot])) : 0;
}

int messageSlotOf(QChar letter)
{
    const qsizetype slot = QStringView(kMessageSlotLetters).indexOf(letter);
    // A null letter never names a slot, whatever indexOf finds for it.
    return slot < 0 || letter.isNull() ? -1 : int(slot);
}

QStringList messageLines(const QString& text)
{
    if (!text.contains(u';'))
        return {text};
    // The first field is kept even when empty; later ones stop at the first empty field.
    QStringList lines{ERTC(1, text, false)};
    for (int n = 2; n <= kMaxMessageLines; ++n) {
        const QString line = ERTC(n, text, false);
        if (line.isEmpty())
            break;
        lines.append(line);
    }
    return lines;
}

QString messageText(const QString& text)
{
    return messageLines(text).join(u"\r\n"_s);
}

int messageSpacing(double scaleFactor)
{
    // A scale factor of 1.28 gives 25.6, rounded to 26.
    return roundHalfEven(20 * scaleFactor);
}

MessageLayout layOutMessage(const MessageLayoutInput& in)
{
    MessageLayout out;
    const int s = in.spacing;
    // The title block is the title, a spacing on either side and a fixed 32 pixels.
    out.titleBlockWidth = in.titleWidth + 2 * s + 32;
    out.textBlockWidth = in.textSize.width() + 2 * s;

    // The row starts with one spacing and each shown button adds its width and a spacing: three
    // buttons of 100 at s 20 give 20 + 3 * 120 = 380.
    out.buttonRowWidth = s;
    for (int slot = 0; slot < kMessageSlots; ++slot) {
        out.visible[slot] = in.buttons.contains(QChar(kMessageSlotLetters[slot]));
        if (out.visible[slot])
            out.buttonRowWidth += in.buttonWidth + s;
    }

    // A short title on a narrow form would slide under the icon: the form
    // grows until the right-aligned title clears it.
    const int titleClear = in.iconRight > 0 ? in.iconRight + s / 2 : 0;
    const int clearWidth = in.iconRight > 0 ? in.frame.width() + titleClear + in.titleWidth + s : 0;
    out.width = std::max({out.titleBlockWidth, out.textBlockWidth, out.buttonRowWidth, clearWidth});
    out.clientWidth = out.width - in.frame.width();
    // Right-aligned with a spacing of margin, but never left of the icon clearance.
    out.titleLeft = std::max(out.clientWidth - in.titleWidth - s, titleClear);
    out.textLeft = roundHalfEven((out.clientWidth - out.textBlockWidth) / 2.0) + s;

    // The buttons stand 20 pixels below the text, or at their first place when
    // the text is short; the form keeps at least its first height.
    const int textBottom = in.textTop + in.textSize.height();
    // The base gap from the buttons' top to the form's bottom is kept below the text: text top 65,
    // height 200, base 220 and 150 give 265 + 70 + 20 = 355.
    out.height = std::max(textBottom + (in.baseHeight - in.baseButtonTop) + 20, in.baseHeight);
    // An unchanged height keeps the buttons where they are now.
    if (out.height == in.currentHeight)
        out.buttonTop = in.currentButtonTop;
    else
        out.buttonTop = out.height == in.baseHeight ? in.baseButtonTop : textBottom + 20;

    const int x0 = roundHalfEven((out.clientWidth - out.buttonRowWidth) / 2.0);
    int k = 0;
    for (int slot = 0; slot < kMessageSlots; ++slot) {
        if (out.visible[slot])
            out.buttonLeft[slot] = s + x0 + (in.buttonWidth + s) * k++;
    }
    // The first letter names the default button; when it names none, the first
    // button shown is the default.
    out.defaultSlot = in.buttons.isEmpty() ? -1 : messageSlotOf(in.buttons.front());
    if (out.defaultSlot < 0) {
        // The fallback is the first visible slot in INREM order, not in the order of the letters.
        const auto first = std::find(out.visible.begin(), out.visible.end(), true);
        out.defaultSlot = first == out.visible.end() ? -1 : int(first - out.visible.begin());
    }
    return out;
}

QString effectiveMessageButtons(const QString& buttons)
{
    for (const QChar letter : buttons) {
        if (messageSlotOf(letter) >= 0)
            return buttons;
    }
    return u"R"_s;
}

bool messageMayBeCancelled(const std::array<bool, kMessageSlots>& visible)
{
    const int cancelSlot = messageSlotOf(u'M');
    // Counting the visible slots lets a single shown button of any kind be closed by Esc too.
    return visible[cancelSlot] || std::count(visible.begin(), visible.end(), true) == 1;
}
