// Numbering counters as the numbering dialog sets them and as a document
// save takes numbers from them, and the list of warehouse settings.

#include "server/ProcedureRegistry.h"
#include "server/warehouses/NumberingProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

// Three warehouses with known settings, and short calls that set, read, cancel and take counters
// for one fixed kind of document. Only the warehouse, the mode, the number and the organisation
// vary.
class NumberingProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The base set-up may have skipped or failed the test; going on would then work on a
        // database that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        // 20 and 1920 do not contain the 2048 bit, so a test can see it come and go while the
        // other bits stay. Group 0 stands for no group and is stored as NULL.
        for (const auto &[name, n5, group] : {std::tuple{"Опт", 20, 1}, std::tuple{"Основной", 0, 1},
                                               std::tuple{"Розница", 1920, 0}}) {
            mrl::db::Query q(db(), "INSERT INTO SCLAD_R (NAME_SCLAD, N_5, N_4) VALUES (:n, :f, :g)");
            q.returnId("ID_SCLAD");
            q.bind("n", QString::fromUtf8(name));
            q.bind("f", n5);
            q.bind("g", group ? QVariant(group) : QVariant());
            q.exec();
            ids << q.lastInsertId().toInt();
        }
    }
    // Mode 1 sets the counter to the number, mode 2 cancels it and mode 0 reads it. Warehouse 0
    // means the common numbering.
    mrl::db::ProcResult counter(int mode, int warehouse, int number = 0, const QString &org = {})
    {
        return mrl::db::callProcedure(db(), "dbo.I_SET_LAST_NUMBER",
                                      {{"type_doc", QStringLiteral("Р")}, {"neuch", "U"}, {"my_org", org},
                                       {"number", number}, {"id_sclad", warehouse}, {"mode", mode}});
    }
    QList<int> flags()
    {
        QList<int> n5;
        for (int id : ids)
            n5 << db().scalar("SELECT N_5 FROM SCLAD_R WHERE ID_SCLAD = :id", {{"id", id}}).toInt();
        return n5;
    }
    // An invalid QVariant means that no counter is set; it is told apart from a number by
    // isValid(), not by toInt(), which would give 0.
    QVariant current(int warehouse)
    {
        const mrl::db::ProcResult r = counter(0, warehouse);
        return r.resultSet().rowCount() ? r.resultSet().rows.front().value(0) : QVariant();
    }
    // Takes a number as a document save does, inside a write transaction; the commit keeps the
    // advanced counter for the next take. Nullopt means no counter applies.
    std::optional<int> take(int warehouse)
    {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        const std::optional<int> number =
            srv::TakeCounterNumber(db(), {QStringLiteral("Р"), QStringLiteral("U"), QString(), warehouse});
        tx.commit();
        return number;
    }

    QList<int> ids;
};

TEST_P(NumberingProceduresTest, CountersSetCancelAndFeedTheDocumentNumbers)
{
    EXPECT_EQ(take(ids[0]), std::nullopt); // numbered by the largest number
    counter(1, ids[0], 100);
    // Setting a counter for one warehouse marks that warehouse alone: 20 becomes 2068, the others
    // keep their values.
    EXPECT_EQ(flags(), (QList<int>{20 + 2048, 0, 1920}));
    EXPECT_EQ(current(ids[0]).toInt(), 100);
    EXPECT_EQ(take(ids[0]), 100);
    EXPECT_EQ(take(ids[0]), 101);
    // The counter holds the next number to give out, not the last one given: after 100 and 101 it
    // reads 102.
    EXPECT_EQ(current(ids[0]).toInt(), 102);
    counter(1, ids[0], 500); // set again: numbering goes on from there
    EXPECT_EQ(take(ids[0]), 500);

    // The common numbering's counter applies to every warehouse.
    counter(1, 0, 7);
    EXPECT_EQ(flags(), (QList<int>{20 + 2048, 2048, 1920 + 2048}));
    EXPECT_EQ(take(0), 7);
    counter(2, ids[0]);
    EXPECT_EQ(flags(), (QList<int>{20 + 2048, 2048, 1920 + 2048})); // the common counter still applies
    // The warehouse's own counter is gone, and reading does not fall back to the common one,
    // although its mark stays because of it.
    EXPECT_FALSE(current(ids[0]).isValid());
    counter(2, 0);
    EXPECT_EQ(flags(), (QList<int>{20, 0, 1920}));

    // Counters are per own organisation too.
    counter(1, ids[1], 3, QStringLiteral("ООО Ромашка"));
    // The counter was set for a named organisation, while current() asks with an empty one, so it
    // finds nothing.
    EXPECT_FALSE(current(ids[1]).isValid());

    EXPECT_THROW(counter(1, ids[0], 0), mrl::Error);
    EXPECT_THROW(counter(5, ids[0], 1), mrl::Error);
}

TEST_P(NumberingProceduresTest, SettingsListByWarehouseOrByAccountingGroup)
{
    struct Case {
        int order;
        // Order 1 gives one row for each accounting group: the first two warehouses share group 1
        // and appear as one, and the one without a group keeps its own row.
        QStringList names;
    } cases[] = {{0, {"Опт", "Основной", "Розница"}}, {1, {"Опт", "Розница"}}};
    for (const Case &c : cases) {
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "I_GET_UCHET", {{"order", c.order}});
        QStringList names;
        for (int row = 0; row < r.resultSet().rowCount(); ++row)
            names << r.resultSet().value(row, "NAME_SCLAD").toString();
        // PostgreSQL puts the warehouse without a group last, SQLite first.
        if (c.order == 1)
            names.sort();
        EXPECT_EQ(names, c.names) << c.order;
        EXPECT_EQ(r.resultSet().value(0, "N_5_ALL").toInt(), r.resultSet().value(0, "N_5").toInt());
    }
}

MAREL_DB_ENGINES(NumberingProceduresTest);

} // namespace
