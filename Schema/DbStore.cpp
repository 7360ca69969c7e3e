/*
 * Implements the in-memory schema model: owning collections that keep a name index in step with
 * their items, tables whose key and trigger names are partly computed, and the clean-up that
 * follows reading a file. Items point back to their collection, and through it a rename checks for
 * duplicates, updates the index and reports to the update handler. Secondary keys reach their
 * table through the collection's owner pointer. A table with an iid has its name and number
 * blanked by Loaded(), so both must be assigned again before its trigger text can be generated.
 */
#include "Schema/DbStore.h"

namespace schema {

const QString kOUTablesConfigId = QStringLiteral("{CCCAA191-AC17-11D4-928F-000021FB5971}");

// List positions match the TStateUpdate values, so suInserted (2) is at position 2; reorder both
// together.
QStringList StateUpdateIdents()
{
    return {QStringLiteral("suUnmodified"), QStringLiteral("suModified"), QStringLiteral("suInserted"),
            QStringLiteral("suDeleted")};
}

QStringList TableWritersIdents()
{
    return {QStringLiteral("wrAdministrators"), QStringLiteral("wrLogins"), QStringLiteral("wrProcedures")};
}

// Position n stands for bit 1 << n: io_Unique is at position 1 and has the value 2.
QStringList IndexOptionIdents() { return {QStringLiteral("io_Primary"), QStringLiteral("io_Unique")}; }

// Empty items are kept between commas but not after the last one: "a,,b" gives a, an empty item
// and b, while "a," gives only a. A blank separates too, so "a b" gives two items. An unclosed
// quote takes the rest of the text.
QStringList SplitCommaList(const QString &text)
{
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text.at(i).unicode() <= 32)
            ++i;
        if (i >= n)
            break;
        QString item;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n && text.at(i) != QLatin1Char('"'))
                item += text.at(i++);
            if (i < n)
                ++i;   // the closing quote
        } else {
            while (i < n && text.at(i) != QLatin1Char(',') && text.at(i).unicode() > 32)
                item += text.at(i++);
        }
        out << item;
        while (i < n && text.at(i).unicode() <= 32)
            ++i;
        if (i < n && text.at(i) == QLatin1Char(','))
            ++i;
    }
    return out;
}

// --- collections --------------------------------------------------------------

int TCollectionItem::Index() const
{
    if (!m_collection)
        return -1;
    for (int i = 0; i < m_collection->count(); ++i)
        if (m_collection->itemAt(i) == this)
            return i;
    return -1;
}

void TCollectionItem::Changed()
{
    if (m_collection)
        m_collection->notify(this);
}

// The check comes before any change, so a refused name leaves item and index as they were. The
// item itself is excepted, which lets "Docs" become "DOCS".
void TNamedItem::SetDisplayName(const QString &name)
{
    TCollectionBase *collection = Collection();
    if (!name.isEmpty() && collection && collection->findNamed(name, this))
        throw mrl::Error(QStringLiteral("A component named %1 already exists").arg(name));
    // The index entry is found through the stored name, so it must go before m_name changes;
    // afterwards the old key would be lost.
    if (collection)
        collection->unindexName(this);
    m_name = name;
    if (collection)
        collection->indexName(this);
    Changed();
}

TNamedItem *TCollectionBase::findNamed(const QString &name, const TNamedItem *except) const
{
    // Equal keys lie next to each other in a QMultiHash, so the walk ends at the first different
    // key. An empty name finds nothing, as it is not indexed.
    for (auto it = m_byName.constFind(name.toCaseFolded()); it != m_byName.cend() && it.key() == name.toCaseFolded(); ++it)
        if (it.value() != except)
            return it.value();
    return nullptr;
}

void TCollectionBase::indexName(TNamedItem *item)
{
    if (!item->StoredName().isEmpty())
        m_byName.insert(item->StoredName().toCaseFolded(), item);
}

void TCollectionBase::unindexName(TNamedItem *item)
{
    // Removes only the pair of this name and this item; another item under the same key stays.
    if (!item->StoredName().isEmpty())
        m_byName.remove(item->StoredName().toCaseFolded(), item);
}

TCollectionItem *TCollectionBase::addItem(std::unique_ptr<TCollectionItem> item)
{
    // A copied item still carries its source's collection pointer until it is replaced here.
    item->m_collection = this;
    if (auto *named = dynamic_cast<TNamedItem *>(item.get()))
        indexName(named);
    m_items.push_back(std::move(item));
    notify(nullptr);
    return m_items.back().get();
}

void TCollectionBase::remove(int index)
{
    // The index holds raw pointers, so the entry must go before erase destroys the item. An index
    // out of range throws here, with nothing changed.
    if (auto *named = dynamic_cast<TNamedItem *>(m_items.at(size_t(index)).get()))
        unindexName(named);
    m_items.erase(m_items.begin() + index);
    notify(nullptr);
}

// Does not notify; the callers report once they are done.
void TCollectionBase::removeAllItems()
{
    m_byName.clear();
    m_items.clear();
}

void TCollectionBase::clear()
{
    removeAllItems();
    notify(nullptr);
}

// --- keys and tables ------------------------------------------------------------

const TTableInfo *TKeyInfo::Table() const
{
    // The owner is an untyped pointer; the cast holds because both TTableInfo constructors set it
    // to the table itself.
    return Collection() ? static_cast<const TTableInfo *>(Collection()->owner()) : nullptr;
}

QString TKeyInfo::DisplayName() const
{
    const TTableInfo *t = Table();
    if (t && t->IsOUTable())
        return QStringLiteral("ID_UNIC");
    return StoredName();
}

TTableInfo::TTableInfo() { m_skeys.setOwner(this); }

TTableInfo::TTableInfo(const TTableInfo &other)
    : TNamedItem(other), m_pkName(other.m_pkName), m_pkFields(other.m_pkFields), m_iid(other.m_iid),
      m_dispName(other.m_dispName), m_hide(other.m_hide), m_ouType(other.m_ouType), m_maxColNum(other.m_maxColNum),
      m_writers(other.m_writers), m_loginColumns(other.m_loginColumns), m_loginRows(other.m_loginRows),
      m_procedureColumns(other.m_procedureColumns), m_ruleColumns(other.m_ruleColumns)
{
    // The copied keys must see this table as owner, not the source, since their DisplayName()
    // depends on it. Update handlers are not copied.
    m_skeys.setOwner(this);
    m_columns.assign(other.m_columns);
    m_skeys.assign(other.m_skeys);
    m_fkeys.assign(other.m_fkeys);
}

QString TTableInfo::PrimaryKeyName() const
{
    if (IsOUTable())
        return QStringLiteral("PK_%1").arg(DisplayName());
    return m_pkName;
}

void TTableInfo::Setiid(const QUuid &v)
{
    m_iid = v;
    Changed();
}

void TTableInfo::SetDispName(const QString &v)
{
    m_dispName = v;
    Changed();
}

void TTableInfo::SetOUType(int v)
{
    m_ouType = v;
    Changed();
}

int GeneratedTriggerCount(const TTableInfo &table) { return table.IsOUTable() ? 1 : 0; }

QString GeneratedTriggerName(const TTableInfo &table)
{
    return QStringLiteral("TR_DELETE_%1").arg(table.DisplayName());
}

// The trigger rolls back a delete when a deleted ID is still referenced in BH_OBJECTUCHET under
// this table's number. For a table T with OUType 5 it is named TR_DELETE_T and tests OU_TYPEOU =
// 5.
QString GeneratedTriggerText(const TTableInfo &table)
{
    if (!table.IsOUTable() || table.OUType() <= 0)
        throw mrl::InternalError(
            QStringLiteral("Триггер удаления таблицы объекта учёта %1 без номера объекта").arg(table.DisplayName()));
    return QStringLiteral(
               "CREATE TRIGGER TR_DELETE_%1 ON %1 FOR DELETE\r\nAS\r\nbegin\r\nSET NOCOUNT ON\r\n"
               "if exists (SELECT id FROM deleted,BH_OBJECTUCHET where OU_TYPEOU = %2 AND ID = OU_REFOU)\r\n"
               "begin\r\n  ROLLBACK TRAN\r\n  RAISERROR('Значение используется',16,-1)\r\nend\r\nend")
        .arg(table.DisplayName())
        .arg(table.OUType());
}

// --- root -------------------------------------------------------------------------

TTableInfo *TDataBaseInfo::FindTable(const QString &name) const
{
    for (TTableInfo *t : m_tables)
        if (t->DisplayName().compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

// A null GUID matches the first table without an iid.
TTableInfo *TDataBaseInfo::FindTableByIID(const QUuid &iid) const
{
    for (TTableInfo *t : m_tables)
        if (t->iid() == iid)
            return t;
    return nullptr;
}

void TDataBaseInfo::Loaded()
{
    // Runs backwards so that a removal does not shift the indexes still to be visited.
    for (int i = m_commands.count() - 1; i >= 0; --i)
        if (m_commands.at(i)->CommandText().contains(kOUTablesConfigId))
            m_commands.remove(i);

    // A trigger without a table name belongs to no table, even to an OU
    // table whose name is still empty.
    for (int i = m_triggers.count() - 1; i >= 0; --i) {
        const QString &table = m_triggers.at(i)->TableName();
        if (table.isEmpty())
            continue;
        // Looks tables up by name, so this pass must precede the loop that blanks the OU tables'
        // names. Triggers naming an unknown table stay.
        const TTableInfo *t = FindTable(table);
        if (t && t->IsOUTable())
            m_triggers.remove(i);
    }

    for (TTableInfo *t : m_tables) {
        if (!t->IsOUTable())
            continue;
        t->SetDisplayName(QString());
        t->SetPrimaryKeyName(QString());
        for (TKeyInfo *k : t->SKeys())
            k->SetDisplayName(QString());
        t->SetOUType(0);
    }
}

} // namespace schema
