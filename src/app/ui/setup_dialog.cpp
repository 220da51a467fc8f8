/*
 * Shows one parameter store as a tabbed form with one page for each store page. Each control is
 * either a check box (type L) or a caption with an edit (types C, M, N and R). The constructor
 * builds the fixed frame. build() runs at once when the store is already initialised, or later
 * from Init; it creates the controls, wires each change straight into the store by index and loads
 * the store's values. Placing the controls waits for the first show, when the page width is known,
 * while captions are fitted again on every show. Keys reach FormKeyDown through eventFilter before
 * the controls get them, and closing by any route calls FormClose on the store and reloads the
 * controls from it.
 */
#include "app/ui/setup_dialog.h"

#include "app/core/number_keys.h"
#include "app/core/parameter_store.h"
#include "app/core/setup_geometry.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/dos_edit.h"
#include "common/ui/message_dialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

// Outer design size; TdlMessage::kFrame is taken off it to get the client size.
constexpr QSize kDesignSize{640, 480};
// Unscaled height of an edit; placeControls and makeRoomForRows scale it with ScaleFactor().
constexpr int kEditHeight = 21;

// An edit of an N or R parameter: every typed character goes through the
// number key filter, every change through the sign fixer.
class NumberEdit : public TdosEdit {
public:
    NumberEdit(bool real, QChar decimalSeparator, QWidget* parent)
        : TdosEdit(parent), m_real(real), m_decimalSeparator(decimalSeparator)
    {
        // Changes from any source, including paste and setText, go through fixSigns.
        connect(this, &QLineEdit::textChanged, this, &NumberEdit::fixSignsNow);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // A typed character is handled entirely by numberKeyPress. The text, cursor and selection
        // are rebuilt from the EditState it returns, and the event is accepted so QLineEdit does
        // not insert the character as well. Keys that are not characters, such as arrows, go to
        // the base class unchanged.
        const std::optional<QChar> key = typedCharacter(event);
        if (!key) {
            TdosEdit::keyPressEvent(event);
            return;
        }
        show(numberKeyPress(state(), *key, m_real, m_decimalSeparator));
        event->accept();
    }

private:
    static std::optional<QChar> typedCharacter(const QKeyEvent* event)
    {
        // Shortcuts with Ctrl, Alt or Meta are left to the base class.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return std::nullopt;
        // Backspace becomes kBackspace, so deleting also goes through the filter.
        if (event->key() == Qt::Key_Backspace)
            return kBackspace;
        const QString text = event->text();
        // Only a single printable character counts. An empty text or one of several characters
        // goes to the base class.
        if (text.size() != 1 || !text.front().isPrint())
            return std::nullopt;
        return text.front();
    }

    EditState state() const
    {
        EditState edit;
        edit.text = text();
        edit.cursor = cursorPosition();
        // Without a selection, the selection starts at the cursor and has length 0.
        edit.selectionStart = hasSelectedText() ? selectionStart() : cursorPosition();
        edit.selectionLength = int(selectedText().size());
        return edit;
    }

    void show(const EditState& edit)
    {
        // setText is called only when the text really changes. It emits textChanged, which runs
        // fixSignsNow again.
        if (edit.text != text())
            setText(edit.text);
        if (edit.selectionLength > 0)
            setSelection(edit.selectionStart, edit.selectionLength);
        else
            setCursorPosition(edit.cursor);
    }

    void fixSignsNow()
    {
        const EditState now = state();
        const EditState fixed = fixSigns(now);
        // Only a changed text is written back. The textChanged this causes calls fixSignsNow
        // again, which writes nothing once fixSigns returns the text as it is.
        if (fixed.text != now.text)
            show(fixed);
    }

    bool m_real;
    QChar m_decimalSeparator;
};

// The check box of an L parameter: its caption at the left, the box at the
// right end, so the boxes line up with the edits of the page.
class ParameterCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The indicator keeps the style's size but moves to the right edge, centred vertically:
        // for example, a box 300 wide with an indicator 13 wide puts it at x 287.
        const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        QStyleOptionButton box = option;
        box.rect = QRect(width() - indicator.width(), (height() - indicator.height()) / 2, indicator.width(),
                         indicator.height());
        painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
        QStyleOptionButton label = option;
        // The caption gets the width to the left of the indicator, less a 4-pixel gap.
        label.rect = QRect(0, 0, box.rect.left() - 4, height());
        painter.drawControl(QStyle::CE_CheckBoxLabel, label);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame is drawn around the caption's text, not around the whole label area.
            focus.rect = style()->itemTextRect(fontMetrics(), label.rect, Qt::AlignLeft | Qt::AlignVCenter,
                                               true, text());
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
    // The whole width answers a click, the caption as well as the box.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

bool isTextType(QChar type)
{
    // These types are shown as a caption with an edit; L is handled on its own.
    return type == u'C' || type == u'M' || type == u'N' || type == u'R';
}

// The smallest font a caption shrinks to before it wraps onto two lines.
constexpr double kSmallestCaptionPoints = 7.0;

// A caption too wide for the room before the column of the edits takes a
// smaller font, half a point at a time, instead of being cut; a label that
// is still too wide wraps onto a second line. The full caption stays in the
// tool tip. Every showing starts again from the form's font, which the user
// may have changed.
void fitCaption(QWidget* caption, const QString& text, int room, bool canWrap)
{
    // Every call starts again from the parent's font, so earlier shrinking does not add up.
    QFont font = caption->parentWidget()->font();
    caption->setFont(font);
    const auto fits = [&] { return QFontMetrics(font).horizontalAdvance(text) <= room; };
    // The font shrinks in half-point steps but never below 7 points: for example, 9 points goes to
    // 8.5, 8, 7.5 and 7, then stops, because 6.5 is below the limit.
    while (!fits() && font.pointSizeF() - 0.5 >= kSmallestCaptionPoints) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        caption->setFont(font);
    }
    auto* label = qobject_cast<QLabel*>(caption);
    // Check boxes only shrink; wrapping applies to labels only.
    if (!label)
        return;
    const bool wrap = canWrap && !fits();
    label->setWordWrap(wrap);
    // A wrapped label is fixed to the room's width, so adjustSize breaks it there and adds the
    // height of the second line. A label that is not wrapped has its width limits lifted again.
    label->setMinimumWidth(wrap ? room : 0);
    label->setMaximumWidth(wrap ? room : QWIDGETSIZE_MAX);
    label->adjustSize();
}

} // namespace

TdlSetup::TdlSetup(ParameterStore& store, QWidget* parent) : TdlAlap(parent), m_store(store)
{
    setObjectName(u"dlSetup"_s);
    resize(kDesignSize - TdlMessage::kFrame);

    pcSetup = new QTabWidget(this);
    pcSetup->setObjectName(u"pcSetup"_s);
    pcSetup->setGeometry(10, 10, 610, 370);

    Label2 = new QLabel(u"Felsorolás mezőkben az elválasztójel a VESSZŐ."_s, this);
    Label2->setObjectName(u"Label2"_s);
    Label2->move(25, 390);
    Label1 = new QLabel(u"Oldalváltás: [PgUp / PgDn]   Mentés: [Ctrl + End]"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->move(25, 420);

    gmRnb1 = new TGomb(u"Mentés"_s, mrOk, this);
    gmRnb1->setObjectName(u"gmRnb1"_s);
    gmRnb1->setGeometry(440, 410, 75, 25);
    connect(gmRnb1, &QPushButton::clicked, this, &TdlSetup::gmRnb1Click);
    gmMgs1 = new TgmMgs(this);
    gmMgs1->setObjectName(u"gmMgs1"_s);
    gmMgs1->setCancel(true);
    gmMgs1->setGeometry(535, 410, 75, 25);
    // Keys on the page control and the buttons go through eventFilter to FormKeyDown.
    for (QWidget* w :
         {static_cast<QWidget*>(pcSetup), static_cast<QWidget*>(gmRnb1), static_cast<QWidget*>(gmMgs1)})
        w->installEventFilter(this);

    // Until build runs the page control has no pages. A store that is not initialised yet gets its
    // controls only from Init.
    FormCreate();
    FormResize();
    if (m_store.isInitialised())
        build();
}

bool TdlSetup::Init(const QString& caption, const QString& iniFileName, const QStringList& pages,
                    const QStringList& params)
{
    // When the store's Init fails, nothing is built and false is returned.
    if (!m_store.Init(caption, iniFileName, pages, params))
        return false;
    build();
    return true;
}

void TdlSetup::build()
{
    setWindowTitle(m_store.caption());
    for (const QString& title : m_store.pages()) {
        // Each page belongs to the tab widget once it is added, and its keys are filtered like
        // those of the controls.
        auto* page = new QWidget;
        page->installEventFilter(this);
        pcSetup->addTab(page, title);
    }
    const QList<ParameterStore::Control>& controls = m_store.controls();
    for (int i = 0; i < controls.size(); ++i) {
        const ParameterStore::Control& c = controls[i];
        QWidget* page = pcSetup->widget(c.page);
        QWidget* control = nullptr;
        QLabel* label = nullptr;
        if (c.type == u'L') {
            auto* box = new ParameterCheckBox(c.label, page);
            // A long caption may not fit before the column of the edits.
            box->setToolTip(c.label.trimmed());
            // The loop index i is also the store's control index, and every change goes straight
            // into the store under it.
            connect(box, &QCheckBox::toggled, this, [this, i](bool on) { m_store.setChecked(i, on); });
            control = box;
        } else if (isTextType(c.type)) {
            label = new QLabel(c.label, page);
            label->setToolTip(c.label.trimmed());
            TdosEdit* edit = nullptr;
            // For R the filter is called with real set to true; N and R edits both take the
            // store's decimal separator.
            if (c.type == u'N' || c.type == u'R')
                edit = new NumberEdit(c.type == u'R', m_store.decimalSeparator(), page);
            else
                edit = new TdosEdit(page);
            if (c.type == u'M')
                edit->setEditMask(c.editMask);
            // Each change stores the edit's masked text under the control's index.
            connect(edit, &QLineEdit::textChanged, this,
                    [this, i, edit] { m_store.setText(i, edit->maskedText()); });
            control = edit;
        }
        // The names param0, param1 and so on follow the store's control order.
        control->setObjectName(u"param"_s + QString::number(i));
        control->installEventFilter(this);
        m_controls.append(control);
        // For a check box a null is stored, so m_labels keeps the same indices as m_controls and
        // the store.
        m_labels.append(label);
    }
    // The tab bar also gets the keys, so PgUp and PgDn work while a tab has the focus.
    pcSetup->tabBar()->installEventFilter(this);
    showStoreValues();
}

void TdlSetup::placeControls()
{
    // The pages' width is known once the page control has laid out the
    // current one; the others are as wide.
    if (!pcSetup->currentWidget())
        return;
    // The width of the current page is used for every page.
    const int pageWidth = pcSetup->currentWidget()->width();
    const double s = ScaleFactor();
    const QList<ParameterStore::Control>& controls = m_store.controls();
    for (int i = 0; i < controls.size(); ++i) {
        const ParameterStore::Control& c = controls[i];
        QWidget* control = m_controls[i];
        if (c.type == u'L') {
            // A check box reaches from the left margin to a width worked out from the page width
            // and the scale, so its indicator at the right end lines up with the edits.
            control->setGeometry(setupgeometry::kControlLeft, setupgeometry::rowTop(c.row),
                                 setupgeometry::checkBoxWidth(pageWidth, s), control->sizeHint().height());
            continue;
        }
        m_labels[i]->move(setupgeometry::kControlLeft, setupgeometry::rowTop(c.row));
        // C edits are wide; M, N and R edits are narrow.
        const int width =
            c.type == u'C' ? setupgeometry::wideEditWidth(s) : setupgeometry::narrowEditWidth(s);
        control->setGeometry(setupgeometry::editLeft(pageWidth, s), setupgeometry::editTop(c.row), width,
                             setupgeometry::scaled(kEditHeight, s));
    }
    // m_placed limits this to the first show; later shows only fit the captions again.
    makeRoomForRows();
    m_placed = true;
}

void TdlSetup::fitCaptions()
{
    if (!pcSetup->currentWidget())
        return;
    const int pageWidth = pcSetup->currentWidget()->width();
    const double s = ScaleFactor();
    const int editLeft = setupgeometry::editLeft(pageWidth, s);
    const QList<ParameterStore::Control>& controls = m_store.controls();
    for (int i = 0; i < controls.size(); ++i) {
        if (QLabel* label = m_labels[i]) {
            // A label's room ends 6 pixels before the edit column: for example, with the edit
            // column at 250 and a control left edge of 10, the room is 234.
            fitCaption(label, label->text(), editLeft - setupgeometry::kControlLeft - 6, true);
            continue;
        }
        // A row without a label was built as a check box, so this cast matches what build created.
        auto* box = static_cast<QCheckBox*>(m_controls[i]);
        QStyleOptionButton option;
        option.initFrom(box);
        const int indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).width();
        // Check box captions never wrap. Their room is the box width less the indicator and 10
        // pixels.
        fitCaption(box, box->text(), box->width() - indicator - 10, false);
    }
}

// A page with more rows than the page control holds makes the form taller
// (as far as the screen allows), the page control with it, and moves the
// notes and buttons below it down.
void TdlSetup::makeRoomForRows()
{
    // The lowest row is taken over the controls of all pages. With no controls, nothing changes.
    int lastRow = -1;
    for (const ParameterStore::Control& c : m_store.controls())
        lastRow = std::max(lastRow, c.row);
    if (lastRow < 0 || !pcSetup->currentWidget())
        return;
    // 8 pixels are kept below the bottom of the last edit.
    const int needed = setupgeometry::editTop(lastRow) + setupgeometry::scaled(kEditHeight, ScaleFactor()) + 8;
    int extra = needed - pcSetup->currentWidget()->height();
    if (extra <= 0)
        return;
    if (const QScreen* display = screen()) {
        const int room = display->availableGeometry().height() - frameGeometry().height();
        // The growth is limited by the screen height left after the current frame, and it is never
        // negative.
        extra = std::min(extra, std::max(room, 0));
    }
    // The form and the page control grow by the same amount, and the notes and buttons below them
    // move down by it.
    setSizeWithoutRescale(QSize(width(), height() + extra));
    pcSetup->resize(pcSetup->width(), pcSetup->height() + extra);
    for (QWidget* below : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                           static_cast<QWidget*>(gmRnb1), static_cast<QWidget*>(gmMgs1)})
        below->move(below->x(), below->y() + extra);
}

void TdlSetup::showStoreValues()
{
    const QList<ParameterStore::Control>& controls = m_store.controls();
    for (int i = 0; i < controls.size(); ++i) {
        // Controls are matched to the store's entries by index, with a check box for each L and an
        // edit for every other type.
        if (controls[i].type == u'L')
            static_cast<QCheckBox*>(m_controls[i])->setChecked(controls[i].checked);
        else
            static_cast<TdosEdit*>(m_controls[i])->setMaskedText(controls[i].text);
    }
}

bool TdlSetup::Execute()
{
    // When the store refuses, false is returned and no dialog is shown.
    if (!m_store.checkExecute())
        return false;
    // Each run starts on the first page with the store's current values.
    showStoreValues();
    pcSetup->setCurrentIndex(0);
    return exec() == mrOk;
}

void TdlSetup::showEvent(QShowEvent* event)
{
    TdlAlap::showEvent(event);
    // Placing needs the page width, which is known only once the dialog is shown.
    if (!m_placed)
        placeControls();
    // The labels fit their text in the font the form has taken on.
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
    fitCaptions();
    // Focus goes to the store's first control only when the store names one.
    if (const std::optional<int> first = m_store.firstControl())
        m_controls[*first]->setFocus(Qt::OtherFocusReason);
}

// The save button was made with mrOk. Resetting the modal result to 0 when writing fails keeps
// exec running.
void TdlSetup::gmRnb1Click()
{
    // A file that cannot be written keeps the dialog open with the edits.
    if (!m_store.gmRnb1Click())
        setModalResult(0);
}

void TdlSetup::done(int result)
{
    TdlAlap::done(result);
    // A dialog still visible after the base's done did not close, and the store is left as it is.
    if (isVisible())
        return;
    // FormClose, by any button or key: the controls show the file again.
    m_store.FormClose();
    // After FormClose the controls show the store's values again, so edits that were not saved are
    // dropped from view.
    showStoreValues();
}

bool TdlSetup::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const int pages = pcSetup->count();
    // With Ctrl held, PgUp and PgDn are left to others. Without it, the page helpers pick the next
    // page from the current index and the page count.
    if (key == Qt::Key_PageUp && !(modifiers & Qt::ControlModifier)) {
        pcSetup->setCurrentIndex(pageAfterPageUp(pcSetup->currentIndex(), pages));
        return true;
    }
    if (key == Qt::Key_PageDown && !(modifiers & Qt::ControlModifier)) {
        pcSetup->setCurrentIndex(pageAfterPageDown(pcSetup->currentIndex(), pages));
        return true;
    }
    // Only Ctrl alone with End saves, by clicking the save button, so the usual gmRnb1Click path
    // runs.
    if (key == Qt::Key_End && modifiers == Qt::ControlModifier) {
        gmRnb1->click();
        return true;
    }
    return false;
}

bool TdlSetup::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog sees its keys before its controls do.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key that FormKeyDown handled is consumed and never reaches the control.
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
    }
    return TdlAlap::eventFilter(watched, event);
}

void TdlSetup::FormResize()
{
    TdlAlap::FormResize();
    // The layout is worked out from the outer width (client width plus frame), the two button
    // widths and the scale. Only the page control's width and the buttons' left edges change;
    // heights and tops stay as they are.
    const setupgeometry::ResizedLayout layout = setupgeometry::resizedLayout(
        width() + TdlMessage::kFrame.width(), gmMgs1->width(), gmRnb1->width(), ScaleFactor());
    pcSetup->resize(layout.pageControlWidth, pcSetup->height());
    gmMgs1->move(layout.cancelLeft, gmMgs1->y());
    gmRnb1->move(layout.saveLeft, gmRnb1->y());
}

} // namespace teloran
