#pragma once
// "Неходовые товары" and "Птицефабрика, господа": report windows on the
// base report form over IdleGoods.h; they rebuild after a change of the
// global filter or the warehouses.

#include "clientui/RptFrm.h"

namespace tvrx {

class TNexodaRpt : public TRptFrm {
    Q_OBJECT

public:
    explicit TNexodaRpt(QWidget *parent = nullptr);

protected:
    void set_param() override;
    void DoQueryBeforeOpen(mrl::data::SqlDataSet &query) override;
    void DoQueryAfterOpen(mrl::data::SqlDataSet &query) override;
    bool IsFieldOrderBy(const QString &) const override { return true; }
};

class TPTIZ_Rpt : public TRptFrm {
    Q_OBJECT

public:
    explicit TPTIZ_Rpt(QWidget *parent = nullptr);

protected:
    void set_param() override;
    void DoQueryBeforeOpen(mrl::data::SqlDataSet &query) override;
    void DoQueryAfterOpen(mrl::data::SqlDataSet &query) override;
};

// Open the window (or bring up the open one) and refresh it.
TNexodaRpt *ShowSlowMovingReport();
TPTIZ_Rpt *ShowPoultryFarmReport();

// Makes both windows known to the main window and its menu.
void RegisterIdleGoodsWindows();

} // namespace tvrx
