/*
 * Holds the batch data of a document line as editable values and writes them back into the
 * dataset. load() fills the values and remembers the lot and date it found. recalcFromRetail() and
 * applyMarkup() convert between retail price and mark-up, using the base price and tax rate that
 * load() worked out. takeDirectoryLot() replaces the values with those of a directory row, and
 * confirm() checks the lot before writing to the current line or, in split mode, to a copy of it.
 * load() has to run before these, since they depend on the quantity, base and rate it sets.
 */
#include "tvrx_cs/dialogs/model/LotCard.h"

#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"

#include <cmath>

namespace tvrx {

using mrl::data::DataSet;

namespace {

// When a split moves a quantity, confirm() reads these fields from the old line and writes them to
// the new one.
constexpr std::array<const char *, 4> kBallsFields{"BALLS1", "BALLS2", "BALLS3", "BALLS4"};

QString dateText(const DataSet &lines)
{
    // A missing field and a null one both give an empty text, which confirm() writes back as null.
    const mrl::data::Field *f = lines.findField(QStringLiteral("SROK_GODN"));
    return f && !f->isNull() ? f->asDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

TLotCardForm::TLotCardForm(DataSet &lines, TLotCardContext context, bool splitMode)
    : m_lines(lines), m_context(std::move(context)), m_split(splitMode)
{
}

double TLotCardForm::round(double v) const
{
    return double(RoundDecimals(m_context.lots.priceDigits, v));
}

// An amount with the price decimals, the trailing zero decimals left out.
QString TLotCardForm::amount(double v) const
{
    return FloatToStrBlankZeros(15, quint8(m_context.lots.priceDigits), v).trimmed();
}

void TLotCardForm::load()
{
    values = {};
    values.note = LineFieldText(m_lines, "PPRIM");
    values.s50p = LineFieldText(m_lines, "S50P");
    values.s75p = LineFieldText(m_lines, "S75P");
    values.s100p = LineFieldText(m_lines, "S100P");
    m_uchCena = LineFieldNumber(m_lines, "UCH_CENA");
    m_uchValt = LineFieldNumber(m_lines, "UCH_VALT");
    for (std::size_t i = 0; i < kPriceFields.size(); ++i) {
        const mrl::data::Field *f = m_lines.findField(QLatin1String(kPriceFields[i]));
        values.prices[i] = f ? f->value() : QVariant();
    }
    values.gtd = LineFieldText(m_lines, "N_GTD");
    const QString lot = LineFieldText(m_lines, "PARTIA");
    // The stored mark for "no batch" becomes an empty lot on the card; confirm() turns an empty
    // lot back into kNoBatchMark.
    values.lot = LineHasNoBatch(lot) ? QString() : lot.trimmed();
    values.dateText = dateText(m_lines);
    // confirm() compares with these two to tell whether the lot or date changed and, in split
    // mode, whether the card still shows the old batch.
    m_loadedLot = values.lot;
    m_loadedDate = values.dateText;
    m_fact = LineFieldNumber(m_lines, "FactOstatok");
    m_article = LineFieldText(m_lines, "NAME_PREDM").left(20);
    m_base = LineFieldNumber(m_lines, "CENA_NACEN");
    // The base of the mark-up is the line's sum per unit when there is a quantity, otherwise
    // CENA_NACEN. A sum of 500 for a quantity of 4 gives 125.
    const double q = LineFieldNumber(m_lines, "KOLC_PREDM");
    if (q != 0)
        m_base = LineFieldNumber(m_lines, "SUM_PREDM") / q;
    // The sign of NAL_PROD is dropped: both 20 and -20 give a rate of 0.2.
    m_taxRate = std::abs(LineFieldNumber(m_lines, "NAL_PROD")) / 100;
    recalcFromRetail();
    // Zero in split mode makes confirm() skip the step that takes the quantity out of the line and
    // puts it back.
    m_qty = m_split ? 0 : q;
    // With the lot fixed like this, takeDirectoryLot() turns down a lot short of the quantity even
    // when the shortage question is answered yes.
    lotReadOnly = m_context.lots.page == PageOutgoing && !m_context.enableNeg;
}

void TLotCardForm::recalcFromRetail()
{
    const double pp4 = values.prices[5].toDouble();
    // Without a base there is nothing to divide by, so the displays are emptied, and the search
    // for another retail price is skipped as well.
    if (m_base == 0) {
        intermediateText.clear();
        salesTaxText.clear();
        markupText.clear();
        return;
    }
    // The tax is a share of the retail price, not an addition to the price before tax. With PP4
    // 120, a rate of 0.2 and a base of 80, c is 96, the tax 24 and the mark-up (96 / 80 - 1) * 100
    // = 20.
    const double c = round(pp4 * (1 - m_taxRate));
    intermediateText = QStringLiteral("Промежут.цена ") + amount(c);
    salesTaxText = QStringLiteral("Налог с продаж ") + amount(pp4 - c);
    markupText = QString::number((c / m_base - 1) * 100, 'f', 9);
    if (pp4 != 0 && m_context.otherRetailPrice)
        if (const std::optional<double> other = m_context.otherRetailPrice(m_article, pp4))
            WarnEntry(QStringLiteral("Есть партия с другой ценой: ") + QString::number(*other, 'g', 15));
}

void TLotCardForm::applyMarkup(const QString &text)
{
    // A comma works as the decimal mark. Text that is no number reads as 0, which makes c the
    // rounded base itself.
    const double m = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble();
    const double c = round((m / 100 + 1) * m_base);
    intermediateText = QStringLiteral("Промежут.цена ") + amount(c);
    // At a rate of 1 the divisor below would be zero, and above 1 negative.
    if (m_taxRate >= 1) {
        salesTaxText = QStringLiteral("Налог с продаж 100%: розничная цена не пересчитана");
        return;
    }
    // Turns the share of the retail price into a share of the price before tax, the reverse of
    // recalcFromRetail(). A rate of 0.2 gives 0.25, so a base of 80 with a mark-up of 20 gives 96
    // before tax, 24 of tax and a PP4 of 120.
    const double share = m_taxRate / (1 - m_taxRate);
    salesTaxText = QStringLiteral("Налог с продаж ") + amount(c * share);
    values.prices[5] = round(c * (share + 1));
}

bool TLotCardForm::takeDirectoryLot(const QVariantMap &row,
                                    const std::function<bool(double stock, double quantity, bool onlyOk)> &shortage)
{
    // Column names are matched without regard to case. A column the row lacks gives an invalid
    // QVariant, which reads below as 0 or an empty text.
    const auto field = [&row](const char *name) {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    const double stock = field("OSTATOK").toDouble();
    // This test stands before the first assignment, so a refusal leaves the card unchanged. A
    // missing shortage callback counts as a no.
    if (m_context.lots.page == PageOutgoing && stock < m_qty) {
        const bool agreed = shortage && shortage(stock, m_qty, lotReadOnly);
        if (!agreed || lotReadOnly)
            return false;
    }
    values.lot = field("PARTIA").toString().trimmed();
    const QVariant expiry = field("SROK");
    // A date with a time is cut to its day; a value that is no valid date empties the date on the
    // card.
    const QDate day = expiry.typeId() == QMetaType::QDateTime ? expiry.toDateTime().date() : expiry.toDate();
    values.dateText = day.isValid() ? day.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    m_fact = stock;
    // The columns follow the order of kPriceFields, not their numbers: N10 is last and lands at
    // index 5, the PP4 that recalcFromRetail() reads.
    const char *const prices[6] = {"N1", "N7", "N9", "N2", "N8", "N10"}; // P1, PP1, PP3, P2, PP2, PP4
    for (int i = 0; i < 6; ++i)
        values.prices[i] = field(prices[i]);
    const QString pprim = field("PPRIM").toString();
    // A no-break space separates the note from the GTD: "abc", U+00A0, "123" gives the note "abc"
    // and the GTD "123". Without it the whole text is the note and the GTD is emptied.
    const int at = pprim.indexOf(QChar(0xA0));
    values.note = at < 0 ? pprim : pprim.left(at);
    values.gtd = at < 0 ? QString() : pprim.mid(at + 1);
    values.s50p = field("S50P").toString();
    values.s75p = field("S75P").toString();
    values.s100p = field("S100P").toString();
    m_uchCena = field("N3").toDouble();
    m_uchValt = field("N4").toDouble();
    m_fromDirectory = true;
    recalcFromRetail();
    return true;
}

TLotCardForm::TConfirm TLotCardForm::confirm()
{
    // Each return of Again lies ahead of the first edit(), so a card that is shown again has not
    // changed the line.
    QString lot = values.lot.trimmed();
    // In serial mode a lot that is too long is cut to its right end without a question, and the
    // layout fix works on what is left. Otherwise CheckBatchLength() decides whether the card is
    // shown again.
    if (m_context.lots.serialMode) {
        if (lot.size() > kMaxBatchLength)
            lot = lot.right(kMaxBatchLength);
        if (m_context.fixLayout)
            lot = FixKeyboardLayout(lot);
    } else if (!CheckBatchLength(lot)) {
        return TConfirm::Again;
    }
    if (m_context.checkOkdp > 0 && m_context.lots.page == PageIncoming &&
        !LotMaskAccepts(lot.toUpper(), LineFieldText(m_lines, "OKDP_ARTIC").toUpper(), m_context.checkOkdp))
        return TConfirm::Again;
    std::array<double, 4> balls{};
    const QString dateTextTyped = values.dateText.trimmed();
    const QDate date = QDate::fromString(dateTextTyped, QStringLiteral("dd.MM.yyyy"));
    if (m_split) {
        // A new line that still shows the loaded lot and date would repeat the old batch, so it
        // goes on only if the user agrees to clear both. An empty lot without a valid date passes
        // unasked.
        if (!(lot.isEmpty() && !date.isValid())) {
            if (lot == m_loadedLot && dateTextTyped == m_loadedDate) {
                if (AskEntry({QStringLiteral("Не изменена партия. Очистить?"), TPromptKind::Confirmation,
                              {AnswerYes, AnswerNo}}) != AnswerYes)
                    return TConfirm::Again;
                lot.clear();
                values.dateText.clear();
            }
        }
        // The points are read before the copy, while the old line is still current. If that line
        // holds 10 and m_newQty is 3, it is posted with 7, and the new line gets 3 and the same
        // points.
        if (m_newQty) {
            m_lines.edit();
            for (std::size_t i = 0; i < kBallsFields.size(); ++i)
                balls[i] = LineFieldNumber(m_lines, kBallsFields[i]);
            WriteLineFieldIfAny(m_lines, "KOLC_PREDM", LineFieldNumber(m_lines, "KOLC_PREDM") - *m_newQty);
            m_lines.post();
        }
        TLotPicking(m_context.lots).CopyLineForNextLot(m_lines);
        if (m_newQty) {
            WriteLineFieldIfAny(m_lines, "KOLC_PREDM", *m_newQty);
            for (std::size_t i = 0; i < kBallsFields.size(); ++i)
                WriteLineFieldIfAny(m_lines, kBallsFields[i], balls[i]);
        }
    } else {
        m_lines.edit();
    }
    // The quantity is left out while the lot is written and comes back after.
    if (m_qty > 0)
        WriteLineFieldIfAny(m_lines, "KOLC_PREDM", 0.0);
    // Parsed anew because the split branch may have emptied the date. Text that is no date in this
    // format is written as null.
    const QDate written = QDate::fromString(values.dateText.trimmed(), QStringLiteral("dd.MM.yyyy"));
    WriteLineFieldIfAny(m_lines, "SROK_GODN", written.isValid() ? QVariant(written) : QVariant());
    WriteLineFieldIfAny(m_lines, "PARTIA", lot.isEmpty() ? QString(kNoBatchMark) : lot);
    const bool changed = lot != m_loadedLot || values.dateText.trimmed() != m_loadedDate;
    WriteLineFieldIfAny(m_lines, "PPRIM", values.note);
    WriteLineFieldIfAny(m_lines, "S50P", values.s50p);
    WriteLineFieldIfAny(m_lines, "S75P", values.s75p);
    WriteLineFieldIfAny(m_lines, "S100P", values.s100p);
    // FactOstatok is written only when one of the two lowest bits of TVR_ACT is set: 6 passes, 4
    // does not.
    if ((int(LineFieldNumber(m_lines, "TVR_ACT")) & 3) != 0)
        WriteLineFieldIfAny(m_lines, "FactOstatok", m_fact);
    if (m_qty > 0)
        WriteLineFieldIfAny(m_lines, "KOLC_PREDM", m_qty);
    for (std::size_t i = 0; i < kPriceFields.size(); ++i)
        WriteLineFieldIfAny(m_lines, kPriceFields[i], values.prices[i]);
    WriteLineFieldIfAny(m_lines, "N_GTD", values.gtd);
    if (m_context.lots.ucParty) {
        WriteLineFieldIfAny(m_lines, "UCH_CENA", m_uchCena);
        WriteLineFieldIfAny(m_lines, "UCH_VALT", m_uchValt);
    }
    m_lines.post();
    // Runs after post(), so the callback gets the line with the new lot already in it, and only
    // when the lot or date differs from what load() found.
    if (changed && m_context.checkLotIsNew)
        m_context.checkLotIsNew(m_lines);
    m_confirmed = true;
    return TConfirm::Done;
}

void TLotCardForm::toggleDate(const QDate &documentDate)
{
    const QDate d = m_documentDateNext ? documentDate : QDate::currentDate();
    m_documentDateNext = !m_documentDateNext;
    values.dateText = d.toString(QStringLiteral("dd.MM.yyyy"));
}

void TLotCardForm::stepDate(int days)
{
    // Stepping carries over month ends: 31.01.2024 with 1 day gives 01.02.2024. From an unreadable
    // date, 1 day gives tomorrow.
    QDate d = QDate::fromString(values.dateText.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::currentDate();
    values.dateText = d.addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
}

std::optional<int> ParseNewLotQuantity(const QString &text)
{
    bool ok = false;
    // toInt() takes the whole text or nothing: " 12 " gives 12, while "2.5" and an empty text are
    // refused.
    const int q = text.trimmed().toInt(&ok);
    if (!ok) {
        ErrorEntry(QStringLiteral("Количество должно быть целым числом: ") + text.trimmed());
        return std::nullopt;
    }
    return q;
}

QStringList LotFieldChoices(mrl::db::Database db, int maxLength)
{
    // The name goes into the statement as text because a column cannot be a bound parameter; the
    // single arg() call fills each %1.
    const QString column = maxLength == 75 ? QStringLiteral("S75P") : maxLength == 100 ? QStringLiteral("S100P")
                                                                                         : QStringLiteral("S50P");
    // The column comes from a fixed three, never from input.
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT %1 FROM SCL_SROK WHERE %1 IS NOT NULL ORDER BY %1").arg(column));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool TLotCardForm::next()
{
    // Tested before moving, so at the end the card stays on the last line with its values.
    if (m_lines.currentRow() + 1 >= m_lines.rowCount()) {
        InformEntry(QStringLiteral("Достигнут конец таблицы"));
        return false;
    }
    m_lines.next();
    // load() overwrites the values, so changes to the previous line are lost unless confirm() ran
    // first.
    load();
    return true;
}

} // namespace tvrx
