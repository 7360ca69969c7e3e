/*
 * Works out the SQL text, procedure parameters and printed rows behind the movement journal's
 * commands. The ordering is replaced by one walk over the statement, with two small helpers that
 * skip blanks and match whole words, so that a clause built from a column number can take the old
 * one's place. SetJournalMark and GetOpeningBalance each call one stored procedure and read a
 * single output from it. The stock card takes two steps: the opening balance comes first and is
 * handed to StockCardRows, which carries it down the lines. Nothing is kept between calls.
 */
#include "tvrx_cs/registers/model/JournalCommands.h"

#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/data/DataSet.h"
#include "platform/db/Procedure.h"

#include <cmath>

namespace tvrx {

namespace {

bool isSqlWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('$')
        || c == QLatin1Char('#');
}

// Past the blanks and comments from I.
int skipSqlBlanks(const QString &s, int i)
{
    // Blanks and comments may alternate, hence the loop: a "--" comment stops at its line feed,
    // which the next round takes as a blank.
    while (i < s.size()) {
        if (s[i].isSpace())
            ++i;
        else if (s.mid(i, 2) == QLatin1String("--")) {
            while (i < s.size() && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (s.mid(i, 2) == QLatin1String("/*")) {
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? int(s.size()) : end + 2;
        } else
            break;
    }
    return i;
}

bool sqlWordAt(const QString &s, int i, QLatin1String word)
{
    if (s.size() - i < word.size() || s.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    return i + word.size() >= s.size() || !isSqlWordChar(s[i + word.size()]);
}

} // namespace

QString ReplaceOrderBy(const QString &sql, const QString &clause)
{
    // Depth counts open round brackets, so the ordering of a subquery or of "over (order by x)" is
    // passed by. Last is the start of the latest match, -1 while there is none.
    int depth = 0;
    int last = -1;
    int i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < sql.size()) {
                if (sql[i] == close) {
                    // A doubled quote stays inside the literal.
                    if (close != QLatin1Char(']') && i + 1 < sql.size() && sql[i + 1] == close) {
                        // In 'it''s' the pair in the middle is stepped over as one; ending the
                        // literal there would make the rest of it read as SQL.
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
            continue;
        }
        if (sql.mid(i, 2) == QLatin1String("--") || sql.mid(i, 2) == QLatin1String("/*")) {
            i = skipSqlBlanks(sql, i);
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // A stray closing bracket must not take the depth below 0, or a later top-level ORDER
            // BY would fail the depth == 0 test.
            depth = std::max(0, depth - 1);
        } else if (isSqlWordChar(c)) {
            const bool wordStart = i == 0 || !isSqlWordChar(sql[i - 1]);
            if (wordStart && depth == 0 && sqlWordAt(sql, i, QLatin1String("order"))) {
                const int by = skipSqlBlanks(sql, i + 5);
                if (by > i + 5 && sqlWordAt(sql, by, QLatin1String("by")))
                    last = i;
            }
            // The whole word is passed at once, so the tail of "reorder" is not tested as a word
            // of its own.
            while (i < sql.size() && isSqlWordChar(sql[i]))
                ++i;
            continue;
        }
        ++i;
    }
    // Everything from the match on goes, not just the sort columns. "select a from t order by 1"
    // has its match at 16, so "select a from t " stays and Clause follows it.
    return (last < 0 ? sql : sql.left(last)) + clause;
}

QString JournalOrderClause(int ordinal, const QString &direction)
{
    // The leading blank lets the clause be appended straight to a statement, and the CRLF parts
    // the number from a Direction without blanks: 3 and "desc" give "order by 3", then "desc" on
    // the next line.
    return QStringLiteral(" order by ") + QString::number(ordinal) + QStringLiteral("\r\n") + direction;
}

bool SetJournalMark(mrl::db::Database db, int recNo, bool mark)
{
    // Success is judged by the procedure's own row count; an empty count reads as 0 and so as
    // False.
    return mrl::db::callProcedure(db, QStringLiteral("I_SET_OTMETKA"),
                                  {{"table", QStringLiteral("SCL_MOVE")}, {"key", recNo}, {"value", mark}})
               .output(QStringLiteral("rows"))
               .toInt() > 0;
}

QString JournalCorrectionRight(const QString &kind)
{
    // Trimmed, so a kind padded with blanks still finds its right.
    const QString k = kind.trimmed();
    if (k == QStringLiteral("С"))
        return QStringLiteral("CORR_SHET_DAY");
    if (k == QStringLiteral("П"))
        return QStringLiteral("CORR_PRIH_DAY");
    if (k == QStringLiteral("Б"))
        return QStringLiteral("CORR_SBOR_DAY");
    if (k == QStringLiteral("Р"))
        return QStringLiteral("CORR_RASH_DAY");
    return QString();
}

bool IsReportOrgRow(const QString &name)
{
    // Positions count from 0, so 198 is character 199. A name too short to reach it yields an
    // empty piece and False.
    return name.mid(198, 2) == QLatin1String("!_");
}

bool IsReportArticleRow(const QString &name, const QString &code)
{
    // Five characters are the length of "ИТОГО", so a total with more text after the word is still
    // caught. The comparison is case-sensitive.
    const QString n = name.trimmed().left(5);
    const QString c = code.trimmed().left(5);
    return n != QStringLiteral("ИТОГО") && c != QStringLiteral("ИТОГО") && c != QLatin1String("_____")
        && !code.trimmed().isEmpty();
}

QStringList JournalPrintHeaderLines(const TJournalPrintHeader &h)
{
    QStringList lines;
    if (h.card) {
        lines << QStringLiteral("КАРТОЧКА СКЛАДСКОГО УЧЕТА");
        if (h.cardFound) {
            lines << QStringLiteral("Наименование товара: ") + h.name
                  << QStringLiteral("Артикул товара: ") + h.article
                  << QStringLiteral("Остаток на начало:") + FormatQty(0, 128, h.opening) + QLatin1Char(' ')
                         + h.unit.trimmed()
                  << QStringLiteral("Остаток на конец: ") + FormatQty(0, 128, h.closing) + QLatin1Char(' ')
                         + h.unit.trimmed()
                  << QStringLiteral("Учетная цена ") + FormatSum(0, 128, h.accountingPrice);
        } else {
            lines << QStringLiteral("Товар неизвестен");
        }
    } else {
        lines << h.mainCaption;
    }
    // The status line follows either kind of header. Empty labels keep their commas: four of them
    // print as ",,,".
    if (h.statusShown)
        lines << h.labels.join(QLatin1Char(','));
    return lines;
}

mrl::db::Params OpeningBalanceParams(const TOpeningBalanceInputs &in)
{
    mrl::db::Params p;
    // Both names go in as null first, so the procedure is given both; at most one gets a value
    // below.
    p.insert(QStringLiteral("S_ID"), QVariant());
    p.insert(QStringLiteral("str_id"), QVariant());
    if (!in.allWarehouses && in.warehouses.size() == 1) {
        p.insert(QStringLiteral("S_ID"), in.warehouses.first());
    } else if (!in.allWarehouses) {
        // Commas on both ends put each id between two of them, so 7 can be told from 17. With no
        // warehouse chosen the text is ",", which stays distinct from the null that stands for
        // all.
        QString ids = QStringLiteral(",");
        for (int id : in.warehouses)
            ids += QString::number(id) + QLatin1Char(',');
        p.insert(QStringLiteral("str_id"), ids);
    }
    p.insert(QStringLiteral("cod_artic"), in.article);
    p.insert(QStringLiteral("b_p"), in.byBatch);
    p.insert(QStringLiteral("b_s"), in.byExpiry);
    p.insert(QStringLiteral("date"), in.dateFilter ? QVariant(in.date.toString(QStringLiteral("dd.MM.yyyy"))) : QVariant());
    // The batch and expiry values are passed only with their flag on, unlike the date, which goes
    // as null when its filter is off.
    if (in.byBatch)
        p.insert(QStringLiteral("partia"), in.batch);
    if (in.byExpiry) {
        p.insert(QStringLiteral("srok1"), in.expiryFrom.toString(QStringLiteral("dd.MM.yyyy")));
        p.insert(QStringLiteral("srok2"), in.expiryTo.toString(QStringLiteral("dd.MM.yyyy")));
    }
    // The result comes back under this name; GetOpeningBalance reads it after the call.
    p.insert(QStringLiteral("ost"), 0.0);
    return p;
}

double GetOpeningBalance(mrl::db::Database db, const TOpeningBalanceInputs &in)
{
    return mrl::db::callProcedure(db, QStringLiteral("I_GET_NACH_OST"), OpeningBalanceParams(in))
        .output(QStringLiteral("ost"))
        .toDouble();
}

QString StockCardDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yy"));
}

QList<TStockCardRow> StockCardRows(mrl::data::DataSet &lines, double opening)
{
    QList<TStockCardRow> rows;
    double balance = opening;
    // Looked up once for all rows. Without the column the quantities print empty and the balance
    // stays at the opening value.
    const mrl::data::Field *qty = lines.findField(QStringLiteral("KOLC_PREDM"));
    for (int r = 0; r < lines.rowCount(); ++r) {
        const mrl::data::RowView v = lines.rowView(r);
        TStockCardRow row;
        row.number = r + 1;
        row.date = StockCardDate(v.value(QStringLiteral("DATE_PREDM")).toDate());
        row.document = v.value(QStringLiteral("NUMDOCM_PR")).toString() + v.value(QStringLiteral("NUMDCM_DOP")).toString();
        row.organisation = v.value(QStringLiteral("ORGANIZNKL")).toString();
        const QVariant q = qty ? v.value(*qty) : QVariant();
        const QString text = qty ? qty->formatValue(q) : q.toString();
        const QString kind = v.value(QStringLiteral("TYPDOCM_PR")).toString().trimmed();
        if (kind == QStringLiteral("П")) {
            row.receipt = text;
            balance += q.toDouble();
        } else if (kind != QStringLiteral("С")) {
            // A bill falls through both branches, yet its row still shows the balance. From 10, a
            // "П" of 5 gives 15, a "С" of 3 leaves 15 and a "Р" of 4 gives 11.
            row.issue = text;
            balance -= q.toDouble();
        }
        // Rounded back into the running value, so binary remainders do not pile up from row to
        // row: 0.3 less 0.1 three times would otherwise end near -2.8e-17 instead of 0.
        balance = std::round(balance * 1e10) / 1e10;
        row.balance = FormatQty(20, 128, balance).trimmed();
        rows << row;
    }
    return rows;
}

} // namespace tvrx
