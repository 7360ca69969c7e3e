/*
 * Fixed tables describe the four document kinds, and small functions look them up or pack and
 * unpack stored values. The page index is the common key: it selects a row of the page table and
 * the label and column inside a header row. An unknown page, header item or requisite column
 * throws, while a letter lookup answers -1 and a page request falls back to the receipt page. The
 * tables are constant, so the references and spans handed out stay valid for the whole run. The
 * only state changed here is the text map of a TRequisites object, which the document loader fills
 * by walking the requisite table.
 */
#include "tvrx_cs/documents/model/DocumentKinds.h"

#include "platform/base/Errors.h"

#include <array>

namespace tvrx {

using mrl::data::FieldType;

namespace {

// Rows stand in TDocPage order because DocPageInfo indexes by page without searching. The values
// follow the member order of TDocPageInfo, so a new member needs its value at the same place in
// each row. The kind letters are Cyrillic: "Р" of page 0 only looks like the Latin suffix "P",
// which belongs to page 2.
const TDocPageInfo kPages[DocPageCount] = {
    {"Р", "Расх.Накл.", "TableRshNak", "RshNkl.db", "Rsh", "rashod.prm", "r_prim.sbl", "rd.db", "Расх", "InpDoc00", "R",
     "DBGridRsh", "MemoRsh"},
    {"С", "Счет", "TableSch", "sss.db", "Sch", "schet.prm", "s_prim.sbl", "cd.db", "Счет", "InpDoc10", "S", "DBGridSch",
     "MemoSch"},
    {"П", "Прих.Накл.", "TablePrhNak", "ppp.db", "Prh", "prihod.prm", "p_prim.sbl", "pd.db", "Прих", "InpDoc20", "P",
     "DBGridPrh", "MemoPrh"},
    {"Б", "Сборка", "TableSbr", "fff.db", "Sbr", "sborka.prm", "b_prim.sbl", "sd.db", "Сборка", "InpDoc30", "B",
     "DBGridSbr", "MemoSbr"},
};

// clang-format off
const THeaderItemInfo kHeader[] = {
    {THeaderItem::Number, {"Накладная N", "Счет N", "Накладная N", "Накладная N"}, "MaskEditRshNum1",
     {"N_PLAT_POR", "N_PLAT_POR", "N_PLAT_POR", "N_PLAT_POR"}, 9},
    {THeaderItem::NumberSuffix, {"", "", "", ""}, "EditRshNum2", {"DOPN_SCHET", "DOPN_SCHET", "DOPN_SCHET", "DOPN_SCHET"}, 5},
    {THeaderItem::Date, {"Дата", "Дата", "Дата", "Дата"}, "MaskEditRshDate",
     {"DATE_P_POR", "DATE_P_POR", "DATE_P_POR", "DATE_P_POR"}, 0},
    {THeaderItem::ByBill, {"По счету", "", "По счету", "По счету"}, "EditRshSch",
     {"NUMSCHETPL", "NUMSCHETPL", "NUMSCHETPL", "NUMSCHETPL"}, 13},
    {THeaderItem::Recipient, {"Кому", "Плательщик", "Кому", "Кому"}, "EditRshKOmy",
     {"ORGANIZNKL", "ORGANIZNKL", "MY_ORGANIZ", "MY_ORGANIZ"}, 50},
    {THeaderItem::Sender, {"Кто выдал", "Получатель", "От кого", "От кого"}, "EditRshOtkogo",
     {"MY_ORGANIZ", "MY_ORGANIZ", "ORGANIZNKL", "ORGANIZNKL"}, 50},
    {THeaderItem::ThroughWhom, {"Через кого", "", "Через кого", "Через кого"}, "EditRshCherezKogo",
     {"CHERZ_KOGO", "", "CHERZ_KOGO", "CHERZ_KOGO"}, 50},
    {THeaderItem::Basis, {"Основание", "", "Основание", "Основание"}, "EditRshOsnov",
     {"OSNOVANIE", "", "OSNOVANIE", "OSNOVANIE"}, 100},
    {THeaderItem::OperationKind, {"Тип опер.", "Тип операции", "Тип операц.", "Тип операц."}, "DBLookupComboRshVidOper",
     {"VID_DOC", "VID_DOC", "VID_DOC", "VID_DOC"}, 30},
    {THeaderItem::PaymentForm, {"Форма оплаты", "Форма оплаты", "Форма оплаты", "Форма оплаты"}, "RadioGroupRshOplat",
     {"NOT_NAL", "NOT_NAL", "NOT_NAL", "NOT_NAL"}, 0},
    {THeaderItem::Accounted, {"Документ", "Документ", "Документ", "Документ"}, "RadioGroupRshUch",
     {"STND_UCHET", "STND_UCHET", "STND_UCHET", "STND_UCHET"}, 0},
    {THeaderItem::Calculation, {" Расчет в ", " Расчет в ", " Расчет в ", " Расчет в "}, "RadioGroupRshRub",
     {"VALUTROUBL", "VALUTROUBL", "VALUTROUBL", "VALUTROUBL"}, 0},
    {THeaderItem::ControlTerm, {"КонтрСрок", "КонтрСрок", "КонтрСрок", "КонтрСрок"}, "MaskEditRshSrok",
     {"CONTRLDATE", "CONTRLDATE", "CONTRLDATE", "CONTRLDATE"}, 0},
    {THeaderItem::ControlDays, {"", "", "", ""}, "MaskEditDSrok1", {"", "", "", ""}, 3},
    {THeaderItem::Info, {"Инф", "Инф", "Инф", "Инф"}, "EditRshInf", {"L_CP2_PLAT", "L_CP2_PLAT", "L_CP2_PLAT", "L_CP2_PLAT"}, 30},
    {THeaderItem::WhereLearned, {"Откуда узнал", "Откуда узнал", "Откуда узнал", "Откуда узнал"}, "DBLookupComboRshRecl",
     {"L_CP1_PLAT", "L_CP1_PLAT", "L_CP1_PLAT", "L_CP1_PLAT"}, 30},
    {THeaderItem::Contract, {"Контракт", "Контракт", "Контракт", "Контракт"}, "DBLookupComboRshKontr",
     {"CONTR_POR", "CONTR_POR", "CONTR_POR", "CONTR_POR"}, 10},
    {THeaderItem::Account, {"БухСчет", "", "БухСчет", "БухСчет"}, "MaskEditRshBuhSch",
     {"BUHSCHETPL", "BUHSCHETPL", "BUHSCHETPL", "BUHSCHETPL"}, 6},
    {THeaderItem::Note, {"Примечание", "Примечание", "Примечание", "Примечание"}, "MemoRsh",
     {"PRIMECH_PO", "PRIMECH_PO", "PRIMECH_PO", "PRIMECH_PO"}, 0},
};

// Names must be in upper case, since setText compares them with an upper-cased key. The two
// columns of a pair in kSidePairs need equal capacities, because swapSides moves texts across
// without cutting them again.
const TRequisiteColumn kRequisites[] = {
    {"POLCH_POR", 110}, {"PLATEL_POR", 110}, {"L_ADRESS_P", 100}, {"C_ADRESS_P", 100}, {"L_BANK_POR", 100},
    {"C_BANK_POR", 100}, {"L_TOWN_POR", 28}, {"C_TOWN_POR", 28}, {"L_COD_POR", 20}, {"C_COD_POR", 20},
    {"L_DEB_POR", 40}, {"C_CR1_POR", 40}, {"L_DEB2_POR", 40}, {"C_CR2_POR", 40}, {"L_TEL1_PLA", 20},
    {"L_TEL2_PLA", 20}, {"L_FAX_PLAT", 20}, {"C_TEL1_POR", 20}, {"C_TEL2_POR", 20}, {"C_FAX_POR", 20},
    {"L_INN_POR", 12}, {"C_INN_POR", 12}, {"L_KPP", 12}, {"C_KPP", 12}, {"L_OKONH", 10}, {"C_OKONH", 10},
    {"L_OKPO_POR", 10}, {"C_OKPO_POR", 10}, {"G_OTPR_POR", 150}, {"G_POL_POR", 150}, {"DIRCT_POR", 75},
    {"FINDIR_POR", 75}, {"N_PR_DOC", 12}, {"L_CP1_PLAT", 30}, {"L_CP2_PLAT", 30},
};

// The pairs of the "Кому" (L_) and the "От кого" (C_) side that change
// places in a document of the opposite direction.
const std::array<std::pair<const char *, const char *>, 12> kSidePairs = {{
    {"PLATEL_POR", "POLCH_POR"}, {"L_ADRESS_P", "C_ADRESS_P"}, {"L_BANK_POR", "C_BANK_POR"},
    {"L_COD_POR", "C_COD_POR"}, {"L_DEB_POR", "C_CR1_POR"}, {"L_TEL1_PLA", "C_TEL1_POR"},
    {"L_TEL2_PLA", "C_TEL2_POR"}, {"L_FAX_PLAT", "C_FAX_POR"}, {"L_INN_POR", "C_INN_POR"},
    {"L_OKONH", "C_OKONH"}, {"L_OKPO_POR", "C_OKPO_POR"}, {"L_KPP", "C_KPP"},
}};

constexpr FieldType I = FieldType::Integer, F = FieldType::Float, C = FieldType::Currency, B = FieldType::Bool,
                    D = FieldType::Date, S = FieldType::String, M = FieldType::Memo;

// Names are the contract with the loader, whose setField silently skips a field it can't find, so
// a renamed row would lose its value without an error. The goods column is not always the
// namesake: DOP2_ARTIC is filled from DOP1_ARTIC, and POSTAV from DOP2_ARTIC. An empty goods
// column means the goods record supplies nothing. Adding or removing a row also means changing the
// asserted count, and 40 rows from the top end at NAL_PR_VAL.
const TLineFieldDef kLine[] = {
    {"NUM_PREDM", I, 0, "NN", ""},
    {"NAME_PREDM", S, 20, "Артикул", "COD_ARTIC"},
    {"nametovar", S, 200, "Наименование", "NAME_ARTIC"},
    {"TREB_PREDM", F, 0, "Треб.", ""},
    {"KOLC_PREDM", F, 0, "Кол-во", ""},
    {"Cena_PREDM", F, 0, "Цена", ""},
    {"Nacenka", F, 0, "Нацен.", ""},
    {"CENA_NACEN", F, 0, "Цена+нац", ""},
    {"sum_no_tax", F, 0, "Сумма", ""},
    {"nalogMONEY", F, 0, "Налог", ""},
    {"CENA_VALUT", C, 0, "Вал.цена", ""},
    {"Sum_PREDM", F, 0, "Сумма+Нлг", ""},
    {"sumvaltovar", F, 0, "Вал.сумма+Нлг", ""},
    {"codvalut", S, 4, "Вал", "COD_VALT"},
    {"FactOstatok", F, 0, "Факт.Ост", "KON_KOLCH"},
    {"SvobOstatok", F, 0, "Св.Ост", "REZ_KOLCH"},
    {"KOLC_PREDM_FAS", F, 0, "Фасовок", ""},
    {"CENA_PREDM_FAS", F, 0, "Цена фас.", ""},
    {"CENA_VALUT_FAS", F, 0, "Вал.цена фас", ""},
    {"NALOGVALUT", F, 0, "Вал.Нлг", ""},
    {"NALOG1_PROC", F, 0, "Нлг1,%%", "NAL1_ART"},
    {"NALOG2_PROC", F, 0, "Нлг2,%%", "NAL2_ART"},
    {"NALOG1_SUM", F, 0, "Налог1", ""},
    {"NALOG2_SUM", F, 0, "Налог2", ""},
    {"CENA_NACEN_VALT", F, 0, "Вал.цена+нац", ""},
    {"BUH_SCHET", S, 6, "БухСчет", "SCHET_ART"},
    {"FASOVKA", F, 0, "Фасовка", "EDN_V_UPAK"},
    {"sumval_no_tax", F, 0, "Вал.сумма", ""},
    {"primaryNal1", B, 0, "", ""},
    {"primaryNal2", B, 0, "", ""},
    {"EDIN_IZMER", S, 10, "Ед.Изм.", "EDIN_IZMER"},
    {"NALOG1_VAL", F, 0, "Вал.Нлг1", ""},
    {"NALOG2_VAL", F, 0, "Вал.Нлг2", ""},
    {"MIN_PARTIA", F, 0, "Мин.партия", "MIN_PARTIA"},
    {"SUM_UCHET", F, 0, "", ""},
    {"SUM_UCVAL", F, 0, "", ""},
    {"memo_name", M, 0, "", "NAME_ARTIC"},
    {"NAL_PROD", F, 0, "Налог с продаж,ставка", "NAL_PROD"},
    {"NAL_PR_RUB", F, 0, "Налог с продаж,руб.", ""},
    {"NAL_PR_VAL", F, 0, "налог с продаж,вал.", ""},
    {"NDS_TORGN", B, 0, "T", "NDS_TORGN"},
    {"UCH_CENA", F, 0, "Уч.цена", ""},
    {"UCH_VALT", F, 0, "Вал.уч.цена", ""},
    {"CENA_ROZN", F, 0, "Цена розн", "CENA_ARTIC"},
    {"SUM_ROZN", F, 0, "Сумма розн", ""},
    {"DOP2_ARTIC", S, 60, "Примечание", "DOP1_ARTIC"},
    {"EDIN_RZM", S, 5, "Ед.рзм", "RAZM_IZMER"},
    {"DLINA_ARTIC", F, 0, "Длина", "DLINA_ART"},
    {"SHIRIN_ART", F, 0, "Ширина", "SHIRIN_ART"},
    {"VYSOTA_ART", F, 0, "Высота", "VYSOTA_ART"},
    {"VES_EDINIC", F, 0, "Вес", "VES_EDINIC"},
    {"OKDP_ARTIC", S, 20, "Код по ОКДП", "OKDP_ARTIC"},
    {"PARTIA", S, 20, "Партия", ""},
    {"SROK_GODN", D, 0, "Срок годн.", ""},
    {"PART_OST", F, 0, "", ""},
    {"TEST_FACT", B, 0, "", ""},
    {"TEST_SVOB", B, 0, "", ""},
    {"ID_SCLAD", I, 0, "", "ID_SCLAD", true},
    {"NAME_SCLAD", S, 60, "Склад", "NAME_SCLAD"},
    {"NEW_OST", F, 0, "Новый ост.", ""},
    {"P1", F, 0, "Расч.цена пост.", ""},
    {"P2", F, 0, "Опт.цена пост.", ""},
    {"PP1", F, 0, "Цена серии 1", ""},
    {"PP2", F, 0, "Цена серии 2", ""},
    {"PP3", F, 0, "Цена серии 3", ""},
    {"PP4", F, 0, "Цена серии 4", ""},
    {"PPRIM", S, 254, "Прим.партии", ""},
    {"BALL5", F, 0, "Макс.фас.", "BALL5"},
    {"BALLS5", F, 0, "Кол.макс.фас.", ""},
    {"N_GTD", S, 30, "Номер ГТД", ""},
    {"BALLS1", F, 0, "Баллы1", ""},
    {"BALLS2", F, 0, "Баллы2", ""},
    {"BALLS3", F, 0, "Баллы3", ""},
    {"BALLS4", F, 0, "Баллы4", ""},
    {"BALL1", F, 0, "Балл1", "BALL1"},
    {"BALL2", F, 0, "Балл2", "BALL2"},
    {"BALL3", F, 0, "Балл3", "BALL3"},
    {"BALL4", F, 0, "Балл4", "BALL4"},
    {"CENA_NACEN_FAS", F, 0, "Цена+нац.фас.", ""},
    {"CENA_NAC_VAL_FAS", F, 0, "Цена+нац.вал.фас.", ""},
    {"DOP3_ARTIC", S, 255, "Описание", "DOP3_ARTIC"},
    {"S50P", S, 50, "Доп.поле 1 (партии)", ""},
    {"S75P", S, 75, "Доп.поле 2 (партии)", ""},
    {"S100P", S, 100, "Доп.поле 3 (партии)", ""},
    {"CENA_NDS", F, 0, "Цена+нац.+Нал.1", ""},
    {"CENA_VAL_NDS", F, 0, "Цена вал.+нац.+Нал.1", ""},
    {"TNP_VAL", F, 0, "Т/н вал,%%", ""},
    {"OS_OTM", S, 32, "Особые отметки", ""},
    {"PRE_OO", S, 32, "Особ.призн.", ""},
    {"COUNTRY", S, 50, "Страна-изг.", ""},
    {"POSTAV", S, 50, "Поставщик", "DOP2_ARTIC"},
    {"NGROUP_TVR", S, 30, "Группа", "NGROUP_TVR"},
    {"NGROUP_TV2", S, 30, "Подгруппа1", "NGROUP_TV2"},
    {"NGROUP_TV3", S, 30, "Подгруппа2", "NGROUP_TV3"},
    {"NGROUP_TV4", S, 30, "Подгруппа3", "NGROUP_TV4"},
    {"NGROUP_TV5", S, 30, "Подгруппа4", "NGROUP_TV5"},
    {"NGROUP_TV6", S, 30, "Подгруппа5", "NGROUP_TV6"},
    {"PRIZN_SK", I, 0, "", ""},
    {"OLD_KOL", F, 0, "", ""},
    {"SKID_TXT", S, 200, "Основание наценки", ""},
    {"TVR_ACT", I, 0, "", ""},
    {"TIP_TOVR", S, 10, "Назн. товара", "TIP_TOVR"},
    {"S200", S, 200, "Общее(200)", ""},
};
// clang-format on
static_assert(std::size(kLine) == 103);

} // namespace

// The checked way into kPages; PageLetter and HeaderControlName rely on it for their range check.
const TDocPageInfo &DocPageInfo(int page)
{
    // Must come before the indexing. The -1 that PageOfLetter gives for an unknown letter ends
    // here as an exception if passed on unchecked.
    if (page < 0 || page >= DocPageCount)
        throw mrl::InternalError(QStringLiteral("Нет страницы документа %1").arg(page));
    return kPages[page];
}

QString PageLetter(int page)
{
    // The letters are multi-byte UTF-8, so a Latin-1 conversion would give two wrong characters
    // instead of one.
    return QString::fromUtf8(DocPageInfo(page).letter);
}

// The comparison is exact: a lower-case letter or one with a trailing blank is not found, so
// stored values need trimming first.
int PageOfLetter(const QString &letter)
{
    for (int page = 0; page < DocPageCount; ++page)
        if (letter == QString::fromUtf8(kPages[page].letter))
            return page;
    return -1;
}

// Never throws, unlike DocPageInfo. Both -1 and 7 become 2, so an unknown letter's result can be
// passed through here to get a usable page.
int NormalizePage(int page)
{
    return page >= 0 && page < DocPageCount ? page : int(PageIncoming);
}

std::span<const THeaderItemInfo> HeaderItems()
{
    return kHeader;
}

// Searches by the item and not by position, so the rows of kHeader need not follow the order of
// the enum.
const THeaderItemInfo &HeaderItemInfo(THeaderItem item)
{
    for (const THeaderItemInfo &info : kHeader)
        if (info.item == item)
            return info;
    // Reached only by an item without a row, for example an enumerator added without extending
    // kHeader.
    throw mrl::InternalError(QStringLiteral("Нет значения заголовка %1").arg(int(item)));
}

// Most names come from the page 0 name by exchanging the infix: DBLookupComboRshKontr becomes
// DBLookupComboSbrKontr on page 3. The switch holds the controls whose spelling breaks that
// pattern or that a page lacks. An empty label does not by itself give an empty name: ByBill on
// page 1 still yields EditSchSch.
QString HeaderControlName(THeaderItem item, int page)
{
    // Resolved before the switch so that a bad page throws for every item, including those whose
    // name doesn't use the infix.
    const QString infix = QString::fromLatin1(DocPageInfo(page).infix);
    switch (item) {
    // Page 0 differs from the others in letter case, EditRshKOmy against EditSchKomy, so plain
    // replacement would miss the control.
    case THeaderItem::Recipient:
        return page == 0 ? QStringLiteral("EditRshKOmy") : QStringLiteral("Edit%1Komy").arg(infix);
    case THeaderItem::Sender:
        return page == 0 ? QStringLiteral("EditRshOtkogo") : QStringLiteral("Edit%1OtKogo").arg(infix);
    case THeaderItem::ThroughWhom:
        if (page == PageBill)
            return {};
        // The assembly page spells the name with "Cherz", the other two with "Cherez".
        return page == PageAssembly ? QStringLiteral("EditSbrCherzKogo") : QStringLiteral("Edit%1CherezKogo").arg(infix);
    case THeaderItem::Basis:
        return page == PageBill ? QString() : QStringLiteral("Edit%1Osnov").arg(infix);
    case THeaderItem::ControlDays:
        // These names carry a number from 1 instead of an infix: page 2 gives MaskEditDSrok3. The
        // default branch would return the same name for all pages.
        return QStringLiteral("MaskEditDSrok%1").arg(page + 1);
    case THeaderItem::Account:
        // The bill page has a control of its own for the account, although its label in kHeader is
        // empty.
        return page == PageBill ? QStringLiteral("MaskEditAlBS") : QStringLiteral("MaskEdit%1BuhSch").arg(infix);
    default:
        return QString::fromLatin1(HeaderItemInfo(item).control).replace(QStringLiteral("Rsh"), infix);
    }
}

// Bit 0 is the sales tax, bit 1 says that decimals are stored, bits 2 to 5 hold the rouble digits
// and bits 6 to 9 the currency digits. Sales tax with 2 and 2 digits gives 1 + 2 + 8 + 128 = 139.
// The loader's fillHeader unpacks the same layout by hand, so a change of layout must be made
// there and in DecodeNalProd too.
int EncodeNalProd(const TNalProd &value)
{
    int flags = value.salesTax ? 1 : 0;
    // The marker bit tells stored decimals of 0 and 0 (value 2) from none stored (value 0).
    // Without it the digits are dropped. The masks keep each number inside its four bits, so 16
    // would be stored as 0.
    if (value.precisionStored)
        flags |= 2 | ((value.rubDigits & 15) << 2) | ((value.valDigits & 15) << 6);
    return flags;
}

// Reverses EncodeNalProd: 139 gives the sales tax and 2 and 2 digits. Bits above the ninth are
// ignored.
TNalProd DecodeNalProd(int flags)
{
    TNalProd value;
    value.salesTax = flags & 1;
    value.precisionStored = flags & 2;
    // Without the marker the digits stay 0, which then means "not stored" and not "no decimals";
    // callers must test precisionStored first.
    if (value.precisionStored) {
        value.rubDigits = (flags >> 2) & 15;
        value.valDigits = (flags >> 6) & 15;
    }
    return value;
}

void TRequisites::setText(const QString &column, const QString &value)
{
    // text() upper-cases its argument as well, so both sides must use the same form of key to meet
    // in the map.
    const QString key = column.toUpper();
    for (const TRequisiteColumn &c : kRequisites)
        if (key == QLatin1String(c.column)) {
            // A longer text is cut without notice, so a 14-character L_KPP keeps its first 12. An
            // earlier value of the column is replaced.
            texts.insert(key, value.left(c.capacity));
            return;
        }
    throw mrl::InternalError(QStringLiteral("Нет реквизита %1").arg(column));
}

// A second call restores the texts of the first, except that columns absent before now exist as
// empty entries.
void TRequisites::swapSides()
{
    for (const auto &[own, other] : kSidePairs) {
        const QString a = QString::fromLatin1(own), b = QString::fromLatin1(other);
        // Both sides are read before either is written; otherwise the second insert would copy
        // back the text just stored. An absent column reads as empty, so a one-sided requisite
        // moves over and leaves its old place blank.
        const QString first = texts.value(a), second = texts.value(b);
        texts.insert(a, second);
        texts.insert(b, first);
    }
}

std::span<const TRequisiteColumn> RequisiteColumns()
{
    return kRequisites;
}

std::span<const TLineFieldDef> LineFields()
{
    return kLine;
}

QStringList DefaultLineColumns()
{
    // These must match the spelling in kLine, mixed case included.
    return {QStringLiteral("NUM_PREDM"), QStringLiteral("nametovar"), QStringLiteral("KOLC_PREDM"),
            QStringLiteral("Cena_PREDM"), QStringLiteral("Sum_PREDM")};
}

// Gives a positive factor for either sign: 12 stays 12, and -4 becomes 1 / 4 = 0.25.
long double PackFactor(long double fasovka)
{
    // Zero is taken out first, so a line without a pack size counts single units and callers can
    // divide by the result.
    if (fasovka == 0)
        return 1;
    return fasovka < 0 ? 1 / -fasovka : fasovka;
}

} // namespace tvrx
