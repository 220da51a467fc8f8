/*
 * Builds the About box from a two-coloured logo, the program caption, a sunken panel with the
 * version label and an OK button. The design size includes the frame, so the frame is taken off
 * before the form scales itself in FormCreate; the scaled size is then fixed. The version text is
 * written on every show.
 */
#include "app/ui/about_box.h"

#include "app/core/startup.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/message_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

constexpr QSize kDesignSize{360, 260};

// The logo's colours, as the form design gives them (blue-green-red values).
QColor designColour(quint32 bgr)
{
    // The low byte is red, the high byte blue: 0x0000FF gives red 255, green 0, blue 0.
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

QLabel* logoPart(const QString& text, quint32 bgr, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font(u"Arial"_s);
    // Pixel size rather than points; the form's own scaling in FormCreate enlarges it.
    font.setPixelSize(51);
    font.setBold(true);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, designColour(bgr));
    label->setPalette(colours);
    return label;
}

} // namespace

QWidget* createLogo(QWidget* parent)
{
    auto* logo = new QWidget(parent);
    logo->setObjectName(u"logo"_s);
    auto* row = new QHBoxLayout(logo);
    row->setContentsMargins(0, 0, 0, 0);
    // No margins or spacing, so the two parts read as one word.
    row->setSpacing(0);
    row->addWidget(logoPart(u"Tel"_s, 33023, logo));
    row->addWidget(logoPart(u"oran"_s, 9461840, logo));
    return logo;
}

TdlNevjegy::TdlNevjegy(QWidget* parent) : TdlAlap(parent)
{
    setObjectName(u"dlNevjegy"_s);
    setWindowTitle(u"Névjegy"_s);
    setSizeWithoutRescale(kDesignSize - TdlMessage::kFrame);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->addWidget(createLogo(this), 0, Qt::AlignHCenter);
    auto* name = new QLabel(kMainWindowCaption, this);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addStretch();

    auto* panel = new QFrame(this);
    panel->setObjectName(u"Panel1"_s);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* inPanel = new QVBoxLayout(panel);
    lbVersion = new QLabel(panel);
    lbVersion->setObjectName(u"lbVersion"_s);
    inPanel->addWidget(lbVersion, 0, Qt::AlignHCenter);
    layout->addWidget(panel);
    layout->addStretch();

    gmOk = new TGomb(u"OK"_s, mrOk, this);
    gmOk->setObjectName(u"gmOk"_s);
    gmOk->setCancel(true);
    layout->addWidget(gmOk, 0, Qt::AlignHCenter);

    // Grows with the screen as every form does (the logo's font with it),
    // then keeps that size.
    FormCreate();
    // Fixing after FormCreate keeps the scaled size rather than the design size.
    setFixedSize(size());
}

void TdlNevjegy::showEvent(QShowEvent* event)
{
    TdlAlap::showEvent(event);
    lbVersion->setText(u"version "_s + kProgramVersion);
    // OK takes the focus on every show.
    gmOk->setFocus(Qt::OtherFocusReason);
}

} // namespace teloran
