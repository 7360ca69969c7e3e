// The discount window offscreen: the system it opens on, typed rates and
// volume kinds, settings that a later save keeps, the article removal, the
// duplicate pair, the confirmation modes and the read-only user.

#include "tvrx_cs/counterparties/SkidkiS.h"
#include "tvrx_cs/counterparties/GoodsGroupChooser.h"
#include "tvrx_cs/counterparties/model/testing/DiscountRows.h"

#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/StartupSteps.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace tvrx;
using tvrx::discounttest::DiscountPairRow;

namespace {

// Permits every function code except the listed ones, compared without regard to case; the last
// test uses it to refuse TableSkid.
class SkidkiDenyingSteps : public IStartupSteps {
public:
    explicit SkidkiDenyingSteps(QStringList denied) : m_denied(std::move(denied)) {}
    bool IsFunctionAllowed(const QString &code) override { return !m_denied.contains(code, Qt::CaseInsensitive); }

private:
    QStringList m_denied;
};

// Runs the window against a fresh company database holding one buyer with an own discount row and
// two general rows for the supplier "Завод". Message boxes and modal dialogs are answered by
// hooks, so no test waits for a user.
class SkidkiWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before the database is touched.
        if (IsSkipped())
            return;
        db().exec("INSERT INTO _PARTNER (N_USER, MY_ORGANIZ, NAME_USER, SKIDKAPRCNT, REALIZ) VALUES"
                  " ('ИВАНОВ', 'К', 'ИП Иванов', 5, :f)",
                  {{"f", false}});
        // The empty first argument puts a row in the general system. Those two rows become the
        // pairs that the tests count and pick by index: list row 0 is "Завод" alone and row 1 is
        // "Завод" with "Крепёж", the reverse of the order they are saved in here.
        TDiscountStore store(db());
        store.saveSkidRow(DiscountPairRow("ИВАНОВ", "", "", 0, -6, VolumeSum, 16 | 32));
        store.saveSkidRow(DiscountPairRow("", "Завод", "Крепёж", 0, -2));
        store.saveSkidRow(DiscountPairRow("", "Завод", "", 0, -10, VolumeSum, kSupplierLimitBit));
        // The lambda reads answer at each call, so a test can change the reply between two steps.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            buttons << r.buttons;
            return answer;
        });
        // Any modal dialog counts as cancelled unless a test installs its own runner.
        SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
        ForgetSkidZam();
    }
    // The responder captures this and the group test's runner captures its locals, so both hooks
    // must go before the fixture does. Resetting the startup steps keeps the refusal set by the
    // last test out of the tests that follow.
    void TearDown() override
    {
        SetModalRunner({});
        SetMessageResponder({});
        SetStartupSteps(nullptr);
        CompanyDbTest::TearDown();
    }
    // The pair's rows as the database holds them.
    QList<TDiscountRow> stored(const QString &saler, const QString &postav, const QString &group)
    {
        // Only the first group level is filled, so a pair with a subgroup cannot be looked up
        // through this helper.
        TDiscountPair p;
        p.postav = postav;
        p.groups[0] = group;
        // A separate store reads the rows, so a check sees what was really written and not what
        // the window still holds in memory.
        return TDiscountStore(db()).pairScale(saler, p);
    }

    // One entry per message box in the order shown; buttons[i] belongs to messages[i].
    QStringList messages;
    QList<QMessageBox::StandardButtons> buttons;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

// The buyer has an own row, so the window opens on the individual system. The 5% from the partner
// record appears in the label but is marked as ignored.
TEST_P(SkidkiWindowTest, OpensOnTheBuyersSystemWithItsChoices)
{
    TFormSkidki form(db(), {}, "ИВАНОВ", false);
    EXPECT_EQ(form.systemKind(), int(TDiscountSystemKind::Individual));
    EXPECT_EQ(form.currentSaler(), "ИВАНОВ");
    EXPECT_EQ(form.LabelSalInfo()->text(), "ИП Иванов, скидка по справочнику: 5% (игнорируется)");
    EXPECT_EQ(form.ButtonDelPost()->text(), "Нов.покуп.");
    EXPECT_EQ(form.scaleRows().size(), 1);

    // The general system: its pairs, the supplier-only pair shows the limit box.
    form.RadioGroupSysOnChange(int(TDiscountSystemKind::General));
    // The buyer's own row is not counted among the general pairs.
    EXPECT_EQ(form.pairsList().rowCount(), 2);
    EXPECT_FALSE(form.ButtonDelPost()->isEnabled());
    form.pairsList().setCurrentRow(0); // by supplier: the supplier alone first
    EXPECT_EQ(form.currentPair().postav, "Завод");
    EXPECT_FALSE(form.currentPair().hasGroup());
    // isHidden is asked instead of isVisible because the form is never shown, and a child of an
    // unshown window is not visible whatever its own setting. The tick comes from the
    // kSupplierLimitBit seeded on this pair.
    EXPECT_FALSE(form.PanelMaxPost()->isHidden());
    EXPECT_TRUE(form.CheckBoxMaxPost()->isChecked());
    EXPECT_EQ(form.ButtonNewPost()->text(), "Нов.группа");
}

// Rates typed without a sign are discounts; a new pair's first row takes
// the kind the box shows, never -1, and the paid turnover only on the
// general pair.
TEST_P(SkidkiWindowTest, TypedRatesAndVolumeKindsAsStored)
{
    TFormSkidki form(db(), {}, {}, false);
    TDiscountPair general;
    form.NewPair(general);
    EXPECT_EQ(form.volumeKindShown(), VolumeSum);
    form.ComboBoxVK()->setCurrentIndex(VolumePaidTurnover);
    // An unsigned rate becomes negative: "5" is stored as -5, while "+5" stays a surcharge of 5
    // and "-5" stays -5. The last case also covers a decimal comma in the threshold and a leading
    // blank in the rate.
    const struct {
        const char *threshold, *rate;
        double stored;
    } cases[] = {{"0", "5", -5}, {"100", "+5", 5}, {"200", "-5", -5}, {"300,5", " 2.5", -2.5}};
    for (const auto &c : cases)
        form.AddScaleRow(QString::fromUtf8(c.threshold), QString::fromUtf8(c.rate));
    const QList<TDiscountRow> rows = stored("", "", "");
    ASSERT_EQ(rows.size(), 4);
    // The thresholds were typed in ascending order, so row i matches case i. The rates and 300.5
    // are exact in binary, which is why a plain equality check is enough.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows[i].skidka, cases[i].stored) << cases[i].rate;
    EXPECT_EQ(rows[3].summa, 300.5);
    EXPECT_EQ(rows[0].volumeKind(), VolumePaidTurnover);

    TDiscountPair chemist;
    chemist.postav = "Химбыт";
    form.NewPair(chemist);
    EXPECT_EQ(form.currentPair(), chemist);
    form.ComboBoxVK()->setCurrentIndex(VolumePaidTurnover);
    form.AddScaleRow("10", "1");
    // The box was set to the paid turnover just as on the general pair, yet the row is stored as
    // VolumeSum. value(0) would return a default row for an empty list, so the size check at the
    // end is what proves the row exists.
    EXPECT_EQ(stored("", "Химбыт", "").value(0).volumeKind(), VolumeSum);

    // Text that is no number must throw in either field before anything is saved; the scale still
    // has its single row afterwards.
    EXPECT_THROW(form.AddScaleRow("сто", "1"), mrl::Error);
    EXPECT_THROW(form.AddScaleRow("1", "много"), mrl::Error);
    EXPECT_EQ(stored("", "Химбыт", "").size(), 1);
}

// A settings statement and a later change of the same row: the row keeps
// the flags the statement wrote.
TEST_P(SkidkiWindowTest, SettingsSurviveALaterSaveOfTheRow)
{
    TFormSkidki form(db(), {}, {}, false);
    form.pairsList().setCurrentRow(1);
    ASSERT_EQ(form.currentPair().groups[0], "Крепёж");
    form.ApplySetting(TDiscountSetting::ChoiceMode, 4);
    form.ApplySetting(TDiscountSetting::UchAll, 1);
    // This saves the whole row again. Had the window kept a copy read before the two settings, the
    // 4 and the uchAll flag would be overwritten here.
    form.ChangeScaleRow(0, "0", "3");
    const QList<TDiscountRow> rows = stored("", "Завод", "Крепёж");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].skidka, -3);
    EXPECT_EQ(rows[0].rubVal, 4);
    EXPECT_TRUE(rows[0].uchAll);

    // The buyer level goes on every row of the system.
    form.RadioGroupSysOnChange(int(TDiscountSystemKind::Individual));
    form.ComboBoxSalerChange("ИВАНОВ");
    form.ApplySetting(TDiscountSetting::BuyerLevel, 8);
    // The seeded row carried 16 | 32. Level 8 takes the place of the 16 and leaves the 32 alone,
    // so 48 becomes 40.
    EXPECT_EQ(stored("ИВАНОВ", "", "").value(0).rubVal, 8 | 32);
}

// Deleting the article must take both scale rows out of the database as well as the entry out of
// the list.
TEST_P(SkidkiWindowTest, RemovingAnArticleRemovesItsScale)
{
    TFormSkidki form(db(), {}, {}, false);
    form.SetEditTarget(TDiscountTarget::Articles);
    form.NewArticle("A-1", "Гвозди");
    form.AddScaleRow("0", "3");
    form.AddScaleRow("10", "4");
    EXPECT_EQ(TDiscountStore(db()).articleScale("", "A-1", "").size(), 2);
    form.DeleteArticle();
    EXPECT_TRUE(TDiscountStore(db()).articleScale("", "A-1", "").isEmpty());
    EXPECT_EQ(form.articlesList().rowCount(), 0);

    form.SetEditTarget(TDiscountTarget::Lots);
    form.NewLot("П-1");
    form.NewLot("П-2");
    EXPECT_EQ(form.lotsList().rowCount(), 2);
    // The second lot gets its own small threshold without anything being typed. 0.02 has no exact
    // binary form, hence the comparison with a tolerance.
    EXPECT_DOUBLE_EQ(TDiscountStore(db()).articleScale("", "", "П-2").value(0).summa, 0.02);
}

TEST_P(SkidkiWindowTest, ExistingPairIsOfferedInsteadOfAdded)
{
    // The word in CF_UST shows up in both the question and the button caption checked below, so
    // the row is inserted before the window is built.
    db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'SkidZam', 'производитель', NULL)");
    TFormSkidki form(db(), {}, {}, false);
    TDiscountPair existing;
    existing.postav = "Завод";
    existing.groups[0] = "Крепёж";
    // Answering No declines the search, and the duplicate is not added either: the list stays at
    // two pairs.
    answer = QMessageBox::No;
    form.NewPair(existing);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Такие производитель/(под)группа уже существуют. Найти их?");
    EXPECT_EQ(form.pairsList().rowCount(), 2);
    // Sorted by groups the button names the supplier word.
    form.ComboBoxSort()->setCurrentIndex(1);
    form.ComboBoxSortChange();
    EXPECT_EQ(form.ButtonNewPost()->text(), "Нов.производитель");
}

TEST_P(SkidkiWindowTest, ANewPairTakesTheGroupPathChosenInTheTree)
{
    db().exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Основной')");
    const int store = db().scalar("SELECT MAX(ID_SCLAD) FROM SCLAD_R").toInt();
    const char *goods[][3] = {{"Б6", "Крепёж", "Болты"}, {"Г6", "Крепёж", "Гайки"}, {"К1", "Краски", ""}, {"Л1", "Лаки", ""}};
    auto addGoods = [&](const char *const(&g)[3]) {
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NGROUP_TVR, NGROUP_TV2) VALUES (:a, :w, :g, :s)",
                  {{"a", QString::fromUtf8(g[0])}, {"w", store}, {"g", QString::fromUtf8(g[1])}, {"s", QString::fromUtf8(g[2])}});
    };
    // The fourth article is held back, to be added after the tree has been read.
    for (int i = 0; i < 3; ++i)
        addGoods(goods[i]);
    QString pick; // the node's text, empty: cancel
    QStringList shown;
    // Replaces the default runner. It accepts only the group chooser with a pick set; any other
    // dialog, or an empty pick, is cancelled.
    SetModalRunner([&](QDialog &dialog) {
        auto *chooser = qobject_cast<TFormGetGroup *>(&dialog);
        if (!chooser || pick.isEmpty())
            return int(QDialog::Rejected);
        shown.clear();
        // The iterator visits a node before its children, so "Болты" and "Гайки" follow directly
        // after "Крепёж" in the expected list.
        for (QTreeWidgetItemIterator it(chooser->tree()); *it; ++it)
            shown << (*it)->text(0);
        // The recursive flag is needed to reach subgroups such as "Болты", which are not top-level
        // nodes.
        const auto found = chooser->tree()->findItems(pick, Qt::MatchExactly | Qt::MatchRecursive);
        chooser->tree()->setCurrentItem(found.value(0));
        return int(QDialog::Accepted);
    });
    {
        TFormSkidki form(db(), {}, {}, false);
        form.RadioGroupSysOnChange(int(TDiscountSystemKind::General));
        form.pairsList().setCurrentRow(0); // the supplier "Завод" alone
        // The counts build up: cancelling leaves the two seeded pairs, and each accepted choice
        // adds one.
        const struct {
            const char *pick;
            int pairs;
        } cases[] = {{"", 2}, {"Болты", 3}, {"Краски", 4}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.pick);
            pick = QString::fromUtf8(c.pick);
            // A pair just added becomes the current one, so the supplier alone is selected again
            // before each click.
            form.pairsList().setCurrentRow(0);
            form.ButtonNewPost()->click();
            EXPECT_EQ(form.pairsList().rowCount(), c.pairs);
        }
        EXPECT_EQ(shown, (QStringList{"Товары всех групп", "Краски", "Крепёж", "Болты", "Гайки"}));
        EXPECT_EQ(form.currentPair().postav, "Завод");
        EXPECT_EQ(form.currentPair().groups[0], "Краски");
        // "Краски" was picked as a group without a subgroup, so the second level stays empty.
        EXPECT_EQ(form.currentPair().groups[1], "");
    }
    // The tree is read once while the window lives.
    addGoods(goods[3]);
    EXPECT_EQ(TFormGetGroup::instance(db())->tree()->topLevelItem(0)->childCount(), 2);
    // Freeing the shared instance forces the next one to read the groups again, and now "Лаки" is
    // counted. The last call keeps an instance tied to this test's database from living on.
    TFormGetGroup::freeInstance();
    EXPECT_EQ(TFormGetGroup::instance(db())->tree()->topLevelItem(0)->childCount(), 3);
    TFormGetGroup::freeInstance();
}

TEST_P(SkidkiWindowTest, ConfirmationModesAndTheReadOnlyUser)
{
    {
        TFormSkidki form(db(), {}, {}, false);
        form.pairsList().setCurrentRow(1);
        ASSERT_EQ(form.currentPair().groups[0], "Крепёж");
        // Mode -1 asks with Ok and No, mode 1 with Yes and Cancel. The same row is typed under
        // both: No drops it, Yes stores it and brings the scale to two rows.
        form.setConfirmMode(-1);
        answer = QMessageBox::No;
        form.AddScaleRow("50", "7");
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0], QMessageBox::Ok | QMessageBox::No);
        EXPECT_EQ(stored("", "Завод", "Крепёж").size(), 1);
        form.setConfirmMode(1);
        answer = QMessageBox::Yes;
        form.AddScaleRow("50", "7");
        EXPECT_EQ(buttons.value(1), QMessageBox::Yes | QMessageBox::Cancel);
        EXPECT_EQ(stored("", "Завод", "Крепёж").size(), 2);
    }
    TFormSkidki readOnly(db(), {}, {}, true);
    EXPECT_FALSE(readOnly.ButtonNewPost()->isEnabled());
    EXPECT_FALSE(readOnly.ButtonExp()->isEnabled());
    EXPECT_FALSE(readOnly.CheckBoxDays()->isEnabled());
    readOnly.pairsList().setCurrentRow(1);
    // These calls bypass the disabled controls, so the methods themselves must refuse to write.
    // The two rows left by the block above have to stay unchanged.
    readOnly.AddScaleRow("70", "1");
    readOnly.ApplySetting(TDiscountSetting::UchAll, 1);
    EXPECT_EQ(stored("", "Завод", "Крепёж").size(), 2);
    EXPECT_FALSE(stored("", "Завод", "Крепёж").value(0).uchAll);

    SetStartupSteps(std::make_unique<SkidkiDenyingSteps>(QStringList{"TableSkid"}));
    EXPECT_FALSE(ShowOrgDiscounts("ИВАНОВ"));
}

MAREL_DB_ENGINES(SkidkiWindowTest);

} // namespace
