#pragma once
// A data-aware edit with an embedded "..." button at its right edge that
// opens a chooser.
//
//   TXDBEdit city(form);
//   city.SetDataField(&address, "CITY");
//   city.SetButtonVisible(true);
//   connect(&city, &TXDBEdit::OnButtonClick, form, &Form::chooseCity);
//
// The edit shows the field's text in the current record; a typed text is
// written into the field (the data set goes into Edit) when the editing
// ends. Esc puts the field's text back and goes on to the form (its cancel
// button); Enter goes on to the form's default button; Ctrl+Enter clicks
// the button while it is visible and enabled.

#include <QLineEdit>
#include <QPointer>

class QToolButton;

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace mrl::ui {

class TXDBEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TXDBEdit(QWidget *parent = nullptr);

    // Binds the edit to field FieldName of DataSet (null: unbound).
    void SetDataField(mrl::data::DataSet *dataSet, const QString &fieldName);
    mrl::data::Field *DataField() const;

    // Hidden at creation.
    bool ButtonVisible() const { return m_buttonVisible; }
    void SetButtonVisible(bool visible);
    bool ButtonEnabled() const;
    void SetButtonEnabled(bool enabled);
    // The edit takes the focus before OnButtonClick; off at creation.
    bool FocusOnClick() const { return m_focusOnClick; }
    void SetFocusOnClick(bool on) { m_focusOnClick = on; }
    QToolButton *Button() const { return m_button; }

    // The button's click: with FocusOnClick the edit takes the focus first,
    // and when it cannot the click ends silently; then OnButtonClick.
    void ButtonClick();

signals:
    void OnButtonClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void UpdateEditRect();
    void ShowFieldText();
    void WriteField();

    QToolButton *m_button;
    bool m_buttonVisible = false;
    bool m_focusOnClick = false;
    QPointer<mrl::data::DataSet> m_dataSet;
    QString m_fieldName;
};

} // namespace mrl::ui
