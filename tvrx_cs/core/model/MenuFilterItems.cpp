/*
 * Turns the reference-book filter items into SQL conditions and into readable text. For
 * conditions, a static table maps an item name to its parameter and to members of TOtborValues;
 * TOtborMenuParams reads the values through it and AddMenuFilterCondition passes the result on to
 * the condition builder. The text is built separately, from line formats written out in
 * DescribeMenuFilters, so a new item has to be added in both places.
 */
#include "tvrx_cs/core/model/MenuFilterItems.h"

#include "tvrx_cs/core/model/SqlText.h"

#include "server/period/SettlementItems.h"

#include "platform/base/Errors.h"

namespace tvrx {

namespace {

// Replaces "%s" and "%d" of Format, in order, by Args, in one pass (a value
// holding "%s" stays as it is).
QString formatLine(const QString &format, const QStringList &args)
{
    // Inserted values are not scanned again: "a=%s,b=%d" with the arguments "%s" and "1" gives
    // "a=%s,b=1". A placeholder without an argument becomes empty text, because QStringList::value
    // returns an empty string past the end. Any other percent sign, including one at the very end,
    // is copied as it is.
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('%') && i + 1 < format.size()
            && (format.at(i + 1) == QLatin1Char('s') || format.at(i + 1) == QLatin1Char('d'))) {
            out += args.value(next++);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The reference-book filter items: component name, parameter name and
// where the item's value and flags are in the filter values.
struct MenuFilterSpec {
    const char *item;
    const char *param;
    // Pointers to members: the table names the place of a value, and the actual TOtborValues
    // object is supplied at lookup time.
    QString TOtborValues::*value;
    bool TOtborValues::*exact; // nullptr: always exact when alwaysExact, else never
    // A null prefix or negate pointer means that the item has no such option, and it reads as
    // false.
    bool TOtborValues::*prefix;
    bool TOtborValues::*negate;
    bool alwaysExact;
};

// Names and parameters are read as Latin-1 text. NTipOrg is the one row with alwaysExact, so it
// needs no flag member.
const MenuFilterSpec MenuFilters[] = {
    {"NVidDeat", "selviddeat", &TOtborValues::Activity, &TOtborValues::ActivityExact, nullptr, nullptr, false},
    {"Nvidoper", "sl_vidoper", &TOtborValues::OpKind, &TOtborValues::OpKindExact, nullptr,
     &TOtborValues::OpKindExcept, false},
    {"NTipPart", "selContact", &TOtborValues::ContactType, &TOtborValues::ContactTypeExact, nullptr, nullptr,
     false},
    {"N39", "sl_contr", &TOtborValues::Contract, &TOtborValues::ContractExact, &TOtborValues::ContractPrefix,
     &TOtborValues::ContractExcept, false},
    {"NDOPINF", "seldopinf", &TOtborValues::ExtraInfo, &TOtborValues::ExtraInfoExact, nullptr, nullptr, false},
    {"NTipOrg", "SelTypeOrg", &TOtborValues::OrgType, nullptr, nullptr, nullptr, true},
    {"NGORODBANK", "selgorbank", &TOtborValues::BankCity, &TOtborValues::BankCityExact, nullptr, nullptr, false},
    {"N38", "sl_org", &TOtborValues::OrgCode, &TOtborValues::OrgExact, &TOtborValues::OrgPrefix, nullptr, false},
    {"N41", "SL_INF", &TOtborValues::InfoSource, &TOtborValues::InfoSourceExact, nullptr, nullptr, false},
};

// The result points into the static table, so it stays valid and must not be deleted; null means
// an unknown name.
const MenuFilterSpec *findMenuFilter(const QString &itemName)
{
    for (const MenuFilterSpec &s : MenuFilters)
        if (itemName.compare(QLatin1String(s.item), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// The first entry with the name decides, even when a later duplicate is checked.
bool isChecked(const QList<TMenuFilterItem> &items, const char *name)
{
    for (const TMenuFilterItem &i : items)
        if (i.Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i.Checked;
    return false;
}

} // namespace

// ---- Reference-book filters --------------------------------------------------

TOtborMenuParams::TOtborMenuParams(const QString &itemName, const TOtborValues &values)
{
    // An unknown name leaves the defaults, with Valid false, and callers have to test it before
    // using the rest.
    const MenuFilterSpec *s = findMenuFilter(itemName);
    if (!s)
        return;
    Valid = true;
    ParamName = QLatin1String(s->param);
    // For "n38" the row is N38, so this reads values.OrgCode, and Exact and Prefix come from
    // OrgExact and OrgPrefix.
    Value = values.*(s->value);
    // The pointer is tested before it is used: reading through a null member pointer is undefined
    // behaviour.
    Exact = s->alwaysExact || (s->exact && values.*(s->exact));
    Prefix = s->prefix && values.*(s->prefix);
    Negate = s->negate && values.*(s->negate);
}

void AddMenuFilterCondition(const TMenuFilterItem &item, const TOtborValues &values, SqlCondition &where,
                            const QString &fieldExpr)
{
    // This test comes before the name lookup, so an unchecked item with an unknown name adds
    // nothing and raises nothing.
    if (!item.Checked)
        return;
    const TOtborMenuParams p(item.Name, values);
    if (!p.Valid)
        throw mrl::InternalError(QStringLiteral("Пункт меню «%1» не задаёт отбор по справочнику").arg(item.Name));
    where.add(srv::ReferenceCondition(fieldExpr, {p.Value, p.Exact, p.Prefix, p.Negate}, p.ParamName));
}

QString DescribeMenuFilters(const TOtborValues &v, const QList<TMenuFilterItem> &items, const QString &dateText)
{
    // The break is added even to an empty dateText, so the item lines start on the second line in
    // either case.
    QString text = dateText + LineBreak;
    // The order of args has to follow the placeholders in the format, since formatLine matches
    // them by position only.
    auto line = [&](const char *item, const QString &format, const QStringList &args) {
        if (isChecked(items, item))
            text += formatLine(format, args) + LineBreak;
    };
    line("NVidDeat", QStringLiteral("Вид деятельности (NVidDeat)\t selviddeat=%s , accurancesel_viddeat=%d"),
         {v.Activity, flag(v.ActivityExact)});
    line("Nvidoper",
         QStringLiteral("Тип операции (nvidoper)\tsl_vidoper=%s, accurancesel_vidoper =%d ,besidesel_vidoper =%d"),
         {v.OpKind, flag(v.OpKindExact), flag(v.OpKindExcept)});
    line("NTipPart", QStringLiteral("Тип контактов организации (NTipPart)\tselContact=%s,accurancesel_Contact=%d"),
         {v.ContactType, flag(v.ContactTypeExact)});
    line("N39", QStringLiteral("контракт (n39)\tsl_contr=%s , accurancesel_Contr=%d,Besidesel_Contr=%d"),
         {v.Contract, flag(v.ContractExact), flag(v.ContractExcept)});
    line("NDOPINF", QStringLiteral("информации (ndopinf)\tseldopinf=%s,accurancesel_dopinf=%d"),
         {v.ExtraInfo, flag(v.ExtraInfoExact)});
    line("NTipOrg", QStringLiteral("тип орг.(NTipOrg)\tSelTypeOrg=%s"), {v.OrgType});
    line("NGORODBANK", QStringLiteral("Город бюанка (NGorodBank)\tselgorbank=%s;accurancesel_gorbank=%d"),
         {v.BankCity, flag(v.BankCityExact)});
    // OrgName, OrgShortName and OrgFullOnly appear in this text only; the condition for N38 uses
    // the code, exact and prefix members.
    line("N38",
         QStringLiteral("организации (n38)\tsl_org=%s,Sl_Completeorg=%s,AccuranceSel_Org=%d,"
                        "AccuranceSel_Orgn=%d,Shortfullsel_Org=%d, Onlyfullsel_Org=%d"),
         {v.OrgCode, v.OrgName, flag(v.OrgExact), flag(v.OrgPrefix), flag(v.OrgShortName), flag(v.OrgFullOnly)});
    line("N41", QStringLiteral("информации (N41)\tSL_INF=%s,accurancesel_INF=%d"),
         {v.InfoSource, flag(v.InfoSourceExact)});
    return text;
}

} // namespace tvrx
