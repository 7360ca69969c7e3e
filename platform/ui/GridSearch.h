#pragma once
// The grid search dialog "Поиск": finds the next record of a grid's data
// set whose chosen column starts with, contains or equals a typed text, and
// can also serve as a plain question for a search value.
//
//   QString text;
//   if (SearchGridWithText(grid, text)) ...   // the data set is on the find

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace mrl::ui {

class DataGrid;

// Search modes: "началу", "вхождению", "совпадению".
enum TSearchMode { smStart = 0, smContains = 1, smEquals = 2 };

// How a typed value is read for a field: by its type.
enum class TFieldKind { None = 0, Integer = 1, Date = 2, Text = 3, Float = 4, Currency = 5 };
TFieldKind FieldSearchKind(const mrl::data::Field &field);

// What a row's value is compared with: a typed value parsed once, matched
// in memory (the text is never made into a find criterion, so a quote or a
// "#" in it is only a character to look for).
class TFieldMatch {
public:
    // Text as typed; an integer, a date (dd.mm.yyyy), a number (a comma or a
    // point as the decimal mark) or a text by Kind. Error() tells why a text
    // does not parse: "Необходимо ввести число." / "Необходимо ввести дату.".
    TFieldMatch(TFieldKind kind, const QString &text, int textMode = smStart);
    // A text compared with a field's display text: FindGridRow's match.
    static TFieldMatch DisplayText(const QString &text, int textMode);
    bool IsValid() const { return m_error.isEmpty() && m_kind != TFieldKind::None; }
    const QString &Error() const { return m_error; }
    bool Matches(const mrl::data::Field &field, const QVariant &stored) const;

private:
    TFieldKind m_kind;
    QString m_text; // upper-cased
    QVariant m_value;
    int m_textMode;
    bool m_display = false;
    QString m_error;
};

// Search directions: 0 from the first row forwards, 1 from the row after
// Current forwards, 2 from the last row backwards, 3 from the row before
// Current backwards.
enum TSearchDirection { sdFirst = 0, sdNext = 1, sdLast = 2, sdPrior = 3 };
// The row found, -1 when none; the data set does not move.
int FindFieldRow(const mrl::data::DataSet &dataSet, const mrl::data::Field &field, const TFieldMatch &match,
                 int direction, int current);

// The first visible row from From on whose display text of Field, upper
// cased, starts with, contains or equals Text (compared as it is); -1 when
// none. The data set does not move.
int FindGridRow(const mrl::data::DataSet &dataSet, const mrl::data::Field &field, const QString &text,
                int mode, int from);

// The quick search of a register: by the field's kind, a text by its
// beginning (Text upper-cased by the caller). Moves the data set to the row
// found; Message is "Найдено", "Не найдено" or the parse error. An empty
// text does nothing (false, no message).
bool SearchDataSet(const QString &text, const mrl::data::Field &field, mrl::data::DataSet &dataSet,
                   QString &message, int direction);

// The search mode chosen last, shared by every search of the run.
int &SearchModeMemory();

class TI_SearchFrm : public QDialog {
    Q_OBJECT

public:
    explicit TI_SearchFrm(QWidget *parent = nullptr);

    // Searching: the grid's data set, starting with the grid's selected field.
    void SetGrid(DataGrid *grid);

    // The question form of InputSearchValue: no results box, and the search
    // button confirms. Source is a data set (the field named FieldName, or
    // else its first field), a combo box (its entries), or anything else
    // (FieldName as the only, disabled, entry).
    void PrepareQuestion(QObject *source, const QString &value, const QString &fieldName, int mode);
    // After a confirmed question: Value, Mode, FieldName (when there is a
    // field) and the combo box's chosen index.
    void ReadAnswer(QString &value, QString &fieldName, int &mode) const;

    // The edit, the column box, the search button, the mode buttons.
    QLineEdit *MaskEdit1() const { return m_edit; }
    QComboBox *ComboBoxCol() const { return m_columns; }
    QPushButton *BitBtnS() const { return m_search; }
    void SetMode(int mode);
    int Mode() const;
    mrl::data::Field *SearchField() const { return m_field; }
    QLabel *FoundText() const { return m_found; }

    // The search button's search; true when a record was found.
    bool Search();
    bool LastFound() const { return m_lastFound; }

    // Called when the search reaches the end; shows "Не найдено" unless set.
    std::function<void()> OnNotFound;

private:
    void ColumnChosen(int index);
    void EditChanged(const QString &text);

    mrl::data::DataSet *m_dataSet = nullptr;
    mrl::data::Field *m_field = nullptr;
    QList<mrl::data::Field *> m_fields; // the column box's fields
    QObject *m_source = nullptr;
    QComboBox *m_sourceCombo = nullptr;
    QLineEdit *m_edit;
    QComboBox *m_columns;
    QPushButton *m_search;
    QButtonGroup *m_modes;
    QGroupBox *m_results;
    QLabel *m_found;
    bool m_lastFound = false;
};

// SearchGridWithText with the display text of the grid's selected field.
bool SearchGrid(DataGrid &grid);
// Shows the dialog for the grid's selected field; afterwards
// SearchModeMemory and Text are what the user left, and the result tells
// whether the last search found a record.
bool SearchGridWithText(DataGrid &grid, QString &text);
// The dialog as a question; true when the user confirmed.
bool InputSearchValue(QObject *source, QString &value, QString &fieldName, int &mode);

} // namespace mrl::ui
