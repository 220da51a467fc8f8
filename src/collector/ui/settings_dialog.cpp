/*
 * Builds and runs the collector's settings dialog. It has a PBX type choice, a layout editor shown
 * only for configured types, and an administrator list with an inline editor. The constructor
 * assembles the widgets through the build helpers, and Execute calls FormActivate to fill them
 * from the program's settings before the modal loop starts. Layout values move between the widgets
 * and a LayoutEditorValues through showEditorValues and editorValues, and gmRnb1 hands the chosen
 * type and those values to the program. m_filling stops the dialog's own table writes from
 * starting the cell check, and m_entry holds the administrator entry the editor is working on.
 */
#include "collector/ui/settings_dialog.h"

#include "collector/core/collector_program.h"
#include "collector/core/layout_presets.h"
#include "collector/core/pbx_type.h"
#include "collector/ui/asterisk_echo.h"
#include "collector/ui/plain_forms.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/choice_box.h"
#include "common/ui/dos_edit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvix {

namespace {

// Design size applied by resize at the end of the constructor.
constexpr QSize kClientSize{632, 446};
// Column indexes of dxtLeir: the name column is read-only, and the other two hold the editable
// positions.
constexpr int kNameColumn = 0;
constexpr int kFirstColumn = 1; // "Ettől"
constexpr int kLastColumn = 2;  // "Eddig"
// A fixed row height lets the table's fixed size be worked out from the header lengths in
// buildLayoutEditor.
constexpr int kRowHeight = 20;

// Creates a narrow edit field with its object name. It is 44 pixels wide unless the caller gives a
// width; the two direction-mark fields pass 70.
TdosEdit* shortEdit(const QString& name, QWidget* parent, int width = 44)
{
    auto* edit = new TdosEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    return edit;
}

// The buddy ties the label to its field, so a mnemonic in the label's text would move the focus
// there.
QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

TChoiceBox* checkBox(const QString& name, const QString& text, QWidget* parent)
{
    auto* box = new TChoiceBox(text, parent);
    box->setObjectName(name);
    return box;
}

// With the size kept, the layout holds the widget's space while it is hidden, so showing or hiding
// gbEgyeni or Panel2 does not move the rest of the dialog.
void keepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

// CustomizeWindowHint with only title, system menu and close hints gives a window without minimise
// or maximise buttons.
TdlBeall1::TdlBeall1(CollectorProgram& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_program(program)
{
    setObjectName(u"dlBeall1"_s);
    setWindowTitle(u" Beállítás"_s);
    setFont(plainFormFont());

    gmRnb1 = new TgmRnb(this);
    gmRnb1->setObjectName(u"gmRnb1"_s);
    connect(gmRnb1, &TGomb::clicked, this, &TdlBeall1::gmRnb1Click);
    gmMgs1 = new TgmMgs(this);
    gmMgs1->setObjectName(u"gmMgs1"_s);
    gmMgs1->setCancel(true);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(gmRnb1);
    buttons->addWidget(gmMgs1);

    // Equal stretch factors of 3 split the spare width evenly between the list and the editor; the
    // button column keeps its natural width.
    auto* administrators = new QHBoxLayout;
    administrators->addWidget(buildAdministratorList(), 3);
    administrators->addWidget(buildAdministratorEditor(), 3);
    administrators->addLayout(buttons);

    // From top to bottom: type row, layout editor, a stretch, then the administrator row with the
    // buttons.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTypeRow());
    layout->addWidget(buildLayoutEditor());
    layout->addStretch();
    layout->addLayout(administrators);
    // The design size, larger where the texts need it.
    resize(kClientSize);
}

// The combo's index signal drives cbAdatstruChange; FormActivate blocks it while it refills the
// list.
QWidget* TdlBeall1::buildTypeRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    cbAdatstru = new QComboBox(row);
    cbAdatstru->setObjectName(u"cbAdatstru"_s);
    cbAdatstru->setMinimumWidth(260);
    connect(cbAdatstru, &QComboBox::currentIndexChanged, this, &TdlBeall1::cbAdatstruChange);
    Label11 = labelFor(u"Tel.központ adatstruktúra :"_s, cbAdatstru, row);
    Label11->setObjectName(u"Label11"_s);
    layout->addWidget(Label11);
    layout->addWidget(cbAdatstru);
    layout->addStretch();
    return row;
}

QGroupBox* TdlBeall1::buildLayoutEditor()
{
    gbEgyeni = new QGroupBox(u" Az egyéni beállítás adatai "_s, this);
    gbEgyeni->setObjectName(u"gbEgyeni"_s);
    keepPlaceWhenHidden(gbEgyeni);

    // One row for each entry of layoutRows(), in that order, which is also the row order of
    // LayoutEditorValues::first and ::last.
    dxtLeir = new QTableWidget(int(layoutRows().size()), 3, gbEgyeni);
    dxtLeir->setObjectName(u"dxtLeir"_s);
    dxtLeir->setHorizontalHeaderLabels({QString(), u"Ettől"_s, u"Eddig"_s});
    dxtLeir->verticalHeader()->hide();
    dxtLeir->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dxtLeir->verticalHeader()->setDefaultSectionSize(kRowHeight);
    dxtLeir->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dxtLeir->setColumnWidth(kNameColumn, 86);
    dxtLeir->setColumnWidth(kFirstColumn, 48);
    dxtLeir->setColumnWidth(kLastColumn, 48);
    dxtLeir->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a selected cell start editing it straight away.
    dxtLeir->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    dxtLeir->setTabKeyNavigation(true);
    // No scroll bars: the fixed size set below shows every row and column.
    dxtLeir->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dxtLeir->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < dxtLeir->rowCount(); ++row) {
        auto* name = new QTableWidgetItem(layoutRows()[size_t(row)].name);
        // Enabled only, so the row name can be neither selected nor edited.
        name->setFlags(Qt::ItemIsEnabled);
        dxtLeir->setItem(row, kNameColumn, name);
        for (int column : {kFirstColumn, kLastColumn}) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dxtLeir->setItem(row, column, cell);
        }
    }
    // Width is the sum of the column widths (86 + 48 + 48 = 182) plus both frame edges. Height is
    // the header's height plus rowCount × 20 plus both frame edges.
    const int frame = 2 * dxtLeir->frameWidth();
    dxtLeir->setFixedSize(dxtLeir->horizontalHeader()->length() + frame,
                          dxtLeir->horizontalHeader()->sizeHint().height() +
                              dxtLeir->verticalHeader()->length() + frame);
    // Connected once every cell exists. From then on, the dialog's own writes go through m_filling
    // so that they are not taken for user edits.
    connect(dxtLeir, &QTableWidget::itemChanged, this, &TdlBeall1::cellChanged);

    // Date, time of day and duration.
    deDatVal = shortEdit(u"deDatVal"_s, gbEgyeni);
    cbDatSor = new QComboBox(gbEgyeni);
    cbDatSor->setObjectName(u"cbDatSor"_s);
    cbDatSor->addItems(dateOrderNames());
    deIdoVal = shortEdit(u"deIdoVal"_s, gbEgyeni);
    deIdoDEJ = shortEdit(u"deIdoDEJ"_s, gbEgyeni);
    deIdoDUJ = shortEdit(u"deIdoDUJ"_s, gbEgyeni);
    cbIdo24E = checkBox(u"cbIdo24E"_s, u"24 órás"_s, gbEgyeni);
    deTrtMin = shortEdit(u"deTrtMin"_s, gbEgyeni);
    deTrtSec = shortEdit(u"deTrtSec"_s, gbEgyeni);
    auto* times = new QGridLayout;
    times->setVerticalSpacing(4);
    int line = 0;
    // Each pair puts its label in column 0 and its field left-aligned in column 1, then moves to
    // the next grid line.
    const auto addPair = [&](const QString& text, QWidget* field) {
        times->addWidget(labelFor(text, field, gbEgyeni), line, 0);
        times->addWidget(field, line++, 1, Qt::AlignLeft);
    };
    addPair(u"Dátum tagoló:"_s, deDatVal);
    addPair(u"- sorrend:"_s, cbDatSor);
    addPair(u"Idő tagoló:"_s, deIdoVal);
    addPair(u"DE jelölő:"_s, deIdoDEJ);
    addPair(u"DU jelölő:"_s, deIdoDUJ);
    // The 24-hour box has no label of its own, but still takes a grid line in column 1.
    times->addWidget(cbIdo24E, line++, 1);
    addPair(u"Tart. perc tagol:"_s, deTrtMin);
    addPair(u"Tart. m.p tagol:"_s, deTrtSec);
    // A stretch row under the last pair keeps the pairs packed at the top.
    times->setRowStretch(line, 1);

    // Account codes, call direction and the line end.
    cbAccVan = checkBox(u"cbAccVan"_s, u"*Account kódok kezelése:"_s, gbEgyeni);
    cbAccEgy = checkBox(u"cbAccEgy"_s, u"- ha a mellék mezőben van:"_s, gbEgyeni);
    deAccJel = shortEdit(u"deAccJel"_s, gbEgyeni);
    cbHivEgy = checkBox(u"cbHivEgy"_s, u"**Hívásirány a tel.szám alapján:"_s, gbEgyeni);
    deHivBEJ = shortEdit(u"deHivBEJ"_s, gbEgyeni, 70);
    deHivKIJ = shortEdit(u"deHivKIJ"_s, gbEgyeni, 70);
    auto* hivKIJLabel = labelFor(u"- Ha külön jelölve, akkor   kimenő hívás jelölése:"_s, deHivKIJ, gbEgyeni);
    hivKIJLabel->setWordWrap(true);
    rgSorveg = new QGroupBox(u" Sorvég jele "_s, gbEgyeni);
    rgSorveg->setObjectName(u"rgSorveg"_s);
    // Each radio button's id is its index in lineEndNames(), so checkedId gives the line end index
    // directly, or -1 when none is checked.
    m_lineEnds = new QButtonGroup(rgSorveg);
    auto* lineEnds = new QHBoxLayout(rgSorveg);
    lineEnds->setContentsMargins(6, 2, 6, 2);
    const QStringList lineEndTexts = lineEndNames();
    for (int i = 0; i < lineEndTexts.size(); ++i) {
        auto* button = new QRadioButton(lineEndTexts[i], rgSorveg);
        m_lineEnds->addButton(button, i);
        lineEnds->addWidget(button);
    }
    auto* marks = new QGridLayout;
    marks->setVerticalSpacing(4);
    // The check boxes span both columns; labelled fields sit in column 0 with their edit in column
    // 1.
    marks->addWidget(cbAccVan, 0, 0, 1, 2);
    marks->addWidget(cbAccEgy, 1, 0, 1, 2);
    marks->addWidget(labelFor(u"akkor annak jelölése:"_s, deAccJel, gbEgyeni), 2, 0);
    marks->addWidget(deAccJel, 2, 1, Qt::AlignLeft);
    marks->addWidget(cbHivEgy, 3, 0, 1, 2);
    marks->addWidget(labelFor(u"Bejövő, ha ezt tartalmazza:"_s, deHivBEJ, gbEgyeni), 4, 0);
    marks->addWidget(deHivBEJ, 4, 1, Qt::AlignLeft);
    marks->addWidget(hivKIJLabel, 5, 0);
    // Bottom-aligned, so the field lines up with the last line of its word-wrapped label.
    marks->addWidget(deHivKIJ, 5, 1, Qt::AlignLeft | Qt::AlignBottom);
    marks->addWidget(rgSorveg, 6, 0, 1, 2);
    marks->setRowStretch(7, 1);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(10);
    columns->addWidget(dxtLeir, 0, Qt::AlignTop);
    columns->addLayout(times);
    // The marks column takes whatever width the table and the time fields leave.
    columns->addLayout(marks, 1);
    auto* layout = new QVBoxLayout(gbEgyeni);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    layout->addLayout(buildPresetRow());
    layout->addLayout(columns);
    // Starts hidden; only cbAdatstruChange shows it, for a configured type.
    gbEgyeni->hide();
    return gbEgyeni;
}

// Must run after gbEgyeni exists, since its widgets are parented to it; buildLayoutEditor calls it
// once the group box is created. Each preset's id is stored as item data, which gmKitoltClick uses
// for the lookup.
QLayout* TdlBeall1::buildPresetRow()
{
    cbMinta = new QComboBox(gbEgyeni);
    cbMinta->setObjectName(u"cbMinta"_s);
    for (const LayoutPreset& preset : layoutPresets())
        cbMinta->addItem(preset.name, preset.id);
    gmKitolt = new TGomb(u"Kitölt"_s, 0, gbEgyeni);
    gmKitolt->setObjectName(u"gmKitolt"_s);
    // Enter never overwrites the editor: only a deliberate press fills it.
    gmKitolt->setAutoDefault(false);
    connect(gmKitolt, &TGomb::clicked, this, &TdlBeall1::gmKitoltClick);
    auto* row = new QHBoxLayout;
    row->addWidget(labelFor(u"Minta:"_s, cbMinta, gbEgyeni));
    row->addWidget(cbMinta);
    row->addWidget(gmKitolt);
    row->addStretch();
    return row;
}

// Row 0 holds the title, and rows 1 to kAdministratorEntries hold the entries. Each entry's button
// passes its 1-based number to SzerkButtonClick, and the stretched column 1 gives the names the
// spare width.
QFrame* TdlBeall1::buildAdministratorList()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* layout = new QGridLayout(Panel1);
    layout->setVerticalSpacing(2);
    auto* title = new QLabel(u"Rendszergazdai nevek és jelszavak beállítása"_s, Panel1);
    layout->addWidget(title, 0, 0, 1, 3);
    for (int i = 0; i < kAdministratorEntries; ++i) {
        const int entry = i + 1;
        lbNev[size_t(i)] = new QLabel(Panel1);
        lbNev[size_t(i)]->setObjectName(u"lbNev"_s + QString::number(entry));
        SB[size_t(i)] = new TGomb(u"Megad / Változtat"_s, 0, Panel1);
        SB[size_t(i)]->setObjectName(u"SB"_s + QString::number(entry));
        connect(SB[size_t(i)], &TGomb::clicked, this, [this, entry] { SzerkButtonClick(entry); });
        layout->addWidget(new QLabel(QString::number(entry) + u'.', Panel1), entry, 0);
        layout->addWidget(lbNev[size_t(i)], entry, 1);
        layout->addWidget(SB[size_t(i)], entry, 2);
    }
    layout->setColumnStretch(1, 1);
    return Panel1;
}

// Builds the editor for one administrator entry. Each field takes at most kAdministratorMaxLength
// characters, and the two password fields echo asterisks. The editor stays hidden until
// SzerkButtonClick opens it for an entry.
QFrame* TdlBeall1::buildAdministratorEditor()
{
    Panel2 = new QFrame(this);
    Panel2->setObjectName(u"Panel2"_s);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    keepPlaceWhenHidden(Panel2);
    Label5 = new QLabel(Panel2);
    Label5->setObjectName(u"Label5"_s);
    const auto edit = [this](const QString& name) {
        auto* e = new TdosEdit(Panel2);
        e->setObjectName(name);
        e->setMaxLength(kAdministratorMaxLength);
        return e;
    };
    deAzon = edit(u"deAzon"_s);
    deJsz1 = edit(u"deJsz1"_s);
    deJsz2 = edit(u"deJsz2"_s);
    showAsterisks(deJsz1);
    showAsterisks(deJsz2);
    gmRnb2 = new TGomb(u"Rendben"_s, 0, Panel2);
    gmRnb2->setObjectName(u"gmRnb2"_s);
    connect(gmRnb2, &TGomb::clicked, this, &TdlBeall1::gmRnb2Click);
    gmMgs2 = new TGomb(u"Mégsem"_s, 0, Panel2);
    gmMgs2->setObjectName(u"gmMgs2"_s);
    connect(gmMgs2, &TGomb::clicked, this, &TdlBeall1::gmMgs2Click);

    auto* layout = new QGridLayout(Panel2);
    layout->setVerticalSpacing(2);
    layout->addWidget(Label5, 0, 0, 1, 3);
    layout->addWidget(labelFor(u"Azonosító"_s, deAzon, Panel2), 1, 0);
    layout->addWidget(deAzon, 1, 1);
    layout->addWidget(labelFor(u"Jelszó"_s, deJsz1, Panel2), 2, 0);
    layout->addWidget(deJsz1, 2, 1);
    layout->addWidget(labelFor(u"Jelszó újra"_s, deJsz2, Panel2), 3, 0);
    layout->addWidget(deJsz2, 3, 1);
    layout->addWidget(gmRnb2, 1, 2);
    layout->addWidget(gmMgs2, 2, 2);
    Panel2->hide();
    return Panel2;
}

// The dialog is refilled before each modal run, so edits left from an earlier run that were not
// confirmed do not carry over.
int TdlBeall1::Execute()
{
    FormActivate();
    return exec();
}

// Refills the dialog from the program's current state and puts the focus on the type choice.
void TdlBeall1::FormActivate()
{
    {
        // Blocking signals keeps clear, addItems and setCurrentIndex from calling cbAdatstruChange
        // while the list is only partly filled. If the stored type's text is not in the list,
        // findText gives -1 and nothing is selected.
        const QSignalBlocker quiet(cbAdatstru);
        cbAdatstru->clear();
        cbAdatstru->addItems(pbxTypeListTexts());
        cbAdatstru->setCurrentIndex(cbAdatstru->findText(pbxTypeTextOf(m_program.kind())));
    }
    refreshNames();
    // Every showing loads the layout from the file afresh.
    gbEgyeni->hide();
    // Called directly because the blocker kept the index change from calling it. Since gbEgyeni
    // was just hidden, a configured type loads the layout from the file.
    cbAdatstruChange();
    Panel2->hide();
    cbAdatstru->setFocus();
}

// The layout is loaded only when the editor goes from hidden to shown. Switching between two
// configured types keeps the values on screen. Switching to a type that is not configured hides
// the editor, but leaves its widgets as they are.
void TdlBeall1::cbAdatstruChange()
{
    const bool configured = isConfiguredType(cbAdatstru->currentText());
    if (configured && gbEgyeni->isHidden())
        IniLoad();
    gbEgyeni->setVisible(configured);
}

void TdlBeall1::IniLoad()
{
    // The global-namespace IniLoad, qualified because this member of the same name would otherwise
    // hide it.
    showEditorValues(::IniLoad(m_program.settings()));
}

void TdlBeall1::gmKitoltClick()
{
    // An id with no preset changes nothing. A found preset only fills the widgets; nothing is
    // stored until gmRnb1.
    if (const LayoutPreset* preset = layoutPresetOf(cbMinta->currentData().toString()))
        showEditorValues(editorValuesOf(preset->layout));
}

void TdlBeall1::showEditorValues(const LayoutEditorValues& values)
{
    const CallRecordLayout& l = values.other;
    // m_filling covers only the table writes, because only the table's itemChanged leads to the
    // cell check. values.first and values.last need at least one entry per table row.
    m_filling = true;
    for (int row = 0; row < dxtLeir->rowCount(); ++row) {
        dxtLeir->item(row, kFirstColumn)->setText(values.first[size_t(row)]);
        dxtLeir->item(row, kLastColumn)->setText(values.last[size_t(row)]);
    }
    m_filling = false;
    deDatVal->setText(l.dateSeparator);
    // An order outside the combo's items clears the selection (-1), which editorValues then reads
    // back as -1.
    cbDatSor->setCurrentIndex(l.dateOrder >= 0 && l.dateOrder < cbDatSor->count() ? l.dateOrder : -1);
    deTrtMin->setText(l.minuteSeparator);
    deTrtSec->setText(l.secondSeparator);
    deIdoVal->setText(l.timeSeparator);
    deIdoDEJ->setText(l.amMarker);
    deIdoDUJ->setText(l.pmMarker);
    cbIdo24E->setCheckedQuietly(l.clock24);
    cbAccVan->setCheckedQuietly(l.accountCodes);
    cbAccEgy->setCheckedQuietly(l.accountInExtension);
    deAccJel->setText(l.accountMark);
    cbHivEgy->setCheckedQuietly(l.directionFromNumber);
    deHivBEJ->setText(l.incomingMarks);
    deHivKIJ->setText(l.outgoingValue);
    setLineEndIndex(l.lineEndChoice);
}

// The reverse of showEditorValues, read straight from the widgets. An unselected date order or
// line end comes back as -1.
LayoutEditorValues TdlBeall1::editorValues() const
{
    LayoutEditorValues values;
    for (int row = 0; row < dxtLeir->rowCount(); ++row) {
        values.first[size_t(row)] = dxtLeir->item(row, kFirstColumn)->text();
        values.last[size_t(row)] = dxtLeir->item(row, kLastColumn)->text();
    }
    CallRecordLayout& l = values.other;
    l.dateSeparator = deDatVal->text();
    l.dateOrder = cbDatSor->currentIndex();
    l.minuteSeparator = deTrtMin->text();
    l.secondSeparator = deTrtSec->text();
    l.timeSeparator = deIdoVal->text();
    l.amMarker = deIdoDEJ->text();
    l.pmMarker = deIdoDUJ->text();
    l.clock24 = cbIdo24E->isChecked();
    l.accountCodes = cbAccVan->isChecked();
    l.accountInExtension = cbAccEgy->isChecked();
    l.accountMark = deAccJel->text();
    l.directionFromNumber = cbHivEgy->isChecked();
    l.incomingMarks = deHivBEJ->text();
    l.outgoingValue = deHivKIJ->text();
    l.lineEndChoice = lineEndIndex();
    return values;
}

int TdlBeall1::lineEndIndex() const
{
    return m_lineEnds->checkedId();
}

void TdlBeall1::setLineEndIndex(int index)
{
    // A value outside the list leaves no line end chosen.
    m_lineEnds->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked. Turning exclusivity off
    // allows any pattern, including none, before it is turned back on.
    for (QAbstractButton* button : m_lineEnds->buttons())
        button->setChecked(m_lineEnds->id(button) == index);
    m_lineEnds->setExclusive(true);
}

void TdlBeall1::cellChanged(QTableWidgetItem* item)
{
    // Skips writes made by the dialog itself and the read-only name column.
    if (m_filling || item->column() == kNameColumn)
        return;
    // Checked once the cell's editor has closed, so that the message does not
    // take the focus from an editor that is still committing.
    const int row = item->row();
    const int column = item->column();
    // Only row and column are captured, not the item, and the queued call looks the cell up again.
    QMetaObject::invokeMethod(
        this, [this, row, column] { dxtLeirEdited(row, column); }, Qt::QueuedConnection);
}

// Runs the position check on one cell and writes back the text it returns.
void TdlBeall1::dxtLeirEdited(int row, int column)
{
    QTableWidgetItem* cell = dxtLeir->item(row, column);
    // The cell may no longer exist by the time the queued call runs.
    if (!cell)
        return;
    const PositionCellCheck check = ::dxtLeirEdited(cell->text());
    // Writing the checked text back raises itemChanged again. m_filling keeps that write from
    // queueing another check.
    m_filling = true;
    cell->setText(check.text);
    m_filling = false;
    // The message comes after the write-back, so the cell already shows the checked text while the
    // message is open.
    if (check.refused)
        ShowPlainMessage(kPositionCellRefusal);
}

void TdlBeall1::gmRnb1Click()
{
    // Passes the type text exactly as the combo shows it, together with the layout values even
    // when the editor is hidden. What gets stored is up to the program.
    m_program.settingsConfirmed(cbAdatstru->currentText(), editorValues());
}

void TdlBeall1::refreshNames()
{
    // Entries are numbered from 1 in the settings and from 0 in the arrays. m_names keeps the
    // stored names so that SzerkButtonClick can prefill the editor without reading the file again.
    for (int i = 0; i < kAdministratorEntries; ++i) {
        m_names[size_t(i)] = administratorName(m_program.settings(), i + 1);
        lbNev[size_t(i)]->setText(administratorLabel(m_names[size_t(i)]));
    }
}

// entry must be 1 to kAdministratorEntries, since it indexes m_names at entry - 1. Both password
// fields start empty each time, and only the name is prefilled.
void TdlBeall1::SzerkButtonClick(int entry)
{
    m_entry = entry;
    deAzon->setText(m_names[size_t(entry - 1)]);
    deJsz1->clear();
    deJsz2->clear();
    Label5->setText(administratorEditorTitle(entry));
    Panel2->show();
    deAzon->setFocus();
}

void TdlBeall1::gmRnb2Click()
{
    // Both password fields go to storeAdministrator, which decides whether the entry can be
    // stored.
    const auto stored =
        storeAdministrator(m_program.settings(), m_entry, deAzon->text(), deJsz1->text(), deJsz2->text());
    // On failure the editor stays open with what was typed, so the entry can be corrected.
    if (!stored) {
        ShowPlainMessage(stored.error());
        return;
    }
    // Only the names are read again: a PBX type or layout edited but not yet
    // confirmed stays as it is in the dialog.
    refreshNames();
    gmMgs2Click();
}

// Clearing the passwords before hiding keeps no typed password in the hidden fields.
void TdlBeall1::gmMgs2Click()
{
    deJsz1->clear();
    deJsz2->clear();
    Panel2->hide();
}

void TdlBeall1::keyPressEvent(QKeyEvent* event)
{
    // Keys that ignoresEnter accepts never reach QDialog. QDialog's own handling would press the
    // default button on Enter or Return.
    if (ignoresEnter(event))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace kalvix
