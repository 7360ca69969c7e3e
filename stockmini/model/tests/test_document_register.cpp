// stockmini's register: documents by kind, period (its first and last day
// whole, documents stored as dates and as date-times), depositor and
// warehouse; the goods quantity without services and storage units; the
// archive; a document's lines, equal ones once.

#include "stockmini/model/DocumentRegister.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

using namespace stockmini;

// The documents are placed around the edges of March 2024 so that a period one day or a few hours
// off changes the list. Each test runs the text and parameters of the register's own query and
// compares what it returns.
class DocumentRegisterTest : public stockmini::testing::CustodyDbTest {
protected:
    void SetUp() override
    {
        CustodyDbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR) VALUES ('ЯЩИК', :w, 'Ящик', 'ТОВАР')",
                  {{"w", w}});
        // number, kind, depositor, warehouse, date (a date-time where given a time)
        document(1, "П", "AB", w, QDate(2024, 3, 1).startOfDay());
        // An evening hour on the last day: a period ending at that day's midnight would lose it.
        document(2, "П", "AB", w, QDateTime(QDate(2024, 3, 31), QTime(18, 30)));
        document(3, "Р", "AB", w, QDate(2024, 4, 1));
        document(4, "С", "ABC", w, QDate(2024, 2, 29));
        document(5, "П", "AB", other, QDate(2024, 3, 10));
        // All lines belong to document 1. The two equal rows of 4 are goods; the storage units and
        // the wrapping are there to be left out of the quantity.
        for (const auto &[article, qty] : {std::pair{"ЯЩИК", 4.0}, std::pair{"ЯЩИК", 4.0}, std::pair{"ЕДИНХРАНЕНИЯ", 2.0},
                                           std::pair{"ОБМОТКА", 1.0}})
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM, PARTIA) VALUES (1, :a, :w, :q,"
                      " 'AB#1')",
                      {{"a", article}, {"w", w}, {"q", qty}});
    }

    // The date is a QVariant so that it reaches the table as given, a date or a date-time. Key and
    // number are the same, which lets the tests name documents by either.
    void document(int n, const char *kind, const char *org, int warehouse, const QVariant &date)
    {
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, BRIEFORG, ID_SCLAD, DATE_P_POR) VALUES"
                  " (:u, :u, :k, :o, :w, :d)",
                  {{"u", n}, {"k", kind}, {"o", org}, {"w", warehouse}, {"d", date}});
    }

    // The default column holds the document's number; other callers pass the place of the column
    // they want.
    QStringList numbers(const GoodsQuery &q, int column = 2)
    {
        mrl::db::Query r(db(), q.sql);
        r.bindAll(q.params);
        r.exec();
        QStringList list;
        while (r.next())
            list << r.value(column).toString();
        return list;
    }
};

TEST_P(DocumentRegisterTest, KindPeriodAndDepositor)
{
    PeriodFilter march;
    // The last argument supplies the year, 2024, which for February below makes 29 days.
    SetMonth(march, 3, QDate(2024, 6, 1));
    PeriodFilter lastDay;
    SetRange(lastDay, {2024, 3, 31}, {2024, 3, 31});
    PeriodFilter firstDay;
    SetRange(firstDay, {2024, 3, 1}, {2024, 3, 1});
    PeriodFilter leap;
    SetMonth(leap, 2, QDate(2024, 6, 1));
    PeriodFilter ab;
    ab.organisation = "AB";
    // The lists are in order of date, so document 4 of 29 February comes first. Document 5 is in
    // none of them, as it lies in the other warehouse.
    const struct {
        const char *name;
        QString kind;
        PeriodFilter filter;
        const char *numbers;
    } cases[] = {
        {"every kind", {}, {}, "4 1 2 3"},
        {"acceptances", "П", {}, "1 2"},
        {"March holds its first and last day", {}, march, "1 2"},
        {"the last day, a document of the evening", {}, lastDay, "2"},
        {"the first day, stored as a midnight", {}, firstDay, "1"},
        {"February of a leap year", {}, leap, "4"},
        {"one depositor, not the one whose code begins alike", {}, ab, "1 2 3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numbers(RegisterQuery(w, c.kind, c.filter, false)).join(" "), QString::fromUtf8(c.numbers)) << c.name;
}

TEST_P(DocumentRegisterTest, TheQuantityCountsGoodsAndEqualLinesShowOnce)
{
    const GoodsQuery q = RegisterQuery(w, "П", {}, false);
    // Found by name, so the test survives a change in the order of columns.
    const qsizetype kolichn = q.columns.indexOf("KOLICHN");
    EXPECT_EQ(numbers(q, int(kolichn)).value(0).toDouble(), 8);
    // Equal lines are merged for showing only; the quantity above still counts both, 4 + 4 = 8.
    EXPECT_EQ(numbers(RegisterLinesQuery(1, false), 0), QStringList({"ЕДИНХРАНЕНИЯ", "ОБМОТКА", "ЯЩИК"}));
}

TEST_P(DocumentRegisterTest, TheArchiveListsTheDeletedDocuments)
{
    // Five documents exist by now, so an empty result shows that live ones do not get into the
    // archive's list.
    EXPECT_TRUE(numbers(RegisterQuery(w, {}, {}, true)).isEmpty());
    db().exec("INSERT INTO SCL_ARCN (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, BRIEFORG, ID_SCLAD, DATE_P_POR) VALUES"
              " (9, 9, 'С', 'AB', :w, :d)",
              {{"w", w}, {"d", QDate(2024, 1, 31)}});
    EXPECT_EQ(numbers(RegisterQuery(w, "С", {}, true)), QStringList({"9"}));
}

MAREL_DB_ENGINES(DocumentRegisterTest);

} // namespace
