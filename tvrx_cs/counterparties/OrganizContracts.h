#pragma once
// The CRM contracts of one counterparty ("Договор", "Договора текущей
// организации"): the contracts the customer-relations program keeps in
// CRM_DOGOVORS, linked to counterparties by CRM_DOGOVOR_LINKS, read only.

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QDialog>

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TfOrgCrmContracts : public QDialog {
    Q_OBJECT
public:
    TfOrgCrmContracts(mrl::db::Database db, const QString &code, QWidget *parent = nullptr);
    mrl::data::SqlDataSet &contracts() { return m_contracts; }

private:
    mrl::data::SqlDataSet m_contracts;
    mrl::ui::DataGrid *m_grid;
};

// Whether the database keeps CRM contracts: both tables and the link column.
bool CrmContractsKept(mrl::db::Database db);

// Shows the window for Code; where the database keeps no CRM contracts it
// says that the function is not available.
void EditOrgCrmContracts(mrl::db::Database db, const QString &code, QWidget *parent = nullptr);

} // namespace tvrx
