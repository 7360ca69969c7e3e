// The journal's commands without a window: ordering by a column in the
// text of a query, the mark of a line, the right a correction needs, the
// report rows, and the stock card's balance parameters and rows.

#include "tvrx_cs/registers/model/JournalCommands.h"
#include "tvrx_cs/registers/model/tests/JournalFixture.h"

#include "server/ProcedureRegistry.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// Each text goes through ReplaceOrderBy with the same clause. What stands before its last
// top-level ORDER BY must come back unchanged with the clause after it; a text without one is kept
// whole and the clause is appended.
TEST(JournalOrder, TheLastTopLevelOrderByIsReplaced)
{
    // The column is named by its number, and the suffix is kept with its own spaces after a CRLF.
    const QString clause = JournalOrderClause(3, QStringLiteral(" desc "));
    EXPECT_EQ(clause, QStringLiteral(" order by 3\r\n desc "));
    const struct {
        const char *sql;
        // The blank before a removed ORDER BY stays, so "T " plus " order by 3" leaves two spaces
        // in the result.
        const char *expected; // before the clause
    } cases[] = {
        {"SELECT A FROM T ORDER BY A", "SELECT A FROM T "},
        {"select a from t order   by a, b desc", "select a from t "},
        {"select a from t Order\r\nBy a", "select a from t "},
        {"SELECT A FROM T", "SELECT A FROM T"},
        // In brackets, a literal, a quoted name or a comment: not the query's own.
        {"SELECT A FROM (SELECT A FROM T ORDER BY A) X", "SELECT A FROM (SELECT A FROM T ORDER BY A) X"},
        {"SELECT A FROM (SELECT A FROM T ORDER BY A) X ORDER BY 1", "SELECT A FROM (SELECT A FROM T ORDER BY A) X "},
        {"SELECT 'x order by y' AS A FROM T", "SELECT 'x order by y' AS A FROM T"},
        {"SELECT 'it''s order by' AS A FROM T ORDER BY A", "SELECT 'it''s order by' AS A FROM T "},
        {"SELECT \"order by\" FROM T", "SELECT \"order by\" FROM T"},
        {"SELECT A FROM T -- order by A\n", "SELECT A FROM T -- order by A\n"},
        {"SELECT A FROM T /* order by A */ ORDER BY B", "SELECT A FROM T /* order by A */ "},
        // Words that only begin or end alike.
        {"SELECT reorder BY_X FROM T", "SELECT reorder BY_X FROM T"},
        {"SELECT A FROM T ORDER BYE", "SELECT A FROM T ORDER BYE"},
        {"SELECT A FROM T ORDER BY A ORDER BY B", "SELECT A FROM T ORDER BY A "},
    };
    // With two ORDER BYs in a row just the second is cut: "... ORDER BY A ORDER BY B" keeps "ORDER
    // BY A " ahead of the new clause.
    for (const auto &c : cases)
        EXPECT_EQ(ReplaceOrderBy(QString::fromUtf8(c.sql), clause), QString::fromUtf8(c.expected) + clause) << c.sql;
}

TEST(JournalCorrection, EachKindNeedsItsRight)
{
    // The kinds are Cyrillic letters. A padded "Р " must give the same right as "Р", while an
    // unlisted kind or an empty one gives an empty string.
    const std::pair<const char *, const char *> cases[] = {{"С", "CORR_SHET_DAY"}, {"П", "CORR_PRIH_DAY"},
                                                           {"Б", "CORR_SBOR_DAY"}, {"Р", "CORR_RASH_DAY"},
                                                           {"Р ", "CORR_RASH_DAY"}, {"Л", ""}, {"", ""}};
    for (const auto &[kind, right] : cases)
        EXPECT_EQ(JournalCorrectionRight(QString::fromUtf8(kind)), QString::fromUtf8(right)) << kind;
}

TEST(JournalReportRows, OrganisationAndArticleRows)
{
    // The position of the mark decides, not its presence: after 198 blanks "!_" makes an
    // organisation row, after 197 it does not.
    EXPECT_TRUE(IsReportOrgRow(QString(198, QLatin1Char(' ')) + QStringLiteral("!_")));
    EXPECT_FALSE(IsReportOrgRow(QString(197, QLatin1Char(' ')) + QStringLiteral("!_")));
    EXPECT_FALSE(IsReportOrgRow(QStringLiteral("Альфа")));
    // A total or a blank code rules a row out, and the name and the code are each looked at.
    // "Итого" without the leading blanks and capitals is still an ordinary article name.
    const struct {
        const char *name, *code;
        bool article;
    } cases[] = {{"Чай", "A1", true},          {"  ИТОГО по группе", "A1", false}, {"Чай", "  ИТОГО", false},
                 {"Чай", "_____x", false},     {"Чай", "   ", false},              {"Итого", "A1", true}};
    for (const auto &c : cases)
        EXPECT_EQ(IsReportArticleRow(QString::fromUtf8(c.name), QString::fromUtf8(c.code)), c.article) << c.name << c.code;
}

TEST(JournalPrintHeader, CardFoundAndUnknown)
{
    // The decimals settings are shared by the whole process, so they are saved here and put back
    // at the end; otherwise later tests would format with these numbers.
    TDecimalsSettings kept = DecimalsSettings();
    SetDecimalsSettings({2, 3, 2, false});
    TJournalPrintHeader h;
    h.card = true;
    h.cardFound = true;
    h.name = QStringLiteral("Чай");
    h.article = QStringLiteral("A1");
    // The blanks around the unit must go: the expected lines have one space before "кг" and none
    // after it.
    h.unit = QStringLiteral(" кг ");
    h.opening = 12;
    h.closing = 7.5;
    h.accountingPrice = 40;
    h.statusShown = true;
    // The labels end up in one line joined by a comma, here "a,b".
    h.labels = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(JournalPrintHeaderLines(h),
              (QStringList{"КАРТОЧКА СКЛАДСКОГО УЧЕТА", "Наименование товара: Чай", "Артикул товара: A1",
                           "Остаток на начало:12.000 кг", "Остаток на конец: 7.500 кг", "Учетная цена 40.00", "a,b"}));
    // The header is reused with its name, balances and labels still filled in, so this also checks
    // that none of them is printed for an unknown card.
    h.cardFound = false;
    h.statusShown = false;
    EXPECT_EQ(JournalPrintHeaderLines(h), (QStringList{"КАРТОЧКА СКЛАДСКОГО УЧЕТА", "Товар неизвестен"}));
    // Without a card the main caption is the whole header, whatever the card fields still hold.
    h.card = false;
    h.mainCaption = QStringLiteral("Журнал: склад 1");
    EXPECT_EQ(JournalPrintHeaderLines(h), QStringList{"Журнал: склад 1"});
    SetDecimalsSettings(kept);
}

TEST(StockCardBalance, WarehousesGoAsOneIdOrAList)
{
    TOpeningBalanceInputs in;
    in.article = QStringLiteral("A1");
    // A single warehouse travels as a number in S_ID and leaves the list null; several do the
    // reverse.
    in.warehouses = {3};
    mrl::db::Params p = OpeningBalanceParams(in);
    EXPECT_EQ(p.value("S_ID").toInt(), 3);
    EXPECT_TRUE(p.value("str_id").isNull());
    EXPECT_TRUE(p.value("date").isNull()); // no date filter
    in.warehouses = {3, 7, 12};
    in.dateFilter = true;
    in.date = QDate(2024, 3, 5);
    p = OpeningBalanceParams(in);
    EXPECT_TRUE(p.value("S_ID").isNull());
    // The list also begins and ends with a comma, so each id stands between two commas and a
    // search for ",1," cannot hit 12.
    EXPECT_EQ(p.value("str_id").toString(), QStringLiteral(",3,7,12,"));
    EXPECT_EQ(p.value("date").toString(), QStringLiteral("05.03.2024"));
    // The three ids are still in the list, but the flag for all warehouses wins and both
    // parameters become null.
    in.allWarehouses = true;
    p = OpeningBalanceParams(in);
    EXPECT_TRUE(p.value("S_ID").isNull());
    EXPECT_TRUE(p.value("str_id").isNull());
}

TEST(StockCardRows, ReceiptsAddIssuesSubtractBillsMoveNothing)
{
    TDecimalsSettings kept = DecimalsSettings();
    // Zero decimals for quantities make the balances below print as "6" and not "6.000".
    SetDecimalsSettings({2, 0, 2, false});
    mrl::data::DataSet ds;
    ds.addField(QStringLiteral("DATE_PREDM"), mrl::data::FieldType::DateTime);
    ds.addField(QStringLiteral("NUMDOCM_PR"), mrl::data::FieldType::Integer);
    ds.addField(QStringLiteral("NUMDCM_DOP"), mrl::data::FieldType::String, 10);
    ds.addField(QStringLiteral("KOLC_PREDM"), mrl::data::FieldType::Float);
    ds.addField(QStringLiteral("TYPDOCM_PR"), mrl::data::FieldType::String, 1);
    ds.addField(QStringLiteral("ORGANIZNKL"), mrl::data::FieldType::String, 50);
    ds.open();
    // From an opening of 10 the balance runs 10-4=6, 6+4=10, stays 10 on the bill "С" despite its
    // quantity of 9, then 10-1=9 and 9+2=11.
    const struct {
        int day, number;
        const char *extra, *kind;
        double qty;
    } lines[] = {{5, 12, "", "Р", 4}, {5, 13, "/а", "П", 4}, {6, 14, "", "С", 9}, {7, 15, "", "Б", 1}, {8, 16, "", "П", 2}};
    for (const auto &l : lines) {
        ds.append();
        ds.fieldByName(QStringLiteral("DATE_PREDM")).setValue(QDateTime(QDate(2024, 3, l.day), QTime(10, 0)));
        ds.fieldByName(QStringLiteral("NUMDOCM_PR")).setValue(l.number);
        ds.fieldByName(QStringLiteral("NUMDCM_DOP")).setValue(QString::fromUtf8(l.extra));
        ds.fieldByName(QStringLiteral("KOLC_PREDM")).setValue(l.qty);
        ds.fieldByName(QStringLiteral("TYPDOCM_PR")).setValue(QString::fromUtf8(l.kind));
        ds.fieldByName(QStringLiteral("ORGANIZNKL")).setValue(QStringLiteral("Альфа"));
        ds.post();
    }
    // The cursor is left in the middle on purpose: the rows must still cover the whole set, and
    // the cursor must be back on record 2 afterwards.
    ds.setRecNo(2);
    const QList<TStockCardRow> rows = StockCardRows(ds, 10);
    // This one is an ASSERT because the lines below index into the rows.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(rows[0].date, QStringLiteral("05.03.24"));
    EXPECT_EQ(rows[1].document, QStringLiteral("13/а"));
    QStringList seen;
    for (const TStockCardRow &r : rows)
        seen << QStringLiteral("%1|%2|%3|%4").arg(r.number).arg(r.receipt, r.issue, r.balance);
    // An issue and a receipt of the same quantity come back to the opening.
    EXPECT_EQ(seen, (QStringList{"1||4|6", "2|4||10", "3|||10", "4||1|9", "5|2||11"}));
    SetDecimalsSettings(kept);
}

class JournalMarkTest : public tvrx::testing::JournalDbTest {};

TEST_P(JournalMarkTest, MarkingTwiceRestoresAndAGoneLineChangesNothing)
{
    srv::installProcedures();
    const int recNo = line(1);
    // The column is read back from the table, so the test does not rely on the return value alone.
    const auto mark = [&] { return db().scalar("SELECT OTMETKA FROM SCL_MOVE WHERE RECNO = :r", {{"r", recNo}}).toBool(); };
    const auto marked = [&] { return db().scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE OTMETKA = :m", {{"m", true}}).toInt(); };
    // The starting mark is read, not assumed; the test flips it and then restores it.
    const bool before = mark();
    const int count = marked();
    EXPECT_TRUE(SetJournalMark(db(), recNo, !before));
    EXPECT_EQ(mark(), !before);
    // If the line starts unmarked the total must rise by exactly one, otherwise fall by one; a
    // change to other lines would show here.
    EXPECT_EQ(marked(), count + (before ? -1 : 1)); // that line only
    EXPECT_TRUE(SetJournalMark(db(), recNo, before));
    EXPECT_EQ(mark(), before);
    EXPECT_EQ(marked(), count);
    // Once the line is deleted its number matches nothing, and the call must report false.
    db().exec("DELETE FROM SCL_MOVE WHERE RECNO = :r", {{"r", recNo}});
    EXPECT_FALSE(SetJournalMark(db(), recNo, true));
}

TEST_P(JournalMarkTest, OpeningBalanceOfTheFixture)
{
    srv::installProcedures();
    // X100 opens with 20, 5 and 100 in the three warehouses.
    TOpeningBalanceInputs in;
    in.article = QStringLiteral("X100");
    in.warehouses = {warehouse(1)};
    EXPECT_DOUBLE_EQ(GetOpeningBalance(db(), in), 20);
    // Two warehouses take the list form of the parameter: 20 + 100 = 120, without the 5 of the
    // second.
    in.warehouses = {warehouse(1), warehouse(3)};
    EXPECT_DOUBLE_EQ(GetOpeningBalance(db(), in), 120);
    // The two ids stay set, yet the result is 20 + 5 + 100 = 125.
    in.allWarehouses = true;
    EXPECT_DOUBLE_EQ(GetOpeningBalance(db(), in), 125);
}

MAREL_DB_ENGINES(JournalMarkTest);

} // namespace
