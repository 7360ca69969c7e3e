// The program's add-in host: the shared configuration row, the manager over
// it and the check of an add-in's results.

#include "tvrx_cs/shell/model/AddInHost.h"

#include "client/AddInTypes.h"
#include "client/ClientSession.h"
#include "client/DBPool.h"
#include "platform/base/Errors.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tvrx::test {
namespace {

// Not among the types the program registers: an item that carries it can be stored, but the
// manager must pass over it.
const QUuid kForeign(QStringLiteral("{5A1E0001-0000-4000-8000-000000000001}"));

// The tests on it are parameterized and run once for each database engine named by the
// instantiation below.
class AddInConfigTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip inside the base class only leaves the base's SetUp, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        // Runs before each test in the same process, so registering the types again must do no
        // harm.
        RegisterProgramAddInTypes();
    }
    // Load and save as two callbacks with the row type fixed; the description alone tells the rows
    // apart. They hold this, so a store must not outlive the test.
    TAddInConfigStore store()
    {
        return {[this](const QString &d) { return LoadConfigBlob(db(), kAddInConfigType, d); },
                [this](const QByteArray &t, const QString &d) { SaveConfigBlob(db(), kAddInConfigType, t, d); }};
    }
    // Counts the rows of the type under any description. The number is written out, so a change of
    // kAddInConfigType would show as a wrong count.
    int rows() { return db().scalar("SELECT COUNT(*) FROM SCL_CONFIG WHERE CF_TYPE = 22").toInt(); }

    // Makes every insert of the text "boom" fail, as a lost connection would
    // between the delete and the insert.
    void failInsertsOfBoom()
    {
        // PostgreSQL needs a function behind the trigger, and its RETURN NEW lets all other rows
        // through.
        if (isPostgres()) {
            db().exec("CREATE FUNCTION boom() RETURNS trigger AS $$ BEGIN"
                      " IF NEW.CF_UST = 'boom' THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$"
                      " LANGUAGE plpgsql");
            db().exec("CREATE TRIGGER boom BEFORE INSERT ON SCL_CONFIG FOR EACH ROW EXECUTE FUNCTION boom()");
        } else {
            // SQLite's ABORT undoes only the failing statement and keeps the transaction open, so
            // the deleted row comes back only if the save itself rolls back.
            db().exec("CREATE TRIGGER boom BEFORE INSERT ON SCL_CONFIG WHEN NEW.CF_UST = 'boom'"
                      " BEGIN SELECT RAISE(ABORT, 'boom'); END");
        }
    }
};

TEST_P(AddInConfigTest, TheSharedRowIsReplacedWholeOrNotAtAll)
{
    EXPECT_TRUE(LoadConfigBlob(db(), kAddInConfigType, kAddInConfigDescription).isEmpty());
    SaveConfigBlob(db(), kAddInConfigType, "first", kAddInConfigDescription);
    SaveConfigBlob(db(), kAddInConfigType, "second", kAddInConfigDescription);
    SaveConfigBlob(db(), kAddInConfigType, "other", "Другая настройка");
    // Three saves make two rows: "second" took the place of "first", while "other" has a
    // description of its own.
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(LoadConfigBlob(db(), kAddInConfigType, kAddInConfigDescription), "second");
    // Another user reads the same row: it is not kept per login.
    EXPECT_EQ(LoadConfigBlob(otherConnection(), kAddInConfigType, kAddInConfigDescription), "second");
    // A settings section of the same name (CF_TYPE 1) is another row.
    db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST) VALUES (1, :d, 'x')",
              {{"d", kAddInConfigDescription}});
    EXPECT_EQ(LoadConfigBlob(db(), kAddInConfigType, kAddInConfigDescription), "second");

    failInsertsOfBoom();
    EXPECT_THROW(SaveConfigBlob(db(), kAddInConfigType, "boom", kAddInConfigDescription), mrl::db::SqlError);
    // Without the rollback the old row would be gone: the text would be empty and the count 1.
    EXPECT_EQ(LoadConfigBlob(db(), kAddInConfigType, kAddInConfigDescription), "second");
    EXPECT_EQ(rows(), 2);
}

TEST_P(AddInConfigTest, TheManagerTakesTheStoredItemsOfKnownTypesByFilter)
{
    TAddInCollection c(AddInTypeRegistry());
    c.AddIns = {TAddInCollectionItem::Create("1", kClientBankAddInType, "Банк 1", "libbank.so"),
                TAddInCollectionItem::Create({}, kForeign, "Чужой", "libother.so"),
                TAddInCollectionItem::Create({}, kSimpleAddInType, "Простой", "libsimple.so"),
                TAddInCollectionItem::Create("2", kClientBankAddInType, "Банк 2", "libbank.so")};
    c.SaveToConfig(store(), kAddInConfigDescription);

    TaddInsManager m(store());
    // Four items are stored, three are of known types. The foreign one takes no index, so
    // "Простой" stands at 1, and 3 is past the end.
    EXPECT_EQ(m.Count(), 3);
    EXPECT_EQ(m.Item(1)->description, "Простой");
    EXPECT_EQ(m.Item(3), nullptr);
    // A filter numbers the items anew: "Банк 2" moves from index 2 to 1.
    m.SetTypeFilter(kClientBankAddInType);
    EXPECT_EQ(m.Count(), 2);
    EXPECT_EQ(m.Item(1)->description, "Банк 2");
    EXPECT_EQ(m.Item(2), nullptr);
    m.SetTypeFilter(kDocumentAddInType);
    EXPECT_EQ(m.Count(), 0);

    // An empty configuration is stored as a row and yields nothing.
    TAddInCollection(AddInTypeRegistry()).SaveToConfig(store(), kAddInConfigDescription);
    // The earlier row was replaced, not joined by a second one.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(TaddInsManager(store()).Count(), 0);
}

TEST_P(AddInConfigTest, AnAddInQueriesTheHostsConnectionWithBoundParameters)
{
    // The pool is global to the process and has to be freed at the end. The checks in between are
    // EXPECTs, which do not leave the test early.
    InitDatabasePool(2, db());
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ОРГ1', 'Ромашка'), ('ОРГ2', 'Лютик')");
    TAddInCollection unused(AddInTypeRegistry());
    // Nothing here deletes the info object; it is held through the reference to its interface.
    TAddInRef<IMrlAddInHostInfo> host((new TAddInInfo(unused, "lib.so"))->Interface());
    IMrlAddInHostInfo *h = host.get();
    const char *names[] = {"code"};
    // Pasted into the SQL this value would make the condition true for every partner and yield a
    // name. Bound, it is compared as a whole and matches no code, which is a success with an empty
    // answer.
    const char *values[] = {"ОРГ2' OR '1'='1"};
    char buffer[64];
    EXPECT_EQ(h->vtbl->QueryValue(h, "SELECT NAME_USER FROM _PARTNER WHERE N_USER = :code", 1, names, values, buffer,
                                  sizeof buffer),
              MRL_S_OK);
    EXPECT_STREQ(buffer, ""); // the value is bound, never part of the text
    values[0] = "ОРГ2";
    h->vtbl->QueryValue(h, "SELECT NAME_USER FROM _PARTNER WHERE N_USER = :code", 1, names, values, buffer, sizeof buffer);
    EXPECT_EQ(QString::fromUtf8(buffer), "Лютик");
    // On failure the same buffer carries the error text in place of a value.
    EXPECT_TRUE(MRL_FAILED(h->vtbl->QueryValue(h, "SELECT * FROM NO_SUCH_TABLE", 0, nullptr, nullptr, buffer, sizeof buffer)));
    EXPECT_GT(std::strlen(buffer), 0u); // the database's message
    FreeDatabasePool();
}

// The TEST_P cases above run only through this instantiation.
MAREL_DB_ENGINES(AddInConfigTest);

// An add-in object with or without its error interface, answering Text.
struct FakeAddIn {
    // iface must stay the first member: textOf receives a pointer to it and casts it back to
    // Error, then reaches the text through owner.
    struct Error {
        IMrlAddInError iface;
        FakeAddIn *owner;
    };
    // Must stay the first member, since qi casts the interface pointer back to the whole object.
    IMrlUnknown unknown;
    Error error;
    bool hasError;
    std::string text;

    // Hands out the error interface only when the case wants one; with hasError false the add-in
    // looks like one that cannot explain its failures.
    static MRL_HRESULT qi(IMrlUnknown *p, const MrlGuid *iid, void **out)
    {
        FakeAddIn *o = reinterpret_cast<FakeAddIn *>(p);
        *out = nullptr;
        if (o->hasError && ToQUuid(*iid) == ToQUuid(MRL_IID_ADDIN_ERROR)) {
            *out = &o->error;
            return MRL_S_OK;
        }
        return MRL_E_NOINTERFACE;
    }
    // The object lives on the test's stack, so adding and releasing references count nothing and
    // delete nothing.
    static uint32_t none(IMrlUnknown *) { return 1; }
    static MRL_HRESULT eqi(IMrlAddInError *, const MrlGuid *, void **) { return MRL_E_NOINTERFACE; }
    static uint32_t enone(IMrlAddInError *) { return 1; }
    static MRL_HRESULT reserved(IMrlAddInError *) { return MRL_E_NOTIMPL; }
    static MRL_HRESULT textOf(IMrlAddInError *p, char *buffer, int32_t size)
    {
        const std::string &t = reinterpret_cast<Error *>(p)->owner->text;
        // Cuts the text to size - 1 characters plus the closing zero, so a caller needs a buffer
        // of 1025 bytes to get 1024 characters.
        std::snprintf(buffer, size_t(size), "%s", t.c_str());
        return MRL_S_OK;
    }
    // Both tables are filled by position, so the order must match the interface declarations.
    static constexpr IMrlUnknownVtbl vtbl{&qi, &none, &none};
    static constexpr IMrlAddInErrorVtbl evtbl{&eqi, &enone, &enone, &reserved, &textOf};

    // The error part points back to this very object; a copy would still answer with the text of
    // the original, so each case builds its own.
    FakeAddIn(bool withError, std::string t)
        : unknown{&vtbl}, error{{&evtbl}, this}, hasError(withError), text(std::move(t))
    {
    }
};

TEST(CheckAddInCallTest, AFailureRaisesTheAddInsOwnTextOrItsCode)
{
    // An error interface with an empty text gives an empty message; the text with the code appears
    // only when the interface is missing.
    const struct {
        MRL_HRESULT result;
        bool withError;
        std::string text;
        const char *message; // nullptr: returned unchanged
    } cases[] = {
        {MRL_S_OK, true, "не важно", nullptr},
        {MRL_S_FALSE, false, "", nullptr},
        {MRL_E_FAIL, true, "Нет файла выписки", "Нет файла выписки"},
        {MRL_E_FAIL, true, std::string(2000, 'x'), nullptr}, // cut to 1024 characters, checked below
        {MRL_E_FAIL, true, "", ""},
        {MRL_E_NOTIMPL, false, "", "Ошибка модуля расширения, код 80004001"},
    };
    for (const auto &c : cases) {
        FakeAddIn addIn(c.withError, c.text);
        // MRL_S_FALSE counts as success too and must come back as it is, not turned into MRL_S_OK.
        if (!MRL_FAILED(c.result)) {
            EXPECT_EQ(CheckAddInCall(c.result, &addIn.unknown), c.result);
            continue;
        }
        try {
            CheckAddInCall(c.result, &addIn.unknown);
            // Records the failure without throwing, so the handler below does not catch it and the
            // remaining cases still run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const mrl::Error &e) {
            if (c.message)
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            else
                EXPECT_EQ(e.message(), QString(1024, u'x'));
        }
    }
}

} // namespace
} // namespace tvrx::test
