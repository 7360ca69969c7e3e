/*
 * Builds two modal dialogs over the database: one edits departure stations straight in its grid,
 * the other attaches stations to organisations. Beside the grids they keep lists (m_ids,
 * m_organisations, m_departures) whose index equals the grid row, and the button handlers use them
 * to turn the current row into a record. Writes run inside GuardedCall, and after a successful one
 * the grid is read again, so it shows stored values rather than local edits. Grid rows and list
 * entries must therefore be added and dropped together.
 */
#include "orders/logistics/StationWindows.h"

#include "orders/logistics/TransportWindows.h"

#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace {

enum StationCol { SName, STax, SRegion };

// Creates the buttons through the addresses of the caller's pointers, so those members are set
// once this returns. Captions are matched by position, so there must be at least as many captions
// as buttons.
QHBoxLayout *buttonRow(QWidget *parent, std::initializer_list<QPushButton **> buttons, const QStringList &captions)
{
    auto *row = new QHBoxLayout;
    int i = 0;
    for (QPushButton **b : buttons) {
        *b = new QPushButton(captions[i++], parent);
        row->addWidget(*b);
    }
    row->addStretch();
    return row;
}

} // namespace

TStationsEditor::TStationsEditor(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("StationsEditor"));
    setWindowTitle(QStringLiteral("Станции отправления"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttonRow(this, {&Add, &Save, &Delete, &Exit},
                                {QStringLiteral("Добавить"), QStringLiteral("Сохранить"), QStringLiteral("Удалить"),
                                 QStringLiteral("Выход")}));
    Stations = new QTableWidget(0, 3, this);
    Stations->setHorizontalHeaderLabels({QStringLiteral("Название"), QStringLiteral("Тариф"), QStringLiteral("Регион поставщика")});
    Stations->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Stations);
    connect(Add, &QPushButton::clicked, this, [this] {
        const int row = Stations->rowCount();
        Stations->insertRow(row);
        // Id 0 marks a row that is not stored yet. It is appended together with the grid row: with
        // three stations loaded, the new one is row 3 and its id is m_ids[3].
        m_ids << 0;
        // insertRow leaves the cells without items, and editItem below needs one to open an editor
        // on.
        for (int c = 0; c < 3; ++c)
            Stations->setItem(row, c, new QTableWidgetItem);
        // Save and Delete work on the current row, so the new row has to become current.
        Stations->setCurrentCell(row, SName);
        Stations->editItem(Stations->item(row, SName));
    });
    connect(Save, &QPushButton::clicked, this, [this] {
        // After a refusal the grid is not reloaded, since that would wipe the text the user still
        // has to correct.
        if (PostCurrent())
            Reload();
    });
    connect(Delete, &QPushButton::clicked, this, &TStationsEditor::DeleteCurrent);
    connect(Exit, &QPushButton::clicked, this, &QDialog::accept);
    resize(560, 420);
    Reload();
}

// Replaces ids and cells with what the database holds, so text typed but not posted is dropped, as
// are added rows that still have id 0.
void TStationsEditor::Reload()
{
    const QList<TStationRow> rows = ReadStations(m_db);
    m_ids.clear();
    Stations->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        m_ids << rows[r].id;
        Stations->setItem(r, SName, new QTableWidgetItem(rows[r].name));
        Stations->setItem(r, STax, new QTableWidgetItem(rows[r].tax.toString(2)));
        Stations->setItem(r, SRegion, new QTableWidgetItem(rows[r].region));
    }
}

// Writes the current row alone; other edited rows stay unsaved. Returns false when no row is
// current or the guarded call does not succeed.
bool TStationsEditor::PostCurrent()
{
    const int row = Stations->currentRow();
    if (row < 0 || row >= m_ids.size())
        return false;
    return tvrx::GuardedCall([&] {
        const auto cell = [&](int c) { return Stations->item(row, c) ? Stations->item(row, c)->text().trimmed() : QString(); };
        // An empty tariff counts as zero, while text that does not parse leaves the optional empty
        // and is refused below.
        const std::optional<Fixed4> tax = cell(STax).isEmpty() ? Fixed4() : Fixed4::parse(cell(STax));
        if (!tax)
            throw mrl::Error(QStringLiteral("Неверное значение поля «Тариф»: %1").arg(cell(STax)));
        // The record takes region before tariff, unlike the column order. The id is replaced after
        // SaveStation returns, so an exception leaves the row's old id in place.
        m_ids[row] = SaveStation(m_db, {m_ids[row], cell(SName), cell(SRegion), *tax});
    });
}

void TStationsEditor::DeleteCurrent()
{
    const int row = Stations->currentRow();
    if (row < 0 || row >= m_ids.size())
        return;
    // A row with id 0 has nothing in the database, so the reload alone removes it. For a stored
    // row a failed deletion returns early and keeps the grid as it is.
    if (m_ids[row] > 0 && !tvrx::GuardedCall([&] { DeleteStation(m_db, m_ids[row]); }))
        return;
    Reload();
}

// --- TvGrusoOtpr --------------------------------------------------------------------

TvGrusoOtpr::TvGrusoOtpr(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("vGrusoOtpr"));
    setWindowTitle(QStringLiteral("Грузоотправители"));
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    Organisations = LogisticsGrid({QStringLiteral("Название"), QStringLiteral("Краткое имя")}, split);
    auto *lower = new QWidget(split);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->addWidget(new QLabel(QStringLiteral("Станции отправления"), lower));
    Departures = LogisticsGrid({QStringLiteral("Станция"), QStringLiteral("Регион")}, lower);
    lowerLayout->addWidget(Departures);
    auto *choice = buttonRow(lower, {&Add, &Change, &Delete},
                             {QStringLiteral("Добавить"), QStringLiteral("Изменить"), QStringLiteral("Удалить")});
    Station = new QComboBox(lower);
    // The station id travels as item data; AddStation and ChangeStation read it back from the
    // selected item.
    for (const TStationRow &s : ReadStations(m_db))
        Station->addItem(s.name, s.id);
    // The stretch factor of 1 lets the box take the spare width, leaving the buttons at their own
    // size.
    choice->insertWidget(0, Station, 1);
    lowerLayout->addLayout(choice);
    layout->addWidget(split);
    m_organisations = ReadOrganisations(m_db);
    Organisations->setRowCount(int(m_organisations.size()));
    for (int r = 0; r < m_organisations.size(); ++r)
        SetLogisticsRow(Organisations, r, {m_organisations[r].name, m_organisations[r].code});
    // Connected after the rows are filled, so filling causes no station queries. Moving between
    // columns of one row is ignored as well.
    connect(Organisations, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            ShowStations();
    });
    connect(Add, &QPushButton::clicked, this, &TvGrusoOtpr::AddStation);
    connect(Change, &QPushButton::clicked, this, &TvGrusoOtpr::ChangeStation);
    connect(Delete, &QPushButton::clicked, this, &TvGrusoOtpr::DeleteStation);
    resize(640, 560);
    // Making the first row current fires the handler above, which loads that organisation's
    // stations.
    if (!m_organisations.isEmpty())
        Organisations->setCurrentCell(0, 0);
}

// An empty code means no organisation is selected; callers test for that instead of the row
// number.
QString TvGrusoOtpr::currentOrganisation() const
{
    const int row = Organisations->currentRow();
    return row >= 0 && row < m_organisations.size() ? m_organisations[row].code : QString();
}

void TvGrusoOtpr::ShowStations()
{
    const QString code = currentOrganisation();
    // Without an organisation the list is emptied too, so m_departures keeps matching the grid.
    m_departures = code.isEmpty() ? QList<TShipperStationRow>() : ReadShipperStations(m_db, code);
    Departures->setRowCount(int(m_departures.size()));
    for (int r = 0; r < m_departures.size(); ++r)
        SetLogisticsRow(Departures, r, {m_departures[r].name, m_departures[r].region});
}

void TvGrusoOtpr::AddStation()
{
    const QString code = currentOrganisation();
    // The index is -1 when the box has no station to offer.
    if (code.isEmpty() || Station->currentIndex() < 0)
        return;
    tvrx::GuardedCall([&] { AddShipperStation(m_db, code, Station->currentData().toLongLong()); });
    // Reads again even if the call was refused, so the grid shows the stored state either way.
    ShowStations();
}

void TvGrusoOtpr::ChangeStation()
{
    const int row = Departures->currentRow();
    if (row < 0 || row >= m_departures.size() || Station->currentIndex() < 0)
        return;
    // The whole old row is passed along with the new station id. It must be read from m_departures
    // before ShowStations replaces that list.
    tvrx::GuardedCall([&] { ChangeShipperStation(m_db, m_departures[row], Station->currentData().toLongLong()); });
    ShowStations();
}

void TvGrusoOtpr::DeleteStation()
{
    const int row = Departures->currentRow();
    if (row < 0 || row >= m_departures.size())
        return;
    tvrx::GuardedCall([&] { DeleteShipperStation(m_db, m_departures[row]); });
    ShowStations();
}

} // namespace orders
