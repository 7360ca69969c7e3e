/*
 * Shows add-in parameters and lets each be changed in one of two ways, depending on its kind.
 * Moving to another row runs currentChanged(), which either opens the grid for typing or locks it
 * and enables the button for the listed values. Both ways write through m_params, and database
 * errors are shown without closing the window.
 */
#include "clientui/AddInParametersDialog.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvrx {

TFormNastr::TFormNastr(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_params(db)
{
    setObjectName(QStringLiteral("FormNastr"));
    setWindowTitle(QStringLiteral("Настройки"));
    DBGridParametrs = new mrl::ui::DataGrid(this);
    DBGridParametrs->setObjectName(QStringLiteral("DBGridParametrs"));
    ChoiceGrid = new QTableWidget(0, 2, this);
    ChoiceGrid->setHorizontalHeaderLabels({QStringLiteral("Значения"), QStringLiteral("Комментарии")});
    ChoiceGrid->horizontalHeader()->setStretchLastSection(true);
    ChoiceGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ChoiceGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ChoiceGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetButton = new QPushButton(QStringLiteral("Установить"), this);
    auto *post = new QPushButton(QStringLiteral("Сохранить"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отменить"), this);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto *layout = new QVBoxLayout(this);
    auto *grids = new QHBoxLayout;
    grids->addWidget(DBGridParametrs, 3);
    grids->addWidget(ChoiceGrid, 2);
    layout->addLayout(grids);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(post);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(SetButton);
    layout->addLayout(buttons);
    layout->addWidget(close);
    resize(760, 420);

    TUpdatedADOQuery &q = m_params.Parameters();
    // The fields are looked up by name right below, so the query has to be open first.
    m_params.Open();
    for (const auto &[name, label] : {std::pair{"NAME_NASTR", "Название настройки"}, std::pair{"VALUE_NASTR", "Значение настройки"},
                                      std::pair{"COMMENT", "Комментарий"}})
        q.fieldByName(QString::fromLatin1(name)).setDisplayLabel(QString::fromUtf8(label));
    q.fieldByName(QStringLiteral("INSIDE_NAME_NASTR")).setVisible(false);
    q.fieldByName(QStringLiteral("TYPE_NASTR")).setVisible(false);
    DBGridParametrs->setDataSet(&q);
    // The columns, not the fields: "Установить" writes the comment too.
    for (const char *name : {"NAME_NASTR", "COMMENT"})
        DBGridParametrs->setColumnOptions(QString::fromLatin1(name), {.ReadOnly = true});
    // Called by hand for the first row, because the signal is connected after the data set has
    // been opened.
    currentChanged();

    connect(&q, &mrl::data::DataSet::currentRowChanged, this, [this] { currentChanged(); });
    connect(SetButton, &QPushButton::clicked, this, &TFormNastr::SetClick);
    connect(post, &QPushButton::clicked, this, [this] {
        try {
            // Posting makes sense only with an edit or insert under way; in browse state the
            // button does nothing. The error is caught here so that it does not escape into Qt's
            // event loop.
            if (m_params.Parameters().state() != mrl::data::DataSetState::Browse)
                m_params.Parameters().post();
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_params.Parameters().state() != mrl::data::DataSetState::Browse)
            m_params.Parameters().cancel();
    });
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// For a list parameter the grid is read-only and the value can come just from the choices; for a
// typed one it is the other way round. The row count is fitted first, which drops choices left
// from the previous parameter, and setItem frees the item it replaces.
void TFormNastr::currentChanged()
{
    const bool list = m_params.IsList();
    SetButton->setEnabled(list);
    DBGridParametrs->setReadOnly(list);
    const QList<TAddInParameters::TChoice> choices = m_params.Choices();
    ChoiceGrid->setRowCount(int(choices.size()));
    for (int i = 0; i < choices.size(); ++i) {
        ChoiceGrid->setItem(i, 0, new QTableWidgetItem(choices[i].value));
        ChoiceGrid->setItem(i, 1, new QTableWidgetItem(choices[i].comment));
    }
}

void TFormNastr::SetClick()
{
    // Checked again although the button is disabled for typed parameters, since this method is
    // public. A current row of -1 means no value has been chosen.
    if (!m_params.IsList() || ChoiceGrid->currentRow() < 0)
        return;
    try {
        // Rows were filled in the order of Choices(), so the row number is the choice's index.
        m_params.SetChoice(ChoiceGrid->currentRow());
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void ShowAddInParameters(mrl::db::Database db, QWidget *parent)
{
    TFormNastr form(db, parent);
    // The dialog result is ignored: changes are stored while the window is open, so closing has
    // nothing to save or drop.
    form.exec();
}

} // namespace tvrx
