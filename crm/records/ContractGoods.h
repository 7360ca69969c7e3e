#pragma once
// The tool bar of a contract window's "Товары": the goods intake from the
// catalogues (while it lasts, its mode shown in blue), from the
// organisation's other contracts and from its warehouse documents, the
// delete of a row after "Удалить товар?", and the export of the stage's
// goods through the configured add-in action or one of the export add-ins.

#include "crm/records/model/GoodsIntake.h"
#include "crm/shell/model/CrmSession.h"

#include <QToolBar>

#include <functional>
#include <memory>

class QLabel;

namespace crm {

class TContractGoodsTools : public QToolBar {
    Q_OBJECT

public:
    struct TContext {
        std::function<int()> stageId;
        std::function<QString()> orgCode; // the contract's DL_PL_N_USER
        std::function<int()> currentGoodsId;
        std::function<void()> reload;
        // "Правка": the goods editor on the current row.
        std::function<void()> editCurrent;
        // Whether the stage shown holds the product (the catalogue greys it).
        std::function<bool(int productId)> holdsProduct;
    };
    TContractGoodsTools(TCrmSession &session, TContext context, QWidget *parent = nullptr);
    ~TContractGoodsTools() override;

    TGoodsIntake &Intake() { return *m_intake; }
    // "Выбор товаров из договоров этой организации ...", "Выбор товаров из
    // складских документов ...".
    void FromContracts();
    void FromScladDocs();
    // "Начать приём из нашего каталога товаров": the picks of the catalogue
    // window become goods rows of the stage then current, until "Закончить
    // приём из нашего каталога товаров" or the window closes.
    void StartOurCatalog();
    void StopOurCatalog();
    // "Начать приём из каталога товаров поставщиков" (shown where the program
    // has that catalogue): its picks become arrival rows of the stage then
    // current, until "Закончить приём из каталога товаров поставщиков" or
    // the window closes.
    void StartSupplierCatalog();
    void StopSupplierCatalog();
    // "Удалить" after "Удалить товар?".
    void DeleteCurrent();
    // The export button: the configured action on the current stage.
    void Export();
    QLabel *OurPanel() const { return m_ourPanel; }
    QLabel *SupplierPanel() const { return m_supplierPanel; }

private:
    QString orgName(const QString &code) const;
    void showModes();
    // The catalogue's test of what the stage holds (also repaints it).
    void markHeld();

    TCrmSession &m_session;
    TContext m_context;
    std::unique_ptr<TGoodsIntake> m_intake;
    QLabel *m_ourPanel = nullptr;
    QLabel *m_supplierPanel = nullptr;
};

} // namespace crm
