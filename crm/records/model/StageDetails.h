#pragma once
// The payments ("Оплаты") and events ("События") of one contract stage as
// the contract window and its editors read and write them: a data set over
// the stage's rows whose posts and deletes go through the payment and
// event procedures, so the server stamps the creator and corrector and
// checks the login's own rights as for stages; deleting an event leaves
// its payments tied to none.
//
//   TQueryStageDetail pays(db, rights, TStageDetail::Payments, "RUB");
//   pays.SetStage(stageId);               // reopens on that stage
//   pays.append(); pays.fieldByName("OP_SUM_RUB").setValue(100); pays.post();
//
// And the stage sum taken from the warehouse documents linked to a stage.

#include "client/CrmRights.h"
#include "platform/data/SqlDataSet.h"

#include <optional>

namespace crm {

enum class TStageDetail { Payments, Events };

class TQueryStageDetail : public mrl::data::SqlDataSet {
public:
    TQueryStageDetail(mrl::db::Database db, const tvrx::TSecurityRights &rights, TStageDetail kind, const QString &defaultCurrency = {},
                      QObject *parent = nullptr);

    TStageDetail Kind() const { return m_kind; }
    // The rows of stage Id (0: none, and nothing can be added).
    void SetStage(int id);
    int Stage() const { return m_stage; }
    // Orders the rows by Field (a field of the rows; a login shown is
    // ordered by its id), closing them until the next SetStage; false for
    // a field the rows do not have.
    bool SortBy(const QString &field);
    const QString &SortField() const { return m_sortField; }
    // "Да"/"Нет" of the payment's fact, "Партнёр"/"Мы" of who pays: the
    // texts the grid and the editor show and take.
    static QString PaidText(const QVariant &v);
    static QString PayerText(const QVariant &v);

private:
    void newRecord();
    void labelFields();
    void writeRow(mrl::data::RowUpdate &u);

    tvrx::TSecurityRights m_rights;
    TStageDetail m_kind;
    QString m_currency;
    int m_stage = 0;
    QString m_sortField;
    QString m_baseSql;
    std::shared_ptr<mrl::data::PostHooks> m_hooks = std::make_shared<mrl::data::PostHooks>();
};

// The goods ("Товары") of one stage: the product's article and name
// looked up, the sums following the quantity and the discounted prices.
// A goods row comes only through an intake (a new row is refused here);
// a correction goes through CRM_TVR_SAVE, a delete through CRM_TVR_DELETE,
// with the stage's rights on the server.
//
//   TQueryStageGoods goods(db, rights);
//   goods.SetStage(stageId);
//   goods.edit(); goods.fieldByName("TV_KOLVO").setValue(3); goods.post();
class TQueryStageGoods : public mrl::data::SqlDataSet {
public:
    TQueryStageGoods(mrl::db::Database db, const tvrx::TSecurityRights &rights, QObject *parent = nullptr);
    void SetStage(int id);
    int Stage() const { return m_stage; }

private:
    void labelFields();
    tvrx::TSecurityRights m_rights;
    int m_stage = 0;
    std::shared_ptr<mrl::data::PostHooks> m_hooks = std::make_shared<mrl::data::PostHooks>();
};

// The description of event Id, empty when there is none.
QString GetEventDescr(mrl::db::Database db, const QVariant &id);

// The sums of stage Id from its warehouse documents: bills ('С') and
// shipments ('Р') count, a customer return ('П' with VOZVRAT_PR 1) counts
// negative, other arrivals and links of other kinds not at all. Nothing
// when no such document is linked.
struct TStageBillSums {
    QVariant rub, valut;
};
std::optional<TStageBillSums> StageSumFromBills(mrl::db::Database db, int stageId);
// "Нет счетов по этом этапу. Действие не выполнено"
QString NoStageBillsText();

} // namespace crm
