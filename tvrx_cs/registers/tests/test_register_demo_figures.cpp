// The register's figure columns over the demo company, each row against a
// statement of the test's own for that one document, on live and archived
// documents.

#include "tvrx_cs/registers/model/RegisterFigures.h"
#include "tvrx_cs/core/model/DocumentTexts.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tvrx;

namespace {

// Checks the computed figure columns of the register by working each value out again, document by
// document, with separate SQL. The fixture fills the demo company and offers small helpers that
// read one value, a sum or the list of rows. The test passes the rows to ComputeRowFigures for
// live and archived documents, each with and without a totals source, and compares every row's
// figures with its own queries. Counters note how often each column held a telling value, so
// agreement on empty data alone cannot pass.
class RegisterDemoFiguresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // On a skipped engine there is nothing to fill, and the skip in the base does not stop
        // this function by itself.
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
    }

    // Gives the first column of the first row, or an invalid QVariant when no row comes back. The
    // invalid value reads as 0 or as an empty string, so callers need no check of their own for a
    // missing row.
    QVariant one(const QString &sql, const mrl::db::Params &params)
    {
        mrl::db::Query q(db(), sql);
        q.bindAll(params);
        q.exec();
        return q.next() ? q.value(0) : QVariant();
    }
    // SUM over no rows is NULL, which becomes 0 here, so a document without matching lines is
    // expected to have a zero figure.
    double sum(const QString &sql, const mrl::db::Params &params) { return one(sql, params).toDouble(); }

    QList<TRegisterRow> rows(bool archive)
    {
        mrl::db::Query q(db(), QStringLiteral("SELECT UNICUM_NUM, TYPE_DOC, SUM_POR FROM %1 ORDER BY UNICUM_NUM")
                                   .arg(archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL")));
        q.exec();
        QList<TRegisterRow> out;
        while (q.next())
            out << TRegisterRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble()};
        return out;
    }
};

TEST_P(RegisterDemoFiguresTest, EachRowAgainstItsOwnStatement)
{
    // Picks the smallest goods group that has sale lines with a demanded quantity, so the stamp
    // column has something to count. It is taken from the live lines and used for the archive
    // passes as well.
    const QString stamps = one(QStringLiteral("SELECT MIN(a.NGROUP_TVR) FROM SCL_MOVE m JOIN SCL_ARTC a"
                                              " ON a.COD_ARTIC = m.NAME_PREDM AND a.ID_SCLAD = m.ID_SCLAD"
                                              " WHERE m.TYPDOCM_PR = 'Р' AND m.KOLTREB_PR > 0"),
                               {})
                               .toString();
    ASSERT_FALSE(stamps.isEmpty()) << "the demo sells goods of a group with demanded quantities";
    const unsigned groups = FigPoints | FigBillStart | FigStamps | FigPayName | FigLotTax | FigTaxCond;
    // One counter for each of the six checks below, in their order, added up over all four passes.
    int seen[6] = {};
    // The rows named by their numbers, and by the list's own statement.
    for (const auto &[archive, listed] :
         std::initializer_list<std::pair<bool, bool>>{{false, false}, {false, true}, {true, false}, {true, true}}) {
        const QString head = archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
        const QString lines = archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
        const QList<TRegisterRow> list = rows(archive);
        ASSERT_FALSE(list.isEmpty());
        TTotalsSource source;
        source.archive = archive;
        // With a null source the figures are found by the numbers of the rows; with a source, by
        // the list's statement. Both ways must give the same values, as the checks below do not
        // know which one was used.
        const auto figures = ComputeRowFigures(db(), list, groups, archive, 2, stamps, listed ? &source : nullptr);
        for (const TRegisterRow &r : list) {
            SCOPED_TRACE((head + QStringLiteral(" %1").arg(r.id)).toStdString());
            const TRowFigures &f = figures.at(r.id);
            const mrl::db::Params id{{"id", r.id}};
            // The array counts from 0 and the columns from 1: ball[0] is held against BALL1 and
            // ball[4] against BALL5.
            for (int b = 0; b < 5; ++b)
                EXPECT_NEAR(f.ball[b].toDouble(),
                            sum(QStringLiteral("SELECT SUM(BALL%1) FROM %2 WHERE UNICUM_NUM = :id").arg(b + 1).arg(lines), id),
                            1e-9);
            // The comparison adds 1 or 0, so the counter holds the number of rows whose fifth
            // points column is not zero.
            seen[0] += f.ball[4].toDouble() != 0;

            if (r.kind == QStringLiteral("С")) {
                // For a bill, the largest sum among archived bills of the same FAMILY and
                // CREATEDATE that carry no WHO_OTMET mark. The join always looks in the archive,
                // so an unmarked archived bill with both values filled also finds itself.
                const QVariant archived = one(
                    QStringLiteral("SELECT MAX(v.SUM_POR) FROM %1 n JOIN SCL_ARCN v ON v.FAMILY = n.FAMILY"
                                   " AND v.CREATEDATE = n.CREATEDATE AND v.TYPE_DOC = 'С'"
                                   " WHERE n.UNICUM_NUM = :id AND (v.WHO_OTMET IS NULL OR v.WHO_OTMET = '')")
                        .arg(head),
                    id);
                // The larger of the two sums counts: a bill of 100 with an archived 150 gives 150,
                // with an archived 80 it stays 100, and with none found it is 100 as well.
                const double expected = archived.isNull() ? r.sumPor : std::max(r.sumPor, archived.toDouble());
                EXPECT_DOUBLE_EQ(f.nachStoim.toDouble(), expected);
                // Only a row where the archived sum raised the figure is counted; a figure equal
                // to the row's own sum would prove nothing about the archive lookup.
                seen[1] += expected > r.sumPor;
            } else {
                EXPECT_TRUE(f.nachStoim.isNull());
            }

            // Other kinds of document are expected to show 0 even if their lines hold goods of the
            // chosen group.
            const double marks = r.kind == QStringLiteral("Р")
                ? sum(QStringLiteral("SELECT SUM(m.KOLTREB_PR) FROM %1 m JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM"
                                     " AND a.ID_SCLAD = m.ID_SCLAD WHERE m.UNICUM_NUM = :id AND a.NGROUP_TVR = :g")
                          .arg(lines),
                      {{"id", r.id}, {"g", stamps}})
                : 0;
            EXPECT_DOUBLE_EQ(f.kolichMarok.toDouble(), marks);
            seen[2] += marks != 0;

            QString name = one(QStringLiteral("SELECT p.NAMEP_USER FROM %1 n JOIN _PARTNER p ON p.N_USER = n.BRIEFORG"
                                              " AND p.NAME_USER = n.ORGANIZNKL WHERE n.UNICUM_NUM = :id")
                                   .arg(head),
                               id)
                               .toString();
            // The second table is asked only when the first gave no name, whether for want of a
            // row or because the name was empty. MAX brings several matches down to one value.
            if (name.isEmpty())
                name = one(QStringLiteral("SELECT MAX(p.NAMEP_USER) FROM %1 n JOIN _PARTNER_PL p ON p.N_USER = n.BRIEFORG"
                                          " AND p.N_USERPLAT = n.ORGANIZNKL WHERE n.UNICUM_NUM = :id")
                               .arg(head),
                           id)
                           .toString();
            EXPECT_EQ(f.nameP.toString(), name);
            seen[3] += !name.isEmpty();

            // Lots are matched with missing values in mind: a NULL PARTIA equals an empty one, and
            // two NULL dates are matched by their own condition, since NULL = NULL is not true in
            // SQL. Without that, lots with no date would drop out of the sum.
            const double n9 = sum(QStringLiteral("SELECT SUM(s.N9) FROM %1 m JOIN SCL_SROK s ON s.ARTICUL = m.NAME_PREDM"
                                                 " AND s.ID_SCLAD = m.ID_SCLAD AND COALESCE(s.PARTIA, '') = COALESCE(m.PARTIA, '')"
                                                 " AND (s.SROK = m.SROK OR (s.SROK IS NULL AND m.SROK IS NULL))"
                                                 " WHERE m.UNICUM_NUM = :id")
                                      .arg(lines),
                                  id);
            EXPECT_NEAR(f.srokN9.toDouble(), n9, 1e-9);
            seen[4] += n9 != 0;

            // Trimmed, so that a code of blanks counts as none and is expected to give an empty
            // text instead of the text of operation 0.
            const QString code = one(QStringLiteral("SELECT NLG_REG FROM SCL_ADDN WHERE UNICUM_NUM = :id"), id)
                                     .toString()
                                     .trimmed();
            EXPECT_EQ(f.strNlgReg.toString(), code.isEmpty() ? QString() : GetTaxOperationText(code.toInt()));
            seen[5] += !code.isEmpty();
        }
    }
    // Every column meets a value in the demo, so none of them passes by being empty.
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(seen[i], 0) << "column " << i;
}

MAREL_DB_ENGINES(RegisterDemoFiguresTest);

} // namespace
