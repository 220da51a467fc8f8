#pragma once

#include "common/core/filter_condition.h"
#include "common/ui/base_form.h"
#include "lists/core/list_files.h"

#include <QPointer>
#include <QSet>

class QLabel;
class QToolButton;
class TGomb;
class TdosDatum;
class TdosEdit;

namespace teloran {

class TdlSzuro2;

// The base of every list's parameter form: the list's title and time stamp,
// "Rendben" that runs the list and leaves the form open for the next one,
// "Mégsem" (and Esc) that closes it, the further filters, and the user's own
// settings. The design settings of the form's filter fields go to the
// defaults file when the form is created; each showing starts from them;
// "Rendben" keeps the user's settings in the user's file when they differ
// from the defaults; Ctrl+Ins (sbIns) loads the user's settings, Ctrl+Del
// (sbDel) the defaults; Page Down goes to "Rendben".
//
// A derived form puts its own controls into parameterArea() (their tab
// order follows deOra), calls FormCreate() at the end of its constructor so
// that its design settings are written at start, and overrides Nyomtat to run
// the list with FilterCondition() and FilterText(). Each showing starts
// afresh before the form is activated, so a derived FormActivate (which
// calls the base first) sees the defaults in place.
class TdlLalap1 : public TdlAlap {
    Q_OBJECT
public:
    // `furtherFilters` may be missing: the button then does nothing.
    TdlLalap1(ListEnvironment environment, TdlSzuro2* furtherFilters, QWidget* parent = nullptr);

    // Shows the form modally with `caption` as its title and today's date and
    // the time of now as its time stamp.
    int Execute(const QString& caption);

    // Runs the list: `sender` is gmRnb1 (show the report) or gmSzerk (open
    // its definition). Nothing here.
    virtual void Nyomtat(QObject* sender);

    // `text` between the printer's bold on and off codes (Esc E, Esc F).
    static QString kiemel(const QString& text);

    // The further filters' condition and summary in force.
    const BoundCondition& FilterCondition() const { return m_filterCondition; }
    const QString& FilterText() const { return m_filterText; }

    // Further-filter fields this list hides, by number (from 1).
    const QSet<int>& HiddenFilters() const { return m_hiddenFilters; }
    void setHiddenFilters(const QSet<int>& hidden) { m_hiddenFilters = hidden; }

    // Where a derived form places its own controls.
    QWidget* parameterArea() const { return m_parameterArea; }

    const ListEnvironment& environment() const { return m_environment; }
    QString defaultsFileName() const;
    // The logged-in user's file, as it is named now.
    QString userFileName() const;

    // Writes the form's design settings into the defaults file, once.
    void FormCreate() override;

    QLabel* Label1 = nullptr;
    TdosEdit* deCim = nullptr;
    QLabel* Label2 = nullptr;
    TdosDatum* deNap = nullptr;
    TdosDatum* deOra = nullptr;
    QLabel* lbSzurok = nullptr;
    QLabel* lbStat = nullptr;
    TGomb* gmSzuro = nullptr;
    TGomb* gmSzerk = nullptr;
    QToolButton* sbDel = nullptr;
    QToolButton* sbIns = nullptr;
    QLabel* Label3 = nullptr;
    TGomb* gmRnb1 = nullptr;
    TGomb* gmMgs1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Reports a settings file that could not be written.
    void reportWriteFailure(const Result<>& written);

private:
    void build();
    // Each showing: no further filters, the settings from the defaults, the
    // focus on the first control after deOra.
    void startShowing();
    void gmRnb1Click();
    void gmSzerkClick();
    void gmSzuroClick();
    void sbDelClick();
    void sbInsClick();
    bool FormKeyDown(QKeyEvent* event);
    void showFilterSummary();

    ListEnvironment m_environment;
    QPointer<TdlSzuro2> m_furtherFilters;
    QWidget* m_parameterArea = nullptr;
    BoundCondition m_filterCondition;
    QString m_filterText;
    QSet<int> m_hiddenFilters;
    bool m_defaultsWritten = false;
};

} // namespace teloran
