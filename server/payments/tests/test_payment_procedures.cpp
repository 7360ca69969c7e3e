// Saving payments of goods lines: paid quantities follow the payments
// through saves and corrections, refusals write nothing, and numbers stay
// distinct and without gaps when workstations save at once.

#include "server/payments/tests/PaymentsDb.h"

#include "server/DemoCompany.h"
#include "platform/db/ProcedureClient.h"

#include <QSet>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

namespace {

using namespace pay_testing;

class PaymentProceduresTest : public PaymentsDbTest {};

TEST_P(PaymentProceduresTest, SavesLoadsAndCorrectsMovingThePaidQuantities)
{
    int doc = 0;
    const QList<qint64> rec = invoice({{"A1", 10}, {"A2", 5}}, &doc);
    const mrl::db::ProcResult r =
        pay(db(), {paidLine(1, rec[0], "A1", 10, sclad[0]), paidLine(2, rec[1], "A2", 2, sclad[0])}, {{"sclad", sclad[0]}});
    ASSERT_EQ(r.returnValue, 0);
    const int id = r.output("unicum_plt").toInt();
    EXPECT_EQ(r.output("n_plat_por").toInt(), 1);
    EXPECT_EQ(rowsOf("SELECT NUM_PREDMT, RECNO_MOVE, TYPDOCM_PR, KOLC_PREDM, SUM_PREDM, UNICUM_NUM FROM SCL_PMOV"
                     " WHERE UNICUM_PLT = :p ORDER BY NUM_PREDMT",
                     {{"p", id}}),
              QStringLiteral("1 %1 Р 10 100 %3 | 2 %2 Р 2 20 %3").arg(rec[0]).arg(rec[1]).arg(doc));
    // A line paid whole carries the paid mark, one paid in part does not.
    EXPECT_EQ(rowsOf("SELECT KOLC_OPL, SUM_OPL, OPLATA_SCH FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT",
                     {{"u", doc}}),
              "10 100 true | 2 20 false");
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}), "false true");
    EXPECT_EQ(db().scalar("SELECT OPLTDATE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toDate(), QDate(2026, 3, 20));
    EXPECT_EQ(count("TMP_MOVE"), 0);
    expectPaidEqualsPayments();

    // Loading gives the header, the lines in saved order with their goods line, and the requisites.
    ASSERT_EQ(mrl::db::callProcedure(db(), "INSERT_PLPOR",
                                     {{"unicum_plt", id}, {"n_plat_por", 1}, {"date_p_por", "20.03.2026"},
                                      {"platel_por", "ООО Покупатель"}, {"kbk_por", "18210102010011000110"},
                                      {"penydn_por", 3}})
                  .returnValue,
              0);
    db().exec("UPDATE SCL_ADDP SET NAME_POR = :t WHERE UNICUM_PLT = :p", {{"t", "за товар\r\nпо счету 1"}, {"p", id}});
    const mrl::db::ProcResult head = mrl::db::callProcedure(db(), "I_ZAGRUZ_PLAT", {{"unicum_plt", id}});
    EXPECT_EQ(head.resultSet().value(0, "L_NAME_POR").toString(), "Покупатель");
    const mrl::db::ProcResult lines = mrl::db::callProcedure(db(), "I_ZAGR_PMOVE", {{"unicum_plt", id}});
    ASSERT_EQ(lines.resultSet().rowCount(), 2);
    EXPECT_EQ(lines.resultSet().value(1, "RECNO").toLongLong(), rec[1]);
    EXPECT_EQ(lines.resultSet().value(1, "KOLC_PREDM_1").toDouble(), 5);
    EXPECT_EQ(lines.resultSet().value(1, "KOLC_OPL").toDouble(), 2);
    EXPECT_EQ(lines.resultSet().value(0, "NAME_ARTIC").toString(), "A1");
    const mrl::db::ProcResult order = mrl::db::callProcedure(db(), "I_ZAGR_PLATPOR", {{"unicum_plt", id}});
    EXPECT_EQ(order.resultSet().value(0, "KBK_Por").toString(), "18210102010011000110");
    EXPECT_EQ(order.resultSet().value(0, "NAME_POR").toString(), "за товар\r\nпо счету 1");
    const QString created = rowsOf("SELECT CREATEDATE, FAMILY FROM SCL_PLAT WHERE UNICUM_PLT = :p", {{"p", id}});
    EXPECT_TRUE(db().scalar("SELECT CORRDATE FROM SCL_PLAT WHERE UNICUM_PLT = :p", {{"p", id}}).isNull())
        << "a new payment is not a correction";
    const QDateTime beforeCorrection = QDateTime::currentDateTime().addSecs(-1);

    // Corrected to pay the rest of A2 only: A1 is released, the old rows go, the creation stays.
    const mrl::db::ProcResult c = pay(db(), {paidLine(1, rec[1], "A2", 5, sclad[0])},
                                      {{"corr_unicum", id}, {"n_plat_por", 1}, {"skip_test", true}, {"family", "other"}});
    ASSERT_EQ(c.returnValue, 0);
    const int id2 = c.output("unicum_plt").toInt();
    EXPECT_NE(id2, id);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PLAT WHERE UNICUM_PLT = :p", {{"p", id}}), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ADDP WHERE UNICUM_PLT = :p", {{"p", id}}), "0");
    EXPECT_EQ(rowsOf("SELECT CREATEDATE, FAMILY FROM SCL_PLAT WHERE UNICUM_PLT = :p", {{"p", id2}}), created);
    const QDateTime corrected = db().scalar("SELECT CORRDATE FROM SCL_PLAT WHERE UNICUM_PLT = :p", {{"p", id2}}).toDateTime();
    EXPECT_GE(corrected, beforeCorrection) << "the correction is dated by the server's clock";
    EXPECT_LE(corrected, QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(rowsOf("SELECT KOLC_OPL, OPLATA_SCH FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT", {{"u", doc}}),
              "0 false | 5 true");
    expectPaidEqualsPayments();

    // A second payment pays A1: the document is paid whole, dated by its latest payment.
    ASSERT_EQ(pay(db(), {paidLine(1, rec[0], "A1", 10, sclad[0])}, {{"date_p_por", "25.03.2026"}}).returnValue, 0);
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}), "true false");
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT", {{"u", doc}}),
              "true | true");
    EXPECT_EQ(db().scalar("SELECT OPLTDATE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toDate(), QDate(2026, 3, 25));
    expectPaidEqualsPayments();

    // A payment without lines, and the gone payment and document read as 7.
    EXPECT_EQ(pay(db(), {}, {{"sum_por", 500.0}, {"notovarost", 500.0}}).returnValue, 0);
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_ZAGRUZ_PLAT", {{"unicum_plt", id}}).returnValue, 7);
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_ZAGR_MOVE2PLAT", {{"unicum_num", 9999}}).returnValue, 7);
    const mrl::db::ProcResult goods = mrl::db::callProcedure(db(), "I_ZAGR_MOVE2PLAT", {{"unicum_num", doc}});
    EXPECT_EQ(goods.resultSet().rowCount(), 2);
    EXPECT_EQ(goods.resultSet().value(0, "KOLC_OPL").toDouble(), 10);
}

TEST_P(PaymentProceduresTest, RefusalsWriteNothing)
{
    int doc = 0;
    const QList<qint64> rec = invoice({{"A1", 10}, {"A2", 5}}, &doc);
    ASSERT_EQ(pay(db(), {paidLine(1, rec[1], "A2", 4, sclad[0])}, {{"n_plat_por", 77}}).returnValue, 0);
    const auto snapshot = [&] {
        return rowsOf("SELECT UNICUM_PLT, N_PLAT_POR FROM SCL_PLAT ORDER BY 1") + " / " +
            rowsOf("SELECT RECNO, KOLC_OPL, SUM_OPL FROM SCL_MOVE ORDER BY 1") + " / " +
            rowsOf("SELECT COUNT(*) FROM SCL_PMOV") + " / " + rowsOf("SELECT ID_SCLAD, NAME_USER, N_3 FROM NSF_ORG ORDER BY 1, 2");
    };
    const QString before = snapshot();
    TStagingLine million = paidLine(1, rec[0], "A1", 1, sclad[0]);
    million.sum = 1000000;
    const struct {
        const char *what;
        QList<TStagingLine> lines;
        mrl::db::Params extra;
        int code;
        const char *outs; // name_predm kolc_predm koltreb_pr num_predmt
        const char *message;
    } cases[] = {
        {"number exists", {paidLine(1, rec[0], "A1", 1, sclad[0])}, {{"n_plat_por", 77}}, 1, "", ""},
        {"overpaid", {paidLine(1, rec[0], "A1", 3, sclad[0]), paidLine(2, rec[1], "A2", 2, sclad[0])}, {}, 5, "A2 2 1 2",
         "Строка 2, артикул A2: оплачиваемое количество 2 больше неоплаченного остатка 1"},
        {"two lines of one goods line", {paidLine(1, rec[0], "A1", 6, sclad[0]), paidLine(2, rec[0], "A1", 6, sclad[0])}, {}, 5,
         "A1 6 4 2", ""},
        {"negative quantity", {paidLine(1, rec[0], "A1", 3, sclad[0]), paidLine(2, rec[1], "A2", -5, sclad[0])}, {}, 8, "",
         "Строка 2, артикул A2: оплачиваемое количество -5 меньше нуля"},
        {"a million for one unit of 10", {million}, {}, 9, "",
         "Строка 1, артикул A1: сумма 1000000.00 не соответствует цене товара в документе (1 x 10.00 = 10.00)"},
        {"goods line gone", {paidLine(1, 999999, "A1", 1, sclad[0])}, {}, 10, "",
         "Строка 1, артикул A1: оплачиваемая строка документа не найдена"},
        {"goods line gone, nothing paid", {paidLine(1, 999999, "A1", 0, sclad[0])}, {}, 10, "", ""},
        {"another article's line", {paidLine(1, rec[1], "A1", 1, sclad[0])}, {}, 10, "", ""},
        {"old payment gone", {paidLine(1, rec[0], "A1", 1, sclad[0])}, {{"corr_unicum", 4242}}, 7, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const mrl::db::ProcResult r = pay(db(), c.lines, c.extra);
        EXPECT_EQ(r.returnValue, c.code);
        if (*c.outs) {
            EXPECT_EQ(QStringList({r.output("name_predm").toString(), r.output("kolc_predm").toString(),
                                   r.output("koltreb_pr").toString(), r.output("num_predmt").toString()})
                          .join(' '),
                      c.outs);
        }
        if (*c.message) {
            EXPECT_EQ(r.output("message").toString(), QString::fromUtf8(c.message));
        }
        db().exec("DELETE FROM TMP_MOVE");
        EXPECT_EQ(snapshot(), before);
    }
    // An article gone from the catalogue after staging answers 4.
    const int staging = stage(db(), {paidLine(1, rec[0], "A1", 1, sclad[0])});
    db().exec("DELETE FROM SCL_ARTC WHERE COD_ARTIC = 'A1'");
    const mrl::db::ProcResult gone = pay(db(), {}, {{"unicum_tmp", staging}, {"sum_por", 10.0}, {"notovarost", 0.0}});
    EXPECT_EQ(gone.returnValue, 4);
    EXPECT_EQ(gone.output("name_predm").toString(), "A1");
    EXPECT_EQ(count("SCL_PLAT"), 1);
    expectPaidEqualsPayments();
}

// The header's sums are money, add up to the lines and the non-goods
// remainder, and the payment goes the way the documents it pays are paid.
// The procedures that store an import's payments take its sums through the
// checked conversion themselves: a sum not above zero, out of range or
// finer than kept, or a negative sales tax, is refused and nothing written.
TEST_P(PaymentProceduresTest, ImportedPaymentsRefuseImpossibleSums)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('00001', 'Мы', 'Я'), ('00007', 'Они', 'К')");
    const QString digits250(250, u'9');
    const struct {
        QVariant sum, tax;
        const char *refusal; // empty: stored
        bool bankOrderToo;   // the bank order has no sales tax
    } cases[] = {
        {1e19, 0.0, "«1e+19» вне допустимого (суммы меньше 100 000 000 000 по модулю)", true},
        {1e308, 0.0, "«1e+308» вне допустимого", true},
        {1e-300, 0.0, "«1e-300» не ноль, но меньше 0,0001 по модулю", true},
        {-100.0, 0.0, "«-100» не больше нуля", true},
        {0.0, 0.0, "«0» не больше нуля", true},
        {digits250, 0.0, "вне допустимого", true},
        {std::numeric_limits<double>::quiet_NaN(), 0.0, "«nan» не число", true},
        {100.0, -5.0, "Сумма налога с продаж «-5» меньше нуля", false},
        {100.0, 0.0, "", false},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal);
        ++number;
        const std::function<void()> platDoc = [&] {
            callProcedure(db(), "MRL_PLATDOC_INSERT",
                          {{"not_nal", 0}, {"prih", true}, {"cod_plat", "00007"}, {"cod_poluch", "00001"},
                           {"sum_doc", c.sum}, {"nazn", ""}, {"osnov", ""}, {"doc_num", number},
                           {"doc_date", QDate(2026, 3, 15)}, {"nalog_prod", c.tax}, {"id_scl", QVariant()}});
        };
        const std::function<void()> bankOrder = [&] {
            callProcedure(db(), "MRL_BANK_PAYMENT_INSERT",
                          {{"N_PLAT_POR", 1000 + number}, {"TYPE_POR", true},
                           {"DATE_P_POR", QDate(2026, 3, 15).startOfDay()}, {"SUM_POR", c.sum},
                           {"ORG_PREDM", "00007"}, {"ID_SCLAD", QVariant()}, {"PSTEL_POR", false}});
        };
        const int before = count("SCL_PLAT");
        int stored = 0;
        for (const auto &[call, refused] : {std::pair{platDoc, *c.refusal != 0}, std::pair{bankOrder, c.bankOrderToo}}) {
            try {
                call();
                ++stored;
                EXPECT_FALSE(refused) << "stored";
            } catch (const mrl::Error &e) {
                EXPECT_TRUE(refused) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
            }
        }
        EXPECT_EQ(count("SCL_PLAT"), before + stored);
    }
}

TEST_P(PaymentProceduresTest, HeadersAgreeWithTheirLinesAndTheirDocuments)
{
    const QList<qint64> sale = invoice({{"A1", 10}});
    const mrl::db::ProcResult bought = save(db(), srv::KindIncoming, {goodsLine(1, "A3", 10, sclad[0], srv::KindIncoming)});
    ASSERT_EQ(bought.returnValue, 0);
    const qint64 purchase =
        db().scalar("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", bought.output("unicum_num")}}).toLongLong();
    // A buyer's return: goods received back, the receipt invoice marked returned as the register marks it.
    const mrl::db::ProcResult back = save(db(), srv::KindIncoming, {goodsLine(1, "A2", 2, sclad[0], srv::KindIncoming)});
    ASSERT_EQ(back.returnValue, 0);
    db().exec("UPDATE SCL_MOVE SET VOZVRAT_PR = :t WHERE UNICUM_NUM = :u", {{"t", true}, {"u", back.output("unicum_num")}});
    const qint64 returned =
        db().scalar("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", back.output("unicum_num")}}).toLongLong();
    const auto snapshot = [&] {
        return rowsOf("SELECT UNICUM_PLT FROM SCL_PLAT ORDER BY 1") + " / " + rowsOf("SELECT COUNT(*) FROM SCL_PMOV") + " / " +
            rowsOf("SELECT RECNO, KOLC_OPL, SUM_OPL, SUMVAL_OPL FROM SCL_MOVE ORDER BY 1") + " / " +
            rowsOf("SELECT UNICUM_NUM, OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL ORDER BY 1");
    };
    const QString before = snapshot();
    const TStagingLine two = paidLine(1, sale[0], "A1", 2, sclad[0]); // 20 roubles
    TStagingLine twoAndABit = two;
    twoAndABit.sum = 20.004;
    const QString range = QStringLiteral(" (допустимы суммы меньше 100 000 000 000 по модулю)");
    const QString over = QStringLiteral("Сумма оплаченных товаров превышает общую сумму по документу");
    const struct {
        const char *what;
        QList<TStagingLine> lines;
        mrl::db::Params extra;
        int code;
        QString message;
    } cases[] = {
        {"the lines' sum", {two}, {}, 0, {}},
        {"with a non-goods remainder", {two}, {{"sum_por", 25.0}, {"notovarost", 5.0}}, 0, {}},
        {"the lines' total rounded", {twoAndABit}, {{"sum_por", 20.0}, {"notovarost", 0.0}}, 0, {}},
        {"no lines, all of it remainder", {}, {{"sclad", sclad[0]}, {"sum_por", 50.0}}, 0, {}},
        {"the largest sum", {two}, {{"sum_por", 99'999'999'999.99}}, 0, {}},
        {"no lines, remainder left out", {}, {{"sclad", sclad[0]}, {"sum_por", 50.0}, {"notovarost", 0.0}}, 13,
         "Сумма платежа 50.00 не равна сумме оплаченных товаров 0.00 и нетоварного остатка 0.00"},
        {"beyond the rounding", {two}, {{"sum_por", 20.01}, {"notovarost", 0.0}}, 13,
         "Сумма платежа 20.01 не равна сумме оплаченных товаров 20.00 и нетоварного остатка 0.00"},
        {"0 for paid goods", {two}, {{"sum_por", 0.0}, {"notovarost", 0.0}}, 13,
         "Сумма платежа 0.00 не равна сумме оплаченных товаров 20.00 и нетоварного остатка 0.00"},
        {"1e15", {two}, {{"sum_por", 1e15}}, 11, "Сумма платежа: недопустимая сумма «1e+15»" + range},
        {"a remainder of 1e308", {two}, {{"sum_por", 20.0}, {"notovarost", 1e308}}, 11,
         "Нетоварный остаток: недопустимая сумма «1e+308»" + range},
        {"not a number", {two}, {{"sum_por", "inf"}}, 11, "Сумма платежа: недопустимая сумма «inf»" + range},
        {"a currency sum of 1e15", {two}, {{"sumval_por", 1e15}}, 11,
         "Сумма платежа в валюте: недопустимая сумма «1e+15»" + range},
        {"a negative remainder", {two}, {{"sum_por", -1e9 + 20}, {"notovarost", -1e9}}, 12, over},
        {"the lines beyond the sum", {two}, {{"sum_por", 15.0}, {"notovarost", -5.0}}, 12, over},
        {"a negative currency remainder, settled in currency", {two},
         {{"valutroubl", false}, {"sumval_por", -3.0}, {"notovarval", -3.0}}, 12,
         "Валютная сумма оплаченных товаров превышает общую сумму по документу"},
        {"a payment out pays a sale", {two}, {{"type_por", false}}, 14,
         "Строка 1, артикул A1: товар по расходной накладной оплачивается приходным платежом"},
        {"a purchase paid out", {paidLine(1, purchase, "A3", 1, sclad[0])}, {{"type_por", false}}, 0, {}},
        {"a receipt pays a purchase", {paidLine(1, purchase, "A3", 1, sclad[0])}, {}, 14,
         "Строка 1, артикул A3: товар по приходной накладной оплачивается расходным платежом"},
        {"a buyer's return refunded", {paidLine(1, returned, "A2", 1, sclad[0])}, {{"type_por", false}}, 0, {}},
        {"a buyer's return paid in", {paidLine(1, returned, "A2", 1, sclad[0])}, {}, 14,
         "Строка 1, артикул A2: возврат по приходной накладной оплачивается расходным платежом"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.code == 0) {
            // Saved with its sum the lines' plus the remainder, and taken back for the next case.
            const mrl::db::InProcessProcedures inProcess(db());
            mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
            const mrl::db::ProcResult r = pay(db(), c.lines, c.extra);
            EXPECT_EQ(r.returnValue, 0) << r.output("message").toString().toStdString();
            EXPECT_NEAR(db().scalar("SELECT P.SUM_POR - P.NOTOVAROST - COALESCE((SELECT SUM(M.SUM_PREDM) FROM SCL_PMOV M"
                                    " WHERE M.UNICUM_PLT = P.UNICUM_PLT), 0) FROM SCL_PLAT P WHERE P.UNICUM_PLT = :p",
                                    {{"p", r.output("unicum_plt")}})
                            .toDouble(),
                        0.0, 0.005);
            if (c.extra.contains("sum_por")) {
                EXPECT_EQ(db().scalar("SELECT SUM_POR FROM SCL_PLAT WHERE UNICUM_PLT = :p", {{"p", r.output("unicum_plt")}})
                              .toDouble(),
                          c.extra.value("sum_por").toDouble());
            }
            tx.rollback();
            continue;
        }
        const mrl::db::ProcResult r = pay(db(), c.lines, c.extra);
        EXPECT_EQ(r.returnValue, c.code);
        EXPECT_EQ(r.output("message").toString(), c.message);
        db().exec("DELETE FROM TMP_MOVE");
        EXPECT_EQ(snapshot(), before);
    }
}

// A payment dated before its warehouses' closing date is refused for a
// login that may not change the closed period, as a document is; and so is
// the correction of one dated there.
TEST_P(PaymentProceduresTest, PaymentsKeepOutOfTheClosedPeriod)
{
    const QList<qint64> rec = invoice({{"A1", 10}});
    ASSERT_EQ(pay(db(), {paidLine(1, rec[0], "A1", 1, sclad[0])}).returnValue, 0); // 20 March
    const int early = db().scalar("SELECT MAX(UNICUM_PLT) FROM SCL_PLAT").toInt();
    const QString password = QStringLiteral("Пароль-1");
    const QString noClose = addClerkDenied(QStringLiteral("CORR_CLOSE"), QStringLiteral("Закрытый период"), password);
    // A second login denied only the right to change documents other than bills there.
    const QString noNotBill = addLogin(QStringLiteral("clerk2"), password);
    const QString role = addRole(QStringLiteral("clerks2"), {noNotBill});
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('CORR_CLOSE_NOTSCHET', '', 'Не счета', 1)");
    db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT 'CORR_CLOSE_NOTSCHET', GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g",
              {{"g", role}});
    db().exec("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s", {{"d", QDate(2026, 3, 25)}, {"s", sclad[0]}});

    const QString closed = QStringLiteral("Период закрыт! Ввод и коррекция запрещены");
    const struct {
        const char *what;
        QString login; // empty: the owner, who may change the closed period
        const char *date;
        bool withLine;
        int corrected;
        QString refusal;
    } cases[] = {
        {"the day before the closing", noClose, "24.03.2026", true, 0, closed},
        {"without lines, on the warehouse chosen", noClose, "24.03.2026", false, 0, closed},
        {"not a bill, for a login denied that", noNotBill, "24.03.2026", true, 0, closed},
        {"a payment of the closed period moved out of it", noClose, "26.03.2026", true, early, closed},
        {"the closing day", noClose, "25.03.2026", true, 0, {}},
        {"after it", noClose, "26.03.2026", false, 0, {}},
        {"by the owner", {}, "24.03.2026", true, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = rowsOf("SELECT UNICUM_PLT, DATE_P_POR FROM SCL_PLAT ORDER BY 1") + " / " +
            rowsOf("SELECT KOLC_OPL FROM SCL_MOVE ORDER BY RECNO");
        mrl::db::Database on = c.login.isEmpty() ? db() : connectAs(c.login, password);
        const mrl::db::Params extra{{"date_p_por", c.date}, {"sclad", sclad[0]}, {"sum_por", c.withLine ? 10.0 : 50.0},
                                    {"corr_unicum", c.corrected}, {"skip_test", c.corrected != 0}};
        QString refusal;
        try {
            const mrl::db::ProcResult r =
                pay(on, c.withLine ? QList<TStagingLine>{paidLine(1, rec[0], "A1", 1, sclad[0])} : QList<TStagingLine>{}, extra);
            EXPECT_EQ(r.returnValue, 0) << r.output("message").toString().toStdString();
        } catch (const mrl::Error &e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, c.refusal);
        if (!c.refusal.isEmpty()) {
            db().exec("DELETE FROM TMP_MOVE");
            EXPECT_EQ(rowsOf("SELECT UNICUM_PLT, DATE_P_POR FROM SCL_PLAT ORDER BY 1") + " / " +
                          rowsOf("SELECT KOLC_OPL FROM SCL_MOVE ORDER BY RECNO"),
                      before);
        }
    }
    expectPaidEqualsPayments();
}

TEST_P(PaymentProceduresTest, LineSumsFollowTheGoodsLinesPrice)
{
    // 10 units at 10 roubles; 10 units at 2 dollars (20 roubles when sold).
    const QList<qint64> rec = invoice({{"A1", 10}});
    TStagingLine dollars = goodsLine(1, "A2", 10, sclad[0]);
    dollars.sum = 200;
    dollars.currency = "USD";
    dollars.currencyPrice = 2;
    dollars.currencySum = 20;
    const mrl::db::ProcResult sale = save(db(), srv::KindOutgoing, {dollars});
    ASSERT_EQ(sale.returnValue, 0);
    const qint64 usd = db().scalar("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", sale.output("unicum_num")}})
                           .toLongLong();
    // Packed decimals: whole roubles, kopecks of the currency.
    const int wholeRoubles = 2 + 0 * 4 + 2 * 64;
    const struct {
        const char *what;
        qint64 record;
        const char *article;
        double quantity, sum, currencySum;
        QVariant isNalprod;
        int code;
    } cases[] = {
        {"at the price", rec[0], "A1", 3, 30, 0, {}, 0},
        {"within the rounding of 3 units", rec[0], "A1", 3, 30.07, 0, {}, 0},
        {"beyond the rounding", rec[0], "A1", 3, 30.09, 0, {}, 9},
        {"short of the price", rec[0], "A1", 3, 29.91, 0, {}, 9},
        {"whole roubles round wider", rec[0], "A1", 3, 37, 0, wholeRoubles, 0},
        {"whole roubles, beyond", rec[0], "A1", 3, 38.5, 0, wholeRoubles, 9},
        {"currency at its price, roubles at the day's rate", usd, "A2", 5, 475, 10, {}, 0},
        {"currency off its price", usd, "A2", 5, 100, 12, {}, 9},
        {"a currency line paid in roubles", usd, "A2", 5, 100, 0, {}, 0},
        {"a currency line paid in roubles, off", usd, "A2", 5, 475, 0, {}, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TStagingLine l = paidLine(1, c.record, c.article, c.quantity, sclad[0]);
        l.sum = c.sum;
        l.currencySum = c.currencySum;
        mrl::db::Params extra;
        if (c.isNalprod.isValid())
            extra.insert("is_nalprod", c.isNalprod);
        const mrl::db::InProcessProcedures inProcess(db());
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        const mrl::db::ProcResult r = pay(db(), {l}, extra);
        tx.rollback();
        EXPECT_EQ(r.returnValue, c.code) << r.output("message").toString().toStdString();
    }
    EXPECT_EQ(rowsOf("SELECT SUM_VALUT FROM SCL_MOVE WHERE RECNO = :r", {{"r", usd}}), "20");
    EXPECT_EQ(count("SCL_PLAT"), 0);
}

TEST_P(PaymentProceduresTest, NumbersFollowTheirScope)
{
    const int w1 = sclad[0], w2 = sclad[1];
    // Old payments numbered before the counters existed: the counter starts above them.
    db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, DATE_P_POR, ID_SCLAD, MY_ORG)"
              " VALUES (900, 40, :t, :t, :d, :s, 'ORGA')",
              {{"t", true}, {"d", QDate(2026, 1, 5)}, {"s", w1}});
    const struct {
        const char *what;
        bool through, byOrg, method;
        QList<std::tuple<int, QString, QVariant, int>> saves; // warehouse, own org, typed number, number given
    } cases[] = {
        {"per warehouse (no method row)", false, false, false,
         {{w1, "ORGA", {}, 41}, {w2, "ORGA", {}, 1}, {w1, "ORGB", {}, 42}, {w2, "", 10, 10}, {w2, "", {}, 11}}},
        {"through all warehouses", true, false, true, {{w1, "ORGA", {}, 41}, {w2, "ORGB", {}, 42}}},
        {"per warehouse and organisation", false, true, true, {{w1, "ORGA", {}, 41}, {w1, "ORGB", {}, 1}, {w2, "ORGA", {}, 1}}},
        {"through and per organisation", true, true, true, {{w2, "ORGA", {}, 41}, {w1, "ORGA", {}, 42}, {w1, "ORGC", {}, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("DELETE FROM NSF_ORG");
        db().exec("DELETE FROM SCL_PLAT WHERE UNICUM_PLT <> 900");
        if (c.method)
            db().exec("INSERT INTO NSF_ORG (ID_SCLAD, NAME_USER, N_3) VALUES (0, :k, 0)",
                      {{"k", srv::PaymentMethodKey(c.through, c.byOrg)}});
        for (const auto &[warehouse, org, typed, expected] : c.saves) {
            const mrl::db::ProcResult r = pay(db(), {}, {{"sclad", warehouse}, {"my_org", org}, {"n_plat_por", typed}});
            ASSERT_EQ(r.returnValue, 0);
            EXPECT_EQ(r.output("n_plat_por").toInt(), expected) << warehouse << " " << org.toStdString();
        }
    }
    EXPECT_EQ(srv::PaymentCounterKey(false, true, "ORGA"), QString(QChar(160)) + "РБORGA");
}

// A typed number another payment of the scope holds goes in with skip_test
// only for a login that may number payments alike, whatever its program sends.
TEST_P(PaymentProceduresTest, ADuplicateNumberGoesInOnlyWithTheRightToNumberAlike)
{
    const QString password = QStringLiteral("Пароль-1");
    const QString clerk = addClerkDenied(QStringLiteral("NumNotUnicPlt"), QStringLiteral("Повтор номера"), password);
    mrl::db::Database clerkDb = connectAs(clerk, password);
    const mrl::db::Params typed{{"sclad", sclad[0]}, {"n_plat_por", 500}};
    ASSERT_EQ(pay(db(), {}, typed).returnValue, srv::PaymentOk);
    const auto numbered = [this] { return db().scalar("SELECT COUNT(*) FROM SCL_PLAT WHERE N_PLAT_POR = 500").toInt(); };

    mrl::db::Params repeated = typed;
    repeated.insert("skip_test", true);
    EXPECT_EQ(pay(clerkDb, {}, typed).returnValue, srv::PaymentNumberExists);
    EXPECT_EQ(pay(clerkDb, {}, repeated).returnValue, srv::PaymentNumberExists) << "skip_test without the right";
    EXPECT_EQ(numbered(), 1);

    EXPECT_EQ(pay(db(), {}, typed).returnValue, srv::PaymentNumberExists);
    EXPECT_EQ(pay(db(), {}, repeated).returnValue, srv::PaymentOk);
    EXPECT_EQ(numbered(), 2);
}

TEST_P(PaymentProceduresTest, WorkstationsSavingAtOnceGetDistinctNumbersWithoutGaps)
{
    const QList<qint64> rec = invoice({{"A1", 10}});
    const int workstations = isPostgres() ? 8 : 4;
    const int each = 6;
    std::mutex m;
    QList<int> numbers, ids;
    QStringList errors;
    int lastUnitsPaid = 0, lastUnitsRefused = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < workstations; ++i)
        threads.emplace_back([&, i] {
            mrl::db::Database conn;
            try {
                conn = mrl::db::Database::open(params(), QStringLiteral("pay%1_").arg(i) + QUuid::createUuid().toString());
                for (int k = 0; k < each; ++k) {
                    const mrl::db::ProcResult r = pay(conn, {}, {{"sclad", sclad[0]}, {"sum_por", 1.0}});
                    std::lock_guard lock(m);
                    numbers << r.output("n_plat_por").toInt();
                    ids << r.output("unicum_plt").toInt();
                }
                // The last 10 units: only one of the first two payers gets them.
                if (i < 2) {
                    const mrl::db::ProcResult r = pay(conn, {paidLine(1, rec[0], "A1", 10, sclad[0])}, {{"sclad", sclad[0]}});
                    std::lock_guard lock(m);
                    (r.returnValue == 0 ? lastUnitsPaid : lastUnitsRefused) += 1;
                    if (r.returnValue == 0)
                        numbers << r.output("n_plat_por").toInt();
                    else if (r.returnValue != 5)
                        errors << QString::number(r.returnValue);
                }
            } catch (const std::exception &e) {
                std::lock_guard lock(m);
                errors << QString::fromUtf8(e.what());
            }
            if (!conn.isNull())
                conn.remove();
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(errors, QStringList{});
    EXPECT_EQ(lastUnitsPaid, 1);
    EXPECT_EQ(lastUnitsRefused, 1);
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int n = 1; n <= workstations * each + 1; ++n)
        expected << n;
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
    expectPaidEqualsPayments();
}

// Register marks and a document's tax-invoice number are written by their
// procedures: the payment mark with the login's own right, only tables of a
// fixed list, and a row that has gone is told as such.
TEST_P(PaymentProceduresTest, MarksAndTaxInvoiceNumbersGoThroughTheirProcedures)
{
    int doc = 0;
    const QList<qint64> rec = invoice({{"A1", 10}}, &doc);
    ASSERT_EQ(pay(db(), {paidLine(1, rec[0], "A1", 1, sclad[0])}).returnValue, 0);
    const int plt = db().scalar("SELECT MAX(UNICUM_PLT) FROM SCL_PLAT").toInt();
    const QString password = QStringLiteral("Пароль-1");
    const QString noMark = addClerkDenied(QStringLiteral("OTMET_PLATDOC"), QStringLiteral("Отметка"), password);
    const auto mark = [](mrl::db::Database on, const QString &table, const QVariant &key, bool value) {
        return mrl::db::callProcedure(on, "I_SET_OTMETKA", {{"table", table}, {"key", key}, {"value", value}})
            .output("rows")
            .toInt();
    };
    const auto marked = [this](const char *sql, const QVariant &key) { return db().scalar(sql, {{"k", key}}).toBool(); };

    EXPECT_EQ(mark(db(), "SCL_PLAT", plt, true), 1);
    EXPECT_TRUE(marked("SELECT OTMETKA FROM SCL_PLAT WHERE UNICUM_PLT = :k", plt));
    EXPECT_EQ(mark(db(), "scl_move", rec[0], true), 1);
    EXPECT_TRUE(marked("SELECT OTMETKA FROM SCL_MOVE WHERE RECNO = :k", rec[0]));
    EXPECT_EQ(mark(db(), "SCL_PLAT", 999999, false), 0);

    mrl::db::Database clerk = connectAs(noMark, password);
    EXPECT_EQ(mark(db(), "SCL_PLAT", plt, false), 1);
    try {
        mark(clerk, "SCL_PLAT", plt, true);
        ADD_FAILURE() << "a login denied the right marked a payment";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Отметка платежных документов Вам запрещена"));
    }
    EXPECT_FALSE(marked("SELECT OTMETKA FROM SCL_PLAT WHERE UNICUM_PLT = :k", plt));
    EXPECT_EQ(mark(clerk, "SCL_PLAT", plt, false), 1) << "unmarking is a right of its own";
    try {
        mark(db(), "MRL_USERS", 1, true);
        ADD_FAILURE() << "a table outside the list was written";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Отметки таблицы «MRL_USERS» не ведутся"));
    }

    const auto setNsf = [this](int id, const QString &number) {
        return mrl::db::callProcedure(db(), "I_SET_NSF_DOC", {{"unicum_num", id}, {"nsf", number}, {"sch_date", QDate(2026, 3, 31)}})
            .output("rows")
            .toInt();
    };
    EXPECT_EQ(setNsf(doc, QStringLiteral("  12345678901234567 ")), 1);
    EXPECT_EQ(db().scalar("SELECT NUMSCHETPL FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toString(),
              QStringLiteral("1234567890123"));
    EXPECT_EQ(db().scalar("SELECT SCH_DATE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toDate(), QDate(2026, 3, 31));
    EXPECT_EQ(setNsf(doc + 1000, QStringLiteral("7")), 0);
}

MAREL_DB_ENGINES(PaymentProceduresTest);

class DemoPaymentsTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoPaymentsTest, TheDemoCompanysPaymentsAddUp)
{
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    // Receipts and expenses, in cash and by bank, two in dollars (the
    // advance and the debtor's dollar invoice paid); each way
    // of paying numbers its payments from 1 on without gaps.
    EXPECT_EQ(rowsOf("SELECT TYPE_POR, NOT_NAL, COUNT(*) - MAX(N_PLAT_POR), MIN(N_PLAT_POR) FROM SCL_PLAT"
                     " WHERE FAMILY = 'Демо' GROUP BY TYPE_POR, NOT_NAL ORDER BY 1, 2"),
              "false false 0 1 | false true 0 1 | true false 0 1 | true true 0 1");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PLAT WHERE FAMILY = 'Демо' AND VALUTROUBL = :f", {{"f", false}}), "2");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ADDP WHERE NAME_POR IS NOT NULL"), "1");
    // One sale is paid whole, the others in part.
    EXPECT_GE(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE OPLATA_SCH = :t AND OPLTDATE IS NOT NULL", {{"t", true}}).toInt(), 1);
    EXPECT_GE(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE CHAST_OPLT = :t", {{"t", true}}).toInt(), 3);
    const QString key = "UNICUM_NUM, ID_SCLAD, NAME_PREDM, COALESCE(PARTIA, ''), SROK";
    EXPECT_EQ(rowsOf("SELECT " + key + ", SUM(KOLC_OPL) FROM SCL_MOVE WHERE COALESCE(KOLC_OPL, 0) <> 0 AND UNICUM_NUM IN"
                     " (SELECT UNICUM_NUM FROM SCL_PMOV) GROUP BY " + key + " ORDER BY 1, 2, 3"),
              rowsOf("SELECT " + key + ", SUM(KOLC_PREDM) FROM SCL_PMOV GROUP BY " + key + " ORDER BY 1, 2, 3"));
}

MAREL_DB_ENGINES(DemoPaymentsTest);

} // namespace
