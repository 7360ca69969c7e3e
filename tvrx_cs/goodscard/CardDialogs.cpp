/*
 * Implements the dialogs opened from a goods card, each a thin layer of widgets over a model
 * object or a row it holds. In the property grid a typed or chosen value is checked by m_list,
 * kept in m_pending, written by PostPendingEdit() and shown again by fill(). The group dialog
 * loads tree nodes as they are expanded and reads attributes for the selected one. The price
 * dialog keeps its numbers in m_row, where field handlers recompute them, and row() adds the texts
 * at the end. The free functions build a dialog, run it modally and pass its outcome to the
 * caller.
 */
#include "tvrx_cs/goodscard/CardDialogs.h"

#include "tvrx_cs/catalogue/GetPost.h"
#include "tvrx_cs/catalogue/model/PropMasks.h"

#include "tvrx_cs/goodscard/model/ArticleText.h"
#include "tvrx_cs/goodscard/model/CardText.h"
#include "tvrx_cs/goodscard/model/GoodsCard.h"
#include "tvrx_cs/documents/model/StorageCells.h"
#include "clientui/MessageDlg.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

// ------------------------------------------------------------ property values

namespace {

// A value is typed under the input mask of its property code, if it has one.
class PropValueMaskDelegate : public QStyledItemDelegate {
public:
    PropValueMaskDelegate(mrl::db::Database db, QObject *parent) : QStyledItemDelegate(parent), m_db(std::move(db)) {}

    // The standard editor is kept, and a QLineEdit gets an input mask when the row's property has
    // one. Properties without a mask are typed freely.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && !maskOf(index).isEmpty())
            line->setInputMask(QtInputMask(maskOf(index)).inputMask);
        return editor;
    }
    // displayText() still holds the blank characters of the input mask, which text() would drop,
    // so MaskedValueText() gets the value with its positions intact. Setting the model data then
    // raises cellChanged, which leads to cellEdited().
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        const QString mask = maskOf(index);
        if (line && !mask.isEmpty())
            model->setData(index, MaskedValueText(mask, line->displayText()));
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // The property code is read from column 0 of the same row, so that column must hold the plain
    // number in stored and newly added rows alike. A mask that the lookup leaves empty means free
    // typing.
    QString maskOf(const QModelIndex &index) const
    {
        QString mask;
        GetArticlePropMask(m_db, index.sibling(index.row(), 0).data().toInt(), mask);
        return mask;
    }
    mrl::db::Database m_db;
};

} // namespace

// The widgets are built before fill() and fillCells() run at the end, since both write straight
// into the grids. The database handle is moved into m_list, so later code asks m_list.database()
// for it.
TfrmArtcPVList::TfrmArtcPVList(mrl::db::Database db, const QString &article, int warehouseId, QWidget *parent)
    : QDialog(parent), m_list(std::move(db), article), m_warehouse(warehouseId)
{
    setWindowTitle(QStringLiteral("Дополнительные параметры товара"));
    auto *layout = new QVBoxLayout(this);
    m_articleBox = new QWidget(this);
    auto *top = new QHBoxLayout(m_articleBox);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new QLabel(QStringLiteral("Товар (артикул)"), m_articleBox));
    auto *code = new QLineEdit(article, m_articleBox);
    code->setReadOnly(true);
    top->addWidget(code, 1);
    layout->addWidget(m_articleBox);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto *propsPage = new QWidget(pages);
    auto *props = new QVBoxLayout(propsPage);
    props->setContentsMargins(0, 0, 0, 0);
    pages->addTab(propsPage, QStringLiteral("Дополнительные свойства"));
    m_grid = new QTableWidget(0, 3, propsPage);
    m_grid->setObjectName(QStringLiteral("GridProps"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Значение")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // One table gives the grid its context menu and its keys: with ActionsContextMenu the actions
    // added to the grid are its menu.
    const struct {
        const char *caption;
        const char *keys;
        void (TfrmArtcPVList::*run)();
    } items[] = {{"Добавить", "Ins", &TfrmArtcPVList::addRow},
                 {"Удалить", "Ctrl+Del", &TfrmArtcPVList::deleteRow},
                 {"Копировать из...", "Ctrl+C", &TfrmArtcPVList::copyFrom},
                 {"Список значений", "F8", &TfrmArtcPVList::chooseValue},
                 {"Обновить", "Alt+F10", &TfrmArtcPVList::fill}};
    for (const auto &item : items) {
        auto *a = new QAction(QString::fromUtf8(item.caption), m_grid);
        a->setShortcut(QKeySequence(QString::fromLatin1(item.keys)));
        // The keys work while the grid itself has the focus. Inside an open cell editor Ctrl+C
        // therefore stays the usual text copy and does not start copyFrom().
        a->setShortcutContext(Qt::WidgetShortcut);
        const auto run = item.run;
        connect(a, &QAction::triggered, this, [this, run] {
            // fill() shows what m_list already holds, so the refresh command has to reload the
            // list from the database first.
            if (run == &TfrmArtcPVList::fill)
                m_list.reload();
            (this->*run)();
        });
        m_grid->addAction(a);
    }
    // The view does not take ownership of a delegate; m_grid as its parent deletes it.
    m_grid->setItemDelegateForColumn(2, new PropValueMaskDelegate(m_list.database(), m_grid));
    // cellChanged comes for items set by code as well as for typed text, which is why code that
    // fills the grid raises m_filling.
    connect(m_grid, &QTableWidget::cellChanged, this, &TfrmArtcPVList::cellEdited);
    props->addWidget(m_grid, 1);

    auto *cellsPage = new QWidget(pages);
    auto *cells = new QVBoxLayout(cellsPage);
    cells->setContentsMargins(0, 0, 0, 0);
    m_cells = new QTableWidget(0, 2, cellsPage);
    m_cells->setObjectName(QStringLiteral("GridCells"));
    m_cells->setHorizontalHeaderLabels({QStringLiteral("Ячейка"), QStringLiteral("Путь")});
    m_cells->horizontalHeader()->setStretchLastSection(true);
    m_cells->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cells->setSelectionBehavior(QAbstractItemView::SelectRows);
    cells->addWidget(m_cells, 1);
    auto *cellButtons = new QHBoxLayout;
    m_showPaths = new QCheckBox(QStringLiteral("Отображать пути"), cellsPage);
    m_showPaths->setObjectName(QStringLiteral("CheckBoxPath"));
    connect(m_showPaths, &QCheckBox::toggled, this, &TfrmArtcPVList::fillCells);
    cellButtons->addWidget(m_showPaths);
    cellButtons->addStretch(1);
    auto *removeCell = new QPushButton(QStringLiteral("Удалить ячейку"), cellsPage);
    removeCell->setObjectName(QStringLiteral("BtnDelCell"));
    connect(removeCell, &QPushButton::clicked, this, &TfrmArtcPVList::deleteCell);
    cellButtons->addWidget(removeCell);
    cells->addLayout(cellButtons);
    pages->addTab(cellsPage, QStringLiteral("Список допустимых ячеек"));
    layout->addWidget(pages, 1);
    m_bottom = new QWidget(this);
    auto *bottom = new QHBoxLayout(m_bottom);
    bottom->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), m_bottom);
    // A value still held in m_pending is posted before the dialog closes.
    connect(close, &QPushButton::clicked, this, [this] {
        PostPendingEdit();
        accept();
    });
    bottom->addWidget(close);
    layout->addWidget(m_bottom);
    resize(460, 320);
    fill();
    try {
        fillCells();
    } catch (const mrl::Error &e) {
        // A database without the cell tables keeps the properties usable.
        ShowError(e.message());
    }
}

// Reads the permitted cells again on every call, also when the path box is toggled. Row r of the
// grid and m_cellIds[r] belong to the same cell, so both are rebuilt together and the grid must
// not be sorted on its own.
void TfrmArtcPVList::fillCells()
{
    const QList<TPermittedCell> cells = PermittedCells(m_list.database(), m_list.article(), m_warehouse);
    const bool paths = m_showPaths->isChecked();
    m_cellIds.clear();
    m_cells->setRowCount(int(cells.size()));
    for (int r = 0; r < cells.size(); ++r) {
        m_cellIds << cells[r].cellId;
        m_cells->setItem(r, 0, new QTableWidgetItem(cells[r].name));
        // A path takes a lookup of its own for every row, so it is fetched just while the box is
        // ticked. The shown text is cut to 128 characters.
        m_cells->setItem(r, 1, new QTableWidgetItem(paths ? GetCellPath(m_list.database(), cells[r].cellWayId).left(128)
                                                          : QString()));
    }
}

// Withdraws the article's permission for the current cell in this warehouse; the cell's id comes
// from m_cellIds by row. The grid is read again when the withdrawal reports success.
void TfrmArtcPVList::deleteCell()
{
    const int r = m_cells->currentRow();
    // currentRow() is -1 when no cell is current.
    if (r < 0 || r >= m_cellIds.size())
        return;
    if (MessageDlg(QStringLiteral("Снять доступ к товару у ячейки?"), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        if (WithdrawCellPermission(m_list.database(), m_list.article(), m_warehouse, m_cellIds[r]))
            fillCells();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Turns the dialog into a plain child widget that a host can place in its layout. Qt hides a
// widget when its window flags are changed, so the host has to see to it that it is shown
// afterwards. The Close button is hidden too, so a pending value is then posted by a call to
// PostPendingEdit().
void TfrmArtcPVList::embed()
{
    m_bottom->hide();
    m_articleBox->hide();
    setWindowFlags(Qt::Widget);
}

// Rebuilds the grid from m_list, so that row r shows values()[r]; cellEdited(), deleteRow() and
// chooseValue() rely on this match. It also drops m_pending, and with it a row that was added but
// not posted.
void TfrmArtcPVList::fill()
{
    // Without the flag each setItem() on the value column would run cellEdited() and post the
    // value that is just being shown.
    m_filling = true;
    m_pending.reset();
    const auto &values = m_list.values();
    m_grid->setRowCount(int(values.size()));
    for (int r = 0; r < values.size(); ++r) {
        // kind() gives null for a code it has no description for; the row then appears with an
        // empty name.
        const card::PropKind *k = m_list.kind(values[r].code);
        auto *code = new QTableWidgetItem(QString::number(values[r].code));
        // The code and the name stay read-only, because the mask lookup takes the code from the
        // grid.
        code->setFlags(code->flags() & ~Qt::ItemIsEditable);
        auto *descr = new QTableWidgetItem(k ? k->description : QString());
        descr->setFlags(descr->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(r, 0, code);
        m_grid->setItem(r, 1, descr);
        m_grid->setItem(r, 2, new QTableWidgetItem(values[r].text));
    }
    m_filling = false;
}

// Appends a row for a property the article does not have yet. The new value lives in m_pending and
// not in m_list, so its row number equals values().size(): with three stored values the new row is
// number 3. It reaches the database when its text is entered and posted.
void TfrmArtcPVList::addRow()
{
    QStringList offered;
    for (const card::PropKind &k : m_list.freeKinds())
        offered << QStringLiteral("%1 %2").arg(k.code).arg(k.description);
    // With no free property left there is nothing to offer, and the command ends quietly.
    if (offered.isEmpty())
        return;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, QStringLiteral("Добавить"), QStringLiteral("Свойство"), offered, 0,
                                                 false, &ok);
    if (!ok)
        return;
    // The code is read back from the chosen text. For "12 Размер по высоте" section 0 gives 12,
    // and section 1 up to the end gives the whole name with its inner spaces.
    const int code = chosen.section(QLatin1Char(' '), 0, 0).toInt();
    QString mask;
    GetArticlePropMask(m_list.database(), code, mask);
    m_pending = std::make_unique<card::PropValue>(m_list.newValue(code, mask));
    // Setting the value cell would otherwise count as an edit and post the new row before anything
    // was typed.
    m_filling = true;
    const int r = m_grid->rowCount();
    m_grid->insertRow(r);
    m_grid->setItem(r, 0, new QTableWidgetItem(QString::number(m_pending->code)));
    m_grid->setItem(r, 1, new QTableWidgetItem(chosen.section(QLatin1Char(' '), 1)));
    m_grid->setItem(r, 2, new QTableWidgetItem(m_pending->text));
    m_filling = false;
    // The value cell becomes current, ready for typing.
    m_grid->setCurrentCell(r, 2);
}

// Handles a change in the value column: the text is checked by enterText(), and an accepted value
// goes through m_pending to PostPendingEdit(). A refused text is reported and the cell goes back
// to value.text.
void TfrmArtcPVList::cellEdited(int row, int column)
{
    if (m_filling || column != 2)
        return;
    // With three stored values, rows 0 to 2 give a copy from the list, and row 3 is the one
    // addRow() appended, taken from m_pending. A row past the stored ones therefore needs
    // m_pending to be set. Working on a copy leaves the list untouched until posting.
    card::PropValue value = row < m_list.values().size() ? m_list.values()[row] : *m_pending;
    QString error;
    if (!m_list.enterText(value, m_grid->item(row, 2)->text(), error)) {
        MessageDlg(error, TMsgKind::Warning, QMessageBox::Ok);
        // setText() raises cellChanged again; the flag keeps the restored text from being handled
        // as a new edit.
        m_filling = true;
        m_grid->item(row, 2)->setText(value.text);
        m_filling = false;
        return;
    }
    m_pending = std::make_unique<card::PropValue>(value);
    PostPendingEdit();
}

// Writes m_pending through m_list and does nothing when it is empty. After success fill() clears
// m_pending and shows the stored state. After a refusal m_pending is kept, so the next call tries
// the same value again.
void TfrmArtcPVList::PostPendingEdit()
{
    if (!m_pending)
        return;
    QString error;
    if (!m_list.post(*m_pending, error)) {
        MessageDlg(error, TMsgKind::Error, QMessageBox::Ok);
        return; // the row stays for correction
    }
    fill();
}

// Works on stored rows, which have an id to delete by; the row appended by addRow() lies past
// values().size() and is passed over. fill() follows a refusal as well, so the grid matches the
// list again.
void TfrmArtcPVList::deleteRow()
{
    const int r = m_grid->currentRow();
    if (r < 0 || r >= m_list.values().size())
        return;
    if (MessageDlg(QStringLiteral("Удалить свойство в контексте товара?"), TMsgKind::Confirmation,
                   QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    QString error;
    if (!m_list.remove(m_list.values()[r].id, error))
        MessageDlg(error, TMsgKind::Error, QMessageBox::Ok);
    fill();
}

// Sets the current row's value from a list instead of by typing. The choice passes the same
// enterText() check and the same posting as typed text.
void TfrmArtcPVList::chooseValue()
{
    const int r = m_grid->currentRow();
    if (r < 0)
        return;
    // The row is looked up as in cellEdited(), but a row with neither a stored nor a pending value
    // gets a default PropValue. A code of 0 then ends the command.
    card::PropValue value = r < m_list.values().size() ? m_list.values()[r] : (m_pending ? *m_pending : card::PropValue());
    if (value.code == 0)
        return;
    const card::PropKind *kind = m_list.kind(value.code);
    QString chosen;
    // An empty choice counts as a cancelled one, so a value cannot be blanked this way. The type
    // passed is empty when the code has no kind.
    if (!ChoosePropValue(value.code, kind ? QString(kind->type) : QString(), chosen, this, m_list.database()) || chosen.isEmpty())
        return;
    // The question guards a stored value. It is left out while a value is pending, as a newly
    // added row has nothing stored to overwrite.
    if (!m_pending && MessageDlg(QStringLiteral("Изменить текущее значение?"), TMsgKind::Confirmation,
                                 QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    QString error;
    if (!m_list.enterText(value, chosen, error)) {
        MessageDlg(error, TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    m_pending = std::make_unique<card::PropValue>(value);
    PostPendingEdit();
}

// Replaces this article's properties with those of another one. The box starts with the current
// article, and a blank entry cancels. fill() runs after an error too, so the grid shows what the
// list then holds.
void TfrmArtcPVList::copyFrom()
{
    QString source = m_list.article();
    if (!InputQuery(QStringLiteral("Выбор артикула товара"), QStringLiteral("Артикул"), source) ||
        source.trimmed().isEmpty())
        return;
    const QString current = m_list.article();
    // arg() with two arguments fills both places in one pass, so a percent sign inside an article
    // code is not taken for a place marker.
    const QString question = QStringLiteral("Присвоение всех параметров артикулу \"%1\". Источник - артикул \"%2\".").arg(current, source) +
                             QStringLiteral("Все существующие свойства артикула \"%1\" будут уничтожены. Продолжать?").arg(current);
    if (MessageDlg(question, TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    try {
        m_list.copyFrom(source.trimmed());
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    fill();
}

// The widget is returned without being shown, and a non-null owner deletes it under Qt's parent
// rule.
TfrmArtcPVList *CreateArticlePropList(QWidget *owner, mrl::db::Database db, const QString &article, int warehouseId)
{
    return new TfrmArtcPVList(std::move(db), article, warehouseId, owner);
}

// The Close button calls accept() and so gives true; Esc rejects the dialog and gives false.
bool ShowArticlePropList(mrl::db::Database db, const QString &article, int warehouseId, QWidget *parent)
{
    TfrmArtcPVList w(std::move(db), article, warehouseId, parent);
    return ExecModal(w) == QDialog::Accepted;
}

// ------------------------------------------------------------------ text

TArtMemoForm::TArtMemoForm(mrl::db::Database db, int warehouseId, const QString &article, const QString &name,
                           QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_warehouse(warehouseId), m_article(article)
{
    setWindowTitle(QStringLiteral("Текст товара \"%1\"").arg(name));
    auto *layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setPlainText(card::LoadArticleText(m_db, m_warehouse, m_article));
    // The memo handles key presses itself, so Enter has to be caught by a filter on it before it
    // arrives there.
    m_memo->installEventFilter(this);
    layout->addWidget(m_memo, 1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TArtMemoForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TArtMemoForm::reject);
    layout->addWidget(buttons);
    resize(480, 300);
}

bool TArtMemoForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter starts no new line: the text is one line.
    if (watched == m_memo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true stops the
        // event before the memo sees it; other keys go on as usual.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Saves first and closes after that, so the dialog stays open when saving fails and the user can
// try again or cancel.
void TArtMemoForm::accept()
{
    try {
        card::SaveArticleText(m_db, m_warehouse, m_article, m_memo->toPlainText());
    } catch (const mrl::Error &e) {
        ShowError(e.message()); // the text stays as typed
        return;
    }
    QDialog::accept();
}

// The result of the dialog is not needed here, because accept() has already saved the text.
void ShowArticleText(mrl::db::Database db, int warehouseId, const QString &article, const QString &name,
                     QWidget *parent)
{
    TArtMemoForm w(std::move(db), warehouseId, article, name, parent);
    ExecModal(w);
}

// ------------------------------------------------------ group and attributes

TSelGrAttrForm::TSelGrAttrForm(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_choice(std::move(db))
{
    setWindowTitle(QStringLiteral("Выберите группу и атрибуты"));
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    m_tree = new QTreeWidget(split);
    m_tree->setHeaderHidden(true);
    m_attrs = new QTableWidget(0, 2, split);
    m_attrs->setHorizontalHeaderLabels({QStringLiteral("Атрибут"), QStringLiteral("Значение")});
    m_attrs->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(split, 1);
    m_formName = new QCheckBox(QStringLiteral("Формировать наименование"), this);
    m_formName->setChecked(true);
    layout->addWidget(m_formName);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TSelGrAttrForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSelGrAttrForm::reject);
    layout->addWidget(buttons);
    // At the start the top nodes go into the tree; nodes below them that are not loaded wait for
    // their parent to be expanded.
    for (int n : m_choice.topNodes())
        addChildren(nullptr, n);
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        // A single child numbered below zero is the placeholder put in by addChildren(). Real
        // nodes are numbered from 0, so a second expansion finds real children and loads nothing
        // again.
        if (item->childCount() == 1 && item->child(0)->data(0, Qt::UserRole).toInt() < 0) {
            delete item->takeChild(0);
            const int node = item->data(0, Qt::UserRole).toInt();
            // expand() must come before the loop, since it is what fills the node's list of
            // children.
            m_choice.expand(node);
            for (int c : m_choice.nodes()[node].children)
                addChildren(item, c);
        }
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The item is null when the tree is cleared, and a placeholder carries -1; neither can be
        // selected in m_choice.
        if (item && item->data(0, Qt::UserRole).toInt() >= 0) {
            m_choice.select(item->data(0, Qt::UserRole).toInt());
            fillAttributes();
        }
    });
    // A double click on an attribute offers the values allowed for that row. The grid is then
    // filled from m_choice again, so it shows what setValue() made of the choice.
    connect(m_attrs, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        bool ok = false;
        const QString v = QInputDialog::getItem(this, m_choice.attributes()[row].name, QStringLiteral("Значение"),
                                                m_choice.allowedValues(row), 0, false, &ok);
        if (ok) {
            m_choice.setValue(row, v);
            fillAttributes();
        }
    });
    // The tree width is kept between openings: the destructor writes "TreeWidth" and this line
    // reads it, with 217 when nothing is stored.
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("SelGrAttrForm"));
    m_tree->setMinimumWidth(cfg.ReadInteger(QStringLiteral("TreeWidth"), 217));
    resize(560, 380);
}

// The width is stored after Cancel as well as after OK. m_tree can still be read here, because
// QWidget deletes its children after this body has run.
TSelGrAttrForm::~TSelGrAttrForm()
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("SelGrAttrForm"));
    cfg.WriteInteger(QStringLiteral("TreeWidth"), m_tree->width());
}

// Adds the node itself and, recursively, those of its descendants that are already loaded. A null
// parent puts it at the top level. The node number kept in Qt::UserRole is the index into
// m_choice.nodes() that the handlers use.
void TSelGrAttrForm::addChildren(QTreeWidgetItem *parent, int node)
{
    const card::GroupNode &n = m_choice.nodes()[node];
    auto *item = parent ? new QTreeWidgetItem(parent, {n.text}) : new QTreeWidgetItem(m_tree, {n.text});
    item->setData(0, Qt::UserRole, node);
    if (!n.active)
        item->setForeground(0, Qt::gray);
    // Without any child Qt draws no expand arrow and itemExpanded would not come, so a node that
    // is not loaded gets a placeholder numbered -1.
    if (n.hasChildren && !n.loaded) {
        auto *placeholder = new QTreeWidgetItem(item);
        placeholder->setData(0, Qt::UserRole, -1);
    } else {
        for (int c : n.children)
            addChildren(item, c);
    }
}

// Opens the tree at a given path. The model goes first and loads the nodes on the way; the tree is
// then rebuilt from it, so the items of those nodes exist when the search begins. A negative node
// means the path led nowhere, and the tree stays without a selection.
void TSelGrAttrForm::followPath(const card::GroupPath &p)
{
    const int node = m_choice.followPath(p);
    m_tree->clear();
    for (int n : m_choice.topNodes())
        addChildren(nullptr, n);
    if (node < 0)
        return;
    // The items of the path are there now: find the selected one.
    QList<QTreeWidgetItem *> stack;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        stack << m_tree->topLevelItem(i);
    // Despite its name the list works as a queue: items are taken from the front and children
    // added at the back, so the tree is searched level by level.
    while (!stack.isEmpty()) {
        QTreeWidgetItem *item = stack.takeFirst();
        if (item->data(0, Qt::UserRole).toInt() == node) {
            // Making the item current also runs the currentItemChanged handler, which selects the
            // node in m_choice.
            m_tree->setCurrentItem(item);
            break;
        }
        for (int i = 0; i < item->childCount(); ++i)
            stack << item->child(i);
    }
    fillAttributes();
}

// Row r shows attributes()[r], and the double-click handler uses the row as that index, so the
// order must not be changed in the grid alone.
void TSelGrAttrForm::fillAttributes()
{
    const auto &attrs = m_choice.attributes();
    m_attrs->setRowCount(int(attrs.size()));
    for (int r = 0; r < attrs.size(); ++r) {
        m_attrs->setItem(r, 0, new QTableWidgetItem(attrs[r].name));
        m_attrs->setItem(r, 1, new QTableWidgetItem(attrs[r].value));
    }
}

// The tick for forming the name is handed over before m_choice.accept(), which fills path and
// name. When that throws, the dialog stays open with the choice as it was.
void TSelGrAttrForm::accept()
{
    m_choice.formName = m_formName->isChecked();
    try {
        m_choice.accept(path, name);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    QDialog::accept();
}

// path is both the starting position and the result. After a cancel neither path nor name is
// changed.
bool SelectGroupAndAttributes(mrl::db::Database db, card::GroupPath &path, QString &name, QWidget *parent)
{
    TSelGrAttrForm w(std::move(db), parent);
    w.followPath(path);
    if (ExecModal(w) != QDialog::Accepted)
        return false;
    path = w.path;
    name = w.name;
    return true;
}

// ----------------------------------------------------------- extra price

TFormPriznPrice::TFormPriznPrice(mrl::db::Database db, const card::ExtraPriceList &list, card::ExtraPrice row,
                                 bool currency, QWidget *parent)
    : QDialog(parent), m_list(list), m_row(std::move(row))
{
    InstallHelpKey(this, 2090);
    setWindowTitle(QStringLiteral("Ввод новой цены"));
    auto *form = new QFormLayout(this);
    m_kind = new QComboBox(this);
    m_kind->setEditable(true);
    mrl::db::Query q(db, QStringLiteral("SELECT SIGNIFIC FROM PRIZ_PRC ORDER BY SIGNIFIC"));
    q.exec();
    while (q.next())
        m_kind->addItem(q.value(0).toString());
    // The combo box is editable, so a kind that is missing from PRIZ_PRC is still shown and can be
    // kept.
    m_kind->setCurrentText(m_row.kind);
    m_user = new QLineEdit(m_row.user, this);
    m_contract = new QLineEdit(m_row.contract, this);
    m_coef = new QLineEdit(card::BlankZerosText(m_row.coef, 6), this);
    m_rub = new QLineEdit(card::BlankZerosText(m_row.rub, 2), this);
    m_valt = new QLineEdit(card::BlankZerosText(m_row.valt, 2), this);
    m_coef->setObjectName(QStringLiteral("EditCoef"));
    m_rub->setObjectName(QStringLiteral("EditRub"));
    form->addRow(QStringLiteral("Вид цены"), m_kind);
    form->addRow(QStringLiteral("Орг-ция"), m_user);
    form->addRow(QStringLiteral("Контракт"), m_contract);
    form->addRow(QStringLiteral("Коэффициент"), m_coef);
    form->addRow(QStringLiteral("Цена, руб."), m_rub);
    form->addRow(currency ? QStringLiteral("Валютная цена") : QStringLiteral("Цена вал."), m_valt);
    connect(m_coef, &QLineEdit::editingFinished, this, [this] {
        // The three numbers are recomputed by m_list in m_row and then shown. m_list is a
        // reference, so the caller's list must outlive the dialog.
        m_list.setCoefficient(m_row, card::CardNumber(m_coef->text()));
        m_rub->setText(card::BlankZerosText(m_row.rub, 2));
        m_valt->setText(card::BlankZerosText(m_row.valt, 2));
    });
    // textEdited comes from typing and not from setText(), so the price and coefficient handlers
    // do not set each other off.
    connect(m_rub, &QLineEdit::textEdited, this, [this] {
        m_list.setRubPrice(m_row, card::CardNumber(m_rub->text()));
        m_coef->setText(card::BlankZerosText(m_row.coef, 6));
    });
    connect(m_valt, &QLineEdit::textEdited, this, [this] {
        m_list.setValtPrice(m_row, card::CardNumber(m_valt->text()));
        m_coef->setText(card::BlankZerosText(m_row.coef, 6));
    });
    // " Фиксировать ": which of the two the row keeps, the coefficient or the price.
    auto *fix = new QWidget(this);
    auto *fixLayout = new QHBoxLayout(fix);
    fixLayout->setContentsMargins(0, 0, 0, 0);
    m_fixCoef = new QRadioButton(QStringLiteral("Коэфф."), fix);
    m_fixPrice = new QRadioButton(QStringLiteral("Цену"), fix);
    fixLayout->addWidget(m_fixCoef);
    fixLayout->addWidget(m_fixPrice);
    form->addRow(QStringLiteral(" Фиксировать "), fix);
    showFixed();
    // clicked is not sent by setChecked(), so showFixed() can switch the buttons without clearing
    // the coefficient. Fixing the price means a coefficient of 0, which is how m_row records this
    // choice.
    connect(m_fixPrice, &QRadioButton::clicked, this, [this] {
        m_row.coef = 0;
        m_coef->setText(card::BlankZerosText(0, 6));
    });
    // A coefficient can be fixed when it is above 0. The click has already moved the mark, so
    // showFixed() puts it back on the price.
    connect(m_fixCoef, &QRadioButton::clicked, this, [this] {
        if (m_row.coef <= 0) {
            MessageDlg(QStringLiteral("Не задан коэффициент!"), TMsgKind::Warning, QMessageBox::Ok);
            showFixed();
        }
    });
    // Slots run in the order they were connected. These come after the handlers that recompute
    // m_row, so showFixed() sees the new coefficient.
    connect(m_coef, &QLineEdit::editingFinished, this, [this] { showFixed(); });
    connect(m_rub, &QLineEdit::textEdited, this, [this] { showFixed(); });
    connect(m_valt, &QLineEdit::textEdited, this, [this] { showFixed(); });

    auto *remove = new QPushButton(QStringLiteral("Удалить"), this);
    remove->setObjectName(QStringLiteral("ButtonDeleteKind"));
    remove->setToolTip(QStringLiteral("Удаление названия из справочника"));
    // The name is deleted from PRIZ_PRC as soon as the question is confirmed, not on OK, so Cancel
    // does not bring it back. db is captured by value because the constructor's parameter is gone
    // by the time of the click.
    connect(remove, &QPushButton::clicked, this, [this, db] {
        const QString kind = m_kind->currentText().trimmed();
        if (kind.isEmpty() ||
            MessageDlg(QStringLiteral("Удалить \"%1\" из справочника названий?").arg(kind), TMsgKind::Confirmation,
                       QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
            return;
        mrl::db::Database conn = db;
        try {
            conn.exec(QStringLiteral("DELETE FROM PRIZ_PRC WHERE SIGNIFIC = :s"), {{"s", kind}});
        } catch (const mrl::Error &e) {
            ShowError(e.message());
            return;
        }
        // A kind that was typed and never listed gives -1 here, and there is no entry to take out.
        const int at = m_kind->findText(kind);
        if (at >= 0)
            m_kind->removeItem(at);
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with ResetRole neither accepts nor rejects, so the dialog stays open after a
    // deletion.
    buttons->addButton(remove, QDialogButtonBox::ResetRole);
    // accept() is virtual, so OK arrives in TFormPriznPrice::accept() with its contract question.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// The mark follows m_row.coef: 1.25 marks the coefficient, 0 marks the price.
void TFormPriznPrice::showFixed()
{
    (m_row.coef > 0 ? m_fixCoef : m_fixPrice)->setChecked(true);
}

// The setting from SaveConfig decides, with SLCTSPRKTK as its default.
bool TFormPriznPrice::needsContract()
{
    return TSaveConfig::Create(DestWorkstation, QStringLiteral("DopPrices"))
        .ReadBool(QStringLiteral("NeedContr"), ProgramSettings().common.SLCTSPRKTK);
}

// A contract of blanks counts as none. The question is skipped when the contract is not required.
void TFormPriznPrice::accept()
{
    if (needsContract() && m_contract->text().trimmed().isEmpty() &&
        MessageDlg(QStringLiteral("Не задан контракт! Сохранить изменения?"), TMsgKind::Confirmation,
                   QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    QDialog::accept();
}

// Starts from m_row, whose numbers the handlers keep current, and adds the text fields. Blanks are
// trimmed before the cut to 30, 8 and 10 characters, so leading ones do not use up the length.
card::ExtraPrice TFormPriznPrice::row() const
{
    card::ExtraPrice r = m_row;
    r.kind = m_kind->currentText().trimmed().left(30);
    r.user = m_user->text().trimmed().left(8);
    r.contract = m_contract->text().trimmed().left(10);
    return r;
}

} // namespace tvrx
