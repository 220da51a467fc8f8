/*
 * The parameter form of the call lists. It builds the filter widgets, fills the person list lb1
 * and the trunk list lb2 from the data module's query, and turns the choices into a
 * CallListSelection for the preview. Each activation refills both lists, selects the name buttons
 * and resets the title from the list type. A failure to fill a list is reported only once between
 * shows the program makes, tracked by m_errorShown. Nyomtat either opens the report editor or
 * reads the rows and shows the report.
 */
#include "lists/ui/call_list_form.h"

#include "app/core/data_module.h"
#include "common/core/clock.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/dos_edit.h"
#include "common/ui/key_preview.h"
#include "lists/ui/report_preview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

QListWidget* choiceList(const QString& name, QWidget* parent)
{
    auto* box = new QListWidget(parent);
    box->setObjectName(name);
    box->setSelectionMode(QAbstractItemView::SingleSelection);
    return box;
}

QDateEdit* datePicker(const QString& name, QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(u"yyyy.MM.dd"_s);
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

TdlLForg1::TdlLForg1(ListEnvironment environment, Tdm1& dm, TdlFR3& preview, QWidget* parent)
    : TdlLalap1(std::move(environment), nullptr, parent), m_dm(dm), m_preview(preview)
{
    // Hides widgets inherited from TdlLalap1 that this form does not use.
    setObjectName(u"dlLForg1"_s);
    // No further filters and no report editing here.
    for (QWidget* hidden :
         {static_cast<QWidget*>(Label3), static_cast<QWidget*>(sbDel), static_cast<QWidget*>(sbIns),
          static_cast<QWidget*>(gmSzuro), static_cast<QWidget*>(gmSzerk)})
        hidden->hide();
    // The widgets must exist before FormCreate, which sets the dates of dtpTol and dtpIg.
    build();
    // The lambda routes key events to personKey, which presses the unfocusable person buttons.
    new KeyPreview(this, [this](QKeyEvent* event) { return personKey(event); });
    FormCreate();
}

void TdlLForg1::build()
{
    QWidget* area = parameterArea();
    // Created in their tab order: lb1, lb2, the period, the three radio groups.
    lb1 = choiceList(u"lb1"_s, area);
    lb2 = choiceList(u"lb2"_s, area);
    lb2->setMaximumWidth(140);
    dtpTol = datePicker(u"dtpTol"_s, area);
    dtpIg = datePicker(u"dtpIg"_s, area);
    cbMinddat = new QCheckBox(u"Nincs dátumszűrés"_s, area);
    cbMinddat->setObjectName(u"cbMinddat"_s);
    rgLisTip = new TRadioGroup(u"rgLisTip"_s, u" Lista típusa "_s, callListTypeItems(), 1, area);
    // The radio groups start on the summary type, all call kinds and outgoing calls.
    rgLisTip->setItemIndex(int(CallListType::Osszegzo));
    rgCegMag = new TRadioGroup(u"rgCegMag"_s, QString(), callKindItems(), 3, area);
    rgCegMag->setItemIndex(int(CallKind::Mind));
    rgKimBej = new TRadioGroup(u"rgKimBej"_s, QString(), callDirectionItems(), 2, area);
    rgKimBej->setItemIndex(int(CallDirection::Kimeno));
    // The button ids are PersonChoice values, which personChoice reads back through checkedId.
    m_persons = new QButtonGroup(this);
    sb3 = personButton(u"sb3"_s, PersonChoice::Mellek, u"Alt+M"_s);
    sb2 = personButton(u"sb2"_s, PersonChoice::Nev, u"Alt+N"_s);
    sb1 = personButton(u"sb1"_s, PersonChoice::Kod, u"Alt+K"_s);
    // Names are the default person choice.
    sb2->setChecked(true);

    // The two lists side by side under their headings, the radio groups beside them.
    auto* personHead = new QHBoxLayout;
    personHead->addWidget(label(u"- Mellék/Név/Kód"_s, area));
    personHead->addStretch(1);
    for (QToolButton* button : {sb3, sb2, sb1})
        personHead->addWidget(button);
    auto* choices = new QVBoxLayout;
    choices->addWidget(rgLisTip);
    choices->addWidget(rgCegMag);
    choices->addWidget(rgKimBej);
    choices->addStretch(1);
    auto* columns = new QGridLayout;
    columns->addLayout(personHead, 0, 0);
    columns->addWidget(label(u"- Fővonal"_s, area), 0, 1);
    columns->addWidget(lb1, 1, 0);
    columns->addWidget(lb2, 1, 1);
    // The radio groups span both grid rows in the third column.
    columns->addLayout(choices, 0, 2, 2, 1);
    columns->setColumnStretch(0, 3);
    columns->setColumnStretch(1, 1);
    columns->setRowStretch(1, 1);
    auto* period = new QHBoxLayout;
    period->addWidget(label(u"- Dátum (tól-ig)"_s, area));
    period->addWidget(dtpTol);
    period->addWidget(dtpIg);
    period->addSpacing(12);
    period->addWidget(cbMinddat);
    period->addWidget(label(u"(minden tételt mutat)"_s, area));
    period->addStretch(1);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label(u"Szűrők:"_s, area));
    layout->addLayout(columns, 1);
    layout->addLayout(period);

    connect(rgLisTip, &TRadioGroup::itemClicked, this, &TdlLForg1::rgLisTipClick);
    connect(rgKimBej, &TRadioGroup::itemClicked, this, &TdlLForg1::rgKimBejClick);
    connect(sb1, &QToolButton::clicked, this, &TdlLForg1::sb1Click);
    connect(sb2, &QToolButton::clicked, this, &TdlLForg1::sb2Click);
    connect(sb3, &QToolButton::clicked, this, &TdlLForg1::sb3Click);
}

QToolButton* TdlLForg1::personButton(const QString& name, PersonChoice choice, const QString& key)
{
    auto* button = new QToolButton(parameterArea());
    button->setObjectName(name);
    button->setText(personChoiceCaption(choice));
    button->setCheckable(true);
    // Without focus the buttons cannot be reached with Tab; personKey presses them with Alt and
    // their letter.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(key);
    m_persons->addButton(button, int(choice));
    return button;
}

// The speed buttons take no focus: Alt and their first letter press them.
bool TdlLForg1::personKey(const QKeyEvent* event)
{
    // The keypad flag is masked off; any modifier other than Alt alone passes the key on.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    const std::pair<int, QToolButton*> keys[] = {{Qt::Key_M, sb3}, {Qt::Key_N, sb2}, {Qt::Key_K, sb1}};
    for (const auto& [key, button] : keys) {
        if (event->key() == key) {
            // click() checks the button and emits clicked, which runs its sbNClick slot.
            button->click();
            return true;
        }
    }
    return false;
}

void TdlLForg1::FormCreate()
{
    TdlLalap1::FormCreate();
    // std::exchange returns the old flag, so the dates are set to today only on the first call;
    // later calls keep the user's dates.
    if (std::exchange(m_datesSet, true))
        return;
    const QDate today = Clock::today();
    dtpTol->setDate(today);
    dtpIg->setDate(today);
}

void TdlLForg1::showEvent(QShowEvent* event)
{
    // A show the program makes resets the flag, so a fault is told again. A spontaneous show from
    // the window system keeps it.
    if (!event->spontaneous())
        m_errorShown = false;
    TdlLalap1::showEvent(event);
}

void TdlLForg1::FormActivate()
{
    TdlLalap1::FormActivate();
    // Trunks first, then persons by name, then the title, and the focus on the print button.
    lb2Feltolt();
    // setChecked emits no clicked signal, so sb2Click is called directly to refill lb1.
    sb2->setChecked(true);
    sb2Click();
    rgLisTipClick();
    gmRnb1->setFocus(Qt::OtherFocusReason);
}

CallListType TdlLForg1::listType() const
{
    // The item index is cast straight to the enum, so the radio items must stay in the enum's
    // order.
    return CallListType(rgLisTip->ItemIndex());
}

PersonChoice TdlLForg1::personChoice() const
{
    return PersonChoice(m_persons->checkedId());
}

CallDirection TdlLForg1::direction() const
{
    return CallDirection(rgKimBej->ItemIndex());
}

CallKind TdlLForg1::callKind() const
{
    return CallKind(rgCegMag->ItemIndex());
}

CallListSelection TdlLForg1::selection() const
{
    CallListSelection chosen;
    chosen.type = listType();
    chosen.choice = personChoice();
    chosen.direction = direction();
    chosen.kind = callKind();
    chosen.person = chosenValue(lb1, m_personEntries);
    chosen.trunk = chosenValue(lb2, m_trunkEntries);
    chosen.period =
        cbMinddat->isChecked() ? CallListPeriod::all() : CallListPeriod::of(dtpTol->date(), dtpIg->date());
    return chosen;
}

std::optional<QString> TdlLForg1::chosenValue(const QListWidget* box, const QList<ChoiceEntry>& entries) const
{
    const int row = box->currentRow();
    // Row 0 and no selection (-1) both give no value, so the first entry filters nothing.
    return row > 0 && row < entries.size() ? entries[row].value : std::nullopt;
}

void TdlLForg1::rgLisTipClick()
{
    const QString title = callListTitle(listType());
    deCim->setText(title);
    setWindowTitle(title);
}

void TdlLForg1::rgKimBejClick()
{
    // Both lists depend on the call direction, and the persons keep the current person choice.
    lb2Feltolt();
    fillPersons(personChoice());
}

void TdlLForg1::sb1Click()
{
    fillPersons(PersonChoice::Kod);
}

void TdlLForg1::sb2Click()
{
    fillPersons(PersonChoice::Nev);
}

void TdlLForg1::sb3Click()
{
    fillPersons(PersonChoice::Mellek);
}

void TdlLForg1::lb2Feltolt()
{
    auto query = m_dm.qrListak();
    // A failed query becomes a failed result naming "Fővonalak", so fill handles a failed query
    // and a failed read alike.
    fill(lb2, m_trunkEntries,
         query ? readTrunkLines(std::move(*query), direction(), m_dm.dialect())
               : Result<QList<ChoiceEntry>>(Failure(listQueryFailure(u"Fővonalak"_s, query.error()))));
}

void TdlLForg1::fillPersons(PersonChoice choice)
{
    auto query = m_dm.qrListak();
    fill(lb1, m_personEntries,
         query ? readPersons(std::move(*query), choice, direction(), m_dm.dialect())
               : Result<QList<ChoiceEntry>>(
                     Failure(listQueryFailure(personChoiceCaption(choice), query.error()))));
}

void TdlLForg1::fill(QListWidget* box, QList<ChoiceEntry>& kept, Result<QList<ChoiceEntry>> entries)
{
    box->clear();
    // On failure the list keeps only the kMindEntry entry, which carries no value.
    kept = entries ? std::move(*entries) : QList<ChoiceEntry>{{kMindEntry, std::nullopt}};
    for (const ChoiceEntry& entry : kept)
        box->addItem(entry.text);
    // Selects the first entry, which the chosenValue rule reads as no filter.
    box->setCurrentRow(0);
    // The message closes back onto this form, which activates it again: a
    // lasting fault is told once, not at every activation.
    if (!entries && !std::exchange(m_errorShown, true))
        Uzenet(entries.error(), u'H', u"R"_s);
}

void TdlLForg1::showStatus(const QString& text)
{
    lbStat->setText(text);
    // repaint() draws the label at once, so the status shows before the query below blocks the
    // form.
    lbStat->repaint();
}

void TdlLForg1::Nyomtat(QObject* sender)
{
    const CallListSelection chosen = selection();
    const QString report = callListReportName(chosen.type, chosen.choice);
    // Any sender other than the print button opens the report in the editor instead of reading
    // rows.
    if (sender != gmRnb1) {
        m_preview.EditReport(report);
        return;
    }
    showStatus(u"Adatok leválogatása ..."_s);
    auto query = m_dm.qrListak();
    const Result<ReportTable> rows =
        query ? readCallList(std::move(*query), chosen, m_dm.dialect())
              : Result<ReportTable>(Failure(listQueryFailure(callListTitle(chosen.type), query.error())));
    showStatus(QString());
    if (!rows) {
        Uzenet(rows.error(), u'H', u"R"_s);
        return;
    }
    // The report's texts are the title, a stamp from the day and hour fields, the chosen person's
    // text and the company name.
    const CallListTexts texts{deCim->text(), listTimeStamp(deNap->maskedText(), deOra->maskedText()),
                              lb1->currentItem() ? lb1->currentItem()->text() : QString(),
                              companyName(environment().baseDirectory)};
    m_preview.ShowReport(report, *rows, callListVariables(chosen, texts));
}

} // namespace teloran
