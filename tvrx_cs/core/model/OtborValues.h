#pragma once
// The values of the main window's global document filter.
//
// Whether a condition is on is not kept here: it is the checked state of
// its item in the filter menu (TFilterMenu, FilterMenu.h); the document
// dates are on while "&Снять отбор по дате" (N66) is enabled. The values
// stay when a condition is switched off, so switching it on again restores
// the last choice. Text values have the capacities noted beside them; the
// filter dialogs cut longer input to them (CutToCapacity).
//
// Meaning for the readers: a text condition with the exact flag compares
// for equality; with the prefix flag (and not exact) it compares the
// beginning; with neither it looks for the value anywhere; the except flag
// negates the condition.

#include "server/FilterText.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

namespace tvrx {

// A quote typed into a filter value stands for any one character
// (server/FilterText.h).
inline constexpr QChar kFilterAnyChar = srv::FilterAnyChar;

constexpr int MaxFilterGroups = srv::MaxFilterGroups;
// GroupLevel of a group path group > subgroup > ... (GroupList is the path).
constexpr int GroupPathLevel = srv::GroupPathLevel;

struct TOtborValues {
    // Document dates (on while N66 is enabled).
    QDate DateFrom;
    QDate DateTo;

    // Organisation (N38).
    QString OrgCode;              // 8: organisation code (N_USER)
    QString OrgName;              // 150: full name of that organisation
    bool OrgExact = false;        // match the code exactly
    bool OrgPrefix = false;       // match the beginning of the code
    bool OrgShortName = false;    // name mode: short name
    bool OrgBriefAndFull = false; // name mode: short and full name
    bool OrgFullOnly = false;     // name mode: full name only

    // My organisation, the user's own firm (nmyorg).
    QString MyOrgCode; // 8
    QString MyOrgName; // 70

    // Organisation type letter (NTipOrg); always compared exactly.
    QString OrgType; // 1

    QString ContactType; // 30, NTipPart
    bool ContactTypeExact = false;
    QString ExtraInfo; // 30, NDOPINF
    bool ExtraInfoExact = false;
    QString Activity; // 30, NVidDeat
    bool ActivityExact = false;
    QString BankCity; // 30, NGORODBANK
    bool BankCityExact = false;

    // Operation kind (Nvidoper) and a chosen list of kinds (NVidOperLst).
    QString OpKind; // 30
    bool OpKindExact = false;
    bool OpKindExcept = false;
    QString OpKindListText;

    // Contract (N39).
    QString Contract; // 20
    bool ContractExact = false;
    bool ContractPrefix = false;
    bool ContractExcept = false;

    // Payment sum (N40).
    double SumFrom = 0;
    double SumTo = 0;

    // Information source (N41).
    QString InfoSource; // 30
    bool InfoSourceExact = false;

    QString Seller; // 20, NSaler
    bool SellerExact = false;

    QString GoodsGroup; // 30, N44
    bool GoodsGroupExact = false;

    // Groups and subgroups (Npgr): a path (GroupLevel GroupPathLevel) or the
    // groups of one level 0..5.
    std::array<QString, MaxFilterGroups> GroupList;
    int GroupLevel = 0;
    QString GroupListText;

    // Goods article (N43).
    QString Article; // 20
    bool ArticleExact = false;
    bool ArticlePrefix = false;

    QString Supplier; // 50, NPostav
    bool SupplierExact = false;

    QString Purpose; // 30, notbnazntov
    bool PurposeExact = false;
    bool PurposeExcept = false;

    QString GoodsKind; // 20, notbvidtov
    bool GoodsKindExact = false;
    bool GoodsKindPrefix = false;
    bool GoodsKindExcept = false;

    // Lot (NSelPartia) and the text entered for the lots of a supplier (NPartPost).
    QString Lot; // 20
    bool LotExact = false;
    QString SupplierLotsText;

    // Date ranges of their own items.
    QDate ExpiryFrom, ExpiryTo;           // NSelSrokGodn
    QDate ControlDateFrom, ControlDateTo; // Nkontrdate
    QDate CorrDateFrom, CorrDateTo;       // NCorrdate
    QDate CreateDateFrom, CreateDateTo;   // NcreateDate
    QDate CorrOrCreateFrom, CorrOrCreateTo; // NCorCrDate
    QDate ShipDateFrom, ShipDateTo;       // NDATOTGR
    bool ShipDateEmpty = false;           // documents without a shipment date
    QDate DeptDateFrom, DeptDateTo;       // NDatOTDEL
    bool DeptDateEmpty = false;

    // Organisation groups (NFolderOrg): as shown, and as the SQL routines
    // read them: -2 in no group, -3 in any group, otherwise the groups of
    // OrgGroupIds (comma-separated ids).
    QString OrgGroupsText;
    int OrgGroupChoice = 0;
    QString OrgGroupIds;
};

// Kinds of the reference-value dialog (ContrInformKind).
enum : quint8 {
    ContrKindContract = 0, ContrKindInfoSource = 1, ContrKindGoodsGroup = 4, ContrKindOpKind = 7,
    ContrKindSupplier = 8, ContrKindGoodsKind = 9, ContrKindLot = 12, ContrKindSupplierLots = 121,
    ContrKindSeller = 14, ContrKindContactType = 21, ContrKindActivity = 22, ContrKindExtraInfo = 25,
    ContrKindBankCity = 27, ContrKindPurpose = 30
};

// What the shared filter dialogs are told just before they open.
struct TOtborSelectors {
    quint8 ContrInformKind = 0;
    // 0 the main document dates or the payment sum; 20 expiry, 30 control
    // date, 31 correction, 32 creation, 33 correction or creation, 50
    // shipment, 55 transfer to department.
    quint8 DateRangeKind = 0;
    bool MyOrgMode = false;
    quint8 SearchKind = 0;     // 0 date, 1 document number, 2 article, 3 organisation
    quint8 MiniReportKind = 0; // 0 chosen from the journal's menu, 1..11 a mini-report
};

// The filter of the current session (TvrxSession.h).
TOtborValues &OtborValues();
TOtborSelectors &OtborSelectors();

// Text cut to Capacity characters.
QString CutToCapacity(const QString &text, int capacity);

// The kept values under their keys of section Select of variraze.ini: texts
// (the sums as text too) and Boolean options. Reading takes only the keys
// present and cuts texts to their capacities; writing sets every key.
void OtborValuesFromKeys(const QHash<QString, QString> &texts, const QHash<QString, bool> &options,
                         TOtborValues &values);
void OtborValuesToKeys(const TOtborValues &values, QHash<QString, QString> &texts, QHash<QString, bool> &options);

} // namespace tvrx
