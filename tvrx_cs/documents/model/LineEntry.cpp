/*
 * Adds, finds, renumbers, removes and merges the goods lines of the current document page.
 * AddGoodsLine drives the adding: it runs the guards, looks for a line already there, fetches the
 * goods row from the database, inserts a line in sort order, has fillLine and initialQuantity fill
 * it, then posts and totals it. Cutting goods into pieces calls AddGoodsLine again for each piece,
 * with the silent flag ending that recursion. GoodsInputValues is shared by the whole program and
 * carries quantities into the next added line. TotalsEnabled is held off during multi-step changes
 * so that the page is totalled once at the end. Routines that read stored rows post a pending edit
 * first.
 */
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/documents/model/LineCommands.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/IniCache.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/base/Errors.h"
#include "server/documents/StockTestRule.h"
#include "platform/data/DataSet.h"
#include "platform/db/Procedure.h"

#include <QDate>

#include <array>
#include <atomic>
#include <cmath>

#include <QRegularExpression>

namespace tvrx {

using mrl::data::DataSet;

namespace {

const QString kContractMissingText = QStringLiteral("Не задан контракт!");
const QString kNotFoundText = QStringLiteral("Товар не найден");
const QString kHiddenText = QStringLiteral("Товар \"скрыт\"!");
const QString kHiddenMark = QStringLiteral("СКРЫТЫЙ");

QString str(const DataSet &lines, const char *name)
{
    return lines.fieldByName(QLatin1String(name)).asString();
}

QDate expiryDate(const QString &text)
{
    // A text that does not match the pattern gives an invalid date, just as an empty one does, so
    // FindGoodsLine treats both as goods without an expiry date.
    const QString t = text.trimmed();
    // Most goods are added without one: no pattern to parse.
    return t.isEmpty() ? QDate() : QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
}

QString sortKey(const DataSet &lines, int order)
{
    // Upper-cased because InsertLineInSortOrder compares it with an upper-cased key from the goods
    // row; changing one side alone would misplace lines.
    return (order == 1 ? str(lines, "NAME_PREDM") : str(lines, "nametovar")).toUpper();
}

} // namespace

void WriteLineFieldIfAny(DataSet &lines, const char *name, const QVariant &value)
{
    if (lines.findField(QLatin1String(name)))
        WriteLineField(lines, name, value);
}

void WriteLineField(DataSet &lines, const char *name, const QVariant &value)
{
    mrl::data::Field &f = lines.fieldByName(QLatin1String(name));
    // Lines hold read-only columns that code must still fill. The flag is put back on both the
    // normal and the throwing path, otherwise a failed write would leave the column open to
    // typing.
    const bool readOnly = f.isReadOnly();
    f.setReadOnly(false);
    try {
        f.setValue(value);
    } catch (...) {
        f.setReadOnly(readOnly);
        throw;
    }
    f.setReadOnly(readOnly);
}

double ParseTypedNumber(const QString &text)
{
    // "1,5" reads as 1.5. Blanks are trimmed at the ends only, so "1 000" is refused with an error
    // instead of being read as 1000.
    const QString clean = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
    bool ok = false;
    const double v = clean.toDouble(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("'%1' не является числом").arg(text));
    // Infinity and NaN parse as numbers in Qt and are stopped here, together with magnitudes of
    // 1e12 and above.
    if (!std::isfinite(v) || std::abs(v) >= 1e12)
        throw mrl::Error(QStringLiteral("Число %1 слишком велико").arg(clean));
    return v;
}

double LineNumber(const DataSet &lines, const char *name)
{
    return lines.fieldByName(QLatin1String(name)).asFloat();
}

double LineFieldNumber(const DataSet &lines, const char *name)
{
    // Unlike LineNumber, this accepts a data set without the column and counts it as 0, for
    // columns that not every page has to carry.
    const mrl::data::Field *f = lines.findField(QLatin1String(name));
    return f ? f->asFloat() : 0.0;
}

QString LineFieldText(const DataSet &lines, const char *name)
{
    const mrl::data::Field *f = lines.findField(QLatin1String(name));
    return f ? f->asString() : QString();
}

TGoodsInputValues &GoodsInputValues()
{
    static TGoodsInputValues values;
    return values;
}

QString SpecialsText(const QString &key)
{
    static QHash<QString, QString> caches;
    auto it = caches.find(key);
    if (it == caches.end())
        it = caches.insert(key, kUnsetText);
    return ReadSpecialsStrCached(key, QString(), *it);
}

QString BlankBatchAsEmpty(const QString &batch)
{
    // A missing batch can be stored as kEmptyBatch or as an empty text; both must compare equal
    // when lines are matched or merged.
    return batch == kEmptyBatch ? QString() : batch;
}

TGoodsRow TGoodsRow::FromResult(const mrl::db::ResultTable &table, int row)
{
    // The columns of the last result seen, per thread: one procedure's rows
    // come with the same columns every time.
    thread_local std::shared_ptr<const TPlaces> lastPlaces;
    // The place table is rebuilt when the column list differs. Rows made earlier keep their own
    // table through the shared pointer, so replacing it does not disturb them.
    if (!lastPlaces || lastPlaces->columns != table.fields) {
        static std::atomic<quint64> lastId{0};
        auto places = std::make_shared<TPlaces>();
        places->byName.reserve(std::size_t(table.fields.size()));
        // Of two columns of one name the last counts.
        for (int i = 0; i < int(table.fields.size()); ++i)
            places->byName[table.fields[i]] = i;
        places->columns = table.fields;
        // Ids start at 1 and are unique across threads. The memo in place() relies on that: its
        // initial id 0 matches no table, and an entry made for one table does not match another.
        places->id = ++lastId;
        lastPlaces = std::move(places);
    }
    TGoodsRow r;
    r.m_places = lastPlaces;
    // The index is not checked here; the caller makes sure that the row exists.
    r.m_row = table.rows[std::size_t(row)];
    return r;
}

const QVariant *TGoodsRow::find(const QString &column) const
{
    // Values set on the row itself go before the fetched ones. They are looked up by upper-cased
    // name, so they have to be stored that way.
    if (!m_values.isEmpty()) {
        const auto set = m_values.constFind(column.toUpper());
        if (set != m_values.cend())
            return &set.value();
    }
    if (!m_places)
        return nullptr;
    const int at = place(column);
    // Null is returned both for an unknown column and for a row shorter than its column list.
    return at < 0 || at >= m_row.size() ? nullptr : &m_row[at];
}

int TGoodsRow::place(const QString &column) const
{
    // Columns are asked for by literals: the place found for a literal's
    // text is remembered by its address, per thread, and used only while
    // the column there still bears exactly that name (a name of other case
    // or a missing one is hashed each time).
    struct Memo {
        const QChar *text = nullptr;
        quint64 places = 0;
        int place = -1;
    };
    thread_local std::array<Memo, 256> memo;
    const TPlaces &places = *m_places;
    // The address picks one of 256 slots; two literals sharing a slot overwrite each other, which
    // costs a hash lookup but not correctness.
    Memo &m = memo[(quintptr(column.constData()) >> 3) % memo.size()];
    // The order of the tests matters: the id must match before m.place is used, since a fresh memo
    // holds -1. The name is compared last because an address may be reused by another text.
    if (m.text == column.constData() && m.places == places.id && places.columns.at(m.place) == column)
        return m.place;
    const auto found = places.byName.find(column);
    if (found == places.byName.end())
        return -1;
    // An entry is stored only for the exact spelling, as the name test above would reject any
    // other on each call.
    if (places.columns.at(found->second) == column)
        m = {column.constData(), places.id, found->second};
    return found->second;
}

bool TLineEntry::FetchGoodsRow(const TGoodsRef &ref, bool noNotFoundMsg, TGoodsRow &row)
{
    const int page = m_entry.currentPage();
    const TPageHeader &h = m_entry.header(page);
    // kNoBatchArgument stands for a deliberate "no batch"; it reaches the procedure as null, like
    // an empty batch.
    const QString batch = ref.batch.isEmpty() || ref.batch == kNoBatchArgument ? QString() : ref.batch;
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        m_db, QStringLiteral("I_GET_FROM_ARTC_TO_NAKL"),
        {{"@cod_artic", ref.article},
         {"@id_sclad", ref.idSclad},
         {"@org", m_entry.doc.values(page).OrgCode},
         {"@contr", m_entry.doc.comboText(page, TGoodsDocument::ComboText::Contract)},
         {"@date", h.date},
         {"@beznal", !h.cash},
         {"@valutroubl", !h.inRoubles},
         {"@contr0", QVariant()},
         {"@prihod", page == PageIncoming || page == PageAssembly},
         {"@partia", batch.isEmpty() ? QVariant() : QVariant(batch)},
         {"@srok", ref.expiry.trimmed().isEmpty() ? QVariant() : QVariant(ref.expiry)},
         {"@val_bn", m_entry.settings.windowText(QStringLiteral("Dop_bnV"))}});
    const mrl::db::ResultTable &t = r.resultSet();
    // Exactly one row is accepted: no match and an ambiguous match with several rows both count as
    // not found.
    if (t.rowCount() != 1) {
        if (!noNotFoundMsg)
            WarnEntry(kNotFoundText);
        return false;
    }
    row = TGoodsRow::FromResult(t, 0);
    // Hidden goods are refused with a warning even when noNotFoundMsg is set. The output row is
    // already filled by then, so callers must go by the returned value.
    if (row.text(QStringLiteral("DOP1_ARTIC")).trimmed().toUpper() == kHiddenMark) {
        WarnEntry(kHiddenText);
        return false;
    }
    return true;
}

bool TLineEntry::FindGoodsLine(const TGoodsRef &ref, bool compareBatch)
{
    DataSet &lines = m_entry.currentLines();
    // The search below reads stored row values, so an edit still in progress has to be posted
    // first to be seen. On success the found line is left as the current row.
    PostIfEditing(lines);
    const QDate expiry = expiryDate(ref.expiry);
    const QString batch = ref.batch == kNoBatchArgument ? QString() : BlankBatchAsEmpty(ref.batch);
    auto slot = [&](const char *name) { return lines.fieldByName(QLatin1String(name)).slot(); };
    // Column slots are resolved once before the loop, so no name lookup is repeated for each row.
    const int article = slot("NAME_PREDM"), warehouse = slot("ID_SCLAD"), lot = slot("PARTIA"), srok = slot("SROK_GODN");
    const std::pair<int, const QString *> extras[] = {{slot("S50P"), &ref.s50}, {slot("S75P"), &ref.s75}, {slot("S100P"), &ref.s100}};
    // Walked by stored values: adding to a long document stays cheap.
    for (int row = lines.findRowText(article, ref.article); row >= 0; row = lines.findRowText(article, ref.article, row + 1)) {
        if (lines.rowValue(row, warehouse).toInt() != ref.idSclad)
            continue;
        // With compareBatch both the batch and the expiry date must agree, and goods given without
        // them match only a line that has neither. Without it, any batch of the same article and
        // warehouse will do.
        if (compareBatch && (BlankBatchAsEmpty(lines.rowValue(row, lot).toString()) != batch ||
                             lines.rowValue(row, srok).toDate() != expiry))
            continue;
        bool same = true;
        // The extra attributes narrow the search only where the reference gives them; an empty one
        // matches any stored value.
        for (const auto &[field, value] : extras)
            if (!value->isEmpty() && lines.rowValue(row, field).toString() != *value)
                same = false;
        if (same) {
            lines.setCurrentRow(row);
            return true;
        }
    }
    return false;
}

bool TLineEntry::articleDateFresh(const QString &article)
{
    const int days = m_entry.settings.windowInt(QStringLiteral("CheckArtDate1"));
    if (days == 0)
        return true;
    const QDate docDate =
        QDate::fromString(m_entry.header(m_entry.currentPage()).date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    const QDate date =
        m_db.scalar(QStringLiteral("SELECT DATE1 FROM ALL_ARTC WHERE COD_ARTIC = :a"), {{"a", article}}).toDate();
    // With a limit of 30 days, a date 29 days before the document passes and one 30 days before it
    // asks for a new date. An article or document without a valid date is not held up.
    if (!date.isValid() || !docDate.isValid() || date.daysTo(docDate) < days)
        return true;
    // Without the hook the old date stays, so the test below fails again and the goods are
    // refused.
    const QDate renewed =
        hooks.askDate ? hooks.askDate(QStringLiteral("Внимание!"),
                                      m_entry.settings.windowText(QStringLiteral("NameArtDate1")) +
                                          QStringLiteral(" неактуальна, введите новую дату"),
                                      date)
                      : date;
    // The entered date is stored in the goods record before it is tested, so it is kept even when
    // it is still too old and the line is refused.
    if (renewed != date)
        m_db.exec(QStringLiteral("UPDATE ALL_ARTC SET DATE1 = :d WHERE COD_ARTIC = :a"), {{"d", renewed}, {"a", article}});
    if (renewed.daysTo(docDate) < days)
        return true;
    WarnEntry(QStringLiteral("Товар ") + article + QStringLiteral(" не будет добавлен"));
    return false;
}

// The result does not tell whether a line was added: it is true when an extra price was applied or
// when a silent call met an existing line, and false both for a refusal and for an ordinary added
// line. A caller that needs to know compares the row count, as SliceCutupLine does.
bool TLineEntry::AddGoodsLine(const TAddLineFlags &flags, const TGoodsRef &ref)
{
    const int page = m_entry.currentPage();
    DataSet &lines = m_entry.currentLines();
    TGoodsDocument &doc = m_entry.doc;
    if (page == PageOutgoing || page == PageBill) {
        const QString right = page == PageBill ? QStringLiteral("InpWithoutContrS") : QStringLiteral("InpWithoutContrR");
        // The contract is demanded only from users who are denied the right to enter goods without
        // one.
        if (doc.comboText(page, TGoodsDocument::ComboText::Contract).trimmed().isEmpty() && hooks.denied(right)) {
            WarnEntry(kContractMissingText);
            return false;
        }
    }
    // Lots are chosen, never left to the save, where the warehouse or the interface asks for them.
    if (ref.batch.isEmpty() &&
        ((m_entry.settings.windowBool(QStringLiteral("PartPriceSum")) && m_entry.env.tmpInterface == -5) ||
         (m_entry.settings.windowBool(QStringLiteral("Party5")) && GetScladPriority(m_db, ref.idSclad) != -5))) {
        WarnEntry(QString::fromUtf8(kBatchMissingText));
        return false;
    }
    if (page == PageOutgoing && !articleDateFresh(ref.article))
        return false;
    if (!CostsIncludedGuard(m_entry, page))
        return false;
    const QString replaceMode = hooks.specials(QStringLiteral("ID_ZamS100"));
    // A replacement is offered once: two articles naming each other do not loop.
    if (!replaceMode.isEmpty() && !m_replacing) {
        const QString replacement =
            m_db.scalar(QStringLiteral("SELECT S100 FROM ALL_ARTC WHERE COD_ARTIC = :a"), {{"a", ref.article}}).toString().trimmed();
        if (!replacement.isEmpty() && replacement != ref.article) {
            const int answer = AskEntry({QStringLiteral("На артикул %1 есть замена %2. Заменить?").arg(ref.article, replacement),
                                         TPromptKind::Warning,
                                         {AnswerYes, AnswerNo, AnswerCancel}});
            if (answer == AnswerYes) {
                TGoodsRef other = ref;
                other.article = replacement;
                // The replacement goes through the whole procedure again, guards included, with
                // the batch, expiry date and attributes of the original reference.
                TScopedFlag replacing(m_replacing, true);
                return AddGoodsLine(flags, other);
            }
            // In mode "2" goods with a declined replacement are not added at all; in other modes
            // the original article goes on.
            if (replaceMode == QLatin1String("2"))
                return false;
        }
    }
    const bool byBatch = !ref.batch.isEmpty() && ref.batch != kNoBatchArgument;
    // A given batch or expiry date triggers the search even with AutoAddKol off, so the same lot
    // does not get a second line. Then the existing line's quantity is edited instead.
    if (m_entry.settings.pageBool(QStringLiteral("AutoAddKol"), page) || byBatch || !ref.expiry.trimmed().isEmpty()) {
        if (FindGoodsLine(ref, true)) {
            if (flags.silent)
                return true;
            if (page == PageAssembly && SliceCutupLine(lines))
                return false;
            if (hooks.editLineQuantity)
                hooks.editLineQuantity(lines);
            return false;
        }
    }
    // Goods typed in by hand meet their reminders on the issue and bill pages.
    if ((page == PageOutgoing || page == PageBill) && !flags.silent && flags.usePresetQty && hooks.showReminders)
        hooks.showReminders(doc.values(page).OrgCode.trimmed(), ref.article, ref.idSclad);
    TGoodsRow row;
    // Fetched before anything is inserted, so unknown or hidden goods leave the document
    // untouched.
    if (!FetchGoodsRow(ref, flags.noNotFoundMsg, row))
        return false;

    bool extraPrice = false;
    const bool totals = doc.TotalsEnabled;
    {
        // The new line's fields are told to the grid and the totals once.
        mrl::data::ChangeBatch batch(lines);
        {
            TScopedFlag updating(doc.UpdatingLine, true);
            InsertLineInSortOrder(row);
            if (!fillLine(lines, row, ref, extraPrice)) {
                // InsertLineInSortOrder leaves two possible states. An appended line is still
                // unposted and can be cancelled; a line inserted further up was posted for the
                // renumbering and has to be deleted as a record.
                if (lines.state() == mrl::data::DataSetState::Insert)
                    lines.cancel();
                else
                    lines.deleteRecord();
                RenumberLines(lines);
                return false;
            }
        }
        {
            // The line's own handlers run; the page is totalled once below.
            TScopedFlag noTotals(doc.TotalsEnabled, false);
            if (hooks.specialOperation) {
                hooks.specialOperation(lines);
                // The hook may have posted the line, and the quantity below needs it open for
                // editing.
                if (!lines.isEditing())
                    lines.edit();
            }
            // A line that was cut gets its quantity from the cutting, so initialQuantity is
            // skipped. Pieces are added silently and so are not cut again, which ends the
            // recursion.
            if (page != PageAssembly || flags.silent || !SliceCutupLine(lines))
                initialQuantity(lines, flags, ref);
        }
        // The default quantity serves one line: the 0 that SliceCutupLine sets for a piece must
        // not carry over to the next goods.
        GoodsInputValues().DefaultLineQty = 1;
        PostIfEditing(lines);
    }
    doc.state(page).Saved = false;
    if (hooks.addPackaging && m_entry.settings.windowBool(QStringLiteral("ComplTara")) &&
        LineNumber(lines, "KOLC_PREDM") != 0) {
        TScopedFlag noTotals(doc.TotalsEnabled, false);
        // The packaging hook may add lines and move the current row, so the goods line is found
        // again by its number.
        const int number = int(LineFieldNumber(lines, "NUM_PREDM"));
        hooks.addPackaging(lines);
        lines.locate(QStringLiteral("NUM_PREDM"), number);
    }
    // Totalled only if totals were on at entry. When a caller switched them off, as for the pieces
    // of a cut line, that caller totals once itself.
    if (totals && hooks.recalcTotals)
        hooks.recalcTotals(page);
    askRequiredField(lines, page);
    return extraPrice;
}

void TLineEntry::askRequiredField(DataSet &lines, int page)
{
    const QString setting = hooks.specials(QStringLiteral("ID_Imp_TypesFields")).toUpper();
    // The setting is a text of entries searched for a key. On page 2 with an unaccounted document
    // and goods type T the key is "21 :T/", and "21 :T/SROK_GODN;" yields the field SROK_GODN. The
    // setting and the type are both upper-cased so that case does not matter.
    if (setting.isEmpty())
        return;
    // page digit, the "Документ" item (0 accounted), " :", the goods' type, "/", the field
    const QString key = QString::number(page) + (m_entry.header(page).accounted ? u'0' : u'1') + QStringLiteral(" :") +
                        LineFieldText(lines, "TIP_TOVR").trimmed().toUpper() + u'/';
    const qsizetype at = setting.indexOf(key);
    if (at < 0)
        return;
    // At most 20 characters are taken as the field name, cut at the first separator or blank. Only
    // the first matching entry counts.
    QString name = setting.mid(at + key.size(), 20);
    const qsizetype end = name.indexOf(QRegularExpression(QStringLiteral("[/,;\\s]")));
    name = (end < 0 ? name : name.left(end)).trimmed();
    if (name.isEmpty())
        return;
    mrl::data::Field *field = lines.findField(name);
    if (!field) {
        ErrorEntry(QString::fromUtf8(kRequiredFieldMissingText).arg(name));
        return;
    }
    if (!field->asString().trimmed().isEmpty() || !hooks.askText)
        return;
    const std::optional<QString> value =
        hooks.askText(QStringLiteral("Ввод значения"), field->displayLabel() + u':', QString());
    // Declining leaves the line in the document with the field empty.
    if (!value)
        return;
    lines.edit();
    field->setValue(*value);
    lines.post();
}

bool TLineEntry::IsCutupGoods(const DataSet &lines) const
{
    const QString type = LineFieldText(lines, "TIP_TOVR").trimmed();
    // Splitting an empty setting gives one empty item, which would match goods without a type;
    // they are ruled out here.
    if (type.isEmpty())
        return false;
    for (const QString &t : hooks.specials(QStringLiteral("CutupTypes")).split(QLatin1Char(',')))
        if (t.trimmed() == type)
            return true;
    return false;
}

// Cuts one unit of the current line into pieces and returns true if it did so. The cut line is
// then current again and open for editing, its quantity already lowered.
bool TLineEntry::SliceCutupLine(DataSet &lines)
{
    const double length = LineFieldNumber(lines, "PP1");
    // PP1 is the length of the unit to cut; without a positive length there is nothing to divide.
    if (!hooks.cutPieces || length <= 0 || !IsCutupGoods(lines))
        return false;
    const QString article = LineFieldText(lines, "NAME_PREDM");
    const QList<std::pair<int, double>> pieces = hooks.cutPieces(article, LineFieldText(lines, "nametovar"), length);
    if (pieces.isEmpty())
        return false;
    const int page = m_entry.currentPage();
    // Each piece is a line of its own, added as it is: no correction dialog,
    // and never the cut line found again for the same goods.
    struct Restore {
        TDocEntryModel &entry;
        int page;
        const char *key;
        bool value;
        ~Restore() { entry.settings.setPageValue(QLatin1String(key), page, value); }
    };
    // The old values are captured before the two settings are switched off, and the destructors
    // bring them back on an exception too.
    Restore showKolc{m_entry, page, "Show_Kolc", m_entry.settings.pageBool(QStringLiteral("Show_Kolc"), page)};
    Restore autoAdd{m_entry, page, "AutoAddKol", m_entry.settings.pageBool(QStringLiteral("AutoAddKol"), page)};
    m_entry.settings.setPageValue(QStringLiteral("Show_Kolc"), page, false);
    m_entry.settings.setPageValue(QStringLiteral("AutoAddKol"), page, false);

    if (!lines.isEditing())
        lines.edit();
    // One unit is used up by the cutting, so the line goes down by 1; from 0 it goes to -1.
    WriteLineField(lines, "KOLC_PREDM", LineNumber(lines, "KOLC_PREDM") - 1);
    double cut = 0;
    for (const auto &[count, size] : pieces)
        cut += count * size;
    // The price is spread over the length of the pieces. At 600 for 2 pieces of 1.5 and 1 of 3,
    // the cut length is 6 and the unit price 100, so a piece of 1.5 costs 150. Scrap has count 0
    // and adds nothing to the length, so the pieces bear its cost.
    const double unitPrice = cut != 0 ? LineNumber(lines, "Cena_PREDM") / cut : 0;
    const int idSclad = lines.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
    lines.post();
    // Adding pieces moves the current row and may insert lines above this one, so the way back is
    // a bookmark taken after the post.
    const mrl::data::Bookmark cutLine = lines.bookmark();
    // A piece line starts without a quantity: the pieces give it.
    auto addPiece = [&](const QString &code) {
        TGoodsRef ref;
        ref.article = code;
        ref.idSclad = idSclad;
        GoodsInputValues().DefaultLineQty = 0;
        TAddLineFlags flags;
        flags.silent = true;
        // The row count shows whether a line came in, since the result of AddGoodsLine does not.
        // Without this check the piece's size and price could be written into another line.
        const int before = lines.rowCount();
        AddGoodsLine(flags, ref);
        const bool added = lines.rowCount() > before;
        if (added && !lines.isEditing())
            lines.edit();
        return added;
    };
    const QString scrap = hooks.specials(QStringLiteral("ArtOpilki")).trimmed();
    for (const auto &[count, size] : pieces) {
        if (count != 0) {
            if (addPiece(article)) {
                WriteLineField(lines, "PP1", size);
                WriteLineField(lines, "KOLC_PREDM", std::trunc(LineNumber(lines, "KOLC_PREDM")) + count);
                WriteLineField(lines, "Cena_PREDM", unitPrice * size);
                lines.post();
            }
        } else if (!scrap.isEmpty() && size > 0 && addPiece(scrap)) {
            // An entry with count 0 is scrap: its size becomes the quantity of the scrap article,
            // at price 0. Without a configured scrap article it is dropped.
            WriteLineField(lines, "Cena_PREDM", 0.0);
            WriteLineField(lines, "KOLC_PREDM", LineNumber(lines, "KOLC_PREDM") + size);
            lines.post();
        }
        lines.gotoBookmark(cutLine);
    }
    // Reopened because AddGoodsLine goes on with this line and posts it itself.
    lines.edit();
    return true;
}

// Creates the line with its article, name and number, and leaves it current and open for the
// fields that follow.
void TLineEntry::InsertLineInSortOrder(const TGoodsRow &row)
{
    DataSet &lines = m_entry.currentLines();
    PostIfEditing(lines);
    const int page = m_entry.currentPage();
    const int order = m_entry.settings.pageInt(QStringLiteral("Order"), page);
    const QString key = (order == 1 ? row.text(QStringLiteral("COD_ARTIC")) : row.text(QStringLiteral("NAME_ARTIC"))).toUpper();
    int number = lines.isEmpty() ? 1 : 0;
    int after = lines.rowCount() - 1; // the row the new line follows
    if (!lines.isEmpty()) {
        lines.last();
        number = lines.fieldByName("NUM_PREDM").asInteger() + 1;
        if (order == 1 || order == 2) {
            // Walks up from the end past lines with a greater key; equal keys stop it, so new
            // goods follow their equals. With A, C, D and a new B the number falls from 4 to 2 and
            // the line goes in after A. This expects the lines to be sorted already.
            while (after >= 0) {
                lines.setCurrentRow(after);
                if (sortKey(lines, order) <= key)
                    break;
                --after;
                --number;
            }
        }
    }
    // Known before the row is added: a line put after the last one leaves
    // every other number as it was.
    const bool appended = after >= lines.rowCount() - 1;
    // The three cases are the end, the very top and a place in between. Insertion happens before
    // the current row, hence after + 1.
    if (appended) {
        lines.append();
    } else if (after < 0) {
        lines.first();
        lines.insert();
    } else {
        lines.setCurrentRow(after + 1);
        lines.insert();
    }
    WriteLineField(lines, "NAME_PREDM", row.text(QStringLiteral("COD_ARTIC")));
    WriteLineField(lines, "nametovar", row.text(QStringLiteral("NAME_ARTIC")));
    WriteLineField(lines, "NUM_PREDM", number);
    if (!appended) {
        // Numbers after the new line move up by one; the table is walked
        // after the post so the edit buffer is not lost.
        lines.post();
        const mrl::data::Bookmark here = lines.bookmark();
        RenumberLines(lines);
        lines.gotoBookmark(here);
        lines.edit();
    }
}

// Copies the goods row into the line. It returns false only when the price hook declines, and the
// caller then takes the line out again. Pricing must stay ahead of the pack prices, which are
// worked out from the prices in the line.
bool TLineEntry::fillLine(DataSet &lines, const TGoodsRow &row, const TGoodsRef &ref, bool &extraPrice)
{
    const int page = m_entry.currentPage();
    const TPageState &st = m_entry.doc.state(page);
    const TDocValues &values = m_entry.doc.values(page);
    SetMemoName(lines, row.text(QStringLiteral("NAME_ARTIC")));
    WriteLineField(lines, "EDIN_IZMER", row.text(QStringLiteral("EDIN_IZMER")));
    WriteLineField(lines, "NDS_TORGN", row.flag(QStringLiteral("NDS_TORGN")));
    int bits = 0;
    // The save tests by the same rule, whatever the line says.
    if (srv::GoodsStockTested(row.value(QStringLiteral("KIND_CHECK_SAVE")), row.value(QStringLiteral("CHECK_SAVE"))))
        bits |= TvrActTested;
    // Balances are shown unless the goods explicitly switch them off; a null counts as shown.
    if (row.isNull(QStringLiteral("SHOW_OSTATOK")) || row.flag(QStringLiteral("SHOW_OSTATOK")))
        bits |= TvrActBalances;
    WriteLineField(lines, "TVR_ACT", bits);
    WriteLineField(lines, "TIP_TOVR", row.text(QStringLiteral("TIP_TOVR")));
    const bool podbor = m_entry.settings.windowBool(QStringLiteral("PodborNakl"));
    // The page or PodborNakl may ask for the stock tests, but goods that are not stock-tested stay
    // exempt from both.
    WriteLineField(lines, "TEST_FACT", (st.TestFact || podbor) && (bits & TvrActTested));
    WriteLineField(lines, "TEST_SVOB", (st.TestFree || podbor) && (bits & TvrActTested));
    WriteLineField(lines, "ID_SCLAD", ref.idSclad);
    WriteLineField(lines, "codvalut", row.text(QStringLiteral("COD_VALT")).left(4));
    // A negative result rejects the line, 0 is the ordinary price and a positive one an extra
    // price. With a hook set, the goods row's own prices are not copied below, so the hook is
    // responsible for the price fields.
    const int priced = hooks.applyPrice ? hooks.applyPrice(lines, row) : 0;
    if (priced < 0)
        return false;
    extraPrice = priced > 0;
    if (!hooks.applyPrice) {
        WriteLineField(lines, "Cena_PREDM", row.number(QStringLiteral("CENA_ARTIC")));
        WriteLineField(lines, "CENA_VALUT", row.number(QStringLiteral("CENA_VALT")));
    }

    const long double m = st.LineMarkup, d = st.CounterpartyDiscount;
    // Compares the marked-up price with the accounting price raised by BALL4 per cent: 100 with 10
    // % is 110, below 100 with 15 %, which is 115. It only warns and the line stays.
    if (page <= PageBill && m_entry.settings.windowBool(QStringLiteral("CRent")) &&
        row.number(QStringLiteral("CENA_ARTIC")) * (1 + m / 100) <
            row.number(QStringLiteral("UCHET_CENA")) * (1 + row.number(QStringLiteral("BALL4")) / 100))
        WarnEntry(QStringLiteral("Цена ниже рентабельной!"));
    if (str(lines, "NAME_PREDM") != row.text(QStringLiteral("COD_ARTIC")))
        ErrorEntry(QStringLiteral("Ошибка ввода товара! Повторите"));

    // Mark-up and its reason.
    if (m == d && row.flag(QStringLiteral("BY_ORG"))) {
        WriteLineField(lines, "Nacenka", 0.0);
        WriteLineField(lines, "SKID_TXT", QStringLiteral("Доп.цена по организации"));
    } else {
        WriteLineField(lines, "Nacenka", double(m));
        if (m != 0) {
            // A mark-up that differs from the counterparty's is labelled as kept from earlier
            // input; the other labels explain the counterparty's own percentage.
            if (m != d)
                WriteLineField(lines, "SKID_TXT", QStringLiteral("Предыдущий ввод"));
            else if ((m_entry.settings.windowInt(QStringLiteral("KeepNacOrg")) & 2) && page <= PageBill &&
                     row.text(QStringLiteral("TIP_TOVR")) == QLatin1String("*") && hooks.denied(QStringLiteral("CorrMarkedPrNkl"))) {
                WriteLineField(lines, "Nacenka", 0.0);
                WriteLineField(lines, "SKID_TXT", QStringLiteral("Особый товар"));
            } else {
                WriteLineField(lines, "SKID_TXT", QStringLiteral("Скидка по организации"));
            }
        }
    }

    // Taxes: a goods rate of 0 takes the document's rate.
    const struct {
        QString goods;
        const char *primary, *rate;
        long double docRate;
    } taxes[] = {{QStringLiteral("NAL1_ART"), "primaryNal1", "NALOG1_PROC", values.Tax1Rate},
                 {QStringLiteral("NAL2_ART"), "primaryNal2", "NALOG2_PROC", values.Tax2Rate}};
    for (const auto &t : taxes) {
        const QString &col = t.goods;
        // Only an existing, non-null 0 takes the document's rate. A null or absent column is not a
        // rate of 0, and the line is then not marked as primary.
        const bool primary = row.has(col) && !row.isNull(col) && row.number(col) == 0;
        WriteLineField(lines, t.primary, primary);
        WriteLineField(lines, t.rate, primary ? double(t.docRate) : row.number(col));
    }
    WriteLineField(lines, "BUH_SCHET", row.text(QStringLiteral("SCHET_ART")).left(6));

    if (bits) {
        const double minStock = row.number(QStringLiteral("MIN_TVRZAP"));
        double fact = row.number(QStringLiteral("KON_KOLCH"));
        double free = row.number(QStringLiteral("REZ_KOLCH"));
        // Where the right is denied the minimum stock is held back: 20 in stock with a minimum of
        // 5 shows 15. The free balance is reduced in this way on the bill page only.
        if (hooks.denied(QStringLiteral("TST_ZAP_RSH")))
            fact -= minStock;
        if (page == PageBill && hooks.denied(QStringLiteral("TST_ZAP_SCH")))
            free -= minStock;
        WriteLineField(lines, "FactOstatok", fact);
        WriteLineField(lines, "SvobOstatok", free);
    }

    // The pack prices use the factor from PackFactor, while FASOVKA keeps the goods' own value
    // unchanged.
    const double pack = PackFactor(row.number(QStringLiteral("EDN_V_UPAK")));
    WriteLineField(lines, "MIN_PARTIA", row.number(QStringLiteral("MIN_PARTIA")));
    WriteLineField(lines, "FASOVKA", row.number(QStringLiteral("EDN_V_UPAK")));
    // Columns of the goods row the line's fields of the same name copy.
    struct TSameName {
        const char *field;
        QString column; // a literal: its place in the goods row is remembered
    };
    static const TSameName balls[] = {{"BALL1", QStringLiteral("BALL1")}, {"BALL2", QStringLiteral("BALL2")},
                                      {"BALL3", QStringLiteral("BALL3")}, {"BALL4", QStringLiteral("BALL4")},
                                      {"BALL5", QStringLiteral("BALL5")}};
    for (const TSameName &ball : balls)
        WriteLineField(lines, ball.field, row.number(ball.column));
    // Rounded after multiplying, at the document's digits: 1.234 for a pack of 12 is 14.808 and
    // becomes 14.81 at 2 digits. Rounding the unit price first would give 14.76.
    WriteLineField(lines, "CENA_PREDM_FAS", double(RoundDecimals(m_entry.doc.values(page).RubDigits, LineNumber(lines, "Cena_PREDM") * pack)));
    WriteLineField(lines, "CENA_VALUT_FAS", double(RoundDecimals(m_entry.doc.values(page).ValDigits, LineNumber(lines, "CENA_VALUT") * pack)));
    WriteLineField(lines, "UCH_CENA", row.number(QStringLiteral("UCHET_CENA")));
    WriteLineField(lines, "UCH_VALT", row.number(QStringLiteral("UCHET_VALT")));
    WriteLineField(lines, "DLINA_ARTIC", row.number(QStringLiteral("DLINA_ART")));
    static const TSameName sizes[] = {{"SHIRIN_ART", QStringLiteral("SHIRIN_ART")},
                                      {"VYSOTA_ART", QStringLiteral("VYSOTA_ART")},
                                      {"VES_EDINIC", QStringLiteral("VES_EDINIC")}};
    for (const TSameName &c : sizes)
        WriteLineField(lines, c.field, row.number(c.column));
    WriteLineField(lines, "EDIN_RZM", row.text(QStringLiteral("RAZM_IZMER")).left(5));
    // The names are shifted between goods and line: the line's DOP2_ARTIC takes the goods'
    // DOP1_ARTIC, while the goods' DOP2_ARTIC goes to POSTAV below.
    WriteLineField(lines, "DOP2_ARTIC", row.text(QStringLiteral("DOP1_ARTIC")).left(60));
    WriteLineField(lines, "DOP3_ARTIC", row.text(QStringLiteral("DOP3_ARTIC")));
    WriteLineField(lines, "OKDP_ARTIC", row.text(QStringLiteral("OKDP_ARTIC")).left(20));
    WriteLineField(lines, "NAL_PROD", row.number(QStringLiteral("NAL_PROD")));
    WriteLineField(lines, "NAME_SCLAD", row.text(QStringLiteral("NAME_SCLAD")).left(60));
    WriteLineField(lines, "POSTAV", row.text(QStringLiteral("DOP2_ARTIC")).left(50));
    static const TSameName groups[] = {
        {"NGROUP_TVR", QStringLiteral("NGROUP_TVR")}, {"NGROUP_TV2", QStringLiteral("NGROUP_TV2")},
        {"NGROUP_TV3", QStringLiteral("NGROUP_TV3")}, {"NGROUP_TV4", QStringLiteral("NGROUP_TV4")},
        {"NGROUP_TV5", QStringLiteral("NGROUP_TV5")}, {"NGROUP_TV6", QStringLiteral("NGROUP_TV6")}};
    for (const TSameName &g : groups)
        WriteLineField(lines, g.field, row.text(g.column).left(30));
    WriteLineField(lines, "PRIZN_SK", QVariant());
    WriteLineField(lines, "S50P", ref.s50);
    WriteLineField(lines, "S75P", ref.s75);
    WriteLineField(lines, "S100P", ref.s100);
    // The batch fields are written when the goods row carries a batch or an expiry date; otherwise
    // they stay as the new line had them.
    if (!row.isNull(QStringLiteral("PARTIA")) || !row.isNull(QStringLiteral("SROK"))) {
        WriteLineField(lines, "PARTIA", row.text(QStringLiteral("PARTIA")).left(20));
        WriteLineField(lines, "SROK_GODN", row.value(QStringLiteral("SROK")).toDate());
        WriteLineField(lines, "PART_OST", row.number(QStringLiteral("OSTATOK")));
    }
    return true;
}

// Picks the first quantity that is not 0, in this order: the preset one, the minimum lot, the
// default or whole batch, and on the receipt page the amount that clears a negative balance. If
// all are 0 the line keeps its quantity and quantityWritten is not called.
void TLineEntry::initialQuantity(DataSet &lines, const TAddLineFlags &flags, const TGoodsRef &ref)
{
    const int page = m_entry.currentPage();
    TGoodsInputValues &input = GoodsInputValues();
    const bool minPart = m_entry.settings.pageBool(QStringLiteral("Min_Part"), page);
    const bool defKolc = m_entry.settings.pageBool(QStringLiteral("DefKolc1"), page);
    const bool otrSvOst = m_entry.settings.windowBool(QStringLiteral("OtrSvOst"));
    const double fact = LineNumber(lines, "FactOstatok"), free = LineNumber(lines, "SvobOstatok");
    const bool runs = minPart || defKolc ||
                      (flags.usePresetQty && (input.PresetLineQty != 0 ||
                                              (page == PageIncoming && flags.silent && fact < 0) ||
                                              (otrSvOst && free < 0)));
    if (!runs)
        return;
    double q = 0;
    if (flags.usePresetQty) {
        // The preset is used up by the line that takes it, so it cannot reach the next one.
        // kPresetFactBalance is a marker for "the whole actual balance" and not a quantity itself.
        q = input.PresetLineQty == kPresetFactBalance ? fact : input.PresetLineQty;
        input.PresetLineQty = 0;
    }
    if (q == 0 && minPart)
        q = LineNumber(lines, "MIN_PARTIA");
    if (q == 0 && defKolc) {
        const bool byBatch = (!ref.batch.isEmpty() && ref.batch != kNoBatchArgument) || !ref.expiry.isEmpty();
        const QStringList indivisible =
            hooks.specials(QStringLiteral("IndivisPartTypes")).toUpper().split(QLatin1Char(','));
        // Indivisible goods leave as a whole batch, so the quantity is its actual balance. The
        // type must not be empty, because splitting an empty setting gives an empty item that
        // would match it.
        if ((page == PageOutgoing || page == PageAssembly) && byBatch &&
            indivisible.contains(str(lines, "TIP_TOVR").toUpper()) && !str(lines, "TIP_TOVR").isEmpty())
            q = fact;
        else
            q = input.DefaultLineQty;
    }
    // A balance of -4 gives a quantity of 4, which brings the stock back to 0.
    if (q == 0 && page == PageIncoming)
        q = otrSvOst ? -free : -fact;
    if (q == 0)
        return;
    // The pick mode reads 0 for whatever the write sets off and has its value back before
    // quantityWritten runs.
    const int pick = input.GoodsPickMode;
    input.GoodsPickMode = 0;
    WriteLineField(lines, "KOLC_PREDM", q);
    input.GoodsPickMode = pick;
    if (hooks.quantityWritten)
        hooks.quantityWritten(lines);
}

double TLineEntry::SumLineField(DataSet &lines, const QString &field)
{
    if (!lines.isActive() || lines.isEmpty())
        return 0;
    // Posted first so that the line being edited counts with its new value. The sum then reads the
    // rows in place and does not move the current row.
    PostIfEditing(lines);
    const mrl::data::Field &f = lines.fieldByName(field);
    double sum = 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        sum += lines.rowValue(row, f.slot()).toDouble();
    return sum;
}

void TLineEntry::RenumberLines(DataSet &lines)
{
    if (!lines.isActive() || lines.isEmpty())
        return;
    PostIfEditing(lines);
    const int current = lines.currentRow();
    const int slot = lines.fieldByName(QStringLiteral("NUM_PREDM")).slot();
    lines.disableControls();
    // Numbers are read in place; only the rows whose number is wrong are
    // visited and posted.
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (lines.rowValue(row, slot).toInt() != row + 1) {
            lines.setCurrentRow(row);
            lines.edit();
            WriteLineField(lines, "NUM_PREDM", row + 1);
            lines.post();
        }
    }
    // Renumbering changes no row's position, so the index is enough to return to the line that was
    // current.
    lines.setCurrentRow(current);
    lines.enableControls();
}

bool TLineEntry::removes(DataSet &lines, int mode, int currentWarehouse) const
{
    switch (mode) {
    case RemoveWithoutQty:
        return LineNumber(lines, "KOLC_PREDM") == 0;
    case RemoveWithoutPrice:
        return LineNumber(lines, m_entry.header(m_entry.currentPage()).inRoubles ? "Cena_PREDM" : "CENA_VALUT") == 0;
    case RemoveUnchosenWarehouses: {
        const QStringList chosen = hooks.chosenWarehouses();
        // With no warehouse chosen nothing is removed; otherwise an empty choice would empty the
        // document.
        return !chosen.isEmpty() && !chosen.contains(QString::number(lines.fieldByName("ID_SCLAD").asInteger()));
    }
    case RemoveContainers:
        // A non-breaking space in the text is the mark here: in OKDP_ARTIC for containers, in the
        // name for bonus goods. Replacing it with an ordinary blank would hide such lines from the
        // removal.
        return str(lines, "OKDP_ARTIC").contains(QChar(0xA0));
    case RemoveBonus:
        return str(lines, "nametovar").contains(QChar(0xA0));
    case RemoveOtherWarehouses:
        return lines.fieldByName("ID_SCLAD").asInteger() != currentWarehouse;
    case RemoveWithoutFree:
        // Both low bits of TVR_ACT must be set, so goods without a meaningful free balance are
        // kept. The small limit treats rounding remainders as 0.
        return (lines.fieldByName("TVR_ACT").asInteger() & 3) == 3 && LineNumber(lines, "SvobOstatok") < 1e-11;
    default:
        return false;
    }
}

void TLineEntry::DeleteTovar(int mode)
{
    const int page = m_entry.currentPage();
    DataSet &lines = m_entry.currentLines();
    PostIfEditing(lines);
    if (lines.isEmpty() || !CostsIncludedGuard(m_entry, page))
        return;
    // Removals are confirmed only with PriceSum on, and bonus lines go without a question even
    // then.
    const bool priceSum = m_entry.settings.windowBool(QStringLiteral("PriceSum"));
    if (priceSum && mode == RemoveCurrent) {
        if (AskEntry({QStringLiteral("Удалить из документа %1?").arg(str(lines, "nametovar")), TPromptKind::Confirmation,
                      {AnswerOk, AnswerNo}}) != AnswerOk)
            return;
    } else if (priceSum && mode != RemoveBonus) {
        if (AskEntry({RemovalCaption(mode) + QLatin1Char('?'), TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) != AnswerOk)
            return;
    }
    TScopedFlag totals(m_entry.doc.TotalsEnabled, false);
    auto release = [&] {
        // Called before the line is deleted, while the hook can still read from it what to
        // release.
        if (hooks.releaseLine && page <= PageBill)
            hooks.releaseLine(page, lines);
    };
    if (mode == RemoveCurrent) {
        const int row = lines.currentRow();
        release();
        lines.deleteRecord();
        if (!lines.isEmpty()) {
            RenumberLines(lines);
            // The line above the deleted one becomes current; deleting the first line stays at the
            // top.
            lines.setCurrentRow(std::max(0, row - 1));
        }
    } else if (mode == RemoveAll) {
        // this workstation's reservations of the lines go with them
        for (lines.first(); !lines.eof(); lines.next())
            release();
        m_entry.doc.resetLines(page);
    } else {
        // Read before the walk moves away from the current line, since RemoveOtherWarehouses
        // compares every line with it.
        const int warehouse = lines.fieldByName("ID_SCLAD").asInteger();
        bool removed = false;
        lines.first();
        while (!lines.eof()) {
            if (removes(lines, mode, warehouse)) {
                release();
                // Deleting brings the following line into the current place, so next() is called
                // only for lines that stay; calling it here too would skip one.
                lines.deleteRecord();
                removed = true;
            } else {
                lines.next();
            }
        }
        if (removed)
            RenumberLines(lines);
    }
    m_entry.doc.state(page).Saved = false;
    afterRemoval(lines);
}

void TLineEntry::afterRemoval(DataSet &)
{
    // Set by hand because the callers' scoped flags still hold totals off at this point, and the
    // recalculation has to run with them on.
    m_entry.doc.TotalsEnabled = true;
    if (hooks.recalcTotals)
        hooks.recalcTotals(m_entry.currentPage());
}

// Takes two line numbers, not row indexes, and returns false when the user declines, leaving the
// lines as they were.
bool TLineEntry::MergeDuplicateLines(int a, int b)
{
    const int answer = AskEntry({QStringLiteral("Позиции %1 и %2 содержат одинаковый товар. Сохранение документа невозможно."
                                                " Соединить их?")
                                     .arg(a)
                                     .arg(b),
                                 TPromptKind::Confirmation,
                                 {AnswerYes, AnswerNo, AnswerAll}});
    if (answer != AnswerYes && answer != AnswerAll)
        return false;
    DataSet &lines = m_entry.currentLines();
    PostIfEditing(lines);
    TScopedFlag totals(m_entry.doc.TotalsEnabled, false);
    auto sameGoods = [&](int x, int y) {
        const mrl::data::Field &art = lines.fieldByName("NAME_PREDM"), &w = lines.fieldByName("ID_SCLAD"),
                               &lot = lines.fieldByName("PARTIA"), &srok = lines.fieldByName("SROK_GODN");
        // Prices are not compared: lines of the same goods at different prices are merged too, and
        // the earlier line keeps its price.
        return lines.rowValue(x, art.slot()) == lines.rowValue(y, art.slot()) &&
               lines.rowValue(x, w.slot()) == lines.rowValue(y, w.slot()) &&
               BlankBatchAsEmpty(lines.rowValue(x, lot.slot()).toString()) ==
                   BlankBatchAsEmpty(lines.rowValue(y, lot.slot()).toString()) &&
               lines.rowValue(x, srok.slot()).toDate() == lines.rowValue(y, srok.slot()).toDate();
    };
    // Folds every later duplicate of the line at Row into it.
    auto fold = [&](int row) {
        // Goes from the end up, so a deletion shifts only rows already visited and the index of
        // the target row stays valid. Quantities 2, 3 and 4 in three equal lines end as 9 in the
        // first.
        for (int other = lines.rowCount() - 1; other > row; --other) {
            if (!sameGoods(row, other))
                continue;
            lines.setCurrentRow(other);
            // Taken before the deletion, after which the current row is a different one.
            const double qty = LineNumber(lines, "KOLC_PREDM");
            lines.deleteRecord();
            lines.setCurrentRow(row);
            lines.edit();
            WriteLineField(lines, "KOLC_PREDM", LineNumber(lines, "KOLC_PREDM") + qty);
            lines.post();
            if (hooks.quantityWritten)
                hooks.quantityWritten(lines);
        }
    };
    if (answer == AnswerAll) {
        // The row count is read anew on each pass because folding shortens the table.
        for (int row = 0; row < lines.rowCount(); ++row)
            fold(row);
    } else {
        // The lower number is the line that survives. All its later duplicates are folded in,
        // including others than the one named in the question.
        const int low = std::min(a, b);
        if (lines.locate(QStringLiteral("NUM_PREDM"), low))
            fold(lines.currentRow());
    }
    RenumberLines(lines);
    afterRemoval(lines);
    return true;
}

} // namespace tvrx
