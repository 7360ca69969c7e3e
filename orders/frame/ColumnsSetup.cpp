/*
 * Lets the user rename and show or hide a list's columns on a copy of them. The dialog gathers
 * ticks and captions in its own m_columns, and EditColumnsLayout moves them into the list and
 * applies them only after "Ok". m_shown ties the edit field to a column, and takeName() has to run
 * before it changes.
 */
#include "orders/frame/ColumnsSetup.h"

#include "clientui/MessageDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orders {

TfrmSetupColumns::TfrmSetupColumns(std::vector<tvrx::TColInfo> columns, QWidget *parent) : QDialog(parent), m_columns(std::move(columns))
{
    setObjectName(QStringLiteral("frmSetupColumns"));
    setWindowTitle(QStringLiteral("Настройка колонок"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    layout->addWidget(m_list, 1);
    auto *form = new QFormLayout;
    m_field = new QLabel(this);
    m_name = new QLineEdit(this);
    form->addRow(QStringLiteral("Поле"), m_field);
    form->addRow(QStringLiteral("Название"), m_name);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    // Each line keeps the index of its column: the list is sorted, the columns are not.
    std::vector<int> order(m_columns.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Stable, so columns with equal captions keep their relative order.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return QString::localeAwareCompare(m_columns[size_t(a)].Caption, m_columns[size_t(b)].Caption) < 0;
    });
    for (int index : order) {
        auto *item = new QListWidgetItem(m_columns[size_t(index)].Caption, m_list);
        item->setData(Qt::UserRole, index);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_columns[size_t(index)].Visible ? Qt::Checked : Qt::Unchecked);
    }
    // Connected once the lines exist, since setCheckState() above would otherwise run it for each
    // of them.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        m_columns[size_t(item->data(Qt::UserRole).toInt())].Visible = item->checkState() == Qt::Checked;
    });
    // takeName() goes first: m_shown still names the column being left, and showCurrent() replaces
    // both it and the typed text.
    connect(m_list, &QListWidget::currentItemChanged, this, [this] {
        takeName();
        showCurrent();
    });
    connect(m_name, &QLineEdit::editingFinished, this, &TfrmSetupColumns::takeName);
    // Picks up a name still in the edit field, then closes.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        takeName();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Done after the connections, so that the first column's field and name appear; takeName()
    // finds m_shown at -1 and returns.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    resize(360, 480);
}

// With no current line m_shown becomes -1 and both fields are emptied.
void TfrmSetupColumns::showCurrent()
{
    const QListWidgetItem *item = m_list->currentItem();
    m_shown = item ? item->data(Qt::UserRole).toInt() : -1;
    m_field->setText(m_shown >= 0 ? m_columns[size_t(m_shown)].FieldName : QString());
    m_name->setText(m_shown >= 0 ? m_columns[size_t(m_shown)].Caption : QString());
}

// Stores the typed name and retitles the column's line. The line is searched by its stored index,
// because when the selection changes the current line is already the new one.
void TfrmSetupColumns::takeName()
{
    if (m_shown < 0 || m_columns[size_t(m_shown)].Caption == m_name->text())
        return;
    m_columns[size_t(m_shown)].Caption = m_name->text();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (item->data(Qt::UserRole).toInt() == m_shown) {
            // Retitling would otherwise emit itemChanged, which is meant for the ticks.
            const QSignalBlocker quiet(m_list);
            item->setText(m_name->text());
        }
    }
}

// The dialog gets a copy of the items, so a cancel leaves the list as ReadColumns() filled it.
bool EditColumnsLayout(tvrx::TColList &list, QWidget *parent)
{
    list.ReadColumns();
    TfrmSetupColumns dialog(list.Items, parent);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return false;
    list.Items = dialog.Columns();
    list.ApplyAll();
    return true;
}

} // namespace orders
