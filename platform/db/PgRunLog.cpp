/*
 * Turns the standard error output of a dump or restore tool into a progress percentage and a
 * failure text. Incoming bytes are cut into lines, and each line is either kept as a message or
 * weighed by the caller's function, an item's line closing the item before it. The two free
 * functions recognise item lines, so a weighing function can be built on them.
 */
#include "platform/db/PgRunLog.h"

#include <QRegularExpression>

#include <algorithm>

namespace mrl::db {

PgRunLog::PgRunLog(QString program, qint64 total, ItemWeight weight)
    : m_program(std::move(program)), m_total(std::max<qint64>(total, 1)), m_weight(std::move(weight))
{
}

void PgRunLog::feed(const QByteArray &bytes)
{
    m_partial += bytes;
    for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n')) {
        // Decoded only once the line is whole, so a multibyte character split between two chunks
        // stays intact.
        line(QString::fromLocal8Bit(m_partial.left(end)));
        m_partial.remove(0, end + 1);
    }
}

void PgRunLog::line(const QString &text)
{
    const QString prefix = m_program + QStringLiteral(": ");
    if (!text.startsWith(prefix)) {
        if (!text.trimmed().isEmpty())
            m_kept << text; // libpq's own lines, the lines of a failed command
        return;
    }
    const QString rest = text.mid(prefix.size());
    static const QRegularExpression level(QStringLiteral("^(error|warning|detail|hint|fatal): "));
    if (level.match(rest).hasMatch()) {
        m_kept << text;
        return;
    }
    const qint64 weight = m_weight(rest);
    if (weight < 0)
        return; // the programs' other talk: "reading indexes", "connecting to database"
    // A new item is the only sign that the previous one ended, so its full weight counts now,
    // however far addToItem() had moved it.
    m_done += m_current;
    m_current = weight;
    m_within = 0;
}

void PgRunLog::addToItem(qint64 units)
{
    m_within = std::min(m_current, m_within + units);
}

int PgRunLog::percent() const
{
    // With a total of 200, 100 done and 50 within give 75.
    return int(std::min<qint64>(99, 100 * (m_done + m_within) / m_total));
}

QString PgRunLog::failureText() const
{
    QString text = m_kept.join(QLatin1Char('\n'));
    if (!m_partial.trimmed().isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromLocal8Bit(m_partial).trimmed();
    return text.trimmed();
}

QString PgDumpDataTable(const QString &text)
{
    static const QRegularExpression data(QStringLiteral("^dumping contents of table \"(.+)\"$"));
    const QRegularExpressionMatch m = data.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool PgRestoreItem(const QString &text, QString *dataTable)
{
    // The schema is optional and dropped: "public.goods" and "goods" both capture goods.
    static const QRegularExpression data(QStringLiteral("^processing data for table \"(?:[^\".]+\\.)?(.+)\"$"));
    static const QRegularExpression other(QStringLiteral("^(creating|executing|processing|setting owner and privileges for) "));
    const QRegularExpressionMatch m = data.match(text);
    if (dataTable)
        *dataTable = m.hasMatch() ? m.captured(1) : QString();
    return m.hasMatch() || other.match(text).hasMatch();
}

} // namespace mrl::db
