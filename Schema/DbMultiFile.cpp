/*
 * Presents several schema files as one database schema, without merging them. The loaders at the
 * end read each named file into a root, and Create numbers the tables, procedures and commands of
 * all roots in one running sequence, in file order. A request by number is mapped back to a root
 * and a local index, then answered with a small view object. Table and column views share
 * ownership of the whole schema because they point into its roots, while the other views carry
 * their own copies. Lookup by name is refused with an exception.
 */
#include "Schema/DbMultiFile.h"

#include "Schema/ScmFile.h"

#include <mutex>

namespace schema {

namespace {

// Weak, so remembering the latest schema does not keep it alive. LastCreated gives null once its
// last owner has let go.
std::weak_ptr<TMutiFileDBInfo> g_last;
// Shared by all schemas in the process. While it is empty, GetCommand throws for the generated
// command, so it has to be set before that command is asked for.
TMutiFileDBInfo::OUCommandTextBuilder g_ouCommandBuilder;

// Throws instead of returning null, so a caller cannot mistake an unsupported lookup for "no such
// object".
[[noreturn]] void notSupported(const char *what)
{
    throw mrl::InternalError(QStringLiteral("Схема из файлов не поддерживает операцию %1").arg(QLatin1String(what)));
}

// Gives each root that has items a closed range of global indexes, with no gaps between ranges.
// Counts of 3, 0 and 2 give 0..2 for the first root and 3..4 for the third.
template <class Count>
std::vector<TEntryMapper> buildMap(const TMutiFileDBInfo::Roots &roots, Count count)
{
    std::vector<TEntryMapper> map;
    int next = 0;
    for (const auto &root : roots) {
        const int n = count(*root);
        // A root without items would get a range whose last index lies below its first, so it gets
        // no entry.
        if (n == 0)
            continue;
        // The entry borrows the root; the schema's own root list has to outlive the map.
        map.push_back({next, root.get(), next + n - 1});
        next += n;
    }
    return map;
}

// The map entry holding global index I and the index within its root; -1 when out of range.
int locate(const std::vector<TEntryMapper> &map, int i, const TDataBaseInfo **root)
{
    for (const TEntryMapper &e : map)
        if (i >= e.first && i <= e.last) {
            *root = e.root;
            // With ranges 0..2 and 3..4, global index 4 becomes 4 - 3 = 1, the second item of its
            // root.
            return i - e.first;
        }
    // Root is left untouched here, so callers test the result before using it. Negative indexes
    // end up here too.
    return -1;
}

// Reads through a pointer into a root. The untyped shared pointer is there only to keep the owner
// of that column alive for as long as the view is held.
class ColumnView final : public IColumnInfo {
public:
    ColumnView(std::shared_ptr<const void> keep, const TColumnInfo *c) : m_keep(std::move(keep)), m_c(c) {}
    QString GetName() const override { return m_c->DisplayName(); }
    QString GetPhysicalType() const override { return m_c->PhisicalType(); }
    int GetDataLength() const override { return m_c->DataLength(); }
    QString GetDefValue() const override { return m_c->DefValue(); }
    bool GetAllowNull() const override { return m_c->AllowNull(); }
    bool GetIdentity() const override { return m_c->Identity(); }

private:
    std::shared_ptr<const void> m_keep;
    const TColumnInfo *m_c;
};

// Serves primary and secondary keys alike; a primary key passes no condition and leaves the
// distinct field count at 0.
class IndexView final : public IIndexInfo {
public:
    IndexView(QString name, QStringList fields, int options, QString condition = {}, int distinctFields = 0)
        : m_name(std::move(name)), m_fields(std::move(fields)), m_options(options), m_condition(std::move(condition)),
          m_distinctFields(distinctFields) {}
    QStringList GetFields() const override { return m_fields; }
    int GetOptions() const override { return m_options; }
    QString GetName() const override { return m_name; }
    QString GetCondition() const override { return m_condition; }
    int GetDistinctFields() const override { return m_distinctFields; }

private:
    QString m_name;
    QStringList m_fields;
    int m_options;
    QString m_condition;
    int m_distinctFields;
};

class FKeyView final : public IFKeyInfo {
public:
    explicit FKeyView(const TFKeyInfo &k)
        : m_name(k.DisplayName()), m_master(k.MasterTable()), m_fields(SplitCommaList(k.DetailFields())),
          m_masterFields(SplitCommaList(k.MasterFields())) {}
    QStringList GetFields() const override { return m_fields; }
    QStringList GetMasterFields() const override { return m_masterFields; }
    QString GetName() const override { return m_name; }
    QString GetMasterTable() const override { return m_master; }

private:
    QString m_name, m_master;
    QStringList m_fields, m_masterFields;
};

// One pair of overrides satisfies both interfaces, since a trigger and a procedure each come down
// to a name and a text.
class SqlView final : public ITriggerInfo, public IProcedureInfo {
public:
    SqlView(QString name, QString text) : m_name(std::move(name)), m_text(std::move(text)) {}
    QString GetText() const override { return m_text; }
    QString GetName() const override { return m_name; }

private:
    QString m_name, m_text;
};

class TableView final : public ITableInfo {
public:
    TableView(std::shared_ptr<const TMutiFileDBInfo> keep, const TTableInfo *t) : m_keep(std::move(keep)), m_t(t)
    {
        // Triggers are collected from every root, because a trigger may stand in a different file
        // from its table. Names match without regard to case, and triggers naming no table are
        // passed over. The order, by root and then within the root, fixes the numbers GetTrigger
        // uses.
        for (const auto &root : m_keep->roots())
            for (const TSQLTrigger *tr : root->Triggers())
                if (!tr->TableName().isEmpty()
                    && tr->TableName().compare(m_t->DisplayName(), Qt::CaseInsensitive) == 0)
                    m_triggers.push_back(tr);
    }

    QString GetName() const override { return m_t->DisplayName(); }
    int ColumnCount() const override { return m_t->Columns().count(); }
    IColumnInfoPtr GetColumn(int i) const override
    {
        if (i < 0 || i >= ColumnCount())
            return nullptr;
        return std::make_shared<ColumnView>(m_keep, m_t->Columns().at(i));
    }
    IColumnInfoPtr FindColumn(const QString &) const override { notSupported("FindColumn"); }
    QUuid GetIID() const override { return m_t->iid(); }
    IIndexInfoPtr GetPrimaryKey() const override
    {
        // The field list decides whether there is a key: a key name without fields still gives
        // null.
        const QStringList fields = SplitCommaList(m_t->PrimaryKeyFields());
        if (fields.isEmpty())
            return nullptr;
        return std::make_shared<IndexView>(m_t->PrimaryKeyName(), fields, kIndexPrimary | kIndexUnique);
    }
    int IndexCount() const override { return m_t->SKeys().count(); }
    IIndexInfoPtr GetIndex(int i) const override
    {
        if (i < 0 || i >= IndexCount())
            return nullptr;
        const TKeyInfo *k = m_t->SKeys().at(i);
        return std::make_shared<IndexView>(k->DisplayName(), SplitCommaList(k->Fields()), k->Options(), k->Condition(),
                                           k->DistinctFields());
    }
    IIndexInfoPtr FindIndex(const QString &) const override { notSupported("FindIndex"); }
    // Must agree with GetTrigger, which places the generated trigger after the written ones.
    int TriggerCount() const override { return int(m_triggers.size()) + GeneratedTriggerCount(*m_t); }
    ITriggerInfoPtr GetTrigger(int i) const override
    {
        if (i >= 0 && i < int(m_triggers.size()))
            return std::make_shared<SqlView>(m_triggers[size_t(i)]->DisplayName(), m_triggers[size_t(i)]->SQL());
        // With two written triggers, index 2 is the generated one, and only for an OU table. Any
        // other index throws, unlike columns, indexes and foreign keys, which give null.
        if (i == int(m_triggers.size()) && m_t->IsOUTable())
            return std::make_shared<SqlView>(GeneratedTriggerName(*m_t), GeneratedTriggerText(*m_t));
        throw mrl::InternalError(QStringLiteral("Нет триггера с номером %1 у таблицы %2").arg(i).arg(GetName()));
    }
    ITriggerInfoPtr FindTrigger(const QString &) const override { notSupported("FindTrigger"); }
    int FKeyCount() const override { return m_t->FKeys().count(); }
    IFKeyInfoPtr GetFKey(int i) const override
    {
        if (i < 0 || i >= FKeyCount())
            return nullptr;
        return std::make_shared<FKeyView>(*m_t->FKeys().at(i));
    }
    IFKeyInfoPtr FindFKey(const QString &) const override { notSupported("FindFKey"); }
    TableWriters GetWriters() const override
    {
        // The two flags test one value, so at most one is true. The column lists are filled
        // whatever the flags say.
        TableWriters w;
        w.loginsWrite = m_t->Writers() == TTableWriters::wrLogins;
        w.loginColumns = SplitCommaList(m_t->LoginColumns());
        w.loginRows = m_t->LoginRows().trimmed();
        w.procedures = m_t->Writers() == TTableWriters::wrProcedures;
        w.procedureColumns = SplitCommaList(m_t->ProcedureColumns());
        w.ruleColumns = SplitCommaList(m_t->RuleColumns());
        return w;
    }

private:
    std::shared_ptr<const TMutiFileDBInfo> m_keep;
    const TTableInfo *m_t;
    std::vector<const TSQLTrigger *> m_triggers;
};

class CommandView final : public ICommandInfo {
public:
    CommandView(QString text, QStringList created) : m_text(std::move(text)), m_created(std::move(created)) {}
    QString GetText() const override { return m_text; }
    QStringList GetCreatedTables() const override { return m_created; }

private:
    QString m_text;
    QStringList m_created;
};

} // namespace

std::shared_ptr<TMutiFileDBInfo> TMutiFileDBInfo::Create(Roots roots)
{
    std::shared_ptr<TMutiFileDBInfo> s(new TMutiFileDBInfo());
    // The roots move in first because the maps are built from the stored list and point to its
    // elements.
    s->m_roots = std::move(roots);
    s->m_tables = buildMap(s->m_roots, [](const TDataBaseInfo &r) { return r.Tables().count(); });
    s->m_procs = buildMap(s->m_roots, [](const TDataBaseInfo &r) { return r.Procedures().count(); });
    s->m_commands = buildMap(s->m_roots, [](const TDataBaseInfo &r) { return r.Commands().count(); });
    g_last = s;
    return s;
}

std::shared_ptr<TMutiFileDBInfo> TMutiFileDBInfo::LastCreated() { return g_last.lock(); }

void TMutiFileDBInfo::SetOUCommandTextBuilder(OUCommandTextBuilder builder) { g_ouCommandBuilder = std::move(builder); }
TMutiFileDBInfo::OUCommandTextBuilder TMutiFileDBInfo::ouCommandTextBuilder() { return g_ouCommandBuilder; }

// Roots are searched in file order, so the first match wins if an iid occurs in more than one.
TTableInfo *TMutiFileDBInfo::FindTableByIID(const QUuid &iid) const
{
    for (const auto &root : m_roots)
        if (TTableInfo *t = root->FindTableByIID(iid))
            return t;
    return nullptr;
}

// Ranges are contiguous from 0, so the last index plus one is the total: 0..2 and 3..4 give 5.
int TMutiFileDBInfo::TableCount() const { return m_tables.empty() ? 0 : m_tables.back().last + 1; }
int TMutiFileDBInfo::ProcCount() const { return m_procs.empty() ? 0 : m_procs.back().last + 1; }
int TMutiFileDBInfo::ownCommandCount() const { return m_commands.empty() ? 0 : m_commands.back().last + 1; }

ITableInfoPtr TMutiFileDBInfo::GetTable(int index) const
{
    const TDataBaseInfo *root = nullptr;
    const int local = locate(m_tables, index, &root);
    if (local < 0)
        return nullptr;
    // Sharing ownership of the schema lets the table view outlive the caller's own pointer to it.
    return std::make_shared<TableView>(shared_from_this(), root->Tables().at(local));
}

ITableInfoPtr TMutiFileDBInfo::FindTable(const QString &) const { notSupported("FindTable"); }

IProcedureInfoPtr TMutiFileDBInfo::GetProc(int index) const
{
    const TDataBaseInfo *root = nullptr;
    const int local = locate(m_procs, index, &root);
    if (local < 0)
        return nullptr;
    const TSQLProc *p = root->Procedures().at(local);
    return std::make_shared<SqlView>(p->DisplayName(), p->SQL());
}

IProcedureInfoPtr TMutiFileDBInfo::FindProc(const QString &) const { notSupported("FindProc"); }

bool TMutiFileDBInfo::HasOUTables() const
{
    for (const auto &root : m_roots)
        for (const TTableInfo *t : root->Tables())
            if (t->IsOUTable())
                return true;
    return false;
}

IInitCommands *TMutiFileDBInfo::initCommands() const
{
    if (CommandCount() == 0)
        return nullptr;
    // The schema itself serves as the command list. The pointer carries no ownership, so the
    // caller must keep the schema alive while using it.
    return const_cast<TMutiFileDBInfo *>(this);
}

// All OU tables together add a single generated command. Four commands from the files make a count
// of 5, with the generated one at index 4.
int TMutiFileDBInfo::CommandCount() const { return ownCommandCount() + (HasOUTables() ? 1 : 0); }

ICommandInfoPtr TMutiFileDBInfo::GetCommand(int index) const
{
    const TDataBaseInfo *root = nullptr;
    const int local = locate(m_commands, index, &root);
    if (local >= 0) {
        const TSQLCommand *c = root->Commands().at(local);
        return std::make_shared<CommandView>(c->CommandText(), SplitCommaList(c->CreatedTables()));
    }
    if (index == ownCommandCount() && HasOUTables()) {
        if (!g_ouCommandBuilder)
            throw mrl::InternalError(QStringLiteral("Команда объектов учёта ещё не построена"));
        // The text is built anew on each call, from the whole schema.
        return std::make_shared<CommandView>(g_ouCommandBuilder(*this), QStringList());
    }
    throw mrl::InternalError(QStringLiteral("Нет команды с номером %1").arg(index));
}

std::shared_ptr<TMutiFileDBInfo> LoadScmFiles(const QString &text)
{
    QString t = text;
    // Dropping carriage returns lets lists with Windows line ends split into clean names.
    t.remove(QLatin1Char('\r'));
    QStringList names = t.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty string, which is dropped here. A blank line
    // elsewhere, or an entirely empty text, still leaves an empty name, and LoadScmFileList
    // rejects it.
    if (t.endsWith(QLatin1Char('\n')))
        names.removeLast();   // a final line break ends the last line, it adds none
    return LoadScmFileList(names);
}

// The order of the names fixes the global numbering. An empty list gives a schema whose counts are
// all 0.
std::shared_ptr<TMutiFileDBInfo> LoadScmFileList(const QStringList &files)
{
    TMutiFileDBInfo::Roots roots;
    for (const QString &name : files) {
        // Throwing here abandons the roots read so far; no schema is created and LastCreated is
        // unaffected.
        if (name.isEmpty())
            throw mrl::Error(QStringLiteral("Пустое имя файла схемы в списке файлов"));
        roots.push_back(ReadScmFile(name));
    }
    return TMutiFileDBInfo::Create(std::move(roots));
}

} // namespace schema
