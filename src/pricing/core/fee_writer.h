#pragma once

#include "app/core/connection_settings.h"
#include "common/core/result.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <vector>

// The calls a run has priced and will write, fixed before the first update:
// per call its key and the four values. A million calls take a few dozen
// megabytes: the keys share one buffer and the tariff texts, of which a run
// has few, are kept once each.
class PricedRows {
public:
    // text must live as long as the rows (the engine's texts do). rowid: the
    // embedded database's row number, 0 when unknown.
    void append(QStringView id, qint64 rowid, double osszeg, double dijalap, const QString* nev1,
                const QString* nev2);

    qsizetype size() const { return qsizetype(m_rows.size()); }
    QByteArray idUtf8(qsizetype row) const;
    QString id(qsizetype row) const { return QString::fromUtf8(idUtf8(row)); }
    double osszeg(qsizetype row) const { return m_rows[size_t(row)].osszeg; }
    double dijalap(qsizetype row) const { return m_rows[size_t(row)].dijalap; }
    int nev1(qsizetype row) const { return m_rows[size_t(row)].nev1; }
    int nev2(qsizetype row) const { return m_rows[size_t(row)].nev2; }
    qint64 rowid(qsizetype row) const { return m_rows[size_t(row)].rowid; }
    // Every row knows its row number.
    bool allHaveRowids() const { return m_withoutRowid == 0; }

    // The distinct tariff texts, by the numbers nev1() and nev2() give.
    const QString& text(int n) const { return m_texts[size_t(n)].text; }
    const QByteArray& textUtf8(int n) const { return m_texts[size_t(n)].utf8; }
    const QVariant& textValue(int n) const { return m_texts[size_t(n)].value; }

    // The rows in the order of their keys: the order the imported calls lie
    // in the table, so that writing them in it walks the table and its key
    // index from end to end instead of jumping about.
    std::vector<qsizetype> keyOrder() const;

    void clear();

private:
    struct Row {
        qint64 idStart = 0;
        qint64 rowid = 0;
        int idLength = 0;
        int nev1 = 0;
        int nev2 = 0;
        double osszeg = 0;
        double dijalap = 0;
    };
    struct Text {
        QString text;
        QByteArray utf8;
        QVariant value;
    };
    int intern(const QString* text);

    std::vector<Row> m_rows;
    QByteArray m_ids;
    std::vector<Text> m_texts;
    QHash<const QString*, int> m_textByAddress;
    qsizetype m_withoutRowid = 0;
};

// Writes the values of priced rows into Forg by their keys, inside the
// transaction the caller holds, with every value bound. Rows may be held back
// and written in groups; flush() writes the rest.
class FeeWriter {
public:
    virtual ~FeeWriter() = default;
    virtual Result<> add(qsizetype row) = 0;
    virtual Result<> flush() = 0;
};

// The fastest writer the database offers: the embedded database's own
// statements, many rows per statement on PostgreSQL, one prepared statement
// per row elsewhere.
std::unique_ptr<FeeWriter> makeFeeWriter(QSqlDatabase db, DatabaseType type, const PricedRows& rows);
