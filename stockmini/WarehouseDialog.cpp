/*
 * Lets the user pick and maintain warehouses, and move the program to another database. TFSclad
 * shows the list and writes the choice into the StockminiState it shares with the rest of the
 * program; TFNew_sclad and TFBases are its child dialogs, which return a name or nothing. m_rows
 * runs parallel to the grid rows, and Reload has to follow each change in the database to keep it
 * so. Button handlers run through Guarded, so the methods may simply throw.
 */
#include "stockmini/WarehouseDialog.h"

#include "stockmini/StockminiMessages.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/SqlError.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace stockmini {

namespace {

QTableWidget *oneColumnList(QWidget *parent, const QString &title, int width)
{
    auto *list = new QTableWidget(0, 1, parent);
    list->setHorizontalHeaderLabels({title});
    QFont bold = list->horizontalHeader()->font();
    bold.setBold(true);
    list->horizontalHeader()->setFont(bold);
    list->setColumnWidth(0, width);
    // The single column is stretched to the list's width, whatever width was set above.
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->hide();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // In a dialog Qt makes push buttons auto-default, and Enter would then press one of them.
    // Turning this off leaves Enter to the default button in TFNew_sclad and to keyPressEvent in
    // TFSclad.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFNew_sclad::TFNew_sclad(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FNew_sclad"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("ENAME_SCLAD"));
    auto *save = button(this, "B_Save", QStringLiteral("Создать"));
    save->setDefault(true);
    auto *exit = button(this, "B_exit", QStringLiteral("Выход"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите название склада"), this));
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// The same dialog serves creating and renaming, so caption, text and focus are set anew on each
// call. The name comes back exactly as typed, untrimmed and possibly empty.
std::optional<QString> TFNew_sclad::Ask(const QString &caption, const QString &name)
{
    setWindowTitle(caption);
    m_name->setText(name);
    m_name->setFocus();
    if (tvrx::ExecModal(*this) != QDialog::Accepted)
        return std::nullopt;
    return m_name->text();
}

TFBases::TFBases(StockminiState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("FBases"));
    setWindowTitle(QStringLiteral("Список баз сервера"));
    m_list = oneColumnList(this, QStringLiteral("База данных"), 250);
    auto *choose = button(this, "BChoose", QStringLiteral("Выбрать"));
    auto *cancel = button(this, "BCancel", QStringLiteral("Отмена"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, [this] {
        if (m_list->currentRow() >= 0)
            accept();
    });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The list is read anew on each call. If reading fails, the error is shown and the dialog still
// opens with an empty list, which can only be cancelled, as the choose button needs a current row.
std::optional<QString> TFBases::Choose()
{
    m_list->setRowCount(0);
    QStringList names;
    try {
        names = StockminiDatabases(m_state.login);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    for (const QString &name : names) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        m_list->setItem(row, 0, new QTableWidgetItem(name));
    }
    if (!names.isEmpty())
        m_list->setCurrentCell(0, 0);
    if (tvrx::ExecModal(*this) != QDialog::Accepted || m_list->currentRow() < 0)
        return std::nullopt;
    return m_list->item(m_list->currentRow(), 0)->text();
}

TFSclad::TFSclad(StockminiState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("FSclad"));
    setWindowTitle(QStringLiteral("Выбор склада"));
    m_list = oneColumnList(this, QStringLiteral("Название склада"), 250);
    m_list->setObjectName(QStringLiteral("DBGrid1"));
    // Both dialogs are children of this one: they are reused for each call and deleted together
    // with it.
    m_nameDialog = new TFNew_sclad(this);
    m_bases = new TFBases(m_state, this);
    auto *ok = button(this, "BOK", QStringLiteral("OK"));
    auto *all = button(this, "BALL", QStringLiteral("Все"));
    all->setEnabled(false);
    auto *add = button(this, "BADD", QStringLiteral("Добавить"));
    auto *rename = button(this, "BRed", QStringLiteral("Переимен."));
    auto *remove = button(this, "BDel", QStringLiteral("Удалить"));
    auto *exit = button(this, "BitBtnExit", QStringLiteral("Отмена"));
    auto *bases = button(this, "Button1", QStringLiteral("Другие базы"));
    auto *row1 = new QHBoxLayout;
    for (QPushButton *b : {ok, all, add, rename})
        row1->addWidget(b);
    auto *row2 = new QHBoxLayout;
    for (QPushButton *b : {remove, exit, bases})
        row2->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(row1);
    layout->addLayout(row2);
    connect(ok, &QPushButton::clicked, this, Guarded([this] { ChooseCurrent(); }));
    connect(m_list, &QTableWidget::cellDoubleClicked, this, Guarded([this] { ChooseCurrent(); }));
    connect(add, &QPushButton::clicked, this, Guarded([this] { AddWarehouse(); }));
    connect(rename, &QPushButton::clicked, this, Guarded([this] { RenameCurrent(); }));
    connect(remove, &QPushButton::clicked, this, Guarded([this] { DeleteCurrent(); }));
    connect(bases, &QPushButton::clicked, this, Guarded([this] { OtherDatabases(); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 360);
}

// Keeps the row position, not the warehouse. With 5 warehouses and the last one (row 4) deleted, 4
// are left and the clamp selects row 3; on the first load -1 becomes 0. The old row is taken
// before the grid is emptied, because emptying resets it. The check for an empty list also keeps
// the clamp's upper bound from falling to -1, below its lower one.
void TFSclad::Reload()
{
    const int wasRow = m_list->currentRow();
    m_rows = ListWarehouses(m_state.db);
    m_list->setRowCount(0);
    for (const Warehouse &w : std::as_const(m_rows)) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        m_list->setItem(row, 0, new QTableWidgetItem(w.name));
    }
    if (!m_rows.isEmpty())
        m_list->setCurrentCell(std::clamp(wasRow, 0, int(m_rows.size()) - 1), 0);
}

std::optional<Warehouse> TFSclad::current() const
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows[row];
}

void TFSclad::ChooseCurrent()
{
    const std::optional<Warehouse> w = current();
    if (!w)
        return;
    // Done before the state changes: if it throws, the program stays on its former warehouse and
    // the dialog stays open.
    EnsureServiceItems(m_state.db, w->id);
    m_state.warehouse = w->id;
    m_state.warehouseName = w->name;
    accept();
}

void TFSclad::AddWarehouse()
{
    const std::optional<QString> name = m_nameDialog->Ask(QStringLiteral("Создание склада"), QString());
    if (!name)
        return;
    // An error here leaves through Guarded, so neither the reload nor the success message follows.
    CreateWarehouse(m_state.db, *name);
    Reload();
    Inform(QStringLiteral("Склад успешно создан!"));
}

void TFSclad::RenameCurrent()
{
    const std::optional<Warehouse> w = current();
    if (!w)
        return;
    const std::optional<QString> name = m_nameDialog->Ask(QStringLiteral("Редактирование склада"), w->name);
    if (!name)
        return;
    RenameWarehouse(m_state.db, w->id, *name);
    // The state holds its own copy of the name, which would otherwise go on showing the old one
    // when the program's current warehouse is renamed.
    if (w->id == m_state.warehouse)
        m_state.warehouseName = *name;
    Reload();
    Inform(QStringLiteral("Склад переименован!"));
}

void TFSclad::DeleteCurrent()
{
    const std::optional<Warehouse> w = current();
    // The second question, about the loss of data, comes only after a Yes to the first; a No to
    // either ends without a change.
    if (!w || !AskYesNo(QStringLiteral("Удалить склад?")) ||
        !AskYesNo(QStringLiteral("Информация из удаленного склада будет НЕВОССТАНОВИМО ПОТЕРЯНА!!!\nУдалить склад?")))
        return;
    try {
        DeleteWarehouse(m_state.db, w->id);
    } catch (const mrl::db::SqlError &) {
        throw;
    } catch (const mrl::Error &e) {
        Inform(e.message());
        return;
    }
    Reload();
    Inform(QStringLiteral("Склад успешно удален!"));
}

void TFSclad::OtherDatabases()
{
    hide();
    const std::optional<QString> name = m_bases->Choose();
    if (name) {
        // Works on a copy of the login, so the state's own values change only once the connection
        // has been opened.
        StartValues moved = m_state.login;
        moved.database = *name;
        try {
            // The new connection gets a name of its own and is opened while the old one still
            // exists. The old one is removed before the assignment, which overwrites the state's
            // handle to it.
            mrl::db::Database db = ConnectStockmini(moved, NextConnectionName());
            m_state.db.remove();
            m_state.db = db;
            m_state.login = moved;
            Reload();
        } catch (const mrl::Error &) {
            // The same message covers a failed connection and a failed reading of the list. The
            // dialog is closed first, then the owner is told, if it has set onLostDatabase.
            ShowFailure(QStringLiteral("Нет пользователя в базе."));
            reject();
            if (onLostDatabase)
                onLostDatabase();
            return;
        }
    }
    show();
}

// Return and the keypad's Enter choose the warehouse while the list has the focus; other keys keep
// the dialog's usual handling, such as Escape to close. Errors are caught here because this call
// does not go through Guarded and Qt does not support exceptions leaving an event handler.
void TFSclad::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_list->hasFocus()) {
        try {
            ChooseCurrent();
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace stockmini
