/*
 * Builds the caption that describes the global filter in words, and cuts the department part out
 * of a user name. The menu tells which conditions are on, the filter values supply their texts,
 * and the context adds the date text, the warehouses and the display settings. Each part is
 * appended to one growing string in a fixed order and brings its own separator in front. At the
 * end the warehouse text goes before or after that string, depending on how many warehouses are
 * chosen.
 */
#include "tvrx_cs/core/model/FilterCaption.h"

#include "platform/data/DisplayFormat.h"

#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include <QDate>

namespace tvrx {

namespace {

QString inQuotes(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Collects the caption during one call. It keeps only a reference to the menu, which must outlive
// it.
class Builder {
public:
    Builder(const IFilterMenu &menu) : m_menu(menu) {}

    bool on(const char *item) const { return m_menu.IsChecked(QString::fromLatin1(item)); }
    void add(const QString &part) { text += part; }
    // ", Label" "=" when exact, the value quoted.
    void exactPart(const char *item, const QString &label, bool exact, const QString &value)
    {
        if (on(item))
            add(label + (exact ? QStringLiteral("=") : QString()) + inQuotes(value));
    }
    // The sign before the label is strict and the one after it inclusive, so the text reads: from
    // < label <= to. The label has to bring both signs itself.
    void rangePart(const char *item, const QDate &from, const QString &label, const QDate &to)
    {
        if (on(item))
            add(QStringLiteral(", ") + mrl::data::format::dateText(from) + label + mrl::data::format::dateText(to));
    }

    // Starts empty and only grows through add; the separator in front of the first part is dealt
    // with when the warehouses are joined on.
    QString text;

private:
    const IFilterMenu &m_menu;
};

} // namespace

// Item states are read from the menu at the moment of the call, so the caption has to be built
// again after a filter change.
QString BuildFilterCaption(const IFilterMenu &menu, const TOtborValues &v, const TFilterCaptionContext &context)
{
    Builder b(menu);
    if (!context.dateText.isEmpty())
        b.add(QStringLiteral(", ") + context.dateText);

    // With OrgExact, code A1 and name Луч the part is , организ.="A1"(Луч); OrgShortName leaves
    // out the bracketed name. With OrgFullOnly the code is not shown and the quoted name stands
    // alone after "полн.".
    if (b.on(filter_item::Organization)) {
        b.add(QStringLiteral(", организ."));
        if (v.OrgFullOnly)
            b.add(QStringLiteral("полн."));
        // Exact wins over prefix when both are set.
        if (v.OrgExact)
            b.add(QStringLiteral("="));
        else if (v.OrgPrefix)
            b.add(QStringLiteral("=нач"));
        if (v.OrgFullOnly)
            b.add(inQuotes(v.OrgName));
        else
            b.add(inQuotes(v.OrgCode) + (v.OrgShortName ? QString() : QLatin1Char('(') + v.OrgName + QLatin1Char(')')));
    }
    if (b.on(filter_item::MyOrganization))
        b.add(QStringLiteral(", моя орг=") + inQuotes(v.MyOrgName));
    if (b.on(filter_item::OpKindList))
        b.add(QStringLiteral(", тип опер.") + v.OpKindListText);
    // Both marks can appear together, "=" first and "кроме" second.
    if (b.on(filter_item::OpKind))
        b.add(QStringLiteral(", тип опер.") + (v.OpKindExact ? QStringLiteral("=") : QString())
              + (v.OpKindExcept ? QStringLiteral("кроме") : QString()) + inQuotes(v.OpKind));
    // Here "кроме" comes before the comparison mark, for example , контракт кроме="12". The lone
    // space is added only when "кроме" would otherwise touch the quoted value.
    if (b.on(filter_item::Contract)) {
        b.add(QStringLiteral(", контракт "));
        if (v.ContractExcept)
            b.add(QStringLiteral("кроме"));
        if (v.ContractExact)
            b.add(QStringLiteral("="));
        else if (v.ContractPrefix)
            b.add(QStringLiteral("=нач"));
        else if (v.ContractExcept)
            b.add(QStringLiteral(" "));
        b.add(inQuotes(v.Contract));
    }
    b.exactPart(filter_item::ContactType, QStringLiteral(", тип контакт.орг."), v.ContactTypeExact, v.ContactType);
    b.exactPart(filter_item::ExtraInfo, QStringLiteral(", Доп.инф."), v.ExtraInfoExact, v.ExtraInfo);
    b.exactPart(filter_item::Activity, QStringLiteral(", вид деят.орг."), v.ActivityExact, v.Activity);
    b.exactPart(filter_item::BankCity, QStringLiteral(", город банка орг."), v.BankCityExact, v.BankCity);
    // The caption function is optional; without one the stored type is shown as it is.
    if (b.on(filter_item::OrgType))
        b.add(QStringLiteral(",тип орг.") +
              inQuotes(context.orgTypeCaption ? context.orgTypeCaption(v.OrgType) : v.OrgType));
    if (b.on(filter_item::Sum)) {
        // Trimming removes the padding to 15 characters, so with two decimals 1234.5 becomes
        // 1234.50. The number has a point and no group separators, whatever the locale.
        const auto sum = [&context](double value) {
            return QStringLiteral("%1").arg(value, 15, 'f', context.sumDecimals).trimmed();
        };
        b.add(QStringLiteral(", ") + sum(v.SumFrom) + QStringLiteral("<=Сумма<=") + sum(v.SumTo));
    }
    b.exactPart(filter_item::InfoSource, QStringLiteral(", информ."), v.InfoSourceExact, v.InfoSource);
    b.exactPart(filter_item::Seller, QStringLiteral(", продавец"), v.SellerExact, v.Seller);
    b.exactPart(filter_item::GoodsGroup, QStringLiteral(", группа "), v.GoodsGroupExact, v.GoodsGroup);
    // The path level is compared before the sign of the level is looked at, so it gets its own
    // wording. Level 2 gives ", подгруппы 2-го уровня= ", and a level that is not positive gives
    // ", группы= ".
    if (b.on(filter_item::Groups)) {
        if (v.GroupLevel == GroupPathLevel)
            b.add(QStringLiteral(", гр>подгр= ") + v.GroupListText);
        else if (v.GroupLevel > 0)
            b.add(QStringLiteral(", подгруппы ") + QString::number(v.GroupLevel) + QStringLiteral("-го уровня= ") +
                  v.GroupListText);
        else
            b.add(QStringLiteral(", группы= ") + v.GroupListText);
    }
    if (b.on(filter_item::Article))
        b.add(QStringLiteral(", артикул ")
              + (v.ArticleExact ? QStringLiteral("=") : v.ArticlePrefix ? QStringLiteral("=нач") : QString())
              + inQuotes(v.Article));
    b.exactPart(filter_item::Supplier, QStringLiteral(", товары поставщика "), v.SupplierExact, v.Supplier);
    if (b.on(filter_item::Purpose))
        b.add(QStringLiteral(", назначение товара ") + (v.PurposeExact ? QStringLiteral("=") : QString()) +
              (v.PurposeExcept ? QStringLiteral("кроме") : QString()) + inQuotes(v.Purpose));
    // "кроме " can stand before either mark, while exact and prefix exclude each other, exact
    // first.
    if (b.on(filter_item::GoodsKind))
        b.add(QStringLiteral(", Вид товара ") + (v.GoodsKindExcept ? QStringLiteral("кроме ") : QString())
              + (v.GoodsKindExact ? QStringLiteral("=") : v.GoodsKindPrefix ? QStringLiteral("=нач") : QString())
              + inQuotes(v.GoodsKind));
    b.exactPart(filter_item::Lot, QStringLiteral(", партия "), v.LotExact, v.Lot);
    b.rangePart(filter_item::Expiry, v.ExpiryFrom, QStringLiteral("<Срок годн.<="), v.ExpiryTo);
    b.rangePart(filter_item::ControlDate, v.ControlDateFrom, QStringLiteral("<Контр.дата<="), v.ControlDateTo);
    // The "empty date" choice replaces the range, so the two stored dates are not shown then. The
    // department date below follows the same rule.
    if (b.on(filter_item::ShipmentDate)) {
        if (v.ShipDateEmpty)
            b.add(QStringLiteral("<Дата отгрузки=пустая>"));
        else
            b.rangePart(filter_item::ShipmentDate, v.ShipDateFrom, QStringLiteral("<Дата отгрузки<="), v.ShipDateTo);
    }
    if (b.on(filter_item::DepartmentDate)) {
        if (v.DeptDateEmpty)
            b.add(QStringLiteral("<Дата передачи в отдел=пустая>"));
        else
            b.rangePart(filter_item::DepartmentDate, v.DeptDateFrom, QStringLiteral("<Дата передачи в отдел<="),
                        v.DeptDateTo);
    }
    b.rangePart(filter_item::CorrectionDate, v.CorrDateFrom, QStringLiteral("<Дата коррекции<="), v.CorrDateTo);
    b.rangePart(filter_item::CorrectionOrCreation, v.CorrOrCreateFrom, QStringLiteral("<Создание или коррекция<="),
                v.CorrOrCreateTo);
    b.rangePart(filter_item::CreationDate, v.CreateDateFrom, QStringLiteral("<Дата создания<="), v.CreateDateTo);

    static const std::pair<const char *, const char *> paid[] = {{filter_item::Paid, ", оплачен."},
                                                                 {filter_item::Unpaid, ", неоплач."},
                                                                 {filter_item::PartlyPaid, ", част.оплач."},
                                                                 {filter_item::FullyUnpaid, ", полн.неоплач."},
                                                                 {filter_item::PaidOrPartly, ", оплач.+част.оплач."}};
    // Only the first checked item of this table is named; the order of the rows decides which one.
    for (const auto &[item, part] : paid)
        if (b.on(item)) {
            // The parts are Cyrillic literals held as plain char, so they are decoded as UTF-8;
            // Latin-1 is enough for the item names.
            b.add(QString::fromUtf8(part));
            break;
        }
    static const std::pair<const char *, const char *> switches[] = {
        {filter_item::Accounted, ", учитыв."},   {filter_item::NotAccounted, ", неучит."},
        {filter_item::Marked, ", отмеч."},       {filter_item::NotMarked, ", неотмеч."},
        {filter_item::Currency, ", валют."},     {filter_item::Roubles, ", рубли"},
        {filter_item::Returned, ", возвращен."}, {filter_item::NotReturned, ", невозвращ."},
        {filter_item::Cash, ", наличные"},       {filter_item::NonCash, ", безналич."}};
    // Without a break here, every checked item adds its part, in table order.
    for (const auto &[item, part] : switches)
        if (b.on(item))
            b.add(QString::fromUtf8(part));

    // Appended without a menu check or a separator: the text must bring its own comma, and an
    // empty one changes nothing.
    b.add(context.templateFilterText);
    if (b.on(filter_item::OrgGroups))
        b.add(QStringLiteral(",группы-%1").arg(v.OrgGroupsText));

    const QString warehouses = QStringLiteral("Склад ") + inQuotes(context.warehouseNames);
    // With one warehouse or all of them the warehouses lead, and the parts follow with their
    // commas intact: Склад "A", моя орг="B".
    if (context.allWarehouses || context.warehouseCount < 2)
        return warehouses + b.text;
    QString text = b.text;
    // With several warehouses the filter text leads, so its first separator must go. Counting the
    // spaces covers both forms in use: ", моя" loses two characters, ",тип" loses one.
    if (text.startsWith(QLatin1Char(','))) {
        int i = 1;
        while (i < text.size() && text.at(i) == QLatin1Char(' '))
            ++i;
        text.remove(0, i);
    }
    // Without filter parts the caption is the warehouse text alone, with no comma before it.
    if (!text.isEmpty())
        text += QStringLiteral(", ");
    return text + warehouses;
}

// The suffix starts at the first "#" and includes it: "user#3" gives "#3". Without a "#" the
// result is false and text keeps its old value.
bool DepartmentSuffix(const QString &userName, QString &text)
{
    const int at = userName.indexOf(QLatin1Char('#'));
    if (at < 0)
        return false;
    text = userName.mid(at);
    return true;
}

} // namespace tvrx
