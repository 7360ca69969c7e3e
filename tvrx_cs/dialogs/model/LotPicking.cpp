/*
 * Turns one document line into several, one per lot or warehouse, and folds such lines back into
 * one. Picking asks the context's rows callback for offers, writes the first into the current line
 * and each later one into a copy inserted below it, until the quantity is covered. Incoming lines
 * are instead split into serial lots, whose numbers run on, are generated or come from a file.
 * Both routes use the same copying step and post each line before starting the next. Everything
 * works on the table's current row, so row position and the order of edit, write and post matter;
 * the shortage flag is the one state that changes between calls.
 */
#include "tvrx_cs/dialogs/model/LotPicking.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Db.h"

#include <cmath>

namespace tvrx {

using mrl::data::DataSet;

namespace {

// Amounts that belong to the line's whole quantity: splitting shares them out in proportion and
// merging adds them up, while BALL1 .. BALL5 of the goods data are copied unchanged.
constexpr const char *kBalls[] = {"BALLS1", "BALLS2", "BALLS3", "BALLS4"};

// The goods data a line for the next lot takes over.
constexpr const char *kGoodsFields[] = {
    "Num_PREDM",   "NameTovar",   "Cena_PREDM", "Nacenka",     "CENA_NACEN", "CENA_VALUT",  "CENA_NACEN_VALT",
    "CodValut",    "SvobOstatok", "NALOG1_PROC", "NALOG2_PROC", "primaryNal1", "primaryNal2", "UCH_CENA",
    "UCH_VALT",    "TVR_ACT",     "BUH_SCHET",  "FASOVKA",     "EDIN_IZMER", "NDS_TORGN",   "CENA_ROZN",
    "DOP2_ARTIC",  "DOP3_ARTIC",  "EDIN_RZM",   "DLINA_ARTIC", "SHIRIN_ART", "VYSOTA_ART",  "VES_EDINIC",
    "OKDP_ARTIC",  "ID_SCLAD",    "NAME_SCLAD", "NAL_PROD",    "BALL5",      "BALL1",       "BALL2",
    "BALL3",       "BALL4",       "MIN_PARTIA", "POSTAV",      "NGROUP_TVR", "NGROUP_TV2",  "NGROUP_TV3",
    "NGROUP_TV4",  "NGROUP_TV5",  "NGROUP_TV6", "PRIZN_SK",    "SKID_TXT",   "TIP_TOVR",    "NAME_PREDM",
    "memo_NAME"};

// True when either of the two lowest bits of TVR_ACT is set: 5 gives 1 and passes, 4 gives 0 and
// does not.
bool testsStock(const DataSet &lines)
{
    return (int(LineFieldNumber(lines, "TVR_ACT")) & 3) != 0;
}

// Brings each way of saying "no lot" to the one mark and trims the rest, so that two lots can be
// compared directly.
QVariant noBatchOr(const QVariant &batch)
{
    return LineHasNoBatch(batch) ? QVariant(QString(kNoBatchMark)) : QVariant(batch.toString().trimmed());
}

// A missing field and a null one both give an invalid date, which compares equal to the invalid
// expiry of an offered row without one.
QDate lineExpiry(const DataSet &lines)
{
    const mrl::data::Field *f = lines.findField(QStringLiteral("SROK_GODN"));
    return f && !f->isNull() ? f->asDate() : QDate();
}

} // namespace

// The rows keep the procedure's order, which matters: the picking loop fills the line from the
// first row on.
QList<TLotRow> QueryLotRows(mrl::db::Database db, const TLotPickParams &params, const QString &counterparty)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("A_POTBOR_PARTIA"),
                                                         {{"@ID_SCLAD", params.idSclad},
                                                          {"@ARTICUL", params.article},
                                                          {"@KOLVO", params.quantity},
                                                          {"@STRATEGY", params.strategy},
                                                          {"@MaloTovar", false},
                                                          {"@DateDoc", params.dateDoc},
                                                          {"@S50p", counterparty}});
    QList<TLotRow> rows;
    const mrl::db::ResultTable &t = r.resultSet();
    for (int i = 0; i < t.rowCount(); ++i) {
        const auto v = [&](const char *name) { return t.value(i, QString::fromLatin1(name)); };
        TLotRow row;
        row.quantity = v("KOLVO").toDouble();
        row.batch = v("PARTIA");
        row.expiry = v("SROK").toDate();
        row.balance = v("OSTATOK").toDouble();
        row.n1 = v("N1");
        row.n2 = v("N2");
        row.n3 = v("N3");
        row.n4 = v("N4");
        row.n7 = v("N7");
        row.n8 = v("N8");
        row.n9 = v("N9");
        row.n10 = v("N10");
        row.s50p = v("S50P").toString();
        row.s75p = v("S75P").toString();
        row.s100p = v("S100P").toString();
        row.note = v("PPRIM").toString();
        rows << row;
    }
    return rows;
}

// Both fields are written in either case, so a customs number left from an earlier lot does not
// survive a note without the mark. The mark itself goes into neither field, and the number is cut
// to 255 characters.
void SplitLotNote(DataSet &lines, const QString &note)
{
    const qsizetype at = note.indexOf(kNoBatchMark);
    WriteLineFieldIfAny(lines, "PPRIM", at < 0 ? note : note.left(at));
    WriteLineFieldIfAny(lines, "N_GTD", at < 0 ? QString() : note.mid(at + 1).left(255));
}

// The first three contracts are tried in order before DefContr is looked at, so a match there wins
// over the default PP4. Empty contracts are skipped; otherwise a document without a contract would
// match an unfilled one.
QString ContractPriceColumn(const TLotPickContext &c)
{
    for (int i = 0; i < 3; ++i)
        if (!c.contractOfPrice[std::size_t(i)].isEmpty() && c.contractOfPrice[std::size_t(i)] == c.contract)
            return QStringLiteral("PP%1").arg(i + 1);
    if (c.defContr || (!c.contractOfPrice[3].isEmpty() && c.contractOfPrice[3] == c.contract))
        return QStringLiteral("PP4");
    return {};
}

bool LotMaskAccepts(const QString &lot, const QString &mask, int checkOkdp)
{
    // Runs before the exit for an empty mask, so the character limit holds for goods without a
    // mask too.
    if (checkOkdp == 2)
        for (const QChar c : lot)
            if (c.unicode() > 122) {
                ErrorEntry(QStringLiteral("Недопустимый символ ") + c);
                return false;
            }
    const QString m = mask.trimmed();
    if (m.isEmpty())
        return true;
    if (m.toUpper() == QStringLiteral("БЕЗ ПАРТИЙ")) {
        ErrorEntry(QStringLiteral("Товар не должен иметь партий!"));
        return false;
    }
    // For "=8>AB<9" the marks stand at 2 and 5: the text before them is "=8", the prefix "AB" lies
    // between them and the postfix "9" runs to the end.
    const qsizetype gt = m.indexOf(QLatin1Char('>')), lt = m.indexOf(QLatin1Char('<'));
    const qsizetype lengthEnd = gt >= 0 ? gt : lt >= 0 ? lt : m.size();
    QString lengthText = m.left(lengthEnd).trimmed();
    const bool exact = lengthText.startsWith(QLatin1Char('='));
    if (exact)
        lengthText.remove(0, 1);
    bool ok = false;
    const int length = lengthText.toInt(&ok);
    // Without "=" the number is an upper limit: "8" accepts 6 characters and refuses 9, "=8"
    // refuses both. A length part that is no number, as in ">AB", leaves the length unchecked.
    if (ok && (lot.size() > length || (exact && lot.size() != length))) {
        ErrorEntry(QStringLiteral("Недопустимая длина!"));
        return false;
    }
    if (gt >= 0) {
        const qsizetype end = lt > gt ? lt : m.size();
        if (!lot.startsWith(m.mid(gt + 1, end - gt - 1))) {
            ErrorEntry(QStringLiteral("Недопустимый префикс!"));
            return false;
        }
    }
    if (lt >= 0) {
        const qsizetype end = gt > lt ? gt : m.size();
        if (!lot.endsWith(m.mid(lt + 1, end - lt - 1))) {
            ErrorEntry(QStringLiteral("Недопустимый постфикс!"));
            return false;
        }
    }
    return true;
}

// The quantity, the expiry and the lot's own prices are not among the copied fields, so the caller
// has to fill them before posting.
void TLotPicking::CopyLineForNextLot(DataSet &lines)
{
    PostIfEditing(lines);
    // The values are read before the insertion, because afterwards the current row is the new one.
    QList<QVariant> values;
    for (const char *name : kGoodsFields) {
        const mrl::data::Field *f = lines.findField(QLatin1String(name));
        values << (f ? f->value() : QVariant());
    }
    // The insertion is made at the following row, which puts the new line directly below its
    // source; after the last row it becomes an append.
    const int next = lines.currentRow() + 1;
    if (next < lines.rowCount()) {
        lines.setCurrentRow(next);
        lines.insert();
    } else {
        lines.append();
    }
    int i = 0;
    for (const char *name : kGoodsFields)
        WriteLineFieldIfAny(lines, name, values.at(i++));
    WriteLineFieldIfAny(lines, "PARTIA", QString(kNoBatchMark));
}

// Fills an open line from one offered lot. The caller has put the line into edit mode, and writes
// the quantity and posts afterwards.
void TLotPicking::applyLot(DataSet &lines, const TLotRow &row, int strategy)
{
    // Must be worked out before PARTIA and SROK_GODN are overwritten, or the line would be
    // compared with itself.
    const bool changed = m_context.newDocument || noBatchOr(row.batch) != noBatchOr(LineFieldText(lines, "PARTIA")) ||
                         row.expiry != lineExpiry(lines);
    WriteLineFieldIfAny(lines, "PARTIA", noBatchOr(row.batch));
    WriteLineFieldIfAny(lines, "SROK_GODN", row.expiry.isValid() ? QVariant(row.expiry) : QVariant());
    if (changed && testsStock(lines)) {
        WriteLineFieldIfAny(lines, "FactOstatok", row.balance);
        // Called after the lot and expiry are written, since the callback is handed the line and
        // is to see the new lot.
        if (m_context.lotBalance)
            WriteLineFieldIfAny(lines, "SvobOstatok", m_context.lotBalance(lines));
    }
    WriteLineFieldIfAny(lines, "P1", row.n1);
    WriteLineFieldIfAny(lines, "P2", row.n2);
    WriteLineFieldIfAny(lines, "PP1", row.n7);
    WriteLineFieldIfAny(lines, "PP2", row.n8);
    WriteLineFieldIfAny(lines, "PP3", row.n9);
    WriteLineFieldIfAny(lines, "PP4", row.n10);
    WriteLineFieldIfAny(lines, "S50P", row.s50p);
    WriteLineFieldIfAny(lines, "S75P", row.s75p);
    WriteLineFieldIfAny(lines, "S100P", row.s100p);
    SplitLotNote(lines, row.note);
    // A return receipt takes its prices straight from the lot, N7 and N8, and skips the contract
    // rule.
    if (strategy == -3) {
        WriteLineFieldIfAny(lines, "CENA_VALUT", row.n8.toDouble());
        WriteLineFieldIfAny(lines, "Cena_PREDM", row.n7.toDouble());
    } else {
        // Reads back one of the PP1 .. PP4 written above, so those writes have to come first. No
        // matching contract or a zero extra price leaves Cena_PREDM as it was.
        const QString column = ContractPriceColumn(m_context);
        const double price = column.isEmpty() ? 0 : LineFieldNumber(lines, column.toLatin1().constData());
        if (price != 0)
            WriteLineFieldIfAny(lines, "Cena_PREDM", double(RoundDecimals(m_context.priceDigits, price)));
    }
    if (m_context.ucParty) {
        WriteLineFieldIfAny(lines, "UCH_CENA", row.n3.toDouble());
        WriteLineFieldIfAny(lines, "UCH_VALT", row.n4.toDouble());
    }
}

// True means that at least one row was offered, even when the quantity was not covered; shortage()
// tells the two apart. Throws mrl::Abort when the user declines to go on after a shortage, and the
// lines posted by then stay.
bool TLotPicking::PickLotsCore(DataSet &lines, bool interactive)
{
    m_shortage = false;
    const int page = m_context.page;
    if ((page == PageIncoming && !m_context.returnMode) || m_context.serialMode)
        return SplitIntoSerialLots(lines);
    // In an assembly only lines of negative quantity get lots. The sign is taken off for the
    // calculation and put back on writing: -5 is picked as 5 and written as -q.
    if (page == PageAssembly && LineFieldNumber(lines, "KOLC_PREDM") >= 0)
        return false;
    const bool byOrder = page == PageBill && m_context.billByOrder;
    // On a bill page not picked by the order marker, picking by lots is replaced by picking by
    // warehouses.
    const int mode =
        page == PageBill && !byOrder && m_context.mode == PickByLots ? int(PickByWarehouses) : m_context.mode;
    const bool byWarehouse = mode != PickByLots;
    // The mark is added to OKDP_ARTIC by the warehouse branch below, so finding it means the line
    // was already picked and must not be split again.
    if (byWarehouse && LineFieldText(lines, "OKDP_ARTIC").contains(kNoBatchMark))
        return false;
    if ((mode == PickByLots || mode == PickWarehousesForUnpicked) && !LineHasNoBatch(LineFieldText(lines, "PARTIA"))) {
        if (interactive && !byOrder)
            WarnEntry(QStringLiteral("Партия уже задана"));
        return false;
    }
    PostIfEditing(lines);
    const QString article = LineFieldText(lines, "NAME_PREDM");
    const double sign = page == PageAssembly ? -1 : 1;
    const double wanted = sign * LineFieldNumber(lines, "KOLC_PREDM");
    // Read before the loop changes the line, because each share is counted from the original
    // amounts.
    std::array<double, 4> balls{};
    for (std::size_t i = 0; i < balls.size(); ++i)
        balls[i] = LineFieldNumber(lines, kBalls[i]);
    TLotPickParams params = PickLotsParams(int(LineFieldNumber(lines, "ID_SCLAD")), article, wanted,
                                           m_context.methodParty, m_context.podbor8, m_context.operationKind,
                                           m_context.docDate);
    if (byWarehouse) {
        params.strategy = -1;
    } else if (byOrder) {
        params.strategy = -2;
        // With strategy -2 the quantity parameter carries the character code of the order marker
        // instead of an amount: a space goes as 32, an empty marker as 0.
        params.quantity = m_context.orderMarker.isEmpty() ? 0 : m_context.orderMarker.at(0).unicode();
    } else if (page == PageIncoming && m_context.returnMode) {
        params.strategy = -3;
        params.dateDoc = m_context.docDate;
    }
    QList<TLotRow> rows = m_context.rows ? m_context.rows(params) : QList<TLotRow>();
    // A row offering nothing would otherwise become a line of its own with quantity zero.
    rows.removeIf([](const TLotRow &r) { return !(r.quantity > 0); });

    double total = 0;
    // The whole-packs rule may start at the second warehouse and may take
    // the first one by packs.
    qsizetype first = 0;
    double firstQuantity = 0;
    // The first row is skipped when the second can cover everything and either the first cannot or
    // there are at most 10 packs. With a single row "second" is that same row, so nothing is
    // skipped.
    if (mode == PickWarehousesWholePacks && !rows.isEmpty()) {
        const double a = rows.first().balance;
        const qsizetype second = rows.size() > 1 ? 1 : 0;
        const double w = rows.at(second).balance;
        const double packs = LineFieldNumber(lines, "KOLC_PREDM_FAS");
        if (w >= wanted && (wanted > a || packs <= 10)) {
            first = second;
        } else if (w >= wanted && packs > 10) {
            // Over 10 packs with both warehouses sufficient, the first gives whole packs and the
            // next the remainder. For 147 units in 12.25 packs n is 12, the first line takes 12 *
            // 147 / 12.25 = 144 and the second 3.
            const double n = std::round(packs);
            if (std::abs(packs - n) > 1e-11)
                firstQuantity = n * wanted / packs;
        }
    }
    // The first pass fills the original line, each later pass the copy made at the end of the pass
    // before.
    for (qsizetype i = first; i < rows.size(); ++i) {
        const TLotRow &row = rows.at(i);
        lines.edit();
        double q = row.quantity;
        if (byWarehouse) {
            // Picking by warehouses takes what the procedure offers; the other warehouse modes
            // take the whole balance, cut to the need further down.
            q = mode == PickByWarehouses ? row.quantity : row.balance;
            if (i == first && firstQuantity != 0)
                q = firstQuantity;
            WriteLineFieldIfAny(lines, "ID_SCLAD", row.n1);
            WriteLineFieldIfAny(lines, "NAME_SCLAD", row.note);
            WriteLineFieldIfAny(lines, "TEST_FACT", true);
            WriteLineFieldIfAny(lines, "TEST_SVOB", true);
            WriteLineFieldIfAny(lines, "OKDP_ARTIC", LineFieldText(lines, "OKDP_ARTIC") + kNoBatchMark);
            if (testsStock(lines)) {
                WriteLineFieldIfAny(lines, "FactOstatok", row.balance);
                WriteLineFieldIfAny(lines, "SvobOstatok", row.quantity);
            }
        } else {
            applyLot(lines, row, params.strategy);
        }
        // No lot takes the line past its quantity.
        if (total + q > wanted)
            q = wanted - total;
        // For a wanted 10 and lots of 6 and 7 the lines get 6 and then 10 - 6 = 4.
        total += q;
        WriteLineFieldIfAny(lines, "KOLC_PREDM", sign * q);
        // Shares by quantity: with 20 on a line of 10, a lot of 4 gets 4 * 20 / 10 = 8. A zero
        // quantity skips this and so avoids the division.
        if (wanted != 0)
            for (std::size_t b = 0; b < balls.size(); ++b)
                if (balls[b] != 0)
                    WriteLineFieldIfAny(lines, kBalls[b], q * balls[b] / wanted);
        lines.post();
        // Leaves before copying when the need is met or no row remains, so that no empty line is
        // left at the end.
        if (total >= wanted || i + 1 == rows.size())
            break;
        CopyLineForNextLot(lines);
        WriteLineFieldIfAny(lines, "KOLC_PREDM", 0.0);
    }
    if (total < wanted && byOrder) {
        // The rest stays on a line of its own without a lot.
        m_shortage = true;
        // Without any row the original line still holds its full quantity, so a separate line for
        // the rest would double it.
        if (!rows.isEmpty()) {
            CopyLineForNextLot(lines);
            WriteLineFieldIfAny(lines, "KOLC_PREDM", wanted - total);
            lines.post();
        }
        WarnEntry(QStringLiteral("Не хватает товара! Артикул - ") + article);
    } else if (total < wanted) {
        m_shortage = true;
        if (m_context.continueShort && !m_context.continueShort(article))
            throw mrl::Abort();
    }
    return !rows.isEmpty();
}

// Goes from the bottom up because picking inserts lines below the current one; the rows still to
// come keep their numbers.
bool TLotPicking::AssignLotsToAllLines(DataSet &lines)
{
    PostIfEditing(lines);
    bool any = false;
    bool shortAny = false;
    try {
        for (int row = lines.rowCount() - 1; row >= 0; --row) {
            lines.setCurrentRow(row);
            // The call stands first in the condition so that an earlier success does not
            // short-circuit it away.
            any = PickLotsCore(lines, false) || any;
            // Each pick resets m_shortage, so it is gathered here and written back after the loop.
            shortAny = shortAny || m_shortage;
        }
    } catch (const mrl::Abort &) {
        // A declined shortage ends the run but keeps the lines already split; the result tells
        // whether a line before the declined one was picked.
        m_shortage = true;
        return any;
    }
    m_shortage = shortAny;
    return any;
}

// An invalid expiry is passed as null.
int SaveSerialLotCode(mrl::db::Database db, const QString &article, int idSclad, const QString &lot, const QDate &expiry)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("I_SAVE_BARCODE"),
        {{"barcode", lot}, {"code", QVariant()}, {"cod_artic", article}, {"id_sclad", idSclad}, {"kind", 9},
         {"partia", lot}, {"srok", expiry.isValid() ? QVariant(expiry) : QVariant()}});
    return r.returnValue;
}

namespace {

struct TSerialLot {
    QString lot;
    double quantity = 1;
};

// A file's serial lots: per non-blank line the lot (at most 20 characters)
// and, after its first blank, the quantity; a quantity that cannot be read
// makes the whole line the lot, of quantity 1.
QList<TSerialLot> SerialLotsOfFile(const QStringList &fileLines)
{
    QList<TSerialLot> out;
    for (const QString &raw : fileLines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        TSerialLot s{line.left(20), 1};
        const int blank = line.indexOf(QLatin1Char(' '));
        if (blank > 0) {
            bool ok = false;
            const double q = line.mid(blank + 1).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (ok)
                s = {line.left(blank).left(20), q};
        }
        out << s;
    }
    return out;
}

} // namespace

// All the questions and the file come before the first edit, so a false result leaves the line's
// fields unsplit and unchanged.
bool TLotPicking::SplitIntoSerialLots(DataSet &lines)
{
    if (m_context.page != PageIncoming)
        return false;
    PostIfEditing(lines);
    const bool fromFile = m_context.fromFile;
    double qty = LineFieldNumber(lines, "KOLC_PREDM");
    QString lot = LineFieldText(lines, "PARTIA").trimmed();
    if (!fromFile && (!(qty > 1) || std::floor(qty) != qty || LineHasNoBatch(lot)))
        return false;
    // The one value of the chosen field for every serial line.
    std::optional<QString> fieldValue;
    // Asked once, before the loop, with the original line's value as the proposal.
    if (const mrl::data::Field *f = m_context.serialField.isEmpty() ? nullptr : lines.findField(m_context.serialField);
        f && m_context.askSerialValue)
        fieldValue = m_context.askSerialValue(f->displayLabel(), f->asString()).value_or(f->asString());
    QDate expiry = lineExpiry(lines);
    QList<TSerialLot> fileLots;
    if (fromFile) {
        // Lots from a file get today's date when the line has no expiry of its own.
        if (!expiry.isValid())
            expiry = m_context.today;
        const std::optional<QStringList> file = m_context.serialFile ? m_context.serialFile() : std::nullopt;
        if (!file)
            return false;
        fileLots = SerialLotsOfFile(*file);
        if (fileLots.isEmpty())
            return false;
    }
    const double startQty = qty;
    // Taken from the original quantity before it is overwritten: 6 on a line of 3 gives 2 per
    // unit, multiplied by each line's quantity later. A quantity of zero leaves the shares at
    // zero.
    std::array<double, 4> perUnit{};
    for (std::size_t b = 0; b < perUnit.size() && qty != 0; ++b)
        perUnit[b] = LineFieldNumber(lines, kBalls[b]) / qty;
    const QString article = LineFieldText(lines, "NAME_PREDM");
    const int idSclad = int(LineFieldNumber(lines, "ID_SCLAD"));
    const QString specNote = LineFieldText(lines, "DOP2_ARTIC") + QLatin1Char('/') + LineFieldText(lines, "DOP3_ARTIC");
    // Without a file a line of 3 makes three passes, qty falling 3, 2, 1 and ending at 0. With a
    // file the number of lots ends the loop, and qty is left holding the difference.
    for (int i = 0;; ++i) {
        const double m = fromFile ? fileLots[i].quantity : 1.0;
        lines.edit();
        WriteLineFieldIfAny(lines, "KOLC_PREDM", m);
        std::optional<TGeneratedBatch> g =
            !fromFile && m_context.generate ? m_context.generate(article, idSclad) : std::nullopt;
        if (fromFile) {
            WriteLineFieldIfAny(lines, "PARTIA", fileLots[i].lot);
        } else if (g && !g->batch.isEmpty()) {
            WriteLineFieldIfAny(lines, "PARTIA", g->batch);
            // The date is kept for the following lines too, until another generated lot brings its
            // own.
            if (g->expiry.isValid())
                expiry = g->expiry;
        } else {
            WriteLineFieldIfAny(lines, "PARTIA", lot);
        }
        WriteLineFieldIfAny(lines, "SROK_GODN", expiry.isValid() ? QVariant(expiry) : QVariant());
        for (std::size_t b = 0; b < perUnit.size(); ++b)
            if (perUnit[b] != 0)
                WriteLineFieldIfAny(lines, kBalls[b], perUnit[b] * m);
        if (fieldValue)
            WriteLineFieldIfAny(lines, m_context.serialField.toLatin1().constData(), *fieldValue);
        if (m_context.serialSpecNote)
            WriteLineFieldIfAny(lines, "PPRIM", specNote);
        lines.post();
        // The lot is read back from the posted line, so the bar code agrees with what the line
        // holds whichever branch supplied it.
        if (m_context.saveSerialCode)
            m_context.saveSerialCode(article, idSclad, LineFieldText(lines, "PARTIA").trimmed(), expiry);
        // Advances on every pass, also when a generated lot was used, so a later fallback to it
        // does not repeat the starting number.
        lot = NextPartyNumber(lot);
        qty -= m;
        if (fromFile ? i + 1 >= fileLots.size() : qty <= 0)
            break;
        CopyLineForNextLot(lines);
    }
    // A line of 5 with file lots adding up to 4 ends at 1 and warns. The tolerance absorbs
    // rounding of fractional quantities, and a line entered without a quantity has nothing to
    // compare.
    if (fromFile && startQty != 0 && std::abs(qty) > 1e-10)
        WarnEntry(QStringLiteral("Несоответствие введенного и сканированного количества!"));
    return true;
}

// Merges into the topmost line of the group, which keeps its price and other goods data, and
// leaves the current row there.
bool TLotPicking::mergeGroup(DataSet &lines, bool inCurrency)
{
    PostIfEditing(lines);
    // A current line with neither lot nor expiry counts as not split, and nothing is merged from
    // it.
    if (LineHasNoBatch(LineFieldText(lines, "PARTIA")) && !lineExpiry(lines).isValid())
        return false;
    const QString article = LineFieldText(lines, "NAME_PREDM");
    const int idSclad = int(LineFieldNumber(lines, "ID_SCLAD"));
    const auto same = [&](int row) {
        const mrl::data::RowView v = lines.rowView(row);
        return v.value(QStringLiteral("NAME_PREDM")).toString() == article &&
               v.value(QStringLiteral("ID_SCLAD")).toInt() == idSclad;
    };
    // Widens from the current row in both directions and stops at the first other goods or
    // warehouse, so equal goods further away stay separate.
    int first = lines.currentRow(), last = first;
    while (first > 0 && same(first - 1))
        --first;
    while (last + 1 < lines.rowCount() && same(last + 1))
        ++last;
    const QString priceField = inCurrency ? QStringLiteral("CENA_NACEN_VALT") : QStringLiteral("CENA_NACEN");
    const double price = lines.rowView(first).value(priceField).toDouble();
    // One differing price is enough to ask, and the break keeps it to a single question per group.
    for (int row = first + 1; row <= last; ++row)
        if (lines.rowView(row).value(priceField).toDouble() != price) {
            if (AskEntry({article + QStringLiteral(": Разные цены! Продолжать объединение?"), TPromptKind::Confirmation,
                          {AnswerYes, AnswerNo}}) != AnswerYes) {
                lines.setCurrentRow(first); // the group is passed over as a whole
                return false;
            }
            break;
        }
    double qty = 0, fact = 0, free = 0;
    std::array<double, 4> balls{};
    // Deletes from the bottom up, so the numbers of the rows still to be added, and of the first,
    // do not shift.
    for (int row = last; row > first; --row) {
        lines.setCurrentRow(row);
        qty += LineFieldNumber(lines, "KOLC_PREDM");
        fact += LineFieldNumber(lines, "FactOstatok");
        free += LineFieldNumber(lines, "SvobOstatok");
        for (std::size_t b = 0; b < balls.size(); ++b)
            balls[b] += LineFieldNumber(lines, kBalls[b]);
        lines.deleteRecord();
    }
    lines.setCurrentRow(first);
    lines.edit();
    if (testsStock(lines)) {
        WriteLineFieldIfAny(lines, "FactOstatok", LineFieldNumber(lines, "FactOstatok") + fact);
        // Without lotBalance a split by lots copies the same SvobOstatok into each line, and
        // adding it up would count it repeatedly: 50 on three lines would become 150.
        if (m_context.lotBalance)
            WriteLineFieldIfAny(lines, "SvobOstatok", LineFieldNumber(lines, "SvobOstatok") + free);
    }
    WriteLineFieldIfAny(lines, "KOLC_PREDM", LineFieldNumber(lines, "KOLC_PREDM") + qty);
    WriteLineFieldIfAny(lines, "PARTIA", QString(kNoBatchMark));
    for (const char *name : {"SROK_GODN", "P1", "P2", "PP1", "PP2", "PP3", "PP4"})
        WriteLineFieldIfAny(lines, name, QVariant());
    for (const char *name : {"PPRIM", "N_GTD", "S50P", "S75P", "S100P"})
        WriteLineFieldIfAny(lines, name, QString());
    for (std::size_t b = 0; b < balls.size(); ++b) {
        // A total of zero is stored as null, not as 0.
        const double sum = LineFieldNumber(lines, kBalls[b]) + balls[b];
        WriteLineFieldIfAny(lines, kBalls[b], sum == 0 ? QVariant() : QVariant(sum));
    }
    lines.post();
    return true;
}

bool TLotPicking::MergeLotsOfLine(DataSet &lines, bool inCurrency)
{
    return mergeGroup(lines, inCurrency);
}

bool TLotPicking::MergeAllLines(DataSet &lines, bool inCurrency)
{
    PostIfEditing(lines);
    bool any = false;
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        lines.setCurrentRow(row);
        if (mergeGroup(lines, inCurrency))
            any = true;
        // After a merge or a refusal the current row is the group's first, and the walk goes on
        // above it: for a group in rows 3 to 5 the next row is 2. Without this, deleted row
        // numbers would be visited and a declined group asked about again.
        row = std::min(row, lines.currentRow());
    }
    return any;
}

} // namespace tvrx
