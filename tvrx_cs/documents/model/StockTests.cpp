/*
 * Tests the quantity of a line against its balances and against other reservations, and settles a
 * shortage. TestLineStock compares the quantity with the fact balance, then the free one, then
 * asks the reservation service; a shortage goes through shortage(), which gets an action from
 * ShowShortageDialog and carries it out. SetNewLineQty writes the replaced quantity, and
 * registerLine reports the amount at the end. The page's TestFact, TestFree and AskShortage flags
 * and PendingShortageAnswer carry answers from one test to the next. RefreshLineBalances fills the
 * balance fields that TestLineStock reads.
 */
#include "tvrx_cs/documents/model/StockTests.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "client/ChangeRecord.h"

#include "platform/data/DataSet.h"
#include "platform/db/Procedure.h"

#include <algorithm>

namespace tvrx {

using mrl::data::DataSet;

namespace {

// Slack for comparing fractional quantities: a rounding difference below it, such as
// 3.000000000001 against 3, is no shortage.
constexpr double Eps = 1e-11;

} // namespace

// Keeping the short quantity is offered when the flag is off or options.allowSchetMinus is on;
// otherwise Cancel is the only button.
QList<int> TStockTests::shortageButtons(bool flag) const
{
    if (options.allowSchetMinus || !flag)
        return {AnswerYes, AnswerCancel, AnswerAll};
    return {AnswerCancel};
}

bool TStockTests::IsRequestDoc(int page) const
{
    if (page != PageBill)
        return false;
    const QString kind = m_entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind).toUpper();
    // On the bill page a document counts as a request when it is not accounted and SchAllUch is
    // off, or when its kind says so. registerLine reserves nothing for a request.
    return (!m_entry.header(page).accounted && !m_entry.settings.windowBool(QStringLiteral("SchAllUch"))) ||
           kind == QStringLiteral("ЗАЯВКА");
}

int TStockTests::ShowShortageDialog(const QString &text, const QList<int> &buttons, DataSet &)
{
    const int page = m_entry.currentPage();
    TPageState &st = m_entry.doc.state(page);
    const bool dialog = st.AskShortage && PendingShortageAnswer == 0;
    // Without the window's dialog the plain question stands in: a
    // remembered answer must not be taken without the user seeing it.
    if (m_entry.settings.windowBool(QStringLiteral("OldKol")) || (dialog && !askShortage)) {
        const int answer = AskEntry({text, TPromptKind::Warning, buttons});
        return answer == AnswerYes ? ShortKeep : answer == AnswerAll ? ShortKeepAll : ShortCancel;
    }
    // KolLack holds the last choice: its size is the choice from 1 to 4, and a minus sign means it
    // was made for all goods. When no dialog is due, the stored value is applied without a
    // question.
    int c = m_entry.settings.pageInt(QStringLiteral("KolLack"), page);
    if (dialog) {
        QList<int> choices{1, 2, 3, 4};
        if (page == PageBill) {
            choices.removeAll(2);
            if (!options.allowSchetMinus)
                choices.removeAll(1);
        } else if (!buttons.contains(AnswerYes)) {
            choices.removeAll(1);
        }
        // The sign is dropped to find the choice to preselect. A stored -2 on the bill page gives
        // 2, which is not offered there, so 3 is preselected.
        int preselected = std::abs(c);
        if (!choices.contains(preselected))
            preselected = 3;
        bool forAll = c < 0;
        const int chosen = askShortage(text, choices, preselected, forAll);
        if (chosen == 0) {
            return ShortCancel;
        } else {
            c = chosen;
            // With choice 4 and the box ticked, -4 is stored and AskShortage goes off, so the next
            // short line reads -4 and becomes zero with no dialog.
            if (forAll) {
                c = -c;
                st.AskShortage = false;
            }
            m_entry.settings.setPageValue(QStringLiteral("KolLack"), page, c);
        }
    }
    // Choice 2 lifts the free test from this line alone, -2 from the whole page. Choice 3 acts
    // alike with either sign; 4, 0 and any unlisted value give ShortZero.
    switch (c) {
    case 1:
        return ShortKeep;
    case 2:
        WriteLineField(m_entry.currentLines(), "TEST_SVOB", false);
        return ShortFact;
    case 3:
    case -3:
        return ShortFree;
    case -4:
        return ShortZeroAll;
    case -2:
        st.TestFree = false;
        return ShortFact;
    case -1:
        return ShortKeepAll;
    default:
        return ShortZero;
    }
}

void TStockTests::SetNewLineQty(DataSet &lines, double q)
{
    const double current = LineNumber(lines, "KOLC_PREDM");
    // The limit passed in may be below zero when the balance is overdrawn; the line then gets 0.
    double value = q <= 0 ? 0 : q;
    // On the assembly page a line with a negative quantity keeps its sign: limit 5 on a line of -8
    // writes -5.
    if (value > 0 && m_entry.currentPage() == PageAssembly && current < 0)
        value = -value;
    if (!lines.isEditing())
        lines.edit();
    if (writeQuantity)
        writeQuantity(lines, value);
    else
        WriteLineField(lines, "KOLC_PREDM", value);
}

// One reported shortage: asks, applies the action. True when the test ends
// here (Result set); false to go on to the registration.
bool TStockTests::shortage(DataSet &lines, int kind, double limit, double q, const QList<int> &buttons,
                           bool factAndFree, double factQty, double freeQty, bool pendingOnFact, bool &result)
{
    TPageState &st = m_entry.doc.state(m_entry.currentPage());
    // A negative kind is an action already decided, so no question is asked: -2 is ShortZero and
    // -6 is ShortKeep.
    const int action = kind < 0 ? -kind
                                : ShowShortageDialog(FormatStockShortageText(kind, limit, std::abs(q),
                                                                             kind == 0 && denied(QStringLiteral("TST_ZAP_RSH"))),
                                                     buttons, lines);
    // Zeroing and cancelling return false with result set, so the caller still registers the
    // settled quantity and reports the replacement.
    if (action == ShortZero || action == ShortZeroAll) {
        SetNewLineQty(lines, 0);
        result = true;
        return false;
    }
    if (action == ShortCancel) {
        restoreQuantity(lines);
        result = true;
        return false;
    }
    switch (action) {
    // The page's flags go off here, so later lines pass these tests too; ShortKeep below marks
    // only the current line. The fact test is lifted only if it was the one that failed.
    case ShortKeepAll:
        if (factAndFree)
            st.TestFact = false;
        st.TestFree = false;
        // The quantity stays: it is registered as it is.
        return false;
    case ShortKeep:
        if (factAndFree)
            WriteLineField(lines, "TEST_FACT", false);
        WriteLineField(lines, "TEST_SVOB", false);
        return false;
    case ShortFact:
        // The answer is noted before the quantity is written, so that a test of the new quantity
        // already sees it: 1 for the fact balance, 2 for the free one.
        if (pendingOnFact)
            PendingShortageAnswer = 1;
        SetNewLineQty(lines, factQty);
        break;
    case ShortFree:
        if (pendingOnFact)
            PendingShortageAnswer = 2;
        SetNewLineQty(lines, freeQty);
        break;
    default:
        break;
    }
    result = true;
    // A replaced quantity other than 0 ends the caller's test at once, leaving
    // PendingShortageAnswer set and the line not registered by that call. With 0 the caller goes
    // on to finish(), which clears the answer and registers the line.
    return LineNumber(lines, "KOLC_PREDM") != 0;
}

void TStockTests::restoreQuantity(DataSet &lines)
{
    // The flag must be up before the write: a TestLineStock run while it is set only registers the
    // line and cannot ask about the shortage again.
    TScopedFlag restoring(m_restoring, true);
    SetNewLineQty(lines, QuantityBefore.value_or(0));
}

double TStockTests::reservedAmount(const DataSet &lines) const
{
    const int page = m_entry.currentPage();
    const double q = LineNumber(lines, "KOLC_PREDM"), old = LineNumber(lines, "OLD_KOL");
    // A new issue document reserves its whole quantity. Otherwise only growth over OLD_KOL counts:
    // 12 against 10 reserves 2, 7 against 10 reserves 0.
    if (page == PageOutgoing && m_entry.doc.state(page).DocId <= 0)
        return q;
    return std::max(0.0, q - old);
}

void TStockTests::registerLine(DataSet &lines)
{
    const int page = m_entry.currentPage();
    IGetTvrOstatok *service = reservations();
    if (!service || page > PageBill || IsRequestDoc(page))
        return;
    service->ChangeReservation(lines.fieldByName("ID_SCLAD").asInteger(), lines.fieldByName("NAME_PREDM").asString(),
                               BlankBatchAsEmpty(lines.fieldByName("PARTIA").asString()),
                               lines.fieldByName("SROK_GODN").asDate(), reservedAmount(lines), page == PageBill ? 2 : 1);
}

bool TStockTests::TestLineStock(DataSet &lines)
{
    const int p = m_entry.currentPage();
    TPageState &st = m_entry.doc.state(p);
    bool result = false;
    if (m_restoring) {
        registerLine(lines);
        return false;
    }
    // With PodborNakl on and PodborNovok off, only articles whose OKDP_ARTIC contains a no-break
    // space are tested; the others leave here unregistered.
    if (m_entry.settings.windowBool(QStringLiteral("PodborNakl")) && !m_entry.settings.windowBool(QStringLiteral("PodborNovok")) &&
        !lines.fieldByName("OKDP_ARTIC").asString().contains(QChar(0xA0)))
        return false;
    // A receipt filled from a supplier-order shipment takes no more than was shipped.
    if (st.ShipmentSourceId > 0) {
        // For such a receipt OLD_KOL is the shipped quantity, and 0 there sets no limit. With 10
        // shipped, an entry of 12 is put back to 10.
        const double shipped = LineNumber(lines, "OLD_KOL");
        if (shipped != 0 && shipped < LineNumber(lines, "KOLC_PREDM")) {
            SetNewLineQty(lines, shipped);
            WarnEntry(QStringLiteral("Нельзя увеличивать количество!"));
            return false;
        }
    }
    if (!(lines.fieldByName("TVR_ACT").asInteger() & TvrActTested))
        return false;
    const double q = LineNumber(lines, "KOLC_PREDM"), f = LineNumber(lines, "FactOstatok"), s = LineNumber(lines, "SvobOstatok");
    const bool maxFasMinus = p == PageBill && m_entry.settings.windowBool(QStringLiteral("MaxFas")) &&
                             m_entry.doc.comboText(p, TGoodsDocument::ComboText::OperationKind).toUpper() == QStringLiteral("ТОВАР (-)");
    // Assembly compares the negated quantity, so only lines with a negative one can be short: -8
    // against a fact balance of 5 is, +8 is not. The maxFasMinus case counts as short whatever the
    // numbers are.
    const bool factShort = st.TestFact && ((p == PageOutgoing && q > f + Eps) || (p == PageAssembly && -q > f + Eps) || maxFasMinus);
    const QList<int> plainButtons = options.allowMinus ? QList<int>{AnswerYes, AnswerCancel, AnswerAll} : QList<int>{AnswerCancel};
    auto finish = [&] {
        PendingShortageAnswer = 0;
        registerLine(lines);
        return result;
    };
    if (factShort) {
        // On the bill page the action is fixed beforehand: zero if there is a free balance, keep
        // if there is none.
        const int kind = p == PageBill ? -(s > 0 ? ShortZero : ShortKeep) : 0;
        if (shortage(lines, kind, f, q, plainButtons, true, f, std::min(f, s), true, result))
            return result;
        return finish();
    }
    // A pending answer skips this test, so a quantity just set from the fact balance is not
    // questioned again over the free one.
    const bool freeShort = st.TestFree && PendingShortageAnswer == 0 && ((p < 2 && q > s + Eps) || (p == PageAssembly && -q > s + Eps));
    if (freeShort) {
        const bool flag = p == PageBill ? m_entry.header(p).accounted : (p == PageOutgoing && denied(QStringLiteral("RshOverSvob")));
        if (shortage(lines, 1, s, q, shortageButtons(flag), false, f, s, true, result))
            return result;
        return finish();
    }
    IGetTvrOstatok *service = reservations();
    if (service && p < 2 && (st.TestFree || st.TestFact)) {
        const quint8 kind = p == PageBill ? 2 : 1;
        const bool withLot = p == PageOutgoing || m_entry.settings.windowBool(QStringLiteral("RzvParty"));
        IGetTvrOstatok::Amounts amounts{};
        // The own amount goes in under its kind, 2 for a bill and 1 otherwise. After a refusal the
        // same array is read as the amounts that reduce the balances.
        amounts[kind] = reservedAmount(lines);
        // Checked and registered in one step of the database.
        if (service->CheckStock(lines.fieldByName("ID_SCLAD").asInteger(), lines.fieldByName("NAME_PREDM").asString(),
                                withLot ? BlankBatchAsEmpty(lines.fieldByName("PARTIA").asString()) : QString(),
                                withLot ? lines.fieldByName("SROK_GODN").asDate() : QDate(), amounts, std::min(f, s), 1,
                                kind, nullptr)) {
            // The amount is already registered by the successful check, so finish() is not needed,
            // but the pending answer still has to be cleared.
            PendingShortageAnswer = 0;
            return result;
        }
        const double nr = amounts[1], ns = amounts[2];
        // With a fact balance of 10 and nr of 4, a quantity of 8 exceeds the 6 left and is
        // reported with limit 6. An answer of 2 skips this comparison, an answer of 1 the one
        // below.
        if (st.TestFact && p == PageOutgoing && q > f - nr + Eps && PendingShortageAnswer != 2) {
            if (shortage(lines, 4, f - nr, q, plainButtons, true, f - nr, s, true, result))
                return result;
        } else if (st.TestFree && q > s - nr - ns + Eps && PendingShortageAnswer != 1) {
            // Cleared before the question because ShowShortageDialog opens no dialog while an
            // answer is pending.
            PendingShortageAnswer = 0;
            if (shortage(lines, 5, s - nr - ns, q, shortageButtons(p == PageBill), false, f - nr, s - nr - ns, false, result))
                return result;
        }
    }
    return finish();
}

bool TStockTests::QtyChangeAllowed(bool showMessage) const
{
    const int page = m_entry.currentPage();
    const TPageState &st = m_entry.doc.state(page);
    const QString suffix = QString::fromLatin1(DocPageInfo(page).suffix);
    // Each right is tied to where the document came from: a stored one under correction, one
    // loaded from a source document, one made from a bill, or a stored one with quantities fixed
    // by cells. One denied right is enough to refuse.
    bool refused = st.DocId > 0 && denied(QStringLiteral("CH_KOL_CORR_") + suffix);
    if (!refused)
        refused = (st.SourceDocId > 0 && denied(QStringLiteral("CH_KOL_ZAGR_") + suffix)) ||
                  (page == PageOutgoing && st.SourceBillId > 0 && denied(QStringLiteral("CH_KOL_ZAGR_SR"))) ||
                  (st.DocId > 0 && st.CellsFixedQty && denied(QStringLiteral("CH_KOL_FIX_CELLS")));
    if (refused && showMessage)
        WarnEntry(QStringLiteral("Изменение количества запрещено!"));
    return !refused;
}

bool TStockTests::QueryLineBalances(const DataSet &lines, TLineBalances &b)
{
    const QString lot = BlankBatchAsEmpty(lines.fieldByName("PARTIA").asString());
    const QDate srok = lines.fieldByName("SROK_GODN").asDate();
    const mrl::db::ProcResult r =
        mrl::db::callProcedure(m_db, QStringLiteral("I_GET_TOVAR_OSTATKI"),
                               {{"@artic", lines.fieldByName("NAME_PREDM").asString()},
                                {"@sclad", lines.fieldByName("ID_SCLAD").asInteger()},
                                {"@party", lot.trimmed().isEmpty() ? QVariant() : QVariant(lot)},
                                {"@srok", srok.isValid() ? QVariant(srok.toString(QStringLiteral("dd.MM.yyyy"))) : QVariant()}});
    if (r.returnValue != 0)
        return false;
    b = {r.output(QStringLiteral("fact")).toDouble(), r.output(QStringLiteral("min_zap")).toDouble(),
         r.output(QStringLiteral("svob")).toDouble(), r.output(QStringLiteral("part")).toDouble()};
    return true;
}

void TStockTests::RefreshLineBalances(bool testAll)
{
    const int p = m_entry.currentPage();
    DataSet &lines = m_entry.currentLines();
    if (!lines.isActive() || lines.isEmpty())
        return;
    PostIfEditing(lines);
    TPageState &st = m_entry.doc.state(p);
    const bool saved = st.Saved;
    // The line is remembered by its NUM_PREDM, since the loop moves the current row; it is found
    // again after the loop.
    const int current = lines.fieldByName("NUM_PREDM").asInteger();
    lines.disableControls();
    try {
        for (int row = 0; row < lines.rowCount(); ++row) {
            lines.setCurrentRow(row);
            TLineBalances b;
            if (!QueryLineBalances(lines, b))
                continue;
            // The former free balance has to be read before it is overwritten below, because the
            // choice of lines to test depends on the fall.
            const double old = LineNumber(lines, "SvobOstatok");
            lines.edit();
            const bool noLot = BlankBatchAsEmpty(lines.fieldByName("PARTIA").asString()).isEmpty();
            // The minimum stock is held back from the fact balance only for lines without a lot,
            // and from the free balance only on the bill page, each under its own denied right.
            double fact = b.fact - (denied(QStringLiteral("TST_ZAP_RSH")) && noLot ? b.minStock : 0);
            double free = b.free - (p == PageBill && denied(QStringLiteral("TST_ZAP_SCH")) ? b.minStock : 0);
            if (st.DocId > 0) {
                // The document's own quantities are taken out of what the
                // database reports.
                const double q = LineNumber(lines, "KOLC_PREDM");
                // A stored receipt of 4 with 10 free is shown as 6, as if it had not come in; a
                // stored issue of 4 with 6 free is shown as 10. A bill gives back only the free
                // balance.
                if (p == PageIncoming || (p == PageAssembly && q > 0)) {
                    free -= q;
                    fact -= q;
                } else {
                    free += std::abs(q);
                    if (p != PageBill)
                        fact += std::abs(q);
                }
            } else if (p == PageOutgoing && !noLot) {
                fact = b.lot;
            }
            // Both balances are written before the test, which reads them from the line.
            WriteLineField(lines, "FactOstatok", fact);
            WriteLineField(lines, "SvobOstatok", free);
            if (testAll || (free < old && !saved))
                TestLineStock(lines);
            if (lines.isEditing())
                lines.post();
        }
    } catch (...) {
        lines.enableControls();
        throw;
    }
    lines.locate(QStringLiteral("NUM_PREDM"), current);
    // Saved gets its earlier value back, whatever the writes to the lines did to it.
    st.Saved = saved;
    lines.enableControls();
}

void TStockTests::ReleaseLine(int page, DataSet &lines)
{
    IGetTvrOstatok *service = reservations();
    if (!service || page > PageBill)
        return;
    // Registers 0 under the same warehouse, article, lot and expiry date that registerLine uses,
    // so it must run while the line still holds them.
    service->ChangeReservation(lines.fieldByName("ID_SCLAD").asInteger(), lines.fieldByName("NAME_PREDM").asString(),
                               BlankBatchAsEmpty(lines.fieldByName("PARTIA").asString()),
                               lines.fieldByName("SROK_GODN").asDate(), 0, page == PageBill ? 2 : 1);
}

} // namespace tvrx
