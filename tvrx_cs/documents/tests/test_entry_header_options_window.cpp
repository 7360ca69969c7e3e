// The entry window's header options as a user works them (offscreen): the
// search menu of a party field, the basis menu of the invoice, the role
// menu after a register choice refused by a passed control term, and the
// bill kind's captions.

#include "EntryWindowFixture.h"

#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

using namespace tvrx;

namespace {

// Works the header's context menus through a replaced popup chooser, which notes what a menu
// offered and then answers with a given action. chooseIn installs that chooser, and popped, shown
// and checked carry its notes back to the test. Only popped grows from menu to menu; the other two
// describe the latest one. The register test also fills the shared PartnerChooserContext by hand,
// as if a choice had just been made, so TearDown resets it for the tests that follow.
class EntryHeaderOptionsTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("h"), QMessageBox::Ok))
            return;
        SetRightsQuestion([](const QString &) { return true; });
    }
    void TearDown() override
    {
        PartnerChooserContext() = {};
        EntryWindowTest::TearDown();
    }
    // The next menu popped up answers with its item Pick; what it showed is kept.
    void chooseIn(TForm201 *form, const QString &pick)
    {
        // pick is captured by value since the chooser is called after chooseIn has returned.
        form->popupChooser = [this, pick](QMenu &menu) {
            popped << menu.objectName();
            shown.clear();
            checked.clear();
            for (QAction *a : menu.actions()) {
                // Hidden actions and actions without an object name, such as plain separators, are
                // left out.
                if (a->isVisible() && !a->objectName().isEmpty())
                    shown << a->objectName();
                // The check mark is read before the action is returned, so it shows the setting in
                // force before this choice.
                if (a->isChecked())
                    checked = a->objectName();
            }
            return menu.findChild<QAction *>(pick);
        };
    }
    QStringList popped, shown;
    QString checked;
};

TEST_P(EntryHeaderOptionsTest, OptionMenusKeepTheirSettings)
{
    TForm201 *form = openEntryPage(PageOutgoing);
    ASSERT_NE(form, nullptr);
    // The order of the rows matters: checkedBefore of a later row on the same menu is the pick of
    // the row before it. The second row expects NFindOrgRegN because the first chose it.
    const struct {
        const char *field, *key, *pick;
        int value;
        QStringList shown;
        const char *checkedBefore;
    } cases[] = {
        {"EditRshKOmy", "SearchOrgBy", "NFindOrgRegN", 2, {"NFindOrgCode", "NFindOrgRegN", "NFindOrgNone"}, "NFindOrgCode"},
        {"EditRshKOmy", "SearchOrgBy", "NFindOrgNone", 3, {"NFindOrgCode", "NFindOrgRegN", "NFindOrgNone"}, "NFindOrgRegN"},
        {"EditRshOsnov", "OsnSchNacl", "NOsnBill", 2, {"NOsnClear", "NOsnBill"}, "NOsnClear"},
        {"EditRshOsnov", "OsnSchNacl", "NOsnClear", 0, {"NOsnClear", "NOsnBill"}, "NOsnBill"},
    };
    // Gives the basis menu a known start, so that NOsnClear is the checked item when it first
    // opens.
    form->entry().settings.setWindowValue(QStringLiteral("OsnSchNacl"), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pick);
        auto *edit = form->findChild<QLineEdit *>(QString::fromLatin1(c.field));
        ASSERT_NE(edit, nullptr);
        chooseIn(form, QString::fromLatin1(c.pick));
        // The signal is emitted directly, which opens the menu without a mouse or a visible
        // window.
        emit edit->customContextMenuRequested({});
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(checked, QString::fromLatin1(c.checkedBefore));
        EXPECT_EQ(form->entry().settings.windowInt(QString::fromLatin1(c.key)), c.value);
    }
    // Exactly one menu per request, and each field opens its own.
    EXPECT_EQ(popped, (QStringList{"PopupMenuFindOrg", "PopupMenuFindOrg", "PopupMenuOsn", "PopupMenuOsn"}));
}

// A payer whose control term has passed, with CheckDateDR 2: the choice is
// refused before the role menu, and the document keeps its counterparty.
TEST_P(EntryHeaderOptionsTest, PassedTermRefusesTheRegisterChoice)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ORG1', 'Альфа')");
    // The term is set relative to today, one day back, so the test does not age.
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, KNTRS_USER) VALUES ('ORG1', 'Альфа-Опт', :k)",
              {{"k", QDate::currentDate().addDays(-1).startOfDay()}});
    const int recNo = db().scalar("SELECT RECNO_PARTPLAT FROM _PARTNER_PL").toInt();
    TForm201 *form = openEntryPage(PageOutgoing);
    ASSERT_NE(form, nullptr);
    // The document is dated today, which puts yesterday's term before it.
    form->findChild<QLineEdit *>(QStringLiteral("MaskEditRshDate"))->setText(QDate::currentDate().toString("dd.MM.yyyy"));
    chooseIn(form, QStringLiteral("NOrgPolc"));
    // Both rows use the same check setting; they differ only in whether a payer was chosen. The
    // term belongs to the payer's record, so the second row passes and gets its code from the role
    // menu.
    const struct {
        int checkDate;
        bool payer;
        const char *message, *code;
    } cases[] = {
        {2, true, "Контрольный срок истек!", ""},
        {2, false, "", "ORG1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.payer);
        form->entry().settings.setWindowValue(QStringLiteral("CheckDateDR"), c.checkDate);
        // Cleared in each round, so that "ORG1" can only come from the choice under test.
        form->entry().doc.values(PageOutgoing).OrgCode.clear();
        TPartnerChooserContext &context = PartnerChooserContext();
        context.chosen = true;
        context.chosenFor = int(TPartnerCaller::DocumentEntry);
        context.chosenRow = {{"N_USER", "ORG1"}};
        context.payerChosen = c.payer;
        // Without a payer the row stays empty, and there is no record to take a term from.
        context.chosenPayerRow = c.payer ? QVariantMap{{"RECNO_PARTPLAT", recNo}} : QVariantMap{};
        form->entry().ReturnAction = 1;
        popped.clear();
        messages.clear();
        form->TakeRegisterChoice();
        EXPECT_EQ(messages.join(" | "), QString::fromUtf8(c.message));
        // An empty list means that no role menu was popped: expected for the refused payer and not
        // for the plain counterparty.
        EXPECT_EQ(popped.isEmpty(), c.payer);
        EXPECT_EQ(form->entry().doc.values(PageOutgoing).OrgCode, QString::fromUtf8(c.code));
    }
}

// With SLCTSPRKTK an accounted bill's group shows the document's sum; the
// unaccounted bill has the group's own caption back.
TEST_P(EntryHeaderOptionsTest, BillKindShowsTheSumOfAnAccountedBill)
{
    TForm201 *form = openEntryPage(PageBill);
    ASSERT_NE(form, nullptr);
    form->entry().env.specialMode = true;
    auto *group = form->findChild<QGroupBox *>(QStringLiteral("RadioGroupSchUch"));
    ASSERT_NE(group, nullptr);
    // Read before any click, as the caption that must come back later.
    const QString own = group->title();
    const QList<QRadioButton *> kinds = group->findChildren<QRadioButton *>();
    ASSERT_EQ(kinds.size(), 2);
    // The unaccounted kind is clicked first, so the next click on kinds[0] is a real change
    // whichever button was set at the start.
    kinds[1]->click();
    EXPECT_EQ(group->title(), own);
    kinds[0]->click();
    // The bill has no lines, hence the sum 0. Only the beginning is compared, and whatever follows
    // the sum is left open.
    EXPECT_TRUE(group->title().startsWith(QStringLiteral("Исх.сумма:0"))) << group->title().toStdString();
    kinds[1]->click();
    EXPECT_EQ(group->title(), own);
}

MAREL_DB_ENGINES(EntryHeaderOptionsTest);

} // namespace
