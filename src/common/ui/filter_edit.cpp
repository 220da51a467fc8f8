#include "common/ui/filter_edit.h"

#include "common/ui/base_form.h"
#include "common/ui/buttons.h"
#include "common/ui/plain_message.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QColor kSettledStrip(0, 0, 0);
const QColor kProvisionalStrip(0, 255, 0); // lime
constexpr int kStripWidth = 3;

// Qt's input masks end at their first ";", escaped or not, so a list's
// separator inside a mask is shown as the Greek question mark, which looks
// the same, and read back as ";".
const QChar kMaskSemicolon(0x037E);

QString withMaskSemicolons(QString mask)
{
    return mask.replace(u"\\;"_s, u"\\"_s + kMaskSemicolon);
}

QString withPlainSemicolons(QString text)
{
    return text.replace(kMaskSemicolon, u';');
}

// Keys that end a provisional switch before anything else happens: the
// control and movement keys, Space and the function keys, but not Backspace
// (which takes the switch back) and not the shift keys alone.
bool settlesTheStates(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Clear:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Pause:
    case Qt::Key_CapsLock:
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Select:
    case Qt::Key_Print:
    case Qt::Key_Execute:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Help:
        return true;
    default:
        return key >= Qt::Key_F1 && key <= Qt::Key_F12;
    }
}

// A sunken panel of the popup with one line of text.
QLabel* sunkenPanel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

} // namespace

TepForm1::TepForm1(TdosEditPro* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_owner(owner)
{
    setObjectName(u"epForm1"_s);
    setModal(true);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(13);
    setFont(font);
    FormCreate();
}

void TepForm1::FormCreate()
{
    const TepDataType types[] = {dtNum, dtDat, dtStr};
    for (int i = 0; i < 3; ++i)
        m_panels.append(makePanel(i + 1, types[i], 3, negationChoices(types[i])));
    for (int i = 0; i < 3; ++i)
        m_panels.append(makePanel(i + 4, types[i], 2, operatorChoices(types[i])));
}

QWidget* TepForm1::makePanel(int number, TepDataType type, int kind, const QList<FilterChoice>& choices)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(u"pn"_s + QString::number(number));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    for (int row = 0; row < choices.size(); ++row) {
        const FilterChoice& choice = choices[row];
        // Type, kind and value in the names tell the field what was chosen.
        const QString digits =
            QString::number(int(type)) + QString::number(kind) + QString::number(choice.value);
        auto* button = new QToolButton(panel);
        button->setObjectName(u"sbFrm"_s + digits);
        button->setText(QString::number(row + 1) + u'.');
        button->setFixedSize(26, 22);
        connect(button, &QToolButton::clicked, this, [this, button] { GombokClick(button); });
        QLabel* symbol = sunkenPanel(u"pnKep"_s + digits, choice.symbol, panel);
        symbol->setAlignment(Qt::AlignCenter);
        symbol->setFixedSize(30, 22);
        QLabel* meaning = sunkenPanel(QString(), choice.meaning, panel);
        meaning->setFixedHeight(22);
        meaning->setMinimumWidth(250);
        grid->addWidget(button, row, 0);
        grid->addWidget(symbol, row, 1);
        grid->addWidget(meaning, row, 2);
    }
    panel->move(0, 0);
    panel->adjustSize();
    panel->hide();
    return panel;
}

QWidget* TepForm1::panel(int number) const
{
    return m_panels.value(number - 1);
}

void TepForm1::showPanel(int number)
{
    for (QWidget* p : m_panels)
        p->hide();
    QWidget* shown = panel(number);
    m_shown = shown ? number : 0;
    if (!shown)
        return;
    shown->show();
    setFixedSize(shown->size());
}

void TepForm1::GombokClick(QToolButton* button)
{
    m_owner->ChoiceClick(button);
    accept();
}

void TepForm1::keyPressEvent(QKeyEvent* event)
{
    // The rows are numbered: their digit chooses them.
    const int digit = event->text().size() == 1 ? event->text().front().digitValue() : -1;
    if (QWidget* shown = panel(m_shown); shown && digit >= 1) {
        const QList<QToolButton*> buttons = shown->findChildren<QToolButton*>();
        if (digit <= buttons.size()) {
            buttons[digit - 1]->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

TdosEditPro::TdosEditPro(QWidget* parent) : TdosEdit(parent)
{
    auto makeButton = [this](const QString& name, const QString& caption) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(caption);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        QFont small = button->font();
        small.setPixelSize(11);
        button->setFont(small);
        connect(button, &QToolButton::clicked, this, [this, button] { ButtonClick(button); });
        return button;
    };
    sbGomb1 = makeButton(u"sbGomb1"_s, u".."_s);
    sbGomb2 = makeButton(u"sbGomb2"_s, QString());
    sbGomb3 = makeButton(u"sbGomb3"_s, QString());
    pnElval = new QFrame(this);
    pnElval->setObjectName(u"pnElval"_s);
    pnElval->setAutoFillBackground(true);
    // Its own colour, not the edit's white it would inherit.
    pnElval->setBackgroundRole(QPalette::Window);
    epForm1 = new TepForm1(this);
    connect(&m_field, &FilterField::changed, this, &TdosEditPro::showState);
    resize(200, sizeHint().height());
    showState();
}

void TdosEditPro::setEpDataType(TepDataType type)
{
    m_field.setEpDataType(type);
}

bool TdosEditPro::setEpOperator(TepOperator op)
{
    const Result<> set = m_field.setEpOperator(op);
    if (!set)
        showPlainMessageBox(set.error());
    return set.has_value();
}

bool TdosEditPro::setEpNegation(TepNegation negation)
{
    const Result<> set = m_field.setEpNegation(negation);
    if (!set)
        showPlainMessageBox(set.error());
    return set.has_value();
}

bool TdosEditPro::setEpEditMask(const QString& mask)
{
    const Result<> set = m_field.setEpEditMask(mask);
    if (!set)
        showPlainMessageBox(set.error());
    return set.has_value();
}

void TdosEditPro::setEpControls(const TepControls& controls)
{
    m_field.setEpControls(controls);
}

void TdosEditPro::setEpSqlField(const QString& field)
{
    m_field.setEpSqlField(field);
}

void TdosEditPro::showState()
{
    const QString mask = withMaskSemicolons(m_field.effectiveMask());
    if (mask != editMask()) {
        // The text stays; with an interval or a list it gets the new places.
        setEditMask(mask);
        m_field.setText(shownText());
    }
    sbGomb2->setText(operatorSymbol(epDataType(), epOperator()));
    sbGomb3->setText(negationSymbol(epDataType(), epNegation()));
    sbGomb2->setAutoRaise(!m_field.OperatorSettled());
    QPalette colours = pnElval->palette();
    colours.setColor(QPalette::Window, m_field.SeparatorSettled() ? kSettledStrip : kProvisionalStrip);
    pnElval->setPalette(colours);
}

void TdosEditPro::Change()
{
    TdosEdit::Change();
    m_field.setText(shownText());
}

QString TdosEditPro::shownText() const
{
    return withPlainSemicolons(displayText());
}

QString TdosEditPro::storedText() const
{
    return withPlainSemicolons(maskedText());
}

void TdosEditPro::setStoredText(const QString& text)
{
    if (editMask().isEmpty())
        setText(text);
    else
        setMaskedText(QString(text).replace(u';', kMaskSemicolon));
}

void TdosEditPro::ButtonClick(QToolButton* button)
{
    if (button == sbGomb1) {
        if (m_onBtnClick)
            m_onBtnClick(this);
        else
            showPlainMessageBox(u"Nincs hozzárendelt törzsadat."_s);
    } else if (button == sbGomb2) {
        openPopup(int(epDataType()) + 4);
    } else if (button == sbGomb3) {
        openPopup(int(epDataType()) + 1);
    }
}

void TdosEditPro::ChoiceClick(const QObject* button)
{
    // "sbFrm" + type + kind + value
    const QString name = button ? button->objectName() : QString();
    if (name.size() < 8)
        return;
    const int value = name[7].digitValue();
    if (name[6] == u'2' && value >= opEqual && value <= opExist)
        setEpOperator(TepOperator(value));
    else if (name[6] == u'3' && value >= ngFitly && value <= ngNofitCS)
        setEpNegation(TepNegation(value));
}

void TdosEditPro::openPopup(int panel)
{
    setFocus(Qt::OtherFocusReason);
    epForm1->setWindowTitle(u"Keresés típusa"_s);
    epForm1->showPanel(panel);
    // Under the field, its left edge half the field's border width left of
    // the inside of the field: on its outer edge.
    const QRect inside = clientArea();
    const int border = width() - inside.width();
    const QPoint clientLeft = mapToGlobal(QPoint(inside.left(), height()));
    epForm1->move(clientLeft.x() - qRound(border / 2.0), clientLeft.y());
    epForm1->exec();
    // Back in the field, whatever the window system activates next.
    window()->activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void TdosEditPro::keyPressEvent(QKeyEvent* event)
{
    if (settlesTheStates(event->key()))
        m_field.Settle();
    if (event->key() == Qt::Key_Escape) {
        pressCancelButton();
        event->accept();
        return;
    }
    if (typeSpecialKey(event))
        return;
    TdosEdit::keyPressEvent(event);
}

bool TdosEditPro::typeSpecialKey(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    QChar key;
    if (event->key() == Qt::Key_Backspace && plain)
        key = u'\b';
    else if (event->text().size() == 1 && event->text().front().isPrint() && plain)
        key = event->text().front();
    else
        return false;
    if (key == u'+') {
        // "+" opens the look-up and is never typed.
        event->accept();
        ButtonClick(sbGomb1);
        return true;
    }
    const FilterField::TypedKey step = m_field.KeyPress(key, text());
    if (!step.special)
        return false;
    if (step.text)
        setText(*step.text);
    const qsizetype separatorAt = step.caretAfter.isEmpty() ? -1 : shownText().indexOf(step.caretAfter);
    if (separatorAt >= 0)
        setCursorPosition(int(separatorAt + step.caretAfter.size()));
    else
        end(false);
    if (step.passToEdit && key != u'\b')
        TdosEdit::keyPressEvent(event);
    event->accept();
    return true;
}

void TdosEditPro::pressCancelButton()
{
    auto* form = qobject_cast<TdlAlap*>(window());
    if (TGomb* cancel = form ? form->cancelButton() : nullptr)
        cancel->click();
}

void TdosEditPro::focusInEvent(QFocusEvent* event)
{
    TdosEdit::focusInEvent(event);
    // Coming into the field selects it all with the caret at the start; a
    // click places the caret, and coming back from the popup changes nothing.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::PopupFocusReason)
        return;
    const int length = int(shownText().size());
    setSelection(length, -length);
}

void TdosEditPro::focusOutEvent(QFocusEvent* event)
{
    // Leaving the field settles a provisional switch; opening the popup or
    // another window does not leave it.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        m_field.Settle();
    TdosEdit::focusOutEvent(event);
}

void TdosEditPro::mousePressEvent(QMouseEvent* event)
{
    m_field.Settle();
    TdosEdit::mousePressEvent(event);
}

void TdosEditPro::resizeEvent(QResizeEvent* event)
{
    TdosEdit::resizeEvent(event);
    relayoutEditArea();
}

void TdosEditPro::relayoutEditArea()
{
    // Square buttons as high as the inside of the field at its right edge, the
    // strip left of them.
    const QRect inside = clientArea();
    const int side = inside.height();
    int left = inside.right() + 1;
    for (QToolButton* button : {sbGomb3, sbGomb2, sbGomb1}) {
        left -= side;
        button->setGeometry(left, inside.top(), side, side);
    }
    pnElval->setGeometry(left - kStripWidth, inside.top(), kStripWidth, side);
    SetEditRect();
}

void TdosEditPro::SetEditRect()
{
    // Typing never runs under the strip and the buttons.
    setTextMargins(0, 0, clientArea().right() + 1 - pnElval->x(), 0);
}

QRect TdosEditPro::clientArea() const
{
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    return rect().adjusted(frame, frame, -frame, -frame);
}
