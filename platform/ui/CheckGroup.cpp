#include "platform/ui/CheckGroup.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace mrl::ui {

namespace {
constexpr int MaskBits = 32;
quint32 bit(int index) { return quint32(1) << index; }
} // namespace

QRect CheckGroupBoxRect(int index, int count, int columns, const QSize &size, int charHeight)
{
    columns = std::max(1, columns);
    const int rows = std::max(1, (count + columns - 1) / columns);
    const int columnWidth = (size.width() - 10) / columns;
    const int space = size.height() - charHeight - 5;
    const int rowHeight = space / rows;
    const int top = charHeight + (space % rows) / 2 + 1;
    const int column = index / rows;
    const int row = index % rows;
    return QRect(8 + column * columnWidth, top + row * rowHeight, columnWidth, rowHeight);
}

TCustomCheckGroup::TCustomCheckGroup(QWidget *parent) : QGroupBox(parent) {}

void TCustomCheckGroup::SetItems(const QStringList &lines)
{
    m_items = lines;
    if (m_clearUnusedBits)
        SetItemIndex(0);
    UpdateButtons();
}

void TCustomCheckGroup::SetColumns(int columns)
{
    columns = std::clamp(columns, 1, 16);
    if (columns == m_columns)
        return;
    m_columns = columns;
    ArrangeButtons();
}

void TCustomCheckGroup::SetItemIndex(quint32 value)
{
    m_setting = true;
    if (m_clearUnusedBits && m_buttons.size() < MaskBits)
        value &= bit(int(m_buttons.size())) - 1;
    if (value != m_itemIndex) {
        for (int i = 0; i < std::min<int>(int(m_buttons.size()), MaskBits); ++i) {
            const bool on = (value & bit(i)) != 0;
            if (m_buttons[i]->isChecked() != on) {
                m_buttons[i]->setChecked(on);
                ButtonClick(i);
            }
        }
        m_itemIndex = value;
    }
    m_setting = false;
}

void TCustomCheckGroup::SetItemChecked(int index, bool value)
{
    if (QCheckBox *b = m_buttons.value(index)) {
        if (b->isChecked() == value)
            return;
        b->setChecked(value);
        ButtonClick(index);
    }
}

bool TCustomCheckGroup::GetItemChecked(int index) const
{
    const QCheckBox *b = m_buttons.value(index);
    return b && b->isChecked();
}

void TCustomCheckGroup::SetItemEnabled(int index, bool enabled)
{
    if (QCheckBox *b = m_buttons.value(index))
        b->setEnabled(enabled);
}

void TCustomCheckGroup::UpdateButtons()
{
    while (m_buttons.size() < m_items.size()) {
        auto *b = new QCheckBox(this);
        const int index = int(m_buttons.size());
        connect(b, &QCheckBox::clicked, this, [this, index](bool checked) { UserClicked(index, checked); });
        m_buttons << b;
    }
    while (m_buttons.size() > m_items.size())
        delete m_buttons.takeLast();
    m_updating = true;
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setText(m_items[i]);
        if (i < MaskBits)
            m_buttons[i]->setChecked((m_itemIndex & bit(i)) != 0);
    }
    m_updating = false;
    ArrangeButtons();
    update();
}

void TCustomCheckGroup::ArrangeButtons()
{
    if (m_buttons.isEmpty())
        return;
    const int h = QFontMetrics(font()).height();
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setGeometry(CheckGroupBoxRect(i, int(m_buttons.size()), m_columns, size(), h));
        m_buttons[i]->show();
    }
}

void TCustomCheckGroup::UserClicked(int index, bool checked)
{
    if (!CanModify()) {
        // The box has toggled already; a group that cannot change puts it back.
        m_buttons[index]->setChecked(!checked);
        return;
    }
    ButtonClick(index);
}

void TCustomCheckGroup::ButtonClick(int index)
{
    if (m_updating)
        return;
    if (index < MaskBits)
        m_itemIndex ^= bit(index);
    m_lastClicked = m_setting ? -1 : index;
    emit OnClick();
}

void TCustomCheckGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

void TCustomCheckGroup::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ArrangeButtons();
}

} // namespace mrl::ui
