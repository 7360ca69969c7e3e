/*
 * Turns the result of a debt procedure into the history of settlements with an organisation: an
 * opening row, the movements with running balances, and a closing row with the turnovers.
 * DebtHistoryPeriod and DebtHistoryParams turn the arguments and filter into the call, and
 * FoldRows filters, sorts and sums what comes back. Load and Fold then fill the display data set
 * from the folded rows, while FoldRows alone leaves the display untouched. The kFields table ties
 * it together: a field's position there is its index in rows, constants and display. LoadDebtOnly
 * takes another path and reads just the procedure's output parameters.
 */
#include "tvrx_cs/dialogs/model/DebtHistory.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/data/DataProvider.h"
#include "platform/data/DataSet.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tvrx {

using mrl::data::FieldType;

namespace {

// Shown fields are visible. Hidden ones start invisible but keep an ordinary tag, while NotOffered
// ones are invisible and also tagged FieldTag::Hidden; see the constructor of TDebtHistoryTable.
enum Offer { Shown, Hidden, NotOffered };

// Size is the most characters a text may hold, 0 for no limit. Width 0 leaves the display width
// alone, and an empty caption leaves the label alone.
struct THistoryField {
    const char *name;
    FieldType type;
    int size;
    const char *caption;
    Offer offer;
    int width;
};

constexpr auto S = FieldType::String, F = FieldType::Float, D = FieldType::Date, I = FieldType::Integer;
// The position in this list is the field's index everywhere: in Col, in kSlots and in the bits of
// TDebtHistoryRow::m_set. Inserting or moving an entry means renumbering Col as well, which the
// compiler does not check.
constexpr THistoryField kFields[] = {
    {"DATE_P_POR", D, 0, "Дата", Shown, 0},
    {"TYPE_DOC", S, 5, "Тип док.", Shown, 0},
    {"N_PLAT_POR", S, 13, "NN док.", Shown, 0},
    {"OSNOVANIE", S, 100, "Примечание", Shown, 20},
    {"SUM_POR", F, 0, "Сумма", Shown, 0},
    {"SUM_VAL", F, 0, "Сумма,вал", Shown, 0},
    {"COD_VAL", S, 4, "Валюта", Shown, 0},
    {"UNICUM", I, 0, "", NotOffered, 0},
    {"DIR_SCLAD", S, 8, "", NotOffered, 0},
    {"NAME_SCLAD", S, 60, "Склад", Shown, 20},
    {"VID_DOC", S, 20, "Тип операции", Shown, 10},
    {"SUM_ROZN", F, 0, "Розн.сумма", Hidden, 0},
    {"OPL_NAL", F, 0, "", NotOffered, 0},
    {"OPL_BEZNAL", F, 0, "", NotOffered, 0},
    {"SUM_KASS", F, 0, "", NotOffered, 0},
    {"SUM_BANK", F, 0, "", NotOffered, 0},
    {"MY_ORGANIZ", S, 50, "", NotOffered, 0},
    {"NUMSCHETPL", S, 13, "", NotOffered, 0},
    {"SCH_DATE", D, 0, "", NotOffered, 0},
    {"CNTRLDATE", D, 0, "", NotOffered, 0},
    {"PLAT_DATES", S, 250, "", NotOffered, 0},
    {"PLAT_NUMS", S, 250, "", NotOffered, 0},
    {"SUMS_BNAL", S, 250, "", NotOffered, 0},
    {"SUMS_NAL", S, 250, "", NotOffered, 0},
    {"SUMS_P_BNAL", S, 250, "", NotOffered, 0},
    {"SUMS_P_NAL", S, 250, "", NotOffered, 0},
    {"ORGS_PLAT", S, 250, "", NotOffered, 0},
    {"ORGANIZNKL", S, 50, "", NotOffered, 0},
    {"PRIMS_PLAT", S, 250, "", NotOffered, 0},
    {"SALDO", F, 0, "Долг", Shown, 0},
    {"RSH_SUM", F, 0, "Расход", Shown, 0},
    {"PRH_SUM", F, 0, "Приход", Shown, 0},
    {"CURS", F, 0, "Расч.Курс", Hidden, 0},
    {"SALDO_VAL", F, 0, "Долг,вал", Shown, 0},
    {"RSH_VAL", F, 0, "Расход,вал", Shown, 0},
    {"PRH_VAL", F, 0, "Приход,вал", Shown, 0},
    {"CENA_PREDM", F, 0, "Цена", NotOffered, 0},
    {"VALUT_CENA", F, 0, "Цена,вал", NotOffered, 0},
    {"KOLC_PREDM", F, 0, "Кол-во", NotOffered, 0},
    {"BEZ_NDS", F, 0, "", NotOffered, 0},
    {"NDS_OPL", F, 0, "", NotOffered, 0},
    {"NDS_NO_OPL", F, 0, "", NotOffered, 0},
    {"Contr_Por", S, 10, "Контракт", NotOffered, 0},
    {"PRH_ROZN", F, 0, "Розн.прих.", Hidden, 0},
    {"RSH_ROZN", F, 0, "Розн.расх.", Hidden, 0},
    {"SALDO_ROZN", F, 0, "Долг,розн.", Hidden, 0},
};
constexpr int kFieldCount = int(std::size(kFields));
static_assert(kFieldCount == 46);

// Each field's place among the row's values of its type.
struct TSlots {
    int of[kFieldCount]{};
    int floats = 0, texts = 0, dates = 0, integers = 0;
};
// Numbers the fields of each type separately, in table order. DATE_P_POR becomes date 0, TYPE_DOC
// text 0, N_PLAT_POR text 1, OSNOVANIE text 2, SUM_POR float 0 and SUM_VAL float 1. A row can so
// keep one compact array per type instead of a variant per field.
constexpr TSlots slotsOfFields()
{
    TSlots s;
    for (int i = 0; i < kFieldCount; ++i)
        s.of[i] = kFields[i].type == F ? s.floats++ : kFields[i].type == S ? s.texts++ : kFields[i].type == D ? s.dates++ : s.integers++;
    return s;
}
constexpr TSlots kSlots = slotsOfFields();
// The row's arrays are sized in the header; a field added here without enlarging its array stops
// the build instead of writing past the end.
static_assert(kSlots.floats == TDebtHistoryRow::kFloats && kSlots.texts == TDebtHistoryRow::kTexts
              && kSlots.dates == TDebtHistoryRow::kDates && kSlots.integers == TDebtHistoryRow::kIntegers);
// m_set has one bit per field in a quint64.
static_assert(kFieldCount <= 64);

// Positions of the fields the loader works with.
enum Col {
    cDate = 0, cType = 1, cNumber = 2, cBasis = 3, cSum = 4, cSumVal = 5, cCode = 6, cUnicum = 7, cWarehouse = 9,
    cSumRozn = 11, cOplNal = 12, cOplBeznal = 13, cKass = 14, cBank = 15, cControl = 19, cSaldo = 29, cRsh = 30,
    cPrh = 31, cCurs = 32, cSaldoVal = 33, cRshVal = 34, cPrhVal = 35, cCena = 36, cCenaVal = 37, cQty = 38,
    cBezNds = 39, cNdsOpl = 40, cNdsNoOpl = 41, cContract = 42, cPrhRozn = 43, cRshRozn = 44, cSaldoRozn = 45
};

// Stands in the currency code when the foreign balance mixes currencies.
const QString kMixedCurrencies = QStringLiteral("???");

// The result column read for a field. It bears the field's own name except for cControl, which is
// read from CONTRLDATE into the field CNTRLDATE.
QString workName(int i)
{
    return i == cControl ? QStringLiteral("CONTRLDATE") : QString::fromLatin1(kFields[i].name);
}

// The day of V as a date field takes it; none when it cannot.
std::optional<QDate> dateOfValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Only the first ten characters count, so a time behind the date is ignored: "2024-03-05
    // 10:20" gives 5 March 2024. ISO is tried first, then "05.03.2024"; other text gives no date.
    const QString t = v.toString().trimmed();
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// V into Field of Row as the field takes it; the field stays empty when it cannot.
void assign(TDebtHistoryRow &row, int field, const QVariant &v)
{
    // Leaving without a set call keeps the field's bit clear, so an SQL NULL stays empty in the
    // display instead of turning into 0.
    if (!v.isValid() || v.isNull())
        return;
    // Most values come in their field's type already.
    const int id = v.typeId();
    bool ok = true;
    switch (kFields[field].type) {
    case FieldType::Float: {
        const double d = id == QMetaType::Double ? *static_cast<const double *>(v.constData()) : v.toDouble(&ok);
        if (ok)
            row.setNumber(field, d);
        return;
    }
    case FieldType::Integer: {
        const int n = id == QMetaType::Int ? *static_cast<const int *>(v.constData()) : v.toInt(&ok);
        if (ok)
            row.setInteger(field, n);
        return;
    }
    case FieldType::Date:
        if (const std::optional<QDate> d = dateOfValue(v))
            row.setDate(field, *d);
        return;
    default: {
        const int size = kFields[field].size;
        if (id == QMetaType::QString) {
            // The string is bound by reference, and without a cut the row shares its data. A
            // longer text is shortened to the field's size, for example TYPE_DOC to 5 characters.
            const QString &t = *static_cast<const QString *>(v.constData());
            row.setText(field, size > 0 && t.size() > size ? t.left(size) : t);
            return;
        }
        // Booleans become "1" or "0" here, where toString() would give "true" or "false".
        const QString t = id == QMetaType::Bool ? (v.toBool() ? QStringLiteral("1") : QStringLiteral("0")) : v.toString();
        row.setText(field, size > 0 ? t.left(size) : t);
    }
    }
}

double num(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// Case and outer blanks do not count. Exact outranks prefix when both are set; with neither, the
// text may stand anywhere in the value.
bool matchesText(const QString &value, const QString &text, bool exact, bool prefix)
{
    const QString v = value.trimmed(), t = text.trimmed();
    if (exact)
        return v.compare(t, Qt::CaseInsensitive) == 0;
    if (prefix)
        return v.startsWith(t, Qt::CaseInsensitive);
    return v.contains(t, Qt::CaseInsensitive);
}

// The main window's row filter over a result row.
class TRowFilter {
public:
    // T: the result's fields.
    TRowFilter(const mrl::db::ResultTable &t, const TDebtHistoryFilter &f)
        : m_filter(f), m_type(t.indexOf(QStringLiteral("TYPE_DOC"))), m_number(t.indexOf(QStringLiteral("N_PLAT_POR"))),
          m_kind(t.indexOf(QStringLiteral("vid_doc"))), m_contract(t.indexOf(QStringLiteral("contr_por"))),
          m_mark(t.indexOf(QStringLiteral("OTMETKA")))
    {
    }

    bool accepts(const QVariantList &row) const
    {
        // A column that the result lacks has index -1 and reads as empty text.
        const auto text = [&row](int i) { return i < 0 ? QString() : row.value(i).toString().trimmed(); };
        // A row with neither type nor number is not a document, so it passes whatever the filter
        // says.
        if (text(m_type).isEmpty() && text(m_number).isEmpty())
            return true;
        // The row is refused when the match equals the except flag: a match is refused under
        // "except", a mismatch without it. If the result has no such column, the test is skipped.
        // The contract test below works the same way.
        if (m_filter.opKind && m_kind >= 0
            && matchesText(text(m_kind), m_filter.opKindText, m_filter.opKindExact, false) == m_filter.opKindExcept)
            return false;
        if (m_filter.contract && m_contract >= 0
            && matchesText(text(m_contract), m_filter.contractText, m_filter.contractExact, m_filter.contractPrefix)
                   == m_filter.contractExcept)
            return false;
        // With both flags set each row passes; with one, only rows in that state do.
        if ((m_filter.marked || m_filter.notMarked) && m_mark >= 0) {
            const bool marked = row.value(m_mark).toBool();
            if (!(marked && m_filter.marked) && !(!marked && m_filter.notMarked))
                return false;
        }
        return true;
    }

private:
    // Held by reference, so the filter given to the constructor must outlive this object.
    const TDebtHistoryFilter &m_filter;
    int m_type, m_number, m_kind, m_contract, m_mark;
};

struct TBalance {
    double rub = 0, val = 0, rozn = 0;
};

// The folded rows straight into the display's storage, each value once and
// in its field's type: no row is copied or converted on the way.
class THistoryRowsProvider : public mrl::data::DataProvider {
public:
    // Keeps a reference to the rows, not a copy. The vector must live as long as a load can
    // happen, and changing it changes what the next load gives.
    explicit THistoryRowsProvider(const std::vector<TDebtHistoryRow> &rows) : m_rows(rows)
    {
        for (const THistoryField &f : kFields)
            m_columns.append({QString::fromLatin1(f.name), f.type, f.size});
    }

    void load(const QVariantMap &, mrl::data::RowLoader &loader) override
    {
        // bind() gives the target slot for each of m_columns, which follow kFields, so a field
        // index can be used directly; a negative slot is skipped. Fields that a row has not set
        // are not written.
        const std::vector<int> &slotOf = loader.bind(m_columns);
        loader.reserve(qsizetype(m_rows.size()));
        for (const TDebtHistoryRow &row : m_rows) {
            loader.addRow();
            for (int i = 0; i < kFieldCount; ++i) {
                const int slot = slotOf[size_t(i)];
                if (slot >= 0 && row.has(i))
                    put(loader, slot, row, i);
            }
        }
    }

private:
    static void put(mrl::data::RowLoader &loader, int slot, const TDebtHistoryRow &row, int field)
    {
        // The typed calls are used only when the data set's slot still has the type of the field.
        // Otherwise, and for an invalid date, the value goes through set() as a variant.
        const FieldType type = kFields[field].type;
        if (loader.typeOf(slot) != type)
            loader.set(slot, row.value(field));
        else if (type == FieldType::Float)
            loader.putReal(slot, row.number(field));
        else if (type == FieldType::String)
            loader.putText(slot, row.text(field));
        else if (type == FieldType::Integer)
            loader.putInteger(slot, row.integer(field));
        else if (const QDate d = row.date(field); d.isValid())
            loader.putDate(slot, d);
        else
            loader.set(slot, row.value(field));
    }

    const std::vector<TDebtHistoryRow> &m_rows;
    QList<mrl::data::ColumnInfo> m_columns;
};

} // namespace

QStringList DebtHistoryFieldNames()
{
    QStringList names;
    for (const THistoryField &f : kFields)
        names << QString::fromLatin1(f.name);
    return names;
}

// An unset field reads as 0, which lets the sums add it without a test. Use has() or value() where
// empty and zero must differ.
double TDebtHistoryRow::number(int field) const
{
    return has(field) ? m_numbers[kSlots.of[field]] : 0.0;
}

const QString &TDebtHistoryRow::text(int field) const
{
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const QString empty;
    return has(field) ? m_texts[kSlots.of[field]] : empty;
}

QDate TDebtHistoryRow::date(int field) const
{
    return has(field) ? m_dates[kSlots.of[field]] : QDate();
}

int TDebtHistoryRow::integer(int field) const
{
    return has(field) ? m_integers[kSlots.of[field]] : 0;
}

// Unlike the typed getters, gives an invalid QVariant for an unset field.
QVariant TDebtHistoryRow::value(int field) const
{
    if (!has(field))
        return {};
    switch (kFields[field].type) {
    case FieldType::Float:
        return m_numbers[kSlots.of[field]];
    case FieldType::String:
        return m_texts[kSlots.of[field]];
    case FieldType::Date:
        return m_dates[kSlots.of[field]];
    default:
        return m_integers[kSlots.of[field]];
    }
}

// The field must be of the setter's type. The slot number is counted per type, so a wrong type
// would write over another field's value; the assertion catches this in debug builds only. Setting
// the bit marks the field as filled, even for 0. The other setters follow the same rule.
void TDebtHistoryRow::setNumber(int field, double v)
{
    Q_ASSERT(kFields[field].type == FieldType::Float);
    m_numbers[kSlots.of[field]] = v;
    m_set |= quint64(1) << field;
}

void TDebtHistoryRow::setText(int field, QString v)
{
    Q_ASSERT(kFields[field].type == FieldType::String);
    m_texts[kSlots.of[field]] = std::move(v);
    m_set |= quint64(1) << field;
}

void TDebtHistoryRow::setDate(int field, QDate v)
{
    Q_ASSERT(kFields[field].type == FieldType::Date);
    m_dates[kSlots.of[field]] = v;
    m_set |= quint64(1) << field;
}

void TDebtHistoryRow::setInteger(int field, int v)
{
    Q_ASSERT(kFields[field].type == FieldType::Integer);
    m_integers[kSlots.of[field]] = v;
    m_set |= quint64(1) << field;
}

TDebtHistoryFilter DebtHistoryFilterOf(const IFilterMenu &menu, const TOtborValues &v)
{
    TDebtHistoryFilter f;
    // The date filter is read from whether the DatesOff item is enabled, not from a check mark as
    // with the other conditions.
    f.dates = menu.IsEnabled(QLatin1String(filter_item::DatesOff));
    f.from = v.DateFrom;
    f.to = v.DateTo;
    f.opKind = menu.IsChecked(QLatin1String(filter_item::OpKind));
    f.opKindText = v.OpKind;
    f.opKindExact = v.OpKindExact;
    f.opKindExcept = v.OpKindExcept;
    f.contract = menu.IsChecked(QLatin1String(filter_item::Contract));
    f.contractText = v.Contract;
    f.contractExact = v.ContractExact;
    f.contractPrefix = v.ContractPrefix;
    f.contractExcept = v.ContractExcept;
    f.marked = menu.IsChecked(QLatin1String(filter_item::Marked));
    f.notMarked = menu.IsChecked(QLatin1String(filter_item::NotMarked));
    f.myOrg = menu.IsChecked(QLatin1String(filter_item::MyOrganization));
    f.myOrgName = v.MyOrgName.left(70);
    f.myOrgCode = v.MyOrgCode.left(8);
    return f;
}

std::pair<QDate, QDate> DebtHistoryPeriod(const TDebtHistoryArgs &args, const TDebtHistoryContext &context)
{
    // Asking for the debt alone sends the day after date1 as both bounds: 31 March gives 1 April
    // twice. This comes before the filter's dates, which do not matter here.
    if (args.debtOnly) {
        const QDate day = args.date1.addDays(1);
        return {day, day};
    }
    if (context.filter.dates)
        return {context.filter.from, context.filter.to};
    // An invalid first date means from the beginning. The end is the context's today, or this
    // computer's date when none was given.
    return {QDate(), context.today.isValid() ? context.today : QDate::currentDate()};
}

QString DebtHistoryProcedure(const TDebtHistoryArgs &args)
{
    return args.documentMode ? QStringLiteral("dbo.I_DOLG_DOC") : QStringLiteral("dbo.I_DOLG_HIS");
}

mrl::db::Params DebtHistoryParams(const TDebtHistoryArgs &args, const TDebtHistoryContext &context)
{
    const auto [date1, date2] = DebtHistoryPeriod(args, context);
    // With the row filter on, the procedure gets no start date even if the period has one, so that
    // the earlier documents come back as rows. FoldRows can then filter them and add those
    // accepted to the opening balance.
    const bool wholeHistory = !date1.isValid() || (args.applyMainFilter && context.filter.rowFilterOn());
    // "Показывать, если хотя бы один товар" is mode 1 of the call, "все товары" mode 2.
    const int modeMulti = context.manyDoc == 1 ? 2 : context.manyDoc == 2 ? 1 : 0;
    mrl::db::Params p{{"@S_ID", QVariant()},
                      {"@ids", QVariant()},
                      {"@date1", wholeHistory ? QVariant() : QVariant(date1)},
                      {"@date2", date2.isValid() ? QVariant(date2) : QVariant()},
                      {"@org", args.orgCode},
                      {"@dolg_only", args.debtOnly},
                      {"@mode_multi", modeMulti},
                      {"@show_zv", args.showOffsets}};
    // A single warehouse goes as @S_ID and any other number as the list @ids; both stay null when
    // all are meant. An empty choice without allChosen therefore passes an empty list, not null.
    if (!args.allWarehouses && !context.allChosen) {
        if (context.chosen.size() == 1) {
            p.insert(QStringLiteral("@S_ID"), context.chosen.first());
        } else {
            QVariantList ids;
            for (int id : context.chosen)
                ids << id;
            p.insert(QStringLiteral("@ids"), ids);
        }
    }
    if (context.filter.myOrg) {
        p.insert(QStringLiteral("@My_Org"), context.filter.myOrgName);
        p.insert(QStringLiteral("@BriefMy_Org"), context.filter.myOrgCode);
    }
    return p;
}

TDebtOnlyAnswer LoadDebtOnly(mrl::db::Database db, TDebtHistoryArgs args, const TDebtHistoryContext &context)
{
    // The arguments come by value, so the flag changes this copy only. It must be set before
    // DebtHistoryParams, which derives both the period and @dolg_only from it.
    args.debtOnly = true;
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, DebtHistoryProcedure(args), DebtHistoryParams(args, context));
    TDebtOnlyAnswer a;
    a.rub = r.output(QStringLiteral("@dolg_rub")).toDouble();
    a.val = r.output(QStringLiteral("@dolg_val")).toDouble();
    a.currency = r.output(QStringLiteral("@cod_dolg")).toString().left(4);
    // Credit and bank stay variants, so a NULL from the procedure is not turned into 0 as it is
    // for the two debts.
    a.credit = r.output(QStringLiteral("@credit"));
    a.bank = r.output(QStringLiteral("@bank"));
    return a;
}

TDebtHistoryTable::TDebtHistoryTable() : m_display(std::make_unique<mrl::data::DataSet>())
{
    m_display->setObjectName(QStringLiteral("dh2"));
    // The fields are created from the same table that THistoryRowsProvider describes, so names,
    // types and sizes agree on both sides.
    for (const THistoryField &f : kFields) {
        mrl::data::Field &field = m_display->addField(QString::fromLatin1(f.name), f.type, f.size);
        if (*f.caption)
            field.setDisplayLabel(QString::fromUtf8(f.caption));
        if (f.width > 0)
            field.setDisplayWidth(f.width);
        field.setVisible(f.offer == Shown);
        if (f.offer == NotOffered)
            field.setTag(mrl::data::FieldTag::Hidden);
    }
}

TDebtHistoryTable::~TDebtHistoryTable() = default;

QString TDebtHistoryTable::caption() const
{
    return QStringLiteral("Взаиморасчеты с орг. ") + m_displayName;
}

// Takes the hiding tag off the contract field, which starts as NotOffered. Its visibility is not
// changed.
void TDebtHistoryTable::OfferContract()
{
    m_display->fieldByName(QString::fromLatin1(kFields[cContract].name)).setTag(0);
}

void TDebtHistoryTable::Load(mrl::db::Database db, const TDebtHistoryArgs &args, const TDebtHistoryContext &context)
{
    TDebtHistoryArgs a = args;
    // With the flag on, the period would shrink to the single day after date1, so it is cleared
    // before the parameters are made.
    a.debtOnly = false;
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, DebtHistoryProcedure(a), DebtHistoryParams(a, context));
    Fold(r.resultSet(), a, context);
}

// The display is refilled from m_rows, so it has to come after FoldRows.
void TDebtHistoryTable::Fold(const mrl::db::ResultTable &result, const TDebtHistoryArgs &args,
                             const TDebtHistoryContext &context)
{
    FoldRows(result, args, context);
    fillDisplay(context);
}

void TDebtHistoryTable::FoldRows(const mrl::db::ResultTable &result, const TDebtHistoryArgs &args,
                                 const TDebtHistoryContext &context)
{
    FoldRows(result.fields, result.rows.data(), result.rows.size(), args, context);
}

void TDebtHistoryTable::FoldRows(const QStringList &fields, const QVariantList *result, size_t count,
                                 const TDebtHistoryArgs &args, const TDebtHistoryContext &context)
{
    m_displayName = (args.name.isEmpty() ? args.orgCode : args.name).left(50);
    const auto [date1, date2] = DebtHistoryPeriod(args, context);
    const TDebtHistoryFilter &filter = context.filter;
    const bool apply = args.applyMainFilter;
    // Rows are folded into the opening balance only when the main filter applies and sets dates;
    // otherwise each accepted row is listed.
    const bool fold = apply && filter.dates;

    // Columns are found by name once for the result's columns: a report
    // folds many results of the same columns.
    if (m_copiedFrom.fields.isEmpty() || m_copiedFrom.fields != fields) {
        m_copiedFrom.fields = fields;
        // Only the field names of this table are filled; it serves the lookups here and in
        // TRowFilter and holds no rows.
        const mrl::db::ResultTable &t = m_copiedFrom;
        m_copied.clear();
        for (int i = 0; i < kFieldCount; ++i)
            if (const int column = t.indexOf(workName(i)); column >= 0)
                m_copied.emplace_back(i, column);
        m_sumCol = t.indexOf(QStringLiteral("SUM_POR"));
        m_valCol = t.indexOf(QStringLiteral("SUM_VAL"));
        const int rozn = t.indexOf(QStringLiteral("SUM_ROZN"));
        m_roznCol = rozn >= 0 ? rozn : m_sumCol;
        m_dateCol = t.indexOf(QStringLiteral("DATE_P_POR"));
        m_codeCol = t.indexOf(QStringLiteral("COD_VAL"));
    }
    const int sumCol = m_sumCol, valCol = m_valCol, roznCol = m_roznCol, dateCol = m_dateCol;

    // The opening row is the result's last.
    const auto amounts = [&](const QVariantList &row) {
        // A column that was not found has index -1, for which value() gives an invalid variant and
        // num() gives 0.
        return TBalance{num(row.value(sumCol)), num(row.value(valCol)), num(row.value(roznCol))};
    };
    TBalance opening;
    QString openingCode;
    // An empty result gives zero balances and no currency; the opening and closing rows are still
    // made.
    if (count > 0) {
        const QVariantList &last = result[count - 1];
        opening = amounts(last);
        openingCode = last.value(m_codeCol).toString().trimmed().left(4);
    }
    // The opening amounts cover documents that the row filter never saw. When the filter picks
    // certain documents the balance starts from zero and takes up only accepted earlier rows; a
    // filter that excludes keeps the amounts as they came.
    if (apply && ((filter.opKind && !filter.opKindExcept) || (filter.contract && !filter.contractExcept) || filter.marked))
        opening = {};

    // The work rows and their order are the table's own, kept for the next
    // fold: a report folds thousands of short histories.
    std::vector<TDebtHistoryRow> &work = m_work;
    work.clear();
    // Room for the opening row and the movements at once, so the vector does not grow while it is
    // filled.
    work.reserve(count + 1);
    {
        TDebtHistoryRow &first = work.emplace_back();
        if (date1.isValid())
            first.setDate(cDate, date1);
        first.setText(cType, QString());
        first.setText(cNumber, QString());
        first.setText(cBasis, QStringLiteral("Долг на начало"));
        first.setText(cCode, openingCode);
        first.setText(cWarehouse, context.warehouseNames);
    }

    const std::vector<std::pair<int, int>> &copied = m_copied;
    std::optional<TRowFilter> rowFilter;
    if (apply)
        rowFilter.emplace(m_copiedFrom, filter);
    // Walks back from the row before the last, as the last one is the opening: with 3 rows it
    // visits 1, then 0. With 0 or 1 rows the body does not run. Rows equal in date and type keep
    // this reversed order, since the sort below is stable.
    for (size_t i = count > 0 ? count - 1 : 0; i-- > 0;) {
        const QVariantList &row = result[i];
        if (rowFilter && !rowFilter->accepts(row))
            continue;
        // Accepted rows before the period are not listed but added to the opening: with 100 there
        // and an earlier row of 50, the history opens at 150. A row on date1 itself, or one
        // without a readable date, stays in the list.
        if (fold && date1.isValid()) {
            const std::optional<QDate> day = dateOfValue(row.value(dateCol));
            if (day && *day < date1) {
                const TBalance b = amounts(row);
                opening.rub += b.rub;
                opening.val += b.val;
                opening.rozn += b.rozn;
                continue;
            }
        }
        // Each value passes once, into its field's type.
        TDebtHistoryRow &to = work.emplace_back();
        const QVariant *from = row.constData();
        const int width = int(row.size());
        // A row shorter than the column list leaves its missing fields empty.
        for (const auto &[c, column] : copied)
            if (column < width)
                assign(to, c, from[column]);
    }
    // Written only now because the loop above may have added earlier rows to the opening.
    work[0].setNumber(cSum, opening.rub);
    work[0].setNumber(cSumVal, opening.val);
    work[0].setNumber(cSumRozn, opening.rozn);

    // Sorted by date, then kind (a row without a date first).
    std::vector<size_t> &order = m_order;
    order.resize(work.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted instead of the wide rows. A missing date has the lowest Julian day. The
    // opening row has index 0 and an empty type, so it wins every tie on its date, and without
    // date1 it comes first of all.
    std::stable_sort(order.begin(), order.end(), [&work](size_t x, size_t y) {
        const TDebtHistoryRow &a = work[x], &b = work[y];
        const qint64 da = a.date(cDate).toJulianDay(), db = b.date(cDate).toJulianDay();
        if (da != db)
            return da < db;
        return a.text(cType) < b.text(cType);
    });
    std::vector<TDebtHistoryRow> &rows = m_rows;
    rows.clear();
    rows.reserve(work.size() + 1);
    // Each index occurs once in the order, so each row is moved once. The emptied work rows are
    // cleared by the next fold.
    for (size_t i : order)
        rows.push_back(std::move(work[i]));

    // Running balances and turnovers.
    TDebtHistoryTotals &t = m_totals;
    t = {};
    t.saldo = opening.rub;
    t.saldoVal = opening.val;
    t.saldoRozn = opening.rozn;
    t.currency = openingCode;
    TDebtHistoryRow &open = rows.front();
    // The opening row shows balances only; its amounts were needed for the opening and would
    // otherwise read as a movement.
    for (int c : {cSum, cSumVal, cSumRozn, cRsh, cPrh, cRshVal, cPrhVal, cQty, cCena, cCenaVal, cPrhRozn, cRshRozn})
        open.clear(c);
    open.setNumber(cSaldo, t.saldo);
    open.setNumber(cSaldoVal, t.saldoVal);
    open.setNumber(cSaldoRozn, t.saldoRozn);
    open.setText(cCode, t.currency);
    // A positive amount is expense and raises the debt, anything else is income with its sign
    // turned. After an opening of 100, amounts 50 and -30 give balances 150 and 120, expense 50
    // and income 30. A zero amount writes 0 as income.
    const auto turnover = [](TDebtHistoryRow &row, double amount, int rshCol, int prhCol, double &rsh, double &prh) {
        if (amount > 0) {
            row.setNumber(rshCol, amount);
            rsh += amount;
        } else {
            row.setNumber(prhCol, 0.0 - amount); // never -0
            prh += 0.0 - amount;
        }
    };
    for (size_t i = 1; i < rows.size(); ++i) {
        TDebtHistoryRow &row = rows[i];
        const double sum = row.number(cSum), val = row.number(cSumVal), rozn = row.number(cSumRozn);
        t.saldo += sum;
        row.setNumber(cSaldo, t.saldo);
        // In document mode, a row whose type is longer than one character, or whose UNICUM is not
        // positive, moves the rouble balance but is left out of the rouble turnover.
        const bool summaryRow = args.documentMode && (row.text(cType).size() > 1 || row.integer(cUnicum) <= 0);
        if (!summaryRow)
            turnover(row, sum, cRsh, cPrh, t.rsh, t.prh);
        const QString code = row.text(cCode).trimmed();
        if (val != 0 && code != t.currency)
            t.currency = std::abs(t.saldoVal) < 1e-9 ? code : kMixedCurrencies;
        t.saldoVal += val;
        row.setNumber(cSaldoVal, t.saldoVal);
        turnover(row, val, cRshVal, cPrhVal, t.rshVal, t.prhVal);
        t.saldoRozn += rozn;
        row.setNumber(cSaldoRozn, t.saldoRozn);
        turnover(row, rozn, cRshRozn, cPrhRozn, t.rshRozn, t.prhRozn);
        // The rate of the row itself: 9000 roubles for 100 in currency gives 90. Without a
        // currency amount the field is cleared, which also drops a rate copied from the result.
        if (val != 0)
            row.setNumber(cCurs, sum / val);
        else
            row.clear(cCurs);
        // Outside document mode these four totals stay 0 and appear so in the closing row.
        if (args.documentMode) {
            t.oplNal += row.number(cOplNal);
            t.oplBeznal += row.number(cOplBeznal);
            t.kass += row.number(cKass);
            t.bank += row.number(cBank);
        }
    }
    // Added after the loop so that it is not taken for a movement. In the example above it shows
    // balance 120, expense 50 and income 30, that is 100 + 50 - 30.
    TDebtHistoryRow &closing = rows.emplace_back();
    if (date2.isValid())
        closing.setDate(cDate, date2);
    closing.setText(cBasis, QStringLiteral("Долг на конец, расход, приход"));
    closing.setText(cCode, t.currency);
    closing.setText(cWarehouse, context.warehouseNames);
    closing.setNumber(cOplNal, t.oplNal);
    closing.setNumber(cOplBeznal, t.oplBeznal);
    closing.setNumber(cKass, t.kass);
    closing.setNumber(cBank, t.bank);
    closing.setNumber(cSaldo, t.saldo);
    closing.setNumber(cRsh, t.rsh);
    closing.setNumber(cPrh, t.prh);
    closing.setNumber(cSaldoVal, t.saldoVal);
    closing.setNumber(cRshVal, t.rshVal);
    closing.setNumber(cPrhVal, t.prhVal);
    closing.setNumber(cPrhRozn, t.prhRozn);
    closing.setNumber(cRshRozn, t.rshRozn);
    closing.setNumber(cSaldoRozn, t.saldoRozn);
    closing.setNumber(cBezNds, 0.0);
    closing.setNumber(cNdsOpl, 0.0);
    closing.setNumber(cNdsNoOpl, 0.0);
}

std::vector<QVariantList> TDebtHistoryTable::rows() const
{
    std::vector<QVariantList> out;
    out.reserve(m_rows.size());
    for (const TDebtHistoryRow &r : m_rows) {
        // Starts as invalid variants, so unset fields keep their place and the list can be indexed
        // by field position.
        QVariantList values(kFieldCount);
        for (int i = 0; i < kFieldCount; ++i)
            if (r.has(i))
                values[i] = r.value(i);
        out.push_back(std::move(values));
    }
    return out;
}

void TDebtHistoryTable::fillDisplay(const TDebtHistoryContext &context)
{
    // The previous provider reads the same m_rows, which have changed by now, so the data set is
    // closed and reopened to load them anew.
    m_display->close();
    m_display->setProvider(std::make_shared<THistoryRowsProvider>(m_rows));
    m_display->setReadOnly(true);
    m_display->open();
    // Fields by name: a restored layout may have moved them.
    const auto format = [this](int c, const QString &text) {
        m_display->fieldByName(QString::fromLatin1(kFields[c].name)).setDisplayFormat(text);
    };
    const QString rub = MakeFloatFormat(context.sumDigits), cur = MakeFloatFormat(context.valDigits);
    for (int c : {cSum, cRsh, cPrh, cSaldo, cCena, cPrhRozn, cRshRozn, cSaldoRozn})
        format(c, rub);
    // The rate is shown with the digits of the currency amounts.
    for (int c : {cSumVal, cRshVal, cPrhVal, cSaldoVal, cCenaVal, cCurs})
        format(c, cur);
    format(cQty, MakeFloatFormat(context.qtyDigits));
}

} // namespace tvrx
