/*
 * Two dialogs edit the supplier price imports. TvwPriceImports loads them into m_prices, shows one
 * table row per entry and hands the current entry by reference to TedPriceMappings, whose handlers
 * write into it at once. Each table is rebuilt from the list behind it, so a row number is also an
 * index into that list; sorting a table would break this. Save passes the whole of m_prices on for
 * storing.
 */
#include "clientui/PriceImportSetup.h"

#include "clientui/MessageDlg.h"
#include "clientui/PriceImportRun.h"
#include "clientui/ProductGroupTree.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

QTableWidget *table(const QStringList &captions, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(captions.size()), parent);
    t->setHorizontalHeaderLabels(captions);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    return t;
}

// The row must exist already. setItem takes ownership of the new item and deletes the one it
// replaces, so a row can be rewritten in place.
void setRow(QTableWidget *t, int row, const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(texts[c]));
}

} // namespace

// The price is held by reference and edited in place, so it must outlive the dialog. The fields
// are filled before the signals are connected: otherwise the initial index changes could overwrite
// a stored supplier or module that the lists don't offer.
TedPriceMappings::TedPriceMappings(mrl::db::Database db, TFPPrice &price, const QList<TAddInCollectionItem> &readers,
                                   QWidget *parent)
    : QDialog(parent), m_price(price), m_readers(readers)
{
    setWindowTitle(QStringLiteral("Настройка колонок в прайсе"));
    m_suppliers = new QComboBox(this);
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER, NAME_USER FROM _PARTNER WHERE MY_ORGANIZ = 'Т' ORDER BY NAME_USER"));
    q.exec();
    // The name is shown and N_USER is the item data. Both are trimmed, so padding can't spoil the
    // findData match below, which gives -1, no selection, for an unknown supplier.
    while (q.next())
        m_suppliers->addItem(q.value(1).toString().trimmed(), q.value(0).toString().trimmed());
    m_suppliers->setCurrentIndex(m_suppliers->findData(price.supplierName));
    m_path = new QLineEdit(price.sourceName, this);
    m_path->setReadOnly(true);
    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    m_programs = new QComboBox(this);
    int chosen = -1;
    for (const TAddInCollectionItem &r : m_readers) {
        m_programs->addItem(r.description);
        // The first match wins. The library name is compared without case but the init data
        // exactly, which tells apart two entries of the same library.
        if (chosen < 0 && r.dllName.compare(price.libName, Qt::CaseInsensitive) == 0 && r.initData == price.initData)
            chosen = m_programs->count() - 1;
    }
    // A module no longer configured shows none.
    m_programs->setCurrentIndex(chosen);
    m_column = new QSpinBox(this);
    m_column->setRange(0, 999);
    m_free = new QListWidget(this);
    m_layout = table({QStringLiteral("Номер"), QStringLiteral("Значение")}, this);
    auto *add = new QPushButton(QStringLiteral("Добавить"), this);
    auto *remove = new QPushButton(QStringLiteral("Удалить"), this);

    auto *path = new QHBoxLayout;
    path->addWidget(m_path, 1);
    path->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Поставщик"), m_suppliers);
    form->addRow(QStringLiteral("Путь к файлу прайса поставщика"), path);
    form->addRow(QStringLiteral("Программа обработки"), m_programs);
    form->addRow(QStringLiteral("Номер колонки"), m_column);
    auto *lists = new QHBoxLayout;
    auto *freeSide = new QVBoxLayout;
    freeSide->addWidget(new QLabel(QStringLiteral("Колонки в прайсе"), this));
    freeSide->addWidget(m_free);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    lists->addLayout(freeSide);
    lists->addLayout(buttons);
    lists->addWidget(m_layout, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(lists);
    resize(640, 420);
    showLayout();

    connect(m_suppliers, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_price.supplierName = m_suppliers->itemData(i).toString(); });
    connect(m_programs, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The combo box was filled in m_readers order, so its index picks the reader directly; -1,
        // nothing selected, leaves the price as it was.
        if (i < 0 || i >= m_readers.size())
            return;
        m_price.prgName = m_readers[i].description;
        m_price.libName = m_readers[i].dllName;
        m_price.initData = m_readers[i].initData;
    });
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), m_price.sourceName, QStringLiteral("Все файлы (*.*)"));
        if (file.isEmpty())
            return;
        m_price.sourceName = file;
        m_path->setText(file);
    });
    connect(add, &QPushButton::clicked, this, &TedPriceMappings::AddMapping);
    connect(remove, &QPushButton::clicked, this, &TedPriceMappings::RemoveMapping);
}

// Row n of the table is m_price.columns[n], which RemoveMapping relies on. The free list gets the
// names not yet mapped: with names A, B, C and a column {3, B}, the table shows 3 and B, the free
// list A and C.
void TedPriceMappings::showLayout()
{
    m_free->clear();
    m_layout->setRowCount(0);
    QStringList free = PriceColumnNames();
    for (const auto &c : std::as_const(m_price.columns)) {
        free.removeAll(c.second);
        const int row = m_layout->rowCount();
        m_layout->insertRow(row);
        setRow(m_layout, row, {QString::number(c.first), c.second});
    }
    m_free->addItems(free);
}

// Needs a selected free name and an unused column number. A name can't be mapped twice here, since
// showLayout takes mapped names off the free list.
void TedPriceMappings::AddMapping()
{
    QListWidgetItem *name = m_free->currentItem();
    if (!name)
        return;
    for (const auto &c : std::as_const(m_price.columns))
        if (c.first == m_column->value()) {
            ShowInfo(QStringLiteral("Колонка с таким номером уже существует"));
            return;
        }
    m_price.columns.append({m_column->value(), name->text()});
    showLayout();
}

void TedPriceMappings::RemoveMapping()
{
    const int row = m_layout->currentRow();
    if (row < 0 || row >= m_price.columns.size())
        return;
    m_price.columns.removeAt(row);
    showLayout();
}

TvwPriceImports::TvwPriceImports(mrl::db::Database db, QList<TAddInCollectionItem> readers, TAddInFolders folders,
                                 IMrlAddInHostInfo *host, QWidget *parent)
    : QDialog(parent), m_db(db), m_readers(std::move(readers)), m_folders(std::move(folders)), m_host(host)
{
    setWindowTitle(QStringLiteral("Настройка импорта прайсов"));
    auto *tools = new QToolBar(this);
    const struct {
        const char *caption;
        void (TvwPriceImports::*run)();
    } actions[] = {{"Сохранить", &TvwPriceImports::Save}, {"Добавить", &TvwPriceImports::Add},
                   {"Удалить", &TvwPriceImports::Remove},  {"Изменить", &TvwPriceImports::Edit},
                   {"Выполнить", &TvwPriceImports::Execute}};
    for (const auto &a : actions) {
        // Copied for the lambda, because the actions array is gone by the time a button is
        // clicked.
        const auto run = a.run;
        connect(tools->addAction(QString::fromUtf8(a.caption)), &QAction::triggered, this,
                [this, run] { RunShowingRefusal([&] { (this->*run)(); }); });
    }
    m_list = table({QStringLiteral("Файл прайса"), QStringLiteral("Поставщик"), QStringLiteral("Импорт")}, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_list);
    resize(720, 360);
    m_prices = LoadPriceImports(m_db);
    Refill();
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { RunShowingRefusal([this] { Edit(); }); });
}

int TvwPriceImports::current() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < m_prices.size() ? row : -1;
}

void TvwPriceImports::Refill()
{
    // Read before the row count changes, as shrinking the table can move the current row.
    const int keep = m_list->currentRow();
    m_list->setRowCount(int(m_prices.size()));
    for (int i = 0; i < m_prices.size(); ++i)
        setRow(m_list, i, {m_prices[i].sourceName, m_prices[i].supplierName, m_prices[i].prgName});
    // Keeps the position within the new bounds: after the last of three entries is removed, keep
    // is 2 and row 1 becomes current. With no entries left the row is -1, so no cell is current.
    m_list->setCurrentCell(std::min(std::max(keep, 0), int(m_prices.size()) - 1), 0);
}

void TvwPriceImports::Save()
{
    StorePriceImports(m_db, m_prices);
}

// The row is created and made current first, because Edit works on the current row; its cells are
// filled by Refill once the editor closes.
void TvwPriceImports::Add()
{
    m_prices.append(TFPPrice{});
    m_list->setRowCount(int(m_prices.size()));
    m_list->setCurrentCell(int(m_prices.size()) - 1, 0);
    Edit();
}

void TvwPriceImports::Edit()
{
    const int i = current();
    if (i < 0)
        return;
    // The editor holds a reference into m_prices, so the list must not grow or shrink while it
    // runs. The dialog result isn't looked at: the changes are already in the entry.
    TedPriceMappings editor(m_db, m_prices[i], m_readers, this);
    ExecModal(editor);
    Refill();
}

void TvwPriceImports::Remove()
{
    const int i = current();
    if (i < 0)
        return;
    m_prices.removeAt(i);
    Refill();
}

// Runs the entry as it stands in the window, stored or not.
void TvwPriceImports::Execute()
{
    const int i = current();
    if (i >= 0)
        ExecutePriceImport(m_db, m_prices[i], m_folders, m_host, this);
}

} // namespace tvrx
