#pragma once
// "Справочник видов товара": the goods kinds that have extra properties
// (VID_TOVR_PR), in the generic reference-book window, with new, edit and
// delete, and optionally the choice of one.

#include "tvrx_cs/catalogue/AnySpr.h"

namespace tvrx {

class TExPropVidTovrSprFrm : public TAnySprFrm {
    Q_OBJECT

public:
    using TAnySprFrm::TAnySprFrm;
};

// Shows the book modally; with Choose the button "Выбор" hands back the
// current row's goods kind. Empty when nothing was chosen.
QString ChooseVidTovr(bool choose, QWidget *parent = nullptr);

} // namespace tvrx
