#pragma once
// The quick-access panel of the main window: a bar of buttons docked beside
// the windows' area, each button performing one main-menu item and showing
// its whole caption, and its set-up dialog.

#include <QDialog>
#include <QFrame>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QToolBar>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;

namespace tvrx {

class TForm512;

using TSpeedItems = QList<QPair<QString, QAction *>>; // (caption, menu item)

// The panel of buttons; a Moveable one is dragged by the user where no
// button is (the docked panel moves with its bar instead).
class tmovepanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool Moveable MEMBER Moveable)

public:
    explicit tmovepanel(QWidget *parent);
    bool Moveable = true;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_grab;
};

class Thotpanel {
public:
    // From the saved settings; from Items. Both raise mrl::Error
    // "Fail is Empty !!!" when no item results.
    static std::unique_ptr<Thotpanel> Create(TForm512 &form);
    static std::unique_ptr<Thotpanel> CreateFromList(TForm512 &form, const TSpeedItems &items);
    ~Thotpanel();

    void SaveSettings() const;
    const TSpeedItems &Items() const { return m_items; }
    tmovepanel *Panel() const { return m_panel; }
    QToolBar *Bar() const { return m_bar; }

private:
    Thotpanel(TForm512 &form, TSpeedItems items);
    void BuildButtons();

    TForm512 &m_form;
    TSpeedItems m_items;
    QPointer<QToolBar> m_bar;
    QPointer<tmovepanel> m_panel;
};

class TListspeed : public QDialog {
    Q_OBJECT

public:
    TListspeed(TForm512 &form, const Thotpanel *panel);

    // The chosen items, after OK.
    TSpeedItems Chosen() const;

    QTabBar *TabSet1 = nullptr;
    QStackedWidget *Pages = nullptr;
    QListWidget *SrcList = nullptr;
    QListWidget *DstList = nullptr;
    QPushButton *IncludeBtn = nullptr, *IncAllBtn = nullptr, *ExcludeBtn = nullptr, *ExAllBtn = nullptr;
    QPushButton *Upbtn = nullptr, *DoBtn = nullptr, *OKBtn = nullptr, *CancelBtn = nullptr, *BitBtn4 = nullptr;
    QLineEdit *EditSearch = nullptr;
    QRadioButton *Horizontal = nullptr, *Vertical = nullptr;
    QLineEdit *EditHeight = nullptr, *EditWidth = nullptr;
    QCheckBox *CheckBoxGlyph = nullptr;
    QSpinBox *SpinEditMaxRow = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

    void IncludeBtnClick() { MoveSelected(SrcList, DstList); }
    void ExcludeBtnClick() { MoveSelected(DstList, SrcList); }
    void IncAllBtnClick() { MoveAll(SrcList, DstList); }
    void ExcAllBtnClick() { MoveAll(DstList, SrcList); }
    void UpbtnClick();
    void DoBtnClick();
    void BitBtn4Click();
    void EditWidthExit();
    void EditHeightExit();
    void OKBtnClick();
    bool SearchMode() const { return m_search; }

protected:
    // Escape in the search field clears it and ends the search.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MoveSelected(QListWidget *from, QListWidget *to);
    void MoveAll(QListWidget *from, QListWidget *to);
    void SetButtons();
    static void SetItem(QListWidget *list, int index);

    bool m_search = false;
};

// The panel of the main window, if it has one.
Thotpanel *SpeedPanel(TForm512 &form);
// The start-up, toggle, set-up and saving commands of the panel.
void ShowSpeedPanelAtStart(TForm512 &form);
void ToggleSpeedPanel(TForm512 &form);
void SetupSpeedPanel(TForm512 &form);
void SaveSpeedPanel(TForm512 &form);
// Gives the button of Name the item's Enabled state.
void UpdateSpeedButton(TForm512 &form, const QString &name, bool enabled);
// Registers "PnlSpeed", "hidespeed", "setspeedpnl" and "setspeed".
void InstallSpeedPanelCommands();

} // namespace tvrx
