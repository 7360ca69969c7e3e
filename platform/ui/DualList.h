#pragma once
// The two-list dialog that chooses the shown columns of a data set (hidden
// fields on the left, visible ones on the right, in display order), or, in
// sort mode, the sort columns of a table (a leading "-" on a caption marks
// a descending column).
//
// TDualListState is the dialog's logic without widgets; TDualListDlg wires
// it to the lists and buttons.

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace mrl::ui {

struct TDualListItem {
    QString caption;
    mrl::data::Field *field = nullptr;
};

class TDualListState {
public:
    // Column mode: fields in field order, negative tags left out; visible
    // ones to the right, the others to the left.
    void FillColumns(mrl::data::DataSet &dataSet);
    // Sort mode: the right list is SortList; the left list the fields taken
    // from a table column (an origin) with a tag of 0 or more that are not
    // sort columns.
    void FillSort(mrl::data::DataSet &dataSet, const QList<TDualListItem> &sortList);
    bool SortMode() const { return m_sortMode; }
    // The registers' chooser: the hidden list keeps the columns' order (a
    // column hidden again goes to its end), and OK wants a visible column.
    void SetKeepColumnOrder(bool on) { m_keepOrder = on; }
    bool KeepColumnOrder() const { return m_keepOrder; }
    // Why OK cannot apply the lists ("В видимых данных должна быть хотя бы
    // одна колонка."); empty when it can.
    QString ApplyRefusal() const;
    // "Сохранить в файл": the visible captions, one a line (UTF-8); false
    // when the file cannot be written.
    bool SaveVisible(const QString &path) const;

    // The left list is kept in the alphabetical order of its captions.
    const QList<TDualListItem> &Left() const { return m_left; }
    const QList<TDualListItem> &Right() const { return m_right; }

    // Each returns the rows to select afterwards in the list it acts on.
    // ">": the selected left items, taken from the bottom up, go to the end
    // of the right list; Descending (">>" in sort mode) puts "-" before them.
    QList<int> Include(QList<int> selectedLeft, bool descending = false);
    // "<": the selected right items go to the left (without their "-").
    QList<int> Exclude(QList<int> selectedRight);
    // ">>" in column mode: every left item, in order, to the end of the right.
    void IncludeAll();
    // "<<".
    void ExcludeAll();
    // The selected run of the right list one place up or down; returns the
    // rows selected afterwards (unchanged when it cannot move).
    QList<int> MoveUp(QList<int> selectedRight);
    QList<int> MoveDown(QList<int> selectedRight);

    // Columns moved from the hidden to the visible list since the fill.
    bool ColumnsAdded() const { return m_added; }

    // The caption of an item; false (nothing changed) for an empty text.
    bool SetCaption(bool rightList, int row, const QString &caption);

    // The first item of a list whose caption (ByName false) or field name
    // (ByName true) contains Text, letter case aside; -1 when none.
    int Find(bool rightList, const QString &text, bool byName) const;

    // OK in column mode: the right items' fields become visible in list
    // order with their captions, the left items' (negative tags among them)
    // hidden behind them in the left list's order.
    void ApplyColumns(mrl::data::DataSet &dataSet) const;

private:
    void InsertLeft(TDualListItem item);

    QList<TDualListItem> m_left;
    QList<TDualListItem> m_right;
    QList<mrl::data::Field *> m_hidden; // negative tags
    bool m_sortMode = false;
    bool m_added = false;
    bool m_keepOrder = false;
};

// The sort name that hides the name edit: the single no-break space.
inline const QString HiddenSortName = QString(QChar(0xA0));

class TDualListDlg : public QDialog {
    Q_OBJECT

public:
    explicit TDualListDlg(QWidget *parent = nullptr);

    void SetColumnMode(mrl::data::DataSet &dataSet);
    // The registers' chooser (TDualListState::SetKeepColumnOrder) with its
    // popup "Сохранить в файл" on the visible list.
    void SetRegisterColumnMode(mrl::data::DataSet &dataSet);
    void SetSortMode(mrl::data::DataSet &dataSet, const QList<TDualListItem> &sortList,
                     const QString &sortName);

    TDualListState &State() { return m_state; }
    QString SortName() const;
    QListWidget *SrcList() const { return m_left; }
    QListWidget *DstList() const { return m_right; }

    void accept() override;

private:
    void Refresh(const QList<int> &selectLeft, const QList<int> &selectRight);
    void UpdateButtons();
    void ListClicked(QListWidget *list);
    bool CommitCaption();
    void SearchList(bool byName);
    static QList<int> SelectedRows(const QListWidget *list);

    TDualListState m_state;
    mrl::data::DataSet *m_dataSet = nullptr;
    QListWidget *m_left;
    QListWidget *m_right;
    QLabel *m_leftLabel;
    QLabel *m_rightLabel;
    QLabel *m_captionLabel;
    QLineEdit *m_caption;
    QPushButton *m_include;
    QPushButton *m_includeAll;
    QPushButton *m_exclude;
    QPushButton *m_excludeAll;
    QListWidget *m_captionList = nullptr; // the list whose item the edit holds
    int m_captionRow = -1;
};

} // namespace mrl::ui
