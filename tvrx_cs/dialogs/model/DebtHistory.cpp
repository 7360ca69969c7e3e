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

enum Offer { Shown, Hidden, NotOffered };

struct THistoryField {
    const char *name;
    FieldType type;
    int size;
    const char *caption;
    Offer offer;
    int width;
};

constexpr auto S = FieldType::String, F = FieldType::Float, D = FieldType::Date, I = FieldType::Integer;
const THistoryField kFields[] = {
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

// Positions of the fields the loader works with.
enum Col {
    cDate = 0, cType = 1, cNumber = 2, cBasis = 3, cSum = 4, cSumVal = 5, cCode = 6, cUnicum = 7, cWarehouse = 9,
    cSumRozn = 11, cOplNal = 12, cOplBeznal = 13, cKass = 14, cBank = 15, cControl = 19, cSaldo = 29, cRsh = 30,
    cPrh = 31, cCurs = 32, cSaldoVal = 33, cRshVal = 34, cPrhVal = 35, cCena = 36, cCenaVal = 37, cQty = 38,
    cBezNds = 39, cNdsOpl = 40, cNdsNoOpl = 41, cContract = 42, cPrhRozn = 43, cRshRozn = 44, cSaldoRozn = 45
};

const QString kMixedCurrencies = QStringLiteral("???");

QString workName(int i)
{
    return i == cControl ? QStringLiteral("CONTRLDATE") : QString::fromLatin1(kFields[i].name);
}

// Value as the field of Type takes it; null when it cannot.
QVariant assignable(const QVariant &v, FieldType type, int size)
{
    if (!v.isValid() || v.isNull())
        return {};
    // Most values come in their field's type already.
    const int id = v.typeId();
    if ((type == FieldType::Float && id == QMetaType::Double) || (type == FieldType::Integer && id == QMetaType::Int)
        || (type == FieldType::String && id == QMetaType::QString
            && (size <= 0 || static_cast<const QString *>(v.constData())->size() <= size)))
        return v;
    bool ok = true;
    switch (type) {
    case FieldType::Float: {
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case FieldType::Integer: {
        const int n = v.toInt(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QDate)
            return v;
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        const QString t = v.toString().trimmed();
        QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default: {
        const QString t = v.typeId() == QMetaType::Bool ? (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"))
                                                          : v.toString();
        return size > 0 ? t.left(size) : t;
    }
    }
}

double num(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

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
    TRowFilter(const mrl::db::ResultTable &t, const TDebtHistoryFilter &f)
        : m_filter(f), m_type(t.indexOf(QStringLiteral("TYPE_DOC"))), m_number(t.indexOf(QStringLiteral("N_PLAT_POR"))),
          m_kind(t.indexOf(QStringLiteral("vid_doc"))), m_contract(t.indexOf(QStringLiteral("contr_por"))),
          m_mark(t.indexOf(QStringLiteral("OTMETKA")))
    {
    }

    bool accepts(const QVariantList &row) const
    {
        const auto text = [&row](int i) { return i < 0 ? QString() : row.value(i).toString().trimmed(); };
        if (text(m_type).isEmpty() && text(m_number).isEmpty())
            return true;
        if (m_filter.opKind && m_kind >= 0
            && matchesText(text(m_kind), m_filter.opKindText, m_filter.opKindExact, false) == m_filter.opKindExcept)
            return false;
        if (m_filter.contract && m_contract >= 0
            && matchesText(text(m_contract), m_filter.contractText, m_filter.contractExact, m_filter.contractPrefix)
                   == m_filter.contractExcept)
            return false;
        if ((m_filter.marked || m_filter.notMarked) && m_mark >= 0) {
            const bool marked = row.value(m_mark).toBool();
            if (!(marked && m_filter.marked) && !(!marked && m_filter.notMarked))
                return false;
        }
        return true;
    }

private:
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
    explicit THistoryRowsProvider(const std::vector<QVariantList> &rows) : m_rows(rows)
    {
        for (const THistoryField &f : kFields)
            m_columns.append({QString::fromLatin1(f.name), f.type, f.size});
    }

    void load(const QVariantMap &, mrl::data::RowLoader &loader) override
    {
        const std::vector<int> &slotOf = loader.bind(m_columns);
        loader.reserve(qsizetype(m_rows.size()));
        for (const QVariantList &row : m_rows) {
            loader.addRow();
            const QVariant *v = row.constData();
            const int width = std::min(int(row.size()), kFieldCount);
            for (int i = 0; i < width; ++i) {
                const int slot = slotOf[size_t(i)];
                // Most fields of a row are left empty: isValid() is the cheap test.
                if (slot >= 0 && v[i].isValid() && !v[i].isNull())
                    put(loader, slot, v[i]);
            }
        }
    }

private:
    static void put(mrl::data::RowLoader &loader, int slot, const QVariant &v)
    {
        const FieldType type = loader.typeOf(slot);
        const int id = v.typeId();
        if (id == QMetaType::Double && type == FieldType::Float)
            loader.putReal(slot, *static_cast<const double *>(v.constData()));
        else if (id == QMetaType::QString && type == FieldType::String)
            loader.putText(slot, *static_cast<const QString *>(v.constData()));
        else if (id == QMetaType::Int && type == FieldType::Integer)
            loader.putInteger(slot, *static_cast<const int *>(v.constData()));
        else if (id == QMetaType::QDate && type == FieldType::Date && v.toDate().isValid())
            loader.putDate(slot, v.toDate());
        else
            loader.set(slot, v);
    }

    const std::vector<QVariantList> &m_rows;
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

TDebtHistoryFilter DebtHistoryFilterOf(const IFilterMenu &menu, const TOtborValues &v)
{
    TDebtHistoryFilter f;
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
    if (args.debtOnly) {
        const QDate day = args.date1.addDays(1);
        return {day, day};
    }
    if (context.filter.dates)
        return {context.filter.from, context.filter.to};
    return {QDate(), context.today.isValid() ? context.today : QDate::currentDate()};
}

QString DebtHistoryProcedure(const TDebtHistoryArgs &args)
{
    return args.documentMode ? QStringLiteral("dbo.I_DOLG_DOC") : QStringLiteral("dbo.I_DOLG_HIS");
}

mrl::db::Params DebtHistoryParams(const TDebtHistoryArgs &args, const TDebtHistoryContext &context)
{
    const auto [date1, date2] = DebtHistoryPeriod(args, context);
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
    args.debtOnly = true;
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, DebtHistoryProcedure(args), DebtHistoryParams(args, context));
    TDebtOnlyAnswer a;
    a.rub = r.output(QStringLiteral("@dolg_rub")).toDouble();
    a.val = r.output(QStringLiteral("@dolg_val")).toDouble();
    a.currency = r.output(QStringLiteral("@cod_dolg")).toString().left(4);
    a.credit = r.output(QStringLiteral("@credit"));
    a.bank = r.output(QStringLiteral("@bank"));
    return a;
}

TDebtHistoryTable::TDebtHistoryTable() : m_display(std::make_unique<mrl::data::DataSet>())
{
    m_display->setObjectName(QStringLiteral("dh2"));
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

void TDebtHistoryTable::OfferContract()
{
    m_display->fieldByName(QString::fromLatin1(kFields[cContract].name)).setTag(0);
}

void TDebtHistoryTable::Load(mrl::db::Database db, const TDebtHistoryArgs &args, const TDebtHistoryContext &context)
{
    TDebtHistoryArgs a = args;
    a.debtOnly = false;
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, DebtHistoryProcedure(a), DebtHistoryParams(a, context));
    Fold(r.resultSet(), a, context);
}

void TDebtHistoryTable::Fold(const mrl::db::ResultTable &result, const TDebtHistoryArgs &args,
                             const TDebtHistoryContext &context)
{
    FoldRows(result, args, context);
    fillDisplay(context);
}

void TDebtHistoryTable::FoldRows(const mrl::db::ResultTable &result, const TDebtHistoryArgs &args,
                                 const TDebtHistoryContext &context)
{
    m_displayName = (args.name.isEmpty() ? args.orgCode : args.name).left(50);
    const auto [date1, date2] = DebtHistoryPeriod(args, context);
    const TDebtHistoryFilter &filter = context.filter;
    const bool apply = args.applyMainFilter;
    const bool fold = apply && filter.dates;

    // Columns are found by name once for the result's columns: a report
    // folds many results of the same columns.
    if (m_copiedFrom.isEmpty() || m_copiedFrom != result.fields) {
        m_copiedFrom = result.fields;
        m_copied.clear();
        for (int i = 0; i < kFieldCount; ++i)
            if (const int column = result.indexOf(workName(i)); column >= 0)
                m_copied.emplace_back(i, column);
        m_sumCol = result.indexOf(QStringLiteral("SUM_POR"));
        m_valCol = result.indexOf(QStringLiteral("SUM_VAL"));
        const int rozn = result.indexOf(QStringLiteral("SUM_ROZN"));
        m_roznCol = rozn >= 0 ? rozn : m_sumCol;
        m_dateCol = result.indexOf(QStringLiteral("DATE_P_POR"));
        m_codeCol = result.indexOf(QStringLiteral("COD_VAL"));
    }
    const int sumCol = m_sumCol, valCol = m_valCol, roznCol = m_roznCol, dateCol = m_dateCol;

    // The opening row is the result's last.
    const auto amounts = [&](const QVariantList &row) {
        return TBalance{num(row.value(sumCol)), num(row.value(valCol)), num(row.value(roznCol))};
    };
    TBalance opening;
    QString openingCode;
    if (result.rowCount() > 0) {
        const QVariantList &last = result.rows.back();
        opening = amounts(last);
        openingCode = last.value(m_codeCol).toString().trimmed().left(4);
    }
    if (apply && ((filter.opKind && !filter.opKindExcept) || (filter.contract && !filter.contractExcept) || filter.marked))
        opening = {};

    std::vector<QVariantList> work;
    work.reserve(std::max(0, result.rowCount()) + 1);
    QVariantList first(kFieldCount);
    first[cDate] = date1.isValid() ? QVariant(date1) : QVariant();
    first[cType] = QString();
    first[cNumber] = QString();
    first[cBasis] = QStringLiteral("Долг на начало");
    first[cCode] = openingCode;
    first[cWarehouse] = context.warehouseNames;
    work.push_back(first);

    const std::vector<std::pair<int, int>> &copied = m_copied;
    std::optional<TRowFilter> rowFilter;
    if (apply)
        rowFilter.emplace(result, filter);
    for (int i = result.rowCount() - 2; i >= 0; --i) {
        const QVariantList &row = result.rows[size_t(i)];
        if (rowFilter && !rowFilter->accepts(row))
            continue;
        if (fold && date1.isValid()) {
            const QVariant day = assignable(row.value(dateCol), FieldType::Date, 0);
            if (!day.isNull() && day.toDate() < date1) {
                const TBalance b = amounts(row);
                opening.rub += b.rub;
                opening.val += b.val;
                opening.rozn += b.rozn;
                continue;
            }
        }
        // Written in place: the rows are many, each value passes once.
        QVariantList values(kFieldCount);
        QVariant *to = values.data();
        const QVariant *from = row.constData();
        const int width = int(row.size());
        for (const auto &[c, column] : copied) {
            if (column >= width)
                continue;
            // Most numbers come in their field's type already: copied as they
            // are; an invalid value leaves the field empty.
            const QVariant &v = from[column];
            const FieldType type = kFields[c].type;
            const int id = v.typeId();
            if (((id == QMetaType::Double && type == FieldType::Float) || (id == QMetaType::Int && type == FieldType::Integer))
                && !v.isNull())
                to[c] = v;
            else if (id != QMetaType::UnknownType)
                to[c] = assignable(v, type, kFields[c].size);
        }
        work.push_back(std::move(values));
    }
    work[0][cSum] = opening.rub;
    work[0][cSumVal] = opening.val;
    work[0][cSumRozn] = opening.rozn;

    // Sorted by date, then kind; the keys are read once (a row without a date first).
    struct TSortKey {
        qint64 day;
        QString type;
    };
    std::vector<TSortKey> keys;
    keys.reserve(work.size());
    for (const QVariantList &row : work)
        keys.push_back({row.at(cDate).toDate().toJulianDay(), row.at(cType).toString()});
    std::vector<size_t> order(work.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&keys](size_t x, size_t y) {
        const TSortKey &a = keys[x], &b = keys[y];
        if (a.day != b.day)
            return a.day < b.day;
        return a.type < b.type;
    });
    std::vector<QVariantList> rows;
    rows.reserve(work.size() + 1);
    for (size_t i : order)
        rows.push_back(std::move(work[i]));

    // Running balances and turnovers.
    TDebtHistoryTotals &t = m_totals;
    t = {};
    t.saldo = opening.rub;
    t.saldoVal = opening.val;
    t.saldoRozn = opening.rozn;
    t.currency = openingCode;
    QVariantList &open = rows.front();
    for (int c : {cSum, cSumVal, cSumRozn, cRsh, cPrh, cRshVal, cPrhVal, cQty, cCena, cCenaVal, cPrhRozn, cRshRozn})
        open[c] = QVariant();
    open[cSaldo] = t.saldo;
    open[cSaldoVal] = t.saldoVal;
    open[cSaldoRozn] = t.saldoRozn;
    open[cCode] = t.currency;
    const auto turnover = [](QVariant *row, double amount, int rshCol, int prhCol, double &rsh, double &prh) {
        if (amount > 0) {
            row[rshCol] = amount;
            rsh += amount;
        } else {
            row[prhCol] = 0.0 - amount; // never -0
            prh += 0.0 - amount;
        }
    };
    for (size_t i = 1; i < rows.size(); ++i) {
        QVariant *row = rows[i].data(); // each row its own, of kFieldCount values
        const double sum = num(row[cSum]), val = num(row[cSumVal]), rozn = num(row[cSumRozn]);
        t.saldo += sum;
        row[cSaldo] = t.saldo;
        const bool summaryRow = args.documentMode && (row[cType].toString().size() > 1 || row[cUnicum].toInt() <= 0);
        if (!summaryRow)
            turnover(row, sum, cRsh, cPrh, t.rsh, t.prh);
        const QString code = row[cCode].toString().trimmed();
        if (val != 0 && code != t.currency)
            t.currency = std::abs(t.saldoVal) < 1e-9 ? code : kMixedCurrencies;
        t.saldoVal += val;
        row[cSaldoVal] = t.saldoVal;
        turnover(row, val, cRshVal, cPrhVal, t.rshVal, t.prhVal);
        t.saldoRozn += rozn;
        row[cSaldoRozn] = t.saldoRozn;
        turnover(row, rozn, cRshRozn, cPrhRozn, t.rshRozn, t.prhRozn);
        row[cCurs] = val != 0 ? QVariant(sum / val) : QVariant();
        if (args.documentMode) {
            t.oplNal += num(row[cOplNal]);
            t.oplBeznal += num(row[cOplBeznal]);
            t.kass += num(row[cKass]);
            t.bank += num(row[cBank]);
        }
    }
    QVariantList closing(kFieldCount);
    closing[cDate] = date2.isValid() ? QVariant(date2) : QVariant();
    closing[cBasis] = QStringLiteral("Долг на конец, расход, приход");
    closing[cCode] = t.currency;
    closing[cWarehouse] = context.warehouseNames;
    closing[cOplNal] = t.oplNal;
    closing[cOplBeznal] = t.oplBeznal;
    closing[cKass] = t.kass;
    closing[cBank] = t.bank;
    closing[cSaldo] = t.saldo;
    closing[cRsh] = t.rsh;
    closing[cPrh] = t.prh;
    closing[cSaldoVal] = t.saldoVal;
    closing[cRshVal] = t.rshVal;
    closing[cPrhVal] = t.prhVal;
    closing[cPrhRozn] = t.prhRozn;
    closing[cRshRozn] = t.rshRozn;
    closing[cSaldoRozn] = t.saldoRozn;
    closing[cBezNds] = 0.0;
    closing[cNdsOpl] = 0.0;
    closing[cNdsNoOpl] = 0.0;
    rows.push_back(std::move(closing));
    m_rows = std::move(rows);
}

void TDebtHistoryTable::fillDisplay(const TDebtHistoryContext &context)
{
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
    for (int c : {cSumVal, cRshVal, cPrhVal, cSaldoVal, cCenaVal, cCurs})
        format(c, cur);
    format(cQty, MakeFloatFormat(context.qtyDigits));
}

} // namespace tvrx
