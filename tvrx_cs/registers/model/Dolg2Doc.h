#pragma once
// TDM_Dolg2Doc: the balances with counterparties of the old period written
// as ordinary documents of the new period's warehouse, in the same
// database or in the company database of the new period on the same
// server. Period closing calls these for each organisation of its
// settlement report.

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "server/documents/SaveProcedures.h"
#include "server/period/DebtCarryCalls.h"
#include "server/period/DebtCarryPlan.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tvrx {

// One article row of an organisation's overpayment or debt.
using TDebtArticleRow = srv::DebtCarryArticle;

// The organisation code in the report's text: the first "яю", the first
// "яя" and the first " #" taken out.
QString CleanOrgIndicator(const QString &text);

using srv::DebtTransferGround;
using srv::MissingArticleText;

// Stages Lines through INS_TMP_MOV3 (the staging key from its counter); the
// key, or 0 after a refusal (MissingArticle then names the article).
int StageDocumentLines(mrl::db::Database &db, const QList<srv::TStagingLine> &lines, QString &missingArticle);

// The header of a document of the new period saved by INSERT_NAKL2 from
// staged lines.
using TStagedDocument = srv::StagedDocument;

class TDM_Dolg2Doc {
public:
    // Db is the current company database (the session's free connection by
    // default); Family the user, OwnName and OwnCode the own organisation
    // (the session's by default).
    explicit TDM_Dolg2Doc(mrl::db::Database db = {});

    QString family, ownName, ownCode;
    // Shows an error (the caller's message box); the last one is kept too.
    std::function<void(const QString &text)> showError;
    const QString &lastError() const { return m_lastError; }

    // For one organisation: an incoming invoice "П" of the overpaid
    // articles and an outgoing invoice "Р" of the owed ones, an empty table
    // skipped; both or nothing, in one transaction. False (after a message
    // where there is one) when nothing was written.
    bool CreateDebtTransferDoc(int warehouse, const QString &orgText, const QString &currency,
                               const QString &newDatabase, const QList<TDebtArticleRow> &overpayments,
                               const QList<TDebtArticleRow> &debts, const QDate &date);
    // For one organisation: the debt as an outgoing and the overpayment as
    // an incoming non-cash payment, each when positive; both or nothing.
    // Payments saved without an organisation carry over without one.
    bool ExecDebtTransferProc(int warehouse, const QString &orgText, const QString &currency, const QString &ground,
                              double debt, double overpayment, const QDate &date, const QString &newDatabase);
    // NAME_USER of the organisation Code; the code itself when there is none.
    QString GetOrgName(const QString &code);
    // INSERT_NAKL2 of Doc on Db (the procedure's answer, 0 when saved).
    int SaveStagedDocument(mrl::db::Database &db, const TStagedDocument &doc);
    // Its call in a batch, of the lines staged as Staging (an earlier call's
    // output), ending the batch unless it saves.
    mrl::db::ProcCall StagedDocumentCall(const TStagedDocument &doc, const QVariant &staging);
    // Writes for NewDatabase go to Target from now on, joining whatever
    // transaction the caller holds open on it (one carry, one transaction).
    void joinTarget(const QString &newDatabase, mrl::db::Database target);

    // The bonus points of the old warehouse carried into one incoming
    // document of the new one: the lines written, 0 when nothing was left
    // to carry, -1 when it failed.
    int InsertPointsTransferDoc(int oldWarehouse, const QString &oldDatabase, int newWarehouse, const QDate &date,
                                const QString &newDatabase);

private:
    class PeriodConnection;
    bool fail(const QString &text);
    bool refused(int code);
    // Whether the answers From .. To of Results (to Calls) all saved.
    bool callsSaved(const QList<mrl::db::ProcCall> &calls, const std::vector<mrl::db::ProcResult> &results, std::size_t from,
                    std::size_t to);
    // The calls Work(organisation code, calls) adds, in one batch on the
    // database of NewDatabase; false when one refused or raised, or when an
    // organisation is needed and none is given.
    template <class Work>
    bool organisationWrite(const QString &orgText, const QString &newDatabase, bool needsOrganisation, Work work);

    srv::DebtCarryWriter writer() const { return {family, ownName, ownCode}; }

    mrl::db::Database m_db;
    QString m_joinedName;
    mrl::db::Database m_joined;
    QString m_lastError;
    std::optional<QStringList> m_companyDatabases;
};

} // namespace tvrx
