#pragma once
// What pg_dump's and pg_restore's --verbose lines on standard error tell of
// a run. Each line naming an archive item (a table's data, an index, a
// constraint) moves the run on by that item's weight; the other lines
// (errors, warnings, libpq's own) are kept for the failure's message. The
// programs run with English messages (pgToolEnvironment), the words of the
// lines being the only sign of the item.
//
//   PgRunLog log(QStringLiteral("pg_dump"), total, weightOfLine);
//   log.feed(dump.readAllStandardError());
//   log.addToItem(chunk.size());        // the current item's own progress
//   progress(log.percent());

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace mrl::db {

class PgRunLog {
public:
    // The weight of the item a line of Program's names (the text after
    // "pg_dump: "); a negative one: the line names no item.
    using ItemWeight = std::function<qint64(const QString &text)>;

    PgRunLog(QString program, qint64 total, ItemWeight weight);

    // Bytes of standard error as they come, lines split anywhere.
    void feed(const QByteArray &bytes);
    // Moves the current item on by Units, at most up to its own weight.
    void addToItem(qint64 units);
    // 0 to 99: the run's end alone is 100.
    int percent() const;
    // The lines that name no item and are no other progress talk.
    QString failureText() const;

private:
    void line(const QString &text);

    QString m_program;
    qint64 m_total;
    ItemWeight m_weight;
    QByteArray m_partial;
    qint64 m_done = 0;    // items finished
    qint64 m_current = 0; // the weight of the item under way
    qint64 m_within = 0;  // how far it has gone
    QStringList m_kept;
};

// The item lines of pg_dump --verbose: a table's data being written,
// "public.goods". Empty for any other line.
QString PgDumpDataTable(const QString &text);
// The item lines of pg_restore --verbose: whether Text is one, and the table
// whose data it loads ("goods", empty for other items).
bool PgRestoreItem(const QString &text, QString *dataTable);

} // namespace mrl::db
