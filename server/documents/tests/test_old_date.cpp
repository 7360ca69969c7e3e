// A login denied InpOldDate: the server itself refuses a new document dated
// before its day, whatever date the workstation sends.

#include "server/documents/tests/DocumentsDb.h"

#include "Schema/SchemaCreate.h"
#include "platform/db/Logins.h"

#include <QDate>

namespace {

using namespace docs_testing;

// Saves outgoing documents dated yesterday, today and tomorrow as a clerk denied InpOldDate, and
// expects only yesterday's to be refused. A last save through the fixture's own connection, with
// no date given, must still succeed.
class OldDateTest : public DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so without this
        // test the login would be made on a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        clerk = addClerkDenied(QStringLiteral("InpOldDate"), QStringLiteral("Прошлой датой"), password);
    }

    const QString password = QStringLiteral("Пароль-1");
    QString clerk;
};

TEST_P(OldDateTest, ANewDocumentBeforeTheServersDayIsRefused)
{
    mrl::db::Database own = mrl::db::Database::open(paramsAs(clerk, password), QStringLiteral("clerk_saves"));
    schema::RegisterSqlFunctions(own);
    const QDate today = QDate::currentDate();
    const struct {
        QDate date;
        bool saved;
    } cases[] = {{today.addDays(-1), false}, {today, true}, {today.addDays(1), true}};
    int documents = 0;
    for (const auto &c : cases) {
        // Kept as a lambda because the same save is expected to return 0 in one branch and to
        // throw in the other.
        const auto saving = [&] {
            return save(own, srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])},
                        {{"date_p_por", c.date.toString("dd.MM.yyyy")}})
                .returnValue;
        };
        if (c.saved) {
            EXPECT_EQ(saving(), 0) << c.date.toString().toStdString();
            ++documents;
        } else {
            try {
                saving();
                ADD_FAILURE() << "saved on " << c.date.toString().toStdString();
            } catch (const mrl::Error &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Ввод задним числом запрещен!"));
            }
        }
        // Checked after each case: the refused one must leave 0 documents, the next two bring 1
        // and 2.
        EXPECT_EQ(count("SCL_NAKL"), documents);
    }
    // The owner may.
    EXPECT_EQ(save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}).returnValue, 0);
    own.remove();
}

MAREL_DB_ENGINES(OldDateTest);

} // namespace
