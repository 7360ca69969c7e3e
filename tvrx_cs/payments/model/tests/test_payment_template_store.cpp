// Payment templates kept by payment entry: saving by name, reading back,
// which templates a loaded payment matches, the tab caption.

#include "tvrx_cs/payments/model/PaymentTemplateStore.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

namespace {

using namespace tvrx;

// The name goes behind a backslash and an opening parenthesis. A caption that already has such a
// part gets it replaced, so loading one template after another does not pile names up. An empty
// caption still receives the name.
TEST(PaymentTemplateCaption, TheNameIsShownOnce)
{
    const struct {
        const char *caption, *name, *expected;
    } cases[] = {
        {"Прих.ордер", "Аренда", "Прих.ордер\\(Аренда)"},
        {"Прих.ордер\\(Аренда)", "Аренда", "Прих.ордер\\(Аренда)"},
        {"Прих.ордер\\(Аренда)", "Связь", "Прих.ордер\\(Связь)"},
        {"", "X", "\\(X)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatTemplateCaption(QString::fromUtf8(c.caption), QString::fromUtf8(c.name)), QString::fromUtf8(c.expected));
}

class PaymentTemplateStoreTest : public pay_testing::PromptedDbTest {
protected:
    // Shows one template's row as text. NULL columns come out as '-', so a field that was never
    // saved can be told from one holding a value.
    QString stored(const QString &name)
    {
        return rowsOf("SELECT gs_type, COALESCE(EditKomy, '-'), COALESCE(EditOsnov, '-'), COALESCE(RadioGroupUch, '-')"
                      " FROM Gus_templ WHERE gs_descr = :n",
                      {{"n", name}});
    }
};

TEST_P(PaymentTemplateStoreTest, SavingANameInsertsThenUpdatesOnlyTheFilledFields)
{
    // NotAColumn has no counterpart in the table; it must neither fail the save nor come back on
    // reading.
    const TTemplateValues first{{"EditKomy", "ООО Арендодатель"}, {"EditOsnov", "Аренда за март"},
                                {"RadioGroupUch", "0"}, {"NotAColumn", "x"}};
    ASSERT_TRUE(SaveTemplate(db(), "Аренда", 3, first));
    const QString afterFirst = stored("Аренда");
    EXPECT_EQ(afterFirst, stored("Аренда"));
    EXPECT_TRUE(afterFirst.contains("ООО Арендодатель")) << afterFirst.toStdString();
    // Blank now keeps what is stored; a quote is a value.
    const TTemplateValues second{{"EditKomy", "ООО \"Дом'\""}, {"EditOsnov", "  "}};
    // The spaces around the name are ignored, so this finds the row of the first save and updates
    // it; otherwise the count below would be 2.
    ASSERT_TRUE(SaveTemplate(db(), " Аренда ", 3, second));
    EXPECT_EQ(count("Gus_templ"), 1);
    TPaymentTemplate t;
    ASSERT_TRUE(ReadPaymentTemplate(db(), QStringLiteral("Аренда"), t));
    EXPECT_EQ(t.page, 3);
    // EditKomy, EditOsnov and RadioGroupUch. The blank EditOsnov of the second save neither
    // removed the field nor emptied it.
    EXPECT_EQ(t.values.size(), 3);
    // Keys are lowered first, so the checks hold whatever case the column names come back in.
    QMap<QString, QString> byLower;
    for (auto it = t.values.cbegin(); it != t.values.cend(); ++it)
        byLower.insert(it.key().toLower(), it.value());
    EXPECT_EQ(byLower.value("editkomy"), "ООО \"Дом'\"");
    EXPECT_EQ(byLower.value("editosnov"), "Аренда за март");
    EXPECT_EQ(byLower.value("radiogroupuch"), "0");
    // Reading by id has to lead to the same template as reading by name.
    TPaymentTemplate byId;
    ASSERT_TRUE(ReadPaymentTemplate(db(), t.id, byId));
    EXPECT_EQ(byId.name, "Аренда");
    EXPECT_EQ(PaymentTemplateNames(db()), QStringList{"Аренда"});
}

TEST_P(PaymentTemplateStoreTest, ABlankNameSavesNothingAndSaysSo)
{
    // A name of spaces counts as empty. The prompts are cleared on each round because the check
    // wants exactly one message.
    for (const char *name : {"", "   "}) {
        prompts.clear();
        EXPECT_FALSE(SaveTemplate(db(), QString::fromUtf8(name), 0, {{"EditKomy", "X"}}));
        EXPECT_EQ(prompts, QStringList{"Не задано название шаблона"});
    }
    EXPECT_EQ(count("Gus_templ"), 0);
}

TEST_P(PaymentTemplateStoreTest, APaymentMatchesTheTemplatesWhoseEveryFixedFieldItShows)
{
    // "Пустой" fixes no field, so a plain "no field differs" rule would match it to every payment
    // of page 1. "Чужой" repeats the counterparty of "Аренда" on page 2 to show that the page must
    // agree too.
    ASSERT_TRUE(SaveTemplate(db(), "Аренда", 1, {{"EditKomy", "Арендодатель"}, {"RadioGroupUch", "0"}}));
    ASSERT_TRUE(SaveTemplate(db(), "Связь", 1, {{"EditKomy", "Телеком"}}));
    ASSERT_TRUE(SaveTemplate(db(), "Пустой", 1, {}));
    ASSERT_TRUE(SaveTemplate(db(), "Чужой", 2, {{"EditKomy", "Арендодатель"}}));
    // Only the fields a template fixes are compared. In the first case "арендодатель " matches
    // despite its small letter and trailing space, and EditOsnov = x does not matter because
    // "Аренда" says nothing about it. In the second RadioGroupUch is 1 instead of 0, and one
    // difference is enough to drop the template.
    const struct {
        const char *what;
        int page;
        TTemplateValues controls;
        QStringList matched;
    } cases[] = {
        {"all fields, case aside", 1, {{"EditKomy", "арендодатель "}, {"RadioGroupUch", "0"}, {"EditOsnov", "x"}}, {"Аренда"}},
        {"one field differs", 1, {{"EditKomy", "Арендодатель"}, {"RadioGroupUch", "1"}}, {}},
        {"another template", 1, {{"EditKomy", "Телеком"}, {"RadioGroupUch", "1"}}, {"Связь"}},
        {"the template of another page", 2, {{"EditKomy", "Арендодатель"}}, {"Чужой"}},
        {"nothing shown: the empty template claims nothing", 1, {{"EditKomy", ""}, {"RadioGroupUch", ""}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList names;
        for (const TPaymentTemplate &t : MatchingTemplates(db(), c.page, c.controls))
            names << t.name;
        // The whole list is compared, so an extra match fails as well as a missing one.
        EXPECT_EQ(names, c.matched);
    }
    // The result is the number of templates removed; deleting a name that is already gone gives 0
    // and is no error.
    EXPECT_EQ(DeleteTemplate(db(), "Связь"), 1);
    EXPECT_EQ(DeleteTemplate(db(), "Связь"), 0);
}

MAREL_DB_ENGINES(PaymentTemplateStoreTest);

} // namespace
