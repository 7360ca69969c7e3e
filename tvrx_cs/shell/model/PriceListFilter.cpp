/*
 * Turns the price list's selection into query parameters, a form name and the texts that forms
 * read. All of it works on one object per client session, reached through PriceOtborInfo, so what
 * a dialog stores there is what the evaluator functions later report.
 */
#include "tvrx_cs/shell/model/PriceListFilter.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/Evaluator.h"
#include "client/RunFormats.h"

namespace tvrx {

namespace {

// The position is the value of QtyOp, so the order must not change.
const char *const kComparisons[] = {"<", "<=", "=", ">=", ">", "<>"};

} // namespace

void TPriceOtborInfo::ClearGroups()
{
    Group.clear();
    for (QString &s : SubGroups)
        s.clear();
}

QString TPriceOtborInfo::QtyOpText() const
{
    return QtyOp >= 0 && QtyOp < 6 ? QString::fromLatin1(kComparisons[QtyOp]) : QString();
}

mrl::db::Params TPriceOtborInfo::RecalcParams(int warehouse) const
{
    mrl::db::Params p{{"date_rc", PriceDate}, {"ID_SCLAD", warehouse}, {"price_list_only", PriceListOnly},
                      {"balance", QtyKind}, {"op", QtyOpText()}, {"value", QtyLimit}};
    // Without UseGroup the group stays out of the selection even if filled in. SubGroups[0]
    // becomes "group2", and the first gap ends the list: "A", "", "C" sends only group2.
    if (UseGroup && !Group.isEmpty()) {
        p.insert(QStringLiteral("group"), Group);
        for (int i = 0; i < 5 && !SubGroups[i].isEmpty(); ++i)
            p.insert(QStringLiteral("group%1").arg(i + 2), SubGroups[i]);
    }
    return p;
}

QStringList TPriceOtborInfo::FormTable() const
{
    // The position is NumPrice: 0..6 give PRIC1..PRIC7 and 7..10 give SENIC1..SENIC4. With
    // PrintOrder 2, NumPrice 2 gives "PRIC3_G", while 7 gives "SENIC1" in either case.
    QStringList table;
    for (int i = 1; i <= 7; ++i)
        table << QStringLiteral("PRIC%1%2").arg(i).arg(PrintOrder == 2 ? QStringLiteral("_G") : QString());
    for (int i = 1; i <= 4; ++i)
        table << QStringLiteral("SENIC%1").arg(i);
    return table;
}

QString TPriceOtborInfo::FormName() const
{
    return NumPrice < 0 || NumPrice > 10 ? QString() : FormTable().at(NumPrice);
}

QString TPriceOtborInfo::GetGroupPath() const
{
    // UseGroup is not consulted here, unlike in RecalcParams.
    if (Group.isEmpty())
        return {};
    QString path = Group;
    for (int i = 0; i < 5 && !SubGroups[i].isEmpty(); ++i)
        path += QStringLiteral("//") + SubGroups[i];
    return path;
}

QString TPriceOtborInfo::ParamText(int warehouse) const
{
    // Readers tell the values apart by position alone, so the order is fixed.
    const QStringList values = {QString::number(warehouse),          FormatDate(PriceDate),
                                QString::number(QtyKind),            QString::number(QtyOp),
                                FormatFloat(QtyLimit),               QString::number(PrintOrder),
                                QString::number(int(PriceListOnly)), QString::number(int(CurrencyRecalc))};
    return values.join(QStringLiteral("//"));
}

void RegisterPriceListFunctions()
{
    using namespace mrl::eval;
    // The session's object is looked up when the function is evaluated, not at registration, so
    // forms see its current values.
    RegisterEvalFunction(place::PGos, [](TEvalArgs &a) { SetEvalString(a.result, PriceOtborInfo().GetGroupPath()); });
    RegisterEvalFunction(place::PParam, [](TEvalArgs &a) {
        SetEvalString(a.result, PriceOtborInfo().ParamText(Config().GetWarehouseId(0)));
    });
}

TPriceOtborInfo &PriceOtborInfo()
{
    return TClientSession::Current().Part<TPriceOtborInfo>();
}

} // namespace tvrx
