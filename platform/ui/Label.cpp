#include "platform/ui/Label.h"

#include "platform/ui/KeptForPainting.h"

#include <QTextDocument>

namespace mrl::ui {

bool Label::keptSizes(Sizes &sizes) const
{
    const QString shown = text();
    const bool plain = textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown));
    if (shown.isEmpty() || !plain || wordWrap() || buddy() || (textInteractionFlags() & ~Qt::LinksAccessibleByMouse))
        return false;
    auto *kept = KeptForPainting<QString, Sizes, 1024>();
    if (!kept)
        return false;
    const Measured now{shown,         font(),      contentsMargins(),      minimumSize(),          margin(), indent(),
                       frameWidth(),  int(alignment()), int(layoutDirection()), logicalDpiY()};
    if (m_kept && now == m_measured) {
        sizes = m_sizes;
        return true;
    }
    const QMargins &m = now.contents;
    const QString key = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
                            .arg(m.left())
                            .arg(m.top())
                            .arg(m.right())
                            .arg(m.bottom())
                            .arg(now.margin)
                            .arg(now.indent)
                            .arg(now.frame)
                            .arg(now.alignment)
                            .arg(now.direction)
        + QStringLiteral(",%1,%2,%3,").arg(now.least.width()).arg(now.least.height()).arg(now.dpi) + now.font.key()
        + QChar(0x1f) + shown;
    m_measured = now;
    m_kept = true;
    if (const Sizes *found = kept->object(key)) {
        sizes = m_sizes = *found;
        return true;
    }
    sizes = m_sizes = {QLabel::sizeHint(), QLabel::minimumSizeHint()};
    kept->insert(key, new Sizes(sizes));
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
