// The settlement reading keeps to the caller's filter in every statement it
// makes (lines, payment lines, documents paid without a payment, payments'
// rests): a counterparty's figures over one warehouse of two are those of
// a database holding that warehouse's facts alone, in every mode.

#include "server/period/SettlementReport.h"
#include "server/period/SettlementParams.h"

#include "testing/CompanyDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace srv {
namespace {

// The lines and payments of one warehouse (or of all, with 0), dated up to
// the end of the period as a closing reads them.
class WarehouseFilter : public SettlementFilter {
public:
    WarehouseFilter(int warehouse, const QDate &to) : m_warehouse(warehouse), m_to(to) {}

    // Keeps the condition the reading hands over and adds its own; dropping q.first would widen
    // the statement beyond what the reading asked for.
    SettlementLineFilter lines(const SettlementLineQuery &q) const override
    {
        SettlementLineFilter f;
        f.sql.where.add(q.first);
        // The bound is the start of the day after the last one: for 31.12.2026 the date must be
        // below 01.01.2027, so lines stamped later on the 31st still count. Kind 10 gets no end
        // date.
        if (q.docKind != 10)
            f.sql.where.add(mrl::db::SqlCondition::text(QStringLiteral("scl_move.DATE_PREDM < :t_end"),
                                                        {{QStringLiteral("t_end"), m_to.addDays(1)}}));
        if (m_warehouse > 0)
            f.sql.where.add(mrl::db::SqlCondition::equals(QStringLiteral("scl_move.ID_SCLAD"), m_warehouse,
                                                          QStringLiteral("t_w")));
        return f;
    }
    // Narrows the payments by warehouse only and ignores the first two arguments. Its parameter is
    // named differently from that of the lines, so both conditions could stand in one statement
    // without sharing a bound value.
    mrl::db::SqlFilter payments(int, bool, const mrl::db::SqlCondition &where) const override
    {
        mrl::db::SqlFilter f;
        f.where.add(where);
        if (m_warehouse > 0)
            f.where.add(mrl::db::SqlCondition::equals(QStringLiteral("scl_plat.ID_SCLAD"), m_warehouse,
                                                      QStringLiteral("t_pw")));
        return f;
    }
    // An empty condition: the counterparties are not narrowed.
    mrl::db::SqlCondition partners() const override { return {}; }

private:
    int m_warehouse;
    QDate m_to;
};

// Fills two warehouses with the same set of documents and payments, with the amounts in the second
// seven times as large. A statement that forgets the warehouse then gives visibly different
// figures.
class SettlementReportTest : public marel::testing::CompanyDbTest {
public:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp does not end this function by itself, and without the
        // return the inserts below would run without a prepared test.
        if (IsSkipped())
            return;
        // The DOLG of 40 belongs to the counterparty and not to a warehouse, so it stays when a
        // test deletes the other warehouse's facts.
        for (const char *org : {"A", "B"})
            db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, DOLG) VALUES (:c, :n, :t, 40)"),
                      {{"c", QString::fromUtf8(org)}, {"n", QString::fromUtf8(org)}, {"t", QStringLiteral("К")}});
        kept = insertWarehouse(QStringLiteral("Склад 1"));
        other = insertWarehouse(QStringLiteral("Склад 2"));
        for (int w : {kept, other}) {
            // For example, the first sale is 1000 in the kept warehouse and 7000 in the other; a
            // reading without the filter would show 8000.
            const double f = w == kept ? 1 : 7; // other figures in the other warehouse
            const QString sale = QStringLiteral("Р"), purchase = QStringLiteral("П"), bill = QStringLiteral("С");
            // Paid by a payment of the period, before it, directly, partly both ways; a bill paid.
            pay(line(w, sale, "A", "X", QDate(2026, 12, 1), 10 * f, 1000 * f, 4 * f, 400 * f), QDate(2026, 12, 31), 4 * f,
                400 * f);
            // Sold and paid in full on the last day before the period: such a line counts only
            // when payments are read by their dates.
            pay(line(w, sale, "A", "Y", QDate(2026, 11, 30), 5 * f, 500 * f, 5 * f, 500 * f), QDate(2026, 11, 30), 5 * f,
                500 * f);
            // Paid in full without a payment row, so only the line's mark and the document's date
            // tell of it.
            paidDirectly(line(w, purchase, "B", "X", QDate(2026, 12, 10), 3 * f, 300 * f, 3 * f, 300 * f), QDate(2026, 12, 10));
            // Paid in full by its own figures, though the payment below covers only 200 of the
            // 600; the other 400 have no payment row behind them.
            const int both = line(w, sale, "B", "Y", QDate(2026, 12, 5), 6 * f, 600 * f, 6 * f, 600 * f);
            paidDirectly(both, QDate(2026, 12, 20));
            pay(both, QDate(2026, 12, 6), 2 * f, 200 * f);
            line(w, bill, "A", "Z", QDate(2026, 12, 2), 2 * f, 200 * f, 1 * f, 100 * f);
            // Non-goods rests of payments, one before the period.
            payment(w, "A", QDate(2026, 12, 15), true, 70 * f);
            // Dated before December, so this rest belongs to the start, while the one of 15.12
            // falls into the period.
            payment(w, "B", QDate(2026, 11, 1), false, 30 * f);
        }
    }

    // Writes a document with a single line and returns its number. The paid amounts are stored as
    // given and not derived from payments, so the caller has to add payments that agree with them.
    // Callers find the line by this number alone, which works because there is one line per
    // document.
    int line(int w, const QString &kind, const char *org, const char *article, const QDate &date, double qty, double sum,
             double paidQty, double paidSum)
    {
        // The counter runs on across both warehouses, so no number is used twice.
        const int doc = ++m_doc;
        db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ID_SCLAD,"
                                 " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA)"
                                 " VALUES (:id, :num, :date, :kind, :org, :w, :t, :f, :f, :f, :f, :f, :f)"),
                  {{"id", doc}, {"num", doc}, {"date", date.startOfDay()}, {"kind", kind}, {"org", QString::fromUtf8(org)}, {"w", w},
                   {"t", true}, {"f", false}});
        // The line is stamped 36000 seconds after midnight, that is 10:00, while the header
        // carries the bare day. A reading that compared the end date without regard to the time
        // would lose lines of the last day.
        db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                                 " ORG_PREDM, KOLC_PREDM, SUM_PREDM, SUM_ROZN, KOLC_OPL, SUM_OPL, SUM_VALUT, SUMVAL_OPL,"
                                 " COD_VALUT, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA, NUMDOCM_PR)"
                                 " VALUES (:doc, 1, :art, :w, :kind, :date, :org, :qty, :sum, :rozn, :pq, :ps, 0, 0,"
                                 " 'RUB', :t, :f, :f, :f, :f, :f, :numdoc)"),
                  {{"doc", doc}, {"numdoc", doc}, {"art", QString::fromUtf8(article)}, {"w", w}, {"kind", kind},
                   {"date", date.startOfDay().addSecs(36000)}, {"org", QString::fromUtf8(org)}, {"qty", qty}, {"sum", sum}, {"rozn", sum},
                   {"pq", paidQty}, {"ps", paidSum}, {"t", true}, {"f", false}});
        return doc;
    }
    // Marks the line as paid and puts the payment date on the document. The amounts are those
    // already stored by line().
    void paidDirectly(int doc, const QDate &date)
    {
        db().exec(QStringLiteral("UPDATE SCL_MOVE SET OPLATA_SCH = :t WHERE UNICUM_NUM = :d"), {{"t", true}, {"d", doc}});
        db().exec(QStringLiteral("UPDATE SCL_NAKL SET OPLTDATE = :o WHERE UNICUM_NUM = :d"),
                  {{"o", date.startOfDay()}, {"d", doc}});
    }
    // A payment of Date for Qty and Sum of the line of Doc.
    void pay(int doc, const QDate &date, double qty, double sum)
    {
        // Warehouse, counterparty, article and kind are read back from the stored line, so the
        // payment cannot disagree with what it pays.
        mrl::db::Query q(db(), QStringLiteral("SELECT ID_SCLAD, ORG_PREDM, NAME_PREDM, TYPDOCM_PR FROM SCL_MOVE"
                                              " WHERE UNICUM_NUM = :d"));
        q.bindAll({{"d", doc}});
        q.exec();
        // A failed ASSERT leaves only this helper; the caller goes on, with the test marked as
        // failed.
        ASSERT_TRUE(q.next());
        const int w = q.value(0).toInt();
        const QString org = q.value(1).toString(), article = q.value(2).toString(), kind = q.value(3).toString();
        // Money for a purchase goes out, for the other kinds it comes in. The goods amount goes
        // into SCL_PMOV below, so the rest that is not for goods is 0 here.
        payment(w, org.toUtf8().constData(), date, kind != QStringLiteral("П"), 0);
        // m_payment is the number that payment() has just given out, so this insert has to follow
        // that call directly.
        db().exec(QStringLiteral("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, ORG_PREDM, KOLC_PREDM,"
                                 " SUM_PREDM, SUM_VALUT, TYPDOCM_PR, STND_UCHET) VALUES (:p, :d, :a, :w, :o, :q, :s, 0, :k, :t)"),
                  {{"p", m_payment}, {"d", doc}, {"a", article}, {"w", w}, {"o", org}, {"q", qty}, {"s", sum}, {"k", kind},
                   {"t", true}});
    }
    // Writes the payment's header, stamped at 01:00. The amount not for goods serves both as
    // NOTOVAROST and as SUM_POR, so a payment made by pay() has 0 in both.
    void payment(int w, const char *org, const QDate &date, bool received, double notGoods)
    {
        const int id = ++m_payment;
        db().exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, ORG_PREDM,"
                                 " ID_SCLAD, STND_UCHET, OTMETKA, VALUTROUBL, NOTOVAROST, NOTOVARVAL, SUM_POR, UCHET_MOVE,"
                                 " COD_VALUT) VALUES (:id, :num, :date, :in, :f, :org, :w, :t, :f, :t, :n, 0, :s, :t, 'RUB')"),
                  {{"id", id}, {"num", id}, {"s", notGoods}, {"date", date.startOfDay().addSecs(3600)}, {"in", received}, {"f", false},
                   {"org", QString::fromUtf8(org)}, {"w", w}, {"t", true}, {"n", notGoods}});
    }

    // The common request for December 2026. It keeps only a pointer to the filter, so the filter
    // has to outlive the reading.
    SettlementRequest request(const SettlementFilter &filter) const
    {
        SettlementRequest r;
        // The cast is needed because db() is not const while this method is.
        r.db = const_cast<SettlementReportTest *>(this)->db();
        r.filter = &filter;
        r.kind = 18;
        r.dateFilter = true;
        r.from = QDate(2026, 12, 1);
        r.to = QDate(2026, 12, 31);
        // Ten decimals keep rounding from hiding small differences between two readings.
        r.decimals = {10, 10};
        r.currencyDecimals = 10;
        return r;
    }

    int kept = 0, other = 0;

private:
    int m_doc = 0, m_payment = 0;
};

// Every figure of every organisation and article, as text.
QString figuresOf(const Settlement &s)
{
    QStringList out;
    const auto measures = [](const SettlementMeasures &m) {
        QStringList v;
        // Twelve significant digits drop the last bits of a double, which can differ when the same
        // amounts are added up in another order.
        for (double x : {m.open, m.openQ, m.recv, m.recvQ, m.ship, m.shipQ, m.ret, m.retQ, m.paidIn, m.paidInQ, m.paidOut,
                         m.paidOutQ})
            v << QString::number(x, 'g', 12);
        return v.join(QLatin1Char(' '));
    };
    // Rows are taken in the order the reading returns them, so two equal texts also mean the same
    // order of counterparties and articles.
    for (const SettlementOrganisation &o : s.organisations) {
        out << o.code + QStringLiteral(": ") + measures(o.total) + QStringLiteral(" initial ") + QString::number(o.initial)
                + QStringLiteral(" rests ") + QString::number(o.rests.open) + QLatin1Char('/') + QString::number(o.rests.in)
                + QLatin1Char('/') + QString::number(o.rests.out);
        for (const SettlementArticle &a : o.articles)
            out << QStringLiteral("  ") + a.code + QStringLiteral(": ") + measures(a.m);
    }
    return out.join(QLatin1Char('\n'));
}

// Reads each mode with the filter first, then deletes the other warehouse's facts and reads again
// without one. Both must give the same text.
TEST_P(SettlementReportTest, EveryStatementKeepsToTheCallersFilter)
{
    const struct {
        const char *what;
        bool goods, paidByDate, combined;
    } modes[] = {
        {"totals", false, false, false},
        {"goods", true, false, false},
        {"totals paid by date", false, true, false},
        {"goods paid by date, both ways", true, true, true},
    };
    const WarehouseFilter one(kept, QDate(2026, 12, 31)), all(0, QDate(2026, 12, 31));
    QStringList filtered;
    // All filtered readings have to be made before the deletion, while there still is something
    // for the filter to keep out.
    for (const auto &m : modes) {
        SettlementRequest r = request(one);
        r.goods = m.goods, r.paidByDate = m.paidByDate, r.combined = m.combined;
        filtered << figuresOf(ReadSettlement(r));
    }
    // Two empty texts would compare as equal and prove nothing.
    ASSERT_FALSE(filtered.first().isEmpty());
    // The other warehouse's facts gone, the same figures without a filter.
    mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
    // Payment lines and document lines go before the payments and documents they belong to. Every
    // one of the four tables has its own ID_SCLAD, so one statement fits them all.
    for (const char *table : {"SCL_PMOV", "SCL_MOVE", "SCL_PLAT", "SCL_NAKL"})
        db().exec(QStringLiteral("DELETE FROM %1 WHERE ID_SCLAD = :w").arg(QLatin1String(table)), {{"w", other}});
    for (std::size_t i = 0; i < std::size(modes); ++i) {
        SettlementRequest r = request(all);
        r.goods = modes[i].goods, r.paidByDate = modes[i].paidByDate, r.combined = modes[i].combined;
        EXPECT_EQ(filtered[qsizetype(i)], figuresOf(ReadSettlement(r))) << modes[i].what;
    }
}

// Without a filter the reading must stop with an error instead of quietly covering every
// warehouse.
TEST_P(SettlementReportTest, AReadingWithoutAFilterIsRefused)
{
    const WarehouseFilter all(0, QDate(2026, 12, 31));
    SettlementRequest r = request(all);
    r.filter = nullptr;
    EXPECT_THROW(ReadSettlement(r), mrl::Error);
}

// The filter a procedure builds from its plain values.
ParamSettlementFilter paramFilter(mrl::db::Database db, const QVariant &from, const QVariant &to, const QVariant &warehouses)
{
    // SettlementFilterParamsOf checks and converts the values, so a bad one throws before any
    // filter exists.
    return ParamSettlementFilter(SettlementFilterParamsOf(db, from, to, warehouses));
}

TEST_P(SettlementReportTest, AFilterOfPlainValuesKeepsToItsWarehouses)
{
    const QDate from(2026, 12, 1), to(2026, 12, 31);
    // The same warehouse is given twice, as a number and as text: both forms are accepted, and the
    // repetition must not double any figure.
    const ParamSettlementFilter one = paramFilter(db(), from, to, QVariantList{kept, QString::number(kept)});
    // An empty value instead of a list means all warehouses.
    const ParamSettlementFilter all = paramFilter(db(), from, to, QVariant());
    for (int kind : {17, 18}) {
        for (bool goods : {false, true}) {
            SettlementRequest r = request(one);
            r.kind = kind, r.goods = goods, r.paidByDate = true, r.combined = true;
            const QString filtered = figuresOf(ReadSettlement(r));
            ASSERT_FALSE(filtered.isEmpty());
            // Opened only after the filtered reading, which needs both warehouses in place.
            mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
            for (const char *table : {"SCL_PMOV", "SCL_MOVE", "SCL_PLAT", "SCL_NAKL"})
                db().exec(QStringLiteral("DELETE FROM %1 WHERE ID_SCLAD = :w").arg(QLatin1String(table)), {{"w", other}});
            SettlementRequest whole = request(all);
            whole.kind = kind, whole.goods = goods, whole.paidByDate = true, whole.combined = true;
            EXPECT_EQ(filtered, figuresOf(ReadSettlement(whole))) << kind << (goods ? " goods" : " totals");
            // Brings the other warehouse back, since the next round starts with a filtered reading
            // again.
            tx.rollback();
        }
    }
}

TEST_P(SettlementReportTest, AFilterOfPlainValuesTakesTheFirstAndLastDayWhole)
{
    // A counterparty of its own with a DOLG of 0, so that its figures come from the one line each
    // case adds.
    db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, DOLG) VALUES ('C', 'C', 'К', 0)"));
    // One second decides: 30.11 at 23:59:59 belongs to the start, 01.12 at 0:00 to December. 31.12
    // at 23:59:59 is still in, and 01.01 at 0:00 counts nowhere.
    const struct {
        QDateTime at;
        double open, ship; // of C in December
    } cases[] = {
        {QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)), 100, 0},
        {QDateTime(QDate(2026, 12, 1), QTime(0, 0)), 0, 100},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), 0, 100},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), 0, 0},
    };
    // The start is given as text and the end as a date; both forms have to work side by side.
    const ParamSettlementFilter december = paramFilter(db(), QStringLiteral("01.12.2026"), QDate(2026, 12, 31), QVariantList{kept});
    for (const auto &c : cases) {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        const int doc = line(kept, QStringLiteral("Р"), "C", "X", c.at.date(), 1, 100, 0, 0);
        // line() stamps every line at 10:00, so the exact moment under test is set afterwards.
        db().exec(QStringLiteral("UPDATE SCL_MOVE SET DATE_PREDM = :at WHERE UNICUM_NUM = :d"), {{"at", c.at}, {"d", doc}});
        // Stay 0 when C is not in the result, which is a valid answer for the line dated after the
        // period.
        double open = 0, ship = 0;
        for (const SettlementOrganisation &o : ReadSettlement(request(december)).organisations)
            if (o.code == QLatin1String("C"))
                open = o.total.open, ship = o.total.ship;
        EXPECT_DOUBLE_EQ(c.open, open) << c.at.toString(Qt::ISODate).toStdString();
        EXPECT_DOUBLE_EQ(c.ship, ship) << c.at.toString(Qt::ISODate).toStdString();
        // Removes the line again, so each case sees only its own.
        tx.rollback();
    }
}

TEST_P(SettlementReportTest, AFilterOfBadValuesIsRefusedByName)
{
    // A period needs both ends in the right order, and warehouses come as a list of positive
    // numbers that exist. The text «1,2» is refused whole and not split into two. The number 0,
    // which means all warehouses in WarehouseFilter above, is no warehouse here.
    const struct {
        QVariant from, to, warehouses;
        const char *message;
    } cases[] = {
        {QDate(2026, 12, 1), QVariant(), QVariant(), "Период отбора задан не полностью"},
        {QDate(2026, 12, 31), QDate(2026, 12, 1), QVariant(), "Начало периода отбора позже его конца"},
        {QStringLiteral("32.12.2026"), QDate(2026, 12, 31), QVariant(), "Неверная дата начала отбора: «32.12.2026»"},
        {QVariant(), QVariant(), QVariantList{QStringLiteral("1) OR (1=1")}, "Неверный склад отбора: «1) OR (1=1»"},
        {QVariant(), QVariant(), QStringLiteral("1,2"), "Неверный склад отбора: «1,2»"},
        {QVariant(), QVariant(), QVariantList{0}, "Неверный склад отбора: «0»"},
        {QVariant(), QVariant(), QVariantList{9999}, "В базе нет склада 9999"},
    };
    for (const auto &c : cases) {
        try {
            // The result is not used: the refusal must come while the values are checked, before
            // any reading.
            SettlementFilterParamsOf(db(), c.from, c.to, c.warehouses);
            ADD_FAILURE() << c.message;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(QString::fromUtf8(c.message), e.message());
        }
    }
}

MAREL_DB_ENGINES(SettlementReportTest);

} // namespace
} // namespace srv
