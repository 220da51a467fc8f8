/*
 * Translates an edit mask, with optional ";"-separated fields for keeping literals and for the
 * blank character, into a Qt input mask. It also gives the text an empty field shows and which
 * positions can be typed into. maskEnd separates the mask part from its options. MaskBuilder then
 * adds to the three outputs in step, one empty-text character and one editable flag per position,
 * while case switches add to the Qt mask only.
 */
#include "common/core/edit_mask.h"

using namespace Qt::StringLiterals;

namespace {

// Characters with a meaning in Qt's masks; as literals they need a "\".
bool isQtMaskMeta(QChar c)
{
    return u"AaNnXx90Dd#HhBb><!\\[]{};"_s.contains(c);
}

// Builds the Qt mask and, beside it, the field's characters.
struct MaskBuilder {
    QString qt;
    QString emptyText;
    QList<bool> editable;
    QChar blank;

    void place(QChar qtLetter)
    {
        qt += qtLetter;
        emptyText += blank;
        editable.append(true);
    }
    void literal(QChar c)
    {
        if (isQtMaskMeta(c))
            qt += u'\\';
        qt += c;
        emptyText += c;
        editable.append(false);
    }
    void caseSwitch(QChar qtSwitch) { qt += qtSwitch; }
};

// The mask part: up to the first ";" that is not made literal by "\".
qsizetype maskEnd(const QString& mask)
{
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask[i] == u'\\')
            ++i;
        else if (mask[i] == u';')
            return i;
    }
    return mask.size();
}

} // namespace

EditMask translateEditMask(const QString& mask)
{
    EditMask result;
    const qsizetype end = maskEnd(mask);
    // For "00/00;1;_", end is 5 and the options are "1" and "_", so literals are kept and the
    // blank is "_". The body then gives qt "99.99", emptyText "__.__", editable true, true, false,
    // true, true, and inputMask "99.99;_".
    const QStringList options = mask.mid(end + 1).split(u';');
    if (end < mask.size()) {
        // Any first option other than exactly "0", an empty one included, keeps the literals.
        result.keepLiterals = options.value(0) != u"0";
        // The blank is the first character of the last field; ";" itself may be it.
        if (options.size() >= 2 && !options.at(1).isEmpty())
            result.blank = options.at(1).front();
        else if (options.size() >= 3)
            result.blank = u';';
    }

    MaskBuilder out{QString(), QString(), {}, result.blank};
    const QString body = mask.left(end);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        switch (c.unicode()) {
        // A trailing "\" with nothing after it adds nothing.
        case u'\\':
            if (i + 1 < body.size())
                out.literal(body[++i]);
            break;
        // The two digit letters swap: the mask's "0" becomes Qt's "9", which requires a digit, and
        // its "9" becomes Qt's "0", which permits one.
        case u'0':
            out.place(u'9');
            break;
        case u'9':
            out.place(u'0');
            break;
        case u'#':
            out.place(u'#');
            break;
        case u'L':
            out.place(u'A');
            break;
        case u'l':
            out.place(u'a');
            break;
        case u'A':
            out.place(u'N');
            break;
        case u'a':
            out.place(u'n');
            break;
        case u'C':
            out.place(u'X');
            break;
        case u'c':
            out.place(u'x');
            break;
        case u'>':
            out.caseSwitch(u'>');
            break;
        case u'<':
            // "<>" together becomes Qt's "!", which turns case conversion off; a lone "<" turns on
            // conversion to lower case.
            if (i + 1 < body.size() && body[i + 1] == u'>') {
                out.caseSwitch(u'!');
                ++i;
            } else {
                out.caseSwitch(u'<');
            }
            break;
        // "!" takes no position and adds nothing to any output.
        case u'!':
            break;
        case u'/':
            out.literal(u'.');
            break;
        case u'_':
            out.literal(u' ');
            break;
        default:
            out.literal(c);
        }
    }
    // An empty mask part leaves inputMask unset, and emptyText and editable empty.
    if (!out.qt.isEmpty())
        result.inputMask = out.qt + u';' + result.blank;
    result.emptyText = out.emptyText;
    result.editable = out.editable;
    return result;
}
