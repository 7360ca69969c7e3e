// TFrmSclad: its buttons follow the lists, OK refuses unequal counts and
// stays open, and EditWarehouseMap hands the lists back only after OK.

#include "tvrx_cs/period/WarehouseMapDialog.h"

#include "clientui/MessageDlg.h"
#include "testing/QStringPrinter.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Names follow the ids, so mapDialogEntries({5, 6}) gives "Склад 5" and "Склад 6", and the
// expected texts below can be read off the numbers.
QList<TWarehouseEntry> mapDialogEntries(std::initializer_list<int> ids)
{
    QList<TWarehouseEntry> list;
    for (int id : ids)
        list << TWarehouseEntry{id, QStringLiteral("Склад %1").arg(id)};
    return list;
}

class WarehouseMapDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The responder answers in place of a message box, so a refusal can't block the test, and
        // its text lands in said. The call returns the responder it replaces, kept for TearDown.
        m_old = SetMessageResponder([this](const TMessageRequest &r) {
            said << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // The responder captures this, so it has to go before the fixture is destroyed.
        SetMessageResponder(m_old);
        SetModalRunner({});
    }
    QStringList said;
    TMessageResponder m_old;
};

TEST_F(WarehouseMapDialogTest, ButtonsFollowTheListsAndOkWantsEqualCounts)
{
    TFrmSclad d(mapDialogEntries({5, 6}), mapDialogEntries({1, 2}), {});
    EXPECT_EQ(d.windowTitle(), "Список соответствия складов");
    EXPECT_EQ(d.LBOrign->item(1)->text(), "№6 - Склад 6");
    EXPECT_TRUE(d.SpdBtnLeft->isEnabled());
    EXPECT_FALSE(d.SpdBtnRight->isEnabled());
    EXPECT_FALSE(d.SpdBtnUp->isEnabled());

    d.LBSource->item(0)->setSelected(true);
    // Warehouse 1 moves over, so 2 slides into row 0 and takes the selection; another click could
    // go on from there.
    d.SpdBtnLeftClick();
    EXPECT_EQ(d.LBDest->count(), 1);
    EXPECT_EQ(d.LBSource->item(0)->text(), "№2 - Склад 2");
    EXPECT_TRUE(d.LBSource->item(0)->isSelected());
    EXPECT_TRUE(d.SpdBtnRight->isEnabled());

    if (const QByteArray shot = qgetenv("MAREL_WAREHOUSE_MAP_SHOT"); !shot.isEmpty()) {
        d.show();
        QApplication::processEvents();
        d.grab().save(QString::fromLocal8Bit(shot));
    }
    d.BitBtn1Click();
    EXPECT_EQ(said, QStringList{"Число складов для приёма данных 1 неравно числу складов перехода 2!"});
    // Still the initial result: OK ended neither in accept nor in another code.
    EXPECT_EQ(d.result(), 0);

    // A double click takes the entry over.
    emit d.LBSource->itemDoubleClicked(d.LBSource->item(0));
    EXPECT_EQ(d.LBDest->count(), 2);
    EXPECT_FALSE(d.SpdBtnLeft->isEnabled());
    d.BitBtn1Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(WarehouseMapDialogTest, EditWarehouseMapChangesTheListsOnlyAfterOk)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        QList<TWarehouseEntry> available = mapDialogEntries({1, 2, 3}), receivers;
        SetModalRunner([ok](QDialog &dialog) {
            // The cast holds because EditWarehouseMap, called below, runs a TFrmSclad.
            auto &d = static_cast<TFrmSclad &>(dialog);
            // Both passes make the same moves. All left gives 1, 2, 3; moving row 2 up gives 1, 3,
            // 2; sending row 0 back leaves 3, 2 as receivers and 1 available. Two receivers match
            // the two entries 5 and 6, so OK accepts.
            d.SpdBtnAllLeftClick();
            d.LBDest->item(2)->setSelected(true);
            d.SpdBtnUpClick();
            d.LBDest->clearSelection();
            d.LBDest->item(0)->setSelected(true);
            d.SpdBtnRightClick();
            // The int cast matters: the lambda's return type is deduced, and both returns must
            // agree with the int of result().
            if (!ok)
                return int(QDialog::Rejected);
            d.BitBtn1Click();
            return d.result();
        });
        EXPECT_EQ(EditWarehouseMap(mapDialogEntries({5, 6}), available, receivers), ok);
        if (ok) {
            // ASSERT rather than EXPECT, since a shorter list must stop the test before it is
            // indexed.
            ASSERT_EQ(receivers.size(), 2);
            EXPECT_EQ(receivers[0].id, 3);
            EXPECT_EQ(receivers[1].id, 2);
            ASSERT_EQ(available.size(), 1);
            EXPECT_EQ(available[0].id, 1);
        } else {
            EXPECT_TRUE(receivers.isEmpty());
            EXPECT_EQ(available.size(), 3);
        }
    }
}

} // namespace
} // namespace tvrx
