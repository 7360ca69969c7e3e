#include "platform/ui/GroupBox.h"

namespace mrl::ui {

QSize GroupBox::minimumSizeHint() const
{
    // The box's answer is the title's room widened to its contents' minimum.
    const QSize contents = QWidget::minimumSizeHint();
    if (!m_style || m_style != style() || contents != m_contents || m_checkable != isCheckable() || m_flat != isFlat() || m_title != title()
        || m_font != font()) {
        m_hint = QGroupBox::minimumSizeHint();
        m_contents = contents;
        m_style = style();
        m_checkable = isCheckable();
        m_flat = isFlat();
        m_title = title();
        m_font = font();
    }
    return m_hint;
}

} // namespace mrl::ui
