// The МХ-20а statement's data: which goods it lists, five to a page, and
// each page's balances, documents and totals, checked against plain SQL of
// the same lines; the first and the last day of the period taken whole, and
// the counterparty filter over every figure.

#include "stockmini/model/Mx20aStatement.h"
#include "stockmini/model/tests/CustodyDb.h"

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

class Mx20aStatementTest : public stockmini::testing::CustodyDbTest {
protected:
    void SetUp() override
    {
        CustodyDbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, ADRES_USER, TEL1_USER, TEL2_USER, FAX_USER, INDEX_USER)"
                  " VALUES ('Я1', 'ООО «Склад»', 'г. Москва', '111', '', '333', 'Я1')");
        db().exec("INSERT INTO EDIN_IZM (SIGNIFIC, CODE) VALUES ('шт', '796')");
        // code, name, unit, opening quantity of the card
        const struct {
            const char *code, *name, *unit;
            double opening;
        } goods[] = {{"T1", "Артикул 1", "шт", 0}, {"T2", "Артикул 2", "шт", 0}, {"T3", "Артикул 3", "шт", 0},
                     {"T4", "Артикул 4", "шт", 0}, {"T5", "Артикул 5", "шт", 2}, {"T6", "Артикул 6", "рул", 5}};
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, TIP_TOVR, NACH_KOLCH)"
                      " VALUES (:c, :w, :n, :u, 'ТОВАР', :o)",
                      {{"c", g.code}, {"w", w}, {"n", g.name}, {"u", g.unit}, {"o", g.opening}});
        // A moved service is no goods of the statement.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR) VALUES ('У1', :w, 'Абонемент', 'УСЛУГА')", {{"w", w}});
        document(1, "П", QDateTime(QDate(2026, 2, 15), QTime(12, 0)), "ORG1", {{"T1", 10}, {"T2", 5}, {"У1", 1}});
        document(2, "П", QDate(2026, 3, 1).startOfDay(), "ORG1", {{"T1", 3}, {"T3", 4}});
        document(3, "Р", QDateTime(QDate(2026, 3, 31), QTime(18, 30)), "ORG2", {{"T1", 2}, {"T6", 1}});
        document(4, "П", QDate(2026, 4, 1).startOfDay(), "ORG1", {{"T4", 7}});
    }

    // A document of Kind on Day with its lines (article, quantity at 10 a unit).
    void document(int unicum, const char *kind, const QDateTime &day, const char *org,
                  const std::vector<std::pair<const char *, double>> &lines)
    {
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, DATE_P_POR, N_PLAT_POR, ORGANIZNKL, BRIEFORG)"
                  " VALUES (:u, :k, :w, :d, :n, :o, :b)",
                  {{"u", unicum}, {"k", kind}, {"w", w}, {"d", day}, {"n", 100 + unicum}, {"o", QString("Орг %1").arg(org)}, {"b", org}});
        for (const auto &[article, qty] : lines)
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM, KOLC_PREDM, SUM_PREDM)"
                      " VALUES (:u, :a, :w, :k, :d, :o, :q, :s)",
                      {{"u", unicum}, {"a", article}, {"w", w}, {"k", kind}, {"d", day}, {"o", org}, {"q", qty}, {"s", qty * 10}});
    }

    // Every slot's figures against plain sums of its article's lines.
    void expectRecomputed(const Mx20aStatement &s, const QDate &from, const QDate &to, const QString &org)
    {
        const mrl::db::Params base{{"w", w}, {"from", from}, {"after", to.addDays(1)}, {"org", org}};
        const auto sum = [&](const QString &code, const char *what, const char *when) {
            mrl::db::Params p = base;
            p.insert("a", code);
            return db().scalar(QString("SELECT COALESCE(SUM(%1), 0) FROM SCL_MOVE WHERE ID_SCLAD = :w AND NAME_PREDM = :a"
                                       " AND (:org = '' OR ORG_PREDM = :org) AND %2")
                                   .arg(what, when),
                               p)
                .toDouble();
        };
        for (const Mx20aPage &page : s.pages)
            for (int i = 0; i < page.articles.size(); ++i) {
                const QString code = page.articles[i].code;
                SCOPED_TRACE(code.toStdString());
                const size_t slot = size_t(i);
                EXPECT_DOUBLE_EQ(page.opening[slot].quantity,
                                 sum(code, "CASE TYPDOCM_PR WHEN 'П' THEN KOLC_PREDM WHEN 'Р' THEN -KOLC_PREDM ELSE 0 END",
                                     "DATE_PREDM < :from"));
                EXPECT_DOUBLE_EQ(page.opening[slot].sum,
                                 sum(code, "CASE TYPDOCM_PR WHEN 'П' THEN SUM_PREDM WHEN 'Р' THEN -SUM_PREDM ELSE 0 END",
                                     "DATE_PREDM < :from"));
                EXPECT_DOUBLE_EQ(page.incoming[slot].quantity,
                                 sum(code, "KOLC_PREDM", "TYPDOCM_PR = 'П' AND DATE_PREDM >= :from AND DATE_PREDM < :after"));
                EXPECT_DOUBLE_EQ(page.outgoing[slot].sum,
                                 sum(code, "SUM_PREDM", "TYPDOCM_PR = 'Р' AND DATE_PREDM >= :from AND DATE_PREDM < :after"));
                EXPECT_DOUBLE_EQ(page.closing[slot].quantity,
                                 page.opening[slot].quantity + page.incoming[slot].quantity - page.outgoing[slot].quantity);
                double documents = 0;
                for (const Mx20aDocument &d : page.incomingDocuments)
                    documents += d.figures[slot].quantity;
                EXPECT_DOUBLE_EQ(documents, page.incoming[slot].quantity);
            }
    }

    static QStringList codes(const Mx20aStatement &s)
    {
        QStringList list;
        for (const Mx20aPage &page : s.pages) {
            QStringList one;
            for (const Mx20aArticle &a : page.articles)
                one << a.code;
            list << one.join(",");
        }
        return list;
    }
};

TEST_P(Mx20aStatementTest, FiveGoodsFillOnePageAndTheLastDaysLinesCount)
{
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    const Mx20aStatement s = ReadMx20a(db(), {w, {}, from, to});
    EXPECT_EQ(s.firmLine, "ООО «Склад», г. Москва, тел/факс: 111, 333");
    EXPECT_EQ(s.warehouse, "Склад ответственного хранения");
    // T5 by its card's balance alone; T4 moves only after the period.
    EXPECT_EQ(codes(s), QStringList({"T1,T2,T3,T5,T6"}));
    const Mx20aPage &page = s.pages[0];
    EXPECT_EQ(page.articles[0].unitCode, "796");
    EXPECT_EQ(page.articles[4].unitCode, ""); // a unit the book lacks
    // The document of the first day's midnight in, the last day's evening out.
    ASSERT_EQ(page.incomingDocuments.size(), 1);
    EXPECT_EQ(page.incomingDocuments[0].number, "102");
    EXPECT_EQ(page.incomingDocuments[0].date, from);
    EXPECT_EQ(page.incomingDocuments[0].figures[2].quantity, 4);
    ASSERT_EQ(page.outgoingDocuments.size(), 1);
    EXPECT_EQ(page.outgoingDocuments[0].counterparty, "Орг ORG2");
    EXPECT_EQ(page.outgoingDocuments[0].date, to);
    EXPECT_EQ(page.opening[0].quantity, 10);
    EXPECT_EQ(page.opening[0].sum, 100);
    EXPECT_EQ(page.closing[0].quantity, 11);
    EXPECT_EQ(page.closing[0].sum, 110);
    expectRecomputed(s, from, to, {});

    // A day less at each end: both documents fall out.
    const Mx20aStatement inner = ReadMx20a(db(), {w, {}, from.addDays(1), to.addDays(-1)});
    EXPECT_TRUE(inner.pages[0].incomingDocuments.isEmpty());
    EXPECT_TRUE(inner.pages[0].outgoingDocuments.isEmpty());
    expectRecomputed(inner, from.addDays(1), to.addDays(-1), {});
}

TEST_P(Mx20aStatementTest, SixGoodsMakeASecondPageAndTheFilterCountsOneCounterparty)
{
    const QDate from(2026, 3, 1), to(2026, 4, 1);
    const Mx20aStatement s = ReadMx20a(db(), {w, {}, from, to});
    EXPECT_EQ(codes(s), QStringList({"T1,T2,T3,T4,T5", "T6"}));
    EXPECT_EQ(s.pages[1].opening[1].quantity, 0); // an empty slot
    expectRecomputed(s, from, to, {});

    // ORG2's lines only: T2 and T3 have none; T5 and T6 by their cards' balances.
    const Mx20aStatement org2 = ReadMx20a(db(), {w, "ORG2", from, to});
    EXPECT_EQ(codes(org2), QStringList({"T1,T5,T6"}));
    EXPECT_EQ(org2.pages[0].opening[0].quantity, 0);
    EXPECT_EQ(org2.pages[0].outgoing[0].quantity, 2);
    EXPECT_TRUE(org2.pages[0].incomingDocuments.isEmpty());
    expectRecomputed(org2, from, to, "ORG2");

    EXPECT_TRUE(ReadMx20a(db(), {other, {}, from, to}).pages.isEmpty());
    EXPECT_EQ(Mx20aRefusal({}, to), "Установите отбор по дате.");
    EXPECT_EQ(Mx20aRefusal(from, to), "");
}

MAREL_DB_ENGINES(Mx20aStatementTest);

} // namespace
