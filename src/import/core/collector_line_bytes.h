#pragma once

#include "import/core/forg_rows.h"

#include <QByteArrayView>
#include <QString>

// The import's hot path for the collector's record lines: a regular line
// (at least 75 bytes, no ";" of its own, a date and a time of ASCII
// characters, a time marker DE, DU, AM or PM, a two-digit hour) is cut at its
// fixed columns straight from the file's bytes into the batch of rows, with
// exactly the values parseCollectorLine gives it. Any other line is left to
// parseCollectorLine: false, and nothing is added.
//
// The row gets every column but ID and importfajl, which are the caller's.
bool addRegularCollectorLine(QByteArrayView line, ForgRows& rows, qint64 lineNumber);

// The running key of a collector file: the greatest ID in Forg increased by
// one for every stored line, keeping its width with leading zeros, as
// AddToNumber counts it; held as a number instead of a text.
class RunningKey {
public:
    explicit RunningKey(const QString& last);
    // The next key, as text: valid until the next call.
    std::string_view next();

private:
    QString m_text;      // while the key is no plain number
    qint64 m_value = -1; // once it is one
    int m_width = 0;
    char m_digits[32] = {};
    QByteArray m_long; // a key too long for m_digits
};
