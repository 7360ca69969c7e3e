#pragma once
// The short questions document entry asks in dialogs of their own: the
// payment question, the reserve of the bill an invoice was made from, a
// date, the new sums of a document and the special operations of a page.
// Each is shown modally (ExecModal) and answers with a box result
// (OK 1, Cancel 2, Yes 6, No 7) and, where it says so, values.

#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvrx {

// "Оплата". Mode 1 answers No and modes 2 to 4 Yes without a dialog;
// otherwise "Будете вводить оплату?" ("Будете вводить платежный
// документ?" for mode -1) with "&Да", "&Нет" (focused) and "Отмена".
int AskPayment(int mode, QWidget *parent = nullptr);

class TFormAskOpl : public QDialog {
    Q_OBJECT
public:
    TFormAskOpl(bool paymentDocument, QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;
    QPushButton *BtnYes = nullptr, *BtnNo = nullptr, *BtnCancel = nullptr;
};

// "Внимание!" of saving an invoice made from a bill: OK the invoice's goods
// leave the bill's reserve, Yes the whole reserve, No it stays, Cancel the
// invoice is not saved.
int AskBillReserveRelease(QWidget *parent = nullptr);

class TFormSMenuID : public QDialog {
    Q_OBJECT
public:
    explicit TFormSMenuID(QWidget *parent = nullptr);
    QPushButton *BtnInvoice = nullptr, *BtnBill = nullptr, *BtnKeep = nullptr, *BtnCancel = nullptr;
};

// The date picked; Date itself when cancelled.
QDate AskDate(const QString &caption, const QString &message, const QDate &date, QWidget *parent = nullptr);

class TFormGetDate : public QDialog {
    Q_OBJECT
public:
    TFormGetDate(const QString &caption, const QString &message, const QDate &date, QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;
    QDateEdit *DateEdit = nullptr;
};

// "Ввод суммы": the document's new sums in roubles and currency, shown with
// Decimals; false when cancelled (the sums are left as they were).
bool AskDocumentSums(double &roubles, double &currency, int rubDecimals, int valDecimals, QWidget *parent = nullptr);

class TFormGetSums : public QDialog {
    Q_OBJECT
public:
    explicit TFormGetSums(QWidget *parent = nullptr);
    QDoubleSpinBox *EditSR = nullptr, *EditSV = nullptr;
};

// The special operations of a document kind.
struct TSpecialOpSettings {
    QString kinds;            // upper case, comma separated
    int taxes = 0;            // -1 included, 0 none, 1 unchanged, 2 on top
    int salesTax = 0;         // the same
    bool accountingPrices = false;
    bool accountingPricesEnabled = false; // the invoice page only
};
inline constexpr const char *kDefaultSpecialKinds = "АКТ,МАРКЕТИНГ,ПЕРЕВОД В БЛОКИ,ПЕРЕДАЧА НА ДР.СКЛАД,БРАК";

// "Настройка особых операций"; false when cancelled.
bool EditSpecialOperations(TSpecialOpSettings &settings, QWidget *parent = nullptr);

class TFormSetVnuOp : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetVnuOp(const TSpecialOpSettings &settings, QWidget *parent = nullptr);
    QLineEdit *EditKinds = nullptr;
    QComboBox *ComboTaxes = nullptr, *ComboSalesTax = nullptr;
    QCheckBox *CheckAccounting = nullptr;
    TSpecialOpSettings settings() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tvrx
