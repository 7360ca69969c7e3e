// The closed period: a save checks the closing date of the row it holds
// locked, so a period closed while a document is being saved either waits
// for the save or refuses it; it never lets a document into the closed days.

#include "server/documents/tests/DocumentsDb.h"

#include "Schema/SchemaCreate.h"
#include "platform/db/Logins.h"

#include <QDate>

#include <atomic>
#include <thread>

namespace {

using namespace docs_testing;

class ClosedPeriodTest : public DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A clerk whose role may not change the closed period.
        clerk = addClerkDenied(QStringLiteral("CORR_CLOSE"), QStringLiteral("Закрытый период"), password);
    }

    const QString password = QStringLiteral("Пароль-1");
    QString clerk;
};

TEST_P(ClosedPeriodTest, APeriodClosedDuringASaveKeepsTheDocumentOut)
{
    // The administrator closes March while the clerk saves a document of 15 March.
    mrl::db::Database admin = otherConnection();
    mrl::db::Transaction closing(admin, mrl::db::TxMode::Write);
    admin.exec("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s", {{"d", QDate(2026, 3, 31)}, {"s", sclad[0]}});

    const mrl::db::ConnectionParams asClerk = paramsAs(clerk, password);
    const int warehouse = sclad[0];
    QString refusal;
    int result = -1;
    std::atomic<bool> done{false};
    std::thread saving = startConcurrentWork(
        [&](mrl::db::Database &) {
            mrl::db::Database own = mrl::db::Database::open(asClerk, QStringLiteral("clerk_saves"));
            schema::RegisterSqlFunctions(own);
            try {
                result = save(own, srv::KindOutgoing, {goodsLine(1, "A1", 1, warehouse)}).returnValue;
            } catch (const mrl::Error &e) {
                refusal = e.message();
            }
            own.remove();
        },
        done);
    closing.commit();
    saving.join();

    EXPECT_EQ(result, -1) << "the document went into the period closed meanwhile";
    EXPECT_EQ(refusal, "Период закрыт! Ввод и коррекция запрещены");
    EXPECT_EQ(count("SCL_NAKL"), 0);
    EXPECT_EQ(stock("A1"), "100 100");
}

MAREL_DB_ENGINES(ClosedPeriodTest);

} // namespace
