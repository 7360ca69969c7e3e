/*
 * Holds the rules of the printed VAT book without any windows: texts, font sizes, totals, export
 * header and numbering. The print asks VatBookRowPrints whether a row appears, takes its line from
 * VatBookPrintLine and adds it to TVatPrintTotals; line and totals both read VatPrintAmounts, so
 * they share one column order. NumberVatBook gets its answers through a callback, which keeps the
 * dialogs with the caller.
 */
#include "tvrx_cs/reports/vatprint/model/VatBookPrint.h"

#include "client/NumberWords.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/base/Errors.h"

#include <cmath>
#include <limits>

namespace tvrx {

QString ExpandFirmPlaceholders(const QString &text, const TVatFirm &firm)
{
    static const QString markers[] = {QStringLiteral("<<ОРГАНИЗАЦИЯ>>"), QStringLiteral("<<ИНН>>"),
                                      QStringLiteral("<<КПП>>")};
    // Runs parallel to the markers: the same index picks the marker and its value.
    const QString *values[] = {&firm.name, &firm.inn, &firm.kpp};
    QString out;
    int at = 0;
    while (at < text.size()) {
        bool replaced = false;
        for (int i = 0; i < 3; ++i)
            if (QStringView(text).mid(at).startsWith(markers[i], Qt::CaseInsensitive)) {
                out += *values[i];
                // Skips the marker in the source only. The inserted value is never scanned, so
                // "<<инн>>/<<КПП>>" with 12 and 34 gives "12/34" whatever the values contain.
                at += int(markers[i].size());
                replaced = true;
                break;
            }
        if (!replaced)
            out += text.at(at++);
    }
    return out;
}

TVatBookPeriod VatBookPeriod(bool dateFilter, const QDate &from, const QDate &to)
{
    if (!dateFilter)
        return {QStringLiteral("начала учета"), QStringLiteral("конец учета")};
    return {mrl::words::FormatDateInWords(from), mrl::words::FormatDateInWords(to)};
}

std::array<double, VpAmountCount> VatPrintAmounts(const TVatBookRow &row)
{
    const auto &a = row.amounts;
    // The order must follow TVatPrintAmount, whose constants index this array.
    return {row.sum,     a[VbBez20], a[VbNds20], a[VbBez10], a[VbNds10],
            a[VbBez18],  a[VbNds18], a[VbNoNds], a[VbNds0]};
}

namespace {

QString vatPrintDate(const QDate &date)
{
    // An unset date prints as an empty text.
    return date.isValid() ? ShortYearDate(date.toString(QStringLiteral("dd.MM.yyyy"))) : QString();
}

int vatNumberFontSize(qsizetype length, bool purchase)
{
    // Longer numbers get smaller type to fit the column. In the purchase book up to 9 characters
    // print at 7, 10 to 13 at 6, 14 at 5 and 15 or more at 4; in the sales book size 7 lasts up to
    // 11.
    if (length >= 15)
        return 4;
    if (length == 14)
        return 5;
    return length < (purchase ? 10 : 12) ? 7 : 6;
}

} // namespace

TVatBookPrintLine VatBookPrintLine(const TVatBookRow &row, bool purchase)
{
    TVatBookPrintLine line;
    line.date = vatPrintDate(row.invoiceDate);
    line.number = row.invoiceNumber;
    line.numberFontSize = vatNumberFontSize(row.invoiceNumber.size(), purchase);
    line.paymentDate = vatPrintDate(row.paymentDate);
    line.postedDate = vatPrintDate(row.postedDate);
    const auto values = VatPrintAmounts(row);
    for (int i = 0; i < VpAmountCount; ++i)
        line.amounts[i] = FloatToStrOrEmpty(values[i]);
    // Measured on the formatted text: 11 characters still print at 7, 12 at 6.
    line.sumFontSize = line.amounts[VpSum].size() < 12 ? 7 : 6;
    return line;
}

void TVatPrintTotals::add(const TVatBookRow &row, int digits)
{
    const auto v = VatPrintAmounts(row);
    // Rounds each amount before adding, so the total agrees with rounded lines: two rows of 1.234
    // at 2 digits give 2.46, not the 2.47 of a sum rounded at the end.
    for (int i = 0; i < VpAmountCount; ++i)
        values[i] += double(RoundDecimals(digits, v[i]));
}

QString TVatPrintTotals::text(int column) const
{
    return FloatToStrOrEmpty(values[column]);
}

int TVatPrintTotals::sumFontSize() const
{
    return text(VpSum).size() > 11 ? 6 : 0;
}

bool VatBookRowPrints(const TVatBookRow &row, bool purchase, bool dayByDay)
{
    return !row.isTotal() || (!purchase && dayByDay);
}

QStringList VatBookExportHeader(bool purchase, const TVatBookSettings &settings, const TVatFirm &firm,
                                const TVatBookPeriod &period)
{
    const QString org = ExpandFirmPlaceholders(settings.orgName, firm);
    const QString innKpp = ExpandFirmPlaceholders(settings.INN_KPP, firm);
    // The lead-in has 20 characters in either book, so with two dates of at most 20 and the 4 of "
    // по " the line reaches 64 at most, exactly the limit applied below.
    const QString span = (purchase ? QStringLiteral("Покупки за период с ") : QStringLiteral("Продажа за период с "))
                         + period.start.left(20) + QStringLiteral(" по ") + period.end.left(20);
    if (purchase)
        return {QStringLiteral("КНИГА ПОКУПОК"), QStringLiteral("Налогоплательщик-покупатель ") + org,
                QStringLiteral("Идентификационный номер и код причины постановки на учет налогоплательщика-покупателя ")
                    + innKpp,
                span.left(64)};
    return {QStringLiteral("КНИГА ПРОДАЖ"), QStringLiteral("Налогоплательщик-продавец ") + org,
            QStringLiteral("Идентификационный номер и код причины постановки на учет налогоплательщика-продавца ")
                + innKpp,
            span.left(64)};
}

QString VatBookPrintKey(bool purchase)
{
    return purchase ? QStringLiteral("Print:BuyBook") : QStringLiteral("Print:SaleBook");
}

int ParseVatBookNumber(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are accepted. Empty text, "1.5" and values beyond the int range fail,
    // while a minus sign passes here and is left to the caller.
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Недопустимое значение"));
    return n;
}

void NumberVatBookRows(QList<TVatBookRow> &rows, int from)
{
    qint64 entries = 0;
    for (const TVatBookRow &row : rows)
        entries += row.isTotal() ? 0 : 1;
    // Worked out in 64 bits and checked before any row is written, so a refused numbering leaves
    // the rows as they were. Three entries from 5 end at 7; from -3 they would end at -1 and are
    // refused. Without entries there is nothing to check.
    const qint64 last = qint64(from) + entries - 1;
    if (entries > 0 && (last < 0 || last > std::numeric_limits<int>::max()))
        throw mrl::Error(QStringLiteral("Недопустимое значение"));
    int n = from;
    for (TVatBookRow &row : rows)
        row.nnpp = row.isTotal() ? 0 : n++;
}

void NumberVatBook(TVatBook &book, const TVatBookAsk &ask)
{
    const QString prompt = QStringLiteral("Укажите начальный номер");
    // Cancel keeps the old first page but does not end the numbering: a purchase book still gets
    // the second question. A bad number throws here, before that question is asked.
    if (const auto page = ask(QStringLiteral("Нумерация страниц"), prompt, QString::number(book.firstPage)))
        book.firstPage = ParseVatBookNumber(*page);
    if (!book.isPurchase())
        return;
    QString offered = QStringLiteral("1");
    // Only the first entry counts, past any total rows before it; if it has no number yet, "1"
    // stays on offer.
    for (const TVatBookRow &row : std::as_const(book.rows))
        if (!row.isTotal()) {
            if (row.nnpp != 0)
                offered = QString::number(row.nnpp);
            break;
        }
    if (const auto first = ask(QStringLiteral("Нумерация книги"), prompt, offered))
        NumberVatBookRows(book.rows, ParseVatBookNumber(*first));
}

} // namespace tvrx
