#pragma once
// One customer request or supplier order as its editor shows it: the head
// and its lines, read on the user's connection and written only through
// the document's procedures (SCM_OFFER_SAVE, SCM_OFFER_LINE_SAVE,
// SCM_OFFER_LINE_DELETE, scm_delete_business_offer, or their SCM_ORDER_*
// and scm_delete_supplier_order), each write followed by the
// document's changed notice. The totals are the server's; after every line write the head's
// totals are read again. Unit prices are the sums / quantity (none at 0).
//
//   TOfferDocument doc(db, [&] { messages.Send(kOffersChangedEvent); });
//   doc.Load(0);
//   doc.EditHead().personCode = "Р1";
//   doc.PostHead();
//   doc.AddProduct({1, "A-1", "Товар 1"}, recalc, "", price, {});

#include "orders/BusOffer/model/OfferLineRecalc.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orders {

// The requests-changed notice.
inline const QUuid kOffersChangedEvent{0xB1F8DC94, 0x0D37, 0x415A, 0xA0, 0x93, 0x98, 0x52, 0xDB, 0x69, 0x1B, 0xC6};

// The warehouse of a new order: the parameter id_sclad when USE_DOPREGN_SCL
// is "False", else the supplier's own (regis_user); none when unreadable.
std::optional<qint64> NewOrderWarehouse(mrl::db::Database db, qint64 supplier);

// The tables, procedures and texts that tell the two documents apart.
struct TDocumentKind {
    const char *head, *id, *prefix, *person;
    const char *lines, *lineDocument, *linePrefix, *lineNote;
    bool isOrder; // the order's own keys: warehouse, contract, stage, points
    const char *save, *lineSave, *lineDelete, *remove, *removeKey;
    const char *deletedMessage; // %1: the id
};
extern const TDocumentKind kRequestDocument, kSupplierOrderDocument;

struct TOfferHead {
    qint64 id = 0;           // 0 until the first post
    qint64 person = 0;       // scm_partner.par_id; 0 when PersonCode names it
    QString personCode;      // the organisation's N_USER when it has no scm_partner row yet
    QDate date;
    QString codValut;        // empty: roubles
    QString description;
    QString dopnomer;        // empty: the next number of the counter
    QString snomer;
    std::optional<qint64> urgencyId;
    QDate planStart, planEnd;
    mrl::Fixed4 sum, sumValut; // the server's totals
    // A supplier order's own: approved (written by the flag procedure),
    // the warehouse, the contract and its stage.
    bool accepted = false;
    std::optional<qint64> idSclad, dgId, stageId;
    friend bool operator==(const TOfferHead &, const TOfferHead &) = default;
};

struct TOfferProduct {
    qint64 id = 0;
    QString articul, name;
};

struct TOfferLine {
    TOfferProduct product;
    TOfferLineValues values;
    QDate deliveryDate;
    QString description; // an order's "Особые отметки"
    QString supplierArticul;   // the order supplier's article of the product
    std::optional<double> ball; // an order line's points
    QStringList dop;            // an order line's product's pr_dop1 ... pr_dop3
};

class TOfferDocument {
public:
    explicit TOfferDocument(mrl::db::Database db, std::function<void()> changed = {},
                            const TDocumentKind &kind = kRequestDocument);
    const TDocumentKind &Kind() const { return m_kind; }

    // Id 0 (or negative): a new document dated today, in roubles.
    void Load(qint64 id);
    // An order's approval through SCM_SET_FLAG, which checks the right.
    void SetAccepted(bool accepted);
    const TOfferHead &Head() const { return m_head; }
    TOfferHead &EditHead() { return m_head; }
    const QList<TOfferLine> &Lines() const { return m_lines; }
    // Roubles lead for a rouble request, the currency otherwise.
    TRecalcLead DefaultLead() const;
    // The rates as the request's procedures take them; a missing quote is
    // asked through Enter ("Добавление котировки") when it is set.
    void SetEnterQuote(TEnterCurrencyQuote enter) { m_enterQuote = std::move(enter); }
    TRateOf Rates() const;
    TOfferLineRecalc Recalc(TRecalcLead lead) const;
    // A saved request's new currency: every stored line recomputed by the
    // server (SCM_CURRENCY_CHANGE) from the side Lead names. False, nothing
    // written, when the new currency has no quote on the request's date.
    bool ChangeCurrency(const QString &code, TRecalcLead lead);

    void PostHead();
    // A picked product as a new line of quantity 1, delivered today; its
    // sums from Recalc. A product already in the request: "Этот товар уже
    // выбран в заявку", nothing added. False when the recalculation is
    // refused (no rate).
    bool AddProduct(const TOfferProduct &product, const TOfferLineRecalc &recalc, const QString &priceCurrency,
                    mrl::Fixed4 price, mrl::Fixed4 valPrice);
    TOfferLine &EditLine(int row) { return m_lines[row]; }
    void PostLine(int row);
    void DeleteLine(int row);
    // Every line gets Row's delivery date, each posted on its own (one
    // notice each).
    void SetAllDeliveryDates(int row);
    bool IsProductInOffer(qint64 productId) const;
    // Closing the editor: a request without lines is removed; true when a
    // request is kept ("Заявка сохранена").
    bool Close();

private:
    void readLines();
    void readTotals();
    void notify() const;

    mrl::db::Database m_db;
    std::function<void()> m_changed;
    const TDocumentKind &m_kind;
    TEnterCurrencyQuote m_enterQuote;
    TOfferHead m_head;
    QList<TOfferLine> m_lines;
};

} // namespace orders
