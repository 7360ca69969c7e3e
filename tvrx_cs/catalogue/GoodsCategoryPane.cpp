// The goods list's tree panel in category mode (the category explorer over
// the goods), the panel switch between the two trees, and the attention
// marks drawn on the groups of the group tree.

#include "tvrx_cs/catalogue/CategoryTree.h"
#include "tvrx_cs/catalogue/GoodsGroupPanel.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/ProductMarksForm.h"
#include "tvrx_cs/catalogue/model/GoodsColumns.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "client/ConfigType.h"
#include "client/ProgramSettings.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/SqlCondition.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridCellPainter.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The goods attributes of the category table, in its order. Those of the
// common goods fields are not columns of the goods table and stay out.
const char *const kCategoryTableFields[] = {"EDIN_IZMER", "NGROUP_TVR", "COD_VALT",   "EDN_V_UPAK", "RAZM_IZMER",
                                            "SCHET_ART",  "DOP1_ARTIC", "DOP2_ARTIC", "NGROUP_TV2", "NAL1_ART",
                                            "NAL2_ART",   "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6",
                                            "OKDP_ARTIC", "DEPARTAM",   "TIP_TOVR"};

QList<CategoryField> categoryTableFields()
{
    QStringList names;
    for (const char *n : kCategoryTableFields)
        names << QString::fromLatin1(n);
    return GoodsCategoryFields(names);
}

// Text leaves the switch and shares the final return, so a value outside the listed cases also
// becomes a string field.
mrl::data::FieldType categoryFieldType(CategoryType type)
{
    switch (type) {
    case CategoryType::Integer: return mrl::data::FieldType::Integer;
    case CategoryType::Float: return mrl::data::FieldType::Float;
    case CategoryType::Date: return mrl::data::FieldType::Date;
    case CategoryType::Boolean: return mrl::data::FieldType::Bool;
    case CategoryType::Text: break;
    }
    return mrl::data::FieldType::String;
}

bool categoryRight(const char *code)
{
    return StartupSteps().IsFunctionAllowed(QString::fromLatin1(code));
}

// The special font's colour, a Windows colour value (0x00BBGGRR); 0 and
// the system colours (negative) leave the tree's own.
QColor markFontColor(int value)
{
    // The lowest byte is red: 0x004080FF gives red 255, green 128, blue 64. The invalid colour
    // returned otherwise is what the delegate tests before it touches the palette.
    return value > 0 ? QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF) : QColor();
}

// Draws the nodes of the group tree with the attention marks of their groups.
class GroupMarkDelegate final : public QStyledItemDelegate {
public:
    GroupMarkDelegate(TGoodsGroupPanel *panel, QObject *parent) : QStyledItemDelegate(parent), m_panel(panel) {}

    // A plain node is drawn as the grids draw a plain cell: one layout of its text, not the style's three.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Works on a copy because the option comes in as const. The call to initStyleOption brings
        // in the mark's font and colour before the cell is painted.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        mrl::ui::PaintItemCell(painter, opt);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model first; done later, it would overwrite the
        // mark's font.
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant node = index.data(TGoodsGroupPanel::GroupNodeRole);
        if (!node.isValid())
            return;
        QColor color;
        // DrawGroupMark changes option->font in place and returns the colour separately. A marked
        // node can come back with no valid colour, for instance when selected, and then keeps the
        // palette it has.
        if (m_panel->DrawGroupMark(node.toInt(), option->state & QStyle::State_Selected, option->font, color) &&
            color.isValid())
            option->palette.setColor(QPalette::Text, color);
    }

private:
    TGoodsGroupPanel *m_panel;
};

} // namespace

void TGoodsGroupPanel::buildCategoryWidgets()
{
    // Setting a delegate does not pass ownership to the view, so the tree is also given as its
    // parent and deletes it.
    m_tree->setItemDelegate(new GroupMarkDelegate(this, m_tree));
}

// Builds the category view and its menu on first need. Later calls return at once, so both
// BuildCategoryTree and showMode may call it without checking.
void TGoodsGroupPanel::buildCategoryView()
{
    if (m_explView)
        return;
    m_explView = new QTreeWidget(this);
    m_explView->setObjectName(QStringLiteral("TreeExpl"));
    m_explView->setHeaderHidden(true);
    m_explView->hide();
    m_explView->installEventFilter(this);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_explView, 1);
    // Made after the whole window, it would come last: Tab reaches it after the panel's buttons.
    QWidget::setTabOrder(m_buttons->findChild<QToolButton *>(QStringLiteral("ButtonHide")), m_explView);
    connect(m_explView, &QTreeWidget::itemDoubleClicked, this, [this] { runGuarded([this] { FilterByCategory(); }); });
    // The first node cannot be collapsed: trying rebuilds the tree.
    connect(m_explView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        // Queued, so that the tree's items are not replaced while the tree is still inside its
        // signal about one of them.
        if (item == m_explView->topLevelItem(0))
            QMetaObject::invokeMethod(
                this, [this] { runGuarded([this] { BuildCategoryTree(); }); }, Qt::QueuedConnection);
    });

    m_categoryMenu = new QMenu(this);
    m_categoryMenu->setObjectName(QStringLiteral("PopupMenuExpl"));
    struct Item {
        const char *name;
        const char *caption;
        int tag; // the explorer's command; 0: the panel's own
        std::function<void()> run;
    };
    // An entry with an empty function is a command of the explorer: its action, carrying the tag
    // as data, goes to CategoryTreeCommand. Entries with tag 0 bring their own function.
    const Item items[] = {
        {"NExplExpand", "Раскрыть", 1, {}},
        {"NExplCollapse", "Закрыть", 2, {}},
        {"NExplFilter", "Отобрать", 0, [this] { FilterByCategory(); }},
        {"NExplUnfilter", "Снять отбор", 0, [this] { ClearCategoryFilter(); }},
        {"NExplRemember", "Запомнить порядок открытия", 6, {}},
        {"NExplForget", "Забыть порядок открытия", 7, {}},
        {"NExplColumns", "Настройка видимых категорий", 0, [this] { ChooseVisibleCategories(); }},
    };
    for (const Item &i : items) {
        QAction *a = m_categoryMenu->addAction(QString::fromUtf8(i.caption));
        a->setObjectName(QString::fromLatin1(i.name));
        a->setData(i.tag);
        // Copied out of the array, which is gone by the time the action is triggered. The member
        // m_category is looked up only then, because each rebuild replaces the object.
        const std::function<void()> run = i.run;
        connect(a, &QAction::triggered, this, [this, a, run] {
            runGuarded([&] {
                if (run)
                    run();
                else if (m_category)
                    m_category->CategoryTreeCommand(a);
            });
        });
    }
    // States are worked out at each opening of the menu. Filtering and remembering need a value
    // node as the current one, forgetting needs a remembered path, and the column choice needs its
    // right. The other entries are left alone.
    connect(m_categoryMenu, &QMenu::aboutToShow, this, [this] {
        const CategoryNode *node = m_category ? m_category->nodeOf(m_explView->currentItem()) : nullptr;
        const bool value = node && node->isValue();
        for (QAction *a : m_categoryMenu->actions()) {
            const QString name = a->objectName();
            if (name == QLatin1String("NExplFilter") || name == QLatin1String("NExplRemember"))
                a->setEnabled(value);
            else if (name == QLatin1String("NExplForget"))
                a->setEnabled(m_category && !m_category->explorer().categoryPath().isEmpty());
            else if (name == QLatin1String("NExplColumns"))
                a->setEnabled(categoryRight("ColTvr"));
        }
    });
    m_explView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_explView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_categoryMenu->popup(m_explView->viewport()->mapToGlobal(at)); });
}

// The stored ExplMode setting alone picks the tree, not the mode now shown. A caller that wants to
// switch must therefore write the setting first, as SwitchTreePanel does.
void TGoodsGroupPanel::BuildTree()
{
    if (m_list->goodsSetting(QStringLiteral("ExplMode")) != 0)
        BuildCategoryTree();
    else
        BuildGroupTree();
}

void TGoodsGroupPanel::RefreshTree()
{
    // A refresh also forgets the remembered order of categories. It has to be cleared before the
    // build, since rebuildExplorer carries the path over to the new explorer.
    if (m_mode == 2 && m_category)
        m_category->explorer().setCategoryPath(QString());
    BuildTree();
}

// Brings the panel's widgets in line with the mode: 2 is the category view, anything else the
// group tree. It only switches what is shown and builds no tree content.
void TGoodsGroupPanel::showMode(int mode)
{
    m_mode = mode;
    const bool categories = mode == 2;
    m_tree->setVisible(!categories);
    if (categories)
        buildCategoryView();
    // In group mode the category view may never have been built.
    if (m_explView)
        m_explView->setVisible(categories);
    // The marks belong to the group tree, now hidden. Without them DrawGroupMark returns false at
    // once, until PrepareGroupMarks makes new ones.
    if (categories)
        m_groupMarks.reset();
    const struct {
        const char *button;
        const char *hint; // in group mode
    } hints[] = {{"ButtonNGrpExpand", "Раскрыть все подгруппы"}, {"ButtonNGrpCollapse", "Закрыть все подгруппы"}};
    for (const auto &h : hints)
        if (auto *b = m_buttons->findChild<QToolButton *>(QString::fromLatin1(h.button))) {
            b->setEnabled(!categories);
            b->setToolTip(categories ? QString() : QString::fromUtf8(h.hint));
        }
    if (auto *b = m_buttons->findChild<QToolButton *>(QStringLiteral("ButtonNGrpFilter")))
        b->setToolTip(categories ? QStringLiteral("Отбор") : QStringLiteral("Отбор товаров (под)группы"));
    if (auto *b = m_buttons->findChild<QToolButton *>(QStringLiteral("ButtonNGrpRename")))
        b->setVisible(!categories);
    if (QAction *a = m_list->command(QStringLiteral("NUnfilterCategories")))
        a->setVisible(categories);
}

// The view must exist before rebuildExplorer, which hands it to the new TCategoryTree. The mode
// changes only after the rebuild, so an error thrown there leaves the panel in its former mode.
void TGoodsGroupPanel::BuildCategoryTree()
{
    mrl::ui::WaitCursor wait;
    const auto &common = ProgramSettings().common;
    m_buttons->setVisible(common.NFkeyVisible || common.N32);
    buildCategoryView();
    rebuildExplorer(true);
    showMode(2);
    m_built = true;
}

// Makes the explorer anew from the current columns, warehouses and database. With withLayout the
// stored column layout is read again; without it the labels and visibility now in m_categoryTable
// stand, which is how a choice just made in the column dialog takes effect.
void TGoodsGroupPanel::rebuildExplorer(bool withLayout)
{
    const QList<CategoryField> base = categoryTableFields();
    // Created once and kept across rebuilds. Only its fields are used here, as carriers of label
    // and visibility.
    if (!m_categoryTable) {
        m_categoryTable = new mrl::data::DataSet(this);
        for (const CategoryField &f : base)
            m_categoryTable->addField(f.name, categoryFieldType(f.type)).setDisplayLabel(f.label);
    }
    const QList<mrl::data::Field *> table = m_categoryTable->fields();
    if (withLayout && !table.isEmpty()) {
        // A stored layout gives the first field another label than this mark.
        mrl::data::Field *first = table.first();
        const QString label = first->displayLabel();
        // A probe for a stored layout. If the first label is "Unit", it becomes "_ftmp"; a stored
        // layout replaces it, while without one it is still "_ftmp" afterwards, so "Unit" is put
        // back and the goods table supplies the labels.
        first->setDisplayLabel(QStringLiteral("_ftmp"));
        RestoreGridLayout(m_categoryTable, QStringLiteral("ST_Expl"));
        if (first->displayLabel() == QLatin1String("_ftmp")) {
            first->setDisplayLabel(label);
            // Lacking either right is enough. A category then follows the visibility of its goods
            // column, but one that is already hidden stays hidden.
            const bool denied = !categoryRight("ColTvr") || !categoryRight("SetColumns");
            for (mrl::data::Field *f : table) {
                const mrl::data::Field *goods = m_list->table().dataSet().findField(f->name());
                if (!goods)
                    continue;
                f->setDisplayLabel(goods->displayLabel());
                if (denied && f->isVisible())
                    f->setVisible(goods->isVisible());
            }
        }
    }
    // Goes through the base list, not the dataset, so a layout cannot change the order or the
    // types. Only label and visibility come from the dataset.
    QList<CategoryField> fields;
    for (const CategoryField &b : base)
        if (const mrl::data::Field *f = m_categoryTable->findField(b.name))
            fields << CategoryField{b.name, f->displayLabel(), b.type, f->isVisible()};

    // The value lists cover the goods of the chosen warehouses.
    CategorySource source;
    source.from = QStringLiteral("FROM SCL_ARTC a");
    const TConfigType &config = Config();
    mrl::db::Database db = m_list->goodsDatabase();
    // With all warehouses chosen the condition stays empty. Otherwise the ids are rendered as a
    // condition on a.ID_SCLAD, and its parameters land in source.params beside the text that uses
    // them.
    if (!config.allWarehouses) {
        QVariantList ids;
        for (int i = 0; i < config.WarehouseCount(); ++i)
            ids << config.GetWarehouseId(i);
        source.where = mrl::db::SqlCondition::in(QStringLiteral("a.ID_SCLAD"), ids, QStringLiteral("cat_sclad"))
                           .render(db.dialect(), source.params);
    }
    // The remembered order lives for the run, across rebuilds.
    const QString path = m_category ? m_category->explorer().categoryPath() : QString();
    // The path has been copied out by now, as it lives in the old explorer. The old tree goes
    // before the new one is made, because both work on the same view, and the path is put back
    // before the root is built.
    delete m_category;
    m_category = new TCategoryTree(m_explView, db, fields, source, this);
    m_category->explorer().setCategoryPath(path);
    m_category->BuildCategoryRoot();
}

// Turns the current category choice into the condition, parameters and caption of the goods query,
// then rebuilds that query.
void TGoodsGroupPanel::FilterByCategory()
{
    if (!m_category)
        return;
    const std::optional<QMap<QString, QVariant>> record = m_category->ApplyCategoryFilter();
    // No record means nothing to filter by, so the filter in force stays untouched.
    if (!record)
        return;
    GoodsQueryState &s = m_list->state();
    // Emptied first because CategoryFilterWhere is handed this same container to fill; parameters
    // of the former filter must not mix with the new ones.
    s.categoryParams.clear();
    const QList<CategoryField> &fields = m_category->explorer().fields();
    s.categoryConditions = CategoryFilterWhere(m_list->goodsDatabase().dialect(), fields, *record, s.categoryParams);
    s.categoryCaption.clear();
    // Each part begins with a comma, the first too: the labels Unit and Currency with the values
    // kg and USD give ",Unit=kg,Currency=USD". Parts follow the order of the fields, not that of
    // the record.
    for (const CategoryField &f : fields)
        if (record->contains(f.name))
            s.categoryCaption += u',' + f.label + u'=' + CategoryValueText(record->value(f.name), f.type);
    // Unless the setting keeps them, marks on goods are dropped together with the list they were
    // made in.
    if (!m_list->goodsSetting(QStringLiteral("KeepMultiArt")))
        m_list->marks().clear();
    m_list->BuildGoodsQuery();
}

// Clears condition, parameters and caption together, since they describe one filter. The goods
// query is not rebuilt here; that is left to the caller.
void TGoodsGroupPanel::ResetCategoryRecord()
{
    GoodsQueryState &s = m_list->state();
    s.categoryConditions.clear();
    s.categoryParams.clear();
    s.categoryCaption.clear();
}

void TGoodsGroupPanel::ClearCategoryFilter()
{
    ResetCategoryRecord();
    if (!m_list->goodsSetting(QStringLiteral("KeepMultiArt")))
        m_list->marks().clear();
    m_list->BuildGoodsQuery();
}

void TGoodsGroupPanel::ChooseVisibleCategories()
{
    // The right is checked here as well as in the menu, so the method holds however it is called.
    // Before the first rebuild there is no table of columns to show.
    if (!categoryRight("ColTvr") || !m_categoryTable)
        return;
    // Only the result 1 leads to a rebuild, and without the stored layout, which would otherwise
    // be restored over the new choice.
    if (ChooseDataSetColumns(*m_categoryTable, this) == 1)
        rebuildExplorer(false);
}

// Call it before the group tree is painted with marks. The old marks are dropped first, so
// switching the setting off leaves none behind.
bool TGoodsGroupPanel::PrepareGroupMarks()
{
    m_groupMarks.reset();
    if (!CurrentMarkSettings().markGroups)
        return false;
    const TConfigType &config = Config();
    QList<int> warehouses;
    if (!config.allWarehouses)
        for (int i = 0; i < config.WarehouseCount(); ++i)
            warehouses << config.GetWarehouseId(i);
    m_groupMarks = std::make_unique<GroupAttentionMarks>(m_list->goodsDatabase(), warehouses);
    // Allows one error message again for the new set of marks.
    m_markFailed = false;
    return true;
}

// Runs during painting, for each node drawn. True means the group is marked and font has been
// changed; color is set only for an unselected node with a special colour. Index 0 and indexes
// outside the node list are never marked.
bool TGoodsGroupPanel::DrawGroupMark(int index, bool selected, QFont &font, QColor &color)
{
    if (!m_groupMarks || index <= 0 || index >= m_nodes.size())
        return false;
    QStringList path;
    // The path ends at the first empty name: A, B, empty, empty gives the two-part path A, B.
    for (const QString &name : GoodsGroupNodePath(m_nodes, index)) {
        if (name.isEmpty())
            break;
        path << name;
    }
    bool marked = false;
    try {
        marked = m_groupMarks->marked(path);
    } catch (const mrl::Error &e) {
        // Never a box from painting: the marks go off and the error is told once.
        m_groupMarks.reset();
        // With the marks gone, the following nodes return at the top. The message is queued until
        // painting is over and holds its own copy of the text, because the exception no longer
        // exists by then.
        if (!m_markFailed) {
            m_markFailed = true;
            const QString message = e.message();
            QMetaObject::invokeMethod(this, [message] { ShowError(message); }, Qt::QueuedConnection);
        }
        return false;
    }
    if (!marked)
        return false;
    const MarkSettings &s = CurrentMarkSettings();
    // The general style comes first and the special font on top of it. Family and size are each
    // replaced only when set, so an empty name or a size of 0 keeps what the tree uses.
    ApplyMarkStyle(font, s.style[int(MarkKind::Attention)]);
    if (s.specialFont) {
        if (!s.fontName.isEmpty())
            font.setFamily(s.fontName);
        if (s.fontSize > 0)
            font.setPointSize(s.fontSize);
        // A selected node gets no colour of its own, so its text stays readable on the selection
        // background.
        if (!selected)
            color = markFontColor(s.fontColor);
    }
    return true;
}

// --- the goods list's side ------------------------------------------------

void TForm202::buildCategoryCommands()
{
    auto *a = new QAction(QStringLiteral("Снять отбор по категориям"), this);
    a->setObjectName(QStringLiteral("NUnfilterCategories"));
    // Hidden until showMode finds the command by its object name and shows it in category mode.
    a->setVisible(false);
    connect(a, &QAction::triggered, this, [this] {
        // Errors are caught inside the handler, since an exception must not pass through Qt's
        // signal delivery.
        try {
            m_groups->ClearCategoryFilter();
        } catch (const mrl::Error &e) {
            showError(e.message());
        }
    });
    m_grid->addAction(a);
    addAction(a);
    m_commands << a;
}

// Acts as a toggle. Calling it with mode 2 while the category tree is shown hides the panel, and a
// second call shows the same tree again without a rebuild. Another mode builds its tree first and
// then shows the panel.
void TForm202::SwitchTreePanel(int mode)
{
    // Asks isHidden rather than isVisible, which would also be false while the window around the
    // panel is not yet shown.
    if (!m_groups->isHidden() && m_groups->treeMode() == mode) {
        m_groups->hide();
        return;
    }
    if (m_groups->treeMode() != mode) {
        const int before = goodsSetting(QStringLiteral("ExplMode"));
        // Written before the build because BuildTree reads this setting to pick the tree. The
        // former value is kept for the case that the build fails.
        setGoodsSetting(QStringLiteral("ExplMode"), mode == 2 ? 1 : 0);
        try {
            m_groups->BuildTree();
        } catch (const mrl::Error &) {
            // A tree that could not be built is not the mode of the next start.
            setGoodsSetting(QStringLiteral("ExplMode"), before);
            // Passed on for the caller to report; the panel is then not shown by this call.
            throw;
        }
    }
    m_groups->show();
}

} // namespace tvrx
