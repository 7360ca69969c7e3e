#pragma once
// The element palette "Выбор элемента отчета": one button per element class
// (our own glyphs), one pressed at a time. A choice places one element: the
// palette says which class was chosen and goes back to the arrow once the
// element is placed (or on GetPaletteChoice). Its menu "Генератор" with the
// item "Выбор элемента отчета" joins the main window's menu.

#include <QPixmap>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QMenuBar;

namespace tvrx {

class TToolPallete : public QWidget {
    Q_OBJECT
public:
    explicit TToolPallete(QWidget *parent = nullptr);
    ~TToolPallete() override;

    // The class of a button's tag; empty for the arrow, the hidden union
    // button and unknown tags.
    static QString ClassForTag(int tag);
    // The class of the pressed button (empty: the arrow); the arrow is
    // pressed again in every case.
    QString GetChoice();
    QString pressedClass() const;
    void pressArrow();
    QAbstractButton *button(int tag) const;
    QAction *menuItem() const { return m_item; }
    QMenuBar *menu() const { return m_menu; }

signals:
    // A button other than the arrow was pressed.
    void classChosen(const QString &className);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QButtonGroup *m_group;
    QMenuBar *m_menu;
    QAction *m_item;
};

// The one palette (nullptr when there is none).
TToolPallete *ToolPalette();
// Creates it when there is none (placed at the top right of the main
// window, its menu merged) and shows it.
TToolPallete *CreateToolPalette();
void ReleaseToolPalette();
// GetChoice of the palette, created and shown when needed.
QString GetPaletteChoice();
// The glyph of the first button of that class; the picture of elements
// without a button otherwise.
QPixmap GetPaletteGlyph(const QString &className);

} // namespace tvrx
