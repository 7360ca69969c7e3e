#pragma once
// "Справочник организаций": the counterparties by type, with deleting,
// marking the warehouse's own firm and choosing one for the main window's
// organisation filter.

#include "stockmini/model/GridColumnsSetup.h"
#include "stockmini/model/Organisations.h"
#include "stockmini/model/StockminiState.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QTabBar;
class QTableWidget;

namespace stockmini {

class TFSprOrg : public QWidget {
    Q_OBJECT

public:
    TFSprOrg(StockminiState &state, QWidget *parent = nullptr);

    void Refresh();
    // "Добавить" / "Редактировать": the card, then the list read again.
    void AddOrganisation();
    void EditCurrent();
    void DeleteCurrent();
    void SetCurrentOwnFirm();
    // "Выбрать": with the filter pick on, the organisation becomes the
    // filter (onFilterChosen) and the window closes.
    void ChooseCurrent();

    // Set by the opener of "Отбор" > "Организации".
    bool filterPick = false;
    std::function<void()> onFilterChosen;
    // Set by a document page's field: the chosen organisation's code and
    // name go there and the window closes (cleared after the choice).
    std::function<void(const QString &code, const QString &name)> onPicked;

    QTabBar *Tabs() const { return m_tabs; }
    QTableWidget *List() const { return m_list; }
    QTableWidget *Requisites() const { return m_requisites; }
    QPushButton *OwnFirmButton() const { return m_ownFirm; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString currentValue(const QString &field) const;
    void readRequisites();

    StockminiState &m_state;
    QTabBar *m_tabs = nullptr;
    QTableWidget *m_list = nullptr;
    QTableWidget *m_requisites = nullptr;
    QPushButton *m_ownFirm = nullptr;
    QPushButton *m_choose = nullptr;
    QList<GridColumn> m_columns;
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

} // namespace stockmini
