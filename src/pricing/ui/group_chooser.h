#pragma once

#include "common/ui/base_form.h"

#include <QList>
#include <QString>

class ParameterStore;
class QGroupBox;
class QRadioButton;
class Tdm1;

namespace teloran {

// The trunk-line group chooser dlCsopval ("   Választás"): before the tariff
// windows and the master-data lists work on a tariff set, the user picks the
// base set (" Alapértelmezett") or one of the groups in use with a single
// click; Esc leaves the choice as it was. The chosen set's area and number
// tables become the data module's tbDij1 and tbDij2 (a group's tables are
// created when it is first chosen).
class TdlCsopval : public TdlAlap {
    Q_OBJECT
public:
    TdlCsopval(Tdm1& dm, const ParameterStore& cegParameterek, const ParameterStore& dijParameterek,
               QWidget* parent = nullptr);

    // With groups in use: shows the chooser; true when a set was chosen.
    // Without: chooses the base set at once and returns true.
    bool Execute();

    // The chosen set's letter ("" for the base set) and the text of the
    // chosen item (empty when none was chosen).
    const QString& CsoportBetu() const { return m_csoportBetu; }
    const QString& CsoportNev() const { return m_csoportNev; }

    // An SQL text on the chosen set's tariff tables (Dijak1 -> Dijak1B ...).
    QString TablaNevCsoport(const QString& sql) const;

    QGroupBox* rgCsop = nullptr;
    const QList<QRadioButton*>& items() const { return m_items; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();
    void rgCsopClick(int index);
    bool CsoportValasztas(int index);

    Tdm1& m_dm;
    const ParameterStore& m_ceg;
    const ParameterStore& m_dij;
    QList<QRadioButton*> m_items;
    QString m_csoportBetu;
    QString m_csoportNev;
};

} // namespace teloran
