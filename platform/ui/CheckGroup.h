#pragma once
// A group box with one check box per line of a text list, whose states are
// kept as one 32-bit mask: bit i (value 2^i) set means box i is checked.
// Boxes from index 32 on have no bit.
//
//   TCheckGroup g;
//   g.SetItems({"Страна", "Регион", "Город"});
//   g.SetItemIndex(5);                 // boxes 0 and 2 checked
//   connect(&g, &TCheckGroup::OnClick, ...);   // LastClicked(): box, or -1

#include <QGroupBox>
#include <QList>
#include <QRect>
#include <QStringList>

class QCheckBox;

namespace mrl::ui {

// Where box Index of Count boxes in Columns columns stands in a group of
// Size whose font has characters CharHeight high: boxes fill the columns
// top down, rows share the height below the caption.
QRect CheckGroupBoxRect(int index, int count, int columns, const QSize &size, int charHeight);

class TCustomCheckGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TCustomCheckGroup(QWidget *parent = nullptr);

    const QStringList &Items() const { return m_items; }
    // Copies Lines; with ClearUnusedBits every check is cleared first.
    void SetItems(const QStringList &lines);

    quint32 ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(quint32 value);

    // On (the default): bits without a box are cleared when ItemIndex is
    // set, and a change of Items clears all checks.
    bool ClearUnusedBits() const { return m_clearUnusedBits; }
    void SetClearUnusedBits(bool on) { m_clearUnusedBits = on; }

    int Columns() const { return m_columns; }
    // Clamped to 1..16.
    void SetColumns(int columns);

    // The box the user clicked last; -1 when the last change came from
    // setting ItemIndex.
    int LastClicked() const { return m_lastClicked; }

    virtual void SetItemChecked(int index, bool value);
    virtual bool GetItemChecked(int index) const;
    // Whether the user may change the boxes.
    virtual bool CanModify() const { return true; }
    void SetItemEnabled(int index, bool enabled);

    int ButtonCount() const { return int(m_buttons.size()); }
    QCheckBox *Button(int index) const { return m_buttons.value(index); }

signals:
    // After every change of a box.
    void OnClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ArrangeButtons();
    void UpdateButtons();
    void ButtonClick(int index);
    void UserClicked(int index, bool checked);

    bool m_clearUnusedBits = true;
    bool m_setting = false;
    int m_lastClicked = -1;
    QList<QCheckBox *> m_buttons;
    QStringList m_items;
    quint32 m_itemIndex = 0;
    int m_columns = 1;
    bool m_updating = false;
};

class TCheckGroup : public TCustomCheckGroup {
    Q_OBJECT

public:
    using TCustomCheckGroup::TCustomCheckGroup;
};

} // namespace mrl::ui
