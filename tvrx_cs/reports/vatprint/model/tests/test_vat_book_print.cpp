/*
 * Checks the values a printed VAT book is made of, without laying out a page. A TVatBookRow is
 * turned into the texts and font sizes of a line by VatBookPrintLine and added to the report's
 * sums by TVatPrintTotals, while VatBookRowPrints decides by the row's kind whether it appears at
 * all. The firm and the period texts are prepared separately and meet in VatBookExportHeader. The
 * numbering tests start from vatNumberedFixture, which builds a new list on each call, so
 * renumbering in one test can't reach another.
 */
#include "tvrx_cs/reports/vatprint/model/VatBookPrint.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <deque>

namespace tvrx {
namespace {

// The tax number and the reason code differ in length and digits, so an expansion that swapped the
// two would show in the expected texts.
const TVatFirm VatPrintFirm{QStringLiteral("ООО \"Марель\""), QStringLiteral("7701234567"),
                            QStringLiteral("770101001")};

TEST(VatBookPrint, FirmPlaceholdersExpandInOnePass)
{
    struct Case {
        const char *text;
        TVatFirm firm;
        const char *expected;
    };
    // The name holds two placeholders in different letter case. If inserted text were scanned
    // again, <<инн>> would become "1" and the name would be put into itself without end.
    const TVatFirm looping{QStringLiteral("<<ОРГАНИЗАЦИЯ>> и <<инн>>"), QStringLiteral("1"), QStringLiteral("2")};
    // Placeholders match in any letter case and may repeat side by side. An unknown mark such as
    // <<ИН>> stays as typed, and the two spaces between number and code are kept.
    const Case cases[] = {
        {"<<ИНН>>  <<КПП>>", VatPrintFirm, "7701234567  770101001"},
        {"<<ОРГАНИЗАЦИЯ>>", VatPrintFirm, "ООО \"Марель\""},
        {"Фирма <<организация>>, ИНН <<Инн>>", VatPrintFirm, "Фирма ООО \"Марель\", ИНН 7701234567"},
        {"<<КПП>><<КПП>>", VatPrintFirm, "770101001770101001"},
        {"без отметок <<ИН>>", VatPrintFirm, "без отметок <<ИН>>"},
        // a firm name holding the placeholder goes in as it is, and ends
        {"<<ОРГАНИЗАЦИЯ>>", looping, "<<ОРГАНИЗАЦИЯ>> и <<инн>>"},
        {"", VatPrintFirm, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandFirmPlaceholders(QString::fromUtf8(c.text), c.firm), QString::fromUtf8(c.expected)) << c.text;
}

TEST(VatBookPrint, PeriodTextsFollowTheDateFilter)
{
    // Both dates are valid, yet with the filter off they are ignored and the open-ended wording is
    // returned.
    const TVatBookPeriod none = VatBookPeriod(false, QDate(2006, 1, 1), QDate(2006, 3, 31));
    EXPECT_EQ(none.start, QStringLiteral("начала учета"));
    EXPECT_EQ(none.end, QStringLiteral("конец учета"));
    const TVatBookPeriod quarter = VatBookPeriod(true, QDate(2006, 1, 1), QDate(2006, 3, 31));
    EXPECT_EQ(quarter.start, QStringLiteral("1 января 2006 г."));
    EXPECT_EQ(quarter.end, QStringLiteral("31 марта 2006 г."));
}

TEST(VatBookPrint, TheNumbersFontFollowsItsLength)
{
    struct Case {
        int length;
        int sales, purchase;
    };
    // The lengths lie on both sides of each step. A sales number drops from 7 to 6 at 12
    // characters, a purchase number already at 10; from there the books agree, with 5 at 14
    // characters and 4 from 15 on, however long the number.
    const Case cases[] = {{1, 7, 7},   {9, 7, 7},   {10, 7, 6}, {11, 7, 6}, {12, 6, 6},
                          {13, 6, 6},  {14, 5, 5},  {15, 4, 4}, {16, 4, 4}, {30, 4, 4}};
    for (const Case &c : cases) {
        TVatBookRow row;
        row.invoiceNumber = QString(c.length, u'7');
        EXPECT_EQ(VatBookPrintLine(row, false).numberFontSize, c.sales) << c.length;
        EXPECT_EQ(VatBookPrintLine(row, true).numberFontSize, c.purchase) << c.length;
    }
}

TEST(VatBookPrint, ALinePrintsTheGridsFigures)
{
    TVatBookRow row;
    row.invoiceDate = QDate(2006, 3, 5);
    row.paymentDate = QDate(2006, 3, 15);
    row.postedDate = QDate(2006, 3, 7);
    row.invoiceNumber = QStringLiteral("15");
    row.sum = 140;
    // A row's amounts are indexed by the Vb constants and a line's by the Vp ones. They are
    // separate sets, so an index must not be carried from one array to the other.
    row.amounts[VbBez20] = 100;
    row.amounts[VbNds20] = 40; // a rate far off 20 %: printed as it stands
    const TVatBookPrintLine line = VatBookPrintLine(row, false);
    EXPECT_EQ(line.date, QStringLiteral("05.03.06"));
    EXPECT_EQ(line.paymentDate, QStringLiteral("15.03.06"));
    EXPECT_EQ(line.postedDate, QStringLiteral("07.03.06"));
    EXPECT_EQ(line.amounts[VpSum], QStringLiteral("140.00"));
    EXPECT_EQ(line.amounts[VpBez20], QStringLiteral("100.00"));
    EXPECT_EQ(line.amounts[VpNds20], QStringLiteral("40.00"));
    // A zero amount prints as an empty cell, not as "0.00".
    for (int column : {VpBez10, VpNds10, VpBez18, VpNds18, VpNoNds, VpNds0})
        EXPECT_TRUE(line.amounts[column].isEmpty()) << column;
    EXPECT_EQ(line.sumFontSize, 7);
    row.sum = 123456789.5; // "123456789.50": 12 characters
    EXPECT_EQ(VatBookPrintLine(row, false).sumFontSize, 6);
    // A default row has an invalid QDate, which must give an empty text rather than a failure.
    EXPECT_TRUE(VatBookPrintLine(TVatBookRow{}, true).date.isEmpty());
}

TEST(VatBookPrint, TotalsAddThePrintedRoundedAmounts)
{
    TVatBookRow a, b;
    // Each amount is rounded before it is added: 10.004 and 20.004 count as 10.00 and 20.00,
    // giving 30.00. Adding first would give 30.008, which prints as 30.01 and disagrees with the
    // lines above it.
    a.sum = 10.004;
    // The nearest double to 1.005 lies slightly below it, so a plain multiply, round and divide
    // would give 1.00. The total has to be 1.01.
    a.amounts[VbNds0] = 1.005;
    b.sum = 20.004;
    b.amounts[VbBez18] = 7;
    b.amounts[VbNds18] = 1.26;
    TVatPrintTotals totals;
    totals.add(a, 2);
    totals.add(b, 2);
    EXPECT_DOUBLE_EQ(totals.values[VpSum], 30.0);
    EXPECT_DOUBLE_EQ(totals.values[VpNds0], 1.01); // the print has a 0 % total
    EXPECT_DOUBLE_EQ(totals.values[VpBez18], 7);
    EXPECT_EQ(totals.text(VpNds18), QStringLiteral("1.26"));
    EXPECT_TRUE(totals.text(VpBez10).isEmpty());
    // A short total reports 0 here, whereas a line with a short sum reports 7. Only a long one,
    // such as the 12 characters of "123456789.25" below, gets a size of its own.
    EXPECT_EQ(totals.sumFontSize(), 0);
    totals.values[VpSum] = 123456789.25;
    EXPECT_EQ(totals.sumFontSize(), 6);
}

TEST(VatBookPrint, OnlyEntriesPrintButTheSalesBookDayByDay)
{
    TVatBookRow entry, total, advance;
    // The name starts with the word the total rows use, which proves that the row's kind decides
    // and not its text.
    entry.organisation = QStringLiteral("Всего-Сервис"); // a buyer, not a total
    total.kind = TVatBookRowKind::Total;
    advance.kind = TVatBookRowKind::AdvanceTotal;
    // Of the four combinations, total rows print in one only: the sales book with day by day set.
    // The purchase book ignores the day by day flag.
    for (bool purchase : {false, true})
        for (bool dayByDay : {false, true}) {
            EXPECT_TRUE(VatBookRowPrints(entry, purchase, dayByDay));
            EXPECT_EQ(VatBookRowPrints(total, purchase, dayByDay), !purchase && dayByDay);
            EXPECT_EQ(VatBookRowPrints(advance, purchase, dayByDay), !purchase && dayByDay);
        }
}

TEST(VatBookPrint, ExportHeaderLines)
{
    // Default settings already carry the placeholders, so the firm's name, number and code reach
    // the header without any being set.
    TVatBookSettings settings;
    const TVatBookPeriod period = VatBookPeriod(true, QDate(2006, 9, 1), QDate(2006, 9, 30));
    EXPECT_EQ(VatBookExportHeader(false, settings, VatPrintFirm, period),
              (QStringList{QStringLiteral("КНИГА ПРОДАЖ"), QStringLiteral("Налогоплательщик-продавец ООО \"Марель\""),
                           QStringLiteral("Идентификационный номер и код причины постановки на учет "
                                          "налогоплательщика-продавца 7701234567  770101001"),
                           QStringLiteral("Продажа за период с 1 сентября 2006 г. по 30 сентября 2006 г.")}));
    // A name from the settings is a template too: the words around the placeholder stay and the
    // placeholder is expanded.
    settings.orgName = QStringLiteral("Покупатель <<ОРГАНИЗАЦИЯ>>");
    const QStringList purchase = VatBookExportHeader(true, settings, VatPrintFirm, VatBookPeriod(false, {}, {}));
    EXPECT_EQ(purchase.value(0), QStringLiteral("КНИГА ПОКУПОК"));
    EXPECT_EQ(purchase.value(1), QStringLiteral("Налогоплательщик-покупатель Покупатель ООО \"Марель\""));
    EXPECT_TRUE(purchase.value(2).endsWith(QStringLiteral("налогоплательщика-покупателя 7701234567  770101001")));
    EXPECT_EQ(purchase.value(3), QStringLiteral("Покупки за период с начала учета по конец учета"));
    // each date at most 20 characters, the line at most 64
    const QStringList longDates =
        VatBookExportHeader(false, settings, VatPrintFirm,
                            {QStringLiteral("12345678901234567890XYZ"), QStringLiteral("abcdefghijklmnopqrstUVW")});
    // The cut dates fill the line exactly: 20 characters of opening words, 20 of the first date, 4
    // for " по " and 20 of the second make 64. So left(64) removes nothing here, and one more
    // character in the wording would.
    EXPECT_EQ(longDates.value(3), QStringLiteral("Продажа за период с 12345678901234567890 по abcdefghijklmnopqrst").left(64));
    EXPECT_LE(longDates.value(3).size(), 64);
    EXPECT_EQ(VatBookPrintKey(false), QStringLiteral("Print:SaleBook"));
    EXPECT_EQ(VatBookPrintKey(true), QStringLiteral("Print:BuyBook"));
}

TEST(VatBookPrint, NumbersMustBeWhole)
{
    // Spaces around the number are ignored and a minus sign is accepted, so a negative number is
    // not refused at this stage.
    const std::pair<const char *, int> good[] = {{"5", 5}, {" 12 ", 12}, {"-3", -3}, {"0", 0}};
    for (const auto &[text, n] : good)
        EXPECT_EQ(ParseVatBookNumber(QString::fromUtf8(text)), n) << text;
    // The last text is all digits but too large for a 32-bit int; it must be refused, not wrapped
    // round.
    for (const char *bad : {"", "abc", "1.5", "5x", "99999999999"}) {
        try {
            ParseVatBookNumber(QString::fromUtf8(bad));
            // Reached only when nothing was thrown. Catching by hand, instead of EXPECT_THROW,
            // lets the message be compared as well.
            ADD_FAILURE() << bad;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Недопустимое значение")) << bad;
        }
    }
}

QList<TVatBookRow> vatNumberedFixture()
{
    // Three default rows, which count as entries. The two totals after them both carry 77, as one
    // variable is appended twice, so the numbering has to clear them to 0 and can't merely skip
    // them.
    QList<TVatBookRow> rows(3);
    TVatBookRow total;
    total.kind = TVatBookRowKind::Total;
    total.nnpp = 77;
    rows << total;
    total.kind = TVatBookRowKind::AdvanceTotal;
    rows << total;
    return rows;
}

TEST(VatBookPrint, RowNumberingCountsEntriesOnly)
{
    QList<TVatBookRow> rows = vatNumberedFixture();
    NumberVatBookRows(rows, 10);
    QList<int> numbers;
    for (const TVatBookRow &r : rows)
        numbers << r.nnpp;
    EXPECT_EQ(numbers, (QList<int>{10, 11, 12, 0, 0}));
    // The three entries get -2, -1 and 0. The limit applies to the last number, not to the first.
    NumberVatBookRows(rows, -2); // ends on 0: allowed
    EXPECT_EQ(rows[2].nnpp, 0);
    EXPECT_EQ(rows[0].nnpp, -2);
    try {
        NumberVatBookRows(rows, -3); // would end on -1
        ADD_FAILURE();
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Недопустимое значение"));
    }
    // The range is checked before any row is written, so a refused start leaves the earlier
    // numbers whole.
    EXPECT_EQ(rows[0].nnpp, -2); // unchanged
}

TEST(VatBookPrint, NumberingAsksPagesThenRows)
{
    struct Asked {
        QString title, prompt, offered;
    };
    QList<Asked> asked;
    std::deque<std::optional<QString>> answers;
    // Stands in for the input box: it records each question and hands out the next prepared
    // answer, with nullopt for Cancel. The queue must hold an answer for every question, since
    // front() on an empty deque is undefined.
    const TVatBookAsk ask = [&](const QString &title, const QString &prompt, const QString &offered) {
        asked.append({title, prompt, offered});
        auto a = answers.front();
        answers.pop_front();
        return a;
    };
    TVatBook purchase;
    purchase.kind = TVatBookKind::Purchase;
    purchase.rows = vatNumberedFixture();
    answers = {QStringLiteral("5"), QStringLiteral("3")};
    NumberVatBook(purchase, ask);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].title, QStringLiteral("Нумерация страниц"));
    EXPECT_EQ(asked[0].prompt, QStringLiteral("Укажите начальный номер"));
    EXPECT_EQ(asked[0].offered, QStringLiteral("1"));
    EXPECT_EQ(asked[1].title, QStringLiteral("Нумерация книги"));
    EXPECT_EQ(asked[1].offered, QStringLiteral("1"));
    EXPECT_EQ(purchase.firstPage, 5);
    EXPECT_EQ(purchase.rows[0].nnpp, 3);
    // the second time the first row's number is offered; Cancel keeps the pages
    asked.clear();
    // Cancel on the page question does not end the numbering; the row question still follows, and
    // its bad answer throws with pages at 5 and rows from 3 as before.
    answers = {std::nullopt, QStringLiteral("x")};
    EXPECT_THROW(NumberVatBook(purchase, ask), mrl::Error);
    EXPECT_EQ(asked.value(1).offered, QStringLiteral("3"));
    EXPECT_EQ(purchase.firstPage, 5);
    EXPECT_EQ(purchase.rows[0].nnpp, 3);
    // the sales book numbers its pages only
    TVatBook sales;
    // The kind is left at its default, which is a sales book.
    sales.rows = vatNumberedFixture();
    asked.clear();
    // One answer is enough: the page number fails to parse and the exception leaves before
    // anything else is asked or firstPage is changed.
    answers = {QStringLiteral("abc")};
    EXPECT_THROW(NumberVatBook(sales, ask), mrl::Error);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(sales.firstPage, 1);
}

} // namespace
} // namespace tvrx
