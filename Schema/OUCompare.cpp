/*
 * Decides which accounting-object steps a comparison still needs and wraps them as actions. The
 * constructor activates the modificator, name() then writes a number and a table name into the
 * wanted schema, and ouTypeOf() reads that number back. deleteTrigger() and registration() look at
 * the database and return null when it already matches; otherwise the change happens later, in the
 * action's Execute.
 */
#include "Schema/OUCompare.h"

#include "platform/base/Errors.h"
#include "platform/db/SqlError.h"

namespace schema {

namespace {

// TAction::run() for the statements of a trigger or the registration.
class OUAction : public TAction {
protected:
    void runAll(AlterContext &ctx, const QStringList &statements, const QString &table) const
    {
        for (const QString &sql : statements)
            run(ctx, sql, table);
    }
};

class TCreateOUDeleteTrigger final : public OUAction {
public:
    TCreateOUDeleteTrigger(QString table, int ouType) : m_table(std::move(table)), m_ouType(ouType) {}
    const char *className() const override { return "TCreateTriggerAction"; }
    QString traceText() const override { return QStringLiteral("TR_DELETE_") + m_table; }
    void Execute(AlterContext &ctx) override
    {
        traceLine(ctx);
        runAll(ctx, OUDeleteTriggerStatements(ctx.db.dialect(), m_table, m_ouType), m_table);
    }

private:
    QString m_table;
    int m_ouType;
};

// Keeps a reference to the schema, not a copy. For a schema taken from LastCreated, the
// OUComparison may be what keeps it alive, so it should outlive the action.
class TRegisterOUTables final : public OUAction {
public:
    explicit TRegisterOUTables(const TMutiFileDBInfo &schema) : m_schema(schema) {}
    const char *className() const override { return "TExecSQLAction"; }
    QString traceText() const override { return QStringLiteral("BH_CONFIG ") + QString::fromLatin1(kOUListConfigId); }
    void Execute(AlterContext &ctx) override
    {
        traceLine(ctx);
        // RegisterOUTables writes to the database directly and knows nothing of dry runs, so the
        // test has to stand here.
        if (ctx.dryRun)
            return;
        try {
            RegisterOUTables(ctx.db, m_schema);
        } catch (const mrl::db::SqlError &e) {
            throw mrl::Error(QStringLiteral("Таблица BH_CONFIG: %1").arg(e.engineMessage()));
        }
        ctx.statements << traceText();
    }

private:
    const TMutiFileDBInfo &m_schema;
};

} // namespace

OUComparison::OUComparison(mrl::db::Database db, const TMutiFileDBInfo *schema)
    : m_db(db), m_schema(schema), m_modificator(db)
{
    if (!m_schema) {
        m_last = TMutiFileDBInfo::LastCreated();
        m_schema = m_last.get();
    }
    m_modificator.SetActive(true);
}

void OUComparison::name(const ITableInfo &wanted)
{
    const QUuid iid = wanted.GetIID();
    if (iid.isNull())
        return;
    int number = 0;
    QString name;
    // A stored table keeps its number, because rows in the entry registers refer to it; a fresh
    // number is taken only for an unknown iid.
    if (!m_modificator.FindStoredTable(iid, &number, &name))
        name = m_modificator.NewTableName(&number);
    m_modificator.AssignTable(iid, name, number, m_schema);
}

// Gives 0 for a table without iid, without a schema or not found in it. Call name() first, as that
// sets the number.
int OUComparison::ouTypeOf(const ITableInfo &wanted) const
{
    const TTableInfo *t = wanted.GetIID().isNull() || !m_schema ? nullptr : m_schema->FindTableByIID(wanted.GetIID());
    return t ? t->OUType() : 0;
}

TActionPtr OUComparison::deleteTrigger(const QString &table, int ouType, bool newTable) const
{
    // A new table skips the catalogue check. A number of 0 or less then raises only when the
    // action executes, while for an existing table it raises here.
    if (!newTable && OUDeleteTriggerInPlace(m_db, table, ouType))
        return nullptr;
    return std::make_unique<TCreateOUDeleteTrigger>(table, ouType);
}

TActionPtr OUComparison::registration() const
{
    if (!m_schema || OUTablesRegistered(m_db, *m_schema))
        return nullptr;
    return std::make_unique<TRegisterOUTables>(*m_schema);
}

} // namespace schema
