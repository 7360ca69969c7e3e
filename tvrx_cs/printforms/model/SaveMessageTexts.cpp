#include "tvrx_cs/printforms/model/SaveMessageTexts.h"

#include "client/ChangeRecord.h"
#include "tvrx_cs/core/model/NumberFormats.h"

namespace tvrx {

namespace {

QString quantityText(double value) { return FormatQty(0, 128, value).trimmed(); }

} // namespace

QString DocFieldMissingText(const QString &ending)
{
    return QStringLiteral("Документ не может быть сохранен: не введен") + ending;
}

QString ArticleNotInCatalogText(const QString &article)
{
    return QStringLiteral("Товар с артикулом ") + article + QStringLiteral(" отсутствует в справочнике товаров!");
}

QString FormatStockShortageText(int kind, double limit, double entered, bool minStockDenied)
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
    default: break;
    }
    if (kind == 0 && minStockDenied)
        reason += QStringLiteral(" с учетом минимального товарного запаса");
    const QString tail = kind == 10 || kind == 11 ? QStringLiteral("!")
                                                  : QStringLiteral(" (") + quantityText(limit) + QStringLiteral(")!");
    const QString lead = kind == 11 ? QStringLiteral("Удаление товара в количестве (")
                                    : QStringLiteral("Введенное количество (");
    return lead + quantityText(entered) + QStringLiteral(") ") + reason + tail;
}

} // namespace tvrx
