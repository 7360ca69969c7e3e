/*
 * Puts short questions to the user and hands the answer back as a box code or as changed values.
 * Where a dialog is needed, the Ask and Edit functions build it on the stack, run it through
 * resultOf and read its edits before it goes out of scope. The buttons close the dialog with a box
 * code, and resultOf turns a code its caller did not list into Cancel. Values passed in by
 * reference are written after OK alone, so a cancelled question leaves them untouched.
 */
#include "tvrx_cs/documents/EntrySmallPrompts.h"

#include "clientui/MessageDlg.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

namespace {

// The codes given to done(). QDialog's own reject, as on Esc, leaves 0, which is none of these and
// so cannot pass for an answer.
constexpr int kOk = 1, kCancel = 2, kYes = 6, kNo = 7;

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// A click ends the modal loop with the given code through done(), so the code is the whole answer
// of the button. The dialog is the context of the connection, which therefore ends with it.
QPushButton *resultButton(QDialog *dialog, const QString &caption, int result, const char *name)
{
    auto *b = new QPushButton(caption, dialog);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default otherwise, and Enter would then press whichever
    // has the focus. With this off, Enter goes to a button made default explicitly.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
    return b;
}

// The order carries the meaning: the stored tax value is the position less 1, so moving an entry
// changes what saved settings mean.
const char *const kTaxModes[] = {"В том числе (-)", "Без налогов", "Не изменять", "Сверху (+)"};

QComboBox *taxModes(QWidget *parent, int value, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const char *mode : kTaxModes)
        box->addItem(QString::fromUtf8(mode));
    // Values run from -1 while positions run from 0, hence the shift: -1 selects the first entry
    // and 2 the fourth. A value outside that range goes to the nearest end, so 7 becomes 8 and
    // then 3.
    box->setCurrentIndex(std::clamp(value + 1, 0, box->count() - 1));
    return box;
}

// OK and "Отмена", answering OK and Cancel.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QDialogButtonBox::Ok);
    // The button has the reject role, so the box emits rejected for it just as a standard Cancel
    // would, with a caption fixed here.
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog] { dialog->done(kOk); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, [dialog] { dialog->done(kCancel); });
    return buttons;
}

// A box result of the dialog; closing it otherwise counts as Cancel.
int resultOf(QDialog &dialog, std::initializer_list<int> results)
{
    const int r = ExecModal(dialog);
    for (int allowed : results)
        if (r == allowed)
            return r;
    return kCancel;
}

} // namespace

TFormAskOpl::TFormAskOpl(bool paymentDocument, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAskOpl"));
    setWindowTitle(QStringLiteral("Оплата"));
    // With CustomizeWindowHint only the named hints apply, so the title bar is requested without a
    // close button. Esc still rejects the dialog and comes out as Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    Label1 = boldLabel(paymentDocument ? QStringLiteral("Будете вводить платежный документ?")
                                       : QStringLiteral("Будете вводить оплату?"),
                       this);
    layout->addWidget(Label1);
    auto *row = new QHBoxLayout;
    BtnYes = resultButton(this, QStringLiteral("&Да"), kYes, "BtnYes");
    BtnNo = resultButton(this, QStringLiteral("&Нет"), kNo, "BtnNo");
    BtnCancel = resultButton(this, QStringLiteral("Отмена"), kCancel, "BtnCancel");
    for (QPushButton *b : {BtnYes, BtnNo, BtnCancel})
        row->addWidget(b);
    layout->addLayout(row);
    // resultButton switched auto-default off, so the default has to be named here for Enter to
    // answer No.
    BtnNo->setDefault(true);
    BtnNo->setFocus();
}

// The mode may settle the question before a window is made. Modes outside 1 to 4, such as 0 or -1,
// do ask, and then the result can also be Cancel, which the caller has to tell from No.
int AskPayment(int mode, QWidget *parent)
{
    if (mode == 1)
        return kNo;
    if (mode >= 2 && mode <= 4)
        return kYes;
    TFormAskOpl dialog(mode == -1, parent);
    return resultOf(dialog, {kYes, kNo});
}

// The four buttons stand for four outcomes, and their codes are borrowed from the box results: OK
// and Yes both release goods but differ in how much. None is made default, so Enter has no preset
// answer here.
TFormSMenuID::TFormSMenuID(QWidget *parent) : QDialog(parent)
{
    InstallHelpKey(this, 10042);
    setObjectName(QStringLiteral("FormSMenuID"));
    setWindowTitle(QStringLiteral("Внимание!"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(boldLabel(QStringLiteral("Накладная выполнена на основании счета."), this));
    layout->addWidget(boldLabel(QStringLiteral("Должен ли быть списан товар, зарезервированный по счету?"), this));
    BtnInvoice = resultButton(this, QStringLiteral("Да, необходимо списать из резерва весь товар по накладной"), kOk,
                              "BtnInvoice");
    BtnBill = resultButton(this, QStringLiteral("Да, необходимо списать из резерва весь товар по счету"), kYes,
                           "BtnBill");
    BtnKeep = resultButton(this, QStringLiteral("Нет, товар по счету должен оставаться в резерве"), kNo, "BtnKeep");
    BtnCancel = resultButton(this, QStringLiteral("Отменить сохранение накладной"), kCancel, "BtnCancel");
    for (QPushButton *b : {BtnInvoice, BtnBill, BtnKeep, BtnCancel})
        layout->addWidget(b);
}

int AskBillReserveRelease(QWidget *parent)
{
    TFormSMenuID dialog(parent);
    // Cancel need not be listed, since resultOf falls back to it. Leaving out one of the other
    // three would turn that choice into a refusal to save.
    return resultOf(dialog, {kOk, kYes, kNo});
}

TFormGetDate::TFormGetDate(const QString &caption, const QString &message, const QDate &date, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormGetDate"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    Label1 = boldLabel(message, this);
    layout->addWidget(Label1);
    DateEdit = new QDateEdit(date, this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->setCalendarPopup(true);
    DateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    layout->addWidget(DateEdit);
    layout->addWidget(okCancel(this));
}

// Cancelling returns the date passed in, so the caller cannot tell it from OK on an unchanged
// date.
QDate AskDate(const QString &caption, const QString &message, const QDate &date, QWidget *parent)
{
    TFormGetDate dialog(caption, message, date, parent);
    return resultOf(dialog, {kOk}) == kOk ? dialog.DateEdit->date() : date;
}

TFormGetSums::TFormGetSums(QWidget *parent) : QDialog(parent)
{
    InstallHelpKey(this, 10042);
    setObjectName(QStringLiteral("FormGetSums"));
    setWindowTitle(QStringLiteral("Ввод суммы"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Укажите новую сумму документа:"), this));
    auto *form = new QFormLayout;
    // The list holds the addresses of the member pointers, so the loop creates each spin box and
    // stores it in its member. The range has to be widened before a sum is set: a spin box starts
    // with 0 to 99.99 and would cut 1500 down to 99.99.
    for (auto [edit, name] : {std::pair{&EditSR, "EditSR"}, {&EditSV, "EditSV"}}) {
        *edit = new QDoubleSpinBox(this);
        (*edit)->setObjectName(QLatin1String(name));
        (*edit)->setRange(-1e12, 1e12);
        (*edit)->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    form->addRow(QStringLiteral("В рублях"), EditSR);
    form->addRow(QStringLiteral("В валюте"), EditSV);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

// The two sums are independent: editing one does not recalculate the other.
bool AskDocumentSums(double &roubles, double &currency, int rubDecimals, int valDecimals, QWidget *parent)
{
    TFormGetSums dialog(parent);
    // Decimals come before the values because setValue rounds to the current precision. With the
    // default of 2, a sum of 12.3456 would be stored as 12.35, and raising the decimals afterwards
    // would not bring the lost digits back.
    dialog.EditSR->setDecimals(rubDecimals);
    dialog.EditSV->setDecimals(valDecimals);
    dialog.EditSR->setValue(roubles);
    dialog.EditSV->setValue(currency);
    if (resultOf(dialog, {kOk}) != kOk)
        return false;
    // These are the values as the spin boxes hold them, so OK also returns an untouched sum
    // rounded: 10.006 with 2 decimals comes back as 10.01.
    roubles = dialog.EditSR->value();
    currency = dialog.EditSV->value();
    return true;
}

TFormSetVnuOp::TFormSetVnuOp(const TSpecialOpSettings &s, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSetVnuOp"));
    setWindowTitle(QStringLiteral("Настройка особых операций"));
    auto *layout = new QFormLayout(this);
    EditKinds = new QLineEdit(s.kinds.toUpper(), this);
    EditKinds->setObjectName(QStringLiteral("EditKinds"));
    // textEdited fires for the user's typing and not for setText, so the replacement below does
    // not call this handler again.
    connect(EditKinds, &QLineEdit::textEdited, EditKinds, [this](const QString &text) {
        // setText moves the cursor to the end and clears the selection and undo history. It is
        // therefore called only when the case really differs, and the cursor is put back so that
        // typing in the middle of the list can go on.
        if (text != text.toUpper()) {
            const int at = EditKinds->cursorPosition();
            EditKinds->setText(text.toUpper());
            EditKinds->setCursorPosition(at);
        }
    });
    EditKinds->installEventFilter(this);
    layout->addRow(QStringLiteral("Типы операций (через запятую):"), EditKinds);
    ComboTaxes = taxModes(this, s.taxes, "ComboTaxes");
    layout->addRow(QStringLiteral("Налоги (Налог1, Налог2)"), ComboTaxes);
    ComboSalesTax = taxModes(this, s.salesTax, "ComboSalesTax");
    layout->addRow(QStringLiteral("Налог с продаж"), ComboSalesTax);
    CheckAccounting = new QCheckBox(QStringLiteral("Подставлять учетные цены"), this);
    CheckAccounting->setObjectName(QStringLiteral("CheckAccounting"));
    CheckAccounting->setChecked(s.accountingPrices);
    // The flag comes from the caller. A disabled box still shows its state, and settings() returns
    // that state unchanged.
    CheckAccounting->setEnabled(s.accountingPricesEnabled);
    layout->addRow(CheckAccounting);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(kOk); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(kCancel); });
    layout->addRow(buttons);
}

// A double click in the kinds field replaces its text with the default list. Returning true keeps
// the event from the edit, which would otherwise select a word; other events go on to QDialog.
bool TFormSetVnuOp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditKinds && event->type() == QEvent::MouseButtonDblClick) {
        EditKinds->setText(QString::fromUtf8(kDefaultSpecialKinds));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Reverses the constructor: position 0 gives -1 and position 3 gives 2. A tax value that was out
// of range on entry comes back as the clamped one, so 7 returns as 2.
TSpecialOpSettings TFormSetVnuOp::settings() const
{
    TSpecialOpSettings s;
    s.kinds = EditKinds->text().toUpper();
    s.taxes = ComboTaxes->currentIndex() - 1;
    s.salesTax = ComboSalesTax->currentIndex() - 1;
    s.accountingPrices = CheckAccounting->isChecked();
    s.accountingPricesEnabled = CheckAccounting->isEnabled();
    return s;
}

bool EditSpecialOperations(TSpecialOpSettings &settings, QWidget *parent)
{
    TFormSetVnuOp dialog(settings, parent);
    if (resultOf(dialog, {kOk}) != kOk)
        return false;
    // The whole record is replaced, so a field added to TSpecialOpSettings has to be carried
    // through the dialog and settings() or OK will reset it to its default.
    settings = dialog.settings();
    return true;
}

} // namespace tvrx
