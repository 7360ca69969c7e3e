/*
 * Lets the user rename and show or hide a grid's columns, working directly on the TColList it is
 * given. EditColumnsLayout reads the columns, runs the dialog and applies the list only after
 * "Ok". In between, ticks and captions go into list.Items as they are made, each line finding its
 * column by the index stored in it.
 */
#include "orders/frame/AdjustColumns.h"

#include "clientui/MessageDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orders {

TfrmSetupColumns::TfrmSetupColumns(TColList &list, QWidget *parent) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("frmSetupColumns"));
    setWindowTitle(QStringLiteral("Настройка колонок"));
    auto *layout = new QVBoxLayout(this);
    Columns = new QListWidget(this);
    layout->addWidget(Columns, 1);
    auto *form = new QFormLayout;
    FieldName = new QLabel(this);
    Caption = new QLineEdit(this);
    form->addRow(QStringLiteral("Поле"), FieldName);
    form->addRow(QStringLiteral("Название"), Caption);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // Takes over a caption still being typed before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        commitCaption();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Sorts indices rather than the columns, whose order must stay. Captions C, A, B give the
    // order 1, 2, 0, and the line "A" carries index 1.
    std::vector<int> order(m_list.Items.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return QString::localeAwareCompare(m_list.Items[size_t(a)].Caption, m_list.Items[size_t(b)].Caption) < 0;
    });
    for (int i : order) {
        const TColInfo &c = m_list.Items[size_t(i)];
        auto *item = new QListWidgetItem(c.Caption, Columns);
        item->setData(Qt::UserRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.Visible ? Qt::Checked : Qt::Unchecked);
    }
    // The old line's caption is committed first, while m_current still points to it; show() then
    // overwrites the edit field.
    connect(Columns, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        commitCaption();
        show(item);
    });
    // Connected after the list is filled, so that setting up the ticks does not run it.
    connect(Columns, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        m_list.Items[size_t(item->data(Qt::UserRole).toInt())].Visible = item->checkState() == Qt::Checked;
    });
    connect(Caption, &QLineEdit::editingFinished, this, &TfrmSetupColumns::commitCaption);
    // Selecting the first line after connecting fills the field name and caption through the
    // handler above.
    if (Columns->count() > 0)
        Columns->setCurrentRow(0);
}

// A null item, as when nothing is current, empties both fields and makes commitCaption() do
// nothing.
void TfrmSetupColumns::show(QListWidgetItem *item)
{
    m_current = item;
    const TColInfo *c = item ? &m_list.Items[size_t(item->data(Qt::UserRole).toInt())] : nullptr;
    FieldName->setText(c ? c->FieldName : QString());
    Caption->setText(c ? c->Caption : QString());
}

// Reached on leaving the edit field, on changing lines and on "Ok", so it returns early when the
// text is already stored. The line is retitled but keeps its place until the dialog is opened
// again.
void TfrmSetupColumns::commitCaption()
{
    if (!m_current)
        return;
    TColInfo &c = m_list.Items[size_t(m_current->data(Qt::UserRole).toInt())];
    if (c.Caption == Caption->text())
        return;
    c.Caption = Caption->text();
    m_current->setText(c.Caption);
}

bool EditColumnsLayout(TColList &list, QWidget *parent)
{
    list.ReadColumns();
    TfrmSetupColumns dialog(list, parent);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return false;
    list.ApplyAll();
    return true;
}

} // namespace orders
