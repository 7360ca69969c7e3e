#pragma once
// The registers of the document area: "История контактов" (TfHistory),
// "Контакты" (TfContacts) and "Контактные лица" (TfContactPeople), each a
// grid over its register model that follows the program's filters, with
// "К организации", the field search, the column chooser and the export to
// Excel; the grid's layout is kept between openings. The persons register
// is also the modal chooser of a person (ChooseContactPerson).

#include "crm/records/model/ContactPersons.h"
#include "crm/records/model/ContactRegisters.h"
#include "crm/shell/model/CrmSession.h"

#include <QWidget>

#include <functional>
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
    // With the technique setting: the machinery of the current contact
    // beside the register ("Вид товара", "ID техники"); null without it.
    mrl::ui::DataGrid *TechniqueGrid() const { return m_techniqueGrid; }
    // "Коррекция ", "Удаление", "Перенести в историю".
    void EditCurrent();
    void DeleteCurrent();
    void MoveToHistory();
    // "К организации", "Передать список ... в Excel" (the workbook written).
    void GoToOrganization();
    QString ExportToExcel();

private:
    void refresh();
    void loadTechnique();
    TCrmSession &m_session;
    bool m_history;
    std::unique_ptr<TContactRegister> m_register;
    mrl::ui::DataGrid *m_grid = nullptr;
    mrl::ui::DataGrid *m_techniqueGrid = nullptr;
    mrl::data::SqlDataSet *m_technique = nullptr;
    QLabel *m_sortLabel = nullptr;
    QLabel *m_countLabel = nullptr;
};

class TfContactPeople : public QWidget {
    Q_OBJECT

public:
    // A chooser shows "Выбрать" in place of "К организации".
    explicit TfContactPeople(TCrmSession &session, bool chooser = false, QWidget *parent = nullptr);
    ~TfContactPeople() override;
    TContactPeopleRegister &Register() { return *m_register; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    void GoToOrganization();
    QString ExportToExcel();
    // The register shown modally: the CP_ID of the person chosen with
    // "Выбрать", 0 for none.
    static int ChooseContactPerson(TCrmSession &session, QWidget *parent = nullptr);
    // "Выбрать" of a chooser.
    std::function<void()> OnChosen;

private:
    void refresh();
    TCrmSession &m_session;
    std::unique_ptr<TContactPeopleRegister> m_register;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLabel *m_countLabel = nullptr;
};

} // namespace crm
