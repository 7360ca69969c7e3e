#pragma once
// TDopPriceSpr "Доп.цены": the extra prices (SCL_PRIC) of the goods row the
// goods list stands on, in the generic reference-book window, stay-on-top
// and shown only while the goods list is the active window. At most one.

#include "tvrx_cs/catalogue/AnySpr.h"

#include <memory>

namespace mrl::data {
class DataSet;
class SqlDataSet;
}

namespace tvrx {

class TDopPriceSpr : public TAnySprFrm {
    Q_OBJECT

public:
    explicit TDopPriceSpr(QWidget *owner);
    ~TDopPriceSpr() override;

    // 0 none, 2 the goods list; a new mode sets up the query and the window.
    void SetMode(int mode);
    int mode() const { return m_mode; }
    mrl::data::SqlDataSet &query() { return *m_query; }

private:
    std::unique_ptr<mrl::data::SqlDataSet> m_query;
    int m_mode = 0;
};

// Mode 0 does nothing; the window is made when missing, its query follows
// Goods (COD_ARTIC, ID_SCLAD of the current row).
void OpenExtraPricesWindow(int mode, mrl::data::DataSet *goods, QWidget *owner);
// Positive shows the window, negative hides it, 0 leaves it.
void ShowExtraPricesWindow(int state);
TDopPriceSpr *ExtraPricesWindow();

} // namespace tvrx
