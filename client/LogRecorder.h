#pragma once
// Helpers of long operations: a time-stamped text log saved to a file, and
// lists that own the queries a window or an operation makes on the fly.
//
//   TLogRecorder log;
//   log.SetLogFile(folder + "/logMarDts.txt");
//   log.Start();                          // "<time>\tНачало"
//   log.AddTimed("Копирование");
//   log.SetProgress("Копирование", 40);   // replaces the last line
//   log.Finish();                         // "<time>\tконец ", then saved
//
// The log file is Windows-1251 text, one line per item, each ended by CR LF.

#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace mrl::db {
class Query;
}

namespace tvrx {

class TLogRecorder {
public:
    TLogRecorder();

    const QString &LogFile() const { return m_logFile; }
    // Takes Name unchanged unless it is blank or ends in a folder separator.
    void SetLogFile(const QString &name);
    // Month, colon, day, blank, hours, colon, minutes, colon, seconds
    // ("MM:dd hh:mm:ss" as QDateTime writes it).
    QString TimeFormat = QStringLiteral("MM:dd hh:mm:ss");

    // Where the time of a line comes from (the workstation's clock).
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

    const QStringList &Lines() const { return m_lines; }

    // Loads the existing file (a load error is ignored) or creates it, then
    // AddTimed("Начало").
    void Start();
    void AddLine(const QString &text);
    // Format with %1, %2 ... replaced by the texts of Args in one pass.
    template<typename... Args>
    void AddFmt(const QString &format, const Args &...args)
    {
        AddLine(FormatLine(format, {QVariant(args).toString()...}));
    }
    // The current time, a tab and Text.
    void AddTimed(const QString &text);
    template<typename... Args>
    void AddTimedFmt(const QString &format, const Args &...args)
    {
        AddTimed(FormatLine(format, {QVariant(args).toString()...}));
    }
    static QString FormatLine(const QString &format, const QStringList &args);
    // Replaces the last line by the time, a tab, Text and " ..........% "
    // followed by Percent. Raises mrl::InternalError on an empty log.
    void SetProgress(const QString &text, int percent);
    // AddTimed("конец "), then Save().
    void Finish();
    // Writes every line to the file, replacing it; mrl::Error on failure.
    void Save() const;
    // Removes the file (a missing one is no error) and the lines.
    void DeleteLog();

private:
    QString Stamp() const;

    QString m_logFile = QStringLiteral("logMarDts.txt");
    QStringList m_lines;
};

// Queries owned by a list and freed with it, each on the connection the
// callback names, or on one held connection for all.
class TQueryList {
public:
    using DbNameProc = std::function<QString()>;

    // The program passes GetFreeDatabaseName.
    explicit TQueryList(DbNameProc proc);
    ~TQueryList();
    TQueryList(const TQueryList &) = delete;
    TQueryList &operator=(const TQueryList &) = delete;

    void SetDbNameProc(DbNameProc proc) { m_proc = std::move(proc); }
    // True: asks the callback for a connection and holds it; false
    // releases the held one.
    void SetHoldConnection(bool hold);
    // Holds the connection Name (connecting it) unless one is held already.
    // Raises mrl::InternalError when no connection has that name.
    void HoldConnection(const QString &name);
    void ReleaseConnection();
    bool IsConnectionHeld() const { return m_holding; }
    mrl::db::Database HeldDatabase() const { return m_held; }

    // A new query holding SqlText, not run: on the held connection while
    // holding, else on the callback's answer.
    mrl::db::Query *NewQuery(const QString &sqlText);
    int Count() const { return int(m_queries.size()); }
    mrl::db::Query *Query(int index) const { return m_queries.at(std::size_t(index)).get(); }
    void FreeLast();
    void FreeAll();

private:
    DbNameProc m_proc;
    bool m_holding = false;
    mrl::db::Database m_held;
    std::vector<std::unique_ptr<mrl::db::Query>> m_queries;
};

// Queries on one fixed connection, or each on a free pooled one.
class TQueryStock {
public:
    TQueryStock();
    ~TQueryStock();
    TQueryStock(const TQueryStock &) = delete;
    TQueryStock &operator=(const TQueryStock &) = delete;

    bool FixedDatabase = false;
    QString DatabaseName;

    // A new query holding SqlText, not run.
    mrl::db::Query *NewQuery(const QString &sqlText);
    int Count() const { return int(m_queries.size()); }

private:
    std::vector<std::unique_ptr<mrl::db::Query>> m_queries;
};

} // namespace tvrx
