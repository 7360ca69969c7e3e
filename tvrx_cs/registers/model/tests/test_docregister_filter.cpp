// The register's filter against documents that tell its cases apart: each
// filter state gives a set of documents written by hand, on both engines,
// directly and as the sub-query a report embeds; no typed value reaches
// the SQL text.

#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/RegisterConditions.h"
#include "tvrx_cs/registers/model/tests/RegisterFixture.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvrx;
using tvrx::testing::RegisterDbTest;

namespace {

using Ids = QList<int>;

// Takes the list by value, so Base itself stays as it is. The order of the rest is kept, and
// numbers that are not in the list are ignored.
Ids without(Ids ids, const Ids &gone)
{
    for (int g : gone)
        ids.removeAll(g);
    return ids;
}

// Sorts after appending because results are compared as ordered lists. Repeats are not removed, so
// a number already in ids would appear twice and fail the comparison.
Ids with(Ids ids, const Ids &more)
{
    ids += more;
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Documents 1 to 21 of the fixture within December 1 to 10 in warehouses 1
// and 2 (headerless documents by all their lines).
const Ids Base{1, 2, 4, 5, 6, 7, 8, 12, 13, 14, 17, 18, 19, 20};

// After build() the inputs point to the menu and values of this same object. A copy would still
// refer to the original's members, so a state is passed by reference and has to outlive the
// filter's construction.
struct FilterState {
    TFilterMenuState menu;
    TOtborValues values;
    TDocFilterInputs inputs;
};

using StateSetup = std::function<void(FilterState &)>;

void check(FilterState &s, const char *item)
{
    s.menu.SetChecked(QLatin1String(item), true);
}

// Mode 0 searches the short name, 2 both names together and 3 the full name only. Mode 1 sets none
// of the three flags, which means either name may match. Exact and prefix narrow how the text is
// compared; with both false a fragment is enough.
void orgMode(FilterState &s, const char *code, const char *name, int mode, bool exact = false, bool prefix = false)
{
    check(s, "N38");
    s.values.OrgCode = QString::fromUtf8(code);
    s.values.OrgName = QString::fromUtf8(name);
    s.values.OrgShortName = mode == 0;
    s.values.OrgBriefAndFull = mode == 2;
    s.values.OrgFullOnly = mode == 3;
    s.values.OrgExact = exact;
    s.values.OrgPrefix = prefix;
}

// A closed period the user may not look into.
void closeBefore(FilterState &s, const QDate &date)
{
    s.inputs.closedPeriod = date;
    // Refuses this one right and grants all others, so the accounted-only rights cannot influence
    // the closed-period cases.
    s.inputs.allowed = [](const QString &right) { return right != QLatin1String("ViewClosePeriodNakl"); };
}

// DateFrom and DateTo stay filled; it is the disabled menu item that makes the filter ignore them.
// Documents 3 and 15, outside the period, can then be listed.
void dateFilterOff(FilterState &s)
{
    s.menu.SetEnabled(QStringLiteral("N66"), false);
}

// The expected numbers must be in ascending order, as run() returns them. archiveLines switches
// both the headers and the filter to the archive, and a null typed skips the check of the SQL
// text.
struct FilterCase {
    const char *what;
    StateSetup setup;
    int kind;
    Ids expected;
    bool archiveLines = false;
    const char *typed = nullptr; // a typed value that must stay out of the text
};

class DocRegisterFilterTest : public RegisterDbTest {
protected:
    // Puts every input into a known state, applies the case's setup and builds the filter. The
    // order matters: the setup comes after the defaults so that it can override them, and a null
    // setup leaves them as they are.
    mrl::db::SqlFilter build(FilterState &s, const StateSetup &setup, int kind, int order, bool archive)
    {
        // The quick filters and OtborBeforeStart live in a state shared by all callers, not in
        // FilterState, so what one case sets would carry over into the next without this reset.
        ResetRegisterQuickFilters();
        DocRegisterState().OtborBeforeStart = false;
        s.values.DateFrom = QDate(2026, 12, 1);
        s.values.DateTo = QDate(2026, 12, 10);
        s.inputs.dialect = &db().dialect();
        s.inputs.menu = &s.menu;
        s.inputs.values = &s.values;
        s.inputs.warehouseIds = {QStringLiteral("1"), QStringLiteral("2")};
        if (setup) {
            setup(s);
        }
        return BuildDocRegisterFilterSQL(s.inputs, kind, order, {}, archive);
    }

    // Returns the numbers in the order the query gives them. Callers that compare sets sort the
    // result themselves, while the order test depends on its being left alone.
    Ids ids(const QString &sql, const mrl::db::Params &params)
    {
        mrl::db::Query q(db(), sql);
        q.bindAll(params);
        q.exec();
        Ids out;
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }

    // The list's form and the form a report embeds, both sorted by number.
    std::pair<Ids, Ids> run(const StateSetup &setup, int kind, bool archive, QString *text = nullptr)
    {
        FilterState direct;
        const auto f = build(direct, setup, kind, 1, archive);
        // Whichever table is read gets the alias scl_nakl, so the same filter text fits live and
        // archived headers.
        const QString heads = archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
        const QString from = QStringLiteral(" FROM %1 scl_nakl").arg(heads);
        mrl::db::Params p;
        const QString sql = QStringLiteral("SELECT scl_nakl.UNICUM_NUM") + from + f.joinText()
            + f.whereClause(db().dialect(), p) + f.orderClause();
        Ids listed = ids(sql, p);
        std::sort(listed.begin(), listed.end());

        // A fresh state with the setup applied again is needed, because building a filter uses up
        // OtborBeforeStart. Reusing the first setup would lose the "before the period" case here.
        FilterState embedded;
        // Order 255 asks for no sorting, as the text goes inside an IN sub-query; the outer query
        // sorts by number instead.
        const auto g = build(embedded, setup, kind, 255, archive);
        mrl::db::Params q;
        const QString sub = QStringLiteral("SELECT scl_nakl.UNICUM_NUM") + from + g.joinText()
            + g.whereClause(db().dialect(), q);
        // Both statements are handed back without their bound values, so a typed value found in
        // this text was written into the SQL.
        if (text)
            *text = sql + sub;
        return {listed, ids(QStringLiteral("SELECT R.UNICUM_NUM FROM %1 R WHERE R.UNICUM_NUM IN (").arg(heads) + sub
                                + QStringLiteral(") ORDER BY R.UNICUM_NUM"),
                            q)};
    }
};

TEST_P(DocRegisterFilterTest, FilterStatesListTheirDocuments)
{
    // The link table is optional in the database, and the contract-number cases below need it with
    // its rows.
    createContractLinks();
    // The archive holds the live headers over the fixture's archived lines,
    // except that its copy of document 11 lost its warehouse and has a line
    // in warehouse 1: only the archive's own header lists it.
    db().exec(QStringLiteral("INSERT INTO SCL_ARCN (UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, DATE_P_POR, TYPE_DOC, BRIEFORG,"
                             " ORGANIZNKL, ID_SCLAD, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR,"
                             " OTMETKA, SUM_POR, FAMILY, CREATEDATE) SELECT UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, DATE_P_POR,"
                             " TYPE_DOC, BRIEFORG, ORGANIZNKL, CASE WHEN UNICUM_NUM = 11 THEN NULL ELSE ID_SCLAD END,"
                             " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA, SUM_POR, FAMILY,"
                             " CREATEDATE FROM SCL_NAKL"));
    insertLine(QStringLiteral("SCL_ARCM"), 11, 1, QStringLiteral("Y1"), 1, QStringLiteral("Р"));
    // Wraps a change of the shared quick filters as a setup. It relies on build() resetting them
    // before the setup is called.
    auto quick = [](std::function<void(TRegisterQuickFilters &)> f) {
        return [f](FilterState &) { f(DocRegisterState().quick); };
    };
    // Grants every right except the listed ones. The list is captured by value because the check
    // runs later, when the filter is built.
    auto denied = [](QStringList rights) {
        return [rights](FilterState &s) { s.inputs.allowed = [rights](const QString &r) { return !rights.contains(r); }; };
    };
    const FilterCase cases[] = {
        {"all kinds: the last day to its last millisecond, not the next midnight", nullptr, 0, Base},
        {"outgoing invoices", nullptr, 1, {1, 5, 6, 7, 8, 13, 14, 17, 19}},
        {"bills", nullptr, 2, {4, 20}},
        {"bills of the whole period", [](FilterState &s) { s.inputs.allBills = true; }, 2, {4, 15, 20}},
        {"incoming invoices", nullptr, 3, {2, 18}},
        {"assemblies", nullptr, 4, {12}},
        {"customer orders take bills of every warehouse", nullptr, 22, {4, 20, 21}},
        {"headerless documents hidden", [](FilterState &s) { s.inputs.manyDoc = 0; }, 0, without(Base, {8, 20})},
        {"headerless documents with any line here", [](FilterState &s) { s.inputs.manyDoc = 2; }, 0,
         with(without(Base, {20}), {9})},
        {"archived lines decide for archived headerless documents", nullptr, 0, with(without(Base, {8}), {9, 10, 11}),
         true},
        {"all warehouses", [](FilterState &s) { s.inputs.allWarehouses = true; }, 0, with(Base, {9, 10, 11, 21})},
        {"paid", [](FilterState &s) { check(s, "N80"); }, 0, {2}},
        {"unpaid", [](FilterState &s) { check(s, "N81"); }, 0, without(Base, {2})},
        {"partly paid", [](FilterState &s) { check(s, "Nchastopl"); }, 0, {5}},
        {"accounted", [](FilterState &s) { check(s, "N86"); }, 0, without(Base, {13})},
        {"unaccounted", [](FilterState &s) { check(s, "N87"); }, 0, {13}},
        {"outgoing accounted-only by the rights", denied({"N86_only_uch_rsh"}), 1, {1, 5, 6, 7, 8, 14, 17, 19}},
        {"all kinds accounted-only by one right", denied({"N86_only_uch_rsh"}), 0, without(Base, {13})},
        {"the right of another kind forces nothing",
         [denied](FilterState &s) {
             // The refused right belongs to outgoing invoices, while this case lists incoming
             // ones. Documents 2 and 18 are both accounted, so the choice of unaccounted ones
             // gives nothing; an accounted-only rule forced here in its place would list them.
             denied({"N86_only_uch_rsh"})(s);
             check(s, "N87");
         },
         3, {}},
        {"marked", [](FilterState &s) { check(s, "NOtm"); }, 0, {14}},
        {"not marked", [](FilterState &s) { check(s, "NotOtm"); }, 0, without(Base, {14})},
        {"before the period",
         [](FilterState &) { DocRegisterState().OtborBeforeStart = true; }, 0, {15, 16}},
        {"before the period without a date filter",
         [](FilterState &s) {
             // With no date filter there is no start to be before, so the result is empty,
             // although the same flag with the filter on finds 15 and 16.
             dateFilterOff(s);
             DocRegisterState().OtborBeforeStart = true;
         },
         0, {}},
        {"closed period spares bills",
         [](FilterState &s) {
             // Without the period, 3 and 15 join the list, while 1, 5 and 16 fall into the closed
             // time and disappear. Document 15 is older than December 1 too but is a bill, and
             // bills stay visible.
             dateFilterOff(s);
             closeBefore(s, QDate(2026, 12, 6));
         },
         0, {2, 3, 4, 6, 7, 8, 12, 13, 14, 15, 17, 18, 19, 20}},
        {"closed period of outgoing invoices",
         [](FilterState &s) {
             // The same closed date applied to one kind: of the outgoing invoices listed in the
             // period, 1 and 5 are dropped.
             dateFilterOff(s);
             closeBefore(s, QDate(2026, 12, 6));
         },
         1, {6, 7, 8, 13, 14, 17, 19}},
        {"the right to see the closed period",
         [](FilterState &s) {
             closeBefore(s, QDate(2026, 12, 6));
             // A null check counts as having every right. It has to follow closeBefore(), which
             // installs a check of its own; the closed date stays set, yet 1 and 5 are listed
             // again.
             s.inputs.allowed = nullptr;
         },
         1, {1, 5, 6, 7, 8, 13, 14, 17, 19}},
        {"number beginning", quick([](auto &q) { q.OtbNumDoc = true; q.OtbNumDocText = QStringLiteral("15"); }), 0,
         {4, 5, 6}, false, nullptr},
        {"number with add-number", quick([](auto &q) { q.OtbNumDoc = true; q.OtbNumDocText = QStringLiteral("15А"); }),
         0, {5}, false, "15А"},
        {"number with a quote and a percent sign",
         quick([](auto &q) { q.OtbNumDoc = true; q.OtbNumDocText = QStringLiteral("5'%"); }), 0, {7}, false, "5'%"},
        {"a percent sign matches only itself",
         quick([](auto &q) { q.OtbNumDoc = true; q.OtbNumDocText = QStringLiteral("1%"); }), 0, {}, false, nullptr},
        {"zero numbers hidden", quick([](auto &q) { q.OtbNPlat0 = true; }), 0, without(Base, {19})},
        {"contract number", quick([](auto &q) { q.OtbDgNumberText = QStringLiteral("7"); q.OtbDgNumber = 7; }), 0,
         {17, 18}},
        {"contract number and add-number in the other case",
         quick([](auto &q) {
             // The text and its two parts are set by hand here, in the form SplitContractNumber
             // gives for "7/б". The add-number narrows the 17 and 18 found by number 7 alone to
             // 17.
             q.OtbDgNumberText = QStringLiteral("7/б");
             q.OtbDgNumber = 7;
             q.OtbDgDopNumber = QStringLiteral("б");
         }),
         0, {17}, false, "б"},
        {"contract links of archived documents are not live ones",
         quick([](auto &q) { q.OtbDgNumberText = QStringLiteral("8"); q.OtbDgNumber = 8; }), 0, {2}},
        {"short name only", [](FilterState &s) { orgMode(s, "aa", "Альфа", 0); }, 0, {1, 4, 8, 18, 19}, false, "aa"},
        {"full name only in the other case", [](FilterState &s) { orgMode(s, "BBB", "ромашка", 3); }, 0,
         {1, 4, 5, 8, 14, 17, 18, 19}, false, "ромашка"},
        {"short or full name", [](FilterState &s) { orgMode(s, "BBB", "трейд", 1); }, 0, {2, 5, 6, 7, 12, 13, 14, 17, 20}},
        {"short and full name", [](FilterState &s) { orgMode(s, "CCC", "ромашка", 2); }, 0, {5, 14, 17}},
        {"exact short name in the other case", [](FilterState &s) { orgMode(s, "aaa", "", 0, true); }, 0,
         {1, 4, 8, 18, 19}},
        {"beginning of the short name", [](FilterState &s) { orgMode(s, "B", "", 0, false, true); }, 0,
         {2, 6, 7, 12, 13, 20}},
        {"organisation type of the partner", [](FilterState &s) {
             // The type is a property of the partner, not of the document: the result is the same
             // five documents that the exact short name "aaa" finds.
             check(s, "NTipOrg");
             s.values.OrgType = QStringLiteral("К");
         },
         0, {1, 4, 8, 18, 19}},
        {"article exactly",
         [](FilterState &s) {
             // The three article cases differ only in the comparison. X10 exactly finds 6, the
             // beginning X1 finds 1 and 6, and the fragment 100 finds 1.
             check(s, "N43");
             s.values.Article = QStringLiteral("X10");
             s.values.ArticleExact = true;
         },
         0, {6}},
        {"article beginning",
         [](FilterState &s) {
             check(s, "N43");
             s.values.Article = QStringLiteral("X1");
             s.values.ArticlePrefix = true;
         },
         0, {1, 6}},
        {"article fragment",
         [](FilterState &s) {
             // With neither ArticleExact nor ArticlePrefix set, the text may stand anywhere in the
             // article.
             check(s, "N43");
             s.values.Article = QStringLiteral("100");
         },
         0, {1}},
        {"the old goods mode leaves goods out",
         [](FilterState &s) {
             check(s, "N43");
             s.values.Article = QStringLiteral("100");
             // The value is the one that found only document 1 just above; in this mode the
             // article is ignored and the whole of Base comes back.
             s.inputs.oldGoodsMode = true;
         },
         0, Base},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.what);
        QString text;
        const auto [listed, embedded] = run(c.setup, c.kind, c.archiveLines, &text);
        EXPECT_EQ(listed, c.expected);
        EXPECT_EQ(embedded, c.expected) << "as a sub-query";
        if (c.typed) {
            // Case is ignored because a value might be changed to upper or lower case before being
            // written into the text, and that must be caught as well.
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.typed), Qt::CaseInsensitive)) << text.toStdString();
        }
    }
}

// Building the filter clears the flag, so a later build without it returns to the normal period.
// Code that builds twice for one request has to set the flag each time.
TEST_P(DocRegisterFilterTest, BeforeThePeriodIsUsedOnce)
{
    FilterState s;
    build(s, [](FilterState &) { DocRegisterState().OtborBeforeStart = true; }, 0, 255, false);
    EXPECT_FALSE(DocRegisterState().OtborBeforeStart);
}

TEST_P(DocRegisterFilterTest, OrderEndsWithTheNumberAndPutsEmptyValuesFirst)
{
    // Only documents 1 and 2 get a SCH_DATE, the column that order 3 sorts by here; the rest of
    // Base keeps it empty.
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET SCH_DATE = DATE_P_POR WHERE UNICUM_NUM IN (1, 2)"));
    FilterState s;
    const auto f = build(s, nullptr, 0, 3, false);
    mrl::db::Params p;
    const Ids listed = ids(QStringLiteral("SELECT scl_nakl.UNICUM_NUM FROM SCL_NAKL scl_nakl") + f.whereClause(db().dialect(), p)
                               + f.orderClause(),
                           p);
    // The plain + appends without sorting, unlike with(). The documents without a date are
    // expected first, in ascending number, then 1 and 2. Engines differ in where they place nulls
    // by default, so the order clause has to settle it.
    const Ids expected = without(Base, {1, 2}) + Ids{1, 2};
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(build(s, nullptr, 0, 255, false).orderBy.isEmpty());
}

TEST_P(DocRegisterFilterTest, TheRegistersOwnFilters)
{
    // Document 1 is passed on before December begins, and document 4, a bill, gets December 8. The
    // ship-control cases below rest on these two dates and on the same-day one of document 5.
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET OTDELDATE = :d WHERE UNICUM_NUM = 1"), {{"d", tvrx::testing::at(11, 30)}});
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET OTDELDATE = :d WHERE UNICUM_NUM = 4"),
              {{"d", tvrx::testing::at(12, 8, 9)}});
    // Passed on in the morning of its own day: not before its date.
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET DATE_P_POR = :d, OTDELDATE = :o WHERE UNICUM_NUM = 5"),
              {{"d", tvrx::testing::at(12, 3, 15)}, {"o", tvrx::testing::at(12, 3, 9)}});
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET SCLADDATE = :d WHERE UNICUM_NUM = 2"),
              {{"d", tvrx::testing::at(12, 5, 12)}});
    // The weekend lies between the two days. From Friday the next working day is December 7, too
    // early for bill 4 with its December 8; from Monday it is December 8, and the bill is listed.
    const QDateTime friday = tvrx::testing::at(12, 4), monday = tvrx::testing::at(12, 7);
    // A case's page serves both as the document kind of the filter and as the tab given to
    // RegisterExtraCondition. An empty now is enough for the cases that do not depend on the
    // current day.
    const struct {
        const char *what;
        std::function<void(TRegisterWindowFilters &)> set;
        int page;
        QDateTime now;
        Ids expected;
    } cases[] = {
        {"received by the store that day",
         [](auto &f) { f.storeDate = {true, false, tvrx::testing::at(12, 5, 0), tvrx::testing::at(12, 5, 23)}; }, 0, {},
         {2}},
        {"not received by the store", [](auto &f) { f.storeDate = {true, true, {}, {}}; }, 0, {}, without(Base, {2})},
        {"accounted quick filter", [](auto &f) { f.accountedStrip = true; f.accountedQuick = 2; }, 0, {}, {13}},
        {"the quick filter needs its strip", [](auto &f) { f.accountedQuick = 2; }, 0, {}, Base},
        {"bills due by Monday seen on Friday", [](auto &f) { f.billsShipControl = true; }, 2, friday, {}},
        {"bills due by Tuesday seen on Monday", [](auto &f) { f.billsShipControl = true; }, 2, monday, {4}},
        {"invoices passed on before their date", [](auto &f) { f.invoicesShipControl = true; }, 1, {}, {1}},
        {"the control of one tab leaves the others", [](auto &f) { f.invoicesShipControl = true; }, 3, {}, {2, 18}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TRegisterWindowFilters filters;
        c.set(filters);
        FilterState s;
        // Called only to reset the shared state and fill s.inputs; its filter is dropped. The one
        // under test is built on the next line with the window's extra condition.
        build(s, nullptr, c.page, 255, false);
        const auto f = BuildDocRegisterFilterSQL(s.inputs, c.page, 255, RegisterExtraCondition(db().dialect(), filters, c.page, false, c.now));
        mrl::db::Params p;
        Ids listed = ids(QStringLiteral("SELECT scl_nakl.UNICUM_NUM FROM SCL_NAKL scl_nakl") + f.whereClause(db().dialect(), p), p);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.expected);
    }

    // The archive view reads who deleted a copy.
    for (const auto &[id, who] : {std::pair{51, QVariant(QStringLiteral("Иванов"))}, std::pair{52, QVariant()}})
        db().exec(QStringLiteral("INSERT INTO SCL_ARCN (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD, STND_UCHET, NOT_NAL,"
                                 " VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA, WHO_OTMET)"
                                 " VALUES (:id, 'Р', :d, 1, :t, :f, :f, :f, :f, :f, :f, :who)"),
                  {{"id", id}, {"d", tvrx::testing::at(12, 2)}, {"t", true}, {"f", false}, {"who", who}});
    // View 0 lists every archived copy, 1 those with a name in WHO_OTMET and 2 those without one.
    // The two rows differ only in that column and their number, so nothing else can separate them.
    for (const auto &[view, expected] : {std::pair{0, Ids{51, 52}}, std::pair{1, Ids{51}}, std::pair{2, Ids{52}}}) {
        TRegisterWindowFilters filters;
        filters.archiveView = view;
        FilterState s;
        build(s, nullptr, 1, 255, true);
        // The archive flag goes both to the extra condition and to the filter, and the query reads
        // SCL_ARCN to match.
        const auto f = BuildDocRegisterFilterSQL(s.inputs, 1, 255, RegisterExtraCondition(db().dialect(), filters, 1, true, {}), true);
        mrl::db::Params p;
        Ids listed = ids(QStringLiteral("SELECT scl_nakl.UNICUM_NUM FROM SCL_ARCN scl_nakl") + f.whereClause(db().dialect(), p), p);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected) << view;
    }
}

// A TEST_P body runs only for the parameters its suite is instantiated with, so a new
// parameterised suite needs such a line too.
MAREL_DB_ENGINES(DocRegisterFilterTest);

TEST(RegisterConditions, NextWorkingDayAndContractNumbers)
{
    const struct {
        QDate day;
        QDate next;
    } days[] = {{QDate(2026, 12, 4), QDate(2026, 12, 7)},   // Friday
                {QDate(2026, 12, 5), QDate(2026, 12, 7)},   // Saturday
                {QDate(2026, 12, 6), QDate(2026, 12, 7)},   // Sunday
                {QDate(2026, 12, 7), QDate(2026, 12, 8)}};  // Monday
    // Friday moves on three days, Saturday two, Sunday and Monday one. The time of day is kept, so
    // 15:30 stays 15:30.
    for (const auto &d : days)
        EXPECT_EQ(NextWorkingDay(QDateTime(d.day, QTime(15, 30))), QDateTime(d.next, QTime(15, 30))) << d.day.toString().toStdString();

    // The part before the slash becomes the number and the rest the add-number, with spaces around
    // either dropped: " 8 / 2a" gives 8 and "2a". Without a slash the add-number is empty.
    const struct {
        const char *text;
        int number;
        const char *add;
    } numbers[] = {{"7/Б", 7, "Б"}, {"12", 12, ""}, {" 8 / 2a", 8, "2a"}};
    for (const auto &c : numbers) {
        int number = -1;
        QString add;
        SplitContractNumber(QString::fromUtf8(c.text), number, add);
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(add, QString::fromUtf8(c.add)) << c.text;
    }
    // The outputs start with recognisable values to show that a failed split changes neither.
    // "Д-7/1" has no plain number before the slash, so it throws, and the caller keeps its
    // previous 5 and "x".
    int number = 5;
    QString add = QStringLiteral("x");
    EXPECT_THROW(SplitContractNumber(QStringLiteral("Д-7/1"), number, add), mrl::Error);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(add, QStringLiteral("x"));
}

} // namespace
