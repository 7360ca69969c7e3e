#include "server/taxes/TaxProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/SqlCondition.h"

#include <cmath>

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// Enough for one IN list on every engine.
constexpr int VatBatch = 500;

double roundTo(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    // The nudge keeps 0.125 stored as 0.12499999... rounding up, as the server did.
    return std::round(value * scale + (value >= 0 ? 1e-7 : -1e-7)) / scale;
}

void addLine(TVatSplit &split, double vat, double salesTax, double gross)
{
    split[VatNalPr] += salesTax;
    if (vat < 0.0001 || gross == 0) {
        split[VatNoNds] += gross;
        return;
    }
    const double r = vat / gross;
    const int net = r > 0.16 ? VatBez20 : r > 0.12 ? VatBez18 : VatBez10;
    split[net + 1] += vat;
    split[net] += gross - vat;
}

ProcResult iCalcNalg(ProcContext &c)
{
    const int mode = c.param(QStringLiteral("mode")).toInt();
    if (mode != 1)
        throw mrl::Error(QStringLiteral("Режим %1 расчета налогов не поддерживается").arg(mode));
    const int id = c.param(QStringLiteral("unic")).toInt();
    const QVariant digits = c.param(QStringLiteral("znak_drb"));
    const auto splits = CalcDocumentVat(c.db(), {id}, digits.isValid() ? digits.toInt() : 2);
    ProcResult r;
    mrl::db::ResultTable t;
    t.fields = {QStringLiteral("BEZ20"), QStringLiteral("NDS20"), QStringLiteral("BEZ10"), QStringLiteral("NDS10"),
                QStringLiteral("NO_NDS"), QStringLiteral("NAL_PR"), QStringLiteral("BEZ18"), QStringLiteral("NDS18")};
    const auto it = splits.find(id);
    const TVatSplit split = it == splits.end() ? TVatSplit{} : it->second;
    QVariantList row;
    for (double v : split)
        row << v;
    t.rows.push_back(row);
    r.resultSets.push_back(std::move(t));
    return r;
}

} // namespace

std::map<int, TVatSplit> CalcDocumentVat(mrl::db::Database db, const QList<int> &documents, int digits, bool archive)
{
    std::map<int, TVatSplit> out;
    const QString table = archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    for (qsizetype from = 0; from < documents.size(); from += VatBatch) {
        QVariantList ids;
        for (int id : documents.mid(from, VatBatch))
            ids << id;
        mrl::db::Params params;
        const QString in = mrl::db::SqlCondition::in(QStringLiteral("UNICUM_NUM"), ids, QStringLiteral("doc"))
                               .render(db.dialect(), params);
        mrl::db::Query q(db, QStringLiteral("SELECT UNICUM_NUM, ABS(COALESCE(NALOGMONEY, 0)), ABS(COALESCE(NAL_PR_RUB, 0)),"
                                            " ABS(COALESCE(SUM_PREDM, 0)) FROM %1 WHERE %2")
                                 .arg(table, in));
        q.bindAll(params);
        q.exec();
        while (q.next()) {
            const double salesTax = q.value(2).toDouble();
            addLine(out[q.value(0).toInt()], q.value(1).toDouble(), salesTax, q.value(3).toDouble() - salesTax);
        }
    }
    for (auto &[id, split] : out)
        for (double &v : split)
            v = roundTo(v, digits);
    return out;
}

void RegisterTaxProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_CALC_NALG"), iCalcNalg);
}

} // namespace srv
