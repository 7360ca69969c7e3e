#pragma once
// Automatic selection of goods to pay: the unpaid lines of the
// counterparty's goods documents, oldest first, become payment lines until
// the payment's sum (or a quantity) is covered.

#include "tvrx_cs/payments/model/PaymentLoad.h"

#include <QDate>
#include <QList>

#include <vector>

namespace tvrx {

// A selection mode: hundreds the kinds of documents (0 invoices, 100
// invoices and bills, 200 bills), the rest the price methods of rouble
// documents (+1..3), of documents in the payment's currency (+4, +8) and of
// documents in other currencies (+16, +32). A method of 0 leaves that
// class of documents out.
struct TAutoSelectMode {
    int mode = 0;
    int roubleMethod = 0;
    int currencyMethod = 0;
    int otherMethod = 0;
};
TAutoSelectMode DecodeAutoSelectMode(int mode);

// The document kinds a selection of Mode looks at on Page.
QStringList AutoSelectKinds(int mode, int page);

// The supplier of a lot: the text between its "=" and the "+" after it;
// empty when the lot names none.
QString SupplierOfLot(const QString &lot);

struct TGoodsSelectRequest {
    QString orgCode;          // the page's counterparty, never a cut of the payee's text
    QStringList kinds;
    QString account, source, operation; // blank: no filter
    QList<int> warehouses;    // empty: all
    QDate date;               // documents up to the payment's date
    TAutoSelectMode mode;
    QString currency;         // the payment's currency code
    bool inRoubles = true;
    // The tax filter: a line whose tax is not TaxRate of its net sum (to
    // Decimals) is left out.
    bool byTax = false;
    double taxRate = 0;
    int decimals = 2;
};

struct TUnpaidRow {
    int recNo = 0;
    int docKey = 0;
    double unpaidQuantity = 0;
};

struct TAutoChoiceAsk;
// What the server's choice is asked for Request: the mode's groups and
// price methods as its switches.
TAutoChoiceAsk AutoChoiceAskOf(const TGoodsSelectRequest &request);

// The unpaid goods lines Request asks for, oldest document first, chosen by
// the server (TDm_auto); its refusals raise mrl::Error, a cancelled new
// currency mrl::Abort.
std::vector<TUnpaidRow> SelectGoodsForPayment(mrl::db::Database db, const TGoodsSelectRequest &request);

// Appends lines for Rows after the page's last one until Amount (a
// quantity when ByQuantity) is covered; the last line is cut to what was
// left. BySupplier: the document that overshoots is split over its
// suppliers instead, each line taking its supplier's share. Returns what is
// not covered (negative: never).
double DistributeOverUnpaidLines(mrl::db::Database db, TPaymentLineChain &chain, const TPaymentLoadSettings &settings,
                                 const std::vector<TUnpaidRow> &rows, double amount, bool byQuantity,
                                 bool bySupplier = false);

struct TAutoSelectContext {
    QList<int> warehouses;
    bool bySupplier = false; // InpPlat PodborPost
    QString account, source, operation;
    bool byTax = false;
    double taxRate = 0;
};

// The header a selection needs: a sum, a currency code in a currency
// payment, the payee; false after the warning.
bool CheckAutoSelectHeader(const TPaymentPage &page);

// The payment's sum covered by unpaid lines of Mode; false when a check
// refused it. Receipt pages offer bills for what invoices did not cover.
// Rest: what the lines did not cover.
bool AutoSelectGoods(mrl::db::Database db, TPaymentLineChain &chain, const TPaymentLoadSettings &settings, int mode,
                     const TAutoSelectContext &context = {}, double *rest = nullptr);

// A consignment document split over its suppliers: each supplier's lines
// take its share of an amount, line by line in their order.
class TPartNakl {
public:
    struct Move {
        int recNo = 0;
        double unpaid = 0, unpaidCurrency = 0, given = 0, factor = 0;
    };
    struct Org {
        QString code;
        std::vector<Move> moves;
        double total = 0, totalCurrency = 0;
    };

    TPartNakl(mrl::db::Database db, int docKey);
    void DistributeRoubles(double amount) { distribute(amount, false); }
    void DistributeCurrency(double amount) { distribute(amount, true); }
    // The share of line RecNo given; 0 when the line is not in the split.
    double FactorOf(int recNo) const;
    const std::vector<Org> &orgs() const { return m_orgs; }

private:
    void distribute(double amount, bool currency);
    std::vector<Org> m_orgs;
    double m_total = 0, m_totalCurrency = 0;
};

} // namespace tvrx
