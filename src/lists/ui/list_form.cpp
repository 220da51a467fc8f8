/*
 * Gives every list form its shared controls and behaviour. build creates the buttons, title and
 * time stamp in tab order and lays them out around an empty parameter area that a derived form
 * fills. Each showing the program itself causes resets the further filters and loads the defaults
 * into both this form and the further-filters dialog. "Rendben" saves the user's settings when
 * they differ from the defaults and then calls the virtual Nyomtat. "További szűrők" runs the
 * further-filters dialog and copies its condition and summary here, showing the summary in
 * lbSzurok. A key preview routes Page Down, Ctrl+Ins and Ctrl+Del through FormKeyDown.
 */
#include "lists/ui/list_form.h"

#include "common/core/clock.h"
#include "common/core/messages.h"
#include "common/core/text_utils.h"
#include "common/ui/buttons.h"
#include "common/ui/dos_edit.h"
#include "common/ui/focus_chain.h"
#include "common/ui/key_preview.h"
#include "lists/ui/further_filters_form.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Returns the same pointer, so a control can be created, named and stored in one expression.
template <typename Button> Button* named(Button* button, const QString& name)
{
    button->setObjectName(name);
    return button;
}

} // namespace

TdlLalap1::TdlLalap1(ListEnvironment environment, TdlSzuro2* furtherFilters, QWidget* parent)
    : TdlAlap(parent), m_environment(std::move(environment)), m_furtherFilters(furtherFilters)
{
    setObjectName(u"dlLalap1"_s);
    build();
    new KeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });
}

void TdlLalap1::build()
{
    // Created in their tab order: the buttons, the title and the time stamp,
    // then whatever a derived form adds.
    gmSzuro = named(new TGomb(u"További szűrők"_s, 0, this), u"gmSzuro"_s);
    gmSzerk = named(new TGomb(u"Szerkeszt"_s, 0, this), u"gmSzerk"_s);
    // The report definitions are opened outside the program: no designer button.
    gmSzerk->hide();
    gmRnb1 = named(new TgmRnb(this), u"gmRnb1"_s);
    // "Rendben" runs the list and leaves the form open for the next one.
    gmRnb1->setModalResult(0);
    gmMgs1 = named(new TgmMgs(this), u"gmMgs1"_s);
    // Esc presses "Mégsem".
    gmMgs1->setCancel(true);
    Label1 = makeLabel(u"Label1"_s, u"Cím:"_s, this);
    deCim = named(new TdosEdit(this), u"deCim"_s);
    Label2 = makeLabel(u"Label2"_s, u"Készült:"_s, this);
    deNap = named(new TdosDatum(this), u"deNap"_s);
    deOra = named(new TdosDatum(this), u"deOra"_s);
    // Shows the time stamp as hours, minutes and seconds.
    deOra->setEditMask(u"00:00:00;1; "_s);
    m_parameterArea = new QWidget(this);
    m_parameterArea->setObjectName(u"pnParameterek"_s);
    lbSzurok = makeLabel(u"lbSzurok"_s, QString(), this);
    lbStat = makeLabel(u"lbStat"_s, QString(), this);
    lbStat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto makeSpeedButton = [this](const QString& name, QStyle::StandardPixmap icon, const QString& hint) {
        auto* button = named(new QToolButton(this), name);
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(hint);
        // Kept out of the tab chain; Ctrl+Del and Ctrl+Ins reach them from the keyboard.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    sbDel = makeSpeedButton(u"sbDel"_s, QStyle::SP_DialogResetButton, u"Ctrl + DEL  --  Mezők ürítése"_s);
    sbIns = makeSpeedButton(u"sbIns"_s, QStyle::SP_DialogOpenButton, u"Ctrl + INS  --  Mezők betöltése"_s);
    Label3 = makeLabel(u"Label3"_s, u"PgDn ->"_s, this);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QHBoxLayout;
    title->addWidget(Label1);
    title->addWidget(deCim, 1);
    layout->addLayout(title);
    auto* stamp = new QHBoxLayout;
    stamp->addWidget(Label2);
    stamp->addWidget(deNap);
    stamp->addWidget(deOra);
    stamp->addStretch(1);
    stamp->addWidget(lbStat, 1);
    layout->addLayout(stamp);
    // The parameter area takes the spare height, with stretch factor 1.
    layout->addWidget(m_parameterArea, 1);
    layout->addWidget(lbSzurok);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(gmSzuro);
    buttons->addWidget(gmSzerk);
    buttons->addWidget(sbDel);
    buttons->addWidget(sbIns);
    buttons->addStretch(1);
    buttons->addWidget(Label3);
    buttons->addWidget(gmRnb1);
    buttons->addWidget(gmMgs1);
    layout->addLayout(buttons);

    connect(gmRnb1, &QPushButton::clicked, this, &TdlLalap1::gmRnb1Click);
    connect(gmSzerk, &QPushButton::clicked, this, &TdlLalap1::gmSzerkClick);
    connect(gmSzuro, &QPushButton::clicked, this, &TdlLalap1::gmSzuroClick);
    connect(sbDel, &QToolButton::clicked, this, &TdlLalap1::sbDelClick);
    connect(sbIns, &QToolButton::clicked, this, &TdlLalap1::sbInsClick);
}

QString TdlLalap1::defaultsFileName() const
{
    return listDefaultsFileName(m_environment.baseDirectory);
}

QString TdlLalap1::userFileName() const
{
    return listUserFileName(m_environment.baseDirectory, m_environment.user());
}

void TdlLalap1::FormCreate()
{
    TdlAlap::FormCreate();
    // The first call sees false and writes; later calls return at once.
    if (std::exchange(m_defaultsWritten, true))
        return;
    Result<> written = makeListDefaultsFolder(m_environment.baseDirectory);
    if (written)
        written = SaveCtrls(defaultsFileName());
    reportWriteFailure(written);
}

int TdlLalap1::Execute(const QString& caption)
{
    setWindowTitle(caption);
    deCim->setText(caption);
    const QDateTime now = Clock::currentDateTime();
    deNap->setMaskedText(DateToText(now.date()));
    deOra->setMaskedText(TimeToText(now.time()));
    return exec();
}

void TdlLalap1::showEvent(QShowEvent* event)
{
    TdlAlap::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and these leave the entries as they are; only a showing the program causes starts
    // afresh.
    if (!event->spontaneous())
        startShowing();
}

void TdlLalap1::startShowing()
{
    m_filterCondition = BoundCondition();
    m_filterText.clear();
    lbStat->clear();
    lbSzurok->clear();
    lbSzurok->setAutoFillBackground(false);
    // Undoes the palette and font that showFilterSummary set on the label.
    lbSzurok->setPalette(palette());
    lbSzurok->setFont(font());
    gmRnb1->setModalResult(0);
    // The further-filters dialog is reset as well, so its fields agree with the cleared condition
    // and summary.
    if (m_furtherFilters)
        m_furtherFilters->LoadCtrls(defaultsFileName());
    LoadCtrls(defaultsFileName());
    // If no control follows deOra, the focus stays where it is.
    if (QWidget* first = neighbourInTabOrder(deOra, true))
        first->setFocus(Qt::TabFocusReason);
}

void TdlLalap1::Nyomtat(QObject*) {}

QString TdlLalap1::kiemel(const QString& text)
{
    // kiemel("X") gives five characters: Esc, 'E', 'X', Esc, 'F'.
    return QChar(27) + u"E"_s + text + QChar(27) + u"F"_s;
}

void TdlLalap1::gmRnb1Click()
{
    // The user's file is written before the list runs; a write failure is reported, but the list
    // still runs.
    if (!CompCtrls(defaultsFileName()))
        reportWriteFailure(SaveCtrls(userFileName()));
    Nyomtat(gmRnb1);
}

void TdlLalap1::gmSzerkClick()
{
    Nyomtat(gmSzerk);
}

void TdlLalap1::gmSzuroClick()
{
    if (!m_furtherFilters)
        return;
    // The return value of Execute is not checked: the form takes whatever the dialog collected
    // last.
    m_furtherFilters->Execute(m_hiddenFilters);
    m_filterCondition = m_furtherFilters->FilterCondition();
    m_filterText = m_furtherFilters->FilterText();
    showFilterSummary();
}

void TdlLalap1::showFilterSummary()
{
    QPalette colours = palette();
    // An empty summary puts the label back to the form's plain look.
    if (m_filterText.isEmpty()) {
        lbSzurok->clear();
        lbSzurok->setAutoFillBackground(false);
        lbSzurok->setPalette(colours);
        return;
    }
    // One space on each side lets the coloured background reach past the text.
    lbSzurok->setText(u' ' + m_filterText + u' ');
    colours.setColor(QPalette::Window, filterMarkerColour());
    // The text takes the palette's highlighted-text colour on the teal background.
    colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
    lbSzurok->setPalette(colours);
    // A QLabel paints its Window colour only with auto-fill on.
    lbSzurok->setAutoFillBackground(true);
}

void TdlLalap1::sbDelClick()
{
    // The fields go back to their design values from the defaults file.
    LoadCtrls(defaultsFileName());
}

void TdlLalap1::sbInsClick()
{
    LoadCtrls(userFileName());
}

bool TdlLalap1::FormKeyDown(QKeyEvent* event)
{
    // The keypad flag is dropped so the keypad's keys count like the main ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_PageDown && modifiers == Qt::NoModifier) {
        gmRnb1->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (modifiers != Qt::ControlModifier)
        return false;
    if (event->key() == Qt::Key_Insert) {
        sbInsClick();
        return true;
    }
    if (event->key() == Qt::Key_Delete) {
        sbDelClick();
        return true;
    }
    return false;
}

void TdlLalap1::reportWriteFailure(const Result<>& written)
{
    if (!written)
        Uzenet(written.error(), u'H', u"R"_s);
}

} // namespace teloran
