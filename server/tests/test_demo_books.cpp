/*
 * Makes the demo company in an empty company database and holds its books against a table of
 * rules, each written as a query that selects the rows breaking it, so that an empty result is a
 * pass. The queries recompute balances, paid amounts and paid marks from the goods lines and
 * payment lines and compare them with the stored values. One set of named parameters, bound in the
 * test, serves the whole table: document types, truth values and tolerances. Before the rules run,
 * the test makes sure that the main tables hold rows, since a query over empty tables would pass
 * without proving anything. The payment dates of documents are compared afterwards in C++, row by
 * row.
 */
#include "server/DemoCompany.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// What the stock, lot and payment procedures keep in step, each stated as
// the rows that break it: the demo company, made through them, has none.
struct BooksInvariant {
    // The rule in words, printed when a query returns rows.
    const char *name;
    // Selects the compared values beside the keys of the row, so that a failure shows both sides
    // of the disagreement. The text is read as Latin-1 and has to stay ASCII; the Cyrillic
    // document types therefore come in as parameters.
    const char *offending;
};

// A goods line's signed movement: incoming adds, outgoing takes away, bills move nothing.
#define BOOKS_NET "CASE WHEN M.TYPDOCM_PR = :incoming THEN M.KOLC_PREDM WHEN M.TYPDOCM_PR = :outgoing THEN -M.KOLC_PREDM ELSE 0 END"
// What the payment lines pay of each goods line.
#define BOOKS_PAID_LINES                                                                                           \
    "(SELECT RECNO_MOVE, COUNT(*) AS N, SUM(KOLC_PREDM) AS Q, SUM(SUM_PREDM) AS S, SUM(SUM_VALUT) AS V"              \
    " FROM SCL_PMOV GROUP BY RECNO_MOVE)"

// Example for the stock rule: opening balance 10, 5 received, 3 sold and a held bill of 2 give
// KON_KOLCH 12 and REZ_KOLCH 10. Goods without lines are still compared with their opening
// balance, which is why the sums are joined with LEFT JOIN. Nullable amounts go through COALESCE,
// because a comparison with NULL is never true and would hide the broken row. Lots and expiry
// dates need their own branch for two NULLs, as = does not match them. For the paid marks, a line
// of 5 with payment lines of 2 and 3 is paid whole; with the 2 alone its document is partly paid.
const BooksInvariant kBooksInvariants[] = {
    {"stock of the goods = opening balance + lines (held bills off the free stock)",
     "SELECT A.COD_ARTIC, A.ID_SCLAD, A.KON_KOLCH, A.REZ_KOLCH, COALESCE(A.NACH_KOLCH, 0) + COALESCE(L.NET, 0),"
     " COALESCE(A.NACH_KOLCH, 0) + COALESCE(L.NET, 0) - COALESCE(L.HELD, 0) FROM SCL_ARTC A"
     " LEFT JOIN (SELECT M.NAME_PREDM, M.ID_SCLAD, SUM(" BOOKS_NET ") AS NET, SUM(CASE WHEN M.TYPDOCM_PR = :bill"
     " AND M.STND_UCHET = :yes THEN M.KOLC_PREDM ELSE 0 END) AS HELD FROM SCL_MOVE M GROUP BY M.NAME_PREDM, M.ID_SCLAD) L"
     " ON L.NAME_PREDM = A.COD_ARTIC AND L.ID_SCLAD = A.ID_SCLAD"
     " WHERE ABS(COALESCE(A.KON_KOLCH, 0) - COALESCE(A.NACH_KOLCH, 0) - COALESCE(L.NET, 0)) > :eps"
     " OR ABS(COALESCE(A.REZ_KOLCH, 0) - COALESCE(A.NACH_KOLCH, 0) - COALESCE(L.NET, 0) + COALESCE(L.HELD, 0)) > :eps"
     " ORDER BY 2, 1"},
    {"every goods line moves goods its warehouse holds",
     "SELECT M.UNICUM_NUM, M.RECNO, M.NAME_PREDM, M.ID_SCLAD FROM SCL_MOVE M WHERE M.TYPDOCM_PR IN (:incoming, :outgoing)"
     " AND NOT EXISTS (SELECT 1 FROM SCL_ARTC A WHERE A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD) ORDER BY 1, 2"},
    {"balance of a lot = its opening balance + its lines",
     "SELECT K.ARTICUL, K.ID_SCLAD, K.PARTIA, K.SROK, K.OSTATOK, COALESCE(K.OSTATOK_NEWPERIOD, 0) + COALESCE(L.NET, 0)"
     " FROM SCL_SROK K LEFT JOIN (SELECT M.NAME_PREDM, M.ID_SCLAD, M.PARTIA, M.SROK, SUM(" BOOKS_NET ") AS NET"
     " FROM SCL_MOVE M GROUP BY M.NAME_PREDM, M.ID_SCLAD, M.PARTIA, M.SROK) L"
     " ON L.NAME_PREDM = K.ARTICUL AND L.ID_SCLAD = K.ID_SCLAD"
     " AND (L.PARTIA = K.PARTIA OR (L.PARTIA IS NULL AND K.PARTIA IS NULL))"
     " AND (L.SROK = K.SROK OR (L.SROK IS NULL AND K.SROK IS NULL))"
     " WHERE ABS(COALESCE(K.OSTATOK, 0) - COALESCE(K.OSTATOK_NEWPERIOD, 0) - COALESCE(L.NET, 0)) > :eps ORDER BY 2, 1, 3"},
    {"every goods line of a lot or an expiry date has its lot",
     "SELECT M.UNICUM_NUM, M.RECNO, M.NAME_PREDM, M.ID_SCLAD, M.PARTIA, M.SROK FROM SCL_MOVE M"
     " WHERE M.TYPDOCM_PR IN (:incoming, :outgoing) AND (M.PARTIA IS NOT NULL OR M.SROK IS NOT NULL)"
     " AND NOT EXISTS (SELECT 1 FROM SCL_SROK K WHERE K.ARTICUL = M.NAME_PREDM AND K.ID_SCLAD = M.ID_SCLAD"
     " AND (K.PARTIA = M.PARTIA OR (K.PARTIA IS NULL AND M.PARTIA IS NULL))"
     " AND (K.SROK = M.SROK OR (K.SROK IS NULL AND M.SROK IS NULL))) ORDER BY 1, 2"},
    {"the lots of goods that keep lots hold their stock and their opening stock, in every warehouse",
     "SELECT A.COD_ARTIC, A.ID_SCLAD, A.KON_KOLCH, L.REST, A.NACH_KOLCH, L.OPENING FROM SCL_ARTC A"
     " JOIN (SELECT ARTICUL, ID_SCLAD, SUM(COALESCE(OSTATOK, 0)) AS REST, SUM(COALESCE(OSTATOK_NEWPERIOD, 0)) AS OPENING"
     " FROM SCL_SROK GROUP BY ARTICUL, ID_SCLAD HAVING COUNT(PARTIA) + COUNT(SROK) > 0) L"
     " ON L.ARTICUL = A.COD_ARTIC AND L.ID_SCLAD = A.ID_SCLAD"
     " WHERE ABS(COALESCE(A.KON_KOLCH, 0) - L.REST) > :eps OR ABS(COALESCE(A.NACH_KOLCH, 0) - L.OPENING) > :eps"
     " ORDER BY 2, 1"},
    {"a sale names no lot only when none of its goods' lots, there and unexpired on its day, covers it",
     "SELECT M.UNICUM_NUM, M.RECNO, M.NAME_PREDM, M.ID_SCLAD, M.KOLC_PREDM, K.PARTIA, K.SROK, K.OSTATOK FROM SCL_MOVE M"
     " JOIN SCL_SROK K ON K.ARTICUL = M.NAME_PREDM AND K.ID_SCLAD = M.ID_SCLAD AND (K.PARTIA IS NOT NULL OR K.SROK IS NOT NULL)"
     " AND K.OSTATOK >= M.KOLC_PREDM - :eps AND (K.SROK IS NULL OR K.SROK >= M.DATE_PREDM)"
     " AND (ABS(COALESCE(K.OSTATOK_NEWPERIOD, 0)) > :eps OR EXISTS (SELECT 1 FROM SCL_MOVE R WHERE R.NAME_PREDM = K.ARTICUL"
     " AND R.ID_SCLAD = K.ID_SCLAD AND R.TYPDOCM_PR = :incoming AND R.DATE_PREDM <= M.DATE_PREDM"
     " AND (R.PARTIA = K.PARTIA OR (R.PARTIA IS NULL AND K.PARTIA IS NULL))"
     " AND (R.SROK = K.SROK OR (R.SROK IS NULL AND K.SROK IS NULL))))"
     " WHERE M.TYPDOCM_PR = :outgoing AND M.PARTIA IS NULL AND M.SROK IS NULL ORDER BY 1, 2, 6"},
    {"every payment line pays a goods line of its document",
     "SELECT P.UNICUM_PLT, P.RECNO, P.UNICUM_NUM, P.RECNO_MOVE, P.NAME_PREDM FROM SCL_PMOV P WHERE NOT EXISTS"
     " (SELECT 1 FROM SCL_MOVE M WHERE M.RECNO = P.RECNO_MOVE AND M.UNICUM_NUM = P.UNICUM_NUM"
     " AND M.NAME_PREDM = P.NAME_PREDM) ORDER BY 1, 2"},
    {"paid quantity and sums of a goods line = its payment lines; paid mark = paid whole",
     "SELECT M.UNICUM_NUM, M.RECNO, M.NAME_PREDM, M.KOLC_PREDM, M.KOLC_OPL, M.SUM_OPL, M.SUMVAL_OPL, M.OPLATA_SCH, P.Q, P.S, P.V"
     " FROM SCL_MOVE M LEFT JOIN " BOOKS_PAID_LINES " P ON P.RECNO_MOVE = M.RECNO"
     " WHERE ABS(COALESCE(M.KOLC_OPL, 0) - COALESCE(P.Q, 0)) > :eps OR ABS(COALESCE(M.SUM_OPL, 0) - COALESCE(P.S, 0)) > :cent"
     " OR ABS(COALESCE(M.SUMVAL_OPL, 0) - COALESCE(P.V, 0)) > :cent"
     " OR (CASE WHEN COALESCE(M.OPLATA_SCH, :no) = :yes THEN 1 ELSE 0 END)"
     " <> (CASE WHEN P.N > 0 AND P.Q > M.KOLC_PREDM - :eps THEN 1 ELSE 0 END) ORDER BY 1, 2"},
    {"paid and partly paid marks of a document = its payment lines",
     "SELECT N.UNICUM_NUM, N.TYPE_DOC, N.OPLATA_SCH, N.CHAST_OPLT, X.LINES, X.UNPAID, X.PAID FROM SCL_NAKL N"
     " LEFT JOIN (SELECT M.UNICUM_NUM, COUNT(*) AS LINES, SUM(COALESCE(P.N, 0)) AS PAYS,"
     " SUM(CASE WHEN COALESCE(P.Q, 0) < M.KOLC_PREDM - :eps THEN 1 ELSE 0 END) AS UNPAID,"
     " SUM(CASE WHEN COALESCE(P.Q, 0) > :eps THEN 1 ELSE 0 END) AS PAID"
     " FROM SCL_MOVE M LEFT JOIN " BOOKS_PAID_LINES " P ON P.RECNO_MOVE = M.RECNO GROUP BY M.UNICUM_NUM) X"
     " ON X.UNICUM_NUM = N.UNICUM_NUM"
     " WHERE (CASE WHEN COALESCE(N.OPLATA_SCH, :no) = :yes THEN 1 ELSE 0 END)"
     " <> (CASE WHEN X.PAYS > 0 AND X.UNPAID = 0 THEN 1 ELSE 0 END)"
     " OR (CASE WHEN COALESCE(N.CHAST_OPLT, :no) = :yes THEN 1 ELSE 0 END)"
     " <> (CASE WHEN X.PAID > 0 AND X.UNPAID > 0 THEN 1 ELSE 0 END) ORDER BY 1"},
    {"sums of a payment = its lines + the parts tied to no goods, in roubles and in the currency",
     "SELECT P.UNICUM_PLT, P.N_PLAT_POR, P.TYPE_POR, P.SUM_POR, P.NOTOVAROST, L.S, P.COD_VALUT, P.SUMVAL_POR, P.NOTOVARVAL, L.V"
     " FROM SCL_PLAT P LEFT JOIN (SELECT UNICUM_PLT, SUM(SUM_PREDM) AS S, SUM(SUM_VALUT) AS V FROM SCL_PMOV"
     " GROUP BY UNICUM_PLT) L ON L.UNICUM_PLT = P.UNICUM_PLT"
     " WHERE ABS(COALESCE(P.SUM_POR, 0) - COALESCE(L.S, 0) - COALESCE(P.NOTOVAROST, 0)) > :cent"
     " OR ABS(COALESCE(P.SUMVAL_POR, 0) - COALESCE(L.V, 0) - COALESCE(P.NOTOVARVAL, 0)) > :cent ORDER BY 1"},
    {"an article priced for cash is priced for a bank transfer too",
     "SELECT COD_ARTIC, ID_SCLAD, CENA_ARTIC, CENA_BZNAL FROM SCL_ARTC WHERE CENA_ARTIC > 0 AND COALESCE(CENA_BZNAL, 0) <= 0"
     " ORDER BY 2, 1"},
    {"the part of a payment tied to no goods is not negative",
     "SELECT UNICUM_PLT, N_PLAT_POR, SUM_POR, NOTOVAROST, SUMVAL_POR, NOTOVARVAL FROM SCL_PLAT"
     " WHERE NOTOVAROST < 0 OR NOTOVARVAL < 0 ORDER BY 1"},
    {"every payment names an organisation of the partner book",
     "SELECT P.UNICUM_PLT, P.N_PLAT_POR, P.ORG_PREDM, P.L_NAME_POR FROM SCL_PLAT P"
     " WHERE NOT EXISTS (SELECT 1 FROM _PARTNER O WHERE O.N_USER = P.ORG_PREDM) ORDER BY 1"},
    {"an article's package is not negative (0 is none)",
     "SELECT COD_ARTIC, ID_SCLAD, EDN_V_UPAK FROM SCL_ARTC WHERE EDN_V_UPAK < 0 ORDER BY 2, 1"},
};

#undef BOOKS_NET
#undef BOOKS_PAID_LINES

// Adds nothing to the company fixture; a class of its own gives the suite its name and its own
// instantiation below.
class DemoBooksTest : public marel::testing::CompanyDbTest {};

// The rules are checked after the whole company is made, not after each document, so a failure
// names the broken rule and its rows but not the step that broke them.
TEST_P(DemoBooksTest, TheDemoCompanysBooksBalance)
{
    mrl::db::Database database = db();
    // The day is given, not taken from the clock, so that the company's dates do not move with the
    // day the test runs.
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    // One set is passed to every query, including those that use few of the names or none. The
    // types are Cyrillic letters, two of which look like Latin P and C. Quantities are compared
    // within eps, sums within cent: half a kopeck of rounding, 0.005, passes, while a whole
    // kopeck, 0.01, is reported.
    const mrl::db::Params params{{"incoming", QString::fromUtf8("П")},
                                 {"outgoing", QString::fromUtf8("Р")},
                                 {"bill", QString::fromUtf8("С")},
                                 {"yes", true},
                                 {"no", false},
                                 {"eps", 0.000001},
                                 {"cent", 0.0051}};
    // The checks must see something to check.
    for (const char *table : {"SCL_MOVE", "SCL_SROK", "SCL_PMOV", "SCL_PLAT"})
        EXPECT_GT(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0) << table;
    // EXPECT and not ASSERT: one broken rule does not keep the others from being checked. No rows
    // read as an empty string.
    for (const BooksInvariant &check : kBooksInvariants)
        EXPECT_EQ(rowsOf(QString::fromLatin1(check.offending), params), QString()) << check.name;
    // A document its payment lines pay carries, as its payment date, the
    // day of the latest payment (payments keep their time of day).
    mrl::db::Query paid(database, "SELECT N.UNICUM_NUM, N.OPLTDATE, X.LAST_PAID FROM SCL_NAKL N"
                                  " JOIN (SELECT M.UNICUM_NUM, MAX(P.DATE_P_POR) AS LAST_PAID FROM SCL_PMOV M JOIN SCL_PLAT P"
                                  " ON P.UNICUM_PLT = M.UNICUM_PLT GROUP BY M.UNICUM_NUM) X ON X.UNICUM_NUM = N.UNICUM_NUM"
                                  " ORDER BY 1");
    // A computed column such as MAX() has no declared type in SQLite, so the type is named here
    // for the date comparison below to read the value as a date and time.
    paid.setColumnType(QStringLiteral("LAST_PAID"), QMetaType::QDateTime);
    paid.exec();
    // Gathers the documents that disagree, so that one failure lists them together.
    QStringList offDay;
    int paidDocuments = 0;
    // The inner join leaves out documents without payment lines; partly paid ones are compared
    // too. A document paid on 5 and on 9 March has to carry 9 March, and a payment made on the 9th
    // at 14:30 still matches, since toDate() drops the time. A missing payment date counts as a
    // disagreement.
    while (paid.next()) {
        ++paidDocuments;
        if (paid.isNull(1) || paid.value(1).toDate() != paid.value(2).toDate())
            offDay << QStringLiteral("%1: %2 against %3")
                          .arg(paid.value(0).toString(), paid.value(1).toString(), paid.value(2).toString());
    }
    // Without paid documents the loop would find no disagreement and the next check would mean
    // nothing.
    EXPECT_GT(paidDocuments, 0);
    EXPECT_EQ(offDay.join(QStringLiteral(" | ")), QString()) << "the payment date of a paid document";
}

// A TEST_P suite runs only once it is instantiated with its parameters, here the database engines.
MAREL_DB_ENGINES(DemoBooksTest);

} // namespace
