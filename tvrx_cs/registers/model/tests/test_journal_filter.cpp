// The journal's filter: each filter state has its SQL and parameters per
// engine in testing/golden/journal_filter/ and the set of lines it selects
// on the same fixture on both engines; the FROM of the reports agrees with
// the joins the conditions ask for; the organisation switch holds for one
// build only, a failed one included.

#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/registers/model/tests/JournalFixture.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/Golden.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvrx;
using tvrx::testing::JournalDbTest;

namespace {

using Lines = QList<int>;

// What one build reads. After build() the inputs point at the menu and values of this same object,
// so it must outlive the call, and a copy made afterwards would still point at the original.
struct JournalState {
    TFilterMenuState menu;
    TOtborValues values;
    TJournalFilterInputs inputs;
    TJournalFilterOptions options;
};

using JournalSetup = std::function<void(JournalState &)>;

void tick(JournalState &s, const char *item)
{
    s.menu.SetChecked(QLatin1String(item), true);
}

// Returns a setup that ticks one menu item when it is run. The lambda keeps the pointer, not the
// text, so the name must live until then; string literals do.
JournalSetup item(const char *name)
{
    return [name](JournalState &s) { tick(s, name); };
}

JournalSetup org(const char *code, const char *name, int mode, bool exact = false, bool prefix = false)
{
    // The two pointers are copied and turned into strings only when the setup runs, so they too
    // must be literals.
    return [=](JournalState &s) {
        tick(s, "N38");
        s.values.OrgCode = QString::fromUtf8(code);
        s.values.OrgName = QString::fromUtf8(name);
        s.values.OrgShortName = mode == 0;
        s.values.OrgBriefAndFull = mode == 2;
        s.values.OrgFullOnly = mode == 3;
        s.values.OrgExact = exact;
        s.values.OrgPrefix = prefix;
    };
}

// Runs a and then b on the same state, so b wins where both set the same value. Calls nest to
// combine three or more setups.
JournalSetup both(JournalSetup a, JournalSetup b)
{
    return [a, b](JournalState &s) {
        a(s);
        b(s);
    };
}

// Replaces the rights check by one that grants any right except those listed.
JournalSetup denied(QStringList rights)
{
    return [rights](JournalState &s) { s.inputs.allowed = [rights](const QString &r) { return !rights.contains(r); }; };
}

// Ticks the group item and fills the list from its first slot. With GroupPathLevel the names are
// the steps of one path; with a level such as 1 they are alternatives on that level.
JournalSetup groups(int level, QStringList names)
{
    return [level, names](JournalState &s) {
        tick(s, "Npgr");
        s.values.GroupLevel = level;
        // The second bound keeps the writes within MaxFilterGroups; names beyond it are dropped
        // without notice.
        for (int i = 0; i < names.size() && i < MaxFilterGroups; ++i)
            s.values.GroupList[i] = names[i];
    };
}

// The member pointers choose which pair of dates is set, so one helper serves the control,
// shipping, department and expiry dates. The numbers are days of December 2026.
JournalSetup dates(const char *item, QDate TOtborValues::*from, QDate TOtborValues::*to, int first, int last)
{
    return [=](JournalState &s) {
        tick(s, item);
        s.values.*from = QDate(2026, 12, first);
        s.values.*to = QDate(2026, 12, last);
    };
}

struct JournalCase {
    const char *name; // the golden file's name
    JournalSetup setup;
    int kind;
    // These are not RECNO values; the test translates them through lines() before comparing.
    Lines expected; // fixture line numbers
};

// Lines 1 to 11 of the fixture within December 1 to 10 in warehouses 1 and 2.
const Lines JournalBase{1, 2, 3, 4, 5, 6, 10, 11};

// Takes its list by value, so JournalBase stays as it is: minus(JournalBase, {3}) gives 1, 2, 4,
// 5, 6, 10, 11.
Lines minus(Lines l, const Lines &gone)
{
    for (int g : gone)
        l.removeAll(g);
    return l;
}

// Writes the type beside the value, so a parameter that changes from a number to a string alters
// the golden text even when both print alike.
QString paramText(const QVariant &v)
{
    // Null is tested first, so a null date prints as NULL and not as an empty date.
    if (v.isNull())
        return QStringLiteral("NULL");
    // Dates get a fixed format with milliseconds, which keeps the exact bounds of a period visible
    // in the golden file.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(v.typeName()), v.toString());
}

class JournalFilterTest : public JournalDbTest {
protected:
    // Sets the defaults shared by the cases, applies the setup and builds the filter. The defaults
    // are the period of December 1 to 10 and warehouses 1 and 2.
    TJournalFilter build(JournalState &s, const JournalSetup &setup, int kind, int order = 255)
    {
        s.values.DateFrom = QDate(2026, 12, 1);
        s.values.DateTo = QDate(2026, 12, 10);
        // The inputs take addresses, not copies, so what the setup later changes in the menu or
        // the values is what the builder sees.
        s.inputs.dialect = &db().dialect();
        s.inputs.menu = &s.menu;
        s.inputs.values = &s.values;
        s.inputs.warehouseIds = {QString::number(warehouse(1)), QString::number(warehouse(2))};
        s.options.docKind = kind;
        s.options.order = order;
        // The setup comes last so that it can override any default above, as the failing build
        // does with the warehouse ids. A null setup leaves the defaults.
        if (setup)
            setup(s);
        return BuildJournalFilterSQL(s.inputs, s.options);
    }

    // Puts the parts of the filter together behind a fixed SELECT. The WHERE clause adds its
    // values to p while it is written, so p is complete only after this returns and should come in
    // empty.
    QString statement(const TJournalFilter &f, mrl::db::Params &p)
    {
        return QStringLiteral("SELECT scl_move.RECNO FROM SCL_MOVE scl_move") + f.sql.joinText()
            + f.sql.whereClause(db().dialect(), p) + f.sql.orderClause();
    }

    // Runs the statement and returns the RECNOs it yields. Repeats are kept, so a join that
    // multiplies lines makes the comparison fail.
    Lines recnos(const QString &sql, const mrl::db::Params &p, bool sorted = true)
    {
        mrl::db::Query q(db(), sql);
        q.bindAll(p);
        q.exec();
        Lines out;
        while (q.next())
            out << q.value(0).toInt();
        // Sorting turns the result into a set comparison; the test of the orders passes false to
        // see the sequence from the database.
        if (sorted)
            std::sort(out.begin(), out.end());
        return out;
    }

    // The statement and its parameters as the golden file keeps them.
    QByteArray goldenText(const QString &sql, const mrl::db::Params &p)
    {
        QString text = sql + QStringLiteral("\n");
        // Both placeholders are filled in one arg() call, so a percent sign inside a value, as in
        // the contract "%_", is not taken for another placeholder.
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            text += QStringLiteral(":%1 = %2\n").arg(it.key(), paramText(it.value()));
        return text.toUtf8();
    }
};

TEST_P(JournalFilterTest, FilterStatesSelectTheirLines)
{
    using V = TOtborValues;
    // Passing a generic lambda through this parameter fixes its auto argument as JournalState.
    auto set = [](std::function<void(JournalState &)> f) { return f; };
    // Three fixture lines fall outside the base set and show which limit was lifted: 7 lies before
    // the period, 8 after it and 9 in another warehouse. So kind 10 adds 7 and 8, the run up to
    // the period's end adds 7 alone, and all warehouses add 9. The accounted cases show the
    // precedence: a ticked N86 beats the quick choice, and a denied right forces accounted lines
    // for its own kind of document.
    const JournalCase cases[] = {
        {"all", nullptr, 0, JournalBase},
        {"kind1_outgoing", nullptr, 1, {1, 2, 10, 11}},
        {"kind2_incoming", nullptr, 2, {3, 4}},
        {"kind3_bills", nullptr, 3, {5}},
        {"kind4_no_incoming", nullptr, 4, {1, 2, 5, 6, 10, 11}},
        {"kind5_no_bills", nullptr, 5, {1, 2, 3, 4, 6, 10, 11}},
        {"kind6_card_takes_the_article", set([](auto &s) { s.values.Article = QStringLiteral("X100"); s.values.ArticleExact = true; }),
         6, {1, 3}},
        {"kind10_no_period", nullptr, 10, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11}},
        {"before_period", set([](auto &s) { s.options.beforePeriod = true; }), 0, {7}},
        {"up_to_period_end", set([](auto &s) { s.options.upToPeriodEnd = true; }), 0, {1, 2, 3, 4, 5, 6, 7, 10, 11}},
        {"before_period_without_dates",
         set([](auto &s) { s.options.beforePeriod = true; s.menu.SetEnabled(QStringLiteral("N66"), false); }), 0, {}},
        {"all_warehouses", set([](auto &s) { s.inputs.allWarehouses = true; }), 0, {1, 2, 3, 4, 5, 6, 9, 10, 11}},
        {"org_short_or_full_other_case", org("zzz", "ромашка", 1), 0, {1, 2, 10, 11}},
        {"org_full_exact_upper", org("", "ООО РОМАШКА", 3, true), 0, {1, 2, 10, 11}},
        {"org_short_fragment", org("aa", "", 0), 0, {1, 2}},
        {"org_double_quote", org("", "\"Копыта\"", 3), 0, {3, 4, 6}},
        {"org_apostrophe", org("", "O'Brien", 3), 0, {5}},
        {"org_short_and_full", org("BBB", "копыта", 2), 0, {3, 4, 6}},
        {"org_short_and_full_differ", org("BBB", "ромашка", 2), 0, {}},
        {"org_prefix", org("A", "", 0, false, true), 0, {1, 2}},
        {"contract_fragment_other_case",
         set([](auto &s) { tick(s, "N39"); s.values.Contract = QStringLiteral("дог"); }), 0, {1, 2}},
        {"contract_exact",
         set([](auto &s) { tick(s, "N39"); s.values.Contract = QStringLiteral("Дог-1"); s.values.ContractExact = true; }), 0, {1}},
        {"contract_apostrophe",
         set([](auto &s) { tick(s, "N39"); s.values.Contract = QStringLiteral("Д'2"); s.values.ContractExact = true; }), 0, {3}},
        {"contract_percent_matches_itself",
         set([](auto &s) { tick(s, "N39"); s.values.Contract = QStringLiteral("%_"); }), 0, {}},
        {"op_kind_fragment", set([](auto &s) { tick(s, "Nvidoper"); s.values.OpKind = QStringLiteral("ОПТ"); }), 0, {1, 2}},
        {"op_kind_negated",
         set([](auto &s) { tick(s, "Nvidoper"); s.values.OpKind = QStringLiteral("опт"); s.values.OpKindExcept = true; }), 0,
         {3, 4, 5, 6, 10, 11}},
        {"info_source_exact_other_case",
         set([](auto &s) { tick(s, "N41"); s.values.InfoSource = QStringLiteral("СКЛАД"); s.values.InfoSourceExact = true; }), 0,
         {1, 2, 3, 4}},
        {"seller_fragment", set([](auto &s) { tick(s, "NSaler"); s.values.Seller = QStringLiteral("иван"); }), 0, {1, 2}},
        {"own_org", set([](auto &s) { tick(s, "nmyorg"); s.values.MyOrgName = QStringLiteral("Моя фирма"); }), 0, {1, 2}},
        {"control_date_last_day_10h", dates("Nkontrdate", &V::ControlDateFrom, &V::ControlDateTo, 1, 10), 0, {1, 2}},
        {"control_date_before",
         both(dates("Nkontrdate", &V::ControlDateFrom, &V::ControlDateTo, 11, 20),
              [](JournalState &s) { s.options.controlDateBefore = true; }),
         0, {1, 2}},
        {"ship_date_last_millisecond", dates("NDATOTGR", &V::ShipDateFrom, &V::ShipDateTo, 1, 10), 0, {1, 2}},
        {"ship_date_empty", set([](auto &s) { tick(s, "NDATOTGR"); s.values.ShipDateEmpty = true; }), 0, {5, 6, 10, 11}},
        {"dept_date_last_day_10h", dates("NDatOTDEL", &V::DeptDateFrom, &V::DeptDateTo, 1, 10), 0, {1, 2}},
        {"dept_date_next_midnight", dates("NDatOTDEL", &V::DeptDateFrom, &V::DeptDateTo, 11, 11), 0, {3, 4}},
        {"ship_and_dept_each_own_range",
         both(dates("NDATOTGR", &V::ShipDateFrom, &V::ShipDateTo, 10, 11),
              dates("NDatOTDEL", &V::DeptDateFrom, &V::DeptDateTo, 11, 11)),
         0, {3, 4}},
        {"article_exact", set([](auto &s) { tick(s, "N43"); s.values.Article = QStringLiteral("X100"); s.values.ArticleExact = true; }),
         0, {1, 3, 5}},
        {"article_prefix", set([](auto &s) { tick(s, "N43"); s.values.Article = QStringLiteral("X1"); s.values.ArticlePrefix = true; }),
         0, {1, 3, 5, 11}},
        {"article_apostrophe", set([](auto &s) { tick(s, "N43"); s.values.Article = QStringLiteral("Z'"); }), 0, {6}},
        {"lot_empty", set([](auto &s) { tick(s, "NSelPartia"); s.values.Lot = QStringLiteral("  "); }), 0, {1, 3, 5, 6, 10, 11}},
        {"lot_exact_other_case", set([](auto &s) { tick(s, "NSelPartia"); s.values.Lot = QStringLiteral("l1"); s.values.LotExact = true; }),
         0, {2}},
        {"lot_fragment", set([](auto &s) { tick(s, "NSelPartia"); s.values.Lot = QStringLiteral("L"); }), 0, {2, 4}},
        {"expiry", dates("NSelSrokGodn", &V::ExpiryFrom, &V::ExpiryTo, 31, 31), 0, {4}},
        {"goods_group_exact_other_case",
         set([](auto &s) { tick(s, "N44"); s.values.GoodsGroup = QStringLiteral("еда"); s.values.GoodsGroupExact = true; }), 0,
         {1, 3, 5, 6, 11}},
        {"group_path_six_levels",
         groups(GroupPathLevel, {"Еда", "Молочное", "Сыр", "Твёрдый", "Выдержанный", "Год"}), 0, {1, 3, 5}},
        {"group_path_stops_at_empty", groups(GroupPathLevel, {"Еда", "Молочное", "", "Нет"}), 0, {1, 3, 5, 11}},
        {"group_list_31_of_level_1",
         [](JournalState &s) {
             // Fills the list to its last slot: one real group first, fillers between, one real
             // group at the end. For a maximum of 31 the loop adds 29 fillers, from Г2 to Г30.
             // Were the last slot ignored, the lines of "Мясное" would be missing.
             QStringList names{QStringLiteral("Соки")};
             for (int i = 2; i < MaxFilterGroups; ++i)
                 names << QStringLiteral("Г%1").arg(i);
             names << QStringLiteral("Мясное");
             // The names are made at run time, so the setup returned by groups() is called here at
             // once.
             groups(1, names)(s);
         },
         0, {2, 4, 6, 10}},
        {"supplier_double_quote", set([](auto &s) { tick(s, "NPostav"); s.values.Supplier = QStringLiteral("\"альфа\""); }), 0,
         {1, 3, 5}},
        {"purpose_exact",
         set([](auto &s) { tick(s, "notbnazntov"); s.values.Purpose = QStringLiteral("РОЗНИЦА"); s.values.PurposeExact = true; }), 0,
         {1, 3, 5, 11}},
        {"purpose_negated_lets_none_through",
         set([](auto &s) {
             // The negated condition must give the exact complement within the base set: the exact
             // match finds 1, 3, 5 and 11, so 2, 4, 6 and 10 remain.
             tick(s, "notbnazntov");
             s.values.Purpose = QStringLiteral("розница");
             s.values.PurposeExact = true;
             s.values.PurposeExcept = true;
         }),
         0, {2, 4, 6, 10}},
        {"goods_kind_fragment", set([](auto &s) { tick(s, "notbvidtov"); s.values.GoodsKind = QStringLiteral("продукты"); }), 0,
         {1, 2, 3, 4}},
        {"goods_kind_off_for_reports",
         set([](auto &s) { tick(s, "notbvidtov"); s.values.GoodsKind = QStringLiteral("продукты"); s.options.goodsKindFilter = false; }),
         0, JournalBase},
        {"paid", item("N80"), 0, {3}},
        {"unpaid", item("N81"), 0, minus(JournalBase, {3})},
        {"partly_paid", item("Nchastopl"), 0, {2}},
        {"wholly_unpaid", item("nFullNeopl"), 0, {1, 4, 5, 6, 10, 11}},
        {"paid_in_part_or_whole", item("nOplPart"), 0, {2, 3}},
        {"returned", item("N83"), 0, {11}},
        {"accounted", item("N86"), 0, minus(JournalBase, {10})},
        {"unaccounted", item("N87"), 0, {10}},
        {"quick_accounted", set([](auto &s) { s.options.accounted = TAccountedQuick::Accounted; }), 0, minus(JournalBase, {10})},
        {"quick_unaccounted", set([](auto &s) { s.options.accounted = TAccountedQuick::Unaccounted; }), 0, {10}},
        {"quick_unaccounted_under_accounted_item",
         both(item("N86"), [](JournalState &s) { s.options.accounted = TAccountedQuick::Unaccounted; }), 0, minus(JournalBase, {10})},
        {"rights_force_accounted_outgoing", denied({"N86_only_uch_rsh"}), 1, {1, 2, 11}},
        {"rights_force_accounted_all_kinds", denied({"N86_only_uch_prh"}), 0, minus(JournalBase, {10})},
        {"rights_of_another_kind_force_nothing", both(denied({"N86_only_uch_rsh"}), item("N87")), 2, {}},
        {"marked", item("NOtm"), 0, {10}},
        {"not_marked", item("NotOtm"), 0, minus(JournalBase, {10})},
        {"cash", item("N89"), 0, {10}},
        {"currency", item("N92"), 0, {11}},
        {"sum_range", set([](auto &s) { tick(s, "N40"); s.values.SumFrom = 300; s.values.SumTo = 500; }), 0, {1, 4, 6}},
        {"partner_type", set([](auto &s) { tick(s, "NTipOrg"); s.values.OrgType = QStringLiteral("П"); }), 0, {3, 4, 6}},
        {"bank_town_fragment", set([](auto &s) { tick(s, "NGORODBANK"); s.values.BankCity = QStringLiteral("моск"); }), 0, {1, 2}},
        {"first_condition", set([](auto &s) { s.options.first = SqlCondition::text(QStringLiteral("scl_move.KOLC_PREDM > 4")); }),
         0, {1, 3, 10}},
        {"combined",
         both(org("", "ромашка", 3), both(item("N86"), [](JournalState &s) {
                  // The conditions narrow step by step: the organisation leaves 1, 2, 10 and 11,
                  // N86 drops 10, and an article containing "y" in either case leaves 2.
                  tick(s, "N43");
                  s.values.Article = QStringLiteral("y");
              })),
         1, {2}},
    };
    for (const JournalCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case, so ticks and values do not carry over to the next.
        JournalState s;
        const TJournalFilter f = build(s, c.setup, c.kind);
        mrl::db::Params p;
        const QString sql = statement(f, p);
        // The golden name carries the engine, because the SQL text may differ between engines
        // while the selected lines may not.
        EXPECT_TRUE(marel::testing::MatchesGolden(
            QStringLiteral("journal_filter"),
            QStringLiteral("%1.%2.txt").arg(QLatin1String(c.name), mrl::db::engineName(engine()).toLower()),
            goldenText(sql, p)));
        // This runs even when the golden text differs, so a failure tells whether the wording
        // alone changed or the selected lines too.
        EXPECT_EQ(recnos(sql, p), lines(c.expected)) << sql.toStdString();
        // The flag must agree with the condition list in each state.
        EXPECT_EQ(f.hasCondition, !f.sql.where.isEmpty());
    }
}

TEST_P(JournalFilterTest, OrdersEndWithTheLineNumberAndPutEmptyValuesFirst)
{
    // Each expected list is a full sequence of the base set, not a set: order 0 puts 11 before 10,
    // order 4 does the opposite.
    const struct {
        int order;
        Lines expected;
    } orders[] = {
        {0, {1, 2, 3, 4, 5, 6, 11, 10}},
        {1, {11, 1, 3, 5, 2, 4, 10, 6}},
        {3, {11, 1, 2, 3, 4, 6, 5, 10}},
        {4, {1, 2, 3, 4, 5, 6, 10, 11}},
    };
    for (const auto &o : orders) {
        JournalState s;
        const TJournalFilter f = build(s, nullptr, 0, o.order);
        mrl::db::Params p;
        Lines expected;
        for (int n : o.expected)
            expected << line(n);
        EXPECT_EQ(recnos(statement(f, p), p, false), expected) << o.order;
        // RECNO as the last key settles ties; without it lines with equal values could come back
        // in a different sequence on each engine.
        EXPECT_EQ(f.sql.orderBy.last(), QStringLiteral("scl_move.RECNO"));
    }
    JournalState s;
    // Order 254 yields no ORDER BY at all, not even the closing RECNO.
    EXPECT_TRUE(build(s, nullptr, 0, 254).sql.orderBy.isEmpty());
}

// JournalFilterSkipOrg() hands out a reference to state that outlives a build, so a value left
// behind would silently drop the organisation condition from the next filter.
TEST_P(JournalFilterTest, OrganisationSwitchHoldsForOneBuildEvenAfterAFailure)
{
    const JournalSetup byOrg = org("", "ромашка", 3);
    // Each call makes its own state, so the switch is the one thing that can make two counts
    // differ.
    auto count = [&]() {
        JournalState s;
        const TJournalFilter f = build(s, byOrg, 0);
        mrl::db::Params p;
        return recnos(statement(f, p), p).size();
    };
    JournalFilterSkipOrg() = 17;
    EXPECT_EQ(count(), JournalBase.size());
    EXPECT_EQ(JournalFilterSkipOrg(), -1);
    EXPECT_EQ(count(), 4);

    JournalFilterSkipOrg() = 17;
    JournalState bad;
    // A warehouse id that is not a number makes the build throw. The reset must happen on this way
    // out as well, which the next two checks confirm.
    EXPECT_THROW(build(bad, [](JournalState &s) { s.inputs.warehouseIds = {QStringLiteral("1 or 1=1")}; }, 0), mrl::Error);
    EXPECT_EQ(JournalFilterSkipOrg(), -1);
    EXPECT_EQ(count(), 4);
}

TEST_P(JournalFilterTest, JoinsFollowTheItemsAndTheReportsFromList)
{
    // Each item alone: the tables of the reports' FROM list are the tables
    // the filter joins for it.
    for (const char *name : {"N44", "Npgr", "NPostav", "notbnazntov", "N41", "NDOPINF", "NSaler", "nmyorg", "Nkontrdate",
                             "NCorrdate", "NcreateDate", "NCorCrDate", "NDATOTGR", "NDatOTDEL", "N38", "notbvidtov",
                             "NGORODBANK", "NTipOrg", "NTipPart", "NVidDeat", "N43", "N39"}) {
        // The item is ticked with its values left at their defaults, so the joins are compared by
        // item and not by what is searched for.
        JournalState s;
        const TJournalFilter f = build(s, item(name), 0);
        // Must follow build(), since the setup run there ticks the item in this menu.
        const QString from = BuildJournalFromList(s.menu);
        // Comparing for equality catches both mistakes: a table listed without a join and a join
        // without its table.
        EXPECT_EQ(from.contains(QStringLiteral("scl_artc")), f.goodsJoin) << name;
        EXPECT_EQ(from.contains(QStringLiteral("scl_nakl")), f.docJoin) << name;
        EXPECT_EQ(from.contains(QStringLiteral("_partner")), f.partnerJoin) << name;
    }
    // The journal's visible columns ask for the joins with its orders only.
    JournalState s;
    s.inputs.visibleColumns = {QStringLiteral("NAME_ARTIC"), QStringLiteral("CONTRLDATE")};
    // Nothing is ticked here, so the joins come from the visible columns and the order. The same
    // columns with order 255 must ask for none, which the second state checks.
    TJournalFilter f = build(s, nullptr, 0, 0);
    EXPECT_TRUE(f.goodsJoin && f.docJoin);
    JournalState r;
    r.inputs.visibleColumns = s.inputs.visibleColumns;
    f = build(r, nullptr, 0, 255);
    EXPECT_FALSE(f.goodsJoin || f.docJoin);
    // Payment dates bound the payments' date, not the lines'.
    JournalState pay;
    // The period is the same as in the other builds; the option only moves its bounds to another
    // column.
    f = build(pay, [](JournalState &st) { st.options.paymentDates = true; }, 0);
    mrl::db::Params p;
    const QString where = f.sql.whereClause(db().dialect(), p);
    EXPECT_TRUE(where.contains(QStringLiteral("scl_plat.DATE_P_POR")));
    EXPECT_FALSE(where.contains(QStringLiteral("DATE_PREDM")));
}

// Binds the TEST_P bodies above to the database engines; without an instantiation they would not
// run.
MAREL_DB_ENGINES(JournalFilterTest);

} // namespace
