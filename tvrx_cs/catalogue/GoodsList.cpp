/*
 * Runs the goods window: it gathers filters, sort, groups, rights and warehouses in m_state, turns
 * them into one query, and hands picked goods to the taker that asked for them. BuildGoodsQuery is
 * the step that refills m_table, whose rows the grid, the panes, printing and the Casio export
 * share. Commands stand in one table, run under one error handler and are looked up by object
 * name. Settings have to be read before the first query, which showEvent ensures. A change
 * reported from elsewhere either re-reads the list or shows a notice that the next query hides.
 */
#include "tvrx_cs/catalogue/GoodsList.h"

#include "tvrx_cs/catalogue/ArticlePartsForm.h"
#include "tvrx_cs/catalogue/CatalogueFileDialog.h"
#include "tvrx_cs/catalogue/GoodsFilterDialog.h"
#include "tvrx_cs/catalogue/PropTypesWindow.h"
#include "tvrx_cs/catalogue/GoodsListPriceFilter.h"
#include "tvrx_cs/catalogue/ExtraPricesWindow.h"
#include "tvrx_cs/catalogue/GoodsGroupPanel.h"
#include "tvrx_cs/catalogue/ProductMarksForm.h"
#include "tvrx_cs/catalogue/GoodsListPanes.h"
#include "tvrx_cs/catalogue/GoodsSalesMode.h"
#include "tvrx_cs/catalogue/SalesSettingsDialog.h"
#include "tvrx_cs/catalogue/IOtbor.h"
#include "tvrx_cs/catalogue/GoodsRowColours.h"
#include "tvrx_cs/catalogue/model/BooksAnySprScheme.h"
#include "tvrx_cs/catalogue/model/CasioExport.h"
#include "tvrx_cs/ecr/CashOptionDialogs.h"
#include "tvrx_cs/catalogue/model/GoodsColumns.h"
#include "client/ChangeRecord.h"
#include "client/ConfigType.h"
#include "client/UserCalcFields.h"
#include "client/DBPool.h"
#include "client/PendingChanges.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "clientui/WindowFactory.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QCursor>
#include <QVBoxLayout>

namespace tvrx {

using mrl::data::Field;

namespace {

// The goods window constructed last, or null. The window owns itself as far as this pointer goes:
// the constructor sets it and the destructor resets it.
TForm202 *g_goodsList = nullptr;
// Empty until SetGoodsCardOpener is called; OpenGoodsCard tests it and reports the function as
// unavailable in that case.
GoodsCardOpener g_cardOpener;

// A settings section of the workstation, read and written by key.
class GoodsSectionStore : public GoodsSettingsStore {
public:
    explicit GoodsSectionStore(const QString &section) : m_cfg(TSaveConfig::Create(DestWorkstation, section)) {}
    QString readText(const QString &key, const QString &def) const override { return m_cfg.ReadString(key, def); }
    void writeText(const QString &key, const QString &value) override { m_cfg.WriteString(key, value); }

private:
    TSaveConfig m_cfg;
};

// Asks for a function right by its code on each call and keeps no copy, so a changed right takes
// effect at the next check.
bool goodsRight(const char *code)
{
    return StartupSteps().IsFunctionAllowed(QString::fromLatin1(code));
}

// The query sort of a goods column clicked in the title row.
int goodsSortOfColumn(const QString &name)
{
    // The position in this array is the sort index stored in m_state.sortIndex, so entries may not
    // be moved or dropped. The null at 4 holds the place of a sort that no column click selects:
    // CENA_VALT must stay 6.
    static const char *const columns[] = {"COD_ARTIC", "NAME_ARTIC", "NGROUP_TVR", "OKDP_ARTIC",
                                          nullptr,     "DOP3_ARTIC", "CENA_VALT",  "REZ_KOLCH"};
    for (int i = 0; i < 8; ++i)
        if (columns[i] && name.compare(QLatin1String(columns[i]), Qt::CaseInsensitive) == 0)
            return i;
    // No sort belongs to this column; the title click handler then leaves the order as it is.
    return -1;
}

// The same text as the ordinary layout name in the NSales command. The two have to stay equal, or
// leaving sales mode would load a different layout from the one RestoreSettings uses.
const char *const kGoodsLayout = "SpravTovar0";

} // namespace

void SetGoodsCardOpener(GoodsCardOpener opener)
{
    g_cardOpener = std::move(opener);
}

TForm202 *GoodsListInstance()
{
    return g_goodsList;
}

// Needed before the window factory can create this window by its class; the factory makes it with
// the default constructor arguments. The filter copying operation is registered along with it.
void RegisterGoodsListWindow()
{
    RegisterChildClass(TForm202::staticMetaObject, [] { return new TForm202; });
    RegisterCopyGoodsListFilter();
}

// The order matters: buildCommands puts actions on the grid, the button bar and the panes that
// buildWidgets creates. Settings are not read here but in RestoreSettings or at the first showing,
// and no query runs yet.
TForm202::TForm202(mrl::db::Database db, QWidget *parent) : TMarelSave(parent), m_db(std::move(db))
{
    g_goodsList = this;
    setWindowTitle(QStringLiteral("Товары"));
    buildWidgets();
    buildCommands();
    buildCategoryCommands();
    ResetDefaultColumns();
}

TForm202::~TForm202()
{
    // A second window may have taken over the pointer since; it is cleared just when it still
    // names this one.
    if (g_goodsList == this)
        g_goodsList = nullptr;
}

// Creates the parts from top to bottom: prompt, change notice, splitter with groups and goods,
// search line, button bar. The bar stays empty here, as buildCommands fills it.
void TForm202::buildWidgets()
{
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    m_prompt = new QLabel(
        QStringLiteral("Выберите товар и нажмите кнопку \"Выбрать\" или клавишу Enter (Ctrl+Enter-выбрать все)"), body);
    m_prompt->setVisible(false);
    layout->addWidget(m_prompt);
    m_changes = new QLabel(QStringLiteral("Были изменения, обновление - Alt+F10"), body);
    m_changes->setObjectName(QStringLiteral("PanelChanges"));
    m_changes->setVisible(false);
    layout->addWidget(m_changes);
    m_split = new QSplitter(body);
    m_groups = new TGoodsGroupPanel(this, m_split);
    m_groups->setVisible(false);
    m_grid = new mrl::ui::DataGrid(m_split);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_table.dataSet());
    m_grid->setReadOnly(true);
    // Runs on the data set's fields once they are made. A tag from 0 to 9 is replaced by the
    // number kind of the known column; negative tags and tags from 10 up carry other meanings and
    // are kept, such as the sales columns below -1000. The display formats are set last, with the
    // tags in place.
    m_table.setFieldsMade([](mrl::data::DataSet &goods) {
        for (Field *f : goods.fields())
            if (f->tag() < 10 && f->tag() >= 0)
                if (const GoodsColumn *c = FindGoodsColumn(f->name()); c && c->numberKind)
                    f->setTag(c->numberKind);
        SetFloatDisplayFormats(goods);
    });
    {
        // The colours and user fields read their definitions at creation.
        const mrl::db::Database db = database();
        auto *colours = TGoodsRowDelegate::Install(m_grid, &m_marks, db);
        colours->lowStockDenied = [] { return TstZapRshDenied(); };
        if (UserCalcTableExists(db))
            InitUserCalcFields(db, calccode::Goods, m_table.dataSet());
    }
    // Lets eventFilter see Enter and typed letters before the grid handles them itself.
    m_grid->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const Field *f = m_grid->fieldAt(index.column());
        // In sales mode a field tagged below -1000 opens the invoices behind that cell instead of
        // taking the goods. Without a sales organisation the click falls through to TakeGoods.
        if (f && f->tag() < -1000 && !m_state.salesOrg.isEmpty()) {
            ShowSalesInvoices(database(), m_table.salesHistory(), f->tag(), m_state.salesOrg, this);
            return;
        }
        TakeGoods(false, f ? f->name() : QString());
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const Field *f = m_grid->fieldAt(section);
        const int sort = f ? goodsSortOfColumn(f->name()) : -1;
        // A click on the column already sorted by does nothing: there is no reversed order, and
        // the query is not run again for the same result.
        if (sort >= 0 && sort != m_state.sortIndex) {
            m_state.sortIndex = sort;
            BuildGoodsQuery();
        }
    });
    // The grid was created in m_split and moves into this vertical splitter, with the panes below
    // it at a ratio of 3 to 2.
    auto *vertical = new QSplitter(Qt::Vertical, m_split);
    vertical->addWidget(m_grid);
    m_panes = new GoodsListPanes(m_table.dataSet(), m_grid, vertical);
    vertical->addWidget(m_panes);
    vertical->setStretchFactor(0, 3);
    vertical->setStretchFactor(1, 2);
    connect(&m_table.dataSet(), &mrl::data::DataSet::currentRowChanged, m_panes, &GoodsListPanes::goodsRowChanged);
    // Adding a widget that a splitter already holds moves it to the end. These two calls so fix
    // the order as groups at 0 and goods at 1, which the stretch factor below relies on to give
    // spare width to the goods.
    m_split->addWidget(m_groups);
    m_split->addWidget(vertical);
    m_split->setStretchFactor(1, 1);
    layout->addWidget(m_split, 1);
    buildSearchLine(body);
    layout->addWidget(m_searchLine);
    m_buttons = new QWidget(body);
    auto *bar = new QHBoxLayout(m_buttons);
    bar->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_buttons);
    setWidget(body);
    resize(900, 520);
    // The extra prices window is seen only beside the active goods list.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [](Qt::WindowStates before, Qt::WindowStates now) {
        // The exclusive or leaves the bits that changed, so maximising an active window does
        // nothing here. Gaining the active state sends 1, losing it sends -1.
        if ((before ^ now) & Qt::WindowActive)
            ShowExtraPricesWindow(now & Qt::WindowActive ? 1 : -1);
    });
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] {
        // The first showing builds the list itself.
        if (m_table.dataSet().isActive())
            Activated();
    });
}

// Finds an action by the name given in the buildCommands table. It returns null for an unknown
// name, and several callers use the result at once, so a name changed in the table has to be
// changed in those calls too.
QAction *TForm202::command(const QString &objectName) const
{
    for (QAction *a : m_commands)
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

// Each row of the table becomes an action, with a shortcut and a button where the row names them.
// A button triggers its action rather than calling the function, so menu, key and button take the
// same path through the error handler.
void TForm202::buildCommands()
{
    struct Command {
        const char *name;
        const char *caption;
        const char *shortcut;
        const char *button; // caption on the button bar, or null
        std::function<void()> run;
    };
    const Command commands[] = {
        {"NTake", "Добавление товара в документ  Enter", nullptr, "Выбрать", [this] { TakeGoods(false, m_grid->selectedField() ? m_grid->selectedField()->name() : QString()); }},
        {"NTakeAll", "Добавление всех товаров в документ", "Ctrl+Return", nullptr, [this] { TakeGoods(true); }},
        {"NView", "Просмотр данных о товаре", "F3", "Просмотр", [this] { OpenGoodsCard(3); }},
        {"NNew", "Ввод нового товара", "Ins", "Новый", [this] { OpenGoodsCard(1); }},
        {"NCorr", "Коррекция данных о товаре", "F4", "Коррекция", [this] { OpenGoodsCard(4); }},
        {"NCopy", "Копирование товара в новый", "F9", "Копия", [this] { OpenGoodsCard(9); }},
        {"NPrint", "Печать справочника товаров", "F5", "Печать", [this] { PrintGoods(); }},
        {"NFilter", "Отбор  товаров ... ", "F6", "Отбор", [this] { ShowFilterDialog(); }},
        {"NReread", "Перепрочитать данные", "Alt+F10", nullptr, [this] {
             // The key of the current row is taken before the query closes the data set, so that
             // LocateGoods can return to it. An empty list passes an empty code, which skips the
             // search.
             const auto &ds = m_table.dataSet();
             LocateGoods(ds.isEmpty() ? QString() : ds.fieldByName(QStringLiteral("COD_ARTIC")).asString(),
                         ds.isEmpty() ? 0 : ds.fieldByName(QStringLiteral("ID_SCLAD")).asInteger());
         }},
        {"NMark", "Отметка", "Ctrl+0", nullptr, [this] { ToggleMark(); }},
        {"NMarkAll", "Отметить все товары отбора", nullptr, nullptr, [this] { MarkAll(false); }},
        {"NMarkAgain", "Снять отметки и отметить товары отбора", nullptr, nullptr, [this] { MarkAll(true); }},
        {"NUnmarkAll", "Снять отметку со всех товаров", "Alt+Backspace", nullptr, [this] { ClearMarks(); }},
        {"NCasio", "Выгрузка в Casio-930 (\"GOODS\")", nullptr, nullptr, [this] {
             // The options first: Cancel writes no file and keeps them.
             GoodsSectionStore store(CasioSettingsSection);
             CasioExportOptions options = ReadCasioOptions(store);
             if (!AskCasioExportOptions(options.PriceKind, options.SortBC, options.NeedEmpty, this))
                 return;
             // Stored before the file is asked for, because ExportToCasio reads the options again
             // from this section. They therefore stay changed even if the file dialog is
             // cancelled.
             WriteCasioOptions(store, options);
             const QString file = QFileDialog::getSaveFileName(this, QString(), QStringLiteral("GOODS.txt"),
                                                               QStringLiteral("Text files (*.txt)"));
             if (!file.isEmpty())
                 ExportToCasio(file);
         }},
        {"NInvF", "Обновление справочника из файла", nullptr, nullptr, [this] {
             // The list is read again through the command itself, which also keeps the current
             // row, and just when the update reports success.
             if (UpdateCatalogueFromFile(database(), this))
                 command(QStringLiteral("NReread"))->trigger();
         }},
        {"NSTMarks", "Отметки менеджера", nullptr, nullptr, [this] { EditProductMarks(); }},
        {"NPropTypes", "Типы свойств товаров", nullptr, nullptr, [] { ShowPropTypes(); }},
        {"NSert", "Сертификаты", nullptr, "Сертиф.", [this] { ShowGoodsCertificates(); }},
        {"NRmnd", "Напоминания", "Alt+R", nullptr, [this] { ShowGoodsReminders(); }},
        {"NArtParts", "Редактировать состав товара", nullptr, nullptr, [this] {
             const auto &ds = m_table.dataSet();
             if (!ds.isEmpty())
                 EditArticleParts(ds.fieldByName(QStringLiteral("ID_SCLAD")).asInteger(),
                                  ds.fieldByName(QStringLiteral("COD_ARTIC")).asString(), this);
         }},
        {"NSales", "Продажи", nullptr, nullptr, [this] {
             QAction *item = command(QStringLiteral("NSales"));
             // The click has already switched the check mark, so this is the mode being entered,
             // not the one being left.
             const bool on = item->isChecked();
             // The sales book is the sales to the organisation of the document being entered.
             if (on && (!GoodsTaker() || GoodsTaker()->SalesOrganisation().trimmed().isEmpty())) {
                 // Takes back the mark the click has set. Setting it from code does not emit
                 // triggered, so the command does not run a second time.
                 item->setChecked(false);
                 return;
             }
             // With automatic saving on, the layout is saved under the mode being left and then
             // loaded for the mode being entered. Switching sales on saves SpravTovar0 and loads
             // SpravTovarP; switching it off does the reverse. Saving after loading would
             // overwrite the wrong layout.
             if (ProgramSettings().common.NAutoSave)
                 SaveGridLayout(&m_table.dataSet(), on ? QStringLiteral("SpravTovar0") : QStringLiteral("SpravTovarP"));
             RestoreGridLayout(&m_table.dataSet(), on ? QStringLiteral("SpravTovarP") : QStringLiteral("SpravTovar0"));
             // Set before the query, since BuildGoodsQuery reads m_salesMode to choose between
             // goods and sales.
             m_salesMode = on;
             salesModeOn = on;
             BuildGoodsQuery();
         }},
        {"NSalesSettings", "Установки справочника продаж", nullptr, nullptr, [this] {
             // Outside sales mode the new settings are just kept, as the ordinary list does not
             // depend on the sales condition.
             if (EditSalesSettings(database(), this) && m_salesMode)
                 BuildGoodsQuery();
         }},
        {"NHideColumn", "Сделать колонку невидимой", "Ctrl+I", nullptr, [this] {
             if (Field *f = m_grid->selectedField())
                 f->setVisible(false);
         }},
        {"NForm", "Форма", "F8", "Форма", [this] { ShowFormMenu(QCursor::pos()); }},
        {"NSettings", "Установки справочника товаров ...", "F9", "Устан", [this] { ShowSettingsDialog(); }},
        {"NUnfilterGroups", "Снять отбор по группам", "Alt+F8", nullptr, [this] {
             // All six levels become empty, which means no group filter. The marks go with it
             // unless KeepMultiArt is set to something other than 0.
             m_state.groupFilter = {};
             if (goodsSetting(QStringLiteral("KeepMultiArt")) == 0)
                 m_marks.clear();
             BuildGoodsQuery();
         }},
        {"NSearchFull", "Поиск по полному фрагменту", "Ctrl+F", nullptr, [this] { SearchFullFragment(); }},
        {"NUnmarkLast", "Найти и снять последнюю отметку", nullptr, nullptr, [this] { FindAndUnmarkLast(); }},
        {"NStockCard", "Карточка складского учета", "Alt+Q", nullptr, [this] { ShowStockCard(); }},
        {"NFastRep", "Печать отчета", nullptr, nullptr, [this] { RunPlaceReport(); }},
        {"NExtraPrices", "Доп.цены", "Ctrl+D", nullptr, [this] { OpenExtraPricesWindow(2, &m_table.dataSet(), this); }},
        {"NDeleteFromDoc", "Удалить товар из документа", nullptr, nullptr, [this] { DeleteFromDocument(); }},
        {"NAddFromFile", "Добавить товары из файла", nullptr, nullptr,
         [] { RunMenuOperation(QStringLiteral("ImportDocLinesFromText"), {nullptr, nullptr, {QString(), 0}}); }},
        {"NChangeLotColumn", "Изм.поле", nullptr, nullptr, [this] { ChangeLotColumn(); }},
        {"NExit", "Выход из справочника товаров", nullptr, "Выход", [this] { close(); }},
    };
    auto *bar = static_cast<QHBoxLayout *>(m_buttons->layout());
    for (const Command &c : commands) {
        auto *a = new QAction(QString::fromUtf8(c.caption), this);
        a->setObjectName(QString::fromLatin1(c.name));
        if (c.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
        // The shortcut works while the focus is in the widget holding the action or in one of its
        // children, so other windows can use the same keys.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A copy for the connection below: the table is a local array and is gone when
        // buildCommands returns.
        const std::function<void()> run = c.run;
        // The common guard of the table's commands. An Abort ends the command silently, as a
        // cancelled step should, and an Error is shown; neither gets out into the Qt event loop,
        // which must not be left by an exception.
        connect(a, &QAction::triggered, this, [this, run] {
            try {
                run();
            } catch (const mrl::Abort &) {
            } catch (const mrl::Error &e) {
                showError(e.message());
            }
        });
        // Added to the grid and also to the window, so that a shortcut is still found when the
        // focus is on the search line or in the panes.
        m_grid->addAction(a);
        addAction(a);
        m_commands << a;
        if (c.button) {
            auto *b = new QPushButton(QString::fromUtf8(c.button), m_buttons);
            b->setObjectName(QStringLiteral("Button") + a->objectName());
            connect(b, &QPushButton::clicked, a, &QAction::trigger);
            bar->addWidget(b);
        }
    }
    bar->addStretch(1);
    buildFormMenu();
    // These two start hidden. readSettings shows NInvF when the InvF setting is 1 or true.
    command(QStringLiteral("NChangeLotColumn"))->setVisible(false);
    command(QStringLiteral("NInvF"))->setVisible(false);
    command(QStringLiteral("NSales"))->setCheckable(true);
    // Runs as the grid's context menu is put together, so the file commands are prepared afresh
    // each time it opens.
    m_grid->addContextMenuHook([this](mrl::ui::DataGrid &, QMenu &) { prepareFileCommands(); });
    for (QAction *a : m_panes->commands()) {
        m_grid->addAction(a);
        addAction(a);
    }
}

// The tag is the command: 1 new, 3 view, 4 correct, 9 copy. The right to view is asked first and
// for all four; correcting and copying need a right of their own as well.
void TForm202::OpenGoodsCard(int tag)
{
    if (!goodsRight("TvrView")) {
        showError(QStringLiteral("Просмотр данных о товаре запрещен"));
        return;
    }
    if (tag == 4 && !goodsRight("CorrTovar")) {
        MessageDlg(QStringLiteral("Коррекция запрещена"), TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    if (tag == 9 && !goodsRight("CopyTovar"))
        return;
    if (!g_cardOpener) {
        showError(QStringLiteral("Эта функция программы пока недоступна"));
        return;
    }
    const auto &ds = m_table.dataSet();
    // A new card needs no current row; the other commands have nothing to work on in an empty
    // list.
    if (tag != 1 && ds.isEmpty())
        return;
    QString code = tag == 1 ? QString() : ds.fieldByName(QStringLiteral("COD_ARTIC")).asString();
    int warehouse = tag == 1 ? 0 : ds.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
    // Turns the command tag into the card's mode: 3 gives 0, 4 gives 1, 1 gives 2, and what is
    // left, 9, gives 3.
    const int mode = tag == 3 ? 0 : tag == 4 ? 1 : tag == 1 ? 2 : 3;
    // The list is read again and the goods looked up just when the opener returns true; otherwise
    // the rows stay as they are.
    if (g_cardOpener(mode, code, warehouse, this))
        LocateGoods(code, warehouse);
}

void TForm202::EditProductMarks()
{
    const auto &ds = m_table.dataSet();
    if (ds.isEmpty())
        return;
    const int changed = ShowProductMarks(ds.fieldByName(QStringLiteral("COD_ARTIC")).asString(), m_marks,
                                         goodsRight("SetSTMarks"), Config().userName, this);
    // Bit 4 of the result calls for the group tree to be rebuilt, and just while it shows groups
    // (mode 1). The sign is tested first, because a negative number would also have that bit set
    // in many cases.
    if (changed > 0 && (changed & 4) && m_groups->treeMode() == 1)
        m_groups->BuildGroupTree();
    // Nothing changed in the data still needs a repaint, since the dialog works on m_marks and the
    // grid draws from them.
    if (changed > 0)
        command(QStringLiteral("NReread"))->trigger();
    else
        m_grid->viewport()->update();
}

void TForm202::showError(const QString &message)
{
    ShowError(message);
}

// A window created without a database finds it at the first use and keeps it. Code here should
// call this rather than read m_db, which may still be null.
mrl::db::Database TForm202::database()
{
    if (m_db.isNull())
        m_db = mrl::db::Database::find(ReserveDatabaseName());
    return m_db;
}

// Fills m_state, the search line, the group panel and the panes from the workstation's section.
// Bad values do not stop the reading: their names are collected and shown in one message at the
// end.
void TForm202::readSettings()
{
    GoodsSectionStore store(GoodsSettingsSection);
    QStringList problems;
    m_state.filter.SelByArtPart = -1; // no table of kit parts
    ReadMarkSettings(GoodsSettingsSection);
    LoadGoodsFilter(store, m_state.filter, &problems);
    LoadUserGoodsFilters(store, m_state.userFilters);
    bool ok = false;
    const int sort = store.readText(QStringLiteral("CurrIndex"), QStringLiteral("0")).toInt(&ok);
    // Accepts 0 to 12 and the separate bar code sort. Text that is no number becomes 0 and is
    // named in the message; a number out of range, such as 40, also becomes 0.
    m_state.sortIndex = ok && ((sort >= 0 && sort <= 12) || sort == GoodsSortByBarCode) ? sort : 0;
    if (!ok)
        problems << QStringLiteral("CurrIndex");
    // Five texts under keys numbered from 8: element 0 comes from STNewOrder8 and element 4 from
    // STNewOrder12.
    for (int i = 0; i < 5; ++i)
        m_state.complexSorts[std::size_t(i)] = store.readText(QStringLiteral("STNewOrder%1").arg(i + 8), QString());
    // Each level of the group path is cut to 30 characters, the same limit BuildGoodsQuery applies
    // to a preset path.
    for (int i = 0; i < 6; ++i)
        m_state.groupFilter[std::size_t(i)] = store.readText(QStringLiteral("GrFil%1").arg(i), QString()).left(30);
    setSearchLineShown(store.readText(QStringLiteral("SrchVisible"), QStringLiteral("1")) != QLatin1String("0"));
    setSearchField(store.readText(QStringLiteral("PoiskArticul"), QStringLiteral("0")).toInt());
    m_groups->setStockSumFlags(store.readText(QStringLiteral("StockSumFlags"), QStringLiteral("0")).toInt());
    m_groups->setVisible(store.readText(QStringLiteral("TreeVisible"), QStringLiteral("1")) != QLatin1String("0"));
    m_panes->restoreSettings();
    const QString invF = store.readText(QStringLiteral("InvF"), QStringLiteral("0")).trimmed();
    if (QAction *update = command(QStringLiteral("NInvF")))
        update->setVisible(invF == QLatin1String("1") || invF.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    if (!problems.isEmpty())
        showError(QStringLiteral("Неверные значения в настройках справочника товаров (раздел %1): %2. "
                                 "Они заменены значениями по умолчанию.")
                      .arg(GoodsSettingsSection, problems.join(QStringLiteral(", "))));
}

// The stored column layout is applied after the settings. The flag set at the end keeps showEvent
// from reading the settings again and undoing changes made since.
void TForm202::RestoreSettings()
{
    TMarelSave::RestoreSettings();
    readSettings();
    RestoreGridLayout(&m_table.dataSet(), QString::fromLatin1(kGoodsLayout));
    // Columns a stored layout names that no longer exist are ignored there;
    // the order of the rest is kept.
    m_settingsRead = true;
}

// Writes back what readSettings takes from the same keys, so a key renamed in one has to be
// renamed in the other. A negative sort is stored as 0.
void TForm202::SaveSettings()
{
    TMarelSave::SaveSettings();
    GoodsSectionStore store(GoodsSettingsSection);
    SaveGoodsFilter(store, m_state.filter);
    m_panes->saveSettings();
    SaveUserGoodsFilters(store, m_state.userFilters);
    store.writeText(QStringLiteral("CurrIndex"), QString::number(m_state.sortIndex < 0 ? 0 : m_state.sortIndex));
    for (int i = 0; i < 6; ++i)
        store.writeText(QStringLiteral("GrFil%1").arg(i), m_state.groupFilter[std::size_t(i)]);
    store.writeText(QStringLiteral("PoiskArticul"), QString::number(searchField()));
    store.writeText(QStringLiteral("StockSumFlags"), QString::number(m_groups->stockSumFlags()));
    store.writeText(QStringLiteral("TreeVisible"), m_groups->isVisible() ? QStringLiteral("1") : QStringLiteral("0"));
    SaveTableLayouts();
}

void TForm202::ResetDefaultColumns()
{
    m_table.resetDefaultColumns();
}

// The single way to refill the list. It first completes m_state from the pending request, the
// configuration and the rights, then closes the data set, and then builds and opens the query. An
// error in building or opening is shown here and not passed on, so callers have to check isActive
// before they use the rows.
void TForm202::BuildGoodsQuery()
{
    mrl::ui::WaitCursor wait;
    GoodsRequestState &request = GoodsRequest();
    // A group path asked for from outside replaces the current group filter once. Clearing its
    // first level marks it as used; showEvent and Activated test that same level, and would
    // otherwise run the query again at each activation.
    if (!request.PresetGroupPath[0].isEmpty()) {
        for (int i = 0; i < 6; ++i)
            m_state.groupFilter[std::size_t(i)] = request.PresetGroupPath[std::size_t(i)].left(30);
        request.PresetGroupPath[0].clear();
    }
    const TConfigType &config = Config();
    // Taken from the configuration at each run, which is why AfterChangedSclad needs just to call
    // this method for a new choice of warehouses to apply.
    m_state.allWarehouses = config.allWarehouses;
    m_state.warehouses.clear();
    for (int i = 0; i < config.WarehouseCount(); ++i)
        m_state.warehouses << config.GetWarehouseId(i);
    m_state.showBarCode = goodsRight("ShowBarCode");
    m_state.showAllArtc = goodsRight("ShowAllArtc");
    for (const char *name : {"BARCODE", "CODE"})
        if (!m_state.showBarCode)
            m_table.dataSet().fieldByName(QString::fromLatin1(name)).setVisible(false);
    HideAccountingPrices(m_table.dataSet());
    // Each right with the columns it opens. Without the right its columns are hidden, even if a
    // stored layout shows them; having the right does not make a hidden column visible.
    const std::pair<const char *, QStringList> guarded[] = {
        {"ShowSTBalls", {"BALLS1", "BALLS2", "BALLS3", "BALLS4"}},
        {"ShowSTSclPrice", {"PRICE_SCL"}},
        {"ShowSTNOst", {"NEOTGR_OST"}},
        {"ShowSTAllOst", {"ALL_FACT"}},
        {"ShowSTSert", {"N_SERT", "D_SERT"}}};
    for (const auto &[right, columns] : guarded)
        if (!goodsRight(right))
            for (const QString &name : columns)
                m_table.dataSet().fieldByName(name).setVisible(false);
    // Has to follow the hiding above, because this list goes into the query with m_state and
    // should no longer name columns the user may not see.
    m_state.visibleColumns = m_table.visibleColumns();
    m_changes->hide();
    // Sales mode: the goods sold to the organisation of the sales document.
    const QString org = GoodsTaker() ? GoodsTaker()->SalesOrganisation() : QString();
    // Sales mode takes effect just while a document names an organisation. Without one the
    // ordinary goods are read, though m_salesMode stays on.
    const bool sales = m_salesMode && !org.isEmpty();
    m_state.salesOrg = sales ? org : QString();
    // Closed before the sales history is exchanged, so the old rows are not left open beside the
    // new history. An empty history is set for the ordinary list.
    m_table.dataSet().close();
    m_table.setSalesHistory(sales ? ReadGoodsSales(database(), org) : SalesHistory());
    QString caption = sales ? QStringLiteral("Продажи") : QStringLiteral("Товары");
    // Hidden group members stay in the sales book, which may take the attention goods too.
    m_state.markConditions.clear();
    if (!sales)
        AddHideGroupFilters(CurrentMarkSettings(), caption, m_state.markConditions);
    m_state.salesCondition = sales ? AddAttentionToSalesFilter(CurrentMarkSettings(), GoodsSalesCondition()) : QString();
    // An empty list tells the panes that all warehouses are chosen.
    m_panes->setChosenWarehouses(m_state.allWarehouses ? QList<int>() : m_state.warehouses);
    try {
        const GoodsQuery query = tvrx::BuildGoodsQuery(database().dialect(), m_state);
        caption += query.stockCaption + query.filterCaption;
        m_panes->setDatabase(database());
        GoodsRowValuesOptions rowOptions;
        // The user's warehouses are handed over just when the ALL_FACT column is shown; the right
        // checked above may have hidden it by now.
        if (m_table.dataSet().fieldByName(QStringLiteral("ALL_FACT")).isVisible())
            rowOptions.userWarehouses = m_panes->userWarehouses();
        rowOptions.showDpName = GoodsSectionStore(GoodsSettingsSection).readText(QStringLiteral("ShowDPName"), QString());
        rowOptions.inDocument = request.GoodsRequestMode == 1;
        m_table.setRowValuesOptions(rowOptions);
        m_table.open(database(), query);
    } catch (const mrl::Error &e) {
        // The title still changes when the query fails, so it matches the mode that was asked for.
        // The panes are not told of a read list in that case.
        setWindowTitle(caption);
        showError(e.message());
        return;
    }
    setWindowTitle(caption);
    m_panes->goodsListRead();
}

// Reads the list again and goes back to the goods by code and warehouse together, as one code can
// stand in several warehouses. The return depends on the Change_vozvrat setting and is skipped if
// the query failed or no code is given.
void TForm202::LocateGoods(const QString &article, int warehouseId)
{
    BuildGoodsQuery();
    auto &ds = m_table.dataSet();
    if (ProgramSettings().common.Change_vozvrat && ds.isActive() && !article.isEmpty())
        ds.locate(QStringLiteral("COD_ARTIC;ID_SCLAD"), QVariantList{article, warehouseId});
}

void TForm202::HideAccountingPrices(mrl::data::DataSet &goods)
{
    // Looked up with findField, so a column the data set lacks is passed over.
    for (const char *name : {"UCHET_0_C", "UCHET_0_VL", "UCHET_CENA", "UCHET_VALT", "NDS_ARTIC"})
        if (Field *f = goods.findField(QString::fromLatin1(name)))
            HideUchPriceField(*f);
}

// The query comes first; the group tree is built again just if it had been built, otherwise its
// first showing does that.
void TForm202::AfterChangedSclad()
{
    BuildGoodsQuery();
    if (m_groups->built())
        ShowGroupPanel(true);
}

// The first showing reads the settings, then the goods, then the group tree. Later showings run
// the query again just for a preset group path.
void TForm202::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    if (!m_settingsRead) {
        readSettings();
        m_settingsRead = true;
    }
    if (!m_table.dataSet().isActive()) {
        // A change made before the list was read is in it already.
        double low = 0, high = 0;
        quint32 flags = 0;
        // Takes the pending change off and drops its values; left in place, it would cause a
        // needless re-read at the next activation.
        TakePendingChange(kChangeGoodsList, 0, low, high, flags);
        BuildGoodsQuery();
        if (m_groups->isVisible() && !m_groups->built()) {
            // An error in the group tree is shown and goes no further, so the goods list remains
            // usable without the tree.
            try {
                ShowGroupPanel(true);
            } catch (const mrl::Error &e) {
                showError(e.message());
            }
        }
    } else if (!GoodsRequest().PresetGroupPath[0].isEmpty()) {
        BuildGoodsQuery();
    }
    // Follows the query, so that prompt and buttons match the request even when the list was open
    // already.
    activateForRequest();
}

// A preset path already means a full read, so pending changes are looked at just when there is
// none.
void TForm202::Activated()
{
    activateForRequest();
    if (!GoodsRequest().PresetGroupPath[0].isEmpty())
        BuildGoodsQuery();
    else
        CheckPendingChanges();
}

void TForm202::CheckPendingChanges()
{
    double low = 0, high = 0;
    quint32 flags = 0;
    // Taking the change also removes it, so from here on it must be either read in or shown;
    // returning without doing one of them would lose it.
    if (!TakePendingChange(kChangeGoodsList, 0, low, high, flags))
        return;
    const auto &common = ProgramSettings().common;
    // Both settings have to be on for the list to re-read itself. Otherwise the notice appears and
    // stays until BuildGoodsQuery hides it.
    if (common.Change_Auto && common.bEventSpr)
        command(QStringLiteral("NReread"))->trigger();
    else
        m_changes->show();
}

// Fits the window to the current request: the prompt and the taking commands are for a picker, and
// taking all is also off when a single pick is asked for (SinglePickRequest is 1).
void TForm202::activateForRequest()
{
    const GoodsRequestState &request = GoodsRequest();
    const bool picker = IsGoodsPicker(request.GoodsRequestMode);
    m_prompt->setVisible(picker);
    command(QStringLiteral("NTake"))->setEnabled(picker);
    command(QStringLiteral("NTakeAll"))->setEnabled(picker && request.SinglePickRequest != 1);
    command(QStringLiteral("NSales"))->setVisible(GoodsTaker() && !GoodsTaker()->SalesOrganisation().isEmpty());
    // The button is a plain QPushButton that does not follow its action's state, so it is switched
    // separately.
    if (auto *b = findChild<QPushButton *>(QStringLiteral("ButtonNTake")))
        b->setEnabled(picker);
}

void TForm202::closeEvent(QCloseEvent *event)
{
    TMarelSave::closeEvent(event);
    // The base class may refuse to close. The taker is told just after the close is accepted, and
    // just if the window served as a picker.
    if (event->isAccepted())
        if (IGoodsTaker *taker = GoodsTaker(); taker && IsGoodsPicker(GoodsRequest().GoodsRequestMode))
            taker->GoodsListClosed();
}

bool TForm202::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Plain Enter is taken here in request mode 1; with a modifier it passes on, which leaves
        // Ctrl+Enter to the NTakeAll command.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier &&
            GoodsRequest().GoodsRequestMode == 1) {
            TakeGoods(false);
            return true;
        }
        // A typed letter starts a search with it.
        const QString typed = key->text();
        // One printable character that is not a space, without Ctrl or Alt, so shortcuts and the
        // space key keep their meaning. Shift is allowed for capitals.
        if (typed.size() == 1 && typed.at(0).isPrint() && !typed.at(0).isSpace() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            setSearchLineShown(true);
            m_search->setFocus();
            // The focus moves before the text is set, so the next letters go straight to the
            // search line. The first one is put in as a capital, and returning true keeps the grid
            // from using it as well.
            m_search->setText(typed.toUpper());
            try {
                SearchGoods(m_search->text());
            } catch (const mrl::Error &e) {
                showError(e.message());
            }
            return true;
        }
    }
    return TMarelSave::eventFilter(watched, event);
}

// ---- commands -------------------------------------------------------------------------

void TForm202::TakeGoods(bool all, const QString &column)
{
    const bool picker = IsGoodsPicker(GoodsRequest().GoodsRequestMode);
    if (!picker)
        return; // the goods card opens here once it exists
    // The request may have changed since the window was activated, so the commands are matched to
    // it again before the goods are handed over.
    activateForRequest();
    HandOverGoods(m_table.dataSet(), {all, column, false});
    m_grid->viewport()->update();
}

void TForm202::ToggleMark()
{
    auto &ds = m_table.dataSet();
    if (ds.isEmpty())
        return;
    // Marks are kept by article code alone, so the same code in another warehouse is marked or
    // unmarked with it.
    m_marks.toggle(ds.fieldByName(QStringLiteral("COD_ARTIC")).asString());
    m_grid->viewport()->update();
}

// Marks the rows of the current query. With clearFirst the earlier marks go; without it they stay
// and the rows are added to them.
void TForm202::MarkAll(bool clearFirst)
{
    mrl::ui::WaitCursor wait;
    if (clearFirst)
        m_marks.clear();
    auto &ds = m_table.dataSet();
    const Field &article = ds.fieldByName(QStringLiteral("COD_ARTIC"));
    // Reads the rows by number through the field's slot, which leaves the current row where it is.
    // The loop ends at the first refused mark, and the marks set up to then remain.
    for (int row = 0; row < ds.rowCount(); ++row)
        if (!m_marks.add(ds.rowValue(row, article.slot()).toString())) {
            showError(QStringLiteral("Отмечено слишком много товаров"));
            break;
        }
    m_grid->viewport()->update();
}

void TForm202::ClearMarks()
{
    m_marks.clear();
    m_grid->viewport()->update();
}

// Makes the totals line under the printed list. All six sums are gathered in one pass, but a total
// is printed just if its column is visible in the grid.
QString TForm202::printFooter() const
{
    const auto &ds = m_table.dataSet();
    auto visible = [&ds](const char *name) {
        const Field *f = ds.findField(QString::fromLatin1(name));
        return f && f->isVisible();
    };
    struct Sum {
        const char *column;
        double total = 0;
    };
    // The text below takes these by position, so the order is fixed: 0 and 1 are the actual and
    // free stock, 2 and 3 the sums, 4 and 5 the stock in packs.
    Sum sums[] = {{"KON_KOLCH"}, {"REZ_KOLCH"}, {"SUMMA"}, {"SUMMA_VAL"}, {"KON_KOLC_FAS"}, {"REZ_KOLCH_FAS"}};
    const Field *keeps = ds.findField(QStringLiteral("SHOW_OSTATOK"));
    for (int row = 0; row < ds.rowCount(); ++row) {
        // A row with SHOW_OSTATOK false is left out of the sums but still counted as a name; a
        // null counts as shown. With stocks 5, 4 and 2 and the last row false, the line gives 3
        // names and an actual stock of 9.
        if (keeps && !ds.rowValue(row, keeps->slot()).isNull() && !ds.rowValue(row, keeps->slot()).toBool())
            continue;
        for (Sum &s : sums)
            if (const Field *f = ds.findField(QString::fromLatin1(s.column)))
                s.total += ds.rowValue(row, f->slot()).toDouble();
    }
    auto qty = [](double v) { return FormatQty(20, 255, v).trimmed(); };
    auto sum = [](double v) { return FormatSum(20, 255, v).trimmed(); };
    QString text = QStringLiteral("Наименований: %1").arg(ds.rowCount());
    if (visible("KON_KOLCH"))
        text += QStringLiteral(", Факт.ост.: ") + qty(sums[0].total);
    if (visible("REZ_KOLCH"))
        text += QStringLiteral(", Своб.ост.: ") + qty(sums[1].total);
    // The reserve is not added up from its own column but is the actual less the free stock: 10
    // and 7 give 3.
    if (visible("KOLCH_REZERV"))
        text += QStringLiteral(", Резерв: ") + qty(sums[0].total - sums[1].total);
    if (visible("KON_KOLC_FAS"))
        text += QStringLiteral(", Факт.ост.фас.: ") + qty(sums[4].total);
    if (visible("REZ_KOLCH_FAS"))
        text += QStringLiteral(", Своб.ост.фас.: ") + qty(sums[5].total);
    if (visible("KOLCH_REZERV_FAS"))
        text += QStringLiteral(", Резерв фас.: ") + qty(sums[4].total - sums[5].total);
    if (visible("SUMMA"))
        text += QStringLiteral(", Сумма: ") + sum(sums[2].total);
    if (visible("SUMMA_VAL"))
        text += QStringLiteral(", Вал.сумма: ") + FormatSum(20, DecimalsSettings().Valt_drb, sums[3].total).trimmed();
    return text;
}

void TForm202::PrintGoods()
{
    QStringList header;
    // Inside the main window its title goes above the list's own; a window standing alone prints
    // just its own title.
    if (QWidget *main = window(); main && main != this)
        header << main->windowTitle();
    header << windowTitle();
    PrintDBGridByMenu(m_grid, QStringLiteral("Print:SpravTovar"), windowTitle(), header, {printFooter()});
}

// Writes the file from the goods list itself, changing its columns and sort for the time of the
// export and putting them back afterwards.
void TForm202::ExportToCasio(const QString &fileName)
{
    const CasioExportOptions options = ReadCasioOptions(GoodsSectionStore(CasioSettingsSection));
    auto &ds = m_table.dataSet();
    const QString priceColumn = CasioPriceColumn(options.PriceKind);
    const QStringList shown = {QStringLiteral("BARCODE"), QStringLiteral("NAME_ARTIC"), priceColumn};
    QList<bool> before;
    for (const QString &name : shown)
        before << ds.fieldByName(name).isVisible();
    const int sort = m_state.sortIndex;
    // The query reads the columns that are visible, so a hidden bar code, name or price has to be
    // shown and read in first. If all three are visible and no bar code sort is wanted, the rows
    // on hand are used without a new query.
    const bool rebuild = options.SortBC || before.contains(false);
    // Columns and sort go back before the query runs, since it reads both. For before = true,
    // false, true just the second column is hidden again.
    auto restore = [&] {
        for (int i = 0; i < shown.size(); ++i)
            ds.fieldByName(shown.at(i)).setVisible(before.at(i));
        m_state.sortIndex = sort;
        if (rebuild)
            BuildGoodsQuery();
    };
    try {
        if (rebuild) {
            for (const QString &name : shown)
                ds.fieldByName(name).setVisible(true);
            if (options.SortBC)
                m_state.sortIndex = GoodsSortByBarCode;
            BuildGoodsQuery();
        }
        // Has to follow the rebuild above, as it writes the rows the data set holds at this
        // moment.
        WriteCasio930File(fileName, ds, options.PriceKind, options.NeedEmpty, DecimalsSettings().Znak_drb);
    } catch (...) {
        // A failed export must not leave the user's list with other columns or another sort. The
        // error is then thrown on, and the command's handler shows it.
        restore();
        throw;
    }
    restore();
    if (options.NeedEmpty)
        ShowInfo(QStringLiteral("Не забудьте удалить из файла записи без штрих-кода!"));
}

// Returns true just when the dialog was confirmed and the list read again; a missing right and
// Cancel both give false.
bool TForm202::ShowFilterDialog()
{
    if (!goodsRight("ChngOtborST"))
        return false;
    TFormOtborST dialog(m_state.filter, m_state.userFilters, this);
    // The user filters are edited directly in m_state while the dialog is open, so their changes
    // stay even if the dialog itself is then cancelled.
    dialog.ConfigureUserFilter = [this](int index, QString &name) { return ConfigureUserFilter(index, name); };
    dialog.UserFilterIsEmpty = [this](int index) {
        return m_state.userFilters[std::size_t(index - 1)].condition.trimmed().isEmpty();
    };
    if (!dialog.runModal())
        return false;
    m_state.filter = dialog.filter();
    BuildGoodsQuery();
    return true;
}

// Edits one of the five user filters, numbered from 1, and returns its name through the argument.
// The work is done on copies, so Cancel or an error in the condition leaves the filter's own
// values as they were.
bool TForm202::ConfigureUserFilter(int index, QString &name)
{
    if (index < 1 || index > 5)
        return false;
    UserGoodsFilter &u = m_state.userFilters[std::size_t(index - 1)];
    // A loadState of -1 means that the rows and the extra condition have not been read yet. They
    // are fetched at the first edit; otherwise the editor would open without them.
    if (u.loadState == -1) {
        GoodsSectionStore store(GoodsSettingsSection);
        LoadUserGoodsFilterDetails(store, index, u);
    }
    mrl::data::SqlDataSet &ds = m_table.dataSet();
    TAnySprScheme scheme;
    scheme.Rows = ParseFilterRows(u.rows);
    // Rows get the column titles the grid shows now. A row whose field is not in the data set
    // keeps the label it has.
    for (TFilterRow &r : scheme.Rows)
        if (const Field *f = ds.findField(r.name.trimmed()))
            r.label = f->displayLabel();
    scheme.ExtraFilter = u.extraCondition;
    scheme.ExtraFilterOn = u.extraOn;
    QString edited = u.name, sort;
    const Field *selected = m_grid->selectedField();
    try {
        if (!EditFilterScheme(ds, scheme.Rows, false, edited, sort, scheme.ExtraFilterOn, scheme.ExtraFilter,
                              selected ? selected->name() : QString(), this))
            return false;
        // The goods query takes the condition as text (the user filter's
        // settings hold no parameters): values go in as checked literals.
        u.condition = scheme.LiteralWhereText(ds, ds.database().dialect());
    } catch (const mrl::Abort &) {
        return false;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    u.extraCondition = scheme.ExtraFilter;
    // An extra condition that is switched on but blank counts as off, so no empty piece is taken
    // as a condition.
    u.extraOn = scheme.ExtraFilterOn && !scheme.ExtraFilter.trimmed().isEmpty();
    u.rows = FilterRowsText(scheme.Rows);
    u.name = edited;
    // No longer -1, so a later edit does not load the stored details over the ones just entered.
    u.loadState = 1;
    name = edited;
    // The list is read again just if this filter is the one in use; changing another has no effect
    // on the rows.
    if (m_state.filter.CurSTDopFilt == index)
        BuildGoodsQuery();
    return true;
}

} // namespace tvrx
