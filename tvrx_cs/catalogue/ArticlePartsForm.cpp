#include "tvrx_cs/catalogue/ArticlePartsForm.h"

#include "tvrx_cs/catalogue/model/ArticleChooser.h"

#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

constexpr int kPathRole = Qt::UserRole + 1;   // the node's group path
constexpr int kLoadedRole = Qt::UserRole + 2; // children loaded
constexpr int kAllGoodsRole = Qt::UserRole + 3;

QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

void boldColumn(QTableWidget *grid, int column)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        QTableWidgetItem *h = grid->horizontalHeaderItem(c);
        QFont f = h->font();
        f.setBold(c == column);
        h->setFont(f);
    }
}

} // namespace

// --- the chooser ------------------------------------------------------------------------------

TfrmSelectAG::TfrmSelectAG(mrl::db::Database db, int warehouse, int kind, bool allGoodsRoot, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_warehouse(warehouse), m_kind(kind)
{
    setObjectName(QStringLiteral("frmSelectAG"));
    setWindowTitle(kind == 1 ? QStringLiteral("Выбор артикула товара") : QStringLiteral("Выбор группы товаров"));
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("TfrmSelectAG"));
    m_sort = ChooserArticleSort(cfg.ReadString(QStringLiteral("Order"), QStringLiteral("COD_ARTIC")));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvGroups"));
    m_tree->setHeaderHidden(true);
    m_list = new QTableWidget(0, 2, this);
    m_list->setObjectName(QStringLiteral("dbgArticles"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("Артикул"), QStringLiteral("Наименование")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edFind"));
    m_whatFind = new QComboBox(this);
    m_whatFind->setObjectName(QStringLiteral("cbxWhatFind"));
    m_whatFind->addItems({QStringLiteral("по артикулу"), QStringLiteral("по наименованию товара")});
    m_whatFind->setCurrentIndex(qBound(0, cfg.ReadInteger(QStringLiteral("cbxWhatFind"), 0), 1));
    auto *find = new QPushButton(QStringLiteral("Искать"), this);
    m_sameName = new QCheckBox(QStringLiteral("Выбрать все товары из одноименных групп одного уровня"), this);
    m_accept = new QPushButton(kind == 1 ? QStringLiteral("Выбрать артикул") : QStringLiteral("Выбрать группу"), this);
    m_accept->setObjectName(QStringLiteral("btnOk"));
    m_accept->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_whatFind);
    searchRow->addWidget(find);
    auto *panes = new QHBoxLayout;
    panes->addWidget(m_tree, 1);
    panes->addWidget(m_list, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_sameName);
    buttons->addStretch(1);
    buttons->addWidget(m_accept);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);

    if (allGoodsRoot && kind == 1) {
        auto *all = new QTreeWidgetItem(m_tree, {QStringLiteral("<Товары всех групп>")});
        all->setData(0, kAllGoodsRole, true);
        all->setData(0, kLoadedRole, true);
    }
    loadLevel(nullptr);

    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { loadLevel(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { loadArticles(); });
    connect(m_sameName, &QCheckBox::toggled, this, [this] { loadArticles(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_kind == 0)
            acceptChoice();
    });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_kind == 1)
            acceptChoice();
    });
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_sort = column == 1 ? QStringLiteral("NAME_ARTIC") : QStringLiteral("COD_ARTIC");
        loadArticles();
    });
    connect(find, &QPushButton::clicked, this, [this] { search(); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(m_accept, &QPushButton::clicked, this, [this] { acceptChoice(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 480);
    loadArticles();
}

TfrmSelectAG::~TfrmSelectAG()
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("TfrmSelectAG"));
    cfg.WriteInteger(QStringLiteral("cbxWhatFind"), m_whatFind->currentIndex());
    cfg.WriteString(QStringLiteral("Order"), m_sort);
}

QStringList TfrmSelectAG::pathOf(const QTreeWidgetItem *node) const
{
    return node ? node->data(0, kPathRole).toStringList() : QStringList();
}

void TfrmSelectAG::loadLevel(QTreeWidgetItem *node)
{
    if (node && node->data(0, kLoadedRole).toBool())
        return;
    const QStringList path = pathOf(node);
    for (const ChooserGroup &g : ChooserGroupLevel(m_db, m_warehouse, path)) {
        auto *item = node ? new QTreeWidgetItem(node, {g.name}) : new QTreeWidgetItem(m_tree, {g.name});
        item->setData(0, kPathRole, QStringList(path) << g.name);
        item->setChildIndicatorPolicy(g.hasChildren ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicatorWhenChildless);
        item->setData(0, kLoadedRole, !g.hasChildren);
    }
    if (node)
        node->setData(0, kLoadedRole, true);
}

void TfrmSelectAG::loadArticles()
{
    const QTreeWidgetItem *node = m_tree->currentItem();
    const bool all = !node || node->data(0, kAllGoodsRole).toBool();
    const QStringList path = all ? QStringList() : pathOf(node);
    const bool same = m_sameName->isChecked() && !all;
    m_path = same && !path.isEmpty() ? QStringList{path.last()} : path;
    m_level = same ? int(path.size()) : -1;
    const QList<ChooserArticle> rows = ChooserArticles(m_db, m_warehouse, path, same, m_sort);
    m_list->setRowCount(0);
    m_list->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        m_list->setItem(r, 0, new QTableWidgetItem(rows[r].code));
        m_list->setItem(r, 1, new QTableWidgetItem(rows[r].name));
    }
    m_list->horizontalHeaderItem(1)->setText(QStringLiteral("Наименование (всего %1 поз.)").arg(rows.size()));
    boldColumn(m_list, m_sort == QLatin1String("NAME_ARTIC") ? 1 : 0);
    if (!rows.isEmpty())
        m_list->setCurrentCell(0, 0);
}

void TfrmSelectAG::startFrom(const QString &code)
{
    if (m_kind != 1 || code.isEmpty())
        return;
    m_search->setText(code);
    m_whatFind->setCurrentIndex(0);
    search();
}

bool TfrmSelectAG::search()
{
    const auto hit = FindChooserArticle(m_db, m_warehouse, m_search->text(), m_whatFind->currentIndex() == 1);
    if (!hit) {
        ShowInfo(QStringLiteral("Не найдено!"));
        return false;
    }
    // Open the tree down the article's path, level by level.
    QTreeWidgetItem *node = nullptr;
    for (const QString &name : hit->path) {
        if (name.isEmpty())
            break;
        if (node) {
            loadLevel(node);
            node->setExpanded(true);
        }
        QTreeWidgetItem *found = nullptr;
        const int count = node ? node->childCount() : m_tree->topLevelItemCount();
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem *c = node ? node->child(i) : m_tree->topLevelItem(i);
            if (!c->data(0, kAllGoodsRole).toBool() && c->text(0) == name)
                found = c;
        }
        if (!found)
            break;
        node = found;
        m_tree->setCurrentItem(node);
    }
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (m_list->item(r, 0)->text() == hit->code) {
            m_list->setCurrentCell(r, 0);
            break;
        }
    m_list->setFocus();
    return true;
}

void TfrmSelectAG::acceptChoice()
{
    if (m_kind == 0 && m_tree->currentItem()) {
        accept();
        return;
    }
    if (m_kind == 1 && m_list->currentRow() >= 0) {
        m_article = m_list->item(m_list->currentRow(), 0)->text();
        accept();
    }
}

bool SelectGroupOrArticle(int warehouse, int kind, QStringList &groupPath, bool allGoodsRoot, QString &article,
                          int &level, QWidget *parent)
{
    TfrmSelectAG dialog(mrl::db::Database::find(ReserveDatabaseName()), warehouse, kind, allGoodsRoot, parent);
    dialog.startFrom(article);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    groupPath = dialog.groupPath();
    level = dialog.level();
    if (kind == 1)
        article = dialog.article();
    return true;
}

// --- the composition --------------------------------------------------------------------------

namespace {

enum PartColumn { ColArticle, ColName, ColSpec, ColOption, ColQuantity };

} // namespace

TArtPartForm::TArtPartForm(mrl::db::Database db, const ArticleKey &kit, QWidget *parent)
    : TMarelSaveDialog(parent), m_db(std::move(db)), m_kit(kit)
{
    setObjectName(QStringLiteral("ArtPartForm"));
    setWindowTitle(QStringLiteral("Состав товара"));
    m_kitName = ArticleName(m_db, kit);
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("ArtPartForm"));
    m_sort = ArticlePartSort(cfg.ReadString(QStringLiteral("PartSort"), QStringLiteral("p.NUM_SPEC")));

    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Артикул"), this));
    auto *code = new QLabel(kit.article, this);
    code->setObjectName(QStringLiteral("lblArtic"));
    head->addWidget(code);
    head->addSpacing(16);
    head->addWidget(new QLabel(QStringLiteral("Наименование"), this));
    auto *name = new QLabel(m_kitName, this);
    name->setObjectName(QStringLiteral("lblName"));
    head->addWidget(name, 1);

    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("dbgParts"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Артикул"), QStringLiteral("Наименование"), QStringLiteral("№ спец."),
                                       QStringLiteral("Альт."), QStringLiteral("Кол. в изд.")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_addMulti = new QCheckBox(QStringLiteral("Множ. добавление"), this);
    m_addMulti->setChecked(cfg.ReadBool(QStringLiteral("AddMulti"), false));
    m_add = new QPushButton(QStringLiteral("Добавить"), this);
    m_delete = new QPushButton(QStringLiteral("Удалить"), this);
    m_copy = new QPushButton(QStringLiteral("Копировать"), this);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_addMulti);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_copy);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    auto *refresh = new QAction(QStringLiteral("Обновить"), this);
    refresh->setShortcut(QKeySequence(QStringLiteral("Alt+F10")));
    connect(refresh, &QAction::triggered, this, &TArtPartForm::reload);
    m_grid->addAction(refresh);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(m_add, &QPushButton::clicked, this, &TArtPartForm::addClick);
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteCurrent(true); });
    connect(m_copy, &QPushButton::clicked, this, &TArtPartForm::copyClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableWidget::cellChanged, this, &TArtPartForm::cellChanged);
    // The article and name cells choose another part for the row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != ColArticle && column != ColName)
            return;
        QStringList path;
        QString article = m_parts.value(row).part.article;
        int level = -1;
        if (SelectGroupOrArticle(m_kit.warehouse, 1, path, true, article, level, this) && !article.isEmpty())
            replacePart(row, article);
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_sort = ArticlePartSortColumns().value(
            column == ColArticle ? 1 : column == ColName ? 2 : column == ColOption ? 3 : column == ColQuantity ? 4 : 0);
        reload();
    });
    resize(640, 400);
    reload();
    Loaded();
}

void TArtPartForm::reload()
{
    m_filling = true;
    m_parts = LoadArticleParts(m_db, m_kit, m_sort);
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_parts.size()));
    for (int r = 0; r < m_parts.size(); ++r) {
        const ArticlePart &p = m_parts[r];
        m_grid->setItem(r, ColArticle, readOnlyItem(p.part.article));
        m_grid->setItem(r, ColName, readOnlyItem(p.name));
        m_grid->setItem(r, ColSpec, new QTableWidgetItem(p.numSpec));
        m_grid->setItem(r, ColOption, new QTableWidgetItem(p.option ? QStringLiteral("*") : QStringLiteral(" ")));
        m_grid->setItem(r, ColQuantity, new QTableWidgetItem(QString::number(p.quantity, 'f', 3)));
    }
    const int column = m_sort == QLatin1String("p.COD_ARTIC")    ? ColArticle
                       : m_sort == QLatin1String("a.NAME_ARTIC") ? ColName
                       : m_sort == QLatin1String("p.IS_OPTION")  ? ColOption
                       : m_sort == QLatin1String("p.KOLCH")      ? ColQuantity
                                                                 : ColSpec;
    boldColumn(m_grid, column);
    m_copy->setEnabled(m_parts.isEmpty());
    m_delete->setEnabled(!m_parts.isEmpty());
    m_filling = false;
}

ArticlePart TArtPartForm::rowPart(int row) const
{
    ArticlePart p = m_parts.value(row);
    p.numSpec = m_grid->item(row, ColSpec)->text().trimmed();
    p.option = m_grid->item(row, ColOption)->text().trimmed() == QLatin1String("*");
    bool ok = false;
    p.quantity = m_grid->item(row, ColQuantity)->text().trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        p.quantity = 0;
    return p;
}

void TArtPartForm::cellChanged(int row, int column)
{
    if (m_filling || row < 0 || row >= m_parts.size() || column < ColSpec)
        return;
    try {
        SaveArticlePart(m_db, m_kit, rowPart(row), m_parts[row]);
        m_parts[row] = rowPart(row);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        // Nothing was written: the row shows what is stored.
        reload();
    }
}

bool TArtPartForm::addPart(const QString &article)
{
    return writePart(article, -1);
}

bool TArtPartForm::replacePart(int row, const QString &article)
{
    return row >= 0 && row < m_parts.size() && writePart(article, row);
}

// Writes Article as a new part (Row -1) or in the place of Row's part.
bool TArtPartForm::writePart(const QString &article, int row)
{
    ArticlePart p = row < 0 ? ArticlePart() : rowPart(row);
    p.part = {article, m_kit.warehouse};
    p.name = ArticleName(m_db, p.part);
    try {
        SaveArticlePart(m_db, m_kit, p, row < 0 ? std::nullopt : std::optional<ArticlePart>(m_parts[row]));
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    m_lastChosen = article;
    reload();
    return true;
}

void TArtPartForm::addClick()
{
    do {
        QStringList path;
        QString article = m_lastChosen;
        int level = -1;
        if (!SelectGroupOrArticle(m_kit.warehouse, 1, path, true, article, level, this) || article.isEmpty())
            return;
        if (!addPart(article))
            return;
    } while (m_addMulti->isChecked());
}

void TArtPartForm::deleteCurrent(bool ask)
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_parts.size())
        return;
    if (ask && MessageDlg(DeletePartQuestion(m_parts[row].name, m_kitName), TMsgKind::Confirmation,
                          QMessageBox::Yes | QMessageBox::No)
                   != QMessageBox::Yes)
        return;
    DeleteArticlePart(m_db, m_kit, m_parts[row]);
    reload();
}

bool TArtPartForm::copyFrom(const QString &source)
{
    try {
        CopyArticleParts(m_db, m_kit, source);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    reload();
    return true;
}

void TArtPartForm::copyClick()
{
    QStringList path;
    QString article;
    int level = -1;
    if (SelectGroupOrArticle(m_kit.warehouse, 1, path, true, article, level, this) && !article.isEmpty())
        copyFrom(article);
}

void TArtPartForm::SaveSettings()
{
    TMarelSaveDialog::SaveSettings();
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("ArtPartForm"));
    cfg.WriteBool(QStringLiteral("AddMulti"), m_addMulti->isChecked());
    cfg.WriteString(QStringLiteral("PartSort"), m_sort);
}

void EditArticleParts(int warehouse, const QString &article, QWidget *parent)
{
    if (warehouse <= 0 || article.isEmpty())
        return;
    TArtPartForm form(mrl::db::Database::find(ReserveDatabaseName()), {article, warehouse}, parent);
    ExecModal(form);
}

} // namespace tvrx
