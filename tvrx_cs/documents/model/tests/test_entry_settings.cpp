/*
 * Checks how the entry window's settings are read from the InpDoc section of the workstation file,
 * completed with defaults and written back. Each test works in a temporary client folder, puts raw
 * keys into the file, reads them through TInpDocSettings and looks at the file again after a save.
 * What is read can depend on other keys, on rights and on the special mode, so the fixture's
 * context supplies those. The second fixture adds a company database for warehouse priorities and
 * shared lists. Document caches outlive a single read, so they are reset wherever a fresh value is
 * needed.
 */
#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "testing/CompanyDb.h"

#include "platform/base/IniFile.h"
#include "platform/db/Catalogue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

class EntrySettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config().clientFolder = dir.path();
        // The 3 and the 4 are what the defaults "@rub" and "@val" resolve to in the first test.
        SetDecimalsSettings({3, 0, 4, false});
        ResetDocumentCaches();
        context.gridFont = {QFont("DejaVu Sans", 9), Qt::black};
    }
    TSaveConfig section() { return TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc")); }
    // The file is opened anew at each call, so a check sees what is on the disk and not what a
    // settings object still holds.
    mrl::IniFile file() const { return mrl::IniFile(dir.path() + WorkstationIniFileName); }
    void put(const QString &key, const QString &value) { file().writeString("InpDoc", key, value); }
    QSet<QString> keys() const
    {
        const QStringList list = file().readSection("InpDoc");
        return QSet<QString>(list.begin(), list.end());
    }
    // Read takes the page by reference and may change it; here the change stays in the local
    // parameter, as these tests look only at the settings.
    TInpDocSettings read(int requested = 0)
    {
        TInpDocSettings s;
        TSaveConfig sec = section();
        EXPECT_TRUE(s.Read(sec, requested, context));
        return s;
    }

    TClientSession session;
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
    TEntrySettingsContext context;
};

// Walks the key table itself, so a key added to PageKeys is covered without a new line here. The
// explicit values after the loop guard the table: the loop takes its expectations from it and
// would not notice a changed default.
TEST_F(EntrySettingsTest, EveryPageKeyHasItsDefaultInAnEmptyFile)
{
    const TInpDocSettings s = read();
    for (int page = 0; page < DocPageCount; ++page)
        for (const TInpDocSettings::Key &k : TInpDocSettings::PageKeys()) {
            const QString name = QString::fromLatin1(k.name), def = QString::fromUtf8(k.defaultValue);
            SCOPED_TRACE((name + QString::number(page)).toStdString());
            if (name == "OplD" && page == PageBill) {
                EXPECT_EQ(s.pageInt(name, page), 1) << "the bill page takes OplDefSch";
            } else if (def == "@rub" || def == "@val") {
                // These two defaults are markers, not numbers; converted with toInt they would
                // read as 0.
                EXPECT_EQ(s.pageInt(name, page), def == "@rub" ? 3 : 4);
            } else if (k.type == TKeyType::Int) {
                EXPECT_EQ(s.pageInt(name, page), def.toInt());
            } else if (k.type == TKeyType::Bool) {
                EXPECT_EQ(s.pageBool(name, page), def == "1");
            } else {
                EXPECT_EQ(s.pageText(name, page), def);
            }
        }
    // What a workstation without the section gets.
    EXPECT_EQ(s.pageInt("FormaPrint", 2), 1);
    EXPECT_EQ(s.pageInt("SposobNumer", 0), 1);
    EXPECT_TRUE(s.pageBool("Show_Art", 3));
    EXPECT_TRUE(s.pageBool("AutoAddKol", 1));
    EXPECT_EQ(s.pageText("Nalog1Proc", 0), "0");
    EXPECT_TRUE(s.pageBool("PrnPreview", 0));
    EXPECT_EQ(s.pageInt("NPrnCopies", 0), 1);
    EXPECT_EQ(s.gridFont(1).font.family(), "DejaVu Sans");
    EXPECT_EQ(s.gridFont(1).font.pointSize(), 9);
    EXPECT_EQ(s.windowText("Podbor8"), ",,") << "no operation kind can match";
    EXPECT_EQ(s.windowText("NameArtDate1"), "Дата1");
    EXPECT_EQ(s.windowText("Delim5F"), "\t");
    EXPECT_EQ(s.windowInt("MethodParty"), 5);
    EXPECT_EQ(s.windowInt("AutoZamena"), -1);
    EXPECT_EQ(s.windowText("PartSum2"), "10000000");
}

// A key missing from the file may take its default from another key, and such steps chain: Barty=1
// turns ZagrFromScaner on, and either of them turns CompParty off. An explicit value normally
// wins, as with CorrAfterSave=12, but the special mode overrides some: GenPartSrv=3 reads as 1
// there and as 3 elsewhere.
TEST_F(EntrySettingsTest, DerivedDefaultsFollowTheirSources)
{
    struct Case {
        const char *source, *value, *key;
        QVariant expected;
        bool special = false;
    };
    const Case cases[] = {
        {"", "", "CorrAfterSave", 0},
        {"MaxFas", "1", "CorrAfterSave", 1},
        {"", "", "CorrAfterSave", 1, true},
        {"", "", "OsnSchNacl", 2},
        {"FRS", "0", "OsnSchNacl", 0},
        {"MaxFas", "1", "Mfb5", true},
        {"MaxFas", "1", "ShowIntend", true},
        {"Mfb5", "1", "ShowIntend", true},
        {"", "", "ShowIntend", true, true},
        {"", "", "ShowIntend", false},
        {"PriceSum", "1", "SebestVField", 2},
        {"Barty", "1", "ZagrFromScaner", true},
        {"Barty", "1", "CompParty", false},
        {"ZagrFromScaner", "1", "CompParty", false},
        {"", "", "CompParty", true},
        {"NUSchDopN", "1", "RazbNUSch", true},
        {"NUSchDopN", "2", "RazbNUSch", false},
        {"PScan", "1", "CheckOKDP", 2},
        {"ComplTara", "1", "InpFasovka", true},
        {"PodborNovok", "1", "PodborNakl", true},
        {"VidOperWidth", "80", "VidOperWidthS", 80},
        {"", "", "VidOperWidthB", 100},
        {"", "", "ContrFromDopRg", 2, true},
        {"", "", "NeedCheckContrPr", 1, true},
        {"", "", "CheckSebest0", false, true},
        {"", "", "CheckSebest0", true},
        {"", "", "LoadSchNeUch", true, true},
        {"", "", "GenPartSrv", 1, true},
        {"GenPartSrv", "3", "GenPartSrv", 1, true},
        {"GenPartSrv", "3", "GenPartSrv", 3},
        {"NumNakl2Prim", "2", "NumNakl2Prim", 1, true},
        {"CorrAfterSave", "12", "CorrAfterSave", 12},
        {"AutoGTD", "1", "AutoGTD", false},
        {"DefCGTD", "ГТД-1", "AutoGTD", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.source) + "=" + c.value + " -> " + c.key);
        // A source key left from the previous row would change the defaults of this one.
        QFile::remove(dir.path() + WorkstationIniFileName);
        if (*c.source)
            put(QString::fromLatin1(c.source), QString::fromUtf8(c.value));
        context.specialMode = c.special;
        const TInpDocSettings s = read();
        // The type of the expected value chooses the getter, so a row must say true or 1 according
        // to the kind of the key.
        if (c.expected.typeId() == QMetaType::Bool)
            EXPECT_EQ(s.windowBool(QString::fromLatin1(c.key)), c.expected.toBool());
        else
            EXPECT_EQ(s.windowInt(QString::fromLatin1(c.key)), c.expected.toInt());
    }
    // AutoGTD is read only when there is a default customs number.
    put("DefCGTD", "ГТД-1");
    put("AutoGTD", "1");
    EXPECT_TRUE(read().windowBool("AutoGTD"));
}

// Denied rights outrank the file: Show_Art1 is stored as 0 and reads as true, FormOnNewDoc2 is
// stored as 1 and reads as false. The remaining keys show how odd texts are treated, from a word
// where a number belongs to a name of 40 letters that is cut to 30.
TEST_F(EntrySettingsTest, RightsAndBadValuesWhileReading)
{
    put("FormaPrint0", "пять");
    put("Show_Art1", "0");
    put("FormOnNewDoc2", "1");
    put("Nalog1Name3", QString(40, QChar(0x0416)));
    put("SpisTovVPuti", "в пути");
    put("PriceByFasov", "ОПТ,РОЗНИЦА");
    put("FName0", "Нет такого шрифта");
    put("FBold0", "1");
    QSet<QString> deniedCodes{"N24", "FullFormNakl", "CheckContrPrice"};
    context.denied = [&deniedCodes](const QString &code) { return deniedCodes.contains(code); };
    const TInpDocSettings s = read();
    EXPECT_EQ(s.pageInt("FormaPrint", 0), 1) << "a value of the wrong type reads as the default";
    EXPECT_TRUE(s.pageBool("Show_Art", 1)) << "forced on while N24 is denied";
    EXPECT_FALSE(s.pageBool("FormOnNewDoc", 2)) << "forced off, not read";
    EXPECT_FALSE(s.fullFormAllowed());
    EXPECT_EQ(s.pageText("Nalog1Name", 3).size(), 30);
    EXPECT_EQ(s.windowInt("NeedCheckContrPr"), 2);
    EXPECT_EQ(s.windowText("SpisTovVPuti"), "В ПУТИ");
    // The added outer commas let a kind be searched as ",ОПТ,", which cannot match inside a longer
    // name.
    EXPECT_EQ(s.windowText("PriceByFasov"), ",ОПТ,РОЗНИЦА,");
    // The font keeps the name as written; the window falls back to its own font.
    EXPECT_EQ(s.gridFont(0).font.family(), "Нет такого шрифта");
    EXPECT_TRUE(s.gridFont(0).font.bold());
    EXPECT_FALSE(s.gridFont(0).font.italic());
}

// -1 means that no page was requested, so PageInput decides, or 2 when the key is missing; an
// explicit request beats PageInput. If the page found may not be opened, the first permitted one
// is taken: a request for 0 with pages 1 and 2 allowed gives 1. With no permitted page Read
// returns false.
TEST_F(EntrySettingsTest, RequestedPageFollowsPageInputAndTheRights)
{
    struct Case {
        int requested;
        const char *pageInput;
        QSet<int> allowed;
        int expected; // -1: nothing may be opened
    };
    const Case cases[] = {
        {-1, "", {0, 1, 2, 3}, 2},  {-1, "0", {0, 1, 2, 3}, 0}, {3, "0", {0, 1, 2, 3}, 3},
        {0, "", {1, 2}, 1},         {255, "", {0, 1, 2, 3}, 255}, {255, "", {0, 3}, 0},
        {4, "", {1}, 4},            {-1, "1", {3}, 3},           {1, "", {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requested);
        QFile::remove(dir.path() + WorkstationIniFileName);
        if (*c.pageInput)
            put("PageInput", QString::fromLatin1(c.pageInput));
        context.canOpenPage = [&c](int page) { return c.allowed.contains(page); };
        TInpDocSettings s;
        TSaveConfig sec = section();
        // A copy, because Read writes the page it settled on into this variable.
        int requested = c.requested;
        const bool opened = s.Read(sec, requested, context);
        EXPECT_EQ(opened, c.expected >= 0);
        if (opened) {
            EXPECT_EQ(requested, c.expected);
        }
    }
}

// A value equal to its default creates no key. After the first save the file therefore holds only
// the keys that are written regardless: OsnSchNacl, OplD1 and five font keys for each page.
TEST_F(EntrySettingsTest, WritesOnlyWhatChanged)
{
    {
        TInpDocSettings s = read();
        TSaveConfig sec = section();
        s.Save(sec, 2);
    }
    QSet<QString> always{"OsnSchNacl", "OplD1"};
    for (int page = 0; page < DocPageCount; ++page)
        for (const char *key : {"FName", "FSize", "FBold", "FItalic", "FColor"})
            always.insert(QString::fromLatin1(key) + QString::number(page));
    EXPECT_EQ(keys(), always);
    EXPECT_EQ(file().readString("InpDoc", "OsnSchNacl"), "2");
    EXPECT_EQ(file().readString("InpDoc", "OplD1"), "0");

    // A second round changes nothing; a changed value adds its key alone.
    {
        TInpDocSettings s = read();
        s.setPageValue("FormaPrint", 3, 7);
        // 5 is already the default of MethodParty, so this call must leave no trace in the file.
        // PageInput does appear, since the page saved is now 0 and no longer the default 2.
        s.setWindowValue("MethodParty", 5);
        TSaveConfig sec = section();
        s.Save(sec, 0);
    }
    EXPECT_EQ(keys(), always + QSet<QString>({"FormaPrint3", "PageInput"}));
    {
        TInpDocSettings s = read();
        TSaveConfig sec = section();
        s.setPageValue("FormaPrint", 3, 1);
        s.Save(sec, 2);
    }
    EXPECT_EQ(file().readString("InpDoc", "FormaPrint3"), "1") << "a key once written stays, with the default";
}

// On the bill page the payment kind in use and the stored one are different things: the page shows
// 1 from OplDefSch, while the 4 in OplD1 is kept aside and must come back unchanged. Writing the
// page's value to OplD1 would lose it.
TEST_F(EntrySettingsTest, KeptPaymentKindAndReplacementLevel)
{
    put("OplD1", "4");
    put("AutoZamena", "3");
    {
        TInpDocSettings s = read();
        EXPECT_EQ(s.pageInt("OplD", PageBill), 1) << "the bill page works with OplDefSch";
        EXPECT_EQ(s.windowInt("OplD1"), 4);
        s.setWindowValue("AutoZamena", -1);
        TSaveConfig sec = section();
        s.Save(sec, 1);
    }
    EXPECT_EQ(file().readString("InpDoc", "OplD1"), "4") << "OplD1 survives the save";
    EXPECT_EQ(file().readString("InpDoc", "AutoZamena"), "3") << "-1 is never written";
    EXPECT_FALSE(file().valueExists("InpDoc", "OplDefSch"));
    {
        TInpDocSettings s = read();
        // 0 is a real level and is written, unlike -1, which left the stored 3 in place.
        s.setWindowValue("AutoZamena", 0);
        TSaveConfig sec = section();
        s.Save(sec, 1);
    }
    EXPECT_EQ(file().readString("InpDoc", "AutoZamena"), "0");
}

TEST_F(EntrySettingsTest, SignatoriesAreWrittenAlways)
{
    TSaveConfig sec = section();
    SaveSignatories(sec, {"Иванов И.И.", ""});
    EXPECT_EQ(ReadSignatories(sec).director, "Иванов И.И.");
    EXPECT_TRUE(file().valueExists("InpDoc", "BuhgalterSch")) << "both keys, even the empty one";
}

// Each page has its own file in the client folder. A missing file simply gives no note, while a
// file that cannot be read as text also fills in the problem, with the file's name in it.
TEST_F(EntrySettingsTest, PageNotesInEveryFormOrNone)
{
    EXPECT_FALSE(LoadPageNote(PageOutgoing).has_value());
    SavePageNote(PageOutgoing, "Доставка до 18:00\nСамовывоз");
    EXPECT_EQ(LoadPageNote(PageOutgoing).value_or(""), "Доставка до 18:00\nСамовывоз");
    EXPECT_TRUE(QFile::exists(dir.path() + "/rashod.prm"));

    // A note of the older program, in the Windows code page with CR LF.
    QFile old(dir.path() + "/schet.prm");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // These bytes are not valid UTF-8, so the reader has to fall back to the Windows code page;
    // the CR LF pair comes out as a single line feed.
    old.write(QByteArray("\xCE\xEF\xEB\xE0\xF2\xE0\r\n\xE2 3 \xE4\xED\xFF"));
    old.close();
    EXPECT_EQ(LoadPageNote(PageBill).value_or(""), "Оплата\nв 3 дня");

    // A damaged file: nothing taken, and a reason to show.
    QFile broken(dir.path() + "/prihod.prm");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The length is given because the data holds a zero byte, at which the constructor would
    // otherwise stop.
    broken.write(QByteArray("PK\x03\x04\x00\x00binary", 12));
    broken.close();
    QString problem;
    EXPECT_FALSE(LoadPageNote(PageIncoming, &problem).has_value());
    EXPECT_TRUE(problem.contains("prihod.prm")) << problem.toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir("sborka.prm"));
    EXPECT_FALSE(LoadPageNote(PageAssembly, &problem).has_value()) << "a folder is no note";
}

// Two warehouses with different sources of priority: the first has -3 in its own row, the second
// has NULL there and gets -5 from the row of user 7. The user id must be set for that second
// lookup to find anything.
class EntrySettingsDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        Config().clientFolder = dir.path();
        ResetDocumentCaches();
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD, N_8) VALUES (1, 'Основной', -3), (2, 'Магазин', NULL)");
        db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD, PRIORITY) VALUES (7, 2, -5)");
        CurrentUser().userId = 7;
    }
    TClientSession session;
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
};

// With one warehouse chosen its priority is the variant; with two there is no single answer and
// the result is 0. TmpInterface in the file comes first when usable: -2 replaces the warehouse's
// -3, but 1000 is ignored and the -5 stays.
TEST_P(EntrySettingsDbTest, InterfaceVariantFromTheOneChosenWarehouse)
{
    struct Case {
        QStringList warehouses;
        const char *tmpInterface;
        int expected;
    };
    const Case cases[] = {
        {{"1"}, "", -3}, {{"2"}, "", -5}, {{"1", "2"}, "", 0}, {{"1"}, "-2", -2}, {{"2"}, "1000", -5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warehouses.join(',').toStdString() + " " + c.tmpInterface);
        // Both the cached variant and the file must go, or each row would repeat the result of the
        // first.
        ResetDocumentCaches();
        QFile::remove(dir.path() + WorkstationIniFileName);
        if (*c.tmpInterface)
            mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "TmpInterface", c.tmpInterface);
        Config().warehouseIds = c.warehouses;
        EXPECT_EQ(GetTmpInterface(db()), c.expected);
    }
    // Read once per run: a later change of the file is not seen.
    mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "TmpInterface", "-3");
    EXPECT_EQ(GetTmpInterface(db()), -5);
    // The last warehouse asked answers without a query.
    db().exec("UPDATE SCLAD_R SET N_8 = 4 WHERE ID_SCLAD = 2");
    // Only one warehouse is remembered. The second still answers -5 after the update; asking for
    // the first displaces it, and the next call reads the new 4, which now comes before the user's
    // own -5.
    EXPECT_EQ(GetScladPriority(db(), 2), -5);
    EXPECT_EQ(GetScladPriority(db(), 1), -3);
    EXPECT_EQ(GetScladPriority(db(), 2), 4);
}

TEST_P(EntrySettingsDbTest, UserConfigRowsByName)
{
    EXPECT_EQ(ReadUserConfig(db(), "ScOpers"), "");
    WriteUserConfig(db(), "ScOpers", "ОПТ,'РОЗНИЦА'");
    EXPECT_EQ(ReadUserConfig(db(), "ScOpers"), "ОПТ,'РОЗНИЦА'") << "values go as values, quotes and all";
    WriteUserConfig(db(), "ScOpers", "ОПТ");
    // The second write replaced the first row instead of adding another.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_CONFIG WHERE CF_DESCR = 'ScOpers'").toInt(), 1);
    // Every user's list: the row names no login, so no login's own row stands for it.
    EXPECT_TRUE(db().scalar("SELECT CF_USERNAME FROM SCL_CONFIG WHERE CF_DESCR = 'ScOpers'").isNull());
    db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'ScOpers', 'ЧУЖОЙ', 'seller')");
    EXPECT_EQ(ReadUserConfig(db(), "ScOpers"), "ОПТ");
    // Writing an empty text removes the shared row. The query below names no user and so finds
    // only the seller's row, which has to survive.
    WriteUserConfig(db(), "ScOpers", "");
    EXPECT_EQ(db().scalar("SELECT CF_UST FROM SCL_CONFIG WHERE CF_DESCR = 'ScOpers'").toString(), "ЧУЖОЙ");
}

MAREL_DB_ENGINES(EntrySettingsDbTest);

} // namespace
