#pragma once
// The registers of the document area: "История контактов" (TfHistory),
// "Контакты" (TfContacts) and "Контактные лица" (TfContactPeople), each a
// grid over its register model that follows the program's filters.

#include "crm/records/model/ContactPersons.h"
#include "crm/records/model/ContactRegisters.h"
#include "crm/shell/model/CrmSession.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace mrl::ui {
class DataGrid;
}

namespace crm {

class TfContactRegister : public QWidget {
    Q_OBJECT

public:
    TfContactRegister(TCrmSession &session, bool history, QWidget *parent = nullptr);
    ~TfContactRegister() override;
    TContactRegister &Register() { return *m_register; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    // "Коррекция ", "Удаление", "Перенести в историю".
    void EditCurrent();
    void DeleteCurrent();
    void MoveToHistory();

private:
    void refresh();
    TCrmSession &m_session;
    bool m_history;
    std::unique_ptr<TContactRegister> m_register;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLabel *m_sortLabel = nullptr;
    QLabel *m_countLabel = nullptr;
};

class TfContactPeople : public QWidget {
    Q_OBJECT

public:
    explicit TfContactPeople(TCrmSession &session, QWidget *parent = nullptr);
    ~TfContactPeople() override;
    TContactPeopleRegister &Register() { return *m_register; }

private:
    void refresh();
    TCrmSession &m_session;
    std::unique_ptr<TContactPeopleRegister> m_register;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLabel *m_countLabel = nullptr;
};

} // namespace crm
