// The proforma and payment windows as a user works them: confirmed orders
// loaded into the editor, a row cut and saved as a split; the register's
// states, colours and plan label; the payment editor's question on close;
// a payment allocated and turned into a warehouse payment by "В склад...".

#include "orders/logistics/PaymentWindows.h"
#include "orders/logistics/ProformaWindows.h"
#include "orders/logistics/ProformaCells.h"

#include "orders/frame/ColumnsSetup.h"
#include "platform/ui/DataGrid.h"

#include "server/ProcedureRegistry.h"
#include "server/orders/OrderSecurity.h"

#include "clientui/FieldSearch.h"
#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace proformawindows {

using namespace orders;

// Takes confirmed orders, proformas, payment plans and payments through their windows and checks
// the grids, the message boxes and the rows left in the database. The fixture seeds partners,
// products and two confirmed orders, and answers the boxes; small helpers add proformas and
// payments for the tests that need them. Modal dialogs are worked by a runner that a test installs
// and puts back afterwards. Amounts and sums are stored as whole ten-thousandths, so 10 * U stands
// for 10 and U / 100 for 0.01.
constexpr qint64 U = 10000;

class ProformaWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        m_boxes = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            boxes << r.text;
            // The chosen answer is given only to a box that offers it. With Yes chosen, a question
            // gets Yes, while a plain notice without that button gets OK.
            return r.buttons.testFlag(answer) ? answer : QMessageBox::Ok;
        });
        // The register windows are handed this object by reference, so it belongs to the fixture
        // and outlives the windows a test opens.
        m_otbors = std::make_unique<TGlobalOtbors>(TOtborUser{}, [](const QString &) { return QString(); });
        const int warehouse = insertWarehouse(QStringLiteral("Склад заказов"));
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1'), (2, 'A-2', 'Товар 2')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('П1', 'Поставщик', 'Т'), ('МЫ', 'Мы', 'Т')");
        // Ties the partner codes to the numbers used by the order tables: 101 is the supplier, 102
        // the organisation that pays.
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (101, 'П1'), (102, 'МЫ')");
        // The seeded warehouse's number is known only after the insert, so it is passed on into
        // the setting here.
        db().exec("INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) VALUES ('Склад', 'id_sclad', :w, 0)",
                  {{"w", QString::number(warehouse)}});
        // Order 5 gets product 1 and order 6 product 2 (order - 4). Each orders 30 and has 10
        // confirmed for 1000, so one piece costs 100.
        for (int order : {5, 6}) {
            db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut) VALUES (:s, 101, :d, '')",
                      {{"s", order}, {"d", day(1)}});
            db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (:s, :p, :a)",
                      {{"s", order}, {"p", order - 4}, {"a", 30 * U}});
            db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
                      " VALUES (:s, :p, :d, :a, :r, 0)",
                      {{"s", order}, {"p", order - 4}, {"d", day(1)}, {"a", 10 * U}, {"r", 1000 * U}});
        }
    }
    void TearDown() override
    {
        // The responder's lambda points into this fixture and must not stay installed after it.
        tvrx::SetMessageResponder(m_boxes);
        CompanyDbTest::TearDown();
    }
    static QDateTime day(int d) { return QDateTime(QDate(2026, 12, d), QTime(0, 0)); }
    static void type(QTableWidget *grid, int row, int column, const QString &text)
    {
        // Setting the item's text raises the grid's change signal, so the window handles it like
        // an edit by the user.
        grid->item(row, column)->setText(text);
        // Lets work the window has queued in answer to the edit run before the test reads the grid
        // again.
        QCoreApplication::processEvents();
    }
    static QAction *action(QWidget &w, const char *text)
    {
        for (QAction *a : w.findChildren<QAction *>())
            if (a->text() == QString::fromUtf8(text))
                return a;
        return nullptr;
    }
    // The id doubles as the document number, and the supplier is fixed at 101, the recipient of
    // the payments made by paid().
    void proforma(int id, qint64 sum, qint64 surcharge)
    {
        db().exec("INSERT INTO scm_proforma (pf_id, pf_dopnomer, pf_supplier, pf_sum, pf_date, pf_cod_valut, pf_surcharge)"
                  " VALUES (:f, :f, 101, :s, :d, '', :a)",
                  {{"f", id}, {"s", sum}, {"d", day(1)}, {"a", surcharge}});
    }
    void paid(int proforma, qint64 sum, int d)
    {
        db().exec("INSERT INTO scm_payments (spm_payer, spm_recipient, spm_date, spm_sum, spm_cod_valut, spm_sum2, spm_cod_valut2, spm_inum,"
                  " spm_snum, spm_nal) VALUES (102, 101, :d, :s, '', :s, '', 1, '1', :n)",
                  {{"d", day(d)}, {"s", sum}, {"n", false}});
        // Links the payment just inserted by taking the highest id, which holds as long as ids
        // grow and nobody else inserts in between.
        db().exec("INSERT INTO scm_pfpayment (spp_spm_id, spp_pf_id, spp_sum) VALUES ((SELECT MAX(spm_id) FROM scm_payments), :f, :s)",
                  {{"f", proforma}, {"s", sum}});
    }
    // A buyer who sees everyone's documents.
    static tvrx::TSecurityRights everything()
    {
        return tvrx::TSecurityRights::Granted(1, {{srv::orderitem::ViewOthers, {}}, {srv::orderitem::ViewOtherDepartments, {}}});
    }
    QStringList boxes;
    // Tests change this between steps to answer the next question differently; the responder reads
    // it at the moment a box appears.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    std::unique_ptr<TGlobalOtbors> m_otbors;

private:
    tvrx::TMessageResponder m_boxes;
};

TEST_P(ProformaWindowsTest, ConfirmedOrdersBecomeAProformaWithASplit)
{
    auto *editor = new TedProformaInvoice(db());
    editor->show();
    LoadProformaEditor(editor, [](TdmEditProforma &dm) { dm.LoadFromOrders({5, 6}); });
    EXPECT_EQ(editor->windowTitle(), "Создание нового счета");
    ASSERT_EQ(editor->ProductsGrid()->rowCount(), 2);
    // 6 of the first product's 10 billed.
    editor->ProductsGrid()->setCurrentCell(0, 0);
    // Only 10 were loaded, so 11 is refused with the message; the 6 typed next is taken, and the
    // product's row above follows it.
    type(editor->OrdersGrid(), 0, 5, "11");
    EXPECT_EQ(boxes.value(0), "Нельзя увеличить количество больше загруженного");
    type(editor->OrdersGrid(), 0, 5, "6");
    EXPECT_EQ(editor->ProductsGrid()->item(0, 2)->text(), "6");
    editor->NumberEdit()->setText(QStringLiteral("12"));
    // A picture is saved only when the environment variable names a file; an ordinary run goes
    // past this.
    if (const QString shot = qEnvironmentVariable("MAREL_PROFORMA_SCREENSHOT"); !shot.isEmpty()) {
        editor->resize(1100, 700);
        editor->grab().save(shot);
    }
    // Drops the message about the refused 11, so that the list below has only what saving says.
    boxes.clear();
    ASSERT_TRUE(editor->SaveProforma());
    EXPECT_EQ(boxes, QStringList({"Сохранено"}));
    EXPECT_TRUE(editor->windowTitle().startsWith("Просмотр счета "));
    // The confirmed 10 of order 5 are now two rows: 6 for 600 tied to the proforma and 4 for 400
    // still free. Order 6 was billed whole and stays one row.
    EXPECT_EQ(rowsOf("SELECT soa_suo_id, soa_amount / 10000, soa_sum / 10000, CASE WHEN soa_pf_id IS NULL THEN 0 ELSE 1 END"
                     " FROM scm_so_accepted ORDER BY soa_suo_id, soa_deliverydate"),
              "5 6 600 1 | 5 4 400 0 | 6 10 1000 1");
    // Orders with nothing left to bill: the editor goes with the message.
    auto *second = new TedProformaInvoice(db());
    // The failed load closes the editor. Without this the object could be gone before its
    // visibility is checked and before the delete below.
    second->setAttribute(Qt::WA_DeleteOnClose, false);
    // The 10 of order 6 were all billed by the first proforma, so nothing is left to load.
    EXPECT_THROW(LoadProformaEditor(second, [](TdmEditProforma &dm) { dm.LoadFromOrders({6}); }), mrl::Error);
    EXPECT_FALSE(second->isVisible());
    delete second;
    editor->close();
}

TEST_P(ProformaWindowsTest, TheRegisterShowsStatesColoursAndThePlan)
{
    // Sum 900 with a surcharge of 100 each; paid 1000, 999.99 and 1000.01.
    for (const auto &[id, sum] : {std::pair{1, 1000 * U}, std::pair{2, 999 * U + 9900}, std::pair{3, 1000 * U + 100}}) {
        proforma(id, 900 * U, 100 * U);
        paid(id, sum, 1);
    }
    db().exec("INSERT INTO scm_payshedule (sps_pf_id, sps_date, sps_sum) VALUES (1, :d, :s)", {{"d", day(1)}, {"s", 500 * U}});
    TvProformaInvoice window(db(), *m_otbors, everything(), {});
    // The window lives on the stack, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_EQ(window.Grid()->rowCount(), 3) << boxes.join(" / ").toStdString();
    QStringList states;
    for (int r = 0; r < 3; ++r)
        states << window.Grid()->item(r, 14)->text() + (window.Grid()->item(r, 0)->foreground().color() == QColor(Qt::red) ? "red" : "");
    // The payments are held against sum and surcharge together, 900 + 100 = 1000. Exactly 1000
    // gives a plus, 999.99 is only part of it, and 1000.01 gives a plus with the first column in
    // red.
    EXPECT_EQ(states, QStringList({"+", "Ч", "+red"}));
    // The plan of 500 against 900: its label red; 500 paid by the day.
    window.SelectProforma(1);
    EXPECT_EQ(window.ScheduleLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    ASSERT_EQ(window.ScheduleGrid()->rowCount(), 1);
    // 1000 was paid on the day of the plan's row, yet the row shows no more than its own 500.
    EXPECT_EQ(window.ScheduleGrid()->item(0, 2)->text(), "500.00");
    EXPECT_EQ(window.ScheduleGrid()->item(0, 3)->text(), "100");
    // The proforma has a payment linked to it, so the only box is the refusal and all three rows
    // stay.
    window.DeleteProforma();
    EXPECT_EQ(boxes, QStringList({"Счет связан с платежами\r\nУдаление не возможно"}));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_proforma"), "3");
}

TEST_P(ProformaWindowsTest, ThePlanDialogProposesTheRestAndAsksOnClose)
{
    proforma(1, 1000 * U, 0);
    TedPaymentPlan dialog(db(), 1);
    dialog.AddRow();
    type(dialog.Grid(), 0, 1, "400");
    dialog.AddRow();
    ASSERT_EQ(dialog.Grid()->rowCount(), 2);
    // The new row takes what is left: 1000 - 400 = 600, which is 60 percent.
    EXPECT_EQ(dialog.Grid()->item(1, 1)->text(), "600.00");
    EXPECT_EQ(dialog.Grid()->item(1, 2)->text(), "60");
    // Sum and percentage follow each other: 50 percent of 1000 turns the 600 into 500.
    type(dialog.Grid(), 1, 2, "50");
    EXPECT_EQ(dialog.Grid()->item(1, 1)->text(), "500.00");
    // 400 + 600.0001 is over the 1000 by the smallest storable step. The edit is refused and the
    // cell goes back to 500.00.
    type(dialog.Grid(), 1, 1, "600.0001");
    EXPECT_EQ(boxes.value(0), "Вся сумма распределена");
    EXPECT_EQ(dialog.Grid()->item(1, 1)->text(), "500.00");
    // Both rows on today: the second is moved a day on by its "..." (a
    // cancelled calendar first changes nothing), then the close saves.
    QDate shown;
    bool confirm = false;
    // Stands in for the calendar's modal loop: notes the day offered, picks tomorrow, and accepts
    // or cancels as confirm says. It captures locals by reference, so it must be replaced before
    // they go out of scope.
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &d) {
        auto *calendar = d.findChild<QCalendarWidget *>();
        shown = calendar->selectedDate();
        calendar->setSelectedDate(QDate::currentDate().addDays(1));
        return confirm ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    ASSERT_NE(dialog.DateButton(1), nullptr);
    dialog.DateButton(1)->click();
    EXPECT_EQ(dialog.Grid()->item(1, 0)->text(), DayText(QDate::currentDate()));
    confirm = true;
    dialog.DateButton(1)->click();
    tvrx::SetModalRunner(runner);
    // This is the day offered at the second click. Today shows that the tomorrow picked in the
    // cancelled calendar was not kept.
    EXPECT_EQ(shown, QDate::currentDate());
    EXPECT_EQ(dialog.Grid()->item(1, 0)->text(), DayText(QDate::currentDate().addDays(1)));
    boxes.clear();
    answer = QMessageBox::Yes;
    EXPECT_TRUE(dialog.close());
    EXPECT_EQ(boxes, QStringList({"План оплат изменился. Сохранить перед закрытием?"}));
    // 400 and 500 in ten-thousandths. The rows are sorted by date, so moving the second one a day
    // on is what fixes their order. The plan is saved although 100 of the 1000 is not planned.
    EXPECT_EQ(rowsOf("SELECT sps_sum FROM scm_payshedule ORDER BY sps_date"), "4000000 | 5000000");
}

TEST_P(ProformaWindowsTest, APaymentAllocatedAndSentToTheWarehouse)
{
    proforma(1, 600 * U, 0);
    proforma(2, 600 * U, 0);
    // Added to the general partner table only, with no row in scm_partner, so that the payer
    // chosen below is new to the orders side.
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('НОВ', 'Новая', 'Ф')");
    TViewPayments window(db(), *m_otbors, everything());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // The whole work in the editor is done in this hook, which runs inside NewPayment() further
    // down; the checks after that call see its outcome.
    window.BeforeEditorShows = [&](TfrmEdPayment &editor) {
        // Takes the place of the proforma chooser: AddProforma() below gets proforma 2 with 600 to
        // pay, without a dialog.
        editor.Choose = [](qint64, const QString &) {
            return std::optional<TPayableProforma>(TPayableProforma{2, 2, {}, {}, mrl::Fixed4::fromUnits(600 * U), {}});
        };
        editor.SumEdit()->setText(QStringLiteral("1000"));
        // setText() does not raise textEdited, which Qt keeps for typing, so it is raised by hand
        // to make the supplier's sum follow.
        emit editor.SumEdit()->textEdited(editor.SumEdit()->text());
        EXPECT_EQ(editor.SupplierSumEdit()->text(), "1000.00");
        editor.NumberEdit()->setText(QStringLiteral("17"));
        editor.SnumEdit()->setText(QStringLiteral("по счету 2"));
        // The payer from the box's list: an organisation the orders side does not know yet.
        RegisterOrderDropDownForms(db());
        // The drop-down form is looked for only after this call, and the list has to be registered
        // before it.
        editor.PayerBox()->DropDown();
        auto *list = qobject_cast<TSampleDownForm *>(editor.PayerBox()->DropDownForm());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->Grid()->dataSet()->locate(QStringLiteral("n_user"), QStringLiteral("НОВ")));
        // Closing with true takes the located row as the choice; the box then has its key and
        // shows its name.
        list->CloseUp(true);
        EXPECT_EQ(editor.PayerBox()->KeyValue().toString(), "НОВ");
        EXPECT_EQ(editor.PayerBox()->Text(), "Новая");
        editor.RecipientBox()->SelectKeyValue(QStringLiteral("П1"));
        EXPECT_EQ(editor.RecipientBox()->Text(), "Поставщик");
        editor.AddProforma();
        ASSERT_EQ(editor.LinksGrid()->rowCount(), 1);
        // The payment is 1000 but the proforma needs only 600, so 600 is allocated.
        EXPECT_EQ(editor.LinksGrid()->item(0, 1)->text(), "600.00");
        // Closing with the changes asks; Cancel keeps the editor.
        answer = QMessageBox::Cancel;
        // Cancel must leave the editor open with its changes, because the next close saves them.
        EXPECT_FALSE(editor.close());
        EXPECT_EQ(boxes.value(0), "Платеж модифицировался. Сохранить?");
        answer = QMessageBox::Yes;
        EXPECT_TRUE(editor.close());
    };
    window.NewPayment();
    ASSERT_EQ(window.Grid()->rowCount(), 1) << boxes.join(" / ").toStdString();
    // What the link left of the payment: 1000 - 600 = 400.
    EXPECT_EQ(window.Grid()->item(0, 13)->text(), "400.00"); // "Свободный остаток "
    ASSERT_EQ(window.LinksGrid()->rowCount(), 1);
    // Saving gave the new organisation its row in scm_partner; the payment points to that row, and
    // its code leads back to the one chosen.
    EXPECT_EQ(rowsOf("SELECT p.par_nuser FROM scm_payments JOIN scm_partner p ON spm_payer = p.par_id"), "НОВ");
    boxes.clear();
    window.TransferToWarehouse();
    // The number is read back instead of being written into the test, and then looked for in the
    // message, in the payment's row and in the grid.
    const QString plt = rowsOf("SELECT UNICUM_PLT FROM SCL_PLAT");
    EXPECT_EQ(boxes, QStringList({"Сформирован платеж №" + plt}));
    EXPECT_EQ(rowsOf("SELECT spm_unicum_plt FROM scm_payments"), plt);
    // The list is loaded again before the warehouse payment's number is looked for in its column.
    window.RefreshList();
    EXPECT_EQ(window.Grid()->item(0, 14)->text(), plt);
    if (const QString shot = qEnvironmentVariable("MAREL_PAYMENTS_SCREENSHOT"); !shot.isEmpty()) {
        window.resize(1300, 420);
        window.grab().save(shot);
    }
}

// Both registers keep where the user put them (forms.ini) and their grids'
// columns (columns.ini) from one opening to the next.
TEST_P(ProformaWindowsTest, TheRegistersKeepTheirPlacementAndColumns)
{
    proforma(1, 600 * U, 0);
    // Each register is built by a function because the test opens it three times, each time as a
    // new window.
    const std::vector<std::pair<const char *, std::function<QWidget *()>>> registers{
        {"Счета", [&] { return new TvProformaInvoice(db(), *m_otbors, everything(), {}); }},
        {"Платежи", [&] { return new TViewPayments(db(), *m_otbors, everything()); }},
    };
    // Whatever is not the proforma register is taken to be the payments one, without a check; a
    // third kind in the list would need its own branch here.
    const auto grid = [](QWidget *w) {
        if (auto *proformas = qobject_cast<TvProformaInvoice *>(w))
            return proformas->Grid();
        return static_cast<TViewPayments *>(w)->Grid();
    };
    for (const auto &[name, make] : registers) {
        SCOPED_TRACE(name);
        QMdiArea area;
        area.resize(1400, 900);
        area.show();
        const auto open = [&] {
            QWidget *w = make();
            QMdiSubWindow *sub = area.addSubWindow(w);
            sub->resize(760, 420); // as the main window opens its children
            w->show();
            return std::pair{w, sub};
        };
        {
            auto [w, sub] = open();
            // Differs from the 760 x 420 that open() gives, so finding it again shows that the
            // stored placement wins over the default size.
            sub->setGeometry(30, 40, 900, 500);
            grid(w)->setColumnHidden(3, true);
            grid(w)->setColumnWidth(1, 250);
            w->setAttribute(Qt::WA_DeleteOnClose);
            // The first window is closed and its frame deleted before the next is opened, so the
            // second can have the layout only from what was stored.
            sub->close();
            delete sub;
        }
        auto [w, sub] = open();
        EXPECT_EQ(sub->geometry(), QRect(30, 40, 900, 500));
        EXPECT_TRUE(grid(w)->isColumnHidden(3));
        // Column 2 was not touched: hiding column 3 must not spread to its neighbour.
        EXPECT_FALSE(grid(w)->isColumnHidden(2));
        // The width may differ by a few pixels after the reopening, so it is compared with a
        // tolerance of 15.
        EXPECT_NEAR(grid(w)->columnWidth(1), 250, 15);
        // "Настроить колонки": column 3 shown again and column 0 renamed;
        // the renamed column keeps its layout line at the next opening.
        const QString first = grid(w)->horizontalHeaderItem(0)->text();
        // Captions are read before the dialog opens, as it lists columns by caption; a hidden
        // column still has its header text.
        const QString third = grid(w)->horizontalHeaderItem(3)->text();
        const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &d) {
            auto &setup = dynamic_cast<TfrmSetupColumns &>(d);
            EXPECT_EQ(setup.windowTitle(), "Настройка колонок");
            for (int row = 0; row < setup.List()->count(); ++row) {
                QListWidgetItem *item = setup.List()->item(row);
                if (item->text() == third)
                    item->setCheckState(Qt::Checked);
                if (item->text() == first) {
                    // The name field belongs to the current entry, so the entry is selected before
                    // the name is typed.
                    setup.List()->setCurrentItem(item);
                    setup.NameEdit()->setText(QStringLiteral("Номер счета"));
                    // setText() alone does not raise editingFinished; this stands for leaving the
                    // field, which makes the dialog take the name.
                    emit setup.NameEdit()->editingFinished();
                }
            }
            return int(QDialog::Accepted);
        });
        QAction *setupColumns = grid(w)->actions().value(0);
        ASSERT_NE(setupColumns, nullptr);
        EXPECT_EQ(setupColumns->text(), "Настроить колонки");
        setupColumns->trigger();
        // The runner refers to captions local to this pass of the loop and is put back before the
        // next one.
        tvrx::SetModalRunner(runner);
        EXPECT_FALSE(grid(w)->isColumnHidden(3));
        EXPECT_EQ(grid(w)->horizontalHeaderItem(0)->text(), "Номер счета");
        // A change made after the renaming: the third opening must find both the new caption and
        // this hidden column.
        grid(w)->setColumnHidden(2, true);
        w->setAttribute(Qt::WA_DeleteOnClose);
        sub->close();
        delete sub;
        auto [again, againSub] = open();
        EXPECT_EQ(grid(again)->horizontalHeaderItem(0)->text(), "Номер счета");
        EXPECT_TRUE(grid(again)->isColumnHidden(2));
        EXPECT_FALSE(grid(again)->isColumnHidden(3));
        // The user's own layout goes for the next engine's run.
        grid(again)->horizontalHeaderItem(0)->setText(first);
        grid(again)->setColumnHidden(2, false);
    }
}

// "Сортировать по полю <Сумма>" orders by value (not as texts: 1000 after
// 999), then descending; the current payment and its links follow the row.
// "Искать по полю <Сумма>" finds in the column as the grid shows it.
TEST_P(ProformaWindowsTest, ThePaymentsSortByTheCurrentColumn)
{
    proforma(1, 5000 * U, 0);
    // Inserted in this order so that the grid starts out sorted neither up nor down.
    for (const int sum : {999, 1000, 20})
        paid(1, sum * U, 2);
    TViewPayments window(db(), *m_otbors, everything());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QTableWidget *grid = window.Grid();
    ASSERT_EQ(grid->rowCount(), 3);
    grid->setCurrentCell(1, 2); // "Сумма" of the 1000
    // The payment is remembered by id because sorting moves its row.
    const qint64 thousand = window.CurrentPayment();
    QAction *sort = nullptr;
    // Found by the start of its text, since the rest names the current column; the full text is
    // checked just below.
    for (QAction *a : grid->actions())
        if (a->text().startsWith("Сортировать"))
            sort = a;
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->text(), "Сортировать по полю <Сумма>");
    const auto sums = [grid] {
        QStringList list;
        for (int r = 0; r < grid->rowCount(); ++r)
            list << grid->item(r, 2)->text();
        return list;
    };
    sort->trigger();
    // As texts the order would be 1000.00, 20.00, 999.00, so this result shows a comparison by
    // value.
    EXPECT_EQ(sums(), QStringList({"20.00", "999.00", "1000.00"}));
    EXPECT_EQ(window.CurrentPayment(), thousand);
    // The 1000 moved from row 1 to row 2, and the selection went with it instead of staying on the
    // row number.
    EXPECT_EQ(grid->currentRow(), 2);
    sort->trigger();
    EXPECT_EQ(sums(), QStringList({"1000.00", "999.00", "20.00"}));
    // After the descending sort row 2 has the payment of 20; the links grid and the current
    // payment must both be that one's.
    grid->setCurrentCell(2, 2);
    EXPECT_EQ(window.LinksGrid()->item(0, 4)->text(), "20.00");
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT spm_sum FROM scm_payments WHERE spm_id = %1").arg(window.CurrentPayment())), QString::number(20 * U));
    // "Искать по полю <Сумма>": the search over the column's texts moves the grid.
    QAction *search = nullptr;
    for (QAction *a : grid->actions())
        if (a->text() == "Искать по полю <Сумма>")
            search = a;
    ASSERT_NE(search, nullptr);
    // Starts away from the 999, which stands in row 1 now, so that the search has to move the
    // current cell.
    grid->setCurrentCell(0, 2);
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([](QDialog &d) {
        auto &find = dynamic_cast<tvrx::TfFind &>(d);
        find.eSearch->setText(QStringLiteral("999"));
        // The search runs while the dialog is still open, and the accepted result then ends it as
        // the user's choice.
        EXPECT_TRUE(find.Find(false));
        return int(QDialog::Accepted);
    });
    search->trigger();
    tvrx::SetModalRunner(runner);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 2);
}

// Runs each of the tests above on the database engines.
MAREL_DB_ENGINES(ProformaWindowsTest);

} // namespace proformawindows
