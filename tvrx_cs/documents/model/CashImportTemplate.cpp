/*
 * Copies the outgoing page's header, document values and requisites into one configuration
 * section, key by key. The section is chosen first, from the register code or the common name, and
 * the register's own keys go in only for a register. Texts with a fixed width are cut on the way
 * by CutToCharacters, and the entry itself is only read.
 */
#include "tvrx_cs/documents/model/CashImportTemplate.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocRequisites.h"

#include "client/SaveConfig.h"

namespace tvrx {

namespace {

// The requisites keys and their widths.
const struct {
    // The same key names the requisite in the document and the entry in the section, so renaming
    // one here changes both; width is the limit in characters.
    const char *key;
    int width;
} kRequisiteKeys[] = {
    {"l_adress_p", 100}, {"l_bank_por", 100}, {"l_town_por", 28}, {"l_cod_por", 20},  {"l_deb_por", 40},
    {"l_deb2_por", 40},  {"polch_por", 110},  {"platel_por", 110}, {"c_adress_p", 100}, {"c_bank_por", 100},
    {"c_town_por", 28},  {"c_cod_por", 20},   {"c_cr1_por", 40},  {"c_cr2_por", 40},  {"l_tel1_pla", 20},
    {"l_tel2_pla", 20},  {"l_fax_plat", 20},  {"c_tel1_por", 20}, {"c_tel2_por", 20}, {"c_fax_por", 20},
    {"c_inn_por", 12},   {"c_okonh", 10},     {"c_okpo_por", 10}, {"l_inn_por", 12},  {"l_okonh", 10},
    {"l_okpo_por", 10},  {"g_otpr_por", 150}, {"g_pol_por", 150},
};

// Up to 15 significant digits without trailing zeros, with a point whatever the locale: 20 gives
// "20", 18.5 gives "18.5".
QString rate(long double value)
{
    return QString::number(double(value), 'g', 15);
}

} // namespace

QString CashTemplateSection(const QString &code)
{
    return code.isEmpty() ? QStringLiteral("Katran") : QStringLiteral("Katran:") + code;
}

bool SaveCashImportTemplate(TDocEntryModel &entry, const TKatranCashSettings &settings, bool forRegister)
{
    const QString code = settings.code.trimmed();
    // Checked before the section is opened; a blank code would otherwise name the common section
    // "Katran" and overwrite the template of all registers.
    if (forRegister && code.isEmpty())
        return false;
    // For the common template settings.code is ignored, even if filled.
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, CashTemplateSection(forRegister ? code : QString()));
    if (forRegister) {
        const QString variable = settings.variable.trimmed();
        cfg.WriteString(QStringLiteral("ID_perem"), variable.isEmpty() ? QStringLiteral("0") : variable);
        cfg.WriteBool(QStringLiteral("Oplata"), settings.markPaid);
    }
    // Fixed, so the template comes from the outgoing page whichever page the window shows.
    const int page = PageOutgoing;
    const TPageHeader &h = entry.header(page);
    const TDocValues &v = entry.doc.values(page);
    const TGoodsDocument &doc = entry.doc;
    const auto text = [&cfg](const char *key, const QString &value) { cfg.WriteString(QLatin1String(key), value); };
    text("Num", h.number);
    text("NumDop", h.suffix);
    text("Komu", h.recipient);
    text("OtKogo", h.sender);
    text("nalog_por", CutToCharacters(v.Tax1Name, 30));
    // The first rate is stored with the second added in: rates 20 and 5 give prcnt_por "25" and
    // prcn2_por "5". A reader has to subtract to get the first one back.
    text("prcnt_por", rate(v.Tax1Rate + v.Tax2Rate));
    text("nalg2_por", CutToCharacters(v.Tax2Name, 30));
    text("prcn2_por", rate(v.Tax2Rate));
    cfg.WriteBool(QStringLiteral("stnd_uchet"), h.accounted);
    text("l_cp1_plat", doc.comboText(page, TGoodsDocument::ComboText::WhereLearned));
    text("l_cp2_plat", h.info);
    text("cherz_kogo", h.throughWhom);
    text("osnovanie", h.basis);
    text("buhschetpl", h.account);
    text("contr_por", doc.comboText(page, TGoodsDocument::ComboText::Contract));
    cfg.WriteBool(QStringLiteral("not_nal"), h.cash);
    cfg.WriteBool(QStringLiteral("valutroubl"), h.inRoubles);
    text("n_zd_nakl", v.AdditionalInfo.N_ZD_NAKL);
    text("town_otpr", v.AdditionalInfo.TOWN_OTPR);
    text("station_otpr", v.AdditionalInfo.STATION_OTPR);
    text("name_tvr", v.AdditionalInfo.NAME_TVR);
    text("vid_doc", doc.comboText(page, TGoodsDocument::ComboText::OperationKind));
    text("brieforg", CutToCharacters(v.OrgCode, 8));
    for (const auto &r : kRequisiteKeys)
        text(r.key, CutToCharacters(v.requisites.text(QLatin1String(r.key)), r.width));
    // Not taken from the page: this is the DefContr setting of section "InpDoc", false when it is
    // not set.
    cfg.WriteBool(QStringLiteral("rozn_part"),
                  TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc")).ReadBool(QStringLiteral("DefContr"), false));
    cfg.WriteBool(QStringLiteral("is_nalprod"), v.SalesTaxOn);
    // Only mode 1 is kept as 1; any other TradeVatMode is stored as 0.
    cfg.WriteInteger(QStringLiteral("nds_torgn_n"), v.TradeVatMode == 1 ? 1 : 0);
    return true;
}

} // namespace tvrx
