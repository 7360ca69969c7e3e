#pragma once
// "Количество товаров в пересчете на материалы в соответствии с комплектами":
// the materials' stock with what the finished and semi-finished products
// hold of them (model/KitMaterials.h). Built on opening and on request; it
// does not follow the global filter.

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/model/KitMaterials.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tvrx {

class TKastorOtch : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TKastorOtch(QWidget *parent = nullptr);
    ~TKastorOtch() override;

    void RefreshForFilter() override {}

    QLineEdit *finishedEdit() const { return m_finished; }
    QLineEdit *semiFinishedEdit() const { return m_semi; }
    QLineEdit *materialsEdit() const { return m_materials; }
    QComboBox *subtractGroup() const { return m_group; }
    QCheckBox *bySubgroup() const { return m_bySubgroup; }
    // The group id of the combo box's text (0: none or not found).
    int subtractGroupId() const;
    // True when the last build found kits with several products.
    bool showsKits() const { return m_kits; }
    QStringList printHeader() const override;

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    void afterBuild() override;
    QString layoutKey() const override { return QStringLiteral("Kastor"); }
    QString printKey() const override { return QStringLiteral("Print:Kastor"); }
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *m_finished = nullptr, *m_semi = nullptr, *m_materials = nullptr;
    QComboBox *m_group = nullptr;
    QCheckBox *m_bySubgroup = nullptr;
    QList<TWarehouseGroup> m_groups;
    bool m_kits = false, m_subgroupColumns = false;
};

void RegisterKitMaterialsWindow();

} // namespace tvrx
