/*
 * Runs one query for the contracts linked to a counterparty and shows the rows in a modal grid.
 * EditOrgCrmContracts is the way in: it drops a blank code, asks CrmContractsKept whether the
 * tables are there, and only then builds the dialog, whose constructor opens the query at once. A
 * single column table feeds both the select list and the captions, so the two stay in step.
 */
#include "tvrx_cs/counterparties/OrganizContracts.h"

#include "clientui/WindowFactory.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/ui/DataGrid.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const struct {
    const char *column;
    const char *label;
} kCrmContractColumns[] = {
    {"DG_NUMBER", "Номер"},          {"DG_DOPNUMBER", "ДопНомер"},       {"DG_DATE", "Дата"},
    {"DG_SD_VALUE", "Статус"},       {"DG_TD_VALUE", "Тип"},             {"DG_DATE_BEGIN", "Дата начала"},
    {"DG_DATE_END", "Дата окончания"}, {"DG_DESCR", "Описание"},         {"DG_NOTE", "Примечание"},
    {"DG_SPECIAL_MARKS", "Особые отметки"}, {"DG_SUM_RUB", "Сумма(руб)"}, {"DG_SUM_VALUT", "Сумма(вал)"},
    {"DG_CODVALUT", "КодВалюты"},
};

} // namespace

bool CrmContractsKept(mrl::db::Database db)
{
    // The column lookup comes last, so it is reached only when both tables were found.
    const mrl::db::Catalogue &catalogue = db.catalogue();
    return catalogue.tableExists(QStringLiteral("CRM_DOGOVORS")) && catalogue.tableExists(QStringLiteral("CRM_DOGOVOR_LINKS")) &&
           catalogue.columnExists(QStringLiteral("CRM_DOGOVOR_LINKS"), QStringLiteral("DL_DG_ID"));
}

TfOrgCrmContracts::TfOrgCrmContracts(mrl::db::Database db, const QString &code, QWidget *parent)
    : QDialog(parent), m_grid(new mrl::ui::DataGrid(this))
{
    setObjectName(QStringLiteral("OrgCrmContracts"));
    setWindowTitle(QStringLiteral("Договора организации -%1").arg(code.trimmed()));
    QStringList columns;
    // The alias turns DG_NUMBER into D.DG_NUMBER, so a name cannot clash with one in the joined
    // link table.
    for (const auto &c : kCrmContractColumns)
        columns << QStringLiteral("D.") + QLatin1String(c.column);
    m_contracts.setDatabase(std::move(db));
    // Only the fixed column names are pasted into the text; the code travels as a bound parameter
    // and needs no quoting.
    m_contracts.setSql(QStringLiteral("SELECT %1 FROM CRM_DOGOVORS D JOIN CRM_DOGOVOR_LINKS L ON L.DL_DG_ID = D.DG_ID"
                                      " WHERE L.DL_PL_N_USER = :code ORDER BY D.DG_DATE")
                           .arg(columns.join(u',')));
    m_contracts.setParam(QStringLiteral("code"), code.trimmed());
    m_contracts.open();
    // A column for which findField gives null is skipped.
    for (const auto &c : kCrmContractColumns)
        if (mrl::data::Field *f = m_contracts.findField(QLatin1String(c.column)))
            f->setDisplayLabel(QString::fromUtf8(c.label));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_contracts);
    m_grid->setReadOnly(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    resize(820, 360);
}

void EditOrgCrmContracts(mrl::db::Database db, const QString &code, QWidget *parent)
{
    if (code.trimmed().isEmpty())
        return;
    if (!CrmContractsKept(db)) {
        ShowInfo(FunctionNotAvailableText());
        return;
    }
    // The constructor already runs the query, so it has to stand inside the try: an mrl::Error
    // from it becomes a message and the window is not shown.
    try {
        TfOrgCrmContracts window(std::move(db), code, parent);
        ExecModal(window);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

} // namespace tvrx
