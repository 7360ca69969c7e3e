/*
 * Decides, checks and generates the batch and expiry of document lines. One shared rule for "no
 * batch" serves both the line tests and the SQL conditions, so movements and lots are matched the
 * way lines are judged. Typed text passes the page and length checks, is stored in the current
 * line and only then tested for repetition. The bulk operations walk the rows of the data set and
 * put the current row back, while generation works on the current line alone and tries its sources
 * in a fixed order.
 */
#include "tvrx_cs/documents/model/DocBatches.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "platform/base/CodePage.h"
#include "platform/base/InputText.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Db.h"

#include <cmath>

namespace tvrx {

namespace {

const QString kBatchLengthText = QStringLiteral("Длина партии <= 20 символов!");

// The batch and expiry conditions of a movement or lot row: "no batch" in
// all its stored forms, and a null expiry only with a null one.
QString lotCondition(const QVariant &batch, const QDate &expiry, mrl::db::Params &params)
{
    QString sql;
    // The function returns only SQL text and adds the values it names to params, so the caller
    // must run the query with that same object. It has to be called before the query is executed.
    if (LineHasNoBatch(batch)) {
        sql = QStringLiteral(" AND (PARTIA IS NULL OR TRIM(PARTIA) = '' OR TRIM(PARTIA) = :nobatch)");
        params.insert(QStringLiteral("nobatch"), QString(kNoBatchMark));
    } else {
        sql = QStringLiteral(" AND PARTIA = :batch");
        params.insert(QStringLiteral("batch"), batch.toString());
    }
    // SROK = NULL would match nothing in SQL, so a line without expiry needs the IS NULL form.
    if (expiry.isValid()) {
        sql += QStringLiteral(" AND SROK = :srok");
        params.insert(QStringLiteral("srok"), expiry);
    } else {
        sql += QStringLiteral(" AND SROK IS NULL");
    }
    return sql;
}

} // namespace

// QString::trimmed counts the no-break space as white space, so a batch holding just the mark is
// already empty at the last test. SQL TRIM usually strips plain blanks only, which is why the
// query condition compares with the mark as well.
bool LineHasNoBatch(const QVariant &batch)
{
    if (batch.isNull())
        return true;
    const QString t = batch.toString().trimmed();
    return t.isEmpty() || t == QString(kNoBatchMark);
}

int PickStrategy(int methodParty, const QString &podbor8, const QString &operationKind)
{
    // The kind list is consulted before the method, so a listed kind overrides it; an empty kind
    // never does.
    const QString kind = operationKind.trimmed().toUpper();
    if (!kind.isEmpty() && InCommaList(kind, podbor8) > 0)
        return 8;
    return BatchMethodCode(methodParty);
}

TLotPickParams PickLotsParams(int idSclad, const QString &article, double quantity, int methodParty,
                              const QString &podbor8, const QString &operationKind, const QString &docDate)
{
    TLotPickParams p;
    p.idSclad = idSclad;
    p.article = article;
    p.quantity = quantity;
    p.strategy = PickStrategy(methodParty, podbor8, operationKind);
    if (p.strategy == 7)
        p.dateDoc = docDate;
    return p;
}

bool CheckBatchLength(const QString &batch)
{
    if (batch.size() <= kMaxBatchLength)
        return true;
    ErrorEntry(kBatchLengthText);
    return false;
}

// Works from the right like a carry: trailing nines turn to zeros until another character stops
// the walk. A199 becomes A200, because the 1 can take the carry. For A99 the walk stops at the
// letter, so a 1 is inserted after it, giving A100. An empty batch leaves i at -1 and the
// insertion at position 0 gives 1.
QString NextPartyNumber(const QString &batch, const TBatchNumberAsk &ask)
{
    QString s = batch;
    int i = int(s.size()) - 1;
    while (i >= 0 && s.at(i) == QLatin1Char('9')) {
        s[i] = QLatin1Char('0');
        --i;
    }
    if (i >= 0 && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('8')) {
        s[i] = QChar(s.at(i).unicode() + 1);
        return s;
    }
    if (s.size() < kMaxBatchLength)
        return s.insert(i + 1, QLatin1Char('1'));
    // No room for another digit: the user names the next number.
    if (!ask)
        return s;
    // A refused answer becomes the next offer, so the user shortens what was typed instead of
    // starting over.
    QString offer = s;
    for (;;) {
        const std::optional<QString> answer = ask(offer);
        if (!answer)
            return s;
        if (answer->size() <= kMaxBatchLength)
            return *answer;
        ErrorEntry(kBatchLengthText);
        offer = *answer;
    }
}

bool BatchAlreadyMoved(mrl::db::Database db, const QString &article, const QVariant &batch, const QDate &expiry)
{
    if (LineHasNoBatch(batch) && !expiry.isValid())
        return false;
    mrl::db::Params params{{QStringLiteral("article"), article}};
    const QString sql = QStringLiteral("SELECT 1 FROM SCL_MOVE WHERE NAME_PREDM = :article") +
                        lotCondition(batch, expiry, params) + QLatin1Char(' ') + db.dialect().limit(1);
    return db.scalar(sql, params).isValid();
}

double QueryLotBalance(mrl::db::Database db, const TLotLine &line, bool rzvParty)
{
    // Without batch reservation the free balance kept in the line is the answer and the database
    // is not asked.
    if (!rzvParty)
        return line.freeBalance;
    mrl::db::Params params{{QStringLiteral("article"), line.article},
                           {QStringLiteral("sclad"), line.idSclad},
                           {QStringLiteral("bill"), QStringLiteral("С")},
                           {QStringLiteral("yes"), true}};
    const QString sql = QStringLiteral("SELECT SUM(KOLC_PREDM) FROM SCL_MOVE WHERE NAME_PREDM = :article"
                                       " AND ID_SCLAD = :sclad AND TYPDOCM_PR = :bill AND STND_UCHET = :yes") +
                        lotCondition(line.batch, line.expiry, params);
    // SUM over no rows is NULL and converts to 0, leaving the whole fact balance. With 12 on hand
    // and bills holding 5 of the lot, the result is 7.
    return line.factBalance - db.scalar(sql, params).toDouble();
}

std::optional<double> OtherLotRetailPrice(mrl::db::Database db, const QString &article, double price)
{
    // A lot whose N10 is NULL does not satisfy the inequality and is skipped. There is no
    // ordering, so with several other prices any one of them may be returned.
    const QVariant v = db.scalar(QStringLiteral("SELECT N10 FROM SCL_SROK WHERE ARTICUL = :article AND OSTATOK > 0"
                                                " AND N10 <> :price ") + db.dialect().limit(1),
                                 {{QStringLiteral("article"), article}, {QStringLiteral("price"), price}});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// Batch "A17#old" with prices 12.5 and 15 gives the prefix "A17" and the candidate "A17#12.5!15".
// If that is taken, only the last character advances, so "A17#12.5!16" is tried next. Everything
// after the first "#" is rebuilt, so repeated calls do not pile up price parts.
std::optional<QString> BatchWithPrices(const QString &batch, double priceWithMarkup, double retailPrice,
                                       const std::function<bool(const QString &candidate)> &taken)
{
    const QString t = batch.trimmed();
    const qsizetype hash = t.indexOf(QLatin1Char('#'));
    // Room for the prices after the prefix and "#".
    QString prefix = hash < 0 ? t : t.left(hash);
    prefix.truncate(kMaxBatchLength - 1);
    const int room = int(kMaxBatchLength - 1 - prefix.size());
    QString p = QString::number(priceWithMarkup, 'g', 15) + QLatin1Char('!') + QString::number(retailPrice, 'g', 15);
    // The cut keeps the right end. A prefix of 15 characters leaves room for 4, so "12.5!15"
    // shrinks to "5!15" and the end of the retail price survives.
    if (p.size() > room)
        p = p.right(room);
    if (p.isEmpty())
        p = QStringLiteral("0");
    const QString head = prefix + QLatin1Char('#');
    // The last character moves up through the Windows-1251 codes, so the
    // loop ends after at most 255 tries; the one code the page leaves
    // unassigned is passed over.
    const QByteArray lastByte = mrl::codepage::toCp1251(p.right(1));
    int code = lastByte.isEmpty() ? 0 : quint8(lastByte.at(0));
    const QString stem = p.left(p.size() - 1);
    for (;;) {
        const QString candidate = head + p;
        // Without a callback the first candidate counts as free.
        if (!taken || !taken(candidate))
            return candidate.left(kMaxBatchLength);
        QString next;
        // A code is accepted only if it decodes to one character and encodes back to the same
        // byte, so the stored batch survives the code page conversion.
        while (next.isEmpty() && ++code <= 0xFF) {
            const QString c = mrl::codepage::fromCp1251(QByteArray(1, char(code)));
            if (c.size() == 1 && c.at(0) != QChar::ReplacementCharacter && mrl::codepage::toCp1251(c) == QByteArray(1, char(code)))
                next = c;
        }
        if (next.isEmpty()) {
            ErrorEntry(QStringLiteral("Не удалось подобрать свободный номер партии для ") + candidate);
            return std::nullopt;
        }
        p = stem + next;
    }
}

bool BatchTakenWithOtherPrices(mrl::db::Database db, const QString &article, const QDate &expiry,
                               const QString &candidate, double priceWithMarkup, double retailPrice)
{
    mrl::db::Params params{{QStringLiteral("article"), article},
                           {QStringLiteral("n3"), priceWithMarkup},
                           {QStringLiteral("n10"), retailPrice}};
    // One differing price is enough for a hit. NULL prices count as 0, and differences up to 0.001
    // are ignored so that rounding does not make equal prices look different.
    const QString sql = QStringLiteral("SELECT 1 FROM SCL_SROK WHERE ARTICUL = :article") +
                        lotCondition(candidate, expiry, params) +
                        QStringLiteral(" AND (ABS(COALESCE(N3, 0) - :n3) > 0.001 OR ABS(COALESCE(N10, 0) - :n10) > 0.001) ") +
                        db.dialect().limit(1);
    return db.scalar(sql, params).isValid();
}

bool TypeBatchText(mrl::data::DataSet &lines, const QString &field, const QString &text, const TBatchTyping &typing)
{
    const bool expiry = field.compare(QLatin1String("SROK_GODN"), Qt::CaseInsensitive) == 0;
    // Bills take no typed lots at all, and issues take them only with enableNeg. These refusals
    // are silent, unlike the format errors below.
    if (typing.page == PageBill || (typing.page == PageOutgoing && !typing.enableNeg) ||
        (expiry && typing.chngPartDenied))
        return false;
    mrl::data::Field &f = lines.fieldByName(field);
    const QString t = text.trimmed();
    QVariant value;
    if (expiry) {
        // Empty text and both forms of a blank date mask mean "clear the expiry": value then stays
        // an invalid QVariant and is written as such.
        if (!t.isEmpty() && t != QLatin1String("00.00.0000") && t != QLatin1String("  .  .    ")) {
            const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid()) {
                ErrorEntry(QStringLiteral("Срок годности %1 не является датой").arg(mrl::quoteInput(text)));
                return false;
            }
            value = d;
        }
        if (value == f.value())
            return false;
    } else {
        // The mark is trimmed away here, so leaving a line without batch empty counts as no
        // change.
        if (t == f.asString().trimmed())
            return false;
        if (!CheckBatchLength(t))
            return false;
        // An emptied batch is stored as the mark, not as an empty string.
        value = t.isEmpty() ? QString(kNoBatchMark) : t;
    }
    lines.edit();
    WriteLineField(lines, field.toLatin1().constData(), value);
    // The test reads batch and expiry back from the current line, so it must follow the write, and
    // it may clear both again. The row is not posted here.
    CheckBatchRepeated(lines, typing);
    return true;
}

using mrl::data::DataSet;

namespace {

QVariant lineExpiry(const DataSet &lines)
{
    // A missing field and a null one both give an invalid QVariant, so such lines compare as
    // equal.
    const mrl::data::Field *f = lines.findField(QStringLiteral("SROK_GODN"));
    return f && !f->isNull() ? QVariant(f->asDate()) : QVariant();
}

QString batchOrEmpty(const DataSet &lines)
{
    const QString b = LineFieldText(lines, "PARTIA");
    return LineHasNoBatch(b) ? QString() : b.trimmed();
}

// Each row of Lines current in turn; the current row is kept.
void forEachRow(DataSet &lines, const std::function<void(int row)> &visit)
{
    const int current = lines.currentRow();
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setCurrentRow(row);
        visit(row);
    }
    lines.setCurrentRow(current);
}

} // namespace

bool FillAllBatches(DataSet &lines)
{
    // Posts a pending edit first, so the values just typed are the ones copied and the walk over
    // the rows starts from a settled line.
    PostIfEditing(lines);
    if (lines.rowCount() == 0)
        return false;
    // Row, batch and expiry are captured before the walk, because the walk itself moves the
    // current row.
    const int current = lines.currentRow();
    const QString batch = batchOrEmpty(lines);
    const QVariant expiry = lineExpiry(lines);
    // Unset until the first line with data of its own, so the question appears only when it
    // matters and only once. Any answer but OK skips the filled lines, while empty ones are still
    // filled.
    std::optional<bool> replaceFilled;
    bool changed = false;
    forEachRow(lines, [&](int row) {
        const QString b = batchOrEmpty(lines);
        const QVariant e = lineExpiry(lines);
        if (row == current || (b == batch && e == expiry))
            return;
        if (!b.isEmpty() || e.isValid()) {
            if (!replaceFilled)
                replaceFilled = AskEntry({QStringLiteral("Заменять уже заполненные партии?"), TPromptKind::Confirmation,
                                          {AnswerOk, AnswerNo}}) == AnswerOk;
            if (!*replaceFilled)
                return;
        }
        lines.edit();
        WriteLineField(lines, "PARTIA", batch.isEmpty() ? QString(kNoBatchMark) : batch);
        WriteLineField(lines, "SROK_GODN", expiry);
        lines.post();
        changed = true;
    });
    return changed;
}

bool AppendToAllBatches(DataSet &lines, const QString &text, bool byOrder)
{
    PostIfEditing(lines);
    if (text.isEmpty() || lines.rowCount() == 0)
        return false;
    // Taken before the walk changes the current row, since every line receives this one value when
    // byOrder is set.
    const QVariant expiry = lineExpiry(lines);
    // For the batch "A17#3" and the text "X9", plain joining gives "A17#3X9" and joining by order
    // gives "A17#X9". A batch without "#" gets one before the text.
    const auto joined = [&](const QString &b) {
        if (!byOrder)
            return b + text;
        const qsizetype hash = b.indexOf(QLatin1Char('#'));
        return (hash < 0 ? b : b.left(hash)) + QLatin1Char('#') + text;
    };
    bool tooLong = false;
    // A separate pass checks every result before anything is written, so a batch that is too long
    // leaves all lines untouched. The short circuit stops further checks after the first failure,
    // so the message appears once.
    forEachRow(lines, [&](int) { tooLong = tooLong || !CheckBatchLength(joined(batchOrEmpty(lines))); });
    if (tooLong)
        return false;
    forEachRow(lines, [&](int) {
        lines.edit();
        // Starts from the batch without the mark, so a line that had none ends up with the added
        // text alone.
        WriteLineField(lines, "PARTIA", joined(batchOrEmpty(lines)));
        if (byOrder)
            WriteLineField(lines, "SROK_GODN", expiry);
        lines.post();
    });
    return true;
}

void CheckBatchRepeated(mrl::data::DataSet &lines, const TBatchTyping &typing)
{
    if (typing.checkPartUniq <= 0)
        return;
    // An assembly line with a negative quantity is left out of the test.
    if (typing.page != PageIncoming && !(typing.page == PageAssembly && LineFieldNumber(lines, "KOLC_PREDM") >= 0))
        return;
    const QString batch = LineFieldText(lines, "PARTIA");
    const mrl::data::Field *srok = lines.findField(QStringLiteral("SROK_GODN"));
    const QDate expiry = srok && !srok->isNull() ? srok->asDate() : QDate();
    if (!BatchAlreadyMoved(typing.db, LineFieldText(lines, "NAME_PREDM"), batch, expiry))
        return;
    WarnEntry(QStringLiteral("Такая партия уже была!"));
    if (typing.checkPartUniq >= 2) {
        lines.edit();
        WriteLineField(lines, "PARTIA", QString(kNoBatchMark));
        WriteLineField(lines, "SROK_GODN", QVariant());
    }
}

std::optional<TGeneratedBatch> GenPartyByProc(mrl::db::Database db, const QString &article, int idSclad,
                                              const QString &docDate)
{
    // The procedure is optional, so the library is asked first instead of letting the call fail.
    // The caller can then fall back on another way of numbering.
    const mrl::db::ProcedureLibrary *library = mrl::db::installedProcedureLibrary();
    if (!library || !library->find(QStringLiteral("GenParty")))
        return std::nullopt;
    // The parameters passed as null are the outputs read back below. A null @s leaves the expiry
    // invalid, which means none.
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("GenParty"),
                                                         {{"@articul", article},
                                                          {"@id_sclad", idSclad},
                                                          {"@p", QVariant()},
                                                          {"@s", QVariant()},
                                                          {"@s50p", QVariant()},
                                                          {"@s100p", QVariant()},
                                                          {"@date_doc", docDate}});
    TGeneratedBatch g;
    const QVariant s = r.output(QStringLiteral("@s"));
    if (!s.isNull())
        g.expiry = s.toDate();
    g.batch = r.output(QStringLiteral("@p")).toString().trimmed();
    g.s50p = r.output(QStringLiteral("@s50p")).toString().trimmed();
    g.s100p = r.output(QStringLiteral("@s100p")).toString().trimmed();
    // An overlong batch from the procedure is cut, whereas a typed one is refused with a message.
    if (g.batch.size() > kMaxBatchLength)
        g.batch.truncate(kMaxBatchLength);
    return g;
}

// The sources are tried in order and the first that applies ends the method. A line that already
// has a lot is at most extended; otherwise come the length of cut goods, GenParty, the document's
// numbers and finally a time stamp.
bool GenerateLineBatch(mrl::data::DataSet &lines, const TBatchGeneration &g)
{
    QChar slash = QLatin1Char('/');
    // Refers to the caller's character when one is given, so resetting it below is visible in the
    // window. The local slash stands in otherwise.
    QChar &separator = g.separator ? *g.separator : slash;
    const QString article = LineFieldText(lines, "NAME_PREDM");
    if (g.serialMode && LineFieldText(lines, "OKDP_ARTIC").trimmed().toUpper() != QStringLiteral("БЕЗ ПАРТИЙ"))
        return false;
    const QString batch = LineFieldText(lines, "PARTIA").trimmed();
    const bool noBatch = LineHasNoBatch(batch);
    const mrl::data::Field *srok = lines.findField(QStringLiteral("SROK_GODN"));
    const QDate expiry = srok && !srok->isNull() ? srok->asDate() : QDate();
    const auto write = [&lines](const char *field, const QVariant &value) {
        lines.edit();
        WriteLineField(lines, field, value);
    };
    // An expiry alone also counts as an existing lot, except on a line with a markdown source,
    // which still gets a generated batch.
    if (!noBatch || (expiry.isValid() && g.markdownSourceId <= 0)) {
        bool changed = false;
        // Batch "A17", railway bill "551" and quantity 3 give "A17=551+3". The "=" then marks the
        // batch as extended, so a second run adds nothing.
        if (g.genMps && !batch.contains(QLatin1Char('='))) {
            write("SROK_GODN", g.docDate);
            write("PARTIA", (batch + QLatin1Char('=') + g.railwayBill.trimmed() + QLatin1Char('+') +
                             QString::number(LineFieldNumber(lines, "KOLC_PREDM"), 'g', 15))
                                .left(kMaxBatchLength));
            changed = true;
        } else if (g.vaGenPart && !g.genMps) {
            const double n3 = LineFieldNumber(lines, "CENA_NACEN"), n10 = LineFieldNumber(lines, "CENA_ROZN");
            const auto next = BatchWithPrices(noBatch ? QString() : batch, n3, n10, [&](const QString &candidate) {
                return g.takenWithOtherPrices && g.takenWithOtherPrices(article, expiry, candidate, n3, n10);
            });
            if (next) {
                write("PARTIA", *next);
                changed = true;
            }
        }
        separator = QLatin1Char('/');
        return changed;
    }
    const QString type = LineFieldText(lines, "TIP_TOVR").trimmed();
    if (!type.isEmpty() && g.cutupTypes.contains(type)) {
        const double fasovka = LineFieldNumber(lines, "FASOVKA");
        // A negative FASOVKA is read as a divisor: -4 gives a pack of 0.25. The length is the
        // larger of the absolute value and the pack, so -4 yields 4, -0.25 also yields 4, 0.5
        // stays 0.5, and 0 yields 1.
        const double pack = fasovka > 0 ? fasovka : fasovka < 0 ? 1 / -fasovka : 1;
        const double length = std::max(std::abs(fasovka), pack);
        write("PP1", length);
        write("PARTIA", QString::number(length, 'g', 15));
        return true;
    }
    if (g.genParty) {
        // Only a batch or an expiry counts as an answer. A result holding just s50p or s100p is
        // passed over and generation goes on below.
        if (const std::optional<TGeneratedBatch> d = g.genParty(article, int(LineFieldNumber(lines, "ID_SCLAD")));
            d && d->any()) {
            // The mark is written first and a returned batch then replaces it, so an expiry that
            // comes alone leaves the line without a batch.
            if (d->expiry.isValid()) {
                write("SROK_GODN", d->expiry);
                write("PARTIA", QString(kNoBatchMark));
            }
            if (!d->batch.isEmpty())
                write("PARTIA", d->batch);
            if (!d->s50p.isEmpty())
                write("S50P", d->s50p);
            if (!d->s100p.isEmpty())
                write("S100P", d->s100p);
            return true;
        }
    }
    QString generated;
    const QString number = g.number1.trimmed() + g.number2.trimmed();
    if (!number.isEmpty()) {
        generated = QLatin1Char('#') + number + QLatin1Char('=') + g.orgCode + QLatin1Char('+') + g.advertising;
    } else {
        if ((g.genPartSrv == 1 && g.page == PageIncoming) || g.genPartSrv >= 2)
            return false; // the server numbers it on saving
        // On 5 March 2024 at 14:07:09 the user name "operator" gives "240305140709OPER=". That is
        // 17 characters, which leaves three of the twenty for a line suffix such as "/2".
        generated = g.now.toString(QStringLiteral("yyMMddHHmmss")) + g.userName.toUpper().left(4) + QLatin1Char('=');
    }
    // The lines of one goods in a row tell their batches apart by the line number.
    bool sameAsPrevious = false;
    // Only the row directly above is compared, by goods and warehouse, and it is read through a
    // view so the current row does not move.
    if (lines.currentRow() > 0) {
        const mrl::data::RowView prev = lines.rowView(lines.currentRow() - 1);
        sameAsPrevious = prev.value(QStringLiteral("NAME_PREDM")).toString() == article &&
                         prev.value(QStringLiteral("ID_SCLAD")).toInt() == int(LineFieldNumber(lines, "ID_SCLAD"));
    }
    // A backslash separator forces the suffix even when the row above holds other goods.
    if (sameAsPrevious || separator == QLatin1Char('\\')) {
        const qsizetype at = generated.indexOf(QLatin1Char('='));
        generated.insert(at < 0 ? generated.size() : at,
                         separator + QString::number(int(LineFieldNumber(lines, "NUM_PREDM"))));
    }
    separator = QLatin1Char('/');
    write("PARTIA", generated.left(kMaxBatchLength));
    write("SROK_GODN", g.docDate);
    return true;
}

} // namespace tvrx
