/*
 * Leads the user through supplier articles that are not yet tied to a product, one at a time. The
 * walk object m_walk holds both the current article and the product list: the tree picks which
 * list the grid shows, and the buttons link the article, create a product for it, ignore it or
 * skip it. After such a step moveOn shows the next article or closes the window at the end. Two
 * smaller dialogs edit a new product and the amounts of a product by station.
 */
#include "clientui/UnhandledProducts.h"

#include "clientui/MessageDlg.h"
#include "clientui/ProductGroupTree.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PickListDelegate.h"
#include "platform/db/Query.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// A null number would otherwise be shown as "0", which reads like a real value.
QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

TUnHandProd::TUnHandProd(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_walk(db)
{
    setWindowTitle(QStringLiteral("Неразобранные товары"));
    auto *panel = new QGroupBox(this);
    auto *form = new QGridLayout(panel);
    // The supplier's name follows the article without a caption.
    for (const char *caption : {"Для товара от поставщика", "", "Название", "Базовая цена", "Валюта", "Доступность",
                                "Задержка отправки", "Мин партия", "Кол-во в упаковке", "Время в пути"}) {
        // The panel's size so far is the index of the new pair. Five pairs go down, then the next
        // two columns begin: index 7 ("Мин партия") gets row 2, with its caption in column 2 and
        // its value in column 3.
        const int i = int(m_panel.size());
        auto *value = new QLabel(panel);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        form->addWidget(new QLabel(QString::fromUtf8(caption), panel), i % 5, (i / 5) * 2);
        form->addWidget(value, i % 5, (i / 5) * 2 + 1);
        m_panel.append({QString::fromUtf8(caption), value});
    }
    m_tree = new TProductGroupTree(db, this);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setReadOnly(true);
    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(m_grid);
    split->setStretchFactor(1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        const char *caption;
        void (TUnHandProd::*press)();
    } presses[] = {{"Связать", &TUnHandProd::LinkSelected},
                   {"Новый", &TUnHandProd::AddNew},
                   {"Игнорировать", &TUnHandProd::IgnoreCurrent},
                   {"Пропустить", &TUnHandProd::SkipCurrent}};
    for (const auto &p : presses) {
        auto *b = new QPushButton(QString::fromUtf8(p.caption), this);
        // press is copied into the lambda, since the presses array is local to the constructor and
        // gone when the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, press = p.press] { RunShowingRefusal([&] { (this->*press)(); }); });
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(900, 600);

    connect(m_tree, &TProductGroupTree::listSelected, this, [this](int list) { RunShowingRefusal([&] { m_walk.ShowProducts(list); }); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { RunShowingRefusal([&] { LinkSelected(); }); });
    // The list is loaded before the grid is attached, and the tree is then put on the same list so
    // that both sides agree from the start.
    m_walk.ShowProducts(kProductsWithoutGroup);
    m_grid->setDataSet(&m_walk.Products());
    m_tree->setCurrentItem(m_tree->FindList(kProductsWithoutGroup));
    showCurrent();
}

TUnHandProd::~TUnHandProd()
{
    // The data set belongs to m_walk, a member, and members are destroyed before the QWidget base
    // deletes the child grid. Without this the grid would outlive its data.
    m_grid->setDataSet(nullptr);
}

// Finds a value by its caption. The supplier's name has the empty caption, so an empty string
// finds it; an unknown caption gives an empty result.
QString TUnHandProd::Shown(const QString &caption) const
{
    for (const auto &[c, label] : m_panel)
        if (c == caption)
            return label->text();
    return {};
}

void TUnHandProd::showCurrent()
{
    if (m_walk.AtEnd())
        return;
    const TNewArticle &a = m_walk.Current();
    // The order must match the captions in the constructor entry by entry, because the loop below
    // pairs them by index alone. A new caption needs its value at the same place here.
    const QString values[] = {a.article,         a.supplierName,         a.name,         text(a.price),   text(a.currency),
                              text(a.available), text(a.deliveryDelay), text(a.minLot), text(a.perPack), text(a.chainDelay)};
    for (int i = 0; i < int(m_panel.size()); ++i)
        m_panel[i].second->setText(values[i]);
}

void TUnHandProd::moveOn()
{
    // Current() is read only while the walk is not at its end, so the window closes here instead
    // of showing an article that is not there.
    if (m_walk.AtEnd())
        accept();
    else
        showCurrent();
}

void TUnHandProd::LinkSelected()
{
    mrl::data::DataSet &products = m_walk.Products();
    // With no product in the list there is nothing to link to, and the article stays current.
    if (products.rowCount() == 0)
        return;
    m_walk.Link(products.fieldByName(QStringLiteral("pr_id")).value().toInt());
    moveOn();
}

void TUnHandProd::AddNew()
{
    TNewProduct product = m_walk.NewProductDefaults(m_tree->CurrentList());
    if (!ShowNewProductForm(product, this))
        return;
    // The form has changed product in place by now; a cancelled form returned above, leaving the
    // article current. The list is loaded again after the linking so that it is read with the new
    // product already made.
    m_walk.LinkNew(product);
    m_walk.ShowProducts(m_tree->CurrentList());
    moveOn();
}

void TUnHandProd::IgnoreCurrent()
{
    m_walk.Ignore();
    moveOn();
}

void TUnHandProd::SkipCurrent()
{
    m_walk.Skip();
    moveOn();
}

// The form keeps a reference to the caller's product, which must outlive it.
TNewProductForm::TNewProductForm(TNewProduct &product, QWidget *parent) : QDialog(parent), m_product(product)
{
    setWindowTitle(QStringLiteral("Новый товар"));
    m_name = new QLineEdit(product.name, this);
    m_article = new QLineEdit(product.article, this);
    // Also cuts a longer article that is already in the box: of 60 characters the first 50 remain,
    // and accept() writes those back.
    m_article->setMaxLength(50);
    m_type = new QSpinBox(this);
    // The range comes before the value: a spin box starts with a maximum of 99, so a type of 250
    // set first would be clamped to 99.
    m_type->setRange(0, 9999);
    m_type->setValue(product.type);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Название"), m_name);
    form->addRow(QStringLiteral("Артикул"), m_article);
    form->addRow(QStringLiteral("Тип"), m_type);
    auto *box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    box->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(box);
    // The supplier's names are long.
    setMinimumWidth(480);
}

void TNewProductForm::accept()
{
    // The caller's product is written here alone, so cancelling leaves it as it was.
    m_product.name = m_name->text();
    m_product.article = m_article->text();
    m_product.type = m_type->value();
    QDialog::accept();
}

bool ShowNewProductForm(TNewProduct &product, QWidget *parent)
{
    TNewProductForm form(product, parent);
    return ExecModal(form) == QDialog::Accepted;
}

void ShowUnhandledProducts(mrl::db::Database db, QWidget *parent)
{
    TUnHandProd window(db, parent);
    // The walk lives in the window, so the window is built first and asked whether there is
    // anything to do; if not, it is never shown.
    if (window.Walk().AtEnd()) {
        ShowInfo(QStringLiteral("Нет товаров для разбора."));
        return;
    }
    ExecModal(window);
}

void ShowProductStations(mrl::db::Database db, int productId, int supplierId, QWidget *parent)
{
    // Maps a station's name to its id for the change handler below. It is declared ahead of rows
    // because that handler refers to it.
    QHash<QString, int> stations;
    QStringList names;
    mrl::db::Query q(db, QStringLiteral("SELECT sta_name, sta_id FROM scm_station ORDER BY sta_name"));
    q.exec();
    while (q.next()) {
        names << q.value(0).toString();
        stations.insert(names.last(), q.value(1).toInt());
    }
    // The LEFT JOIN keeps amounts whose station has no row in scm_station; their name is then
    // null.
    mrl::data::SqlDataSet rows(db, QStringLiteral("SELECT sad_prv_id, sad_pr_id, sad_sta_id, sta_name, sad_amount FROM scm_artc_departure"
                                                  " LEFT JOIN scm_station ON sta_id = sad_sta_id"
                                                  " WHERE sad_prv_id = :s AND sad_pr_id = :p ORDER BY sta_name"));
    rows.setParam(QStringLiteral("s"), supplierId);
    rows.setParam(QStringLiteral("p"), productId);
    rows.setUpdateTable(QStringLiteral("scm_artc_departure"), {QStringLiteral("sad_prv_id"), QStringLiteral("sad_pr_id"), QStringLiteral("sad_sta_id")});
    // A new row gets its supplier and product here, as both columns are hidden and the user cannot
    // fill them in.
    rows.hooks.onNewRecord = [&](mrl::data::DataSet &ds) {
        ds.fieldByName(QStringLiteral("sad_prv_id")).setValue(supplierId);
        ds.fieldByName(QStringLiteral("sad_pr_id")).setValue(productId);
    };
    rows.open();
    for (const char *hidden : {"sad_prv_id", "sad_pr_id", "sad_sta_id"})
        rows.fieldByName(QLatin1String(hidden)).setVisible(false);
    mrl::data::Field &station = rows.fieldByName(QStringLiteral("sta_name"));
    station.setDisplayLabel(QStringLiteral("Станция"));
    station.setDisplayWidth(30);
    // The station is chosen by its name.
    station.setOnChange([&](mrl::data::Field &f) {
        // The name is what the user picks, but sad_sta_id is the column of scm_artc_departure, so
        // the id has to follow each change. A name not in the table sets it to null.
        f.dataSet().fieldByName(QStringLiteral("sad_sta_id")).setValue(stations.contains(f.asString()) ? QVariant(stations.value(f.asString())) : QVariant());
    });
    rows.fieldByName(QStringLiteral("sad_amount")).setDisplayLabel(QStringLiteral("Количество"));

    QDialog window(parent);
    window.setWindowTitle(QStringLiteral("Размещение товоров по станциям"));
    auto *grid = new mrl::ui::DataGrid(&window);
    grid->setDataSet(&rows);
    auto *pick = new mrl::ui::PickListDelegate(grid);
    pick->items = names;
    // The station's column is found by comparing field addresses, so the pick list does not depend
    // on the column order or on which fields are hidden.
    for (int column = 0; grid->model() && column < grid->model()->columnCount(); ++column)
        if (grid->fieldAt(column) == &station)
            grid->setItemDelegateForColumn(column, pick);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(420, 300);
    ExecModal(window);
    // The grid lets go of the rows before both are destroyed at the end of the function.
    grid->setDataSet(nullptr);
}

} // namespace tvrx
