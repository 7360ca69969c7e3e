// The grey grid's search window as the user works it: "Искать" walks the
// matches, tells when there are no more and then starts from the top; a
// value that does not read is refused; the grid remembers mode and text.

#include "orders/frame/GrayDBGrid.h"
#include "orders/frame/GrayGridSearchWindow.h"

#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/ui/tests/Fixtures.h"
#include "testing/QStringPrinter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace orders {
namespace {

TEST(GrayGridSearchWindow, FindWalksTheMatchesAndStartsAgainAfterTheLast)
{
    mrl::data::DataSet ds;
    // Around 12.5 a price need not be exact: 12.5004 and 12.4995, at most 0.0005 away, are
    // matches, while 12.502, 0.002 away, is not. That is why the walk goes from row 1 to row 4 and
    // passes over row 3.
    mrl::ui::fixtures::openOver(ds, mrl::ui::fixtures::table({{1, "Рога", "N", 12.5004}, {2, "Копыта", "N", 3.0},
                                                              {3, "рогатка", "Y", 12.502}, {4, "Ро", "N", 12.4995}}));
    QStringList boxes;
    // Records the message boxes and answers Ok, so nothing waits for a user. The lambda refers to
    // the local boxes, so the previous responder has to be put back before the test ends.
    const auto previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        boxes << r.caption + ": " + r.text;
        return QMessageBox::Ok;
    });
    TgraygridSearch_ byPrice(ds, ds.fieldByName("PRICE"), "Цена", 2, "");
    EXPECT_TRUE(byPrice.Modes()->isHidden());
    // Typed with a comma, the value arrives with a point.
    QTest::keyClicks(byPrice.Value(), "12,5");
    EXPECT_EQ(byPrice.Value()->text(), "12.5");
    // -1 marks the call that finds no further match. The call after it begins at the top and meets
    // row 1 again; the message appears once in the four calls.
    const int expected[] = {1, 4, -1, 1};
    for (const int id : expected) {
        SCOPED_TRACE(id);
        EXPECT_EQ(byPrice.Find(), id > 0);
        if (id > 0) {
            EXPECT_EQ(ds.fieldByName("ID").value().toInt(), id);
        }
    }
    EXPECT_EQ(boxes, QStringList{"Поиск завершен: Поиск завершен. Больше записей, удовлетворяющих \nусловию поиска не найдено"});

    boxes.clear();
    byPrice.Value()->setText("двенадцать");
    EXPECT_FALSE(byPrice.Find());
    byPrice.Value()->clear();
    EXPECT_FALSE(byPrice.Find());
    EXPECT_EQ(boxes, (QStringList{"Недопустимые параментры: Не верно задан критерий поиска",
                                  "Недопустимые параментры: Не введен критерий поиска"}));

    TgraygridSearch_ byName(ds, ds.fieldByName("NAME"), "Наименование", 1, "ро");
    EXPECT_FALSE(byName.Modes()->isHidden());
    // Puts the cursor on row 2, so that finding row 1 can only come from a search that starts at
    // the top.
    ds.first();
    ds.next();
    EXPECT_TRUE(byName.Find()) << "a remembered text searches from the first record";
    EXPECT_EQ(ds.fieldByName("ID").value().toInt(), 1);
    EXPECT_TRUE(byName.Find());
    EXPECT_EQ(ds.fieldByName("ID").value().toInt(), 3);
    // Compared as a whole, "ро" fits just the "Ро" of row 4, case aside; "Рога" and "рогатка" no
    // longer match.
    byName.Modes()->setCurrentIndex(gsEqual);
    EXPECT_TRUE(byName.Find()) << "a changed mode starts again";
    EXPECT_EQ(ds.fieldByName("ID").value().toInt(), 4);
    tvrx::SetMessageResponder(previous);
}

TEST(GrayGridSearchWindow, TheGridRemembersModeAndText)
{
    mrl::data::DataSet ds;
    mrl::ui::fixtures::openOver(ds, mrl::ui::fixtures::fiveRows());
    TGrayDBGrid grid;
    grid.KeyField = "ID";
    grid.setDataSet(&ds);
    QStringList shown;
    // Stands in for the modal loop: it notes what the window opens with, fills in a new text and
    // mode, and accepts. The cast holds because the search window is the dialog that OnSearchClick
    // runs here.
    const auto previous = tvrx::SetModalRunner([&](QDialog &d) {
        auto &w = static_cast<TgraygridSearch_ &>(d);
        shown << QString::number(w.Mode()) + ":" + w.Text();
        w.Value()->setText("AB");
        w.Modes()->setCurrentIndex(gsStart);
        return int(QDialog::Accepted);
    });
    grid.OnSearchClick(ds.fieldByName("NAME").index());
    // The second opening must show what the first one left: "2:" is mode 2 with no text, "1:AB" is
    // gsStart with the text typed by the runner.
    grid.OnSearchClick(ds.fieldByName("NAME").index());
    tvrx::SetModalRunner(previous);
    EXPECT_EQ(shown, (QStringList{"2:", "1:AB"}));
}

} // namespace
} // namespace orders
