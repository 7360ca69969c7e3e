/*
 * Builds the texts of the compact card from fixed tables: its lines with captions and fields, the
 * word for a partner type and the credit note. CompactCardLines is the base that
 * CompactCardCaptions walks to pair each line's first field with a caption. Nothing here reads the
 * database, and the tables are built once and then shared by reference.
 */
#include "crm/organizations/model/OrganizCompactCard.h"

namespace crm {

const QList<TCompactCardLine> &CompactCardLines()
{
    // A function-local static is initialised on the first call, once even with several threads, so
    // the returned reference stays valid until program exit.
    static const QList<TCompactCardLine> lines = [] {
        static const struct {
            const char *caption;
            const char *fields;
            bool payment;
        } designed[] = {
            {"Кратко", "N_USER", false},           {"Имя", "NAME_USER", false},
            {"Тел.", "TEL1_USER TEL2_USER", false}, {"Факс", "FAX_USER", false},
            {"Эл.почта", "EMAIL_USER", false},     {"Доп.Индекс", "INDEX_USER", false},
            {"Инд., Адрес", "ADRES_USER", false},  {"Контакты", "CP_2", false},
            {"Вид деят.", "CP_1", false},          {"Рег.Номер", "REGIS_USER", false},
            {"Доп.рег.N", "DOPRG_USER", false},    {"Срок", "KNTRS_USER", false},
            {"Долг нач.", "DOLG", false},          {"Скидка,%", "SKIDKAPRCNT", false},
            {"Долг нач. в валюте", "DOLGVALUT", false}, {"Валюта", "VALUTA", false},
            {"Макс.кредит, руб.", "KREDIT", false},
            {"Имя", "NAMEP_USER", true},           {"Банк", "BANK_USER", true},
            {"Расч.счет", "SCT_B_USER", true},     {"БИК", "COD_B_USER", true},
            {"Код по ОКОНХ", "OKONH_USER", true},  {"К/с", "SCT_2_USER", true},
            {"Город банка", "TOWNB_USER", true},   {"Код по ОКПО", "OKPO_USER", true},
            {"ИНН", "PST_B_USER", true},           {"КПП", "KPP", true},
            {"Примечание", "PRIMECH", true},
        };
        QList<TCompactCardLine> out;
        // The field names are split at single spaces: "TEL1_USER TEL2_USER" becomes two entries,
        // "KPP" one. Splitting gives at least one entry, which CompactCardCaptions relies on when
        // it takes the first.
        for (const auto &d : designed)
            out.append({QString::fromUtf8(d.caption), QString::fromLatin1(d.fields).split(u' '), d.payment});
        return out;
    }();
    return lines;
}

QString OrganizTypeText(const QString &code)
{
    static const QHash<QString, QString> types = {
        {QStringLiteral("П"), QStringLiteral("Партнер")},   {QStringLiteral("Д"), QStringLiteral("Дилер")},
        {QStringLiteral("Т"), QStringLiteral("Поставщик")}, {QStringLiteral("К"), QStringLiteral("Покупатель")},
        {QStringLiteral("Я"), QStringLiteral("Моя организация")},
    };
    return types.value(code);
}

QString OrganizCreditText(bool creditIsNull)
{
    return (creditIsNull ? QStringLiteral("Не п") : QStringLiteral("П")) + QStringLiteral("роверять кредит при отпуске");
}

QHash<QString, QString> CompactCardCaptions(const QHash<QString, QString> &labels)
{
    QHash<QString, QString> captions;
    for (const TCompactCardLine &line : CompactCardLines()) {
        // Keying by field keeps apart the two lines captioned "Имя": NAME_USER and NAMEP_USER. The
        // phone line is found under TEL1_USER alone, so a label for TEL2_USER has no effect.
        const QString label = labels.value(line.fields.constFirst());
        captions.insert(line.fields.constFirst(), label.isEmpty() ? line.caption : label);
    }
    return captions;
}

} // namespace crm
