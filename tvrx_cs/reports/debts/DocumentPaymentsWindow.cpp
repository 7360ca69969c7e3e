/*
 * Serves three payment reports through one grid, with a separate table, caption and built flag for
 * each tab. ReadTovarOtchet checks the currency, has buildRows load the rows and set the caption,
 * refills the tab's table, restores its layout and lets tabChanged bind it to the grid. Switching
 * tabs therefore shows the last build again without touching the database. The tab index ties
 * everything together: columns, layout names, help topics, tables and captions all rely on the
 * same order. Options live in the workstation settings, read by the constructor and written by the
 * destructor.
 */
#include "tvrx_cs/reports/debts/DocumentPaymentsWindow.h"

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/debts/GroupedReportGrid.h"
#include "tvrx_cs/reports/model/DocumentPayments.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/CurrencyCombo.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"
#include "clientui/HelpTopics.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tvrx {

namespace {

const QString kAgentOplSection = QStringLiteral("AGENTOPL");
// Indexed by tab. These are the names layouts are saved and restored under, so renaming one loses
// the layouts users have saved.
const char *const kAgentOplLayouts[] = {"TovarodOPL", "TorgnadbOPL", "OPLDOC"};

// The column order of a tab must equal the value order buildRows appends for it. Whatever is
// neither 0 nor 1 gets the unpaid documents' columns.
QList<TGroupedColumn> agentOplColumns(int tab)
{
    using mrl::data::FieldType;
    // Wide enough for the caption's first words.
    const auto money = [](const char *name, const char *label, int tag) {
        // Caption length plus one, held between 12 and 23: "Сумма опл." has 10 characters, gives
        // 11 and is raised to 12; "Получено после срока" has 20 and gets 21; "Отгружено в
        // продажн.ценах" has 25, gives 26 and is cut to 23.
        const QString caption = QString::fromUtf8(label);
        return TGroupedColumn{{QLatin1String(name), FieldType::Float}, caption, tag, std::clamp(int(caption.size()) + 1, 12, 23)};
    };
    if (tab == 0)
        return {{{QStringLiteral("date"), FieldType::String, 20}, QStringLiteral("Даты отгрузки"), 0, 18},
                money("OtgrSum", "Отгружено в продажн.ценах", 12),
                money("VSROK", "Поступило в срок", 12),
                money("BeforeSrok", "Не подошел срок", 12),
                money("week1", "Просроч.до 1 недели", 12),
                money("week2", "Просроч.до 2 недель", 12),
                money("week3", "Просроч.до 3 недель", 12),
                money("week4", "Просроч.более 3 недель", 12),
                money("NOTOPL", "Не оплачено в срок", 12)};
    if (tab == 1)
        return {{{QStringLiteral("NumAgent"), FieldType::Integer}, QStringLiteral("№"), 0, 0, false},
                {{QStringLiteral("AGENT"), FieldType::String, 30}, QStringLiteral("Агент"), 0, 24},
                {{QStringLiteral("Firm"), FieldType::String, 20}, QStringLiteral("Фирма"), 0, 5},
                money("VSEGO", "Всего за период", 12),
                money("VSROK", "Получено в срок", 12),
                money("POSLESROK", "Получено после срока", 12),
                money("OTRNADB", "С отриц.торг.надб.", 12)};
    return {{{QStringLiteral("ContSrok"), FieldType::DateTime}, QStringLiteral("Контр.срок"), 0, 11},
            {{QStringLiteral("DocData"), FieldType::DateTime}, QStringLiteral("Дата док."), 0, 11},
            {{QStringLiteral("N_NAKL"), FieldType::String, 50}, QStringLiteral("№ накладной"), 0, 16},
            {{QStringLiteral("Type_DOC"), FieldType::String, 2}, QStringLiteral("Тип"), 0, 4},
            {{QStringLiteral("ORGANIZ"), FieldType::String, 10}, QStringLiteral("Организация"), 0, 11},
            money("SUM_OTGRUZ", "Сумма отгруз.", 11),
            money("SUM_OPL", "Сумма опл.", 11),
            {{QStringLiteral("DATE_OPL"), FieldType::DateTime}, QStringLiteral("Дата опл."), 0, 11},
            money("DOLG_DOC", "Долг док.", 11)};
}

// The main window's filter in words, for the captions; empty when there is no main window.
QString agentOplDateText()
{
    TForm512 *main = MainForm();
    if (!main)
        return {};
    TFormFilterMenu menu(*main);
    return MainDateFilter(*main, menu).DateFilterText();
}

} // namespace

TAGENTOPL::TAGENTOPL(QWidget *parent) : TMarelSave(parent)
{
    setWindowTitle(QStringLiteral("Отчеты об оплате документов"));
    // All three tables exist from the start, so table() and the menu handlers can dereference them
    // before a report is built.
    for (auto &t : m_tables)
        t = std::make_unique<mrl::data::DataSet>();
    auto *body = new QWidget(this);
    m_tabs = new QTabBar(body);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    for (const char *tab : {"Понедельная оплата в валюте", "Торг.надб.в валюте по агентам", "Неоплаченные документы в руб."})
        m_tabs->addTab(QString::fromUtf8(tab));

    // The currency (tabs 0 and 1).
    m_valutPanel = new QWidget(body);
    auto *valutLayout = new QHBoxLayout(m_valutPanel);
    valutLayout->setContentsMargins(0, 0, 0, 0);
    valutLayout->addWidget(new QLabel(QStringLiteral("Валюта"), m_valutPanel));
    m_valut = new QComboBox(m_valutPanel);
    m_valut->setObjectName(QStringLiteral("ComboValut"));
    m_valut->setEditable(true);
    m_valut->setMinimumContentsLength(6);
    valutLayout->addWidget(m_valut);
    // The permitted delay and the cost from roubles (tab 1).
    m_delayPanel = new QWidget(body);
    m_delayPanel->setObjectName(QStringLiteral("Panel2"));
    auto *delayLayout = new QHBoxLayout(m_delayPanel);
    delayLayout->setContentsMargins(0, 0, 0, 0);
    delayLayout->addWidget(new QLabel(QStringLiteral("Допустимая просрочка по оплате дополнительно к контрольному сроку, дней"),
                                      m_delayPanel));
    m_delay = new QSpinBox(m_delayPanel);
    m_delay->setObjectName(QStringLiteral("SpinEdit1"));
    m_delay->setRange(0, 10000);
    m_delay->setToolTip(QStringLiteral("Если число дней просрочки=0, то сравнивается с контрольным сроком"));
    delayLayout->addWidget(m_delay);
    m_uchet = new QCheckBox(QStringLiteral("Расчет учетной валютной суммы по рублевой"), m_delayPanel);
    m_uchet->setObjectName(QStringLiteral("CheckBoxUchet"));
    delayLayout->addWidget(m_uchet);
    // The document kinds (tab 2): one of them is always ticked.
    m_kindPanel = new QWidget(body);
    m_kindPanel->setObjectName(QStringLiteral("PanelrP"));
    auto *kindLayout = new QHBoxLayout(m_kindPanel);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    m_outgoing = new QCheckBox(QStringLiteral("Расход"), m_kindPanel);
    m_outgoing->setObjectName(QStringLiteral("CheckBoxR"));
    m_outgoing->setChecked(true);
    m_incoming = new QCheckBox(QStringLiteral("Приход"), m_kindPanel);
    m_incoming->setObjectName(QStringLiteral("CheckBoxP"));
    kindLayout->addWidget(m_outgoing);
    kindLayout->addWidget(m_incoming);
    // The clicked signal comes from the user and not from setChecked, so the two handlers can't
    // set each other off. Unticking "Расход" ticks "Приход", and the other way round; ticking one
    // leaves the other as it is.
    connect(m_outgoing, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            m_incoming->setChecked(true);
    });
    connect(m_incoming, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            m_outgoing->setChecked(true);
    });
    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 0);
    top->addWidget(m_valutPanel);
    top->addWidget(m_delayPanel);
    top->addWidget(m_kindPanel);
    top->addStretch();

    m_grid = new mrl::ui::DataGrid(body);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->hide();
    AddReportRefreshItem(m_grid, [this] { ReadTovarOtchet(); });

    m_settingsMenu = new QMenu(this);
    m_settingsMenu->setObjectName(QStringLiteral("PopupMenu2"));
    QAction *choose = m_settingsMenu->addAction(QStringLiteral("Настройка видимых колонок"));
    choose->setObjectName(QStringLiteral("N2"));
    connect(choose, &QAction::triggered, this, [this] {
        // A hidden grid means the tab has no report on show, so there are no columns to choose
        // from.
        if (m_grid->isHidden()) {
            QApplication::beep();
            return;
        }
        RunReporting([this] { ChooseDataSetColumns(*m_tables[m_tabs->currentIndex()], this); });
    });
    QAction *save = m_settingsMenu->addAction(QStringLiteral("Сохранить настройку колонок"));
    save->setObjectName(QStringLiteral("N3"));
    connect(save, &QAction::triggered, this, [this] {
        const int tab = m_tabs->currentIndex();
        RunReporting([this, tab] { SaveGridLayout(m_tables[tab].get(), QLatin1String(kAgentOplLayouts[tab])); });
    });

    auto *panel = new QHBoxLayout;
    // Captures the local panel by reference, which is fine only because it is called within this
    // constructor. Buttons appear in the order of the calls.
    const auto button = [&](const char *name, const char *caption) { return AddPanelButton(*panel, body, name, caption); };
    connect(button("OKBtn", "Отчет"), &QPushButton::clicked, this, [this] { ReadTovarOtchet(); });
    connect(button("BitBtn1", "Печать"), &QPushButton::clicked, this, [this] { RunReporting([this] { PrintReport(); }); });
    QPushButton *settings = button("BitBtn3", "Настройка");
    connect(settings, &QPushButton::clicked, this, [this] {
        // Opens above the window's right-bottom corner.
        m_settingsMenu->popup(mapToGlobal(QPoint(width() - 50, height() - 150)));
    });
    connect(button("BitBtn2", "Выход"), &QPushButton::clicked, this, &QWidget::close);
    panel->addStretch();

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addStretch();
    layout->addLayout(panel);
    setWidget(body);
    resize(1000, 560);

    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kAgentOplSection);
    m_uchet->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxUchet"), false));
    const int delay = cfg.ReadInteger(QStringLiteral("SpinEdit1"), 10);
    // A negative stored delay, say -3, falls back to 10, the same value used when nothing is
    // stored. Without this check the spin box would clamp it to 0, which is a meaningful setting
    // of its own.
    m_delay->setValue(delay < 0 ? 10 : delay);
    m_currency = cfg.ReadString(QStringLiteral("DBLookupComboValut"), QStringLiteral("USD"));
    // Order matters: the list is filled first, then the saved currency is put into the edit field,
    // and only then is the change signal connected. Connected earlier, filling the list could
    // overwrite m_currency with one of its entries.
    RunReporting([this] { FillCurrencyCombo(GetFreeDatabase(), *m_valut); });
    m_valut->setEditText(m_currency);
    connect(m_valut, &QComboBox::currentTextChanged, this, [this](const QString &text) { m_currency = text; });
    // Adding the first tab already makes it current, so connecting this late keeps tabChanged from
    // running before the grid and panels exist. The explicit call below sets the initial state
    // instead.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { tabChanged(); });
    InstallHelpKey(this, [this] {
        static constexpr int kTopics[] = {10109, 10113, 10108};
        // The clamp covers index -1, which QTabBar reports when no tab is current.
        return kTopics[std::clamp(m_tabs->currentIndex(), 0, 2)];
    });
    tabChanged();
    TickReportMenuItem(QStringLiteral("NTorgNadbOpl"), true);
}

TAGENTOPL::~TAGENTOPL()
{
    // The tables are members and are destroyed before the base class deletes the child widgets, so
    // the grid would otherwise outlive the data set it points to.
    m_grid->setDataSet(nullptr);
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kAgentOplSection);
    cfg.WriteBool(QStringLiteral("CheckBoxUchet"), m_uchet->isChecked());
    cfg.WriteInteger(QStringLiteral("SpinEdit1"), m_delay->value());
    cfg.WriteString(QStringLiteral("DBLookupComboValut"), m_currency);
    TickReportMenuItem(QStringLiteral("NTorgNadbOpl"), false);
}

void TAGENTOPL::closeEvent(QCloseEvent *event)
{
    // Automatic saving covers the agents' tab only, and only once it has been built, since before
    // that its table has no fields. The other tabs' layouts are saved through the menu.
    if (IsAutoSaveOn() && m_built[1])
        RunReporting([this] { SaveGridLayout(m_tables[1].get(), QLatin1String(kAgentOplLayouts[1])); });
    TMarelSave::closeEvent(event);
}

// Brings panels, grid and title in line with the current tab. ReadTovarOtchet calls it too, after
// a build, to bind the refilled table.
void TAGENTOPL::tabChanged()
{
    const int tab = m_tabs->currentIndex();
    m_valutPanel->setVisible(tab != 2);
    m_delayPanel->setVisible(tab == 1);
    m_kindPanel->setVisible(tab == 2);
    m_grid->setDataSet(nullptr);
    // For a tab without a report the window title stays as it was, because its caption is still
    // empty.
    if (!m_built[tab]) {
        m_grid->hide();
        return;
    }
    m_grid->setDataSet(m_tables[tab].get());
    m_grid->show();
    setWindowTitle(m_captions[tab]);
}

QString TAGENTOPL::GetWeekLabel(int isoYear, int week)
{
    // Being static, it opens a filter session of its own; the result depends on the filter at the
    // time of the call and not on the one a shown report was built with.
    const TReportFilterSession session(GetFreeDatabase());
    return DocPaymentsWeekLabel(isoYear, week, DocPaymentsPeriod(session.inputs));
}

// Loads the rows of a tab and sets its caption, leaving the table alone. The caption is assigned
// after the loading loop, so a load that throws keeps the caption of the previous report.
QList<QVariantList> TAGENTOPL::buildRows(int tab)
{
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    // Taken from the same session inputs as the rows, so that caption and data describe one
    // period.
    const TDocPaymentsPeriod period = DocPaymentsPeriod(session.inputs);
    const QString code = m_currency.trimmed().toUpper();
    QList<QVariantList> out;
    // Zero shows blank, a difference of sums that leaves only rounding noise too.
    const auto cell = [](double v) { return std::abs(v) < 1e-9 ? QVariant() : QVariant(v); };
    if (tab == 0) {
        for (const TWeeklyPaymentRow &r : LoadWeeklyPayments(db, session.inputs, code)) {
            QVariantList row{r.label};
            // The values follow the label by position, so their order has to be that of the amount
            // columns of tab 0.
            for (double v : r.values)
                row << cell(v);
            out.append(row);
        }
        m_captions[0] = WeeklyPaymentsCaption(code, period, agentOplDateText());
    } else if (tab == 1) {
        TAgentMarginOptions o;
        o.currency = code;
        o.delay = m_delay->value();
        o.fromRoubles = m_uchet->isChecked();
        for (const TAgentMarginRow &r : LoadAgentMargins(db, session.inputs, o))
            out.append({0, r.agent, r.firm, cell(r.total), cell(r.inTime), cell(r.late), cell(r.negative)});
        m_captions[1] = AgentMarginsCaption(code, period, agentOplDateText());
    } else {
        TUnpaidDocOptions o;
        o.outgoing = m_outgoing->isChecked();
        o.incoming = m_incoming->isChecked();
        // Read once per build, so the whole report is worked out against a single moment.
        o.now = QDateTime::currentDateTime();
        for (const TUnpaidDocRow &r : LoadUnpaidDocuments(db, session.inputs, o))
            out.append({r.due, r.date, r.number, r.type, r.org, r.shipped,
                        cell(r.paid), r.paidOn, r.debt});
        m_captions[2] = UnpaidDocumentsCaption(period, agentOplDateText());
    }
    return out;
}

// Rows are collected in a local list first; the table is replaced only after loading succeeded.
bool TAGENTOPL::ReadTovarOtchet()
{
    const int tab = m_tabs->currentIndex();
    // Tabs 0 and 1 can't be calculated without a currency, and blanks alone count as none. The
    // grid is hidden, but the table and its built flag stay, so leaving the tab and coming back
    // shows the previous report.
    if (tab != 2 && m_currency.trimmed().isEmpty()) {
        ShowInfo(DocPaymentsCurrencyRefusal());
        m_valut->setFocus();
        m_grid->hide();
        return false;
    }
    mrl::ui::WaitCursor wait;
    QList<QVariantList> rows;
    try {
        rows = buildRows(tab);
    } catch (...) {
        // Caught by hand so that the method can return false; rethrowing inside RunReporting gives
        // the error the same handling as elsewhere in the window.
        const std::exception_ptr error = std::current_exception();
        RunReporting([error] { std::rethrow_exception(error); });
        return false;
    }
    mrl::data::DataSet &t = *m_tables[tab];
    // The grid lets go of the table first, because filling it closes it and deletes its fields.
    m_grid->setDataSet(nullptr);
    FillGroupedReportTable(t, agentOplColumns(tab), rows, m_captions[tab]);
    // Has to follow the fill, which creates the fields anew with default widths and visibility. It
    // runs in its own RunReporting, so a layout that can't be restored doesn't discard the
    // finished report.
    RunReporting([&] { RestoreGridLayout(&t, QLatin1String(kAgentOplLayouts[tab])); });
    // Must be set before tabChanged, which would otherwise hide the grid.
    m_built[tab] = true;
    tabChanged();
    return true;
}

void TAGENTOPL::PrintReport()
{
    // Prints what the grid is bound to under one key for all tabs; the window title doubles as the
    // heading because tabChanged put the report's caption there.
    PrintDBGrid(m_grid, QStringLiteral("Print:TorgnadbOPL"), windowTitle(),
                {OwnFirm().Name_User + QLatin1Char(' ') + Config().GetWarehouseNames()});
}

} // namespace tvrx
