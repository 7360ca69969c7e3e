#pragma once
// Page "Контактные лица" of the organisations window: the persons of the
// current organisation, added, corrected in the grid and deleted here. The
// organisations window shows it through its page hook and tells it the
// current organisation.

#include "crm/shell/model/CrmSession.h"

#include <QWidget>

#include <memory>

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}
class QLabel;

namespace crm {

class TContactPersonsPage : public QWidget {
    Q_OBJECT

public:
    explicit TContactPersonsPage(TCrmSession &session, QWidget *parent = nullptr);
    ~TContactPersonsPage() override;
    void SetOrganization(const QString &code);
    mrl::data::SqlDataSet &Rows() { return *m_rows; }
    // A column title clicked: the persons by that column (false for one
    // that cannot be sorted by, or a row whose changes could not be saved
    // first); the sort told below the grid.
    bool SortBy(const QString &column);
    QLabel *Status() const { return m_status; }
    // "Добавить", "Удалить".
    void AddPerson();
    void DeleteCurrent();
    // "Добавить контактное лицо из списка существующих": a person chosen in
    // the persons register copied to this organisation.
    void TakeOverPerson();

private:
    TCrmSession &m_session;
    QString m_code;
    QString m_sortField = QStringLiteral("CP_NAME");
    std::unique_ptr<mrl::data::SqlDataSet> m_rows;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace crm
