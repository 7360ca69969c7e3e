// "Ввод серийных номеров" as a user works it (offscreen): the lower grid
// shows the numbered lines of the goods chosen above, the whole document
// comes back when the window closes.

#include "tvrx_cs/dialogs/SerialNumbersWindow.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

// Holds a document of three lines, two of A without a number and one of B with B-1. The batch card
// is a hook that numbers the current line, so the tests see which lines the window brings to it.
class SerialWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetMessageResponder([this](const TMessageRequest &r) {
            asked << r.text;
            // No keeps the window open when it offers to close because all numbers are given.
            return QMessageBox::No;
        });
        doc.open();
        // A lone no-break space is how a line without a number looks here. The window counts such
        // a line as still to be numbered.
        line(QStringLiteral("A"), 1, QString(QChar(0xA0)));
        line(QStringLiteral("B"), 1, QStringLiteral("B-1"));
        line(QStringLiteral("A"), 1, QString(QChar(0xA0)));
        hooks.incoming = true;
        // The batch card gives the current line its number.
        hooks.newLotCard = [this](bool) {
            // given goes up with each call, so the numbers show the order the lines were taken in:
            // SN-1, then SN-2.
            lines().edit();
            lines().fieldByName(QStringLiteral("PARTIA")).setValue(QStringLiteral("SN-%1").arg(++given));
            lines().post();
            return true;
        };
    }
    void TearDown() override { SetMessageResponder(previous); }
    mrl::data::DataSet &lines() { return doc.lines(PageIncoming); }
    // Each line is one piece, so a sum of quantities is also a count of lines.
    void line(const QString &article, int warehouse, const QString &lot)
    {
        lines().append();
        lines().fieldByName(QStringLiteral("NAME_PREDM")).setValue(article);
        lines().fieldByName(QStringLiteral("ID_SCLAD")).setValue(warehouse);
        lines().fieldByName(QStringLiteral("KOLC_PREDM")).setValue(1.0);
        lines().fieldByName(QStringLiteral("PARTIA")).setValue(lot);
        lines().post();
    }
    // The lots of the lines, or of those the window's lower grid shows.
    QStringList lotsOf(const TFormPScan *window = nullptr)
    {
        // Reads through rowView and leaves the current row alone, since moving it would disturb
        // the window under test. Without a window no line is left out.
        QStringList out;
        for (int row = 0; row < lines().rowCount(); ++row)
            if (!window || !window->Lines->isRowHidden(row))
                out << lines().rowView(row).value(QStringLiteral("PARTIA")).toString();
        return out;
    }

    TGoodsDocument doc;
    TSerialEntryHooks hooks;
    int given = 0;
    QStringList asked;
    TMessageResponder previous;
};

TEST_F(SerialWindowTest, TheLowerGridShowsTheNumberedLinesOfTheGoodsChosenAbove)
{
    {
        TFormPScan window(lines(), hooks);
        // Three lines make two summary rows, because both lines of A fall into one.
        ASSERT_EQ(window.SummaryRows->rowCount(), 2);
        EXPECT_EQ(window.SummaryRows->fieldByName(QStringLiteral("ART")).asString(), QStringLiteral("A"));
        EXPECT_TRUE(lotsOf(&window).isEmpty()) << "A has no numbers yet";
        window.SummaryRows->next();
        EXPECT_EQ(lotsOf(&window), QStringList{QStringLiteral("B-1")});
        window.SummaryRows->first();
        // One call numbers both open lines of A in turn. B has its number already, so the question
        // whether to close comes once, after SN-2.
        window.enter(false);
        EXPECT_EQ(asked, QStringList{QStringLiteral("Все номера заданы. Закрыть окно?")});
        EXPECT_EQ(window.SummaryRows->fieldByName(QStringLiteral("KOL_S")).asFloat(), 2);
        EXPECT_EQ(lotsOf(&window), (QStringList{QStringLiteral("SN-1"), QStringLiteral("SN-2")}));
        // Takes back the last number alone: SN-2 is a no-break space again and so leaves the lower
        // grid, while SN-1 stays.
        window.rollback();
        EXPECT_EQ(lotsOf(&window), QStringList{QStringLiteral("SN-1")});
        // A line added meanwhile is hidden or shown as the others.
        line(QStringLiteral("A"), 1, QStringLiteral("SN-9"));
        line(QStringLiteral("B"), 1, QStringLiteral("B-2"));
        // A is the row chosen above, so SN-9 appears and B-2 stays hidden.
        EXPECT_EQ(lotsOf(&window), (QStringList{QStringLiteral("SN-1"), QStringLiteral("SN-9")}));
    }
    // The line table itself was never filtered nor reordered.
    EXPECT_FALSE(lines().isFiltered());
    // The lines in the order they were entered, with the third open again after the rollback.
    EXPECT_EQ(lotsOf(), (QStringList{QStringLiteral("SN-1"), QStringLiteral("B-1"), QString(QChar(0xA0)),
                                     QStringLiteral("SN-9"), QStringLiteral("B-2")}));
}

// Numbers a line of three pieces as a pack: the card gives the whole line a number, then the split
// turns it into three lines of one. The window has to treat both as one step.
TEST_F(SerialWindowTest, APackSplitsIntoSerialLotsAndOneStepGivesThemBack)
{
    lines().append();
    lines().fieldByName(QStringLiteral("NAME_PREDM")).setValue(QStringLiteral("C"));
    lines().fieldByName(QStringLiteral("ID_SCLAD")).setValue(1);
    lines().fieldByName(QStringLiteral("KOLC_PREDM")).setValue(3.0);
    lines().fieldByName(QStringLiteral("PARTIA")).setValue(QString(QChar(0xA0)));
    lines().post();
    // The card gives the whole pack its number, the pick splits it on.
    hooks.newLotCard = [this](bool pack) {
        // The flag is the argument of enter(), handed on to the card.
        EXPECT_TRUE(pack);
        lines().edit();
        lines().fieldByName(QStringLiteral("PARTIA")).setValue(QStringLiteral("SN-10"));
        lines().post();
        return true;
    };
    int splits = 0;
    // Cuts the line from 3 to 1 and adds two lines of 1, so the quantity of C stays 3 in all.
    hooks.splitPack = [this, &splits] {
        ++splits;
        lines().edit();
        lines().fieldByName(QStringLiteral("KOLC_PREDM")).setValue(1.0);
        lines().post();
        for (const char *lot : {"SN-11", "SN-12"})
            line(QStringLiteral("C"), 1, QString::fromLatin1(lot));
        return true;
    };
    TFormPScan window(lines(), hooks);
    // C was added after A and B, so its summary row is the last.
    window.SummaryRows->last();
    ASSERT_EQ(window.SummaryRows->fieldByName(QStringLiteral("ART")).asString(), QStringLiteral("C"));
    window.enter(true);
    EXPECT_EQ(splits, 1);
    EXPECT_EQ(window.SummaryRows->fieldByName(QStringLiteral("KOL_S")).asFloat(), 3);
    EXPECT_EQ(lotsOf(&window), (QStringList{QStringLiteral("SN-10"), QStringLiteral("SN-11"), QStringLiteral("SN-12")}));
    // One call undoes the card and the split together. The button is then off, as no earlier step
    // is left to undo.
    window.rollback();
    EXPECT_FALSE(window.ButtonBack->isEnabled());
    EXPECT_TRUE(lotsOf(&window).isEmpty());
    // The row is chosen again, so that the figures below are surely those of C: nothing numbered,
    // 3 pieces to number.
    window.SummaryRows->last();
    EXPECT_EQ(window.SummaryRows->fieldByName(QStringLiteral("KOL_S")).asFloat(), 0);
    EXPECT_EQ(window.SummaryRows->fieldByName(QStringLiteral("KOL0")).asFloat(), 3);
}

// The window's layouts are its own: the lines come back in theirs.
class SerialWindowLayoutTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        previous = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        keptFolder = Config().clientFolder;
        Config().clientFolder = folder.path();
        // The pool is filled from the test database, since the layouts are read and written
        // through a connection of its own.
        InitDatabasePool(2, db());
        // Layouts in the company database's table.
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
        doc.open();
        mrl::data::DataSet &lines = doc.lines(PageIncoming);
        lines.append();
        lines.fieldByName(QStringLiteral("NAME_PREDM")).setValue(QStringLiteral("A"));
        lines.fieldByName(QStringLiteral("ID_SCLAD")).setValue(1);
        lines.fieldByName(QStringLiteral("KOLC_PREDM")).setValue(1.0);
        lines.post();
    }
    void TearDown() override
    {
        // Freed before the base ends the test, while the database its connections belong to is
        // still there.
        FreeDatabasePool();
        Config().clientFolder = keptFolder;
        SetMessageResponder(previous);
        CompanyDbTest::TearDown();
    }
    // A session of the test's own: the layout store is chosen once per session.
    TClientSession session;
    // Declared after session, so it is destroyed first and the session is no longer the current
    // one when it goes.
    TCurrentSessionScope scope{session};
    QTemporaryDir folder;
    QString keptFolder;
    QStringList messages;
    TMessageResponder previous;
    TGoodsDocument doc;
};

// The visibility of a field belongs to the line table, which outlives the window. The window
// therefore puts its own layout on when it opens and gives the former one back when it goes.
TEST_P(SerialWindowLayoutTest, TheFormIsSavedPerKindAndTheLinesGetTheirsBack)
{
    mrl::data::DataSet &lines = doc.lines(PageIncoming);
    // A reference into the table, so every window opened below shows its effect on this same
    // field.
    mrl::data::Field &quantity = lines.fieldByName(QStringLiteral("KOLC_PREDM"));
    ASSERT_TRUE(quantity.isVisible());
    TSerialEntryHooks hooks;
    hooks.incoming = true;
    hooks.kind = PageIncoming;
    hooks.layouts = true;
    {
        // The inner block ends the window, and the check after it needs that: the layout comes
        // back when the window is destroyed.
        TFormPScan window(lines, hooks);
        window.SummaryRows->fieldByName(QStringLiteral("NAME")).setVisible(false);
        quantity.setVisible(false);
        window.saveLayouts();
    }
    EXPECT_TRUE(quantity.isVisible()) << "the entry's own layout came back";
    // Opened for the same kind, so it takes the saved layout with both fields hidden.
    TFormPScan again(lines, hooks);
    EXPECT_FALSE(again.SummaryRows->fieldByName(QStringLiteral("NAME")).isVisible());
    EXPECT_FALSE(quantity.isVisible());
    // A layout is kept for each document kind. Nothing was saved for this one, so NAME is visible.
    hooks.kind = PageOutgoing;
    TFormPScan other(lines, hooks);
    EXPECT_TRUE(other.SummaryRows->fieldByName(QStringLiteral("NAME")).isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

// The upper group opens at the page's height when one was kept, and
// "Сохранить текущую форму" keeps the height it is shown at.
TEST_P(SerialWindowLayoutTest, TheUpperGroupKeepsThePagesHeight)
{
    // With 0 no height was kept and the window chooses its own; with 170 the group must open at
    // exactly that.
    mrl::data::DataSet &lines = doc.lines(PageIncoming);
    const struct {
        int kept;
        bool keptShown;
    } cases[] = {{0, false}, {170, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kept);
        TSerialEntryHooks hooks;
        hooks.kind = PageIncoming;
        hooks.upperHeight = c.kept;
        // Optional, so that "not stored" differs from a stored height of 0.
        std::optional<int> stored;
        hooks.storeUpperHeight = [&stored](int height) { stored = height; };
        TFormPScan window(lines, hooks);
        window.show();
        // The layout is worked out in the event loop, and before that height() would not be the
        // height shown.
        QCoreApplication::processEvents();
        if (c.keptShown) {
            EXPECT_EQ(window.UpperGroup->height(), c.kept);
        }
        // Opening the window must not store a height by itself; saving does.
        EXPECT_FALSE(stored);
        window.saveLayouts();
        EXPECT_EQ(stored, window.UpperGroup->height());
    }
}

MAREL_DB_ENGINES(SerialWindowLayoutTest);


// Closed with «ignore», the window takes the lines an outside program wrote
// and opens again on them, the line table unfiltered meanwhile; any other
// way out ends, and so does «ignore» with nothing to take the lines.
TEST_F(SerialWindowTest, IgnoreTakesTheLinesWrittenOutsideAndOpensAgain)
{
    QList<double> unitsOfA;
    // What each opening is closed with, taken from the front: first reload, then an ordinary end.
    QList<int> results{kSerialReloadResult, QDialog::Rejected};
    // Stands in for the user at each opening and notes the pieces of A. A window just opened has
    // nothing to undo, even after a reload.
    const TModalRunner kept = SetModalRunner([&](QDialog &dialog) {
        auto &window = static_cast<TFormPScan &>(dialog);
        window.SummaryRows->first();
        unitsOfA << window.SummaryRows->fieldByName(QStringLiteral("KOL0")).asFloat();
        EXPECT_FALSE(window.ButtonBack->isEnabled());
        // Once the list is empty the answer is Rejected, so a loop that went on too long would
        // still end.
        return results.isEmpty() ? int(QDialog::Rejected) : results.takeFirst();
    });
    int reloads = 0;
    // Adds one open line of A between the two openings, which takes its pieces from 2 to 3.
    hooks.reloadLines = [&] {
        ++reloads;
        EXPECT_FALSE(lines().isFiltered()) << "the window gave the filter back first";
        line(QStringLiteral("A"), 1, QString(QChar(0xA0)));
    };
    EditSerialNumbers(lines(), hooks);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(unitsOfA, (QList<double>{2, 3})) << "the summary made anew of the lines taken";

    // Without the hook the same result ends the entry after one opening, so the list gets a single
    // value.
    hooks.reloadLines = nullptr;
    unitsOfA.clear();
    results = {kSerialReloadResult};
    EditSerialNumbers(lines(), hooks);
    EXPECT_EQ(unitsOfA, QList<double>{3});
    // The replaced runner refers to local variables and must not outlive them.
    SetModalRunner(kept);
}

} // namespace
} // namespace tvrx::test
