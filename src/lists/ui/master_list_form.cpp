/*
 * Offers the master lists on the shared list form, without further filters or report editing. Two
 * radio groups pick the list and its order, and both refresh the title and the trunk-line group
 * box. The box shows only for tariff lists when the KEZELES setting is on. Nyomtat requires a
 * chosen group while the box shows. For "Rendben" it reads the rows through the data module's list
 * query and hands them to the report preview with the title, time stamp and company name; any
 * other sender opens the report definition instead.
 */
#include "lists/ui/master_list_form.h"

#include "app/core/data_module.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/dos_edit.h"
#include "common/ui/key_preview.h"
#include "lists/ui/report_preview.h"
#include "pricing/ui/group_chooser.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace teloran {

// Passes no further-filters dialog to the base, so its filter button could do nothing even if it
// were shown.
TdlLTorzs1::TdlLTorzs1(ListEnvironment environment, Tdm1& dm, TdlFR3& preview, GroupChooser groupChooser,
                       QWidget* parent)
    : TdlLalap1(std::move(environment), nullptr, parent), m_dm(dm), m_preview(preview),
      m_groupChooser(std::move(groupChooser))
{
    setObjectName(u"dlLTorzs1"_s);
    // No further filters and no report editing here.
    for (QWidget* hidden :
         {static_cast<QWidget*>(Label3), static_cast<QWidget*>(sbDel), static_cast<QWidget*>(sbIns),
          static_cast<QWidget*>(gmSzuro), static_cast<QWidget*>(gmSzerk)})
        hidden->hide();

    // Created in their tab order: rg1, rg2, the group box.
    rg1 = new TRadioGroup(u"rg1"_s, u" Törzslista kiválasztása "_s, masterListItems(), 1, parameterArea());
    // The first item of each group is selected at start.
    rg1->setItemIndex(0);
    rg2 = new TRadioGroup(u"rg2"_s, u" Sorrend meghatározása "_s, masterOrderItems(), 1, parameterArea());
    rg2->setItemIndex(0);
    gbFcsv = new QGroupBox(u" Fővonal-csoport választás "_s, parameterArea());
    gbFcsv->setObjectName(u"gbFcsv"_s);
    sbFcsv = new QToolButton(gbFcsv);
    sbFcsv->setObjectName(u"sbFcsv"_s);
    sbFcsv->setText(u"Választ"_s);
    sbFcsv->setToolTip(u"Alt+V"_s);
    sbFcsv->setFocusPolicy(Qt::NoFocus);
    lbFcsv = new QLabel(gbFcsv);
    lbFcsv->setObjectName(u"lbFcsv"_s);
    auto* group = new QHBoxLayout(gbFcsv);
    group->addWidget(sbFcsv);
    group->addWidget(lbFcsv, 1);

    auto* layout = new QVBoxLayout(parameterArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rg1);
    layout->addWidget(rg2);
    layout->addWidget(gbFcsv);
    layout->addStretch(1);

    // Both radio groups set the title and the group box.
    connect(rg1, &TRadioGroup::itemClicked, this, &TdlLTorzs1::rg1Click);
    connect(rg2, &TRadioGroup::itemClicked, this, &TdlLTorzs1::rg1Click);
    connect(sbFcsv, &QToolButton::clicked, this, &TdlLTorzs1::sbFcsvClick);
    new KeyPreview(this, [this](QKeyEvent* event) { return chooseKey(event); });
    // Called last, so the defaults file records both radio groups' first items.
    FormCreate();
}

MasterList TdlLTorzs1::list() const
{
    // The radio index is used as the enum value itself, so the item order of masterListItems()
    // must match MasterList.
    return MasterList(rg1->ItemIndex());
}

MasterOrder TdlLTorzs1::order() const
{
    return MasterOrder(rg2->ItemIndex());
}

bool TdlLTorzs1::groupsInUse() const
{
    // A missing KEZELES setting counts as off.
    return environment().logical(u"KEZELES"_s).value_or(false);
}

// The speed button takes no focus: Alt+V presses it while it shows.
bool TdlLTorzs1::chooseKey(const QKeyEvent* event)
{
    // While the group box is hidden, Alt+V is passed on untouched.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || event->key() != Qt::Key_V ||
        gbFcsv->isHidden())
        return false;
    sbFcsv->click();
    return true;
}

void TdlLTorzs1::FormActivate()
{
    TdlLalap1::FormActivate();
    // Runs after the base activation has loaded the defaults, so the title and the group box match
    // the restored choices.
    rg1Click();
    // Set after activation, this overrides the focus startShowing gave at the showing.
    gmRnb1->setFocus(Qt::OtherFocusReason);
}

void TdlLTorzs1::rg1Click()
{
    const QString title = masterListTitle(list());
    deCim->setText(title);
    setWindowTitle(title);
    lbFcsv->setText(m_groupChooser().CsoportNev());
    gbFcsv->setVisible(groupsInUse() && isTariffList(list()));
}

void TdlLTorzs1::sbFcsvClick()
{
    TdlCsopval& chooser = m_groupChooser();
    // The label changes only when the chooser returns true; otherwise the earlier group name
    // stays.
    if (chooser.Execute())
        lbFcsv->setText(chooser.CsoportNev());
}

void TdlLTorzs1::Nyomtat(QObject* sender)
{
    // Checked before either branch, so opening the definition also needs a chosen group.
    if (!gbFcsv->isHidden() && lbFcsv->text().isEmpty()) {
        Uzenet(kNoGroupChosen, u'I', u"R"_s);
        return;
    }
    const MasterList chosen = list();
    const QString report = masterListReportName(chosen);
    if (sender != gmRnb1) {
        m_preview.EditReport(report);
        return;
    }
    lbStat->setText(u"Adatok leválogatása ..."_s);
    // Repainted at once so the message shows during the blocking read.
    lbStat->repaint();
    auto query = m_dm.qrListak();
    // A query that cannot be had becomes a failure named by the list's title and reaches the same
    // error message as a failed read.
    const Result<ReportTable> rows =
        query ? readMasterList(std::move(*query), chosen, order(), m_groupChooser().CsoportBetu())
              : Result<ReportTable>(Failure(listQueryFailure(masterListTitle(chosen), query.error())));
    // Cleared before either outcome, so no stale message stays after an error.
    lbStat->clear();
    lbStat->repaint();
    if (!rows) {
        Uzenet(rows.error(), u'H', u"R"_s);
        return;
    }
    m_preview.ShowReport(report, *rows,
                         masterListVariables(order(), deCim->text(),
                                             listTimeStamp(deNap->maskedText(), deOra->maskedText()),
                                             companyName(environment().baseDirectory)));
}

} // namespace teloran
