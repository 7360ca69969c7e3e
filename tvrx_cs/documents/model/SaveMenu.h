#pragma once
// The save menu of the entry window ("Сохрн" drops it down or clicks its
// default item) and the checks the button makes before any save mode runs.
//
//   if (!SaveButtonChecks(entry, page)) return;          // refused, message shown
//   const TSaveMenuState menu = SaveMenuStateFor(entry, page);
//   const TSaveChoice choice = ChooseDefaultSave(entry, page, menu);

#include <QString>

#include <array>
#include <span>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TDocEntryModel;

// The tags of the save modes (the menu item's tag).
enum TSaveTag : int {
    SaveTagOrdinary = 1,
    SaveTagTransfer = 2,
    SaveTagArchive = 3,
    SaveTagReturn = 4,
    SaveTagFillInvoice = 5,
    SaveTagTransferReturn = 6,
    SaveTagTransferConsume = 7,
    SaveTagNoAccountingPrices = 8,
    SaveTagFreeAccounted = 9,
    SaveTagFreeAccountedArchive = 10,
};

struct TSaveMenuItemDef {
    const char *name;
    int tag; // 0: "Не сохранять", no mode
    const char *caption;
};
constexpr int SaveMenuItemCount = 11;
// The items of PopupMenuSave in their order: the position is what the
// default index selects.
std::span<const TSaveMenuItemDef> SaveMenuItems();
// The position of a tag's item, -1 for none.
int SaveMenuPosition(int tag);

struct TSaveMenuState {
    std::array<bool, SaveMenuItemCount> visible{};
    std::array<bool, SaveMenuItemCount> enabled{};
};
// Which items the page shows and allows (rights of the save modes).
TSaveMenuState SaveMenuStateFor(const TDocEntryModel &entry, int page);

// A transfer's save mode is set: the outgoing invoice page, the operation
// kind equal to VidPerem and the Specials key SaveModePerem not empty.
bool TransferSaveModeSet(const TDocEntryModel &entry, int page, const QString &saveModePerem);
// The default item: SaveModePerem's first digit for a transfer, else SMD.
int DefaultSaveItem(const TDocEntryModel &entry, int page, const QString &saveModePerem);
// The payment kind the checks start from: SaveModePerem's second digit for
// a transfer, else OplD of the page.
int DefaultPaymentKind(const TDocEntryModel &entry, int page, const QString &saveModePerem);

struct TSaveChoice {
    enum Action { Popup, Click, Cancelled, Nothing };
    Action action = Nothing;
    int tag = 0; // Click: the mode to run
};
// What pressing "Сохрн" does once the checks passed: the default mode
// clicked (after the CBS question), the menu dropped down, or "Не
// сохранять". A denied mode shows "Данный режим сохранения запрещен!".
TSaveChoice ChooseDefaultSave(const TDocEntryModel &entry, int page, const TSaveMenuState &menu,
                              const QString &saveModePerem);

// The checks of the save button that come before the menu: rights of
// correction and of new documents, the control term, the required values,
// the closed period, the lines and the repeated save. False: refused (the
// message has been shown, the cursor is on the failing line).
bool SaveButtonChecks(TDocEntryModel &entry, int page);

// Whether the save button picks batches by warehouses for all goods
// (NPodbScl) before the menu: PodborNakl on, and PodborNovok on or a new
// document; on the bill page with PodborNovok off for an accounted bill (or
// with SchAllUch), on the outgoing invoice page with PodborNovok on.
bool BatchesByWarehousesBeforeSave(const TDocEntryModel &entry, int page);

// A correction whose total quantity differs from the loaded one while the
// login may not change quantities (CorrKolic): warns "Изменено количество!
// Документ не будет сохранен" and answers true.
bool QtyChangedWithoutRight(TDocEntryModel &entry, int page);
// The sum of the lines' quantities.
double PageTotalQuantity(mrl::data::DataSet &lines);

// "Документ не может быть сохранен: не введен" + Fragment.
void WarnEntryFieldMissing(const QString &fragment);

} // namespace tvrx
