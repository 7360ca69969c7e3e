#pragma once
// The settlement history of a counterparty: one row per goods document
// ("Р" outgoing, "П" incoming; bills count nothing) and per payment ("ПО",
// "РО", "ПБ", "РБ"), signed as the debt is (PartnerDebt.h): what the
// counterparty comes to owe us is positive ("Расход": goods issued, money
// paid out), what lowers it negative ("Приход": goods received, money
// received). The debt at a day and the history's opening row fold the same
// rows, so a debt-only answer equals the window's closing balance.
//
//   srv::TDebtHistoryRequest r{"ORG", from, to};
//   mrl::db::ResultTable t = srv::ReadDebtHistory(db, r);   // rows, then the opening row
//   srv::THistoryBalance d = srv::DebtBefore(db, "ORG", day, scope);

#include "server/partners/PartnerDebt.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace srv {

struct TDebtHistoryRequest {
    QString org;
    QDate from; // invalid: from the first row (the opening row is the register's DOLG)
    QDate to;   // rows dated up to this day; invalid: every row
    TDebtScope scope;
    bool documents = false; // document mode: paid parts of documents, payments by kind
    // Without the warehouse (DIR_SCLAD, NAME_SCLAD), the currency and retail
    // sums (SUM_VAL, SUM_ROZN) and the mark (OTMETKA): null, not read. For a
    // reader of the roubles alone, such as the settlements report.
    bool brief = false;
};

// A running balance in roubles, in currency and at retail prices. The
// currency code follows the rows: a row in another currency turns it into
// the row's code while the currency balance is 0, into "???" otherwise.
struct THistoryBalance {
    double rub = 0, val = 0, rozn = 0;
    QString currency;

    void add(double sumRub, double sumVal, double sumRozn, const QString &code);
};

// The history rows dated from From to To in date order, then the opening
// row (no date, the balance before From). Columns by name: DATE_P_POR,
// TYPE_DOC, N_PLAT_POR, OSNOVANIE, SUM_POR, SUM_VAL, COD_VAL, UNICUM,
// DIR_SCLAD, NAME_SCLAD, VID_DOC, SUM_ROZN, MY_ORGANIZ, NUMSCHETPL,
// SCH_DATE, CONTRLDATE, ORGANIZNKL, CONTR_POR, OTMETKA; in document mode
// also OPL_NAL, OPL_BEZNAL (what payments settled of a document, cash and
// non-cash) and SUM_KASS, SUM_BANK (a payment received, cash or bank).
mrl::db::ResultTable ReadDebtHistory(mrl::db::Database db, const TDebtHistoryRequest &request);

// The histories of several organisations in one call, with the column
// kHistoryOrgColumn naming each row's organisation: for each code of Orgs
// in their order its rows and its opening row, exactly as ReadDebtHistory
// gives them for that code alone (Request.org is not read).
inline const QString kHistoryOrgColumn = QStringLiteral("ORG_CODE");
mrl::db::ResultTable ReadDebtHistories(mrl::db::Database db, const QStringList &orgs, const TDebtHistoryRequest &request);

// The balance of everything dated before Next: the opening row of a history
// from Next, and the debt at the end of the day before it.
THistoryBalance DebtBefore(mrl::db::Database db, const QString &org, const QDate &next, const TDebtScope &scope);

} // namespace srv
