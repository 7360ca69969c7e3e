#pragma once
// The pop-up of load targets answered as a user would: once it is open, an
// item picked (an item of its sub-menu), or the pop-up dismissed.
//
//   bool shown = false;
//   PickInLoadPopup("N4", "N5", shown);   // "Загрузить в новый документ" / "в счет"
//   LoadSelectedDocument(-1, id, "Р", false);

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace tvrx::testing {

// Item null dismisses the pop-up; SubItem null picks Item itself.
inline void PickInLoadPopup(const char *itemName, const char *subItemName, bool &shown)
{
    QTimer::singleShot(0, [itemName, subItemName, &shown] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shown = true;
        if (!itemName) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        QAction *item = menu->findChild<QAction *>(itemName);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled()) << itemName;
        menu->setActiveAction(item);
        if (!subItemName) {
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        QMenu *sub = item->menu();
        ASSERT_NE(sub, nullptr);
        QTest::keyClick(menu, Qt::Key_Right);
        ASSERT_TRUE(sub->isVisible());
        QAction *subItem = sub->findChild<QAction *>(subItemName);
        ASSERT_NE(subItem, nullptr);
        sub->setActiveAction(subItem);
        QTest::keyClick(sub, Qt::Key_Return);
    });
}

} // namespace tvrx::testing
