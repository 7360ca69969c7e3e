#pragma once
// Saving the payment of a page: the checks, the packed lines, and the
// writes (staging, INSERT_PLAT, INSERT_PLPOR with the purpose lines, the
// contract link) in one transaction, run again whole when the server
// reports a serialization failure or a deadlock. A failure leaves nothing
// written and the page as it was edited.

#include "tvrx_cs/payments/model/PaymentPage.h"

#include "server/documents/SaveProcedures.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QList>

#include <functional>

namespace tvrx {

// The lines of the page as INS_TMP_MOV3 takes them ("L" lines), with the
// warehouses met (at most 32, in order) and the single one (0: several).
struct TPaymentStaging {
    QList<srv::TStagingLine> lines;
    QList<int> warehouses;
    int single = 0;
    double sum = 0, currencySum = 0, tax = 0, currencyTax = 0;
};
TPaymentStaging PaymentStagingOf(TPaymentPage &page);

// IS_NALPROD: sales-tax switch, the packed mark, the two precisions, the
// tax-invoice day offset code.
int PackIsNalprod(bool salesTax, int roubleDecimals, int currencyDecimals, int offsetCode);
struct TIsNalprod {
    bool salesTax = false;
    bool packed = false;
    int roubleDecimals = 0, currencyDecimals = 0, offsetCode = 0;
};
TIsNalprod UnpackIsNalprod(int value);

// What the save needs of the session and the window.
struct TPaymentSaveContext {
    QString family;                    // the login name
    QDate today = QDate::currentDate();
    bool skipQCopy = false;            // InpPlat SkipQCopy
    bool corrAfterSave = false;        // InpPlat CorrAfterSave
    QString actionAfterSave;           // Specials ActionAfterSave<p>; empty: none
    std::function<bool(const QString &function)> denied;   // IsFunctionDenied
    std::function<int(int preselected)> chooseWarehouse;    // 0: cancelled
    int loginWarehouse = 0;            // the one warehouse of the login, 0 when several
    std::function<void(const QString &text)> openOrganisations;
    std::function<void(quint8 kind, const QList<int> &ids, QDate low, QDate high, quint32 flags)> notify;
};

struct TPaymentSaveResult {
    enum Outcome { Saved, Refused, Failed } outcome = Refused;
    int key = 0;
    int number = 0;
    int focusLine = 0;      // the line to edit (result 5, a refused line)
    QString focus;          // "number", "sum", "taxInvoiceDate" or empty
};

// The checks of the save button and the confirmation; true to go on.
bool CheckPaymentBeforeSave(TPaymentPage &page, const TPaymentSaveContext &ctx);
// The save itself (after the checks).
TPaymentSaveResult SavePayment(mrl::db::Database db, TPaymentPage &page, const TPaymentSaveContext &ctx);

// A typed sum of the header: blanks and thousands separators dropped, ","
// taken as the point; 0 when empty.
double PaymentSumOf(const QString &text);

} // namespace tvrx
