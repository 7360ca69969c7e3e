#pragma once
// The modal directories "Станции отправления" (stations edited in place)
// and "Грузоотправители" (the departure stations of each organisation).

#include "orders/logistics/model/StationBook.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace orders {

class TStationsEditor : public QDialog {
    Q_OBJECT

public:
    explicit TStationsEditor(mrl::db::Database db, QWidget *parent = nullptr);
    void Reload();
    // "Сохранить": the current row written; a refusal keeps it as typed.
    bool PostCurrent();
    void DeleteCurrent();

    QTableWidget *Stations = nullptr;
    QPushButton *Add = nullptr, *Save = nullptr, *Delete = nullptr, *Exit = nullptr;

private:
    mrl::db::Database m_db;
    QList<qint64> m_ids;
};

class TvGrusoOtpr : public QDialog {
    Q_OBJECT

public:
    explicit TvGrusoOtpr(mrl::db::Database db, QWidget *parent = nullptr);
    // The current organisation's stations again.
    void ShowStations();
    // The station chosen in Station for the current organisation.
    void AddStation();
    // The current row's station replaced by the one chosen.
    void ChangeStation();
    void DeleteStation();

    QTableWidget *Organisations = nullptr, *Departures = nullptr;
    QComboBox *Station = nullptr;
    QPushButton *Add = nullptr, *Change = nullptr, *Delete = nullptr;

private:
    QString currentOrganisation() const;

    mrl::db::Database m_db;
    QList<TOrganisationRow> m_organisations;
    QList<TShipperStationRow> m_departures;
};

} // namespace orders
