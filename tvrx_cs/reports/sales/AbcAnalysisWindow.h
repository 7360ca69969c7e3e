#pragma once
// "ABC Анализ": the goods or the buyers of the filter's period ranked by
// their sales and split into groups A, B and C (model/AbcAnalysis.h), one
// group per tab with its total row. One window by goods and one by buyers
// can be open side by side.

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/model/AbcAnalysis.h"

class QLabel;
class QRadioButton;
class QSpinBox;
class QTabBar;

namespace tvrx {

class TFrmRptAbc : public TFilteredReportWindow {
    Q_OBJECT

public:
    TFrmRptAbc(TAbcKind kind, QWidget *parent = nullptr);
    ~TFrmRptAbc() override;

    // Rebuilds from the database, the grid showing group A.
    void QRefresh() { BuildReport(); }
    void AfterChangedSclad() override { QRefresh(); }
    void RefreshChanges() override {}
    bool IsReportFrame() const override { return true; }

    TAbcKind kind() const { return m_kind; }
    TAbcSettings settings() const;
    const TAbcResult &result() const { return m_result; }
    QTabBar *tabs() const { return m_tabs; }
    QSpinBox *boundA() const { return m_a; }
    QSpinBox *boundB() const { return m_b; }
    QRadioButton *currencyButton() const { return m_currency; }
    QRadioButton *measureButton(TAbcMeasure m) const { return m_measures[int(m)]; }
    QString statusText() const;

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    QString layoutKey() const override;
    QString printKey() const override;
    QStringList printHeader() const override;

private:
    void showTab(int index);
    void checkBounds();

    TAbcKind m_kind;
    TAbcResult m_result;
    bool m_fromResult = false; // the next build shows a tab of m_result
    QRadioButton *m_currency = nullptr;
    QRadioButton *m_measures[3] = {};
    QSpinBox *m_a = nullptr;
    QSpinBox *m_b = nullptr;
    QTabBar *m_tabs = nullptr;
    QLabel *m_status = nullptr;
};

// The analysis by goods ("(по товарам)") and by buyers ("(по органицациям)").
class TFrmRptAbcTovar : public TFrmRptAbc {
    Q_OBJECT

public:
    explicit TFrmRptAbcTovar(QWidget *parent = nullptr) : TFrmRptAbc(TAbcKind::Goods, parent) {}
};

class TFrmRptAbcUser : public TFrmRptAbc {
    Q_OBJECT

public:
    explicit TFrmRptAbcUser(QWidget *parent = nullptr) : TFrmRptAbc(TAbcKind::Organisations, parent) {}
};

// Kind 0 opens (or brings up and rebuilds) the goods window, 1 the buyers'.
TFrmRptAbc *ShowAbcReport(int kind);

// The two window classes and the menu operation "ShowAbcReport".
void RegisterAbcAnalysisWindow();

} // namespace tvrx
