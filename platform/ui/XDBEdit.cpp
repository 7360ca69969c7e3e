/*
 * A line edit bound to one field of a data set. Four signals of the data set lead to
 * ShowFieldText, and the end of editing leads to WriteField. The line edit's modified mark links
 * the two: typing sets it, showing the field's text clears it, and WriteField does nothing without
 * it. The button's click and Ctrl+Enter both go through ButtonClick.
 */
#include "platform/ui/XDBEdit.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QToolButton>

namespace mrl::ui {

TXDBEdit::TXDBEdit(QWidget *parent) : QLineEdit(parent), m_button(new QToolButton(this))
{
    m_button->setText(QStringLiteral("..."));
    // The button would otherwise inherit the edit's text cursor. Without a focus policy, a click
    // on it does not take the focus from the edit and so end the editing.
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->hide();
    connect(m_button, &QToolButton::clicked, this, &TXDBEdit::ButtonClick);
    connect(this, &QLineEdit::editingFinished, this, &TXDBEdit::WriteField);
}

// The old connections go first; binding the same data set again would otherwise run each handler
// twice.
void TXDBEdit::SetDataField(data::DataSet *dataSet, const QString &fieldName)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet) {
        connect(dataSet, &data::DataSet::currentRowChanged, this, &TXDBEdit::ShowFieldText);
        connect(dataSet, &data::DataSet::reset, this, &TXDBEdit::ShowFieldText);
        connect(dataSet, &data::DataSet::rowsChanged, this, &TXDBEdit::ShowFieldText);
        connect(dataSet, &data::DataSet::stateChanged, this, &TXDBEdit::ShowFieldText);
    }
    ShowFieldText();
}

// Looked up by name at each use, so no field pointer is kept. A destroyed data set gives null
// through the QPointer.
data::Field *TXDBEdit::DataField() const
{
    return m_dataSet ? m_dataSet->findField(m_fieldName) : nullptr;
}

void TXDBEdit::ShowFieldText()
{
    const data::Field *f = DataField();
    // Row 0 is a record; a negative row means none, and the edit is then empty.
    const bool hasRecord = f && f->dataSet().isActive() && f->dataSet().currentRow() >= 0;
    setText(hasRecord ? f->asString() : QString());
    setReadOnly(f && (f->isReadOnly() || !f->dataSet().canModify()));
}

void TXDBEdit::WriteField()
{
    data::Field *f = DataField();
    if (!f || !isModified() || f->dataSet().currentRow() < 0)
        return;
    // Going into Edit shows the field's text again: keep the typed one.
    const QString typed = text();
    try {
        if (!f->dataSet().isEditing())
            f->dataSet().edit();
        f->setAsString(typed);
        // Enter followed by loss of focus ends the editing twice; the cleared mark keeps the
        // second from writing again.
        setModified(false);
    } catch (const Abort &) {
    } catch (const Error &e) {
        setText(typed);
        QMessageBox::warning(this, QStringLiteral("Ошибка"), e.message());
    }
}

void TXDBEdit::SetButtonVisible(bool visible)
{
    // Kept apart from the widget's isVisible(), which is false while the form is hidden.
    // UpdateEditRect reads it, so it is set first.
    m_buttonVisible = visible;
    m_button->setVisible(visible);
    UpdateEditRect();
}

bool TXDBEdit::ButtonEnabled() const { return m_button->isEnabled(); }

void TXDBEdit::SetButtonEnabled(bool enabled) { m_button->setEnabled(enabled); }

void TXDBEdit::ButtonClick()
{
    if (m_focusOnClick) {
        setFocus(Qt::MouseFocusReason);
        if (!hasFocus())
            return;
    }
    emit OnButtonClick();
}

// An edit of 200 x 24 puts a 24-pixel square at x = 176, and the right margin of 24 keeps text
// from running under it.
void TXDBEdit::UpdateEditRect()
{
    const int side = height();
    m_button->setGeometry(width() - side, 0, side, side);
    setTextMargins(0, 0, m_buttonVisible ? side : 0, 0);
}

void TXDBEdit::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier; masking it makes both Enter keys act alike.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::ControlModifier) {
        if (m_buttonVisible && m_button->isEnabled()) {
            ButtonClick();
            event->accept();
        } else {
            event->ignore(); // the form's dialog handling
        }
        return;
    }
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        // The pending change goes; the key goes on to the form's cancel button.
        if (DataField())
            ShowFieldText();
        setModified(false);
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TXDBEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    UpdateEditRect();
}

void TXDBEdit::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    UpdateEditRect();
}

void TXDBEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        m_button->setEnabled(isEnabled());
}

} // namespace mrl::ui
