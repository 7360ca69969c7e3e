/*
 * Shows the contact persons of one organisation in a grid over an updatable CRM_CONTACT_PEOPLE
 * query and lets the user add, edit, delete, sort and take over persons. SetOrganization is where
 * the rows are loaded: it keeps the code, binds it as a parameter and reopens the query, so
 * sorting, deleting and taking over end in it. Adding and editing first put the row into insert or
 * edit state and then share openEditor, which leaves nothing pending. Until a code is set, adding,
 * editing and taking over do nothing.
 */
#include "crm/records/ContactPersonsPage.h"

#include "crm/records/ContactPersonEditor.h"
#include "crm/records/ContactWindows.h"
#include "crm/records/model/ContactPersons.h"

#include "client/ServerCommands.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "server/partners/CrmPartnerLinks.h"

#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace crm {

// The query is only prepared here, sorted by CP_NAME to match the first status text; the grid gets
// it in SetOrganization, once there is a code to bind.
TContactPersonsPage::TContactPersonsPage(TCrmSession &session, QWidget *parent)
    : QWidget(parent), m_session(session),
      m_rows(std::make_unique<mrl::data::SqlDataSet>(session.Db(), statement(QStringLiteral("CP_NAME"))))
{
    setObjectName(QStringLiteral("tsContactPeople"));
    m_rows->setUpdateTable(QStringLiteral("CRM_CONTACT_PEOPLE"), {QStringLiteral("CP_ID")});
    // Runs before a post from the editor, the save button or SortBy. It reads m_code at that
    // moment, so the link is ensured for the organisation shown then.
    m_rows->hooks.beforePost = [this](mrl::data::DataSet &) { srv::EnsureCrmPartnerLink(m_session.Db(), m_code); };
    // Labels and visibility are set again after each open, since SortBy and SetOrganization close
    // and reopen the rows. A column the query does not return is skipped.
    m_rows->hooks.afterOpen = [](mrl::data::DataSet &ds) {
        for (const TPersonColumn &c : ContactPersonColumns())
            if (mrl::data::Field *f = ds.findField(QLatin1String(c.name)))
                f->setDisplayLabel(QString::fromUtf8(c.label));
        // Hidden but still needed: CP_ID serves locating and deleting, and AddPerson fills the
        // other two.
        for (const char *hidden : {"CP_ID", "CP_PL_N_USER", "CP_DATE"})
            if (mrl::data::Field *f = ds.findField(QLatin1String(hidden)))
                f->setVisible(false);
    };
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    tools->addAction(QStringLiteral("Добавить"), this, &TContactPersonsPage::AddPerson);
    tools->addAction(QStringLiteral("Правка"), this, &TContactPersonsPage::EditCurrent);
    tools->addAction(QStringLiteral("Удалить"), this, &TContactPersonsPage::DeleteCurrent);
    tools->addAction(QStringLiteral("Добавить контактное лицо из списка существующих"), this, &TContactPersonsPage::TakeOverPerson);
    tools->addAction(QStringLiteral("Сохранить изменения"), this, [this] {
        try {
            if (m_rows->state() != mrl::data::DataSetState::Browse)
                m_rows->post();
        } catch (const mrl::Error &e) {
            tvrx::ShowInfo(e.message());
        }
    });
    tools->addAction(QStringLiteral("Отказаться от сохранения"), this, [this] {
        if (m_rows->state() != mrl::data::DataSetState::Browse)
            m_rows->cancel();
    });
    m_grid = new mrl::ui::DataGrid(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TContactPersonsPage::EditCurrent);
    // The header reports a position, not a name; fieldAt turns it into the field whose name SortBy
    // checks.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const mrl::data::Field *f = m_grid->fieldAt(column))
            SortBy(f->name());
    });
    layout->addWidget(m_grid, 1);
    m_status = new QLabel(QStringLiteral("Контактные лица сортировка по полю <Фамилия>"), this);
    layout->addWidget(m_status);
}

TContactPersonsPage::~TContactPersonsPage() = default;

// Joins the column into the SQL as text, so callers must pass a known column name. CP_NAME gives
// "ORDER BY CP_NAME, CP_ID"; the CP_ID at the end keeps persons with equal names in a fixed order.
QString TContactPersonsPage::statement(const QString &sortField)
{
    return QStringLiteral("SELECT * FROM CRM_CONTACT_PEOPLE\r\nWHERE CP_PL_N_USER = :N_USER ORDER BY ") + sortField
        + QStringLiteral(", CP_ID");
}

bool TContactPersonsPage::SortBy(const QString &column)
{
    // Only the page's own columns go into the statement.
    const QList<TPersonColumn> &columns = ContactPersonColumns();
    // Case is ignored, so cp_name finds CP_NAME, and the list's own spelling is what enters the
    // SQL.
    const auto known = std::find_if(columns.begin(), columns.end(),
                                    [&](const TPersonColumn &c) { return column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0; });
    if (known == columns.end())
        return false;
    // A row being changed is saved first; a refusal keeps it and the order.
    try {
        if (m_rows->state() != mrl::data::DataSetState::Browse)
            m_rows->post();
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
        return false;
    }
    // Reopening loses the position, so the current CP_ID is remembered after the post and before
    // the close; 0 means there is no row to return to.
    const int keep = m_rows->isActive() && !m_rows->isEmpty() ? m_rows->fieldByName(QStringLiteral("CP_ID")).asInteger() : 0;
    m_rows->close();
    m_rows->setSql(statement(QLatin1String(known->name)));
    m_status->setText(QStringLiteral("Контактные лица сортировка по полю <") + QString::fromUtf8(known->label) + u'>');
    SetOrganization(m_code);
    if (keep)
        m_rows->locate(QStringLiteral("CP_ID"), keep);
    return true;
}

// The rows are closed before the parameter changes, so the next open fetches the persons of the
// new code. The pick lists come last, when the grid has its data set.
void TContactPersonsPage::SetOrganization(const QString &code)
{
    m_code = code;
    m_rows->close();
    m_rows->setParam(QStringLiteral("N_USER"), code);
    m_rows->open();
    m_grid->setDataSet(m_rows.get());
    SetPersonPickLists(m_grid, m_session.Db());
}

void TContactPersonsPage::AddPerson()
{
    if (m_code.isEmpty())
        return;
    try {
        m_rows->append();
        m_rows->fieldByName(QStringLiteral("CP_PL_N_USER")).setValue(m_code);
        // The date comes from the database server, not from the workstation's clock.
        m_rows->fieldByName(QStringLiteral("CP_DATE")).setValue(tvrx::GetServerDate(m_session.Db()));
        for (const char *c : {"CP_NAME", "CP_NAME1", "CP_NAME2"})
            m_rows->fieldByName(QLatin1String(c)).setValue(QString());
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
        return;
    }
    openEditor();
}

void TContactPersonsPage::EditCurrent()
{
    if (m_code.isEmpty() || !m_rows->isActive() || m_rows->isEmpty())
        return;
    // EditContactPerson expects the row in edit or insert state.
    m_rows->edit();
    openEditor();
}

// The editor's result is not needed here: the state of the rows tells whether a change is still
// pending.
void TContactPersonsPage::openEditor()
{
    EditContactPerson(*m_rows, this);
    // Closed otherwise than by its buttons: nothing of the row is kept.
    if (m_rows->state() != mrl::data::DataSetState::Browse)
        m_rows->cancel();
}

void TContactPersonsPage::TakeOverPerson()
{
    if (m_code.isEmpty())
        return;
    try {
        // 0 means the chooser was left without a choice.
        const int chosen = TfContactPeople::ChooseContactPerson(m_session, this);
        if (chosen == 0)
            return;
        const int id = TakeOverContactPerson(m_session.Db(), chosen, m_code);
        if (id == 0)
            return; // already one of this organisation's persons
        // The copy was made in the database, so the rows are read again before the new CP_ID can
        // be located.
        SetOrganization(m_code);
        m_rows->locate(QStringLiteral("CP_ID"), id);
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

void TContactPersonsPage::DeleteCurrent()
{
    if (m_rows->isEmpty() ||
        tvrx::MessageDlg(QStringLiteral("Удалить контактное лицо?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) !=
            QMessageBox::Ok)
        return;
    try {
        // Deletes through the database rather than the open rows, so the reload is what removes
        // the person from the grid. If the delete throws, the reload is skipped and the message
        // shown.
        DeleteContactPerson(m_session.Db(), m_rows->fieldByName(QStringLiteral("CP_ID")).asInteger(), true);
        SetOrganization(m_code);
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

} // namespace crm
