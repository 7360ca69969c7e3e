// The entry page's document saved into the company database: what is
// staged for a line, the questions of the server's answers, and a page that
// saves twice storing one document.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/shell/model/GetTvrOstatok.h"
#include "tvrx_cs/documents/model/DocumentLoad.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/IncludedCosts.h"
#include "tvrx_cs/core/model/ProgramFlags.h"
#include "tvrx_cs/documents/model/ShipmentReceipt.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/FiscalReceipt.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/documents/model/tests/RecordingFiscal.h"

#include "client/AccountingEntries.h"
#include "client/PendingChanges.h"
#include "platform/db/SqlError.h"
#include "client/ConfigType.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Db.h"
#include "platform/db/ProcedureClient.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/AdditionalCosts.h"
#include "testing/CompanyDb.h"
#include "testing/RecordingAccountingEntries.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSet>

#include <optional>

using namespace tvrx;

namespace {

// Puts one posted line on a page with plain defaults: price 10, sum 10 times the quantity,
// warehouse 1 and both stock tests switched on. A line of 7 thus has a sum of 70. The tests below
// count on these numbers, so a changed default moves many expected sums and balances.
void addLine(TDocEntryModel &entry, int page, int number, const QString &article, double quantity,
             std::initializer_list<std::pair<const char *, QVariant>> more = {})
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    lines.append();
    lines.fieldByName("NUM_PREDM").setValue(number);
    lines.fieldByName("NAME_PREDM").setValue(article);
    lines.fieldByName("KOLC_PREDM").setValue(quantity);
    lines.fieldByName("Cena_PREDM").setValue(10.0);
    lines.fieldByName("CENA_NACEN").setValue(10.0);
    lines.fieldByName("Sum_PREDM").setValue(10.0 * quantity);
    lines.fieldByName("ID_SCLAD").setValue(1);
    lines.fieldByName("TEST_FACT").setValue(true);
    lines.fieldByName("TEST_SVOB").setValue(true);
    // The extra fields are written after the defaults and so replace them. Nothing is worked out
    // again: a test that passes a mark-up or a tax has to pass a matching Sum_PREDM itself when
    // the sum matters to it.
    for (const auto &[field, value] : more)
        lines.fieldByName(QString::fromLatin1(field)).setValue(value);
    lines.post();
}

// Checks how a line's own price becomes the price staged for the server. The mark-up raises it
// first, 10 and 25 % giving 12.5; a tax is added as its share of one unit, 10 + 8 / 4 = 12; sales
// tax goes the same way, 10 + 2 / 4 = 10.5, provided the page has it on. The sum is staged as it
// stands on the line, 40 in each case.
TEST(StagingLinesTest, PricesCarryMarkupAndTaxesPerUnit)
{
    const struct {
        const char *what;
        int page;
        double quantity, markup, tax, rate1, salesRate, salesTax;
        bool salesTaxOn;
        double price, sum; // staged
        const char *kind;
    } cases[] = {
        {"plain", PageOutgoing, 4, 0, 0, 0, 0, 0, false, 10, 40, "Р"},
        {"mark-up", PageBill, 4, 25, 0, 0, 0, 0, false, 12.5, 40, "С"},
        {"tax per unit", PageIncoming, 4, 0, 8, 20, 0, 0, false, 12, 40, "П"},
        {"sales tax per unit", PageOutgoing, 4, 0, 0, 0, 5, 2, true, 10.5, 40, "Р"},
        {"sales tax ignored when the page has none", PageOutgoing, 4, 0, 0, 0, 5, 2, false, 10, 40, "Р"},
        {"issued assembly line", PageAssembly, -4, 0, 0, 0, 0, 0, false, 10, 40, "Р"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TDocEntryModel entry;
        entry.doc.open();
        // The sum is passed as a positive number even for the quantity of -4, so the minus
        // expected on the staged sum of the issued assembly line has to come from StagingLinesOf
        // and not from the line.
        addLine(entry, c.page, 1, "A1", c.quantity,
                {{"Nacenka", c.markup}, {"nalogMONEY", c.tax}, {"NALOG1_PROC", c.rate1}, {"NAL_PROD", c.salesRate},
                 {"NAL_PR_RUB", c.salesTax}, {"Sum_PREDM", 10.0 * std::abs(c.quantity)}});
        const QList<srv::TStagingLine> staged =
            StagingLinesOf(entry.doc.lines(c.page), c.page, entry.doc.state(c.page), c.salesTaxOn);
        ASSERT_EQ(staged.size(), 1);
        EXPECT_DOUBLE_EQ(staged[0].price, c.price);
        EXPECT_DOUBLE_EQ(std::abs(staged[0].sum), c.sum);
        // Compares two truths rather than two numbers: the staged sum is negative exactly when the
        // line is an assembly line with a negative quantity. The size of the sum is checked apart
        // from its sign just above.
        EXPECT_EQ(staged[0].sum < 0, c.quantity < 0 && c.page == PageAssembly);
        EXPECT_EQ(staged[0].kind, QString::fromUtf8(c.kind));
    }
}

// The way back from a stored price: take off the taxes of one unit, then divide by the mark-up.
// 120 with a tax of 40 on 2 units gives 120 - 20 = 100, and 125 with 25 % gives 125 / 1.25 = 100.
// The last case has neither a quantity to divide by nor a usable mark-up, since 1 - 100 / 100 is
// zero, and the price comes back as it was.
TEST(LoadPriceTest, StoredPricesLoseTaxesAndMarkup)
{
    const struct {
        double price, t1, t2, q, markup, expected;
    } cases[] = {
        {120, 40, 0, 2, 0, 100},     // taxes per unit come off
        {125, 0, 0, 4, 25, 100},     // then the mark-up
        {110, 0, 20, 2, 0, 100},     // sales tax per unit
        {-120, 40, 0, 2, 0, -100},   // a negative price keeps its sign
        {50, 10, 0, 0, -100, 50},    // no quantity, no mark-up basis
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(LoadPriceFromSums(c.price, c.t1, c.t2, c.q, c.markup, 2), c.expected) << c.price << " " << c.markup;
}

// A stored positive tax does not say whether it was added to the price or lies inside it, so the
// price less the tax is tried against the document's digits. 89 less 29.67 / 2 is 74.165, which
// needs more than two decimals: the tax lies inside. 120 less 40 / 2 is 100, which fits: the tax
// was on top. The remaining cases are those where the question is not put, as with no quantity, no
// rate or a sales tax.
TEST(LoadPriceTest, PositiveTaxesLieInsideAPriceOnlyWhenThePriceLessThemDoesNotFitTheDigits)
{
    const struct {
        double price, sum, tax, salesTax, q, markup, rates;
        int digits;
        bool inside;
    } cases[] = {
        {89, 178, 178.0 / 6, 0, 2, 0, 20, 2, true},         // VAT inside, as other programs store it
        {89, 979, 89, 0, 11, 30.88, 10, 2, true},           // the same under a mark-up
        {89, 178, 29.67, 0, 2, 0, 20, 0, true},             // whole roubles
        {89.005, 178.01, 29.67, 0, 2, 0, 20, 2, false},     // 74.17 and its tax on top
        {120, 240, 40, 0, 2, 0, 20, 2, false},              // both fit: on top, as stored
        {89, 178, 29.67, 0, 2, 0, 20, 4, false},            // 74.165 fits four decimals
        {89, 178, 178.0 / 6, 1.5, 2, 0, 20, 2, false},      // sales tax keeps its own rule
        {89, 178, 10, 0, 2, 0, 20, 2, false},               // not the share of that rate
        {89, 178, 178.0 / 6, 0, 0, 0, 20, 2, false},        // no quantity
        {89, 178, 178.0 / 6, 0, 2, 0, 0, 2, false},         // no rate to include
        {89, 178, -178.0 / 6, 0, 2, 0, 20, 2, false},       // stored negative: the load's sign rule
    };
    for (const auto &c : cases)
        EXPECT_EQ(StoredTaxesInsidePrice(c.price, c.sum, c.tax, c.salesTax, c.q, c.markup, c.rates, c.digits), c.inside)
            << c.price << " " << c.tax << " " << c.digits;
}

// Answers of the server put to the user: the questions are recorded with
// their buttons and answered from a script; the rights come from a set.
class SaveAnswerTest : public ::testing::Test {
protected:
    // Replaces the two places where the answers reach the user, the question about rights and the
    // prompt window, by members of the fixture. No database is needed, because the tests hand in
    // server results made by hand.
    void SetUp() override
    {
        // The lambda looks into `denied` at the moment it is asked. A right counts as given unless
        // its code is in that set, so an empty set is a user who may do everything.
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            offered << p.buttons;
            kinds << p.kind;
            // Answers are used up from the front, one for each question. With the script empty the
            // reply is Cancel, so a question nobody expected ends in a stop instead of taking from
            // an empty list. The buttons offered are recorded but not compared with the answer
            // here.
            return answers.isEmpty() ? AnswerCancel : answers.takeFirst();
        });
    }
    // Both handlers outlive a single test and hold a pointer to this fixture, so they have to be
    // taken away before the fixture is destroyed.
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        SetRightsQuestion({});
    }
    // Builds what a server procedure would have returned: the code in the return value and the
    // named output parameters. An output left out of the list stays unset, which the test of paid
    // documents uses to tell a quantity from a sum.
    static mrl::db::ProcResult refusal(int code, std::initializer_list<std::pair<const char *, QVariant>> outputs = {})
    {
        mrl::db::ProcResult r;
        r.returnValue = code;
        for (const auto &[name, value] : outputs)
            r.setOutput(QString::fromLatin1(name), value);
        return r;
    }

    // Codes of the functions the user is refused; the tests refill it for each case.
    QSet<QString> denied;
    QStringList asked;
    QList<QList<int>> offered;
    QList<TPromptKind> kinds;
    // The script of the user's replies, consumed as questions come. Replies left over from one
    // case would answer the next, hence the fresh list that the tests assign before a call.
    QList<int> answers;
    TPromptHandler previous;
};

// The order is part of the expectation, because two lists are equal only when their elements stand
// in the same places.
const QList<int> kYesCancelAll{AnswerYes, AnswerCancel, AnswerAll};
const QList<int> kCancelAlone{AnswerCancel};

// Which setting opens the way past a shortage depends on the code. Codes 5, 8, 9, 10 and 11 look
// at allowMinus, while the free balance, codes 6 and 18, looks at allowSchetMinus, and for an
// invoice also at the right RshOverSvob, either of which is enough. Where a setting's own function
// is denied, the setting has no effect.
TEST_F(SaveAnswerTest, ShortageButtonsFollowTheSettingsAndTheRights)
{
    const struct {
        const char *what;
        int code, page;
        bool allowMinus, allowSchetMinus;
        // A negative value closes the way for a shortage of code 5 even with allowMinus on: the
        // row with -1 expects Cancel alone, while the otherwise equal row with 0 expects all three
        // buttons.
        int checkOstOnDate;
        QStringList denied;
        QList<int> buttons;
    } cases[] = {
        {"fact, defaults", 5, PageOutgoing, false, false, 0, {}, kCancelAlone},
        {"fact, AllowMinus on", 5, PageOutgoing, true, false, 0, {}, kYesCancelAll},
        {"fact, AllowMinus on, its function denied", 5, PageOutgoing, true, false, 0, {"AllowMinus"}, kCancelAlone},
        {"fact, AllowMinus on, stock tested on the date", 5, PageOutgoing, true, false, -1, {}, kCancelAlone},
        {"minimum stock, AllowMinus on", 8, PageOutgoing, true, false, 1, {}, kYesCancelAll},
        {"on the date, defaults", 9, PageOutgoing, false, true, 0, {}, kCancelAlone},
        {"negative on a date, AllowMinus on", 10, PageIncoming, true, false, 0, {}, kYesCancelAll},
        {"removal, AllowMinus on", 11, PageAssembly, true, false, 0, {}, kYesCancelAll},
        {"free, invoice, RshOverSvob allowed", 6, PageOutgoing, false, false, 0, {}, kYesCancelAll},
        {"free, invoice, RshOverSvob denied", 6, PageOutgoing, false, false, 0, {"RshOverSvob"}, kCancelAlone},
        {"free, invoice, RshOverSvob denied, AllowSchetMinus on", 6, PageOutgoing, false, true, 0, {"RshOverSvob"},
         kYesCancelAll},
        {"free, bill, defaults", 18, PageBill, false, false, 0, {}, kCancelAlone},
        {"free, bill, AllowSchetMinus on", 18, PageBill, false, true, 0, {}, kYesCancelAll},
        {"free, bill, AllowSchetMinus on, its function denied", 6, PageBill, false, true, 0, {"AllowSchetMinus"},
         kCancelAlone},
        {"free, bill, AllowMinus does not count", 6, PageBill, true, false, 0, {}, kCancelAlone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        denied = QSet<QString>(c.denied.begin(), c.denied.end());
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        TSaveAnswerContext context;
        context.page = c.page;
        context.allowMinus = c.allowMinus;
        context.allowSchetMinus = c.allowSchetMinus;
        context.checkOstOnDate = c.checkOstOnDate;
        EXPECT_EQ(ShortageAnswerButtons(c.code, context), c.buttons);
        // Asks the same question once more for a line the user has already let through. Offering
        // Yes again would repeat a save that the server has just refused, so Cancel is left alone
        // whatever the settings say.
        context.lineLetThrough = true;
        EXPECT_EQ(ShortageAnswerButtons(c.code, context), kCancelAlone) << "a line the server refuses again";
    }
}

// Runs each kind of shortage through all three answers. The answer decides only the next step,
// while the text, the kind of message, the test to be switched off and the line come from the
// server's result. Yes retries with one line untested, All with the whole page untested, Cancel
// stops.
TEST_F(SaveAnswerTest, ShortageTextsAndWhatEachAnswerLetsThrough)
{
    const auto d = QVariant(QDate(2026, 3, 20));
    const struct {
        int code;
        double limit; // @kolc_predm, or the free balance in @koltreb_pr for 6 and 18
        QVariant date;
        QStringList denied;
        const char *text;
        TPromptKind kind;
        bool factTest;
    } cases[] = {
        {5, 4, {}, {}, "Введенное количество (7) превышает фактический остаток (4)!", TPromptKind::Error, true},
        {5, 4, {}, {"TST_ZAP_RSH"},
         "Введенное количество (7) превышает фактический остаток с учетом минимального товарного запаса (4)!",
         TPromptKind::Error, true},
        {8, 4, {}, {"TST_ZAP_RSH"},
         "Введенное количество (7) превышает фактический остаток с учетом минимального товарного запаса (4)!",
         TPromptKind::Error, true},
        {9, 4, {}, {}, "Введенное количество (7) превышает остаток на дату документа (4)!", TPromptKind::Error, true},
        {10, 0, d, {}, "Введенное количество (7) ведет к отрицательному остатку на 20.03.2026!", TPromptKind::Error, false},
        {11, 0, d, {}, "Арт.A1: Удаление товара в количестве (7) ведет к отрицательному остатку на 20.03.2026!",
         TPromptKind::Error, false},
        {6, 3, {}, {}, "Введенное количество (7) превышает свободный остаток (3)!", TPromptKind::Warning, false},
        {18, 3, {}, {}, "Введенное количество (7) превышает свободный остаток (3)!", TPromptKind::Warning, false},
    };
    // allowMinus is on for the whole table and the page is an invoice with RshOverSvob given, so
    // all three answers are real choices in each case and none is refused for want of a setting.
    TSaveAnswerContext context;
    context.page = PageOutgoing;
    context.quantity = 7;
    context.allowMinus = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        denied = QSet<QString>(c.denied.begin(), c.denied.end());
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        // For these two codes the limit travels in koltreb_pr instead of kolc_predm.
        const bool free = c.code == 6 || c.code == 18;
        // The output that does not hold the limit is filled with 10, so a text built from the
        // wrong one would show 10 instead of 4 or 3. For codes 10 and 11 kolc_predm carries a
        // date, the day on which the balance would fall below zero, and the text names that day.
        const mrl::db::ProcResult r =
            refusal(c.code, {{"num_predmt", 2}, {"name_predm", "A1"},
                             {"kolc_predm", c.date.isValid() ? c.date : QVariant(free ? 10.0 : c.limit)},
                             {"koltreb_pr", free ? c.limit : 10.0}});
        for (const int answer : {int(AnswerYes), int(AnswerAll), int(AnswerCancel)}) {
            asked.clear();
            kinds.clear();
            answers = {answer};
            const TSaveAnswer a = AnswerSaveResult(r, context);
            EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.text)});
            EXPECT_EQ(kinds.value(0), c.kind);
            EXPECT_EQ(a.action, answer == AnswerYes   ? TSaveAnswer::RetryLineUntested
                                : answer == AnswerAll ? TSaveAnswer::RetryPageUntested
                                                      : TSaveAnswer::Stop);
            // Tells which of the two stock tests the retry has to leave out: true for the
            // shortages of codes 5, 8 and 9, false for the free balance and for the balances on a
            // later date. It does not depend on the answer.
            EXPECT_EQ(a.factTest, c.factTest);
            EXPECT_EQ(a.line, c.code == 11 ? 1 : 2) << "the removal stays on the first line";
        }
    }
}

// The answers that are not about stock. A taken number may be kept if the page's right allows it:
// NumNotUnic for an invoice, NumNotUnicPrh for an assembly, while a receipt does not look at
// NumNotUnic. Without the right the text is a plain statement, and the scripted Yes still ends in
// Stop.
TEST_F(SaveAnswerTest, NumbersChangedAndPaidDocuments)
{
    const struct {
        const char *what;
        int code, page;
        // Decides whether a refused number needs words. An empty number is said to be missing;
        // with one typed nothing is asked, and in both cases the save stops and the cursor goes to
        // the number.
        bool numberEmpty;
        QStringList denied;
        QList<int> answers;
        QStringList asked;
        TSaveAnswer::Action action;
        // Set for the stops that the user mends by typing another number. The other stops, and the
        // retries, leave the cursor where it was.
        bool focusNumber;
    } cases[] = {
        {"duplicate, may continue, Yes", 1, PageOutgoing, false, {}, {AnswerYes},
         {"Документ с таким номером уже существует. Продолжать сохранение?"}, TSaveAnswer::RetrySkippingNumberTest, false},
        {"duplicate, may continue, Cancel", 1, PageBill, false, {}, {AnswerCancel},
         {"Документ с таким номером уже существует. Продолжать сохранение?"}, TSaveAnswer::Stop, true},
        {"duplicate, NumNotUnic denied", 1, PageOutgoing, false, {"NumNotUnic"}, {AnswerYes},
         {"Документ с таким номером уже существует."}, TSaveAnswer::Stop, true},
        {"duplicate receipt, NumNotUnic denied does not count", 1, PageIncoming, false, {"NumNotUnic"}, {AnswerYes},
         {"Документ с таким номером уже существует. Продолжать сохранение?"}, TSaveAnswer::RetrySkippingNumberTest, false},
        {"duplicate assembly, NumNotUnicPrh denied", 1, PageAssembly, false, {"NumNotUnicPrh"}, {AnswerYes},
         {"Документ с таким номером уже существует."}, TSaveAnswer::Stop, true},
        {"number refused, none typed", 2, PageOutgoing, true, {}, {}, {"Не введен номер документа"}, TSaveAnswer::Stop,
         true},
        {"number refused, one typed", 2, PageOutgoing, false, {}, {}, {}, TSaveAnswer::Stop, true},
        {"changed meanwhile, reload", 68, PageOutgoing, false, {}, {AnswerYes},
         {"Документ изменен на другом рабочем месте после загрузки. Загрузить его заново?"}, TSaveAnswer::Reload, false},
        {"changed meanwhile, cancel", 68, PageOutgoing, false, {}, {AnswerCancel},
         {"Документ изменен на другом рабочем месте после загрузки. Загрузить его заново?"}, TSaveAnswer::Stop, false},
        {"below the paid quantity", 69, PageOutgoing, false, {}, {},
         {"Строка 2, арт.A1: количество не может быть меньше оплаченного (5)!"}, TSaveAnswer::Stop, false},
        {"old document gone", 7, PageOutgoing, false, {}, {AnswerYes},
         {"Не найден старый документ! Продолжать сохранение?"}, TSaveAnswer::RetryAsNew, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        denied = QSet<QString>(c.denied.begin(), c.denied.end());
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        asked.clear();
        answers = c.answers;
        TSaveAnswerContext context;
        context.page = c.page;
        context.numberEmpty = c.numberEmpty;
        const TSaveAnswer a =
            AnswerSaveResult(refusal(c.code, {{"num_predmt", 2}, {"name_predm", "A1"}, {"kolc_predm", 5.0}}), context);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(a.action, c.action);
        EXPECT_EQ(a.focusNumber, c.focusNumber);
        if (c.code == 69) {
            EXPECT_EQ(a.line, 2) << "the cursor goes to the line";
        }
    }
    // Below the paid sum: the refusal names the sum paid.
    asked.clear();
    // With sum_opl among the outputs the same code 69 speaks of the sum, written with two
    // decimals, and no longer of the quantity. The default context shows that this answer needs
    // nothing from the page.
    const TSaveAnswer price = AnswerSaveResult(
        refusal(69, {{"num_predmt", 2}, {"name_predm", "A1"}, {"kolc_predm", 10.0}, {"sum_opl", 100.0}}), TSaveAnswerContext{});
    EXPECT_EQ(asked, QStringList{"Строка 2, арт.A1: сумма не может быть меньше оплаченной (100.00)!"});
    EXPECT_EQ(price.action, TSaveAnswer::Stop);
}

// Runs real saves against a company database. Each test starts from one warehouse, one article A1
// with 100 in stock and free, and the model `entry` ready as an invoice to ORG1; prompts are
// answered from the script in `answers`.
class DocumentSaveTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or a fatal failure in the base leaves only the base's SetUp, and control comes
        // back here. Without this check the inserts below would run with no database behind them.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Puts the suite's own procedures in place. Tests that install a library of their own call
        // this again at their end.
        srv::installProcedures();
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
        // The opening, actual and free balances start equal at 100, so an expected pair such as 93
        // 93 reads directly as 100 less the quantity sold. The last number is the goods' own tax
        // rate.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, NAL1_ART)"
                  " VALUES ('A1', 1, 'Гвозди', 100, 100, 100, 20)");
        prepare(entry);
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            offered << p.buttons;
            // The user can press only what the question offers.
            const int answer = answers.isEmpty() ? AnswerCancel : answers.takeFirst();
            // An answer that the question does not offer turns into Cancel, or into the first
            // button if there is no Cancel either. A scripted Yes at a shortage that offers Cancel
            // alone therefore stops the save, and an empty script still confirms a question that
            // has no Cancel button.
            return p.buttons.contains(answer) ? answer : p.buttons.contains(AnswerCancel) ? AnswerCancel : p.buttons.first();
        });
        // The common settings belong to the whole program and several tests switch AllowMinus on;
        // this copy is what TearDown puts back.
        common = ProgramSettings().common;
        // What earlier windows of the run left in the program's values
        // (a lot generated for all, settings read) must not carry over.
        programValues = ProgramEntryValues();
        ProgramEntryValues().clear();
    }
    // Gives back the program-wide values that SetUp copied and removes the handlers tied to this
    // fixture, before the base takes the database away.
    void TearDown() override
    {
        ProgramEntryValues() = programValues;
        ProgramSettings().common = common;
        SetEntryPromptHandler(previous);
        SetRightsQuestion({});
        CompanyDbTest::TearDown();
    }
    // The actual balance and then the free one. The helper writes columns apart by a space and
    // rows apart by a bar, so with a second article in the book this text grows by a second pair;
    // such tests query the article they mean.
    QString stock() { return rowsOf("SELECT KON_KOLCH, REZ_KOLCH FROM SCL_ARTC"); }
    // No documents stored and the goods at their opening balance, for the next case.
    void clearDocuments()
    {
        // The lines go before the document headers they belong to. Rows are removed by plain SQL
        // and not through the delete procedure, and the balances are then set outright from the
        // opening ones. The archive tables and the links are not touched; tests that fill them
        // clear them on their own.
        for (const char *table : {"SCL_MOVE", "SCL_ADDN", "SCL_NAKL"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        db().exec("UPDATE SCL_ARTC SET KON_KOLCH = NACH_KOLCH, REZ_KOLCH = NACH_KOLCH");
    }
    // An outgoing invoice (or a bill) to ORG1 saved unpaid and kept in
    // correction, so the saves below ask only what they are about.
    static void prepare(TDocEntryModel &e, int page = PageOutgoing)
    {
        // The data sets have to be open before a line can be added. Models made inside a test go
        // through here as well, and a page renewed by SelectPage goes through again to get its
        // date and counterparty back.
        e.doc.open();
        e.header(page).date = "15.03.2026";
        e.header(page).recipient = "Альфа";
        e.doc.values(page).OrgCode = "ORG1";
        e.settings.setPageValue("OplD", page, 1);
        // Zero saves without asking what kind of save is meant; -1 would drop down the menu, as
        // the test of the menu does.
        e.settings.setPageValue("SMD", page, 0);
        e.settings.setWindowValue("CorrAfterSave", 1);
        e.settings.setPageValue("CAS", page, false); // the saved message goes to the status panel
        // With the flag standing, the save would first ask whether to save once more.
        e.doc.state(page).Saved = false;
    }

    // The line engine of a user who may do everything, without outside services.
    static void bindAllowed(TDocLineEngine &engine)
    {
        engine.setDenied([](const QString &) { return false; });
        engine.lines.hooks.specials = [](const QString &) { return QString(); };
        engine.pricing.specials = engine.lines.hooks.specials;
        engine.stock.reservations = [] { return static_cast<IGetTvrOstatok *>(nullptr); };
        engine.Bind();
    }

    // The cost goods "Транспорт" and a receipt of five A1 on the receipt page.
    void costReceipt()
    {
        // A cost invoice names its article by the text "Транспорт", which is looked up among the
        // goods of the kind "ДОПРАСХ"; the stored line then carries the code "ТР". The tests below
        // find the cost document by that code.
        db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, TIP_TOVAR, CHECK_SAVE) VALUES ('ДОПРАСХ', 'ДОПРАСХ', :f)", {{"f", false}});
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                  " VALUES ('ТР', 1, 'Транспорт', 'ДОПРАСХ', 0, 0, 0)");
        prepare(entry, PageIncoming);
        // A receipt names its counterparty as the sender, which prepare does not fill in.
        entry.header(PageIncoming).sender = "Альфа";
        addLine(entry, PageIncoming, 1, "A1", 5);
    }

    // The page under test. Tests that need a clean page for each case make their own models and
    // leave this one alone.
    TDocEntryModel entry;
    TPromptHandler previous;
    // Texts of the questions and messages in the order they came. It grows over the whole test
    // unless cleared, so some checks look at the last entry or at a position further on.
    QStringList asked;
    QList<QList<int>> offered;
    QList<int> answers;
    TCommonSettings common;
    // Copy of the program's entry values as they were before the test, put back by TearDown.
    QHash<QString, QVariant> programValues;
};

// CorrAfterSave is 1 here, so the page goes on holding the document it has just stored. The second
// save corrects it: the old 7 are given back and 7 are taken again, which leaves 93 and not 86.
TEST_P(DocumentSaveTest, SavingTwiceCorrectsTheSavedDocument)
{
    addLine(entry, PageOutgoing, 1, "A1", 7);
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    const int id = entry.doc.state(PageOutgoing).DocId;
    EXPECT_GT(id, 0);
    EXPECT_TRUE(entry.doc.state(PageOutgoing).Saved);
    EXPECT_FALSE(entry.header(PageOutgoing).number.isEmpty());
    EXPECT_EQ(stock(), "93 93");
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    // Save pressed again: asked first, then the same document is corrected, not a second one stored.
    answers = {AnswerYes, AnswerNo};
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(asked, QStringList({"Документ уже был сохранен. Сохранить еще раз?", "Сохранить старую версию документа в архиве?"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1);
    EXPECT_EQ(stock(), "93 93");
}

// The page left correction after the save: it still shows the stored
// document, and saving it again, changed or not, is refused; in correction
// the same save corrects it. Either way one document and one movement.
TEST_P(DocumentSaveTest, SavingAgainAPageChangedAfterTheSaveNeverStoresASecondDocument)
{
    // With 0 the page is no longer in correction after the save, with 1 it is. The same change and
    // the same second save follow in both passes, and only the second pass may succeed.
    for (const int corrAfterSave : {0, 1}) {
        SCOPED_TRACE(corrAfterSave);
        clearDocuments();
        TDocEntryModel e;
        prepare(e);
        e.settings.setWindowValue("CorrAfterSave", corrAfterSave);
        addLine(e, PageOutgoing, 1, "A1", 7);
        TServerDocumentSaver saver(db());
        asked.clear();
        ASSERT_TRUE(saver.SaveDocument(e, PageOutgoing)) << asked.join('\n').toStdString();
        // The id is taken from SavedIds, since the page's DocId need not name the stored document
        // once the page has left correction.
        const int id = e.SavedIds.value(0);
        EXPECT_EQ(stock(), "93 93");
        // The payment form changed, which leaves the page unsaved.
        e.header(PageOutgoing).cash = false;
        e.doc.state(PageOutgoing).Saved = false;
        asked.clear();
        answers = {AnswerYes, AnswerNo};
        EXPECT_EQ(saver.SaveDocument(e, PageOutgoing), corrAfterSave == 1) << asked.join('\n').toStdString();
        if (corrAfterSave == 0) {
            EXPECT_EQ(asked, QStringList{StoredDocumentOnPageText});
        }
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1);
        // The column shows whether the changed payment form reached the database: "false" after
        // the correction, still "true" where the save was refused.
        EXPECT_EQ(rowsOf("SELECT NOT_NAL FROM SCL_NAKL"), corrAfterSave == 1 ? "false" : "true");
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_MOVE").toInt(), 1);
        EXPECT_EQ(stock(), "93 93");
        if (corrAfterSave == 1) {
            EXPECT_EQ(e.doc.state(PageOutgoing).DocId, e.SavedIds.value(0)) << "still correcting " << id;
        }
        // A new document on the page is saved as one.
        e.doc.state(PageOutgoing).NeedsNewDoc = true;
        // The flag set above makes SelectPage begin a new document, so the next save may add a
        // second one: 93 less 2 gives 91. The page needs prepare again, because its former date
        // and counterparty belong to the old document.
        e.SelectPage(PageOutgoing);
        prepare(e);
        addLine(e, PageOutgoing, 1, "A1", 2);
        asked.clear();
        ASSERT_TRUE(saver.SaveDocument(e, PageOutgoing)) << asked.join('\n').toStdString();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 2);
        EXPECT_EQ(stock(), "91 91");
    }
}

// An invoice entered as the window enters it: the document takes its page's
// taxes, each line the rate of its goods (a goods rate of 0 the document's),
// every line's tax is stored and comes back with the document.
TEST_P(DocumentSaveTest, AnEnteredInvoiceStoresTheTaxesOfItsLines)
{
    // Three goods with the rates 20, 10 and 0. The taxes are 2 x 100 x 20 % = 40, 3 x 80 x 10 % =
    // 24 and, for the zero rate that falls back to the document's 20, 5 x 30 x 20 % = 30, together
    // 94.
    db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 100");
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, NAL1_ART, CENA_ARTIC)"
              " VALUES ('B1', 1, 'Молоко', 50, 50, 50, 10, 80), ('C1', 1, 'Вода', 50, 50, 50, 0, 30)");
    TDocEntryModel e;
    e.doc.open();
    e.settings.setPageValue("Nalog1Name", PageOutgoing, QStringLiteral("НДС"));
    e.settings.setPageValue("Nalog1Proc", PageOutgoing, QStringLiteral("20"));
    e.doc.state(PageOutgoing).NeedsNewDoc = true;
    // The tax of the page's settings enters the document's values here, so the settings have to be
    // written before and the values can be checked right after. prepare follows later, because it
    // fills in fields of the document begun here.
    e.SelectPage(PageOutgoing);
    EXPECT_EQ(e.doc.values(PageOutgoing).Tax1Name, "НДС");
    EXPECT_DOUBLE_EQ(double(e.doc.values(PageOutgoing).Tax1Rate), 20);
    prepare(e);
    TDocLineEngine engine(e, db());
    bindAllowed(engine);
    for (const auto &[article, quantity] : {std::pair{"A1", "2"}, std::pair{"B1", "3"}, std::pair{"C1", "5"}}) {
        engine.InputGoodsByCode(QString::fromLatin1(article), 1);
        ASSERT_EQ(LineFieldText(e.doc.lines(PageOutgoing), "NAME_PREDM"), QLatin1String(article)) << asked.join('\n').toStdString();
        ASSERT_TRUE(engine.TypeQuantity(QString::fromLatin1(quantity)));
        // The typed quantity stays in an open edit until it is posted; the next article has to
        // find the line finished.
        PostIfEditing(e.doc.lines(PageOutgoing));
    }
    EXPECT_DOUBLE_EQ(engine.totals(PageOutgoing).tax, 40 + 24 + 30);
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(e, PageOutgoing)) << asked.join('\n').toStdString();
    const int id = e.SavedIds.value(0);
    // 684 is the goods 200 + 240 + 150 and the taxes 94. 138 holds the digits of the prices: 2 + 4
    // x 2 + 64 x 2, the same sum that the test of corrected quantities writes by hand.
    EXPECT_EQ(rowsOf("SELECT NALOG_POR, PRCNT_POR, PRCN2_POR, IS_NALPROD, SUM_POR FROM SCL_NAKL"), "НДС 20 0 138 684");
    // The stored price includes the tax of one unit: 240 / 2 = 120, 264 / 3 = 88 and 180 / 5 = 36.
    EXPECT_EQ(rowsOf("SELECT NAME_PREDM, NALOGMONEY, SUM_PREDM, CENA_PREDM FROM SCL_MOVE ORDER BY NUM_PREDMT"),
              "A1 40 240 120 | B1 24 264 88 | C1 30 180 36");

    TDocEntryModel loaded;
    prepare(loaded);
    // Of the three flags the last loads the document for correction instead of as a pattern, and
    // the middle one adds it to what the page already shows. They are given by position, so a
    // swapped pair would compile without a word.
    ASSERT_TRUE(LoadDocumentInto(loaded, PageOutgoing, db(), {id, false, false, true}));
    EXPECT_EQ(loaded.doc.values(PageOutgoing).Tax1Name, "НДС");
    EXPECT_DOUBLE_EQ(double(loaded.doc.values(PageOutgoing).Tax1Rate), 20);
    QStringList taxes;
    mrl::data::DataSet &lines = loaded.doc.lines(PageOutgoing);
    for (lines.first(); !lines.eof(); lines.next())
        taxes << QStringLiteral("%1 %2 %3")
                     .arg(lines.fieldByName("NAME_PREDM").asString())
                     .arg(lines.fieldByName("NALOG1_PROC").asFloat())
                     .arg(lines.fieldByName("nalogMONEY").asFloat());
    // C1 comes back with 20, the rate its tax was worked out with, and not with the 0 of the goods
    // book.
    EXPECT_EQ(taxes, QStringList({"A1 20 40", "B1 10 24", "C1 20 30"}));
}

// The code identifies the counterparty, while the name on the page is free text stored beside it.
// A name without a code stops the save before anything is written, even where a similar name is
// known; with the code set the typed name is kept as typed.
TEST_P(DocumentSaveTest, TheCounterpartyIsStoredByItsCodeNeverByAName)
{
    addLine(entry, PageOutgoing, 1, "A1", 1);
    // A name typed over the field: its first letters are no register code.
    entry.header(PageOutgoing).recipient = "Альфа и сыновья";
    entry.doc.values(PageOutgoing).OrgCode.clear();
    TServerDocumentSaver saver(db());
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(asked, QStringList{"Документ не может быть сохранен: не введена организация-получатель"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0);
    entry.doc.values(PageOutgoing).OrgCode = "ORG1";
    asked.clear();
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(rowsOf("SELECT BRIEFORG, ORGANIZNKL FROM SCL_NAKL"), "ORG1 Альфа и сыновья");
}

// One page goes through a chain of states, and each part relies on the one before: refused for its
// date, refused for the shortage, stored below zero, deleted by another hand, stored anew. The
// order of the parts cannot be changed.
TEST_P(DocumentSaveTest, ShortagesAndBadInputAskOrStop)
{
    TServerDocumentSaver saver(db());
    // A date that does not exist. The short line of 150 is already on the page, yet only the date
    // is asked about, so the check of the header comes before the server's stock tests.
    entry.header(PageOutgoing).date = "31.02.2026";
    addLine(entry, PageOutgoing, 1, "A1", 150);
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(asked, QStringList{"Неверная дата документа"});

    // Without AllowMinus in force the shortage can only be cancelled: the
    // user's Yes is not there to press.
    entry.header(PageOutgoing).date = "15.03.2026";
    asked.clear();
    answers = {AnswerYes};
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(asked, QStringList{"Введенное количество (150) превышает фактический остаток (100)!"});
    EXPECT_EQ(offered.last(), QList<int>{AnswerCancel});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0);
    EXPECT_EQ(stock(), "100 100");
    // The refusal also brings the balances into the line, so the user sees them in the table after
    // the message is closed. The cursor stands on the one line of the page.
    mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
    EXPECT_DOUBLE_EQ(lines.fieldByName("FactOstatok").asFloat(), 100) << "the balance the server found";
    EXPECT_DOUBLE_EQ(lines.fieldByName("SvobOstatok").asFloat(), 100);

    // With it in force Yes lets the line go below its balance.
    ProgramSettings().common.AllowMinus = true;
    answers = {AnswerYes};
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing));
    // 100 less 150, in the actual and in the free balance alike.
    EXPECT_EQ(stock(), "-50 -50");

    // A correction of a document that went meanwhile asks whether to store it anew.
    mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", entry.doc.state(PageOutgoing).DocId}});
    asked.clear();
    // One answer for each question, in their order: save again, no archive copy, store as new, let
    // the line through. An answer too few would turn into Cancel and stop the save.
    answers = {AnswerYes, AnswerNo, AnswerYes, AnswerYes};
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing));
    // The stock tests are on again after a save: the shortage is asked anew.
    EXPECT_EQ(asked, QStringList({"Документ уже был сохранен. Сохранить еще раз?",
                                  "Сохранить старую версию документа в архиве?",
                                  "Не найден старый документ! Продолжать сохранение?",
                                  "Введенное количество (150) превышает фактический остаток (100)!"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1);

    // Gone again and stopped at the shortage: the page holds a new document, which a later save stores.
    mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", entry.doc.state(PageOutgoing).DocId}});
    // The same road, but the last answer is Cancel. By then the page has given up the lost
    // document, so the following save stores a new one and the count is 1 and not 0 or 2.
    answers = {AnswerYes, AnswerNo, AnswerYes, AnswerCancel};
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing));
    asked.clear();
    answers = {AnswerYes, AnswerYes};
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1);
}

// Two tests stand behind each other: the one on the workstation, which the user's Yes switches
// off, and the one of the server, which reads the settings stored in the database. A setting known
// to the workstation alone is not enough.
TEST_P(DocumentSaveTest, TheServerLetsAShortLineThroughOnlyWithTheSettingItCanSee)
{
    // With this mark on the goods the server holds to its own test, even for a line the user has
    // let through.
    db().exec("UPDATE SCL_ARTC SET CHECK_SAVE = :y", {{"y", true}});
    ProgramSettings().common.AllowMinus = true;
    TServerDocumentSaver saver(db());
    addLine(entry, PageOutgoing, 1, "A1", 150);
    // Set on this workstation only: the server holds to its test, and Yes is not offered again.
    answers = {AnswerYes, AnswerYes};
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing));
    // The first question offered Yes, and the retry was refused by the server. The second question
    // is for a line already let through and therefore has Cancel alone, which is why two scripted
    // Yes answers still end in a refusal.
    ASSERT_EQ(offered.size(), 2) << asked.join('\n').toStdString();
    EXPECT_EQ(offered.last(), QList<int>{AnswerCancel});
    EXPECT_EQ(stock(), "100 100");

    // Written where the server reads it, Yes lets the line through.
    PublishStockTestSettings(ProgramSettings().common, db());
    EXPECT_EQ(rowsOf("SELECT CF_UST FROM SCL_CONFIG WHERE CF_DESCR = 'Common'").contains("AllowMinus=1"), true);
    answers = {AnswerYes};
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(stock(), "-50 -50");

    // A negative CheckOstOnDate, once published, lets no shortage through.
    PublishCheckOstOnDate(-1, db());
    EXPECT_TRUE(rowsOf("SELECT CF_UST FROM SCL_CONFIG WHERE CF_DESCR = 'InpDoc'").contains("CheckOstOnDate=-1"));
    TDocEntryModel next;
    prepare(next);
    addLine(next, PageOutgoing, 1, "A1", 10);
    answers = {AnswerYes, AnswerYes};
    EXPECT_FALSE(saver.SaveDocument(next, PageOutgoing));
    EXPECT_EQ(stock(), "-50 -50");
}

// Yes frees one line, so the second short line brings a question of its own, while All frees the
// page with a single question. The balances are the same both ways: 100 - 150 = -50 and 5 - 9 =
// -4.
TEST_P(DocumentSaveTest, YesLetsOneLineThroughAndAllThePage)
{
    ProgramSettings().common.AllowMinus = true;
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, NAL1_ART)"
              " VALUES ('A2', 1, 'Шурупы', 5, 5, 5, 20)");
    TServerDocumentSaver saver(db());
    const struct {
        int answer;
        QStringList asked;
    } cases[] = {
        {AnswerYes,
         {"Введенное количество (150) превышает фактический остаток (100)!",
          "Введенное количество (9) превышает фактический остаток (5)!"}},
        {AnswerAll, {"Введенное количество (150) превышает фактический остаток (100)!"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        clearDocuments();
        TDocEntryModel e;
        prepare(e);
        addLine(e, PageOutgoing, 1, "A1", 150);
        addLine(e, PageOutgoing, 2, "A2", 9);
        asked.clear();
        // Two answers are laid ready in both cases. With All the second one stays unused, which
        // the list of questions below proves.
        answers = {c.answer, c.answer};
        ASSERT_TRUE(saver.SaveDocum(e, PageOutgoing, SaveTagOrdinary)) << asked.join('\n').toStdString();
        EXPECT_EQ(rowsOf("SELECT KON_KOLCH FROM SCL_ARTC ORDER BY COD_ARTIC"), "-50 | -4");
        EXPECT_EQ(asked, c.asked) << asked.join('\n').toStdString();
    }

    // However many lines are short, each can be let through.
    clearDocuments();
    TDocEntryModel many;
    prepare(many);
    // The lots L1 to L11 and a twelfth line without one keep the lines of the same article apart.
    // Twelve lines of 1 against a balance of 5 leave seven to be let through, and the balance ends
    // at 5 - 12 = -7. The number is chosen to show that the retries have no small limit.
    for (int n = 1; n <= 11; ++n)
        addLine(many, PageOutgoing, n, "A2", 1, {{"PARTIA", QStringLiteral("L%1").arg(n)}});
    addLine(many, PageOutgoing, 12, "A2", 1);
    asked.clear();
    answers = QList<int>(12, AnswerYes);
    ASSERT_TRUE(saver.SaveDocum(many, PageOutgoing, SaveTagOrdinary)) << asked.join('\n').toStdString();
    EXPECT_EQ(asked.size(), 7) << "the lines beyond the balance of 5";
    EXPECT_EQ(rowsOf("SELECT KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = 'A2'"), "-7");
}

// The site's INSERT_NAKL2 in place of ours: a scripted answer, or a failure.
struct ScriptedSave final : mrl::db::ProcedureLibrary {
    // Hands out the scripted function for one name, compared without regard to case, and the
    // suite's own procedures for the rest. The pointer leads into this object, so the object has
    // to live as long as the library is installed.
    const mrl::db::ProcedureFn *find(const QString &name) const override
    {
        if (name.compare("INSERT_NAKL2", Qt::CaseInsensitive) == 0)
            return &save;
        return srv::ProcedureRegistry::instance().find(name);
    }
    // May be exchanged while the library is installed: the next call runs the new function, since
    // `find` gives out the address of this member.
    mrl::db::ProcedureFn save;
};

// Two ways for a correction to fail, both scripted in place of the server. The result that says
// the document has changed leads to a fresh load; an error of concurrent access leads to a
// message, with the page and the database as they were.
TEST_P(DocumentSaveTest, AChangedDocumentIsLoadedAgainAndAFailureIsSaid)
{
    addLine(entry, PageOutgoing, 1, "A1", 7);
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    const int id = entry.doc.state(PageOutgoing).DocId;
    mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
    lines.first();
    lines.edit();
    // A change of the user that is not in the database. Its fate shows what the reload does: the
    // line goes back to the stored 7.
    lines.fieldByName("KOLC_PREDM").setValue(9.0);
    lines.post();

    ScriptedSave library;
    library.save = [](mrl::db::ProcContext &) {
        mrl::db::ProcResult r;
        r.returnValue = srv::SaveChangedSinceLoaded;
        return r;
    };
    mrl::db::installProcedureLibrary(&library);
    // The scripted answers live in this process only.
    std::optional<mrl::db::InProcessProcedures> inProcess(std::in_place, db());
    int reloaded = -1;
    saver.hooks.reloaded = [&](int page) { reloaded = page; };
    asked.clear();
    answers = {AnswerNo, AnswerYes}; // no archive copy; load it again
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(asked.last(), "Документ изменен на другом рабочем месте после загрузки. Загрузить его заново?");
    EXPECT_FALSE(asked.contains("Не найден старый документ! Продолжать сохранение?"));
    EXPECT_EQ(reloaded, PageOutgoing) << asked.join('\n').toStdString();
    EXPECT_EQ(entry.doc.state(PageOutgoing).DocId, id) << "the page corrects the stored document";
    lines.first();
    EXPECT_DOUBLE_EQ(lines.fieldByName("KOLC_PREDM").asFloat(), 7) << "as it is stored";

    // A conflict that outlasts the retries is said; nothing is left open.
    library.save = [](mrl::db::ProcContext &) -> mrl::db::ProcResult {
        throw mrl::db::SqlError(mrl::db::SqlError::Kind::Serialization, "could not serialize access");
    };
    asked.clear();
    answers = {AnswerYes, AnswerNo};
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(asked.last(),
              "Документ не сохранен: Данные одновременно изменил другой пользователь: операция отменена. Повторите её.");
    // A transaction left open by the failed save would swallow the work of the next one on this
    // connection.
    EXPECT_FALSE(db().inTransaction());
    // The scripted library is a local of this test, so the usual procedures have to be back before
    // it goes out of scope.
    srv::installProcedures();
    inProcess.reset();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1);
    EXPECT_EQ(stock(), "93 93");
}

// The same question as with the scripted result, but here a second connection really corrects the
// document, and the answer comes from the server's own comparison.
TEST_P(DocumentSaveTest, ADocumentAnotherWorkstationCorrectedIsLoadedInItsNewVersion)
{
    addLine(entry, PageOutgoing, 1, "A1", 7);
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    const int id = entry.doc.state(PageOutgoing).DocId;

    // Another workstation corrects it to 5 meanwhile: it is stored under a new id.
    mrl::db::Database other = otherConnection();
    srv::TStagingLine line;
    line.number = 1;
    line.article = "A1";
    line.kind = "Р";
    line.quantity = line.requested = 5;
    line.price = 10;
    line.sum = 50;
    line.warehouse = 1;
    // One line fits into one call, so the first pack is the whole document; its four texts are the
    // parameters p1 to p4.
    const QStringList texts = srv::PackStagingCalls({line}).first();
    const mrl::db::ProcResult staged = mrl::db::callProcedure(
        other, "INS_TMP_MOV3", {{"unicum_num", 0}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
    const mrl::db::ProcResult corrected = mrl::db::callProcedure(
        other, "INSERT_NAKL2",
        {{"unicum_tmp", staged.output("unicum_num")}, {"type_doc", "Р"}, {"date_p_por", "15.03.2026"}, {"stnd_uchet", true},
         {"brieforg", "ORG1"}, {"corr_unicum", id}, {"n_plat_por", entry.header(PageOutgoing).number}});
    ASSERT_EQ(corrected.returnValue, 0);

    mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
    lines.first();
    lines.edit();
    lines.fieldByName("KOLC_PREDM").setValue(9.0);
    lines.post();
    int reloaded = -1;
    saver.hooks.reloaded = [&](int page) { reloaded = page; };
    asked.clear();
    answers = {AnswerNo, AnswerYes}; // no archive copy; load it again
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(asked.last(), "Документ изменен на другом рабочем месте после загрузки. Загрузить его заново?")
        << asked.join('\n').toStdString();
    EXPECT_EQ(reloaded, PageOutgoing);
    // The correction gave the document a new id. The page has to take it over with the reload, or
    // its next save would ask for a document that no longer exists under the old one.
    EXPECT_EQ(entry.doc.state(PageOutgoing).DocId, corrected.output("unicum_num").toInt());
    lines.first();
    // Neither the 7 first saved nor the 9 typed here, but the 5 of the other workstation; the
    // stock agrees with 100 - 5 = 95.
    EXPECT_DOUBLE_EQ(lines.fieldByName("KOLC_PREDM").asFloat(), 5) << "the other workstation's version";
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1);
    EXPECT_EQ(stock(), "95 95");
}

// Two documents with the number 15 are saved in a row, and only the second meets a taken number.
// With the right the user may go on and there are two documents; without it the number edit gets
// the focus and one remains.
TEST_P(DocumentSaveTest, ATakenNumberIsKeptOnlyWithTheRight)
{
    TServerDocumentSaver saver(db());
    int focused = -1;
    saver.hooks.focusNumber = [&](int page) { focused = page; };
    const struct {
        bool denied;
        int answer;
        int documents;
        QString question;
    } cases[] = {
        {false, AnswerYes, 2, "Документ с таким номером уже существует. Продолжать сохранение?"},
        {true, AnswerYes, 1, "Документ с таким номером уже существует."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.denied);
        clearDocuments();
        for (int n = 0; n < 2; ++n) {
            TDocEntryModel e;
            prepare(e);
            e.header(PageOutgoing).number = "15";
            addLine(e, PageOutgoing, 1, "A1", 1);
            SetRightsQuestion([&c](const QString &code) { return !(c.denied && code == "NumNotUnic"); });
            asked.clear();
            focused = -1;
            answers = {c.answer};
            const bool stored = saver.SaveDocum(e, PageOutgoing, SaveTagOrdinary);
            // The first pass only lays down the document whose number is taken, so nothing is
            // asked and nothing checked there.
            if (n == 1) {
                EXPECT_EQ(asked.value(0), c.question);
                EXPECT_EQ(stored, !c.denied);
                EXPECT_EQ(focused, c.denied ? PageOutgoing : -1) << "the number edit takes the focus";
            }
        }
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE N_PLAT_POR = 15").toInt(), c.documents);
    }
}

// What is loaded and saved without a change must leave the same rows. The first line has a mark-up
// and a tax on top and the second has a lot, so a price taken apart wrongly on loading would show
// in the comparison.
TEST_P(DocumentSaveTest, ALoadedDocumentSavesBackAsItWas)
{
    addLine(entry, PageOutgoing, 1, "A1", 7, {{"Nacenka", 20.0}, {"nalogMONEY", 14.0}, {"NALOG1_PROC", 20.0}});
    addLine(entry, PageOutgoing, 2, "A1", 3, {{"PARTIA", "L2"}});
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    const int id = entry.doc.state(PageOutgoing).DocId;
    const QString lines = "SELECT NUM_PREDMT, NAME_PREDM, KOLC_PREDM, CENA_PREDM, SUM_PREDM, NACENKA, NALOGMONEY, PARTIA"
                          " FROM SCL_MOVE ORDER BY 1";
    const QString saved = rowsOf(lines);

    TDocEntryModel other;
    prepare(other);
    // An id that was not stored. The load reports failure instead of showing an empty document,
    // and the same model can be loaded properly right after.
    EXPECT_FALSE(LoadDocumentInto(other, PageOutgoing, db(), {id + 100, false, false, true}));
    ASSERT_TRUE(LoadDocumentInto(other, PageOutgoing, db(), {id, false, false, true}));
    EXPECT_EQ(other.doc.lines(PageOutgoing).recordCount(), 2);
    EXPECT_EQ(other.doc.values(PageOutgoing).OrgCode, "ORG1");
    EXPECT_EQ(other.header(PageOutgoing).date, "15.03.2026");
    other.doc.lines(PageOutgoing).first();
    // The stored price is 10 with 20 % mark-up and 14 / 7 of tax, 12 + 2 = 14. Loading takes this
    // apart again: 14 - 2 = 12, and 12 / 1.2 = 10.
    EXPECT_DOUBLE_EQ(other.doc.lines(PageOutgoing).fieldByName("Cena_PREDM").asFloat(), 10);
    // Under correction the document's own 10 are not counted against it.
    EXPECT_DOUBLE_EQ(other.doc.lines(PageOutgoing).fieldByName("FactOstatok").asFloat(), 97);
    answers = {AnswerYes, AnswerNo}; // save again; no archive copy
    ASSERT_TRUE(saver.SaveDocument(other, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(rowsOf(lines).toStdString(), saved.toStdString());
    EXPECT_EQ(stock(), "90 90");

    // As the pattern of a new document it stores a second one.
    TDocEntryModel pattern;
    prepare(pattern);
    // The last flag is off, so the page takes the contents without becoming a correction. Its
    // number is cleared next, since the first document still has it. The second document takes
    // another 10, from 90 to 80.
    ASSERT_TRUE(LoadDocumentInto(pattern, PageOutgoing, db(), {other.doc.state(PageOutgoing).DocId, false, false, false}));
    pattern.header(PageOutgoing).number.clear();
    ASSERT_TRUE(saver.SaveDocument(pattern, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 2);
    EXPECT_EQ(stock(), "80 80");
}

// The stored rows are rewritten by SQL after an ordinary save, because the page itself would not
// store a price of this foreign kind. Then come two corrections, one untouched and one with a new
// quantity.
TEST_P(DocumentSaveTest, ACorrectedQuantityKeepsTheLinesPrice)
{
    // One line of A1 stored with the price P at the quantity Q0: with its VAT
    // inside the price, as other programs store it (the tax the share of the
    // sum, unrounded), or as a price without tax with the tax on top. Loaded
    // for correction and saved untouched it stays as it was; its quantity
    // changed to Q1 it keeps its price and Sum is the price times Q1.
    const struct {
        bool withTax;
        double rate;
        int digits;
        double q0, price, q1;
        // With the tax inside, 89.00 at a quantity of 3 gives 267.00. With the tax on top, 74.17 x
        // 3 = 222.51 and the tax rounded to 44.50 are added up, and the stored price holds a third
        // of that tax.
        double storedPrice, sum; // after the change
    } cases[] = {
        {true, 20, 2, 2, 89.00, 3, 89.00, 267.00},
        {true, 20, 2, 1, 916.06, 2, 916.06, 1832.12},
        {true, 10, 2, 3, 89.00, 7, 89.00, 623.00},
        {true, 0, 2, 2, 89.00, 3, 89.00, 267.00},
        {true, 20, 0, 3, 89, 4, 89, 356},
        {true, 20, 4, 2, 89.00, 3, 89.00, 267.00},
        {false, 20, 2, 2, 74.17, 3, 74.17 + 44.50 / 3, 222.51 + 44.50},
        {false, 10, 2, 5, 12.34, 3, 12.34 + 3.70 / 3, 37.02 + 3.70},
        {false, 20, 4, 2, 74.1667, 3, 74.1667 + 44.5000 / 3, 222.5001 + 44.5000},
        {false, 0, 2, 2, 74.17, 3, 74.17, 222.51},
    };
    // The tax is read without its sign, so the comparison of the untouched save speaks of its
    // amount alone.
    const QString stored = "SELECT KOLC_PREDM, CENA_PREDM, SUM_PREDM, ABS(NALOGMONEY) FROM SCL_MOVE";
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3% digits %4").arg(c.withTax ? "with tax" : "without tax").arg(c.price).arg(c.rate).arg(c.digits).toStdString());
        clearDocuments();
        db().exec("UPDATE SCL_ARTC SET NAL1_ART = :r", {{"r", c.rate}});
        TDocEntryModel first;
        prepare(first);
        addLine(first, PageOutgoing, 1, "A1", c.q0);
        TServerDocumentSaver saver(db());
        ASSERT_TRUE(saver.SaveDocument(first, PageOutgoing)) << asked.join('\n').toStdString();
        int id = first.doc.state(PageOutgoing).DocId;
        double price = c.price, sum = 0, tax = 0;
        if (c.withTax) {
            sum = c.price * c.q0;
            // The share of a sum that already includes the tax: 178 x 20 / 120 = 29.666..., left
            // unrounded on purpose.
            tax = sum * c.rate / (100 + c.rate);
        } else {
            // Here each step is rounded to the digits of the document: 74.17 x 2 = 148.34, its 20
            // % is 29.668 and becomes 29.67, and the price takes half of that.
            const double net = double(RoundDecimals(c.digits, c.price * c.q0));
            tax = double(RoundDecimals(c.digits, net * c.rate / 100));
            sum = net + tax;
            price = c.price + tax / c.q0;
        }
        db().exec("UPDATE SCL_MOVE SET CENA_PREDM = :p, SUM_PREDM = :s, NALOGMONEY = :t", {{"p", price}, {"s", sum}, {"t", tax}});
        // The header has to agree with the rewritten line. The digits of the roubles go in times
        // 4: two digits give 2 + 8 + 128 = 138, no digits give 130. The load reads them back,
        // which is checked further down.
        db().exec("UPDATE SCL_NAKL SET SUM_POR = :s, PRCNT_POR = :r, IS_NALPROD = :d",
                  {{"s", sum}, {"r", c.rate}, {"d", 2 + 4 * c.digits + 64 * 2}});
        const QString before = rowsOf(stored);

        // Takes `id` by reference, so the second load finds the document under the id it has after
        // the first correction.
        const auto load = [&](TDocEntryModel &e) {
            prepare(e);
            e.SelectPage(PageOutgoing);
            // Makes a correction keep the digits stored with the document. Without them the cases
            // with 0 and 4 digits would be judged by the page's own digits.
            e.settings.setWindowValue("KeepPrec", 1);
            return LoadDocumentInto(e, PageOutgoing, db(), {id, false, false, true});
        };
        TDocEntryModel untouched;
        ASSERT_TRUE(load(untouched));
        answers = {AnswerYes, AnswerNo};
        ASSERT_TRUE(saver.SaveDocument(untouched, PageOutgoing)) << asked.join('\n').toStdString();
        EXPECT_EQ(rowsOf(stored), before) << "saved untouched";
        id = untouched.doc.state(PageOutgoing).DocId;

        TDocEntryModel changed;
        ASSERT_TRUE(load(changed));
        EXPECT_EQ(changed.doc.values(PageOutgoing).RubDigits, c.digits);
        TDocLineEngine engine(changed, db());
        bindAllowed(engine);
        changed.doc.lines(PageOutgoing).first();
        ASSERT_TRUE(engine.TypeQuantity(QString::number(c.q1)));
        PostIfEditing(changed.doc.lines(PageOutgoing));
        answers = {AnswerYes, AnswerNo};
        ASSERT_TRUE(saver.SaveDocument(changed, PageOutgoing)) << asked.join('\n').toStdString();
        // The values are read as numbers, not as text, because a price with a third of a tax in it
        // has no exact decimal form to compare.
        mrl::db::Query q(db(), "SELECT KOLC_PREDM, CENA_PREDM, SUM_PREDM FROM SCL_MOVE");
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.q1);
        EXPECT_NEAR(q.value(1).toDouble(), c.storedPrice, 1e-9);
        EXPECT_NEAR(q.value(2).toDouble(), c.sum, 1e-9);
        // The correction has replaced the line and not added another.
        EXPECT_FALSE(q.next());
    }
}

// The field sum_no_tax is the sum before taxes added on top. For the first line it is 84 - 14 =
// 70; for the second, whose negative rate means an included tax, it is the whole 30.
TEST_P(DocumentSaveTest, ALoadedLineKeepsItsSumWithoutTaxesForTheChangesThatStartFromIt)
{
    // 7 at 10.00 with 20 % on top (14.00), 3 at 10.00 with 20 % included (5.00).
    addLine(entry, PageOutgoing, 1, "A1", 7,
            {{"nalogMONEY", 14.0}, {"NALOG1_PROC", 20.0}, {"Sum_PREDM", 84.0}});
    addLine(entry, PageOutgoing, 2, "A1", 3, {{"PARTIA", "L2"}, {"nalogMONEY", 5.0}, {"NALOG1_PROC", -20.0}});
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    TDocEntryModel loaded;
    prepare(loaded);
    loaded.SelectPage(PageOutgoing);
    ASSERT_TRUE(LoadDocumentInto(loaded, PageOutgoing, db(), {entry.doc.state(PageOutgoing).DocId, false, false, true}));
    TDocLineEngine engine(loaded, db());
    bindAllowed(engine);
    mrl::data::DataSet &lines = loaded.doc.lines(PageOutgoing);
    const struct {
        double net, rate, sum;
    } cases[] = {{70, 10, 77}, {30, -10, 30}};
    lines.first();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.net);
        EXPECT_DOUBLE_EQ(lines.fieldByName("sum_no_tax").asFloat(), c.net);
        // A new rate is worked out on the sum the line already has.
        engine.TypeTaxRate(lines, QStringLiteral("NALOG1_PROC"), QString::number(c.rate));
        EXPECT_DOUBLE_EQ(lines.fieldByName("Sum_PREDM").asFloat(), c.sum);
        // The new rate has to be posted before the cursor moves on to the second line.
        PostIfEditing(lines);
        lines.next();
    }
}

// The printed price and sum are without the tax, whichever way the line has it. Included: 120 - 40
// / 2 = 100 and 240 - 40 = 200. The price of the third case is left unrounded, while SUM_ALL still
// shows the line's full sum.
TEST_P(DocumentSaveTest, APagePrintsItsPricesWithoutTaxesWhetherAddedOrIncluded)
{
    const struct {
        double rate, price, q, sum, tax;
        double printedPrice, printedSum;
    } cases[] = {
        {20, 100, 2, 240, 40, 100, 200},           // on top
        {-20, 120, 2, 240, 40, 100, 200},          // included
        {-10, 89.9, 30, 2697, 245.18, 89.9 - 245.18 / 30, 2451.82},
        {0, 50, 3, 150, 0, 50, 150},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        TDocEntryModel e;
        prepare(e);
        addLine(e, PageOutgoing, 1, "A1", c.q,
                {{"Cena_PREDM", c.price}, {"CENA_NACEN", c.price}, {"Sum_PREDM", c.sum}, {"nalogMONEY", c.tax},
                 {"NALOG1_PROC", c.rate}});
        // Filled from the page as it stands, with no save before it. The object owns the printed
        // lines, so it has to outlive the reference taken next.
        const std::unique_ptr<PrintableDocument> p = FillPrintDocFromForm(e, PageOutgoing, db());
        mrl::data::DataSet &printed = *p->lines;
        printed.first();
        EXPECT_NEAR(printed.fieldByName("CENA_PREDM").asFloat(), c.printedPrice, 1e-9);
        EXPECT_NEAR(printed.fieldByName("SUM_PREDM").asFloat(), c.printedSum, 1e-9);
        EXPECT_NEAR(printed.fieldByName("NALOGMONEY").asFloat(), c.tax, 1e-9);
        EXPECT_NEAR(printed.fieldByName("SUM_ALL").asFloat(), c.sum, 1e-9);
    }
}

TEST_P(DocumentSaveTest, DocumentsLoadedTogetherMergeTheirEqualLines)
{
    TServerDocumentSaver saver(db());
    QList<int> ids;
    for (double q : {4.0, 6.0}) {
        TDocEntryModel e;
        prepare(e);
        // The sum includes the mark-up of 10 %: 44 for the 4 and 66 for the 6, which is the 110
        // expected of the merged line.
        addLine(e, PageOutgoing, 1, "A1", q, {{"Nacenka", 10.0}, {"Sum_PREDM", 11.0 * q}});
        // The lots L4 and L6 differ between the two documents, which is what keeps these lines
        // from merging.
        addLine(e, PageOutgoing, 2, "A1", 1, {{"PARTIA", "L" + QString::number(q)}, {"Sum_PREDM", 10.0}});
        ASSERT_TRUE(saver.SaveDocum(e, PageOutgoing, SaveTagOrdinary)) << asked.join('\n').toStdString();
        ids << e.doc.state(PageOutgoing).DocId;
    }
    TDocEntryModel merged;
    prepare(merged);
    ASSERT_TRUE(LoadDocumentInto(merged, PageOutgoing, db(), {ids[0], false, false, false}));
    // The third value adds this document to the page instead of replacing the first. Both ids are
    // then kept on the page, in the order of loading.
    ASSERT_TRUE(LoadDocumentInto(merged, PageOutgoing, db(), {ids[1], false, true, false}));
    mrl::data::DataSet &lines = merged.doc.lines(PageOutgoing);
    // A1 without a lot merged (4 + 6), the two lots stayed lines of their own.
    ASSERT_EQ(lines.rowCount(), 3);
    lines.first();
    EXPECT_DOUBLE_EQ(lines.fieldByName("KOLC_PREDM").asFloat(), 10);
    EXPECT_DOUBLE_EQ(lines.fieldByName("Sum_PREDM").asFloat(), 110);
    EXPECT_NEAR(lines.fieldByName("Nacenka").asFloat(), 10, 1e-9);
    EXPECT_EQ(merged.doc.state(PageOutgoing).LoadedDocIds, ids);
}

// The bank details and the date of the payment document travel with the save, although the page's
// lines know nothing of them. They have to be set before the save and are compared on a separate
// model, so nothing left on the first page can hide a loss.
TEST_P(DocumentSaveTest, TheRequisitesGoWithTheDocumentAndComeBack)
{
    TServerDocumentSaver saver(db());
    addLine(entry, PageOutgoing, 1, "A1", 2);
    TDocValues &v = entry.doc.values(PageOutgoing);
    v.requisites.setText("C_INN_POR", "7701234567");
    v.requisites.setText("L_BANK_POR", "Банк «Восток»");
    v.PayDocDate = QDate(2026, 3, 14);
    ASSERT_TRUE(saver.SaveDocum(entry, PageOutgoing, SaveTagOrdinary)) << asked.join('\n').toStdString();
    TDocEntryModel back;
    prepare(back);
    ASSERT_TRUE(LoadDocumentInto(back, PageOutgoing, db(), {entry.doc.state(PageOutgoing).DocId, false, false, true}));
    EXPECT_EQ(back.doc.values(PageOutgoing).requisites.text("C_INN_POR"), "7701234567");
    EXPECT_EQ(back.doc.values(PageOutgoing).requisites.text("L_BANK_POR"), "Банк «Восток»");
    EXPECT_EQ(back.doc.values(PageOutgoing).PayDocDate, QDate(2026, 3, 14));
    // No receipt date was stored: it loads as today.
    EXPECT_EQ(back.doc.values(PageOutgoing).ReceiptDate, QDate::currentDate());
}

// Turns the structure into a list of texts, which can be compared as a whole and shows its
// contents when a test fails. A field added to the structure has to be added here too, or it goes
// unchecked.
QStringList infoOf(const TDocAdditionalInfo &i)
{
    return {i.TOWN_OTPR, i.OTGRDATE,  i.N_ZD_NAKL, i.SCH_DATE, i.OPLTDATE,
            i.SCLADDATE, i.OTDELDATE, i.VOZVRDATE, i.NAME_TVR, i.STATION_OTPR};
}

// Saves the same header once as an invoice and once as a bill, and loads it into a fresh page.
// Most fields return on both; the differences are the tax regime, which returns for the invoice,
// and the two signatories, which return for the bill.
TEST_P(DocumentSaveTest, TheHeaderComesBackAsSaved)
{
    // The user's name is a setting of the whole program and is stored as the document's author;
    // the old one goes back at the end of the test.
    const QString user = Config().userName;
    Config().userName = "Петров";
    // The values are given by position in the order of the structure's fields. The empty one is
    // the payment date, which does not come back empty.
    const TDocAdditionalInfo info{"Тверь",      "16.03.2026", "З-7",        "17.03.2026", "",
                                  "18.03.2026", "19.03.2026", "20.03.2026", "Метизы",     "Тверь-Сортировочная"};
    for (const int page : {PageOutgoing, PageBill}) {
        SCOPED_TRACE(page);
        TDocEntryModel e;
        prepare(e, page);
        e.settings.setWindowValue("ShowBuhSch", 1);
        e.settings.setWindowValue("ZagrDopSch", 1);
        TPageHeader &h = e.header(page);
        h.byBill = "С-12";
        h.account = "41.1";
        h.director = "Иванов";
        h.accountant = "Сидорова";
        TDocValues &v = e.doc.values(page);
        v.SalesTaxOn = true;
        v.RubDigits = 3;
        v.ValDigits = 4;
        v.TradeVatMode = 1;
        // A condition of disposal for the invoice, of receipt for the bill.
        v.TaxRegime = page == PageOutgoing ? 150 : 2;
        v.AdditionalInfo = info;
        addLine(e, page, 1, "A1", 2, {{"codvalut", "usd"}});
        TServerDocumentSaver saver(db());
        ASSERT_TRUE(saver.SaveDocum(e, page, SaveTagOrdinary)) << asked.join('\n').toStdString();
        const int id = e.doc.state(page).DocId;
        // 271 is 2 + 4 x 3 + 64 x 4 and 1 more for the sales tax: the digits 3 and 4 set above are
        // packed into one number. The currency typed as "usd" is stored in capitals.
        EXPECT_EQ(rowsOf("SELECT FAMILY, COD_VALUT, IS_NALPROD, NDS_TORGN, NUMSCHETPL, BUHSCHETPL FROM SCL_NAKL"
                         " WHERE UNICUM_NUM = :u",
                         {{"u", id}}),
                  "Петров USD 271 1 С-12 41.1");

        TDocEntryModel back;
        prepare(back, page);
        // The loading page has the setting on as well; it is a setting of the window and does not
        // come with the document.
        back.settings.setWindowValue("ZagrDopSch", 1);
        ASSERT_TRUE(LoadDocumentInto(back, page, db(), {id, false, false, true}));
        const TPageHeader &bh = back.header(page);
        const TDocValues &bv = back.doc.values(page);
        EXPECT_EQ(bh.byBill, "С-12");
        EXPECT_EQ(bh.account, "41.1");
        EXPECT_TRUE(bv.SalesTaxOn);
        EXPECT_EQ(bv.RubDigits, 3);
        EXPECT_EQ(bv.ValDigits, 4);
        EXPECT_EQ(bv.TradeVatMode, 1);
        // The tax regime belongs to invoices, the signatories to bills.
        EXPECT_EQ(bv.TaxRegime, page == PageBill ? 0 : 150);
        EXPECT_EQ(bh.director, page == PageBill ? "Иванов" : "");
        EXPECT_EQ(bh.accountant, page == PageBill ? "Сидорова" : "");
        TDocAdditionalInfo expected = info;
        expected.OPLTDATE = "15.03.2026"; // unpaid: the document's date
        EXPECT_EQ(infoOf(bv.AdditionalInfo), infoOf(expected));
    }
    Config().userName = user;
}

// Two documents with 3 and 4 digits, one with a trade VAT mode and one without, are loaded under
// different settings. KeepPrec 0 gives the page's 2 digits, 2 gives the stored digits, and 1 gives
// the stored digits to a correction but not to a pattern.
TEST_P(DocumentSaveTest, LoadedDecimalsAndTradeVatFollowTheSettings)
{
    TServerDocumentSaver saver(db());
    QList<int> ids;
    // -1 stands for a document that stores no mode.
    for (const int vat : {1, -1}) {
        TDocEntryModel e;
        prepare(e);
        e.doc.values(PageOutgoing).RubDigits = 3;
        e.doc.values(PageOutgoing).ValDigits = 4;
        e.doc.values(PageOutgoing).TradeVatMode = vat;
        addLine(e, PageOutgoing, 1, "A1", 1);
        ASSERT_TRUE(saver.SaveDocum(e, PageOutgoing, SaveTagOrdinary)) << asked.join('\n').toStdString();
        ids << e.doc.state(PageOutgoing).DocId;
    }
    const struct {
        int document; // of ids
        int keepPrec;
        bool correction;
        int rubDigits, valDigits, tradeVat;
    } cases[] = {
        {0, 1, true, 3, 4, 1},  {0, 1, false, 2, 2, 1}, {0, 2, false, 3, 4, 1},
        {0, 0, true, 2, 2, 1},  {1, 1, true, 3, 4, -1}, // none stored, under correction: left to the page
        {1, 1, false, 2, 2, 2},                           // none stored, a pattern: the page's default
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.document << " " << c.keepPrec << " " << c.correction);
        TDocEntryModel back;
        prepare(back);
        back.settings.setWindowValue("KeepPrec", c.keepPrec);
        // A default that differs from the stored 1 and from the -1, so the result tells which
        // source the mode came from.
        back.settings.setPageValue("NDS_TNDef", PageOutgoing, 2);
        ASSERT_TRUE(LoadDocumentInto(back, PageOutgoing, db(), {ids[c.document], false, false, c.correction}));
        EXPECT_EQ(back.doc.values(PageOutgoing).RubDigits, c.rubDigits);
        EXPECT_EQ(back.doc.values(PageOutgoing).ValDigits, c.valDigits);
        EXPECT_EQ(back.doc.values(PageOutgoing).TradeVatMode, c.tradeVat);
    }
}

// Workstation 7 holds A1 and A2, workstation 8 holds A1. Saving A1 from workstation 7 removes the
// hold that has become a document; the hold on A2, which is not in the document, and the hold of
// the other workstation stay.
TEST_P(DocumentSaveTest, TheSavedGoodsLeaveOnlyThisWorkstationsHolds)
{
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, NAL1_ART)"
              " VALUES ('A2', 1, 'Шурупы', 5, 5, 5, 20)");
    db().exec("INSERT INTO SCL_NR (UserID, ID_SCLAD, RN_Artic, RN_Amount) VALUES (7, 1, 'A1', 7)");
    db().exec("INSERT INTO SCL_NR (UserID, ID_SCLAD, RN_Artic, RN_Amount) VALUES (7, 1, 'A2', 1)");
    db().exec("INSERT INTO SCL_NR (UserID, ID_SCLAD, RN_Artic, RN_Amount) VALUES (8, 1, 'A1', 2)");
    addLine(entry, PageOutgoing, 1, "A1", 7);
    TServerDocumentSaver saver(db());
    // Tells the save whose holds are its own.
    saver.hooks.reservationUserId = [](mrl::db::Database &) { return 7; };
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(rowsOf("SELECT UserID, RN_Artic FROM SCL_NR ORDER BY 1, 2"), "7 A2 | 8 A1");
}

// 100 - 7 = 93 falls below the minimum of 95. This right works the other way round from most:
// having it spares the user the test, and being denied it brings the test on. The message names
// the balance of 100, not what remains above the minimum.
TEST_P(DocumentSaveTest, TheMinimumStockIsTestedWhenTheRightDemandsIt)
{
    db().exec("UPDATE SCL_ARTC SET MIN_TVRZAP = 95");
    const struct {
        bool denied;
        QStringList asked;
        bool stored;
    } cases[] = {
        {false, {}, true},
        {true,
         {"Введенное количество (7) превышает фактический остаток с учетом минимального товарного запаса (100)!"},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.denied);
        SetRightsQuestion([&c](const QString &code) { return !(c.denied && code == "TST_ZAP_RSH"); });
        TDocEntryModel e;
        prepare(e);
        addLine(e, PageOutgoing, 1, "A1", 7);
        asked.clear();
        TServerDocumentSaver saver(db());
        EXPECT_EQ(saver.SaveDocum(e, PageOutgoing, SaveTagOrdinary), c.stored);
        EXPECT_EQ(asked, c.asked);
        // The first case stores its document, so the second would otherwise start from 93.
        clearDocuments();
    }
}

// The procedures of the suite with a site's AFTER_SAVE that fails.
struct FailingAfterSave final : mrl::db::ProcedureLibrary {
    // Fails in one procedure and leaves the rest to the suite's own, so the document itself is
    // stored as usual.
    const mrl::db::ProcedureFn *find(const QString &name) const override
    {
        if (name.compare("AFTER_SAVE", Qt::CaseInsensitive) == 0)
            return &failing;
        return srv::ProcedureRegistry::instance().find(name);
    }
    mrl::db::ProcedureFn failing = [](mrl::db::ProcContext &) -> mrl::db::ProcResult { throw mrl::Error("нет связи"); };
};

// The same two fields of a line are followed into both places a save can write to, the documents
// and the archive. The id comes from SavedIds, which holds it for either kind of save.
TEST_P(DocumentSaveTest, PointsAndMarksReachTheStoredLines)
{
    const struct {
        int tag;
        const char *number;
        const char *table;
    } cases[] = {{SaveTagOrdinary, "15", "SCL_MOVE"}, {SaveTagArchive, "16", "SCL_ARCM"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        TDocEntryModel e;
        prepare(e);
        e.header(PageOutgoing).number = QString::fromLatin1(c.number);
        addLine(e, PageOutgoing, 1, "A1", 2, {{"BALLS1", 3.5}, {"OS_OTM", "срочно"}});
        TServerDocumentSaver saver(db());
        ASSERT_TRUE(saver.SaveDocum(e, PageOutgoing, c.tag)) << asked.join('\n').toStdString();
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT BALL1, OS_OTM FROM %1 WHERE UNICUM_NUM = :u").arg(QLatin1String(c.table)),
                         {{"u", e.SavedIds.value(0)}}),
                  "3.5 срочно") << asked.join('\n').toStdString();
    }
}

// A bill loaded for correction tells whether its info came while the page
// showed "accounted". With AutorSch2WhoOtmet a new invoice loaded live from
// the bill is marked by the bill's author; without it, or loaded from the
// archive, by nobody.
TEST_P(DocumentSaveTest, ABillLoadedAgainForItsCorrectionOrAnInvoice)
{
    prepare(entry, PageBill);
    addLine(entry, PageBill, 1, "A1", 2);
    entry.header(PageBill).info = "инф";
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageBill)) << asked.join('\n').toStdString();
    const int bill = entry.doc.state(PageBill).DocId;
    // Its info loaded for correction while the page shows "accounted" needs CorrSchInf to be saved.
    for (const bool shown : {true, false}) {
        TDocEntryModel corrected;
        prepare(corrected, PageBill);
        corrected.header(PageBill).accounted = shown;
        ASSERT_TRUE(LoadDocumentInto(corrected, PageBill, db(), {bill, false, false, true}));
        EXPECT_EQ(corrected.doc.state(PageBill).BillInfoAccounted, shown);
    }
    // An author unlike the current user, so the mark on the invoice can only have come from the
    // bill.
    db().exec("UPDATE SCL_NAKL SET FAMILY = 'Петрова' WHERE UNICUM_NUM = :u", {{"u", bill}});
    const struct {
        const char *what;
        bool on;
        int arcLoadState;
        const char *marker;
    } cases[] = {{"on, a live load", true, -1, "Петрова"}, {"off", false, -1, "-"}, {"on, from the archive", true, 1, "-"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TDocEntryModel e;
        prepare(e);
        e.settings.setWindowValue("AutorSch2WhoOtmet", c.on);
        addLine(e, PageOutgoing, 1, "A1", 1);
        // Makes the page look as if the invoice had been loaded from the bill, without going
        // through a load. The next value tells a live load, -1, from one out of the archive.
        e.doc.state(PageOutgoing).SourceDocId = bill;
        e.doc.state(PageOutgoing).ArcLoadState = c.arcLoadState;
        TServerDocumentSaver invoice(db());
        ASSERT_TRUE(invoice.SaveDocument(e, PageOutgoing)) << asked.join('\n').toStdString();
        // A missing mark is written as a dash, because an empty text would not tell a missing
        // value from an empty one.
        EXPECT_EQ(rowsOf("SELECT COALESCE(WHO_OTMET, '-') FROM SCL_NAKL WHERE UNICUM_NUM = :u",
                         {{"u", e.doc.state(PageOutgoing).DocId}}),
                  QString::fromUtf8(c.marker));
    }
}

// "Сохранить как учитываемый с учетом свободного остатка" stores the bill
// unaccounted, then the server takes into the accounting what the free stock
// covers (100 of 150 here); the page starts a new document.
TEST_P(DocumentSaveTest, ABillSavedByTheFreeStockIsAccountedAsFarAsTheStockCovers)
{
    // Both kinds of this save are tried: the second also leaves a copy in the archive, which the
    // count of archive headers tells apart.
    for (const int tag : {int(SaveTagFreeAccounted), int(SaveTagFreeAccountedArchive)}) {
        SCOPED_TRACE(tag);
        clearDocuments();
        TDocEntryModel bill;
        prepare(bill, PageBill);
        bill.header(PageBill).accounted = false;
        addLine(bill, PageBill, 1, "A1", 150);
        TServerDocumentSaver saver(db());
        asked.clear();
        answers = {AnswerOk};
        ASSERT_TRUE(saver.SaveDocum(bill, PageBill, tag)) << asked.join('\n').toStdString();
        ASSERT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
        EXPECT_TRUE(asked.front().startsWith("Сформирован учитываемый счет № ")) << asked.front().toStdString();
        // The page has let go of the stored bill, so the next save from it would not correct that
        // bill.
        EXPECT_EQ(bill.doc.state(PageBill).DocId, -1);
        // Reads the quantity held by the accounted or by the unaccounted bill. The 150 are split
        // into 100 and 50 between the two.
        const auto held = [this](bool accounted) {
            return rowsOf("SELECT M.KOLC_PREDM FROM SCL_NAKL N JOIN SCL_MOVE M ON M.UNICUM_NUM = N.UNICUM_NUM"
                          " WHERE N.STND_UCHET = :a",
                          {{"a", accounted}});
        };
        EXPECT_EQ(held(true) + " / " + held(false), "100 / 50");
        // A bill takes nothing out of the warehouse: the actual balance stays at 100, and the free
        // one goes to 0 through the accounted part.
        EXPECT_EQ(stock(), "100 0");
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ARCN").toInt(), tag == SaveTagFreeAccountedArchive ? 1 : 0);
        // clearDocuments leaves the archive alone, so it is emptied here for the next pass.
        db().exec("DELETE FROM SCL_ARCM");
        db().exec("DELETE FROM SCL_ARCN");
    }
}

// After the button's checks and before its menu: batches by warehouses,
// then the print of PrnBeforeSave; a refused check runs neither.
TEST_P(DocumentSaveTest, BatchesAndThePrintBeforeSavingComeBeforeTheMenu)
{
    entry.settings.setWindowValue("PodborNakl", true);
    entry.settings.setWindowValue("PodborNovok", true);
    // The blanks around the file name are there on purpose: the hook is expected to receive the
    // name without them.
    entry.settings.setPageValue("PrnBeforeSave", PageOutgoing, " перед.rpt ");
    QStringList calls;
    TServerDocumentSaver saver(db());
    saver.hooks.pickBatchesByWarehouses = [&calls](int page) { calls << QStringLiteral("batches %1").arg(page); };
    saver.hooks.printBeforeSave = [&calls](int page, const QString &file) { calls << QStringLiteral("print %1 %2").arg(page).arg(file); };
    // Returning 0 means that nothing was chosen. The save ends there, so the test sees the order
    // of the steps without storing a document.
    saver.hooks.chooseFromMenu = [&calls](const TSaveMenuState &) {
        calls << QStringLiteral("menu");
        return 0;
    };
    entry.settings.setPageValue("SMD", PageOutgoing, -1); // the menu drops down
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing)) << "nothing chosen: nothing saved";
    // The empty page is refused by the checks, and none of the three hooks has been called, the
    // menu included.
    EXPECT_EQ(calls, QStringList{}) << "no goods: refused before either";
    addLine(entry, PageOutgoing, 1, "A1", 1);
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(calls, QStringList({"batches 0", "print 0 перед.rpt", "menu"})) << asked.join('\n').toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0);
}

// A correction's quantity changed without CorrKolic is said as soon as the
// totals change, not only at the save; the load itself says nothing.
TEST_P(DocumentSaveTest, TheTotalsSayAQuantityChangedWithoutTheRight)
{
    addLine(entry, PageOutgoing, 1, "A1", 7);
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    const int id = entry.doc.state(PageOutgoing).DocId;
    // The right is taken away after the first save and in two places, here for the questions about
    // rights and below for the engine. The two lambdas answer opposite questions, "allowed" and
    // "denied".
    SetRightsQuestion([](const QString &code) { return code != QLatin1String("CorrKolic"); });
    TDocEntryModel loaded;
    loaded.doc.open();
    loaded.SelectPage(PageOutgoing);
    prepare(loaded);
    TDocLineEngine engine(loaded, db());
    engine.setDenied([](const QString &code) { return code == QLatin1String("CorrKolic"); });
    engine.lines.hooks.specials = [](const QString &) { return QString(); };
    engine.pricing.specials = engine.lines.hooks.specials;
    engine.stock.reservations = [] { return static_cast<IGetTvrOstatok *>(nullptr); };
    engine.Bind();
    asked.clear();
    ASSERT_TRUE(LoadDocumentInto(loaded, PageOutgoing, db(), {id, false, false, true}));
    // The totals are worked out once with the quantities just loaded. The silence after it shows
    // that a load is not taken for a change.
    engine.RecalcTotals(PageOutgoing);
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    loaded.doc.lines(PageOutgoing).first();
    // 7 becomes 5, and the warning is expected as soon as the line is posted, with no save called.
    ASSERT_TRUE(engine.TypeQuantity(QStringLiteral("5")));
    PostIfEditing(loaded.doc.lines(PageOutgoing));
    EXPECT_TRUE(asked.contains("Изменено количество! Документ не будет сохранен")) << asked.join('\n').toStdString();
}

// With SohrSprUC "DO" a shipped correction of an invoice stores its lines'
// accounting sums at their accounting prices; a new invoice does not.
TEST_P(DocumentSaveTest, AShippedCorrectionStoresItsAccountingSums)
{
    db().exec("UPDATE SCLAD_R SET N_2 = 1104 WHERE ID_SCLAD = 1");
    entry.env.sohrSprUC = "DO";
    entry.doc.values(PageOutgoing).AdditionalInfo.OTGRDATE = "16.03.2026";
    // The accounting prices of one unit. For 4 units they make 6 x 4 = 24 and 0.25 x 4 = 1, the
    // sums expected after the correction.
    addLine(entry, PageOutgoing, 1, "A1", 4, {{"UCH_CENA", 6.0}, {"UCH_VALT", 0.25}});
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    const QString sums = "SELECT SUM_UCHET, SUM_UCVAL FROM SCL_MOVE";
    // The first save stores a new document, which leaves both sums at zero although the setting
    // and the shipping date are already there.
    EXPECT_EQ(rowsOf(sums), "0 0");
    answers = {AnswerYes, AnswerNo};
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(rowsOf(sums), "24 1");
}

// Accounting prices typed in a correction store the lines' accounting sums
// when that correction is saved; typed in another document they do not.
TEST_P(DocumentSaveTest, AccountingPricesTypedInTheCorrectionStoreItsSums)
{
    db().exec("UPDATE SCLAD_R SET N_2 = 1104 WHERE ID_SCLAD = 1");
    addLine(entry, PageOutgoing, 1, "A1", 4, {{"UCH_CENA", 6.0}, {"UCH_VALT", 0.25}});
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    const QString sums = "SELECT SUM_UCHET, SUM_UCVAL FROM SCL_MOVE";
    TPageState &state = entry.doc.state(PageOutgoing);
    // An id that is not the page's document, standing for prices typed while another one was being
    // corrected.
    state.TypedUchPricesDocId = state.DocId + 100;
    answers = {AnswerYes, AnswerNo};
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(rowsOf(sums), "0 0") << "typed in another document";
    // Read from the page again, because the save before this one may have given the document
    // another id.
    state.TypedUchPricesDocId = state.DocId;
    answers = {AnswerYes, AnswerNo};
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(rowsOf(sums), "24 1");
}

// The document is committed before its follow-ups, so a failure in them cannot undo it. The save
// reports success with a warning, and the page stays with the stored document, so that the next
// save corrects it instead of storing a second one.
TEST_P(DocumentSaveTest, AFollowUpThatFailsLeavesOneDocumentWhenSavedAgain)
{
    FailingAfterSave library;
    mrl::db::installProcedureLibrary(&library);
    // The failing follow-up lives in this process only.
    const mrl::db::InProcessProcedures inProcess(db());
    entry.settings.setPageValue("ActionAfterSave", PageOutgoing, "NO");
    // Normally the page would leave correction after the save. The check of DocId below shows that
    // the failed follow-up keeps it there.
    entry.settings.setWindowValue("CorrAfterSave", 0);
    addLine(entry, PageOutgoing, 1, "A1", 7);
    TServerDocumentSaver saver(db());
    QList<quint8> notices;
    SetBroadcastChangeHandler([&](quint8 kind, const QList<int> &, qint16, double, double, quint32) { notices << kind; });
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(asked, QStringList{"Документ сохранен, но дополнительные данные не записаны: нет связи"});
    // The list is compared in full, with its order and its repetition, so a notice added to or
    // dropped from this path shows here.
    EXPECT_EQ(notices, (QList<quint8>{19, 13, 18, 13})) << "the other workstations hear of the stored document";
    EXPECT_GT(entry.doc.state(PageOutgoing).DocId, 0) << "the page corrects the stored document";
    asked.clear();
    answers = {AnswerYes, AnswerNo};
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(asked.first(), "Документ уже был сохранен. Сохранить еще раз?");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1);
    EXPECT_EQ(stock(), "93 93");
    // The handler refers to a local of this test and has to go before that local does.
    SetBroadcastChangeHandler({});
    srv::installProcedures();
}

// With the automatic transfer on, each save of a document asks the entries
// generator for the saved document and says how many entries it made.
TEST_P(DocumentSaveTest, EachSaveMakesTheEntriesOfTheDocumentWhileTheTransferIsAutomatic)
{
    auto recording = std::make_unique<marel::testing::RecordingAccountingEntries>(2);
    // Ownership passes to the program in the next statement; the plain pointer stays good until
    // the generator is replaced at the end of the test.
    marel::testing::RecordingAccountingEntries *calls = recording.get();
    InstallAccountingEntries(std::move(recording));
    const bool automatic = ProgramSettings().accounting.TRANSAUTO;
    ProgramSettings().accounting.TRANSAUTO = true;
    addLine(entry, PageOutgoing, 1, "A1", 7);
    TServerDocumentSaver saver(db());
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing));
    const int id = entry.doc.state(PageOutgoing).DocId;
    EXPECT_EQ(asked, QStringList{"Подготовлено бухгалтерских операций для передачи: 2"});
    answers = {AnswerYes, AnswerNo};
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing));
    // The list was not cleared: the first message stands at 0, the two questions of the second
    // save at 1 and 2, so its own message is at 3.
    EXPECT_EQ(asked.value(3), "Подготовлено бухгалтерских операций для передачи: 2");
    EXPECT_EQ(calls->calls, (QList<std::pair<int, int>>{{1, id}, {1, entry.doc.state(PageOutgoing).DocId}}));
    ProgramSettings().accounting.TRANSAUTO = false;
    asked.clear();
    TDocEntryModel other;
    prepare(other);
    addLine(other, PageOutgoing, 1, "A1", 1);
    EXPECT_TRUE(saver.SaveDocument(other, PageOutgoing));
    EXPECT_EQ(calls->calls.size(), 2) << "no entries without the automatic transfer";
    // The setting and the generator belong to the whole program, and both are put back for the
    // tests that follow.
    ProgramSettings().accounting.TRANSAUTO = automatic;
    InstallAccountingEntries(nullptr);
}

// A transfer saved while the window loads transfers into the registers
// asks whether to; Yes sends the transfer's receipt at the target warehouse
// (stored just before the transfer), No or the setting off send nothing;
// a hall that fails is told and the transfer stays saved as saved.
TEST_P(DocumentSaveTest, ASavedTransferOffersItsReceiptToTheRegisters)
{
    db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (2, 'Торговый зал')");
    const QString question = QStringLiteral("Документы сохранены. Подгрузить данные в кассы?");
    const QString hallFails = QStringLiteral("Торговый зал «Зал»: Сервер Катран 6 не ответил за 5 с на вызов 113");
    const struct {
        const char *what;
        bool autoKatr;
        QList<int> answers;
        bool asked;
        bool sent;
        bool fails = false;
    } cases[] = {
        {"yes sends the receipt", true, {AnswerYes}, true, true},
        {"no sends nothing", true, {AnswerNo}, true, false},
        {"not asked without the setting", false, {AnswerYes}, false, false},
        {"a failing hall is told", true, {AnswerYes, AnswerOk}, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clearDocuments();
        TDocEntryModel transfer;
        prepare(transfer);
        transfer.settings.setWindowValue("AutoKatr", c.autoKatr);
        addLine(transfer, PageOutgoing, 1, "A1", 4);
        TServerDocumentSaver saver(db());
        saver.hooks.selectTransferWarehouse = [] { return 2; };
        QList<int> sent;
        // The id is noted before the failure is thrown, so a hall that fails still counts as
        // having been called. The exception must not reach the caller of the save, which is
        // expected to succeed in all four cases.
        saver.hooks.loadIntoRegisters = [&](int id) {
            sent << id;
            if (c.fails)
                throw mrl::Error(hallFails);
        };
        asked.clear();
        answers = c.answers;
        ASSERT_TRUE(saver.SaveDocum(transfer, PageOutgoing, SaveTagTransfer)) << asked.join('\n').toStdString();
        EXPECT_EQ(asked.contains(question), c.asked) << asked.join('\n').toStdString();
        EXPECT_EQ(asked.contains(hallFails), c.fails) << asked.join('\n').toStdString();
        // The transfer leaves two documents; the one at warehouse 2 is the receipt, and its id is
        // what the registers have to be given.
        const int receipt = db().scalar("SELECT UNICUM_NUM FROM SCL_NAKL WHERE ID_SCLAD = 2").toInt();
        ASSERT_GT(receipt, 0) << "the transfer stores its receipt at the target";
        EXPECT_EQ(sent, c.sent ? QList<int>{receipt} : QList<int>{});
    }
}

TEST_P(DocumentSaveTest, ACashSalePaidAtOnceGetsItsReceiptAndAFailedOneKeepsTheDocument)
{
    struct Case {
        // The name of the call at which the recording printer fails; empty for a printer that
        // works.
        const char *failing;
        QStringList asked;
        bool cash = true;
        QList<int> answers = {};
    };
    const Case cases[] = {
        {"", {"Вы действительно хотите отпечатать чек  об оплате  наличными?", "Отпечатан чек  №1134 об оплате  наличными."}},
        // The receipt's warning is the only message: no saved notice follows.
        {"AddGoodToCheck",
         {"Вы действительно хотите отпечатать чек  об оплате  наличными?", "Ошибка ФР при печати, чек  №1134 аннулирован!"}},
        {"CloseCheck",
         {"Вы действительно хотите отпечатать чек  об оплате  наличными?", "Ошибка ФР при печати, чек  №1134 аннулирован!"}},
        // Kind 4 pays a non-cash invoice too and prints its receipt.
        {"", {"Вы действительно хотите отпечатать чек  об оплате  наличными?", "Отпечатан чек  №1134 об оплате  наличными."}, false},
        // A receipt declined leaves the invoice paid and the page new, without a message.
        {"", {"Вы действительно хотите отпечатать чек  об оплате  наличными?"}, true, {AnswerNo}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 cash %2 answers %3").arg(QLatin1String(c.failing)).arg(c.cash).arg(c.answers.size()).toStdString());
        clearDocuments();
        TDocEntryModel sale;
        prepare(sale);
        sale.settings.setPageValue("OplD", PageOutgoing, 4); // paid at once, with its receipt
        sale.header(PageOutgoing).cash = c.cash;
        // An empty script prints the receipt: the question offers no Cancel, so the fixture
        // presses its first button. Only the case with an explicit No declines.
        answers = c.answers;
        addLine(sale, PageOutgoing, 1, "A1", 3, {{"NALOG1_PROC", 20.0}, {"NALOG1_SUM", 5.0}});
        tvrx::testing::TRecordingFiscal fiscal;
        fiscal.failing = QString::fromLatin1(c.failing);
        SetFiscalRegistrSource([&fiscal] { return &fiscal; });
        // Stands for the window where the cashier types the money received; 30 is exactly the
        // price of 3 units at 10.
        SetFiscalCashInput([](const QString &, const QString &, QString &text) {
            text = "30";
            return true;
        });
        TServerDocumentSaver saver(db());
        int newDocument = -1;
        saver.hooks.newDocument = [&](int page) { newDocument = page; };
        asked.clear();
        ASSERT_TRUE(saver.SaveDocument(sale, PageOutgoing)) << asked.join('\n').toStdString();
        // The printer is a local of this pass, so its source is taken away before the pass ends.
        SetFiscalRegistrSource({});
        SetFiscalCashInput({});
        // Stored and paid whatever the printer did.
        EXPECT_EQ(rowsOf("SELECT NOT_NAL, OPLATA_SCH, SUM_POR FROM SCL_NAKL"), c.cash ? "true true 30" : "false true 30");
        EXPECT_TRUE(sale.doc.state(PageOutgoing).Saved);
        EXPECT_EQ(asked, c.asked);
        if (c.answers.isEmpty())
            EXPECT_EQ(fiscal.calls.value(1).toStdString(), "AddGoodToCheck 1|A1|||10|3|0|5|0|c");
        else
            EXPECT_TRUE(fiscal.calls.filter("BeginCheck").isEmpty()) << fiscal.calls.join(u'|').toStdString();
        // A receipt that failed halfway is cancelled on the printer, and one that went through is
        // not. Declining the receipt cancels nothing either.
        EXPECT_EQ(fiscal.calls.contains("CancelCheck"), !QString::fromLatin1(c.failing).isEmpty());
        // The page is renewed whether the receipt was printed, failed or declined; the failure is
        // told in a message and does not hold the page.
        EXPECT_EQ(newDocument, int(PageOutgoing));
    }
}

// A receipt filled from a supplier-order shipment: its save links the
// stored lines to their sources in the same transaction, so a link that
// fails leaves no document behind either.
TEST_P(DocumentSaveTest, ReceiptFromAShipmentIsLinkedInTheSave)
{
    prepare(entry, PageIncoming);
    entry.header(PageIncoming).sender = "Альфа";
    addLine(entry, PageIncoming, 1, "A1", 5, {{"PARTIA", "S1"}, {"PPRIM", "Без заявки"}});
    // Ties one line of the receipt to its source in the supplier's order. The article and the note
    // repeat those of the line added above, and the shipment number 9 repeats the page's
    // ShipmentSourceId.
    TLinfSCMFields link;
    link.sdp_sde_id = "31";
    link.sdp_pr_id = link.soi_pr_id = "101";
    link.sdp_swb_id = "9";
    link.article = "A1";
    link.note = "Без заявки";
    entry.ShipmentLinks = {link};
    entry.doc.state(PageIncoming).ShipmentSourceId = 9;
    TServerDocumentSaver saver(db());

    // The letter O stands between the digits, so the text cannot become a number and the link
    // breaks after the document has been written.
    entry.ShipmentLinks[0].soi_pr_id = "1O1"; // not a number: the link fails
    EXPECT_FALSE(saver.SaveDocument(entry, PageIncoming));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0) << asked.join('\n').toStdString();
    EXPECT_TRUE(asked.contains("Сбой при связывании с SCM. Нажмите ОК и сообщите системному администратору"));
    // The page must not keep the id of a document that was rolled back, or the second try would
    // set out to correct something that does not exist.
    EXPECT_LE(entry.doc.state(PageIncoming).DocId, 0);

    entry.ShipmentLinks[0].soi_pr_id = "101";
    asked.clear();
    ASSERT_TRUE(saver.SaveDocument(entry, PageIncoming)) << asked.join('\n').toStdString();
    // The link points at the stored line by its record number, so the join proves that it belongs
    // to the line of this receipt.
    EXPECT_EQ(rowsOf("SELECT M.NAME_PREDM, T.soi_pr_id, T.soi_swb_id FROM SCM_TOMOVE T JOIN SCL_MOVE M ON M.RECNO = T.RECNO"),
              "A1 101 9")
        << rowsOf("SELECT ARTICUL, PARTIA, PPRIM FROM SCL_SROK").toStdString() << " / "
        << rowsOf("SELECT NAME_PREDM, PARTIA, SROK FROM SCL_MOVE").toStdString();
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(DocumentSaveTest, ASavedReceiptMakesItsCostDocumentsAnewEachTime)
{
    costReceipt();
    TIncludedCosts &costs = entry.doc.state(PageIncoming).Costs;
    // Makes the page look as if the costs had just been entered. State 2 asks the next save to
    // create the cost documents, and a successful one sets it to 1. The three lists run side by
    // side: names and two columns of amounts.
    const auto prepared = [&costs](const QString &name, double rub) {
        costs.accountingState = 2;
        costs.invoices = {{name}, {rub}, {0.0}};
    };
    const QString transport = "SELECT M.SUM_PREDM FROM SCL_MOVE M WHERE M.NAME_PREDM = 'ТР'";
    TServerDocumentSaver saver(db());
    prepared("Транспорт", 100);
    answers = {AnswerYes, AnswerOk};
    ASSERT_TRUE(saver.SaveDocument(entry, PageIncoming)) << asked.join('\n').toStdString();
    EXPECT_EQ(asked, QStringList({"Создать накладные по дополнительным расходам?", "Создано новых документов доп. расходов: 1"}));
    EXPECT_EQ(costs.accountingState, 1);
    EXPECT_EQ(rowsOf(transport), "100");

    // Corrected with other costs: the old document goes, after the commit said.
    asked.clear();
    prepared("Транспорт", 150);
    // Save again, no archive copy, create the cost documents, then an OK for each of the two
    // messages.
    answers = {AnswerYes, AnswerNo, AnswerYes, AnswerOk, AnswerOk};
    ASSERT_TRUE(saver.SaveDocument(entry, PageIncoming));
    EXPECT_EQ(asked.mid(2), QStringList({"Создать накладные по дополнительным расходам?", "Удалено старых документов доп.расходов: 1",
                                         "Создано новых документов доп. расходов: 1"}));
    EXPECT_EQ(rowsOf(transport), "150");

    // A failure keeps the receipt and the old cost document, and says so.
    asked.clear();
    // No goods of the cost kind have this name, so making the new document fails after the receipt
    // has been stored.
    prepared("Нет такой", 5);
    answers = {AnswerYes, AnswerNo, AnswerYes, AnswerOk};
    EXPECT_TRUE(saver.SaveDocument(entry, PageIncoming));
    EXPECT_EQ(asked.last(), "Документ сохранен, но дополнительные данные не записаны: Статья расходов «Нет такой» не найдена"
                            " среди товаров вида «ДОПРАСХ» склада");
    // The old cost document is still there: its removal and the making of the new one stand or
    // fall together.
    EXPECT_EQ(rowsOf(transport), "150");
    EXPECT_EQ(costs.accountingState, 2) << "the next save tries again";
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 2);
}

TEST_P(DocumentSaveTest, PerDocumentCostSettingsTakeTheReceiptsKeyAtItsSave)
{
    // Restores the flags and clears the waiting key in its destructor, so this also happens when
    // an ASSERT leaves the test early. The copy is taken when the object is made, which is why it
    // stands before the first change.
    struct FlagsBack {
        TProgramFlags flags = ProgramFlags();
        ~FlagsBack() { ProgramFlags() = flags, PendingCostSettingsKey().clear(); }
    } back;
    ProgramFlags().additionalCosts = true;
    // Settings typed before the receipt exists lie under a provisional key. The save moves them to
    // the key made from the document's creation date and empties this one.
    PendingCostSettingsKey() = "2026-03-15 08:00:00.000";
    WriteSharedConfigRow(db(), PendingCostSettingsKey(), "Name3=Пошлина\r\n");
    costReceipt();
    TIncludedCosts &costs = entry.doc.state(PageIncoming).Costs;
    costs.accountingState = 2;
    costs.invoices = {{"Транспорт"}, {100.0}, {0.0}};
    TServerDocumentSaver saver(db());
    answers = {AnswerYes, AnswerOk};
    ASSERT_TRUE(saver.SaveDocument(entry, PageIncoming)) << asked.join('\n').toStdString();
    EXPECT_EQ(asked, QStringList({"Создать накладные по дополнительным расходам?", "Создано новых документов доп. расходов: 1"}));
    EXPECT_TRUE(PendingCostSettingsKey().isEmpty());
    // Finds the row by its contents and compares the key it now lies under. A document without a
    // key would give "none" and fail the comparison.
    EXPECT_EQ(rowsOf("SELECT CF_DESCR FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_UST LIKE 'Name3%'"),
              srv::DocCreateDateKey(db(), entry.doc.state(PageIncoming).DocId).value_or("none"));

    // The corrected receipt's invoices again, with no settings waiting: the save asks to check them.
    asked.clear();
    // The first save set the state to 1; without this the second would not offer to create the
    // documents. The cost invoices are still on the page from before.
    costs.accountingState = 2;
    answers = {AnswerYes, AnswerNo, AnswerYes, AnswerOk, AnswerOk, AnswerOk};
    ASSERT_TRUE(saver.SaveDocument(entry, PageIncoming));
    EXPECT_EQ(asked.mid(2), QStringList({"Создать накладные по дополнительным расходам?", "Проверьте установки доп.расходов!",
                                         "Удалено старых документов доп.расходов: 1", "Создано новых документов доп. расходов: 1"}));
}

// Names the database engines the tests of this fixture run on. googletest takes in the tests of
// the suite whether they are defined before or after this point, so the one below runs as well.
MAREL_DB_ENGINES(DocumentSaveTest);

} // namespace

namespace {

// What a stored receipt writes after its save, each on its setting: its
// bar codes, its retail prices, the link of a document merged into it; a
// site procedure the server does not have is never called.
TEST_P(DocumentSaveTest, TheFollowUpsOfASavedReceiptFollowTheirSettings)
{
    // A document merged into the receipt, stored before it.
    addLine(entry, PageOutgoing, 1, "A1", 1);
    // Stored as an invoice from the fixture's own page, so its id exists when the receipts below
    // are linked to it.
    TServerDocumentSaver first(db());
    ASSERT_TRUE(first.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    const int merged = entry.doc.state(PageOutgoing).DocId;

    const struct {
        const char *what;
        bool saveZagr;
        QString barcodeField, retailField;
        QString links, codes, price;
    } cases[] = {
        {"nothing asked", false, "", "", "0", "0", "0"},
        {"linked to the merged document", true, "", "", "1", "0", "0"},
        {"its bar codes from a line field", false, "S50P", "", "0", "4600000000017 A1", "0"},
        {"its retail price into the goods book", false, "", "BALL1", "0", "0", "12.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The traces of the previous case are removed, but not the documents: the receipts pile up
        // over the cases, and the checks look only at the tables cleared here.
        db().exec("DELETE FROM SCL_LINK");
        db().exec("DELETE FROM SCL_CODE");
        db().exec("UPDATE SCL_ARTC SET BALL1 = 0");
        TDocEntryModel e;
        prepare(e, PageIncoming);
        e.header(PageIncoming).sender = "Альфа";
        e.settings.setWindowValue("SaveZagr", c.saveZagr);
        e.settings.setWindowValue("Inf2SclTov", true); // asks r_smart_split2, which the server has not
        e.settings.setWindowValue("FRoznNacen", c.retailField);
        e.env.barCodFromField = c.barcodeField;
        e.doc.state(PageIncoming).LoadedDocIds = {merged};
        // The line carries the bar code and the retail price in all four cases, so whether they
        // are written depends on the settings alone.
        addLine(e, PageIncoming, 1, "A1", 2, {{"S50P", "4600000000017"}, {"BALL1", 12.5}});
        TServerDocumentSaver saver(db());
        asked.clear();
        ASSERT_TRUE(saver.SaveDocum(e, PageIncoming, SaveTagOrdinary)) << asked.join('\n').toStdString();
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_LINK"), c.links);
        // With no bar code stored the query gives an empty text and not a zero; the "0" in the
        // table is only a sign for that.
        EXPECT_EQ(rowsOf("SELECT BARCODE, ARTIC FROM SCL_CODE"), c.codes == "0" ? QString() : c.codes);
        EXPECT_EQ(rowsOf("SELECT BALL1 FROM SCL_ARTC WHERE COD_ARTIC = 'A1'"), c.price);
        for (const QString &text : asked)
            EXPECT_FALSE(text.startsWith("Документ сохранен, но")) << text.toStdString();
    }
}

} // namespace
