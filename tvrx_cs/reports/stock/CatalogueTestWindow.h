#pragma once
// "Тестирование и исправление справочника товаров": the rows of every
// warehouse that differ from the reference warehouse's row of the same
// code, and new codes for the chosen ones (CatalogueTest.h).

#include "clientui/MarelChild.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

struct TArticleRow;

class TFrm_tst : public TMarelChild {
    Q_OBJECT

public:
    explicit TFrm_tst(QWidget *parent = nullptr);
    ~TFrm_tst() override;

    // "Тестировать на отличие от ЭС".
    void BtnTestClick();
    // "Сделать артикул отличный от ЭС".
    void BtnRenameClick();
    void RunTest();
    // The selected rows (or the current one) of warehouses the login may change.
    QList<TArticleRow> CollectSelectedArticles() const;

    QComboBox *CB_SCLAD = nullptr;
    QCheckBox *COD_ARTIC = nullptr, *NGROUP_TVR = nullptr, *DOP2_ARTIC = nullptr, *RAZM_IZMER = nullptr,
              *OKDP_ARTIC = nullptr, *CENA_BZNAL = nullptr;
    QPushButton *BtnRename = nullptr;
    mrl::ui::DataGrid *Grid = nullptr;
    mrl::data::SqlDataSet &Q_TEST() const { return *m_test; }

    // The main window's warehouse changes do not concern the test.
    void BeforeChangedSclad() override {}
    void AfterChangedSclad() override {}

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void closeResults();

    std::unique_ptr<mrl::data::SqlDataSet> m_test;
};

void RegisterCatalogueTestWindow();

} // namespace tvrx
