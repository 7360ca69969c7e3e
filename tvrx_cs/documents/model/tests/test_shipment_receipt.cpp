// A receipt from a supplier-order shipment: the invoice and product rows of
// the registry read into the receipt (notes, basis text, skipped rows), and
// the saved receipt linked to its sources through the same rows, inside the
// save's transaction, with the reservation asked only where it applies.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/ShipmentReceipt.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/testing/ProcedureOverlay.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDate>

#include <optional>

namespace {

using namespace tvrx;
using mrl::data::DataSet;
using mrl::data::FieldType;

// Builds the two registry data sets by hand, one invoice row and several product rows, which
// ReadShipmentReceipt turns into a TShipmentReceipt. That receipt is then checked as it is, linked
// to stored documents by LinkReceiptToShipment, or put on the incoming page by
// FillReceiptFromShipment. The warehouse is a parameter because the tests need both a real one and
// 0, the invoice without warehouse. The extra contract number and the stage are left null.
void defineInvoice(DataSet &invoice, int warehouse)
{
    invoice.addField("sde_id_sclad", FieldType::Integer);
    invoice.addField("sde_currency", FieldType::String, 4);
    invoice.addField("N_USER", FieldType::String, 20);
    invoice.addField("NAME_USER", FieldType::String, 60);
    invoice.addField("sde_id", FieldType::Integer);
    invoice.addField("swb_id", FieldType::Integer);
    invoice.addField("dg_number", FieldType::String, 20);
    invoice.addField("dg_dopnumber", FieldType::String, 20);
    invoice.addField("sde_stage_id", FieldType::Integer);
    invoice.open();
    invoice.append();
    invoice.fieldByName("sde_id_sclad").setValue(warehouse);
    invoice.fieldByName("sde_currency").setValue("USD");
    // 11 characters, so that the cut to 8 shows: the receipt takes "POSTAVSH".
    invoice.fieldByName("N_USER").setValue("POSTAVSHIK1");
    invoice.fieldByName("NAME_USER").setValue("ООО \"Поставщик\"");
    // This number comes back twice, as the receipt's taxRegime and as the invoice number in the
    // basis text; swb_id below does the same as the parcel.
    invoice.fieldByName("sde_id").setValue(31);
    invoice.fieldByName("swb_id").setValue(9);
    invoice.fieldByName("dg_number").setValue("Д-1");
    invoice.post();
}

// One product row in short form. A request of 0, an empty order and a null delivery stand for
// "none"; defineProducts decides which columns then stay null.
struct TShipmentProduct {
    double rest;
    const char *article;
    const char *order;
    int request; // bof_id
    int supplierOrder;
    // Written to both sdp_pr_id and soi_pr_id, so the two sides of the link agree.
    int product;
    QVariant delivery;
};

void defineProducts(DataSet &products, const QList<TShipmentProduct> &rows)
{
    // The columns are declared from a table, and the rows below address them by name, so a new
    // column needs an entry here before it can be set.
    const struct {
        const char *name;
        FieldType type;
        int size;
    } fields[] = {{"amount_rest", FieldType::Float, 0}, {"PR_ARTICUL", FieldType::String, 20},
                  {"PR_DOP1", FieldType::String, 50},   {"PR_DOP2", FieldType::String, 50},
                  {"PR_DOP3", FieldType::String, 50},   {"PRICE", FieldType::Float, 0},
                  {"PRICE_val", FieldType::Float, 0},   {"NUMORD", FieldType::String, 20},
                  {"soi_soa_deliverydate", FieldType::String, 10},
                  {"bof_id", FieldType::Integer, 0},    {"N_USER", FieldType::String, 20},
                  {"soi_suo_id", FieldType::Integer, 0}, {"sdp_sde_id", FieldType::Integer, 0},
                  {"sdp_pr_id", FieldType::Integer, 0}, {"sdp_swb_id", FieldType::Integer, 0},
                  {"soi_bof_id", FieldType::Integer, 0}, {"soi_pr_id", FieldType::Integer, 0}};
    for (const auto &f : fields)
        products.addField(QLatin1String(f.name), f.type, f.size);
    products.open();
    for (const TShipmentProduct &p : rows) {
        products.append();
        products.fieldByName("amount_rest").setValue(p.rest);
        products.fieldByName("PR_ARTICUL").setValue(QString::fromLatin1(p.article));
        products.fieldByName("PRICE").setValue(120.0);
        products.fieldByName("PRICE_val").setValue(1.5);
        // Looks at the first character, so the pointer must not be null; "" leaves NUMORD null
        // instead of storing an empty text.
        if (*p.order)
            products.fieldByName("NUMORD").setValue(QString::fromLatin1(p.order));
        products.fieldByName("soi_soa_deliverydate").setValue(p.delivery);
        products.fieldByName("bof_id").setValue(p.request);
        products.fieldByName("N_USER").setValue("KLIENT");
        products.fieldByName("soi_suo_id").setValue(p.supplierOrder);
        products.fieldByName("sdp_sde_id").setValue(31);
        products.fieldByName("sdp_pr_id").setValue(p.product);
        products.fieldByName("sdp_swb_id").setValue(9);
        // Without a request bof_id holds 0 but soi_bof_id stays null. The reading test relies on
        // this when it expects an empty soi_bof_id for B2.
        if (p.request)
            products.fieldByName("soi_bof_id").setValue(p.request);
        products.fieldByName("soi_pr_id").setValue(p.product);
        products.post();
    }
}

const QList<TShipmentProduct> kShipment = {
    {5, "A1", "ZK-5", 15, 5, 101, "01.03.2026"}, // for a buyer's request
    {2, "B2", "ZK-5", 0, 5, 102, "01.03.2026"},  // an order without request
    {0, "C3", "ZK-6", 0, 6, 103, "02.03.2026"},  // nothing left to receive
    {1, "D4", "", 0, 0, 104, QVariant()},        // neither
    {3, "E5", "ZK-7", 0, 7, 105, QVariant()},
};

TEST(ShipmentReceiptRead, InvoiceAndProductsAsTheReceiptTakesThem)
{
    DataSet invoice, products;
    defineInvoice(invoice, 3);
    defineProducts(products, kShipment);
    const TShipmentReceipt r = ReadShipmentReceipt(invoice, products);
    EXPECT_EQ(r.warehouse, 3);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.orgCode, "POSTAVSH") << "at most 8 characters";
    EXPECT_EQ(r.taxRegime, 31);
    EXPECT_EQ(r.parcel, 9);
    EXPECT_EQ(r.contractNumber.toString(), "Д-1");
    EXPECT_TRUE(r.contractExtra.isNull());
    EXPECT_EQ(r.basis, "Посылка №9 / Инвойс №31; Заказы ZK-5,ZK-7") << "each order once, none for the row without rest";
    QStringList notes;
    for (const TShipmentLine &l : r.lines)
        notes << l.article + '=' + l.link.note;
    // A note reads request#client/order-date. B2 has no request, so nothing stands before the
    // slash; E5 has an order without date and ends in a dash; D4 has neither request nor order and
    // gets the fixed text.
    EXPECT_EQ(notes.join(" | "),
              "A1=15#KLIENT/ZK-5-01.03.2026 | B2=/ZK-5-01.03.2026 | D4=Без заявки | E5=/ZK-7-");
    EXPECT_EQ(r.lines[0].quantity, 5);
    EXPECT_EQ(r.lines[0].link.soi_bof_id, "15");
    EXPECT_TRUE(r.lines[1].link.soi_bof_id.isEmpty()) << "a null column reads as empty";
}

TEST(ShipmentReceiptRead, LongOrderListIsCut)
{
    QList<TShipmentProduct> many;
    // The order is left empty here and written below, as the struct holds plain character pointers
    // and the numbers are made at run time.
    for (int i = 0; i < 20; ++i)
        many << TShipmentProduct{1, "A1", "", 0, 1, 100 + i, "01.03.2026"};
    DataSet invoice, products;
    defineInvoice(invoice, 3);
    defineProducts(products, many);
    for (int i = 0; i < 20; ++i) {
        products.setCurrentRow(i);
        products.edit();
        // Padded to two digits, ORDER-00 to ORDER-19, so the names are all different and of equal
        // length. Joined by commas they take 20 * 8 + 19 = 179 characters.
        products.fieldByName("NUMORD").setValue(QStringLiteral("ORDER-%1").arg(i, 2, 10, QLatin1Char('0')));
        products.post();
    }
    const TShipmentReceipt r = ReadShipmentReceipt(invoice, products);
    const QString head = QStringLiteral("Посылка №9 / Инвойс №31; Заказы ");
    ASSERT_TRUE(r.basis.startsWith(head));
    // The cut applies to the list alone, without the text before it. At 9 characters for an order
    // and its comma, 90 hold ten orders.
    EXPECT_EQ(r.basis.size() - head.size(), 90);
    EXPECT_TRUE(r.basis.mid(head.size()).startsWith("ORDER-00,ORDER-01"));
}

TEST(ShipmentReceiptRead, NoWarehouseGivesNoLines)
{
    DataSet invoice, products;
    // The products are the same as in the first test and four of them have a rest, so the empty
    // list comes from the missing warehouse.
    defineInvoice(invoice, 0);
    defineProducts(products, kShipment);
    EXPECT_EQ(ReadShipmentReceipt(invoice, products).warehouse, 0);
    EXPECT_TRUE(ReadShipmentReceipt(invoice, products).lines.isEmpty());
}

// Stores a receipt with plain SQL and links it to its shipment. storeReceipt() and links() walk
// the same receipt lines in the same order, so the stored rows and the link fields belong together
// one to one.
class ShipmentReceiptLinkTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        // The handler records the texts and presses the first button, so no prompt waits for a
        // user. It holds this fixture, which is why TearDown puts the previous one back before the
        // fixture is gone.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return p.buttons.first();
        });
        w = insertWarehouse("Основной");
        DataSet invoice, products;
        defineInvoice(invoice, w);
        defineProducts(products, kShipment);
        receipt = ReadShipmentReceipt(invoice, products);
    }
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        CompanyDbTest::TearDown();
    }

    // What the save stores: the document, its lines and their lots with the notes.
    void storeReceipt(int id)
    {
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD) VALUES (:u, 'П', :d, :s)",
                  {{"u", id}, {"d", QDate(2026, 3, 2)}, {"s", w}});
        int n = 0;
        for (const TShipmentLine &l : receipt.lines) {
            // The values in braces are evaluated from left to right, so ++n is done before the lot
            // name uses n: the first line gets number 1 and lot S1, the fourth S4.
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                      " KOLC_PREDM, PARTIA) VALUES (:u, :n, :a, :s, 'П', :d, :q, :p)",
                      {{"u", id}, {"n", ++n}, {"a", l.article}, {"s", w}, {"d", QDate(2026, 3, 2)},
                       {"q", l.quantity}, {"p", QStringLiteral("S%1").arg(n)}});
            // Article, warehouse and lot repeat those of the movement row above, so the lot with
            // its note can be matched to its line.
            db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, PPRIM) VALUES (:a, :s, :p, NULL, 0,"
                      " :t)",
                      {{"a", l.article}, {"s", w}, {"p", QStringLiteral("S%1").arg(n)}, {"t", l.link.note}});
        }
    }

    QList<TLinfSCMFields> links() const
    {
        QList<TLinfSCMFields> out;
        for (const TShipmentLine &l : receipt.lines)
            out << l.link;
        return out;
    }

    TShipmentReceipt receipt;
    QStringList asked;
    TPromptHandler previous;
    int w = 0;
};

TEST_P(ShipmentReceiptLinkTest, SavedLinesLinkedInTheSavesTransaction)
{
    // The link joins the transaction that stores the lines, as in the save.
    std::optional<mrl::db::InProcessProcedures> inProcess(std::in_place, db());
    // Opened before the rows are stored, so that the link sees lines not yet committed and shares
    // their fate.
    db().begin(mrl::db::TxMode::Write);
    storeReceipt(40);
    EXPECT_EQ(LinkReceiptToShipment(db(), 40, links()), 4);
    db().commit();
    // Held in an optional so that it can end here: the second link call below runs without it and
    // after the commit.
    inProcess.reset();
    // The order by line number makes the text predictable. Only A1 came from a buyer's request, so
    // the other three end with an empty request.
    EXPECT_EQ(rowsOf("SELECT M.NAME_PREDM, T.soi_sdp_pr_id, T.soi_bof_id FROM SCM_TOMOVE T"
                     " JOIN SCL_MOVE M ON M.RECNO = T.RECNO ORDER BY M.NUM_PREDMT"),
              "A1 101 15 | B2 102  | D4 104  | E5 105 ");
    // Saved again: the same rows, not twice as many.
    EXPECT_EQ(LinkReceiptToShipment(db(), 40, links()), 4);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCM_TOMOVE").toInt(), 4);
}

TEST_P(ShipmentReceiptLinkTest, LinkFailureTakesTheSaveBack)
{
    QList<TLinfSCMFields> bad = links();
    // The second link, B2's, carries a product id that is no number, so the call fails although
    // the other links are good.
    bad[1].soi_pr_id = QStringLiteral("1O2"); // a letter O for a zero
    db().begin(mrl::db::TxMode::Write);
    storeReceipt(41);
    EXPECT_THROW(LinkReceiptToShipment(db(), 41, bad), mrl::Error);
    // The failed link may already have ended the transaction; a rollback is due only if one is
    // still open.
    if (db().inTransaction())
        db().rollback();
    EXPECT_EQ(asked, QStringList{"Сбой при связывании с SCM. Нажмите ОК и сообщите системному администратору"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCM_TOMOVE").toInt(), 0);
    // The movement rows were inserted without error before the link, so a count of 0 shows that
    // they went with it.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE UNICUM_NUM = 41").toInt(), 0);
}

TEST_P(ShipmentReceiptLinkTest, ReservationOnlyWhereItApplies)
{
    // Without the procedure in the database nothing is called and nothing shown.
    ReserveByShipmentInvoice(db(), 40, w, {}, {});
    EXPECT_TRUE(asked.isEmpty());

    // The procedure exists for this test only: the next one starts without it.
    QList<mrl::db::Params> calls;
    // The overlay is a local object, declared after calls because its procedure writes into that
    // list by reference.
    mrl::dbtest::ProcedureOverlay procedures;
    const mrl::db::InProcessProcedures inProcess(db()); // the site's procedure lives in this process only
    procedures.add("I_ReserveByInvoice_SCM", [&calls](mrl::db::ProcContext &c) {
        calls << c.params();
        mrl::db::ProcResult r;
        // One row with a warning and an information text, so the order in which the two are shown
        // can be checked.
        r.resultSets.push_back({{"warn", "info"}, {{QStringLiteral("Не хватает 2 шт."), QStringLiteral("Зарезервировано")}}});
        return r;
    });
    // The list has a blank after its comma and the warehouse in first place; being listed is
    // enough to leave the procedure uncalled.
    ReserveByShipmentInvoice(db(), 40, w, QStringLiteral("%1, 77").arg(w), {});
    EXPECT_TRUE(calls.isEmpty()) << "the warehouse is listed in LinkSCMwoSch";
    // Entries must match as a whole: for w = 5 the list is "77,105", which contains the digit 5
    // but not the warehouse, so the procedure is called.
    ReserveByShipmentInvoice(db(), 40, w, QStringLiteral("77,%1").arg(w + 100), QStringLiteral("1"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].value("unicum_num").toInt(), 40);
    EXPECT_EQ(calls[0].value("add").toInt(), 1);
    // The information comes before the warning, though the result set holds them the other way
    // round.
    EXPECT_EQ(asked, (QStringList{"Зарезервировано", "Не хватает 2 шт."}));
}

MAREL_DB_ENGINES(ShipmentReceiptLinkTest);

} // namespace

namespace {

using namespace tvrx;

// Fills the page itself, where the link tests work on stored rows. A1 and B2 are the goods that
// can be found; the incoming page is selected first, since the lines are added to the page in
// hand.
class ShipmentReceiptFillTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addGoods("A1", "Гвозди", 10, 0, 0);
        addGoods("B2", "Шурупы", 20, 0, 0);
        entry.SelectPage(PageIncoming);
        entry.header(PageIncoming).date = QStringLiteral("17.12.2026");
    }
};

TEST_P(ShipmentReceiptFillTest, ProductsFoundBecomeLinesWithTheirSources)
{
    DataSet invoice, products;
    // The data set gets the fixture's warehouse, as the goods were added there and are looked up
    // by it.
    defineInvoice(invoice, w);
    // A1 and B2 are goods of the warehouse, Z9 is not; E5 has nothing left.
    defineProducts(products, {{5, "A1", "ZK-5", 15, 5, 101, "01.03.2026"},
                              {2, "Z9", "ZK-5", 0, 5, 109, "01.03.2026"},
                              {0, "E5", "ZK-7", 0, 7, 105, QVariant()},
                              {3, "B2", "", 0, 0, 102, QVariant()}});
    entry.settings.setWindowValue("AskDBF", true); // not found: no message
    const TShipmentReceipt r = ReadShipmentReceipt(invoice, products);
    ASSERT_TRUE(FillReceiptFromShipment(entry, *lines, r));
    // Z9 is not found and E5 has no rest, yet the lines are numbered 1 and 2 without a gap.
    EXPECT_EQ(content(), "1 A1 5 | 2 B2 3");
    mrl::data::DataSet &t = table();
    t.first();
    EXPECT_EQ(t.fieldByName("PPRIM").asString(), "15#KLIENT/ZK-5-01.03.2026");
    EXPECT_DOUBLE_EQ(t.fieldByName("Cena_PREDM").asFloat(), 120);
    // The old quantity is set along with the quantity, both 5.
    EXPECT_DOUBLE_EQ(t.fieldByName("OLD_KOL").asFloat(), 5);
    EXPECT_EQ(t.fieldByName("codvalut").asString(), "USD");
    EXPECT_TRUE(t.fieldByName("PARTIA").isNull());
    ASSERT_EQ(entry.ShipmentLinks.size(), 2) << "only the lines found keep a source";
    EXPECT_EQ(entry.ShipmentLinks[1].note, "Без заявки");
    // The parcel number, swb_id 9, and not the invoice's 31.
    EXPECT_EQ(entry.doc.state(PageIncoming).ShipmentSourceId, 9);
    // The basis comes from the reading, before the goods are looked up. ZK-5 stands there once for
    // two rows, ZK-7 is missing because its row has no rest.
    EXPECT_EQ(entry.header(PageIncoming).basis, "Посылка №9 / Инвойс №31; Заказы ZK-5");
    EXPECT_EQ(entry.doc.values(PageIncoming).OrgCode, "POSTAVSH");
    EXPECT_FALSE(entry.settings.pageBool("Show_Kolc", PageIncoming));
    EXPECT_EQ(entry.settings.pageInt("Order", PageIncoming), 0) << "the page's order is put back";
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
}

// With "AutoAddKol" on, a second row of an article already in the receipt
// would add onto the first line: each product row keeps its own line, and
// the page's setting is put back.
TEST_P(ShipmentReceiptFillTest, TwoRowsOfOneArticleStayTwoLines)
{
    DataSet invoice, products;
    defineInvoice(invoice, w);
    // Summed onto one line these would read "1 A1 6"; kept apart they stay 4 and 2, each with its
    // own source.
    defineProducts(products, {{4, "A1", "ZK-5", 15, 5, 101, "01.03.2026"},
                              {2, "A1", "", 0, 0, 103, QVariant()}});
    entry.settings.setWindowValue("AskDBF", true);
    entry.settings.setPageValue("AutoAddKol", PageIncoming, true);
    ASSERT_TRUE(FillReceiptFromShipment(entry, *lines, ReadShipmentReceipt(invoice, products)));
    EXPECT_EQ(content(), "1 A1 4 | 2 A1 2");
    EXPECT_TRUE(entry.settings.pageBool("AutoAddKol", PageIncoming));
}

TEST_P(ShipmentReceiptFillTest, NoWarehouseKeepsTheReceiptEmpty)
{
    DataSet invoice, products;
    defineInvoice(invoice, 0);
    defineProducts(products, kShipment);
    // The refusal comes before any change: one message, no lines, and the page's shipment source
    // still 0.
    EXPECT_FALSE(FillReceiptFromShipment(entry, *lines, ReadShipmentReceipt(invoice, products)));
    EXPECT_EQ(asked, QStringList{"Нет склада"});
    EXPECT_TRUE(table().isEmpty());
    EXPECT_EQ(entry.doc.state(PageIncoming).ShipmentSourceId, 0);
}

MAREL_DB_ENGINES(ShipmentReceiptFillTest);

} // namespace
