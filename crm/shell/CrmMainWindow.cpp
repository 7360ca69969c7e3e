/*
 * Runs the CRM's main frame: an MDI area whose child windows are opened from a menu built out of a
 * table. Construction registers form makers, the pages of the organisations window and
 * process-wide hooks that capture the frame, and the destructor clears those hooks. Clicks on the
 * table's entries go through one dispatcher, which shows exceptions in an error window and for
 * many commands brings an open window forward before making a new one. Attachments, alarm clock,
 * change exchange and call tracking start by calls of their own, so code using them tests for
 * null. Closing ends the children first, then the attachments.
 */
#include "crm/shell/CrmMainWindow.h"
#include "crm/activities/BillWindows.h"

#include "client/CatalogPick.h"

#include "crm/CallCenter/CallerCardWindow.h"
#include "crm/CallCenter/CampaignWindows.h"
#include "crm/CallCenter/model/PhoneListener.h"
#include "crm/activities/DeliveryWindows.h"
#include "crm/activities/AlarmWindow.h"
#include "crm/activities/MailTemplateWindows.h"
#include "crm/activities/ReminderWindows.h"
#include "crm/activities/TaskWindows.h"
#include "crm/printing/PrintFormWindows.h"
#include "crm/reports/CrmReportWindow.h"

#include "crm/shell/ReferenceBook.h"
#include "crm/shell/SecuritySetup.h"
#include "crm/shell/SettingsDialog.h"
#include "crm/shell/TransferWindow.h"
#include "crm/shell/model/CrmAddIns.h"
#include "crm/shell/model/CrmPickers.h"

#include "crm/organizations/ConfirmSetup.h"
#include "crm/organizations/OrganizCard.h"
#include "crm/organizations/OrganizPageConfig.h"
#include "crm/organizations/OrganizPages.h"
#include "crm/organizations/OrganizWindow.h"
#include "crm/records/ContactEditor.h"
#include "crm/records/ContactPersonsPage.h"
#include "crm/records/ContactsPage.h"
#include "client/CrmRoutines.h"
#include "crm/records/ContactWindows.h"
#include "crm/records/ContractEditor.h"
#include "crm/records/ContractWindows.h"
#include "crm/records/FilterEditorWindow.h"
#include "crm/records/StageEditors.h"
#include "crm/records/model/AttachEdit.h"
#include "crm/records/model/FilterEditor.h"

#include "clientui/HelpTopics.h"
#include "clientui/StaffWindow.h"
#include "client/IniStorage.h"
#include "client/MailSlot.h"
#include "client/MailSlotThread.h"
#include "client/PendingChanges.h"
#include "clientui/CatalogWindow.h"
#include "clientui/PriceImportSetup.h"

#include "clientui/AddInActionConfig.h"
#include "clientui/AddInParametersDialog.h"
#include "clientui/AddInConfig.h"
#include "clientui/DataSetRoutines.h"
#include "clientui/MessageDlg.h"
#include "clientui/PrintFormTexts.h"
#include "clientui/ReportCatalogueEditor.h"
#include "clientui/UnhandledProducts.h"
#include "clientui/ForeignPriceWindow.h"
#include "clientui/ReportForm.h"
#include "clientui/ReportMenu.h"
#include "clientui/StoredReportRun.h"
#include "client/ReportCatalogue.h"
#include "platform/db/Logins.h"
#include "platform/db/ReportData.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WidgetServices.h"

#include <QAction>
#include <QDesktopServices>
#include <QSysInfo>
#include <QUrl>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMenuBar>
#include <QProcess>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QTimer>
#include <QToolBar>

#include <array>
#include <string_view>

namespace crm {

namespace {

// Joins menu and caption with a line feed, so equal captions under two menus keep separate entries
// in m_actions.
QString key(const QString &menu, const QString &caption)
{
    return menu + u'\n' + caption;
}

// Settings section of the organisations window; the "SavePages" choice is read from it while the
// menus are built and written back by tickSavePages.
const QString kPagesSection = QStringLiteral("TfOrganiz");
constexpr int kCrmReportPlace = 2001;
// Codes under which the constructor registers its window makers. CreateFormByCode finds a window
// by the same number, so registration and call must use the same constant.
constexpr int kStaffForm = 437;
constexpr int kSecurityForm = 604;
constexpr int kSettingsForm = 259;
constexpr int kOrganizationsForm = 10;
constexpr int kFilterForm = 214;
// Pause between two looks for changes: a message from elsewhere waits about a quarter of a second
// at most while the event loop is free.
constexpr int kIdleIntervalMs = 250;

// Made anew at each use, both for filling the menu and for running a report, so the user's
// administrator state is read again each time instead of being kept from the start of the session.
tvrx::TReportCatalogue sessionReportCatalogue(TCrmSession &session)
{
    const mrl::db::LoginCatalogue logins(session.Db());
    return tvrx::TReportCatalogue(session.Db(), {session.UserId()}, logins.isAdministrator());
}

} // namespace

namespace {

// A command of the organisations window on a records page's own tool bar,
// and in its grid's context menu where the grid has one.
void addPageTool(QWidget *page, const QString &caption, std::function<void()> action)
{
    // The search stops at direct children, so the tool bar of a page nested deeper is not taken by
    // mistake. A page without a tool bar of its own gets no command at all, not even in its grid.
    auto *tools = page->findChild<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!tools)
        return;
    // The page is both the receiver and the owner of the action: the action and its connection end
    // with the page, and the grid below shares the same object instead of getting a second one.
    QAction *a = tools->addAction(caption, page, std::move(action));
    for (auto *grid : page->findChildren<mrl::ui::DataGrid *>(QString(), Qt::FindDirectChildrenOnly))
        if (grid->contextMenuPolicy() == Qt::ActionsContextMenu)
            grid->addAction(a);
}

// A row of Rows being edited or added.
bool editing(const mrl::data::DataSet &rows)
{
    return rows.state() == mrl::data::DataSetState::Edit || rows.state() == mrl::data::DataSetState::Insert;
}

// Question asked about a row being edited: posted on Yes, dropped on No;
// false after a refused post (shown, the row still being edited).
bool settled(mrl::data::DataSet &rows, const char *question)
{
    // The false result lets a caller stop before it leaves the row. ContractsOrganizPage chains
    // four of these calls and asks no further question after the first refusal.
    try {
        tvrx::ConfirmPostOrCancel(rows, QString::fromUtf8(question));
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
    return true;
}

// An option of the organisations window Page sits in ("nSortDetail", ...);
// off outside one.
bool windowOption(const QWidget *page, const QString &key)
{
    // Climbs the parents at the moment of the question. The pages are constructed before they are
    // placed in a window, so an answer taken in their constructors would be off every time.
    for (const QWidget *w = page->parentWidget(); w; w = w->parentWidget())
        if (auto *organiz = qobject_cast<const TfOrganiz *>(w))
            return organiz->Option(key);
    return false;
}

// The contact persons of the records subsystem as a page of the
// organisations window.
class ContactPersonsOrganizPage : public TOrganizPage {
public:
    explicit ContactPersonsOrganizPage(TCrmSession &session) : TOrganizPage(session)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_persons = new TContactPersonsPage(session, this);
        SortByFrontColumn(m_persons->findChild<mrl::ui::DataGrid *>(), [this](const QString &field) { m_persons->SortBy(field); });
        layout->addWidget(m_persons);
        // Section and prefix name the place where this grid's layout is kept; the other pages pass
        // names of their own, which keeps their layouts apart.
        KeepGridLayout(m_persons->findChild<mrl::ui::DataGrid *>(), m_persons->Rows(), QStringLiteral("TfOrganizCP"), QStringLiteral("QP"));
    }
    bool IsEditing() const override { return editing(m_persons->Rows()); }
    bool SettleEdits() override { return settled(m_persons->Rows(), "Сохранить изменения в контактных лицах?"); }
    // Code() comes from the base page and names the organisation to show, so it has to be set
    // before a reload.
    void Reload() override { m_persons->SetOrganization(Code()); }
    void LocateRecord(int id) override { m_persons->Rows().locate(QStringLiteral("CP_ID"), id); }
    bool AddRecord() override
    {
        m_persons->AddPerson();
        return true;
    }
    int CurrentRecordId() const override
    {
        // Closed or empty rows have no current record, and 0 stands for that; the test comes first
        // because the field is read from the current row.
        mrl::data::SqlDataSet &rows = m_persons->Rows();
        return rows.isActive() && !rows.isEmpty() ? rows.fieldByName(QStringLiteral("CP_ID")).value().toInt() : 0;
    }

    void AddTool(const QString &caption, std::function<void()> action) override
    {
        addPageTool(m_persons, caption, std::move(action));
    }

private:
    TContactPersonsPage *m_persons = nullptr;
};

// The history (page 2) or the planned contacts (page 3) of the records
// subsystem, following the options of the window they sit in.
class ContactsOrganizPage : public TOrganizPage {
public:
    ContactsOrganizPage(TCrmSession &session, bool history) : TOrganizPage(session)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_contacts = new TContactsPage(session, history, this);
        SortByFrontColumn(m_contacts->Grid(), [this](const QString &field) { m_contacts->SortBy(field); });
        // The option is looked up at each question, so a setting changed in the window counts
        // without the page being made again.
        m_contacts->Option = [this](const QString &key) { return windowOption(this, key); };
        layout->addWidget(m_contacts);
        // History and planned contacts share this class but not their stored layouts: TfOrganizH
        // with QH for one, TfOrganizC with QQ for the other.
        KeepGridLayout(m_contacts->Grid(), m_contacts->Rows(), history ? QStringLiteral("TfOrganizH") : QStringLiteral("TfOrganizC"),
                       history ? QStringLiteral("QH") : QStringLiteral("QQ"));
    }
    void Reload() override { m_contacts->SetOrganization(Code()); }
    bool IsEditing() const override { return editing(m_contacts->Rows()); }
    bool SettleEdits() override
    {
        return settled(m_contacts->Rows(), m_contacts->IsHistory() ? "Сохранить изменения в истории?" : "Сохранить изменения в планируемых контактах?");
    }
    void LocateRecord(int id) override
    {
        // A contact written elsewhere since the page was loaded: read it again.
        if (!m_contacts->Rows().locate(QStringLiteral("CN_ID"), id)) {
            // One reload and one more try. If the record is still not found, the page simply shows
            // the organisation's rows as loaded, without a message.
            Reload();
            m_contacts->Rows().locate(QStringLiteral("CN_ID"), id);
        }
    }
    int CurrentRecordId() const override
    {
        TContactQuery &rows = m_contacts->Rows();
        return rows.isActive() && !rows.isEmpty() ? rows.fieldByName(QStringLiteral("CN_ID")).value().toInt() : 0;
    }
    bool AddRecord() override
    {
        m_contacts->AddContact();
        return true;
    }

    void AddTool(const QString &caption, std::function<void()> action) override
    {
        addPageTool(m_contacts, caption, std::move(action));
    }

private:
    TContactsPage *m_contacts = nullptr;
};

// The contracts of the records subsystem as page 4; "Этапы" opens the
// contract window of the main window it sits in.
class ContractsOrganizPage : public TOrganizPage {
public:
    explicit ContractsOrganizPage(TCrmSession &session) : TOrganizPage(session)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_contracts = new TContractsPage(session, this);
        SortByFrontColumn(m_contracts->findChild<mrl::ui::DataGrid *>(QStringLiteral("dbgDogovors")),
                          [this](const QString &field) { m_contracts->SortBy(field); });
        // window() is asked at the click, when the page has its place. Outside the main frame the
        // cast gives null and the command does nothing.
        m_contracts->OnShowContract = [this](int id) {
            if (auto *main = qobject_cast<TfMain *>(window()))
                main->ShowContract(id);
        };
        m_contracts->Option = [this](const QString &key) { return windowOption(this, key); };
        layout->addWidget(m_contracts);
        // Below the stages, the planned contacts and the history of the
        // current stage (own data sets, filtered by the stage).
        m_stageSplit = m_contracts->findChild<QSplitter *>(QString(), Qt::FindDirectChildrenOnly);
        auto *tabs = new QTabWidget;
        tabs->setObjectName(QStringLiteral("pcContactsDog"));
        // The tabs become the splitter's last pane. The size code below counts on this order:
        // contracts at 0, stages at 1, these tabs at 2.
        m_stageSplit->addWidget(tabs);
        // Planned contacts and history differ in five values, so one loop makes both pages. The
        // first value also decides the slot in m_stageContacts: false goes to 0, true to 1.
        for (const auto &[history, name, caption, section, prefix] :
             {std::tuple{false, "tsContactsDog", "Планируемые контакты", "TfOrganizCDog", "QQD"},
              std::tuple{true, "tsHistoryDog", "История", "TfOrganizHDog", "QHD"}}) {
            auto *page = new TContactsPage(session, history, tabs);
            page->setObjectName(QLatin1String(name));
            page->Option = [this](const QString &key) { return windowOption(this, key); };
            tabs->addTab(page, QString::fromUtf8(caption));
            KeepGridLayout(page->Grid(), page->Rows(), QLatin1String(section), QLatin1String(prefix));
            // Sorting from the grid's front column is set up for the planned contacts alone; the
            // history here follows the sorting of the contracts through OnSorted. The stage filter
            // is applied again after the sort.
            if (!history)
                SortByFrontColumn(page->Grid(), [this, page](const QString &field) {
                    page->SortBy(field);
                    filterByStage();
                });
            m_stageContacts[history ? 1 : 0] = page;
        }
        // Moving to another stage fires this hook, and both contact pages are filtered anew.
        // Without it they would go on showing the contacts of the stage left behind.
        m_contracts->Stages().hooks.afterScroll = [this](mrl::data::DataSet &) { filterByStage(); };
        // One sort for the page: the stage's contacts by the column at the
        // place of the contracts' sort column in their own grids.
        m_contracts->OnSorted = [this](int column) {
            // The column is carried over by its position and not by its field name, since the
            // grids show different fields. A page whose grid has no column at that place keeps its
            // present sort.
            for (TContactsPage *page : m_stageContacts)
                if (const mrl::data::Field *f = page->Grid()->fieldAt(column))
                    page->SortBy(f->name());
            filterByStage();
        };
        // The stage panel (the stages with their contacts) and the contacts'
        // pages as the user left them.
        const tvrx::TIniStorage ini(session.Store(), QStringLiteral("TfOrganiz"));
        // PStH is the height of stages and contacts together, PCCS that of the contacts alone.
        // Both default to 0, which fails the test below and leaves the splitter at its own
        // division.
        const int panel = ini.ReadInteger(QStringLiteral("PStH"), 0), contacts = ini.ReadInteger(QStringLiteral("PCCS"), 0);
        // The stored pair is used when the contacts fit inside the panel and the panel is at most
        // 5000. With a panel of 300 and contacts of 120, whole becomes 600 and the panes get 300,
        // 180 and 120; with a panel of 700, whole becomes 800 and 100 is left for the contracts.
        if (panel > contacts && contacts > 0 && panel <= 5000) {
            const int whole = std::max(panel + 100, 600);
            m_stageSplit->setSizes({whole - panel, panel - contacts, contacts});
            m_sizes = {panel, contacts, panel - contacts};
        }
        // Turns pane heights back into the stored form: panes of 250, 200 and 150 give a panel of
        // 350, contacts of 150 and stages of 200. value() gives 0 for a missing pane instead of
        // reading past the list.
        connect(m_stageSplit, &QSplitter::splitterMoved, this, [this] {
            const QList<int> sizes = m_stageSplit->sizes();
            m_sizes = {sizes.value(1) + sizes.value(2), sizes.value(2), sizes.value(1)};
        });
        // The first tuple spells its types out so that the two different data set classes both
        // convert to a pointer to their common base and fit one list.
        for (auto [grid, rows, section, prefix] :
             {std::tuple<const char *, mrl::data::DataSet *, const char *, const char *>{"dbgDogovors", &m_contracts->Contracts(), "TfOrganizD", "QD"},
              {"dbgStage", &m_contracts->Stages(), "TfOrganizS", "QS"}})
            KeepGridLayout(m_contracts->findChild<mrl::ui::DataGrid *>(QLatin1String(grid)), *rows, QLatin1String(section), QLatin1String(prefix));
    }
    // Writes the heights when the page goes away. A size of 0 was neither read nor set by the user
    // and is skipped, so it does not overwrite a stored value. The session's store has to outlive
    // the page.
    ~ContractsOrganizPage() override
    {
        tvrx::TIniStorage ini(m_session.Store(), QStringLiteral("TfOrganiz"));
        for (int i = 0; i < 3; ++i)
            if (m_sizes[i] > 0)
                ini.WriteInteger(QString::fromLatin1(kSizeKeys[i]), m_sizes[i]);
    }
    void Reload() override
    {
        // The contracts are loaded first, because their current stage decides which contacts pass.
        // The filter is applied last, when both contact pages have the rows of the new
        // organisation.
        m_contracts->SetOrganization(Code());
        for (TContactsPage *page : m_stageContacts)
            page->SetOrganization(Code());
        filterByStage();
    }
    bool IsEditing() const override
    {
        // Four data sets can hold an open edit at the same time, and one of them is enough for the
        // page to count as being edited.
        return editing(m_contracts->Contracts()) || editing(m_contracts->Stages()) || editing(m_stageContacts[0]->Rows())
            || editing(m_stageContacts[1]->Rows());
    }
    bool SettleEdits() override
    {
        // The && keeps the order contracts, stages, planned contacts, history and stops at the
        // first refused post, so the user is not asked about later rows while an earlier one is
        // still open.
        return settled(m_contracts->Contracts(), "Сохранить изменения в договорах?") && settled(m_contracts->Stages(), "Сохранить изменения в этапах?")
            && settled(m_stageContacts[0]->Rows(), "Сохранить изменения в планируемых контактах?")
            && settled(m_stageContacts[1]->Rows(), "Сохранить изменения в истории?");
    }
    TContactsPage *StageContacts(bool history) const { return m_stageContacts[history ? 1 : 0]; }
    void LocateRecord(int id) override { m_contracts->Contracts().locate(QStringLiteral("DG_ID"), id); }
    int CurrentRecordId() const override
    {
        TQueryDogovors &rows = m_contracts->Contracts();
        return rows.isActive() && !rows.isEmpty() ? rows.fieldByName(QStringLiteral("DG_ID")).value().toInt() : 0;
    }
    bool AddRecord() override
    {
        m_contracts->AddContract();
        return true;
    }

    void AddTool(const QString &caption, std::function<void()> action) override
    {
        addPageTool(m_contracts, caption, std::move(action));
    }

private:
    // The contacts of the current stage only; none without a stage.
    void filterByStage()
    {
        TQueryStage &stages = m_contracts->Stages();
        // Without an open, filled stage list the number is 0. The predicate's test for a stage
        // above 0 matters then: a contact without a stage also reads as 0 and would otherwise
        // match.
        const int stage = stages.isActive() && !stages.isEmpty() ? stages.fieldByName(QStringLiteral("ST_ID")).asInteger() : 0;
        for (TContactsPage *page : m_stageContacts) {
            TContactQuery &rows = page->Rows();
            // A page with a row being edited keeps its former filter, since a new one could take
            // the row out of sight in the middle of the work. A closed page has nothing to filter.
            if (!rows.isActive() || editing(rows))
                continue;
            try {
                // The stage number is captured by value, as the predicate goes on being used after
                // this method has returned.
                rows.setFilter([stage](const mrl::data::RowView &row) { return stage > 0 && row.value(QStringLiteral("CN_ST_ID")).toInt() == stage; });
                rows.setFiltered(true);
            } catch (const mrl::Error &e) {
                tvrx::ShowError(e.message());
            }
        }
    }

    // The order must match m_sizes, as the destructor writes m_sizes[i] under kSizeKeys[i].
    static constexpr const char *kSizeKeys[] = {"PStH", "PCCS", "StageH"};
    TContractsPage *m_contracts = nullptr;
    QSplitter *m_stageSplit = nullptr;
    TContactsPage *m_stageContacts[2] = {nullptr, nullptr};
    std::array<int, 3> m_sizes{}; // "PStH", "PCCS", "StageH" as the user left them
};

} // namespace

// The order of steps matters in two places: the add-in kinds are registered before the add-in menu
// reads configured modules, and buildMenus creates the submenu which BuildAddInMenu fills.
TfMain::TfMain(TCrmSession &session, QWidget *parent) : QMainWindow(parent), m_session(session)
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("Марел CRM"));
    tvrx::SetHelpFile(QStringLiteral("crm.hlp"));
    m_mdi = new QMdiArea;
    setCentralWidget(m_mdi);
    RegisterCrmAddInKinds(m_addInTypes);
    // The texts of the stored reports know their form's components.
    tvrx::InstallComponentTextHooks();
    const int widths[] = {120, 150, 100};
    const QString texts[] = {QStringLiteral("Сервер : ") + session.ServerName(), QStringLiteral("База : ") + session.DatabaseName(),
                             QStringLiteral("Пользователь : ") + session.UserLogin()};
    // Caption i goes with minimum width i, so the two arrays above must stay equally long and in
    // the same order. The labels are kept in m_status as well.
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(texts[i]);
        panel->setMinimumWidth(widths[i]);
        statusBar()->addWidget(panel);
        m_status << panel;
    }
    // The makers capture nothing and take the session as an argument, so the factory holds no
    // reference to this frame.
    m_factory.Register(kStaffForm, [](TCrmSession &s) -> QWidget * {
        return new tvrx::TfUsers(s.Db(), s.Rights(), s.Store());
    });
    m_factory.Register(kSettingsForm, [](TCrmSession &s) -> QWidget * { return new TfConfig(s); });
    m_factory.Register(kSecurityForm, [](TCrmSession &s) -> QWidget * { return new TfSecuritySetup(s); });
    m_factory.Register(kOrganizationsForm, [](TCrmSession &s) -> QWidget * { return new TfOrganiz(s); });
    m_factory.Register(kFilterForm, [](TCrmSession &s) -> QWidget * { return new TfOtborView(s); });
    // TfOrganiz keeps its page makers for the whole process, while a frame may be made more than
    // once. The static initialiser runs a single time, so a second frame does not register the
    // four pages again.
    static const bool pages = [] {
        TfOrganiz::RegisterPage(QStringLiteral("Контактные лица"), TOrganizPageNo::ContactPersons,
                                [](TCrmSession &s) -> TOrganizPage * { return new ContactPersonsOrganizPage(s); });
        TfOrganiz::RegisterPage(QStringLiteral("История"), TOrganizPageNo::History,
                                [](TCrmSession &s) -> TOrganizPage * { return new ContactsOrganizPage(s, true); });
        TfOrganiz::RegisterPage(QStringLiteral("Планируемые контакты"), TOrganizPageNo::Planned,
                                [](TCrmSession &s) -> TOrganizPage * { return new ContactsOrganizPage(s, false); });
        TfOrganiz::RegisterPage(QStringLiteral("Договоры"), TOrganizPageNo::Contracts,
                                [](TCrmSession &s) -> TOrganizPage * { return new ContractsOrganizPage(s); });
        return true;
    }();
    (void)pages;
    // These pickers are plain functions that hold no pointer to the frame, which is why the
    // destructor can leave them set.
    SetMachineryPicker(&SelectMachineryByVin);
    SetCrmPicker(TCrmPick::Machinery, &SelectMachinery);
    // One table pairs each picker with its function; both get the same call, so a further book of
    // this kind needs just a line here.
    for (auto [pick, select] : std::initializer_list<std::pair<TCrmPick, bool (*)(TCrmSession &, QString &, QWidget *)>>{
             {TCrmPick::City, &SelectCity},
             {TCrmPick::OrgContactType, &SelectOrgContactType},
             {TCrmPick::ActivityKind, &SelectActivityKind},
             {TCrmPick::Perspective, &SelectPerspective},
             {TCrmPick::PartnerType, &SelectPartnerType},
             {TCrmPick::OrgInitiator, &SelectOrgInitiator},
             {TCrmPick::Region, &SelectRegion},
             {TCrmPick::ContactPurpose, &SelectContactPurpose},
             {TCrmPick::Initiator, &SelectInitiator},
             {TCrmPick::ContactKind, &SelectContactKind},
             {TCrmPick::Priority, &SelectPriority},
             {TCrmPick::ContractType, &SelectContractType},
             {TCrmPick::ContractStatus, &SelectContractStatus},
             {TCrmPick::ContractCode, &SelectContractCode},
             {TCrmPick::Currency, &SelectCurrency},
             {TCrmPick::TaskType, &SelectTaskType},
             {TCrmPick::StageDescr, &SelectStageDescr},
         })
        SetCrmPicker(pick, select);
    SetTwoLevelPicker(&PickTwoLevelBook);
    // The first organisations window found is served; when none is open the call does nothing. The
    // bounds are copied into the caption mark because the window uses it again at later rebuilds,
    // long after this call.
    SetDaysSinceContactProc([this](const QString &lower, const QString &upper, bool on) {
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (auto *window = qobject_cast<TfOrganiz *>(sub->widget())) {
                window->Partners().setFilter(DaysSinceContactPredicate(lower, upper));
                if (!on)
                    return; // the rows stay filtered as they were
                // Kept by the window's own rebuilds until its filters are reset.
                window->SetCaptionMark([lower, upper](const QString &caption) { return MarkDaysSinceContact(caption, lower, upper); });
                window->Partners().setFiltered(true);
                return;
            }
    });
    // ShowOrganizations brings the window up or makes it, so the jump also works when it is
    // closed. The page number is cast unchecked and must be a value of TOrganizPageNo.
    SetGoToOrganizProc([this](const QString &code, int page, int recordId) {
        auto *window = qobject_cast<TfOrganiz *>(ShowOrganizations());
        if (window)
            window->GoToRecord(code, TOrganizPageNo(page), recordId);
    });
    SetCallerCardProc([this](const QString &code) { ShowCallerCard(code, false); });
    // "Выбор организации": the organisations window opened to choose.
    SetOrganizChooser([this](TCrmSession &, QString &code, QString &name, QWidget *) {
        if (!m_chooser)
            m_chooser = std::make_unique<TOrganizPicker>(m_session);
        return m_chooser->Execute(code, name);
    });
    SetContractSaveQuestions([](TCrmSession &s, int contractId, const QDateTime &end, QWidget *parent) {
        AskOrganizUpdateAfterSave(s, 1, 3, QString::number(contractId), end, parent);
    });
    SetStageSaveQuestions([](TCrmSession &s, int contractId, const QDateTime &end, QWidget *parent) {
        AskOrganizUpdateAfterSave(s, 2, 4, QString::number(contractId), end, parent);
    });
    // This hook sits in the session and not in a global, but it captures the frame all the same
    // and must be cleared before the frame is gone, as the session was there first and lives on.
    m_session.GoToContractStageProc = [this](const TContractStageRef &ref) { GoToContractStage(ref); };
    installCallerCardBills();
    // The contract window's intake from our catalogue shows it too.
    tvrx::SetCatalogWindowShower([this] { ShowCatalog(); });
    tvrx::SetSupplierCatalogWindowShower([this] { ShowSupplierCatalog(); });
    buildMenus();
    BuildAddInMenu();
}

TfMain::~TfMain()
{
    // The listener goes first: its callback opens windows in this frame, and no call may arrive
    // while the rest is being taken apart.
    m_listener.reset();
    // The broadcast handler was set together with m_poll and uses m_mailSlot, so it is taken away
    // before the members are destroyed. Without a started exchange there is none of ours to clear.
    if (m_poll)
        tvrx::SetBroadcastChangeHandler({});
    // The attachment editors hold a plain pointer to m_attachTable. It is set to null here, before
    // the table is destroyed with the members.
    SetAttachEditTable(nullptr);
    SetGoToOrganizProc({});
    SetCallerCardProc({});
    // The hook is cleared before the object it uses, so there is no moment at which it could make
    // a new chooser.
    SetOrganizChooser({});
    m_chooser.reset();
    SetContractSaveQuestions({});
    SetStageSaveQuestions({});
    SetCallerCardBills({});
    m_session.GoToContractStageProc = {};
    tvrx::SetCatalogWindowShower({});
    tvrx::SetSupplierCatalogWindowShower({});
    SetDaysSinceContactProc({});
    SetTwoLevelPicker({});
}

void TfMain::ShowCatalog()
{
    // One catalogue window for the run.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (qobject_cast<tvrx::TfCatalog *>(sub->widget()))
            return m_mdi->setActiveSubWindow(sub);
    showChild(new tvrx::TfCatalog(m_session.Db(), &m_session.Store()));
}

void TfMain::showPriceImports()
{
    tvrx::TAddInTypeRegistry registry;
    RegisterCrmAddInKinds(registry);
    // The host is handed over as a plain pointer and has to live until the modal window ends.
    // Being declared before the window, it is destroyed after it.
    const auto host = CrmAddInHost(m_session, [](const QString &text) { tvrx::ShowInfo(text); });
    tvrx::TvwPriceImports window(m_session.Db(), ConfiguredCrmAddIns(m_session.Db(), registry, kPriceImportAddInType), CrmAddInFolders(),
                                 host.get(), this);
    tvrx::ExecModal(window);
}

void TfMain::ShowSupplierCatalog()
{
    // The supplier-orders program's price lists; their "Выбрать" hands the product to the goods intake.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (qobject_cast<tvrx::TForeignPrice *>(sub->widget()))
            return m_mdi->setActiveSubWindow(sub);
    auto *prices = new tvrx::TForeignPrice(m_session.Db(), &m_session.Store());
    // The price list window does not know the CRM's add-ins, so it gets the import as a callback
    // that runs through this frame.
    prices->RunImport = [this] { showPriceImports(); };
    showChild(prices);
}

void TfMain::StartAttachments()
{
    try {
        // Throws when the table cannot be set up. One error text is taken as attachments not being
        // available here; any other error goes on to the caller. The comparison is with the whole
        // text, so the message must not be reworded on one side alone.
        m_attachTable = std::make_unique<TAttachTableCRM>(m_session.Db(), m_session.UserId(), QSysInfo::machineHostName(),
                                                          tvrx::GetFilesDir());
    } catch (const mrl::Error &e) {
        if (e.message() != QLatin1String("Ошибка создания!!!"))
            throw;
        return; // every attachment opens read-only
    }
    // "iAttachMaxMB" of section "Common": below both engines' 1 GB limit of one value.
    const int megabytes = tvrx::TIniStorage(m_session.Store(), QStringLiteral("Common")).ReadInteger(QStringLiteral("iAttachMaxMB"), 512);
    // Megabytes to bytes, kept between 1 and 1000: the default 512 gives 536870912, a stored 0
    // counts as 1, and 5000 is cut to 1000, which is 1048576000 bytes and still below 1073741824.
    SetAttachSizeLimit(qint64(qBound(1, megabytes, 1000)) * 1024 * 1024);
    m_attachTable->OpenFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    m_attachTable->Inform = [](const QString &text) { tvrx::ShowInfo(text); };
    // Just the Ok button counts as consent; No and a closed box both give false.
    m_attachTable->Confirm = [](const QString &text) {
        return tvrx::MessageDlg(text, tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok;
    };
    // The saver works on a reference to the table, so the table is made first and has to outlive
    // it.
    m_attachSaver = std::make_unique<TAttachSaveManager>(*m_attachTable, [](const QString &text) { tvrx::ShowError(text); });
    m_attachSaver->Start();
    // The editors get the table as the last step, when its callbacks and the saver are in place.
    // After the early return above they never see one.
    SetAttachEditTable(m_attachTable.get());
}

void TfMain::StartAlarmClock(bool reminders)
{
    m_alarm = std::make_unique<TAlarmClock>(m_session, this);
    // The stored settings are applied before the first check, so that CheckAlarms below already
    // follows them. With reminders off the clock is still made, but nothing is shown at the start.
    m_alarm->ApplySettings();
    if (reminders) {
        ShowBirthdayReminders(m_session, this);
        m_alarm->Alerter().CheckAlarms();
    }
}

// Starts sending and receiving of change messages between programs. A given impl is used in place
// of the one from the settings, and an empty sender is replaced by the program's own name.
void TfMain::StartChangeExchange(std::unique_ptr<tvrx::TAMailSlotImpl> impl, const QByteArray &sender)
{
    m_mailSlot = std::make_unique<tvrx::TMailSlot>();
    try {
        m_mailSlot->SetImplementation(impl ? std::move(impl) : tvrx::CreateNotifyImplementation(tvrx::ReadNotifySettings()));
        m_mailSlot->SetActive(true);
    } catch (const std::exception &e) {
        // A channel that cannot be opened is logged and nothing more: the program goes on working,
        // with the poller and the handler still set up on the slot.
        qWarning("notifications: %s", e.what());
    }
    // The same name goes to the poller and to the outgoing messages, so both sides of the exchange
    // use one identity.
    const QByteArray name = sender.isEmpty() ? tvrx::ChangeSenderName() : sender;
    m_poll = std::make_unique<tvrx::TMailSlotThread>(*m_mailSlot, [this] {
        // A child takes part by declaring a slot RefreshChanges() without arguments; the frame
        // needs no list of window types. The text must be the exact signature, as the meta-object
        // is searched by it. Other children are passed over.
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (QWidget *child = sub->widget(); child && child->metaObject()->indexOfSlot("RefreshChanges()") >= 0)
                QMetaObject::invokeMethod(child, "RefreshChanges");
    }, name);
    // Hands changes made in this process on to the others. The name is captured by value, since
    // the local variable is gone when the handler runs.
    tvrx::SetBroadcastChangeHandler([this, name](quint8 kind, const QList<int> &ids, qint16 subKind, double low,
                                                 double high, quint32 flags) {
        tvrx::BroadcastChange(*m_mailSlot, kind, ids, subKind, low, high, flags, name);
    });
    // A second start replaces slot, poller and handler but keeps the timer. That works because the
    // timer calls PollChanges, which takes whatever m_poll is current.
    if (!m_idle) {
        m_idle = new QTimer(this);
        m_idle->setInterval(kIdleIntervalMs);
        connect(m_idle, &QTimer::timeout, this, [this] {
            // Nothing may be thrown out of a function called by Qt's event loop, so an error of
            // one round is shown here and the timer goes on.
            try {
                PollChanges();
            } catch (const std::exception &e) {
                ShowExceptionWindow(e, this);
            }
        });
        m_idle->start();
    }
}

void TfMain::PollChanges()
{
    // Does nothing until StartChangeExchange has made the poller, so it may be called at any time.
    if (m_poll)
        m_poll->Poll();
}

QWidget *TfMain::ShowOrganizations()
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (qobject_cast<TfOrganiz *>(sub->widget())) {
            m_mdi->setActiveSubWindow(sub);
            return sub->widget();
        }
    // One organisations window is kept, so this point is reached when no child of that type is
    // open.
    QWidget *child = m_factory.CreateFormByCode(kOrganizationsForm, m_session);
    showChild(child);
    // The central register takes the whole document area.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget()))
        sub->showMaximized();
    return child;
}

// Shows the contract in the contract window, reusing an open one. Gives null when the contract
// cannot be loaded; a window made for it is deleted then, while one that was already open stays.
QWidget *TfMain::ShowContract(int id)
{
    TfDogovorDetail *window = nullptr;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (auto *w = qobject_cast<TfDogovorDetail *>(sub->widget())) {
            window = w;
            m_mdi->setActiveSubWindow(sub);
        }
    const bool made = !window;
    if (made)
        window = new TfDogovorDetail(m_session);
    // Loading comes before showing, so a contract that fails to load does not leave an empty frame
    // on the screen.
    if (!window->LoadContract(id)) {
        if (made)
            delete window;
        return nullptr;
    }
    if (made)
        showChild(window);
    return window;
}

// An open contract window gets the whole reference and finds the stage itself. Without one,
// ShowContract first makes a window with the contract of the reference, and a failed load ends the
// jump.
void TfMain::GoToContractStage(const TContractStageRef &ref)
{
    TfDogovorDetail *window = nullptr;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (auto *w = qobject_cast<TfDogovorDetail *>(sub->widget()))
            window = w;
    if (!window) {
        window = qobject_cast<TfDogovorDetail *>(ShowContract(ref.contractId));
        if (!window)
            return;
    }
    // The window is brought to the front after a successful jump; when GoToStage refuses, the user
    // stays where he was.
    if (window->GoToStage(ref))
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            m_mdi->setActiveSubWindow(sub);
}

void TfMain::JumpToOrganization(const QString &code)
{
    if (auto *window = qobject_cast<TfOrganiz *>(ShowOrganizations()))
        window->LocateOrganiz(code);
}

// The caller card's bill commands: the bill editor as a child window, a
// deletion the server may still refuse (the bill accounted meanwhile). The
// card shows its bills again after either, and after a bill is taken into
// the accounting (the server answers what it did or why not).
void TfMain::installCallerCardBills()
{
    TCallerCardBills bills;
    // The new window is made by the frame because a caller card cannot add children to the
    // document area itself.
    bills.edit = [this](QWidget *card, const QString &code, char mode, int unicum) {
        const TBillMode modes[] = {TBillMode::New, TBillMode::Edit, TBillMode::FromBill, TBillMode::FromArchive};
        // The mode's place in the text picks the entry of modes: '0' gives 0 and New, 'E' gives 1
        // and Edit, 'R' gives 2 and FromBill, 'A' gives 3 and FromArchive. Text and array must
        // keep the same order; another letter is not found and opens nothing.
        const std::size_t at = std::string_view("0ERA").find(mode);
        if (at == std::string_view::npos)
            return;
        auto *editor = new TNewEditAccount_(m_session, modes[at], unicum, code);
        // The editor finds out in its constructor whether it can work. It has no frame and has not
        // been shown yet, so it can be deleted at once.
        if (!editor->Usable()) {
            delete editor;
            return;
        }
        // The card can be closed while the editor is still open. QPointer turns null then and
        // saving skips the refresh; a plain pointer would dangle. The cast also gives null for a
        // widget that is not a caller card.
        QPointer<TOrgInfoOnReceiveCall_> shown = qobject_cast<TOrgInfoOnReceiveCall_ *>(card);
        editor->onSaved = [shown] {
            if (shown)
                shown->RefreshBills();
        };
        showChild(editor);
    };
    // The session comes as an argument, so nothing is captured. A refusal is shown here and does
    // not reach the card as an exception.
    bills.remove = [](TCrmSession &session, int unicum) {
        try {
            DeleteUnaccountedBill(session.Db(), unicum);
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
        }
    };
    // Returns the answer of MakeBillAccounted; after an error, which is shown here, the card gets
    // an empty answer.
    bills.makeAccounted = [](TCrmSession &session, int unicum) {
        try {
            return MakeBillAccounted(session.Db(), unicum);
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
            return QString();
        }
    };
    SetCallerCardBills(std::move(bills));
}

void TfMain::showChild(QWidget *child)
{
    // The frame is added first: only from then on is the child's parent the MDI sub-window, which
    // ShowOrganizations looks for right after this call.
    mrl::ui::AddDocumentFrame(m_mdi, child);
    child->show();
}

QAction *TfMain::Action(const QString &menu, const QString &caption) const
{
    // An unknown pair gives null, so a caller must either test the result or use captions that
    // stand in the menu table.
    return m_actions.value(key(menu, caption));
}

void TfMain::buildMenus()
{
    const tvrx::TSecurityRights &rights = m_session.Rights();
    // The top menus are made before the entries, as the loop below puts its actions into m_menus
    // by name.
    for (const QString &name : CrmTopMenus()) {
        QMenu *menu = menuBar()->addMenu(name);
        menu->setObjectName(name);
        menu->menuAction()->setEnabled(CrmTopMenuAllowed(name, rights));
        m_menus.insert(name, menu);
    }
    // "Отчёты": the stored reports of call place 2001 the user may see.
    QMenu *reports = m_menus.value(QStringLiteral("Отчёты"));
    // The list is read from the database each time the menu opens, so a report stored meanwhile
    // appears without a restart. An error is shown from here, as this too runs inside Qt's event
    // handling.
    connect(reports, &QMenu::aboutToShow, this, [this, reports] {
        try {
            tvrx::BuildReportMenu(reports, sessionReportCatalogue(m_session).ReadMenu(kCrmReportPlace), false,
                                  [this](int id) { runReport(id); });
        } catch (const std::exception &e) {
            ShowExceptionWindow(e, this);
        }
    });
    // A submenu is made by the first entry that names it and stands at that entry's place; later
    // entries with the same name join it.
    QHash<QString, QMenu *> submenus;
    const tvrx::TIniSettings settings = m_session.Settings();
    for (const TCrmMenuItem &item : CrmMainMenu()) {
        QAction *action = nullptr;
        if (item.menu.isEmpty()) {
            action = menuBar()->addAction(item.caption);
        } else if (item.command == CrmCommand::AddIns) {
            // This entry is a menu and not a command: buildMenus leaves it empty, and
            // BuildAddInMenu fills it now and after each change of the configuration.
            m_addInMenu = m_menus[item.menu]->addMenu(item.caption);
            action = m_addInMenu->menuAction();
        } else {
            QMenu *menu = m_menus[item.menu];
            if (!item.submenu.isEmpty()) {
                // A reference to the hash's slot, so the new submenu is stored by the assignment
                // below and found by the next entry.
                QMenu *&sub = submenus[item.submenu];
                if (!sub)
                    sub = menu->addMenu(item.submenu);
                menu = sub;
            }
            action = menu->addAction(item.caption);
        }
        action->setEnabled(CrmMenuItemEnabled(item, rights));
        m_actions.insert(key(item.menu, item.caption), action);
        if (item.caption == QStringLiteral("Техника"))
            action->setVisible(settings.GetTechnique());
        switch (item.command) {
        case CrmCommand::SavePagesFile:
        case CrmCommand::SavePagesIni:
        case CrmCommand::SavePagesBase:
            action->setCheckable(true);
            // The three places for the pages exclude each other: the stored number is turned into
            // one command, and the entry with that command gets the tick. A missing setting counts
            // as 0.
            action->setChecked(item.command
                               == SavePagesItem(tvrx::TIniStorage(m_session.Store(), kPagesSection).ReadInteger(QStringLiteral("SavePages"), 0)));
            break;
        case CrmCommand::MakeHistory:
            action->setCheckable(true);
            action->setChecked(settings.GetCallCenterMakeHistory());
            break;
        case CrmCommand::CallTracking:
            // Not ticked at the start, as no listener exists yet; SetCallTracking keeps the tick
            // in step with the listener afterwards.
            action->setCheckable(true);
            action->setToolTip(QStringLiteral("Включить/Выключить отслеживание входящих звонков"));
            action->setStatusTip(action->toolTip());
            break;
        default: break;
        }
        // The connection keeps a pointer into the menu table, so the table has to stay in place
        // for as long as the actions live.
        const TCrmMenuItem *entry = &item;
        if (item.command != CrmCommand::AddIns)
            connect(action, &QAction::triggered, this, [this, entry, action] { run(*entry, action); });
    }
}

void TfMain::runReport(int reportId)
{
    // Takes an exception pointer so that one function serves both the report run, which reports
    // errors through it, and the catch at the end. Abort is a deliberate stop and passes silently;
    // it has to be caught before the general exception to stay so.
    const auto showError = [this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const mrl::Abort &) {
        } catch (const std::exception &e) {
            ShowExceptionWindow(e, this);
        }
    };
    try {
        // The reports' data sets read the session's connection, never another.
        mrl::db::ReportData::mapDatabaseName(tvrx::ReportGateDatabaseName(), m_session.Db().name());
        // The form lives on the stack for this one run, so two reports share nothing between them.
        tvrx::TFReportForm form{tvrx::TReportFormSetup{}};
        tvrx::RunCatalogueReport(sessionReportCatalogue(m_session), reportId, form, {}, showError);
    } catch (...) {
        showError(std::current_exception());
    }
}

// Carries out one entry of the menu table. Commands that find their window already open return
// from inside the switch; an exception from any of them ends in the error window, so a failed
// command leaves the frame running.
void TfMain::run(const TCrmMenuItem &item, QAction *action)
{
    try {
        switch (item.command) {
        case CrmCommand::ResetFilters: {
            TCrmOtbors &set = m_session.Otbors();
            // The changes of the loop are made within one update of the filter set instead of as
            // separate ones.
            set.BeginUpdate();
            // SecUser and SecMyOrg are passed over and stay as they are; resetting is meant for
            // the other filters of the table.
            for (const TCrmVarInfo &v : CrmVarTable())
                if (qstrcmp(v.name, "SecUser") != 0 && qstrcmp(v.name, "SecMyOrg") != 0)
                    set.Var(v.name)->SetActive(false);
            set.EndUpdate();
            // The organisations window's own filter of its rows goes too.
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (auto *window = qobject_cast<TfOrganiz *>(sub->widget()))
                    window->ResetFilters();
            break;
        }
        case CrmCommand::SavePagesFile:
        case CrmCommand::SavePagesIni:
        case CrmCommand::SavePagesBase: tickSavePages(item.command); break;
        case CrmCommand::PageConfig: ConfigureOrganizPages(m_session, this); break;
        // Qt has already turned the tick over when triggered arrives, so isChecked() is the new
        // state.
        case CrmCommand::MakeHistory: m_session.Settings().SetCallCenterMakeHistory(action->isChecked()); break;
        // The new state is taken from the listener and not from the tick, which Qt has just turned
        // over. SetCallTracking then sets the tick itself, so a failed start does not leave it on.
        case CrmCommand::CallTracking: SetCallTracking(!m_listener); break;
        case CrmCommand::MassCall: showChild(new TGroupsCall_(m_session, CallCentreFactory)); break;
        case CrmCommand::ContactNotes: showChild(new TFNoteView(m_session)); break;
        case CrmCommand::FtpCompanion: startFtpCompanion(); break;
        case CrmCommand::Organizations: ShowOrganizations(); break;
        case CrmCommand::History:
        case CrmCommand::Planned: {
            // History and planned contacts use one window class. The comparison with IsHistory
            // lets one window of each stand open side by side.
            const bool history = item.command == CrmCommand::History;
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (auto *w = qobject_cast<TfContactRegister *>(sub->widget()); w && w->Register().IsHistory() == history)
                    return m_mdi->setActiveSubWindow(sub);
            showChild(new TfContactRegister(m_session, history));
            break;
        }
        case CrmCommand::Contracts: {
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (qobject_cast<TfDogovors *>(sub->widget()))
                    return m_mdi->setActiveSubWindow(sub);
            auto *contracts = new TfDogovors(m_session);
            // The register does not open contracts itself; it calls back, so that the single
            // contract window of the frame is reused.
            contracts->OnShowContract = [this](int id) { ShowContract(id); };
            showChild(contracts);
            break;
        }
        case CrmCommand::Stages: {
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (qobject_cast<TfStage *>(sub->widget()))
                    return m_mdi->setActiveSubWindow(sub);
            auto *stages = new TfStage(m_session);
            stages->OnShowContract = [this](int id) { ShowContract(id); };
            showChild(stages);
            break;
        }
        case CrmCommand::FilterEditor:
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (qobject_cast<TfOtborView *>(sub->widget()))
                    return m_mdi->setActiveSubWindow(sub);
            showChild(m_factory.CreateFormByCode(kFilterForm, m_session));
            break;
        case CrmCommand::PrintForms:
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (qobject_cast<TfPrintFormConfig *>(sub->widget()))
                    return m_mdi->setActiveSubWindow(sub);
            showChild(new TfPrintFormConfig(m_session));
            break;
        // The window is made before it can be asked whether it is usable; an unusable one gets no
        // frame and is deleted by the event loop.
        case CrmCommand::Delivery:
            // A new window on every opening.
            if (auto *window = new TDeliveryF(m_session); window->Usable())
                showChild(window);
            else
                window->deleteLater();
            break;
        case CrmCommand::Report: {
            // For this command bookMode carries the report's kind, so the numbers in the menu
            // table have to follow the order of the enum: 0 is Sales, 2 is PlanFact. Each kind has
            // at most one window through this menu.
            const auto kind = TCrmReport::Kind(item.bookMode);
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (auto *w = qobject_cast<TfCrmReport *>(sub->widget()); w && w->Report().kind() == kind)
                    return m_mdi->setActiveSubWindow(sub);
            showChild(new TfCrmReport(m_session, kind));
            break;
        }
        case CrmCommand::BillOptions:
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (qobject_cast<TAccountOptions_ *>(sub->widget()))
                    return m_mdi->setActiveSubWindow(sub);
            showChild(new TAccountOptions_(m_session));
            break;
        case CrmCommand::MailTemplates:
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (qobject_cast<TfMailTemplate *>(sub->widget()))
                    return m_mdi->setActiveSubWindow(sub);
            showChild(new TfMailTemplate(m_session));
            break;
        case CrmCommand::ContactPeople:
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (qobject_cast<TfContactPeople *>(sub->widget()))
                    return m_mdi->setActiveSubWindow(sub);
            showChild(new TfContactPeople(m_session));
            break;
        // No open window is looked for here, so every choice makes another staff window.
        case CrmCommand::Staff: showChild(m_factory.CreateFormByCode(kStaffForm, m_session)); break;
        case CrmCommand::OwnPassword: tvrx::ChangeOwnPassword(m_session.Db(), this); break;
        case CrmCommand::SecuritySetup: ShowSecuritySetup(m_session, this); break;
        // A bookMode other than 0 names one of the special books; 0 means an ordinary reference
        // book given by item.book.
        case CrmCommand::Book:
            if (item.bookMode)
                ShowSpecialBook(m_session, item.bookMode, this);
            else
                ShowReferenceBook(m_session, item.book, this);
            break;
        case CrmCommand::About: ShowAboutBox(this); break;
        // Here bookMode is the number of the help topic to show.
        case CrmCommand::HelpTopic: tvrx::ShowHelpContext(item.bookMode); break;
        case CrmCommand::Transfer: TransferToNewDatabase(m_session, this); break;
        // New settings reach the running alarm clock when the dialog reports success; without a
        // clock there is nothing to update.
        case CrmCommand::Settings:
            if (ShowSettingsDialog(m_session, this) && m_alarm)
                m_alarm->ApplySettings();
            break;
        case CrmCommand::Birthdays: ShowBirthdayReminders(m_session, this); break;
        case CrmCommand::CheckAlarms:
            if (m_alarm)
                m_alarm->Alerter().CheckAlarms();
            break;
        case CrmCommand::Tasks: {
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (qobject_cast<TfTasks *>(sub->widget()))
                    return m_mdi->setActiveSubWindow(sub);
            // Without an alarm clock the second argument is true; otherwise it follows the clock's
            // own choice.
            showChild(new TfTasks(m_session, !m_alarm || m_alarm->Alerter().OnlyMine()));
            break;
        }
        case CrmCommand::Notebook:
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (qobject_cast<TfScheduler *>(sub->widget()))
                    return m_mdi->setActiveSubWindow(sub);
            showChild(new TfScheduler(m_session));
            break;
        case CrmCommand::Confirmations: ShowConfirmSetup(m_session, this); break;
        case CrmCommand::PriceImports: showPriceImports(); break;
        case CrmCommand::OurCatalog: ShowCatalog(); break;
        case CrmCommand::SupplierCatalog: ShowSupplierCatalog(); break;
        case CrmCommand::UnhandledProducts: tvrx::ShowUnhandledProducts(m_session.Db(), this); break;
        case CrmCommand::TwoLevelBook: {
            // The picker wants somewhere to put a choice. Opened from the menu it serves to look
            // at and keep the book, so both values are dropped.
            QString group, subgroup;
            PickTwoLevelBook(m_session, item.book, group, subgroup, this);
            break;
        }
        case CrmCommand::AddInConfig: configureAddIns(); break;
        case CrmCommand::ActionConfig: configureActions(); break;
        case CrmCommand::AddInParameters: tvrx::ShowAddInParameters(m_session.Db(), this); break;
        case CrmCommand::ReportSetup: {
            // The catalogue of the program's call places; no designer below tvrx_cs.
            tvrx::TReportCatalogueEdit edit(m_session.Db(), tvrx::TCatalogueEditorSetup::Crm());
            tvrx::TFastReportForm form(edit, tvrx::StoredReportFileHooks(), this);
            tvrx::ExecModal(form);
            break;
        }
        case CrmCommand::Cascade: m_mdi->cascadeSubWindows(); break;
        case CrmCommand::Tile: m_mdi->tileSubWindows(); break;
        case CrmCommand::CloseAll: CloseAllChildren(); break;
        // Goes through closeEvent, and so asks the same question as the window's close button.
        case CrmCommand::Exit: close(); break;
        default: break;
        }
    } catch (const std::exception &e) {
        ShowExceptionWindow(e, this);
    }
}

void TfMain::tickSavePages(CrmCommand ticked)
{
    // The captions are the look-up keys for Action, which gives null for an unknown one, so they
    // must match the menu table letter for letter. The values are the numbers stored under
    // "SavePages".
    const struct {
        CrmCommand command;
        const char *caption;
        int value;
    } items[] = {{CrmCommand::SavePagesFile, "Хранить закладки в файле", 0},
                 {CrmCommand::SavePagesIni, "Хранить закладки в (variraze.ini)", 1},
                 {CrmCommand::SavePagesBase, "Хранить закладки в базе", 2}};
    // All three ticks are set, not just the clicked one: Qt has already turned that one over, and
    // clicking the entry that was ticked would otherwise leave none. For SavePagesIni the ticks
    // become off, on, off and 1 is stored.
    for (const auto &i : items) {
        Action(QStringLiteral("Установки"), QString::fromUtf8(i.caption))->setChecked(i.command == ticked);
        if (i.command == ticked)
            tvrx::TIniStorage(m_session.Store(), kPagesSection).WriteInteger(QStringLiteral("SavePages"), i.value);
    }
}

void TfMain::configureAddIns()
{
    // Copied into a list of its own, so the scan callback does not depend on this frame or on the
    // session.
    const QStringList connection{m_session.ServerName(), m_session.DatabaseName(), m_session.UserLogin()};
    tvrx::TfAddInConfig window({&m_addInTypes,
                                [connection](tvrx::TAddInCollection &c, const std::function<void(const QString &)> &report) {
                                    ScanCrmAddInFolder(c, connection, report);
                                },
                                CrmAddInStore(m_session.Db()), kCrmAddInConfigDescription},
                               this);
    // What went wrong while the configuration was loaded is told before the window opens, so the
    // user knows why a module may be missing from it.
    for (const QString &report : window.LoadReports())
        tvrx::ShowError(report);
    if (tvrx::ExecModal(window) != QDialog::Accepted)
        return;
    // Nothing is stored unless the window was accepted. The menu is rebuilt afterwards, because it
    // shows the stored configuration and not the window's list.
    window.SaveConfiguration();
    BuildAddInMenu();
}

void TfMain::configureActions()
{
    const QStringList connection{m_session.ServerName(), m_session.DatabaseName(), m_session.UserLogin()};
    // Two collections over the same kinds: modules holds what the folder offers now, configured
    // what was stored earlier. The action window needs both and takes them over by move.
    tvrx::TAddInCollection modules(m_addInTypes);
    ScanCrmAddInFolder(modules, connection, [](const QString &report) { tvrx::ShowError(report); });
    tvrx::TAddInActionCollection configured(m_addInTypes);
    const tvrx::TAddInConfigStore store = CrmAddInStore(m_session.Db());
    // The same store object is read here and handed on to the action window, under the same
    // description, so the window works on the configuration that was read.
    configured.LoadFromConfig(store, kCrmActionConfigDescription);
    tvrx::ConfigureAddInActions(tvrx::TAddInActionConfig(m_addInTypes, std::move(modules), std::move(configured)), store,
                                kCrmActionConfigDescription, this);
}

void TfMain::BuildAddInMenu()
{
    // Emptied first, since this runs again after each change of the configuration and would
    // otherwise add the modules a second time.
    m_addInMenu->clear();
    const bool folder = CrmAddInFolderExists();
    // Without an add-in folder the whole entry is hidden; with a folder but no configured module
    // it stays visible, disabled, and its title says so.
    m_addInMenu->menuAction()->setVisible(folder);
    if (!folder)
        return;
    // Declared outside the try, so that after a failed read the method goes on with an empty list
    // and the menu ends in its disabled state.
    QList<tvrx::TAddInCollectionItem> items;
    try {
        items = ConfiguredCrmAddIns(m_session.Db(), m_addInTypes, kSimpleModuleAddInType);
    } catch (const mrl::Error &e) {
        // A stored text that does not parse: said, the row left as it is.
        tvrx::ShowError(QStringLiteral("Настройка модулей расширения не прочитана: ") + e.message());
    }
    // The item is captured by value, as the list is local and gone by the time the user clicks.
    for (const tvrx::TAddInCollectionItem &item : items)
        connect(m_addInMenu->addAction(item.description), &QAction::triggered, this, [this, item] { RunAddIn(item); });
    m_addInMenu->setTitle(items.isEmpty() ? QStringLiteral("Выполнение простых модулей расширения (нет настроенных)")
                                          : QStringLiteral("Выполнение простых модулей расширения"));
    m_addInMenu->menuAction()->setEnabled(!items.isEmpty());
}

void TfMain::RunAddIn(const tvrx::TAddInCollectionItem &item)
{
    try {
        // The module gets the frame's native window handle. Its errors are shown here, because
        // this action is connected directly and does not pass through run.
        RunSimpleAddIn(m_session, item, intptr_t(winId()), [](const QString &text) { tvrx::ShowInfo(text); });
    } catch (const std::exception &e) {
        ShowExceptionWindow(e, this);
    }
}

void TfMain::CloseAllChildren()
{
    // A child that refuses to close ends the loop.
    for (qsizetype left = m_mdi->subWindowList().size(); left > 0;) {
        // The first child is taken each time, because the list changes with every window closed
        // and an index into it would skip some.
        m_mdi->subWindowList().first()->close();
        QCoreApplication::processEvents();
        const qsizetype now = m_mdi->subWindowList().size();
        // Compared after pending events have run. With three children and a first one that
        // refuses, the count stays 3 and the loop ends; without this test it would ask the same
        // window for ever. Children behind the refusing one stay open too.
        if (now >= left)
            break;
        left = now;
    }
}

void TfMain::startFtpCompanion()
{
    // Program and folder have the same name, and the program is expected inside that folder below
    // the CRM's own.
    const QString folder = mrl::folders::programFolder() + QStringLiteral("MAREL_CRM_FTP/");
    const QString program = folder + QStringLiteral("MAREL_CRM_FTP");
    if (!QFileInfo(program).isExecutable()) {
        tvrx::ShowInfo(QStringLiteral("Программа не найдена!\r\nПрограмма MAREL_CRM_FTP должна находится в папке MAREL_CRM_FTP "
                                      "рядом с ЕХЕшником Maerl CRM."));
        return;
    }
    // The connection without its password, for its owner alone.
    QSaveFile file(folder + QStringLiteral("ConStr.asv"));
    // The steps run in this order and stop at the first failure. The rights are narrowed before
    // any content is written, and QSaveFile replaces an earlier file only at commit, so a failed
    // write does not leave half a file. The error goes up to run, which shows it.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(m_session.Db().params().describe().toUtf8() + '\n') < 0 || !file.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1").arg(file.fileName()));
    // Detached, so the companion goes on after the CRM is closed. It gets the login and the user's
    // number as arguments and its own folder as the working directory.
    QProcess::startDetached(program, {m_session.UserLogin(), QString::number(m_session.UserId())}, folder);
}

// Makes or drops the listener to match the wanted state; asking for the state already there
// changes nothing. The tick is then set from the listener itself, so after a failed start it shows
// off although on was asked for.
void TfMain::SetCallTracking(bool on)
{
    QAction *tick = Action(QStringLiteral("КолЦентр"), QStringLiteral("Отслеживание звонков"));
    if (!on) {
        m_listener.reset();
    } else if (!m_listener) {
        try {
            // If the constructor throws, m_listener stays null. The callback is attached right
            // afterwards, and the destructor of the frame drops the listener before anything the
            // callback uses.
            m_listener = std::make_unique<TPhoneLissener>(CallCentreFactory());
            m_listener->OnIncomingCall = [this](const QString &digits) { IncomingCall(digits); };
        } catch (const mrl::Error &e) {
            tvrx::ShowError(QStringLiteral("Не удалось включить механизм отслеживания звонков\n") + e.message());
        }
    }
    if (tick)
        tick->setChecked(bool(m_listener));
}

void TfMain::IncomingCall(const QString &digits)
{
    // Passed on as a function, so the organisations window is opened only if the search by number
    // asks for it.
    const auto organizations = [this] { return qobject_cast<TfOrganiz *>(ShowOrganizations()); };
    try {
        if (!digits.isEmpty())
            return FindOrganizByPhone(m_session, digits, organizations, [this](QWidget *card) { showChild(card); });
        // A call without a number cannot be searched for, so the operator decides whether to look
        // for the caller by hand. Cancel leaves everything as it is.
        if (tvrx::MessageDlg(QStringLiteral("Внимание!\nНомер абонента не определен.\nПаказать окно \"Организации\" для поиска или "
                                            "создания карточки?"),
                             tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok)
            ShowOrganizations();
    } catch (const mrl::Abort &) {
    } catch (const std::exception &e) {
        // The call goes on in the suite; the operator is told why no card.
        tvrx::ShowError(QStringLiteral("Не удалось открыть карточку звонящей организации:\n") + QString::fromUtf8(e.what()));
    }
}

void TfMain::ShowCallerCard(const QString &code, bool fromCall)
{
    // Makes a new card at each call, so cards of several callers can stand open together. The card
    // gets a function for the organisations window and not the window itself, which may not exist
    // yet or be closed meanwhile.
    showChild(new TOrgInfoOnReceiveCall_(m_session, {}, code, fromCall,
                                         [this] { return qobject_cast<TfOrganiz *>(ShowOrganizations()); }));
}

// The question comes before any work, so a refusal leaves every child window open. With
// m_askOnClose off it is skipped and closing starts at once.
void TfMain::closeEvent(QCloseEvent *event)
{
    if (m_askOnClose
        && tvrx::MessageDlg(QStringLiteral("Выйти из программы?"), tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    CloseAllChildren();
    // Finished after the children are closed, so that what their editors handed over while closing
    // is included. An error is shown but does not hold the program back from ending.
    if (m_attachTable) {
        try {
            m_attachTable->FinishAll();
        } catch (const std::exception &e) {
            tvrx::ShowError(QStringLiteral("Ошибка сохранения прикреплённых файлов.\n\r") + QString::fromUtf8(e.what()));
        }
    }
    event->accept();
}

} // namespace crm
