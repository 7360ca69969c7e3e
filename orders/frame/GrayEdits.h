#pragma once
// The older dialogs' keyboard-driven controls: an edit and combo boxes that
// change colour with the focus and move it on Enter and the arrow keys, and
// a combo box filled from the program's own query with a key per entry.

#include "platform/db/Database.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLabel;
class QToolButton;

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

// A captioned panel that serves as the title bar of a borderless window:
// dragging its title moves it (or its window), its buttons close and
// minimise it.
class TWinPanel : public QFrame {
    Q_OBJECT

public:
    enum Option { wpMac = 1, wpCloseBtn = 2 };
    explicit TWinPanel(QWidget *parent = nullptr);

    QString caption() const;
    void setCaption(const QString &text);
    void setCaptionColor(const QColor &color);
    void setCaptionFontColor(const QColor &color);
    void setCaptionFontSize(int size);
    void setCaptionFontName(const QString &name);
    int minheight() const { return m_minHeight; }
    void setMinheight(int height); // kept between 18 and MaxHeight
    int MaxHeight() const { return m_maxHeight; }
    void setMaxHeight(int height); // kept between minheight and 1600
    bool minimized() const { return m_minimized; }
    void setMinimized(bool minimized);
    void setShowminbtn(bool show);
    int options() const { return m_options; }
    void setOptions(int options);
    bool CanMove = true;
    bool CanMoveParent = false;

    // Action 2 (preset) closes the window or panel; the host may change it.
    std::function<void(TWinPanel &, int &action)> OnClose;
    std::function<void(TWinPanel &)> OnMinimize;
    std::function<void(TWinPanel &)> OnMaximize;

    QLabel *Title() const { return m_title; }
    QToolButton *MinButton() const { return m_minButton; }
    QToolButton *CloseButton() const { return m_closeButton; }
    // The ridges beside the title ("bvl1" to "bvl4"), hidden without wpMac.
    QFrame *Ridge(int number) const { return m_ridges[number - 1]; }
    void CloseClick();
    void MinimizeClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void placeRidges();
    void step(int height);

    QLabel *m_title;
    QToolButton *m_minButton;
    QToolButton *m_closeButton;
    QFrame *m_ridges[4];
    int m_minHeight = 21;
    int m_maxHeight = 100;
    bool m_minimized = false;
    int m_options = wpMac | wpCloseBtn;
    bool m_dragging = false;
    QPoint m_dragFrom;
};

// Makes Window borderless with a TWinPanel of its title at the top of
// Layout, which moves and closes the window.
TWinPanel *AddWinPanelTitle(QWidget &window, QLayout &layout);

} // namespace orders
