/*
 * Answers both of a label's size questions from one measurement, looked up first in the label's
 * own last result and then in the cache shared by equal labels. Where keptSizes() returns false,
 * QLabel measures directly.
 */
#include "platform/ui/Label.h"

#include "platform/ui/KeptForPainting.h"

#include <QTextDocument>

namespace mrl::ui {

bool Label::keptSizes(Sizes &sizes) const
{
    const QString shown = text();
    const bool plain = textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown));
    // A label showing a picture has an empty text() too, and the key below holds nothing of the
    // picture.
    if (shown.isEmpty() || !plain || wordWrap() || buddy() || (textInteractionFlags() & ~Qt::LinksAccessibleByMouse))
        return false;
    auto *kept = KeptForPainting<Measured, Sizes, 1024>();
    if (!kept)
        return false;
    const Measured now{shown,         font(),      contentsMargins(),      minimumSize(),          margin(), indent(),
                       frameWidth(),  int(alignment()), int(layoutDirection()), logicalDpiY()};
    if (m_kept && now == m_measured) {
        sizes = m_sizes;
        return true;
    }
    m_measured = now;
    m_kept = true;
    if (const Sizes *found = kept->object(now)) {
        sizes = m_sizes = *found;
        return true;
    }
    // Both sizes are measured on a miss, so the other hint, asked next, is answered by the
    // comparison above.
    sizes = m_sizes = {QLabel::sizeHint(), QLabel::minimumSizeHint()};
    kept->insert(now, new Sizes(sizes));
    return true;
}

QSize Label::sizeHint() const
{
    Sizes sizes;
    return keptSizes(sizes) ? sizes.hint : QLabel::sizeHint();
}

QSize Label::minimumSizeHint() const
{
    Sizes sizes;
    return keptSizes(sizes) ? sizes.minimum : QLabel::minimumSizeHint();
}

} // namespace mrl::ui
