#include "orders/frame/GrayEdits.h"

#include "orders/frame/model/GrayGridLayout.h"

#include "platform/db/Query.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace orders {

namespace {

void paintBase(QWidget &widget, const QColor &color)
{
    QPalette p = widget.palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    widget.setPalette(p);
}

bool focusControl(QWidget *control)
{
    if (!control || !control->isEnabled())
        return false;
    control->setFocus(Qt::TabFocusReason);
    return true;
}

const QColor kSilver(0xC0, 0xC0, 0xC0);

} // namespace

TGrayEdit::TGrayEdit(QWidget *parent)
    : QLineEdit(parent), PassiveColor(QApplication::palette().color(QPalette::Button))
{
    setFrame(false);
    paintBase(*this, PassiveColor);
}

void TGrayEdit::focusInEvent(QFocusEvent *event)
{
    paintBase(*this, ActiveColor);
    QLineEdit::focusInEvent(event);
}

void TGrayEdit::focusOutEvent(QFocusEvent *event)
{
    paintBase(*this, PassiveColor);
    QLineEdit::focusOutEvent(event);
}

void TGrayEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && NextControl) {
        focusControl(NextControl);
        return;
    }
    if (key == Qt::Key_Up && PriorControl) {
        focusControl(PriorControl);
        return;
    }
    if (key == Qt::Key_Down && NextControl) {
        focusControl(NextControl);
        return;
    }
    if (FReal && event->text() == QLatin1String(",")) {
        insert(QStringLiteral("."));
        return;
    }
    if (ChMinusToBckSpc && event->text() == QLatin1String("-")) {
        backspace();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TGrayCombobox::TGrayCombobox(QWidget *parent) : QComboBox(parent)
{
    setFrame(false);
    paintBase(*this, kSilver);
}

bool TGrayCombobox::SelectByText(const QString &text, int mode)
{
    const bool keys = mode & 1, start = mode & 2;
    const QString wanted = keys ? NormalizeKey(text) : text;
    for (int i = 0; i < count(); ++i) {
        const QString item = keys ? NormalizeKey(itemText(i)) : itemText(i);
        if (start ? item.startsWith(wanted) : item == wanted) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void TGrayCombobox::focusInEvent(QFocusEvent *event)
{
    m_enterIndex = currentIndex();
    paintBase(*this, Qt::white);
    QComboBox::focusInEvent(event);
}

void TGrayCombobox::focusOutEvent(QFocusEvent *event)
{
    paintBase(*this, kSilver);
    QComboBox::focusOutEvent(event);
}

void TGrayCombobox::keyPressEvent(QKeyEvent *event)
{
    // An open list takes its keys itself: Enter there only closes it.
    const bool open = view() && view()->isVisible();
    switch (event->key()) {
    case Qt::Key_Escape:
        if (NextControl) {
            setCurrentIndex(m_enterIndex);
            hidePopup();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (NextControl && !(open && DoubleEnter)) {
            hidePopup();
            focusControl(NextControl);
            return;
        }
        break;
    case Qt::Key_Up:
        if (!open) {
            focusControl(PriorControl);
            return;
        }
        break;
    case Qt::Key_Down:
        if (!open) {
            showPopup();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (!open) {
            if (OnInsert)
                OnInsert();
            return;
        }
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

TDBGrayCombobox::TDBGrayCombobox(QWidget *parent) : TGrayCombobox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading && OnChange)
            OnChange();
    });
}

void TDBGrayCombobox::showPopup()
{
    LoadItems();
    TGrayCombobox::showPopup();
}

void TDBGrayCombobox::LoadItems()
{
    if (OnDropDown)
        OnDropDown();
    const QString shown = currentText();
    m_keys.clear();
    if (!FirstElement.isEmpty())
        m_keys << QStringLiteral("FirstElement");
    if (SQLQuery.isEmpty())
        return;
    m_loading = true;
    struct Unmute {
        bool &flag;
        ~Unmute() { flag = false; }
    } unmute{m_loading};
    mrl::db::Query q(Connection, SQLQuery);
    q.exec();
    clear();
    if (!FirstElement.isEmpty())
        addItem(FirstElement);
    while (q.next()) {
        addItem(q.value(0).toString());
        if (q.fieldCount() > 1)
            m_keys << q.value(1).toString();
    }
    setCurrentIndex(-1);
    const bool found = SelectByText(shown, 1);
    m_loading = false;
    if (!found && (!shown.isEmpty() || !currentText().isEmpty()) && OnChange)
        OnChange();
}

void TDBGrayCombobox::GetSelectedKey(QString &key) const
{
    const int i = currentIndex();
    if (i >= 0 && i < m_keys.size())
        key = m_keys.at(i);
}

bool TDBGrayCombobox::SelectByKey(const QString &key)
{
    const int i = int(m_keys.lastIndexOf(key));
    if (i < 0 || i >= count())
        return false;
    setCurrentIndex(i);
    return true;
}

} // namespace orders
