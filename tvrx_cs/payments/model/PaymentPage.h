#pragma once
// The four pages of payment entry (cash receipt, cash payment, bank receipt,
// bank payment) as plain objects: the header texts, the requisites of a bank
// payment, the contract link, the page state and the buffer of the goods
// lines the payment pays (an in-memory data set of the 50 line fields).

#include "platform/data/DataSet.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace tvrx {

enum TPaymentPageIndex : int { PageCashReceipt = 0, PageCashPayment = 1, PageBankReceipt = 2, PageBankPayment = 3 };
constexpr int PaymentPageCount = 4;

// Page = 2 x bank + (1 - receipt).
int PaymentPageOf(bool receipt, bool bank);
inline bool PaymentPageIsReceipt(int page) { return page == PageCashReceipt || page == PageBankReceipt; }
inline bool PaymentPageIsBank(int page) { return page >= PageBankReceipt; }
// "ПК", "РК", "ПБ", "РБ".
QString PaymentKindCode(int page);

// The 50 fields of a line buffer, in their order, with labels and rules of access.
void DefinePaymentLineFields(mrl::data::DataSet &lines);

struct TPaymentHeader {
    QString number;
    QString date;         // "dd.mm.yyyy"
    QString account;      // MaskEditBuhSch: corresponding account (cash) or priority (bank)
    QString purposeCode;  // EditCodCel: purpose code (cash) or operation kind (bank)
    QString taxInvoice;   // EditSF
    QString taxInvoiceDate;
    QString sum = QStringLiteral("0");
    QString currencySum = QStringLiteral("0");
    QString counterparty; // EditKomy
    QString basis;
    QString attachment;
    QString note;
    QString currency;
    QString contract;
    QString operationType;
    QString infoSource;
    QString ownOrg;
    bool accounted = true;   // "учитыв"
    bool inRoubles = true;   // "рублях "
    bool countInDebts = true;
};

// A CRM contract link of the page.
struct TContractLink {
    QString number, extraNumber, stageId, stageNumber;
    bool attached = false, detached = false;
    bool isEmpty() const { return number.isEmpty() && extraNumber.isEmpty(); }
};

class TPaymentPage {
public:
    explicit TPaymentPage(int index);

    int index() const { return m_index; }
    bool isReceipt() const { return PaymentPageIsReceipt(m_index); }
    bool isBank() const { return PaymentPageIsBank(m_index); }
    mrl::data::DataSet &lines() { return *m_lines; }
    bool hasLines() const { return m_lines->isActive() && m_lines->recordCount() > 0; }

    // A new payment: header cleared, date today, lines empty, state clean.
    void startNew(const QString &today);
    // Any edit of the header or of the lines.
    void markChanged() { saved = false; }

    TPaymentHeader header;
    // Requisites of a bank payment order by SCL_ADDP column in capitals
    // (page 3); a name in two parts may come as NAME_1 and NAME_2.
    QMap<QString, QString> order;
    int transferKind = 3;
    QStringList purposeLines;
    TContractLink contract;

    QString orgCode;          // N_USER of the counterparty, empty when only typed
    bool saved = true;
    bool initial = true;
    int corrKey = -1;         // the payment being corrected; -1 new, 0 the old one was missing
    int lastSavedKey = 0;
    int warehouse = 0;        // of the payment last loaded
    QString tax1Name, tax2Name;
    double tax1Rate = 0, tax2Rate = 0;
    bool salesTax = false;
    int marginMode = -1;      // -1 not set, 0 off, 1 on
    int taxCondition = 0;
    bool checkTaxCondition = false;
    int roubleDecimals = 2, currencyDecimals = 2;
    QString lastSuffix;       // of the goods document loaded last
    bool halfLoaded = false;  // a load failed midway: the page must not save as new

private:
    int m_index;
    std::unique_ptr<mrl::data::DataSet> m_lines;
};

class TPaymentPages {
public:
    TPaymentPages();
    TPaymentPage &page(int index);
    TPaymentPage &current() { return page(m_current); }
    int currentIndex() const { return m_current; }
    void setCurrent(int index);

private:
    std::array<std::unique_ptr<TPaymentPage>, PaymentPageCount> m_pages;
    int m_current = 0;
};

} // namespace tvrx
