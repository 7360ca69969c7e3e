/*
 * Keeps the display settings of a data set's fields in one of two tables behind a common store
 * interface, and puts them back. NewLayoutStore picks the store from a setting cached in the
 * client session. A save writes every field through that store inside a transaction on the store's
 * own connection. A restore reads field by field, applies width, visibility and caption at once,
 * and collects the positions, because the new order can be worked out only when all of them are
 * known.
 */
#include "clientui/GridLayout.h"

#include "client/ClientSession.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/LocalTables.h"
#include "client/SaveConfig.h"

#include <exception>
#include <optional>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::db::Database;
using mrl::db::Query;

namespace {

// readRow takes the columns by number, so their order here and in kSelectLocal must stay width,
// position, visibility, caption. The spelling dislaylabel is the one WriteField uses too; the two
// must agree.
const QString kSelectSql = QStringLiteral(
    "SELECT displaywidth, display_index, visible, dislaylabel FROM scl_tabscl"
    " WHERE username = :username AND tablename = :tablename AND fieldname = :fieldname");
const QString kDeleteSql = QStringLiteral(
    "DELETE FROM scl_tabscl WHERE username = :username AND tablename = :tablename");

const QString kSelectLocal = QStringLiteral(
    "SELECT DISPLAY_WIDTH, DISPLAY_INDEX, DISPLAY_VISIBLE, DISPLAY_LABEL FROM TABSCL"
    " WHERE TABLE_NAME = :table_name AND FIELD_NAME = :field_name");
const QString kDeleteLocal = QStringLiteral("DELETE FROM TABSCL WHERE TABLE_NAME = :table_name");

// Both tables keep captions of at most 64 characters, as the column
// chooser's caption edit takes them.
constexpr int MaxLabelLength = 64;

// Runs the bound select of one field; width, position, visibility and
// caption from the four columns of its row, a NULL column leaving its value
// as it was. False when there is no row.
bool readRow(Query &q, int &width, int &index, bool &visible, QString &label)
{
    q.exec();
    if (!q.next())
        return false;
    // The NULL checks matter because toInt and toBool would turn a NULL into 0 or false, giving a
    // field no width or hiding it.
    if (!q.isNull(0))
        width = q.value(0).toInt();
    if (!q.isNull(1))
        index = q.value(1).toInt();
    if (!q.isNull(2))
        visible = q.value(2).toBool();
    if (!q.isNull(3))
        label = q.value(3).toString();
    q.finish();
    return true;
}

// Read once per session from its workstation settings.
struct TLayoutStoreChoice {
    // Empty until NewLayoutStore has read the setting; a plain bool could not tell "not read yet"
    // from a stored false.
    std::optional<bool> useSqlTable;
};

// Returns a reference into the current session's part, so what NewLayoutStore assigns through it
// is kept for later calls.
std::optional<bool> &storeChoice()
{
    return TClientSession::Current().Part<TLayoutStoreChoice>().useSqlTable;
}

} // namespace

// Virtual, since stores are deleted through a pointer to this base class.
TRestoreTableEngine::~TRestoreTableEngine() = default;

// --- scl_tabscl ---------------------------------------------------------------

TSQLStore::TSQLStore(const Database &db) : m_db(db.isNull() ? GetFreeDatabase() : db) {}

// The login comes from the connection's parameters, so people who share a database login share
// their layouts.
QString TSQLStore::UserName() const { return m_db.params().user; }

bool TSQLStore::ReadField(const QString &layoutName, const QString &fieldName, QString &label,
                          bool &visible, int &index, int &width)
{
    Query q(m_db, kSelectSql);
    q.bind(QStringLiteral("username"), UserName());
    q.bind(QStringLiteral("tablename"), layoutName);
    q.bind(QStringLiteral("fieldname"), fieldName);
    // The order differs from ReadField's own: width comes before index. Both are int, so swapping
    // them would compile unnoticed.
    return readRow(q, width, index, visible, label);
}

void TSQLStore::WriteField(const QString &layoutName, const QString &fieldName, const QString &label,
                           bool visible, int index, int width)
{
    // One statement, so two workstations of a login saving at once cannot
    // both find no row and both insert it.
    Query q(m_db, m_db.dialect().upsert(QStringLiteral("scl_tabscl"),
                                        {QStringLiteral("username"), QStringLiteral("tablename"),
                                         QStringLiteral("fieldname")},
                                        {QStringLiteral("displaywidth"), QStringLiteral("display_index"),
                                         QStringLiteral("visible"), QStringLiteral("dislaylabel")}));
    q.bind(QStringLiteral("username"), UserName());
    q.bind(QStringLiteral("tablename"), layoutName);
    q.bind(QStringLiteral("fieldname"), fieldName);
    q.bind(QStringLiteral("displaywidth"), width);
    q.bind(QStringLiteral("display_index"), index);
    q.bind(QStringLiteral("visible"), visible);
    // A caption of 70 characters is stored as its first 64, and a restore then shows the shortened
    // one.
    q.bind(QStringLiteral("dislaylabel"), label.left(MaxLabelLength));
    q.exec();
}

void TSQLStore::ClearTable(const QString &layoutName)
{
    m_db.exec(kDeleteSql, {{QStringLiteral("username"), UserName()}, {QStringLiteral("tablename"), layoutName}});
}

// --- TABSCL -----------------------------------------------------------------------

TRestoreTableInfo::TRestoreTableInfo()
{
    // A connection already registered under the alias is reused; otherwise the local database of
    // the client folder is opened under the same alias.
    const QString alias = QString::fromLatin1(ClientLocalAlias);
    m_db = Database::find(alias);
    if (m_db.isNull())
        m_db = OpenLocalDatabase(Config().clientFolder, alias);
    // Checked on construction, so a missing table shows before any field is read or written. The
    // exception passes through NewLayoutStore: SaveGridLayout lets it reach its caller, while
    // RestoreStoredLayout swallows it.
    if (!m_db.catalogue().tableExists(QStringLiteral("TABSCL")))
        throw mrl::Error(QStringLiteral("В локальной базе данных %1 нет таблицы TABSCL").arg(alias));
}

bool TRestoreTableInfo::ReadField(const QString &layoutName, const QString &fieldName, QString &label,
                                  bool &visible, int &index, int &width)
{
    Query q(m_db, kSelectLocal);
    q.bind(QStringLiteral("table_name"), layoutName);
    q.bind(QStringLiteral("field_name"), fieldName);
    return readRow(q, width, index, visible, label);
}

void TRestoreTableInfo::WriteField(const QString &layoutName, const QString &fieldName, const QString &label,
                                   bool visible, int index, int width)
{
    Query q(m_db, m_db.dialect().upsert(QStringLiteral("TABSCL"),
                                        {QStringLiteral("TABLE_NAME"), QStringLiteral("FIELD_NAME")},
                                        {QStringLiteral("DISPLAY_WIDTH"), QStringLiteral("DISPLAY_INDEX"),
                                         QStringLiteral("DISPLAY_VISIBLE"), QStringLiteral("DISPLAY_LABEL")}));
    // The values of an upsert are bound under the column names given to it, hence upper case here,
    // while the handwritten statements above use their own lower case names.
    q.bind(QStringLiteral("TABLE_NAME"), layoutName);
    q.bind(QStringLiteral("FIELD_NAME"), fieldName);
    q.bind(QStringLiteral("DISPLAY_WIDTH"), width);
    q.bind(QStringLiteral("DISPLAY_INDEX"), index);
    q.bind(QStringLiteral("DISPLAY_VISIBLE"), visible);
    q.bind(QStringLiteral("DISPLAY_LABEL"), label.left(MaxLabelLength));
    q.exec();
}

void TRestoreTableInfo::ClearTable(const QString &layoutName)
{
    m_db.exec(kDeleteLocal, {{QStringLiteral("table_name"), layoutName}});
}

// TRestoreTableInfo is not itself a TRestoreTableEngine; this class fits it to that interface by
// passing the calls on unchanged.
bool TPXStore::ReadField(const QString &layoutName, const QString &fieldName, QString &label, bool &visible,
                         int &index, int &width)
{
    return m_info.ReadField(layoutName, fieldName, label, visible, index, width);
}

void TPXStore::WriteField(const QString &layoutName, const QString &fieldName, const QString &label,
                          bool visible, int index, int width)
{
    m_info.WriteField(layoutName, fieldName, label, visible, index, width);
}

void TPXStore::ClearTable(const QString &layoutName) { m_info.ClearTable(layoutName); }

// --- the store of the run -----------------------------------------------------------

std::unique_ptr<TRestoreTableEngine> NewLayoutStore()
{
    // Must stay a reference: with a copy the setting would be read again on every call. As it is,
    // a changed setting takes effect only in a new session.
    std::optional<bool> &useSqlTable = storeChoice();
    if (!useSqlTable)
        useSqlTable = TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg"))
                          .ReadBool(QStringLiteral("usesqltable"), false);
    if (*useSqlTable)
        return std::make_unique<TSQLStore>();
    return std::make_unique<TPXStore>();
}

// --- saving and restoring -------------------------------------------------------------

void SaveGridLayout(DataSet *dataSet, const QString &layoutName)
{
    if (!dataSet)
        return;
    std::unique_ptr<TRestoreTableEngine> store = NewLayoutStore();
    // The transaction has to be on the store's own connection, or the writes below would fall
    // outside it. It is declared after the store and so is destroyed before it. An exception from
    // WriteField leaves without reaching the commit.
    mrl::db::Transaction tx(store->Connection(), mrl::db::TxMode::Write);
    // ClearTable is not called first, so rows of fields the data set no longer has stay in the
    // table.
    for (const Field *f : dataSet->fields())
        store->WriteField(layoutName, f->name(), f->displayLabel(), f->isVisible(), f->index(),
                          f->displayWidth());
    tx.commit();
}

void SaveGridLayout(mrl::ui::DataGrid &grid, const QString &layoutName)
{
    // Has to come first, because the save takes the widths from the fields and not from the grid's
    // columns.
    grid.storeColumnWidths();
    SaveGridLayout(grid.dataSet(), layoutName);
}

// Positions {2, 0, -1, 0} give the order {1, 0, 2, 3}: field 1 is the first one stored at 0, field
// 0 is at 2, and the rest follow as they stood. Field 3 loses its duplicate 0 and goes to the
// tail, as would any position of count or more.
QVector<int> ApplyStoredFieldOrder(const QVector<int> &positions)
{
    const int count = int(positions.size());
    QVector<int> order;
    QVector<bool> placed(count, false);
    for (int v = 0; v < count; ++v)
        for (int i = 0; i < count; ++i)
            if (!placed[i] && positions[i] == v) {
                order << i;
                placed[i] = true;
                // One field per position; without the break, fields sharing a position would all
                // be placed at it.
                break;
            }
    for (int i = 0; i < count; ++i)
        if (!placed[i])
            order << i;
    return order;
}

void RestoreStoredLayout(DataSet &dataSet, const QString &layoutName)
{
    try {
        // A store that cannot be made throws before any field has been touched. The failure is
        // neither reported nor logged, so windows that need to know of it must call
        // RestoreGridLayout themselves.
        RestoreGridLayout(&dataSet, layoutName);
    } catch (const std::exception &) {
    }
}

void RestoreGridLayout(DataSet *dataSet, const QString &layoutName)
{
    if (!dataSet)
        return;
    std::unique_ptr<TRestoreTableEngine> store = NewLayoutStore();
    const mrl::data::DisabledControls off(*dataSet);
    // A copy on purpose: the indexes in order refer to the field order at this moment, while
    // setIndex below changes the data set's own order.
    const QList<Field *> fields = dataSet->fields();
    QVector<int> positions;
    positions.reserve(fields.size());
    for (Field *f : fields) {
        // The locals start with the field's present values, so a missing row or a NULL column
        // writes back what was there.
        QString label = f->displayLabel();
        bool visible = f->isVisible();
        int width = f->displayWidth();
        // Stays -1 when nothing is stored, which puts the field behind all those with a position.
        int index = -1;
        store->ReadField(layoutName, f->name(), label, visible, index, width);
        f->setDisplayWidth(width);
        f->setVisible(visible);
        f->setDisplayLabel(label);
        positions << index;
    }
    const QVector<int> order = ApplyStoredFieldOrder(positions);
    // Places are filled from the front, so order {2, 0, 1} gives field 2 index 0, field 0 index 1
    // and field 1 index 2. With no stored rows the order is 0, 1, 2 and so on, and each field gets
    // the index it already had.
    for (int i = 0; i < order.size(); ++i)
        fields[order[i]]->setIndex(i);
}

} // namespace tvrx
