#pragma once
// The grey grid's column setup, reached from its popup item "Установки
// колонок": the column list, the column editor, the group editor and its
// name prompt. Each works on copies and writes back only on "Сохранить".

#include "orders/frame/model/GrayGridLayout.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orders {

class TGrayDBGrid;

// The grid's column-setup hook: the column list, modally.
void ShowColumnSetup(TGrayDBGrid &grid);

// "  Настройка колонок  ".
class TGrayDBGrid2ColSetup_ : public QDialog {
    Q_OBJECT

public:
    explicit TGrayDBGrid2ColSetup_(TGrayDBGrid &grid);

    QListWidget *List() const { return m_list; }
    QPushButton *Button(int number) const; // BitBtn1 … BitBtn6
    const std::vector<PColumnInfo> &Columns() const { return m_columns; }

    void BitBtn1Click(); // "Добавить колонку"
    void BitBtn2Click(); // "Изменить колонку"
    void BitBtn3Click(); // "Удалить колонку"
    void BitBtn4Click(); // "Сохранить"
    void BitBtn6Click(); // "Деление на группы"
    void refreshlist();

private:
    void edit(bool add);

    TGrayDBGrid &m_grid;
    std::vector<PColumnInfo> m_columns;
    int m_rights = 0;
    QListWidget *m_list;
};

// " Добавление / изменение колонки ": Mode 1 adds a column, 0 changes the
// Index-th; in change mode only the rows Rights allows are shown.
class TgrayeditsCS1_ : public QDialog {
    Q_OBJECT

public:
    TgrayeditsCS1_(TGrayDBGrid &grid, std::vector<PColumnInfo> columns, int mode, int index, int rights,
                   QWidget *parent = nullptr);

    QLineEdit *CaptionEdit() const { return m_caption; }
    QComboBox *FieldList() const { return m_field; }
    QComboBox *FontList() const { return m_font; }
    QComboBox *SizeList() const { return m_size; }
    QComboBox *StyleList() const { return m_style; }
    QComboBox *CharsetList() const { return m_charset; }
    QButtonGroup *Alignment() const { return m_alignment; }
    QLineEdit *FormatEdit() const { return m_format; }
    QPushButton *Sample() const { return m_sample; }
    void SetSampleColor(qint64 color);

    // "Сохранить": false with the message shown when a control is not filled.
    bool BitBtn4Click();
    bool Saved() const { return m_saved; }
    const std::vector<PColumnInfo> &Columns() const { return m_columns; }

private:
    void fillfields();
    void updateSample();

    TGrayDBGrid &m_grid;
    std::vector<PColumnInfo> m_columns;
    int m_mode;
    int m_index;
    bool m_saved = false;
    qint64 m_color = 0;
    QLineEdit *m_caption;
    QComboBox *m_field;
    QComboBox *m_font;
    QComboBox *m_size;
    QComboBox *m_style;
    QComboBox *m_charset;
    QButtonGroup *m_alignment;
    QLineEdit *m_format;
    QPushButton *m_sample;
};

// "  Настройка групп  ".
class TGrayDBgridGroupSetup_ : public QDialog {
    Q_OBJECT

public:
    TGrayDBgridGroupSetup_(TGrayDBGrid &grid, QWidget *parent = nullptr);

    QComboBox *Grps() const { return m_groupList; }
    QListWidget *List1() const { return m_free; }    // fields of no group
    QListWidget *List2() const { return m_members; } // the chosen group's
    const std::vector<PGroupInfo> &Groups() const { return m_groups; }

    void GrpsChange();
    void list1DblClick(int row);
    void list2DblClick(int row);
    void BitBtn1Click(); // "Добавить группу"
    void BitBtn3Click(); // "Удалить группу"
    void BitBtn4Click(); // "Сохранить"

private:
    PGroupInfo *chosen();

    TGrayDBGrid &m_grid;
    std::vector<PGroupInfo> m_groups;
    QComboBox *m_groupList;
    QListWidget *m_free;
    QListWidget *m_members;
};

// "  Введите тазвание группы  ": the name of a new group.
class TDBGGrpSetNewGrp_ : public QDialog {
    Q_OBJECT

public:
    explicit TDBGGrpSetNewGrp_(QWidget *parent = nullptr);
    QLineEdit *NameEdit() const { return m_name; }
    QString Name() const;

private:
    QLineEdit *m_name;
};

} // namespace orders
