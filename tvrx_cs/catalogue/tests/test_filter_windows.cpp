// The filter windows: the value condition and the query chooser, the
// operation-kind list with its limit, and the two range dialogs.

#include "tvrx_cs/catalogue/FiltersRegistration.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "tvrx_cs/catalogue/FrmSpr.h"
#include "tvrx_cs/catalogue/RangeDialogs.h"
#include "tvrx_cs/catalogue/VidOperFrm.h"

#include "testing/CompanyDb.h"
#include "client/DBPool.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Drives the filter dialogs without a user: SetUp replaces the modal runner and the message
// responder, so a dialog that would block is handed to onDialog and each message is recorded in
// shown and answered with answer. A test sets onDialog, calls the entry point, clicks the dialog's
// own buttons inside the callback and then checks the returned code and the stored result. The two
// range dialogs are built directly and take their data from target callbacks instead. Runner,
// responder, saved list and lots-expiry target outlive a test, so they are reset around each one.
// The query chooser has its own fixture because it needs a real database.
class FilterWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads onDialog when a dialog opens, so a test may assign it after SetUp. With
        // none assigned the dialog counts as cancelled (0).
        m_runner = tvrx::SetModalRunner([this](QDialog &d) { return onDialog ? onDialog(d) : 0; });
        m_messages = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            shown << r.text;
            return answer;
        });
        // The saved list is read back through ReadVidOperList, so entries left by another test
        // would change the counts checked here.
        tvrx::SaveVidOperList({});
    }
    void TearDown() override
    {
        // Both replacements capture this fixture; left installed, they would be called after it is
        // destroyed.
        tvrx::SetModalRunner(m_runner);
        tvrx::SetMessageResponder(m_messages);
        tvrx::LotsExpiryMode() = false;
        // The target set by the date test holds references to that test's local variables, so it
        // must not survive the test.
        tvrx::SetLotsExpiryTarget({});
    }
    std::function<int(QDialog &)> onDialog;
    QStringList shown;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

private:
    tvrx::TTvrxSession m_session;
    // Declared after m_session, so it is constructed later and destroyed earlier: the scope never
    // refers to a dead session.
    tvrx::TTvrxSessionScope m_currentSession{m_session};
    tvrx::TModalRunner m_runner;
    tvrx::TMessageResponder m_messages;
};

TEST_F(FilterWindowsTest, TheValueConditionNeedsAValueUnlessTheFilterIsCleared)
{
    // A refused OK leaves the dialog open with result 0, the same code as a cancel, so only the
    // recorded message tells the two apart.
    const struct {
        const char *name;
        const char *typed;
        const char *button; // BitBtn1 OK, BitBtn3 "Снять отбор", none: cancelled
        int result;
        bool refused;
    } cases[] = {
        {"OK", "ПРОДАЖА", "BitBtn1", 1, false},
        {"blanks only", "   ", "BitBtn1", 0, true},
        {"cleared with an empty value", "", "BitBtn3", -1, false},
        {"cancelled", "ПРОДАЖА", "", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        onDialog = [&](QDialog &d) {
            // Casting to a reference throws std::bad_cast if another dialog opens, where a pointer
            // would be dereferenced as null.
            auto &f = dynamic_cast<tvrx::TFrmSpr &>(d);
            EXPECT_TRUE(f.PartButton->isChecked());  // a fragment, as given
            EXPECT_TRUE(f.ExceptButton->isChecked()); // excluding, as given
            f.Ed_value->setText(QString::fromUtf8(c.typed));
            // Set in every case, against the starting FullMatch of false, so the condition shows
            // afterwards whether the dialog's state was copied back.
            f.FullButton->setChecked(true);
            // An empty name has the terminating zero as its first character, so nothing is clicked
            // and the result stays 0.
            if (*c.button == 'B')
                (QString::fromLatin1(c.button) == "BitBtn1" ? f.BitBtn1 : f.BitBtn3)->click();
            return d.result();
        };
        tvrx::TValueCondition condition{"старое", false, true};
        EXPECT_EQ(tvrx::EnterValueCondition("SELECT 1", condition), c.result);
        EXPECT_EQ(shown, c.refused ? QStringList{"Введите значение!"} : QStringList{});
        // Both 1 and -1 write the condition back, so clearing the filter also stores the empty
        // value; 0 must leave the caller's condition untouched.
        if (c.result != 0) {
            EXPECT_EQ(condition.Value, QString::fromUtf8(c.typed));
            EXPECT_TRUE(condition.FullMatch);
            EXPECT_TRUE(condition.Exclude);
        } else {
            EXPECT_EQ(condition.Value, "старое");
            EXPECT_FALSE(condition.FullMatch);
        }
    }
}

TEST_F(FilterWindowsTest, TheListRefusesTheFortySecondEntryClearly)
{
    // Has to come before RunMenuOperation below, which reaches the dialog only by the name
    // "ChooseVidOpers".
    tvrx::RegisterCatalogueFilters();
    bool asked = false;
    onDialog = [&](QDialog &d) {
        // A pointer cast here, since the value dialog would arrive through the same callback if
        // the insert button opened it; asked records that.
        auto *list = dynamic_cast<tvrx::TFrmVidOper *>(&d);
        if (!list) {
            asked = true;
            return 0;
        }
        auto &w = *list;
        EXPECT_FALSE(w.BitBtn1->isEnabled()); // nothing checked yet
        // Fills the list exactly to its limit with ВИД 00 to ВИД 40. Even numbers are full
        // matches, only number 3 is excluded, and all are checked, which is what enables OK.
        for (int i = 0; i < tvrx::MaxVidOperItems; ++i)
            EXPECT_TRUE(w.AddItem({QStringLiteral("ВИД %1").arg(i, 2, 10, QLatin1Char('0')), i % 2 == 0, i == 3, true}));
        EXPECT_TRUE(w.BitBtn1->isEnabled());
        EXPECT_TRUE(shown.isEmpty());
        // The 42nd: refused with the message, the value dialog is not shown.
        w.Tb_ins->click();
        EXPECT_FALSE(asked);
        EXPECT_FALSE(w.AddItem({"ЛИШНИЙ", true, false, true}));
        // The same text twice: once from the insert button and once from the direct AddItem call.
        EXPECT_EQ(shown, (QStringList{tvrx::VidOperLimitText(), tvrx::VidOperLimitText()}));
        EXPECT_EQ(w.ListView->topLevelItemCount(), 41);
        w.BitBtn1->click();
        return d.result();
    };
    EXPECT_EQ(tvrx::RunMenuOperation("ChooseVidOpers", {nullptr, nullptr, {}}).toInt(), 1);
    const QList<tvrx::TVidOperItem> saved = tvrx::ReadVidOperList();
    ASSERT_EQ(saved.size(), 41);
    EXPECT_EQ(saved[3].Name, "ВИД 03");
    EXPECT_TRUE(saved[3].Exclude);
    // "=" marks a full match, a bare name a fragment and "кроме" an exclusion. Number 3 is odd and
    // excluded, hence "кроме ВИД 03" without "=".
    EXPECT_TRUE(tvrx::OtborValues().OpKindListText.startsWith("=ВИД 00,ВИД 01,=ВИД 02,кроме ВИД 03,"));
}

TEST_F(FilterWindowsTest, CancelAnsweredNoSavesTheListAndEditingKeepsTheCheck)
{
    // The only entry is unchecked, so OK starts disabled and the kept check state can be verified
    // at the end.
    tvrx::SaveVidOperList({{"ПРОДАЖА", true, false, false}});
    answer = QMessageBox::No;
    onDialog = [&](QDialog &d) {
        // Both dialogs pass through this callback: the click on tb_edit below opens the value
        // dialog while the list's own call is still running.
        if (auto *value = dynamic_cast<tvrx::TFrmSpr *>(&d)) {
            EXPECT_EQ(value->Ed_value->text(), "ПРОДАЖА");
            EXPECT_TRUE(value->FullButton->isChecked());
            value->Ed_value->setText("ВОЗВРАТ");
            value->ExceptButton->setChecked(true);
            value->BitBtn1->click();
            return d.result();
        }
        auto &w = dynamic_cast<tvrx::TFrmVidOper &>(d);
        EXPECT_FALSE(w.BitBtn1->isEnabled());
        w.ListView->setCurrentItem(w.ListView->topLevelItem(0));
        w.tb_edit->click();
        EXPECT_EQ(w.ListView->topLevelItem(0)->text(2), "искл.");
        // Cancel with a changed list asks whether to leave without saving; the answer No therefore
        // saves.
        w.BitBtn2->click();
        return d.result();
    };
    // The result is 0 although the list was saved, so a caller can't conclude from 0 that nothing
    // changed.
    EXPECT_EQ(tvrx::ChooseVidOpers(), 0);
    EXPECT_EQ(shown, QStringList{"Выйти без сохранения?"});
    const QList<tvrx::TVidOperItem> saved = tvrx::ReadVidOperList();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].Name, "ВОЗВРАТ");
    EXPECT_TRUE(saved[0].Exclude);
    EXPECT_FALSE(saved[0].Checked);
}

TEST_F(FilterWindowsTest, TheNumberRangeIsAppliedAsTheFilterTakesIt)
{
    struct Applied {
        double low, high;
    };
    std::vector<Applied> applied;
    bool on = false;
    tvrx::TSumRangeTarget target;
    // Captured by reference, so each case decides through on whether the dialog sees an active
    // filter.
    target.isOn = [&] { return on; };
    target.read = [](double &low, double &high) {
        low = 10;
        high = 20;
    };
    target.apply = [&](double low, double high) { applied.push_back({low, high}); };
    // The limits are moved by 1e-10 around zero: 0 to 0 becomes -1e-10 to 1e-10, which still
    // catches zero, while 0 to 100 becomes 1e-10 to 100, which leaves zero out.
    const struct {
        const char *name;
        const char *low, *high;
        bool on;
        bool refused;
        double wantLow, wantHigh; // NaN: nothing applied
    } cases[] = {
        {"zero only", "0", "0", false, false, -1e-10, 1e-10},
        {"above zero", "0", "100", false, false, 1e-10, 100},
        {"text counts as 0", "сто", "5", false, false, 1e-10, 5},
        {"low above high", "9", "5", false, true, NAN, NAN},
        {"unchanged while on", nullptr, nullptr, true, false, NAN, NAN},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        applied.clear();
        shown.clear();
        on = c.on;
        tvrx::Tselectsum dialog(1, target);
        EXPECT_EQ(dialog.windowTitle(), "Отбор строк отчета по сумме в строке");
        EXPECT_EQ(dialog.BitBtnClear->isEnabled(), c.on);
        if (c.low) {
            dialog.Edit1->setText(QString::fromUtf8(c.low));
            dialog.Edit2->setText(QString::fromUtf8(c.high));
            // QLineEdit emits textEdited only for typing, not for setText, so it is emitted by
            // hand. In the last case it is not sent, and OK closes without applying anything.
            emit dialog.Edit1->textEdited(dialog.Edit1->text());
        }
        dialog.BitBtnOk->click();
        EXPECT_EQ(dialog.result(), c.refused ? 0 : int(QDialog::Accepted));
        EXPECT_EQ(shown, c.refused ? QStringList{"Начальное значение больше конечного"} : QStringList{});
        // NaN is unequal even to itself, so the marker has to be tested with isnan.
        if (std::isnan(c.wantLow)) {
            EXPECT_TRUE(applied.empty());
        } else {
            ASSERT_EQ(applied.size(), 1u);
            EXPECT_DOUBLE_EQ(applied[0].low, c.wantLow);
            EXPECT_DOUBLE_EQ(applied[0].high, c.wantHigh);
        }
    }
}

TEST_F(FilterWindowsTest, TheDateRangeIsClampedToTheOpenPeriod)
{
    tvrx::ClosedPeriodDate() = QDate(2026, 4, 1);
    // Only the right "ClosePeriod" is denied, which makes the closed date binding for this user.
    tvrx::SetFunctionRightCheck([](const QString &f) { return f != "ClosePeriod"; });
    std::vector<std::pair<QDate, QDate>> applied;
    bool switchedOff = false;
    tvrx::LotsExpiryMode() = true;
    // Every new dialog reads its range from here again, so a start clamped in one dialog does not
    // carry over to the next.
    tvrx::SetLotsExpiryTarget({[](QDate &s, QDate &e) {
                                   s = QDate(2026, 1, 10);
                                   e = QDate(2026, 5, 31);
                               },
                               [&](const QDate &s, const QDate &e) { applied.push_back({s, e}); },
                               [&] { switchedOff = true; }});
    {
        tvrx::TSelectDiap dialog(0);
        EXPECT_EQ(dialog.windowTitle(), "Введите сроки годности для отбора");
        EXPECT_FALSE(dialog.BtnEmpty->isEnabled());
        EXPECT_EQ(dialog.DateStart->date(), QDate(2026, 1, 10));
        // The start of 10.01 lies before the closed date 01.04 and is moved up to it; the end of
        // 31.05 stays.
        dialog.BitBtnOk->click();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.DateStart->date(), QDate(2026, 4, 1));
    }
    EXPECT_EQ(shown, QStringList{"Для Вас закрыт доступ к периоду с датой меньше 01.04.2026,"
                                 "поэтому диапазон будет ограничен"});
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], std::make_pair(QDate(2026, 4, 1), QDate(2026, 5, 31)));

    // An end before the closed date too: refused, nothing applied.
    shown.clear();
    applied.clear();
    {
        tvrx::TSelectDiap dialog(0);
        dialog.DateEnd->setDate(QDate(2026, 3, 1));
        dialog.BitBtnOk->click();
        EXPECT_EQ(dialog.result(), 0);
        // First the notice that the range is limited, then the refusal, because the start clamped
        // to 01.04 now lies after the end of 01.03.
        EXPECT_EQ(shown.size(), 2);
        EXPECT_EQ(shown.value(1), "Дата начала больше даты конца");
        dialog.BitBtnCancel->click();
    }
    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(switchedOff);

    // With the right the range stays as chosen.
    tvrx::SetFunctionRightCheck({});
    shown.clear();
    {
        tvrx::TSelectDiap dialog(0);
        dialog.BitBtnOk->click();
    }
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].first, QDate(2026, 1, 10));
}

class FilterQueryChooserTest : public marel::testing::CompanyDbTest {};

TEST_P(FilterQueryChooserTest, TheFirstColumnOfTheChosenRowComesBackAsText)
{
    // PickValueFromQuery is given only the query text, so the pool must be set up from the test
    // database before the first call.
    tvrx::InitDatabasePool(2, db());
    db().exec("INSERT INTO VID_OPER (SIGNIFIC) VALUES ('ВОЗВРАТ'), ('ПРОДАЖА')");
    // This fixture doesn't replace the runner, so the test keeps the previous one and puts it back
    // itself.
    const tvrx::TModalRunner previous = tvrx::SetModalRunner([](QDialog &d) {
        auto &f = dynamic_cast<tvrx::TFrm_spr &>(d);
        EXPECT_EQ(f.windowTitle(), "Выберите значение из справочника");
        // Accepting without moving the cursor takes the first row, so the ORDER BY in the second
        // query decides that ВОЗВРАТ comes back.
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(tvrx::PickValueFromQuery("SELECT 42 AS N, 'x' AS T"), "42");
    EXPECT_EQ(tvrx::PickValueFromQuery("SELECT SIGNIFIC AS \"Тип операции\" FROM VID_OPER ORDER BY SIGNIFIC"), "ВОЗВРАТ");
    tvrx::SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    // Null, not merely empty, separates a cancelled choice from a chosen row whose text is empty.
    EXPECT_TRUE(tvrx::PickValueFromQuery("SELECT 42 AS N").isNull());
    tvrx::SetModalRunner(previous);
    tvrx::FreeDatabasePool();
}

// TEST_P bodies run only for an instantiated suite; this line supplies the engines.
MAREL_DB_ENGINES(FilterQueryChooserTest);

} // namespace
