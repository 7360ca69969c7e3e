// Supplier payments of the orders side: links above the supplier's sum are
// refused by the server, and "В склад..." makes a warehouse payment read
// back by tvrx_cs's own loads (I_ZAGRUZ_PLAT, I_ZAGR_PLATPOR): roubles or
// currency, bank or cash, a replacement on the login's own rights, and
// refusals that leave spm_unicum_plt and SCL_PLAT as they were.

#include "server/ProcedureRegistry.h"
#include "server/orders/PaymentLinkProcedures.h"
#include "server/period/PeriodMark.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace paymentlinks {

// Saves supplier payments through scm_save_payment, passes them to the warehouse side with
// scm_payment_to_warehouse and reads the result back through the warehouse program's own load
// procedures. The tie between the two sides is spm_unicum_plt, which holds the warehouse payment's
// number and reads as 0 before a transfer. Refusals come in two ways, as a thrown error or as a
// non-zero return value, and the tests check both along with what stayed stored. Sums are passed
// as integers of ten-thousandths: U is one whole unit, so 600 * U is 6000000.
constexpr qint64 U = 10000;

// Holds two partners, two proformas and a warehouse, plus helpers that wrap the procedures.
// Helpers taking a connection can run under another login; the reading helpers use db(), so what a
// refused login left behind is seen from outside it.
class PaymentLinksTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // The helpers call procedures by name, so these are installed before a test body runs.
        srv::installProcedures();
        m_warehouse = insertWarehouse(QStringLiteral("Склад заказов"));
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, BANK_USER, KPP) VALUES ('П1', 'Поставщик', 'ООО Поставщик', 'Банк П', '111'),"
                  " ('МЫ', 'Мы', 'ООО Мы', 'Банк М', '222')");
        // These ids are the defaults in save(): 102 pays and 101 receives. The codes tie them to
        // the _PARTNER rows above.
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (101, 'П1'), (102, 'МЫ')");
        // The new warehouse's id is stored as text in the id_sclad setting; the closed-period case
        // later marks this same warehouse.
        db().exec("INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) VALUES ('Склад', 'id_sclad', :w, 0),"
                  " ('Рег', 'USE_DOPREGN_SCL', 'False', 0)",
                  {{"w", QString::number(m_warehouse)}});
        // Each proforma is for 600, together 1200, so links can exceed a payment of 1000 while
        // each stays within its own proforma.
        for (int pf : {1, 2})
            db().exec("INSERT INTO scm_proforma (pf_id, pf_dopnomer, pf_supplier, pf_sum, pf_date, pf_cod_valut, pf_surcharge)"
                      " VALUES (:f, :f, 101, :s, :d, 'USD', 0)",
                      {{"f", pf}, {"s", 600 * U}, {"d", day}});
    }
    // An spm_id of 0 makes a new payment, another value changes that one; the id comes back either
    // way. sum2 is left out of the defaults so that the server derives it unless a test gives it.
    qint64 save(mrl::db::Database conn, QVariantMap fields, const QVariantList &links = {})
    {
        QVariantMap p{{"spm_id", 0}, {"payer", 102}, {"recipient", 101}, {"date", day}, {"sum", 1000 * U}, {"cod_valut", "EUR"},
                      {"cod_valut2", "USD"}, {"inum", 17}, {"snum", "по счету 1"}, {"nal", false}};
        // insert() replaces the value under an existing key and adds a new one, so a test names
        // just the fields that differ.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            p.insert(it.key(), it.value());
        p.insert("links", links);
        return mrl::db::callProcedure(conn, "scm_save_payment", p).output("spm_id").toLongLong();
    }
    static QVariantMap link(const char *action, int pf, qint64 sum) { return {{"action", action}, {"pf_id", pf}, {"sum", sum}}; }
    // Turns a call into a comparable text: the error's message, or (done) when nothing was thrown.
    // A non-zero return value is not an error here and also gives (done).
    static QString messageOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("(done)");
    }
    // A return value of 0 means stored, with the new number in unicum_plt; 1 means the payment
    // number is taken. skip_test asks to store it despite that.
    mrl::db::ProcResult transfer(mrl::db::Database conn, qint64 payment, bool skipTest = false)
    {
        return mrl::db::callProcedure(conn, "scm_payment_to_warehouse", {{"spm_id", payment}, {"skip_test", skipTest}});
    }
    // The warehouse payment as tvrx_cs loads it.
    QString loaded(int plt, const char *columns)
    {
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "I_ZAGRUZ_PLAT", {{"unicum_plt", plt}});
        if (r.returnValue != 0 || r.resultSet().rowCount() == 0)
            return QStringLiteral("(none)");
        QStringList cells;
        // Names are separated by single spaces and so are the cells, so an empty cell shows up as
        // two spaces in a row.
        for (const QString &c : QString::fromLatin1(columns).split(' '))
            cells << r.resultSet().value(0, c).toString();
        return cells.join(' ');
    }
    int addpRows(int plt)
    {
        return mrl::db::callProcedure(db(), "I_ZAGR_PLATPOR", {{"unicum_plt", plt}}).resultSet().rowCount();
    }
    // NULL and 0 both read as "0", meaning not transferred.
    QString unicumOf(qint64 payment)
    {
        return rowsOf("SELECT COALESCE(spm_unicum_plt, 0) FROM scm_payments WHERE spm_id = :m", {{"m", payment}});
    }
    const QDateTime day{QDate(2026, 12, 10), QTime(0, 0)};
    int m_warehouse = 0;
};

TEST_P(PaymentLinksTest, LinksStayWithinTheSuppliersSum)
{
    // The supplier's sum follows the payment's own unless given.
    const qint64 id = save(db(), {}, {link("insert", 1, 600 * U), link("insert", 2, 400 * U)});
    // With no sum2 given, 1000 * 10000 is taken over as it is, although the payment is in EUR and
    // the supplier's sum in USD.
    EXPECT_EQ(rowsOf("SELECT spm_sum2, COALESCE(spm_user_id, 0) FROM scm_payments"), "10000000 0");
    // 600 + 400.0001 is one ten-thousandth over 1000, the smallest excess the scale can express.
    EXPECT_EQ(messageOf([&] { save(db(), {{"spm_id", id}}, {link("update", 2, 400 * U + 1)}); }), "Вся сумма израсходована");
    // No links are sent, yet the stored 600 + 400 are held against the new sum of 900.
    EXPECT_EQ(messageOf([&] { save(db(), {{"spm_id", id}, {"sum2", 900 * U}}, {}); }), "Вся сумма израсходована");
    EXPECT_EQ(rowsOf("SELECT spp_pf_id, spp_sum FROM scm_pfpayment ORDER BY 1"), "1 6000000 | 2 4000000");
    // The same cut to 900 passes when one link shrinks in the same call: 600 + 300 fits exactly,
    // so the limit is inclusive and applies to the links as they stand after the change.
    ASSERT_EQ(messageOf([&] { save(db(), {{"spm_id", id}, {"sum2", 900 * U}}, {link("update", 2, 300 * U)}); }), "(done)");
    EXPECT_EQ(rowsOf("SELECT spm_sum2, spp_sum FROM scm_payments JOIN scm_pfpayment ON spp_spm_id = spm_id WHERE spp_pf_id = 2"),
              "9000000 3000000");
    // A payer the orders side does not know yet is made by its code.
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('НОВ', 'Новый')");
    save(db(), {{"payer", 0}, {"payer_n_user", "НОВ"}});
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_partner WHERE par_nuser = 'НОВ'"), "1");
}

TEST_P(PaymentLinksTest, TheTransferIsReadBackByTheWarehouseProgram)
{
    // A currency payment fills SUMVAL_POR and leaves SUM_POR at 0; an empty cod_valut2 turns that
    // round, and 9999999 reads back as 999.9999 with COD_VALUT empty.
    const struct {
        const char *what;
        QVariantMap fields;
        const char *plat; // SUM_POR SUMVAL_POR VALUTROUBL COD_VALUT NOT_NAL NOTOVAROST IST_INF
        int addp;
    } cases[] = {
        {"a bank payment in USD", {}, "0 1000 false USD true 0 Заказ-поставка", 1},
        {"a rouble payment", {{"cod_valut2", ""}, {"sum2", qint64(9999999)}, {"inum", 19}}, "999.9999 0 true  true 999.9999 Заказ-поставка", 1},
        {"a cash payment gets no requisites", {{"nal", true}, {"inum", 18}}, "0 1000 false USD false 0 Заказ-поставка", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = save(db(), c.fields);
        const mrl::db::ProcResult r = transfer(db(), id);
        ASSERT_EQ(r.returnValue, 0) << r.output("message").toString().toStdString();
        const int plt = r.output("unicum_plt").toInt();
        EXPECT_EQ(unicumOf(id), QString::number(plt));
        QString plat = loaded(plt, "SUM_POR SUMVAL_POR VALUTROUBL COD_VALUT NOT_NAL NOTOVAROST IST_INF");
        // A whole sum may be read as 1000 or 1000.0; the tail is dropped so that both match.
        plat.replace(QStringLiteral("1000.0"), QStringLiteral("1000"));
        EXPECT_EQ(plat, c.plat);
        EXPECT_EQ(addpRows(plt), c.addp);
        // This leaves the warehouse payment in SCL_PLAT with its number taken, which is why the
        // cases use different inum values.
        db().exec("DELETE FROM scm_payments");
    }
    // Three transfers share one source row instead of adding one each.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM _RECLAMA WHERE SIGNIFIC = :s", {{"s", QString::fromUtf8(srv::kPaymentSourceName)}}), "1");
}

TEST_P(PaymentLinksTest, ASecondTransferReplacesTheFirstOnTheLoginsRights)
{
    const qint64 id = save(db(), {});
    const int first = transfer(db(), id).output("unicum_plt").toInt();
    const int second = transfer(db(), id).output("unicum_plt").toInt();
    // A replacement gets a new number and the old payment is gone, so a number kept from an
    // earlier transfer no longer loads.
    EXPECT_NE(second, first);
    EXPECT_EQ(loaded(first, "UNICUM_PLT"), "(none)");
    EXPECT_EQ(addpRows(second), 1);
    EXPECT_EQ(unicumOf(id), QString::number(second));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PLAT"), "1");

    // A login denied CORR_PLAT must not replace the payment: the call throws, and both the link
    // and the stored payment stay as the second transfer left them.
    mrl::db::Database clerk = connectDenied(QStringLiteral("CORR_PLAT"));
    EXPECT_NE(messageOf([&] { transfer(clerk, id); }), "(done)");
    EXPECT_EQ(unicumOf(id), QString::number(second));
    EXPECT_EQ(loaded(second, "UNICUM_PLT"), QString::number(second));
}

TEST_P(PaymentLinksTest, ARefusedTransferWritesNothing)
{
    const qint64 id = save(db(), {});
    const struct {
        const char *what;
        // before sets up the obstacle and after removes it, so that the next case meets its own
        // obstacle alone.
        std::function<void()> before, after;
        QString message; // empty: an answer of INSERT_PLAT
        int answer;
    } cases[] = {
        {"a supplier currency code of five characters",
         [&] { db().exec("UPDATE scm_payments SET spm_cod_valut2 = 'USDXX'"); },
         [&] { db().exec("UPDATE scm_payments SET spm_cod_valut2 = 'USD'"); },
         QStringLiteral("Код валюты поставщика «USDXX» длиннее четырех символов"), 0},
        {"a period being closed",
         [&] { srv::SetPeriodMark(db(), {m_warehouse}, QStringLiteral("тест")); },
         [&] { srv::LiftPeriodMark(db(), {m_warehouse}); },
         QString::fromUtf8(srv::PeriodMarkRefusalText).arg(QStringLiteral("Склад заказов"), QStringLiteral("тест")), 0},
        {"the number taken by another payment out of the bank",
         [&] {
             const qint64 other = save(db(), {{"inum", 17}});
             // A failed ASSERT leaves just this lambda, not the test.
             ASSERT_EQ(transfer(db(), other).returnValue, 0);
             // The payment goes but its warehouse row stays, so number 17 is still taken when the
             // payment under test, also 17, is transferred.
             db().exec("DELETE FROM scm_payments WHERE spm_id = :m", {{"m", other}});
         },
         [] {}, QString(), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // Taken after before(), so the other payment's row in the last case counts as already
        // there.
        const QString plats = rowsOf("SELECT UNICUM_PLT FROM SCL_PLAT ORDER BY 1");
        if (c.message.isEmpty()) {
            EXPECT_EQ(transfer(db(), id).returnValue, c.answer);
        } else {
            // The first 20 characters are compared, which for the currency case ends before the
            // quoted code. The second transfer runs just when the check fails, to print the
            // message.
            EXPECT_TRUE(messageOf([&] { transfer(db(), id); }).startsWith(c.message.left(20))) << messageOf([&] { transfer(db(), id); }).toStdString();
        }
        EXPECT_EQ(unicumOf(id), "0");
        EXPECT_EQ(rowsOf("SELECT UNICUM_PLT FROM SCL_PLAT ORDER BY 1"), plats);
        c.after();
    }
}

TEST_P(PaymentLinksTest, ANumberTakenIsStoredAgainOnlyOnTheLoginsRight)
{
    const qint64 other = save(db(), {{"inum", 17}});
    ASSERT_EQ(transfer(db(), other).returnValue, 0);
    // Two payments may carry number 17 on the orders side; the clash appears at the transfer.
    const qint64 id = save(db(), {{"inum", 17}});
    const mrl::db::ProcResult asked = transfer(db(), id);
    EXPECT_EQ(asked.returnValue, 1);
    EXPECT_TRUE(asked.output("may_repeat").toBool());
    mrl::db::Database clerk = connectDenied(QStringLiteral("NumNotUnicPlt"));
    // Without NumNotUnicPlt, skip_test changes nothing: the answer is still 1, and may_repeat is
    // false, so a repeat is not offered.
    const mrl::db::ProcResult refused = transfer(clerk, id, true);
    EXPECT_EQ(refused.returnValue, 1);
    EXPECT_FALSE(refused.output("may_repeat").toBool());
    EXPECT_EQ(unicumOf(id), "0");
    // The same request from the login that was offered the repeat stores a second payment numbered
    // 17.
    const mrl::db::ProcResult repeated = transfer(db(), id, true);
    ASSERT_EQ(repeated.returnValue, 0);
    EXPECT_EQ(loaded(repeated.output("unicum_plt").toInt(), "N_PLAT_POR"), "17");
}

MAREL_DB_ENGINES(PaymentLinksTest);

} // namespace paymentlinks
