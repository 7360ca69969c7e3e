/*
 * Shows the display-name map as a tree of tables and fields and edits one name at a time in a
 * single shared line edit. Moving the selection first commits the text to the node being left,
 * then shows the new node. Edits go straight into the caller's map, held by reference, so it must
 * outlive the dialog, and names already committed stay in it when the dialog closes without
 * saving. Nodes store indexes into the map, so tables and fields must not be added, removed or
 * reordered meanwhile.
 */
#include "orders/frame/RenameColumns.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orders {

namespace {

// A node's place in the map: the table's index, and its field's or -1.
constexpr int kTableRole = Qt::UserRole;
constexpr int kFieldRole = Qt::UserRole + 1;

} // namespace

TRenameColumns::TRenameColumns(TDataTableFieldMap &map, std::function<void(const TDataTableFieldMap &)> save,
                               QWidget *parent)
    : QDialog(parent), m_map(map), m_save(std::move(save))
{
    setObjectName(QStringLiteral("RenameColumns"));
    setWindowTitle(QStringLiteral("Переименование колонок"));
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    for (int t = 0; t < int(m_map.Tables.size()); ++t) {
        const TableInfo &table = m_map.Tables[size_t(t)];
        auto *node = new QTreeWidgetItem(m_tree, {table.DisplayName()});
        node->setData(0, kTableRole, t);
        node->setData(0, kFieldRole, -1);
        for (int f = 0; f < int(table.Fields.size()); ++f) {
            auto *child = new QTreeWidgetItem(node, {table.Fields[size_t(f)].DisplayName});
            child->setData(0, kTableRole, t);
            child->setData(0, kFieldRole, f);
        }
    }
    m_box = new QGroupBox(this);
    m_name = new QLineEdit(m_box);
    m_name->setObjectName(QStringLiteral("Название"));
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->addWidget(new QLabel(QStringLiteral("Название"), m_box));
    boxLayout->addWidget(m_name);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    connect(saveButton, &QPushButton::clicked, this, &TRenameColumns::Save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_box);
    layout->addWidget(buttons);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now, QTreeWidgetItem *left) {
        // The order matters: show() overwrites the line edit, so the left node must take its text
        // first. On the first selection there is no left node and commit() returns at once.
        commit(left);
        show(now);
    });
    resize(420, 520);
    // Done after the connection above, so that selecting the first table also fills the box and
    // the line edit.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void TRenameColumns::show(QTreeWidgetItem *node)
{
    if (!node)
        return;
    TableInfo &table = m_map.Tables[size_t(node->data(0, kTableRole).toInt())];
    const int f = node->data(0, kFieldRole).toInt();
    if (f >= 0) {
        const TFieldInfo &field = table.Fields[size_t(f)];
        m_box->setTitle(QStringLiteral("Поле \"%1\"").arg(field.PhisName));
        m_name->setText(field.DisplayName);
        m_name->setVisible(true);
        return;
    }
    m_box->setTitle(QStringLiteral("Таблица \"%1\"").arg(table.PhisName));
    m_name->setText(table.GetEditName());
    // A table with a fixed name gets no edit line, and commit() skips it by the same test, so the
    // hidden text is not written back.
    m_name->setVisible(!table.IsNameFixed());
}

void TRenameColumns::commit(QTreeWidgetItem *node)
{
    if (!node)
        return;
    TableInfo &table = m_map.Tables[size_t(node->data(0, kTableRole).toInt())];
    const int f = node->data(0, kFieldRole).toInt();
    if (f >= 0) {
        table.Fields[size_t(f)].DisplayName = m_name->text();
        node->setText(0, m_name->text());
    } else if (!table.IsNameFixed()) {
        table.EditName = m_name->text();
        // The node shows what DisplayName() gives after the change, while a field's node shows the
        // typed text directly.
        node->setText(0, table.DisplayName());
    }
}

void TRenameColumns::Save()
{
    // The selected node has not been left yet, so its text is still only in the line edit.
    commit(m_tree->currentItem());
    try {
        m_save(m_map);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return;
    }
    accept();
}

void ShowRenameColumns(mrl::db::Database db, QWidget *parent)
{
    QString message;
    TDataTableFieldMap &map = GetDataTableFieldMap(db, &message);
    // The message does not stop the dialog; it opens on the returned map afterwards.
    if (!message.isEmpty())
        tvrx::ShowError(message);
    TRenameColumns window(map, [db](const TDataTableFieldMap &m) { m.SaveToConfig(db); }, parent);
    window.exec();
}

} // namespace orders
