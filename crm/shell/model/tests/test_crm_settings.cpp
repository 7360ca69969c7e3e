// "Настройки программы": the defaults from the fixed books, what a save
// writes and what the next load reads.

#include "crm/shell/model/CrmSettings.h"

#include "client/IniStorage.h"
#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Checks where the program settings get their values: from the user's ini store if it has one,
// otherwise from the first value of the matching book in the database. The first test loads,
// changes, saves and loads again; the second looks at what counts as "first" in a book. Each test
// gets its own temporary folder, so its mc.ini starts out missing.
class CrmSettingsTest : public marel::testing::CompanyDbTest {
protected:
    QTemporaryDir dir;
};

TEST_P(CrmSettingsTest, DefaultsComeFromTheStoreOrTheBooksFirstValue)
{
    tvrx::TValueStore store(dir.path() + QStringLiteral("/mc.ini"));
    // With nothing stored and no values in the books there is no default to fall back on, so
    // loading throws.
    EXPECT_THROW(TCrmSettings::Load(db(), store), mrl::Error) << "an empty book";
    // No order is given here, so the name decides: "ВСТРЕЧА" becomes the default although "ЗВОНОК"
    // was inserted before it.
    for (const char *sql : {"INSERT INTO CRM_SPR_CONTACT_VID (CV_VALUE) VALUES ('ЗВОНОК'), ('ВСТРЕЧА')",
                            "INSERT INTO CRM_SPR_PRIOR (PR_VALUE) VALUES ('ВЫСОКИЙ')",
                            "INSERT INTO CRM_SPR_INITIATOR (IN_VALUE) VALUES ('МЫ')",
                            "INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('ДЕЙСТВУЕТ')",
                            "INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('ПОСТАВКА')"})
        db().exec(sql);
    TCrmSettings s = TCrmSettings::Load(db(), store);
    // The sixth default, the currency, gets no book value here and stays empty without an error.
    EXPECT_EQ(s.defaults, QStringList({"ВСТРЕЧА", "ВЫСОКИЙ", "МЫ", "ДЕЙСТВУЕТ", "ПОСТАВКА", ""}));
    EXPECT_EQ(CrmDefaultChoices(db(), CrmDefaults()[0]), QStringList({"ВСТРЕЧА", "ЗВОНОК"}));
    EXPECT_EQ(CrmDefaultChoices(db(), CrmDefaults()[5]).value(0), "") << "the currency may stay empty";
    EXPECT_EQ(s.alarmInterval, 5);

    s.sortByOrder = true;
    // Zero must come back as zero. Taken for a missing value, it would turn into the default of 5.
    s.alarmInterval = 0;
    s.alarmAhead = 10;
    // A choice other than the book's first value, so the second load shows that the store goes
    // before the book.
    s.defaults[0] = QStringLiteral("ЗВОНОК");
    s.saveGridColumns = true;
    s.Save(store);
    const TCrmSettings again = TCrmSettings::Load(db(), store);
    EXPECT_TRUE(again.sortByOrder);
    EXPECT_EQ(again.alarmInterval, 0);
    EXPECT_EQ(again.alarmAhead, 10);
    EXPECT_TRUE(again.saveGridColumns);
    EXPECT_EQ(again.defaults.value(0), "ЗВОНОК");
    EXPECT_EQ(again.defaults.value(5), "");
}

TEST_P(CrmSettingsTest, ANewContractsStatusAndTypeAreTheFirstOfTheirBooksOrder)
{
    tvrx::TValueStore store(dir.path() + QStringLiteral("/mc.ini"));
    const TCrmDefault &status = CrmDefaults()[3];
    const TCrmDefault &type = CrmDefaults()[4];
    // The defaults are picked by index, and the keys make sure that 3 and 4 are the status and the
    // type; otherwise the rows below would go into the wrong books.
    ASSERT_EQ(status.key, "defStDogovora");
    ASSERT_EQ(type.key, "defTpDogovora");
    // Alphabetically first "ВЫПОЛНЕННЫЙ" is ordered last; one without an order after the ordered ones.
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE, SD_ORDER) VALUES ('ВЫПОЛНЕННЫЙ', 3), ('ДЕЙСТВУЕТ', 1), ('ЗАКРЫТ', 2)");
    // By name "АРЕНДА" would come first, but it has no order, so "ПОСТАВКА" with order 5 wins.
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE, TD_ORDER) VALUES ('АРЕНДА', NULL), ('ПОСТАВКА', 5)");
    EXPECT_EQ(CrmDefaultValue(db(), store, status), "ДЕЙСТВУЕТ");
    EXPECT_EQ(CrmDefaultValue(db(), store, type), "ПОСТАВКА");
    // Equal orders: by name.
    db().exec("UPDATE CRM_SPR_STATUS_DOGOVORA SET SD_ORDER = 1");
    // All three now share order 1, so the alphabet decides.
    EXPECT_EQ(CrmDefaultValue(db(), store, status), "ВЫПОЛНЕННЫЙ");
    // The user's own default wins.
    tvrx::TIniStorage(store, QStringLiteral("Common")).WriteString(QStringLiteral("defStDogovora"), QStringLiteral("ЗАКРЫТ"));
    // "ЗАКРЫТ" is first neither by order nor by name, so only the stored value can produce it.
    EXPECT_EQ(CrmDefaultValue(db(), store, status), "ЗАКРЫТ");
}

MAREL_DB_ENGINES(CrmSettingsTest);

} // namespace
} // namespace crm
