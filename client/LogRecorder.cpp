/*
 * A log is kept in memory as a list of lines and written out whole: Start takes in the lines of an
 * existing file, the Add calls append, and Save rewrites the file from the list. Beside it, two
 * lists own queries made on the fly and hand out bare pointers, valid only while the list keeps
 * the query. Each query is tied to its connection when it is made.
 */
#include "client/LogRecorder.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "client/DBPool.h"

#include <QDateTime>
#include <QFile>

namespace tvrx {

using mrl::db::Database;

namespace {

mrl::db::Database connectionNamed(const QString &name)
{
    Database db = Database::find(name);
    if (db.isNull())
        throw mrl::InternalError(QStringLiteral("Нет соединения с базой данных «%1»").arg(name));
    return db;
}

} // namespace

// --- log ------------------------------------------------------------------------------

TLogRecorder::TLogRecorder() = default;

void TLogRecorder::SetLogFile(const QString &name)
{
    if (name.trimmed().isEmpty() || name.endsWith(u'/') || name.endsWith(u'\\'))
        return;
    m_logFile = name;
}

QString TLogRecorder::Stamp() const { return Clock().toString(TimeFormat); }

void TLogRecorder::Start()
{
    QFile file(m_logFile);
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly)) {
            QString text = mrl::codepage::fromCp1251(file.readAll());
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // Save ends the last line too, so one line end is cut before the split: a file of two
            // lines gives two items, not a third empty one that would add a blank line at each
            // run.
            if (text.endsWith(u'\n'))
                text.chop(1);
            if (!text.isEmpty())
                m_lines << text.split(u'\n');
        }
    } else {
        // Writing the file now makes a path that cannot be written raise before the work starts,
        // not only in Finish.
        Save();
    }
    AddTimed(QStringLiteral("Начало"));
}

// Reads at most two digits after a percent sign. With two arguments, "%2 %10" becomes the second
// text and an unchanged "%10", since 10 exceeds their count. Inserted texts are not scanned again,
// so a "%1" inside an argument stays.
QString TLogRecorder::FormatLine(const QString &format, const QStringList &args)
{
    QString out;
    out.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        qsizetype j = i + 1;
        int n = 0;
        while (format.at(i) == u'%' && j < format.size() && format.at(j).isDigit() && j - i <= 2)
            n = n * 10 + format.at(j++).digitValue();
        if (n >= 1 && n <= args.size()) {
            out += args.at(n - 1);
            i = j - 1;
        } else {
            out += format.at(i);
        }
    }
    return out;
}

void TLogRecorder::AddLine(const QString &text) { m_lines << text; }

void TLogRecorder::AddTimed(const QString &text) { m_lines << Stamp() + u'\t' + text; }

void TLogRecorder::SetProgress(const QString &text, int percent)
{
    // Whatever line is last gets overwritten, so add a line for the progress before the first
    // call, or the previous entry is lost.
    if (m_lines.isEmpty())
        throw mrl::InternalError(QStringLiteral("Индекс списка вне диапазона (-1)"));
    m_lines.last() = QStringLiteral("%1\t%2 ..........% %3").arg(Stamp(), text, QString::number(percent));
}

void TLogRecorder::Finish()
{
    AddTimed(QStringLiteral("конец "));
    Save();
}

void TLogRecorder::Save() const
{
    QByteArray bytes;
    for (const QString &line : m_lines)
        bytes += mrl::codepage::toCp1251(line) + "\r\n";
    QFile file(m_logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2").arg(m_logFile, file.errorString()));
}

void TLogRecorder::DeleteLog()
{
    QFile file(m_logFile);
    if (file.exists() && !file.remove())
        throw mrl::Error(QStringLiteral("Не удалось удалить файл %1: %2").arg(m_logFile, file.errorString()));
    m_lines.clear();
}

// --- query list -------------------------------------------------------------------------

TQueryList::TQueryList(DbNameProc proc) : m_proc(std::move(proc)) {}

TQueryList::~TQueryList()
{
    FreeAll();
    ReleaseConnection();
}

void TQueryList::SetHoldConnection(bool hold)
{
    // While a connection is held, a further true still asks the callback but keeps the held one;
    // release it first to change it.
    if (hold)
        HoldConnection(m_proc ? m_proc() : QString());
    else
        ReleaseConnection();
    m_holding = hold;
}

void TQueryList::HoldConnection(const QString &name)
{
    if (m_holding)
        return;
    // The members change only after the connection is found and opened, so an error here leaves
    // the list not holding.
    Database db = connectionNamed(name);
    db.open();
    m_held = db;
    m_holding = true;
}

void TQueryList::ReleaseConnection()
{
    // The connection stays open; it is only no longer the list's.
    m_held = Database();
    m_holding = false;
}

mrl::db::Query *TQueryList::NewQuery(const QString &sqlText)
{
    const Database db = m_holding ? m_held : connectionNamed(m_proc ? m_proc() : QString());
    // Through unique_ptr a query keeps its address while the vector grows, so pointers handed out
    // earlier stay valid.
    m_queries.push_back(std::make_unique<mrl::db::Query>(db, sqlText));
    return m_queries.back().get();
}

void TQueryList::FreeLast()
{
    if (!m_queries.empty())
        m_queries.pop_back();
}

void TQueryList::FreeAll() { m_queries.clear(); }

// --- query stock ------------------------------------------------------------------------

TQueryStock::TQueryStock() = default;
TQueryStock::~TQueryStock() = default;

mrl::db::Query *TQueryStock::NewQuery(const QString &sqlText)
{
    // Both settings are read at each call, so a change affects only later queries.
    const Database db = FixedDatabase ? connectionNamed(DatabaseName) : GetFreeDatabase();
    m_queries.push_back(std::make_unique<mrl::db::Query>(db, sqlText));
    return m_queries.back().get();
}

} // namespace tvrx
