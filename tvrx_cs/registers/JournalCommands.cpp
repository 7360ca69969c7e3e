/*
 * Adds the commands of the journal window: its context menu, shortcuts, print and chart buttons,
 * and a panel with the current line's document. InstallJournalCommands attaches one
 * TJournalCommands to a TForm102, whose constructor builds the controls and hooks itself into the
 * journal's opening. Commands read their mode from the journal's checked menu items and current
 * tab, and reach other windows through the replaceable functions of JournalCommandServices.
 * Sorting takes a round trip: OrderByColumn stores the column and reopens the journal, and
 * beforeOpen then rewrites the statement.
 */
#include "tvrx_cs/registers/JournalCommands.h"
#include "tvrx_cs/registers/RegisterList.h"

#include "tvrx_cs/registers/ChartWindow.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/registers/StockCard.h"
#include "tvrx_cs/registers/model/GridTempFile.h"
#include "tvrx_cs/registers/model/JournalCommands.h"

#include "client/ConfigType.h"
#include "clientui/GridColumns.h"
#include "clientui/GridExport.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "clientui/GroupingGrid.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "tvrx_cs/core/model/FieldSetup.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/shell/FrmProp.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

namespace tvrx {

namespace {

// The constructor gives the object this name and JournalCommandsOf finds it by the same name, so
// both must use the constant.
const char kCommandsName[] = "JournalCommands";

// The box layout under Root that holds Widget.
QBoxLayout *journalLayoutHolding(QLayout *root, QWidget *widget, int *index)
{
    if (!root)
        return nullptr;
    // A box that holds the widget directly ends the search. The index is written only here, so it
    // means something only when the result is not null.
    if (auto *box = qobject_cast<QBoxLayout *>(root); box && box->indexOf(widget) >= 0) {
        *index = box->indexOf(widget);
        return box;
    }
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem *item = root->itemAt(i);
        // An item may be a nested layout or a child widget with a layout of its own, and both are
        // searched. A spacer yields null, which the next call returns at once.
        QLayout *inner = item->layout() ? item->layout() : item->widget() ? item->widget()->layout() : nullptr;
        if (QBoxLayout *found = journalLayoutHolding(inner, widget, index))
            return found;
    }
    return nullptr;
}

TJournalCommands *journalCommandsOfCall(const TMenuCall &call)
{
    // The first argument that is a journal window wins; without one the call goes to the open
    // journal. The result is null when neither exists or the journal has no commands installed.
    for (const QVariant &a : call.args)
        if (auto *journal = qobject_cast<TForm102 *>(a.value<QObject *>()))
            return JournalCommandsOf(*journal);
    return JournalWindow() ? JournalCommandsOf(*JournalWindow()) : nullptr;
}

QList<int> journalWarehouseIds(const QStringList &texts)
{
    QList<int> ids;
    // Text that is not a number becomes 0 rather than being left out: "12", "x" gives 12, 0.
    for (const QString &t : texts)
        ids << t.toInt();
    return ids;
}

// " AND <column> IN (:w0 ...)", the ids bound; empty for all warehouses.
QString journalWarehouseList(bool all, const QList<int> &ids, const QString &column, mrl::db::Params &p)
{
    // An empty list also means no restriction, since "IN ()" is not valid SQL.
    if (all || ids.isEmpty())
        return QString();
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        // Ids 3 and 8 for ID_SCLAD give " AND ID_SCLAD IN (:w0, :w1)" with w0 = 3 and w1 = 8.
        // Parameters already in p stay, so their names must not clash with w0, w1 and so on.
        p.insert(QStringLiteral("w%1").arg(i), ids[i]);
        names << QStringLiteral(":w%1").arg(i);
    }
    return QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + names.join(QStringLiteral(", ")) + u')';
}

} // namespace

TJournalCommandServices &JournalCommandServices()
{
    // Built once, on first use. The caller gets a reference to the shared table, so an entry
    // replaced through it takes effect for every journal from the next call.
    static TJournalCommandServices services = [] {
        TJournalCommandServices s;
        s.correctDocument = [](int id) {
            TMenuCall call;
            call.form = MainForm();
            call.args = {id};
            RunMenuOperation(QStringLiteral("CorrectDocFromRegister"), call);
        };
        s.showGraph = [](const mrl::data::DataSet &data, const QString &title, const QString &name) {
            ShowGraph(data, title, name);
        };
        s.showProperties = [](const mrl::data::DataSet &data) { ShowDataSetProperties(data); };
        s.showDebtHistory = [](const QString &name, const QString &code) {
            RunMenuOperation(QStringLiteral("ShowDebtHistoryFromJournal"), {MainForm(), nullptr, {name, code}});
        };
        s.printGrid = [](QTableView *grid, const QString &section, const QString &title, const QStringList &header) {
            PrintDBGrid(grid, section, title, header);
        };
        s.openStockCard = &OpenStockCard;
        s.openXls = [](const QString &file) { OpenXlsFile(file); };
        return s;
    }();
    return services;
}

std::function<void(mrl::ui::DataGrid &grid)> &ColumnSearchDialog()
{
    // Empty until somebody assigns it; FindInColumn then uses the standard grid search instead.
    static std::function<void(mrl::ui::DataGrid &)> dialog;
    return dialog;
}

// The journal is the QObject parent and so owns this object, which keeps m_journal valid. The
// journal's menu, grid and buttons must already exist, because they are looked up by name here.
TJournalCommands::TJournalCommands(TForm102 &journal) : QObject(&journal), m_journal(journal)
{
    setObjectName(QLatin1String(kCommandsName));
    QMenu *menu = journal.gridMenu();
    QAction *correct = add("NCorDoc", QStringLiteral("Правка документа "), QStringLiteral("F4"), [this] { CorrectDocument(); });
    correct->setVisible(checked("Nshowdoc"));
    add("N2", QStringLiteral("Отметка текущей записи"), QStringLiteral("Ctrl+0"), [this] { Mark(); });
    add("NTovrKart", QStringLiteral("В карточку складского учета товара"), QString(), [this] { OpenRow(); });
    add("N33", QStringLiteral("Печать "), QStringLiteral("F5"), [this] { Print(); });
    add("NNGRAPH", QStringLiteral("График"), QStringLiteral("Alt+G"), [this] { ShowChart(); });
    // Search, the journal's orders and its report menu, as the buttons run them.
    const auto click = [&journal](const char *button) {
        // The button is looked up at the moment of the command, so a missing one makes the command
        // do nothing. The captured name is a bare pointer, which is fine for literals but not for
        // temporary strings.
        return [&journal, button] {
            if (auto *b = journal.findChild<QPushButton *>(QLatin1String(button)))
                b->click();
        };
    };
    add("N34", QStringLiteral("Поиск"), QStringLiteral("F7"), click("Button3"));
    QMenu *orders = menu->addMenu(QStringLiteral("Сортировка "));
    orders->menuAction()->setObjectName(QStringLiteral("N39"));
    // The journal's own actions are put into the submenu, not copies, so their check marks and
    // handlers stay shared with the journal's menu.
    for (const char *item : {"N40", "N42", "N43", "N44", "Nnom"})
        if (QAction *o = journal.menuItem(QLatin1String(item)))
            orders->addAction(o);
    add("N35", QStringLiteral("Отчеты "), QStringLiteral("F9"), click("Button4"));
    menu->addSeparator();
    add("N65", QStringLiteral("Сделать колонку невидимой"), QStringLiteral("Ctrl+I"), [this] { HideColumn(); });
    add("NFind", QStringLiteral("Поиск по колонке"), QStringLiteral("Ctrl+F"), [this] { FindInColumn(); });
    add("NORDERBY", QStringLiteral("Упорядочить по "), QStringLiteral("Ctrl+D"), [this] { OrderByColumn(); });
    add("NProp", QStringLiteral("Свойство записи"), QStringLiteral("Ctrl+P"), [this] { ShowProperties(); });
    connect(menu, &QMenu::aboutToShow, this, [this] { PreparePopup(); });
    if (journal.findChild<QAction *>(QStringLiteral("N32")))
        menu->addAction(journal.findChild<QAction *>(QStringLiteral("N32")));

    m_printMenu = new QMenu(&journal);
    m_printMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *card = m_printMenu->addAction(QStringLiteral("Печать стандартной карточки учета "));
    card->setObjectName(QStringLiteral("MenuItem1"));
    connect(card, &QAction::triggered, this, [this] { PrintStockCard(); });
    QAction *form = m_printMenu->addAction(QStringLiteral("Печать текущей формы карточки"));
    form->setObjectName(QStringLiteral("MenuItem2"));
    connect(form, &QAction::triggered, this, [this] { PrintCurrentForm(); });

    // The buttons "Печать" and "График" beside "Отметка", which the window has.
    mrl::ui::DataGrid *grid = journal.grid();
    if (auto *mark = journal.findChild<QPushButton *>(QStringLiteral("ButtonOtmet"))) {
        int at = 0;
        // The position is that of the mark button before inserting. If it stood at 3, print takes
        // 3, chart takes 4 and the mark button moves to 5.
        if (QBoxLayout *row = journalLayoutHolding(journal.widget() ? journal.widget()->layout() : nullptr, mark, &at)) {
            auto *print = new QPushButton(QStringLiteral("Печать"));
            print->setObjectName(QStringLiteral("ButtonPrint"));
            connect(print, &QPushButton::clicked, this, [this] { Print(); });
            auto *chart = new QPushButton(QStringLiteral("График"));
            chart->setObjectName(QStringLiteral("Ngraph"));
            connect(chart, &QPushButton::clicked, this, [this] { ShowChart(); });
            row->insertWidget(at, print);
            row->insertWidget(at + 1, chart);
        }
    }
    // The document of the current line under the lines.
    m_panel = new QWidget;
    m_panel->setObjectName(QStringLiteral("PanelShowDoc"));
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_documentGrid = new mrl::ui::DataGrid;
    m_documentGrid->setObjectName(QStringLiteral("DBGrid8"));
    m_documentGrid->setReadOnly(true);
    m_documentGrid->setMaximumHeight(90);
    panelLayout->addWidget(m_documentGrid);
    int gridAt = 0;
    if (QBoxLayout *box = journalLayoutHolding(journal.widget() ? journal.widget()->layout() : nullptr, grid, &gridAt))
        box->insertWidget(gridAt + 1, m_panel);
    m_panel->hide();
    if (QAction *show = journal.menuItem(QStringLiteral("Nshowdoc"))) {
        connect(show, &QAction::triggered, this, [this](bool on) { ShowDocumentPanel(on); });
        auto *columns = new QAction(QStringLiteral("Данные о документе"), &journal);
        columns->setObjectName(QStringLiteral("NvisDoc"));
        connect(columns, &QAction::triggered, this, [this] { ChooseDocumentColumns(); });
        if (auto *owner = qobject_cast<QMenu *>(show->parent())) {
            const QList<QAction *> items = owner->actions();
            // The submenu goes right after Nshowdoc. When that is the last item, value() returns
            // null for the index past the end, and insertMenu with null appends.
            auto *visible = new QMenu(QStringLiteral("Настройка видимых колонок таблицы"), owner);
            visible->addAction(columns);
            owner->insertMenu(items.value(items.indexOf(show) + 1), visible);
        }
    }

    grid->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The grid shows a popup of its own with the actions of gridMenu added. As gridMenu itself is
    // not opened then, its aboutToShow does not fire, and PreparePopup has to be called here as
    // well.
    grid->addContextMenuHook([this](mrl::ui::DataGrid &, QMenu &popup) {
        PreparePopup();
        popup.addActions(m_journal.gridMenu()->actions());
    });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { OpenRow(); });
    grid->installEventFilter(this);
    // The journal calls back around its opening: beforeOpen may still change the SQL, and
    // afterwards the panel is rebuilt to match the state of Nshowdoc.
    journal.onBeforeOpen = [this](TJournalStatement &st) { beforeOpen(st); };
    journal.onAfterOpen = [this] { ShowDocumentPanel(checked("Nshowdoc")); };
}

TJournalCommands::~TJournalCommands() = default;

// Creates a named action in the grid menu. The name matters, because PreparePopup and
// ShowDocumentPanel find their actions by it.
QAction *TJournalCommands::add(const char *name, const QString &caption, const QString &shortcut,
                               std::function<void()> run)
{
    QAction *a = m_journal.gridMenu()->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
        a->setShortcut(QKeySequence(shortcut));
        // This context lets the shortcut work while the journal or one of its children has the
        // focus. It counts for the widgets the action belongs to, hence the addAction on the
        // journal besides the one on the menu.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_journal.addAction(a);
    }
    connect(a, &QAction::triggered, this, [run = std::move(run)] {
        // Exceptions stop here and become a message, because they must not pass through Qt's
        // signal delivery. mrl::Error comes first so that its own message() is shown.
        try {
            run();
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        } catch (const std::exception &e) {
            ShowError(QString::fromUtf8(e.what()));
        }
    });
    return a;
}

bool TJournalCommands::checked(const char *item) const
{
    // An item the journal does not have counts as unchecked.
    const QAction *a = m_journal.menuItem(QLatin1String(item));
    return a && a->isChecked();
}

TdxDBGridEx *TJournalCommands::groupedGrid() const
{
    auto *g = m_journal.findChild<TdxDBGridEx *>(QStringLiteral("GroupedGrid"));
    // isVisibleTo asks whether the grid would show if the journal did, so the answer does not
    // change while the journal itself is hidden.
    return g && g->isVisibleTo(&m_journal) ? g : nullptr;
}

mrl::ui::DataGrid *TJournalCommands::activeGrid() const
{
    // A grid inside the journal that has the focus comes first, including the document panel's
    // grid; otherwise the journal's main grid is meant. The column commands therefore act where
    // the user is working.
    if (auto *focused = qobject_cast<mrl::ui::DataGrid *>(QApplication::focusWidget()))
        if (m_journal.isAncestorOf(focused))
            return focused;
    return m_journal.grid();
}

void TJournalCommands::Mark()
{
    // While NorgOtchet is checked, the mark command opens the row instead.
    if (checked("NorgOtchet")) {
        OpenRow();
        return;
    }
    mrl::data::SqlDataSet *lines = m_journal.lines();
    if (!lines->isActive() || lines->isEmpty())
        return;
    mrl::data::Field *mark = lines->findField(QStringLiteral("OTMETKA"));
    mrl::data::Field *recNo = lines->findField(QStringLiteral("RECNO"));
    if (!mark || !recNo)
        return;
    const bool now = mark->value().toBool();
    // The database is changed first, and the row on screen follows only if that worked, so the
    // grid does not show a mark that was not stored.
    if (!SetJournalMark(m_journal.services().db, recNo->value().toInt(), !now)) {
        ShowInfo(QStringLiteral("Отметка не изменена: строки журнала больше нет, документ удален"));
        return;
    }
    // The new mark goes into the shown row only: the lines stay where they are.
    const int row = lines->recNo();
    // The mark is already stored, so the post gets a fresh PostHooks object with no hook filled
    // in. The lines are writable just for this one edit.
    lines->setPostStrategy(std::make_shared<mrl::data::PostHooks>());
    lines->setReadOnly(false);
    try {
        lines->edit();
        mark->setValue(!now);
        lines->post();
    } catch (...) {
        // The edit is dropped and the lines are read-only again before the exception goes on to
        // the caller.
        lines->cancel();
        lines->setReadOnly(true);
        throw;
    }
    lines->setReadOnly(true);
    lines->setRecNo(row);
}

// Shows or removes the panel. Turning it on builds a new data set each time, so this also serves
// as the refresh after the journal reopens, after the columns change and after a chart.
void TJournalCommands::ShowDocumentPanel(bool on)
{
    m_panel->setVisible(on);
    if (QAction *correct = m_journal.findChild<QAction *>(QStringLiteral("NCorDoc")))
        correct->setVisible(on);
    if (!on) {
        // The grid lets go of the data set before reset() destroys it; the other order would leave
        // the grid with a dangling pointer.
        m_documentGrid->setDataSet(nullptr);
        m_document.reset();
        return;
    }
    try {
        auto doc = std::make_unique<mrl::data::SqlDataSet>(
            m_journal.services().db, QStringLiteral("SELECT * FROM SCL_NAKL WHERE Unicum_num = :Unicum_num"));
        doc->setReadOnly(true);
        // A comparison with NULL matches no row, so the first opening brings the columns without a
        // document. The master link below supplies the number.
        doc->setParam(QStringLiteral("Unicum_num"), QVariant());
        doc->addCalculatedField(QStringLiteral("opltplus"), mrl::data::FieldType::String, 1)
            .setDisplayLabel(QStringLiteral("O"));
        doc->addCalculatedField(QStringLiteral("scladname"), mrl::data::FieldType::String, 50)
            .setDisplayLabel(QStringLiteral("Склад"));
        doc->hooks.onCalcFields = [](mrl::data::DataSet &set) {
            const auto flag = [&set](const char *name) {
                const mrl::data::Field *f = set.findField(QLatin1String(name));
                return f && f->value().toBool();
            };
            // OPLATA_SCH wins over CHAST_OPLT: with both set the field shows "+", with only the
            // second "Ч", with neither it stays empty.
            set.fieldByName(QStringLiteral("opltplus"))
                .setValue(flag("OPLATA_SCH") ? QStringLiteral("+") : flag("CHAST_OPLT") ? QStringLiteral("Ч") : QString());
            mrl::data::Field &name = set.fieldByName(QStringLiteral("scladname"));
            const mrl::data::Field *id = set.findField(QStringLiteral("ID_SCLAD"));
            // The name is looked up only when its column is visible and the row has a warehouse
            // id.
            if (name.isVisible() && id && !id->value().isNull())
                name.setValue(Config().GetWarehouseName(id->value().toInt()));
        };
        doc->open();
        // The document's columns under the register's captions.
        for (mrl::data::Field *f : doc->fields())
            if (const QString label = TRegisterList::ColumnLabel(f->name()); !label.isEmpty())
                f->setDisplayLabel(label);
        try {
            RestoreGridLayout(doc.get(), QStringLiteral("ReestrNakl3"));
        } catch (const std::exception &) {
            // A layout store that cannot be read: the columns as they come.
        }
        SetFloatDisplayFormats(*doc);
        // From here the document follows the current line by number. If the lines have no
        // UNICUM_NUM, the link is left out and the panel stays without a row.
        if (m_journal.lines()->findField(QStringLiteral("UNICUM_NUM")))
            doc->setMaster(m_journal.lines(), {QStringLiteral("UNICUM_NUM")}, {QStringLiteral("Unicum_num")});
        // The grid moves to the new set first; only then does the assignment destroy the old one,
        // which the grid may have been showing.
        m_documentGrid->setDataSet(doc.get());
        m_document = std::move(doc);
    } catch (const std::exception &e) {
        m_panel->hide();
        if (QAction *show = m_journal.menuItem(QStringLiteral("Nshowdoc")))
            show->setChecked(false);
        // On failure the panel is hidden and its menu item unchecked. setChecked does not emit
        // triggered, so this does not call ShowDocumentPanel again.
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TJournalCommands::ChooseDocumentColumns()
{
    if (!m_document)
        return;
    if (ChooseDataSetColumns(*m_document, &m_journal) != 1)
        return;
    // Saved before the panel is rebuilt, because ShowDocumentPanel creates a new data set and
    // takes its columns from the stored layout.
    SaveGridLayout(m_document.get(), QStringLiteral("ReestrNakl3"));
    ShowDocumentPanel(true);
}

void TJournalCommands::CorrectDocument()
{
    if (!checked("Nshowdoc"))
        return;
    mrl::data::SqlDataSet *lines = m_journal.lines();
    if (!lines->isActive() || lines->isEmpty())
        return;
    const mrl::data::Field *kind = lines->findField(QStringLiteral("TYPDOCM_PR"));
    // The right depends on the line's TYPDOCM_PR, with a missing field treated as empty text. An
    // empty result means that no right has to be checked.
    const QString right = JournalCorrectionRight(kind ? kind->value().toString() : QString());
    if (!right.isEmpty() && !m_journal.services().allowed(right)) {
        ShowAccessDenied();
        return;
    }
    // The id comes from the document in the panel, not from the line, so nothing happens when the
    // line's document was not found.
    const mrl::data::Field *id = m_document ? m_document->findField(QStringLiteral("unicum_num")) : nullptr;
    if (id && !id->value().isNull())
        JournalCommandServices().correctDocument(id->value().toInt());
}

// Double click, Enter and the menu all end here, and the checked report item decides the result:
// NorgOtchet leads to the debt history, N64 to the goods card on tab 6. With neither checked
// nothing happens.
void TJournalCommands::OpenRow()
{
    mrl::data::DataSet *shown = m_journal.grid()->dataSet();
    if (checked("NorgOtchet")) {
        if (!shown || !shown->isActive() || shown->isEmpty())
            return;
        const mrl::data::Field *name = shown->findField(QStringLiteral("Name_artic"));
        const mrl::data::Field *code = shown->findField(QStringLiteral("Cod_Artic"));
        const QString nameText = name ? name->value().toString() : QString();
        const QVariant totalsOnly = m_journal.property("OrgReportTotalsOnly");
        // With OrgReportTotalsOnly set any row will do. Otherwise only a row whose name
        // IsReportOrgRow accepts opens the history, and other rows get a beep and a hint.
        if (totalsOnly.toBool() || IsReportOrgRow(nameText)) {
            JournalCommandServices().showDebtHistory(nameText, code ? code->value().toString() : QString());
        } else {
            QApplication::beep();
            ShowInfo(QStringLiteral("Чтобы посмотреть на документы по организации необходимо встать на нужную организацию"));
        }
        return;
    }
    if (checked("N64") && m_journal.currentTab() != 6) {
        if (!shown || !shown->isActive() || shown->isEmpty())
            return;
        const mrl::data::Field *name = shown->findField(QStringLiteral("Name_artic"));
        const mrl::data::Field *code = shown->findField(QStringLiteral("Cod_Artic"));
        const QString codeText = code ? code->value().toString() : QString();
        if (!IsReportArticleRow(name ? name->value().toString() : QString(), codeText))
            return;
        // The filter is set to exactly this article before the tab changes, so that the card opens
        // already narrowed. The filter stays set afterwards.
        m_journal.services().filterValues().Article = codeText.trimmed();
        m_journal.services().filterValues().ArticleExact = true;
        m_journal.services().filterMenu().SetChecked(QStringLiteral("N43"), true);
        m_journal.switchTab(6);
    }
}

// Collects the values for the heading, while JournalPrintHeaderLines puts them into words. Tab 6
// is the goods card and takes article and totals from the database; other tabs use the main
// window's caption, or the journal's when there is no main window.
QStringList TJournalCommands::PrintHeaderLines() const
{
    TJournalPrintHeader h;
    const int tab = m_journal.currentTab();
    h.card = tab == 6;
    if (h.card) {
        TJournalFilterInputs in = m_journal.services().inputs();
        TCardTotals t;
        h.article = in.values->Article;
        h.cardFound = GetCardTotals(m_journal.services().db, in, 6, TAccountedQuick::All, t);
        h.name = t.name;
        h.unit = t.unit;
        h.opening = t.opening;
        h.closing = t.closing;
        h.accountingPrice = t.accountingPrice;
    } else if (TForm512 *main = MainForm()) {
        h.mainCaption = main->windowTitle();
    } else {
        h.mainCaption = m_journal.windowTitle();
    }
    // The flag for the totals needs N30 checked and a tab below 6, so the card does not set it.
    h.statusShown = checked("N30") && tab < 6;
    for (int i = 0; i < 4; ++i)
        h.labels << m_journal.totalsLabel(i)->text();
    return JournalPrintHeaderLines(h);
}

void TJournalCommands::PrintCurrentForm()
{
    JournalCommandServices().printGrid(m_journal.grid(), QStringLiteral("Print:") + m_journal.GetSetupSectionName(),
                                      m_journal.windowTitle(), PrintHeaderLines());
}

void TJournalCommands::Print()
{
    // The grouped view takes precedence over the tab: for it, printing means an Excel export,
    // which needs a right of its own.
    if (TdxDBGridEx *grouped = groupedGrid()) {
        if (m_journal.services().allowed(QStringLiteral("EXCEL_ZAGRUZ")))
            ExportGroupedGridToExcel(*grouped);
        else
            ShowAccessDenied();
        return;
    }
    if (m_journal.currentTab() == 6) {
        const QRect g = m_journal.geometry();
        // The menu opens near the lower right corner: in a journal of 800 by 600 at local point
        // 750, 500, turned into screen coordinates.
        m_printMenu->popup(m_journal.mapToGlobal(QPoint(g.width() - 50, g.height() - 100)));
        return;
    }
    PrintCurrentForm();
}

// Gathers opening balance, prices and unit for the current filter and passes them with the
// journal's lines to the stock card. The lines are used as they stand and are not queried again
// here.
void TJournalCommands::PrintStockCard()
{
    const TForm102::Services &s = m_journal.services();
    const TJournalFilterInputs in = s.inputs();
    const TOtborValues &v = *in.values;
    const IFilterMenu &menu = *in.menu;
    TOpeningBalanceInputs b;
    b.article = v.Article;
    b.date = v.DateFrom;
    // The date counts when N66 is enabled, unlike the batch and expiry filters, which count when
    // their items are checked.
    b.dateFilter = menu.IsEnabled(QStringLiteral("N66"));
    b.allWarehouses = in.allWarehouses;
    b.warehouses = journalWarehouseIds(in.warehouseIds);
    b.byBatch = menu.IsChecked(QStringLiteral("NSelPartia"));
    b.batch = v.Lot;
    b.byExpiry = menu.IsChecked(QStringLiteral("NSelSrokGodn"));
    b.expiryFrom = v.ExpiryFrom;
    b.expiryTo = v.ExpiryTo;
    mrl::db::Database db = s.db;
    const double opening = GetOpeningBalance(db, b);
    // The card is headed by the lot when filtering by batch, and by the article otherwise.
    const QString code = b.byBatch ? v.Lot : v.Article;
    // The card's head names the own firm of the workstation's settings.
    EnsureOwnFirmLoaded(db, Config().allWarehouses, Config().GetWarehouseIdList());

    mrl::db::Params p{{QStringLiteral("a"), v.Article}};
    const QString where = journalWarehouseList(b.allWarehouses, b.warehouses, QStringLiteral("ID_SCLAD"), p);
    // The article may have a row in several warehouses; the order makes the one with the lowest
    // ID_SCLAD supply name, unit and prices.
    mrl::data::SqlDataSet goods(db, QStringLiteral("SELECT UCHET_CENA, CENA_ARTIC, EDIN_IZMER, NAME_ARTIC FROM SCL_ARTC"
                                                   " WHERE COD_ARTIC = :a") + where + QStringLiteral(" ORDER BY ID_SCLAD"));
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        goods.setParam(it.key(), it.value());
    goods.open();
    mrl::data::SqlDataSet &lines = *m_journal.lines();
    // An unknown article still gets a card, with zero prices and balance, so the opening balance
    // computed above is not shown.
    if (goods.isEmpty()) {
        JournalCommandServices().openStockCard(lines, QString(), QStringLiteral("Товар неизвестен"), 0, 0, 0, code);
        return;
    }
    // Without showUchPrices the accounting price is passed as 0, while the selling price is passed
    // regardless.
    const bool uch = s.showUchPrices();
    double accounting = uch ? goods.fieldByName(QStringLiteral("UCHET_CENA")).value().toDouble() : 0;
    double price = goods.fieldByName(QStringLiteral("CENA_ARTIC")).value().toDouble();
    // With an exactly given lot the prices come from the lot's row, N3 for accounting and N10 for
    // price, and replace those of the article. A partial lot match keeps the article's prices.
    if (b.byBatch && v.LotExact) {
        mrl::db::Params lp{{QStringLiteral("a"), v.Article}, {QStringLiteral("p"), v.Lot}};
        const QString lotWhere = journalWarehouseList(b.allWarehouses, b.warehouses, QStringLiteral("ID_SCLAD"), lp);
        mrl::data::SqlDataSet lot(db, QStringLiteral("SELECT N3, N10 FROM SCL_SROK WHERE ARTICUL = :a AND PARTIA = :p")
                                          + lotWhere);
        for (auto it = lp.cbegin(); it != lp.cend(); ++it)
            lot.setParam(it.key(), it.value());
        lot.open();
        accounting = uch ? lot.fieldByName(QStringLiteral("N3")).value().toDouble() : 0;
        price = lot.fieldByName(QStringLiteral("N10")).value().toDouble();
    }
    JournalCommandServices().openStockCard(lines, goods.fieldByName(QStringLiteral("EDIN_IZMER")).value().toString().trimmed(),
                                           goods.fieldByName(QStringLiteral("NAME_ARTIC")).value().toString(), price,
                                           accounting, opening, code);
}

void TJournalCommands::ExportGroupedGridToExcel(TdxDBGridEx &grid)
{
    QString file;
    std::unique_ptr<QTemporaryFile> temp;
    if (UseInternalExcelExport()) {
        file = ReportFilePath(MakeExportFileName(m_journal.windowTitle() + QStringLiteral(".xls")));
        // The name comes from the window title, so an earlier export may have left a file there;
        // it is removed before writing.
        QFile::remove(file);
    } else {
        temp = NewGridTempFile();
        // The file has to outlive this function, since openXls opens it by name. It is closed so
        // that the export can write to it under that name.
        temp->setAutoRemove(false);
        file = temp->fileName();
        temp->close();
    }
    QStringList header;
    if (TForm512 *main = MainForm())
        header << main->windowTitle();
    else
        header << m_journal.windowTitle();
    // The same condition as in PrintHeaderLines, but here the four totals are joined by commas
    // into a single header line.
    if (checked("N30") && m_journal.currentTab() < 6) {
        QStringList labels;
        for (int i = 0; i < 4; ++i)
            labels << m_journal.totalsLabel(i)->text();
        header << labels.join(u',');
    }
    ExportDxGridToXls(&grid, file, header, true);
    JournalCommandServices().openXls(file);
}

void TJournalCommands::ShowChart()
{
    mrl::data::DataSet *shown = m_journal.grid()->dataSet();
    if (!shown)
        return;
    // Walking the lines must not reopen the document of every row.
    if (m_document) {
        m_document->disableControls();
        m_document->close();
    }
    // The destructor restores the panel even if the chart throws. It releases the controls of the
    // old set first, because ShowDocumentPanel then replaces or drops that set.
    struct Back {
        TJournalCommands &c;
        ~Back()
        {
            if (c.m_document)
                c.m_document->enableControls();
            c.ShowDocumentPanel(c.checked("Nshowdoc"));
        }
    } back{*this};
    JournalCommandServices().showGraph(*shown, m_journal.windowTitle(), m_journal.GetSetupSectionName());
}

// Adapts captions and visibility to the selected column just before a menu appears. NFind,
// NCorDoc, NORDERBY and NTovrKart are used without a null check, so the constructor must go on
// creating them.
void TJournalCommands::PreparePopup()
{
    mrl::ui::DataGrid *grid = activeGrid();
    const mrl::data::Field *f = grid ? grid->selectedField() : nullptr;
    QAction *find = m_journal.findChild<QAction *>(QStringLiteral("NFind"));
    find->setVisible(f != nullptr);
    if (f)
        find->setText(QStringLiteral("Найти значение ") + f->displayLabel());
    m_journal.findChild<QAction *>(QStringLiteral("NCorDoc"))->setVisible(checked("Nshowdoc"));
    QAction *order = m_journal.findChild<QAction *>(QStringLiteral("NORDERBY"));
    // Sorting changes the journal's own query, so it is offered only for the grid showing those
    // lines. A calculated field has no column in the query to sort by.
    const bool lines = grid && grid->dataSet() == m_journal.lines();
    order->setVisible(lines && f && !f->isCalculated());
    // Visible implies that a field is selected, so f is not null here.
    if (order->isVisible())
        order->setText(QStringLiteral("Упорядочить по ") + f->displayLabel());
    m_journal.findChild<QAction *>(QStringLiteral("NTovrKart"))->setVisible(checked("N64"));
}

void TJournalCommands::HideColumn()
{
    if (mrl::ui::DataGrid *grid = activeGrid())
        if (mrl::data::Field *f = grid->selectedField())
            f->setVisible(false);
}

void TJournalCommands::FindInColumn()
{
    mrl::ui::DataGrid *grid = activeGrid();
    if (!grid || !grid->selectedField())
        return;
    if (ColumnSearchDialog())
        ColumnSearchDialog()(*grid);
    else
        mrl::ui::SearchGrid(*grid);
}

void TJournalCommands::ShowProperties()
{
    mrl::ui::DataGrid *grid = activeGrid();
    if (grid && grid->selectedField() && grid->dataSet())
        JournalCommandServices().showProperties(*grid->dataSet());
}

void TJournalCommands::OrderByColumn()
{
    mrl::ui::DataGrid *grid = activeGrid();
    const mrl::data::Field *f = grid ? grid->selectedField() : nullptr;
    // The conditions of the popup are repeated because Ctrl+D reaches this command without the
    // menu being shown first.
    if (!f || grid->dataSet() != m_journal.lines() || f->isCalculated())
        return;
    ToggleSortOrder(*f, m_sortColumn, m_sortDescending, m_sortDirection);
    // The field is remembered by name, since its place in the select list is worked out anew at
    // every opening. The reopening then leads to beforeOpen, which applies the order.
    m_sortField = f->name();
    m_journal.ReopenJournal(255);
}

void TJournalCommands::beforeOpen(TJournalStatement &st)
{
    // The lines' fields follow the user's layout, the select list the
    // journal's own order: the clause takes the column's place in the select.
    int ordinal = 0, place = 0;
    for (const TJournalFieldDef &d : JournalFieldDefs()) {
        const QString name = QString::fromLatin1(d.name).toUpper();
        if (!st.fetched.contains(name))
            continue;
        // Only fetched columns count. With A, B, C, D defined and B not fetched, sorting by C
        // gives ordinal 2 and a final place of 3.
        ++place;
        if (name.compare(m_sortField, Qt::CaseInsensitive) == 0)
            ordinal = place;
    }
    // The chosen order is dropped when no column is set, when its number exceeds the fetched
    // columns, or when its field is no longer fetched. The value -1 means that the statement keeps
    // its own order.
    if (m_sortColumn == 0 || m_sortColumn > place || (m_sortColumn > 0 && ordinal == 0)) {
        m_sortColumn = -1;
    } else if (m_sortColumn > 0) {
        st.sql = ReplaceOrderBy(st.sql, JournalOrderClause(ordinal, m_sortDirection));
    }
    // Logged last, so the log holds the statement with the replaced order.
    if (TForm512 *main = MainForm())
        main->LogDebug(st.sql);
}

bool TJournalCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a row of the movement report opens its goods card.
    if (watched == m_journal.grid() && event->type() == QEvent::KeyPress && checked("N64")) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter are two different keys in Qt. Returning true keeps the
        // grid from handling the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenRow();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

TJournalCommands *JournalCommandsOf(TForm102 &journal)
{
    // Returns null for a journal without installed commands. Only direct children are searched,
    // which suffices because the constructor makes the journal the parent.
    return journal.findChild<TJournalCommands *>(QLatin1String(kCommandsName), Qt::FindDirectChildrenOnly);
}

void InstallJournalCommands(TForm102 &journal)
{
    // A second call does nothing; otherwise menu items, buttons and hooks would be added twice.
    if (JournalCommandsOf(journal))
        return;
    new TJournalCommands(journal);
    // The operation is registered once for the whole program. Its handler finds the journal anew
    // at each call, so it also serves journals opened later.
    if (!IsMenuOperationRegistered(QStringLiteral("JournalMark")))
        RegisterMenuOperation(QStringLiteral("JournalMark"), [](const TMenuCall &call) {
            if (TJournalCommands *c = journalCommandsOfCall(call))
                c->Mark();
            return QVariant();
        });
}

} // namespace tvrx
