/*
 * Shows the catalogue as a group tree beside a product grid and publishes the product the user
 * picks. Selecting a node, changing the order or typing a search steers m_list, whose data set the
 * grid displays. A pick goes out as a TFTovarSelection event and does not close the dialog, so
 * whoever opens it must subscribe before running it. AddNew enters a new product through
 * TProductCard.
 */
#include "clientui/ProductPicker.h"

#include "clientui/MessageDlg.h"
#include "clientui/ProductCard.h"
#include "clientui/ProductGroupTree.h"
#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Indexed by the position in either combo box, so the order must match columnChoice: index 1,
// "Артикулу", gives PR_ARTICUL.
const char *const kColumns[] = {"PR_NAME", "PR_ARTICUL"};

QComboBox *columnChoice(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->addItems({QStringLiteral("Названию"), QStringLiteral("Артикулу")});
    return c;
}

} // namespace

TSelectAnalog4Product::TSelectAnalog4Product(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_list(db)
{
    m_tree = new TProductGroupTree(db, this);
    m_grid = new mrl::ui::DataGrid(this);
    m_sort = columnChoice(this);
    m_searchBy = columnChoice(this);
    m_search = new QLineEdit(this);
    auto *choose = new QPushButton(QStringLiteral("Выбрать"), this);
    auto *add = new QPushButton(QStringLiteral("Новая"), this);
    auto *skip = new QPushButton(QStringLiteral("Пропустить"), this);
    m_stop = new QPushButton(QStringLiteral("Прервать импорт"), this);
    m_stop->setVisible(false);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Сортировать по..."), this));
    bar->addWidget(m_sort);
    bar->addWidget(new QLabel(QStringLiteral("Искать по..."), this));
    bar->addWidget(m_searchBy);
    bar->addWidget(m_search, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {choose, add, skip, m_stop})
        buttons->addWidget(b);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(bar);
    rightLayout->addWidget(m_grid);
    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addLayout(buttons);
    resize(900, 500);

    connect(m_tree, &TProductGroupTree::listSelected, this, [this](int list) { RunShowingRefusal([&] { m_list.ShowGroup(list); }); });
    connect(m_sort, &QComboBox::currentIndexChanged, this,
            [this](int i) { RunShowingRefusal([&] { m_list.SetOrder(QLatin1String(kColumns[i])); }); });
    // Clearing a typed text raises textChanged, so the search runs again with the new column and
    // no text.
    connect(m_searchBy, &QComboBox::currentIndexChanged, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_list.Search(QLatin1String(kColumns[m_searchBy->currentIndex()]), text); });
    connect(choose, &QPushButton::clicked, this, &TSelectAnalog4Product::Choose);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TSelectAnalog4Product::Choose);
    connect(add, &QPushButton::clicked, this, &TSelectAnalog4Product::AddNew);
    connect(skip, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        // Skipping and stopping both end in reject; m_stopped tells them apart and is set before
        // the dialog closes.
        m_stopped = true;
        reject();
    });

    m_list.ShowGroup(kAllProducts);
    m_grid->setDataSet(&m_list.Products());
    // The signals are already connected, so this selection also raises listSelected for the same
    // list, and the highlighted node agrees with the grid.
    m_tree->setCurrentItem(m_tree->FindList(kAllProducts));
}

// m_list is destroyed before the base class deletes the child widgets, so the grid must let go of
// its data set first.
TSelectAnalog4Product::~TSelectAnalog4Product()
{
    m_grid->setDataSet(nullptr);
}

// The article and name become the starting values of AddNew. The stop button, hidden until now,
// appears with them.
void TSelectAnalog4Product::SetSupplierProduct(const QString &article, const QString &name)
{
    m_article = article;
    m_name = name;
    m_stop->setVisible(true);
}

// Serves the button and a double click in the grid. Without a current product nothing is sent;
// otherwise the event object is handed over to the registration.
void TSelectAnalog4Product::Choose()
{
    if (std::optional<TFTovarSelection> s = m_list.Current())
        GetDataRegistration().Notify(std::make_unique<TFTovarSelection>(std::move(*s)));
}

// Unlike EditProduct, a refused post is not offered for correction: the new record is cancelled
// and the message shown.
void TSelectAnalog4Product::AddNew()
{
    RunShowingRefusal([this] {
        TUpdatedADOQuery &products = m_list.Products();
        m_list.NewProduct(m_article, m_name);
        TProductCard card(products, m_list.Books(), this);
        if (ExecModal(card) != QDialog::Accepted) {
            products.cancel();
            return;
        }
        try {
            products.post();
        } catch (const mrl::Error &e) {
            // Cancel comes before the message, so the list is out of insert while the box is open.
            products.cancel();
            if (!dynamic_cast<const mrl::InternalError *>(&e))
                ShowError(e.message());
            else
                throw;
        }
    });
}

} // namespace tvrx
