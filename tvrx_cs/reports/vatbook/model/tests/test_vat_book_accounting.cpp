// The accounting rows of the VAT books from another database of the
// server, on both engines: a name the server does not list gives the
// message and opens nothing; a listed one is read through its L_book_buy
// (here a stand-in) on a connection of its own, read-only, the period's
// days bound as dates.

#include "tvrx_cs/reports/vatbook/model/VatBookAccounting.h"

#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Db.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

using namespace tvrx;

// The installed procedures and a stand-in of the accounting database's one.
class VatAccountingProcedures : public mrl::db::ProcedureLibrary {
public:
    mrl::db::ProcedureFn standIn;
    const mrl::db::ProcedureFn *find(const QString &name) const override
    {
        if (standIn && name.compare(QStringLiteral("L_book_buy"), Qt::CaseInsensitive) == 0)
            return &standIn;
        return srv::ProcedureRegistry::instance().find(name);
    }
};

class VatBookAccountingTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        mrl::db::installProcedureLibrary(&library);
        inProcess.emplace();
    }
    void TearDown() override
    {
        inProcess.reset();
        srv::installProcedures();
        CompanyDbTest::TearDown();
    }
    QString read(const QString &buhBase, int code, const QDate &from, const QDate &to)
    {
        try {
            const QList<TVatAccountingRow> rows = VatBookAccountingSource(db())(buhBase, code, from, to);
            QStringList out;
            for (const TVatAccountingRow &r : rows)
                out << QStringList{r.DATE_SHET.toString("dd.MM.yyyy"), r.CHAST_OPL + r.NUM_SHET, r.ORGANIZNKL,
                                   r.INN, QString::number(r.AMOUNT_20), QString::number(r.NDS_20),
                                   QString::number(r.SUM_POR), r.NOT_NAL ? "безнал" : "нал"}
                           .join(' ');
            return out.join(" | ");
        } catch (const TVatBookError &e) {
            return e.text();
        }
    }

    VatAccountingProcedures library;
    // The accounting database's stand-in lives in this process only; it is
    // called on a connection the source opens.
    std::optional<mrl::db::InProcessProcedures> inProcess;
};

TEST_P(VatBookAccountingTest, OnlyAListedDatabaseIsReadThroughItsProcedure)
{
    const QString own = db().params().databaseName();
    ASSERT_TRUE(db().catalogue().serverDatabases().contains(own));
    QVariantMap asked;
    mrl::db::Database askedOn;
    library.standIn = [&](mrl::db::ProcContext &c) {
        asked = c.params();
        askedOn = c.db();
        mrl::db::ProcResult r;
        mrl::db::ResultTable t;
        t.fields = QStringList{"DATE_SHET", "NUM_SHET", "CHAST_OPL", "ORGANIZNKL", "INN", "AMOUNT_20", "NDS_20",
                               "SUM_POR", "NOT_NAL"};
        t.rows.push_back({QDateTime(QDate(2026, 1, 5), QTime(0, 0)), "9", "ч/о ", "Из бухгалтерии", "3906000001",
                          50.0, 10.0, 60.0, true});
        r.resultSets.push_back(std::move(t));
        return r;
    };
    const QString message = "Ошибка обращения к данным бухгалтерии";

    // Names the server does not list: nothing is opened or created.
    for (const QString &name : {QString("NO_SUCH_BASE"), QString("../" + own), QString(own + "; DROP")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(read(name, 0, {}, {}), message);
        EXPECT_FALSE(asked.contains("book"));
    }
    if (db().engine() == mrl::db::Engine::SQLite) {
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(db().params().path).absoluteDir().filePath("NO_SUCH_BASE")));
    }

    // A listed one: the book's code and the period as dates, on another connection.
    EXPECT_EQ(read(own, 2, {2026, 1, 1}, {2026, 3, 31}), "05.01.2026 ч/о 9 Из бухгалтерии 3906000001 50 10 60 безнал");
    EXPECT_EQ(asked.value("book").toInt(), 2);
    EXPECT_EQ(asked.value("d0").toDateTime(), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_EQ(asked.value("d1").toDateTime(), QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    EXPECT_NE(askedOn.name(), db().name());
    // Without a date filter: the zero date and the first of 9999, still dates.
    read(own, 0, {}, {});
    EXPECT_EQ(asked.value("d0").toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(asked.value("d1").toDateTime(), QDateTime(QDate(9999, 1, 1), QTime(0, 0)));

    // The procedure may only read; one that writes, or fails, gives the message.
    library.standIn = [](mrl::db::ProcContext &c) {
        c.db().exec("UPDATE SCLAD_R SET NAME_SCLAD = 'x'");
        return mrl::db::ProcResult{};
    };
    EXPECT_EQ(read(own, 1, {}, {}), message);
    library.standIn = nullptr; // a database without the procedure
    EXPECT_EQ(read(own, 1, {}, {}), message);
}

MAREL_DB_ENGINES(VatBookAccountingTest);

} // namespace
