/*
 * Recomputes rouble or currency prices of the current page's lines at the rate of the document
 * date, and gives lines their currency code. The commands share the rate cache, where an
 * AcceptedRate of 0 stands for no accepted rate; BeginRateMenu and NewQuote clear it so that the
 * next lookup asks anew. RecalcAll sends lines through RecalcLine, keeping one rate for the run
 * and the totals for the end. Commands that change lines also clear the page's Saved flag.
 */
#include "tvrx_cs/documents/model/RateCommands.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRates.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "tvrx_cs/printforms/model/SaveMessageTexts.h"

#include "platform/data/DataSet.h"

namespace tvrx {

using mrl::data::DataSet;

namespace {

// Cut to 8 characters first and trimmed afterwards, so a field of blanks reads as no code.
QString lineCode(const DataSet &lines)
{
    return lines.fieldByName("codvalut").asString().left(8).trimmed();
}

} // namespace

TRateCommands::TRateCommands(TDocEntryModel &entry, TDocLineEngine &engine) : m_entry(entry), m_engine(engine) {}

bool TRateCommands::BeginRateMenu()
{
    DataSet &lines = m_entry.currentLines();
    if (lines.isEmpty() || lineCode(lines).isEmpty()) {
        WarnEntry(NoCurrencyCodeText);
        return false;
    }
    RateCache().AcceptedRate = 0;
    return true;
}

// Both refusals come before the line is touched, so false means an unchanged line. On success the
// line is posted here, and the totals are not asked for: RecalcAll does that itself.
bool TRateCommands::RecalcLine(int tag)
{
    DataSet &lines = m_entry.currentLines();
    const QString code = lineCode(lines);
    if (lines.isEmpty() || code.isEmpty()) {
        WarnEntry(NoCurrencyCodeText);
        return false;
    }
    const double rate = m_engine.pricing.RateForDocDate(code);
    // A rate of 0 must not go further: the branch for the currency price divides by it.
    if (rate == 0) {
        WarnEntry(QString::fromUtf8(kNoRateText));
        return false;
    }
    const int page = m_entry.currentPage();
    const TDocValues &v = m_entry.doc.values(page);
    // Both prices are written here: the conversion of the price handler stays off.
    TScopedFlag noConversion(m_engine.pricing.autoCurs(page), false);
    // A line already being edited keeps its pending values, and these enter the calculation.
    if (!lines.isEditing())
        lines.edit();
    if (tag == 0) {
        TRubByRate in;
        in.mode = m_entry.settings.windowInt(QStringLiteral("ValNac"));
        // Mode 2 is handed on as -2 for a kind whose prices stay unrounded; other modes pass
        // unchanged.
        if (in.mode == 2 && KindPricesUnrounded(m_entry, page))
            in.mode = -2;
        in.rate = rate;
        in.markup = LineNumber(lines, "Nacenka");
        in.quantity = LineNumber(lines, "KOLC_PREDM");
        in.currencySum = LineNumber(lines, "sumvaltovar");
        in.currencyPriceWithMarkup = LineNumber(lines, "CENA_NACEN_VALT");
        in.tax1Rate = LineNumber(lines, "NALOG1_PROC");
        in.tax2Rate = LineNumber(lines, "NALOG2_PROC");
        in.currencyPrice = LineNumber(lines, "CENA_VALUT");
        in.rubDigits = v.RubDigits;
        in.valDigits = v.ValDigits;
        lines.fieldByName("Cena_PREDM").setValue(RecalcRubPriceByRate(in));
    } else {
        // A rouble price of 900 at a rate of 90 gives 10. The quotient is set without rounding
        // here.
        lines.fieldByName("CENA_VALUT").setValue(LineNumber(lines, "Cena_PREDM") / rate);
    }
    lines.post();
    m_entry.doc.state(page).Saved = false;
    return true;
}

// Works in three stages: fix the rate, walk the rows, then mark the page unsaved and total it. The
// rate is looked up for the code of the line that is current at the start, before the walk moves
// away from it.
void TRateCommands::RecalcAll(int tag, double coefficient)
{
    DataSet &lines = m_entry.currentLines();
    if (lines.isEmpty())
        return;
    // Done before the walk, which moves to other rows and edits them.
    PostIfEditing(lines);
    const int page = m_entry.currentPage();
    TRateCache &cache = RateCache();
    bool wasEmpty = false;
    // The starting line is found again by its number after the walk.
    const int number = lines.fieldByName("NUM_PREDM").asInteger();
    {
        // The flag is off just inside this block. The block has to end before RecalcTotals below,
        // so that totals are enabled again when the page is totalled.
        TScopedFlag noTotals(m_entry.doc.TotalsEnabled, false);
        const double rate = m_engine.pricing.RateForDocDate(lineCode(lines));
        if (cache.AcceptedRate == 0) {
            // Used for this command only: every line of the code takes it.
            cache.AcceptedRate = rate;
            wasEmpty = true;
        }
        // The destructor also runs when a line throws. It clears only a rate that this run put
        // into the cache; one accepted earlier stays for later commands.
        struct Restore {
            bool wasEmpty;
            ~Restore()
            {
                if (wasEmpty)
                    RateCache().AcceptedRate = 0;
            }
        } restore{wasEmpty};
        bool warned = false;
        lines.disableControls();
        struct Enable {
            DataSet &lines;
            ~Enable() { lines.enableControls(); }
        } enable{lines};
        // Without a rate no line is changed, so the coefficient is not applied either.
        if (cache.AcceptedRate != 0) {
            const int digits = m_entry.doc.values(page).ValDigits;
            for (int row = 0; row < lines.rowCount(); ++row) {
                lines.setCurrentRow(row);
                // The division precedes the conversion: a currency price of 120 with a coefficient
                // of 1.2 becomes 100, and the rate is applied to that. A coefficient of 0 means no
                // division.
                if (coefficient != 0) {
                    lines.edit();
                    lines.fieldByName("CENA_VALUT")
                        .setValue(m_engine.pricing.RoundLinePrice(digits, LineNumber(lines, "CENA_VALUT") / coefficient));
                    lines.post();
                    if (m_engine.pricing.autoCurs(page))
                        continue; // the price handler has converted it
                }
                // Lines without a code are passed over, with one warning for the whole run.
                // Testing here keeps RecalcLine from giving its own warning on each of them.
                if (!lineCode(lines).isEmpty()) {
                    RecalcLine(tag);
                } else if (!warned) {
                    WarnEntry(NoCurrencyCodeText);
                    warned = true;
                }
            }
        }
        lines.first();
        lines.locate(QStringLiteral("NUM_PREDM"), number);
    }
    m_entry.doc.state(page).Saved = false;
    m_engine.RecalcTotals(page);
}

// The cached rate has to be cleared before the lookup. The rate returned is not used; from
// elsewhere than the button, the lookup is left to the next command that needs a rate.
void TRateCommands::NewQuote(bool fromButton)
{
    RateCache().AcceptedRate = 0;
    DataSet &lines = m_entry.currentLines();
    if (fromButton && !lines.isEmpty())
        m_engine.pricing.RateForDocDate(lineCode(lines));
    PaintRateWarning();
}

QString TRateCommands::NonCashSuffix() const
{
    return m_entry.settings.windowText(QStringLiteral("Dop_bnV"));
}

void TRateCommands::SetNonCashSuffix(const QString &suffix)
{
    m_entry.settings.setWindowValue(QStringLiteral("Dop_bnV"), suffix);
}

bool TRateCommands::CodeForAll() const
{
    return m_entry.settings.windowBool(QStringLiteral("Curs4All"));
}

void TRateCommands::SetCodeForAll(bool all)
{
    m_entry.settings.setWindowValue(QStringLiteral("Curs4All"), all);
}

// A blank code is refused, so this cannot clear the code of a line. The code is cut to 8
// characters but stored untrimmed; lineCode trims it when it is read.
bool TRateCommands::SetCurrencyCode(const QString &chosen)
{
    const QString code = chosen.left(8);
    DataSet &lines = m_entry.currentLines();
    if (code.trimmed().isEmpty() || lines.isEmpty())
        return false;
    // The pending edit is finished first, because the loop below may leave this row.
    PostIfEditing(lines);
    auto give = [&lines, &code] {
        lines.edit();
        lines.fieldByName("codvalut").setValue(code);
        lines.post();
    };
    if (CodeForAll()) {
        const int current = lines.currentRow();
        lines.disableControls();
        struct Enable {
            DataSet &lines;
            ~Enable() { lines.enableControls(); }
        } enable{lines};
        for (int row = 0; row < lines.rowCount(); ++row) {
            lines.setCurrentRow(row);
            give();
        }
        lines.setCurrentRow(current);
    } else {
        give();
    }
    m_entry.doc.state(m_entry.currentPage()).Saved = false;
    return true;
}

QString TRateCommands::DefaultRateText() const
{
    const TRateCache &c = RateCache();
    if (c.AcceptedRate == 0)
        return QStringLiteral("Курс по умолчанию: отсутствует");
    // Up to 15 significant digits without trailing zeros: 92.50 shows as 92.5.
    return QStringLiteral("Курс по умолчанию: 1 ") + c.AcceptedCode + QStringLiteral(" = ") +
           QString::number(c.AcceptedRate, 'g', 15) + QStringLiteral("руб. на ") +
           c.AcceptedDate.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace tvrx
