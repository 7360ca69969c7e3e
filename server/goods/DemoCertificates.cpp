/*
 * Fills SCL_SERT, SCL_RMND and SCL_RM_COMM with rows whose dates are all counted from one given
 * day, so the demo shows the same states whenever it is built. The scan list is the one source of
 * a certificate's number, issuer, dates and file name, and the fill picks entries from it by
 * position. Certificates go in first, then the reminders, and last the response, which needs the
 * id of the first reminder.
 */
#include "server/goods/DemoCertificates.h"

#include "server/DemoRows.h"

#include "platform/db/Database.h"

namespace srv {

QList<DemoCertificateScan> DemoCertificateScans(const QDate &today)
{
    // The order matters: the certificate rows below refer to these entries as 0 to 3, so a new
    // scan belongs at the end. The day offsets set the state: with today on 10 May the third scan
    // ran out on 9 May and the second runs out on 13 May.
    return {
        {QStringLiteral("sert-10001.png"), QStringLiteral("РОСС RU.АЯ46.Н01234"), QStringLiteral("ООО «Ростест-Москва»"),
         QStringLiteral("Сахар-песок; рис круглозёрный"), today.addDays(-200), today.addDays(165)},
        {QStringLiteral("sert-10003.png"), QStringLiteral("ТС RU C-RU.ПТ01.В.00345"), QStringLiteral("ФБУ «Тест-С.-Петербург»"),
         QStringLiteral("Крупа гречневая ядрица"), today.addDays(-362), today.addDays(3)},
        {QStringLiteral("sert-10004.png"), QStringLiteral("РОСС RU.АГ17.Н05678"), QStringLiteral("ООО «Сертификация продукции»"),
         QStringLiteral("Мука пшеничная высший сорт"), today.addDays(-366), today.addDays(-1)},
        {QStringLiteral("sert-10005.png"), QStringLiteral("ЕАЭС RU Д-RU.РА01.В.12345"), QStringLiteral("ООО «Макаронная фабрика»"),
         QStringLiteral("Макаронные изделия «Перья»"), today.addDays(-30), today.addDays(700)},
    };
}

void FillDemoCertificatesAndReminders(mrl::db::Database &db, int mainWarehouse, const QDate &today)
{
    const QList<DemoCertificateScan> scans = DemoCertificateScans(today);
    // Here scan is an index into the list above, and at() needs it in range. A blank of 0 means no
    // number and is stored as NULL, as for 10005.
    const struct {
        const char *article;
        int scan;
        int blank;
    } certificates[] = {{"10001", 0, 112233}, {"10002", 0, 112233}, {"10003", 1, 4455}, {"10004", 2, 9021}, {"10005", 3, 0}};
    for (const auto &c : certificates) {
        const DemoCertificateScan &s = scans.at(c.scan);
        InsertDemoRow(db, QStringLiteral("SCL_SERT"),
                      {{"COD_ARTIC", QString::fromLatin1(c.article)},
                       {"N_SERT", s.number},
                       {"N_BLANK", c.blank ? QVariant(c.blank) : QVariant()},
                       {"ORGAN", s.issuer},
                       {"DATE1", s.from},
                       {"DATE2", s.until},
                       {"PROIZVOD", QStringLiteral("АО «Продторг»")},
                       {"REZERV", s.file}});
    }
    const QString warehouses = QString::number(mainWarehouse);
    // The two numbers are days relative to today, negative ones in the past: -10 and 0 give a
    // reminder that began ten days ago and ends today.
    const struct {
        const char *article;
        const char *text;
        int from, until;
    } reminders[] = {
        {"10001", "Акция поставщика: скидка 5% при заказе от 50 упаковок", -3, 20},
        {"10002", "Последний день цены прошлой поставки", -10, 0},
        {"10003", "Проверить сроки годности партии перед отгрузкой", -14, -1},
        {"10101", "Предлагать покупателям новую упаковку", 0, 30},
        {"10102", "Предлагать покупателям новую упаковку", 0, 30},
    };
    QVariant first;
    for (const auto &r : reminders) {
        const QVariant id = InsertDemoRow(db, QStringLiteral("SCL_RMND"),
                                          {{"ARTIC", QString::fromLatin1(r.article)},
                                           {"RM_TEXT", QString::fromUtf8(r.text)},
                                           {"F_DATE", today.addDays(r.from)},
                                           {"L_DATE", today.addDays(r.until)},
                                           {"SCL_IDS", warehouses}},
                                          QStringLiteral("ID"));
        // Keeps the id of the first reminder for the response below. The response speaks of a
        // purchase at a discount, so the discount reminder has to stay first in the array.
        if (first.isNull())
            first = id;
    }
    InsertDemoRow(db, QStringLiteral("SCL_RM_COMM"),
                  {{"ID_RMND", first},
                   {"C_DATE", today.addDays(-1)},
                   {"C_WHO", QStringLiteral("Петрова")},
                   {"COMM_TEXT", QStringLiteral("Покупатель взял 60 упаковок со скидкой")},
                   {"C_ORG", QStringLiteral("ГАСТРОНМ")}});
}

} // namespace srv
