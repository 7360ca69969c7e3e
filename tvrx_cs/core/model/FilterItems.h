#pragma once
// The names of the filter menu's items as the system knows them: the codes
// of the rights (an item a role denies is a denied function), the keys of
// the saved filter and the names of the menu dump. The snapshot for the
// procedures reads a TGlobalFilter (GlobalFilterValue.h); the filter's
// menu logic names the items through these constants.

namespace tvrx::filter_item {

// Conditions on the organisation.
inline constexpr char Organization[] = "N38";
inline constexpr char MyOrganization[] = "nmyorg";
inline constexpr char OrgType[] = "NTipOrg";
inline constexpr char NoOrgType[] = "NNotTypeorg";
inline constexpr char ContactType[] = "NTipPart";
inline constexpr char ExtraInfo[] = "NDOPINF";
inline constexpr char Activity[] = "NVidDeat";
inline constexpr char BankCity[] = "NGORODBANK";
inline constexpr char OrgGroups[] = "NFolderOrg";

// Conditions on the document and its goods.
inline constexpr char OpKind[] = "Nvidoper";
inline constexpr char OpKindList[] = "NVidOperLst";
inline constexpr char Contract[] = "N39";
inline constexpr char Sum[] = "N40";
inline constexpr char InfoSource[] = "N41";
inline constexpr char Seller[] = "NSaler";
inline constexpr char GoodsGroup[] = "N44";
inline constexpr char Groups[] = "Npgr";
inline constexpr char GroupPath[] = "NGRPGR";
inline constexpr char Article[] = "N43";
inline constexpr char Supplier[] = "NPostav";
inline constexpr char Purpose[] = "notbnazntov";
inline constexpr char GoodsKind[] = "notbvidtov";
inline constexpr char Lot[] = "NSelPartia";
inline constexpr char SupplierLots[] = "NPartPost";

// Date ranges of their own.
inline constexpr char Expiry[] = "NSelSrokGodn";
inline constexpr char ControlDate[] = "Nkontrdate";
inline constexpr char CorrectionDate[] = "NCorrdate";
inline constexpr char CreationDate[] = "NcreateDate";
inline constexpr char CorrectionOrCreation[] = "NCorCrDate";
inline constexpr char ShipmentDate[] = "NDATOTGR";
inline constexpr char DepartmentDate[] = "NDatOTDEL";

// The document dates: "&Снять отбор по дате" (enabled while a range is in
// force), the year, the quarter and month submenus, today, from the previous
// day, an arbitrary range, the quarters, the months.
inline constexpr char DatesOff[] = "N66";
inline constexpr char Year[] = "N52";
inline constexpr char QuarterMenu[] = "N53";
inline constexpr char MonthMenu[] = "N54";
inline constexpr char Today[] = "N55";
inline constexpr char FromPreviousDay[] = "N56";
inline constexpr char ArbitraryRange[] = "N94";
inline constexpr char Quarter1[] = "N17";
inline constexpr char Quarter2[] = "N210";
inline constexpr char Quarter3[] = "N310";
inline constexpr char Quarter4[] = "N410";
inline constexpr char January[] = "N67";
inline constexpr char February[] = "N68";
inline constexpr char March[] = "N69";
inline constexpr char April[] = "N70";
inline constexpr char May[] = "N71";
inline constexpr char June[] = "N72";
inline constexpr char July[] = "N73";
inline constexpr char August[] = "N74";
inline constexpr char September[] = "N75";
inline constexpr char October[] = "N76";
inline constexpr char November[] = "N77";
inline constexpr char December[] = "N78";

// The switch groups: submenus and items, "both" first.
inline constexpr char PaidMenu[] = "N45";
inline constexpr char PaidBoth[] = "N79";
inline constexpr char Paid[] = "N80";
inline constexpr char Unpaid[] = "N81";
inline constexpr char PartlyPaid[] = "Nchastopl";
inline constexpr char FullyUnpaid[] = "nFullNeopl";
inline constexpr char PaidOrPartly[] = "nOplPart";
inline constexpr char ReturnedMenu[] = "N46";
inline constexpr char ReturnedBoth[] = "N82";
inline constexpr char Returned[] = "N83";
inline constexpr char NotReturned[] = "N84";
inline constexpr char MarkedMenu[] = "NOtmet";
inline constexpr char MarkedBoth[] = "Notmvse";
inline constexpr char Marked[] = "NOtm";
inline constexpr char NotMarked[] = "NotOtm";
inline constexpr char AccountedMenu[] = "N47";
inline constexpr char AccountedBoth[] = "N85";
inline constexpr char Accounted[] = "N86";
inline constexpr char NotAccounted[] = "N87";
inline constexpr char CashMenu[] = "N48";
inline constexpr char CashBoth[] = "N88";
inline constexpr char Cash[] = "N89";
inline constexpr char NonCash[] = "N90";
inline constexpr char CurrencyMenu[] = "N49";
inline constexpr char CurrencyBoth[] = "N91";
inline constexpr char Roubles[] = "N92";
inline constexpr char Currency[] = "N93";

// The date items whose check puts the document dates on.
inline constexpr const char *DateKinds[] = {Year,    Quarter1, Quarter2,  Quarter3, Quarter4, January, February,
                                            March,   April,    May,       June,     July,     August,  September,
                                            October, November, December,  Today,    FromPreviousDay, ArbitraryRange};

} // namespace tvrx::filter_item

namespace tvrx {

// A three-way switch group of the filter menu: its submenu and its items,
// the item meaning "both" first.
struct TSwitchGroup {
    const char *submenu;
    const char *items[6]; // in order; unused places null
    int count;
};
// Paid, returned, marked, accounted, cash, currency.
inline constexpr TSwitchGroup PaidGroup{filter_item::PaidMenu,
                                        {filter_item::PaidBoth, filter_item::Paid, filter_item::Unpaid,
                                         filter_item::PartlyPaid, filter_item::FullyUnpaid, filter_item::PaidOrPartly},
                                        6};
inline constexpr TSwitchGroup ReturnedGroup{
    filter_item::ReturnedMenu, {filter_item::ReturnedBoth, filter_item::Returned, filter_item::NotReturned}, 3};
inline constexpr TSwitchGroup MarkedGroup{
    filter_item::MarkedMenu, {filter_item::MarkedBoth, filter_item::Marked, filter_item::NotMarked}, 3};
inline constexpr TSwitchGroup AccountedGroup{
    filter_item::AccountedMenu, {filter_item::AccountedBoth, filter_item::Accounted, filter_item::NotAccounted}, 3};
inline constexpr TSwitchGroup CashGroup{
    filter_item::CashMenu, {filter_item::CashBoth, filter_item::Cash, filter_item::NonCash}, 3};
inline constexpr TSwitchGroup CurrencyGroup{
    filter_item::CurrencyMenu, {filter_item::CurrencyBoth, filter_item::Roubles, filter_item::Currency}, 3};
inline constexpr const TSwitchGroup *SwitchGroups[] = {&PaidGroup,      &ReturnedGroup, &MarkedGroup,
                                                        &AccountedGroup, &CashGroup,     &CurrencyGroup};

} // namespace tvrx
