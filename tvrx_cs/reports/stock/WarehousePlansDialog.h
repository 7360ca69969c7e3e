#pragma once
// "Список складов": the chosen warehouses, the planning kind of the
// current one and the two plan/fact comparison reports.

#include <QColor>
#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFrm_Plan : public QDialog {
    Q_OBJECT

public:
    // Allowed checks a function right and shows its own refusal; unset:
    // the login's rights (CheckFunctionAllowed).
    using TRightCheck = std::function<bool(const QString &)>;
    explicit TFrm_Plan(QWidget *parent = nullptr, TRightCheck allowed = {});
    ~TFrm_Plan() override;

    mrl::data::DataSet &List() const { return *m_list; }
    // "Планирование".
    void BitBtn1Click();
    // "1 ..." and "2 ...": the report file Number.
    void RunReport(int number);

private:
    void reopen();

    TRightCheck m_allowed;
    std::unique_ptr<mrl::data::DataSet> m_list;
    mrl::ui::DataGrid *m_grid = nullptr;
};

// The list's text and background: a planning warehouse white on navy,
// another selected row white on gray, the rest black on white.
struct TPlanRowColours {
    QColor text, background;
};
TPlanRowColours PlanRowColours(bool planning, bool selected);

// Shows the dialog modally.
void ShowWarehousePlans();
void RegisterWarehousePlans();

} // namespace tvrx
