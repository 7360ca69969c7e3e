/*
 * Adds goods lines to the current page's document from several sources: a code dialog, the goods
 * list, a payment, reference batches, generated goods or a search by batch. Each way fills a goods
 * reference and ends in the line entry's AddGoodsLine, either straight or through addGoods, which
 * can also swap a line for the new one. Pick mode and the preset and default quantities live in
 * the shared GoodsInputValues, so whoever sets them for one line must put them back. A replacement
 * is remembered between calls by m_replace and m_replaceNumber, because the goods list answers
 * later through TakeGoodsListChoice. The special mark, the replacement level and the follow-up of
 * a transfer are handled at the end.
 */
#include "tvrx_cs/documents/model/GoodsInput.h"
#include "tvrx_cs/documents/model/KitInput.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/Ean13Codes.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QScopeGuard>

namespace tvrx {

using mrl::data::DataSet;

namespace {

// Kept per page: true asks for goods in the code dialog, false goes straight to the goods list.
const QString kShowArt = QStringLiteral("Show_Art");
// Kept per page, the tab of the code dialog: 0 takes article, batch and expiry as typed, 1 looks
// up a barcode, any other value a cash code.
const QString kInpArtPage = QStringLiteral("InpArtPage");
// Kept per page. Bulk adding turns it off for its run and restores it, or the quantity box would
// interrupt at the lines.
const QString kShowKolc = QStringLiteral("Show_Kolc");
// Kept for the whole window: when set, the batch and expiry found by a code are not taken into the
// line.
const QString kNoBarParty = QStringLiteral("NoBarParty");

// Reads by row number, so the current row of the data set stays where it is. A column the set
// lacks gives an invalid QVariant, which the callers turn into an empty text or 0.
QVariant rowOf(const DataSet &goods, int row, const char *column)
{
    const mrl::data::Field *f = goods.findField(QLatin1String(column));
    return f ? goods.rowValue(row, f->slot()) : QVariant();
}

// Puts the goods pick mode back to what it was when the scope ends.
class TPickModeScope {
public:
    explicit TPickModeScope(int value) : m_old(GoodsInputValues().GoodsPickMode) { GoodsInputValues().GoodsPickMode = value; }
    ~TPickModeScope() { GoodsInputValues().GoodsPickMode = m_old; }
    // A copy would restore the old mode a second time, possibly over a newer value.
    TPickModeScope(const TPickModeScope &) = delete;
    TPickModeScope &operator=(const TPickModeScope &) = delete;

private:
    int m_old;
};

// The typed expiry: "dd.mm.yyyy", empty for the empty mask; false for
// anything else.
bool typedExpiry(const QString &text, QString &expiry)
{
    // A date mask left blank still holds its dots, so "  .  .    " trims to ".  ." and counts as
    // no expiry.
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String(".  .") || t == QLatin1String(".."))
        return expiry.clear(), true;
    // Strict parsing also refuses days that do not exist, such as the thirty-first of February. On
    // failure the output text is left as it was.
    const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        return false;
    expiry = d.toString(QStringLiteral("dd.MM.yyyy"));
    return true;
}

QString notWholeNumber(const QString &text)
{
    return QStringLiteral("«%1» не является целым числом").arg(text);
}

// Tells whether the current line holds the goods just asked for. AddGoodsLine may leave another
// line current, and a quantity or price written then would land on the wrong goods. Batch and
// expiry are not compared.
bool sameGoodsOnLine(const DataSet &lines, const QString &article, int idSclad)
{
    return lines.isActive() && !lines.isEmpty() && lines.fieldByName("NAME_PREDM").asString() == article &&
           lines.fieldByName("ID_SCLAD").asInteger() == idSclad;
}

} // namespace

// Copies the rows into a plain list, so the adding loop does not depend on the list's data set. A
// closed set gives an empty list.
QList<TFilteredGoods> FilteredGoodsOf(const DataSet &goods)
{
    QList<TFilteredGoods> rows;
    if (!goods.isActive())
        return rows;
    for (int row = 0; row < goods.rowCount(); ++row) {
        TFilteredGoods g;
        g.article = rowOf(goods, row, "COD_ARTIC").toString();
        g.idSclad = rowOf(goods, row, "ID_SCLAD").toInt();
        g.fact = rowOf(goods, row, "KON_KOLCH").toDouble();
        g.free = rowOf(goods, row, "REZ_KOLCH").toDouble();
        // Stays an invalid value when the set has no such column; AddFilteredGoodsToDoc skips such
        // rows when it works by new quantities.
        g.newQty = rowOf(goods, row, "NEW_KOL");
        if (!g.newQty.isValid())
            g.newQty = QVariant();
        rows << g;
    }
    return rows;
}

QList<TReferenceBatch> ReferenceBatchesOf(const DataSet &lots)
{
    QList<TReferenceBatch> rows;
    if (!lots.isActive())
        return rows;
    for (int row = 0; row < lots.rowCount(); ++row) {
        TReferenceBatch b;
        b.article = rowOf(lots, row, "ARTICUL").toString();
        b.batch = rowOf(lots, row, "PARTIA").toString();
        // The expiry goes on as dd.MM.yyyy text, the same form typedExpiry produces; a missing
        // date becomes an empty text.
        const QDate srok = rowOf(lots, row, "SROK").toDate();
        b.expiry = srok.isValid() ? srok.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        b.idSclad = rowOf(lots, row, "ID_SCLAD").toInt();
        b.stock = rowOf(lots, row, "OSTATOK").toDouble();
        rows << b;
    }
    return rows;
}

TGoodsInput::TGoodsInput(TDocEntryModel &entry, TLineEntry &lines, mrl::db::Database db)
    : m_entry(entry), m_lines(lines), m_db(std::move(db))
{
}

// Hands the input over to the goods list and returns; the choice comes back through
// TakeGoodsListChoice.
void TGoodsInput::openGoodsList()
{
    if (hooks.enableLineControls)
        hooks.enableLineControls(false);
    // Must be set before the list opens: TakeGoodsListChoice ignores a choice made in any mode but
    // 1.
    GoodsInputValues().GoodsPickMode = 1;
    if (hooks.openGoodsList)
        hooks.openGoodsList();
}

void TGoodsInput::ChangeLineGoods()
{
    DataSet &lines = m_entry.currentLines();
    if (!lines.isActive() || lines.isEmpty())
        return;
    // The line is remembered by its number, not its row, because inserting the new line can shift
    // the rows. addGoods looks the row up again by this number.
    m_replaceNumber = lines.fieldByName("NUM_PREDM").asInteger();
    InputGoodsByCode(true);
}

// Drops a pending replacement, so that goods added later do not push out a line the user had meant
// to change earlier.
void TGoodsInput::WindowActivated()
{
    m_replace = false;
}

// Asks for goods round after round until the user cancels, turns to the list or gives no
// warehouse. With replace set it ends after one attempt to add, whether or not that worked.
void TGoodsInput::InputGoodsByCode(bool replace)
{
    // Without the hook the change counts as allowed.
    if (hooks.quantityChangeAllowed && !hooks.quantityChangeAllowed())
        return;
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    m_replace = replace;
    DataSet &lines = m_entry.currentLines();
    // The request is built anew each round; these two carry the user's warehouse choice from one
    // round to the next.
    int warehouseIndex = -1;
    bool allWarehouses = false;
    for (;;) {
        // Leaving for the list skips the resets at the end on purpose: pick mode must stay 1 and
        // m_replace must survive until the choice arrives.
        if (!m_entry.settings.pageBool(kShowArt, page)) {
            openGoodsList();
            return;
        }
        TCodeDialogRequest request;
        request.page = m_entry.settings.pageInt(kInpArtPage, page);
        request.noBarParty = m_entry.settings.windowBool(kNoBarParty);
        request.helpEnabled = !m_lines.hooks.denied(QStringLiteral("N24"));
        request.warehouseIndex = warehouseIndex;
        request.allWarehouses = allWarehouses;
        // A replacement starts from the goods of the current line, so the user can change just the
        // batch or the expiry.
        if (replace && lines.isActive() && !lines.isEmpty()) {
            request.article = lines.fieldByName("NAME_PREDM").asString();
            request.batch = BlankBatchAsEmpty(lines.fieldByName("PARTIA").asString());
            const QDate srok = lines.fieldByName("SROK_GODN").asDate();
            request.expiry = srok.isValid() ? srok.toString(QStringLiteral("dd.MM.yyyy")) : QString();
            request.warehouseName = lines.fieldByName("NAME_SCLAD").asString();
        }
        int answer = AnswerCancel;
        QString expiry;
        // The same request is shown again after a bad expiry, so what was typed is kept. The
        // expiry is tested just for tab 0 with a warehouse chosen; the other tabs take it from the
        // code lookup.
        for (;;) {
            answer = hooks.codeDialog ? hooks.codeDialog(request) : AnswerCancel;
            if (answer != AnswerOk || request.idSclad <= 0 || request.page != 0 || typedExpiry(request.expiry, expiry))
                break;
            WarnEntry(QString::fromUtf8(kBadExpiryText));
        }
        warehouseIndex = request.warehouseIndex;
        allWarehouses = request.allWarehouses;
        if (answer == AnswerNo) {
            openGoodsList();
            return;
        }
        if (answer != AnswerOk)
            break;
        // An accepted dialog without a warehouse ends the whole input, it does not ask again.
        if (request.idSclad <= 0) {
            WarnEntry(QString::fromUtf8(kNoWarehouseText));
            break;
        }
        // The tab and the batch switch are stored once the dialog is accepted with a warehouse, so
        // the next round opens the same way.
        m_entry.settings.setPageValue(kInpArtPage, page, request.page);
        m_entry.settings.setWindowValue(kNoBarParty, request.noBarParty);

        TGoodsRef ref;
        ref.idSclad = request.idSclad;
        // Taken before the lookup, since articleOfCode may overwrite the shared default with the
        // quantity that belongs to the code.
        const double defaultQty = GoodsInputValues().DefaultLineQty;
        if (request.page == 0) {
            ref.article = request.article.trimmed();
            ref.batch = request.batch.trimmed();
            ref.expiry = expiry;
        } else if (!articleOfCode(request, ref)) {
            continue;
        }
        // An empty article is no answer: the dialog opens again.
        if (ref.article.isEmpty())
            continue;
        if (hooks.enableLineControls)
            hooks.enableLineControls(true);
        // An error in one line is shown and the input goes on, so scanning several goods is not
        // cut short by one of them. The resets below run either way.
        try {
            addGoods({false, false, true}, ref);
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
        }
        // The quantities a code gives are for its own line only.
        GoodsInputValues().DefaultLineQty = defaultQty;
        GoodsInputValues().PresetLineQty = 0;
        if (replace)
            break;
    }
    GoodsInputValues().GoodsPickMode = 0;
    m_replace = false;
}

// Fills the reference from a barcode or a cash code and returns false when nothing was found. On
// success it can also leave quantities in GoodsInputValues, which the caller clears after the line
// is added.
bool TGoodsInput::articleOfCode(const TCodeDialogRequest &request, TGoodsRef &ref)
{
    const int page = m_entry.currentPage();
    const bool byBarcode = request.page == 1;
    const auto notFound = [this] {
        // With PScan on, an unknown code passes without a message and the dialog simply comes
        // back.
        if (!m_entry.settings.windowBool(QStringLiteral("PScan")))
            WarnEntry(QString::fromUtf8(kCodeNotFoundText));
        return false;
    };
    QVariant code;
    if (!byBarcode) {
        bool ok = false;
        // A cash code must be a whole number; other text is reported as not found without asking
        // the database.
        const int number = request.cashCode.trimmed().toInt(&ok);
        if (!ok)
            return notFound();
        code = number;
    }
    // One of the two parameters carries the code and the other is null, which tells the procedure
    // what to search by. A non-zero return value or a null article both mean not found.
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        m_db, QStringLiteral("I_GET_ART_BY_CODE"),
        {{"barcode", byBarcode ? QVariant(request.barcode.trimmed()) : QVariant()}, {"code", code}});
    const QVariant article = r.output(QStringLiteral("cod_artic"));
    if (r.returnValue != 0 || !article.isValid() || article.isNull())
        return notFound();
    ref.article = article.toString();
    if (!request.noBarParty) {
        const QVariant batch = r.output(QStringLiteral("partia"));
        const QDate srok = r.output(QStringLiteral("srok")).toDate();
        ref.batch = batch.isNull() ? QString() : batch.toString();
        ref.expiry = srok.isValid() ? srok.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    // Applies to barcodes on the outgoing page alone, and needs both the quantity setting and
    // InpSpecQ equal to 1.
    if (byBarcode && page == PageOutgoing && m_entry.settings.pageBool(kShowKolc, page) &&
        m_entry.settings.windowText(QStringLiteral("InpSpecQ")) == QLatin1String("1"))
        GoodsInputValues().PresetLineQty = kPresetFactBalance;
    const QVariant kolc = r.output(QStringLiteral("kolc"));
    if (kolc.isValid() && !kolc.isNull())
        GoodsInputValues().DefaultLineQty = kolc.toDouble();
    return true;
}

// Adds one line and, when a replacement is pending, moves the old line's quantity onto it and
// deletes the old line. Returns whether a line was added, judged by the row count. If none was
// added the old line stays and the replacement remains pending.
bool TGoodsInput::addGoods(const TAddLineFlags &flags, const TGoodsRef &ref)
{
    DataSet &lines = m_entry.currentLines();
    const int before = lines.isActive() ? lines.rowCount() : 0;
    // Stays -1 when nothing is being replaced or the numbered line is gone; the new line is then
    // an ordinary addition.
    int oldRow = -1;
    if (m_replace && lines.isActive())
        for (int row = 0; row < lines.rowCount() && oldRow < 0; ++row)
            if (lines.rowValue(row, lines.fieldByName("NUM_PREDM").slot()).toInt() == m_replaceNumber)
                oldRow = row;
    m_lines.AddGoodsLine(flags, ref);
    if (lines.rowCount() == before)
        return false;
    if (oldRow < 0)
        return true;
    // The new line takes the replaced line's quantity, and that line goes.
    m_replace = false;
    const int page = m_entry.currentPage();
    int newRow = lines.currentRow();
    // An insert at or above the old row pushes that row down by one. With the old line at row 1
    // and the new one inserted at row 1, the old line is now at row 2.
    if (newRow <= oldRow)
        ++oldRow;
    lines.setCurrentRow(oldRow);
    const double qty = LineNumber(lines, "KOLC_PREDM");
    // Has to run before the delete, while the old line is still current, because the hook is given
    // the data set and reads the line from it.
    if (m_lines.hooks.releaseLine && page <= PageBill)
        m_lines.hooks.releaseLine(page, lines);
    {
        // Totals stay off through the delete and the quantity write and are computed once after
        // this block, when the new line is complete.
        TScopedFlag totals(m_entry.doc.TotalsEnabled, false);
        lines.deleteRecord();
        // Deleting a row above the new line moves it up: old row 1 and new row 3 make the new line
        // row 2.
        if (oldRow < newRow)
            --newRow;
        lines.setCurrentRow(newRow);
        lines.edit();
        WriteLineField(lines, "KOLC_PREDM", qty);
        lines.post();
        if (m_lines.hooks.quantityWritten)
            m_lines.hooks.quantityWritten(lines);
        TLineEntry::RenumberLines(lines);
    }
    m_entry.doc.state(page).Saved = false;
    if (m_lines.hooks.recalcTotals)
        m_lines.hooks.recalcTotals(page);
    return true;
}

// Turns a choice in the goods list into lines according to its kind. Errors are shown here, so the
// preset quantity is cleared and the list refreshed after a failure too.
void TGoodsInput::TakeGoodsListChoice(const TGoodsListChoice &choice)
{
    TGoodsInputValues &input = GoodsInputValues();
    if (input.GoodsPickMode != 1 || !choice.goods)
        return;
    const DataSet &goods = *choice.goods;
    const QString &kind = choice.kind;
    // The preset is taken over just when the list has a current row; it is cleared again below so
    // that it does not reach the next goods.
    if (goods.isActive() && !goods.isEmpty())
        input.PresetLineQty = choice.presetQty;
    TGoodsRef listRow;
    if (goods.isActive() && !goods.isEmpty()) {
        listRow.article = goods.fieldByName("COD_ARTIC").asString();
        listRow.idSclad = goods.fieldByName("ID_SCLAD").asInteger();
    }
    TGoodsRef otherRow;
    otherRow.article = choice.otherArticle;
    otherRow.idSclad = choice.otherSclad;
    const TAddLineFlags flags{false, false, true};
    const int page = m_entry.currentPage();
    try {
        if (kind == QLatin1String("ALL") || kind == QLatin1String("ALLN")) {
            AddFilteredGoodsToDoc(FilteredGoodsOf(goods), false, kind == QLatin1String("ALLN"));
        } else if (kind == QLatin1String("P") || kind == QLatin1String("PO")) {
            // The two kinds differ in whose article is used: P takes the list's current row, PO
            // the other goods named in the choice. Batch and expiry come from the choice in both.
            TGoodsRef ref = kind == QLatin1String("P") ? listRow : otherRow;
            ref.batch = choice.batch;
            ref.expiry = choice.expiry;
            addGoods(flags, ref);
        } else if (kind == QLatin1String("O") || kind == QLatin1String("GO")) {
            addGoods(flags, otherRow);
        } else if (kind == QLatin1String("OP")) {
            if (!otherRow.article.isEmpty())
                addComposition(listRow);
            else
                addGoods(flags, otherRow);
        } else if (kind == QLatin1String("G")) {
            TGoodsRef ref = listRow;
            ref.s50 = choice.s50;
            ref.s75 = choice.s75;
            ref.s100 = choice.s100;
            addGoods(flags, ref);
        } else if (!listRow.article.isEmpty()) {
            // New goods are generated on the incoming page alone, and when GenPrhTov is filled. If
            // generateGoods returns false the listed goods are added as a normal line.
            const bool generation =
                page == PageIncoming && !m_entry.settings.windowText(QStringLiteral("GenPrhTov")).isEmpty();
            if (!generation || !generateGoods(listRow))
                addGoods(flags, listRow);
        }
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    input.PresetLineQty = 0;
    if (hooks.refreshGoodsList)
        hooks.refreshGoodsList(kind);
}

// Returns false when the user backs out or wants no more than one piece, which lets the caller add
// the listed goods themselves. True means the choice is dealt with, also after a mistyped number.
bool TGoodsInput::generateGoods(const TGoodsRef &listRow)
{
    const QString caption = QStringLiteral("Генерация");
    QString count = QStringLiteral("0");
    if (!hooks.inputQuery || !hooks.inputQuery(caption, QStringLiteral("Укажите количество"), count))
        return false;
    count = count.trimmed();
    if (count.isEmpty() || count == QLatin1String("0") || count == QLatin1String("1"))
        return false;
    if (AskEntry({QStringLiteral("Создать новые товары?"), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) != AnswerYes)
        return false;
    QString start = QStringLiteral("1");
    if (!hooks.inputQuery(caption, QStringLiteral("Укажите стартовый номер"), start))
        return false;
    bool countOk = false, startOk = false;
    const int n = count.toInt(&countOk);
    const int first = start.trimmed().toInt(&startOk);
    // The numbers are checked after both questions. If both are wrong, the count is the one named
    // in the message.
    if (!countOk || !startOk) {
        // Nothing is made of a typing slip; the question asked again is the user's.
        ErrorEntry(notWholeNumber(countOk ? start.trimmed() : count));
        return true;
    }
    const int page = m_entry.currentPage();
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        m_db, QStringLiteral("I_GEN_GOODS"),
        {{"cod_artic", listRow.article}, {"id_sclad", listRow.idSclad}, {"kolc", n},
         {"ot_kogo", m_entry.header(page).sender}, {"gen", m_entry.settings.windowText(QStringLiteral("GenPrhTov"))},
         {"start", first}});
    QList<TFilteredGoods> made;
    // The procedure returns the goods it made; they go into the document as generated ones, with
    // quantity 1 and a new barcode each.
    if (!r.resultSets.empty()) {
        const mrl::db::ResultTable &t = r.resultSet();
        for (int row = 0; row < t.rowCount(); ++row) {
            TFilteredGoods g;
            g.article = t.value(row, QStringLiteral("COD_ARTIC")).toString();
            g.idSclad = t.value(row, QStringLiteral("ID_SCLAD")).toInt();
            made << g;
        }
    }
    AddFilteredGoodsToDoc(made, true, false);
    return true;
}

// Adds many goods in one run and sets each quantity by its source: 1 for generated goods, the new
// quantity from the list, or the balance. The plain case asks first, the other two do not.
void TGoodsInput::AddFilteredGoodsToDoc(const QList<TFilteredGoods> &goods, bool generated, bool useNewQty)
{
    if (!generated && !useNewQty &&
        AskEntry({QString::fromUtf8(kAddAllGoodsText), TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) != AnswerOk)
        return;
    const int page = m_entry.currentPage();
    DataSet &lines = m_entry.currentLines();
    const bool showKolc = m_entry.settings.pageBool(kShowKolc, page);
    // The quantity box and the totals are off during the loop. The catch below lets control reach
    // the lines that turn them back on.
    m_entry.settings.setPageValue(kShowKolc, page, false);
    m_entry.doc.TotalsEnabled = false;
    try {
        for (const TFilteredGoods &g : goods) {
            // An empty new quantity means the goods were not picked; 0 is a value and is added.
            if (useNewQty && g.newQty.isNull())
                continue;
            TGoodsRef ref;
            ref.article = g.article;
            ref.idSclad = g.idSclad;
            m_lines.AddGoodsLine({true, false, true}, ref);
            if (!sameGoodsOnLine(lines, g.article, g.idSclad))
                continue;
            // Pick mode is 0 while the quantity is written and returns to its old value at the end
            // of each round.
            TPickModeScope pick(0);
            double qty = LineNumber(lines, "KOLC_PREDM");
            if (generated) {
                // The first two characters of the goods type become the barcode prefix, so they
                // must read as a number. Otherwise the run stops here with an error; this line and
                // the earlier ones stay.
                const QString type = LineFieldText(lines, "TIP_TOVR").left(2);
                bool ok = false;
                type.toInt(&ok);
                if (!ok || type.size() < 2)
                    throw mrl::Error(notWholeNumber(type));
                qty = 1;
            } else if (useNewQty) {
                qty = g.newQty.toDouble();
            } else if (lines.fieldByName("TVR_ACT").asInteger() & TvrActBalances) {
                if (page == PageOutgoing || page == PageAssembly)
                    qty = g.fact;
                else if (page == PageBill)
                    qty = g.free;
            }
            {
                // Held false so that the field handlers treat this as a real change of quantity;
                // while the flag is set they skip their side effects.
                TScopedFlag updating(m_entry.doc.UpdatingLine, false);
                lines.edit();
                WriteLineField(lines, "KOLC_PREDM", qty);
                lines.post();
            }
            if (m_lines.hooks.quantityWritten)
                m_lines.hooks.quantityWritten(lines);
            if (generated) {
                // The goods type's two digits are the prefix of the new code.
                SaveNewEan13(m_db, LineFieldText(lines, "TIP_TOVR").left(2), g.article, g.idSclad);
            }
        }
    } catch (const mrl::Error &e) {
        // The lines added so far stay.
        ErrorEntry(e.message());
    }
    m_entry.settings.setPageValue(kShowKolc, page, showKolc);
    m_entry.doc.TotalsEnabled = true;
    m_entry.doc.state(page).Saved = false;
    if (m_lines.hooks.recalcTotals)
        m_lines.hooks.recalcTotals(page);
}

// Adds goods together with their parts. When the enterComposition hook is set it receives the rows
// and takes over; otherwise each part becomes a line in the list row's warehouse.
void TGoodsInput::addComposition(const TGoodsRef &listRow)
{
    struct Part {
        QString article;
        double qty; // as the parts table keeps it
        QString spec;
        bool option = false;
    };
    // The main goods lead the list with -1. The entry rows negate it and the direct way takes its
    // absolute value, so both give 1.
    QList<Part> parts{{listRow.article, -1, QString()}};
    // The parts table is optional in a database; without it the composition is the main goods
    // alone.
    if (IsTableOrView(QStringLiteral("SCL_ARTC_PARTS"), m_db)) {
        mrl::db::Query q(m_db, QStringLiteral("SELECT COD_ARTIC, KOLCH, NUM_SPEC, IS_OPTION FROM SCL_ARTC_PARTS"
                                              " WHERE COD_ARTIC_MAIN = :a ORDER BY COD_ARTIC"));
        q.bindAll({{"a", listRow.article}});
        q.exec();
        while (q.next())
            parts << Part{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toString().trimmed(), q.value(3).toBool()};
    }
    if (m_lines.hooks.specials(QStringLiteral("SelContentsByNum")) == QLatin1String("1") && hooks.inputQuery) {
        QString number;
        if (hooks.inputQuery(QStringLiteral("Выбор состава"), QStringLiteral("Укажите номер состава:"), number) &&
            !number.trimmed().isEmpty()) {
            QList<Part> kept;
            // Parts without a number belong to all compositions. For number 2 the parts marked 2
            // and the unmarked ones stay, among them the main goods. Cancelling or leaving the
            // number empty keeps everything.
            for (const Part &p : parts)
                if (p.spec.isEmpty() || p.spec == number.trimmed())
                    kept << p;
            parts = kept;
        }
    }
    if (hooks.enterComposition) {
        QList<TKitEntryRow> rows;
        for (const Part &p : parts)
            rows << TKitEntryRow{p.article, -p.qty, listRow.idSclad, 0, 0, p.option ? 1 : 0};
        hooks.enterComposition(rows);
        return;
    }
    for (const Part &p : parts) {
        // An interchangeable part stands in for another: it is no line of its own.
        if (p.option)
            continue;
        TGoodsRef ref;
        ref.article = p.article;
        ref.idSclad = listRow.idSclad;
        GoodsInputValues().PresetLineQty = std::abs(p.qty);
        m_lines.AddGoodsLine({true, false, true}, ref);
    }
    // Cleared so that the last part's quantity does not carry over to the next goods entered.
    GoodsInputValues().PresetLineQty = 0;
}

// Copies the goods of a payment into the document in their stored order, with their quantities and
// prices, after the user agrees.
void TGoodsInput::addGoodsOfPayment(int paymentId)
{
    if (AskEntry({QString::fromUtf8(kGoodsFromPaymentText), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) !=
        AnswerYes)
        return;
    mrl::db::Query q(m_db, QStringLiteral("SELECT NAME_PREDM, ID_SCLAD, KOLC_PREDM, CENA_PREDM, PARTIA, SROK"
                                          " FROM SCL_PMOV WHERE UNICUM_PLT = :id ORDER BY RECNO"));
    q.bindAll({{"id", paymentId}});
    q.exec();
    const int page = m_entry.currentPage();
    DataSet &lines = m_entry.currentLines();
    TScopedFlag totals(m_entry.doc.TotalsEnabled, false);
    while (q.next()) {
        TGoodsRef ref;
        ref.article = q.value(0).toString();
        ref.idSclad = q.value(1).toInt();
        ref.batch = q.value(4).toString();
        const QDate srok = q.value(5).toDate();
        ref.expiry = srok.isValid() ? srok.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        GoodsInputValues().PresetLineQty = q.value(2).toDouble();
        m_lines.AddGoodsLine({true, false, true}, ref);
        // The price is written after the line exists, over the one AddGoodsLine set. A null price
        // in the payment leaves that one in place.
        if (sameGoodsOnLine(lines, ref.article, ref.idSclad) && !q.value(3).isNull()) {
            lines.edit();
            WriteLineField(lines, "Cena_PREDM", q.value(3).toDouble());
            lines.post();
            if (m_lines.hooks.quantityWritten)
                m_lines.hooks.quantityWritten(lines);
        }
    }
    GoodsInputValues().PresetLineQty = 0;
    // The scoped flag lasts until the function returns, so totals are switched on by hand before
    // they are recomputed.
    m_entry.doc.TotalsEnabled = true;
    if (m_lines.hooks.recalcTotals)
        m_lines.hooks.recalcTotals(page);
}

TNewGoodsMenuState TGoodsInput::NewGoodsMenuState(bool fromChange, const QString &s100Label,
                                                  const QString &userImportItem) const
{
    TNewGoodsMenuState s;
    s.fromChange = fromChange;
    s.fileImportVisible = !fromChange;
    s.scannerVisible = !fromChange;
    s.inventoryVisible = !fromChange && m_entry.currentPage() == PageAssembly;
    // Without the hook, or with no current payment, the command is disabled; NewGoodsCommand makes
    // the same test before acting.
    s.paymentEnabled = hooks.currentPaymentId && hooks.currentPaymentId() > 0;
    s.allBatchesEnabled = hooks.batchesReference && hooks.batchesReference().has_value();
    s.byS100Caption = QStringLiteral("По полю \"%1\"").arg(s100Label);
    s.userImportCaption = userImportItem;
    return s;
}

// Commands that ask for goods first store how to ask and then start the input. The batch and
// payment commands add their lines themselves and skip it.
void TGoodsInput::NewGoodsCommand(int tag, bool fromChange)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    bool input = true;
    switch (tag) {
    case NewGoodsByArticle:
    case NewGoodsByBarcode:
    case NewGoodsByCashCode:
        m_entry.settings.setPageValue(kShowArt, page, true);
        // The difference is the dialog tab, so the three tags must be consecutive and in this
        // order: article 0, barcode 1, cash code 2.
        m_entry.settings.setPageValue(kInpArtPage, page, tag - NewGoodsByArticle);
        break;
    case NewGoodsFromList:
        m_entry.settings.setPageValue(kShowArt, page, false);
        break;
    case NewGoodsBySupplierArticle:
    case NewGoodsByChainArticle:
        m_entry.settings.setPageValue(kShowArt, page, true);
        break;
    case NewGoodsAllBatches:
        input = false;
        if (const auto batches = hooks.batchesReference ? hooks.batchesReference() : std::nullopt)
            AddReferenceBatches(*batches);
        break;
    case NewGoodsFromPayment:
        input = false;
        if (const int id = hooks.currentPaymentId ? hooks.currentPaymentId() : 0; id > 0)
            addGoodsOfPayment(id);
        break;
    default:
        input = false;
        break;
    }
    if (!input)
        return;
    if (fromChange)
        ChangeLineGoods();
    else
        InputGoodsByCode(false);
}

// Adds a line for each lot with the lot's stock as its quantity. Errors are not caught here and
// pass to the caller.
void TGoodsInput::AddReferenceBatches(const QList<TReferenceBatch> &batches)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    // The lot's stock is the quantity: the quantity box would ask it again.
    const bool showKolc = m_entry.settings.pageBool(kShowKolc, page);
    m_entry.settings.setPageValue(kShowKolc, page, false);
    // A guard is used because AddGoodsLine can throw: the page's quantity setting and the preset
    // are restored on that way out as well.
    const auto restore = qScopeGuard([&] {
        m_entry.settings.setPageValue(kShowKolc, page, showKolc);
        GoodsInputValues().PresetLineQty = 0;
    });
    for (const TReferenceBatch &b : batches) {
        TGoodsRef ref;
        ref.article = b.article;
        ref.batch = b.batch;
        ref.expiry = b.expiry;
        ref.idSclad = b.idSclad;
        GoodsInputValues().PresetLineQty = b.stock;
        m_lines.AddGoodsLine({true, false, true}, ref);
    }
}

// Repeats the search until the user cancels the question, adding a line when exactly one batch
// matches.
void TGoodsInput::SearchByBatchAttribute(const QString &s100Label, int warehouse)
{
    if (!hooks.inputQuery)
        return;
    const bool byBatch = m_lines.hooks.specials(QStringLiteral("SpecSearchS100p")) == QLatin1String("1");
    for (;;) {
        QString typed;
        if (!hooks.inputQuery(QStringLiteral("Поиск товара"), s100Label, typed))
            return;
        typed = typed.trimmed();
        // Two rows are enough to tell a single match from several, so no more are read.
        mrl::db::Query q(m_db, QStringLiteral("SELECT ARTICUL, PARTIA, SROK FROM SCL_SROK WHERE ID_SCLAD = :w AND %1 = :v ")
                                   .arg(byBatch ? QStringLiteral("PARTIA") : QStringLiteral("S100P")) +
                                   m_db.dialect().limit(2));
        // A search by batch uses the last 8 characters typed: "1234567890" looks for "34567890".
        // The S100P search uses the whole text.
        q.bindAll({{"w", warehouse}, {"v", byBatch ? typed.right(8) : typed}});
        q.exec();
        QList<TGoodsRef> found;
        while (q.next()) {
            TGoodsRef ref;
            ref.article = q.value(0).toString();
            ref.batch = q.value(1).toString();
            const QDate srok = q.value(2).toDate();
            ref.expiry = srok.isValid() ? srok.toString(QStringLiteral("dd.MM.yyyy")) : QString();
            ref.idSclad = warehouse;
            found << ref;
        }
        if (found.isEmpty())
            WarnEntry(QString::fromUtf8(kBatchNotFoundText));
        else if (found.size() > 1)
            WarnEntry(QString::fromUtf8(kManyBatchesText));
        else
            addGoods({false, false, true}, found.front());
    }
}

// Switches the mark in the line's notes on or off, then lets SpecialMarkFollows set PRE_OO from
// the result. PRE_OO decides the direction: filled means the mark is removed.
void TGoodsInput::ToggleSpecialMark()
{
    const QString mark = m_entry.settings.windowText(QStringLiteral("UsePreOO"));
    DataSet &lines = m_entry.currentLines();
    if (mark.isEmpty() || !lines.isActive() || lines.isEmpty())
        return;
    QString notes = LineFieldText(lines, "OS_OTM");
    if (!LineFieldText(lines, "PRE_OO").isEmpty()) {
        const int at = notes.indexOf(mark);
        if (at >= 0)
            notes.remove(at, mark.size());
    } else if (!notes.contains(mark)) {
        // The mark goes in front, so that cutting the notes to the field's size drops the end of
        // the old text and not the mark.
        notes = mark + notes;
    }
    // Finishes an edit already under way before this method opens and posts its own.
    PostIfEditing(lines);
    lines.edit();
    const int size = lines.fieldByName("OS_OTM").size();
    // A size of 0 is taken as no limit, and the notes are written whole.
    WriteLineField(lines, "OS_OTM", size > 0 ? notes.left(size) : notes);
    lines.post();
    SpecialMarkFollows();
}

// Keeps PRE_OO in step with the notes: it holds the mark if the notes contain it and is empty
// otherwise. An unchanged value is not written, so the line is not edited needlessly.
void TGoodsInput::SpecialMarkFollows()
{
    const QString mark = m_entry.settings.windowText(QStringLiteral("UsePreOO"));
    DataSet &lines = m_entry.currentLines();
    if (mark.isEmpty() || !lines.isActive() || lines.isEmpty())
        return;
    const QString value = LineFieldText(lines, "OS_OTM").contains(mark) ? mark : QString();
    if (value == LineFieldText(lines, "PRE_OO"))
        return;
    // An edit begun by someone else is left open for them to post; an edit opened here is also
    // posted here.
    const bool editing = lines.state() != mrl::data::DataSetState::Browse;
    if (!editing)
        lines.edit();
    WriteLineField(lines, "PRE_OO", value);
    if (!editing)
        lines.post();
}

// A negative AutoZamena means the question is not asked. The current level is offered as the
// default, and text that is no whole number leaves the setting unchanged.
void TGoodsInput::AskReplacementLevel()
{
    const int level = m_entry.settings.windowInt(QStringLiteral("AutoZamena"));
    if (level < 0 || !hooks.inputQuery)
        return;
    QString typed = QString::number(level);
    if (!hooks.inputQuery(QStringLiteral("Замена товара"), QStringLiteral("Укажите уровень (под)группы"), typed))
        return;
    bool ok = false;
    const int value = typed.trimmed().toInt(&ok);
    if (!ok) {
        ErrorEntry(notWholeNumber(typed.trimmed()));
        return;
    }
    m_entry.settings.setWindowValue(QStringLiteral("AutoZamena"), value);
}

// Runs the database's own procedure for a transfer, if it has one, and returns the first value of
// its result as trimmed text. An empty text means no stored document, no such procedure or no
// result.
QString RunTransferFollowUp(mrl::db::Database db, int docId)
{
    const QString name = QStringLiteral("i_perem_plus");
    if (docId <= 0 || GetSysObjectType(name, db) != QLatin1String("P"))
        return {};
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, name, {{"id", docId}});
    if (r.resultSets.empty() || r.resultSet().rowCount() == 0 || r.resultSet().fields.isEmpty())
        return {};
    return r.resultSet().rows.front().value(0).toString().trimmed();
}

} // namespace tvrx
