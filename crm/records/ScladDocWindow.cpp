/*
 * Runs two modal dialogs that pick goods for a caller: one from an organisation's stock documents,
 * one from the goods in its contracts. In the first, data flows down a chain: the current contract
 * selects stages and documents, the current document selects its lines, and scroll hooks reopen
 * the lower levels. Each reopening first records the grid layout, then closes, sets parameters,
 * opens and binds the grid. Picked rows go to a receiver callback while the dialog stays open.
 * Database work runs inside guarded, so a refusal is shown and the window lives on.
 */
#include "crm/records/ScladDocWindow.h"

#include "crm/records/RegisterTools.h"
#include "crm/records/model/ContractRegisters.h"
#include "crm/records/model/FieldLooks.h"
#include "crm/records/model/ScladDocs.h"
#include "crm/records/model/StageRecords.h"
#include "crm/shell/model/CrmFilterVars.h"

#include "client/FilterVars.h"
#include "clientui/DataSetRoutines.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DualList.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

namespace crm {

namespace {

mrl::ui::DataGrid *viewGrid(QWidget *parent, const char *name)
{
    auto *grid = new mrl::ui::DataGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setReadOnly(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

// Rounds to four decimals and drops trailing zeros: 1234.56789 becomes 12345679 / 10000 and prints
// 1234.5679, while 100.50 prints 100.5. This also hides binary residue in sums, such as 0.1 + 0.2.
QString general(double v)
{
    return QString::number(std::round(v * 10000) / 10000, 'g', 15);
}

// Null and blank values both come out as an empty string, so callers need no separate null check.
QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// "Закрыть", "Настройка" and the others right-aligned, 10 pixels apart.
QHBoxLayout *buttonRow(QDialog *owner, const QList<QPushButton *> &buttons)
{
    // The row has no parent yet; the caller has to add it to the dialog's layout, which takes it
    // over.
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), owner);
    QObject::connect(close, &QPushButton::clicked, owner, &QDialog::reject);
    row->addWidget(close);
    return row;
}

void chooseColumns(QWidget *owner, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows)
{
    // Stored before the dialog opens so that binding the data set again after OK does not lose
    // widths the user has just dragged.
    grid->storeColumnWidths();
    mrl::ui::TDualListDlg dialog(owner);
    dialog.SetRegisterColumnMode(rows);
    if (tvrx::ExecModal(dialog) == QDialog::Accepted)
        grid->setDataSet(&rows);
}

} // namespace

TfScladDoc::TfScladDoc(TCrmSession &session, const QString &orgCode, const QString &orgName, TScladLineReceiver receiver,
                       QWidget *parent)
    : QDialog(parent), m_session(session), m_org(orgCode), m_receiver(std::move(receiver))
{
    setObjectName(QStringLiteral("TfScladDoc"));
    setWindowTitle(ScladDocsCaption(bool(m_receiver), orgName));
    m_contracts = std::make_unique<TQueryDogovors>(session.Db(), session.Rights(), QString());
    // Nothing is added here.
    m_contracts->hooks.onNewRecord = [](mrl::data::DataSet &) { throw mrl::Abort(); };
    // Moving to another contract refreshes everything below it. LoadContracts also calls
    // contractChanged itself, so the lower grids do not depend on the open having scrolled.
    m_contracts->hooks.afterScroll = [this](mrl::data::DataSet &) { contractChanged(); };
    // The partner is joined by the organisation parameter and not by a column of the stage, so
    // each stage row carries that one partner's data; the LEFT JOIN keeps the stages when the
    // partner is not found.
    m_stages = std::make_unique<TQueryStage>(
        session.Db(), session.Rights(),
        TQueryStage::SelectText()
            + QStringLiteral(" FROM CRM_STAGE JOIN CRM_DOGOVORS ON DG_ID = ST_DG_ID LEFT JOIN _PARTNER ON N_USER = :org"
                             " WHERE ST_DG_ID = :dg ORDER BY ST_ID"));
    m_stages->hooks.onNewRecord = [](mrl::data::DataSet &) { throw mrl::Abort(); };
    // This text is only a start: reopenDocs sets the statement again for the current tab before
    // each open.
    m_docs = std::make_unique<mrl::data::SqlDataSet>(session.Db(), ScladDocsSql(QString()));
    m_docs->hooks.afterOpen = [](mrl::data::DataSet &d) { LabelScladDocs(d); };
    // Only the lines follow the current document; the sums under the grid cover the whole list and
    // stay.
    m_docs->hooks.afterScroll = [this](mrl::data::DataSet &) { reopenLines(); };
    m_lines = std::make_unique<mrl::data::SqlDataSet>(session.Db(), ScladMoveSql());
    m_lines->hooks.afterOpen = [](mrl::data::DataSet &d) { LabelScladMoves(d); };

    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    auto *top = new QWidget(split);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_sortLabel = new QLabel(top);
    topLayout->addWidget(m_sortLabel);
    auto *pair = new QSplitter(Qt::Horizontal, top);
    m_contractGrid = viewGrid(pair, "gDogovors");
    m_stageGrid = viewGrid(pair, "gStage");
    topLayout->addWidget(pair, 1);
    auto *shipped = new QHBoxLayout;
    m_shippedLabel = new QLabel(top);
    m_restLabel = new QLabel(top);
    shipped->addWidget(m_shippedLabel);
    shipped->addWidget(m_restLabel);
    shipped->addStretch(1);
    topLayout->addLayout(shipped);

    auto *middle = new QWidget(split);
    auto *midLayout = new QVBoxLayout(middle);
    midLayout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabBar(middle);
    for (const TScladDocTab &t : kScladDocTabs)
        m_tabs->addTab(QString::fromUtf8(t.caption));
    midLayout->addWidget(m_tabs);
    m_docGrid = viewGrid(middle, "gNakl");
    midLayout->addWidget(m_docGrid, 1);
    auto *sums = new QHBoxLayout;
    m_sumRub = new QLabel(middle);
    m_sumVal = new QLabel(middle);
    sums->addWidget(m_sumRub);
    sums->addWidget(m_sumVal);
    sums->addStretch(1);
    midLayout->addLayout(sums);
    m_lineGrid = viewGrid(split, "gMove");
    layout->addWidget(split, 1);

    m_select = new QPushButton(QStringLiteral("Выбрать"), this);
    m_selectAll = new QPushButton(QStringLiteral("Выбрать все"), this);
    auto *setup = new QPushButton(QStringLiteral("Настройка"), this);
    // Without a receiver the window only displays, so both selection buttons are hidden; Select
    // and SelectAll check for it again.
    m_select->setVisible(bool(m_receiver));
    m_selectAll->setVisible(bool(m_receiver));
    layout->addLayout(buttonRow(this, {m_select, m_selectAll, setup}));
    connect(m_select, &QPushButton::clicked, this, &TfScladDoc::Select);
    connect(m_selectAll, &QPushButton::clicked, this, &TfScladDoc::SelectAll);
    connect(setup, &QPushButton::clicked, this, [this] {
        QMenu menu(QStringLiteral("Настройка видимых колонок"), this);
        menu.addAction(QStringLiteral("Договора"), this, [this] { chooseColumns(this, m_contractGrid, *m_contracts); });
        menu.addAction(QStringLiteral("Этапы"), this, [this] { chooseColumns(this, m_stageGrid, *m_stages); });
        menu.addAction(QStringLiteral("Документы"), this, [this] { chooseColumns(this, m_docGrid, *m_docs); });
        menu.addAction(QStringLiteral("Товары"), this, [this] { chooseColumns(this, m_lineGrid, *m_lines); });
        menu.exec(QCursor::pos());
    });
    // Connected only after the tabs are filled: QTabBar reports a current change when its first
    // tab is added, and SetTab would then reach grids and labels not yet created.
    connect(m_tabs, &QTabBar::currentChanged, this, &TfScladDoc::SetTab);
    // The column is found by its caption, because hiding and moving columns breaks any fixed link
    // between a section number and a field. With equal captions the first field wins. Returning at
    // once matters, since LoadContracts closes and reopens the set whose fields are being walked.
    connect(m_contractGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString caption = m_contractGrid->model()->headerData(section, Qt::Horizontal).toString();
        for (const mrl::data::Field *f : m_contracts->fields())
            if (f->displayLabel() == caption) {
                LoadContracts(f->name());
                return;
            }
    });
    // The order fixes the indexes used elsewhere: m_layouts 0 is contracts, 1 stages, 2 documents
    // and 3 lines. Changing it means changing the BeforeClose calls too.
    const struct {
        mrl::ui::DataGrid *grid;
        mrl::data::DataSet *rows;
        const char *prefix;
    } grids[] = {{m_contractGrid, m_contracts.get(), "QD"}, {m_stageGrid, m_stages.get(), "QS"},
                 {m_docGrid, m_docs.get(), "QN"}, {m_lineGrid, m_lines.get(), "QM"}};
    // Made after the afterOpen hooks above, which each layout wraps, and before the first
    // LoadContracts, so that the first open already takes the stored columns.
    for (int i = 0; i < 4; ++i)
        m_layouts[i] = std::make_unique<TKeptGridLayout>(session.Store(), grids[i].grid, *grids[i].rows, QStringLiteral("TfScladDoc"),
                                                         QLatin1String(grids[i].prefix));
    m_vars = std::make_unique<TDetailFilters>(session.Otbors());
    // A filter change reloads the contracts under the current sort; other stages of the
    // notification are ignored.
    m_varsHandler = m_vars->Vars().AddChangeHandler([this](int stage, tvrx::TVarList &) {
        if (stage == 1)
            LoadContracts(m_sortField);
    });
    LoadContracts(m_sortField);
    resize(1100, 760);
}

TfScladDoc::~TfScladDoc()
{
    // The handler captures this, so it goes first; otherwise a later filter change would call into
    // a destroyed window. The layouts are saved here while the grids and data sets still exist.
    m_vars->Vars().RemoveChangeHandler(m_varsHandler);
    for (auto &kept : m_layouts)
        kept->Save();
}

// An unsortable field leaves the previous sort in place, yet the contracts are still reloaded.
// That check also guards the ORDER BY, into which the name is pasted as text, while the
// organisation goes in as a parameter.
void TfScladDoc::LoadContracts(const QString &field)
{
    if (TContractRegister::CanSortBy(field))
        m_sortField = field;
    guarded([&] {
        m_layouts[0]->BeforeClose();
        m_contracts->close();
        m_contracts->PartnerCode = m_org;
        // Emptied before the open: a scroll during it then finds no slot for its row, and
        // showShippedSum blanks the labels instead of calculating.
        m_shipped.clear();
        // The sort column is one of the register's own (checked above).
        m_vars->Open(*m_contracts, m_session.Db(), TContractRegister::SelectText(), TablesOf({CrmTable::DogovorLinks, CrmTable::Dogovors}),
                     QStringLiteral("(DL_DG_ID = DG_ID) AND (DL_PL_N_USER = :org)"), QStringLiteral(" ORDER BY %1, DG_ID").arg(m_sortField),
                     {{QStringLiteral("org"), m_org}});
        // Record numbers start at 1, so three contracts need four entries and use 1 to 3. The
        // value -1 marks a sum not calculated yet.
        m_shipped = QList<double>(m_contracts->recordCount() + 1, -1);
        m_contractGrid->setDataSet(m_contracts.get());
        // Called explicitly now that m_shipped has its slots, so the first contract gets its
        // shipped sum.
        contractChanged();
    });
    // After a failed open the set may be inactive, and the caption then shows the field name
    // instead of its label.
    const mrl::data::Field *f = m_contracts->isActive() ? m_contracts->findField(m_sortField) : nullptr;
    m_sortLabel->setText(QStringLiteral("Договоры  сортировка по полю <") + (f ? f->displayLabel() : m_sortField) + QLatin1Char('>'));
}

void TfScladDoc::contractChanged()
{
    if (!m_contracts->isActive())
        return;
    // An empty contract list still reopens the stages and documents, with substitute parameters,
    // so that rows of an earlier contract do not remain.
    const bool any = !m_contracts->isEmpty();
    guarded([&] {
        m_layouts[1]->BeforeClose();
        m_stages->close();
        m_stages->setParam(QStringLiteral("org"), m_org);
        m_stages->setParam(QStringLiteral("dg"), any ? m_contracts->fieldByName(QStringLiteral("DG_ID")).asInteger() : 0);
        m_stages->open();
        m_stageGrid->setDataSet(m_stages.get());
    });
    // Outside the guarded block, so a failure in the stages does not keep the documents and sums
    // from being refreshed.
    reopenDocs();
    showShippedSum();
}

void TfScladDoc::SetTab(int tab)
{
    // An index outside the tabs, such as -1, falls back to 0.
    m_tab = tab < 0 || tab >= int(std::size(kScladDocTabs)) ? 0 : tab;
    // Setting the index signals back into SetTab; m_tab is already updated, so the nested call
    // finds both equal and the recursion ends there.
    if (m_tabs->currentIndex() != m_tab)
        m_tabs->setCurrentIndex(m_tab);
    reopenDocs();
}

void TfScladDoc::reopenDocs()
{
    const bool any = m_contracts->isActive() && !m_contracts->isEmpty();
    const QString type = QString::fromUtf8(kScladDocTabs[m_tab].type);
    guarded([&] {
        m_layouts[2]->BeforeClose();
        m_docs->close();
        // The statement depends on the tab's type, so it is set while the set is closed and before
        // its parameters. The type parameter is filled only for a tab that has one.
        m_docs->setSql(ScladDocsSql(type));
        // A contract without a number matches the links of number 0.
        const QVariant number = any ? m_contracts->fieldByName(QStringLiteral("DG_NUMBER")).value() : QVariant();
        // Three cases: a contract numbered 15 passes 15, a contract with a null number passes 0,
        // and no contract at all passes a null value.
        m_docs->setParam(QStringLiteral("number"), any && number.isNull() ? QVariant(0) : number);
        m_docs->setParam(QStringLiteral("extra"), any ? text(m_contracts->fieldByName(QStringLiteral("DG_DOPNUMBER")).value()) : QString());
        if (!type.isEmpty())
            m_docs->setParam(QStringLiteral("type"), type);
        m_docs->open();
        m_docGrid->setDataSet(m_docs.get());
    });
    // Called even though scrolling does the same, because an empty document list may bring no
    // scroll and the old lines would stay.
    reopenLines();
    showDocSums();
}

void TfScladDoc::reopenLines()
{
    if (!m_docs->isActive())
        return;
    guarded([&] {
        m_layouts[3]->BeforeClose();
        m_lines->close();
        // With no documents the key is null; reading UNICUM_NUM needs a current row.
        m_lines->setParam(QStringLiteral("unicum"), m_docs->isEmpty() ? QVariant() : m_docs->fieldByName(QStringLiteral("UNICUM_NUM")).value());
        m_lines->open();
        m_lineGrid->setDataSet(m_lines.get());
    });
}

// A closed document set shows 0 in both labels rather than the sums of the previous tab or
// contract.
void TfScladDoc::showDocSums()
{
    const bool open = m_docs->isActive();
    m_sumRub->setText(QStringLiteral("Сумма(руб): ") + general(open ? tvrx::SumQueryField(*m_docs, QStringLiteral("SUM_POR")) : 0));
    m_sumVal->setText(QStringLiteral("Сумма(вал): ") + general(open ? tvrx::SumQueryField(*m_docs, QStringLiteral("SUM_VALUT")) : 0));
}

void TfScladDoc::showShippedSum()
{
    // Zero stands for no current contract. That, or a number beyond m_shipped, clears both labels.
    const int n = m_contracts->isActive() && !m_contracts->isEmpty() ? m_contracts->recNo() : 0;
    if (n <= 0 || n >= m_shipped.size()) {
        m_shippedLabel->setText(QString());
        m_restLabel->setText(QString());
        return;
    }
    // Each contract is calculated once, on its first visit. The slots go by record number, so they
    // hold only for the current order, and LoadContracts drops them on every reload.
    if (m_shipped[n] < 0) {
        // Set before the calculation: if that throws, the slot stays 0 and returning to the row
        // does not repeat the failing query and its message.
        m_shipped[n] = 0;
        guarded([&] {
            const TShippedSum s = CalcShippedSum(m_session.Db(), m_contracts->fieldByName(QStringLiteral("DG_NUMBER")).value(),
                                                 text(m_contracts->fieldByName(QStringLiteral("DG_DOPNUMBER")).value()));
            if (!s.problem.isEmpty())
                tvrx::ShowInfo(s.problem);
            m_shipped[n] = s.sum;
        });
    }
    const double contractSum = m_contracts->fieldByName(QStringLiteral("DG_SUM_VALUT")).value().toDouble();
    m_shippedLabel->setText(QStringLiteral("Сумма отгруженных товаров по договору(вал): ") + general(m_shipped[n]));
    // For a contract of 1000 with 250.5 shipped this shows 749.5; more shipped than agreed gives a
    // negative rest.
    m_restLabel->setText(QStringLiteral("Остаток суммы по договору(вал): ") + general(contractSum - m_shipped[n]));
}

// Returns what the labels show, already rounded by general, so the text matches the window and is
// not meant for further arithmetic.
QString TfScladDoc::DocSumsText() const
{
    return m_sumRub->text() + QLatin1Char(' ') + m_sumVal->text();
}

QString TfScladDoc::ShippedText() const
{
    return m_shippedLabel->text();
}

QString TfScladDoc::RestText() const
{
    return m_restLabel->text();
}

// The receiver may refuse by throwing; guarded shows the message and the window stays open for
// another choice.
void TfScladDoc::Select()
{
    if (!m_receiver || !m_lines->isActive() || m_lines->isEmpty())
        return;
    guarded([&] { m_receiver(ScladLineExchange(*m_docs, *m_lines)); });
}

void TfScladDoc::SelectAll()
{
    if (!m_receiver || !m_lines->isActive() || m_lines->isEmpty())
        return;
    // The grid is not redrawn for each step of the walk. The document row does not move meanwhile,
    // so every line is paired with the same document.
    m_lines->disableControls();
    m_lines->first();
    while (!m_lines->eof()) {
        // A refused line has been told; the others still go.
        guarded([&] { m_receiver(ScladLineExchange(*m_docs, *m_lines)); });
        m_lines->next();
    }
    m_lines->enableControls();
}

// Returns only when the window is closed, so whatever the receiver refers to need last no longer
// than this call; the layouts are saved as the local window is destroyed.
void ShowScladDocs(TCrmSession &session, const QString &orgCode, const QString &orgName, TScladLineReceiver receiver, QWidget *parent)
{
    TfScladDoc window(session, orgCode, orgName, std::move(receiver), parent);
    tvrx::ExecModal(window);
}

namespace {

// Goes from the goods up through stage and contract to the links of the organisation. All joins
// are inner, so goods lacking a product or a linked contract do not appear. TV_ID last makes the
// order definite among equal articles and names.
const char kOtherGoodsSql[] =
    "SELECT P.PR_ARTICUL, P.PR_NAME, D.DG_NUMBER, D.DG_DOPNUMBER, D.DG_DATE, S.ST_NUMBER, T.TV_PRICE_RUB, T.TV_PRICE_VAL,"
    " T.TV_PRICE_RUB_END, T.TV_PRICE_VAL_END, T.TV_KOLVO, T.TV_SUM_RUB, T.TV_SUM_VAL, T.TV_DESCR, T.TV_CODVALUT, S.ST_DATE_BEGIN,"
    " S.ST_DATE_END, S.ST_DESCR, S.ST_CODE, S.ST_NOTE, D.DG_SD_VALUE, D.DG_TD_VALUE, D.DG_DESCR, D.DG_NOTE, D.DG_MYORG_N_USER,"
    " T.TV_PR_ID, T.TV_IS_ARRIVAL"
    " FROM CRM_TVR T JOIN CRM_STAGE S ON S.ST_ID = T.TV_ST_ID JOIN CRM_DOGOVORS D ON D.DG_ID = S.ST_DG_ID"
    " JOIN CRM_DOGOVOR_LINKS L ON L.DL_DG_ID = D.DG_ID JOIN CRM_PRODUCT P ON P.PR_ID = T.TV_PR_ID"
    " WHERE L.DL_PL_N_USER = :org ORDER BY P.PR_ARTICUL, P.PR_NAME, T.TV_ID";

constexpr FieldLook kOtherGoodsLooks[] = {
    {"PR_ARTICUL", "Артикул", 12}, {"PR_NAME", "Название", 25}, {"DG_NUMBER", "Номер договора", 8},
    {"DG_DOPNUMBER", "ДопНомер договора", 8}, {"DG_DATE", "Дата договора", 10}, {"ST_NUMBER", "Номер этапа", 6},
    {"TV_PRICE_RUB", "Цена(руб)", 10}, {"TV_PRICE_VAL", "Цена(вал)", 10}, {"TV_PRICE_RUB_END", "Цена со скидкой(руб)", 10},
    {"TV_PRICE_VAL_END", "Цена со скидкой(вал)", 10}, {"TV_KOLVO", "Кол-во", 8}, {"TV_SUM_RUB", "Сумма(руб)", 10},
    {"TV_SUM_VAL", "Сумма(вал)", 10}, {"TV_DESCR", "Описание товара", 15}, {"TV_CODVALUT", "Код валюты", 6},
    {"ST_DATE_BEGIN", "Дата начала этапа", 10}, {"ST_DATE_END", "Дата окончания этапа", 10}, {"ST_DESCR", "Описание этапа", 15},
    {"ST_CODE", "Код этапа", 8}, {"ST_NOTE", "Примечание этапа", 15}, {"DG_SD_VALUE", "Статус договора", 12},
    {"DG_TD_VALUE", "Тип договора", 12}, {"DG_DESCR", "Описание договора", 15}, {"DG_NOTE", "Примечание договора", 15},
    {"DG_MYORG_N_USER", "Мо орг(краткое)", 8},
};
// Selected without a caption of their own, but Select reads both, so they must stay in the
// statement.
constexpr const char *kOtherGoodsService[] = {"TV_PR_ID", "TV_IS_ARRIVAL"};

} // namespace

TfTvrFromOtherDogovor::TfTvrFromOtherDogovor(TCrmSession &session, const QString &orgCode, const QString &orgName,
                                             TContractGoodsReceiver receiver, QWidget *parent)
    : QDialog(parent), m_receiver(std::move(receiver))
{
    setObjectName(QStringLiteral("TfTvrFromOtherDogovor"));
    setWindowTitle(QStringLiteral("Выбор товаров из договоров организации ") + QLatin1Char('"') + orgName + QLatin1Char('"'));
    m_goods = std::make_unique<mrl::data::SqlDataSet>(session.Db(), QString::fromLatin1(kOtherGoodsSql));
    // Set before the open further down, since the looks apply to fields that exist only once the
    // query has run.
    m_goods->hooks.afterOpen = [](mrl::data::DataSet &d) { ApplyFieldLooks(d, kOtherGoodsLooks, kOtherGoodsService); };
    auto *layout = new QVBoxLayout(this);
    m_grid = viewGrid(this, "gTvr");
    layout->addWidget(m_grid, 1);
    auto *select = new QPushButton(QStringLiteral("Выбрать"), this);
    auto *setup = new QPushButton(QStringLiteral("Настройка"), this);
    layout->addLayout(buttonRow(this, {select, setup}));
    connect(select, &QPushButton::clicked, this, &TfTvrFromOtherDogovor::Select);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfTvrFromOtherDogovor::Select);
    connect(setup, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        // The choice lasts for this window only: no TKeptGridLayout is attached to this grid.
        menu.addAction(QStringLiteral("Настройка видимых колонок"), this, [this] { chooseColumns(this, m_grid, *m_goods); });
        menu.exec(QCursor::pos());
    });
    // If the open fails, the message is shown and the window still appears, with an empty grid;
    // Select then returns on its isActive check.
    guarded([&] {
        m_goods->setParam(QStringLiteral("org"), orgCode);
        m_goods->open();
        m_grid->setDataSet(m_goods.get());
    });
    resize(1000, 600);
}

TfTvrFromOtherDogovor::~TfTvrFromOtherDogovor() = default;

// Copies the current row into a plain structure, so the receiver does not depend on the data set.
// Null numbers arrive as 0 and null texts as empty strings.
void TfTvrFromOtherDogovor::Select()
{
    if (!m_receiver || !m_goods->isActive() || m_goods->isEmpty())
        return;
    const auto v = [this](const char *c) { return m_goods->fieldByName(QLatin1String(c)).value(); };
    TDogovorTvrExchange e;
    e.productId = v("TV_PR_ID").toInt();
    e.article = text(v("PR_ARTICUL"));
    e.name = text(v("PR_NAME"));
    e.currency = text(v("TV_CODVALUT"));
    e.priceRub = v("TV_PRICE_RUB").toDouble();
    e.priceVal = v("TV_PRICE_VAL").toDouble();
    e.priceRubEnd = v("TV_PRICE_RUB_END").toDouble();
    e.priceValEnd = v("TV_PRICE_VAL_END").toDouble();
    e.quantity = v("TV_KOLVO").toDouble();
    e.sumRub = v("TV_SUM_RUB").toDouble();
    e.sumVal = v("TV_SUM_VAL").toDouble();
    e.descr = text(v("TV_DESCR"));
    // Null and 0 both give false; any other number, such as 1, gives true.
    e.arrival = !v("TV_IS_ARRIVAL").isNull() && v("TV_IS_ARRIVAL").toInt() != 0;
    guarded([&] { m_receiver(e); });
}

void SelectGoodsFromContracts(TCrmSession &session, const QString &orgCode, const QString &orgName, TContractGoodsReceiver receiver,
                              QWidget *parent)
{
    TfTvrFromOtherDogovor window(session, orgCode, orgName, std::move(receiver), parent);
    tvrx::ExecModal(window);
}

} // namespace crm
