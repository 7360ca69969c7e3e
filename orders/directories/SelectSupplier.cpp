/*
 * Lets the user pick one supplier from a read-only list and returns its name and id. The
 * constructor opens the list at once, so SelectSupplier can test it for rows before showing the
 * window. Anything but an accepted choice leaves through mrl::Abort.
 */
#include "orders/directories/SelectSupplier.h"

#include "orders/directories/model/PartnerLookup.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace {
// Each entry begins with a caption and the field shown under it. The id is not a column here;
// Current reads it from the list.
const char *const kSupplierLayout =
    R"(|"Полное название","name_user","210","1","MS Sans Serif","8","$80000008","204","1","0","")"
    R"(|"Краткое имя","n_user","102","1","MS Sans Serif","8","$80000008","204","1","0","")";
}

TselectSupplier::TselectSupplier(mrl::db::Database db, QWidget *parent)
    : QDialog(parent), m_list(db, SuppliersWithArticlesSql())
{
    setObjectName(QStringLiteral("selectSupplier"));
    setWindowTitle(QStringLiteral("Выбор поставщика"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new TGrayDBGrid(this);
    m_grid->setObjectName(QStringLiteral("grdSupplier"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->KeyField = QStringLiteral("n_user");
    layout->addWidget(m_grid, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *choose = new QPushButton(QStringLiteral("Выбрать"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    choose->setDefault(true);
    row->addWidget(choose);
    row->addWidget(cancel);
    layout->addLayout(row);
    // The button closes the window only when there is a row to return.
    connect(choose, &QPushButton::clicked, this, [this] {
        if (m_list.isActive() && !m_list.isEmpty())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);

    // The list is open before the grid is set up over it, and sorting by code is set only if the
    // grid has none afterwards.
    m_list.open();
    m_grid->setDataSet(&m_list);
    SetupGrayGrid(*m_grid, db, QStringLiteral("Temp_Select_Contragent1"), QString::fromUtf8(kSupplierLayout));
    if (m_grid->SortBy().isEmpty())
        m_grid->SetSortBy(QStringLiteral("n_User"));
    resize(360, 420);
}

TChosenSupplier TselectSupplier::Current() const
{
    // With no row the result is an empty name and id 0.
    if (!m_list.isActive() || m_list.isEmpty())
        return {};
    return {m_list.fieldByName(QStringLiteral("name_user")).asString(),
            m_list.fieldByName(QStringLiteral("sam_prv_id")).asInt64()};
}

TChosenSupplier SelectSupplier(mrl::db::Database db, QWidget *parent)
{
    TselectSupplier window(db, parent);
    // An empty list aborts without showing the window, so callers get a result only from an
    // accepted window.
    if (window.List().isEmpty() || tvrx::ExecModal(window) != QDialog::Accepted)
        throw mrl::Abort();
    return window.Current();
}

} // namespace orders
