/*
 * Turns schema script lines into one IDatabaseInfo and a comparator number, and cuts SQL text into
 * batches for execution. LoadSchemaScript folds each loaded source into the result through
 * MergeSchemas, so three sources give a merge nested inside a merge, and a table index is passed
 * down, reduced at each level, until it reaches the source that holds it. SqlBatches and
 * RunSqlText work on plain text and share no state with the script part.
 */
#include "Schema/SqlScript.h"

#include "Schema/DbMultiFile.h"
#include "Schema/SchemaLibrary.h"
#include "Schema/ScmFile.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/RegularFile.h"

#include <QRegularExpression>

namespace schema {

namespace {

// Joins two sources by index arithmetic: with 3 tables in the first and 2 in the second, index 3
// asks the second for its table 0. Counts are taken once, so both sources must keep theirs
// unchanged while the merge lives.
class TMergeDataBaseInfo : public IDatabaseInfo, public IInitCommands {
public:
    TMergeDataBaseInfo(std::shared_ptr<const IDatabaseInfo> first, std::shared_ptr<const IDatabaseInfo> second)
        : m_first(std::move(first)), m_second(std::move(second)),
          m_firstTables(m_first->TableCount()), m_firstProcs(m_first->ProcCount()),
          m_firstCommands(commandCount(*m_first)), m_commands(m_firstCommands + commandCount(*m_second)),
          m_tables(m_firstTables + m_second->TableCount()), m_procs(m_firstProcs + m_second->ProcCount())
    {
    }

    int TableCount() const override { return m_tables; }
    ITableInfoPtr GetTable(int i) const override
    {
        // The range is not checked here: a negative index goes to the first source and one past
        // the end to the second, and that source decides the outcome.
        return i < m_firstTables ? m_first->GetTable(i) : m_second->GetTable(i - m_firstTables);
    }
    ITableInfoPtr FindTable(const QString &) const override { notSupported("FindTable"); }
    int ProcCount() const override { return m_procs; }
    IProcedureInfoPtr GetProc(int i) const override
    {
        return i < m_firstProcs ? m_first->GetProc(i) : m_second->GetProc(i - m_firstProcs);
    }
    IProcedureInfoPtr FindProc(const QString &) const override { notSupported("FindProc"); }
    IInitCommands *initCommands() const override { return const_cast<TMergeDataBaseInfo *>(this); }

    int CommandCount() const override { return m_commands; }
    ICommandInfoPtr GetCommand(int i) const override
    {
        // This check also protects the calls below: an index inside a source's share means its
        // count was above zero, so its initCommands() was not null.
        if (i < 0 || i >= m_commands)
            throw mrl::InternalError(QStringLiteral("Нет команды %1 в объединённой схеме").arg(i));
        return i < m_firstCommands ? m_first->initCommands()->GetCommand(i)
                                   : m_second->initCommands()->GetCommand(i - m_firstCommands);
    }

private:
    static int commandCount(const IDatabaseInfo &source)
    {
        const IInitCommands *c = source.initCommands();
        return c ? c->CommandCount() : 0;
    }
    [[noreturn]] static void notSupported(const char *what)
    {
        throw mrl::InternalError(QStringLiteral("Объединённая схема не поддерживает операцию %1").arg(QLatin1String(what)));
    }

    // The constructor relies on this declaration order: the pointers are set before the counts
    // read through them, and m_firstCommands before m_commands, which adds to it.
    std::shared_ptr<const IDatabaseInfo> m_first, m_second;
    int m_firstTables, m_firstProcs, m_firstCommands, m_commands, m_tables, m_procs;
};

} // namespace

std::shared_ptr<const TSQLFromFile> LoadSqlFile(const QString &file, bool oem)
{
    const QByteArray bytes = mrl::readRegularFile(file, kMaxScmFileSize, QStringLiteral("Не удалось прочитать файл SQL"));
    return std::make_shared<const TSQLFromFile>(oem ? mrl::codepage::fromCp866(bytes) : mrl::codepage::fromCp1251(bytes));
}

std::shared_ptr<const IDatabaseInfo> MergeSchemas(std::shared_ptr<const IDatabaseInfo> first,
                                                  std::shared_ptr<const IDatabaseInfo> second)
{
    if (!first)
        return second;
    if (!second)
        return first;
    return std::make_shared<const TMergeDataBaseInfo>(std::move(first), std::move(second));
}

SchemaScript LoadSchemaScript(const QStringList &lines)
{
    SchemaScript script;
    for (const QString &line : lines) {
        // Only the first "=" divides the line, so "loadsql=/a=b.sql" loads the file "/a=b.sql".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).toLower();
        const QString value = line.mid(eq + 1);
        std::shared_ptr<const IDatabaseInfo> source;
        if (key == u"loadscm")
            source = LoadScmFileList({value});
        else if (key == u"loaddll")
            source = LoadSchemaDll(value);
        else if (key == u"loadsql")
            source = LoadSqlFile(value, true);
        else if (key == u"comparator") {
            const QString kind = value.toLower();
            if (kind == u"cmp1")
                script.comparator = 1;
            else if (kind == u"cmp2")
                script.comparator = 2;
            else
                throw mrl::Error(QStringLiteral("Неизвестный вид сравнения схем: %1").arg(value));
        }
        // A comparator line or an unknown key leaves source null, and the merge then returns the
        // schema gathered so far.
        script.schema = MergeSchemas(script.schema, source);
    }
    return script;
}

QStringList SqlBatches(const QString &text)
{
    // Blanks of any kind around GO but line breaks, a stray CR before it too.
    static const QRegularExpression go(QStringLiteral("^[^\\S\\n]*go[^\\S\\n]*$"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
    QStringList batches;
    // The pattern takes the GO line without its line breaks: "a\nGO\nb" gives "a\n" and "\nb". The
    // batches are kept untrimmed.
    for (const QString &batch : text.split(go))
        if (!batch.trimmed().isEmpty())
            batches << batch;
    return batches;
}

void RunSqlText(mrl::db::Database db, const QString &text)
{
    // No transaction is opened here, so batches before a failing one have already been run.
    for (const QString &batch : SqlBatches(text))
        db.execScript(batch);
}

} // namespace schema
