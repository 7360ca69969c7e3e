#include "crm/records/ContractWindows.h"

#include "crm/records/ContactEditor.h"
#include "crm/records/ContractEditor.h"
#include "crm/records/RegisterTools.h"
#include "crm/records/model/FieldLooks.h"
#include "crm/shell/model/CrmPickers.h"

#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/ui/DataGrid.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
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
// The three pages of the current stage, the logins looked up.
const char *const kPageSql[] = {
    "SELECT O.OP_DATE, O.OP_DESCR, O.OP_SUM_RUB, O.OP_SUM_VALUT, O.OP_CODVALUT, O.OP_ISOPL, O.OP_WHOPAYER,"
    " (SELECT cu.US_LOGIN FROM CRM_USERS cu WHERE cu.US_ID = O.OP_CREATE_US_ID) AS OP_CREATE_USER,"
    " (SELECT ku.US_LOGIN FROM CRM_USERS ku WHERE ku.US_ID = O.OP_CORR_US_ID) AS OP_CORR_USER, O.OP_DATE_CREATE, O.OP_DATE_CORR,"
    " O.OP_CORR_US_ID, O.OP_CREATE_US_ID, O.OP_EV_ID, O.OP_ST_ID, O.OP_ID"
    " FROM CRM_OPLATA O WHERE O.OP_ST_ID = :st ORDER BY O.OP_DATE, O.OP_ID",
    "SELECT E.EV_DATE, E.EV_DESCR, (SELECT cu.US_LOGIN FROM CRM_USERS cu WHERE cu.US_ID = E.EV_CREATE_US_ID) AS EV_CREATE_USER,"
    " (SELECT ku.US_LOGIN FROM CRM_USERS ku WHERE ku.US_ID = E.EV_CORR_US_ID) AS EV_CORR_USER, E.EV_DATE_CREATE, E.EV_DATE_CORR,"
    " E.EV_CORR_US_ID, E.EV_CREATE_US_ID, E.EV_ST_ID, E.EV_ID, E.EV_ALERT"
    " FROM CRM_EVENTS E WHERE E.EV_ST_ID = :st ORDER BY E.EV_DATE, E.EV_ID",
    "SELECT P.PR_ARTICUL, P.PR_NAME, T.TV_IS_ARRIVAL, T.TV_PRICE_RUB, T.TV_PRICE_VAL, T.TV_PRICE_RUB_END, T.TV_PRICE_VAL_END,"
    " T.TV_KOLVO, T.TV_SUM_RUB, T.TV_SUM_VAL, T.TV_CODVALUT, T.TV_DESCR, T.TV_DATE_CORR, T.TV_DATE_CREATE,"
    " (SELECT cu.US_LOGIN FROM CRM_USERS cu WHERE cu.US_ID = T.TV_CREATE_US_ID) AS TV_CREATE_USER,"
    " (SELECT ku.US_LOGIN FROM CRM_USERS ku WHERE ku.US_ID = T.TV_CORR_US_ID) AS TV_CORR_USER,"
    " T.TV_INSCLAD, T.TV_ID, T.TV_CREATE_US_ID, T.TV_CORR_US_ID, T.TV_ST_ID, T.TV_PR_ID"
    " FROM CRM_TVR T LEFT JOIN CRM_PRODUCT P ON P.PR_ID = T.TV_PR_ID WHERE T.TV_ST_ID = :st ORDER BY T.TV_ID",
};
const char *const kPageNames[] = {"Оплаты", "События", "Товары"};

constexpr FieldLook kPaymentLooks[] = {
    {"OP_DATE", "Дата", 12},          {"OP_DESCR", "Описание", 25},        {"OP_SUM_RUB", "Сумма(руб)", 12},
    {"OP_SUM_VALUT", "Сумма(вал)", 12}, {"OP_CODVALUT", "Код валюты", 12},  {"OP_ISOPL", "Факт оплаты", 12},
    {"OP_WHOPAYER", "Кто платит", 12}, {"OP_CREATE_USER", "Кто создал", 12}, {"OP_CORR_USER", "Кто корректировал", 12},
    {"OP_DATE_CREATE", "Дата создания", 12}, {"OP_DATE_CORR", "Дата коррекции", 12},
};
constexpr const char *kPaymentService[] = {"OP_CORR_US_ID", "OP_CREATE_US_ID", "OP_EV_ID", "OP_ST_ID", "OP_ID"};
constexpr FieldLook kEventLooks[] = {
    {"EV_DATE", "Дата", 12},          {"EV_DESCR", "Описание", 30},           {"EV_CREATE_USER", "Кто создал", 12},
    {"EV_CORR_USER", "Кто корректировал", 12}, {"EV_DATE_CREATE", "Дата создания", 12}, {"EV_DATE_CORR", "Дата коррекции", 12},
};
constexpr const char *kEventService[] = {"EV_CORR_US_ID", "EV_CREATE_US_ID", "EV_ST_ID", "EV_ID", "EV_ALERT"};
constexpr FieldLook kGoodsLooks[] = {
    {"PR_ARTICUL", "Артикул", 12},      {"PR_NAME", "Название", 25},          {"TV_IS_ARRIVAL", "Приход", 12},
    {"TV_PRICE_RUB", "Цена(руб)", 12},  {"TV_PRICE_VAL", "Цена(вал)", 12},    {"TV_PRICE_RUB_END", "Цена со скидкой(руб)", 12},
    {"TV_PRICE_VAL_END", "Цена со скидкой(вал)", 12}, {"TV_KOLVO", "Количество", 12}, {"TV_SUM_RUB", "Сумма(руб)", 12},
    {"TV_SUM_VAL", "Сумма(вал)", 12},   {"TV_CODVALUT", "Код валюты", 12},    {"TV_DESCR", "Описание", 20},
    {"TV_DATE_CORR", "Дата коррекции", 12}, {"TV_DATE_CREATE", "Дата создания", 12}, {"TV_CREATE_USER", "Кто создал", 12},
    {"TV_CORR_USER", "Кто корректировал", 12},
};
constexpr const char *kGoodsService[] = {"TV_INSCLAD", "TV_ID", "TV_CREATE_US_ID", "TV_CORR_US_ID", "TV_ST_ID", "TV_PR_ID"};

// "Да"/"Нет" for a flag, "Партнёр"/"Мы" for who pays; nothing for no row.
void showAs(mrl::data::DataSet &rows, const char *column, const QString &zero, const QString &other)
{
    if (mrl::data::Field *f = rows.findField(QLatin1String(column)))
        f->setOnGetText([zero, other](const mrl::data::Field &, const QVariant &v, bool) {
            return v.isNull() ? QString() : (v.toInt() != 0 ? other : zero);
        });
}

void labelPage(mrl::data::DataSet &rows, int page)
{
    switch (page) {
    case 0:
        ApplyFieldLooks(rows, kPaymentLooks, kPaymentService);
        showAs(rows, "OP_ISOPL", QStringLiteral("Нет"), QStringLiteral("Да"));
        showAs(rows, "OP_WHOPAYER", QStringLiteral("Партнёр"), QStringLiteral("Мы"));
        break;
    case 1: ApplyFieldLooks(rows, kEventLooks, kEventService); break;
    default:
        ApplyFieldLooks(rows, kGoodsLooks, kGoodsService);
        showAs(rows, "TV_IS_ARRIVAL", QStringLiteral("Нет"), QStringLiteral("Да"));
    }
}

mrl::ui::DataGrid *readOnlyGrid(QWidget *parent, const QString &name)
{
    auto *grid = new mrl::ui::DataGrid(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

// The header's captions and the contract columns they show.
const struct {
    const char *caption, *column;
} kHeader[] = {
    {"Номер", "DG_NUMBER"},           {"Доп Номер", "DG_DOPNUMBER"},       {"Статус", "DG_SD_VALUE"}, {"Тип", "DG_TD_VALUE"},
    {"Дата", "DG_DATE"},              {"Контракт", "DG_CODE_KONTRACT"},    {"Дата начала", "DG_DATE_BEGIN"},
    {"Дата окончания", "DG_DATE_END"}, {"Сумма(руб)", "DG_SUM_RUB"},       {"Сумма(вал)", "DG_SUM_VALUT"},
    {"Код валюты", "DG_CODVALUT"},
};

} // namespace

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
    m_grid = readOnlyGrid(this, QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid, 1);
    layout->addWidget(statusBar(this, m_sortLabel, m_countLabel));
}

void TfContractRegisterBase::Start()
{
    QAction *remove = m_tools->addAction(QStringLiteral("Удаление"), this, &TfContractRegisterBase::DeleteCurrent);
    remove->setShortcut(Qt::CTRL | Qt::Key_Delete);
    m_tools->addAction(QStringLiteral("К организации"), this, &TfContractRegisterBase::GoToOrganization)
        ->setToolTip(QStringLiteral("Перейти к организации"));
    m_tools->addAction(QStringLiteral("Обновить"), this, [this] { guarded([this] { m_register->Rebuild(); refresh(); }); });
    addRegisterTools(m_tools, m_session, m_grid, m_rows, m_kind.excelCaption, [this] { ExportToExcel(); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfContractRegisterBase::ShowContract);
    StartRegister(m_session, *m_register, m_rows, m_grid, m_kind.section, m_kind.layoutPrefix, [this] { refresh(); });
}

TfContractRegisterBase::~TfContractRegisterBase()
{
    StopRegister(m_session, *m_register, m_rows, m_grid, m_kind.section, m_kind.layoutPrefix);
}

void TfContractRegisterBase::Reload(int keepId)
{
    guarded([&] {
        m_register->Rebuild();
        if (keepId > 0)
            m_rows.locate(m_kind.contractField, keepId);
    });
    refresh();
}

void TfContractRegisterBase::refresh()
{
    m_grid->setDataSet(&m_rows);
    setWindowTitle(m_caption().trimmed());
    m_sortLabel->setText(sortText(m_rows, m_register->SortField(), m_register->Descending()));
    m_countLabel->setText(QStringLiteral("Записей : ") + QString::number(m_rows.recordCount()));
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
    if (tvrx::MessageDlg(m_kind.deleteQuestion, tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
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

TfDogovors::TfDogovors(TCrmSession &session, QWidget *parent)
    : TfDogovors(session, new TContractRegister(session.Otbors(), session.Db(), session.Rights()), parent)
{
}

TfDogovors::TfDogovors(TCrmSession &session, TContractRegister *reg, QWidget *parent)
    : TfContractRegisterBase(session, std::unique_ptr<TFilteredRegister>(reg), reg->Rows(), [reg] { return reg->Caption(); },
                             {TContractRegister::SectionName(), QStringLiteral("QD"), QStringLiteral("Удалить договор?"),
                              QStringLiteral("DG_ID"), QStringLiteral("DL_PL_N_USER"), QStringLiteral("Передать список договоров в Excel")},
                             parent),
      m_register(reg)
{
    setWindowTitle(QStringLiteral("Договоры"));
    Tools()->addAction(QStringLiteral("Коррекция "), this, &TfDogovors::EditCurrent)->setToolTip(QStringLiteral("Коррекция договора"));
    Tools()->addAction(QStringLiteral("Этапы"), this, &TfDogovors::ShowStages)->setToolTip(QStringLiteral("Просмотр этапов договора"));
    Start();
}

void TfDogovors::EditCurrent()
{
    TQueryDogovors &rows = m_register->Rows();
    if (rows.isEmpty())
        return;
    const int id = rows.fieldByName(QStringLiteral("DG_ID")).asInteger();
    // The payment details offered are those of the row's organisation.
    rows.PartnerCode = rows.fieldByName(QStringLiteral("DL_PL_N_USER")).asString();
    EditContract(Session(), rows, this);
    Reload(id);
}

TfStage::TfStage(TCrmSession &session, QWidget *parent)
    : TfStage(session, new TStageRegister(session.Otbors(), session.Db(), session.Rights()), parent)
{
}

TfStage::TfStage(TCrmSession &session, TStageRegister *reg, QWidget *parent)
    : TfContractRegisterBase(session, std::unique_ptr<TFilteredRegister>(reg), reg->Rows(), [reg] { return reg->Caption(); },
                             {TStageRegister::SectionName(), QStringLiteral("QS"), QStringLiteral("Удалить этап?"),
                              QStringLiteral("ST_DG_ID"), QStringLiteral("N_USER"), QStringLiteral("Передать список этапов в Excel")},
                             parent),
      m_register(reg)
{
    setWindowTitle(QStringLiteral("Этапы"));
    Tools()->addAction(QStringLiteral("К договору"), this, &TfStage::ShowContract)->setToolTip(QStringLiteral("Перейти к окну этапов договора"));
    Start();
}

TContractsPage::TContractsPage(TCrmSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("tsDogovors"));
    m_contracts = std::make_unique<TQueryDogovors>(
        session.Db(), session.Rights(),
        TContractRegister::SelectText() + QStringLiteral("\r\nWHERE (DL_DG_ID = DG_ID) AND (DL_PL_N_USER = :org)"));
    m_contracts->hooks.afterScroll = [this](mrl::data::DataSet &) { reloadStages(); };
    m_stages = std::make_unique<TQueryStage>(session.Db(), session.Rights(), TQueryStage::SelectText() + QLatin1String(kStageFrom));
    m_stages->hooks.onNewRecord = [](mrl::data::DataSet &) { throw mrl::Abort(); };
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    tools->addAction(QStringLiteral("Добавить"), this, &TContractsPage::AddContract);
    tools->addAction(QStringLiteral("Правка"), this, &TContractsPage::EditCurrent);
    tools->addAction(QStringLiteral("Этапы"), this, &TContractsPage::ShowStages)->setToolTip(QStringLiteral("Просмотр этапов договора"));
    tools->addAction(QStringLiteral("Удаление"), this, &TContractsPage::DeleteCurrent);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_contractGrid = readOnlyGrid(split, QStringLiteral("dbgDogovors"));
    m_stageGrid = readOnlyGrid(split, QStringLiteral("dbgStage"));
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
    if (!TContractRegister::CanSortBy(column))
        return false;
    const int keep = m_contracts->isActive() && !m_contracts->isEmpty() ? m_contracts->fieldByName(QStringLiteral("DG_ID")).asInteger() : 0;
    m_sortField = column.toUpper();
    reloadAt(keep);
    return true;
}

void TContractsPage::AddContract()
{
    if (m_code.isEmpty() || !m_contracts->isActive())
        return;
    guarded([&] {
        PrepareNewContract(m_session, *m_contracts);
        m_contracts->PartnerCode = m_code;
        m_contracts->append();
    });
    if (m_contracts->state() != mrl::data::DataSetState::Insert)
        return;
    EditContract(m_session, *m_contracts, this);
    const int id = m_contracts->isEmpty() ? 0 : m_contracts->fieldByName(QStringLiteral("DG_ID")).asInteger();
    if (id > 0 && m_contracts->JustInserted() && Option && Option(QStringLiteral("nInsertDogovor"))) {
        const int stage = CreateStageForContract(id);
        if (stage > 0 && Option(QStringLiteral("nInsertContactAfterStage")))
            AddStageContact(stage);
    }
    reloadAt(id);
}

void TContractsPage::AddStageContact(int stage)
{
    guarded([&] {
        TQueryContacts contact(m_session.Db(), m_session.Rights(), TContactDefaults::Load(m_session.Db(), m_session.Store()),
                               SingleContactSql(-1));
        contact.OnNewRecord = [code = m_code, stage](TContactQuery &rows) {
            rows.fieldByName(QStringLiteral("CN_PL_N_USER")).setValue(code);
            rows.fieldByName(QStringLiteral("CN_ST_ID")).setValue(stage);
        };
        contact.open();
        contact.append();
        TfContactsEdit::EditPlannedContact(m_session, contact, true, this);
    });
}

int TContractsPage::CreateStageForContract(int id)
{
    int stage = 0;
    guarded([&] {
        const mrl::data::DataSet &c = *m_contracts;
        const auto value = [&](const char *column) { return c.fieldByName(QLatin1String(column)).value(); };
        const bool numbered = Option && Option(QStringLiteral("nSetStageNum"));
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
    SetOrganization(m_code);
    if (id > 0 && m_contracts->locate(QStringLiteral("DG_ID"), id))
        reloadStages();
}

TContractsPage::~TContractsPage() = default;

void TContractsPage::SetOrganization(const QString &code)
{
    m_code = code;
    guarded([&] {
        m_contracts->close();
        m_contracts->PartnerCode = code;
        // Newest first with "Сортировать аналитику в обратном порядке".
        const QString order = Option && Option(QStringLiteral("nSortDetail")) ? QStringLiteral(" DESC") : QString();
        // The sort column is one of the register's own (SortBy checks it).
        m_contracts->setSql(TContractRegister::SelectText()
                            + QStringLiteral("\r\nWHERE (DL_DG_ID = DG_ID) AND (DL_PL_N_USER = :org) ORDER BY %1%2, DG_ID%2").arg(m_sortField, order));
        m_contracts->setParam(QStringLiteral("org"), code);
        m_contracts->open();
        m_contractGrid->setDataSet(m_contracts.get());
        reloadStages();
    });
    const mrl::data::Field *sorted = m_contracts->findField(m_sortField);
    m_status->setText(QStringLiteral("Договоры  сортировка по полю <") + (sorted ? sorted->displayLabel() : m_sortField) + u'>');
}

void TContractsPage::reloadStages()
{
    const int dg = m_contracts->isActive() && !m_contracts->isEmpty() ? m_contracts->fieldByName(QStringLiteral("DG_ID")).asInteger() : 0;
    guarded([&] {
        m_stages->close();
        m_stages->setParam(QStringLiteral("dg"), dg);
        m_stages->open();
        m_stageGrid->setDataSet(m_stages.get());
    });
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
    m_contract = std::make_unique<TQueryDogovors>(session.Db(), session.Rights(), QString::fromLatin1(kContractSql));
    m_stages = std::make_unique<TQueryStage>(session.Db(), session.Rights(), TQueryStage::SelectText() + QLatin1String(kStageFrom),
                                             tvrx::TIniStorage(session.Store(), QStringLiteral("Common")).ReadString(QStringLiteral("defValuta"), QString()));
    m_stages->hooks.onNewRecord = [this](mrl::data::DataSet &) { throw mrl::Abort(); };
    m_stages->hooks.afterScroll = [this](mrl::data::DataSet &) { reopenPages(); };
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    tools->addAction(QStringLiteral("Удаление этапа ..."), this, &TfDogovorDetail::DeleteStage);
    tools->addAction(QStringLiteral("Передать список этапов в Excel"), this, &TfDogovorDetail::ExportStages);
    auto *header = new QGridLayout;
    int n = 0;
    for (const auto &h : kHeader) {
        auto *value = new QLabel(this);
        value->setObjectName(QLatin1String(h.column));
        value->setFrameShape(QFrame::StyledPanel);
        value->setMinimumWidth(90);
        header->addWidget(new QLabel(QString::fromUtf8(h.caption), this), (n / 6) * 2, n % 6);
        header->addWidget(value, (n / 6) * 2 + 1, n % 6);
        m_header.insert(QLatin1String(h.column), value);
        ++n;
    }
    layout->addLayout(header);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_stageGrid = readOnlyGrid(split, QStringLiteral("gStage"));
    m_tabs = new QTabWidget(split);
    for (int page = 0; page < 3; ++page) {
        m_pages[page] = std::make_unique<mrl::data::SqlDataSet>(session.Db(), QString::fromLatin1(kPageSql[page]));
        m_pages[page]->hooks.afterOpen = [page](mrl::data::DataSet &rows) { labelPage(rows, page); };
        m_pageGrids[page] = readOnlyGrid(m_tabs, QStringLiteral("gPage%1").arg(page));
        m_tabs->addTab(m_pageGrids[page], QString::fromUtf8(kPageNames[page]));
    }
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    QLabel *unused = nullptr;
    layout->addWidget(statusBar(this, m_status, unused));
    m_countLabel = unused;
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { reopenPages(); });
}

TfDogovorDetail::~TfDogovorDetail() = default;

bool TfDogovorDetail::LoadContract(int id)
{
    const auto editing = [](const mrl::data::DataSet &d) {
        return d.state() == mrl::data::DataSetState::Edit || d.state() == mrl::data::DataSetState::Insert;
    };
    if (editing(*m_stages) || editing(*m_pages[0]) || editing(*m_pages[1]) || editing(*m_pages[2])) {
        tvrx::ShowInfo(QStringLiteral("Для перехода необходимо выйти из режима коррекции в окне этапов договора."));
        return false;
    }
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
        const mrl::data::Field *f = m_contract->isEmpty() ? nullptr : m_contract->findField(it.key());
        it.value()->setText(f ? f->displayText() : QString());
    }
}

QString TfDogovorDetail::HeaderText(const QString &column) const
{
    const QLabel *l = m_header.value(column);
    return l ? l->text() : QString();
}

void TfDogovorDetail::reloadStages()
{
    const int current = m_stages->isActive() && !m_stages->isEmpty() ? m_stages->fieldByName(QStringLiteral("ST_ID")).asInteger() : 0;
    m_stages->close();
    m_stages->setParam(QStringLiteral("dg"), m_contractId);
    m_stages->open();
    // This grid's own titles of the number and status.
    m_stages->fieldByName(QStringLiteral("ST_NUMBER")).setDisplayLabel(QStringLiteral("Номер"));
    m_stages->fieldByName(QStringLiteral("ST_SD_VALUE")).setDisplayLabel(QStringLiteral("Статус"));
    if (current > 0)
        m_stages->locate(QStringLiteral("ST_ID"), current);
    m_stageGrid->setDataSet(m_stages.get());
    reopenPages();
    m_countLabel->setText(QStringLiteral("Этапов : ") + QString::number(m_stages->recordCount()));
}

void TfDogovorDetail::reopenPages()
{
    const int page = m_tabs->currentIndex();
    const int stage = m_stages->isActive() && !m_stages->isEmpty() ? m_stages->fieldByName(QStringLiteral("ST_ID")).asInteger() : 0;
    guarded([&] {
        for (int p = 0; p < 3; ++p) {
            m_pages[p]->close();
            m_pages[p]->setParam(QStringLiteral("st"), stage);
            m_pages[p]->open();
            m_pageGrids[p]->setDataSet(m_pages[p].get());
        }
    });
    m_status->setText(QString::fromUtf8(kPageNames[page < 0 ? 0 : page]) + QStringLiteral(" : ")
                      + QString::number(m_pages[page < 0 ? 0 : page]->recordCount()));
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

QString TfDogovorDetail::ExportStages()
{
    return exportGrid(m_stageGrid);
}

} // namespace crm
