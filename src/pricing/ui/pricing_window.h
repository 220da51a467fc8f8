#pragma once

#include "common/core/outcome.h"
#include "common/ui/base_form.h"
#include "pricing/core/pricing_run.h"

#include <QElapsedTimer>

#include <memory>

class ParameterStore;
class QGroupBox;
class QLabel;
class QRadioButton;
class TGomb;
class TdosDatum;
class Tdm1;

namespace teloran {

// The fee calculation window dlDijszam ("Díjak számítása"), run in one of two
// modes:
// - ByMenu: the date range and the filter ("Csak új tételek" / "Minden
//   tétel") can be set; "Indítás" counts the calls, asks "Tételek száma:
//   n;Indulhat a feltöltés?", prices them and shows the summary in a
//   message; the window closes afterwards (also when the answer was Nem);
// - Automatic (after an automatic import that read a file): all dates, only
//   calls not yet priced; the run starts as soon as the window is on the
//   screen, without a question, and its summary stays in the status line
//   until the user closes the window.
// The status line follows the run and is painted at once.
class TdlDijszam : public TdlAlap {
    Q_OBJECT
public:
    enum class Mode { ByMenu, Automatic };

    // The stores must outlive the window; DijParameterek may be rebuilt in
    // place between two runs.
    TdlDijszam(Tdm1& dm, const ParameterStore& cegParameterek, const ParameterStore& dijParameterek,
               QWidget* parent = nullptr);
    ~TdlDijszam() override;

    // Shows the window modally in the mode; returns what the run did, or
    // NothingToDo with an empty notice when it did not run (closed with
    // "Bezárás", or the question answered Nem).
    RunOutcome<PricingCounts> run(Mode mode);

    // What the date fields and the filter choose.
    PricingSelection selection() const;
    bool running() const { return m_running; }

    QLabel* Label1 = nullptr;
    TdosDatum* deTol = nullptr;
    TdosDatum* deIg = nullptr;
    QGroupBox* rgSzures = nullptr;
    QRadioButton* rbCsakUj = nullptr; // item 0
    QRadioButton* rbMinden = nullptr; // item 1
    TGomb* gmRnb1 = nullptr;
    TGomb* gmMgs1 = nullptr;
    QLabel* Label2 = nullptr;

    bool FormCloseQuery(int modalResult) override;

Q_SIGNALS:
    // The automatic run is over; its summary is in the status line.
    void automaticRunDone();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    class StatusLine;

    void setChoices(bool enabled);
    void startWhenOnScreen();
    void gmRnb1Click();
    void runAutomatically();
    RunOutcome<PricingCounts> price(bool ask);

    Tdm1& m_dm;
    const ParameterStore& m_ceg;
    const ParameterStore& m_dij;
    std::unique_ptr<StatusLine> m_status;
    Mode m_mode = Mode::ByMenu;
    RunOutcome<PricingCounts> m_outcome;
    QElapsedTimer m_sinceShown;
    bool m_startPending = false;
    bool m_running = false;
    int m_closeAfterRun = 0; // a close asked for while the run worked
};

// The text of a notice on a label: its ";" line breaks as lines.
QString noticeLines(const QString& text);

} // namespace teloran
