/*
 * Moves a grid's column layout, groups and sort between stored text and the data set's fields.
 * Reloadsettings parses the text into m_groups, m_columns and m_sort, then applyColumns and
 * applySort put them on the fields and rows; GetColumnData reads the fields back into text, which
 * the destructor stores. A host that sets the OnSaveColumnsInfo and OnGetColumnsInfo callbacks
 * replaces the .scn file for columns and sort, so they must be in place before loading, as
 * SetupGrayGrid does. A title click runs through TitleClick, SetSortBy and applySort, and without
 * a KeyField it sorts nothing.
 */
#include "orders/frame/GrayDBGrid.h"

#include "orders/frame/GrayGridColumnSetup.h"
#include "orders/frame/GrayGridSearchWindow.h"
#include "orders/frame/model/GrayGridSetup.h"
#include "orders/frame/model/PersonalSettings.h"

#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"

#include <QGuiApplication>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QToolButton>

#include <algorithm>
#include <limits>
#include <optional>

namespace orders {

namespace {

using mrl::data::Field;
using mrl::data::FieldType;

// The exact classes whose display format a layout sets; narrower ones
// (dates, small integers) keep their own.
bool takesFormat(FieldType type)
{
    return type == FieldType::Float || type == FieldType::DateTime || type == FieldType::Integer
           || type == FieldType::Currency;
}

} // namespace

TGrayDBGrid::TGrayDBGrid(QWidget *parent)
    : DataGrid(parent), ApplicationTitle(QGuiApplication::applicationDisplayName()), ColumnSetup(ShowColumnSetup)
{
    // TitleClick does the sorting instead, because it also stores the choice and returns to the
    // current record.
    setSortOnTitleClick(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TGrayDBGrid::TitleClick);
    // The sorted column's title carries the marker (pointing down: ascending).
    horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 leaves every title unmarked until updateSortMarker finds the sorted column.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The search button shows over the title under the pointer.
    m_searchButton = new QToolButton(horizontalHeader());
    m_searchButton->setObjectName(QStringLiteral("SearchButton"));
    m_searchButton->setText(QStringLiteral("…"));
    m_searchButton->setToolTip(QStringLiteral("Поиск"));
    m_searchButton->setAutoRaise(true);
    m_searchButton->hide();
    // The column is read at the moment of the click, so one button serves whichever title it was
    // last placed over.
    connect(m_searchButton, &QToolButton::clicked, this, [this] { OnSearchClick(m_hoverColumn); });
    horizontalHeader()->setMouseTracking(true);
    // Mouse events over the titles arrive at the header's viewport, not at the header, so the
    // filter has to sit there.
    horizontalHeader()->viewport()->installEventFilter(this);
    addContextMenuHook([this](DataGrid &, QMenu &menu) {
        // Tested when the hook runs, not when it is added, so a host may set or clear ColumnSetup
        // later.
        if (!ColumnSetup)
            return;
        if (!menu.isEmpty())
            menu.addSeparator()->setObjectName(objectName() + QStringLiteral("mis"));
        QAction *item = menu.addAction(QStringLiteral("Установки колонок"), this, &TGrayDBGrid::editCols);
        item->setObjectName(objectName() + QStringLiteral("mi"));
    });
}

// Widths, order and visibility are taken from the live fields. Without a data set the layout goes
// out as it was loaded.
TGrayDBGrid::~TGrayDBGrid()
{
    // The layout outlives the window: it is stored as the user left it.
    const QString value = GetColumnData();
    // The host receives the value even when it is empty, while an empty value does not overwrite
    // the one in the file.
    if (OnSaveColumnsInfo)
        OnSaveColumnsInfo(*this, m_storage, value);
    else if (!value.isEmpty())
        SaveScnValue(ScnFile(), key({}), value, StoreCodedSCN);
}

// The button and m_hoverColumn change together: the button is hidden when the column is -1, so a
// click finds a searchable column.
void TGrayDBGrid::HoverTitle(int column)
{
    QHeaderView *header = horizontalHeader();
    if (column < 0 || column >= header->count() || !CanSearch(column)) {
        m_hoverColumn = -1;
        m_searchButton->hide();
        return;
    }
    m_hoverColumn = column;
    // Clear of the sort marker on the sorted column.
    const int inset = header->sortIndicatorSection() == column ? 39 : 20;
    const int height = header->height();
    // For a title at 100 that is 80 wide the button starts at 160 and ends 2 pixels before the
    // edge. On the sorted column it starts at 141 and ends at 159, leaving the marker free.
    m_searchButton->setGeometry(header->sectionViewportPosition(column) + header->sectionSize(column) - inset, 0, 18,
                                std::max(12, height));
    m_searchButton->show();
    m_searchButton->raise();
}

bool TGrayDBGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            // A held mouse button means a title is being pressed, dragged or resized, so the
            // search button gets out of the way.
            if (move->buttons() == Qt::NoButton) {
                const int column = horizontalHeader()->logicalIndexAt(move->position().toPoint());
                // Past the last column the button stays where it is.
                if (column >= 0 || move->position().x() < horizontalHeader()->length())
                    HoverTitle(column);
            } else {
                HoverTitle(-1);
            }
        } else if (event->type() == QEvent::Leave) {
            // Moving onto the search button also makes the pointer leave the viewport. Hiding it
            // then would take it away before it could be clicked.
            if (!m_searchButton->underMouse())
                HoverTitle(-1);
        }
    }
    return DataGrid::eventFilter(watched, event);
}

// Section stays -1, which clears the marker, when there is no sort or no column shows the sorted
// field.
void TGrayDBGrid::updateSortMarker()
{
    int section = -1;
    for (int c = 0; c < horizontalHeader()->count() && !m_sort.field.isEmpty(); ++c)
        if (const Field *f = fieldAt(c); f && NormalizeKey(f->name()) == NormalizeKey(m_sort.field))
            section = c;
    horizontalHeader()->setSortIndicator(section, m_sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Accepts null, so callers can pass the result of fieldAt or findField unchecked. Calculated
// fields are refused for sorting and searching alike.
bool TGrayDBGrid::dataField(const Field *field) const
{
    return field && !field->isCalculated();
}

void TGrayDBGrid::TitleClick(int column)
{
    const Field *field = fieldAt(column);
    if (KeyField.isEmpty() || !dataField(field))
        return;
    // Compared with the old sort field, so this must come before SetSortBy replaces it. The first
    // click on a title gives ascending, the second descending, the third ascending again; a click
    // on another title starts at ascending.
    m_sort.descending = NormalizeKey(field->name()) == NormalizeKey(m_sort.field) && !m_sort.descending;
    SetSortBy(field->name());
    viewport()->update();
}

// Searching needs either of the two key fields, while sorting insists on KeyField.
bool TGrayDBGrid::CanSearch(int column) const
{
    return (!KeyField.isEmpty() || !SearchKeyField.isEmpty()) && dataField(fieldAt(column));
}

void TGrayDBGrid::OnSearchClick(int column)
{
    Field *field = fieldAt(column);
    // CanSearch also rejects a column without a field, so both dereferences below are valid.
    if (!CanSearch(column) || !dataSet())
        return;
    TgraygridSearch_ window(*dataSet(), *field, field->displayLabel(), m_searchMode, m_searchText, this);
    tvrx::ExecModal(window);
    // Taken over however the window was closed, so the next search on this grid starts with the
    // same mode and text.
    m_searchMode = window.Mode();
    m_searchText = window.Text();
}

// The host sees the short key, storage plus suffix; the file key also carries the application
// title and the grid's object name.
void TGrayDBGrid::saveValue(const QString &suffix, const QString &value)
{
    if (OnSaveColumnsInfo)
        OnSaveColumnsInfo(*this, m_storage + suffix, value);
    else
        SaveScnValue(ScnFile(), key(suffix), value, StoreCodedSCN);
}

// The direction is not a parameter: m_sort.descending is used as it stands, so a caller that wants
// another one sets it first.
void TGrayDBGrid::SetSortBy(const QString &name)
{
    mrl::data::DataSet *ds = dataSet();
    if (KeyField.isEmpty() || !ds || !dataField(ds->findField(name)))
        return;
    m_sort.field = name;
    saveValue(QStringLiteral("_Sort"), WriteSortValue(m_sort));
    applySort();
}

void TGrayDBGrid::applySort()
{
    mrl::data::DataSet *ds = dataSet();
    if (KeyField.isEmpty() || !ds || !dataField(ds->findField(m_sort.field)))
        return;
    const bool open = ds->isActive();
    // Read before the reordering, which can move the current row. A closed data set gives an
    // invalid value, and then no row is looked up afterwards.
    const QVariant keyValue = open && ds->findField(KeyField) ? ds->findField(KeyField)->value() : QVariant();
    if (OnOrderBy)
        OnOrderBy(GetSQLSortBy_());
    else
        ds->setSort({{ds->findField(m_sort.field)->name(), m_sort.descending}});
    // Checked again because the host's OnOrderBy may have closed the data set or left it closed.
    if (open && ds->isActive() && keyValue.isValid())
        ds->locate(KeyField, keyValue);
    updateSortMarker();
}

// With "NAME=c;*=t" the field NAME gives "c." and any other field "t.". The "*" entry is only
// remembered while the loop goes on, so an exact entry wins even when it stands later in the list.
QString TGrayDBGrid::GetPrefix(const QString &field) const
{
    if (SortBy_prefix.isEmpty())
        return {};
    QString fallback;
    for (const QString &entry : SortBy_prefix.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u'=', 0, 0);
        const QString alias = entry.section(u'=', 1);
        if (name.trimmed() == QLatin1String("*"))
            fallback = alias + u'.';
        else if (NormalizeKey(name) == NormalizeKey(field))
            return alias + u'.';
    }
    return fallback;
}

// The text begins with a space so that it can be appended directly to a query. With the prefixes
// "NAME=c;*=t" and NAME sorted descending it is " order by c.NAME desc".
QString TGrayDBGrid::GetSQLSortBy_() const
{
    if (m_sort.field.isEmpty())
        return {};
    return QStringLiteral(" order by ") + GetPrefix(m_sort.field) + m_sort.field
           + (m_sort.descending ? QStringLiteral(" desc") : QString());
}

// The order matters: m_storage comes first because key() is built from it, and the groups come
// before the columns because applyColumns looks up each column's group access.
void TGrayDBGrid::Reloadsettings(const QString &storage, const QString &buffer)
{
    m_groups.clear();
    m_columns.clear();
    m_storage = storage.isEmpty() ? (window() ? window()->objectName() : QString()) : storage;
    const bool fromBuffer = !buffer.isEmpty();
    // Made when missing; a missing key is answered by an empty value under it.
    std::optional<TINIFile> file;
    // Opened only when there is no buffer. The lambda below dereferences it, so it may be called
    // only in that case.
    if (!fromBuffer)
        file.emplace(true, ScnFile(), StoreCodedSCN);
    const auto stored = [&](const QString &suffix, bool *found) {
        QString value;
        const bool has = file->getvalue(key(suffix), value);
        if (!has)
            file->savevalue(key(suffix), QString());
        if (found)
            *found = has;
        return has ? value : QString();
    };

    QString groups = fromBuffer ? BufferValue(buffer, QStringLiteral("Grp")).value_or(QString())
                                : stored(QStringLiteral("_Grp"), nullptr);
    m_groups = ReadGroupsValue(groups);
    if (!m_groups.empty() && OnGetGroupRights)
        OnGetGroupRights(m_groups);

    const QString columns = fromBuffer ? BufferValue(buffer, QStringLiteral("columns")).value_or(QString())
                                       : stored({}, &m_columnsKeyFound);
    m_columns = ReadColumnsValue(columns);
    applyColumns();
    updateSortMarker();

    QString sort;
    // The host's callback is asked first, even when a buffer was passed, so a [Sort] part in the
    // buffer counts only without the callback.
    if (OnGetColumnsInfo)
        OnGetColumnsInfo(*this, m_storage + QStringLiteral("_Sort"), sort);
    else if (fromBuffer)
        sort = BufferValue(buffer, QStringLiteral("Sort")).value_or(QString());
    else
        sort = ReadScnValue(ScnFile(), key(QStringLiteral("_Sort")), StoreCodedSCN);
    // An empty stored sort leaves the present one in force. Loading calls applySort directly, not
    // SetSortBy, so nothing is written back.
    if (const TGridSort s = ReadSortValue(sort); !s.field.isEmpty()) {
        m_sort = s;
        applySort();
    }
}

// The new layout goes through the same text and parser as a stored one, so the grid shows what a
// later load would read.
void TGrayDBGrid::SaveColumns(const std::vector<PColumnInfo> &columns)
{
    const QString value = WriteColumnsValue(columns);
    // The groups stay as they are: the buffer carries them along.
    Reloadsettings(m_storage, QStringLiteral("[Grp]") + WriteGroupsValue(m_groups) + QStringLiteral("[Columns]") + value);
    saveValue({}, value);
}

// The buffer is built completely before Reloadsettings clears m_columns, so GetColumnData still
// sees the present columns, including widths and places the user has changed.
void TGrayDBGrid::SaveGroups(const std::vector<PGroupInfo> &groups)
{
    TINIFile file(true, ScnFile(), StoreCodedSCN);
    file.savevalue(key(QStringLiteral("_Grp")), WriteGroupsValue(groups));
    file.closeinifile();
    // The columns come back from the host's store, not from the file.
    Reloadsettings(m_storage, QStringLiteral("[Grp]") + WriteGroupsValue(groups) + QStringLiteral("[Columns]")
                                  + GetColumnData());
}

void TGrayDBGrid::applyColumns()
{
    mrl::data::DataSet *ds = dataSet();
    if (!ds)
        return;
    const int charWidth = std::max(1, characterWidth());
    int index = 0;
    for (const PColumnInfo &c : m_columns) {
        Field *f = ds->findField(c.FieldName);
        if (!f)
            continue;
        f->setDisplayLabel(c.Caption);
        // The layout holds pixels and the field holds characters: 100 pixels at 7 per character
        // become 14, which GetColumnData turns back into 98. Anything narrower than one character
        // becomes 1.
        f->setDisplayWidth(std::max(1, c.Width / charWidth));
        bool visible = c.Visible;
        // On the host's own options, so a lock or check mark the layout no
        // longer asks for goes.
        if (!m_hostOptions.contains(f->name()))
            m_hostOptions.insert(f->name(), columnOptions(f->name()));
        mrl::ui::TXColumn options = m_hostOptions.value(f->name());
        if (c.Style == 1) {
            // A check-mark column ticks every text the older programs wrote for "yes".
            options.CheckBox = true;
            options.ValueChecked = QStringLiteral("True");
            options.ValueUnchecked = QStringLiteral("False");
            options.AlsoChecked = {QStringLiteral("Y"), QStringLiteral("y"), QStringLiteral("1"), QString(QChar(252))};
        }
        // Restrictions add up across groups. A column in one group with access 0 and another with
        // access 1 is both hidden and read-only, and no group can show a column that the layout
        // hides.
        for (const PGroupInfo &g : m_groups) {
            if (!g.Holds(c.FieldName))
                continue;
            if (g.Access == 0)
                visible = false;
            else if (g.Access == 1)
                options.ReadOnly = true;
        }
        setColumnOptions(f->name(), options);
        f->setVisible(visible);
        if (!c.DisplayFormat.isEmpty() && takesFormat(f->type()))
            f->setDisplayFormat(c.DisplayFormat);
        // Counts only the fields that were found: for A, a missing X, and B, the places are A 0
        // and B 1.
        f->setIndex(index++);
    }
    // The layout's columns are the grid's: a field it does not name is not shown.
    if (m_columns.empty())
        return;
    // Reached only with a non-empty layout; an empty one would hide every field here.
    for (Field *f : ds->fields())
        if (std::none_of(m_columns.cbegin(), m_columns.cend(),
                         [&](const PColumnInfo &c) { return c.FieldName.compare(f->name(), Qt::CaseInsensitive) == 0; }))
            f->setVisible(false);
}

QString TGrayDBGrid::GetColumnData() const
{
    mrl::data::DataSet *ds = dataSet();
    std::vector<std::pair<int, PColumnInfo>> placed; // a column dragged elsewhere is stored at its new place
    const int charWidth = std::max(1, characterWidth());
    for (PColumnInfo c : m_columns) {
        const Field *f = ds ? ds->findField(c.FieldName) : nullptr;
        if (f) {
            c.Caption = f->displayLabel();
            // A hidden column keeps its stored width for when it is shown again.
            if (f->isVisible())
                c.Width = f->displayWidth() * charWidth;
            c.Visible = f->isVisible();
            if (mrl::data::isNumericType(f->type()) || f->type() == FieldType::Date || f->type() == FieldType::DateTime)
                c.DisplayFormat = f->displayFormat();
        }
        // Entries without a field go to the end but are not lost. With A at index 2, X missing and
        // B at 0, the result is B, A, X; the stable sort keeps several missing ones in their old
        // order.
        placed.emplace_back(f ? f->index() : std::numeric_limits<int>::max(), c);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<PColumnInfo> out;
    for (const auto &p : placed)
        out.push_back(p.second);
    return WriteColumnsValue(out);
}

// The callbacks are set before loading because Reloadsettings asks OnGetColumnsInfo for the sort.
// They hold their own copy of db, since the grid calls them long after this function returns, the
// last time from its destructor.
void SetupGrayGrid(TGrayDBGrid &grid, mrl::db::Database db, const QString &storage, const QString &defaultColumns)
{
    const auto report = [](const QString &title, const QString &message) {
        tvrx::TMessageRequest box;
        box.text = message;
        box.kind = tvrx::TMsgKind::Error;
        box.buttons = QMessageBox::Ok;
        box.caption = title;
        tvrx::MessageDlg(box);
    };
    // Every user may add, change and delete columns; groups are not offered.
    grid.OnGetEditRights = [](TGrayDBGrid &) { return int(crAll); };
    grid.OnSaveColumnsInfo = [db](TGrayDBGrid &, const QString &key, const QString &value) {
        SavePersonalParam(db, key, value);
    };
    grid.OnGetColumnsInfo = [db, report](TGrayDBGrid &, const QString &key, QString &value) {
        value = ReadPersonalText(db, key, QString(), report);
        return true;
    };
    const QString columns = ReadPersonalText(db, storage, defaultColumns, report);
    const QString sort = ReadPersonalText(db, storage + QStringLiteral("_Sort"), QString(), report);
    // The section tags keep the buffer non-empty even when both values are, so the .scn file is
    // not consulted here.
    grid.Reloadsettings(storage, QStringLiteral("[columns]") + columns + QStringLiteral("[Sort]") + sort);
    QPalette p = grid.palette();
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Base, Qt::white);
    grid.setPalette(p);
}

} // namespace orders
