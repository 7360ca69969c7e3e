#pragma once
// The numbering menu of payment entry and its DBF import.
//
//   TPaymentNumbering n = ReadPaymentNumbering(db); // method 0..3, counter flag
//   SetPaymentNumbering(db, 2, true);
//   if (auto v = ParsePaymentCounter(text)) SetPaymentCounter(db, {0, true, false, "ORG1"}, *v);
//
//   QList<TDbfPaymentRow> rows = ReadDbfPaymentRows(path); // grouped, sorted

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tvrx {

// Method: bit 0 through all warehouses, bit 1 per own organisation.
struct TPaymentNumbering {
    int method = 0;
    bool byCounter = false;
};

TPaymentNumbering ReadPaymentNumbering(mrl::db::Database db);
// The numbering right is the server's to check.
void SetPaymentNumbering(mrl::db::Database db, int method, bool byCounter);

// The menu item of a method ("  По складу" ...).
QString PaymentNumberingCaption(int method);
// "Установить нумерацию "<caption>[ по счетчику]"?"
QString PaymentNumberingQuestion(int method, bool byCounter);

struct TPaymentCounterScope {
    int warehouse = 0; // 0 in the through methods
    bool receipt = true;
    bool bank = false;
    QString ownOrg; // in the methods per organisation
};
// The kind code and caption of a page: "ПК" "Приходный ордер" ...
QString PaymentKindCode(bool receipt, bool bank);
QString PaymentKindCaption(bool receipt, bool bank);

// The counter as typed: a whole number >= 0, else none.
std::optional<int> ParsePaymentCounter(const QString &text);
// The message for a counter that is not one.
QString BadPaymentCounterMessage();
// The current value, 0 when the scope has no counter row yet.
int ReadPaymentCounter(mrl::db::Database db, const TPaymentCounterScope &scope);
void SetPaymentCounter(mrl::db::Database db, const TPaymentCounterScope &scope, int value);

// One article at one price from the DBF, its quantities summed.
struct TDbfPaymentRow {
    QString article;
    double price = 0;
    double quantity = 0;
};
// NAME_PREDM, CENA_PREDM, KOLC_PREDM of the table at Path (cp866 or cp1251
// as its header says), grouped by article and price and sorted by them.
// A missing column or a bad value raises mrl::Error before any row is used.
QList<TDbfPaymentRow> ReadDbfPaymentRows(const QString &path);

// What the import asks the payment it fills.
struct TDbfImportHooks {
    // Pays the unpaid lines of Row's article and price; the lines added
    // (0 when none were unpaid) and the price of the last line added.
    std::function<int(const TDbfPaymentRow &row, double *linePrice)> selectUnpaid;
    // A warning: true to go on. The question offers Yes / No / All; All
    // answers are kept by the import.
    std::function<void(const QString &text)> warn;
    std::function<int(const QString &text)> askContinue; // AnswerYes, AnswerNo, AnswerAll
    int roublePrecision = 2;
};
// Pays Rows in order; false when the user stopped it.
bool ImportDbfPayment(const QList<TDbfPaymentRow> &rows, const TDbfImportHooks &hooks);

} // namespace tvrx
