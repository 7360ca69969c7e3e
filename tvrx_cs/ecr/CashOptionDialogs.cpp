/*
 * Builds two modal dialogs in code, runs each on the stack and hands the user's choices back
 * through reference arguments. Both take their OK and Cancel buttons from one helper, and the
 * second takes its two digit edits from another. They treat the arguments differently: the export
 * options start from the caller's values and change them only on OK, while the register settings
 * ignore what comes in and write all three out on any answer.
 */
#include "tvrx_cs/ecr/CashOptionDialogs.h"

#include "clientui/MessageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

QDialogButtonBox *cashOptionButtons(QDialog *d)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

QLineEdit *cashCodeEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Only digits can be typed. The character after the semicolon is the blank, here a space, so
    // displayText() of an untouched edit is a run of spaces and not an empty string.
    edit->setInputMask(QStringLiteral("99999999999; "));
    return edit;
}

} // namespace

bool AskCasioExportOptions(int &priceKind, bool &sortByBarCode, bool &exportWithoutBarCode, QWidget *parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("FormSetCasio"));
    d.setWindowTitle(QStringLiteral("Выгрузка в Casio-930 (\"GOODS\")"));
    auto *form = new QFormLayout(&d);
    auto *price = new QComboBox(&d);
    price->setObjectName(QStringLiteral("ComboBoxPrice"));
    price->addItems({QStringLiteral("отпускная"), QStringLiteral("учетная")});
    // Any value other than 0 selects the second price, so a 5 passed in comes back as 1 after OK.
    price->setCurrentIndex(priceKind == 0 ? 0 : 1);
    auto *sort = new QCheckBox(QStringLiteral("Сортировать по штрих-коду"), &d);
    sort->setObjectName(QStringLiteral("CheckBoxSort"));
    sort->setToolTip(QStringLiteral("При такой сортировке товары без штрих-кода идут в начале"));
    sort->setChecked(sortByBarCode);
    auto *empty = new QCheckBox(QStringLiteral("Выгружать товары без штрих-кодов"), &d);
    empty->setObjectName(QStringLiteral("CheckBoxEmpty"));
    empty->setChecked(exportWithoutBarCode);
    form->addRow(QStringLiteral("Цена"), price);
    form->addRow(sort);
    form->addRow(empty);
    form->addRow(cashOptionButtons(&d));
    if (ExecModal(d) != QDialog::Accepted)
        return false;
    priceKind = price->currentIndex();
    sortByBarCode = sort->isChecked();
    exportWithoutBarCode = empty->isChecked();
    return true;
}

bool AskKatranCashSettings(QString &cashCode, QString &warehouseNo, bool &markFullPayment, QWidget *parent)
{
    // With these flags the title bar has a caption but no close button; Esc still rejects the
    // dialog.
    QDialog d(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d.setObjectName(QStringLiteral("FormKatrCashSettings"));
    d.setWindowTitle(QStringLiteral("Установки для кассы"));
    auto *layout = new QVBoxLayout(&d);
    auto *top = new QFormLayout;
    QLineEdit *code = cashCodeEdit(&d, "MaskEditCode");
    top->addRow(QStringLiteral("Сохранить установки для кассы с кодом"), code);
    layout->addLayout(top);
    auto *extra = new QGroupBox(QStringLiteral(" Дополнительные настройки "), &d);
    auto *extraForm = new QFormLayout(extra);
    QLineEdit *warehouse = cashCodeEdit(extra, "MaskEditSclad");
    extraForm->addRow(QStringLiteral("Перемещать на склад №"), warehouse);
    auto *paid = new QCheckBox(QStringLiteral("Отмечать полную оплату накладной"), extra);
    paid->setObjectName(QStringLiteral("CheckBoxOplata"));
    // Checked on every opening, whatever markFullPayment held before.
    paid->setChecked(true);
    extraForm->addRow(paid);
    layout->addWidget(extra);
    layout->addWidget(cashOptionButtons(&d));
    // The answer is kept first because the fields are read after Cancel as well. The widgets still
    // exist then, as the dialog lives until the function returns.
    const bool ok = ExecModal(d) == QDialog::Accepted;
    cashCode = code->displayText();
    warehouseNo = warehouse->displayText();
    markFullPayment = paid->isChecked();
    return ok;
}

} // namespace tvrx
