// Document templates: which template a saved document matches, which
// warehouses may use one, what choosing one for a new document does, and
// what applying one sets in the entry window.

#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/tests/TemplateRows.h"

#include "client/ClientSession.h"
#include "testing/CompanyDb.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace tvrx;

namespace {

// Checks document templates against rows written straight into Inn_Templ and SCL_NAKL. addTemplate
// and addDoc write those rows, and the tests then look up a document's template, ask whether the
// login's warehouses may use one, choose one by its code, read what it sets, or filter the
// documents by it. Questions to the user go to a handler that records the text in prompts and
// answers AnswerOk. The current template, the filter and the pending id stay set between calls, so
// a later check depends on the calls before it.
class DocTemplatesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // The former handler is kept for TearDown. The lambda holds this, so it must not stay
        // installed once the fixture is gone.
        m_prompts = SetEntryPromptHandler([this](const TPrompt &p) {
            prompts << p.text;
            return AnswerOk;
        });
    }
    void TearDown() override
    {
        SetEntryPromptHandler(m_prompts);
        CompanyDbTest::TearDown();
    }

    // Returns the id of the new row. Generated codes count on through m_made even when a test
    // empties the table, so none comes up twice in one test.
    int addTemplate(int kind, const QVariantMap &values, QString code = {})
    {
        if (code.isEmpty()) // codes are unique
            code = QStringLiteral("Шаблон %1").arg(++m_made);
        return tvrx::testing::AddDocTemplate(db(), kind, values, code);
    }
    // Writes a document header from seven default columns, with id used as its number too. A key
    // in values that names a default replaces its value; another key adds a column. With OSNOVANIE
    // and NOT_NAL given, the insert has eight columns: OSNOVANIE is added and NOT_NAL changes its
    // value.
    void addDoc(int id, const QString &kind, const QVariantMap &values)
    {
        QStringList columns{"UNICUM_NUM", "N_PLAT_POR", "TYPE_DOC", "DATE_P_POR", "NOT_NAL", "STND_UCHET", "VALUTROUBL"},
            params{":UNICUM_NUM", ":N_PLAT_POR", ":TYPE_DOC", ":DATE_P_POR", ":NOT_NAL", ":STND_UCHET", ":VALUTROUBL"};
        mrl::db::Params p{{"UNICUM_NUM", id}, {"N_PLAT_POR", id}, {"TYPE_DOC", kind}, {"DATE_P_POR", QDate(2026, 5, 4)},
                          {"NOT_NAL", false}, {"STND_UCHET", true}, {"VALUTROUBL", true}};
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // Has to be asked before the insert below, after which the key is always present.
            // Naming a default column twice would make the statement invalid.
            if (!p.contains(it.key())) {
                columns << it.key();
                params << ":" + it.key();
            }
            p.insert(it.key(), it.value());
        }
        db().exec(QStringLiteral("INSERT INTO SCL_NAKL (%1) VALUES (%2)").arg(columns.join(", "), params.join(", ")), p);
    }

    // Declared before the scope that refers to it: members are destroyed in reverse order, so the
    // scope ends while the session still exists.
    TClientSession session;
    TCurrentSessionScope current{session};
    QStringList prompts;

private:
    TPromptHandler m_prompts;
    int m_made = 0;
};

TEST_P(DocTemplatesTest, ASavedDocumentFindsTheFirstTemplateWhosePresetsItHolds)
{
    struct Tpl {
        int kind;
        QVariantMap values;
    };
    // Kinds 0, 1, 2 and 3 go with the document letters Р, С, П and Б. Where 1 is expected, the
    // first template differs from the document in one preset, so a search that ignored that preset
    // would return the first and fail.
    const struct {
        const char *what;
        QString docKind;
        QVariantMap doc;
        QList<Tpl> templates;
        int expected; // index into templates, -1 none
    } cases[] = {
        {"recipient of an outgoing invoice is ORGANIZNKL", "Р", {{"ORGANIZNKL", "РОГА"}, {"MY_ORGANIZ", "ВЕКТОР"}},
         {{0, {{"tm_komy", "ВЕКТОР"}}}, {0, {{"tm_komy", "РОГА"}}}}, 1},
        {"recipient of an incoming invoice is MY_ORGANIZ", "П", {{"ORGANIZNKL", "РОГА"}, {"MY_ORGANIZ", "ВЕКТОР"}},
         {{2, {{"tm_komy", "РОГА"}}}, {2, {{"tm_komy", "ВЕКТОР"}}}}, 1},
        {"a template of another kind never matches", "Р", {{"ORGANIZNKL", "РОГА"}}, {{2, {{"tm_komy", "РОГА"}}}}, -1},
        {"only blank strings match every document of the kind", "С", {{"OSNOVANIE", "Договор"}},
         {{1, {{"tm_Osnov", "   "}, {"tm_Inf", ""}}}}, 0},
        {"switch 1 is non-cash: NOT_NAL 0", "Р", {{"NOT_NAL", false}},
         {{0, {{"tm_Oplat", 0}}}, {0, {{"tm_Oplat", 1}}}}, 1},
        {"switch 0 is cash: NOT_NAL 1", "Р", {{"NOT_NAL", true}},
         {{0, {{"tm_Oplat", 1}}}, {0, {{"tm_Oplat", 0}}}}, 1},
        {"two match: the lower id", "Р", {{"OSNOVANIE", "Продажа"}, {"VID_DOC", "ОПТ"}},
         {{0, {{"tm_Osnov", "Продажа"}}}, {0, {{"tm_VidOper", "ОПТ"}}}}, 0},
        {"every preset must hold", "Б", {{"OSNOVANIE", "Сборка"}, {"L_CP1_PLAT", "газета"}},
         {{3, {{"tm_Osnov", "Сборка"}, {"tm_Recl", "радио"}}}, {3, {{"tm_Osnov", "Сборка"}, {"tm_Recl", "газета"}}}}, 1},
        {"a quote in a preset is a value, not SQL", "Р", {{"OSNOVANIE", "x' OR 'a'='a"}},
         {{0, {{"tm_Osnov", "y' OR 'a'='a"}}}, {0, {{"tm_Osnov", "x' OR 'a'='a"}}}}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied so that document 7 can be inserted again and no template of an
        // earlier case can match it.
        db().exec(QStringLiteral("DELETE FROM Inn_Templ"));
        db().exec(QStringLiteral("DELETE FROM SCL_NAKL"));
        addDoc(7, c.docKind, c.doc);
        QList<int> ids;
        for (const Tpl &t : c.templates)
            ids << addTemplate(t.kind, t.values);
        // The index is turned into the id the row really got; -1 is handled apart because it is no
        // valid index.
        EXPECT_EQ(FindDocTemplateForDoc(db(), 7), c.expected < 0 ? -1 : ids[c.expected]);
    }
    EXPECT_EQ(FindDocTemplateForDoc(db(), 999), -1) << "no such document";
    // Comes last because nothing can be matched afterwards. Without the table the search answers
    // -1 and the read gives an empty optional, neither of them failing.
    db().exec(QStringLiteral("DROP TABLE Inn_Templ"));
    EXPECT_FALSE(TemplateTablesExist(db()));
    EXPECT_EQ(FindDocTemplateForDoc(db(), 7), -1);
    EXPECT_FALSE(ReadDocTemplateApplication(db(), 1).has_value());
}

TEST_P(DocTemplatesTest, WarehousesOfTheLoginDecideWhetherATemplateMayBeUsed)
{
    const int all = addTemplate(0, {{"tm_AllSclads", true}});
    // The list mixes blanks and commas and must be read as 1, 5 and 12. Warehouse 12 is then
    // allowed, and 2 is refused although the text contains that digit.
    const int listed = addTemplate(0, {{"tm_AllSclads", false}, {"tm_ListSclad", "1 , 5,12"}});
    // With no warehouse chosen the answer is yes even for id 999, which has no row; with warehouse
    // 1 chosen the same id is refused.
    const struct {
        const char *what;
        QStringList chosen;
        int tmId;
        bool allowed;
    } cases[] = {
        {"all warehouses", {"3"}, all, true},
        {"every chosen one listed", {"1", "5"}, listed, true},
        {"blanks and commas both separate", {"12"}, listed, true},
        {"one chosen not listed", {"1", "7"}, listed, false},
        {"no id is a prefix of another", {"2"}, listed, false},
        {"none chosen", {}, listed, true},
        {"no such template", {"1"}, 999, false},
        {"no such template, none chosen", {}, 999, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Config().warehouseIds = c.chosen;
        EXPECT_EQ(TemplateAllowedForWarehouses(db(), c.tmId), c.allowed);
    }
}

TEST_P(DocTemplatesTest, AKindCodeChoosesTheTemplateOfANewDocument)
{
    // A warehouse must be chosen here: with none, the template listing only warehouse 5 would be
    // allowed too.
    Config().warehouseIds = {"1"};
    const int bill = addTemplate(1, {{"tm_AllSclads", true}});
    const int elsewhere = addTemplate(2, {{"tm_AllSclads", false}, {"tm_ListSclad", "5"}});
    // Ids past 127 are chosen as well.
    while (db().scalar(QStringLiteral("SELECT MAX(tm_id) FROM Inn_Templ")).toInt() < 130)
        addTemplate(0, {});
    // The loop above ends once the highest id is at least 130, so this row gets a larger one.
    const int far = addTemplate(3, {{"tm_AllSclads", true}});
    ASSERT_GT(far, 130);

    // Codes 0 to 3 are plain kinds, and a template is coded as its id plus 4. For the bill
    // template, id + 4 turns into kind 1 and its id becomes current. A plain kind leaves -1 as
    // current. A template refused for its warehouses keeps its code and sets 0. An unknown id
    // gives kind 0, current 0 and a prompt.
    const struct {
        const char *what;
        int code;
        int kind, current;
        bool notFound;
    } cases[] = {
        {"a plain kind", 2, 2, -1, false},
        {"a template of bills", bill + 4, 1, bill, false},
        {"a template past 127", far + 4, 3, far, false},
        {"a template of other warehouses keeps its code and applies nothing", elsewhere + 4, elsewhere + 4, 0, false},
        {"no such template: the outgoing invoice", far + 100, 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        // A copy, because the call writes the resulting kind back into its argument.
        int code = c.code;
        SelectDocTemplateForDoc(db(), code);
        EXPECT_EQ(code, c.kind);
        EXPECT_EQ(GetCurrentTemplateId(), c.current);
        EXPECT_EQ(prompts, c.notFound ? QStringList{"Документ не найден"} : QStringList{});
    }
    // Clearing gives -1, the value for no template, which differs from the 0 left by a template
    // that could not be applied.
    ClearCurrentTemplate();
    EXPECT_EQ(GetCurrentTemplateId(), -1);
}

TEST_P(DocTemplatesTest, ApplyingSetsValuesLockedLabelsOpenAndTheDecimals)
{
    // Each preset tries one rule: a filled value is set and locked, a blank one such as tm_Osnov
    // yields no entry, a label text is set without a lock, and zero decimals count as a value that
    // was set.
    const int assembly = addTemplate(3,
                                     {{"tm_Recl", "газета"},
                                      {"tm_Oplat", 1},
                                      {"tm_Osnov", "  "},
                                      {"tm_lblOsnov", "Причина"},
                                      {"tm_Znak_Drb", 0}},
                                     "Разборка");
    // Carries two label texts, of which the bill page takes just the one for Label18.
    const int bill = addTemplate(1, {{"tm_lblOsnov", "Причина"}, {"tm_Lblkomy", "Покупатель"}});

    const auto applied = ReadDocTemplateApplication(db(), assembly);
    // Ends the test before an empty optional is dereferenced.
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->caption, "Разборка");
    EXPECT_EQ(applied->kind, 3);
    QStringList got;
    for (const TTemplateControlValue &v : applied->controls)
        got << QStringLiteral("%1=%2%3").arg(v.control, v.value.toString(), v.enabled ? "" : " locked");
    // The comparison covers the order of the controls as well as their values and locks.
    EXPECT_EQ(got, (QStringList{"DBLookupComboSbrRecl=газета locked", "RadioGroupSbrOplat=1 locked", "Label42=Причина"}))
        << got.join(" | ").toStdString();

    // The decimals count only while a template is current.
    EXPECT_EQ(GetTemplateRoubleDecimals(2), 2);
    // The argument of the decimals functions is what they return when nothing is set. Before this
    // choice the rouble call gives back its 2; afterwards it gives the template's 0, while the
    // currency call still returns the 3 passed in.
    int code = assembly + 4;
    SelectDocTemplateForDoc(db(), code);
    EXPECT_EQ(GetTemplateRoubleDecimals(2), 0);
    EXPECT_EQ(GetTemplateCurrencyDecimals(3), 3) << "unset";

    // A bill page has no basis label.
    const auto onBill = ReadDocTemplateApplication(db(), bill);
    ASSERT_TRUE(onBill);
    got.clear();
    for (const TTemplateControlValue &v : onBill->controls)
        got << v.control;
    EXPECT_EQ(got, QStringList{"Label18"});
    EXPECT_FALSE(ReadDocTemplateApplication(db(), 999));
}

TEST_P(DocTemplatesTest, TheTemplateFilterKeepsTheDocumentsMadeFromIt)
{
    Config().warehouseIds = {"1"};
    const int retail = addTemplate(0, {{"tm_AllSclads", true}, {"tm_Osnov", "Розница"}, {"tm_Oplat", 1}}, "Розница");
    const int empty = addTemplate(2, {{"tm_AllSclads", true}}, "Любой приход");
    const int elsewhere = addTemplate(0, {{"tm_AllSclads", false}, {"tm_ListSclad", "5"}});
    // Document 1 alone fits the retail template: 2 differs in payment, 3 in basis and 4 in kind.
    // Documents 4 and 5 are the receipts that the template without presets should find.
    addDoc(1, "Р", {{"OSNOVANIE", "Розница"}, {"NOT_NAL", false}});
    addDoc(2, "Р", {{"OSNOVANIE", "Розница"}, {"NOT_NAL", true}});
    addDoc(3, "Р", {{"OSNOVANIE", "Опт"}});
    addDoc(4, "П", {{"OSNOVANIE", "Розница"}});
    addDoc(5, "П", {});
    const auto filtered = [&] {
        mrl::db::Params params;
        // WHERE 1 = 1 lets the filter's AND clause be appended as it is. Building the text also
        // fills params, so it must be done before the query runs.
        const QString sql = QStringLiteral("SELECT scl_nakl.UNICUM_NUM FROM SCL_NAKL scl_nakl WHERE 1 = 1")
            + TemplateFilter().condition.andClause(db().dialect(), params) + QStringLiteral(" ORDER BY 1");
        QList<int> ids;
        mrl::db::Query q(db());
        q.exec(sql, params);
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    };
    // Runs a condition written out in the test, so the filter is compared with an independent
    // query on the same rows.
    const auto byHand = [&](const QString &where) {
        QList<int> ids;
        mrl::db::Query q(db());
        q.exec(QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE ") + where + QStringLiteral(" ORDER BY 1"));
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    };

    ResetTemplateFilter(db(), TemplateKindTag(retail));
    ASSERT_TRUE(IsTemplateFilterSet());
    // The caption is the template's code in quotes, the short name of its kind in brackets, and a
    // closing blank.
    EXPECT_EQ(GetTemplateFilterCaption(), "'Розница'(Расх.) ");
    // Payment switch 1 means NOT_NAL false. The dialect writes the literal, as engines differ in
    // how they spell a boolean.
    EXPECT_EQ(filtered(), byHand("TYPE_DOC = 'Р' AND OSNOVANIE = 'Розница' AND NOT_NAL = " + db().dialect().boolLiteral(false)));
    ResetTemplateFilter(db(), TemplateKindTag(empty));
    EXPECT_EQ(GetTemplateFilterCaption(), "'Любой приход'(Прих.) ");
    EXPECT_EQ(filtered(), byHand("TYPE_DOC = 'П'")) << "no presets: the kind still restricts";
    // The filter set just before is still active here. A template that is not allowed clears it
    // instead of leaving it, so all five documents come back.
    ResetTemplateFilter(db(), TemplateKindTag(elsewhere));
    EXPECT_FALSE(IsTemplateFilterSet()) << "not for the login's warehouses";
    EXPECT_EQ(filtered().size(), 5);
    // Set once more so that the reset with -1 has a filter to remove.
    ResetTemplateFilter(db(), TemplateKindTag(retail));
    ResetTemplateFilter(db(), -1);
    EXPECT_FALSE(IsTemplateFilterSet());
    EXPECT_TRUE(GetTemplateFilterCaption().isEmpty());
}

// Needs no database and so no fixture, but makes its own session scope. A load tag is 100 plus the
// code, with 10 more when all documents are meant: kind 1 has code 5 and gives 105, kind 3 has
// code 6 and gives 100 + 10 + 6 = 116. Kind 7 has no tag and gives 0.
TEST(DocTemplateTags, LoadItemsGiveTheKindAndWhetherAllDocumentsAreMeant)
{
    TClientSession session;
    TCurrentSessionScope current(session);
    EXPECT_EQ(TemplateLoadTag(1, false), 105);
    EXPECT_EQ(TemplateLoadTag(3, true), 116);
    EXPECT_EQ(TemplateLoadTag(7, true), 0);
    // The digits after nNewdoc become the pending template id. A name without a number there, or
    // another name altogether, leaves -1, and a tag below 100 is taken as the code itself.
    const struct {
        const char *name;
        int tag;
        int code;
        bool all;
        int pending;
    } cases[] = {
        {"nNewdoc12", 105, 5, false, 12},
        {"nNewdoc12", 116, 6, true, 12},
        {"nNewdoc130", 103, 3, false, 130},
        {"nNewdocX", 104, 4, false, -1},
        {"N3", 3, 3, false, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A value that no case expects, so a pending id of -1 proves that the call overwrote it.
        SetPendingTemplateId(99);
        const TTemplateLoadChoice choice = TakeTemplateLoadChoice(QString::fromLatin1(c.name), c.tag);
        EXPECT_EQ(choice.code, c.code);
        EXPECT_EQ(choice.allDocuments, c.all);
        EXPECT_EQ(GetPendingTemplateId(), c.pending);
    }
}

MAREL_DB_ENGINES(DocTemplatesTest);

} // namespace
