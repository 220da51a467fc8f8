/*
 * Reads the waiting call-record files without a window. The installation opens under the given
 * user, and import settings are built from the company parameters with confirmation turned off.
 * The importer first finds the files (Feltolt) and then reads them in Auto mode (Beolvas).
 * Per-file results go to standard output, while the importer's notices reach standard error
 * through PrintingObserver. Exit 0 means nothing to do or no file failed, 1 means at least one
 * file was not stored, and 2 means the context, the search or the reading could not run.
 */
#include "teloran/cli/unattended_import.h"

#include "common/core/messages.h"
#include "import/core/import_run.h"
#include "teloran/cli/command_line_context.h"

using namespace Qt::StringLiterals;

namespace {

// The messages about single lines and files go to standard error; the status
// texts are for a window's status line only.
class PrintingObserver : public RunObserver {
public:
    // Status texts are dropped; each notice is written through a sink built on the error stream.
    explicit PrintingObserver(QTextStream& err) : m_print(printingSink(err)) {}
    void status(const QString&) override {}
    void notice(const Notice& notice) override { m_print(notice); }

private:
    MessageSink m_print;
};

constexpr int kDone = 0;
constexpr int kFileFailed = 1;
constexpr int kNotStarted = 2;

} // namespace

int runUnattendedImport(const QString& mainIniFileName, const QString& userName, QTextStream& out,
                        QTextStream& err)
{
    const auto context = openCommandLineContext(mainIniFileName, userName, err);
    if (!context) {
        err << context.error() << Qt::endl;
        return kNotStarted;
    }
    ImportSettings settings = ImportSettings::from(*(*context)->CegParameterek());
    settings.askFirst = false;
    PrintingObserver observer(err);
    Importer importer((*context)->dm(), settings, (*context)->currentUser(), observer);
    const RunOutcome<int> found = importer.Feltolt();
    if (found.failed()) {
        err << oneLine(found.notice.text) << Qt::endl;
        return kNotStarted;
    }
    // Having no file to read is success, and the message shows the folder and the mask.
    if (found.status == RunStatus::NothingToDo) {
        out << u"Nincs beolvasásra váró fájl ("_s << settings.folder << settings.mask << u")."_s << Qt::endl;
        return kDone;
    }
    const RunOutcome<ImportCounts> read = importer.Beolvas(ImportMode::Auto);
    if (read.failed()) {
        err << oneLine(read.notice.text) << Qt::endl;
        return kNotStarted;
    }
    int failed = 0;
    // A file that was already imported is reported but not counted as failed; only files that were
    // neither read nor already imported raise the exit code to 1.
    for (const FileOutcome& file : importer.outcomes()) {
        if (file.read) {
            out << file.name << u": "_s << file.lines << u" sor, "_s << file.stored << u" hívás beolvasva"_s
                << (file.defective ? u", "_s + QString::number(file.defective) + u" hibás sor"_s : QString())
                << Qt::endl;
        } else if (file.alreadyImported) {
            out << file.name << u": "_s << oneLine(file.error) << Qt::endl;
        } else {
            out << file.name << u": HIBA, nem került be: "_s << oneLine(file.error) << Qt::endl;
            ++failed;
        }
    }
    out << u"Összesen: "_s << read.counts.files << u" fájl, "_s << read.counts.calls << u" hívás beolvasva"_s
        << (failed ? u", "_s + QString::number(failed) + u" fájl hibás"_s : QString()) << u"."_s << Qt::endl;
    return failed ? kFileFailed : kDone;
}
