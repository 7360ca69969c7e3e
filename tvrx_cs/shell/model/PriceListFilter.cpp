#include "tvrx_cs/shell/model/PriceListFilter.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/Evaluator.h"
#include "client/RunFormats.h"

namespace tvrx {

namespace {

const char *const kComparisons[] = {"<", "<=", "=", ">=", ">", "<>"};

} // namespace

void TPriceOtborInfo::ClearGroups()
{
    group.clear();
    for (QString &s : subGroups)
        s.clear();
}

QString TPriceOtborInfo::ComparisonText() const
{
    return QString::fromLatin1(kComparisons[comparison >= 0 && comparison < 6 ? comparison : 4]);
}

mrl::db::Params TPriceOtborInfo::RecalcParams(int warehouse) const
{
    mrl::db::Params p{{"date_rc", date}, {"ID_SCLAD", warehouse}, {"price_list_only", priceListOnly},
                      {"balance", balanceKind}, {"op", ComparisonText()}, {"value", comparisonValue}};
    if (useGoodsFilter && !group.isEmpty()) {
        p.insert(QStringLiteral("group"), group);
        for (int i = 0; i < 5 && !subGroups[i].isEmpty(); ++i)
            p.insert(QStringLiteral("group%1").arg(i + 2), subGroups[i]);
    }
    return p;
}

QStringList TPriceOtborInfo::FormTable() const
{
    QStringList table;
    for (int i = 1; i <= 7; ++i)
        table << QStringLiteral("PRIC%1%2").arg(i).arg(order == 2 ? QStringLiteral("_G") : QString());
    for (int i = 1; i <= 4; ++i)
        table << QStringLiteral("SENIC%1").arg(i);
    return table;
}

QString TPriceOtborInfo::FormName() const
{
    return contentVariant < 0 || contentVariant > 10 ? QString() : FormTable().at(contentVariant);
}

QString TPriceOtborInfo::GetGroupPath() const
{
    if (group.isEmpty())
        return {};
    QString path = group;
    for (int i = 0; i < 5 && !subGroups[i].isEmpty(); ++i)
        path += QStringLiteral("//") + subGroups[i];
    return path;
}

QString TPriceOtborInfo::ParamText(int warehouse) const
{
    const QStringList values = {QString::number(warehouse),   FormatDate(date),
                                QString::number(balanceKind), QString::number(comparison),
                                FormatFloat(comparisonValue), QString::number(order),
                                QString::number(int(priceListOnly)), QString::number(int(recalcFromCurrency))};
    return values.join(QStringLiteral("//"));
}

void RegisterPriceListFunctions()
{
    using namespace mrl::eval;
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
