/*
 * Builds the simple answer dialogs and the progress window. Each answer-dialog class has one
 * instance created at first use through single<>. showParbeszed maps the kind to its family and
 * works out the layout. It then takes that instance, or a temporary second dialog when the
 * instance is already visible, calls Init to re-lay it, and either returns a queued answer or runs
 * the dialog modally. These dialogs ignore Esc and the close box. The progress window is driven by
 * Letrehoz, Lepes and Vege, and because the long work does not return to the event loop, it
 * processes events itself so that it gets painted.
 */
#include "common/ui/simple_dialogs.h"

#include "common/ui/buttons.h"
#include "common/ui/next_answer.h"
#include "common/ui/plain_message.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Centres the size on the primary screen's available area and returns (0, 0) when there is no
// screen. Example: a 400 x 300 size on an area whose centre is (960, 540) gives (760, 390).
QPoint screenCentred(QSize size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    return area.center() - QPoint(size.width() / 2, size.height() / 2);
}

// A points value of zero or less gives an 11-pixel font instead of a point size.
QFont dialogFont(int points = 0)
{
    QFont font(u"MS Sans Serif"_s);
    if (points > 0)
        font.setPointSize(points);
    else
        font.setPixelSize(11);
    return font;
}

// QPointer turns null when its dialog is deleted, so a deleted dialog is created anew at the next
// use.
template <class Dialog> Dialog& single()
{
    static QPointer<Dialog> dialog;
    if (!dialog)
        dialog = new Dialog;
    return *dialog;
}

} // namespace

// With CustomizeWindowHint, only the listed hints apply, so the title bar is shown without a close
// button.
TDialogus::TDialogus(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(u"Dialogus"_s);
    setFont(dialogFont());

    DlgIcon = new QLabel(this);
    DlgIcon->setObjectName(u"DlgIcon"_s);
    DlgIcon->setGeometry(20, 15, 35, 35);
    DlgIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Falls back to the style's information icon when the application has no window icon.
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? style()->standardIcon(QStyle::SP_MessageBoxInformation)
                           : QApplication::windowIcon();
    DlgIcon->setPixmap(icon.pixmap(32, 32));

    DialogSzoveg = new QLabel(this);
    DialogSzoveg->setObjectName(u"DialogSzoveg"_s);
    DialogSzoveg->setGeometry(80, 15, 240, 100);
    DialogSzoveg->setWordWrap(true);
    DialogSzoveg->setTextFormat(Qt::PlainText);
    DialogSzoveg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TDialogus::Init(const QString& caption, const QString& text, int left, int top, int clientWidth,
                     int clientHeight, int fontSize, const QColor& color)
{
    setWindowTitle(caption);
    setFixedSize(clientWidth, clientHeight);
    move(left, top);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
    // The text box leaves 75 pixels on the left for the icon, 15 on the right and 70 below for the
    // button row; for example, a 330 x 150 client area gives a 240 x 80 box.
    DialogSzoveg->setGeometry(75, 15, clientWidth - 90, clientHeight - 70);
    DialogSzoveg->setText(withLineBreaks(text));
    DialogSzoveg->setFont(dialogFont(fontSize));
}

void TDialogus::reject()
{
    // No cancel key and no close box: the user answers with a button.
}

// Ignoring the event keeps the window open when the close box or the system asks it to close.
void TDialogus::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

// Buttons are created in the order of results, and each TGomb gets its result. Init places them
// later, once the client size is known.
TAnswerDialog::TAnswerDialog(const QList<int>& results, int rowWidth, bool firstButtonActive, QWidget* parent)
    : TDialogus(parent), m_rowWidth(rowWidth), m_firstButtonActive(firstButtonActive)
{
    for (const int result : results) {
        auto* button = new TGomb(simpleDialogButtonCaption(result), result, this);
        button->resize(kSimpleButtonSize);
        m_buttons.append(button);
    }
}

QList<int> TAnswerDialog::results() const
{
    QList<int> list;
    for (const TGomb* button : m_buttons)
        list.append(button->modalResult());
    return list;
}

void TAnswerDialog::Init(const QString& caption, const QString& text, int left, int top, int clientWidth,
                         int clientHeight, int fontSize, const QColor& color)
{
    TDialogus::Init(caption, text, left, top, clientWidth, clientHeight, fontSize, color);
    // simpleDialogButtonLefts gives one x position per button, and the row sits 40 pixels above
    // the bottom of the client area.
    const QList<int> lefts =
        simpleDialogButtonLefts(clientWidth, m_rowWidth, int(m_buttons.size()), dialogRounding());
    for (qsizetype k = 0; k < m_buttons.size(); ++k) {
        m_buttons[k]->setGeometry(QRect(QPoint(lefts[k], clientHeight - 40), kSimpleButtonSize));
        m_buttons[k]->setDefault(false);
    }
    // Only TUzenetOK passes false, so its single button does not get the focus here.
    if (m_firstButtonActive && !m_buttons.isEmpty())
        m_buttons.front()->setFocus(Qt::OtherFocusReason);
}

// Each row width goes with a button count: 180 for two buttons, 285 for three and 75 for one.
TValaszIN::TValaszIN(QWidget* parent) : TAnswerDialog({mrYes, mrNo}, 180, true, parent) {}
TValaszRM::TValaszRM(QWidget* parent) : TAnswerDialog({mrOk, mrCancel}, 180, true, parent) {}
TValaszINM::TValaszINM(QWidget* parent) : TAnswerDialog({mrYes, mrNo, mrCancel}, 285, true, parent) {}
TUzenetOK::TUzenetOK(QWidget* parent) : TAnswerDialog({mrOk}, 75, false, parent) {}

namespace {

// The one dialog of each family; a second one while it is already open.
TAnswerDialog& dialogOfKind(int kind, std::unique_ptr<TAnswerDialog>& spare)
{
    TAnswerDialog* dialog = nullptr;
    // Kinds 0, 1 and 5 have their own families; every other kind falls to the single-button
    // dialog.
    switch (kind) {
    case 0:
        dialog = &single<TValaszIN>();
        break;
    case 1:
        dialog = &single<TValaszRM>();
        break;
    case 5:
        dialog = &single<TValaszINM>();
        break;
    default:
        dialog = &single<TUzenetOK>();
        break;
    }
    // When the shared instance is already visible, a fresh dialog is built in spare instead. The
    // caller owns it, and it is deleted when the caller's unique_ptr goes out of scope.
    if (!dialog->isVisible())
        return *dialog;
    switch (kind) {
    case 0:
        spare = std::make_unique<TValaszIN>();
        break;
    case 1:
        spare = std::make_unique<TValaszRM>();
        break;
    case 5:
        spare = std::make_unique<TValaszINM>();
        break;
    default:
        spare = std::make_unique<TUzenetOK>();
        break;
    }
    return *spare;
}

} // namespace

int showParbeszed(int kind, const QString& text, DialogPosition position, int fontSize, DialogSize size)
{
    const std::optional<SimpleDialogKind> family = simpleDialogKind(kind);
    // An unknown kind returns mrOk without showing anything.
    if (!family)
        return mrOk;
    const SimpleDialogLayout layout =
        layOutSimpleDialog(*family, position, size, FoFormJellem(), dialogRounding());
    // A layout without a position means the dialog is centred on the primary screen.
    const QPoint topLeft = layout.position.value_or(screenCentred(layout.clientSize));

    std::unique_ptr<TAnswerDialog> spare;
    TAnswerDialog& dialog = dialogOfKind(kind, spare);
    dialog.Init(family->caption, text, topLeft.x(), topLeft.y(), layout.clientSize.width(),
                layout.clientSize.height(), fontSize, dialog.palette().color(QPalette::Button));

    // Init has already run, so the dialog is laid out even when a queued answer then keeps it
    // hidden.
    if (const std::optional<int> answer =
            answerInAdvance(AnsweredQuestion::simpleDialog(kind, text), family->results))
        return *answer;
    // Any spare dialog lives until this function returns, that is, for the whole modal run.
    return dialog.exec();
}

TFolyamatjelzo::TFolyamatjelzo(QWidget* parent) : QDialog(parent)
{
    setFont(dialogFont());
    Jelzocsik = new QProgressBar(this);
    Jelzocsik->setObjectName(u"Jelzocsik"_s);
    Jelzocsik->setGeometry(kProgressBarRect);
    Jelzocsik->setTextVisible(false);
}

void TFolyamatjelzo::Letrehoz(const QString& caption, int min, int max)
{
    // When centredOverMainWindow gives no position, the window is centred on the screen instead.
    const QPoint topLeft = centredOverMainWindow(kProgressClientSize, FoFormJellem(), dialogRounding())
                               .value_or(screenCentred(kProgressClientSize));
    setFixedSize(kProgressClientSize);
    move(topLeft);
    setWindowTitle(caption);
    Jelzocsik->setRange(min, max);
    Jelzocsik->setValue(min);
    Jelzocsik->setGeometry(kProgressBarRect);
    Jelzocsik->show();
    // Resetting to -1, which paintNow never computes, makes the first paintNow always process
    // events.
    m_shownPercent = -1;
    show();
    paintNow();
}

void TFolyamatjelzo::Lepes(qint16 delta)
{
    // The bar stays within its range instead of ignoring a step beyond it.
    const qint64 value = qint64(Jelzocsik->value()) + delta;
    // The sum is taken in 64 bits, so value plus delta cannot overflow int before the clamp; for
    // example, in the range 0..100 at 95, a delta of 10 gives 100.
    Jelzocsik->setValue(int(std::clamp<qint64>(value, Jelzocsik->minimum(), Jelzocsik->maximum())));
    if (isVisible())
        paintNow();
}

void TFolyamatjelzo::Vege()
{
    hide();
}

void TFolyamatjelzo::paintNow()
{
    // An empty or inverted range counts as 100 percent. Events are processed only when the whole
    // percentage changes, so a range of 0..1000 processes them at most 101 times.
    const qint64 span = qint64(Jelzocsik->maximum()) - Jelzocsik->minimum();
    const int percent =
        span <= 0 ? 100 : int((qint64(Jelzocsik->value()) - Jelzocsik->minimum()) * 100 / span);
    if (percent == m_shownPercent)
        return;
    m_shownPercent = percent;
    // Excluding user input lets the window repaint without letting clicks or keys reach the
    // program in the middle of the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TFolyamatjelzo& Folyamatjelzo()
{
    return single<TFolyamatjelzo>();
}
