#pragma once
// The procedure calls that write a carried organisation's debts into the
// new period: its payments (INSERT_PLAT) and its invoices of the goods still
// owed either way (staged by INS_TMP_MOV3, saved as opening invoices), each
// call as the carry makes it wherever it runs.
//
//   QList<mrl::db::ProcCall> calls;
//   srv::AddDebtCarryPaymentCalls(db, writer, place, org, payment, calls);
//   srv::AddDebtCarryInvoiceCalls(db, writer, place, org, overpayments, debts, calls);

#include "server/period/DebtCarryPlan.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace srv {

inline constexpr char DebtTransferGround[] = "Перенос долгов предыдущего периода";
// The refusal of a staged line whose article the warehouse lacks, before its code.
inline constexpr char MissingArticleText[] = "В новом складе отсутствует артикул ";

// Who the carry's documents name: the user, the own organisation's name
// and code.
struct DebtCarryWriter {
    QString family, ownName, ownCode;
};

// Where a carry writes: the warehouse of the new period, the day before it
// and the currency (empty: roubles).
struct DebtCarryTarget {
    int warehouse = 0;
    QDate date;
    QString currency;
};

// The header of a document of the new period saved by INSERT_NAKL2 from
// staged lines: no tests, accounted, returned, dated Date throughout.
struct StagedDocument {
    QString kind;      // "П" or "Р"
    int staging = 0;   // the staged lines' key
    QVariant warehouse; // null: the lines' own warehouses
    QString org;
    QDate date;
    QString currency;  // empty: roubles
    double total = 0;  // in the currency when there is one
    QString ground;    // OSNOVANIE
    bool paid = false; // OPLATA_SCH
    // Goods the warehouse's opening stock already holds (or already lacks):
    // the invoice documents them and moves no stock a second time.
    bool openingStock = false;
};

// NAME_USER of the organisation Code in Db; the code itself when there is none.
QString PartnerNameOf(mrl::db::Database db, const QString &code);

// The call saving Doc from the lines staged as Staging (an earlier call's
// output), ending a batch unless it saves; the organisation's name read from Db.
mrl::db::ProcCall StagedDocumentCall(mrl::db::Database db, const DebtCarryWriter &writer, const StagedDocument &doc,
                                     const QVariant &staging);

// The debt of Payment as an outgoing and its overpayment as an incoming
// non-cash payment of Org, each when positive.
void AddDebtCarryPaymentCalls(mrl::db::Database db, const DebtCarryWriter &writer, const DebtCarryTarget &target,
                              const QString &org, const DebtCarryPayment &payment, QList<mrl::db::ProcCall> &calls);
// An incoming invoice of Org's overpaid articles and an outgoing one of its
// owed articles, an empty list skipped.
void AddDebtCarryInvoiceCalls(mrl::db::Database db, const DebtCarryWriter &writer, const DebtCarryTarget &target,
                              const QString &org, const QList<DebtCarryArticle> &overpayments,
                              const QList<DebtCarryArticle> &debts, QList<mrl::db::ProcCall> &calls);

} // namespace srv
