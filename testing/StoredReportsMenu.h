#pragma once
// The "Отчеты FR" menu of a register window (its Reports and RunReport
// hooks and the menu): the entries are read again at each opening and
// listed by caption, and a click runs the entry's report.
//
//   ExpectStoredReportsMenu(window, window.ReportsMenu(), QStringLiteral("Посылки за месяц"));

#include "client/ReportCatalogue.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

#include <gtest/gtest.h>

namespace marel::testing {

template <class Window>
void ExpectStoredReportsMenu(Window &window, QMenu *menu, const QString &caption)
{
    ASSERT_TRUE(menu);
    int reads = 0, ran = 0;
    window.Reports = [&] {
        ++reads;
        return QList<tvrx::TReportMenuEntry>{{1, caption, 5, {}}};
    };
    window.RunReport = [&](int id) { ran = id; };
    emit menu->aboutToShow();
    emit menu->aboutToShow();
    EXPECT_EQ(reads, 2) << "read at each opening";
    QStringList items;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, QStringList{caption}) << "the last opening's entries only";
    if (!menu->actions().isEmpty())
        menu->actions().constLast()->trigger();
    EXPECT_EQ(ran, 5) << "the entry's report run";
    // The hooks hold this frame's counters.
    window.Reports = {};
    window.RunReport = {};
}

} // namespace marel::testing
