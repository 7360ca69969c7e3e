/*
 * Asks the user for a new currency or for the rate of one day, and hooks both dialogs into the
 * currency rate routines. InstallCurrencyPrompts stores callbacks in CurrencyPrompts(); each of
 * the two asking callbacks builds a dialog, calls Prepare, runs it modally and copies the results
 * out after OK. Both dialogs check their input in BitBtn1Click and stay open with a message while
 * it is wrong, so their result members are meaningful only after acceptance.
 */
#include "tvrx_cs/catalogue/DmValut.h"

#include "platform/base/Errors.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "clientui/GridColumns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// A message box with its own caption over Parent (through MessageDlg, so
// tests answer it); the caption goes in front as the box title would.
void currencyDialogError(const QString &text)
{
    MessageDlg(text, TMsgKind::Error, QMessageBox::Ok);
}

// Cancel is wired to reject here, but OK is only created and handed back through the reference:
// the caller must connect it, because each dialog validates before it accepts.
QDialogButtonBox *currencyOkCancel(QDialog *dialog, QPushButton *&ok)
{
    auto *buttons = new QDialogButtonBox(dialog);
    ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// ---- new currency ---------------------------------------------------------------------

TFormCorCodValut::TFormCorCodValut(const QStringList &convertible, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCorCodValut"));
    setWindowTitle(QStringLiteral("Коррекция кодов валют"));
    auto *form = new QFormLayout;
    EditCod = new QLineEdit(this);
    EditCod->setObjectName(QStringLiteral("EditCod"));
    EditCod->setMaxLength(CurrencyCodeLength);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setMaxLength(CurrencyNameLength);
    CheckBoxHard = new QCheckBox(QStringLiteral("Cвободно конвертируемая валюта"), this);
    CheckBoxHard->setObjectName(QStringLiteral("CheckBoxHard"));
    CheckBoxHard->setChecked(true);
    cmb_relcod = new QComboBox(this);
    cmb_relcod->setObjectName(QStringLiteral("cmb_relcod"));
    cmb_relcod->addItems(convertible);
    LabelRelCod = new QLabel(QStringLiteral("Котируется к валюте"), this);
    LabelRelCod->setObjectName(QStringLiteral("LabelRelCod"));
    form->addRow(QStringLiteral("Код Валюты"), EditCod);
    form->addRow(QStringLiteral("Название"), EditName);
    form->addRow(CheckBoxHard);
    form->addRow(LabelRelCod, cmb_relcod);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(currencyOkCancel(this, BitBtn1));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(CheckBoxHard, &QCheckBox::toggled, this, [this] { CheckBoxHardClick(); });
    connect(EditCod, &QLineEdit::returnPressed, EditName, qOverload<>(&QWidget::setFocus));
    connect(EditName, &QLineEdit::returnPressed, CheckBoxHard, qOverload<>(&QWidget::setFocus));
    // The box was checked before its signal was connected, so the handler is called by hand to
    // give the related-currency controls their first state.
    CheckBoxHardClick();
}

// Resets the dialog for one question. A given code is shown and locked, a blank one leaves the
// field open for typing; the previous result is dropped.
void TFormCorCodValut::Prepare(const QString &caption, const QString &code)
{
    setWindowTitle(caption);
    const bool list = cmb_relcod->count() > 0;
    cmb_relcod->setEnabled(list);
    LabelRelCod->setEnabled(list);
    EditCod->setText(code.trimmed());
    EditCod->setEnabled(code.trimmed().isEmpty());
    EditName->clear();
    CheckBoxHard->setChecked(true);
    m_result = {};
    // setChecked emits toggled only on a change, so with the box already checked nothing would
    // run. This call makes sure the related-currency controls end up disabled, whatever the lines
    // above set.
    CheckBoxHardClick();
}

void TFormCorCodValut::CheckBoxHardClick()
{
    // A related currency can be picked only for a currency that is not freely convertible, and
    // only when the list has codes to offer.
    const bool related = !CheckBoxHard->isChecked() && cmb_relcod->count() > 0;
    cmb_relcod->setEnabled(related);
    LabelRelCod->setEnabled(related);
}

// Code and name are both required and are compared and stored in their cleaned form, not as typed.
// Each failed check returns before m_result is touched.
void TFormCorCodValut::BitBtn1Click()
{
    const QString code = NormalizeCurrencyCode(EditCod->text());
    const QString name = EditName->text().trimmed().left(CurrencyNameLength);
    if (code.isEmpty() || name.isEmpty()) {
        currencyDialogError(QStringLiteral("Не введено название или код валюты"));
        return;
    }
    // FindCodValut is optional: without it the duplicate check is skipped, so the opener has to
    // set it before the dialog runs.
    if (FindCodValut && FindCodValut(code)) {
        currencyDialogError(QStringLiteral("Такой код ") + code + QStringLiteral("  уже введен !!!"));
        return;
    }
    m_result.Code = code;
    m_result.Name = name;
    // An empty Related is how the result says "freely convertible"; FreelyConvertible() reads
    // exactly that.
    m_result.Related = CheckBoxHard->isChecked() ? QString() : NormalizeCurrencyCode(cmb_relcod->currentText());
    accept();
}

// ---- rate of a day --------------------------------------------------------------------

TFormEditCotir::TFormEditCotir(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEditCotir"));
    setWindowTitle(QStringLiteral("Отредактируйте котировку"));
    GroupBoxInput = new QGroupBox(this);
    GroupBoxInput->setObjectName(QStringLiteral("GroupBoxInput"));
    auto *form = new QFormLayout(GroupBoxInput);
    MaskEditCotir = new QLineEdit(GroupBoxInput);
    MaskEditCotir->setObjectName(QStringLiteral("MaskEditCotir"));
    MaskEditCotir->setMaxLength(21);
    MaskEditDateCotir = new QLineEdit(GroupBoxInput);
    MaskEditDateCotir->setObjectName(QStringLiteral("MaskEditDateCotir"));
    // The mask admits digits only and keeps the dots in place. Unfilled positions are dropped from
    // text(), so a half-typed date fails to parse in readDate.
    MaskEditDateCotir->setInputMask(QStringLiteral("99.99.9999;_"));
    form->addRow(QStringLiteral("Котировка"), MaskEditCotir);
    form->addRow(QStringLiteral("Дата"), MaskEditDateCotir);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxInput);
    layout->addWidget(currencyOkCancel(this, BitBtn1));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(MaskEditCotir, &QLineEdit::returnPressed, BitBtn1, qOverload<>(&QWidget::setFocus));
    connect(MaskEditDateCotir, &QLineEdit::returnPressed, this, [this] { BitBtn1Click(); });
    MaskEditCotir->setFocus();
}

// The rate passed in is used only when the date may be changed; with a fixed date the field starts
// blank. A rate of 0 also shows as blank rather than as "0".
void TFormEditCotir::Prepare(const QString &code, const QDate &date, bool dateChangeable, double rate)
{
    GroupBoxInput->setTitle(QStringLiteral(" Код валюты ") + code + u' ');
    m_date = date;
    MaskEditDateCotir->setText(date.toString(u"dd.MM.yyyy"));
    MaskEditDateCotir->setEnabled(dateChangeable);
    m_rate = dateChangeable ? rate : 0;
    // The C locale writes a decimal point whatever the user's locale, and 15 significant digits
    // keep the noise of binary fractions out: 0.1 appears as "0.1".
    MaskEditCotir->setText(m_rate > 0 ? QLocale::c().toString(m_rate, 'g', 15) : QString());
}

// Accepts spaces between digits and either decimal sign: "1 234,5" becomes "1234.5" and gives
// 1234.5, while "1,2,3" becomes "1.2.3" and is refused. Blank input succeeds with 0, which
// BitBtn1Click then treats as a missing rate.
bool TFormEditCotir::readRate()
{
    QString text = MaskEditCotir->text();
    text.remove(u' ');
    text.replace(u',', u'.');
    bool ok = text.isEmpty();
    const double value = ok ? 0.0 : QLocale::c().toDouble(text, &ok);
    if (!ok) {
        currencyDialogError(QStringLiteral("Неправильно введена котировка !!! ") + MaskEditCotir->text());
        m_rate = 0;
        MaskEditCotir->setFocus();
        return false;
    }
    m_rate = value;
    return true;
}

// The date must exist in the calendar (31.02 does not) and then pass CheckRateDate, which objects
// by throwing. Its message is shown here, so the exception does not leave the button handler, and
// m_date changes only after both checks.
bool TFormEditCotir::readDate()
{
    const QString text = MaskEditDateCotir->text();
    const QDate date = QDate::fromString(text, u"dd.MM.yyyy");
    if (!date.isValid()) {
        currencyDialogError(QStringLiteral("Не верная дата") + text);
        MaskEditDateCotir->setFocus();
        return false;
    }
    try {
        CheckRateDate(date);
    } catch (const mrl::Error &e) {
        currencyDialogError(e.message());
        MaskEditDateCotir->setFocus();
        return false;
    }
    m_date = date;
    return true;
}

void TFormEditCotir::BitBtn1Click()
{
    if (!readRate() || !readDate())
        return;
    // Written as a negated comparison so that NaN, for which every ordering comparison is false,
    // also lands here. Yes closes the dialog as cancelled, No returns to the input.
    if (!(m_rate >= MinCurrencyRate)) {
        if (MessageDlg(QStringLiteral("Значение котировки не введено. Завершить работу?"), TMsgKind::Error,
                       QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes)
            reject();
        return;
    }
    accept();
}

void InstallCurrencyPrompts()
{
    TCurrencyPrompts &p = CurrencyPrompts();
    p.allowed = [](const QString &function) { return IsFunctionAllowedHere(function); };
    // The date is offered as changeable and the rate starts blank. After a cancel the caller's
    // date and rate keep their values.
    p.askRate = [](const QString &code, QDate &date, double &rate) {
        TFormEditCotir dialog;
        dialog.Prepare(code, date, true, 0);
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        date = dialog.Date();
        rate = dialog.Rate();
        return true;
    };
    p.askNewCurrency = [](const QString &code, TNewCurrency &currency) {
        const mrl::db::Database db = GetFreeDatabase();
        TFormCorCodValut dialog(ListConvertibleCodes(db));
        // The lambda holds its own copy of the database handle, and Prepare follows with the code
        // that may already be fixed.
        dialog.FindCodValut = [db](const QString &c) { return CurrencyCodeExists(db, c); };
        dialog.Prepare(QStringLiteral(" Введите параметры новой валюты "), code);
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        currency = dialog.Result();
        return true;
    };
}

} // namespace tvrx
