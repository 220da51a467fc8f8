#pragma once

#include "common/ui/base_form.h"
#include "import/core/import_run.h"

#include <QElapsedTimer>
#include <QStringList>

#include <memory>

class QLabel;
class TGomb;
class TeloranContext;

namespace teloran {

// The import window dlBeolv, shown by run() in one of its modes (Uzemmod):
// - AUTO: finds the waiting files and reads all of them;
// - KEZ1: only finds them (the search step of the menu-started import);
// - KEZ2: reads the files chosen in the list window.
// The status line Label3 follows the work and the messages of the run are
// shown as they come; "Rendben" is hidden while the window works and closes
// it afterwards (also Esc).
class TdlBeolv : public TdlAlap {
    Q_OBJECT
public:
    explicit TdlBeolv(TeloranContext& context, QWidget* parent = nullptr);
    ~TdlBeolv() override;

    // What one showing of the window did.
    struct Outcome {
        bool waiting = false;  // the search found a waiting file (VanVaroFajl)
        bool fileRead = false; // a file was read to its end (VoltBeolvasas)
    };
    // Shows the window modally in the mode; KEZ2 reads the selected names
    // of the last search, when that search found a waiting file.
    Outcome run(ImportMode mode, const QStringList& selected = {});
    // The mode of the current (or last) showing.
    ImportMode Uzemmod() const { return m_mode; }

    // The imported and the waiting files as the last discovery found them;
    // the list window shows them.
    const ImportFiles& files() const { return m_files; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    TGomb* gmRnb1 = nullptr;

Q_SIGNALS:
    // The work of this showing is over; "Rendben" comes back next.
    void workDone();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class StatusLine;

    void startWhenOnScreen();
    // The activation steps, once each time the window is shown.
    void FormShow();
    bool Feltolt();
    bool Beolvas();
    void setWorking(bool working);
    void appendInterrupted();

    TeloranContext& m_context;
    std::unique_ptr<StatusLine> m_status;
    std::unique_ptr<Importer> m_importer;
    ImportFiles m_files;
    ImportMode m_mode = ImportMode::Auto;
    QStringList m_selected;
    Outcome m_outcome;
    QElapsedTimer m_sinceShown;
    bool m_startPending = false;
};

} // namespace teloran
