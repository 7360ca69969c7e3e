/*
 * Turns the return code and output parameters of a document save procedure into the Russian
 * message shown for it. SaveResultText is the entry for a whole result: it picks a branch by code
 * and passes the result to a narrower builder, which reads the outputs its message needs. The
 * stock shortage messages all end in one sentence builder, which gets a reason number and a
 * caller-supplied function that formats quantities. Nothing here keeps state or touches the
 * database.
 */
#include "client/SaveResultTexts.h"

#include "client/ChangeRecord.h"
#include "server/documents/SaveProcedures.h"

#include "platform/db/Procedure.h"

#include <QDate>

namespace tvrx {

namespace {

// A date the server sends as a date, a "dd.mm.yyyy" text or an OLE day number.
double oleDateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return ToOleDate(value.toDate());
    const QDate text = QDate::fromString(value.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
    // Text that is neither such a date nor a number ends as day 0.
    return text.isValid() ? ToOleDate(text) : value.toDouble();
}

} // namespace

bool IsFreeShortageCode(int code) { return code == srv::SaveFreeShortage || code == kBillFreeShortage; }

bool IsShortageCode(int code)
{
    switch (code) {
    case srv::SaveFactShortage:
    case srv::SaveFreeShortage:
    case srv::SaveMinimumStockShortage:
    case kOnDateShortage:
    case kNegativeOnDate:
    case kRemovalNegativeOnDate:
    case kBillFreeShortage:
        return true;
    default:
        return false;
    }
}

// Narrower than IsShortageCode: the free-stock codes and the two negative-balance codes are left
// out, so a code can be a shortage without being one of these.
bool IsFactShortageCode(int code)
{
    return code == srv::SaveFactShortage || code == srv::SaveMinimumStockShortage || code == kOnDateShortage;
}

// Fifteen significant digits hide binary rounding noise and add no trailing zeros: 0.1 + 0.2 gives
// "0.3" and 2.50 gives "2.5". From 1e15 upwards the text turns to exponent form.
QString PlainQuantityText(double value) { return QString::number(value, 'g', 15); }

QString ArticleNotInCatalogText(const QString &article)
{
    return QStringLiteral("Товар с артикулом ") + article + QStringLiteral(" отсутствует в справочнике товаров!");
}

// Kind selects the reason and also the meaning of limit: a quantity for most kinds, an OLE day
// number for 10 and 11. With plain number formatting, kind 1, limit 3 and entered 5 give
// "Введенное количество (5) превышает свободный остаток (3)!".
QString StockShortageText(int kind, double limit, double entered, bool minStockDenied, const QuantityText &quantity)
{
    QString reason;
    switch (kind) {
    case 0: reason = QStringLiteral("превышает фактический остаток"); break;
    case 1: reason = QStringLiteral("превышает свободный остаток"); break;
    case 2: reason = QStringLiteral("меньше минимальной партии"); break;
    case 3: reason = QStringLiteral("превышает товарный запас"); break;
    case 4: reason = QStringLiteral("превышает фактический выписанный остаток"); break;
    case 5: reason = QStringLiteral("превышает свободный выписанный остаток"); break;
    case 9: reason = QStringLiteral("превышает остаток на дату документа"); break;
    case 10:
    case 11:
        // The limit is the day the balance would go below zero.
        reason = QStringLiteral("ведет к отрицательному остатку на ")
                 + FromOleDate(limit).date().toString(QStringLiteral("dd.MM.yyyy"));
        break;
    // An unlisted kind leaves the reason empty, and the sentence then carries just the two
    // quantities.
    default: break;
    }
    if (kind == 0 && minStockDenied)
        reason += QStringLiteral(" с учетом минимального товарного запаса");
    // For kinds 10 and 11 the day already stands in the reason, so limit must not go through the
    // quantity formatter.
    const QString tail = kind == 10 || kind == 11 ? QStringLiteral("!")
                                                  : QStringLiteral(" (") + quantity(limit) + QStringLiteral(")!");
    const QString lead = kind == 11 ? QStringLiteral("Удаление товара в количестве (")
                                    : QStringLiteral("Введенное количество (");
    return lead + quantity(entered) + QStringLiteral(") ") + reason + tail;
}

QString ShortageResultText(int code, const mrl::db::ProcResult &result, double entered, bool minStockDenied,
                           const QuantityText &quantity)
{
    const QVariant limit = result.output(QStringLiteral("kolc_predm"));
    switch (code) {
    case srv::SaveFreeShortage:
    case kBillFreeShortage:
        return StockShortageText(1, result.output(QStringLiteral("koltreb_pr")).toDouble(), entered, false, quantity);
    case kOnDateShortage:
        return StockShortageText(9, limit.toDouble(), entered, false, quantity);
    case kNegativeOnDate:
        return StockShortageText(10, oleDateOf(limit), entered, false, quantity);
    case kRemovalNegativeOnDate:
        return QStringLiteral("Арт.") + result.output(QStringLiteral("name_predm")).toString() + QStringLiteral(": ") +
               StockShortageText(11, oleDateOf(limit), entered, false, quantity);
    // The remaining shortage codes are worded as actual stock, the one wording that minStockDenied
    // can extend. Any other code would land here too, so test with IsShortageCode first.
    default:
        return StockShortageText(0, limit.toDouble(), entered, minStockDenied, quantity);
    }
}

QString OtherSupplierInTargetText(const mrl::db::ProcResult &result)
{
    return QStringLiteral("Арт.") + result.output(QStringLiteral("name_predm")).toString() +
           QStringLiteral(": в складе ") + result.output(QStringLiteral("id_perem")).toString() +
           QStringLiteral(" есть такой же артикул с другим поставщиком. Исправьте!");
}

QString BelowPaidText(const mrl::db::ProcResult &result)
{
    const int line = result.output(QStringLiteral("num_predmt")).toInt();
    // A valid sum_opl selects the wording about the paid amount, with two decimals; otherwise
    // kolc_predm is shown as the paid quantity. The article and the number go into one arg call,
    // so a "%3" inside an article name is not taken for a placeholder.
    if (result.output(QStringLiteral("sum_opl")).isValid())
        return QStringLiteral("Строка %1, арт.%2: сумма не может быть меньше оплаченной (%3)!")
            .arg(line)
            .arg(result.output(QStringLiteral("name_predm")).toString(),
                 QString::number(result.output(QStringLiteral("sum_opl")).toDouble(), 'f', 2));
    return QStringLiteral("Строка %1, арт.%2: количество не может быть меньше оплаченного (%3)!")
        .arg(line)
        .arg(result.output(QStringLiteral("name_predm")).toString(),
             QString::number(result.output(QStringLiteral("kolc_predm")).toDouble(), 'g', 15));
}

// For this result koltreb_pr and kolc_predm carry the numbers of the two repeated lines, not
// quantities.
QString DuplicateGoodsText(const mrl::db::ProcResult &result)
{
    return QStringLiteral("Товар в строках %1 и %2 повторяется")
        .arg(result.output(QStringLiteral("koltreb_pr")).toInt())
        .arg(result.output(QStringLiteral("kolc_predm")).toInt());
}

QString SaveFailedText(int code) { return QStringLiteral("Ошибка сохранения %1. Попробуйте еще раз").arg(code); }

QString SaveResultText(const mrl::db::ProcResult &result, double entered, bool minStockDenied,
                       const QuantityText &quantity)
{
    const int code = result.returnValue;
    // INS_TMP_MOV3 names the article outside the catalogue of its line's warehouse.
    if (code == 2 && result.output(QStringLiteral("cod_artic")).isValid())
        return ArticleNotInCatalogText(result.output(QStringLiteral("cod_artic")).toString());
    // Shortage codes have no case in the switch below, so without this test they would get the
    // general failure text.
    if (IsShortageCode(code))
        return ShortageResultText(code, result, entered, minStockDenied, quantity);
    if (code >= 43 && code <= 49)
        return PaymentNotCreatedText;
    switch (code) {
    case srv::SaveNumberExists:
        return DuplicateDocNumberText;
    case srv::SaveNumberRefused:
        return NoDocNumberText;
    case srv::SaveArticleUnknown:
        return ArticleNotInCatalogText(result.output(QStringLiteral("name_predm")).toString());
    case srv::SaveOtherSupplierInTarget:
        return OtherSupplierInTargetText(result);
    case srv::SaveOldDocumentMissing:
    case 20:
        return OldDocumentMissingText;
    case srv::SaveChangedSinceLoaded:
        return QStringLiteral("Документ изменен на другом рабочем месте после загрузки.");
    case srv::SaveBelowPaid:
        return BelowPaidText(result);
    case srv::SaveDuplicateGoods:
        return DuplicateGoodsText(result);
    // Unlisted codes show their number. Success has no branch of its own, so call this after a
    // failed save.
    default:
        return SaveFailedText(code);
    }
}

} // namespace tvrx
