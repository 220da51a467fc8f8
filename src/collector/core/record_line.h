#pragma once

#include "collector/core/line_parser.h"

#include <QDate>
#include <QString>

// The lines the collector files and what the window shows of them.

// The 80-column record line: date, time, extension, trunk, number (36),
// duration followed by a double quote, account. Each field is filled with
// blanks to its width; a longer one is written whole and shifts the rest.
QString fixedWidthLine(const CallFields& fields);

// "CSV;" and seven fields: check date, time, duration with ":" for "'",
// extension, trunk, number, account; each without ";" and trimmed.
QString semicolonLine(const QString& checkDate, const CallFields& fields);

// Which dated file a record belongs to, and the date it must pass.
struct RecordDate {
    QString key;       // MMDDYY, or yyyy.mm.dd for the day of receipt
    QString checkDate; // yyyy.mm.dd
};
RecordDate recordDate(int outputMode, const QString& recordLine, const QDate& dayOfReceipt);

// The record line of a parsed line for the output mode: fixed width, the
// received line, the empty line, or (mode 2) the semicolon line.
struct RecordLine {
    QString text;
    RecordDate date;
};
RecordLine buildRecordLine(int outputMode, const ParsedLine& parsed, const QDate& dayOfReceipt);

// What the last-calls list shows of a good record.
QString displayText(int outputMode, const RecordLine& record);

// ---- Layout type 2 into the fixed-width record, on bytes ----

// The record of a line of layout type 2 in output mode 1 (the exchange's
// fixed columns into the 80-column record), made straight from the line's
// characters into the record's bytes, CR LF included: the same record, date
// key and date check that cutting the fields, building the line and keying
// it give. Only for a line whose field columns hold no ";", CR or LF (such
// a line has defects to report, and takes the general path): false then,
// and nothing is made.
struct FixedColumnsRecord {
    QByteArray bytes;
    char key[6];    // MMDDYY
    bool validDate; // the check date is a real day
};
bool fixedColumnsRecord(QStringView line, FixedColumnsRecord& record);
// The same from the received bytes of the line (Windows-1250).
bool fixedColumnsRecord(QByteArrayView line, FixedColumnsRecord& record);

// displayText of a fixed-width record line from its bytes.
QString fixedWidthDisplay(const QByteArray& record);

// ---- Records an earlier run left in a working file ----

// The date key of the last record of the good-record file, in the form the
// output mode keys records: the record's own date for a fixed-width or
// semicolon line (whichever the line is), the day it was last written for
// the day-of-receipt mode, and that day too when the line carries no valid
// date (written in another mode). Empty for output modes without keys.
QString keyOfLastRecord(int outputMode, const QString& line, const QDate& lastWritten);

// Whether a line of the error log has the shape only a good record of the
// output mode has (a complete fixed-width or semicolon line with a valid
// date and a settled time), so its date keys the error log. Lines of the
// day-of-receipt mode carry no date of their own: never.
bool isGoodRecordLine(int outputMode, const QString& line);
