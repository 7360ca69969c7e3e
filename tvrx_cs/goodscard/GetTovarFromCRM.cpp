/*
 * Lets the user collect goods from an organisation's CRM contracts in a modal window and hands
 * them over in a table the caller owns. Contracts, stages and goods are three data sets chained as
 * master and detail, so the current row of one decides what the next one lists. The constructor
 * only lays the window out; Open has to follow, because it gives the queries their text and
 * parameters. The buttons write straight into the caller's table, not into a copy. The import
 * function runs this sequence and, once the user confirms, has the goods missing from the
 * catalogue created.
 */
#include "tvrx_cs/goodscard/GetTovarFromCRM.h"

#include "tvrx_cs/catalogue/model/GoodsFilter.h"
#include "tvrx_cs/dialogs/model/CrmContracts.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Hides every field first, then shows the listed ones in list order. A name the set lacks is
// skipped and uses up no index: were DG_DOPNUMBER missing, DG_DATE would get index 1 instead of 2.
void crmGoodsLabels(mrl::data::DataSet &set, std::initializer_list<std::pair<const char *, const char *>> labels)
{
    for (mrl::data::Field *f : set.fields())
        f->setVisible(false);
    int index = 0;
    for (const auto &[field, label] : labels)
        if (mrl::data::Field *f = set.findField(QLatin1String(field))) {
            f->setDisplayLabel(QString::fromUtf8(label));
            f->setVisible(true);
            f->setIndex(index++);
        }
}

mrl::ui::DataGrid *crmGoodsGrid(QWidget *parent, const char *name)
{
    auto *grid = new mrl::ui::DataGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setReadOnly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

} // namespace

// Keeps a reference to the caller's table, which must outlive the window. The grids are made in
// the initializer list as children of the dialog; three of them stay without data until Open.
TfGetTovarFromCRM::TfGetTovarFromCRM(mrl::db::Database db, TCrmGoodsTable &taken, QWidget *parent)
    : TMarelSaveDialog(parent), m_taken(taken), m_contractGrid(crmGoodsGrid(this, "DBGridDogovor")),
      m_stageGrid(crmGoodsGrid(this, "DBGridStage")), m_goodsGrid(crmGoodsGrid(this, "DBGridTvr")),
      m_takenGrid(crmGoodsGrid(this, "DBGridHHH"))
{
    setObjectName(QStringLiteral("TfGetTovarFromCRM"));
    setWindowTitle(QStringLiteral("Выбор товара"));
    for (mrl::data::SqlDataSet *set : {&m_contracts, &m_stages, &m_goods})
        set->setDatabase(db);
    auto *head = new QGridLayout;
    orgLabel = new QLabel(this);
    contractLabel = new QLabel(this);
    kindLabel = new QLabel(this);
    head->addWidget(new QLabel(QStringLiteral("Организация"), this), 0, 0);
    head->addWidget(orgLabel, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Договор"), this), 0, 2);
    head->addWidget(contractLabel, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("Тип товаров"), this), 0, 4);
    head->addWidget(kindLabel, 0, 5);
    head->setColumnStretch(6, 1);

    addButton = new QPushButton(QStringLiteral(">"), this);
    addButton->setToolTip(QStringLiteral("Добавить товар"));
    addAllButton = new QPushButton(QStringLiteral(">>"), this);
    addAllButton->setToolTip(QStringLiteral("Добавить все товары"));
    clearButton = new QPushButton(QStringLiteral("-"), this);
    clearButton->setToolTip(QStringLiteral("Удалить все товары"));
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *b : {addButton, addAllButton, clearButton})
        moves->addWidget(b);
    moves->addStretch();
    auto *lower = new QHBoxLayout;
    lower->addWidget(m_goodsGrid, 3);
    lower->addLayout(moves);
    lower->addWidget(m_takenGrid, 2);
    auto *lowerBox = new QWidget(this);
    lowerBox->setLayout(lower);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_contractGrid);
    splitter->addWidget(m_stageGrid);
    splitter->addWidget(lowerBox);

    auto *ok = new QPushButton(QStringLiteral("Ок"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отменить"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton, &QPushButton::clicked, this, [this] { m_taken.Add(m_goods); });
    // A double click on a goods row does the same as the ">" button.
    connect(m_goodsGrid, &QAbstractItemView::doubleClicked, this, [this] { m_taken.Add(m_goods); });
    connect(addAllButton, &QPushButton::clicked, this, [this] { m_taken.AddAll(m_goods); });
    connect(clearButton, &QPushButton::clicked, this, [this] { m_taken.Clear(); m_takenGrid->setDataSet(&m_taken.rows()); });
    // The chosen rows exist before Open, so this grid is bound here and not together with the
    // other three.
    m_takenGrid->setDataSet(&m_taken.rows());
    resize(960, 620);
    Loaded();
}

TfGetTovarFromCRM::~TfGetTovarFromCRM()
{
    // Child widgets are destroyed by the QWidget base after this class's own data sets are gone,
    // so the grids must let go of the sets first. The last grid lets go of the caller's table in
    // the same way.
    for (mrl::ui::DataGrid *g : {m_contractGrid, m_stageGrid, m_goodsGrid, m_takenGrid})
        g->setDataSet(nullptr);
}

// Returns the number of contracts, not of goods: a contract without goods still counts. Throws
// mrl::Error when the number is neither blank nor an integer.
int TfGetTovarFromCRM::Open(const QString &orgCode, const QString &number, const QString &extraNumber, int kind)
{
    const QString code = orgCode.trimmed();
    orgLabel->setText(code);
    contractLabel->setText(number + QStringLiteral(" / ") + extraNumber);
    kindLabel->setText(CrmGoodsKindText(kind));
    bool whole = false;
    // toInt clears the flag for blank text too, so the next test separates the cases: "12" gives
    // 12 and true, a blank number gives 0 and false without an error, "12a" throws.
    const int n = number.trimmed().toInt(&whole);
    if (!number.trimmed().isEmpty() && !whole)
        throw mrl::Error(QStringLiteral("Номер договора должен быть целым числом: «%1»").arg(number.trimmed()));
    // The flags tell the query builder whether a number and an extra number were given. The
    // parameters are set in either case, as 0 or an empty string when the user gave none.
    m_contracts.setSql(CrmGoodsContractsSql(whole, !extraNumber.trimmed().isEmpty()));
    m_contracts.setParam(QStringLiteral("pUser"), code);
    m_contracts.setParam(QStringLiteral("pDG_NUMBER"), n);
    m_contracts.setParam(QStringLiteral("pDG_DOPNUMBER"), extraNumber.trimmed());
    m_stages.setSql(CrmGoodsStagesSql());
    // Stages follow the current contract by DG_ID, and the goods below follow the current stage by
    // ST_ID.
    m_stages.setMaster(&m_contracts, {QStringLiteral("DG_ID")});
    m_goods.setSql(CrmStageGoodsSql(kind));
    m_goods.setParam(QStringLiteral("yes"), true);
    m_goods.setParam(QStringLiteral("no"), false);
    m_goods.setMaster(&m_stages, {QStringLiteral("ST_ID")});
    // Masters are opened before their details, so that each detail finds a current master row to
    // take its key from.
    m_contracts.open();
    m_stages.open();
    m_goods.open();
    crmGoodsLabels(m_contracts, {{"DG_NUMBER", "Номер"}, {"DG_DOPNUMBER", "ДопНомер"}, {"DG_DATE", "Дата"},
                                 {"DG_SD_VALUE", "Статус"}, {"DG_TD_VALUE", "Тип"}, {"DG_DATE_BEGIN", "Дата начала"},
                                 {"DG_DATE_END", "Дата окончания"}, {"DG_DESCR", "Описание"}, {"DG_NOTE", "Примечание"},
                                 {"DG_SPECIAL_MARKS", "Особые отметки"}, {"DG_SUM_RUB", "Сумма(руб)"},
                                 {"DG_SUM_VALUT", "Сумма(вал)"}, {"DG_CODVALUT", "КодВалюты"}});
    crmGoodsLabels(m_stages, {{"ST_CODE", "Код"}, {"ST_DESCR", "Описание"}, {"ST_COND", "Условие"}, {"ST_NOTE", "Примечание"},
                              {"ST_DATE_BEGIN", "Дата начала"}, {"ST_DATE_END", "Дата окончания"},
                              {"ST_SUM_RUB", "Сумма(руб)"}, {"ST_SUM_VALUT", "Сумма(вал)"}, {"ST_CODVALUT", "КодВалют"}});
    crmGoodsLabels(m_goods, {{"PR_ARTICUL", "Артикул"}, {"PR_NAME", "Название"}, {"TV_CODVALUT", "Код валют"},
                             {"TV_PRICE_RUB", "Цена, руб"}, {"TV_PRICE_VAL", "Цена, вал"},
                             {"TV_PRICE_RUB_END", "Цена со скидкой, руб"}, {"TV_PRICE_VAL_END", "Цена со скидкой, вал"},
                             {"TV_KOLVO", "Кол-во"}, {"TV_SUM_RUB", "Сумма, руб"}, {"TV_SUM_VAL", "Сумма, вал"},
                             {"TV_IS_ARRIVAL", "Приход"}, {"TV_DESCR", "Описание"}});
    // The grids get the sets after the captions and visibility are settled, so they are first
    // bound to the final columns.
    m_contractGrid->setDataSet(&m_contracts);
    m_stageGrid->setDataSet(&m_stages);
    m_goodsGrid->setDataSet(&m_goods);
    return m_contracts.rowCount();
}

// The caller may use the table on true only: after a cancel or an error it can still hold rows the
// user had picked.
bool ImportGoodsFromCRM(mrl::db::Database db, const QString &orgCode, const QString &number, const QString &extraNumber,
                        int kind, TCrmGoodsTable &taken, QWidget *parent)
{
    if (!HasCrmContracts(db, true))
        return false;
    // Drops rows of an earlier choice. Without CRM contracts the function has already returned,
    // and the table keeps its content.
    taken.Clear();
    try {
        TfGetTovarFromCRM window(db, taken, parent);
        if (window.Open(orgCode, number, extraNumber, kind) == 0) {
            ShowInfo(QStringLiteral("Для организации \"%1\"\n\rИ договора \"%2\"\n\rНет товаров для выбора.")
                         .arg(orgCode.trimmed(), window.contractLabel->text()));
            return false;
        }
        if (ExecModal(window) != QDialog::Accepted)
            return false;
        // All warehouses of the configuration are collected; both the creation and the choice of
        // target warehouses receive this list.
        const TConfigType &config = Config();
        QList<int> chosen;
        for (int i = 0; i < config.WarehouseCount(); ++i)
            chosen << config.GetWarehouseId(i);
        const TSaveConfig settings = TSaveConfig::Create(DestWorkstation, GoodsSettingsSection);
        CreateMissingCrmGoods(db, taken.rows(), chosen,
                              CrmGoodsTargetWarehouses(db, settings.ReadBool(QStringLiteral("CorrAllScl"), false),
                                                       settings.ReadBool(QStringLiteral("CorrAllScl_New"), false), chosen));
        // Leaves the cursor on the first row, so that the caller can walk the rows from the start.
        taken.rows().first();
        return true;
    } catch (const mrl::Error &e) {
        // Catches a bad contract number from Open as well as failures of the queries and of the
        // creation. The window was local to the try block, so it is already closed when the
        // message appears.
        ShowError(e.message());
        return false;
    }
}

} // namespace tvrx
