#include "pricing/ui/pricing_window.h"

#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/dos_edit.h"
#include "common/ui/message_dialog.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

constexpr QSize kDesignSize{380, 240};
constexpr qint64 kLongestWaitForScreen = 2000; // milliseconds
// A new kind of status text is painted at once; the progress texts that
// follow one another ("Tételek díjazása - n --> total") at most this often:
// a million calls give twenty thousand of them.
constexpr qint64 kPaintEvery = 40; // milliseconds

const QString kOpenStart = u"0000.00.00"_s;
const QString kOpenEnd = u"9999.99.99"_s;

TdosDatum* dateField(const QString& name, const QString& text, int left, QWidget* parent)
{
    auto* field = new TdosDatum(parent);
    field->setObjectName(name);
    field->setMaskedText(text);
    field->setGeometry(left, 17, 90, 22);
    return field;
}

} // namespace

QString noticeLines(const QString& text)
{
    return QString(text).replace(u';', u'\n');
}

// Label2 as the run's status line. The run works on this thread without
// returning to the event loop, so the line is painted at once, and the
// window's own painting is let through now and then (no key or mouse event:
// the run cannot be started twice or closed half-way).
class TdlDijszam::StatusLine : public RunObserver {
public:
    explicit StatusLine(QLabel* label) : m_label(label) {}
    void status(const QString& text) override
    {
        m_label->setText(text);
        const bool sameKind = text.section(u" - "_s, 0, 0) == m_painted.section(u" - "_s, 0, 0);
        if (sameKind && m_sincePainted.isValid() && !m_sincePainted.hasExpired(kPaintEvery))
            return;
        m_label->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_painted = text;
        m_sincePainted.start();
    }
    void notice(const Notice&) override {}
    void restart()
    {
        m_sincePainted.invalidate();
        m_painted.clear();
    }

private:
    QLabel* m_label;
    QString m_painted;
    QElapsedTimer m_sincePainted;
};

TdlDijszam::TdlDijszam(Tdm1& dm, const ParameterStore& cegParameterek, const ParameterStore& dijParameterek,
                       QWidget* parent)
    : TdlAlap(parent), m_dm(dm), m_ceg(cegParameterek), m_dij(dijParameterek)
{
    setObjectName(u"dlDijszam"_s);
    setWindowTitle(u"Díjak számítása"_s);
    setSizeWithoutRescale(kDesignSize - TdlMessage::kFrame);

    Label1 = new QLabel(u"Dátum (tól-ig):"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(20, 17, 120, 22);
    deTol = dateField(u"deTol"_s, kOpenStart, 145, this);
    deIg = dateField(u"deIg"_s, kOpenEnd, 250, this);

    rgSzures = new QGroupBox(u" Szűrés "_s, this);
    rgSzures->setObjectName(u"rgSzures"_s);
    rgSzures->setGeometry(20, 52, 320, 52);
    rbCsakUj = new QRadioButton(u"Csak új tételek"_s, rgSzures);
    rbCsakUj->setObjectName(u"rbCsakUj"_s);
    rbMinden = new QRadioButton(u"Minden tétel"_s, rgSzures);
    rbMinden->setObjectName(u"rbMinden"_s);
    auto* columns = new QHBoxLayout(rgSzures);
    columns->addWidget(rbCsakUj, 1);
    columns->addWidget(rbMinden, 1);
    rbCsakUj->setChecked(true);

    gmRnb1 = new TGomb(u"Indítás"_s, mrOk, this);
    gmRnb1->setObjectName(u"gmRnb1"_s);
    gmRnb1->setGeometry(70, 175, 90, 25);
    connect(gmRnb1, &QPushButton::clicked, this, &TdlDijszam::gmRnb1Click);
    gmMgs1 = new TGomb(u"Bezárás"_s, mrCancel, this);
    gmMgs1->setObjectName(u"gmMgs1"_s);
    gmMgs1->setCancel(true);
    gmMgs1->setGeometry(200, 175, 90, 25);

    Label2 = new QLabel(this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setGeometry(20, 110, 320, 60);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setWordWrap(true);
    m_status = std::make_unique<StatusLine>(Label2);

    setChoices(false);
}

TdlDijszam::~TdlDijszam() = default;

void TdlDijszam::setChoices(bool enabled)
{
    for (QWidget* control :
         {static_cast<QWidget*>(rgSzures), static_cast<QWidget*>(deTol), static_cast<QWidget*>(deIg)})
        control->setEnabled(enabled);
}

PricingSelection TdlDijszam::selection() const
{
    return {deTol->maskedText(), deIg->maskedText(), rbCsakUj->isChecked()};
}

RunOutcome<PricingCounts> TdlDijszam::run(Mode mode)
{
    m_mode = mode;
    m_outcome = {RunStatus::NothingToDo, {}, {}};
    Label2->clear();
    const bool automatic = mode == Mode::Automatic;
    if (automatic) {
        deTol->setMaskedText(kOpenStart);
        deIg->setMaskedText(kOpenEnd);
        rbCsakUj->setChecked(true);
    }
    setChoices(!automatic);
    gmRnb1->setEnabled(!automatic);
    (automatic ? gmMgs1 : gmRnb1)->setFocus(Qt::OtherFocusReason);
    exec();
    setChoices(false);
    return m_outcome;
}

void TdlDijszam::showEvent(QShowEvent* event)
{
    TdlAlap::showEvent(event);
    if (event->spontaneous() || m_mode != Mode::Automatic)
        return;
    m_sinceShown.start();
    m_startPending = true;
    QMetaObject::invokeMethod(this, &TdlDijszam::startWhenOnScreen, Qt::QueuedConnection);
}

void TdlDijszam::startWhenOnScreen()
{
    // The run does not return to the event loop until it ends, so it waits
    // for the window to be on the screen: before that nothing it paints shows.
    if (!isVisible() || !m_startPending)
        return;
    const QWindow* window = windowHandle();
    if (window && !window->isExposed() && !m_sinceShown.hasExpired(kLongestWaitForScreen)) {
        QTimer::singleShot(10, this, &TdlDijszam::startWhenOnScreen);
        return;
    }
    m_startPending = false;
    runAutomatically();
}

void TdlDijszam::runAutomatically()
{
    const RunOutcome<PricingCounts> outcome = price(false);
    Label2->setText(outcome.failed() ? noticeLines(outcome.notice.text)
                                     : summaryLines(outcome.counts).join(u'\n'));
    Label2->repaint();
    Q_EMIT automaticRunDone();
}

void TdlDijszam::gmRnb1Click()
{
    const RunOutcome<PricingCounts> outcome = price(true);
    Label2->clear();
    if (outcome.failed() || !outcome.notice.isEmpty())
        Uzenet(outcome.notice.text, outcome.notice.kind, u"R"_s);
}

// The run; with ask, the question between the counting and the pricing.
RunOutcome<PricingCounts> TdlDijszam::price(bool ask)
{
    m_running = true;
    m_closeAfterRun = 0;
    m_status->restart();
    Dijszamolas run(m_dm, m_ceg, m_dij);
    const Result<qint64> count = run.prepare(selection(), *m_status);
    if (!count) {
        m_outcome = {RunStatus::Failed, {count.error(), u'H'}, {}};
    } else if (ask && Uzenet(u"Tételek száma: "_s + QString::number(*count) + u";Indulhat a feltöltés?"_s,
                             u'K', u"NI"_s) != mrYes) {
        m_outcome = {RunStatus::NothingToDo, {}, {}};
    } else {
        m_outcome = run.execute(*m_status);
    }
    m_running = false;
    if (const int result = std::exchange(m_closeAfterRun, 0); result != 0)
        setModalResult(result);
    return m_outcome;
}

bool TdlDijszam::FormCloseQuery(int modalResult)
{
    // Not while the run writes: the window closes when it is over ("Indítás"
    // closes it so, its close request coming through while the run lets the
    // window paint).
    if (m_running) {
        m_closeAfterRun = modalResult;
        return false;
    }
    return TdlAlap::FormCloseQuery(modalResult);
}

void TdlDijszam::reject()
{
    if (!m_running)
        TdlAlap::reject();
}

} // namespace teloran
