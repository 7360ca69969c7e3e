#pragma once
// "Справочник": one window for every book of model/CrmBooks.h, plain or of
// a query of its own, edited in place, with the search "Поиск" matched in
// memory and "В Excel".
//
//   ShowReferenceBook(session, "CRM_SPR_PRIOR");
//   QString v; if (PickReferenceBook(session, "GOROD", v)) ...

#include "crm/shell/model/CrmBooks.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace crm {

class TfSpravochnik : public QDialog {
    Q_OBJECT

public:
    // A plain book (Book not null) or a book of its own query.
    TfSpravochnik(TCrmSession &session, const TCrmBook *book, const TCrmSpecialBook *special, QWidget *parent = nullptr);
    ~TfSpravochnik() override;

    void Reopen();
    // "Поиск": the first row whose search column starts with (or contains) the text.
    void Search();
    // "Изменить" of "Типы договора".
    void ChangeValue();
    // "В Excel": the rows as the grid shows them; the file written.
    QString ToExcel();
    // "К организации" (the machinery books): the code of the organisation
    // the current machine is attached to, shown in the main window's
    // organisations window when the book is the main window's; mrl::Error
    // when it is attached to none.
    QString ToOrganization();
    QString CurrentValue() const;

    mrl::data::SqlDataSet *Data() const { return m_data; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    QCheckBox *UpperBox() const { return m_upper; }
    QLineEdit *SearchEdit() const { return m_search; }
    QComboBox *SearchWhere() const { return m_where; }
    QPushButton *ChangeButton() const { return m_change; }
    QPushButton *ExcelButton() const { return m_excel; }
    QPushButton *ToOrganizationButton() const { return m_toOrganization; }

private:
    void hookWrites();
    QString valueColumn() const;

    TCrmSession &m_session;
    const TCrmBook *m_book;
    const TCrmSpecialBook *m_special;
    std::unique_ptr<TCrmBookEditor> m_editor;
    mrl::data::SqlDataSet *m_data = nullptr;
    mrl::ui::DataGrid *m_grid = nullptr;
    QCheckBox *m_upper = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_where = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_excel = nullptr;
    QPushButton *m_toOrganization = nullptr;
};

// "Источник" / "Отрасль": groups on the left, the current group's
// subgroups on the right, both edited in place.
class TfSpravochnik2 : public QDialog {
    Q_OBJECT

public:
    TfSpravochnik2(TCrmSession &session, const TTwoLevelBook &book, QWidget *parent = nullptr);
    ~TfSpravochnik2() override;
    // The subgroups of the current group again.
    void ShowSubgroups();
    // "В Excel": "Группы" or "Подгруппы"; the file written.
    QString ToExcel(bool subgroups);
    QString GroupValue() const;
    QString SubgroupValue() const;
    mrl::data::SqlDataSet *Groups() const { return m_groups; }
    mrl::data::SqlDataSet *Subgroups() const { return m_subgroups; }

private:
    int groupId() const;

    TCrmSession &m_session;
    TTwoLevelBook m_book;
    std::unique_ptr<TTwoLevelBookEditor> m_editor;
    mrl::data::SqlDataSet *m_groups = nullptr;
    mrl::data::SqlDataSet *m_subgroups = nullptr;
    mrl::ui::DataGrid *m_groupGrid = nullptr;
    mrl::ui::DataGrid *m_subGrid = nullptr;
    QCheckBox *m_upper = nullptr;
};

// The window modal; true for "Выбор" with a group chosen.
bool PickTwoLevelBook(TCrmSession &session, const QString &stem, QString &group, QString &subgroup, QWidget *parent = nullptr);

// False (the window not shown) for a table not in the list.
bool ShowReferenceBook(TCrmSession &session, const QString &table, QWidget *parent = nullptr);
bool PickReferenceBook(TCrmSession &session, const QString &table, QString &value, QWidget *parent = nullptr);
void ShowSpecialBook(TCrmSession &session, int mode, QWidget *parent = nullptr);
bool PickSpecialBook(TCrmSession &session, int mode, QString &value, const QString &resultColumn = {},
                     QWidget *parent = nullptr);
// A machine: "VIN-?-ID_TEH" of the whole directory, or the VIN of one
// attached to no organisation.
bool SelectMachinery(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectMachineryByVin(TCrmSession &session, QString &value, QWidget *parent = nullptr);

// The pickers of the edit windows: true only for "Выбор" with a value;
// SelectOrgInitiator gives the initiator's code, SelectContractCode and
// SelectCurrency the codes.
bool SelectCity(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectPriority(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectContactKind(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectInitiator(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectContactPurpose(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectSpecialMark(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectContractStatus(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectContractType(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectTaskType(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectRegion(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectPerspective(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectPartnerType(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectStageDescr(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectOrgContactType(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectActivityKind(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectOrgInitiator(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectContractCode(TCrmSession &session, QString &value, QWidget *parent = nullptr);
bool SelectCurrency(TCrmSession &session, QString &value, QWidget *parent = nullptr);

} // namespace crm
