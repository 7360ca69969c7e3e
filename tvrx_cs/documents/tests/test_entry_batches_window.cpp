// The entry window's lots: "Партии" picks the lots of the current line from
// the company database and the line splits by lot; the lots join back; the
// prices menu marks up every line and the totals follow; the batch card
// writes a typed lot into the line or onto a new line, and the line's lot
// fills the others.

#include "EntryWindowFixture.h"

#include "tvrx_cs/dialogs/LotDialogs.h"
#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/MarkupWalk.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"

#include "client/SaveConfig.h"
#include "platform/base/IniFile.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace tvrx;

namespace {

// Lot commands are driven on an entry window backed by a seeded warehouse in which article A1 has
// a stock of 15, divided into three lots of 6, 4 and 5. A test opens a page, enters A1, runs a
// command on the current line and compares the rows of the page's line dataset. Questions take
// their replies from `answers`, and what the window says gathers in `messages`, so both are set or
// cleared around each step. Cards and input boxes run in a real modal loop here and are answered
// by timers queued before the command is called.
class EntryBatchesWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("b"), QMessageBox::Cancel))
            return;
        // The ini values are written before a test opens the window, and tests that need more
        // settings add them at their own start for the same reason.
        mrl::IniFile ini(dir.path() + WorkstationIniFileName);
        ini.writeString("InpDoc", "MethodParty", "0"); // the earliest expiry first
        ini.writeString("InpDoc", "DefContr", "1");    // lots priced by their retail price
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
        const int w = insertWarehouse(QStringLiteral("Основной"));
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CHECK_SAVE,"
                  " NAL1_ART, NAL2_ART, EDN_V_UPAK) VALUES ('A1', :w, 'Чай', 15, 15, 100, :yes, 0, 0, 1)",
                  {{"w", w}, {"yes", true}});
        // The lots are inserted out of date order (May, March, September), so a pick that merely
        // followed insertion order would show. Their retail prices all differ, which lets a line's
        // price tell which lot it came from.
        const struct {
            const char *batch;
            QDate expiry;
            double balance, retail;
        } lots[] = {{"Л-2", QDate(2027, 5, 1), 6, 105}, {"Л-1", QDate(2027, 3, 1), 4, 95}, {"Л-3", QDate(2027, 9, 1), 5, 110}};
        for (const auto &l : lots)
            db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, N10) VALUES ('A1', :w, :p, :s, :q, :r)",
                      {{"w", w}, {"p", QString::fromUtf8(l.batch)}, {"s", l.expiry}, {"q", l.balance}, {"r", l.retail}});
    }
    // The entry window on the page of Kind with one line of A1 (null when it did not open).
    TForm201 *openWithA1(int kind)
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {kind}});
        TForm201 *form = DocEntryInstance();
        // A helper that returns a value cannot use a gtest ASSERT, so null is handed back and each
        // caller asserts on it.
        if (!form)
            return nullptr;
        form->ActivateRequested();
        form->articleInput()->setText("A1");
        // Return in the article field is what adds the line; setting the text alone is not enough.
        QTest::keyClick(form->articleInput(), Qt::Key_Return);
        // The lot commands work on the current line, so the dataset is placed on the first one
        // before it is handed to the test.
        form->entry().doc.lines(form->entry().currentPage()).first();
        return form;
    }
    // Renders each row as number, lot, quantity and price, for example "1 Л-1 4 95", so one
    // comparison covers the split, its order and its prices. Whole numbers print without a decimal
    // part.
    QString content(mrl::data::DataSet &t)
    {
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row) {
            const mrl::data::RowView v = t.rowView(row);
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(v.value("NUM_PREDM").toInt())
                       .arg(v.value("PARTIA").toString().trimmed())
                       .arg(v.value("KOLC_PREDM").toDouble())
                       .arg(v.value("Cena_PREDM").toDouble());
        }
        return out.join(QStringLiteral(" | "));
    }
};

TEST_P(EntryBatchesWindowTest, PickingSplitsTheLineByLotAndJoiningTakesItBack)
{
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    form->ActivateRequested();
    form->articleInput()->setText("A1");
    QTest::keyClick(form->articleInput(), Qt::Key_Return);
    mrl::data::DataSet &lines = form->entry().doc.lines(PageOutgoing);
    ASSERT_EQ(lines.rowCount(), 1);
    lines.first();
    // 12 is less than the 15 in stock, so the pick has to use up two lots and stop inside the
    // third.
    ASSERT_TRUE(form->lineEngine().TypeQuantity("12"));

    ASSERT_TRUE(form->NPodborPartyClick());
    // By expiry: March gives all 4 and May all 6, which makes 10, so September gives only 2 of its
    // 5. Each line takes the retail price of its lot in place of the article's 100.
    EXPECT_EQ(content(lines), QStringLiteral("1 Л-1 4 95 | 2 Л-2 6 105 | 3 Л-3 2 110"));
    // 380 + 630 + 220 = 1230; the totals must follow the split without a separate recalculation in
    // the test.
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 4 * 95 + 6 * 105 + 2 * 110);
    EXPECT_FALSE(form->entry().doc.state(PageOutgoing).Saved);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // Only with this variable set is a picture written. The block changes column visibility and
    // the window's size, which no later check reads.
    const QByteArray shot = qgetenv("MAREL_BATCHES_SCREENSHOT");
    if (!shot.isEmpty()) {
        for (const char *name : {"PARTIA", "SROK_GODN"})
            lines.fieldByName(name).setVisible(true);
        lines.aboutToReset();
        lines.reset();
        form->resize(1100, 700);
        form->grab().save(QString::fromLocal8Bit(shot));
    }

    // A line with its lot is not picked again.
    lines.first();
    // The refusal is a false result plus a message; the rows are left as the first pick made them,
    // ready for the join.
    EXPECT_FALSE(form->NPodborPartyClick());
    EXPECT_EQ(messages, QStringList{"Партия уже задана"});
    messages.clear();

    // Joined back the prices differ: the user is asked once.
    answers = {QMessageBox::Yes};
    EXPECT_TRUE(form->NSoedAllClick());
    // Three different prices still lead to one question, not one for each line.
    EXPECT_EQ(messages.size(), 1);
    ASSERT_EQ(lines.rowCount(), 1);
    lines.first();
    // 4 + 6 + 2 gives back the typed 12.
    EXPECT_DOUBLE_EQ(lines.fieldByName("KOLC_PREDM").asFloat(), 12);
}

// A paid non-accounted bill drawn up again on the bill page becomes an
// accounted bill: its lines are spread over the warehouses that hold the
// goods free, as picking all lines does on a bill.
TEST_P(EntryBatchesWindowTest, APaidBillBecomingAccountedTakesItsWarehouses)
{
    // Written before openWithA1 opens the window.
    mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "checkLoadNuSch", "1");
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER) VALUES ('ORG1', 'Покупатель', 'ООО Покупатель')");
    // Warehouse numbers are assigned by the database, so they are looked up and not assumed.
    const int w1 = db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = 'Основной'").toInt();
    // The second warehouse gets 10 of A1 and no lots, so the bill can be filled only by using both
    // warehouses.
    const int w2 = insertWarehouse(QStringLiteral("Второй"));
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CHECK_SAVE,"
              " NAL1_ART, NAL2_ART, EDN_V_UPAK) VALUES ('A1', :w, 'Чай', 10, 10, 100, :yes, 0, 0, 1)",
              {{"w", w2}, {"yes", true}});
    TForm201 *form = openWithA1(PageBill);
    ASSERT_NE(form, nullptr);
    auto *payer = form->findChild<QLineEdit *>("EditSchKomy");
    ASSERT_NE(payer, nullptr);
    payer->setText("ORG1");
    // The payer too is taken only on Return.
    QTest::keyClick(payer, Qt::Key_Return);
    mrl::data::DataSet &lines = form->entry().doc.lines(PageBill);
    ASSERT_EQ(lines.rowCount(), 1);
    ASSERT_TRUE(form->lineEngine().TypeQuantity("12"));
    // The bill has to be stored as non-accounted, since the change to accounted on loading is what
    // is tested.
    form->entry().header(PageBill).accounted = false;
    // saved straight, without the save menu
    form->entry().settings.setPageValue("SMD", PageBill, 0);
    form->entry().settings.setPageValue("OplD", PageBill, 1);
    // Replies queued for whatever the save asks; any left over are dropped below, before the load.
    answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
    ASSERT_TRUE(form->entry().SaveCurrent()) << messages.join('\n').toStdString();
    // The bill just saved is the only document, so it has the largest number.
    const int id = db().scalar("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL").toInt();
    // Payment is written straight into the stored row, as no payment is made through the window in
    // this test.
    db().exec("UPDATE SCL_NAKL SET STND_UCHET = :no, OPLATA_SCH = :yes WHERE UNICUM_NUM = :u",
              {{"no", false}, {"yes", true}, {"u", id}});
    // the first warehouse holds only 5 free now
    db().exec("UPDATE SCL_ARTC SET REZ_KOLCH = 5 WHERE COD_ARTIC = 'A1' AND ID_SCLAD = :w", {{"w", w1}});
    answers.clear();
    messages.clear();
    // The page is emptied first, so the lines read below can only come from the load.
    form->NewDocument();
    ASSERT_TRUE(form->LoadDocument(id, false, false));
    // The stored row says non-accounted, so a true here comes from the load itself.
    EXPECT_TRUE(form->entry().header(PageBill).accounted);
    EXPECT_TRUE(form->entry().doc.state(PageBill).PaidBillAccounting);
    QStringList spread;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const mrl::data::RowView v = lines.rowView(row);
        // The database's warehouse numbers are turned into 1 and 2 to give a fixed expected text.
        spread << QStringLiteral("%1:%2").arg(v.value("ID_SCLAD").toInt() == w1 ? 1 : 2).arg(v.value("KOLC_PREDM").toDouble());
    }
    // Of 12 the first warehouse can give its 5 free units and the second gives the other 7,
    // although it holds 10.
    EXPECT_EQ(spread, QStringList({"1:5", "2:7"})) << messages.join('\n').toStdString();
}

TEST_P(EntryBatchesWindowTest, MarkupOnAllLinesMovesTheTotals)
{
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    form->ActivateRequested();
    form->articleInput()->setText("A1");
    QTest::keyClick(form->articleInput(), Qt::Key_Return);
    form->entry().doc.lines(PageOutgoing).first();
    ASSERT_TRUE(form->lineEngine().TypeQuantity("3"));
    const double before = form->lineEngine().totals(PageOutgoing).sum;
    // With a sum of zero the check of the 10 percent below would hold whatever the mark-up did.
    ASSERT_GT(before, 0);
    form->ApplyMarkupToAllLines(MarkupOverall, 10);
    // Compared with the sum read before, so the test does not depend on which price the line got.
    // The tolerance is needed because 1.1 has no exact binary form.
    EXPECT_NEAR(form->lineEngine().totals(PageOutgoing).sum, before * 1.1, 1e-6);
    EXPECT_FALSE(form->entry().doc.state(PageOutgoing).Saved);
}

TEST_P(EntryBatchesWindowTest, ABatchTypedIntoTheGridIsHeldToTwentyCharacters)
{
    TForm201 *form = openWithA1(2);
    ASSERT_NE(form, nullptr);
    mrl::data::DataSet &lines = form->entry().doc.lines(PageIncoming);
    ASSERT_EQ(lines.rowCount(), 1);
    lines.first();
    messages.clear();
    // One character over the limit, which is the smallest length that must be refused. setText
    // goes the way of typed text, so the field's own check runs.
    lines.fieldByName("PARTIA").setText(QString(21, QChar(u'Ж')));
    EXPECT_EQ(messages, QStringList{"Длина партии <= 20 символов!"});
    PostIfEditing(lines);
    // The refused text is dropped as a whole and not cut to twenty characters: the line still
    // counts as having no lot.
    EXPECT_TRUE(LineHasNoBatch(lines.fieldByName("PARTIA").asString()));
    lines.fieldByName("PARTIA").setText(QStringLiteral("Л-9"));
    PostIfEditing(lines);
    // A lot within the limit is accepted afterwards, so the refusal leaves the field usable.
    EXPECT_EQ(lines.fieldByName("PARTIA").asString(), QStringLiteral("Л-9"));
}

TEST_P(EntryBatchesWindowTest, TheBatchCardWritesTheLotOrAddsALine)
{
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {2}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    form->ActivateRequested();
    form->articleInput()->setText("A1");
    QTest::keyClick(form->articleInput(), Qt::Key_Return);
    mrl::data::DataSet &lines = form->entry().doc.lines(PageIncoming);
    ASSERT_EQ(lines.rowCount(), 1);
    lines.first();
    // The rows depend on their order: both run on the same document, and the second starts from
    // the lot the first wrote. The flag chooses between filling the current line and adding
    // another.
    const struct {
        const char *what;
        bool split;
        const char *typed;
        const char *lines;
    } cases[] = {
        {"the card of the line", false, "Л-8", "Л-8"},
        {"another lot on a new line", true, "Л-9", "Л-8|Л-9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The second command must start from the original line, wherever the first left the
        // cursor.
        lines.first();
        QString shown;
        // Queued before the command because the command does not return while the card is open.
        // The timer fires inside the card's own event loop, fills it and closes it.
        QTimer::singleShot(0, [&] {
            auto *card = qobject_cast<TFormIDParty *>(QApplication::activeModalWidget());
            // Without the card nothing is typed, and the comparison of the lots below fails.
            if (!card)
                return;
            shown = card->Lot->text();
            card->Lot->setText(QString::fromUtf8(c.typed));
            card->Date->setText(QStringLiteral("01.06.2027"));
            card->accept();
        });
        // Both commands report by their result whether the document was changed.
        EXPECT_TRUE(c.split ? form->NNewPartyClick() : form->NInpPartyClick());
        QStringList got;
        for (int row = 0; row < lines.rowCount(); ++row)
            got << lines.rowView(row).value("PARTIA").toString();
        EXPECT_EQ(got.join('|'), QString::fromUtf8(c.lines));
        // The card opens with the lot of the current line: empty in the first case, Л-8 in the
        // second.
        EXPECT_EQ(shown, c.split ? QStringLiteral("Л-8") : QString());
        EXPECT_FALSE(form->entry().doc.state(PageIncoming).Saved);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // The first line's lot into the second after the one question.
    lines.first();
    answers = {QMessageBox::Ok};
    // The second line already has Л-9, which is why the command asks before it overwrites.
    EXPECT_TRUE(form->NFillPartyClick(0));
    EXPECT_EQ(messages, QStringList{"Заменять уже заполненные партии?"});
    // Row indexes start at zero, so this is the line added by the second case.
    EXPECT_EQ(lines.rowView(1).value("PARTIA").toString(), QStringLiteral("Л-8"));
}

TEST_P(EntryBatchesWindowTest, AnotherLotTakesATypedQuantityFromTheLine)
{
    // With this setting the quantity is asked in an input box before the card opens; the test
    // above does without it and gets the card at once.
    mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "NPBalls", "1");
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {2}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    form->ActivateRequested();
    form->articleInput()->setText("A1");
    QTest::keyClick(form->articleInput(), Qt::Key_Return);
    mrl::data::DataSet &lines = form->entry().doc.lines(PageIncoming);
    ASSERT_EQ(lines.rowCount(), 1);
    lines.first();
    ASSERT_TRUE(form->lineEngine().TypeQuantity("5"));
    // The refused text comes first and must leave 5 units on one line, because the second case
    // takes its 2 from them. A row with no lot reads " 5", with the space kept in front.
    const struct {
        const char *what;
        const char *typed;
        bool changed;
        const char *lines;
        const char *message;
    } cases[] = {
        {"no number: nothing changes", "два", false, " 5", "Количество должно быть целым числом: два"},
        {"two of five to the new lot", "2", true, " 3 | Л-5 2", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        lines.first();
        QTimer::singleShot(0, [&] {
            auto *input = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!input)
                return;
            input->setTextValue(QString::fromUtf8(c.typed));
            // The card opens only after the input box is accepted, so its timer is queued from
            // inside the first one. If the quantity is refused no card opens, and the timer then
            // finds nothing to fill.
            QTimer::singleShot(0, [] {
                if (auto *card = qobject_cast<TFormIDParty *>(QApplication::activeModalWidget())) {
                    card->Lot->setText(QStringLiteral("Л-5"));
                    card->accept();
                }
            });
            input->accept();
        });
        EXPECT_EQ(form->NNewPartyClick(), c.changed);
        QCoreApplication::processEvents(); // a card timer left by a refused quantity
        QStringList got;
        for (int row = 0; row < lines.rowCount(); ++row) {
            const mrl::data::RowView v = lines.rowView(row);
            got << QStringLiteral("%1 %2").arg(v.value("PARTIA").toString().trimmed()).arg(v.value("KOLC_PREDM").toDouble());
        }
        // 5 less 2 leaves 3 on the first line, and the new line has Л-5 with 2.
        EXPECT_EQ(got.join(" | "), QString::fromUtf8(c.lines));
        EXPECT_EQ(messages.join('|'), QString::fromUtf8(c.message));
    }
}

// Starts with two units without a lot. The first number takes one unit away to a new line; the
// second meets a line with a single unit, so the lot is written into that line and the row count
// stays at two.
TEST_P(EntryBatchesWindowTest, SerialNumbersSplitOffOneUnitEachAndTheLastTakesItsOwn)
{
    TForm201 *form = openWithA1(2);
    ASSERT_NE(form, nullptr);
    mrl::data::DataSet &lines = form->entry().doc.lines(PageIncoming);
    ASSERT_EQ(lines.rowCount(), 1);
    lines.first();
    ASSERT_TRUE(form->lineEngine().TypeQuantity("2"));
    const auto typeLot = [](const char *lot) {
        // The pointer is captured by value because the timer fires after typeLot has returned; the
        // literals it points to live for the whole program.
        QTimer::singleShot(0, [lot] {
            if (auto *card = qobject_cast<TFormIDParty *>(QApplication::activeModalWidget())) {
                card->Lot->setText(QString::fromUtf8(lot));
                card->accept();
            }
        });
    };
    const auto shown = [&lines] {
        QStringList got;
        for (int row = 0; row < lines.rowCount(); ++row) {
            const mrl::data::RowView v = lines.rowView(row);
            got << QStringLiteral("%1 %2").arg(v.value("PARTIA").toString().trimmed()).arg(v.value("KOLC_PREDM").toDouble());
        }
        return got.join(" | ");
    };
    // Both splits must start from the original line, not from the one a split has added, so the
    // cursor is put back before each.
    lines.first();
    // Must come before the command, which blocks until the card is closed.
    typeLot("SN-1");
    EXPECT_TRUE(form->NNewSerialLotClick(false));
    EXPECT_EQ(shown(), QStringLiteral(" 1 | SN-1 1"));
    lines.first();
    typeLot("SN-2");
    EXPECT_TRUE(form->NNewSerialLotClick(false));
    EXPECT_EQ(shown(), QStringLiteral("SN-2 1 | SN-1 1")) << "no line of no units is left";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

MAREL_DB_ENGINES(EntryBatchesWindowTest);

} // namespace
