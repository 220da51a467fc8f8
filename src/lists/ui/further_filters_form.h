#pragma once

#include "common/core/filter_condition.h"
#include "common/ui/base_form.h"
#include "lists/core/list_files.h"

#include <QList>
#include <QSet>

class QLabel;
class TGomb;
class TdosEditPro;

namespace teloran {

// The further filters dlSzuro2: 28 filter fields in two columns, which a list
// form offers with its "További szűrők" button. "Rendben" (and Esc, which
// presses it) collects the conditions of the filled fields and the summary
// of their labels and texts; the list form takes them from here. Its design
// settings go to the defaults file when it is created, and on closing the
// settings go to the user's file when they differ from the defaults. Page
// Down goes to "Rendben", Ctrl+Ins loads the user's settings, Ctrl+Del the
// defaults.
class TdlSzuro2 : public TdlAlap {
    Q_OBJECT
public:
    explicit TdlSzuro2(ListEnvironment environment, QWidget* parent = nullptr);

    // Shows the form modally; the fields numbered in `hidden` (from 1) are
    // hidden, fields 11 to 16 follow the parameters that name them.
    int Execute(const QSet<int>& hidden);

    // What "Rendben" collected last.
    const BoundCondition& FilterCondition() const { return m_filterCondition; }
    const QString& FilterText() const { return m_filterText; }

    // Field n and its label, from 1.
    TdosEditPro* dosEditPro(int n) const { return m_fields.value(n - 1); }
    QLabel* label(int n) const { return m_labels.value(n - 1); }
    const QList<TdosEditPro*>& fields() const { return m_fields; }

    QString defaultsFileName() const;
    QString userFileName() const;

    // Writes the design settings into the defaults file, once.
    void FormCreate() override;
    void done(int result) override;

    TGomb* gmRnb1 = nullptr;
    TGomb* gmMgs1 = nullptr;

private:
    void gmRnb1Click();
    void FormClose();
    bool FormKeyDown(QKeyEvent* event);
    void reportWriteFailure(const Result<>& written);

    ListEnvironment m_environment;
    QList<TdosEditPro*> m_fields;
    QList<QLabel*> m_labels;
    BoundCondition m_filterCondition;
    QString m_filterText;
    bool m_defaultsWritten = false;
};

// The colour of a filter field that holds a condition (teal), and of the
// summary of the further filters in a list form.
QColor filterMarkerColour();

} // namespace teloran
