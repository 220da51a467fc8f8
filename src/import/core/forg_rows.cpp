/*
 * Keeps a batch of call rows as spans into one shared byte buffer. add() opens a row, then set()
 * or setSpan() fill its text columns, always on the last row, so each row's texts are written
 * before the next row is added. add(const ForgRow&) fills a whole row from Qt strings, and
 * toForgRow() turns a row back into one.
 */
#include "import/core/forg_rows.h"

void ForgRows::clear()
{
    m_text.clear();
    m_rows.clear();
}

ForgRows::Row& ForgRows::add(qint64 lineNumber)
{
    // The texts array starts zeroed, so a column never set reads as an empty span at offset 0.
    Row& row = m_rows.emplace_back();
    row.lineNumber = lineNumber;
    return row;
}

void ForgRows::set(ForgText column, std::string_view utf8)
{
    // The span covers the bytes appended from here to the buffer's new end, which is why set() is
    // meant only for the row being built.
    const size_t start = m_text.size();
    m_text.insert(m_text.end(), utf8.begin(), utf8.end());
    setSpan(column, start);
}

void ForgRows::set(ForgText column, QStringView text)
{
    const size_t start = m_text.size();
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        m_text.push_back(char(c.unicode()));
    }
    // A non-ASCII character undoes the bytes copied so far and the whole text is converted again.
    // For "ab" followed by an accented letter, two bytes are pushed, then dropped, and the UTF-8
    // conversion writes four.
    if (!ascii) {
        m_text.resize(start);
        const QByteArray utf8 = text.toUtf8();
        m_text.insert(m_text.end(), utf8.begin(), utf8.end());
    }
    setSpan(column, start);
}

void ForgRows::add(const ForgRow& r, qint64 lineNumber)
{
    Row& row = add(lineNumber);
    row.cseng = r.cseng;
    row.belso = r.belso;
    row.osszeg = r.osszeg;
    const std::pair<ForgText, const QString*> texts[] = {
        {ForgText::Kezdnap, &r.kezdnap},      {ForgText::Kezdido, &r.kezdido},
        {ForgText::Hossz, &r.hossz},          {ForgText::Hivoszam, &r.hivoszam},
        {ForgText::Irany, &r.irany},          {ForgText::Hivottszam, &r.hivottszam},
        {ForgText::Azon1, &r.azon1},          {ForgText::Id, &r.id},
        {ForgText::Eszk1, &r.eszk1},          {ForgText::Nev1, &r.nev1},
        {ForgText::Eszk2, &r.eszk2},          {ForgText::Nev2, &r.nev2},
        {ForgText::Importfajl, &r.importfajl}};
    for (const auto& [column, value] : texts)
        set(column, QStringView(*value));
}

ForgRow ForgRows::toForgRow(const Row& row) const
{
    const auto text = [&](ForgText column) {
        const std::string_view bytes = this->text(row, column);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    };
    ForgRow r;
    r.kezdnap = text(ForgText::Kezdnap);
    r.kezdido = text(ForgText::Kezdido);
    r.hossz = text(ForgText::Hossz);
    r.cseng = row.cseng;
    r.hivoszam = text(ForgText::Hivoszam);
    r.irany = text(ForgText::Irany);
    r.hivottszam = text(ForgText::Hivottszam);
    r.azon1 = text(ForgText::Azon1);
    r.belso = row.belso;
    r.id = text(ForgText::Id);
    r.eszk1 = text(ForgText::Eszk1);
    r.nev1 = text(ForgText::Nev1);
    r.eszk2 = text(ForgText::Eszk2);
    r.nev2 = text(ForgText::Nev2);
    r.osszeg = row.osszeg;
    r.importfajl = text(ForgText::Importfajl);
    return r;
}
