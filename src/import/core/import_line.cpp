/*
 * Turns one decoded line of a call-record file into a ForgRow plus the messages about its defects,
 * and checks date and time texts. Both parsers cut the line into numbered fields with fieldViews
 * and copy them into the row. The collector parser first overwrites fixed columns with ';', so its
 * fixed-width record splits like a delimited line, and it converts the record's month-first date
 * and 12-hour time. isCallDate and isTimeOfDay share one template for QString views and raw UTF-8
 * bytes, so a stored row can be checked without decoding it.
 */
#include "import/core/import_line.h"

#include "common/core/fields.h"
#include "common/core/text_utils.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Every field is cut to at most this many characters, so a 37-column collector number field keeps
// only its first 20.
constexpr int kFieldWidth = 20;

// Blanks and control characters at both ends go, as when reading a text field.
QString trimmed(const QString& text)
{
    // Example: "\t 42 \r" gives "42". A text of blanks only gives an empty string, because start
    // meets end.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= u' ')
        ++start;
    while (end > start && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(start, end - start);
}

// The first count ";"-separated fields of text in one pass, as ERTC reads
// them: the last character never separates, so a ";" at the very end opens
// no further field. Fewer views come back when fields are missing.
QList<QStringView> fieldViews(QStringView text, int count)
{
    QList<QStringView> views;
    qsizetype start = 0;
    // Example: "a;b;" with count 3 gives only "a" and "b". Once count-1 fields are cut, the rest
    // of the line up to its next ';' becomes the last field.
    for (qsizetype i = 0; i + 1 < text.size() && views.size() + 1 < count; ++i) {
        if (text[i] == u';') {
            views.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // An empty text gives no views, so every field is reported missing. A text of a single ';'
    // gives one empty view.
    if (!text.isEmpty()) {
        const qsizetype end = text.indexOf(u';', start);
        views.append(text.mid(start, end < 0 ? text.size() - start : end - start));
    }
    return views;
}

QString zeroForBlank(QString text)
{
    return text.replace(u' ', u'0');
}

// hh:mm followed by DE, DU, AM or PM as a 24-hour hh:mm:00.
QString twentyFourHourTime(const QString& field, QList<Notice>& defects)
{
    // The offsets expect hh at 0-1, mm at 3-4 and the marker at 5-6. Example: " 2:30DU" becomes
    // "02:30DU", and 12 is added to hour "02" before ":30:00" is appended.
    const QString time = zeroForBlank(field);
    QString hour = time.mid(0, 2);
    const QString minute = time.mid(3, 2);
    const QString marker = time.mid(5, 2).toUpper();
    if (marker == u"DU" || marker == u"PM") {
        // This compares text, which holds only because the hour is two digits after zeroForBlank.
        // Hours 01 to 11 get 12 added, and 12 in the afternoon stays.
        if (hour > u"00" && hour < u"12")
            hour = AddToNumber(hour, 12);
    } else if (marker == u"DE" || marker == u"AM") {
        // Only 12 in the morning changes; other morning hours stay as written.
        if (hour == u"12")
            hour = SubtractFromNumber(hour, 12);
    } else {
        // An unknown marker gives an 'H' notice and returns the zero-filled field whole, marker
        // included and without seconds.
        defects.append({u"Import fájlban idő-formátum hiba!;De/Du vagy Am/Pm helyett: "_s + marker, u'H'});
        return time;
    }
    return hour + u':' + minute + u":00"_s;
}

} // namespace

namespace {

// The character code at a position of a text or of its UTF-8 bytes; the
// checks below look only for ASCII digits and signs, which both hold alike.
char16_t codeAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t codeAt(std::string_view text, size_t i)
{
    // Bytes are read unsigned, so each byte of a multibyte UTF-8 character is 128 or more and
    // fails every digit test.
    return char16_t(static_cast<unsigned char>(text[i]));
}

template <typename View> bool digitsAt(View text, std::initializer_list<int> positions)
{
    for (int p : positions) {
        if (codeAt(text, p) < u'0' || codeAt(text, p) > u'9')
            return false;
    }
    return true;
}

// Callers run digitsAt over the same positions first, so every code here is 0-9. Example: "2024"
// at 0 with length 4 gives 2024.
template <typename View> int numberAt(View text, int position, int length)
{
    int value = 0;
    for (int i = position; i < position + length; ++i)
        value = value * 10 + (codeAt(text, i) - u'0');
    return value;
}

template <typename View> bool isCallDateIn(View text)
{
    // QDate rejects days that do not exist, such as 2023.02.29 or month 13.
    if (text.size() != 10 || codeAt(text, 4) != u'.' || codeAt(text, 7) != u'.' ||
        !digitsAt(text, {0, 1, 2, 3, 5, 6, 8, 9}))
        return false;
    return QDate::isValid(numberAt(text, 0, 4), numberAt(text, 5, 2), numberAt(text, 8, 2));
}

template <typename View> bool isTimeOfDayIn(View text)
{
    // The accepted range is 00:00:00 to 23:59:59.
    if (text.size() != 8 || codeAt(text, 2) != u':' || codeAt(text, 5) != u':' ||
        !digitsAt(text, {0, 1, 3, 4, 6, 7}))
        return false;
    return numberAt(text, 0, 2) < 24 && numberAt(text, 3, 2) < 60 && numberAt(text, 6, 2) < 60;
}

} // namespace

bool isCallDate(QStringView text)
{
    return isCallDateIn(text);
}

bool isCallDate(std::string_view utf8)
{
    return isCallDateIn(utf8);
}

bool isTimeOfDay(QStringView text)
{
    return isTimeOfDayIn(text);
}

bool isTimeOfDay(std::string_view utf8)
{
    return isTimeOfDayIn(utf8);
}

ImportedLine parseCollectorLine(const QString& line, const LineSource& source)
{
    ImportedLine parsed;
    // This check also keeps the separator writes below within the string, up to index 73. A short
    // line gives no row, only an 'F' notice.
    if (line.size() < kMinimumCollectorLine) {
        parsed.defects.append({u"A fájl egyik sora nem megfelelő vagy sérült !; ;"_s + source.fullName +
                                   u" ("_s + QString::number(source.lineNumber) + u". sor) :;"_s + line +
                                   u"; ;Beolvasásból kihagyva."_s,
                               u'F'});
        return parsed;
    }
    QString text = line;
    text.replace(u'\'', u':');
    text.replace(u'"', u':');
    // Counting columns from 1, this gives seven fields: 1-9, 11-17, 19-22, 24-25, 27-63, 65-73,
    // and 75 onward.
    for (int position : {10, 18, 23, 26, 64, 74})
        text[position - 1] = u';';
    // Slots are indexed 1 to 7 to match the field numbers; slot 0 stays empty.
    QString fields[8];
    const QList<QStringView> found = fieldViews(text, 7);
    for (int n = 1; n <= 7; ++n) {
        if (n <= found.size())
            fields[n] = found[n - 1].left(kFieldWidth).toString();
        else
            parsed.defects.append({missingFieldText(n, text), u'B'});
        // Date and time stay untrimmed so their fixed offsets hold; their blanks become zeros
        // instead.
        if (n >= 3)
            fields[n] = trimmed(fields[n]);
    }
    const QString date = zeroForBlank(fields[1]);

    ForgRow& row = parsed.row.emplace();
    // Example: "03/07/24" gives "2024.03.07".
    row.kezdnap = u"20"_s + date.mid(6, 2) + u'.' + date.mid(0, 2) + u'.' + date.mid(3, 2);
    row.kezdido = twentyFourHourTime(fields[2], parsed.defects);
    row.hossz = fields[6].left(8);
    row.hivoszam = fields[3];
    // A number holding both '<' and '>' marks an incoming call, and only then is the number
    // converted from the win code page.
    row.irany = fields[5].contains(u'<') && fields[5].contains(u'>') ? u"I"_s : u"O"_s;
    row.hivottszam = row.irany == u"I" ? ConvertCodePage(fields[5], u"win"_s) : fields[5];
    row.azon1 = fields[7];
    row.eszk1 = fields[3];
    row.nev1 = u"  "_s;
    row.eszk2 = fields[4];
    row.nev2 = u"  "_s;
    row.osszeg = row.irany == u"O" ? kNotPriced : 0;
    row.importfajl = source.name;
    return parsed;
}

ImportedLine parseDelimitedLine(const QString& line, const LineSource& source)
{
    ImportedLine parsed;
    QString text = line;
    // A comma inside a field splits it as well.
    text.replace(u',', u';');
    QString f[16];
    const QList<QStringView> found = fieldViews(text, 15);
    for (int n = 1; n <= 15; ++n) {
        if (n <= found.size())
            f[n] = trimmed(found[n - 1].toString()).left(kFieldWidth);
        else
            parsed.defects.append({missingFieldText(n, text), u'B'});
    }
    // Example: "2024/03/07 14:05:09" becomes dotted, and its first 10 characters give kezdnap
    // "2024.03.07".
    f[1].replace(u'/', u'.');

    ForgRow& row = parsed.row.emplace();
    row.kezdnap = trimmed(f[1].left(10));
    row.kezdido = trimmed(RightPart(f[1], 8));
    row.hossz = f[2];
    row.cseng = SafeStrToInt(f[3]);
    row.hivoszam = f[4];
    row.irany = f[5];
    row.hivottszam = f[6];
    row.azon1 = f[8];
    // Only the exact text "1" marks an internal call.
    row.belso = f[9] == u"1";
    // Example: "77" and "2024.03.07" give "77-2024.03.07".
    row.id = f[10] + u'-' + row.kezdnap;
    row.eszk1 = f[12];
    row.nev1 = f[13];
    row.eszk2 = f[14];
    row.nev2 = f[15];
    // Only direction "O" waits for pricing; any other text gets 0.
    row.osszeg = f[5] == u"O" ? kNotPriced : 0;
    row.importfajl = source.name;
    return parsed;
}
