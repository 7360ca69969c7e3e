// The evaluator functions of the goods document and the program's numbers:
// sums of a page by account and its mark-up, the page a print job reads,
// rounding and formatting to the decimals, date arithmetic, and the
// functions that read the company (state price, currency rate, debt).

#include "tvrx_cs/documents/model/ValueFunctions.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/core/model/FilterValueFunctions.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "client/ConfigType.h"
#include "server/ProcedureRegistry.h"
#include "client/Evaluator.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tvrx;
using namespace mrl::eval;

namespace {

// An expression and what it gives: a text (strings), a number, a date
// ("dd.MM.yyyy"), or an evaluator error code.
struct ValueCase {
    // The text is decoded as UTF-8, so Cyrillic article codes such as 'НЕТ' reach the evaluator
    // unchanged.
    const char *expression;
    TEvalKind kind;
    // Used for every kind but a number: the string itself, or a date written as dd.MM.yyyy.
    const char *text = "";
    long double number = 0;
    // -2 stands for "no error expected". A case that sets another code must raise a CSyntaxError
    // with that code, and its kind, text and number are then not compared.
    int error = -2;
};

// Evaluates one case and compares either the value or the code of the error raised. The ASSERT
// lines leave this helper alone, not the calling test, so a loop over cases goes on after a
// failure and the trace names the expression that failed.
void checkValueCase(const ValueCase &c)
{
    SCOPED_TRACE(c.expression);
    try {
        const TEvalValue v = EvaluateExpression(QString::fromUtf8(c.expression));
        // Reached when the evaluation returned a value, so a case that names an error code fails
        // here and not silently.
        ASSERT_EQ(c.error, -2) << "no error raised";
        ASSERT_EQ(v.kind, c.kind);
        // Numbers are compared with a tolerance of 1e-9, because sums such as 65412.3 - 54309.1
        // are not exact in binary.
        if (c.kind == ekNumber)
            EXPECT_NEAR(double(v.number), double(c.number), 1e-9);
        else if (c.kind == ekDate)
            EXPECT_EQ(EvalQDate(v.date).toString(QStringLiteral("dd.MM.yyyy")), QString::fromUtf8(c.text));
        else
            EXPECT_EQ(GetEvalString(v), QString::fromUtf8(c.text));
    } catch (const CSyntaxError &e) {
        // An unexpected error shows up here too, since the raised code is then compared with the
        // default -2.
        EXPECT_EQ(e.code(), c.error) << e.message().toStdString();
    }
}

// One line of a page: its account, sums and accounting sums in roubles and currency.
struct PageLine {
    // Empty means that the line names no account and counts under the account of the page's
    // header.
    const char *account;
    double sum, accounting, valSum, valAccounting;
};

// Appends the rows through edit and post, so the data set must already be open and have these five
// fields.
void fillLines(mrl::data::DataSet &lines, std::initializer_list<PageLine> rows)
{
    for (const PageLine &l : rows) {
        lines.append();
        lines.fieldByName("BUH_SCHET").setValue(QString::fromUtf8(l.account));
        lines.fieldByName("Sum_PREDM").setValue(l.sum);
        lines.fieldByName("SUM_UCHET").setValue(l.accounting);
        lines.fieldByName("sumvaltovar").setValue(l.valSum);
        lines.fieldByName("SUM_UCVAL").setValue(l.valAccounting);
        lines.post();
    }
}

// The places of the functions that the fixtures below take out again. A function added to the
// registration belongs here as well, or it would outlive the test that registered it.
const int DocumentPlaces[] = {place::SumSch,  place::UchDoc,       place::TrgNacen, place::TrgNacTime, place::Rdn,
                              place::Krdn,    place::Rdu,          place::Krdu,     place::Vrdu,       place::Int,
                              place::DateDiffDays, place::DateAddDays, place::TekCurs, place::RegPrice, place::RegDate,
                              place::DolgOrg, place::IdScl};

// The registered functions and the page source hold lambdas that capture the fixture. They are
// replaced by empty ones before the fixture is destroyed, so a later evaluation can't call into a
// dead object.
void unregisterDocumentFunctions()
{
    for (int p : DocumentPlaces)
        RegisterEvalFunction(p, {});
    SetEntryPageSource({});
}

// Runs the functions on a bare line set without a company database. The functions that read the
// company are called here with missing or wrong arguments, so the cases expect an error code and
// no data.
class DocumentFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentValueFunctions([] { return mrl::db::Database(); });
        // The decimals are a setting of the whole program, so they are kept here and put back in
        // TearDown.
        kept = DecimalsSettings();
        // Three different counts of decimals show which one a function uses: RDN rounds 2.3456 to
        // 2.35, KRDN rounds 1.23456 to 1.235 and VRDU writes 3.14159 as 3.1416.
        SetDecimalsSettings({2, 3, 4, false});
        DefineLineFields(lines);
        lines.open();
        // 41 and 041 are one account; a line without one is the header's.
        fillLines(lines, {{"41", 100, 80, 10, 8},
                          {"041", 20, 10, 2, 1},
                          {"", 3, 1, 0.3, 0.1},
                          {"41-01", 4000, 3000, 400, 300},
                          {"41-1", 50000, 40000, 5000, 4000},
                          {"60", 600000, 500000, 60000, 50000}});
        // The page is built anew at each call, so a test may change the account in the middle and
        // the next sum already follows it.
        SetEntryPageSource([this] { return TValuePage{&lines, account}; });
    }
    void TearDown() override
    {
        SetDecimalsSettings(kept);
        unregisterDocumentFunctions();
    }

    mrl::data::DataSet lines;
    QString account = QStringLiteral("41");
    TDecimalsSettings kept;
};

// A text argument selects lines by the normal form of the account, in which blanks around it and
// leading zeros of a part don't count. Without an argument, or with a number, all lines are
// summed.
TEST_F(DocumentFunctionsTest, SumsByAccountFollowTheNormalFormOfTheAccount)
{
    // The sums of the lines differ in their decimal place, so the digits of a result tell which
    // lines went in: 123 is 100 + 20 + 3, 54000 is 4000 + 50000, and 654123 is all six.
    const ValueCase cases[] = {
        {"SUM_SCH()", ekNumber, "", 654123},
        {"SUM_SCH(41)", ekNumber, "", 654123}, // a number is no account
        {"SUM_SCH('41')", ekNumber, "", 123},  // 41, 041 and the line without an account
        {"SUM_SCH(' 041 ')", ekNumber, "", 123},
        {"SUM_SCH('41-1')", ekNumber, "", 54000}, // 41-01 and 41-1, not the header's lines
        {"SUM_SCH('41-01')", ekNumber, "", 54000},
        {"SUM_SCH('60')", ekNumber, "", 600000},
        {"SUM_SCH('99')", ekNumber, "", 0},
        {"UCH_DOC()", ekNumber, "", 543091},
        {"UCH_DOC('41')", ekNumber, "", 91},
        {"UCH_DOC('41-1')", ekNumber, "", 43000},
        {"TRG_NACEN(1)", ekNumber, "", 654123 - 543091},
        {"TRG_NACEN(0)", ekNumber, "", 654123 - 543091},
        {"TRG_NACEN(2)", ekNumber, "", 65412.3 - 54309.1}, // in currency
        {"TRG_NACEN()", ekNumber, "", 0},
        {"TRG_NACEN('2')", ekNumber, "", 0},
        {"TRGNACTIME()", ekNumber, "", 0},
        {"TRGNACTIME('x')", ekNumber, "", 0},
        {"TRGNACTIME(1)", ekNone, "", 0, 12},
    };
    for (const ValueCase &c : cases)
        checkValueCase(c);

    // With the header on 41-1 the lines without an account join that account.
    account = QStringLiteral("41-01");
    // The header's line of 3 moves with the header account: 4000 + 50000 + 3 = 54003 for 41-1,
    // which leaves 100 + 20 = 120 for 41.
    checkValueCase({"SUM_SCH('41-1')", ekNumber, "", 54003});
    checkValueCase({"SUM_SCH('41')", ekNumber, "", 120});
}

TEST_F(DocumentFunctionsTest, SumsLeaveTheCursorAndTheEditedLineAlone)
{
    // Rows count from 0, so this is the line without an account, whose sum is 3.
    lines.setCurrentRow(2);
    lines.edit();
    lines.fieldByName("Sum_PREDM").setValue(7.0); // typed, not yet stored
    for (const char *e : {"SUM_SCH('41')", "SUM_SCH()", "UCH_DOC('60')", "TRG_NACEN(1)"}) {
        SCOPED_TRACE(e);
        EvaluateExpression(QString::fromLatin1(e));
        EXPECT_EQ(lines.currentRow(), 2);
        // A sum that walked the lines by moving the cursor would post or drop the value being
        // typed.
        EXPECT_TRUE(lines.isEditing()) << "the line is still being edited";
    }
    // The typed 7 already counts in place of the stored 3: 100 + 20 + 7 = 127. After the cancel
    // the sum is 123 again.
    EXPECT_DOUBLE_EQ(double(EvaluateExpression(QStringLiteral("SUM_SCH('41')")).number), 127);
    lines.cancel();
    EXPECT_DOUBLE_EQ(double(EvaluateExpression(QStringLiteral("SUM_SCH('41')")).number), 123);
}

// Covers both ways of having no page: no source set at all, and a source that returns an empty
// page. Both give zero and not an error.
TEST_F(DocumentFunctionsTest, WithoutAnEntryWindowTheSumsAreZero)
{
    SetEntryPageSource({});
    for (const char *e : {"SUM_SCH()", "SUM_SCH('41')", "UCH_DOC()", "TRG_NACEN(1)", "TRG_NACEN(2)"})
        checkValueCase({e, ekNumber, "", 0});
    SetEntryPageSource([] { return TValuePage(); });
    checkValueCase({"SUM_SCH('41')", ekNumber, "", 0});
}

TEST_F(DocumentFunctionsTest, RoundingFormattingAndDates)
{
    // Code 11 stands for a wrong count of arguments, too many included, and 12 for an argument of
    // the wrong kind. TEKCURS, REG_PRICE and DOLG_ORG answer 12 even without an argument. INT cuts
    // toward zero, so -3.7 gives -3. February 2024 has 29 days, hence the difference of 29 and
    // 28.02 plus 2 days being 01.03.
    const ValueCase cases[] = {
        {"RDN(2.3456)", ekNumber, "", 2.35},
        {"RDN(-2.3456)", ekNumber, "", -2.35},
        {"KRDN(1.23456)", ekNumber, "", 1.235},
        {"RDU(1234.5)", ekString, "1234.50"},
        {"KRDU(2)", ekString, "2.000"},
        {"VRDU(3.14159)", ekString, "3.1416"},
        {"INT(3.7)", ekNumber, "", 3},
        {"INT(-3.7)", ekNumber, "", -3},
        {"INT(0.2)", ekNumber, "", 0},
        {"DATEDIFFDAYS('01.02.2024', '01.03.2024')", ekNumber, "", 29},
        {"DATEDIFFDAYS('01.03.2024', '01.02.2024')", ekNumber, "", -29},
        {"DATEADDDAYS('28.02.2024', 2)", ekDate, "01.03.2024"},
        {"DATEADDDAYS('01.01.2025', -1)", ekDate, "31.12.2024"},
        {"DATEDIFFDAYS('01.02.2024', DATEADDDAYS('01.02.2024', 10))", ekNumber, "", 10},
        // missing arguments and wrong kinds
        {"RDN()", ekNone, "", 0, 11},
        {"RDN('1')", ekNone, "", 0, 12},
        {"KRDN()", ekNone, "", 0, 11},
        {"KRDN('01.02.2024')", ekNone, "", 0, 12},
        {"RDU()", ekNone, "", 0, 11},
        {"KRDU('x')", ekNone, "", 0, 12},
        {"VRDU(1 = 1)", ekNone, "", 0, 12},
        {"INT()", ekNone, "", 0, 11},
        {"INT('3')", ekNone, "", 0, 12},
        {"DATEDIFFDAYS('01.02.2024')", ekNone, "", 0, 11},
        {"DATEDIFFDAYS('01.02.2024', '02.02.2024', '03.02.2024')", ekNone, "", 0, 11},
        {"DATEDIFFDAYS('01.02.2024', 5)", ekNone, "", 0, 12},
        {"DATEDIFFDAYS(5, '01.02.2024')", ekNone, "", 0, 12},
        {"DATEADDDAYS('01.02.2024')", ekNone, "", 0, 11},
        {"DATEADDDAYS('01.02.2024', 1, 2)", ekNone, "", 0, 11},
        {"DATEADDDAYS(1, 1)", ekNone, "", 0, 12},
        {"DATEADDDAYS('01.02.2024', '1')", ekNone, "", 0, 12},
        {"TEKCURS()", ekNone, "", 0, 12},
        {"TEKCURS(1)", ekNone, "", 0, 12},
        {"REG_PRICE()", ekNone, "", 0, 12},
        {"REG_DATE(1)", ekNone, "", 0, 12},
        {"DOLG_ORG()", ekNone, "", 0, 12},
        {"DOLG_ORG(1)", ekNone, "", 0, 12},
    };
    for (const ValueCase &c : cases)
        checkValueCase(c);
}

TEST_F(DocumentFunctionsTest, IdSclIsTheFirstChosenWarehouse)
{
    // The list belongs to the program's configuration, so it is put back at the end. A failed
    // check returns from the helper alone and doesn't skip that.
    const QStringList kept = Config().warehouseIds;
    Config().warehouseIds = {};
    // With no warehouse chosen the function gives -1 and not 0 or an error.
    checkValueCase({"IDSCL()", ekNumber, "", -1});
    Config().warehouseIds = {QStringLiteral("7"), QStringLiteral("3")};
    // The order of the list decides and not the size of the numbers: 7 comes before 3.
    checkValueCase({"IDSCL()", ekNumber, "", 7});
    Config().warehouseIds = kept;
}

// ---- the page of a print job

class FakePrinting : public IDocPrinting {
public:
    // Evaluates the sums while the job is running, which is the moment when the printed page has
    // to be the evaluator's page. The test reads the noted values afterwards.
    void PrintDocument(TDocEntryModel &, int page, bool) override
    {
        printedPage = page;
        sumSch = double(EvaluateExpression(QStringLiteral("SUM_SCH()")).number);
        accountSum = double(EvaluateExpression(QStringLiteral("SUM_SCH('41')")).number);
        markup = double(EvaluateExpression(QStringLiteral("TRG_NACEN(1)")).number);
        sumPlat = double(EvaluateExpression(QStringLiteral("SUM_PLAT")).number);
        // what the job's texts leave goes with the job
        EvaluateExpression(QStringLiteral("SUM_PLAT := 1"));
        // Thrown after SUM_PLAT was overwritten, so the failing job also leaves a changed sum
        // behind that has to be undone.
        if (fail)
            throw mrl::Error(QStringLiteral("нет принтера"));
    }
    // -1 is no page, so a job that didn't reach the printing service can be told from one that
    // did.
    int printedPage = -1;
    double sumSch = 0, accountSum = 0, markup = 0, sumPlat = 0;
    bool fail = false;
};

class PrintPageTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // Hooks, printing service and sums are shared by the program. The old ones are kept before
        // the test's own are installed, and TearDown puts them back.
        keptHooks = ProgramEvalHooks();
        InstallDocumentSumHooks();
        RegisterDocumentValueFunctions([this] { return db(); });
        keptPrinting = std::exchange(EntryServices().printing, printing);
        entry.doc.open();
        entry.SelectPage(PageOutgoing);
        // Different header accounts make the line without an account tell the pages apart: on the
        // outgoing page it joins 41 (100 + 5 = 105), on the incoming page it joins 60 and leaves
        // 7000 for 41.
        entry.header(PageOutgoing).account = QStringLiteral("41");
        entry.header(PageIncoming).account = QStringLiteral("60");
        fillLines(entry.doc.lines(PageOutgoing), {{"41", 100, 80, 0, 0}, {"", 5, 1, 0, 0}});
        fillLines(entry.doc.lines(PageIncoming), {{"41", 7000, 6000, 0, 0}, {"", 300, 200, 0, 0}});
        engine = std::make_unique<TDocLineEngine>(entry, db());
        engine->RecalcTotals(PageIncoming);
        engine->RecalcTotals(PageOutgoing); // the current page totalled last
        // Asks for the current page at each call, so the source follows a change of page in the
        // window.
        SetEntryPageSource([this] { return EntryValuePage(entry, entry.currentPage()); });
    }
    void TearDown() override
    {
        // After a skipped SetUp nothing was kept, and putting back the empty kept values would
        // wipe the program's own services and hooks.
        if (!IsSkipped()) {
            EntryServices().printing = keptPrinting;
            SetProgramEvalHooks(keptHooks);
            unregisterDocumentFunctions();
            DocumentSums() = {};
        }
        CompanyDbTest::TearDown();
    }

    TDocEntryModel entry;
    std::unique_ptr<TDocLineEngine> engine;
    std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
    std::shared_ptr<IDocPrinting> keptPrinting;
    EvalHooks keptHooks;
};

TEST_P(PrintPageTest, AJobOnAnotherPageReadsThatPage)
{
    ASSERT_EQ(entry.currentPage(), PageOutgoing);
    EXPECT_DOUBLE_EQ(double(DocumentSums().sumPlat), 105) << "the window's totals are the program's sums";
    EXPECT_DOUBLE_EQ(double(EvaluateExpression(QStringLiteral("SUM_SCH()")).number), 105);

    // The window stays on the outgoing page while the job prints the incoming one: 7000 + 300 =
    // 7300, and the mark-up is 7300 - (6000 + 200) = 1100.
    PrintEntryPage(entry, *engine, PageIncoming, true);
    EXPECT_EQ(printing->printedPage, PageIncoming);
    EXPECT_DOUBLE_EQ(printing->sumSch, 7300);
    EXPECT_DOUBLE_EQ(printing->accountSum, 7000) << "the header of the printed page is 60";
    EXPECT_DOUBLE_EQ(printing->markup, 1100);
    EXPECT_DOUBLE_EQ(printing->sumPlat, 7300);

    // After the job the current page and its sums are back.
    EXPECT_DOUBLE_EQ(double(DocumentSums().sumPlat), 105);
    // Back on the outgoing page, whose header is 41, so the line without an account counts again:
    // 100 + 5.
    EXPECT_DOUBLE_EQ(double(EvaluateExpression(QStringLiteral("SUM_SCH('41')")).number), 105);

    PrintEntryPage(entry, *engine, PageOutgoing, true);
    EXPECT_DOUBLE_EQ(printing->sumSch, 105);
    EXPECT_DOUBLE_EQ(printing->accountSum, 105);
    EXPECT_DOUBLE_EQ(printing->sumPlat, 105);
}

TEST_P(PrintPageTest, AFailedJobPutsThePageAndTheSumsBack)
{
    printing->fail = true;
    // The error has to reach the caller, yet the page and sums must be back by then. The job had
    // set SUM_PLAT to 1, so 105 proves that it was restored.
    EXPECT_THROW(PrintEntryPage(entry, *engine, PageIncoming, false), mrl::Error);
    EXPECT_DOUBLE_EQ(double(DocumentSums().sumPlat), 105);
    EXPECT_DOUBLE_EQ(double(EvaluateExpression(QStringLiteral("SUM_SCH()")).number), 105);
}

MAREL_DB_ENGINES(PrintPageTest);

// ---- the functions that read the company

class CompanyFunctionsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        RegisterDocumentValueFunctions([this] { return db(); });
        // Kept because a test replaces the prompt with a lambda that refers to its own local
        // counter. TearDown must put the old one back before the next lookup of a currency.
        keptPrompts = CurrencyPrompts();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CurrencyPrompts() = keptPrompts;
            unregisterDocumentFunctions();
        }
        CompanyDbTest::TearDown();
    }
    // Adds a price of an article in warehouse 1. An invalid QVariant as the date stores NULL.
    void price(const QString &article, const QString &name, const QVariant &value, const QVariant &date)
    {
        db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, RUB_PRICE, DATE_PRICE) VALUES (:a, 1, :n, :p, :d)",
                  {{"a", article}, {"n", name}, {"p", value}, {"d", date}});
    }
    TCurrencyPrompts keptPrompts;
};

TEST_P(CompanyFunctionsTest, StatePriceAndItsDate)
{
    price("A1", "Цена гос.регистрации", 12.5, QDate(2024, 3, 5).startOfDay());
    price("A2", "Оптовая", 99, QDate(2024, 3, 5).startOfDay());
    price("A3", "Цена гос.регистрации", 7, QVariant());
    // Where there is no state price, or it has no date, the date comes out as 30.12.1899, the zero
    // day of this date type, and not as an error.
    const ValueCase cases[] = {
        {"REG_PRICE('A1')", ekNumber, "", 12.5},
        {"REG_DATE('A1')", ekDate, "05.03.2024"},
        {"REG_PRICE('A2')", ekNumber, "", 0}, // a price of another name
        {"REG_DATE('A2')", ekDate, "30.12.1899"},
        {"REG_PRICE('НЕТ')", ekNumber, "", 0},
        {"REG_PRICE('A3')", ekNumber, "", 7},
        {"REG_DATE('A3')", ekDate, "30.12.1899"}, // a price without a date
    };
    for (const ValueCase &c : cases)
        checkValueCase(c);
}

TEST_P(CompanyFunctionsTest, TheRateOfTodayAndAnUnknownCurrency)
{
    // The rate is entered for the current day, because TEKCURS takes no date and looks for
    // today's.
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 91.5)",
              {{"d", QDate::currentDate().startOfDay()}});
    int offered = 0;
    CurrencyPrompts().askNewCurrency = [&offered](const QString &, TNewCurrency &) {
        ++offered;
        return false; // the user does not add it
    };
    checkValueCase({"TEKCURS('USD')", ekNumber, "", 91.5});
    // Case and a trailing blank in the code make no difference, so the known currency is found and
    // nothing is offered.
    checkValueCase({"TEKCURS('usd ')", ekNumber, "", 91.5});
    EXPECT_EQ(offered, 0);
    // When the user declines to add the currency, the rate falls back to 1 and no row is written.
    checkValueCase({"TEKCURS('XYZ')", ekNumber, "", 1});
    EXPECT_EQ(offered, 1) << "an unknown currency is offered for adding";
    EXPECT_FALSE(CurrencyCodeExists(db(), QStringLiteral("XYZ")));
}

TEST_P(CompanyFunctionsTest, DebtTextSplitsOrganisationAndCurrency)
{
    // The text for an organisation without any documents. %1 is the currency and is filled in all
    // three amounts; the separators are a \r and then a \n, and the comparison is exact.
    const QString none = QStringLiteral("Просрочено 0.00 %1\rТекущий долг 0.00 %1\nМакс.кредит 0.00 %1");
    EXPECT_EQ(GetEvalString(EvaluateExpression(QStringLiteral("DOLG_ORG('NOBODY')"))), none.arg(QString()));
    // The part after the percent sign is the currency, cut from USDXX to USDX.
    EXPECT_EQ(GetEvalString(EvaluateExpression(QStringLiteral("DOLG_ORG('NOBODY%USDXX')"))), none.arg("USDX"))
        << "four characters of currency at most";
}

MAREL_DB_ENGINES(CompanyFunctionsTest);

} // namespace
