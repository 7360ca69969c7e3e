// The payment register offscreen on the demo company: the totals lines
// equal the sums of the payments read one by one, on every tab; the list
// holds the same payments; a refused tab keeps the register where it was.

#include "tvrx_cs/registers/FilterPhraseDialog.h"
#include "tvrx_cs/registers/PaymentRegisterWindow.h"

#include "client/ClientSession.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>

using namespace tvrx;

namespace {

// One row of SCL_PLAT as the tests need it. Rows are built by position, so the field order must
// follow the column order of the SELECT in SetUp.
struct DemoPayment {
    bool receipt, bank, marked;
    int number;
    double sum, tax, notGoods;
};

// Besides the window's surroundings, the fixture keeps its own copy of the payments, read by a
// plain query. Expected counts and sums come from that copy and not from the register's own query,
// so an error in the register's filter cannot hide in both sides of a comparison.
class PaymentRegisterWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        menu.SetEnabled(QStringLiteral("N66"), false); // every date
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        // The saved tab and switches are dropped, so each window starts from its defaults.
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        // The order of the columns is the order of DemoPayment's fields; change both together.
        mrl::db::Query q(db(), QStringLiteral("SELECT TYPE_POR, NOT_NAL, OTMETKA, N_PLAT_POR, SUM_POR, NALOG_POR,"
                                              " NOTOVAROST FROM SCL_PLAT"));
        q.exec();
        while (q.next())
            payments << DemoPayment{q.value(0).toBool(),   q.value(1).toBool(),   q.value(2).toBool(),
                                    q.value(3).toInt(),    q.value(4).toDouble(), q.value(5).toDouble(),
                                    q.value(6).toDouble()};
    }
    void TearDown() override
    {
        // The responder holds a pointer to this fixture and must be gone before the fixture is.
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    // Opens the register with a check of rights: the function gets the name of a right and answers
    // whether the user has it. Without an argument every right is granted.
    std::unique_ptr<TForm101> open(std::function<bool(const QString &)> allowed = {})
    {
        if (!allowed)
            allowed = [](const QString &) { return true; };
        auto form = std::make_unique<TForm101>(
            db(),
            [this] {
                TPaymentFilterInputs in;
                in.menu = &menu;
                in.values = &values;
                in.allWarehouses = true;
                return in;
            },
            allowed);
        form->show();
        // Lets queued work of the shown window finish before a test looks at it.
        QApplication::processEvents();
        return form;
    }

    TClientSession session;
    TCurrentSessionScope currentSession{session};
    TFilterMenuState menu;
    TOtborValues values;
    // A snapshot taken in SetUp. Tests that update SCL_PLAT afterwards change only columns not
    // kept here, so the counts made from it still hold.
    QList<DemoPayment> payments;
    QStringList messages;
};

// Guards the other tests: if the demo lost one of these kinds, their comparisons could pass on
// empty lists. Both values of bank and receipt are tried, which makes four combinations, then
// marked and unmarked, number 0, and receipts not tied to goods.
TEST_P(PaymentRegisterWindowTest, DemoHoldsEveryKindOfPayment)
{
    const auto has = [this](const std::function<bool(const DemoPayment &)> &test) {
        return std::any_of(payments.begin(), payments.end(), test);
    };
    for (const bool bank : {false, true})
        for (const bool receipt : {false, true})
            EXPECT_TRUE(has([&](const DemoPayment &p) { return p.bank == bank && p.receipt == receipt; }))
                << bank << receipt;
    EXPECT_TRUE(has([](const DemoPayment &p) { return p.marked; }));
    EXPECT_TRUE(has([](const DemoPayment &p) { return !p.marked; }));
    EXPECT_TRUE(has([](const DemoPayment &p) { return p.number == 0; }));
    EXPECT_TRUE(has([](const DemoPayment &p) { return p.receipt && p.notGoods > 0.01; }));
}

TEST_P(PaymentRegisterWindowTest, TotalsOfEveryTabAreTheSumsOfItsPayments)
{
    const auto form = open();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // The index is the page number: 0 all, 1 cash receipts, 2 cash payments, 3 all cash, 4 bank
    // receipts, 5 bank payments, 6 all bank. The loop below runs to PaymentRegisterPageCount, so a
    // new page needs its condition here, at the same place.
    const std::function<bool(const DemoPayment &)> tabs[] = {
        [](const DemoPayment &) { return true; },
        [](const DemoPayment &p) { return p.receipt && !p.bank; },
        [](const DemoPayment &p) { return !p.receipt && !p.bank; },
        [](const DemoPayment &p) { return !p.bank; },
        [](const DemoPayment &p) { return p.receipt && p.bank; },
        [](const DemoPayment &p) { return !p.receipt && p.bank; },
        [](const DemoPayment &p) { return p.bank; },
    };
    for (int page = 0; page < PaymentRegisterPageCount; ++page) {
        SCOPED_TRACE(page);
        form->tabs()->setCurrentIndex(page);
        QApplication::processEvents();
        // If the page did not change, the sums below would be compared with those of another tab,
        // so the test stops here.
        ASSERT_EQ(form->currentPage(), page);
        TPayRegisterTotals sums;
        for (const DemoPayment &p : payments) {
            if (!tabs[page](p))
                continue;
            // Receipts and payments are summed apart, each with its own tax: a receipt of 120 with
            // tax 20 adds 120 to receipts and 20 to receiptsTax and leaves the payment sums alone.
            ++sums.count;
            (p.receipt ? sums.receipts : sums.payments) += p.sum;
            (p.receipt ? sums.receiptsTax : sums.paymentsTax) += p.tax;
        }
        // The expected sums go through the same formatter as the panel, so rounding and wording
        // cannot differ and only the numbers are tested.
        EXPECT_EQ(form->totalsPanel()->text(), PaymentTotalsText(sums));
        EXPECT_EQ(form->listData().rowCount(), sums.count);
    }
    EXPECT_GT(payments.size(), 4);
}

// Without N97 the page of all kinds and page 4 are refused, while page 1 still opens. Each refusal
// gives one message.
TEST_P(PaymentRegisterWindowTest, RefusedTabKeepsTheRegister)
{
    const auto form = open([](const QString &right) { return right != QLatin1String("N97"); });
    // The saved tab "Все" needs every kind's right.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Этот реестр Вам недоступен")});
    // The first window's refusal is dropped, so the count at the end covers only the second
    // window.
    messages.clear();
    const auto cash = open([](const QString &right) { return right != QLatin1String("N97"); });
    cash->tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(cash->currentPage(), 1);
    // The tab bar has already moved when the refusal comes, so the register must put it back: both
    // the page and the tab index have to be 1 again.
    cash->tabs()->setCurrentIndex(4);
    QApplication::processEvents();
    EXPECT_EQ(cash->currentPage(), 1);
    EXPECT_EQ(cash->tabs()->currentIndex(), 1);
    // One from opening this window on the saved tab, one from tab 4.
    EXPECT_EQ(messages.count(QStringLiteral("Этот реестр Вам недоступен")), 2);
}

TEST_P(PaymentRegisterWindowTest, ClosingWithoutTheRightIsAnsweredAndCloses)
{
    const auto form = open([](const QString &right) { return right != QLatin1String("NOTZAKRREESTR"); });
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // The missing right brings up the explanation but does not block: close() still returns true.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Для открытия другого окна нет необходимости закрывать это, работа "
                                                   "при этом замедляется, поэтому Вам не разрешается закрывать это окно!")});
}

TEST_P(PaymentRegisterWindowTest, SwitchesNarrowTheListAndItsTotals)
{
    const auto form = open();
    // Counts and sums the snapshot's payments that pass a condition, as the register should after
    // a switch.
    const auto count = [this](const std::function<bool(const DemoPayment &)> &keep) {
        TPayRegisterTotals t;
        for (const DemoPayment &p : payments)
            if (keep(p)) {
                ++t.count;
                (p.receipt ? t.receipts : t.payments) += p.sum;
            }
        return t;
    };
    // Checked, the item hides payments with number 0. The list is read straight after setChecked,
    // with no event processing, so the item must refilter before the call returns.
    form->menuItem(QStringLiteral("NPLAT_0"))->setChecked(true);
    const TPayRegisterTotals numbered = count([](const DemoPayment &p) { return p.number != 0; });
    EXPECT_EQ(form->listData().rowCount(), numbered.count);
    EXPECT_EQ(form->totalsPanel()->text(), PaymentTotalsText(numbered));
    form->menuItem(QStringLiteral("NPLAT_0"))->setChecked(false);
    EXPECT_EQ(form->listData().rowCount(), payments.size());
    // The demo's receipts tied to no goods are prepayments; so is every
    // receipt that pays a bill or a later invoice, which the demo's
    // receipts of goods do not.
    const int before = form->listData().rowCount();
    form->menuItem(QStringLiteral("NShowAvans"))->setChecked(true);
    // Strictly fewer rows show that the switch does filter; the lower bound then makes sure that
    // no receipt without goods was lost.
    EXPECT_LT(form->listData().rowCount(), before);
    EXPECT_GE(form->listData().rowCount(),
              count([](const DemoPayment &p) { return p.receipt && p.notGoods > 0.01; }).count);
}

TEST_P(PaymentRegisterWindowTest, PurposeCodeAskedAndCancelled)
{
    // Payments with number 0 get the code 07, so the snapshot can tell which rows the filter must
    // find although it does not hold the code.
    db().exec(QStringLiteral("UPDATE SCL_PLAT SET CODCEL_POR = '07' WHERE N_PLAT_POR = 0"));
    const auto form = open();
    const int all = form->listData().rowCount();
    QString answer;
    bool confirm = false;
    bool exact = false;
    QStringList asked;
    // Stands in for the user at the dialog: it notes title and label, types the answer, picks
    // exact or partial and then confirms or cancels. It captures the locals above by reference, so
    // changing them between the steps changes the next reply. Other dialogs are rejected.
    SetModalRunner([&](QDialog &dialog) {
        auto *phrase = qobject_cast<TSprHtr *>(&dialog);
        if (!phrase)
            return int(QDialog::Rejected);
        asked << phrase->windowTitle() + QLatin1Char('|') + phrase->Label1()->text();
        phrase->CB_Phraz()->setEditText(answer);
        (exact ? phrase->exactButton() : phrase->partialButton())->setChecked(true);
        return int(confirm ? QDialog::Accepted : QDialog::Rejected);
    });
    QAction *item = form->menuItem(QStringLiteral("NCODCEL_POR"));
    item->setChecked(true); // cancelled: nothing changes
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(form->listData().rowCount(), all);
    confirm = true;
    answer = QStringLiteral("07");
    item->setChecked(true);
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(form->listData().rowCount(), std::count_if(payments.begin(), payments.end(), [](const DemoPayment &p) {
                  return p.number == 0;
              }));
    // Unchecking removes the filter without asking again, which the count of questions at the end
    // relies on.
    item->setChecked(false);
    EXPECT_EQ(form->listData().rowCount(), all);
    // A code in part or in full.
    db().exec(QStringLiteral("UPDATE SCL_PLAT SET CODCEL_POR = '107' WHERE N_PLAT_POR <> 0"));
    // All numbered payments now carry 107, which contains 07. With 10 payments of which 3 have
    // number 0, numbered is 7: a partial match on 07 lists all 10, an exact one only 10 - 7 = 3.
    const int numbered = all - std::count_if(payments.begin(), payments.end(), [](const DemoPayment &p) {
                             return p.number == 0;
                         });
    for (const bool full : {false, true}) {
        exact = full;
        item->setChecked(true);
        EXPECT_EQ(form->listData().rowCount(), full ? all - numbered : all) << full;
        item->setChecked(false);
    }
    // The runner refers to locals of this test and must not outlive them.
    SetModalRunner({});
    // One question for the cancelled try, one for the confirmed one and two from the loop.
    EXPECT_EQ(asked.size(), 4);
    EXPECT_EQ(asked.value(0), QStringLiteral("Отбор по коду целевого назначения|Задайте значение кода целевого назначения"));
}

// The expected totals are summed from SUMVAL_POR, the amount in the payment's own currency, once
// for USD rows and once for all rows whatever their currency.
TEST_P(PaymentRegisterWindowTest, CurrencyTotalsOfACodeOrOfAll)
{
    const auto form = open();
    form->menuItem(QStringLiteral("NITOGVALUT"))->setChecked(true);
    mrl::db::Query q(db(), QStringLiteral("SELECT TYPE_POR, COD_VALUT, SUMVAL_POR FROM SCL_PLAT"));
    q.exec();
    TPayRegisterTotals usd, all;
    while (q.next()) {
        for (TPayRegisterTotals *t : {&usd, &all}) {
            // Trimmed because the code may come back padded to the column's width.
            if (t == &usd && q.value(1).toString().trimmed() != QLatin1String("USD"))
                continue;
            ++t->count;
            (q.value(0).toBool() ? t->receipts : t->payments) += q.value(2).toDouble();
        }
    }
    form->currencyBox()->setEditText(QStringLiteral("USD"));
    // Redraws the panel for the code just typed in the box.
    form->StatusDraw();
    EXPECT_EQ(form->currencyPanel()->text(), PaymentCurrencyTotalsText(usd));
    // Without a USD payment the comparison above would hold for two empty totals.
    EXPECT_GT(usd.count, 0);
    // An empty code stands for all currencies. StatusDraw is not called this time: the panel has
    // to follow the box by itself.
    form->currencyBox()->setEditText(QString());
    EXPECT_EQ(form->currencyPanel()->text(), PaymentCurrencyTotalsText(all));
}

// The payment templates filter the register: from "Отбор по шаблонам" a
// template brings up the page of its kind with exactly its payments; the
// quick tabs of the page of all kinds list the payments that match some
// template or none.
TEST_P(PaymentRegisterWindowTest, TemplatesFilterTheListFromTheMenuAndTheQuickTabs)
{
    // The id is needed to find the template's menu action, the payee and basis to make a payment
    // that matches it.
    mrl::db::Query rent(db(), QStringLiteral("SELECT gs_id, EditKomy, EditOsnov FROM Gus_templ WHERE gs_descr = :n"));
    rent.bind(QStringLiteral("n"), QStringLiteral("Аренда"));
    rent.exec();
    ASSERT_TRUE(rent.next());
    const int rentId = rent.value(0).toInt();
    const QString payee = rent.value(1).toString(), basis = rent.value(2).toString();
    // One bank payment made from it, and a cash template that no payment matches.
    db().exec(QStringLiteral("UPDATE SCL_PLAT SET L_NAME_POR = :p, OSNOVANIE = :b, STND_UCHET = :t WHERE UNICUM_PLT ="
                             " (SELECT MIN(UNICUM_PLT) FROM SCL_PLAT WHERE TYPE_POR = :f AND NOT_NAL = :t)"),
              {{"p", payee}, {"b", basis}, {"t", true}, {"f", false}});
    // Type 0 puts this template among the cash ones, while rent belongs to the bank payments;
    // nobody in the demo is paid under this name.
    db().exec(QStringLiteral("INSERT INTO Gus_templ (gs_type, gs_descr, EditKomy) VALUES (0, 'Касса', 'Никто')"));
    // Gives the expected ids straight from the table. They are sorted, so they can be compared
    // with what listed() returns.
    const auto byHand = [this](const QString &where, const mrl::db::Params &params) {
        QList<int> ids;
        mrl::db::Query q(db());
        q.exec(QStringLiteral("SELECT UNICUM_PLT FROM SCL_PLAT WHERE ") + where + QStringLiteral(" ORDER BY UNICUM_PLT"), params);
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    };
    // The same conditions as the update above; exactly one row must meet them, or the demo already
    // held a payment like it and the lists below would be off.
    const QList<int> rentPaid = byHand(QStringLiteral("TYPE_POR = :f AND NOT_NAL = :t AND L_NAME_POR = :p AND OSNOVANIE = :b"
                                                      " AND STND_UCHET = :t"),
                                       {{"p", payee}, {"b", basis}, {"t", true}, {"f", false}});
    ASSERT_EQ(rentPaid.size(), 1);
    const QList<int> others = byHand(QStringLiteral("UNICUM_PLT <> :u"), {{"u", rentPaid.first()}});
    const auto form = open();
    // Walks the rows of the list, which moves its current row, and sorts the ids so that the
    // register's own order plays no part.
    const auto listed = [&form] {
        QList<int> ids;
        mrl::data::SqlDataSet &rows = form->listData();
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            ids << rows.fieldByName(QStringLiteral("UNICUM_PLT")).asInteger();
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    auto *filters = form->settingsMenu()->findChild<QMenu *>(QStringLiteral("NPlatOtbor"));
    ASSERT_NE(filters, nullptr);
    ASSERT_TRUE(filters->menuAction()->isVisible());
    QStringList captions;
    for (QAction *a : filters->actions())
        captions << a->text();
    // Each template is shown with a prefix for its kind, and the item that lifts the filter comes
    // last.
    EXPECT_EQ(captions, (QStringList{"РБ\\(Аренда)", "ПО\\(Касса)", "Все"}));

    // The action's name ends in the template's id. The window was on page 0, so the move to page
    // 5, bank payments, is the template's doing.
    filters->findChild<QAction *>(QStringLiteral("nNewdocOtbor%1").arg(rentId))->trigger();
    EXPECT_EQ(form->currentPage(), 5);
    EXPECT_EQ(listed(), rentPaid);
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("(РБ\\(Аренда))"))) << form->windowTitle().toStdString();
    // The name without an id is the item for all: it lifts the template but stays on page 5, so
    // the count is that of all bank payments, not of the whole register.
    filters->findChild<QAction *>(QStringLiteral("nNewdocOtbor"))->trigger();
    EXPECT_EQ(form->listData().rowCount(), byHand(QStringLiteral("TYPE_POR = :f AND NOT_NAL = :t"), {{"t", true}, {"f", false}}).size());

    // Back to the page of all kinds, the one that also offers the tabs with and without a
    // template.
    form->tabs()->setCurrentIndex(0);
    form->menuItem(QStringLiteral("NTemplShow"))->trigger();
    auto *quick = form->findChild<QTabBar *>(QStringLiteral("TabSetTempl"));
    ASSERT_TRUE(quick && quick->isVisible());
    const auto tabCaptions = [quick] {
        QStringList out;
        for (int i = 0; i < quick->count(); ++i)
            out << quick->tabText(i);
        return out;
    };
    // Three fixed tabs come first, then the templates, so rent is index 3 here.
    EXPECT_EQ(tabCaptions(), (QStringList{"Все", "С шабл.", "Без шабл.", "Аренда", "Касса"}));
    quick->setCurrentIndex(1);
    EXPECT_EQ(listed(), rentPaid);
    // The cash template matches nothing, so everything except the one rent payment has no
    // template.
    quick->setCurrentIndex(2);
    EXPECT_EQ(listed(), others);
    quick->setCurrentIndex(0);
    EXPECT_EQ(form->listData().rowCount(), payments.size());
    // A template's tab brings up its page, with that page's tabs.
    quick->setCurrentIndex(3);
    EXPECT_EQ(form->currentPage(), 5);
    // The page of one kind has no tabs for with or without and leaves out the cash template, so
    // rent moves from index 3 to 1. The check below therefore looks at the current tab's caption
    // and not at its number.
    EXPECT_EQ(tabCaptions(), (QStringList{"Все", "Аренда"}));
    EXPECT_EQ(quick->tabText(quick->currentIndex()), QStringLiteral("Аренда"));
    EXPECT_EQ(listed(), rentPaid);
    // None of the switches may have brought up a message, such as a refused page or a failed
    // query.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

} // namespace

// Runs the fixture's tests on the database engines the macro supplies; without it the TEST_P
// bodies above would have no instance to run.
MAREL_DB_ENGINES(PaymentRegisterWindowTest);
