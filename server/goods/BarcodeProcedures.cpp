#include "server/goods/BarcodeProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/goods/BatchProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

constexpr int kBarcodeTaken = 5;
constexpr int kCashCodeTaken = 51;

struct TCodeLot {
    QString article;
    QString batch; // empty: none
    QDate expiry;  // invalid: none
    int kind = 0;
};

// True for the rows of the lot's own goods and lot; the callers negate it.
QString sameLotCondition(const TCodeLot &lot, Params &params)
{
    params.insert(QStringLiteral("art"), lot.article);
    return QStringLiteral("(ARTIC = :art AND ") + LotCondition(QString(), lot.batch, lot.expiry, params) + u')';
}

bool storedElsewhere(Database &db, const TCodeLot &lot, const QString &column, const QVariant &value)
{
    Params params{{"v", value}};
    const QString sql = QStringLiteral("SELECT 1 FROM SCL_CODE WHERE %1 = :v AND NOT ").arg(column)
                        + sameLotCondition(lot, params);
    return db.scalar(sql, params).isValid();
}

QVariant typedCode(const ProcContext &c)
{
    QString digits;
    for (const QChar ch : c.param(QStringLiteral("code_char")).toString())
        if (ch.isDigit())
            digits += ch;
    if (!digits.isEmpty()) {
        bool ok = false;
        const int code = digits.toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неправильно задан код: ") + digits);
        return code;
    }
    const QVariant code = c.param(QStringLiteral("code"));
    return code.isNull() || !code.isValid() ? QVariant() : QVariant(code.toInt());
}

ProcResult articleByCode(ProcContext &c)
{
    const QString barcode = c.param(QStringLiteral("barcode")).toString().trimmed();
    const QVariant code = c.param(QStringLiteral("code"));
    ProcResult r;
    for (const char *out : {"cod_artic", "partia", "srok", "kolc"})
        r.setOutput(QLatin1String(out), QVariant());
    Query q(c.db());
    const QString columns = QStringLiteral("SELECT ARTIC, PARTIA, SROK, KOLC FROM SCL_CODE WHERE ");
    if (!barcode.isEmpty())
        q.exec(columns + QStringLiteral("BARCODE = :v ORDER BY ID"), {{"v", barcode}});
    else if (code.isValid() && !code.isNull())
        q.exec(columns + QStringLiteral("CODE = :v ORDER BY ID"), {{"v", code.toInt()}});
    else
        return r;
    if (!q.next())
        return r;
    r.setOutput(QStringLiteral("cod_artic"), q.value(QStringLiteral("ARTIC")).toString());
    const QString batch = NormalBatch(q.value(QStringLiteral("PARTIA")).toString());
    r.setOutput(QStringLiteral("partia"), batch.isEmpty() ? QVariant() : QVariant(batch));
    const QDate expiry = DateOfValue(q.value(QStringLiteral("SROK")));
    r.setOutput(QStringLiteral("srok"), expiry.isValid() ? QVariant(expiry) : QVariant());
    const QVariant kolc = q.value(QStringLiteral("KOLC"));
    r.setOutput(QStringLiteral("kolc"), kolc.isNull() ? 1.0 : kolc.toDouble());
    return r;
}

ProcResult saveBarcode(ProcContext &c)
{
    TCodeLot lot;
    lot.article = c.param(QStringLiteral("cod_artic")).toString().trimmed();
    if (lot.article.isEmpty())
        throw mrl::Error(QStringLiteral("Не задан артикул"));
    lot.batch = CheckedBatch(c.param(QStringLiteral("partia")).toString());
    lot.expiry = DateOfValue(c.param(QStringLiteral("srok")));
    lot.kind = c.param(QStringLiteral("kind")).toInt();
    const QString barcode = c.param(QStringLiteral("barcode")).toString().trimmed();
    const QVariant code = typedCode(c);
    const QVariant kolcParam = c.param(QStringLiteral("kolc"));
    const double kolc = kolcParam.isNull() || !kolcParam.isValid() ? 1.0 : kolcParam.toDouble();

    Database &db = c.db();
    ProcResult r;
    r.setOutput(QStringLiteral("barcode"), barcode);
    r.setOutput(QStringLiteral("code"), code);
    if (!barcode.isEmpty() && storedElsewhere(db, lot, QStringLiteral("BARCODE"), barcode)) {
        r.returnValue = kBarcodeTaken;
        return r;
    }
    if (!code.isNull() && storedElsewhere(db, lot, QStringLiteral("CODE"), code)) {
        r.returnValue = kCashCodeTaken;
        return r;
    }

    Params where;
    const QString condition = sameLotCondition(lot, where) + QStringLiteral(" AND COALESCE(BAR_KIND, 0) = :kind");
    where.insert(QStringLiteral("kind"), lot.kind);
    const QVariant id = db.scalar(QStringLiteral("SELECT ID FROM SCL_CODE WHERE ") + condition, where);
    const Params values{{"b", barcode.isEmpty() ? QVariant() : QVariant(barcode)},
                        {"c", code},
                        {"q", kolc},
                        {"k", lot.kind}};
    if (id.isValid()) {
        Params p = values;
        p.insert(QStringLiteral("id"), id);
        db.exec(QStringLiteral("UPDATE SCL_CODE SET BARCODE = :b, CODE = :c, KOLC = :q, BAR_KIND = :k WHERE ID = :id"),
                p);
    } else {
        Params p = values;
        p.insert(QStringLiteral("a"), lot.article);
        p.insert(QStringLiteral("p"), lot.batch.isEmpty() ? QVariant() : QVariant(lot.batch));
        p.insert(QStringLiteral("d"), lot.expiry.isValid() ? QVariant(lot.expiry) : QVariant());
        db.exec(QStringLiteral("INSERT INTO SCL_CODE (ARTIC, PARTIA, SROK, BAR_KIND, BARCODE, CODE, KOLC)"
                               " VALUES (:a, :p, :d, :k, :b, :c, :q)"),
                p);
    }
    return r;
}

} // namespace

void RegisterBarcodeProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_GET_ART_BY_CODE"), &articleByCode);
    registry.registerProcedure(QStringLiteral("I_SAVE_BARCODE"), &saveBarcode);
}

} // namespace srv
