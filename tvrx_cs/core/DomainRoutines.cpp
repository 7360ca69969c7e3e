/*
 * Gathers the routines the program's windows share: number formats, pieces of SQL, the filter test
 * for documents, the closed period, own firm details, partner debts, the order of codes and typed
 * dates. Rounding goes through the formatting functions, which read the digits from the program
 * settings on each call. ClosedPeriodDate, OwnFirm and PartnerDebtValues each hand out one static
 * object by reference, so a change is seen by all callers; the loading functions have to run
 * before these hold anything. Lists of ids come as text and pass through integerIds before they
 * reach a query.
 */
#include "tvrx_cs/core/DomainRoutines.h"

#include "client/ProgramSettings.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Db.h"
#include "client/DBPool.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "client/MarelIni.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "clientui/Routines.h"
#include "client/SaveConfig.h"
#include "client/SqlCondition.h"
#include "tvrx_cs/core/model/SqlQueries.h"

#include <QCollator>
#include <QComboBox>
#include <QHash>
#include <QStringEncoder>

#include <cmath>

namespace tvrx {

// ---- decimals -------------------------------------------------------------------

TDecimalsSettings DecimalsSettings()
{
    // The result is a copy; changing it has no effect until it is given to SetDecimalsSettings.
    const TCommonSettings &common = ProgramSettings().common;
    return TDecimalsSettings{common.Znak_drb, common.Colc_drb, common.Valt_drb, common.razdtriad};
}

void SetDecimalsSettings(const TDecimalsSettings &settings)
{
    TCommonSettings &common = ProgramSettings().common;
    common.Znak_drb = settings.Znak_drb;
    common.Colc_drb = settings.Colc_drb;
    common.Valt_drb = settings.Valt_drb;
    common.razdtriad = settings.razdtriad;
}

namespace {

// Digits from 128 up mean "take the number from the settings", which is why callers pass 255. With
// a setting of 2, width 8 and value 3.14159 the result is "    3.14". Width 0 adds no padding, and
// a text longer than the width is kept whole. A negative digit count is raised to 0.
QString formatNumber(int width, int digits, int settingDigits, double value)
{
    const int d = digits >= 128 ? settingDigits : digits;
    const QString text = QString::number(value, 'f', std::max(d, 0));
    return width == 0 ? text : text.rightJustified(width, QLatin1Char(' '));
}

// One id that is no integer refuses the whole list with an error instead of being skipped, so a
// query never runs on part of the choice. Spaces around an id are accepted.
QVariantList integerIds(const QStringList &ids)
{
    QVariantList list;
    for (const QString &id : ids) {
        bool ok = false;
        const int n = id.trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный код: \"%1\"").arg(id));
        list << n;
    }
    return list;
}

// "\r\n and ID_SCLAD IN (...)" for the chosen warehouses; empty for all of them.
QString warehouseClause(const QString &column, bool all, const QStringList &ids, const mrl::db::Dialect &dialect,
                        QVariantMap &params)
{
    // An empty list counts as no restriction, so no IN without values is built.
    if (all || ids.isEmpty())
        return {};
    // The clause and params belong together: params is filled while the clause is built, so the
    // values may be bound only after this call.
    return SqlCondition::in(column, integerIds(ids), QStringLiteral("sclad")).andClause(dialect, params);
}

} // namespace

QString FormatSum(int width, int digits, double value)
{
    return formatNumber(width, digits, DecimalsSettings().Znak_drb, value);
}

QString FormatQty(int width, int digits, double value)
{
    return formatNumber(width, digits, DecimalsSettings().Colc_drb, value);
}

// Rounds by way of text, so the value equals what FormatSum shows. With 2 digits in the settings
// 12.346 becomes "12.35" and then 12.35. Both conversions use a decimal point whatever the system
// locale, so the text reads back.
double RoundSum(double value)
{
    return FormatSum(0, 255, value).toDouble();
}

double RoundQty(double value)
{
    return FormatQty(0, 255, value).toDouble();
}

void SetTableFloatFormats(mrl::data::DataSet &table, int count)
{
    // DecimalsSettings returns a temporary; binding it to a const reference keeps it alive to the
    // end of the function.
    const TDecimalsSettings &s = DecimalsSettings();
    const QString base = s.razdtriad ? QStringLiteral("##,###,###,###,###,##0") : QStringLiteral("0");
    const QList<mrl::data::Field *> fields = table.fields();
    // Count may exceed the number of fields; the surplus is ignored.
    for (int i = 0; i < std::min<int>(count, int(fields.size())); ++i) {
        mrl::data::Field *field = fields.at(i);
        if (field->type() != mrl::data::FieldType::Float && field->type() != mrl::data::FieldType::Currency)
            continue;
        int digits = -1;
        // The tag says which of the three digit settings applies. A field with another tag keeps
        // its format, since the continue in the default branch goes on with the next field of the
        // loop, not just out of the switch.
        switch (field->tag()) {
        case mrl::data::FieldTag::Quantity: digits = s.Colc_drb; break;
        case mrl::data::FieldTag::RoubleSum: digits = s.Znak_drb; break;
        case mrl::data::FieldTag::CurrencySum: digits = s.Valt_drb; break;
        default: continue;
        }
        // With group separators and 3 digits this gives "##,###,###,###,###,##0.000"; with 0
        // digits the point is left out as well.
        field->setDisplayFormat(digits > 0 ? base + QLatin1Char('.') + QString(digits, QLatin1Char('0')) : base);
    }
}

void SetFloatDisplayFormats(mrl::data::DataSet &dataSet)
{
    SetTableFloatFormats(dataSet, dataSet.fieldCount());
}

QVariant FieldValueOrDefault(const mrl::data::Field &field, const QVariant &defaultValue)
{
    return field.isNull() ? defaultValue : field.value();
}

// The tag of each field is overwritten, so a quantity or sum tag is lost here. As
// SetTableFloatFormats chooses its digits by those tags, it has to run first.
void TagHiddenFields(mrl::data::DataSet &dataSet)
{
    for (mrl::data::Field *field : dataSet.fields())
        field->setTag(field->isVisible() ? 0 : mrl::data::FieldTag::Hidden);
}

// ---- SQL pieces ---------------------------------------------------------------------

QString BuildCrmGroupFilter(const QString &fieldName, const TOtborValues &values, const mrl::db::Dialect &dialect,
                            QVariantMap &params)
{
    static const QString crlf = QStringLiteral("\r\n");
    const QString select = QStringLiteral("select distinct GL_PL_N_USER from CRM_GROUP_LINKS");
    QString text;
    // Two negative choices need no ids: -2 takes partners without any group link, -3 those with at
    // least one. Any other value goes by the listed groups.
    if (values.OrgGroupChoice == -2) {
        text = QStringLiteral("(%1 not in (%2  ))").arg(fieldName, select);
    } else if (values.OrgGroupChoice == -3) {
        text = QStringLiteral("(%1 in (%2  ))").arg(fieldName, select);
    } else {
        // Empty parts are dropped, so "3,,5" gives 3 and 5, while a part that is no integer raises
        // an error.
        const QStringList ids = values.OrgGroupIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QString groups =
            SqlCondition::in(QStringLiteral("gl_gr_id"), integerIds(ids), QStringLiteral("crm_gr")).render(dialect, params);
        // All three texts go into one arg call, so a percent mark inside an inserted text is not
        // taken for another placeholder.
        text = QStringLiteral("(%1 in (%2 where %3 ))").arg(fieldName, select, groups);
    }
    return crlf + text + crlf;
}

// Joins conditions one at a time, with hasAny carrying the state between calls. Start with false
// for an empty where: "a=1" and then "b=2" give "a=1 AND b=2". If where already holds a condition,
// hasAny must come in true, or the AND is missing. An empty condition changes neither.
void AppendAndCondition(const QString &condition, QString &where, bool &hasAny)
{
    if (condition.isEmpty())
        return;
    if (hasAny)
        where += QStringLiteral(" AND ");
    hasAny = true;
    where += condition;
}

// Adds a table only when a checked filter item needs it, and once however many items do: N44
// together with N41 gives "scl_move,scl_artc,scl_nakl". No join conditions are written here, so
// the caller's where clause has to link the tables, otherwise every row is combined with every
// other.
QString BuildJournalFromList(const IFilterMenu &menu)
{
    const auto any = [&menu](std::initializer_list<const char *> items) {
        for (const char *item : items)
            if (menu.IsChecked(QString::fromLatin1(item)))
                return true;
        return false;
    };
    QString from = QStringLiteral("scl_move");
    if (any({"N44", "Npgr", "NPostav", "notbnazntov"}))
        from += QStringLiteral(",scl_artc");
    if (any({"N41", "NDOPINF", "NSaler", "nmyorg", "Nkontrdate", "NCorrdate", "NcreateDate", "NCorCrDate", "NDATOTGR"}))
        from += QStringLiteral(",scl_nakl");
    if (any({"NGORODBANK", "NTipOrg", "NTipPart", "NVidDeat"}))
        from += QStringLiteral(",_partner");
    return from;
}

QString GetDatabaseName(int)
{
    return GetFreeDatabaseName();
}

std::unique_ptr<mrl::db::Query> NewQueryForKind(int kind, const QString &text)
{
    return NewQueryOn(GetDatabaseName(kind), text);
}

// Names are joined by commas without spaces, in the order the database returns them, as the query
// has no order by; a name found for two warehouses appears twice.
QString GetWarehouseKeepers(const mrl::db::Database &db, const QStringList &ids)
{
    QVariantMap params;
    const QString where = SqlCondition::in(QStringLiteral("ID_SCLAD"), integerIds(ids), QStringLiteral("sclad"))
                              .render(db.dialect(), params);
    mrl::db::Query q(db, QStringLiteral("select C_1 from SCLAD_R where ") + where);
    q.bindAll(params);
    q.exec();
    QStringList keepers;
    while (q.next())
        keepers << q.value(0).toString();
    return keepers.join(QLatin1Char(','));
}

void FillCurrencyCombo(const mrl::db::Database &db, QComboBox &combo)
{
    // Codes added before a failure stay in the combo; the error itself goes no further than the
    // beep.
    try {
        mrl::db::Query q(db, QStringLiteral("select CODVALUT from VALUTCOD order by CODVALUT"));
        q.exec();
        while (q.next())
            combo.addItem(q.value(0).toString());
    } catch (const mrl::db::SqlError &) {
        BeepAlarm();
    }
}

// ---- the filter test ------------------------------------------------------------------

bool MatchesMainFilter(const IFilterMenu &menu, const TOtborValues &values, quint32 flags, const QDate &lowDate,
                       const QDate &highDate)
{
    // The dates count only while N66 is enabled; LoadClosedPeriod switches it according to the
    // checked date items.
    if (menu.IsEnabled(QStringLiteral("N66"))) {
        const auto inRange = [&values](const QDate &d) { return d >= values.DateFrom && d <= values.DateTo; };
        // The document passes when its span touches the chosen one. The third test is for a span
        // wider than the filter: with a filter of 10 to 20 March, a document of 5 to 25 March has
        // neither end inside but still covers it.
        if (!(inRange(lowDate) || inRange(highDate) || (lowDate <= values.DateFrom && highDate >= values.DateTo)))
            return false;
    }
    struct Rule {
        // A document with this bit passes if either the item for both states or the item for this
        // very state is checked. A bit that is not set asks for nothing, so flags of 0 pass all
        // the rules.
        quint32 bit;
        const char *both;
        const char *needed;
    };
    // The bits go in pairs sharing their first item. With flags 1 and only N81 checked, neither
    // N79 nor N80 is on and the document is refused; with flags 2 the same menu lets it through.
    static const Rule rules[] = {{1, "N79", "N80"},   {2, "N79", "N81"},   {16, "N85", "N86"}, {32, "N85", "N87"},
                                 {512, "N91", "N93"}, {256, "N91", "N92"}, {4, "N82", "N83"},  {8, "N82", "N84"},
                                 {64, "N88", "N89"},  {128, "N88", "N90"}};
    // With a finer paid item (partly paid ...) the paid bits cannot decide:
    // the document is let through and the register's own query judges it.
    const bool finerPaid = CheckedSwitchIndex(menu, PaidGroup) >= 3;
    for (const Rule &r : rules) {
        if (finerPaid && (r.bit == 1 || r.bit == 2))
            continue;
        if ((flags & r.bit) && !menu.IsChecked(QString::fromLatin1(r.both))
            && !menu.IsChecked(QString::fromLatin1(r.needed)))
            return false;
    }
    return true;
}

// ---- closed period ----------------------------------------------------------------------

QDate &ClosedPeriodDate()
{
    // An invalid date stands for no closed period.
    static QDate date;
    return date;
}

void LoadClosedPeriod(const mrl::db::Database &database, IFilterMenu &menu, const TClosedPeriodContext &context)
{
    // Without a callback every right counts as granted, which leads to the early return below.
    const auto allowed = [&context](const char *right) {
        return !context.allowed || context.allowed(QString::fromLatin1(right));
    };
    // A user with all five rights is not bound by the period: the date is cleared, the database is
    // not asked, and the menu stays as it was.
    if (allowed("ClosePeriod") && allowed("CORR_CLOSE_NOTSCHET") && allowed("CORR_CLOSE")
        && allowed("CORRDEL_CLOSE_UCH") && allowed("ViewClosePeriodNakl")) {
        ClosedPeriodDate() = QDate();
        return;
    }
    mrl::db::Database db = database;
    QVariantMap params;
    // The latest date read as a column, so both engines give it as a date.
    const QString sql = QStringLiteral("select D_1 from SCLAD_R where D_1 is not null")
                        + warehouseClause(QStringLiteral("ID_SCLAD"), context.allWarehouses, context.warehouseIds,
                                          db.dialect(), params)
                        + QStringLiteral(" order by D_1 desc ") + db.dialect().limit(1);
    const QVariant max = db.scalar(sql, params);
    // No row gives a null value, which becomes an invalid date, replacing whatever an earlier call
    // had stored.
    ClosedPeriodDate() = max.isNull() ? QDate() : max.toDate();

    // Here the period restricts the user, so the range is applied anew and the date items are not
    // enabled. The date is stored before the callback runs, so the callback can already read it.
    if (!allowed("ClosePeriod") && ClosedPeriodDate().isValid()) {
        if (context.reapplyRange)
            context.reapplyRange();
        return;
    }
    bool any = false;
    for (const char *item : {"N52", "N53", "N54", "N55", "N56", "N94"}) {
        menu.SetEnabled(QString::fromLatin1(item), true);
        // Enabling stands in its own statement since every item needs it; only the IsChecked call
        // is skipped once one is found.
        any = any || menu.IsChecked(QString::fromLatin1(item));
    }
    // N66 is enabled only if at least one of the six items is checked, and with it the date test
    // in MatchesMainFilter.
    menu.SetEnabled(QStringLiteral("N66"), any);
}

// ---- own firm -----------------------------------------------------------------------------

TOwnFirm &OwnFirm()
{
    static TOwnFirm firm;
    return firm;
}

QString OwnFirmCodeSetting(bool allWarehouses, const QString &warehouseIdList)
{
    TSaveConfig common = TSaveConfig::Create(DestWorkstation, QStringLiteral("Common"));
    const QString key = QStringLiteral("Small_Name_sclad");
    // A setting for the exact list of warehouses comes first: for the list "3" the key is
    // "Small_Name_sclad3". If that is empty, the common key without a list is read. The list is
    // part of the key as text, so the same ids in another order make another key.
    QString code = allWarehouses ? common.ReadString(key, {}) : common.ReadString(key + warehouseIdList, {});
    if (code.isEmpty())
        code = common.ReadString(key, {});
    return CutToCapacity(code, 8);
}

void LoadOwnFirmRequisites(const mrl::db::Database &db, const QString &firmCode)
{
    TOwnFirm &f = OwnFirm();
    // Everything is reset before the query, so details of a former firm never mix with the new
    // ones; if no row is found, only the code remains. The reset precedes the reading of firmCode,
    // which therefore has to be a string outside OwnFirm().
    f = TOwnFirm();
    f.OwnFirmCode = CutToCapacity(firmCode, 8);
    struct Column {
        // A pointer to a member lets one loop fill all the fields; a new one needs only a row in
        // the table. Texts are cut to the given capacity, and -1 takes the value whole.
        QString TOwnFirm::*field;
        const char *name;
        int capacity;
    };
    static const Column columns[] = {
        {&TOwnFirm::Name_User, "NAME_USER", 50},   {&TOwnFirm::NameP_User, "NAMEP_USER", 110},
        {&TOwnFirm::Bank_User, "BANK_USER", 100},  {&TOwnFirm::SCT_B_USER, "SCT_B_USER", 40},
        {&TOwnFirm::SCT_2_USER, "SCT_2_USER", 40}, {&TOwnFirm::PST_B_USER, "PST_B_USER", 12},
        {&TOwnFirm::COD_B_USER, "COD_B_USER", 10}, {&TOwnFirm::TOWNB_USER, "TOWNB_USER", 28},
        {&TOwnFirm::adres_user, "ADRES_USER", 100}, {&TOwnFirm::Tel1_user, "TEL1_USER", 20},
        {&TOwnFirm::Tel2_user, "TEL2_USER", 20},   {&TOwnFirm::fax_user, "FAX_USER", 20},
        {&TOwnFirm::OKONH_User, "OKONH_USER", 20}, {&TOwnFirm::OKPO_User, "OKPO_USER", 20},
        {&TOwnFirm::KPP, "KPP", -1}};
    try {
        mrl::db::Query q(db, QStringLiteral("select * from _PARTNER where N_USER = :code and MY_ORGANIZ = :mine"));
        q.bind(QStringLiteral("code"), f.OwnFirmCode);
        q.bind(QStringLiteral("mine"), QStringLiteral("Я"));
        q.exec();
        if (!q.next())
            return;
        for (const Column &c : columns) {
            const QString value = q.value(QString::fromLatin1(c.name)).toString();
            // The dot binds tighter than the pointer-to-member operator, so this reads as
            // f.*(c.field).
            f.*c.field = c.capacity < 0 ? value : CutToCapacity(value, c.capacity);
        }
    } catch (const mrl::db::SqlError &) {
        // no own firm
    }
}

// ---- debts ---------------------------------------------------------------------------------

QStringList &PartnerDebtValues()
{
    static QStringList values;
    return values;
}

// Runs one union query whose first column tells the parts apart: 0 is the balance kept with the
// partner, 11 all the goods lines, 12 those whose control date has come, 17 the payments. An empty
// currency means roubles. Any standard exception gives an empty text, and PartnerDebtValues then
// keeps the figures of an earlier call.
QString GetPartnerDebtText(const mrl::db::Database &database, const QString &orgCode, const QString &currency,
                           const TPartnerDebtContext &context)
{
    try {
        mrl::db::Database db = database;
        const mrl::db::Dialect &d = db.dialect();
        const bool roubles = currency.isEmpty();
        QVariantMap params{{QStringLiteral("org"), orgCode},
                           {QStringLiteral("next"), context.today.addDays(1)},
                           {QStringLiteral("incoming"), QStringLiteral("П")},
                           {QStringLiteral("outgoing"), QStringLiteral("Р")},
                           {QStringLiteral("bill"), QStringLiteral("С")},
                           {QStringLiteral("income"), true}};
        // Bound only when the SQL mentions it, as the rouble query has no such parameter.
        if (!roubles)
            params.insert(QStringLiteral("cur"), currency);
        // Mode -3 counts all warehouses, whatever the context has chosen.
        const bool restrict = context.interfaceMode != -3;
        const auto warehouses = [&](const QString &column) {
            return restrict ? warehouseClause(column, context.allWarehouses, context.warehouseIds, d, params) : QString();
        };
        const QString lineSum = roubles ? QStringLiteral("M.SUM_PREDM") : QStringLiteral("M.SUM_VALUT");
        const QString lineCurrency = roubles ? QString() : QStringLiteral(" and M.COD_VALUT = :cur");
        // Outgoing lines raise the debt and incoming ones lower it. The constant 0 fills the
        // credit column, as all parts of a union need the same number of columns.
        const QString lines =
            QStringLiteral("sum(case when M.TYPDOCM_PR = :incoming then -coalesce(%1, 0)"
                           " when M.TYPDOCM_PR = :outgoing then coalesce(%1, 0) else 0 end), 0 from SCL_MOVE M")
                .arg(lineSum);
        const QString lineWhere =
            QStringLiteral(" where M.ORG_PREDM = :org and M.TYPDOCM_PR <> :bill and M.DATE_PREDM < :next") + lineCurrency;

        QString sql = roubles ? QStringLiteral("select 0, DOLG, KREDIT from _PARTNER where N_USER = :org"
                                               " and (KREDIT <> 0 or DOLG <> 0)")
                              : QStringLiteral("select 0, DOLGVALUT, KREDIT from _PARTNER where N_USER = :org"
                                               " and VALUTA = :cur and (KREDIT <> 0 or DOLGVALUT <> 0)");
        sql += QStringLiteral("\r\nunion all select 11, ") + lines + lineWhere + warehouses(QStringLiteral("M.ID_SCLAD"));
        sql += QStringLiteral("\r\nunion all select 12, ") + lines
               + QStringLiteral(" join SCL_NAKL N on N.UNICUM_NUM = M.UNICUM_NUM") + lineWhere
               + QStringLiteral(" and N.CONTRLDATE < :next") + warehouses(QStringLiteral("M.ID_SCLAD"));
        const QString paySum = roubles ? QStringLiteral("P.SUM_POR") : QStringLiteral("P.SUMVAL_POR");
        // The arg call works on this literal alone; the currency and warehouse conditions are
        // appended afterwards. Income is positive here and is subtracted below.
        sql += QStringLiteral("\r\nunion all select 17, sum(case when P.TYPE_POR = :income then coalesce(%1, 0)"
                              " else -coalesce(%1, 0) end), 0 from SCL_PLAT P"
                              " where P.ORG_PREDM = :org and P.DATE_P_POR < :next")
                   .arg(paySum)
               + (roubles ? QString() : QStringLiteral(" and P.COD_VALUT = :cur")) + warehouses(QStringLiteral("P.ID_SCLAD"));

        mrl::db::Query q(db, sql);
        q.bindAll(params);
        q.exec();
        QHash<int, double> amounts;
        double credit = 0;
        while (q.next()) {
            const int kind = q.value(0).toInt();
            // A sum over no rows is null and adds 0, and a kind that returned no row reads as 0
            // later.
            amounts[kind] += q.value(1).toDouble();
            if (kind == 0)
                credit = q.value(2).toDouble();
        }
        // Example: a balance of 100, goods for 500 of which 300 are due, and 150 paid give 250
        // overdue and 450 as the current debt.
        const double overdue = amounts.value(0) + amounts.value(12) - amounts.value(17);
        const double current = amounts.value(0) + amounts.value(11) - amounts.value(17);
        const QString dText = FormatSum(0, 255, overdue), eText = FormatSum(0, 255, current),
                      cText = FormatSum(0, 255, credit);
        // Stored only once the whole query has succeeded, in the order overdue, current, credit.
        PartnerDebtValues() = QStringList{dText, eText, cText};
        return QStringLiteral("Просрочено ") + dText + QLatin1Char(' ') + currency + QLatin1Char('\r')
               + QStringLiteral("Текущий долг ") + eText + QLatin1Char(' ') + currency + QLatin1Char('\n')
               + QStringLiteral("Макс.кредит ") + cText + QLatin1Char(' ') + currency;
    } catch (const std::exception &) {
        return {};
    }
}

// ---- codes and dates --------------------------------------------------------------------------

namespace {

// The characters that the order of codes treats apart, in the order they decide.
const QString kSpecialChars = QStringLiteral("№™@?>=<;:-*'\"");

int cp1251Code(QChar c)
{
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(QString(c));
    // The cast to quint8 keeps codes above 127 positive; as a signed char a Cyrillic letter would
    // come before the Latin ones.
    return bytes.isEmpty() ? c.unicode() : quint8(bytes.at(0));
}

int localeCompare(const QString &a, const QString &b)
{
    // Built once and reused, since comparing happens many times during a sort.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Russian, QLocale::Russia)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

// The order of X against C around the letters Before and After it sits between.
int betweenLetters(QChar c, QChar x, QChar mark, QChar before, QChar after, int &result)
{
    // The return value tells whether the mark was involved; only then is result set. It gives the
    // place of x relative to c, so 1 means x comes later. The second branch is the mirror image,
    // for the mark being x.
    if (c == mark) {
        result = x == before ? -1 : x == after ? 1 : (x.unicode() > before.unicode() ? 1 : -1);
        return true;
    }
    if (x == mark) {
        result = c == before ? 1 : c == after ? -1 : (c.unicode() > before.unicode() ? -1 : 1);
        return true;
    }
    return false;
}

} // namespace

// Positive when x comes after c, so the arguments stand in reverse to the usual order. Apostrophe,
// hyphen and space come before all else, in that order; then the numero sign goes between N and O
// and the trade mark sign between T and U; the rest follows the windows-1251 codes.
int CompareSpecialChar(QChar c, QChar x)
{
    for (QChar first : {QLatin1Char('\''), QLatin1Char('-'), QLatin1Char(' ')}) {
        if (c == first)
            return 1;
        if (x == first)
            return -1;
    }
    int result = 0;
    if (betweenLetters(c, x, QChar(0x2116), QLatin1Char('N'), QLatin1Char('O'), result)
        || betweenLetters(c, x, QChar(0x2122), QLatin1Char('T'), QLatin1Char('U'), result))
        return result;
    return cp1251Code(c) < cp1251Code(x) ? 1 : -1;
}

// Codes without special characters are compared whole by Russian rules, ignoring case. Otherwise
// the first differing character decides: "A-1" against "A11" differs at the hyphen, which precedes
// the digit, so the result is -1.
int CompareCodes(const QString &first, const QString &second)
{
    const QString a = first.toUpper(), b = second.toUpper();
    const auto special = [](const QString &t) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return kSpecialChars.contains(c); });
    };
    if (!special(a) && !special(b))
        return localeCompare(a, b);
    if (a == b)
        return 0;
    const int common = int(std::min(a.size(), b.size()));
    int i = 0;
    while (i < common && a.at(i) == b.at(i))
        ++i;
    const auto hyphenOrApostrophe = [](QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('\''); };
    // One code is the beginning of the other. The shorter comes first, except that under
    // ServerVersion7 a following hyphen or apostrophe reverses this: "A1-" then goes before "A1".
    if (i == common) {
        if (a.size() > b.size())
            return !ServerVersion7() ? 1 : hyphenOrApostrophe(a.at(i)) ? -1 : 1;
        return !ServerVersion7() ? -1 : hyphenOrApostrophe(b.at(i)) ? 1 : -1;
    }
    const QChar ca = a.at(i), cb = b.at(i);
    for (QChar x : kSpecialChars) {
        if (ca == x)
            return CompareSpecialChar(cb, x);
        // The special character is in the second code here, so the answer is negated.
        if (cb == x)
            return -CompareSpecialChar(ca, x);
    }
    return localeCompare(QString(ca), QString(cb)) > 0 ? 1 : -1;
}

int DaysInMonthOf(int month, int year)
{
    if (month < 1 || month > 12)
        return 0;
    if (month == 2)
        return QDate::isLeapYear(year) ? 29 : 28;
    // The year 2001 is just a carrier, as these months have the same length in any year.
    return QDate(2001, month, 1).daysInMonth();
}

QDate StrToDateChecked(const QString &text)
{
    const auto number = [&text](int from, int count) {
        bool ok = false;
        // Only positions are read, day at 0, month at 3, year at 6; the separators between them
        // are not looked at.
        const int n = text.mid(from, count).remove(QLatin1Char(' ')).toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("'%1' - неверная дата").arg(text));
        return n;
    };
    int year = number(6, 4);
    // "24" becomes 2024 and "95" 1995. The order of the tests matters, as each relies on the
    // smaller years being dealt with. "123" becomes 1123 and so brings the warning below.
    if (year <= 93)
        year += 2000;
    else if (year <= 99)
        year += 1900;
    else if (year <= 999)
        year += 1000;
    if (year < 1700 || year > 2093) {
        BeepAlarm();
        MessageDlg(QStringLiteral("Вероятно год введен неправильно,исправьте дату!"), TMsgKind::Warning, QMessageBox::Ok);
    }
    const QDate date(year, number(3, 2), number(0, 2));
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("'%1' - неверная дата").arg(text));
    return date;
}

// ---- texts and messages -----------------------------------------------------------------------

QString GetTaxOperationText(int code)
{
    static const QHash<int, QString> texts{
        {1, QStringLiteral("Безвозмездное получение имущества, работ, услуг, прав")},
        {2, QStringLiteral("Получение имущества,работ,услуг,прав в рамках благотворительной деятельности,целевого поступления")},
        {3, QStringLiteral("Получение имущества, работ, услуг, прав в заем")},
        {4, QStringLiteral("Покупка с последующей оплатой")},
        {5, QStringLiteral("Покупка в счет погашения ранее полученных авансов")},
        {6, QStringLiteral("Покупка в счет расчетов по договору мены")},
        {101, QStringLiteral("Безвозмездная передача имущества, работ, услуг, прав")},
        {102, QStringLiteral("Передача имущества, работ, услуг, прав в рамках благотворительной деятельности")},
        {103, QStringLiteral("Передача имущества, работ, услуг, прав в порядке целевого финансирования")},
        {104, QStringLiteral("Списание имущества за непригодностью")},
        {105, QStringLiteral("Возврат сырья, материалов поставщику за непригодностью")},
        {106, QStringLiteral("Возврат товара поставщику за непригодностью")},
        {107, QStringLiteral("Реализация имущества, работ, услуг, прав в заем")},
        {108, QStringLiteral("Реализация имущества, работ, услуг, прав с последующей оплатой")},
        {109, QStringLiteral("Реализация имущества, работ, услуг, прав в счет погашения ранее полученных авансов")},
        {110, QStringLiteral("Реализация имущества, работ, услуг, прав по договору мены")},
        {111, QStringLiteral("Другие существенные условия")},
        {1001, QStringLiteral("Возврат полученных ранее авансов")},
        {1002, QStringLiteral("Перечисление денежных средств в счет авансовых платежей (предварительная оплата)")},
        {1003, QStringLiteral("Перечисление денежных средств за ранее полученное имущество, работы, услуги, права")},
        {1004, QStringLiteral("Перечисление денежных средств на условиях возврата")},
        {1101, QStringLiteral("Получение денежных средств безвозмездно")},
        {1102, QStringLiteral("Получение денежных средств в рамках целевых поступлений, целевого финансирования, благотворительности")},
        {1103, QStringLiteral("Получение денежных средств, переданных ранее на условиях возврата")},
        {1104, QStringLiteral("Поступление в счет оплаты за ранее переданное имущество, работы, услуги, права")},
        {1105, QStringLiteral("Поступление денежных средств в счет авансов под будущие поставки имущества, работ, услуг, прав")},
        {1106, QStringLiteral("Иные виды")},
        {-1, QStringLiteral("Не нужно")}};
    // A code outside the table, 0 included, reads as not set, which differs from -1, the explicit
    // "not needed".
    return texts.value(code, QStringLiteral("Не задано"));
}

// Keeps the length of the text, unlike RemoveDoubleQuotes. The flag is set on every call, so its
// earlier value does not matter.
QString QuotesToUnderscores(const QString &text, bool &hadQuotes)
{
    hadQuotes = text.contains(QLatin1Char('"'));
    QString result = text;
    result.replace(QLatin1Char('"'), QLatin1Char('_'));
    return result;
}

QString RemoveDoubleQuotes(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('"'));
    return result;
}

void ShowAccessDenied()
{
    BeepAlarm();
    MessageDlg(QStringLiteral("Вам не разрешается доступ к данной функции программы!"), TMsgKind::Warning,
               QMessageBox::Ok);
}

void ShowCannotCloseWindow()
{
    BeepAlarm();
    MessageDlg(QStringLiteral("Для открытия другого окна нет необходимости закрывать это, работа при этом "
                              "замедляется, поэтому Вам не разрешается закрывать это окно!"),
               TMsgKind::Warning, QMessageBox::Ok);
}

} // namespace tvrx
