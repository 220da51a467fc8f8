/*
 * Builds the further-filters dialog from furtherFilterDefinitions(), each definition becoming a
 * label and an edit field, then runs it modally for a list form. Execute colours the fields that
 * already hold a condition, hides the ones the caller or the environment leaves out, focuses the
 * first field still shown and calls exec. "Rendben" turns every field, shown or hidden, into an
 * entry for collectFurtherFilters and keeps the condition and summary it returns for the caller to
 * read. The controls' settings go to the defaults file once, at creation, and on closing to the
 * user's file when they differ from the defaults.
 */
#include "lists/ui/further_filters_form.h"

#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/filter_edit.h"
#include "common/ui/key_preview.h"
#include "lists/core/further_filters.h"

#include <QKeyEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

// Two columns of 14 fields, 25 pixels apart, each field with its label before it.
constexpr int kRows = 14;
constexpr int kTop = 12;
constexpr int kRowHeight = 25;
constexpr int kFieldHeight = 21;
constexpr int kFieldWidth = 230;
constexpr int kFieldLeft[] = {130, 490};
constexpr int kLabelLeft[] = {10, 370};
// 740 wide and 12 + 14 * 25 + 45 = 407 high, which leaves room below the last row for the button
// row.
constexpr QSize kDesignSize(740, kTop + kRows * kRowHeight + 45);

} // namespace

QColor filterMarkerColour()
{
    return QColor(0, 128, 128);
}

TdlSzuro2::TdlSzuro2(ListEnvironment environment, QWidget* parent)
    : TdlAlap(parent), m_environment(std::move(environment))
{
    setObjectName(u"dlSzuro2"_s);
    setWindowTitle(u"További szűrők"_s);
    const QList<FurtherFilterDefinition>& definitions = furtherFilterDefinitions();
    for (int i = 0; i < definitions.size(); ++i) {
        const FurtherFilterDefinition& d = definitions[i];
        const int column = i / kRows;
        // Definition i goes to column i / 14 and row i % 14; for example i = 15 lands in the right
        // column, second row, at 12 + 25 = 37.
        const int top = kTop + (i % kRows) * kRowHeight;
        auto* label = new QLabel(d.label, this);
        label->setObjectName(u"Label"_s + QString::number(i + 1));
        // The label fills the gap before its field less 4 pixels: 130 - 10 - 4 = 116 in the left
        // column, and 490 - 370 - 4 = 116 in the right.
        label->setGeometry(kLabelLeft[column], top, kFieldLeft[column] - kLabelLeft[column] - 4,
                           kFieldHeight);
        auto* field = new TdosEditPro(this);
        field->setObjectName(u"dosEditPro"_s + QString::number(i + 1));
        field->setEpSqlField(d.sqlField);
        field->setEpDataType(d.dataType);
        field->setEpEditMask(d.editMask);
        field->setGeometry(kFieldLeft[column], top, kFieldWidth, kFieldHeight);
        // The label's mnemonic then moves the focus to its field.
        label->setBuddy(field);
        m_labels.append(label);
        m_fields.append(field);
    }
    // 12 + 14 * 25 + 8 = 370, just below the fourteenth row.
    const int bottom = kTop + kRows * kRowHeight + 8;
    gmRnb1 = new TgmRnb(this);
    gmRnb1->setObjectName(u"gmRnb1"_s);
    gmRnb1->setCancel(true); // Esc collects like "Rendben"
    // The right edges of "Rendben" and the right column's fields line up: 490 + 230 - 75 = 645.
    gmRnb1->setGeometry(kFieldLeft[1] + kFieldWidth - 75, bottom, 75, 25);
    connect(gmRnb1, &QPushButton::clicked, this, &TdlSzuro2::gmRnb1Click);
    gmMgs1 = new TgmMgs(this);
    gmMgs1->setObjectName(u"gmMgs1"_s);
    // "Mégsem" is created but never shown; Esc reaches "Rendben" instead.
    gmMgs1->hide();
    auto* pageDown = new QLabel(u"PgDown -->"_s, this);
    pageDown->setObjectName(u"Label29"_s);
    pageDown->setGeometry(gmRnb1->x() - 100, bottom, 95, 25);
    pageDown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The key preview hands each key to FormKeyDown, and a true result means the key was used.
    new KeyPreview(this, [this](QKeyEvent* event) { return FormKeyDown(event); });
    setSizeWithoutRescale(kDesignSize);
    // Runs only after every field exists, so the defaults file holds all of them.
    FormCreate();
}

QString TdlSzuro2::defaultsFileName() const
{
    return listDefaultsFileName(m_environment.baseDirectory);
}

QString TdlSzuro2::userFileName() const
{
    return listUserFileName(m_environment.baseDirectory, m_environment.user());
}

void TdlSzuro2::FormCreate()
{
    TdlAlap::FormCreate();
    // std::exchange returns the old flag: the first call sees false and writes, and any later call
    // returns here.
    if (std::exchange(m_defaultsWritten, true))
        return;
    // SaveCtrls is tried only when the folder could be made; whichever step failed is reported
    // once.
    Result<> written = makeListDefaultsFolder(m_environment.baseDirectory);
    if (written)
        written = SaveCtrls(defaultsFileName());
    reportWriteFailure(written);
}

int TdlSzuro2::Execute(const QSet<int>& hidden)
{
    for (int n = 1; n <= m_fields.size(); ++n) {
        TdosEditPro* field = dosEditPro(n);
        QPalette colours = field->palette();
        // A field without a condition gets the form's own base colour back, which clears the teal
        // of an earlier showing.
        colours.setColor(QPalette::Base,
                         field->hasCondition() ? filterMarkerColour() : palette().color(QPalette::Base));
        field->setPalette(colours);
        const bool shown = isFurtherFilterShown(n, hidden, m_environment);
        field->setVisible(shown);
        // A label without its field would name nothing.
        label(n)->setVisible(shown);
    }
    // isHidden rather than isVisible, because before exec the dialog itself is not visible and
    // every field would count as invisible.
    for (TdosEditPro* field : m_fields) {
        if (!field->isHidden()) {
            field->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return exec();
}

void TdlSzuro2::gmRnb1Click()
{
    QList<FurtherFilterEntry> entries;
    for (int n = 1; n <= m_fields.size(); ++n) {
        const TdosEditPro* field = dosEditPro(n);
        // The caption is found by its object name "Label<n>"; if none is found, the entry gets an
        // empty caption.
        const auto* caption = findChild<QLabel*>(u"Label"_s + QString::number(n));
        entries.append({caption ? caption->text() : QString(), field->SqlCondition(), field->storedText()});
    }
    const FurtherFilterResult result = collectFurtherFilters(entries);
    m_filterCondition = result.FilterCondition;
    m_filterText = result.FilterText;
}

void TdlSzuro2::done(int result)
{
    // FormClose runs only once the base's done has left the form hidden.
    TdlAlap::done(result);
    if (!isVisible())
        FormClose();
}

void TdlSzuro2::FormClose()
{
    if (!CompCtrls(defaultsFileName()))
        reportWriteFailure(SaveCtrls(userFileName()));
}

bool TdlSzuro2::FormKeyDown(QKeyEvent* event)
{
    // The keypad flag is dropped so the keypad's Page Down, Ins and Del act like the main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_PageDown && modifiers == Qt::NoModifier) {
        gmRnb1->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Ctrl must be the only modifier: Ctrl+Shift+Ins, for example, is passed on.
    if (modifiers != Qt::ControlModifier)
        return false;
    if (event->key() == Qt::Key_Insert) {
        LoadCtrls(userFileName());
        return true;
    }
    if (event->key() == Qt::Key_Delete) {
        LoadCtrls(defaultsFileName());
        return true;
    }
    return false;
}

void TdlSzuro2::reportWriteFailure(const Result<>& written)
{
    if (!written)
        Uzenet(written.error(), u'H', u"R"_s);
}

} // namespace teloran
