// The base report window on a fixture report over goods rows: ordering
// only by fields of the result, a grid that keeps no edits, temporary
// tables on the held connection, the quick search's walk and the toolbar
// style setting.

#include "clientui/RptFrm.h"

#include "client/ConfigType.h"
#include "client/LocalTables.h"
#include "client/SaveConfig.h"
#include "clientui/LocalTableCheck.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Goods of the fixture report, or the same rows copied into a temporary
// table first when TempTable is set.
class TRptFixture : public TRptFrm {
    Q_OBJECT

public:
    TRptFixture(DbNameProc proc, bool tempTable, bool hold) : TRptFrm(nullptr, std::move(proc)), m_temp(tempTable), m_hold(hold)
    {
        Init();
    }
    QString lastSql;
    using TRptFrm::OrderClause;

protected:
    void set_param() override
    {
        FTitle = QStringLiteral("Отчёт-образец");
        if (m_hold)
            UseListConnection();
        TRptFrm::set_param();
    }
    void DoQueryBeforeOpen(mrl::data::SqlDataSet &q) override
    {
        TRptFrm::DoQueryBeforeOpen(q);
        QString from = QStringLiteral("SCL_ARTC");
        const QString temp = m_hold ? QStringLiteral("#RPT_HELD") : QStringLiteral("#RPT_LOOSE");
        if (m_temp) {
            const mrl::db::Dialect &d = q.database().dialect();
            if (!m_created) {
                ExecSQL(d.createTempTable(temp, QStringLiteral("COD_ARTIC VARCHAR(20), NAME_ARTIC VARCHAR(200), NACH_KOLCH FLOAT")));
                ExecSQL(QStringLiteral("INSERT INTO %1 SELECT COD_ARTIC, NAME_ARTIC, NACH_KOLCH FROM SCL_ARTC").arg(d.tempTableName(temp)));
                m_created = true;
            }
            from = d.tempTableName(temp);
        }
        lastSql = QStringLiteral("SELECT COD_ARTIC, NAME_ARTIC, NACH_KOLCH FROM ") + from
            + OrderClause(QStringLiteral(" order by COD_ARTIC"));
        q.setSql(lastSql);
    }
    bool IsFieldOrderBy(const QString &) const override { return true; }

private:
    bool m_temp, m_hold, m_created = false;
};

class RptFrmTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        const int w = insertWarehouse(QStringLiteral("Склад"));
        const struct {
            const char *code, *name;
            double qty;
        } goods[] = {{"A", "Мука ржаная", 3}, {"B", "Соль", 1}, {"C", "мука пшеничная", 2}, {"D", "Сахар", 4}};
        for (const auto &g : goods)
            db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH) VALUES (:c, :w, :n, :q)"),
                      {{"c", QString::fromUtf8(g.code)}, {"w", w}, {"n", QString::fromUtf8(g.name)}, {"q", g.qty}});
        m_other = otherConnection();
        // The layouts go to a client folder of the test's own.
        m_folder = qEnvironmentVariable("MAREL_TEST_SANDBOX") + QStringLiteral("/rptfrm-") + QString::number(m_turn);
        QDir().mkpath(m_folder);
        Config().clientFolder = m_folder;
        OpenLocalDatabase(Config().clientFolder, QLatin1String(ClientLocalAlias));
        const TLocalTableMessageSink sink = SetLocalTableMessageSink([](int, const QString &) {});
        ASSERT_TRUE(CheckLocalTables(QLatin1String(ClientLocalAlias), 2));
        SetLocalTableMessageSink(sink);
    }

    void TearDown() override
    {
        if (mrl::db::Database::contains(QLatin1String(ClientLocalAlias)))
            mrl::db::Database::find(QLatin1String(ClientLocalAlias)).remove();
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
        CompanyDbTest::TearDown();
    }

    // Names the two connections by turns: each open without a held one runs on the other.
    TRptFrm::DbNameProc alternating()
    {
        return [this] { return (m_turn++ % 2 == 0 ? db() : m_other).name(); };
    }

    std::unique_ptr<TRptFixture> open(bool tempTable = false, bool hold = false)
    {
        auto w = std::make_unique<TRptFixture>(alternating(), tempTable, hold);
        w->QRefresh();
        return w;
    }

    static QStringList column(mrl::data::DataSet &ds, const char *field)
    {
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.rowView(r).value(QLatin1String(field)).toString();
        return out;
    }

    mrl::db::Database m_other;
    QString m_folder;
    int m_turn = 0;
};

TEST_P(RptFrmTest, OrdersOnlyByFieldsOfTheResult)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Отчёт-образец"));
    EXPECT_EQ(column(w->Query(), "COD_ARTIC"), QStringList({"A", "B", "C", "D"}));
    const struct {
        const char *field;
        QStringList codes;
    } steps[] = {
        {"NACH_KOLCH", {"B", "C", "A", "D"}},
        {"nach_kolch", {"D", "A", "C", "B"}}, // the same field again: the other way round
        {"COD_ARTIC", {"D", "C", "B", "A"}}, // another field keeps the direction
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.field);
        w->OrderByField(QLatin1String(s.field));
        EXPECT_EQ(column(w->Query(), "COD_ARTIC"), s.codes);
    }
    // Names that are no field of the result never reach the text.
    for (const char *bad : {"CENA_ARTIC", "NACH_KOLCH; DROP TABLE SCL_ARTC", "1"}) {
        SCOPED_TRACE(bad);
        w->OrderByField(QLatin1String(bad));
        EXPECT_FALSE(w->lastSql.contains(QLatin1String(bad))) << w->lastSql.toStdString();
        EXPECT_TRUE(w->lastSql.endsWith(QStringLiteral(" order by COD_ARTIC")));
    }
    // The grid's menu offers the order by the selected field's label.
    w->DBGrid()->setCurrentIndex(w->DBGrid()->model()->index(0, 1));
    w->PopupMenu1Popup();
    EXPECT_TRUE(w->orderItem()->isVisible());
    // (Engines differ in the letter case of column names.)
    EXPECT_EQ(w->orderItem()->text().toUpper(), QStringLiteral("УПОРЯДОЧИТЬ ПО NAME_ARTIC"));
    EXPECT_FALSE(w->selectItem()->isVisible());
}

TEST_P(RptFrmTest, TheGridKeepsNoEdits)
{
    auto w = open();
    EXPECT_EQ(w->DBGrid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    const QModelIndex cell = w->DBGrid()->model()->index(0, 1);
    EXPECT_FALSE(w->DBGrid()->model()->flags(cell) & Qt::ItemIsEditable);
    EXPECT_ANY_THROW(w->Query().edit());
    w->QRefresh();
    EXPECT_EQ(w->Query().rowView(0).value(QStringLiteral("NAME_ARTIC")).toString(), QStringLiteral("Мука ржаная"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC WHERE NAME_ARTIC = :n"), {{"n", QStringLiteral("Изменено")}}).toInt(), 0);
}

TEST_P(RptFrmTest, TemporaryTablesLiveOnTheHeldConnection)
{
    auto held = open(true, true);
    held->QRefresh(); // a second open: the pool would hand out the other connection
    held->QRefresh();
    EXPECT_EQ(column(held->Query(), "COD_ARTIC"), QStringList({"A", "B", "C", "D"}));
    // Without holding, the next open runs where the table is unknown.
    auto loose = open(true, false);
    EXPECT_ANY_THROW(loose->QRefresh());
}

TEST_P(RptFrmTest, QuickSearchWalksRowsThenColumns)
{
    auto w = open();
    mrl::data::DataSet &q = w->Query();
    w->Query().fieldByName(QStringLiteral("NACH_KOLCH")).setVisible(false);
    const auto search = [&](const char *text, bool edited) {
        if (edited)
            w->Edit1()->textEdited(QString::fromUtf8(text));
        w->QuickSearch(QString::fromUtf8(text).trimmed());
        return std::pair{q.recNo(), w->statusText()};
    };
    const struct {
        const char *text;
        bool edited;
        int recNo;
        const char *status;
    } steps[] = {
        {" ", true, 1, ""}, // blank: nothing happens
        {"МУКА", true, 1, "кол- NAME_ARTIC, знач- Мука ржаная"},
        {"МУКА", false, 3, "кол- NAME_ARTIC, знач- мука пшеничная"}, // continues after the last hit
        {"МУКА", false, 1, "кол= NAME_ARTIC, знач -НЕ НАЙДЕНО "},
        {"c", true, 3, "кол- COD_ARTIC, знач- C"},
        {"4", true, 1, "кол= COD_ARTIC, знач -НЕ НАЙДЕНО "}, // the hidden quantity is never searched
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.text);
        const auto [recNo, status] = search(s.text, s.edited);
        EXPECT_EQ(recNo, s.recNo);
        EXPECT_EQ(status.toUpper(), QString::fromUtf8(s.status).toUpper());
    }
}

TEST_P(RptFrmTest, ToolbarStyleOutOfRangeShowsAndSavesAsBoth)
{
    TSaveConfig::Create(DestWorkstation, QStringLiteral("TRptFixture")).WriteInteger(QStringLiteral("MENUTAG"), 7);
    auto w = open();
    EXPECT_EQ(w->ToolbarStyle(), 2);
    w->close();
    EXPECT_EQ(TSaveConfig::Create(DestWorkstation, QStringLiteral("TRptFixture")).ReadInteger(QStringLiteral("MENUTAG"), 0), 2);
}

MAREL_DB_ENGINES(RptFrmTest);

} // namespace
} // namespace tvrx

#include "test_rpt_frm.moc"
