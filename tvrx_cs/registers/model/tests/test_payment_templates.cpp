// The payment-template filters of the payment register over Gus_templ rows,
// on both engines: for each set of templates the payments the tab "Все"
// lists with and without templates, and for each template the payments of
// its tabs, equal what a plain loop over the fixture picks.

#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"
#include "tvrx_cs/registers/model/PaymentTemplates.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "testing/CompanyDb.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>

namespace {

using namespace tvrx;

// One fixture payment, used twice: SetUp writes it to SCL_PLAT and fieldHolds judges it in plain
// C++. Both read the text columns through valueOf, so the stored row and the expected answer
// cannot drift apart.
struct TemplPayment {
    int id;
    int kind; // 0 cash receipt, 1 cash payment, 2 bank receipt, 3 bank payment
    const char *name, *basis, *purpose, *operation, *contract; // nullptr: NULL
    bool accounted, roubles;

    // A nullptr becomes a null QVariant and is stored as NULL, while "" stays an empty string. The
    // tests depend on the difference: a NULL basis must not equal a template's text.
    QVariant text(const char *v) const { return v ? QVariant(QString::fromUtf8(v)) : QVariant(); }
    // Answers by the SCL_PLAT column name, in the upper-case spelling compared here. A column not
    // listed gives an invalid QVariant, which fieldHolds treats as a missing value, so a new
    // template column needs its branch here before a payment can be expected to match on it.
    QVariant valueOf(const QString &column) const
    {
        if (column == QLatin1String("L_NAME_POR"))
            return text(name);
        if (column == QLatin1String("OSNOVANIE"))
            return text(basis);
        if (column == QLatin1String("CODCEL_POR"))
            return text(purpose);
        if (column == QLatin1String("VID_DOC"))
            return text(operation);
        if (column == QLatin1String("CONTR_POR"))
            return text(contract);
        if (column == QLatin1String("STND_UCHET"))
            return accounted;
        if (column == QLatin1String("VALUTROUBL"))
            return roubles;
        return {};
    }
};

// Neighbouring rows differ in few places so that a wrong condition shows: 1 and 2 differ in the
// basis alone, 1 and 4 in the kind alone. Payments 3, 5, 7 and 8 mix NULL and empty texts. Keep
// the ids ascending, because the expected lists are built in this order and compared with sorted
// ones.
const TemplPayment TemplPayments[] = {
    {1, 0, "Аренда ООО", "аренда за март", "01", "АР", "Д-1", true, true},
    {2, 0, "Аренда ООО", "аренда за апрель", "01", "АР", "Д-1", true, true},
    {3, 0, "Иванов", nullptr, "02", "", nullptr, false, true},
    {4, 1, "Аренда ООО", "аренда за март", "01", "АР", "Д-1", true, true},
    {5, 2, "Банк", "проценты", "", "ПР", "", true, false},
    {6, 3, "Аренда ООО", "аренда за март", "01", "АР", "Д-2", false, true},
    {7, 3, "Налоговая", "НДС", "03", "НЛ", "", true, true},
    {8, 1, "Иванов", "", nullptr, nullptr, nullptr, false, false},
};

// One Gus_templ row to be. The type uses the same numbering as TemplPayment::kind, and each field
// name serves both as a column of Gus_templ and as the argument of PaymentTemplateColumn.
struct TemplRow {
    int id;
    int type;
    const char *descr;
    QList<QPair<const char *, const char *>> fields; // column (a control's name), value
};

// By fieldHolds and the kind, template 1 holds payments 1 and 2, template 2 holds 6, template 3
// holds 4 and 8, template 4 holds 1, template 5 holds 5 and template 6 holds 7. Template 7 holds
// none: payment 3 has the name, but no payment has "USD". Payment 3 is therefore left without a
// template even when all seven are kept.
const TemplRow TemplRows[] = {
    {1, 0, "Аренда наличными", {{"EditKomy", "Аренда ООО"}, {"DBLookupComboVidOper", "АР"}}},
    {2, 3, "Аренда банком", {{"EditKomy", "Аренда ООО"}, {"RadioGroupUch", "1"}}},
    {3, 1, "Пустой", {{"EditKomy", ""}, {"EditOsnov", "  "}}},
    {4, 0, "За март", {{"EditOsnov", "аренда за март"}}},
    {5, 2, "В валюте", {{"RadioGroupRub", "1"}, {"EditCodCel", ""}}},
    {6, 3, "Налог", {{"EditCodCel", "03"}, {"DBLookupComboKontr", ""}, {"RadioGroupRub", "0"}}},
    {7, 0, "Иванову в кассу", {{"EditKomy", "Иванов"}, {"EditCodV", "USD"}}},
};

// A template field holds for a payment: a blank value asks nothing, a radio
// index 1 means "no", any other index "yes"; a missing value never equals.
bool fieldHolds(const TemplPayment &p, const QString &field, const QString &value, bool blankAsksNothing)
{
    const QString column = PaymentTemplateColumn(field);
    // Trimmed, so that the two spaces in template 3 count as blank just like "".
    if (blankAsksNothing && value.trimmed().isEmpty())
        return true;
    const QVariant own = p.valueOf(column);
    // The two flags are compared as booleans before the text rules are reached. RadioGroupUch "1"
    // in template 2 thus asks for accounted == false, which payment 6 meets, and RadioGroupRub "0"
    // in template 6 asks for roubles.
    if (column == QLatin1String("STND_UCHET") || column == QLatin1String("VALUTROUBL"))
        return own.toBool() == (value.trimmed() != QLatin1String("1"));
    // Here an empty value is a question of its own. NULL and "" both answer it, since a null
    // QVariant also turns into an empty string.
    if (!blankAsksNothing && value.isEmpty())
        return own.toString().isEmpty();
    // The null check keeps a missing value from being compared as text: payment 3 with its NULL
    // basis fails any basis a template fixes.
    return !own.isNull() && own.toString() == value;
}

// The kind and every field must hold together. A template whose fields are all blank is left with
// the kind alone, which is how template 3 comes to hold both cash payments.
bool matchesRow(const TemplPayment &p, const TemplRow &t)
{
    if (t.type != p.kind)
        return false;
    for (const auto &[field, value] : t.fields)
        if (!fieldHolds(p, QLatin1String(field), QString::fromUtf8(value), true))
            return false;
    return true;
}

// The register kinds of a tab: 1 cash receipts ... 6 bank.
bool onTab(const TemplPayment &p, int tab)
{
    // Tabs 3 and 6 join the two directions of cash and of bank, and any other number, 0 included,
    // takes every payment. Payment 5 of kind 2 is therefore on tabs 4, 6 and 0.
    switch (tab) {
    case 1: return p.kind == 0;
    case 2: return p.kind == 1;
    case 3: return p.kind <= 1;
    case 4: return p.kind == 2;
    case 5: return p.kind == 3;
    case 6: return p.kind >= 2;
    default: return true;
    }
}

using Ids = QList<int>;

// Each test starts from the eight payments and chooses its own templates. The menu and value
// objects are members because listed() hands their addresses to the filter inputs.
class PaymentTemplatesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        // The kind is split into two columns: an even kind is incoming (TYPE_POR) and a kind from
        // 2 up is bank (NOT_NAL). Kind 2 gives true and true, kind 1 gives false and false.
        for (const TemplPayment &p : TemplPayments)
            db().exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL,"
                                     " VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA, L_NAME_POR, OSNOVANIE, CODCEL_POR,"
                                     " VID_DOC, CONTR_POR, SUM_POR) VALUES (:id, :id, :date, :in, :bank, :rub, :uch, :t,"
                                     " :f, :name, :basis, :purpose, :oper, :contract, 100)"),
                      {{"id", p.id},
                       {"date", QDateTime(QDate(2026, 12, 1), QTime(10, 0))},
                       {"in", p.kind % 2 == 0},
                       {"bank", p.kind >= 2},
                       {"rub", p.roubles},
                       {"uch", p.accounted},
                       {"t", true},
                       {"f", false},
                       {"name", p.valueOf(QStringLiteral("L_NAME_POR"))},
                       {"basis", p.valueOf(QStringLiteral("OSNOVANIE"))},
                       {"purpose", p.valueOf(QStringLiteral("CODCEL_POR"))},
                       {"oper", p.valueOf(QStringLiteral("VID_DOC"))},
                       {"contract", p.valueOf(QStringLiteral("CONTR_POR"))}});
        // N66 enables the date filter. With it off, the lists depend on the tab and the templates
        // and not on a period.
        m_menu.SetEnabled(QStringLiteral("N66"), false);
    }

    // Leaves exactly the named templates in Gus_templ. The table is emptied first, so a test can
    // call this once per case without rows of the previous case taking part.
    void keepTemplates(const QList<int> &ids)
    {
        db().exec(QStringLiteral("DELETE FROM Gus_templ"));
        for (const TemplRow &t : TemplRows) {
            if (!ids.contains(t.id))
                continue;
            QStringList columns{QStringLiteral("gs_id"), QStringLiteral("gs_type"), QStringLiteral("gs_descr")};
            QStringList values{QStringLiteral(":id"), QStringLiteral(":type"), QStringLiteral(":descr")};
            QVariantMap params{{"id", t.id}, {"type", t.type}, {"descr", QString::fromUtf8(t.descr)}};
            int n = 0;
            // Only the columns the template names enter the INSERT. Template 1 gives the columns
            // EditKomy and DBLookupComboVidOper with :v1 and :v2; the increment comes before the
            // matching insert, so placeholder and parameter share one number.
            for (const auto &[field, value] : t.fields) {
                columns << QLatin1String(field);
                values << QStringLiteral(":v%1").arg(++n);
                params.insert(QStringLiteral("v%1").arg(n), QString::fromUtf8(value));
            }
            db().exec(QStringLiteral("INSERT INTO Gus_templ (%1) VALUES (%2)")
                          .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                      params);
        }
    }

    // Runs the register's own filter for one tab and returns the ids found. The SQL is handed back
    // through text when the caller wants to look at it.
    Ids listed(const TPaymentTemplateFilter &templates, int kind, QString *text = nullptr)
    {
        TPaymentFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &m_menu;
        in.values = &m_values;
        // The fixture stores no warehouse for its payments, so the warehouse condition must stay
        // out of the way.
        in.allWarehouses = true;
        in.templates = templates;
        const auto f = BuildPaymentRegisterFilterSQL(in, kind, 1);
        // whereClause fills this while the statement text is being put together, so the binding
        // has to come after that.
        mrl::db::Params p;
        const QString sql = QStringLiteral("SELECT scl_plat.UNICUM_PLT FROM SCL_PLAT scl_plat") + f.joinText()
            + f.whereClause(db().dialect(), p) + f.orderClause();
        if (text)
            *text = sql;
        mrl::db::Query q(db(), sql);
        q.bindAll(p);
        q.exec();
        Ids out;
        while (q.next())
            out << q.value(0).toInt();
        // The order clause is run along with the rest of the statement, but its order is not what
        // these tests compare; sorting makes the result comparable with the fixture's order.
        std::sort(out.begin(), out.end());
        return out;
    }

    TFilterMenuState m_menu;
    TOtborValues m_values;
};

TEST_P(PaymentTemplatesTest, WithAndWithoutTemplatesOnTheTabAll)
{
    const struct {
        const char *what;
        QList<int> templates;
    } cases[] = {
        {"no templates", {}},
        {"payee and operation of cash receipts", {1}},
        {"an unaccounted bank payment by its radio index", {2}},
        {"a template fixing nothing holds every payment of its kind", {3}},
        {"a basis that is NULL never equals", {4}},
        {"two templates of one kind", {1, 4}},
        {"two kinds, currency by the radio index", {5, 6}},
        {"a field the payment lacks", {7}},
        {"all of them", {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        keepTemplates(c.templates);
        Ids with, without, all;
        for (const TemplPayment &p : TemplPayments) {
            all << p.id;
            // A payment held by two templates must still be listed once. With templates 1 and 4
            // kept, payment 1 satisfies both, and the expected split is 1 and 2 against 3 to 8.
            const bool matched = std::any_of(std::begin(TemplRows), std::end(TemplRows), [&](const TemplRow &t) {
                return c.templates.contains(t.id) && matchesRow(p, t);
            });
            (matched ? with : without) << p.id;
        }
        TPaymentTemplateFilter t;
        t.matchesTemplate = PaymentTemplateCondition(db());
        // The condition must exist even in the case with an empty Gus_templ; mode -2 then lists
        // nothing and mode -3 lists all eight payments.
        ASSERT_FALSE(t.matchesTemplate.isEmpty());
        t.mode = -2;
        EXPECT_EQ(listed(t, 0), with);
        t.mode = -3;
        EXPECT_EQ(listed(t, 0), without);
        // Only the tab "Все" takes the mode.
        t.mode = -2;
        Ids cashReceipts;
        for (const TemplPayment &p : TemplPayments)
            if (p.kind == 0)
                cashReceipts << p.id;
        // Payments 1, 2 and 3 are expected in every case, whatever templates are kept, although
        // mode -2 is still set.
        EXPECT_EQ(listed(t, 1), cashReceipts);
    }
}

TEST_P(PaymentTemplatesTest, AChosenTemplateNarrowsTheTabsOfItsKind)
{
    keepTemplates({1, 2, 3, 4, 5, 6, 7});
    for (const TemplRow &row : TemplRows) {
        SCOPED_TRACE(row.descr);
        TPaymentTemplateFilter t;
        ASSERT_TRUE(DescribePaymentTemplate(db(), row.id, t));
        const char *const abbrevs[] = {"ПО", "РО", "ПБ", "РБ"};
        // The abbreviation is picked by the template's type, so template 1 is captioned with the
        // one for cash receipts followed by its description in brackets.
        EXPECT_EQ(t.caption, QString::fromUtf8(abbrevs[row.type]) + QStringLiteral("\\(") + QString::fromUtf8(row.descr) + ")");
        EXPECT_EQ(t.kind, row.type);
        // Its own tab and the tab of all cash or all bank documents.
        const int own[] = {1, 2, 4, 5};
        for (const int tab : {own[row.type], row.type < 2 ? 3 : 6}) {
            SCOPED_TRACE(tab);
            Ids expected;
            for (const TemplPayment &p : TemplPayments) {
                // matchesRow is not used here because a chosen template asks for its fields and
                // not for its kind. On tab 1 template 1 expects payments 1 and 2; on tab 3 it also
                // expects payment 4, a cash payment with the same name and operation.
                bool holds = onTab(p, tab);
                for (const auto &[field, value] : row.fields)
                    holds = holds && fieldHolds(p, QLatin1String(field), QString::fromUtf8(value), true);
                if (holds)
                    expected << p.id;
            }
            QString text;
            EXPECT_EQ(listed(t, tab, &text), expected);
            // The template's values are bound, never written into the text.
            for (const auto &[field, value] : t.fields)
                if (value.trimmed().size() > 1) {
                    EXPECT_FALSE(text.contains(value)) << text.toStdString();
                }
        }
        // A tab of another kind is left alone.
        const int other = row.type < 2 ? 4 : 1;
        Ids expected;
        for (const TemplPayment &p : TemplPayments)
            if (onTab(p, other))
                expected << p.id;
        EXPECT_EQ(listed(t, other), expected);
    }
    // Id 99 is not in the table. The caption set beforehand shows that a failed lookup leaves the
    // caller's filter as it was.
    TPaymentTemplateFilter missing;
    missing.caption = QStringLiteral("прежний");
    EXPECT_FALSE(DescribePaymentTemplate(db(), 99, missing));
    EXPECT_EQ(missing.caption, QStringLiteral("прежний"));
}

// The filter is filled by hand here, not read from Gus_templ. A blank in a template row asks
// nothing, but an empty value in the filter's fields asks for payments whose column is empty.
TEST_P(PaymentTemplatesTest, AnEmptyValueMatchesAnEmptyField)
{
    const struct {
        const char *field;
        int tab;
    } cases[] = {{"EditCodCel", 3}, {"DBLookupComboVidOper", 3}, {"DBLookupComboKontr", 6}, {"EditOsnov", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        TPaymentTemplateFilter t;
        // The kind has to belong to the tab, or the filter would leave the tab alone: tab 6 takes
        // kind 3, tab 2 kind 1 and tab 3 kind 0.
        t.kind = c.tab == 6 ? 3 : c.tab == 2 ? 1 : 0;
        t.fields = {{QLatin1String(c.field), QString()}};
        Ids expected;
        for (const TemplPayment &p : TemplPayments)
            if (onTab(p, c.tab) && fieldHolds(p, QLatin1String(c.field), QString(), false))
                expected << p.id;
        EXPECT_EQ(listed(t, c.tab), expected);
    }
}

// The quick tabs of each register page: a template shows on its own page
// and on the pages of its direction's cash or bank documents and of all.
TEST_P(PaymentTemplatesTest, QuickTabsOfEachPageListItsKindsTemplatesByName)
{
    // Two templates of bank payments and one of cash receipts; no template is left for cash
    // payments or bank receipts, so pages 2 and 4 show the head alone.
    keepTemplates({2, 6, 7});
    const QList<TPaymentTemplateTab> head{{"Все", kPaymentTemplatesAll}};
    const TPaymentTemplateTab cashIvanov{"Иванову в кассу", 7}, bankRent{"Аренда банком", 2}, tax{"Налог", 6};
    // On page 0 the templates come in the order 2, 7, 6, which is by name and not by id. The tabs
    // for payments with and without a template belong to that page alone.
    const struct {
        int page;
        QList<TPaymentTemplateTab> tabs;
    } cases[] = {
        {0, head + QList<TPaymentTemplateTab>{{"С шабл.", kPaymentWithTemplate}, {"Без шабл.", kPaymentWithoutTemplate},
                                             bankRent, cashIvanov, tax}},
        {1, head + QList<TPaymentTemplateTab>{cashIvanov}},
        {2, head},
        {3, head + QList<TPaymentTemplateTab>{cashIvanov}},
        {4, head},
        {5, head + QList<TPaymentTemplateTab>{bankRent, tax}},
        {6, head + QList<TPaymentTemplateTab>{bankRent, tax}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PaymentTemplateTabs(db(), c.page), c.tabs) << c.page;
}

TEST_P(PaymentTemplatesTest, NoTemplateTableNoCondition)
{
    db().exec(QStringLiteral("DROP TABLE Gus_templ"));
    EXPECT_TRUE(PaymentTemplateCondition(db()).isEmpty());
    TPaymentTemplateFilter t;
    EXPECT_FALSE(DescribePaymentTemplate(db(), 1, t));
    EXPECT_TRUE(PaymentTemplateRows(db()).isEmpty());
    // The three fixed tabs of page 0 remain when there is no table to read templates from.
    EXPECT_EQ(PaymentTemplateTabs(db(), 0).size(), 3);
}

} // namespace

MAREL_DB_ENGINES(PaymentTemplatesTest);
