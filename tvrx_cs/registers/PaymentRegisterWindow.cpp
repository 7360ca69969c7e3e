/*
 * Shows the payment registers as tabs over one list, with panes below for what the selected
 * payment paid and lines of totals. The first show restores the settings and calls ReopenRegister,
 * which takes the statement for a page and sort order from the model, opens it in m_rows, then
 * sets captions, totals and paid goods. From there data follows the current row: a new row in
 * m_rows reopens m_paid, and a new row in m_paid reopens the document panes if they are ticked.
 * The ticks in the settings menu decide which panels show, and hidden totals are not queried.
 * m_switching is shared by the handlers and is set while code itself moves a control, so that the
 * list is not reopened by it.
 */
#include "tvrx_cs/registers/PaymentRegisterWindow.h"
#include "tvrx_cs/registers/PaymentRegisterTemplates.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "client/UserCalcFields.h"
#include "tvrx_cs/registers/FilterPhraseDialog.h"
#include "tvrx_cs/registers/PaidDocumentsPanes.h"
#include "tvrx_cs/registers/PaymentRegisterMenu.h"
#include "tvrx_cs/registers/PaymentRegisterTools.h"
#include "tvrx_cs/registers/RegisterAddInMenu.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"

#include "client/ChangeRecord.h"
#include "client/ConfigType.h"
#include "client/PendingChanges.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/ChartWindow.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Not an owner. The constructor puts the new window here, so with two windows the later one is
// found.
TForm101 *g_payRegister = nullptr;

// The settings section, followed by two layout name prefixes. A digit is appended to a prefix, so
// "ReestrPlat" with "0" is stored as "ReestrPlat0".
const char *const PaySettingsSection = "ReestrPlat:common";
const char *const PayLayoutList = "ReestrPlat";
const char *const PayLayoutPaidGoods = "ReestrPlatMove";

// The global filter of the main window and the login's warehouses.
TPaymentFilterInputs paySessionInputs(const mrl::db::Database &db)
{
    return PaymentFilterSession(db);
}

// Field name and caption, matched without regard to case. A field of the statement that has no
// entry keeps the label it came with.
const std::pair<const char *, const char *> ListLabels[] = {
    {"D_POR", "Д"},
    {"N_PLAT_POR", "Номер"},
    {"TYPE_POR", "Приход"},
    {"DATE_P_POR", "Дата"},
    {"L_NAME_POR", "Плательщик/Получатель"},
    {"SUM_POR", "Сумма"},
    {"NOT_NAL", "Бнал/Нал"},
    {"OTMETKA", "Отм."},
    {"STND_UCHET", "Уч."},
    {"VALUTROUBL", "Руб/Вал"},
    {"COD_VALUT", "Валюта"},
    {"SUMVAL_POR", "Сумма в вал."},
    {"NALOG_POR", "Налог"},
    {"ORG_PREDM", "Организация"},
    {"OSNOVANIE", "Основание"},
    {"CODCEL_POR", "Код назначения"},
    {"CONTR_POR", "Контракт"},
    {"VID_DOC", "Тип операции"},
    {"nds_10", "НДС 10%"},
    {"nds_18", "НДС 18%"},
    {"nds_20", "НДС 20%"},
    {"nal_pr_rub", "НСП"},
    {"namep_user", "Название для платежа"},
    {"NAME_USER", "Полное имя моей орг."},
    {"DS_DG_NUMBER", "Дог.Ном"},
    {"DS_DG_DOPNUMBER", "Дог.ДопНом."},
};
// Shown at first; the rest is there for the column chooser.
const char *const ShownAtFirst[] = {"D_POR", "N_PLAT_POR", "DATE_P_POR", "L_NAME_POR", "SUM_POR", "OSNOVANIE",
                                    "nds_20", "namep_user"};

// The grid is made without a parent. The caller must put it into a splitter or layout, which then
// owns it.
mrl::ui::DataGrid *payGrid(const char *name)
{
    auto *g = new mrl::ui::DataGrid;
    g->setObjectName(QLatin1String(name));
    g->setReadOnly(true);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// The goods a payment pays; HideSums: their sums empty.
QString paidGoodsSql(bool hideSums)
{
    // Both forms yield the same column names, so captions and saved layouts fit either one. The
    // cast keeps the empty columns numeric rather than untyped.
    const QString sums = hideSums ? QStringLiteral("CAST(NULL AS float) AS SUM_PREDM, CAST(NULL AS float) AS SUM_VALUT")
                                  : QStringLiteral("SCL_PMOV.SUM_PREDM, SCL_PMOV.SUM_VALUT");
    // The left join keeps a paid line whose article is not found, with NAME_ARTIC null. ID_SCLAD
    // is part of the match because the same article code may occur under several of them, and
    // matching by code alone could repeat a line.
    return QStringLiteral("SELECT SCL_PMOV.NAME_PREDM, SCL_ARTC.NAME_ARTIC, SCL_PMOV.KOLC_PREDM, %1,"
                          " SCL_PMOV.TYPDOCM_PR, SCL_PMOV.DATE_PREDM, SCL_PMOV.UNICUM_NUM"
                          " FROM SCL_PMOV LEFT JOIN SCL_ARTC ON SCL_PMOV.NAME_PREDM = SCL_ARTC.COD_ARTIC"
                          " AND SCL_PMOV.ID_SCLAD = SCL_ARTC.ID_SCLAD WHERE SCL_PMOV.UNICUM_PLT = :UNICUM_PLT"
                          " ORDER BY SCL_PMOV.RECNO")
        .arg(sums);
}

} // namespace

// Null while no register window exists, so callers must check the result.
TForm101 *PaymentRegisterWindow()
{
    return g_payRegister;
}

void RegisterPaymentRegisterWindow()
{
    // The window is created without arguments and therefore finds its connection, filter and
    // rights itself in the constructor.
    RegisterChildClass(TForm101::staticMetaObject, [] { return new TForm101; });
}

// A null connection and empty callbacks are replaced by those of the session. Only the controls
// and closed data sets are made here; the list is first opened by showEvent, once the saved page
// and sort order are known.
TForm101::TForm101(mrl::db::Database db, std::function<TPaymentFilterInputs()> inputs,
                   std::function<bool(const QString &)> allowed, QWidget *parent)
    : TMarelSave(parent), m_allowed(std::move(allowed))
{
    g_payRegister = this;
    setWindowTitle(QStringLiteral("Реестры платежных документов"));
    if (db.isNull())
        db = GetFreeDatabase();
    // The lambda copies db, so this has to follow the replacement of a null connection above;
    // otherwise the filter would be read through the null one.
    if (!inputs)
        inputs = [db] { return paySessionInputs(db); };
    if (!m_allowed)
        m_allowed = [](const QString &f) { return IsFunctionAllowed(f); };
    m_model = std::make_unique<TPaymentRegisterModel>(db, inputs);
    double low = 0, high = 0;
    quint32 flags = 0;
    // The result is ignored on purpose of order: nothing has been read yet, so a change announced
    // before this moment will be in the list when it first opens.
    TakePendingChange(21, 0, low, high, flags);
    m_model->canSeePrices = m_allowed(QStringLiteral("ShowUchPrices"));
    m_model->roubleDecimals = DecimalsSettings().Znak_drb;
    // Every calculated column comes in the list statement itself.
    m_model->SetShownCalculated(TPaymentRegisterModel::CalculatedColumns());

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    auto *top = new QHBoxLayout;
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("TabbedNotebook1"));
    // The tab index is the page number used throughout, in m_page, in the rights check and in the
    // model's statements, so tabs must be added in page order and not be movable.
    for (int p = 0; p < PaymentRegisterPageCount; ++p)
        m_tabs->addTab(PaymentRegisterTabCaption(p));
    // A narrow window scrolls the tabs rather than pushing the buttons out of view.
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    m_sort = new QComboBox;
    m_sort->setObjectName(QStringLiteral("ComboBox1"));
    // The index of an entry is the sort order handed to ListStatement, so the order of the entries
    // matters.
    m_sort->addItems(PaymentRegisterSortEntries());
    m_chart = new QPushButton(QStringLiteral("График"));
    m_chart->setObjectName(QStringLiteral("Button2"));
    top->addWidget(m_tabs, 1);
    // The function-key panel, which the main menu shows and hides.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelBut"));
    auto *bar = new QHBoxLayout(panel);
    bar->setContentsMargins(0, 0, 0, 0);
    top->addWidget(panel);
    bar->addWidget(m_sort);
    bar->addWidget(m_chart);
    TRegisterAddInSource addIns;
    addIns.payments = true;
    // These callbacks read the window's state when they are called, not now. m_rows is created
    // further down, so none that uses it may be called while the button is being built.
    addIns.connection = [this] { return m_model->database(); };
    addIns.keys = [this] { return PaymentRegisterKeys(*m_model, m_page); };
    // Gives 0 when the list is closed or has no current row.
    addIns.current = [this] {
        return m_rows->isActive() && m_rows->currentRow() >= 0 ? m_rows->fieldByName(QStringLiteral("UNICUM_PLT")).value().toInt()
                                                               : 0;
    };
    addIns.filter = [this] { return TRegisterFilterSession(m_model->inputs()); };
    bar->addWidget(CreateRegisterAddInButton(this, kPaymentAddInType, m_allowed, addIns));
    auto *settingsButton = new QToolButton;
    settingsButton->setObjectName(QStringLiteral("Button5"));
    settingsButton->setText(QStringLiteral("Форма"));
    settingsButton->setPopupMode(QToolButton::InstantPopup);
    // The button is the parent and so the owner of the menu; setMenu does not take ownership.
    m_settings = new QMenu(settingsButton);
    m_settings->setObjectName(QStringLiteral("PopupMenuUstan"));
    settingsButton->setMenu(m_settings);
    bar->addWidget(settingsButton);
    layout->addLayout(top);

    m_change = new QLabel(QStringLiteral("Были изменения в реестре, обновление Alt+F10"));
    m_change->setObjectName(QStringLiteral("PanelChange"));
    m_change->setStyleSheet(QStringLiteral("color: red"));
    // Stays hidden until RefreshChanges decides on a notice, and is hidden again by the next
    // successful reopening.
    m_change->hide();
    layout->addWidget(m_change);

    auto *split = m_split = new QSplitter(Qt::Vertical);
    m_rows = new mrl::data::SqlDataSet(db, QString(), this);
    m_rows->setReadOnly(true);
    // UNICUM_PLT identifies a payment. It is also the value by which openPaidGoods finds the paid
    // lines.
    m_rows->setKeyFields({QStringLiteral("UNICUM_PLT")});
    m_list = payGrid("DBGridVse");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDataSet(m_rows);
    split->addWidget(m_list);
    m_paidBox = new QGroupBox(QStringLiteral("Оплаченные по документу товары"));
    m_paidBox->setObjectName(QStringLiteral("GroupBoxSoderg"));
    // This statement is only a start: openPaidGoods sets it again before opening, since whether
    // the sums are shown depends on the current payment.
    m_paid = new mrl::data::SqlDataSet(
        db,
paidGoodsSql(false), this);
    m_paid->setReadOnly(true);
    m_paidGoods = payGrid("DBGridPLATMOVE");
    m_paidGoods->setDataSet(m_paid);
    (new QVBoxLayout(m_paidBox))->addWidget(m_paidGoods);
    split->addWidget(m_paidBox);
    AttachUserCalcFields(db, calccode::Payments, *m_rows, [] { return QStringLiteral("SCL_PLAT"); });
    AttachUserCalcFields(db, calccode::PaymentLines, *m_paid, [] { return QStringLiteral("SCL_PMOV"); });
    // The panes work from both data sets, so m_rows and m_paid must exist by now.
    m_paidDocs = new TPaidDocumentsPanes(db, m_rows, m_paid);
    // The right is copied, so it must already be set in the model. A later change there does not
    // reach the panes by itself.
    m_paidDocs->canSeePrices = m_model->canSeePrices;
    split->addWidget(m_paidDocs);
    layout->addWidget(split, 1);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("PanelStatus"));
    layout->addWidget(m_status);
    m_tax = new QLabel;
    m_tax->setObjectName(QStringLiteral("Panelnalog"));
    layout->addWidget(m_tax);
    m_currency = new QWidget;
    m_currency->setObjectName(QStringLiteral("PanelValut"));
    auto *currencyLayout = new QHBoxLayout(m_currency);
    currencyLayout->setContentsMargins(0, 0, 0, 0);
    m_currencyBox = new QComboBox;
    m_currencyBox->setObjectName(QStringLiteral("ComboValut"));
    m_currencyBox->setEditable(true);
    m_currencyText = new QLabel;
    m_currencyText->setObjectName(QStringLiteral("Panelnumvalut"));
    currencyLayout->addWidget(m_currencyBox);
    currencyLayout->addWidget(m_currencyText, 1);
    layout->addWidget(m_currency);
    setWidget(body);
    // The items must exist before anything asks for one through menuItem, which throws on a
    // missing name. The handlers connected below and showEvent both do so.
    buildSettingsMenu();
    InstallPaymentRegisterCommands(*this, bar);
    // The quick template tabs go under the page tabs.
    new TPaymentRegisterTemplates(*this, layout, 1);
    resize(900, 600);

    // The signals are connected last because filling a tab bar or combo box makes its first entry
    // current and signals it, which would open the list during construction.
    connect(m_tabs, &QTabBar::currentChanged, this, &TForm101::changeTab);
    connect(m_sort, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_switching)
            ReopenRegister();
    });
    // Moving through the list runs openPaidGoods for each new current row, so the work done there
    // is paid at every step.
    connect(m_rows, &mrl::data::DataSet::currentRowChanged, this, [this] { openPaidGoods(); });
    connect(m_paid, &mrl::data::DataSet::currentRowChanged, this, [this] {
        if (menuItem(QStringLiteral("NPlatDoc"))->isChecked())
            m_paidDocs->Reopen();
    });
    // The code is trimmed and cut to ten characters before comparing, so typing a space after
    // "USD" still gives "USD" and starts no new query. The comparison does respect case.
    connect(m_currencyBox, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        const QString code = text.trimmed().left(10);
        if (code == m_currencyCode)
            return;
        m_currencyCode = code;
        drawCurrencyTotals();
    });
    connect(m_chart, &QPushButton::clicked, this, [this] {
        if (m_rows->isActive())
            ShowGraph(*m_rows, windowTitle(), QStringLiteral("QueryKass"));
    });
}

TForm101::~TForm101()
{
    // A later window may have taken the pointer over; then it must stay.
    if (g_payRegister == this)
        g_payRegister = nullptr;
}

// The menu items' object names double as the setting names and must match those read in showEvent.
// The filters by CODCEL_POR and by zero numbers are not written here. Layouts go under "0", the
// set that setLabels reads after each reopening.
void TForm101::SaveSettings()
{
    TMarelSave::SaveSettings();
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QLatin1String(PaySettingsSection));
    cfg.WriteInteger(QStringLiteral("Page"), m_page);
    cfg.WriteInteger(QStringLiteral("ComboBox1"), m_sort->currentIndex());
    for (const char *item : {"N19", "NPlatDoc", "NITOG", "NITOGnalog", "NITOGVALUT"})
        cfg.WriteBool(QLatin1String(item), menuItem(QLatin1String(item))->isChecked());
    cfg.WriteBool(QStringLiteral("ShowAvans"), m_model->switches.prepayments);
    cfg.WriteString(QStringLiteral("CODITOGVALUT"), m_currencyCode);
    SavePaymentPanelSizes(*this, cfg);
    SaveLayouts(QStringLiteral("0"));
}

// A layout that cannot be saved raises no message, so closing the window is not held up by it. The
// document panes are saved only while ticked, since otherwise they have not been opened.
void TForm101::SaveLayouts(const QString &digit)
{
    try {
        SaveGridLayout(*m_list, QLatin1String(PayLayoutList) + digit);
        SaveGridLayout(*m_paidGoods, QLatin1String(PayLayoutPaidGoods) + digit);
        if (menuItem(QStringLiteral("NPlatDoc"))->isChecked())
            m_paidDocs->SaveLayouts(digit);
    } catch (const std::exception &) {
    }
}

// Each grid's failure is caught in RestorePaymentLayout, so a bad layout of the list does not keep
// the paid goods from getting theirs.
void TForm101::RestoreLayouts(const QString &digit)
{
    RestorePaymentLayout(*m_rows, QLatin1String(PayLayoutList) + digit);
    RestorePaymentLayout(*m_paid, QLatin1String(PayLayoutPaidGoods) + digit);
    m_paidDocs->RestoreLayouts(digit);
}

void TForm101::closeEvent(QCloseEvent *event)
{
    // Closing is a waste of time, so it is answered; the window closes all the same.
    if (!QCoreApplication::closingDown() && !m_allowed(QStringLiteral("NOTZAKRREESTR")))
        ShowCannotCloseWindow();
    TMarelSave::closeEvent(event);
}

// Show events also come when a hidden window is shown again; m_firstShowPending lets the restoring
// and first opening run once.
void TForm101::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    if (!m_firstShowPending)
        return;
    // Cleared before the work, so a further show event arriving while a message is on screen does
    // not start it again.
    m_firstShowPending = false;
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QLatin1String(PaySettingsSection));
    // A stored page outside the tabs, such as -1 or PaymentRegisterPageCount itself, falls back to
    // the first tab.
    int page = cfg.ReadInteger(QStringLiteral("Page"), 0);
    if (page < 0 || page >= PaymentRegisterPageCount)
        page = 0;
    int sort = cfg.ReadInteger(QStringLiteral("ComboBox1"), 0);
    if (sort < 0 || sort > 2)
        sort = 0;
    // The second value is the default for a setting never stored. Ticking an item here fires its
    // toggled handler, but with the list still closed that only shows or hides panels.
    const std::pair<const char *, bool> items[] = {{"N19", true}, {"NPlatDoc", false}, {"NITOG", true}, {"NITOGnalog", false}, {"NITOGVALUT", false}};
    for (const auto &[item, on] : items)
        menuItem(QLatin1String(item))->setChecked(cfg.ReadBool(QLatin1String(item), on));
    m_model->switches.prepayments = cfg.ReadBool(QStringLiteral("ShowAvans"), false);
    menuItem(QStringLiteral("NShowAvans"))->setChecked(m_model->switches.prepayments);
    m_currencyCode = cfg.ReadString(QStringLiteral("CODITOGVALUT"), QStringLiteral("USD")).trimmed().left(10);
    m_currencyBox->blockSignals(true);
    m_currencyBox->setEditText(m_currencyCode);
    m_currencyBox->blockSignals(false);
    showPanels();
    RestorePaymentPanelSizes(*this, cfg);
    // Both handlers are kept quiet, so the list opens once below and not once per control. The
    // sort order must be set before that, because ReopenRegister reads it from the combo box.
    m_switching = true;
    m_sort->setCurrentIndex(sort);
    m_tabs->setCurrentIndex(page);
    m_switching = false;
    // The close is queued because the window is still inside its own show event.
    if (!PaymentRegisterTabAllowed(page, m_allowed)) {
        ShowInfo(QStringLiteral("Этот реестр Вам недоступен"));
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // The error has already been shown by ReopenRegister; a window that never got a list is
    // closed.
    if (!ReopenRegister(page))
        QTimer::singleShot(0, this, &QWidget::close);
}

// m_page is still the page on display, so choosing it again does nothing.
void TForm101::changeTab(int page)
{
    if (m_switching || page == m_page)
        return;
    if (!PaymentRegisterTabAllowed(page, m_allowed)) {
        ShowInfo(QStringLiteral("Этот реестр Вам недоступен"));
        // Going back to the old tab signals currentChanged once more; m_switching stops that
        // nested call.
        m_switching = true;
        m_tabs->setCurrentIndex(m_page);
        m_switching = false;
        return;
    }
    ReopenRegister(page);
}

// A negative page means the current one. Returns false after showing the error, and m_page changes
// only once the new list is open.
bool TForm101::ReopenRegister(int page)
{
    if (page < 0)
        page = m_page;
    try {
        // Built before anything is closed, so an error in composing the statement leaves the
        // present list open.
        const TPaymentStatement list = m_model->ListStatement(page, m_sort->currentIndex());
        // Sent while the old fields still exist, the last chance for a listener to take what the
        // user did to the columns.
        emit aboutToReopen();
        m_rows->close();
        m_rows->setSql(list.sql);
        // The statement differs by page and filter, and parameters of the previous one must not
        // linger.
        m_rows->clearParams();
        for (auto it = list.params.cbegin(); it != list.params.cend(); ++it)
            m_rows->setParam(it.key(), it.value());
        m_rows->open();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    m_page = page;
    m_change->hide();
    // Opening makes the fields anew, so captions come first, then registerOpened, whose listeners
    // can put their column changes on top. In the other order setLabels would hide and relabel
    // over them.
    setLabels();
    emit registerOpened();
    const TPaymentFilterInputs in = m_model->inputs();
    setWindowTitle(PaymentRegisterCaption(page, in));
    m_paidBox->setTitle(PaymentPaidGoodsCaption(page));
    StatusDraw(page);
    // Called outright so that the goods of the previous list are closed even if the new one is
    // empty.
    openPaidGoods();
    return true;
}

// Finds an item by its object name, not its caption. A missing name is a programming error and not
// a user's one, hence the exception instead of null.
QAction *TForm101::menuItem(const QString &name) const
{
    auto *item = m_settings->findChild<QAction *>(name);
    if (!item)
        throw mrl::InternalError(QStringLiteral("В меню реестра платежей нет пункта %1").arg(name));
    return item;
}

void TForm101::buildSettingsMenu()
{
    // The handlers hang on toggled, which also fires when code calls setChecked. That is why those
    // that reopen the list look at m_switching first.
    const auto add = [this](const char *name, const char *caption, std::function<void(bool)> toggled) {
        QAction *a = m_settings->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, std::move(toggled));
    };
    // Totals and goods are skipped while their panels are hidden, so a panel just ticked has
    // nothing current to show until they are run again.
    const auto panels = [this](bool) {
        showPanels();
        if (!m_switching && m_rows->isActive()) {
            StatusDraw();
            openPaidGoods();
        }
    };
    add("N19", "Оплаченные товары", panels);
    add("NPlatDoc", "Показывать оплаченные документы", panels);
    add("NITOG", "Итоги", panels);
    add("NITOGnalog", "Итоги по налогам", panels);
    add("NITOGVALUT", "Итоги по валюте", panels);
    m_settings->addSeparator();
    add("NShowAvans", "Отбор приходных платежей по предоплате", [this](bool on) {
        // The switch is set even when the list is closed, so it takes effect at the next opening.
        // Setting the tick from the switch itself, as showEvent does, changes nothing.
        m_model->switches.prepayments = on;
        if (!m_switching && m_rows->isActive())
            ReopenRegister();
    });
    add("NCODCEL_POR", "Отбор по Коду Назначения", [this](bool on) {
        if (m_switching)
            return;
        TPaymentRegisterSwitches &sw = m_model->switches;
        if (on) {
            // The dialog edits a copy of the phrase, so cancelling keeps the old one. Unticking
            // does not erase it either, and it is offered again next time. A phrase of blanks
            // counts as a cancel.
            QString value = sw.purposeText;
            if (!AskFilterPhrase(QStringLiteral("CODCEL_POR"), QStringLiteral("Отбор по коду целевого назначения"),
                                 QStringLiteral("Задайте значение кода целевого назначения"), value, sw.purposeExact,
                                 sw.purposeExcept)
                || value.trimmed().isEmpty()) {
                // Unticking fires this same handler with false; m_switching makes it return at
                // once instead of reopening an unchanged list.
                m_switching = true;
                menuItem(QStringLiteral("NCODCEL_POR"))->setChecked(false);
                m_switching = false;
                return;
            }
            sw.purposeText = value.trimmed();
        }
        sw.purpose = on;
        if (m_rows->isActive())
            ReopenRegister();
    });
    add("NPLAT_0", "Не показывать нулевые документы", [this](bool on) {
        m_model->switches.hideZeroNumbers = on;
        if (!m_switching && m_rows->isActive())
            ReopenRegister();
    });
}

// Visibility set here is what drawCurrencyTotals, StatusDraw and openPaidGoods test before
// querying.
void TForm101::showPanels()
{
    const auto on = [this](const char *item) { return menuItem(QLatin1String(item))->isChecked(); };
    m_paidBox->setVisible(on("N19"));
    m_paidDocs->setVisible(on("NPlatDoc"));
    m_status->setVisible(on("NITOG"));
    m_tax->setVisible(on("NITOGnalog"));
    m_currency->setVisible(on("NITOGVALUT"));
}

void TForm101::drawCurrencyTotals()
{
    // isVisibleTo asks whether the panel would show together with the window, so the answer also
    // holds while the window itself is hidden.
    if (!m_currency->isVisibleTo(this) || !m_rows->isActive())
        return;
    try {
        m_currencyText->setText(PaymentCurrencyTotalsText(m_model->CurrencyTotals(m_page, m_currencyCode)));
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Takes the announced change, checks it against the main filter and lets
// PaymentRegisterChangeAction choose between ignoring it, reopening the list and showing the
// notice.
void TForm101::RefreshChanges()
{
    double low = 0, high = 0;
    quint32 flags = 0;
    if (!TakePendingChange(21, 0, low, high, flags))
        return;
    const TPaymentFilterInputs in = m_model->inputs();
    // The change carries its date range as OLE dates, days counted from 30.12.1899 with the time
    // as a fraction: 45000.5 is noon on 15.03.2023, and only the day is compared.
    const bool passes = MatchesMainFilter(*in.menu, *in.values, flags, FromOleDate(low).date(), FromOleDate(high).date());
    const auto &common = ProgramSettings().common;
    // Both settings must be on for the last argument to be true; either one off is passed as
    // false.
    switch (PaymentRegisterChangeAction(m_page, flags, passes, common.Change_Auto && common.bEventDoc)) {
    case TRegisterChange::Drop:
        break;
    case TRegisterChange::Refresh:
        ReopenRegister();
        break;
    case TRegisterChange::Notice:
        m_change->show();
        break;
    }
}

// Expects freshly opened fields and resets each of them, so anything the user or a saved layout
// set must be applied afterwards.
void ApplyPaymentListDefaults(mrl::data::DataSet &rows)
{
    for (mrl::data::Field *f : rows.fields()) {
        f->setVisible(false);
        for (const auto &[name, label] : ListLabels)
            if (f->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                f->setDisplayLabel(QString::fromUtf8(label));
        for (const char *name : ShownAtFirst)
            if (f->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                f->setVisible(true);
        // The width follows the field size within limits: size 1 gets 2 characters, size 12 stays
        // 12, and size 200 is cut to 30.
        if (f->type() == mrl::data::FieldType::String)
            f->setDisplayWidth(std::clamp(f->size(), 2, 30));
        if (f->type() == mrl::data::FieldType::Float || f->type() == mrl::data::FieldType::Currency)
            f->setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
                // Null shows as an empty cell, which keeps a missing sum distinct from a sum of
                // zero.
                return v.isNull() ? QString() : FormatSum(0, 128, v.toDouble());
            });
        else if (f->type() == mrl::data::FieldType::DateTime)
            f->setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
                // The time is left out: 5 March 2024, 14:20 shows as 05.03.2024.
                return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
            });
    }
    // The kind first.
    if (mrl::data::Field *kind = rows.findField(QStringLiteral("D_POR")))
        kind->setIndex(0);
}

// A layout that fails to load does not interrupt the opening; the list is shown with the columns
// it has.
void RestorePaymentLayout(mrl::data::DataSet &ds, const QString &name)
{
    try {
        RestoreGridLayout(&ds, name);
    } catch (const std::exception &) {
    }
}

// Lets other code reach the same stored layout without knowing the prefix: "0" gives
// "ReestrPlatMove0".
QString PaymentPaidGoodsLayoutName(const QString &digit)
{
    return QLatin1String(PayLayoutPaidGoods) + digit;
}

void TForm101::setLabels()
{
    ApplyPaymentListDefaults(*m_rows);
    // Must follow the defaults, which hide the columns first; the layout stored under "0" then has
    // the last word.
    RestorePaymentLayout(*m_rows, QLatin1String(PayLayoutList) + QLatin1Char('0'));
}

// One call of Totals feeds both lines, so it is made if either is visible. When both are hidden
// they are cleared, so that old figures do not reappear when a panel is ticked.
void TForm101::StatusDraw(int page)
{
    if (page < 0)
        page = m_page;
    // Checks its own panel and counts for m_page, not for the page given here; ReopenRegister sets
    // m_page beforehand, so the two agree.
    drawCurrencyTotals();
    if (!m_status->isVisibleTo(this) && !m_tax->isVisibleTo(this)) {
        m_status->clear();
        m_tax->clear();
        return;
    }
    try {
        const TPayRegisterTotals t = m_model->Totals(page);
        m_status->setText(PaymentTotalsText(t));
        m_tax->setText(PaymentTaxTotalsText(t));
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Closes the old details, then reads the lines of the current payment. The sums come back empty
// only when the price right is missing and TYPE_POR is false; with TYPE_POR true they are read
// even without the right.
void TForm101::openPaidGoods()
{
    const bool documents = menuItem(QStringLiteral("NPlatDoc"))->isChecked();
    // The panes depend on the rows of m_paid, so they are closed before it.
    m_paidDocs->Close();
    m_paid->close();
    // The lines are needed if either panel is on: the document panes work from m_paid even when
    // the goods grid is hidden.
    if (!m_paidBox->isVisibleTo(this) && !documents)
        return;
    // With no current payment everything stays closed.
    const int row = m_rows->currentRow();
    if (!m_rows->isActive() || row < 0)
        return;
    // Sums under a payment only for those who may see accounting prices.
    m_paid->setSql(paidGoodsSql(!m_model->canSeePrices && !m_rows->fieldByName(QStringLiteral("TYPE_POR")).value().toBool()));
    m_paid->setParam(QStringLiteral("UNICUM_PLT"), m_rows->fieldByName(QStringLiteral("UNICUM_PLT")).value());
    try {
        m_paid->open();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    struct PaidColumn {
        const char *name, *label;
        int tag;
    };
    // Tag 0 means the field's tag is left alone. The two sum columns are tagged so that rouble and
    // currency amounts can be told apart when the decimals are set.
    static const PaidColumn columns[] = {
        {"NAME_PREDM", "Артикул", 0},
        {"NAME_ARTIC", "Наименование", 0},
        {"KOLC_PREDM", "Количество", 0},
        {"SUM_PREDM", "Сумма", mrl::data::FieldTag::RoubleSum},
        {"SUM_VALUT", "Сумма в вал.", mrl::data::FieldTag::CurrencySum},
        {"TYPDOCM_PR", "Вид", 0},
        {"DATE_PREDM", "Дата док.", 0},
        {"UNICUM_NUM", "УникНакл", 0},
    };
    // Done after every opening, since the fields are new each time. The tags must be in place
    // before the number formats are set below.
    for (mrl::data::Field *f : m_paid->fields()) {
        for (const PaidColumn &c : columns)
            if (f->name().compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
                f->setDisplayLabel(QString::fromUtf8(c.label));
                if (c.tag)
                    f->setTag(c.tag);
            }
        // Same rule as in the list but with a wider limit: a name of size 100 gets 40 characters.
        if (f->type() == mrl::data::FieldType::String)
            f->setDisplayWidth(std::clamp(f->size(), 2, 40));
    }
    // Sums with the program's rouble and currency decimals.
    SetFloatDisplayFormats(*m_paid);
    // Last, because the panes need m_paid open and on a row.
    if (documents)
        m_paidDocs->Reopen();
}

} // namespace tvrx
