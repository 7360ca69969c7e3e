/*
 * Answers requests for a counterparty's debt and settlement history, and measures documents
 * against its credit limit. Both registered procedures enter debtHistory, which turns loosely
 * typed parameters into a warehouse scope and a date window and leaves the reading to
 * ReadDebtHistory, ReadDebtHistories or DebtBefore. The credit functions are called directly and
 * take their debt from ReadPartnerDebt, with a scope that leaves out the document being corrected.
 * Throughout, a null credit means that no limit is kept, which is different from 0.
 */
#include "server/partners/DebtProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/partners/DebtHistory.h"
#include "server/partners/PartnerDebt.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QLocale>

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

int modeOf(const QString &text, const QString &key)
{
    // The digit must follow the key and "=" directly, in the same letter case: "CredInSch=2" gives
    // 2, "CredInSch = 2" gives 0. Since 1 is tried first, it wins when the text holds both.
    for (const char digit : {'1', '2'})
        if (text.contains(key + QLatin1Char('=') + QLatin1Char(digit)))
            return digit - '0';
    return 0;
}

TDebtScope scopeOf(const ProcContext &c)
{
    TDebtScope scope;
    const QVariant one = c.param(QStringLiteral("S_ID"));
    const QVariant ids = c.param(QStringLiteral("ids"));
    // The three forms are tried in order and the first usable one wins; they are not merged. An
    // S_ID of 0 or less names no warehouse and falls through to the lists.
    if (!one.isNull() && one.isValid() && one.toInt() > 0) {
        scope.allWarehouses = false;
        scope.warehouses << one.toInt();
    } else if (ids.isValid() && !ids.isNull()) {
        scope.allWarehouses = false;
        for (const QVariant &id : ids.toList())
            scope.warehouses << id.toInt();
    } else if (const QString text = c.param(QStringLiteral("str_id")).toString(); !text.trimmed().isEmpty()) {
        scope.allWarehouses = false;
        scope.warehouses = WarehouseIdsOfText(text);
    }
    return scope;
}

// I_DOLG_HIS and I_DOLG_DOC: one body for the debt and the history, so
// that the debt at a day is the history's balance at its end.
ProcResult debtHistory(ProcContext &c, bool documents)
{
    const TDebtScope scope = scopeOf(c);
    const QString org = c.param(QStringLiteral("org")).toString();
    const QDate date1 = DateOfValue(c.param(QStringLiteral("date1")));
    const QDate date2 = DateOfValue(c.param(QStringLiteral("date2")));
    ProcResult r;
    // Several organisations at once: their histories in one result.
    if (const QVariant orgs = c.param(QStringLiteral("orgs"));
        documents && orgs.isValid() && !orgs.isNull() && !c.param(QStringLiteral("dolg_only")).toBool()) {
        QStringList codes;
        for (const QVariant &code : orgs.toList())
            codes << code.toString();
        TDebtHistoryRequest request;
        request.from = date1;
        request.to = date2.isValid() ? date2 : QDate::currentDate();
        request.scope = scope;
        request.documents = true;
        request.brief = c.param(QStringLiteral("brief")).toBool();
        r.resultSets.push_back(ReadDebtHistories(c.db(), codes, request));
        r.setOutput(QStringLiteral("credit"), QVariant());
        r.setOutput(QStringLiteral("bank"), QVariant());
        return r;
    }
    if (c.param(QStringLiteral("dolg_only")).toBool()) {
        // DebtBefore leaves the day itself out: for 10 March the balance holds rows dated up to 9
        // March, so the debt at the end of 10 March is asked for with 11 March.
        const QDate day = date2.isValid() ? date2 : date1;
        if (!day.isValid())
            throw mrl::Error(QStringLiteral("%1: не задана дата долга").arg(c.name()));
        const THistoryBalance debt = DebtBefore(c.db(), org, day, scope);
        r.setOutput(QStringLiteral("dolg_rub"), debt.rub);
        r.setOutput(QStringLiteral("dolg_val"), debt.val);
        r.setOutput(QStringLiteral("cod_dolg"), debt.currency.left(4));
    } else {
        TDebtHistoryRequest request;
        request.org = org;
        request.from = date1;
        // An invalid end date would make the reader return every row, later-dated ones too, so a
        // missing @date2 is replaced by today here.
        request.to = date2.isValid() ? date2 : QDate::currentDate();
        request.scope = scope;
        request.documents = documents;
        r.resultSets.push_back(ReadDebtHistory(c.db(), request));
    }
    const QVariant credit = c.db().scalar(QStringLiteral("SELECT KREDIT FROM _PARTNER WHERE N_USER = :org"), {{"org", org}});
    r.setOutput(QStringLiteral("credit"), credit.isNull() || !credit.isValid() ? QVariant() : QVariant(credit.toDouble()));
    r.setOutput(QStringLiteral("bank"), QVariant());
    return r;
}

} // namespace

TCreditSettings ParseCreditSettings(const QString &text)
{
    TCreditSettings s;
    s.credInSch = modeOf(text, QStringLiteral("CredInSch"));
    s.uchSchInCred = modeOf(text, QStringLiteral("UchSchInCred"));
    return s;
}

TCreditSettings ReadCreditSettings(Database db)
{
    return ParseCreditSettings(
        db.scalar(QStringLiteral("SELECT CF_UST FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = 'Credit'"
                                 " AND (CF_USERNAME IS NULL OR CF_USERNAME = '')"))
            .toString());
}

bool DocumentUnderCredit(const QString &kind, bool accounted, const TCreditSettings &settings)
{
    // Outgoing invoices are under credit whatever the settings; for bills mode 2 takes in all of
    // them and mode 1 the accounted ones.
    return kind == QStringLiteral("Р") || (kind == QStringLiteral("С") && settings.credInSchOn(accounted));
}

QVariant CreditLeft(Database db, const TCreditRequest &r, const TCreditSettings &settings)
{
    TDebtScope scope;
    scope.excludeDocument = r.excludeDocument;
    // The day after the document is passed because the debt is counted up to, but not including,
    // the given date; without the added day, other documents of the same day would be missed.
    const TPartnerDebt debt = ReadPartnerDebt(db, r.org, r.currency, r.date.addDays(1), scope);
    if (debt.credit.isNull())
        return {};
    double left = debt.credit.toDouble() - debt.current();
    // Asking with true lets both modes 1 and 2 in; which bills count is settled by the extra
    // condition below. With a limit of 1000, a debt of 600 and bills of 150, 250 is left.
    if (settings.uchSchInCredOn(true)) {
        QString sql = QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM SCL_NAKL WHERE BRIEFORG = :org AND TYPE_DOC = :bill"
                                     " AND UNICUM_NUM <> :own")
                          .arg(r.currency.isEmpty() ? QStringLiteral("SUM_POR") : QStringLiteral("SUM_VALUT"));
        if (settings.uchSchInCred != 2)
            sql += QStringLiteral(" AND STND_UCHET = :accounted");
        left -= db.scalar(sql, {{"org", r.org}, {"bill", QStringLiteral("С")}, {"own", r.excludeDocument},
                                {"accounted", true}})
                    .toDouble();
    }
    return left;
}

QString CreditExcess(Database db, const TCreditDocument &d)
{
    // The currency of the limit is taken from the counterparty, not from the document; empty means
    // roubles, and the debt and all the lines are then compared in that one unit.
    const QString currency =
        db.scalar(QStringLiteral("SELECT VALUTA FROM _PARTNER WHERE N_USER = :o"), {{"o", d.org}}).toString().trimmed();
    TDebtScope scope;
    scope.excludeDocument = d.excludeDocument;
    const TPartnerDebt debt = ReadPartnerDebt(db, d.org, currency, d.date.addDays(1), scope);
    if (debt.credit.isNull())
        return {};
    double sum = 0;
    // Filled by the first line that needs converting and reused for the rest, so a document with
    // no such line asks for no rate and can't fail for lack of one.
    QVariant rate;
    for (const TCreditLine &l : d.lines) {
        if (currency.isEmpty()) {
            sum += l.roubles;
        } else if (l.currency.trimmed().compare(currency, Qt::CaseInsensitive) == 0) {
            sum += l.currencySum;
        } else if (l.roubles != 0) {
            // Takes the latest rate dated on or before the document's day, so a day without its
            // own rate uses an earlier one. At a rate of 90, a line of 9000 roubles adds 100 to
            // the sum.
            if (!rate.isValid())
                rate = db.scalar(QStringLiteral("SELECT VALCOTIR FROM COTIRVAL WHERE CODVALUT = :c AND DATECOTIR ="
                                                " (SELECT MAX(DATECOTIR) FROM COTIRVAL WHERE CODVALUT = :c AND DATECOTIR < :next)"),
                                 {{"c", currency}, {"next", d.date.addDays(1)}});
            if (!rate.isValid() || rate.toDouble() <= 0)
                throw mrl::Error(QStringLiteral("Кредит организации %1 ведется в валюте %2, а ее курса на %3 нет")
                                     .arg(d.org, currency, d.date.toString(QStringLiteral("dd.MM.yyyy"))));
            sum += l.roubles / rate.toDouble();
        }
    }
    const double left = debt.credit.toDouble() - debt.current();
    // Half a cent of slack absorbs the rounding noise of doubles: a sum over by 0.004 passes, one
    // over by 0.01 is refused.
    if (sum <= left + 0.005)
        return {};
    return QStringLiteral("Превышение кредита на %1%2")
        .arg(QLocale(QLocale::Russian).toString(sum - left, 'f', 2),
             currency.isEmpty() ? QStringLiteral(" руб.!") : QStringLiteral(" !"));
}

void RegisterDebtProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_DOLG_HIS"), [](ProcContext &c) { return debtHistory(c, false); });
    registry.registerProcedure(QStringLiteral("I_DOLG_DOC"), [](ProcContext &c) { return debtHistory(c, true); });
}

} // namespace srv
