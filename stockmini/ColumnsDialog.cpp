/*
 * Lets the user tick which columns show and retitle them, then passes the edited list to a
 * callback at each apply. Edit keeps the given list as a base and fills the table from it, and
 * Rows lays the cells over that base. Apply makes the result the new base before handing it on.
 * The table is emptied once the modal loop ends, so from then on Rows returns the last applied
 * list.
 */
#include "stockmini/ColumnsDialog.h"

#include "clientui/MessageDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockmini {

TF_NastrCol::TF_NastrCol(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_NastrCol"));
    setWindowTitle(QStringLiteral("Настройка видимых колонок"));
    m_list = new QTableWidget(0, 2, this);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Видимая"), QStringLiteral("Заголовок")});
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    auto *apply = new QPushButton(QStringLiteral("Применить"), this);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &TF_NastrCol::Apply);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 480);
}

void TF_NastrCol::Edit(const QList<GridColumn> &columns, const std::function<void(const QList<GridColumn> &)> &apply)
{
    m_columns = columns;
    m_apply = apply;
    m_list->setRowCount(0);
    for (const GridColumn &c : columns) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        auto *visible = new QTableWidgetItem(c.field);
        // Leaving out the editable flag keeps the field name fixed while its check mark can still
        // change; the title cell keeps the default flags and stays editable.
        visible->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        visible->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
        m_list->setItem(row, 0, visible);
        m_list->setItem(row, 1, new QTableWidgetItem(c.title));
    }
    if (!columns.isEmpty())
        m_list->setCurrentCell(0, 1);
    tvrx::ExecModal(*this);
    m_list->setRowCount(0);
}

QList<GridColumn> TF_NastrCol::Rows() const
{
    // Table row and list index match one to one. Starting from the base carries over the field,
    // which is not read back from the table.
    QList<GridColumn> rows = m_columns;
    for (int row = 0; row < m_list->rowCount() && row < rows.size(); ++row) {
        rows[row].visible = m_list->item(row, 0)->checkState() == Qt::Checked;
        rows[row].title = m_list->item(row, 1)->text();
    }
    return rows;
}

void TF_NastrCol::Apply()
{
    m_columns = Rows();
    if (m_apply)
        m_apply(m_columns);
}

} // namespace stockmini
