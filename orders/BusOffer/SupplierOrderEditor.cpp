/*
 * Lets the user fill an order to one supplier. The order editor shows and reads the head of its
 * document, and the product dialog hands each pick back through a callback that prices it in
 * roubles and adds it. The dialog in turn asks the document which products it already holds.
 * Within the dialog the chosen group decides the product query, and the current product decides
 * the price query. The activator opens an existing order directly, or obtains a supplier before
 * any window is shown. LoadOrder sets the supplier's id and name ahead of its closing showAll,
 * since the head is shown and read back from those fields.
 */
#include "orders/BusOffer/SupplierOrderEditor.h"

#include "orders/directories/SelectSupplier.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"

#include <QDateEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace {

// Each segment describes one column, starting with its caption and the field it shows, so the
// field has to be among those SupplierProductsSql selects. The grid searches and sorts by
// pr_articul, which has no column of its own here.
const char *const kProductLayout =
    R"(|"артикул поставщика","sam_artc","95","1","MS Sans Serif","8","$80000008","204","1","0","")"
    R"(|"Наименование товара","pr_name","249","1","MS Sans Serif","8","$80000008","204","1","0","")";

// Shows both fields that the price query selects, so a field renamed there has to be renamed here.
const char *const kPriceLayout =
    R"(|"Название доп. цены","prn_name","160","1","MS Sans Serif","8","$80000008","204","1","0","")"
    R"(|"Доп. цена","fp_price","90","1","MS Sans Serif","8","$80000008","204","1","0","")";

} // namespace

// Builds one base query and narrows it by appending conditions, which works because the base
// already ends in a WHERE clause. For node 7 the result is the base with "pr_groupid = 7", UNION
// ALL, and the base again with the groups whose ANCESTOR is 7. The parameter :supplier then stands
// in the text twice under one name. The node is an integer, so it is written into the text instead
// of being bound.
QString SupplierProductsSql(qint64 node)
{
    // The inner join keeps just the products mapped to this supplier. The groups are joined from
    // the left, otherwise products without a group would vanish and node -2 would find nothing.
    const QString select = QStringLiteral(
        "SELECT p.pr_id, p.pr_articul, p.pr_name, m.sam_artc, m.sam_deliverydelay, m.sam_minpartia, m.sam_pieceperpack,"
        " m.sam_price, m.SAM_CODVAL AS sam_codval, m.sam_chaindelay, g.pg_groupname FROM crm_product p"
        " JOIN scm_artcmap m ON p.pr_id = m.sam_pr_id AND m.sam_prv_id = :supplier"
        " LEFT JOIN crm_productgroups g ON p.pr_groupid = g.pg_groupid WHERE p.PR_ID_MAIN IS NULL");
    switch (node) {
    case -1: return select;
    case -2: return select + QStringLiteral(" AND p.pr_groupid IS NULL");
    case -3: return select + QStringLiteral(" AND p.pr_groupid IS NOT NULL");
    default:
        // The group's own products and, duplicates kept, those of the groups below it.
        return select + QStringLiteral(" AND p.pr_groupid = %1 UNION ALL ").arg(node) + select
               + QStringLiteral(" AND p.pr_groupid IN (SELECT r.GROUPID FROM CRM_GROUPSREL r WHERE r.ANCESTOR = %1)").arg(node);
    }
}

// The connection passed as products serves the article list alone; groups, additional prices and
// grid layouts go through db. Both callbacks may be empty: without picked a choice has no effect
// outside the dialog, without inOrder no row is recoloured.
TSelectSupplProducts::TSelectSupplProducts(mrl::db::Database db, mrl::db::Database products, qint64 supplier,
                                           const QString &supplierName,
                                           std::function<void(const TSupplierProductPick &)> picked,
                                           std::function<bool(qint64)> inOrder, QWidget *parent)
    : QDialog(parent), m_db(db), m_supplier(supplier), m_products(products, SupplierProductsSql(-1)),
      m_prices(db, QStringLiteral("SELECT n.prn_name, f.fp_price FROM SCM_PRICENAME n JOIN CRM_FOREIGNPRICE f"
                                  " ON n.PRN_ID = f.FP_PRN_ID WHERE f.FP_PR_ID = :pr_id AND f.FP_PAR_ID = :fp_par_id"
                                  " ORDER BY f.fp_price")),
      m_picked(std::move(picked)), m_inOrder(std::move(inOrder))
{
    setObjectName(QStringLiteral("SelectSupplProducts"));
    setWindowTitle(QStringLiteral("Выбор товара от ") + supplierName);
    auto *layout = new QHBoxLayout(this);
    Groups = new QListWidget(this);
    // The node id travels in the item's user data, so the order and the captions of the list can
    // change without touching LoadProducts.
    const auto addNode = [this](const QString &text, qint64 id) {
        auto *item = new QListWidgetItem(text, Groups);
        item->setData(Qt::UserRole, id);
    };
    addNode(QStringLiteral("Все"), -1);
    addNode(QStringLiteral("Все без групп"), -2);
    addNode(QStringLiteral("Все с группами"), -3);
    mrl::db::Query q(db, QStringLiteral("SELECT pg_groupid, pg_groupname FROM crm_productgroups ORDER BY pg_groupname"));
    q.exec();
    while (q.next())
        addNode(q.value(1).toString(), q.value(0).toLongLong());
    layout->addWidget(Groups);
    auto *right = new QVBoxLayout;
    Products = new TGrayDBGrid(this);
    Products->setObjectName(QStringLiteral("grdProducts"));
    Products->setReadOnly(true);
    Products->setSelectionBehavior(QAbstractItemView::SelectRows);
    Products->KeyField = QStringLiteral("pr_id");
    Products->SearchKeyField = QStringLiteral("pr_articul");
    Prices = new TGrayDBGrid(this);
    Prices->setObjectName(QStringLiteral("grdPrices"));
    Prices->setReadOnly(true);
    Prices->setSelectionBehavior(QAbstractItemView::SelectRows);
    right->addWidget(Products, 3);
    right->addWidget(Prices, 1);
    auto *buttons = new QHBoxLayout;
    auto *matrix = new QPushButton(QStringLiteral("Матрица"), this); // no action
    auto *choose = new QPushButton(QStringLiteral("Выбрать"), this);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    choose->setObjectName(QStringLiteral("Choose"));
    choose->setDefault(true);
    buttons->addWidget(matrix);
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(close);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    // The focus coming to "Выбрать" straight from the additional prices
    // takes the current one of them.
    Prices->installEventFilter(this);
    Products->installEventFilter(this);
    connect(choose, &QPushButton::clicked, this, &TSelectSupplProducts::Choose);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a price happens while that grid still has the focus, before the focus rule
    // could set the flag, so both grids state their source themselves.
    connect(Products, &QAbstractItemView::doubleClicked, this, [this] { m_fromPrices = false; Choose(); });
    connect(Prices, &QAbstractItemView::doubleClicked, this, [this] { m_fromPrices = true; Choose(); });
    connect(Groups, &QListWidget::currentRowChanged, this,
            [this](int row) { LoadProducts(Groups->item(row)->data(Qt::UserRole).toLongLong()); });
    // The additional prices follow the data set's current row rather than the grid's, so a move
    // made in code reloads them too.
    connect(&m_products, &mrl::data::DataSet::currentRowChanged, this, [this] { loadPrices(); });

    // Set once for the dialog's life; loadPrices replaces just pr_id before it opens the query
    // again.
    m_prices.setParam(QStringLiteral("fp_par_id"), supplier);
    m_products.setParam(QStringLiteral("supplier"), supplier);
    m_products.open();
    Products->setDataSet(&m_products);
    SetupGrayGrid(*Products, db, QStringLiteral("Temp_Select_Products1"), QString::fromUtf8(kProductLayout));
    // The article order is a fallback, applied when the grid setup has left no sorting; a sorting
    // already there stays.
    if (Products->SortBy().isEmpty())
        Products->SetSortBy(QStringLiteral("pr_articul"));
    // A product already in the order is drawn on the button face.
    Products->setCellStyleHook([this](int row, bool selected) -> std::optional<mrl::ui::DataGrid::TCellStyle> {
        // Returning nothing leaves the row to the grid's own drawing, which keeps the selection
        // visible on products already in the order.
        if (selected || !m_inOrder || !m_products.isActive())
            return std::nullopt;
        // The hook is asked about whichever row is being painted, so the id is read by row and
        // slot. Reading the current record would give each row the colour of the selected one.
        const mrl::data::Field *id = m_products.findField(QStringLiteral("pr_id"));
        mrl::ui::DataGrid::TCellStyle style;
        style.text = palette().color(QPalette::ButtonText);
        style.background = id && m_inOrder(m_products.rowValue(row, id->slot()).toLongLong()) ? palette().color(QPalette::Button)
                                                                                             : palette().color(QPalette::Base);
        return style;
    });
    // Opens the price query before the grid gets it, without relying on a row change having been
    // signalled by the opening above.
    loadPrices();
    Prices->setDataSet(&m_prices);
    SetupGrayGrid(*Prices, db, QStringLiteral("Temp_Select_Products1Prices"), QString::fromUtf8(kPriceLayout));
    resize(760, 480);
}

// Swaps the query text while the data set is closed and gives the supplier again for the new text.
// The prices are loaded explicitly, because a group without products has no current row that could
// lead to them.
void TSelectSupplProducts::LoadProducts(qint64 node)
{
    m_products.close();
    m_products.setSql(SupplierProductsSql(node));
    m_products.setParam(QStringLiteral("supplier"), m_supplier);
    m_products.open();
    loadPrices();
}

// With no current product it asks for product 0, so the previous product's prices do not stay on
// screen beside an empty list.
void TSelectSupplProducts::loadPrices()
{
    m_prices.close();
    m_prices.setParam(QStringLiteral("pr_id"),
                      m_products.isActive() && !m_products.isEmpty() ? m_products.fieldByName(QStringLiteral("pr_id")).asInt64() : 0);
    m_prices.open();
}

// Remembers which grid the next choice draws from. Qt sends FocusOut before FocusIn, so going from
// the prices to the products ends with false, while going from the prices to the button leaves
// true. The events are passed on, so the grids still handle their own focus.
bool TSelectSupplProducts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == Prices)
        m_fromPrices = true;
    else if (event->type() == QEvent::FocusIn && watched == Products)
        m_fromPrices = false;
    return QDialog::eventFilter(watched, event);
}

// Hands over the current product and leaves the dialog open, so several products can be taken one
// after another. Does nothing when the list is closed or empty.
void TSelectSupplProducts::Choose()
{
    if (!m_products.isActive() || m_products.isEmpty())
        return;
    // The currency is trimmed because an empty code means roubles, and padding would turn it into
    // an unknown currency. A price that Fixed4 cannot hold becomes zero.
    TSupplierProductPick pick{{m_products.fieldByName(QStringLiteral("pr_id")).asInt64(),
                               m_products.fieldByName(QStringLiteral("pr_articul")).asString(),
                               m_products.fieldByName(QStringLiteral("pr_name")).asString()},
                              Fixed4::fromDouble(m_products.fieldByName(QStringLiteral("sam_price")).asFloat()).value_or(Fixed4()),
                              m_products.fieldByName(QStringLiteral("sam_codval")).asString().trimmed()};
    // Replaces the price alone; the currency stays that of the supplier's mapping.
    if (m_fromPrices && m_prices.isActive() && !m_prices.isEmpty())
        pick.price = Fixed4::fromDouble(m_prices.fieldByName(QStringLiteral("fp_price")).asFloat()).value_or(Fixed4());
    if (m_picked)
        m_picked(pick);
    // Repaints so that the style hook asks again, and a product just added takes the button colour
    // at once.
    Products->viewport()->update();
}

TedSupplierOrder2::TedSupplierOrder2(mrl::db::Database db, mrl::db::Database products, std::function<void()> changed,
                                     QWidget *parent)
    : TedBuisinesOffer(db, std::move(changed), kSupplierOrderDocument,
                       {QStringLiteral("Заказ %1"), QStringLiteral("Новый заказ"), QStringLiteral("Заказ сохранен"),
                        QStringLiteral("Товар заказа в работе.\r\nУдаление невозможно"), QString(),
                        QStringLiteral("Дата доставки"), QStringLiteral("Особые отметки"),
                        QStringLiteral("TedSupplierOrder2SuoDetails")},
                       parent),
      m_db(db), m_productsDb(std::move(products))
{
    setObjectName(QStringLiteral("edSupplierOrder2"));
    setWindowTitle(QStringLiteral("Заказ поставщику"));
    // The supplier is chosen when the order is made and is not changed here.
    m_head->setRowVisible(m_person, false);
    if (auto *label = qobject_cast<QLabel *>(m_head->labelForField(m_date)))
        label->setText(QStringLiteral("Дата заказа"));
    m_supplier = new QLabel(this);
    m_head->insertRow(0, QStringLiteral("Кому"), m_supplier);
    m_warehouse = new QComboBox(this);
    m_warehouse->setObjectName(QStringLiteral("Warehouse"));
    m_contract = new QComboBox(this);
    m_contract->setObjectName(QStringLiteral("Contract"));
    m_accepted = new QCheckBox(QStringLiteral("Одобрен"), this);
    m_head->addRow(QStringLiteral("Склад"), m_warehouse);
    m_head->addRow(QStringLiteral("Договор"), m_contract);
    m_head->addRow(QString(), m_accepted);
    // The empty row with key 0 has to stay first: showOwnHead falls back to index 0 when it finds
    // no match, and readOwnHead turns 0 into no warehouse.
    m_warehouse->addItem(QString(), qint64(0));
    mrl::db::Query q(m_db, QStringLiteral("SELECT id_sclad, name_sclad FROM sclad_r ORDER BY name_sclad"));
    q.exec();
    while (q.next())
        m_warehouse->addItem(q.value(1).toString(), q.value(0).toLongLong());
    // The empty key means no contract and must be first for the same reason. Real contracts are
    // added by LoadOrder as orders bring them.
    m_contract->addItem(QString(), QString());
    // Uses clicked, which setChecked does not raise, so showing an order or putting the box back
    // never sets the approval again.
    connect(m_accepted, &QCheckBox::clicked, this, &TedSupplierOrder2::toggleAccepted);
    setWindowTitle(QStringLiteral("Заказ поставщику"));
}

// Loads the document first, because an existing order's supplier comes from its head and the other
// two arguments are ignored then. For a new order the supplier is written into the fresh head,
// together with a default warehouse.
void TedSupplierOrder2::LoadOrder(qint64 id, qint64 supplier, const QString &supplierName)
{
    LoadOffer(id);
    if (id > 0) {
        m_supplierId = m_doc.Head().person;
        m_supplierName = m_db.scalar(QStringLiteral("SELECT p.NAME_USER FROM scm_partner s JOIN _PARTNER p ON p.N_USER = s.par_nuser"
                                                    " WHERE s.par_id = :s"),
                                     {{"s", m_doc.Head().person}})
                             .toString();
    } else {
        m_supplierName = supplierName;
        m_supplierId = supplier;
        m_doc.EditHead().person = supplier;
        // If looking up the default warehouse fails, the value stays empty and the new order still
        // opens.
        std::optional<qint64> warehouse;
        guarded([&] { warehouse = NewOrderWarehouse(m_db, supplier); });
        m_doc.EditHead().idSclad = warehouse;
    }
    // The contract list offers each loaded order's contract.
    const TOfferHead &h = m_doc.Head();
    // Contract 12 with stage 3 has the key "12;3", without a stage "12;0". Looking the key up
    // first keeps the list free of doubles when several orders share a contract. If the contract's
    // row is not found, the key itself serves as the text.
    if (h.dgId) {
        const QString key = QStringLiteral("%1;%2").arg(*h.dgId).arg(h.stageId.value_or(0));
        if (m_contract->findData(key) < 0) {
            mrl::db::Query c(m_db);
            c.exec(QStringLiteral("SELECT dg_number, dg_dopnumber FROM crm_dogovors WHERE dg_id = :d"), {{"d", *h.dgId}});
            const QString text = c.next() ? c.value(0).toString() + QLatin1Char('/') + c.value(1).toString() : key;
            m_contract->addItem(text, key);
        }
    }
    showAll();
}

// The reverse of showOwnHead. The supplier comes from the editor's field and not from a control,
// because the base editor's person row is hidden here.
void TedSupplierOrder2::readOwnHead(TOfferHead &h)
{
    h.person = m_supplierId;
    h.personCode.clear();
    const qint64 warehouse = m_warehouse->currentData().toLongLong();
    h.idSclad = warehouse > 0 ? std::optional<qint64>(warehouse) : std::nullopt;
    // The contract's key is "contract;stage", a stage of 0 none.
    const QStringList key = m_contract->currentData().toString().split(QLatin1Char(';'));
    // QStringList::value gives an empty string past the end, so the empty key yields 0 for both
    // numbers and "12;0" yields contract 12 without a stage.
    const qint64 contract = key.value(0).toLongLong(), stage = key.value(1).toLongLong();
    h.dgId = contract > 0 ? std::optional<qint64>(contract) : std::nullopt;
    h.stageId = contract > 0 && stage > 0 ? std::optional<qint64>(stage) : std::nullopt;
}

// Selects by key and falls back to the empty row. The contract key must be put together exactly as
// in LoadOrder, or an order's own contract would show as none.
void TedSupplierOrder2::showOwnHead(const TOfferHead &h)
{
    m_supplier->setText(m_supplierName);
    m_warehouse->setCurrentIndex(std::max(0, m_warehouse->findData(h.idSclad.value_or(0))));
    const QString key = h.dgId ? QStringLiteral("%1;%2").arg(*h.dgId).arg(h.stageId.value_or(0)) : QString();
    m_contract->setCurrentIndex(std::max(0, m_contract->findData(key)));
    m_accepted->setChecked(h.accepted);
    // Approval is open to an order that already has an id; a new one must be saved first.
    m_accepted->setEnabled(h.id > 0);
}

// The box has already changed when this runs, so after a refusal it is set back to the document's
// state.
void TedSupplierOrder2::toggleAccepted(bool on)
{
    if (!guarded([&] { m_doc.SetAccepted(on); }))
        m_accepted->setChecked(m_doc.Head().accepted);
}

// The head is posted before the dialog opens, and if that fails no product can be chosen. The
// callbacks capture the editor, which is safe to rely on only while the dialog runs within this
// call.
void TedSupplierOrder2::addProduct()
{
    if (!PostHead())
        return;
    const TOfferHead &h = m_doc.Head();
    TSelectSupplProducts dialog(
        m_db, m_productsDb, h.person, m_supplierName,
        [this](const TSupplierProductPick &pick) {
            // Asked for anew at each pick, since the dialog stays open over several of them.
            const auto r = recalc();
            // The price is in the mapping's currency; roubles from it at the order's date.
            const std::optional<Fixed4> roubles =
                ConvertByCrossRate(pick.currency, QString(), pick.price, m_doc.Head().date, m_doc.Rates());
            // Without a rouble price the pick is dropped and the dialog stays open for another.
            if (!roubles)
                return;
            // A product already in the order: the server's message, the dialog stays.
            guarded([&] { m_doc.AddProduct(pick.product, *r, pick.currency, *roubles, pick.price); });
            showAll();
        },
        [this](qint64 product) { return m_doc.IsProductInOffer(product); }, this);
    if (RunProductDialog)
        RunProductDialog(dialog);
    else
        tvrx::ExecModal(dialog);
}

void TSupplierOrderActivator::Activate(int parameter)
{
    const int id = ResolveNewDocumentId(parameter);
    if (id > 0) {
        m_show()->LoadOrder(id);
        return;
    }
    // A cancelled choice of the supplier opens nothing (mrl::Abort).
    const TChosenSupplier supplier = SelectSupplier(m_db);
    // The window is asked for after the choice, so the exception of a cancelled choice leaves
    // before m_show is called.
    m_show()->LoadOrder(0, supplier.id, supplier.name);
}

} // namespace orders
