// The data file viewer's addresses: DBF tables of a folder and SELECTs over
// them, the company database through the read-only gate, edits written
// back to the file, results saved as DBF, and the kept address list.

#include "tvrx_cs/exchange/model/FileViewer.h"

#include "client/ConfigType.h"
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/office/DbfTable.h"
#include "testing/CompanyDb.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using mrl::office::DbfType;
using tvrx::TViewKind;

TEST(FileViewerAddress, TheFirstRuleThatFitsDecides)
{
    // Prefixes and the extension are recognised in any case, and a prefix is cut from the text.
    // The extension counts only at the end, so "a.dbf.html" goes outside, and a dot marks a server
    // table only when it comes first or after "dbo".
    const struct {
        const char *address;
        TViewKind kind;
        const char *text;
    } cases[] = {
        {"/data/EXP_ARTC.DBF", TViewKind::LocalTable, "/data/EXP_ARTC.DBF"},
        {"PDX.select * from exp_artc", TViewKind::LocalSql, "select * from exp_artc"},
        {"sql.select 1", TViewKind::ServerSql, "select 1"},
        {"dbo.SCL_NAKL", TViewKind::ServerTable, "SCL_NAKL"},
        {".SCLAD_R", TViewKind::ServerTable, "SCLAD_R"},
        {"https://example.org/a.dbf.html", TViewKind::Outside, "https://example.org/a.dbf.html"},
        {"отчет.doc", TViewKind::Outside, "отчет.doc"},
    };
    for (const auto &c : cases) {
        const tvrx::TViewAddress a = tvrx::ClassifyViewerAddress(QString::fromUtf8(c.address));
        EXPECT_EQ(a.kind, c.kind) << c.address;
        EXPECT_EQ(a.text, QString::fromUtf8(c.text)) << c.address;
    }
}

class FileViewerTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // as well as a skip.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The configuration is shared, and the address list is saved under this folder. Pointing
        // it at a temporary directory keeps the test away from a real variraze.ini.
        tvrx::Config().clientFolder = client.path();
        // The trailing slash is needed because file names are simply appended to the folder.
        folder = dir.path() + QStringLiteral("/packet/");
        QDir().mkpath(folder);
        mrl::office::DbfWriter goods(folder + "EXP_ARTC.DBF", {{"COD_ARTIC", DbfType::Character, 20},
                                                               {"NAME_ARTIC", DbfType::Character, 60},
                                                               {"CENA", DbfType::Numeric, 12, 2},
                                                               {"DATE1", DbfType::Date, 8}});
        for (const auto &[code, name, price] : {std::tuple{"A1", "Гвозди", 10.5}, std::tuple{"A2", "Шурупы", 3.0}}) {
            goods.setText(0, QString::fromUtf8(code));
            goods.setText(1, QString::fromUtf8(name));
            goods.setNumber(2, price);
            goods.setDate(3, QDate(2026, 3, 15));
            goods.appendRow();
        }
        // The file is closed before any test opens it, so that readers find it complete.
        goods.close();
        // One file name is in capitals and the other in small letters, while the SELECTs write
        // both tables in small letters.
        mrl::office::DbfWriter parts(folder + "exp_part.dbf", {{"N_USER", DbfType::Character, 8}});
        parts.setText(0, u"ПОКУП");
        parts.appendRow();
        parts.close();
        // This is the single SCLAD_R row that the server tests read and count.
        warehouse = insertWarehouse(QStringLiteral("Основной"));
    }
    // Turns a result into one line of text. Date columns are passed on as such because the cell
    // value alone does not decide how it is shown, and trimming removes the padding of character
    // fields.
    QString rowsOfResult(const tvrx::TViewResult &r)
    {
        QStringList rows;
        for (const QVariantList &row : r.rows.rows) {
            QStringList cells;
            for (int c = 0; c < row.size(); ++c)
                cells << tvrx::ViewerCellText(row[c], r.dateColumns.contains(c)).trimmed();
            rows << cells.join(' ');
        }
        return rows.join(" | ");
    }

    QTemporaryDir dir, client;
    QString folder;
    int warehouse = 0;
    // Keeps the tables of the opened folder between calls, so a "pdx." address works only after a
    // file of that folder has been opened through the same object.
    tvrx::TViewerLocalTables local;
};

TEST_P(FileViewerTest, ADbfTableOpensEditableAndItsFolderAnswersSelects)
{
    const tvrx::TViewResult table = tvrx::OpenViewerAddress(db(), local, folder + "EXP_ARTC.DBF");
    EXPECT_EQ(table.status, "таблица парадокс");
    EXPECT_TRUE(table.editable);
    EXPECT_FALSE(table.fromServer);
    // Numbers are shown without trailing zeros, 10.5 and 3 despite the field's two decimals, and a
    // plain date gets a midnight time.
    EXPECT_EQ(rowsOfResult(table), "A1 Гвозди 10.5 15.03.2026 00:00:00.000 | A2 Шурупы 3 15.03.2026 00:00:00.000");

    // Only EXP_ARTC.DBF was opened, yet exp_part answers too: opening one table makes its whole
    // folder available. There is no join condition, so a.cena > 5 alone keeps A1 at 10.5 and drops
    // A2 at 3.
    const tvrx::TViewResult joined = tvrx::OpenViewerAddress(
        db(), local, "pdx.select a.cod_artic, p.n_user from exp_artc a, exp_part p where a.cena > 5");
    EXPECT_EQ(joined.status, "sql парадокс");
    EXPECT_FALSE(joined.editable);
    EXPECT_EQ(rowsOfResult(joined), "A1 ПОКУП");
}

TEST_P(FileViewerTest, AnEditIsWrittenBackToTheFileWhole)
{
    // The result is not needed, but the opening is: it loads the table that setValue changes.
    tvrx::OpenViewerAddress(db(), local, folder + "EXP_ARTC.DBF");
    // Rows are counted from 1, so row 2 is A2 "Шурупы". The reader below counts fields from 0.
    local.setValue("exp_artc", 2, "NAME_ARTIC", QStringLiteral("Саморезы"));
    local.setValue("exp_artc", 1, "DATE1", QStringLiteral("01.04.2026"));
    // A separate reader checks the file itself and not the copy in memory. The untouched price and
    // the end after two rows show that the rest of the table survived the rewrite.
    mrl::office::DbfReader back(folder + "EXP_ARTC.DBF");
    ASSERT_TRUE(back.next());
    EXPECT_EQ(back.date(3), QDate(2026, 4, 1));
    ASSERT_TRUE(back.next());
    EXPECT_EQ(back.text(1).trimmed(), "Саморезы");
    EXPECT_EQ(back.number(2), 3.0);
    EXPECT_FALSE(back.next());
    EXPECT_FALSE(QFile::exists(folder + "EXP_ARTC.new.DBF"));

    // A value the field cannot hold leaves the file and the copy shown as they were.
    EXPECT_THROW(local.setValue("exp_artc", 1, "CENA", QStringLiteral("много")), mrl::Error);
    EXPECT_EQ(rowsOfResult(tvrx::OpenViewerAddress(db(), local, "pdx.select cena from exp_artc")), "10.5 | 3");
}

// A packet table: binary integers and doubles, times to the millisecond and
// memo text are shown as they are and an edit keeps the memo file.
TEST_P(FileViewerTest, AVisualFoxProTableWithMemoIsShownAndEditedWhole)
{
    // 0.1 + 0.2 is not exactly 0.3 in binary. It is shown as 0.3, but the result and the rewritten
    // file must keep the exact double.
    mrl::office::DbfWriter packet(folder + "scl_nakl.dbf", {{"UNICUM_NUM", DbfType::Integer},
                                                            {"SUM_POR", DbfType::Double, 0, 4},
                                                            {"DATE_P_POR", DbfType::DateTime},
                                                            {"OSNOVANIE", DbfType::Memo}});
    packet.setInteger(0, 0);
    packet.setNumber(1, 0.1 + 0.2);
    packet.setDateTime(2, QDateTime(QDate(2026, 12, 18), QTime(9, 15, 30, 123)));
    // 300 letters are more than a DBF character field can hold, so this text has to go through the
    // memo file.
    packet.setText(3, QString(300, QChar(u'Я')));
    packet.appendRow();
    packet.close();
    const tvrx::TViewResult r = tvrx::OpenViewerAddress(db(), local, folder + "scl_nakl.dbf");
    // The first three cells with their blanks take 30 characters, which leaves 30 letters of the
    // memo in the 60 compared.
    EXPECT_EQ(rowsOfResult(r).left(60), "0 0.3 18.12.2026 09:15:30.123 " + QString(30, QChar(u'Я')));
    EXPECT_EQ(r.rows.rows[0][1].toDouble(), 0.1 + 0.2);
    // Changes only the time, so the checks that follow show whether the other fields, the memo
    // among them, survive the rewrite.
    local.setValue("scl_nakl", 1, "DATE_P_POR", QStringLiteral("19.12.2026 10:00:00.456"));
    mrl::office::DbfReader back(folder + "scl_nakl.dbf");
    ASSERT_TRUE(back.next());
    EXPECT_EQ(back.integer(0), 0);
    EXPECT_EQ(back.number(1), 0.1 + 0.2);
    EXPECT_EQ(back.dateTime(2), QDateTime(QDate(2026, 12, 19), QTime(10, 0, 0, 456)));
    EXPECT_EQ(back.text(3), QString(300, QChar(u'Я')));
}

TEST_P(FileViewerTest, TheServerIsOnlyRead)
{
    const tvrx::TViewResult sql = tvrx::OpenViewerAddress(db(), local, "sql.select NAME_SCLAD from SCLAD_R");
    EXPECT_EQ(sql.status, "sql сервер");
    EXPECT_TRUE(sql.fromServer);
    EXPECT_EQ(rowsOfResult(sql), "Основной");
    EXPECT_EQ(tvrx::OpenViewerAddress(db(), local, "dbo.SCLAD_R").status, "таблица сервера");
    EXPECT_EQ(tvrx::OpenViewerAddress(db(), local, ".SCLAD_R").rows.rowCount(), 1);

    // The list covers writing statements, a second statement after a harmless one, a table name
    // with SQL attached, an unknown table and files that cannot be opened.
    for (const char *refused : {"sql.delete from SCLAD_R", "sql.select 1; delete from SCLAD_R", "dbo.NO_SUCH_TABLE",
                                ".SCLAD_R; delete from SCLAD_R", "pdx.delete from exp_artc",
                                "pdx.attach database 'x.db' as x", "/nowhere/t.dbf", "/old/goods.db"}) {
        SCOPED_TRACE(refused);
        // The folder is opened first so that a "pdx." statement is refused for what it does and
        // not because no tables are loaded.
        if (QString::fromUtf8(refused).startsWith("pdx."))
            tvrx::OpenViewerAddress(db(), local, folder + "exp_part.dbf");
        EXPECT_THROW(tvrx::OpenViewerAddress(db(), local, QString::fromUtf8(refused)), mrl::Error);
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCLAD_R").toInt(), 1);
    // Both rows are still there, and the folder still answers after the two failed openings at the
    // end of the list: a failed opening does not drop the tables loaded before.
    EXPECT_EQ(rowsOfResult(tvrx::OpenViewerAddress(db(), local, "pdx.select count(*) from exp_artc")), "2");
}

TEST_P(FileViewerTest, AServerResultIsSavedAsADbfTable)
{
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, SUM_POR, TYPE_DOC, ID_SCLAD, OTMETKA)"
              " VALUES (7, 12, :d, 150.25, 'Р', :s, :o)",
              {{"d", QDateTime(QDate(2026, 3, 15), QTime(10, 30))}, {"s", warehouse}, {"o", true}});
    // The last column has no value to take a type from, and its name is longer than the ten
    // characters a DBF field name may have.
    const tvrx::TViewResult r = tvrx::OpenViewerAddress(
        db(), local, "sql.select UNICUM_NUM, SUM_POR, DATE_P_POR, TYPE_DOC, NULL as EMPTY_COLUMN_NAME from SCL_NAKL");
    const QString path = dir.path() + "/saved.dbf";
    tvrx::SaveViewResultAsDbf(r, path);
    mrl::office::DbfReader back(path);
    QStringList fields;
    for (const mrl::office::DbfField &f : back.fields())
        fields << QStringLiteral("%1 %2 %3").arg(f.name).arg(QChar(char(f.type))).arg(f.length);
    // Numbers become N 20. The date and time is saved as text of 23 characters, the length of
    // "15.03.2026 10:30:00.000", which keeps the time. The column of nulls gets width 1 and its
    // name is cut to ten characters.
    EXPECT_EQ(fields.join(", "), "UNICUM_NUM N 20, SUM_POR N 20, DATE_P_POR C 23, TYPE_DOC C 1, EMPTY_COLU C 1");
    ASSERT_TRUE(back.next());
    EXPECT_EQ(back.integer(0), 7);
    EXPECT_EQ(back.number(1), 150.25);
    EXPECT_EQ(back.text(2), "15.03.2026 10:30:00.000");
    EXPECT_EQ(back.text(3), "Р");
}

TEST_P(FileViewerTest, TheAddressListKeepsThirtyAndCountsAll)
{
    tvrx::TViewerHistory h;
    h.urlsText = "sql.select 1";
    h.initialDir = folder;
    // One address more than the list keeps: T0 to T29 are stored and T30 is dropped.
    for (int i = 0; i < 31; ++i)
        h.urls << QStringLiteral("dbo.T%1").arg(i);
    tvrx::SaveViewerHistory(h);
    const mrl::IniFile ini(client.path() + "/variraze.ini");
    // The count is that of all addresses given, 31, not of the 30 items written.
    EXPECT_EQ(ini.readString("file_history", "UrlsCount"), "31");
    // The item number is padded with a blank to two places, so the key of a single digit has two
    // blanks before it.
    EXPECT_EQ(ini.readString("file_history", "UrlsItem  0"), "dbo.T0");
    EXPECT_EQ(ini.readString("file_history", "UrlsItem 29"), "dbo.T29");
    EXPECT_EQ(ini.readString("file_history", "UrlsItem 30"), "");
    const tvrx::TViewerHistory back = tvrx::LoadViewerHistory();
    // Loading gives the 30 stored addresses although the count says 31, so the missing item does
    // not come back as an empty one.
    EXPECT_EQ(back.urls.size(), 30);
    EXPECT_EQ(back.urlsText, h.urlsText);
    EXPECT_EQ(back.initialDir, folder);
}

MAREL_DB_ENGINES(FileViewerTest);

} // namespace
