/*
 * Builds one grouped SUM statement over SCL_PLAT from a set of field switches and reads its result
 * into a table with a caption. The statement builder fills the select list and the column shape
 * side by side, and the loader then reads the result by position, so both must stay in the same
 * order. Parameter sets live in one settings section under numbered keys, while a second section
 * lists their names, and a name's place in that list gives its set number.
 */
#include "tvrx_cs/reports/model/PaymentMiniReport.h"

#include "client/SaveConfig.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <algorithm>

namespace tvrx {

namespace {

const QString kMiniPlatSection = QStringLiteral("MiniPlatParams");
const QString kMiniPlatNames = QStringLiteral("MiniPlatParams.Names");

// Set 0 keeps the bare key and other sets add their number: "GrpOrg" for set 0, "GrpOrg.2" for set
// 2.
QString miniPlatKey(const QString &key, int n)
{
    return n == 0 ? key : key + QLatin1Char('.') + QString::number(n);
}

// The word goes into the report caption, the column into both SELECT and GROUP BY, the name is its
// alias. Word and caption are read as UTF-8, column and name as Latin-1, so the latter two must
// stay plain ASCII.
struct MiniPlatGrouping {
    MiniPlatField field;
    const char *word, *column, *name, *caption;
    int width;
};

// The attribute groupings after the date, in their order.
const MiniPlatGrouping kMiniPlatGroupings[] = {
    {GrpNal, "нал/безнал", "scl_plat.NOT_NAL", "NOT_NAL", "Банк", 0},
    {GrpUch, "учит/неуч", "scl_plat.STND_UCHET", "STND_UCHET", "Учит", 0},
    {GrpOrg, "орг.", "scl_plat.ORG_PREDM", "ORG_PREDM", "Организ.", 8},
    {GrpFullOrg, "орг.полн.", "scl_plat.L_NAME_POR", "L_NAME_POR", "Организация", 70},
    {GrpMyOrg, "моей орг.", "scl_plat.MY_ORG", "MY_ORG", "Моя орг.", 8},
    {GrpVal, "валюте", "scl_plat.COD_VALUT", "COD_VALUT", "Вал.", 4},
    {GrpContr, "контракту", "scl_plat.CONTR_POR", "CONTR_POR", "Контракт", 10},
    {GrpVidDoc, "типу опер.", "scl_plat.VID_DOC", "VID_DOC", "Тип опер.", 0},
    {GrpInf, "ист. инф.", "scl_plat.IST_INF", "IST_INF", "Ист. информ.", 30},
    {GrpSclad, "складу", "mp_sclad.NAME_SCLAD", "NAME_SCLAD", "Склад", 60},
    {GrpBuhSch, "бух. счету", "scl_plat.BUHSCHETPL", "BUHSCHETPL", "Бухсчет", 6},
    {GrpBankPlat, "банку пл.", "mp_addp.L_BANK_POR", "L_BANK_POR", "Банк плат.", 100},
    {GrpBankPol, "банку пол.", "mp_addp.C_BANK_POR", "C_BANK_POR", "Банк пол.", 100},
};

// The column serves twice, as the SCL_PLAT field summed and as the alias of its sum.
struct MiniPlatAmount {
    MiniPlatField field;
    const char *column, *caption;
    bool currency;
};

const MiniPlatAmount kMiniPlatAmounts[] = {
    {ShowSumR, "SUM_POR", "Сумма руб.", false},      {ShowNetovR, "NOTOVAROST", "Нетов. руб.", false},
    {ShowNalR, "NALOG_POR", "Налог руб.", false},    {ShowSumV, "SUMVAL_POR", "Сумма вал.", true},
    {ShowNetovV, "NOTOVARVAL", "Нетов. вал.", true}, {ShowNalV, "NALOGVALUT", "Налог вал.", true},
};

} // namespace

// A key's index is its MiniPlatField value, and loading and saving both use keys[f]. A field added
// to the enum needs its key at the same position, otherwise values land under a neighbour's key or
// the index runs past the list.
QStringList MiniPlatParamKeys()
{
    return {QStringLiteral("ShowSumR"),   QStringLiteral("ShowNetovR"),  QStringLiteral("ShowNalR"),
            QStringLiteral("ShowSumV"),   QStringLiteral("ShowNetovV"),  QStringLiteral("ShowNalV"),
            QStringLiteral("GrpDate"),    QStringLiteral("GrpDateMode"), QStringLiteral("GrpNal"),
            QStringLiteral("GrpUch"),     QStringLiteral("GrpOrg"),      QStringLiteral("GrpFullOrg"),
            QStringLiteral("GrpMyOrg"),   QStringLiteral("GrpVal"),      QStringLiteral("GrpContr"),
            QStringLiteral("GrpVidDoc"),  QStringLiteral("GrpInf"),      QStringLiteral("GrpSclad"),
            QStringLiteral("GrpBuhSch"),  QStringLiteral("GrpBankPlat"), QStringLiteral("GrpBankPol")};
}

// Amounts are checked first, so with nothing chosen at all the message is the one about amounts.
QString MiniPlatRefusal(const TMiniPlatParams &p)
{
    bool amount = false, grouping = p.on(GrpDate);
    for (int f = ShowSumR; f <= ShowNalV; ++f)
        amount = amount || p.v[f] != 0;
    // Starting at GrpNal passes over GrpDateMode: a mode of 3 with GrpDate off is not a grouping.
    for (int f = GrpNal; f < MiniPlatFieldCount; ++f)
        grouping = grouping || p.v[f] != 0;
    if (!amount)
        return QStringLiteral("Не выбраны суммы для показа");
    if (!grouping)
        return QStringLiteral("Не выбраны параметры группировки");
    return {};
}

void LoadMiniPlatParams(TMiniPlatParams &p, int n)
{
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kMiniPlatSection);
    const QStringList keys = MiniPlatParamKeys();
    // The value already in the field is the default for its key. The date mode is clamped, so a
    // stored 9 loads as 4; the other fields become 0 or 1.
    for (int f = 0; f < MiniPlatFieldCount; ++f)
        p.v[f] = f == GrpDateMode ? std::clamp(cfg.ReadInteger(miniPlatKey(keys[f], n), p.v[f]), 0, 4)
                                  : int(cfg.ReadBool(miniPlatKey(keys[f], n), p.v[f] != 0));
}

void SaveMiniPlatParams(const TMiniPlatParams &p, int n)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kMiniPlatSection);
    const QStringList keys = MiniPlatParamKeys();
    for (int f = 0; f < MiniPlatFieldCount; ++f) {
        // The mode needs a number: written as a bool, months (2) and quarters (3) would both come
        // back as 1.
        if (f == GrpDateMode)
            cfg.WriteInteger(miniPlatKey(keys[f], n), p.v[f]);
        else
            cfg.WriteBool(miniPlatKey(keys[f], n), p.v[f] != 0);
    }
}

QStringList ListMiniPlatParamNames()
{
    QStringList names;
    TSaveConfig::Create(DestWorkstation, kMiniPlatNames).ReadSectionKeys(names);
    return names;
}

int SaveMiniPlatParamsAs(const QString &name, const TMiniPlatParams &p)
{
    const QStringList names = ListMiniPlatParamNames();
    // indexOf gives -1 for an unknown name, which becomes 0 here; a name at index 1 is set 2. Set
    // 0, the default one, is thus never overwritten by a named save.
    int n = int(names.indexOf(name)) + 1;
    if (n == 0) {
        TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kMiniPlatNames);
        cfg.WriteString(name, QString());
        // The list was read before the new name was written, so with three names in it the new set
        // gets 4.
        n = int(names.size()) + 1;
    }
    SaveMiniPlatParams(p, n);
    return n;
}

QString IsoYearExpr(const mrl::db::Dialect &d, const QString &expr)
{
    using DP = mrl::db::Dialect::DatePart;
    // Moves the date to the Thursday of its Monday-first week by adding 4 minus the weekday.
    // Monday 30 December adds 3 and reaches 2 January, so it counts in the new year; Sunday 3
    // January adds -3 and reaches 31 December, so it counts in the old one.
    const QString thursday = d.addDays(expr, QStringLiteral("4 - ") + d.datePart(DP::WeekdayMonday1, expr), true);
    return d.datePart(DP::Year, thursday);
}

TMiniPlatStatement BuildMiniPlatStatement(const mrl::db::Dialect &d, const TPaymentFilterInputs &in,
                                          const TMiniPlatParams &p, MiniPlatTab tab, const QString &designCaption)
{
    using DP = mrl::db::Dialect::DatePart;
    TMiniPlatStatement st;
    TMiniPlatReport &shape = st.shape;
    QStringList select, groupBy, words;
    // Adds a grouping to the select list, GROUP BY and the shape in one go, which keeps the nth
    // selected value under the nth column.
    const auto group = [&](const QString &expr, const QString &name, const QString &caption, int width) {
        select << expr + QStringLiteral(" AS ") + name;
        groupBy << expr;
        shape.columns.append({name, caption, false, false, width});
    };
    if (p.on(GrpDate)) {
        const QString date = QStringLiteral("scl_plat.DATE_P_POR");
        const QString year = d.datePart(DP::Year, date);
        // Clamped again because the parameters need not have come from LoadMiniPlatParams.
        switch (std::clamp(p.v[GrpDateMode], 0, 4)) {
        case 0:
            words << QStringLiteral("датам");
            // The time of day is cut off, so two payments of one day share a row.
            group(d.dateOnly(date), QStringLiteral("DATE_P_POR"), QStringLiteral("Дата"), 0);
            break;
        case 1:
            words << QStringLiteral("неделям");
            group(d.datePart(DP::IsoWeek, date), QStringLiteral("D_WEEK"), QStringLiteral("Нед."), 0);
            // The calendar year would put 30 December, when it falls in week 1, together with the
            // week 1 of the January before it.
            group(IsoYearExpr(d, date), QStringLiteral("D_YEAR"), QStringLiteral("Год"), 0);
            break;
        case 2:
            words << QStringLiteral("месяцам");
            group(d.datePart(DP::Month, date), QStringLiteral("D_MONTH"), QStringLiteral("Месяц"), 0);
            group(year, QStringLiteral("D_YEAR"), QStringLiteral("Год"), 0);
            break;
        case 3:
            words << QStringLiteral("кварталам");
            group(d.datePart(DP::Quarter, date), QStringLiteral("D_QUART"), QStringLiteral("Кв."), 0);
            group(year, QStringLiteral("D_YEAR"), QStringLiteral("Год"), 0);
            break;
        default:
            words << QStringLiteral("годам");
            group(year, QStringLiteral("D_YEAR"), QStringLiteral("Год"), 0);
        }
    }
    for (const MiniPlatGrouping &g : kMiniPlatGroupings)
        if (p.on(g.field)) {
            words << QString::fromUtf8(g.word);
            group(QLatin1String(g.column), QLatin1String(g.name), QString::fromUtf8(g.caption), g.width);
        }
    for (const MiniPlatAmount &a : kMiniPlatAmounts)
        if (p.on(a.field)) {
            // A NULL amount counts as 0, so a group whose amounts are all NULL sums to 0.
            const QString column = QStringLiteral("COALESCE(scl_plat.%1, 0)").arg(QLatin1String(a.column));
            // With all payments shown, those with TYPE_POR true add and the rest subtract: 100
            // received and 30 paid out give 70. The other tabs hold one direction, so a plain sum
            // is enough.
            const QString sum = tab == MiniPlatTab::All
                ? QStringLiteral("SUM(CASE WHEN scl_plat.TYPE_POR = %1 THEN %2 ELSE -%2 END)").arg(d.boolLiteral(true), column)
                : QStringLiteral("SUM(%1)").arg(column);
            select << sum + QStringLiteral(" AS ") + QLatin1String(a.column);
            shape.columns.append({QLatin1String(a.column), QString::fromUtf8(a.caption), true, a.currency, 0});
        }
    shape.caption = designCaption + QStringLiteral(" по ") + words.join(QLatin1Char(','));
    // Stays empty for the All tab; the other two bind TYPE_POR to true for receipts and false for
    // payments out.
    SqlCondition extra;
    if (tab != MiniPlatTab::All)
        extra = SqlCondition::equals(QStringLiteral("scl_plat.TYPE_POR"), tab == MiniPlatTab::Receipts, QStringLiteral("mp_type"));
    const mrl::db::SqlFilter f = BuildPaymentRegisterFilterSQL(in, 10, 255, TPaymentPeriod::Period, extra);
    // whereClause puts the bound values into st.params while it writes its text. The left joins
    // keep payments that have no SCL_ADDP row or no warehouse.
    st.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", "))
        + QStringLiteral(" FROM SCL_PLAT scl_plat LEFT JOIN SCL_ADDP mp_addp ON mp_addp.UNICUM_PLT = scl_plat.UNICUM_PLT"
                         " LEFT JOIN SCLAD_R mp_sclad ON mp_sclad.ID_SCLAD = scl_plat.ID_SCLAD")
        + f.joinText() + f.whereClause(d, st.params);
    // Without groupings the statement gives a single total row. LoadMiniPlatReport refuses that
    // choice beforehand, so it concerns direct callers.
    if (!groupBy.isEmpty())
        st.sql += QStringLiteral(" GROUP BY ") + groupBy.join(QStringLiteral(", ")) + QStringLiteral(" ORDER BY ")
            + groupBy.join(QStringLiteral(", "));
    return st;
}

TMiniPlatReport LoadMiniPlatReport(const mrl::db::Database &db, const TPaymentFilterInputs &in, const TMiniPlatParams &p,
                                   MiniPlatTab tab, const QString &designCaption)
{
    // Refused before a statement is built, with the refusal text as the error message.
    if (const QString refusal = MiniPlatRefusal(p); !refusal.isEmpty())
        throw mrl::Error(refusal);
    TMiniPlatStatement st = BuildMiniPlatStatement(db.dialect(), in, p, tab, designCaption);
    mrl::db::Query q(db, st.sql);
    q.bindAll(st.params);
    q.exec();
    const int n = int(st.shape.columns.size());
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < n; ++c) {
            QVariant v = q.value(c);
            // This name exists only when grouping by day; the other modes use D_ names and keep
            // their numbers. A NULL date stays NULL.
            if (st.shape.columns[c].name == QLatin1String("DATE_P_POR") && !v.isNull())
                v = v.toDate();
            else if (st.shape.columns[c].amount)
                v = v.isNull() ? 0.0 : v.toDouble();
            row << v;
        }
        st.shape.rows.append(row);
    }
    return st.shape;
}

} // namespace tvrx
