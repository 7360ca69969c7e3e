/*
 * Loads a stored document by its number and prepares all a print form reads: the header object,
 * the line list and the in-memory table free.db. LoadDocForPrint reads header, requisites and
 * lines through procedures, fills the header, turns each line into a free.db row with
 * AppendFreeDbLine, then adds the tax totals to the header. TDataModuleReePrn holds the table and
 * the document's kind. It also saves the shared document sums when made and puts them back when
 * destroyed, so the sums of a loaded document hold only during the module's life.
 */
#include "tvrx_cs/documents/model/DocForPrint.h"

#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/DocumentLoad.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LinePricing.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/documents/model/ShipperRequisites.h"

#include "client/NumberWords.h"
#include "client/ProgramSettings.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/Procedure.h"
#include "server/documents/StockTestRule.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <unordered_map>

namespace tvrx {

namespace {

using mrl::data::FieldType;

// The one registered module, not owned here: CreateReePrnModule sets it and the module's
// destructor clears it. A module constructed directly is never registered.
TDataModuleReePrn *&activePrintModule()
{
    static TDataModuleReePrn *active = nullptr;
    return active;
}

// The order of the add calls is the order of values in a row, since rows are stored by position.
// One call gives all its space-separated names the same type and size.
QList<mrl::data::ColumnInfo> freeDbColumns()
{
    QList<mrl::data::ColumnInfo> c;
    const auto add = [&c](const char *names, FieldType type, int size = 0) {
        for (const QString &name : QString::fromLatin1(names).split(u' '))
            c.append({name, type, size});
    };
    add("NUM_PREDM", FieldType::Integer);
    add("NAME_PREDM", FieldType::String, 20);
    add("nametovar", FieldType::String, 200);
    add("TREB_PREDM KOLC_PREDM CENA_PREDM Nacenka CENA_NACEN sum_no_tax nalogMONEY", FieldType::Float);
    add("CENA_VALUT", FieldType::Currency);
    add("SUM_PREDM sumvaltovar", FieldType::Float);
    add("codvalut", FieldType::String, 4);
    add("FactOstatok SvobOstatok KOLC_PREDM_FAS CENA_PREDM_FAS CENA_VALUT_FAS NALOGVALUT NALOG1_PROC NALOG2_PROC "
        "NALOG1_SUM NALOG2_SUM CENA_NACEN_VALT",
        FieldType::Float);
    add("BUH_SCHET", FieldType::String, 6);
    add("FASOVKA sumval_no_tax", FieldType::Float);
    add("primaryNal1 primaryNal2", FieldType::Bool);
    add("EDIN_IZMER", FieldType::String, 10);
    add("NALOG1_VAL NALOG2_VAL MIN_PARTIA SUM_UCHET SUM_UCVAL", FieldType::Float);
    add("memo_name", FieldType::Memo);
    add("NAL_PROD NAL_PR_RUB NAL_PR_VAL", FieldType::Float);
    add("NDS_TORGN", FieldType::Bool);
    add("UCH_CENA UCH_VALT CENA_ROZN SUM_ROZN", FieldType::Float);
    add("DOP2_ARTIC", FieldType::String, 60);
    add("EDIN_RZM", FieldType::String, 5);
    add("DLINA_ARTIC SHIRIN_ART VYSOTA_ART VES_EDINIC", FieldType::Float);
    add("OKDP_ARTIC PARTIA", FieldType::String, 60);
    add("SROK_GODN", FieldType::Date);
    add("PART_OST", FieldType::Float);
    add("TEST_FACT TEST_SVOB", FieldType::Bool);
    add("ID_SCLAD", FieldType::Integer);
    add("NAME_SCLAD", FieldType::String, 60);
    add("NEW_OST P1 P2 PP1 PP2 PP3 PP4", FieldType::Float);
    add("PPRIM", FieldType::String, 254);
    add("BALL5 BALLS5", FieldType::Float);
    add("N_GTD", FieldType::String, 30);
    add("BALLS1 BALLS2 BALLS3 BALLS4", FieldType::Float);
    add("DOP3_ARTIC", FieldType::String, 255);
    add("BALL1 BALL2 BALL3 BALL4", FieldType::Float);
    add("TIP_TOVR", FieldType::String, 10);
    add("TVR_ACT", FieldType::Integer);
    add("SKID_TXT", FieldType::String, 200);
    add("S50P", FieldType::String, 50);
    add("S75P", FieldType::String, 75);
    add("S100P", FieldType::String, 100);
    add("CENA_NDS CENA_VAL_NDS TNP_VAL", FieldType::Float);
    add("OS_OTM PRE_OO", FieldType::String, 32);
    add("COUNTRY POSTAV", FieldType::String, 50);
    add("NGROUP_TVR NGROUP_TV2 NGROUP_TV3 NGROUP_TV4 NGROUP_TV5 NGROUP_TV6", FieldType::String, 30);
    return c;
}

// Built once and shared by the providers and by TFreeDbRow, so positions found by name fit the
// tables the rows are added to.
const QList<mrl::data::ColumnInfo> &freeDbLayout()
{
    static const QList<mrl::data::ColumnInfo> columns = freeDbColumns();
    return columns;
}

// One free.db row under construction, by column name.
class TFreeDbRow {
public:
    // Starts with one empty value for each column; what is never set stays empty, and num reads it
    // as 0.
    TFreeDbRow() : m_values(freeDbLayout().size()) {}
    void set(const char *name, const QVariant &value) { m_values[indexOf(name)] = value; }
    double num(const char *name) const { return m_values[indexOf(name)].toDouble(); }
    const QVariantList &values() const { return m_values; }

private:
    static int indexOf(const char *name)
    {
        // Names come as literals: each address is looked up by its text once.
        thread_local std::unordered_map<const char *, int> byAddress;
        // The key is the pointer, not the text, so names must be string literals. A reused buffer
        // holding another name would return the column found for its former text.
        const auto known = byAddress.find(name);
        if (known != byAddress.end())
            return known->second;
        return byAddress.emplace(name, indexOfText(name)).first->second;
    }
    static int indexOfText(const char *name)
    {
        static const QHash<QString, int> byName = [] {
            QHash<QString, int> names;
            const auto &columns = freeDbLayout();
            for (int i = 0; i < columns.size(); ++i)
                names.insert(columns[i].name.toUpper(), i);
            return names;
        }();
        // Both sides are upper-cased, so "nalogMONEY" finds its column in any spelling of case. An
        // unknown name raises before anything is cached, so a mistyped literal shows at the first
        // use.
        const QString wanted = QString::fromLatin1(name).toUpper();
        const auto found = byName.constFind(wanted);
        if (found == byName.constEnd())
            throw mrl::InternalError(QStringLiteral("free.db has no column %1").arg(wanted));
        return *found;
    }
    QVariantList m_values;
};

// Copied as the lines procedure gives them: free.db column <- row column.
const std::pair<const char *, const char *> kFreeDbCopied[] = {
    {"TREB_PREDM", "KOLTREB_PR"},  {"NAME_PREDM", "NAME_PREDM"}, {"nametovar", "NAME_ARTIC"},
    {"memo_name", "NAME_ARTIC"},   {"BUH_SCHET", "SCHET_ART"},   {"EDIN_IZMER", "EDIN_IZMER"},
    {"codvalut", "COD_VALUT"},     {"ID_SCLAD", "ID_SCLAD"},     {"TIP_TOVR", "TIP_TOVR"},
    {"MIN_PARTIA", "MIN_PARTIA"},  {"DLINA_ARTIC", "DLINA_ART"}, {"SHIRIN_ART", "SHIRIN_ART"},
    {"VYSOTA_ART", "VYSOTA_ART"},  {"VES_EDINIC", "VES_EDINIC"}, {"EDIN_RZM", "RAZM_IZMER"},
    {"DOP2_ARTIC", "DOP1_ARTIC"},  {"DOP3_ARTIC", "DOP3_ARTIC"}, {"OKDP_ARTIC", "OKDP_ARTIC"},
    {"OS_OTM", "OS_OTM"},          {"NAME_SCLAD", "NAME_SCLAD"}, {"BALLS1", "BALLS1"},
    {"BALLS2", "BALLS2"},          {"BALLS3", "BALLS3"},         {"BALLS4", "BALLS4"},
    {"POSTAV", "DOP2_ARTIC"},      {"NGROUP_TVR", "NGROUP_TVR"}, {"NGROUP_TV2", "NGROUP_TV2"},
    {"NGROUP_TV3", "NGROUP_TV3"},  {"NGROUP_TV4", "NGROUP_TV4"}, {"NGROUP_TV5", "NGROUP_TV5"},
    {"NGROUP_TV6", "NGROUP_TV6"},  {"NAL_PROD", "NAL_PROD"},     {"NDS_TORGN", "NDS_TORGN"},
    {"SUM_ROZN", "SUM_ROZN"},      {"FASOVKA", "EDN_V_UPAK"},    {"BALL1", "BALL1"},
    {"BALL2", "BALL2"},            {"BALL3", "BALL3"},           {"BALL4", "BALL4"},
    {"Nacenka", "NACENKA"},
    // the line's lot
    {"PARTIA", "PARTIA"},          {"SROK_GODN", "SROK"},        {"PART_OST", "OSTATOK"},
    {"S50P", "S50P"},              {"S75P", "S75P"},             {"S100P", "S100P"},
    {"PPRIM", "PPRIM"},
};

double rounded(int digits, double x)
{
    return double(RoundDecimals(digits, x));
}

} // namespace

// Gives the factor between a unit and its pack: 0 means no packing and gives 1, 12 gives 12, and a
// negative value is a divisor, so -4 gives 0.25. The result is never 0 for finite input, which
// lets the caller divide by it.
double PackingFactor(double fasovka)
{
    if (fasovka == 0)
        return 1;
    return fasovka < 0 ? 1 / -fasovka : fasovka;
}

// Makes one free.db row from a line of the lines procedure. A column the procedure does not return
// must come from col as an invalid value; it then reads as 0 or is left empty. Amounts are worked
// out in roubles and in currency side by side, each with its own number of decimals.
void AppendFreeDbLine(mrl::data::MemoryProvider &freeDb, const TFreeDbLineContext &x, const TLineColumn &col, int number)
{
    const auto num = [&col](const char *name) { return col(name).toDouble(); };
    const auto rub = [&x](double v) { return rounded(x.rubDigits, v); };
    const auto val = [&x](double v) { return rounded(x.valDigits, v); };
    TFreeDbRow row;
    row.set("NUM_PREDM", number);
    // Each pair names the free.db column first, and the names do not always agree: DOP2_ARTIC
    // takes the row's DOP1_ARTIC, while the row's DOP2_ARTIC goes to POSTAV. The copy has to come
    // first, because NAL_PROD is copied here and replaced below by the worked-out rate.
    for (const auto &[to, from] : kFreeDbCopied) {
        const QVariant v = col(from);
        if (v.isValid())
            row.set(to, v);
    }
    // the goods' country; the catalogue keeps none for its own
    const QString country = col("COUNTRY").toString().trimmed();
    row.set("COUNTRY", country.isEmpty() ? QStringLiteral("Россия") : country);
    const double q = num("KOLC_PREDM");

    // Two flags in one number: 1 for goods whose stock is tested, 2 for goods whose stock is
    // shown, 3 for both. With 0 the two stock columns stay empty instead of showing a figure.
    int act = (srv::GoodsStockTested(col("KIND_CHECK_SAVE"), col("CHECK_SAVE")) ? 1 : 0) +
              (col("SHOW_OSTATOK").toBool() ? 2 : 0);
    row.set("TVR_ACT", act);
    if (act != 0) {
        row.set("FactOstatok", col("KON_KOLCH"));
        row.set("SvobOstatok", col("REZ_KOLCH"));
    }

    // The sales-tax rate of the line as its sums have it.
    const double r = num("NAL_PR_RUB"), v = num("NAL_PR_VAL");
    const double sumRub = num("SUM_PREDM"), sumVal = num("SUM_VALUT");
    double salesRate = num("NAL_PROD");
    // The stored rate is kept while it reproduces the stored tax within rounding; otherwise the
    // rate is worked back from the amounts. For a line sum of 1000 roubles at 5 the tax should be
    // 50; if 47 is stored, the rate becomes 4.7. The currency amounts decide in a currency
    // document with a currency price, or when the rouble price is 0.
    if (x.salesTaxOn) {
        const double currencyPrice = num("VALUT_CENA");
        if ((!x.roubleDocument && currencyPrice != 0) || num("CENA_PREDM") == 0) {
            // A rate of 100 would make the divisor below 0, so it is excluded before the division.
            if (currencyPrice != 0 && sumVal != 0 && std::fabs(salesRate) != 100 &&
                val((std::fabs(sumVal) - std::fabs(v)) / (1 - std::fabs(salesRate) / 100) - std::fabs(sumVal)) != 0)
                salesRate = v * 100 / sumVal;
        } else if (sumRub != 0 && rub(std::fabs(salesRate * sumRub / 100) - std::fabs(r)) != 0) {
            salesRate = r * 100 / sumRub;
        }
        // The sign of the rate follows the stored tax amounts: negative when either of them is
        // negative. The stripping of the sales tax further down depends on that sign.
        if ((salesRate < 0) != (r < 0 || v < 0))
            salesRate = -salesRate;
    }
    row.set("NAL_PROD", salesRate);

    // A rate of 0 on the goods means the document's rate applies, while a missing rate means no
    // tax. With a document rate of 20, a stored 0 gives 20 and marks the tax as primary; an empty
    // column gives 0 and does not.
    const QVariant nal1 = col("NAL1_ART"), nal2 = col("NAL2_ART");
    const bool primary1 = !nal1.isNull() && nal1.isValid() && nal1.toDouble() == 0;
    const bool primary2 = !nal2.isNull() && nal2.isValid() && nal2.toDouble() == 0;
    const double rate1 = primary1 ? x.rate1 : nal1.toDouble(), rate2 = primary2 ? x.rate2 : nal2.toDouble();
    row.set("primaryNal1", primary1);
    row.set("primaryNal2", primary2);
    row.set("NALOG1_PROC", rate1);
    row.set("NALOG2_PROC", rate2);

    // The accounting price comes from the line's accounting sum, so that it agrees with that sum.
    // Without a quantity there is nothing to divide by, and the stored unit prices are taken.
    double uchCena = 0, uchValt = 0;
    if (q != 0) {
        row.set("SUM_UCHET", num("SUM_UCHET"));
        row.set("SUM_UCVAL", num("SUM_UCVAL"));
        uchCena = num("SUM_UCHET") / q;
        uchValt = num("SUM_UCVAL") / q;
    } else {
        uchCena = num("UCHET_CENA");
        uchValt = num("UCHET_VALT");
    }
    row.set("UCH_CENA", uchCena);
    row.set("UCH_VALT", uchValt);

    // Prices before the mark-up and the taxes; a mark-up of -100 leaves them empty.
    const double markup = num("NACENKA");
    double price = 0, currencyPrice = 0;
    // At -100 the mark-up factor is 0, so no price can be worked back from the sums. Both prices
    // stay 0 for the steps below.
    if (markup != -100) {
        currencyPrice = LoadPriceFromSums(num("VALUT_CENA"), num("NALOGVALUT"), v, q, markup, x.valDigits);
        price = LoadPriceFromSums(num("CENA_PREDM"), num("NALOGMONEY"), r, q, markup, x.rubDigits);
        row.set("CENA_VALUT", currencyPrice);
        row.set("CENA_PREDM", price);
    }
    row.set("CENA_ROZN", q != 0 ? num("SUM_ROZN") / q : 0.0);

    // Price and quantity move in opposite directions, so their product is unchanged: with 12 in a
    // pack, a price of 5 and a quantity of 24 become 60 and 2.
    const double f = PackingFactor(num("EDN_V_UPAK"));
    row.set("CENA_PREDM_FAS", price * f);
    row.set("CENA_VALUT_FAS", currencyPrice * f);
    row.set("KOLC_PREDM_FAS", q / f);

    // The outgoing part of an assembly prints as a negative quantity.
    const double quantity = x.kindIndex == 3 && col("TYPDOCM_PR").toString().trimmed() == QStringLiteral("Р") ? -q : q;
    row.set("KOLC_PREDM", quantity);
    if (const double ball5 = num("BALL5"); ball5 != 0)
        row.set("BALL5", q / ball5);

    // Rounding is done at each step, so that the sum is the rounded price times the quantity and
    // can be checked on paper. With two decimals and a mark-up of 10, a price of 10.456 becomes
    // 10.46, then 11.51, and three pieces give 34.53 rather than 34.50.
    const double m = markup / 100 + 1;
    const double withMarkupVal = val(val(currencyPrice) * m), withMarkup = rub(rub(price) * m);
    const double sumNoTaxVal = val(val(withMarkupVal) * q), sumNoTax = rub(rub(withMarkup) * q);
    row.set("CENA_NACEN_VALT", withMarkupVal);
    row.set("CENA_NACEN", withMarkup);
    row.set("sumval_no_tax", sumNoTaxVal);
    row.set("sum_no_tax", sumNoTax);

    // Taxes included in the price (both rates negative) are split by their rates.
    const bool bothIncluded = rate1 < 0 && rate2 < 0;
    const double c = bothIncluded ? rate1 + rate2 : 0;
    // A positive rate is added on top of the sum, a negative one is already inside it. So 20 gives
    // a factor of 0.2, while -20 gives 20/120, the share of the tax in a sum that contains it.
    // With -20 and -5 the combined rate is -25 and the factor 25/125.
    double k = bothIncluded ? c : rate1;
    k = k >= 0 ? k / 100 : -k / (100 - k);
    double o = sumNoTax, p = sumNoTaxVal;
    // A negative sales-tax rate means that tax is inside the sum, so it is taken out before the
    // other taxes are worked out: 1000 at -5 leaves 950.
    if (x.salesTaxOn && salesRate < 0) {
        o *= salesRate / 100 + 1;
        p *= salesRate / 100 + 1;
    }
    // In this mode the tax is taken from the margin over the accounting price, not from the whole
    // sum. For a sum of 1200, an accounting price of 100, a quantity of 10 and a rate of -20, it
    // is 200 * 20/120, about 33.33. Goods sold at or below their accounting price give 0, not a
    // negative tax.
    if (x.tradeVatMode == 1) {
        p = std::max(0.0, (p - uchValt * q) * k);
        o = std::max(0.0, (o - uchCena * q) * k);
    } else {
        p = val(p * k);
        o = rub(o * k);
    }

    const double taxVal = std::fabs(num("NALOGVALUT")), taxRub = std::fabs(num("NALOGMONEY"));
    row.set("NALOGVALUT", taxVal);
    row.set("nalogMONEY", taxRub);
    double tax1Val = 0, tax2Val = 0, tax1 = 0, tax2 = 0;
    // With only one tax in force, its amount is the one stored with the line, so the form agrees
    // with the saved document; the amounts worked out above are not used.
    if (rate2 == 0) {
        tax1Val = taxVal;
        tax1 = taxRub;
    } else if (rate1 == 0) {
        tax2Val = taxVal;
        tax2 = taxRub;
    } else if (bothIncluded) {
        // The first tax is rounded and the second takes the remainder, so the two always add up to
        // the whole. Of a joint tax of 10 at -20 and -5, the first gets 8 and the second 2.
        tax1Val = val(rate1 * p / c);
        tax2Val = p - tax1Val;
        tax1 = rub(rate1 * o / c);
        tax2 = o - tax1;
    } else {
        tax1Val = p;
        tax1 = o;
    }
    row.set("NALOG1_VAL", tax1Val);
    row.set("NALOG2_VAL", tax2Val);
    row.set("NALOG1_SUM", tax1);
    row.set("NALOG2_SUM", tax2);

    // The tax amounts are written without sign.
    row.set("NAL_PR_RUB", std::fabs(r));
    row.set("NAL_PR_VAL", std::fabs(v));
    // The sum turns negative when the printed quantity does, which happens for the outgoing part
    // of an assembly. Otherwise the stored sum is kept with its own sign.
    row.set("SUM_PREDM", withMarkup * quantity < 0 ? -std::fabs(sumRub) : sumRub);
    row.set("sumvaltovar", withMarkupVal * quantity < 0 ? -std::fabs(sumVal) : sumVal);

    const auto [withVat, withVatVal] =
        PricesWithVat(rate1, col("NDS_TORGN").toBool(), withMarkup, withMarkupVal, uchCena, uchValt);
    row.set("CENA_NDS", withVat);
    row.set("CENA_VAL_NDS", withVatVal);
    freeDb.addRow(row.values());
}

// The shared document sums are copied before any load can change them. The table is opened empty
// at once, so it can be read even if no document is loaded.
TDataModuleReePrn::TDataModuleReePrn(mrl::db::Database db, int unicum)
    : Db(std::move(db)), UnicumNum(unicum), m_savedSums(mrl::eval::DocumentSums()),
      m_rows(std::make_shared<mrl::data::MemoryProvider>(freeDbLayout())), m_freeDb(std::make_unique<mrl::data::DataSet>())
{
    m_freeDb->setObjectName(QStringLiteral("free"));
    ResetFreeDb(m_rows);
}

// Replaces the whole table: the data set is closed before its provider changes, then opened again
// on the first row.
void TDataModuleReePrn::ResetFreeDb(std::shared_ptr<mrl::data::MemoryProvider> rows)
{
    if (m_freeDb->isActive())
        m_freeDb->close();
    m_rows = std::move(rows);
    m_freeDb->setProvider(m_rows);
    m_freeDb->open();
    m_freeDb->first();
}

// Clears the registration only if it is this module's, so a newer active module stays registered.
// With nested modules, the inner one has to go first for the sums to return to their earlier
// values.
TDataModuleReePrn::~TDataModuleReePrn()
{
    if (activePrintModule() == this)
        activePrintModule() = nullptr;
    mrl::eval::DocumentSums() = m_savedSums;
}

// The caller owns the module; the registration keeps only a plain pointer to it.
std::unique_ptr<TDataModuleReePrn> CreateReePrnModule(mrl::db::Database db, int unicum)
{
    auto module = std::make_unique<TDataModuleReePrn>(std::move(db), unicum);
    activePrintModule() = module.get();
    return module;
}

void FreeReePrnModule(std::unique_ptr<TDataModuleReePrn> module)
{
    module.reset();
}

TDataModuleReePrn *ActiveReePrnModule()
{
    return activePrintModule();
}

namespace {

// The C locale leaves out group separators by default, so the options are cleared to turn them on.
// The commas it then uses become spaces: 1234567.5 with two digits gives "1 234 567.50".
QString moneyWithSeparators(double value, int digits)
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions({});
    return locale.toString(value, 'f', digits).replace(u',', u' ');
}

// A date column kept as a date or as a "dd.mm.yyyy" text.
QDate dateOfColumn(const QVariant &v)
{
    // Other types are read as text; an empty or differently written date gives an invalid QDate,
    // which callers can test.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// Header values cut to the lengths of the print object's slots.
void cutHeader(TNacladnay &d)
{
    const std::pair<QString *, int> cuts[] = {
        {&d.DocNumber, 13},      {&d.Recipient, 50},     {&d.Sender, 50},        {&d.InvoiceRef, 13},
        {&d.AccountRef, 10},     {&d.Via, 50},           {&d.Basis, 150},        {&d.Tax1Name, 80},
        {&d.Tax2Name, 80},       {&d.Contract, 10},      {&d.Info, 30},          {&d.ControlDate, 50},
        {&d.OperationKind, 20},  {&d.ShipDate, 10},      {&d.City, 30},          {&d.Station, 30},
        {&d.RailwayBill, 30},    {&d.OrgShortName, 8},   {&d.StockDate, 10},     {&d.InvoiceDate, 50},
        {&d.Director, 75},       {&d.Accountant, 75},    {&d.PayeeName, 110},    {&d.PayerName, 110},
        {&d.PayerAddress, 100},  {&d.PayerBank, 100},    {&d.PayerBankCity, 28}, {&d.PayerBankCode, 30},
        {&d.PayerAccount, 30},   {&d.PayerAccount2, 30}, {&d.PayeeAddress, 100}, {&d.PayeeBank, 100},
        {&d.PayeeBankCity, 28},  {&d.PayeeBankCode, 30}, {&d.PayeeAccount, 30},  {&d.PayeeAccount2, 30},
        {&d.Phone, 50},          {&d.Consignee, 150},    {&d.ConsignorInn, 24},  {&d.PayerInn, 20},
        {&d.PayerOkonh, 20},     {&d.PayerOkpo, 20},
    };
    // Shorter texts are left as they are. This runs as the last step on the header, since cutting
    // earlier would affect texts still being put together.
    for (const auto &[text, length] : cuts)
        *text = text->left(length);
}

// The outer trim removes the separator when one of the phones is missing, and two empty phones
// give an empty string.
QString joinedPhones(const QVariant &first, const QVariant &second)
{
    return (first.toString().trimmed() + QStringLiteral("  ") + second.toString().trimmed()).trimmed();
}

} // namespace

// Puts the term in place of the first mark only, in either letter case. A note without the mark
// comes back unchanged.
QString WithControlTerm(const QString &note, const QString &term)
{
    static const QRegularExpression mark(QStringLiteral("<<КОНТ_СРОК>>"), QRegularExpression::CaseInsensitiveOption);
    QString text = note;
    const QRegularExpressionMatch found = mark.match(text);
    if (found.hasMatch())
        text.replace(found.capturedStart(), found.capturedLength(), term);
    return text;
}

// Fills the header from values keyed by upper-case column names; a missing key reads as empty.
// FillPrintHeader goes first, because the lines after it replace some of its fields according to
// the document's type.
void FillPrintDocHeader(mrl::db::Database db, TNacladnay &d, const TPrintHeaderValues &values, bool haveRequisites,
                        bool taxInvoice)
{
    const auto hv = [&values](const char *column) { return values.value(QString::fromLatin1(column)); };
    FillPrintHeader(d, values);
    const QString type = hv("TYPE_DOC").toString().trimmed();
    const bool bill = type == QStringLiteral("С");
    // The tax invoice is printed from the same document, under its own number and date.
    if (taxInvoice) {
        d.DocNumber = hv("NUMSCHETPL").toString().trimmed();
        d.DocDate = QDateTime(dateOfColumn(hv("SCH_DATE")), QTime());
    }
    // The document keeps the counterparty and the own firm; the form prints who gets the goods.
    const QString counterparty = hv("ORGANIZNKL").toString().trimmed(), own = hv("MY_ORGANIZ").toString().trimmed();
    // For types "П" and "Б" the own firm receives the goods and the counterparty sends them; for
    // the others it is the reverse.
    const bool incoming = type == QStringLiteral("П") || type == QStringLiteral("Б");
    d.Recipient = incoming ? own : counterparty;
    d.Sender = incoming ? counterparty : own;
    if (bill) {
        // a bill keeps its second number, account and phones in the requisites
        d.InvoiceRef.clear();
        d.AccountRef.clear();
        d.Via.clear();
        if (haveRequisites) {
            d.InvoiceRef = hv("N_PR_DOC").toString().trimmed();
            // the payment document's date in the account's slot
            const QVariant paid = hv("D_PR_DOC");
            const QDate paidOn = dateOfColumn(paid);
            // A value that does not read as a date is printed as the text it holds.
            d.AccountRef = paidOn.isValid() ? paidOn.toString(QStringLiteral("dd.MM.yyyy")) : paid.toString().trimmed();
            d.Via = joinedPhones(hv("C_TEL1_POR"), hv("C_TEL2_POR"));
        }
    }
    d.OrgShortName = hv("BRIEFORG").toString().trimmed();
    // "\r\n" comes first in the pattern, so a Windows line end makes one break and no empty line
    // between. The control date is used here before cutHeader shortens it.
    d.Notes = WithControlTerm(hv("PRIMECH_PO").toString(), d.ControlDate)
                  .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Splitting an empty note gives one empty line, which is removed so that the form has no note
    // at all.
    if (d.Notes.size() == 1 && d.Notes.first().isEmpty())
        d.Notes.clear();
    // Missing payer and payee names are taken from the recipient and sender, so this has to follow
    // their assignment above. Without requisites the names are not filled in this way.
    if (haveRequisites) {
        d.Phone = joinedPhones(hv("L_TEL1_PLA"), hv("L_TEL2_PLA"));
        if (d.PayerName.isEmpty())
            d.PayerName = d.Recipient;
        if (d.PayeeName.isEmpty())
            d.PayeeName = d.Sender;
    }
    // "#" references of the consignee and consignor texts name their requisites.
    LoadShipperRequisites(db, hv("G_POL_POR").toString(), d, true);
    LoadShipperRequisites(db, hv("G_OTPR_POR").toString(), d, false);
}

// Runs after the lines are loaded, because it needs their count and their tax totals.
void FinishPrintDocHeader(TNacladnay &d, int lineCount, const TPrintTaxTotals &taxes)
{
    static const mrl::words::NounForms items{QStringLiteral("наименование"), QStringLiteral("наименования"),
                                             QStringLiteral("наименований")};
    d.ItemCountInWords = mrl::words::FormatCountInWords(lineCount, items);
    const int digits = DecimalsSettings().Znak_drb;
    // The total is added only to a tax that has a name and a nonzero amount, so a form without the
    // second tax shows nothing in its place.
    const auto withTotal = [digits](QString &name, double total) {
        if (!name.isEmpty() && total != 0)
            name = (name + QStringLiteral("  ") + moneyWithSeparators(total, digits)).left(80);
    };
    withTotal(d.Tax1Name, d.RoubleDocument ? taxes.tax1 : taxes.tax1Val);
    withTotal(d.Tax2Name, d.RoubleDocument ? taxes.tax2 : taxes.tax2Val);
    cutHeader(d);
}

// Loads the module's document into the object and into the module's table. Mode 0 reads a current
// document and 1 an archived one; 10 and 11 do the same for the tax invoice. An unknown mode, a
// missing header or failed requisites give false, while a failure in reading the lines raises an
// error.
bool LoadDocForPrint(TDataModuleReePrn &module, int mode, PrintableDocument &object)
{
    if (mode != 0 && mode != 1 && mode != 10 && mode != 11)
        return false;
    const bool archive = mode == 1 || mode == 11;
    const bool taxInvoice = mode >= 10;
    const TDecimalsSettings decimals = DecimalsSettings();
    const mrl::db::Params id{{"unicum_num", module.UnicumNum}};
    // The header procedure takes one more parameter than the others, so it gets its own copy and
    // id stays usable for the requisites and the lines.
    mrl::db::Params headParams = id;
    headParams.insert(QStringLiteral("credit"), QVariant());

    const mrl::db::ProcResult head = mrl::db::callProcedure(
        module.Db, archive ? QStringLiteral("I_ZAGRUZ_ARCN") : QStringLiteral("I_ZAGRUZ_NAKL"), headParams);
    // Up to here neither the object nor the module has been changed.
    if (head.returnValue != 0 || head.resultSets.empty() || head.resultSet().rowCount() == 0)
        return false;
    const mrl::db::ResultTable &h = head.resultSet();
    const auto hv = [&h](const char *column) { return h.value(0, QString::fromLatin1(column)); };
    const QString type = hv("TYPE_DOC").toString().trimmed();
    module.IsBill = type == QStringLiteral("С");
    module.StndUchet = hv("STND_UCHET").toBool();

    // Names are upper-cased because FillPrintDocHeader looks them up in that form.
    TPrintHeaderValues values;
    for (int i = 0; i < h.fields.size(); ++i)
        values.insert(h.fields[i].toUpper(), h.rows[0][i]);
    values.insert(QStringLiteral("UNICUM_NUM"), module.UnicumNum);

    const mrl::db::ProcResult requisites = mrl::db::callProcedure(
        module.Db, archive ? QStringLiteral("I_ZAGRUZ_ARCR") : QStringLiteral("I_ZAGRUZ_ADDN"), id);
    // Failed, the requisites are left out and the header still goes onto the object.
    const bool requisitesFailed = requisites.returnValue != 0;
    // Any row count other than one counts as having no requisites, but not as a failure: loading
    // goes on.
    const bool haveRequisites =
        !requisitesFailed && !requisites.resultSets.empty() && requisites.resultSet().rowCount() == 1;
    // On a name found in both results the header's value is kept.
    if (haveRequisites) {
        const mrl::db::ResultTable &r = requisites.resultSet();
        for (int i = 0; i < r.fields.size(); ++i)
            if (!values.contains(r.fields[i].toUpper()))
                values.insert(r.fields[i].toUpper(), r.rows[0][i]);
    }
    TNacladnay &d = object.document;
    FillPrintDocHeader(module.Db, d, values, haveRequisites, taxInvoice);

    // In this mode a bill with STND_UCHET set is treated as an outgoing document, which is why the
    // second branch below tests IsBill again.
    const bool special = ProgramSettings().common.SLCTSPRKTK && module.StndUchet;
    if (module.IsBill && !special) {
        module.KindIndex = 1;
        module.PathNumber = 3;
    } else if (type == QStringLiteral("Р") || module.IsBill) {
        module.KindIndex = 0;
        module.PathNumber = 2;
    } else if (type == QStringLiteral("П")) {
        module.KindIndex = 2;
        module.PathNumber = 1;
    } else {
        // Every type not named above ends here, "Б" included. AppendFreeDbLine checks for this
        // KindIndex when it turns quantities negative.
        module.KindIndex = 3;
        module.PathNumber = 4;
    }

    // These sums are shared by the whole program; the module's destructor puts the earlier ones
    // back.
    mrl::eval::EvalDocumentSums &sums = mrl::eval::DocumentSums();
    sums.sumPlat = hv("SUM_POR").toDouble();
    sums.sumVlut = hv("SUM_VALUT").toDouble();
    // The header is already filled and is cut to its slots, but no lines are read and the module's
    // table stays as it was.
    if (requisitesFailed) {
        cutHeader(d);
        return false;
    }

    TFreeDbLineContext context;
    context.kindIndex = module.KindIndex;
    context.roubleDocument = d.RoubleDocument;
    context.rate2 = hv("PRCN2_POR").toDouble();
    // PRCNT_POR holds both rates together: 25 with a second rate of 5 leaves 20 for the first.
    context.rate1 = hv("PRCNT_POR").toDouble() - context.rate2;
    context.salesTaxOn = hv("IS_NALPROD").toInt() == 1;
    const QVariant tradeVat = hv("NDS_TORGN");
    // An empty setting becomes -1, so it stays distinct from a stored 0.
    context.tradeVatMode = tradeVat.isNull() || !tradeVat.isValid() ? -1 : tradeVat.toInt();
    context.rubDigits = decimals.Znak_drb;
    context.valDigits = decimals.Valt_drb;

    QList<TPrintLineValues> printed;
    // The rows are gathered in a new provider and handed to the module only when all lines are
    // read, so an error leaves the module's former table in place.
    auto rows = std::make_shared<mrl::data::MemoryProvider>(freeDbLayout());
    try {
        const mrl::db::ProcResult lines = mrl::db::callProcedure(
            module.Db, archive ? QStringLiteral("I_ZAGR_ARCM2NAKL") : QStringLiteral("I_ZAGR_MOVE2NAKL"), id);
        // A missing result set is an error, but one without rows is not: such a document prints
        // with no lines.
        if (lines.returnValue != 0 || lines.resultSets.empty())
            throw mrl::Error(QStringLiteral("Строки документа %1 не прочитаны").arg(module.UnicumNum));
        const mrl::db::ResultTable &t = lines.resultSet();
        // The columns by the address of their names: each is looked up once.
        std::unordered_map<const char *, int> at;
        // Columns are cached by the address of the name, so col has to be called with literals. A
        // column the result lacks is remembered as negative and read as an invalid value.
        const auto indexOf = [&t, &at](const char *column) {
            auto found = at.find(column);
            if (found == at.end())
                found = at.emplace(column, t.indexOf(QString::fromLatin1(column))).first;
            return found->second;
        };
        for (int i = 0; i < t.rowCount(); ++i) {
            const auto col = [&t, i, &indexOf](const char *column) {
                const int c = indexOf(column);
                return c < 0 ? QVariant() : t.rows[std::size_t(i)][c];
            };
            // The table numbers its lines from 1 without gaps, while the line list below keeps the
            // stored NUM_PREDMT, so the two numbers can differ.
            AppendFreeDbLine(*rows, context, col, i + 1);
            // The line list gets the amounts as stored, not the prices and taxes worked out for
            // the table.
            TPrintLineValues v;
            v.number = col("NUM_PREDMT").toInt();
            v.article = col("NAME_PREDM").toString();
            v.warehouse = col("ID_SCLAD").toInt();
            v.quantity = col("KOLC_PREDM").toDouble();
            v.price = col("CENA_PREDM").toDouble();
            v.sum = col("SUM_PREDM").toDouble();
            v.tax = col("NALOGMONEY").toDouble();
            v.salesTax = col("NAL_PR_RUB").toDouble();
            v.currencyPrice = col("VALUT_CENA").toDouble();
            v.currencySum = col("SUM_VALUT").toDouble();
            v.currencyTax = col("NALOGVALUT").toDouble();
            v.currencySalesTax = col("NAL_PR_VAL").toDouble();
            v.currency = col("COD_VALUT").toString();
            printed << v;
        }
        FillPrintLines(object, module.Db, printed);
    } catch (const mrl::Error &) {
        ErrorEntry(QStringLiteral("Сбой при загрузке товарных позиций!"));
        throw;
    }
    module.ResetFreeDb(rows);

    double tax1 = 0, tax2 = 0, tax1Val = 0, tax2Val = 0;
    // The totals are added up from the rows just made, so the figures in the header match the tax
    // columns of the printed lines.
    for (int i = 0; i < module.FreeDbRows().rowCount(); ++i) {
        const auto n = [&module, i](const char *column) {
            return module.FreeDbRows().value(i, QString::fromLatin1(column)).toDouble();
        };
        tax1 += n("NALOG1_SUM");
        tax2 += n("NALOG2_SUM");
        tax1Val += n("NALOG1_VAL");
        tax2Val += n("NALOG2_VAL");
    }
    // Only the rouble taxes go into the shared sums; the currency totals are used just for the tax
    // names below.
    sums.sumNal = tax1 + tax2;
    sums.percentPl = context.rate1 + context.rate2;

    FinishPrintDocHeader(d, int(printed.size()), {tax1, tax2, tax1Val, tax2Val});
    return true;
}

// For callers that need only the document. The module lives just for this call, so its table is
// gone and the shared sums are back to their earlier values when the result is returned. Each
// false from the load, an unknown mode or failed requisites included, is raised as the same "не
// найден" error.
std::unique_ptr<PrintableDocument> LoadDocForPrint(mrl::db::Database db, int unicum, int mode)
{
    auto printable = NewPrintableDocument();
    TDataModuleReePrn module(std::move(db), unicum);
    if (!LoadDocForPrint(module, mode, *printable))
        throw mrl::Error(QStringLiteral("Документ %1 не найден").arg(unicum));
    return printable;
}

} // namespace tvrx
