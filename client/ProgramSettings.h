#pragma once
// The program settings of tvrx_cs that the rest of the program reads from
// memory: number formats, printing, change notifications, stock tests,
// control payment terms, register options, organisation types, the sales
// hall's exchange and the saved global filter. The main window loads them
// after the login (MenuSetup.h) and writes Common, Printer and Select back
// at exit; the settings dialog edits them.
//
// Members of the section records carry the names of their keys, so a value
// is found under the name it has in the files. Every read passes the
// default of the record as it is declared here.

#include "platform/db/Database.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>

namespace tvrx {

class TSectionIni;
class TConfigType;

// Section Common of variraze.ini.
struct TCommonSettings {
    int Tools_printing = 0; // grid printing: 0 the menu, above 0 the spreadsheet
    bool vistex = false;    // additional information is called "Тип оборудования"
    bool SLCTSPRKTK = false; // each user has an own contact type in TIP_ORG
    QString SLCTSPRK;        // contact-type restriction of the reference books
    bool sa_dostup = true;   // the rights editor asks the administrator's password
    bool Xpmenu1_Active = false; // flat menu look
    int Lang = 0;            // menu language: 0 Russian, 1 the language file
    int ManyDoc = 1;         // multi-warehouse documents: 0 hidden, 1 all goods, 2 any goods
    QString Fileprintplt;    // print files of the registers
    QString Fileprintr_p = QStringLiteral("*");
    QString Fileprintsch = QStringLiteral("*");
    bool pokazotmet = true;  // marked documents in colour
    bool AllowMinus = false; // with the right of the same name
    bool AllowSchetMinus = false;
    bool NFkeyVisible = true; // check marks of the menu items of these names
    bool NAutoSave = true;
    bool N32 = true;
    bool Change_Auto = true; // windows refresh on change notifications
    bool Send_Auto = true;   // this workstation sends change notifications
    bool Change_vozvrat = false;
    bool bEventDoc = true;
    bool bEventSpr = true;
    bool OPEN_LAST = false;
    bool razdtriad = false;  // thousands separators in documents
    int IntervalChange_Auto = 15; // seconds
    bool CheckBoxOtpuskNet = false; // the reservation service is on
    int Contrl_Date = 5;     // control payment terms in days: bills, issue, receipt
    int Contrlr_Date = 5;
    int Contrlp_Date = 5;
    bool YesContrl_Date = true;
    bool YesContrlr_Date = false;
    bool YesContrlp_Date = false;
    int Znak_drb = 2;        // decimals of sums and prices
    int Valt_drb = 2;        // of currency sums
    int Colc_drb = 0;        // of quantities
    int partner_sort = 0;
    int partner_page = 0;
    int LeftMargin = 0;      // print margins, mm
    int RightMargin = 0;
    int TopMargin = 0;
    int BottomMargin = 0;
    int CSSD = 0;            // when a document counts as old for corrections
    QString DefCountry = QStringLiteral("Россия");
    QDate SlOTGR_Date1;      // shipment-date filter range; null reads as today
    QDate SlOTGR_Date2;
    QString BarDelim = QStringLiteral(" ");
    QString BarIgnoreLast;
    bool PricesOn = true;
    QString Small_Name_sclad; // short code of the own firm (key: OwnFirmKey)
};

// Section ReestrNakl:common of variraze.ini (document-register options).
struct TRegisterSettings {
    bool NALLSCHET = false;
    QString pagereestruchit[10]; // page 5i + j under "pagereestruchit" i j
    QString KolichMarok;         // up to 30 characters
    bool OplArc = false;
    bool DelLinkedPlat = false;
    bool DelLinkedNakl = false;
};

// Section Organization of variraze.ini.
struct TOrganizationSettings {
    QString Pages;    // captions of the user organisation types
    QString codPages; // one code character per type
    QString standartPages = QStringLiteral("Все,Партнеры,Дилеры,Поставщики,Покупатели,Мои фирмы");
};

// Section TORGZAL of allsclad.ini (sales halls and the offline exchange).
struct TSalesHallSettings {
    bool CheckBoxRefresh = false;
    bool CheckBoxAuto = false; // exchange automatically
    int SpinEditInterval = 0;  // minutes between exchanges
};

// Section Printer of variraze.ini.
struct TPrinterSettings {
    bool Printer_Portret = true;
    int Printer_SIZE = 0; // 0 the system's setting, 1 Letter, 2 Legal, 3 A3, 4 A4, 5 A5
    int Copier = 2;       // copies; 0 offers the last number chosen
};

// Sections MARELBUH and BUHTRANS of variraze.ini: the accounting link.
struct TAccountingSettings {
    bool TRANSAUTO = false;
    QString TRANS = QStringLiteral("MAREL");
};

// Section Select of variraze.ini: the saved global document filter.
struct TSavedFilter {
    // Check marks by the name of their filter item ("N38", "nmyorg" ...).
    QHash<QString, bool> checks;
    // Filter values by key, cut to their lengths.
    QHash<QString, QString> values;
    // Filter options by key.
    QHash<QString, bool> options;
    // Three-way switches by key ("Oplat", "Vozvr" ...).
    QHash<QString, int> switches;

    QString value(const QString &key) const { return values.value(key); }
    bool option(const QString &key) const { return options.value(key); }
};

// The date range restored from section Select and the date items to check.
struct TFilterDates {
    QDate lower;
    QDate upper;
    bool arbitrary = false;  // N94 "Произвольный диапазон"
    QStringList checkedItems; // N52..N56, a quarter or a month item
};

// The organisation types of the installation: six standard names (0 all
// types, 1..5 partners, dealers, suppliers, buyers, own firms) and the user
// types, captions and one-character codes of equal count.
struct TOrgTypes {
    static const QString StandardCodes; // "ПДТКЯ": the codes of entries 1..5
    QString names[6];
    QStringList userCaptions;
    QStringList userCodes;

    // Splits Text at commas: part 0 is the name for all types, parts 1..5
    // the names of entries 1..5; later parts are ignored, missing ones stay
    // empty.
    void SetStandardNames(const QString &text);
    // Pairs the comma-separated captions with the characters of Codes, in
    // order; surplus captions or codes are dropped.
    void SetUserTypes(const QString &captions, const QString &codes);
    // The caption of Code: a standard name for the five standard codes, the
    // first user type of that code otherwise; empty when none.
    QString CaptionOf(const QString &code) const;
};

// Everything above, held for the run.
struct TProgramSettings {
    TCommonSettings common;
    TRegisterSettings registers;
    TOrganizationSettings organization;
    TSalesHallSettings salesHall;
    TPrinterSettings printer;
    TAccountingSettings accounting;
    TSavedFilter filter;
    TFilterDates dates;
    TOrgTypes orgTypes;
    QString orgTypeCode;      // the chosen organisation type (SelTypeOrg)
    QString ownContactType;   // the user's own contact type, empty when none
    bool accountingLinkOn = false;
    bool serverVersion7 = true; // the server is newer than SQL Server 6.x
    // Secondary date ranges of the filter, by name; each starts as the
    // document date range.
    QHash<QString, std::pair<QDate, QDate>> secondaryDates;
    QDate searchDate; // the document search
    double searchSum = 0;
    int sharedDialogMode = 0; // mode of the shared date and sum dialogs
    // The warehouse chooser: confirm the switch to another database (off in
    // every run until the settings dialog's OK), and its extended dialog.
    bool fixnewbase = false;
    bool fProfMode = false;
    // Whether a changed closing date of a warehouse is confirmed first (the
    // closed-period date itself is the closed-period date of core/model/ClosedPeriod.h).
    bool confirmClosedPeriod = true;
};

// The settings of the current session (ClientSession.h).
TProgramSettings &ProgramSettings();

// The names of the secondary date ranges of the filter.
const QStringList &SecondaryDateRangeNames();

// The key of the own firm's short code: "Small_Name_sclad" with all
// warehouses chosen, else followed by the chosen ids joined by commas.
QString OwnFirmKey(const TConfigType &config);

// Section by section. Reads never raise; a value of the wrong type reads
// as its default. The writes are those the main window makes at exit.
void LoadCommonSettings(const TSectionIni &section, TCommonSettings &common, const QString &ownFirmKey,
                        const QDate &today);
void SaveCommonSettings(TSectionIni &section, const TCommonSettings &common, const QString &ownFirmKey);
// The Common keys the document save itself decides its stock tests by
// (AllowMinus, AllowSchetMinus) copied into the login's own settings row
// of the database, where the server reads them; written only when they
// differ from the row's. A failure is logged: the save then holds to its
// tests, which is the safe side.
void PublishStockTestSettings(const TCommonSettings &common, const mrl::db::Database &db = {});
// The same for the InpDoc key CheckOstOnDate: while it is negative the save
// lets no shortage through under AllowMinus.
void PublishCheckOstOnDate(int value, const mrl::db::Database &db = {});
void LoadRegisterSettings(const TSectionIni &section, TRegisterSettings &registers);
void LoadOrganizationSettings(const TSectionIni &section, TOrganizationSettings &organization);
void LoadSalesHallSettings(const TSectionIni &section, TSalesHallSettings &salesHall);
void LoadPrinterSettings(const TSectionIni &section, TPrinterSettings &printer);
void SavePrinterSettings(TSectionIni &section, const TPrinterSettings &printer);
void LoadSavedFilter(const TSectionIni &section, TSavedFilter &filter);
// Writes every key of the filter but the three that only other programs
// set (sel_prodplat, Common_SlPartia_Postav, AccuranceSel_Partia).
void SaveSavedFilter(TSectionIni &section, const TSavedFilter &filter);
// The saved date range. DateFilterActive: the item "Снять отбор по дате"
// is enabled (a date filter is in force).
TFilterDates RestoreFilterDates(const TSectionIni &section, const QDate &today, bool dateFilterActive);

// The filter items of the three-way switch Key, the item of value 0 first
// ("Oplat": N79, N80, N81, Nchastopl, nFullNeopl, nOplPart).
QStringList SwitchItems(const QString &key);
// The keys of the three-way switches, in their order.
const QStringList &SwitchKeys();
// The value a switch is saved with, from which of its items is checked.
int SwitchValueFromChecks(const QString &key, const QHash<QString, bool> &checked);
// The check-mark keys of the filter and the item each belongs to.
const QList<std::pair<QString, QString>> &FilterCheckKeys();

} // namespace tvrx
