// The МХ-20а statement over a small warehouse: which goods it lists, five
// to a page, and every page's balances and movements against figures the
// test recomputes by its own SQL, with and without the counterparty filter,
// lines on the period's first and last day counted and the days around not.

#include "stockmini/model/Mx20aStatement.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "platform/db/Query.h"
#include "platform/office/XlsxTemplate.h"

#include "testing/BuildTree.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace stockmini;
using mrl::office::XlsxTemplate;

// Both days belong to the period. The SQL below expresses this as a half-open range, from the
// start of From to the start of the day after To.
const QDate From(2024, 3, 1), To(2024, 3, 31);
// The sheet columns of the five goods on a page, quantity here and amount in the next table, under
// the same index. They are not evenly spaced, so they cannot be computed from the slot number.
const int kQuantity[] = {12, 18, 24, 28, 30};
const int kAmount[] = {14, 21, 27, 29, 32};

class Mx20aTest : public stockmini::testing::CustodyDbTest {
protected:
    // Lives as long as the test object; the folder and the statements written into it go when it
    // is destroyed.
    QTemporaryDir out;
    PrintSettings settings;
    // Keeps rising through a whole test, also when the tables are emptied in between, so no
    // document id is used twice.
    int lastId = 0;

    void SetUp() override
    {
        CustodyDbTest::SetUp();
        if (IsSkipped())
            return;
        settings.templatesDir = marel::testing::BuildTreePath(QStringLiteral(STOCKMINI_TEMPLATES_FROM_BUILD));
        // Named but not created, which lets the first test check that a refused print leaves no
        // folder behind.
        settings.outputDir = out.filePath(QStringLiteral("Формы"));
        settings.warehouseName = QStringLiteral("Склад ответственного хранения");
        // The header of the statement is put together from this row: name, address and telephone.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, INDEX_USER, ADRES_USER, TEL1_USER)"
                  " VALUES ('СКЛАД', 'ООО \"Склад\"', 'СКЛАД', 'г. Тверь', '22-33-44')");
        // The unit "ящ" is left out on purpose: the goods test needs a unit without a code.
        // Comparing through std::string matters, as two char pointers would be compared by
        // address.
        for (const char *unit : {"шт", "кг"})
            db().exec("INSERT INTO EDIN_IZM (SIGNIFIC, CODE) VALUES (:u, :c)",
                      {{"u", QString::fromUtf8(unit)}, {"c", unit == std::string("шт") ? "796" : "166"}});
    }

    // The opening quantity goes to the card's NACH_KOLCH and creates no movement. recomputed()
    // reads movements alone, so goods whose figures are to be checked keep it at 0.
    void article(const QString &code, const QString &name, const QString &unit = QStringLiteral("шт"),
                 double opening = 0, const QString &kind = QStringLiteral("ТОВАР"))
    {
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, EDIN_IZMER, NACH_KOLCH)"
                  " VALUES (:a, :w, :n, :k, :u, :o)",
                  {{"a", code}, {"w", w}, {"n", name}, {"k", kind}, {"u", unit}, {"o", opening}});
    }

    // A document of Direction ("П" or "Р") with its lines (article, quantity).
    int document(const QString &direction, const QString &org, const QDateTime &when,
                 const QList<std::pair<QString, double>> &lines, int number = 0, int warehouse = 0)
    {
        const int id = ++lastId;
        // A number of 0 means the id serves as the document's number, and a warehouse of 0 means
        // the test's own. ORGANIZNKL gets a text different from the short name in BRIEFORG, so a
        // printed cell shows which of the two it came from.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, BRIEFORG, ORGANIZNKL, ID_SCLAD, DATE_P_POR)"
                  " VALUES (:u, :n, :k, :o, :on, :w, :d)",
                  {{"u", id}, {"n", number ? number : id}, {"k", direction}, {"o", org}, {"on", "Орг " + org},
                   {"w", warehouse ? warehouse : w}, {"d", when}});
        // Each line repeats the date, direction and counterparty of its document, for the figures
        // are recomputed from the lines without a look at the header. The price is fixed at 10, so
        // an amount is ten times its quantity.
        int line = 0;
        for (const auto &[code, quantity] : lines)
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                      " ORG_PREDM, KOLC_PREDM, CENA_PREDM, SUM_PREDM) VALUES (:u, :l, :a, :w, :t, :d, :o, :q, 10, :s)",
                      {{"u", id}, {"l", ++line}, {"a", code}, {"w", warehouse ? warehouse : w}, {"t", direction},
                       {"d", when}, {"o", org}, {"q", quantity}, {"s", quantity * 10}});
        return id;
    }

    // The independent figures of Article: quantity and amount of Direction
    // ("" for the signed balance) over Condition on DATE_PREDM.
    std::pair<double, double> recomputed(const QString &code, const QString &direction, const QString &condition,
                                         const QString &org)
    {
        // With no direction given, receipts count plus and issues minus, which makes the sum a
        // balance: 10 in and 2 out give 8. With one given, just the lines of that direction count,
        // and they count as positive.
        const QString sign = direction.isEmpty() ? QStringLiteral("CASE TYPDOCM_PR WHEN 'П' THEN 1 WHEN 'Р' THEN -1 ELSE 0 END")
                                                 : QStringLiteral("CASE TYPDOCM_PR WHEN '%1' THEN 1 ELSE 0 END").arg(direction);
        // The end is the start of the day after To, compared with "<". A line at 23:59:59 on the
        // last day is inside, one at midnight right after it is outside.
        mrl::db::Params p{{"a", code}, {"w", w}, {"n", From.startOfDay()}, {"e", To.addDays(1).startOfDay()}};
        // COALESCE turns the NULL of a sum over no lines into 0, so an article that never moved
        // compares as zero.
        QString sql = QStringLiteral("SELECT COALESCE(SUM(%1 * KOLC_PREDM), 0), COALESCE(SUM(%1 * SUM_PREDM), 0) FROM SCL_MOVE"
                                     " WHERE NAME_PREDM = :a AND ID_SCLAD = :w AND %2")
                          .arg(sign, condition);
        if (!org.isEmpty()) {
            sql += QStringLiteral(" AND ORG_PREDM = :o");
            p.insert(QStringLiteral("o"), org);
        }
        mrl::db::Query q(db());
        q.exec(sql, p);
        EXPECT_TRUE(q.next());
        return {q.value(0).toDouble(), q.value(1).toDouble()};
    }

    // Every page of the written statement against the recomputed figures:
    // each slot's opening, incoming, outgoing and closing rows.
    void expectFigures(const QString &path, const QList<Mx20aArticle> &goods, const QString &org)
    {
        XlsxTemplate t(path);
        const QList<int> breaks = t.rowBreaks();
        // Rounds up to whole pages, with a break between pages but none after the last: 5 goods
        // need no break, 6 need one. The list must not be empty, or the expected count would be
        // -1.
        ASSERT_EQ(breaks.size(), (goods.size() + 4) / 5 - 1);
        int pageStart = 16;
        for (qsizetype first = 0; first < goods.size(); first += 5) {
            const int page = int(first / 5);
            // The names stand in row 16 on the first page. On a later page they stand in the row
            // that the break before it gives.
            const int nameRow = page == 0 ? 16 : breaks[page - 1];
            // Searches downwards from the names of the current page, because the labels repeat on
            // every page and the first match from there is this page's own. The text is compared
            // with its leading spaces. A missing label is reported and gives row 0, since
            // ADD_FAILURE does not stop the test.
            auto rowOf = [&](const QString &label) {
                for (int r = nameRow; r <= t.lastRow(); ++r)
                    if (t.text(r, 6) == label)
                        return r;
                ADD_FAILURE() << label.toStdString();
                return 0;
            };
            const int in = rowOf(QStringLiteral(" Итого поступило")), outRow = rowOf(QStringLiteral(" Итого расход")),
                      closing = rowOf(QStringLiteral("  Остаток на конец отчетного периода"));
            // All five slots are checked, the unused ones too: where the list ends within the
            // page, the name and unit cells must be blank and the figures zero, not leftovers of
            // the template.
            for (int slot = 0; slot < 5; ++slot) {
                SCOPED_TRACE(QStringLiteral("page %1 slot %2").arg(page + 1).arg(slot + 1).toStdString());
                const bool has = first + slot < goods.size();
                const QString code = has ? goods[first + slot].code : QString();
                EXPECT_EQ(t.text(nameRow, kQuantity[slot]), has ? goods[first + slot].name : QString());
                EXPECT_EQ(t.text(nameRow + 3, kQuantity[slot]), has ? goods[first + slot].unitCode : QString());
                // The opening balance is everything before the first day, receipts less issues,
                // narrowed to the counterparty when there is one.
                const auto opening = has ? recomputed(code, {}, QStringLiteral("DATE_PREDM < :n"), org)
                                         : std::pair{0.0, 0.0};
                const QString period = QStringLiteral("DATE_PREDM >= :n AND DATE_PREDM < :e");
                const auto incoming = has ? recomputed(code, QStringLiteral("П"), period, org) : std::pair{0.0, 0.0};
                const auto outgoing = has ? recomputed(code, QStringLiteral("Р"), period, org) : std::pair{0.0, 0.0};
                EXPECT_DOUBLE_EQ(t.value(nameRow + 6, kQuantity[slot]).toDouble(), opening.first);
                EXPECT_DOUBLE_EQ(t.value(nameRow + 6, kAmount[slot]).toDouble(), opening.second);
                EXPECT_DOUBLE_EQ(t.value(in, kQuantity[slot]).toDouble(), incoming.first);
                EXPECT_DOUBLE_EQ(t.value(in, kAmount[slot]).toDouble(), incoming.second);
                EXPECT_DOUBLE_EQ(t.value(outRow, kQuantity[slot]).toDouble(), outgoing.first);
                // For G1 without a filter: 10 before the period, 3 and 1 received, 2 issued, so 12
                // remain, with an amount of 120. For AB alone the receipt of 1 drops out and 11
                // remain.
                EXPECT_DOUBLE_EQ(t.value(closing, kQuantity[slot]).toDouble(),
                                 opening.first + incoming.first - outgoing.first);
                EXPECT_DOUBLE_EQ(t.value(closing, kAmount[slot]).toDouble(),
                                 opening.second + incoming.second - outgoing.second);
            }
            pageStart = closing + 1;
        }
        (void)pageStart;
    }

    PeriodFilter period(const QString &org = {}) const
    {
        PeriodFilter f;
        SetRange(f, From, To);
        f.organisation = org;
        return f;
    }
};

TEST_P(Mx20aTest, WithoutAPeriodOrGoodsItOnlySaysSo)
{
    // An empty filter is turned down before the goods are looked for; the next call has a period
    // but finds nothing to list. Both outcomes come back as a message.
    EXPECT_EQ(PrintMx20a(db(), w, PeriodFilter{}, settings).message, "Установите отбор по дате.");
    EXPECT_EQ(PrintMx20a(db(), w, period(), settings).message, "Нет записей за указанный период.");
    EXPECT_FALSE(QDir(settings.outputDir).exists());
}

TEST_P(Mx20aTest, TheGoodsListed)
{
    // A letter of the name differs for each article, so the expected lists also show the order,
    // which is by name and not by code.
    article("A1", "Бумага", "шт", 5);           // an opening balance only
    article("A2", "Арбуз", "кг");               // moved in the period
    article("A3", "Ведро", "шт");               // balance before the end, moved before the period
    article("A4", "Гвозди", "шт");              // neither
    article("A5", "Доска", "ящ");               // moved in the period, its unit unknown
    article("A6", "Ель", "ящ", 2);             // a balance, its unit unknown: listed with no code
    article("S1", "Услуга", "шт", 5, "УСЛУГА"); // not goods
    // The first moment of the period; the line for A5 takes its last second and the line for A4
    // the first moment after it.
    document("П", "AB", QDateTime(From, QTime(0, 0)), {{"A2", 3}});
    document("П", "AB", QDateTime(QDate(2024, 2, 10), QTime(12, 0)), {{"A3", 4}});
    document("П", "CD", QDateTime(To, QTime(23, 59, 59)), {{"A5", 1}});
    document("П", "CD", QDateTime(To.addDays(1), QTime(0, 0)), {{"A4", 9}});
    QStringList names;
    for (const Mx20aArticle &a : Mx20aGoods(db(), w, From, To, {}))
        names << a.name + u'/' + a.unitCode;
    // A4 is missing because its one line falls after the period. A5 did move within it, but having
    // neither a balance nor a known unit it is left out too, while A6 is kept by its opening
    // quantity and printed with an empty unit code.
    EXPECT_EQ(names, (QStringList{"Арбуз/166", "Бумага/796", "Ведро/796", "Ель/"}));
    names.clear();
    for (const Mx20aArticle &a : Mx20aGoods(db(), w, From, To, QStringLiteral("AB")))
        names << a.name;
    // AB's lines only: A1's and A6's opening quantities are the cards' own.
    EXPECT_EQ(names, (QStringList{"Арбуз", "Бумага", "Ведро", "Ель"}));
    names.clear();
    for (const Mx20aArticle &a : Mx20aGoods(db(), w, From, To, QStringLiteral("CD")))
        names << a.name;
    // A2 and A3 moved for AB, so they go. CD's own two lines bring in nothing: A5 has the unknown
    // unit, and A4 moved after the end.
    EXPECT_EQ(names, (QStringList{"Бумага", "Ель"}));
}

TEST_P(Mx20aTest, PagesOfFiveGoodsAddUp)
{
    for (int n : {5, 6}) {
        SCOPED_TRACE(n);
        // Both rounds share one database, so the goods and documents of the first have to go
        // before the second. The service items are not of the kind ТОВАР and stay.
        db().exec("DELETE FROM SCL_MOVE");
        db().exec("DELETE FROM SCL_NAKL");
        db().exec("DELETE FROM SCL_ARTC WHERE TIP_TOVR = 'ТОВАР'");
        for (int i = 1; i <= n; ++i)
            article(QStringLiteral("G%1").arg(i), QStringLiteral("Товар %1").arg(i));
        // Before the period, on its first and last moment, and after it; two
        // counterparties; one document of two goods; another warehouse's.
        document("П", "AB", QDateTime(From.addDays(-1), QTime(23, 59, 59)), {{"G1", 10}, {"G2", 4}});
        // The one document with a number of its own, 7 instead of its id, so that the number cell
        // read below cannot pass by showing the id.
        document("П", "AB", QDateTime(From, QTime(0, 0)), {{"G1", 3}, {"G3", 2}}, 7);
        document("П", "CD", QDateTime(QDate(2024, 3, 15), QTime(9, 0)), {{"G1", 1}});
        document("Р", "AB", QDateTime(To, QTime(23, 59, 59)), {{"G1", 2}, {"G2", 1}});
        document("Р", "CD", QDateTime(To.addDays(1), QTime(0, 0)), {{"G2", 3}});
        // The same article, counterparty and period, but in the other warehouse; its 5 must not
        // appear in any figure.
        document("П", "AB", QDateTime(QDate(2024, 3, 10), QTime(8, 0)), {{"G1", 5}}, 0, other);
        if (n == 6)
            document("П", "CD", QDateTime(QDate(2024, 3, 20), QTime(9, 0)), {{"G6", 8}});
        for (const QString &org : {QString(), QStringLiteral("AB")}) {
            SCOPED_TRACE(org.toStdString());
            const PeriodFilter f = period(org);
            // The list comes from the same function the statement is built on, so this test checks
            // the figures and the layout; which goods belong in it is settled in the test above.
            const QList<Mx20aArticle> goods = Mx20aGoods(db(), w, From, To, org);
            // The date of the statement is passed in, so the cell checked below does not depend on
            // the day the test runs.
            const Mx20aOutcome o = PrintMx20a(db(), w, f, settings, QDate(2024, 4, 2));
            // ASSERT, since without a written statement there is nothing to open in the lines that
            // follow.
            ASSERT_EQ(o.message, QString());
            expectFigures(o.written, goods, org);
            XlsxTemplate t(o.written);
            EXPECT_EQ(t.text(13, 16), "02.04.2024");
            EXPECT_EQ(t.text(13, 23), "01.03.2024");
            EXPECT_EQ(t.text(7, 2), "ООО \"Склад\", г. Тверь, тел/факс: 22-33-44");
            // The first page's incoming documents in date order.
            EXPECT_EQ(t.text(24, 4), "01.03.2024");
            EXPECT_EQ(t.text(24, 3), "7");
            // The second receipt is CD's of the fifteenth, which the filter for AB removes.
            // Finding it directly below the first also shows that the other warehouse's document
            // of the tenth was left out.
            if (org.isEmpty()) {
                EXPECT_EQ(t.text(25, 6), "Орг CD");
            }
        }
    }
}

MAREL_DB_ENGINES(Mx20aTest);

} // namespace
