/*
 * Loads, holds and saves the entry window's settings as maps from name to value, one per document
 * page and one for the window, driven by two key tables. Read fills the pages first and then the
 * window, because the window step moves a value out of the bill page, and finally settles which
 * page to open. Save writes back a chosen part of the keys, touching mostly those whose stored
 * value differs. The getters and setters refuse unknown names. The rest handles signatories, page
 * notes in text files, and warehouse values kept in the shared EntryCaches.
 */
#include "tvrx_cs/documents/model/EntrySettings.h"

#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/RegularFile.h"
#include "platform/db/Catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

namespace tvrx {

namespace {

using Key = TInpDocSettings::Key;
constexpr TKeyType kInt = TKeyType::Int, kBool = TKeyType::Bool, kText = TKeyType::Text;

// Page keys in reading order; "@rub" and "@val" are the program's decimals.
// clang-format off
constexpr Key kPageKeys[] = {
    {"FormaPrint", kInt, "1"}, {"SposobNumer", kInt, "1"}, {"Show_Art", kBool, "1"}, {"Show_Kolc", kBool, "0"},
    {"AutoAddKol", kBool, "1"}, {"Nalog1Name", kText, ""}, {"Nalog2Name", kText, ""}, {"Nalog1Proc", kText, "0"},
    {"Nalog2Proc", kText, "0"}, {"AutoHidOr", kBool, "0"}, {"Order", kInt, "0"}, {"ShowObr", kBool, "0"},
    {"AutoSP", kBool, "0"}, {"InpArtPage", kInt, "0"}, {"Min_Part", kBool, "0"}, {"DefKolc1", kBool, "0"},
    {"NalProdDef", kBool, "0"}, {"NDS_TNDef", kInt, "-1"}, {"AutoCurs", kBool, "0"}, {"SMD", kInt, "-1"}, {"OplD", kInt, "0"},
    {"CBS", kBool, "0"}, {"CAS", kBool, "1"}, {"CMPC", kBool, "1"}, {"PrnPreview", kBool, "1"}, {"MultiBreak", kInt, "0"},
    {"MultiSchool", kBool, "0"}, {"NPrnCopies", kInt, "1"}, {"FormOnNewDoc", kBool, "1"}, {"IntOper", kText, ""},
    {"IO_NDS", kInt, "1"}, {"IO_NsP", kInt, "1"}, {"PrintNoParty", kBool, "0"}, {"PrinterName", kText, ""},
    {"Printer2Name", kText, ""}, {"Path2Form", kText, ""}, {"KolLack", kInt, "4"}, {"ClrDO", kBool, "1"}, {"CopyDO", kBool, "0"},
    {"NumMes", kInt, "0"}, {"NotUchet", kInt, "0"}, {"PrnBeforeSave", kText, ""}, {"PrnAfterSave", kText, ""},
    {"DefVidOper", kText, ""}, {"CheckNlgReg", kBool, "0"}, {"ActionAfterSave", kText, ""}, {"ActionOnlyAfterCorr", kBool, "0"},
    {"ActionOnlyAfterPerem", kInt, "0"}, {"PScanSplit", kInt, "0"}, {"RubZnaks", kInt, "@rub"}, {"ValZnaks", kInt, "@val"},
    {"ShowSkid", kInt, "0"}, {"RoundFromNac", kInt, "0"}, {"NMDM_MULTI", kBool, "0"}, {"StrAutoSrtSQL", kText, ""},
    {"AutoSrtSQLName", kText, ""}, {"ClearBallsOnZagr", kBool, "0"},
};

// Page keys written back, in writing order (the font goes after ShowObr).
constexpr const char *kPageWrites[] = {
    "FormaPrint", "Show_Art", "Show_Kolc", "SposobNumer", "Nalog1Name", "Nalog2Name", "Nalog1Proc", "Nalog2Proc",
    "AutoHidOr", "Order", "StrAutoSrtSQL", "AutoSrtSQLName", "ShowObr", "", "AutoSP", "InpArtPage", "Min_Part",
    "DefKolc1", "NalProdDef", "NDS_TNDef", "AutoCurs", "SMD", "OplD", "CBS", "CAS", "CMPC", "PrnPreview",
    "MultiBreak", "MultiSchool", "NPrnCopies", "FormOnNewDoc", "IntOper", "IO_NDS", "IO_NsP", "PrintNoParty",
    "PrinterName", "Printer2Name", "Path2Form", "KolLack", "CheckNlgReg", "PScanSplit", "ShowSkid", "NMDM_MULTI",
};

// Window keys. Those whose defaults other keys follow come first. "S" is
// on (1) in the SLCTSPRKTK mode, "!S" its opposite, "*" a default derived
// from other keys (derivedDefault), "=" a key read by a rule of its own.
struct WindowKey {
    const char *name;
    TKeyType type;
    // Text form of the default, turned into a value by typedDefault unless it is one of the
    // markers.
    const char *defaultValue;
    bool program = false; // other windows read it too
};
// A key must stand after the keys its default is derived from: Barty before ZagrFromScaner, and
// that before CompParty. In another order the derivation would silently use the value held from
// before this reading.
constexpr WindowKey kWindowKeys[] = {
    {"MaxFas", kBool, "0"}, {"FRS", kBool, "1"}, {"PriceSum", kBool, "0"}, {"PodborNovok", kBool, "0"}, {"Barty", kBool, "0"},
    {"NUSchDopN", kInt, "0"}, {"PScan", kBool, "0"}, {"ComplTara", kBool, "0"}, {"DefCGTD", kText, ""}, {"VidOperWidth", kInt, "100"},
    {"ZagrFromScaner", kBool, "*"}, {"Mfb5", kBool, "*"},
    {"AGonlyGTD", kBool, "1", true}, {"AlwCalcContr", kBool, "S"}, {"AlwTNStat", kBool, "0"}, {"AskDBF", kBool, "0"},
    {"AskOplSchet", kBool, "0"}, {"AskUch4Perem", kInt, "1"}, {"AutoGenParty", kBool, "1", true}, {"AutoGTD", kBool, "="},
    {"AutoKatr", kBool, "0", true}, {"AutoPrint", kBool, "0", true}, {"AutorSch2WhoOtmet", kBool, "0"},
    {"AutoSaveParty", kBool, "0", true}, {"AutoSkidka", kBool, "0"}, {"AutoZamena", kInt, "-1"}, {"BZonlyArc", kBool, "1"},
    {"CheckArtDate1", kInt, "0"}, {"CheckCena2", kBool, "0"}, {"CheckDateDR", kInt, "0"}, {"CheckMinOtP", kInt, "0"},
    {"CheckOKDP", kInt, "*"}, {"CheckOstOnDate", kInt, "0"}, {"CheckOU", kBool, "1"}, {"CheckPartUniq", kInt, "0"},
    {"CheckSebest", kInt, "1"}, {"CheckSebest0", kBool, "!S"}, {"CheckUchDop", kBool, "0"}, {"ClrAfterMulti", kBool, "0"},
    {"CNDS", kBool, "1"}, {"CompParty", kBool, "*"}, {"ContrFromDopRg", kInt, "*"}, {"ContrPar1", kText, "", true},
    {"ContrPar2", kText, "", true}, {"ContrPar3", kText, "", true}, {"ContrPar4", kText, "", true}, {"ContrSch", kText, ""},
    {"ContSrokFromSch", kBool, "1"}, {"CopyNUSchNum", kBool, "0"}, {"CorrAfterSave", kInt, "*"}, {"CorrPodbor", kBool, "0"},
    {"Country2Pprim", kBool, "="}, {"CredVal", kBool, "0"}, {"CRent", kBool, "0"}, {"CSum", kBool, "1"}, {"Curs4All", kBool, "0"},
    {"NoDefCGTD", kText, ""}, {"DefContr", kBool, "0", true}, {"DefDBFName", kText, "", true}, {"DefTxtName", kText, "", true},
    {"ArtToCasio9300", kText, "", true}, {"ArtToCasio9301", kText, "", true},
    {"Delim5F", kText, "\t"}, {"DelManySch", kBool, "0"}, {"Dir5F", kText, ""}, {"Dop3Floor0", kBool, "0"},
    {"DopRgFromDopContr", kBool, "0"}, {"Dop_bnV", kText, ""}, {"DR2Nakl", kBool, "1"}, {"DRS", kBool, "0"},
    {"EnableNegParty", kBool, "0", true}, {"Fam2PrimSR", kBool, "0"}, {"FixBarLen", kInt, "0", true}, {"FR", kBool, "0"},
    {"FRoznNacen", kText, ""}, {"GenMPS", kBool, "0"}, {"GenMultiPeremTip", kText, ""}, {"GenPartSrv", kInt, "="},
    {"GenPrhTov", kText, ""}, {"GruzoPol", kBool, "0"}, {"Inf2SclTov", kBool, "S"}, {"InpBalls", kInt, "0"}, {"InpFasovka", kBool, "*"},
    {"InpSpecQ", kText, ""},
    {"IO_UchC", kBool, "0"}, {"KeepContract", kBool, "0"}, {"KeepNacOrg", kInt, "0"}, {"KeepPrec", kInt, "1"},
    {"KSfromRegN", kInt, "S"}, {"KSfromSch", kBool, "0"}, {"LoadSchNeUch", kBool, "S"}, {"LoadSchUch", kInt, "0"},
    {"ManyCompl", kInt, "0"}, {"MethodParty", kInt, "5", true}, {"MultiMich", kInt, "0"}, {"MultiPrint", kBool, "0", true},
    {"MultiSel", kBool, "0"}, {"MyOrgDOP1", kBool, "0"}, {"NacBaseSch", kBool, "0"}, {"NacValObr", kBool, "0"},
    {"NameArtDate1", kText, "Дата1"}, {"NamesSortSQL3", kText, " Произвольным полям (1)"},
    {"NamesSortSQL4", kText, " Произвольным полям (2)"}, {"NamesSortSQL5", kText, " Произвольным полям (3)"},
    {"NeedCheckContrPr", kInt, "S"}, {"NewSkidka", kInt, "1"}, {"NoBarParty", kBool, "0"}, {"NoNacGroup", kText, ""},
    {"NoPeremTvrZap", kBool, "0"}, {"NPBalls", kBool, "0"}, {"NSch2Dop", kBool, "0"}, {"NSubNDS_Show", kBool, "1"},
    {"Num2OsnVzvr", kBool, "0"}, {"NumNakl2Prim", kInt, "="}, {"NumRNfromSch", kInt, "S"}, {"OKDP4Part", kText, ""},
    {"OKONH2Nal", kBool, "0"}, {"OldKol", kBool, "1"}, {"OldSave", kBool, "0"}, {"OplDefSch", kInt, "1"}, {"OsnSchNacl", kInt, "*"},
    {"OstFasov", kBool, "S"}, {"OtrSvOst", kBool, "0"}, {"PartDopPrice", kText, "", true}, {"PartPriceSum", kBool, "0"},
    {"PartSum1", kText, "0"}, {"PartSum2", kText, "10000000"}, {"Party5", kBool, "0"}, {"PeremAllScl", kBool, "S"},
    {"PeremWithSch", kBool, "0"}, {"PlatRDocSch", kBool, "0"}, {"Podbor8", kText, ""}, {"PodborNakl", kBool, "*"},
    {"PodbSchOrg", kBool, "0"}, {"PriceByFasov", kText, ""}, {"PrimAllSclad", kInt, "0"}, {"PrimGenPart", kBool, "0"},
    {"PulsM", kBool, "0"}, {"RazbNUSch", kBool, "*"}, {"RazmnSer", kBool, "0"}, {"RoundAB", kBool, "0"}, {"RoznSpec", kInt, "0"},
    {"RshPeremByPrice", kBool, "0"}, {"RubValOrg", kBool, "0"}, {"RzvParty", kBool, "0", true}, {"SaveDBFwH", kBool, "0"},
    {"SaveZagr", kBool, "0"}, {"SavPartRsh", kBool, "0"}, {"SavUcPrh", kBool, "S"}, {"Sch2Arc2", kBool, "0"}, {"Sch2NaklGr", kInt, "0"},
    {"SchAllUch", kBool, "0"}, {"SchNotNal", kBool, "0"}, {"SchParty", kBool, "1"}, {"SearchOrgBy", kInt, "1"},
    {"SebestField", kInt, "0"}, {"SebestVField", kInt, "*"}, {"SebestOnlyRubVal", kInt, "0"}, {"SetC_NAC_Sale", kBool, "0"},
    {"SFReeePlat", kBool, "0", true}, {"SFShowAll", kBool, "0"}, {"Shkol", kInt, "0"}, {"ShowASP", kBool, "0", true},
    {"ShowAutoBall", kBool, "S"}, {"ShowBuhSch", kBool, "0"}, {"ShowIntend", kBool, "*"}, {"ShowPros", kBool, "0"},
    {"ValPros", kText, ""}, {"SkipOplPerem", kBool, "0"}, {"SkipOplSch", kInt, "0"}, {"SoedOnlyPGr", kBool, "0", true},
    {"SpisTovVPuti", kText, ""}, {"SpisZakazPost", kText, ""}, {"SprPriceSch", kInt, "0"}, {"SrokBankDay", kBool, "1"},
    {"SrokDay", kInt, "0"}, {"StatRL", kInt, "2"}, {"StatRM", kInt, "1"}, {"StatRR", kInt, "0"}, {"StatSL", kInt, "2"},
    {"StatSM", kInt, "1"}, {"StatSR", kInt, "0"}, {"StatPL", kInt, "2"}, {"StatPM", kInt, "1"}, {"StatPR", kInt, "0"},
    {"StatBL", kInt, "2"}, {"StatBM", kInt, "1"}, {"StatBR", kInt, "0"}, {"StationOtprName", kText, "", true},
    {"StrSortSQL3", kText, ""}, {"StrSortSQL4", kText, ""}, {"StrSortSQL5", kText, ""}, {"SumTreb", kText, ""}, {"Tarif3", kInt, "0"},
    {"TypCont2Inf", kInt, "S"}, {"UCParty", kBool, "0", true}, {"UConDate", kBool, "0"}, {"uMarel", kBool, "0"},
    {"UpdOptPerem", kBool, "S"}, {"UsePreOO", kText, ""}, {"ValNac", kInt, "0"}, {"Valut2MyOrg", kBool, "S"},
    {"VA_GenPart", kBool, "0"}, {"VidOperWidthR", kInt, "*"}, {"VidOperWidthS", kInt, "*"}, {"VidOperWidthP", kInt, "*"},
    {"VidOperWidthB", kInt, "*"}, {"VidPerem", kText, ""}, {"ViewBall", kBool, "0"}, {"ZagrDopN", kBool, "0"},
    {"ZagrDopSch", kBool, "1"}, {"ZagrInf", kBool, "1"}, {"ZPrhByCena", kBool, "0"},
};
// clang-format on

QVariant typedDefault(TKeyType type, const QString &text)
{
    // An empty text gives 0 for Int and false for Bool, which the constructor uses for keys with a
    // marker. For Bool only "1" is true.
    switch (type) {
    case TKeyType::Int:
        return text.toInt();
    case TKeyType::Bool:
        return text == QLatin1String("1");
    case TKeyType::Text:
        break;
    }
    return text;
}

// The default is brought to the key's type first, so the variant that comes back has the type
// named in the table.
QVariant readKey(const TSectionIni &section, const QString &key, TKeyType type, const QVariant &def)
{
    switch (type) {
    case TKeyType::Int:
        return section.ReadInteger(key, def.toInt());
    case TKeyType::Bool:
        return section.ReadBool(key, def.toBool());
    case TKeyType::Text:
        break;
    }
    return section.ReadString(key, def.toString());
}

// The default is only compared with, not written: it is what an absent key is taken to hold, so a
// value equal to it leaves the key absent.
void writeKey(TSectionIni &section, const QString &key, TKeyType type, const QVariant &value, const QVariant &def)
{
    switch (type) {
    case TKeyType::Int:
        IniWriteIntIfChanged(section, key, value.toInt(), def.toInt());
        return;
    case TKeyType::Bool:
        IniWriteBoolIfChanged(section, key, value.toBool(), def.toBool());
        return;
    case TKeyType::Text:
        IniWriteStrIfChanged(section, key, value.toString(), def.toString());
        return;
    }
}

// Puts the first and last elements between commas like the others: "1,2" becomes ",1,2,".
QString wrapInCommas(const QString &text)
{
    return QLatin1Char(',') + text + QLatin1Char(',');
}

// Null for names outside the table, such as OplD1, PageInput or NAutoSk, which live only in
// m_window.
const WindowKey *findWindowKey(const QString &name)
{
    for (const WindowKey &k : kWindowKeys)
        if (name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

} // namespace

std::span<const TInpDocSettings::Key> TInpDocSettings::PageKeys()
{
    return kPageKeys;
}

// The maps are filled here because the getters throw for a name that is absent, and a setting may
// be asked for before the first Read.
TInpDocSettings::TInpDocSettings()
{
    // Before the first reading every value holds its plain default.
    const TDecimalsSettings decimals = DecimalsSettings();
    for (int page = 0; page < DocPageCount; ++page)
        for (const Key &k : kPageKeys) {
            const QString def = QString::fromUtf8(k.defaultValue);
            m_page[std::size_t(page)].insert(QString::fromLatin1(k.name),
                                             def == QLatin1String("@rub")   ? QVariant(decimals.Znak_drb)
                                             : def == QLatin1String("@val") ? QVariant(decimals.Valt_drb)
                                                                            : typedDefault(k.type, def));
        }
    for (const WindowKey &k : kWindowKeys) {
        const QString def = QString::fromUtf8(k.defaultValue);
        // Marked defaults depend on the mode or on other keys, which are not known yet, so these
        // keys start as 0, false or an empty text.
        const bool plain = def != QLatin1String("*") && def != QLatin1String("S") && def != QLatin1String("!S") &&
                           def != QLatin1String("=");
        m_window.insert(QString::fromLatin1(k.name), typedDefault(k.type, plain ? def : QString()));
    }
    // These names are in no table, but windowValue and setWindowValue need them present.
    m_window.insert(QStringLiteral("OplD1"), 0);
    m_window.insert(QStringLiteral("PageInput"), 2);
    m_window.insert(QStringLiteral("NAutoSk"), false);
}

void TInpDocSettings::readPage(TSectionIni &section, int page, const TEntrySettingsContext &context)
{
    // The page number ends the stored key, so FormaPrint of page 2 is read from FormaPrint2.
    const QString digit = QString::number(page);
    QHash<QString, QVariant> &values = m_page[std::size_t(page)];
    for (const Key &k : kPageKeys) {
        const QString name = QString::fromLatin1(k.name);
        // Without the FullFormNakl right the stored key is not read at all and the setting is off.
        if (name == QLatin1String("FormOnNewDoc") && !m_fullFormAllowed) {
            values.insert(name, false);
            continue;
        }
        // An absent key keeps the value held now: the constructor's default on the first reading,
        // the current value on a later one.
        QVariant value = readKey(section, name + digit, k.type, values.value(name));
        // Forced after the reading, so that a stored 0 cannot turn Show_Art off while N24 is
        // denied.
        if (name == QLatin1String("Show_Art") && context.denied(QStringLiteral("N24")))
            value = true;
        if (name == QLatin1String("Nalog1Name") || name == QLatin1String("Nalog2Name"))
            value = value.toString().left(30);
        values.insert(name, value);
        if (name == QLatin1String("ShowObr")) {
            // The grid font goes in first as the starting value for LoadFontFromIni.
            m_fonts[std::size_t(page)] = context.gridFont;
            LoadFontFromIni(section, m_fonts[std::size_t(page)], digit);
        }
    }
}

// Goes through kWindowKeys once, working out each default from the mode and the values already
// read, then applies the rules that change what was read.
void TInpDocSettings::readWindow(TSectionIni &section, const TEntrySettingsContext &context)
{
    const bool special = context.specialMode;
    auto b = [this](const char *key) { return m_window.value(QString::fromLatin1(key)).toBool(); };
    // Gives the default of a "*" key, not its final value, since readKey still lets the section
    // decide. With Barty on and neither key stored, ZagrFromScaner becomes true and CompParty
    // false; a stored CompParty of 1 still wins.
    auto derived = [&](const QString &name) -> QVariant {
        if (name == QLatin1String("CorrAfterSave"))
            return b("MaxFas") || special ? 1 : 0;
        if (name == QLatin1String("OsnSchNacl"))
            return b("FRS") ? 2 : 0;
        if (name == QLatin1String("Mfb5"))
            return b("MaxFas");
        if (name == QLatin1String("ShowIntend"))
            return b("Mfb5") || special;
        if (name == QLatin1String("ContrFromDopRg"))
            return special ? 2 : 0;
        if (name == QLatin1String("InpFasovka"))
            return special || b("ComplTara");
        if (name == QLatin1String("PodborNakl"))
            return b("PodborNovok");
        if (name == QLatin1String("SebestVField"))
            return b("PriceSum") ? 2 : 0;
        if (name == QLatin1String("ZagrFromScaner"))
            return b("Barty");
        if (name == QLatin1String("CompParty"))
            return !b("ZagrFromScaner");
        if (name == QLatin1String("RazbNUSch"))
            return m_window.value(QStringLiteral("NUSchDopN")).toInt() == 1;
        if (name == QLatin1String("CheckOKDP"))
            return b("PScan") ? 2 : 0;
        // Catches the R, S, P and B widths. VidOperWidth itself has a plain default and does not
        // come here; if it is stored as 120, the four default to 120.
        if (name.startsWith(QLatin1String("VidOperWidth")))
            return m_window.value(QStringLiteral("VidOperWidth"));
        // Reached when a table entry is marked "*" without a rule above.
        throw mrl::InternalError(QStringLiteral("Нет правила для ключа %1").arg(name));
    };
    for (const WindowKey &k : kWindowKeys) {
        const QString name = QString::fromLatin1(k.name);
        const QString def = QString::fromUtf8(k.defaultValue);
        QVariant value;
        // Here a condition settles the value whatever the section holds, which a default could not
        // do: a stored AutoGTD of 1 is ignored while DefCGTD is empty.
        if (def == QLatin1String("=")) {
            if (name == QLatin1String("AutoGTD"))
                value = windowText(QStringLiteral("DefCGTD")).isEmpty() ? QVariant(false)
                                                                         : readKey(section, name, k.type, false);
            else if (name == QLatin1String("Country2Pprim"))
                value = context.defCountry == QStringLiteral("Россия") ? QVariant(false)
                                                                        : readKey(section, name, k.type, false);
            else // GenPartSrv, NumNakl2Prim: set, not read, in the SLCTSPRKTK mode
                value = special ? QVariant(1) : readKey(section, name, k.type, 0);
        } else {
            QVariant d;
            // The two types are kept apart so that the variant fits the key: in the special mode a
            // Bool key defaults to true and an Int key to 1.
            if (def == QLatin1String("S"))
                d = k.type == TKeyType::Bool ? QVariant(special) : QVariant(special ? 1 : 0);
            else if (def == QLatin1String("!S"))
                d = !special;
            else if (def == QLatin1String("*"))
                d = derived(name);
            else
                d = typedDefault(k.type, def);
            value = readKey(section, name, k.type, d);
        }
        m_window.insert(name, value);
        // The copy is made before the adjustments below, so an adjusted key marked program would
        // be shared unadjusted. None of the adjusted keys is marked.
        if (k.program)
            ProgramEntryValues().insert(name, value);
    }
    // Adjustments after reading.
    m_window.insert(QStringLiteral("NAutoSk"), b("AutoSkidka") && !b("NacValObr"));
    // The commas do not pile up over repeated readings, because the loop above has just replaced
    // the value with the one from the section. An empty PriceByFasov stays empty, while an empty
    // Podbor8 becomes ",,", so a test for emptiness works only on the first.
    const QString priceByFasov = windowText(QStringLiteral("PriceByFasov"));
    if (!priceByFasov.isEmpty())
        m_window.insert(QStringLiteral("PriceByFasov"), wrapInCommas(priceByFasov));
    m_window.insert(QStringLiteral("Podbor8"), wrapInCommas(windowText(QStringLiteral("Podbor8"))));
    // The denied right overrides both the stored key and the default of the mode.
    if (context.denied(QStringLiteral("CheckContrPrice")))
        m_window.insert(QStringLiteral("NeedCheckContrPr"), 2);
    for (const char *key : {"SpisTovVPuti", "SpisZakazPost"})
        m_window.insert(QString::fromLatin1(key), windowText(QString::fromLatin1(key)).toUpper());
    // The bill page's payment kind: its own key is kept aside as OplD1.
    m_window.insert(QStringLiteral("OplD1"), m_page[PageBill].value(QStringLiteral("OplD")));
    // From here on the bill page holds OplDefSch. The copy to OplD1 has to come first, or the
    // page's own value would be lost before Save can write it back.
    m_page[PageBill].insert(QStringLiteral("OplD"), m_window.value(QStringLiteral("OplDefSch")));
    // -1 marks the shared value as not read yet; once it holds another number, later readings take
    // it from the cache and not from the section.
    if (EntryCaches().paintCurs == -1)
        EntryCaches().paintCurs = section.ReadInteger(QStringLiteral("PaintCurs"), 0);
    m_window.insert(QStringLiteral("PaintCurs"), EntryCaches().paintCurs);
}

// Returns whether there is a page to open; requestedKind is both input and result. A negative one
// is replaced by the stored PageInput, or 2 when there is none. If page 1 is asked for but may not
// be opened, the loop at the end puts in the lowest page that may, and false means that no page
// may be opened.
bool TInpDocSettings::Read(TSectionIni &section, int &requestedKind, const TEntrySettingsContext &context)
{
    try {
        // Set before the pages are read, since readPage tests it.
        m_fullFormAllowed = !context.denied(QStringLiteral("FullFormNakl"));
        for (int page = 0; page < DocPageCount; ++page)
            readPage(section, page, context);
        readWindow(section, context);
        if (requestedKind < 0) {
            requestedKind = section.ReadInteger(QStringLiteral("PageInput"), 2);
            m_window.insert(QStringLiteral("PageInput"), requestedKind);
        }
    } catch (...) {
        // A failure of whatever type becomes this one message, and the original text is dropped.
        // Values read before the failure stay in the maps.
        throw mrl::Error(QStringLiteral("Ошибка чтения настроек"));
    }
    // Kinds outside 0 to 3 become -1 here, but requestedKind keeps them: 4 is tested with the
    // right of the bill page, other numbers with that of the incoming page, and when the test
    // passes the caller gets its number back unchanged.
    const int asked = requestedKind >= 0 && requestedKind < DocPageCount ? requestedKind : -1;
    if (asked >= 0 && context.canOpenPage(asked))
        return true;
    if (asked < 0 && (requestedKind == 4 ? context.canOpenPage(PageBill) : context.canOpenPage(PageIncoming)))
        return true;
    for (int page = 0; page < DocPageCount; ++page)
        if (context.canOpenPage(page)) {
            requestedKind = page;
            return true;
        }
    return false;
}

// Writes only the keys named here and in kPageWrites; a change to another setting is not stored.
void TInpDocSettings::Save(TSectionIni &section, int currentPage) const
{
    auto window = [&](const char *key, const QVariant &def) {
        const WindowKey *k = findWindowKey(QString::fromLatin1(key));
        // A name outside kWindowKeys is written as Int, which suits OplD1.
        const TKeyType type = k ? k->type : TKeyType::Int;
        writeKey(section, QString::fromLatin1(key), type, windowValue(QString::fromLatin1(key)), def);
    };
    // The name has to be in kWindowKeys, since k is dereferenced, and its default has to be a
    // plain one: typedDefault would turn a marker into 0 or false, not into the default that
    // reading derives.
    auto plain = [&](const char *key) {
        const WindowKey *k = findWindowKey(QString::fromLatin1(key));
        window(key, typedDefault(k->type, QString::fromUtf8(k->defaultValue)));
    };
    // The default has to be the one Read uses: with no stored key, page 2 is not written, and Read
    // then supplies 2 itself.
    IniWriteIntIfChanged(section, QStringLiteral("PageInput"), currentPage, 2);
    for (const char *key : {"MethodParty", "AutoSaveParty", "ShowASP", "EnableNegParty", "ContrPar1", "ContrPar2",
                            "ContrPar3", "ContrPar4", "UCParty", "AutoGenParty", "AGonlyGTD", "DefContr", "NacBaseSch",
                            "CheckPartUniq", "Dop_bnV"})
        plain(key);
    window("OsnSchNacl", -10); // so that the key is always present
    for (const char *key : {"ShowPros", "ValPros", "StrSortSQL3", "StrSortSQL4", "StrSortSQL5", "NamesSortSQL3",
                            "NamesSortSQL4", "NamesSortSQL5"})
        plain(key);

    for (int page = 0; page < DocPageCount; ++page) {
        const QString digit = QString::number(page);
        for (const char *name : kPageWrites) {
            // The empty name marks the font's place in the writing order.
            if (!*name) {
                SaveFontToIni(section, m_fonts[std::size_t(page)], digit);
                continue;
            }
            const QString key = QString::fromLatin1(name);
            // Only the pages with a discount panel keep its boxes.
            if (key == QLatin1String("ShowSkid") && page != PageOutgoing && page != PageBill)
                continue;
            for (const Key &k : kPageKeys)
                if (key == QLatin1String(k.name)) {
                    // RubZnaks and ValZnaks are not in kPageWrites, so their "@" defaults do not
                    // come here; typedDefault would turn them into 0.
                    const QString def = QString::fromUtf8(k.defaultValue);
                    writeKey(section, key + digit, k.type, pageValue(key, page), typedDefault(k.type, def));
                }
        }
    }

    plain("IO_UchC");
    for (const char *key : {"StatRL", "StatRM", "StatRR", "StatSL", "StatSM", "StatSR", "StatPL", "StatPM", "StatPR",
                            "StatBL", "StatBM", "StatBR"})
        plain(key);
    // Saved from NAutoSk, the value combined with NacValObr on reading, and under the key it was
    // read from.
    IniWriteBoolIfChanged(section, QStringLiteral("AutoSkidka"), windowBool(QStringLiteral("NAutoSk")), false);
    for (const char *key : {"AutoPrint", "NoBarParty", "SearchOrgBy"})
        plain(key);
    // Has to follow the page loop. The bill is page 1, so the loop has written its OplD, which
    // reading replaced with OplDefSch, under this same key OplD1; this line puts the page's own
    // value back.
    window("OplD1", -1);
    // A negative value is not written, so whatever the section holds for the key stays.
    if (windowInt(QStringLiteral("AutoZamena")) >= 0)
        window("AutoZamena", -1);
    for (const char *key : {"Curs4All", "ManyCompl"})
        plain(key);
}

// Throws for an unknown name, so a misspelt key shows up at once and does not read as 0 or an
// empty text.
QVariant TInpDocSettings::pageValue(const QString &key, int page) const
{
    const auto &values = m_page.at(std::size_t(page));
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        throw mrl::InternalError(QStringLiteral("Нет ключа страницы %1").arg(key));
    return it.value();
}

// Stricter than the lookups inside readWindow, where a missing name would quietly give false.
QVariant TInpDocSettings::windowValue(const QString &key) const
{
    const auto it = m_window.constFind(key);
    if (it == m_window.constEnd())
        throw mrl::InternalError(QStringLiteral("Нет ключа окна %1").arg(key));
    return it.value();
}

int TInpDocSettings::pageInt(const QString &key, int page) const
{
    return pageValue(key, page).toInt();
}

bool TInpDocSettings::pageBool(const QString &key, int page) const
{
    return pageValue(key, page).toBool();
}

QString TInpDocSettings::pageText(const QString &key, int page) const
{
    return pageValue(key, page).toString();
}

void TInpDocSettings::setPageValue(const QString &key, int page, const QVariant &value)
{
    // Called only for its exception: a name not in the map stops here, so the insert can only
    // replace a value and not add one.
    pageValue(key, page);
    m_page.at(std::size_t(page)).insert(key, value);
}

int TInpDocSettings::windowInt(const QString &key) const
{
    return windowValue(key).toInt();
}

bool TInpDocSettings::windowBool(const QString &key) const
{
    return windowValue(key).toBool();
}

QString TInpDocSettings::windowText(const QString &key) const
{
    return windowValue(key).toString();
}

// Changes the window's map alone; ProgramEntryValues keeps what the last reading put there.
void TInpDocSettings::setWindowValue(const QString &key, const QVariant &value)
{
    windowValue(key);
    m_window.insert(key, value);
}

// One map for the whole run, empty until readWindow fills it; a later reading replaces the values
// by name.
QHash<QString, QVariant> &ProgramEntryValues()
{
    static QHash<QString, QVariant> values;
    return values;
}

// ---- writes on change ----------------------------------------------------------

void IniWriteIntIfChanged(TSectionIni &section, const QString &key, int value, int defaultValue)
{
    // With a default of 2 and no stored key, saving 2 writes nothing and saving 3 writes 3. Going
    // back to 2 afterwards does write 2, because the stored 3 differs.
    if (section.ReadInteger(key, defaultValue) != value)
        section.WriteInteger(key, value);
}

void IniWriteBoolIfChanged(TSectionIni &section, const QString &key, bool value, bool defaultValue)
{
    if (section.ReadBool(key, defaultValue) != value)
        section.WriteBool(key, value);
}

void IniWriteStrIfChanged(TSectionIni &section, const QString &key, const QString &value, const QString &defaultValue)
{
    if (section.ReadString(key, defaultValue) != value)
        section.WriteString(key, value);
}

// ---- signatories and notes ---------------------------------------------------------

TSignatories ReadSignatories(const TSectionIni &section)
{
    return {section.ReadString(QStringLiteral("DirectorSch"), {}), section.ReadString(QStringLiteral("BuhgalterSch"), {})};
}

// Written without comparing, unlike the settings, so an emptied name replaces the stored one
// directly.
void SaveSignatories(TSectionIni &section, const TSignatories &signatories)
{
    section.WriteString(QStringLiteral("DirectorSch"), signatories.director);
    section.WriteString(QStringLiteral("BuhgalterSch"), signatories.accountant);
}

QString PageNotePath(int page)
{
    return Config().clientFolder + QLatin1Char('/') + QString::fromLatin1(DocPageInfo(page).noteFile);
}

// An absent file and an unreadable one both give no value, but only the second fills problem, and
// only when the caller passed a place for it.
std::optional<QString> LoadPageNote(int page, QString *problem)
{
    const QString path = PageNotePath(page);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    try {
        const QByteArray bytes = mrl::readRegularFile(path, 64 * 1024, QStringLiteral("Файл примечания"));
        // A zero byte is taken as the sign of a file that is not text. The throw goes to the catch
        // below, which hands its message to problem.
        if (bytes.contains('\0'))
            throw mrl::Error(QStringLiteral("Файл примечания «%1» не текстовый").arg(path));
        // Files of the older program are in the Windows code page.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoding takes place on assignment to the QString, so hasError is asked after it.
        // "Пр" in Windows-1251 is the bytes CF F0: CF opens a two-byte UTF-8 sequence and F0
        // cannot continue it, so the file is decoded again as 1251. Plain ASCII reads the same
        // either way.
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            text = mrl::codepage::fromCp1251(bytes);
        // In memory a line ends with a bare line feed, and SavePageNote writes it that way.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    } catch (const mrl::Error &e) {
        if (problem)
            *problem = e.message();
        return std::nullopt;
    }
}

// Replaces the whole file and writes UTF-8, so a note loaded from the Windows code page is
// converted by its first save. A failure throws here, while loading only reports it.
void SavePageNote(int page, const QString &text)
{
    QFile file(PageNotePath(page));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw mrl::Error(QStringLiteral("Не удалось записать файл «%1»: %2").arg(file.fileName(), file.errorString()));
}

// ---- interface variant and warehouses ------------------------------------------------

int GetTmpInterface(mrl::db::Database db)
{
    TEntryCaches &c = EntryCaches();
    // -321 marks the value as not read yet, so the workstation settings are opened once and not at
    // each call.
    if (c.tmpInterface == -321)
        c.tmpInterface = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc"))
                             .ReadInteger(QStringLiteral("TmpInterface"), 1000);
    // 1000 is the default given above and so means that no choice is stored. A single configured
    // warehouse then decides through its priority; none or several give 0.
    if (c.tmpInterface != 1000)
        return c.tmpInterface;
    if (Config().WarehouseCount() == 1)
        return GetScladPriority(std::move(db), Config().GetWarehouseId(0));
    return 0;
}

// Remembers only the last warehouse asked, so alternating between two of them queries the database
// each time.
int GetScladPriority(mrl::db::Database db, int warehouseId)
{
    TEntryCaches &c = EntryCaches();
    if (c.priorityWarehouse == warehouseId)
        return c.priority;
    QVariant v = db.scalar(QStringLiteral("SELECT N_8 FROM SCLAD_R WHERE ID_SCLAD = :id"), {{"id", warehouseId}});
    // A null N_8 leads to the priority set for the current user, and if that is null too, the
    // result is 0.
    if (v.isNull())
        v = db.scalar(QStringLiteral("SELECT PRIORITY FROM SEC_SCLAD WHERE ptrUSER_ID = :user AND ptrID_SCLAD = :id"),
                      {{"user", CurrentUser().userId}, {"id", warehouseId}});
    c.priority = v.isNull() ? 0 : v.toInt();
    // Set after the queries, so one that throws leaves the earlier warehouse and its priority
    // together.
    c.priorityWarehouse = warehouseId;
    return c.priority;
}

int GetScladN2(mrl::db::Database db, int warehouseId)
{
    TEntryCaches &c = EntryCaches();
    // The key names the database too, because the same number can belong to another warehouse
    // elsewhere. Warehouse 5 gives a key of the form "server//base#5".
    const QString key = Config().serverName + QStringLiteral("//") + Config().databaseName + QLatin1Char('#') +
                        QString::number(warehouseId);
    if (c.n2Key == key)
        return c.n2;
    // A null N_2 becomes 0 and is cached like any other number. The key is stored only afterwards,
    // so a failed query is not remembered as an answer.
    c.n2 = db.scalar(QStringLiteral("SELECT N_2 FROM SCLAD_R WHERE ID_SCLAD = :id"), {{"id", warehouseId}}).toInt();
    c.n2Key = key;
    return c.n2;
}

// ---- per-user rows -------------------------------------------------------------------

QString ReadUserConfig(mrl::db::Database db, const QString &name)
{
    return ReadSharedConfigRow(db, name);
}

void WriteUserConfig(mrl::db::Database db, const QString &name, const QString &value)
{
    WriteSharedConfigRow(db, name, value);
}

} // namespace tvrx
