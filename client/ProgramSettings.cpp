/*
 * Moves the program's settings between ini sections and their records. Key tables pair a name with
 * a member pointer, so one reader and one writer serve several record types; the common and
 * printer settings go both ways, the register, organization and sales hall ones are only read
 * here. Two Publish functions also copy chosen values to the workstation's database storage. The
 * saved filter is checked and cut to length as it is loaded, and RestoreFilterDates turns saved
 * years, months and flags into a date range with the names of the items to check.
 */
#include "client/ProgramSettings.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include <QLocale>

#include <algorithm>

namespace tvrx {

namespace {

// A key of a section record: its name, its member and whether the main
// window writes it back at exit.
template <class Record, class T>
struct KeyDef {
    const char *name;
    // A pointer to member, applied as record.*member, which lets a single loop fill fields of any
    // record type.
    T Record::*member;
    // With false the key is read at load but skipped by writeKeys, so a value changed during the
    // run is not written back.
    bool saved;
};

// A caller passes {} for a kind of key its record does not have; Record is then deduced from the
// record argument.
template <class Record>
using BoolKeys = std::initializer_list<KeyDef<Record, bool>>;
template <class Record>
using IntKeys = std::initializer_list<KeyDef<Record, int>>;
template <class Record>
using StringKeys = std::initializer_list<KeyDef<Record, QString>>;

// Latin-1 is enough for the table names; the Cyrillic keys further down are written as
// QStringLiteral instead.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Reads every key of the tables into Record, the record's declared values
// being the defaults.
template <class Record>
void readKeys(const TSectionIni &section, Record &record, BoolKeys<Record> bools, IntKeys<Record> ints,
              StringKeys<Record> strings)
{
    // A fresh record, not the one being filled: a key missing at a second load returns to its
    // declared value instead of keeping the earlier one.
    const Record defaults;
    for (const auto &k : bools)
        record.*k.member = section.ReadBool(key(k.name), defaults.*k.member);
    for (const auto &k : ints)
        record.*k.member = section.ReadInteger(key(k.name), defaults.*k.member);
    for (const auto &k : strings)
        record.*k.member = section.ReadString(key(k.name), defaults.*k.member);
}

// The counterpart of readKeys over the same tables. It writes only the entries marked as saved and
// leaves the other keys of the section alone.
template <class Record>
void writeKeys(TSectionIni &section, const Record &record, BoolKeys<Record> bools, IntKeys<Record> ints,
               StringKeys<Record> strings)
{
    for (const auto &k : bools)
        if (k.saved)
            section.WriteBool(key(k.name), record.*k.member);
    for (const auto &k : ints)
        if (k.saved)
            section.WriteInteger(key(k.name), record.*k.member);
    for (const auto &k : strings)
        if (k.saved)
            section.WriteString(key(k.name), record.*k.member);
}

using C = TCommonSettings;

// The entries of a namespace-scope initializer_list live as long as the list itself, so passing
// the tables by value copies no entries and leaves nothing dangling. The member must be a bool
// here; an int key belongs in kCommonInts.
const BoolKeys<C> kCommonBools = {
    {"vistex", &C::vistex, false},
    {"SLCTSPRKTK", &C::SLCTSPRKTK, false},
    {"sa_dostup", &C::sa_dostup, false},
    {"Xpmenu1_Active", &C::Xpmenu1_Active, true},
    {"AllowMinus", &C::AllowMinus, true},
    {"pokazotmet", &C::pokazotmet, true},
    {"AllowSchetMinus", &C::AllowSchetMinus, true},
    {"NFkeyVisible", &C::NFkeyVisible, true},
    {"NAutoSave", &C::NAutoSave, true},
    {"N32", &C::N32, true},
    {"Change_Auto", &C::Change_Auto, true},
    {"Send_Auto", &C::Send_Auto, true},
    {"razdtriad", &C::razdtriad, true},
    {"Change_vozvrat", &C::Change_vozvrat, true},
    {"bEventDoc", &C::bEventDoc, true},
    {"bEventSpr", &C::bEventSpr, true},
    {"OPEN_LAST", &C::OPEN_LAST, true},
    {"CheckBoxOtpuskNet", &C::CheckBoxOtpuskNet, false},
    {"YesContrl_Date", &C::YesContrl_Date, true},
    {"YesContrlr_Date", &C::YesContrlr_Date, true},
    {"YesContrlp_Date", &C::YesContrlp_Date, true},
    {"PricesOn", &C::PricesOn, false},
};

// Values are taken as read, without a range check; LoadCommonSettings limits Lang afterwards.
const IntKeys<C> kCommonInts = {
    {"Tools_printing", &C::Tools_printing, true},
    {"Lang", &C::Lang, false},
    {"ManyDoc", &C::ManyDoc, true},
    {"IntervalChange_Auto", &C::IntervalChange_Auto, true},
    {"Contrl_Date", &C::Contrl_Date, true},
    {"Contrlr_Date", &C::Contrlr_Date, true},
    {"Contrlp_Date", &C::Contrlp_Date, true},
    {"Znak_drb", &C::Znak_drb, true},
    {"Valt_drb", &C::Valt_drb, true},
    {"Colc_drb", &C::Colc_drb, true},
    {"partner_sort", &C::partner_sort, true},
    {"partner_page", &C::partner_page, true},
    {"LeftMargin", &C::LeftMargin, true},
    {"RightMargin", &C::RightMargin, true},
    {"TopMargin", &C::TopMargin, true},
    {"BottomMargin", &C::BottomMargin, true},
    {"CSSD", &C::CSSD, false},
};

// None of these is saved, so SaveCommonSettings leaves the texts in the section as they were.
const StringKeys<C> kCommonStrings = {
    {"SLCTSPRK", &C::SLCTSPRK, false},
    {"Fileprintplt", &C::Fileprintplt, false},
    {"Fileprintr_p", &C::Fileprintr_p, false},
    {"Fileprintsch", &C::Fileprintsch, false},
    {"DefCountry", &C::DefCountry, false},
    {"BarDelim", &C::BarDelim, false},
    {"BarIgnoreLast", &C::BarIgnoreLast, false},
};

using R = TRegisterSettings;
const BoolKeys<R> kRegisterBools = {
    {"NALLSCHET", &R::NALLSCHET, false},
    {"OplArc", &R::OplArc, false},
    {"DelLinkedPlat", &R::DelLinkedPlat, false},
    {"DelLinkedNakl", &R::DelLinkedNakl, false},
};

using O = TOrganizationSettings;
const StringKeys<O> kOrganizationStrings = {
    {"Pages", &O::Pages, false},
    {"codPages", &O::codPages, false},
    {"standartPages", &O::standartPages, false},
};

using H = TSalesHallSettings;
const BoolKeys<H> kSalesHallBools = {
    {"CheckBoxRefresh", &H::CheckBoxRefresh, false},
    {"CheckBoxAuto", &H::CheckBoxAuto, false},
};
const IntKeys<H> kSalesHallInts = {{"SpinEditInterval", &H::SpinEditInterval, false}};

using P = TPrinterSettings;
// Both printer tables are saved in full, so SavePrinterSettings writes back what
// LoadPrinterSettings read.
const BoolKeys<P> kPrinterBools = {{"Printer_Portret", &P::Printer_Portret, true}};
const IntKeys<P> kPrinterInts = {
    {"Printer_SIZE", &P::Printer_SIZE, true},
    {"Copier", &P::Copier, true},
};

// Day numbers of the files: days since 30 December 1899.
const QDate kDayZero(1899, 12, 30);

// ---- section Select ------------------------------------------------------------

const QString kUnknownOrg = QStringLiteral("Неизвест");
// Stands in for a sum that is missing, unreadable, zero or negative, so that a loaded sum is above
// 0.
const QString kSmallestSum = QStringLiteral("0.000001");

// One text value of the filter. The key is also its name in TSavedFilter::values, so renaming it
// changes both the section and the lookups.
struct FilterValueDef {
    const char *key;
    int length; // -1: no limit; 0: a sum
    bool saved;
};

// Lengths count characters and are applied at load and again at save. Sl_Sum1 and Sl_Sum2, with
// length 0, go through normalSum at load instead of being cut.
const FilterValueDef kFilterValues[] = {
    {"Sl_Org", 8, true},
    {"sl_CompleteOrg", 150, true},
    {"Sl_MyOrg", 70, true},
    {"briefSl_MyOrg", 8, true},
    {"Sl_Contr", 20, true},
    {"SelTypeOrg", 1, true},
    {"SelDOPINF", 30, true},
    {"SelContact", 30, true},
    {"SelVIDDEAT", 30, true},
    {"SELGORBANK", 30, true},
    {"Sl_vidoper", 30, true},
    {"Sl_inf", 30, true},
    {"Sl_prod", 20, true},
    {"Sl_Tovar", 20, true},
    {"Common_SlPartia_Tovar", 20, true},
    {"Common_SlPartia_Postav", -1, false},
    {"Sl_POSTAV", 50, true},
    {"Sl_nazn", 30, true},
    {"Sl_VidTov", 20, true},
    {"Sl_Group", 30, true},
    {"SearchArticul", 20, true},
    {"SearchOrgan", 20, true},
    // Filter values like the rest: kept in this section only, so they
    // survive a restart.
    {"Partner_Small_Name", 8, true},
    {"sl_VidDeat", 30, true},
    {"sl_TypeOrg", 30, true},
    {"Sl_Sum1", 0, true},
    {"Sl_Sum2", 0, true},
};

// One yes-or-no option of the filter. The default serves twice: for a key missing from the section
// at load, and for an option missing from the record at save.
struct FilterOptionDef {
    const char *key;
    bool defaultValue;
    bool saved;
};

// Only ShortFullSel_Org starts switched on. sel_prodplat and AccuranceSel_Partia are read but not
// written back.
const FilterOptionDef kFilterOptions[] = {
    {"ShortFullSel_Org", true, true},     {"BriefAndFullSel_Org", false, true},
    {"OnlyFullSel_Org", false, true},     {"AccuranceSel_Org", false, true},
    {"AccuranceSel_Orgn", false, true},   {"AccuranceSel_DOPINF", false, true},
    {"AccuranceSel_Contact", false, true}, {"AccuranceSel_VIDDEAT", false, true},
    {"AccuranceSel_gorbank", false, true}, {"sel_prodplat", false, false},
    {"AccuranceSel_VidTov", false, true}, {"AccuranceSel_VidTovN", false, true},
    {"BesideSel_VidTov", false, true},    {"AccuranceSel_Tovar", false, true},
    {"Sel_Tovarnach", false, true},       {"AccuranceSel_POSTAV", false, true},
    {"AccuranceSel_nazn", false, true},   {"AccuranceSel_inf", false, true},
    {"AccuranceSel_prod", false, true},   {"AccuranceSel_Group", false, true},
    {"AccuranceSel_Contr", false, true},  {"AccuranceSel_Contrn", false, true},
    {"AccuranceSel_Partia", false, false}, {"AccuranceSel_vidoper", false, true},
    {"BesideSel_vidoper", false, true},   {"BesideSel_Contr", false, true},
    {"BesideSel_nazn", false, true},
};

// A sum of the filter as text; one that is not above 0 is the smallest sum.
QString normalSum(const QString &text)
{
    bool ok = false;
    // The C locale makes the result independent of the user's regional settings. " 12.50 " gives
    // "12.50", while "", "abc", "0" and "-5" give "0.000001".
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && value > 0 ? text.trimmed() : kSmallestSum;
}

// The month is limited first, because the length of the month is needed to limit the day. 2023, 2,
// 31 gives 28 February 2023, and 2023, 14, 0 gives 1 December 2023.
QDate clampedDate(int year, int month, int day)
{
    month = std::clamp(month, 1, 12);
    const int last = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, std::clamp(day, 1, last));
}

// Month must be 1 to 12. For February 2024 it adds 29 - 1 days to the 1st and gets the 29th, so
// leap years need no case of their own.
QDate lastDayOf(int year, int month)
{
    const QDate first(year, month, 1);
    return first.addDays(first.daysInMonth() - 1);
}

// Years 1994 to 2093 are kept, both ends included. Others are replaced by this year, not moved to
// the nearest end: 1993 becomes thisYear.
int clampedYear(const TSectionIni &section, const QString &key, int thisYear)
{
    const int year = section.ReadInteger(key, thisYear);
    return year > 2093 || year < 1994 ? thisYear : year;
}

} // namespace

// ---- organisation types ----------------------------------------------------------

const QString TOrgTypes::StandardCodes = QStringLiteral("ПДТКЯ");

// Takes up to six names separated by commas. Places without a part stay empty, since the old names
// are cleared first, and parts after the sixth are ignored.
void TOrgTypes::SetStandardNames(const QString &text)
{
    for (QString &name : names)
        name.clear();
    const QStringList parts = text.split(u',');
    for (int i = 0; i < 6 && i < parts.size(); ++i)
        names[i] = parts.at(i);
}

// Pairs each caption with the next single character of Codes and stops when either runs out:
// captions "A,B,C" with codes "XY" give A/X and B/Y, and C is dropped. The two lists therefore
// keep equal lengths, which CaptionOf relies on. An empty caption between two commas still uses up
// a code.
void TOrgTypes::SetUserTypes(const QString &captions, const QString &codes)
{
    userCaptions.clear();
    userCodes.clear();
    QString restCaptions = captions;
    QString restCodes = codes;
    while (!restCaptions.isEmpty() && !restCodes.isEmpty()) {
        const qsizetype comma = restCaptions.indexOf(u',');
        userCaptions << (comma < 0 ? restCaptions : restCaptions.left(comma));
        restCaptions = comma < 0 ? QString() : restCaptions.mid(comma + 1);
        userCodes << restCodes.left(1);
        restCodes.remove(0, 1);
    }
}

QString TOrgTypes::CaptionOf(const QString &code) const
{
    if (code.isEmpty())
        return {};
    // The size test is needed because indexOf looks for a substring: "ПД" would otherwise be found
    // at 0. A standard code wins over a user type with the same code.
    const qsizetype standard = code.size() == 1 ? StandardCodes.indexOf(code) : -1;
    // The names are one place ahead of the codes, as names[0] has no letter in StandardCodes: "Т"
    // is at 2 and gets names[3].
    if (standard >= 0)
        return names[standard + 1];
    const qsizetype user = userCodes.indexOf(code);
    return user >= 0 ? userCaptions.at(user) : QString();
}

// ---- the run's record ---------------------------------------------------------------

TProgramSettings &ProgramSettings()
{
    // A reference into the current session, so a change made through it is seen by every later
    // caller in that session.
    return TClientSession::Current().settings;
}

const QStringList &SecondaryDateRangeNames()
{
    static const QStringList names = {
        QStringLiteral("control"),  QStringLiteral("correction"), QStringLiteral("creation"),
        QStringLiteral("shipment"), QStringLiteral("department"), QStringLiteral("shelfLife"),
        QStringLiteral("lots"),
    };
    return names;
}

// A configuration limited to certain warehouses gets a key of its own, so its firm does not
// overwrite the one kept for all warehouses. Loading and saving must be given the same key.
QString OwnFirmKey(const TConfigType &config)
{
    const QString key = QStringLiteral("Small_Name_sclad");
    return config.allWarehouses ? key : key + config.GetWarehouseIdList();
}

// ---- sections ---------------------------------------------------------------------------

void LoadCommonSettings(const TSectionIni &section, TCommonSettings &common, const QString &ownFirmKey,
                        const QDate &today)
{
    readKeys(section, common, kCommonBools, kCommonInts, kCommonStrings);
    // Only 0 and 1 are accepted; any other number falls back to 0.
    if (common.Lang < 0 || common.Lang > 1)
        common.Lang = 0;
    // Done after readKeys, so it covers a key that is present but empty as well as a missing one.
    if (common.BarDelim.isEmpty())
        common.BarDelim = QStringLiteral(" ");
    // Dates are kept as day numbers: 2 is 1 January 1900. Today's number is the default, so a
    // missing date loads as today.
    const int todayNumber = int(kDayZero.daysTo(today));
    common.SlOTGR_Date1 = kDayZero.addDays(section.ReadInteger(QStringLiteral("SlOTGR_Date1"), todayNumber));
    common.SlOTGR_Date2 = kDayZero.addDays(section.ReadInteger(QStringLiteral("SlOTGR_Date2"), todayNumber));
    common.Small_Name_sclad = section.ReadString(ownFirmKey, QString());
}

// Writes only when the stored number differs, a missing one counting as 0. A failure is logged and
// not raised, so the caller goes on but is not told.
void PublishCheckOstOnDate(int value, const mrl::db::Database &db)
{
    try {
        TSaveConfig row = TSaveConfig::CreateStorage(DestWorkstation, StorageTable, QStringLiteral("InpDoc"), db);
        if (row.ReadInteger(QStringLiteral("CheckOstOnDate"), 0) != value) {
            row.WriteInteger(QStringLiteral("CheckOstOnDate"), value);
            row.Flush();
        }
    } catch (const std::exception &e) {
        qWarning("Document entry settings for the save not written: %s", e.what());
    }
}

void PublishStockTestSettings(const TCommonSettings &common, const mrl::db::Database &db)
{
    try {
        TSaveConfig row = TSaveConfig::CreateStorage(DestWorkstation, StorageTable, QStringLiteral("Common"), db);
        bool changed = false;
        // The binding key hides the helper key(), so the names are converted with
        // QString::fromLatin1 in the loop.
        for (const auto &[key, value] : {std::pair{"AllowMinus", common.AllowMinus}, std::pair{"AllowSchetMinus", common.AllowSchetMinus}})
            if (row.ReadBool(QString::fromLatin1(key), false) != value) {
                row.WriteBool(QString::fromLatin1(key), value);
                changed = true;
            }
        // One flush covers both keys, and none is made when neither differs.
        if (changed)
            row.Flush();
    } catch (const std::exception &e) {
        qWarning("Common settings for the document save not written: %s", e.what());
    }
}

void SaveCommonSettings(TSectionIni &section, const TCommonSettings &common, const QString &ownFirmKey)
{
    writeKeys(section, common, kCommonBools, kCommonInts, kCommonStrings);
    const QDate today = QDate::currentDate();
    // An invalid date is replaced by today. QDate::daysTo would give 0 for it, which would load
    // next time as 30 December 1899.
    const auto dayNumber = [&today](const QDate &date) { return int(kDayZero.daysTo(date.isValid() ? date : today)); };
    section.WriteInteger(QStringLiteral("SlOTGR_Date1"), dayNumber(common.SlOTGR_Date1));
    section.WriteInteger(QStringLiteral("SlOTGR_Date2"), dayNumber(common.SlOTGR_Date2));
    section.WriteString(ownFirmKey, common.Small_Name_sclad);
}

void LoadRegisterSettings(const TSectionIni &section, TRegisterSettings &registers)
{
    readKeys(section, registers, kRegisterBools, {}, {});
    // The record holds the two rows of five in one array, while the key carries both digits: i =
    // 1, j = 3 reads "pagereestruchit13" into element 8.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 5; ++j)
            registers.pagereestruchit[5 * i + j] =
                section.ReadString(QStringLiteral("pagereestruchit%1%2").arg(i).arg(j), QString());
    // Cut to its first 30 characters.
    registers.KolichMarok = section.ReadString(QStringLiteral("KolichMarok"), QString()).left(30);
}

void LoadOrganizationSettings(const TSectionIni &section, TOrganizationSettings &organization)
{
    readKeys(section, organization, {}, {}, kOrganizationStrings);
}

void LoadSalesHallSettings(const TSectionIni &section, TSalesHallSettings &salesHall)
{
    readKeys(section, salesHall, kSalesHallBools, kSalesHallInts, {});
}

void LoadPrinterSettings(const TSectionIni &section, TPrinterSettings &printer)
{
    readKeys(section, printer, kPrinterBools, kPrinterInts, {});
}

void SavePrinterSettings(TSectionIni &section, const TPrinterSettings &printer)
{
    writeKeys(section, printer, kPrinterBools, kPrinterInts, {});
}

// ---- the saved filter ------------------------------------------------------------------------

const QList<std::pair<QString, QString>> &FilterCheckKeys()
{
    // MyOrg and nmyorg both belong to nmyorg; nmyorg comes last and wins.
    static const QList<std::pair<QString, QString>> keys = {
        {"Org", "N38"},
        {"MyOrg", "nmyorg"},
        {"Contr", "N39"},
        {"NTipPart", "NTipPart"},
        {"NVidDeat", "NVidDeat"},
        {"NGORODBANK", "NGORODBANK"},
        {"vidoper", "Nvidoper"},
        {"Sum", "N40"},
        {"inf", "N41"},
        {"dopinf", "NDOPINF"},
        {"saler", "NSaler"},
        {"Tovar", "N43"},
        {"NSelPartia", "NSelPartia"},
        {"POSTAVSCHIK", "NPostav"},
        {"notbnazntov", "notbnazntov"},
        {"notbvidtov", "notbvidtov"},
        {"Group", "N44"},
        {"nmyorg", "nmyorg"},
    };
    return keys;
}

const QStringList &SwitchKeys()
{
    static const QStringList keys = {"Oplat", "Vozvr", "Uchit", "Nal", "Valut", "Otmetka"};
    return keys;
}

// The place of an item in its list is the number stored for the switch: for "Nal", 1 means "N89".
// Reordering a list would change the meaning of saved settings. An unknown key gives an empty
// list.
QStringList SwitchItems(const QString &key)
{
    static const QHash<QString, QStringList> items = {
        {"Oplat", {"N79", "N80", "N81", "Nchastopl", "nFullNeopl", "nOplPart"}},
        {"Vozvr", {"N82", "N83", "N84"}},
        {"Uchit", {"N85", "N86", "N87"}},
        {"Nal", {"N88", "N89", "N90"}},
        {"Valut", {"N91", "N92", "N93"}},
        {"Otmetka", {"Notmvse", "NOtm", "NotOtm"}},
    };
    return items.value(key);
}

int SwitchValueFromChecks(const QString &key, const QHash<QString, bool> &checked)
{
    // The item of value 2 is asked first, then 1, then the rest in order.
    const QStringList items = SwitchItems(key);
    // For the six items of "Oplat" the order is 2, 1, 3, 4, 5, so N81 wins when Nchastopl is
    // checked too.
    QList<int> order;
    if (items.size() > 2)
        order << 2;
    if (items.size() > 1)
        order << 1;
    for (int i = 3; i < items.size(); ++i)
        order << i;
    for (const int value : order)
        if (checked.value(items.at(value)))
            return value;
    // Item 0 is never asked: it is the answer when no other item is checked, and also for an
    // unknown key.
    return 0;
}

void LoadSavedFilter(const TSectionIni &section, TSavedFilter &filter)
{
    // Starts from an empty record, so nothing of an earlier filter remains.
    filter = TSavedFilter();
    // Here key is the binding and hides the helper. The checks are stored under the item's name,
    // not under the section's key, and a later insert for the same item replaces the earlier one.
    for (const auto &[key, item] : FilterCheckKeys())
        filter.checks.insert(item, section.ReadBool(key, false));

    for (const FilterValueDef &def : kFilterValues) {
        const QString name = key(def.key);
        // A missing sum starts as the smallest one, other missing values as empty text.
        QString text = section.ReadString(name, def.length == 0 ? kSmallestSum : QString());
        if (def.length == 0)
            text = normalSum(text);
        else if (def.length > 0)
            text = text.left(def.length);
        filter.values.insert(name, text);
    }
    // Applied after the cutting loop, so an empty Sl_Org never stays empty. The replacement has 8
    // characters and so fits the key's own limit when saved.
    if (filter.values.value(QStringLiteral("Sl_Org")).isEmpty())
        filter.values.insert(QStringLiteral("Sl_Org"), kUnknownOrg);

    for (const FilterOptionDef &def : kFilterOptions)
        filter.options.insert(key(def.key), section.ReadBool(key(def.key), def.defaultValue));
    // A negated condition is always an exact one.
    for (const auto &[beside, exact] : {std::pair{"BesideSel_vidoper", "AccuranceSel_vidoper"},
                                        std::pair{"BesideSel_Contr", "AccuranceSel_Contr"}})
        if (filter.options.value(key(beside)))
            filter.options.insert(key(exact), true);

    // A number outside the switch's items becomes 0: 3 is valid for "Oplat" with six items, but
    // not for "Vozvr" with three.
    for (const QString &name : SwitchKeys()) {
        const int value = section.ReadInteger(name, 0);
        filter.switches.insert(name, value >= 0 && value < SwitchItems(name).size() ? value : 0);
    }
}

void SaveSavedFilter(TSectionIni &section, const TSavedFilter &filter)
{
    // MyOrg and nmyorg are both written from the one nmyorg check, so the two keys agree after a
    // save.
    for (const auto &[key, item] : FilterCheckKeys())
        section.WriteBool(key, filter.checks.value(item));
    for (const FilterValueDef &def : kFilterValues) {
        if (!def.saved)
            continue;
        const QString name = key(def.key);
        QString text = filter.values.value(name);
        // Cut before the quotes are added, so the quotes of Sl_MyOrg do not count towards its 70
        // characters.
        if (def.length > 0)
            text = text.left(def.length);
        // In quotes, so that blanks at its ends survive the file.
        if (name == QLatin1String("Sl_MyOrg"))
            text = u'"' + text + u'"';
        section.WriteString(name, text);
    }
    // An option absent from the record is written with its default, while an absent check or
    // switch is written as false or 0.
    for (const FilterOptionDef &def : kFilterOptions)
        if (def.saved)
            section.WriteBool(key(def.key), filter.options.value(key(def.key), def.defaultValue));
    for (const QString &name : SwitchKeys())
        section.WriteInteger(name, filter.switches.value(name));
}

// Chooses the first case that applies: free range or inactive filter, today, since yesterday,
// year, then quarter or month. The flags are asked in that order, so if several are set the
// earlier one wins.
TFilterDates RestoreFilterDates(const TSectionIni &section, const QDate &today, bool dateFilterActive)
{
    TFilterDates dates;
    const int startYear = clampedYear(section, QStringLiteral("Начало:Год"), today.year());
    // The end year is raised to the start year when it is earlier. Only the free range uses it;
    // the year, quarter and month cases take the start year alone.
    const int endYear = std::max(clampedYear(section, QStringLiteral("Конец:Год"), today.year()), startYear);
    dates.arbitrary = section.ReadBool(QStringLiteral("Произвольный диапазон"), false);
    if (dates.arbitrary)
        dates.checkedItems << QStringLiteral("N94");

    // An inactive filter also gets the saved range, but N94 is checked only when the range was
    // saved as a free one. Without saved values the range is the whole current year.
    if (dates.arbitrary || !dateFilterActive) {
        // Days and months out of range are brought into it, so a hand-edited
        // file cannot stop the start-up.
        dates.lower = clampedDate(startYear, section.ReadInteger(QStringLiteral("Начало:Месяц"), 1),
                                  section.ReadInteger(QStringLiteral("Начало:День"), 1));
        dates.upper = clampedDate(endYear, section.ReadInteger(QStringLiteral("Конец:Месяц"), 12),
                                  section.ReadInteger(QStringLiteral("Конец:День"), 31));
        // Within one year the end can still precede the start: 20 May to 3 March becomes the
        // single day 20 May.
        if (dates.upper < dates.lower)
            dates.upper = dates.lower;
    } else if (section.ReadBool(QStringLiteral("Сегодняшний день"), false)) {
        dates.checkedItems << QStringLiteral("N55");
        dates.lower = dates.upper = today;
    } else if (section.ReadBool(QStringLiteral("Начиная с предыдущего дня"), false)) {
        dates.checkedItems << QStringLiteral("N56");
        dates.upper = today;
        dates.lower = today.addDays(-1);
    } else if (section.ReadBool(QStringLiteral("Отбор за год"), false)) {
        dates.checkedItems << QStringLiteral("N52");
        dates.lower = QDate(startYear, 1, 1);
        dates.upper = QDate(startYear, 12, 31);
    } else {
        int month = section.ReadInteger(QStringLiteral("Начало:Месяц"), 1);
        // A wrong month becomes January here, unlike in clampedDate, where 14 would become
        // December. The index and item number below need a month of 1 to 12.
        if (month < 1 || month > 12)
            month = 1;
        if (section.ReadBool(QStringLiteral("Квартал"), false)) {
            // Moves back to the first month of the quarter: 8 gives (8 - 1) / 3 * 3 + 1 = 7, in
            // whole numbers. The item is then quarters[2], "N310", and the range ends on 30
            // September.
            month = (month - 1) / 3 * 3 + 1;
            static const char *const quarters[] = {"N17", "N210", "N310", "N410"};
            dates.checkedItems << QStringLiteral("N53") << key(quarters[(month - 1) / 3]);
            dates.upper = lastDayOf(startYear, month + 2);
        } else {
            // Months 1 to 12 map to items N67 to N78.
            dates.checkedItems << QStringLiteral("N54") << QStringLiteral("N%1").arg(66 + month);
            dates.upper = lastDayOf(startYear, month);
        }
        // Set after both branches, because the quarter case has changed month to the first one of
        // its quarter.
        dates.lower = QDate(startYear, month, 1);
    }
    return dates;
}

} // namespace tvrx
