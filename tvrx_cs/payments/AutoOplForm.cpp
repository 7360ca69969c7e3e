/*
 * Asks which documents an automatic choice of goods to pay for should take, how their prices are
 * worked out and which filters apply. The constructor shapes the choices by payment page and
 * currency and puts the caller's filters into the fields. On OK, accept checks the document kinds
 * and packs them with the price methods into one number through AutoOplTag. The filters are not
 * part of that number: filters() reads them from the fields whenever it is called.
 */
#include "tvrx_cs/payments/AutoOplForm.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/payments/model/PaymentPage.h"

#include "platform/base/Errors.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The items keep their method numbers, so that an item removed from a list
// does not shift the meaning of the ones after it.
QComboBox *methodList(QWidget *parent, const char *name, std::initializer_list<std::pair<const char *, int>> items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const auto &[caption, method] : items)
        box->addItem(QString::fromUtf8(caption), method);
    return box;
}

// If the method is not in the list, findData gives -1 and removeItem does nothing.
void removeMethod(QComboBox *box, int method)
{
    box->removeItem(box->findData(method));
}

// A method that is not in the list gives index -1 and leaves nothing selected, which methodOf then
// reads as 0.
void selectMethod(QComboBox *box, int method)
{
    box->setCurrentIndex(box->findData(method));
}

// 0 stands for a price kind that is not ticked, so the real method numbers start from 1.
int methodOf(const QCheckBox *check, const QComboBox *box)
{
    return check->isChecked() ? box->currentData().toInt() : 0;
}

// The table name becomes part of the SQL text because a name cannot be bound as a parameter; pass
// fixed names only, not user input.
QComboBox *bookList(QWidget *parent, const char *name, const char *table, mrl::db::Database db)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // Text typed and confirmed with Enter is used as it is but not added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(20);
    try {
        box->addItems(SQLColumnValues(QStringLiteral("SELECT SIGNIFIC FROM %1 ORDER BY SIGNIFIC").arg(QLatin1String(table)), {}, db));
    } catch (const mrl::Error &) {
        // An unreadable book leaves the filter to typing.
    }
    // Adding items to an empty combo box makes the first one current, which would look like a
    // filter the user had chosen.
    box->setCurrentIndex(-1);
    return box;
}

} // namespace

// Packs the choice into decimal parts that do not overlap: hundreds for the kinds (0 invoices, 100
// both, 200 bills), then the rouble method 0 to 3, four times the currency method 0 to 2, and 32
// for other currencies. Both kinds with rouble method 3, currency method 1 and other currencies
// give 100 + 3 + 4 + 32 = 139. The lower parts reach 43 at most. Neither kind gives 0 hundreds,
// the same as invoices alone, so the caller must rule that out first.
int AutoOplTag(bool invoices, bool bills, int roubleMethod, int currencyMethod, bool otherCurrencies)
{
    int tag = 0;
    if (bills)
        tag += invoices ? 100 : 200;
    tag += roubleMethod;
    if (currencyMethod > 0)
        tag += 4 * currencyMethod;
    if (otherCurrencies)
        tag += 32;
    return tag;
}

TAutoOplForm::TAutoOplForm(mrl::db::Database db, int page, bool inRoubles, const TAutoOplFilters &f, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AutoOplForm"));
    setWindowTitle(QStringLiteral("Автоподбор товаров к оплате"));
    auto *root = new QVBoxLayout(this);

    GroupBox1 = new QGroupBox(QStringLiteral("Вид оплачиваемых документов"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *kinds = new QHBoxLayout(GroupBox1);
    CheckBox1 = new QCheckBox(QStringLiteral("Накладные"), GroupBox1);
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("Счета"), GroupBox1);
    kinds->addWidget(CheckBox1);
    kinds->addWidget(CheckBox2);
    root->addWidget(GroupBox1);
    // Suppliers are paid for invoices only.
    GroupBox1->setVisible(PaymentPageIsReceipt(page));

    auto *prices = new QGroupBox(QStringLiteral("Отбор документов по виду оплаты"), this);
    prices->setObjectName(QStringLiteral("GroupBox2"));
    auto *grid = new QGridLayout(prices);
    grid->addWidget(new QLabel(QStringLiteral("Способ расчета цен товаров к оплате"), prices), 0, 1);
    CheckBox3 = new QCheckBox(QStringLiteral("В рублях"), prices);
    CheckBox4 = new QCheckBox(QStringLiteral("В валюте платежа"), prices);
    CheckBox5 = new QCheckBox(QStringLiteral("В других валютах"), prices);
    ComboBox1 = methodList(prices, "ComboBox1",
                           {{"Брать из товарного документа", 1},
                            {"Пересчет из валютной  цены по курсу", 2},
                            {"Пересчет из рублевой цены по курсу", 3}});
    ComboBox2 = methodList(prices, "ComboBox2", {{"Брать из товарного документа", 1}, {"Пересчет из валютной цены по курсу", 2}});
    // The numbers belong to each list separately: recalculation from the currency price is 1 here
    // but 2 in the two lists above.
    ComboBox3 = methodList(prices, "ComboBox3", {{"Пересчет из валютной цены по курсу", 1}, {"Пересчет из рублевой цены по курсу", 2}});
    int row = 1;
    for (auto [check, box] : {std::pair{CheckBox3, ComboBox1}, std::pair{CheckBox4, ComboBox2}, std::pair{CheckBox5, ComboBox3}}) {
        // Ticked before the signal is connected, when the list is enabled anyway; from then on the
        // tick and the enabled state change together.
        check->setChecked(true);
        grid->addWidget(check, row, 0);
        grid->addWidget(box, row++, 1);
        connect(check, &QCheckBox::toggled, box, &QWidget::setEnabled);
    }
    root->addWidget(prices);
    if (inRoubles) {
        // Clearing the tick also disables ComboBox3 through the connection made above.
        CheckBox5->setChecked(false);
        CheckBox5->hide();
        ComboBox3->hide();
        CheckBox4->setText(QStringLiteral("В валюте"));
        removeMethod(ComboBox1, 3);
        selectMethod(ComboBox1, 1);
        selectMethod(ComboBox2, 2);
    } else {
        // Methods 1 and 3 remain, so method 3 now stands at index 1. Selecting by number is what
        // keeps the next line right.
        removeMethod(ComboBox1, 2);
        selectMethod(ComboBox1, 3);
        // The hidden list still counts: accept reads its method, so a ticked CheckBox4 adds 4 * 1
        // to the tag.
        ComboBox2->hide();
        selectMethod(ComboBox2, 1);
        ComboBox3->setCurrentIndex(0);
    }

    auto *filters = new QGridLayout;
    ComboBoxVO = bookList(this, "ComboBoxVO", "VID_OPER", db);
    ComboBoxII = bookList(this, "ComboBoxII", "_RECLAMA", db);
    MaskEditNal = new QLineEdit(this);
    MaskEditNal->setObjectName(QStringLiteral("MaskEditNal"));
    // Four places before and after the point, a sign allowed.
    auto *rate = new QDoubleValidator(-9999.9999, 9999.9999, 4, MaskEditNal);
    rate->setNotation(QDoubleValidator::StandardNotation);
    // The C locale fixes the decimal point, matching the way the rate is written below and read
    // back in filters().
    rate->setLocale(QLocale::c());
    MaskEditNal->setValidator(rate);
    EditBS = new QLineEdit(this);
    EditBS->setObjectName(QStringLiteral("EditBS"));
    const std::pair<const char *, QWidget *> fields[] = {
        {" Тип операции ", ComboBoxVO}, {" Источник информации ", ComboBoxII}, {"  Процент налога ", MaskEditNal}, {" Бух. счет ", EditBS}};
    // The captions, fields, ticks and object names are parallel arrays, so a new filter needs an
    // entry at the same position in each and a higher loop limit.
    QCheckBox **checks[] = {&CheckVO, &CheckII, &CheckNal, &CheckBS};
    const char *checkNames[] = {"CheckBoxVO", "CheckBoxII", "CheckBoxNal", "CheckBoxBS"};
    for (int i = 0; i < 4; ++i) {
        filters->addWidget(new QLabel(QString::fromUtf8(fields[i].first), this), i, 0);
        filters->addWidget(fields[i].second, i, 1);
        *checks[i] = new QCheckBox(QStringLiteral("Отбирать"), this);
        (*checks[i])->setObjectName(QString::fromLatin1(checkNames[i]));
        filters->addWidget(*checks[i], i, 2);
    }
    root->addLayout(filters);
    // Typing a kind or a source means filtering by it.
    for (auto [box, check] : {std::pair{ComboBoxVO, CheckVO}, std::pair{ComboBoxII, CheckII}})
        connect(box, &QComboBox::editTextChanged, check, [check](const QString &text) { check->setChecked(!text.trimmed().isEmpty()); });
    // The texts go in before the ticks because setting a text also sets its tick through the
    // connection above. A remembered operation with byOperation false is ticked here and cleared
    // again two lines down; in the reverse order it would end up ticked.
    ComboBoxVO->setEditText(f.operation);
    ComboBoxII->setEditText(f.source);
    CheckVO->setChecked(f.byOperation);
    CheckII->setChecked(f.bySource);
    MaskEditNal->setText(QLocale::c().toString(f.taxRate, 'f', 4));
    CheckNal->setChecked(f.byTax);
    EditBS->setText(f.account);
    CheckBS->setChecked(f.byAccount);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("Помощь"));
    InstallHelp(this, buttons->button(QDialogButtonBox::Help), 0); // no topic of its own: the contents
    // accept is virtual, so the signal reaches the override below even though the base class is
    // named here.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(buttons);
}

void TAutoOplForm::accept()
{
    // With neither kind ticked nothing is to be chosen: the dialog stays.
    if (GroupBox1->isVisibleTo(this) && !CheckBox1->isChecked() && !CheckBox2->isChecked()) {
        ErrorEntry(QStringLiteral(" Задайте  документы для подбора !"));
        return;
    }
    // The tag is stored only on this path; a refused or cancelled dialog leaves m_tag as it was.
    m_tag = AutoOplTag(CheckBox1->isChecked(), GroupBox1->isVisibleTo(this) && CheckBox2->isChecked(), methodOf(CheckBox3, ComboBox1),
                       methodOf(CheckBox4, ComboBox2), !CheckBox5->isHidden() && CheckBox5->isChecked());
    QDialog::accept();
}

// Texts are returned even when their tick is off, so the caller can fill the dialog with them
// again without filtering by them.
TAutoOplFilters TAutoOplForm::filters() const
{
    TAutoOplFilters f;
    f.operation = ComboBoxVO->currentText().trimmed();
    f.source = ComboBoxII->currentText().trimmed();
    f.account = EditBS->text().trimmed();
    f.byOperation = CheckVO->isChecked();
    f.bySource = CheckII->isChecked();
    f.byAccount = CheckBS->isChecked();
    f.byTax = CheckNal->isChecked();
    // An empty or incomplete number reads as 0.
    f.taxRate = QLocale::c().toDouble(MaskEditNal->text().trimmed());
    return f;
}

} // namespace tvrx
