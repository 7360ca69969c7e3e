// Where a chosen goods document goes: the search parameters of the load
// dialog, the question of a window waiting for a document, the items of the
// pop-up of targets, and the invoices to pay for an archived bill.

#include "tvrx_cs/documents/model/DocLoadChoice.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace tvrx;

namespace {

// Two ways of naming the warehouse exclude each other here: a selected warehouse goes into
// id_sclad and leaves s_id out, while without one id_sclad is null and s_id carries the chosen
// ids.
TEST(DocLoadChoice, SearchParametersFollowTheWarehouseChoice)
{
    // Both count as null, but unset is also invalid. The rows use that difference: unset means
    // s_id must be absent from the parameters, null means it must be present and bound as a null
    // string.
    const QVariant unset, null = QVariant(QMetaType::fromType<QString>());
    // One hundred four-digit ids, far more than fit: joined with commas they would take 1 + 100 *
    // 5 = 501 characters.
    QStringList many;
    for (int id = 1000; id < 1100; ++id)
        many << QString::number(id);
    const struct {
        const char *what;
        QString number;
        int warehouse;
        QStringList chosen;
        bool all;
        qint64 expectedNumber;
        QVariant warehouseParam, list;
    } cases[] = {
        {"one chosen, all selected: the id between commas", "501", -1, {"5"}, false, 501, QVariant(), ",5,"},
        {"two chosen", "00501", -1, {"1", "5"}, false, 501, QVariant(), ",1,5,"},
        {"all chosen at login: no list", "501", -1, {"1", "5"}, true, 501, QVariant(), null},
        {"a warehouse selected: no list", "501", 5, {"1", "5"}, false, 501, 5, unset},
        {"not a number is 0", "x", -1, {"1"}, false, 0, QVariant(), ",1,"},
        {"empty is 0", "", -1, {"1"}, false, 0, QVariant(), ",1,"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TDocNumberSearch s;
        // The number arrives as typed text and is compared as an integer, so "00501" has to find
        // 501, and text that does not parse gives 0 instead of an error.
        s.numberText = c.number;
        s.suffix = "А";
        s.kind = PageIncoming;
        s.warehouse = c.warehouse;
        s.chosenIds = c.chosen;
        s.allChosen = c.all;
        const mrl::db::Params p = DocSearchParams(s);
        EXPECT_EQ(p.value("n_plat_por").toLongLong(), c.expectedNumber);
        EXPECT_EQ(p.value("type_doc").toString(), "П");
        EXPECT_EQ(p.value("dopn_schet").toString(), "А");
        EXPECT_EQ(p.value("id_sclad").isNull(), c.warehouseParam.isNull());
        if (!c.warehouseParam.isNull()) {
            EXPECT_EQ(p.value("id_sclad").toInt(), c.warehouseParam.toInt());
        }
        // Presence and nullness are checked apart: with all warehouses chosen the key is there
        // with a null value, with one selected the key itself is missing.
        EXPECT_EQ(p.contains("s_id"), c.list.isValid());
        EXPECT_EQ(p.value("s_id").isNull(), c.list.isNull());
        if (!c.list.isNull()) {
            EXPECT_EQ(p.value("s_id").toString(), c.list.toString());
        }
    }
    // A long choice stops at 255 characters, after a whole id.
    TDocNumberSearch s;
    // Warehouse and allChosen keep their defaults, which must mean "none selected" and "not all",
    // or there would be no list to cut. Fifty ids take 1 + 50 * 5 = 251 characters and a
    // fifty-first would make 256, so the two bounds below admit 251 and rule out both a broken id
    // and a list cut too early.
    s.chosenIds = many;
    const QString list = DocSearchParams(s).value("s_id").toString();
    EXPECT_LE(list.size(), 255);
    EXPECT_GT(list.size(), 250);
    EXPECT_TRUE(list.startsWith(",1000,") && list.endsWith(",")) << list.toStdString();
    EXPECT_EQ(DocSearchProcedure(true), "I_GET_ARCN_BY_NUM");
    EXPECT_EQ(DocSearchProcedure(false), "I_GET_NAKL_BY_NUM");
}

// The document's letter gives the direction of the goods, and in payment mode the page gives the
// direction of the money. When the two disagree the prompt is a refusal: the handler still answers
// Yes there, yet the result must be No.
TEST(DocLoadChoice, TheWaitingWindowAsksOrRefusesTheDirection)
{
    const struct {
        const char *what;
        // The page number is read according to the mode: page 3 is an assembly document in entry
        // mode and an outgoing bank document in payment mode.
        int mode, page;
        const char *letter;
        int answer;
        const char *shown; // the prompt, nullptr for none
        int result;
    } cases[] = {
        {"entry, outgoing page", LoadModeEntry, 0, "С", AnswerYes,
         "Загрузить выбранный документ в новую расходную накладную?", AnswerYes},
        {"entry, bill page, No", LoadModeEntry, 1, "Р", AnswerNo, "Загрузить выбранный документ в новый счет?", AnswerNo},
        {"entry, assembly page, Cancel", LoadModeEntry, 3, "П", AnswerCancel,
         "Загрузить выбранный документ в новую накладную сборки?", AnswerCancel},
        {"payment: an invoice into a receipt", LoadModePayment, 0, "Р", AnswerYes,
         "Загрузить выбранный документ в приходный кассовый ордер?", AnswerYes},
        {"payment: an incoming invoice into an outgoing bank document", LoadModePayment, 3, "П", AnswerYes,
         "Загрузить выбранный документ в расходный банковский документ?", AnswerYes},
        {"payment: a sale into an outgoing payment", LoadModePayment, 1, "Р", AnswerYes,
         "Расходный документ нельзя загрузить в расходный платеж", AnswerNo},
        {"payment: a purchase into an incoming payment", LoadModePayment, 2, "П", AnswerYes,
         "Приходную накладную нельзя загрузить в приходный платеж", AnswerNo},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList shown;
        // The handler holds references to shown and c, which live for one pass of the loop, so the
        // previous handler is put back before the pass ends. The expectations do not leave the
        // function on failure, so the restoring line is reached even when the result is wrong.
        const TPromptHandler previous = SetEntryPromptHandler([&](const TPrompt &p) {
            shown << p.text;
            return c.answer;
        });
        EXPECT_EQ(ConfirmLoadIntoOpenDocument(c.letter, c.mode, c.page), c.result);
        SetEntryPromptHandler(previous);
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.shown)});
    }
}

// N2 depends on N9 and N10: it goes off when both payment kinds are denied, but stays on while one
// of them is left. Denying payments as a whole turns off N2 alone. For a sale the outgoing
// permissions do not count, so cashOutAllowed = false leaves N9 enabled.
TEST(DocLoadChoice, MenuItemsFollowTheDocumentAndTheMainWindow)
{
    // The remaining permissions rely on the defaults of TLoadMenuInput. The first row sets just
    // the letter and expects nothing disabled, so a default changed to "denied" shows up there.
    TLoadMenuInput all;
    all.registerRows = true;
    const struct {
        const char *what;
        // Each lambda is called on the spot and alters its own copy of all, so no row affects the
        // next.
        TLoadMenuInput input;
        // Names must stand in the order of LoadMenuItems(), because the lists are compared element
        // by element.
        QStringList disabled;
    } cases[] = {
        {"a live invoice, everything allowed", [&] { auto in = all; in.letter = "Р"; return in; }(), {}},
        {"an archived invoice: neither correction nor payment", [&] { auto in = all; in.letter = "Р"; in.archive = true; return in; }(),
         {"N1", "N2"}},
        {"an archived bill is paid", [&] { auto in = all; in.letter = "С"; in.archive = true; return in; }(), {"N1"}},
        {"a purchase is paid by outgoing orders", [&] { auto in = all; in.letter = "П"; in.cashOutAllowed = false; return in; }(),
         {"N9"}},
        {"a sale is paid by incoming orders", [&] { auto in = all; in.letter = "Р"; in.cashOutAllowed = false; in.bankInAllowed = false; return in; }(),
         {"N10"}},
        {"no payment kind at all", [&] { auto in = all; in.letter = "Р"; in.cashInAllowed = false; in.bankInAllowed = false; return in; }(),
         {"N2", "N9", "N10"}},
        {"no payments command", [&] { auto in = all; in.letter = "Р"; in.paymentsAllowed = false; return in; }(), {"N2"}},
        {"no entry", [&] { auto in = all; in.letter = "Б"; in.entryAllowed = false; return in; }(), {"N1", "N4", "NAll", "NUniSel"}},
        {"the own kind denied", [&] { auto in = all; in.letter = "С"; in.kindAllowed[PageBill] = false; return in; }(),
         {"N1", "N5", "N17", "NUniSel"}},
        {"assembly denied", [&] { auto in = all; in.letter = "Р"; in.kindAllowed[PageAssembly] = false; return in; }(),
         {"N13", "N16"}},
        {"not from the register: not all its documents", [&] { auto in = all; in.letter = "Р"; in.registerRows = false; return in; }(),
         {"NAll"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TCommandStates states = LoadMenuStates(c.input);
        QStringList disabled;
        for (const TLoadMenuItem &item : LoadMenuItems()) {
            const QString name = QString::fromLatin1(item.name);
            // An item without a state ends the test here; otherwise the value looked up for a
            // missing name would decide whether it counts as disabled.
            ASSERT_TRUE(states.contains(name)) << item.name;
            if (!states.value(name).enabled)
                disabled << name;
        }
        EXPECT_EQ(disabled, c.disabled);
    }
}

TEST(DocLoadChoice, ComparisonItemsAreOfferedForEveryKind)
{
    for (const char *letter : {"Р", "С", "П", "Б"}) {
        SCOPED_TRACE(letter);
        TLoadMenuInput in;
        in.letter = QString::fromUtf8(letter);
        // Archived is the stricter case: it turns N1 off for invoices and bills in the test above,
        // but must not touch the comparison items.
        in.archive = true;
        const TCommandStates states = LoadMenuStates(in);
        for (const char *name : {"NComp", "NZComp"}) {
            EXPECT_TRUE(states.value(name).visible) << name;
            EXPECT_TRUE(states.value(name).enabled) << name;
        }
    }
    QStringList names;
    for (const TLoadMenuItem &item : LoadMenuItems())
        names << QString::fromLatin1(item.name);
    // Its routine is not there yet, and two are never shown.
    for (const char *hidden : {"NUcen", "N8", "NOtgrScan"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(hidden))) << hidden;
    // The item is listed although its tag leads to no load target, so LoadCancelled does not prove
    // that a tag is missing from the menu.
    EXPECT_TRUE(names.contains(QStringLiteral("NKatr")));
    EXPECT_EQ(LoadMenuTarget(LoadMenuKatranTag, QStringLiteral("Р")), LoadCancelled);
}

// Visibility and permission are independent: two or more selected bills make the item visible,
// while the right to bills alone enables it. A single bill therefore gives a hidden but enabled
// item, and code that offers the item has to look at both flags.
TEST(DocLoadChoice, SelectedBillsAreOfferedToBeMerged)
{
    const struct {
        const char *letter;
        int selected;
        bool billsAllowed, visible;
    } cases[] = {{"С", 2, true, true}, {"С", 1, true, false}, {"Р", 3, true, false}, {"С", 2, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.letter << c.selected << c.billsAllowed);
        TLoadMenuInput in;
        in.letter = QString::fromUtf8(c.letter);
        in.selectedRows = c.selected;
        in.kindAllowed[PageBill] = c.billsAllowed;
        const TItemState merge = LoadMenuStates(in).value("NUniSel");
        EXPECT_EQ(merge.visible, c.visible);
        EXPECT_EQ(merge.enabled, c.billsAllowed);
    }
    EXPECT_EQ(LoadMenuTarget(LoadMenuMergeTag, "С"), LoadToBill);
}

// Tag 0 keeps the document's own kind, and with an empty letter there is none to keep. Tags 1 and
// 2 take the payment direction from the letter: "П" pays out, "Р" and "С" bring money in. Tags 8
// to 11 repeat the targets of 3 to 6 in the same order, so 10 goes to a bill as 5 does, but for
// all documents.
TEST(DocLoadChoice, TagsChooseTheTarget)
{
    const struct {
        int tag;
        const char *letter;
        int target;
    } cases[] = {
        {0, "С", LoadToBill}, {0, "Б", LoadToAssembly}, {0, "", LoadCancelled},
        {1, "П", LoadToCashOut}, {1, "Р", LoadToCashIn}, {2, "П", LoadToBankOut}, {2, "С", LoadToBankIn},
        {3, "П", LoadToOutgoing}, {4, "Р", LoadToIncoming}, {5, "Р", LoadToBill}, {6, "Р", LoadToAssembly},
        {7, "Р", LoadCancelled}, {8, "П", LoadToOutgoing}, {9, "Р", LoadToIncoming}, {10, "Р", LoadToBill},
        {11, "С", LoadToAssembly}, {LoadMenuCompareTag, "П", LoadToCompare},
        {LoadMenuCompareScanTag, "С", LoadToCompareScan},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LoadMenuTarget(c.tag, c.letter), c.target) << c.tag << " " << c.letter;
        EXPECT_EQ(LoadMenuTakesAll(c.tag), c.tag >= 8 && c.tag <= 11) << c.tag;
    }
    // The pointer is used after the loop, which relies on LoadMenuItems() returning a lasting
    // table and not a temporary.
    const TLoadMenuItem *bill = nullptr;
    for (const TLoadMenuItem &item : LoadMenuItems())
        if (qstrcmp(item.name, "N5") == 0)
            bill = &item;
    ASSERT_NE(bill, nullptr);
    // The ampersand marks the keyboard mnemonic in Qt menus and is part of the expected text. The
    // second argument can replace the caption of the same item.
    EXPECT_EQ(LoadMenuCaption(*bill, 0), "Загрузить в &счет");
    EXPECT_EQ(LoadMenuCaption(*bill, -3), "Загрузить в Б&З");
}

class ArchiveBillPaymentTest : public marel::testing::CompanyDbTest {
protected:
    // One insert serves both the archive and the live table, so both need these columns. The
    // defaults for org and family let a row state just what sets it apart.
    void head(const char *table, int id, const QString &kind, int number, const QString &suffix, const QString &basis,
              bool paid, const QString &org = "ORG1", const QString &family = "ivanov")
    {
        // The table name is put into the text because SQL cannot bind an identifier; the values
        // are bound. The document date is the 15th and the creation date the 14th, so a basis
        // dated 15.03.2026 matches the former.
        db().exec(QStringLiteral("INSERT INTO %1 (UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, TYPE_DOC, DATE_P_POR, OSNOVANIE,"
                                 " OPLATA_SCH, MY_ORGANIZ, BRIEFORG, CREATEDATE, FAMILY, NOT_NAL, VALUTROUBL, CHAST_OPLT,"
                                 " VOZVRAT_PR, OTMETKA, STND_UCHET) VALUES (:u, :n, :d, :t, :date, :b, :paid, 'РОМ', :org, :created,"
                                 " :family, :no, :no, :no, :no, :no, :yes)")
                      .arg(QString::fromLatin1(table)),
                  {{"u", id}, {"n", number}, {"d", suffix}, {"t", kind}, {"date", QDate(2026, 3, 15)}, {"b", basis},
                   {"paid", paid}, {"org", org}, {"created", QDateTime(QDate(2026, 3, 14), QTime(10, 0))},
                   {"family", family}, {"no", false}, {"yes", true}});
    }
};

// Bill 10 has number 501, suffix "А" and the date 15 March 2026, which together read "501А
// 15.03.2026". Invoices are found by that text in their basis, the live bill by being the same
// bill in the other table.
TEST_P(ArchiveBillPaymentTest, TheInvoicesIssuedOnTheBillAndItsLiveVersion)
{
    head("SCL_ARCN", 10, "С", 501, "А", "", false);
    head("SCL_NAKL", 20, "С", 501, "А", "", false);                     // the live bill
    head("SCL_NAKL", 21, "Р", 7, "", "501А 15.03.2026", false);         // issued on it
    head("SCL_NAKL", 22, "Р", 8, "", "501А 15.03.2026", true);          // paid already
    // The basis lacks the suffix, so number and date alone must not be enough for a match.
    head("SCL_NAKL", 23, "Р", 9, "", "501 15.03.2026", false);          // another bill's
    head("SCL_NAKL", 24, "Р", 10, "", "501А 15.03.2026", false, "ORG2"); // another counterparty
    head("SCL_NAKL", 25, "С", 502, "", "", false, "ORG1", "petrov");     // another seller's bill
    // The quotes are plain data inside the basis. The text merely begins like the bill's own, and
    // as the whole of it has to match, 26 stays out of the result.
    head("SCL_NAKL", 26, "Р", 11, "", "501А 15.03.2026' OR 'x'='x", false);
    EXPECT_EQ(ArchiveBillDocumentsToPay(db(), 10), (QList<int>{20, 21}));
    // An id with no archived bill gives an empty list, not a failure.
    EXPECT_EQ(ArchiveBillDocumentsToPay(db(), 99), QList<int>{});
}

// A TEST_P body does not run until its fixture is instantiated with parameters; here these are the
// database engines.
MAREL_DB_ENGINES(ArchiveBillPaymentTest);

} // namespace
