/*
 * Lets the user pick one article through a lazily filled tree of goods groups beside a grid of the
 * selected group's goods. A change of the tree's current node drives everything: it reruns the
 * goods query for that node's path, and expanding a node reads its child groups once.
 * SelectArticle runs the dialog modally, positions it on the caller's article first, and takes the
 * result from the data set's current row after OK. The tree, both queries and the positioning
 * share one set of warehouses.
 */
#include "tvrx_cs/catalogue/GoodsPicker.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "platform/ui/WaitCursor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Marks the "<Товары всех групп>" node, which stands for an empty path and is never filled with
// child groups.
constexpr int kWholeCatalogueRole = Qt::UserRole + 1;
// Set on a node once its child groups have been asked for.
constexpr int kLoadedRole = Qt::UserRole + 2;

// Counts the ancestors: 0 for a top-level node, 5 for the deepest group.
int nodeLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

} // namespace

// The widgets are plain pointers because Qt parents own them: the layouts and splitter hand them
// to the dialog, and Goods gets it as parent directly. Only the top level of groups is read here.
TfrmSelectArtc::TfrmSelectArtc(mrl::db::Database db, TPickerWarehouses warehouses, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_warehouses(std::move(warehouses))
{
    setObjectName(QStringLiteral("frmSelectArtc"));
    setWindowTitle(QStringLiteral("Выбор товара"));
    resize(820, 520);
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter;
    Tree = new QTreeWidget;
    Tree->setObjectName(QStringLiteral("TreeView1"));
    Tree->setHeaderHidden(true);
    split->addWidget(Tree);
    Goods = new mrl::data::SqlDataSet(m_db, QString(), this);
    Goods->setReadOnly(true);
    Grid = new mrl::ui::DataGrid;
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setReadOnly(true);
    Grid->verticalHeader()->hide();
    Grid->setDataSet(Goods);
    split->addWidget(Grid);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    auto *bar = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("Отмена"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    bar->addStretch();
    bar->addWidget(OKBtn);
    bar->addWidget(CancelBtn);
    layout->addLayout(bar);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The OK button closes the dialog without this test, so SelectArticle checks for a row again.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (OKBtn->isEnabled() && Goods->isActive() && Goods->recordCount() > 0)
            accept();
    });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (const mrl::data::Field *f = Grid->fieldAt(section)) {
            m_sortColumn = f->name().toUpper();
            readGoods();
        }
    });
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this), &QShortcut::activated, this,
            [this] { mrl::ui::SearchGrid(*Grid); });
    connect(Tree, &QTreeWidget::itemExpanded, this, &TfrmSelectArtc::fillLevel);
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] { readGoods(); });

    mrl::ui::WaitCursor busy;
    auto *whole = new QTreeWidgetItem(Tree, {QStringLiteral("<Товары всех групп>")});
    whole->setData(0, kWholeCatalogueRole, true);
    for (const TGroupNode &g : GoodsGroupLevel(m_db, 0, {}, m_warehouses)) {
        auto *node = new QTreeWidgetItem(Tree, {g.text});
        // The arrow is shown although the node has no children yet; expanding it is what makes
        // fillLevel read them.
        node->setChildIndicatorPolicy(g.hasChildren ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicator);
    }
}

void TfrmSelectArtc::fillLevel(QTreeWidgetItem *node)
{
    if (!node || node->data(0, kWholeCatalogueRole).toBool() || node->data(0, kLoadedRole).toBool())
        return;
    // Set before the query, so a group that turns out empty is not asked for again, and the
    // expansion signal raised by positionOn adds no second set of children.
    node->setData(0, kLoadedRole, true);
    // The level of the children to read. Groups go from 0 to 5, so a node at level 5 gives 6 and
    // stays a leaf.
    const int level = nodeLevel(node) + 1;
    if (level > 5)
        return;
    QStringList path;
    for (const QTreeWidgetItem *p = node; p; p = p->parent())
        path.prepend(p->text(0));
    for (const TGroupNode &g : GoodsGroupLevel(m_db, level, path, m_warehouses)) {
        auto *child = new QTreeWidgetItem(node, {g.text});
        child->setChildIndicatorPolicy(g.hasChildren && level < 5 ? QTreeWidgetItem::ShowIndicator
                                                                  : QTreeWidgetItem::DontShowIndicator);
    }
}

QStringList TfrmSelectArtc::selectedPath() const
{
    QStringList path;
    const QTreeWidgetItem *node = Tree->currentItem();
    if (!node || node->data(0, kWholeCatalogueRole).toBool())
        return path;
    for (const QTreeWidgetItem *p = node; p; p = p->parent())
        path.prepend(p->text(0));
    // TreeGroupPath returns six values whatever the depth; only as many as the node is deep are
    // kept, so a node at level 1 yields two. The six-level limit of the tree keeps the end
    // iterator in range.
    const std::array<QString, 6> values = TreeGroupPath(path);
    return QStringList(values.begin(), values.begin() + path.size());
}

void TfrmSelectArtc::readGoods()
{
    mrl::db::Params params;
    Goods->close();
    // Building the SQL also fills params, so they can be bound only after this call and before
    // open.
    Goods->setSql(PickerGoodsSql(m_db.dialect(), selectedPath(), m_warehouses, m_sortColumn, params));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        Goods->setParam(it.key(), it.value());
    Goods->open();
    // Captions, width and visibility are set after each open, because the name column's caption
    // carries the count of the rows just read. ID_SCLAD is hidden but stays in the data set, where
    // SelectArticle reads it.
    Goods->fieldByName(QStringLiteral("ID_SCLAD")).setVisible(false);
    Goods->fieldByName(QStringLiteral("COD_ARTIC")).setDisplayLabel(QStringLiteral("Артикул"));
    mrl::data::Field &name = Goods->fieldByName(QStringLiteral("NAME_ARTIC"));
    name.setDisplayWidth(60);
    name.setDisplayLabel(QStringLiteral("Наименование (всего %1 поз.)").arg(Goods->recordCount()));
    // The bold header shows which column the goods are sorted by.
    for (int c = 0; c < Goods->fieldCount(); ++c) {
        if (const mrl::data::Field *f = Grid->fieldAt(c)) {
            QFont font = Grid->horizontalHeader()->font();
            font.setBold(f->name().compare(m_sortColumn, Qt::CaseInsensitive) == 0);
            Grid->model()->setHeaderData(c, Qt::Horizontal, font, Qt::FontRole);
        }
    }
}

void TfrmSelectArtc::positionOn(const QString &article)
{
    const std::optional<std::array<QString, 6>> groups = ArticleGroupPath(m_db, article.trimmed(), m_warehouses);
    if (!groups)
        return;
    QTreeWidgetItem *parent = nullptr;
    for (const QString &value : *groups) {
        // The path ends at the first empty group: with two values filled, the loop stops at the
        // second level's node.
        if (value.isEmpty())
            break;
        QTreeWidgetItem *found = nullptr;
        const int count = parent ? parent->childCount() : Tree->topLevelItemCount();
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem *node = parent ? parent->child(i) : Tree->topLevelItem(i);
            if (!node->data(0, kWholeCatalogueRole).toBool() && node->text(0) == value)
                found = node;
        }
        if (!found)
            break;
        // Making the node current reads its goods through the signal, so the deepest group found
        // decides what the grid holds. fillLevel must follow before the next pass, which searches
        // this node's children.
        Tree->setCurrentItem(found);
        fillLevel(found);
        found->setExpanded(true);
        parent = found;
    }
    // When not even the first group is in the tree, the whole-catalogue node, added first, is
    // selected instead.
    if (!Tree->currentItem())
        Tree->setCurrentItem(Tree->topLevelItem(0));
    if (Goods->isActive())
        Goods->locate(QStringLiteral("COD_ARTIC"), article.trimmed());
    Grid->setFocus();
}

bool SelectArticle(int &warehouse, QString &article, int fixedWarehouse, QWidget *parent)
{
    const TConfigType &config = Config();
    TPickerWarehouses w;
    w.fixed = fixedWarehouse;
    w.all = config.allWarehouses;
    for (int i = 0; i < config.WarehouseCount(); ++i)
        w.chosen << config.GetWarehouseId(i);
    try {
        TfrmSelectArtc dialog(GetFreeDatabase(), w, parent);
        dialog.positionOn(article);
        // On cancel, or on OK without a goods row, the caller's warehouse and article stay as they
        // were.
        if (ExecModal(dialog) != QDialog::Accepted || !dialog.Goods->isActive() || dialog.Goods->recordCount() == 0)
            return false;
        warehouse = dialog.Goods->fieldByName(QStringLiteral("ID_SCLAD")).value().toInt();
        article = dialog.Goods->fieldByName(QStringLiteral("COD_ARTIC")).value().toString();
        return true;
    } catch (const mrl::Error &e) {
        // A database error while the dialog is built or positioned is shown to the user and counts
        // as nothing chosen.
        ShowError(e.message());
        return false;
    }
}

} // namespace tvrx
