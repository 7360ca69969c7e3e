// The OLAP data modules over a small company: which rows each state of the
// global filter selects, and the calculated fields the cubes sum. Both
// engines.

#include "tvrx_cs/printforms/olap/model/OlapDataModules.h"

#include "client/QueryNodes.h"
#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "platform/db/Db.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"

#include <QMap>

#include <algorithm>
#include <functional>

namespace tvrx {
namespace {

namespace fi = filter_item;

// Fills a company database with four payments and five goods documents, opens the two OLAP modules
// under various filter states and compares the rows with expected texts. A test takes a fresh
// OlapFilterState, changes it and passes it to rowsFor, whose callbacks give the module its filter
// session, its database and a fixed today. Rows come back as sorted text, so the order an engine
// returns them in does not matter. A second fixture compares module sums on the demo company with
// SQL grouping. The one-shot switch in DocRegisterState lives outside the database, so SetUp
// resets it.
struct OlapFilterState {
    TFilterMenuState menu;
    TOtborValues values;
    // The warehouse cases clear this flag and fill warehouseIds together; setting the ids alone is
    // not covered here.
    bool allWarehouses = true;
    QStringList warehouseIds;
};

using OlapSetup = std::function<void(OlapFilterState &)>;

// One line of a filter table: setup changes a fresh state, and rows is what the module must then
// return.
struct OlapFilterCase {
    const char *name;
    OlapSetup setup;
    // The sorted row texts joined by " | ". The sort is by text, not by number.
    const char *rows;
};

class OlapDataModulesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so without
        // this check the inserts below would run with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A switch left on by an earlier test would make the first Open of the next one select
        // other rows.
        DocRegisterState().OtborBeforeStart = false;
        // The sums differ from payment to payment, so a case can name its rows by SUM_POR alone.
        // The four payments cover the four combinations of income or expense with cash or bank.
        addPayment(1, true, false, 100, {2025, 1, 15}, {10, 30}, "ФИРМА1", "ПОК1", "Покупатель Один", "Д-50%", "Оплата",
                   true, true, true, 1, "Реклама", 10);
        // 18:00 on the last day of the quarter: an upper bound of 31 March at midnight would lose
        // this row. Its contract Д-500 differs from Д-50% only after the "50", which shows whether
        // a typed percent sign acts as a wildcard.
        addPayment(2, false, true, 200, {2025, 3, 31}, {18, 0}, "ФИРМА2", "ПОСТ1", "Поставщик Один", "Д-500", "Закупка",
                   false, false, false, 2, "", 20);
        // The day before the quarter begins: outside the period, and the one row the one-shot
        // switch should find.
        addPayment(3, true, true, 300, {2024, 12, 31}, {12, 0}, "ФИРМА1", "ПОК2", "Покупатель Два", "дог-7", "Аванс",
                   true, false, true, 3, "", 30);
        // Midnight of 1 April is the first moment after the quarter, so it catches an upper bound
        // that is one step too wide. Contract and kind of document are NULL here, for the negated
        // filters.
        addPayment(4, false, false, 400, {2025, 4, 1}, {0, 0}, "ФИРМА2", "ПОК1", "Покупатель Один", nullptr, nullptr,
                   false, false, false, 1, "", 0);

        // The code is what documents refer to. The contact types "Покупатель" and "покупатель vip"
        // differ in case and length, so exact and partial search give different rows.
        addPartner("ПОК1", "Опт", "Покупатель", "П");
        addPartner("ПОК2", "Розница", "покупатель vip", "П");
        addPartner("ПОСТ1", "Производство", "Поставщик", "Р");
        // Paid 30 and 10 of 100, due in January.
        addDocument(1, "П", "ПОСТ1", 100, {2025, 1, 10}, QDate(2025, 1, 20), false, 1, {30, 10});
        // Two equal invoices of one customer on one day.
        addDocument(2, "Р", "ПОК1", 50, {2025, 2, 1}, QDate(2025, 2, 5), false, 2, {20});
        // Apart from its id this invoice differs from the one before only in what was paid, so a
        // grouping that leaves out the id would merge the two or mix their payments.
        addDocument(3, "Р", "ПОК1", 50, {2025, 2, 1}, QDate(2025, 2, 5), false, 2, {0});
        // No control date: due on its own date.
        addDocument(4, "Р", "ПОК2", 70, {2025, 3, 1}, QDate(), false, 3, {0});
        // A return, due only in July.
        addDocument(5, "Р", "ПОК1", 25, {2025, 5, 1}, QDate(2025, 7, 1), true, 1, {0});
    }

    void addPayment(int id, bool income, bool bank, double sum, QDate day, QTime time, const char *myOrg,
                    const char *org, const char *orgName, const char *contract, const char *vidDoc, bool accounted,
                    bool marked, bool roubles, int sclad, const char *infoSource, double tax)
    {
        // A null pointer is stored as SQL NULL and an empty text as a text, because comparisons
        // treat the two differently.
        auto text = [](const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        // The day is stored with its time, which the tests of the period's end depend on.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, TYPE_POR, NOT_NAL, SUM_POR, DATE_P_POR, MY_ORG, ORG_PREDM,"
                  " L_NAME_POR, CONTR_POR, VID_DOC, STND_UCHET, OTMETKA, VALUTROUBL, ID_SCLAD, IST_INF, NALOG_POR,"
                  " UCHET_MOVE) VALUES (:id, :t, :b, :s, :d, :my, :org, :name, :c, :v, :u, :m, :r, :w, :i, :n, :um)",
                  {{"id", id}, {"t", income}, {"b", bank}, {"s", sum}, {"d", QDateTime(day, time)}, {"my", text(myOrg)},
                   {"org", text(org)}, {"name", text(orgName)}, {"c", text(contract)}, {"v", text(vidDoc)},
                   {"u", accounted}, {"m", marked}, {"r", roubles}, {"w", sclad}, {"i", text(infoSource)},
                   {"n", tax}, {"um", false}});
    }

    void addPartner(const char *code, const char *activity, const char *contact, const char *type)
    {
        db().exec("INSERT INTO _PARTNER (N_USER, CP_1, CP_2, MY_ORGANIZ, REALIZ) VALUES (:c, :a, :k, :t, :r)",
                  {{"c", QString::fromUtf8(code)}, {"a", QString::fromUtf8(activity)}, {"k", QString::fromUtf8(contact)},
                   {"t", QString::fromUtf8(type)}, {"r", false}});
    }

    // Writes the document and one goods line for each element of paid; the paid amount is the sum
    // over those lines, so {30, 10} means 40. A document with nothing paid is given {0} and so
    // still has a goods line.
    void addDocument(int id, const char *kind, const char *org, double sum, QDate day, QDate control, bool returned,
                     int sclad, const QList<double> &paid)
    {
        // The organisation code goes into both BRIEFORG, which links to the partner, and
        // ORGANIZNKL, which the tests print. An invalid control date is stored as NULL.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, ORGANIZNKL, SUM_POR, DATE_P_POR, CONTRLDATE,"
                  " VOZVRAT_PR, ID_SCLAD, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, OTMETKA, ROW_VERSION)"
                  " VALUES (:id, :k, :o, :o, :s, :d, :c, :r, :w, :f, :f, :f, :f, :f, :f, 1)",
                  {{"id", id}, {"k", QString::fromUtf8(kind)}, {"o", QString::fromUtf8(org)}, {"s", sum},
                   {"d", QDateTime(day, QTime(9, 0))},
                   {"c", control.isValid() ? QVariant(QDateTime(control, QTime(0, 0))) : QVariant()}, {"r", returned},
                   {"w", sclad}, {"f", false}});
        for (double p : paid)
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, SUM_OPL, STND_UCHET, NOT_NAL, VALUTROUBL,"
                      " OPLATA_SCH, VOZVRAT_PR, OTMETKA) VALUES (:id, :n, :w, :p, :f, :f, :f, :f, :f, :f)",
                      {{"id", id}, {"n", QStringLiteral("Товар")}, {"w", sclad}, {"p", p}, {"f", false}});
    }

    // The rows the module opens for State, as "column column" texts, sorted.
    template <class Module>
    QStringList rowsFor(OlapFilterState &state, const QStringList &columns, mrl::db::ResultTable *table = nullptr)
    {
        // The session holds pointers into the caller's state, which is captured by reference, so
        // the state must outlive the module's Open.
        Module module(
            [&state] {
                TRegisterFilterSession s;
                s.menu = &state.menu;
                s.values = &state.values;
                s.allWarehouses = state.allWarehouses;
                s.warehouseIds = state.warehouseIds;
                return s;
            },
            [this] { return db(); });
        // A fixed day keeps the debt figures independent of the clock. 1 June 2025 lies after the
        // due dates of the first four documents and before that of the return in July.
        module.SetToday([] { return QDate(2025, 6, 1); });
        const mrl::db::ResultTable t = module.Open();
        QStringList rows;
        for (int r = 0; r < t.rowCount(); ++r) {
            QStringList cells;
            for (const QString &c : columns)
                cells << t.value(r, c).toString();
            rows << cells.join(' ');
        }
        // The modules promise no row order to these tests, so the texts are sorted before they are
        // compared.
        std::sort(rows.begin(), rows.end());
        // The table keeps the module's own order; its row numbers do not match the sorted texts.
        if (table)
            *table = t;
        return rows;
    }

    // A state that lets all rows through: no item checked, all warehouses, and the date filter
    // off.
    static OlapFilterState freshState()
    {
        OlapFilterState s;
        s.menu.SetEnabled(fi::DatesOff, false); // no date filter
        return s;
    }

    static void datesOn(OlapFilterState &s, QDate from, QDate to)
    {
        // The item reads the other way round from its name: enabled means that the date filter
        // applies, disabled that it does not.
        s.menu.SetEnabled(fi::DatesOff, true);
        s.values.DateFrom = from;
        s.values.DateTo = to;
    }
};

// Opens the payments module once for each filter case and compares the sums of the rows it
// selects.
TEST_P(OlapDataModulesTest, PaymentsFollowTheFilter)
{
    auto check = [](const char *item) { return [item](OlapFilterState &s) { s.menu.SetChecked(item, true); }; };
    // The flags choose how the text is matched: whole, from the beginning, or, with neither,
    // anywhere in the contract. The last one turns the result round.
    auto contract = [](const char *value, bool exact, bool prefix, bool except) {
        return [=](OlapFilterState &s) {
            s.menu.SetChecked(fi::Contract, true);
            s.values.Contract = QString::fromUtf8(value);
            s.values.ContractExact = exact;
            s.values.ContractPrefix = prefix;
            s.values.ContractExcept = except;
        };
    };
    // In the contract cases "50%" must find Д-50% but not Д-500, so the sign is taken literally.
    // Negated "д-" drops both of those and keeps дог-7 and the NULL contract; a plain NOT LIKE
    // would lose the NULL row, since comparing with NULL is not true in SQL.
    const OlapFilterCase cases[] = {
        {"no filter", [](OlapFilterState &) {}, "100 | 200 | 300 | 400"},
        {"a quarter takes its last day whole",
         [](OlapFilterState &s) { datesOn(s, {2025, 1, 1}, {2025, 3, 31}); }, "100 | 200"},
        {"own organisation", [](OlapFilterState &s) {
             s.menu.SetChecked(fi::MyOrganization, true);
             s.values.MyOrgCode = QStringLiteral("ФИРМА1");
         }, "100 | 300"},
        {"contract exact", contract("Д-500", true, false, false), "200"},
        {"contract prefix of 3, other case", contract("д-5", false, true, false), "100 | 200"},
        {"contract holding a percent sign", contract("50%", false, false, false), "100"},
        {"contract Cyrillic in the other case", contract("ДОГ", false, false, false), "300"},
        {"contract negated keeps the empty one", contract("д-", false, false, true), "300 | 400"},
        {"operation kind exact, other case", [](OlapFilterState &s) {
             s.menu.SetChecked(fi::OpKind, true);
             s.values.OpKind = QStringLiteral("оплата");
             s.values.OpKindExact = true;
         }, "100"},
        {"operation kind negated", [](OlapFilterState &s) {
             s.menu.SetChecked(fi::OpKind, true);
             // Part of "Закупка", the kind of payment 200. Payment 400 has a NULL kind and must
             // stay among the rows that do not match.
             s.values.OpKind = QStringLiteral("закуп");
             s.values.OpKindExcept = true;
         }, "100 | 300 | 400"},
        {"information source", [](OlapFilterState &s) {
             s.menu.SetChecked(fi::InfoSource, true);
             s.values.InfoSource = QStringLiteral("РЕКЛ");
         }, "100"},
        {"marked", check(fi::Marked), "100"},
        {"not marked", check(fi::NotMarked), "200 | 300 | 400"},
        {"accounted", check(fi::Accounted), "100 | 300"},
        {"not accounted", check(fi::NotAccounted), "200 | 400"},
        {"cash is not a bank document", check(fi::Cash), "100 | 400"},
        {"bank", check(fi::NonCash), "200 | 300"},
        {"paid in roubles", check(fi::Roubles), "100 | 300"},
        {"paid in currency", check(fi::Currency), "200 | 400"},
        {"two warehouses of three", [](OlapFilterState &s) {
             // Warehouse 3 holds only payment 300, so that one drops out.
             s.allWarehouses = false;
             s.warehouseIds = {"1", "2"};
         }, "100 | 200 | 400"},
        {"organisation by its code", [](OlapFilterState &s) {
             s.menu.SetChecked(fi::Organization, true);
             s.values.OrgCode = QStringLiteral("ПОК1");
             s.values.OrgShortName = true;
             s.values.OrgExact = true;
         }, "100 | 400"},
        {"organisation by the beginning of its name", [](OlapFilterState &s) {
             s.menu.SetChecked(fi::Organization, true);
             // The beginning of both "Покупатель Один" and "Покупатель Два" in another case;
             // "Поставщик Один" does not match, which leaves out 200.
             s.values.OrgName = QStringLiteral("ПОКУПАТЕЛЬ");
             s.values.OrgFullOnly = true;
             s.values.OrgPrefix = true;
         }, "100 | 300 | 400"},
    };
    for (const OlapFilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new state, so an item checked by one case cannot narrow the
        // next.
        OlapFilterState state = freshState();
        c.setup(state);
        EXPECT_EQ(rowsFor<TdmCubePlat1>(state, {"SUM_POR"}).join(" | "), c.rows);
    }
}

TEST_P(OlapDataModulesTest, TheOneShotSwitchSelectsThePaymentsBeforeThePeriodOnce)
{
    OlapFilterState state = freshState();
    datesOn(state, {2025, 1, 1}, {2025, 3, 31});
    DocRegisterState().OtborBeforeStart = true;
    // With the switch on, the period 1 January to 31 March gives the payments before its start:
    // only 300, of 31 December 2024.
    EXPECT_EQ(rowsFor<TdmCubePlat1>(state, {"SUM_POR"}).join(" | "), "300");
    // Open has used up the switch, so the next call returns to the period itself.
    EXPECT_FALSE(DocRegisterState().OtborBeforeStart);
    EXPECT_EQ(rowsFor<TdmCubePlat1>(state, {"SUM_POR"}).join(" | "), "100 | 200");

    // Without a date filter the switch selects nothing, once.
    OlapFilterState noDates = freshState();
    DocRegisterState().OtborBeforeStart = true;
    EXPECT_TRUE(rowsFor<TdmCubePlat1>(noDates, {"SUM_POR"}).isEmpty());
    // The switch was used up although it found nothing, and all four payments are back.
    EXPECT_EQ(rowsFor<TdmCubePlat1>(noDates, {"SUM_POR"}).size(), 4);
}

TEST_P(OlapDataModulesTest, PaymentFieldsSplitSignsAndFlags)
{
    OlapFilterState state = freshState();
    // sumBank and sumKass carry a sign and split by the bank flag, while sum_prih and sum_rash are
    // unsigned and split by direction. The bank expense of 200 gives sumBank -200 and sum_rash
    // 200. nal_delta is nal_rash less nal_prih: 0 - 10 = -10 for payment 100.
    const QStringList fields = {"SUM_POR", "TypePor", "stnduchet", "notnal", "sumBank", "sumKass", "sum_prih",
                                "sum_rash", "nal_prih", "nal_rash", "nal_delta"};
    EXPECT_EQ(rowsFor<TdmCubePlat1>(state, fields),
              QStringList({"100 Приход Учит по кассе 0 100 100 0 10 0 -10",
                           "200 Расход Неучит По банку -200 0 0 200 0 20 20",
                           "300 Приход Учит По банку 300 0 300 0 30 0 -30",
                           "400 Расход Неучит по кассе 0 -400 0 400 0 0 0"}));
    mrl::db::ResultTable t;
    // No columns are asked for: only the table itself is wanted, for the types of its values.
    rowsFor<TdmCubePlat1>(state, {}, &t);
    // Typed alike on both engines, for the cube's date levels and sums.
    ASSERT_GT(t.rowCount(), 0);
    // An engine may hand dates and flags back as text or integers; the module has to bring them to
    // these types.
    EXPECT_EQ(t.value(0, "DATE_P_POR").typeId(), QMetaType::QDateTime);
    EXPECT_EQ(t.value(0, "TYPE_POR").typeId(), QMetaType::Bool);
    EXPECT_EQ(t.value(0, "sumBank").typeId(), QMetaType::Double);
}

TEST_P(OlapDataModulesTest, GoodsDocumentsFollowTheFilter)
{
    auto contact = [](const char *value, bool exact) {
        return [=](OlapFilterState &s) {
            s.menu.SetChecked(fi::ContactType, true);
            s.values.ContactType = QString::fromUtf8(value);
            s.values.ContactTypeExact = exact;
        };
    };
    // Each row is organisation, sum and paid sum. Unlike payments, a date filter here selects what
    // lies before its start: from 1 February only the January document remains, and the two
    // invoices of 1 February itself are left out.
    const OlapFilterCase cases[] = {
        {"no filter: one row a document, equal invoices apart", [](OlapFilterState &) {},
         "ПОК1 25 0 | ПОК1 50 0 | ПОК1 50 20 | ПОК2 70 0 | ПОСТ1 100 40"},
        {"a date filter: the documents before its start",
         [](OlapFilterState &s) { datesOn(s, {2025, 2, 1}, {2025, 12, 31}); }, "ПОСТ1 100 40"},
        {"contact type anywhere, other case", contact("ПОКУПАТЕЛЬ", false),
         "ПОК1 25 0 | ПОК1 50 0 | ПОК1 50 20 | ПОК2 70 0"},
        {"contact type exact, other case", contact("ПОКУПАТЕЛЬ", true), "ПОК1 25 0 | ПОК1 50 0 | ПОК1 50 20"},
        {"line of business", [](OlapFilterState &s) {
             s.menu.SetChecked(fi::Activity, true);
             s.values.Activity = QStringLiteral("произв");
         }, "ПОСТ1 100 40"},
        {"two warehouses of three", [](OlapFilterState &s) {
             // Only the document of ПОК2 is in warehouse 3.
             s.allWarehouses = false;
             s.warehouseIds = {"1", "2"};
         }, "ПОК1 25 0 | ПОК1 50 0 | ПОК1 50 20 | ПОСТ1 100 40"},
    };
    for (const OlapFilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        OlapFilterState state = freshState();
        c.setup(state);
        EXPECT_EQ(rowsFor<TdmMoveRpt>(state, {"ORGANIZNKL", "sum_por", "sum_opl"}).join(" | "), c.rows);
    }
}

// Checks the split of sums, payments, returns and debts by document kind, with today set to 1 June
// 2025. The supplier's 100 with 40 paid leaves DolgPost 60; the customer's 50 with 20 paid leaves
// DolgPokup 30. The return fills VozvrRash with its 25 but adds no debt before its due date.
TEST_P(OlapDataModulesTest, GoodsDocumentFieldsGiveDebtsWhenOverdue)
{
    OlapFilterState state = freshState();
    EXPECT_EQ(rowsFor<TdmMoveRpt>(state, {"ORGANIZNKL", "typdocm_pr", "Income", "Outcome", "Income_opl", "Outcome_opl",
                                          "Vozv_Prih", "VozvrRash", "DolgPost", "DolgPokup"}),
              QStringList({// a return due in July is no debt yet
                           "ПОК1 Р 0 25 0 0 0 25 0 0",
                           // the two equal invoices, each with its own payment
                           "ПОК1 Р 0 50 0 0 0 0 0 50", "ПОК1 Р 0 50 0 20 0 0 0 30",
                           // no control date: overdue since its own date
                           "ПОК2 Р 0 70 0 0 0 0 0 70",
                           "ПОСТ1 П 100 0 40 0 0 0 60 0"}));
}

TEST_P(OlapDataModulesTest, NoTypedValueReachesTheCommandText)
{
    OlapFilterState state = freshState();
    state.menu.SetChecked(fi::Contract, true);
    // The quotes would end a text literal and change the condition if the value were pasted into
    // the command.
    state.values.Contract = QStringLiteral("x' OR '1'='1");
    state.menu.SetChecked(fi::ContactType, true);
    state.values.ContactType = QStringLiteral("y'; DELETE FROM SCL_PLAT; --");
    // BuildQuery is given its session directly and these two modules are never opened, so an empty
    // filter source is enough.
    const TdmCubePlat1 payments(TOlapDataModule::FilterSource{});
    const TdmMoveRpt documents(TOlapDataModule::FilterSource{});
    for (const TOlapDataModule *m : {static_cast<const TOlapDataModule *>(&payments),
                                     static_cast<const TOlapDataModule *>(&documents)}) {
        TRegisterFilterSession s;
        s.menu = &state.menu;
        s.values = &state.values;
        s.allWarehouses = true;
        std::unique_ptr<TQueryNodes> q = m->BuildQuery(s);
        // The builder uses the dialect of the connected engine, so the check covers the text for
        // each engine in turn.
        TSqlCommandBuilder b(db().dialect());
        q->BuildCommand(b);
        // These pieces come from the typed values alone, so finding one in the command would mean
        // that a value was written into it instead of being passed apart.
        EXPECT_FALSE(b.CommandText().contains("1'='1") || b.CommandText().contains("DELETE"))
            << b.CommandText().toStdString();
    }
    // The commands also have to run: the typed texts are compared as ordinary values and match no
    // row.
    EXPECT_TRUE(rowsFor<TdmCubePlat1>(state, {"SUM_POR"}).isEmpty());
    EXPECT_TRUE(rowsFor<TdmMoveRpt>(state, {"sum_por"}).isEmpty());
    // All four payments are still there, so the DELETE in the typed text was not carried out.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_PLAT").toInt(), 4);
}

// TEST_P only describes the tests; this line runs them for each engine.
MAREL_DB_ENGINES(OlapDataModulesTest);

// On the demo company the modules' sums per layout cell are the server's own
// grouping of the tables.
class OlapDemoFiguresTest : public marel::testing::CompanyDbTest {};

TEST_P(OlapDemoFiguresTest, ModuleSumsEqualTheServersGrouping)
{
    mrl::db::Database d = db();
    // One day serves the demo data, the module's today and the server query; if they differed,
    // other documents would count as overdue.
    const QDate today(2026, 12, 17);
    srv::FillDemoCompany(d, today);
    TFilterMenuState menu;
    menu.SetEnabled(fi::DatesOff, false);
    TOtborValues values;
    // The session points to menu and values above, which therefore have to live as long as the
    // modules are opened.
    const auto session = [&] {
        TRegisterFilterSession s;
        s.menu = &menu;
        s.values = &values;
        s.allWarehouses = true;
        return s;
    };
    // Adds up the module's rows by key as a pivot would. The key callback supplies the text of
    // each key field, so a key may be worked out and need not be a column. QMap keeps the cells in
    // key order.
    auto sums = [](const mrl::db::ResultTable &t, const QStringList &keys, const QStringList &measures,
                   const std::function<QString(int, const QString &)> &key) {
        QMap<QString, QList<double>> cells;
        for (int r = 0; r < t.rowCount(); ++r) {
            QStringList k;
            for (const QString &f : keys)
                k << key(r, f);
            // The first row of a key creates the cell, and resize fills it with zeros; for later
            // rows it changes nothing, so the sums go on growing.
            QList<double> &cell = cells[k.join('|')];
            cell.resize(measures.size());
            for (int m = 0; m < measures.size(); ++m)
                cell[m] += t.value(r, measures[m]).toDouble();
        }
        QStringList out;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            QStringList v;
            for (double x : it.value())
                v << QString::number(x, 'f', 2);
            out << it.key() + ' ' + v.join(' ');
        }
        return out.join(" / ");
    };
    // Writes the server's result in the same form as sums does, keys joined by "|" and figures
    // with two decimals, so that the two texts can be compared directly.
    const auto serverRows = [&](const QString &sql, const mrl::db::Params &p) {
        QStringList out;
        mrl::db::Query q(d, sql);
        q.bindAll(p);
        q.exec();
        while (q.next()) {
            QStringList k, v;
            // The last two columns are taken as measures and those before them as keys: of five
            // columns, 0 to 2 are keys. A query passed here must end with exactly two sums.
            for (int c = 0; c < q.fieldCount(); ++c)
                (c < q.fieldCount() - 2 ? k : v) << (c < q.fieldCount() - 2 ? q.value(c).toString()
                                                                           : QString::number(q.value(c).toDouble(), 'f', 2));
            out << k.join('|') + ' ' + v.join(' ');
        }
        std::sort(out.begin(), out.end());
        return out.join(" / ");
    };

    // "Платежи по организациям": own firm, kind of document and quarter; bank and cash.
    TdmCubePlat1 plat(session, [&] { return d; });
    const mrl::db::ResultTable payments = plat.Open();
    // Two empty results would compare as equal, so a minimum of rows is required first.
    ASSERT_GE(payments.rowCount(), 32); // the quarters of two years at least
    const QString byQuarter = sums(payments, {"MY_ORG", "TypePor", "Q"}, {"sumBank", "sumKass"}, [&](int r, const QString &f) {
        if (f != "Q")
            return payments.value(r, f).toString();
        const QDate day = payments.value(r, "DATE_P_POR").toDateTime().date();
        // Whole division turns the month into its quarter: March gives 5 / 3 = 1, April 6 / 3 = 2,
        // December 14 / 3 = 4. The result has to look like the server's year, dash and quarter.
        return QStringLiteral("%1-%2").arg(day.year()).arg((day.month() + 2) / 3);
    });
    const mrl::db::Dialect &dialect = d.dialect();
    // Engines spell the parts of a date differently, so the dialect writes the expressions.
    const QString year = dialect.datePart(mrl::db::Dialect::DatePart::Year, "DATE_P_POR");
    const QString quarter = dialect.datePart(mrl::db::Dialect::DatePart::Quarter, "DATE_P_POR");
    // The second factor gives expenses a minus, as in sumBank and sumKass. COALESCE makes a NULL
    // firm an empty text, which is how the module's side prints it.
    EXPECT_EQ(byQuarter,
              serverRows("SELECT COALESCE(MY_ORG, ''), CASE WHEN TYPE_POR = :t THEN :in ELSE :out END, "
                             + dialect.concat({"CAST(" + year + " AS VARCHAR(4))", "'-'", "CAST(" + quarter + " AS VARCHAR(1))"})
                             + ", SUM(CASE WHEN NOT_NAL = :t THEN SUM_POR ELSE 0 END * CASE WHEN TYPE_POR = :t THEN 1 ELSE -1 END),"
                               " SUM(CASE WHEN NOT_NAL = :t THEN 0 ELSE SUM_POR END * CASE WHEN TYPE_POR = :t THEN 1 ELSE -1 END)"
                               " FROM SCL_PLAT GROUP BY 1, 2, 3",
                         {{"t", true}, {"in", QStringLiteral("Приход")}, {"out", QStringLiteral("Расход")}}));

    // "Текущие долги покупателей": contact type and organisation; overdue debts and returns.
    TdmMoveRpt move(session, [&] { return d; });
    move.SetToday([&] { return today; });
    const mrl::db::ResultTable docs = move.Open();
    ASSERT_GE(docs.rowCount(), 8);
    // The inner query first brings each document down to one row with its payments added up.
    // Joined directly, SUM_POR would count once per goods line: a document of 100 with two lines
    // would give 200. The comparison with today is strict, so a control date of today at midnight
    // is not yet overdue.
    EXPECT_EQ(sums(docs, {"cp_2", "ORGANIZNKL"}, {"Vozv_Prih", "DolgPokup"},
                   [&](int r, const QString &f) { return docs.value(r, f).toString(); }),
              serverRows("SELECT COALESCE(cp_2, ''), ORGANIZNKL,"
                         " SUM(CASE WHEN TYPE_DOC = :in AND VOZVRAT_PR = :t THEN SUM_POR ELSE 0 END),"
                         " SUM(CASE WHEN TYPE_DOC = :out AND COALESCE(CONTRLDATE, DATE_P_POR) < :today"
                         " THEN SUM_POR - paid ELSE 0 END)"
                         " FROM (SELECT p.CP_2 cp_2, n.ORGANIZNKL, n.TYPE_DOC, n.VOZVRAT_PR, n.SUM_POR, n.CONTRLDATE,"
                         " n.DATE_P_POR, COALESCE(SUM(m.SUM_OPL), 0) paid FROM _PARTNER p JOIN SCL_NAKL n ON p.N_USER = n.BRIEFORG"
                         " JOIN SCL_MOVE m ON m.UNICUM_NUM = n.UNICUM_NUM GROUP BY n.UNICUM_NUM, p.CP_2, n.ORGANIZNKL,"
                         " n.TYPE_DOC, n.VOZVRAT_PR, n.SUM_POR, n.CONTRLDATE, n.DATE_P_POR) docs GROUP BY 1, 2",
                         {{"t", true}, {"in", QStringLiteral("П")}, {"out", QStringLiteral("Р")},
                          {"today", QDateTime(today, QTime(0, 0))}}));
}

MAREL_DB_ENGINES(OlapDemoFiguresTest);

// Modules are created by class name in any case of letters, and Name drops the leading T. Nothing
// is opened here, so an empty filter source will do.
TEST(OlapDataModules, ModulesByClassNameWithTheirCaptions)
{
    const std::unique_ptr<TOlapDataModule> plat = CreateOlapDataModule("TdmCubePlat1", {});
    const std::unique_ptr<TOlapDataModule> move = CreateOlapDataModule("tdmmoverpt", {});
    ASSERT_TRUE(plat && move);
    EXPECT_EQ(plat->Name(), "dmCubePlat1");
    EXPECT_EQ(move->Name(), "dmMoveRpt");
    EXPECT_EQ(plat->Captions().value("sumBank"), "По банку");
    EXPECT_EQ(move->Captions().value("cp_2"), "Тип контактов");
    // A field without a label has no caption: the pivot shows its name.
    EXPECT_FALSE(move->Captions().contains("VozvrRash"));
    // An unknown class name gives a null pointer, which callers have to check.
    EXPECT_EQ(CreateOlapDataModule("TdmOther", {}), nullptr);
}

} // namespace
} // namespace tvrx
