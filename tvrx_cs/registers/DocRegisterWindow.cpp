#include "tvrx_cs/registers/DocRegisterWindow.h"

#include "client/ChangeRecord.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/PendingChanges.h"
#include "client/ProgramSettings.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/RegisterSettings.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "platform/base/Errors.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QAbstractTableModel>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tvrx {

namespace {

TForm100 *g_register = nullptr;

// The global filter of the main window and the login's warehouses.
TDocFilterInputs sessionInputs(const mrl::db::Database &db)
{
    static TFilterMenuState noMenu;
    static std::unique_ptr<TFormFilterMenu> menu;
    TDocFilterInputs in;
    in.dialect = &db.dialect();
    if (TForm512 *main = MainForm()) {
        menu = std::make_unique<TFormFilterMenu>(*main);
        in.menu = menu.get();
    } else {
        in.menu = &noMenu;
    }
    in.values = &OtborValues();
    in.allWarehouses = Config().allWarehouses;
    in.warehouseIds = Config().warehouseIds;
    in.manyDoc = ProgramSettings().common.ManyDoc;
    in.allBills = ProgramSettings().registers.NALLSCHET;
    in.closedPeriod = ClosedPeriodDate();
    in.allowed = [](const QString &f) { return IsFunctionAllowed(f); };
    return in;
}

QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Font colours by kind: incoming maroon, outgoing black, bills navy, the rest olive.
QColor kindColour(const QString &kind)
{
    if (kind == QStringLiteral("П"))
        return QColor(128, 0, 0);
    if (kind == QStringLiteral("Р"))
        return Qt::black;
    if (kind == QStringLiteral("С"))
        return QColor(0, 0, 128);
    return QColor(128, 128, 0);
}

// The query-backed columns the user may show, by group.
struct FigureColumn {
    TFigureGroup group;
    const char *caption;
    QVariant TRowFigures::*value;
    bool money;
};

const FigureColumn FigureColumns[] = {
    {FigTaxes, "НДС 20%", &TRowFigures::nds20, true},
    {FigTaxes, "НДС 10%", &TRowFigures::nds10, true},
    {FigTaxes, "НДС 18%", &TRowFigures::nds18, true},
    {FigAccounting, "Уч.сумма док.", &TRowFigures::uchSum, false},
    {FigAccounting, "Торг.надб.", &TRowFigures::torgNadb, false},
    {FigMarkup, "Общий % наценки", &TRowFigures::avgNacenka, false},
    {FigPacks, "Фасовок", &TRowFigures::fasovok, false},
};


} // namespace

// The list's rows as the table shows them: texts made when a cell is
// painted, so a long list costs no item per cell.
class TRegisterListModel : public QAbstractTableModel {
public:
    using CellText = std::function<QString(const TRegisterListRow &)>;
    struct Column {
        QString label;
        CellText text;
        bool number;
    };

    void reset(const QList<TRegisterListRow> *rows, QList<Column> columns)
    {
        beginResetModel();
        m_rows = rows;
        m_columns = std::move(columns);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !m_rows || index.row() >= m_rows->size() || index.column() >= m_columns.size())
            return {};
        const TRegisterListRow &row = m_rows->at(index.row());
        switch (role) {
        case Qt::DisplayRole: return m_columns.at(index.column()).text(row);
        case Qt::ForegroundRole: return kindColour(row.kind);
        case Qt::UserRole: return row.id;
        case Qt::TextAlignmentRole:
            return m_columns.at(index.column()).number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
            return m_columns.at(section).label;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    const QList<TRegisterListRow> *m_rows = nullptr;
    QList<Column> m_columns;
};

TForm100 *DocRegisterWindow()
{
    return g_register;
}

void RegisterDocRegisterWindow()
{
    RegisterChildClass(TForm100::staticMetaObject, [] { return new TForm100; });
}

TForm100::TForm100(mrl::db::Database db, std::function<TDocFilterInputs()> inputs, TRightCheck allowed,
                   QWidget *parent)
    : TMarelSave(parent), m_allowed(std::move(allowed))
{
    g_register = this;
    setWindowTitle(QStringLiteral("Реестры документов"));
    if (db.isNull())
        db = GetFreeDatabase();
    if (!inputs)
        inputs = [db] { return sessionInputs(db); };
    if (!m_allowed)
        m_allowed = [](const QString &f) { return IsFunctionAllowed(f); };
    m_inputs = inputs;
    m_model = std::make_unique<TDocRegisterModel>(db, inputs);
    ResetRegisterQuickFilters();
    double low = 0, high = 0;
    quint32 flags = 0;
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
    m_sort->setCurrentIndex(std::clamp(DocRegisterState().RegisterSortOrder, 0, 5));
    m_archive = new QCheckBox(QStringLiteral("Архивные накладные"));
    m_archive->setObjectName(QStringLiteral("N6"));
    auto *settingsButton = new QToolButton;
    settingsButton->setObjectName(QStringLiteral("Button5"));
    settingsButton->setText(QStringLiteral("Настройка"));
    settingsButton->setPopupMode(QToolButton::InstantPopup);
    m_settings = new QMenu(settingsButton);
    m_settings->setObjectName(QStringLiteral("PopupMenuUstan"));
    settingsButton->setMenu(m_settings);
    top->addWidget(m_tabs, 1);
    top->addWidget(m_sort);
    top->addWidget(m_archive);
    top->addWidget(settingsButton);
    layout->addLayout(top);
    m_accounted = new QTabBar;
    m_accounted->setObjectName(QStringLiteral("TabSet1"));
    for (const char *t : {"Все", "Учитываемые", "Неучитываемые"})
        m_accounted->addTab(QString::fromUtf8(t));
    m_accounted->hide();
    layout->addWidget(m_accounted);

    m_change = new QLabel(RegisterChangeNotice());
    m_change->setObjectName(QStringLiteral("PanelChange"));
    m_change->setStyleSheet(QStringLiteral("color: red"));
    m_change->hide();
    layout->addWidget(m_change);

    auto *split = new QSplitter(Qt::Vertical);
    m_list = new QTableView;
    m_listModel = new TRegisterListModel;
    m_listModel->setParent(this);
    m_list->setModel(m_listModel);
    m_list->setObjectName(QStringLiteral("DBGrid1"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    // Column widths from the first screenful, not from every row of a long list.
    m_list->horizontalHeader()->setResizeContentsPrecision(60);
    split->addWidget(m_list);
    m_linesBox = new QGroupBox;
    m_linesBox->setObjectName(QStringLiteral("GroupBox2"));
    auto *linesLayout = new QVBoxLayout(m_linesBox);
    m_lines = new QTableWidget;
    m_lines->setObjectName(QStringLiteral("DBGrid2"));
    m_lines->verticalHeader()->hide();
    m_lines->setColumnCount(5);
    m_lines->setHorizontalHeaderLabels({QStringLiteral("Артикул"), QStringLiteral("Наименование"),
                                        QStringLiteral("Количество"), QStringLiteral("Цена"), QStringLiteral("Сумма")});
    linesLayout->addWidget(m_lines);
    split->addWidget(m_linesBox);
    layout->addWidget(split, 1);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("PanelStatus"));
    layout->addWidget(m_status);
    static const char *const panelNames[] = {"Panelnalpr", "Panelnalog", "PanelUCHET", "PanelNITOGKOLFAS"};
    for (int i = 0; i < 4; ++i) {
        m_linePanels[i] = new QLabel;
        m_linePanels[i]->setObjectName(QLatin1String(panelNames[i]));
        m_linePanels[i]->hide();
        layout->addWidget(m_linePanels[i]);
    }
    setWidget(body);
    resize(900, 600);

    buildSettingsMenu();
    connect(m_accounted, &QTabBar::currentChanged, this, [this](int index) {
        m_model->filters.accountedQuick = index;
        ReopenRegister();
    });
    connect(m_tabs, &QTabBar::currentChanged, this, &TForm100::changeTab);
    connect(m_sort, &QComboBox::currentIndexChanged, this, &TForm100::changeSort);
    connect(m_archive, &QCheckBox::toggled, this, &TForm100::toggleArchive);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLines(); });
    // A header click orders by that column, a second click the other way.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        static const char *const columns[] = {"TYPE_DOC", "OPLATA_SCH", "N_PLAT_POR", "DOPN_SCHET",
                                              "DATE_P_POR", "ORGANIZNKL", "SUM_POR"};
        const int index = section + (m_model->page() == 0 ? 0 : 1);
        if (index < 0 || index >= int(std::size(columns)))
            return;
        const QString name = QLatin1String(columns[index]);
        m_orderDescending = name == m_orderColumn ? !m_orderDescending : false;
        m_orderColumn = name;
        m_model->SetOrderColumn(name, m_orderDescending);
        ReopenRegister();
    });
}

TForm100::~TForm100()
{
    if (g_register == this)
        g_register = nullptr;
    DocRegisterState().CurrentRegisterDocId = 0;
}

void TForm100::SaveSettings()
{
    TMarelSave::SaveSettings();
    TRegisterView view = LoadRegisterView();
    view.sort = DocRegisterState().RegisterSortOrder;
    view.page = m_page;
    view.salesTaxTotals = menuItem(QStringLiteral("NITOGNALPR"))->isChecked();
    view.taxTotals = menuItem(QStringLiteral("NitogNalog"))->isChecked();
    view.accountingTotals = menuItem(QStringLiteral("NUCHET"))->isChecked();
    view.packTotals = menuItem(QStringLiteral("NITOGKOLFAS"))->isChecked();
    SaveRegisterView(view);
}

int TForm100::currentPage() const
{
    return m_page;
}

bool TForm100::archiveMode() const
{
    return m_archive->isChecked();
}

void TForm100::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    if (!m_firstShowPending)
        return;
    const TRegisterView view = LoadRegisterView();
    DocRegisterState().RegisterSortOrder = view.sort;
    m_switching = true;
    m_sort->blockSignals(true);
    m_sort->setCurrentIndex(view.sort);
    m_sort->blockSignals(false);
    m_page = view.page;
    m_tabs->setCurrentIndex(view.page);
    m_switching = false;
    const bool lineSwitches[] = {view.salesTaxTotals, view.taxTotals, view.accountingTotals, view.packTotals};
    static const char *const lineItems[] = {"NITOGNALPR", "NitogNalog", "NUCHET", "NITOGKOLFAS"};
    bool anyLine = false;
    for (int i = 0; i < 4; ++i) {
        menuItem(QLatin1String(lineItems[i]))->setChecked(lineSwitches[i]);
        m_linePanels[i]->setVisible(lineSwitches[i]);
        anyLine = anyLine || lineSwitches[i];
    }
    m_model->lineTotals = anyLine;
    if (!RegisterTabAllowed(m_page, archiveMode(), m_allowed)) {
        ShowInfo(RegisterRefusalText());
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    ReopenRegister(m_page);
    m_firstShowPending = false;
}

bool TForm100::ReopenRegister(int page)
{
    if (page < 0)
        page = m_page;
    m_change->hide();
    if (!m_model->Reopen(page, archiveMode())) {
        ShowError(m_model->lastError());
        return false;
    }
    m_page = page;
    setWindowTitle(RegisterCaption(page, archiveMode()));
    m_linesBox->setTitle(RegisterLinesCaption(page));
    fillList();
    m_status->setText(m_model->actualTotals());
    const TLinePanels &p = m_model->linePanels();
    m_linePanels[0]->setText(p.nalpr);
    m_linePanels[1]->setText(p.nalog);
    m_linePanels[2]->setText(p.uchet);
    m_linePanels[3]->setText(p.kolfas);
    return true;
}

void TForm100::fillList()
{
    const auto &rows = m_model->rows();
    const bool kindColumn = m_model->page() == 0;
    QStringList labels{QStringLiteral("O"), QStringLiteral("Номер"), QStringLiteral("Доп.N"), QStringLiteral("Дата"),
                       QStringLiteral("Организация"), QStringLiteral("Сумма, руб.")};
    if (kindColumn)
        labels.prepend(QStringLiteral("Д"));
    QList<const FigureColumn *> figureColumns;
    for (const FigureColumn &c : FigureColumns)
        if (m_figureGroups & c.group) {
            figureColumns << &c;
            labels << QString::fromUtf8(c.caption);
        }
    // Only the groups shown are computed, in one query each for all rows.
    std::map<int, TRowFigures> figures;
    if (m_figureGroups != 0) {
        QList<TRegisterRow> keys;
        for (const TRegisterListRow &row : rows)
            keys << TRegisterRow{row.id, row.kind, row.sum};
        try {
            figures = ComputeRowFigures(m_model->database(), keys, m_figureGroups, m_model->archive(),
                                        DecimalsSettings().Znak_drb);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    }
    const bool canSee = m_allowed(QStringLiteral("ShowUchPrices"));
    using Column = TRegisterListModel::Column;
    QList<Column> columns;
    if (kindColumn)
        columns << Column{labels.takeFirst(), [](const TRegisterListRow &r) { return r.kind; }, false};
    columns << Column{labels.at(0), [](const TRegisterListRow &r) { return OpltPlus(r.paid, r.partlyPaid); }, false}
            << Column{labels.at(1), [](const TRegisterListRow &r) { return QString::number(r.number); }, true}
            << Column{labels.at(2), [](const TRegisterListRow &r) { return r.dop; }, false}
            << Column{labels.at(3),
                      [](const TRegisterListRow &r) { return r.date.date().toString(QStringLiteral("dd.MM.yyyy")); },
                      false}
            << Column{labels.at(4), [](const TRegisterListRow &r) { return r.org; }, false}
            << Column{labels.at(5), [canSee](const TRegisterListRow &r) { return MoneyCellText(r, r.sum, canSee); },
                      true};
    auto shared = std::make_shared<std::map<int, TRowFigures>>(std::move(figures));
    for (const FigureColumn *c : figureColumns)
        columns << Column{QString::fromUtf8(c->caption),
                          [shared, c, canSee](const TRegisterListRow &r) {
                              const auto it = shared->find(r.id);
                              const QVariant v = it == shared->end() ? QVariant() : it->second.*(c->value);
                              if (v.isNull())
                                  return QString();
                              return c->money ? MoneyCellText(r, v.toDouble(), canSee) : FormatSum(0, 128, v.toDouble());
                          },
                          true};
    m_list->setUpdatesEnabled(false);
    m_listModel->reset(&rows, columns);
    m_list->resizeColumnsToContents();
    m_list->setUpdatesEnabled(true);
    if (!rows.isEmpty())
        m_list->setCurrentIndex(m_listModel->index(0, 0));
    else
        showLines();
}

void TForm100::showLines()
{
    const int r = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
    const auto &rows = m_model->rows();
    m_lines->setRowCount(0);
    if (r < 0 || r >= rows.size())
        return;
    DocRegisterState().CurrentRegisterDocId = rows.at(r).id;
    const QList<TRegisterLine> lines = m_model->Lines(rows.at(r).id);
    m_lines->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const TRegisterLine &l = lines.at(i);
        m_lines->setItem(i, 0, cell(l.article));
        m_lines->setItem(i, 1, cell(l.name));
        m_lines->setItem(i, 2, cell(FormatQty(0, 128, l.quantity), true));
        m_lines->setItem(i, 3, cell(FormatSum(0, 128, l.price), true));
        m_lines->setItem(i, 4, cell(FormatSum(0, 128, l.sum), true));
    }
    m_lines->resizeColumnsToContents();
}

void TForm100::changeTab(int page)
{
    // A stale signal after the bar was put back is not a choice.
    if (m_switching || page == m_page || page != m_tabs->currentIndex())
        return;
    const int previous = m_page;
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
    if (!ReopenRegister(page))
        goBack();
}

void TForm100::changeSort(int index)
{
    TDocRegisterState &state = DocRegisterState();
    if (index == state.RegisterSortOrder)
        return;
    const int previous = state.RegisterSortOrder;
    state.RegisterSortOrder = index;
    if (!ReopenRegister()) {
        // The failed order is not kept: the box and the list agree again.
        state.RegisterSortOrder = previous;
        m_sort->blockSignals(true);
        m_sort->setCurrentIndex(previous);
        m_sort->blockSignals(false);
    }
}

void TForm100::toggleArchive(bool)
{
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
}

QAction *TForm100::menuItem(const QString &name) const
{
    return m_settings->findChild<QAction *>(name);
}


void TForm100::buildSettingsMenu()
{
    QMenu *columns = m_settings->addMenu(QStringLiteral("Настройка видимых колонок "));
    columns->setObjectName(QStringLiteral("NVisibleJour"));
    const struct {
        const char *name, *caption;
        TFigureGroup group;
    } groups[] = {{"NColTaxes", "Налоги по ставкам", FigTaxes},
                  {"NColUchet", "Учетные суммы и торговая надбавка", FigAccounting},
                  {"NColNacenka", "Общий % наценки", FigMarkup},
                  {"NColFasovok", "Фасовки", FigPacks}};
    for (const auto &g : groups) {
        QAction *a = columns->addAction(QString::fromUtf8(g.caption));
        a->setParent(m_settings);
        a->setObjectName(QLatin1String(g.name));
        a->setCheckable(true);
        const TFigureGroup group = g.group;
        connect(a, &QAction::triggered, this, [this, group](bool on) {
            m_figureGroups = on ? m_figureGroups | group : m_figureGroups & ~unsigned(group);
            fillList();
        });
    }

    QMenu *extra = m_settings->addMenu(QStringLiteral("Дополнительные отборы реестра"));
    extra->setObjectName(QStringLiteral("NDOPOTBOR"));
    auto item = [this](QMenu *menu, const char *name, const char *caption, bool checkable, auto handler) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setParent(m_settings);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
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
    item(extra, "NschContr", "С контрольной датой отгрузки меньше текущей даты", true, [this](bool on) {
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
    auto *views = new QActionGroup(archive);
    const char *const viewItems[][2] = {{"NAllSeeArchiv", "Все"},
                                        {"NUdalSeeArchiv", "Удаленные и исправленные"},
                                        {"NVtorSeeArchiv", "Полученные счета(заказы) и вторичные накладные"}};
    for (int v = 0; v < 3; ++v) {
        QAction *a = item(archive, viewItems[v][0], viewItems[v][1], true, [this, v] {
            m_model->filters.archiveView = v;
            if (archiveMode())
                ReopenRegister();
        });
        views->addAction(a);
        a->setChecked(v == 0);
    }
    // The line-level totals panels, off by default as they read every line.
    const char *const lineSwitches[][2] = {{"NITOGNALPR", "Показывать итоговые налоги с продаж"},
                                           {"NitogNalog", "Показывать итоговые налоги без налога с продаж"},
                                           {"NUCHET", "Показывать итоговые учетные суммы"},
                                           {"NITOGKOLFAS", "Показывать итоговые количества и фасовки"}};
    for (int i = 0; i < 4; ++i)
        item(m_settings, lineSwitches[i][0], lineSwitches[i][1], true, [this] { updateLineTotals(); });
    item(m_settings, "NUCH", "Показывать быстрый отбор по учитываемым", true, [this](bool on) {
        m_model->filters.accountedStrip = on;
        m_accounted->setVisible(on);
        ReopenRegister();
    });
}

void TForm100::updateLineTotals()
{
    static const char *const switches[] = {"NITOGNALPR", "NitogNalog", "NUCHET", "NITOGKOLFAS"};
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const bool on = menuItem(QLatin1String(switches[i]))->isChecked();
        m_linePanels[i]->setVisible(on);
        any = any || on;
    }
    m_model->lineTotals = any;
    ReopenRegister();
}

void TForm100::askTextFilter(const QString &caption, const QString &prompt, QString &filter, QString &last,
                             const char *item)
{
    QString value = last;
    const bool confirmed = InputQuery(caption, prompt, value);
    QAction *a = menuItem(QLatin1String(item));
    if (!confirmed) {
        a->setChecked(!filter.trimmed().isEmpty());
        return;
    }
    last = value;
    filter = value.trimmed();
    a->setChecked(!filter.isEmpty());
    ReopenRegister();
}

void TForm100::askContract()
{
    TRegisterQuickFilters &q = DocRegisterState().quick;
    QAction *a = menuItem(QStringLiteral("NCRM_DG_NUMBER"));
    QString value = m_lastContract;
    if (!InputQuery(QStringLiteral("Номер договора"), QStringLiteral("Введите номер договора"), value)) {
        a->setChecked(!q.OtbDgNumberText.trimmed().isEmpty());
        return;
    }
    value = value.trimmed();
    if (value.isEmpty()) {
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
            a->setChecked(!q.OtbDgNumberText.trimmed().isEmpty());
            ShowError(e.message());
            return;
        }
        q.OtbDgNumberText = value;
        q.OtbDgNumber = number;
        q.OtbDgDopNumber = add;
    }
    m_lastContract = value;
    a->setChecked(!q.OtbDgNumberText.isEmpty());
    ReopenRegister();
}

void TForm100::RefreshChanges()
{
    // The archive listens to the archive's kind and forgets the other one.
    const quint8 own = archiveMode() ? 17 : 19;
    const quint8 other = archiveMode() ? 19 : 17;
    double low = 0, high = 0;
    quint32 flags = 0;
    if (!TakePendingChange(own, 0, low, high, flags)) {
        ClearPendingChange(other);
        return;
    }
    const TDocFilterInputs in = m_inputs();
    const bool passes = MatchesMainFilter(*in.menu, *in.values, flags, FromOleDate(low).date(), FromOleDate(high).date());
    const auto &common = ProgramSettings().common;
    switch (RegisterChangeAction(m_page, flags, passes, common.Change_Auto && common.bEventDoc)) {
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

} // namespace tvrx
