/*
 * Runs the call-tariff window for one group. Execute binds the data module to the group, builds
 * the AreaTariffs over it and fills the area grid. The buttons under that grid open TdlInput1 or
 * ask before deleting, write through AreaTariffs, and re-read with Frissit. The band panel and the
 * day grid appear only after "Napszaki bontás mutatása". From then on each move in the area grid
 * reloads that area's bands into both views through DS1DataChange and Tolt. Clicks on empty day
 * cells build a span in m_entry, and the panel buttons add, re-price or delete bands. layOut
 * places everything from design sizes multiplied by m_scale, which FormResize keeps in step with
 * the base form's rescaling.
 */
#include "pricing/ui/area_window.h"

#include "app/core/data_module.h"
#include "common/core/layout_math.h"
#include "common/core/messages.h"
#include "common/core/text_utils.h"
#include "common/ui/buttons.h"
#include "common/ui/dos_edit.h"
#include "common/ui/message_dialog.h"
#include "pricing/ui/area_input.h"
#include "pricing/ui/area_models.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

// Design sizes in pixels at scale 1; layOut multiplies them by m_scale.
constexpr QSize kDesignSize{800, 575};
constexpr int kAreaGridWidth = 360;
constexpr int kButtonWidth = 68;
constexpr int kHourWidth = 22;
constexpr int kLabelColumnWidth = 60;
constexpr int kDayRowHeight = 18;

TGomb* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new TGomb(caption, 0, parent);
    b->setObjectName(name);
    return b;
}

// Each table is read-only with single selection and no row header. Its row height is the font
// height plus 6 pixels.
QTableView* grid(const QString& name, QAbstractItemModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    return view;
}

// Sets the edit's Base (background) colour to the application palette's colour for role.
// isHighlighted later compares that colour with ToolTipBase to tell which field is lit.
void setBase(QWidget* edit, QPalette::ColorRole role)
{
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Base, QApplication::palette().color(role));
    edit->setPalette(colours);
}

} // namespace

QString bandPanelHelp()
{
    return u"- Új felvitel:;A LENTI táblázaton egérrel kattintva kiválasztható a napszak (tól-ig),;"
           u"ezután a napszakhoz tartozó percdíjat beírni, majd \"Hozzáad\" gomb.;"
           u"- Percdíj módosítás: A FENTI táblázatban kiválasztani a javítandó sort,;"
           u"ezután az új percdíjat beírni, majd \"Módosít\" gomb."_s;
}

// The band panel must exist before setBandPanelShown and Torol run, because both touch its
// widgets.
TdlDijtorzs::TdlDijtorzs(Tdm1& dm, QWidget* parent) : TdlAlap(parent), m_dm(dm)
{
    setObjectName(u"dlDijtorzs"_s);
    setWindowTitle(u"Hívásdíjak"_s);
    setSizeWithoutRescale(kDesignSize - TdlMessage::kFrame);
    dlInput1 = new TdlInput1(this);

    m_areas = new AreaListModel(this);
    Grid1 = grid(u"Grid1"_s, m_areas, this);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->horizontalHeader()->setStretchLastSection(true);
    // Moving to another area row clears the band entry, and it reloads the bands when the panel is
    // shown.
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TdlDijtorzs::DS1DataChange);

    gmUj = button(u"gmUj"_s, u"ÚJ"_s, this);
    gmMod = button(u"gmMod"_s, u"Módosít"_s, this);
    gmMasol = button(u"gmMasol"_s, u"Másol"_s, this);
    gmTorol = button(u"gmTorol"_s, u"Töröl"_s, this);
    gmMgs1 = new TgmMgs(this);
    gmMgs1->setObjectName(u"gmMgs1"_s);
    gmMgs1->setCancel(true);
    gmBe = button(u"gmBe"_s, u"Napszaki bontás mutatása"_s, this);
    connect(gmUj, &QPushButton::clicked, this, &TdlDijtorzs::gmUjClick);
    connect(gmMod, &QPushButton::clicked, this, &TdlDijtorzs::gmModClick);
    connect(gmMasol, &QPushButton::clicked, this, &TdlDijtorzs::gmMasolClick);
    connect(gmTorol, &QPushButton::clicked, this, &TdlDijtorzs::gmTorolClick);
    connect(gmBe, &QPushButton::clicked, this, &TdlDijtorzs::gmBeClick);

    buildBandPanel();
    setBandPanelShown(false);
    Torol();
    layOut();
}

TdlDijtorzs::~TdlDijtorzs() = default;

void TdlDijtorzs::buildBandPanel()
{
    Group1 = new QFrame(this);
    Group1->setObjectName(u"Group1"_s);
    Group1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Group1->setAutoFillBackground(true);
    Label1 = new QLabel(u"Tól - Ig  és  Díj"_s, Group1);
    Label1->setObjectName(u"Label1"_s);
    Label1->move(8, 8);
    deTol = new TdosEdit(Group1);
    deTol->setObjectName(u"deTol"_s);
    // Both time edits are read-only and filled by paintEntry from m_entry. The masks fix the
    // seconds as literals: "00" for the start and "59" for the end.
    deTol->setEditMask(u"99:99:\\0\\0;1; "_s);
    deTol->setReadOnly(true);
    deTol->setGeometry(8, 28, 84, 22);
    deIg = new TdosEdit(Group1);
    deIg->setObjectName(u"deIg"_s);
    deIg->setEditMask(u"99:99:\\5\\9;1; "_s);
    deIg->setReadOnly(true);
    deIg->setGeometry(98, 28, 84, 22);
    deDij1 = new TdosEdit(Group1);
    deDij1->setObjectName(u"deDij1"_s);
    deDij1->setGeometry(188, 28, 70, 22);
    gmUj2 = button(u"gmUj2"_s, u"Hozzáad ->"_s, Group1);
    gmUj2->setGeometry(266, 27, 120, 25);
    Label3 = new QLabel(u"Percdíj módosítása"_s, Group1);
    Label3->setObjectName(u"Label3"_s);
    Label3->move(8, 62);
    deDij2 = new TdosEdit(Group1);
    deDij2->setObjectName(u"deDij2"_s);
    deDij2->setGeometry(8, 82, 84, 22);
    gmMod2 = button(u"gmMod2"_s, u"Módosít ->"_s, Group1);
    gmMod2->setGeometry(98, 81, 120, 25);
    gmTorol2 = button(u"gmTorol2"_s, u"Töröl ->"_s, Group1);
    gmTorol2->setGeometry(224, 81, 120, 25);
    gmHelp = new QToolButton(Group1);
    gmHelp->setObjectName(u"gmHelp"_s);
    gmHelp->setText(u"?"_s);
    gmHelp->setGeometry(340, 4, 24, 22);
    gmKi = new QToolButton(Group1);
    gmKi->setObjectName(u"gmKi"_s);
    gmKi->setText(u"x"_s);
    gmKi->setToolTip(u"Napszaki bontás elrejtése"_s);
    gmKi->setGeometry(368, 4, 24, 22);

    m_bands = new BandListModel(this);
    Grid2 = grid(u"Grid2"_s, m_bands, Group1);
    Grid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid2->setColumnWidth(0, 25);
    Grid2->setColumnWidth(1, 90);
    Grid2->setColumnWidth(2, 90);
    Grid2->horizontalHeader()->setStretchLastSection(true);
    Grid2->setGeometry(8, 114, 384, 152);

    m_day = new DayGridModel(this);
    // The day grid has no scrollbars and fixed section sizes; layOut sizes the whole view to fit
    // every cell exactly.
    dxTL1 = grid(u"dxTL1"_s, m_day, this);
    QFont courier(u"Courier New"_s);
    courier.setPixelSize(12);
    dxTL1->setFont(courier);
    QPalette colours = dxTL1->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
    dxTL1->setPalette(colours);
    dxTL1->setSelectionBehavior(QAbstractItemView::SelectItems);
    dxTL1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dxTL1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dxTL1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dxTL1->horizontalHeader()->setMinimumSectionSize(kHourWidth);
    dxTL1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dxTL1->verticalHeader()->setDefaultSectionSize(kDayRowHeight);
    dxTL1->setColumnWidth(0, kLabelColumnWidth);
    for (int hour = 1; hour <= kDayGridHours; ++hour)
        dxTL1->setColumnWidth(hour, kHourWidth);

    connect(gmUj2, &QPushButton::clicked, this, &TdlDijtorzs::gmUj2Click);
    connect(gmMod2, &QPushButton::clicked, this, &TdlDijtorzs::gmMod2Click);
    connect(gmTorol2, &QPushButton::clicked, this, &TdlDijtorzs::gmTorol2Click);
    connect(gmKi, &QToolButton::clicked, this, &TdlDijtorzs::gmKiClick);
    connect(gmHelp, &QToolButton::clicked, this, &TdlDijtorzs::gmHelpClick);
    connect(dxTL1, &QAbstractItemView::clicked, this, &TdlDijtorzs::dxTL1MouseUp);
}

void TdlDijtorzs::FormResize()
{
    // The controls inside the band panel are scaled by the base form; the
    // places computed here follow the same scale.
    if (const std::optional<ScaleRatio> ratio = rescaleRatio(rememberedSize(), size()))
        m_scale = m_scale * ratio->numerator / ratio->denominator;
    TdlAlap::FormResize();
    layOut();
}

void TdlDijtorzs::layOut()
{
    // Each design value is rounded half to even: at scale 1.25, 8 becomes 10, 22 (27.5) becomes
    // 28, and 25 (31.25) becomes 31.
    const auto s = [this](int designed) { return roundHalfEven(designed * m_scale); };
    const int width = this->width();
    const int height = this->height();
    const int margin = s(8);
    const int hourWidth = s(kHourWidth);
    const int rowHeight = s(kDayRowHeight);
    dxTL1->setColumnWidth(0, s(kLabelColumnWidth));
    for (int hour = 1; hour <= kDayGridHours; ++hour)
        dxTL1->setColumnWidth(hour, hourWidth);
    dxTL1->verticalHeader()->setDefaultSectionSize(rowHeight);
    // The grid is as wide as the label column plus every hour column plus the frame on both sides,
    // and as tall as the header plus every slice row plus the frames, so no scrolling is ever
    // needed.
    const int dayWidth = s(kLabelColumnWidth) + kDayGridHours * hourWidth + 2 * dxTL1->frameWidth();
    const int dayHeight =
        dxTL1->horizontalHeader()->sizeHint().height() + kDayGridSlices * rowHeight + 2 * dxTL1->frameWidth();
    // With the band panel the day grid takes the bottom and the areas the top.
    const int areaBottom = m_panelShown ? height - dayHeight - 2 * margin : height - margin;
    const int buttonHeight = s(25);
    const int buttonTop = areaBottom - buttonHeight;
    const int gridWidth = s(kAreaGridWidth);
    Grid1->setColumnWidth(0, s(64));
    Grid1->setColumnWidth(1, s(64));
    Grid1->setColumnWidth(2, s(72));
    Grid1->setGeometry(margin, margin, gridWidth, buttonTop - 2 * margin);
    const int buttonWidth = s(kButtonWidth);
    int left = margin;
    for (TGomb* b : {gmUj, gmMod, gmMasol, gmTorol, gmMgs1}) {
        b->setGeometry(left, buttonTop, buttonWidth, buttonHeight);
        // The spare width of the area grid is split into four equal gaps. At scale 1 that is (360
        // − 5·68)/4 = 5, so the buttons start at 8, 81, 154, 227 and 300, and the last one ends at
        // 368, the grid's right edge.
        left += buttonWidth + (gridWidth - 5 * buttonWidth) / 4;
    }
    for (QLabel* label : {Label1, Label3})
        label->adjustSize();
    // The right column starts two margins past the area grid (8+360+16 = 384 at scale 1). gmBe and
    // Group1 share that corner, and setBandPanelShown only ever shows one of them.
    const int right = margin + gridWidth + 2 * margin;
    gmBe->setGeometry(right, margin, s(240), buttonHeight);
    // The panel is capped by the width left in the window and by the bottom of the area part.
    Group1->setGeometry(right, margin, std::min(s(400), width - right - margin),
                        std::min(s(274), areaBottom - margin));
    // The day grid is centred horizontally but never starts left of the margin. It sits one margin
    // above the bottom.
    dxTL1->setGeometry(std::max(margin, (width - dayWidth) / 2), height - dayHeight - margin, dayWidth,
                       dayHeight);
}

void TdlDijtorzs::resizeEvent(QResizeEvent* event)
{
    TdlAlap::resizeEvent(event);
    // A size the program sets (not the user) only needs the places again.
    if (!event->spontaneous())
        layOut();
}

void TdlDijtorzs::closeEvent(QCloseEvent* event)
{
    TdlAlap::closeEvent(event);
    // Clearing the current area ID makes the next band load happen even when the same area is
    // current again.
    AktKorzetID.clear();
}

int TdlDijtorzs::Execute(const QString& groupLetter)
{
    // When the group cannot be bound, the window is not shown at all and the caller gets mrCancel.
    if (const Result<> bound = m_dm.bindTariffGroup(groupLetter); !bound) {
        Uzenet(bound.error(), u'H', u"R"_s);
        return mrCancel;
    }
    // Each run builds a fresh AreaTariffs for the group. Each run also starts with the band panel
    // hidden and no area loaded.
    m_tariffs = std::make_unique<AreaTariffs>(m_dm, groupLetter);
    AktKorzetID.clear();
    setBandPanelShown(false);
    Frissit(QString());
    Gombok();
    Grid1->setFocus(Qt::OtherFocusReason);
    const int result = exec();
    AktKorzetID.clear();
    return result;
}

void TdlDijtorzs::setBandPanelShown(bool shown)
{
    // gmBe is visible only while the panel is hidden, because it sits in the panel's place.
    m_panelShown = shown;
    Group1->setVisible(shown);
    dxTL1->setVisible(shown);
    gmBe->setVisible(!shown);
    layOut();
}

void TdlDijtorzs::Gombok()
{
    // Changing and deleting need a current row. New and Copy are not switched here.
    const bool rows = m_areas->rowCount() > 0;
    gmTorol->setEnabled(rows);
    gmMod->setEnabled(rows);
}

void TdlDijtorzs::Frissit(const QString& id)
{
    // The old row number is kept so that, when id is not found, the cursor lands near the same
    // place. The number is clamped to the new list, so after the last of 5 rows is deleted, row 4
    // becomes current. An invalid index gives -1, which clamps to 0.
    const int place = Grid1->currentIndex().row();
    const Result<QList<AreaRow>> areas = m_tariffs->areas();
    if (!areas)
        Uzenet(areas.error(), u'H', u"R"_s);
    // A read error is reported and leaves the grid empty.
    m_areas->setRows(areas ? *areas : QList<AreaRow>());
    const int count = m_areas->rowCount();
    if (count > 0) {
        const int row = m_areas->rowOf(id).value_or(std::clamp(place, 0, count - 1));
        Grid1->setCurrentIndex(m_areas->index(row, 0));
    }
    // setCurrentIndex already triggers DS1DataChange through currentRowChanged. This call also
    // covers an empty list, where no row is set.
    DS1DataChange();
}

void TdlDijtorzs::Torol()
{
    m_entry.reset();
    deDij1->clear();
    deDij2->clear();
    paintEntry();
}

void TdlDijtorzs::paintEntry()
{
    // A blank start or end from m_entry shows as an empty edit. The field that m_entry reports as
    // next is lit with ToolTipBase.
    const auto show = [](TdosEdit* edit, const QString& text, QStringView blank) {
        if (text == blank)
            edit->clear();
        else
            edit->setText(text);
    };
    show(deTol, m_entry.start(), kBlankBandStart);
    show(deIg, m_entry.end(), kBlankBandEnd);
    const BandEntry::Field lit = m_entry.highlighted();
    setBase(deTol, lit == BandEntry::Field::Start ? QPalette::ToolTipBase : QPalette::Base);
    setBase(deIg, lit == BandEntry::Field::End ? QPalette::ToolTipBase : QPalette::Base);
    setBase(deDij1, lit == BandEntry::Field::Fee ? QPalette::ToolTipBase : QPalette::Base);
}

bool TdlDijtorzs::isHighlighted(const TdosEdit* edit) const
{
    return edit->palette().color(QPalette::Base) == QApplication::palette().color(QPalette::ToolTipBase);
}

void TdlDijtorzs::Tolt()
{
    QList<BandRow> bands;
    // With no current area the band list stays empty, so both views are cleared.
    if (!AktKorzetID.isEmpty()) {
        const Result<QList<BandRow>> read = m_tariffs->bands(AktKorzetID);
        if (!read)
            Uzenet(read.error(), u'H', u"R"_s);
        else
            bands = *read;
    }
    DayGrid day;
    // The day grid is rebuilt from scratch, and each band marks its span with its colour number.
    // Both views come from the same list.
    for (const BandRow& band : bands)
        day.mark(band.tol, band.ig, band.szin);
    m_day->setGrid(day);
    m_bands->setRows(bands);
    dxTL1->viewport()->update();
}

void TdlDijtorzs::DS1DataChange()
{
    // Any half-built entry is dropped whenever the current row changes, even while the panel is
    // hidden.
    Torol();
    if (!m_panelShown)
        return;
    const std::optional<AreaRow> area = currentArea();
    const QString id = area ? area->id : QString();
    // Bands are reloaded only when the area ID changed, or when there is no area, so that the
    // views are cleared.
    if (id != AktKorzetID || !area) {
        AktKorzetID = id;
        Tolt();
    }
}

std::optional<AreaRow> TdlDijtorzs::currentArea() const
{
    const QModelIndex current = Grid1->currentIndex();
    // The row is checked against the model, because the view's index can point past a list that
    // has just been replaced.
    if (!current.isValid() || current.row() >= m_areas->rowCount())
        return std::nullopt;
    return m_areas->rows()[current.row()];
}

std::optional<BandRow> TdlDijtorzs::selectedBand() const
{
    const QModelIndex current = Grid2->currentIndex();
    if (!current.isValid() || current.row() >= m_bands->rowCount())
        return std::nullopt;
    return m_bands->rows()[current.row()];
}

// The database's error is shown after a fixed prefix. Callers refresh from the database whether or
// not the write succeeded.
bool TdlDijtorzs::succeeded(const Result<>& result)
{
    if (!result)
        Uzenet(u"Az adatbázis nem fogadta el a változást:;"_s + result.error(), u'H', u"R"_s);
    return result.has_value();
}

void TdlDijtorzs::gmUjClick()
{
    if (dlInput1->Execute(TdlInput1::NewArea, currentArea().value_or(AreaRow()), *m_tariffs) != mrOk)
        return;
    const AreaRow area = dlInput1->area();
    succeeded(m_tariffs->addArea(area));
    // Frissit selects the new area by its ID. If the add failed, that ID is not found and the old
    // place is kept.
    Frissit(area.id);
    Gombok();
}

void TdlDijtorzs::gmModClick()
{
    const std::optional<AreaRow> current = currentArea();
    if (!current || dlInput1->Execute(TdlInput1::ChangeArea, *current, *m_tariffs) != mrOk)
        return;
    const AreaRow area = dlInput1->area();
    // Only the fee and the remark change; the row is found by the current area's ID.
    succeeded(m_tariffs->changeArea(current->id, area.percdij, area.varos));
    Frissit(current->id);
}

void TdlDijtorzs::gmMasolClick()
{
    const std::optional<AreaRow> current = currentArea();
    if (!current || dlInput1->Execute(TdlInput1::CopyArea, *current, *m_tariffs) != mrOk)
        return;
    const AreaRow area = dlInput1->area();
    // copyArea gets the source row's ID and the new row built from the dialog, whose ID comes from
    // the new codes.
    succeeded(m_tariffs->copyArea(current->id, area));
    Frissit(area.id);
    Gombok();
}

void TdlDijtorzs::gmTorolClick()
{
    const std::optional<AreaRow> current = currentArea();
    if (!current)
        return;
    // Only a "yes" answer deletes. Frissit with no ID then keeps the old row number, clamped to
    // the shorter list.
    if (Uzenet(u"Biztosan törli a kiválasztott körzet minden adatát?"_s, u'K', u"NI"_s) == mrYes) {
        succeeded(m_tariffs->deleteArea(current->id));
        Frissit(QString());
    }
    Gombok();
}

void TdlDijtorzs::gmBeClick()
{
    // The panel needs a current area, so an empty list only shows a notice.
    if (m_areas->rowCount() == 0) {
        Uzenet(u"Legalább egy körzet megléte szükséges."_s, u'I', u"R"_s);
        return;
    }
    // Clearing the ID makes DS1DataChange see a change and load the current area's bands.
    AktKorzetID.clear();
    setBandPanelShown(true);
    DS1DataChange();
}

void TdlDijtorzs::gmKiClick()
{
    setBandPanelShown(false);
}

void TdlDijtorzs::dxTL1MouseUp(const QModelIndex& index)
{
    const std::optional<GridCell> cell = DayGridModel::cellAt(index);
    // Clicks on the label column and on cells a band already covers are ignored. A true return
    // from m_entry.click means the span is complete and the fee comes next, so focus moves to
    // deDij1.
    if (!cell || !m_day->grid().cell(*cell).isEmpty())
        return;
    const bool feeNext = m_entry.click(*cell);
    paintEntry();
    if (feeNext)
        deDij1->setFocus(Qt::OtherFocusReason);
}

void TdlDijtorzs::gmUj2Click()
{
    if (const std::optional<QString> fault =
            bandInputFault(m_entry.start(), m_entry.end(), deDij1->text(), m_day->grid())) {
        Uzenet(*fault, u'I', u"R"_s);
        return;
    }
    // The new band's colour number is the count of bands already listed; with 3 bands it becomes
    // "3". Its key comes from the area ID and the start time.
    const BandRow band{AktKorzetID,
                       m_entry.start(),
                       m_entry.end(),
                       QString::number(m_bands->rowCount()),
                       SafeStrToFloat(deDij1->text()),
                       bandKey(AktKorzetID, m_entry.start())};
    succeeded(m_tariffs->addBand(band));
    Torol();
    Tolt();
}

void TdlDijtorzs::gmMod2Click()
{
    // The fee is required. Without a selected band nothing is written, but the entry is still
    // cleared and the lists are reloaded.
    if (deDij2->text().trimmed().isEmpty()) {
        Uzenet(u"A percdíj kötelezően kitöltendő."_s, u'I', u"R"_s);
        return;
    }
    if (const std::optional<BandRow> band = selectedBand())
        succeeded(m_tariffs->changeBandFee(band->kulcs, SafeStrToFloat(deDij2->text())));
    Torol();
    Tolt();
}

void TdlDijtorzs::gmTorol2Click()
{
    // The selected band is deleted by its key without asking first, and then the lists are
    // reloaded.
    if (const std::optional<BandRow> band = selectedBand())
        succeeded(m_tariffs->deleteBand(band->kulcs));
    Tolt();
}

void TdlDijtorzs::gmHelpClick()
{
    Uzenet(bandPanelHelp(), u'I', u"R"_s);
}

} // namespace teloran
