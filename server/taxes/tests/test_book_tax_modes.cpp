// The VAT books' modes of the split: a payment's lines, its prepaid part, a
// payment's part for one document, the differences of a payment and of a
// document against what was shipped, the firm's share of a line, and the
// rounding of halves.

#include "server/ProcedureRegistry.h"
#include "server/taxes/TaxProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

using srv::TVatSplit;

// One paid line of a payment as SetUp writes it to SCL_PMOV. The payment and doc ids tie it to
// SCL_PLAT and SCL_NAKL, while date and kind matter to the prepaid mode, which compares them with
// the payment's own date. The pair sum and vat fixes the rate: 9 of 59 is about 0.153, so the line
// counts as eighteen percent.
struct BookTaxLine {
    int recno, payment, doc;
    const char *date, *kind, *lot;
    double sum, vat;
    // SetUp stores 0 as NULL in RECNO_MOVE; any other value must be the RECNO of one of the
    // SCL_MOVE lines, 1 to 3.
    int shippedRecno; // 0: paying no shipped line
};

// Gives each test the same document 10 and payments 20 to 23. The expected splits are worked out
// by hand from these rows, so a changed sum, date or kind here shifts numbers in several cases at
// once.
class BookTaxModesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this return the
        // inserts below would still run.
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Document 10 shipped at 20, 18 and 10 percent.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT,"
                  " VOZVRAT_PR, OTMETKA) VALUES (10, 'Р', :b, :b, :b, :b, :b, :b, :b)",
                  {{"b", false}});
        // The ratios of VAT to gross are 20/120 = 0.167, 18/118 = 0.153 and 10/110 = 0.091, one
        // for each band of the rate rule. The net amount is 100 in all three.
        const struct {
            int recno;
            double sum, vat;
        } shipped[] = {{1, 120, 20}, {2, 118, 18}, {3, 110, 10}};
        for (const auto &s : shipped)
            db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, SUM_PREDM, NALOGMONEY, NAL_PR_RUB, STND_UCHET,"
                      " NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA) VALUES (:r, 10, 'A', :s, :v, 0, :b, :b, :b,"
                      " :b, :b, :b)",
                      {{"r", s.recno}, {"s", s.sum}, {"v", s.vat}, {"b", false}});
        // Payment 20 pays document 10 (half of the 18 % line, the 10 % line
        // booked without VAT) and a line of document 12; payment 21 pays
        // document 11 ahead of shipment, a bill, and a shipped line, part
        // of it on a lot of an organisation whose type owns half.
        const BookTaxLine lines[] = {
            {1, 20, 10, "2026-03-01", "Р", "", 120, 20, 1},
            {2, 20, 10, "2026-03-01", "Р", "", 59, 9, 2},
            {3, 20, 10, "2026-03-01", "Р", "", 110, 0, 3},
            {4, 20, 12, "2026-03-01", "Р", "", 50, 0, 0},
            {5, 21, 11, "2026-03-20", "Р", "L=HALF+1", 120, 20, 0},
            {6, 21, 11, "2026-03-01", "С", "", 110, 10, 0},
            {7, 21, 11, "2026-03-01", "Р", "", 118, 18, 0},
            {8, 22, 11, "2026-03-01", "Р", "", 1.125, 0, 0},
            {9, 23, 11, "2026-03-01", "Р", "", 2.675, 0, 0},
        };
        for (int id : {20, 21, 22, 23})
            db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET,"
                      " UCHET_MOVE, OTMETKA, SUM_POR, NOTOVAROST, NALOG_POR, NALOGPRCNT, ID_SCLAD)"
                      " VALUES (:id, :id, :d, :t, :f, :t, :t, :t, :f, 0, 0, 0, 20, 1)",
                      {{"id", id}, {"d", QDateTime(QDate(2026, 3, 10), QTime(9, 0))}, {"t", true}, {"f", false}});
        for (const BookTaxLine &l : lines)
            db().exec("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, SUM_PREDM, NALOGMONEY,"
                      " NAL_PR_RUB, STND_UCHET, PARTIA, DATE_PREDM, TYPDOCM_PR, RECNO_MOVE)"
                      " VALUES (:r, :p, :n, 'A', 1, :s, :v, 0, :b, :lot, :d, :k, :m)",
                      {{"r", l.recno},
                       {"p", l.payment},
                       {"n", l.doc},
                       {"s", l.sum},
                       {"v", l.vat},
                       {"b", true},
                       {"lot", QString::fromUtf8(l.lot)},
                       {"d", QDateTime(QDate::fromString(QString::fromLatin1(l.date), Qt::ISODate), QTime(0, 0))},
                       {"k", QString::fromUtf8(l.kind)},
                       {"m", l.shippedRecno ? QVariant(l.shippedRecno) : QVariant()}});
        db().exec("INSERT INTO TIP_ORG (SIGNIFIC, INT1, PLANIR) VALUES ('Доля', 0, 50)");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, CP_2) VALUES ('HALF', 'Пополам', 'Доля')");
    }
};

TEST_P(BookTaxModesTest, EachModeSplitsItsOwnLines)
{
    const QVariant none;
    // The first date precedes every row of the fixture and the second follows them all. Passed as
    // Jan2006, they switch mode 10 between picking out the prepaid lines and taking the whole
    // payment.
    const QDateTime transition(QDate(2006, 1, 1), QTime(0, 0)), later(QDate(2027, 1, 1), QTime(0, 0));
    const struct {
        const char *what;
        int mode, unic;
        QVariant doc;
        bool planir;
        QDateTime jan2006;
        int digits;
        // Empty braces mean eight zeros, the answer expected when nothing matches.
        TVatSplit split; // BEZ20 NDS20 BEZ10 NDS10 NO_NDS NAL_PR BEZ18 NDS18
    } cases[] = {
        {"a payment's lines: 120/20, 59/9 (18 %), 110 without VAT, 50 of another document", 0, 20, none, false,
         transition, 2, {100, 20, 0, 0, 160, 0, 50, 9}},
        {"the part for one document", 13, 20, 10, false, transition, 2, {100, 20, 0, 0, 110, 0, 50, 9}},
        {"the part for a document it does not pay", 13, 20, 99, false, transition, 2, {}},
        {"the payment's lines at the shipped lines' rates, less their own", 11, 20, none, false, transition, 2,
         {0, 0, 100, 10, -110, 0, 0, 0}},
        {"a document shipped less paid", 11, -10, none, false, transition, 2, {0, 0, 100, 10, -110, 0, 50, 9}},
        {"the prepaid part: a line dated after the payment and a bill", 10, 21, none, false, transition, 2,
         {100, 20, 100, 10, 0, 0, 0, 0}},
        {"the prepaid part with the firm's share of a lot", 10, 21, none, true, transition, 2,
         {50, 10, 100, 10, 0, 0, 0, 0}},
        {"before the transition the whole payment is prepaid", 10, 21, none, false, later, 2,
         {100, 20, 100, 10, 0, 0, 100, 18}},
        {"all lines with the firm's share", 0, 21, none, true, transition, 2, {50, 10, 100, 10, 0, 0, 100, 18}},
        {"a half rounds away from zero", 0, 22, none, false, transition, 2, {0, 0, 0, 0, 1.13, 0, 0, 0}},
        {"a decimal half stored below it rounds up too", 0, 23, none, false, transition, 2, {0, 0, 0, 0, 2.68, 0, 0, 0}},
        {"twelve decimals: as it is", 0, 22, none, false, transition, 12, {0, 0, 0, 0, 1.125, 0, 0, 0}},
        {"no such payment", 10, 99, none, false, transition, 2, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"),
                                              {{"mode", c.mode},
                                               {"znak_drb", c.digits},
                                               {"unic", c.unic},
                                               {"proc_nal", 20.0},
                                               {"b_planir", c.planir},
                                               {"Unic_M", c.doc},
                                               {"Jan2006", c.jan2006}});
        // An unknown payment must still answer one row, of zeros. The fatal assertion also guards
        // the access to the first row below.
        ASSERT_EQ(r.resultSet().rows.size(), 1u);
        const QVariantList &row = r.resultSet().rows[0];
        ASSERT_EQ(row.size(), srv::VatColumnCount);
        // The columns are compared by position, so the answer must keep the order of TVatColumn.
        // The tolerance is far below a kopeck and cannot hide a half rounded the wrong way, 1.12
        // against 1.13.
        for (int i = 0; i < srv::VatColumnCount; ++i)
            EXPECT_NEAR(row.at(i).toDouble(), c.split[i], 1e-9) << "column " << i;
    }
}

// The list form answers in one call what the calls of each object answer,
// in the list's order, an unknown object with zeros.
TEST_P(BookTaxModesTest, TheListFormAnswersEachObjectAsItsOwnCall)
{
    // The first list repeats an id and has a space after a comma: the duplicate gets a row of its
    // own. In mode 13, payment 21 has no line of document 10 and so answers zeros.
    const struct {
        int mode;
        const char *list;
        QList<int> ids;
    } cases[] = {
        {1, "10,99, 10", {10, 99, 10}}, {0, "21,20,22", {21, 20, 22}},   {2, "20,21", {20, 21}},
        {10, "21,99", {21, 99}},        {11, "-10,20,21", {-10, 20, 21}}, {13, "20,21", {20, 21}},
        {1, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        // Twelve decimals keep rounding to kopecks from hiding a difference between the two forms.
        mrl::db::Params params{{"mode", c.mode}, {"znak_drb", 12},  {"proc_nal", 20.0}, {"b_planir", true},
                               {"Unic_M", 10},   {"Jan2006", QDateTime(QDate(2006, 1, 1), QTime(0, 0))}};
        params.insert("unic_list", QString::fromLatin1(c.list));
        const auto all = mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"), params);
        // Checked before the row count, so the case without ids must name its columns too.
        ASSERT_EQ(all.resultSet().fields.value(0), "UNIC");
        ASSERT_EQ(all.resultSet().rows.size(), size_t(c.ids.size()));
        // The list stands in place of unic, so it has to go before the single calls reuse the
        // other parameters.
        params.remove("unic_list");
        for (int i = 0; i < c.ids.size(); ++i) {
            params.insert("unic", c.ids[i]);
            const auto one = mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"), params);
            // The braces build a list holding the id; parentheses would build a list of that many
            // empty values.
            QVariantList expected{c.ids[i]};
            expected += one.resultSet().rows.front();
            EXPECT_EQ(all.resultSet().rows[size_t(i)], expected) << "row " << i;
        }
    }
    // One id that is not a number refuses the whole call, and the list form refuses an unknown
    // mode as well.
    EXPECT_THROW(mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"), {{"mode", 1}, {"unic_list", "10,x"}}),
                 mrl::Error);
    EXPECT_THROW(mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"), {{"mode", 5}, {"unic_list", "10"}}),
                 mrl::Error);
}

// The documents of a kind up to a period's end answer as the list of them.
TEST_P(BookTaxModesTest, TheDocumentsOfAKindUpToAnEndAnswerAsTheirList)
{
    const QDateTime end(QDate(2026, 4, 1), QTime(0, 0));
    // SetUp leaves document 10 undated, and it needs a date before the end to be listed.
    db().exec("UPDATE SCL_NAKL SET DATE_P_POR = :d WHERE UNICUM_NUM = 10", {{"d", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}});
    // The end is exclusive for both dates, and either one before it is enough: 30 and 32 belong to
    // the list, 31 and 33 fall exactly on or after it.
    const struct {
        int id;
        const char *kind;
        QDateTime date, invoiced;
    } documents[] = {
        {30, "Р", end.addSecs(-1), {}},                        // the period's last moment, no lines
        {31, "Р", end, {}},                                    // the next day
        {32, "Р", end.addDays(4), end.addDays(-1)},            // invoiced in the period
        {33, "Р", end.addDays(4), end},                        // invoiced the next day
        {34, "П", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), {}}, // another kind
    };
    for (const auto &d : documents)
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, SCH_DATE, STND_UCHET, NOT_NAL, VALUTROUBL,"
                  " OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA) VALUES (:u, :k, :d, :s, :b, :b, :b, :b, :b, :b, :b)",
                  {{"u", d.id}, {"k", QString::fromUtf8(d.kind)}, {"d", d.date},
                   {"s", d.invoiced.isValid() ? QVariant(d.invoiced) : QVariant()}, {"b", false}});
    mrl::db::Params params{{"mode", 1}, {"znak_drb", 12}};
    params.insert("unic_list", "10,30,32");
    const auto listed = mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"), params);
    params.remove("unic_list");
    params.insert("type_doc", QStringLiteral("Р"));
    params.insert("date_end", end);
    const auto byKind = mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"), params);
    // Document 30 has no lines yet must keep its row, as it does when listed by id.
    EXPECT_EQ(byKind.resultSet().fields, listed.resultSet().fields);
    EXPECT_EQ(byKind.resultSet().rows, listed.resultSet().rows);
    ASSERT_EQ(byKind.resultSet().rows.size(), 3u);
    // Index 2 is NDS20, because UNIC shifts the eight amounts by one.
    EXPECT_EQ(byKind.resultSet().rows[0].value(2).toDouble(), 20.0); // document 10's VAT at 20 %
    params.insert("type_doc", QStringLiteral("П"));
    EXPECT_EQ(mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"), params).resultSet().rows.size(), 1u);
    // A kind without an end date is refused rather than read as all documents of that kind.
    params.remove("date_end");
    EXPECT_THROW(mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"), params), mrl::Error);
}

MAREL_DB_ENGINES(BookTaxModesTest);

} // namespace
