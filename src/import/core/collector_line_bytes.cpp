#include "import/core/collector_line_bytes.h"

#include "common/core/cp1250.h"
#include "common/core/text_utils.h"

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Each byte of the file as UTF-8, after the apostrophe and the double quote
// became ":" (they would close a value in a statement built as text).
struct ByteTables {
    std::array<std::array<char, 3>, 256> utf8{};
    std::array<quint8, 256> utf8Length{};
    // An incoming caller's name written with another code page's letters.
    std::array<quint8, 256> toWin{};
    ByteTables()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = b == '\'' || b == '"' ? ':' : char(b);
            const QByteArray encoded = QString(cp1250::charOf(quint8(byte))).toUtf8();
            utf8Length[size_t(b)] = quint8(encoded.size());
            std::memcpy(utf8[size_t(b)].data(), encoded.constData(), size_t(encoded.size()));
            const QString converted = ConvertCodePage(QString(cp1250::charOf(quint8(b))), u"win"_s);
            toWin[size_t(b)] = quint8(cp1250::byteOf(converted.at(0)));
        }
    }
};

const ByteTables& tables()
{
    static const ByteTables t;
    return t;
}

constexpr qsizetype kFieldWidth = 20;

// A field of the line: from start to end (exclusive), cut to 20 characters
// and trimmed of blanks and control characters at both ends.
QByteArrayView trimmedField(QByteArrayView line, qsizetype start, qsizetype end)
{
    end = std::min(end, start + kFieldWidth);
    const auto isBlank = [](char c) { return quint8(c) <= quint8(' '); };
    while (start < end && isBlank(line[start]))
        ++start;
    while (end > start && isBlank(line[end - 1]))
        --end;
    return line.sliced(start, end - start);
}

void setField(ForgRows& rows, ForgText column, QByteArrayView bytes, bool toWin = false)
{
    const ByteTables& t = tables();
    std::vector<char>& out = rows.buffer();
    const size_t start = out.size();
    for (char c : bytes) {
        quint8 b = quint8(c);
        if (toWin)
            b = t.toWin[b];
        out.insert(out.end(), t.utf8[b].data(), t.utf8[b].data() + t.utf8Length[b]);
    }
    rows.setSpan(column, start);
}

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (quint8(c) >= 0x80)
            return false;
    }
    return true;
}

// A blank counts as "0" in the date and the time; the apostrophe and the
// double quote are ":".
char dateChar(char c)
{
    return c == ' ' ? '0' : c == '\'' || c == '"' ? ':' : c;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}

// hh:mm followed by the marker as a 24-hour hh:mm:00; false when the time
// is not one the hot path knows (the text path then reports it).
bool setTime(ForgRows& rows, QByteArrayView field)
{
    char t[7];
    for (int i = 0; i < 7; ++i)
        t[i] = dateChar(field[i]);
    const char m0 = upper(t[5]);
    const char m1 = upper(t[6]);
    const bool afternoon = (m0 == 'D' && m1 == 'U') || (m0 == 'P' && m1 == 'M');
    const bool morning = (m0 == 'D' && m1 == 'E') || (m0 == 'A' && m1 == 'M');
    if ((!afternoon && !morning) || !isDigit(t[0]) || !isDigit(t[1]))
        return false;
    int hour = (t[0] - '0') * 10 + (t[1] - '0');
    if (afternoon && hour > 0 && hour < 12)
        hour += 12;
    else if (morning && hour == 12)
        hour = 0;
    const char text[8] = {char('0' + hour / 10), char('0' + hour % 10), ':', t[3], t[4], ':', '0', '0'};
    rows.set(ForgText::Kezdido, std::string_view(text, 8));
    return true;
}

void setDate(ForgRows& rows, QByteArrayView field)
{
    const char text[10] = {'2',
                           '0',
                           dateChar(field[6]),
                           dateChar(field[7]),
                           '.',
                           dateChar(field[0]),
                           dateChar(field[1]),
                           '.',
                           dateChar(field[3]),
                           dateChar(field[4])};
    rows.set(ForgText::Kezdnap, std::string_view(text, 10));
}

} // namespace

bool addRegularCollectorLine(QByteArrayView line, ForgRows& rows, qint64 lineNumber)
{
    // Columns (from 0) of the separators the text path overwrites with ";".
    if (line.size() < 75 || line.contains(';') || !isAscii(line.first(17)))
        return false;
    const QByteArrayView number = trimmedField(line, 26, 63);
    const bool incoming = number.contains('<') && number.contains('>');
    ForgRows::Row& row = rows.add(lineNumber);
    if (!setTime(rows, line.sliced(10, 7))) {
        rows.drop();
        return false;
    }
    setDate(rows, line.first(9));
    row.osszeg = incoming ? 0 : kNotPriced;
    QByteArrayView duration = trimmedField(line, 64, 73);
    setField(rows, ForgText::Hossz, duration.first(std::min<qsizetype>(duration.size(), 8)));
    const QByteArrayView extension = trimmedField(line, 18, 22);
    setField(rows, ForgText::Hivoszam, extension);
    rows.set(ForgText::Irany, incoming ? "I" : "O");
    setField(rows, ForgText::Hivottszam, number, incoming);
    setField(rows, ForgText::Azon1, trimmedField(line, 74, line.size()));
    setField(rows, ForgText::Eszk1, extension);
    rows.set(ForgText::Nev1, "  ");
    setField(rows, ForgText::Eszk2, trimmedField(line, 23, 25));
    rows.set(ForgText::Nev2, "  ");
    return true;
}

RunningKey::RunningKey(const QString& last) : m_text(last) {}

std::string_view RunningKey::next()
{
    if (m_value < 0) {
        // The first step, and every step of a key that is no plain number
        // (a negative one), is AddToNumber's; a plain number then counts on.
        m_text = AddToNumber(m_text, 1);
        const qint64 value = SafeStrToInt(m_text);
        if (value >= 0 && m_text == PadLeft(QString::number(value), u"0"_s, int(m_text.size()))) {
            m_value = value;
            m_width = int(m_text.size());
        }
        const QByteArray bytes = m_text.toUtf8();
        if (bytes.size() < qsizetype(sizeof(m_digits))) {
            std::memcpy(m_digits, bytes.constData(), size_t(bytes.size()));
            return std::string_view(m_digits, size_t(bytes.size()));
        }
        m_value = -1;
        m_long = bytes;
        return std::string_view(m_long.constData(), size_t(m_long.size()));
    }
    ++m_value;
    char reversed[24];
    int n = 0;
    for (qint64 v = m_value; v > 0 || n == 0; v /= 10)
        reversed[n++] = char('0' + v % 10);
    const int width = std::max(m_width, n);
    std::memset(m_digits, '0', size_t(width - n));
    for (int i = 0; i < n; ++i)
        m_digits[width - 1 - i] = reversed[i];
    m_width = width;
    return std::string_view(m_digits, size_t(width));
}
