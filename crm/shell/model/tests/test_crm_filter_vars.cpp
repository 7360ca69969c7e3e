// MarelCRM's filter set: who hears of a change and when, and the set's
// round trip through mc.ini, which an outside ini reader reads as well.

#include "crm/shell/model/CrmFilterVars.h"

#include "platform/base/Errors.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Checks the TCrmOtbors set: its fixed variables, how their changes reach the lists that share
// them, and how their values pass through a TValueStore into an ini file and back. Counter records
// the stage numbers that a list's change handler receives, and one full pass reads as 0, 1. The
// handler captures this, so a Counter must stay where it was when attached and must exist as long
// as changes are made. Several changes inside one update, or one load, are expected to give a
// single pass.
struct Counter {
    QList<int> stages;
    void attach(TVarList &list)
    {
        list.AddChangeHandler([this](int stage, TVarList &) { stages << stage; });
    }
};

TEST(CrmFilterVars, TheSetHas69DistinctFixedVariables)
{
    TCrmOtbors set;
    EXPECT_EQ(set.Count(), 69);
    // Equal ids would fall together in the QSet, so 69 here as well means that no two variables
    // share one.
    QSet<QUuid> ids;
    for (int i = 0; i < set.Count(); ++i)
        ids.insert(set.Items(i)->GetID());
    EXPECT_EQ(ids.size(), 69);
    // The temporary is a second set, so the ids are fixed by name and not made anew for each set.
    EXPECT_EQ(CrmVarId("OrgNU"), TCrmOtbors().Var("OrgNU")->GetID());
    EXPECT_EQ(set.Var("SecUser")->GetID(), QUuid(QStringLiteral("{0807EDF1-C586-11D6-88A8-00002102A44D}")));
    // This is the flag that the text lookup later gets as its first argument: true for CntUCR,
    // false for OrgPINIT.
    EXPECT_FALSE(set.As<TVarUser>("OrgPINIT")->LookupMode());
    EXPECT_TRUE(set.As<TVarUser>("CntUCR")->LookupMode());
    // The set already holds a variable with the id of DogNum, and a second one under that id is
    // refused.
    EXPECT_THROW(set.Add(std::make_shared<TVarInt>(CrmVarId("DogNum"))), mrl::InternalError);
}

TEST(CrmFilterVars, AChangeReachesEveryListHoldingTheVariableOncePerPass)
{
    TCrmOtbors set;
    TVarList organisations, contracts;
    organisations.Add(set.Shared("OrgNU"));
    contracts.Add(set.Shared("OrgNU"));
    contracts.Add(set.Shared("DogNum"));
    Counter a, b;
    a.attach(organisations);
    b.attach(contracts);

    auto *name = set.As<TVarStringCompare>("OrgNU");
    name->SetValue(QStringLiteral("Альфа")); // off: nobody hears
    EXPECT_TRUE(a.stages.isEmpty());
    name->SetActive(true);
    EXPECT_EQ(a.stages, QList<int>({0, 1}));
    EXPECT_EQ(b.stages, QList<int>({0, 1}));
    name->SetValue(QStringLiteral("Альфа")); // the same value: nothing
    EXPECT_EQ(a.stages.size(), 2);

    // Several changes in one update of the set: one pass for each list.
    a.stages.clear();
    b.stages.clear();
    // The update is opened on the set, not on the lists, and still holds both back. contracts has
    // two changed variables, OrgNU and DogNum, and hears one pass at EndUpdate.
    set.BeginUpdate();
    name->SetValue(QStringLiteral("Бета"));
    name->SetCompareKind(1);
    set.As<TVarInt>("DogNum")->SetActive(true);
    EXPECT_TRUE(a.stages.isEmpty());
    set.EndUpdate();
    EXPECT_EQ(a.stages, QList<int>({0, 1}));
    EXPECT_EQ(b.stages, QList<int>({0, 1}));

    // The window's list lets the variable go; the set still holds it.
    const std::weak_ptr<tvrx::TVar> held = set.Shared("OrgNU");
    organisations.Remove(name);
    contracts.Remove(name);
    EXPECT_FALSE(held.expired());
    name->SetValue(QStringLiteral("Гамма"));
    // The variable is still active, so the silence comes from its removal. Removing it was not
    // told as a change either, as the two stages are those from EndUpdate.
    EXPECT_EQ(a.stages.size(), 2);
}

TEST(CrmFilterVars, AUserVariableLooksItsTextUpAfterTellingTheLists)
{
    QList<std::pair<bool, int>> asked;
    TCrmOtbors set([&](bool userMode, int value) {
        asked.append({userMode, value});
        return userMode ? QStringLiteral("seller") : QStringLiteral("Выставка");
    });
    set.As<TVarUser>("CntUCR")->SetValue(5);
    set.As<TVarUser>("OrgPINIT")->SetValue(2);
    // The same value again must not ask a second time. Reading Text later does not ask either, so
    // asked ends with two entries.
    set.As<TVarUser>("OrgPINIT")->SetValue(2);
    EXPECT_EQ(set.As<TVarUser>("CntUCR")->Text(), "seller");
    EXPECT_EQ(set.As<TVarUser>("OrgPINIT")->Text(), "Выставка");
    EXPECT_EQ(asked, (QList<std::pair<bool, int>>{{true, 5}, {false, 2}}));
}

TEST(CrmFilterVars, TheSetRoundTripsThroughTheValueStoreInOnePass)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    tvrx::TValueStore store(tvrx::CrmSettingsFile(dir.path() + u'/', QStringLiteral("mc.ini")));
    {
        // The block ends this set before the next one is made, so the values can reach the second
        // set only through the store.
        TCrmOtbors set;
        set.As<TVarStringCompare>("OrgNU")->SetActive(true);
        set.As<TVarStringCompare>("OrgNU")->SetValue(QStringLiteral("Рога и копыта"));
        set.As<TVarStringCompare>("OrgNU")->SetCompareKind(1);
        set.As<TVarInt>("DogNum")->SetValue(17);
        set.As<TVarBoolean>("TskHist")->SetActive(true);
        set.As<TVarBoolean>("TskHist")->SetValue(true);
        set.As<TVarDate>("CntDT")->SetActive(true);
        set.As<TVarDate>("CntDT")->SetDateFrom(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        set.As<TVarDate>("CntDT")->SetDateTo(QDateTime(QDate(2026, 3, 31), QTime(9, 0)));
        set.As<TVarInt>("SecUser")->SetActive(true); // the rights' own: never stored
        set.SaveOtbors(store);
    }
    TCrmOtbors set;
    TVarList window;
    window.Add(set.Shared("OrgNU"));
    window.Add(set.Shared("CntDT"));
    Counter c;
    c.attach(window);
    set.LoadOtbors(store);
    // Two variables of the window, OrgNU and CntDT, change during the load, and the list hears of
    // them in one pass.
    EXPECT_EQ(c.stages, QList<int>({0, 1}));
    const auto *name = set.As<TVarStringCompare>("OrgNU");
    EXPECT_TRUE(name->Active());
    EXPECT_EQ(name->Value(), "Рога и копыта");
    EXPECT_EQ(name->CompareKind(), 1);
    // DogNum was never switched on, yet its value comes back: values are stored whether active or
    // not.
    EXPECT_EQ(set.As<TVarInt>("DogNum")->Value(), 17);
    EXPECT_TRUE(set.As<TVarBoolean>("TskHist")->Value());
    // Saved with 9:00 at both ends. The file holds only the day, so the end comes back as the last
    // second of its day and the start as midnight.
    EXPECT_EQ(set.As<TVarDate>("CntDT")->DateTo(), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    EXPECT_EQ(set.As<TVarDate>("CntDT")->DateFrom(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_FALSE(set.Var("SecUser")->Active());

    // What an outside ini reader finds in the file.
    QProcess python;
    // Needs python3 on the path. optionxform=str keeps the case of the keys, which the parser
    // would otherwise lower, and the text is read as Windows-1251. A missing key raises an error
    // there, leaving the output empty and the comparison failed.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\n"
                                 "c=configparser.RawConfigParser(); c.optionxform=str\n"
                                 "c.read(sys.argv[1], encoding='cp1251')\n"
                                 "o=c['Otbors']\n"
                                 "print(o['OrgNUA'], o['OrgNUS'], o['OrgNUT'], o['DogNumI'], o['CntDTD2'], 'SecUserA' in o)\n"),
                  store.Path()});
    ASSERT_TRUE(python.waitForFinished(20000));
    // In the order printed: the name's active flag, text and compare kind, the contract number,
    // the end date, and the absence of SecUser, though it was active when saved.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), "1 Рога и копыта 1 17 31.03.2026 False");
}

TEST(CrmFilterVars, ADamagedStoreGivesDefaultsWhereUnreadableAndAnUnwritableOneIsSaidOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = tvrx::CrmSettingsFile(dir.path() + u'/', QStringLiteral("mc.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each piece of damage has its own expectation below: the OrgNUA=0 under the unclosed section
    // must not count, a line without "=" is skipped, 12x is no number, and 31 February is no date.
    f.write("\x01\xff garbage\r\n[Other\r\nOrgNUA=0\r\n[Otbors]\r\nno equals here\r\nDogNumA=1\r\nDogNumI=12x\r\n"
            "OrgNUA=1\r\nOrgNUS=\xc0\xeb\xfc\xf4\xe0\r\nCntDTD1=31.02.2026\r\n");
    f.close();
    QStringList said;
    tvrx::TValueStore store(path, [&](const QString &m) { said << m; });
    TCrmOtbors set;
    set.LoadOtbors(store);
    EXPECT_TRUE(set.Var("OrgNU")->Active());
    EXPECT_EQ(set.As<TVarStringCompare>("OrgNU")->Value(), "Альфа");
    // An unreadable value costs only itself: the active flag of DogNum is kept while its number
    // falls back to 0.
    EXPECT_TRUE(set.Var("DogNum")->Active());
    EXPECT_EQ(set.As<TVarInt>("DogNum")->Value(), 0);
    EXPECT_FALSE(set.As<TVarDate>("CntDT")->DateFrom().isValid());

    // A store that cannot be written: one message for the whole save.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    tvrx::TValueStore broken(dir.path() + QStringLiteral("/taken"), [&](const QString &m) { said << m; });
    set.SaveOtbors(broken);
    // Both stores report into said, so a count of 1 also means that reading the damaged file gave
    // no message.
    EXPECT_EQ(said.size(), 1);
    EXPECT_TRUE(broken.WriteFailureSaid());
}

} // namespace
} // namespace crm
