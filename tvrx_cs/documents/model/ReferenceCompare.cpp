/*
 * Compares the entered lines of a page with a reference document and turns the page into the
 * difference between the two. Load groups the reference rows; CheckLine tests one line against
 * them and warns; CompareWithReferenceDoc takes the rows out and works them off against the lines.
 * What then remains is a surplus as a positive quantity and a shortage as a negative one. The
 * comparison uses the loaded rows up, so a later one loads them again, and a failure puts the page
 * back.
 */
#include "tvrx_cs/documents/model/ReferenceCompare.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/ParamDates.h"
#include "server/goods/BatchProcedures.h"

#include "platform/data/Field.h"
#include "platform/db/Query.h"

#include <QMap>

#include <cmath>

namespace tvrx {

namespace {

// Absorbs the error of binary fractions: 0.1 + 0.2 differs from 0.3 by about 5.6e-17 and must
// count as equal.
constexpr double kQuantityEps = 1e-11;

// Load normalizes the batches of the reference in the same way; comparing a raw text with them
// could miss equal batches.
QString referenceLineBatch(const mrl::data::DataSet &lines)
{
    return srv::NormalBatch(lines.fieldByName(QStringLiteral("PARTIA")).asString());
}

QDate referenceLineExpiry(const mrl::data::DataSet &lines)
{
    return lines.fieldByName(QStringLiteral("SROK_GODN")).asDate();
}

// Article without regard to case and warehouse must agree in either mode; batch and expiry count
// only with compParty.
bool rowMatchesLine(const TReferenceRow &row, const mrl::data::DataSet &lines, bool compParty)
{
    if (row.article.compare(lines.fieldByName(QStringLiteral("NAME_PREDM")).asString().trimmed(), Qt::CaseInsensitive)
            != 0
        || row.warehouse != lines.fieldByName(QStringLiteral("ID_SCLAD")).asInteger())
        return false;
    return !compParty || (row.batch == referenceLineBatch(lines) && row.expiry == referenceLineExpiry(lines));
}

// The page's lines as they were, to put back when the comparison breaks off.
class TComparedLinesBackup {
public:
    // Copies the values row by row without moving the current row. Calculated fields are copied
    // too, so that position i of a row still belongs to field i in restore.
    explicit TComparedLinesBackup(mrl::data::DataSet &lines) : m_lines(lines)
    {
        for (int row = 0; row < lines.rowCount(); ++row) {
            QVariantList values;
            for (const mrl::data::Field *f : lines.fields())
                values << lines.rowValue(row, f->slot());
            m_rows.push_back(values);
        }
        m_current = lines.currentRow();
    }

    // Rebuilds the table instead of undoing single changes, since a broken-off comparison may have
    // altered, added and deleted lines. A pending edit is cancelled first so that it is not posted
    // on the way.
    void restore()
    {
        if (m_lines.isEditing())
            m_lines.cancel();
        while (!m_lines.isEmpty()) {
            m_lines.first();
            m_lines.deleteRecord();
        }
        const QList<mrl::data::Field *> fields = m_lines.fields();
        for (const QVariantList &values : m_rows) {
            m_lines.append();
            for (int i = 0; i < fields.size(); ++i) {
                mrl::data::Field &f = *fields[i];
                // A calculated field gets its value from the others and is not written.
                if (f.isCalculated())
                    continue;
                // Read-only fields have to be opened for the write; each gets its former setting
                // back.
                const bool readOnly = f.isReadOnly();
                f.setReadOnly(false);
                f.setValue(values[i]);
                f.setReadOnly(readOnly);
            }
            m_lines.post();
        }
        if (m_current >= 0 && m_current < m_lines.rowCount())
            m_lines.setCurrentRow(m_current);
    }

private:
    mrl::data::DataSet &m_lines;
    std::vector<QVariantList> m_rows;
    int m_current = -1;
};

void setQuantity(mrl::data::DataSet &lines, double quantity)
{
    lines.edit();
    lines.fieldByName(QStringLiteral("KOLC_PREDM")).setValue(quantity);
    lines.post();
}

} // namespace

// The new rows are built aside and replace the old ones only at the end, so a failing query leaves
// the loaded reference unchanged.
void TReferenceDoc::Load(mrl::db::Database db, int docId, bool compParty)
{
    std::vector<TReferenceRow> rows;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT NAME_PREDM, ID_SCLAD, KOLC_PREDM, PARTIA, SROK FROM SCL_MOVE WHERE UNICUM_NUM = :u"),
           {{"u", docId}});
    // Grouped here: the batch and expiry of a row without batch comparison
    // is the greatest "batch, U+00A0, dd.mm.yyyy" of its goods.
    QMap<QString, std::size_t> index;
    QMap<std::size_t, QString> lotKeys;
    while (q.next()) {
        TReferenceRow line{q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toDouble(),
                           srv::NormalBatch(q.value(3).toString()), srv::DateOfValue(q.value(4))};
        // Compared as text below, so within one batch the day of the expiry decides before month
        // and year.
        const QString lotText = line.batch + QChar(0xA0) + (line.expiry.isValid() ? line.expiry.toString(QStringLiteral("dd.MM.yyyy")) : QString());
        // Upper case puts spellings of one article together. The null character keeps the parts
        // apart: without it article "A1" in warehouse 2 and article "A" in warehouse 12 would both
        // give "A12".
        QString key = line.article.toUpper() + QChar(0) + QString::number(line.warehouse);
        if (compParty)
            key += QChar(0) + lotText;
        const auto found = index.constFind(key);
        if (found == index.constEnd()) {
            index.insert(key, rows.size());
            lotKeys.insert(rows.size(), lotText);
            rows.push_back(line);
            continue;
        }
        TReferenceRow &row = rows[*found];
        // Rows of one group add up: 3 and 4.5 become 7.5.
        row.quantity += line.quantity;
        // Batch and expiry change together, so the pair shown comes from one real row. With
        // compParty the lot is part of the key and cannot differ within a group.
        if (!compParty && lotText > lotKeys.value(*found)) {
            lotKeys.insert(*found, lotText);
            row.batch = line.batch;
            row.expiry = line.expiry;
        }
    }
    // CompareWithReferenceDoc searches the rows and reports missing goods in this order.
    std::sort(rows.begin(), rows.end(), [](const TReferenceRow &a, const TReferenceRow &b) {
        const int c = a.article.compare(b.article, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        if (a.warehouse != b.warehouse)
            return a.warehouse < b.warehouse;
        if (a.batch != b.batch)
            return a.batch < b.batch;
        return a.expiry < b.expiry;
    });
    m_rows = std::move(rows);
    m_compParty = compParty;
    m_loaded = true;
    // A newly loaded reference warns again even if the warnings were stopped for the previous one.
    m_stopWarnings = false;
}

// Hands the rows over and marks the reference as not loaded, so CheckLine accepts lines until the
// next Load.
std::vector<TReferenceRow> TReferenceDoc::take()
{
    m_loaded = false;
    return std::move(m_rows);
}

// True when no reference is loaded or the line does not exceed its row. Otherwise false, with a
// message that tells goods missing from the reference from goods entered in excess.
bool TReferenceDoc::CheckLine(const mrl::data::DataSet &lines)
{
    if (!m_loaded)
        return true;
    const double quantity = lines.fieldByName(QStringLiteral("KOLC_PREDM")).asFloat();
    const TReferenceRow *found = nullptr;
    for (const TReferenceRow &row : m_rows)
        if (rowMatchesLine(row, lines, m_compParty)) {
            found = &row;
            break;
        }
    // Against 10 in the reference, 8 and 10 pass while 12 is reported; entering less is no error
    // here.
    if (found && quantity - found->quantity < kQuantityEps)
        return true;
    // The answer for all silences only the message; the result stays false.
    if (m_stopWarnings)
        return false;
    const QString lot = m_compParty ? QStringLiteral(",партия %1,срок %2")
                                          .arg(referenceLineBatch(lines), referenceLineExpiry(lines).toString(QStringLiteral("dd.MM.yyyy")))
                                    : QString();
    const QString name = lines.fieldByName(QStringLiteral("nametovar")).asString();
    const QString article = lines.fieldByName(QStringLiteral("NAME_PREDM")).asString();
    const QString text = found ? QStringLiteral("Товара %1(арт.%2%3) в эталонном документе меньше!").arg(name, article, lot)
                               : QStringLiteral("Товар %1(арт.%2%3) отсутствует в эталонном документе!").arg(name, article, lot);
    if (AskEntry({text, TPromptKind::Warning, {AnswerOk, AnswerAll}}) == AnswerAll)
        m_stopWarnings = true;
    return false;
}

// Returns true when nothing remains on the page. The lines themselves are rewritten, so after
// false they hold the differences and no longer the entered quantities.
bool CompareWithReferenceDoc(mrl::data::DataSet &lines, TReferenceDoc &reference, mrl::db::Database db, int docId,
                             bool compParty, const TReferenceCompareHooks &hooks, bool &saved)
{
    if (!reference.isLoaded())
        reference.Load(db, docId, compParty);
    // Taken from the loaded reference and not from the argument: one loaded earlier keeps its own
    // document and way of grouping, and docId and compParty are then not used.
    const bool byLot = reference.compParty();
    // The rows are gone from the reference from here on, also when the comparison fails later.
    std::vector<TReferenceRow> open = reference.take();
    TComparedLinesBackup before(lines);
    const bool savedBefore = saved;
    bool matched = false;
    lines.disableControls();
    try {
        for (lines.first(); !lines.eof(); lines.next()) {
            const double entered = lines.fieldByName(QStringLiteral("KOLC_PREDM")).asFloat();
            auto row = std::find_if(open.begin(), open.end(),
                                    [&](const TReferenceRow &r) { return rowMatchesLine(r, lines, byLot); });
            // Goods without an open row keep their full quantity as a surplus. This includes
            // further lines of goods whose row has been used up.
            if (row == open.end())
                continue;
            // What the reference still has open after this line. With 10 in the reference and
            // lines of 4 and 8, the first leaves 6 open and becomes 0; the second gives -2, keeps
            // 2 as the surplus and closes the row.
            double d = row->quantity - entered;
            if (d < kQuantityEps) {
                if (d > -kQuantityEps)
                    d = 0;
                lines.edit();
                lines.fieldByName(QStringLiteral("KOLC_PREDM")).setValue(-d);
                // Without batch comparison the line that closes the row takes over its batch and
                // expiry; empty ones are stored as null.
                if (!byLot) {
                    lines.fieldByName(QStringLiteral("PARTIA")).setValue(row->batch.isEmpty() ? QVariant() : QVariant(row->batch));
                    lines.fieldByName(QStringLiteral("SROK_GODN"))
                        .setValue(row->expiry.isValid() ? QVariant(row->expiry) : QVariant());
                }
                lines.post();
                open.erase(row);
            } else {
                row->quantity = d;
                setQuantity(lines, 0);
            }
        }
        // Added after the walk, which would otherwise visit the new lines too. The rest of an open
        // row goes in negative: 6 still missing becomes -6.
        for (const TReferenceRow &row : open)
            if (hooks.addLine)
                hooks.addLine(row, -row.quantity);
        // Backwards, so that a deletion does not shift the rows still to be visited. Lines entered
        // with a quantity of 0 go as well.
        for (int r = lines.rowCount() - 1; r >= 0; --r) {
            lines.setCurrentRow(r);
            if (std::abs(lines.fieldByName(QStringLiteral("KOLC_PREDM")).asFloat()) < kQuantityEps)
                lines.deleteRecord();
        }
        matched = lines.isEmpty();
        if (matched)
            InformEntry(QStringLiteral("Введенные товары соответствуют эталонному документу"));
        saved = true;
    } catch (...) {
        // The lines are put back while the controls are still off; the totals follow because they
        // have to match the restored lines. Then the error goes on to the caller.
        before.restore();
        saved = savedBefore;
        lines.enableControls();
        if (hooks.recalcTotals)
            hooks.recalcTotals();
        throw;
    }
    lines.enableControls();
    if (hooks.recalcTotals)
        hooks.recalcTotals();
    return matched;
}

} // namespace tvrx
