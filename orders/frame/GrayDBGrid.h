#pragma once
// MarelOrder's grey grid: a DataGrid that sorts by a clicked title keeping
// the current record by its key, and loads and stores its column layout,
// groups and sort through the host's events or the keyed .scn file.

#include "orders/frame/model/GrayGridLayout.h"

#include "platform/db/Database.h"

#include "platform/ui/DataGrid.h"

#include <QHash>

#include <functional>

class QToolButton;

namespace orders {

class TGrayDBGrid : public mrl::ui::DataGrid {
    Q_OBJECT

public:
    explicit TGrayDBGrid(QWidget *parent = nullptr);
    ~TGrayDBGrid() override;

    QString KeyField;
    QString SearchKeyField;
    QString SortBy_prefix; // "FIELD=alias;*=alias"
    bool StoreCodedSCN = false;
    QString ApplicationTitle; // the .scn file's name and keys' start

    // Grid, key, value: the host's store of layout values (the per-user table).
    std::function<void(TGrayDBGrid &, const QString &, const QString &)> OnSaveColumnsInfo;
    std::function<bool(TGrayDBGrid &, const QString &, QString &)> OnGetColumnsInfo;
    // Offered the loaded groups, whose Access the host may change.
    std::function<void(std::vector<PGroupInfo> &)> OnGetGroupRights;
    // Reorders the rows by an " order by ..." text (a host with its own
    // query); without it the data set sorts its rows itself.
    std::function<void(const QString &orderText)> OnOrderBy;

    // Opens the column setup for this grid: the popup's "Установки колонок"
    // (the item shows while it is set).
    // ShowColumnSetup unless the host sets its own.
    std::function<void(TGrayDBGrid &)> ColumnSetup;
    // The column setup's rights value (see TColumnRight); 0 without it: only
    // the visibility of columns.
    std::function<int(TGrayDBGrid &)> OnGetEditRights;
    int EditRights() { return OnGetEditRights ? OnGetEditRights(*this) : 0; }
    void editCols()
    {
        if (ColumnSetup)
            ColumnSetup(*this);
    }

    QString SortBy() const { return m_sort.field; }
    bool SortDescending() const { return m_sort.descending; }
    // Sorts by a data field of the data set; anything else changes nothing.
    void SetSortBy(const QString &field);
    QString GetSQLSortBy_() const;
    QString GetPrefix(const QString &field) const;
    // A title click on Column as the user makes it.
    void TitleClick(int column);
    // The search button is offered over Column.
    bool CanSearch(int column) const;
    // The search window over Column, with the mode and text of the last one.
    void OnSearchClick(int column);
    // The pointer rests on Column's title (-1: on none): the search button
    // shows at its right where the column can be searched.
    void HoverTitle(int column);
    QToolButton *SearchButton() const { return m_searchButton; }

    // Groups, columns and sort from Buffer, or from the .scn file when it is
    // empty; an empty Storage means the owner window's name.
    void Reloadsettings(const QString &storage, const QString &buffer = {});
    QString GetColumnData() const;
    // The column setup's "Сохранить": the grid shows Columns and stores them
    // as its layout (through the host's store when it has one).
    void SaveColumns(const std::vector<PColumnInfo> &columns);
    // The group setup's "Сохранить": groups are kept in the layout file only.
    void SaveGroups(const std::vector<PGroupInfo> &groups);
    bool ColumnFounded() const { return m_columnsKeyFound; }
    const std::vector<PColumnInfo> &Columns() const { return m_columns; }
    const std::vector<PGroupInfo> &Groups() const { return m_groups; }
    QString StorageName() const { return m_storage; }
    QString ScnFile() const { return ScnFilePath(ApplicationTitle); }

private:
    bool dataField(const mrl::data::Field *field) const;
    QString key(const QString &suffix) const { return ScnKey(ApplicationTitle, m_storage, objectName(), suffix); }
    void saveValue(const QString &suffix, const QString &value);
    void applyColumns();
    // Orders the rows as m_sort says, the current record kept.
    void applySort();
    void updateSortMarker();
    bool eventFilter(QObject *watched, QEvent *event) override;

    TGridSort m_sort;
    int m_searchMode = 2; // "По вхождению"
    QString m_searchText;
    QString m_storage;
    bool m_columnsKeyFound = false;
    std::vector<PColumnInfo> m_columns;
    std::vector<PGroupInfo> m_groups;
    QHash<QString, mrl::ui::TXColumn> m_hostOptions;
    QToolButton *m_searchButton = nullptr;
    int m_hoverColumn = -1;
};

// Attaches Grid to the user's own settings on Db: columns under Storage
// (Default until he has his own) and the sort under Storage + "_Sort", each
// stored when the grid closes or sorts; then loads them and sets the colours.
void SetupGrayGrid(TGrayDBGrid &grid, mrl::db::Database db, const QString &storage, const QString &defaultColumns);

} // namespace orders
