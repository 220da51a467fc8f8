/*
 * Imports call-record files into Forg. Feltolt lists the files matching the mask and sorts them
 * against the names in Importok into imported and waiting ones. Beolvas takes the import lock and
 * the secret-code cache and calls Import for each waiting file. Import opens a transaction,
 * rechecks Importok, and lets storeFile write the lines through storeLines in batches and add the
 * Importok row. A commit keeps the file; any failure rolls back both the database and the code
 * cache.
 */
#include "import/core/import_run.h"

#include "app/core/connection_settings.h"
#include "app/core/data_module.h"
#include "app/core/parameter_store.h"
#include "common/core/clock.h"
#include "common/core/cp1250.h"
#include "common/core/text_utils.h"
#include "import/core/collector_line_bytes.h"
#include "import/core/forg_store.h"
#include "import/core/import_lock.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QString kEmptyKey = u"000000000000000000"_s;

// Progress is shown on lines 1, 51, 101, ...
constexpr qint64 kProgressEvery = 50;

QString queryError(const QSqlQuery& query)
{
    return query.lastError().text();
}

// Reads the lines of a file as bytes through a buffer that is kept, so
// memory stays flat whatever the file's size. A line ends at LF; one CR
// before it goes with the line end.
class LineReader {
public:
    // m_head and m_tail bound the bytes already read from the file but not yet handed out.
    explicit LineReader(QFile& file) : m_file(file) { m_buffer.resize(kChunk); }
    // The view handed back points into m_buffer and is valid only until the next call, which may
    // move or regrow the buffer.
    bool next(QByteArrayView& line)
    {
        for (;;) {
            const char* start = m_buffer.constData() + m_head;
            const qsizetype available = m_tail - m_head;
            if (const void* lf = std::memchr(start, '\n', size_t(available))) {
                const qsizetype length = static_cast<const char*>(lf) - start;
                m_head += length + 1;
                line = withoutCr(QByteArrayView(start, length));
                return true;
            }
            // At end of file, the rest without an LF becomes the last line. A file ending in LF
            // gives no extra empty line.
            if (m_atEnd) {
                if (available == 0)
                    return false;
                m_head = m_tail;
                line = withoutCr(QByteArrayView(start, available));
                return true;
            }
            fill();
        }
    }
    bool failed() const { return m_failed; }

private:
    static constexpr qsizetype kChunk = 256 * 1024;
    static QByteArrayView withoutCr(QByteArrayView line)
    {
        // Only one CR goes: "ab\r\r" keeps one.
        return line.endsWith('\r') ? line.chopped(1) : line;
    }
    // Moves the unread rest to the front (growing the buffer for a line
    // longer than it) and reads on behind it.
    void fill()
    {
        const qsizetype rest = m_tail - m_head;
        std::memmove(m_buffer.data(), m_buffer.constData() + m_head, size_t(rest));
        m_head = 0;
        m_tail = rest;
        // Example: 200 KiB of an unfinished line in the 256 KiB buffer leaves 56 KiB free, less
        // than half a chunk, so the buffer doubles to 512 KiB.
        if (m_buffer.size() - m_tail < kChunk / 2)
            m_buffer.resize(m_buffer.size() * 2);
        const qint64 n = m_file.read(m_buffer.data() + m_tail, m_buffer.size() - m_tail);
        // A read of zero ends the file. A negative count also ends reading but marks the reader
        // failed, which storeLines reports as an error.
        if (n <= 0) {
            m_atEnd = true;
            m_failed = n < 0;
            return;
        }
        m_tail += n;
    }

    QFile& m_file;
    QByteArray m_buffer;
    qsizetype m_head = 0;
    qsizetype m_tail = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

ImportSettings ImportSettings::from(const ParameterStore& ceg)
{
    ImportSettings s;
    // The folder is a prefix of the file names, as the base directory is.
    s.folder = withTrailingSeparator(ceg.ParamC(u"UTVONAL"_s));
    s.mask = ceg.ParamC(u"MASZK"_s);
    s.typeText = ceg.ParamC(u"IMPTIPUS"_s);
    s.askFirst = ceg.ParamL(u"BIZTKERD"_s);
    s.accountCodes = ceg.ParamL(u"EGYENIKODOK"_s);
    return s;
}

// IMPTIPUS is kept as text so messages can show it as written; Import accepts only the values 1
// and 2.
int ImportSettings::type() const
{
    return int(SafeStrToInt(typeText));
}

QString modeLetter(ImportMode mode)
{
    // Both manual steps, Search and Read, are recorded as "K".
    return mode == ImportMode::Auto ? u"A"_s : u"K"_s;
}

Importer::Importer(Tdm1& dm, ImportSettings settings, QString userId, RunObserver& observer)
    : m_dm(dm), m_settings(std::move(settings)), m_userId(std::move(userId)), m_observer(observer)
{
}

RunOutcome<int> Importer::Feltolt()
{
    const Result<QStringList> matching = matchingFiles(m_settings.folder, m_settings.mask);
    if (!matching)
        return {RunStatus::Failed, {matching.error(), u'H'}};
    if (matching->isEmpty()) {
        const QString text = u"A megadott útvonalon nincs beolvasható fájl."_s;
        m_observer.status(text);
        return {RunStatus::NothingToDo, {text, u'I'}};
    }
    QStringList imported;
    // The names already in Importok, then the matching files, go to the status line one by one
    // before sortFiles separates the waiting ones.
    auto query = m_dm.qrMuv();
    if (!query || !query->exec(u"select nev from Importok"_s))
        return {
            RunStatus::Failed,
            {u"Az Importok tábla nem olvasható:;"_s + (query ? queryError(*query) : query.error()), u'H'}};
    while (query->next()) {
        imported.append(query->value(0).toString());
        m_observer.status(imported.last());
    }
    for (const QString& name : *matching)
        m_observer.status(name);
    m_files = sortFiles(imported, *matching);
    if (m_files.waiting.isEmpty()) {
        const QString text = u"Nincs beolvasásra váró fájl."_s;
        m_observer.status(text);
        return {RunStatus::NothingToDo, {text, u'I'}};
    }
    const int waiting = int(m_files.waiting.size());
    const QString text = QString::number(waiting) + u" darab beolvasásra váró fájl található."_s;
    m_observer.status(text);
    // Done carries the count of waiting files, for the caller's question before Beolvas.
    return {RunStatus::Done, {text, u'I'}, waiting};
}

RunOutcome<ImportCounts> Importer::Beolvas(ImportMode mode, const QStringList& selected)
{
    auto db = m_dm.acAdatok();
    if (!db)
        return {RunStatus::Failed, {db.error(), u'H'}};
    // The lock lives until Beolvas returns, so it covers every file of the run and is given back
    // on the early returns too.
    const auto lock = ImportLock::take(m_dm);
    if (!lock)
        return {RunStatus::Failed, {lock.error(), u'H'}};
    // The secret-code cache opens once per run and closes after the last file.
    if (const auto opened = m_accounts.open(*db); !opened)
        return {RunStatus::Failed, {u"A titkos kódok nem olvashatók:;"_s + opened.error(), u'H'}};
    RunOutcome<ImportCounts> outcome;
    ImportCounts& counts = outcome.counts;
    for (const QString& name : m_files.waiting) {
        // Outside the automatic mode, unselected files are neither read nor counted.
        if (mode != ImportMode::Auto && !selected.contains(name))
            continue;
        m_observer.status(name);
        const FileOutcome file = Import(m_settings.folder + name, name, mode);
        ++counts.files;
        // This is overwritten for each file, so it ends up telling whether the last file tried was
        // read.
        counts.lastRead = file.read;
        if (file.read) {
            ++counts.read;
            counts.calls += file.stored;
        }
    }
    m_accounts.close();
    return outcome;
}

Result<bool> Importer::recordedSinceTheSearch(const QString& name)
{
    auto query = m_dm.qrMuv();
    if (!query)
        return Failure(query.error());
    // Names compare without regard to letter case, as at the search.
    query->prepare(u"select nev from Importok"_s);
    if (!query->exec())
        return Failure(u"Importok: "_s + queryError(*query));
    while (query->next()) {
        // Every name is compared here rather than in SQL, so the match does not depend on the
        // database's collation.
        if (query->value(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Result<QString> Importer::lastKey()
{
    auto query = m_dm.qrMuv();
    if (!query)
        return std::unexpected(query.error());
    // This picks the highest ID in the database's own order. With no row at all, kEmptyKey seeds
    // RunningKey in storeLines.
    if (!query->exec(m_dm.dialect().selectFirst(u"ID"_s, u"from Forg order by ID desc"_s)))
        return std::unexpected(queryError(*query));
    return query->next() ? query->value(0).toString() : kEmptyKey;
}

FileOutcome Importer::Import(const QString& fullName, const QString& name, ImportMode mode)
{
    FileOutcome outcome;
    outcome.name = name;
    const int type = m_settings.type();
    // An unknown type stops only this file, with an 'I' notice and no transaction opened.
    if (type != kImportDelimited && type != kImportCollector) {
        m_observer.notice({u"Ismeretlen import-fájl típus: "_s + m_settings.typeText +
                               u"; ;Állítson be megfelelőt, és indítsa újra a beolvasást."_s,
                           u'I'});
        outcome.error = u"Ismeretlen import-fájl típus: "_s + m_settings.typeText;
        m_outcomes.append(outcome);
        return outcome;
    }
    QFile file(fullName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_observer.notice({u"A fájl nem megnyitható:;"_s + fullName, u'H'});
        outcome.error = u"A fájl nem megnyitható: "_s + fullName;
        m_outcomes.append(outcome);
        return outcome;
    }
    auto db = m_dm.acAdatok();
    Result<bool> recorded = false;
    // The recheck, the rows, the secret codes and the Importok row all share this one transaction.
    if (!db || !db->transaction()) {
        outcome.error = db ? db->lastError().text() : db.error();
    } else if (recorded = recordedSinceTheSearch(name); !recorded || *recorded) {
        // Another run read the file after this one searched the folder: it
        // is not read twice.
        db->rollback();
        // A failed recheck also rolls back but goes on to the failure notice; only a file found
        // already recorded returns with just a status line.
        outcome.alreadyImported = recorded.value_or(false);
        outcome.error = recorded ? u"Közben egy másik beolvasás már beolvasta."_s : recorded.error();
        if (outcome.alreadyImported) {
            m_observer.status(name + u" - "_s + outcome.error);
            m_outcomes.append(outcome);
            return outcome;
        }
    } else if (const auto stored = storeFile(file, fullName, name, mode, outcome); !stored) {
        // The code cache rolls back with the database, so it keeps no code whose row was undone.
        db->rollback();
        m_accounts.rollback();
        outcome.error = stored.error();
    } else if (!db->commit()) {
        db->rollback();
        m_accounts.rollback();
        outcome.error = db->lastError().text();
    } else {
        // The cache commits only after the database commit succeeded.
        m_accounts.commit();
        outcome.read = true;
        VoltBeolvasas = true;
        m_observer.status(name + u" - KÉSZ. ("_s + QString::number(outcome.lines) + u" sor)"_s);
    }
    if (!outcome.read) {
        // Rows counted before a rollback are gone, so stored goes back to 0.
        outcome.stored = 0;
        m_observer.notice({u"A fájl beolvasása nem sikerült, semmi nem került belőle az adatbázisba:;"_s +
                               fullName + u";"_s + outcome.error,
                           u'H'});
    }
    m_outcomes.append(outcome);
    return outcome;
}

std::expected<void, RowError> Importer::storeLines(QFile& file, const LineSource& source, ForgStore& store,
                                                   RunObserver& observer, FileOutcome& outcome)
{
    const bool collector = m_settings.type() == kImportCollector;
    LineReader reader(file);
    QByteArrayView bytes;
    std::optional<RunningKey> key;
    // Collector rows get IDs counting on from the highest ID in Forg. A delimited file's first
    // line, its header, is dropped unparsed.
    if (collector) {
        const auto last = lastKey();
        if (!last)
            return std::unexpected(RowError{kNoLine, last.error()});
        key.emplace(*last);
    } else {
        reader.next(bytes); // the column header
    }
    const QByteArray name = source.name.toUtf8();
    ForgRows& rows = m_rows;
    // m_rows is reused; it is cleared at the start of each file and after each stored batch.
    rows.clear();
    LineSource lineSource = source;
    while (reader.next(bytes)) {
        // Blank and skipped lines count too, so messages give the file's real line numbers.
        lineSource.lineNumber = ++outcome.lines;
        if ((outcome.lines - 1) % kProgressEvery == 0)
            observer.status(source.name + u" - Sor: "_s + QString::number(outcome.lines));
        // A collector line that addRegularCollectorLine takes is appended straight from its bytes.
        // Any other line is decoded from cp1250 and parsed, with its messages.
        if (!collector || !addRegularCollectorLine(bytes, rows, outcome.lines)) {
            const QString line = cp1250::decode(bytes);
            // A line of a delimited file that holds nothing is no call.
            if (!collector && line.trimmed().isEmpty())
                continue;
            ImportedLine parsed =
                collector ? parseCollectorLine(line, lineSource) : parseDelimitedLine(line, lineSource);
            for (const Notice& defect : parsed.defects)
                observer.notice(defect);
            if (!parsed.defects.isEmpty())
                ++outcome.defective;
            // A skipped line adds no row and takes no running key.
            if (!parsed.row)
                continue;
            rows.add(*parsed.row, outcome.lines);
        }
        // The row just added, by either path, is checked and completed below.
        const ForgRows::Row& row = rows.back();
        // The collector never files a record without a real date and time:
        // such a line is damage, and the file is not stored in part.
        const std::string_view kezdnap = rows.text(row, ForgText::Kezdnap);
        const std::string_view kezdido = rows.text(row, ForgText::Kezdido);
        if (!isCallDate(kezdnap) || !isTimeOfDay(kezdido))
            return std::unexpected(RowError{outcome.lines, u"érvénytelen dátum vagy idő: "_s + text(kezdnap) +
                                                               u' ' + text(kezdido)});
        if (collector) {
            if (m_settings.accountCodes) {
                // With EGYENIKODOK, the line's account code is replaced by the cache's value for
                // it.
                const auto account = m_accounts.get(text(rows.text(row, ForgText::Azon1)));
                if (!account)
                    return std::unexpected(RowError{outcome.lines, account.error()});
                rows.set(ForgText::Azon1, QStringView(*account));
            }
            // Each stored collector row takes the next key in line order.
            rows.set(ForgText::Id, key->next());
            rows.set(ForgText::Importfajl, std::string_view(name.constData(), size_t(name.size())));
        }
        ++outcome.stored;
        // A full batch is written and cleared before reading on.
        if (rows.size() >= store.batchRows()) {
            if (auto stored = store.store(rows); !stored)
                return stored;
            rows.clear();
        }
    }
    if (reader.failed())
        return std::unexpected(RowError{outcome.lines + 1, file.errorString()});
    // This stores the last, partial batch; the result of finish is then the outcome.
    if (auto stored = store.store(rows); !stored)
        return stored;
    rows.clear();
    return store.finish();
}

Result<> Importer::storeFile(QFile& file, const QString& fullName, const QString& name, ImportMode mode,
                             FileOutcome& outcome)
{
    auto db = m_dm.acAdatok();
    if (!db)
        return std::unexpected(db.error());
    const LineSource source{fullName, name, 0};
    std::expected<void, RowError> stored;
    {
        // The index handling and the fast store live only in this block, so both are gone before a
        // retry opens a new transaction.
        auto indexes = DeferredIndexes::dropFor(*db, m_dm.dialect(), file.size());
        if (!indexes)
            return std::unexpected(indexes.error());
        const std::unique_ptr<ForgStore> fast = fastForgStore(*db, m_dm.dialect());
        stored = storeLines(file, source, *fast, m_observer, outcome);
        if (stored) {
            // Indexes are rebuilt only after every line was stored, and a rebuild error carries no
            // line.
            if (const auto rebuilt = indexes->rebuild(); !rebuilt)
                stored = std::unexpected(RowError{kNoLine, rebuilt.error()});
        }
    }
    // Example: a bad row in the third batch fails that batch whole. The file is rolled back and
    // read again with the careful store, whose error names the row's line.
    if (!stored && stored.error().lineNumber == kBatchFailed) {
        // A batch failed as a whole. The file goes back, and is read again
        // row by row (its messages were shown already) to name the line.
        db->rollback();
        m_accounts.rollback();
        if (!db->transaction())
            return std::unexpected(db->lastError().text());
        const FileOutcome counted = outcome;
        // defective is not reset here, so the second pass would double it; it is put back from the
        // first pass afterwards.
        outcome.lines = outcome.stored = 0;
        // The second pass reads from the start with a new LineReader and fetches the last key
        // again after the rollback, so it starts from the same key.
        file.seek(0);
        SilentObserver quiet;
        const std::unique_ptr<ForgStore> careful = carefulForgStore(*db, m_dm.dialect());
        stored = storeLines(file, source, *careful, quiet, outcome);
        outcome.defective = counted.defective;
    }
    // Errors without a line are returned as they are; others get the line number in front, such as
    // "12. sor: ".
    if (!stored && stored.error().lineNumber == kNoLine)
        return std::unexpected(stored.error().text);
    if (!stored)
        return std::unexpected(QString::number(stored.error().lineNumber) + u". sor: "_s +
                               stored.error().text);
    QSqlQuery importok(*db);
    // The Importok row is part of the file's transaction, so it commits or rolls back together
    // with the rows.
    importok.prepare(u"insert into Importok (nev, usr, dat, ido, tip, ut) values (?, ?, ?, ?, ?, ?)"_s);
    const QDateTime now = Clock::currentDateTime();
    for (const QVariant& value :
         {QVariant(name), QVariant(m_userId), QVariant(DateToText(now.date())),
          QVariant(TimeToText(now.time())), QVariant(modeLetter(mode)), QVariant(m_settings.folder)})
        importok.addBindValue(value);
    if (!importok.exec())
        return std::unexpected(u"Importok: "_s + queryError(importok));
    return {};
}
