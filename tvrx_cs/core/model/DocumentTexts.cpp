/*
 * Turns a numeric tax operation code into its Russian text and takes double quotes out of names in
 * two ways. The functions share no state: each works on its arguments alone and returns a new
 * string. One quote function keeps the length and reports whether it found a quote; the other
 * shortens the text and reports nothing.
 */
#include "tvrx_cs/core/model/DocumentTexts.h"

#include <QHash>

namespace tvrx {

// ---- texts and messages -----------------------------------------------------------------------

QString GetTaxOperationText(int code)
{
    // Built once, on the first call, and only read afterwards. The codes have gaps (6 to 101, 111
    // to 1001, 1004 to 1101), so a hash serves better than an array. -1 is a real entry, "Не
    // нужно", and not an error mark.
    static const QHash<int, QString> texts{
        {1, QStringLiteral("Безвозмездное получение имущества, работ, услуг, прав")},
        {2, QStringLiteral("Получение имущества,работ,услуг,прав в рамках благотворительной деятельности,целевого поступления")},
        {3, QStringLiteral("Получение имущества, работ, услуг, прав в заем")},
        {4, QStringLiteral("Покупка с последующей оплатой")},
        {5, QStringLiteral("Покупка в счет погашения ранее полученных авансов")},
        {6, QStringLiteral("Покупка в счет расчетов по договору мены")},
        {101, QStringLiteral("Безвозмездная передача имущества, работ, услуг, прав")},
        {102, QStringLiteral("Передача имущества, работ, услуг, прав в рамках благотворительной деятельности")},
        {103, QStringLiteral("Передача имущества, работ, услуг, прав в порядке целевого финансирования")},
        {104, QStringLiteral("Списание имущества за непригодностью")},
        {105, QStringLiteral("Возврат сырья, материалов поставщику за непригодностью")},
        {106, QStringLiteral("Возврат товара поставщику за непригодностью")},
        {107, QStringLiteral("Реализация имущества, работ, услуг, прав в заем")},
        {108, QStringLiteral("Реализация имущества, работ, услуг, прав с последующей оплатой")},
        {109, QStringLiteral("Реализация имущества, работ, услуг, прав в счет погашения ранее полученных авансов")},
        {110, QStringLiteral("Реализация имущества, работ, услуг, прав по договору мены")},
        {111, QStringLiteral("Другие существенные условия")},
        {1001, QStringLiteral("Возврат полученных ранее авансов")},
        {1002, QStringLiteral("Перечисление денежных средств в счет авансовых платежей (предварительная оплата)")},
        {1003, QStringLiteral("Перечисление денежных средств за ранее полученное имущество, работы, услуги, права")},
        {1004, QStringLiteral("Перечисление денежных средств на условиях возврата")},
        {1101, QStringLiteral("Получение денежных средств безвозмездно")},
        {1102, QStringLiteral("Получение денежных средств в рамках целевых поступлений, целевого финансирования, благотворительности")},
        {1103, QStringLiteral("Получение денежных средств, переданных ранее на условиях возврата")},
        {1104, QStringLiteral("Поступление в счет оплаты за ранее переданное имущество, работы, услуги, права")},
        {1105, QStringLiteral("Поступление денежных средств в счет авансов под будущие поставки имущества, работ, услуг, прав")},
        {1106, QStringLiteral("Иные виды")},
        {-1, QStringLiteral("Не нужно")}};
    // A code outside the table, such as 0 or 7, gives "Не задано", so the result is never empty.
    return texts.value(code, QStringLiteral("Не задано"));
}

// For example ООО "Луч" becomes ООО _Луч_ with hadQuotes true. Only the character " is replaced;
// single quotes and « » stay.
QString QuotesToUnderscores(const QString &text, bool &hadQuotes)
{
    // Assigned on both outcomes, so the caller need not set it beforehand.
    hadQuotes = text.contains(QLatin1Char('"'));
    QString result = text;
    result.replace(QLatin1Char('"'), QLatin1Char('_'));
    return result;
}

// Each " is dropped and nothing takes its place: ООО "Луч" becomes ООО Луч. Text without quotes
// comes back unchanged.
QString RemoveDoubleQuotes(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('"'));
    return result;
}

} // namespace tvrx
