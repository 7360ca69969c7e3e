/*
 * Turns a name written in a template into the text of a record's field. Constant tables pair names
 * with columns and are folded once into two hashes, one for the record being printed and one for
 * the firm's own organisation. GetBookmarkValue() normalises the name, tries the record hash first
 * and then the own one, and reads the column from whichever data set holds it. A name found in
 * neither hash, or a column no data set has, is reported by false, which differs from a known
 * field that is empty.
 */
#include "crm/printing/model/PrintBookmarks.h"

#include <QHash>

namespace crm {

namespace {

// One row of the tables below. The name is either a suffix that tables() completes with a prefix
// or, in kOthers, the whole name. It is UTF-8 and must be in upper case, since lookups upper-case
// the wanted name but not the stored one.
struct Pair {
    const char *name;
    const char *column;
};

// The organisation group; the own organisation's names are "МОЯОРГ_" with
// the same suffixes.
constexpr Pair kOrganization[] = {
    {"КРАТКО", "N_USER"},           {"ПОЛНОЕ", "NAME_USER"},         {"ТЕЛОДИН", "TEL1_USER"},
    {"ТЕЛДВА", "TEL2_USER"},        {"ФАКС", "FAX_USER"},            {"КТРСРОК", "KNTRS_USER"},
    {"КРЕДИТ", "KREDIT"},           {"ПЛАТИМЯ", "NAMEP_USER"},       {"БАНК", "BANK_USER"},
    {"РАСЧСЧЁТ", "SCT_B_USER"},     {"КОРРСЧЁТ", "SCT_2_USER"},      {"БИК", "COD_B_USER"},
    {"ГОРОДБАНКА", "TOWNB_USER"},   {"ИНН", "PST_B_USER"},           {"АДРЕС", "ADRES_USER"},
    {"ДОПИНДЕКС", "INDEX_USER"},    {"ТИПКОНТ", "CP_2"},             {"ВИДДЕЯТ", "CP_1"},
    {"ДОЛГ", "DOLG"},               {"РЕГНОМЕР", "REGIS_USER"},      {"ДОПРЕГНОМЕР", "DOPRG_USER"},
    {"ЭЛПОЧТА", "EMAIL_USER"},      {"МОЯОРГ", "_DESCR"},            {"СКИДКА", "SKIDKAPRCNT"},
    {"ДОЛГВАЛ", "DOLGVALUT"},       {"ВАЛЮТА", "VALUTA"},            {"ОКОНХ", "OKONH_USER"},
    {"ОКПО", "OKPO_USER"},          {"ПРИМ", "PRIMECH"},             {"КПП", "KPP"},
    {"ИСТОЧНИК", "PI_SOURCE_INFO"}, {"ИСТОЧНИК_ПОДГР", "PI_SOURCE_INFO2"}, {"ОТРАСЛЬ", "PI_SPHERE"},
    {"ОТРАСЛЬ_ПОДГР", "PI_SPHERE2"}, {"ДАТАРЕГ", "PI_REG_DATE"},     {"WWW", "PI_WWW"},
    {"ПЕРСПЕКТИВА", "PI_PERSPECTIVE"}, {"СТРАНА", "PI_COUNTRY"},     {"РЕГИОН", "PI_REGION"},
    {"ГОРОД", "PI_TOWN"},           {"ХАРАКТЕРИСТИКА", "PI_DESCR"},  {"ИНИЦИАТОР", "PI_INITIATOR"},
    {"ФАКТАДРЕС", "PI_ADRES"},
};

// A contact's names: "КНТ_" for a planned one, "ИСТ_" for history.
constexpr Pair kContact[] = {
    {"ДАТА", "CN_DATECALC"},   {"ВРЕМЯ", "CN_TIMECALC"},          {"ВИД", "CN_CV_VALUE"},
    {"ОПИСАНИЕ", "CN_DESCR"},  {"ЦЕЛЬ", "CN_PURPOSE"},             {"ПРИМЕЧАНИЕ", "CN_NOTE"},
    {"СПЕЦОТМЕТКИ", "CN_SPECIAL_MARKS"}, {"ИНИЦИАТОР", "CN_IN_VALUE"}, {"ПРИОРИТЕТ", "CN_PR_VALUE"},
    {"ЛИЦО", "CP_NAME"},
};

// These names carry their prefix already and are stored as they stand. Different names may share a
// column: "КТЛ_ФИО" reads CP_NAME just as "КНТ_ЛИЦО" does.
constexpr Pair kOthers[] = {
    {"ДОГ_НОМЕР", "DG_NUMBER"},
    {"ДОГ_ДОПНОМЕР", "DG_DOPNUMBER"},
    {"ДОГ_ТИП", "DG_TD_VALUE"},
    {"ДОГ_СТАТУС", "DG_SD_VALUE"},
    {"ДОГ_ДАТА", "DG_DATE"},
    {"ДОГ_КОНТРАКТ", "DG_CODE_KONTRACT"},
    {"ДОГ_ДНАЧАЛА", "DG_DATE_BEGIN"},
    {"ДОГ_ДОКОНЧАНИЯ", "DG_DATE_END"},
    {"ДОГ_ОПИСАНИЕ", "DG_DESCR"},
    {"ДОГ_ПРИМЕЧАНИЕ", "DG_NOTE"},
    {"ДОГ_СПЕЦОТМЕТКИ", "DG_SPECIAL_MARKS"},
    {"ДОГ_ОСНДЕЙСТВПАРТНЁР", "DG_REASON_PARTNER"},
    {"ДОГ_ОСНДЕЙСТВНАШЕ", "DG_REASON"},
    {"ДОГ_СУМРУБ", "DG_SUM_RUB"},
    {"ДОГ_СУМВАЛ", "DG_SUM_VALUT"},
    {"ДОГ_КОДВАЛ", "DG_CODVALUT"},
    {"ЭТАП_НОМЕР", "ST_NUMBER"},
    {"ЭТАП_СТАТУС", "ST_SD_VALUE"},
    {"ЭТАП_ДНАЧАЛА", "ST_DATE_BEGIN"},
    {"ЭТАП_ДОКОНЧАНИЯ", "ST_DATE_END"},
    {"ЭТАП_ОПИСАНИЕ", "ST_DESCR"},
    {"ЭТАП_СУМРУБ", "ST_SUM_RUB"},
    {"ЭТАП_СУМВАЛ", "ST_SUM_VALUT"},
    {"ЭТАП_КОДВАЛ", "ST_CODVALUT"},
    {"ЭТАП_КОД", "ST_CODE"},
    {"ЭТАП_ПРИМЕЧАНИЕ", "ST_NOTE"},
    {"ЭТАП_УСЛОВИЕ", "ST_COND"},
    {"ОПЛ_ДАТА", "OP_DATE"},
    {"ОПЛ_ОПИСАНИЕ", "OP_DESCR"},
    {"ОПЛ_СУМРУБ", "OP_SUM_RUB"},
    {"ОПЛ_СУМВАЛ", "OP_SUM_VALUT"},
    {"ОПЛ_КОДВАЛ", "OP_CODVALUT"},
    {"ОПЛ_КТОПЛАТИТ", "OP_WHOPAYER"},
    {"ТВР_АРТИКУЛ", "PR_ARTICUL"},
    {"ТВР_НАЗВАНИЕ", "PR_NAME"},
    {"ТВР_ЦЕНАРУБ", "TV_PRICE_RUB"},
    {"ТВР_ЦЕНАВАЛ", "TV_PRICE_VAL"},
    {"ТВР_ЦЕНАСКДРУБ", "TV_PRICE_RUB_END"},
    {"ТВР_ЦЕНАСКДВАЛ", "TV_PRICE_VAL_END"},
    {"ТВР_СУММАРУБ", "TV_SUM_RUB"},
    {"ТВР_СУММАВАЛ", "TV_SUM_VAL"},
    {"ТВР_КОДВАЛЮТЫ", "TV_CODVALUT"},
    {"ТВР_ОПИСАНИЕ", "TV_DESCR"},
    {"ТВР_КОЛИЧЕСТВО", "TV_KOLVO"},
    {"ТВР_ПРИХРАСХ", "TV_ARRIVAL"},
    {"КТЛ_ФИО", "CP_NAME"},
    {"КТЛ_ДОЛЖНОСТЬ", "CP_POSITION"},
    {"КТЛ_ОТДЕЛ", "CP_DEP"},
    {"КТЛ_ТЕЛ", "CP_PHONE"},
    {"КТЛ_ЭЛПОЧТА", "CP_EMAIL"},
    {"КТЛ_ОПИСАНИЕ", "CP_DESCR"},
};

struct Tables {
    QHash<QString, QString> record; // upper-cased name -> column
    // Kept apart from the record names because the same columns are then read from another data
    // set, the one the sources open.
    QHash<QString, QString> own;
};

const Tables &tables()
{
    // Built on the first call and constant afterwards. The initialisation of a local static is
    // thread-safe in C++, so no lock is needed.
    static const Tables t = [] {
        Tables t;
        for (const Pair &p : kOrganization) {
            // One table row gives two names: "КРАТКО" becomes "ОРГ_КРАТКО" in one hash and
            // "МОЯОРГ_КРАТКО" in the other, both for N_USER.
            t.record.insert(QStringLiteral("ОРГ_") + QString::fromUtf8(p.name), QString::fromLatin1(p.column));
            t.own.insert(QStringLiteral("МОЯОРГ_") + QString::fromUtf8(p.name), QString::fromLatin1(p.column));
        }
        // Ten suffixes under two prefixes make twenty names. Planned contacts and history share
        // their columns, so the data sets passed in decide which of the two is read.
        for (const Pair &p : kContact)
            for (const char *prefix : {"КНТ_", "ИСТ_"})
                t.record.insert(QString::fromUtf8(prefix) + QString::fromUtf8(p.name), QString::fromLatin1(p.column));
        for (const Pair &p : kOthers)
            t.record.insert(QString::fromUtf8(p.name), QString::fromLatin1(p.column));
        return t;
    }();
    return t;
}

// "ОРГ_ПОЛНОЕ2" and "ОРГ_ПОЛНОЕ15" both become "ОРГ_ПОЛНОЕ"; a name of digits alone becomes empty
// and is then unknown. For this reason no name in the tables may end in a digit:
// GetBookmarkValue() could never reach it.
QString withoutTrailingDigits(QString name)
{
    while (!name.isEmpty() && name.back().isDigit())
        name.chop(1);
    return name;
}

} // namespace

// Digits are not cut here, so "ОРГ_ПОЛНОЕ2" passed directly is unknown. QHash::value() gives an
// empty string for a missing key.
QString BookmarkColumn(const QString &name) { return tables().record.value(name.toUpper()); }

QString OwnOrganizationColumn(const QString &name) { return tables().own.value(name.toUpper()); }

mrl::data::DataSet *DataSetWithColumn(const TDsArray &ds, const QString &column)
{
    // Null entries are skipped. When two sets have the same column, such as CP_NAME, the earlier
    // one answers even if it has no rows.
    for (mrl::data::DataSet *d : ds)
        if (d && d->findField(column))
            return d;
    return nullptr;
}

// On every false return the caller's value is left untouched; on true it has been replaced,
// possibly by empty text.
bool GetBookmarkValue(const QString &name, const TDsArray &ds, const TPrintSources &sources, QString &value)
{
    const QString bare = withoutTrailingDigits(name).toUpper();
    if (const QString column = BookmarkColumn(bare); !column.isEmpty()) {
        mrl::data::DataSet *d = DataSetWithColumn(ds, column);
        if (!d)
            return false;
        value.clear();
        // Rows are checked before the field is read: a set without rows still counts as an answer,
        // so the bookmark is filled with nothing instead of being reported as unresolved.
        if (d->isEmpty())
            return true;
        const mrl::data::Field &field = d->fieldByName(column);
        // A contact may have several persons, one per row, so these two names walk the whole set:
        // rows "A" and "B" give "A,B". The field reference is taken once and read again at each
        // row. Other names read only the row the set stands on.
        if (bare == QStringLiteral("КНТ_ЛИЦО") || bare == QStringLiteral("ИСТ_ЛИЦО")) {
            QStringList names;
            for (d->first(); !d->eof(); d->next())
                names << field.asString();
            value = names.join(u',');
            return true;
        }
        value = field.asString();
        return true;
    }
    if (const QString column = OwnOrganizationColumn(bare); !column.isEmpty()) {
        // The function is tested first because calling an empty std::function throws. The data set
        // is opened anew for each such name and closed on return, so the text must be taken from
        // the field before that.
        std::unique_ptr<mrl::data::DataSet> own = sources.ownOrganization ? sources.ownOrganization() : nullptr;
        if (!own)
            return false;
        const mrl::data::Field *field = own->findField(column);
        if (!field)
            return false;
        // Same rule as above: no rows gives empty text and success.
        value = own->isEmpty() ? QString() : field->asString();
        return true;
    }
    return false;
}

} // namespace crm
