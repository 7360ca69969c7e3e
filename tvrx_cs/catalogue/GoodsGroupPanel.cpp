/*
 * Shows the goods groups as a tree beside the goods list and turns the selected node into a list
 * filter, or into stored procedure calls that rename the group or change its prices.
 * BuildGroupTree reads the nodes into m_nodes and creates one tree item for each in m_items; the
 * shared position in both is the node number that the other methods pass around. Menu commands run
 * through runGuarded, which turns database errors into messages. The list object lends its state,
 * database and settings, so a new filter is written to that state first and BuildGoodsQuery
 * follows.
 */
#include "tvrx_cs/catalogue/GoodsGroupPanel.h"

#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "client/ConfigType.h"
#include "client/ProgramSettings.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Empty until SetGroupExtraPriceDialog is called; GroupExtraPrice tests it before use.
GroupExtraPriceDialog g_groupExtraPriceDialog;

bool groupRight(const char *code)
{
    return StartupSteps().IsFunctionAllowed(QString::fromLatin1(code));
}

// A number as the group price dialog writes a left edit: right-aligned in 13.
QString priceEditText(const QString &text, int decimals)
{
    // A blank text or a lone point is returned as it is, so the edit still counts as unfilled and
    // does not turn into a zero price.
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("."))
        return text;
    return FormatSum(13, decimals, QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
}

// Uses the same test for an empty edit as priceEditText. Trimming matters because a formatted
// number carries leading blanks.
bool filled(const QString &text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && t != QLatin1String(".");
}

} // namespace

void SetGroupExtraPriceDialog(GroupExtraPriceDialog dialog)
{
    g_groupExtraPriceDialog = std::move(dialog);
}

// --- TFormEditGroup -------------------------------------------------------

QString CleanRateText(const QString &text)
{
    // Turns " -2.91_" into "-2.91", "5." into "5" and "." into an empty text. A comma is kept, and
    // ValidateRate then rejects the text as no number.
    QString t = text;
    t.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

TFormEditGroup::TFormEditGroup(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Коррекция названия группы"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    layout->addWidget(Label1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(30);
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        if (Edit1->isModified())
            Edit1->setText(Edit1->text().trimmed());
    });
    layout->addWidget(Edit1);
    layout->addWidget(new QLabel(QStringLiteral("Учетная ставка налога с продаж для товаров  (под)группы"), this));
    MaskEdit1 = new QComboBox(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    // The rate can be picked or typed. The empty first entry is selected at the start, and
    // RenameGroup takes an empty rate as no change of tax.
    MaskEdit1->setEditable(true);
    MaskEdit1->addItems({QString(), QStringLiteral("-4.76"), QStringLiteral("-4.7619047619"),
                         QStringLiteral("-3.8461538462"), QStringLiteral("-2.91"), QStringLiteral("-2.9126213592"),
                         QStringLiteral("-1.96"), QStringLiteral("-1.9607843137")});
    MaskEdit1->setCurrentIndex(0);
    layout->addWidget(MaskEdit1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept() is virtual, so this connection reaches TFormEditGroup::accept and the rate is
    // checked before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool TFormEditGroup::nameModified() const
{
    return Edit1->isModified();
}

// Puts the cleaned text back into the edit, so what was checked is also what the caller reads. An
// empty rate is valid; a text that is no number is reported and emptied.
bool TFormEditGroup::ValidateRate()
{
    const QString t = CleanRateText(MaskEdit1->currentText());
    MaskEdit1->setEditText(t);
    if (t.isEmpty())
        return true;
    bool ok = false;
    t.toDouble(&ok);
    if (ok)
        return true;
    ShowError(QStringLiteral("Неправильный формат числа!"));
    MaskEdit1->setEditText(QString());
    return false;
}

void TFormEditGroup::accept()
{
    // A rejected rate has been emptied by the time the dialog closes, so no unreadable number
    // reaches the caller.
    ValidateRate();
    QDialog::accept();
}

// --- TFormGroupPrc --------------------------------------------------------

bool GroupPriceCorrection::isEmpty() const
{
    // An empty field means that this price stays as it is, so a correction with five empty fields
    // asks for nothing. The fields are compared without trimming, which fits because the dialog
    // below stores trimmed texts.
    return multiplier.isEmpty() && rubCash.isEmpty() && rubNonCash.isEmpty() && valCash.isEmpty() &&
           valNonCash.isEmpty();
}

// Returns either a multiplier alone or a set of fixed prices, never both, and an empty result
// after Cancel or a refused confirmation. groupWord is the prefix put before "группы", so "под"
// gives "подгруппы" and an empty prefix gives "группы". allWarehouses sets the check box on entry
// and takes its state on OK.
GroupPriceCorrection ShowGroupPriceCorrection(const QString &groupWord, bool &allWarehouses, QWidget *parent)
{
    GroupPriceCorrection result;
    QDialog d(parent);
    d.setObjectName(QStringLiteral("TFormGroupPrc"));
    const QString group = groupWord + QStringLiteral("группы");
    d.setWindowTitle(QStringLiteral("Коррекция цен ") + group);
    const int rubDec = ProgramSettings().common.Znak_drb, valDec = ProgramSettings().common.Valt_drb;
    auto *layout = new QVBoxLayout(&d);
    auto *same = new QGroupBox(QStringLiteral(" Установить одинаковые цены на все товары "), &d);
    auto *grid = new QGridLayout(same);
    grid->addWidget(new QLabel(QStringLiteral("В рублях"), same), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("В валюте"), same), 0, 2);
    // Creates a price edit that formats itself when editing ends.
    auto edit = [&](const char *name, int decimals) {
        auto *e = new QLineEdit(same);
        e->setObjectName(QString::fromLatin1(name));
        // The slot runs after this call of the lambda has ended, so e and decimals are captured by
        // value; references to them would dangle.
        QObject::connect(e, &QLineEdit::editingFinished, e, [e, decimals] {
            // setText resets the modified flag, so a finished text is not formatted again until
            // the user types in it.
            if (e->isModified())
                e->setText(priceEditText(e->text(), decimals));
        });
        return e;
    };
    QLineEdit *rn = edit("MaskEditRN", rubDec), *rb = edit("MaskEditRB", rubDec);
    QLineEdit *vn = edit("MaskEditVN", valDec), *vb = edit("MaskEditVB", valDec);
    grid->addWidget(new QLabel(QStringLiteral("Наличная"), same), 1, 0);
    grid->addWidget(rn, 1, 1);
    grid->addWidget(vn, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Безналичная"), same), 2, 0);
    grid->addWidget(rb, 2, 1);
    grid->addWidget(vb, 2, 2);
    layout->addWidget(same);
    auto *times = new QGroupBox(QStringLiteral(" Умножить цены всех товаров на "), &d);
    auto *timesLayout = new QHBoxLayout(times);
    // The multiplier uses the same edit with 9 decimals, so a factor keeps more digits than a
    // price: 1,1 is shown as 1.100000000.
    QLineEdit *multiplier = edit("MaskEditK", 9);
    multiplier->setParent(times);
    timesLayout->addWidget(multiplier);
    layout->addWidget(times);
    layout->addWidget(new QLabel(QStringLiteral("Незаполненные значения не будут изменены"), &d));
    auto *all = new QCheckBox(QStringLiteral("Изменять на всех доступных складах"), &d);
    all->setObjectName(QStringLiteral("CheckAllScl"));
    all->setChecked(allWarehouses);
    layout->addWidget(all);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(buttons);
    if (ExecModal(d) != QDialog::Accepted)
        return result;
    // Taken over before the questions below, so the caller gets the new choice even when the price
    // change itself is refused.
    allWarehouses = all->isChecked();
    // The multiplier comes first and, once confirmed, leaves the fixed prices unread. If it is
    // refused, the function goes on to the fixed prices, which have a question of their own.
    if (filled(multiplier->text()) &&
        MessageDlg(QStringLiteral("Изменить цены всех товаров ") + group + QStringLiteral(" в ") +
                       multiplier->text().trimmed() + QStringLiteral(" раз?"),
                   TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok) {
        result.multiplier = multiplier->text().trimmed();
        return result;
    }
    // Without a filled price there is nothing to confirm, so no question is asked.
    if (!(filled(rn->text()) || filled(rb->text()) || filled(vn->text()) || filled(vb->text())))
        return result;
    if (MessageDlg(QStringLiteral("Установить одинаковые цены для всех товаров ") + group + QStringLiteral("?"),
                   TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return result;
    // An edit holding only blanks or a point gives an empty text, which keeps that price out of
    // the change.
    auto take = [](QLineEdit *e) { return filled(e->text()) ? e->text().trimmed() : QString(); };
    result.rubCash = take(rn);
    result.rubNonCash = take(rb);
    result.valCash = take(vn);
    result.valNonCash = take(vb);
    return result;
}

// --- the panel ------------------------------------------------------------

TGoodsGroupPanel::TGoodsGroupPanel(TForm202 *list, QWidget *parent) : QWidget(parent), m_list(list)
{
    setObjectName(QStringLiteral("PanelTree"));
    // Only the controls are created here; the groups are read later by BuildGroupTree.
    buildWidgets();
    buildCategoryWidgets();
}

// Slots and the event filter start their commands through here so that no database error escapes
// into the Qt event loop. An Abort ends the command silently, an Error is shown with its message,
// and exceptions of other types pass through.
void TGoodsGroupPanel::runGuarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        showError(e.message());
    }
}

void TGoodsGroupPanel::showError(const QString &message)
{
    ShowError(message);
}

void TGoodsGroupPanel::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_buttons = new QWidget(this);
    auto *bar = new QHBoxLayout(m_buttons);
    bar->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_buttons);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Lets eventFilter see Enter before the tree handles it.
    m_tree->installEventFilter(this);
    layout->addWidget(m_tree, 1);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { runGuarded([this] { FilterBySelectedNode(); }); });
    // The root of the group tree stays open.
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        // A collapsed root is opened again at once. The test for an empty list comes first because
        // first() needs at least one element.
        if (!m_items.isEmpty() && item == m_items.first())
            item->setExpanded(true);
    });

    m_sums = new QMenu(this);
    const struct {
        const char *caption;
        int bit;
    } sums[] = {{"Показывать &фактические остатки", GroupSumFact},
                {"Показывать &свободные остатки", GroupSumFree},
                {"Показывать &резерв", GroupSumReserve},
                {"Остатки в фасовках", GroupSumPackages}};
    for (const auto &s : sums) {
        QAction *a = m_sums->addAction(QString::fromUtf8(s.caption));
        a->setCheckable(true);
        // The slot outlives the loop, so it captures a copy of the bit and not the table entry.
        const int bit = s.bit;
        connect(a, &QAction::triggered, this, [this, bit] {
            // The exclusive or flips this flag and leaves the other three alone. The tree is then
            // rebuilt because the flags decide what BuildGroupTree reads and shows.
            setStockSumFlags(m_flags ^ bit);
            runGuarded([this] { BuildGroupTree(); });
        });
    }
    // The check marks are set from m_flags on each opening, so they are also right after
    // setStockSumFlags was called from elsewhere. The order of bits must match the order of the
    // sums table above, since the two are paired by index.
    connect(m_sums, &QMenu::aboutToShow, this, [this] {
        const QList<QAction *> actions = m_sums->actions();
        const int bits[] = {GroupSumFact, GroupSumFree, GroupSumReserve, GroupSumPackages};
        for (int i = 0; i < actions.size() && i < 4; ++i)
            actions[i]->setChecked(m_flags & bits[i]);
    });

    m_menu = new QMenu(this);
    // One entry describes a menu command and, if it has a hint, its button too. The name becomes
    // the action's object name, by which BuildGroupTree finds the price commands, so renaming one
    // here means changing it there as well.
    struct Command {
        const char *name;
        const char *caption;
        const char *hint;   // button hint, null: no button
        const char *button; // button text
        std::function<void()> run;
    };
    const Command commands[] = {
        {"NGrpFilter", "Отобрать товары (под)группы", "Отбор товаров (под)группы", "Отбор",
         [this] { m_mode == 2 ? FilterByCategory() : FilterBySelectedNode(); }},
        {"NGrpUnfilter", "Снять отбор по (под)группе", nullptr, nullptr, [this] { ClearGroupFilter(); }},
        {"NGrpForm", "Форма дерева групп ...", "Форма дерева", "Форма",
         [this] {
             // In mode 2 the panel works with categories, so the same command offers a choice of
             // categories; otherwise it opens the stock sums menu at the tree's upper left corner.
             if (m_mode == 2)
                 ChooseVisibleCategories();
             else
                 ShowSumsMenu(m_tree->mapToGlobal(m_tree->rect().topLeft()));
         }},
        {"NGrpRename", "Коррекция названия и налога (под)группы", "Коррекция названия и налога (под)группы", "Корр.",
         [this] { RenameGroup(); }},
        {"NGrpExtraPrice", "Дополнительная цена по (под)группе", nullptr, nullptr, [this] { GroupExtraPrice(); }},
        {"NGrpPrices", "Изменение цен по (под)группе", nullptr, nullptr, [this] { ChangeGroupPrices(); }},
        {"NGrpExpand", "Раскрыть все группы", "Раскрыть все подгруппы", "+", [this] { ExpandAll(); }},
        {"NGrpCollapse", "Свернуть все группы", "Закрыть все подгруппы", "-", [this] { CollapseAll(); }},
        {"NGrpRefresh", "Обновить", "Обновить", "Обн.", [this] { RefreshTree(); }},
        {"NGrpLots", "Справочник партий (под)группы", nullptr, nullptr, [this] { ShowGroupLots(); }},
        {"NGrpExit", "Выход", nullptr, nullptr, [this] { m_list->close(); }},
    };
    for (const Command &c : commands) {
        QAction *a = m_menu->addAction(QString::fromUtf8(c.caption));
        a->setObjectName(QString::fromLatin1(c.name));
        // The commands array is local and gone when this method returns, while the action lives
        // on, so the slot keeps its own copy of the function.
        const std::function<void()> run = c.run;
        connect(a, &QAction::triggered, this, [this, run] { runGuarded(run); });
        if (c.hint) {
            auto *b = new QToolButton(m_buttons);
            b->setObjectName(QStringLiteral("Button") + a->objectName());
            b->setText(QString::fromUtf8(c.button));
            b->setToolTip(QString::fromUtf8(c.hint));
            // The button triggers the action and does not call the command itself, so both ways go
            // through runGuarded and a disabled action also stops the button.
            connect(b, &QToolButton::clicked, a, &QAction::trigger);
            bar->addWidget(b);
        }
    }
    m_menu->addSeparator();
    // Has no slot: choosing it just closes the menu.
    m_menu->addAction(QStringLiteral("Отмена"));
    auto *hide = new QToolButton(m_buttons);
    hide->setObjectName(QStringLiteral("ButtonHide"));
    hide->setText(QStringLiteral("X"));
    connect(hide, &QToolButton::clicked, this, [this] { runGuarded([this] { m_list->SwitchTreePanel(2); }); });
    bar->addStretch(1);
    bar->addWidget(hide);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the tree, Qt reports the position in viewport coordinates, so it
    // is mapped from the viewport and not from the tree itself.
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_tree->viewport()->mapToGlobal(at)); });
}

// Makes Enter, on the main keys or the number pad, filter the list by the current category or
// group, depending on which view has the key press. Returning true uses the key up, so the view
// does not act on it as well; other events go on to the base class.
bool TGoodsGroupPanel::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_tree || watched == m_explView) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runGuarded([this, watched] { watched == m_explView ? FilterByCategory() : FilterBySelectedNode(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TGoodsGroupPanel::setStockSumFlags(int flags)
{
    // Only the four lowest bits are kept: 21 becomes 5.
    m_flags = flags & 15;
}

// Reads the groups anew and replaces the whole tree, so the earlier selection and expanded
// branches are lost. It can be run again at any time, and does so after each change of the stock
// sum flags.
void TGoodsGroupPanel::BuildGroupTree()
{
    mrl::ui::WaitCursor wait;
    const auto &common = ProgramSettings().common;
    m_buttons->setVisible(common.NFkeyVisible || common.N32);
    GoodsQueryState s;
    const TConfigType &config = Config();
    s.allWarehouses = config.allWarehouses;
    // The warehouses come from the configuration here, whereas groupCallParams takes them from the
    // list's state.
    for (int i = 0; i < config.WarehouseCount(); ++i)
        s.warehouses << config.GetWarehouseId(i);
    const int qtyDecimals = ProgramSettings().common.Colc_drb;
    // If reading throws, m_nodes and the tree both keep their old content and still match, because
    // nothing is replaced before the call returns.
    m_nodes = ReadGoodsGroupTree(m_list->goodsDatabase(), s, m_flags,
                                 [qtyDecimals](double v) { return FormatQty(0, qtyDecimals, v).trimmed(); });
    // clear() deletes the tree items, so the pointers in m_items must be dropped together with
    // them.
    m_tree->clear();
    m_items.clear();
    for (const GoodsGroupNode &n : m_nodes) {
        // A negative parent makes a top-level item. Otherwise the parent's item must already
        // exist, so the nodes have to arrive with each parent before its children.
        QTreeWidgetItem *item = n.parent < 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(m_items[n.parent]);
        item->setText(0, n.text);
        // The size before appending is the index this node is about to get, which equals its index
        // in m_nodes.
        item->setData(0, GroupNodeRole, int(m_items.size()));
        m_items << item;
    }
    if (!m_items.isEmpty())
        m_items.first()->setExpanded(true);
    m_tree->setToolTip(GoodsGroupTreeHint(m_flags));
    PrepareGroupMarks();
    showMode(1);
    // The right is read on each build, and without it both price commands are greyed out in the
    // menu.
    const bool prices = groupRight("CorrPriceSpr");
    for (QAction *a : m_menu->actions())
        if (a->objectName() == QLatin1String("NGrpExtraPrice") || a->objectName() == QLatin1String("NGrpPrices"))
            a->setEnabled(prices);
    m_built = true;
}

// Returns -1 when nothing is selected, and also when the current item is not in m_items. Number 0
// is the first node, the root, so callers that need a real group test for values above 0.
int TGoodsGroupPanel::selectedNode() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    return item ? int(m_items.indexOf(item)) : -1;
}

void TGoodsGroupPanel::selectNode(int index)
{
    // A number outside the tree is ignored and the selection stays as it was.
    if (index >= 0 && index < m_items.size())
        m_tree->setCurrentItem(m_items[index]);
}

bool TGoodsGroupPanel::GetGoodsListGroupPath(GoodsGroupPath &path) const
{
    const int node = selectedNode();
    // path is left untouched when there is no selection, so callers must check the result before
    // using it.
    if (node < 0)
        return false;
    path = GoodsGroupNodePath(m_nodes, node);
    return true;
}

// Collects what the group procedures share: the warehouses of the list's state and the path of the
// node. Callers add their own parameters to the result and must pass a valid node, since it is not
// checked here.
mrl::db::Params TGoodsGroupPanel::groupCallParams(int node) const
{
    mrl::db::Params p = GroupWarehouseParams(m_list->state());
    const mrl::db::Params path = GroupPathParams(GoodsGroupNodePath(m_nodes, node));
    for (auto it = path.cbegin(); it != path.cend(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

QString TGoodsGroupPanel::groupWord(int node) const
{
    // A child of the root has parent 0 and is a group, so the prefix is empty; a node whose parent
    // is, say, 3 lies deeper and gets "под". The root itself also gets an empty prefix.
    return node > 0 && m_nodes[node].parent > 0 ? QStringLiteral("под") : QString();
}

void TGoodsGroupPanel::FilterBySelectedNode()
{
    GoodsGroupPath path;
    if (!GetGoodsListGroupPath(path))
        return;
    m_list->state().groupFilter = path;
    // Marks set under the previous filter are dropped unless the setting asks to keep them. This
    // happens before the query is built, so the new list starts from the final set of marks.
    if (!m_list->goodsSetting(QStringLiteral("KeepMultiArt")))
        m_list->marks().clear();
    m_list->BuildGoodsQuery();
}

void TGoodsGroupPanel::ShowGroupLots()
{
    GoodsGroupPath path;
    if (!GetGoodsListGroupPath(path))
        return;
    QVariantList groups;
    // The operation takes its arguments as variants, so the path is copied into a variant list,
    // one entry for each level.
    for (const QString &g : path)
        groups << g;
    RunMenuOperation(QStringLiteral("ShowLotsReference"), {MainForm(), nullptr, groups});
}

void TGoodsGroupPanel::ClearGroupFilter()
{
    // Only the group path is reset; unlike FilterBySelectedNode, this leaves the marks alone.
    m_list->state().groupFilter = {};
    m_list->BuildGoodsQuery();
}

void TGoodsGroupPanel::ExpandAll()
{
    m_tree->expandAll();
}

void TGoodsGroupPanel::CollapseAll()
{
    m_tree->collapseAll();
    // Opens the root again so that the first level of groups stays visible.
    if (!m_items.isEmpty())
        m_items.first()->setExpanded(true);
}

void TGoodsGroupPanel::ShowSumsMenu(const QPoint &at)
{
    m_sums->popup(at);
}

void TGoodsGroupPanel::RenameGroup()
{
    const int node = selectedNode();
    // The root stands for no single group, so it cannot be renamed; the command also ends silently
    // without the right.
    if (node <= 0 || !groupRight("TvrView"))
        return;
    const QString word = groupWord(node);
    TFormEditGroup d(this);
    d.setWindowTitle(QStringLiteral("Коррекция названия и налога ") + word + QStringLiteral("группы"));
    d.Label1->setText(QStringLiteral("Введите новое название ") + word + QStringLiteral("группы:"));
    d.Edit1->setText(m_nodes[node].name.left(30));
    if (ExecModal(d) != QDialog::Accepted || d.Edit1->text().trimmed().isEmpty())
        return;
    const QString name = d.nameModified() ? d.Edit1->text().trimmed() : QString();
    const QString tax = CleanRateText(d.MaskEdit1->currentText());
    // Without a new name or a rate there is nothing to write, so the database is not called.
    if ((name.isEmpty() || name == m_nodes[node].name) && tax.isEmpty())
        return;
    mrl::db::Params p = groupCallParams(node);
    mrl::db::Database db = m_list->goodsDatabase();
    int discounts = 0;
    // Discounts matter only when the name changes. The question is asked if the procedure returns
    // 1 and the CorrGrpSkid setting is 0; any other setting means yes without asking.
    if (!name.isEmpty() && mrl::db::callProcedure(db, QStringLiteral("I_GROUP_HAS_DISCOUNTS"), p).returnValue == 1)
        discounts = m_list->goodsSetting(QStringLiteral("CorrGrpSkid"), 0) != 0 ||
                            MessageDlg(QStringLiteral("Изменить соответствующее название в таблице скидок?"),
                                       TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                        ? 1
                        : 0;
    // A part that is not to change is passed as a null variant and not as an empty text.
    p.insert(QStringLiteral("@new_name"), name.isEmpty() ? QVariant() : QVariant(name));
    p.insert(QStringLiteral("@nal_prod"), tax.isEmpty() ? QVariant() : QVariant(tax));
    p.insert(QStringLiteral("@discounts"), discounts);
    {
        // The inner block ends the wait cursor as soon as the procedure returns or throws.
        mrl::ui::WaitCursor wait;
        mrl::db::callProcedure(db, QStringLiteral("I_GROUP_RENAME"), p);
    }
    if (!name.isEmpty()) {
        GoodsGroupNode &n = m_nodes[node];
        // Keeps what follows the old name in the caption: name "Tea" with text "Tea 12", renamed
        // to "Coffee", becomes "Coffee 12". The old name's length is needed here, so n.name may be
        // replaced only afterwards.
        n.text = name + n.text.mid(n.name.size());
        n.name = name;
        m_items[node]->setText(0, n.text);
    }
    // A new name is already shown by the change above; a new rate belongs to the goods, so the
    // list is read again.
    if (!tax.isEmpty())
        m_list->command(QStringLiteral("NReread"))->trigger();
}

void TGoodsGroupPanel::ChangeGroupPrices()
{
    const int node = selectedNode();
    // Only a group without subgroups can be changed in one go; on a node with children the command
    // does nothing.
    if (node <= 0 || !groupRight("TvrView") || m_nodes[node].hasChildren)
        return;
    bool allWarehouses = m_list->goodsSetting(QStringLiteral("CorrPriceAllScl"), 0) != 0;
    const GroupPriceCorrection c = ShowGroupPriceCorrection(groupWord(node), allWarehouses, this);
    // Stored before the check for an empty correction, so the warehouse choice is remembered even
    // if no price is changed.
    m_list->setGoodsSetting(QStringLiteral("CorrPriceAllScl"), allWarehouses ? 1 : 0);
    if (c.isEmpty())
        return;
    mrl::db::Params p = groupCallParams(node);
    // An empty text becomes a null variant, and a decimal comma becomes a point: "1,5" is passed
    // as "1.5". The value stays text, so no digits are lost in a conversion.
    auto value = [](const QString &text) {
        return text.isEmpty() ? QVariant() : QVariant(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
    };
    p.insert(QStringLiteral("@coef"), value(c.multiplier));
    p.insert(QStringLiteral("@cena_artic"), value(c.rubCash));
    p.insert(QStringLiteral("@cena_bznal"), value(c.rubNonCash));
    p.insert(QStringLiteral("@cena_valt"), value(c.valCash));
    p.insert(QStringLiteral("@cena_v_bzn"), value(c.valNonCash));
    p.insert(QStringLiteral("@rub_decimals"), ProgramSettings().common.Znak_drb);
    p.insert(QStringLiteral("@valt_decimals"), ProgramSettings().common.Valt_drb);
    // The conditional covers the whole "or". A CorrGrpSkid of 2 gives 1 even with the box cleared,
    // whereas with 0 or 1 the box alone decides.
    p.insert(QStringLiteral("@reachable"),
             allWarehouses || m_list->goodsSetting(QStringLiteral("CorrGrpSkid"), 0) > 1 ? 1 : 0);
    {
        mrl::ui::WaitCursor wait;
        mrl::db::callProcedure(m_list->goodsDatabase(), QStringLiteral("I_GROUP_CORR_PRICES"), p);
    }
    // Reached only if the procedure did not throw, so the list is read again just after a
    // completed change.
    m_list->command(QStringLiteral("NReread"))->trigger();
}

void TGoodsGroupPanel::GroupExtraPrice()
{
    const int node = selectedNode();
    if (node <= 0)
        return;
    // Without a registered dialog the command reports this and stops, since calling the empty
    // function would throw.
    if (!g_groupExtraPriceDialog) {
        showError(QStringLiteral("Диалог дополнительной цены не подключен"));
        return;
    }
    const QString word = groupWord(node);
    // The tvrx:: prefix is needed because inside this class the plain name means the method
    // GroupExtraPrice, which hides the type.
    tvrx::GroupExtraPrice price;
    if (!g_groupExtraPriceDialog(price, QStringLiteral("Ввод новой цены ") + word + QStringLiteral("группы"),
                                 QStringLiteral(" ") + word + QStringLiteral("группа: ") + m_nodes[node].name, this))
        return;
    mrl::db::Params p = groupCallParams(node);
    p.insert(QStringLiteral("@name_price"), price.kind);
    p.insert(QStringLiteral("@n_user"), price.user);
    p.insert(QStringLiteral("@contract"), price.contract);
    p.insert(QStringLiteral("@coef_price"), price.coef);
    p.insert(QStringLiteral("@rub_price"), price.rub);
    p.insert(QStringLiteral("@valt_price"), price.valt);
    p.insert(QStringLiteral("@rub_decimals"), ProgramSettings().common.Znak_drb);
    p.insert(QStringLiteral("@valt_decimals"), ProgramSettings().common.Valt_drb);
    // Created only after the dialog has closed, so the wait cursor covers just the procedure call.
    mrl::ui::WaitCursor wait;
    mrl::db::callProcedure(m_list->goodsDatabase(), QStringLiteral("I_GROUP_PRICE"), p);
}

} // namespace tvrx
