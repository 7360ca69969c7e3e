/*
 * Opens a typed address as a table of rows and lets a DBF table be edited in place. The DBF files
 * of a folder are copied into an in-memory SQLite database, which answers local queries; server
 * addresses go through the report layer, and the rest is handed back unopened. A local query needs
 * a folder that an earlier table address has loaded. An edit changes the copy first and then
 * rewrites the whole file from it, so the copy must keep the file's fields and record order. A
 * result can also be exported to a new DBF, and the address history is kept in the workstation's
 * settings.
 */
#include "tvrx_cs/exchange/model/FileViewer.h"
#include "tvrx_cs/exchange/model/DbfValues.h"

#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/Query.h"
#include "platform/db/ReportData.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <cmath>
#include <cstdio>

namespace tvrx {

using mrl::office::DbfField;
using mrl::office::DbfReader;
using mrl::office::DbfType;
using mrl::office::DbfWriter;

namespace {

// Limits the loops of both loading and saving, so the two stay in step.
constexpr int kViewerHistoryMax = 30;
const QString kViewerHistorySection = QStringLiteral("file_history");

// Names cannot be bound as values, so they go into the SQL text in quotes, with inner quotes
// doubled: a"b becomes "a""b".
QString viewerQuoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Drops the last extension only and lowers the case: "Sales.2020.DBF" becomes "sales.2020". The
// result is both the SQL name and the key of m_tables, so lookups have to lower their argument
// too.
QString viewerTableName(const QString &file)
{
    return QFileInfo(file).completeBaseName().toLower();
}

// A user's text for a read: one SELECT (or WITH) and nothing after it.
QString viewerSelect(const QString &sql)
{
    QString text = sql.trimmed();
    // Closing semicolons are harmless and are cut first, so that the test below sees just those
    // inside the text.
    while (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    // The first word ends at white space, so a line break after SELECT is fine, but "select*"
    // written together is refused.
    const QString head = text.section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toLower();
    // A semicolon is refused wherever it stands, even inside a quoted literal.
    if ((head != QLatin1String("select") && head != QLatin1String("with")) || text.contains(QLatin1Char(';')))
        throw mrl::Error(QStringLiteral("Допускается только один запрос SELECT: %1").arg(sql.trimmed()));
    return text;
}

// Picks the SQLite type to match what load() stores. Numeric with 2 decimals becomes REAL and with
// 0 decimals INTEGER; a logical is kept as 0 or 1. Dates are TEXT because they are stored in ISO
// form, which sorts in time order.
const char *viewerColumnType(const DbfField &f)
{
    switch (f.type) {
    case DbfType::Numeric:
    case DbfType::Float:
        return f.decimals > 0 ? "REAL" : "INTEGER";
    case DbfType::Logical:
    case DbfType::Integer:
        return "INTEGER";
    case DbfType::Double:
    case DbfType::Currency:
        return "REAL";
    case DbfType::Character:
    case DbfType::Memo:
    case DbfType::Date:
    case DbfType::DateTime:
        break;
    }
    return "TEXT";
}

} // namespace

// The tests run in order and ignore case, and the file extension is looked at before the prefixes.
// "dbo.SCL_MOVE" and ".SCL_MOVE" both give the server table SCL_MOVE. The returned text keeps its
// own case, which matters for literals in a query.
TViewAddress ClassifyViewerAddress(const QString &address)
{
    const QString a = address.trimmed();
    const QString lower = a.toLower();
    if (lower.endsWith(QLatin1String(".dbf")) || lower.endsWith(QLatin1String(".db")))
        return {TViewKind::LocalTable, a};
    if (lower.startsWith(QLatin1String("pdx.")))
        return {TViewKind::LocalSql, a.mid(4)};
    if (lower.startsWith(QLatin1String("sql.")))
        return {TViewKind::ServerSql, a.mid(4)};
    if (lower.startsWith(QLatin1String("dbo.")))
        return {TViewKind::ServerTable, a.mid(4).trimmed()};
    if (lower.startsWith(QLatin1Char('.')))
        return {TViewKind::ServerTable, a.mid(1).trimmed()};
    return {TViewKind::Outside, a};
}

TViewerLocalTables::TViewerLocalTables()
{
    // Gives each instance a connection name of its own, so that two viewers do not take over each
    // other's in-memory database.
    static QAtomicInt serial;
    mrl::db::ConnectionParams p;
    p.engine = mrl::db::Engine::SQLite;
    p.path = QStringLiteral(":memory:");
    p.createIfMissing = true;
    m_db = mrl::db::Database::open(p, QStringLiteral("PDX_VIEW_%1").arg(serial.fetchAndAddRelaxed(1)));
}

TViewerLocalTables::~TViewerLocalTables()
{
    // An exception leaving a destructor would end the program, so a failed removal is dropped
    // here.
    try {
        m_db.remove();
    } catch (...) {
    }
}

// Replaces the whole copy with the current contents of the folder. The folder is checked before
// the old tables are dropped, so a wrong path leaves the previous load usable.
void TViewerLocalTables::load(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw mrl::Error(QStringLiteral("Не найден каталог \"%1\"").arg(QDir::toNativeSeparators(folder)));
    for (auto it = m_tables.cbegin(); it != m_tables.cend(); ++it)
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(viewerQuoted(it.key())));
    m_tables.clear();
    // Ends in a slash because file names are appended to it directly.
    m_folder = QDir::cleanPath(dir.absolutePath()) + QLatin1Char('/');
    const QStringList files = dir.entryList({QStringLiteral("*.dbf"), QStringLiteral("*.DBF")}, QDir::Files, QDir::Name);
    // One transaction spans the files, which spares SQLite a commit for each inserted row.
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    for (const QString &name : files) {
        const QString path = m_folder + name;
        const QString table = viewerTableName(name);
        // Names that differ only in case lead to the same table, so the first file in name order
        // is taken and a later one skipped.
        if (m_tables.contains(table))
            continue;
        DbfReader in(path);
        QStringList columns, markers;
        for (int i = 0; i < in.fields().size(); ++i) {
            columns << viewerQuoted(in.fields()[i].name) + QLatin1Char(' ') + QLatin1String(viewerColumnType(in.fields()[i]));
            // Parameters are numbered and not named after the fields, because a field name need
            // not be a valid parameter name.
            markers << QStringLiteral(":v%1").arg(i);
        }
        m_db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(viewerQuoted(table), columns.join(QStringLiteral(", "))));
        // Prepared once per file and run for each record. The table is new, so rowid counts from 1
        // in the order of the file, and writeBack and the viewer rely on that.
        mrl::db::Query insert(m_db, QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                        .arg(viewerQuoted(table), markers.join(QStringLiteral(", "))));
        while (in.next()) {
            for (int i = 0; i < in.fields().size(); ++i) {
                QVariant v = DbfValueOf(in, i);
                // SQLite has no date or logical type, so these values are changed to the forms
                // viewerColumnType declared: ISO text, and 1 or 0.
                if (v.typeId() == QMetaType::QDate)
                    v = v.toDate().toString(Qt::ISODate);
                else if (v.typeId() == QMetaType::QDateTime)
                    v = v.toDateTime().toString(Qt::ISODateWithMs);
                else if (v.typeId() == QMetaType::Bool)
                    v = v.toBool() ? 1 : 0;
                insert.bind(QStringLiteral("v%1").arg(i), v);
            }
            insert.exec();
        }
        // The field list and the code page are kept because writeBack has to build the file again
        // with the same structure.
        m_tables.insert(table, {path, in.fields(), in.codePage()});
    }
    tx.commit();
}

// An unknown table gives an empty list and not an error; setValue then reports the field as
// missing.
QList<DbfField> TViewerLocalTables::fieldsOf(const QString &table) const
{
    return m_tables.value(table.toLower()).fields;
}

QString TViewerLocalTables::fileOf(const QString &table) const
{
    return m_tables.value(table.toLower()).file;
}

// Turns the typed text into the stored form, updates the copy and rewrites the file. If the
// rewriting fails, the copy gets its old value back and the error goes on to the caller.
void TViewerLocalTables::setValue(const QString &table, qint64 rowid, const QString &column, const QVariant &value)
{
    const QList<DbfField> fields = fieldsOf(table);
    const auto field = std::find_if(fields.cbegin(), fields.cend(),
                                    [&](const DbfField &f) { return f.name.compare(column, Qt::CaseInsensitive) == 0; });
    if (field == fields.cend())
        throw mrl::InternalError(QStringLiteral("Нет поля %1 в таблице %2").arg(column, table));
    QVariant stored = value;
    // Only text that is not blank is parsed; other values are stored as given. "05.03.2024
    // 14:07:09.250" becomes "2024-03-05T14:07:09.250", and a time without milliseconds is accepted
    // by the second attempt.
    if (field->type == DbfType::DateTime && value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty()) {
        QDateTime t = QDateTime::fromString(value.toString().trimmed(), QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
        if (!t.isValid())
            t = QDateTime::fromString(value.toString().trimmed(), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        if (!t.isValid())
            throw mrl::Error(QStringLiteral("Поле %1: \"%2\" не дата и время").arg(field->name, value.toString()));
        stored = t.toString(Qt::ISODateWithMs);
    } else if (field->type == DbfType::Date && value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty()) {
        // Only the first ten characters count, because ViewerCellText shows a date with a midnight
        // time after it and the edited text may still carry that.
        const QDate d = QDate::fromString(value.toString().trimmed().left(10), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            throw mrl::Error(QStringLiteral("Поле %1: \"%2\" не дата").arg(field->name, value.toString()));
        stored = d.toString(Qt::ISODate);
    }
    // Has to be read before the update, as it is the only source for restoring the cell.
    const QVariant before = m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = :r")
                                            .arg(viewerQuoted(field->name), viewerQuoted(table.toLower())),
                                        {{"r", rowid}});
    m_db.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE rowid = :r")
                  .arg(viewerQuoted(table.toLower()), viewerQuoted(field->name)),
              {{"v", stored}, {"r", rowid}});
    try {
        writeBack(table);
    } catch (...) {
        // the file keeps its old value: so must the copy shown
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE rowid = :r")
                      .arg(viewerQuoted(table.toLower()), viewerQuoted(field->name)),
                  {{"v", before}, {"r", rowid}});
        throw;
    }
}

// Writes the complete table to a file next to the original and swaps it in at the end, so a
// failure midway leaves the original untouched.
void TViewerLocalTables::writeBack(const QString &table)
{
    const Table t = m_tables.value(table.toLower());
    if (t.file.isEmpty())
        throw mrl::InternalError(QStringLiteral("Таблица %1 не загружена").arg(table));
    const QString beside = BesideTablePath(t.file);
    try {
        DbfWriter out(beside, t.fields, t.codePage);
        // The rowid order puts the records back in their old sequence. The columns come in the
        // order of t.fields, since the table was created from that list, so one index serves both.
        mrl::db::Query rows(m_db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(viewerQuoted(table.toLower())));
        rows.exec();
        while (rows.next()) {
            for (int i = 0; i < t.fields.size(); ++i)
                SetDbfValue(out, i, rows.value(i));
            out.appendRow();
        }
        // Closed inside the try, so that an error while finishing the file is caught before the
        // original is replaced.
        out.close();
    } catch (...) {
        RemoveBesideTable(beside, t.fields);
        throw;
    }
    RenameTableOver(beside, t.file, t.fields);
}

TViewResult OpenViewerAddress(mrl::db::Database server, TViewerLocalTables &local, const QString &address)
{
    const TViewAddress a = ClassifyViewerAddress(address);
    TViewResult r;
    r.kind = a.kind;
    switch (a.kind) {
    case TViewKind::LocalTable: {
        const QFileInfo file(a.text);
        if (file.suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0)
            throw mrl::Error(QStringLiteral("Таблицы Paradox не читаются: %1").arg(QDir::toNativeSeparators(a.text)));
        if (!file.isFile())
            throw mrl::Error(QStringLiteral("Не найден файл \"%1\"").arg(QDir::toNativeSeparators(a.text)));
        // Loads the neighbouring tables too, so that a later "pdx." query can join them.
        local.load(file.absolutePath());
        r.localTable = viewerTableName(file.fileName());
        // The result has no rowid column, but the order gives it: row 0 of the result is rowid 1,
        // the number setValue expects.
        mrl::db::Query q(local.db(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(viewerQuoted(r.localTable)));
        q.exec();
        r.rows = mrl::db::ResultTable::fromQuery(q);
        // The copy holds dates as plain text, so the date columns have to be told from the file's
        // field types.
        const QList<DbfField> fields = local.fieldsOf(r.localTable);
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].type == DbfType::Date || fields[i].type == DbfType::DateTime)
                r.dateColumns << i;
        r.status = QStringLiteral("таблица парадокс");
        r.name = QDir::toNativeSeparators(file.absoluteFilePath());
        r.editable = true;
        break;
    }
    case TViewKind::LocalSql: {
        if (local.folder().isEmpty())
            throw mrl::Error(QStringLiteral("Сначала откройте таблицу папки, к которой обращен запрос"));
        // Loaded again so that the query sees the files as they are now and not as they were when
        // the table was opened.
        local.load(local.folder());
        mrl::db::Query q(local.db());
        local.db().exec(QStringLiteral("PRAGMA query_only = 1"));
        try {
            q.exec(viewerSelect(a.text));
            r.rows = mrl::db::ResultTable::fromQuery(q);
        } catch (...) {
            local.db().exec(QStringLiteral("PRAGMA query_only = 0"));
            throw;
        }
        local.db().exec(QStringLiteral("PRAGMA query_only = 0"));
        r.status = QStringLiteral("sql парадокс");
        r.name = address.trimmed();
        break;
    }
    case TViewKind::ServerSql:
    case TViewKind::ServerTable: {
        const QString gate = QStringLiteral("FileViewer_") + server.name();
        mrl::db::ReportData::mapDatabaseName(gate, server.name());
        if (a.kind == TViewKind::ServerSql) {
            r.rows = mrl::db::ReportData::openQuery(gate, viewerSelect(a.text), {});
            r.status = QStringLiteral("sql сервер");
            r.name = address.trimmed();
        } else {
            r.rows = mrl::db::ReportData::openTable(gate, a.text);
            r.status = QStringLiteral("таблица сервера");
            r.name = a.text;
        }
        // No field types are at hand for a server result, so the first value that is not null
        // decides for its column. A column of nulls alone is not marked.
        for (int c = 0; c < r.rows.fields.size(); ++c)
            for (const QVariantList &row : r.rows.rows)
                if (!row.value(c).isNull()) {
                    const int t = row.value(c).typeId();
                    if (t == QMetaType::QDate || t == QMetaType::QDateTime)
                        r.dateColumns << c;
                    break;
                }
        r.fromServer = true;
        break;
    }
    case TViewKind::Outside:
        r.outside = a.text;
        r.name = a.text;
        break;
    }
    return r;
}

// Gives a null as empty text and a date column in one fixed form: "2024-03-05" is shown as
// "05.03.2024 00:00:00.000". Text in a date column that cannot be read as a date is shown as it
// is.
QString ViewerCellText(const QVariant &value, bool dateColumn)
{
    if (value.isNull())
        return {};
    if (dateColumn) {
        QDateTime dt = value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
        // More than ten characters means that a time follows the date; a shorter text is tried as
        // a bare date below.
        if (!dt.isValid() && value.typeId() == QMetaType::QString && value.toString().size() > 10)
            dt = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        if (!dt.isValid()) {
            const QDate d = value.typeId() == QMetaType::QDate ? value.toDate()
                                                                : QDate::fromString(value.toString().left(10), Qt::ISODate);
            if (d.isValid())
                dt = d.startOfDay();
        }
        if (dt.isValid())
            return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
    }
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is shown as 0.3.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// Works in two passes: the first derives a field from each column's name and values, the second
// writes the rows. With columns but no rows the file holds just its structure.
void SaveViewResultAsDbf(const TViewResult &result, const QString &path)
{
    const mrl::db::ResultTable &t = result.rows;
    QList<DbfField> fields;
    QSet<QString> names;
    for (int c = 0; c < t.fields.size(); ++c) {
        DbfField f;
        QString name = t.fields[c].toUpper();
        // DBF names are limited to ten characters, and here to Latin capitals, digits and
        // underscores, so each Cyrillic letter becomes an underscore. A name starting with a digit
        // is replaced by the column's position: "2019" in the third column becomes "F3".
        name.replace(QRegularExpression(QStringLiteral("[^A-Z0-9_]")), QStringLiteral("_"));
        name = name.left(10);
        if (name.isEmpty() || name[0].isDigit())
            name = QStringLiteral("F%1").arg(c + 1);
        // Shortens the name to make room for the suffix: a second SUM_OPLATA becomes SUM_OPLA_1
        // and a third SUM_OPLA_2, still ten characters.
        for (int n = 1; names.contains(name); ++n)
            name = name.left(10 - QString::number(n).size() - 1) + QStringLiteral("_%1").arg(n);
        names.insert(name);
        f.name = name;
        // The type guesses start as true and a value can only rule them out. A column of nulls
        // rules out nothing, so any is needed to keep it from passing as logical; it ends as text
        // of width 1.
        bool number = true, integer = true, date = true, dateTime = true, flag = true, any = false;
        int width = 1;
        for (const QVariantList &row : t.rows) {
            const QVariant v = row.value(c);
            if (v.isNull())
                continue;
            any = true;
            const int type = v.typeId();
            const bool numeric = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
                                 type == QMetaType::UInt || type == QMetaType::ULongLong;
            number = number && numeric;
            integer = integer && numeric && std::floor(v.toDouble()) == v.toDouble();
            date = date && type == QMetaType::QDate;
            // Plain dates are accepted here too, so a column mixing dates with date-times still
            // counts as date-time.
            dateTime = dateTime && (type == QMetaType::QDate || type == QMetaType::QDateTime);
            flag = flag && type == QMetaType::Bool;
            width = std::max(width, int(ViewerCellText(v, dateTime && !date).size()));
        }
        // The narrower type is tried first, since a column of pure dates also passes as date-time.
        // Numbers with fractions get four decimals. Date-times are saved as text of 23 characters,
        // the length of "dd.MM.yyyy hh:mm:ss.zzz", and other text gets its longest value's width,
        // up to 254.
        if (any && flag)
            f.type = DbfType::Logical, f.length = 1;
        else if (any && date)
            f.type = DbfType::Date, f.length = 8;
        else if (any && number)
            f.type = DbfType::Numeric, f.length = 20, f.decimals = integer ? 0 : 4;
        else
            f.type = DbfType::Character, f.length = std::clamp(dateTime && any ? 23 : width, 1, 254);
        fields << f;
    }
    if (fields.isEmpty())
        throw mrl::Error(QStringLiteral("Нет данных для сохранения"));
    // An existing file at the path stays as it is until the new one is complete.
    const QString beside = path + QStringLiteral(".new");
    try {
        DbfWriter out(beside, fields);
        for (const QVariantList &row : t.rows) {
            for (int c = 0; c < fields.size(); ++c) {
                const QVariant v = row.value(c);
                if (v.isNull())
                    out.setNull(c);
                else if (fields[c].type == DbfType::Character)
                    out.setText(c, ViewerCellText(v, v.typeId() == QMetaType::QDateTime));
                else
                    SetDbfValue(out, c, v);
            }
            out.appendRow();
        }
        out.close();
    } catch (...) {
        QFile::remove(beside);
        throw;
    }
    RenameFileOver(beside, path);
}

TViewerHistory LoadViewerHistory()
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kViewerHistorySection);
    TViewerHistory h;
    h.urlsText = cfg.ReadString(QStringLiteral("UrlsText"), {});
    h.initialDir = cfg.ReadString(QStringLiteral("fInitialDir"), {});
    // Caps a stored count that is larger than the limit; a negative one simply makes the loop read
    // nothing.
    const int count = std::min(cfg.ReadInteger(QStringLiteral("UrlsCount"), 0), kViewerHistoryMax);
    for (int i = 0; i < count; ++i) {
        // The number is padded with spaces to three places, as in "UrlsItem  7", and saving has to
        // build the same key.
        const QString url = cfg.ReadString(QString::asprintf("UrlsItem%3d", i), {});
        if (!url.isEmpty())
            h.urls << url;
    }
    return h;
}

void SaveViewerHistory(const TViewerHistory &history)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kViewerHistorySection);
    cfg.WriteString(QStringLiteral("Urlstext"), history.urlsText);
    cfg.WriteString(QStringLiteral("fInitialDir"), history.initialDir);
    // The full size is written even above the limit: with 35 addresses 30 items are saved, and
    // loading cuts the count back to 30.
    cfg.WriteInteger(QStringLiteral("UrlsCount"), int(history.urls.size()));
    for (int i = 0; i < std::min(int(history.urls.size()), kViewerHistoryMax); ++i)
        cfg.WriteString(QString::asprintf("UrlsItem%3d", i), history.urls[i]);
}

} // namespace tvrx
