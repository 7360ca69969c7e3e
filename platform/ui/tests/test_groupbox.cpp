/*
 * Compares the minimum size of a GroupBox with that of a plain QGroupBox while both go through the
 * same series of changes. The changes are never undone, so each size is measured on top of the
 * steps before it.
 */
#include "platform/ui/GroupBox.h"

#include <QLabel>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using mrl::ui::GroupBox;

namespace {

// The kept size must follow every change Qt's own measure follows: each step
// changes one thing on both boxes, and the sizes must stay equal.
TEST(GroupBox, MinimumSizeHintFollowsWhatQtMeasures)
{
    // A widget does not own the style set on it. The styles are declared before the boxes so that
    // they are destroyed after them.
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    GroupBox kept(QStringLiteral("Доп. реквизиты"));
    QGroupBox plain(QStringLiteral("Доп. реквизиты"));
    QLabel *keptChild = nullptr;
    QLabel *plainChild = nullptr;
    // Builds both boxes alike and fills in the child pointers, which the steps below use to change
    // the contents.
    for (auto [box, child] : {std::pair<QGroupBox *, QLabel **>{&kept, &keptChild}, {&plain, &plainChild}}) {
        box->setStyle(fusion.get());
        auto *layout = new QVBoxLayout(box);
        *child = new QLabel(QStringLiteral("Ж"), box);
        layout->addWidget(*child);
    }
    // The changes go through QGroupBox pointers, and setters such as setTitle are not virtual, so
    // hiding them in GroupBox would not be enough to notice a change. Asking twice without a
    // change checks the repeated answer, and narrowing the contents after widening them catches a
    // size that only grows.
    const struct {
        const char *name;
        std::function<void(QGroupBox *, QLabel *)> change;
    } steps[] = {
        {"as made", [](QGroupBox *, QLabel *) {}},
        {"asked again", [](QGroupBox *, QLabel *) {}},
        {"a longer title", [](QGroupBox *b, QLabel *) { b->setTitle(QStringLiteral("Дополнительные платёжные реквизиты")); }},
        {"a larger font", [](QGroupBox *b, QLabel *) {
             QFont f = b->font();
             f.setPointSize(f.pointSize() + 6);
             b->setFont(f);
         }},
        {"a bold font", [](QGroupBox *b, QLabel *) {
             QFont f = b->font();
             f.setBold(true);
             b->setFont(f);
         }},
        {"checkable", [](QGroupBox *b, QLabel *) { b->setCheckable(true); }},
        {"flat", [](QGroupBox *b, QLabel *) { b->setFlat(true); }},
        {"contents wider than the title",
         [](QGroupBox *, QLabel *c) { c->setText(QString(120, QLatin1Char('W'))); }},
        {"contents narrower again", [](QGroupBox *, QLabel *c) { c->setText(QStringLiteral("Ж")); }},
        {"contents taller", [](QGroupBox *, QLabel *c) { c->setMinimumHeight(300); }},
        {"another style", [&windows](QGroupBox *b, QLabel *) { b->setStyle(windows.get()); }},
        {"no title", [](QGroupBox *b, QLabel *) { b->setTitle(QString()); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(&kept, keptChild);
        step.change(&plain, plainChild);
        // Asked after each step, so that a size kept from the step before would show up as a
        // difference.
        EXPECT_EQ(kept.minimumSizeHint(), plain.minimumSizeHint());
    }
}

} // namespace
