#pragma once
// Goods lines of a page: the one way a line is added (the goods procedure
// I_GET_FROM_ARTC_TO_NAKL, the line that already holds the goods, the
// place in the page's sort order, the fill from the goods row, the
// initial quantity), the removal commands and the merge of duplicates.
// Prices, sums and stock tests of the new line come through the hooks,
// which the line engine (DocLineEngine.h) connects.

#include "tvrx_cs/documents/model/DocEntryModel.h"

#include "client/ConfigType.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/base/NoCaseNames.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <unordered_map>
#include <optional>

namespace tvrx {

// Sets a flag for a scope and puts back what it was, also when the scope
// is left by an exception or an early return.
class TScopedFlag {
public:
    TScopedFlag(bool &flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~TScopedFlag() { m_flag = m_old; }
    TScopedFlag(const TScopedFlag &) = delete;
    TScopedFlag &operator=(const TScopedFlag &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

// One row of the goods procedure, columns by upper-case name.
class TGoodsRow {
public:
    TGoodsRow() = default;
    explicit TGoodsRow(QHash<QString, QVariant> values) : m_values(std::move(values)) {}
    // Row Row of a result set. The places of its column names are found
    // once for each list of columns: lines are added a goods row each.
    static TGoodsRow FromResult(const mrl::db::ResultTable &table, int row);

    bool has(const QString &column) const { return find(column) != nullptr; }
    QVariant value(const QString &column) const
    {
        const QVariant *v = find(column);
        return v ? *v : QVariant();
    }
    double number(const QString &column) const { return value(column).toDouble(); }
    QString text(const QString &column) const { return value(column).toString(); }
    bool flag(const QString &column) const { return value(column).toBool(); }
    bool isNull(const QString &column) const { return value(column).isNull(); }
    void set(const QString &column, const QVariant &v) { m_values.insert(column.toUpper(), v); }

private:
    // The places of one list of columns, and the list itself: a place
    // remembered for a name is checked against the column it points at.
    struct TPlaces {
        std::unordered_map<QString, int, mrl::NoCaseHash, mrl::NoCaseEqual> byName;
        QStringList columns;
        quint64 id = 0; // never reused, unlike the address
    };
    const QVariant *find(const QString &column) const;
    int place(const QString &column) const;

    QHash<QString, QVariant> m_values; // by upper-case names: made from a hash, or set
    std::shared_ptr<const TPlaces> m_places; // a column name's place in m_row
    QVariantList m_row;
};

// What a goods line is added for.
struct TGoodsRef {
    QString article;
    QString batch;  // empty, or the "no batch" marker
    QString expiry; // "dd.mm.yyyy" or empty
    int idSclad = 0;
    QString s50, s75, s100; // batch attributes
};

struct TAddLineFlags {
    bool silent = false;        // no reminders, beeps or quantity dialogs
    bool noNotFoundMsg = false; // no "Товар не найден"
    bool usePresetQty = false;  // the line takes the preset quantity
};

// Goods input values of the run shared by the goods input commands.
struct TGoodsInputValues {
    double PresetLineQty = 0; // -7777: the line's fact balance
    double DefaultLineQty = 1;
    int GoodsPickMode = 0;
};
TGoodsInputValues &GoodsInputValues();
inline constexpr double kPresetFactBalance = -7777;

// A Specials key of the workstation's settings, read once per run.
QString SpecialsText(const QString &key);

// What the lines need from outside.
struct TLineHooks {
    // Rights (true: denied).
    std::function<bool(const QString &code)> denied = [](const QString &) { return false; };
    // A key of the Specials section (read once per run).
    std::function<QString(const QString &key)> specials = SpecialsText;
    // Prices of the current line from the goods row: 1 an extra price, 0
    // base prices, -1 the line is refused (the message has been shown).
    std::function<int(mrl::data::DataSet &lines, const TGoodsRow &row)> applyPrice;
    // The quantity of the current line was written (stock tests, sums).
    std::function<void(mrl::data::DataSet &lines)> quantityWritten;
    // The add-quantity dialog on a line that already holds the goods.
    std::function<void(mrl::data::DataSet &lines)> editLineQuantity;
    // The totals of the page.
    std::function<void(int page)> recalcTotals;
    // The warehouses chosen at login; empty: all of them.
    std::function<QStringList()> chosenWarehouses = [] {
        return Config().allWarehouses ? QStringList() : Config().warehouseIds;
    };
    // The page's special operation on a new line (its taxes, sales tax and
    // accounting price).
    std::function<void(mrl::data::DataSet &lines)> specialOperation;
    // The cutting dialog for a length: pieces (count, size), a last count 0
    // for the uncut rest; empty when cancelled or when there is none.
    std::function<QList<std::pair<int, double>>(const QString &article, const QString &name, double length)> cutPieces;
    // The reservation of a deleted line is released.
    std::function<void(int page, mrl::data::DataSet &lines)> releaseLine;
    // A date asked anew (caption, message, the date offered); the offered
    // one when there is no dialog or it was cancelled.
    std::function<QDate(const QString &caption, const QString &message, const QDate &date)> askDate;
    // The packaging kit of a new line with a quantity (ComplTara); the
    // lines are left on that line.
    std::function<void(mrl::data::DataSet &lines)> addPackaging;
    // A value typed into an input box (title, prompt, the value offered);
    // none when cancelled or when there is no box.
    std::function<std::optional<QString>(const QString &title, const QString &prompt, const QString &value)> askText;
    // The article's reminders for the page's counterparty and the warehouse.
    std::function<void(const QString &org, const QString &article, int warehouse)> showReminders;
};

inline constexpr const char *kBatchMissingText = "Не указана партия!";
// A setting naming a line field the lines lack.
inline constexpr const char *kRequiredFieldMissingText = "В строках документа нет поля %1 (настройка ID_Imp_TypesFields)";

// Removal commands by tag.
enum TRemoveMode : int {
    RemoveCurrent = 0,
    RemoveWithoutQty = 1,
    RemoveWithoutPrice = 2,
    RemoveAll = 3,
    RemoveUnchosenWarehouses = 4,
    RemoveContainers = 5,
    RemoveBonus = -5,
    RemoveOtherWarehouses = 7,
    RemoveWithoutFree = 8,
};

class TLineEntry {
public:
    TLineEntry(TDocEntryModel &entry, mrl::db::Database db) : m_entry(entry), m_db(std::move(db)) {}

    TLineHooks hooks;

    // Adds the goods to the current page; see the header comment. True when
    // a new line got an extra price, or the goods were in the document and
    // Silent is set.
    bool AddGoodsLine(const TAddLineFlags &flags, const TGoodsRef &ref);
    // The goods row of the procedure, or false after the message.
    bool FetchGoodsRow(const TGoodsRef &ref, bool noNotFoundMsg, TGoodsRow &row);
    // Positions a new line of the goods at its place in the sort order
    // (the line is left inserted, numbered and named).
    void InsertLineInSortOrder(const TGoodsRow &row);
    // The line of the current page holding the goods (batch 0xA0 counting
    // as empty); the table is left on it. Attributes are compared when given.
    bool FindGoodsLine(const TGoodsRef &ref, bool compareBatch);

    // Goods of a type in Specials CutupTypes are cut up.
    bool IsCutupGoods(const mrl::data::DataSet &lines) const;
    // Cut-up goods with a length (PP1) on the assembly page: the pieces of
    // the cutting dialog become lines of their own (and the rest a line of
    // Specials ArtOpilki), the cut line gives up one length. True when the
    // dialog returned pieces.
    bool SliceCutupLine(mrl::data::DataSet &lines);

    void DeleteTovar(int mode);
    // Merges the lines holding the same goods as lines A and B; false when
    // the user declined.
    bool MergeDuplicateLines(int a, int b);

    static double SumLineField(mrl::data::DataSet &lines, const QString &field);
    static void RenumberLines(mrl::data::DataSet &lines);

    mrl::db::Database &db() { return m_db; }

private:
    // The article's DATE1 on the invoice page, renewed when it is stale;
    // false after "Товар ... не будет добавлен".
    bool articleDateFresh(const QString &article);
    // False when the prices refused the line.
    bool fillLine(mrl::data::DataSet &lines, const TGoodsRow &row, const TGoodsRef &ref, bool &extraPrice);
    void initialQuantity(mrl::data::DataSet &lines, const TAddLineFlags &flags, const TGoodsRef &ref);
    bool removes(mrl::data::DataSet &lines, int mode, int currentWarehouse) const;
    void afterRemoval(mrl::data::DataSet &lines);
    // The line field Specials ID_Imp_TypesFields requires of the goods' type
    // on this page and kind of document, asked while it is empty.
    void askRequiredField(mrl::data::DataSet &lines, int page);

    TDocEntryModel &m_entry;
    mrl::db::Database m_db;
    bool m_replacing = false;
};

// Writes a field of the current line, read-only or not.
void WriteLineField(mrl::data::DataSet &lines, const char *name, const QVariant &value);
// The same for a field a slimmer line set may lack: nothing then.
void WriteLineFieldIfAny(mrl::data::DataSet &lines, const char *name, const QVariant &value);
double LineNumber(const mrl::data::DataSet &lines, const char *name);
// A field of the current line that a slimmer line set may lack: 0 or an
// empty text then, as the save readers want.
double LineFieldNumber(const mrl::data::DataSet &lines, const char *name);
QString LineFieldText(const mrl::data::DataSet &lines, const char *name);

// A number typed into a line (a decimal comma taken as a point). Raises
// mrl::Error for a text that is no number and for one of 10^12 or more:
// nothing a line can hold, a typing slip that must not reach the sums.
double ParseTypedNumber(const QString &text);

// The batch text of a line compared as the lines compare it.
QString BlankBatchAsEmpty(const QString &batch);

} // namespace tvrx
