#pragma once
// MarelCRM's contracts as its windows read and write them: a data set over
// the window's statement whose posts and deletes go through the contract
// procedures (CRM_DOGOVOR_SAVE, CRM_DOGOVOR_DELETE), so a post is one
// transaction with its links, a delete takes everything hung on the
// contract along, and the server checks the login's own rights.
//
//   TQueryDogovors contracts(db, rights, sql);
//   contracts.PartnerCode = "ПОКУП";
//   contracts.open(); contracts.append(); ... 
//   const QString why = contracts.PostAndAsk([&] { AskOrganizUpdateAfterSave(...); });
//   contracts.JustInserted();   // the first stage follows a new contract

#include "client/CrmRights.h"
#include "crm/records/model/Attachments.h"
#include "platform/data/SqlDataSet.h"
#include "server/crm/ContractWriter.h"

#include <functional>
#include <optional>

namespace crm {

class TQueryDogovors : public mrl::data::SqlDataSet {
public:
    TQueryDogovors(mrl::db::Database db, const tvrx::TSecurityRights &rights, const QString &sql,
                   srv::ContractNumbering numbering = srv::ContractNumbering::Typed, QObject *parent = nullptr);

    // The outside organisation a new contract is linked to, and whose
    // payment details the contract may name.
    QString PartnerCode;
    // The payment details (N_USERPLAT) of PartnerCode, in name order.
    QStringList PaymentDetails() const;
    struct TOwnOrganisation {
        QString code, name;
    };
    // The user's own organisations (MY_ORGANIZ "Я"), in name order: what
    // DG_MYORG_N_USER may name.
    QList<TOwnOrganisation> OwnOrganisations() const;
    bool JustInserted() const { return m_justInserted; }
    // The number a new contract shows; kept, the post takes the counter's.
    srv::ContractNumber ProposedNumber() const { return m_proposed; }
    // How the next new contract is numbered (the user's options).
    void SetNumbering(srv::ContractNumbering numbering) { m_numbering = numbering; }
    // Read again as each edit of a stored contract begins, when set: the
    // options may change while a window keeps its rows.
    std::function<srv::ContractNumbering()> NumberingOption;
    srv::ContractNumbering Numbering() const { return m_numbering; }
    // The edited contract's date or own organisation changed (run by the
    // change of either field): numbered per own organisation and moved to
    // another year or own organisation, it is proposed the next number of
    // its new scope, which its post takes from the counter when kept; back
    // in its own scope it gets its number back.
    void Renumber();
    // Column -> value a new contract starts with (the user's defaults).
    QVariantMap NewValues;
    // The editor's attachment changes, written by the next post in its
    // transaction and kept for a retry when that post fails.
    void SetAttachChanges(const QList<TRecAttachFiles> &items, const QList<int> &removed, bool changed);
    // The machinery the next post links to the contract in its transaction
    // (its vins in list order), kept for a retry when that post fails.
    void SetTechnique(const QStringList &vins);
    // The attachment and machinery changes dropped: the editor gave up its
    // edit, so the next post (of this contract or another) writes none.
    void DropEditorChanges();

    // Posts, then asks the follow-up questions with the row applied: a
    // question that fails gives its message and the contract stays saved,
    // so posting again updates it.
    QString PostAndAsk(const std::function<void()> &questions);

private:
    void newRecord();
    void propose();
    void writeRow(mrl::data::RowUpdate &u);

    tvrx::TSecurityRights m_rights;
    srv::ContractNumbering m_numbering;
    srv::ContractNumber m_proposed;
    bool m_justInserted = false;
    bool m_renumbered = false;
    // The stored contract's scope and number when its edit began.
    struct {
        int year = 0;
        QString myOrg;
        QVariant number, extra;
    } m_stored;
    bool m_starting = false;
    QList<TRecAttachFiles> m_items;
    QList<int> m_removed;
    bool m_attachChanged = false;
    std::optional<QStringList> m_technique;
    std::shared_ptr<mrl::data::PostHooks> m_hooks = std::make_shared<mrl::data::PostHooks>();
};

} // namespace crm
