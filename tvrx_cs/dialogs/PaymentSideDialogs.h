#pragma once
// The side dialogs of payment and document entry: the payment order, the
// signatures of payment documents, the payment date of a document, the
// invoice number search, the cash desk of the workstation, the transfer
// warehouse and the counterparty's turnover. Each entry routine shows its
// dialog through the side-dialog runner, which tests replace.

#include "tvrx_cs/dialogs/model/PaymentOrder.h"
#include "tvrx_cs/dialogs/model/PaymentSideDialogs.h"

#include "platform/db/Database.h"

#include <QDialog>
#include <QMap>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace tvrx {

// How a side dialog is shown: exec() unless a test runs it.
using TSideDialogRunner = std::function<int(QDialog &dialog)>;
TSideDialogRunner SetSideDialogRunner(TSideDialogRunner runner);
int RunSideDialog(QDialog &dialog);

// A date edit's colour by its day and the warnings of a date far from today.
void ColorDateEdit(QLineEdit *edit);

// "Платежное поручение": the order in the layout of the paper form.
class TFormPlatPor : public QDialog {
    Q_OBJECT
public:
    // The dialog's answer when a party is to be chosen (PartyCode says which).
    static constexpr int Retry = 4;

    explicit TFormPlatPor(const TPaymentOrderForm &form, QWidget *parent = nullptr);
    TPaymentOrderForm form() const;
    void FillParty(int code, const TOrderParty &party);
    // 200 payer, 201 recipient after "Плательщик" / "Получатель" (or a double
    // click in a block), else 0.
    int partyCode() const { return m_partyCode; }
    // "Печать": the caller prints the fields; true closes the dialog.
    std::function<bool(const TPaymentOrderForm &form)> onPrint;
    // "Редактор": the designer with the order as its
    // document; true closes the dialog with OK.
    std::function<bool(const TPaymentOrderForm &form)> onDesigner;
    QAbstractButton *designerButton = nullptr;

    QLineEdit *field(const QString &key) const { return m_fields.value(key); }
    QLineEdit *number = nullptr, *date = nullptr, *sum = nullptr, *words1 = nullptr, *words2 = nullptr;
    QComboBox *kind = nullptr;
    QPlainTextEdit *purpose = nullptr;
    QAbstractButton *printButton = nullptr, *payerButton = nullptr, *recipientButton = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseParty(int tag);
    void checkDate();
    QMap<QString, QLineEdit *> m_fields;
    QMap<QString, QComboBox *> m_choices;
    QString m_lastDate;
    int m_partyCode = 0;
};

// "Подписи на платежных документах": the four signatures change only when
// the user confirms and the cashier check passes.
class TFormFamilPlat : public QDialog {
    Q_OBJECT
public:
    TFormFamilPlat(const TPaymentSignatures &values, const QString &shortName, QWidget *parent = nullptr);
    TPaymentSignatures values() const;
    QLineEdit *director, *accountant, *cashier, *directorTitle;
    QAbstractButton *saveButton;
};
bool EditPaymentSignatures(TPaymentSignatures &values, QWidget *parent = nullptr);

// "Зачет оплаты по документу" for a saved document; PaidDate is invalid
// for "Дата неизвестна". True when the user confirmed.
class TFormDateOpl : public QDialog {
    Q_OBJECT
public:
    TFormDateOpl(const TPaymentDateState &state, const QDate &docDate, bool kindLocked, QWidget *parent = nullptr);
    bool cashChosen() const;
    QLineEdit *dateEdit, *salary;
    QRadioButton *cash, *cashless;
    QLabel *roubles, *currency;
    QAbstractButton *unknownDate;
    // "Печать чека": the document's receipts by departments.
    QAbstractButton *printCheck;

private:
    void checkDate();
    QDate m_docDate;
    QString m_lastDate;
};
bool AskPaymentDate(mrl::db::Database db, int doc, bool archive, bool salary, const QDate &docDate, QDate &paidDate,
                    QWidget *parent = nullptr);

// "Поиск накладной": the number as typed (blanks kept); empty after Cancel.
bool AskInvoiceNumber(QString &text, QWidget *parent = nullptr);

// "Выберите кассу": DESKASSA of marel.ini.
void ChooseDeskKassa(mrl::db::Database db, QWidget *parent = nullptr);
// The start-up's cash-desk step of the session.
void RegisterPaymentSideDialogs();

// "Выберите склад для перемещения": the warehouse id, or -1; Name is the
// preset and receives the choice cut to MaxLength.
int SelectTransferWarehouse(mrl::db::Database db, const QList<int> &used, QString &name, int maxLength,
                            bool allWarehouses, QWidget *parent = nullptr);

// "Оборот  в руб. по ": ShowAutomatically comes back only after "Выход".
void ShowOrgTurnover(mrl::db::Database db, const QString &org, bool &showAutomatically, QWidget *parent = nullptr);

class TFormObrPart : public QDialog {
    Q_OBJECT
public:
    TFormObrPart(mrl::db::Database db, const QString &org, bool showAutomatically, QWidget *parent = nullptr);
    void calculate();
    TTurnoverSettings settings() const;
    QLineEdit *org, *date1, *date2, *percent;
    QCheckBox *all, *automatic;
    QLabel *turnover, *total, *free, *opening, *rest;
    QAbstractButton *calcButton, *exitButton;

private:
    void showValue(QLabel *label, double value);
    void recalcAdvertising();
    void greyResults();
    mrl::db::Database m_db;
    QWidget *m_advertising = nullptr;
};

} // namespace tvrx
