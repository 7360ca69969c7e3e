/*
 * Gives the evaluator its document, rounding, date, price and debt functions and holds the state
 * that tells them which page to read. That state is one static pair: a callback handed in by the
 * entry window, and an optional page that TPrintPageScope sets for a print job and that wins while
 * it is set. The sum functions ask CurrentValuePage at the moment of the call and walk its line
 * table by row and slot. RegisterDocumentValueFunctions ties the functions to their places; they
 * take arguments from TEvalArgs and leave the answer in its result, while arguments of a wrong
 * kind mostly raise an evaluator error.
 */
#include "tvrx_cs/documents/model/ValueFunctions.h"

#include "client/ConfigType.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/PartnerDebt.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/DocumentTaxes.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/documents/model/EntrySettings.h"

#include <cmath>

namespace tvrx {

using namespace mrl::eval;

namespace {

// Both members may be empty together; CurrentValuePage then answers a page whose lines pointer is
// null, which the sum functions must test before use.
struct PageSources {
    TValuePageSource entry;
    std::optional<TValuePage> printing; // the page of the print job running
};

// A function-local static is built at the first call, so a source may be set during start-up
// whatever the order in which other globals are built.
PageSources &pageSources()
{
    static PageSources sources;
    return sources;
}

// The sum of Field over the visible rows, read without moving the cursor
// (the edit buffer of a line being edited counts as it stands).
double sumField(const mrl::data::DataSet &lines, const QString &field)
{
    if (!lines.isActive())
        return 0;
    // The name is looked up once before the loop; rows are then read by slot number, which leaves
    // the current row alone.
    const int slot = lines.fieldByName(field).slot();
    double sum = 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        sum += lines.rowValue(row, slot).toDouble();
    return sum;
}

// Accounts are compared by the first six characters of the normalized code, so two codes that
// differ only after the sixth count as the same account.
QString accountKey(const QString &text) { return NormalizeAccountCode(text).left(6); }

void needNumberArg(TEvalArgs &a)
{
    a.need(1);
    a.needKind(0, ekNumber);
}

// A string first argument, error 12 also when it is missing.
const QString &stringArg(TEvalArgs &a)
{
    if (a.count() < 1)
        RaiseEvalError(12);
    a.needKind(0, ekString);
    // The reference points into the argument list, so it may be used only as long as the arguments
    // live.
    return a[0].text;
}

void needTwo(TEvalArgs &a, TEvalKind first, TEvalKind second)
{
    // More than two arguments are refused as well as fewer, and the count is tested first so that
    // a[1] exists when its kind is checked.
    if (a.count() != 2)
        RaiseEvalError(11);
    a.needKind(0, first);
    a.needKind(1, second);
}

void fnTrgNacen(TEvalArgs &a)
{
    // Set before the checks, so each early return answers 0. A missing or non-numeric argument
    // therefore gives 0 here, where the rounding and date functions raise an error.
    SetEvalNumber(a.result, 0);
    const TValuePage page = CurrentValuePage();
    if (!page.lines || a.count() < 1 || a[0].kind != ekNumber)
        return;
    // The number 2 picks the currency columns and other numbers the SUM_PREDM and SUM_UCHET pair.
    // With 1200 in SUM_PREDM and 900 in SUM_UCHET over the page, an argument of 1 gives 300.
    const bool currency = a[0].number == 2;
    const double sale = sumField(*page.lines, currency ? QStringLiteral("SUMvalTOVAR") : QStringLiteral("SUM_PREDM"));
    const double cost = sumField(*page.lines, currency ? QStringLiteral("SUM_UCVAL") : QStringLiteral("SUM_UCHET"));
    SetEvalNumber(a.result, sale - cost);
}

void fnTrgNacTime(TEvalArgs &a)
{
    if (a.count() >= 1)
        a.needKind(0, ekString);
    SetEvalNumber(a.result, 0);
}

void fnRounded(TEvalArgs &a, double (*round)(double))
{
    needNumberArg(a);
    SetEvalNumber(a.result, round(double(a[0].number)));
}

void fnFormatted(TEvalArgs &a, QString (*format)(int, int, double), int digits)
{
    needNumberArg(a);
    // The formatter is asked for a width of 20; trimmed() takes off the blanks at both ends, so
    // the text goes into a form without padding.
    SetEvalString(a.result, format(20, digits, double(a[0].number)).trimmed());
}

void fnInt(TEvalArgs &a)
{
    needNumberArg(a);
    // Cuts towards zero instead of rounding down: 2.7 gives 2 and -2.7 gives -2.
    SetEvalNumber(a.result, std::truncl(a[0].number));
}

void fnDateDiffDays(TEvalArgs &a)
{
    needTwo(a, ekDate, ekDate);
    // Second date minus first, so the result is negative when the first one is later.
    SetEvalNumber(a.result, (long double)a[1].date - (long double)a[0].date);
}

void fnDateAddDays(TEvalArgs &a)
{
    needTwo(a, ekDate, ekNumber);
    // The number is added as it is, without rounding: a negative one goes back in time and a
    // fraction stays in the result.
    SetEvalDate(a.result, double((long double)a[0].date + a[1].number));
}

double currencyRate(mrl::db::Database db, const QString &code)
{
    // A currency the user declines to add counts at rate 1; a rate asked
    // for and cancelled stops the job (nothing is priced with a made-up rate).
    QString related;
    if (!FindCurrencyCode(db, code, related)) {
        try {
            AddCurrencyDialog(db, code, related);
        } catch (const mrl::Abort &) {
            return 1;
        }
    }
    bool failed = false;
    // Stands outside the try above, so an Abort raised here reaches the caller instead of turning
    // into rate 1.
    return CalcCurrencyRate(db, code, failed, QDate::currentDate());
}

QString debtText(mrl::db::Database db, const QString &argument)
{
    // The text splits at the first percent sign: "ABC%USD" asks for the debt of "ABC" in "USD". At
    // most four characters after the sign are taken as the currency; without a sign the whole text
    // is the organisation and the currency stays empty.
    const qsizetype percent = argument.indexOf(QLatin1Char('%'));
    const QString org = percent < 0 ? argument : argument.left(percent);
    const QString currency = percent < 0 ? QString() : argument.mid(percent + 1, 4);
    // The context is filled inside the try too, so a failure while reading the interface mode also
    // prints as nothing.
    try {
        TPartnerDebtContext context;
        context.allWarehouses = Config().allWarehouses;
        context.warehouseIds = Config().warehouseIds;
        context.interfaceMode = GetTmpInterface(db);
        context.today = QDate::currentDate();
        return GetPartnerDebtText(db, org, currency, context);
    } catch (const std::exception &) {
        return {}; // a debt that cannot be computed prints as nothing
    }
}

} // namespace

// The source is kept and called later, so whatever it captured must live until another source, or
// an empty one, replaces it.
void SetEntryPageSource(TValuePageSource source) { pageSources().entry = std::move(source); }

TValuePage CurrentValuePage()
{
    const PageSources &s = pageSources();
    if (s.printing)
        return *s.printing;
    // Calling an empty std::function throws, hence the test; the default page has null lines.
    return s.entry ? s.entry() : TValuePage();
}

TValuePage EntryValuePage(TDocEntryModel &entry, int page)
{
    // Holds a pointer to the entry's own table, so the page must not outlive the entry. The
    // account is a copy, and a later change of the header shows only in a page made anew.
    return TValuePage{&entry.doc.lines(page), entry.header(page).account};
}

EvalDocumentSums PageDocumentSums(const TDocTotals &totals)
{
    // Filled by position: the order here must follow the order of the fields in EvalDocumentSums.
    return EvalDocumentSums{totals.sum, totals.tax, totals.valSum, totals.taxPercent};
}

// The initialisers save the page and sums in force before the body replaces them, so scopes can
// nest: an inner job gives back the outer job's page, and the outermost gives back an empty
// optional, which returns the functions to the entry window.
TPrintPageScope::TPrintPageScope(const TValuePage &page, const EvalDocumentSums &sums)
    : m_page(pageSources().printing), m_sums(DocumentSums())
{
    pageSources().printing = page;
    DocumentSums() = sums;
}

EvalDocumentSums EntryPageSums(const TDocEntryModel &entry, int page)
{
    const TDocValues &v = entry.doc.values(page);
    // Sums the lines afresh with the page's own rates and decimals, so no TDocLineEngine is
    // needed, whereas PrintEntryPage takes the totals from the engine.
    return PageDocumentSums(SumLines(entry.doc.lines(page), double(v.Tax1Rate), double(v.Tax2Rate), v.RubDigits, TotalsAll));
}

TPrintPageScope::~TPrintPageScope()
{
    // Puts back the saved copies, which is right only when scopes end in the reverse order of
    // their creation, as local variables do.
    pageSources().printing = m_page;
    DocumentSums() = m_sums;
}

void PrintEntryPage(TDocEntryModel &entry, const TDocLineEngine &engine, int page, bool preview)
{
    // The optional lets a page number outside the range go to the printing service without a
    // scope; the functions then keep the page they had. When set, the scope ends after
    // PrintDocument returns or throws.
    std::optional<TPrintPageScope> job;
    if (page >= 0 && page < DocPageCount)
        job.emplace(EntryValuePage(entry, page), PageDocumentSums(engine.totals(page)));
    EntryServices().printing->PrintDocument(entry, page, preview);
}

void SumLinesByAccount(TEvalArgs &args, const QString &field)
{
    SetEvalNumber(args.result, 0);
    const TValuePage page = CurrentValuePage();
    if (!page.lines || !page.lines->isActive())
        return;
    const mrl::data::DataSet &lines = *page.lines;
    // An absent or non-string argument is no error here: it asks for the sum over the whole page.
    if (args.count() < 1 || args[0].kind != ekString) {
        SetEvalNumber(args.result, sumField(lines, field));
        return;
    }
    const QString wanted = accountKey(args[0].text);
    // A line without an account of its own belongs to the document's account.
    const bool header = wanted == accountKey(page.account);
    const int account = lines.fieldByName(QStringLiteral("BUH_SCHET")).slot();
    const int value = lines.fieldByName(field).slot();
    double sum = 0;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString own = accountKey(lines.rowValue(row, account).toString());
        // The key "000" marks a line without an account. If the document's account has key K and
        // the lines hold 100 under "000" and 50 under K, asking for K gives 150, while asking for
        // a third account takes neither.
        if (own == wanted || (header && own == QLatin1String("000")))
            sum += lines.rowValue(row, value).toDouble();
    }
    SetEvalNumber(args.result, sum);
}

std::optional<TStatePrice> GetStatePriceReg(mrl::db::Database db, const QString &article)
{
    // Sorted by ID, so among several rows of that price name the one with the lowest ID answers.
    mrl::db::Query q(db, QStringLiteral("SELECT RUB_PRICE, DATE_PRICE FROM SCL_PRIC"
                                        " WHERE COD_ARTIC = :a AND NAME_PRICE = :n ORDER BY ID"));
    q.bind(QStringLiteral("a"), article);
    q.bind(QStringLiteral("n"), QStringLiteral("Цена гос.регистрации"));
    q.exec();
    if (!q.next())
        return std::nullopt;
    // Copied out before the loop below moves the query on, as the values belong to the row it
    // stands on.
    TStatePrice price{q.value(0).toDouble(), q.value(1).toDate()};
    // The first row answers; the rest is read off so the result closes.
    while (q.next())
        continue;
    return price;
}

// The lambdas that need the company keep a copy of Database and call it at each evaluation, so no
// connection is taken while registering.
void RegisterDocumentValueFunctions(std::function<mrl::db::Database()> database)
{
    RegisterEvalFunction(place::SumSch, [](TEvalArgs &a) { SumLinesByAccount(a, QStringLiteral("SUM_PREDM")); });
    RegisterEvalFunction(place::UchDoc, [](TEvalArgs &a) { SumLinesByAccount(a, QStringLiteral("SUM_UCHET")); });
    RegisterEvalFunction(place::TrgNacen, fnTrgNacen);
    RegisterEvalFunction(place::TrgNacTime, fnTrgNacTime);
    RegisterEvalFunction(place::Rdn, [](TEvalArgs &a) { fnRounded(a, RoundSum); });
    RegisterEvalFunction(place::Krdn, [](TEvalArgs &a) { fnRounded(a, RoundQty); });
    // The decimals are read inside the lambda, so a changed setting counts from the next
    // evaluation without registering again.
    RegisterEvalFunction(place::Rdu, [](TEvalArgs &a) { fnFormatted(a, FormatSum, DecimalsSettings().Znak_drb); });
    RegisterEvalFunction(place::Krdu, [](TEvalArgs &a) { fnFormatted(a, FormatQty, DecimalsSettings().Colc_drb); });
    RegisterEvalFunction(place::Vrdu, [](TEvalArgs &a) { fnFormatted(a, FormatSum, DecimalsSettings().Valt_drb); });
    RegisterEvalFunction(place::Int, fnInt);
    RegisterEvalFunction(place::DateDiffDays, fnDateDiffDays);
    RegisterEvalFunction(place::DateAddDays, fnDateAddDays);
    RegisterEvalFunction(place::TekCurs, [database](TEvalArgs &a) {
        const QString &code = stringArg(a);
        SetEvalNumber(a.result, currencyRate(database(), code));
    });
    RegisterEvalFunction(place::RegPrice, [database](TEvalArgs &a) {
        const std::optional<TStatePrice> p = GetStatePriceReg(database(), stringArg(a));
        // An article without such a price gives 0, which a form cannot tell from a price of 0.
        SetEvalNumber(a.result, p ? p->price : 0);
    });
    RegisterEvalFunction(place::RegDate, [database](TEvalArgs &a) {
        const std::optional<TStatePrice> p = GetStatePriceReg(database(), stringArg(a));
        // A row with an empty date yields an invalid QDate; it becomes 0, as does a missing price,
        // and is not passed to the conversion.
        SetEvalDate(a.result, p && p->date.isValid() ? EvalDateOf(p->date) : 0);
    });
    RegisterEvalFunction(place::DolgOrg, [database](TEvalArgs &a) {
        const QString &argument = stringArg(a);
        SetEvalString(a.result, debtText(database(), argument));
    });
    RegisterEvalFunction(place::IdScl, [](TEvalArgs &a) { SetEvalNumber(a.result, Config().GetWarehouseId(0)); });
}

} // namespace tvrx
