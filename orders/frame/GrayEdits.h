#pragma once
// The older dialogs' keyboard-driven controls: an edit and combo boxes that
// change colour with the focus and move it on Enter and the arrow keys, and
// a combo box filled from the program's own query with a key per entry.

#include "platform/db/Database.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace orders {

class TGrayEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TGrayEdit(QWidget *parent = nullptr);

    QColor ActiveColor = Qt::white;
    QColor PassiveColor; // the window's button face
    QPointer<QWidget> NextControl;  // Enter and Down
    QPointer<QWidget> PriorControl; // Up
    bool FReal = true;               // a typed comma is a decimal point
    bool ChMinusToBckSpc = false;    // a typed minus erases

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class TGrayCombobox : public QComboBox {
    Q_OBJECT

public:
    explicit TGrayCombobox(QWidget *parent = nullptr);

    QPointer<QWidget> NextControl;
    QPointer<QWidget> PriorControl;
    // Enter in an open list only closes it.
    bool DoubleEnter = true;
    std::function<void()> OnInsert;

    // Mode bit 0: texts compared as keys (NormalizeKey); bit 1: the item
    // need only begin with Text. False when no item matches.
    bool SelectByText(const QString &text, int mode);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_enterIndex = -1;
};

class TDBGrayCombobox : public TGrayCombobox {
    Q_OBJECT

public:
    explicit TDBGrayCombobox(QWidget *parent = nullptr);

    // Program text only, never from a setting: the first column gives the
    // entries, the second their keys.
    QString SQLQuery;
    QString FirstElement;
    mrl::db::Database Connection;
    std::function<void()> OnDropDown;
    // A change of entry, not while the list loads.
    std::function<void()> OnChange;

    // Reloads the entries keeping the shown one where it still is.
    void LoadItems();
    // Key is left as it is when no entry with a key is chosen.
    void GetSelectedKey(QString &key) const;
    // The last entry with Key.
    bool SelectByKey(const QString &key);
    const QStringList &Keys() const { return m_keys; }

    void showPopup() override;

private:
    QStringList m_keys;
    bool m_loading = false;
};

} // namespace orders
