/*
 * Units of a document's goods are matched with serial numbers, which are stored in the lines as
 * lots. A scanned text is normalised, looked up among the stocked lots of the goods in the
 * summary, and then written to one unit of a line that has no lot yet. The summary is a count
 * derived from the lines and does not follow their changes by itself, so refresh is needed after a
 * unit is taken or given back. Undo steps are kept apart as plain strings, and giving units back
 * to the lines is a separate call.
 */
#include "tvrx_cs/dialogs/model/SerialNumbers.h"

#include "tvrx_cs/dialogs/model/LotPicking.h"
#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

#include <QDir>
#include <QFileInfo>

namespace tvrx {

using mrl::db::SqlCondition;

namespace {

// The no-break space separates the fields of an undo entry, so ordinary spaces inside an article
// do not split it.
const QChar kSerialSep(0x00A0);

// Reads a cell of any row without moving the current one. A column the dataset lacks gives an
// invalid QVariant, which callers see as an empty text or 0.
QVariant serialRowValue(const mrl::data::DataSet &lines, int row, const char *name)
{
    const mrl::data::Field *f = lines.findField(QLatin1String(name));
    return f ? lines.rowValue(row, f->slot()) : QVariant();
}

// The mark for "no batch" comes back as an empty text, so callers need only isEmpty to find a line
// that is free for a number.
QString serialLot(const mrl::data::DataSet &lines, int row)
{
    const QVariant v = serialRowValue(lines, row, "PARTIA");
    return LineHasNoBatch(v) ? QString() : v.toString().trimmed();
}

bool serialGoods(const mrl::data::DataSet &lines, int row, const QString &article, int warehouse)
{
    return serialRowValue(lines, row, "NAME_PREDM").toString() == article
           && serialRowValue(lines, row, "ID_SCLAD").toInt() == warehouse;
}

// Cuts a date with time down to its day, so that expiries of either type can be compared. A
// missing expiry gives an invalid QDate, and two invalid dates are equal, so lots without expiry
// match each other.
QDate serialDay(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

} // namespace

bool SerialLineNumbered(const QString &lot, const QString &okdp)
{
    return !LineHasNoBatch(lot) || okdp.trimmed().toUpper() == QStringLiteral("БЕЗ ПАРТИЙ");
}

bool SerialNumbersMissing(const mrl::data::DataSet &lines)
{
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        if (!SerialLineNumbered(serialRowValue(lines, row, "PARTIA").toString(),
                                serialRowValue(lines, row, "OKDP_ARTIC").toString()))
            return true;
    return false;
}

// Rebuilds the whole summary in the order in which the goods first appear in the lines.
void TSerialSummary::fill(const mrl::data::DataSet &lines)
{
    rows.clear();
    singleWarehouse = lines.rowCount() > 0 ? serialRowValue(lines, 0, "ID_SCLAD").toInt() : 0;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString article = serialRowValue(lines, row, "NAME_PREDM").toString();
        const int warehouse = serialRowValue(lines, row, "ID_SCLAD").toInt();
        // Once two lines differ, the value stays 0: warehouses 3, 3, 5 give 0, and so does a later
        // return to 3.
        if (warehouse != singleWarehouse)
            singleWarehouse = 0;
        TSerialSummaryRow *r = find(article, warehouse);
        if (!r) {
            rows.append({article, serialRowValue(lines, row, "NAMEtovar").toString(), warehouse});
            // The pointer is taken after the append, because appending may move the rows in
            // memory.
            r = &rows.last();
        }
        const double qty = serialRowValue(lines, row, "KOLC_PREDM").toDouble();
        r->units += qty;
        if (SerialLineNumbered(serialRowValue(lines, row, "PARTIA").toString(),
                               serialRowValue(lines, row, "OKDP_ARTIC").toString()))
            r->numbered += qty;
    }
}

// Counts from zero rather than adding a difference, so repeated calls do no harm. Goods without a
// summary row are ignored; a row whose lines are all gone stays with 0 units and counts as
// complete.
void TSerialSummary::refresh(const mrl::data::DataSet &lines, const QString &article, int warehouse)
{
    TSerialSummaryRow *r = find(article, warehouse);
    if (!r)
        return;
    r->units = r->numbered = 0;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (!serialGoods(lines, row, article, warehouse))
            continue;
        const double qty = serialRowValue(lines, row, "KOLC_PREDM").toDouble();
        r->units += qty;
        if (SerialLineNumbered(serialRowValue(lines, row, "PARTIA").toString(),
                               serialRowValue(lines, row, "OKDP_ARTIC").toString()))
            r->numbered += qty;
    }
}

// An empty summary gives true. Rows are compared with the small tolerance of complete(), since
// sums of fractional quantities may differ in the last digits.
bool TSerialSummary::allNumbersSet() const
{
    for (const TSerialSummaryRow &r : rows)
        if (!r.complete())
            return false;
    return true;
}

// The result points into rows and holds only until rows is changed; nullptr means the goods are
// not in the summary.
TSerialSummaryRow *TSerialSummary::find(const QString &article, int warehouse)
{
    for (TSerialSummaryRow &r : rows)
        if (r.article == article && r.warehouse == warehouse)
            return &r;
    return nullptr;
}

QString ScannedSerialNumber(const QString &text, int checkOkdp)
{
    QString number = text.trimmed().toUpper();
    // The end of a long code is kept: a scan of 24 characters loses its first four. Trimming comes
    // earlier, so blanks at the edges do not count towards the 20.
    if (number.size() > 20)
        number = number.right(20);
    return checkOkdp == 2 ? FixKeyboardLayout(number) : number;
}

std::optional<TSerialLot> FindSerialLot(mrl::db::Database db, const QString &number, const TSerialSummary &summary,
                                        QString &refusal)
{
    SqlCondition where;
    where.add(SqlCondition::equals(QStringLiteral("PARTIA"), number, QStringLiteral("num")));
    where.add(SqlCondition::text(QStringLiteral("OSTATOK > 0")));
    // With one warehouse, a list of articles is enough. With several, each article must be tied to
    // its own warehouse, otherwise article A of warehouse 1 would also be found in warehouse 2,
    // where the document does not have it.
    if (summary.singleWarehouse != 0) {
        QVariantList articles;
        for (const TSerialSummaryRow &r : summary.rows)
            articles << r.article;
        where.add(SqlCondition::equals(QStringLiteral("ID_SCLAD"), summary.singleWarehouse, QStringLiteral("sclad")));
        where.add(SqlCondition::in(QStringLiteral("ARTICUL"), articles, QStringLiteral("art")));
    } else {
        std::vector<SqlCondition> pairs;
        // An empty summary has singleWarehouse 0 and no pairs; the condition "1 = 0" then makes
        // the query return nothing instead of lots of any goods.
        for (const TSerialSummaryRow &r : summary.rows)
            pairs.push_back(SqlCondition::allOf({SqlCondition::equals(QStringLiteral("ARTICUL"), r.article, QStringLiteral("art")),
                                                 SqlCondition::equals(QStringLiteral("ID_SCLAD"), r.warehouse, QStringLiteral("sclad"))}));
        where.add(pairs.empty() ? SqlCondition::text(QStringLiteral("1 = 0")) : SqlCondition::anyOf(pairs));
    }
    mrl::db::Params params;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT ARTICUL, ID_SCLAD, SROK, OSTATOK FROM SCL_SROK WHERE ") + where.render(db.dialect(), params),
           params);
    QList<TSerialLot> found;
    while (q.next())
        found.append({q.value(0).toString(), q.value(1).toInt(), q.value(2), q.value(3).toDouble()});
    if (found.isEmpty()) {
        refusal = QStringLiteral("Товар отсутствует в исходном документе или на складе!");
        return std::nullopt;
    }
    // The same number may stand in stock for two articles, two warehouses or two expiries; none is
    // picked on the user's behalf.
    if (found.size() > 1) {
        refusal = QStringLiteral("Неоднозначность!");
        return std::nullopt;
    }
    return found.first();
}

// The lines are scanned to the end before anything is changed, so a refusal leaves the document as
// it was.
bool TakeSerialUnit(mrl::data::DataSet &lines, const TSerialLot &lot, const QString &number, QString &refusal)
{
    const QDate expiry = serialDay(lot.expiry);
    int free = -1;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (!serialGoods(lines, row, lot.article, lot.warehouse))
            continue;
        const QString has = serialLot(lines, row);
        // A number counts as a duplicate only together with its expiry; the same number with
        // another day is accepted.
        if (has == number && serialDay(serialRowValue(lines, row, "SROK_GODN")) == expiry) {
            refusal = QStringLiteral("Партия уже в документе!");
            return false;
        }
        // The first free line is remembered but the loop goes on, because a duplicate may still
        // follow further down.
        if (free < 0 && has.isEmpty() && serialRowValue(lines, row, "KOLC_PREDM").toDouble() > 0)
            free = row;
    }
    if (free < 0) {
        refusal = QStringLiteral("Все партии уже заданы!");
        return false;
    }
    lines.setCurrentRow(free);
    const double qty = LineFieldNumber(lines, "KOLC_PREDM");
    // With 5 units, the copy is posted with 4 and the original line is written down to 1, so the
    // total of the goods does not change.
    if (qty > 1) {
        // The rest stays without a number on a line of its own after this one.
        TLotPicking(TLotPickContext{}).CopyLineForNextLot(lines);
        WriteLineFieldIfAny(lines, "KOLC_PREDM", qty - 1);
        lines.post();
        // The copy became the current line; the original still has the index free, as the copy
        // stands after it.
        lines.setCurrentRow(free);
    }
    lines.edit();
    WriteLineFieldIfAny(lines, "KOLC_PREDM", 1.0);
    WriteLineFieldIfAny(lines, "PARTIA", number);
    WriteLineFieldIfAny(lines, "SROK_GODN", expiry.isValid() ? QVariant(expiry) : QVariant());
    WriteLineFieldIfAny(lines, "PART_OST", lot.stock);
    lines.post();
    return true;
}

// Works on the first line with this lot and expiry and the first line of the same goods without a
// lot. The caller should use the returned quantity, which may differ from the one asked for.
double UndoSerialUnit(mrl::data::DataSet &lines, const QString &article, int warehouse, const QString &number,
                      const QDate &expiry, double quantity)
{
    int lotRow = -1, freeRow = -1;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (!serialGoods(lines, row, article, warehouse))
            continue;
        const QString has = serialLot(lines, row);
        if (lotRow < 0 && has == number && serialDay(serialRowValue(lines, row, "SROK_GODN")) == expiry)
            lotRow = row;
        else if (freeRow < 0 && has.isEmpty())
            freeRow = row;
    }
    // Zero means that no such lot line was found and nothing was changed.
    if (lotRow < 0)
        return 0;
    lines.setCurrentRow(lotRow);
    const double lotQty = LineFieldNumber(lines, "KOLC_PREDM");
    // With no line to add to, the lot line itself becomes the free one. It does so with its whole
    // quantity, whatever amount was asked for.
    if (freeRow < 0) {
        lines.edit();
        WriteLineFieldIfAny(lines, "PARTIA", QString(kNoBatchMark));
        WriteLineFieldIfAny(lines, "SROK_GODN", QVariant());
        lines.post();
        return lotQty;
    }
    double back = quantity;
    // A request above the line's quantity is cut to it: asking for 3 of a line with 2 deletes the
    // line and returns 2.
    if (quantity >= lotQty) {
        back = lotQty;
        lines.deleteRecord();
        // Deleting moves the later rows up by one: with the lot in row 2 and the free line in row
        // 5, the free line is now row 4.
        if (freeRow > lotRow)
            --freeRow;
    } else {
        lines.edit();
        WriteLineFieldIfAny(lines, "KOLC_PREDM", lotQty - quantity);
        lines.post();
    }
    lines.setCurrentRow(freeRow);
    lines.edit();
    WriteLineFieldIfAny(lines, "KOLC_PREDM", LineFieldNumber(lines, "KOLC_PREDM") + back);
    lines.post();
    return back;
}

// An entry is warehouse, article and then three fields for each number, every field closed by the
// separator. As the prefix ends with a separator too, article "AB" is not taken for "ABC".
void TSerialUndo::record(bool first, int warehouse, const QString &article, const Item &item)
{
    const QString prefix = QString::number(warehouse) + kSerialSep + article + kSerialSep;
    const QString text = item.lot + kSerialSep + item.expiryText + kSerialSep + item.quantityText + kSerialSep;
    if (!first && !m_entries.isEmpty() && m_entries.last().startsWith(prefix))
        m_entries.last() += text;
    else
        m_entries << prefix + text;
}

// Removes the newest entry and splits it back into a step; with no entries the step is empty, with
// warehouse 0.
TSerialUndo::Step TSerialUndo::takeLast()
{
    Step step;
    if (m_entries.isEmpty())
        return step;
    QStringList parts = m_entries.takeLast().split(kSerialSep);
    // The closing separator leaves an empty last part. Without it, two numbers give 8 parts, and
    // the loop reads items at 2 and 5.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    step.warehouse = parts.value(0).toInt();
    step.article = parts.value(1);
    for (int i = 2; i + 2 < parts.size(); i += 3)
        step.items.append({parts.value(i), parts.value(i + 1), parts.value(i + 2)});
    return step;
}

// A file that does not exist yet still gives its path, so a result with text does not mean there
// is something to read.
QString SerialImportFile(const QString &clientFolder)
{
    const QDir folder(clientFolder);
    const QString path = folder.filePath(QStringLiteral("z__ps__"));
    const QFileInfo info(path);
    if (info.exists()) {
        const QString real = info.canonicalFilePath();
        // Both sides are resolved through links, so a client folder that is itself reached by a
        // link still matches its own file. The comparison is with the direct parent, so a target
        // in a subfolder gives an empty result as well.
        const QString root = QFileInfo(clientFolder).canonicalFilePath();
        if (real.isEmpty() || root.isEmpty() || QFileInfo(real).absolutePath() != root)
            return {};
    }
    return path;
}

} // namespace tvrx
