/*
 * Shows the warehouse coefficients in a grid with a row of totals and writes changes back one row
 * at a time. A change comes from a grid cell or from the one-row editor; either way the text is
 * parsed into a copy of the cached row, saved, and the whole table is read again. The cache m_data
 * therefore matches the grid row for row, and a grid row number indexes it directly.
 * ShowScladDistribution runs the window modally and turns its dialog result into a bool.
 */
#include "tvrx_cs/dialogs/ScladDistribution.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// A missing coefficient stays an empty cell instead of becoming 0. Fifteen significant digits hide
// binary rounding noise: a sum of 0.1 and 0.2 is shown as 0.3, with the decimal sign of the
// default locale.
QString coeffText(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : QLocale().toString(v.toDouble(), 'g', 15);
}

void refuseNumber(const QString &text)
{
    ShowError(QStringLiteral("'%1' не является числом").arg(text));
}

} // namespace

// The row is copied into m_row, so the editor does not depend on the caller's row while it is
// open.
TfrmEditScladCoeff::TfrmEditScladCoeff(const TScladCoeffRow &row, QWidget *parent) : QDialog(parent), m_row(row)
{
    setWindowTitle(QStringLiteral("Коэффициенты распределения"));
    auto *form = new QFormLayout;
    name = new QLineEdit(row.name, this);
    name->setReadOnly(true);
    form->addRow(QStringLiteral("Склад"), name);
    for (int i = 0; i < kScladCoeffCount; ++i) {
        departments[std::size_t(i)] = new QLineEdit(coeffText(row.coeff[std::size_t(i)]), this);
        // Object names start at 6: the first department, i = 0, is "n_6" although its label reads
        // "Отдел 1".
        departments[std::size_t(i)]->setObjectName(QStringLiteral("n_%1").arg(6 + i));
        form->addRow(QStringLiteral("Отдел %1").arg(i + 1), departments[std::size_t(i)]);
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    ok->setDefault(true);
    // OK parses the fields into a throwaway row just to decide whether the dialog may close. After
    // a refused number it stays open with the typed text intact; the caller fetches the row itself
    // through typedRow once the dialog is accepted.
    connect(ok, &QPushButton::clicked, this, [this] {
        TScladCoeffRow r;
        if (typedRow(r))
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
}

bool TfrmEditScladCoeff::typedRow(TScladCoeffRow &row) const
{
    // Starting from the original row keeps whatever else it carries besides the coefficients,
    // which the save needs. On a false return the output is only partly updated, so callers must
    // drop it.
    row = m_row;
    for (int i = 0; i < kScladCoeffCount; ++i) {
        const QString text = departments[std::size_t(i)]->text();
        if (!ParseScladCoefficient(text, row.coeff[std::size_t(i)])) {
            refuseNumber(text);
            return false;
        }
    }
    return true;
}

// Column 0 holds the warehouse name and column i the coefficient with index i - 1; both tables and
// cellEdited rely on this shift. With confirm set, the close button reads OK and the refusal and
// replenishment controls appear.
TfrmSclad_Coeff::TfrmSclad_Coeff(mrl::db::Database db, bool readOnly, bool confirm, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_readOnly(readOnly)
{
    setWindowTitle(QStringLiteral("распределение по складам"));
    QStringList headers{QStringLiteral("Склад")};
    for (int i = 1; i <= kScladCoeffCount; ++i)
        headers << QStringLiteral("Коэфф. %1").arg(i);
    grid = new QTableWidget(0, int(headers.size()), this);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    if (readOnly)
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    totals = new QTableWidget(1, int(headers.size()), this);
    totals->horizontalHeader()->hide();
    totals->verticalHeader()->hide();
    totals->setEnabled(false);
    // Limits the totals table to the height of its single row, with 4 pixels to spare.
    totals->setMaximumHeight(totals->verticalHeader()->defaultSectionSize() + 4);
    totals->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Итого")));

    editButton = new QPushButton(QStringLiteral("Редактировать"), this);
    editButton->setEnabled(!readOnly);
    closeButton = new QPushButton(confirm ? QStringLiteral("OK") : QStringLiteral("Закрыть"), this);
    noDistribution = new QPushButton(QStringLiteral("Не распред."), this);
    noDistribution->setToolTip(QStringLiteral("Не распределять товары документа"));
    replenishBox = new QCheckBox(QStringLiteral("Пополнить"), this);
    replenishLabel = new QLabel(QStringLiteral("розницу"), this);
    for (QWidget *w : {static_cast<QWidget *>(noDistribution), static_cast<QWidget *>(replenishBox),
                       static_cast<QWidget *>(replenishLabel)})
        w->setVisible(confirm);

    connect(editButton, &QPushButton::clicked, this, &TfrmSclad_Coeff::EditClick);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(noDistribution, &QPushButton::clicked, this, &TfrmSclad_Coeff::NoDistributionClick);
    // Fires for items set by code as well as for typing, which is why reload raises m_loading
    // while it fills the grid.
    connect(grid, &QTableWidget::cellChanged, this, &TfrmSclad_Coeff::cellEdited);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(editButton);
    buttons->addWidget(replenishBox);
    buttons->addWidget(replenishLabel);
    buttons->addStretch(1);
    buttons->addWidget(noDistribution);
    buttons->addWidget(closeButton);
    auto *v = new QVBoxLayout(this);
    v->addWidget(grid, 1);
    v->addWidget(totals);
    v->addLayout(buttons);
    // The totals stand under their columns; every coefficient in view.
    for (QTableWidget *t : {grid, totals}) {
        t->setWordWrap(false);
        // Both tables need identical widths, since nothing else ties a total to its coefficient
        // column.
        t->setColumnWidth(0, 160);
        for (int i = 1; i <= kScladCoeffCount; ++i)
            t->setColumnWidth(i, 80);
    }
    totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(640, 320);
    // Comes last because it fills both tables, which must exist by then.
    reload();
}

// Rebuilds grid, totals and cache from the database. The selected row number is taken before the
// row count changes and then clamped: with row 7 selected and 5 rows left, row 4 becomes current,
// and with no selection (-1) row 0 does. An empty result selects nothing.
void TfrmSclad_Coeff::reload()
{
    m_loading = true;
    const int current = grid->currentRow();
    m_data = ReadScladCoefficients(m_db);
    grid->setRowCount(int(m_data.rows.size()));
    for (int r = 0; r < m_data.rows.size(); ++r) {
        const TScladCoeffRow &row = m_data.rows[r];
        auto *name = new QTableWidgetItem(row.name);
        // The name is never editable in place, even when the coefficients are.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        grid->setItem(r, 0, name);
        for (int i = 0; i < kScladCoeffCount; ++i) {
            auto *item = new QTableWidgetItem(coeffText(row.coeff[std::size_t(i)]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (m_readOnly)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, 1 + i, item);
        }
    }
    for (int i = 0; i < kScladCoeffCount; ++i)
        totals->setItem(0, 1 + i, new QTableWidgetItem(QLocale().toString(m_data.totals[std::size_t(i)], 'g', 15)));
    if (!m_data.rows.isEmpty())
        grid->setCurrentCell(qBound(0, current, int(m_data.rows.size()) - 1), 0);
    m_loading = false;
}

// Turns a database error into a message and false, so that it does not escape into the Qt signal
// that led here.
bool TfrmSclad_Coeff::save(const TScladCoeffRow &row)
{
    try {
        SaveScladCoefficients(m_db, row);
        return true;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
}

// Handles an edit made in a grid cell. The first check drops the signals raised by reload itself
// and edits of the name column. Column 3, for example, changes coefficient index 2 in a copy of
// the row.
void TfrmSclad_Coeff::cellEdited(int row, int column)
{
    if (m_loading || m_readOnly || column < 1 || row < 0 || row >= m_data.rows.size())
        return;
    TScladCoeffRow r = m_data.rows[row];
    const QString text = grid->item(row, column)->text();
    if (!ParseScladCoefficient(text, r.coeff[std::size_t(column - 1)]))
        refuseNumber(text);
    else
        save(r);
    // Runs after success and failure alike: a saved value brings new totals, while a refused or
    // unsaved one is replaced by what the database holds.
    reload();
}

void TfrmSclad_Coeff::EditClick()
{
    const int row = grid->currentRow();
    // Repeats the read-only test because this method is public and can be called without the
    // button; a row of -1 means nothing is selected.
    if (m_readOnly || row < 0 || row >= m_data.rows.size())
        return;
    TfrmEditScladCoeff editor(m_data.rows[row], this);
    if (ExecModal(editor) != QDialog::Accepted)
        return;
    TScladCoeffRow typed;
    // If the save fails there is nothing to reload, as the grid was not touched by the editor.
    if (editor.typedRow(typed) && save(typed))
        reload();
}

// Refusing the distribution needs a confirmation; only then is the dialog rejected, which
// ShowScladDistribution reports as false.
void TfrmSclad_Coeff::NoDistributionClick()
{
    if (MessageDlg(QStringLiteral("Вы отказываетесь от распределения по складам?"), TMsgKind::Confirmation,
                   QMessageBox::Ok | QMessageBox::No)
        == QMessageBox::Ok)
        reject();
}

bool TfrmSclad_Coeff::replenish() const
{
    return replenishBox->isChecked();
}

bool ShowScladDistribution(mrl::db::Database db, bool readOnly, bool confirm, bool &replenish, QWidget *parent)
{
    TfrmSclad_Coeff window(std::move(db), readOnly, confirm, parent);
    const bool ok = ExecModal(window) == QDialog::Accepted;
    // Read while the window object still exists and whatever the result was. Without confirm the
    // box is hidden and keeps its unchecked state, so the caller gets false.
    replenish = window.replenish();
    return ok;
}

} // namespace tvrx
