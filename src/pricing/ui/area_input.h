#pragma once

#include "common/ui/base_form.h"
#include "pricing/core/area_tariffs.h"

class QLabel;
class TGomb;
class TdosEdit;

namespace teloran {

// The dialog dlInput1 ("Díjtétel") of one area row. Its Tag says the use:
// 1 a new area (area code "0" proposed), 2 a change of the current area's
// fee and remark (its codes fixed), 3 a copy of the current area under new
// codes. For a new area and a copy "Rendben" closes only when the area code
// is given and the area is not in the table yet.
class TdlInput1 : public TdlAlap {
    Q_OBJECT
public:
    enum Use { NewArea = 1, ChangeArea = 2, CopyArea = 3 };

    explicit TdlInput1(QWidget* parent = nullptr);

    // Shows the dialog for the use on the current area row; the modal result.
    int Execute(int tag, const AreaRow& current, const AreaTariffs& tariffs);

    int Tag = 0;
    TdosEdit* deKsz = nullptr;
    TdosEdit* deOrsz = nullptr;
    TdosEdit* deDij = nullptr;
    TdosEdit* deVaros = nullptr;
    TGomb* gmRnb1 = nullptr;
    TGomb* gmMgs1 = nullptr;

    // The area the dialog describes: ID, codes, fee (0 when not a number), remark.
    AreaRow area() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // FormActivate's filling by Tag.
    void fill();
    void gmRnb1Click();

    AreaRow m_current;
    const AreaTariffs* m_tariffs = nullptr;
};

} // namespace teloran
