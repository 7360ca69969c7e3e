/*
 * Runs the dialog that closes an accounting period: page 0 collects the choices, page 1 carries
 * debts after a report, page 2 settles overpayments. An action copies the controls into m_run by
 * Options and runs inside StartPageRun, which blocks a second run and shows errors. m_run also
 * holds the source and target databases, and ConnectChosenBase must have set the target before
 * stock or documents move. TabbedNotebook1Change decides whether a page may open and records it in
 * m_page, which the notebook follows. The window itself serves the run as its question box and its
 * progress display.
 */
#include "tvrx_cs/period/NewPeriodWindow.h"
#include "tvrx_cs/period/NewPeriodOldWindow.h"

#include "tvrx_cs/period/ProgressWindow.h"
#include "tvrx_cs/period/DebtCarryPage.h"
#include "tvrx_cs/period/OverpaymentPage.h"
#include "tvrx_cs/period/WarehouseMapDialog.h"
#include "tvrx_cs/period/model/PeriodCarryOver.h"
#include "tvrx_cs/period/model/PeriodTransfer.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/Dolg2Doc.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/MarelIni.h"
#include "client/SaveConfig.h"
#include "clientui/DropDownCombo.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "tvrx_cs/shell/ConnectModule.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "clientui/HelpTopics.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "client/ServerDatabases.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QTabBar>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Name under which the connection to another database is opened; ConnectChosenBase removes the
// former target before it asks for this name again.
const QString newPeriodTargetName = QStringLiteral("NewPeriodTarget");

} // namespace

// A button's id is its place in captions, and button 0 starts checked, so captions must not be
// empty. Handlers and Options test these ids: for RadioGroup1, id 0 is "Передавать" and id 1 "Не
// передавать"; reordering the captions would reverse the choice.
QButtonGroup *TNewPeriod::NewRadioGroup(QGroupBox *box, const QStringList &captions)
{
    auto *group = new QButtonGroup(this);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return group;
}

QLineEdit *TNewPeriod::NewDateEdit(QWidget *parent)
{
    MaskEditDate = new QLineEdit(parent);
    MaskEditDate->setObjectName(QStringLiteral("MaskEditDate"));
    // The mask limits the characters, not the calendar: 31 February can be typed, and
    // QDate::fromString then gives an invalid date that the readers of the field must handle.
    MaskEditDate->setInputMask(QStringLiteral("99.99.9999; "));
    MaskEditDate->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    return MaskEditDate;
}

QLayout *TNewPeriod::NewZeroChoices(QWidget *parent)
{
    auto *zeroGoods = new QGroupBox(QStringLiteral("Товары с нулевым остатком"), parent);
    RadioGroup1 = NewRadioGroup(zeroGoods, {QStringLiteral("Передавать"), QStringLiteral("Не передавать")});
    auto *zeroLots = new QGroupBox(QStringLiteral("Партии с нулевым остатком"), parent);
    RadioGroup2 = NewRadioGroup(zeroLots, {QStringLiteral("Передавать"), QStringLiteral("Не передавать")});
    auto *row = new QHBoxLayout;
    row->addWidget(zeroGoods);
    row->addWidget(zeroLots);
    return row;
}

// Makes TypeOrg and DBLookupComboValut without placing them; the caller lays out both, along with
// the returned groups, money first and unpaid second. RadioGroup3 gets id 0 for roubles and id 1
// for currency.
std::pair<QGroupBox *, QGroupBox *> TNewPeriod::NewReportChoices(QWidget *parent, const QString &initialDebtCaption)
{
    TypeOrg = new QComboBox(parent);
    TypeOrg->addItems(OrgTypeCaptions());
    auto *valut = new TDropDownCombo(parent);
    valut->onDropDown = [this] { DBLookupComboValutDropDown(); };
    DBLookupComboValut = valut;
    DBLookupComboValut->setEditable(true);
    auto *money = new QGroupBox(QStringLiteral("Долги и переплаты"), parent);
    RadioGroup3 = NewRadioGroup(money, {QStringLiteral("в рублях"), QStringLiteral("в валюте")});
    auto *unpaid = new QGroupBox(QStringLiteral("Учет неоплаченных товаров и сумм долгов"), parent);
    auto *u = new QVBoxLayout(unpaid);
    CheckBoxSumDolg = new QCheckBox(QStringLiteral("Только итоговые суммы долгов организаций"), unpaid);
    CheckBoxnachdolg = new QCheckBox(initialDebtCaption, unpaid);
    u->addWidget(CheckBoxSumDolg);
    u->addWidget(CheckBoxnachdolg);
    return {money, unpaid};
}

// Options turns the index in this list into a letter by its own table, so both must keep the same
// order and length.
QStringList TNewPeriod::OrgTypeCaptions()
{
    return {QStringLiteral("Все орган-и"), QStringLiteral("Партнер"),    QStringLiteral("Дилер"),
            QStringLiteral("Поставщик "),  QStringLiteral("Покупатель"), QStringLiteral("Моя орган-я")};
}

TNewPeriod::TNewPeriod(mrl::db::Database main, QWidget *parent) : TNewPeriod(main, false, parent) {}

TNewPeriod::TNewPeriod(mrl::db::Database main, bool older, QWidget *parent) : QDialog(parent), m_main(main), m_older(older)
{
    setObjectName(QStringLiteral("NewPeriod"));
    setWindowTitle(QStringLiteral("Переход на новый отчетный период"));

    TConfigType &config = Config();
    m_run.source = main;
    m_run.target = main;
    // The run's questions and messages come back to this window through Ask, Inform and Error;
    // m_run is its member, so the window outlives the run.
    m_run.prompts = this;
    m_run.workstation = QSysInfo::machineHostName() + QLatin1Char(' ') + config.userName;
    // The all-warehouses setting counts as several even with one or no warehouse listed; sources
    // may then be empty, which the date query below allows for.
    m_run.multiWarehouse = config.allWarehouses || config.WarehouseCount() > 1;
    for (int i = 0; i < config.WarehouseCount(); ++i)
        m_run.sources << config.GetWarehouseId(i);
    // The workstation's own folder (marel.ini's MARELDIR), not the program's.
    m_run.log.SetFolder(Config().clientFolder.isEmpty() ? GetClientDataFolder() : Config().clientFolder);
    m_run.log.SetSink(this);
    m_chosenBase = main.params().databaseName();

    TabbedNotebook1 = new QTabWidget(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    m_module = std::make_unique<TDM_Dolg2Doc>(main);
    // The pages exist before page 0 because BuildOlderPage0 puts the debt page's two boxes into
    // its own group. They get no parent here; addTab hands them to the notebook.
    m_debts = new TDebtCarryPage;
    m_overpay = new TOverpaymentPage;
    CheckBoxDolg = m_debts->CheckBoxDolg;
    CheckBoxPereplat = m_debts->CheckBoxPereplat;
    auto *page0 = new QWidget;
    if (older)
        BuildOlderPage0(page0);
    else
        BuildPage0(page0);
    ConnectPage0();
    TabbedNotebook1->addTab(page0, QStringLiteral("Переход на новый период"));
    TabbedNotebook1->addTab(m_debts, QStringLiteral("Отчет о передаче долгов и переплат"));
    TabbedNotebook1->addTab(m_overpay, QStringLiteral("Погашение переплат поставщиков"));

    OkBtn = new QPushButton(QStringLiteral("На новый период"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    OkBtn->setEnabled(false);
    CancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtn3 = new QPushButton(QStringLiteral("Помощь"), this);
    BallTxBtn = new QPushButton(QStringLiteral("Передать суммарные баллы"), this);
    BallTxBtn->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BallTxBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabbedNotebook1);
    // The newer builder has placed GroupDebts inside page 0; the older one leaves it outside the
    // notebook, so it is laid out here.
    if (older)
        layout->addWidget(GroupDebts);
    layout->addLayout(buttons);

    connect(OkBtn, &QPushButton::clicked, this, &TNewPeriod::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    InstallHelp(this, BitBtn3, 8000);
    connect(BallTxBtn, &QPushButton::clicked, this, &TNewPeriod::BallTxBtnClick);
    connect(TabbedNotebook1->tabBar(), &QTabBar::tabBarClicked, this, [this](int page) {
        // The index is -1 for a click beside the tabs. TabbedNotebook1Change sets m_page when it
        // agrees, and only then is the notebook switched; during a run clicks do nothing.
        if (page >= 0 && page != m_page && !m_running && TabbedNotebook1Change(page))
            TabbedNotebook1->setCurrentIndex(page);
    });
    // Pages change only through the handler above.
    connect(TabbedNotebook1, &QTabWidget::currentChanged, this, [this](int page) {
        // Undoes a switch made by the keyboard, or by the tab bar itself when the handler refused.
        // The nested signal carries m_page, so the second call stops at the test.
        if (page != m_page)
            TabbedNotebook1->setCurrentIndex(m_page);
    });

    m_savedSize = QSize(554, 560);
    resize(m_savedSize);

    // Several warehouses: the new period starts the day after the first payment.
    if (m_run.multiWarehouse) {
        QDate first;
        try {
            mrl::db::Query q(main, QString());
            QStringList marks;
            mrl::db::Params p;
            for (int i = 0; i < m_run.sources.size(); ++i) {
                marks << QStringLiteral(":s%1").arg(i);
                p.insert(QStringLiteral("s%1").arg(i), m_run.sources[i]);
            }
            // With warehouses 3 and 7 the condition becomes ID_SCLAD IN (:s0, :s1), bound to 3 and
            // 7. An empty list would leave IN () with nothing inside, so all payments are searched
            // instead.
            const QVariant v = m_run.sources.isEmpty()
                                   ? main.scalar(QStringLiteral("SELECT MIN(DATE_P_POR) FROM SCL_PLAT"))
                                   : main.scalar(QStringLiteral("SELECT MIN(DATE_P_POR) FROM SCL_PLAT WHERE ID_SCLAD IN (%1)")
                                                     .arg(marks.join(QStringLiteral(", "))),
                                                 p);
            first = v.toDate();
        } catch (const mrl::Error &) {
            ShowError(QStringLiteral("Ошибка при чтении даты перехода на новый период"));
        }
        // A first payment on 5 March gives 6 March. With no payments MIN is NULL, and after an
        // error first is unset; both fall back to today.
        MaskEditDate->setText((first.isValid() ? first.addDays(1) : QDate::currentDate()).toString(QStringLiteral("dd.MM.yyyy")));
    }
    const bool single = !m_run.multiWarehouse;
    for (QWidget *w : std::initializer_list<QWidget *>{EditName, ComboBoxNewBase, CheckBoxNewBase, CheckBoxPerehod, TypeOrg})
        w->setEnabled(single);
    for (QAbstractButton *b : RadioGroup1->buttons() + RadioGroup2->buttons())
        b->setEnabled(single);
    CheckBoxSumDolg->setEnabled(single);
    CheckBoxnachdolg->setEnabled(single);
    BtnMany->hide();
    if (older)
        return;
    if (m_run.multiWarehouse) {
        ComboBoxNewBase->setEnabled(true);
        // Several warehouses go into another database: the box is fixed as ticked and BtnMany is
        // shown, and by these two OkBtnClick takes its correspondence branch.
        SetCheckAndEnabled(CheckBoxNewBase, true, false);
        SetCheckAndEnabled(CheckBoxManyScl, true, false);
        for (QCheckBox *b : {CheckBoxPerehod, CheckBoxOtchet, CheckBoxDolg, CheckBoxPereplat, CheckBoxSumDolg, CheckBoxnachdolg})
            SetCheckAndEnabled(b, false, false);
        BtnMany->show();
        ComboBox1->hide();
        EditName->hide();
        LabelName->hide();
        TypeOrg->setEnabled(false);
        DBLookupComboValut->setEnabled(false);
        for (QAbstractButton *b : RadioGroup3->buttons())
            b->setEnabled(false);
        OkBtn->setEnabled(false);
    }
    CB_NotOplDocClick();
    // The box's handler, without its question on opening.
    ComboBoxNewBase->setEnabled(CheckBoxNewBase->isChecked());
}

TNewPeriod::~TNewPeriod()
{
    m_run.log.SetSink(nullptr);
    // The progress window was made without a parent, so Qt would not delete it with this dialog.
    delete m_show;
    // The main connection came from the caller and must stay; a connection opened by
    // ConnectChosenBase ends here.
    if (m_run.target != m_main && !m_run.target.isNull())
        m_run.target.remove();
}

void TNewPeriod::BuildPage0(QWidget *page)
{
    auto *grid = new QVBoxLayout(page);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Дата начала нового отчетного периода"), page));
    dateRow->addWidget(NewDateEdit(page));
    grid->addLayout(dateRow);

    CheckBoxNewBase = new QCheckBox(QStringLiteral("Новый период вести в другой базе"), page);
    // The lists are filled each time they open.
    auto *bases = new TDropDownCombo(page);
    bases->onDropDown = [this] { ComboBoxNewBaseDropDown(); };
    ComboBoxNewBase = bases;
    ComboBoxNewBase->setEditable(true);
    ComboBoxNewBase->setToolTip(QStringLiteral("Если имя базы не введено или не отмечено, что новый период вести в новой "
                                               "базе, то переход происходит в текущую базу"));
    ComboBoxNewBase->setEditText(m_chosenBase);
    auto *baseRow = new QHBoxLayout;
    baseRow->addWidget(CheckBoxNewBase);
    baseRow->addWidget(new QLabel(QStringLiteral("Имя базы нового периода"), page));
    baseRow->addWidget(ComboBoxNewBase, 1);
    grid->addLayout(baseRow);
    Ch_InTran = new QCheckBox(QStringLiteral("В транзакции"), page);
    Ch_InTran->hide();

    CheckBoxPerehod = new QCheckBox(QStringLiteral("Передать остатки товаров"), page);
    CheckBoxPerehod->setObjectName(QStringLiteral("CheckBoxPerehod"));
    auto *nameRow = new QHBoxLayout;
    LabelName = new QLabel(QStringLiteral("Имя нового склада "), page);
    EditName = new QLineEdit(page);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setMaxLength(40);
    nameRow->addWidget(LabelName);
    nameRow->addWidget(EditName, 1);
    nameRow->addWidget(new QLabel(QStringLiteral("(склад создаётся)"), page));
    QLayout *zeroRow = NewZeroChoices(page);
    auto *stock = new QGroupBox(page);
    auto *stockLayout = new QVBoxLayout(stock);
    stockLayout->addWidget(CheckBoxPerehod);
    stockLayout->addLayout(nameRow);
    stockLayout->addLayout(zeroRow);
    grid->addWidget(stock);

    GroupDebts = new QGroupBox(QStringLiteral("Передача долгов"), page);
    auto *debts = new QVBoxLayout(GroupDebts);
    debts->addWidget(new QLabel(QStringLiteral("Склад на который передаются долги и переплаты"), GroupDebts));
    auto *warehouses = new TDropDownCombo(GroupDebts);
    warehouses->onDropDown = [this] { ComboBox1DropDown(); };
    ComboBox1 = warehouses;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    BtnMany = new QPushButton(QStringLiteral("Соответствие складов"), GroupDebts);
    auto *targetRow = new QHBoxLayout;
    targetRow->addWidget(ComboBox1, 1);
    targetRow->addWidget(BtnMany);
    debts->addLayout(targetRow);
    CheckBoxManyScl = new QCheckBox(QStringLiteral("Передать нетоварные остатки многоскладских платежей"), GroupDebts);
    CB_NotOplDoc = new QCheckBox(QStringLiteral("Передать неоплаченные документы и документы нового периода"), GroupDebts);
    CB_NotOplDoc->setObjectName(QStringLiteral("CB_NotOplDoc"));
    EditManySclad = new QLineEdit(GroupDebts);
    EditManySclad->hide();
    debts->addWidget(CheckBoxManyScl);
    debts->addWidget(CB_NotOplDoc);
    grid->addWidget(GroupDebts);

    auto *report = new QGroupBox(QStringLiteral("Условия составление отчета по передаче долгов и переплат"), page);
    auto *r = new QGridLayout(report);
    CheckBoxOtchet = new QCheckBox(QStringLiteral("Передать суммарные долги и переплаты (по данным отчёта)"), report);
    CheckBoxOtchet->setObjectName(QStringLiteral("CheckBoxOtchet"));
    const auto [money, unpaid] = NewReportChoices(report, QStringLiteral("Учитывать нач.долг организации "));
    r->addWidget(CheckBoxOtchet, 0, 0, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("Тип организации "), report), 2, 0);
    r->addWidget(TypeOrg, 2, 1);
    r->addWidget(new QLabel(QStringLiteral("Код валюты"), report), 3, 0);
    r->addWidget(DBLookupComboValut, 3, 1);
    r->addWidget(money, 2, 2, 2, 1);
    r->addWidget(unpaid, 4, 0, 1, 3);
    grid->addWidget(report);
    grid->addStretch();
}

// Uses clicked, idClicked and textActivated, which answer the user and not setChecked or
// setCurrentIndex; the code can therefore set the controls without starting the handlers.
// Switching to toggled or currentIndexChanged would set off questions and connections during
// set-up.
void TNewPeriod::ConnectPage0()
{
    connect(CheckBoxNewBase, &QCheckBox::clicked, this, &TNewPeriod::CheckBoxNewBaseClick);
    connect(ComboBoxNewBase, &QComboBox::textActivated, this, &TNewPeriod::ComboBoxNewBaseChange);
    // Catches a name typed rather than picked. editingFinished also comes on a plain loss of
    // focus, so an empty or unchanged name is passed over and no connection is made for it.
    connect(ComboBoxNewBase->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!ComboBoxNewBase->currentText().trimmed().isEmpty() && ComboBoxNewBase->currentText().trimmed() != m_chosenBase)
            ComboBoxNewBaseChange();
    });
    connect(ComboBox1, &QComboBox::textActivated, this, &TNewPeriod::ComboBox1Change);
    connect(CheckBoxPerehod, &QCheckBox::clicked, this, &TNewPeriod::CheckBoxPerehodClick);
    connect(CheckBoxOtchet, &QCheckBox::clicked, this, &TNewPeriod::CheckBoxPerehodClick);
    connect(CB_NotOplDoc, &QCheckBox::clicked, this, &TNewPeriod::CB_NotOplDocClick);
    connect(RadioGroup1, &QButtonGroup::idClicked, this, &TNewPeriod::RadioGroup1Click);
    connect(RadioGroup3, &QButtonGroup::idClicked, this, &TNewPeriod::RadioGroup3Click);
    connect(BtnMany, &QPushButton::clicked, this, &TNewPeriod::BtnManyClick);
    connect(MaskEditDate, &QLineEdit::textEdited, this, [this] { CloseOverpayments(); });
    connect(MaskEditDate, &QLineEdit::editingFinished, this, &TNewPeriod::MaskEditDateExit);
}

void TNewPeriod::SetCheckAndEnabled(QCheckBox *box, bool checked, bool enabled)
{
    box->setChecked(checked);
    box->setEnabled(enabled);
}

// Reads the controls into one snapshot; the actions call it again at their start, so a run uses
// the choices of that moment. Nothing is checked here: a bad date goes out as an invalid QDate.
TPeriodOptions TNewPeriod::Options() const
{
    TPeriodOptions o;
    o.date = QDate::fromString(MaskEditDate->text(), QStringLiteral("dd.MM.yyyy"));
    // Naming the main database counts as no other base even with the box ticked, the same test
    // ConnectChosenBase makes.
    o.otherBase = CheckBoxNewBase->isChecked() && !m_chosenBase.trimmed().isEmpty()
                  && m_chosenBase.trimmed() != m_main.params().databaseName();
    o.baseName = m_chosenBase.trimmed();
    o.carryStock = CheckBoxPerehod->isChecked();
    o.newWarehouseName = o.carryStock ? EditName->text().trimmed() : QString();
    o.targetWarehouseName = ComboBox1->currentText().trimmed();
    // The id comes from the item data that FillTargetWarehouses stored. No selection gives -1, and
    // an id of 0, also the result of data that is no number, is turned into -1 as well.
    o.targetWarehouseId = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentData().toInt() : -1;
    if (o.targetWarehouseId == 0)
        o.targetWarehouseId = -1;
    o.keepZeroGoods = RadioGroup1->checkedId() == 0;
    o.keepZeroLots = RadioGroup2->checkedId() == 0;
    o.multiPaymentRests = CheckBoxManyScl->isChecked();
    o.unpaidDocuments = CB_NotOplDoc->isChecked();
    o.debtsByReport = CheckBoxOtchet->isChecked();
    o.debts = CheckBoxDolg->isChecked();
    o.overpayments = CheckBoxPereplat->isChecked();
    static const char *const letters[] = {"", "П", "Д", "Т", "К", "Я"};
    // Index 3, "Поставщик ", gives "Т". An unselected combo's -1 is raised to 0, the entry "Все
    // орган-и".
    o.orgType = QString::fromUtf8(letters[std::max(0, TypeOrg->currentIndex())]);
    o.currency = DBLookupComboValut->currentText().trimmed();
    o.inCurrency = RadioGroup3->checkedId() == 1;
    o.onlyTotals = CheckBoxSumDolg->isChecked();
    o.initialDebt = CheckBoxnachdolg->isChecked();
    o.defContr = TSaveConfig::Create(1, QStringLiteral("InpDoc")).ReadBool(QStringLiteral("DefContr"), false);
    o.priceToSrok = TSaveConfig::Create(1, QStringLiteral("NewPeriod")).ReadBool(QStringLiteral("PriceToSrok"), false);
    return o;
}

bool TNewPeriod::ReadDate()
{
    m_date = QDate::fromString(MaskEditDate->text(), QStringLiteral("dd.MM.yyyy"));
    if (m_date.isValid())
        return true;
    ShowError(QString::fromUtf8(BadPeriodDateText));
    m_page = 0;
    TabbedNotebook1->setCurrentIndex(0);
    MaskEditDate->setFocus();
    return false;
}

// Frames a page's action. road returns true to leave the dialog open and false to close it; an
// mrl::Error is shown and leaves it open. road is finished before this returns, so callers may
// capture locals by reference. m_running also stops tab clicks and the points button meanwhile.
void TNewPeriod::StartPageRun(const std::function<bool()> &road)
{
    // One run at a time: the button is off and a second click is ignored.
    m_running = true;
    OkBtn->setEnabled(false);
    CancelBtn->setEnabled(false);
    const QString caption = windowTitle();
    bool closeAfter = false;
    try {
        closeAfter = !road();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    setWindowTitle(caption);
    m_running = false;
    CancelBtn->setEnabled(true);
    // The overpayment page's OK follows its list.
    OkBtn->setEnabled(m_page != 2 || m_overpay->RowCount() > 0);
    if (closeAfter)
        reject();
}

// Builds the report with fresh options and, if the page agrees, moves the notebook to it.
// TabbedNotebook1Change sets m_page first; without that the currentChanged handler would turn the
// notebook back.
bool TNewPeriod::MakeDebtReport()
{
    m_run.options = Options();
    if (!m_debts->MakeDebtReport(m_run, TDebtCarryPage::SessionReportRequest(m_main)))
        return false;
    if (TabbedNotebook1Change(1))
        TabbedNotebook1->setCurrentIndex(1);
    return true;
}

bool TNewPeriod::LoadOverpayments()
{
    m_run.options = Options();
    return m_overpay->LoadOverpayments(m_run, {TDebtCarryPage::SessionReportRequest(m_main).journal.menu, &OtborValues()});
}

// Called when the date, base or target warehouse changes, because the list depends on them. Page 2
// reads it anew through LoadOverpayments when no list is open.
void TNewPeriod::CloseOverpayments()
{
    if (m_overpay)
        m_overpay->CloseList();
}

void TNewPeriod::OkBtnClick()
{
    if (m_running)
        return;
    if (m_page == 1) {
        StartPageRun([&] {
            m_run.options = Options();
            const TOrgReportRequest request = TDebtCarryPage::SessionReportRequest(m_main);
            // Without the main window's filter menu nothing is carried and the dialog stays open.
            if (request.journal.menu)
                m_debts->CarryDebts(m_run, *m_module, *request.journal.menu, OtborValues().DateTo);
            return true;
        });
        return;
    }
    if (m_page == 2) {
        StartPageRun([&] {
            m_run.options = Options();
            m_overpay->ExtinguishOverpayments(m_run, *m_module,
                                              {TDebtCarryPage::SessionReportRequest(m_main).journal.menu, &OtborValues()});
            OkBtn->setEnabled(m_overpay->RowCount() > 0);
            return true;
        });
        return;
    }
    m_run.options = Options();
    m_run.transferDocuments = [](TPeriodClosing &run) { TransferDocuments(run); };
    // Several warehouses: into another database by the correspondence.
    if (CheckBoxNewBase->isChecked() && !BtnMany->isHidden()) {
        // Sources and destinations are paired by position, so their counts must match: sources 3
        // and 7 with the single destination 12 are refused before a run starts.
        if (m_run.sources.isEmpty() || m_run.destinations.isEmpty() || m_run.sources.size() != m_run.destinations.size()) {
            ShowError(QStringLiteral("Нет соответствия складов!"));
            return;
        }
        StartPageRun([&] { return ConnectChosenBase() && TransferToOtherBase(m_run); });
        return;
    }
    // Returns whether the dialog stays open, not whether the carry-over succeeded. A failed
    // connection keeps it open so another base can be chosen.
    const auto carry = [&] {
        // The log tells a refusal from a failure: with 4 lines before and 4 after, StartNewPeriod
        // stopped before logging and the dialog stays; with 9 after, it had begun and the dialog
        // closes.
        const qsizetype before = m_run.log.Lines().size();
        if (!ConnectChosenBase())
            return true;
        const bool done = StartNewPeriod(m_run);
        // A carry-over that ran and failed ends the dialog.
        return done || m_run.log.Lines().size() == before;
    };
    if (CheckBoxPerehod->isChecked() && CheckBoxOtchet->isChecked()) {
        StartPageRun([&] {
            const bool kept = carry();
            // The report needs the new warehouse as its target: its id is looked up in the
            // refreshed list and selected, so that Options inside MakeDebtReport picks it up.
            if (kept && m_run.newWarehouse > 0) {
                FillTargetWarehouses();
                ComboBox1->setCurrentIndex(ComboBox1->findData(m_run.newWarehouse));
                MakeDebtReport();
            }
            return kept;
        });
    } else if (!CheckBoxPerehod->isChecked() && !CB_NotOplDoc->isChecked()) {
        // Report alone: no stock moves and the target is not connected here. With none of the
        // boxes ticked, nothing starts.
        if (CheckBoxOtchet->isChecked())
            StartPageRun([&] {
                MakeDebtReport();
                return true;
            });
    } else {
        StartPageRun(carry);
    }
}

// Returns false to refuse the page, and m_page then stays as it is. On true it has updated m_page,
// the OK button and the boxes, and the caller switches the notebook.
bool TNewPeriod::TabbedNotebook1Change(int page)
{
    // Page 0 has its own size; the size the user gave the later pages is saved on the way back and
    // restored on leaving page 0 again.
    if (page == 0) {
        m_savedSize = size();
        resize(554, 560);
    } else if (m_page == 0) {
        resize(m_savedSize);
    }
    // The debt carry works from the report already built, so page 1 stays shut until there is one.
    if (page == 1 && !m_debts->HasReport()) {
        ShowError(QStringLiteral("Прежде чем переносить долги на новый период нужно составить отчет о долгах и переплатах!"));
        return false;
    }
    // Page 2 loads its list when none is open; a failed load refuses the page and leaves the old
    // one in place.
    if (page == 2 && !m_overpay->IsOpen()) {
        try {
            if (!LoadOverpayments())
                return false;
        } catch (const mrl::Error &e) {
            ShowError(e.message());
            return false;
        }
    }
    m_page = page;
    switch (page) {
    case 0:
        OkBtn->setText(QStringLiteral("На новый период"));
        OkBtn->setEnabled(CheckBoxPerehod->isChecked() || CheckBoxOtchet->isChecked() || CB_NotOplDoc->isChecked());
        CheckBoxDolg->hide();
        CheckBoxPereplat->hide();
        break;
    case 1:
        OkBtn->setText(QStringLiteral("Перенести долги"));
        OkBtn->setEnabled(true);
        CheckBoxDolg->show();
        CheckBoxPereplat->show();
        // The log stays in the file; its window goes.
        m_run.log.SetSink(nullptr);
        delete m_show;
        break;
    case 2:
        OkBtn->setText(QStringLiteral("Погасить переплаты"));
        OkBtn->setEnabled(m_overpay->RowCount() > 0);
        CheckBoxDolg->hide();
        CheckBoxPereplat->hide();
        GroupDebts->setVisible(!m_run.multiWarehouse);
        break;
    }
    // Once a warehouse has been created it becomes the target for debts and overpayments. The list
    // is refilled when it lacks the id, as after ComboBox1->clear().
    if (page > 0 && m_run.newWarehouse > 0) {
        const int at = ComboBox1->findData(m_run.newWarehouse);
        if (at < 0)
            FillTargetWarehouses();
        ComboBox1->setCurrentIndex(ComboBox1->findData(m_run.newWarehouse));
        UpdatePointsButton();
    }
    return true;
}

// Serves both boxes. The stock goes to a warehouse yet to be created, so the choice of an existing
// one is emptied and locked. The report forces zero-stock goods to be carried and excludes the
// transfer of unpaid documents.
void TNewPeriod::CheckBoxPerehodClick()
{
    const bool stock = CheckBoxPerehod->isChecked();
    const bool report = CheckBoxOtchet->isChecked();
    OkBtn->setEnabled(stock || report);
    if (stock)
        ComboBox1->clear();
    ComboBox1->setEnabled(!stock);
    if (report)
        RadioGroup1->button(0)->setChecked(true);
    for (QAbstractButton *b : RadioGroup1->buttons())
        b->setEnabled(!report && !m_run.multiWarehouse);
    // setChecked does not emit clicked, so CB_NotOplDocClick is not run and does not change the
    // controls again.
    if (report)
        CB_NotOplDoc->setChecked(false);
    CB_NotOplDoc->setEnabled(!report);
    EditName->setEnabled(stock);
}

void TNewPeriod::CB_NotOplDocClick()
{
    const bool unpaid = CB_NotOplDoc->isChecked();
    // With several warehouses this box alone enables OK; with one, the stock or report box does so
    // too.
    OkBtn->setEnabled(unpaid || (!m_run.multiWarehouse && (CheckBoxPerehod->isChecked() || CheckBoxOtchet->isChecked())));
    if (m_run.multiWarehouse)
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{CheckBoxOtchet, CheckBoxDolg, CheckBoxPereplat, TypeOrg,
                                                        DBLookupComboValut, CheckBoxnachdolg, CheckBoxSumDolg})
        w->setEnabled(!unpaid);
    for (QAbstractButton *b : RadioGroup3->buttons())
        b->setEnabled(!unpaid);
    // No warehouse will be created without the stock, so a name left in the field is removed.
    if (unpaid && !CheckBoxPerehod->isChecked()) {
        EditName->clear();
        EditName->setEnabled(false);
    } else {
        EditName->setEnabled(true);
    }
}

void TNewPeriod::CheckBoxNewBaseClick()
{
    const bool other = CheckBoxNewBase->isChecked();
    ComboBoxNewBase->setEnabled(other);
    if (other && ComboBoxNewBase->currentText().trimmed().isEmpty()) {
        BeepAlarm();
        ShowInfo(QStringLiteral("Выберите имя новой базы!"));
        ComboBoxNewBase->setFocus();
        return;
    }
    if (!other) {
        m_chosenBase = m_main.params().databaseName();
        ComboBoxNewBase->setEditText(m_chosenBase);
    }
    ComboBox1->clear();
    CloseOverpayments();
    ConnectChosenBase();
}

void TNewPeriod::ComboBoxNewBaseDropDown()
{
    const QString typed = ComboBoxNewBase->currentText().trimmed();
    if (!typed.isEmpty())
        m_chosenBase = typed;
    QStringList names;
    try {
        names = ListCompanyDatabases(m_main.params(), CompanyDatabaseName(m_main.params()));
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // clear() and the fill change the field's text, so signals are blocked until the name saved in
    // m_chosenBase is back. After a failed reading the list is empty and the name still stands.
    ComboBoxNewBase->blockSignals(true);
    ComboBoxNewBase->clear();
    ComboBoxNewBase->addItems(names);
    ComboBoxNewBase->setEditText(m_chosenBase);
    ComboBoxNewBase->blockSignals(false);
}

// Points m_run.target and targetName at the chosen database, and returns false after showing why
// it could not. An unticked box or the main database's own name needs no connection and gives
// m_main; a ticked box without a name is refused and leaves the target alone.
bool TNewPeriod::ConnectChosenBase()
{
    const QString name = m_chosenBase.trimmed();
    if (!CheckBoxNewBase->isChecked() || name.isEmpty() || name == m_main.params().databaseName()) {
        if (CheckBoxNewBase->isChecked() && name.isEmpty()) {
            ShowError(QStringLiteral("Выберите базу для перехода!"));
            return false;
        }
        if (m_run.target != m_main && !m_run.target.isNull())
            m_run.target.remove();
        m_run.target = m_main;
        m_run.targetName = m_main.params().databaseName();
        return true;
    }
    // Removed even when the same base is chosen again, since the new connection takes the same
    // name.
    if (m_run.target != m_main && !m_run.target.isNull())
        m_run.target.remove();
    m_run.target = mrl::db::Database();
    try {
        // The login's own parameters, another database of the same server.
        m_run.target = ConnectExport(m_main.params(), name, newPeriodTargetName);
        m_run.targetName = name;
    } catch (const mrl::Error &e) {
        // The old target is gone by now, so the run falls back to the main database and does not
        // keep an unusable handle.
        m_run.target = m_main;
        m_run.targetName = m_main.params().databaseName();
        BeepAlarm();
        ShowError(QStringLiteral("Склады выбранной базы недоступны!\n") + e.message());
        return false;
    }
    return true;
}

void TNewPeriod::ComboBoxNewBaseChange()
{
    const QString typed = ComboBoxNewBase->currentText().trimmed();
    if (!typed.isEmpty())
        m_chosenBase = typed;
    ComboBox1->clear();
    CloseOverpayments();
    if (!CheckBoxNewBase->isChecked())
        return;
    if (!ConnectChosenBase())
        return;
    // Destination ids and the list offered by the map dialog belong to the former database; an id
    // such as 12 could be a different warehouse in the new one.
    m_run.destinations.clear();
    m_available.clear();
    try {
        m_available = ListWarehouses(m_run.target);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    ComboBox1->setCurrentIndex(-1);
}

// Shows the warehouse name and keeps its id as item data, the form in which Options and findData
// expect it. A null target is read as the main database.
void TNewPeriod::FillTargetWarehouses()
{
    ComboBox1->clear();
    const auto fill = [this](mrl::db::Database db) {
        mrl::db::Query q(db, QStringLiteral("SELECT NAME_SCLAD, ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
        q.exec();
        while (q.next())
            ComboBox1->addItem(q.value(0).toString().trimmed(), q.value(1));
    };
    try {
        fill(m_run.target.isNull() ? m_main : m_run.target);
    } catch (const mrl::Error &e) {
        BeepAlarm();
        ShowError(QStringLiteral("Склады выбранной базы недоступны!\n") + e.message());
        // The first fill may have stopped halfway, so its entries go before the main database's
        // warehouses are listed; the target is changed with them to keep ids and database
        // together.
        ComboBox1->clear();
        m_run.target = m_main;
        fill(m_main);
    }
}

void TNewPeriod::ComboBox1DropDown()
{
    const QString text = ComboBox1->currentText();
    FillTargetWarehouses();
    // Filling an empty combo selects the first warehouse by itself. Looking up the former text
    // restores the user's choice, or gives -1 and no selection when that name is gone.
    ComboBox1->setCurrentIndex(ComboBox1->findText(text));
}

void TNewPeriod::ComboBox1Change()
{
    CloseOverpayments();
    // Page 2 is already open, so no page change would reload the list; on other pages the load
    // waits until page 2 opens.
    if (m_page == 2)
        LoadOverpayments();
    UpdatePointsButton();
}

void TNewPeriod::MaskEditDateExit()
{
    UpdatePointsButton();
}

// An invalid date leaves the button as it was; with a valid one it follows whether a target
// warehouse is named.
void TNewPeriod::UpdatePointsButton()
{
    const QDate d = QDate::fromString(MaskEditDate->text(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        return;
    BallTxBtn->setEnabled(!ComboBox1->currentText().trimmed().isEmpty());
}

void TNewPeriod::RadioGroup3Click()
{
    // Amounts in currency need a code, so without one the choice goes back to id 0, roubles.
    if (RadioGroup3->checkedId() == 1 && DBLookupComboValut->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("Сначала выберите валюту!"));
        RadioGroup3->button(0)->setChecked(true);
    }
}

void TNewPeriod::DBLookupComboValutDropDown()
{
    // Read once per window, from the main database and not the target; while the list is empty,
    // each opening tries again. A failure gives a beep and no message.
    if (DBLookupComboValut->count() > 0)
        return;
    try {
        mrl::db::Query q(m_main, QStringLiteral("SELECT CODVALUT FROM VALUTCOD ORDER BY CODVALUT"));
        q.exec();
        while (q.next())
            DBLookupComboValut->addItem(q.value(0).toString().trimmed());
    } catch (const mrl::Error &) {
        BeepAlarm();
    }
}

void TNewPeriod::BtnManyClick()
{
    if (!CheckBoxNewBase->isChecked() || m_chosenBase.trimmed().isEmpty()) {
        ShowError(QStringLiteral("Выберите базу для перехода!"));
        return;
    }
    if (!ConnectChosenBase())
        return;
    QList<TWarehouseEntry> sources, receivers;
    for (int i = 0; i < m_run.sources.size(); ++i)
        sources << TWarehouseEntry{m_run.sources[i], Config().warehouseNames.value(i)};
    // Goes through destinations first, so receivers keep their order and with it the pairing to
    // the sources; an id the target no longer has drops out.
    for (int id : m_run.destinations)
        for (const TWarehouseEntry &e : ListWarehouses(m_run.target))
            if (e.id == id)
                receivers << e;
    if (EditWarehouseMap(sources, m_available, receivers, this)) {
        m_run.destinations.clear();
        QStringList ids;
        for (const TWarehouseEntry &e : receivers) {
            m_run.destinations << e.id;
            ids << QString::number(e.id);
        }
        EditManySclad->setText(ids.join(QLatin1Char(',')));
    } else {
        EditManySclad->clear();
    }
}

void TNewPeriod::BallTxBtnClick()
{
    if (m_running)
        return;
    StartPageRun([this] {
        m_run.options = Options();
        TDebtCarryPage::CarryPoints(m_run, *m_module, MaskEditDate->text());
        return true;
    });
}

// Does nothing while the progress window exists. That window has no parent, and raise() and
// activateWindow() bring the dialog back to the front after it is shown; the destructor or the
// opening of page 1 deletes it.
void TNewPeriod::BeginProgress(const QString &title)
{
    if (m_show)
        return;
    m_show = new TFrmShow(nullptr);
    m_show->setWindowTitle(title.isEmpty() ? QStringLiteral("показ процесса выполнения") : title);
    m_show->show();
    raise();
    activateWindow();
}

void TNewPeriod::ShowProgressLine(const QString &text, int key)
{
    if (!m_show) {
        BeginProgress(m_run.log.Title);
        return;
    }
    m_show->raise();
    m_show->ShowProgressLine(text, key);
}

// m_busy holds the wait cursor, so repeated true calls do not stack and one false ends it.
void TNewPeriod::SetBusy(bool busy)
{
    if (!busy) {
        m_busy.reset();
        return;
    }
    if (!m_busy)
        m_busy = std::make_unique<mrl::ui::WaitCursor>();
    // The hourglass shows before the call blocks the window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Closing the box without an answer counts as no, since anything but Yes gives false.
bool TNewPeriod::Ask(const QString &question)
{
    return MessageDlg(question, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TNewPeriod::Inform(const QString &text)
{
    ShowInfo(text);
}

void TNewPeriod::Error(const QString &text)
{
    ShowError(text);
}

// Takes the connect module's handle, or looks the connection up by name when there is no module. A
// null handle throws, so callers never receive one and no window is built.
mrl::db::Database PeriodMainDatabase()
{
    TDataModuleConnect *module = ConnectModule();
    mrl::db::Database main = module ? module->DatabaseMain.Handle() : mrl::db::Database::find(QStringLiteral("MARELMAIN"));
    if (main.isNull())
        throw mrl::Error(QStringLiteral("Нет соединения с базой данных"));
    return main;
}

void ExecPeriodWindow(QDialog &window)
{
    ExecModal(window);
    if (TForm512 *form = MainForm()) {
        // A closing moved the warehouses' closing date: document entry
        // refuses the closed days from now on, before the server does.
        LoadClosedPeriod(*form);
        RefreshFilteredWindows(*form);
    }
}

void ShowNewPeriod()
{
    ShowInfo(QStringLiteral("Перед переходом на новый период необходимо чтобы все пользователи вышли из программы.В ином "
                            "случае возможны серьезные сбои!"));
    TNewPeriod window(PeriodMainDatabase(), QApplication::activeWindow());
    ExecPeriodWindow(window);
}

// Ties both menu names to their functions. A handler blocks until its window closes and hands the
// menu an empty QVariant; show is copied into it, as the loop variable is gone by the time the
// menu calls.
void RegisterNewPeriod()
{
    for (const auto &[name, show] : {std::pair{"TNewPeriod", &ShowNewPeriod}, std::pair{"TNewPeriodOld", &ShowNewPeriodOld}})
        RegisterMenuOperation(QLatin1String(name), [show](const TMenuCall &) {
            show();
            return QVariant();
        });
}

} // namespace tvrx
