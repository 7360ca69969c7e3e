// Table discounts of the entry window: the codes of the server's
// calculation as line texts, the discount conditions, the panel's captions,
// rows that do not match the lines, and the question before saving.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryDiscounts.h"

#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tvrx;

namespace {

// Characters are read by position: the first picks the basis of the discount and the second a
// qualifier, so "41" gives the goods text with (контр.) and "22" the group text with (инд.). An
// empty code gives an empty text and leaves the mark-up alone.
TEST(EntryDiscountsTest, CodesAsLineTexts)
{
    const struct {
        const char *code;
        double markup, counterparty;
        bool special, promotional;
        // Three rows expect another mark-up than the one passed in: "01" takes the counterparty's
        // -5 instead of -2, "O" drops -6 to 0, and the promotional flag drops -3 to 0 and replaces
        // the text of code "41". Row "02" has the same counterparty discount and still keeps -2,
        // so the code decides whether it counts.
        double expectMarkup;
        const char *text;
    } cases[] = {
        {"3", -4, 0, false, false, -4, "Скидка по дистрибьютору и (под)группе"},
        {"41", -3, 0, false, false, -3, "Скидка по товару (контр.)"},
        {"0012", -2, 0, false, false, -2, "Общая скидка + по контракту"},
        {"22", -1, 0, false, false, -1, "Скидка по (под)группе (инд.)"},
        {"01", -2, -5, false, false, -5, "Скидка из Справочника организаций"},
        {"02", -2, -5, false, false, -2, "Общая скидка (инд.)"},
        {"5", 0, -5, false, false, 0, "Запрет скидки по партии"},
        {"9", -7, 0, false, false, -7, "Предельная скидка дистрибьютора"},
        {"O", -6, 0, true, false, 0, "Особый товар"},
        {"", -1, 0, false, false, -1, ""},
        {"41", -3, 0, false, true, 0, "Акционный товар"},
    };
    for (const auto &c : cases) {
        TCodeDiscountInput in;
        in.code = QString::fromUtf8(c.code);
        in.markup = c.markup;
        in.counterpartyDiscount = c.counterparty;
        in.specialGoodsKept = c.special;
        in.promotional = c.promotional;
        // Only the stem is replaced, so the ending of the original text survives: поставщику
        // becomes дистрибьютору in row "3".
        in.supplierWord = [](const QString &text, int grammaticalCase) {
            QString t = text;
            return t.replace(QStringLiteral("поставщик"), grammaticalCase == 2 ? QStringLiteral("дистрибьютор")
                                                                                : QStringLiteral("дистрибьютор"));
        };
        const TLineDiscount d = DiscountFromCode(in);
        EXPECT_DOUBLE_EQ(d.markup, c.expectMarkup) << c.code;
        EXPECT_EQ(d.text.toStdString(), c.text) << c.code;
    }
}

// The verdict is 0 when the discount may be given, 1 when the contract is outside the list and 2
// when the last payment is too old or absent. PanelCaptions passes the same numbers in as the
// fourth value of its input.
TEST(EntryDiscountsTest, ConditionsVerdict)
{
    // The limit is counted back from this date: with 10 days, a payment on 7 December is exactly
    // 10 days old and passes, while one on 6 December is 11 days old and gives 2. INT_MIN as the
    // limit switches the check off.
    const QDate doc(2026, 12, 17);
    const struct {
        const char *what;
        int days;
        // A comma-separated list, compared without regard to letter case, so "сеть" matches
        // "СЕТЬ"; an empty list restricts nothing. The trailing comma in "ОПТ," adds an empty
        // item, and that item is what an empty contract matches.
        const char *contracts, *contract;
        std::optional<QDate> last;
        int verdict;
    } cases[] = {
        {"nothing set", INT_MIN, "", "", std::nullopt, 0},
        {"contract listed", INT_MIN, "ОПТ,СЕТЬ", "сеть", std::nullopt, 0},
        {"contract not listed", INT_MIN, "ОПТ,СЕТЬ", "Розница", std::nullopt, 1},
        {"an empty contract outside the list", INT_MIN, "ОПТ", "", std::nullopt, 1},
        {"an empty item lets it in", INT_MIN, "ОПТ,", "", std::nullopt, 0},
        {"paid on the last day", 10, "", "", QDate(2026, 12, 7), 0},
        {"paid a day too early", 10, "", "", QDate(2026, 12, 6), 2},
        {"never paid", 10, "", "", std::nullopt, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DiscountConditionsVerdict(c.days, QString::fromUtf8(c.contracts), QString::fromUtf8(c.contract), c.last,
                                            doc),
                  c.verdict)
            << c.what;
}

// The step is chosen by the document's sum plus the turnover, and the second caption shows what is
// still missing to the next step: 400 + 700 = 1100 lies on the -3 step, and 5000 - 1100 leaves
// 3900.
TEST(EntryDiscountsTest, PanelCaptions)
{
    const QList<std::pair<double, double>> scale{{0, 0}, {1000, -3}, {5000, -5}};
    const struct {
        const char *what;
        TDiscountPanelInput in;
        const char *current, *next;
        // Grey means that the scale is not in force, because of a register discount or a verdict
        // of 1 or 2. Past the last step the caption is just as empty but stays normal, since the
        // scale still applies.
        bool grey;
    } cases[] = {
        {"below the first step", {400, 0, 0, 0, 2, scale}, "Текущая общая скидка: 0%",
         "Сумма до следующей скидки:       600.00", false},
        {"the turnover counts", {400, 700, 0, 0, 2, scale}, "Текущая общая скидка: -3%",
         "Сумма до следующей скидки:      3900.00", false},
        {"a step reached exactly", {1000, 0, 0, 0, 2, scale}, "Текущая общая скидка: -3%",
         "Сумма до следующей скидки:      4000.00", false},
        {"no higher step", {6000, 0, 0, 0, 2, scale}, "Текущая общая скидка: -5%", "Сумма до следующей скидки: ", false},
        {"the register's discount", {400, 0, -5, 0, 2, scale}, "Cкидка организации по справочнику: -5%",
         "Сумма до следующей скидки: ", true},
        {"contract", {400, 0, 0, 1, 2, scale}, "По данному контракту скидка не предоставляется",
         "Сумма до следующей скидки: ", true},
        {"period", {400, 0, 0, 2, 2, scale}, "Истек срок предоставления скидки", "Сумма до следующей скидки: ", true},
    };
    for (const auto &c : cases) {
        const TDiscountPanelText t = DiscountPanelTexts(c.in);
        EXPECT_EQ(t.current.toStdString(), c.current) << c.what;
        EXPECT_EQ(t.nextStep.toStdString(), c.next) << c.what;
        EXPECT_EQ(t.nextStepGrey, c.grey) << c.what;
    }
}

// Runs the discount code against a test database with a real line engine, while the server's rows
// and the rights come from the test. SetUp leaves two lines on the outgoing page, A1 and B2, each
// worth 100, and the sums expected below count on that.
class EntryDiscountsDbTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself
        // before it touches the database.
        if (IsSkipped())
            return;
        engine = std::make_unique<TDocLineEngine>(entry, db());
        engine->setDenied([this](const QString &code) { return denied.contains(code); });
        engine->lines.hooks.specials = [](const QString &) { return QString(); };
        engine->pricing.specials = engine->lines.hooks.specials;
        engine->stock.reservations = [] { return static_cast<IGetTvrOstatok *>(nullptr); };
        engine->Bind();
        adder = &engine->lines;
        entry.settings.setPageValue("DefKolc1", PageOutgoing, true);
        for (const char *code : {"A1", "B2"}) {
            addGoods(code, code, 100, 50, 50);
            add(code);
        }
        services.denied = [this](const QString &code) { return denied.contains(code); };
        services.serverDiscounts = [this](int) { return rows; };
    }
    // Gives the whole page as one string for comparison, mark-up and text per line. It moves the
    // table's cursor and leaves it on the last row, so code that edits a line afterwards has to
    // position it first.
    QString texts()
    {
        QStringList out;
        mrl::data::DataSet &t = table();
        for (int row = 0; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            out << QStringLiteral("%1 %2").arg(t.fieldByName("Nacenka").asFloat()).arg(t.fieldByName("SKID_TXT").asString());
        }
        return out.join(QStringLiteral(" | "));
    }
    std::unique_ptr<TDocLineEngine> engine;
    TEntryDiscountServices services;
    mrl::db::ResultTable rows;
};

// A result is taken as a whole or not at all: rows belong to lines by position, so a differing
// count gives no way to match them. A full result also clears LoadedAsNew and takes the page's
// LineMarkup from -2 to 0, while the lines carry their own discounts.
TEST_P(EntryDiscountsDbTest, ServerRowsIntoTheLines)
{
    TEntryDiscounts discounts(entry, *engine, services);
    entry.doc.state(PageOutgoing).LoadedAsNew = true;
    entry.doc.state(PageOutgoing).LineMarkup = -2;
    rows.fields = {"SKIDKA", "TXT"};
    rows.rows = {{-10.0, "4"}};
    const QString before = texts();
    discounts.NSkidRSClick();
    EXPECT_EQ(texts(), before) << "one row for two lines changes nothing";
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Расчет скидок вернул 1 строк на 2 строк документа")) << asked[0].toStdString();

    rows.rows = {{-10.0, "4"}, {-3.0, "3112"}};
    asked.clear();
    discounts.NSkidRSClick();
    EXPECT_EQ(texts().toStdString(), "-10 Скидка по товару | -3 Скидка по поставщику и (под)группе (контр.) + по контракту");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(entry.doc.state(PageOutgoing).LoadedAsNew);
    EXPECT_EQ(entry.doc.state(PageOutgoing).LineMarkup, 0);
    // 100 less 10% plus 100 less 3%: the new mark-ups have reached the page total too.
    EXPECT_DOUBLE_EQ(engine->totals(PageOutgoing).sum, 90 + 97);
}

// A calculation is demanded only for a stale page whose user is denied CalcSkid; Yes then
// calculates and goes on, No stops the save. The first two rows also have Yes prepared, so a
// question asked there by mistake would show up as a calculated discount.
TEST_P(EntryDiscountsDbTest, StaleDiscountsBeforeSaving)
{
    rows.fields = {"SKIDKA", "TXT"};
    rows.rows = {{-1.0, "0"}, {-1.0, "0"}};
    const struct {
        const char *what;
        bool stale, calcSkidDenied;
        int answer;
        bool goesOn, calculated;
    } cases[] = {
        {"not stale", false, true, AnswerYes, true, false},
        {"may save stale", true, false, AnswerYes, true, false},
        {"calculated first", true, true, AnswerYes, true, true},
        {"refused", true, true, AnswerNo, false, false},
    };
    for (const auto &c : cases) {
        TEntryDiscounts discounts(entry, *engine, services);
        denied.clear();
        if (c.calcSkidDenied)
            denied << "CalcSkid";
        entry.doc.state(PageOutgoing).LoadedAsNew = c.stale;
        table().first();
        table().edit();
        // The text is opened for writing and emptied in each round, otherwise "Общая скидка" left
        // by the calculated row would make the refused row look calculated too.
        table().fieldByName("SKID_TXT").setReadOnly(false);
        table().fieldByName("SKID_TXT").setValue(QString());
        table().post();
        answers = {c.answer};
        EXPECT_EQ(discounts.BeforeSave(PageOutgoing), c.goesOn) << c.what;
        table().first();
        EXPECT_EQ(table().fieldByName("SKID_TXT").asString() == "Общая скидка", c.calculated) << c.what;
    }
}

// A changed retail sum marks the page LoadedAsNew, with one exception: a bill already saved while
// DiscountsOff holds /cS. The other /cS rows and the last one each differ from that case in a
// single condition, so dropping any of the three conditions fails a row.
TEST_P(EntryDiscountsDbTest, ARetailSumMakesThePageStale)
{
    const struct {
        const char *what;
        int page, docId;
        const char *discountsOff;
        bool stale;
    } cases[] = {
        {"invoice", PageOutgoing, 0, "", true},
        {"saved invoice under /cS", PageOutgoing, 5, "/cS", true},
        {"new bill under /cS", PageBill, 0, "/cS", true},
        {"saved bill under /cS", PageBill, 5, "/cS", false},
        {"saved bill", PageBill, 5, "", true},
    };
    for (const auto &c : cases) {
        services.specials = [&c](const QString &key) {
            return key == "DiscountsOff" ? QString::fromUtf8(c.discountsOff) : QString();
        };
        TEntryDiscounts discounts(entry, *engine, services);
        // Nothing calls discounts after this, so Bind has to come before the edit: the flag is set
        // in reaction to the change of the field.
        discounts.Bind();
        entry.SelectPage(c.page);
        if (c.page == PageBill && entry.doc.lines(PageBill).isEmpty())
            add("A1");
        entry.doc.state(c.page).DocId = c.docId;
        entry.doc.state(c.page).LoadedAsNew = false;
        mrl::data::DataSet &t = entry.doc.lines(c.page);
        t.first();
        t.edit();
        t.fieldByName("SUM_ROZN").setValue(t.fieldByName("SUM_ROZN").asFloat() + 1);
        t.post();
        EXPECT_EQ(entry.doc.state(c.page).LoadedAsNew, c.stale) << c.what;
    }
}

TEST_P(EntryDiscountsDbTest, LastPaymentOfInvoicesAndBills)
{
    EXPECT_FALSE(LastPaymentDate(db(), "BUYER").has_value());
    int id = 1;
    // The receipt has the latest date, so without a filter by kind the result would be 1 December
    // instead of the bill's 20 November.
    for (const auto &[kind, date] : {std::pair{"Р", QDate(2026, 11, 3)}, {"С", QDate(2026, 11, 20)}, {"П", QDate(2026, 12, 1)}}) {
        db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, OPLATA_SCH, BRIEFORG, ORGANIZNKL,"
                                 " STND_UCHET, NOT_NAL, VALUTROUBL, CHAST_OPLT, VOZVRAT_PR, OTMETKA, ROW_VERSION, OPLTDATE)"
                                 " VALUES (:id, :t, :w, :yes, 'BUYER', 'Покупатель', :yes, :no, :no, :no, :no, :no, 0, :d)"),
                  {{"id", id++}, {"t", QString::fromUtf8(kind)}, {"w", w}, {"yes", true}, {"no", false}, {"d", date}});
    }
    EXPECT_EQ(LastPaymentDate(db(), "BUYER"), QDate(2026, 11, 20)) << "a receipt is no payment of the buyer";
}

// Two calculations of the same page must agree, the window's walk and the server's rows. B2 takes
// its article's -7, C3 its group's -4 and A1 the general scale. A1 gets -1 and not -2 although the
// lines together come to more than 200, so the sum measured against the general scale is not that
// of the whole document.
TEST_P(EntryDiscountsDbTest, TheWindowAndTheServerAgree)
{
    // A general scale by retail sum, an article scale for B2 and a group
    // scale for C3's group.
    db().exec("UPDATE SCL_ARTC SET NGROUP_TVR = 'ЧАЙ' WHERE COD_ARTIC = 'A1'");
    addGoods("C3", "C3", 50, 50, 50);
    db().exec("UPDATE SCL_ARTC SET NGROUP_TVR = 'САХАР' WHERE COD_ARTIC = 'C3'");
    add("C3");
    auto scale = [this](const char *group, double summa, double skidka) {
        db().exec("INSERT INTO SCL_SKID (SALER, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA,"
                  " SKIDKA, RUB_VAL, UCH_ALL, UCH_POST, UCH_GROUP) VALUES ('', '', :g, '', '', '', '', '', :s, :d, 0,"
                  " :f, :f, :f)",
                  {{"g", QString::fromUtf8(group)}, {"s", summa}, {"d", skidka}, {"f", false}});
    };
    scale("", 0, -1);
    scale("", 200, -2);
    scale("САХАР", 0, -4);
    db().exec("INSERT INTO SCL_SKART (COD_ARTIC, PARTIA, SALER, SUMMA, SKIDKA, RUB_VAL, UCH_ALL, UCH_POST, UCH_GROUP)"
              " VALUES ('B2', '', '', 0, -7, 0, :f, :f, :f)",
              {{"f", false}});
    table().first();
    for (mrl::data::DataSet &t = table(); !t.eof(); t.next()) {
        t.edit();
        t.fieldByName("SUM_ROZN").setValue(t.fieldByName("Sum_PREDM").asFloat());
        t.post();
    }
    WindowDiscountWalk(db(), entry, PageOutgoing, {});
    QStringList window;
    for (int row = 0; row < table().rowCount(); ++row) {
        table().setCurrentRow(row);
        window << QString::number(table().fieldByName("Nacenka").asFloat());
        table().edit();
        // Cleared once the window's value is noted, so a server pass that wrote nothing would
        // leave zeros and fail the comparison.
        table().fieldByName("Nacenka").setValue(0.0);
        table().post();
    }
    TEntryDiscounts discounts(entry, *engine, services);
    ASSERT_TRUE(discounts.ApplyServerDiscounts(ServerDiscountRows(db(), entry, PageOutgoing)));
    QStringList server;
    for (int row = 0; row < table().rowCount(); ++row) {
        table().setCurrentRow(row);
        server << QString::number(table().fieldByName("Nacenka").asFloat());
    }
    EXPECT_EQ(window.join(" ").toStdString(), server.join(" ").toStdString());
    EXPECT_EQ(window.join(" ").toStdString(), "-1 -7 -4") << "general, article, group";
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TMP_MOVE").toInt(), 0) << "the staging rows go with the call";
}

// Two conditions must both hold: bit 4 of NewSkidka is set and the discounts were really applied.
// In the last row the bit is there, but one row for two lines is refused, so the extra prices
// stay.
TEST_P(EntryDiscountsDbTest, ExtraPricesClearedOnlyAfterACalculation)
{
    rows.fields = {"SKIDKA", "TXT"};
    const struct {
        const char *what;
        int newSkidka;
        int rowCount;
        bool cleared;
    } cases[] = {
        {"bit 4", 1 | 4, 2, true},
        {"no bit 4", 1, 2, false},
        {"rows not one per line", 1 | 4, 1, false},
    };
    for (const auto &c : cases) {
        rows.rows.clear();
        for (int i = 0; i < c.rowCount; ++i)
            rows.rows.push_back({-1.0, "0"});
        QList<int> clearedOn;
        services.clearForExtraPrice = [&](int page) { clearedOn << page; };
        entry.settings.setWindowValue("NewSkidka", c.newSkidka);
        TEntryDiscounts discounts(entry, *engine, services);
        discounts.NSkidRSClick();
        EXPECT_EQ(clearedOn, c.cleared ? QList<int>{PageOutgoing} : QList<int>{}) << c.what;
    }
}

// The steps 0, 100 and 300 have to be exceeded, not just reached: the first warehouse has paid 100
// + 200 = 300 and stays on -3, while 400 in the second gives -5. This agrees with the partner
// without movements getting 0 rather than -1.
TEST_P(EntryDiscountsDbTest, PaidCurrencyTurnover)
{
    auto step = [this](double summa, double skidka) {
        db().exec("INSERT INTO SCL_SKID (SALER, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA,"
                  " SKIDKA, RUB_VAL, UCH_ALL, UCH_POST, UCH_GROUP) VALUES ('', '', '', '', '', '', '', '', :s, :d, 0,"
                  " :f, :f, :f)",
                  {{"s", summa}, {"d", skidka}, {"f", false}});
    };
    step(0, -1);
    step(100, -3);
    step(300, -5);
    // A second warehouse and a service, neither of which counts where left out.
    db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Второй', 1106)");
    const int w2 = db().scalar("SELECT MAX(ID_SCLAD) FROM SCLAD_R").toInt();
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, CHECK_SAVE) VALUES ('A1', :w, 'A1', :yes)",
              {{"w", w2}, {"yes", true}});
    addGoods("S9", "Доставка", 10, 0, 0);
    db().exec("UPDATE SCL_ARTC SET NGROUP_TVR = 'УСЛУГИ' WHERE COD_ARTIC = 'S9'");
    int recno = 0;
    // Adds a document and its one line. They share a number only because the document takes recno
    // + 1 before the line's statement increments recno; swapping the two statements would break
    // the link.
    auto move = [&](const char *kind, const char *article, int sclad, double valut, double paid) {
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, ID_SCLAD, STND_UCHET) VALUES (:u, :w, :a)",
                  {{"u", recno + 1}, {"w", sclad}, {"a", true}});
        db().exec(QStringLiteral("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, ORG_PREDM,"
                                 " SUM_VALUT, SUMVAL_OPL) VALUES (:r, :r, :a, :w, :k, 'BUYER', :v, :p)"),
                  {{"r", ++recno}, {"a", article}, {"w", sclad}, {"k", QString::fromUtf8(kind)}, {"v", valut}, {"p", paid}});
    };
    move("Р", "A1", w, 500, 100);  // issued 500, paid 100
    move("Р", "B2", w, 200, 200);  // issued 200, paid in full
    move("П", "A1", w, 100, 0);    // a receipt from the same partner
    move("Р", "S9", w, 900, 900);  // a service: left out
    move("Р", "A1", w2, 400, 400); // another warehouse
    const struct {
        const char *what, *org;
        int sclad;
        double expect;
    } cases[] = {
        // all: paid 700, issues less receipts 1000: 700 reaches -5
        {"all warehouses", "BUYER", 0, -5},
        // first: paid 300 equals a step, which it does not reach
        {"first warehouse", "BUYER", w, -3},
        // second: paid 400, issues 400
        {"second warehouse", "BUYER", w2, -5},
        {"no movements", "OTHER", 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(PaidTurnoverDiscount(db(), c.org, c.sclad), c.expect) << c.what;

    // The variant on the page: every line but services, the page's mark-ups.
    add("S9");
    table().last();
    table().edit();
    table().fieldByName("NGROUP_TVR").setValue("услуги");
    table().post();
    entry.settings.setWindowValue("NacValObr", true);
    entry.doc.values(PageOutgoing).OrgCode = "BUYER";
    services.turnoverDiscount = [this](const QString &org, int sclad) { return PaidTurnoverDiscount(db(), org, sclad); };
    const QString before = texts();
    // -1 stands for a cancelled choice and 0 for all warehouses. The cancelled round has to come
    // first, because its check compares with the texts from before any discount.
    for (int chosen : {-1, 0}) {
        services.chooseSclad = [chosen] { return chosen; };
        TEntryDiscounts discounts(entry, *engine, services);
        discounts.NSkidRSClick();
        if (chosen < 0) {
            EXPECT_EQ(texts(), before) << "a cancelled warehouse choice changes nothing";
        }
    }
    EXPECT_EQ(texts().toStdString(), "-5 Скидка от оплаченного оборота в валюте | -5 Скидка от оплаченного оборота в валюте"
                                     " | 0 ");
    // Unlike the server's rows, which reset LineMarkup to 0, this variant stores its one discount
    // for the page as well.
    EXPECT_EQ(entry.doc.state(PageOutgoing).LineMarkup, -5);
    EXPECT_EQ(entry.doc.state(PageOutgoing).CounterpartyDiscount, -5);
}

MAREL_DB_ENGINES(EntryDiscountsDbTest);

} // namespace
