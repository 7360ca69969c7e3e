// Saving goods documents: staged lines become a document whose lines move
// the balances, refusals leave everything as it was, and workstations
// saving at once neither oversell nor share ids or numbers.

#include "server/documents/tests/DocumentsDb.h"

#include "platform/db/Logins.h"
#include "platform/db/ProcedureClient.h"

#include <QSet>
#include <QUuid>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace docs_testing;

// The fixture adds nothing to DocumentsDbTest. It gives the parameterised tests below a suite name
// of their own, which the macro on the last line of the namespace uses to run them.
class SaveProceduresTest : public DocumentsDbTest {};

// Every case has to end where it began, at 100 100 for A1, because the next one reads its expected
// balances from that start. The delete at the end of the loop therefore serves both as a check and
// as the reset.
TEST_P(SaveProceduresTest, EachKindSavesMovesStockAndDeletesBack)
{
    // The pair in the last column is fact, then free. An outgoing 30 lowers both to 70, while a
    // bill only holds goods, so fact stays 100 and free falls to 70. The assembly takes 30 and
    // receives 5 of the same article: 100 - 30 + 5 = 75.
    const struct {
        QString kind;
        QList<std::pair<QString, double>> lines; // line kind, quantity of A1
        const char *after;                      // A1 fact and free
    } cases[] = {
        {srv::KindOutgoing, {{srv::KindOutgoing, 30}}, "70 70"},
        {srv::KindBill, {{srv::KindBill, 30}}, "100 70"},
        {srv::KindIncoming, {{srv::KindIncoming, 30}}, "130 130"},
        // An assembly spends components (negative lines) and receives the product.
        {srv::KindAssembly, {{srv::KindOutgoing, -30}, {srv::KindIncoming, 5}}, "75 75"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        QList<TStagingLine> lines;
        // The line number is taken from the list before the line is appended, so lines are
        // numbered from 1 without gaps.
        for (const auto &[kind, q] : c.lines)
            lines << goodsLine(int(lines.size()) + 1, "A1", q, sclad[0], kind);
        // Only the assembly case has a second line, so index 1 may be touched only under this
        // condition.
        if (c.kind == srv::KindAssembly)
            lines[1].lot = "P1"; // a product lot keeps the two lines' goods apart
        const mrl::db::ProcResult r = save(db(), c.kind, lines);
        ASSERT_EQ(r.returnValue, 0);
        const int id = r.output("unicum_num").toInt();
        EXPECT_EQ(stock("A1"), c.after);
        // The expected number is the one the save returned, so this also proves that the number
        // reported to the caller is the number stored.
        EXPECT_EQ(rowsOf("SELECT TYPE_DOC, N_PLAT_POR, BRIEFORG FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}),
                  c.kind + " " + r.output("n_plat_por").toString() + " ORG1");
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", id}}).toInt(), lines.size());
        // A successful save consumes its staged lines. A refused one leaves them, which is why the
        // refusal tests empty TMP_MOVE themselves.
        EXPECT_EQ(count("TMP_MOVE"), 0);
        expectLedgerEqualsBalances();
        EXPECT_EQ(mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", id}}).returnValue, 0);
        EXPECT_EQ(stock("A1"), "100 100");
        // The second delete finds no document and answers 7, the same code a save gives when the
        // document it should correct does not exist.
        EXPECT_EQ(mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", id}}).returnValue, 7);
    }
    expectLedgerEqualsBalances();
}

// The same line is saved twice, once as a plain sale and once as the issued part of an assembly,
// and both must give the identical stored row. One expected text therefore serves both cases, with
// only the document number differing.
TEST_P(SaveProceduresTest, EveryStagedValueReachesItsColumnOfTheStoredLine)
{
    // Each value its own number, so that one in another's column shows; an
    // issued assembly line comes with its sums negated and is stored as the sale.
    const auto line = [&](double sign) {
        // Only the quantity, the sum and the currency sum carry the sign, so an assembly stages
        // -3, -33 and -1.5 and must store 3, 33 and 1.5. The requested quantity and the prices are
        // positive in both cases.
        TStagingLine l = goodsLine(1, "A1", 3 * sign, sclad[0], srv::KindOutgoing, "L7");
        l.requested = 4;
        l.price = 11;
        l.sum = 33 * sign;
        // Staged in lower case on purpose: the stored row is expected to hold USD.
        l.currency = "usd";
        l.currencyPrice = 0.5;
        l.currencySum = 1.5 * sign;
        l.markup = 7;
        l.tax = 5.5;
        l.currencyTax = 0.25;
        // Negative in both cases, whatever the sign argument, and expected as 40 in SUM_ROZN.
        l.retailSum = -40;
        l.salesTax = 1.25;
        l.currencySalesTax = 0.125;
        l.expiry = "31.12.2027";
        l.keepMark = true;
        // A paid line is stored with its own quantity, sum and currency sum as the paid amounts,
        // which are the 3 33 1.5 after the sales taxes in the expected row. The document's
        // OPLATA_SCH stays false, because the header does not send oplata_sch.
        l.paid = true;
        return l;
    };
    TStagingLine product = goodsLine(2, "A3", 1, sclad[0], srv::KindIncoming);
    const struct {
        QString kind;
        QList<TStagingLine> lines;
    } cases[] = {
        {srv::KindOutgoing, {line(1)}},
        {srv::KindAssembly, {line(-1), product}},
    };
    // These belong to the document, yet each is also expected on the stored line, so the query
    // below reads them from SCL_MOVE rather than from SCL_NAKL.
    const mrl::db::Params header{{"brieforg", "ORG12"}, {"dopn_schet", "Б"}, {"vid_doc", "7"}, {"not_nal", true},
                                 {"valutroubl", true}, {"vozvrat_pr", true}};
    // Numbers 41 and 42 are sent explicitly. That makes the expected text known beforehand, and a
    // different number for each case keeps the second save from being refused as a duplicate.
    int number = 40;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        mrl::db::Params extra = header;
        extra.insert("n_plat_por", ++number);
        const mrl::db::ProcResult r = save(db(), c.kind, c.lines, extra);
        ASSERT_EQ(r.returnValue, 0);
        // The expected text follows the column order of this SELECT, so a column added to one must
        // be added at the same place in the other. The placeholders are the warehouse, the
        // document number and the line kind; the kind stands before the number in the text, but
        // arg() fills them by their numbers.
        EXPECT_EQ(rowsOf("SELECT NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, KOLTREB_PR, CENA_PREDM,"
                         " SUM_PREDM, COD_VALUT, VALUT_CENA, SUM_VALUT, NACENKA, NALOGMONEY, NALOGVALUT, SUM_UCHET,"
                         " SUM_UCVAL, SUM_ROZN, NAL_PR_RUB, NAL_PR_VAL, KOLC_OPL, SUM_OPL, SUMVAL_OPL, OTMETKA, PARTIA,"
                         " ORG_PREDM, STND_UCHET, NUMDOCM_PR, NUMDCM_DOP, NOT_NAL, VALUTROUBL,"
                         " OPLATA_SCH, VOZVRAT_PR, VID_DOC FROM SCL_MOVE WHERE UNICUM_NUM = :u AND NUM_PREDMT = 1",
                         {{"u", r.output("unicum_num")}}),
                  QStringLiteral("1 A1 %1 %3 3 4 11 33 USD 0.5 1.5 7 5.5 0.25 0 0 40 1.25 0.125 3 33 1.5 true L7"
                                 " ORG12 true %2 Б true true false true 7")
                      .arg(sclad[0])
                      .arg(number)
                      .arg(srv::KindOutgoing));
        // The two dates are read apart from the long row and compared as QDate, so the way a
        // database spells a date as text does not matter.
        const mrl::db::Params key{{"u", r.output("unicum_num")}};
        EXPECT_EQ(db().scalar("SELECT SROK FROM SCL_MOVE WHERE UNICUM_NUM = :u AND NUM_PREDMT = 1", key).toDate(),
                  QDate(2027, 12, 31));
        EXPECT_EQ(db().scalar("SELECT DATE_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u AND NUM_PREDMT = 1", key).toDate(),
                  QDate(2026, 3, 15));
    }
}

TEST_P(SaveProceduresTest, AStagedLineReadsTheSameWhetherItsCallWritesAColumnOrLeavesItToTheTable)
{
    // A line with nothing in the columns that have a default and a line
    // that fills one of them, each staged alone and both in one call: each
    // row is the same cell for cell (kind and value) either way.
    const auto staged = [&](int staging, int number) {
        // Reads one staged row as a list of "NAME=type:value" cells. A row that is not there gives
        // an empty list, which the size check in the loop below catches for the plain line.
        mrl::db::Query q(db(), "SELECT * FROM TMP_MOVE WHERE UNICUM_NUM = :u AND NUM_PREDMT = :n");
        q.bindAll({{"u", staging}, {"n", number}});
        q.exec();
        QStringList cells;
        if (!q.next())
            return cells;
        for (int c = 0; c < q.fieldCount(); ++c) {
            const QString name = q.fields().at(c).name.toUpper();
            // The staging number and the time of staging differ between any two calls, so they are
            // left out of the comparison.
            if (name == "UNICUM_NUM" || name == "STAGED_AT")
                continue;
            const QVariant v = q.value(c);
            // The type name goes in with the value, so an integer 0 and a floating 0 count as
            // different, and NULL is kept apart from an empty text.
            cells << name + "=" + (v.isNull() ? QStringLiteral("NULL") : QString::fromLatin1(v.typeName()) + ":" + v.toString());
        }
        return cells;
    };
    const struct {
        const char *what;
        std::function<void(TStagingLine &)> fill; // of the other line
    } cases[] = {
        {"currency", [](TStagingLine &l) { l.currency = "usd", l.currencyPrice = 0.5, l.currencySum = 1.5; }},
        {"markup", [](TStagingLine &l) { l.markup = 7; }},
        {"tax", [](TStagingLine &l) { l.tax = 5.5, l.currencyTax = 0.25; }},
        {"paid", [](TStagingLine &l) { l.paid = true; }},
        {"kept mark", [](TStagingLine &l) { l.keepMark = true; }},
        {"lot and expiry", [](TStagingLine &l) { l.lot = "L7", l.expiry = "31.12.2027"; }},
        {"sales tax", [](TStagingLine &l) { l.salesTax = 1.25, l.currencySalesTax = 0.125; }},
        {"retail sum", [](TStagingLine &l) { l.retailSum = 40; }},
        {"flags", [](TStagingLine &l) { l.testFact = l.testFree = true; }},
        {"nothing requested, nothing priced", [](TStagingLine &l) { l.requested = l.price = 0; }},
        {"a lot of a no-break space", [](TStagingLine &l) { l.lot = QString(QChar(160)); }},
    };
    // Each case stages three times: both lines in one call, then each line alone. When the second
    // line fills a column, the plain line beside it must still get exactly what the table's
    // default gives it when it is staged alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TStagingLine plain = goodsLine(1, "A1", 2, sclad[0]);
        // Requested quantity and test flags are cleared so that the plain line has nothing of its
        // own in these columns either.
        plain.requested = 0;
        plain.testFact = plain.testFree = false;
        TStagingLine other = goodsLine(2, "A2", 1, sclad[0]);
        c.fill(other);
        const int both = stage(db(), {plain, other});
        const QStringList cells = staged(stage(db(), {plain}), 1);
        // The row has 29 cells after the two skipped columns. A new column in TMP_MOVE changes
        // this count, and the check also stops two empty lists from passing as equal.
        EXPECT_EQ(cells.size(), 29);
        EXPECT_EQ(cells, staged(both, 1));
        // The second line keeps its number 2 even when it is staged alone, so it is looked up by 2
        // under both staging numbers.
        EXPECT_EQ(staged(stage(db(), {other}), 2), staged(both, 2));
        db().exec("DELETE FROM TMP_MOVE");
    }
}

TEST_P(SaveProceduresTest, RefusalsAnswerTheFirstFailingLineAndChangeNothing)
{
    // 40 of A1 held by a bill: free 60 of fact 100.
    ASSERT_EQ(save(db(), srv::KindBill, {goodsLine(1, "A1", 40, sclad[0], srv::KindBill)}).returnValue, 0);
    // A line of quantity 0 takes the number 77 without moving any balance, which prepares the
    // duplicate number case and leaves the figures for A1 easy to follow.
    ASSERT_EQ(save(db(), srv::KindOutgoing, {goodsLine(1, "A3", 0, sclad[0])}, {{"n_plat_por", 77}}).returnValue, 0);
    const QString before = rowsOf("SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2");
    const int documents = count("SCL_NAKL");

    // In the "fact" case the first line takes 1, leaving 99 in fact and 59 free; the second wants
    // 101, more than 99, so the answer is code 5 with "A1 99 59 2". In the "free" case 61 fits the
    // fact of 100 but not the 60 left free, hence code 6. The amounts reported are those before
    // the failing line and after the lines ahead of it.
    const struct {
        const char *what;
        QList<TStagingLine> lines;
        mrl::db::Params extra;
        int code;
        const char *outs; // name_predm kolc_predm koltreb_pr num_predmt
    } cases[] = {
        {"number exists", {goodsLine(1, "A1", 1, sclad[0])}, {{"n_plat_por", 77}}, 1, ""},
        {"fact", {goodsLine(1, "A1", 1, sclad[0]), goodsLine(2, "A1", 101, sclad[0], srv::KindOutgoing, "L")}, {}, 5,
         "A1 99 59 2"},
        {"free", {goodsLine(1, "A1", 61, sclad[0])}, {}, 6, "A1 100 60 1"},
        {"minimum stock", {goodsLine(1, "A2", 7, sclad[0])}, {{"test_zap", 1}}, 8, "A2 10 10 1"},
        {"same goods twice", {goodsLine(1, "A1", 1, sclad[0]), goodsLine(2, "A2", 1, sclad[0]), goodsLine(3, "A1", 2, sclad[0])},
         {}, 67, ""},
        {"old document gone", {goodsLine(1, "A1", 1, sclad[0])}, {{"corr_unicum", 999}}, 7, ""},
        {"number refused", {goodsLine(1, "A1", 1, sclad[0])}, {{"n_plat_por", -3}}, 2, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const mrl::db::ProcResult r = save(db(), srv::KindOutgoing, c.lines, c.extra);
        EXPECT_EQ(r.returnValue, c.code);
        // An empty text marks the refusals for which this comparison is skipped.
        if (*c.outs) {
            EXPECT_EQ(QStringList({r.output("name_predm").toString(), r.output("kolc_predm").toString(),
                                   r.output("koltreb_pr").toString(), r.output("num_predmt").toString()})
                          .join(' '),
                      c.outs);
        }
        if (c.code == 67) {
            EXPECT_EQ(r.output("koltreb_pr").toInt() * 10 + r.output("kolc_predm").toInt(), 13);
        }
        // Refused: the staged rows stay for the retry, nothing else moved.
        EXPECT_EQ(count("SCL_NAKL"), documents);
        // Without this the rows of the refused save would pile up from case to case.
        db().exec("DELETE FROM TMP_MOVE");
    }
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2"), before);

    // The confirmed duplicate number goes in; the tests switched off let the shortage through.
    EXPECT_EQ(save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}, {{"n_plat_por", 77}, {"skip_test", true}})
                  .returnValue,
              0);
    // The save just above took 1, so A1 stands at fact 99 and free 59. With both tests off on the
    // line, 150 more goes through and leaves 99 - 150 = -51 and 59 - 150 = -91.
    TStagingLine over = goodsLine(1, "A1", 150, sclad[0]);
    over.testFact = over.testFree = false;
    EXPECT_EQ(save(db(), srv::KindOutgoing, {over}).returnValue, 0);
    EXPECT_EQ(stock("A1"), "-51 -91");
    expectLedgerEqualsBalances();
}

TEST_P(SaveProceduresTest, StagingRefusesUnknownGoodsAndDamagedTexts)
{
    TStagingLine unknown = goodsLine(1, "NOPE", 1, sclad[0]);
    // Staging number 0 asks for a new number. An unknown article comes back as return code 2 with
    // its code in cod_artic, whereas a damaged text, further down, raises an error.
    mrl::db::ProcResult r = mrl::db::callProcedure(
        db(), "INS_TMP_MOV3", {{"unicum_num", 0}, {"p1", srv::PackStagingLine(unknown)}, {"p2", ""}, {"p3", ""}, {"p4", ""}});
    EXPECT_EQ(r.returnValue, 2);
    EXPECT_EQ(r.output("cod_artic").toString(), "NOPE");
    // The check takes an article only as the catalogue spells it, among known goods of one call.
    for (const char *nearly : {"a1", "A1 ", " A1", "A"}) {
        // The spellings differ from A1 by case, by a space after or before it, or by a missing
        // character. Two known lines go first, so nn must name the third line and not just the
        // first of the call.
        SCOPED_TRACE(nearly);
        const QList<TStagingLine> lines{goodsLine(1, "A1", 1, sclad[0]), goodsLine(2, "A3", 1, sclad[0]),
                                        goodsLine(3, nearly, 1, sclad[0])};
        const QList<QStringList> calls = srv::PackStagingCalls(lines);
        // Only the first call's texts are sent below, so all three lines must fit in it.
        ASSERT_EQ(calls.size(), 1);
        mrl::db::Params p{{"unicum_num", 0}};
        for (int i = 0; i < 4; ++i)
            p.insert(QStringLiteral("p%1").arg(i + 1), calls[0][i]);
        r = mrl::db::callProcedure(db(), "INS_TMP_MOV3", p);
        EXPECT_EQ(r.returnValue, 2);
        EXPECT_EQ(r.output("cod_artic").toString(), QString::fromUtf8(nearly));
        EXPECT_EQ(r.output("nn").toInt(), 3);
    }
    EXPECT_EQ(count("TMP_MOVE"), 0);
    const QList<TStagingLine> twoWarehouses{goodsLine(1, "A1", 1, sclad[0]), goodsLine(2, "A1", 1, sclad[1]),
                                            goodsLine(3, "A3", 1, sclad[1])};
    // The same article in two warehouses, and another in the second one only, must be accepted.
    // The rows are deleted at once by their staging number so that the zero counts around them
    // still prove that refused calls leave nothing behind.
    db().exec("DELETE FROM TMP_MOVE WHERE UNICUM_NUM = :u", {{"u", stage(db(), twoWarehouses)}});
    const QString good = srv::PackStagingLine(goodsLine(1, "A1", 1, sclad[0]));
    // Three kinds of damage: the text cut short by three characters, one character too many after
    // a complete line, and a different first character, which is where the line's flags are.
    for (const QString &damaged : {good.left(good.size() - 3), good + "x", QString(QChar(40)) + good.mid(1)}) {
        EXPECT_THROW(mrl::db::callProcedure(db(), "INS_TMP_MOV3", {{"unicum_num", 0}, {"p1", damaged}}), mrl::Error);
    }
    EXPECT_EQ(count("TMP_MOVE"), 0);

    // A long document goes in several calls under one staging number.
    QList<TStagingLine> many;
    // Each line gets a lot of its own, since the two articles alternate and would otherwise repeat
    // within the document.
    for (int i = 1; i <= 120; ++i)
        many << goodsLine(i, i % 2 ? "A1" : "A3", 0.5, sclad[0], srv::KindIncoming, QString::number(i));
    // Without this check the test could pass on a document that fits one call and never reach the
    // second call under the same number.
    ASSERT_GT(srv::PackStagingCalls(many).size(), 1);
    const int staging = stage(db(), many);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TMP_MOVE WHERE UNICUM_NUM = :u", {{"u", staging}}).toInt(), 120);

    // A caller that sends @total_kol (the lines of its call) gets back the lines staged so far.
    const auto call = [&](int unicum, const QList<TStagingLine> &lines) {
        // Takes the first call's texts only, which is enough for the one or two short lines passed
        // here.
        const QStringList texts = srv::PackStagingCalls(lines).first();
        return mrl::db::callProcedure(db(), "INS_TMP_MOV3",
                                      {{"unicum_num", unicum}, {"total_kol", int(lines.size())}, {"p1", texts[0]},
                                       {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
    };
    const mrl::db::ProcResult first = call(0, {goodsLine(1, "A1", 1, sclad[0]), goodsLine(2, "A3", 1, sclad[0])});
    EXPECT_EQ(first.output("total_kol").toInt(), 2);
    // Passing back the returned staging number adds to the same set. The call sends total_kol 1
    // for its own line and gets 3, the two lines staged before plus this one.
    const mrl::db::ProcResult second = call(first.output("unicum_num").toInt(), {goodsLine(3, "A1", 2, sclad[0])});
    EXPECT_EQ(second.output("unicum_num"), first.output("unicum_num"));
    EXPECT_EQ(second.output("total_kol").toInt(), 3);
    // The count sent is 2 but the text holds one line, so the call must fail rather than stage
    // part of a document.
    EXPECT_THROW(mrl::db::callProcedure(db(), "INS_TMP_MOV3", {{"unicum_num", 0}, {"total_kol", 2}, {"p1", good}}),
                 mrl::Error);
}

// The whole lines of one call's texts; a part that runs on into the next text fails.
int wholeLinesOf(const QStringList &texts)
{
    // valuesLeft lives outside the loop over texts on purpose: a line may go on in the next text,
    // but only between two values. It must be back at 0 after the last text, since a line may not
    // go on in another call.
    int lines = 0;
    int valuesLeft = 0;
    for (const QString &text : texts) {
        qsizetype pos = 0;
        while (pos < text.size()) {
            if (valuesLeft == 0) {
                pos += 2; // flags and kind
                valuesLeft = 18;
                ++lines;
            } else {
                // The value "A1" is written as a character of code 3 followed by its two letters,
                // so the step is 3. An empty value is the single character of code 1, so the walk
                // moves forward there too.
                pos += text.at(pos).unicode(); // its length + 1, itself included
                --valuesLeft;
            }
        }
        // A length that reaches beyond the end of the text pushes pos past its size, which shows
        // as a difference here.
        EXPECT_EQ(pos, text.size()) << "a part split between two texts";
    }
    EXPECT_EQ(valuesLeft, 0) << "a line split between two calls";
    return lines;
}

// A plain TEST, because packing works on the lines alone and needs no database.
TEST(StagingCalls, EachCallHoldsWholeLinesInFourTextsOfAtMost253)
{
    const auto article = [](int length) { return QString(length, QLatin1Char('x')); };
    // The lengths sit around the limit. An article of 252 takes 253 characters with its length
    // character and fills a text exactly. Articles of 240 leave too little room for another long
    // one, so the packer has to move on to the next text or the next call.
    const struct {
        const char *what;
        QList<int> articles; // the length of each line's article
    } cases[] = {
        {"short lines", QList<int>(60, 5)},
        {"long articles among short ones", {5, 240, 5, 5, 200, 240, 240, 5, 240, 5, 5, 5}},
        {"a value as long as a text", {252, 252, 5, 252, 252, 252, 5}},
        {"one line", {5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<TStagingLine> lines;
        for (int length : c.articles)
            lines << goodsLine(int(lines.size()) + 1, article(length), 1.25, 1);
        const QList<QStringList> calls = srv::PackStagingCalls(lines);
        // Index of the first line not yet seen in a call. It has to reach the end of the list
        // exactly, so no line is lost or sent twice.
        qsizetype next = 0;
        for (const QStringList &texts : calls) {
            ASSERT_EQ(texts.size(), 4);
            for (const QString &text : texts)
                EXPECT_LE(text.size(), 253);
            const int count = wholeLinesOf(texts);
            // These two are ASSERTs because the count is used to index the lines just below.
            ASSERT_GT(count, 0);
            ASSERT_LE(next + count, lines.size());
            QString expected;
            for (int i = 0; i < count; ++i)
                expected += srv::PackStagingLine(lines[next + i]);
            // Joined together, the four texts must equal the lines packed one by one, so splitting
            // adds no filler and keeps the order.
            EXPECT_EQ(texts.join(QString()), expected);
            next += count;
        }
        EXPECT_EQ(next, lines.size());
    }
    try {
        srv::PackStagingCalls({goodsLine(1, "A1", 1, 1), goodsLine(2, article(253), 1, 1)});
        ADD_FAILURE() << "a value longer than a text packed";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Слишком длинное значение в строке 2");
    }
}

TEST_P(SaveProceduresTest, StagedNumbersAreReadExactlyAndNoNumberIsRefused)
{
    // A packed line as another program may write it: flags, kind, then the
    // eighteen values each after its length plus one; the quantity varies.
    auto packed = [&](const QString &quantity) {
        // The positions matter: counting from 0, the line number is at 4, the quantity under test
        // at 6 and the warehouse at 15. The reader knows a value only by its place, so an empty
        // one still has to be written.
        const QStringList values{"A1", "", "", "", "1", "0", quantity, "10", "10", "0", "0", "0", "0", "0", "0",
                                 QString::number(sclad[0]), "0", "0"};
        QString text = QString(QChar(1)) + srv::KindOutgoing;
        for (const QString &v : values)
            text += QChar(int(v.size()) + 1) + v;
        return text;
    };
    // An empty quantity reads as 0, but a lone minus sign, trailing letters, a decimal comma,
    // "nan", "inf" and a number too large for a double are refused.
    const struct {
        const char *quantity;
        double stored; // NaN: refused
    } cases[] = {
        {"0.1", 0.1},
        {"2.675", 2.675},
        {"-42", -42},
        {"007", 7},
        {"999999999999999", 999999999999999.0}, // fifteen digits, read digit by digit
        {"12345678901234567", 12345678901234567.0}, // more go the long way
        {"12a", std::numeric_limits<double>::quiet_NaN()},
        {"-", std::numeric_limits<double>::quiet_NaN()},
        {"123456789.123456", 123456789.123456},
        {"-1.5e-3", -0.0015},
        {"1e21", 1e21},
        {"+2.5", 2.5},  // a sign the short path does not take
        {" 2.5 ", 2.5}, // nor spaces
        {"", 0},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"inf", std::numeric_limits<double>::quiet_NaN()},
        {"1e400", std::numeric_limits<double>::quiet_NaN()},
        {"2,5", std::numeric_limits<double>::quiet_NaN()},
        {"два", std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        const mrl::db::Params params{{"unicum_num", 0}, {"p1", packed(QString::fromUtf8(c.quantity))}};
        // NaN compares unequal to everything, itself included, so the mark for a refusal can be
        // recognised only with isnan.
        if (std::isnan(c.stored)) {
            EXPECT_THROW(mrl::db::callProcedure(db(), "INS_TMP_MOV3", params), mrl::Error);
            continue;
        }
        const int staging = mrl::db::callProcedure(db(), "INS_TMP_MOV3", params).output("unicum_num").toInt();
        // An exact comparison, not a near one: the stored value must be the very double the
        // compiler makes of the same digits.
        EXPECT_EQ(db().scalar("SELECT KOLC_PREDM FROM TMP_MOVE WHERE UNICUM_NUM = :u", {{"u", staging}}).toDouble(),
                  c.stored);
    }
}

TEST_P(SaveProceduresTest, PackedNumbersAreWrittenAsQtWritesThemAndReadBackExactly)
{
    // Other programs read the texts: each number as QString::number(v, 'g', shortest) spells it.
    const auto valuesOf = [](const TStagingLine &line) {
        const QString packed = srv::PackStagingLine(line);
        QStringList values;
        // Starts after the two characters for flags and kind. Each length character counts itself,
        // so the value is one shorter than the step: code 3 means two characters of value and a
        // step of 3.
        for (qsizetype pos = 2; pos < packed.size(); pos += packed.at(pos).unicode())
            values << packed.mid(pos + 1, packed.at(pos).unicode() - 1);
        EXPECT_EQ(values.size(), 18);
        return values;
    };
    // The line number and the warehouse are written whole, never as 1e+05.
    const QStringList whole = valuesOf(goodsLine(100000, "A1", 1, 2000000));
    // value() gives an empty string for a missing index, so a line with too few values fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(whole.value(4), "100000");
    EXPECT_EQ(whole.value(15), "2000000");
    // The list takes in neighbours on both sides of places where the spelling or the number of
    // digits changes, such as 9999 and 10000, or 999999999999999 and 1e15, besides fractions that
    // have no exact binary form and very large and very small exponents.
    const double values[] = {0,    -0.0,  0.1,    -2.675,  1234567.89, 1e-7, 123456789012345.6, 999999999999999,
                             1e15, -1e16, 1.5e21, 2.0 / 3, 1000000,    -42,  3.5e-300,          1.5e300,
                             9999, -9999, 10000,  -10000,  1000,       100000, 9999.5};
    for (const double v : values) {
        SCOPED_TRACE(QString::number(v, 'g', 17).toStdString());
        TStagingLine line = goodsLine(1, "A1", v, sclad[0]);
        // With the sum and the requested quantity at 0, the extreme value stands in the quantity
        // alone.
        line.sum = line.requested = 0;
        EXPECT_EQ(valuesOf(line)[6], QString::number(v, 'g', QLocale::FloatingPointShortest)); // the quantity
        const int staging = stage(db(), {line});
        EXPECT_EQ(db().scalar("SELECT KOLC_PREDM FROM TMP_MOVE WHERE UNICUM_NUM = :u", {{"u", staging}}).toDouble(), v);
    }
}

TEST_P(SaveProceduresTest, TransferReceivesAsIdMinusOneAndCorrectionKeepsAnArchiveCopy)
{
    const mrl::db::ProcResult t =
        save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 25, sclad[0], srv::KindOutgoing, "L1")},
             {{"id_perem", sclad[1]}, {"rash_perem", 0}});
    ASSERT_EQ(t.returnValue, 0);
    const int id = t.output("unicum_num").toInt();
    // A transfer makes two documents in one save. The one returned issues from the first
    // warehouse; the receipt takes the id just below it, has type П and belongs to the target
    // warehouse.
    EXPECT_EQ(rowsOf("SELECT TYPE_DOC, ID_SCLAD FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id - 1}}),
              QStringLiteral("П %1").arg(sclad[1]));
    EXPECT_EQ(stock("A1"), "75 75");
    EXPECT_EQ(stock("A1", true), "25 25");

    const mrl::db::ProcResult s = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 10, sclad[0])});
    const int doc = s.output("unicum_num").toInt();
    // The version is read before either correction, so both send the same one, as two workstations
    // that opened the document at the same moment would.
    const int version = db().scalar("SELECT ROW_VERSION FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toInt();
    // Two workstations correct the document loaded at one version: the first wins.
    const mrl::db::Params correction{{"corr_unicum", doc}, {"corr_version", version}, {"need_arc", 1},
                                     {"n_plat_por", s.output("n_plat_por")}};
    const mrl::db::ProcResult first = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 60, sclad[0])}, correction);
    // The corrections run one after the other, on separate connections. The first has already
    // replaced the document, so the second is refused with a code of its own and its 5 units move
    // nothing.
    const mrl::db::ProcResult second = save(otherConnection(), srv::KindOutgoing, {goodsLine(1, "A1", 5, sclad[0])}, correction);
    EXPECT_EQ(first.returnValue, 0);
    EXPECT_EQ(second.returnValue, srv::SaveChangedSinceLoaded);
    EXPECT_EQ(stock("A1"), "15 15"); // 75 less the corrected 60, not 60 + 10
    // The archive copy holds the 10 from before the correction, under the old id. That id is then
    // gone from SCL_NAKL, as a correction saves the document under a new one.
    EXPECT_EQ(rowsOf("SELECT KOLC_PREDM FROM SCL_ARCM WHERE UNICUM_NUM = :u", {{"u", doc}}), "10");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toInt(), 0);
    expectLedgerEqualsBalances();
}

TEST_P(SaveProceduresTest, ArchiveSavesAndArchiveCopiesShareTheArchiveLines)
{
    // An archive document of two lines, then a corrected document's old copy beside it.
    const mrl::db::ProcResult a = mrl::db::callProcedure(
        db(), "INS_ARC_NAKL",
        {{"unicum_tmp", stage(db(), {goodsLine(1, "A1", 3, sclad[0]), goodsLine(2, "A2", 4, sclad[0])})},
         {"type_doc", srv::KindOutgoing}, {"date_p_por", "15.03.2026"}, {"stnd_uchet", true}, {"brieforg", "ORG1"},
         {"n_plat_por", 501}});
    ASSERT_EQ(a.returnValue, 0);
    const mrl::db::ProcResult s = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 10, sclad[0])});
    const int doc = s.output("unicum_num").toInt();
    const int version = db().scalar("SELECT ROW_VERSION FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toInt();
    ASSERT_EQ(save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 20, sclad[0])},
                   {{"corr_unicum", doc}, {"corr_version", version}, {"need_arc", 1}, {"n_plat_por", s.output("n_plat_por")}})
                  .returnValue,
              0);
    // Ordered by RECNO, the two lines saved straight to the archive come first and the copy made
    // by the correction follows, with the old quantity 10 and not the new 20.
    EXPECT_EQ(rowsOf("SELECT UNICUM_NUM, NAME_PREDM, KOLC_PREDM FROM SCL_ARCM ORDER BY RECNO"),
              QStringLiteral("%1 A1 3 | %1 A2 4 | %2 A1 10").arg(a.output("unicum_num").toInt()).arg(doc));
    // Two different procedures write to this table, so their record numbers must come from one
    // sequence of values without repeats.
    EXPECT_EQ(db().scalar("SELECT COUNT(DISTINCT RECNO) FROM SCL_ARCM").toInt(), 3);
    expectLedgerEqualsBalances();
}

TEST_P(SaveProceduresTest, TheServerRefusesWhatTheClientMustNotBeTrustedWith)
{
    // Nothing staged: no document without goods, and nothing written.
    EXPECT_THROW(save(db(), srv::KindOutgoing, {}), mrl::Error);
    EXPECT_EQ(count("SCL_NAKL"), 0);

    // A transfer into a warehouse whose article of the same code has another supplier.
    db().exec("UPDATE SCL_ARTC SET DOP2_ARTIC = CASE WHEN ID_SCLAD = :s THEN 'Поставщик 1' ELSE 'Поставщик 2' END"
              " WHERE COD_ARTIC = 'A1'",
              {{"s", sclad[0]}});
    const mrl::db::ProcResult other =
        save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 5, sclad[0])}, {{"id_perem", sclad[1]}});
    // The refusal names both the article and the target warehouse, and the balances checked next
    // show that the issuing side was not booked either.
    EXPECT_EQ(other.returnValue, srv::SaveOtherSupplierInTarget);
    EXPECT_EQ(other.output("name_predm").toString(), "A1");
    EXPECT_EQ(other.output("id_perem").toInt(), sclad[1]);
    EXPECT_EQ(stock("A1"), "100 100");

    // The closed period: a clerk whose role may not change it is refused before the closing date, not on it.
    installLogins();
    const QString password = QStringLiteral("Пароль-1");
    const QString clerk = addLogin(QStringLiteral("clerk"), password);
    const QString role = addRole(QStringLiteral("clerks"), {clerk});
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('CORR_CLOSE', '', 'Закрытый период', 1)");
    db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
    // The group's id is read back after the insert because the table assigns it; the next
    // statement needs it to tie the CORR_CLOSE item to the clerk's group.
    const int group = db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g", {{"g", role}}).toInt();
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES ('CORR_CLOSE', :g)", {{"g", group}});
    // The closing date is set on the first warehouse only. A document of 15 March lies before the
    // 31st and is refused, while one dated the 31st itself is accepted.
    db().exec("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s", {{"d", QDate(2026, 3, 31)}, {"s", sclad[0]}});
    mrl::db::Database clerkDb = connectAs(clerk, password);
    try {
        save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])});
        ADD_FAILURE() << "a document of 15.03.2026 went into the period closed on 31.03.2026";
    } catch (const mrl::Error &e) {
        // The closed period comes back as an error with a text for the user, not as a return code
        // like the shortages.
        EXPECT_EQ(e.message(), "Период закрыт! Ввод и коррекция запрещены");
    }
    EXPECT_EQ(count("SCL_NAKL"), 0);
    EXPECT_EQ(stock("A1"), "100 100");
    EXPECT_EQ(save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}, {{"date_p_por", "31.03.2026"}}).returnValue, 0);
    // The owner may change the closed period.
    EXPECT_EQ(save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}).returnValue, 0);
    expectLedgerEqualsBalances();
}

TEST_P(SaveProceduresTest, StagedLinesOfUnfinishedSavesGoADayLater)
{
    const int fresh = stage(db(), {goodsLine(1, "A1", 1, sclad[0])});
    const int stale = stage(db(), {goodsLine(1, "A2", 1, sclad[0])});
    // 25 hours is one hour past a day, so the row is old enough to go, while the line staged a
    // moment ago must stay.
    db().exec("UPDATE TMP_MOVE SET STAGED_AT = :t WHERE UNICUM_NUM = :u",
              {{"t", QDateTime::currentDateTime().addSecs(-25 * 3600)}, {"u", stale}});
    const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "MRL_PURGE_STAGING", {});
    EXPECT_EQ(r.output("deleted").toInt(), 1);
    EXPECT_EQ(rowsOf("SELECT UNICUM_NUM FROM TMP_MOVE"), QString::number(fresh));
}

// At 7 units a save, 100 units serve 14 workstations: 14 * 7 = 98, which leaves 2. The other six
// must all be refused, whatever order the threads run in.
TEST_P(SaveProceduresTest, TwentyWorkstationsCannotOversell)
{
    constexpr int workstations = 20;
    std::mutex m;
    QList<int> ids, numbers;
    QStringList refusals;
    std::vector<std::thread> threads;
    for (int i = 0; i < workstations; ++i)
        threads.emplace_back([&, i] {
            // Declared outside the try block so that the connection can be removed after a failure
            // as well, by the thread that opened it.
            mrl::db::Database conn;
            try {
                // The random part keeps the connection names apart from one another and from those
                // of other runs in the same process.
                conn = mrl::db::Database::open(params(), QStringLiteral("ws%1_").arg(i) + QUuid::createUuid().toString());
                const mrl::db::ProcResult r = save(conn, srv::KindOutgoing, {goodsLine(1, "A1", 7, sclad[0])});
                // The lock is taken only after the save has returned. It guards the shared lists
                // and leaves the saves themselves free to overlap.
                std::lock_guard lock(m);
                if (r.returnValue == 0) {
                    ids << r.output("unicum_num").toInt();
                    numbers << r.output("n_plat_por").toInt();
                } else {
                    refusals << QStringLiteral("%1 %2").arg(r.returnValue).arg(r.output("koltreb_pr").toDouble());
                }
            } catch (const std::exception &e) {
                std::lock_guard lock(m);
                // An exception that left the thread function would end the whole process. Kept as
                // text, it appears in the comparison of refusals below and fails the test there.
                refusals << QString::fromUtf8(e.what());
            }
            if (!conn.isNull())
                conn.remove();
        });
    // After the joins no other thread touches the lists, so they are read without the lock.
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(ids.size(), 14);
    EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(QSet<int>(numbers.begin(), numbers.end()).size(), numbers.size());
    // Six equal refusals shrink to one entry, so any other code, amount or error text would remain
    // as an extra entry. The fact is tested before the free amount, which is why the code is 5
    // although both stand at 2.
    refusals.removeDuplicates();
    EXPECT_EQ(refusals, QStringList{"5 2"}); // the fact shortage with the 2 left
    EXPECT_EQ(stock("A1"), "2 2");
    expectLedgerEqualsBalances();
}

TEST_P(SaveProceduresTest, APaidDocumentGetsItsPaymentInTheSameSave)
{
    const struct {
        QString kind;
        bool incomingMoney;
    } cases[] = {{srv::KindOutgoing, true}, {srv::KindIncoming, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        TStagingLine l = goodsLine(1, "A1", 4, sclad[0], c.kind);
        l.paid = true;
        const mrl::db::Params paid{{"oplata_sch", true}, {"sum_por", 40.0}, {"opltdate", "20.03.2026"}};
        const mrl::db::ProcResult r = save(db(), c.kind, {l}, paid);
        ASSERT_EQ(r.returnValue, 0);
        const int id = r.output("unicum_num").toInt();
        // SAVED_WITH ties a payment to the document whose save created it, and SCL_PMOV holds the
        // lines that payment covers. The direction of the money is the only thing that differs
        // between the two kinds: true for a sale, false for a receipt.
        const QString payment = "SELECT P.TYPE_POR, P.SUM_POR, M.KOLC_PREDM, M.SUM_PREDM FROM SCL_PLAT P JOIN SCL_PMOV M"
                                " ON M.UNICUM_PLT = P.UNICUM_PLT WHERE P.SAVED_WITH = :u AND M.UNICUM_NUM = :u";
        const QString expected = QStringLiteral("%1 40 4 40").arg(c.incomingMoney ? "true" : "false");
        EXPECT_EQ(rowsOf(payment, {{"u", id}}), expected);
        EXPECT_EQ(rowsOf("SELECT KOLC_OPL, SUM_OPL FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", id}}), "4 40");
        // The document is paid on its payment's day: the day sent, else its own date (below).
        const auto paidDays = [this](const QVariant &doc) {
            // Gives the paid day of the document and the date of its payment side by side, so one
            // comparison shows that they agree.
            return db().scalar("SELECT OPLTDATE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toDate().toString(Qt::ISODate) +
                   " " +
                   db().scalar("SELECT DATE_P_POR FROM SCL_PLAT WHERE SAVED_WITH = :u", {{"u", doc}}).toDate().toString(Qt::ISODate);
        };
        EXPECT_EQ(paidDays(id), "2026-03-20 2026-03-20");
        // A payment entered on its own whose tax-accounting condition
        // happens to equal the document's id is no part of the document.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, NACLAD_POR, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE,"
                  " OTMETKA) VALUES (:p, :u, :f, :f, :f, :f, :f, :f)",
                  {{"p", -id}, {"u", id}, {"f", false}});
        // Corrected, the document keeps one payment: the new one.
        const mrl::db::ProcResult again = save(db(), c.kind, {l}, {{"oplata_sch", true}, {"sum_por", 40.0},
                                                                 {"corr_unicum", id}, {"n_plat_por", r.output("n_plat_por")}});
        // The correction was sent without opltdate, so the paid day falls back to the document's
        // own date, 15 March, where the first save had 20 March.
        ASSERT_EQ(again.returnValue, 0);
        EXPECT_EQ(rowsOf(payment, {{"u", again.output("unicum_num")}}), expected);
        EXPECT_EQ(paidDays(again.output("unicum_num")), "2026-03-15 2026-03-15");
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_PLAT WHERE SAVED_WITH = :u", {{"u", id}}).toInt(), 0);
        mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", again.output("unicum_num")}});
        // The separate payment has the negative id as its key and the document's id in NACLAD_POR.
        // It has to survive both the correction and the deletion, which may remove only payments
        // tied to the document through SAVED_WITH.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_PLAT WHERE UNICUM_PLT = :p", {{"p", -id}}).toInt(), 1)
            << "a payment entered on its own went with the document";
        // Removed by hand so that the two counts after the loop show only what the documents
        // themselves left behind.
        db().exec("DELETE FROM SCL_PLAT WHERE UNICUM_PLT = :p", {{"p", -id}});
    }
    EXPECT_EQ(count("SCL_PLAT"), 0);
    EXPECT_EQ(count("SCL_PMOV"), 0);
}

TEST_P(SaveProceduresTest, AWorkstationKilledInsideTheSaveLeavesNoTrace)
{
    const QString before = rowsOf("SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2");
    const int staging = stage(db(), {goodsLine(1, "A1", 30, sclad[0]), goodsLine(2, "A2", 3, sclad[0])});
    // Staging and connection settings are ready before the fork, so the child needs nothing from
    // the fixture. It opens its own connection, as the inherited one is shared with the parent,
    // which goes on using it.
    const mrl::db::ConnectionParams where = params();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The save runs to its end inside a transaction that never commits:
        // the process dies holding it.
        try {
            mrl::db::Database conn = mrl::db::Database::open(where, QStringLiteral("killed_workstation"));
            const mrl::db::InProcessProcedures inProcess(conn);
            conn.begin(mrl::db::TxMode::Write);
            mrl::db::callProcedure(conn, "INSERT_NAKL2",
                                   {{"unicum_tmp", staging}, {"type_doc", srv::KindOutgoing}, {"date_p_por", "15.03.2026"}});
        } catch (...) {
            // _exit skips the exit handlers and buffered output copied from the parent, which must
            // run only once. Code 3 stands for an exception during the save and 4 for a process
            // that outlived its kill.
            _exit(3);
        }
        // SIGKILL cannot be caught, so no destructor and no rollback runs. Undoing the open
        // transaction is left to the database alone.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by signal is the proof that the save got as far as the kill. An ordinary exit means it
    // failed earlier, and the message then shows the exit code.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save did not reach its end: " << WEXITSTATUS(status);
    EXPECT_EQ(count("SCL_NAKL"), 0);
    EXPECT_EQ(count("SCL_MOVE"), 0);
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2"), before);
    // The staged lines are still there and save as if nothing had happened.
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db(), "INSERT_NAKL2", {{"unicum_tmp", staging}, {"type_doc", srv::KindOutgoing}, {"date_p_por", "15.03.2026"}});
    EXPECT_EQ(r.returnValue, 0);
    EXPECT_EQ(stock("A1"), "70 70");
    expectLedgerEqualsBalances();
}

TEST_P(SaveProceduresTest, AnInvoiceMadeFromABillTakesWhatTheBillHolds)
{
    // The bill holds 90 of A1 (10 left free) and 5 of A2.
    const mrl::db::Params onDate{{"CF_TYPE", 1}, {"CF_DESCR", "InpDoc"}, {"CF_UST", "CheckOstOnDate=1"},
                                 {"CF_USERNAME", mrl::db::LoginCatalogue(db()).currentUser()}};
    // With the bill's 90 held, 30 exceeds the 10 free, so need_arc 0 is refused. Releasing the
    // invoiced part cuts the hold to 60: fact 70, free 70 - 60 = 10. Selling 95 exceeds the hold,
    // so the whole line is released, marked false with its 90 kept, and 5 remain. Releasing the
    // whole bill frees the A2 line too, though the invoice does not sell any A2.
    const struct {
        const char *what;
        int needArc;
        double sold;     // of A1
        bool datesTested;
        int code;
        const char *a1, *a2;  // fact and free after the invoice
        const char *billRows; // the bill's lines: quantity, ordered, accounted
    } cases[] = {
        {"the bill keeps its holds", 0, 30, false, srv::SaveFreeShortage, "100 10", "10 5", "90 90 true | 5 5 true"},
        {"what the invoice takes", srv::BillReleaseInvoiced, 30, false, srv::SaveOk, "70 10", "10 5", "60 90 true | 5 5 true"},
        {"the same, tested on dates", srv::BillReleaseInvoiced, 30, true, srv::SaveOk, "70 10", "10 5", "60 90 true | 5 5 true"},
        {"more than the bill holds", srv::BillReleaseInvoiced, 95, false, srv::SaveOk, "5 5", "10 5", "90 90 false | 5 5 true"},
        {"the whole bill", srv::BillReleaseWhole, 30, true, srv::SaveOk, "70 70", "10 10", "90 90 false | 5 5 false"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The date setting is cleared for each case, so only the cases that ask for it run with
        // it.
        db().exec("DELETE FROM SCL_CONFIG");
        if (c.datesTested)
            db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (:CF_TYPE, :CF_DESCR, :CF_UST, :CF_USERNAME)",
                      onDate);
        const mrl::db::ProcResult bill = save(db(), srv::KindBill,
                                              {goodsLine(1, "A1", 90, sclad[0], srv::KindBill), goodsLine(2, "A2", 5, sclad[0], srv::KindBill)});
        ASSERT_EQ(bill.returnValue, 0);
        const int billId = bill.output("unicum_num").toInt();
        const QString billRows = "SELECT KOLC_PREDM, KOLTREB_PR, STND_UCHET FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT";
        const int version = db().scalar("SELECT ROW_VERSION FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", billId}}).toInt();
        const mrl::db::ProcResult invoice =
            save(db(), srv::KindOutgoing, {goodsLine(1, "A1", c.sold, sclad[0])}, {{"corr_unicum", billId}, {"need_arc", c.needArc}});
        EXPECT_EQ(invoice.returnValue, c.code);
        EXPECT_EQ(stock("A1"), c.a1);
        EXPECT_EQ(stock("A2"), c.a2);
        EXPECT_EQ(rowsOf(billRows, {{"u", billId}}), QString::fromLatin1(c.billRows));
        // A workstation holding the bill as it was loaded reloads it before correcting it.
        const bool released = c.needArc != 0 && c.code == srv::SaveOk;
        EXPECT_EQ(db().scalar("SELECT ROW_VERSION FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", billId}}).toInt(),
                  version + (released ? 1 : 0));
        // The bill stays beside the invoice made from it, so there are two documents, unlike an
        // ordinary correction, which replaces the old one.
        EXPECT_EQ(count("SCL_NAKL"), c.code == srv::SaveOk ? 2 : 1);
        expectLedgerEqualsBalances();
        if (c.code == srv::SaveOk) {
            EXPECT_EQ(mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", invoice.output("unicum_num")}}).returnValue, 0);
        }
        // Whatever was released before, deleting the invoice and then the bill must end at the
        // starting balances. A bill line marked false holds nothing any more, so its quantity must
        // not be freed a second time.
        EXPECT_EQ(mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", billId}}).returnValue, 0);
        EXPECT_EQ(stock("A1"), "100 100");
        EXPECT_EQ(stock("A2"), "10 10");
        // Needed for the refused case, whose staged line is still there.
        db().exec("DELETE FROM TMP_MOVE");
    }
}

// Tests written with TEST_P run only once their suite is instantiated, so a new fixture class in
// this namespace needs a line like this too.
MAREL_DB_ENGINES(SaveProceduresTest);

} // namespace
