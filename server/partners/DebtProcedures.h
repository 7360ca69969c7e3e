#pragma once
// Debts and credit of counterparties (the debt itself: PartnerDebt.h).
//
// I_DOLG_HIS (@S_ID one warehouse or @ids / @str_id ",3,7," several, none
//   for all; @date2 the day the debt is counted before, @date1 when
//   @date2 is missing; @org; @dolg_only): debt only. Outputs @dolg_rub,
//   @dolg_val (in the register's currency @cod_dolg), @credit (KREDIT, NULL
//   without a limit). Without @dolg_only the history is refused.
//
// The credit left of a document (CREDIT and CRED_VAL of I_ZAGRUZ_NAKL):
//   KREDIT less the debt counted up to the document date, less the
//   counterparty's bills when they count against its credit; NULL without a
//   limit. Outgoing invoices, and bills while bills are under credit
//   control. ExcludeDocument leaves a corrected document (its lines and, as
//   a bill, its own sum) out, so that it is not counted twice.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace srv {

class ProcedureRegistry;

// The shared SCL_CONFIG row "Credit": "CredInSch=1" / "=2", "UchSchInCred=1" / "=2";
// anything else (no row, another text) counts as 0.
struct TCreditSettings {
    int credInSch = 0;
    int uchSchInCred = 0;

    bool credInSchOn(bool accounted) const { return credInSch == 2 || (credInSch == 1 && accounted); }
    bool uchSchInCredOn(bool accounted) const { return uchSchInCred == 2 || (uchSchInCred == 1 && accounted); }
};
TCreditSettings ParseCreditSettings(const QString &text);
TCreditSettings ReadCreditSettings(mrl::db::Database db);

struct TCreditRequest {
    QString org;
    QString currency;      // empty: roubles
    QDate date;            // the document date: what is dated on it counts
    int excludeDocument = 0;
};
// NULL without a credit limit.
QVariant CreditLeft(mrl::db::Database db, const TCreditRequest &request, const TCreditSettings &settings);

// Whether a document of Kind ("Р", "С" ...) and accounting state carries credit.
bool DocumentUnderCredit(const QString &kind, bool accounted, const TCreditSettings &settings);

void RegisterDebtProcedures(ProcedureRegistry &registry);

} // namespace srv
