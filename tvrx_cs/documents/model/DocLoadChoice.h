#pragma once
// Where a goods document chosen in the register or found by number goes:
// the program-wide load state shared by document entry, payment entry and
// the register, the search by number of the load dialog, the question of
// a window that waits for a document, and the items of the pop-up that
// offers the targets.
//
//   TDocNumberSearch s{.numberText = "501", .kind = PageOutgoing};
//   const int id = FindDocumentByNumber(db, s); // 0: "Документ не найден"

#include "platform/db/Database.h"
#include "tvrx_cs/documents/model/LineCommands.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace tvrx {

// The targets of a load; 0..3 are the entry pages, 4..7 the payment kinds 0..3 (+ 4).
enum TLoadTarget : int {
    LoadToOutgoing = 0,
    LoadToBill = 1,
    LoadToIncoming = 2,
    LoadToAssembly = 3,
    LoadToCashIn = 4,
    LoadToCashOut = 5,
    LoadToBankIn = 6,
    LoadToBankOut = 7,
    LoadToCompare = 10,         // the assembly page compares its lines with the document
    LoadToCompareScan = 11,     // the scan compared, then the document into an outgoing invoice
    LoadCancelled = -1,
};

// Load modes: none, the entry window or the payment window waits for a
// document from the register.
enum TLoadMode : int { LoadModeNone = 0, LoadModeEntry = 2, LoadModePayment = 3 };

struct TDocLoadState {
    int loadMode = LoadModeNone;
    bool allDocuments = false; // the register's documents all go into one
    bool merge = false;        // the register's selected bills go into the first of them
    // "Загрузить для уценки": the next outgoing invoice loaded into the
    // receipt page is marked down (taken by that load).
    bool markdown = false;
    // The register's header correction was refused and the document is
    // loaded to be corrected whole: that load makes it accounted.
    bool headerCorrection = false;
};
TDocLoadState &DocLoadState();

// The search of the load dialog.
struct TDocNumberSearch {
    QString numberText;         // as typed, converted loosely (no number: 0)
    QString suffix;             // DOPN_SCHET
    int kind = 0;               // the page 0..3
    bool archive = false;
    int warehouse = -1;         // -1: every warehouse chosen at login
    QStringList chosenIds;      // the warehouses chosen at login
    bool allChosen = false;     // all warehouses were chosen at login
};
// "I_GET_ARCN_BY_NUM" for the archive, else "I_GET_NAKL_BY_NUM".
QString DocSearchProcedure(bool archive);
// The procedure's parameters: @s_id is "," + ids joined by "," + "," (at
// most 255 characters, cut at a whole id) when some warehouses were chosen
// and the search spans them all; NULL when all were chosen; unset for one.
mrl::db::Params DocSearchParams(const TDocNumberSearch &search);
// The found document's id, 0 when there is none.
int FindDocumentByNumber(mrl::db::Database db, const TDocNumberSearch &search);

// The question of a window waiting for a document (mode 2: Page of the
// entry window, mode 3: page of the payment window): 6 Yes, 7 No, 2 Cancel.
// In mode 3 a document of the wrong direction is refused with its warning
// and the answer No.
int ConfirmLoadIntoOpenDocument(const QString &letter, int mode, int page);

// The unpaid outgoing invoices issued on an archived bill (their basis
// names the bill's number, suffix and date), and the bill's live version,
// in id order.
QList<int> ArchiveBillDocumentsToPay(mrl::db::Database db, int archivedId);

// The pop-up of targets.
struct TLoadMenuItem {
    const char *name;
    const char *caption;
    const char *parent; // "" top level
    int tag;
};
std::span<const TLoadMenuItem> LoadMenuItems();

struct TLoadMenuInput {
    QString letter;                  // TYPE_DOC of the document
    bool archive = false;
    bool entryAllowed = true;        // the main window's Nvvod
    bool kindAllowed[4] = {true, true, true, true}; // N7, N8, N9, N120
    bool cashInAllowed = true, cashOutAllowed = true; // N11, N12
    bool bankInAllowed = true, bankOutAllowed = true; // N102, N115
    bool paymentsAllowed = true;     // N116
    bool registerRows = false;       // the register's documents came with the call
    int selectedRows = 0;            // rows selected in the register
};
// The items' states by name (every item of LoadMenuItems has one).
TCommandStates LoadMenuStates(const TLoadMenuInput &input);
// The item's caption; with the entry option TmpInterface -3 the bill is "БЗ".
QString LoadMenuCaption(const TLoadMenuItem &item, int tmpInterface);
// The input from the main window's items, ItemEnabled answering by item name.
TLoadMenuInput LoadMenuInputFromItems(const QString &letter, bool archive,
                                      const std::function<bool(const QString &)> &itemEnabled);
// The target of an item's tag for a document of Letter; LoadCancelled for
// a tag that chooses nothing. Tag 0 is the document's own kind.
int LoadMenuTarget(int tag, const QString &letter);
// The tags of "Сравнить" and "Сравнить и загрузить в р/н".
inline constexpr int LoadMenuCompareTag = 20;
inline constexpr int LoadMenuCompareScanTag = 21;
// "Подгрузка в Катран": the document goes to the offline registers
// (LoadDocumentToKatran); the pop-up then closes as cancelled.
inline constexpr int LoadMenuKatranTag = 22;
// "Объединить выделенные": the selected bills into the first of them.
inline constexpr int LoadMenuMergeTag = 19;
inline constexpr int LoadMenuMarkdownTag = 23;
// Tags 8..11: every document of the register goes into one new document.
bool LoadMenuTakesAll(int tag);
// The note of a page loaded from several documents, by the entry setting
// NumNakl2Prim (Mode): 1 "По документам NN" and their numbers with
// suffixes, 2 their L_CP2_PLAT texts, joined by ", "; empty for another mode.
QString LoadedDocumentsNote(mrl::db::Database db, const QList<int> &ids, bool archive, int mode);

} // namespace tvrx
