#pragma once
// "Массовый обзвон организаций": organisations chosen by debt, by the age
// of their last contact and by planned contacts, called through the
// call-centre suite as one campaign; and "Просмотр примечаний контактов",
// the notes of a period, a note of one contact corrected in place.

#include "crm/CallCenter/model/CallCentre.h"
#include "crm/CallCenter/model/Campaigns.h"
#include "crm/CallCenter/model/GroupCall.h"
#include "crm/shell/model/CrmSession.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QMenu;

namespace mrl::data {
class DataSet;
class RowUpdate;
}
namespace mrl::ui {
class DataGrid;
}

namespace crm {

class TGroupsCall_ : public QWidget {
    Q_OBJECT

public:
    // Suite: makes the backend each press of a call button talks to.
    TGroupsCall_(TCrmSession &session, std::function<std::unique_ptr<ICallCentre>()> suite, QWidget *parent = nullptr);
    ~TGroupsCall_() override;

    QCheckBox *CBoxDolg = nullptr, *CBoxH = nullptr, *CBoxP = nullptr;
    QLineEdit *EDolg = nullptr, *EH = nullptr;
    QRadioButton *RBNow = nullptr, *RBExist = nullptr;
    QPushButton *BMake = nullptr, *BClear = nullptr, *BCallCurrent = nullptr, *BCallSelected = nullptr, *BCallAll = nullptr;
    // The organisations found: a title click sorts by the column (again:
    // the other way round).
    mrl::ui::DataGrid *Grid = nullptr;
    QLabel *StatusAll = nullptr, *StatusSelected = nullptr;

    // "Сформировать", "Очистить".
    void Make();
    void Clear();
    // A double click on a row (of the grid's order): marked, or unmarked again.
    void ToggleMark(int row);
    // "Поиск по колонке...": the grid's columns, each opening the search in
    // it; while nothing is listed "Не сформирован перечень организаций." and false.
    bool FillSearchMenu(QMenu &menu);
    // The organisations as the grid lists them (null while nothing is).
    mrl::data::DataSet *List() const { return m_list.get(); }
    void CallCurrent();
    void CallSelected();
    void CallAll();
    const QList<TCampaignOrganization> &Rows() const { return m_rows; }

private:
    void setOpen(bool open);
    void updateStatus();
    void call(const QList<TCampaignRow> &rows);
    const TCampaignOrganization *rowAt(int row) const;

    TCrmSession &m_session;
    std::function<std::unique_ptr<ICallCentre>()> m_suite;
    QGroupBox *m_options = nullptr;
    QList<TCampaignOrganization> m_rows;
    std::unique_ptr<mrl::data::DataSet> m_list; // the rows as shown: N_User the index into m_rows
    QList<QString> m_marked; // codes in marking order
};

// The notes as a grid over memory rows: "kol" (read-only) and "cn_Note";
// only a note of one contact takes an edit, which goes to that contact when
// posted and reloads the list (its sort kept). A title click sorts, widening
// the sorted column; "Поиск по колонке..." searches a column.
class TFNoteView : public QWidget {
    Q_OBJECT

public:
    explicit TFNoteView(TCrmSession &session, QWidget *parent = nullptr);
    ~TFNoteView() override;

    QDateTimeEdit *SDateTime = nullptr, *PoDateTime = nullptr;
    mrl::ui::DataGrid *Grid = nullptr;
    mrl::data::DataSet &Notes() { return *m_notes; }
    QMenu *SearchMenu() const { return m_search; }

    // "Обновить": the notes of the period again, the first row current.
    void Reload();

private:
    void save(mrl::data::RowUpdate &update);

    TCrmSession &m_session;
    std::unique_ptr<mrl::data::DataSet> m_notes;
    QMenu *m_search = nullptr;
};

} // namespace crm
