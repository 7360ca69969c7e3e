#pragma once
// MarelCRM's contract stages as its windows read and write them: a data set
// over the window's statement (the stage columns with DG_NUMBER,
// DG_DOPNUMBER, N_USER and NAME_USER of the joined contract and
// organisation) whose posts and deletes go through the stage procedures
// (CRM_STAGE_SAVE, CRM_STAGE_DELETE): a post writes the row and the
// editor's attachment changes in one transaction, a delete takes the
// stage's files, events, goods and payments along, and the server checks
// the login's own rights.
//
//   TQueryStage stages(db, rights, sql, defaultCurrency);
//   stages.append(); stages.fieldByName("ST_DG_ID").setValue(dg); ...
//   stages.SetAttachChanges(items, removed, true);
//   const QString why = stages.PostAndAsk([&] { AskOrganizUpdateAfterSave(...); });

#include "client/CrmRights.h"
#include "crm/records/model/Attachments.h"
#include "platform/data/SqlDataSet.h"

#include <functional>

namespace crm {

class TQueryStage : public mrl::data::SqlDataSet {
public:
    TQueryStage(mrl::db::Database db, const tvrx::TSecurityRights &rights, const QString &sql, const QString &defaultCurrency = {},
                QObject *parent = nullptr);

    // The stage editor's attachment list, the ids it removed and whether
    // anything changed, kept until the end of the next post.
    void SetAttachChanges(const QList<TRecAttachFiles> &items, const QList<int> &removed, bool changed);
    // The columns every statement of the stage windows selects, without
    // FROM, in the grids' order: a contract's own stages list the stage's,
    // the logins of its creator and corrector, the organisation's and the
    // contract's numbers; the register of all stages puts the organisation
    // and the contract's numbers right after the description.
    enum class TColumnOrder { Contract, Register };
    static QString SelectText(TColumnOrder order = TColumnOrder::Contract);

    // Whether a post asks the follow-up questions (PostAndAsk).
    bool AskAfterSave = true;
    // The stage grids of a contract and of all contracts title the number
    // and the status "Номер" and "Статус", the other windows "Номер этапа"
    // and "Статус этапа".
    bool ShortTitles = false;

    // Posts, then, with AskAfterSave, asks the questions with the row
    // applied: one that fails gives its message and the stage stays saved.
    QString PostAndAsk(const std::function<void()> &questions);

private:
    void newRecord();
    void labelFields();
    void writeRow(mrl::data::RowUpdate &u);

    tvrx::TSecurityRights m_rights;
    QString m_currency;
    QList<TRecAttachFiles> m_items;
    QList<int> m_removed;
    bool m_attachChanged = false;
    std::shared_ptr<mrl::data::PostHooks> m_hooks = std::make_shared<mrl::data::PostHooks>();
};

// A final contact's stage made "ВЫПОЛНЕННЫЙ" through the stage's own post
// (the server checks the login's rights); nothing for a stage gone.
void MarkStageDone(mrl::db::Database db, const tvrx::TSecurityRights &rights, int stageId);

} // namespace crm
