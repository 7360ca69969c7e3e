#pragma once
// "Справочники" (TSpravochnikCRM): one CRM contract dictionary in a grid.
// A row is written when the user leaves it, after the confirmation
// "Добавление" or "Коррекция"; a refused one reverts.

#include "tvrx_cs/printforms/books/model/CrmDictionaryBook.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tvrx {

class TSpravochnikCRM : public QDialog {
    Q_OBJECT

public:
    // Table is one of the two dictionaries (mrl::Error otherwise).
    TSpravochnikCRM(mrl::db::Database db, const QString &table, QWidget *parent = nullptr);

    QTableWidget *DBGrid1() const { return m_grid; }
    QPushButton *OKBtn() const { return m_ok; }
    QPushButton *CancelBtn() const { return m_cancel; }
    QLineEdit *Edit1() const { return m_search; }
    int EditMode() const { return m_editMode; }

    void NewClick();
    void DeleteClick();
    void PrintClick();
    void Search();
    // Writes the row being edited; false when it was declined or refused
    // (the row then shows what is stored).
    bool PostPending();

    void done(int result) override;

private:
    void fill(const QString &currentValue = QString());
    void cellEdited(int row, int column);
    bool confirm(const QString &caption, const QString &question, const QString &line, const QString &yes,
                 const QString &no);

    TCrmDictionaryBook m_book;
    QList<TCrmDictRow> m_rows;
    QTableWidget *m_grid;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_delete;
    QPushButton *m_new;
    QLineEdit *m_search;
    QRadioButton *m_everywhere;
    int m_editMode = 255; // 0 inserting, 1 editing, 255 browsing
    int m_edited = -1;
    QString m_oldValue;
    bool m_filling = false;
};

// The main window's "Статусы договора" and "Типы договора": the
// dictionary of Table, modally, captioned as the menu item.
void ShowCrmDictionary(const QString &table, const QString &caption);

} // namespace tvrx
