#include "import/core/import_run.h"

#include "app/core/connection_settings.h"
#include "app/core/data_module.h"
#include "app/core/parameter_store.h"
#include "common/core/clock.h"
#include "common/core/cp1250.h"
#include "common/core/text_utils.h"
#include "import/core/forg_insert.h"
#include "import/core/import_lock.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kEmptyKey = u"000000000000000000"_s;

// Progress is shown on lines 1, 51, 101, ...
constexpr qint64 kProgressEvery = 50;

QString queryError(const QSqlQuery& query)
{
    return query.lastError().text();
}

// Reads text lines one at a time, so memory stays flat whatever the file's size.
class LineReader {
public:
    explicit LineReader(QFile& file) : m_file(file) {}
    bool next(QString& line)
    {
        if (m_file.atEnd())
            return false;
        QByteArray bytes = m_file.readLine();
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        line = cp1250::decode(bytes);
        return true;
    }

private:
    QFile& m_file;
};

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

int ImportSettings::type() const
{
    return int(SafeStrToInt(typeText));
}

QString modeLetter(ImportMode mode)
{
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
    return {RunStatus::Done, {text, u'I'}, waiting};
}

RunOutcome<ImportCounts> Importer::Beolvas(ImportMode mode, const QStringList& selected)
{
    auto db = m_dm.acAdatok();
    if (!db)
        return {RunStatus::Failed, {db.error(), u'H'}};
    const auto lock = ImportLock::take(m_dm);
    if (!lock)
        return {RunStatus::Failed, {lock.error(), u'H'}};
    if (const auto opened = m_accounts.open(*db); !opened)
        return {RunStatus::Failed, {u"A titkos kódok nem olvashatók:;"_s + opened.error(), u'H'}};
    RunOutcome<ImportCounts> outcome;
    ImportCounts& counts = outcome.counts;
    for (const QString& name : m_files.waiting) {
        if (mode != ImportMode::Auto && !selected.contains(name))
            continue;
        m_observer.status(name);
        const FileOutcome file = Import(m_settings.folder + name, name, mode);
        ++counts.files;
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
    if (!query->exec(m_dm.dialect().selectFirst(u"ID"_s, u"from Forg order by ID desc"_s)))
        return std::unexpected(queryError(*query));
    return query->next() ? query->value(0).toString() : kEmptyKey;
}

FileOutcome Importer::Import(const QString& fullName, const QString& name, ImportMode mode)
{
    FileOutcome outcome;
    outcome.name = name;
    const int type = m_settings.type();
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
    if (!db || !db->transaction()) {
        outcome.error = db ? db->lastError().text() : db.error();
    } else if (recorded = recordedSinceTheSearch(name); !recorded || *recorded) {
        // Another run read the file after this one searched the folder: it
        // is not read twice.
        db->rollback();
        outcome.alreadyImported = recorded.value_or(false);
        outcome.error = recorded ? u"Közben egy másik beolvasás már beolvasta."_s : recorded.error();
        if (outcome.alreadyImported) {
            m_observer.status(name + u" - "_s + outcome.error);
            m_outcomes.append(outcome);
            return outcome;
        }
    } else if (const auto stored = storeFile(file, fullName, name, mode, outcome); !stored) {
        db->rollback();
        m_accounts.rollback();
        outcome.error = stored.error();
    } else if (!db->commit()) {
        db->rollback();
        m_accounts.rollback();
        outcome.error = db->lastError().text();
    } else {
        m_accounts.commit();
        outcome.read = true;
        VoltBeolvasas = true;
        m_observer.status(name + u" - KÉSZ. ("_s + QString::number(outcome.lines) + u" sor)"_s);
    }
    if (!outcome.read) {
        outcome.stored = 0;
        m_observer.notice({u"A fájl beolvasása nem sikerült, semmi nem került belőle az adatbázisba:;"_s +
                               fullName + u";"_s + outcome.error,
                           u'H'});
    }
    m_outcomes.append(outcome);
    return outcome;
}

Result<> Importer::storeFile(QFile& file, const QString& fullName, const QString& name, ImportMode mode,
                             FileOutcome& outcome)
{
    auto db = m_dm.acAdatok();
    if (!db)
        return std::unexpected(db.error());
    const bool collector = m_settings.type() == kImportCollector;
    LineReader reader(file);
    QString line;
    QString key;
    if (collector) {
        const auto last = lastKey();
        if (!last)
            return std::unexpected(last.error());
        key = *last;
    } else {
        reader.next(line); // the column header
    }
    ForgInserter forg(*db, m_dm.dialect());
    LineSource source{fullName, name, 0};
    while (reader.next(line)) {
        source.lineNumber = ++outcome.lines;
        if ((outcome.lines - 1) % kProgressEvery == 0)
            m_observer.status(name + u" - Sor: "_s + QString::number(outcome.lines));
        // A line of a delimited file that holds nothing is no call.
        if (!collector && line.trimmed().isEmpty())
            continue;
        ImportedLine parsed = collector ? parseCollectorLine(line, source) : parseDelimitedLine(line, source);
        for (const Notice& defect : parsed.defects)
            m_observer.notice(defect);
        if (!parsed.defects.isEmpty())
            ++outcome.defective;
        std::optional<ForgRow>& row = parsed.row;
        if (!row)
            continue;
        // The collector never files a record without a real date and time:
        // such a line is damage, and the file is not stored in part.
        if (!isCallDate(row->kezdnap) || !isTimeOfDay(row->kezdido))
            return Failure(QString::number(outcome.lines) + u". sor: érvénytelen dátum vagy idő: "_s +
                           row->kezdnap + u' ' + row->kezdido);
        if (collector) {
            if (m_settings.accountCodes) {
                const auto account = m_accounts.get(row->azon1);
                if (!account)
                    return std::unexpected(QString::number(outcome.lines) + u". sor: "_s + account.error());
                row->azon1 = *account;
            }
            key = AddToNumber(key, 1);
            row->id = key;
        }
        if (const auto added = forg.add(std::move(*row), outcome.lines); !added)
            return std::unexpected(QString::number(added.error().lineNumber) + u". sor: "_s +
                                   added.error().text);
        ++outcome.stored;
    }
    if (const auto flushed = forg.flush(); !flushed)
        return std::unexpected(QString::number(flushed.error().lineNumber) + u". sor: "_s +
                               flushed.error().text);
    QSqlQuery importok(*db);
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
