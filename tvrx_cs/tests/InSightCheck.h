#pragma once
// Whether a child window shows whole in the main window's area: its frame
// and every visible field, button and label of it inside the area, and its
// short fields wide enough for the digits they take.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSize>
#include <QStringList>

#include <initializer_list>

namespace tvrx::test {

// A main window opens at two thirds of the screen when nothing places it:
// 1066 x 666 on a 1600 x 1000 screen.
inline constexpr QSize kFirstMainWindowSize{1066, 666};

// A failure for the window's frame and for each visible field, button and
// label out of the area; the names of the controls in sight.
inline QStringList ExpectControlsInSight(const QMdiSubWindow &window)
{
    const QWidget *area = window.mdiArea()->viewport();
    // Its title bar and frame too.
    EXPECT_TRUE(area->rect().contains(window.geometry()))
        << window.x() << "," << window.y() << " " << window.width() << "x" << window.height() << " in "
        << area->width() << "x" << area->height();
    QStringList seen;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisible() || !(qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
                                 qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w)))
            continue;
        // A combo's own edit is the combo's.
        if (qobject_cast<const QLineEdit *>(w) && qobject_cast<const QComboBox *>(w->parentWidget()))
            continue;
        const QRect shown(w->mapTo(area, QPoint(0, 0)), w->size());
        EXPECT_TRUE(area->rect().contains(shown))
            << (w->objectName().isEmpty() ? w->metaObject()->className() : qPrintable(w->objectName())) << " "
            << qPrintable(w->property("text").toString()) << " at " << shown.x() << "," << shown.y() << " "
            << shown.width() << "x" << shown.height() << " of " << area->width() << "x" << area->height();
        seen << w->objectName();
    }
    return seen;
}

// A failure for each named field narrower than as many digits as it takes:
// a squeezed field would hide what it holds.
inline void ExpectDigitsInSight(const QWidget &window, std::initializer_list<QString> names)
{
    for (const QString &name : names) {
        const auto *edit = window.findChild<QLineEdit *>(name);
        ASSERT_NE(edit, nullptr) << qPrintable(name);
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(QString(edit->maxLength(), u'0')))
            << qPrintable(name);
    }
}

} // namespace tvrx::test
