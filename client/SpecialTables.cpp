/*
 * Keeps a data set's rows in a memory provider that is rebuilt at each open. One Handle serves the
 * data set as both provider and post strategy, so loads and changes reach the same cursor. On an
 * opening load it has the field definitions made from the current fields, and the subclass then
 * builds the cursor over them. Inserts and updates pass through CheckRow before they reach the
 * cursor. The temporary table also turns its index definitions into key columns and its required
 * fields into checks while it builds the cursor.
 */
#include "client/SpecialTables.h"

#include "platform/base/Errors.h"
#include "platform/data/MemoryProvider.h"

#include <algorithm>

namespace tvrx {

using mrl::data::ColumnInfo;
using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::MemoryProvider;
using mrl::data::RowLoader;
using mrl::data::RowUpdate;

// Where the data set's rows come from and where its changes go: the table's
// cursor. A load while the data set is closed is an open and makes the
// cursor anew; a load while it is open (a refresh) reads the same rows.
class TSpecialTable::Handle final : public mrl::data::DataProvider, public mrl::data::PostStrategy {
public:
    explicit Handle(TSpecialTable &table) : m_table(table) {}

    void load(const QVariantMap &params, RowLoader &loader) override
    {
        // The data set is not yet active while it opens, which tells an open from a refresh.
        // Building a cursor on a refresh would lose the rows.
        if (!m_table.isActive() || !m_table.m_cursor)
            m_table.CreateHandle();
        m_table.m_cursor->load(params, loader);
    }

    void apply(RowUpdate &update) override
    {
        // A delete stores no values, so a row with an empty required field can still be removed.
        if (update.kind() != mrl::data::UpdateKind::Delete)
            m_table.CheckRow(update);
        m_table.m_cursor->apply(update);
    }

private:
    TSpecialTable &m_table;
};

TSpecialTable::TSpecialTable(QObject *parent)
    : DataSet(parent)
{
    // The handle refers back to the table and calls its virtual methods only on a load or a
    // change, not during construction.
    auto handle = std::make_shared<Handle>(*this);
    setProvider(handle);
    setPostStrategy(handle);
}

TSpecialTable::~TSpecialTable() = default;

void TSpecialTable::CheckRow(const RowUpdate &) const {}

void TSpecialTable::CreateHandle()
{
    // The definitions must be complete before CreateCursor runs, since the subclasses read them
    // through FieldDefs().
    m_fieldDefs.clear();
    for (Field *f : fields()) {
        if (f->isCalculated())
            continue;
        ColumnInfo c;
        c.name = f->name();
        c.type = f->type();
        c.size = f->size();
        c.required = f->isRequired();
        c.table = m_tableName;
        c.column = f->name();
        m_fieldDefs.append(c);
    }
    // The old rows go first. If CreateCursor throws, the cursor stays null and the next load
    // builds it again.
    m_cursor.reset();
    m_cursor = CreateCursor();
    if (!m_cursor)
        throw mrl::InternalError(QStringLiteral("Таблица %1 не создана").arg(m_tableName));
}

TInMemoryTable::TInMemoryTable(QObject *parent)
    : TSpecialTable(parent)
{
}

std::shared_ptr<MemoryProvider> TInMemoryTable::CreateCursor()
{
    return std::make_shared<MemoryProvider>(FieldDefs());
}

TTempTable::TTempTable(QObject *parent)
    : TSpecialTable(parent)
{
}

void TTempTable::AddIndexDef(const QString &name, const QString &fields, IndexOptions options)
{
    if (isActive())
        throw mrl::Error(QStringLiteral("Нельзя менять индексы открытой таблицы %1").arg(TableName()));
    IndexDef def;
    def.name = name;
    // "A; B;" gives the fields A and B: empty parts are skipped and blanks around a name are cut.
    // Whether the fields exist is checked only at the next open.
    for (const QString &f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        def.fields.append(f.trimmed());
    def.options = options;
    m_indexDefs.append(def);
}

void TTempTable::ClearIndexDefs()
{
    if (isActive())
        throw mrl::Error(QStringLiteral("Нельзя менять индексы открытой таблицы %1").arg(TableName()));
    m_indexDefs.clear();
}

std::shared_ptr<MemoryProvider> TTempTable::CreateCursor()
{
    // A copy, so the key marks set below go to the provider's columns and not to FieldDefs().
    QList<ColumnInfo> columns = FieldDefs();
    for (const IndexDef &index : m_indexDefs) {
        for (const QString &name : index.fields) {
            auto it = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo &c) {
                return c.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it == columns.end())
                throw mrl::Error(QStringLiteral("Индекс %1 таблицы %2: нет поля %3")
                                     .arg(index.name, TableName(), name));
            // The primary index identifies the rows that changes go to.
            if (index.options.testFlag(Primary))
                it->key = true;
        }
    }
    // The checks are rebuilt at each open to match the new definitions. Numbers count from 1: a
    // required column at index 0 gets field number 1.
    m_checks.clear();
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).required)
            m_checks.append(ValidityCheck{i + 1, true});
    return std::make_shared<MemoryProvider>(columns);
}

void TTempTable::CheckRow(const RowUpdate &update) const
{
    for (const ValidityCheck &check : m_checks) {
        if (!check.required || check.fieldNumber < 1 || check.fieldNumber > FieldDefs().size())
            continue;
        const QString &name = FieldDefs().at(check.fieldNumber - 1).name;
        // For a required field, null and a text of blanks are refused, while the number 0 passes
        // as a value.
        const QVariant value = update.newValue(name);
        // A blank text is no value either.
        const bool empty = value.isNull()
            || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
        if (empty) {
            const Field *f = findField(name);
            throw mrl::Error(QStringLiteral("Поле «%1» должно иметь значение").arg(f ? f->displayLabel() : name));
        }
    }
}

} // namespace tvrx
