/*
 * Shows the register of goods documents: a tabbed list, with panes below for the current
 * document's lines, payments and note, and panels of totals. The constructor builds the widgets
 * without reading the list; the first showEvent restores the stored view and opens the tab. After
 * that, changes of tab, order, filter or archive mode go through ReopenRegister, which has the
 * model read the rows and then refills list, captions and totals. A change of the current row goes
 * through showLines, which publishes the document's id in DocRegisterState and reopens the panes
 * from it. The settings menu is built late, so its checkable states live in m_switches, where they
 * can be read and set without the menu.
 */
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "tvrx_cs/documents/model/EntrySettings.h"

#include "tvrx_cs/documents/model/DocTemplateMenus.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "client/UserCalcFields.h"
#include "platform/db/Catalogue.h"
#include "clientui/RowRulesEditor.h"
#include "tvrx_cs/registers/RegisterAddInMenu.h"
#include "tvrx_cs/registers/DocRegisterCommands.h"
#include "tvrx_cs/registers/DocRegisterLinks.h"
#include "tvrx_cs/registers/RegisterPrintMenu.h"

#include "client/ChangeRecord.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/PendingChanges.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "client/SelectFromFields.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/core/CurrencyCombo.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/ChartWindow.h"
#include "tvrx_cs/registers/DateRangeDialog.h"
#include "tvrx_cs/registers/DopRashWindow.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"
#include "tvrx_cs/registers/model/RegisterSettings.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/FrmProp.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "tvrx_cs/dialogs/SearchWalk.h"
#include "tvrx_cs/registers/RegisterSearch.h"
#include "clientui/HelpTopics.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <QItemSelectionModel>
#include <QSet>
#include <QPushButton>
#include <QToolButton>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <iterator>

namespace tvrx {

// Collects the filter inputs anew at each call, so a changed program setting, closed period or
// template filter is seen the next time the inputs are asked for. The right check stays a function
// and is evaluated when it is called.
TDocFilterInputs SessionDocFilterInputs(const mrl::db::Database &db)
{
    TDocFilterInputs in;
    FillRegisterFilterSession(in, db);
    in.allBills = ProgramSettings().registers.NALLSCHET;
    in.closedPeriod = ClosedPeriodDate();
    in.allowed = [](const QString &f) { return IsFunctionAllowed(f); };
    in.templateCondition = TemplateFilter().condition;
    return in;
}

namespace {

// The window constructed last. The destructor clears it only if it still points to the window
// being destroyed, so that an older window going away does not hide a newer one.
TForm100 *g_register = nullptr;

// The template filter of Tag (-1 none); the main window's filter items and
// its filter text follow it.
void resetTemplateFilter(const mrl::db::Database &db, int tag)
{
    // The hook may be empty, so it is tested before the call. It runs before the new filter is
    // set, and the main window's caption is refreshed last, when the final filter is known.
    if (const auto &clear = FilterServices().clearTemplateFilter)
        clear();
    ResetTemplateFilter(db, tag);
    if (TForm512 *main = MainForm())
        UpdateFilterCaption(*main);
}

// A grid of the register's panes; the payment panes keep names of their own
// so that the payment register's layouts are not overwritten.
const char *const LayoutList = "ReestrNakl";
const char *const LayoutLines = "ReestrNaklMove";
const char *const LayoutPayments = "ReestrNaklPlat";
const char *const LayoutPaidGoods = "ReestrNaklPlatMove";

// One column of the lines or payment panes. The name is both the field's name and the name under
// which the pane's SELECT delivers it, so the two have to be changed together.
struct PaneField {
    const char *name, *label;
    mrl::data::FieldType type;
    bool visible;
    bool money; // hidden with the document's purchase sums
};

// A stored layout that cannot be read (no layout table on this workstation,
// a damaged row) leaves the columns as they are.
void restoreLayout(mrl::data::DataSet &ds, const QString &name)
{
    try {
        RestoreGridLayout(&ds, name);
    } catch (const std::exception &) {
    }
}

// A failed save is swallowed as well: layouts are also written while the window's settings are
// being saved, and a missing table must not interrupt that.
void saveLayout(mrl::ui::DataGrid &grid, const QString &name)
{
    try {
        SaveGridLayout(grid, name);
    } catch (const std::exception &) {
    }
}

// The settings menu's checkable items and their states before any view is
// applied.
struct RegisterSwitch {
    const char *item;
    bool on;
};
// The position in this table is the index into m_switches, which the constructor fills from the
// second column. A name added here also needs a checkable item of the same name in
// buildSettingsMenu, because setSwitch uses the found action without testing it for null.
constexpr RegisterSwitch kSwitches[] = {
    {"NColTaxes", false},     {"NColUchet", false},      {"NColNacenka", false},    {"NColFasovok", false},
    {"NPLAT_0", false},       {"NWhoCorr", false},       {"NBUHSCHETPL", false},    {"NCRM_DG_NUMBER", false},
    {"NOTDELDATE", false},    {"NSCLADDATE", false},     {"NDatOpl", false},        {"NOtbNumDoc", false},
    {"NschContr", false},     {"NRNCONTR", false},       {"NAllSeeArchiv", true},   {"NUdalSeeArchiv", false},
    {"NVtorSeeArchiv", false}, {"N19", false},           {"N20", false},            {"NPlatDoc", false},
    {"NplatAll", false},      {"ndopinf_po", false},     {"NITOG", false},          {"NUCHET", false},
    {"NROZN", false},         {"NITOGNALPR", false},     {"NitogNalog", false},     {"NITOGKOLFAS", false},
    {"NITOGVALUT", false},    {"NVolume", false},        {"Ndorva_nac", false},     {"NContrSrok", true},
    {"NNeOPL", false},        {"ndopinf", false},        {"NChangeNameOrg", false}, {"NSaverazmer", true},
    {"NUCH", false},          {"NUCH_DOC", false},
};

// Compares whole names, case included, so "ndopinf" and "ndopinf_po" are two different switches.
// An unknown name gives -1, which the callers test before indexing.
int switchIndex(const char *item)
{
    for (int i = 0; i < int(std::size(kSwitches)); ++i)
        if (std::strcmp(kSwitches[i].item, item) == 0)
            return i;
    return -1;
}

// The totals items, hidden and off without the totals right.
const char *const kTotalsItems[] = {"NITOG",      "NUCHET",      "NROZN",   "NITOGVALUT", "NITOGNALPR",
                                    "NitogNalog", "NITOGKOLFAS", "NVolume", "Ndorva_nac"};

// The grid is made without a parent; the splitter or layout it is added to takes ownership. The
// object name serves to find it later.
mrl::ui::DataGrid *newGrid(const char *name)
{
    auto *g = new mrl::ui::DataGrid;
    g->setObjectName(QLatin1String(name));
    g->setReadOnly(true);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

} // namespace

TForm100 *DocRegisterWindow()
{
    return g_register;
}

// The factory passes no arguments, so the constructor supplies its own defaults: a database from
// the pool, the session's filter inputs and the login's rights.
void RegisterDocRegisterWindow()
{
    RegisterChildClass(TForm100::staticMetaObject, [] { return new TForm100; });
}

// Builds everything the window owns but does not read the list; that waits for the first
// showEvent. The order matters: the model has to exist before fillAccountedTabs writes to its
// filters, the data sets before the grids are attached, and the register menu before anything asks
// menuItem for its actions. The change signals of the tabs, the order box and the archive box are
// connected near the end, so filling them here does not reopen the register.
TForm100::TForm100(mrl::db::Database db, std::function<TDocFilterInputs()> inputs, TRightCheck allowed,
                   QWidget *parent)
    : TMarelSave(parent), m_allowed(std::move(allowed))
{
    InstallHelpKey(this, 2095);
    g_register = this;
    setWindowTitle(QStringLiteral("Реестры документов"));
    if (db.isNull())
        db = GetFreeDatabase();
    // The tables whose presence shows the window's panes and commands, asked
    // together once for this opening.
    const mrl::db::TableExistenceScope tables(
        db, {QStringLiteral("scl_config"), QStringLiteral("SCL_DRAW"), QStringLiteral("scl_ConfigCalc"),
             QStringLiteral("Inn_Templ"), QStringLiteral("SCL_LINK"), QStringLiteral("scm_business_offer"),
             QStringLiteral("CRM_DOGOVOR_SCLDOC")});
    if (!inputs)
        inputs = [db] { return SessionDocFilterInputs(db); };
    if (!m_allowed)
        m_allowed = [](const QString &f) { return IsFunctionAllowed(f); };
    m_inputs = inputs;
    m_model = std::make_unique<TDocRegisterModel>(db, inputs);
    // Gives the switches their starting states, in the order of kSwitches. The stored view
    // overwrites many of them in applyView at the first show.
    for (const RegisterSwitch &sw : kSwitches)
        m_switches.push_back(sw.on);
    m_templatesExist = TemplateTablesExist(db);
    m_drawExists = ScladDrawExists(db);
    // The quick filters live in state shared beyond this window, so those left by an earlier
    // register are dropped here. The payment dates and the number filter come back later from the
    // stored view.
    ResetRegisterQuickFilters();
    double low = 0, high = 0;
    quint32 flags = 0;
    // Takes away a change reported before the window opened. The list is about to be read fresh,
    // so the old report would only cause a needless reload or notice.
    TakePendingChange(19, 0, low, high, flags);

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    auto *top = new QHBoxLayout;
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("TabbedNotebook1"));
    for (int p = 0; p < RegisterPageCount; ++p)
        m_tabs->addTab(RegisterTabCaption(p));
    m_sort = new QComboBox;
    m_sort->setObjectName(QStringLiteral("ComboBox1"));
    m_sort->addItems(RegisterSortEntries());
    if (ProgramSettings().common.SLCTSPRKTK)
        m_sort->setItemText(4, QStringLiteral("По квадрату расположения"));
    // The box has six orders, 0 to 5, and a value outside them is pulled to the nearest end: 9
    // becomes 5 and -1 becomes 0.
    m_sort->setCurrentIndex(std::clamp(DocRegisterState().RegisterSortOrder, 0, 5));
    m_tmpInterface = GetTmpInterface(db);
    // Only the captions change with this interface; the tab index stays the page number that the
    // rest of the window uses.
    if (m_tmpInterface == 254) {
        m_tabs->setTabText(1, QStringLiteral("Листы отгрузки"));
        m_tabs->setTabText(3, QStringLiteral("Заказы поставщику"));
    }
    m_archive = new QCheckBox(QStringLiteral("Архивные накладные"));
    m_archive->setObjectName(QStringLiteral("N6"));
    m_archive->setEnabled(m_allowed(QStringLiteral("VRA")));
    m_archiveButton = new QToolButton;
    m_archiveButton->setObjectName(QStringLiteral("ButtonDopR"));
    // The button follows the box's right, because toggling a check box from code works even when
    // the box is disabled.
    m_archiveButton->setEnabled(m_archive->isEnabled());
    connect(m_archiveButton, &QToolButton::clicked, m_archive, &QCheckBox::toggle);
    auto *settingsButton = new QToolButton;
    settingsButton->setObjectName(QStringLiteral("Button5"));
    settingsButton->setText(QStringLiteral("Настройка"));
    m_settings = new QMenu(settingsButton);
    m_settings->setObjectName(QStringLiteral("PopupMenuUstan"));
    // The menu is empty until it is first needed; buildSettingsMenu fills it then and returns at
    // once on later calls.
    connect(m_settings, &QMenu::aboutToShow, this, &TForm100::buildSettingsMenu);
    connect(settingsButton, &QToolButton::clicked, this, &TForm100::ShowFormMenu);
    top->addWidget(m_tabs, 1);
    top->addWidget(m_archive);
    top->addWidget(m_archiveButton);
    // The function-key panel, which the main menu shows and hides.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panelbut"));
    auto *bar = new QHBoxLayout(panel);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_sort);
    auto *chartButton = new QPushButton(QStringLiteral("График"));
    chartButton->setObjectName(QStringLiteral("Button2"));
    chartButton->setToolTip(QStringLiteral("Построение графика для реестра"));
    connect(chartButton, &QPushButton::clicked, this, [this] { showChart(); });
    bar->addWidget(chartButton);
    // The print menu, made with the register's menu below.
    auto *printButton = new QPushButton(QStringLiteral("Печать"));
    printButton->setObjectName(QStringLiteral("ButtonPrint"));
    printButton->setToolTip(QStringLiteral("Печать реестра документа"));
    connect(printButton, &QPushButton::clicked, this, [this] {
        if (QMenu *print = findChild<QMenu *>(QStringLiteral("PopupMenuPrint")))
            print->popup(QCursor::pos());
    });
    bar->addWidget(printButton);
    auto *searchButton = new QPushButton(QStringLiteral("Поиск"));
    searchButton->setObjectName(QStringLiteral("Button3"));
    connect(searchButton, &QPushButton::clicked, this, [] { PopupSearchMenu(stDocRegister, QCursor::pos(), false); });
    bar->addWidget(searchButton);
    bar->addWidget(CreateShipDateButton(*this));
    // The add-ins get functions instead of values: the button is made once, while the rows, the
    // current document and the filter change as long as the window is open.
    TRegisterAddInSource addIns;
    addIns.connection = [this] { return database(); };
    addIns.keys = [this] { return DocRegisterKeys(*m_model); };
    addIns.current = [this] {
        const TRegisterListRow *row = m_rows.RowAt(m_rows.dataSet().currentRow());
        return row ? row->id : 0;
    };
    addIns.filter = [this] { return TRegisterFilterSession(m_inputs()); };
    addIns.ownConnection = true;
    bar->addWidget(CreateRegisterAddInButton(this, kDocumentAddInType, m_allowed, addIns));
    bar->addWidget(settingsButton);
    top->addWidget(panel);
    layout->addLayout(top);
    m_accounted = new QTabBar;
    m_accounted->setObjectName(QStringLiteral("TabSet1"));
    // These tabs are filled before their signal is connected, and the strip stays hidden until the
    // stored view or the settings menu asks for it.
    fillAccountedTabs();
    m_accounted->hide();
    layout->addWidget(m_accounted);

    m_change = new QLabel(RegisterChangeNotice());
    m_change->setObjectName(QStringLiteral("PanelChange"));
    m_change->setStyleSheet(QStringLiteral("color: red"));
    m_change->hide();
    layout->addWidget(m_change);

    auto *split = m_split = new QSplitter(Qt::Vertical);
    m_list = newGrid("DBGrid1");
    // Several bills may be selected to be merged into one (Ctrl+click).
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setDataSet(&m_rows.dataSet());
    m_colours = TRegisterRowDelegate::Install(m_list, &m_rows);
    m_colours->rules = new TGridRowRules(m_list, QStringLiteral("Накладных и счетов"), db);
    split->addWidget(m_list);

    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("DBPrimech"));
    m_note->setReadOnly(true);
    m_note->setMaximumHeight(60);
    m_note->hide();
    split->addWidget(m_note);

    m_linesBox = new QGroupBox;
    m_linesBox->setObjectName(QStringLiteral("GroupBox2"));
    auto *linesLayout = new QVBoxLayout(m_linesBox);
    // Made with an empty statement; openLines sets the SQL for each document. The fields are
    // declared below, because the statement itself is built from them.
    m_linesSet = new mrl::data::SqlDataSet(db, QString(), this);
    m_lines = newGrid("DBGrid2");
    linesLayout->addWidget(m_lines);
    split->addWidget(m_linesBox);

    m_payPanel = new QWidget;
    m_payPanel->setObjectName(QStringLiteral("Panelplat"));
    // Its grids are made when the panel is first shown (most users never show it).
    new QHBoxLayout(m_payPanel);
    m_paySet = new mrl::data::SqlDataSet(db, QString(), this);
    m_paidSet = new mrl::data::SqlDataSet(db, QString(), this);
    m_payPanel->hide();
    split->addWidget(m_payPanel);
    layout->addWidget(split, 1);

    // The panes' columns; money of purchase documents stays empty for
    // users without accounting prices.
    using FT = mrl::data::FieldType;
    // Declares the columns of a pane before the data set is ever opened, so stored layouts and the
    // column chooser have fields to work on. Strings get a width of 12, the article's name 40.
    // Float columns receive a text function; other types are left as they are.
    const auto addFields = [this](mrl::data::DataSet &ds, std::initializer_list<PaneField> fields) {
        for (const PaneField &p : fields) {
            mrl::data::Field &f = ds.addField(QLatin1String(p.name), p.type);
            f.setDisplayLabel(QString::fromUtf8(p.label));
            f.setVisible(p.visible);
            if (p.type == FT::String)
                f.setDisplayWidth(QLatin1String(p.name) == QLatin1String("NAME_ARTIC") ? 40 : 12);
            if (p.type != FT::Float)
                continue;
            const bool money = p.money;
            f.setOnGetText([this, money](const mrl::data::Field &, const QVariant &v, bool) {
                if (v.isNull())
                    return QString();
                // The pane belongs to the register's current document, so that row decides how a
                // money cell is shown. Without the price right the text comes from MoneyCellText,
                // which is given the document; other cells and logins get the plain formatted sum.
                // A null value stays an empty cell.
                const TRegisterListRow *doc = m_rows.RowAt(m_rows.dataSet().currentRow());
                if (money && doc && !canSeePrices())
                    return MoneyCellText(*doc, v.toDouble(), false);
                return FormatSum(0, 128, v.toDouble());
            });
        }
    };
    addFields(*m_linesSet, {{"NAME_PREDM", "Артикул", FT::String, true, false},
                            {"NAME_ARTIC", "Наименование", FT::String, true, false},
                            {"KOLC_PREDM", "Количество", FT::Float, true, false},
                            {"CENA_PREDM", "Цена", FT::Float, true, true},
                            {"SUM_PREDM", "Сумма", FT::Float, true, true},
                            {"PARTIA", "Партия", FT::String, false, false},
                            {"SROK", "Срок", FT::DateTime, false, false},
                            {"NACENKA", "Наценка,%", FT::Float, false, false},
                            {"SUM_UCHET", "Учетная сумма", FT::Float, false, false},
                            {"COD_VALUT", "Валюта", FT::String, false, false},
                            {"VALUT_CENA", "Цена в вал.", FT::Float, false, true},
                            {"SUM_VALUT", "Сумма в вал.", FT::Float, false, true},
                            {"KOLC_OPL", "Оплачено кол.", FT::Float, false, false},
                            {"SUM_OPL", "Оплачено", FT::Float, false, true},
                            {"SUMVAL_OPL", "Оплачено в вал.", FT::Float, false, true},
                            {"UNICUM_NUM", "УникНакл", FT::Integer, false, false},
                            {"RECNO", "RECNO", FT::Integer, false, false},
                            {"OPLATA_SCH", "Оплачен", FT::Bool, false, false},
                            {"OTMETKA", "Отм", FT::Bool, false, false},
                            {"VOZVRAT_PR", "Возврат", FT::Bool, false, false},
                            {"ID_SCLAD", "Склад", FT::Integer, false, false},
                            {"scladname", "Имя склада", FT::String, false, false},
                            {"S50P", "Доп. поле 1", FT::String, false, false},
                            {"S75P", "Доп. поле 2", FT::String, false, false},
                            {"S100P", "Доп. поле 3", FT::String, false, false},
                            {"NAL_PROD", "Налог с продаж,%", FT::Float, false, false},
                            {"Predp_Nalpr", "Предполаг. налог с продаж", FT::Float, false, false},
                            {"fasovka", "Фасовок", FT::Float, false, false},
                            {"BALL1", "Балл 1", FT::Float, false, false},
                            {"BALL2", "Балл 2", FT::Float, false, false},
                            {"BALL3", "Балл 3", FT::Float, false, false},
                            {"BALL4", "Балл 4", FT::Float, false, false},
                            {"kolball5", "Кол. на балл 5", FT::Float, false, false},
                            {"VAlRENTAB", "Рентаб. в вал.,%", FT::Float, false, false},
                            {"OS_OTM", "Особые отметки", FT::String, false, false},
                            {"edin_izmer", "Ед.изм.", FT::String, false, false},
                            {"REZ_KOLCH", "Резерв", FT::Float, false, false},
                            {"KON_KOLCH", "Остаток", FT::Float, false, false},
                            {"NGTD", "№груз.тамож.декл.", FT::String, false, false},
                            {"all_artc_country", "Страна-изготовитель ", FT::String, false, false},
                            {"srok_n9", "Налог.уч. сумма", FT::Float, false, false},
                            {"srok_pprim", "Прим.Серии", FT::String, false, false}});
    // The lot's note holds the note, a no-break space, and then the customs declaration.
    const auto lotNotePart = [](bool declaration) {
        // Splits the one stored text at its first no-break space. A text of "abc", that space and
        // " 123" gives "abc" as the note and "123" as the declaration; without the space the whole
        // text is the note and the declaration is empty.
        return [declaration](const mrl::data::Field &, const QVariant &v, bool) {
            const QString note = v.toString();
            const qsizetype cut = note.indexOf(QChar(0xA0));
            if (declaration)
                return cut < 0 ? QString() : note.mid(cut + 1).trimmed();
            return cut < 0 ? note : note.left(cut);
        };
    };
    // Both columns fetch the same lot field in openLines; these two functions make the difference
    // between them.
    m_linesSet->fieldByName(QStringLiteral("NGTD")).setOnGetText(lotNotePart(true));
    m_linesSet->fieldByName(QStringLiteral("srok_pprim")).setOnGetText(lotNotePart(false));
    addFields(*m_paySet, {{"N_PLAT_POR", "Номер", FT::Integer, true, false},
                          {"DATE_P_POR", "Дата", FT::DateTime, true, false},
                          {"TYPE_POR", "Приход", FT::Bool, false, false},
                          {"SUM_POR", "Сумма", FT::Float, true, false},
                          {"COD_VALUT", "Валюта", FT::String, false, false},
                          {"SUMVAL_POR", "Сумма в вал.", FT::Float, false, false},
                          {"ORG_PREDM", "Организация", FT::String, true, false},
                          {"OSNOVANIE", "Основание", FT::String, false, false},
                          {"UNICUM_PLT", "УникПлат", FT::Integer, false, false}});
    addFields(*m_paidSet, {{"NAME_PREDM", "Артикул", FT::String, true, false},
                           {"NAME_ARTIC", "Наименование", FT::String, true, false},
                           {"KOLC_PREDM", "Количество", FT::Float, true, false},
                           {"SUM_PREDM", "Сумма", FT::Float, true, true},
                           {"SUM_VALUT", "Сумма в вал.", FT::Float, false, true},
                           {"UNICUM_PLT", "УникПлат", FT::Integer, false, false},
                           {"UNICUM_NUM", "УникНакл", FT::Integer, false, false}});
    // Dates are shown without their time part in the three panes, and null dates as empty cells.
    // The panes are for viewing, so the data sets are made read-only too, not just the grids.
    for (mrl::data::DataSet *ds : {static_cast<mrl::data::DataSet *>(m_linesSet), static_cast<mrl::data::DataSet *>(m_paySet),
                                   static_cast<mrl::data::DataSet *>(m_paidSet)}) {
        for (mrl::data::Field *f : ds->fields())
            if (f->type() == FT::DateTime)
                f->setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
                    return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
                });
        ds->setReadOnly(true);
    }
    m_lines->setDataSet(m_linesSet);
    TRowRulesDelegate::Install(m_lines, QStringLiteral("Товаров по документу"), db);
    // The table name is given by a function because the same data sets show live and archived
    // documents, and the mode can change while the window is open.
    AttachUserCalcFields(db, {{calccode::Nakl, &m_rows.dataSet(),
                               [this] { return m_model->archive() ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL"); }},
                              {calccode::NaklLines, m_linesSet,
                               [this] { return m_model->archive() ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE"); }}});

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("PanelStatus"));
    layout->addWidget(m_status);
    m_retail = new QLabel;
    m_retail->setObjectName(QStringLiteral("PanelRozn"));
    m_retail->hide();
    layout->addWidget(m_retail);
    m_currency = new QWidget;
    m_currency->setObjectName(QStringLiteral("PanelValut"));
    auto *currencyLayout = new QHBoxLayout(m_currency);
    currencyLayout->setContentsMargins(0, 0, 0, 0);
    m_currencyBox = new QComboBox;
    m_currencyBox->setObjectName(QStringLiteral("ComboValut"));
    m_currencyText = new QLabel;
    m_currencyText->setObjectName(QStringLiteral("Panelnumvalut"));
    currencyLayout->addWidget(m_currencyBox);
    currencyLayout->addWidget(m_currencyText, 1);
    m_currency->hide();
    layout->addWidget(m_currency);
    // The order is shared with lineItems in showPanels and with the four texts that ReopenRegister
    // sets: sales tax, other taxes, accounting sums, quantities and packs. A new panel has to be
    // added at the same position in these places.
    static const char *const panelNames[] = {"Panelnalpr", "Panelnalog", "PanelUCHET", "PanelNITOGKOLFAS"};
    for (int i = 0; i < 4; ++i) {
        m_linePanels[i] = new QLabel;
        m_linePanels[i]->setObjectName(QLatin1String(panelNames[i]));
        m_linePanels[i]->hide();
        layout->addWidget(m_linePanels[i]);
    }
    m_volume = new QLabel;
    m_volume->setObjectName(QStringLiteral("PanelVolume"));
    m_volume->hide();
    layout->addWidget(m_volume);
    m_discount = new QLabel;
    m_discount->setObjectName(QStringLiteral("PanelSkidka"));
    m_discount->hide();
    layout->addWidget(m_discount);
    m_salary = new QLabel;
    m_salary->setObjectName(QStringLiteral("PanelZarpl"));
    m_salary->hide();
    layout->addWidget(m_salary);
    setWidget(body);
    resize(900, 600);

    // Before the signals below, since their handlers look up the menu's actions by name; setSort,
    // for one, uses them without a null test.
    buildRegisterMenu();
    m_rows.ResetTypeColumn(0, false);
    if (ProgramSettings().common.SLCTSPRKTK)
        m_rows.dataSet().fieldByName(QStringLiteral("INDEX_USER")).setDisplayLabel(QStringLiteral("Квадрат расположения"));
    connect(m_accounted, &QTabBar::currentChanged, this, &TForm100::changeStripTab);
    connect(m_tabs, &QTabBar::currentChanged, this, &TForm100::changeTab);
    connect(m_sort, &QComboBox::currentIndexChanged, this, &TForm100::changeSort);
    connect(m_archive, &QCheckBox::toggled, this, &TForm100::toggleArchive);
    connect(&m_rows.dataSet(), &mrl::data::DataSet::currentRowChanged, this, [this] { showLines(); });
    connect(m_currencyBox, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // In the editable box this signal comes with each typed character. The code is trimmed and
        // cut to 10 characters, and an unchanged code returns early, so adding a trailing space to
        // "USD" does not compute the totals again.
        const QString code = text.trimmed().left(10);
        if (code == m_totalsCurrency)
            return;
        m_totalsCurrency = code;
        drawExtraTotals();
    });
    // A header click orders by that column, a second click the other way.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (const mrl::data::Field *f = m_list->fieldAt(section))
            orderBy(f->name());
    });
}

// Makes the two payment grids at the first need and returns at once afterwards. Their data sets
// exist from the constructor, so the panes can be opened or given a layout independently of the
// grids. The cast relies on the QHBoxLayout that the constructor puts on the panel.
void TForm100::buildPaymentPanes()
{
    if (m_payments)
        return;
    auto *payBox = new QGroupBox(QStringLiteral("Платежный документ"));
    payBox->setObjectName(QStringLiteral("GroupBoxPlat"));
    auto *paidBox = new QGroupBox(QStringLiteral("Оплаченные товары по платежным документам"));
    paidBox->setObjectName(QStringLiteral("GroupBoxSodergplat"));
    m_payments = newGrid("DBGridVse");
    m_paidGoods = newGrid("DBGridPLATMOVE");
    (new QVBoxLayout(payBox))->addWidget(m_payments);
    (new QVBoxLayout(paidBox))->addWidget(m_paidGoods);
    m_payments->setDataSet(m_paySet);
    m_paidGoods->setDataSet(m_paidSet);
    auto *payLayout = static_cast<QHBoxLayout *>(m_payPanel->layout());
    payLayout->addWidget(payBox, 1);
    payLayout->addWidget(paidBox, 1);
    // The panel may be on screen already: shown now, not at the next event.
    payBox->show();
    paidBox->show();
}

// Callers such as the column chooser and the layout saving need a real grid even if the payment
// panel was never shown, so asking for it builds it.
mrl::ui::DataGrid *TForm100::paymentsPane()
{
    buildPaymentPanes();
    return m_payments;
}

mrl::ui::DataGrid *TForm100::paidGoodsPane()
{
    buildPaymentPanes();
    return m_paidGoods;
}

// With the window gone no document is current, so the shared id goes back to 0, the same value
// showLines writes when the list has no row.
TForm100::~TForm100()
{
    if (g_register == this)
        g_register = nullptr;
    DocRegisterState().CurrentRegisterDocId = 0;
}

// Gives null when there is no current row, for instance in an empty list, so callers test the
// result. The pointer leads into the loaded list and should not be kept across a reopen.
const TRegisterListRow *TForm100::currentRow()
{
    return m_rows.RowAt(m_rows.dataSet().currentRow());
}

bool TForm100::canSeePrices() const
{
    return m_allowed(QStringLiteral("ShowUchPrices"));
}

// Writes the view back from the switches and not from the menu, which may not have been built in
// this session. The grid layouts follow under the suffix "0", which showEvent reads at the next
// opening.
void TForm100::SaveSettings()
{
    TMarelSave::SaveSettings();
    // The stored view is loaded first and then changed, so settings that are not assigned below,
    // such as statesOnBills, survive the save.
    TRegisterView view = LoadRegisterView();
    const auto checked = [this](const char *item) { return switchOn(item); };
    view.sort = DocRegisterState().RegisterSortOrder;
    view.page = m_page;
    view.lines = checked("N19");
    view.linesKeepHeight = checked("N20");
    view.actualTotals = checked("NITOG");
    view.retailTotals = checked("NROZN");
    view.salesTaxTotals = checked("NITOGNALPR");
    view.taxTotals = checked("NitogNalog");
    view.accountingTotals = checked("NUCHET");
    view.packTotals = checked("NITOGKOLFAS");
    view.currencyTotals = checked("NITOGVALUT");
    view.totalsCurrency = m_totalsCurrency;
    view.volume = checked("NVolume");
    view.discount = checked("Ndorva_nac");
    view.payments = checked("NPlatDoc");
    view.allPayments = checked("NplatAll");
    view.missingControl = checked("NContrSrok");
    view.unpaidDates = checked("NNeOPL");
    view.billInfo = checked("ndopinf");
    view.note = checked("ndopinf_po");
    view.fixedOrgName = checked("NChangeNameOrg");
    view.keepSizes = checked("NSaverazmer");
    view.accountedStrip = checked("NUCH");
    view.billsShipControl = checked("NschContr");
    view.invoicesShipControl = checked("NRNCONTR");
    view.seeArchive = m_model->filters.archiveView;
    if (view.keepSizes) {
        // The list, the note, the lines and the payments, top to bottom.
        const QList<int> sizes = m_split->sizes();
        view.listHeight = sizes.value(0);
        // A hidden pane has the size 0 in the splitter. Its stored height is left alone, so the
        // pane comes back at its former size when it is shown again.
        if (m_linesBox->isVisibleTo(this))
            view.linesHeight = sizes.value(2);
        if (m_payPanel->isVisibleTo(this))
            view.paymentsHeight = sizes.value(3);
    }
    const TRegisterQuickFilters &q = DocRegisterState().quick;
    view.payDates = q.OtbDatOpl;
    view.payFrom = q.OtbDatOplFrom;
    view.payTo = q.OtbDatOplTo;
    view.number = q.OtbNumDoc;
    view.numberText = q.OtbNumDocText;
    SaveRegisterView(view);
    SaveGridLayouts(QStringLiteral("0"));
}

// The suffix is appended to the layout names: "0" is the layout in daily use, "1" to "3" are the
// saved templates, so the second template of the lines is "ReestrNaklMove2". The payment layouts
// are saved only while those panes are switched on; otherwise the call would build grids that
// nobody asked for.
void TForm100::SaveGridLayouts(const QString &suffix)
{
    saveLayout(*m_list, QLatin1String(LayoutList) + suffix);
    saveLayout(*m_lines, QLatin1String(LayoutLines) + suffix);
    if (switchOn("NPlatDoc")) {
        saveLayout(*paymentsPane(), QLatin1String(LayoutPayments) + suffix);
        saveLayout(*paidGoodsPane(), QLatin1String(LayoutPaidGoods) + suffix);
    }
}

// Restores into the data sets and not the grids, so the payment layouts can be applied before
// their grids exist. A stored layout may show columns the login must not see, so the forbidden
// ones are hidden last.
void TForm100::RestoreGridLayouts(const QString &suffix)
{
    restoreLayout(m_rows.dataSet(), QLatin1String(LayoutList) + suffix);
    restoreLayout(*m_linesSet, QLatin1String(LayoutLines) + suffix);
    restoreLayout(*m_paySet, QLatin1String(LayoutPayments) + suffix);
    restoreLayout(*m_paidSet, QLatin1String(LayoutPaidGoods) + suffix);
    hideForbiddenColumns();
}

// Has to run again after each step that can make columns visible: a restored layout, the column
// chooser, a figure group or the standard form.
void TForm100::hideForbiddenColumns()
{
    // Stamps are counted only for the goods group the workstation names.
    if (ProgramSettings().registers.KolichMarok.trimmed().isEmpty()) {
        mrl::data::Field &stamps = m_rows.dataSet().fieldByName(QStringLiteral("NKolichMarok"));
        stamps.setVisible(false);
        // The Hidden tag also keeps the "N59" command from bringing the column back, since it
        // skips fields tagged so.
        stamps.setTag(mrl::data::FieldTag::Hidden);
    }
    if (canSeePrices())
        return;
    for (const char *name : {"UCH_SUM", "TorgNadb"})
        m_rows.dataSet().fieldByName(QLatin1String(name)).setVisible(false);
    m_linesSet->fieldByName(QStringLiteral("SUM_UCHET")).setVisible(false);
}

// Saves the everyday layout when the main window's item asks for it. Without a main window or
// without that item nothing is saved.
void TForm100::autoSave()
{
    const TForm512 *main = MainForm();
    const QAction *item = main ? main->findChild<QAction *>(QStringLiteral("NAutoSave")) : nullptr;
    if (item && item->isChecked())
        SaveGridLayouts(QStringLiteral("0"));
}

// The page last opened, not the tab bar's index. During a tab change the two differ until
// ReopenRegister has succeeded, and a failed change leaves this one as it was.
int TForm100::currentPage() const
{
    return m_page;
}

// Reads the box itself, so code that runs inside its toggled signal already sees the new mode,
// before the list has been reopened.
bool TForm100::archiveMode() const
{
    return m_archive->isChecked();
}

// Spreads a stored view over the switches, the model's filters, the shared quick filters and the
// panels. It does not read the list, so it has to run before the reopen that is to use these
// filters. Setting a switch does not run the handler of its menu item, so no reopen is started
// from here.
void TForm100::applyView(const TRegisterView &view)
{
    const auto check = [this](const char *item, bool on) { setSwitch(item, on); };
    check("N19", view.lines);
    check("N20", view.linesKeepHeight);
    check("NITOG", view.actualTotals);
    check("NROZN", view.retailTotals);
    check("NITOGNALPR", view.salesTaxTotals);
    check("NitogNalog", view.taxTotals);
    // The stored switch is not enough: without the price right the accounting totals stay off.
    // SaveSettings later stores the state that results here.
    check("NUCHET", view.accountingTotals && canSeePrices());
    check("NITOGKOLFAS", view.packTotals);
    check("NITOGVALUT", view.currencyTotals);
    check("NVolume", view.volume);
    check("Ndorva_nac", view.discount);
    check("NPlatDoc", view.payments);
    check("NplatAll", view.allPayments);
    check("NContrSrok", view.missingControl);
    check("NNeOPL", view.unpaidDates);
    check("ndopinf", view.billInfo);
    check("ndopinf_po", view.note);
    check("NChangeNameOrg", view.fixedOrgName);
    check("NSaverazmer", view.keepSizes);
    check("NschContr", view.billsShipControl);
    check("NRNCONTR", view.invoicesShipControl);
    m_model->filters.billsShipControl = view.billsShipControl;
    m_model->filters.invoicesShipControl = view.invoicesShipControl;
    // The strip of accounted documents needs the three rights together; the menu item "NUCH" is
    // disabled under the same condition in buildSettingsMenu.
    const bool strip = view.accountedStrip && m_allowed(QStringLiteral("N86_only_uch_rsh"))
        && m_allowed(QStringLiteral("N86_only_uch_sch")) && m_allowed(QStringLiteral("N86_only_uch_prh"));
    check("NUCH", strip);
    m_model->filters.accountedStrip = strip;
    m_accounted->setVisible(strip);
    m_totalsCurrency = view.totalsCurrency;
    m_model->filters.archiveView = view.seeArchive;
    m_model->statesOnBills = view.statesOnBills;
    m_model->statesOnAssemblies = view.statesOnAssemblies;
    // One of the three, as the menu's group keeps them.
    static const char *const views[] = {"NAllSeeArchiv", "NUdalSeeArchiv", "NVtorSeeArchiv"};
    // The stored value is used as an index and must be 0, 1 or 2. With 1, "NUdalSeeArchiv" is
    // ticked here and the loop below clears the other two.
    check(views[view.seeArchive], true);
    for (int v = 0; v < 3; ++v)
        if (v != view.seeArchive)
            check(views[v], false);
    TRegisterQuickFilters &q = DocRegisterState().quick;
    q.OtbDatOpl = view.payDates;
    q.OtbDatOplFrom = view.payFrom;
    q.OtbDatOplTo = view.payTo;
    q.OtbNumDoc = view.number;
    q.OtbNumDocText = view.numberText;
    check("NDatOpl", view.payDates);
    check("NOtbNumDoc", view.number);
    // Without the totals right no totals at all, whatever was stored.
    if (!m_allowed(QStringLiteral("Reestr_show_itog")))
        for (const char *item : kTotalsItems)
            check(item, false);
    showAllowedSettings();
    m_colours->highlight.billInfo = view.billInfo || ProgramSettings().common.SLCTSPRKTK;
    m_colours->highlight.missingControl = view.missingControl;
    m_colours->highlight.unpaidDates = view.unpaidDates;
    m_colours->highlight.markedColour = ProgramSettings().common.pokazotmet;
    m_colours->highlight.deliveryPoints =
        TSaveConfig::Create(DestWorkstation, QStringLiteral("Common")).ReadBool(QStringLiteral("FishColor"), false);
    showPanels();
}

// Brings the visible panels into line with the switches. It can be called at any time, but the
// panels get their texts elsewhere, so a newly shown total also needs a reopen or drawExtraTotals.
void TForm100::showPanels()
{
    const auto on = [this](const char *item) { return switchOn(item); };
    m_status->setVisible(on("NITOG"));
    m_retail->setVisible(on("NROZN"));
    if (on("NITOGVALUT"))
        makeCurrencyBoxEditable();
    m_currency->setVisible(on("NITOGVALUT"));
    static const char *const lineItems[] = {"NITOGNALPR", "NitogNalog", "NUCHET", "NITOGKOLFAS"};
    bool anyLine = false;
    for (int i = 0; i < 4; ++i) {
        m_linePanels[i]->setVisible(on(lineItems[i]));
        anyLine = anyLine || on(lineItems[i]);
    }
    // Tells the model whether the totals that need the document lines are wanted. The next reopen
    // uses it, which is why a changed total calls this method first and reopens afterwards.
    m_model->lineTotals = anyLine;
    m_volume->setVisible(on("NVolume"));
    m_discount->setVisible(on("Ndorva_nac"));
    m_linesBox->setVisible(on("N19"));
    // The grids have to exist before the panel appears. In the archive the payment panel stays
    // hidden whatever the switch says, and openPaymentPanes leaves its data sets closed there too.
    if (on("NPlatDoc") && !archiveMode())
        buildPaymentPanes();
    m_payPanel->setVisible(on("NPlatDoc") && !archiveMode());
    alignLines();
}

// Decides which pane takes the spare height when the window is resized. With the lines hidden the
// list takes it, whatever "N20" says.
void TForm100::alignLines()
{
    const bool lines = switchOn("N19");
    // "N20" keeps the lines' height and lets the list take what is left; else the list keeps its own.
    const bool linesKeep = switchOn("N20") || !lines;
    m_split->setStretchFactor(0, linesKeep ? 1 : 0);
    m_split->setStretchFactor(2, linesKeep ? 0 : 1);
    QList<int> sizes = m_split->sizes();
    // Gives a squeezed list up to 20 pixels back from the lines, but leaves the lines at least 40.
    // Heights of 5 and 100 become 20 and 85; heights of 5 and 50 become 15 and 40, since the lines
    // can spare just 10.
    if (lines && sizes.size() > 2 && sizes[0] < 20 && sizes[2] > 40) {
        const int back = std::min(20 - sizes[0], sizes[2] - 40);
        sizes[0] += back;
        sizes[2] -= back;
        m_split->setSizes(sizes);
    }
}

void TForm100::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    // The restoring below belongs to the first show; hiding the window and showing it again must
    // not throw away the current view.
    if (!m_firstShowPending)
        return;
    m_rows.ResetTypeColumn(0, false);
    RestoreGridLayouts(QStringLiteral("0"));
    const TRegisterView view = LoadRegisterView();
    DocRegisterState().RegisterSortOrder = view.sort;
    // Setting the tab emits currentChanged, and changeTab would open the register before the view
    // is applied. The flag makes it return at once, and the list is read a single time below.
    m_switching = true;
    m_sort->blockSignals(true);
    m_sort->setCurrentIndex(view.sort);
    m_sort->blockSignals(false);
    m_page = view.page;
    m_tabs->setCurrentIndex(view.page);
    m_switching = false;
    applyView(view);
    // After applyView, because the sizes count for panes that are visible by then. The note's
    // height is not stored and is taken from its size hint.
    if (view.keepSizes)
        m_split->setSizes({view.listHeight, m_note->sizeHint().height(), view.linesHeight, view.paymentsHeight});
    if (m_currency->isVisibleTo(this))
        fillCurrencies();
    // The stored tab may be closed to this login. The window cannot close inside its own show
    // event, so the closing is queued; a failed opening below is handled in the same way.
    if (!RegisterTabAllowed(m_page, archiveMode(), m_allowed)) {
        ShowInfo(RegisterRefusalText());
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    const bool opened = ReopenRegister(m_page);
    m_firstShowPending = false;
    if (!opened)
        QTimer::singleShot(0, this, &QWidget::close);
}

// The one way the list is read again. A negative page means the current one. On failure the error
// is shown, the columns of the old page are put back and m_page is unchanged, so callers can
// restore their own control from the result. On success the captions, the rows and the totals are
// refreshed in that order.
bool TForm100::ReopenRegister(int page)
{
    if (page < 0)
        page = m_page;
    m_change->hide();
    // The page's own columns are set before the reading, because the model is told which optional
    // columns are visible and reads for those.
    m_rows.ResetTypeColumn(page, false);
    m_model->SetShownColumns(m_rows.VisibleOptionalColumns());
    if (!m_model->Reopen(page, archiveMode())) {
        ShowError(m_model->lastError());
        m_rows.ResetTypeColumn(m_page, false);
        return false;
    }
    m_page = page;
    const QString bill = m_model->shownBillText();
    showCaptions(page);
    // The way back to the whole list is offered once a bill has narrowed it; its command then just
    // reopens the tab.
    if (QAction *all = menuItem(QStringLiteral("NSchVseNakl")); all && !bill.isEmpty())
        all->setVisible(true);
    if (switchOn("NChangeNameOrg")) {
        // One label for each page, 0 to 4. It is set after ResetTypeColumn, so the fixed wording
        // replaces whatever label the page's columns came with.
        static const char *const orgLabels[] = {"Кому отпущен/От кого получен", "Кому отпущен товар",
                                                "Имя плательщика по счету", "От кого получен товар",
                                                "Кому отпущен/От кого получен"};
        m_rows.dataSet().fieldByName(QStringLiteral("ORGANIZNKL")).setDisplayLabel(QString::fromUtf8(orgLabels[page]));
    }
    m_linesBox->setTitle(RegisterLinesCaption(page));
    fillList();
    m_status->setText(m_model->actualTotals());
    m_retail->setText(RetailTotalsText(m_model->kindTotals(), m_status->isVisibleTo(this)));
    const TLinePanels &p = m_model->linePanels();
    m_linePanels[0]->setText(p.nalpr);
    m_linePanels[1]->setText(p.nalog);
    m_linePanels[2]->setText(p.uchet);
    m_linePanels[3]->setText(p.kolfas);
    // Before drawExtraTotals, which tests whether the currency panel is visible before it computes
    // that total.
    showPanels();
    drawExtraTotals();
    return true;
}

// Gathers rights, filters and settings into plain inputs and lets RegisterCaptions word the texts,
// so the wording does not depend on the widgets. A list narrowed to a bill gets the bill's text
// added to the window title.
void TForm100::showCaptions(int page)
{
    TRegisterCaptionInputs in;
    in.page = page;
    in.archive = archiveMode();
    in.customerOrders = m_tmpInterface == 253;
    in.archiveTtn = ProgramSettings().common.SLCTSPRKTK && !m_allowed(QStringLiteral("NARCRASHNAKL"));
    in.invoicesShipControl = m_model->filters.invoicesShipControl;
    in.billsShipControl = m_model->filters.billsShipControl;
    in.onlyReturns = !m_allowed(QStringLiteral("NPRIHCORRNAKLVOZVR"));
    in.accountedForced = RegisterAccountedForced(page, m_allowed);
    in.archiveView = m_model->filters.archiveView;
    in.accountedStrip = m_model->filters.accountedStrip;
    in.accountedQuick = m_model->filters.accountedQuick;
    in.quick = DocRegisterState().quick;
    const TRegisterCaptions c = RegisterCaptions(in);
    const QString bill = m_model->shownBillText();
    setWindowTitle(c.window + (bill.isEmpty() ? QString() : QStringLiteral(", по счету ") + bill));
    m_archive->setText(c.archiveItem);
    m_archiveButton->setText(c.archiveButton);
    m_archiveButton->setToolTip(c.archiveHint);
}

// Reached from the settings button and from the menu item "N14"; the right is tested here so that
// it holds for both. settingsMenu() also makes sure that the menu has its items before it is
// placed.
void TForm100::ShowFormMenu()
{
    if (!m_allowed(QStringLiteral("ZAKRYTFORM"))) {
        ShowAccessDenied();
        return;
    }
    // Without "FormNakl" the menu opens where the form button is, not at the mouse.
    const auto *button = findChild<QToolButton *>(QStringLiteral("Button5"));
    settingsMenu()->popup(m_allowed(QStringLiteral("FormNakl")) || !button ? QCursor::pos()
                                                                       : button->mapToGlobal(QPoint(0, button->height())));
}

void TForm100::fillCurrencies()
{
    // Needed before setCurrentText: a box that is not editable ignores a text missing from its
    // list, and the stored code may no longer be there.
    makeCurrencyBoxEditable();
    // Filling must not choose the first code for the stored one.
    m_currencyBox->blockSignals(true);
    FillCurrencyCombo(m_model->database(), *m_currencyBox);
    m_currencyBox->setCurrentText(m_totalsCurrency);
    m_currencyBox->blockSignals(false);
}

void TForm100::makeCurrencyBoxEditable()
{
    // Made editable when its panel is first shown: most users never show it,
    // and the line edit and completer it makes cost every opening.
    if (m_currencyBox->isEditable())
        return;
    m_currencyBox->blockSignals(true);
    m_currencyBox->setEditable(true);
    m_currencyBox->blockSignals(false);
}

// Computes the totals that the model's reopen does not deliver, from the same source as the list
// last read. A database error ends this group with a message, but the salary total has its own
// handling and is still tried.
void TForm100::drawExtraTotals()
{
    const TTotalsSource &source = m_model->totalsSource();
    const mrl::db::Database &db = m_model->database();
    try {
        if (m_currency->isVisibleTo(this))
            m_currencyText->setText(CurrencyTotalsText(ComputeCurrencyTotals(db, source, m_totalsCurrency)));
        // The volume total depends on the column "SumBall1". If that column has been hidden since,
        // the switch is turned off instead of showing a figure without its column.
        if (switchOn("NVolume") && !m_rows.dataSet().fieldByName(QStringLiteral("SumBall1")).isVisible()) {
            setSwitch("NVolume", false);
            m_volume->hide();
        }
        if (switchOn("NVolume"))
            m_volume->setText(MarkedVolumeText(db, source));
        if (switchOn("Ndorva_nac"))
            m_discount->setText(DiscountLineText(ComputeSumsWithoutDiscount(db, source, m_page)));
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    drawSalary();
}

// Whether the salary line appears depends on the label of the column "NAME_TVR" together with the
// seven totals switches below. The line is hidden first, so a failed computation or a changed
// label leaves no old figure on screen.
void TForm100::drawSalary()
{
    bool anyTotals = false;
    for (const char *item : {"NITOG", "NROZN", "NITOGVALUT", "NITOGNALPR", "NitogNalog", "NUCHET", "NITOGKOLFAS"})
        anyTotals = anyTotals || switchOn(item);
    const QString label = m_rows.dataSet().fieldByName(QStringLiteral("NAME_TVR")).displayLabel();
    m_salary->hide();
    if (!IsSalaryLabel(label, anyTotals))
        return;
    try {
        m_salary->setText(SalaryTotalText(ComputeSalaryTotal(m_model->database(), m_model->totalsSource())));
        m_salary->show();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Hands the model's rows to the list without reading them again; changing a figure group is
// therefore a matter of calling this and not a reopen.
void TForm100::fillList()
{
    const auto &rows = m_model->rows();
    // The delivery marks of every row colour the list; the figures of the
    // groups shown are read as rows come on screen, a block at a time.
    QSet<int> marked;
    // The marks are computed for the whole list in one go, since the colouring needs them up
    // front. An error is reported and the list is still loaded, with the marks found so far.
    if (m_colours->highlight.deliveryPoints) {
        QList<TRegisterRow> keys;
        keys.reserve(rows.size());
        for (const TRegisterListRow &row : rows)
            keys << TRegisterRow{row.id, row.kind, row.sum};
        try {
            for (const auto &[id, f] : ComputeRowFigures(m_model->database(), keys, FigPointMark, m_model->archive(),
                                                         0, {}, &m_model->totalsSource()))
                if (f.deliveryMark)
                    marked.insert(id);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    }
    TRegisterList::FigureSource figures;
    if (const unsigned groups = m_rows.VisibleFigureGroups(); groups != 0) {
        // The function outlives this method, so these values are copied into it. Blocks read later
        // are then computed with the same mode, decimals and stamp group as the first one.
        const bool archive = m_model->archive();
        const int digits = DecimalsSettings().Znak_drb;
        const QString stamps = ProgramSettings().registers.KolichMarok;
        figures = [this, groups, archive, digits, stamps](const QList<TRegisterRow> &block) {
            try {
                return ComputeRowFigures(m_model->database(), block, groups, archive, digits, stamps);
            } catch (const mrl::Error &e) {
                // Rows are read while painting: the message waits for the paint to end.
                QTimer::singleShot(0, this, [message = e.message()] { ShowError(message); });
                // An empty result leaves the figures of this block out; the rows themselves are
                // still shown.
                return std::map<int, TRowFigures>();
            }
        };
    }
    m_list->setUpdatesEnabled(false);
    m_rows.Load(rows, m_model->shownColumns(), std::move(figures), std::move(marked), canSeePrices());
    m_list->setUpdatesEnabled(true);
    // With no rows there is none to become current, so the panes are emptied here and not left
    // showing the former document.
    if (rows.isEmpty())
        showLines();
}

// Follows the current row. The shared id is written first because openLines, openPaymentPanes and
// showNote read it from there instead of taking a parameter; 0 stands for no document. An open
// window of additional expenses is told to follow last.
void TForm100::showLines()
{
    const TRegisterListRow *row = m_rows.RowAt(m_rows.dataSet().currentRow());
    DocRegisterState().CurrentRegisterDocId = row ? row->id : 0;
    openLines();
    openPaymentPanes();
    showNote();
    if (TFrmDopRash *w = DopRashWindow())
        w->Follow();
}

void TForm100::showChart()
{
    if (!m_rows.dataSet().isActive())
        return;
    // The panes would reopen for every row the chart walks.
    m_linesSet->close();
    ShowGraph(m_rows.dataSet(), windowTitle(), QStringLiteral("QueryNakl"));
    showLines();
}

// Closes the pane first, so switching "N19" off also empties it. The statement is rebuilt for each
// document because its columns depend on the fields and its table on the archive mode. An error is
// shown and leaves the pane closed.
void TForm100::openLines()
{
    m_linesSet->close();
    if (!switchOn("N19"))
        return;
    // The line's own lot: warehouse, article, lot (empty when none) and expiry date.
    const QString lot = QStringLiteral("s.ID_SCLAD = l.ID_SCLAD AND s.ARTICUL = l.NAME_PREDM"
                                       " AND COALESCE(s.PARTIA, '') = COALESCE(l.PARTIA, '')"
                                       " AND (s.SROK = l.SROK OR (s.SROK IS NULL AND l.SROK IS NULL))");
    // The aggregate makes the subquery return exactly one row, as a value in a SELECT list
    // requires: several matching lots still give one value, and no lot gives NULL.
    const auto ofLot = [&lot](const char *what) {
        return QStringLiteral("(SELECT %1 FROM SCL_SROK s WHERE %2)").arg(QLatin1String(what), lot);
    };
    // Pairs a field with the expression that yields it. For "fasovka", 24 pieces at 12 to a pack
    // give 2; a negative pack size is a multiplier, so -5 with 3 pieces gives 15; zero gives NULL.
    // "VAlRENTAB" of 120 sold against 100 accounted is 20, and a base of 0.001 or less gives NULL,
    // which avoids the division by zero. "Predp_Nalpr" at 5 percent on a retail sum of 200 is 10.
    const QList<TSelectColumn> columns{
        {"NAME_PREDM", {}}, {"NAME_ARTIC", QStringLiteral("a.NAME_ARTIC")}, {"KOLC_PREDM", {}}, {"CENA_PREDM", {}},
        {"SUM_PREDM", {}}, {"PARTIA", {}}, {"SROK", {}}, {"NACENKA", {}}, {"SUM_UCHET", {}}, {"COD_VALUT", {}},
        {"VALUT_CENA", {}}, {"SUM_VALUT", {}}, {"KOLC_OPL", {}}, {"SUM_OPL", {}}, {"SUMVAL_OPL", {}},
        {"UNICUM_NUM", {}}, {"RECNO", {}}, {"OPLATA_SCH", {}}, {"OTMETKA", {}}, {"VOZVRAT_PR", {}}, {"ID_SCLAD", {}},
        {"scladname", QStringLiteral("(SELECT r.NAME_SCLAD FROM SCLAD_R r WHERE r.ID_SCLAD = l.ID_SCLAD)")},
        {"S50P", ofLot("MAX(s.S50P)")}, {"S75P", ofLot("MAX(s.S75P)")}, {"S100P", ofLot("MAX(s.S100P)")},
        {"NAL_PROD", QStringLiteral("a.NAL_PROD")},
        {"Predp_Nalpr", QStringLiteral("ABS(COALESCE(a.NAL_PROD, 0) * COALESCE(l.SUM_ROZN, 0) / 100)")},
        {"fasovka", QStringLiteral("CASE WHEN a.EDN_V_UPAK > 0 THEN l.KOLC_PREDM / a.EDN_V_UPAK"
                                   " WHEN a.EDN_V_UPAK < 0 THEN a.EDN_V_UPAK * (-l.KOLC_PREDM) END")},
        {"BALL1", {}}, {"BALL2", {}}, {"BALL3", {}}, {"BALL4", {}},
        {"kolball5", QStringLiteral("CASE WHEN COALESCE(a.BALL5, 0) <> 0 THEN l.KOLC_PREDM / a.BALL5 ELSE 0 END")},
        {"VAlRENTAB", QStringLiteral("CASE WHEN ABS(COALESCE(l.SUM_UCVAL, 0)) > 0.001"
                                     " THEN (COALESCE(l.SUM_VALUT, 0) - l.SUM_UCVAL) * 100 / l.SUM_UCVAL END")},
        {"OS_OTM", {}}, {"edin_izmer", QStringLiteral("a.EDIN_IZMER")}, {"REZ_KOLCH", QStringLiteral("a.REZ_KOLCH")},
        {"KON_KOLCH", QStringLiteral("a.KON_KOLCH")}, {"NGTD", ofLot("MAX(s.PPRIM)")},
        {"all_artc_country",
         QStringLiteral("(SELECT MAX(c.COUNTRY) FROM ALL_ARTC c WHERE c.COD_ARTIC = l.NAME_PREDM)")},
        {"srok_n9", ofLot("SUM(s.N9)")}, {"srok_pprim", ofLot("MAX(s.PPRIM)")},
    };
    // The keys the marks, payments and colouring rules read are always fetched.
    static const QStringList keys{QStringLiteral("UNICUM_NUM"), QStringLiteral("OPLATA_SCH"), QStringLiteral("KOLC_OPL"),
                                  QStringLiteral("SUM_OPL"),    QStringLiteral("SUMVAL_OPL"), QStringLiteral("OTMETKA"),
                                  QStringLiteral("VOZVRAT_PR"), QStringLiteral("RECNO")};
    const QString table = m_model->archive() ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    // The left join keeps lines whose article is missing from the warehouse's catalogue; their
    // joined columns are then empty. RECNO settles the order of lines with equal numbers.
    m_linesSet->setSql(QStringLiteral("SELECT %1 FROM %2 l LEFT JOIN SCL_ARTC a ON a.COD_ARTIC = l.NAME_PREDM"
                                      " AND a.ID_SCLAD = l.ID_SCLAD WHERE l.UNICUM_NUM = :id"
                                      " ORDER BY l.NUM_PREDMT, l.RECNO")
                           .arg(BuildSelectFromFields(*m_linesSet, keys, columns), table));
    m_linesSet->setParam(QStringLiteral("id"), DocRegisterState().CurrentRegisterDocId);
    try {
        m_linesSet->open();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// The two payment panes form a master and a detail, and "NplatAll" decides which is which.
// Switched on, the document's payments lead and the goods follow the chosen payment; switched off,
// the document's paid goods lead and the payment follows the chosen line. With the panes switched
// off or in the archive both stay closed.
void TForm100::openPaymentPanes()
{
    m_paySet->close();
    m_paidSet->close();
    if (!switchOn("NPlatDoc") || archiveMode())
        return;
    const bool all = switchOn("NplatAll");
    QStringList payColumns, paidColumns;
    // The statements are built from the declared fields, so a field added to either data set must
    // exist in its table. Just the article's name comes from the joined catalogue.
    for (const mrl::data::Field *f : m_paySet->fields())
        payColumns << QStringLiteral("p.") + f->name();
    for (const mrl::data::Field *f : m_paidSet->fields())
        paidColumns << (f->name() == QLatin1String("NAME_ARTIC") ? QStringLiteral("a.NAME_ARTIC")
                                                                 : QStringLiteral("m.") + f->name());
    const QString paid = QStringLiteral("SELECT %1 FROM SCL_PMOV m LEFT JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM"
                                        " AND a.ID_SCLAD = m.ID_SCLAD WHERE ")
                             .arg(paidColumns.join(QStringLiteral(", ")));
    const QString pay = QStringLiteral("SELECT %1 FROM SCL_PLAT p WHERE ").arg(payColumns.join(QStringLiteral(", ")));
    const int doc = DocRegisterState().CurrentRegisterDocId;
    // The master's current key, for the first opening of its detail.
    const auto key = [](mrl::data::DataSet &master) {
        return master.isEmpty() ? QVariant(0) : master.fieldByName(QStringLiteral("UNICUM_PLT")).value();
    };
    try {
        // Both are set up while closed; the master opens first.
        mrl::data::SqlDataSet *master = all ? m_paySet : m_paidSet;
        mrl::data::SqlDataSet *detail = all ? m_paidSet : m_paySet;
        // The last call may have linked the two the other way round. The link is undone before the
        // new roles are set, or each would be the master of the other.
        master->setMaster(nullptr, {});
        if (all) {
            // Every payment of the document; the paid goods of the chosen one.
            m_paySet->setSql(pay + QStringLiteral("p.UNICUM_PLT IN (SELECT UNICUM_PLT FROM SCL_PMOV WHERE UNICUM_NUM = :doc)"
                                                  " ORDER BY p.DATE_P_POR, p.UNICUM_PLT"));
            m_paidSet->setSql(paid + QStringLiteral("m.UNICUM_PLT = :UNICUM_PLT ORDER BY m.RECNO"));
        } else {
            // The paid goods of the document; the payment of the chosen line.
            m_paidSet->setSql(paid + QStringLiteral("m.UNICUM_NUM = :doc ORDER BY m.RECNO"));
            m_paySet->setSql(pay + QStringLiteral("p.UNICUM_PLT = :UNICUM_PLT"));
        }
        m_paySet->setParam(QStringLiteral("doc"), doc);
        m_paidSet->setParam(QStringLiteral("doc"), doc);
        master->open();
        // The first key is given by hand before the link is made; an empty master gives 0. From
        // then on the detail follows the master's current row.
        detail->setParam(QStringLiteral("UNICUM_PLT"), key(*master));
        detail->setMaster(master, {QStringLiteral("UNICUM_PLT")});
        // Opened here unless setting the master has already done it.
        if (!detail->isActive())
            detail->open();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Reads the note with a query of its own, from the archive or the live table to match the list.
// The box is cleared before the query, so an empty list, a missing document or an error does not
// leave the former note standing.
void TForm100::showNote()
{
    const bool on = switchOn("ndopinf_po");
    m_note->setVisible(on);
    if (!on)
        return;
    m_note->clear();
    const int doc = DocRegisterState().CurrentRegisterDocId;
    if (doc == 0)
        return;
    try {
        mrl::db::Query q(m_model->database(), QStringLiteral("SELECT PRIMECH_PO FROM %1 WHERE UNICUM_NUM = :id")
                                                  .arg(archiveMode() ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL")));
        q.bind(QStringLiteral("id"), doc);
        q.exec();
        if (q.next())
            m_note->setPlainText(q.value(0).toString());
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Changes the page in steps that can fail: the right, then the reading. After either failure the
// tab bar goes back to the former page, so the bar and the list agree.
void TForm100::changeTab(int page)
{
    // A stale signal after the bar was put back is not a choice.
    if (m_switching || page == m_page || page != m_tabs->currentIndex())
        return;
    const int previous = m_page;
    // Putting the tab back emits the same signal again; the flag keeps that from being treated as
    // a choice of the user.
    auto goBack = [&] {
        m_switching = true;
        m_tabs->setCurrentIndex(previous);
        m_switching = false;
    };
    if (!RegisterTabAllowed(page, archiveMode(), m_allowed)) {
        goBack();
        ShowInfo(RegisterRefusalText());
        return;
    }
    // The template tabs are those of a single page, so the template filter chosen there is dropped
    // before the new page is read.
    resetTemplateFilter(database(), -1);
    if (!ReopenRegister(page)) {
        goBack();
        return;
    }
    // Once the page is open, the strip is refilled with the templates of that page.
    fillTemplateTabs(page);
}

// Fills the strip with three tabs that carry no tab data; that absence is how the other methods
// tell them from template tabs. Their index is also the value of accountedQuick: 0 no choice, 1
// accounted, 2 not accounted.
void TForm100::fillAccountedTabs()
{
    const QSignalBlocker quiet(m_accounted);
    while (m_accounted->count() > 0)
        m_accounted->removeTab(0);
    for (const char *t : {"Все", "Учитываемые", "Неучитываемые"})
        m_accounted->addTab(QString::fromUtf8(t));
    m_accounted->setCurrentIndex(0);
    m_model->filters.accountedQuick = 0;
}

// Removes tabs from the end as long as they carry data. A strip of template tabs is emptied
// completely, while the three accounted tabs have no data and stay.
void TForm100::deleteTemplateTabs()
{
    const QSignalBlocker quiet(m_accounted);
    while (m_accounted->count() > 0 && m_accounted->tabData(m_accounted->count() - 1).isValid())
        m_accounted->removeTab(m_accounted->count() - 1);
}

// Old template tabs go first, so switching "NUCH_DOC" off or moving to a page without templates
// leaves none behind. When there are templates, the accounted tabs are removed as well, because
// the strip holds one kind at a time.
void TForm100::fillTemplateTabs(int page)
{
    if (!TemplateTablesExist(database()))
        return;
    deleteTemplateTabs();
    if (!switchOn("NUCH_DOC"))
        return;
    const QList<TTemplateMenuRow> templates = RegisterPageTemplates(database(), page);
    if (templates.isEmpty())
        return;
    const QSignalBlocker quiet(m_accounted);
    while (m_accounted->count() > 0)
        m_accounted->removeTab(0);
    for (const TTemplateMenuRow &t : templates)
        m_accounted->setTabData(m_accounted->addTab(t.code), TemplateKindTag(t.tmId));
    // The closing tab for all documents also gets a tag, so it counts as a template tab in
    // changeStripTab and deleteTemplateTabs.
    m_accounted->setTabData(m_accounted->addTab(QString::fromUtf8(kFilterAllCaption)), kFilterAllTag);
    // Freshly filled, nothing is chosen yet: "Все", the filter as it is.
    m_accounted->setCurrentIndex(m_accounted->count() - 1);
}

// Serves both kinds of strip. On the accounted strip tab 2 carries no data, so the template filter
// is cleared with -1 and accountedQuick becomes 2. On the template strip the tab's tag chooses the
// filter and accountedQuick stays 0. If the reopen fails, the former accountedQuick is put back.
void TForm100::changeStripTab(int index)
{
    const int previous = m_model->filters.accountedQuick;
    m_model->filters.accountedQuick = 0;
    const QVariant tag = m_accounted->tabData(index);
    // A template tab chooses its template filter; the others clear it.
    resetTemplateFilter(database(), tag.isValid() ? tag.toInt() : -1);
    if (!tag.isValid())
        m_model->filters.accountedQuick = index;
    if (!ReopenRegister())
        m_model->filters.accountedQuick = previous;
}

void TForm100::closeEvent(QCloseEvent *event)
{
    // Closing is a waste of time, so it is answered; the window closes all the same.
    if (!QCoreApplication::closingDown() && !m_allowed(QStringLiteral("NOTZAKRREESTR")))
        ShowCannotCloseWindow();
    TMarelSave::closeEvent(event);
    // The base class may refuse the close; the template filter is dropped only once the window is
    // really going.
    if (event->isAccepted())
        resetTemplateFilter(database(), -1);
}

// Choosing one of the fixed orders ends the ordering by a column; the model is told so before
// setSort reopens the list.
void TForm100::changeSort(int index)
{
    if (index == DocRegisterState().RegisterSortOrder)
        return;
    m_orderColumn.clear();
    m_model->SetOrderColumn(QString());
    setSort(index);
}

// ReopenRegister takes no order, so the new one is put into the shared state before the call. The
// box's signals are blocked while it is set, as changeSort would otherwise be entered from here.
void TForm100::setSort(int order)
{
    TDocRegisterState &state = DocRegisterState();
    const int previous = state.RegisterSortOrder;
    state.RegisterSortOrder = order;
    // The failed order is not kept: the box, the items and the list agree again.
    const int shown = ReopenRegister() ? order : previous;
    state.RegisterSortOrder = shown;
    m_sort->blockSignals(true);
    m_sort->setCurrentIndex(shown);
    m_sort->blockSignals(false);
    static const char *const items[] = {"N7", "N8", "N36", "N37", "NInd", "NGD"};
    for (int i = 0; i < 6; ++i)
        menuItem(QLatin1String(items[i]))->setChecked(i == shown);
}

// Calculated columns are left alone. Calling it again for the same column turns the direction
// round: ascending becomes descending and back. Column and direction are remembered only after the
// model has accepted the column, so a rejected one leaves the present order standing.
void TForm100::orderBy(const QString &column)
{
    if (TRegisterList::IsCalculated(column))
        return;
    const bool descending = column == m_orderColumn ? !m_orderDescending : m_orderDescending;
    if (!m_model->SetOrderColumn(column, descending))
        return;
    m_orderColumn = column;
    m_orderDescending = descending;
    ReopenRegister();
}

// The box has already changed when this runs. A refused tab or a failed reading puts it back with
// its signals blocked, since flipping it openly would enter this method again.
void TForm100::toggleArchive(bool)
{
    if (QAction *all = menuItem(QStringLiteral("NDelAll")))
        all->setEnabled(archiveMode());
    if (!RegisterTabAllowed(m_page, archiveMode(), m_allowed)) {
        m_archive->blockSignals(true);
        m_archive->setChecked(!m_archive->isChecked());
        m_archive->blockSignals(false);
        ShowInfo(RegisterRefusalText());
        return;
    }
    if (!ReopenRegister()) {
        m_archive->blockSignals(true);
        m_archive->setChecked(!m_archive->isChecked());
        m_archive->blockSignals(false);
    }
    // An archived copy is not corrected.
    for (const char *name : {"N13", "N30"})
        if (QAction *a = menuItem(QLatin1String(name)))
            a->setEnabled(!archiveMode());
}

QMenu *TForm100::settingsMenu() const
{
    // The late building changes the window, but for callers it is part of looking the menu up,
    // hence the cast in a const method.
    const_cast<TForm100 *>(this)->buildSettingsMenu();
    return m_settings;
}

// Looks in the settings menu if it is built, then in the register's menu, and builds the settings
// menu only when the name was found in neither. Asking for "N53" therefore costs no building,
// while asking for "NUCH" may. The result is null for an unknown name.
QAction *TForm100::menuItem(const QString &name) const
{
    if (m_settingsBuilt)
        if (QAction *a = m_settings->findChild<QAction *>(name))
            return a;
    if (QAction *a = m_register ? m_register->findChild<QAction *>(name) : nullptr)
        return a;
    return m_settingsBuilt ? nullptr : settingsMenu()->findChild<QAction *>(name);
}

// Reads the state without needing the menu. An unknown name stops a debug build at the assertion
// and counts as off in a release build.
bool TForm100::switchOn(const char *item) const
{
    const int i = switchIndex(item);
    Q_ASSERT(i >= 0);
    return i >= 0 && m_switches[std::size_t(i)];
}

// Keeps the stored state and the menu's tick together. setChecked emits toggled but not triggered,
// so the item's handler does not run and nothing is reopened; the caller has to do that itself.
void TForm100::setSwitch(const char *item, bool on)
{
    const int i = switchIndex(item);
    Q_ASSERT(i >= 0);
    if (i < 0)
        return;
    m_switches[std::size_t(i)] = on;
    if (m_settingsBuilt)
        m_settings->findChild<QAction *>(QLatin1String(item))->setChecked(on);
}

// Called at the end of applyView and again at the end of buildSettingsMenu, because either can
// come first. Before the menu is built there is nothing to adjust.
void TForm100::showAllowedSettings()
{
    if (!m_settingsBuilt)
        return;
    menuItem(QStringLiteral("NUCHET"))->setEnabled(canSeePrices());
    if (!m_allowed(QStringLiteral("Reestr_show_itog")))
        for (const char *item : kTotalsItems)
            menuItem(QLatin1String(item))->setVisible(false);
}

// A result other than 1 changes nothing. The list needs a reopen because its query depends on the
// visible columns, and its column order is dropped since that column may just have been hidden.
// For the other panes it is enough to reopen them for the current document.
void TForm100::chooseColumns(mrl::ui::DataGrid *grid, bool reopen)
{
    if (ChooseDataSetColumns(*grid->dataSet(), this) != 1)
        return;
    hideForbiddenColumns();
    if (reopen) {
        m_orderColumn.clear();
        m_model->SetOrderColumn(QString());
        autoSave();
        ReopenRegister();
    } else {
        showLines();
    }
}

void TForm100::buildSettingsMenu()
{
    if (m_settingsBuilt)
        return;
    // Set before the items are made: menuItem is called further down, and without the flag a name
    // not found would start the building again.
    m_settingsBuilt = true;
    // A checkable item shows its switch and writes its changes back.
    const auto bind = [this](QAction *a, const char *name) {
        const int i = switchIndex(name);
        Q_ASSERT(i >= 0);
        if (i < 0)
            return;
        // The tick is taken from the switch before the connection is made, so building the menu
        // does not write the states back.
        a->setChecked(m_switches[std::size_t(i)]);
        connect(a, &QAction::toggled, this, [this, i](bool on) { m_switches[std::size_t(i)] = on; });
    };
    // Makes an item, names it and hangs it under m_settings, whichever submenu displays it. A
    // click emits toggled before triggered, so by the time the handler runs the switch written in
    // bind already has the new state; handlers can rely on switchOn.
    auto item = [this, bind](QMenu *menu, const char *name, const char *caption, bool checkable, auto handler) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setParent(m_settings);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(checkable);
        if (checkable)
            bind(a, name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu *columns = m_settings->addMenu(QStringLiteral("Настройка видимых колонок "));
    columns->setObjectName(QStringLiteral("NVisibleJour"));
    item(columns, "N10", "Реестр накладных", false, [this] { chooseColumns(m_list, true); });
    item(columns, "N16", "Товары по накладной или счету", false, [this] { chooseColumns(m_lines, false); });
    item(columns, "N17", "Платежные документы", false, [this] { chooseColumns(paymentsPane(), false); });
    item(columns, "N18", "Оплаченные товары", false, [this] { chooseColumns(paidGoodsPane(), false); });
    const struct {
        const char *name, *caption;
        TFigureGroup group;
    } groups[] = {{"NColTaxes", "Налоги по ставкам", FigTaxes},
                  {"NColUchet", "Учетные суммы и торговая надбавка", FigAccounting},
                  {"NColNacenka", "Общий % наценки", FigMarkup},
                  {"NColFasovok", "Фасовки", FigPacks}};
    for (const auto &g : groups) {
        const TFigureGroup group = g.group;
        // Figures are not part of the list's query, so reloading the rows into the list is enough.
        // The forbidden columns are hidden again in between, because a group may contain purchase
        // sums.
        item(columns, g.name, g.caption, true, [this, group](bool on) {
            m_rows.SetFigureGroupVisible(group, on);
            hideForbiddenColumns();
            fillList();
        });
    }
    buildLayoutItems();

    QMenu *extra = m_settings->addMenu(QStringLiteral("Дополнительные отборы реестра"));
    extra->setObjectName(QStringLiteral("NDOPOTBOR"));
    // The filter sits in the shared quick filters, where the next reading of the register finds
    // it.
    item(extra, "NPLAT_0", "Не показывать нулевые документы", true, [this](bool on) {
        DocRegisterState().quick.OtbNPlat0 = on;
        ReopenRegister();
    });
    item(extra, "NWhoCorr", "Кто корректировал", true, [this] {
        askTextFilter(QStringLiteral("Кто корректировал"), QStringLiteral("Введите имя"),
                      DocRegisterState().quick.OtbWhoCorr, m_lastWhoCorr, "NWhoCorr");
    });
    item(extra, "NBUHSCHETPL", "Бух. счёт", true, [this] {
        askTextFilter(QStringLiteral("Бух. счёт"), QStringLiteral("Введите бух. счёт"),
                      DocRegisterState().quick.OtbBuhSchetPl, m_lastAccount, "NBUHSCHETPL");
    });
    item(extra, "NCRM_DG_NUMBER", "Номер договора", true, [this] { askContract(); });
    QMenu *dateTimes = extra->addMenu(QStringLiteral("Отборы по дате с временем"));
    dateTimes->setObjectName(QStringLiteral("N54"));
    // The two date filters share one handler and differ in the field that gives the caption and in
    // the model's filter they edit.
    for (const auto &[name, column] : {std::pair{"NOTDELDATE", "OTDELDATE"}, std::pair{"NSCLADDATE", "SCLADDATE"}}) {
        const QString caption = m_rows.dataSet().fieldByName(QLatin1String(column)).displayLabel();
        const bool dept = QLatin1String(column) == QLatin1String("OTDELDATE");
        QAction *a = dateTimes->addAction(caption);
        a->setParent(m_settings);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        bind(a, name);
        connect(a, &QAction::triggered, this, [this, a, caption, dept] {
            TDateTimeFilter &f = dept ? m_model->filters.deptDate : m_model->filters.storeDate;
            TDatMin dlg(caption, f, this);
            ExecModal(dlg);
            // The click has already flipped the tick, so it is set from the filter after the
            // dialog, cancelled or not. A reopen follows only if the filter was changed.
            a->setChecked(f.on);
            if (dlg.filterChanged())
                ReopenRegister();
        });
    }
    item(extra, "NDatOpl", "Дата оплаты", true, [this] { askPaymentDates(); });
    item(extra, "NOtbNumDoc", "Номер и доп. номер", true, [this] { askNumber(); });
    item(extra, "NschContr", "С контрольной датой отгрузки меньше текущей даты", true, [this](bool on) {
        // The filter is noted in the model whatever the tab is, but it concerns the bills, so only
        // that tab is read again. The next item does the same for the invoices tab.
        m_model->filters.billsShipControl = on;
        if (m_page == 2)
            ReopenRegister();
    });
    item(extra, "NRNCONTR", "С контрольной датой отгрузки меньше даты отгрузки", true, [this](bool on) {
        m_model->filters.invoicesShipControl = on;
        if (m_page == 1)
            ReopenRegister();
    });
    QMenu *archive = extra->addMenu(QStringLiteral("Показывать архивные документы"));
    // The group makes the three choices exclusive; applyView and SaveSettings keep the same choice
    // as the number 0, 1 or 2.
    auto *views = new QActionGroup(archive);
    const char *const viewItems[][2] = {{"NAllSeeArchiv", "Все"},
                                        {"NUdalSeeArchiv", "Удаленные и исправленные"},
                                        {"NVtorSeeArchiv", "Полученные счета(заказы) и вторичные накладные"}};
    for (int v = 0; v < 3; ++v) {
        QAction *a = item(archive, viewItems[v][0], viewItems[v][1], true, [this, v] {
            // Remembered for the next look at the archive; while live documents are shown there is
            // nothing to read again.
            m_model->filters.archiveView = v;
            if (archiveMode())
                ReopenRegister();
        });
        views->addAction(a);
    }

    // Panes and totals; the line-level totals read every line, so they are off by default.
    item(m_settings, "N19", "Показывать содержание документа", true, [this] {
        showPanels();
        openLines();
    });
    item(m_settings, "N20", "Изменять высоту реестра (содержания)", true, [this] { alignLines(); });
    item(m_settings, "NPlatDoc", "Показывать платежные документы", true, [this] {
        showPanels();
        openPaymentPanes();
    });
    item(m_settings, "NplatAll", "Показать все платежи документа", true, [this] { openPaymentPanes(); });
    item(m_settings, "ndopinf_po", "Показ \"примечания\" документа", true, [this] { showNote(); });
    const char *const totals[][2] = {{"NITOG", "Показывать итоговые  фактические суммы"},
                                     {"NUCHET", "Показывать итоговые учетные суммы"},
                                     {"NROZN", "Показывать итоговые розничные суммы"},
                                     {"NITOGNALPR", "Показывать итоговые налоги с продаж"},
                                     {"NitogNalog", "Показывать итоговые налоги без налога с продаж"},
                                     {"NITOGKOLFAS", "Показывать итоговые количества и фасовки"}};
    // The captured name points to a string literal, so it stays valid after this local table is
    // gone. Accounting totals are switched off again at once for a login without the price right.
    for (const auto &t : totals)
        item(m_settings, t[0], t[1], true, [this, name = t[0]] {
            if (QLatin1String(name) == QLatin1String("NUCHET") && !canSeePrices())
                setSwitch("NUCHET", false);
            updateLineTotals();
        });
    // The list of currencies is read when the total is first wanted, and an empty box is the sign
    // that this has not happened yet.
    item(m_settings, "NITOGVALUT", "Показывать итоговые суммы в валюте", true, [this](bool on) {
        if (on && m_currencyBox->count() == 0)
            fillCurrencies();
        showPanels();
        drawExtraTotals();
    });
    item(m_settings, "NVolume", "Показывать итог.объем по отмеч.док-м (балл 1)", true, [this](bool on) {
        // drawExtraTotals would turn the switch off silently in the same case; here the user has
        // just asked for the total and is told which column is missing.
        if (on && !m_rows.dataSet().fieldByName(QStringLiteral("SumBall1")).isVisible()) {
            setSwitch("NVolume", false);
            QApplication::beep();
            ShowInfo(QStringLiteral("Чтобы показывать эти данные необходимо при настройке реестра вывести поле "
                                    "\"Сумма баллов 1\""));
            return;
        }
        showPanels();
        drawExtraTotals();
    });
    item(m_settings, "Ndorva_nac", "Показывать итог. сумму без скидки", true, [this] {
        showPanels();
        drawExtraTotals();
    });
    // These switches affect colouring alone, so repainting the visible part is enough and nothing
    // is read from the database.
    const auto redraw = [this] {
        m_colours->highlight.billInfo = switchOn("ndopinf") || ProgramSettings().common.SLCTSPRKTK;
        m_colours->highlight.missingControl = switchOn("NContrSrok");
        m_colours->highlight.unpaidDates = switchOn("NNeOPL");
        m_list->viewport()->update();
    };
    item(m_settings, "NContrSrok", "Подсветка не введенных контрольных сроков", true, redraw);
    item(m_settings, "NNeOPL", "Подсветка дат всех неоплаченных документов", true, redraw);
    item(m_settings, "ndopinf", "Подсветка  счетов с непустым полем \"Доп.инф.\"", true, redraw);
    // No action of their own: the switch is recorded by bind, and ReopenRegister or SaveSettings
    // reads it later.
    item(m_settings, "NChangeNameOrg", "Неизменяемое имя поля организации в накладных", true, [] {});
    item(m_settings, "NSaverazmer", "Восстанавливать все размеры", true, [] {});
    const bool templates = m_templatesExist;
    // The accounted strip and the template strip share one tab bar, so turning this on switches
    // the other off and clears the template filter. setChecked does not run the other item's
    // handler, which is why its effects are repeated here.
    item(m_settings, "NUCH", "Показывать быстрый отбор по учитываемым", true, [this](bool on) {
        QAction *byTemplates = menuItem(QStringLiteral("NUCH_DOC"));
        const bool templates = TemplateTablesExist(database());
        byTemplates->setVisible(templates);
        if (on && templates) {
            resetTemplateFilter(database(), -1);
            byTemplates->setChecked(false);
        }
        m_model->filters.accountedStrip = on;
        fillAccountedTabs();
        m_accounted->setVisible(on || byTemplates->isChecked());
        ReopenRegister();
    });
    item(m_settings, "NUCH_DOC", "Показывать быстрый отбор по Шаблонам док-ов.", true, [this](bool on) {
        QAction *accounted = menuItem(QStringLiteral("NUCH"));
        const bool wasAccounted = accounted->isChecked();
        if (!on)
            resetTemplateFilter(database(), -1);
        if (on) {
            accounted->setChecked(false);
            m_model->filters.accountedStrip = false;
            m_model->filters.accountedQuick = 0;
            fillTemplateTabs(m_page);
        } else {
            deleteTemplateTabs();
        }
        m_accounted->setVisible(on || accounted->isChecked());
        // A newly shown template strip stands on its last tab, for all documents, and filters
        // nothing yet. The list is therefore read again only if the strip was switched off or an
        // accounted filter may have been in force until now.
        if (!on || wasAccounted)
            ReopenRegister();
    })->setVisible(templates);
    // The same three rights that applyView demands; lacking one of them disables the item.
    if (!m_allowed(QStringLiteral("N86_only_uch_rsh")) || !m_allowed(QStringLiteral("N86_only_uch_sch"))
        || !m_allowed(QStringLiteral("N86_only_uch_prh")))
        menuItem(QStringLiteral("NUCH"))->setEnabled(false);
    // Storage cells and the operations log stay switched off.
    for (const char *name : {"NRCHRAN", "pmSetupNaklStat"})
        item(m_settings, name, name, false, [] {})->setVisible(false);
    QMenu *draw = m_settings->addMenu(QStringLiteral("Настройка подсветки"));
    draw->setObjectName(QStringLiteral("NCustDraw"));
    draw->menuAction()->setVisible(m_drawExists);
    item(draw, "NDrawNakl", "Накладных и счетов", false,
         [this] { EditRowRules(m_list, QStringLiteral("Накладных и счетов"), database()); });
    item(draw, "NDrawMove", "Товаров по накладной или счету", false,
         [this] { EditRowRules(m_lines, QStringLiteral("Товаров по документу"), database()); });
    showAllowedSettings();
}

void TForm100::buildLayoutItems()
{
    auto item = [this](QMenu *menu, const char *name, const char *caption, auto handler) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setParent(m_settings);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    item(m_settings, "NStandSetupJournal", "Перейти к стандартной форме таблицы", [this] {
        // True asks for the standard form, unlike the other calls, which pass false. The forbidden
        // columns are then hidden once more, and the result is saved before the reopen if saving
        // by itself is switched on.
        m_rows.ResetTypeColumn(m_page, true);
        hideForbiddenColumns();
        autoSave();
        ReopenRegister();
    });
    item(m_settings, "NSaveSetupJournal", "Сохранить текущую форму таблицы", [this] { SaveGridLayouts(QStringLiteral("0")); });
    QMenu *save = m_settings->addMenu(QStringLiteral("Сохранить текущую форму как шаблон"));
    save->setObjectName(QStringLiteral("NSaveForm"));
    QMenu *choose = m_settings->addMenu(QStringLiteral("Выбрать шаблон сохраненной формы"));
    choose->setObjectName(QStringLiteral("NVYBORFORM"));
    // Names of the saving and the choosing item, then their common caption. The layout suffix
    // comes from the position and not from the caption: the third pair uses "3".
    const char *const templates[][3] = {{"N15", "N11", "1"}, {"N22", "N21", "2"}, {"N32", "N31", "Для журнала движения товаров"}};
    for (int t = 0; t < 3; ++t) {
        const QString suffix = QString::number(t + 1);
        item(save, templates[t][0], templates[t][2], [this, suffix] { SaveGridLayouts(suffix); });
        item(choose, templates[t][1], templates[t][2], [this, suffix] {
            // The template is restored first, then the columns are adjusted to the current tab, as
            // the template may have been saved on another one. The reopen is needed because the
            // visible columns decide what is read.
            RestoreGridLayouts(suffix);
            m_rows.ResetTypeColumn(m_page, false);
            autoSave();
            ReopenRegister();
        });
    }
}

// Builds the register's popup menu in the constructor, since the button handlers and setSort look
// for its actions by name. The commands, links and print items of the other modules are added
// between the register's own items, so the order of the calls is the order in the menu.
void TForm100::buildRegisterMenu()
{
    m_register = new QMenu(this);
    m_register->setObjectName(QStringLiteral("PopupMenuReestr"));
    auto item = [this](QMenu *menu, const char *name, const char *caption, auto handler) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setParent(m_register);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The grid with the focus, or the list when no pane has it. The payment grids may not have
    // been made yet and are therefore tested for null.
    const auto activeGrid = [this]() -> mrl::ui::DataGrid * {
        for (mrl::ui::DataGrid *g : {m_lines, m_payments, m_paidGoods})
            if (g && g->hasFocus())
                return g;
        return m_list;
    };
    item(m_register, "N58", "Сделать колонку невидимой", [this, activeGrid] {
        if (mrl::data::Field *f = activeGrid()->selectedField())
            f->setVisible(false);
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    item(m_register, "N59", "Сделать колонку видимой", [this, activeGrid] {
        mrl::ui::DataGrid *grid = activeGrid();
        // Shows the first hidden column in field order, one per call. Fields tagged Hidden are
        // passed over, and forbidden columns are hidden again before the list is read.
        for (mrl::data::Field *f : grid->dataSet()->fields())
            if (!f->isVisible() && f->tag() != mrl::data::FieldTag::Hidden) {
                f->setVisible(true);
                hideForbiddenColumns();
                ReopenRegister();
                return;
            }
        if (mrl::data::Field *f = grid->selectedField())
            f->setVisible(false);
    })->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    item(m_register, "N3", "Поиск", [] { PopupSearchMenu(stDocRegister, QCursor::pos(), false); })
        ->setShortcut(QKeySequence(Qt::Key_F7));
    item(m_register, "NFind", "Поиск значения", [activeGrid] {
        mrl::ui::DataGrid *grid = activeGrid();
        if (grid->selectedField())
            mrl::ui::SearchGrid(*grid);
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    item(m_register, "Nprop", "Информация о записи", [activeGrid] {
        ShowDataSetProperties(*activeGrid()->dataSet());
    });
    item(m_register, "NORDERBY", "Упорядочить по полю", [this] {
        if (const mrl::data::Field *f = m_list->selectedField())
            orderBy(f->name());
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    item(m_register, "N27", "Обновление реестра", [this] {
        m_change->setText(QStringLiteral("Подождите, идет обновление данных реестра"));
        m_change->show();
        // Noted before the reopen, because loading the rows moves the current row and showLines
        // overwrites the shared id.
        const int keep = DocRegisterState().CurrentRegisterDocId;
        ReopenRegister();
        if (keep != 0 && ProgramSettings().common.Change_vozvrat)
            m_rows.dataSet().locate(QStringLiteral("UNICUM_NUM"), keep);
        m_change->hide();
        // RefreshChanges shows this same label for its notice, so the usual text is put back after
        // the waiting text.
        m_change->setText(RegisterChangeNotice());
    })->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F10));
    QMenu *sorts = m_register->addMenu(QStringLiteral("Сортировка реестра"));
    sorts->setObjectName(QStringLiteral("N5"));
    const char *const sortItems[][2] = {{"N7", "По дате"},         {"N8", "По номеру"},
                                        {"N36", "По организации"}, {"N37", "По дате счета"},
                                        {"NInd", "По индексу адреса"}, {"NGD", "По номеру ж/д накладной"}};
    // The position in the table is the order's number, the same as in the order box and in
    // setSort. An order chosen here also ends the ordering by a column.
    for (int k = 0; k < 6; ++k) {
        QAction *a = item(sorts, sortItems[k][0], sortItems[k][1], [this, k] {
            if (DocRegisterState().RegisterSortOrder == k) {
                menuItem(QLatin1String(k == 0 ? "N7" : "N8"))->setChecked(true);
                return;
            }
            m_orderColumn.clear();
            m_model->SetOrderColumn(QString());
            setSort(k);
        });
        a->setCheckable(true);
        a->setChecked(k == DocRegisterState().RegisterSortOrder);
    }
    m_register->addSeparator();
    QAction *chart = item(m_register, "N12", "График ", [this] { showChart(); });
    chart->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    // The additional-expense invoices of the current document, in a window of their own.
    QAction *dopRash = item(m_register, "NDopRashShow", "Показ Доп.Расходных накладных", [this](bool on) {
        if (!on) {
            CloseDopRashWindow();
            return;
        }
        // The window gets a function for the document's id, so it can follow the row chosen in the
        // register when showLines calls Follow.
        TFrmDopRash *w = ShowDopRashWindow(this, database(), [] { return DocRegisterState().CurrentRegisterDocId; });
        // The window can also be closed on its own; the tick is then taken away here, so the next
        // click opens it again.
        w->onDestroyed = [this] {
            if (QAction *a = menuItem(QStringLiteral("NDopRashShow")))
                a->setChecked(false);
        };
    });
    dopRash->setCheckable(true);
    dopRash->setEnabled(database().catalogue().tableExists(QStringLiteral("SCL_LINK")));
    // Correction in the entry window, which checks the rights of the kind.
    QAction *correct = item(m_register, "N13", "Коррекция документа", [this] {
        const TRegisterListRow *row = m_rows.RowAt(m_rows.dataSet().currentRow());
        // Without a row, or with an id that is not positive, there is no document to hand over and
        // the command does nothing.
        if (!row || row->id <= 0)
            return;
        try {
            TMenuCall call;
            call.form = MainForm();
            call.item = menuItem(QStringLiteral("N13"));
            call.args = {row->id};
            RunMenuOperation(QStringLiteral("CorrectDocFromRegister"), call);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
    correct->setShortcut(QKeySequence(Qt::Key_F4));
    // The document goes where the user chooses, or to the window waiting for it.
    QAction *load = item(m_register, "N4", "Загрузка документа", [this] {
        const TRegisterListRow *row = m_rows.RowAt(m_rows.dataSet().currentRow());
        if (!row || row->id <= 0)
            return;
        try {
            QVariantList all, selected;
            QSet<int> selectedRows;
            for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
                selectedRows.insert(index.row());
            // Walks the list from top to bottom, so both id lists come in the order on screen and
            // not in the order in which the rows were clicked. The selected rows are put into a
            // set first, which keeps the walk quick in a long list.
            for (int r = 0; r < m_rows.dataSet().rowCount(); ++r)
                if (const TRegisterListRow *listed = m_rows.RowAt(r)) {
                    all << listed->id;
                    if (selectedRows.contains(r))
                        selected << listed->id;
                }
            RunMenuOperation(QStringLiteral("LoadRegisterDocument"),
                             {MainForm(), menuItem(QStringLiteral("N4")), {row->id, row->kind, archiveMode(), all, selected}});
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
    // A double click runs the same action as the menu, checks included.
    connect(m_list, &QAbstractItemView::doubleClicked, load, &QAction::trigger);
    InstallDocRegisterCommands(*this, m_register);
    InstallDocRegisterLinks(*this, m_register);
    InstallRegisterPrintMenu(*this, m_register);
    item(m_register, "N14", "Настройка формы реестра", [this] { ShowFormMenu(); });
    // Actions of a popup menu that is not open do not react to their shortcuts, so they are added
    // to the list as well. Separators and submenus are left out, except the submenu "N2".
    for (QAction *a : m_register->actions())
        if (!a->isSeparator() && (!a->menu() || a->objectName() == QLatin1String("N2")))
            m_list->addAction(a);
}

// The panels come first, since showPanels tells the model whether line totals are wanted; the
// reopen then computes them.
void TForm100::updateLineTotals()
{
    showPanels();
    ReopenRegister();
}

// Asks for a text and applies it as a quick filter. The click has already flipped the tick, so
// after a cancel it is set from the filter still in force. Entering " 62.1 " filters by "62.1" and
// offers the typed text next time; an empty text removes the filter and the tick.
void TForm100::askTextFilter(const QString &caption, const QString &prompt, QString &filter, QString &last,
                             const char *item)
{
    QString value = last;
    const bool confirmed = InputQuery(caption, prompt, value);
    if (!confirmed) {
        setSwitch(item, !filter.trimmed().isEmpty());
        return;
    }
    last = value;
    filter = value.trimmed();
    setSwitch(item, !filter.isEmpty());
    ReopenRegister();
}

// Unlike the text filters, a refused dialog switches this filter off. The former dates are kept in
// that case, so the dialog offers them again next time, and the list is read anew either way.
void TForm100::askPaymentDates()
{
    TRegisterQuickFilters &q = DocRegisterState().quick;
    QDate from = q.OtbDatOplFrom, to = q.OtbDatOplTo;
    q.OtbDatOpl = AskDateRange(QStringLiteral("оплаты"), from, to);
    if (q.OtbDatOpl) {
        q.OtbDatOplFrom = from;
        q.OtbDatOplTo = to;
    }
    setSwitch("NDatOpl", q.OtbDatOpl);
    ReopenRegister();
}

// Works like the payment dates: cancelling ends the filter but keeps the text for the next
// question. The text is stored as typed, since a closing separator in it has a meaning for the
// search.
void TForm100::askNumber()
{
    TRegisterQuickFilters &q = DocRegisterState().quick;
    QString value = q.OtbNumDocText;
    q.OtbNumDoc = InputQuery(QStringLiteral("Отбор по номеру и доп. номеру"),
                             QStringLiteral("Введите номер и доп. номер. Для отбора по полному совпадению номера в конце "
                                            "укажите разделитель перед доп. номером"),
                             value);
    if (q.OtbNumDoc)
        q.OtbNumDocText = value;
    setSwitch("NOtbNumDoc", q.OtbNumDoc);
    ReopenRegister();
}

// Has three outcomes. Cancelling leaves the filter and corrects the tick; an empty text removes
// the filter; another text is split into number and addition, and an error in the splitting leaves
// the filter as it was.
void TForm100::askContract()
{
    TRegisterQuickFilters &q = DocRegisterState().quick;
    QString value = m_lastContract;
    if (!InputQuery(QStringLiteral("Номер договора"), QStringLiteral("Введите номер договора"), value)) {
        setSwitch("NCRM_DG_NUMBER", !q.OtbDgNumberText.trimmed().isEmpty());
        return;
    }
    value = value.trimmed();
    if (value.isEmpty()) {
        // The text, the number and the addition are cleared together, with -1 standing for no
        // number, so no part of the former contract goes on filtering.
        q.OtbDgNumberText.clear();
        q.OtbDgNumber = -1;
        q.OtbDgDopNumber.clear();
    } else {
        int number = 0;
        QString add;
        try {
            SplitContractNumber(value, number, add);
        } catch (const mrl::Error &e) {
            // The filter stays as it was.
            setSwitch("NCRM_DG_NUMBER", !q.OtbDgNumberText.trimmed().isEmpty());
            ShowError(e.message());
            return;
        }
        // Assigned after the splitting has succeeded, so the three parts belong to the same
        // contract.
        q.OtbDgNumberText = value;
        q.OtbDgNumber = number;
        q.OtbDgDopNumber = add;
    }
    m_lastContract = value;
    setSwitch("NCRM_DG_NUMBER", !q.OtbDgNumberText.isEmpty());
    ReopenRegister();
}

// Handles a change of documents reported to the program. Taking the report also removes it, so one
// change is answered once. Depending on the tab, the filter and the settings, the list is read
// again, the red notice appears or nothing happens.
void TForm100::RefreshChanges()
{
    // The archive listens to the archive's kind and forgets the other one.
    const quint8 own = archiveMode() ? 17 : 19;
    const quint8 other = archiveMode() ? 19 : 17;
    double low = 0, high = 0;
    quint32 flags = 0;
    if (!TakePendingChange(own, 0, low, high, flags)) {
        // The list is read anew when the archive box is switched, so a change of the other kind
        // needs no answer then and is dropped now.
        ClearPendingChange(other);
        return;
    }
    const TDocFilterInputs in = m_inputs();
    // The two numbers are the change's date range in OLE form. It is compared with the main filter
    // as it stands at this moment, so the inputs are asked for again.
    const bool passes = MatchesMainFilter(*in.menu, *in.values, flags, FromOleDate(low).date(), FromOleDate(high).date());
    const auto &common = ProgramSettings().common;
    // Reading again without asking needs both program settings together; RegisterChangeAction
    // makes the choice from them, the tab and the flags.
    switch (RegisterChangeAction(m_page, flags, passes, common.Change_Auto && common.bEventDoc)) {
    case TRegisterChange::Drop:
        break;
    case TRegisterChange::Refresh:
        ReopenRegister();
        break;
    case TRegisterChange::Notice:
        // The notice stays until the next ReopenRegister, which hides it as its first step.
        m_change->show();
        break;
    }
}

} // namespace tvrx
