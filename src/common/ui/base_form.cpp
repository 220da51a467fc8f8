/*
 * Gives every TdlAlap form its shared behaviour by hooking Qt events. Polish runs FormCreate,
 * which scales the form once to the primary screen, and WindowActivate runs FormActivate, which
 * copies the style holder's font. Spontaneous resizes and window-state changes run FormResize,
 * which minimizes or restores all visible forms together and then rescales the controls by the
 * ratio between the remembered size and the new one. Every size change updates m_remembered, and
 * only a user resize or a state change rescales against it. A modal result set by a button closes
 * the form through a queued call, and an application-wide filter sends the Enter and arrow keys of
 * radio buttons and check boxes to CMDialogKey.
 */
#include "common/ui/base_form.h"

#include "common/core/messages.h"
#include "common/core/program_kind.h"
#include "common/ui/buttons.h"
#include "common/ui/control_state.h"
#include "common/ui/dos_edit.h"
#include "common/ui/focus_chain.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// 0.0 means not yet computed; ScaleFactor() fills it on first use and FormCreate overwrites it for
// each form it scales.
double currentScaleFactor = 0.0;
// Compared in event() so FormActivate runs once per activation; hideEvent clears it so a form
// shown again is styled again.
QPointer<TdlAlap> activatedForm;  // the form whose activation ran last
// Non-null while FormResize walks all forms, so the state changes it makes on the other forms,
// which re-enter FormResize through changeEvent, do not start a group operation of their own.
QPointer<TdlAlap> groupOperation; // the form running a group minimize or restore
QPointer<QWidget> theMainForm;

// Returns 0 when there is no primary screen.
int primaryScreenHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Scales whichever size the font sets: pixel sizes through integer mulDiv, kept at least 1 pixel,
// and point sizes in floating point; a font with neither is returned unchanged.
QFont scaledFont(QFont font, ScaleRatio ratio)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, mulDiv(font.pixelSize(), ratio.numerator, ratio.denominator)));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * ratio.numerator / ratio.denominator);
    return font;
}

QSize scaledSize(QSize size, ScaleRatio ratio)
{
    // QWIDGETSIZE_MAX marks an unlimited side, so it is kept instead of being turned into a finite
    // limit.
    auto scale = [ratio](int v) {
        return v >= QWIDGETSIZE_MAX ? v : mulDiv(v, ratio.numerator, ratio.denominator);
    };
    return {scale(size.width()), scale(size.height())};
}

// Controls that place their own inner parts; their insides are left to them.
bool placesItsOwnParts(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QMenuBar*>(w) || qobject_cast<const QCalendarWidget*>(w) ||
           qobject_cast<const QProgressBar*>(w);
}

// The containers whose controls a scaling goes on into.
QList<QWidget*> innerContainers(QWidget* w)
{
    // A tab widget's pages are descended into, not its own stack and tab bar.
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        QList<QWidget*> pages;
        for (int i = 0; i < tabs->count(); ++i)
            pages.append(tabs->widget(i));
        return pages;
    }
    // Only the scrolled widget is descended into; the viewport and scroll bars belong to the area.
    if (auto* area = qobject_cast<QScrollArea*>(w))
        return area->widget() ? QList<QWidget*>{area->widget()} : QList<QWidget*>{};
    if (placesItsOwnParts(w))
        return {};
    // Any other widget is itself the container, and scaleControls then scales its children once.
    return {w};
}

// placedByLayout means the parent has a layout that owns the geometry, so only the limits and the
// font change.
void scaleOneControl(QWidget* child, bool placedByLayout, ScaleRatio ratio)
{
    // Limits first, so that the new geometry is not clipped by the old ones.
    if (child->minimumSize() != QSize(0, 0))
        child->setMinimumSize(scaledSize(child->minimumSize(), ratio));
    if (child->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
        child->setMaximumSize(scaledSize(child->maximumSize(), ratio));
    if (!placedByLayout) {
        const QRect g = child->geometry();
        child->setGeometry(mulDiv(g.x(), ratio.numerator, ratio.denominator),
                           mulDiv(g.y(), ratio.numerator, ratio.denominator),
                           mulDiv(g.width(), ratio.numerator, ratio.denominator),
                           mulDiv(g.height(), ratio.numerator, ratio.denominator));
    }
    // WA_SetFont marks a font set on this widget itself; an inherited font is left alone.
    if (child->testAttribute(Qt::WA_SetFont))
        child->setFont(scaledFont(child->font(), ratio));
}

} // namespace

// Sees the keys of radio buttons and check boxes before they do, as dialog
// keys reach a form before its controls.
class DialogKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, so it sees the key presses of every object. Only presses on
    // radio buttons or check boxes inside a TdlAlap window go to CMDialogKey, and a true result
    // consumes the event before the control gets it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* control = qobject_cast<QWidget*>(watched);
        if (!control || !(qobject_cast<QRadioButton*>(control) || qobject_cast<QCheckBox*>(control)))
            return false;
        auto* form = qobject_cast<TdlAlap*>(control->window());
        return form && form->CMDialogKey(control, static_cast<QKeyEvent*>(event)->key());
    }
};

// Collector forms centre on the screen, the others on the main form.
TdlAlap::TdlAlap(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_position(programKind() == ProgramKind::Collector ? Position::ScreenCenter : Position::MainFormCenter)
{
    // The filter is created by the first form built, parented to the application, and shared by
    // every later form.
    static DialogKeyFilter* keyFilter = nullptr;
    if (!keyFilter) {
        keyFilter = new DialogKeyFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(keyFilter);
    }
    // The starting font and size; applyStyle replaces the font when the form is shown, and
    // FormCreate scales the size.
    QFont font(u"Courier New"_s);
    font.setPixelSize(13);
    setFont(font);
    resize(640, 480);
    // Starting equal to the size, so the first FormResize measures against the form's own size.
    m_remembered = size();
}

void TdlAlap::FormCreate()
{
    // Guarded so that the Polish event and an early explicit call scale the form only once.
    if (m_created)
        return;
    m_created = true;
    // Taken again because a derived constructor may have resized the form after the base
    // constructor.
    m_remembered = size();
    m_minimizedTogether = false;
    currentScaleFactor = scaleFactorForScreenHeight(primaryScreenHeight());
    if (currentScaleFactor != 1.0) {
        resize(scaledFormSize(size(), currentScaleFactor));
        // Called directly because a resize made by the program only updates m_remembered in
        // resizeEvent; this call scales the controls by the ratio of the old and new sizes.
        FormResize();
    }
}

void TdlAlap::FormActivate()
{
    applyStyle();
    // Only the collector relayouts its edits after the font change.
    if (programKind() != ProgramKind::Collector)
        return;
    // Filter edits size their edit area by the font just taken on.
    const auto relayoutEditsIn = [](QWidget* container) {
        for (auto* edit : container->findChildren<TdosEdit*>(Qt::FindDirectChildrenOnly))
            edit->relayoutEditArea();
    };
    relayoutEditsIn(this);
    // Edits directly on the form and edits directly inside its group boxes are covered; edits
    // nested deeper are not.
    for (auto* box : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        relayoutEditsIn(box);
}

void TdlAlap::applyStyle()
{
    TdlAlap& holder = dlAlap();
    // The style holder is itself a TdlAlap; it is not styled from itself.
    if (&holder == this)
        return;
    setFont(holder.font());
    if (programKind() == ProgramKind::Collector) {
        // Only the Window colour is taken from the holder; the rest of the form's palette stays.
        QPalette colours = palette();
        colours.setColor(QPalette::Window, holder.palette().color(QPalette::Window));
        setPalette(colours);
    }
}

void TdlAlap::FormResize()
{
    const bool minimized = windowState().testFlag(Qt::WindowMinimized);
    // A minimize starts a group minimize; a resize or state change of a form minimized with the
    // group, once it is no longer minimized, starts the group restore.
    if ((minimized || m_minimizedTogether) && !groupOperation) {
        groupOperation = this;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<TdlAlap*>(window);
            if (!form || !form->isVisible())
                continue;
            if (minimized) {
                form->m_minimizedTogether = true;
                // Saved before the minimize is added, so the restore brings each other form back
                // to maximized or normal as it was.
                form->m_savedState = form->windowState();
                if (form != this)
                    form->setWindowState(form->windowState() | Qt::WindowMinimized);
            } else {
                form->m_minimizedTogether = false;
                // The form that started the restore keeps the state the window system gave it.
                if (form != this)
                    form->setWindowState(form->m_savedState);
            }
        }
        groupOperation = nullptr;
    }

    // When rescaleRatio returns no ratio, the controls stay as they are.
    if (const std::optional<ScaleRatio> ratio = rescaleRatio(m_remembered, size()))
        scaleControls(this, *ratio);
    // Remembered whether or not scaling happened, so the next ratio is relative to this size.
    m_remembered = size();
}

bool TdlAlap::FormCloseQuery(int)
{
    // The default lets every close go ahead; overrides return false to keep the form open.
    return true;
}

void TdlAlap::setModalResult(int result)
{
    // Stored even when 0 or when the form is not modal; only a non-zero result on a modal form
    // schedules the close.
    m_modalResult = result;
    // The form closes once the event that set the result has been handled, so
    // the click handlers of the button run first and may take the result back.
    if (result != 0 && isModal())
        QMetaObject::invokeMethod(this, &TdlAlap::closeWithModalResult, Qt::QueuedConnection);
}

void TdlAlap::closeWithModalResult()
{
    // Read and cleared in one step, so a result set back to 0 after scheduling, a second queued
    // call, or a form hidden meanwhile all make this call do nothing.
    const int result = std::exchange(m_modalResult, 0);
    if (result != 0 && isVisible())
        done(result);
}

void TdlAlap::done(int result)
{
    // Button results, the cancel button pressed by Esc and the close box through reject all end
    // here. The result is cleared first, so a close still queued finds 0, and FormCloseQuery may
    // veto.
    m_modalResult = 0;
    if (!FormCloseQuery(result))
        return;
    QDialog::done(result);
}

void TdlAlap::reject()
{
    // The close box: the form closes with "Cancel" if it may close at all.
    done(mrCancel);
}

Result<> TdlAlap::SaveCtrls(const QString& fileName)
{
    // The member wrappers hand this form to the free functions of control_state.
    return ::SaveCtrls(this, fileName);
}

void TdlAlap::LoadCtrls(const QString& fileName)
{
    ::LoadCtrls(this, fileName);
}

bool TdlAlap::CompCtrls(const QString& fileName)
{
    return ::CompCtrls(this, fileName);
}

TGomb* TdlAlap::cancelButton() const
{
    // Searches all descendants, not only direct children, in findChildren order, and passes over
    // cancel buttons that are hidden or disabled.
    for (TGomb* button : findChildren<TGomb*>()) {
        if (button->isCancel() && button->isVisible() && button->isEnabled())
            return button;
    }
    return nullptr;
}

void TdlAlap::scaleControls(QWidget* parent, ScaleRatio ratio)
{
    // A ratio of 1 changes nothing, and a zero denominator is refused.
    if (ratio.numerator == ratio.denominator || ratio.denominator == 0)
        return;
    // Checked once per parent: all its direct children are treated alike.
    const bool placedByLayout = parent->layout() != nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Child windows are not controls of this form and are skipped.
        if (child->isWindow())
            continue;
        scaleOneControl(child, placedByLayout, ratio);
        for (QWidget* inner : innerContainers(child)) {
            // A tab page or a scrolled widget is placed by its container, so it is scaled as if
            // under a layout before its own children are scaled.
            if (inner != child)
                scaleOneControl(inner, true, ratio);
            scaleControls(inner, ratio);
        }
    }
}

bool TdlAlap::CMDialogKey(QWidget* control, int key)
{
    // Enter, Right and Down move forward; Left and Up move backward; any other key is not handled.
    const bool forward = isEnter(key) || key == Qt::Key_Right || key == Qt::Key_Down;
    const bool backward = key == Qt::Key_Left || key == Qt::Key_Up;
    if (!forward && !backward)
        return false;

    QWidget* container = control->parentWidget();
    QWidget* target = nullptr;
    if (container == this) {
        // A control directly on the form moves along the tab order.
        target = neighbourInTabOrder(control, forward);
    } else {
        QList<QWidget*> members;
        // The group's direct child widgets in creation order; control is one of them, so members
        // is never empty.
        for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isWindow())
                members.append(w);
        }
        // Left, or Up on the first member, leaves the group backwards from its first member;
        // Right, Enter, or Down on the last member leaves it forwards from its last.
        if (key == Qt::Key_Left || (key == Qt::Key_Up && control == members.front()))
            target = neighbourInTabOrder(members.front(), false, container);
        else if (key == Qt::Key_Right || isEnter(key) || (key == Qt::Key_Down && control == members.back()))
            target = neighbourInTabOrder(members.back(), true, container);
        else if (qobject_cast<QRadioButton*>(control))
            return false; // Up and Down inside the group move between its radio buttons
        else
            target = siblingInTabOrder(control, forward); // and between its check boxes
    }
    if (target)
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // The key counts as handled even when no target is found, so it goes no further.
    return true;
}

void TdlAlap::setSizeWithoutRescale(QSize size, bool fixed)
{
    // Set before the resize, so later rescales are measured from the new size.
    m_remembered = size;
    if (fixed)
        setFixedSize(size);
    else
        resize(size);
}

bool TdlAlap::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // Polish arrives before the first show, so the form is scaled before it appears.
        FormCreate();
        break;
    case QEvent::WindowActivate:
        // Once per activation of this form within the program, not again when
        // the program itself comes back to the front.
        if (activatedForm != this) {
            activatedForm = this;
            FormActivate();
        }
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void TdlAlap::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizes before FormCreate are ignored; FormCreate takes the size again itself.
    if (!m_created)
        return;
    // The user (or the window system) resizing the window re-scales the
    // controls; a size the program or a layout sets is only remembered.
    if (event->spontaneous())
        FormResize();
    else
        m_remembered = size();
}

void TdlAlap::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Minimize, restore and maximize arrive here, so a maximize also rescales through the size
    // comparison.
    if (event->type() == QEvent::WindowStateChange && m_created)
        FormResize();
}

void TdlAlap::showEvent(QShowEvent* event)
{
    // A show sent by the window system, such as one after un-minimizing, leaves the form's style
    // and place as they are.
    if (!event->spontaneous()) {
        applyStyle();
        applyPosition();
    }
    QDialog::showEvent(event);
}

void TdlAlap::hideEvent(QHideEvent* event)
{
    // A hide by the program clears activatedForm, so the next show runs FormActivate again even if
    // no other form was activated in between.
    if (activatedForm == this && !event->spontaneous())
        activatedForm = nullptr;
    QDialog::hideEvent(event);
}

void TdlAlap::applyPosition()
{
    if (m_position == Position::Designed)
        return;
    QWidget* centredOn = m_position == Position::MainFormCenter ? mainForm() : nullptr;
    // Falls back to the screen when the main form is this form, is not set, or is hidden.
    if (centredOn == this || (centredOn && !centredOn->isVisible()))
        centredOn = nullptr;
    const QScreen* screen = centredOn ? centredOn->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect over = centredOn ? centredOn->frameGeometry() : area;
    const QSize outer = frameGeometry().size();
    // Centred over the main form's frame or the screen's available area; for example, an 800 x 600
    // frame on an area of 1920 x 1040 at the origin gets a top left of 560, 220.
    QPoint topLeft(over.x() + (over.width() - outer.width()) / 2,
                   over.y() + (over.height() - outer.height()) / 2);
    // Keep the whole window on the screen.
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - outer.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - outer.height())));
    move(topLeft);
}

void TdlAlap::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc; with modifiers it goes to QDialog. It is consumed even without a cancel
    // button, so QDialog never rejects the form on Esc.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc presses the cancel button; a form without one ignores it.
        if (TGomb* button = cancelButton())
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

double ScaleFactor()
{
    // Computed on first use when no form has been created yet.
    if (currentScaleFactor == 0.0)
        currentScaleFactor = scaleFactorForScreenHeight(primaryScreenHeight());
    return currentScaleFactor;
}

TdlAlap& dlAlap()
{
    // Created on the first call with no parent; the QPointer makes a new holder if the old one was
    // deleted.
    static QPointer<TdlAlap> holder;
    if (!holder) {
        holder = new TdlAlap;
        holder->setObjectName(u"dlAlap"_s);
    }
    return *holder;
}

void setMainForm(QWidget* form)
{
    // Held by a QPointer, so mainForm() returns null once the window is deleted.
    theMainForm = form;
}

QWidget* mainForm()
{
    return theMainForm;
}
