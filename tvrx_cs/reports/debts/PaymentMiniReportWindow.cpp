/*
 * Builds a payment summary whose sums and groupings the user picks in a dialog. The dialog form
 * turns a parameter array into check boxes and back, and blocks OK while MiniPlatRefusal objects
 * to the choice. The report window holds the current parameters in m_params, which the dialog, the
 * saved sets in the menu and the default set 0 all write to, and BuildReport reads them. Each
 * build loads the rows under the global filter, turns the report's own column list into table
 * fields, and refills the one table behind both the visible grid and the hidden print grid. The
 * parameter dialog opens by itself after the first show.
 */
#include "tvrx_cs/reports/debts/PaymentMiniReportWindow.h"

#include "tvrx_cs/reports/debts/GroupedReportGrid.h"

#include "client/DBPool.h"
#include "clientui/GridPrint.h"
#include "clientui/GroupingGrid.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"
#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Null is told apart from false: an unknown flag gives an empty text, a false one gives the text
// in no.
QString miniPlatFlagText(const QVariant &v, const char *yes, const char *no)
{
    if (v.isNull())
        return {};
    return QString::fromUtf8(v.toBool() ? yes : no);
}

} // namespace

// Both check box groups are made from tables that tie a parameter field to its box. The boxes go
// into m_boxes under the field number, which lets setParams and params copy values in a loop
// without knowing the boxes.
TMiniPlatParamsForm::TMiniPlatParamsForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Мини-отчет по платежам"));
    auto *sums = new QGroupBox(QStringLiteral("Показывать суммы"), this);
    auto *sumGrid = new QGridLayout(sums);
    sumGrid->addWidget(new QLabel(QStringLiteral("В рублях"), sums), 0, 0);
    sumGrid->addWidget(new QLabel(QStringLiteral("В валюте"), sums), 0, 1);
    const struct {
        MiniPlatField field;
        const char *name, *caption;
    } amounts[] = {{ShowSumR, "SumRCheckBox", "Сумма платежа"},   {ShowNetovR, "NetovRCheckBox", "Нетоварный остаток"},
                   {ShowNalR, "NalRCheckBox", "Налог"},            {ShowSumV, "SumVCheckBox", "Сумма платежа"},
                   {ShowNetovV, "NetovVCheckBox", "Нетоварный остаток"}, {ShowNalV, "NalVCheckBox", "Налог"}};
    int i = 0;
    for (const auto &a : amounts) {
        auto *b = new QCheckBox(QString::fromUtf8(a.caption), sums);
        b->setObjectName(QLatin1String(a.name));
        m_boxes[a.field] = b;
        // Three boxes per column below the heading row: the fifth entry has i = 4 and lands in row
        // 2, column 1. The table above must list the three rouble sums first, then the three
        // currency ones.
        sumGrid->addWidget(b, 1 + i % 3, i / 3);
        ++i;
    }
    auto *groups = new QGroupBox(QStringLiteral("Группировка"), this);
    auto *groupGrid = new QGridLayout(groups);
    const struct {
        MiniPlatField field;
        const char *name, *caption;
    } groupings[] = {{GrpDate, "DateCheckBox", "По дате"},
                     {GrpNal, "NalCheckBox", "По признаку наличный/безнал."},
                     {GrpUch, "UchCheckBox", "По учитываемым/неучитываемым"},
                     {GrpOrg, "OrgCheckBox", "По краткому имени организации"},
                     {GrpFullOrg, "OrgFullCheckBox", "По полному имени организации"},
                     {GrpMyOrg, "MyOrgCheckBox", "По моей организации"},
                     {GrpVal, "ValCheckBox", "По валюте"},
                     {GrpContr, "ContrCheckBox", "По контракту"},
                     {GrpVidDoc, "VidDocCheckBox", "По типу операции"},
                     {GrpInf, "InfCheckBox", "По источнику информации"},
                     {GrpSclad, "ScladCheckBox", "по складу"},
                     {GrpBuhSch, "BuhSchCheckBox", "По бухгалтерскому счету"},
                     {GrpBankPlat, "BankPlatCheckBox", "По банку плательщика"},
                     {GrpBankPol, "BankPolCheckBox", "По банку получателя"}};
    i = 0;
    for (const auto &g : groupings) {
        auto *b = new QCheckBox(QString::fromUtf8(g.caption), groups);
        b->setObjectName(QLatin1String(g.name));
        m_boxes[g.field] = b;
        // Seven boxes per column: the tenth entry has i = 9 and lands in row 2, column 1.
        groupGrid->addWidget(b, i % 7, i / 7);
        ++i;
    }
    auto *dates = new QGroupBox(QStringLiteral("Дата"), this);
    dates->setObjectName(QStringLiteral("DateRadioGroup"));
    auto *dateLayout = new QHBoxLayout(dates);
    m_dateModes = new QButtonGroup(this);
    i = 0;
    for (const char *mode : {"День", "Неделя", "Месяц", "Квартал", "Год"}) {
        auto *b = new QRadioButton(QString::fromUtf8(mode), dates);
        // The button's id is its position, 0 for the day up to 4 for the year. This id is what
        // GrpDateMode stores, so reordering the list would change the meaning of saved parameters.
        m_dateModes->addButton(b, i++);
        dateLayout->addWidget(b);
    }
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OkBitBtn"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBitBtn"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sums);
    layout->addWidget(groups);
    layout->addWidget(dates);
    layout->addLayout(buttons);
    // Fields with no check box, GrpDateMode among them, leave an empty slot in m_boxes and are
    // skipped. The connections come after the boxes and m_ok exist, because recheck uses them all.
    for (QCheckBox *b : m_boxes)
        if (b)
            connect(b, &QCheckBox::toggled, this, [this] { recheck(); });
    recheck();
}

// Each box that changes runs recheck through its toggled signal, with the form only partly filled.
// The call at the end judges the complete set, including the date mode, whose buttons are not
// connected to recheck.
void TMiniPlatParamsForm::setParams(const TMiniPlatParams &p)
{
    for (int f = 0; f < MiniPlatFieldCount; ++f)
        if (m_boxes[f])
            m_boxes[f]->setChecked(p.v[f] != 0);
    // A stored mode outside 0 to 4 is pulled to the nearest end, so 9 selects the year.
    if (QAbstractButton *b = m_dateModes->button(std::clamp(p.v[GrpDateMode], 0, 4)))
        b->setChecked(true);
    recheck();
}

// Starts from a default parameter object; a field without a box keeps its default, apart from the
// date mode set below.
TMiniPlatParams TMiniPlatParamsForm::params() const
{
    TMiniPlatParams p;
    for (int f = 0; f < MiniPlatFieldCount; ++f)
        if (m_boxes[f])
            p.v[f] = m_boxes[f]->isChecked() ? 1 : 0;
    // checkedId() is -1 when no radio button is chosen, and that is read as mode 0, the day.
    p.v[GrpDateMode] = std::max(0, m_dateModes->checkedId());
    return p;
}

// Keeps the form consistent after each tick: the date modes can be chosen only while grouping by
// date is on, and OK only while MiniPlatRefusal returns an empty text for the current choice.
void TMiniPlatParamsForm::recheck()
{
    const bool byDate = m_boxes[GrpDate]->isChecked();
    for (QAbstractButton *b : m_dateModes->buttons())
        b->setEnabled(byDate);
    m_ok->setEnabled(MiniPlatRefusal(params()).isEmpty());
}

// Works on the form's own state and writes to params only on OK, so a cancelled dialog leaves the
// caller's parameters untouched.
bool EditMiniPlatParams(TMiniPlatParams &params, QWidget *parent)
{
    TMiniPlatParamsForm form(parent);
    form.setParams(params);
    if (ExecModal(form) != QDialog::Accepted)
        return false;
    params = form.params();
    return true;
}

// Loads the default parameters but no data. The report is first built after the dialog that
// showEvent opens has been accepted, or by a later command.
TMiniRepPlatForm::TMiniRepPlatForm(QWidget *parent) : TMarelSave(parent), m_table(std::make_unique<mrl::data::DataSet>())
{
    m_designCaption = QStringLiteral("Мини-отчет по платежам");
    setWindowTitle(m_designCaption);
    auto *body = new QWidget(this);
    m_grid = new TdxDBGridEx(body);
    m_grid->setObjectName(QStringLiteral("MiniGrid"));
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *printTable = new QAction(QStringLiteral("Печать таблицы"), m_grid);
    printTable->setObjectName(QStringLiteral("NPrintTable"));
    connect(printTable, &QAction::triggered, this, [this] { RunReporting([this] { PrintTable(); }); });
    m_grid->addAction(printTable);
    m_printGrid = new mrl::ui::DataGrid(body);
    m_printGrid->hide();
    m_tabs = new QTabBar(body);
    m_tabs->setObjectName(QStringLiteral("MiniTabControl"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    for (const char *tab : {"Все", "Приход", "Расход"})
        m_tabs->addTab(QString::fromUtf8(tab));
    // Connected after the three tabs are added, because adding the first tab makes it current and
    // would already emit the signal and start a build.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { BuildReport(); });

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("RepPopupMenu"));
    m_saveMenu = m_menu->addMenu(QStringLiteral("Сохранить параметры отчета"));
    m_saveMenu->setObjectName(QStringLiteral("NSaveParams"));
    m_loadMenu = m_menu->addMenu(QStringLiteral("Загрузить сохраненные параметры отчета"));
    m_loadMenu->setObjectName(QStringLiteral("NLoadParams"));
    QAction *set = m_menu->addAction(QStringLiteral("Настроить параметры отчета"));
    set->setObjectName(QStringLiteral("NSetParams"));
    connect(set, &QAction::triggered, this, [this] { EditParams(); });
    // The saved sets are listed anew each time the menu opens, so a set added a moment ago appears
    // without further notice to the menu.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { fillFormMenu(); });

    auto *panel = new QHBoxLayout;
    const auto button = [&](const char *name, const char *caption) { return AddPanelButton(*panel, body, name, caption); };
    connect(button("RefreshButton", "Обновить"), &QPushButton::clicked, this, [this] { BuildReport(); });
    connect(button("RepButton", "Отчет..."), &QPushButton::clicked, this, [this] { EditParams(); });
    connect(button("FormButton", "Форма"), &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(button("ExpandButton", "Раскрыть все"), &QPushButton::clicked, m_grid, &QTreeView::expandAll);
    connect(button("PrintButton", "Печать"), &QPushButton::clicked, this, [this] { RunReporting([this] { ExportReport(); }); });
    panel->addStretch();

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_tabs);
    layout->addLayout(panel);
    setWidget(body);
    resize(900, 560);
    // Set 0 is the default one; the named sets start at 1.
    LoadMiniPlatParams(m_params, 0);
    TickReportMenuItem(QStringLiteral("NMiniPlat"), true);
}

TMiniRepPlatForm::~TMiniRepPlatForm()
{
    // Releases the table before the member is destroyed, since the print grid itself is deleted
    // later with the child widgets.
    m_printGrid->setDataSet(nullptr);
    TickReportMenuItem(QStringLiteral("NMiniPlat"), false);
}

void TMiniRepPlatForm::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    // Showing the window again, for example after it was hidden, does not bring the dialog back.
    if (m_started)
        return;
    // Set before the call is queued, so a second show event cannot queue another dialog. The
    // queued call runs after this handler has returned to the event loop, and the modal dialog
    // does not hold up the show event.
    m_started = true;
    // The window opens with the dialog; cancelled, it stays empty.
    QMetaObject::invokeMethod(this, [this] { EditParams(); }, Qt::QueuedConnection);
}

void TMiniRepPlatForm::closeEvent(QCloseEvent *event)
{
    // With automatic saving on, the current parameters become the default set for the next
    // opening.
    if (IsAutoSaveOn())
        RunReporting([this] { SaveMiniPlatParams(m_params, 0); });
    TMarelSave::closeEvent(event);
}

void TMiniRepPlatForm::EditParams()
{
    if (EditMiniPlatParams(m_params, this))
        BuildReport();
}

// Goes through check, load, column set-up, flag texts and table fill in that order. A refusal or
// an error returns before the table is changed, so the old rows stay.
void TMiniRepPlatForm::BuildReport()
{
    using mrl::data::FieldType;
    // Puts the plain title back first; the title describing the parameters is set only at the end
    // of a successful build.
    setWindowTitle(m_designCaption);
    // The dialog makes the same check, but parameters from a saved set or the default set arrive
    // here without passing through it.
    if (const QString refusal = MiniPlatRefusal(m_params); !refusal.isEmpty()) {
        MessageDlg(refusal, TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    mrl::ui::WaitCursor wait;
    TMiniPlatReport report;
    try {
        const mrl::db::Database db = GetFreeDatabase();
        const TReportFilterSession session(db);
        // The payment filter has its own input type, so the parts it shares with the report filter
        // are copied over one by one.
        TPaymentFilterInputs in;
        in.dialect = session.inputs.dialect;
        in.menu = session.inputs.menu;
        in.values = session.inputs.values;
        in.allWarehouses = session.inputs.allWarehouses;
        in.warehouseIds = session.inputs.warehouseIds;
        report = LoadMiniPlatReport(db, in, m_params, MiniPlatTab(m_tabs->currentIndex()), m_designCaption);
    } catch (...) {
        // Rethrown inside RunReporting so that load errors are reported like those of the other
        // commands.
        const std::exception_ptr error = std::current_exception();
        RunReporting([error] { std::rethrow_exception(error); });
        return;
    }
    QList<TGroupedColumn> columns;
    for (const TMiniPlatColumn &c : report.columns) {
        const bool flag = c.name == QLatin1String("NOT_NAL") || c.name == QLatin1String("STND_UCHET");
        // The amount mark is tested first and decides over the name. Of the rest, DATE_P_POR is a
        // date, names starting with D_ are integers, and everything else is text, including the
        // two flags, whose values become text below.
        const FieldType type = c.amount ? FieldType::Float
            : c.name == QLatin1String("DATE_P_POR")            ? FieldType::Date
            : c.name.startsWith(QLatin1String("D_"))           ? FieldType::Integer
                                                               : FieldType::String;
        // Text fields hold at least 30 characters, flags at least 2, while the shown width stops
        // at 40: a text column of width 50 gets size 50 and is shown 40 wide, and one of width 0
        // gets size 30 and passes 0 as its shown width. Amounts carry 12 when in currency and 11
        // otherwise, other columns 0.
        columns.append({{c.name, type, type == FieldType::String ? std::max(c.width, flag ? 2 : 30) : 0}, c.caption,
                        c.amount ? (c.currency ? 12 : 11) : 0, c.width > 0 ? std::min(c.width, 40) : 0});
    }
    // The flags read as the grid shows them.
    QList<QVariantList> rows = report.rows;
    // Works on a copy of the rows, and finds the flag columns by name because their positions
    // depend on the chosen groupings.
    for (int c = 0; c < report.columns.size(); ++c) {
        const QString &name = report.columns[c].name;
        if (name != QLatin1String("NOT_NAL") && name != QLatin1String("STND_UCHET"))
            continue;
        // NOT_NAL reads "Б" for true and "Н" for false; STND_UCHET reads "+" for true and is blank
        // for false. A null gives a blank in both.
        for (QVariantList &row : rows)
            row[c] = name == QLatin1String("NOT_NAL") ? miniPlatFlagText(row[c], "Б", "Н") : miniPlatFlagText(row[c], "+", "");
    }
    // The print grid must not watch the table while its fields are replaced, as they may differ
    // from one build to the next. It is attached again when the table is full.
    m_printGrid->setDataSet(nullptr);
    FillGroupedReportTable(*m_table, columns, rows, report.caption);
    ShowGroupedSums(*m_grid, *m_table, {}, true);
    m_printGrid->setDataSet(m_table.get());
    setWindowTitle(report.caption);
}

// Needs the EXCEL_ZAGRUZ right; without it nothing is written and the returned name is empty.
QString TMiniRepPlatForm::ExportReport()
{
    if (!CheckFunctionAllowed(QStringLiteral("EXCEL_ZAGRUZ")))
        return {};
    QStringList header;
    if (TForm512 *main = MainForm())
        header << main->windowTitle();
    QString caption = windowTitle();
    // Tab 0 shows all payments and adds nothing; tab 1 adds " (Приход)" to the caption in the
    // header. The separate title argument below stays without the tab name.
    if (m_tabs->currentIndex() > 0)
        caption += QStringLiteral(" (") + m_tabs->tabText(m_tabs->currentIndex()) + QLatin1Char(')');
    header << caption;
    return ExportGroupedReport(*m_grid, windowTitle(), header, true);
}

// Prints the flat table through the hidden grid, so what is expanded or collapsed in the visible
// grid has no effect here.
void TMiniRepPlatForm::PrintTable()
{
    TForm512 *main = MainForm();
    PrintDBGrid(m_printGrid, QStringLiteral("Print:MiniPlat"), windowTitle(), {main ? main->windowTitle() : QString()});
}

// A cancelled question ends silently, while a name of nothing but spaces is refused with a
// warning. In both cases no set is saved.
void TMiniRepPlatForm::SaveParamsAsNew()
{
    QString name;
    if (!InputQuery(QStringLiteral("Сохранить параметры"), QStringLiteral("Введите наименование"), name))
        return;
    if (name.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Наименование не может быть пустым"), TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    SaveMiniPlatParamsAs(name, m_params);
}

void TMiniRepPlatForm::fillFormMenu()
{
    // Clearing deletes the old actions along with their connections, so the entries do not pile up
    // from one opening to the next.
    m_saveMenu->clear();
    m_loadMenu->clear();
    QAction *asDefault = m_saveMenu->addAction(QStringLiteral("Параметры по умолчанию"));
    asDefault->setObjectName(QStringLiteral("NSaveDefault"));
    connect(asDefault, &QAction::triggered, this, [this] { RunReporting([this] { SaveMiniPlatParams(m_params, 0); }); });
    QAction *asNew = m_saveMenu->addAction(QStringLiteral("Добавить..."));
    asNew->setObjectName(QStringLiteral("NSaveNew"));
    connect(asNew, &QAction::triggered, this, [this] { RunReporting([this] { SaveParamsAsNew(); }); });
    const QStringList names = ListMiniPlatParamNames();
    for (int i = 0; i < names.size(); ++i) {
        // The set number is the list position plus one, because 0 is taken by the default set: the
        // first name is set 1. This relies on the names being listed in the order of their
        // numbers.
        const int n = i + 1;
        // The number is captured by value, since the loop is long over when the item is clicked.
        // Loading a set builds the report at once, without the dialog.
        connect(m_loadMenu->addAction(names[i]), &QAction::triggered, this, [this, n] {
            LoadMiniPlatParams(m_params, n);
            BuildReport();
        });
        // The same name in the save menu overwrites that set with the current parameters.
        connect(m_saveMenu->addAction(names[i]), &QAction::triggered, this,
                [this, n] { RunReporting([this, n] { SaveMiniPlatParams(m_params, n); }); });
    }
    // With no named sets the load submenu would be empty and is hidden; the save submenu stays, as
    // it has its two fixed entries.
    m_loadMenu->menuAction()->setVisible(!names.isEmpty());
}

} // namespace tvrx
