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
constexpr TKeyType I = TKeyType::Int, B = TKeyType::Bool, T = TKeyType::Text;

// Page keys in reading order; "@rub" and "@val" are the program's decimals.
// clang-format off
constexpr Key kPageKeys[] = {
    {"FormaPrint", I, "1"}, {"SposobNumer", I, "1"}, {"Show_Art", B, "1"}, {"Show_Kolc", B, "0"},
    {"AutoAddKol", B, "1"}, {"Nalog1Name", T, ""}, {"Nalog2Name", T, ""}, {"Nalog1Proc", T, "0"},
    {"Nalog2Proc", T, "0"}, {"AutoHidOr", B, "0"}, {"Order", I, "0"}, {"ShowObr", B, "0"},
    {"AutoSP", B, "0"}, {"InpArtPage", I, "0"}, {"Min_Part", B, "0"}, {"DefKolc1", B, "0"},
    {"NalProdDef", B, "0"}, {"NDS_TNDef", I, "-1"}, {"AutoCurs", B, "0"}, {"SMD", I, "-1"}, {"OplD", I, "0"},
    {"CBS", B, "0"}, {"CAS", B, "1"}, {"CMPC", B, "1"}, {"PrnPreview", B, "1"}, {"MultiBreak", I, "0"},
    {"MultiSchool", B, "0"}, {"NPrnCopies", I, "1"}, {"FormOnNewDoc", B, "1"}, {"IntOper", T, ""},
    {"IO_NDS", I, "1"}, {"IO_NsP", I, "1"}, {"PrintNoParty", B, "0"}, {"PrinterName", T, ""},
    {"Printer2Name", T, ""}, {"Path2Form", T, ""}, {"KolLack", I, "4"}, {"ClrDO", B, "1"}, {"CopyDO", B, "0"},
    {"NumMes", I, "0"}, {"NotUchet", I, "0"}, {"PrnBeforeSave", T, ""}, {"PrnAfterSave", T, ""},
    {"DefVidOper", T, ""}, {"CheckNlgReg", B, "0"}, {"ActionAfterSave", T, ""}, {"ActionOnlyAfterCorr", B, "0"},
    {"ActionOnlyAfterPerem", I, "0"}, {"PScanSplit", I, "0"}, {"RubZnaks", I, "@rub"}, {"ValZnaks", I, "@val"},
    {"ShowSkid", I, "0"}, {"RoundFromNac", I, "0"}, {"NMDM_MULTI", B, "0"}, {"StrAutoSrtSQL", T, ""},
    {"AutoSrtSQLName", T, ""}, {"ClearBallsOnZagr", B, "0"},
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
    const char *defaultValue;
    bool program = false; // other windows read it too
};
constexpr WindowKey kWindowKeys[] = {
    {"MaxFas", B, "0"}, {"FRS", B, "1"}, {"PriceSum", B, "0"}, {"PodborNovok", B, "0"}, {"Barty", B, "0"},
    {"NUSchDopN", I, "0"}, {"PScan", B, "0"}, {"ComplTara", B, "0"}, {"DefCGTD", T, ""}, {"VidOperWidth", I, "100"},
    {"ZagrFromScaner", B, "*"}, {"Mfb5", B, "*"},
    {"AGonlyGTD", B, "1", true}, {"AlwCalcContr", B, "S"}, {"AlwTNStat", B, "0"}, {"AskDBF", B, "0"},
    {"AskOplSchet", B, "0"}, {"AskUch4Perem", I, "1"}, {"AutoGenParty", B, "1", true}, {"AutoGTD", B, "="},
    {"AutoKatr", B, "0", true}, {"AutoPrint", B, "0", true}, {"AutorSch2WhoOtmet", B, "0"},
    {"AutoSaveParty", B, "0", true}, {"AutoSkidka", B, "0"}, {"AutoZamena", I, "-1"}, {"BZonlyArc", B, "1"},
    {"CheckArtDate1", I, "0"}, {"CheckCena2", B, "0"}, {"CheckDateDR", I, "0"}, {"CheckMinOtP", I, "0"},
    {"CheckOKDP", I, "*"}, {"CheckOstOnDate", I, "0"}, {"CheckOU", B, "1"}, {"CheckPartUniq", I, "0"},
    {"CheckSebest", I, "1"}, {"CheckSebest0", B, "!S"}, {"CheckUchDop", B, "0"}, {"ClrAfterMulti", B, "0"},
    {"CNDS", B, "1"}, {"CompParty", B, "*"}, {"ContrFromDopRg", I, "*"}, {"ContrPar1", T, "", true},
    {"ContrPar2", T, "", true}, {"ContrPar3", T, "", true}, {"ContrPar4", T, "", true}, {"ContrSch", T, ""},
    {"ContSrokFromSch", B, "1"}, {"CopyNUSchNum", B, "0"}, {"CorrAfterSave", I, "*"}, {"CorrPodbor", B, "0"},
    {"Country2Pprim", B, "="}, {"CredVal", B, "0"}, {"CRent", B, "0"}, {"CSum", B, "1"}, {"Curs4All", B, "0"},
    {"NoDefCGTD", T, ""}, {"DefContr", B, "0", true}, {"DefDBFName", T, "", true}, {"DefTxtName", T, "", true},
    {"Delim5F", T, "\t"}, {"DelManySch", B, "0"}, {"Dir5F", T, ""}, {"Dop3Floor0", B, "0"},
    {"DopRgFromDopContr", B, "0"}, {"Dop_bnV", T, ""}, {"DR2Nakl", B, "1"}, {"DRS", B, "0"},
    {"EnableNegParty", B, "0", true}, {"Fam2PrimSR", B, "0"}, {"FixBarLen", I, "0", true}, {"FR", B, "0"},
    {"FRoznNacen", T, ""}, {"GenMPS", B, "0"}, {"GenMultiPeremTip", T, ""}, {"GenPartSrv", I, "="},
    {"GenPrhTov", T, ""}, {"GruzoPol", B, "0"}, {"Inf2SclTov", B, "S"}, {"InpBalls", I, "0"}, {"InpFasovka", B, "*"},
    {"IO_UchC", B, "0"}, {"KeepContract", B, "0"}, {"KeepNacOrg", I, "0"}, {"KeepPrec", I, "1"},
    {"KSfromRegN", I, "S"}, {"KSfromSch", B, "0"}, {"LoadSchNeUch", B, "S"}, {"LoadSchUch", I, "0"},
    {"ManyCompl", I, "0"}, {"MethodParty", I, "5", true}, {"MultiMich", I, "0"}, {"MultiPrint", B, "0", true},
    {"MultiSel", B, "0"}, {"MyOrgDOP1", B, "0"}, {"NacBaseSch", B, "0"}, {"NacValObr", B, "0"},
    {"NameArtDate1", T, "Дата1"}, {"NamesSortSQL3", T, " Произвольным полям (1)"},
    {"NamesSortSQL4", T, " Произвольным полям (2)"}, {"NamesSortSQL5", T, " Произвольным полям (3)"},
    {"NeedCheckContrPr", I, "S"}, {"NewSkidka", I, "1"}, {"NoBarParty", B, "0"}, {"NoNacGroup", T, ""},
    {"NoPeremTvrZap", B, "0"}, {"NPBalls", B, "0"}, {"NSch2Dop", B, "0"}, {"NSubNDS_Show", B, "1"},
    {"Num2OsnVzvr", B, "0"}, {"NumNakl2Prim", I, "="}, {"NumRNfromSch", I, "S"}, {"OKDP4Part", T, ""},
    {"OKONH2Nal", B, "0"}, {"OldKol", B, "1"}, {"OldSave", B, "0"}, {"OplDefSch", I, "1"}, {"OsnSchNacl", I, "*"},
    {"OstFasov", B, "S"}, {"OtrSvOst", B, "0"}, {"PartDopPrice", T, "", true}, {"PartPriceSum", B, "0"},
    {"PartSum1", T, "0"}, {"PartSum2", T, "10000000"}, {"Party5", B, "0"}, {"PeremAllScl", B, "S"},
    {"PeremWithSch", B, "0"}, {"PlatRDocSch", B, "0"}, {"Podbor8", T, ""}, {"PodborNakl", B, "*"},
    {"PodbSchOrg", B, "0"}, {"PriceByFasov", T, ""}, {"PrimAllSclad", I, "0"}, {"PrimGenPart", B, "0"},
    {"PulsM", B, "0"}, {"RazbNUSch", B, "*"}, {"RazmnSer", B, "0"}, {"RoundAB", B, "0"}, {"RoznSpec", I, "0"},
    {"RshPeremByPrice", B, "0"}, {"RubValOrg", B, "0"}, {"RzvParty", B, "0", true}, {"SaveDBFwH", B, "0"},
    {"SaveZagr", B, "0"}, {"SavPartRsh", B, "0"}, {"SavUcPrh", B, "S"}, {"Sch2Arc2", B, "0"}, {"Sch2NaklGr", I, "0"},
    {"SchAllUch", B, "0"}, {"SchNotNal", B, "0"}, {"SchParty", B, "1"}, {"SearchOrgBy", I, "1"},
    {"SebestField", I, "0"}, {"SebestVField", I, "*"}, {"SebestOnlyRubVal", I, "0"}, {"SetC_NAC_Sale", B, "0"},
    {"SFReeePlat", B, "0", true}, {"SFShowAll", B, "0"}, {"Shkol", I, "0"}, {"ShowASP", B, "0", true},
    {"ShowAutoBall", B, "S"}, {"ShowBuhSch", B, "0"}, {"ShowIntend", B, "*"}, {"ShowPros", B, "0"},
    {"ValPros", T, ""}, {"SkipOplPerem", B, "0"}, {"SkipOplSch", I, "0"}, {"SoedOnlyPGr", B, "0", true},
    {"SpisTovVPuti", T, ""}, {"SpisZakazPost", T, ""}, {"SprPriceSch", I, "0"}, {"SrokBankDay", B, "1"},
    {"SrokDay", I, "0"}, {"StatRL", I, "2"}, {"StatRM", I, "1"}, {"StatRR", I, "0"}, {"StatSL", I, "2"},
    {"StatSM", I, "1"}, {"StatSR", I, "0"}, {"StatPL", I, "2"}, {"StatPM", I, "1"}, {"StatPR", I, "0"},
    {"StatBL", I, "2"}, {"StatBM", I, "1"}, {"StatBR", I, "0"}, {"StationOtprName", T, "", true},
    {"StrSortSQL3", T, ""}, {"StrSortSQL4", T, ""}, {"StrSortSQL5", T, ""}, {"SumTreb", T, ""}, {"Tarif3", I, "0"},
    {"TypCont2Inf", I, "S"}, {"UCParty", B, "0", true}, {"UConDate", B, "0"}, {"uMarel", B, "0"},
    {"UpdOptPerem", B, "S"}, {"UsePreOO", T, ""}, {"ValNac", I, "0"}, {"Valut2MyOrg", B, "S"},
    {"VA_GenPart", B, "0"}, {"VidOperWidthR", I, "*"}, {"VidOperWidthS", I, "*"}, {"VidOperWidthP", I, "*"},
    {"VidOperWidthB", I, "*"}, {"VidPerem", T, ""}, {"ViewBall", B, "0"}, {"ZagrDopN", B, "0"},
    {"ZagrDopSch", B, "1"}, {"ZagrInf", B, "1"}, {"ZPrhByCena", B, "0"},
};
// clang-format on

QVariant typedDefault(TKeyType type, const QString &text)
{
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

QString wrapInCommas(const QString &text)
{
    return QLatin1Char(',') + text + QLatin1Char(',');
}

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
        const bool plain = def != QLatin1String("*") && def != QLatin1String("S") && def != QLatin1String("!S") &&
                           def != QLatin1String("=");
        m_window.insert(QString::fromLatin1(k.name), typedDefault(k.type, plain ? def : QString()));
    }
    m_window.insert(QStringLiteral("OplD1"), 0);
    m_window.insert(QStringLiteral("PageInput"), 2);
    m_window.insert(QStringLiteral("NAutoSk"), false);
}

void TInpDocSettings::readPage(TSectionIni &section, int page, const TEntrySettingsContext &context)
{
    const QString digit = QString::number(page);
    QHash<QString, QVariant> &values = m_page[std::size_t(page)];
    for (const Key &k : kPageKeys) {
        const QString name = QString::fromLatin1(k.name);
        if (name == QLatin1String("FormOnNewDoc") && !m_fullFormAllowed) {
            values.insert(name, false);
            continue;
        }
        QVariant value = readKey(section, name + digit, k.type, values.value(name));
        if (name == QLatin1String("Show_Art") && context.denied(QStringLiteral("N24")))
            value = true;
        if (name == QLatin1String("Nalog1Name") || name == QLatin1String("Nalog2Name"))
            value = value.toString().left(30);
        values.insert(name, value);
        if (name == QLatin1String("ShowObr")) {
            m_fonts[std::size_t(page)] = context.gridFont;
            LoadFontFromIni(section, m_fonts[std::size_t(page)], digit);
        }
    }
}

void TInpDocSettings::readWindow(TSectionIni &section, const TEntrySettingsContext &context)
{
    const bool special = context.specialMode;
    auto b = [this](const char *key) { return m_window.value(QString::fromLatin1(key)).toBool(); };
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
        if (name.startsWith(QLatin1String("VidOperWidth")))
            return m_window.value(QStringLiteral("VidOperWidth"));
        throw mrl::InternalError(QStringLiteral("Нет правила для ключа %1").arg(name));
    };
    for (const WindowKey &k : kWindowKeys) {
        const QString name = QString::fromLatin1(k.name);
        const QString def = QString::fromUtf8(k.defaultValue);
        QVariant value;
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
        if (k.program)
            ProgramEntryValues().insert(name, value);
    }
    // Adjustments after reading.
    m_window.insert(QStringLiteral("NAutoSk"), b("AutoSkidka") && !b("NacValObr"));
    const QString priceByFasov = windowText(QStringLiteral("PriceByFasov"));
    if (!priceByFasov.isEmpty())
        m_window.insert(QStringLiteral("PriceByFasov"), wrapInCommas(priceByFasov));
    m_window.insert(QStringLiteral("Podbor8"), wrapInCommas(windowText(QStringLiteral("Podbor8"))));
    if (context.denied(QStringLiteral("CheckContrPrice")))
        m_window.insert(QStringLiteral("NeedCheckContrPr"), 2);
    for (const char *key : {"SpisTovVPuti", "SpisZakazPost"})
        m_window.insert(QString::fromLatin1(key), windowText(QString::fromLatin1(key)).toUpper());
    // The bill page's payment kind: its own key is kept aside as OplD1.
    m_window.insert(QStringLiteral("OplD1"), m_page[PageBill].value(QStringLiteral("OplD")));
    m_page[PageBill].insert(QStringLiteral("OplD"), m_window.value(QStringLiteral("OplDefSch")));
    if (EntryCaches().paintCurs == -1)
        EntryCaches().paintCurs = section.ReadInteger(QStringLiteral("PaintCurs"), 0);
    m_window.insert(QStringLiteral("PaintCurs"), EntryCaches().paintCurs);
}

bool TInpDocSettings::Read(TSectionIni &section, int &requestedKind, const TEntrySettingsContext &context)
{
    try {
        m_fullFormAllowed = !context.denied(QStringLiteral("FullFormNakl"));
        for (int page = 0; page < DocPageCount; ++page)
            readPage(section, page, context);
        readWindow(section, context);
        if (requestedKind < 0) {
            requestedKind = section.ReadInteger(QStringLiteral("PageInput"), 2);
            m_window.insert(QStringLiteral("PageInput"), requestedKind);
        }
    } catch (...) {
        throw mrl::Error(QStringLiteral("Ошибка чтения настроек"));
    }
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

void TInpDocSettings::Save(TSectionIni &section, int currentPage) const
{
    auto window = [&](const char *key, const QVariant &def) {
        const WindowKey *k = findWindowKey(QString::fromLatin1(key));
        const TKeyType type = k ? k->type : TKeyType::Int;
        writeKey(section, QString::fromLatin1(key), type, windowValue(QString::fromLatin1(key)), def);
    };
    auto plain = [&](const char *key) {
        const WindowKey *k = findWindowKey(QString::fromLatin1(key));
        window(key, typedDefault(k->type, QString::fromUtf8(k->defaultValue)));
    };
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
                    const QString def = QString::fromUtf8(k.defaultValue);
                    writeKey(section, key + digit, k.type, pageValue(key, page), typedDefault(k.type, def));
                }
        }
    }

    plain("IO_UchC");
    for (const char *key : {"StatRL", "StatRM", "StatRR", "StatSL", "StatSM", "StatSR", "StatPL", "StatPM", "StatPR",
                            "StatBL", "StatBM", "StatBR"})
        plain(key);
    IniWriteBoolIfChanged(section, QStringLiteral("AutoSkidka"), windowBool(QStringLiteral("NAutoSk")), false);
    for (const char *key : {"AutoPrint", "NoBarParty", "SearchOrgBy"})
        plain(key);
    window("OplD1", -1);
    if (windowInt(QStringLiteral("AutoZamena")) >= 0)
        window("AutoZamena", -1);
    for (const char *key : {"Curs4All", "ManyCompl"})
        plain(key);
}

QVariant TInpDocSettings::pageValue(const QString &key, int page) const
{
    const auto &values = m_page.at(std::size_t(page));
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        throw mrl::InternalError(QStringLiteral("Нет ключа страницы %1").arg(key));
    return it.value();
}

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

void TInpDocSettings::setWindowValue(const QString &key, const QVariant &value)
{
    windowValue(key);
    m_window.insert(key, value);
}

QHash<QString, QVariant> &ProgramEntryValues()
{
    static QHash<QString, QVariant> values;
    return values;
}

// ---- writes on change ----------------------------------------------------------

void IniWriteIntIfChanged(TSectionIni &section, const QString &key, int value, int defaultValue)
{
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

void SaveSignatories(TSectionIni &section, const TSignatories &signatories)
{
    section.WriteString(QStringLiteral("DirectorSch"), signatories.director);
    section.WriteString(QStringLiteral("BuhgalterSch"), signatories.accountant);
}

QString PageNotePath(int page)
{
    return Config().clientFolder + QLatin1Char('/') + QString::fromLatin1(DocPageInfo(page).noteFile);
}

std::optional<QString> LoadPageNote(int page, QString *problem)
{
    const QString path = PageNotePath(page);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    try {
        const QByteArray bytes = mrl::readRegularFile(path, 64 * 1024, QStringLiteral("Файл примечания"));
        if (bytes.contains('\0'))
            throw mrl::Error(QStringLiteral("Файл примечания «%1» не текстовый").arg(path));
        // Files of the older program are in the Windows code page.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            text = mrl::codepage::fromCp1251(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    } catch (const mrl::Error &e) {
        if (problem)
            *problem = e.message();
        return std::nullopt;
    }
}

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
    if (c.tmpInterface == -321)
        c.tmpInterface = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc"))
                             .ReadInteger(QStringLiteral("TmpInterface"), 1000);
    if (c.tmpInterface != 1000)
        return c.tmpInterface;
    if (Config().WarehouseCount() == 1)
        return GetScladPriority(std::move(db), Config().GetWarehouseId(0));
    return 0;
}

int GetScladPriority(mrl::db::Database db, int warehouseId)
{
    TEntryCaches &c = EntryCaches();
    if (c.priorityWarehouse == warehouseId)
        return c.priority;
    QVariant v = db.scalar(QStringLiteral("SELECT N_8 FROM SCLAD_R WHERE ID_SCLAD = :id"), {{"id", warehouseId}});
    if (v.isNull())
        v = db.scalar(QStringLiteral("SELECT PRIORITY FROM SEC_SCLAD WHERE ptrUSER_ID = :user AND ptrID_SCLAD = :id"),
                      {{"user", CurrentUser().userId}, {"id", warehouseId}});
    c.priority = v.isNull() ? 0 : v.toInt();
    c.priorityWarehouse = warehouseId;
    return c.priority;
}

int GetScladN2(mrl::db::Database db, int warehouseId)
{
    TEntryCaches &c = EntryCaches();
    const QString key = Config().serverName + QStringLiteral("//") + Config().databaseName + QLatin1Char('#') +
                        QString::number(warehouseId);
    if (c.n2Key == key)
        return c.n2;
    c.n2 = db.scalar(QStringLiteral("SELECT N_2 FROM SCLAD_R WHERE ID_SCLAD = :id"), {{"id", warehouseId}}).toInt();
    c.n2Key = key;
    return c.n2;
}

// ---- per-user rows -------------------------------------------------------------------

QString ReadUserConfig(mrl::db::Database db, const QString &name)
{
    return db.scalar(QStringLiteral("SELECT CF_UST FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = :name"),
                     {{"name", name}})
        .toString();
}

void WriteUserConfig(mrl::db::Database db, const QString &name, const QString &value)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    const mrl::db::Params key{{"name", name}};
    if (value.isEmpty()) {
        db.exec(QStringLiteral("DELETE FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = :name"), key);
    } else {
        const QString login = db.catalogue().currentUser();
        const mrl::db::Params all{{"name", name}, {"value", value}, {"login", login}};
        if (db.exec(QStringLiteral("UPDATE SCL_CONFIG SET CF_UST = :value, CF_USERNAME = :login "
                                   "WHERE CF_TYPE = 1 AND CF_DESCR = :name"),
                    all) == 0)
            db.exec(QStringLiteral("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) "
                                   "VALUES (1, :name, :value, :login)"),
                    all);
    }
    tx.commit();
}

} // namespace tvrx
