// Purchase planning, both engines: one order per supplier and currency
// written whole in one call (merged lines, quantity-0 lines and empty
// orders left out, a second save writing nothing), chessboard edits and a
// plan from a file counting as changes, the planning file as sqlite3 reads
// it and the files refused; an add-in leaving a transaction open or
// failing, and our planning add-in with CSV and .xlsx plans.

#include "orders/BusOffer/model/OrderPlanning.h"
#include "orders/BusOffer/model/PlanChessboard.h"

#include "AddIn/AddInLoader.h"
#include "AddIn/MarelAddIn.h"
#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::Fixed4;

// The result of fromDouble is dereferenced unchecked, so pass only literals that Fixed4 can hold.
// Values carry four decimals: 6 reaches the database and the plan file as 60000.
Fixed4 n(double v)
{
    return *Fixed4::fromDouble(v);
}

// The Debian interpreter with the python3-* packages (sqlite3, openpyxl).
QString python(const QString &script, const QStringList &args = {})
{
    // A failure comes back as text in the result, so the caller's comparison fails and prints the
    // Python error. A script that prints nothing gives "", which callers use as the sign of
    // success.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    // waitForFinished also returns false when the interpreter could not be started or ran longer
    // than 30 seconds.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Fixture with three products, two suppliers and one foreign currency. Supplier ids come from the
// database, so tests refer to p1 and p2 instead of fixed numbers.
class OrderPlanningTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function; without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Болт'), (2, 'B-2', 'Гайка'),"
                  " (3, 'C-3', 'Шайба')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Альфа'), ('П2', 'Бета')");
        // par_id is not given here, which is why supplier() reads it back by code afterwards.
        for (const char *code : {"П1", "П2"})
            db().exec("INSERT INTO scm_partner (par_nuser) VALUES (:c)", {{"c", code}});
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        p1 = supplier("П1");
        p2 = supplier("П2");
    }
    qint64 supplier(const char *code)
    {
        return db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = :c", {{"c", code}}).toLongLong();
    }
    // Builds an input line with a fixed order date. A currencyPrice of 0 means "same as price":
    // line(p1, 1, 5, 100) gets 100 for both, while line(p1, 2, 2, 300, "USD", 3) keeps 300 and 3
    // apart.
    TPlanLineIn line(qint64 who, qint64 product, double quantity, double price, const char *currency = "",
                     double currencyPrice = 0)
    {
        TPlanLineIn l;
        l.orderDate = QDate(2026, 12, 1);
        l.supplier = who;
        l.productId = product;
        l.currency = QString::fromLatin1(currency);
        l.quantity = n(quantity);
        l.price = n(price);
        l.currencyPrice = currencyPrice ? n(currencyPrice) : n(price);
        return l;
    }
    // Puts only products 1 and 2 into the plan; product 3 exists in the database but stays out.
    void products(TdmSupplierOrder &plan)
    {
        for (qint64 id : {1, 2}) {
            TPlanProduct p;
            p.id = id;
            p.name = id == 1 ? "Болт" : "Гайка";
            plan.AddProduct(p);
        }
    }
    // Supplier, currency and lines (product amount sum sum_valut) of every order written.
    QString written()
    {
        // A missing currency is read as an empty string, so a rouble order shows two spaces after
        // the supplier code. Ordering by supplier, currency and product makes the text independent
        // of the order of writing.
        return rowsOf("SELECT p.par_nuser, COALESCE(o.suo_cod_valut, ''), l.sop_pr_id, l.sop_amount, l.sop_sum, l.sop_sum_valut"
                      " FROM SCM_supplier_order o JOIN scm_partner p ON p.par_id = o.suo_supplier"
                      " JOIN SCM_so_products l ON l.sop_suo_id = o.suo_id ORDER BY p.par_nuser, 2, l.sop_pr_id");
    }
    qint64 p1 = 0, p2 = 0;
};

TEST_P(OrderPlanningTest, OrdersAreKeptPerSupplierAndCurrencyAndTheWholePlanIsWrittenOnce)
{
    // Four lines fall into three orders: П1 without currency, П1 in USD and П2 without currency.
    // The last one exists in memory although its only line has quantity 0.
    TdmSupplierOrder plan(db());
    products(plan);
    plan.AddOrderLine(line(p1, 1, 5, 100));
    plan.AddOrderLine(line(p1, 2, 2, 300, "USD", 3));
    plan.AddOrderLine(line(p1, 1, 1, 100)); // the same product again: merged on saving
    plan.AddOrderLine(line(p2, 2, 0, 250)); // nothing to buy: neither the line nor its order is written
    ASSERT_EQ(plan.Orders().size(), 3);
    EXPECT_EQ(plan.Orders()[0].currency, "");
    EXPECT_EQ(plan.Orders()[1].currency, "USD");
    // A chessboard edit: 4 of Гайка at a desired 280 roubles.
    plan.SetLineValues(plan.LinesOf(2).first(), n(4), n(280));
    ASSERT_TRUE(plan.Save());
    // Roubles: 6 at 100. Dollars: 4 at the desired 280 roubles, 4 at 3 dollars.
    EXPECT_EQ(written(), "П1  1 60000 6000000 6000000 | П1 USD 2 40000 11200000 120000");
    // Counts order headers on their own, because written() joins the lines and would not show an
    // order that has none.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "2");
    EXPECT_FALSE(plan.Save()); // saved: nothing left to write
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "2");
    // Saving puts the new database id back into the order held in memory.
    EXPECT_NE(plan.Orders()[0].id, 0);
}

TEST_P(OrderPlanningTest, ARecordNamingAnUnknownProductOrSupplierIsRefused)
{
    // Product 99 and supplier id p2 + 100 match no row that SetUp inserted.
    TdmSupplierOrder plan(db());
    TPlanProduct unknown;
    unknown.id = 99;
    unknown.name = "Нет такого";
    EXPECT_THROW(plan.AddProduct(unknown), mrl::Error);
    EXPECT_THROW(plan.AddOrderLine(line(p1, 99, 1, 1)), mrl::Error);
    EXPECT_THROW(plan.AddOrderLine(line(p2 + 100, 1, 1, 1)), mrl::Error);
    // A refused record must leave nothing behind, neither a product nor a line.
    EXPECT_TRUE(plan.Products().isEmpty());
    EXPECT_TRUE(plan.Lines().isEmpty());
}

TEST_P(OrderPlanningTest, APlanFileReadsBackWithSqlite3AndItsNewRowsAreSavedOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.mpl");
    {
        TdmSupplierOrder plan(db());
        products(plan);
        plan.AddOrderLine(line(p1, 1, 5, 100));
        plan.AddOrderLine(line(p2, 2, 3, 10, "USD", 0.5));
        plan.WriteFile(path);
    }
    // Reads the file with an independent sqlite3, so its layout is checked apart from our own
    // reader. Quantities and prices are integers with four decimals: 5 is 50000, 100 is 1000000
    // and 0.5 is 5000. Rows not yet in the database carry the status "new"; the first order has no
    // currency, so only its status shows.
    EXPECT_EQ(python("import sqlite3,sys\n"
                     "c=sqlite3.connect(sys.argv[1])\n"
                     "print(c.execute('pragma application_id').fetchone()[0])\n"
                     "print(c.execute('select group_concat(pr_id||pr_name) from products').fetchone()[0])\n"
                     "print(c.execute('select group_concat(suo_cod_valut||row_status) from orders').fetchone()[0])\n"
                     "print(c.execute(\"select group_concat(sop_pr_id||':'||sop_amount||':'||sop_currencyPrice||row_status)"
                     " from order_products\").fetchone()[0])\n",
                     {path}),
              "1297108046\n1Болт,2Гайка\nnew,USDnew\n1:50000:1000000new,2:30000:5000new");

    TdmSupplierOrder read(db());
    // The factory is a temporary that is destroyed when this statement ends, so the plan must take
    // all it needs from it during Fill.
    read.Fill(*std::make_unique<TFileDatafactory>(path));
    EXPECT_EQ(read.Products().size(), 2);
    // A plan read from a file is there to be saved.
    EXPECT_TRUE(read.IsModified());
    ASSERT_TRUE(read.Save());
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "2");
    // Writes over the same file after saving. The distinct query gives the single word "saved"
    // only if no line kept another status.
    read.WriteFile(path);
    EXPECT_EQ(python("import sqlite3,sys\n"
                     "c=sqlite3.connect(sys.argv[1])\n"
                     "print(c.execute('select group_concat(distinct row_status) from order_products').fetchone()[0])\n",
                     {path}),
              "saved");
    // Rows marked as saved do not count as changes when read again. Otherwise opening and saving
    // the same file twice would order everything twice.
    TdmSupplierOrder again(db());
    again.ReadFile(path);
    EXPECT_FALSE(again.Save());
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "2");
}

TEST_P(OrderPlanningTest, AFileNotOursOrIncompleteOrNamingUnknownRowsIsRefusedAndThePlanStays)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.mpl");
    TdmSupplierOrder plan(db());
    products(plan);
    plan.AddOrderLine(line(p1, 1, 5, 100));
    plan.WriteFile(good);
    // Works on a copy, so the good file stays intact for the next case. The script prints nothing,
    // hence the comparison with "" below.
    const QString copyAndRun = QStringLiteral("import sqlite3,sys,shutil\n"
                                              "shutil.copy(sys.argv[1], sys.argv[2])\n"
                                              "c=sqlite3.connect(sys.argv[2])\n"
                                              "c.executescript(sys.argv[3])\n"
                                              "c.commit()\n");
    // Each refused database differs from the good file by one statement, so the expected message
    // can come only from that change.
    struct Case {
        const char *name, *sql; // run on a copy of the good file ("" for text)
        const char *message;     // part of the refusal
    } cases[] = {
        {"text.mpl", nullptr, "не является файлом плана заказов"},
        {"other.db", "pragma application_id=0;", "не является файлом плана заказов"},
        {"noorders.mpl", "drop table orders;", "нет таблицы orders"},
        {"product.mpl", "update order_products set sop_pr_id=99;", "таблица order_products, строка 1: нет товара с кодом 99"},
        {"supplier.mpl", "update orders set suo_supplier=9999;", "таблица orders, строка 1: нет поставщика с кодом 9999"},
        {"amount.mpl", "update order_products set sop_amount='много';", "столбец sop_amount: не число"},
        {"link.mpl", "update order_products set sop_suo_id_link=77;", "нет заказа с ключом 77"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // A null sql means a plain text file that is not a database at all.
        if (!c.sql) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("Артикул;Количество\n");
        } else {
            ASSERT_EQ(python(copyAndRun, {good, path, QString::fromLatin1(c.sql)}), "") << c.name;
        }
        TdmSupplierOrder read(db());
        // The good plan is loaded first, so that the check after the refusal can tell a plan left
        // as it was from one that was emptied or half replaced.
        read.ReadFile(good);
        try {
            read.ReadFile(path);
            // ADD_FAILURE does not leave the test, so the line count below and the remaining cases
            // are still checked.
            ADD_FAILURE() << c.name << " read";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.name << ": " << e.message().toStdString();
            // The user must be able to tell from the message which file was refused.
            EXPECT_TRUE(e.message().contains(path) || e.message().contains(c.name)) << e.message().toStdString();
        }
        EXPECT_EQ(read.Lines().size(), 1) << c.name;
    }
}

TEST_P(OrderPlanningTest, TheChessboardShowsSuppliersByPriceAndATypedQuantityMovesTheOrderedTotal)
{
    TdmSupplierOrder plan(db());
    // The pairs are product id and analog group. Products 1 and 3 share group 5 and so appear
    // together; 0 on product 2 means it has no analogs.
    for (const auto &[id, analog] : {std::pair{1, 5}, std::pair{2, 0}, std::pair{3, 5}}) {
        TPlanProduct p;
        p.id = id;
        p.analogId = analog;
        p.name = QStringLiteral("Товар %1").arg(id);
        p.suggestion = n(10);
        plan.AddProduct(p);
    }
    plan.AddOrderLine(line(p1, 1, 3, 10));        // Альфа at 10
    plan.AddOrderLine(line(p2, 1, 4, 8));         // Бета at 8: its section first
    plan.AddOrderLine(line(p2, 1, 2, 8));         // a second line of Бета: hidden, still counted
    plan.AddOrderLine(line(p1, 3, 1, 9, "USD", 2)); // the analog's supplier in dollars
    // Clears the mark left by filling the plan, so that the IsModified checks below answer for
    // chessboard edits alone.
    plan.SetModified(false);
    // The second argument is the product's index in the plan, not its id. The table posts its
    // edits into plan, so plan is declared first and outlives it.
    std::unique_ptr<TETable> t = BuildPlanChessboard(plan, 0);
    QStringList sections;
    for (const TSectionEntry &s : t->Sections())
        sections << s.cell->Caption;
    // The dollar section comes last although its price of 9 is below Альфа's 10: it belongs to the
    // analog, not to the product the chessboard was opened for.
    EXPECT_EQ(sections, (QStringList{"Всего", "Бета", "Альфа", "Альфа (USD)"}));
    ASSERT_EQ(t->RowCount(), 2); // the product and its analog
    EXPECT_EQ(t->RowCaption(1), "Товар 3");
    const auto text = [&](int column, int row) { return t->GetProp(column, row)->GetText(); };
    // After two total columns each supplier section takes four: Бета has 2 to 5, Альфа 6 to 9,
    // Альфа (USD) 10 to 13. Within a section the quantity is first, the price second and the
    // desired price fourth. The ordered total is 3 + 4 + 2 = 9, while Бета's own cell shows only
    // the 4 of its first line.
    EXPECT_EQ(QStringList({text(0, 0), text(1, 0), text(2, 0), text(3, 0), text(4, 0), text(6, 0)}),
              (QStringList{"10.00", "9.00", "4.00", "8.00", "**", "3.00"}));
    EXPECT_EQ(text(2, 1), ""); // the analog has no line of Бета
    EXPECT_EQ(text(10, 1), "1.00");
    // 5 typed over Альфа's 3: "Заказано" 9 becomes 11 at once; a negative is refused.
    ASSERT_TRUE(t->GetProp(6, 0)->SetText("5"));
    // 9 - 3 + 5 = 11, recalculated before anything is posted to the plan.
    EXPECT_EQ(text(1, 0), "11.00");
    EXPECT_FALSE(t->GetProp(9, 0)->SetText("-1"));
    // Column 9 is Альфа's desired price; a decimal comma is accepted.
    ASSERT_TRUE(t->GetProp(9, 0)->SetText("9,5"));
    // Typed values stay in the table until PostAll, so up to here the plan itself is unchanged.
    EXPECT_FALSE(plan.IsModified());
    t->PostAll();
    // Альфа's line was added first for product 1, so it is the first index.
    const TPlanLine &alpha = plan.Lines().at(plan.LinesOf(1).first());
    EXPECT_EQ(alpha.amount.toString(0), "5");
    EXPECT_EQ(alpha.desiredPrice.toString(2), "9.50");
    EXPECT_TRUE(plan.IsModified()); // edited only in the chessboard, still a change to save
    // A product without analogs: one row.
    EXPECT_EQ(BuildPlanChessboard(plan, 1)->RowCount(), 1);
}

// An add-in in the test itself: Work gets the host and the callback.
struct FakeAddIn {
    // Must stay the first member: prepare receives a pointer to iface and casts it to the whole
    // FakeAddIn.
    IMrlOrderPlanningAddIn iface;
    std::function<MRL_HRESULT(IMrlAddInHostInfo *, IMrlOrderPlanningCallback *)> work;
    static MRL_HRESULT prepare(IMrlOrderPlanningAddIn *p, intptr_t, IMrlAddInHostInfo *host, IMrlOrderPlanningCallback *cb,
                               IMrlNamedParams *)
    {
        return reinterpret_cast<FakeAddIn *>(p)->work(host, cb);
    }
};
// Follows the COM rule that the out pointer is set to null when an interface is refused.
MRL_HRESULT noInterface(IMrlOrderPlanningAddIn *, const MrlGuid *, void **out)
{
    *out = nullptr;
    return MRL_E_NOINTERFACE;
}
// Serves as both AddRef and Release. The fake lives on the test's stack, so the count is constant
// and releasing it frees nothing.
uint32_t oneRef(IMrlOrderPlanningAddIn *)
{
    return 1;
}
const IMrlOrderPlanningAddInVtbl kFakeVtbl{&noInterface, &oneRef, &oneRef, &FakeAddIn::prepare};

// Runs one statement through the host as an add-in would, without parameters. The buffer is zeroed
// first, so the text is terminated even if the host writes nothing into it.
QString query(IMrlAddInHostInfo *host, const char *sql)
{
    char buffer[256] = {};
    host->vtbl->QueryValue(host, sql, 0, nullptr, nullptr, buffer, int32_t(sizeof buffer));
    return QString::fromUtf8(buffer);
}

TEST_P(OrderPlanningTest, ATransactionTheAddInLeavesOpenIsRolledBackWhetherItSucceedsOrFails)
{
    struct Case {
        bool fails;
        bool refusedRecord; // a line of an unknown product
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case &c : cases) {
        FakeAddIn addIn{{&kFakeVtbl}, [&](IMrlAddInHostInfo *host, IMrlOrderPlanningCallback *) {
                            // A transaction is begun through the host and never committed, so the
                            // EUR row can remain only if somebody else commits it.
                            query(host, "BEGIN");
                            query(host, "INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('EUR', 'Евро')");
                            if (c.refusedRecord)
                                return MRL_S_OK;
                            return c.fails ? MRL_E_FAIL : MRL_S_OK;
                        }};
        TdmSupplierOrder plan(db());
        IMrlAddInHostInfo *host = NewOrderAddInHost(db());
        if (c.refusedRecord) {
            // inner is a copy of the first function, taken before work is replaced. Captured by
            // reference, work would call itself without end.
            addIn.work = [&, inner = addIn.work](IMrlAddInHostInfo *h, IMrlOrderPlanningCallback *cb) {
                inner(h, cb);
                // The host's own refusal, kept and raised after the call.
                try {
                    plan.AddOrderLine(line(p1, 99, 1, 1));
                } catch (const mrl::Error &) {
                    // The exception is turned into a result code here, so none passes through the
                    // add-in interface.
                    return MRL_E_FAIL;
                }
                return MRL_S_OK;
            };
        }
        // Catching inside the lambda lets the host be released and the database checked whether or
        // not the run raised.
        const bool raised = [&] {
            try {
                RunPlanningAddIn(plan, &addIn.iface, nullptr, host, nullptr);
                return false;
            } catch (const mrl::Error &) {
                return true;
            }
        }();
        host->vtbl->Release(host);
        EXPECT_EQ(raised, c.fails || c.refusedRecord) << c.fails;
        // The row is gone even when the add-in reported success: what it wants to keep it has to
        // commit itself.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM VALUTCOD WHERE CODVALUT = 'EUR'"), "0") << c.fails;
        mrl::db::Database conn = db();
        // False means there was no transaction left to roll back, so the run had already ended it.
        EXPECT_FALSE(conn.rollbackForeignTransaction()) << c.fails;
    }
}

TEST_P(OrderPlanningTest, ThePeriodIsAskedInAnyCaseAndOtherNamesComeFromTheCompanysParameters)
{
    db().exec("INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) VALUES ('Вид плана', 'plan_kind', 'недельный', 1)");
    // The dates are answered from these two arguments as ISO text, whatever the case of the name;
    // plan_kind is found in the table row inserted above.
    IMrlNamedParams *params = NewPlanningParams(db(), QDate(2026, 12, 1), QDate(2026, 12, 31));
    struct Case {
        const char *name, *value;
        bool found;
    } cases[] = {
        {"date_first", "2026-12-01", true}, {"DATE_FIRST", "2026-12-01", true}, {"Date_End", "2026-12-31", true},
        {"plan_kind", "недельный", true},   {"plan_file", "Параметр plan_file не настроен", false},
    };
    for (const Case &c : cases) {
        char buffer[256] = {};
        const MRL_HRESULT r = params->vtbl->GetParam(params, c.name, buffer, int32_t(sizeof buffer));
        EXPECT_EQ(!MRL_FAILED(r), c.found) << c.name;
        // The buffer is compared in both outcomes: on failure it carries the message instead of a
        // value.
        EXPECT_EQ(QString::fromUtf8(buffer), QString::fromUtf8(c.value)) << c.name;
    }
    params->vtbl->Release(params);
}

// Our planning add-in in an add-in folder of the test's, configured for
// both actions with Plan as its file.
class PlanningAddInTest : public OrderPlanningTest {
protected:
    QString configure(const QString &plan)
    {
        const QString folder = dir.path() + QStringLiteral("/exp");
        QDir().mkpath(folder);
        // QFile::copy does not overwrite, and a test may call configure several times, so the
        // earlier copy has to go first.
        QFile::remove(folder + "/libplan_orders.so");
        EXPECT_TRUE(QFile::copy(marel::testing::BuildTreePath(PLAN_ADDIN), folder + "/libplan_orders.so"));
        // Drops the settings of an earlier call, so only the plan file given now is configured.
        db().exec("DELETE FROM SCL_CONFIG");
        ConfigureDemoPlanning(db(), plan);
        return folder;
    }
    // Holds the plan files and the copied library, and is deleted with the fixture after each
    // test.
    QTemporaryDir dir;
};

TEST_P(PlanningAddInTest, ACsvPlanInTwoCurrenciesFillsTwoOrdersOfOneSupplier)
{
    const QString csv = dir.filePath("plan.csv");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte order mark must not become part of the first column name. The rows name one
    // supplier by code, П1, and by name, Альфа; an empty currency means roubles, and 3,5 has a
    // decimal comma.
    f.write("\xEF\xBB\xBF"
            "Артикул;Поставщик;Валюта;Количество;Цена;Цена в валюте;Описание\n"
            "A-1;П1;;5;100;;\"неделя 49; \"\"срочно\"\"\"\n"
            "B-2;Альфа;USD;2;300;3,5;\n"
            "B-2;П2;;1;290;;\n");
    // The add-in opens the file by its path, so the buffered text must be on disk before the plan
    // is filled.
    f.close();
    const QString folder = configure(csv);
    // Both planning actions read the same file and must give the same plan.
    for (const bool reorder : {false, true}) {
        TdmSupplierOrder plan(db());
        if (reorder)
            plan.Fill(*std::make_unique<TScriptingReorderDataFactory>(folder));
        else
            plan.Fill(*std::make_unique<TScriptingDataFactory>(QDate(2026, 12, 1), QDate(2026, 12, 7), folder));
        // Three rows name only two products, since B-2 occurs twice. Its suggestion below is the
        // sum of both rows, 2 + 1 = 3.
        ASSERT_EQ(plan.Products().size(), 2);
        EXPECT_EQ(plan.Products()[0].name, "Болт");
        EXPECT_EQ(plan.Products()[1].suggestion.toString(0), "3");
        ASSERT_EQ(plan.Orders().size(), 3);
        EXPECT_EQ(plan.Orders()[0].supplier, p1);
        EXPECT_EQ(plan.Orders()[0].description, "неделя 49; \"срочно\"") << "quoted, with the separator and quotes";
        EXPECT_EQ(plan.Orders()[1].supplier, p1);
        EXPECT_EQ(plan.Orders()[1].currency, "USD");
        EXPECT_EQ(plan.Lines()[1].currencyPrice.toString(2), "3.50");
        EXPECT_TRUE(plan.IsModified());
        // Filled: its rows are only edited from now on.
        EXPECT_THROW(plan.AddOrderLine(line(p1, 1, 1, 1)), mrl::Abort);
    }
}

TEST_P(PlanningAddInTest, ABadPlanFailsNamingFileRowAndColumnAndFillsNothing)
{
    // Row 1 is the header and row 2 is valid, so the error in row 3 also shows that the good row
    // before it is not kept. Currency and description columns are left out here without being
    // reported.
    const QString xlsx = dir.filePath("plan.xlsx");
    ASSERT_EQ(python("import openpyxl,sys\n"
                     "b=openpyxl.Workbook(); s=b.active\n"
                     "s.append(['Артикул','Поставщик','Количество','Цена'])\n"
                     "s.append(['A-1','П1',5,100.5])\n"
                     "s.append(['B-2','Нет такого',1,10])\n"
                     "b.save(sys.argv[1])\n",
                     {xlsx}),
              "");
    struct Case {
        const char *file; // CSV text, or null for the workbook
        const char *message;
    } cases[] = {
        {nullptr, "строка 3, столбец «Поставщик»: нет поставщика «Нет такого»"},
        {"Артикул;Поставщик;Количество;Цена\nZ-9;П1;1;1\n", "строка 2, столбец «Артикул»: нет товара с артикулом «Z-9»"},
        {"Артикул;Поставщик;Количество;Цена\nA-1;П1;пять;1\n", "строка 2, столбец «Количество»: «пять» не число"},
        {"Артикул;Поставщик;Цена\nA-1;П1;1\n", "нет столбца «Количество»"},
    };
    for (const Case &c : cases) {
        QString path = xlsx;
        if (c.file) {
            path = dir.filePath("bad.csv");
            QFile f(path);
            // The same bad.csv is reused by each text case, so it is truncated. The file closes at
            // the end of this block, before the add-in reads it.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.file);
        }
        const QString folder = configure(path);
        TdmSupplierOrder plan(db());
        try {
            plan.Fill(*std::make_unique<TScriptingReorderDataFactory>(folder));
            ADD_FAILURE() << c.message;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        // Rows read before the error must not reach the plan, nor may the failed attempt count as
        // a change.
        EXPECT_TRUE(plan.Products().isEmpty());
        EXPECT_FALSE(plan.IsModified());
    }
}

TEST_P(PlanningAddInTest, WithoutAConfiguredActionThePlanStaysEmpty)
{
    // With no action configured, Fill is expected to return without an error and without products.
    db().exec("DELETE FROM SCL_CONFIG");
    TdmSupplierOrder plan(db());
    plan.Fill(*std::make_unique<TScriptingReorderDataFactory>(dir.path()));
    EXPECT_TRUE(plan.Products().isEmpty());
}

// Instantiation goes by suite name, so the derived fixture needs a line of its own; it inherits
// the set-up but not the tests of OrderPlanningTest.
MAREL_DB_ENGINES(OrderPlanningTest);
MAREL_DB_ENGINES(PlanningAddInTest);

} // namespace
} // namespace orders
