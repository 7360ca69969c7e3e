/*
 * Fills and hands on the requisites held in a TDocValues. One table pairs each payee column and
 * its payer twin with a member of TChosenOrg, so a single loop can fill or empty either side. A
 * new document goes through ResetDocRequisites, which decides by page which side gets the current
 * organisation. Texts reach the record through SetRequisite, which checks the column name and cuts
 * the text. Before a save, SetRequisiteProcParams turns the record and its two dates into named
 * parameters.
 */
#include "tvrx_cs/documents/model/DocRequisites.h"

#include "tvrx_cs/core/model/OwnFirm.h"

#include "platform/base/Errors.h"

namespace tvrx {

namespace {

// The current organisation's values in the order of the payee and of the
// payer fields.
struct OrgField {
    const char *payee;
    const char *payer;
    QString TChosenOrg::*value;
};
// RequisiteColumns() must know both names of a row: SetRequisite throws on an unknown one, and
// copyOrg would then stop part way through a side.
const OrgField kOrgFields[] = {
    {"POLCH_POR", "PLATEL_POR", &TChosenOrg::NAMEP_USER}, {"C_ADRESS_P", "L_ADRESS_P", &TChosenOrg::ADRES_USER},
    {"C_BANK_POR", "L_BANK_POR", &TChosenOrg::BANK_USER}, {"C_TOWN_POR", "L_TOWN_POR", &TChosenOrg::TOWNB_USER},
    {"C_COD_POR", "L_COD_POR", &TChosenOrg::COD_B_USER},  {"C_CR1_POR", "L_DEB_POR", &TChosenOrg::SCT_B_USER},
    {"C_CR2_POR", "L_DEB2_POR", &TChosenOrg::SCT_2_USER}, {"C_TEL1_POR", "L_TEL1_PLA", &TChosenOrg::TEL1_USER},
    {"C_TEL2_POR", "L_TEL2_PLA", &TChosenOrg::TEL2_USER}, {"C_FAX_POR", "L_FAX_PLAT", &TChosenOrg::FAX_USER},
    {"C_INN_POR", "L_INN_POR", &TChosenOrg::PST_B_USER},  {"C_OKONH", "L_OKONH", &TChosenOrg::OKONH_USER},
    {"C_OKPO_POR", "L_OKPO_POR", &TChosenOrg::OKPO_USER}, {"C_KPP", "L_KPP", &TChosenOrg::KPP},
};
// The register keeps longer bank codes than the organisation's card shows.
constexpr int OrgBankCodeLength = 10;

// The texts the save procedure takes, in its order.
const char *const kProcTexts[] = {
    "POLCH_POR",  "L_ADRESS_P", "L_BANK_POR", "L_TOWN_POR", "L_COD_POR",  "L_DEB_POR",  "L_DEB2_POR",
    "C_ADRESS_P", "C_BANK_POR", "C_TOWN_POR", "C_COD_POR",  "C_CR1_POR",  "C_CR2_POR",  "L_TEL1_PLA",
    "L_TEL2_PLA", "L_FAX_PLAT", "PLATEL_POR", "C_TEL1_POR", "C_TEL2_POR", "C_FAX_POR",  "C_INN_POR",
    "C_OKONH",    "C_OKPO_POR", "L_INN_POR",  "L_OKONH",    "L_OKPO_POR", "G_OTPR_POR", "G_POL_POR",
    "N_PR_DOC",
};

// No organisation gives an empty text for every field, which is how copyOrg clears a side. Only
// the bank code is cut here; SetRequisite then applies the column's own width, so the smaller
// limit wins.
QString orgValue(const TChosenOrg *org, const OrgField &f)
{
    if (!org)
        return {};
    const QString &v = org->*f.value;
    return f.value == &TChosenOrg::COD_B_USER ? CutToCharacters(v, OrgBankCodeLength) : v;
}

void copyOrg(TRequisites &r, const TChosenOrg *org, bool payee)
{
    for (const OrgField &f : kOrgFields)
        SetRequisite(r, QLatin1String(payee ? f.payee : f.payer), orgValue(org, f));
}

// An unset text goes as an empty string, never as NULL.
QString textParam(const TRequisites &r, const char *column)
{
    const QString v = r.text(QLatin1String(column));
    return v.isNull() ? QStringLiteral("") : v;
}

// A missing date becomes a null that still carries the date-time type.
QVariant dateParam(const QDate &date)
{
    return date.isValid() ? QVariant(date.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime));
}

} // namespace

QString CutToCharacters(const QString &text, int count)
{
    // Counts UTF-16 units, since left() cuts by them. For "A", a surrogate pair and "B" with a
    // count of 2, units goes 0, 1, 3 and the pair stays whole. A high half at the very end counts
    // as one unit.
    int units = 0;
    for (int n = 0; n < count && units < text.size(); ++n)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

void SetRequisite(TRequisites &record, const QString &column, const QString &value)
{
    // The record is keyed by the upper-case name, so "c_kpp" and "C_KPP" fill the same entry.
    const QString key = column.toUpper();
    for (const TRequisiteColumn &c : RequisiteColumns())
        if (key == QLatin1String(c.column)) {
            record.texts.insert(key, CutToCharacters(value, c.capacity));
            return;
        }
    throw mrl::InternalError(QStringLiteral("Нет реквизита %1").arg(column));
}

TChosenOrg CurrentOrgRequisites()
{
    const TOwnFirm &f = OwnFirm();
    TChosenOrg o;
    o.N_USER = f.OwnFirmCode;
    o.NAME_USER = f.Name_User;
    o.NAMEP_USER = f.NameP_User;
    o.ADRES_USER = f.adres_user;
    o.BANK_USER = f.Bank_User;
    o.TOWNB_USER = f.TOWNB_USER;
    o.COD_B_USER = f.COD_B_USER;
    o.SCT_B_USER = f.SCT_B_USER;
    o.SCT_2_USER = f.SCT_2_USER;
    o.TEL1_USER = f.Tel1_user;
    o.TEL2_USER = f.Tel2_user;
    o.FAX_USER = f.fax_user;
    o.PST_B_USER = f.PST_B_USER;
    o.OKONH_USER = f.OKONH_User;
    o.OKPO_USER = f.OKPO_User;
    o.KPP = f.KPP;
    return o;
}

void StoreDocRequisites(TDocValues &values, const TChosenOrg *currentOrg)
{
    copyOrg(values.requisites, currentOrg, true);
}

void ResetDocRequisites(TDocValues &values, int page, const TChosenOrg *currentOrg, const QDate &today)
{
    TRequisites &r = values.requisites;
    // An outgoing invoice or bill makes the current organisation the payee and empties the payer;
    // an incoming invoice does the reverse. Other pages, assembly among them, get it on both
    // sides.
    switch (page) {
    case PageOutgoing:
    case PageBill:
        copyOrg(r, nullptr, false);
        StoreDocRequisites(values, currentOrg);
        break;
    case PageIncoming:
        copyOrg(r, nullptr, true);
        copyOrg(r, currentOrg, false);
        break;
    default:
        StoreDocRequisites(values, currentOrg);
        copyOrg(r, currentOrg, false);
        break;
    }
    // No row of kOrgFields covers these texts, so without this they would carry over from the
    // previous document.
    SetRequisite(r, QStringLiteral("G_OTPR_POR"), {});
    SetRequisite(r, QStringLiteral("G_POL_POR"), {});
    SetRequisite(r, QStringLiteral("N_PR_DOC"), {});
    values.PayDocNo.clear();
    values.PayDocDate = QDate();
    values.ReceiptDate = today;
}

void SetRequisiteProcParams(const TDocValues &values, mrl::db::Params &params)
{
    for (const char *name : kProcTexts)
        params.insert(QLatin1String(name), textParam(values.requisites, name));
    params.insert(QStringLiteral("D_PR_DOC"), dateParam(values.PayDocDate));
    params.insert(QStringLiteral("POLSC_DATE"), dateParam(values.ReceiptDate));
    // The KPP pair is not in kProcTexts and is added apart.
    params.insert(QStringLiteral("C_KPP"), textParam(values.requisites, "C_KPP"));
    params.insert(QStringLiteral("L_KPP"), textParam(values.requisites, "L_KPP"));
}

} // namespace tvrx
