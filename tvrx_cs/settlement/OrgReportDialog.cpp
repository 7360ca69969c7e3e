/*
 * Builds the settings dialog of the settlement report and moves its choices in and out of
 * TOrgReportOptions. One table ties check boxes to option fields, so the constructor, options()
 * and setOptions() all walk the same list. The constructor leaves default options in the boxes;
 * the stored settings are loaded on the first show. Clicks that affect several options read the
 * whole set, let a model function change it and write the result back. The accept button stores
 * the options, closes the dialog and then hands them to onBuild.
 */
#include "tvrx_cs/settlement/OrgReportDialog.h"

#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "clientui/MessageDlg.h"

#include "platform/db/Query.h"
#include "clientui/HelpTopics.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The pointer to member lets one loop read or write any of the bool options without naming them.
struct OrgDialogBox {
    const char *name;
    const char *caption;
    bool TOrgReportOptions::*member;
};

// Names must be unique and match the literals passed to box(), because its results are used
// without a null check. A row added here is created, read and written by the existing loops.
const OrgDialogBox orgDialogBoxes[] = {
    {"NName_Org", "Полное имя организации", &TOrgReportOptions::fullName},
    {"NNameOrg", "Имя товара", &TOrgReportOptions::goodsName},
    {"NArtOrg", "Артикул", &TOrgReportOptions::article},
    {"NKolOrg", "Количество", &TOrgReportOptions::quantity},
    {"Nsumorg", "Сумма", &TOrgReportOptions::sum},
    {"Noplach", "Оплачено", &TOrgReportOptions::paid},
    {"Nvozvrorg", "Возврат", &TOrgReportOptions::returns},
    {"CheckBoxSrok", "Контрольный срок", &TOrgReportOptions::controlDate},
    {"CheckBoxCredit", "Лимит кредита", &TOrgReportOptions::creditLimit},
    {"NnachOrg", "Данные на начало", &TOrgReportOptions::opening},
    {"Noborotorg", "Оборот", &TOrgReportOptions::turnover},
    {"nkonorg", "Данные на конец", &TOrgReportOptions::closing},
    {"CheckBoxValut", "Сделать отчет только по валюте", &TOrgReportOptions::currencyOnly},
    {"CheckBoxDolgValut", "Конечный долг пересчитать в валюту по текущему курсу", &TOrgReportOptions::convertDebt},
    {"CheckBoxComb", "Учитывать комбинированный способ оплаты накладных", &TOrgReportOptions::combined},
    {"ChBx_SumRozn", "Показывать розничные суммы", &TOrgReportOptions::retail},
};

// A lookup list of one column; an error only beeps, the box stays empty.
void fillOrgLookup(QComboBox *box, const mrl::db::Database &given, const char *sql)
{
    try {
        // Taken inside the try, so a failure to get a database ends in the same beep as a failed
        // query.
        const mrl::db::Database db = given.isNull() ? GetFreeDatabase() : given;
        mrl::db::Query q(db, QLatin1String(sql));
        q.exec();
        while (q.next())
            box->addItem(q.value(0).toString().trimmed());
    } catch (const std::exception &) {
        QApplication::beep();
    }
}

// Button ids are the item indexes and go straight into the options, so reordering the items
// changes what an option value means. The grid is filled column by column: 8 items in 2 columns
// give (8 + 1) / 2 = 4 rows, and item 5 lands in row 1, column 1.
QButtonGroup *orgRadioGroup(QWidget *owner, QGroupBox *frame, const QStringList &items, int columns)
{
    auto *group = new QButtonGroup(owner);
    auto *grid = new QGridLayout(frame);
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i]);
        group->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
    }
    return group;
}

QGroupBox *orgFrame(const char *name, const QString &caption)
{
    auto *frame = new QGroupBox(caption);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

} // namespace

TSetOrgOtchet::TSetOrgOtchet(const mrl::db::Database &db, QWidget *parent) : TMarelSaveDialog(parent)
{
    setObjectName(QStringLiteral("SetOrgOtchet"));
    setWindowTitle(QStringLiteral("Отчет о взаимодействии с организациями"));
    auto *top = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    top->addLayout(columns);

    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    // The object name also picks the column: names starting with "CheckBox" and ChBx_SumRozn go
    // right, the others left.
    for (const OrgDialogBox &b : orgDialogBoxes) {
        auto *check = new QCheckBox(QString::fromUtf8(b.caption));
        check->setObjectName(QLatin1String(b.name));
        (std::string_view(b.name).starts_with("CheckBox") || std::string_view(b.name) == "ChBx_SumRozn" ? right : left)
            ->addWidget(check);
    }
    const QString goodsFilterHint = QStringLiteral("При отборе по поставщику или группе товаров можно просмотреть только оборот");
    box("NnachOrg")->setToolTip(goodsFilterHint);
    box("nkonorg")->setToolTip(goodsFilterHint);
    box("CheckBoxComb")->setToolTip(
        QStringLiteral("Оплата одной накладной может производиться частично платежными документами, частично без них"));

    auto *currencyRow = new QHBoxLayout;
    currencyRow->addWidget(new QLabel(QStringLiteral("Код валюты")));
    m_currency = new QComboBox;
    m_currency->setObjectName(QStringLiteral("DBLookupComboValut"));
    m_currency->setEditable(true);
    m_currency->setMaxVisibleItems(20);
    // The blank first entry lets the user go back to no currency.
    m_currency->addItem(QString());
    fillOrgLookup(m_currency, db, "SELECT CODVALUT FROM VALUTCOD ORDER BY CODVALUT");
    currencyRow->addWidget(m_currency, 1);
    // Index 0 puts the currency row above the check boxes already added to this column.
    right->insertLayout(0, currencyRow);

    QStringList types{QStringLiteral("Все орган-и"), QStringLiteral("Партнер"), QStringLiteral("Дилер"),
                      QStringLiteral("Поставщик "), QStringLiteral("Покупатель"), QStringLiteral("Моя орган-я"),
                      QStringLiteral("Вид деят-ти"), QStringLiteral("Тип контакт")};
    // Configured names replace the first six captions by position; a shorter list leaves the
    // remaining defaults. Types 6 and 7 keep their captions because they open the extra filters
    // below.
    const QStringList names = ProgramSettings().organization.standartPages.split(QLatin1Char(','));
    for (int i = 0; i < 6 && i < names.size(); ++i)
        types[i] = names[i];
    QGroupBox *typeFrame = orgFrame("TypeOrg", QStringLiteral("Тип организации"));
    m_type = orgRadioGroup(this, typeFrame, types, 2);
    right->addWidget(typeFrame);
    m_typeExtra = orgFrame("GroupBox4", QString());
    auto *extra = new QGridLayout(m_typeExtra);
    m_activity = new QComboBox;
    m_activity->setObjectName(QStringLiteral("DBLookupCombo1"));
    m_contact = new QComboBox;
    m_contact->setObjectName(QStringLiteral("DBLookupCombo2"));
    // In an editable box setCurrentText() shows a stored value even when the lookup list lacks it,
    // for instance after a failed query.
    for (QComboBox *c : {m_activity, m_contact}) {
        c->setEditable(true);
        c->setMaxVisibleItems(20);
    }
    fillOrgLookup(m_activity, db, "SELECT SIGNIFIC FROM VID_DEAT ORDER BY SIGNIFIC");
    fillOrgLookup(m_contact, db, "SELECT SIGNIFIC FROM TIP_ORG ORDER BY SIGNIFIC");
    extra->addWidget(new QLabel(QStringLiteral("Отбор по виду деятельности")), 0, 0);
    extra->addWidget(m_activity, 0, 1);
    extra->addWidget(new QLabel(QStringLiteral("Отбор по типу контактов")), 1, 0);
    extra->addWidget(m_contact, 1, 1);
    m_typeExtra->hide();
    right->addWidget(m_typeExtra);

    QGroupBox *bills = orgFrame("RadioGroupSch", QStringLiteral("Учитывать оплаченные счета"));
    m_bills = orgRadioGroup(this, bills, {QStringLiteral("Не учитывать"), QStringLiteral("Учитывать")}, 1);
    QGroupBox *mode = orgFrame("Nitogorg", QStringLiteral("Показывать по организации"));
    m_mode = orgRadioGroup(this, mode, {QStringLiteral("Только итоги"), QStringLiteral("Товары и итоги")}, 1);
    QGroupBox *byDate =
        orgFrame("RadioGroupOplDat", QStringLiteral("Учитывать оплату товаров в соответствии с отбором по дате"));
    m_byDate = orgRadioGroup(this, byDate, {QStringLiteral("Независимо от дат"), QStringLiteral("В зависимости от дат")}, 2);
    left->addWidget(bills);
    left->addWidget(mode);
    left->addStretch(1);
    top->addWidget(byDate);

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("Отчет"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    QPushButton *save = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("ButtonSaveSetup"));
    save->setToolTip(QStringLiteral("Сохранение выбранных установок отчета"));
    QPushButton *help = buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("HelpBtn"));
    InstallHelp(this, help, 10103);
    top->addWidget(buttons);

    // idClicked and clicked fire on user action but not on setChecked(), so handlers that write
    // back to the boxes do not call themselves again.
    connect(m_mode, &QButtonGroup::idClicked, this, [this](int id) { goodsModeChosen(id); });
    // Ids 6 and 7 need the activity or contact type; setOptions() applies the same limit.
    connect(m_type, &QButtonGroup::idClicked, this, [this](int id) { m_typeExtra->setVisible(id > 5); });
    connect(box("CheckBoxValut"), &QCheckBox::clicked, this, [this](bool on) { tickCurrency(true, on); });
    connect(box("CheckBoxDolgValut"), &QCheckBox::clicked, this, [this](bool on) { tickCurrency(false, on); });
    connect(save, &QPushButton::clicked, this, [this] { StoreOrgReportSettings(options(), true, true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The options are read once and stored before the build. accept() hides the dialog, but exec()
    // returns only after this handler ends, so the caller already has the result of onBuild by
    // then. An unset autoSave counts as false.
    connect(ok, &QPushButton::clicked, this, [this] {
        const TOrgReportOptions o = options();
        StoreOrgReportSettings(o, true, autoSave && autoSave());
        accept();
        if (onBuild)
            onBuild(o);
    });
    // Needs every box and button group to exist, so it stays after the whole layout is built.
    setOptions(TOrgReportOptions());
    Loaded();
}

// Searches all nested children by object name and gives null for a name that no check box has.
QCheckBox *TSetOrgOtchet::box(const char *name) const
{
    return findChild<QCheckBox *>(QLatin1String(name));
}

// Reads the widgets into a fresh set. The currency is normalised here, so " usd" becomes "USD",
// while activity and contact type are taken as typed.
TOrgReportOptions TSetOrgOtchet::options() const
{
    TOrgReportOptions o;
    for (const OrgDialogBox &b : orgDialogBoxes)
        o.*b.member = box(b.name)->isChecked();
    o.currency = m_currency->currentText().trimmed().toUpper();
    // checkedId() is -1 when no button is checked; qMax turns that into the first choice.
    o.orgType = qMax(0, m_type->checkedId());
    o.activity = m_activity->currentText();
    o.contactType = m_contact->currentText();
    o.bills = qMax(0, m_bills->checkedId());
    o.goodsMode = qMax(0, m_mode->checkedId());
    o.paidByDate = qMax(0, m_byDate->checkedId());
    // No widget shows the lock, so it is carried through the member to survive a round trip of
    // options() and setOptions().
    o.openingClosingLocked = m_locked;
    return o;
}

// The ids must belong to existing buttons, 0 to 7 for orgType and 0 or 1 for the other groups,
// since button() returns null for an unknown id. Besides the values it sets which boxes are
// enabled: the full name with goodsMode 0, goods name and article with goodsMode 1.
void TSetOrgOtchet::setOptions(const TOrgReportOptions &o)
{
    for (const OrgDialogBox &b : orgDialogBoxes)
        box(b.name)->setChecked(o.*b.member);
    m_currency->setCurrentText(o.currency);
    m_type->button(o.orgType)->setChecked(true);
    m_typeExtra->setVisible(o.orgType > 5);
    m_activity->setCurrentText(o.activity);
    m_contact->setCurrentText(o.contactType);
    m_bills->button(o.bills)->setChecked(true);
    m_mode->button(o.goodsMode)->setChecked(true);
    m_byDate->button(o.paidByDate)->setChecked(true);
    box("NName_Org")->setEnabled(o.goodsMode == 0);
    box("NNameOrg")->setEnabled(o.goodsMode == 1);
    box("NArtOrg")->setEnabled(o.goodsMode == 1);
    m_locked = o.openingClosingLocked;
    box("NnachOrg")->setEnabled(!m_locked);
    box("nkonorg")->setEnabled(!m_locked);
}

void TSetOrgOtchet::LoadSettings(bool fromSaved, bool goodsFilter)
{
    setOptions(LoadOrgReportSettings(fromSaved, goodsFilter));
}

// Loads only once, so showing the window again does not discard the user's edits. setGoodsFilter()
// has to be called before the first show to have an effect on this load.
void TSetOrgOtchet::showEvent(QShowEvent *event)
{
    TMarelSaveDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        LoadSettings(false, m_goodsFilter);
    }
}

// The clicked box has already changed when options() runs, so the model sees the new state. Both
// boxes are written back because the model function receives the whole set and may alter either
// flag; the message comes after the boxes are right.
void TSetOrgOtchet::tickCurrency(bool currencyOnly, bool on)
{
    TOrgReportOptions o = options();
    const QString message = TickCurrencyOption(o, currencyOnly, on);
    box("CheckBoxValut")->setChecked(o.currencyOnly);
    box("CheckBoxDolgValut")->setChecked(o.convertDebt);
    if (!message.isEmpty())
        ShowInfo(message);
}

// The full set goes back through setOptions(), which also switches the enabled state of the name
// and article boxes for the new mode.
void TSetOrgOtchet::goodsModeChosen(int mode)
{
    TOrgReportOptions o = options();
    ApplyGoodsMode(o, mode);
    setOptions(o);
}

} // namespace tvrx
