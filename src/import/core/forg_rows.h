#pragma once

#include "import/core/import_line.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <string_view>
#include <vector>

// The text columns of a call row, in the order of the insert's column list
// (cseng, belso and osszeg are numbers and kept beside them).
enum class ForgText {
    Kezdnap,
    Kezdido,
    Hossz,
    Hivoszam,
    Irany,
    Hivottszam,
    Azon1,
    Id,
    Eszk1,
    Nev1,
    Eszk2,
    Nev2,
    Importfajl,
};
inline constexpr int kForgTexts = int(ForgText::Importfajl) + 1;

// A batch of call rows as the database receives them: every text in UTF-8,
// all in one buffer. The buffers are kept from one batch to the next, so a
// file of any size is stored without an allocation per line.
class ForgRows {
public:
    struct Row {
        std::array<std::pair<quint32, quint32>, kForgTexts> texts{}; // start and length in the buffer
        qint64 cseng = 0;
        bool belso = false;
        qint64 osszeg = 0;
        qint64 lineNumber = 0;
    };

    // Empties the batch, keeping its memory.
    void clear();
    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    qsizetype textBytes() const { return qsizetype(m_text.size()); }

    // A new row at the end; its texts start empty.
    Row& add(qint64 lineNumber);
    Row& back() { return m_rows.back(); }
    // Takes back the last row (its texts are dropped with the next clear()).
    void drop() { m_rows.pop_back(); }
    const Row& row(qsizetype i) const { return m_rows[size_t(i)]; }

    // The text of a column of the last row (UTF-8 bytes, or a text).
    void set(ForgText column, std::string_view utf8);
    void set(ForgText column, QStringView text);
    // A row parsed as text, with its numbers.
    void add(const ForgRow& row, qint64 lineNumber);

    std::string_view text(const Row& row, ForgText column) const
    {
        const auto [start, length] = row.texts[size_t(column)];
        return std::string_view(m_text.data() + start, length);
    }
    // The row back as text, for the statements that bind through Qt.
    ForgRow toForgRow(const Row& row) const;

    // Appends bytes to the text buffer of the last row's column being built:
    // used by the line readers that convert the bytes as they go.
    std::vector<char>& buffer() { return m_text; }
    void setSpan(ForgText column, size_t start)
    {
        m_rows.back().texts[size_t(column)] = {quint32(start), quint32(m_text.size() - start)};
    }

private:
    std::vector<char> m_text;
    std::vector<Row> m_rows;
};
