/*
 * Builds the collector's record lines from parsed calls and reads dates back out of them. A record
 * is first made as the 80-column fixed-width line, or as the received line when nothing was
 * parsed. Its date columns give the file key and the check date, and output mode 2 then rewrites
 * it as a semicolon line. The same layout is checked again when a working file's last lines are
 * read back at start. fixedColumnsRecord builds the mode-1 record of a layout-2 line directly in
 * bytes, and fixedWidthDisplay makes its list text from the same columns the QString path uses.
 */
#include "collector/core/record_line.h"

#include "collector/core/pbx_type.h"
#include "common/core/cp1250.h"
#include "common/core/fields.h"
#include "common/core/text_utils.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

QString padded(const QString& text, int width)
{
    return PadRight(text, u" "_s, width);
}

QString csvField(QString text)
{
    text.remove(u';');
    return TrimBlanks(text);
}

QString zeroForBlank(QString text)
{
    return text.replace(u' ', u'0');
}

} // namespace

QString fixedWidthLine(const CallFields& f)
{
    // The widths add up to 80 columns (8+2+7+1+4+1+2+1+36+2+8+2+4+2), which is the frame
    // hasFixedWidthFrame checks when the line is read back.
    return padded(f.date, 8) + u"  "_s + padded(f.time, 7) + u' ' + padded(f.extension, 4) + u' ' +
           padded(f.trunk, 2) + u' ' + padded(f.number, 36) + u"  "_s + padded(f.duration, 8) + u"\" "_s +
           padded(f.account, 4) + u"  "_s;
}

QString semicolonLine(const QString& checkDate, const CallFields& f)
{
    QString duration = f.duration;
    duration.replace(u'\'', u':');
    const QString fields[] = {checkDate, f.time, duration, f.extension, f.trunk, f.number, f.account};
    QString line = u"CSV"_s;
    // csvField removes every ';' from a field, so the line always holds exactly seven semicolons,
    // as isGoodRecordLine requires.
    for (const QString& field : fields)
        line += u';' + csvField(field);
    return line;
}

RecordDate recordDate(int outputMode, const QString& recordLine, const QDate& dayOfReceipt)
{
    // Mode 0 files by the day the line arrived, so the key and the check date are the same text.
    if (outputMode == kOutputByDayOfReceipt) {
        const QString day = DateToText(dayOfReceipt);
        return {day, day};
    }
    if (outputMode == kOutputFixedWidth || outputMode == kOutputSemicolon) {
        // Modes 1 and 2 read the line's own "MM/DD/YY" columns with blanks as zeros, so a month of
        // " 3" becomes "03". The key is MMDDYY and the check date is "20YY.MM.DD".
        const QString month = zeroForBlank(recordLine.mid(0, 2));
        const QString day = zeroForBlank(recordLine.mid(3, 2));
        const QString year = zeroForBlank(recordLine.mid(6, 2));
        return {month + day + year, u"20"_s + year + u'.' + month + u'.' + day};
    }
    // Any other mode gives an empty key and check date.
    return {};
}

RecordLine buildRecordLine(int outputMode, const ParsedLine& parsed, const QDate& dayOfReceipt)
{
    RecordLine record;
    // The date is read from the fixed-width text even in mode 2, before that text is replaced. A
    // line without fields keeps its received text, so its date columns are whatever that text
    // holds.
    record.text = parsed.hasFields ? fixedWidthLine(parsed.fields) : parsed.line;
    record.date = recordDate(outputMode, record.text, dayOfReceipt);
    if (outputMode == kOutputSemicolon)
        record.text = semicolonLine(record.date.checkDate, parsed.hasFields ? parsed.fields : CallFields{});
    return record;
}

QString displayText(int outputMode, const RecordLine& record)
{
    QString text;
    if (outputMode == kOutputSemicolon) {
        QStringList parts;
        // Shows fields 2 to 7, from the check date through the number; the account in field 8 is
        // left out.
        for (int n = 2; n <= 7; ++n)
            parts.append(ERTC(n, record.text, false));
        text = parts.join(u" - "_s);
    } else {
        // Replaces the 8-character record date with the 10-character check date, followed by
        // columns 9 to 74. fixedWidthDisplay builds the same 76 characters from bytes.
        text = ReplaceAt(record.text.left(74), 1, 8, record.date.checkDate);
    }
    // The pass-through types keep the PBX's line end; a list line cannot hold it.
    text.remove(u'\r');
    text.remove(u'\n');
    return ConvertCodePage(text, u"win"_s);
}

namespace {

// The key and check date of a semicolon line ("CSV;20YY.MM.DD;..."), whose
// second field is the check date.
RecordDate semicolonRecordDate(const QString& line)
{
    const QString checkDate = ERTC(2, line, false);
    // A second field of any other length gives an empty date, which hasValidDate rejects.
    if (checkDate.size() != 10)
        return {};
    // Reorders "20YY.MM.DD" into the MMDDYY key, the same form recordDate gives.
    return {checkDate.mid(5, 2) + checkDate.mid(8, 2) + checkDate.mid(2, 2), checkDate};
}

RecordDate writtenRecordDate(const QString& line)
{
    // Lines are told apart by their prefix, because the working file may hold lines of either
    // form.
    return line.startsWith(u"CSV;"_s) ? semicolonRecordDate(line) : recordDate(kOutputFixedWidth, line, {});
}

bool hasValidDate(const RecordDate& date)
{
    return !date.checkDate.isEmpty() && IsValidDate(date.checkDate, false);
}

// Columns of the 80-column line that only blanks or the quote fill.
bool hasFixedWidthFrame(const QString& line)
{
    static constexpr std::pair<int, char16_t> frame[] = {{9, u' '},  {10, u' '}, {18, u' '}, {23, u' '},
                                                         {26, u' '}, {63, u' '}, {64, u' '}, {73, u'"'},
                                                         {74, u' '}, {79, u' '}, {80, u' '}};
    // Lines are read without their line end, so a complete record is exactly 80 characters. A
    // field that overflowed its width shifts the frame, and the check fails.
    if (line.size() != 80)
        return false;
    // Frame columns are counted from 1, hence the -1.
    return std::all_of(std::begin(frame), std::end(frame),
                       [&](const auto& column) { return line[column.first - 1] == column.second; });
}

} // namespace

QString keyOfLastRecord(int outputMode, const QString& line, const QDate& lastWritten)
{
    switch (outputMode) {
    case kOutputByDayOfReceipt:
        return DateToText(lastWritten);
    case kOutputFixedWidth:
    case kOutputSemicolon: {
        const RecordDate date = writtenRecordDate(line);
        // A line without a valid date, such as one written in mode 0, falls back to the day the
        // file was last written, in the same MMddyy form.
        return hasValidDate(date) ? date.key : lastWritten.toString(u"MMddyy"_s);
    }
    default:
        return QString();
    }
}

bool isGoodRecordLine(int outputMode, const QString& line)
{
    if (outputMode == kOutputFixedWidth)
        return hasFixedWidthFrame(line) && hasValidDate(writtenRecordDate(line)) &&
               !line.mid(10, 7).endsWith(u"??");
    if (outputMode == kOutputSemicolon)
        return line.startsWith(u"CSV;"_s) && line.count(u';') == 7 &&
               hasValidDate(semicolonRecordDate(line)) && !ERTC(3, line, false).endsWith(u"??");
    return false;
}

namespace {

// The columns (from 0) of the fields of layout type 2 and the widths of the
// record's fields: date parts, time, extension, trunk, number, duration.
constexpr int kFieldEnd = 54;

char byteOf(QChar c)
{
    // ASCII characters are their own byte. Any other character goes back to its Windows-1250 byte,
    // or becomes '?' when it has none.
    if (c.unicode() < 0x80)
        return char(c.unicode());
    const int byte = cp1250::byteOf(c);
    return byte < 0 ? '?' : char(byte);
}

char zeroForBlank(char c)
{
    return c == ' ' ? '0' : c;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// IsValidDate of the check date "20" YY "." MM "." DD (blanks read as "0").
bool validCheckDate(const char* record)
{
    // Builds the same check date as recordDate, but from the record's bytes without a QString.
    const char date[10] = {'2',
                           '0',
                           zeroForBlank(record[6]),
                           zeroForBlank(record[7]),
                           '.',
                           zeroForBlank(record[0]),
                           zeroForBlank(record[1]),
                           '.',
                           zeroForBlank(record[3]),
                           zeroForBlank(record[4])};
    for (int i : {2, 3, 5, 6, 8, 9}) {
        // A non-digit leaves the decision to IsValidDate on the text, so the result matches the
        // general path.
        if (!isDigit(date[i]))
            return IsValidDate(QString::fromLatin1(date, 10), false);
    }
    const int year = 2000 + (date[2] - '0') * 10 + (date[3] - '0');
    const int month = (date[5] - '0') * 10 + (date[6] - '0');
    const int day = (date[8] - '0') * 10 + (date[9] - '0');
    // With all digits present, a month of "00" or "13", or a day past the month's end, fails here.
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

} // namespace

namespace {

// Appends the bytes of a field, then blanks up to width.
void appendField(char*& out, QByteArrayView field, qsizetype width)
{
    // A field longer than width is copied whole. The callers never pass one, so together they fill
    // the 82 bytes exactly.
    std::memcpy(out, field.data(), size_t(field.size()));
    out += field.size();
    for (qsizetype n = field.size(); n < width; ++n)
        *out++ = ' ';
}

} // namespace

bool fixedColumnsRecord(QStringView line, FixedColumnsRecord& record)
{
    // The line's field columns as the bytes they were received as.
    char bytes[kFieldEnd];
    // Only the first 54 columns hold fields. A shorter line yields fewer bytes, and the byte
    // overload then returns false.
    const qsizetype size = std::min<qsizetype>(line.size(), kFieldEnd);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = byteOf(line[i]);
    return fixedColumnsRecord(QByteArrayView(bytes, size), record);
}

bool fixedColumnsRecord(QByteArrayView line, FixedColumnsRecord& record)
{
    const QByteArrayView fields = line.first(std::min<qsizetype>(line.size(), kFieldEnd));
    // A field holding one of these has a defect to report.
    if (fields.size() < kFieldEnd || fields.contains(';') || fields.contains('\r') || fields.contains('\n'))
        return false;
    // Input columns are date 0-7 with the day first, time 9-15, extension 17-20, trunk 22-23,
    // number 25-44 and duration 46-53.
    QByteArrayView extension = fields.sliced(17, 4);
    // The account written in the extension field after "*"; without one the
    // extension loses its blanks.
    char account[4];
    qsizetype accountSize = 0;
    // A '*' in the extension marks an account: "*123" files extension "X123" and account "123",
    // where the account column would otherwise hold "....".
    const bool hasAccount = extension.contains('*');
    if (hasAccount) {
        for (char c : extension) {
            if (c != '*')
                account[accountSize++] = c;
        }
    } else {
        while (!extension.isEmpty() && extension.front() == ' ')
            extension = extension.sliced(1);
        // Without an account, the extension is trimmed on both sides and padded back to four on
        // the right.
        while (!extension.isEmpty() && extension.back() == ' ')
            extension.chop(1);
    }

    // Every field fits its width, so the record is exactly 82 bytes: 80 columns plus CR LF.
    record.bytes.resize(82);
    char* out = record.bytes.data();
    const char* l = fields.data();
    // Day and month swap into the record's MM/DD/YY order.
    const char date[8] = {l[3], l[4], '/', l[0], l[1], '/', l[6], l[7]};
    appendField(out, QByteArrayView(date, 8), 8);
    appendField(out, "  ", 2);
    appendField(out, fields.sliced(9, 7), 7);
    *out++ = ' ';
    if (hasAccount) {
        *out++ = 'X';
        // The account has at most three characters, because the extension holds at least one '*'.
        appendField(out, QByteArrayView(account, accountSize), 3);
    } else {
        appendField(out, extension, 4);
    }
    *out++ = ' ';
    appendField(out, fields.sliced(22, 2), 2);
    *out++ = ' ';
    appendField(out, fields.sliced(25, 20), 36);
    appendField(out, "  ", 2);
    appendField(out, fields.sliced(46, 8), 8);
    appendField(out, "\" ", 2);
    appendField(out, hasAccount ? QByteArrayView(account, accountSize) : QByteArrayView("...."), 4);
    appendField(out, "  \r\n", 4);
    const char* r = record.bytes.constData();
    // The key bytes are MMDDYY with blanks as '0', the same key recordDate gives from the text.
    const char key[6] = {zeroForBlank(r[0]), zeroForBlank(r[1]), zeroForBlank(r[3]),
                         zeroForBlank(r[4]), zeroForBlank(r[6]), zeroForBlank(r[7])};
    std::copy(key, key + 6, record.key);
    record.validDate = validCheckDate(r);
    return true;
}

QString fixedWidthDisplay(const QByteArray& record)
{
    // The check date in place of the record's own date, then columns 9-74.
    const char* r = record.constData();
    const char date[10] = {'2',
                           '0',
                           zeroForBlank(r[6]),
                           zeroForBlank(r[7]),
                           '.',
                           zeroForBlank(r[0]),
                           zeroForBlank(r[1]),
                           '.',
                           zeroForBlank(r[3]),
                           zeroForBlank(r[4])};
    char shown[76];
    std::copy(date, date + 10, shown);
    // The copied columns stop before the CR LF at bytes 80 and 81, so no line end needs removing
    // as in displayText.
    std::copy(r + 8, r + 74, shown + 10);
    const QString text = cp1250::decode(QByteArrayView(shown, 76));
    const bool ascii = std::all_of(shown, shown + 76, [](char c) { return quint8(c) < 0x80; });
    // The decoded text goes through ConvertCodePage only when a byte above 0x7F is present.
    return ascii ? text : ConvertCodePage(text, u"win"_s);
}
