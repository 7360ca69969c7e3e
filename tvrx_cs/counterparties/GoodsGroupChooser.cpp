/*
 * Shows the goods groups as a tree and returns the path of the node picked. The constructor reads
 * the groups once and builds both the node tree in m_root and the visible items, which point back
 * into it. ChooseGoodsGroupPath runs the shared instance modally and asks it for the path after
 * OK.
 */
#include "tvrx_cs/counterparties/GoodsGroupChooser.h"

#include "clientui/MessageDlg.h"

#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

TFormGetGroup *g_goodsGroupChooser = nullptr;

} // namespace

TFormGetGroup::TFormGetGroup(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("FormGetGroup"));
    setWindowTitle(QStringLiteral("Выберите (под)группу"));
    m_tree->setObjectName(QStringLiteral("OutLine1"));
    m_tree->setHeaderHidden(true);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("BitBtn2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addWidget(buttons);
    resize(360, 460);

    const mrl::ui::WaitCursor wait;
    // m_root owns the nodes, while the items keep only raw pointers to them under Qt::UserRole.
    // The nodes must therefore stay in place for as long as items are read.
    m_root = BuildGoodsGroupTree(ReadGoodsGroupPaths(db));
    auto *root = new QTreeWidgetItem(m_tree, QStringList{m_root->text});
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
    root->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(m_root.get())));
    addChildren(root, *m_root);
    root->setExpanded(true);
}

// Deleting the parent window deletes this form too, so the shared pointer is reset here and not
// only in freeInstance. The comparison leaves it alone when a form made outside instance() goes
// away.
TFormGetGroup::~TFormGetGroup()
{
    if (g_goodsGroupChooser == this)
        g_goodsGroupChooser = nullptr;
}

void TFormGetGroup::addChildren(QTreeWidgetItem *item, const TGoodsGroupNode &node)
{
    for (const auto &child : node.children) {
        auto *sub = new QTreeWidgetItem(item, QStringList{child->text});
        sub->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        sub->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(child.get())));
        addChildren(sub, *child);
    }
}

// db matters only on the call that creates the form. Later calls ignore it and show the tree as it
// was read then, until freeInstance or the parent's end makes room for a new one.
TFormGetGroup *TFormGetGroup::instance(mrl::db::Database db)
{
    if (!g_goodsGroupChooser)
        g_goodsGroupChooser = new TFormGetGroup(std::move(db), QApplication::activeWindow());
    return g_goodsGroupChooser;
}

void TFormGetGroup::freeInstance()
{
    // The destructor resets the pointer, so the next instance() call reads the groups afresh; with
    // no form present the delete does nothing.
    delete g_goodsGroupChooser;
}

bool TFormGetGroup::selectedPath(TGoodsGroupPath &path) const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return false;
    // The pointer was stored as void * made from a TGoodsGroupNode *, so it has to be cast back to
    // exactly that type.
    path = GoodsGroupPathOf(static_cast<const TGoodsGroupNode *>(item->data(0, Qt::UserRole).value<void *>()));
    return true;
}

bool ChooseGoodsGroupPath(mrl::db::Database db, TGoodsGroupPath &path)
{
    TFormGetGroup *form = TFormGetGroup::instance(std::move(db));
    // The selection is read only after OK; on a cancel path keeps its value, even if another node
    // was highlighted.
    return ExecModal(*form) == QDialog::Accepted && form->selectedPath(path);
}

} // namespace tvrx
