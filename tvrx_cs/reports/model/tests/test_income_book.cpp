// The income and expense book over one year worked out by hand
// (IncomeBookFixture.h), on both engines: each book written out whole with
// its summary, an empty selection, the refusals.

#include "tvrx_cs/reports/model/IncomeBook.h"
#include "tvrx_cs/reports/model/tests/IncomeBookFixture.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// Checks the books that BuildIncomeBook returns by flattening them to lines of text and comparing
// these with lines written by hand. The fixture fills in a year of documents; a test then sets the
// shared filter menu and values and asks for inputs made from them. Rows come first in the
// flattened text and summary lines after them, so one comparison covers numbering, wording,
// amounts and order. The main book of the first test, 13 rows and 4 summary lines, is the base
// that the test with a second lot builds on.
class IncomeBookTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp ends just that function, so without this check the
        // filling below would still run for a skipped test.
        if (IsSkipped())
            return;
        tvrx::testing::FillIncomeBookYear(db());
        values.DateFrom = QDate(2026, 1, 1);
        values.DateTo = QDate(2026, 12, 31);
    }

    // Built anew at each call, so a test sets the menu and the values first and calls this
    // afterwards.
    TIncomeBookInputs inputs() { return tvrx::testing::IncomeBookTestInputs(db(), menu, values); }

    TFilterMenuState menu;
    TOtborValues values;
};

// An empty amount prints as a dash and a zero as 0.00. The difference matters: a quarter without
// rows has an empty total in the main book but a total of zeros in the 6 % books.
QString kudirAmount(const std::optional<double> &v)
{
    return v ? QString::number(*v, 'f', 2) : QStringLiteral("-");
}

QStringList kudirLines(const TIncomeBook &book)
{
    QStringList out;
    // The number is put in first and the six texts together after it. Texts given in one arg call
    // are not searched for markers again, so a percent sign in a name could not shift the amounts.
    for (const TIncomeBookRow &r : book.rows)
        out << QStringLiteral("%1|%2|%3|%4 %5 %6 %7")
                   .arg(r.NomCol)
                   .arg(r.datnompervdoc, r.soderoper, kudirAmount(r.doxall), kudirAmount(r.doxucht),
                        kudirAmount(r.rasxall), kudirAmount(r.rasxucht));
    for (const TIncomeBookSummary &s : book.summary)
        out << QStringLiteral("%1|%2|%3 %4 %5 %6")
                   .arg(s.codstr, s.namepok, kudirAmount(s.values[0]), kudirAmount(s.values[1]),
                        kudirAmount(s.values[2]), kudirAmount(s.values[3]));
    return out;
}

// The labels end with the bar, so that a case has to add just its four amounts. They are compared
// letter by letter with the text of the book.
const char *const kKudir010 = "010|Доходы|";
const char *const kKudir020 = "020|Расходы|";
// Shared by the main and the 6 % book. The storno book words this line with one letter different,
// so its case writes the label out in full.
const char *const kKudir030 = "030|Итого : доходы уменьшенные на велечину расходов (строка 010-строка 020)|";
const char *const kKudir031 = "031|превышение расходов над доходами(строка 020-строка 010)|";

// Joining the lines into one string lets a failed comparison show the differing lines of the whole
// book at once.
QString kudirText(const QList<std::string> &lines)
{
    QStringList out;
    for (const std::string &l : lines)
        out << QString::fromStdString(l);
    return out.join(QLatin1Char('\n'));
}

// Two character literals cannot be joined with +, so the first one is made a string here.
std::string kudirS(const char *a, const char *b = "")
{
    return std::string(a) + b;
}

TEST_P(IncomeBookTest, EachBookOfTheYearAsWorkedOut)
{
    // Row numbers count the totals too. The seven totals are the four quarters, the half-year, the
    // nine months and the year; the main book adds six rows of its own to them.
    const struct {
        const char *what;
        TIncomeBookKind kind;
        QList<std::string> expected;
    } cases[] = {
        {"main book: write-offs of the sold-and-bought quantity, payments made, income",
         TIncomeBookKind::Main,
         {"1|РБ № 7 от 10.02.2026|Произведены расходы на Поставщик по оплата|0.00 0.00 1180.00 0.00",
          "2| |Итого за 1 квартал|0.00 0.00 1180.00 0.00",
          // min(4 sold, 10 bought) = 4: cost 800 / 4 × 4, input VAT 180 / 10 × 4.
          "3|РК № 3 от 15.04.2026|Списан НДС с Покупатель по р/н №12а01.04.2026|0.00 0.00 0.00 72.00",
          "4|РК № 3 от 15.04.2026|Списаны раходы с Покупатель по р/н № 12а01.04.2026|0.00 0.00 0.00 800.00",
          "5|ПБ № 3 от 15.04.2026|Получен доход от Покупатель по за товар|708.00 708.00 0.00 0.00",
          "6|ПБ № 4 от 20.05.2026|Получен доход от Покупатель по аванс|300.00 0.00 0.00 0.00",
          "7| |Итого за 2 квартал|1008.00 708.00 0.00 872.00",
          "8| |Итого за 1 полугодие|1008.00 708.00 1180.00 872.00",
          "9|РК № 9 от 05.08.2026|Произведены расходы на Арендодатель по аренда|0.00 0.00 5000.00 0.00",
          "10| |Итого за 3 квартал|0.00 0.00 5000.00 0.00",
          "11| |Итого за 9 месяцев|1008.00 708.00 6180.00 872.00",
          // No row in the fourth quarter: its own total is empty.
          "12| |Итого за 4 квартал|- - - -",
          "13| |Итого за год|1008.00 708.00 6180.00 872.00",
          kudirS(kKudir010, "0.00 708.00 708.00 708.00"), kudirS(kKudir020, "0.00 872.00 872.00 872.00"),
          // A loss is no tax base; 031 carries it.
          kudirS(kKudir030, "0.00 0.00 0.00 0.00"), kudirS(kKudir031, "0.00 164.00 164.00 164.00")}},
        {"6 %: income only, every total a sum",
         TIncomeBookKind::SixPercent,
         {"1| |Итого за 1 квартал|0.00 0.00 0.00 0.00",
          "2|ПБ №  3 от 15.04.2026|Получен доход от Покупатель по за товар|708.00 708.00 0.00 0.00",
          "3|ПБ №  4 от 20.05.2026|Получен доход от Покупатель по аванс|300.00 0.00 0.00 0.00",
          "4| |Итого за 2 квартал|1008.00 708.00 0.00 0.00", "5| |Итого за 1 полугодие|1008.00 708.00 0.00 0.00",
          "6| |Итого за 3 квартал|0.00 0.00 0.00 0.00", "7| |Итого за 9 месяцев|1008.00 708.00 0.00 0.00",
          "8| |Итого за 4 квартал|0.00 0.00 0.00 0.00", "9| |Итого за год|1008.00 708.00 0.00 0.00",
          // Nothing in the first quarter: zeros where the first column has them, else empty.
          kudirS(kKudir010, "0.00 708.00 708.00 708.00"), kudirS(kKudir020, "0.00 0.00 0.00 0.00"),
          kudirS(kKudir030, "- 708.00 708.00 708.00"), kudirS(kKudir031, "0.00 0.00 0.00 0.00")}},
        {"6 % with storno: the buyer's return as negative income",
         TIncomeBookKind::SixPercentStorno,
         {"1| |Итого за 1 квартал|0.00 0.00 0.00 0.00",
          "2|ПБ №  3 от 15.04.2026|Получен доход от Покупатель по за товар|708.00 708.00 0.00 0.00",
          "3|ПБ №  4 от 20.05.2026|Получен доход от Покупатель по аванс|300.00 0.00 0.00 0.00",
          "4|Возв. накл. № 15 от 10.06.2026|Сторно от Покупатель по возврат|-200.00 -200.00 0.00 0.00",
          "5| |Итого за 2 квартал|808.00 508.00 0.00 0.00", "6| |Итого за 1 полугодие|808.00 508.00 0.00 0.00",
          "7| |Итого за 3 квартал|0.00 0.00 0.00 0.00", "8| |Итого за 9 месяцев|808.00 508.00 0.00 0.00",
          "9| |Итого за 4 квартал|0.00 0.00 0.00 0.00", "10| |Итого за год|808.00 508.00 0.00 0.00",
          kudirS(kKudir010, "0.00 508.00 508.00 508.00"), kudirS(kKudir020, "0.00 0.00 0.00 0.00"),
          "030|Итого : доходы уменьшенные на величину расходов (строка 010-строка 020)|- 508.00 508.00 508.00",
          kudirS(kKudir031, "0.00 0.00 0.00 0.00")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The three books are built one after another on the same data and connection, so a book
        // that changed the documents or left something behind would spoil the next case.
        const TIncomeBook book = BuildIncomeBook(db(), inputs(), c.kind);
        EXPECT_EQ(kudirLines(book).join(QLatin1Char('\n')).toStdString(), kudirText(c.expected).toStdString());
    }
}

TEST_P(IncomeBookTest, AFilterSelectingNoPaymentGivesAnEmptyBook)
{
    // No payment of the year lies in this sum range.
    menu.SetChecked(QStringLiteral("N40"), true);
    // The largest payment in the expected books is 5000, far below this range.
    values.SumFrom = 100000;
    values.SumTo = 200000;
    for (TIncomeBookKind kind : {TIncomeBookKind::Main, TIncomeBookKind::SixPercent}) {
        const TIncomeBook book = BuildIncomeBook(db(), inputs(), kind);
        // This loop alone would also pass for a book with no rows; the count after it rules that
        // out.
        for (const TIncomeBookRow &r : book.rows) {
            EXPECT_TRUE(r.isitog) << r.soderoper.toStdString();
            // Empty and zero are both accepted, since the two kinds differ in how they show a
            // period without rows.
            EXPECT_TRUE(!r.doxall || *r.doxall == 0) << r.soderoper.toStdString();
            EXPECT_TRUE(!r.rasxall || *r.rasxall == 0) << r.soderoper.toStdString();
        }
        // Four quarters, the half-year, the nine months and the year: the totals stay although
        // nothing is selected.
        EXPECT_EQ(book.rows.size(), 7);
    }
}

TEST_P(IncomeBookTest, RefusesWithoutADateRangeOrAcrossYearsLeavingNoTable)
{
    // The first case has good dates but the date filter switched off; the second has it switched
    // on with two months that lie on both sides of New Year.
    const struct {
        bool range;
        QDate from, to;
        const char *message;
    } cases[] = {{false, QDate(2026, 1, 1), QDate(2026, 12, 31), "Не сделан отбор по дате"},
                 {true, QDate(2025, 12, 1), QDate(2026, 1, 31), "Сделанный отбор по дате включает несколько лет"}};
    for (const auto &c : cases) {
        menu.SetEnabled(QStringLiteral("N66"), c.range);
        values.DateFrom = c.from;
        values.DateTo = c.to;
        try {
            BuildIncomeBook(db(), inputs(), TIncomeBookKind::Main);
            // Reached when no error was thrown, which would otherwise let the case pass unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const mrl::Error &e) {
            // An exception of another type is not caught here and fails the test by itself.
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
    // A book after a failure runs again on the same connection: its
    // temporary tables are gone.
    menu.SetEnabled(QStringLiteral("N66"), true);
    // The menu and the values still hold the last refused case, so the good year has to be set
    // again.
    values.DateFrom = QDate(2026, 1, 1);
    values.DateTo = QDate(2026, 12, 31);
    // The first book shows that the refusals left nothing in the way, the second that a finished
    // run does not either.
    const TIncomeBook first = BuildIncomeBook(db(), inputs(), TIncomeBookKind::Main);
    const TIncomeBook second = BuildIncomeBook(db(), inputs(), TIncomeBookKind::Main);
    EXPECT_EQ(kudirLines(first), kudirLines(second));
}

TEST_P(IncomeBookTest, TwoLotsOfOneInvoicePaidByOnePaymentMakeOneRowEach)
{
    // A second lot on both sides: 5 bought at a cost of 500 with VAT 90, 2
    // of them sold at a cost of 400; written off 400 and 90 / 5 × 2 = 36.
    const struct {
        int recno, doc;
        const char *kind;
        double quantity, cost, vat, number;
        int payment;
        QDateTime date;
    } lines[] = {{3, 10, "П", 5, 500, 90, 5, 20, tvrx::testing::kudirAt(2, 1)},
                 {4, 11, "Р", 2, 400, 54, 12, 21, tvrx::testing::kudirAt(4, 1)}};
    for (const auto &l : lines) {
        // The sale alone gets a suffix to its number, which gives the 12а seen in the row text;
        // the purchase gets a null there.
        db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, PARTIA, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, SUM_UCHET,"
                  " NALOGMONEY, NUMDOCM_PR, NUMDCM_DOP, DATE_PREDM, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH,"
                  " VOZVRAT_PR, OTMETKA) VALUES (:r, :doc, 'A', 'M', 1, :k, :q, :c, :v, :n, :sfx, :d, :f, :f, :f, :f, :f, :f)",
                  {{"r", l.recno}, {"doc", l.doc}, {"k", QString::fromUtf8(l.kind)}, {"q", l.quantity}, {"c", l.cost},
                   {"v", l.vat}, {"n", l.number}, {"sfx", l.doc == 11 ? QVariant(QStringLiteral("а")) : QVariant()},
                   {"d", l.date}, {"f", false}});
        // Ties the line to its payment: 20 for the purchase, 21 for the sale.
        db().exec("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, PARTIA, ID_SCLAD, KOLC_PREDM,"
                  " TYPDOCM_PR, DATE_PREDM, STND_UCHET) VALUES (:r, :p, :doc, 'A', 'M', 1, :q, :k, :d, :f)",
                  {{"r", l.recno}, {"p", l.payment}, {"doc", l.doc}, {"q", l.quantity}, {"k", QString::fromUtf8(l.kind)},
                   {"d", l.date}, {"f", false}});
    }
    const QStringList rows = kudirLines(BuildIncomeBook(db(), inputs(), TIncomeBookKind::Main));
    // Positions 2 and 3 are rows 3 and 4, the two write-offs of the April payment. Both lots are
    // added up in them: 72 + 36 = 108 and 800 + 400 = 1200.
    EXPECT_EQ(rows.mid(2, 2).join(QLatin1Char('\n')).toStdString(),
              "3|РК № 3 от 15.04.2026|Списан НДС с Покупатель по р/н №12а01.04.2026|0.00 0.00 0.00 108.00\n"
              "4|РК № 3 от 15.04.2026|Списаны раходы с Покупатель по р/н № 12а01.04.2026|0.00 0.00 0.00 1200.00");
    // Thirteen rows and four summary lines, as with one lot: the second lot raises amounts but
    // adds no row.
    EXPECT_EQ(rows.size(), 13 + 4);
}

MAREL_DB_ENGINES(IncomeBookTest);

} // namespace
