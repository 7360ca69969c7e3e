#pragma once
// TSetupPrnGrid, "Настройка печати таблицы": edits the look of a grid
// report (four fonts, grid lines, left margin, the word before the page
// number) and ends with the button that decides what happens next: save
// the settings, preview or print. RunGridPrintSetup (GridPrint.h) shows it
// for a grid report form.

#include "clientui/PreviewForm.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tvrx {

class TSetupPrnGrid : public QDialog {
    Q_OBJECT

public:
    // Tags of the buttons.
    enum : int { SaveTag = 1, CancelTag = 2, PreviewTag = 3, PrintTag = 4, HelpTag = 5 };
    // The fonts in the order of the combo box.
    enum : int { GlobalFontIndex, PageHeaderFontIndex, ColumnHeaderFontIndex, DetailFontIndex };

    explicit TSetupPrnGrid(QWidget *parent = nullptr);

    // Fills the dialog from Form; the top margin shows 0.
    void LoadFrom(const TPreviewForm &form);
    // Writes the fonts, page word, lines and left margin back to Form; the
    // top margin is dropped.
    void StoreTo(TPreviewForm &form) const;

    // Opens the font dialog on the font the combo box selects; OK copies
    // the chosen face and size into it (the character set stays).
    void ChooseFont();

    // Tag of the button that closed the dialog with OK (0 before).
    int ChosenButton() const { return m_chosen; }

    std::array<TReportFont, 4> Fonts;

    QComboBox *FontKind;
    QPushButton *FontButton;
    QCheckBox *VertLine;
    QCheckBox *HorLine;
    QSpinBox *LeftEdit;
    QSpinBox *TopEdit;
    QLineEdit *PageWordEdit;
    QPushButton *SaveButton;
    QPushButton *CancelButton;
    QPushButton *PreviewButton;
    QPushButton *PrintButton;
    QPushButton *HelpButton;

private:
    void choose(int tag);

    int m_chosen = 0;
};

} // namespace tvrx
