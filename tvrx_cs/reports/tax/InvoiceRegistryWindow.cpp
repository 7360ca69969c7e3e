/*
 * Builds the invoice registry window, in which four data sets hang on one another: the current row
 * of the list decides which goods and documents are loaded, and the current document decides the
 * lines. Each loader takes the grid's set away, fills it, labels its columns, lays the saved
 * layout over them and gives the set back to the grid. The window's own filter in m_filter is
 * changed by the menus, merged with the main window's filter for each list load, and kept between
 * runs in the workstation settings. While m_loading is set, row changes in the list and the
 * documents are ignored, so the loading code calls the dependent loaders itself.
 */
#include "tvrx_cs/reports/tax/InvoiceRegistryWindow.h"

#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/ShipmentReceipt.h"
#include "tvrx_cs/registers/DateRangeDialog.h"
#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <numeric>

namespace tvrx {

namespace {

// One column's defaults for labelInvoiceColumns. The caption is UTF-8 and must be decoded with
// fromUtf8, because a Latin-1 conversion would garble the Cyrillic; the field name is plain ASCII,
// so QLatin1String is enough for it.
struct InvoiceRegistryColumn {
    const char *field, *caption;
    int tag;
    bool visible;
};

// The order of the entries has no effect on the grid, since labelInvoiceColumns looks fields up by
// name. Entries without a caption are not for display, yet code below reads several of them:
// amount_rest, IDSTATE, sde_id_sclad and sde_complited must stay in the query's result.
const InvoiceRegistryColumn kInvoiceListColumns[] = {
    {"swb_id", "№ посылки", 0, true},
    {"sde_id", "№ инвойса", 0, true},
    {"N_USER", "Пост. кр.", 0, true},
    {"NAME_USER", "Поставщик", 0, true},
    {"swb_department", "Дата отпр.", 0, true},
    {"swb_plan_arrival_date", "План. дата прибытия", 0, true},
    {"DTLAST", "Дата изм.", 0, true},
    {"WHO_CORR", "Кто изменил", 0, true},
    {"amount_rest", "", -1, false},
    {"sdp_sum", "Сумма руб.", 11, true},
    {"sdp_sum_val", "Сумма вал.", 12, true},
    {"dg_allnumber", "Договор", 0, true},
    {"sde_stage_id", "Этап", 0, true},
    {"NAME_SCLAD", "Склад", 0, true},
    {"STR_STATE", "Состояние", 0, true},
    {"sde_currency", "Валюта", 0, true},
    {"IDSTATE", "", -1, false},
    {"sde_id_sclad", "", -1, false},
    {"sde_complited", "", -1, false},
    {"dg_number", "", -1, false},
    {"dg_dopnumber", "", -1, false},
    {"sde_unic", "№ инвойса (н)", 0, false},
    {"srt_unic", "№ транспорта (посл.)", 0, false},
    {"srt_agent", "Агент", 0, false},
    {"srt_arrival_date", "Дата приб. тр.", 0, false},
    {"sde_weightb", "Вес", 0, false},
    {"sde_boxes", "Кол. мест", 0, false},
    {"N_USER_RT", "Перев. кр.", 0, false},
    {"NAME_USER_RT", "Перевозчик", 0, false},
};

// Tags go with the kind of number here: 10 on quantities, 11 on rouble amounts, 12 on currency
// amounts. A new numeric column should take the tag of its kind.
const InvoiceRegistryColumn kInvoiceGoodsColumns[] = {
    {"PR_ARTICUL", "Артикул", 0, true},      {"PR_OKDP_ARTIC", "Катал. №", 0, true},
    {"PR_NAME", "Наименование", 0, true},    {"PR_DOP1", "Доп. 1", -1, false},
    {"PR_DOP2", "Доп. 2", -1, false},        {"PR_DOP3", "Доп. 3", -1, false},
    {"bof_id", "№ заявки", 0, true},         {"NUMORD", "№ заказа", 0, true},
    {"N_USER", "Покуп. кр.", 0, true},       {"NAME_USER", "Покупатель", 0, true},
    {"price", "Цена руб.", 11, true},        {"price_val", "Цена вал.", 12, true},
    {"amount", "Количество", 10, true},      {"sum_all", "Сумма руб.", 11, true},
    {"sum_all_val", "Сумма вал.", 12, true}, {"amount_rest", "Недогружено", 10, true},
    {"sum_rest", "Недогр. руб.", 11, true},  {"sum_rest_val", "Недогр. вал.", 12, true},
    {"move_amount", "Оприходовано", 10, true}, {"sum_move", "Оприх. руб.", 11, true},
    {"sum_move_val", "Оприх. вал.", 12, true},
};

// UNICUM_NUM is hidden, but openDocLines uses it as the key for loading the lines of the current
// document.
const InvoiceRegistryColumn kInvoiceDocColumns[] = {
    {"N_PLAT_POR", "№ накладной", 0, true}, {"DATE_P_POR", "Дата", 0, true},
    {"MY_ORGANIZ", "Моя орг.", 0, true},    {"BRIEFORG", "Пост. кр.", 0, true},
    {"ORGANIZNKL", "Поставщик", 0, true},   {"DG_ALLNUMBER", "Договор", 0, true},
    {"DS_ST_ID", "Этап", 0, true},          {"UNICUM_NUM", "", 0, false},
};

const InvoiceRegistryColumn kInvoiceLineColumns[] = {
    {"NAME_PREDM", "Артикул", 0, true},   {"OKDP_ARTIC", "Катал. №", 0, true},
    {"NAME_ARTIC", "Наименование", 0, true}, {"PARTIA", "Партия", 0, true},
    {"KOLC_PREDM", "Количество", 10, true}, {"CENA_PREDM", "Цена руб.", 11, true},
    {"SUM_PREDM", "Сумма руб.", 11, true}, {"VALUT_CENA", "Цена вал.", 12, true},
    {"SUM_VALUT", "Сумма вал.", 12, true},
};

// Labels, tags and visibility after a load; fields not in the table stay hidden.
template <size_t N>
void labelInvoiceColumns(mrl::data::DataSet &set, const InvoiceRegistryColumn (&columns)[N])
{
    for (mrl::data::Field *f : set.fields()) {
        // Everything is hidden and untagged first, so a field newly added to a query does not show
        // up until it gets an entry in the column table.
        f->setVisible(false);
        f->setTag(-1);
    }
    for (const InvoiceRegistryColumn &c : columns)
        if (mrl::data::Field *f = set.findField(QLatin1String(c.field))) {
            // An entry whose field is absent from the set is skipped, so a table may name more
            // fields than a load returns.
            f->setDisplayLabel(QString::fromUtf8(c.caption));
            f->setTag(c.tag);
            f->setVisible(c.visible);
            // Names wide, codes and numbers as wide as their captions ask.
            const bool name = QByteArray(c.field).contains("NAME") || QByteArray(c.field) == "ORGANIZNKL";
            const int caption = int(QString::fromUtf8(c.caption).size());
            const bool stamp = QByteArray(c.field) == "DTLAST";
            // Worked widths: "Дата" has 4 characters and gets 10, "План. дата прибытия" has 19 and
            // gets 19. A field with NAME in it gets 30 whatever its caption, so NAME_PREDM is wide
            // although it is captioned "Артикул"; NAME_SCLAD gets 16 and the DTLAST stamp 17.
            f->setDisplayWidth(name ? (QByteArray(c.field) == "NAME_SCLAD" ? 16 : 30) : stamp ? 17 : std::clamp(caption, 10, 20));
        }
    SetFloatDisplayFormats(set);
}

// Marks the window's sets as being loaded for a scope.
struct TScopedInvoiceLoad {
    explicit TScopedInvoiceLoad(bool &flag) : m_flag(flag) { m_flag = true; }
    // Runs on an exception too, so a failed load cannot leave the window deaf to row changes. It
    // sets false rather than the earlier value, so these scopes must not be nested: the inner one
    // would end the protection of the outer.
    ~TScopedInvoiceLoad() { m_flag = false; }
    bool &m_flag;
};

mrl::ui::DataGrid *invoiceGrid(const QString &name, QWidget *parent)
{
    auto *g = new mrl::ui::DataGrid(parent);
    g->setObjectName(name);
    g->setReadOnly(true);
    // The right-click menu is made of the actions added to the grid itself, which is why
    // invoiceAction adds each action to its owner.
    g->setContextMenuPolicy(Qt::ActionsContextMenu);
    return g;
}

// A layout store that cannot be read or written (no layout table on this
// workstation) leaves the grids as they are.
template <class Work>
void invoiceLayoutStore(Work &&work)
{
    // Only exceptions derived from std::exception are swallowed. Work passed in here must be
    // limited to the layout store, since any other failure in it would vanish without a message.
    try {
        work();
    } catch (const std::exception &) {
    }
}

QAction *invoiceAction(QWidget *owner, const QString &name, const QString &text, const QKeySequence &key = {})
{
    auto *a = new QAction(text, owner);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The list and the goods grid both use Alt+F10. Limiting the shortcut to the owner and its
        // children lets focus decide which one fires; with the default window-wide context Qt
        // would find the key ambiguous and trigger neither.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    owner->addAction(a);
    return a;
}

} // namespace

// Creates the widgets, connects them, then reads the settings and does the first load. The
// splitter's children are created in the order list, goods, documents panel, and ReadOptions and
// WriteOptions address their heights by the indexes 0, 1 and 2.
TInvoiceReestrForm::TInvoiceReestrForm(QWidget *parent) : TMarelSave(parent)
{
    setObjectName(QStringLiteral("InvoiceReestrForm"));
    m_caption = QStringLiteral("Реестр инвойсов");
    auto *body = new QWidget(this);
    m_split = new QSplitter(Qt::Vertical, body);
    QSplitter *split = m_split;
    m_listGrid = invoiceGrid(QStringLiteral("InvGrid"), split);
    m_goodsGrid = invoiceGrid(QStringLiteral("ProdGrid"), split);
    m_docsPanel = new QWidget(split);
    auto *docsLayout = new QHBoxLayout(m_docsPanel);
    docsLayout->setContentsMargins(0, 0, 0, 0);
    m_docsGrid = invoiceGrid(QStringLiteral("NaklGrid"), m_docsPanel);
    m_linesGrid = invoiceGrid(QStringLiteral("MoveGrid"), m_docsPanel);
    docsLayout->addWidget(m_docsGrid, 1);
    docsLayout->addWidget(m_linesGrid, 1);
    // Hidden explicitly, because openDocuments and the row handlers ask isHidden(), which reports
    // this state even before the window is shown.
    m_docsPanel->hide();
    m_linesGrid->hide();
    // The list takes what the window gains; the goods grid and the
    // documents panel keep their heights.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setStretchFactor(2, 0);

    connect(invoiceAction(m_listGrid, QStringLiteral("NRefreshInv"), QStringLiteral("Обновить"), QKeySequence(Qt::ALT | Qt::Key_F10)),
            &QAction::triggered, this, &TInvoiceReestrForm::BuildFilterSQL);
    connect(invoiceAction(m_listGrid, QStringLiteral("NSearchInv"), QStringLiteral("Поиск"), QKeySequence(Qt::Key_F7)),
            &QAction::triggered, this, [this] { mrl::ui::SearchGrid(*m_listGrid); });
    // The text is only a starting value: currentInvoiceChanged swaps it between closing and
    // reopening to suit the current row.
    m_closeInv = invoiceAction(m_listGrid, QStringLiteral("NCloseInv"), QStringLiteral("Закрыть инвойс для оприходования"));
    connect(m_closeInv, &QAction::triggered, this, [this] { RunReporting([this] { NCloseInvClick(); }); });
    connect(invoiceAction(m_goodsGrid, QStringLiteral("NRefreshProd"), QStringLiteral("Обновить"), QKeySequence(Qt::ALT | Qt::Key_F10)),
            &QAction::triggered, this, [this] { RunReporting([this] { openGoods(); }); });

    auto *panel = new QWidget(body);
    auto *buttons = new QHBoxLayout(panel);
    auto *filterButton = new QPushButton(QStringLiteral("Отбор"), panel);
    auto *filterMenu = new QMenu(filterButton);
    QMenu *byState = filterMenu->addMenu(QStringLiteral("По состоянию"));
    auto *states = new QActionGroup(this);
    // The order here must match the numeric values of TInvoiceStateChoice and the order of
    // kInvoiceStateKeys, because ReadOptions uses one index for all three.
    const std::pair<const char *, TInvoiceStateChoice> stateItems[] = {
        {"Все", InvStateAll}, {"В работе", InvStateInWork}, {"Закрыт", InvStateClosed}, {"Загружен", InvStateLoaded}};
    for (const auto &[text, state] : stateItems) {
        QAction *a = byState->addAction(QString::fromUtf8(text));
        a->setCheckable(true);
        a->setChecked(state == m_filter.state);
        states->addAction(a);
        m_stateItems << a;
        // triggered comes from a user's choice and not from setChecked, so ReadOptions can tick an
        // item without starting a load. Choosing the state already in force does nothing.
        connect(a, &QAction::triggered, this, [this, state] {
            if (m_filter.state != state) {
                m_filter.state = state;
                BuildFilterSQL();
            }
        });
    }
    m_fltArrival = filterMenu->addAction(QStringLiteral("По дате прибытия транспорта"));
    m_fltTrans = filterMenu->addAction(QStringLiteral("По номеру последнего транспорта"));
    m_fltInv = filterMenu->addAction(QStringLiteral("По номеру инвойса (н)"));
    for (QAction *a : {m_fltArrival, m_fltTrans, m_fltInv})
        a->setCheckable(true);
    connect(m_fltArrival, &QAction::triggered, this, [this] {
        QDate from = m_filter.arrivalFrom.isValid() ? m_filter.arrivalFrom : QDate::currentDate();
        QDate to = m_filter.arrivalTo.isValid() ? m_filter.arrivalTo : QDate::currentDate();
        // A false answer switches this condition off, and the list is reloaded in either case. The
        // dates are kept in the filter beside the flag, so the next question starts from them.
        m_filter.arrival = AskDateRange(QStringLiteral("прибытия транспорта"), from, to);
        m_filter.arrivalFrom = from;
        m_filter.arrivalTo = to;
        BuildFilterSQL();
    });
    const auto askPattern = [this](QString &pattern, const QString &caption, const QString &prompt) {
        QString value = pattern;
        // Cancelling the question clears the pattern, which removes the condition; so does an
        // answer of blanks only. An answer of " 12 " is stored as "12".
        pattern = InputQuery(caption, prompt, value) ? value.trimmed() : QString();
        BuildFilterSQL();
    };
    // askPattern is captured by copy because the local lambda is gone once the constructor
    // returns. The pattern itself goes by reference to the member of m_filter, so the answer lands
    // in the filter.
    connect(m_fltTrans, &QAction::triggered, this, [this, askPattern] {
        askPattern(m_filter.transportPattern, QStringLiteral("Отбор по номеру транспорта"), QStringLiteral("Номер транспорта"));
    });
    connect(m_fltInv, &QAction::triggered, this, [this, askPattern] {
        askPattern(m_filter.invoicePattern, QStringLiteral("Отбор по номеру инвойса"), QStringLiteral("Номер инвойса"));
    });
    connect(filterButton, &QPushButton::clicked, this, [filterMenu] { filterMenu->popup(QCursor::pos()); });

    auto *formButton = new QPushButton(QStringLiteral("Форма"), panel);
    auto *formMenu = new QMenu(formButton);
    m_showNakl = formMenu->addAction(QStringLiteral("Показывать накладные"));
    m_showMove = formMenu->addAction(QStringLiteral("Показывать товары по накладным"));
    m_showNakl->setCheckable(true);
    m_showMove->setCheckable(true);
    // toggled, unlike triggered, also comes from setChecked. That is how ReadOptions opens the
    // panel when it restores a saved tick.
    connect(m_showNakl, &QAction::toggled, this, [this](bool on) { RunReporting([this, on] { setDocumentsShown(on); }); });
    connect(m_showMove, &QAction::toggled, this, [this](bool on) {
        // The visibility must be set before openDocuments, which loads the lines only when their
        // grid is not hidden. With the documents panel hidden nothing is loaded, and the choice
        // takes effect when the panel is opened.
        m_linesGrid->setVisible(on);
        RunReporting([this] { openDocuments(); });
    });
    QMenu *columns = formMenu->addMenu(QStringLiteral("Настройка видимых колонок"));
    const std::pair<const char *, mrl::data::DataSet *> sets[] = {
        {"Список инвойсов", &m_list}, {"Товары инвойса", &m_goods}, {"Накладные", &m_docs}, {"Товары накладной", &m_lines}};
    for (const auto &[text, set] : sets)
        connect(columns->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
                [this, set] { RunReporting([this, set] { ChooseDataSetColumns(*set, this); }); });
    connect(formMenu->addAction(QStringLiteral("Сохранить все настройки")), &QAction::triggered, this, [this] {
        RunReporting([this] {
            SaveSettings();
            WriteOptions();
        });
    });
    connect(formButton, &QPushButton::clicked, this, [formMenu] { formMenu->popup(QCursor::pos()); });

    auto *refresh = new QPushButton(QStringLiteral("Обновить"), panel);
    connect(refresh, &QPushButton::clicked, this, &TInvoiceReestrForm::BuildFilterSQL);
    auto *print = new QPushButton(QStringLiteral("Печать"), panel);
    connect(print, &QPushButton::clicked, this, [this] { RunReporting([this] { PrintButtonClick(); }); });
    m_load = new QPushButton(QStringLiteral("Загрузка"), panel);
    m_load->setObjectName(QStringLiteral("LoadButton"));
    // The right decides whether the button exists for the user at all; whether it can be pressed
    // for the current invoice is decided separately in currentInvoiceChanged.
    m_load->setVisible(IsFunctionAllowed(QStringLiteral("InvoiceToNakl")));
    connect(m_load, &QPushButton::clicked, this, [this] { RunReporting([this] { LoadButtonClick(); }); });
    auto *exit = new QPushButton(QStringLiteral("Выход"), panel);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton *b : {refresh, filterButton, formButton, print, m_load, exit})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split, 1);
    layout->addWidget(panel);
    setWidget(body);
    resize(1100, 640);

    // Loading a set moves its cursor row by row: the details follow once, afterwards.
    connect(&m_list, &mrl::data::DataSet::currentRowChanged, this, [this] {
        // While the flag is set, the loader that set it is responsible for the details:
        // BuildFilterSQL calls currentInvoiceChanged after its load.
        if (!m_loading)
            RunReporting([this] { currentInvoiceChanged(); });
    });
    connect(&m_docs, &mrl::data::DataSet::currentRowChanged, this, [this] {
        // With the lines grid hidden no query is spent on the lines; they are loaded when the grid
        // is switched on.
        if (!m_loading && !m_linesGrid->isHidden())
            RunReporting([this] { openDocLines(); });
    });
    // Settings come before the first load so that the list is queried once, already under the
    // saved filter.
    RunReporting([this] { ReadOptions(); });
    RunReporting([this] { BuildFilterSQL(); });
}

namespace {
// Serves both as the settings section and as the prefix of the layout names, so changing it would
// orphan the users' saved settings and layouts.
const char kInvoiceRegistrySection[] = "InvoiceReestrForm";
const char *const kInvoiceStateKeys[] = {"FilterStateAll", "FilterStateAvail", "FilterStateClosed", "FilterStateLoaded"};
} // namespace

void TInvoiceReestrForm::ReadOptions()
{
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QLatin1String(kInvoiceRegistrySection));
    m_showOnlyAvail = cfg.ReadBool(QStringLiteral("ShowOnlyAvail"), false);
    // Read in this order: the last one ticked wins.
    for (int i = 0; i < 4; ++i)
        if (cfg.ReadBool(QLatin1String(kInvoiceStateKeys[i]), i == 0)) {
            // With nothing stored only the first key defaults to true, so the state becomes 0. If
            // the keys at indexes 0 and 2 were both true, index 2 would win. The action group is
            // exclusive, so ticking one item unticks the others.
            m_filter.state = TInvoiceStateChoice(i);
            m_stateItems[i]->setChecked(true);
        }
    m_filter.arrival = cfg.ReadBool(QStringLiteral("FilterArrival"), false);
    m_filter.arrivalFrom = cfg.ReadDate(QStringLiteral("FilterArrivalFrom"), QDate::currentDate());
    m_filter.arrivalTo = cfg.ReadDate(QStringLiteral("FilterArrivalTo"), QDate::currentDate());
    const QString inv = cfg.ReadString(QStringLiteral("FilterNumInvValue"), QString());
    const QString trans = cfg.ReadString(QStringLiteral("FilterNumTransValue"), QString());
    // The pattern counts only if its flag is set too; a stored value with the flag off is ignored.
    m_filter.invoicePattern = cfg.ReadBool(QStringLiteral("FilterNumInv"), false) ? inv : QString();
    m_filter.transportPattern = cfg.ReadBool(QStringLiteral("FilterNumTrans"), false) ? trans : QString();
    // A tick restored here fires toggled at once, before the list has been loaded. openDocuments
    // copes with that by loading with zero ids, and the real documents follow with the first
    // BuildFilterSQL.
    m_showNakl->setChecked(cfg.ReadBool(QStringLiteral("ShowNakl"), false));
    m_showMove->setChecked(cfg.ReadBool(QStringLiteral("ShowMove"), false));
    // The goods grid and the documents panel as they were left; the list
    // takes the rest.
    const int goods = cfg.ReadInteger(QStringLiteral("ProdGridHeight"), -1);
    const int docs = cfg.ReadInteger(QStringLiteral("NaklPanelHeight"), -1);
    if (goods < 0 && docs < 0)
        return;
    QList<int> sizes = m_split->sizes();
    int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    if (total <= 0) // not laid out yet: the window's height less the button bar
        total = std::max(height() - 40, 100);
    if (goods >= 0)
        sizes[1] = goods;
    if (docs >= 0)
        sizes[2] = docs;
    // The list gets the remainder, but at least a fifth of the total. Before layout the height of
    // 640 gives a total of 600: saved heights of 150 and 120 leave 330 for the list, while 400 and
    // 200 would leave 0, so it gets 120 and the splitter fits the sizes to its real space in
    // proportion.
    sizes[0] = std::max(total - sizes[1] - sizes[2], total / 5);
    m_split->setSizes(sizes);
}

QString TInvoiceReestrForm::layoutName(const mrl::data::DataSet &set) const
{
    // The set is recognised by its address, so only the window's own four members may be passed;
    // anything but the first three is taken for the lines. The list's name comes out as
    // "InvoiceReestrForm.InvQuery".
    const char *query = &set == &m_list ? "InvQuery" : &set == &m_goods ? "ProdQuery" : &set == &m_docs ? "NaklQuery" : "MoveQuery";
    return QLatin1String(kInvoiceRegistrySection) + QLatin1Char('.') + QLatin1String(query);
}

void TInvoiceReestrForm::restoreLayout(mrl::data::DataSet &set)
{
    // Must run after labelInvoiceColumns, which resets visibility and widths and would otherwise
    // wipe out the user's layout.
    invoiceLayoutStore([&] { RestoreGridLayout(&set, layoutName(set)); });
}

// The counterpart of ReadOptions: keys and value types must stay the same in both.
void TInvoiceReestrForm::WriteOptions()
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QLatin1String(kInvoiceRegistrySection));
    cfg.WriteBool(QStringLiteral("ShowOnlyAvail"), m_showOnlyAvail);
    // All four keys are written each time, so an earlier choice is cleared. A state of 2 gives
    // false, false, true, false.
    for (int i = 0; i < 4; ++i)
        cfg.WriteBool(QLatin1String(kInvoiceStateKeys[i]), int(m_filter.state) == i);
    cfg.WriteBool(QStringLiteral("ShowNakl"), m_showNakl->isChecked());
    cfg.WriteBool(QStringLiteral("ShowMove"), m_showMove->isChecked());
    cfg.WriteBool(QStringLiteral("FilterArrival"), m_filter.arrival);
    cfg.WriteDate(QStringLiteral("FilterArrivalFrom"), m_filter.arrivalFrom);
    cfg.WriteDate(QStringLiteral("FilterArrivalTo"), m_filter.arrivalTo);
    cfg.WriteBool(QStringLiteral("FilterNumInv"), !m_filter.invoicePattern.isEmpty());
    cfg.WriteString(QStringLiteral("FilterNumInvValue"), m_filter.invoicePattern);
    cfg.WriteBool(QStringLiteral("FilterNumTrans"), !m_filter.transportPattern.isEmpty());
    cfg.WriteString(QStringLiteral("FilterNumTransValue"), m_filter.transportPattern);
    const QList<int> sizes = m_split->sizes();
    cfg.WriteInteger(QStringLiteral("ProdGridHeight"), sizes[1]);
    cfg.WriteInteger(QStringLiteral("NaklPanelHeight"), sizes[2]);
    // A grid without a set is passed over. If the documents were not opened in this session, their
    // stored layout is left as it was.
    for (mrl::ui::DataGrid *g : {m_listGrid, m_goodsGrid, m_docsGrid, m_linesGrid})
        if (g->dataSet())
            invoiceLayoutStore([&] { SaveGridLayout(*g, layoutName(*g->dataSet())); });
}

void TInvoiceReestrForm::closeEvent(QCloseEvent *event)
{
    // Without autosave the settings are written only by the menu item "Сохранить все настройки".
    if (IsAutoSaveOn())
        RunReporting([this] { WriteOptions(); });
    TMarelSave::closeEvent(event);
}

TInvoiceReestrForm::~TInvoiceReestrForm()
{
    // The data sets are members and are destroyed before the base class deletes the child widgets.
    // Without this the grids would still point to destroyed sets during their own destruction.
    for (mrl::ui::DataGrid *g : {m_listGrid, m_goodsGrid, m_docsGrid, m_linesGrid})
        g->setDataSet(nullptr);
}

TInvoiceRegistryFilter TInvoiceReestrForm::filterOfSession() const
{
    // Works on a copy, so the main window's conditions never get into m_filter or the saved
    // settings. Without a main window the window's own conditions apply alone.
    TInvoiceRegistryFilter f = m_filter;
    TForm512 *main = MainForm();
    if (!main)
        return f;
    TFormFilterMenu menu(*main);
    const TOtborValues &v = OtborValues();
    f.values = &v;
    f.org = menu.IsChecked(QString::fromLatin1(filter_item::Organization));
    f.orgGroups = menu.IsChecked(QString::fromLatin1(filter_item::OrgGroups));
    f.docDates = menu.IsEnabled(QStringLiteral("N66"));
    f.docFrom = v.DateFrom;
    f.docTo = v.DateTo;
    // A ticked item is not enough: with the shipping date left empty there is no range to apply.
    f.shipDates = menu.IsChecked(QStringLiteral("NDATOTGR")) && !v.ShipDateEmpty;
    f.shipFrom = v.ShipDateFrom;
    f.shipTo = v.ShipDateTo;
    // The list is filled only for a user limited to certain warehouses. A list of "3, 7," gives 3
    // and 7: empty parts are dropped and blanks trimmed.
    if (!Config().allWarehouses)
        for (const QString &id : Config().GetWarehouseIdList().split(u',', Qt::SkipEmptyParts))
            f.warehouses << id.trimmed().toInt();
    return f;
}

// Reloads the list and everything below it. If the load fails, the list is closed, the exception
// goes on to the caller and the grids stay without sets, so no rows of the earlier filter remain
// on view.
void TInvoiceReestrForm::BuildFilterSQL()
{
    mrl::ui::WaitCursor wait;
    for (mrl::ui::DataGrid *g : {m_listGrid, m_goodsGrid, m_docsGrid, m_linesGrid})
        g->setDataSet(nullptr);
    // A click flips a checkable item by itself, even when the question is then cancelled. The
    // ticks are therefore set again from the filter, which is the authority; setChecked does not
    // fire triggered, so this starts no further load.
    m_fltArrival->setChecked(m_filter.arrival);
    m_fltInv->setChecked(!m_filter.invoicePattern.isEmpty());
    m_fltTrans->setChecked(!m_filter.transportPattern.isEmpty());
    const TInvoiceRegistryFilter f = filterOfSession();
    // The title is always built from the plain m_caption and not from the present title, so
    // conditions do not pile up from load to load.
    setWindowTitle(InvoiceRegistryCaption(m_caption, f));
    try {
        TScopedInvoiceLoad loading(m_loading);
        LoadInvoiceList(GetFreeDatabase(), f, m_list);
    } catch (...) {
        m_list.close();
        throw;
    }
    labelInvoiceColumns(m_list, kInvoiceListColumns);
    restoreLayout(m_list);
    m_listGrid->setDataSet(&m_list);
    // Needed because the row changes during the load were ignored; it also empties the details
    // when no invoice was found.
    currentInvoiceChanged();
}

void TInvoiceReestrForm::openGoods()
{
    // Detached before the load and attached again after labelling and layout, so the grid does not
    // follow a set that is being rebuilt.
    m_goodsGrid->setDataSet(nullptr);
    if (m_list.isActive() && !m_list.isEmpty())
        LoadInvoiceGoods(GetFreeDatabase(), m_list.fieldByName(QStringLiteral("swb_id")).asInteger(),
                         m_list.fieldByName(QStringLiteral("sde_id")).asInteger(),
                         {DecimalsSettings().Znak_drb, DecimalsSettings().Valt_drb}, m_goods);
    else
        LoadInvoiceGoods(GetFreeDatabase(), 0, 0, {}, m_goods);
    labelInvoiceColumns(m_goods, kInvoiceGoodsColumns);
    restoreLayout(m_goods);
    m_goodsGrid->setDataSet(&m_goods);
}

void TInvoiceReestrForm::openDocuments()
{
    m_docsGrid->setDataSet(nullptr);
    // The lines are detached before the early return as well, so a hidden panel does not keep
    // lines of another invoice. They are attached again only through openDocLines.
    m_linesGrid->setDataSet(nullptr);
    // Shown or not by the window's own items, also before the window is.
    if (m_docsPanel->isHidden())
        return;
    const bool any = m_list.isActive() && !m_list.isEmpty();
    // Held to the end of the method, so the documents' row handler stays quiet and the lines are
    // loaded once, by the explicit call below.
    TScopedInvoiceLoad loading(m_loading);
    LoadInvoiceDocuments(GetFreeDatabase(), any ? m_list.fieldByName(QStringLiteral("swb_id")).asInteger() : 0,
                         any ? m_list.fieldByName(QStringLiteral("sde_id")).asInteger() : 0, m_docs);
    labelInvoiceColumns(m_docs, kInvoiceDocColumns);
    restoreLayout(m_docs);
    m_docsGrid->setDataSet(&m_docs);
    if (!m_linesGrid->isHidden())
        openDocLines();
}

void TInvoiceReestrForm::openDocLines()
{
    m_linesGrid->setDataSet(nullptr);
    // Without a document the key is 0; the load still runs, so the set passes through the same
    // labelling as usual.
    LoadInvoiceDocLines(GetFreeDatabase(), m_docs.isEmpty() ? 0 : m_docs.fieldByName(QStringLiteral("UNICUM_NUM")).asInteger(),
                        m_lines);
    labelInvoiceColumns(m_lines, kInvoiceLineColumns);
    restoreLayout(m_lines);
    m_linesGrid->setDataSet(&m_lines);
}

void TInvoiceReestrForm::setDocumentsShown(bool shown)
{
    m_docsPanel->setVisible(shown);
    // When called from code, setChecked fires toggled, which calls this method again. By then the
    // tick agrees with the argument, so the recursion stops after one step.
    if (m_showNakl->isChecked() != shown)
        m_showNakl->setChecked(shown);
    openDocuments();
}

// Brings the commands and the detail grids into line with the current row. Call it after any
// change of the row's state as well as after a move, since the menu text and the load button
// depend on sde_complited and IDSTATE.
void TInvoiceReestrForm::currentInvoiceChanged()
{
    const bool any = m_list.isActive() && !m_list.isEmpty();
    const bool closed = any && m_list.fieldByName(QStringLiteral("sde_complited")).asBoolean();
    m_closeInv->setEnabled(any);
    m_closeInv->setText(closed ? QStringLiteral("Открыть инвойс для оприходования")
                               : QStringLiteral("Закрыть инвойс для оприходования"));
    m_load->setEnabled(any && m_list.fieldByName(QStringLiteral("IDSTATE")).asInteger() == 0);
    openGoods();
    openDocuments();
}

void TInvoiceReestrForm::NCloseInvClick()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    if (MessageDlg(m_closeInv->text() + QStringLiteral(" ?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const bool close = !m_list.fieldByName(QStringLiteral("sde_complited")).asBoolean();
    // The database is changed first: if this throws, the row on screen keeps its old state.
    // Afterwards only the affected fields are patched in memory, which spares a reload of the
    // whole list.
    SetInvoiceClosed(GetFreeDatabase(), m_list.fieldByName(QStringLiteral("swb_id")).asInteger(),
                     m_list.fieldByName(QStringLiteral("sde_id")).asInteger(), close);
    const int row = m_list.currentRow();
    m_list.edit();
    m_list.fieldByName(QStringLiteral("sde_complited")).setValue(close);
    // The state follows from both the closed flag and the undelivered rest, so reopening an
    // invoice has to work it out anew instead of restoring a fixed text.
    const TInvoiceState state = InvoiceStateOf(close, m_list.fieldByName(QStringLiteral("amount_rest")).asFloat());
    m_list.fieldByName(QStringLiteral("STR_STATE")).setValue(state.text);
    m_list.fieldByName(QStringLiteral("IDSTATE")).setValue(state.id);
    m_list.post();
    m_list.setCurrentRow(row);
    // Called directly, because staying on the same row is no reason to expect a row-change signal.
    currentInvoiceChanged();
    if (close && m_showOnlyAvail)
        ShowInfo(QStringLiteral("Включен показ только инвойсов, находящихся в работе.\nЗакрытый инвойс будет виден до обновления реестра"));
}

void TInvoiceReestrForm::LoadButtonClick()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    // Reloads the goods, so that the check and the receipt below rest on the present rest and not
    // on what was read when the row was selected.
    openGoods();
    if (!InvoiceHasRest(m_goods)) {
        MessageDlg(QStringLiteral("Отсутствуют товары, доступные для загрузки"), TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    if (MessageDlg(QStringLiteral("Загрузить инвойс в приходную накладную ?"), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    {
        mrl::ui::WaitCursor wait;
        const QString error = PrepareInvoiceProducts(GetFreeDatabase(), m_goods,
                                                     m_list.fieldByName(QStringLiteral("sde_id_sclad")).asInteger());
        // An empty text means success. Any other becomes an exception, which ends the load before
        // the entry window is opened.
        if (!error.isEmpty())
            throw mrl::Error(error);
    }
    // The values are gathered from the registry's sets before the entry window is involved; from
    // here on only this receipt is passed along.
    const TShipmentReceipt receipt = ReadShipmentReceipt(m_list, m_goods);
    ShowDocEntry(PageIncoming);
    TForm201 *entry = DocEntryInstance();
    if (!entry)
        return;
    // The incoming page is shown as loaded only if the filling reports success.
    if (FillReceiptFromShipment(entry->entry(), entry->lineEngine().lines, receipt))
        entry->ShowLoadedPage(PageIncoming);
}

void TInvoiceReestrForm::PrintButtonClick()
{
    QStringList header{QStringLiteral("Дата печати ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))};
    if (TForm512 *main = MainForm())
        header << main->windowTitle();
    if (m_showOnlyAvail)
        header << QStringLiteral("Только находящиеся в работе");
    // Only the list grid is printed. The window title passed here already carries the conditions
    // BuildFilterSQL put into it, so the printout names the filter it was made under.
    PrintDBGridByMenu(m_listGrid, QStringLiteral("Print:ReestrInvoices"), windowTitle(), header, {});
}

void RegisterInvoiceRegistryWindow()
{
    // The factory makes each window without a parent; the constructor loads the registry at once,
    // so creating the window already queries the database.
    RegisterChildClass(TInvoiceReestrForm::staticMetaObject, [] { return new TInvoiceReestrForm; });
}

} // namespace tvrx
