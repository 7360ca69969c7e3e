#include "stockmini/GoodsDirectoryWindow.h"

#include "stockmini/StockminiMessages.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace stockmini {

namespace {

// The goods grid's columns: field, title.
const QList<std::pair<QString, QString>> &goodsColumns()
{
    static const QList<std::pair<QString, QString>> columns{
        {"COD_ARTIC", "Код "},          {"NAME_ARTIC", "Наименование"}, {"CENA_ARTIC", "Цена"},
        {"KON_KOLCH", "Остаток"},       {"EDIN_IZMER", "Ед.измер."},    {"DOP3_ARTIC", "Описание"},
        {"NGROUP_TVR", "Группа"},       {"NGROUP_TV2", "Подгруппа1"},   {"NGROUP_TV3", "Подгруппа2"},
        {"NGROUP_TV4", "Подгруппа3"},   {"NGROUP_TV5", "Подгруппа4"},   {"NGROUP_TV6", "Подгруппа5"},
        {"TIP_TOVR", "Тип"},            {"VES_EDINIC", "Вес"},          {"DOP1_ARTIC", "Вид груза"},
    };
    return columns;
}

const QList<std::pair<QString, QString>> &otherColumns()
{
    static const QList<std::pair<QString, QString>> columns{
        {"COD_ARTIC", "Артикул"},      {"NAME_ARTIC", "Наименование"}, {"KON_KOLCH", "Факт.Остаток"},
        {"NAME_SCLAD", "Склад"},       {"CENA_ARTIC", "Цена, руб"},    {"CENA_VALT", "Цена, вал"},
        {"COD_VALT", "Код вал"},       {"NACH_KOLCH", "Нач. остаток"}, {"EDIN_IZMER", "Ед.измер."},
        {"UCHET_CENA", "Уч.Цена, руб"},
    };
    return columns;
}

QStringList fieldsOf(const QList<std::pair<QString, QString>> &columns)
{
    QStringList fields;
    for (const auto &c : columns)
        fields << c.first;
    return fields;
}

QTableWidget *grid(QWidget *parent, const char *name)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(QLatin1String(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->setSortingEnabled(false);
    return g;
}

QString cellText(const QVariant &v, const QString &field)
{
    if (v.isNull())
        return {};
    if (field == QStringLiteral("KON_KOLCH") || field == QStringLiteral("OSTATOK")) {
        const double q = v.toDouble();
        return q == 0 ? QString() : QString::number(q, 'f', 3);
    }
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

} // namespace

TFSprTov::TFSprTov(StockminiState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("FSprTov"));
    setWindowTitle(QStringLiteral("Справочник товаров"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *expand = new QToolButton(this);
    expand->setText(QStringLiteral("+"));
    expand->setToolTip(QStringLiteral("Раскрыть все подгруппы"));
    auto *collapse = new QToolButton(this);
    collapse->setText(QStringLiteral("-"));
    collapse->setToolTip(QStringLiteral("Закрыть все подгруппы"));
    auto *pick = new QToolButton(this);
    pick->setText(QStringLiteral("V"));
    pick->setToolTip(QStringLiteral("Отбор товаров под(групп)"));
    auto *hide = new QToolButton(this);
    hide->setText(QStringLiteral("X"));
    auto *treeButtons = new QHBoxLayout;
    for (QToolButton *b : {expand, collapse, pick, hide})
        treeButtons->addWidget(b);
    treeButtons->addStretch();
    auto *treePanel = new QWidget(this);
    treePanel->setObjectName(QStringLiteral("Pgrtov"));
    auto *treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addLayout(treeButtons);
    treeLayout->addWidget(m_tree);

    m_goods = grid(this, "DBGrid1");
    m_goods->setContextMenuPolicy(Qt::CustomContextMenu);
    m_goods->installEventFilter(this);
    m_others = grid(this, "DBGrid2");
    m_lots = grid(this, "DBGrid3");
    auto *othersBox = new QGroupBox(QStringLiteral("Товары на других складах"), this);
    (new QVBoxLayout(othersBox))->addWidget(m_others);
    auto *lotsBox = new QGroupBox(QStringLiteral("Приходы"), this);
    (new QVBoxLayout(lotsBox))->addWidget(m_lots);
    auto *details = new QSplitter(Qt::Horizontal, this);
    details->addWidget(othersBox);
    details->addWidget(lotsBox);
    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(m_goods);
    right->addWidget(details);
    right->setStretchFactor(0, 3);
    auto *main = new QSplitter(Qt::Horizontal, this);
    main->addWidget(treePanel);
    main->addWidget(right);
    main->setStretchFactor(1, 4);

    m_findColumn = new QLabel(QStringLiteral("Артикул"), this);
    m_findColumn->setObjectName(QStringLiteral("Ln_find"));
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("Edit1"));
    m_group = new QLabel(this);
    m_group->setObjectName(QStringLiteral("LGr_Tov"));
    m_subgroup = new QLabel(this);
    m_subgroup->setObjectName(QStringLiteral("LGr2_Tov"));
    auto *choose = new QPushButton(QStringLiteral("Выбрать"), this);
    choose->setObjectName(QStringLiteral("BSel"));
    choose->setEnabled(false); // a picker only for the document pages
    auto *find = new QPushButton(QStringLiteral("Поиск"), this);
    find->setObjectName(QStringLiteral("BFind"));
    auto *settings = new QPushButton(QStringLiteral("Настройки"), this);
    auto *settingsMenu = new QMenu(settings);
    QAction *showGroups = settingsMenu->addAction(QStringLiteral("Показывать группы"));
    QAction *showLots = settingsMenu->addAction(QStringLiteral("Показывать партии"));
    QAction *showOthers = settingsMenu->addAction(QStringLiteral("Товар на других складах"));
    for (QAction *a : {showGroups, showLots, showOthers}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    settings->setMenu(settingsMenu);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Поиск по колонке"), this));
    bottom->addWidget(m_findColumn);
    bottom->addWidget(m_find, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Текущая группа:"), this));
    bottom->addWidget(m_group);
    bottom->addWidget(new QLabel(QStringLiteral("Подгруппа:"), this));
    bottom->addWidget(m_subgroup);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {choose, find, settings, exit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(main, 1);
    layout->addLayout(bottom);
    layout->addLayout(buttons);

    connect(expand, &QToolButton::clicked, m_tree, &QTreeWidget::expandAll);
    connect(collapse, &QToolButton::clicked, m_tree, &QTreeWidget::collapseAll);
    connect(pick, &QToolButton::clicked, this, Guarded([this] { FilterByCurrentGroup(); }));
    connect(hide, &QToolButton::clicked, this, [treePanel, showGroups] {
        treePanel->hide();
        showGroups->setChecked(false);
    });
    connect(showGroups, &QAction::toggled, treePanel, &QWidget::setVisible);
    connect(showLots, &QAction::toggled, lotsBox, &QWidget::setVisible);
    connect(showOthers, &QAction::toggled, othersBox, &QWidget::setVisible);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { FilterByCurrentGroup(); }));
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Отобрать товары группы")), &QAction::triggered, this,
                Guarded([this] { FilterByCurrentGroup(); }));
        connect(menu.addAction(QStringLiteral("Снять отбор по группе")), &QAction::triggered, this,
                Guarded([this] { ClearGroupFilter(); }));
        connect(menu.addAction(QStringLiteral("Переименовать группу")), &QAction::triggered, this,
                Guarded([this] { RenameCurrentGroup(); }));
        connect(menu.addAction(QStringLiteral("Раскрыть все группы")), &QAction::triggered, m_tree, &QTreeWidget::expandAll);
        connect(menu.addAction(QStringLiteral("Свернуть все группы")), &QAction::triggered, m_tree,
                &QTreeWidget::collapseAll);
        menu.exec(m_tree->viewport()->mapToGlobal(at));
    });
    connect(m_goods, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        // The card and the reports come with their own windows.
        for (const char *later : {"Ввод новой позиции", "Копирование из текущей", "Просмотр / редактирование"})
            menu.addAction(QString::fromUtf8(later))->setEnabled(false);
        connect(menu.addAction(QStringLiteral("Удаление")), &QAction::triggered, this, Guarded([this] { DeleteCurrent(); }));
        menu.addAction(QStringLiteral("Движение товара"))->setEnabled(false);
        connect(menu.addAction(QStringLiteral("Расширенный Поиск")), &QAction::triggered, m_find,
                qOverload<>(&QWidget::setFocus));
        menu.addAction(QStringLiteral("Настройка видимых колонок"))->setEnabled(false);
        menu.exec(m_goods->viewport()->mapToGlobal(at));
    });
    connect(m_goods, &QTableWidget::currentCellChanged, this, Guarded([this] { readDetails(); }));
    connect(m_goods, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        if (QTableWidgetItem *h = m_goods->horizontalHeaderItem(column))
            m_findColumn->setText(h->text());
    });
    connect(m_find, &QLineEdit::textChanged, this, &TFSprTov::FindInColumn);
    connect(find, &QPushButton::clicked, m_find, qOverload<>(&QWidget::setFocus));
    connect(exit, &QPushButton::clicked, this, [this] {
        if (QWidget *w = parentWidget(); w && w->inherits("QMdiSubWindow"))
            w->close();
        else
            close();
    });
    ZapGrTov();
    Refresh_ALL();
}

void TFSprTov::ZapGrTov()
{
    m_tree->clear();
    const GroupNode root = BuildGroupTree(m_state.db, m_state.warehouse);
    const std::function<void(QTreeWidgetItem *, const GroupNode &)> add = [&](QTreeWidgetItem *parent, const GroupNode &n) {
        auto *item = parent ? new QTreeWidgetItem(parent, {n.name}) : new QTreeWidgetItem(m_tree, {n.name});
        for (const GroupNode &c : n.children)
            add(item, c);
    };
    add(nullptr, root);
    m_tree->expandAll();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

GroupPath TFSprTov::pathOf(QTreeWidgetItem *item) const
{
    QStringList texts;
    for (QTreeWidgetItem *i = item; i; i = i->parent())
        texts << i->text(0);
    return GroupPathOf(texts);
}

void TFSprTov::FilterByCurrentGroup()
{
    m_path = pathOf(m_tree->currentItem());
    Refresh_ALL();
}

void TFSprTov::ClearGroupFilter()
{
    m_path.clear();
    Refresh_ALL();
}

void TFSprTov::fill(QTableWidget *g, const GoodsQuery &q, const QList<std::pair<QString, QString>> &columns)
{
    QList<int> at;
    QStringList titles, fields;
    for (const auto &[field, title] : columns)
        if (const qsizetype i = q.columns.indexOf(field); i >= 0) {
            at << int(i);
            titles << title;
            fields << field;
        }
    mrl::db::Query r(m_state.db, q.sql);
    r.bindAll(q.params);
    r.exec();
    g->clear();
    g->setColumnCount(int(at.size()));
    g->setHorizontalHeaderLabels(titles);
    g->setRowCount(0);
    while (r.next()) {
        const int row = g->rowCount();
        g->insertRow(row);
        for (int c = 0; c < at.size(); ++c)
            g->setItem(row, c, new QTableWidgetItem(cellText(r.value(at[c]), fields[c])));
    }
}

void TFSprTov::Refresh_ALL()
{
    const GoodsQuery q = GoodsListQuery(m_state.db, m_state.warehouse, m_path, GoodsKind::All, fieldsOf(goodsColumns()));
    m_goods->blockSignals(true);
    fill(m_goods, q, goodsColumns());
    // Services in blue, the storage unit in green; neither has a balance.
    const int kind = int(fieldsOf(goodsColumns()).indexOf(QStringLiteral("TIP_TOVR")));
    const int balance = int(fieldsOf(goodsColumns()).indexOf(QStringLiteral("KON_KOLCH")));
    for (int row = 0; row < m_goods->rowCount(); ++row) {
        const QString k = m_goods->item(row, kind)->text();
        const QColor colour = k == QStringLiteral("УСЛУГА") ? QColor(Qt::blue)
                              : k == QStringLiteral("ХРАНЕНИЕ") ? QColor(Qt::darkGreen)
                                                               : QColor();
        if (!colour.isValid())
            continue;
        m_goods->item(row, balance)->setText(QString());
        for (int c = 0; c < m_goods->columnCount(); ++c)
            m_goods->item(row, c)->setForeground(colour);
    }
    m_goods->blockSignals(false);
    if (m_goods->rowCount() > 0)
        m_goods->setCurrentCell(0, 0);
    else
        readDetails();
    m_group->setText(m_path.value(0));
    m_subgroup->setText(m_path.value(1));
}

QString TFSprTov::currentCode() const
{
    const int row = m_goods->currentRow();
    return row < 0 ? QString() : m_goods->item(row, 0)->text();
}

void TFSprTov::readDetails()
{
    const QString code = currentCode();
    fill(m_others, OtherWarehousesQuery(m_state.db, m_state.warehouse, code, fieldsOf(otherColumns())), otherColumns());
    static const QList<std::pair<QString, QString>> lots{{"PARTIA", "Код орг # № пр"},
                                                         {"SROK", "Дата прихода"},
                                                         {"OSTATOK", "Остаток"},
                                                         {"S75P", "Срок годности"},
                                                         {"S50P", "Производитель"}};
    fill(m_lots, LotsQuery(m_state.warehouse, code), lots);
}

void TFSprTov::DeleteCurrent()
{
    const int row = m_goods->currentRow();
    if (row < 0)
        return;
    const QString code = currentCode();
    if (const QString refusal = DeleteRefusal(code); !refusal.isEmpty()) {
        tvrx::TMessageRequest r;
        r.text = refusal;
        r.kind = tvrx::TMsgKind::Error;
        r.buttons = QMessageBox::Ok;
        r.caption = QStringLiteral(" Внимание!");
        tvrx::MessageDlg(r);
        return;
    }
    if (!AskYesNo(QStringLiteral("Удалить ") + m_goods->item(row, 1)->text() + QStringLiteral(" ?")))
        return;
    const DeleteOutcome out = DeleteArticle(m_state.db, code, m_state.warehouse);
    if (!out.message.isEmpty())
        out.error ? ShowFailure(out.message) : Inform(out.message);
    if (out.deleted)
        Refresh_ALL();
}

void TFSprTov::RenameCurrentGroup()
{
    const GroupPath path = pathOf(m_tree->currentItem());
    if (path.isEmpty())
        return;
    QString name = path.last();
    if (!tvrx::InputQuery(QStringLiteral("Переименование группы"), QStringLiteral("Введите новое название группы"), name))
        return;
    RenameGroup(m_state.db, m_state.warehouse, path, name);
    ZapGrTov();
    Refresh_ALL();
}

void TFSprTov::FindInColumn(const QString &text)
{
    if (text.isEmpty())
        return;
    const int column = std::max(0, m_goods->currentColumn());
    for (int row = 0; row < m_goods->rowCount(); ++row)
        if (m_goods->item(row, column)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_goods->setCurrentCell(row, column);
            return;
        }
}

void TFSprTov::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (QWidget *w = parentWidget(); w && w->inherits("QMdiSubWindow"))
            w->close();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFSprTov::eventFilter(QObject *watched, QEvent *event)
{
    // A character typed in the list starts the search in its current column.
    if (watched == m_goods && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() == 1 && typed[0].isPrint()) {
            if (!QStringLiteral(" ',-.").contains(typed[0])) {
                m_find->setFocus();
                m_find->setText(typed);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace stockmini
