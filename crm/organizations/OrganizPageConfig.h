#pragma once
// "Настройка закладок" (TfOrganizPageConfig): the user's own pages of the
// organisations window, a name and a one-letter code each, edited on a copy;
// "Применить" stores them in the user's place, "Выход" forgets the changes.

#include "crm/organizations/model/OrganizPageStorage.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace crm {

class TfOrganizPageConfig : public QDialog {
    Q_OBJECT

public:
    TfOrganizPageConfig(int kind, TOrganizPageStorage pages, QWidget *parent = nullptr);
    QListWidget *List() const { return m_list; }
    QLineEdit *NameEdit() const { return m_name; }
    QLineEdit *CodeEdit() const { return m_code; }
    const TOrganizPageStorage &Pages() const { return m_pages; }
    // "Добавить", "Изменить", "Удалить" on the edits and the selected page;
    // a refusal is shown and changes nothing.
    void AddPage();
    void ChangePage();
    void DeletePage();

private:
    void showSelected();
    bool validate(int index);
    void fillList();

    int m_kind = 0;
    TOrganizPageStorage m_pages;
    QListWidget *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
};

// The dialog on the pages of the session user's place; true after
// "Применить", the pages then stored there.
bool ConfigureOrganizPages(TCrmSession &session, QWidget *parent = nullptr);

} // namespace crm
