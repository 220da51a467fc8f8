/*
 * Builds and runs the dialog for one area row. The constructor lays out four labelled edits and
 * two buttons. Execute stores the use (Tag), the current row and the tariff set for a single modal
 * run. showEvent fills the edits by Tag whenever the program shows the dialog. The "Rendben"
 * handler checks new codes against the tariff set before it lets the dialog close with mrOk, and
 * the caller then reads the answer through area(). m_tariffs is set only while exec runs, so the
 * code check has nothing to work with outside Execute.
 */
#include "pricing/ui/area_input.h"

#include "common/core/messages.h"
#include "common/core/text_utils.h"
#include "common/ui/buttons.h"
#include "common/ui/dos_edit.h"
#include "common/ui/message_dialog.h"
#include "pricing/ui/area_models.h"

#include <QLabel>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

// The constructor subtracts TdlMessage::kFrame from this size before setting it.
constexpr QSize kDesignSize{360, 230};

// The caption label sits at x=20 and the edit at x=190 on the same row, with the label 4 pixels
// lower so its text lines up inside the 21-pixel edit. Both belong to parent. Only the edit is
// returned; showEvent finds the labels again through findChildren.
TdosEdit* field(const QString& name, const QString& caption, int top, int maxLength, int width,
                QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->move(20, top + 4);
    auto* edit = new TdosEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setGeometry(190, top, width, 21);
    return edit;
}

} // namespace

TdlInput1::TdlInput1(QWidget* parent) : TdlAlap(parent)
{
    setObjectName(u"dlInput1"_s);
    setWindowTitle(u"Díjtétel"_s);
    setSizeWithoutRescale(kDesignSize - TdlMessage::kFrame);
    // The rows are 30 pixels apart (20, 50, 80, 110). The remark takes 30 characters in a wider
    // box, and the codes and fee take 10 each.
    deKsz = field(u"deKsz"_s, u"Körzetszám"_s, 20, 10, 100, this);
    deOrsz = field(u"deOrsz"_s, u"Ország kód"_s, 50, 10, 100, this);
    deDij = field(u"deDij"_s, u"Alap percdíj"_s, 80, 10, 100, this);
    deVaros = field(u"deVaros"_s, u"Megjegyzés (város)"_s, 110, 30, 150, this);
    gmRnb1 = new TgmRnb(this);
    gmRnb1->setObjectName(u"gmRnb1"_s);
    gmRnb1->setGeometry(70, 155, 90, 25);
    connect(gmRnb1, &QPushButton::clicked, this, &TdlInput1::gmRnb1Click);
    gmMgs1 = new TgmMgs(this);
    gmMgs1->setObjectName(u"gmMgs1"_s);
    gmMgs1->setCancel(true);
    gmMgs1->setGeometry(180, 155, 90, 25);
}

// m_tariffs points at the caller's object only while exec runs and is cleared afterwards, so the
// dialog keeps no pointer past this call.
int TdlInput1::Execute(int tag, const AreaRow& current, const AreaTariffs& tariffs)
{
    Tag = tag;
    m_current = current;
    m_tariffs = &tariffs;
    const int result = exec();
    m_tariffs = nullptr;
    return result;
}

void TdlInput1::showEvent(QShowEvent* event)
{
    TdlAlap::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only the show that exec triggers refills the edits, so a restore does not
    // overwrite text the user typed.
    if (event->spontaneous())
        return;
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
    fill();
}

void TdlInput1::fill()
{
    // A new area enables both codes, proposes "0" as the area code and blanks the rest. A change
    // locks the codes and puts focus on the fee. A copy unlocks the codes, keeps the current
    // values and puts focus on the area code. Any other Tag only shows an internal error.
    switch (Tag) {
    case NewArea:
        deKsz->setEnabled(true);
        deOrsz->setEnabled(true);
        deKsz->setText(u"0"_s);
        deOrsz->clear();
        deDij->clear();
        deVaros->clear();
        deKsz->setFocus(Qt::OtherFocusReason);
        break;
    case ChangeArea:
    case CopyArea: {
        const bool copy = Tag == CopyArea;
        deKsz->setEnabled(copy);
        deOrsz->setEnabled(copy);
        deKsz->setText(m_current.korzet);
        deOrsz->setText(m_current.orszag);
        deDij->setText(feeText(m_current.percdij));
        deVaros->setText(m_current.varos);
        (copy ? deKsz : deDij)->setFocus(Qt::OtherFocusReason);
        break;
    }
    default:
        Uzenet(u"Belső hiba."_s, u'H', u"R"_s);
        break;
    }
}

AreaRow TdlInput1::area() const
{
    const QString korzet = deKsz->text().trimmed();
    const QString orszag = deOrsz->text().trimmed();
    // The codes are trimmed before areaId builds the ID from them. The remark is used untrimmed.
    return {areaId(korzet, orszag), korzet, orszag, SafeStrToFloat(deDij->text()), deVaros->text()};
}

void TdlInput1::gmRnb1Click()
{
    // A change has fixed codes, so nothing is checked and the modal result is left as it is.
    if (Tag != NewArea && Tag != CopyArea)
        return;
    // Open until the codes are usable.
    setModalResult(0);
    if (!m_tariffs)
        return;
    const AreaRow wanted = area();
    // An error means the check itself failed and is shown as an error. A message in the optional
    // means the codes are unusable; it is shown as information and focus returns to the area code.
    // An empty optional lets the dialog close with mrOk.
    const Result<std::optional<QString>> fault = m_tariffs->newAreaFault(wanted.korzet, wanted.orszag);
    if (!fault) {
        Uzenet(fault.error(), u'H', u"R"_s);
        return;
    }
    if (*fault) {
        Uzenet(**fault, u'I', u"R"_s);
        deKsz->setFocus(Qt::OtherFocusReason);
        return;
    }
    setModalResult(mrOk);
}

} // namespace teloran
