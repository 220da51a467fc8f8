#pragma once

#include "common/core/outcome.h"
#include "common/core/result.h"
#include "import/core/account_codes.h"
#include "import/core/discovery.h"
#include "import/core/forg_insert.h"
#include "import/core/forg_rows.h"
#include "import/core/import_line.h"

#include <QString>
#include <QStringList>

class ForgStore;
class ParameterStore;
class QFile;
class Tdm1;

// The import parameters of section IMPORT of Ceg.ini.
struct ImportSettings {
    QString folder;            // UTVONAL, ends with the folder separator
    QString mask;              // MASZK
    QString typeText;          // IMPTIPUS as written
    bool askFirst = true;      // BIZTKERD
    bool accountCodes = false; // EGYENIKODOK

    static ImportSettings from(const ParameterStore& cegParameterek);
    int type() const;
};

// Uzemmod: who started the import and which step it is in.
enum class ImportMode { Auto, Search, Read }; // "AUTO", "KEZ1", "KEZ2"

// What a run over the waiting files did.
struct ImportCounts {
    int files = 0;         // files the run tried
    int read = 0;          // files read to their end and recorded
    qint64 calls = 0;      // rows stored from the files read
    bool lastRead = false; // the last file tried was read (the run's result)
};

// What happened to one file.
struct FileOutcome {
    QString name;
    bool read = false;            // read to its end and recorded in Importok
    bool alreadyImported = false; // another run recorded it since the search
    qint64 lines = 0;             // lines read (skipped ones included)
    qint64 stored = 0;            // rows written into Forg
    qint64 defective = 0;         // lines with a message: skipped or stored as they stood
    QString error;                // why the file was not recorded
};

// Finds the waiting call-record files and reads them into Forg, each file
// whole or not at all: its rows, its new secret codes and its Importok row
// are written in one transaction. The status line's texts and the messages
// about single lines and files go to the observer as the run goes; the
// outcome says how the run ended. Nothing here asks the user: the question
// before reading (BIZTKERD) is the caller's, between Feltolt and Beolvas.
class Importer {
public:
    Importer(Tdm1& dm, ImportSettings settings, QString userId, RunObserver& observer);

    // Feltolt: the imported and the waiting files. Done with the number of
    // waiting files; NothingToDo when nothing matches the mask or everything
    // is imported (the status text in the notice); Failed when the folder or
    // Importok cannot be read.
    RunOutcome<int> Feltolt();
    const ImportFiles& files() const { return m_files; }
    const ImportSettings& settings() const { return m_settings; }

    // Beolvas: reads the waiting files (all of them in the automatic mode,
    // else the selected ones) in ascending name order. Failed (nothing read)
    // when the data connection or the secret codes cannot be opened; a file
    // that fails does not stop the run.
    RunOutcome<ImportCounts> Beolvas(ImportMode mode, const QStringList& selected = {});

    // Import: one file.
    FileOutcome Import(const QString& fullName, const QString& name, ImportMode mode);

    // Set whenever a file has been read to its end.
    bool VoltBeolvasas = false;
    const QList<FileOutcome>& outcomes() const { return m_outcomes; }

private:
    Result<> storeFile(QFile& file, const QString& fullName, const QString& name, ImportMode mode,
                       FileOutcome& outcome);
    std::expected<void, RowError> storeLines(QFile& file, const LineSource& source, ForgStore& store,
                                             RunObserver& observer, FileOutcome& outcome);
    Result<bool> recordedSinceTheSearch(const QString& name);
    Result<QString> lastKey();

    Tdm1& m_dm;
    ImportSettings m_settings;
    QString m_userId;
    RunObserver& m_observer;
    ImportFiles m_files;
    AccountCodeCache m_accounts;
    QList<FileOutcome> m_outcomes;
    ForgRows m_rows; // kept from batch to batch and file to file
};

QString modeLetter(ImportMode mode);
