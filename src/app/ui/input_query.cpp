/*
 * Shows a modal one-line query dialog and returns the typed text, or nothing when it is cancelled.
 * ask() sets the caption, the prompt, the translated edit mask and the proposed value, lays the
 * controls out from the font's character size, centres the dialog on the primary screen, then runs
 * exec(). The m_onDay flag is set in ask() before the dialog opens and decides through
 * placeCursor() where the cursor stands. QueryEdit calls placeCursor() again when it gets tab
 * focus, so that placement is kept. InputQuery and DateQuery each build a dialog on the stack, the
 * latter with the date mask.
 */
#include "app/ui/input_query.h"

#include "app/core/table_maintenance.h"
#include "common/core/edit_mask.h"
#include "common/core/messages.h"
#include "common/core/text_utils.h"
#include "common/ui/buttons.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

// The dialog gives its edit the focus as if tabbed into when it is shown,
// which puts a masked edit's cursor on its first place: the edit's place is
// set again after that.
class QueryEdit : public QLineEdit {
public:
    // The dialog is both the edit's Qt parent and the object it calls back into on focus-in.
    explicit QueryEdit(TInputQuery* query) : QLineEdit(query), m_query(query) {}

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        // Only tab focus is corrected; ask() gives focus with OtherFocusReason, so that call does
        // not come back here.
        if (event->reason() == Qt::TabFocusReason)
            m_query->placeCursor();
    }

private:
    TInputQuery* m_query;
};

} // namespace

TInputQuery::TInputQuery(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"InputQuery"_s);
    setModal(true);
    Prompt = new QLabel(this);
    Prompt->setObjectName(u"Prompt"_s);
    Edit = new QueryEdit(this);
    Edit->setObjectName(u"Edit"_s);
    gmRnb1 = new TgmRnb(this);
    gmRnb1->setObjectName(u"gmRnb1"_s);
    gmRnb1->setDefault(true);
    gmMgs1 = new TgmMgs(this);
    gmMgs1->setObjectName(u"gmMgs1"_s);
    gmMgs1->setCancel(true);
}

void TInputQuery::layOut()
{
    // The advance of the 52 Latin letters goes to averageCharWidth for the horizontal unit cx, and
    // the font's height is the vertical unit of the layout.
    const QFontMetrics metrics(font());
    const int cx = averageCharWidth(
        metrics.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s));
    const InputQueryLayout layout = inputQueryLayout(cx, metrics.height());
    setFixedSize(layout.clientSize);
    Prompt->move(layout.prompt);
    Prompt->adjustSize();
    // The edit keeps its own natural height; only its place and width come from the layout.
    Edit->setGeometry(layout.editLeft, layout.editTop, layout.editWidth, Edit->sizeHint().height());
    gmRnb1->setGeometry(QRect(QPoint(layout.okLeft, layout.buttonTop), layout.buttonSize));
    gmMgs1->setGeometry(QRect(QPoint(layout.cancelLeft, layout.buttonTop), layout.buttonSize));
    // Without a primary screen the dialog stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred in the available area: for example, an area 1920 wide at x 0 and a dialog 400
        // wide give a left edge of (1920 - 400) / 2 = 760.
        move(area.x() + (area.width() - layout.clientSize.width()) / 2,
             area.y() + (area.height() - layout.clientSize.height()) / 2);
    }
}

void TInputQuery::placeCursor()
{
    // Position 8 is the first day digit of the mask 9999.99.99: four year digits, a dot, two month
    // digits and a dot come before it.
    if (m_onDay) {
        Edit->deselect();
        Edit->setCursorPosition(8);
    } else {
        Edit->selectAll();
    }
}

std::optional<QString> TInputQuery::ask(const QString& caption, const QString& prompt, const QString& value,
                                        const QString& editMask)
{
    setWindowTitle(caption);
    Prompt->setText(prompt);
    const EditMask mask = translateEditMask(editMask);
    Edit->setInputMask(mask.inputMask);
    Edit->setText(value);
    layOut();
    // Set after setText, so displayText shows the value. It holds only with a mask and a display
    // that differs from the mask's empty text, which means a proposed date. An empty masked edit
    // and an unmasked edit get their whole text selected instead.
    m_onDay = !mask.inputMask.isEmpty() && Edit->displayText() != mask.emptyText;
    placeCursor();
    Edit->setFocus(Qt::OtherFocusReason);
    if (exec() != mrOk)
        return std::nullopt;
    // With a mask the display text is returned, literals and blanks included; without a mask the
    // plain text is returned.
    return mask.inputMask.isEmpty() ? Edit->text() : Edit->displayText();
}

std::optional<QString> InputQuery(const QString& caption, const QString& prompt, const QString& value,
                                  QWidget* parent)
{
    TInputQuery dialog(parent);
    return dialog.ask(caption, prompt, value);
}

std::optional<QString> DateQuery(const QString& caption, const QString& prompt, const QString& value,
                                 QWidget* parent)
{
    TInputQuery dialog(parent);
    // translateEditMask turns this mask into the line edit's input mask and the empty text that
    // m_onDay is compared with.
    return dialog.ask(caption, prompt, value, QString::fromUtf16(kDateDialogMask));
}

} // namespace teloran
