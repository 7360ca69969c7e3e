// The payment register's commands offscreen over saved invoices and their
// payments: deleting a payment unpays its invoice, the marks show in the row
// and go only where the user agreed, a payment deleted on another
// workstation changes nothing, the correction opens the payment or the paid
// document, the paid-documents panes and the contract-number filter.

#include "tvrx_cs/registers/ChartWindow.h"
#include "tvrx_cs/registers/PaidDocumentsPanes.h"
#include "tvrx_cs/registers/PaymentRegisterTools.h"
#include "tvrx_cs/registers/PaymentRegisterWindow.h"
#include "tvrx_cs/registers/PaymentRowDelegate.h"
#include "tvrx_cs/printforms/catalogue/ReportForm.h"
#include "tvrx_cs/printforms/catalogue/tests/PlaceReports.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "server/payments/tests/PaymentsDb.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/RegisterDeletion.h"
#include "tvrx_cs/shell/FrmCbBox.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <array>
#include <QTabBar>
#include <QTimer>
#include <QtTest/QTest>
#include <QImage>
#include <QPixmap>

using namespace tvrx;

namespace {

using PayMenuRights = std::function<bool(const QString &)>;

// The returned predicate is what open() hands to the form as its source of rights. It grants every
// code not listed, so an empty list grants everything. The list is captured by value because the
// form keeps asking after the temporary passed in here is gone.
PayMenuRights allRightsBut(const QStringList &refused)
{
    return [refused](const QString &code) { return !refused.contains(code); };
}

// Fixture shared by the register tests. The forms read the filter menu and filter values through
// pointers to its members, and every message the form puts up lands in messages while answer
// decides the confirmations. Forms made by open() therefore have to be gone before the fixture is.
class PaymentRegisterMenuTest : public pay_testing::PaymentsDbTest {
protected:
    void SetUp() override
    {
        PaymentsDbTest::SetUp();
        // A skip or fatal failure in the base SetUp() merely returns from that function, so
        // without this check the rest would run without a prepared database. Each derived SetUp()
        // repeats it for the same reason.
        if (IsSkipped() || HasFatalFailure())
            return;
        menu.SetEnabled(QStringLiteral("N66"), false); // every date
        // Stands in for the message boxes, which would otherwise wait for a user. Each text is
        // recorded in order. A confirmation gets whatever answer holds at that moment, so a test
        // can change its mind between commands; plain notices get Ok regardless.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return r.kind == TMsgKind::Confirmation ? answer : QMessageBox::Ok;
        });
        // Settings written to the workstation's ini file by an earlier test would otherwise shape
        // the form opened in this one.
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
    }
    void TearDown() override
    {
        // The responder captured this, so it is dropped before the fixture goes away.
        SetMessageResponder({});
        PaymentsDbTest::TearDown();
    }
    // Opens a shown form with the events of its opening already handled, so a test can look at
    // rows and visibility straight away. Calling it twice in one test gives a second form over the
    // same database, filter menu and filter values.
    std::unique_ptr<TForm101> open(PayMenuRights allowed = allRightsBut({}))
    {
        auto form = std::make_unique<TForm101>(
            db(),
            [this] {
                // The inputs are built anew on each call, but point at the fixture's own menu and
                // values. A change in either is therefore seen the next time the form asks,
                // without reopening the form.
                TPaymentFilterInputs in;
                in.menu = &menu;
                in.values = &values;
                in.allWarehouses = true;
                return in;
            },
            std::move(allowed));
        form->show();
        QApplication::processEvents();
        return form;
    }
    // A receipt paying Quantity of an invoice of 3; the invoice in Doc.
    int payInvoice(double quantity, int *doc = nullptr)
    {
        // The invoice has one line of 3 pieces of A1, so rec[0] is the record being paid. A
        // quantity of 3 pays it in full and 1 leaves it partly paid; the panes test shows these
        // two as "+" and "Ч".
        const QList<qint64> rec = invoice({{"A1", 3}}, doc);
        EXPECT_EQ(pay_testing::pay(db(), {pay_testing::paidLine(1, rec[0], "A1", quantity, sclad[0])}).returnValue, 0);
        return lastPayment();
    }
    // A receipt of no goods, cash or bank.
    int payNothing(bool bank)
    {
        EXPECT_EQ(pay_testing::pay(db(), {}, {{"not_nal", bank}, {"sum_por", 50}}).returnValue, 0);
        return lastPayment();
    }
    // Takes the highest key as the payment just made, so it has to be read before another payment
    // is added.
    int lastPayment() { return db().scalar("SELECT MAX(UNICUM_PLT) FROM SCL_PLAT").toInt(); }
    // Puts the list's cursor on a payment, the row the commands then work on. ASSERT needs a void
    // function and leaves just this helper: after a failed locate the calling test goes on with
    // the cursor not on the payment wanted.
    static void select(TForm101 &form, int plt)
    {
        ASSERT_TRUE(form.listData().locate(QStringLiteral("UNICUM_PLT"), plt)) << plt;
    }
    // Reads the keys in list order by walking the cursor over the rows, and so leaves it on the
    // last one. A test that needs a particular current row has to check it before this call or
    // select() it again afterwards.
    static QList<int> listed(TForm101 &form)
    {
        QList<int> ids;
        mrl::data::SqlDataSet &rows = form.listData();
        for (int r = 0; r < rows.rowCount(); ++r) {
            rows.setCurrentRow(r);
            ids << rows.fieldByName(QStringLiteral("UNICUM_PLT")).value().toInt();
        }
        return ids;
    }
    // Finds a command by its object name. A missing one is reported as a failure and still
    // returned as null, which run() tolerates.
    static QAction *item(TForm101 &form, const char *name)
    {
        QAction *a = form.findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Triggers the command as a click would, then handles pending events so that its effects are
    // in place before the checks. A disabled action ignores trigger(), which is how the rights
    // tests see a refused command do nothing.
    static void run(TForm101 &form, const char *name)
    {
        if (QAction *a = item(form, name))
            a->trigger();
        QApplication::processEvents();
    }
    // The marked payments as the database has them, not as the list shows them. No mark gives an
    // empty string and one mark gives just its key, so the result can be compared with
    // QString::number().
    QString marks() { return rowsOf("SELECT UNICUM_PLT FROM SCL_PLAT WHERE OTMETKA = :t ORDER BY 1", {{"t", true}}); }
    // The two payment flags of an invoice as text. A fully paid invoice reads "true false", an
    // unpaid one "false false", and an invoice that no longer exists gives an empty string.
    QString paidMarks(int doc)
    {
        return rowsOf("SELECT OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}});
    }

    // Declared before the scope below, which refers to it: members are built in this order and
    // destroyed in the reverse one.
    TClientSession session;
    TCurrentSessionScope currentSession{session};
    TFilterMenuState menu;
    TOtborValues values;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

// The stored reports of places 20 + tab: under "Печать отчета" of the
// popup and in the print popup after its own items.
TEST_P(PaymentRegisterMenuTest, StoredReportsOfTheTabsPlace)
{
    QList<QVariant> ran;
    // Each report that runs adds its parameter to ran instead of being looked at by a user. ran is
    // declared first because the callback holds a reference to it.
    const tvrx::testing::TStoredReportsScope reports(
        db(), params(), [&ran](TFReportForm &report) { ran << report.Params().GetParam("РеестрПлатЗакл"); });
    mrl::db::Database d = db();
    // Places 20 to 26 give one report for each of the tabs 0 to 6, so a report shown under the
    // wrong tab is recognised by its caption.
    tvrx::testing::AddPlaceReports(d, 20, 26);
    auto form = open();
    auto *popup = form->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    auto *print = form->findChild<QMenu *>(QStringLiteral("PopupMenuPrint"));
    QAction *item = form->findChild<QAction *>(QStringLiteral("NFastRep"));
    ASSERT_TRUE(popup && print && item);
    QList<QVariant> tabs;
    for (int tab = 0; tab < form->tabs()->count() && tab <= 6; ++tab) {
        SCOPED_TRACE(tab);
        form->tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        const QString report = tvrx::testing::PlaceReportCaption(20 + tab);
        // Both menus are announced twice because their report items are filled in on opening.
        // Items added again instead of replaced would make the lists below longer than one report.
        for (int opened = 0; opened < 2; ++opened) {
            emit popup->aboutToShow();
            emit print->aboutToShow();
        }
        EXPECT_TRUE(item->isVisible());
        ASSERT_NE(item->menu(), nullptr);
        EXPECT_EQ(tvrx::testing::ReportItemsOf(*item->menu()), QStringList{report});
        EXPECT_EQ(tvrx::testing::ReportItemsOf(*print), QStringList({QStringLiteral("-"), report}));
        // The report is the last item of the print popup, after the separator. Running it on tab
        // 3, for example, has to add 3 to ran, which is compared with the tab numbers at the end.
        print->actions().last()->trigger();
        tabs << tab;
    }
    // The loop also stops when the form has fewer tabs, so the count is checked separately;
    // otherwise ran and tabs would agree on a shorter list.
    EXPECT_EQ(tabs.size(), 7);
    EXPECT_EQ(ran, tabs);
}

TEST_P(PaymentRegisterMenuTest, DeletingAPaymentUnpaysItsInvoice)
{
    // Each case has its own rights, answer and setting. Lacking DElPlatWithNakl gives a refusal
    // naming the invoice and no question, while lacking DELETE_PLATDOC gives no message at all. A
    // closed question and Cancel both have to leave the payment alone.
    const struct {
        const char *what;
        const char *item;
        PayMenuRights rights;
        QMessageBox::StandardButton answer;
        bool withDocuments; // the setting DelLinkedNakl
        bool deleted;
        bool asked;
        bool refusedForInvoice;
    } cases[] = {
        {"closed question", "N17", allRightsBut({}), QMessageBox::NoButton, false, false, true, false},
        {"cancelled", "N24", allRightsBut({}), QMessageBox::Cancel, false, false, true, false},
        {"pays an invoice", "N17", allRightsBut({"DElPlatWithNakl"}), QMessageBox::Ok, false, false, false, true},
        {"no delete right", "N17", allRightsBut({"DELETE_PLATDOC"}), QMessageBox::Ok, false, false, false, false},
        {"popup", "N17", allRightsBut({}), QMessageBox::Ok, false, true, true, false},
        {"Корр", "N24", allRightsBut({}), QMessageBox::Ok, false, true, true, false},
        {"with its invoice", "N17", allRightsBut({}), QMessageBox::Ok, true, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int doc = 0;
        const int plt = payInvoice(3, &doc);
        // A second payment that no case touches. It has to stay in the list, so a command that
        // removed more than the selected row would be noticed.
        const int other = payNothing(true);
        ASSERT_EQ(paidMarks(doc), "true false");
        ProgramSettings().registers.DelLinkedNakl = c.withDocuments;
        const auto form = open(c.rights);
        select(*form, plt);
        messages.clear();
        answer = c.answer;
        run(*form, c.item);
        // The setting is global to the program, so it is put back before the checks and cannot
        // reach the next case or another test.
        ProgramSettings().registers.DelLinkedNakl = false;

        // The texts are compared in order: the payment's question comes first, the goods
        // document's second. One answer serves both, which is why the setting is combined with Ok
        // alone.
        QStringList expected;
        if (c.asked)
            expected << QStringLiteral("Удалить платежный документ?");
        if (c.withDocuments)
            expected << QStringLiteral("Удалить соответствующий товарный документ?");
        if (c.refusedForInvoice)
            expected << QStringLiteral("Есть накладная ном-%1, дата-15.03.2026 (уник.ном.-%2) по платежу. Удаление запрещено!!!")
                            .arg(db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toString())
                            .arg(doc);
        EXPECT_EQ(messages, expected);
        EXPECT_EQ(listed(*form).contains(plt), !c.deleted);
        EXPECT_TRUE(listed(*form).contains(other));
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_PLAT WHERE UNICUM_PLT = :p", {{"p", plt}}).toInt(), c.deleted ? 0 : 1);
        // Three outcomes: the invoice deleted too leaves no row, hence the empty string; the
        // payment alone deleted turns "true false" into "false false"; a payment that was kept
        // leaves the invoice paid.
        EXPECT_EQ(paidMarks(doc), c.withDocuments ? "" : c.deleted ? "false false" : "true false");
        expectPaidEqualsPayments();
    }
    expectLedgerEqualsBalances();
}

TEST_P(PaymentRegisterMenuTest, MarksShowInTheRowAndGoOnlyAfterOk)
{
    const int cash = payNothing(false);
    const int bank = payNothing(true);
    const auto form = open();
    // Reads the mark as the list shows it. The field belongs to the current row, so this moves the
    // cursor to the payment first.
    const auto shown = [&form](int plt) {
        select(*form, plt);
        return form->listData().fieldByName(QStringLiteral("OTMETKA")).displayText();
    };

    // One payment, in place, and back.
    select(*form, bank);
    run(*form, "N23");
    EXPECT_EQ(marks(), QString::number(bank));
    EXPECT_EQ(form->listData().rowCount(), 2);
    EXPECT_EQ(shown(bank), "+");
    // Drawn on aqua while the cursor is on another row; the other on white.
    const auto background = [&form](int plt) {
        // The row is looked up with rowValue(), which leaves the cursor where it is. Selecting the
        // payment instead would swap its colours and spoil the sample.
        mrl::data::SqlDataSet &rows = form->listData();
        int row = -1;
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.rowValue(r, rows.fieldByName(QStringLiteral("UNICUM_PLT")).slot()).toInt() == plt)
                row = r;
        const QRect cell = form->list()->visualRect(form->list()->model()->index(row, 0));
        // Samples one pixel just inside the cell's left edge, at half height, to hit the
        // background and not the text. The mask drops the alpha byte, so the result compares with
        // plain RGB values such as 0x00FFFF.
        return form->list()->viewport()->grab().toImage().pixelColor(cell.left() + 1, cell.center().y()).rgb() & 0xFFFFFF;
    };
    select(*form, cash);
    QApplication::processEvents();
    EXPECT_EQ(background(bank), 0x00FFFFu);
    select(*form, bank);
    QApplication::processEvents();
    EXPECT_EQ(background(cash), 0xFFFFFFu);
    run(*form, "N18");
    EXPECT_EQ(marks(), "");
    EXPECT_EQ(shown(bank), "");

    // The tab "КасПрих": its payments only, and only on OK.
    form->tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    // Makes sure the bank payment is out of the list before everything listed is marked; the check
    // for a single marked key below depends on it.
    ASSERT_EQ(listed(*form), QList<int>{cash});
    // Closing the question and answering No both have to leave the marks empty, although the
    // question is put each time.
    for (const QMessageBox::StandardButton a : {QMessageBox::NoButton, QMessageBox::No}) {
        answer = a;
        messages.clear();
        run(*form, "N27");
        EXPECT_EQ(messages, QStringList{"Вы действительно хотите отметить все документа данного отбора реестра?"});
        EXPECT_EQ(marks(), "");
    }
    answer = QMessageBox::Ok;
    run(*form, "N27");
    // The bank payment is not on this tab and stays unmarked, so the command follows the list and
    // not the whole table.
    EXPECT_EQ(marks(), QString::number(cash));
    EXPECT_EQ(shown(cash), "+");
    run(*form, "N28");
    EXPECT_EQ(marks(), "");
}

TEST_P(PaymentRegisterMenuTest, RefreshShowsNewPaymentsAndKeepsTheRow)
{
    const int first = payNothing(true);
    const int second = payNothing(false);
    const auto form = open();
    form->changePanel()->show(); // a change was announced
    select(*form, first);
    // Added after the form opened, so the list does not have it until N16 reads the rows again.
    const int added = payNothing(true);
    run(*form, "N16");
    EXPECT_EQ(listed(*form).size(), 3);
    EXPECT_TRUE(listed(*form).contains(added));
    EXPECT_TRUE(listed(*form).contains(second));
    // The last row, which a plain reopen would leave.
    const int last = listed(*form).back();
    run(*form, "N16");
    // No select() is needed before the second refresh, since listed() left the cursor on the last
    // row. With three payments that is index 2, and the key is compared as well because an index
    // alone could point to another payment.
    EXPECT_EQ(form->listData().currentRow(), 2);
    EXPECT_EQ(form->listData().fieldByName(QStringLiteral("UNICUM_PLT")).value().toInt(), last);
    EXPECT_FALSE(form->changePanel()->isVisibleTo(form.get()));
}

TEST_P(PaymentRegisterMenuTest, ThePopupsKeysWorkInTheWindow)
{
    const int plt = payNothing(true);
    const auto form = open();
    // Qt delivers shortcuts to the active window, and the list needs the focus for the key clicks
    // below to reach the popup's actions.
    QApplication::setActiveWindow(form.get());
    form->list()->setFocus();
    QApplication::processEvents();
    select(*form, plt);
    // The same key works both ways: on an unmarked payment Ctrl+0 sets the mark, and pressed again
    // it takes the mark off.
    QTest::keyClick(form->list(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(marks(), QString::number(plt));
    QTest::keyClick(form->list(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(marks(), "");
    int opened = 0;
    // Replaces the opening of the payment by a counter. The registration is global and the lambda
    // refers to a local variable, so it has to be taken back before the test returns.
    RegisterMenuOperation(QStringLiteral("OpenPaymentForEdit"), [&opened](const TMenuCall &) {
        ++opened;
        return QVariant();
    });
    QTest::keyClick(form->list(), Qt::Key_F4);
    EXPECT_EQ(opened, 1);
    UnregisterMenuOperation(QStringLiteral("OpenPaymentForEdit"));
}

TEST_P(PaymentRegisterMenuTest, MarkItemsFollowTheRights)
{
    const int plt = payNothing(true);
    const struct {
        const char *what;
        QStringList refused;
        bool mark, unmark;
    } cases[] = {
        {"all", {}, true, true},
        {"no marking", {"OTMET_PLATDOC"}, false, true},
        {"no unmarking", {"SNYAT_OTMET_PLATDOC"}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto form = open(allRightsBut(c.refused));
        // Taking the mark off a single payment, N18, goes with the right to mark. The right to
        // unmark governs N28 alone, the item that clears the marks of the whole list.
        for (const char *name : {"N23", "N18", "N27"})
            EXPECT_EQ(item(*form, name)->isEnabled(), c.mark) << name;
        EXPECT_EQ(item(*form, "N28")->isEnabled(), c.unmark);
        select(*form, plt);
        run(*form, "N23");
        EXPECT_EQ(marks(), c.mark ? QString::number(plt) : QString());
        // The cases share one payment, so its mark is cleared for the next one to start unmarked.
        db().exec("UPDATE SCL_PLAT SET OTMETKA = :f", {{"f", false}});
    }
}

TEST_P(PaymentRegisterMenuTest, APaymentDeletedElsewhereChangesNothing)
{
    // Marking and correction report the missing record at once. Deletion puts its question first
    // and finds the record gone after the OK, hence two texts there.
    const struct {
        const char *item;
        QStringList said;
    } cases[] = {
        {"N23", {RecordGoneText()}},
        {"N17", {"Удалить платежный документ?", RecordGoneText()}},
        {"N15", {RecordGoneText()}},
    };
    int opened = 0;
    RegisterMenuOperation(QStringLiteral("OpenPaymentForEdit"), [&opened](const TMenuCall &) {
        ++opened;
        return QVariant();
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // Every case needs a payment of its own, since the previous one has really been deleted.
        const int gone = payNothing(true);
        const auto form = open();
        select(*form, gone);
        // Another workstation deletes it.
        mrl::db::Database other = db().clone(QStringLiteral("other_workstation"));
        // Deleted through a second connection behind the form's back: the form's list keeps the
        // row, and the cursor is still on it when the command runs.
        other.exec("DELETE FROM SCL_PLAT WHERE UNICUM_PLT = :p", {{"p", gone}});
        other.remove();
        // Taken after the foreign deletion, so any difference found later is the command's own
        // doing, such as a changed mark or a row put back.
        const QString before = rowsOf("SELECT UNICUM_PLT, OTMETKA FROM SCL_PLAT ORDER BY 1");
        messages.clear();
        run(*form, c.item);
        EXPECT_EQ(messages, c.said);
        EXPECT_EQ(rowsOf("SELECT UNICUM_PLT, OTMETKA FROM SCL_PLAT ORDER BY 1"), before);
    }
    EXPECT_EQ(opened, 0);
    UnregisterMenuOperation(QStringLiteral("OpenPaymentForEdit"));
}

TEST_P(PaymentRegisterMenuTest, CorrectionOpensThePaymentOrThePaidDocument)
{
    int doc = 0;
    const int plt = payInvoice(3, &doc);
    // Both operations record their arguments instead of opening a window. This shows which of the
    // two was called and with which key.
    QList<QVariantList> payments, documents;
    RegisterMenuOperation(QStringLiteral("OpenPaymentForEdit"), [&payments](const TMenuCall &c) {
        payments << c.args;
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("CorrectDocFromRegister"), [&documents](const TMenuCall &c) {
        documents << c.args;
        return QVariant();
    });
    // The right CORR_OTMPLATDOC matters for a marked payment only: without it an unmarked payment
    // still opens and a marked one is refused with a message.
    const struct {
        const char *what;
        bool marked;
        QStringList refused;
        bool opens;
    } cases[] = {
        {"unmarked", false, {"CORR_OTMPLATDOC"}, true},
        {"marked, no right", true, {"CORR_OTMPLATDOC"}, false},
        {"marked, with the right", true, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the form is opened, so that the list reads the mark together with the row.
        db().exec("UPDATE SCL_PLAT SET OTMETKA = :m", {{"m", c.marked}});
        const auto form = open(allRightsBut(c.refused));
        select(*form, plt);
        payments.clear();
        messages.clear();
        run(*form, "MenuItem1");
        // The outer list holds calls and the inner one the arguments of a call, so this expects
        // exactly one call with three arguments, or none.
        const QList<QVariantList> expected = c.opens ? QList<QVariantList>{{plt, true, true}} : QList<QVariantList>{};
        EXPECT_EQ(payments, expected);
        EXPECT_EQ(messages, c.opens ? QStringList{} : QStringList{"Вам не разрешается доступ к данной функции программы!"});
    }

    // From the paid document's pane its goods document is corrected.
    const auto form = open();
    form->menuItem(QStringLiteral("NPlatDoc"))->setChecked(true);
    select(*form, plt);
    mrl::ui::DataGrid *grid = form->paidDocuments()->documentGrid();
    // Asking for the context menu on the documents grid ties the popup's commands to that grid.
    // N15 then corrects the goods document and leaves the payment alone. The popup itself is not
    // needed open and is hidden again.
    emit grid->customContextMenuRequested({});
    if (QMenu *popup = form->findChild<QMenu *>(QStringLiteral("PopupMenu1")))
        popup->hide();
    payments.clear();
    run(*form, "N15");
    EXPECT_EQ(documents, QList<QVariantList>{{doc}});
    EXPECT_TRUE(payments.isEmpty());
    UnregisterMenuOperation(QStringLiteral("OpenPaymentForEdit"));
    UnregisterMenuOperation(QStringLiteral("CorrectDocFromRegister"));
}

TEST_P(PaymentRegisterMenuTest, PaidDocumentPanesShowTheDocumentAndItsLines)
{
    const struct {
        double paid;
        const char *state;
    } cases[] = {{3, "+"}, {1, "Ч"}};
    // Pairs of payment and invoice keys, in the order of cases, so that index i names the same
    // case in both lists.
    QList<std::pair<int, int>> made;
    for (const auto &c : cases) {
        int doc = 0;
        // The braces evaluate from left to right, so payInvoice() has already filled doc when the
        // pair reads it.
        made << std::pair{payInvoice(c.paid, &doc), doc};
    }
    const auto form = open();
    TPaidDocumentsPanes *panes = form->paidDocuments();
    EXPECT_FALSE(panes->isVisibleTo(form.get()));
    // Nothing is queried for the panes while they are hidden; checking NPlatDoc both shows them
    // and opens their data.
    EXPECT_FALSE(panes->documentData().isActive());
    form->menuItem(QStringLiteral("NPlatDoc"))->setChecked(true);
    EXPECT_TRUE(panes->isVisibleTo(form.get()));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].state);
        // Moving to another payment is all it takes to reload both panes, first the document and
        // then its lines.
        select(*form, made[i].first);
        QApplication::processEvents();
        mrl::data::SqlDataSet &d = panes->documentData();
        ASSERT_EQ(d.rowCount(), 1);
        EXPECT_EQ(panes->currentDocument(), made[i].second);
        EXPECT_EQ(d.fieldByName(QStringLiteral("O")).displayText(), QString::fromUtf8(cases[i].state));
        mrl::data::SqlDataSet &lines = panes->linesData();
        ASSERT_EQ(lines.rowCount(), 1);
        EXPECT_EQ(lines.fieldByName(QStringLiteral("NAME_PREDM")).value().toString().trimmed(), "A1");
        // KOLC_OPL is the quantity paid by this payment, not the quantity on the invoice: the
        // second invoice has 3 pieces and shows 1 here.
        EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("KOLC_OPL")).value().toDouble(), cases[i].paid);
        // A column the user hid stays hidden for the next payment's document.
        if (i == 0) {
            d.fieldByName(QStringLiteral("ORGANIZNKL")).setVisible(false);
            lines.fieldByName(QStringLiteral("NAME_ARTIC")).setVisible(false);
        } else {
            EXPECT_FALSE(d.fieldByName(QStringLiteral("ORGANIZNKL")).isVisible());
            EXPECT_FALSE(lines.fieldByName(QStringLiteral("NAME_ARTIC")).isVisible());
            EXPECT_TRUE(lines.fieldByName(QStringLiteral("NAME_PREDM")).isVisible());
        }
    }
    // A payment of no goods has no document.
    const int none = payNothing(true);
    form->ReopenRegister();
    select(*form, none);
    QApplication::processEvents();
    // Either a closed query or an open one without rows will do; currentDocument() has to be 0 in
    // both cases.
    EXPECT_FALSE(panes->documentData().isActive() && panes->documentData().rowCount() > 0);
    EXPECT_EQ(panes->currentDocument(), 0);
    form->menuItem(QStringLiteral("NPlatDoc"))->setChecked(false);
    EXPECT_FALSE(panes->documentData().isActive());

    // The paid goods stay open for the documents while their own pane is hidden.
    form->menuItem(QStringLiteral("NPlatDoc"))->setChecked(true);
    // The paid goods data has two users, its own pane under N19 and the documents pane under
    // NPlatDoc. Hiding the first alone leaves the data open and the document found; hiding the
    // second as well closes it.
    select(*form, made[0].first);
    form->menuItem(QStringLiteral("N19"))->setChecked(false);
    EXPECT_TRUE(form->paidGoodsData().isActive());
    EXPECT_EQ(panes->currentDocument(), made[0].second);
    form->menuItem(QStringLiteral("NPlatDoc"))->setChecked(false);
    EXPECT_FALSE(form->paidGoodsData().isActive());
}

TEST_P(PaymentRegisterMenuTest, PaneSumsAreEmptyUnderPaymentsForAUserWithoutPrices)
{
    int doc = 0;
    const int plt = payInvoice(3, &doc);
    // The sums are blank in one combination only: a user without ShowUchPrices looking at an
    // outgoing payment. A receipt shows them to the same user, and the right shows them
    // everywhere.
    const struct {
        const char *what;
        bool seesPrices, receipt, sumsShown;
    } cases[] = {
        {"receipt", false, true, true},
        {"payment", false, false, false},
        {"payment, prices seen", true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // One payment is turned from receipt into outgoing payment and back, so the direction and
        // the right are all that differs between the cases.
        db().exec("UPDATE SCL_PLAT SET TYPE_POR = :r", {{"r", c.receipt}});
        const auto form = open(allRightsBut(c.seesPrices ? QStringList{} : QStringList{"ShowUchPrices"}));
        form->menuItem(QStringLiteral("NPlatDoc"))->setChecked(true);
        select(*form, plt);
        QApplication::processEvents();
        TPaidDocumentsPanes *panes = form->paidDocuments();
        // With the document known to be in the pane, a null sum below means a withheld value and
        // not a missing row.
        ASSERT_EQ(panes->currentDocument(), doc);
        EXPECT_EQ(!panes->documentData().fieldByName(QStringLiteral("SUM_POR")).value().isNull(), c.sumsShown);
        for (const char *sum : {"CENA_PREDM", "SUM_PREDM", "SUM_OPL"})
            EXPECT_EQ(!panes->linesData().fieldByName(QLatin1String(sum)).value().isNull(), c.sumsShown) << sum;
        for (const char *sum : {"SUM_PREDM", "SUM_VALUT"})
            EXPECT_EQ(!form->paidGoodsData().fieldByName(QLatin1String(sum)).value().isNull(), c.sumsShown) << sum;
        // What was paid stays readable.
        EXPECT_DOUBLE_EQ(panes->linesData().fieldByName(QStringLiteral("KOLC_OPL")).value().toDouble(), 3);
    }
}

// Answers the next combo question: Text, then the button (OK, cancel or "Снять отбор").
void answerComboBox(const QString &text, int button)
{
    // Has to be called before the command that asks: the box does not exist yet, and the timer
    // fires once events are handled with the box already open. Text and button are copied because
    // this function has returned by then. Buttons are 0 for OK, 1 for cancel and anything else for
    // delete.
    QTimer::singleShot(0, [text, button] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<TFrmCbBox *>(w); box && box->isVisible()) {
                box->ComboBox()->setEditText(text);
                (button == 0 ? box->BtnOk() : button == 1 ? box->BtnCancel() : box->BtnDelete())->click();
                return;
            }
    });
}

TEST_P(PaymentRegisterMenuTest, ContractNumberFilter)
{
    const int linked = payNothing(true);
    const int loose = payNothing(true);
    // Links go by creation time and author: the two must differ in time.
    db().exec("UPDATE SCL_PLAT SET CREATEDATE = :t WHERE UNICUM_PLT = :p",
              {{"t", QDateTime(QDate(2026, 3, 1), QTime(9, 0))}, {"p", loose}});
    db().exec("DROP TABLE IF EXISTS CRM_DOGOVOR_SCLDOC");
    db().exec("CREATE TABLE CRM_DOGOVOR_SCLDOC (DS_ID int, DS_TYPE int, DS_CREATEDATE timestamp,"
              " DS_FAMILY varchar(20), DS_DG_NUMBER int, DS_DG_DOPNUMBER varchar(10))");
    // Creation time and author are copied from the payment itself, which is what ties the link to
    // it. The contract is number 7 with the additional number Б, entered in the filter as "7/Б".
    db().exec("INSERT INTO CRM_DOGOVOR_SCLDOC SELECT 1, 3, CREATEDATE, FAMILY, 7, 'Б' FROM SCL_PLAT WHERE UNICUM_PLT = :p",
              {{"p", linked}});
    const auto form = open();
    QAction *contract = item(*form, "NDog");
    ASSERT_TRUE(contract->isVisible());
    const QList<int> all{linked, loose};
    // The steps build on each other. A number that is not numeric gives a message and sets no
    // filter, "7/Б" leaves the linked payment, cancelling "8" keeps that filter, accepting "8"
    // finds nothing, and removing the filter brings both payments back.
    const struct {
        const char *text;
        int button; // 0 OK, 1 cancel, 2 "Снять отбор"
        QStringList said;
        bool checked;
        QList<int> rows;
    } steps[] = {
        {"abc/1", 0, {"Номер договора \"abc\" должен быть числом"}, false, all},
        {"7/Б", 0, {}, true, {linked}},
        {"8", 1, {}, true, {linked}},
        {"8", 0, {}, true, {}},
        {"", 2, {}, false, all},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.text);
        messages.clear();
        answerComboBox(QString::fromUtf8(s.text), s.button);
        contract->trigger();
        QApplication::processEvents();
        EXPECT_EQ(messages, s.said);
        EXPECT_EQ(contract->isChecked(), s.checked);
        EXPECT_EQ(listed(*form), s.rows);
    }
}

// Layouts kept in the company database.
class PaymentRegisterLayoutTest : public PaymentRegisterMenuTest {
protected:
    void SetUp() override
    {
        PaymentRegisterMenuTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InitDatabasePool(2, db());
        m_folder = qEnvironmentVariable("MAREL_TEST_SANDBOX") + QStringLiteral("/client-payment-register");
        QDir().mkpath(m_folder);
        Config().clientFolder = m_folder;
        // Switches layouts over to the database, where the tests find them in scl_tabscl. Written
        // after clientFolder has been pointed at the sandbox, which TearDown() removes again.
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
    }
    void TearDown() override
    {
        // The pool was filled from the fixture's database, so it is released before the base class
        // takes that database down.
        FreeDatabasePool();
        QDir(m_folder).removeRecursively();
        PaymentRegisterMenuTest::TearDown();
    }
    QString m_folder;
};

TEST_P(PaymentRegisterLayoutTest, PaidDocumentPanesKeepLayoutsOfTheirOwn)
{
    const int plt = payInvoice(3);
    {
        // This form lives in its own block and is destroyed before the next one opens. What the
        // second form shows can then come from storage alone.
        const auto form = open();
        form->menuItem(QStringLiteral("NPlatDoc"))->setChecked(true);
        select(*form, plt);
        QApplication::processEvents();
        form->paidDocuments()->documentData().fieldByName(QStringLiteral("N_PLAT_POR")).setVisible(false);
        form->SaveSettings();
    }
    // Two layouts are expected, one for each pane. The other pattern has to match nothing, so the
    // panes may not store a layout under a name beginning with ReestrNakl.
    EXPECT_EQ(rowsOf("SELECT DISTINCT tablename FROM scl_tabscl WHERE tablename LIKE 'ReestrPlatNakl%'"
                     " OR tablename LIKE 'ReestrNakl%' ORDER BY 1"),
              "ReestrPlatNakl0 | ReestrPlatNaklMove0");
    const auto form = open();
    EXPECT_TRUE(form->menuItem(QStringLiteral("NPlatDoc"))->isChecked());
    select(*form, plt);
    QApplication::processEvents();
    EXPECT_FALSE(form->paidDocuments()->documentData().fieldByName(QStringLiteral("N_PLAT_POR")).isVisible());
    EXPECT_TRUE(form->paidDocuments()->documentData().fieldByName(QStringLiteral("TYPE_DOC")).isVisible());
}

// Three payments whose date, number, organisation and sum orders differ.
class PaymentRegisterToolsTest : public PaymentRegisterLayoutTest {
protected:
    void SetUp() override
    {
        PaymentRegisterLayoutTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The indices in ids follow this table. Days 10, 11, 12 give the order 0, 2, 1. Numbers
        // and sums both rise over 1, 2, 0. By organisation and then date it is 2, 1, 0, as the two
        // Альфа rows come before Бета and day 11 before day 12.
        const struct {
            int number;
            int day;
            const char *name;
            double sum;
        } rows[] = {{3, 10, "Бета", 30}, {1, 12, "Альфа", 10}, {2, 11, "Альфа", 20}};
        for (const auto &r : rows) {
            // Cash receipts, so the three payments are listed on tab 1 as well as on the first
            // tab.
            const int plt = payNothing(false);
            db().exec(QStringLiteral("UPDATE SCL_PLAT SET N_PLAT_POR = :n, DATE_P_POR = :d, L_NAME_POR = :o, SUM_POR = :s"
                                     " WHERE UNICUM_PLT = :p"),
                      {{"n", r.number}, {"d", QDateTime(QDate(2026, 3, r.day), QTime())}, {"o", QString::fromUtf8(r.name)},
                       {"s", r.sum}, {"p", plt}});
            ids << plt;
        }
    }
    // The payments in list order by their index in Ids.
    QList<int> order(TForm101 &form)
    {
        // Translates keys into indices so that expected orders can be written as constants. Like
        // listed(), it leaves the cursor on the last row.
        QList<int> at;
        for (int plt : listed(form))
            at << int(ids.indexOf(plt));
        return at;
    }
    static void selectColumn(TForm101 &form, const char *name)
    {
        // The column commands act on the grid's selected field, so this has to run before them.
        // The name is read back without regard to case to make sure the grid accepted the column.
        form.listData().setCurrentRow(0);
        form.list()->setSelectedField(&form.listData().fieldByName(QLatin1String(name)));
        ASSERT_EQ(form.list()->selectedField()->name().toUpper(), QString::fromLatin1(name).toUpper());
    }
    QList<int> ids;
};

TEST_P(PaymentRegisterToolsTest, SortItemsAndColumnOrderGiveTheRowOrder)
{
    const auto form = open();
    int opened = 0;
    // Counts reopenings, because the order of rows cannot tell a list read again from one left
    // untouched.
    QObject::connect(form.get(), &TForm101::registerOpened, [&opened] { ++opened; });
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    // Each step starts from the state the previous one left. Ordering by a column keeps the combo
    // at 2, and repeating it reverses 1, 2, 0 into 0, 2, 1. A computed column is ignored without a
    // reopening, and choosing N26 again then counts as a change because it ends the column order.
    const struct {
        const char *what;
        const char *item;
        const char *column; // selected for NORDERBY
        QList<int> rows;
        int combo;
        bool reopened;
    } steps[] = {
        {"by number", "N8", nullptr, {1, 2, 0}, 1, true},
        {"by organisation, then date", "N26", nullptr, {2, 1, 0}, 2, true},
        {"the same again does nothing", "N26", nullptr, {2, 1, 0}, 2, false},
        {"by the sum column", "NORDERBY", "SUM_POR", {1, 2, 0}, 2, true},
        {"the same column turns round", "NORDERBY", "SUM_POR", {0, 2, 1}, 2, true},
        {"a computed column is no order", "NORDERBY", "D_POR", {0, 2, 1}, 2, false},
        {"the sort drops the column order", "N26", nullptr, {2, 1, 0}, 2, true},
        {"by date", "N7", nullptr, {0, 2, 1}, 0, true},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        if (s.column)
            selectColumn(*form, s.column);
        opened = 0;
        run(*form, s.item);
        EXPECT_EQ(opened > 0, s.reopened);
        EXPECT_EQ(order(*form), s.rows);
        EXPECT_EQ(combo->currentIndex(), s.combo);
        // The three menu items mirror the combo: N7 stands for index 0, N8 for 1 and N26 for 2,
        // with exactly one checked.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(item(*form, std::array{"N7", "N8", "N26"}[k])->isChecked(), k == s.combo) << k;
    }
    // The combo itself drops the column order too.
    selectColumn(*form, "SUM_POR");
    run(*form, "NORDERBY");
    ASSERT_EQ(order(*form), (QList<int>{1, 2, 0}));
    // By number these rows read 1, 2, 0, just as they do by sum. It is the switch to dates below,
    // giving 0, 2, 1, that shows the column order is gone.
    combo->setCurrentIndex(1);
    EXPECT_EQ(order(*form), (QList<int>{1, 2, 0}));
    combo->setCurrentIndex(0);
    EXPECT_EQ(order(*form), (QList<int>{0, 2, 1}));
    EXPECT_TRUE(item(*form, "N7")->isChecked());
}

TEST_P(PaymentRegisterToolsTest, ColumnItemsFollowTheSelectedColumn)
{
    const auto form = open();
    QMenu *popup = form->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    ASSERT_NE(popup, nullptr);
    const struct {
        const char *column;
        bool orderShown;
    } cases[] = {{"SUM_POR", true}, {"D_POR", false}, {"namep_user", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        selectColumn(*form, c.column);
        form->list()->setFocus();
        QApplication::processEvents();
        // The item texts and their visibility are set when the popup announces itself, so the
        // signal is emitted without opening the menu.
        emit popup->aboutToShow();
        const QString label = form->listData().fieldByName(QLatin1String(c.column)).displayLabel();
        EXPECT_EQ(item(*form, "NFind")->text(), QStringLiteral("Найти значение ") + label);
        EXPECT_TRUE(item(*form, "NFind")->isVisible());
        EXPECT_EQ(item(*form, "NORDERBY")->isVisible(), c.orderShown);
        if (c.orderShown) {
            EXPECT_EQ(item(*form, "NORDERBY")->text(), QStringLiteral("Упорядочить по ") + label);
        }
        // Ctrl+D and Ctrl+F keep working on the next column.
        emit popup->aboutToHide();
        // Hiding the popup has to bring the item back even after a computed column hid it, since
        // Qt does not fire the shortcut of an invisible action.
        EXPECT_TRUE(item(*form, "NORDERBY")->isVisible());
    }
    // The search pops up the main window's search menu; the register prints
    // itself, the payment form waits for its file, entries for their commands.
    EXPECT_TRUE(item(*form, "N3")->isVisible());
    for (const char *shown : {"N2", "NPrintReestr"})
        EXPECT_TRUE(item(*form, shown)->isVisible()) << shown;
    // NFastRep is hidden here because this test adds no stored reports; the test that adds them
    // expects it visible.
    for (const char *hidden : {"NFastRep", "nbuh", "nallbuh", "NPRIntDoc", "Nviewprintdoc"})
        EXPECT_FALSE(item(*form, hidden)->isVisible()) << hidden;
    // The colouring rules' editor, since the company database keeps them.
    EXPECT_TRUE(item(*form, "NSetDraw")->isVisible());
}

TEST_P(PaymentRegisterToolsTest, HiddenColumnStaysHiddenAndTemplatesBringLayoutsBack)
{
    const auto visible = [](TForm101 &form, const char *column) {
        return form.listData().fieldByName(QLatin1String(column)).isVisible();
    };
    {
        const auto form = open();
        selectColumn(*form, "N_PLAT_POR");
        // Hides the selected column. The checks that follow cover two ways of reading the rows
        // again, a refresh and a change of tab, and neither may bring the column back.
        run(*form, "N29");
        EXPECT_FALSE(visible(*form, "N_PLAT_POR"));
        run(*form, "N16");
        EXPECT_FALSE(visible(*form, "N_PLAT_POR"));
        form->tabs()->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_FALSE(visible(*form, "N_PLAT_POR"));
        EXPECT_TRUE(visible(*form, "SUM_POR"));
        // The paid goods reopen for every payment.
        select(*form, ids[0]);
        form->paidGoodsData().fieldByName(QStringLiteral("KOLC_PREDM")).setVisible(false);
        select(*form, ids[2]);
        EXPECT_FALSE(form->paidGoodsData().fieldByName(QStringLiteral("KOLC_PREDM")).isVisible());
        run(*form, "N12"); // template "1" without the number
        form->SaveSettings();
    }
    const auto form = open();
    // The tab is restored along with the layout: the first form was saved while on tab 1.
    EXPECT_EQ(form->currentPage(), 1);
    EXPECT_FALSE(visible(*form, "N_PLAT_POR"));
    EXPECT_FALSE(form->paidGoodsData().fieldByName(QStringLiteral("KOLC_PREDM")).isVisible());
    EXPECT_TRUE(form->paidGoodsData().fieldByName(QStringLiteral("NAME_PREDM")).isVisible());
    // Back to the standard layout, which overrides the one just restored. The refresh after it
    // makes sure the hidden state does not return with the next reading of the rows.
    run(*form, "NStandSetupJournal");
    EXPECT_TRUE(visible(*form, "N_PLAT_POR"));
    // The kind column only where both kinds are listed.
    EXPECT_FALSE(visible(*form, "D_POR"));
    run(*form, "N16");
    EXPECT_TRUE(visible(*form, "N_PLAT_POR"));
    // Applies template "1", saved by the first form while the number column was hidden, so that
    // column disappears again.
    run(*form, "N11");
    EXPECT_FALSE(visible(*form, "N_PLAT_POR"));
    EXPECT_TRUE(visible(*form, "SUM_POR"));
    run(*form, "N21"); // template "2" was never saved: nothing changes
    EXPECT_FALSE(visible(*form, "N_PLAT_POR"));
}

TEST_P(PaymentRegisterToolsTest, SettingsMenuNeedsItsRight)
{
    const struct {
        const char *what;
        bool right;
        int page;
        bool prepaymentsShown;
    } cases[] = {{"refused", false, 0, false}, {"bank payments", true, 5, false}, {"cash receipts", true, 1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto form = open(allRightsBut(c.right ? QStringList() : QStringList{QStringLiteral("ZAKRYTFORM")}));
        form->tabs()->setCurrentIndex(c.page);
        QApplication::processEvents();
        // The menu item and the button lead to the same menu and have to obey the same right, so
        // each case goes through both.
        for (const bool button : {false, true}) {
            messages.clear();
            if (button)
                form->findChild<QToolButton *>(QStringLiteral("Button5"))->click();
            else
                run(*form, "N1");
            QApplication::processEvents();
            EXPECT_EQ(messages, c.right ? QStringList() : QStringList{PaymentSettingsRefusalText()});
            EXPECT_EQ(form->settingsMenu()->isVisible(), c.right);
            if (c.right) {
                // Checked only when the menu opened; a refused user does not get to see its items.
                EXPECT_EQ(form->menuItem(QStringLiteral("NShowAvans"))->isVisible(), c.prepaymentsShown);
            }
            // Closed again so that the next pass cannot find the menu still open from this one.
            form->settingsMenu()->hide();
        }
    }
    EXPECT_EQ(PaymentSettingsRefusalText(),
              QStringLiteral("Для открытия другого окна нет необходимости закрывать это, работа при этом замедляется, "
                             "поэтому Вам не разрешается закрывать это окно!"));
}

TEST_P(PaymentRegisterToolsTest, ChartOpensOnTheList)
{
    int charts = 0;
    QList<int> drawn;
    // Replaces the modal run of dialogs, so a chart returns at once instead of waiting to be
    // closed. Any other dialog would be accepted without being counted. The lambda refers to
    // locals, which is why the runner is reset before they go out of scope.
    SetModalRunner([&](QDialog &dialog) {
        if (auto *chart = qobject_cast<TGraphForm *>(&dialog)) {
            ++charts;
            drawn << int(chart->drawn().size());
        }
        return int(QDialog::Accepted);
    });
    const auto form = open();
    select(*form, ids[1]);
    run(*form, "N14");
    form->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    SetModalRunner({});
    EXPECT_EQ(charts, 2);
    // Both ways of opening the chart have to draw all three payments, one value for each.
    EXPECT_EQ(drawn, (QList<int>{3, 3}));
    // The chart reads the rows without moving the list.
    EXPECT_EQ(form->listData().fieldByName(QStringLiteral("UNICUM_PLT")).value().toInt(), ids[1]);
    EXPECT_EQ(order(*form), (QList<int>{0, 2, 1}));
}

TEST_P(PaymentRegisterToolsTest, PanelHeightsKeptWhenAsked)
{
    // True comes first, so the pass with false starts with settings saved as kept and has to
    // overwrite them.
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        // Declared outside the inner block to outlive the first form, whose sizes are compared
        // with those of the second.
        QList<int> stored;
        {
            const auto form = open();
            form->menuItem(QStringLiteral("NSaverazmer"))->setChecked(keep);
            form->menuItem(QStringLiteral("N20"))->setChecked(keep);
            const QList<int> now = form->panels()->sizes();
            const int total = now.value(0) + now.value(1);
            // A quarter to the first panel and the rest to the second. Subtracting instead of
            // taking three quarters loses nothing to integer division: 401 gives 100 and 301.
            form->panels()->setSizes({total / 4, total - total / 4, 0});
            // Read back rather than assumed, since a splitter may adjust the requested sizes to
            // the limits of its widgets.
            stored = form->panels()->sizes();
            form->SaveSettings();
        }
        const auto form = open();
        // The check marks themselves are saved in both passes; it is the sizes alone that depend
        // on NSaverazmer.
        EXPECT_EQ(form->menuItem(QStringLiteral("NSaverazmer"))->isChecked(), keep);
        EXPECT_EQ(form->menuItem(QStringLiteral("N20"))->isChecked(), keep);
        EXPECT_EQ(form->panels()->sizes() == stored, keep) << form->panels()->sizes().value(0) << " " << stored.value(0);
    }
}

} // namespace

TEST(PaymentRowColours, MarkedOnAquaReceiptsInMaroonSwappedWhenSelected)
{
    constexpr quint32 aqua = 0x00FFFF, white = 0xFFFFFF, maroon = 0x800000, black = 0;
    // A receipt has a maroon font, a mark an aqua background, and selection swaps the two: a
    // marked payment goes from black on aqua to aqua on black. With showMarks off, a marked
    // payment keeps the white background.
    const struct {
        bool marked, receipt, selected, showMarks;
        quint32 font, background;
    } cases[] = {
        {false, true, false, true, maroon, white},  {false, false, false, true, black, white},
        {true, true, false, true, maroon, aqua},    {true, false, false, false, black, white},
        {true, false, true, true, aqua, black},     {false, true, true, true, white, maroon},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.marked << c.receipt << c.selected << c.showMarks);
        const TCellColours got = PaymentRowColours(c.marked, c.receipt, c.selected, c.showMarks);
        EXPECT_EQ(got.font, c.font);
        EXPECT_EQ(got.background, c.background);
    }
}

// Tests written with TEST_P run only for fixtures that are instantiated. This is not inherited, so
// each of the derived fixtures needs a line of its own.
MAREL_DB_ENGINES(PaymentRegisterMenuTest);
MAREL_DB_ENGINES(PaymentRegisterLayoutTest);
MAREL_DB_ENGINES(PaymentRegisterToolsTest);
