/*
 * Sets up the state a goods card database test starts from and plays the user's side of the card.
 * CardDbTest::SetUp builds on the company database, installs the server procedures and fills in
 * the goods, so w1 and w2 hold real warehouse keys before a test body runs. ScriptedUi hands the
 * card the answers queued beforehand and records what it asked and reported, for the test to
 * compare afterwards. GoodsTablesKept copies six tables when made and rewrites them when
 * destroyed, so it must be made before the first change.
 */
#pragma once
// A company database with the goods card's procedures, two warehouses and
// a few articles, and a card side whose answers a test scripts.

#include "tvrx_cs/goodscard/model/GoodsCard.h"

#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <iterator>
#include <ostream>
#include <vector>

namespace tvrx::card::testing {

// Answers in order; a question beyond them fails the test.
class ScriptedUi : public CardUi {
public:
    // Taken from the front, so a test queues them in the order the questions come.
    QList<Answer> answers;
    QStringList asked, warnings, errors, focused;
    int warehouse = 0;

    Answer ask(const QString &text, Buttons) override
    {
        asked << text;
        if (answers.isEmpty()) {
            // ADD_FAILURE marks the test failed but does not leave the function, so an answer must
            // still be returned.
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return Answer::Cancel;
        }
        return answers.takeFirst();
    }
    void warn(const QString &text) override { warnings << text; }
    void error(const QString &text) override { errors << text; }
    int chooseWarehouse(int) override { return warehouse; }
    void focus(const QString &column) override { focused << column; }
};

// Puts the goods tables back as they were when it was made: the card's
// saves commit on their own, and a case of a table leaves no trace for the
// next.
class GoodsTablesKept {
public:
    explicit GoodsTablesKept(mrl::db::Database db) : m_db(std::move(db))
    {
        for (const char *table : kTables) {
            mrl::db::Query q(m_db, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
            q.exec();
            m_rows.push_back(mrl::db::ResultTable::fromQuery(q));
        }
    }
    ~GoodsTablesKept()
    {
        // Rows that refer to others go first, and come back last.
        for (std::size_t t = std::size(kTables); t-- > 0;)
            m_db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(kTables[t])));
        // m_rows was filled in the order of kTables, so one index serves both.
        for (std::size_t t = 0; t < std::size(kTables); ++t) {
            const QString table = QLatin1String(kTables[t]);
            const mrl::db::ResultTable &kept = m_rows[t];
            QStringList markers;
            // Markers go by column position: three columns give ":c0, :c1, :c2", matching the
            // parameter keys c0, c1 and c2 below.
            for (int c = 0; c < kept.fields.size(); ++c)
                markers << QStringLiteral(":c%1").arg(c);
            for (const QVariantList &row : kept.rows) {
                mrl::db::Params p;
                for (int c = 0; c < kept.fields.size(); ++c)
                    p.insert(QStringLiteral("c%1").arg(c), row.value(c));
                m_db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, kept.fields.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))),
                          p);
            }
        }
    }
    // A copy would empty and refill the tables a second time when destroyed.
    GoodsTablesKept(const GoodsTablesKept &) = delete;
    GoodsTablesKept &operator=(const GoodsTablesKept &) = delete;

private:
    // The order matters: a table must stand after those its rows refer to, since deletion runs
    // from the end and insertion from the start.
    static constexpr const char *kTables[] = {"SCLAD_R", "SCL_ARTC", "ALL_ARTC", "SCL_PRIC", "PRIZ_PRC", "ds_artc"};
    mrl::db::Database m_db;
    std::vector<mrl::db::ResultTable> m_rows;
};

class CardDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is checked here before
        // the database is used.
        if (IsSkipped())
            return;
        srv::installProcedures();
        w1 = addWarehouse("Основной", 1100);
        w2 = addWarehouse("Второй", 1104);
        addArticle("A1", w1, "Чай", "Лотос", 10);
        addArticle("A1", w2, "Чай", "Лотос", 0);
        addArticle("B1", w1, "Кофе", "Нева", 0);
    }

    int addWarehouse(const QString &name, int n2)
    {
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES (:n, :c)", {{"n", name}, {"c", n2}});
        // The new key is found by name, so a test must give its warehouses different names.
        return db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :n", {{"n", name}}).toInt();
    }

    void addArticle(const QString &code, int sclad, const QString &name, const QString &supplier, double opening)
    {
        // The opening quantity also becomes the actual and the free one: 10 gives 10 in all three
        // columns.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DOP2_ARTIC, NACH_KOLCH, KON_KOLCH,"
                  " REZ_KOLCH, CENA_ARTIC, NGROUP_TVR) VALUES (:c, :w, :n, :s, :o, :o, :o, 200, 'Напитки')",
                  {{"c", code}, {"w", sclad}, {"n", name}, {"s", supplier}, {"o", opening}});
    }

    GoodsCard card(CardMode mode, const GoodsCardSettings &settings = {}, DeniedFn denied = {})
    {
        return GoodsCard(db(), settings, std::move(denied), mode);
    }

    int w1 = 0, w2 = 0;
};

} // namespace tvrx::card::testing
