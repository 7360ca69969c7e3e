/*
 * Shows the rows behind an address typed, picked from a file dialog or chosen in a tree of server
 * tables. These ways in put their text on the address line and run Execute, which passes it to
 * open. That either loads a result into the table model or, for an outside address, hands it to
 * the desktop and records it in the Back and Forward list. Cell edits, from the grid or the
 * separate text window, go through the model's setData into the local table. The address list is
 * loaded when the window is built and saved when it is destroyed.
 */
#include "tvrx_cs/exchange/FileViewer.h"

#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Upper limit for a column's width, counted in widths of the digit 0.
constexpr int kViewerColumnChars = 40;

// An mrl::Error carries its text as a QString; other exceptions give bytes, read here in the local
// 8-bit encoding.
void viewerShowError(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const mrl::Error *>(&e))
        ShowError(error->message());
    else
        ShowError(QString::fromLocal8Bit(e.what()));
}

} // namespace

// ---- TViewResultModel --------------------------------------------------------

TViewResultModel::TViewResultModel(TViewerLocalTables &local, QObject *parent)
    : QAbstractTableModel(parent), m_local(local)
{
}

// The reset makes the views drop their indexes into the old rows, persistent ones included, so a
// pending edit has to be committed before this call.
void TViewResultModel::setResult(TViewResult result)
{
    beginResetModel();
    m_result = std::move(result);
    endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children.
int TViewResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_result.rows.rowCount();
}

int TViewResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_result.rows.fields.size());
}

QVariant TViewResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = m_result.rows.rows[size_t(index.row())].value(index.column());
    const QString text = ViewerCellText(v, m_result.dateColumns.contains(index.column()));
    // The editor gets the text without surrounding blanks, while the grid shows it as formatted.
    return role == Qt::EditRole ? QVariant(text.trimmed()) : QVariant(text);
}

QVariant TViewResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_result.rows.fields.value(section);
    // Rows are numbered from 1, which matches the rowid used in setData.
    return section + 1;
}

Qt::ItemFlags TViewResultModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_result.editable)
        f |= Qt::ItemIsEditable;
    return f;
}

// Writes the cell to the local table first and changes the copy in memory only after that worked.
// If the write or the read back throws, the error is shown, false is returned and the grid keeps
// the old value.
bool TViewResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_result.editable || role != Qt::EditRole || !index.isValid())
        return false;
    try {
        // The table was loaded afresh and is never shortened: row N is rowid N + 1.
        m_local.setValue(m_result.localTable, index.row() + 1, m_result.rows.fields[index.column()], value);
        // Reads the value back so that the grid shows what the table really holds, which may
        // differ from the text typed. Row 0 on screen is rowid 1 here.
        QVariant stored = m_local.db().scalar(
            QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE rowid = :r").arg(m_result.rows.fields[index.column()], m_result.localTable),
            {{"r", index.row() + 1}});
        m_result.rows.rows[size_t(index.row())][index.column()] = stored;
        emit dataChanged(index, index);
        return true;
    } catch (const std::exception &e) {
        viewerShowError(e);
        return false;
    }
}

// ---- TFrmSchema --------------------------------------------------------------

TFrmSchema::TFrmSchema(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("FrmSchema"));
    setWindowTitle(QStringLiteral("Объекты сервера"));
    Tree = new QTreeWidget;
    Tree->setHeaderHidden(true);
    Status = new QLabel;
    auto *root = new QTreeWidgetItem(Tree, {QStringLiteral("база")});
    // The node has no children yet, so without this policy it would show no expander and expand
    // would not be reached from it.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    auto *buttons = new QDialogButtonBox;
    QPushButton *chooseButton = buttons->addButton(QStringLiteral("Выбор"), QDialogButtonBox::ActionRole);
    QPushButton *exitButton = buttons->addButton(QStringLiteral("Выход"), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tree);
    layout->addWidget(Status);
    layout->addWidget(buttons);
    connect(Tree, &QTreeWidget::itemExpanded, this, &TFrmSchema::expand);
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        // The depth of the item tells its kind: no parent is the database, one level down a table,
        // two levels down a column.
        if (!item->parent())
            Status->setText(QStringLiteral("сервер\\база %1").arg(m_db.params().database.isEmpty()
                                                                      ? QFileInfo(m_db.params().path).fileName()
                                                                      : m_db.params().database));
        else if (!item->parent()->parent())
            Status->setText(QStringLiteral("таблица %1").arg(item->text(0)));
        else
            Status->setText(QStringLiteral("колонка %1\\таблица %2").arg(item->data(0, Qt::UserRole).toString(),
                                                                         item->parent()->text(0)));
    });
    connect(chooseButton, &QPushButton::clicked, this, &TFrmSchema::choose);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 520);
}

// Fills a node when it is first opened: the root with tables, a table with its columns. A node
// that already has children is left as it is, so the catalogue is not read again for it; columns
// have nothing below them.
void TFrmSchema::expand(QTreeWidgetItem *item)
{
    if (item->childCount() > 0 || (item->parent() && item->parent()->parent()))
        return;
    const mrl::db::Catalogue catalogue = m_db.catalogue();
    if (!item->parent()) {
        QStringList tables = catalogue.tableNames();
        std::sort(tables.begin(), tables.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        for (const QString &t : tables) {
            auto *node = new QTreeWidgetItem(item, {t});
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
        return;
    }
    for (const mrl::db::ColumnInfo &c : catalogue.columns(item->text(0))) {
        // The declared type is cut at its bracket because the length is added separately: NAME of
        // type VARCHAR(40), not null and without default, reads "NAME VARCHAR(40) NOT NULL". A
        // negative length leaves the brackets empty. The trim removes the blank left by an empty
        // default.
        auto *node = new QTreeWidgetItem(item, {QStringLiteral("%1 %2(%3) %4 %5")
                                                    .arg(c.name, c.declaredType.section(QLatin1Char('('), 0, 0),
                                                         c.length >= 0 ? QString::number(c.length) : QString(),
                                                         c.notNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"),
                                                         c.defaultValue)
                                                    .trimmed()});
        // The bare name is kept beside the composed caption, for the status line.
        node->setData(0, Qt::UserRole, c.name);
    }
}

void TFrmSchema::choose()
{
    QTreeWidgetItem *item = Tree->currentItem();
    if (!item || !item->parent())
        return;
    // A column answers with its parent's caption, which is the plain table name.
    m_chosen = item->parent()->parent() ? item->parent()->text(0) : item->text(0);
    accept();
}

QString ChooseServerTable(QWidget *parent)
{
    TFrmSchema schema(GetFreeDatabase(), parent);
    return ExecModal(schema) == QDialog::Accepted ? schema.chosenTable() : QString();
}

// ---- TFrmView ----------------------------------------------------------------

TFrmView::TFrmView(QWidget *parent) : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmView"));
    setWindowTitle(QStringLiteral("Посмотр ранее сохранённых данных"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *bar = addToolBar(QStringLiteral("Команды"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    const auto add = [&](const QString &caption, void (TFrmView::*slot)()) {
        QAction *a = bar->addAction(caption);
        // Runs each toolbar command behind one guard, since an exception must not escape into Qt's
        // event loop. mrl::Abort ends the command without a box; other standard exceptions are
        // shown.
        connect(a, &QAction::triggered, this, [this, slot] {
            try {
                (this->*slot)();
            } catch (const mrl::Abort &) {
            } catch (const std::exception &e) {
                viewerShowError(e);
            }
        });
        return a;
    };
    add(QStringLiteral("Открыть"), &TFrmView::OpenFile);
    add(QStringLiteral("сохранить"), &TFrmView::SaveResult);
    add(QStringLiteral("Назад"), &TFrmView::Back);
    add(QStringLiteral("Вперёд"), &TFrmView::Forward);
    add(QStringLiteral("объекты сервера"), &TFrmView::ShowServerObjects);
    add(QStringLiteral("правка SQL выражений"), &TFrmView::EditSql);
    add(QStringLiteral("Текстовое поле"), &TFrmView::ToggleTextField);
    QAction *exit = bar->addAction(QStringLiteral("Выход"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(new QLabel(QStringLiteral("адрес")));
    Urls = new QComboBox;
    Urls->setObjectName(QStringLiteral("Urls"));
    Urls->setEditable(true);
    Urls->setInsertPolicy(QComboBox::NoInsert);
    Urls->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addressRow->addWidget(Urls, 1);
    auto *run = new QPushButton(QStringLiteral("Выполнить"));
    addressRow->addWidget(run);
    layout->addLayout(addressRow);
    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("Grid"));
    // The model keeps a reference to m_local, so both must belong to the same window. It has to
    // exist before updateActions, which reads its result.
    Model = new TViewResultModel(m_local, this);
    Grid->setModel(Model);
    layout->addWidget(Grid, 1);
    setCentralWidget(central);
    Panel0 = new QLabel;
    Panel0->setMinimumWidth(130);
    Panel1 = new QLabel;
    statusBar()->addWidget(Panel0);
    statusBar()->addWidget(Panel1, 1);
    const auto execute = [this] {
        try {
            Execute();
        } catch (const std::exception &e) {
            viewerShowError(e);
        }
    };
    connect(run, &QPushButton::clicked, this, execute);
    connect(Urls->lineEdit(), &QLineEdit::returnPressed, this, execute);
    // The order matters: commitTextField still writes to the cell the text came from, and
    // bindTextField then moves on to the new one. The selection model exists only once setModel
    // has run, so this connection has to follow it.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        commitTextField();
        bindTextField();
    });

    m_history = LoadViewerHistory();
    Urls->addItems(m_history.urls);
    Urls->setEditText(m_history.urlsText);
    updateActions();
    resize(900, 560);
}

// Saves the address list and the text on the address line. Exceptions are swallowed because one
// leaving a destructor would end the program.
TFrmView::~TFrmView()
{
    try {
        m_history.urlsText = Urls->currentText();
        m_history.urls.clear();
        for (int i = 0; i < Urls->count(); ++i)
            m_history.urls << Urls->itemText(i);
        SaveViewerHistory(m_history);
    } catch (...) {
    }
}

// Finds an action by its exact caption, or gives null. The captions therefore serve as keys:
// changing one in the constructor means changing it in updateActions as well.
QAction *TFrmView::action(const QString &caption) const
{
    for (QAction *a : findChildren<QAction *>())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Brings the buttons in line with the current result and the place in the visited list. With three
// addresses and index 1, both Back and Forward are enabled; at index 2 only Back is. The starting
// index of -1 disables both.
void TFrmView::updateActions()
{
    action(QStringLiteral("сохранить"))->setEnabled(Model->result().fromServer);
    action(QStringLiteral("Назад"))->setEnabled(m_visitedIndex > 0);
    action(QStringLiteral("Вперёд"))->setEnabled(m_visitedIndex >= 0 && m_visitedIndex + 1 < m_visited.size());
}

// An address already in the list is not added a second time.
void TFrmView::rememberAddress(const QString &address)
{
    if (!address.isEmpty() && Urls->findText(address) < 0)
        Urls->addItem(address);
}

void TFrmView::Execute()
{
    open(Urls->currentText().trimmed());
}

// Loads an address into the grid or passes it on to navigate. The address is remembered before it
// is opened, so one that fails stays in the list for correction. An outside address leaves the
// grid and its result untouched.
void TFrmView::open(const QString &address)
{
    if (address.isEmpty())
        return;
    commitTextField(); // before the rows it edits go
    rememberAddress(address);
    Urls->setEditText(address);
    Panel1->clear();
    TViewResult r = OpenViewerAddress(GetFreeDatabase(), m_local, address);
    if (r.kind == TViewKind::Outside) {
        navigate(address);
        return;
    }
    // The labels are filled before the result is moved into the model, because r must not be read
    // after that.
    Panel0->setText(r.status);
    Panel1->setText(r.name + QStringLiteral("  ") + (r.editable ? QStringLiteral("Модиф.") : QStringLiteral("НЕ модиф.")));
    Model->setResult(std::move(r));
    Grid->resizeColumnsToContents();
    // Columns fit their contents, but none stays wider than the limit, so one long text cannot
    // push the others out of sight.
    const int widest = Grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kViewerColumnChars;
    for (int c = 0; c < Model->columnCount(); ++c)
        Grid->setColumnWidth(c, std::min(Grid->columnWidth(c), widest));
    // A model reset does not announce a new current cell by itself, so the text window is bound
    // again here.
    bindTextField();
    updateActions();
}

// Records an outside address and opens it. A known address only moves the index; a new one cuts
// off what lay ahead. With A, B, C and index 1, opening D leaves A, B, D and index 2, while
// opening C just moves to index 2. Addresses thus stay unique in the list.
void TFrmView::navigate(const QString &address)
{
    const int known = int(m_visited.indexOf(address));
    if (known >= 0) {
        m_visitedIndex = known;
    } else {
        m_visited = m_visited.mid(0, m_visitedIndex + 1);
        m_visited << address;
        m_visitedIndex = int(m_visited.size()) - 1;
    }
    Panel0->clear();
    Panel1->setText(address);
    updateActions();
    // The local folder serves as the working directory for a relative file name.
    QDesktopServices::openUrl(QUrl::fromUserInput(address, m_local.folder()));
}

void TFrmView::Back()
{
    if (m_visitedIndex > 0) {
        // The index is moved first; navigate then finds this same address in the list and settles
        // on the same index, so nothing is cut off.
        Urls->setEditText(m_visited[--m_visitedIndex]);
        navigate(Urls->currentText());
    }
}

void TFrmView::Forward()
{
    if (m_visitedIndex + 1 < m_visited.size()) {
        Urls->setEditText(m_visited[++m_visitedIndex]);
        navigate(Urls->currentText());
    }
}

void TFrmView::OpenFile()
{
    // Starts in the folder of the local tables when there is one, otherwise in the folder kept in
    // the history.
    QFileDialog d(this, QStringLiteral("Открыть"), m_local.folder().isEmpty() ? m_history.initialDir : m_local.folder());
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilters({QStringLiteral("Dbase (*.dbf *.DBF)"), QStringLiteral("Парадокc (*.Db)"), QStringLiteral("Excel (*.xl*)"),
                      QStringLiteral("Word (*.doc)"), QStringLiteral("Web (*.htm* *.xlm)"), QStringLiteral("Все файлы (*)")});
    if (ExecModal(d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    Urls->setEditText(d.selectedFiles().first());
    Execute();
}

void TFrmView::SaveResult()
{
    // The button is disabled in this case too, but the method is public and can be called
    // directly.
    if (!Model->result().fromServer)
        return;
    QFileDialog d(this, QStringLiteral("Сохранить"), m_history.initialDir);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setDefaultSuffix(QStringLiteral("dbf"));
    d.setNameFilters({QStringLiteral("Dbase (*.dbf)")});
    if (ExecModal(d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    SaveViewResultAsDbf(Model->result(), d.selectedFiles().first());
}

void TFrmView::ShowServerObjects()
{
    const QString table = ChooseServerTable(this);
    if (table.isEmpty())
        return;
    // The leading dot means an empty prefix, the form in which a server table is addressed.
    Urls->setEditText(QStringLiteral(".") + table);
    Execute();
    // Set after Execute, because open writes its own status into the same label.
    Panel0->setText(QStringLiteral("таблица сервера"));
}

// Edits the part of the address after the first dot and puts the prefix back afterwards.
// "sql.SELECT a.b FROM t" opens as "SELECT a.b FROM t", the later dot staying in the text. An
// empty or absent prefix becomes "sql". Only the address line changes; the statement runs when the
// user executes it.
void TFrmView::EditSql()
{
    const QString address = Urls->currentText();
    const int dot = int(address.indexOf(QLatin1Char('.')));
    QDialog d(this);
    d.setObjectName(QStringLiteral("SqlEdit"));
    d.setWindowTitle(QStringLiteral("Правка sql выражений"));
    d.resize(550, 350);
    auto *editor = new QPlainTextEdit(dot >= 0 ? address.mid(dot + 1) : address);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(&d);
    layout->addWidget(editor);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (ExecModal(d) != QDialog::Accepted)
        return;
    QString prefix = dot >= 0 ? address.left(dot).trimmed() : QString();
    if (prefix.isEmpty())
        prefix = QStringLiteral("sql");
    Urls->setEditText(QStringLiteral("%1.%2").arg(prefix, editor->toPlainText()));
}

// Opens the text window, or closes it if it is open; a non-null m_textWindow is the only sign of
// which applies.
void TFrmView::ToggleTextField()
{
    if (m_textWindow) {
        m_textWindow->close(); // finished: the edit is kept, the window goes
        return;
    }
    m_textWindow = new QDialog(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    m_textWindow->setObjectName(QStringLiteral("TextField"));
    m_textWindow->setWindowTitle(QStringLiteral("Просмотр"));
    m_textWindow->resize(550, 350);
    m_text = new QPlainTextEdit;
    auto *layout = new QVBoxLayout(m_textWindow);
    layout->addWidget(m_text);
    // Closed by the second press or by its own title bar.
    connect(m_textWindow, &QDialog::finished, this, [this] {
        // The text must be committed while m_text still exists. The window is released with
        // deleteLater because it is the sender of the signal being handled, and both pointers are
        // cleared so that a later press builds a new one.
        commitTextField();
        m_textWindow->deleteLater();
        m_textWindow = nullptr;
        m_text = nullptr;
    });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_textEdited = true; });
    bindTextField();
    m_textWindow->show();
}

// Loads the grid's current cell into the text window, read-only where the model does not allow
// editing. Without a text window it does nothing.
void TFrmView::bindTextField()
{
    if (!m_text)
        return;
    m_textIndex = Grid->currentIndex();
    m_text->setReadOnly(!(Model->flags(m_textIndex) & Qt::ItemIsEditable));
    m_text->setPlainText(m_textIndex.data(Qt::EditRole).toString());
    // Has to come last: setPlainText emits textChanged, which sets the flag as if the user had
    // typed.
    m_textEdited = false;
}

// Writes the text back only if it was changed and its cell still exists; the persistent index
// turns invalid once the model is reset.
void TFrmView::commitTextField()
{
    if (!m_text || !m_textIndex.isValid() || !m_textEdited)
        return;
    // Cleared before the write, so a text that setData rejects is reported once and not tried
    // again on the next cell change.
    m_textEdited = false;
    Model->setData(m_textIndex, m_text->toPlainText(), Qt::EditRole);
}

// Asks before closing. Once accepted, the window deletes itself, and its destructor saves the
// history.
void TFrmView::closeEvent(QCloseEvent *event)
{
    if (MessageDlg(QStringLiteral("Закрыть окно?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

// The window deletes itself on closing, so a caller must not delete the returned pointer
// afterwards or use it then. The folder is set after construction because the constructor loads
// the history and would overwrite it; a blank one keeps the loaded folder.
TFrmView *ShowFileViewer(const QString &folder, QWidget *parent)
{
    auto *view = new TFrmView(parent);
    if (!folder.trimmed().isEmpty())
        view->setInitialDir(folder.trimmed());
    view->show();
    return view;
}

void RegisterFileViewer()
{
    RegisterMenuOperation(QStringLiteral("ShowFileViewer"), [](const TMenuCall &call) {
        // With no argument the folder is empty and the kept one stays in force.
        ShowFileViewer(call.args.value(0).toString(), call.form);
        return QVariant();
    });
}

} // namespace tvrx
