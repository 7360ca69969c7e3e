/*
 * Gives access to the session's filter values and converts them to and from flat key maps for
 * storage. Three tables pair each key with a member of TOtborValues, and reading and writing walk
 * the same tables, so one new row covers both directions. A value without a row, such as the date
 * ranges or the group list, is neither stored nor restored.
 */
#include "tvrx_cs/core/model/OtborValues.h"

#include "tvrx_cs/core/model/TvrxSession.h"

namespace tvrx {

TOtborValues &OtborValues()
{
    return TTvrxSession::Current().otborValues;
}

TOtborSelectors &OtborSelectors()
{
    return TTvrxSession::Current().otborSelectors;
}

QString CutToCapacity(const QString &text, int capacity)
{
    return text.left(capacity);
}

namespace {

using V = TOtborValues;

// The capacity is in characters and is applied on reading only; writing puts out the member as it
// is.
struct TextKey {
    const char *key;
    QString V::*field;
    int capacity;
};
// The hash lookup respects letter case, so the uneven spelling of the keys matters: after a change
// here, values stored under the old key are no longer found.
constexpr TextKey kTextKeys[] = {
    {"Sl_Org", &V::OrgCode, 8},         {"sl_CompleteOrg", &V::OrgName, 150}, {"briefSl_MyOrg", &V::MyOrgCode, 8},
    {"Sl_MyOrg", &V::MyOrgName, 70},    {"SelTypeOrg", &V::OrgType, 1},       {"SelContact", &V::ContactType, 30},
    {"SelDOPINF", &V::ExtraInfo, 30},   {"SelVIDDEAT", &V::Activity, 30},     {"SELGORBANK", &V::BankCity, 30},
    {"Sl_vidoper", &V::OpKind, 30},     {"Sl_Contr", &V::Contract, 20},       {"Sl_inf", &V::InfoSource, 30},
    {"Sl_prod", &V::Seller, 20},        {"Sl_Group", &V::GoodsGroup, 30},     {"Sl_Tovar", &V::Article, 20},
    {"Sl_POSTAV", &V::Supplier, 50},    {"Sl_nazn", &V::Purpose, 30},         {"Sl_VidTov", &V::GoodsKind, 20},
    {"Common_SlPartia_Tovar", &V::Lot, 20},
};

struct OptionKey {
    const char *key;
    bool V::*field;
};
constexpr OptionKey kOptionKeys[] = {
    {"AccuranceSel_Org", &V::OrgExact},         {"AccuranceSel_Orgn", &V::OrgPrefix},
    {"ShortFullSel_Org", &V::OrgShortName},     {"BriefAndFullSel_Org", &V::OrgBriefAndFull},
    {"OnlyFullSel_Org", &V::OrgFullOnly},       {"AccuranceSel_Contact", &V::ContactTypeExact},
    {"AccuranceSel_DOPINF", &V::ExtraInfoExact}, {"AccuranceSel_VIDDEAT", &V::ActivityExact},
    {"AccuranceSel_gorbank", &V::BankCityExact}, {"AccuranceSel_vidoper", &V::OpKindExact},
    {"BesideSel_vidoper", &V::OpKindExcept},    {"AccuranceSel_Contr", &V::ContractExact},
    {"AccuranceSel_Contrn", &V::ContractPrefix}, {"BesideSel_Contr", &V::ContractExcept},
    {"AccuranceSel_inf", &V::InfoSourceExact},  {"AccuranceSel_prod", &V::SellerExact},
    {"AccuranceSel_Group", &V::GoodsGroupExact}, {"AccuranceSel_Tovar", &V::ArticleExact},
    {"Sel_Tovarnach", &V::ArticlePrefix},       {"AccuranceSel_POSTAV", &V::SupplierExact},
    {"AccuranceSel_nazn", &V::PurposeExact},    {"BesideSel_nazn", &V::PurposeExcept},
    {"AccuranceSel_VidTov", &V::GoodsKindExact}, {"AccuranceSel_VidTovN", &V::GoodsKindPrefix},
    {"BesideSel_VidTov", &V::GoodsKindExcept},
};

struct SumKey {
    const char *key;
    double V::*field;
};
constexpr SumKey kSumKeys[] = {{"Sl_Sum1", &V::SumFrom}, {"Sl_Sum2", &V::SumTo}};

} // namespace

void OtborValuesFromKeys(const QHash<QString, QString> &texts, const QHash<QString, bool> &options,
                         TOtborValues &values)
{
    for (const TextKey &k : kTextKeys) {
        const auto found = texts.constFind(QString::fromLatin1(k.key));
        // An absent key leaves the current value alone, while a key present with empty text clears
        // it.
        if (found != texts.constEnd())
            values.*k.field = CutToCapacity(*found, k.capacity);
    }
    for (const OptionKey &k : kOptionKeys) {
        const auto found = options.constFind(QString::fromLatin1(k.key));
        if (found != options.constEnd())
            values.*k.field = *found;
    }
    for (const SumKey &k : kSumKeys) {
        bool ok = false;
        // No separate test for the key is needed: an absent one yields empty text, which fails to
        // convert and leaves the sum unchanged. The conversion expects a decimal point, so "12.5"
        // is taken and "12,5" is ignored.
        const double sum = texts.value(QString::fromLatin1(k.key)).trimmed().toDouble(&ok);
        if (ok)
            values.*k.field = sum;
    }
}

void OtborValuesToKeys(const TOtborValues &values, QHash<QString, QString> &texts, QHash<QString, bool> &options)
{
    for (const TextKey &k : kTextKeys)
        texts.insert(QString::fromLatin1(k.key), values.*k.field);
    for (const OptionKey &k : kOptionKeys)
        options.insert(QString::fromLatin1(k.key), values.*k.field);
    // Up to 15 significant digits with a decimal point, the form the reading side parses: 1234.5
    // is stored as "1234.5".
    for (const SumKey &k : kSumKeys)
        texts.insert(QString::fromLatin1(k.key), QString::number(values.*k.field, 'g', 15));
}

} // namespace tvrx
