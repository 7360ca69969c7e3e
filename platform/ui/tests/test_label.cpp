/*
 * Runs a Label and a plain QLabel through one growing series of changes and compares their size
 * hints after each. A further Label, made anew at each step, repeats the series so far and has to
 * give the same sizes.
 */
#include "platform/ui/Label.h"

#include <QStyleFactory>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using mrl::ui::Label;

namespace {

// A kept size must follow every change QLabel's own measure follows: each
// step changes one thing on a kept label and a plain one, and a second kept
// label made after the step (which finds the first one's size) must agree.
TEST(Label, SizesFollowWhatQLabelMeasures)
{
    // Labels do not own their style, so both styles are declared first and outlive the labels that
    // use them.
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    Label kept(QStringLiteral("Инд., Адрес"));
    QLabel plain(QStringLiteral("Инд., Адрес"));
    // The steps add up: the larger font is still set when bold is added, and the margin when the
    // indent comes. They take a QLabel pointer, whose setText and similar setters are not virtual,
    // so Label cannot rely on hiding them to notice a change.
    const struct {
        const char *name;
        std::function<void(QLabel *)> change;
    } steps[] = {
        {"as made", [](QLabel *) {}},
        {"a longer text", [](QLabel *l) { l->setText(QStringLiteral("Максимальный кредит, руб.")); }},
        {"a larger font", [](QLabel *l) {
             QFont f = l->font();
             f.setPointSize(f.pointSize() + 5);
             l->setFont(f);
         }},
        {"a bold font", [](QLabel *l) {
             QFont f = l->font();
             f.setBold(true);
             l->setFont(f);
         }},
        {"a styled frame", [](QLabel *l) { l->setFrameShape(QFrame::StyledPanel); }},
        {"another style's frame", [&windows](QLabel *l) { l->setStyle(windows.get()); }},
        {"a thicker box", [](QLabel *l) {
             l->setFrameStyle(QFrame::Box | QFrame::Plain);
             l->setLineWidth(3);
         }},
        {"a margin", [](QLabel *l) { l->setMargin(4); }},
        {"an indent", [](QLabel *l) { l->setIndent(9); }},
        {"aligned right and down", [](QLabel *l) { l->setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
        {"contents margins", [](QLabel *l) { l->setContentsMargins(1, 2, 7, 3); }},
        {"a minimum width", [](QLabel *l) { l->setMinimumWidth(300); }},
        {"right to left", [](QLabel *l) { l->setLayoutDirection(Qt::RightToLeft); }},
        {"two lines and a tab", [](QLabel *l) { l->setText(QStringLiteral("Тел.\tФакс\nЭл.почта")); }},
        {"rich text", [](QLabel *l) { l->setText(QStringLiteral("<b>Имя</b> орг.")); }},
        {"plain format", [](QLabel *l) { l->setTextFormat(Qt::PlainText); }},
        {"word wrap", [](QLabel *l) {
             // With word wrap the height depends on the width the text is given, unlike in the
             // steps before.
             l->setText(QStringLiteral("Поиск организации по доп. реквизитам"));
             l->setWordWrap(true);
         }},
        {"no wrap, selectable", [](QLabel *l) {
             l->setWordWrap(false);
             l->setTextInteractionFlags(Qt::TextSelectableByMouse);
         }},
        {"not selectable again", [](QLabel *l) { l->setTextInteractionFlags(Qt::LinksAccessibleByMouse); }},
        {"no text", [](QLabel *l) { l->clear(); }},
        {"a text again", [&fusion](QLabel *l) {
             // Leaves the Windows style set many steps earlier, so the new text is measured under
             // a style change as well.
             l->setStyle(fusion.get());
             l->setText(QStringLiteral("Ж"));
         }},
    };
    // Holds the changes made so far, in order. At the third step it has three entries, the first
    // of which changes nothing.
    std::vector<std::function<void(QLabel *)>> done;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(&kept);
        step.change(&plain);
        done.push_back(step.change);
        EXPECT_EQ(kept.sizeHint(), plain.sizeHint());
        EXPECT_EQ(kept.minimumSizeHint(), plain.minimumSizeHint());
        // A label made with the same steps finds the kept size.
        Label again(QStringLiteral("Инд., Адрес"));
        // Replaying from the start matters because the steps depend on one another: the font
        // sizes, for example, are raised from the current one. Without the full series this label
        // would differ from the plain one.
        for (const auto &change : done)
            change(&again);
        // No size was asked of this label during the replay, so the answer cannot come from an
        // earlier state of its own.
        EXPECT_EQ(again.sizeHint(), plain.sizeHint());
        EXPECT_EQ(again.minimumSizeHint(), plain.minimumSizeHint());
    }
}

} // namespace
