// Register printing: the lists a document's organisation uses, printing all
// rows with one question, and the tax-invoice number a print gives, kept
// together with the document or not at all.

#include "tvrx_cs/printforms/model/PrintFormList.h"
#include "tvrx_cs/registers/model/RegisterBatchPrint.h"

#include "server/ProcedureRegistry.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Each case runs two calls in a chain: PacketOrganisation takes the organisation from the
// bracketed form text or, when the text gives none, from the setting, and PacketSections turns it
// into the ordered list of sections. The plain "Расх" closes the list in each case. With "[ROM]"
// and default "DEF" the result is ROM, then DEF, then the plain section. With no organisation, as
// for "[]" or "*", the default is left out too and "Расх" stands alone.
TEST(RegisterBatchPrint, PacketSectionsFollowTheFormTextAndTheSetting)
{
    // An opening bracket without its pair counts as no organisation, so "[" with setting "1" gives
    // the short code LUT, just as empty text does. Setting "2" gives the full name instead, and
    // "3" gives none.
    const struct {
        const char *formText, *autoByOrg, *def;
        const char *sections; // joined by " | "
    } cases[] = {
        {"[ROM]", "", "", "ROM\\Расх | Расх"},
        {" [ROM] ", "2", "DEF", "ROM\\Расх | DEF\\Расх | Расх"},
        {"[]", "", "DEF", "Расх"},
        {"[", "1", "", "LUT\\Расх | Расх"},
        {"", "1", "", "LUT\\Расх | Расх"},
        {"", "2", "", "ООО \"Лютик\" = [1]\\Расх | Расх"},
        {"", "3", "DEF", "Расх"},
        {"*", "", "DEF", "Расх"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formText);
        const QString org = PacketOrganisation(QString::fromUtf8(c.formText), QString::fromUtf8(c.autoByOrg),
                                               QStringLiteral("LUT"), QStringLiteral("ООО \"Лютик\" = [1]"));
        const QStringList got = PacketSections(org, QString::fromUtf8(c.def), QStringLiteral("Расх"));
        // The closing bracket of an organisation's name comes back as %5D, while the opening
        // bracket, the quotes and the equals sign stay as they are. The table keeps the readable
        // "[1]" and the replacement here touches just the one case that contains it.
        EXPECT_EQ(got.join(QStringLiteral(" | ")), QString::fromUtf8(c.sections).replace(QStringLiteral("[1]"), QStringLiteral("[1%5D")));
    }
}

// PrintAllRows gets the row count, a callback that prints a row and a callback that asks. The
// question comes after row one and just when more rows follow: 4 rows with a yes print 4 and ask
// once, 4 rows with a no print 1, and a single row or none asks nothing.
TEST(RegisterBatchPrint, AllRowsAskToGoOnOnceAfterTheFirst)
{
    const struct {
        int rows;
        bool goOn;
        int printed, asked;
    } cases[] = {{0, true, 0, 0}, {1, true, 1, 0}, {4, true, 4, 1}, {4, false, 1, 1}};
    for (const auto &c : cases) {
        int asked = 0;
        QList<int> rows;
        // The returned count is compared with the table and so is the number of print calls, so a
        // result that counts rows not printed would fail.
        const int printed = PrintAllRows(c.rows, [&](int r) { rows << r; }, [&] { ++asked; return c.goOn; });
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(rows.size(), c.printed);
        EXPECT_EQ(asked, c.asked) << c.rows;
    }
}

// The markers object keeps what it has read between HasPackets calls. Saving a list through
// WritePrintFormList makes the next call read again, and so does Reset.
TEST(RegisterBatchPrint, PacketMarkersAreReadAgainAfterAListIsSaved)
{
    QTemporaryDir dir;
    // The folder must be set before the first HasPackets call and the first write, because neither
    // is given a path. A fresh temporary folder starts without lists, which the two checks that
    // follow rely on.
    Config().clientFolder = dir.path();
    TRegisterPacketMarkers markers;
    EXPECT_FALSE(markers.HasPackets(0, QString()));
    EXPECT_FALSE(markers.HasPackets(1, QString()));
    // A file changed behind the program's back is not read again...
    TSaveConfig::Create(DestWorkstation, QStringLiteral("Расх")).WriteString(QStringLiteral("rname1"), QStringLiteral("/f/a.rpt"));
    // This call repeats the one made before the write, so the answer still comes from the earlier
    // reading.
    EXPECT_FALSE(markers.HasPackets(1, QString()));
    // ...a list saved is.
    TPrintFormEntry e;
    e.fileName = QStringLiteral("/f/torg.rpt");
    WritePrintFormList(QStringLiteral("Прих"), {e});
    // Page 1 turns true although the list just saved is "Прих": the save makes everything be read
    // again, which also picks up the "Расх" entry written directly before. Page 3 answers for the
    // saved list itself.
    EXPECT_TRUE(markers.HasPackets(1, QString()));
    EXPECT_TRUE(markers.HasPackets(3, QString()));
    EXPECT_FALSE(markers.HasPackets(2, QString()));
    markers.Reset();
    // Two things differ from the check of page 2 above: the markers were reset and the second
    // argument is "1" instead of empty. The stored lists are the same two as before.
    EXPECT_TRUE(markers.HasPackets(2, QStringLiteral("1")));
}

// Gives each test three documents of kind "С", numbered 1 to 3, in one warehouse and with no
// tax-invoice number set. The tests count on these ids and on numbering that starts from 1.
class TaxInvoiceNumberTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here, or the inserts would run without a prepared database.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        sclad = insertWarehouse(QStringLiteral("Основной"));
        // The id also serves as the document's printed number; the statement names :id twice and
        // it is bound once.
        for (int id : {1, 2, 3})
            db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, ID_SCLAD,"
                                     " MY_ORGANIZ, L_CP2_PLAT) VALUES (:id, :id, 'С', :d, :s, 'ООО Ромашка', 'груз')"),
                      {{"id", id}, {"d", QDate(2026, 3, 2)}, {"s", sclad}});
    }
    void TearDown() override
    {
        srv::installProcedures();
        CompanyDbTest::TearDown();
    }
    int sclad = 0;
};

// Numbers run in one sequence across connections, whichever document or date asks for them. Each
// number is stored in its document together with the date passed in, so document 2 must show 6
// March.
TEST_P(TaxInvoiceNumberTest, TwoConnectionsGetDistinctNumbersKeptWithTheirDocuments)
{
    // The second connection gets 2 only if the number taken on the first one is already visible to
    // it when AssignTaxInvoiceNumber returns.
    mrl::db::Database other = otherConnection();
    EXPECT_EQ(AssignTaxInvoiceNumber(db(), 1, QDate(2026, 3, 5)), 1);
    EXPECT_EQ(AssignTaxInvoiceNumber(other, 2, QDate(2026, 3, 6)), 2);
    EXPECT_EQ(AssignTaxInvoiceNumber(db(), 3, QDate(2026, 3, 6)), 3);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT UNICUM_NUM, NUMSCHETPL FROM SCL_NAKL ORDER BY UNICUM_NUM")),
              QStringLiteral("1 1 | 2 2 | 3 3"));
    // The first ten characters are the ISO date; a time part that an engine may add to the text is
    // cut off.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT SCH_DATE FROM SCL_NAKL WHERE UNICUM_NUM = 2")).left(10),
              QStringLiteral("2026-03-06"));
}

// Three calls fail, each in its own situation, and the last line then expects number 1. Had any of
// them used up a number, the result would be 2 or more.
TEST_P(TaxInvoiceNumberTest, AFailureUsesUpNoNumberAndChangesNothing)
{
    // The document refuses its number once the number is taken, wherever the procedures run.
    injectWriteFailure("nsf_fail", "UPDATE", "SCL_NAKL", "NEW.NUMSCHETPL <> ''");
    EXPECT_THROW(AssignTaxInvoiceNumber(db(), 1, QDate(2026, 3, 5)), mrl::Error);
    EXPECT_THROW(AssignTaxInvoiceNumber(db(), 99, QDate(2026, 3, 5)), mrl::Error);
    removeWriteFailure("nsf_fail", "SCL_NAKL");
    // Document 99 does not exist. The call is repeated once the injected failure is gone, so that
    // the error comes from the missing document alone.
    EXPECT_THROW(AssignTaxInvoiceNumber(db(), 99, QDate(2026, 3, 5)), mrl::Error);
    // In SQL a NULL compared with '' is not true, so documents with NULL and with empty text are
    // both left out of the count.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM SCL_NAKL WHERE NUMSCHETPL <> ''")), QStringLiteral("0"));
    EXPECT_EQ(AssignTaxInvoiceNumber(db(), 1, QDate(2026, 3, 5)), 1);
}

// Three calls with the same text leave "груз *" rather than "груз * * *", so printing a document
// again does not lengthen the field. An empty addition leaves document 2 as it was.
TEST_P(TaxInvoiceNumberTest, TheAddedLetterIsAppendedOnce)
{
    for (int i = 0; i < 3; ++i)
        AppendAddLetReePrn(db(), 1, QStringLiteral(" *"));
    AppendAddLetReePrn(db(), 2, QString());
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT L_CP2_PLAT FROM SCL_NAKL WHERE UNICUM_NUM IN (1, 2) ORDER BY UNICUM_NUM")),
              QStringLiteral("груз * | груз"));
    EXPECT_TRUE(SiteProcedureRegistered(QStringLiteral("I_NSF_GET_NEW")));
    EXPECT_FALSE(SiteProcedureRegistered(QStringLiteral("IA_Get_ALTNUM")));
    EXPECT_FALSE(SiteProcedureRegistered(QStringLiteral("r_flush_marked_1stage")));
}

// Organisation codes full of SQL punctuation must work as plain values: a'--"] finds exactly
// document 2, and ' OR 1= finds nothing instead of everything.
TEST_P(TaxInvoiceNumberTest, TheRegisterFormsReadTheFilteredDocumentsWithBoundValues)
{
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET BRIEFORG = 'ROM' WHERE UNICUM_NUM IN (1, 3)"));
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET BRIEFORG = :o WHERE UNICUM_NUM = 2"), {{"o", QStringLiteral("a'--\"]")}});
    db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD) VALUES (3, 2, 'B', :s), (3, 1, 'A', :s),"
                             " (1, 1, 'C', :s)"),
              {{"s", sclad}});
    const struct {
        const char *org;
        const char *ids;
    } cases[] = {{"ROM", "3 1"}, {"a'--\"]", "2"}, {"' OR 1=", ""}};
    for (const auto &c : cases) {
        mrl::db::SqlFilter filter;
        filter.where.add(mrl::db::SqlCondition::equals(QStringLiteral("scl_nakl.BRIEFORG"), QString::fromUtf8(c.org), "org"));
        filter.orderBy << QStringLiteral("scl_nakl.UNICUM_NUM DESC");
        const TRegisterCellQueries q = RegisterCellQueries(filter, false, db().dialect());
        // An apostrophe in the text would mean that a value was written into the SQL as a literal.
        // The value is expected in the parameters, under the name "org" given to the condition.
        EXPECT_FALSE(q.headerSql.contains(u'\'')) << q.headerSql.toStdString();
        EXPECT_EQ(q.params.value(QStringLiteral("org")).toString(), QString::fromUtf8(c.org));
        mrl::db::Query header(db(), q.headerSql);
        header.bindAll(q.params);
        header.exec();
        QStringList ids;
        while (header.next())
            ids << header.value(QStringLiteral("UNICUM_NUM")).toString();
        EXPECT_EQ(ids.join(u' '), QString::fromUtf8(c.ids)) << c.org;
    }
    // The lines query is used with an empty filter, since it selects by the document number bound
    // as unicum_num.
    mrl::db::Query lines(db(), RegisterCellQueries({}, false, db().dialect()).linesSql);
    lines.bind(QStringLiteral("unicum_num"), 3);
    lines.exec();
    QStringList articles;
    while (lines.next())
        articles << lines.value(QStringLiteral("NAME_PREDM")).toString();
    EXPECT_EQ(articles, QStringList({"A", "B"}));
}

MAREL_DB_ENGINES(TaxInvoiceNumberTest);

} // namespace
