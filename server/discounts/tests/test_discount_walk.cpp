// Table discounts over a fixture of scales: article, group levels, supplier
// with group, supplier, general, a contract's scale, the buyer's own scales
// in one or two passes, a supplier's limit, the minimum rule, and two lines
// of one goods of which only one has an article scale. Each
// scenario runs once through I_CALC_SKID on staged lines and once as the
// walk in the window would, and both must give the table's mark-ups; the
// rule lines without any step get 0; a wrong number of answered rows is an
// error.

#include "server/ProcedureRegistry.h"
#include "server/discounts/DiscountProcedures.h"
#include "server/discounts/DiscountWalk.h"
#include "server/documents/SaveProcedures.h"
#include "server/documents/tests/DocumentsDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include <iterator>
#include <map>
#include <optional>
#include <tuple>

namespace {

const QString kContractKey = QStringLiteral("K-1") + QChar(0xA0);

struct GoodsRow {
    const char *article;
    const char *supplier;
    const char *group;
    const char *sub2;
    const char *sub3;
    double retail;
};

// The invoice: one line per goods row, quantity 1.
const GoodsRow kGoods[] = {
    {"A", "Нева", "Чай", "Зеленый", "Китай", 150}, // article scale
    {"B", "Нева", "Чай", "Черный", "", 60},         // group level 2, the supplier's limit over it
    {"G", "", "Чай", "Черный", "Индия", 50},        // found at level 2, counts with B
    {"C", "Лотос", "Кофе", "", "", 80},             // supplier and group
    {"D", "Лотос", "", "", "", 200},                // supplier
    {"E", "", "", "", "", 300},                     // general
    {"F", "Заря", "Сахар", "", "", 800},            // no scale of its own: general
    {"H", "", "Кофе", "", "", 40},                  // article scale under the minimum rule
    {"A2", "Нева", "Чай", "Зеленый", "Китай", 70},  // the goods of A without its article scale
};

class DiscountWalkTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w = insertWarehouse(QStringLiteral("Основной"));
        for (const GoodsRow &g : kGoods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DOP2_ARTIC, NGROUP_TVR, NGROUP_TV2,"
                      " NGROUP_TV3, KON_KOLCH, REZ_KOLCH) VALUES (:a, :s, :a, :p, :g, :g2, :g3, 100, 100)",
                      {{"a", g.article}, {"s", w}, {"p", QString::fromUtf8(g.supplier)}, {"g", QString::fromUtf8(g.group)},
                       {"g2", QString::fromUtf8(g.sub2)}, {"g3", QString::fromUtf8(g.sub3)}});
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, SKIDKAPRCNT) VALUES ('ORG', 'Покупатель', 0),"
                  " ('VIP', 'Свой', 0)");
        // Some scales' steps are written from the top down: the walk orders them by SUMMA itself.
        article("A", {{100, -4}, {0, -2}}, 0);
        article("H", {{0, -1}}, 2);
        scale("", "", "Чай", "Черный", {{100, -6}, {0, -3}});
        scale("", "Лотос", "Кофе", "", {{0, -5}});
        scale("", "", "Кофе", "", {{0, -2}});
        scale("", "Лотос", "", "", {{0, -1}, {500, -7}});
        scale("", "Нева", "", "", {{0, -5}}, 1); // the supplier's limit
        scale("", "", "", "", {{1000, -2.5}, {0, -1}});
    }

    void article(const char *code, const QList<std::pair<double, double>> &steps, int rubVal, const QString &saler = {})
    {
        for (const auto &[summa, skidka] : steps)
            db().exec("INSERT INTO SCL_SKART (COD_ARTIC, PARTIA, SALER, SUMMA, SKIDKA, RUB_VAL, UCH_ALL, UCH_POST, UCH_GROUP)"
                      " VALUES (:a, '', :k, :s, :d, :r, :f, :f, :f)",
                      {{"a", code}, {"k", saler}, {"s", summa}, {"d", skidka}, {"r", rubVal}, {"f", false}});
    }

    void scale(const QString &saler, const QString &supplier, const QString &group, const QString &sub2,
               const QList<std::pair<double, double>> &steps, int rubVal = 0)
    {
        for (const auto &[summa, skidka] : steps)
            db().exec("INSERT INTO SCL_SKID (SALER, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA,"
                      " SKIDKA, RUB_VAL, UCH_ALL, UCH_POST, UCH_GROUP) VALUES (:k, :p, :g, :g2, '', '', '', '', :s, :d, :r,"
                      " :f, :f, :f)",
                      {{"k", saler}, {"p", supplier}, {"g", group}, {"g2", sub2}, {"s", summa}, {"d", skidka},
                       {"r", rubVal}, {"f", false}});
    }

    QList<srv::TDiscountLine> lines() const
    {
        QList<srv::TDiscountLine> out;
        for (const GoodsRow &g : kGoods) {
            srv::TDiscountLine l;
            l.article = QString::fromUtf8(g.article);
            l.supplier = QString::fromUtf8(g.supplier);
            l.group = QString::fromUtf8(g.group);
            l.subgroups = {QString::fromUtf8(g.sub2), QString::fromUtf8(g.sub3)};
            l.quantity = 1;
            l.retailSum = g.retail;
            out << l;
        }
        return out;
    }

    int stageInvoice(const QList<double> &markups = {})
    {
        QList<srv::TStagingLine> staged;
        int n = 0;
        for (const GoodsRow &g : kGoods) {
            srv::TStagingLine l = docs_testing::goodsLine(++n, QString::fromUtf8(g.article), 1, w);
            l.retailSum = g.retail;
            l.markup = markups.value(n - 1);
            staged << l;
        }
        return docs_testing::stage(db(), staged);
    }

    // "mark-up text" per line as the window's walk gives them, checked
    // against I_CALC_SKID on the same lines.
    QStringList both(const QString &org, const QString &contract)
    {
        QList<srv::TDiscountLine> walked = lines();
        // The window reads the goods rows of the articles itself, one statement for them all.
        QList<srv::TDiscountLine> read;
        for (const srv::TDiscountLine &l : walked)
            read << srv::TDiscountLine{l.article};
        read << srv::TDiscountLine{"NONE"} << srv::TDiscountLine{walked[1].article};
        read.last().packFactor = 7;
        srv::ReadDiscountGoods(db(), read, QList<int>(read.size() - 1, w) << w + 1);
        for (int i = 0; i < walked.size(); ++i) {
            EXPECT_EQ(read[i].supplier, walked[i].supplier) << "line " << i;
            EXPECT_EQ(read[i].group, walked[i].group) << "line " << i;
            EXPECT_EQ(read[i].subgroups, walked[i].subgroups) << "line " << i;
            EXPECT_EQ(read[i].packFactor, 1) << "line " << i;
        }
        EXPECT_TRUE(read[walked.size()].group.isEmpty()) << "no goods row";
        EXPECT_TRUE(read.last().group.isEmpty() && read.last().packFactor == 7) << "another warehouse's goods";
        srv::TDbDiscountScales scales(db());
        srv::DiscountWalk(walked, scales, {org, 0, contract});
        const QList<srv::TServerDiscount> server =
            srv::CalcDiscountsOnServer(db(), stageInvoice(), org, contract, "15.03.2026", int(walked.size()));
        QStringList out;
        for (int i = 0; i < walked.size(); ++i) {
            EXPECT_DOUBLE_EQ(server[i].markup, walked[i].nacenka) << "line " << i;
            EXPECT_EQ(server[i].code, srv::DiscountCode(walked[i])) << "line " << i;
            out << QString::number(walked[i].nacenka) + ' ' + walked[i].text;
        }
        return out;
    }

    int w = 0;
};

TEST_P(DiscountWalkTest, EachScaleGivesItsLinesAndTheServerAgrees)
{
    EXPECT_EQ(both("ORG", {}), (QStringList{
                                   "-4 Скидка по товару (приоритетная)",
                                   "-5 Предельная скидка поставщика",
                                   "-6 Скидка по (под)группе (приоритетная)",
                                   "-5 Скидка по поставщику и (под)группе (приоритетная)",
                                   "-1 Скидка по поставщику (приоритетная)",
                                   "-2.5 Общая скидка",
                                   "-2.5 Общая скидка",
                                   "-2.5 Общая скидка",
                                   "-5 Скидка по поставщику (приоритетная)",
                               }));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM TMP_MOVE"), "0");
}

TEST_P(DiscountWalkTest, AContractsScaleAndTheBuyersOwnInOneOrTwoPasses)
{
    scale(kContractKey, "", "", "", {{0, -9}});
    const QStringList contract = both("ORG", "K-1");
    EXPECT_EQ(contract[0], "-5 Предельная скидка поставщика");
    EXPECT_EQ(contract[5], "-9 Общая скидка");

    // The buyer's own general scale, one pass: it alone decides.
    scale("VIP", "", "", "", {{0, -8}});
    const QStringList single = both("VIP", {});
    EXPECT_EQ(single[0], "-5 Предельная скидка поставщика");
    EXPECT_EQ(single[3], "-8 Общая скидка(индив.)");

    // Two passes: the deeper of the buyer's and the general discount, then the limit.
    db().exec("UPDATE SCL_SKID SET RUB_VAL = 8 WHERE SALER = 'VIP'");
    const QStringList two = both("VIP", {});
    EXPECT_EQ(two[0], "-5 Предельная скидка поставщика");
    EXPECT_EQ(two[2], "-8 Индивидуальная");
    // Bit 16: the larger mark-up wins, so the general result stays.
    db().exec("UPDATE SCL_SKID SET RUB_VAL = 24 WHERE SALER = 'VIP'");
    const QStringList larger = both("VIP", {});
    EXPECT_EQ(larger[2], "-6 Скидка по (под)группе (приоритетная)");
    EXPECT_EQ(larger[5], "-2.5 Общая скидка");
}

TEST_P(DiscountWalkTest, RuleLinesWithoutAStepGetNoMarkupEvenWithoutAGeneralScale)
{
    db().exec("DELETE FROM SCL_SKID WHERE COALESCE(POSTAV, '') = '' AND COALESCE(NGROUP, '') = ''");
    db().exec("DELETE FROM SCL_SKART");
    // H and E under the minimum and maximum rules with only the fall-back step.
    article("H", {{-1, 0}, {1000, -3}}, 2);
    article("E", {{-1, 0}, {1000, -3}}, 4);
    const QStringList r = both("ORG", {});
    EXPECT_EQ(r[7].section(' ', 0, 0), "0");
    EXPECT_EQ(r[5].section(' ', 0, 0), "0");
    EXPECT_EQ(r[6].section(' ', 0, 0), "0"); // a general line over no general scale
}

TEST_P(DiscountWalkTest, ExcludedBatchesAndAWrongNumberOfRows)
{
    QList<srv::TStagingLine> staged{docs_testing::goodsLine(1, "A", 1, w, srv::KindOutgoing, "P-1"),
                                    docs_testing::goodsLine(2, "A", 1, w, srv::KindOutgoing, "P-2")};
    staged[0].retailSum = staged[1].retailSum = 150;
    db().exec("INSERT INTO SCL_SKART (COD_ARTIC, PARTIA, SUMMA, SKIDKA, UCH_GROUP, UCH_POST, UCH_ALL, RUB_VAL, SALER)"
              " VALUES ('', 'P-1', 0, 0, :f, :f, :f, 0, '')",
              {{"f", false}});
    const QList<srv::TServerDiscount> d =
        srv::CalcDiscountsOnServer(db(), docs_testing::stage(db(), staged), "ORG", {}, "15.03.2026", 2);
    EXPECT_EQ(d[0].code, "50");
    EXPECT_EQ(d[0].markup, 0);
    EXPECT_EQ(d[1].code, "40");
    EXPECT_EQ(d[1].markup, -4);
    EXPECT_EQ(srv::DiscountCodeName(d[0].code), "Запрет скидки по партии");

    for (int expected : {8, 10})
        EXPECT_THROW(srv::CalcDiscountsOnServer(db(), stageInvoice(), "ORG", {}, "15.03.2026", expected), mrl::Error);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM TMP_MOVE"), "0");
}

TEST_P(DiscountWalkTest, ScaleStepsKeepTheirFlagsAndVolumeKinds)
{
    // The volume kind is SROK's day counted from 1 January 1900 (0 to 4), whatever its time of day.
    struct Row {
        bool all, post, group;
        QVariant srok;
        int kind;
    };
    const auto day = [](int y, int m, int d, QTime t = QTime(0, 0)) { return QVariant(QDateTime(QDate(y, m, d), t)); };
    const Row rows[] = {
        {true, false, true, QVariant(), 0},
        {false, true, false, day(1900, 1, 1), 0},
        {true, true, false, day(1900, 1, 2), 1},
        {false, false, true, day(1900, 1, 3, QTime(11, 30)), 2},
        {true, false, false, day(1900, 1, 4), 3},
        {false, true, true, day(1900, 1, 5), 4},
        {true, true, true, day(1900, 1, 6), 0},
        {false, false, false, day(1899, 12, 31), 0},
        {true, true, true, day(2026, 3, 15, QTime(10, 0)), 0},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row &r = rows[i];
        const mrl::db::Params values{{"s", i * 10}, {"a", r.all}, {"p", r.post}, {"g", r.group}, {"k", r.srok}};
        db().exec("INSERT INTO SCL_SKART (COD_ARTIC, PARTIA, SALER, SUMMA, SKIDKA, RUB_VAL, UCH_ALL, UCH_POST, UCH_GROUP,"
                  " SROK) VALUES ('Z', '', '', :s, -1, 0, :a, :p, :g, :k)",
                  values);
        db().exec("INSERT INTO SCL_SKID (SALER, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA, SKIDKA,"
                  " RUB_VAL, UCH_ALL, UCH_POST, UCH_GROUP, SROK) VALUES ('', '', 'Мед', '', '', '', '', '', :s, -1, 0, :a,"
                  " :p, :g, :k)",
                  values);
    }
    srv::TDbDiscountScales scales(db());
    const srv::TScale &article = scales.articleScale("Z", {});
    const srv::TScale &group = scales.groupScale({}, {}, QStringLiteral("Мед"), {});
    ASSERT_EQ(article.size(), qsizetype(std::size(rows)));
    ASSERT_EQ(group.size(), qsizetype(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row &r = rows[i];
        for (const srv::TScaleStep &st : {article[i], group[i]}) {
            EXPECT_EQ(st.summa, i * 10) << "row " << i;
            EXPECT_EQ(st.uchAll, r.all) << "row " << i;
            EXPECT_EQ(st.uchPost, r.post) << "row " << i;
            EXPECT_EQ(st.volumeKind, r.kind) << "row " << i;
        }
        EXPECT_EQ(article[i].uchGroup, r.group) << "row " << i;
    }
}

TEST(DiscountCodes, NamesAsTheWindowShowsThem)
{
    const struct {
        const char *code;
        const char *name;
    } cases[] = {
        {"3", "Скидка по поставщику и (под)группе"},
        {"41", "Скидка по товару (контр.)"},
        {"0012", "Общая скидка + по контракту"},
        {"02", "Общая скидка (инд.)"},
        {"90", "Предельная скидка поставщика"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(srv::DiscountCodeName(QString::fromLatin1(c.code)).toStdString(), std::string(c.name)) << c.code;
}

// Scales held in memory for walks that need no database.
class ScalesInMemory final : public srv::IDiscountScales {
public:
    using GroupKey = std::tuple<QString, QString, QString, std::array<QString, 5>>; // seller, supplier, group, path
    std::map<GroupKey, srv::TScale> groups;
    std::map<std::pair<QString, QString>, srv::TScale> articles; // article, seller
    std::map<QString, int> flags;

    const srv::TScale &groupScale(const QString &saler, const QString &supplier, const QString &group,
                                  const std::array<QString, 5> &subgroups) override
    {
        return scaleIn(groups, GroupKey{saler, supplier, group, subgroups});
    }
    const srv::TScale &articleScale(const QString &article, const QString &saler) override
    {
        return scaleIn(articles, std::pair<QString, QString>{article, saler});
    }
    std::optional<int> salerFlags(const QString &saler) override
    {
        const auto it = flags.find(saler);
        return it == flags.end() ? std::nullopt : std::optional<int>(it->second);
    }
    std::optional<double> supplierLimit(const QString &) override { return std::nullopt; }

private:
    template <class Map>
    const srv::TScale &scaleIn(const Map &scales, const typename Map::key_type &key) const
    {
        const auto it = scales.find(key);
        return it == scales.end() ? m_none : it->second;
    }

    const srv::TScale m_none;
};

srv::TScale steps(const QList<std::pair<double, double>> &summaAndSkidka, int rubVal = 0)
{
    srv::TScale scale;
    for (const auto &[summa, skidka] : summaAndSkidka) {
        srv::TScaleStep st;
        st.summa = summa;
        st.skidka = skidka;
        st.rubVal = rubVal;
        scale << st;
    }
    return scale;
}

// Lines of one goods share its scales and volumes: each line must still
// get what a walk of its own would give it, whatever lines of the same
// goods, of the same group with another subgroup, of the same goods with an
// article scale, or of a scale that falls back came before it, and in
// each pass of the buyer's own scales.
TEST(DiscountWalkOfGoods, EachLineOfAGoodsGetsItsOwnScalesOutcome)
{
    ScalesInMemory scales;
    scales.groups[{"", "", "Чай", {"Черный"}}] = steps({{0, -3}, {100, -6}});
    scales.groups[{"", "", "Сахар", {}}] = steps({{-1, 0}, {500, -7}}); // falls back below 500
    scales.groups[{"", "", "", {}}] = steps({{0, -1}, {1000, -2.5}});  // the general scale
    scales.articles[{"K1", ""}] = steps({{0, -2}, {50, -4}});
    scales.articles[{"K2", ""}] = steps({{0, -9}});
    const struct {
        const char *name;
        const char *own; // the buyer's own scale of Чай/Черный: "one pass", "two passes" or none
        QList<std::tuple<const char *, const char *, const char *, double>> lines; // article, group, subgroup, retail
        QStringList expected;
    } cases[] = {
        {"one goods on many lines, the step hit exactly", nullptr,
         {{"B", "Чай", "Черный", 60}, {"B2", "Чай", "Черный", 25}, {"B3", "Чай", "Черный", 15}},
         {"-6 Скидка по (под)группе (приоритетная)", "-6 Скидка по (под)группе (приоритетная)",
          "-6 Скидка по (под)группе (приоритетная)"}},
        {"just below the step", nullptr,
         {{"B", "Чай", "Черный", 60}, {"B", "Чай", "Черный", 39.99}},
         {"-3 Скидка по (под)группе (приоритетная)", "-3 Скидка по (под)группе (приоритетная)"}},
        {"another subgroup of the group between", nullptr,
         {{"B", "Чай", "Черный", 60}, {"Z", "Чай", "Зеленый", 70}, {"B", "Чай", "Черный", 40}},
         {"-6 Скидка по (под)группе (приоритетная)", "-1 Общая скидка", "-6 Скидка по (под)группе (приоритетная)"}},
        {"lines of the goods with their articles' scales between", nullptr,
         {{"B", "Чай", "Черный", 60}, {"K1", "Чай", "Черный", 30}, {"B", "Чай", "Черный", 40}, {"K2", "Чай", "Черный", 10},
          {"K1", "Чай", "Черный", 10}},
         {"-6 Скидка по (под)группе (приоритетная)", "-2 Скидка по товару (приоритетная)",
          "-6 Скидка по (под)группе (приоритетная)", "-9 Скидка по товару (приоритетная)",
          "-2 Скидка по товару (приоритетная)"}},
        {"no scale of its own", nullptr,
         {{"F", "Крупа", "", 300}, {"F", "Крупа", "", 800}},
         {"-2.5 Общая скидка", "-2.5 Общая скидка"}},
        {"a scale that falls back to the general one", nullptr,
         {{"S", "Сахар", "", 200}, {"S", "Сахар", "", 100}, {"S", "Сахар", "", 50}},
         {"-1 Общая скидка", "-1 Общая скидка", "-1 Общая скидка"}},
        {"the buyer's own scale, one pass", "one pass",
         {{"B", "Чай", "Черный", 60}, {"B", "Чай", "Черный", 40}},
         {"-8 Скидка по (под)группе (приоритетная)(индив.)", "-8 Скидка по (под)группе (приоритетная)(индив.)"}},
        {"the buyer's own scale, then the common one", "two passes",
         {{"B", "Чай", "Черный", 60}, {"B", "Чай", "Черный", 40}},
         {"-8 Индивидуальная", "-8 Индивидуальная"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScalesInMemory own = scales;
        if (c.own) {
            const int rubVal = QString::fromUtf8(c.own) == "two passes" ? 8 : 0;
            own.groups[{"VIP", "", "Чай", {"Черный"}}] = steps({{0, -8}}, rubVal);
            own.flags["VIP"] = rubVal;
        }
        QList<srv::TDiscountLine> lines;
        for (const auto &[article, group, subgroup, retail] : c.lines) {
            srv::TDiscountLine l;
            l.article = QString::fromUtf8(article);
            l.group = QString::fromUtf8(group);
            l.subgroups[0] = QString::fromUtf8(subgroup);
            l.quantity = 1;
            l.retailSum = retail;
            lines << l;
        }
        srv::DiscountWalk(lines, own, {c.own ? "VIP" : "ORG", 0, {}});
        QStringList got;
        for (const srv::TDiscountLine &l : lines)
            got << QString::number(l.nacenka) + ' ' + l.text;
        EXPECT_EQ(got, c.expected);
    }
}

// A walk groups its lines by all their names: goods whose names look
// alike (the same length and the same first, middle and last letters), or
// that differ only in a deeper subgroup, are goods of their own, and the
// volumes of a group or a supplier sum its own lines, however the lines of
// others lie between them.
TEST(DiscountWalkOfGoods, LinesAreGroupedByAllTheirNames)
{
    ScalesInMemory scales;
    scales.groups[{"", "", "Абвгд", {}}] = steps({{0, -1}, {100, -5}});
    scales.groups[{"", "", "Агвбд", {}}] = steps({{0, -2}, {100, -6}});
    scales.groups[{"", "", "Чай", {"Черный", "Абвгд"}}] = steps({{0, -3}, {50, -7}});
    scales.groups[{"", "", "Чай", {"Черный"}}] = steps({{0, -4}});
    scales.groups[{"", "П1", "", {}}] = steps({{0, -0.5}, {100, -8}});
    scales.groups[{"", "П2", "", {}}] = steps({{0, -0.25}, {100, -9}});
    const QString group = QStringLiteral("Скидка по (под)группе (приоритетная)");
    const QString supplier = QStringLiteral("Скидка по поставщику (приоритетная)");
    const struct {
        const char *name;
        QList<std::tuple<const char *, const char *, const char *, const char *, double>> lines; // supplier, group, subgroups, retail
        QStringList expected;
    } cases[] = {
        {"groups whose names look alike, in turns",
         {{"", "Абвгд", "", "", 40}, {"", "Агвбд", "", "", 60}, {"", "Абвгд", "", "", 40}, {"", "Агвбд", "", "", 50}},
         {"-1 " + group, "-6 " + group, "-1 " + group, "-6 " + group}},
        {"a deeper subgroup is other goods",
         {{"", "Чай", "Черный", "Абвгд", 30}, {"", "Чай", "Черный", "", 30}, {"", "Чай", "Черный", "Агвбд", 30},
          {"", "Чай", "Черный", "Абвгд", 30}},
         {"-7 " + group, "-4 " + group, "-4 " + group, "-7 " + group}},
        {"suppliers' lines in turns over two groups",
         {{"П1", "Мука", "", "", 30}, {"П2", "Мука", "", "", 50}, {"П1", "Крупа", "", "", 40}, {"П2", "Крупа", "", "", 60}},
         {"-0.5 " + supplier, "-9 " + supplier, "-0.5 " + supplier, "-9 " + supplier}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<srv::TDiscountLine> lines;
        int n = 0;
        for (const auto &[supplierName, groupName, sub1, sub2, retail] : c.lines) {
            srv::TDiscountLine l;
            l.article = QStringLiteral("A%1").arg(++n);
            l.supplier = QString::fromUtf8(supplierName);
            l.group = QString::fromUtf8(groupName);
            l.subgroups[0] = QString::fromUtf8(sub1);
            l.subgroups[1] = QString::fromUtf8(sub2);
            l.quantity = 1;
            l.retailSum = retail;
            lines << l;
        }
        srv::DiscountWalk(lines, scales, {"ORG", 0, {}});
        QStringList got;
        for (const srv::TDiscountLine &l : lines)
            got << QString::number(l.nacenka) + ' ' + l.text;
        EXPECT_EQ(got, c.expected);
    }
}

class DiscountConditionsTest : public marel::testing::CompanyDbTest {};

TEST_P(DiscountConditionsTest, ContractListAndPaymentPeriod)
{
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, OPLTDATE) VALUES (1, 'Р', 'PAID', :d)",
              {{"d", QDate(2026, 3, 1)}});
    const QDate doc(2026, 3, 15);
    const struct {
        const char *org;
        const char *contract;
        const char *contracts;
        int period;
        int verdict;
    } cases[] = {
        {"PAID", "k-1", "K-1,K-2", -1, 0},
        {"PAID", "", "K-1,K-2", -1, 1},
        {"PAID", "", "K-1,", -1, 0}, // the list holds an empty item
        {"PAID", "K-1", "", 14, 0},
        {"PAID", "K-1", "", 13, 2},
        {"NEVER", "K-1", "", 1000, 2}, // never paid
        {"NEVER", "K-1", "", -1, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(srv::DiscountConditionsVerdict(db(), c.org, c.contract, doc, c.contracts, c.period), c.verdict)
            << c.org << " " << c.contract << " " << c.contracts << " " << c.period;
}

MAREL_DB_ENGINES(DiscountWalkTest);
MAREL_DB_ENGINES(DiscountConditionsTest);

} // namespace
