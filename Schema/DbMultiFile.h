#pragma once
// One or several loaded schema files presented as one schema source. Tables,
// procedures and commands are numbered over all files in file order from 0;
// a table's triggers are gathered from every file. Nothing is merged: two
// files holding a table of the same name give two tables.

#include "Schema/DbStore.h"
#include "Schema/Idb.h"

#include <functional>
#include <memory>
#include <vector>

namespace schema {

// The global index range of one file's items of one kind.
struct TEntryMapper {
    int first = 0;
    const TDataBaseInfo *root = nullptr;
    int last = -1;
};

class TMutiFileDBInfo : public IDatabaseInfo,
                        public IInitCommands,
                        public std::enable_shared_from_this<TMutiFileDBInfo> {
public:
    using Roots = std::vector<std::unique_ptr<TDataBaseInfo>>;

    // Takes the roots (in file order) and builds the entry maps.
    static std::shared_ptr<TMutiFileDBInfo> Create(Roots roots);
    // The multi-file schema created last in this process, if it still lives.
    static std::shared_ptr<TMutiFileDBInfo> LastCreated();

    const Roots &roots() const { return m_roots; }
    const std::vector<TEntryMapper> &TableMap() const { return m_tables; }
    const std::vector<TEntryMapper> &ProcMap() const { return m_procs; }
    const std::vector<TEntryMapper> &CommandMap() const { return m_commands; }

    // The first table with that iid, searching the files in order.
    TTableInfo *FindTableByIID(const QUuid &iid) const;

    int TableCount() const override;
    ITableInfoPtr GetTable(int index) const override;
    ITableInfoPtr FindTable(const QString &name) const override;   // not supported
    int ProcCount() const override;
    IProcedureInfoPtr GetProc(int index) const override;
    IProcedureInfoPtr FindProc(const QString &name) const override;  // not supported
    IInitCommands *initCommands() const override;

    int CommandCount() const override;
    ICommandInfoPtr GetCommand(int index) const override;

    bool HasOUTables() const;

    // The text of the generated accounting-object command, built by the
    // accounting-object machinery; until it is set, asking for that command
    // is an internal error.
    using OUCommandTextBuilder = std::function<QString(const TMutiFileDBInfo &)>;
    static void SetOUCommandTextBuilder(OUCommandTextBuilder builder);
    static OUCommandTextBuilder ouCommandTextBuilder();

private:
    TMutiFileDBInfo() = default;
    int ownCommandCount() const;

    Roots m_roots;
    std::vector<TEntryMapper> m_tables, m_procs, m_commands;
};

// Each line of Text names one schema file; all are read, in order, into a
// new multi-file schema. If any file fails (an empty line included), nothing
// is returned and the error propagates.
std::shared_ptr<TMutiFileDBInfo> LoadScmFiles(const QString &text);
// The same for a list of names, which may hold any character (the files of
// a folder are loaded so: a name with a line break stays one name).
std::shared_ptr<TMutiFileDBInfo> LoadScmFileList(const QStringList &files);

} // namespace schema
