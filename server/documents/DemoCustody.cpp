#include "server/documents/DemoCustody.h"

#include "server/DemoRequisites.h"
#include "server/documents/CustodyProcedures.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QVariantList>
#include <QVariantMap>

namespace srv {

namespace {

const QString kUnit = QStringLiteral("ЕДИНХРАНЕНИЯ");
const QString kTake = QStringLiteral("ПРИЕМ_ТОВАРА");
const QString kGive = QStringLiteral("ВОЗВРАТ_ТОВАРА");
const QString kDate = QStringLiteral("dd.MM.yyyy");

struct CustodySaver {
    mrl::db::Database &db;
    int warehouse = 0;
    QString keeper = DemoPartnerName(db, DemoOwnFirm());

    mrl::db::ProcResult save(const QString &kind, const QDate &date, const QString &depositor, const QList<TCustodyLine> &lines,
                             const QString &note = {})
    {
        const TCustodySave batch = CustodySaveOf(lines, warehouse);
        int staging = 0;
        for (const QStringList &texts : PackStagingCalls(batch.staged))
            staging = mrl::db::callProcedure(db, QStringLiteral("INS_TMP_MOV3"),
                                             {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}})
                          .output(QStringLiteral("unicum_num"))
                          .toInt();
        mrl::db::Params p = batch.params;
        p.insert(QStringLiteral("unicum_tmp"), staging);
        p.insert(QStringLiteral("type_doc"), kind);
        p.insert(QStringLiteral("date_p_por"), date.toString(kDate));
        p.insert(QStringLiteral("n_plat_por"), QVariant());
        p.insert(QStringLiteral("brieforg"), depositor);
        p.insert(QStringLiteral("organiznkl"), DemoPartnerName(db, depositor));
        p.insert(QStringLiteral("my_organiz"), keeper);
        p.insert(QStringLiteral("family"), QStringLiteral("Демо"));
        p.insert(QStringLiteral("stnd_uchet"), true);
        p.insert(QStringLiteral("not_nal"), true);
        p.insert(QStringLiteral("valutroubl"), true);
        p.insert(QStringLiteral("primech_nc"), note.left(75));
        p.insert(QStringLiteral("primech_po"), note);
        p.insert(QStringLiteral("skip_test"), false);
        return mrl::db::callProcedure(db, QStringLiteral("MRL_CUSTODY_SAVE"), p);
    }
};

void addArticle(mrl::db::Database &db, int warehouse, const QString &code, const QString &name, const QString &group,
                const QString &kind, const QString &unit)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("INSERT_TOVAR"),
        {{"@COD_ARTIC", code}, {"@ID_SCLAD", warehouse}, {"@NAME_ARTIC", name}, {"@NGROUP_TVR", group},
         {"@tip_tovr", kind}, {"@EDIN_IZMER", unit}, {"@PRICE_LIST", true}, {"@PRIZN_VALT", false},
         {"@NDS_TORGN", false}, {"@NACH_KOLCH", 0}, {"@UCHET_0_C", 0}, {"@UCHET_0_VL", 0},
         {"@FIX_NACEN", false}, {"@skip_post", true}, {"@skip_test", true}, {"@all_scl", 0}});
    if (r.returnValue != 0)
        throw mrl::Error(QStringLiteral("Демо: товар %1 не добавлен (код %2)").arg(code).arg(r.returnValue));
}

} // namespace

void FillDemoCustody(mrl::db::Database &db, const QDate &today)
{
    mrl::db::Query insert(db, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD, N_5) VALUES (:n, 2)"));
    insert.returnId(QStringLiteral("ID_SCLAD"));
    insert.bind(QStringLiteral("n"), QStringLiteral("Склад ответственного хранения"));
    insert.exec();
    const int warehouse = insert.lastInsertId().toInt();

    addArticle(db, warehouse, kUnit, QStringLiteral("Хранение"), QStringLiteral("Хранение"), QStringLiteral("ХРАНЕНИЕ"),
               QStringLiteral("паллет"));
    addArticle(db, warehouse, kTake, QStringLiteral("Прием товара"), QStringLiteral("Услуги"), QStringLiteral("УСЛУГА"),
               QStringLiteral("паллет"));
    addArticle(db, warehouse, kGive, QStringLiteral("Возврат товара"), QStringLiteral("Услуги"), QStringLiteral("УСЛУГА"),
               QStringLiteral("паллет"));
    const struct {
        const char *code, *name;
    } goods[] = {{"ХР-001", "Сахар-песок, мешок 50 кг"}, {"ХР-002", "Мука пшеничная, мешок 50 кг"}, {"ХР-003", "Краска фасадная, ведро 15 л"}};
    for (const auto &g : goods)
        addArticle(db, warehouse, QString::fromUtf8(g.code), QString::fromUtf8(g.name), QStringLiteral("Товары поклажедателей"),
                   QStringLiteral("ТОВАР"), QStringLiteral("шт"));

    const struct {
        const char *code, *name;
    } depositors[] = {{"AB", "ООО \"Аб\""}, {"ABC", "ООО \"Абс Логистик\""}, {"ВЕКТОР", "АО \"Вектор\""}};
    for (const auto &d : depositors)
        if (!db.scalar(QStringLiteral("SELECT 1 FROM _PARTNER WHERE N_USER = :n"), {{"n", QString::fromUtf8(d.code)}}).isValid())
            db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:n, :m)"),
                    {{"n", QString::fromUtf8(d.code)}, {"m", QString::fromUtf8(d.name)}});

    // Last month: a general tariff from its first day, ABC's own from the 15th.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QDate last = first.addMonths(1).addDays(-1);
    const struct {
        const char *owner;
        int day;
        double price, price2, minimum, coefficient;
    } tariffs[] = {{"", 1, 40, 55, 2, 1}, {"ABC", 15, 45, 60, 3, 1.1}};
    for (const auto &t : tariffs)
        db.exec(QStringLiteral("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER, DATE_PRICE, RUB_PRICE, RUB_PRICE2, VALT_PRICE,"
                               " COEF_PRICE, CONTRACT) VALUES (:a, :w, :o, :d, :p, :p2, :m, :c, :u)"),
                {{"a", kUnit}, {"w", warehouse}, {"o", QString::fromUtf8(t.owner)}, {"d", first.addDays(t.day - 1)},
                 {"p", t.price}, {"p2", t.price2}, {"m", t.minimum}, {"c", t.coefficient}, {"u", QStringLiteral("сутки")}});

    // The day and night tariff types the lot picker offers for the services.
    for (const QString &service : {kTake, kGive})
        for (const QString &type : {QStringLiteral("ДНЕВНОЙ"), QStringLiteral("НОЧНОЙ")})
            mrl::db::callProcedure(db, QStringLiteral("I_SAVE_PARTY"),
                                   {{"articul", service}, {"id_sclad", warehouse}, {"partia", type}, {"srok", QVariant()},
                                    {"pprim", QString()}, {"s50p", QString()}, {"s75p", QString()}, {"s100p", QString()}});

    CustodySaver saver{db, warehouse};
    const QString depositor = QStringLiteral("ABC");
    const QDate accepted = first.addDays(2);
    const QString acceptedText = accepted.toString(kDate);
    const int number = saver
                           .save(KindIncoming, accepted, depositor,
                                 {{"goods", QStringLiteral("ХР-001"), KindIncoming, 40, QStringLiteral("###temp###"), acceptedText,
                                   {{"s50p", QStringLiteral("мешки")}, {"s75p", QStringLiteral("12.2027")}}},
                                  {"goods", QStringLiteral("ХР-003"), KindIncoming, 20, QStringLiteral("###temp###"), acceptedText, {}},
                                  {"service", kTake, KindIncoming, 6, QStringLiteral("ДНЕВНОЙ"), acceptedText,
                                   {{"os_otm", QStringLiteral("Дневной")}}, 150},
                                  {"storage", kUnit, KindIncoming, 6, depositor, {}, {}}},
                                 QStringLiteral("Прием по договору хранения"))
                           .output(QStringLiteral("n_plat_por"))
                           .toInt();
    const QString lot = depositor + QLatin1Char('#') + QString::number(number);
    const QDate returned = first.addDays(11);
    saver.save(KindOutgoing, returned, depositor,
               {{"goods", QStringLiteral("ХР-001"), KindOutgoing, 15, lot, acceptedText,
                 {{"partia", lot}, {"srok", acceptedText}, {"os_otm", QString()}}},
                {"service", kGive, KindOutgoing, 2, QStringLiteral("НОЧНОЙ"), returned.toString(kDate),
                 {{"os_otm", QStringLiteral("Ночной")}}, 150},
                {"storage", kUnit, KindOutgoing, 2, depositor, {}, {}}});
    const QDate works = first.addDays(17);
    saver.save(KindAssembly, works, depositor,
               {{"storage", kUnit, KindIncoming, 1, depositor, {}, {}},
                {"service", kTake, KindIncoming, 1, QStringLiteral("ДНЕВНОЙ"), works.toString(kDate),
                 {{"os_otm", QStringLiteral("Дневной")}}, 150}});
    // The closing act: the month's storage of the main lot and the services.
    const QString actLot = depositor + QStringLiteral("#/1");
    saver.save(KindBill, last, depositor,
               {{"storage", kUnit, KindBill, double(6 * 9 + 4 * 6 + 5 * (last.day() - 17)), actLot, {},
                 {{"partia", actLot}, {"pprim", depositor}, {"balls1", 1}, {"os_otm", QStringLiteral("Хранение")}}, 40},
                {"service", kTake, KindBill, 7, depositor + QStringLiteral("#/2"), last.toString(kDate),
                 {{"partia", depositor + QStringLiteral("#/2")}, {"srok", last.toString(kDate)}, {"balls1", 1}}, 150}},
               QStringLiteral("Акт за месяц"));
}

} // namespace srv
