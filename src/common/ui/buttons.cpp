/*
 * TGomb sets the standard button size and turns a click into a modal result. The handler connected
 * in the constructor gives the result to a TdlAlap, which closes later through its queued call, or
 * closes any other modal dialog at once. The four subclasses only fix a caption and a result.
 */
#include "common/ui/buttons.h"

#include "common/core/messages.h"
#include "common/ui/base_form.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {
constexpr QSize kStandardSize{75, 25};
}

TGomb::TGomb(QWidget* parent) : QPushButton(parent)
{
    resize(kStandardSize);
    // A dialog makes its first auto-default button the default one; no
    // button of ours is, unless its form says so.
    setAutoDefault(false);
    // Connected first, so it runs before the form's own handlers of the click.
    connect(this, &QPushButton::clicked, this, &TGomb::closeForm);
}

TGomb::TGomb(const QString& caption, int modalResult, QWidget* parent) : TGomb(parent)
{
    init(caption, modalResult);
}

void TGomb::init(const QString& caption, int modalResult)
{
    setText(caption);
    m_modalResult = modalResult;
}

void TGomb::keyPressEvent(QKeyEvent* event)
{
    // A bare Enter clicks the focused button itself instead of going to the dialog's default
    // button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

QSize TGomb::sizeHint() const
{
    // Larger hints from the caption are kept; smaller ones are raised to 75 x 25.
    return QPushButton::sizeHint().expandedTo(kStandardSize);
}

QSize TGomb::minimumSizeHint() const
{
    return QPushButton::minimumSizeHint().expandedTo(kStandardSize);
}

void TGomb::closeForm()
{
    // A button with result 0 never closes anything.
    if (m_modalResult == 0)
        return;
    if (auto* form = qobject_cast<TdlAlap*>(window())) {
        // Only the result is set; the form closes later, so later click handlers can set it back
        // to 0.
        form->setModalResult(m_modalResult);
        return;
    }
    // A plain QDialog closes at once; a non-modal one stays open.
    if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog->isModal())
        dialog->done(m_modalResult);
}

TgmRnb::TgmRnb(QWidget* parent) : TGomb(u"Rendben"_s, mrOk, parent) {}
TgmMgs::TgmMgs(QWidget* parent) : TGomb(u"Mégsem"_s, mrCancel, parent) {}
TgmIgen::TgmIgen(QWidget* parent) : TGomb(u"Igen"_s, mrYes, parent) {}
TgmNem::TgmNem(QWidget* parent) : TGomb(u"Nem"_s, mrNo, parent) {}
