#pragma once
// MarelOrder's directories of contragents ("Справочник контрагентов") and
// of document urgency types ("Справочник типов срочности документов"), with
// their cards. Each directory is one list over a grey grid, shown as a child
// window of the main one or modally for a single or multiple choice.

#include "orders/directories/model/Directories.h"
#include "orders/directories/model/Partners.h"
#include "orders/frame/GrayDBGrid.h"

#include "platform/data/SqlDataSet.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace mrl::ui {
class DataGrid;
}

namespace orders {

enum class TChoiceMode { None, Single, Multiple };

// What both directories share: the list, its buttons and keys, the choice.
class TDirectoryWindow : public QDialog {
    Q_OBJECT

public:
    TChoiceMode ChoiceMode() const { return m_choice; }
    TMarkedIds &Marked() { return m_marked; }
    TGrayDBGrid &Grid() { return *m_grid; }
    mrl::data::SqlDataSet &List() { return m_list; }
    // Reopens the list and returns to Key (the current one when null).
    void Refresh(const QVariant &key = {});
    // The row's id a choice gives; its key field.
    QVariant CurrentId() const;
    // Toggles the current row's id and moves to the next row.
    void Mark();
    virtual void Create() = 0;
    virtual void Correct() = 0;
    virtual void Delete() {}

protected:
    TDirectoryWindow(mrl::db::Database db, TChoiceMode choice, const QString &idField, const QString &keyField, QWidget *parent);
    // Builds the grid over Sql (its ORDER BY from the grid) under Storage.
    void Attach(const QString &storage, const QString &layout, const QString &sortField);
    virtual void Reopen() = 0;
    void UpdateButtons();
    void keyPressEvent(QKeyEvent *event) override;

    mrl::db::Database m_db;
    mrl::data::SqlDataSet m_list;
    TGrayDBGrid *m_grid;
    QPushButton *m_create, *m_correct, *m_delete, *m_mark, *m_choose;
    QWidget *m_top;

private:
    void chooseByDoubleClick();

    TChoiceMode m_choice;
    QString m_idField, m_keyField;
    TMarkedIds m_marked;
};

class TContragent_Card_ : public QDialog {
    Q_OBJECT

public:
    TContragent_Card_(mrl::db::Database db, bool adding, const TContragentCard &card, QWidget *parent = nullptr);
    TContragentCard Card() const;
    // The code of the last successful save.
    QString Brief() const { return m_saved; }
    // "Сохранить": a refusal is shown and the card stays as typed.
    bool Save();

private:
    QLineEdit *edit(const QString &name, const QString &text, int maxLength);

    mrl::db::Database m_db;
    bool m_adding;
    QString m_saved;
    QHash<QString, QLineEdit *> m_edits;
    QRadioButton *m_supplier, *m_buyer;
    QPlainTextEdit *m_info;
};

class TLibrary_Contragents_ : public TDirectoryWindow {
    Q_OBJECT

public:
    TLibrary_Contragents_(mrl::db::Database db, TChoiceMode choice = TChoiceMode::None, QWidget *parent = nullptr);
    // 0 "Поставщики", 1 "Покупатели".
    void SetTab(int tab);
    void Create() override;
    void Correct() override;

private:
    void Reopen() override;
    QTabBar *m_tabs;
};

class TUrgency_Card_ : public QDialog {
    Q_OBJECT

public:
    TUrgency_Card_(mrl::db::Database db, qint64 id, const QString &name, const QString &priority, QWidget *parent = nullptr);
    qint64 Id() const { return m_id; }
    QLineEdit *NameEdit() const { return m_name; }
    QLineEdit *PriorityEdit() const { return m_priority; }
    // "Изменить": a refusal is shown and the card stays as typed.
    bool Save();

private:
    mrl::db::Database m_db;
    qint64 m_id;
    QLineEdit *m_name, *m_priority;
};

class TLibrary_Urgencys_ : public TDirectoryWindow {
    Q_OBJECT

public:
    TLibrary_Urgencys_(mrl::db::Database db, TChoiceMode choice = TChoiceMode::None, QWidget *parent = nullptr);
    void Create() override;
    void Correct() override;
    void Delete() override;

private:
    void Reopen() override;
    void edit(qint64 id, const QString &title, const QString &name, const QString &priority);
};

// "Партнеры": suppliers, buyers and carriers edited in one list.
class TPartnerForm : public QDialog {
    Q_OBJECT

public:
    explicit TPartnerForm(mrl::db::Database db, QWidget *parent = nullptr);
    TPartnersList &Partners() { return m_partners; }
    void SetTab(int tab);

private:
    TPartnersList m_partners;
    QTabBar *m_tabs;
    mrl::ui::DataGrid *m_grid;
};

// The modal choices: the chosen ids joined by "," in marking order (one for
// a single choice), empty when cancelled.
QString SelectContragents(mrl::db::Database db, bool multiple, QWidget *parent = nullptr);
QString SelectUrgencyTypes(mrl::db::Database db, bool multiple, QWidget *parent = nullptr);

} // namespace orders
