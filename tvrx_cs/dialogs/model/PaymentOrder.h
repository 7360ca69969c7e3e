#pragma once
// The bank payment order as its dialog shows it: the fields of the paper
// form by key (the payment's requisite columns, two-line fields as _1 and
// _2), the splitting of long names over two lines and the printable
// document filled from the fields.
//
//   TPaymentOrderForm form;                 // filled by payment entry
//   FillPaymentOrderParty(form, 201, party); // "Получатель" chosen
//   TNacladnay doc;
//   FillPaymentOrderDocument(doc, form, signatures);

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tvrx {

struct TNacladnay;

// Source over two lines: whole when it fits FirstLimit characters, else cut
// after the last space at or before FirstLimit + 1 when the rest fits
// SecondLimit, else broken inside the word with "-"; each part then cut to
// its capacity.
struct TTextSplit {
    QString first, second;
};
TTextSplit SplitShortTextAtSpace(const QString &source, int firstLimit, int secondLimit, int firstCapacity = 255,
                                 int secondCapacity = 255);

// One field of the form: its key, caption, block and maximum length (0: free).
enum class TOrderBlock { Head, Payer, Recipient, Sum, Details, Budget, Hidden };
struct TOrderField {
    const char *key;
    const char *caption;
    TOrderBlock block;
    int maxLength;
};
const QList<TOrderField> &PaymentOrderFields();
// The field of Key, or null.
const TOrderField *PaymentOrderField(const QString &key);
// The payment kinds of "Вид платежа" (index of TPaymentOrderForm::kind).
const QStringList &PaymentOrderKinds();
// The choices of "Показатель основания платежа" and "Показатель типа платежа".
const QStringList &PaymentBasisIndicators();
const QStringList &PaymentTypeIndicators();

struct TPaymentOrderForm {
    QString number, date;
    int kind = 3; // "почтой", "телеграфом", "электронно", blank
    QString sum;
    QString sumWords1, sumWords2;
    QStringList purpose;
    QMap<QString, QString> values; // the other fields by key
    QString value(const char *key) const { return values.value(QLatin1String(key)); }
    // A text into the two fields Key_1 and Key_2 by their maximum lengths.
    void setSplit(const QString &key, const QString &text);
};

// An organisation chosen for one side of the order.
struct TOrderParty {
    QString name, inn, kpp, bank, town, bik, account, account2;
};
// Party code 201 fills the recipient, any other the payer.
constexpr int PaymentOrderPayerCode = 200, PaymentOrderRecipientCode = 201;
void FillPaymentOrderParty(TPaymentOrderForm &form, int code, const TOrderParty &party);

// What the printed order carries besides the fields.
struct TOrderPrintExtras {
    QString director, accountant, cashier, directorTitle;
    int paymentNumber = 0;
    QString pageCode;
};
// The fields onto the document, each text cut to the capacity of its slot;
// the document gets no lines table.
void FillPaymentOrderDocument(TNacladnay &doc, const TPaymentOrderForm &form, const TOrderPrintExtras &extras);

} // namespace tvrx
