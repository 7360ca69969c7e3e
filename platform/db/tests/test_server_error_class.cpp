// Refused writes sorted into the kinds a window answers, with the names the
// engine gives, and the text the user reads.

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/ServerErrorClass.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

using namespace mrl::db;

namespace {

// Two linked tables with one valid row each, built so that a single INSERT can break one chosen
// rule at a time.
class ServerErrorClassTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        const Dialect &d = db().dialect();
        // Keys are named explicitly so that the tests can expect the same constraint names on
        // either engine. This table comes first because SEC_TPL refers to it.
        db().exec("CREATE TABLE SEC_KIND (SIGNIFIC " + d.columnType("varchar(30)")
                  + " NOT NULL, CONSTRAINT PK_SEC_KIND PRIMARY KEY (SIGNIFIC))");
        // CODE and KIND may be NULL, so an INSERT can leave them out without breaking a second
        // rule.
        db().exec("CREATE TABLE SEC_TPL (ID " + d.columnType("int") + " NOT NULL, NAME " + d.columnType("varchar(100)")
                  + " NOT NULL, CODE " + d.columnType("varchar(10)") + ", KIND " + d.columnType("varchar(30)")
                  + ", CONSTRAINT PK_SEC_TPL PRIMARY KEY (ID), CONSTRAINT FK_SEC_TPL_KIND FOREIGN KEY (KIND)"
                  + " REFERENCES SEC_KIND (SIGNIFIC))");
        db().exec("CREATE UNIQUE INDEX UQ_SEC_TPL_CODE ON SEC_TPL (CODE)");
        db().exec("INSERT INTO SEC_KIND (SIGNIFIC) VALUES ('Списание')");
        db().exec("INSERT INTO SEC_TPL (ID, NAME, CODE, KIND) VALUES (1, 'a', 'X', 'Списание')");
    }

    // Runs a statement that must fail and returns how its error is classified. If it is accepted,
    // the test is marked failed and a default value is returned, so the caller's checks still run;
    // an exception other than SqlError passes through.
    ServerErrorClass refused(const QString &sql)
    {
        try {
            db().exec(sql);
        } catch (const SqlError &e) {
            return ClassifyServerError(e);
        }
        ADD_FAILURE() << "accepted: " << sql.toStdString();
        return {};
    }
};

TEST_P(ServerErrorClassTest, EachRefusalHasItsKindAndNames)
{
    // A null pointer means the field is not compared, and so does an empty constraint. The foreign
    // key case leaves column and constraint open, since SQLite's message for it names neither.
    const struct Case {
        const char *sql;
        ServerErrorKind kind;
        const char *table, *column, *constraint;
        const char *text;
    } cases[] = {
        {"INSERT INTO SEC_TPL (ID, NAME, CODE) VALUES (1, 'b', 'Y')", ServerErrorKind::PkViolation, "SEC_TPL", "ID",
         "PK_SEC_TPL", "С этим кодом уже добавлено ранее!\tSEC_TPL\tPK_SEC_TPL\tID"},
        {"INSERT INTO SEC_TPL (ID, NAME, CODE) VALUES (2, 'b', 'X')", ServerErrorKind::UniqueViolation, "SEC_TPL",
         "CODE", "UQ_SEC_TPL_CODE", "С этим кодом уже добавлено ранее!\tSEC_TPL\tUQ_SEC_TPL_CODE\tCODE"},
        {"INSERT INTO SEC_TPL (ID, NAME) VALUES (3, NULL)", ServerErrorKind::NullViolation, "SEC_TPL", "NAME", "",
         "Поле Имя операции должно быть заполнено\tSEC_TPL\t\tNAME"},
        {"INSERT INTO SEC_TPL (ID, NAME, KIND) VALUES (4, 'c', 'Нет такого')", ServerErrorKind::FkViolation,
         "SEC_TPL", nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const ServerErrorClass e = refused(QString::fromUtf8(c.sql));
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.table, QString::fromUtf8(c.table));
        // For example, the NULL case checks the column NAME but skips the constraint.
        if (c.column) {
            EXPECT_EQ(e.column, QString::fromUtf8(c.column));
        }
        if (c.constraint && *c.constraint) {
            EXPECT_EQ(e.constraint, QString::fromUtf8(c.constraint));
        }
        // Supplies the title the user knows for a column, or an empty string if there is none.
        // Only the NULL case uses it: NAME appears in the sentence as "Имя операции", while the
        // part after the tabs keeps the raw name.
        const QString text = ServerErrorText(e, [](const QString &column) {
            return column == QLatin1String("NAME") ? QStringLiteral("Имя операции") : QString();
        });
        // The text is a sentence, then table, constraint and column, each after a tab. With no
        // constraint two tabs meet, as in the NULL case. Without an expected text only the start
        // up to the table is checked.
        if (c.text)
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        else
            EXPECT_TRUE(text.startsWith(QStringLiteral("Свойство с этим кодом отсутствует!\tSEC_TPL\t"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("tme_")));
    }
    // Only the seeded row is left, and the connection still answers after four refusals.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SEC_TPL").toInt(), 1);
}

// Anything else keeps the server's own words, so the user never reads a
// kind's code.
TEST_P(ServerErrorClassTest, AnUnknownRefusalShowsTheServersMessage)
{
    // The table does not exist, so no constraint is broken and none of the known kinds fits.
    const ServerErrorClass e = refused("INSERT INTO SEC_NONE (ID) VALUES (1)");
    EXPECT_EQ(e.kind, ServerErrorKind::Unknown);
    EXPECT_TRUE(e.table.isEmpty());
    EXPECT_FALSE(e.serverMessage.isEmpty());
    // No column titles are passed here, and the message comes back unchanged, with no names added
    // after tabs.
    EXPECT_EQ(ServerErrorText(e), e.serverMessage);
}

} // namespace

MAREL_DB_ENGINES(ServerErrorClassTest);
