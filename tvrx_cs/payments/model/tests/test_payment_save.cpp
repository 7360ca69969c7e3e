// Saving and loading payments through the model on both engines: a bank
// payment of two suppliers' invoices saves whole (lines, requisites,
// purpose, contract), loads back equal, corrects in place, and every
// failure on the way leaves the database as it was.

#include "server/crm/DemoCrm.h"
#include "tvrx_cs/payments/model/PaymentLoad.h"
#include "tvrx_cs/payments/model/PaymentSave.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "platform/data/Field.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/SqlError.h"

#include <map>
#include <optional>

namespace {

using namespace tvrx;
using namespace docs_testing;

// The installed procedures with some of them replaced.
class ReplacedProcedures : public mrl::db::ProcedureLibrary {
public:
    // Keys must be upper case, because find looks names up with toUpper(); an entry in another
    // case would not be hit.
    std::map<QString, mrl::db::ProcedureFn> replaced;
    // Names without a replacement go to the registry, so a save still runs the real procedures
    // around a replaced one. The result points into the map, so an entry must stay there while
    // calls may use it.
    const mrl::db::ProcedureFn *find(const QString &name) const override
    {
        const auto it = replaced.find(name.toUpper());
        return it != replaced.end() ? &it->second : srv::ProcedureRegistry::instance().find(name);
    }
};

// Adds to the prompted database a contract with one stage and a save context for the first
// warehouse, with helpers that build invoices, fill a page and take a picture of the tables a save
// touches.
class PaymentSaveTest : public pay_testing::PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that method, so this one has
        // to stop by itself before it uses db().
        if (IsSkipped() || HasFatalFailure())
            return;
        // The page refers to the stage by its id 7 only; its number 2 is what a loaded payment
        // must show again, so the two values differ on purpose of telling them apart.
        db().exec("INSERT INTO CRM_STAGE (ST_ID, ST_DG_ID, ST_NUMBER) VALUES (7, :dg, 2)",
                  {{"dg", srv::AddCrmContract(db(), {"", 12, "", QDate(2026, 1, 10)})}});
        ctx.family = "tester";
        ctx.loginWarehouse = sclad[0];
    }
    void TearDown() override
    {
        // Also covers a test that ended early with its own library installed, which would leave a
        // pointer to a destroyed object.
        srv::installProcedures();
        PromptedDbTest::TearDown();
    }

    // An incoming invoice of A1 and A2 in the first warehouse.
    int supplierInvoice(double a1, double a2)
    {
        const mrl::db::ProcResult r = save(db(), srv::KindIncoming,
                                           {goodsLine(1, "A1", a1, sclad[0], srv::KindIncoming),
                                            goodsLine(2, "A2", a2, sclad[0], srv::KindIncoming, "Партия №1")});
        // A fatal ASSERT needs a void function and this one returns the invoice's key, so a failed
        // save is reported and the test goes on.
        EXPECT_EQ(r.returnValue, 0);
        return r.output("unicum_num").toInt();
    }
    // A bank payment on a fresh page paying Docs, with requisites, purpose and contract.
    void fillBankPayment(TPaymentLineChain &chain, const QList<int> &docs)
    {
        TPaymentPage &page = chain.page();
        page.startNew("20.03.2026");
        // Each document adds its lines to those already on the page, so three invoices of two
        // lines make six.
        for (int doc : docs)
            ASSERT_TRUE(LoadFromGoodsDoc(db(), chain, doc, settings));
        page.header.counterparty = "ООО Поставщик";
        page.order["PLATEL_POR"] = "ООО Мы";
        page.order["KBK_POR"] = "18210102010011000110";
        page.order["C_CR1_POR"] = "40702810900000000001";
        page.order["KPP_POLC"] = "390601001";
        page.purposeLines = QStringList{"Оплата по счетам", "НДС не облагается"};
        page.contract.number = "12";
        page.contract.stageId = "7";
    }
    // Row counts alone would miss an update, so the paid quantity of every goods line and the
    // counters go in as values. TMP_MOVE is counted to catch working rows left behind.
    std::string snapshot()
    {
        return (rowsOf("SELECT COUNT(*) FROM SCL_PLAT") + " / " + rowsOf("SELECT COUNT(*) FROM SCL_PMOV") + " / " +
            rowsOf("SELECT COUNT(*) FROM SCL_ADDP") + " / " + rowsOf("SELECT RECNO, KOLC_OPL FROM SCL_MOVE ORDER BY 1") +
            " / " + rowsOf("SELECT ID_SCLAD, N_3 FROM NSF_ORG ORDER BY 1") + " / " +
            rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_SCLDOC") + " / " + rowsOf("SELECT COUNT(*) FROM TMP_MOVE")).toStdString();
    }
    // Walks the dataset to its end and so moves the current row; a caller has to reposition before
    // it edits. UNICUM_NUM is part of the text, which ties each line to its invoice.
    QString lineRows(TPaymentPage &page)
    {
        QStringList rows;
        mrl::data::DataSet &t = page.lines();
        for (t.first(); !t.eof(); t.next())
            rows << QStringList{t.fieldByName("NUM_PREDM").asString(), t.fieldByName("NAME_PREDM").asString(),
                                t.fieldByName("PARTIA").asString(), t.fieldByName("KOLC_PREDM").asString(),
                                t.fieldByName("SUM_PREDM").asString(), t.fieldByName("UNICUM_NUM").asString()}
                        .join(' ');
        return rows.join(" | ");
    }

    // Shared by all saves of one test: a flag set for one save stays set for the next.
    TPaymentSaveContext ctx;
    TPaymentLoadSettings settings;
};

TEST_P(PaymentSaveTest, ABankPaymentSavesLoadsAndCorrectsWhole)
{
    const int d1 = supplierInvoice(10, 5), d2 = supplierInvoice(2, 1), d3 = supplierInvoice(1, 1);
    TPaymentPage page(PageBankPayment);
    TPaymentLineChain chain(page, {});
    fillBankPayment(chain, {d1, d2, d3});
    // Kept as text before the save, so the reloaded payment is compared with what was on the page
    // and not with anything the save wrote back.
    const QString loaded = lineRows(page);
    EXPECT_EQ(page.lines().recordCount(), 6);
    EXPECT_EQ(page.header.basis, QStringLiteral("Оплата за товар по п/н 1, п/н 2, п/н 3"));
    // The sum follows from the loaded lines: 15 + 3 + 2 = 20 pieces at 10 each.
    EXPECT_EQ(page.header.sum, "200.00");
    EXPECT_EQ(page.orgCode, "ORG1");

    ASSERT_EQ(SavePayment(db(), page, ctx).outcome, TPaymentSaveResult::Saved) << prompts.join('\n').toStdString();
    EXPECT_EQ(prompts.back(), "Документ сохранен и зарегистрирован.");
    const int key = page.lastSavedKey;
    EXPECT_EQ(page.header.number, "1");
    // All six lines are paid in full, so each of the three invoices carries the flag; the
    // correction further down takes it away again.
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH FROM SCL_NAKL ORDER BY UNICUM_NUM"), "true | true | true");

    // Loaded into another page it is the same payment.
    TPaymentPage back(PageBankPayment);
    TPaymentLineChain backChain(back, {});
    ASSERT_TRUE(LoadPayment(db(), backChain, key, settings));
    EXPECT_EQ(lineRows(back), loaded);
    EXPECT_EQ(back.header.basis, page.header.basis);
    EXPECT_EQ(back.order.value("KBK_POR"), "18210102010011000110");
    EXPECT_EQ(back.order.value("PLATEL_POR"), "ООО Мы");
    EXPECT_EQ(back.order.value("KPP_POLC"), "390601001");
    EXPECT_EQ(back.purposeLines, page.purposeLines);
    EXPECT_EQ(back.contract.number, "12");
    EXPECT_EQ(back.contract.stageNumber, "2");
    // A loaded payment carries its own key in corrKey, which makes the next save a correction and
    // not a new document.
    EXPECT_EQ(back.corrKey, key);
    EXPECT_TRUE(back.saved);

    // Corrected to pay 4 of the first line only: the old rows go, the link stays, A1 of d1 is paid 4.
    mrl::data::DataSet &t = back.lines();
    t.first();
    t.edit();
    t.fieldByName("KOLC_PREDM").setValue(4.0);
    t.post();
    // Five of six lines go, taken from the end, so the edited first line stays where it is.
    for (int i = 0; i < 5; ++i) {
        t.last();
        backChain.deleteCurrentLine();
    }
    // Set to match the one line left, 4 x 10.
    back.header.sum = "40";
    answers = {AnswerYes};
    ctx.corrAfterSave = true; // the page keeps correcting what it saved
    ASSERT_EQ(SavePayment(db(), back, ctx).outcome, TPaymentSaveResult::Saved) << prompts.join('\n').toStdString();
    // The correction is stored under another key, so no row with the old one may remain.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PLAT WHERE UNICUM_PLT = :k", {{"k", key}}), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*), MAX(DS_DG_NUMBER) FROM CRM_DOGOVOR_SCLDOC"), "1 12");
    // The earlier payment is taken back from all six goods lines before the 4 pieces are booked.
    // The first invoice is then partly paid, 4 of 15 pieces, and the other two are unpaid, which
    // the flags below repeat.
    EXPECT_EQ(rowsOf("SELECT UNICUM_NUM, KOLC_OPL FROM SCL_MOVE ORDER BY RECNO"),
              QStringLiteral("%1 4 | %1 0 | %2 0 | %2 0 | %3 0 | %3 0").arg(d1).arg(d2).arg(d3));
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL ORDER BY UNICUM_NUM"), "false true | false false | false false");
    // Its contract detached and saved again, the link row goes.
    back.contract = {};
    // Set after the reset, since assigning an empty contract later would clear the flag again.
    // corrAfterSave is still on, so this save is one more correction of the same page.
    back.contract.detached = true;
    ASSERT_EQ(SavePayment(db(), back, ctx).outcome, TPaymentSaveResult::Saved);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_SCLDOC"), "0");
}

TEST_P(PaymentSaveTest, AFailureOnTheWayLeavesNothing)
{
    const int doc = supplierInvoice(10, 5);
    // Taken once the invoice exists and is unpaid. Every case has to come back to this state,
    // which is also what lets one invoice serve them all.
    const std::string before = snapshot();
    const struct {
        const char *what;
        // Empty when nothing is replaced; the loop tests its first character.
        const char *procedure;
        std::function<mrl::db::ProcResult(mrl::db::ProcContext &)> fn;
        bool refuseRequisites;
        bool breakLink;
        const char *message;
    } cases[] = {
        {"requisites refused", "", {}, true, false, "Ошибка доступа к реестру платежных поручений (SCL_ADDP)!"},
        {"connection dropped", "INSERT_PLPOR", [](mrl::db::ProcContext &) -> mrl::db::ProcResult {
             // Only the error is raised. The connection itself stays up, so the tables can still
             // be read afterwards to see that nothing was kept.
             throw mrl::db::SqlError(mrl::db::SqlError::Kind::LostConnection, QStringLiteral("server closed the connection"),
                                    mrl::db::SqlError::Details{});
         }, false, false, "Ошибка доступа к реестру платежных поручений (SCL_ADDP)!"},
        {"contract link refused", "", {}, false, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ReplacedProcedures library;
        // A replaced procedure lives in this process only.
        std::optional<mrl::db::InProcessProcedures> inProcess;
        if (*c.procedure) {
            library.replaced[QString::fromLatin1(c.procedure)] = c.fn;
            inProcess.emplace(db());
        }
        // Installed by address, so the library has to live as long as calls may reach it; the
        // regular one is put back before this pass ends.
        mrl::db::installProcedureLibrary(&library);
        TPaymentPage page(PageBankPayment);
        TPaymentLineChain chain(page, {});
        fillBankPayment(chain, {doc});
        // The database failures are put in after the page is filled, so loading the invoice runs
        // undisturbed and the save is what meets them.
        if (c.refuseRequisites)
            injectWriteFailure("requisites_fail", "INSERT", "SCL_ADDP", "1 = 1");
        if (c.breakLink) {
            // The link table without its contract columns: the link write fails after INSERT_PLAT.
            db().exec("ALTER TABLE CRM_DOGOVOR_SCLDOC RENAME TO CRM_DOGOVOR_OLD");
            db().exec("CREATE TABLE CRM_DOGOVOR_SCLDOC (DS_TYPE INTEGER, DS_CREATEDATE TIMESTAMP, DS_FAMILY VARCHAR(30))");
        }
        prompts.clear();
        EXPECT_EQ(SavePayment(db(), page, ctx).outcome, TPaymentSaveResult::Failed);
        srv::installProcedures();
        inProcess.reset();
        if (c.refuseRequisites)
            removeWriteFailure("requisites_fail", "SCL_ADDP");
        // snapshot counts the rows of CRM_DOGOVOR_SCLDOC, so the real table has to be back under
        // its name before the comparison.
        if (c.breakLink) {
            db().exec("DROP TABLE CRM_DOGOVOR_SCLDOC");
            db().exec("ALTER TABLE CRM_DOGOVOR_OLD RENAME TO CRM_DOGOVOR_SCLDOC");
        }
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(prompts.contains("Документ сохранен и зарегистрирован."));
        if (*c.message) {
            EXPECT_TRUE(prompts.contains(QString::fromUtf8(c.message))) << prompts.join('\n').toStdString();
        }
        // After a failure the page is still unsaved and has both its lines, so the same payment
        // can be saved again.
        EXPECT_FALSE(page.saved);
        EXPECT_EQ(page.lines().recordCount(), 2);
    }
}

TEST_P(PaymentSaveTest, ServerAnswersShowTheirMessageAndKeepThePage)
{
    const int doc = supplierInvoice(10, 5);
    TPaymentPage first(PageBankPayment);
    TPaymentLineChain firstChain(first, {});
    fillBankPayment(firstChain, {doc});
    first.header.number = "5";
    // This payment takes number 5 and the whole quantity of both invoice lines, and the later
    // cases run into one or the other.
    ASSERT_EQ(SavePayment(db(), first, ctx).outcome, TPaymentSaveResult::Saved);
    const std::string before = snapshot();

    const struct {
        const char *what;
        std::function<void(TPaymentPage &)> prepare;
        int code; // INSERT_PLAT replaced to answer Code; -1: the real one
        const char *message;
        // Counted from 1; 0 when the answer concerns no line.
        int focusLine;
        const char *focus;
    } cases[] = {
        {"number taken",
         [](TPaymentPage &p) {
             p.header.number = "5";
             p.lines().close();
             p.lines().open();
         },
         -1,
         "Документ с таким номером уже существует. Продолжать сохранение?", 0, "number"},
        {"line paid elsewhere", [](TPaymentPage &) {}, -1, "Оплачиваемое количество превышает неоплаченный остаток!", 1,
         ""},
        {"old payment gone", [](TPaymentPage &p) { p.corrKey = 9999; }, -1,
         "Не найден старый документ! Продолжать сохранение?", 0, ""},
        {"a line priced far above its goods line",
         [](TPaymentPage &p) {
             mrl::data::DataSet &t = p.lines();
             t.first();
             t.edit();
             // Ten pieces at 10000 make 100000.00 against 10 x 10.00 = 100.00 in the invoice. The
             // header's sum becomes 100050, adding the second line's 5 x 10, so the header agrees
             // with the lines and the price alone is out of step.
             t.fieldByName("CENA_PREDM").setValue(10000.0);
             t.post();
             p.header.sum = "100050";
         },
         -1, "Строка 1, артикул A1: сумма 100000.00 не соответствует цене товара в документе (10 x 10.00 = 100.00)", 1, ""},
        {"article unknown", [](TPaymentPage &) {}, 4, "Товар с артикулом X9 отсутствует в справочнике товаров!", 0, ""},
        {"unknown answer", [](TPaymentPage &) {}, 99, "Платеж не сохранен: код ответа сервера 99", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ReplacedProcedures library;
        // A replaced answer lives in this process only.
        std::optional<mrl::db::InProcessProcedures> inProcess;
        if (c.code >= 0) {
            inProcess.emplace(db());
            library.replaced["INSERT_PLAT"] = [code = c.code](mrl::db::ProcContext &) {
                mrl::db::ProcResult r;
                r.returnValue = code;
                // The message for code 4 names this article, while the one for code 99 cites only
                // the number.
                r.setOutput("name_predm", "X9");
                return r;
            };
        }
        mrl::db::installProcedureLibrary(&library);
        TPaymentPage page(PageBankPayment);
        TPaymentLineChain chain(page, {});
        page.startNew("20.03.2026");
        // The lines loaded before the first payment took them.
        chain.beginLinesLoading();
        mrl::data::DataSet &src = first.lines();
        for (src.first(); !src.eof(); src.next()) {
            page.lines().append();
            // Fields are matched by position, which needs the same layout in both datasets; both
            // pages are of the same kind.
            for (int i = 0; i < src.fieldCount(); ++i) {
                mrl::data::Field &f = page.lines().field(i);
                if (f.name() == "FASOVKA" || f.name() == "KOLC_PREDM_FAS")
                    continue; // packs would set the quantity again
                // The read-only mark is lifted for the one assignment and then put back as it was,
                // so the copied line keeps the restrictions of its fields.
                const bool readOnly = f.isReadOnly();
                f.setReadOnly(false);
                f.setValue(src.field(i).value());
                f.setReadOnly(readOnly);
            }
            page.lines().post();
        }
        chain.endLinesLoading();
        page.header = first.header;
        // The copied header brings number 5 along. Left in, it would make every case meet the
        // taken number instead of its own refusal.
        page.header.number.clear();
        page.orgCode = first.orgCode;
        page.saved = false;
        c.prepare(page);
        // A correction replaces its old version unasked; whatever the server asks is declined.
        ctx.skipQCopy = page.corrKey > 0;
        answers = {AnswerCancel};
        prompts.clear();
        // Read after prepare, so the check below compares with the key the case itself has set.
        const int corr = page.corrKey;
        const TPaymentSaveResult r = SavePayment(db(), page, ctx);
        srv::installProcedures();
        inProcess.reset();
        // Asks only that nothing was saved, because the cases mix declined questions with plain
        // refusals.
        EXPECT_NE(r.outcome, TPaymentSaveResult::Saved);
        EXPECT_TRUE(prompts.contains(QString::fromUtf8(c.message))) << prompts.join('\n').toStdString();
        EXPECT_EQ(r.focusLine, c.focusLine);
        EXPECT_EQ(r.focus, QString::fromUtf8(c.focus));
        EXPECT_EQ(page.corrKey, corr);
        EXPECT_FALSE(page.saved);
        EXPECT_EQ(snapshot(), before);
    }
}

MAREL_DB_ENGINES(PaymentSaveTest);

} // namespace
