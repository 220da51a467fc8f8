#pragma once

#include "lists/core/master_lists.h"
#include "lists/ui/list_form.h"
#include "lists/ui/radio_group.h"

#include <functional>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QToolButton;
class Tdm1;

namespace teloran {

class TdlCsopval;
class TdlFR3;

// The master-data lists' form dlLTorzs1: the area tariffs, the individually
// priced numbers or the account codes (rg1), in one of two orders (rg2).
// When the program prices trunk-line groups apart ("Fővonalak kezelése"),
// a tariff list is printed from the tables of the group chosen with
// "Választ" (or Alt+V); until one is chosen, "Rendben" only says so. The
// choice stays for the next list, and the tariff lists read the chosen set's
// tables whether or not groups are in use now.
class TdlLTorzs1 : public TdlLalap1 {
    Q_OBJECT
public:
    // The group chooser is asked for when it is needed: it reads the tariff
    // parameters, which exist once a user has logged in.
    using GroupChooser = std::function<TdlCsopval&()>;

    TdlLTorzs1(ListEnvironment environment, Tdm1& dm, TdlFR3& preview, GroupChooser groupChooser,
               QWidget* parent = nullptr);

    void FormActivate() override;
    void Nyomtat(QObject* sender) override;

    MasterList list() const;
    MasterOrder order() const;

    TRadioGroup* rg1 = nullptr;
    TRadioGroup* rg2 = nullptr;
    QGroupBox* gbFcsv = nullptr;
    QToolButton* sbFcsv = nullptr;
    QLabel* lbFcsv = nullptr;

private:
    void rg1Click();
    void sbFcsvClick();
    bool groupsInUse() const;
    bool chooseKey(const QKeyEvent* event);

    Tdm1& m_dm;
    TdlFR3& m_preview;
    GroupChooser m_groupChooser;
};

} // namespace teloran
