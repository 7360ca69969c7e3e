#pragma once
// The goods input commands of the entry window: the code dialog (article,
// bar code, cash-register code), the goods the goods list hands back by
// choice kind, every goods of the list's selection, generated goods with
// their new bar codes, a composed article's parts, goods of a payment, and
// the replacement of a line's goods. Each line goes in through
// TLineEntry::AddGoodsLine; the windows come through the hooks.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

struct TKitEntryRow;

// What the goods list hands back. Goods is its goods dataset, standing on
// the list row; the other rows are those of its panes (empty when none).
struct TGoodsListChoice {
    QString kind; // "", "ALL", "ALLN", "P", "PO", "O", "OP", "G", "GO", "GC"
    const mrl::data::DataSet *goods = nullptr;
    QString batch, expiry;    // the batch row: PARTIA, SROK ("dd.mm.yyyy")
    QString otherArticle;     // the other-warehouse row: COD_ARTIC, ID_SCLAD
    int otherSclad = 0;
    QString s50, s75, s100;   // the attribute row
    double presetQty = 0;     // the balance the user double-clicked, 0 for none
};

// One goods row of a dataset added by AddFilteredGoodsToDoc.
struct TFilteredGoods {
    QString article;
    int idSclad = 0;
    double fact = 0, free = 0; // KON_KOLCH, REZ_KOLCH
    QVariant newQty;           // NEW_KOL, NULL when none was typed
};
// The rows of a goods dataset in its order (the cursor is not moved).
QList<TFilteredGoods> FilteredGoodsOf(const mrl::data::DataSet &goods);

// One row of the batches reference (the lots window): the lot at its stock.
struct TReferenceBatch {
    QString article, batch, expiry; // ARTICUL, PARTIA, SROK ("dd.mm.yyyy")
    int idSclad = 0;
    double stock = 0;               // Ostatok
};
// The rows of the lots window's dataset in its order.
QList<TReferenceBatch> ReferenceBatchesOf(const mrl::data::DataSet &lots);

// TFormInpArtic: what it shows and what it gives back.
struct TCodeDialogRequest {
    int page = 0;           // 0 article, 1 bar code, 2 cash-register code
    bool noBarParty = false;
    bool helpEnabled = true; // "Справочник"
    QString article, batch, expiry, barcode, cashCode;
    QString warehouseName;   // preselected by name (a replacement)
    int warehouseIndex = -1; // the remembered choice, -1 none
    bool allWarehouses = false;
    int idSclad = 0;         // the chosen warehouse's id, 0 none
};

struct TGoodsInputHooks {
    // An input box; false when cancelled.
    std::function<bool(const QString &caption, const QString &prompt, QString &value)> inputQuery;
    // TFormInpArtic: AnswerOk, AnswerCancel, or AnswerNo for "Справочник".
    std::function<int(TCodeDialogRequest &request)> codeDialog;
    // The goods list opened for the entry window (pick mode set already).
    std::function<void()> openGoodsList;
    // The goods list refreshed after a choice of that kind.
    std::function<void(const QString &kind)> refreshGoodsList;
    // The line table's controls on or off while the goods list is open.
    std::function<void(bool enabled)> enableLineControls;
    // "Изменение количества запрещено!" unless the quantity may change.
    std::function<bool()> quantityChangeAllowed;
    // The current payment document of the payments register, 0 for none.
    std::function<int()> currentPaymentId = [] { return 0; };
    // When set, an article's composition goes to the kit input (the article
    // first, its parts with negative quantities and their option flags).
    std::function<void(const QList<TKitEntryRow> &rows)> enterComposition;
    // The batches reference's rows; nothing while no lots window stands on a row.
    std::function<std::optional<QList<TReferenceBatch>>()> batchesReference = [] {
        return std::optional<QList<TReferenceBatch>>();
    };
};

// The items of PopupMenuNewTov as it pops up.
struct TNewGoodsMenuState {
    bool fromChange = false;     // opened from "Смена"
    bool fileImportVisible = false, scannerVisible = false, inventoryVisible = false;
    bool paymentEnabled = false; // "Из платежа"
    bool allBatchesEnabled = false; // "Весь справочник партий"
    QString byS100Caption;       // "По полю "..."
    QString userImportCaption;   // empty: the item is hidden
};

// Tags of the PopupMenuNewTov items.
enum TNewGoodsTag : int {
    NewGoodsByArticle = 1,
    NewGoodsByBarcode = 2,
    NewGoodsByCashCode = 3,
    NewGoodsFromList = 4,
    NewGoodsFromFile = 5,
    NewGoodsFromScanner = 6,
    NewGoodsFromCrm = 7,
    NewGoodsInventory = 8,
    NewGoodsOrdersKm = 9,
    NewGoodsBySupplierArticle = 10,
    NewGoodsAllBatches = 11,
    NewGoodsByChainArticle = 12,
    NewGoodsFromPayment = 14,
    NewGoodsByS100 = 16, // needs the label and warehouse: SearchByBatchAttribute
    NewGoodsUserImport = 17,
};

inline constexpr const char *kCodeNotFoundText = "Код не найден";
inline constexpr const char *kNoWarehouseText = "Не задан склад";
inline constexpr const char *kBadExpiryText = "Неправильно задан срок!";
inline constexpr const char *kAddAllGoodsText = "Добавить все товары в соответствии с отбором в документ?";
inline constexpr const char *kGoodsFromPaymentText = "Добавить товары из платежного документа?";
inline constexpr const char *kBatchNotFoundText = "Товар не найден";
inline constexpr const char *kManyBatchesText = "Существует несколько товаров(партий) с таким значением";

class TGoodsInput {
public:
    TGoodsInput(TDocEntryModel &entry, TLineEntry &lines, mrl::db::Database db);

    TGoodsInputHooks hooks;

    // The goods input; see the header comment. Replace: the goods chosen
    // replace the current line's goods, the line keeping its quantity.
    void InputGoodsByCode(bool replace);
    // "Смена": the current line's goods replaced.
    void ChangeLineGoods();
    // Called by the goods list; nothing unless GoodsPickMode is 1.
    void TakeGoodsListChoice(const TGoodsListChoice &choice);
    // One line for each row; see the header comment.
    void AddFilteredGoodsToDoc(const QList<TFilteredGoods> &goods, bool generated, bool useNewQty);
    // The commands of PopupMenuNewTov by tag; FromChange when the menu was
    // opened from "Смена".
    void NewGoodsCommand(int tag, bool fromChange);
    TNewGoodsMenuState NewGoodsMenuState(bool fromChange, const QString &s100Label,
                                         const QString &userImportItem) const;
    // "Весь справочник партий": a line for every lot of the lots window,
    // each at the lot's stock.
    void AddReferenceBatches(const QList<TReferenceBatch> &batches);
    // "Поиск товара" by the batch attribute S100P (or, with the Specials
    // key SpecSearchS100p "1", by the last eight characters as a batch) in
    // Warehouse, asked again until cancelled.
    void SearchByBatchAttribute(const QString &s100Label, int warehouse);
    // A double-click on PRE_OO: the special mark (InpDoc UsePreOO) put in
    // front of OS_OTM or its first occurrence taken out.
    void ToggleSpecialMark();
    // OS_OTM of the current line changed: PRE_OO shows whether it holds the mark.
    void SpecialMarkFollows();
    // "Замена товара": the level of (sub)group for replacements (AutoZamena,
    // only when 0 or more).
    void AskReplacementLevel();
    // The window was activated again: the replacement started for the
    // goods list ends with it.
    void WindowActivated();
    bool replacing() const { return m_replace; }

private:
    // Adds the goods; in replacement mode the new line takes the
    // remembered line's quantity and that line goes (the new one standing
    // where the page's order puts it). True when a line was added.
    bool addGoods(const TAddLineFlags &flags, const TGoodsRef &ref);
    void openGoodsList();
    // The generation of goods from the list row; false when a question was
    // refused (the list row is added then).
    bool generateGoods(const TGoodsRef &listRow);
    void addComposition(const TGoodsRef &listRow);
    void addGoodsOfPayment(int paymentId);
    // I_GET_ART_BY_CODE: false after "Код не найден".
    bool articleOfCode(const TCodeDialogRequest &request, TGoodsRef &ref);

    TDocEntryModel &m_entry;
    TLineEntry &m_lines;
    mrl::db::Database m_db;
    bool m_replace = false;
    int m_replaceNumber = 0; // NUM_PREDM of the line being replaced
};

// What runs after a document made from the scanner was saved: the bound
// call of i_perem_plus for the saved document, only when the procedure is
// there; the first field of its result, empty for none.
QString RunTransferFollowUp(mrl::db::Database db, int docId);

} // namespace tvrx
