// What another workstation's payment change does to each tab of the
// payment register, by the kind bits of the change and the filter.

#include "tvrx_cs/registers/model/PaymentRegister.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// One bit for each pairing of cash or bank with receipt or payment. The tests pass them to
// PaymentRegisterChangeAction, which also weighs the tab, the filter and automatic refresh. The
// rights to open a tab are checked apart from this.
constexpr quint32 CashIn = 1u << 20, CashOut = 1u << 21, BankIn = 1u << 22, BankOut = 1u << 23;

TEST(PaymentRegisterChanges, EachTabTakesItsOwnKinds)
{
    // The tabs that take a change of the kind: Все КасПрих КасРасх КассВсе БнкПрих БнкРасх БанкВсе.
    const struct {
        const char *kind;
        quint32 flags;
        // Entries left out of an initializer are false, so a tab added to the register is expected
        // to drop every change until its column is filled in.
        bool tabs[PaymentRegisterPageCount];
    } cases[] = {
        {"cash receipt", CashIn, {true, true, false, true, false, false, false}},
        {"cash payment", CashOut, {true, false, true, true, false, false, false}},
        {"bank receipt", BankIn, {true, false, false, false, true, false, true}},
        {"bank payment", BankOut, {true, false, false, false, false, true, true}},
        {"other bits only", 1u << 3, {true, false, false, false, false, false, false}},
    };
    for (const auto &c : cases)
        for (int page = 0; page < PaymentRegisterPageCount; ++page) {
            SCOPED_TRACE(std::string(c.kind) + " on tab " + std::to_string(page));
            // Filter match and automatic refresh are both true here, which leaves the kind alone
            // to decide.
            EXPECT_EQ(PaymentRegisterChangeAction(page, c.flags, true, true),
                      c.tabs[page] ? TRegisterChange::Refresh : TRegisterChange::Drop);
        }
}

TEST(PaymentRegisterChanges, FilterAndAutomaticRefresh)
{
    // Tab 0 takes every kind, so only the failed filter match can drop this change.
    EXPECT_EQ(PaymentRegisterChangeAction(0, BankIn, false, true), TRegisterChange::Drop);
    EXPECT_EQ(PaymentRegisterChangeAction(4, BankIn, true, false), TRegisterChange::Notice);
    // The kind still counts with refresh off: the cash receipts tab gives no notice of a bank
    // receipt.
    EXPECT_EQ(PaymentRegisterChangeAction(1, BankIn, true, false), TRegisterChange::Drop);
}

TEST(PaymentRegisterChanges, TabRights)
{
    const struct {
        const char *denied;
        // A tab that mixes kinds needs the rights of all of them. Tab 3 closes without N20 or
        // without N21, and tab 0 without any one right named here.
        bool tabs[PaymentRegisterPageCount];
    } cases[] = {
        {"", {true, true, true, true, true, true, true}},
        {"Nplat", {false, false, false, false, false, false, false}},
        {"N20", {false, false, true, false, true, true, true}},
        {"N21", {false, true, false, false, true, true, true}},
        {"N97", {false, true, true, true, false, false, false}},
    };
    for (const auto &c : cases)
        for (int page = 0; page < PaymentRegisterPageCount; ++page) {
            SCOPED_TRACE(std::string(c.denied) + " denied, tab " + std::to_string(page));
            EXPECT_EQ(PaymentRegisterTabAllowed(page, [&c](const QString &r) { return r != QLatin1String(c.denied); }),
                      c.tabs[page]);
        }
    // Tabs run from 0 to 6, so 7 is refused before any right matters.
    EXPECT_FALSE(PaymentRegisterTabAllowed(7, {}));
}

} // namespace
