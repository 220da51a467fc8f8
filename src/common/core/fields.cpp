/*
 * Reads numbered fields out of one string packed with ";". ERTC finds the text of field n, and
 * ERTN, ERTB and ERTL call it and turn that text into an integer, a Windows-1250 code or a yes/no
 * value. Each problem is shown through reportInternalError.
 */
#include "common/core/fields.h"

#include "common/core/cp1250.h"
#include "common/core/messages.h"
#include "common/core/text_utils.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

void reportInternalError(const QString& text)
{
    Uzenet(text, u'B', u"R"_s, QString());
}

} // namespace

QString missingFieldText(int n, const QString& text)
{
    if (text.isEmpty())
        return u"ERTC funkció - Üres paraméter."_s;
    return u"ERTC funkció - Nincs "_s + QString::number(n) + u". pozíció:;"_s + text;
}

QString ERTC(int n, const QString& text, bool showError)
{
    if (text.isEmpty()) {
        if (showError)
            reportInternalError(missingFieldText(n, text));
        return QString();
    }
    // The last character never counts as a separator: a ";" at the very end
    // does not open a further field.
    int count = 1;
    qsizetype pos = 0;
    // The loop moves pos past each ";" until it reaches the start of field n. For "a;b;c" with
    // n=2, pos passes the ";" at index 1 and stops at 2 with count 2. For n of 0 or 1 it does not
    // run.
    while (count < n && pos < text.size() - 1) {
        if (text[pos] == u';')
            ++count;
        ++pos;
    }
    if (count < n) {
        if (showError)
            reportInternalError(missingFieldText(n, text));
        return QString();
    }
    const qsizetype end = text.indexOf(u';', pos);
    // With no later ";", the field runs to the end of text. For "a;b;c" with n=2 the end is 3 and
    // mid(2, 1) gives "b".
    return text.mid(pos, end < 0 ? -1 : end - pos);
}

int ERTN(int n, const QString& text)
{
    const std::optional<qint64> value = parseInteger(ERTC(n, text, true));
    // Values outside the int range are rejected before the narrowing cast.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        // showError is false here, so a missing field is not reported a second time by this call.
        reportInternalError(u"ERTN funkció - Nem szám:;"_s + ERTC(n, text, false));
        return 0;
    }
    return int(*value);
}

int ERTB(int n, const QString& text)
{
    const QString field = ERTC(n, text, true);
    if (field.isEmpty())
        return 0;
    // A negative result from byteOf is clamped to 0.
    return std::max(cp1250::byteOf(field.front()), 0);
}

bool ERTL(int n, const QString& text)
{
    const QString field = ERTC(n, text, true);
    if (field == u"Igen")
        return true;
    if (field != u"Nem")
        reportInternalError(u"ERTL funkció - Nem logikai érték:;"_s + field);
    return false;
}
