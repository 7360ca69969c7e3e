// The party lookups: every organisation by name with its par_id when the
// orders program knows it, conditions before the ordering, and a party
// without an scm_partner row found by its code — also after another user
// added an organisation before it in the list.

#include "orders/directories/model/PartnerLookup.h"

#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

TEST(PartnerLookupSql, ConditionsGoBetweenTheSelectAndTheOrdering)
{
    TLookupPartners lookup{mrl::db::Database()};
    lookup.AddWhere("my_organiz='Т'");
    EXPECT_EQ(lookup.sql(), "select par_id, n_user, name_user from _partner left join scm_partner on par_nuser = n_user\n"
                            "where my_organiz='Т'\norder by name_user");
}

class PartnerLookupTest : public marel::testing::CompanyDbTest {
protected:
    void party(const QString &code, const QString &name, const QString &kind, bool known)
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, :k)", {{"c", code}, {"n", name}, {"k", kind}});
        if (known)
            db().exec("INSERT INTO scm_partner (par_nuser) VALUES (:c)", {{"c", code}});
    }
    qint64 idOf(const QString &code)
    {
        return db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = :c", {{"c", code}}).toLongLong();
    }
};

TEST_P(PartnerLookupTest, PartiesByNameTheUnknownOnesByTheirCode)
{
    party("ВЕЗУ", "Возим всё", "Ъ", true);
    party("БЕТА", "Бета", "Т", false);
    party("АЛЬФ", "Альфа", "Т", true);
    TLookupPartners lookup(db());
    lookup.open();
    ASSERT_EQ(lookup.recordCount(), 3);
    EXPECT_FALSE(lookup.fieldByName("par_id").isVisible());
    EXPECT_EQ(lookup.fieldByName("n_user").displayLabel(), "Кр. имя");
    EXPECT_EQ(lookup.fieldByName("name_user").displayLabel(), "Наименование");
    EXPECT_EQ(lookup.CurrentParty(), (TPartyRef{idOf("АЛЬФ"), "АЛЬФ"}));

    ASSERT_TRUE(lookup.LocateParty({0, "БЕТА"}));
    EXPECT_EQ(lookup.CurrentParty(), (TPartyRef{0, "БЕТА"}));
    EXPECT_EQ(lookup.NameOf({0, "БЕТА"}), "Бета");
    ASSERT_TRUE(lookup.LocateParty({idOf("ВЕЗУ"), {}}));
    EXPECT_EQ(lookup.fieldByName("name_user").asString(), "Возим всё");
    EXPECT_FALSE(lookup.LocateParty({0, "НЕТ"}));
    EXPECT_FALSE(lookup.LocateParty({}));
    EXPECT_EQ(lookup.fieldByName("name_user").asString(), "Возим всё"); // not moved

    // Another user adds an organisation that sorts first: the unknown party
    // is still the one its code names.
    party("ААА", "Ааа", "Т", false);
    lookup.close();
    lookup.open();
    ASSERT_TRUE(lookup.LocateParty({0, "БЕТА"}));
    EXPECT_EQ(lookup.fieldByName("name_user").asString(), "Бета");
}

TEST_P(PartnerLookupTest, TheKindConditionsKeepTheirParties)
{
    party("ВЕЗУ", "Возим всё", "Ъ", true);
    party("ВЕЗ2", "Возим ещё", "Ъ", false);
    party("АЛЬФ", "Альфа", "Т", true);
    TLookupTransporter carriers(db());
    carriers.open();
    EXPECT_EQ(carriers.recordCount(), 2);
    TLookupPartners suppliers(db());
    suppliers.AddWhere("my_organiz='Т'");
    suppliers.open();
    ASSERT_EQ(suppliers.recordCount(), 1);
    EXPECT_EQ(suppliers.CurrentParty().code, "АЛЬФ");
}

MAREL_DB_ENGINES(PartnerLookupTest);

} // namespace
} // namespace orders
