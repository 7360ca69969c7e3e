#pragma once
// How the goods list hands goods to the window that asked for them.
//
// Document entry and payment entry set the request (GoodsRequest()) and
// install their taker before they show the goods list; the list writes the
// hand-over record (GoodsTake()) and calls the taker, which reads the goods
// rows it is given (the current row, or every row for "ALL" and "ALLN").
// Nothing is posted between the windows: the call is synchronous.

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

struct GoodsRequestState {
    int GoodsRequestMode = 0;  // 1 goods document entry, 3 payment entry, 4 lots chooser
    int SinglePickRequest = 0; // 1: one goods at a time
    std::array<QString, 6> PresetGroupPath;
};
GoodsRequestState &GoodsRequest();

struct GoodsTakeRecord {
    QString TakeMode; // "", "ALL", "ALLN" (the panes' "P", "PO", "O", "OP" come with them)
    double TakeQuantity = 0;
};
GoodsTakeRecord &GoodsTake();

// What a caller of the goods list implements.
class IGoodsTaker {
public:
    virtual ~IGoodsTaker() = default;
    // Takes the goods GoodsTake() names from Goods (its current row, or all).
    virtual void AddContentsByNumber(const mrl::data::DataSet &goods) = 0;
    // Payment entry: loads the article's unpaid lines, or says there are none.
    virtual void WarnNoUnpaid(const QString &article) { (void)article; }
    // Brings the caller's window to the front.
    virtual void BringForward() {}
    // The goods list closed; nothing more will come.
    virtual void GoodsListClosed() {}
    // Removes the goods GoodsDeleteRequest() names from the document.
    virtual void DeleteTovar() {}
    // The organisation of the sales document being entered (the goods
    // list's sales mode); empty when there is none.
    virtual QString SalesOrganisation() const { return {}; }
    // The organisation of the incoming-invoice page (the supplier of new
    // supplier articles); empty when there is none.
    virtual QString IncomingOrganisation() const { return {}; }
    // The quantity of the article and warehouse in the document being
    // entered; nothing when the document has no such line.
    virtual std::optional<double> QuantityInDocument(const QString &article, int warehouse)
    {
        (void)article, (void)warehouse;
        return std::nullopt;
    }
};

// The line "Удалить товар из документа" asks document entry to remove.
struct GoodsDeleteRecord {
    QString article;
    int warehouse = 0;
    QString lot;   // empty: any lot
    QString expiry; // "dd.mm.yyyy" or empty
};
GoodsDeleteRecord &GoodsDeleteRequest();
// The installed taker (null when none); the caller owns it.
IGoodsTaker *GoodsTaker();
void SetGoodsTaker(IGoodsTaker *taker);

// Request modes 1, 3 and 4 make the list a picker.
bool IsGoodsPicker(int requestMode);

struct GoodsHandOverAction {
    bool takeAll = false;   // "Добавление всех товаров в документ"
    QString column;         // the grid column the user stood on, empty for none
    bool salesMode = false; // sales columns shown
};

enum class GoodsHandOverResult { Nothing, Taken, Unpaid, View };

// A new quantity was typed into some row (NEW_KOL set).
bool AnyNewQuantityTyped(const mrl::data::DataSet &goods);
// The hand-over of the current goods row or of all rows. View: the list
// is no picker for this request; the caller opens the goods card instead.
GoodsHandOverResult HandOverGoods(const mrl::data::DataSet &goods, const GoodsHandOverAction &action);

// The marked articles: each code in double quotes followed by a comma, in
// marking order ("A1","B2",).
class GoodsMarks {
public:
    const QString &text() const { return m_text; }
    bool contains(const QString &code) const;
    // Unmarks a marked code, marks another; an empty code does nothing.
    void toggle(const QString &code);
    // Marks the code unless it is marked; false when the list cannot grow.
    bool add(const QString &code);
    void clear() { m_text.clear(); }
    // The code marked last; empty when none.
    QString lastCode() const;

    static constexpr qsizetype MaxText = 16 * 1024 * 1024;

private:
    static QString entry(const QString &code);
    QString m_text;
};

} // namespace tvrx
