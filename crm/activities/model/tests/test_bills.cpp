// Bills of the CRM: the line arithmetic and its load-back, the save as an
// unaccounted bill read back by plain SQL (header, lines, requisites, the
// number of its scope), corrections and deletions the accounting took over
// meanwhile, the server's own stock, rights and closed-period tests, the
// delivery line's weight and the bill settings (both engines); two
// workstations saving at once get numbers of their own.

#include "crm/activities/model/Bill.h"

#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace crm {
namespace {

TEST(BillLine, TaxOnTopOrInsideAndTheLoadBack)
{
    struct Case {
        double quantity, price, rate;
        double tax, sum, gross; // after RecalcBillLine
        double loadedPrice, loadedRate;
    } cases[] = {
        {3, 100.00, 20, 60.00, 360.00, 120.00, 100.00, 20},
        {3, 120.00, -20, -60.00, 360.00, 120.00, 120.00, -20},
        {3, 100.00, 0, 0, 300.00, 100.00, 100.00, 0},
        {0, 100.00, 20, 0, 0, 100.00, 100.00, 0}, // quantity 0 loads with rate 0
        // Halves at the boundary go away from zero: the price 0.125 counts as 0.13, 0.335 as 0.34.
        {1, 0.125, 0, 0, 0.13, 0.125, 0.125, 0},
        {2, 0.335, 50, 0.34, 1.02, 0.505, 0.335, 50},
    };
    for (const Case &c : cases) {
        TBillLine l;
        l.quantity = c.quantity;
        l.price = c.price;
        l.rate = c.rate;
        RecalcBillLine(l, 2);
        EXPECT_DOUBLE_EQ(l.tax, c.tax) << c.quantity << " x " << c.price << " at " << c.rate;
        EXPECT_DOUBLE_EQ(l.sum, c.sum) << c.quantity << " x " << c.price << " at " << c.rate;
        EXPECT_NEAR(BillLineGrossPrice(l, 2), c.gross, 1e-9) << c.price;
        const TBillLine back = StoredBillLine(1, "A", "", l.quantity, BillLineGrossPrice(l, 2), l.tax, l.sum);
        EXPECT_NEAR(back.price, c.loadedPrice, 1e-9) << c.price << " at " << c.rate;
        EXPECT_EQ(back.rate, c.loadedRate) << c.price << " at " << c.rate;
    }
    EXPECT_EQ(BillRoundingFlags(2), 10);
    EXPECT_EQ(BillRoundingDigits(10), 2);
    EXPECT_EQ(BillRoundingDigits(4 * 3 + 2), 3);
    EXPECT_EQ(BillRoundingDigits(12), 2); // bit 1 unset: nothing kept
}

TEST(BillLines, NumbersStayWithoutGapsAndAnArticleComesOnce)
{
    TBill bill;
    for (const char *a : {"A1", "A2", "A3", "A4"}) {
        TBillLine l;
        l.article = a;
        l.quantity = 1;
        l.price = 10;
        bill.AddLine(l);
    }
    bill.RemoveLine(1);
    QStringList numbered;
    for (const TBillLine &l : bill.Lines())
        numbered << QStringLiteral("%1 %2").arg(l.number).arg(l.article);
    EXPECT_EQ(numbered.join(", "), "1 A1, 2 A3, 3 A4");
    TBillLine again;
    again.article = "A3";
    try {
        bill.AddLine(again);
        ADD_FAILURE() << "a second line of A3";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), kDuplicateGoodsText);
    }
    TBillLine fifth;
    fifth.article = "A5";
    bill.AddLine(fifth);
    EXPECT_EQ(bill.Lines().back().number, 4);
    EXPECT_DOUBLE_EQ(bill.Total(), 30);
}

class BillsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        sclad = insertWarehouse(QStringLiteral("Основной"));
        other = insertWarehouse(QStringLiteral("Второй"));
        for (const auto &[article, stock, cash, bank, weight] :
             {std::tuple{"A1", 100.0, 90.0, 100.0, 2.5}, std::tuple{"A2", 10.0, 45.0, 50.0, 0.0},
              std::tuple{"DLV", 0.0, 0.0, 0.0, 0.0}})
            for (int w : {sclad, other})
                db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH,"
                          " CENA_ARTIC, CENA_BZNAL, NAL1_ART, NAL2_ART, VES_EDINIC) VALUES (:a, :s, :n, :q, :q, :q, :c,"
                          " :b, 20, 0, :v)",
                          {{"a", article}, {"s", w}, {"n", QStringLiteral("Товар ") + article}, {"q", stock},
                           {"c", cash}, {"b", bank}, {"v", weight}});
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, ADRES_USER, PST_B_USER, TEL1_USER) VALUES"
                  " ('K01', 'ООО Покупатель', 'ООО \"Покупатель\"', 'Москва, ул. Лесная, 1', '7701000001', '+7 495 1'),"
                  " ('MY', 'ООО Продавец', 'ООО \"Продавец\"', 'Москва, ул. Садовая, 2', '7702000002', '+7 495 2')");
    }
    TBill newBill(const QList<std::pair<const char *, double>> &lines)
    {
        TBill bill;
        bill.SetWarehouse(sclad);
        bill.SetCustomer("K01");
        bill.SetMyOrganization("ООО Продавец");
        bill.SetControlDate(QDateTime(QDate::currentDate().addDays(7), QTime(12, 0)));
        for (const auto &[article, quantity] : lines) {
            TBillLine l = BillLineOf(db(), sclad, article, false);
            l.quantity = quantity;
            bill.AddLine(l);
        }
        return bill;
    }
    QString refusalOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("(saved)");
    }
    int count(const QString &table) { return db().scalar("SELECT COUNT(*) FROM " + table).toInt(); }

    int sclad = 0, other = 0;
};

TEST_P(BillsTest, ASavedBillIsAnUnaccountedBillWithItsLinesRequisitesAndTheNextNumberOfItsScope)
{
    TBill bill = newBill({{"A1", 3}, {"A2", 2}});
    bill.SetNote("5");
    bill.Save(db());
    ASSERT_TRUE(bill.Stored());
    EXPECT_EQ(rowsOf("SELECT TYPE_DOC, CASE WHEN STND_UCHET = :t THEN 1 ELSE 0 END, N_PLAT_POR, SUM_POR, BRIEFORG,"
                     " ORGANIZNKL, MY_ORGANIZ, FAMILY, PRIMECH_NC, IS_NALPROD, ID_SCLAD FROM SCL_NAKL WHERE UNICUM_NUM = :u",
                     {{"u", bill.BillNumber()}, {"t", true}}),
              QStringLiteral("С 0 1 480 K01 ООО Покупатель ООО Продавец %1 5 10 %2").arg(params().user).arg(sclad));
    // 3 x 100 + 20 % = 360 (tax 60, price with tax 120); 2 x 50 + 20 % = 120.
    EXPECT_EQ(rowsOf("SELECT NUM_PREDMT, NAME_PREDM, KOLC_PREDM, CENA_PREDM, NALOGMONEY, SUM_PREDM, TYPDOCM_PR FROM"
                     " SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT",
                     {{"u", bill.BillNumber()}}),
              "1 A1 3 120 60 360 С | 2 A2 2 60 20 120 С");
    EXPECT_EQ(rowsOf("SELECT PLATEL_POR, L_ADRESS_P, L_INN_POR, L_TEL1_PLA, POLCH_POR, C_ADRESS_P, C_INN_POR FROM SCL_ADDN"
                     " WHERE UNICUM_NUM = :u",
                     {{"u", bill.BillNumber()}}),
              "ООО \"Покупатель\" Москва, ул. Лесная, 1 7701000001 +7 495 1 ООО \"Продавец\" Москва, ул. Садовая, 2 7702000002");

    // Two workstations saving at the same moment, each on its own
    // connection: every bill takes a number of its own, none skipped.
    constexpr int perWorkstation = 6;
    std::vector<std::vector<TBill>> bills(2);
    for (auto &own : bills)
        for (int i = 0; i < perWorkstation; ++i)
            own.push_back(newBill({{"A1", 1}}));
    std::mutex m;
    QStringList failures;
    QList<int> numbers;
    std::latch start(2);
    std::vector<std::thread> workstations;
    for (int w = 0; w < 2; ++w)
        workstations.emplace_back([&, w] {
            mrl::db::Database conn;
            try {
                conn = mrl::db::Database::open(params(), QStringLiteral("bills-%1-").arg(w) + QUuid::createUuid().toString());
                start.arrive_and_wait();
                for (TBill &b : bills[w]) {
                    b.Save(conn);
                    std::lock_guard lock(m);
                    numbers << conn.scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", b.BillNumber()}}).toInt();
                }
            } catch (const std::exception &e) {
                std::lock_guard lock(m);
                failures << QString::fromUtf8(e.what());
            }
            if (!conn.isNull())
                conn.remove();
        });
    for (auto &t : workstations)
        t.join();
    EXPECT_EQ(failures, QStringList());
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int n = 2; n <= 2 * perWorkstation + 1; ++n)
        expected << n;
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(rowsOf("SELECT count(DISTINCT N_PLAT_POR), count(*) FROM SCL_NAKL"),
              QStringLiteral("%1 %1").arg(2 * perWorkstation + 1));
    EXPECT_EQ(rowsOf("SELECT count(*) FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"),
              QString::number(2 * perWorkstation + 2));

    // Loaded back, the lines give the same prices and rates.
    TBill loaded;
    loaded.LoadForEdit(db(), bill.BillNumber());
    EXPECT_EQ(loaded.Customer(), "K01");
    EXPECT_EQ(loaded.Note(), "5");
    ASSERT_EQ(loaded.Lines().size(), 2);
    EXPECT_DOUBLE_EQ(loaded.Lines()[0].price, 100);
    EXPECT_EQ(loaded.Lines()[0].rate, 20);
    EXPECT_DOUBLE_EQ(loaded.Total(), 480);
    EXPECT_FALSE(loaded.Modified());
}

TEST_P(BillsTest, ACorrectionReplacesTheBillAndIsRefusedOnceTheAccountingTookItOver)
{
    TBill bill = newBill({{"A1", 3}});
    bill.Save(db());
    const int first = bill.BillNumber();
    // Unchanged: nothing is sent.
    bill.Save(db());
    EXPECT_EQ(bill.BillNumber(), first);
    bill.SetQuantity(0, 4);
    bill.Save(db());
    EXPECT_NE(bill.BillNumber(), first);
    EXPECT_EQ(rowsOf("SELECT N_PLAT_POR, SUM_POR, WHO_CORR FROM SCL_NAKL"), QStringLiteral("1 480 %1").arg(params().user));
    EXPECT_EQ(count("SCL_ADDN"), 1);
    EXPECT_EQ(refusalOf([&] { bill.SetWarehouse(other); }), "Нельзя менять склад при сохраненном документе");
    EXPECT_EQ(refusalOf([&] { bill.SetCustomer("MY"); }), "Нельзя менять организацию при сохраненном документе");

    // Another workstation's correction meanwhile: this one is refused.
    TBill stale;
    stale.LoadForEdit(db(), bill.BillNumber());
    bill.SetQuantity(0, 5);
    bill.Save(db());
    stale.SetQuantity(0, 6);
    EXPECT_EQ(refusalOf([&] { stale.Save(db()); }), "Документ изменен на другом рабочем месте после загрузки.");

    // The accounting takes it over: neither correction nor deletion.
    db().exec("UPDATE SCL_NAKL SET STND_UCHET = :t WHERE UNICUM_NUM = :u", {{"t", true}, {"u", bill.BillNumber()}});
    bill.SetQuantity(0, 1);
    EXPECT_EQ(refusalOf([&] { bill.Save(db()); }), "УЧИТЫВАЕМЫЕ счета коррекции не подлежат.");
    EXPECT_EQ(refusalOf([&] { DeleteUnaccountedBill(db(), bill.BillNumber()); }),
              "Удаление УЧИТЫВАЕМЫХ счетов невозможно.");
    EXPECT_EQ(rowsOf("SELECT KOLC_PREDM FROM SCL_MOVE"), "5");

    // An unaccounted one the free stock covers becomes accounted at the server's word.
    TBill covered = newBill({{"A2", 2}});
    covered.Save(db());
    EXPECT_TRUE(MakeBillAccounted(db(), covered.BillNumber()).startsWith("Счет переведен в учитываемые: № "));
    EXPECT_EQ(refusalOf([&] { DeleteUnaccountedBill(db(), covered.BillNumber()); }),
              "Удаление УЧИТЫВАЕМЫХ счетов невозможно.");
    EXPECT_EQ(MakeBillAccounted(db(), covered.BillNumber()), "Счет уже учитываемый");

    // An unaccounted one goes with its lines and requisites.
    TBill loose = newBill({{"A2", 1}});
    loose.Save(db());
    DeleteUnaccountedBill(db(), loose.BillNumber());
    EXPECT_EQ(count("SCL_NAKL"), 2);
    EXPECT_EQ(count("SCL_ADDN"), 2);
    EXPECT_EQ(refusalOf([&] { DeleteUnaccountedBill(db(), loose.BillNumber()); }), "Счет уже удален");
}

TEST_P(BillsTest, TheServerTestsStockRightsAndTheClosedPeriodForTheLogin)
{
    const auto kept = [this] { return QStringLiteral("%1 %2").arg(count("SCL_NAKL")).arg(count("SCL_MOVE")); };
    EXPECT_EQ(refusalOf([&] { newBill({}).Save(db()); }), "нет товаров");
    // An unaccounted bill holds no stock: beyond the free balance it is saved and the balances stay.
    EXPECT_EQ(refusalOf([&] { newBill({{"A2", 11}}).Save(db()); }), "(saved)");
    EXPECT_EQ(rowsOf("SELECT KON_KOLCH, REZ_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = 'A2' AND ID_SCLAD = :s", {{"s", sclad}}),
              "10 10");
    // An article missing from the warehouse's catalogue.
    TBill unknown = newBill({});
    TBillLine ghost;
    ghost.article = "NOPE";
    ghost.quantity = 1;
    unknown.AddLine(ghost);
    EXPECT_EQ(refusalOf([&] { unknown.Save(db()); }), "Товар с артикулом NOPE отсутствует в справочнике товаров!");
    // The closed period, for a login that may not change it.
    db().exec("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s", {{"d", QDate::currentDate().addDays(1)}, {"s", sclad}});
    mrl::db::Database clerk = connectDenied(QStringLiteral("CORR_CLOSE"));
    EXPECT_EQ(refusalOf([&] { newBill({{"A1", 1}}).Save(clerk); }), "Период закрыт! Ввод и коррекция запрещены");
    EXPECT_EQ(kept(), "1 1");
    // The owner may.
    EXPECT_EQ(refusalOf([&] { newBill({{"A1", 1}}).Save(db()); }), "(saved)");
    EXPECT_EQ(kept(), "2 2");
}

TEST_P(BillsTest, TheDeliveryLineWeighsTheBillOrSaysWhyNot)
{
    TBill bill = newBill({{"A1", 4}});
    struct Case {
        const char *article;
        QList<std::pair<const char *, double>> lines;
        const char *refusal;
        double weight;
    } cases[] = {
        {"DLV", {{"A1", 4}}, "", 10}, // 2.5 kg x 4
        {"", {{"A1", 4}}, "Внимание!\nНе задан артикул доставки для текущего склада.\nРасчет стоимости доставки отменен.", 0},
        {"XX", {{"A1", 4}}, "Внимание!\nАртикул товара доставки не найден в справочнике товаров.\nРасчет стоимости доставки отменен.", 0},
        {"DLV", {{"A1", 1}, {"A2", 1}}, "Внимание!\nДля товара с артикулом <A2> не задан вес.\nРасчет стоимости доставки отменен.", 0},
    };
    for (const Case &c : cases) {
        const TDeliveryPlan plan = PlanDeliveryLine(db(), newBill(c.lines), QString::fromUtf8(c.article));
        EXPECT_EQ(plan.refusal, QString::fromUtf8(c.refusal)) << c.article;
        EXPECT_DOUBLE_EQ(plan.weight, c.weight) << c.article;
    }
    const TDeliveryPlan plan = PlanDeliveryLine(db(), bill, "DLV");
    TBillLine line = plan.line;
    line.price = 350.5; // the cost dialog's
    bill.AddLine(line);
    EXPECT_EQ(bill.Lines().back().article, "DLV");
    EXPECT_EQ(bill.Lines().back().rate, 20);
    EXPECT_DOUBLE_EQ(bill.Lines().back().sum, 420.6);
    EXPECT_EQ(refusalOf([&] { bill.AddLine(line); }), kDuplicateGoodsText);
}

TEST_P(BillsTest, PaymentFormRepricesAndSettingsAreWrittenOnlyWhenTheDaysParse)
{
    TBill bill = newBill({{"A1", 2}});
    EXPECT_DOUBLE_EQ(bill.Total(), 240);
    bill.SetCashPayment(db(), true);
    EXPECT_DOUBLE_EQ(bill.Lines()[0].price, 90);
    EXPECT_DOUBLE_EQ(bill.Total(), 216);

    QTemporaryDir dir;
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    tvrx::TIniStorage ini(store, kBillSettingsSection);
    QList<TBillWarehouseSettings> rows = ReadBillSettings(db(), ini);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, "Второй"); // by name
    rows[1].seller = "MY";
    rows[1].deliveryArticle = "DLV";
    for (const char *bad : {"", "7a", "1,5"})
        EXPECT_FALSE(WriteBillSettings(ini, QString::fromUtf8(bad), rows)) << bad;
    EXPECT_EQ(ini.ReadString(QStringLiteral("S%1").arg(sclad), "none"), "none");
    EXPECT_TRUE(WriteBillSettings(ini, " 0 ", rows));
    EXPECT_EQ(ini.ReadInteger("ContrlDatePlus", 7), 0);
    EXPECT_EQ(ReadBillSettings(db(), ini)[1].seller, "MY");
    EXPECT_EQ(ReadBillSettings(db(), ini)[1].deliveryArticle, "DLV");
}

MAREL_DB_ENGINES(BillsTest);

} // namespace
} // namespace crm
