/*
 * Builds the trunk-line group chooser and binds the data module's tariff tables to the set the
 * user picks. The constructor lays out an empty group box. Each show the program asks for refills
 * it with one radio button per text from groupChooserItems. A click on a button goes through
 * CsoportValasztas, which binds the set with bindTariffGroup and only then closes the dialog with
 * mrOk. Execute skips the window when group handling is off. The chosen letter is kept for
 * TablaNevCsoport.
 */
#include "pricing/ui/group_chooser.h"

#include "app/core/data_module.h"
#include "app/core/parameter_store.h"
#include "common/core/messages.h"
#include "pricing/core/fee_parameters.h"
#include "pricing/core/table_names.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace teloran {

TdlCsopval::TdlCsopval(Tdm1& dm, const ParameterStore& cegParameterek, const ParameterStore& dijParameterek,
                       QWidget* parent)
    : TdlAlap(parent), m_dm(dm), m_ceg(cegParameterek), m_dij(dijParameterek)
{
    setObjectName(u"dlCsopval"_s);
    setWindowTitle(u"   Választás"_s);
    setWindowFlag(Qt::Tool);
    rgCsop = new QGroupBox(u" Fővonal csoportok "_s, this);
    rgCsop->setObjectName(u"rgCsop"_s);
    rgCsop->setMinimumWidth(260);
    new QVBoxLayout(rgCsop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgCsop);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TdlCsopval::Execute()
{
    // Without group handling, index -1 is bound at once and no window is shown; the result is
    // whether that binding succeeded.
    if (!GroupSettings::from(m_ceg).kezeles)
        return CsoportValasztas(-1);
    return exec() == mrOk;
}

void TdlCsopval::showEvent(QShowEvent* event)
{
    // Only shows the application asks for rebuild the list, so each Execute reflects the current
    // parameters; a spontaneous show from the window system keeps the buttons.
    if (!event->spontaneous())
        fill();
    TdlAlap::showEvent(event);
}

// The base set, then each group in use: blank, the letter in quotes, blank,
// minus, blank and the group's name.
void TdlCsopval::fill()
{
    // Old buttons are deleted before rebuilding so repeated shows do not stack duplicates; each
    // lambda captures its button's position in m_items.
    qDeleteAll(m_items);
    m_items.clear();
    for (const QString& text : groupChooserItems(m_ceg, m_dij)) {
        auto* item = new QRadioButton(text, rgCsop);
        const int index = int(m_items.size());
        item->setObjectName(u"rgCsop"_s + QString::number(index));
        connect(item, &QRadioButton::clicked, this, [this, index] { rgCsopClick(index); });
        rgCsop->layout()->addWidget(item);
        m_items.append(item);
    }
    m_items.front()->setFocus(Qt::OtherFocusReason);
}

void TdlCsopval::rgCsopClick(int index)
{
    // The dialog closes only on a successful binding; after a refusal the message has been shown
    // and the chooser stays open for another pick.
    if (CsoportValasztas(index))
        done(mrOk);
}

bool TdlCsopval::CsoportValasztas(int index)
{
    const QString letter = groupLetterOfItem(index);
    // Binding comes first, so on failure the previous letter and name stay as they were.
    if (const auto bound = m_dm.bindTariffGroup(letter); !bound) {
        Uzenet(bound.error(), u'H', u"R"_s);
        return false;
    }
    m_csoportBetu = letter;
    // Index -1, the direct choice from Execute, leaves the name empty.
    m_csoportNev = index >= 0 && index < m_items.size() ? m_items[index]->text() : QString();
    return true;
}

QString TdlCsopval::TablaNevCsoport(const QString& sql) const
{
    return ::TablaNevCsoport(sql, m_csoportBetu);
}

void TdlCsopval::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        done(mrCancel);
        return;
    }
    TdlAlap::keyPressEvent(event);
}

} // namespace teloran
