/*
 * Compares the goods catalogue of the warehouses with a chosen reference warehouse and gives new
 * codes to the rows the user picks. The ticked criteria and the warehouse become one query, whose
 * result fills a single data set shared by the grid and the renaming. Results are open only
 * between a successful test and the next change of warehouse; the rename button follows the same
 * state. After a renaming the test runs again, so the list shows the catalogue as it now is.
 */
#include "tvrx_cs/reports/stock/CatalogueTestWindow.h"

#include "tvrx_cs/reports/model/CatalogueTest.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace tvrx {

TFrm_tst::TFrm_tst(QWidget *parent) : TMarelChild(parent), m_test(std::make_unique<mrl::data::SqlDataSet>(this))
{
    setObjectName(QStringLiteral("Frm_tst"));
    setWindowTitle(QStringLiteral("Тестирование и исправление справочника товаров"));
    auto *body = new QWidget(this);
    setWidget(body);
    resize(900, 560);

    CB_SCLAD = new QComboBox(body);
    CB_SCLAD->setObjectName(QStringLiteral("CB_SCLAD"));
    mrl::db::Database db = GetFreeDatabase();
    mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
    q.exec();
    // The blank first entry carries an invalid value, which is how BtnTestClick tells that no
    // warehouse was chosen.
    CB_SCLAD->addItem(QString(), QVariant());
    while (q.next())
        CB_SCLAD->addItem(QStringLiteral("%1: %2").arg(q.value(0).toInt()).arg(q.value(1).toString()), q.value(0).toInt());
    // Connected only after the list is filled: the first addItem changes the current index, and
    // closeResults would then use Grid and BtnRename while they are still null.
    connect(CB_SCLAD, &QComboBox::currentIndexChanged, this, [this] { closeResults(); });

    auto *criteria = new QGroupBox(QStringLiteral("Признак различия"), body);
    auto *grid = new QGridLayout(criteria);
    // Takes the member pointer by reference, so the call both creates the box and stores it in its
    // field.
    const auto check = [&](QCheckBox *&box, const char *name, const char *caption, int row, int column) {
        box = new QCheckBox(QString::fromUtf8(caption), criteria);
        box->setObjectName(QLatin1String(name));
        grid->addWidget(box, row, column);
    };
    check(COD_ARTIC, "COD_ARTIC", "Название товара", 0, 0);
    check(NGROUP_TVR, "NGROUP_TVR", "Группы/подгруппы", 0, 1);
    check(DOP2_ARTIC, "DOP2_ARTIC", "Поставщик", 0, 2);
    check(RAZM_IZMER, "RAZM_IZMER", "Единицы измерения", 1, 0);
    check(OKDP_ARTIC, "OKDP_ARTIC", "Код по ОКДП", 1, 1);
    check(CENA_BZNAL, "CENA_BZNAL", "Оптовая цена", 1, 2);

    auto *test = new QPushButton(QStringLiteral("Тестировать на отличие от ЭС"), body);
    test->setObjectName(QStringLiteral("BtnTest"));
    connect(test, &QPushButton::clicked, this, [this] { BtnTestClick(); });
    BtnRename = new QPushButton(QStringLiteral("Сделать артикул отличный от ЭС"), body);
    BtnRename->setObjectName(QStringLiteral("BtnRename"));
    BtnRename->setEnabled(false);
    connect(BtnRename, &QPushButton::clicked, this, [this] { BtnRenameClick(); });
    auto *exit = new QPushButton(QStringLiteral("Выход из тестирования"), body);
    exit->setObjectName(QStringLiteral("BtnExit"));
    // Goes through closeEvent, so this button asks the same question as closing the window itself.
    connect(exit, &QPushButton::clicked, this, [this] { close(); });

    Grid = new mrl::ui::DataGrid(body);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setReadOnly(true);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Bound once: RunTest reopens this same data set, so the grid never needs a new one.
    Grid->setDataSet(m_test.get());
    Grid->setVisible(false);

    auto *top = new QHBoxLayout;
    auto *refBox = new QVBoxLayout;
    refBox->addWidget(new QLabel(QStringLiteral("Эталонный склад (ЭС)"), body));
    refBox->addWidget(CB_SCLAD);
    top->addLayout(refBox);
    top->addWidget(criteria, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addWidget(BtnRename);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(body);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(Grid, 1);
}

// Defined here because the header only declares SqlDataSet, and unique_ptr needs the complete type
// to delete it.
TFrm_tst::~TFrm_tst() = default;

// Returns to the state before a test. RunTest starts with it too, so if the query fails the grid
// stays hidden and renaming stays disabled.
void TFrm_tst::closeResults()
{
    m_test->close();
    Grid->setVisible(false);
    BtnRename->setEnabled(false);
}

void TFrm_tst::BtnTestClick()
{
    const bool any = COD_ARTIC->isChecked() || NGROUP_TVR->isChecked() || DOP2_ARTIC->isChecked()
        || RAZM_IZMER->isChecked() || OKDP_ARTIC->isChecked() || CENA_BZNAL->isChecked();
    if (!any) {
        ShowError(QStringLiteral("Выберите признак тестирования !"));
        return;
    }
    if (!CB_SCLAD->currentData().isValid()) {
        ShowError(QStringLiteral("Выберите ведущий склад !"));
        return;
    }
    try {
        RunTest();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Expects a chosen warehouse, since an invalid choice would turn into number 0; BtnTestClick
// checks this first. Database errors pass to the caller.
void TFrm_tst::RunTest()
{
    closeResults();
    TCatalogueCriteria c;
    c.name = COD_ARTIC->isChecked();
    c.groups = NGROUP_TVR->isChecked();
    c.supplier = DOP2_ARTIC->isChecked();
    c.units = RAZM_IZMER->isChecked();
    c.okdp = OKDP_ARTIC->isChecked();
    c.wholesale = CENA_BZNAL->isChecked();
    const TReportSql sql = BuildCatalogueTestSql(c, CB_SCLAD->currentData().toInt());
    m_test->setDatabase(GetFreeDatabase());
    m_test->setSql(sql.sql);
    // The parameters of the previous run are dropped, as another set of criteria may need
    // different ones.
    m_test->clearParams();
    for (auto it = sql.params.cbegin(); it != sql.params.cend(); ++it)
        m_test->setParam(it.key(), it.value());
    m_test->open();
    // Labels, widths and visibility are set on the opened result. A listed column that the result
    // lacks is skipped.
    for (const TCatalogueTestColumn &col : CatalogueTestColumns())
        if (mrl::data::Field *f = m_test->findField(QLatin1String(col.field))) {
            f->setDisplayLabel(QString::fromUtf8(col.label));
            f->setDisplayWidth(col.criterion == 0 ? 10 : 20);
            f->setVisible(CatalogueTestColumnShown(col, c));
        }
    Grid->setVisible(true);
    BtnRename->setEnabled(true);
}

// Reads the codes by moving the data set's own cursor through the chosen records, then puts it
// back. An empty list means there is nothing the login may change.
QList<TArticleRow> TFrm_tst::CollectSelectedArticles() const
{
    QList<TArticleRow> rows;
    if (!m_test->isActive() || m_test->isEmpty())
        return rows;
    QSet<int> mayChange;
    for (const QString &id : Config().warehouseIds)
        mayChange.insert(id.trimmed().toInt());
    QList<int> recNos;
    // Grid rows count from 0 and records from 1. Clicking rows 7 and then 2 gives 8 and 3, sorted
    // to 3 and 8, so the order of clicks does not matter.
    if (Grid->selectionModel())
        for (const QModelIndex &i : Grid->selectionModel()->selectedRows())
            recNos << i.row() + 1;
    std::sort(recNos.begin(), recNos.end());
    if (recNos.isEmpty())
        recNos << m_test->recNo();
    // Remembered because the loop moves the cursor the grid also shows.
    const int current = m_test->recNo();
    for (int recNo : recNos) {
        m_test->setRecNo(recNo);
        const mrl::data::Field &w = m_test->fieldByName(QStringLiteral("ID_SCLAD"));
        // A row without a warehouse is skipped even for a login with access to all of them. Other
        // logins keep only rows of their configured warehouses, so the result can be shorter than
        // the selection.
        if (w.isNull() || (!Config().allWarehouses && !mayChange.contains(w.asInteger())))
            continue;
        rows << TArticleRow{w.asInteger(), m_test->fieldByName(QStringLiteral("COD_ARTIC")).asString()};
    }
    m_test->setRecNo(current);
    return rows;
}

void TFrm_tst::BtnRenameClick()
{
    // Collected before the question, so the number asked about counts only the rows that will be
    // changed.
    const QList<TArticleRow> rows = CollectSelectedArticles();
    if (rows.isEmpty()) {
        ShowError(QStringLiteral("Нет доступных для Вас складов !"));
        return;
    }
    if (MessageDlg(QStringLiteral("Исравить %1 артикулов товаров !").arg(rows.size()), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        RenameTestedArticles(GetFreeDatabase(), rows);
    } catch (const mrl::Error &e) {
        // The rows done keep their new codes; the list stays as it was.
        ShowError(e.message());
        return;
    }
    // The list still holds the old codes, so it is read again, with the criteria as they are
    // ticked now.
    RunTest();
}

void TFrm_tst::closeEvent(QCloseEvent *event)
{
    if (MessageDlg(QStringLiteral("Завершить тестирование справочника товаров ?"), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes) {
        // Ignoring the event keeps the window open with its results; the base class sees the event
        // only after a Yes.
        event->ignore();
        return;
    }
    TMarelChild::closeEvent(event);
}

void RegisterCatalogueTestWindow()
{
    RegisterChildClass(TFrm_tst::staticMetaObject, [] { return new TFrm_tst; });
}

} // namespace tvrx
