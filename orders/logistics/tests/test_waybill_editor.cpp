// The parcel editor offscreen on both engines: a confirmed order added as
// its invoice, the refused save that keeps the window and its changes, one
// "Посылка сохранена" and one refresh notice per save that wrote something,
// a parcel deleted elsewhere meanwhile, the stage and warehouse lists, and
// the layouts kept between openings.

#include "orders/logistics/WayBillEditor.h"
#include "orders/logistics/tests/WindowProbes.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/orders/tests/ParcelFixture.h"

#include "clientui/MessageDlg.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>
#include <QTableWidget>

namespace orders {
namespace {

// Drives the parcel editor through its whole cycle: an empty parcel is opened, an order is added
// and becomes an invoice with products, fields and cells are edited, and the result is saved and
// compared with the tables. The fixture supplies one confirmed order, number 5, which the tests
// that need a parcel build it from. Questions and errors go to a responder that records them and
// returns the preset answer, so the order of the messages can be checked too. The last test saves
// no parcel and looks only at the window's layout.
constexpr qint64 U = 10000;

class WayBillEditorTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Without a database the fixture rows below cannot be written.
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Parties, then the order, then its confirmed line: each call builds on rows added by the
        // one before.
        AddParcelParties(db(), day1);
        AddParcelOrder(db(), 5, 1, day1);
        // Gives the order one product with quantity 5 and two offer lines, the figures the first
        // test looks for in the grids.
        AddParcelConfirmedLine(db(), 5, day1, 5, {{1, 3}, {2, 4}});
        previous = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        // Must happen while the fixture still exists, since the responder writes to its fields.
        tvrx::SetMessageResponder(previous);
        CompanyDbTest::TearDown();
    }
    // setText alone does not raise editingFinished, which Qt sends when the user presses Enter or
    // leaves the field. The signal is emitted by hand so that the editor takes the value over.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }

    const QDateTime day1{QDate(2026, 12, 1), QTime(0, 0)};
    QStringList messages;
    // With this default, a question about unsaved changes leads to a save; a test that wants to
    // drop them sets No.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    tvrx::TMessageResponder previous;
    TOwnAppData appData;
};

// The same window goes through a refused save, a successful one and a refused cell edit, so each
// part also shows that the one before left the editor usable.
TEST_P(WayBillEditorTest, AnOrderBecomesTheParcelsInvoiceAndASaveThatFailsKeepsTheWindow)
{
    int notices = 0;
    // The callback counts refresh notices; the count is compared after two save calls.
    auto *editor = new TWayBillEditor(db(), [&] { ++notices; });
    editor->show();
    // Id 0 opens a new, empty parcel. It has no supplier yet, shown as -1, until the first order
    // brings one.
    ASSERT_TRUE(editor->OpenWayBill(0));
    EXPECT_EQ(editor->GetWayBillSupplier(), -1);
    editor->AddOrder(5, false);
    EXPECT_EQ(editor->GetWayBillSupplier(), 1);
    ASSERT_EQ(editor->InvoicesGrid()->rowCount(), 1);
    EXPECT_EQ(editor->InvoicesGrid()->item(0, 1)->text(), "Поставщик 1");
    ASSERT_EQ(editor->ProductsGrid()->rowCount(), 1);
    EXPECT_EQ(editor->ProductsGrid()->item(0, TWayBillEditor::PAmount)->text(), "5");
    EXPECT_EQ(editor->OrderLinesGrid()->rowCount(), 1);
    EXPECT_EQ(editor->OfferLinesGrid()->rowCount(), 2);
    EXPECT_EQ(editor->StatusLine()->text(), "Редактирование");

    // Closing with "Yes" while the station is missing: the save is refused,
    // the window stays with its parcel.
    answer = QMessageBox::Yes;
    // close() asks, "Yes" starts the save, the save fails on the missing station, and the window
    // therefore refuses to close. The two recorded messages show this order.
    EXPECT_FALSE(editor->close());
    EXPECT_EQ(messages.join(" | "), "Поставка модифицировалась. Сохранить? | Поле Станция отправления должно иметь значение");
    EXPECT_EQ(editor->ProductsGrid()->rowCount(), 1);
    // The check comes before anything is written: not even a parcel row without its station is
    // left behind.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_waybill"), "0");

    messages.clear();
    type(editor->HeadEdit("swb_departure_platform"), "Шанхай");
    editor->InvoicesGrid()->item(0, 3)->setText("INV-5");
    EXPECT_TRUE(editor->SaveWayBill());
    // With no changes the second call returns false, writes no message and sends no notice, so the
    // single message and the count of 1 below cover both calls.
    EXPECT_FALSE(editor->SaveWayBill()) << "nothing left to save";
    EXPECT_EQ(messages.join(" | "), "Посылка сохранена");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(editor->StatusLine()->text(), "Просмотр");
    // The number exists only after the save, so the expected title is built from the module's id.
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Посылка %1").arg(editor->Module().WayBillId()));
    if (const QString shot = qEnvironmentVariable("MAREL_PARCEL_SCREENSHOT"); !shot.isEmpty()) {
        // The saved parcel with its order's lines, for the README.
        editor->OrderLinesGrid()->setCurrentCell(0, 0);
        editor->resize(1250, 620);
        editor->grab().save(shot);
    }
    // Quantities are stored multiplied by 10000, so 50000 in the table is the 5 shown in the grid.
    EXPECT_EQ(rowsOf("SELECT swb_departure_platform, sde_invoice_num, sdp_amount / 10000 FROM scm_waybill"
                     " JOIN scm_delivery ON sde_swb_id = swb_id JOIN scm_deliveredProduct ON sdp_sde_id = sde_id"),
              "Шанхай INV-5 5");

    // A quantity below 0 is refused in the grid and changes nothing.
    messages.clear();
    editor->ProductsGrid()->item(0, TWayBillEditor::PAmount)->setText("-1");
    EXPECT_EQ(messages.join(" | "), "Недопустимое значение количества");
    EXPECT_EQ(editor->ProductsGrid()->item(0, TWayBillEditor::PAmount)->text(), "5");
    EXPECT_TRUE(editor->close());
}

TEST_P(WayBillEditorTest, AParcelDeletedElsewhereIsNamedAndTheEditorKeepsItsRows)
{
    TWayBillEditor editor(db(), {});
    // The editor is a local variable here and must not be deleted by Qt on closing.
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    editor.OpenWayBill(0);
    editor.AddOrder(5, true);
    type(editor.HeadEdit("swb_departure_platform"), "Шанхай");
    editor.InvoicesGrid()->item(0, 3)->setText("INV-5");
    ASSERT_TRUE(editor.SaveWayBill());
    const qint64 parcel = editor.Module().WayBillId();
    // Leaves an unsaved change, so the next save has something to write and cannot return false
    // merely for lack of changes.
    editor.ProductsGrid()->item(0, TWayBillEditor::PAmount2)->setText("4");
    // Deletes the parcel past the editor, which still holds its rows and its id, just as another
    // user's deletion would.
    mrl::db::callProcedure(db(), "scm_delete_waybill", {{"swb_id", parcel}});
    messages.clear();
    EXPECT_FALSE(editor.SaveWayBill());
    EXPECT_EQ(messages.join(" | "), QStringLiteral("Посылка %1 удалена другим пользователем").arg(parcel));
    EXPECT_EQ(editor.ProductsGrid()->rowCount(), 1);
    EXPECT_EQ(editor.ProductsGrid()->item(0, TWayBillEditor::PAmount2)->text(), "4");
    // The failed save must not clear the modified mark; the reload below relies on it to ask about
    // the changes.
    EXPECT_TRUE(editor.Module().IsModified());
    // Reloading says so too.
    messages.clear();
    answer = QMessageBox::No;
    // Two steps in one call: the question about the changes, answered No, and then the attempt to
    // load a parcel that no longer exists.
    EXPECT_FALSE(editor.OpenWayBill(parcel));
    EXPECT_EQ(messages.join(" | "),
              QStringLiteral("Поставка модифицировалась. Сохранить? | Посылка %1 удалена другим пользователем").arg(parcel));
}

// "Этап" lists the stages directory's names (not another catalogue's) and
// keeps a name typed; "Склад" lists the warehouses; a product's
// certificate is typed (a day that is none refused); all are saved with
// the parcel and shown again when it is opened. Contract and stage are
// hidden, and so are the product's properties and supplier's article.
TEST_P(WayBillEditorTest, TheStageWarehouseAndCertificateAreSavedWithTheParcel)
{
    // Чужая belongs to catalogue 2 and must not turn up in the stage list, which shows catalogue 1
    // only.
    db().exec("INSERT INTO scm_phrases (sph_catalog_id, sph_phrase) VALUES (1, 'Отгрузка'), (2, 'Чужая'), (1, 'Таможня')");
    db().exec("UPDATE CRM_PRODUCT SET pr_dop2 = 'оцинк.' WHERE pr_id = 1");
    db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc) VALUES (1, 1, 'S1-A')");
    const int store = insertWarehouse(QStringLiteral("Основной"));
    TWayBillEditor editor(db(), {});
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    editor.OpenWayBill(0);
    editor.AddOrder(5, true);
    // Read before any save, so the values come from adding the order and not from reopening a
    // stored parcel.
    EXPECT_EQ(editor.ProductsGrid()->item(0, TWayBillEditor::PDop2)->text() + " "
                  + editor.ProductsGrid()->item(0, TWayBillEditor::PSupplierArticul)->text(),
              "оцинк. S1-A")
        << "shown as the order's product comes";
    QComboBox *stage = editor.StageList();
    QStringList stages;
    for (int i = 0; i < stage->count(); ++i)
        stages << stage->itemText(i);
    EXPECT_EQ(stages, QStringList({"Отгрузка", "Таможня"}));
    QTableWidget *grid = editor.InvoicesGrid();
    EXPECT_EQ(grid->horizontalHeaderItem(7)->text(), "Склад");
    EXPECT_TRUE(grid->isColumnHidden(6) && grid->isColumnHidden(8)) << "contract and its stage";
    EXPECT_FALSE(grid->isColumnHidden(7));
    type(editor.HeadEdit("swb_departure_platform"), "Шанхай");
    grid->item(0, 3)->setText("INV-5");
    stage->setCurrentIndex(1);
    // setCurrentIndex does not raise activated, which Qt sends only for a choice made by the user,
    // so it is emitted by hand here and for the warehouse below.
    emit stage->activated(1);
    ASSERT_NE(editor.WarehouseList(0), nullptr);
    const int pick = editor.WarehouseList(0)->findText("Основной");
    // findText gives -1 when the name is missing, and 0 is ruled out as well: the warehouse must
    // not be the first entry.
    ASSERT_GT(pick, 0);
    editor.WarehouseList(0)->setCurrentIndex(pick);
    emit editor.WarehouseList(0)->activated(pick);
    QTableWidget *products = editor.ProductsGrid();
    products->item(0, TWayBillEditor::PCertNum)->setText("С-1");
    products->item(0, TWayBillEditor::PCertOrg)->setText("Ростест");
    // There is no month 13, so the text is refused with a message and the cell goes back to empty.
    products->item(0, TWayBillEditor::PCertDate)->setText("31.13.2026");
    EXPECT_EQ(messages, QStringList{"Неверное значение даты"});
    EXPECT_EQ(products->item(0, TWayBillEditor::PCertDate)->text(), "");
    products->item(0, TWayBillEditor::PCertDate)->setText("15.12.2026");
    ASSERT_TRUE(editor.SaveWayBill());
    // Kept in a variable because the same query is run again after the stage is changed at the
    // end.
    const QString stored = "SELECT swb_stepname, sde_id_sclad FROM scm_waybill JOIN scm_delivery ON sde_swb_id = swb_id";
    EXPECT_EQ(rowsOf(stored), QStringLiteral("Таможня %1").arg(store));
    EXPECT_EQ(rowsOf("SELECT sdp_certnum, sdp_certorg FROM scm_deliveredProduct"), "С-1 Ростест");
    // Compared as a date, so the check does not depend on how an engine prints it.
    EXPECT_EQ(srv::DateOfValue(db().scalar("SELECT sdp_certdate FROM scm_deliveredProduct")), QDate(2026, 12, 15));
    const qint64 parcel = editor.Module().WayBillId();
    // An empty parcel is opened in between to clear the fields. What is seen after the next
    // opening must then come from the database and not be left over in the widgets.
    ASSERT_TRUE(editor.OpenWayBill(0));
    EXPECT_EQ(stage->currentText(), "");
    ASSERT_TRUE(editor.OpenWayBill(parcel));
    EXPECT_EQ(stage->currentText(), "Таможня");
    EXPECT_EQ(editor.WarehouseList(0)->currentText(), "Основной");
    EXPECT_EQ(products->item(0, TWayBillEditor::PCertDate)->text(), "15.12.2026");
    // The product's properties and the supplier's article, hidden until the user shows them.
    QStringList extra;
    // Walks the columns by number, so PDop1 to PSupplierArticul have to stay next to each other in
    // the enum. The joined text below expects four of them, with only pr_dop2 and the supplier's
    // article filled.
    for (int c = TWayBillEditor::PDop1; c <= TWayBillEditor::PSupplierArticul; ++c) {
        EXPECT_TRUE(products->isColumnHidden(c)) << c;
        extra << products->horizontalHeaderItem(c)->text() + "=" + products->item(0, c)->text();
    }
    EXPECT_EQ(extra.join(" "), "pr_dop1= pr_dop2=оцинк. pr_dop3= Арт.поставщика=S1-A");
    EXPECT_FALSE(products->isColumnHidden(TWayBillEditor::PAmount));
    // This name is in no catalogue. The query below still returns a single row, so the second save
    // changed the stored parcel and did not add another.
    stage->lineEdit()->setText(QStringLiteral("На складе"));
    emit stage->lineEdit()->editingFinished();
    ASSERT_TRUE(editor.SaveWayBill());
    EXPECT_EQ(rowsOf(stored), QStringLiteral("На складе %1").arg(store));
}

// The grids' columns, the two splits and the window's place come back in
// the next editor.
TEST_P(WayBillEditorTest, TheLayoutsSplitsAndPlacementComeBackAfterReopening)
{
    // Declared outside the block so that the sizes outlive the first editor and can be compared
    // with the second.
    int products = 0, invoices = 0;
    {
        TWayBillEditor editor(db(), {});
        editor.setAttribute(Qt::WA_DeleteOnClose, false);
        // Shown before anything is measured, because splitters get their real sizes only when the
        // window is laid out.
        editor.show();
        editor.resize(1000, 640);
        editor.InvoicesGrid()->setColumnHidden(12, true); // "Тариф"
        editor.ProductsGrid()->setColumnWidth(0, 320);
        // Shows a column that is hidden by default, so the stored layout has to win over the
        // default in both directions.
        editor.ProductsGrid()->setColumnHidden(TWayBillEditor::PSupplierArticul, false);
        QSplitter *rows = FindSplitter(editor, Qt::Vertical), *upper = FindSplitter(editor, Qt::Horizontal);
        ASSERT_TRUE(rows && upper);
        const int whole = rows->sizes().value(0) + rows->sizes().value(1), across = upper->sizes().value(0) + upper->sizes().value(1);
        // Uses thirds so the split is easy to tell from an even one: of 300 pixels, the lower part
        // gets 100 and the upper 200.
        rows->setSizes({whole - whole / 3, whole / 3});
        upper->setSizes({across / 3, across - across / 3});
        // Read back instead of using the requested numbers, since QSplitter may adjust them to the
        // minimum sizes of its panes.
        products = rows->sizes().value(1);
        invoices = upper->sizes().value(0);
        // A collapsed pane of size 0 would make the later comparison prove little.
        ASSERT_GT(products, 0);
        EXPECT_TRUE(editor.close());
    }
    TWayBillEditor editor(db(), {});
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    editor.show();
    EXPECT_EQ(editor.size(), QSize(1000, 640));
    EXPECT_TRUE(editor.InvoicesGrid()->isColumnHidden(12));
    EXPECT_TRUE(editor.InvoicesGrid()->isColumnHidden(6)) << "still hidden by design";
    EXPECT_NEAR(editor.ProductsGrid()->columnWidth(0), 320, 15);
    EXPECT_FALSE(editor.ProductsGrid()->isColumnHidden(TWayBillEditor::PSupplierArticul)) << "shown by the user";
    EXPECT_TRUE(editor.ProductsGrid()->isColumnHidden(TWayBillEditor::PDop1));
    // An exact match is possible because the window comes back at the same size, checked above.
    EXPECT_EQ(FindSplitter(editor, Qt::Vertical)->sizes().value(1), products);
    EXPECT_EQ(FindSplitter(editor, Qt::Horizontal)->sizes().value(0), invoices);
}

MAREL_DB_ENGINES(WayBillEditorTest);

} // namespace
} // namespace orders
