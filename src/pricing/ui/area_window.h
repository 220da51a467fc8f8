#pragma once

#include "common/ui/base_form.h"
#include "pricing/core/area_tariffs.h"
#include "pricing/core/day_grid.h"

#include <memory>

class QFrame;
class QLabel;
class QTableView;
class QToolButton;
class TGomb;
class TdosEdit;
class Tdm1;

namespace teloran {

class AreaListModel;
class BandListModel;
class DayGridModel;
class TdlInput1;

// The area tariffs of a tariff set, dlDijtorzs ("Hívásdíjak"): the areas with
// their base fees in a grid, with new, change, copy (an area with all its
// bands) and delete (an area with its bands); and the band panel of the
// current area: its bands, and a day grid of 24 hours by twelve five-minute
// cells on which a new band is set by two clicks, its start and its end, then
// added with its fee. Every statement goes to the tables of the set chosen.
class TdlDijtorzs : public TdlAlap {
    Q_OBJECT
public:
    explicit TdlDijtorzs(Tdm1& dm, QWidget* parent = nullptr);
    ~TdlDijtorzs() override;

    // Opens the window on the set of the group letter: "" the base set,
    // "A" ... "F" a trunk-line group (its tables are made when missing).
    int Execute(const QString& groupLetter);

    TdlInput1* dlInput1 = nullptr;
    // The area whose bands the panel shows.
    QString AktKorzetID;

    QTableView* Grid1 = nullptr;
    TGomb* gmUj = nullptr;
    TGomb* gmMod = nullptr;
    TGomb* gmMasol = nullptr;
    TGomb* gmTorol = nullptr;
    TGomb* gmMgs1 = nullptr;
    TGomb* gmBe = nullptr;
    QFrame* Group1 = nullptr;
    QLabel* Label1 = nullptr;
    TdosEdit* deTol = nullptr;
    TdosEdit* deIg = nullptr;
    TdosEdit* deDij1 = nullptr;
    TGomb* gmUj2 = nullptr;
    QLabel* Label3 = nullptr;
    TdosEdit* deDij2 = nullptr;
    TGomb* gmMod2 = nullptr;
    TGomb* gmTorol2 = nullptr;
    QToolButton* gmKi = nullptr;
    QToolButton* gmHelp = nullptr;
    QTableView* Grid2 = nullptr;
    QTableView* dxTL1 = nullptr;

    AreaListModel* areaModel() const { return m_areas; }
    BandListModel* bandModel() const { return m_bands; }
    DayGridModel* dayModel() const { return m_day; }
    const BandEntry& bandEntry() const { return m_entry; }
    bool isBandPanelShown() const { return m_panelShown; }

    // Whether an edit has the highlight of the two-click entry.
    bool isHighlighted(const TdosEdit* edit) const;

    void FormResize() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildBandPanel();
    void layOut();
    void setBandPanelShown(bool shown);

    void Gombok();
    // Reads the areas again and stays on the area of the ID (or the row at
    // the same place when it is gone).
    void Frissit(const QString& id);
    void Torol();
    void Tolt();
    void DS1DataChange();

    void gmUjClick();
    void gmModClick();
    void gmMasolClick();
    void gmTorolClick();
    void gmBeClick();
    void gmKiClick();
    void gmUj2Click();
    void gmMod2Click();
    void gmTorol2Click();
    void gmHelpClick();
    void dxTL1MouseUp(const QModelIndex& index);

    std::optional<AreaRow> currentArea() const;
    std::optional<BandRow> selectedBand() const;
    void paintEntry();
    // A refusal of the database is shown; false then.
    bool succeeded(const Result<>& result);

    Tdm1& m_dm;
    std::unique_ptr<AreaTariffs> m_tariffs;
    AreaListModel* m_areas = nullptr;
    BandListModel* m_bands = nullptr;
    DayGridModel* m_day = nullptr;
    BandEntry m_entry;
    bool m_panelShown = false;
    // The scale the form's controls have been given since their design.
    double m_scale = 1.0;
};

// The help text of the band panel.
QString bandPanelHelp();

} // namespace teloran
