/*
 * Lists the contacts of one organisation, planned or history by a flag, and runs the commands on
 * the current one. reload is the centre: it opens the rows for the stored code and sort column,
 * may return to a given CN_ID, and then updates the machinery, the attachments button and the sort
 * text. Changing the organisation, sorting, editing, deleting and moving all end in it. Work that
 * may fail runs in guarded, and local flags tell the later steps whether it succeeded. The Option
 * callback decides the sort direction and what moving to the history offers.
 */
#include "crm/records/ContactsPage.h"
#include "crm/records/AttachWindow.h"

#include "crm/records/ContactEditor.h"
#include "crm/records/RegisterTools.h"
#include "crm/records/model/ContactRegisters.h"
#include "crm/records/model/StageRecords.h"

#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace crm {

TContactsPage::TContactsPage(TCrmSession &session, bool history, QWidget *parent)
    : QWidget(parent), m_session(session), m_history(history), m_filters(std::make_unique<TDetailFilters>(session.Otbors()))
{
    setObjectName(history ? QStringLiteral("tsHistory") : QStringLiteral("tsContacts"));
    const TContactDefaults defaults = TContactDefaults::Load(session.Db(), session.Store());
    // The class of the rows follows the flag, and the casts in openEditor and MoveToHistory rely
    // on this pairing.
    if (history)
        m_rows = std::make_unique<TQueryHistory>(session.Db(), session.Rights(), defaults, QString());
    else
        m_rows = std::make_unique<TQueryContacts>(session.Db(), session.Rights(), defaults, QString());
    // A new row belongs to the organisation shown.
    m_rows->OnNewRecord = [this](TContactQuery &rows) { rows.fieldByName(QStringLiteral("CN_PL_N_USER")).setValue(m_code); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(history ? QStringLiteral("dbgHistory") : QStringLiteral("dbgContacts"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Makes one action serve both the toolbar and the grid: with the ActionsContextMenu policy,
    // the actions added to the grid form its right-click menu. Disabling an action therefore
    // disables it in both places.
    const auto command = [&](const QString &caption, void (TContactsPage::*run)(), int tag) {
        QAction *a = tools->addAction(caption, this, run);
        a->setProperty("tag", tag);
        m_grid->addAction(a);
        return a;
    };
    command(QStringLiteral("Добавить"), &TContactsPage::AddContact, 1);
    command(QStringLiteral("Правка"), &TContactsPage::EditCurrent, 2);
    command(QStringLiteral("Удалить"), &TContactsPage::DeleteCurrent, 3);
    if (!history)
        command(QStringLiteral("Перенести контакт в историю"), &TContactsPage::MoveToHistory, 0);
    m_attach = command(QStringLiteral("Вложения"), &TContactsPage::ShowCurrentAttachments, 0);
    m_attach->setObjectName(history ? QStringLiteral("bHistoryAttach") : QStringLiteral("bContactsAttach"));
    // Stays off until updateAttachments finds files for the current contact.
    m_attach->setEnabled(false);
    // Each change of the current row asks the database again, so the button follows the selection.
    connect(m_rows.get(), &mrl::data::DataSet::currentRowChanged, this, [this] { updateAttachments(); });
    if (session.Settings().GetTechnique()) {
        // The machinery of the current contact at the right, read only.
        auto *split = new QSplitter(this);
        split->addWidget(m_grid);
        m_technique = new mrl::data::SqlDataSet(session.Db(), ContactTechniqueSql(), this);
        m_techniqueGrid = new mrl::ui::DataGrid(split);
        m_techniqueGrid->setObjectName(history ? QStringLiteral("dbgTechniqueHistory") : QStringLiteral("dbgTechniqueCont"));
        m_techniqueGrid->setReadOnly(true);
        split->addWidget(m_techniqueGrid);
        split->setStretchFactor(0, 4);
        split->setStretchFactor(1, 1);
        layout->addWidget(split, 1);
        connect(m_rows.get(), &mrl::data::DataSet::currentRowChanged, this,
                [this] { showContactTechnique(*m_technique, m_techniqueGrid, *m_rows); });
    } else {
        layout->addWidget(m_grid, 1);
    }
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TContactsPage::EditCurrent);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const mrl::data::Field *f = m_grid->fieldAt(column))
            SortBy(f->name());
    });
    m_status = new QLabel(this);
    layout->addWidget(m_status);
}

TContactsPage::~TContactsPage() = default;

// With no callback set each option counts as off: the sort ascends, no follow-up is made and no
// stage question is asked.
bool TContactsPage::option(const char *key) const
{
    return Option && Option(QLatin1String(key));
}

// The code is stored first because reload binds it as N_USER.
void TContactsPage::SetOrganization(const QString &code)
{
    m_code = code;
    reload();
}

// A positive locateId is the CN_ID to stand on after the open; otherwise the position is left as
// the open sets it.
void TContactsPage::reload(int locateId)
{
    // The direction is applied to both sort keys. For a sort column S, nSortDetail on gives "ORDER
    // BY S DESC, CN_ID DESC" and off gives "ORDER BY S, CN_ID", so contacts with equal values keep
    // a fixed order.
    guarded([&] {
        // The sort column is one of the statement's own (SortBy checks it).
        m_filters->Open(*m_rows, m_session.Db(), TContactRegister::SelectText(m_history),
                        TablesOf({CrmTable::Partner, CrmTable::Contacts, CrmTable::Dogovors, CrmTable::Stage}),
                        QStringLiteral("(CN_HISTORY = :history) AND (CN_PL_N_USER = :N_USER)"),
                        QStringLiteral(" ORDER BY %1%2, CN_ID%2").arg(m_sortField, option("nSortDetail") ? QStringLiteral(" DESC") : QString()),
                        {{QStringLiteral("history"), m_history}, {QStringLiteral("N_USER"), m_code}});
        m_grid->setDataSet(m_rows.get());
        if (locateId > 0)
            m_rows->locate(QStringLiteral("CN_ID"), locateId);
    });
    // The steps from here on run even when the open failed, so the machinery, the button and the
    // status text are updated in that case too.
    if (m_technique)
        showContactTechnique(*m_technique, m_techniqueGrid, *m_rows);
    updateAttachments();
    // The label is taken from the open rows; if they are closed or lack the column, the brackets
    // in the text stay empty.
    const mrl::data::Field *sorted = m_rows->isActive() ? m_rows->findField(m_sortField) : nullptr;
    m_status->setText((m_history ? QStringLiteral("История  сортировка по полю <") : QStringLiteral("Контакты  сортировка по полю <")) +
                      (sorted ? sorted->displayLabel() : QString()) + u'>');
}

// Returns false and changes nothing for a column the register does not allow. That check is what
// lets reload put m_sortField into the SQL as text.
bool TContactsPage::SortBy(const QString &column)
{
    if (!TContactRegister::CanSortBy(column))
        return false;
    m_sortField = column.toUpper();
    // The CN_ID is read before reload starts, so the same contact is found again in the new order.
    reload(m_rows->isActive() && !m_rows->isEmpty() ? m_rows->fieldByName(QStringLiteral("CN_ID")).asInteger() : 0);
    return true;
}

// Shared by adding, editing and the follow-up after a move. It notes the CN_ID before and after
// the editor, because the editor may change which row is current, and reloads whether or not
// anything was saved.
void TContactsPage::openEditor(bool allowed)
{
    const int before = m_rows->isEmpty() ? 0 : m_rows->fieldByName(QStringLiteral("CN_ID")).asInteger();
    guarded([&] {
        if (m_history)
            TfContactsEdit::EditHistoryContact(m_session, static_cast<TQueryHistory &>(*m_rows), allowed, this);
        else
            TfContactsEdit::EditPlannedContact(m_session, static_cast<TQueryContacts &>(*m_rows), allowed, this);
    });
    // The editor may have saved a row the statement no longer lists (moved into the history).
    const int after = m_rows->isActive() && !m_rows->isEmpty() ? m_rows->fieldByName(QStringLiteral("CN_ID")).asInteger() : before;
    reload(after);
}

void TContactsPage::AddContact()
{
    if (m_code.isEmpty())
        return;
    // guarded does not report a failure, so the flag does; without a new row the editor must not
    // open, as it would show some other contact.
    bool added = false;
    guarded([&] {
        m_rows->append();
        added = true;
    });
    // No rights check is needed for a row the user is just creating.
    if (added)
        openEditor(true);
}

// True for the contact's creator and for holders of right 7. Needs a current row, which the
// callers check first.
bool TContactsPage::mayCorrectCurrent() const
{
    const int creator = m_rows->fieldByName(QStringLiteral("CN_CREATE_US_ID")).asInteger();
    return creator == m_session.UserId() || m_session.Rights().HasRight(7);
}

void TContactsPage::EditCurrent()
{
    if (!m_rows->isActive() || m_rows->isEmpty())
        return;
    openEditor(mayCorrectCurrent());
}

void TContactsPage::updateAttachments()
{
    // Starts as false, so an empty list or a failed lookup leaves the button off.
    bool any = false;
    if (m_rows->isActive() && !m_rows->isEmpty())
        guarded([&] {
            any = HasAttachments(m_session.Db(), *FindAttachKind(QStringLiteral("CRM_CONTACT_FILES")),
                                 m_rows->fieldByName(QStringLiteral("CN_ID")).asInteger());
        });
    m_attach->setEnabled(any);
}

void TContactsPage::ShowCurrentAttachments()
{
    if (!m_rows->isActive() || m_rows->isEmpty())
        return;
    // The right to correct the contact is passed on, so the attachments follow the same rule as
    // the contact itself.
    ShowAttachments(m_session.Db(), *FindAttachKind(QStringLiteral("CRM_CONTACT_FILES")),
                    m_rows->fieldByName(QStringLiteral("CN_ID")).asInteger(), mayCorrectCurrent(), this);
    // Files may have been added or removed in the window, so the button is checked again.
    updateAttachments();
}

void TContactsPage::DeleteCurrent()
{
    if (!m_rows->isActive() || m_rows->isEmpty())
        return;
    const QString question = m_history ? QStringLiteral("Удалить запись?") : QStringLiteral("Удалить контакт?");
    if (tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    // Taken before the delete, since the machinery is stored under this id and the current row
    // changes afterwards.
    const int id = m_rows->fieldByName(QStringLiteral("CN_ID")).asInteger();
    guarded([&] {
        m_rows->deleteRecord();
        // Its machinery goes with it; a refused delete keeps both.
        if (m_session.Settings().GetTechnique())
            SaveContactTechnique(m_session.Db(), {}, id);
    });
    // Called without an id because the row to return to has just been deleted.
    reload();
}

void TContactsPage::MoveToHistory()
{
    if (m_history || !m_rows->isActive() || m_rows->isEmpty())
        return;
    if (tvrx::MessageDlg(QStringLiteral("Вы желаете перенести контакт в историю?"), tvrx::TMsgKind::Confirmation,
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Everything needed from the contact is read before the move, because the reload afterwards no
    // longer lists it.
    TMoveToHistory how;
    how.followUp = option("nInsertContactAfterHistory");
    // The description is carried over only when a follow-up is wanted and copying is switched on.
    if (how.followUp && option("nCopyFieldCN_Descr"))
        how.followUpDescr = m_rows->fieldByName(QStringLiteral("CN_DESCR")).asString();
    // Read even without a follow-up, because the question about the stage at the end uses it too.
    how.followUpStage = m_rows->fieldByName(QStringLiteral("CN_ST_ID")).asInteger();
    const bool final = m_rows->fieldByName(QStringLiteral("CN_FIN")).asBoolean();
    // next is the CN_ID of the follow-up, or 0 when there is none. A failed move also leaves 0, so
    // moved is needed to tell the two apart.
    int next = 0;
    bool moved = false;
    guarded([&] {
        // Pending changes are posted first so that they move with the contact; if the post throws,
        // the move is not tried.
        if (m_rows->state() != mrl::data::DataSetState::Browse)
            m_rows->post();
        next = MoveContactToHistory(static_cast<TQueryContacts &>(*m_rows), how);
        moved = true;
    });
    // Reloads after a failed move as well, so the list shows what is stored. With next above 0 it
    // stands on the follow-up.
    reload(next);
    if (!moved)
        return;
    // The follow-up is the page's current row now: it is filled in the editor.
    if (next > 0 && !m_rows->isEmpty() && m_rows->fieldByName(QStringLiteral("CN_ID")).asInteger() == next)
        openEditor(true);
    // The tests run from left to right, so the question appears only if the option is on, the
    // contact was marked final and it has a stage. A final contact with stage 17 asks; with stage
    // 0 nothing is asked.
    if (option("nUpdateStageVip") && final && how.followUpStage > 0 &&
        tvrx::MessageDlg(QStringLiteral("Вы уверены, что желаете сделать этап контакта Выполненным?"), tvrx::TMsgKind::Confirmation,
                         QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok)
        guarded([&] { MarkStageDone(m_session.Db(), m_session.Rights(), how.followUpStage); });
}

} // namespace crm
