#pragma once
// Debts and credit of counterparties (the debt itself: PartnerDebt.h).
//
// I_DOLG_HIS, and I_DOLG_DOC in document mode (@S_ID one warehouse or
//   @ids / @str_id ",3,7," several, none for all; @org; @dolg_only; dates
//   bound as dates, or texts "dd.mm.yyyy"): with @dolg_only the debt before
//   @date2 (@date1 when @date2 is missing) in @dolg_rub, @dolg_val and
//   @cod_dolg (DebtHistory.h: "???" for mixed currencies); otherwise the
//   history rows from @date1 (NULL: from the first) to @date2 (NULL: today)
//   with the opening row last. Both give @credit (KREDIT, NULL without a
//   limit) and @bank (NULL). @mode_multi and @show_zv are taken and change
//   nothing: a document counts with its lines of the chosen warehouses, and
//   the database keeps no offsetting payments of returns to hide.
//   I_DOLG_DOC with @orgs (a list of codes) in place of @org answers for all
//   of them in one call: each code's history rows and opening row, the same
//   as its own call gives, with ORG_CODE naming the organisation
//   (DebtHistory.h, ReadDebtHistories); @credit is then NULL. With @brief
//   the same rows leave DIR_SCLAD, NAME_SCLAD, SUM_VAL, SUM_ROZN and OTMETKA
//   null (TDebtHistoryRequest::brief).

// The credit left of a document (CREDIT and CRED_VAL of I_ZAGRUZ_NAKL):
//   KREDIT less the debt counted up to the document date, less the
//   counterparty's bills when they count against its credit; NULL without a
//   limit. Outgoing invoices, and bills while bills are under credit
//   control. ExcludeDocument leaves a corrected document (its lines and, as
//   a bill, its own sum) out, so that it is not counted twice.

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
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

// An outgoing invoice as the credit test sees it: each line's sum in
// roubles and in its currency.
struct TCreditLine {
    double roubles = 0;
    QString currency;
    double currencySum = 0;
};
struct TCreditDocument {
    QString org;
    QDate date;
    int excludeDocument = 0; // the old version of a corrected document
    QList<TCreditLine> lines;
};
// The refusal "Превышение кредита на ... руб.!" (" !" for a limit kept in
// the counterparty's currency), empty when the document stays within the
// credit left or the counterparty has no limit. A limit in currency is
// compared with the debt in that currency and the document's sum in it:
// its lines of that currency as they are, the others converted at the
// currency's rate of the document's day; mrl::Error when there is none.
QString CreditExcess(mrl::db::Database db, const TCreditDocument &document);

// Whether a document of Kind ("Р", "С" ...) and accounting state carries credit.
bool DocumentUnderCredit(const QString &kind, bool accounted, const TCreditSettings &settings);

void RegisterDebtProcedures(ProcedureRegistry &registry);

} // namespace srv
