#pragma once
// Table discounts of the outgoing invoice and the bill: the mark-up and
// basis text of each line from the codes the server's calculation answers,
// the discount conditions (contracts, days since the last payment), when a
// page's discounts are stale and recalculated, the question before saving,
// and the cumulative-discount panel under the lines.
//
//   TEntryDiscounts discounts(entry, engine, services);
//   discounts.NSkidRSClick();                // "Расчет скидки по таблице"

#include "platform/db/Procedure.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace tvrx {

class TDocEntryModel;
class TDocLineEngine;

// What one answered code makes of a line.
struct TCodeDiscountInput {
    QString code;                  // the code text of the row
    double markup = 0;             // its mark-up percent
    double counterpartyDiscount = 0; // the page's counterparty discount percent
    bool specialGoodsKept = false; // KeepNacOrg bit 2, TIP_TOVR "*" and CorrMarkedPrNkl denied
    bool promotional = false;      // BALL5 1 under Specials NoDiscount "BALL5:1"
    // The word for supplier in the user's term: Case 2 genitive, 3 dative.
    std::function<QString(const QString &text, int grammaticalCase)> supplierWord;
};
struct TLineDiscount {
    double markup = 0;
    QString text;
};
TLineDiscount DiscountFromCode(const TCodeDiscountInput &in);

// 0 discounts allowed, 1 the contract is not in the list, 2 the last
// payment is older than Days (a buyer who never paid is past any period).
// Days: INT_MIN when not set; Contracts upper-cased, empty for any.
int DiscountConditionsVerdict(int days, const QString &contracts, const QString &contract,
                              const std::optional<QDate> &lastPayment, const QDate &docDate);
// The latest payment date of the counterparty's invoices and bills.
std::optional<QDate> LastPaymentDate(mrl::db::Database db, const QString &orgCode);

// The one discount by paid currency turnover (NacValObr): the last step of
// the general scale below the smaller of the paid sum and the issues less
// the receipts, in currency, services left out. IdSclad 0: all warehouses.
double PaidTurnoverDiscount(mrl::db::Database db, const QString &orgCode, int idSclad);

// The figures of the cumulative-discount panel.
struct TDiscountPanelInput {
    double retailSum = 0;     // the page's retail sum
    double turnover = 0;      // the counterparty's paid turnover less returns
    double counterpartyDiscount = 0;
    int verdict = 0;
    int rubDigits = 2;
    // The general scale: SUMMA and SKIDKA in the order the server gives them.
    QList<std::pair<double, double>> scale;
};
struct TDiscountPanelText {
    QString current, nextStep;
    bool nextStepGrey = false;
};
TDiscountPanelText DiscountPanelTexts(const TDiscountPanelInput &in);

struct TEntryDiscountServices {
    std::function<bool(const QString &code)> denied = [](const QString &) { return false; };
    std::function<QString(const QString &key)> specials = [](const QString &) { return QString(); };
    // SkidPeriod (INT_MIN unset) and SkidContrs of "SkidkiUsl".
    std::function<int(QString &contracts)> conditions = [](QString &c) {
        c.clear();
        return INT_MIN;
    };
    std::function<std::optional<QDate>(const QString &orgCode)> lastPayment = [](const QString &) {
        return std::optional<QDate>();
    };
    // The server's calculation over the page's lines: one row per line
    // (a mark-up and a code); null when there is none to ask.
    std::function<mrl::db::ResultTable(int page)> serverDiscounts;
    // The calculation in the window (the old scheme).
    std::function<void(int page)> windowDiscounts;
    std::function<QString(const QString &text, int grammaticalCase)> supplierWord = [](const QString &t, int) {
        return t;
    };
    // The turnover variant: the warehouse chosen (negative cancelled, 0 all)
    // and the discount of the counterparty's paid turnover there.
    std::function<int()> chooseSclad = [] { return 0; };
    std::function<double(const QString &orgCode, int idSclad)> turnoverDiscount;
    // After a table calculation under NewSkidka bit 4: the mark-up cleared
    // on the lines whose goods have an extra price.
    std::function<void(int page)> clearForExtraPrice;
};

// The old scheme: the discount walk over the page's lines in the window,
// goods data from their SCL_ARTC rows as the server reads them.
void WindowDiscountWalk(mrl::db::Database db, TDocEntryModel &entry, int page,
                        const std::function<QString(const QString &text, int grammaticalCase)> &supplierWord);
// The new scheme: the lines staged and I_CALC_SKID's rows.
mrl::db::ResultTable ServerDiscountRows(mrl::db::Database db, TDocEntryModel &entry, int page);

class TEntryDiscounts {
public:
    TEntryDiscounts(TDocEntryModel &entry, TDocLineEngine &engine, TEntryDiscountServices services);
    // Whether a calculation is there to run.
    bool hasWalk() const { return bool(m_services.serverDiscounts) || bool(m_services.windowDiscounts); }

    // "Автоматический расчет скидки" checked.
    bool autoDiscounts() const;
    // "Расчет скидки по таблице".
    void NSkidRSClick();
    void CalcDiscountsByTable();
    // NacValObr: one discount by the paid currency turnover on every line
    // but services.
    void DiscountByPaidTurnover();
    int CheckDiscountConditions();
    bool NeedBillDiscounts();
    bool AutoRecalcDiscounts();
    // A retail sum of the current page changed.
    void RetailSumChanged();
    // The retail sums of the invoice and bill lines make their page stale.
    void Bind();
    // The server's rows into the current page's lines; false (with a
    // message, no line changed) when they are not one per line.
    bool ApplyServerDiscounts(const mrl::db::ResultTable &rows);
    // Before saving a stale page: false stops the save.
    bool BeforeSave(int page);

private:
    TDocEntryModel &m_entry;
    TDocLineEngine &m_engine;
    TEntryDiscountServices m_services;
    int m_billDecision = 0; // the source bill decided about, negated for no
};

} // namespace tvrx
