/*
 * Shows contracts, their stages and the rows under a stage in three settings: two register windows
 * over filtered lists, a page with one organisation's contracts, and a window with the stages of
 * one contract. The registers share a base that builds the grid, menus and status bar, while the
 * derived constructors call Start once their own register pointer is set. Elsewhere the data runs
 * downwards: moving to another contract rereads its stages, and moving to another stage rereads
 * its payments, events and goods. Rereading closes the rows, so edits under way are confirmed or
 * cancelled first, and the current row is found again by its id.
 */
#include "crm/records/ContractWindows.h"
#include "crm/records/AttachWindow.h"

#include "crm/records/ContactEditor.h"
#include "crm/records/ContractEditor.h"
#include "crm/records/ContractGoods.h"
#include "crm/records/RegisterTools.h"
#include "crm/records/StageEditors.h"
#include "crm/records/model/FieldLooks.h"
#include "crm/printing/PrintFormWindows.h"
#include "crm/printing/model/PrintQueries.h"
#include "crm/shell/model/CrmBooks.h"
#include "crm/shell/model/CrmPickers.h"

#include "clientui/FieldQuickSearch.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/DataSetRoutines.h"
#include "clientui/MessageDlg.h"
#include "clientui/ToolbarLook.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/SqlCondition.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PickListDelegate.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace crm {
namespace {

// A contract of several organisations is one contract here: its first
// organisation stands for the others, so no stage is listed twice.
const char kContractSql[] = "SELECT D.*, (SELECT MIN(L.DL_PL_N_USER) FROM CRM_DOGOVOR_LINKS L WHERE L.DL_DG_ID = D.DG_ID) AS DL_PL_N_USER"
                            " FROM CRM_DOGOVORS D WHERE D.DG_ID = :dg";
// The stages of one contract, each once: the first organisation of the
// contract stands for the others.
const char kStageFrom[] = " FROM CRM_STAGE JOIN CRM_DOGOVORS ON DG_ID = ST_DG_ID"
                          " LEFT JOIN _PARTNER ON N_USER = (SELECT MIN(DL_PL_N_USER) FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = DG_ID)"
                          " WHERE ST_DG_ID = :dg ORDER BY ST_ID";
// The index is the page number used throughout TfDogovorDetail: tabs, m_pages, m_pageGrids and the
// questions below all count payments as 0, events as 1 and goods as 2. A change of order here has
// to be made in all of them.
const char *const kPageNames[] = {"Оплаты", "События", "Товары"};

// The questions of leaving a row of a page being edited, and of deleting one.
const char *const kPageSaveQuestions[] = {"Сохранить изменения в оплате?", "Сохранить изменения в событии?",
                                          "Сохранить изменения в товаре?"};
// Two entries only: goods are deleted from their own tool bar, and DeleteRow turns page 2 away
// before it reads this table.
const char *const kPageDeleteQuestions[] = {"Удалить оплату?", "Удалить событие?"};

// The cells of Field chosen from Items while edited in place.
void pickList(mrl::ui::DataGrid *grid, const char *field, const QStringList &items)
{
    mrl::ui::SetFieldPickList(grid, QLatin1String(field), items);
}

// Insert counts as well as Edit, since a row being added is lost just as easily when the rows are
// closed.
bool pageEditing(const mrl::data::DataSet &d)
{
    return d.state() == mrl::data::DataSetState::Edit || d.state() == mrl::data::DataSetState::Insert;
}

// Read-only as created; TfDogovorDetail later switches the edit triggers on again for the payments
// and events grids.
mrl::ui::DataGrid *readOnlyGrid(QWidget *parent, const QString &name)
{
    auto *grid = new mrl::ui::DataGrid(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

// The header's captions and the contract columns they show.
const struct {
    // The column serves twice: as the field read from the contract and as the key of its label in
    // m_header. Captions are read as UTF-8, columns as Latin-1, so a column must stay plain ASCII.
    const char *caption, *column;
} kHeader[] = {
    {"Номер", "DG_NUMBER"},           {"Доп Номер", "DG_DOPNUMBER"},       {"Статус", "DG_SD_VALUE"}, {"Тип", "DG_TD_VALUE"},
    {"Дата", "DG_DATE"},              {"Контракт", "DG_CODE_KONTRACT"},    {"Дата начала", "DG_DATE_BEGIN"},
    {"Дата окончания", "DG_DATE_END"}, {"Сумма(руб)", "DG_SUM_RUB"},       {"Сумма(вал)", "DG_SUM_VALUT"},
    {"Код валюты", "DG_CODVALUT"},
};

// A stage's record printed through a form of Kind: Lead (the window's own
// rows, none for a register's stage) first, then the stage (unless Lead is
// the stage), its contract and the contract's organisation; the
// contract's own firm stands as the user's while the template is filled.
bool printStageRecord(TCrmSession &session, TPrintFormKind kind, mrl::data::DataSet *lead, bool leadIsStage, int stageId,
                      QWidget *parent)
{
    // When leadIsStage is true, lead must not be null, because the stage is then read from it.
    // Otherwise the stage is opened here by its id, and lead may be null.
    try {
        mrl::db::Database db = session.Db();
        std::unique_ptr<mrl::data::SqlDataSet> stage;
        if (!leadIsStage)
            stage = OpenStageQuery(db, QString::number(stageId));
        const mrl::data::DataSet &st = stage ? *stage : *lead;
        // Thrown to the handler below, which shows the message and returns false, so callers see a
        // vanished stage as an ordinary "not printed".
        if (st.isEmpty())
            throw mrl::Error(QStringLiteral("Этап договора удалён другим пользователем."));
        const QString dg = st.fieldByName(QStringLiteral("ST_DG_ID")).asString();
        auto contract = OpenContractQuery(db, dg);
        const QString ownOrg = contract->isEmpty() ? QString() : contract->fieldByName(QStringLiteral("DG_MYORG_N_USER")).asString();
        auto organization = OpenOrganizPrintQuery(session, GetContractPartner(db, dg));
        // The list holds plain pointers; the sets opened here belong to the local unique_ptrs and
        // live until PrintCrmRecord returns. For a goods row the order is goods, stage, contract,
        // organisation; for a stage printed from its own window it is stage, contract,
        // organisation.
        TDsArray ds;
        if (lead)
            ds << lead;
        if (stage)
            ds << stage.get();
        ds << contract.get() << organization.get();
        return PrintCrmRecord(session, kind, ds, parent, ownOrg);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
}

// Returns false so that a print method can tell the user and report failure in one return
// statement.
bool nothingToPrint()
{
    tvrx::MessageDlg(QStringLiteral("Нечего печатать."), tvrx::TMsgKind::Information, QMessageBox::Yes);
    return false;
}

} // namespace

// The rows must belong to the register passed in: m_rows is only a reference, while m_register
// owns the object. The tool bar stays empty and the rows are not started until the derived class
// calls Start.
TfContractRegisterBase::TfContractRegisterBase(TCrmSession &session, std::unique_ptr<TFilteredRegister> reg,
                                               mrl::data::SqlDataSet &rows, std::function<QString()> caption, TKind kind,
                                               QWidget *parent)
    : QWidget(parent), m_session(session), m_register(std::move(reg)), m_rows(rows), m_caption(std::move(caption)),
      m_kind(std::move(kind))
{
    setObjectName(m_kind.section);
    auto *layout = new QVBoxLayout(this);
    m_tools = new QToolBar(this);
    layout->addWidget(m_tools);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // A double click corrects in the editor; typing corrects the cell.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // A row is saved whole, on moving off it or after the question.
    m_grid->setPostOnEdit(false);
    // A refused cell says why in the program's own box.
    connect(m_grid, &mrl::ui::DataGrid::editFailed, this, [](const QString &message) { tvrx::ShowInfo(message); });
    layout->addWidget(m_grid, 1);
    layout->addWidget(statusBar(this, m_sortLabel, m_countLabel));
    // Leaving the grid with a row changed asks first.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // A cell's pick list drops down in a window of its own, the grid's still.
        const auto inGrid = [this](const QWidget *w) {
            // Qt passes null when the focus comes from or goes to no widget of the program; the
            // loop then ends at once with false. Together with the test of now below, this means
            // that switching to another application does not raise the question.
            for (; w; w = w->parentWidget())
                if (w == m_grid)
                    return true;
            return false;
        };
        // A box over the window (a refused cell's message) gives the focus back.
        if (inGrid(old) && now && !inGrid(now) && !(now->window()->isModal() && now->window() != window()))
            confirmRow();
    });
}

void TfContractRegisterBase::confirmRow()
{
    // The question's own box takes the focus from the grid too.
    if (m_confirming)
        return;
    // The flag is put back on every way out, an exception included, so a failed save cannot
    // silence later questions.
    const QScopedValueRollback<bool> asking(m_confirming, true);
    if (pageEditing(m_rows))
        guarded([&] { tvrx::ConfirmPostOrCancel(m_rows, QStringLiteral("Сохранить изменения?")); });
    // A refused post leaves nothing half-typed behind.
    if (pageEditing(m_rows))
        m_rows.cancel();
}

void TfContractRegisterBase::closeEvent(QCloseEvent *event)
{
    // The row is settled before the base class accepts the close, so no edit is pending when the
    // window goes.
    confirmRow();
    QWidget::closeEvent(event);
}

// To be called once, from the derived constructor. The buttons appear in the order of the calls
// below, and afterOrganization, which may be empty, is the place to add more between the
// organisation button and the search.
void TfContractRegisterBase::Start(const std::function<void(QToolBar *)> &afterOrganization)
{
    // "Правка" corrects at a click; its menu also deletes. The keys work
    // with the menu shut.
    auto *editMenu = new QMenu(this);
    QAction *correct = editMenu->addAction(QStringLiteral("Коррекция "), this, &TfContractRegisterBase::EditCurrent);
    correct->setShortcut(Qt::Key_F4);
    QAction *remove = editMenu->addAction(QStringLiteral("Удаление"), this, &TfContractRegisterBase::DeleteCurrent);
    remove->setShortcut(Qt::CTRL | Qt::Key_Delete);
    addActions({correct, remove});
    QAction *edit = m_tools->addAction(QStringLiteral("Правка"), this, &TfContractRegisterBase::EditCurrent);
    edit->setToolTip(QStringLiteral("Коррекция"));
    edit->setMenu(editMenu);
    // A tool bar makes the button for an action itself, so it has to be fetched to change its
    // popup mode: a click then corrects, and the arrow opens the menu.
    if (auto *button = qobject_cast<QToolButton *>(m_tools->widgetForAction(edit)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    m_tools->addAction(QStringLiteral("К организации"), this, &TfContractRegisterBase::GoToOrganization)
        ->setToolTip(QStringLiteral("Перейти к организации"));
    if (afterOrganization)
        afterOrganization(m_tools);
    addFindMenu(m_tools, m_session, m_rows);
    m_tools->addAction(QStringLiteral("Обновить"), this, [this] { guarded([this] { m_register->Rebuild(); refresh(); }); });
    // The number read here is the one the destructor writes under the same section and key, so the
    // look of the tool bar outlasts the window; 3 applies until it has been saved.
    addSetupMenu(m_tools, m_grid, m_rows,
                 tvrx::TIniStorage(m_session.Store(), m_kind.section).ReadInteger(QStringLiteral("CheckMenuItem"), 3));
    addPrintMenu(m_tools, m_kind.printCaption, m_kind.printCaption.isEmpty() ? std::function<void()>() : [this] { PrintCurrent(); },
                 m_kind.excelCaption, [this] { ExportToExcel(); });
    addColumnSearch(m_grid);
    addHelpAndExit(m_tools, this, m_kind.helpContext);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfContractRegisterBase::EditCurrent);
    m_grid->addContextMenuHook([this](mrl::ui::DataGrid &grid, QMenu &m) {
        // The hook gets the menu each time it is built, so the sort entry follows the column
        // selected at that moment. With no field selected it is disabled and unchecked.
        const mrl::data::Field *f = grid.selectedField();
        QAction *sort = m.addAction(QStringLiteral("Упорядочить по полю"), this, [this] { SortBySelected(); });
        sort->setCheckable(true);
        sort->setEnabled(f && !f->isCalculated());
        sort->setChecked(f && f->name().compare(m_register->SortField(), Qt::CaseInsensitive) == 0);
        // The grid puts its own actions first; the search goes after the
        // sort, or only to the keys.
        if (QAction *search = grid.findChild<QAction *>(QStringLiteral("SearchColumn"), Qt::FindDirectChildrenOnly)) {
            // Adding an action the menu already holds moves it to the end, which puts it after the
            // sort. Removing it only takes it out of this menu: the action still belongs to the
            // grid, so its keys go on working.
            if (m_kind.searchInPopup)
                m.addAction(search);
            else
                m.removeAction(search);
        }
        m.addAction(QStringLiteral("Коррекция "), this, &TfContractRegisterBase::EditCurrent);
        m.addAction(QStringLiteral("Удаление"), this, &TfContractRegisterBase::DeleteCurrent);
    });
    // Comes last, when the labels and menus that refresh touches exist. The section and layout
    // prefix must be the same as in the StopRegister call of the destructor.
    StartRegister(m_session, *m_register, m_rows, m_grid, m_kind.section, m_kind.layoutPrefix, [this] { refresh(); });
}

TfContractRegisterBase::~TfContractRegisterBase()
{
    // The tool bar is a child widget and still exists here, because Qt deletes children only after
    // this body has run.
    tvrx::TIniStorage(m_session.Store(), m_kind.section).WriteInteger(QStringLiteral("CheckMenuItem"), tvrx::ToolbarLookNumber(m_tools));
    StopRegister(m_session, *m_register, m_rows, m_grid, m_kind.section, m_kind.layoutPrefix);
}

// Rebuilding loses the place in the list, so the row is looked up again by contractField. In the
// stage register that field is the contract's id, so the place found is a stage of the same
// contract. A keepId of 0 skips the search.
void TfContractRegisterBase::Reload(int keepId)
{
    guarded([&] {
        m_register->Rebuild();
        if (keepId > 0)
            m_rows.locate(m_kind.contractField, keepId);
    });
    refresh();
}

bool TfContractRegisterBase::SortBySelected()
{
    const mrl::data::Field *f = m_grid->selectedField();
    if (!f)
        return false;
    // The name is copied because sorting reopens the rows, and the field pointer should not be
    // relied on after that. The result stays false when the register refuses the column.
    const QString name = f->name();
    bool sorted = false;
    guarded([&] { sorted = m_register->SortBy(name); });
    refresh();
    return sorted;
}

// The one place that brings the window in line with the rows: grid, title, sort text, count and
// pick lists. Whatever rebuilds the register has to call it afterwards.
void TfContractRegisterBase::refresh()
{
    m_grid->setDataSet(&m_rows);
    setWindowTitle(m_caption());
    m_sortLabel->setText(sortText(m_rows, m_register->SortField(), m_register->Descending()));
    m_countLabel->setText(QStringLiteral("Записей : ") + QString::number(m_rows.recordCount()));
    guarded([this] {
        const bool byOrder = tvrx::TIniStorage(m_session.Store(), QStringLiteral("Common")).ReadBool(QStringLiteral("bSortByOrder"), false);
        // The lists are read again at every refresh, so values added to a book meanwhile are
        // offered. A table known as a book is read through its own select, in the order the option
        // asks for; another table gives the distinct values of the named column.
        for (const TPickList &p : m_kind.pickLists) {
            const TCrmBook *book = FindCrmBook(QLatin1String(p.table));
            pickList(m_grid, p.field,
                     book ? tvrx::StringsFromSql(m_session.Db(), CrmBookSelect(*book, byOrder), p.withEmpty)
                          : tvrx::DistinctValues(m_session.Db(), QLatin1String(p.table), QLatin1String(p.column), p.withEmpty));
        }
    });
    // Runs after the grid has its data set, so that the derived class sets its read-only marks and
    // extra pick lists on the fields now shown.
    afterRefresh();
}

void TfContractRegisterBase::ShowContract()
{
    if (!m_rows.isEmpty() && OnShowContract)
        OnShowContract(m_rows.fieldByName(m_kind.contractField).asInteger());
}

void TfContractRegisterBase::DeleteCurrent()
{
    if (m_rows.isEmpty())
        return;
    // An empty question means that the kind deletes without asking: the test stops there and no
    // box opens.
    if (!m_kind.deleteQuestion.isEmpty()
        && tvrx::MessageDlg(m_kind.deleteQuestion, tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    guarded([&] {
        m_rows.deleteRecord();
        // The rows of its other organisations went with it.
        m_register->Rebuild();
    });
    refresh();
}

void TfContractRegisterBase::GoToOrganization()
{
    if (!m_rows.isEmpty())
        GoToOrganiz(m_rows.fieldByName(m_kind.orgField).asString(), 4, m_rows.fieldByName(m_kind.contractField).asInteger());
}

QString TfContractRegisterBase::ExportToExcel()
{
    return exportGrid(m_grid);
}

// Creates the register and passes on the bare pointer, because the other constructor needs it
// twice: the base takes it over as its owner, and m_register keeps its real type.
TfDogovors::TfDogovors(TCrmSession &session, QWidget *parent)
    : TfDogovors(session, new TContractRegister(session.Otbors(), session.Db(), session.Rights()), parent)
{
}

// The kind is filled by position: section, layout prefix, delete question, contract field,
// organisation field, Excel caption, print caption, help context, search in the popup menu, pick
// lists. The register may still be used through reg after the base owns it, as the object itself
// does not move.
TfDogovors::TfDogovors(TCrmSession &session, TContractRegister *reg, QWidget *parent)
    : TfContractRegisterBase(session, std::unique_ptr<TFilteredRegister>(reg), reg->Rows(), [reg] { return reg->Caption(); },
                             {TContractRegister::SectionName(), QStringLiteral("QD"), QStringLiteral("Удалить договор?"),
                              QStringLiteral("DG_ID"), QStringLiteral("DL_PL_N_USER"), QStringLiteral("Передать список договоров в Excel"),
                              QStringLiteral("Договор"), 6040, true,
                              {{"DG_CODVALUT", "VALUTCOD", "CODVALUT", true},
                               {"DG_CODE_KONTRACT", "_KONTRCT", "SIGNIFIC", true},
                               {"DG_SD_VALUE", "CRM_SPR_STATUS_DOGOVORA", "SD_VALUE"},
                               {"DG_TD_VALUE", "CRM_SPR_TYPE_DOGOVORA", "TD_VALUE"}}},
                             parent),
      m_register(reg)
{
    setWindowTitle(QStringLiteral("Договоры"));
    Tools()->addAction(QStringLiteral("Этапы"), this, &TfDogovors::ShowStages)->setToolTip(QStringLiteral("Просмотр этапов договора"));
    PaintOverdueEnd(Grid());
    FollowNumberingOption(session, reg->Rows());
    connect(Grid(), &QAbstractItemView::clicked, this, &TfDogovors::SyncPartnerCode);
    // Reached by the keys too, a row offers its own organisation's details.
    connect(&reg->Rows(), &mrl::data::DataSet::currentRowChanged, this, &TfDogovors::SyncPartnerCode);
    // Left to this constructor because refresh ends in afterRefresh, which uses m_register, and
    // that is set only after the base has been built.
    Start();
}

void TfDogovors::afterRefresh()
{
    // The outside organisations and who did what when are not corrected in
    // the grid; the own organisation is picked by its name.
    for (const char *name : {"DG_NAME_ORG", "DG_CREATE_USER", "DG_CORR_USER", "DG_DATE_CREATE", "DG_DATE_CORR", "DL_PL_N_USER", "DG_ID"})
        if (mrl::data::Field *f = m_register->Rows().findField(QLatin1String(name)))
            f->setReadOnly(true);
    guarded([&] {
        // The list starts with an empty name, so that the choice of own organisation can also be
        // cleared.
        QStringList names{QString()};
        for (const TQueryDogovors::TOwnOrganisation &o : m_register->Rows().OwnOrganisations())
            names << o.name;
        pickList(Grid(), "DG_MYORG", names);
    });
    SyncPartnerCode();
}

// Keeps the payment details offered in step with the current row. It runs on a click, on a change
// of row and after each refresh, and asks the database for the contract's partner each time.
void TfDogovors::SyncPartnerCode()
{
    TQueryDogovors &rows = m_register->Rows();
    if (!rows.isActive() || rows.isEmpty())
        return;
    guarded([&] {
        // Set before PaymentDetails is called, since the details listed are those of the
        // organisation in PartnerCode.
        rows.PartnerCode = GetContractPartner(Session().Db(), rows.fieldByName(QStringLiteral("DG_ID")).asString());
        pickList(Grid(), "DG_PLAT", QStringList{QString()} + rows.PaymentDetails());
    });
}

void TfDogovors::EditCurrent()
{
    TQueryDogovors &rows = m_register->Rows();
    if (rows.isEmpty())
        return;
    // Read before the editor opens, because Reload rebuilds the rows and needs the id to return to
    // this contract.
    const int id = rows.fieldByName(QStringLiteral("DG_ID")).asInteger();
    // The payment details offered are those of the row's organisation.
    rows.PartnerCode = rows.fieldByName(QStringLiteral("DL_PL_N_USER")).asString();
    EditContract(Session(), rows, this);
    Reload(id);
}

bool TfDogovors::PrintCurrent()
{
    TQueryDogovors &rows = m_register->Rows();
    if (!rows.isActive() || rows.isEmpty())
        return nothingToPrint();
    return PrintContractRecord(Session(), rows.fieldByName(QStringLiteral("DG_ID")).asInteger(), this);
}

TfStage::TfStage(TCrmSession &session, QWidget *parent)
    : TfStage(session, new TStageRegister(session.Otbors(), session.Db(), session.Rights()), parent)
{
}

TfStage::TfStage(TCrmSession &session, TStageRegister *reg, QWidget *parent)
    : TfContractRegisterBase(session, std::unique_ptr<TFilteredRegister>(reg), reg->Rows(), [reg] { return reg->Caption(); },
                             // A stage goes at once, without a question.
                             {TStageRegister::SectionName(), QStringLiteral("QS"), QString(), QStringLiteral("ST_DG_ID"),
                              QStringLiteral("N_USER"), QStringLiteral("Передать список этапов в Excel"), QStringLiteral("Этап"), 6050,
                              false,
                              {{"ST_CODVALUT", "VALUTCOD", "CODVALUT", true},
                               {"ST_SD_VALUE", "CRM_SPR_STATUS_DOGOVORA", "SD_VALUE"}}},
                             parent),
      m_register(reg)
{
    setWindowTitle(QStringLiteral("Этапы"));
    // The lambda is the afterOrganization step of Start, so this button stands right after the one
    // leading to the organisation.
    Start([this](QToolBar *tools) {
        tools->addAction(QStringLiteral("К договору"), this, &TfStage::GoToContract)->setToolTip(QStringLiteral("Перейти к окну этапов договора"));
    });
}

// A field stays open only if it passes three tests. ST_SUM_RUB and ST_DATE_BEGIN pass; N_USER
// fails for want of the ST_ prefix, a name such as ST_CREATE_USER fails by its _USER ending, and
// one such as ST_DATE_CREATE by its ST_DATE_C beginning.
void TfStage::afterRefresh()
{
    // Only the stage's own columns are corrected here.
    for (mrl::data::Field *f : m_register->Rows().fields())
        if (!f->name().startsWith(QLatin1String("ST_"), Qt::CaseInsensitive) || f->name().endsWith(QLatin1String("_USER"), Qt::CaseInsensitive)
            || f->name().startsWith(QLatin1String("ST_DATE_C"), Qt::CaseInsensitive))
            f->setReadOnly(true);
}

void TfStage::EditCurrent()
{
    TQueryStage &rows = m_register->Rows();
    if (rows.isEmpty())
        return;
    const int id = rows.fieldByName(QStringLiteral("ST_DG_ID")).asInteger();
    const int creator = rows.fieldByName(QStringLiteral("ST_CREATE_US_ID")).asInteger();
    // The stage's creator, or a user with right 7, may correct it. The answer goes to the editor
    // as a flag, so the editor is called in either case; mayCorrectStage applies the same rule in
    // the stages window.
    EditStage(Session(), rows, creator == Session().UserId() || Session().Rights().HasRight(7), this);
    Reload(id);
}

bool TfStage::PrintCurrent()
{
    TQueryStage &rows = m_register->Rows();
    if (!rows.isActive() || rows.isEmpty())
        return nothingToPrint();
    // A register has no rows of its own to put first, so lead is null and printStageRecord opens
    // the stage by its id.
    return printStageRecord(Session(), TPrintFormKind::Stage, nullptr, false, rows.fieldByName(QStringLiteral("ST_ID")).asInteger(), this);
}

void TfStage::GoToContract()
{
    TQueryStage &rows = m_register->Rows();
    if (rows.isEmpty())
        return;
    // Without a handler that can go to a single stage, the contract as a whole is shown instead.
    if (!Session().GoToContractStageProc)
        return ShowContract();
    // The -1 stands for no particular page: TfDogovorDetail::GoToStage selects the stage and
    // leaves the tabs alone for a page outside 0 to 2.
    Session().GoToContractStage(
        {rows.fieldByName(QStringLiteral("ST_DG_ID")).asInteger(), rows.fieldByName(QStringLiteral("ST_ID")).asInteger(), -1, 0});
}

TContractsPage::TContractsPage(TCrmSession &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_filters(std::make_unique<TDetailFilters>(session.Otbors()))
{
    setObjectName(QStringLiteral("tsDogovors"));
    m_contracts = std::make_unique<TQueryDogovors>(
        session.Db(), session.Rights(),
        TContractRegister::SelectText() + QStringLiteral("\r\nWHERE (DL_DG_ID = DG_ID) AND (DL_PL_N_USER = :org)"));
    FollowNumberingOption(session, *m_contracts);
    // Each move to another contract rereads the stages, which also decides whether the attachments
    // button is enabled.
    m_contracts->hooks.afterScroll = [this](mrl::data::DataSet &) { reloadStages(); };
    m_stages = std::make_unique<TQueryStage>(session.Db(), session.Rights(), TQueryStage::SelectText() + QLatin1String(kStageFrom));
    // Stages are only looked at on this page, so every attempt to start a new row in their grid is
    // aborted.
    m_stages->hooks.onNewRecord = [](mrl::data::DataSet &) { throw mrl::Abort(); };
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    tools->addAction(QStringLiteral("Добавить"), this, &TContractsPage::AddContract);
    tools->addAction(QStringLiteral("Правка"), this, &TContractsPage::EditCurrent);
    tools->addAction(QStringLiteral("Этапы"), this, &TContractsPage::ShowStages)->setToolTip(QStringLiteral("Просмотр этапов договора"));
    tools->addAction(QStringLiteral("Удаление"), this, &TContractsPage::DeleteCurrent);
    m_attach = tools->addAction(QStringLiteral("Вложения"), this, &TContractsPage::ShowCurrentAttachments);
    m_attach->setObjectName(QStringLiteral("bDogovorsAttach"));
    // Off until reloadStages has found files for the current contract.
    m_attach->setEnabled(false);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_contractGrid = readOnlyGrid(split, QStringLiteral("dbgDogovors"));
    m_stageGrid = readOnlyGrid(split, QStringLiteral("dbgStage"));
    PaintOverdueEnd(m_contractGrid);
    layout->addWidget(split, 1);
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    connect(m_contractGrid, &QAbstractItemView::doubleClicked, this, &TContractsPage::ShowStages);
    connect(m_contractGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const mrl::data::Field *f = m_contractGrid->fieldAt(column))
            SortBy(f->name());
    });
}

bool TContractsPage::SortBy(const QString &column)
{
    // The name goes into the ORDER BY text as it is, not as a parameter, so only columns the
    // register accepts get through.
    if (!TContractRegister::CanSortBy(column))
        return false;
    // The id of the current contract, or 0 with no row; reloadAt returns to it after the rows have
    // been opened in the new order.
    const int keep = m_contracts->isActive() && !m_contracts->isEmpty() ? m_contracts->fieldByName(QStringLiteral("DG_ID")).asInteger() : 0;
    m_sortField = column.toUpper();
    reloadAt(keep);
    // The listener gets a position in the grid, which is found by comparing field names, as the
    // column's place depends on the grid and not on the sort.
    if (OnSorted)
        for (int c = 0; m_contractGrid->model() && c < m_contractGrid->model()->columnCount(); ++c)
            if (const mrl::data::Field *f = m_contractGrid->fieldAt(c); f && f->name().compare(m_sortField, Qt::CaseInsensitive) == 0)
                OnSorted(c);
    return true;
}

void TContractsPage::AddContract()
{
    addContract({});
}

void TContractsPage::AddContractFromCard(const TContractCard &card)
{
    // Capturing the card by reference works because addContract calls the function before it
    // returns. Columns the query lacks are skipped. The number is rounded to a whole one, so 17.6
    // becomes 18, and a null one stays null; without a valid control date the contract ends on 31
    // December of the current year.
    addContract([&card](mrl::data::DataSet &c) {
        const auto set = [&c](const char *column, const QVariant &v) {
            if (mrl::data::Field *f = c.findField(QLatin1String(column)))
                f->setValue(v);
        };
        set("DG_NUMBER", card.regisNumber.isNull() ? QVariant() : QVariant(qRound64(card.regisNumber.toDouble())));
        set("DG_DOPNUMBER", card.extraNumber);
        set("DG_DATE_END", card.controlDate.isValid() ? card.controlDate : QDate(QDate::currentDate().year(), 12, 31));
        set("DG_DESCR", card.name);
    });
}

void TContractsPage::addContract(const std::function<void(mrl::data::DataSet &)> &fill)
{
    if (m_code.isEmpty() || !m_contracts->isActive())
        return;
    guarded([&] {
        // The order matters: preparation and the partner code come before append, so that they are
        // in place when the new row is set up, and fill comes after it, writing into a row that
        // exists and that the editor will then show.
        PrepareNewContract(m_session, *m_contracts);
        m_contracts->PartnerCode = m_code;
        m_contracts->append();
        if (fill)
            fill(*m_contracts);
    });
    // When append was refused or aborted there is no new row, and the editor must not open on some
    // other contract.
    if (m_contracts->state() != mrl::data::DataSetState::Insert)
        return;
    EditContract(m_session, *m_contracts, this);
    const int id = m_contracts->isEmpty() ? 0 : m_contracts->fieldByName(QStringLiteral("DG_ID")).asInteger();
    // JustInserted keeps a cancelled entry from getting a stage. The options form a chain:
    // nInsertDogovor creates the stage, and nInsertContactAfterStage adds a contact only if that
    // stage has got an id above 0.
    if (id > 0 && m_contracts->JustInserted() && Option && Option(QStringLiteral("nInsertDogovor")))
        if (const int stage = CreateStageForContract(id); stage > 0 && Option(QStringLiteral("nInsertContactAfterStage")))
            AddContactAfterStage(stage);
    // Comes after the stage is created, because CreateStageForContract copies its values from the
    // contract row still current here.
    reloadAt(id);
}

// The contracts must stand on the contract with this id: the id goes to the procedure, but
// currency, dates and sums are taken from the current row. Returns the new stage's id, or 0 when
// the call fails.
int TContractsPage::CreateStageForContract(int id)
{
    int stage = 0;
    guarded([&] {
        const mrl::data::DataSet &c = *m_contracts;
        const auto value = [&](const char *column) { return c.fieldByName(QLatin1String(column)).value(); };
        const bool numbered = Option && Option(QStringLiteral("nSetStageNum"));
        // An @ST_ID of 0 asks for a new stage, whose id comes back in the output ST_ID. The stage
        // gets number 1 with nSetStageNum switched on and a null number otherwise.
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            m_session.Db(), QStringLiteral("CRM_STAGE_SAVE"),
            {{"@ST_ID", 0},
             {"@ST_DG_ID", id},
             {"@ST_NUMBER", numbered ? QVariant(1) : QVariant()},
             {"@ST_CODVALUT", value("DG_CODVALUT")},
             {"@ST_DATE_BEGIN", value("DG_DATE_BEGIN")},
             {"@ST_DATE_END", value("DG_DATE_END")},
             {"@ST_SUM_RUB", value("DG_SUM_RUB")},
             {"@ST_SUM_VALUT", value("DG_SUM_VALUT")},
             {"@US_ID", m_session.UserId()}});
        stage = r.output(QStringLiteral("ST_ID")).toInt();
    });
    return stage;
}

void TContractsPage::AddContactAfterStage(int stage)
{
    guarded([&] { TfContactsEdit::AddPlannedContactForStage(m_session, m_code, stage, this); });
}

void TContractsPage::EditCurrent()
{
    if (!m_contracts->isActive() || m_contracts->isEmpty())
        return;
    const int id = m_contracts->fieldByName(QStringLiteral("DG_ID")).asInteger();
    EditContract(m_session, *m_contracts, this);
    reloadAt(id);
}

void TContractsPage::reloadAt(int id)
{
    // Opening the rows again puts the cursor elsewhere, with the stages of that row; once the
    // contract is found, its own stages are read in their place.
    SetOrganization(m_code);
    if (id > 0 && m_contracts->locate(QStringLiteral("DG_ID"), id))
        reloadStages();
}

TContractsPage::~TContractsPage() = default;

void TContractsPage::SetOrganization(const QString &code)
{
    m_code = code;
    // The text ends in the sort column and then DG_ID, which settles the order of equal values.
    // Sorted by DG_DATE this gives " ORDER BY DG_DATE, DG_ID", and with nSortDetail on " ORDER BY
    // DG_DATE DESC, DG_ID DESC", as the direction is put in at both places.
    guarded([&] {
        m_contracts->close();
        m_contracts->PartnerCode = code;
        // Newest first with "Сортировать аналитику в обратном порядке".
        const QString order = Option && Option(QStringLiteral("nSortDetail")) ? QStringLiteral(" DESC") : QString();
        // The sort column is one of the register's own (SortBy checks it).
        m_filters->Open(*m_contracts, m_session.Db(), TContractRegister::SelectText(), TablesOf({CrmTable::DogovorLinks, CrmTable::Dogovors}),
                        QStringLiteral("(DL_DG_ID = DG_ID) AND (DL_PL_N_USER = :org)"),
                        QStringLiteral(" ORDER BY %1%2, DG_ID%2").arg(m_sortField, order), {{QStringLiteral("org"), code}});
        m_contractGrid->setDataSet(m_contracts.get());
        // Called outright as well as through afterScroll, so that an organisation without
        // contracts does not keep the stages of the one before.
        reloadStages();
    });
    // If the rows have no such field, the status line shows the bare column name instead of its
    // title.
    const mrl::data::Field *sorted = m_contracts->findField(m_sortField);
    m_status->setText(QStringLiteral("Договоры  сортировка по полю <") + (sorted ? sorted->displayLabel() : m_sortField) + u'>');
}

void TContractsPage::reloadStages()
{
    // With no current contract the query is still opened, for contract 0, so that the stage grid
    // is renewed and the button goes off.
    const int dg = m_contracts->isActive() && !m_contracts->isEmpty() ? m_contracts->fieldByName(QStringLiteral("DG_ID")).asInteger() : 0;
    bool files = false;
    guarded([&] {
        m_stages->close();
        m_stages->setParam(QStringLiteral("dg"), dg);
        m_stages->open();
        m_stageGrid->setDataSet(m_stages.get());
        // The kind found is dereferenced without a test, so CRM_DOGOVOR_FILES has to remain a
        // known attachment kind.
        files = dg > 0 && HasAttachments(m_session.Db(), *FindAttachKind(QStringLiteral("CRM_DOGOVOR_FILES")), dg);
    });
    m_attach->setEnabled(files);
}

void TContractsPage::ShowCurrentAttachments()
{
    if (!m_contracts->isActive() || m_contracts->isEmpty())
        return;
    const int creator = m_contracts->fieldByName(QStringLiteral("DG_CREATE_US_ID")).asInteger();
    ShowAttachments(m_session.Db(), *FindAttachKind(QStringLiteral("CRM_DOGOVOR_FILES")),
                    m_contracts->fieldByName(QStringLiteral("DG_ID")).asInteger(),
                    creator == m_session.UserId() || m_session.Rights().HasRight(7), this);
    // Files may have been added or removed in that window, so the state of the attachments button
    // is worked out again.
    reloadStages();
}

void TContractsPage::ShowStages()
{
    if (!m_contracts->isEmpty() && OnShowContract)
        OnShowContract(m_contracts->fieldByName(QStringLiteral("DG_ID")).asInteger());
}

void TContractsPage::DeleteCurrent()
{
    if (m_contracts->isEmpty())
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить договор?"), tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    guarded([&] { m_contracts->deleteRecord(); });
    SetOrganization(m_code);
}

TfDogovorDetail::TfDogovorDetail(TCrmSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("TfDogovorDetail"));
    setWindowTitle(QStringLiteral("Этапы договора"));
    // The default currency is handed to the stages and the payments; the events get none.
    const QString currency = tvrx::TIniStorage(session.Store(), QStringLiteral("Common")).ReadString(QStringLiteral("defValuta"), QString());
    m_contract = std::make_unique<TQueryDogovors>(session.Db(), session.Rights(), QString::fromLatin1(kContractSql));
    m_stages = std::make_unique<TQueryStage>(session.Db(), session.Rights(), TQueryStage::SelectText() + QLatin1String(kStageFrom), currency);
    m_stages->ShortTitles = true;
    // A new stage belongs to the contract shown, with the stage's own defaults.
    m_stages->hooks.onNewRecord = [this, defaults = m_stages->hooks.onNewRecord](mrl::data::DataSet &d) {
        // With no contract loaded there is nothing the stage could belong to, so the insert is
        // aborted before any default is set.
        if (m_contractId <= 0)
            throw mrl::Abort();
        if (defaults)
            defaults(d);
        // Written after the defaults, so that none of them can replace the contract's id.
        d.fieldByName(QStringLiteral("ST_DG_ID")).setValue(m_contractId);
    };
    m_stages->hooks.afterScroll = [this](mrl::data::DataSet &) { reopenPages(); };
    // A new stage once posted may get its first planned contact.
    m_stages->hooks.beforePost = [this](mrl::data::DataSet &d) { m_stageInserting = d.state() == mrl::data::DataSetState::Insert; };
    // After a post the row is no longer in the Insert state, so beforePost has to note it. Posting
    // a new stage sets m_stageInserted to true and clears the note; posting a later correction
    // sets it to false. AddStage reads the result.
    m_stages->hooks.afterPost = [this](mrl::data::DataSet &) { m_stageInserted = std::exchange(m_stageInserting, false); };
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    QMenu *menu = addDropDown(tools, QStringLiteral("Правка"));
    menu->addAction(QStringLiteral("Добавить этап ..."), this, &TfDogovorDetail::AddStage);
    menu->addAction(QStringLiteral("Коррекция этапа ..."), this, &TfDogovorDetail::EditStage);
    menu->addAction(QStringLiteral("Удаление этапа ..."), this, &TfDogovorDetail::DeleteStage);
    menu->addAction(QStringLiteral("Добавить оплату ..."), this, [this] { AddRow(0); });
    menu->addAction(QStringLiteral("Добавить событие ..."), this, [this] { AddRow(1); });
    menu->addAction(QStringLiteral("Изменить сумму этапа на сумму счетов"), this, &TfDogovorDetail::StageSumFromBills);
    QMenu *printMenu = addDropDown(tools, QStringLiteral("Печатать"));
    const struct {
        const char *caption;
        TContractPrint item;
    } printItems[] = {{"Этап(ы)", TContractPrint::Stage},
                      {"Оплату(ы)", TContractPrint::Payment},
                      {"Событие(я)", TContractPrint::Event},
                      {"Товар(ы)", TContractPrint::Goods}};
    // Each action copies its item, because the table is local to the constructor and gone by the
    // time the menu is used.
    for (const auto &p : printItems)
        printMenu->addAction(QString::fromUtf8(p.caption), this, [this, item = p.item] { Print(item); });
    printMenu->addAction(QStringLiteral("Передать список этапов в Excel"), this, &TfDogovorDetail::ExportStages);
    auto *header = new QGridLayout;
    int n = 0;
    for (const auto &h : kHeader) {
        auto *value = new QLabel(this);
        value->setObjectName(QLatin1String(h.column));
        value->setFrameShape(QFrame::StyledPanel);
        value->setMinimumWidth(90);
        // Six captions to a line, with the values in the row beneath. For n = 7, "Дата окончания",
        // 7 / 6 gives 1, so the caption goes to row 2, column 1, and its value to row 3.
        header->addWidget(new QLabel(QString::fromUtf8(h.caption), this), (n / 6) * 2, n % 6);
        header->addWidget(value, (n / 6) * 2 + 1, n % 6);
        m_header.insert(QLatin1String(h.column), value);
        ++n;
    }
    layout->addLayout(header);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_stageGrid = readOnlyGrid(split, QStringLiteral("gStage"));
    // The search and the columns are those of the stages; the window opens
    // with pictures only.
    addFindMenu(tools, session, *m_stages);
    addSetupMenu(tools, m_stageGrid, *m_stages, 2);
    addExit(tools, this);
    connect(m_stageGrid, &QAbstractItemView::doubleClicked, this, &TfDogovorDetail::EditStage);
    // Dragging a column to the front orders the stages by it.
    connect(m_stageGrid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        // A reload closes the stages and reopens the pages, so while a row is being edited the
        // drag moves the column and nothing more.
        if (!Editing())
            guarded([&] { reloadStages(); });
    });
    m_stageGrid->addContextMenuHook([this](mrl::ui::DataGrid &, QMenu &m) {
        m.addAction(QStringLiteral("Добавить этап ..."), this, &TfDogovorDetail::AddStage);
        m.addAction(QStringLiteral("Коррекция этапа ..."), this, &TfDogovorDetail::EditStage);
        m.addAction(QStringLiteral("Удаление этапа ..."), this, &TfDogovorDetail::DeleteStage);
        m.addAction(QStringLiteral("Установить сумму договора равной сумме этапов"), this, &TfDogovorDetail::ContractSumFromStages);
    });
    m_tabs = new QTabWidget(split);
    auto payments = std::make_unique<TQueryStageDetail>(session.Db(), session.Rights(), TStageDetail::Payments, currency);
    auto events = std::make_unique<TQueryStageDetail>(session.Db(), session.Rights(), TStageDetail::Events);
    // m_pages owns the three data sets; m_payments, m_events and m_goods are typed views of the
    // same objects and must not be deleted.
    m_payments = payments.get();
    m_events = events.get();
    m_pages[0] = std::move(payments);
    m_pages[1] = std::move(events);
    auto goods = std::make_unique<TQueryStageGoods>(session.Db(), session.Rights());
    m_goods = goods.get();
    m_pages[2] = std::move(goods);
    // Each page's own tool bar; payments and events are also edited in place.
    const struct {
        const char *text;
        // Each action takes the page number, so one table serves the bars of both the payments and
        // the events.
        void (TfDogovorDetail::*action)(int);
    } pageTools[] = {
        {"Добавить", &TfDogovorDetail::AddRow},          {"Правка", &TfDogovorDetail::EditRow},
        {"Удалить", &TfDogovorDetail::DeleteRow},        {"Сохранить изменения", &TfDogovorDetail::SaveRow},
        {"Отказаться от сохранения", &TfDogovorDetail::CancelRow},
    };
    for (int page = 0; page < 3; ++page) {
        // The goods page has its own intake tool bar over the grid.
        if (page == 2) {
            // Made before goodsPage is called, because that method moves this grid into the page
            // it builds.
            m_pageGrids[2] = readOnlyGrid(m_tabs, QStringLiteral("gPage2"));
            m_tabs->addTab(goodsPage(), QString::fromUtf8(kPageNames[2]));
            continue;
        }
        auto *pane = new QWidget(m_tabs);
        auto *paneLayout = new QVBoxLayout(pane);
        paneLayout->setContentsMargins(0, 0, 0, 0);
        m_pageGrids[page] = readOnlyGrid(pane, QStringLiteral("gPage%1").arg(page));
        if (page < 2) {
            auto *bar = new QToolBar(pane);
            for (const auto &t : pageTools)
                bar->addAction(QString::fromUtf8(t.text), this, [this, page, action = t.action] { (this->*action)(page); });
            if (page == 0)
                bar->addAction(QStringLiteral("Перейти к событию"), this, &TfDogovorDetail::GoToPaymentEvent);
            else
                bar->addAction(QStringLiteral("Перейти к первой оплате по выбранному событию, если она есть"), this,
                               &TfDogovorDetail::GoToEventPayment);
            paneLayout->addWidget(bar);
            // Lifts the read-only setting from readOnlyGrid: a double click or typing edits
            // payments and events in the cell itself.
            m_pageGrids[page]->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                               | QAbstractItemView::AnyKeyPressed);
        }
        if (page < 2)
            connect(m_pageGrids[page]->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, page](int column) {
                const mrl::data::Field *f = m_pageGrids[page]->fieldAt(column);
                if (!f)
                    return;
                // Sorting reopens the rows, so a half-typed row is saved or dropped before that.
                confirmPages();
                const QString name = f->name();
                guarded([&] {
                    if (detail(page).SortBy(name))
                        reopenPages();
                });
            });
        paneLayout->addWidget(m_pageGrids[page], 1);
        m_tabs->addTab(pane, QString::fromUtf8(kPageNames[page]));
    }
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    // Despite its name, the second label is kept: it becomes m_countLabel, in which reloadStages
    // shows the number of stages.
    QLabel *unused = nullptr;
    layout->addWidget(statusBar(this, m_status, unused));
    m_countLabel = unused;
    // Connected only now, because adding the first tab already changes the current index, and
    // reopenPages needs all three grids and the goods search to exist.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        confirmPages();
        m_shownPage = m_tabs->currentIndex();
        reopenPages();
    });
}

TfDogovorDetail::~TfDogovorDetail() = default;

bool TfDogovorDetail::Editing() const
{
    // Covers the stages and all three pages. Commands that would reload the stages or open an
    // editor ask this first, as either would disturb the row being typed.
    return pageEditing(*m_stages) || pageEditing(*m_pages[0]) || pageEditing(*m_pages[1]) || pageEditing(*m_pages[2]);
}

QWidget *TfDogovorDetail::goodsPage()
{
    const auto current = [](mrl::data::DataSet &rows, const char *column) {
        // No open set or no row gives an invalid value, which turns into 0 or an empty string; the
        // tool bar takes an id of 0 as "none".
        return rows.isActive() && !rows.isEmpty() ? rows.fieldByName(QLatin1String(column)).value() : QVariant();
    };
    auto *page = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The callbacks are matched by position to the fields of TContext: stage, organisation, goods
    // row, reload, edit, product test. They copy the local helper, since they are called long
    // after this method has returned.
    m_goodsTools = new TContractGoodsTools(
        m_session,
        {[this, current] { return current(*m_stages, "ST_ID").toInt(); },
         [this, current] { return current(*m_contract, "DL_PL_N_USER").toString(); },
         [this, current] { return current(*m_pages[2], "TV_ID").toInt(); }, [this] { reopenPages(); },
         [this] { EditGoods(); },
         [this](int product) { return HoldsProduct(product); }},
        page);
    layout->addWidget(m_goodsTools);
    m_goodsSearch = new tvrx::TFieldQuickSearch(page);
    layout->addWidget(m_goodsSearch);
    // The grid was created as a child of the tab widget; it goes under the page so that it is
    // shown and hidden with it.
    m_pageGrids[2]->setParent(page);
    layout->addWidget(m_pageGrids[2], 1);
    connect(m_pageGrids[2], &QAbstractItemView::doubleClicked, this, &TfDogovorDetail::EditGoods);
    return page;
}

bool TfDogovorDetail::HoldsProduct(int product) const
{
    // Asked on every repaint of the catalogue: the current row stays.
    const mrl::data::Field *f = m_goods->isActive() ? m_goods->findField(QStringLiteral("TV_PR_ID")) : nullptr;
    // Reads the values by row and slot instead of moving the cursor. Closed rows or a missing
    // TV_PR_ID leave the field null, the loop does not start, and the product counts as not held.
    for (int row = 0; f && row < m_goods->recordCount(); ++row)
        if (m_goods->rowValue(row, f->slot()).toInt() == product)
            return true;
    return false;
}

void TfDogovorDetail::EditGoods()
{
    if (!m_goods->isActive() || m_goods->isEmpty() || Editing())
        return;
    const int id = m_goods->fieldByName(QStringLiteral("TV_ID")).asInteger();
    EditStageGoods(m_session, *m_goods, this);
    guarded([&] {
        // Reopening loses the place in the list, so the row edited is found again by the id taken
        // before the editor opened.
        reopenPages();
        m_goods->locate(QStringLiteral("TV_ID"), id);
    });
}

bool TfDogovorDetail::LoadContract(int id)
{
    if (Editing()) {
        tvrx::ShowInfo(QStringLiteral("Для перехода необходимо выйти из режима коррекции в окне этапов договора."));
        return false;
    }
    // Set before the stages are read, because reloadStages binds this member, not the argument, to
    // its query.
    m_contractId = id;
    guarded([&] {
        m_contract->close();
        m_contract->setParam(QStringLiteral("dg"), id);
        m_contract->open();
        fillHeader();
        reloadStages();
    });
    return true;
}

void TfDogovorDetail::fillHeader()
{
    for (auto it = m_header.cbegin(); it != m_header.cend(); ++it) {
        // An empty contract leaves the field null for every label, so the values of the contract
        // shown before are wiped.
        const mrl::data::Field *f = m_contract->isEmpty() ? nullptr : m_contract->findField(it.key());
        it.value()->setText(f ? f->displayText() : QString());
    }
    // An end already past shows as in the contract registers.
    QLabel *end = m_header.value(QStringLiteral("DG_DATE_END"));
    const mrl::data::Field *f = m_contract->isEmpty() ? nullptr : m_contract->findField(QStringLiteral("DG_DATE_END"));
    // The empty style matters as much as the red one: it takes the mark off when the next contract
    // is not overdue.
    end->setStyleSheet(f && IsContractOverdue(f->value(), QDateTime::currentDateTime()) ? QStringLiteral("color: white; background: red;")
                                                                                        : QString());
}

QString TfDogovorDetail::StatusText() const
{
    return m_status->text();
}

QString TfDogovorDetail::HeaderText(const QString &column) const
{
    const QLabel *l = m_header.value(column);
    return l ? l->text() : QString();
}

int TfDogovorDetail::currentStage() const
{
    // The 0 stands for "no stage" throughout: the pages are set to it, printing stops at it, and
    // reloadStages does not search for it.
    return m_stages->isActive() && !m_stages->isEmpty() ? m_stages->fieldByName(QStringLiteral("ST_ID")).asInteger() : 0;
}

QString TfDogovorDetail::StageOrder() const
{
    // The first column shown, unless it shows a login looked up.
    for (const mrl::data::Field *f : m_stages->fields())
        if (f->isVisible()) {
            // ST_NUMBER in front sorts by ST_NUMBER, while a calculated column, or one named like
            // ST_CREATE_USER, falls back to ST_ID.
            const QString name = f->name().toUpper();
            const bool login = name.startsWith(QLatin1String("ST_")) && name.endsWith(QLatin1String("_USER"));
            return f->isCalculated() || login ? QStringLiteral("ST_ID") : name;
        }
    return QStringLiteral("ST_ID");
}

void TfDogovorDetail::reloadStages()
{
    // The current stage and the order are read while the rows are still open; after the close
    // neither could be told from them.
    const int current = currentStage();
    const QString order = m_stages->isActive() ? StageOrder() : QStringLiteral("ST_ID");
    m_stages->close();
    QString sql = TQueryStage::SelectText() + QLatin1String(kStageFrom);
    // Cuts the text from its last ORDER BY to the end, so that the order chosen can be put on
    // instead. The tail is " ORDER BY ST_ID", 15 characters, and it must stay the end of
    // kStageFrom for this to work.
    sql.chop(sql.size() - sql.lastIndexOf(QLatin1String(" ORDER BY ")));
    // Empty values first on both engines.
    mrl::db::SqlFilter sort;
    sort.orderBy = {order, QStringLiteral("ST_ID")};
    m_stages->setSql(sql + sort.orderClause());
    m_stages->setParam(QStringLiteral("dg"), m_contractId);
    m_stages->open();
    if (current > 0)
        m_stages->locate(QStringLiteral("ST_ID"), current);
    m_stageGrid->setDataSet(m_stages.get());
    // Called outright, so that the pages follow even when no stage is left and the cursor has
    // nowhere to move.
    reopenPages();
    m_countLabel->setText(QStringLiteral("Этапов : ") + QString::number(m_stages->recordCount()));
}

void TfDogovorDetail::confirmPages()
{
    // Two passes: the first asks about each page being edited and posts or cancels it, and the
    // second cancels whatever is still in edit because its post was refused. After that no page is
    // being edited.
    for (int p = 0; p < 3; ++p)
        if (pageEditing(*m_pages[p]))
            guarded([&] { tvrx::ConfirmPostOrCancel(*m_pages[p], QString::fromUtf8(kPageSaveQuestions[p])); });
    // A refused post leaves nothing half-typed behind.
    for (int p = 0; p < 3; ++p)
        if (pageEditing(*m_pages[p]))
            m_pages[p]->cancel();
}

void TfDogovorDetail::reopenPages()
{
    // SetStage below reads the rows anew, so anything half-typed has to be settled first. This
    // runs on every move between stages as well.
    confirmPages();
    // The tab widget reports -1 while it has no current tab; page 0 is used then, as the number
    // serves as an index below.
    const int page = m_tabs->currentIndex() < 0 ? 0 : m_tabs->currentIndex();
    const int stage = currentStage();
    guarded([&] {
        // All three pages follow the stage, not only the one shown, because the jumps between
        // payments and events search the page that is hidden.
        m_payments->SetStage(stage);
        m_events->SetStage(stage);
        m_goods->SetStage(stage);
        for (int p = 0; p < 3; ++p)
            m_pageGrids[p]->setDataSet(m_pages[p].get());
        m_goodsSearch->SetDataSet(m_goods);
        // The pick lists are given again after each setDataSet, so that they belong to the fields
        // the grid now shows.
        pickList(m_pageGrids[0], "OP_ISOPL", {QStringLiteral("Да"), QStringLiteral("Нет")});
        pickList(m_pageGrids[0], "OP_WHOPAYER", {QStringLiteral("Партнёр"), QStringLiteral("Мы")});
        pickList(m_pageGrids[0], "OP_CODVALUT", tvrx::DistinctValues(m_session.Db(), QStringLiteral("VALUTCOD"), QStringLiteral("CODVALUT"), true));
    });
    // "Оплаты сортировка по полю <Дата>": the page and the title of its order.
    QString order = page < 2 ? detail(page).SortField() : QString();
    // Goods have no sort field of their own, and a page may report none. The status line then
    // names the date for payments and events, and TV_ID for goods.
    if (order.isEmpty())
        order = QLatin1String(page == 0 ? "OP_DATE" : page == 1 ? "EV_DATE" : "TV_ID");
    const mrl::data::Field *by = order.isEmpty() ? nullptr : m_pages[page]->findField(order);
    m_status->setText(QString::fromUtf8(kPageNames[page]) + QStringLiteral(" сортировка по полю <") + (by ? by->displayLabel() : QString())
                      + QStringLiteral(">"));
}

// Reads the current stage row, so the caller must have checked that there is one.
bool TfDogovorDetail::mayCorrectStage() const
{
    const int creator = m_stages->fieldByName(QStringLiteral("ST_CREATE_US_ID")).asInteger();
    return creator == m_session.UserId() || m_session.Rights().HasRight(7);
}

void TfDogovorDetail::AddStage()
{
    if (m_contractId <= 0 || Editing())
        return;
    guarded([&] { m_stages->append(); });
    if (m_stages->state() != mrl::data::DataSetState::Insert)
        return;
    // The qualifier is needed: inside the class, plain EditStage would mean the window's own
    // method.
    crm::EditStage(m_session, *m_stages, true, this);
    // The id is taken before the reload, while the cursor is on the new stage. Reading the flag
    // also clears it, so one insert leads to one contact at most.
    const int stage = std::exchange(m_stageInserted, false) ? currentStage() : 0;
    guarded([&] { reloadStages(); });
    if (stage > 0)
        addContactAfterStage(stage);
}

void TfDogovorDetail::addContactAfterStage(int stage)
{
    // The option is kept in the TfOrganiz section of the settings, not in one belonging to this
    // window.
    if (!tvrx::TIniStorage(m_session.Store(), QStringLiteral("TfOrganiz")).ReadBool(QStringLiteral("nInsertContactAfterStage"), false))
        return;
    // The contract's first organisation stands for the others.
    const QString org = m_contract->isEmpty() ? QString() : m_contract->fieldByName(QStringLiteral("DL_PL_N_USER")).asString();
    guarded([&] { TfContactsEdit::AddPlannedContactForStage(m_session, org, stage, this); });
}

void TfDogovorDetail::EditStage()
{
    if (m_stages->isEmpty() || Editing())
        return;
    crm::EditStage(m_session, *m_stages, mayCorrectStage(), this);
    guarded([&] { reloadStages(); });
}

void TfDogovorDetail::DeleteStage()
{
    if (m_stages->isEmpty())
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить этап?"), tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    guarded([&] { m_stages->deleteRecord(); });
    reloadStages();
}

void TfDogovorDetail::AddRow(int page)
{
    if (page > 1 || m_stages->isEmpty())
        return;
    // The switch of tab comes before append: it runs confirmPages and reopenPages, which would
    // otherwise question or drop the row just added.
    if (m_tabs->currentIndex() != page)
        m_tabs->setCurrentIndex(page);
    TQueryStageDetail &rows = detail(page);
    guarded([&] { rows.append(); });
    // No new row means the insert was refused, and the editor would open on an existing one.
    if (rows.state() != mrl::data::DataSetState::Insert)
        return;
    page == 0 ? EditPayment(m_session, rows, this) : EditEvent(m_session, rows, this);
    guarded([&] { reopenPages(); });
}

void TfDogovorDetail::EditRow(int page)
{
    if (page > 1 || detail(page).isEmpty())
        return;
    TQueryStageDetail &rows = detail(page);
    // Kept for the search after reopenPages, which would otherwise leave the cursor on some other
    // row. The key is OP_ID for payments and EV_ID for events.
    const int id = rows.fieldByName(QLatin1String(page == 0 ? "OP_ID" : "EV_ID")).asInteger();
    page == 0 ? EditPayment(m_session, rows, this) : EditEvent(m_session, rows, this);
    guarded([&] {
        reopenPages();
        rows.locate(QLatin1String(page == 0 ? "OP_ID" : "EV_ID"), id);
    });
}

void TfDogovorDetail::DeleteRow(int page)
{
    if (page > 1 || detail(page).isEmpty())
        return;
    if (tvrx::MessageDlg(QString::fromUtf8(kPageDeleteQuestions[page]), tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    guarded([&] { detail(page).deleteRecord(); });
    // Payments of a deleted event are tied to none now.
    guarded([&] { reopenPages(); });
}

void TfDogovorDetail::SaveRow(int page)
{
    // Saves without a question, unlike confirmPages, since the button itself is the answer. With
    // no edit under way it does nothing.
    if (page <= 1 && pageEditing(detail(page)))
        guarded([&] { detail(page).post(); });
}

void TfDogovorDetail::CancelRow(int page)
{
    if (page <= 1 && pageEditing(detail(page)))
        detail(page).cancel();
}

namespace {

// The row of To whose ToField holds the From row's FromField, its page Page
// shown; false when there is none.
bool jump(mrl::data::DataSet &from, const char *fromField, mrl::data::DataSet &to, const char *toField, QTabWidget *tabs, int page)
{
    if (from.isEmpty() || from.fieldByName(QLatin1String(fromField)).isNull())
        return false;
    const int id = from.fieldByName(QLatin1String(fromField)).asInteger();
    // The first search only makes sure that the row exists, so the tab is not changed in vain.
    if (!to.locate(QLatin1String(toField), id))
        return false;
    tabs->setCurrentIndex(page);
    // Searched again because the change of tab reopens the pages, and the place found above is
    // lost with it.
    to.locate(QLatin1String(toField), id);
    return true;
}

} // namespace

bool TfDogovorDetail::GoToPaymentEvent()
{
    // A payment holds the id of its event in OP_EV_ID; one tied to no event has null there, and
    // the jump returns false.
    return jump(*m_payments, "OP_EV_ID", *m_events, "EV_ID", m_tabs, 1);
}

bool TfDogovorDetail::GoToEventPayment()
{
    return jump(*m_events, "EV_ID", *m_payments, "OP_EV_ID", m_tabs, 0);
}

bool TfDogovorDetail::GoToStage(const TContractStageRef &ref)
{
    if (Editing()) {
        tvrx::ShowInfo(QStringLiteral("Для перехода необходимо выйти из режима коррекции в окне этапов договора."));
        return false;
    }
    // The contract is loaded only when it differs from the one shown, so a jump within it keeps
    // the stages already open.
    if (ref.contractId != m_contractId && !LoadContract(ref.contractId))
        return false;
    // A stage missing from the open rows may have been added since they were read, so they are
    // read once more before the second search.
    if (!m_stages->locate(QStringLiteral("ST_ID"), ref.stageId)) {
        guarded([&] { reloadStages(); });
        m_stages->locate(QStringLiteral("ST_ID"), ref.stageId);
    }
    // The stage has been selected by this point; false only says that no page was shown.
    if (ref.page < 0 || ref.page > 2)
        return false;
    m_tabs->setCurrentIndex(ref.page);
    // The event is searched for after the tab change, since that reopens the events and would undo
    // an earlier search.
    if (ref.page == 1)
        m_events->locate(QStringLiteral("EV_ID"), ref.eventId);
    return true;
}

void TfDogovorDetail::StageSumFromBills()
{
    if (tvrx::MessageDlg(QStringLiteral("Изменить суммы этапа на рублевую и валютную сумму документов этого этапа из склада?"),
                         tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes
        || m_stages->isEmpty() || Editing())
        return;
    guarded([&] {
        // An empty result means there are no documents to sum: the user is told so and the stage
        // is not touched. The qualifier picks the free function over this method of the same name.
        const std::optional<TStageBillSums> sums = crm::StageSumFromBills(m_session.Db(), currentStage());
        if (!sums) {
            tvrx::ShowInfo(NoStageBillsText());
            return;
        }
        m_stages->edit();
        try {
            m_stages->fieldByName(QStringLiteral("ST_SUM_RUB")).setValue(sums->rub);
            m_stages->fieldByName(QStringLiteral("ST_SUM_VALUT")).setValue(sums->valut);
            m_stages->post();
        } catch (...) {
            // The stage stays as it was.
            m_stages->cancel();
            // Passed on after the cancel, so that the guarded call still learns why the post
            // failed.
            throw;
        }
    });
    guarded([&] { reloadStages(); });
}

void TfDogovorDetail::ContractSumFromStages()
{
    if (m_contract->isEmpty() || Editing())
        return;
    guarded([&] {
        // The sums are taken over the stages open in this window, which are those of the contract
        // shown: stages of 100 and 250 roubles set the contract to 350.
        const double rub = tvrx::SumQueryField(*m_stages, QStringLiteral("ST_SUM_RUB"));
        const double valut = tvrx::SumQueryField(*m_stages, QStringLiteral("ST_SUM_VALUT"));
        m_contract->edit();
        try {
            m_contract->fieldByName(QStringLiteral("DG_SUM_RUB")).setValue(rub);
            m_contract->fieldByName(QStringLiteral("DG_SUM_VALUT")).setValue(valut);
            m_contract->post();
        } catch (...) {
            m_contract->cancel();
            throw;
        }
        // The labels hold copies of the contract's values, so the new sums appear only after they
        // are filled again.
        fillHeader();
    });
}

void TfDogovorDetail::closeEvent(QCloseEvent *event)
{
    if (pageEditing(*m_stages))
        guarded([&] { tvrx::ConfirmPostOrCancel(*m_stages, QStringLiteral("Сохранить изменения в этапе?")); });
    // Still in edit here means the post was refused; the typed values are dropped so that the
    // window can close.
    if (pageEditing(*m_stages))
        m_stages->cancel();
    confirmPages();
    QWidget::closeEvent(event);
}

bool TfDogovorDetail::Print(TContractPrint item)
{
    const int stage = currentStage();
    if (stage <= 0)
        return nothingToPrint();
    // The stages shown are themselves the leading set, so printStageRecord uses their current row
    // and opens no second copy.
    if (item == TContractPrint::Stage)
        return printStageRecord(m_session, TPrintFormKind::Stage, m_stages.get(), true, stage, this);
    // A page's rows only while that page is shown; events print with the payments' forms.
    const int page = item == TContractPrint::Payment ? 0 : item == TContractPrint::Event ? 1 : 2;
    mrl::data::DataSet &rows = *m_pages[page];
    // The tab is not switched for the user: a payment, event or goods row is printed only from the
    // page in view, where the user can see which row is current.
    if (m_tabs->currentIndex() != page || !rows.isActive() || rows.isEmpty())
        return nothingToPrint();
    return printStageRecord(m_session, item == TContractPrint::Goods ? TPrintFormKind::Goods : TPrintFormKind::Payment, &rows, false,
                            stage, this);
}

QString TfDogovorDetail::ExportStages()
{
    return exportGrid(m_stageGrid);
}

} // namespace crm
