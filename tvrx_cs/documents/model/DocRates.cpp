/*
 * Answers what a currency is worth on a document's date, keeping accepted rates in one cache for
 * the whole run and asking an installed rate book on a miss. A rate for another date or code
 * enters the cache only after the user agrees, and it then switches on a warning colour through
 * the installed painter. The rouble price calculation at the end is pure arithmetic and leaves the
 * cache alone.
 */
#include "tvrx_cs/documents/model/DocRates.h"

#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"

#include "client/ChangeRecord.h"
#include "client/PendingChanges.h"

#include "platform/base/Errors.h"

namespace tvrx {

namespace {

TRateBook &installedBook()
{
    static TRateBook book;
    return book;
}

std::function<void()> &painter()
{
    static std::function<void()> p;
    return p;
}

} // namespace

TRateCache &RateCache()
{
    static TRateCache cache;
    return cache;
}

TRateBook SetRateBook(TRateBook book)
{
    return std::exchange(installedBook(), std::move(book));
}

// The answer repeats the code and date it was asked for, so this book never causes the other-date
// question. A failed or aborted look-up gives rate 0; exceptions other than mrl::Abort pass
// through to the caller.
TRateBook DatabaseRateBook(mrl::db::Database db)
{
    return [db](const QString &code, const QDate &date) {
        TBookRate answer{code, date, 0};
        try {
            bool failed = false;
            const double rate = CalcCurrencyRate(db, code, failed, date);
            if (!failed)
                answer.rate = rate;
        } catch (const mrl::Abort &) {
            answer.rate = 0;
        }
        return answer;
    };
}

bool RateWarningShown()
{
    const TRateCache &c = RateCache();
    return EntryCaches().paintCurs == 1 && c.AcceptedRate != 0 && c.AcceptedCode != c.FoundCode;
}

void SetRateWarningPainter(std::function<void()> p)
{
    painter() = std::move(p);
}

void PaintRateWarning()
{
    if (painter())
        painter()();
}

// Serves a repeated request from the cache only for the same date and a nonzero accepted rate;
// otherwise the book is asked and the cache rewritten.
double GetCurrencyRate(const QString &code, const QString &dateText)
{
    TRateCache &c = RateCache();
    if (code == QLatin1String("DCC.Free")) {
        c.RatesByCode.clear();
        return 0;
    }
    double low = 0, high = 0;
    quint32 flags = 0;
    // The announced change is taken only with paintCurs 1. Zeroing the accepted rate is enough to
    // drop the whole cache, because the checks below then miss and clear the other codes too.
    if (EntryCaches().paintCurs == 1 && TakePendingChange(kChangeCurrencyQuotes, 1, low, high, flags)) {
        c.AcceptedRate = 0;
        WarnEntry(QStringLiteral("Изменилась сегодняшняя котировка! При необходимости сделайте перерасчет цен в текущих документах."));
    }
    QDate d = QDate::fromString(dateText.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::currentDate();
    if (c.AcceptedRate != 0 && d == c.AcceptedDate) {
        if (code == c.AcceptedCode)
            return c.AcceptedRate;
        const auto it = c.RatesByCode.constFind(code);
        if (it != c.RatesByCode.constEnd())
            return *it;
    }
    if (c.AcceptedRate == 0 || d != c.AcceptedDate)
        c.RatesByCode.clear();
    c.AcceptedDate = d;
    // The book gets at most 8 characters of the code, while the cache keeps the full code.
    const TBookRate book = installedBook() ? installedBook()(code.left(8), d) : TBookRate{code, d, 0};
    c.AcceptedCode = code;
    c.FoundCode = book.code;
    QString question;
    if (book.rate != 0 && book.date != d)
        question = QStringLiteral("Выбрана котировка за другую дату");
    if (book.rate != 0 && code != book.code)
        question = QStringLiteral("Выбрана котировка другой валюты");
    if (!question.isEmpty()) {
        if (AskEntry({question + QStringLiteral("! Использовать ее в дальнейшем?"), TPromptKind::Confirmation,
                      {AnswerOk, AnswerNo}}) == AnswerOk) {
            c.AcceptedRate = book.rate;
            // This marker differs from the accepted code, so RateWarningShown also reports a rate
            // whose code matched and only the date differed.
            c.FoundCode = QStringLiteral("Плохая");
        } else {
            c.AcceptedRate = 0;
        }
    } else {
        c.AcceptedRate = book.rate;
    }
    if (c.AcceptedRate != 0)
        c.RatesByCode.insert(code, c.AcceptedRate);
    PaintRateWarning();
    // A refused rate still goes back to this caller; the refusal only keeps it out of the cache,
    // so the next request asks the book again.
    return book.rate;
}

double GetRateForDocDate(const QString &code, bool nonCash, const QString &suffix, const QString &dateText)
{
    return GetCurrencyRate(nonCash ? code + suffix : code, dateText);
}

// Mode 1 starts from the marked-up currency price: 1.10 at rate 90 with 10% markup gives 99.00,
// then 90.00. Modes 2 and -2 start from the line sum: 12 at rate 90 is 1080, less 20% tax 900, and
// for quantity 3 with 10% markup 272.73, which -2 leaves unrounded. With quantity 0 they fall back
// to the plain conversion.
double RecalcRubPriceByRate(const TRubByRate &in)
{
    const long double k = 1 + in.markup / 100.0L;
    if (in.mode == 1)
        return double(RoundDecimals(in.rubDigits, RoundDecimals(in.rubDigits, in.rate * RoundDecimals(in.valDigits, in.currencyPriceWithMarkup)) / k));
    if ((in.mode == 2 || in.mode == -2) && in.quantity != 0) {
        long double s = RoundDecimals(in.rubDigits, in.currencySum * in.rate);
        if (in.tax1Rate + in.tax2Rate > 0)
            s = s / (1 + in.tax1Rate / 100.0L + in.tax2Rate / 100.0L);
        const long double t = s / in.quantity / k;
        return double(in.mode == 2 ? RoundDecimals(in.rubDigits, t) : t);
    }
    return in.currencyPrice * in.rate;
}

} // namespace tvrx
