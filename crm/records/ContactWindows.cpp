/*
 * Provides the register windows for contacts, planned or history by a flag, and for contact
 * persons, each a toolbar and a grid over a model that supplies the rows. Commands act on the
 * current row, with database work run through guarded, and refresh binds the grid again and
 * updates the caption and record count. Sort order and column layout are loaded while a window is
 * constructed and stored while it is destroyed, under the same keys. The persons window also
 * serves as a modal chooser, and both windows print through one shared helper.
 */
#include "crm/records/ContactWindows.h"
#include "crm/printing/PrintFormWindows.h"
#include "crm/printing/model/PrintQueries.h"

#include "crm/records/ContactEditor.h"
#include "crm/records/ContactPersonEditor.h"
#include "crm/records/RegisterTools.h"
#include "crm/shell/model/CrmPickers.h"

#include "clientui/ExcelExport.h"
#include "clientui/FieldSearch.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DualList.h"
#include "platform/ui/GridSearch.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QToolButton>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace crm {
namespace {

// These names are shared by the constructor and destructor of TfContactPeople; changing one loses
// the users' stored widths or layout. The width key is followed by the column number, so the first
// column is g1CW0 and the fourth g1CW3.
const QString kPeopleSection = QStringLiteral("TfContactPeople");
const QString kPeopleLayout = QStringLiteral("Cp.qContactPeople");
const QString kWidthKey = QStringLiteral("g1CW");

} // namespace

// One class serves both registers: history selects the captions, the model's rows, the help page
// and the settings prefix, QH or QC. The flag must stay the same for the window's life, because
// EditCurrent casts the rows by it.
TfContactRegister::TfContactRegister(TCrmSession &session, bool history, QWidget *parent)
    : QWidget(parent), m_session(session), m_history(history)
{
    setObjectName(history ? QStringLiteral("TfHistory") : QStringLiteral("TfContacts"));
    setWindowTitle(history ? QStringLiteral("История контактов") : QStringLiteral("Контакты"));
    // The model is made before the toolbar because the register tools, the row signal and
    // StartRegister all take its rows.
    m_register = std::make_unique<TContactRegister>(history, session.Otbors(), session.Db(), session.Rights(),
                                                    TContactDefaults::Load(session.Db(), session.Store()));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    QAction *edit = tools->addAction(QStringLiteral("Коррекция "), this, &TfContactRegister::EditCurrent);
    edit->setShortcut(Qt::Key_F4);
    QAction *remove = tools->addAction(QStringLiteral("Удаление"), this, &TfContactRegister::DeleteCurrent);
    remove->setShortcut(Qt::CTRL | Qt::Key_Delete);
    if (!history)
        tools->addAction(QStringLiteral("Перенести в историю"), this, &TfContactRegister::MoveToHistory);
    tools->addAction(QStringLiteral("К организации"), this, &TfContactRegister::GoToOrganization);
    // Both steps share one guarded call, so a rebuild that throws does not go on to refresh.
    tools->addAction(QStringLiteral("Обновить"), this, [this] { guarded([this] { m_register->Rebuild(); refresh(); }); });
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // Cells are not edited in place; a double click opens the editor instead, where the right to
    // change the contact is taken into account.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addRegisterTools(tools, session, m_grid, m_register->Rows(), history ? QStringLiteral("Историю") : QStringLiteral("Контакт"),
                     [this] { PrintCurrent(); },
                     history ? QStringLiteral("Передать список истории в Excel") : QStringLiteral("Передать список контактов в Excel"),
                     [this] { ExportToExcel(); });
    addHelpAndExit(tools, this, history ? 6020 : 6030);
    // Without this setting m_technique and m_techniqueGrid stay null, which loadTechnique checks.
    if (session.Settings().GetTechnique()) {
        // The machinery of the current contact at the right; the technique filter narrows the rows.
        m_register->FollowTechnique(session.Otbors());
        auto *split = new QSplitter(this);
        // The splitter takes over the grid as its child, so the layout receives the splitter and
        // not the grid.
        split->addWidget(m_grid);
        m_technique = new mrl::data::SqlDataSet(session.Db(), ContactTechniqueSql(), this);
        m_techniqueGrid = new mrl::ui::DataGrid(split);
        m_techniqueGrid->setObjectName(QStringLiteral("gTechnique"));
        m_techniqueGrid->setReadOnly(true);
        split->addWidget(m_techniqueGrid);
        // Extra width is shared 4 to 1: of 500 more pixels about 400 go to the register and 100 to
        // the machinery.
        split->setStretchFactor(0, 4);
        split->setStretchFactor(1, 1);
        layout->addWidget(split, 1);
        connect(&m_register->Rows(), &mrl::data::DataSet::currentRowChanged, this, [this] { loadTechnique(); });
    } else {
        layout->addWidget(m_grid, 1);
    }
    layout->addWidget(statusBar(this, m_sortLabel, m_countLabel));
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfContactRegister::EditCurrent);
    // Comes last because its callback is refresh, which writes to both status labels and fills the
    // machinery grid; all of these must exist by then.
    StartRegister(session, *m_register, m_register->Rows(), m_grid, TContactRegister::SectionName(history),
                  history ? QStringLiteral("QH") : QStringLiteral("QC"), [this] { refresh(); });
}

// Passes the same section and prefix as StartRegister did, so that what is stored here is found at
// the next opening. The model and the grid are still alive in the destructor's body.
TfContactRegister::~TfContactRegister()
{
    StopRegister(m_session, *m_register, m_register->Rows(), m_grid, TContactRegister::SectionName(m_history),
                 m_history ? QStringLiteral("QH") : QStringLiteral("QC"));
}

void TfContactRegister::GoToOrganization()
{
    TContactQuery &rows = m_register->Rows();
    // The number tells the registers apart for GoToOrganiz: 1 is passed for persons, 2 for the
    // history and 3 for planned contacts. The row's id goes with it.
    if (!rows.isEmpty())
        GoToOrganiz(rows.fieldByName(QStringLiteral("CN_PL_N_USER")).asString(), m_history ? 2 : 3,
                    rows.fieldByName(QStringLiteral("CN_ID")).asInteger());
}

QString TfContactRegister::ExportToExcel()
{
    return exportGrid(m_grid);
}

void TfContactRegister::loadTechnique()
{
    if (m_technique)
        showContactTechnique(*m_technique, m_techniqueGrid, m_register->Rows());
}

// The machinery is loaded directly here, so it is up to date after a rebuild even if no row change
// is signalled.
void TfContactRegister::refresh()
{
    m_grid->setDataSet(&m_register->Rows());
    loadTechnique();
    setWindowTitle(m_register->Caption().trimmed());
    m_sortLabel->setText(sortText(m_register->Rows(), m_register->SortField(), m_register->Descending()));
    m_countLabel->setText(QStringLiteral("Записей : ") + QString::number(m_register->Rows().recordCount()));
}

void TfContactRegister::EditCurrent()
{
    TContactQuery &rows = m_register->Rows();
    if (rows.isEmpty())
        return;
    const int creator = rows.fieldByName(QStringLiteral("CN_CREATE_US_ID")).asInteger();
    // A contact may be corrected by its creator or by a user with right 7. For one created by user
    // 12, user 12 is allowed and user 15 only with that right. The editor opens either way and is
    // told the result.
    const bool allowed = creator == m_session.UserId() || m_session.Rights().HasRight(7);
    guarded([&] {
        // The casts hold only because m_register was made with the same flag; rows of the other
        // kind would make them undefined behaviour.
        if (m_history)
            TfContactsEdit::EditHistoryContact(m_session, static_cast<TQueryHistory &>(rows), allowed, this);
        else
            TfContactsEdit::EditPlannedContact(m_session, static_cast<TQueryContacts &>(rows), allowed, this);
    });
}

void TfContactRegister::DeleteCurrent()
{
    TContactQuery &rows = m_register->Rows();
    if (rows.isEmpty())
        return;
    const QString question = m_history ? QStringLiteral("Удалить запись в истории контактов?") : QStringLiteral("Удалить контакт?");
    if (tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    // The id is read before the delete, because afterwards the current row is another one or none.
    const int id = rows.fieldByName(QStringLiteral("CN_ID")).asInteger();
    guarded([&] {
        rows.deleteRecord();
        // Its machinery goes with it; a refused delete keeps both.
        if (m_session.Settings().GetTechnique())
            SaveContactTechnique(m_session.Db(), {}, id);
    });
    // Outside guarded, so the grid and the count are brought up to date after a refused delete
    // too.
    refresh();
}

void TfContactRegister::MoveToHistory()
{
    TContactQuery &rows = m_register->Rows();
    // The history check also protects the cast below, which is valid only for planned contacts.
    if (m_history || rows.isEmpty())
        return;
    guarded([&] {
        // No options are passed here, whereas TContactsPage fills in a TMoveToHistory. The rebuild
        // follows in the same guarded call, so it is skipped when the move throws.
        MoveContactToHistory(static_cast<TQueryContacts &>(rows));
        m_register->Rebuild();
    });
    refresh();
}

// Builds the window in a fixed order: the tools, the grid, the status bar, then the stored sort,
// the first rebuild, the field layout and the widths. Later steps use what the earlier ones
// created.
TfContactPeople::TfContactPeople(TCrmSession &session, bool chooser, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("TfContactPeople"));
    setWindowTitle(QStringLiteral("Контактные лица"));
    m_register = std::make_unique<TContactPeopleRegister>(session.Otbors(), session.Db());
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    QAction *remove = tools->addAction(QStringLiteral("Удаление"), this, [this] {
        if (m_register->Rows().isEmpty() ||
            tvrx::MessageDlg(QStringLiteral("Удалить контактное лицо?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) !=
                QMessageBox::Ok)
            return;
        guarded([this] { m_register->Rows().deleteRecord(); });
        refresh();
    });
    remove->setShortcut(Qt::CTRL | Qt::Key_Delete);
    if (chooser)
        tools->addAction(QStringLiteral("Выбрать"), this, [this] {
            // OnChosen is assigned by the owner after construction, so it is looked up at the
            // click; an unset one makes the button do nothing.
            if (OnChosen)
                OnChosen();
        });
    else
        tools->addAction(QStringLiteral("К организации"), this, &TfContactPeople::GoToOrganization);
    tools->addAction(QStringLiteral("Обновить"), this, [this] { guarded([this] { m_register->Rebuild(); refresh(); }); });
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid, 1);
    addRegisterTools(tools, session, m_grid, m_register->Rows(), QStringLiteral("Контактного лица"), [this] { PrintCurrent(); },
                     QStringLiteral("Передать список контактных лиц в Excel"), [this] { ExportToExcel(); });
    addHelpAndExit(tools, this, 6010);
    // A local pointer is enough because the label is reached later only through the lambda below.
    // That lambda copies the pointer, so statusBar must have set it before the connect.
    QLabel *sort = nullptr;
    layout->addWidget(statusBar(this, sort, m_countLabel));
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, sort](int column) {
        if (const mrl::data::Field *f = m_grid->fieldAt(column))
            guarded([&] {
                // A column the model refuses to sort by leaves the label and the grid as they are.
                if (m_register->SortBy(f->name())) {
                    sort->setText(sortText(m_register->Rows(), m_register->SortField(), m_register->Descending()));
                    refresh();
                }
            });
    });
    // The stored sort is loaded before the first rebuild, so the rows are fetched in that order at
    // once.
    m_register->LoadSort(session.Store());
    // Set before the rebuild, so a rebuild started elsewhere, not only by this window's button,
    // also updates the grid and the count.
    m_register->OnRebuilt = [this] { refresh(); };
    guarded([this] { m_register->Rebuild(); });
    // Widths are stored by column number, so the field layout is applied and the grid bound first;
    // otherwise a width could land on another column.
    guarded([&] {
        mrl::data::DataSet &rows = m_register->Rows();
        tvrx::LoadQueryFieldsLayout(mrl::IniFile(tvrx::GridColumnsPath(session.Store())), rows, kPeopleLayout, QStringLiteral("CP"), false);
        m_grid->setDataSet(&rows);
        tvrx::TIniStorage ini(session.Store(), kPeopleSection);
        for (int c = 0; c < m_grid->model()->columnCount(); ++c)
            if (mrl::data::Field *f = m_grid->fieldAt(c)) {
                // Without a stored entry the field's present width is the default. Stored values
                // from 1 to 1000 are taken, while 0, -5 or 1200 are ignored.
                const int width = ini.ReadInteger(kWidthKey + QString::number(c), f->displayWidth());
                if (width > 0 && width <= 1000) // a hand-edited file keeps the designed width
                    f->setDisplayWidth(width);
            }
    });
    // The sort text is set here because refresh in this class does not touch that label.
    sort->setText(sortText(m_register->Rows(), m_register->SortField(), m_register->Descending()));
    refresh();
}

// Stores the sort, the field layout and the widths under the keys the constructor reads. This also
// happens when the window was only a chooser, as its dialog destroys it.
TfContactPeople::~TfContactPeople()
{
    m_register->SaveSort(m_session.Store());
    saveLayout(m_session.Store(), m_grid, [this](mrl::IniFile &file) {
        tvrx::SaveQueryFieldsLayout(file, m_register->Rows(), kPeopleLayout, QStringLiteral("CP"), false);
    });
    tvrx::TIniStorage ini(m_session.Store(), kPeopleSection);
    // The model is checked on each pass because a grid that never got a data set may have none.
    for (int c = 0; m_grid->model() && c < m_grid->model()->columnCount(); ++c)
        if (const mrl::data::Field *f = m_grid->fieldAt(c))
            ini.WriteInteger(kWidthKey + QString::number(c), f->displayWidth());
}

void TfContactPeople::GoToOrganization()
{
    tvrx::TUpdatedADOQuery &rows = m_register->Rows();
    if (!rows.isEmpty())
        GoToOrganiz(rows.fieldByName(QStringLiteral("CP_PL_N_USER")).asString(), 1, rows.fieldByName(QStringLiteral("CP_ID")).asInteger());
}

QString TfContactPeople::ExportToExcel()
{
    return exportGrid(m_grid);
}

// Runs the register in a dialog on the stack that owns it. The rows are read after the dialog has
// closed but before it is destroyed at the end of this method, so they are still valid.
int TfContactPeople::ChooseContactPerson(TCrmSession &session, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.resize(760, 420);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *people = new TfContactPeople(session, true, &dialog);
    layout->addWidget(people);
    dialog.setWindowTitle(people->windowTitle());
    // Set only by the choosing button; leaving the dialog in another way keeps it false and gives
    // 0.
    bool chosen = false;
    people->OnChosen = [&] {
        chosen = true;
        dialog.accept();
    };
    tvrx::ExecModal(dialog);
    tvrx::TUpdatedADOQuery &rows = people->Register().Rows();
    // Choosing in an empty register also gives 0, since there is no row to take a CP_ID from.
    return chosen && !rows.isEmpty() ? rows.fieldByName(QStringLiteral("CP_ID")).asInteger() : 0;
}

void TfContactPeople::refresh()
{
    m_grid->setDataSet(&m_register->Rows());
    // Guarded separately, so a failure to read the pick lists does not stop the caption and the
    // count from being updated.
    guarded([this] { SetPersonPickLists(m_grid, m_session.Db()); });
    setWindowTitle(m_register->Caption().trimmed());
    m_countLabel->setText(QStringLiteral("Записей : ") + QString::number(m_register->Rows().recordCount()));
}

namespace {

// A register's current record printed with its organisation (the two data
// sets freed afterwards, also on failure).
bool printRegisterRow(TCrmSession &session, mrl::data::DataSet &rows, TPrintFormKind kind, const QString &orgColumn,
                      const QString &idColumn, QWidget *parent)
{
    if (!rows.isActive() || rows.isEmpty()) {
        tvrx::MessageDlg(QStringLiteral("Нечего печатать."), tvrx::TMsgKind::Information, QMessageBox::Yes);
        return false;
    }
    try {
        const QString id = rows.fieldByName(idColumn).asString();
        // Both query objects are owned by locals and lent to PrintCrmRecord as plain pointers, so
        // they must outlive that call. The organisation comes first in the list, the record
        // second.
        auto organization = OpenOrganizPrintQuery(session, rows.fieldByName(orgColumn).asString());
        // Persons have a query of their own; planned and history contacts are both opened by CN_ID
        // through the history contact query.
        auto record = kind == TPrintFormKind::ContactPerson ? OpenContactPersonQuery(session.Db(), id)
                                                            : OpenHistoryContactQuery(session.Db(), id);
        return PrintCrmRecord(session, kind, {organization.get(), record.get()}, parent);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
}

} // namespace

bool TfContactRegister::PrintCurrent()
{
    // The flag changes only the kind of form; the key columns are the same for both contact
    // registers.
    return printRegisterRow(m_session, m_register->Rows(), m_history ? TPrintFormKind::History : TPrintFormKind::Contact,
                            QStringLiteral("CN_PL_N_USER"), QStringLiteral("CN_ID"), this);
}

bool TfContactPeople::PrintCurrent()
{
    return printRegisterRow(m_session, m_register->Rows(), TPrintFormKind::ContactPerson, QStringLiteral("CP_PL_N_USER"),
                            QStringLiteral("CP_ID"), this);
}

} // namespace crm
