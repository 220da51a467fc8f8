#pragma once

#include "collector/core/layout.h"
#include "collector/core/pbx_type.h"

#include <QString>
#include <QStringList>

#include <optional>

// The normalized fields of one call record.
struct CallFields {
    QString date; // MM/DD/YY
    QString time; // hh:mm followed by DE, DU or ??
    QString extension;
    QString trunk;
    QString number;   // holds "<" and ">" exactly for an incoming call
    QString duration; // hh:mm'ss
    QString account;  // "...." when there is none
};

// What the parser makes of one line.
struct ParsedLine {
    bool hasFields = false; // fixed or configured columns
    QString line;           // pass-through types: the line itself, line end included
    CallFields fields;
    QStringList defects; // one message per failed check, in order
    bool bad = false;    // a check failed (some checks fail without a message)
};

// Assembles lines from received chunks and cuts them into fields by the
// PBX type's layout, checking and normalizing every field.
class LineParser {
public:
    LineParser();

    const PbxType& pbxType() const { return m_type; }
    void setPbxType(const PbxType& type) { m_type = type; }
    const CallRecordLayout& layout() const { return m_layout; }
    // Takes a configured layout and the line end it names (when it names one).
    void setLayout(const CallRecordLayout& layout);
    const QString& lineEnd() const { return m_lineEnd; }
    void setLineEnd(const QString& lineEnd);

    // Joins text to the pending remainder and takes the first complete line,
    // line end included. Anything after it stays pending for the next call;
    // without a complete line everything stays pending. The cost is linear in
    // the text taken in, however the text is cut into pieces.
    std::optional<QString> takeLine(const QString& text);
    bool hasCompleteLine() const;
    // Nothing pending, and no line end of earlier text awaited.
    bool idle() const { return m_head == m_buffer.size() && m_closing.isEmpty(); }
    QString remainder() const;
    QString takeRemainder();

    // Takes the pending text as discarded text that ends no line, so that it
    // is filed at once instead of growing without end. The line end that
    // would have closed it, when it comes next, belongs to it: the next text
    // drops it instead of making an empty line of it (only its rest, when the
    // text ended with the line end's first character, which stays with the
    // text: nothing received is lost).
    QString takeUnfinished();

    ParsedLine parse(const QString& line) const;

private:
    qsizetype findLineEnd() const;
    void dropClosingLineEnd(QString& text);

    PbxType m_type;
    CallRecordLayout m_layout;
    QString m_lineEnd;
    // The pending remainder is m_buffer from m_head on; m_clean characters
    // from m_head on are known to hold no start of a line end.
    QString m_buffer;
    qsizetype m_head = 0;
    qsizetype m_clean = 0;
    QString m_closing; // the line end of text taken as unfinished, still to come
};

// The text from position start (from 1), count characters long; a start
// below 1 counts as 1, a negative count as 0, positions past the end drop.
QString cut(const QString& text, qsizetype start, qsizetype count);

// What the defect of a field holding a ";", CR or LF says after the field's name.
inline const QString kFieldCharacterMessage =
    QStringLiteral(" mezőben pontosvessző vagy sorvég karakter van: ");
