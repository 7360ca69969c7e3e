#pragma once
// TFormDrawDC "Раскраска <grid>": the colouring rules of one grid. The
// user's own rules are edited, saved and deleted (rows of SCL_DRAW of his
// name only); rules of every user are shown read-only. Edits act at once:
// the grid's cached rules are the list's.

#include "clientui/RowRules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QFontComboBox;

namespace tvrx {

class TFormDrawDC : public QDialog {
    Q_OBJECT

public:
    TFormDrawDC(mrl::ui::DataGrid *grid, const QString &gridName, mrl::db::Database db, QWidget *parent = nullptr);

    // The rule shown now; null when none.
    TGridDrawingCond *current() const;
    void ShowRule(int index);
    // "Новая" with Name (the question asked before); false for an empty name.
    bool NewRule(const QString &name);
    // "Сохранить": true when the row was written.
    bool SaveRule();
    // "Удалить".
    bool DeleteRule();
    // Evaluates the condition on the current record: false (the text red)
    // when it fails.
    bool CheckCondition();
    bool changed() const { return m_changed; }
    const TGridRules &rules() const { return m_rules; }

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *conditionEdit() const { return m_condition; }
    QRadioButton *cellOption() const { return m_cell; }
    QComboBox *fieldBox() const { return m_field; }
    QCheckBox *backgroundBox() const { return m_useBack; }
    QCheckBox *boldBox() const { return m_bold; }
    QPushButton *saveButton() const { return m_save; }
    QListWidget *list() const { return m_list; }
    void setBackground(const QColor &colour, bool selected);

private:
    void build();
    void fillFields();
    void onEdited();
    void updatePreviews();
    void updateEnabling();
    void pickColour(bool background, bool selected);
    void fromSimpleCondition();
    TGridDrawingCond ruleFromControls() const;

    QPointer<mrl::ui::DataGrid> m_grid;
    QString m_gridName;
    mrl::db::Database m_db;
    TGridRules m_rules; // the list box's items
    QString m_shownName; // the name the shown rule had
    bool m_showing = false;
    bool m_changed = false; // something saved or deleted

    QListWidget *m_list = nullptr;
    QWidget *m_panel = nullptr;
    QLineEdit *m_name = nullptr;
    QRadioButton *m_row = nullptr, *m_cell = nullptr;
    QComboBox *m_field = nullptr, *m_condField = nullptr, *m_sign = nullptr;
    QLineEdit *m_value = nullptr, *m_condition = nullptr;
    QCheckBox *m_useFont = nullptr, *m_useBack = nullptr, *m_bold = nullptr, *m_italic = nullptr;
    QCheckBox *m_underline = nullptr, *m_strike = nullptr, *m_useSize = nullptr, *m_useName = nullptr;
    QSpinBox *m_size = nullptr;
    QFontComboBox *m_fontName = nullptr;
    QPushButton *m_fontCol = nullptr, *m_fontSelCol = nullptr, *m_backCol = nullptr, *m_backSelCol = nullptr;
    QLabel *m_preview = nullptr, *m_previewSel = nullptr;
    QPushButton *m_save = nullptr, *m_delete = nullptr;
    QColor m_colours[4]; // font, selected font, background, selected background
};

// Opens the editor for Grid; nothing without the right "MngDraw".
void EditRowRules(mrl::ui::DataGrid *grid, const QString &gridName, mrl::db::Database db);

} // namespace tvrx
