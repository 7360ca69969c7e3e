// The plans of the sales reports' two hot reads use their indexes on both
// engines: the lines of one kind over a period (every warehouse), and the
// payment lines of a document's article; so do the VAT books' probe of
// the margin-tax flag and the ABC analysis' names of the articles. A plan
// that scans the table on a large company is what these guard against.

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

class MovementIndexesTest : public marel::testing::CompanyDbTest {
protected:
    // The plan of Sql as one text; PostgreSQL is told to avoid table scans,
    // since its tables here are empty.
    QString plan(const QString &sql, const mrl::db::Params &params)
    {
        mrl::db::Database d = db();
        if (isPostgres())
            d.exec(QStringLiteral("SET enable_seqscan = off"));
        mrl::db::Query q(d, (isPostgres() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql);
        q.bindAll(params);
        q.exec();
        QStringList lines;
        while (q.next())
            lines << q.value(q.fieldCount() - 1).toString();
        if (isPostgres())
            d.exec(QStringLiteral("RESET enable_seqscan"));
        return lines.join(QLatin1Char('\n'));
    }
};

TEST_P(MovementIndexesTest, TheReportsReadsUseTheirIndexes)
{
    // Four kinds of lines over 400 days, with statistics, so that each
    // engine weighs the indexes as on a real company.
    const int w = insertWarehouse(QStringLiteral("Склад 1"));
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (1, 'Р', 'K', :d, :w)",
              {{"d", QDate(2025, 12, 1).startOfDay()}, {"w", w}});
    db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ORG_PREDM, ID_SCLAD, TYPDOCM_PR,"
                             " DATE_PREDM, KOLC_PREDM) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)"
                             " SELECT 1, i, 'A' || (i % 50), 'K', :w, CASE i % 4 WHEN 0 THEN 'Р' WHEN 1 THEN 'П' WHEN 2 THEN 'С'"
                             " ELSE 'Н' END, ")
                  + db().dialect().addDays(QStringLiteral(":d"), QStringLiteral("i % 400"), false)
                  + QStringLiteral(", 1 FROM n"),
              {{"d", QDate(2025, 12, 1).startOfDay()}, {"w", w}});
    db().exec(QStringLiteral("ANALYZE"));
    const struct {
        const char *name, *sql, *index;
    } cases[] = {
        {"lines of a kind over a period",
         "SELECT NAME_PREDM, SUM(KOLC_PREDM) FROM SCL_MOVE WHERE TYPDOCM_PR = :k AND DATE_PREDM >= :f AND DATE_PREDM < :t"
         " GROUP BY NAME_PREDM",
         "SCL_MOVE_KIND_DATE"},
        {"payment lines of a document's article",
         "SELECT SUM(SUM_PREDM) FROM SCL_PMOV WHERE UNICUM_NUM = :d AND NAME_PREDM = :a", "SCL_PMOV_DOC_ARTIC_SCLAD"},
    };
    const mrl::db::Params params{{QStringLiteral("k"), QStringLiteral("Р")},
                                 {QStringLiteral("f"), QDate(2026, 1, 1).startOfDay()},
                                 {QStringLiteral("t"), QDate(2026, 2, 1).startOfDay()},
                                 {QStringLiteral("d"), 1},
                                 {QStringLiteral("a"), QStringLiteral("A1")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = plan(QString::fromUtf8(c.sql), params);
        EXPECT_TRUE(text.contains(QLatin1String(c.index), Qt::CaseInsensitive)) << text.toStdString();
    }
}

// The VAT books first ask whether the catalogue has any margin-taxed
// article at all: with none flagged, that probe must not read the catalogue.
TEST_P(MovementIndexesTest, TheMarginTaxFlagIsProbedByItsIndex)
{
    const int w = insertWarehouse(QStringLiteral("Склад 1"));
    db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NDS_TORGN)"
                             " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                             " SELECT 'A' || i, :w, 'Товар', :f FROM n"),
              {{"w", w}, {"f", false}});
    db().exec(QStringLiteral("ANALYZE"));
    const QString text = plan(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE NDS_TORGN = :t ") + db().dialect().limit(1),
                              {{QStringLiteral("t"), true}});
    EXPECT_TRUE(text.contains(QLatin1String("SCL_ARTC_NDS_TORGN"), Qt::CaseInsensitive)) << text.toStdString();
}

// The ABC analysis names each article by the least of its warehouses'
// names: read from the index of codes and names, never by sorting or
// hashing the catalogue's rows.
TEST_P(MovementIndexesTest, TheArticlesNamesAreReadFromTheirIndex)
{
    for (const QString &name : {QStringLiteral("Склад 1"), QStringLiteral("Склад 2")})
        db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC)"
                                 " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
                                 " SELECT 'A' || i, :w, :n || ' ' || i FROM n"),
                  {{"w", insertWarehouse(name)}, {"n", name}});
    db().exec(QStringLiteral("ANALYZE"));
    const QString text = plan(db().dialect().leastPerKey(QStringLiteral("SCL_ARTC"), QStringLiteral("COD_ARTIC"),
                                                         QStringLiteral("NAME_ARTIC"), QStringLiteral("abc_key"),
                                                         QStringLiteral("abc_name")),
                              {});
    EXPECT_TRUE(text.contains(QLatin1String("SCL_ARTC_COD_NAME"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Sort"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("TEMP B-TREE"), Qt::CaseInsensitive)) << text.toStdString();
}

MAREL_DB_ENGINES(MovementIndexesTest);

} // namespace
