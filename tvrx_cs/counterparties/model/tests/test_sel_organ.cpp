// The counterparty filter dialog's rules: the preset of its first
// activation, what "Отобрать" writes, when it changes nothing, and the
// name lookup.

#include "tvrx_cs/counterparties/model/SelOrgan.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The entry passes through SelOrganEntryText, so a form built here holds the code in capitals and
// at a fixed length of ten, for example "СУП1" followed by six blanks.
TSelOrganForm selOrganForm(const char *entry, const char *name, bool exact, bool prefix, int mode)
{
    TSelOrganForm f;
    f.entry = SelOrganEntryText(QString::fromUtf8(entry));
    f.name = QString::fromUtf8(name);
    f.exact = exact;
    f.prefix = prefix;
    f.nameMode = mode;
    return f;
}

TEST(SelOrgan, PresetFollowsTheKeptValues)
{
    // The mode follows from three flags in order of strength: full only beats short and full,
    // which beats short only, and with none of them set the result is short or full.
    const struct {
        const char *what;
        bool exact, prefix, shortName, briefAndFull, fullOnly;
        const char *kept;
        int mode;
        const char *name; // the name box after the preset
    } cases[] = {
        {"short only hides the kept name", false, false, true, false, false, "ООО Рога", SelOrgShortOnly, "найдено"},
        {"none set means short or full", true, false, false, false, false, "ООО Рога", SelOrgShortOrFull, "ООО Рога"},
        {"short and full", false, true, true, true, false, "ООО Рога", SelOrgShortAndFull, "ООО Рога"},
        {"full only wins over the others", false, false, true, true, true, "ООО Рога", SelOrgFullOnly, "ООО Рога"},
        {"a blank kept name keeps the lookup", false, false, false, false, false, "  ", SelOrgShortOrFull, "найдено"},
    };
    for (const auto &c : cases) {
        TOtborValues v;
        v.OrgExact = c.exact;
        v.OrgPrefix = c.prefix;
        v.OrgShortName = c.shortName;
        v.OrgBriefAndFull = c.briefAndFull;
        v.OrgFullOnly = c.fullOnly;
        v.OrgName = QString::fromUtf8(c.kept);
        TSelOrganForm f;
        // This text plays a name already in the box before the preset. It tells the outcomes
        // apart: it stays when the kept name is blank or the mode is short only, and is replaced
        // otherwise.
        f.name = QStringLiteral("найдено");
        SelOrganPresetOptions(v, false, f);
        EXPECT_EQ(f.nameMode, c.mode) << c.what;
        EXPECT_EQ(f.exact, c.exact) << c.what;
        EXPECT_EQ(f.prefix, c.prefix) << c.what;
        EXPECT_EQ(f.name, QString::fromUtf8(c.name)) << c.what;
    }
    // The own-firm mode keeps the dialog's defaults.
    TOtborValues v;
    // Both flags differ from a new form's state, so the checks below would fail if the own-firm
    // mode took them over.
    v.OrgExact = true;
    v.OrgFullOnly = true;
    TSelOrganForm f;
    SelOrganPresetOptions(v, true, f);
    EXPECT_FALSE(f.exact);
    EXPECT_EQ(f.nameMode, SelOrgShortOnly);

    // The code of the preset comes without its leading blanks, and the second argument selects
    // which of the two kept codes is used.
    v.OrgCode = QStringLiteral("  СУП1");
    v.MyOrgCode = QStringLiteral("МОЯ");
    EXPECT_EQ(SelOrganPresetCode(v, false), QStringLiteral("СУП1"));
    EXPECT_EQ(SelOrganPresetCode(v, true), QStringLiteral("МОЯ"));
    // Short text is put in capitals and padded to ten characters, and longer text is cut at ten:
    // twelve letters end at J.
    EXPECT_EQ(SelOrganEntryText(QStringLiteral("сУп1")), QStringLiteral("СУП1      "));
    EXPECT_EQ(SelOrganEntryText(QStringLiteral("ABCDEFGHIJKL")), QStringLiteral("ABCDEFGHIJ"));
}

TEST(SelOrgan, ApplyWritesTheValuesOfTheMode)
{
    // A code is kept at eight characters, so ABCDEFGHIJ becomes ABCDEFGH, and it need not exist in
    // the database. A blank entry is turned down in the short and full mode but accepted with full
    // only, where the name alone can filter.
    const struct {
        const char *what;
        TSelOrganForm form;
        bool myOrg;
        bool applied;
        const char *code; // Sl_Org or briefSl_MyOrg afterwards
        const char *name;
        bool exact, prefix, shortName, briefAndFull, fullOnly;
    } cases[] = {
        {"ten letters keep eight", selOrganForm("ABCDEFGHIJ", "Имя", false, true, SelOrgShortOnly), false, true,
         "ABCDEFGH", "Имя", false, true, true, false, false},
        {"unknown code still applies", selOrganForm("НЕТТАКОГО", "", true, true, SelOrgShortOrFull), false, true,
         "НЕТТАКОГ", "", true, false, false, false, false},
        {"blank entry changes nothing", selOrganForm("", "Имя", false, false, SelOrgShortAndFull), false, false,
         "OLD", "Старое", false, false, false, false, false},
        {"full only applies a blank code", selOrganForm("", "ООО Рога", false, false, SelOrgFullOnly), false, true, "",
         "ООО Рога", false, false, false, false, true},
        {"short and full", selOrganForm(" К1", "x", false, false, SelOrgShortAndFull), false, true, "К1", "x", false,
         false, false, true, false},
        {"own firm", selOrganForm("МОЯ", "Моя фирма", true, true, SelOrgShortOnly), true, true, "МОЯ", "Моя фирма",
         false, false, false, false, false},
    };
    for (const auto &c : cases) {
        // The old code and name are filled in first, so a call that applies nothing can be told
        // from one that writes blanks.
        TOtborValues v;
        v.OrgCode = QStringLiteral("OLD");
        v.OrgName = QStringLiteral("Старое");
        v.OrgPrefix = false;
        QStringList earlier;
        // The snapshot is empty and the filter is passed as off, so the rule about unchanged
        // values does not stop any of these cases.
        EXPECT_EQ(ApplySelOrgan(c.form, {}, c.myOrg, false, v, earlier), c.applied) << c.what;
        const QString code = c.myOrg ? v.MyOrgCode : v.OrgCode;
        const QString name = c.myOrg ? v.MyOrgName : v.OrgName;
        EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.what;
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.what;
        // For the own firm the form has exact and prefix set, yet the flags of the ordinary filter
        // are expected to stay false.
        EXPECT_EQ(v.OrgExact, c.exact) << c.what;
        EXPECT_EQ(v.OrgPrefix, c.prefix) << c.what;
        EXPECT_EQ(v.OrgShortName, c.shortName) << c.what;
        EXPECT_EQ(v.OrgBriefAndFull, c.briefAndFull) << c.what;
        EXPECT_EQ(v.OrgFullOnly, c.fullOnly) << c.what;
        // An applied code joins the list of earlier ones, even the blank code of the full only
        // case. The own-firm mode and a refused call leave the list empty.
        EXPECT_EQ(earlier, c.applied && !c.myOrg ? QStringList{QString::fromUtf8(c.code)} : QStringList{}) << c.what;
        if (c.myOrg) {
            EXPECT_EQ(v.OrgCode, QStringLiteral("OLD")) << c.what;
        }
    }
}

TEST(SelOrgan, NothingChangedClosesOnlyWhileTheFilterIsOn)
{
    // The snapshot holds the form as it was when the dialog appeared. A new form equal to it
    // changes nothing while the filter is on, but has to be applied when the filter is off.
    TSelOrganSnapshot snapshot;
    snapshot.form = selOrganForm("СУП1", "ООО Поставщик", false, true, SelOrgShortOrFull);
    snapshot.nameAtShowing = QStringLiteral("ООО Поставщик");
    // After the two unchanged rows, each case differs from the snapshot in one point only, so a
    // comparison that forgot this point would fail in its own row.
    const struct {
        const char *what;
        TSelOrganForm form;
        bool checked;
        bool applied;
    } cases[] = {
        {"unchanged and on", snapshot.form, true, false},
        {"unchanged but off", snapshot.form, false, true},
        {"other code", selOrganForm("СУП2", "ООО Поставщик", false, true, SelOrgShortOrFull), true, true},
        {"edited name", selOrganForm("СУП1", "ООО Поставщик 2", false, true, SelOrgShortOrFull), true, true},
        {"exact now", selOrganForm("СУП1", "ООО Поставщик", true, true, SelOrgShortOrFull), true, true},
        {"fragment now", selOrganForm("СУП1", "ООО Поставщик", false, false, SelOrgShortOrFull), true, true},
        {"other name mode", selOrganForm("СУП1", "ООО Поставщик", false, true, SelOrgShortOnly), true, true},
    };
    for (const auto &c : cases) {
        TOtborValues v;
        // The code is already in the list, so applying СУП1 once more must not add a second copy,
        // and adding СУП2 must not push it out.
        QStringList earlier{QStringLiteral("СУП1")};
        EXPECT_EQ(ApplySelOrgan(c.form, snapshot, false, c.checked, v, earlier), c.applied) << c.what;
        EXPECT_EQ(earlier.count(QStringLiteral("СУП1")), 1) << c.what;
    }
    // With the prefix group hidden its item does not count.
    TSelOrganSnapshot exact = snapshot;
    exact.form.exact = true;
    TSelOrganForm form = exact.form;
    form.prefix = false;
    TOtborValues v;
    // The flag starts as true while the form says false. With exact set, even the call that
    // applies the form leaves the kept prefix flag alone, as the last check shows.
    v.OrgPrefix = true;
    QStringList earlier;
    EXPECT_FALSE(ApplySelOrgan(form, exact, false, true, v, earlier));
    EXPECT_TRUE(ApplySelOrgan(form, exact, false, false, v, earlier));
    EXPECT_TRUE(v.OrgPrefix);
}

// A fixture of its own keeps the database away from the other tests here, which work on plain
// values and run once as ordinary TESTs.
class SelOrganLookupTest : public marel::testing::CompanyDbTest {};

TEST_P(SelOrganLookupTest, FindsTheNameOfTheTypedCode)
{
    db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :n)"),
              {{"c", QStringLiteral("СУП1")}, {"n", QStringLiteral("ООО \"Поставщик\"")}});
    // The padded ten-character entry finds the code that was stored without blanks.
    EXPECT_EQ(LookupPartnerName(db(), SelOrganEntryText(QStringLiteral("СУП1"))), QStringLiteral("ООО \"Поставщик\""));
    // The whole code has to match: the beginning СУП finds nothing, text with a quote is compared
    // as a plain value, and a null string gives a null name.
    EXPECT_EQ(LookupPartnerName(db(), QStringLiteral("СУП")), QString());
    EXPECT_EQ(LookupPartnerName(db(), QStringLiteral("' OR 1=1 --")), QString());
    EXPECT_EQ(LookupPartnerName(db(), QString()), QString());
}

MAREL_DB_ENGINES(SelOrganLookupTest);

} // namespace
