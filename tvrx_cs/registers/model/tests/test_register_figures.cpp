// The query-backed columns of the register's rows, computed for all rows on
// screen at once, and the totals panels, against figures worked out by
// hand for a few documents.

#include "tvrx_cs/registers/model/RegisterFigures.h"
#include "tvrx_cs/registers/model/tests/RegisterFixture.h"

#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Builds a small company database with four live documents, 31 to 34, and one archived line of
// document 35, then compares what the register computes from them with figures worked out by hand.
// SetUp writes the headers, then their sums, then the lines, and every test starts from that same
// data. The row test checks ComputeRowFigures field by field; the other two put a filter into a
// TTotalsSource, pass it to the totals functions and compare the finished texts. The expected
// numbers all hang on the line sums in SetUp, so changing one line there moves figures in several
// tests.
class RegisterFiguresTest : public tvrx::testing::RegisterDbTest {
protected:
    void SetUp() override
    {
        // Goes straight to CompanyDbTest, so nothing that RegisterDbTest adds in a SetUp of its
        // own runs here and the ids below stay under this test's control.
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        SetDecimalsSettings({});
        db().exec(QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Склад 1')")); // id 1
        // A has 10 units to a pack and B, with -3, has 3 packs to a unit: 20 of A make 2 packs, 5
        // of B make 15. The 5 is A's sales tax in percent, used for the expected tax in the totals
        // panel.
        for (const auto &[code, packs, salesTax] : {std::tuple{"A", 10.0, 5.0}, std::tuple{"B", -3.0, 0.0}})
            db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, EDN_V_UPAK, NAL_PROD) VALUES (:c, 1, :u, :n)"),
                      {{"c", QLatin1String(code)}, {"u", packs}, {"n", salesTax}});
        const struct {
            int id;
            const char *kind;
            double sum;
        } docs[] = {{31, "П", 330}, {32, "Р", 240}, {33, "Б", 0}, {34, "Р", 50}};
        for (const auto &d : docs)
            insertDocument({d.id, d.id, "", tvrx::testing::at(12, 2), d.kind, "AAA", 1, true, false, false, false, "", {}});
        // The header sums go in separately because the insert above is not given d.sum.
        for (const auto &d : docs)
            db().exec(QStringLiteral("UPDATE SCL_NAKL SET SUM_POR = :s WHERE UNICUM_NUM = :id"), {{"s", d.sum}, {"id", d.id}});
        auto line = [this](const QString &table, int doc, int no, const char *art, const char *kind, QVariantMap figures) {
            insertLine(table, doc, no, QLatin1String(art), 1, QString::fromUtf8(kind), figures);
        };
        // Document 31's lines add up to its header sum, 220 + 110 = 330. Both carry a markup of 10
        // %, so without it they are 200 and 100: inn_nacenka is 300 and all_skidka 330 - 300 = 30.
        line("SCL_MOVE", 31, 1, "A", "П",
             {{"KOLC_PREDM", 20}, {"SUM_PREDM", 220}, {"NACENKA", 10}, {"SUM_UCHET", 200}, {"SUM_OPL", 100},
              {"BALL1", 2}, {"SUM_ROZN", 250}, {"NALOGMONEY", 20}});
        line("SCL_MOVE", 31, 2, "B", "П",
             {{"KOLC_PREDM", 5}, {"SUM_PREDM", 110}, {"NACENKA", 10}, {"SUM_UCHET", 90}, {"BALL1", 1}});
        // Tax of 40 on 240 - 40 = 200 is 20 %, which puts it in nds_20. The markup of 20 % takes
        // 240 back to 200, and 240 / 8 in currency gives the rate 30.
        line("SCL_MOVE", 32, 1, "A", "Р",
             {{"KOLC_PREDM", 10}, {"SUM_PREDM", 240}, {"NACENKA", 20}, {"SUM_UCHET", 150}, {"NALOGMONEY", 40},
              {"SUM_VALUT", 8}, {"SUM_UCVAL", 5}, {"SUM_OPL", 240}, {"SUMVAL_OPL", 8}, {"NAL_PR_RUB", 12},
              {"SUM_ROZN", 300}});
        line("SCL_MOVE", 33, 1, "A", "П", {{"KOLC_PREDM", 4}, {"SUM_PREDM", 100}, {"SUM_UCHET", 100}});
        // With both directions in one document, some figures net out and others add up: UCH_SUM is
        // 100 - 60 = 40 and KolichN 4 - 4 = 0, but inn_nacenka is 100 + 60 = 160 and Fasovok 0.4 +
        // 0.4 = 0.8.
        line("SCL_MOVE", 33, 2, "A", "Р", {{"KOLC_PREDM", 4}, {"SUM_PREDM", 60}, {"SUM_UCHET", 60}});
        // The number 35 is used by no live document, so its figures can come from the archive
        // table only. 18 on 118 - 18 = 100 makes the rate 18 %.
        line("SCL_ARCM", 35, 1, "C", "Р", {{"SUM_PREDM", 118}, {"NALOGMONEY", 18}});
    }
};

// Compares one figure and tells an empty value from a zero: a null expectation accepts null only,
// and a number accepts no null. The column name goes into the trace, since all failures are
// reported from these same few lines.
void expectValue(const QVariant &actual, const QVariant &expected, const char *column)
{
    SCOPED_TRACE(column);
    if (expected.isNull()) {
        EXPECT_TRUE(actual.isNull()) << actual.toDouble();
        return;
    }
    // A null QVariant converts to 0.0, so without this check a missing figure would pass wherever
    // 0.0 is expected. The ASSERT leaves this helper only; the caller goes on with the next
    // column.
    ASSERT_FALSE(actual.isNull());
    EXPECT_NEAR(actual.toDouble(), expected.toDouble(), 1e-9);
}

TEST_P(RegisterFiguresTest, RowsOnScreenGetTheirFiguresByGroup)
{
    // The sums repeat SUM_POR from SetUp and must agree with it. They matter for all_skidka:
    // document 34 has no lines, so it shows 50 - 0 = 50, while NE_OPLACHENO is worked out from the
    // lines and stays 0.
    const QList<TRegisterRow> rows{{31, "П", 330}, {32, "Р", 240}, {33, "Б", 0}, {34, "Р", 50}};
    const auto f = ComputeRowFigures(db(), rows, FigTaxes | FigMarkup | FigAccounting | FigPacks | FigPoints, false, 2);
    const QVariant none;
    const struct {
        int id;
        QVariant nds20, nds10, inn, avg, skidka, uch, torg, uchVal, sumOpl, kol, torgVal, cours, prcVal, prc, fas,
            ball1, neOpl, nalprod, beznal, nalog12;
    } cases[] = {
        // incoming: 10 % VAT, a negative pack count means packs per unit
        {31, 0.0, 20.0, 300.0, 10.0, 30.0, 290.0, 40.0, 0.0, 100.0, 25.0, 0.0, none, none, 40.0 * 100 / 290, 17.0, 3.0,
         230.0, 0.0, 250.0, 20.0},
        // outgoing: its lines count negative and the document shows them positive
        {32, 40.0, 0.0, 200.0, 20.0, 40.0, 150.0, 90.0, 5.0, 240.0, 10.0, 3.0, 30.0, 60.0, 60.0, 1.0, 0.0, 0.0, 12.0,
         288.0, 40.0},
        // assembly: incoming lines less the others, unchanged
        {33, 0.0, 0.0, 160.0, -100.0, -160.0, 40.0, 0.0, 0.0, 0.0, 0.0, 0.0, none, none, 0.0, 0.8, 0.0, 160.0, 0.0,
         0.0, 0.0},
        // no lines: empty ratios, zeros elsewhere
        {34, 0.0, 0.0, 0.0, none, 50.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, none, none, none, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const TRowFigures &r = f.at(c.id);
        expectValue(r.nds20, c.nds20, "nds_20");
        expectValue(r.nds10, c.nds10, "nds_10");
        expectValue(r.innNacenka, c.inn, "inn_nacenka");
        expectValue(r.avgNacenka, c.avg, "avg_nacenka");
        expectValue(r.allSkidka, c.skidka, "all_skidka");
        expectValue(r.uchSum, c.uch, "UCH_SUM");
        expectValue(r.torgNadb, c.torg, "TorgNadb");
        expectValue(r.uchSumValut, c.uchVal, "UCH_SUM_VALUT");
        expectValue(r.sumOpl, c.sumOpl, "Sum_opl");
        expectValue(r.kolichN, c.kol, "KolichN");
        expectValue(r.torgnadbVal, c.torgVal, "Torgnadb_val");
        expectValue(r.cours, c.cours, "cours");
        expectValue(r.prcntTorgnadbVal, c.prcVal, "Prcnt_torgnadb_val");
        expectValue(r.prcntTorgnadb, c.prc, "Prcnt_torgnadb");
        expectValue(r.fasovok, c.fas, "Fasovok");
        expectValue(r.ball[0], c.ball1, "SumBall1");
        expectValue(r.neOplacheno, c.neOpl, "NE_OPLACHENO");
        expectValue(r.nalprod, c.nalprod, "nalprod");
        expectValue(r.sumbeznalprod, c.beznal, "sumbeznalprod");
        expectValue(r.nalog12, c.nalog12, "nalog12");
    }
    // Only the groups shown are computed; the archive reads its own lines.
    EXPECT_TRUE(ComputeRowFigures(db(), rows, FigPacks, false, 2).at(31).nds20.isNull());
    EXPECT_NEAR(ComputeRowFigures(db(), {{35, "Р", 118}}, FigTaxes, true, 2).at(35).nds18.toDouble(), 18, 1e-9);
    // The first argument wins: a document flagged both paid and partly paid shows the plus.
    EXPECT_EQ(OpltPlus(true, true), QStringLiteral("+"));
    EXPECT_EQ(OpltPlus(false, true), QStringLiteral("Ч"));
    EXPECT_EQ(OpltPlus(false, false), QString());
}

TEST_P(RegisterFiguresTest, TotalsPanels)
{
    TTotalsSource source;
    source.filter.where = SqlCondition::in(QStringLiteral("scl_nakl.UNICUM_NUM"), {31, 32, 33, 34});
    // Actual sums are crossed against the document kind: the "Р" documents count as Приход, 240 +
    // 50 = 290, and the "П" document as Расход, 330. Document 33 adds its 0 and still counts among
    // the four.
    const TKindTotals kinds = ComputeKindTotals(db(), source);
    EXPECT_EQ(ActualTotalsText(kinds), QStringLiteral("ВСЕГО Документов: 4, Факт.сумма: Приход 290.00, Расход 330.00"));
    // With true the text leaves out the document count and starts with a space, so it can follow
    // the actual totals on one line. The zeros show that SUM_ROZN of the lines (250 and 300) does
    // not enter here.
    EXPECT_EQ(RetailTotalsText(kinds, true), QStringLiteral(" Розн.сумма: Приход 0.00, Расход 0.00"));
    EXPECT_EQ(RetailTotalsText(kinds, false),
              QStringLiteral("ВСЕГО Документов: 4, Розн.сумма: Приход 0.00, Расход 0.00"));

    const TLinePanels p = LineTotalsTexts(ComputeLineTotals(db(), source, 2, 3));
    // The expected tax is A's 5 % of SUM_ROZN: 250 gives 12.50 incoming and 300 gives 15.00
    // outgoing. The 12.00 between them is the tax recorded in NAL_PR_RUB.
    EXPECT_EQ(p.nalpr, QStringLiteral("Налог с продаж: Предполаг.Прих. 12.50 Расход 12.00 Предполаг.Расх.=15.00"));
    EXPECT_EQ(p.nalog, QStringLiteral("Налоги без налога с продаж: Приход 20.00 Расход 40.00"));
    // Here each line counts by its own kind, so document 33 is split: incoming is 200 + 90 + 100 =
    // 390, outgoing 150 + 60 = 210.
    EXPECT_EQ(p.uchet, QStringLiteral("Учетная сумма: Приход 390.00 Расход 210.00"));
    // Incoming is 20 + 5 + 4 = 29 units in 2 + 15 + 0.4 = 17.4 packs, outgoing 10 + 4 = 14 units
    // in 1 + 0.4 = 1.4 packs.
    EXPECT_EQ(p.kolfas, QStringLiteral(" Приход кол-во:29.000 фасовки:17.400 Расход кол-во:14.000 фасовки:1.400"));

    // Document 34 has no lines: the sales tax panel then says so in words, while the quantity
    // panel is empty.
    source.filter.where = SqlCondition::in(QStringLiteral("scl_nakl.UNICUM_NUM"), {34});
    const TLinePanels empty = LineTotalsTexts(ComputeLineTotals(db(), source, 2, 3));
    EXPECT_EQ(empty.nalpr, QStringLiteral("Налог с продаж: отсутствует"));
    EXPECT_EQ(empty.kolfas, QString());
}

TEST_P(RegisterFiguresTest, CurrencyVolumeAndDiscountLines)
{
    const struct {
        int id;
        const char *currency;
        double sum;
    } currencies[] = {{31, "USD", 10}, {32, "USD", 20}, {33, "EUR", 5}};
    for (const auto &c : currencies)
        db().exec(QStringLiteral("UPDATE SCL_NAKL SET COD_VALUT = :c, SUM_VALUT = :s WHERE UNICUM_NUM = :id"),
                  {{"c", QLatin1String(c.currency)}, {"s", c.sum}, {"id", c.id}});
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET OTMETKA = :t WHERE UNICUM_NUM IN (31, 33)"), {{"t", true}});
    TTotalsSource source;
    source.filter.where = SqlCondition::in(QStringLiteral("scl_nakl.UNICUM_NUM"), {31, 32, 33, 34});

    // The blanks around the code are ignored. Crossed as in the actual totals, 32 gives Приход 20
    // and 31 gives Расход 10.
    EXPECT_EQ(CurrencyTotalsText(ComputeCurrencyTotals(db(), source, QStringLiteral(" USD "))),
              QStringLiteral("ВСЕГО Документов: 2, Валют.сумма: Приход 20.00, Расход 10.00"));
    // An empty code means no currency filter, so sums of different currencies are added together:
    // Расход is 10 USD + 5 EUR = 15. Document 34 is counted too.
    EXPECT_EQ(CurrencyTotalsText(ComputeCurrencyTotals(db(), source, QString())),
              QStringLiteral("ВСЕГО Документов: 4, Валют.сумма: Приход 20.00, Расход 15.00"));
    // Marked: 31 (points 3 on incoming lines) and 33 (none).
    EXPECT_EQ(MarkedVolumeText(db(), source), QStringLiteral("Суммарный объем по отмеченным документам: 3"));

    // The base takes the markup out of each line: 220 / 1.1 + 110 / 1.1 = 300 incoming, 240 / 1.2
    // = 200 outgoing. Document 33 adds nothing to either side. Page 0 labels the directions and
    // drops one without documents that count; page 1 shows outgoing and page 3 incoming sums
    // without a label; pages 2 and 4 show nothing.
    const struct {
        int page;
        QList<QVariant> ids;
        const char *base, *discount;
    } discounts[] = {
        {0, {31, 32, 33, 34}, "Приход 300.00, Расход 200.00", "Приход 30.00, Расход 40.00"},
        {0, {32, 34}, "Расход 200.00", "Расход 40.00"},
        {1, {31, 32, 33, 34}, "200.00", "40.00"},
        {3, {31, 32, 33, 34}, "300.00", "30.00"},
        {2, {31, 32, 33, 34}, "", ""},
        {4, {31, 32, 33, 34}, "", ""},
    };
    for (const auto &c : discounts) {
        SCOPED_TRACE(c.page);
        source.filter.where = SqlCondition::in(QStringLiteral("scl_nakl.UNICUM_NUM"), c.ids);
        const TDiscountTexts t = ComputeSumsWithoutDiscount(db(), source, c.page);
        EXPECT_EQ(t.base, QString::fromUtf8(c.base));
        EXPECT_EQ(t.discount, QString::fromUtf8(c.discount));
    }
    EXPECT_EQ(DiscountLineText({QStringLiteral("200.00"), QStringLiteral("40.00")}),
              QStringLiteral("Cумма без скидки:200.00, Общая сумма скидки: 40.00 "));
    EXPECT_EQ(DiscountLineText({}), QString());

    // The archive register reads the archive's own lines.
    db().exec(QStringLiteral("INSERT INTO SCL_ARCN (UNICUM_NUM, TYPE_DOC, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH,"
                             " CHAST_OPLT, VOZVRAT_PR, OTMETKA) VALUES (35, 'Р', :f, :f, :f, :f, :f, :f, :f)"),
              {{"f", false}});
    source.archive = true;
    // An empty condition selects the whole archive, where only document 35 has a line. That line
    // carries no markup, so the base is the full 118 and the discount 0.
    source.filter.where = {};
    const TDiscountTexts archived = ComputeSumsWithoutDiscount(db(), source, 1);
    EXPECT_EQ(archived.base, QStringLiteral("118.00"));
    EXPECT_EQ(archived.discount, QStringLiteral("0.00"));
}

// TEST_P bodies run only for the parameters instantiated here, one run of each test per database
// engine.
MAREL_DB_ENGINES(RegisterFiguresTest);

} // namespace
