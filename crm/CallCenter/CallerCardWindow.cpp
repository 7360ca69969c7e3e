/*
 * Builds the caller card window for one organisation code and finds the organisation to show for
 * an incoming phone number. The header is read once at construction, while the pages' queries wait
 * until their tab is first shown. Grids and commands are registered under names, and the refresh,
 * filter and enabling code looks them up by those names. On the bills page control runs one way:
 * the date tree picks a period, the period reopens the bills, and scrolling in the bills reopens
 * the lines. Bill commands go through one shared set of callbacks, so that set and the user's
 * rights decide which buttons work.
 */
#include "crm/CallCenter/CallerCardWindow.h"
#include "crm/records/GridTools.h"

#include "crm/organizations/OrganizPages.h"
#include "crm/organizations/OrganizWindow.h"
#include "crm/records/ContactsPage.h"
#include "crm/records/GoodsGroupTree.h"
#include "crm/records/RegisterTools.h"
#include "crm/records/model/FieldLooks.h"
#include "crm/shell/model/CrmPickers.h"

#include "client/ServerCommands.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Dialect.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/DataGrid.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace crm {

namespace {

// A function-local static is built on first use, so a module may register its functions during
// start-up in any order. Until then all three functions are empty, and calling an empty one would
// throw.
TCallerCardBills &cardBills()
{
    static TCallerCardBills bills;
    return bills;
}

// Characters of the bill lines' "Наименование" until the user widens it.
constexpr int kBillLineNameWidth = 30;

// The page's columns take the card's labels; the ids stay hidden. The
// engine may give the names in another case.
void labelColumns(mrl::data::DataSet &ds)
{
    // Built once with upper-case keys, so a column reported as "NameArticul" or "NAMEARTICUL"
    // finds the same label.
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> upper;
        for (auto it = CardColumnLabels().begin(); it != CardColumnLabels().end(); ++it)
            upper.insert(it.key().toUpper(), it.value());
        return upper;
    }();
    for (int i = 0; i < ds.fieldCount(); ++i) {
        mrl::data::Field &f = ds.field(i);
        // A column without a label is hidden, not removed: code such as the bills' scroll hook
        // still reads UNICUM_NUM through fieldByName.
        if (const auto it = labels.constFind(f.name().toUpper()); it != labels.constEnd()) {
            f.setDisplayLabel(*it);
            if (IsCardMoneyColumn(f.name()))
                ShowAsMoney(f);
        } else
            f.setVisible(false);
    }
}

// Returns the rows closed. Opening is left to pageChanged or openBills, and the labels are put on
// after every open because the hook stays with the data set.
std::unique_ptr<mrl::data::SqlDataSet> pageData(TCrmSession &session, const QString &sql, const QString &code)
{
    auto ds = std::make_unique<mrl::data::SqlDataSet>(session.Db(), sql);
    ds->setReadOnly(true);
    ds->setParam(QStringLiteral("code"), code);
    ds->hooks.afterOpen = labelColumns;
    return ds;
}

// Where each grid keeps its columns in Columns.ini: the section of the
// rows' name; the keys are prefixed by that name.
QString layoutSection(const QString &rows)
{
    // Saved columns are found again by these exact section names, so changing one loses the
    // layouts users already have. An unknown name gives an empty section.
    static const QHash<QString, QString> sections{{QStringLiteral("QContacts"), QStringLiteral("TOrgInfoOnReceiveCall_")},
                                                  {QStringLiteral("QGoods"), QStringLiteral("TOrgInfoOnReceiveCall_G")},
                                                  {QStringLiteral("QPlat"), QStringLiteral("TOrgInfoOnReceiveCall_P")},
                                                  {QStringLiteral("QNakl"), QStringLiteral("TOrgInfoOnReceiveCall_N")},
                                                  {QStringLiteral("QAccount"), QStringLiteral("TOrgInfoOnReceiveCall_A")},
                                                  {QStringLiteral("QAccDet"), QStringLiteral("TOrgInfoOnReceiveCall_AD")}};
    return sections.value(rows);
}

} // namespace

// Replaces the whole set for all cards. Button clicks read the set at the moment of the click, but
// a card already open changes which buttons are enabled only when enableBillActions next runs.
void SetCallerCardBills(TCallerCardBills bills)
{
    cardBills() = std::move(bills);
}

// Builds all four pages up front but runs no page query until the end, where the contacts page is
// opened. The order of addTab calls fixes the indexes that pageChanged switches on.
TOrgInfoOnReceiveCall_::TOrgInfoOnReceiveCall_(TCrmSession &session, const QString &phone, const QString &code, bool fromCall,
                                               std::function<TfOrganiz *()> organizations, QWidget *parent)
    : QWidget(parent), m_session(session), m_phone(phone), m_code(code), m_fromCall(fromCall),
      m_organizations(std::move(organizations))
{
    setObjectName(QStringLiteral("OrgInfoOnReceiveCall_"));
    // The card deletes itself once closed, so it must be created with new and not held by another
    // owner.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(CallerCaption(code, phone));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    // Registers the action under its object name, which Tool, the filters and enableBillActions
    // use as the key. The slot hangs on triggered, which a user's click emits but setChecked does
    // not.
    const auto tool = [&](QToolBar *bar, const char *name, const char *caption, auto slot) {
        QAction *a = bar->addAction(QString::fromUtf8(caption), this, slot);
        a->setObjectName(QString::fromLatin1(name));
        m_tools.insert(a->objectName(), a);
        return a;
    };
    // With refresh false, jump only goes to the organisation and leaves the card's contacts as
    // they are. Page 3 is taken for a planned contact, page 2 otherwise, including when no contact
    // is current.
    tool(tools, "TBGoOrg", "К организации", [this] {
        jump(currentIsPlanned() ? 3 : 2, {}, false);
    });
    tool(tools, "TBNewCont", "Добавить контакт", [this] {
        jump(3, [](TfOrganiz &o) { o.AddOnPage(TOrganizPageNo::Planned); });
    });
    tool(tools, "TBNewAccount", "Создать счет", [this] { cardBills().edit(this, m_code, '0', 0); });
    tool(tools, "TBEXIT", "Выход", [this] { close(); });
    // Needs the window's layout to exist already, and must come before the tab widget is added so
    // that the header stands above the pages.
    buildHeader();
    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages, 1);
    // Room for the six grids added below, so the entries do not move while the list grows. A
    // seventh grid should raise this number.
    m_grids.reserve(6);

    // "История заказов": the goods tree beside the goods.
    m_goods = pageData(session, CardGoodsSql(), code);
    auto *goodsPage = new QWidget(m_pages);
    auto *gl = new QVBoxLayout(goodsPage);
    auto *gt = new QToolBar(goodsPage);
    gl->addWidget(gt);
    auto *goods = new QSplitter(goodsPage);
    m_goodsTree = new QTreeWidget(goods);
    m_goodsTree->setHeaderHidden(true);
    connect(m_goodsTree, &QTreeWidget::currentItemChanged, this, &TOrgInfoOnReceiveCall_::filterGoods);
    addGrid(QStringLiteral("QGoods"), *m_goods, goods);
    gl->addWidget(goods, 1);
    // Must follow addGrid for the same name, because addGridTools uses the registered entry
    // without checking for null.
    addGridTools(gt, QStringLiteral("QGoods"));
    // The goods again, with their tree.
    gt->addAction(QStringLiteral("Обновить"), this, [this] {
        // The rows are reopened first because the tree is built from them.
        reopen(QStringLiteral("QGoods"));
        buildGoodsTree();
    });
    m_pages->addTab(goodsPage, QStringLiteral("История заказов"));

    // "Контакты".
    m_contacts = pageData(session, CardContactsSql(session.Db().dialect()), code);
    auto *contacts = new QWidget(m_pages);
    auto *cl = new QVBoxLayout(contacts);
    auto *ct = new QToolBar(contacts);
    cl->addWidget(ct);
    for (auto [name, caption] : {std::pair{"TBHistory", "Показывать историю"}, std::pair{"TBPlan", "Показывать планируемые контакты"}}) {
        QAction *a = tool(ct, name, caption, [this] { filterContacts(); });
        // Setting the check here does not run filterContacts, so the contacts need not be open
        // yet. Both kinds start shown.
        a->setCheckable(true);
        a->setChecked(true);
    }
    tool(ct, "tbEditContHist", "Редактировать", [this] {
        // Read once, so the page jumped to and the page searched for the contacts list are the
        // same one.
        const bool planned = currentIsPlanned();
        jump(planned ? 3 : 2, [planned](TfOrganiz &o) {
            if (TOrganizPage *p = o.Page(planned ? TOrganizPageNo::Planned : TOrganizPageNo::History))
                if (auto *page = p->findChild<TContactsPage *>())
                    page->EditCurrent();
        });
    });
    tool(ct, "tbContactToHistory", "Перевести контакт в историю", [this] {
        // Only a contact marked "П" can be moved; for a history contact or an empty list the
        // button does nothing.
        if (!currentIsPlanned())
            return;
        jump(3, [](TfOrganiz &o) {
            if (TOrganizPage *p = o.Page(TOrganizPageNo::Planned))
                if (auto *page = p->findChild<TContactsPage *>())
                    page->MoveToHistory();
        });
    });
    cl->addWidget(addGrid(QStringLiteral("QContacts"), *m_contacts, contacts), 1);
    addGridTools(ct, QStringLiteral("QContacts"));
    tool(ct, "TBRefresh", "Обновить", [this] { reopen(QStringLiteral("QContacts")); });
    m_pages->addTab(contacts, QStringLiteral("Контакты"));

    // "Оплаты": the payments and the shipments.
    m_plat = pageData(session, CardPaymentsSql(), code);
    // Only the payments query gets this parameter; the shipments below take the code alone.
    m_plat->setParam(QStringLiteral("income"), true);
    m_nakl = pageData(session, CardShipmentsSql(), code);
    auto *pay = new QSplitter(Qt::Vertical, m_pages);
    for (auto [name, rows] : {std::pair{"QPlat", m_plat.get()}, std::pair{"QNakl", m_nakl.get()}}) {
        auto *box = new QWidget(pay);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QToolBar(box);
        boxLayout->addWidget(bar);
        boxLayout->addWidget(addGrid(QString::fromLatin1(name), *rows, box), 1);
        addGridTools(bar, QString::fromLatin1(name));
    }
    m_pages->addTab(pay, QStringLiteral("Оплаты"));

    // "Счета".
    m_bills = pageData(session, BillsQuery(code, false, {}).sql, code);
    // Not made by pageData, because the lines are selected by the bill's number in "unicum" and
    // not by the organisation's code.
    m_lines = std::make_unique<mrl::data::SqlDataSet>(session.Db(), BillLinesQuery(0, false).sql);
    m_lines->setReadOnly(true);
    // Replaces the plain label hook, so it has to call labelColumns itself. The cap only narrows:
    // a width of 120 becomes 30, while 20 stays 20.
    m_lines->hooks.afterOpen = [](mrl::data::DataSet &ds) {
        labelColumns(ds);
        // The goods' full name would take the column its whole stored length
        // and push the sums off the page; the user's layout, taken after this, still wins.
        if (mrl::data::Field *name = ds.findField(QStringLiteral("NameArticul")))
            name->setDisplayWidth(std::min(name->displayWidth(), kBillLineNameWidth));
    };
    // Makes the lines follow the current bill. With no bill the number is 0. The lines' layout is
    // told before they close, and the null check covers a scroll that comes before the lines' grid
    // is registered.
    m_bills->hooks.afterScroll = [this](mrl::data::DataSet &ds) {
        if (CardGrid *lines = findGrid(QStringLiteral("QAccDet")))
            lines->kept->BeforeClose();
        m_lines->close();
        m_lines->setParam(QStringLiteral("unicum"), ds.isEmpty() ? 0 : ds.fieldByName(QStringLiteral("UNICUM_NUM")).asInteger());
        m_lines->open();
    };
    auto *bills = new QWidget(m_pages);
    auto *bl = new QVBoxLayout(bills);
    auto *bt = new QToolBar(bills);
    bl->addWidget(bt);
    for (auto [name, caption] :
         {std::pair{"TBAccY", "Показывать учитываемые счета"}, std::pair{"TBAccH", "Показывать неучитываемые счета"}}) {
        QAction *a = tool(bt, name, caption, [this] { filterBills(); });
        a->setCheckable(true);
        a->setChecked(true);
    }
    // A checkable action changes its state before triggered is emitted, so isChecked already gives
    // the new choice.
    tool(bt, "TBAccArh", "Просмотр архива", [this] { SetArchive(m_tools.value(QStringLiteral("TBAccArh"))->isChecked()); })
        ->setCheckable(true);
    // Both helpers read the current row at the time of the click and fall back to 0 or an empty
    // string on an empty list.
    const auto current = [this] { return m_bills->isEmpty() ? 0 : m_bills->fieldByName(QStringLiteral("UNICUM_NUM")).asInteger(); };
    const auto uchet = [this] { return m_bills->isEmpty() ? QString() : m_bills->fieldByName(QStringLiteral("uchet")).asString(); };
    tool(bt, "TBAccMake", "Создать неучитываемый счет", [this] { cardBills().edit(this, m_code, '0', 0); });
    tool(bt, "TBAccEdit", "Редактировать неучитываемый счет", [this, current, uchet] {
        // Anything but "Н" is refused, so an empty list, which gives an empty string, is refused
        // too.
        if (uchet() != QStringLiteral("Н"))
            return tvrx::ShowInfo(QStringLiteral("УЧИТЫВАЕМЫЕ счета коррекции не подлежат."));
        cardBills().edit(this, m_code, 'E', current());
    });
    tool(bt, "TBAccUchToNeuch", "Перевести счет в учитываемые", [this, current, uchet] {
        // The tests run in order: an accounted bill brings no question, and Cancel makes no call.
        // The returned text is shown only when there is one; the bills are reloaded in every case.
        if (uchet() == QStringLiteral("Н")
            && tvrx::MessageDlg(QStringLiteral("Перевести данный счет в учитываемые счета?"), tvrx::TMsgKind::Confirmation,
                                QMessageBox::Ok | QMessageBox::Cancel)
                   == QMessageBox::Ok)
            if (const QString text = cardBills().makeAccounted(m_session, current()); !text.isEmpty())
                tvrx::ShowInfo(text);
        RefreshBills();
    });
    tool(bt, "TBAccDel", "Удалить счет", [this, current, uchet] {
        // Accounted bills are turned away before the question is asked.
        if (uchet() == QStringLiteral("У"))
            return tvrx::ShowInfo(QStringLiteral("Удаление УЧИТЫВАЕМЫХ счетов невозможно."));
        if (tvrx::MessageDlg(QStringLiteral("Удалить текущий счет?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
            return;
        cardBills().remove(m_session, current());
        RefreshBills();
    });
    // The mode tells the editor where the source bill lies: 'A' while the archive is shown, 'R'
    // for the current bills.
    tool(bt, "TBAccMakeOnAcc", "Создать счет на основе", [this, current] { cardBills().edit(this, m_code, m_archive ? 'A' : 'R', current()); });
    auto *split = new QSplitter(bills);
    m_dates = new QTreeWidget(split);
    m_dates->setHeaderHidden(true);
    // Reacts to the user's choice of a period. buildDateTree blocks this signal while it refills
    // the tree, as its caller opens the bills itself.
    connect(m_dates, &QTreeWidget::currentItemChanged, this, [this] { openBills(); });
    auto *grids = new QSplitter(Qt::Vertical, split);
    addGrid(QStringLiteral("QAccount"), *m_bills, grids);
    addGridTools(bt, QStringLiteral("QAccount"));
    bt->addAction(QStringLiteral("Обновить"), this, &TOrgInfoOnReceiveCall_::RefreshBills);
    auto *linesBox = new QWidget(grids);
    auto *ll = new QVBoxLayout(linesBox);
    ll->setContentsMargins(0, 0, 0, 0);
    auto *lt = new QToolBar(linesBox);
    ll->addWidget(lt);
    ll->addWidget(addGrid(QStringLiteral("QAccDet"), *m_lines, linesBox), 1);
    addGridTools(lt, QStringLiteral("QAccDet"));
    bl->addWidget(split, 1);
    m_pages->addTab(bills, QStringLiteral("Счета"));

    // Connected after the tabs are added, because adding the first tab makes it current and would
    // already run the goods query.
    connect(m_pages, &QTabWidget::currentChanged, this, &TOrgInfoOnReceiveCall_::pageChanged);
    m_pages->setCurrentIndex(1);
    // The index change above has normally opened the contacts already; pageChanged then finds them
    // active and does nothing.
    pageChanged(1);
    // The bills are not open yet, so the commands that need a bill start disabled.
    enableBillActions();
}

// Defined here because the header only forward-declares the layout and data set types, and
// unique_ptr needs them complete to delete them. The grid entries are declared last, so the kept
// layouts go before the data sets.
TOrgInfoOnReceiveCall_::~TOrgInfoOnReceiveCall_() = default;

void TOrgInfoOnReceiveCall_::buildHeader()
{
    // The date passed for the header comes from the database server, not from this computer's
    // clock.
    const TCallerHeader h = ReadCallerHeader(m_session.Db(), m_code, tvrx::GetServerDate(m_session.Db()).date());
    auto *form = new QFormLayout;
    static_cast<QVBoxLayout *>(layout())->addLayout(form);
    const struct {
        const char *name, *label;
        QString text;
    } boxes[] = {{"EN_USER", "Краткое имя:", m_code},     {"EName_user", "Полное имя:", h.name},
                 {"EAdres_user", "Адрес:", h.address},    {"EEmail_user", "Эл. почта:", h.email},
                 {"EMy_organiz", "Тип организации:", h.found ? h.type : QString()},
                 {"ETel1_user", "Телефоны:", h.tel1},     {"ETel2_user", "", h.tel2},
                 {"EDolg", "Долг:", h.found ? MoneyText(h.debt) : QString()}};
    // The object names set here are what Header searches for. When no organisation was found, type
    // and debt stay blank, so a missing record does not look like a debt of zero.
    for (const auto &b : boxes) {
        auto *edit = new QLineEdit(b.text, this);
        edit->setObjectName(QString::fromLatin1(b.name));
        edit->setReadOnly(true);
        form->addRow(QString::fromUtf8(b.label), edit);
    }
}

QLineEdit *TOrgInfoOnReceiveCall_::Header(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QAction *TOrgInfoOnReceiveCall_::Tool(const QString &name) const
{
    return m_tools.value(name);
}

// Gives null for an unknown name. The pointer goes into m_grids, so it must not be kept across a
// later addGrid.
TOrgInfoOnReceiveCall_::CardGrid *TOrgInfoOnReceiveCall_::findGrid(const QString &name)
{
    for (CardGrid &g : m_grids)
        if (g.name == name)
            return &g;
    return nullptr;
}

mrl::ui::DataGrid *TOrgInfoOnReceiveCall_::Grid(const QString &name) const
{
    for (const CardGrid &g : m_grids)
        if (g.name == name)
            return g.grid;
    return nullptr;
}

mrl::data::SqlDataSet *TOrgInfoOnReceiveCall_::GridRows(const QString &name) const
{
    for (const CardGrid &g : m_grids)
        if (g.name == name)
            return g.rows;
    return nullptr;
}

mrl::ui::DataGrid *TOrgInfoOnReceiveCall_::addGrid(const QString &name, mrl::data::SqlDataSet &rows, QWidget *parent)
{
    auto *grid = new mrl::ui::DataGrid(parent);
    // Drops the leading Q: "QContacts" gives the object name "DBGContacts".
    grid->setObjectName(QStringLiteral("DBG") + name.mid(1));
    grid->setDataSet(&rows);
    SortOnTitleClickWidened(grid, rows);
    CardGrid &g = m_grids.emplace_back();
    g.name = name;
    g.rows = &rows;
    g.grid = grid;
    // Made after the grid has its data set. The section comes from layoutSection, and the name
    // itself serves as the key prefix.
    g.kept = std::make_unique<TKeptGridLayout>(m_session.Store(), grid, rows, layoutSection(name), name);
    return grid;
}

void TOrgInfoOnReceiveCall_::addGridTools(QToolBar *bar, const QString &name)
{
    CardGrid *g = findGrid(name);
    QAction *columns = AddColumnChooser(bar, g->grid, *g->rows, name);
    m_tools.insert(columns->objectName(), columns);
    AddColumnSearch(bar, m_session.Store(), g->grid, *g->rows, name);
}

// Runs the query again for a registered grid. BeforeClose has to come first, while the rows and
// their columns are still open; openBills and the bills' scroll hook keep the same order.
void TOrgInfoOnReceiveCall_::reopen(const QString &name)
{
    CardGrid *g = findGrid(name);
    g->kept->BeforeClose();
    g->rows->close();
    g->rows->open();
}

// Opens a page's rows on the first visit only; later visits find them active and keep what was
// loaded. Fresh data comes from the refresh buttons.
void TOrgInfoOnReceiveCall_::pageChanged(int index)
{
    switch (index) {
    case 0:
        if (!m_goods->isActive()) {
            m_goods->open();
            buildGoodsTree();
        }
        break;
    case 1:
        if (!m_contacts->isActive())
            m_contacts->open();
        break;
    case 2:
        if (!m_plat->isActive())
            m_plat->open();
        if (!m_nakl->isActive())
            m_nakl->open();
        break;
    case 3:
        if (!m_bills->isActive())
            RefreshBills();
        break;
    default: break;
    }
}

// Turns each goods row into a path of six group names, NGroup_tv1 to NGroup_tv6, and fills the
// tree from these paths. Filtering at the end brings the grid in line with the item now current.
void TOrgInfoOnReceiveCall_::buildGoodsTree()
{
    QList<QStringList> paths;
    for (m_goods->first(); !m_goods->eof(); m_goods->next()) {
        QStringList path;
        for (int level = 1; level <= 6; ++level)
            path << m_goods->fieldByName(QStringLiteral("NGroup_tv%1").arg(level)).asString();
        paths << path;
    }
    FillGoodsGroupTree(m_goodsTree, paths, true);
    filterGoods();
}

void TOrgInfoOnReceiveCall_::filterGoods()
{
    // The filter keeps its own copy of the node, so it does not read the tree again. A new choice
    // in the tree therefore needs a new filter.
    const TGoodsNode node = GoodsNodeOf(m_goodsTree->currentItem());
    m_goods->setFilter([node](const mrl::data::RowView &row) {
        // The levels must be read in the same order as in buildGoodsTree, or the row's groups
        // would not match the chosen node.
        QStringList groups;
        for (int level = 1; level <= 6; ++level)
            groups << row.value(QStringLiteral("NGroup_tv%1").arg(level)).toString();
        return GoodsShown(node, groups);
    });
    m_goods->setFiltered(true);
}

void TOrgInfoOnReceiveCall_::filterContacts()
{
    // The button states are copied into the filter, so each click has to set it anew.
    const bool history = m_tools.value(QStringLiteral("TBHistory"))->isChecked();
    const bool planned = m_tools.value(QStringLiteral("TBPlan"))->isChecked();
    m_contacts->setFilter([history, planned](const mrl::data::RowView &row) {
        return ContactShown(row.value(QStringLiteral("CN_HISTORY")).toString(), history, planned);
    });
    m_contacts->setFiltered(true);
}

void TOrgInfoOnReceiveCall_::filterBills()
{
    const bool accounted = m_tools.value(QStringLiteral("TBAccY"))->isChecked();
    const bool unaccounted = m_tools.value(QStringLiteral("TBAccH"))->isChecked();
    m_bills->setFilter([accounted, unaccounted](const mrl::data::RowView &row) {
        return BillShown(row.value(QStringLiteral("uchet")).toString(), accounted, unaccounted);
    });
    m_bills->setFiltered(true);
    // Filtering can leave the list empty or fill it again, which decides the commands that need a
    // bill.
    enableBillActions();
}

// Rebuilds the tree as root, years and months. A year node is started when the year differs from
// the previous entry's: 2024/5, 2024/2, 2023/12 give 2024 with two months and 2023 with one. This
// relies on BillMonths returning the months of a year together.
void TOrgInfoOnReceiveCall_::buildDateTree()
{
    // Clearing the tree and choosing an item would each start openBills through the signal; the
    // callers run it once afterwards.
    const QSignalBlocker quiet(m_dates);
    m_dates->clear();
    auto *root = new QTreeWidgetItem(m_dates, {QStringLiteral("Все счета")});
    QTreeWidgetItem *year = nullptr;
    for (const TBillMonth &m : BillMonths(m_session.Db(), m_code, m_archive)) {
        if (!year || year->data(0, Qt::UserRole).toInt() != m.year) {
            year = new QTreeWidgetItem(root, {QString::number(m.year)});
            year->setData(0, Qt::UserRole, m.year);
        }
        auto *month = new QTreeWidgetItem(year, {MonthName(m.month)});
        month->setData(0, Qt::UserRole, m.year);
        month->setData(0, Qt::UserRole + 1, m.month);
    }
    root->setExpanded(true);
    // The newest month that has bills.
    QTreeWidgetItem *first = root->childCount() ? root->child(0) : root;
    // Steps from the newest year to its first month. Without bills the root itself becomes
    // current.
    if (first != root && first->childCount())
        first = first->child(0);
    m_dates->setCurrentItem(first);
}

// Loads the bills of the chosen period. The root has no parent and leaves the period unset, a year
// node gives its year with month 0, as it stores no month, and a month node gives both, for
// example 2024 and 5.
void TOrgInfoOnReceiveCall_::openBills()
{
    TBillPeriod period;
    if (const QTreeWidgetItem *item = m_dates->currentItem(); item && item->parent()) {
        period.year = item->data(0, Qt::UserRole).toInt();
        period.month = item->data(0, Qt::UserRole + 1).toInt();
    }
    const TBillQuery q = BillsQuery(m_code, m_archive, period);
    // Taken before the query is replaced and put back after the open, so the user's sorting
    // survives a change of period.
    const QList<mrl::data::SortField> sort = m_bills->sort();
    for (const char *name : {"QAccount", "QAccDet"})
        if (CardGrid *g = findGrid(QString::fromLatin1(name)))
            g->kept->BeforeClose();
    m_bills->close();
    m_bills->setSql(q.sql);
    for (auto it = q.params.begin(); it != q.params.end(); ++it)
        m_bills->setParam(it.key(), it.value());
    // The lines get their current or archive query before the bills open, because the scroll hook
    // reopens them with whatever query they hold.
    m_lines->close();
    m_lines->setSql(BillLinesQuery(0, m_archive).sql);
    m_bills->open();
    m_bills->setSort(sort);
    // With no bill to scroll to, the lines are opened for number 0, so their grid shows its
    // columns and not the previous bill's goods.
    if (m_bills->isEmpty()) {
        m_lines->setParam(QStringLiteral("unicum"), 0);
        m_lines->open();
    }
    filterBills();
}

void TOrgInfoOnReceiveCall_::RefreshBills()
{
    // Rebuilding the tree selects the newest month again, so a period the user had chosen is not
    // kept.
    buildDateTree();
    openBills();
}

void TOrgInfoOnReceiveCall_::SetArchive(bool on)
{
    // Set first, because both the date tree and the bill queries read it. The button is brought in
    // line when the call comes from code; setChecked does not emit triggered, so this does not
    // call itself again.
    m_archive = on;
    if (QAction *a = m_tools.value(QStringLiteral("TBAccArh")); a->isChecked() != on)
        a->setChecked(on);
    RefreshBills();
}

// A command is enabled when right 55 and its own right are held, its function is given, a bill is
// there if needed, and the archive is off unless it is allowed there. In the archive with a bill
// selected, TBAccMakeOnAcc can stay enabled while TBAccEdit cannot. The names must already be in
// m_tools, as the lookup is not checked.
void TOrgInfoOnReceiveCall_::enableBillActions()
{
    const tvrx::TSecurityRights &r = m_session.Rights();
    const TCallerCardBills &bills = cardBills();
    const bool work = r.HasRight(55);
    const bool any = m_bills->isActive() && !m_bills->isEmpty();
    const struct {
        const char *name;
        int right;
        bool needsBill, current, given;
    } actions[] = {{"TBAccMake", 57, false, true, bool(bills.edit)},       {"TBNewAccount", 57, false, true, bool(bills.edit)},
                   {"TBAccMakeOnAcc", 58, true, true, bool(bills.edit)},   {"TBAccEdit", 59, true, false, bool(bills.edit)},
                   {"TBAccUchToNeuch", 60, true, false, bool(bills.makeAccounted)},
                   {"TBAccDel", 61, true, false, bool(bills.remove)}};
    for (const auto &a : actions)
        m_tools.value(QString::fromLatin1(a.name))
            ->setEnabled(work && r.HasRight(a.right) && a.given && (!a.needsBill || any) && (a.current || !m_archive));
}

// Gives 0 when the contacts are closed or empty.
int TOrgInfoOnReceiveCall_::currentContactId() const
{
    return m_contacts->isActive() && !m_contacts->isEmpty() ? m_contacts->fieldByName(QStringLiteral("CN_ID")).asInteger() : 0;
}

bool TOrgInfoOnReceiveCall_::currentIsPlanned() const
{
    return m_contacts->isActive() && !m_contacts->isEmpty()
           && m_contacts->fieldByName(QStringLiteral("CN_HISTORY")).asString() == QStringLiteral("П");
}

// Goes to the organisation first, since press acts on the page this opens. Then the card comes
// back to the front and rereads its contacts to show what press changed. With refresh false, press
// is ignored.
void TOrgInfoOnReceiveCall_::jump(int page, const std::function<void(TfOrganiz &)> &press, bool refresh)
{
    GoToOrganiz(m_code, page, currentContactId());
    if (!refresh)
        return;
    if (press && m_organizations)
        if (TfOrganiz *o = m_organizations())
            press(*o);
    raise();
    activateWindow();
    if (m_contacts->isActive())
        reopen(QStringLiteral("QContacts"));
}

void TOrgInfoOnReceiveCall_::closeEvent(QCloseEvent *event)
{
    // Saved here, while the grids and their rows still exist; the card is deleted after the close.
    for (CardGrid &g : m_grids)
        g.kept->Save();
    // Only a card opened by a call adds a history contact, and only when the setting asks for it.
    if (m_fromCall && m_session.Settings().GetCallCenterMakeHistory()) {
        GoToOrganiz(m_code, 2, currentContactId());
        if (m_organizations)
            if (TfOrganiz *o = m_organizations())
                o->AddOnPage(TOrganizPageNo::History);
    }
    event->accept();
}

// Searches, asks and searches again until a card is shown, the operator cancels or no
// organisations window is available. If several organisations share the number, the first one is
// taken. The card is passed to show without a parent.
void FindOrganizByPhone(TCrmSession &session, const QString &phone, const std::function<TfOrganiz *()> &organizations,
                        const std::function<void(QWidget *)> &show)
{
    for (;;) {
        const QStringList codes = FindOrganizationsByPhone(session.Db(), phone);
        if (!codes.isEmpty()) {
            show(new TOrgInfoOnReceiveCall_(session, phone, codes.first(), true, organizations));
            return;
        }
        // One arg call fills both places marked %1 with the number.
        const QString question = QStringLiteral("Внимание!\nВызов с номера %1\nОрганизация с тел номером %1 не занесена в БД.\n"
                                                "Занести информацию в БД?")
                                     .arg(phone);
        if (tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
        TfOrganiz *o = organizations ? organizations() : nullptr;
        if (!o)
            return;
        // The loop then searches again: a saved organisation with this number opens its card,
        // otherwise the same question returns.
        o->OrganizCreateBell(phone);
    }
}

} // namespace crm
