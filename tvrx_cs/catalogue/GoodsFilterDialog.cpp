/*
 * Builds a modal dialog whose controls are loaded from a goods filter and read back when it is
 * accepted. The constructor fills the controls and wires the buttons; takeControls or clearFilter
 * then changes m_filter just before the dialog closes, so a caller reads filter() once runModal
 * has returned true. Modes are stored as button ids and list indexes, which ties the stored
 * numbers to the order of the captions. The user filter list works through two callbacks set by
 * the owner, and both may be left unset.
 */
#include "tvrx_cs/catalogue/GoodsFilterDialog.h"

#include "clientui/MessageDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Each button's id is its caption's index. The group keeps the choice exclusive within one row;
// rows with the same parent would otherwise form one exclusive set. A checked value outside the
// list leaves the row without a choice, and checkedId() then returns -1.
QButtonGroup *goodsRadioRow(QWidget *parent, QBoxLayout *layout, const QStringList &captions, int checked)
{
    auto *group = new QButtonGroup(parent);
    auto *row = new QHBoxLayout;
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions.at(i), parent);
        group->addButton(b, i);
        b->setChecked(i == checked);
        row->addWidget(b);
    }
    row->addStretch(1);
    layout->addLayout(row);
    return group;
}

// An unknown mode falls back to 0, so 3 or -1 opens as the first entry and takeControls stores it
// as 0.
QComboBox *goodsMatchCombo(QWidget *parent, int mode)
{
    auto *c = new QComboBox(parent);
    // Index of the list: 0 anywhere, 1 whole value, 2 by the beginning.
    c->addItems({QStringLiteral("частичное"), QStringLiteral("полное"), QStringLiteral("по началу")});
    c->setCurrentIndex(mode >= 0 && mode <= 2 ? mode : 0);
    return c;
}

} // namespace

TFormOtborST::TFormOtborST(const GoodsFilter &filter, const UserGoodsFilters &userFilters, QWidget *parent)
    : QDialog(parent), m_filter(filter)
{
    setWindowTitle(QStringLiteral("Отбор "));
    auto *layout = new QVBoxLayout(this);

    auto *stock = new QGroupBox(QStringLiteral("По остатку"), this);
    auto *stockLayout = new QVBoxLayout(stock);
    // Only 0 and 1 name a stock kind; another stored value, such as -1, selects the third button,
    // which takeControls turns back into -1.
    const int kind = filter.OtborFact == 0 || filter.OtborFact == 1 ? filter.OtborFact : 2;
    m_kind = goodsRadioRow(stock, stockLayout, {"Фактический", "Свободный", "Не отбирать"}, kind);
    m_sign = goodsRadioRow(stock, stockLayout, {">", "<", ">=", "<=", "=", "#"}, filter.OtborZnak);
    m_zapas = goodsRadioRow(stock, stockLayout, {" ", "Мин.запас", "Макс.запас"}, filter.OtborZapas);
    m_value = new QLineEdit(filter.OtborVal, stock);
    // The limit also cuts a longer text already loaded from the filter.
    m_value->setMaxLength(10);
    stockLayout->addWidget(m_value);
    m_services = new QCheckBox(QStringLiteral("Включая товары без  учета остаткoв"), stock);
    m_services->setChecked(filter.OtborUsl);
    stockLayout->addWidget(m_services);
    m_anyScl = new QCheckBox(QStringLiteral("В том числе на других складах"), stock);
    m_anyScl->setChecked(filter.OtborAnyScl);
    stockLayout->addWidget(m_anyScl);
    layout->addWidget(stock);

    auto *texts = new QGroupBox(QStringLiteral(" По поставщику "), this);
    auto *form = new QFormLayout(texts);
    m_supplier = new QLineEdit(filter.OtborPstv, texts);
    m_supplier->setMaxLength(50);
    m_supplierFull = new QCheckBox(QStringLiteral("полное"), texts);
    m_supplierFull->setChecked(filter.SovpPstv);
    auto *supplierRow = new QHBoxLayout;
    supplierRow->addWidget(m_supplier, 1);
    supplierRow->addWidget(m_supplierFull);
    form->addRow(QStringLiteral("Поставщик"), supplierRow);
    m_article = new QLineEdit(filter.OtborArt, texts);
    m_article->setMaxLength(20);
    m_articleMode = goodsMatchCombo(texts, filter.SovpArt);
    m_articleExcl = new QCheckBox(QStringLiteral("Исключая"), texts);
    m_articleExcl->setChecked(filter.ExclArt);
    auto *articleRow = new QHBoxLayout;
    articleRow->addWidget(m_article, 1);
    articleRow->addWidget(m_articleMode);
    articleRow->addWidget(m_articleExcl);
    form->addRow(QStringLiteral("Артикул"), articleRow);
    m_name = new QLineEdit(filter.OtborName, texts);
    m_name->setMaxLength(200);
    m_nameMode = goodsMatchCombo(texts, filter.SovpName);
    m_nameExcl = new QCheckBox(QStringLiteral("Исключая"), texts);
    m_nameExcl->setChecked(filter.ExclName);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_nameMode);
    nameRow->addWidget(m_nameExcl);
    form->addRow(QStringLiteral("Наименование"), nameRow);
    m_userFilter = new QComboBox(texts);
    // Entry 0 means no user filter, which shifts the entries of userFilters to 1 and up;
    // CurSTDopFilt and both callbacks use these shifted numbers.
    m_userFilter->addItem(QStringLiteral("Не нужен"));
    for (const UserGoodsFilter &u : userFilters)
        m_userFilter->addItem(u.name);
    m_userFilter->setCurrentIndex(filter.CurSTDopFilt >= 0 && filter.CurSTDopFilt <= 5 ? filter.CurSTDopFilt : 0);
    auto *setup = new QPushButton(QStringLiteral("Настройка"), texts);
    setup->setObjectName(QStringLiteral("UserFilterSetup"));
    // Push buttons in a dialog are auto-default, so without this Enter could open the filter
    // editor.
    setup->setAutoDefault(false);
    auto *userRow = new QHBoxLayout;
    userRow->addWidget(m_userFilter, 1);
    userRow->addWidget(setup);
    form->addRow(QStringLiteral("Отборы пользователя"), userRow);
    connect(setup, &QPushButton::clicked, this, &TFormOtborST::configureUserFilter);
    // A user filter without a condition is set up as soon as it is chosen.
    connect(m_userFilter, &QComboBox::activated, this, [this](int index) {
        // The activated signal comes from the user's choice, so setCurrentIndex above opens no
        // editor. The callback is tested first because calling an empty std::function throws.
        if (index > 0 && UserFilterIsEmpty && UserFilterIsEmpty(index))
            configureUserFilter();
    });
    layout->addWidget(texts);

    auto *buttons = new QDialogButtonBox(this);
    auto *take = buttons->addButton(QStringLiteral("Отобрать"), QDialogButtonBox::AcceptRole);
    auto *clear = buttons->addButton(QStringLiteral("Снять отбор"), QDialogButtonBox::ResetRole);
    clear->setToolTip(QStringLiteral("Снятие отбора по остатку"));
    auto *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setToolTip(QStringLiteral("Не изменять текущий отбор"));
    // The controls are read before accept() so that filter() is complete when runModal returns.
    connect(take, &QPushButton::clicked, this, [this] { takeControls(); accept(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearFilter(); accept(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TFormOtborST::configureUserFilter()
{
    const int index = m_userFilter->currentIndex();
    QString name;
    // Entry 0 has nothing to set up. The list text is replaced only when the editor reports a
    // change.
    if (index > 0 && ConfigureUserFilter && ConfigureUserFilter(index, name))
        m_userFilter->setItemText(index, name);
}

bool TFormOtborST::runModal()
{
    return ExecModal(*this) == QDialog::Accepted;
}

void TFormOtborST::takeControls()
{
    GoodsFilter &f = m_filter;
    QString value = m_value->text();
    // Blanks and underscores go first so that a point in front of them is found as the last
    // character: "12.5 _" gives "12.5" and "7._" gives "7".
    value.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    if (value.endsWith(QLatin1Char('.')))
        value.chop(1);
    f.OtborVal = value;
    const int kind = m_kind->checkedId();
    f.OtborFact = kind == 0 || kind == 1 ? kind : -1;
    f.OtborZnak = m_sign->checkedId();
    // No checked button gives -1, which is stored as 0, the blank first choice.
    f.OtborZapas = m_zapas->checkedId() < 0 ? 0 : m_zapas->checkedId();
    f.OtborUsl = m_services->isChecked();
    f.OtborAnyScl = m_anyScl->isChecked();
    // Upper-casing can lengthen a text, as ß becomes SS, so the cut to the field length comes
    // after it.
    f.OtborPstv = m_supplier->text().toUpper().left(50);
    f.SovpPstv = m_supplierFull->isChecked();
    f.OtborArt = m_article->text().toUpper().left(20);
    f.SovpArt = m_articleMode->currentIndex();
    f.ExclArt = m_articleExcl->isChecked();
    f.OtborName = m_name->text().toUpper().left(200);
    f.SovpName = m_nameMode->currentIndex();
    f.ExclName = m_nameExcl->isChecked();
    f.CurSTDopFilt = m_userFilter->currentIndex();
}

void TFormOtborST::clearFilter()
{
    m_filter.clear();
}

} // namespace tvrx
