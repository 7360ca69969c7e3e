/*
 * Checks the tables of a local SQLite file against their definitions, mends what differs, and
 * copies client tables from one folder's file into another's. CheckLocalTableSet loads a set and
 * opens the check window; the window walks the set's records, and CheckTable gives each loaded
 * definition to a TLocalTableRepair, which works inside a write transaction and reports an
 * outcome. The copy uses the same repair class to create a table missing in the target before rows
 * go in. Table, field and index names cannot be bound as SQL parameters, so they pass through one
 * of the quoting helpers before they enter a statement.
 */
#include "clientui/LocalTableCheck.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/ui/WaitCursor.h"
#include "clientui/Routines.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QSet>

#include <optional>

namespace tvrx {

using mrl::db::Database;
using mrl::db::Query;
using mrl::db::SqlError;
using mrl::db::Transaction;
using mrl::db::TxMode;

namespace {

// SQLite result codes the check tells apart (the low byte of the extended code).
constexpr int SqliteCorrupt = 11;

// SQLite's extended codes carry the primary code in the low byte: 779 (a corrupt index) is 3 * 256
// + 11, so the mask gives 11. A native code that is not a number becomes 0 and matches nothing
// here.
int primaryCode(const SqlError &e)
{
    return e.nativeCode().toInt() & 0xff;
}

bool isBusy(const SqlError &e)
{
    return e.kind() == SqlError::Kind::Busy;
}

bool isCorrupt(const SqlError &e)
{
    return primaryCode(e) == SqliteCorrupt;
}

// Throws on a name that is not a plain identifier, so a bad definition stops before any statement
// is built from it. Several callers use it for this check alone and drop the result.
QString quotedName(const QString &name)
{
    if (!mrl::db::Dialect::isValidIdentifier(name))
        throw mrl::Error(QStringLiteral("Недопустимое имя «%1» в описании локальной таблицы").arg(name));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// A name read from the file itself (an index somebody made): quoted as SQL
// quotes identifiers, inner quotes doubled, so that any name stays one name.
QString quotedFromFile(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Replaces one placeholder only, the first "%d" or, when there is none, the first "%s".
// "Проверяется файл %s" with REP_TBL gives "Проверяется файл REP_TBL"; a text with neither
// placeholder comes back unchanged.
QString formatted(int textId, const QString &arg)
{
    QString text = LoadResourceString(textId);
    for (const char *spec : {"%d", "%s"}) {
        const qsizetype at = text.indexOf(QLatin1String(spec));
        if (at >= 0)
            return text.replace(at, 2, arg);
    }
    return text;
}

// While a sink is set, showCheckMessage gives it the text and opens no box.
TLocalTableMessageSink &localTableSink()
{
    static TLocalTableMessageSink sink;
    return sink;
}

// An error box with an OK button under the default cursor.
void showCheckMessage(int textId, const QString &text)
{
    if (localTableSink()) {
        localTableSink()(textId, text);
        return;
    }
    // A text equal to its resource had nothing filled in, so it can be shown by its number; a
    // formatted one needs the box built below.
    if (text == LoadResourceString(textId)) {
        ShowResourceMessage(textId, 0, MB_OK | MB_ICONHAND);
        return;
    }
    // Pushed over the hourglass that CheckLocalTableSet holds, and popped after the box so that
    // the hourglass returns.
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
    QApplication::restoreOverrideCursor();
}

// An index as the file has it. The three lists run in parallel, one entry for each key column in
// index order.
struct ExistingIndex {
    QString name;
    bool unique = false;
    bool createdByIndex = false; // origin "c": made by CREATE INDEX
    QStringList fields;
    QList<bool> descending;
    QStringList collations;
};

// Reads the index list to its end and closes that query before asking for the columns of each
// index. The result holds no open cursor, so RebuildIndexes can drop indexes while it walks the
// list.
QList<ExistingIndex> readIndexes(Database &db, const QString &table)
{
    QList<ExistingIndex> list;
    {
        Query q(db, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(:table)"));
        q.bind(QStringLiteral("table"), table);
        q.exec();
        while (q.next()) {
            ExistingIndex ix;
            ix.name = q.value(0).toString();
            ix.unique = q.value(1).toInt() != 0;
            ix.createdByIndex = q.value(2).toString() == QLatin1String("c");
            list.append(ix);
        }
    }
    for (ExistingIndex &ix : list) {
        // key = 1 leaves out the auxiliary columns SQLite appends to an index, such as the rowid;
        // counting them would make every comparison of field counts fail.
        Query q(db, QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo(:index)"
                                   " WHERE key = 1 ORDER BY seqno"));
        q.bind(QStringLiteral("index"), ix.name);
        q.exec();
        while (q.next()) {
            ix.fields.append(q.value(0).toString());
            ix.descending.append(q.value(1).toInt() != 0);
            ix.collations.append(q.value(2).toString());
        }
    }
    return list;
}

// Compares uniqueness, the fields in their order, direction and collation. A definition has one
// direction and one case rule for the whole index, so each column must carry the same ones: an
// index on A, B DESC does not match a definition of A, B in either direction.
bool sameIndex(const TExpectedIndex &want, const ExistingIndex &have)
{
    if (have.unique != want.unique || have.fields.size() != want.fields.size())
        return false;
    const QString collation = want.caseSensitive ? QStringLiteral("BINARY") : QStringLiteral("NOCASE");
    for (qsizetype i = 0; i < want.fields.size(); ++i) {
        if (have.fields.at(i).compare(want.fields.at(i), Qt::CaseInsensitive) != 0
            || have.descending.at(i) != want.descending
            || have.collations.at(i).compare(collation, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// The schema is put into the text as it is, so it must be a fixed word of the code; the callers
// pass "main" and "src". The table name is bound and compared without regard to case.
bool hasTable(Database &db, const QString &schema, const QString &table)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type = :type"
                               " AND name = :name COLLATE NOCASE")
                    .arg(schema));
    q.bind(QStringLiteral("type"), QStringLiteral("table"));
    q.bind(QStringLiteral("name"), table);
    q.exec();
    return q.scalar().toInt() > 0;
}

} // namespace

// ---- Messages -----------------------------------------------------------------------

void RegisterLocalTableStrings()
{
    const std::pair<int, const char *> texts[] = {
        {IDS_TABLE_DESCRIPTION_MISSING, "Table description %d is not located"},
        {IDS_CHECKING_FILE, "Проверяется файл %s"},
        {IDS_RESTART_AFTER_ERROR,
         "Произошла ошибка\nВыйдите из программы, перезагрузите компьютер\nи снова вызовите программу"},
    };
    // Only numbers that have no text yet are registered, so repeated calls change nothing and a
    // text already present stays.
    for (const auto &[id, text] : texts)
        if (LoadResourceString(id).isEmpty())
            RegisterResourceString(id, QString::fromUtf8(text));
}

// Returns the previous sink, so that a caller can put it back.
TLocalTableMessageSink SetLocalTableMessageSink(TLocalTableMessageSink sink)
{
    TLocalTableMessageSink previous = std::move(localTableSink());
    localTableSink() = std::move(sink);
    return previous;
}

// ---- One table -------------------------------------------------------------------------

TLocalTableRepair::TLocalTableRepair(Database database, const QString &table, const TLocalTableDef &definition,
                                     bool allIndexes)
    : m_db(std::move(database)), m_table(table), m_definition(definition)
{
    // All names are checked here, before the object can touch the file; a bad one throws out of
    // the constructor.
    quotedName(m_table);
    for (const TLocalFieldDef &f : m_definition.fields)
        quotedName(f.name);

    bool havePrimary = false;
    QSet<QString> names;
    for (const TLocalIndexDef &def : m_definition.indexes) {
        TExpectedIndex ix;
        ix.primary = def.isPrimary();
        // Only the first usable primary index is taken, and the others only with allIndexes. So
        // without allIndexes m_indexes holds one entry at most.
        if (ix.primary ? havePrimary : !allIndexes)
            continue;
        ix.name = IndexName(m_table, def);
        quotedName(ix.name);
        // Index names are cut to MaxLocalIndexName, so two long ones may come out equal; the first
        // is kept, since SQLite would refuse the second. The comparison ignores case as SQLite
        // does.
        if (names.contains(ix.name.toUpper()))
            continue;
        // "A; B;" gives the fields A and B: empty parts are skipped and blanks trimmed.
        for (const QString &raw : def.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString field = raw.trimmed();
            quotedName(field);
            ix.fields.append(field);
        }
        // Comes before havePrimary and names are updated, so an index without fields does not use
        // up the primary place or its name.
        if (ix.fields.isEmpty())
            continue;
        ix.unique = ix.primary || (def.flags & lifUnique) != 0;
        ix.descending = (def.flags & lifDescending) != 0;
        // Primary keys compare letters as written; other indexes only with flag 8.
        ix.caseSensitive = ix.primary || (def.flags & lifCaseSensitive) != 0;
        havePrimary = havePrimary || ix.primary;
        names.insert(ix.name.toUpper());
        m_indexes.append(ix);
    }
}

// SQLite keeps index names unique in the whole database file, not per table, hence the table name
// in front. The length limit applies to the index's own part only.
QString TLocalTableRepair::IndexName(const QString &table, const TLocalIndexDef &index)
{
    if (index.isPrimary())
        return table + QStringLiteral("_PK");
    return table + QLatin1Char('_') + index.name.left(MaxLocalIndexName);
}

QString TLocalTableRepair::quotedTable() const
{
    return quotedName(m_table);
}

// Runs the whole check in one transaction, so the table is never left half mended: an exception
// rolls back what was done. Busy is returned as an outcome, corruption leads to the second attempt
// below, and other database errors go to the caller.
TLocalTableOutcome TLocalTableRepair::Check(const std::function<void()> &advance)
{
    std::optional<Transaction> tx;
    try {
        tx.emplace(m_db, TxMode::Write);
        const TLocalTableOutcome outcome = checkInTransaction(advance);
        tx->commit();
        return outcome;
    } catch (const SqlError &e) {
        // Must end the failed transaction before the second attempt starts one on the same
        // connection; it also undoes partial repairs.
        tx.reset(); // rolls back whatever was done
        if (isBusy(e))
            return TLocalTableOutcome::Busy;
        if (!isCorrupt(e))
            throw;
    }
    // A damaged index reads as a damaged file; new indexes may mend it.
    try {
        tx.emplace(m_db, TxMode::Write);
    } catch (const SqlError &e) {
        if (isBusy(e))
            return TLocalTableOutcome::Busy;
        throw;
    }
    RebuildIndexes();
    // Throws before the commit when the rebuild did not help, so the dropped and new indexes are
    // rolled back and the file stays as found.
    requireIntact();
    tx->commit();
    return TLocalTableOutcome::IndexesRebuilt;
}

// Goes from the table to its fields, its indexes and its content, and returns at the first stage
// that needed a repair. Fields come before indexes because an index may name a field that has just
// been added. After adding fields the indexes are rebuilt without being compared.
TLocalTableOutcome TLocalTableRepair::checkInTransaction(const std::function<void()> &advance)
{
    auto step = [&] {
        if (advance)
            advance();
    };
    // Kept where the table was brought up to date before its fields were read.
    SetParadoxLevel7(m_db, m_table);
    if (!TableExists()) {
        CreateTable();
        RebuildIndexes();
        return TLocalTableOutcome::Created;
    }
    step();

    const QList<TLocalFieldDef> missing = MissingFields();
    if (!missing.isEmpty()) {
        AddFields(missing);
        RebuildIndexes();
        return TLocalTableOutcome::FieldsAdded;
    }
    if (!IndexesMatch()) {
        RebuildIndexes();
        return TLocalTableOutcome::IndexesRebuilt;
    }
    // Problems found here are reported as rows rather than thrown. Rebuilding cures those that lie
    // in the indexes; requireIntact throws if some remain.
    if (!IntegrityProblems().isEmpty()) {
        RebuildIndexes();
        requireIntact();
        return TLocalTableOutcome::IndexesRebuilt;
    }
    // Together with the step after TableExists this makes one step more than there are indexes,
    // the number by which CheckTable divides the gauge. The early returns above leave the gauge
    // short of its end.
    for (qsizetype i = 0; i < m_indexes.size(); ++i)
        step();
    return TLocalTableOutcome::Intact;
}

// The message quotes only the first problem of the list.
void TLocalTableRepair::requireIntact()
{
    const QStringList problems = IntegrityProblems();
    if (!problems.isEmpty())
        throw mrl::Error(QStringLiteral("Таблица %1 в файле %2 повреждена:\n%3")
                             .arg(m_table, m_db.params().path, problems.first()));
}

bool TLocalTableRepair::TableExists()
{
    return hasTable(m_db, QStringLiteral("main"), m_table);
}

// Creates the table without its indexes; the callers run RebuildIndexes right after it.
void TLocalTableRepair::CreateTable()
{
    if (m_definition.fields.isEmpty())
        throw mrl::Error(QStringLiteral("В описании таблицы %1 нет полей").arg(m_table));
    QStringList columns;
    bool rowidTaken = false;
    for (const TLocalFieldDef &f : m_definition.fields) {
        // A SQLite table can have only one rowid key, so the first auto-increment field gets it
        // and later ones are written as ordinary columns.
        const bool rowid = f.type == lftAutoInc && !rowidTaken;
        rowidTaken = rowidTaken || rowid;
        columns << LocalColumnText(f, rowid);
    }
    m_db.exec(QStringLiteral("CREATE TABLE %1\n(\n%2\n)").arg(quotedTable(), columns.join(QStringLiteral(",\n"))));
}

// Returns the defined fields for which no column matches by name and declared type, in the order
// of the definition. Columns the definition does not know are ignored and stay in the table.
QList<TLocalFieldDef> TLocalTableRepair::MissingFields()
{
    struct Column {
        QString name;
        QString type;
        int pk = 0;
    };
    QList<Column> columns;
    int keyColumns = 0;
    {
        Query q(m_db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(:table) ORDER BY cid"));
        q.bind(QStringLiteral("table"), m_table);
        q.exec();
        while (q.next()) {
            columns.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
            if (columns.last().pk > 0)
                ++keyColumns;
        }
    }
    // The rowid key of a table made with AUTOINCREMENT is its auto-increment field.
    bool autoIncrement = false;
    if (keyColumns == 1) {
        Query q(m_db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = :type AND name = :name COLLATE NOCASE"));
        q.bind(QStringLiteral("type"), QStringLiteral("table"));
        q.bind(QStringLiteral("name"), m_table);
        q.exec();
        autoIncrement = q.scalar().toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    }

    QList<TLocalFieldDef> missing;
    for (const TLocalFieldDef &f : m_definition.fields) {
        bool found = false;
        for (const Column &c : columns) {
            // Only the INTEGER key column itself may count as the auto-increment field; the word
            // in the table's text says nothing about its other columns.
            const bool rowidKey = autoIncrement && c.pk == 1
                && c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            if (LocalFieldMatches(f, c.name, DeclaredColumnType(c.type, rowidKey))) {
                found = true;
                break;
            }
        }
        if (!found)
            missing.append(f);
    }
    return missing;
}

void TLocalTableRepair::AddFields(const QList<TLocalFieldDef> &fields)
{
    // SQLite adds one column a statement; the transaction keeps them together.
    Transaction tx(m_db, TxMode::Write);
    for (const TLocalFieldDef &f : fields)
        m_db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quotedTable(), LocalColumnText(f)));
    tx.commit();
}

// Looks for each expected index by name and compares its make-up. Indexes that are not expected do
// not count as a difference, so one added by hand stays until something else causes a rebuild.
bool TLocalTableRepair::IndexesMatch()
{
    const QList<ExistingIndex> existing = readIndexes(m_db, m_table);
    for (const TExpectedIndex &want : m_indexes) {
        const ExistingIndex *have = nullptr;
        for (const ExistingIndex &ix : existing)
            if (ix.name.compare(want.name, Qt::CaseInsensitive) == 0)
                have = &ix;
        if (!have || !sameIndex(want, *have))
            return false;
    }
    return true;
}

// SQLite answers a single row "ok" for a sound table and a row for each problem otherwise; an
// empty list therefore means no problem was found.
QStringList TLocalTableRepair::IntegrityProblems()
{
    QStringList problems;
    Query q(m_db, QStringLiteral("SELECT * FROM pragma_integrity_check(:table)"));
    q.bind(QStringLiteral("table"), m_table);
    q.exec();
    while (q.next()) {
        const QString line = q.value(0).toString();
        if (line.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
            problems << line;
    }
    return problems;
}

// Drops the table's indexes and creates the expected ones anew. A unique index over rows with
// equal keys makes SQLite refuse the statement; the exception then undoes the drops too.
void TLocalTableRepair::RebuildIndexes()
{
    Transaction tx(m_db, TxMode::Write);
    for (const ExistingIndex &ix : readIndexes(m_db, m_table))
        if (ix.createdByIndex)
            m_db.exec(QStringLiteral("DROP INDEX %1").arg(quotedFromFile(ix.name)));
    for (const TExpectedIndex &ix : std::as_const(m_indexes)) {
        QStringList columns;
        // The case and direction rules written here must agree with those sameIndex compares, or
        // every later check would rebuild again. A descending index on A that ignores case gives
        // "A" COLLATE NOCASE DESC.
        for (const QString &field : ix.fields)
            columns << quotedName(field) + (ix.caseSensitive ? QString() : QStringLiteral(" COLLATE NOCASE"))
                           + (ix.descending ? QStringLiteral(" DESC") : QString());
        m_db.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), quotedName(ix.name), quotedTable(),
                           columns.join(QStringLiteral(", "))));
    }
    tx.commit();
}

// ---- The check window -------------------------------------------------------------------

TCheckDataBase::TCheckDataBase(bool allIndexes, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_allIndexes(allIndexes)
{
    RegisterLocalTableStrings();
    setObjectName(QStringLiteral("CheckDataBase"));
    setWindowTitle(QStringLiteral("Проверка сохранности данных"));
    setFixedSize(274, 78);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setGeometry(8, 10, 258, 18);

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setGeometry(8, 40, 258, 20);
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(false);
    QPalette palette = m_gauge->palette();
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128)); // navy
    m_gauge->setPalette(palette);

    // Shown already here, so that PlaceOnScreen, called after construction, measures the window
    // with its frame.
    show();
}

TCheckDataBase::~TCheckDataBase() = default;

// Puts the window one window height below the centre. On a screen 1080 high with a frame 100 high
// the top is (1080 - 100) / 2 + 100 = 590. Without a screen the window stays where it is.
void TCheckDataBase::PlaceOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = frameGeometry().size();
    move(area.x() + (area.width() - size.width()) / 2,
         area.y() + (area.height() - size.height()) / 2 + size.height());
}

void TCheckDataBase::advanceProgress()
{
    m_gauge->setValue(qMin(m_gauge->maximum(), m_gauge->value() + m_progressStep));
}

// Checks the tables of the set that belong to the key, one after the other. The result is true
// once the walk has ended, also when a busy file cut it short; the outcomes of the single tables
// are not passed on.
bool TCheckDataBase::CheckSet(const QString &databaseName, int key, TCH_FileTable &setTable)
{
    m_database = Database::find(databaseName);
    if (m_database.isNull())
        throw mrl::InternalError(QStringLiteral("Нет соединения с локальной базой данных %1").arg(databaseName));
    m_database.open();

    setTable.First();
    while (setTable.FindNext(key)) {
        const TCH_FileRecord &record = setTable.Record();
        // CheckTable reads the name from this member, so it must be set before the call.
        m_tableName = record.tableName;
        m_label->setText(formatted(IDS_CHECKING_FILE, m_tableName));
        m_gauge->setValue(0);
        emit tableChecking(m_tableName);
        // The check below blocks the event loop; without this the new name and the emptied gauge
        // would not be painted first.
        QCoreApplication::processEvents();
        // The lock of one table is the lock of the whole file.
        if (CheckTable(record.definitionId) == TLocalTableOutcome::Busy)
            break;
    }
    return true;
}

TLocalTableOutcome TCheckDataBase::CheckTable(int definitionId)
{
    TLocalTableDef definition;
    // A definition without fields is treated like a missing one: a message is shown, and CheckSet
    // goes on with the next table.
    if (!LoadTableDefinition(definitionId, definition) || definition.fields.isEmpty()) {
        showCheckMessage(IDS_TABLE_DESCRIPTION_MISSING,
                         formatted(IDS_TABLE_DESCRIPTION_MISSING, QString::number(definitionId)));
        return TLocalTableOutcome::NoDefinition;
    }
    TLocalTableRepair repair(m_database, m_tableName, definition, m_allIndexes);
    // With 3 indexes the step is 100 / 4 = 25 and four steps fill the gauge; with 2 it is 33 and
    // three steps end at 99.
    m_progressStep = 100 / int(repair.expectedIndexes().size() + 1);
    return repair.Check([this] { advanceProgress(); });
}

// ---- The check ------------------------------------------------------------------------

bool CheckLocalTableSet(const QString &databaseName, int key, int setId, bool allIndexes)
{
    // Needed before the window registers them too, because LoadSet may throw earlier and the
    // handler below needs its text.
    RegisterLocalTableStrings();
    mrl::ui::WaitCursor hourglass;
    TCH_FileTable set;
    try {
        // False is returned only here, when the set cannot be loaded.
        if (!set.LoadSet(setId))
            return false;
        TCheckDataBase window(allIndexes);
        window.PlaceOnScreen();
        return window.CheckSet(databaseName, key, set);
    } catch (const mrl::Abort &) {
        // mrl::Abort passes on without a message. Other exceptions show the restart text first and
        // are then thrown again, by which time the window is already destroyed.
        throw;
    } catch (...) {
        showCheckMessage(IDS_RESTART_AFTER_ERROR, LoadResourceString(IDS_RESTART_AFTER_ERROR));
        throw;
    }
}

bool CheckLocalTables(const QString &databaseName, int key)
{
    return CheckLocalTableSet(databaseName, key, 1, true);
}

bool CheckLocalTables2(const QString &databaseName, int key)
{
    // Key 1 gets all its indexes checked, other keys the primary one only.
    return CheckLocalTableSet(databaseName, key, 2, key == 1);
}

int SetParadoxLevel7(Database &, const QString &)
{
    // SQLite tables have no table levels to upgrade.
    return 0;
}

// ---- Moving the client folder -------------------------------------------------------------

namespace {

// Canonical paths resolve links, but exist only for files that exist. The target may not have been
// created yet, so otherwise the cleaned absolute paths are compared as text.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// Searches set 1 under key 2 for the table's name, without regard to case. False means that the
// set, the table or its definition could not be found or loaded.
bool definitionOfClientTable(const QString &table, TLocalTableDef &definition)
{
    TCH_FileTable set;
    if (!set.LoadSet(1))
        return false;
    set.First();
    while (set.FindNext(2))
        if (set.Record().tableName.compare(table, Qt::CaseInsensitive) == 0)
            return LoadTableDefinition(set.Record().definitionId, definition);
    return false;
}

QStringList columnsOf(Database &db, const QString &schema, const QString &table)
{
    QStringList names;
    Query q(db, QStringLiteral("SELECT name FROM pragma_table_info(:table, :schema) ORDER BY cid"));
    q.bind(QStringLiteral("table"), table);
    q.bind(QStringLiteral("schema"), schema);
    q.exec();
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Attached for as long as it lives.
class AttachedFile {
public:
    AttachedFile(Database &db, const QString &path) : m_db(db)
    {
        m_db.exec(QStringLiteral("ATTACH DATABASE :path AS src"), {{QStringLiteral("path"), path}});
    }
    ~AttachedFile()
    {
        // A destructor must not let an exception out, as that could end the program, so a failed
        // DETACH is only logged.
        try {
            m_db.exec(QStringLiteral("DETACH DATABASE src"));
        } catch (const std::exception &e) {
            qWarning("tvrx: DETACH failed: %s", e.what());
        }
    }
    AttachedFile(const AttachedFile &) = delete;
    AttachedFile &operator=(const AttachedFile &) = delete;

private:
    Database &m_db;
};

} // namespace

// Copies the rows of one table from the old folder's file into the open database, and only into an
// empty table, so a second run adds nothing. The source file is only read.
void UpgradeAndCopyTable(Database &database, const QString &table, const QString &fromFolder,
                         const QString &toFolder)
{
    SetParadoxLevel7(database, table);
    const QString source = LocalDatabasePath(fromFolder);
    // Nothing to do when source and target are one file, or when there is no old file. The
    // database's own path is compared as well, since it need not be the one of toFolder.
    if (sameFile(source, LocalDatabasePath(toFolder)) || sameFile(source, database.params().path)
        || !QFileInfo(source).isFile())
        return;
    TLocalTableDef definition;
    if (!definitionOfClientTable(table, definition))
        throw mrl::InternalError(QStringLiteral("Нет описания локальной таблицы %1").arg(table));

    // Declared before the transaction and so destroyed after it: the transaction has ended by the
    // time DETACH runs, which fails while the attached file is in use.
    AttachedFile attached(database, source);
    Transaction tx(database, TxMode::Write);
    // Nothing has been written at this point, so leaving without a commit loses nothing.
    if (!hasTable(database, QStringLiteral("src"), table))
        return;
    TLocalTableRepair target(database, table, definition, true);
    if (!target.TableExists()) {
        target.CreateTable();
        target.RebuildIndexes();
    }
    const QString name = quotedName(table);
    // Rows already in the target win; the old ones are not merged with them.
    if (database.scalar(QStringLiteral("SELECT COUNT(*) FROM main.%1").arg(name)).toInt() > 0) {
        tx.commit();
        return;
    }
    // Only columns present on both sides are copied, matched by name without regard to case. With
    // A, B, C in the source and B, C, D in the target the list is B, C, and D gets its default.
    const QStringList sourceColumns = columnsOf(database, QStringLiteral("src"), table);
    QStringList common;
    for (const QString &column : columnsOf(database, QStringLiteral("main"), table))
        if (sourceColumns.contains(column, Qt::CaseInsensitive) && mrl::db::Dialect::isValidIdentifier(column))
            common << quotedName(column);
    if (!common.isEmpty()) {
        const QString list = common.join(QStringLiteral(", "));
        // The same list stands on both sides, so a different column order in the two files does no
        // harm. A row that breaks a unique index fails the whole statement, and none are copied.
        database.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM src.%1").arg(name, list));
    }
    tx.commit();
}

// Copies three named tables into the new folder's file, each in a transaction of its own: a
// failure in the second leaves the first copied. The old file is not deleted here.
void MoveLocalTables(const QString &oldFolder, const QString &newFolder)
{
    const QString from = mrl::folders::withSlash(oldFolder);
    const QString to = mrl::folders::withSlash(newFolder);
    // Comes before the connection is opened, which would create a target file even with nothing to
    // copy.
    if (!QFileInfo(LocalDatabasePath(from)).isFile())
        return;

    const QString name = QStringLiteral("dbRepair");
    // A connection left under this name is removed first, so that the name is free for the new
    // one.
    if (Database::contains(name))
        Database::find(name).remove();
    mrl::db::ConnectionParams params;
    params.engine = mrl::db::Engine::SQLite;
    params.path = LocalDatabasePath(to);
    params.createIfMissing = true;
    Database db = Database::open(params, name);
    // Removes the connection on every way out, exceptions included. It refers to db, so it must be
    // declared after it.
    struct Remover {
        Database &db;
        ~Remover() { db.remove(); }
    } remover{db};
    for (const char *table : {"REP_TBL", "SCL_GRPH", "TABSCL"})
        UpgradeAndCopyTable(db, QString::fromLatin1(table), from, to);
}

} // namespace tvrx
