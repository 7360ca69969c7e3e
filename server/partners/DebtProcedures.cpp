#include "server/partners/DebtProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/partners/PartnerDebt.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

int modeOf(const QString &text, const QString &key)
{
    for (const char digit : {'1', '2'})
        if (text.contains(key + QLatin1Char('=') + QLatin1Char(digit)))
            return digit - '0';
    return 0;
}

QDate dateParam(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        const QDate d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? d : QDate::fromString(s.left(10), Qt::ISODate);
    }
    return v.toDate();
}

ProcResult debtHistory(ProcContext &c)
{
    if (!c.param(QStringLiteral("dolg_only")).toBool())
        throw mrl::Error(QStringLiteral("I_DOLG_HIS: история взаиморасчетов не строится, только долг (@dolg_only)"));
    TDebtScope scope;
    const QVariant one = c.param(QStringLiteral("S_ID"));
    const QVariant ids = c.param(QStringLiteral("ids"));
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
    QDate day = dateParam(c.param(QStringLiteral("date2")));
    if (!day.isValid())
        day = dateParam(c.param(QStringLiteral("date1")));
    if (!day.isValid())
        throw mrl::Error(QStringLiteral("I_DOLG_HIS: не задана дата долга"));
    const QString org = c.param(QStringLiteral("org")).toString();
    const TPartnerDebt rub = ReadPartnerDebt(c.db(), org, {}, day, scope);
    ProcResult r;
    r.setOutput(QStringLiteral("dolg_rub"), rub.current());
    r.setOutput(QStringLiteral("cod_dolg"), rub.currency.left(4));
    r.setOutput(QStringLiteral("dolg_val"),
                rub.currency.isEmpty() ? 0.0 : ReadPartnerDebt(c.db(), org, rub.currency, day, scope).current());
    r.setOutput(QStringLiteral("credit"), rub.credit);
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
    return kind == QStringLiteral("Р") || (kind == QStringLiteral("С") && settings.credInSchOn(accounted));
}

QVariant CreditLeft(Database db, const TCreditRequest &r, const TCreditSettings &settings)
{
    TDebtScope scope;
    scope.excludeDocument = r.excludeDocument;
    const TPartnerDebt debt = ReadPartnerDebt(db, r.org, r.currency, r.date.addDays(1), scope);
    if (debt.credit.isNull())
        return {};
    double left = debt.credit.toDouble() - debt.current();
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

void RegisterDebtProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_DOLG_HIS"), &debtHistory);
}

} // namespace srv
