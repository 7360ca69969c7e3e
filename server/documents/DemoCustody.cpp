/*
 * Sets up a custodial warehouse with its groups, depositors, goods and tariffs, then plays one
 * month of its work: an acceptance, a return, extra works and the closing act. The steps lean on
 * each other: the acceptance's number names the lot that the bar code and the return refer to, and
 * the act is computed after the three documents are saved. CustodySaver takes the documents
 * through staging and MRL_CUSTODY_SAVE, and a refused one raises an exception. The document dates
 * are counted from the first day of the month before the given date. Apart from this,
 * FillDemoLotLayout stores a grid's columns for one login.
 */
#include "server/documents/DemoCustody.h"

#include "server/DemoRequisites.h"
#include "server/DemoRows.h"
#include "server/crm/DemoCrm.h"
#include "server/crm/MainContract.h"
#include "server/custody/CustodyItems.h"
#include "server/custody/StorageCharge.h"
#include "server/ParamDates.h"
#include "server/documents/CustodyProcedures.h"
#include "server/documents/SaveProcedures.h"
#include "server/partners/CrmPartnerLinks.h"
#include "server/partners/DemoPartners.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QVariantList>
#include <QVariantMap>

#include <tuple>

namespace srv {

namespace {

// No addArticle call below creates these four, unlike kUnload and kMark; the tariffs, the lots and
// the document lines refer to them by these exact codes.
const QString kUnit = QStringLiteral("ЕДИНХРАНЕНИЯ");
const QString kTake = QStringLiteral("ПРИЕМ_ТОВАРА");
const QString kGive = QStringLiteral("ВОЗВРАТ_ТОВАРА");
const QString kWrap = QStringLiteral("ОБМОТКА");
// Services of the warehouse's own price list, under the codes the full act
// gives columns of their own.
const QString kUnload = QStringLiteral("10");
const QString kMark = QStringLiteral("76");
// Dates go to the save procedure as text in this form, both in the header and in the lines.
const QString kDate = QStringLiteral("dd.MM.yyyy");

// Saves custody documents for one warehouse under one keeper. It holds the database by reference,
// so it must not outlive it. The keeper's name is looked up once, on construction, which is why db
// has to stay declared before keeper and why the own firm must already be among the partners.
struct CustodySaver {
    mrl::db::Database &db;
    int warehouse = 0;
    QString keeper = DemoPartnerName(db, DemoOwnFirm());

    // Stages the lines first, then calls MRL_CUSTODY_SAVE with the header and the staging id. The
    // whole result is returned because the acceptance needs the document's number from its
    // outputs.
    mrl::db::ProcResult save(const QString &kind, const QDate &date, const QString &depositor, const QList<TCustodyLine> &lines,
                             const QString &note = {}, const mrl::db::Params &header = {})
    {
        const TCustodySave batch = CustodySaveOf(lines, warehouse);
        int staging = 0;
        // The first call passes 0 and gets a staging id back; later calls pass that id on, so a
        // long document split over several calls stays one batch. Each packed entry has to hold
        // four texts. With no entries the id stays 0.
        for (const QStringList &texts : PackStagingCalls(batch.staged))
            staging = mrl::db::callProcedure(db, QStringLiteral("INS_TMP_MOV3"),
                                             {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}})
                          .output(QStringLiteral("unicum_num"))
                          .toInt();
        mrl::db::Params p = batch.params;
        p.insert(QStringLiteral("unicum_tmp"), staging);
        p.insert(QStringLiteral("type_doc"), kind);
        p.insert(QStringLiteral("date_p_por"), date.toString(kDate));
        // Passed as null because the caller has no number to give; the acceptance reads the one it
        // got from the output of the same name.
        p.insert(QStringLiteral("n_plat_por"), QVariant());
        // brieforg takes the depositor's code, while organiznkl below takes the name found by that
        // code.
        p.insert(QStringLiteral("brieforg"), depositor);
        p.insert(QStringLiteral("organiznkl"), DemoPartnerName(db, depositor));
        p.insert(QStringLiteral("my_organiz"), keeper);
        p.insert(QStringLiteral("family"), QStringLiteral("Демо"));
        p.insert(QStringLiteral("stnd_uchet"), true);
        p.insert(QStringLiteral("not_nal"), true);
        p.insert(QStringLiteral("valutroubl"), true);
        // The short note keeps the first 75 characters; primech_po below gets the full text.
        p.insert(QStringLiteral("primech_nc"), note.left(75));
        p.insert(QStringLiteral("primech_po"), note);
        p.insert(QStringLiteral("skip_test"), false);
        // The depositor's main contract, as document entry fills it on choosing him.
        const MainContract contract = FindMainContract(db, depositor);
        // The contract travels in fields named for something else: its number in town_otpr and its
        // date, as text, in station_otpr. Contracts must therefore be added before the first
        // document is saved.
        p.insert(QStringLiteral("town_otpr"), contract.number);
        p.insert(QStringLiteral("station_otpr"), contract.date.toString(kDate));
        // Fields that just one kind of document has, such as the return's driver, direction and
        // consignee, are added after the common ones.
        for (auto it = header.cbegin(); it != header.cend(); ++it)
            p.insert(it.key(), it.value());
        mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("MRL_CUSTODY_SAVE"), p);
        // A refusal comes back as a return code and not as an exception, so it is turned into one
        // here; otherwise the following steps would go on with a document that was not saved.
        if (r.returnValue != 0)
            throw mrl::Error(QStringLiteral("Демо: документ %1 от %2 не сохранен (код %3)")
                                 .arg(kind, date.toString(kDate))
                                 .arg(r.returnValue));
        return r;
    }
};

// Adds one article through INSERT_TOVAR with zero opening figures, so the goods get their
// quantities from the documents. For goods the subgroup is the depositor's code; services pass
// none. A non-zero return code stops the filling.
void addArticle(mrl::db::Database &db, int warehouse, const QString &code, const QString &name, const QString &group,
                const QString &subgroup, const QString &kind, const QString &unit)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("INSERT_TOVAR"),
        {{"@COD_ARTIC", code}, {"@ID_SCLAD", warehouse}, {"@NAME_ARTIC", name}, {"@NGROUP_TVR", group},
         {"@NGROUP_TV2", subgroup}, {"@tip_tovr", kind}, {"@EDIN_IZMER", unit}, {"@PRICE_LIST", true}, {"@PRIZN_VALT", false},
         {"@NDS_TORGN", false}, {"@NACH_KOLCH", 0}, {"@UCHET_0_C", 0}, {"@UCHET_0_VL", 0},
         {"@FIX_NACEN", false}, {"@skip_post", true}, {"@skip_test", true}, {"@all_scl", 0}});
    if (r.returnValue != 0)
        throw mrl::Error(QStringLiteral("Демо: товар %1 не добавлен (код %2)").arg(code).arg(r.returnValue));
}

} // namespace

// The order of the blocks matters: warehouse, groups, depositors with contracts, goods, tariffs,
// service lots, and then the documents by date. No transaction is opened here, so after an
// exception it is up to the caller to undo the rows already written.
void FillDemoCustody(mrl::db::Database &db, const QDate &today)
{
    mrl::db::Query insert(db, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD, N_5) VALUES (:n, 2)"));
    // The key column has to be named before exec for lastInsertId to give the new warehouse's id,
    // which the articles, tariffs, lots and documents below are tied to.
    insert.returnId(QStringLiteral("ID_SCLAD"));
    insert.bind(QStringLiteral("n"), QStringLiteral("Склад ответственного хранения"));
    insert.exec();
    const int warehouse = insert.lastInsertId().toInt();

    // The storage unit and the services, as stockmini adds them on choosing
    // the warehouse; then the depositors' goods.
    EnsureServiceItems(db, warehouse);
    // Their unit, as the storekeeper sets it in the goods card.
    db.exec(QStringLiteral("UPDATE SCL_ARTC SET EDIN_IZMER = :u WHERE ID_SCLAD = :w AND EDIN_IZMER IS NULL"),
            {{"u", QStringLiteral("паллет")}, {"w", warehouse}});
    // The built-in items' groups are top entries of the group book.
    int groupCode = 0;
    // Returns the new gr_id so that a group can serve as a parent; a null parent makes a top
    // entry. The counter is captured by reference and gives running codes: ОХ1 to ОХ3 for the top
    // groups, then ОХ4 to ОХ6 for the depositors' subgroups.
    const auto addGroup = [&](const QVariant &parent, const QString &name) {
        return InsertDemoRow(db, QStringLiteral("msc_groupTvr"),
                             {{QStringLiteral("gr_parent_id"), parent},
                              {QStringLiteral("gr_descr"), name},
                              {QStringLiteral("gr_code"), QStringLiteral("ОХ%1").arg(++groupCode)},
                              {QStringLiteral("gr_active"), true}},
                             QStringLiteral("gr_id"));
    };
    addGroup(QVariant(), QStringLiteral("Хранение"));
    addGroup(QVariant(), QStringLiteral("Услуги"));
    // A depositor's goods are kept under "Товары" in a subgroup of his code,
    // where goods picking looks for them.
    const QVariant goodsGroup = addGroup(QVariant(), QStringLiteral("Товары"));
    // The tariff types the lot picker offers for the services.
    for (const QString &type : {QStringLiteral("ДНЕВНОЙ"), QStringLiteral("НОЧНОЙ")})
        if (!db.scalar(QStringLiteral("SELECT 1 FROM VID_TOVR WHERE SIGNIFIC = :v"), {{"v", type}}).isValid())
            db.exec(QStringLiteral("INSERT INTO VID_TOVR (SIGNIFIC) VALUES (:v)"), {{"v", type}});
    // The units a custodial warehouse counts in besides the common ones,
    // one of them without a statutory code.
    const struct {
        const char *name, *full, *code;
    } units[] = {{"т", "Тонна", "168"}, {"рул", "Рулон", nullptr}};
    // A unit already in the book is left as it is. A missing code is bound as a null of string
    // type, so the column gets NULL and not an empty text.
    for (const auto &u : units)
        if (!db.scalar(QStringLiteral("SELECT 1 FROM EDIN_IZM WHERE SIGNIFIC = :s"), {{"s", QString::fromUtf8(u.name)}}).isValid())
            db.exec(QStringLiteral("INSERT INTO EDIN_IZM (SIGNIFIC, FULLNAME, CODE) VALUES (:s, :f, :c)"),
                    {{"s", QString::fromUtf8(u.name)},
                     {"f", QString::fromUtf8(u.full)},
                     {"c", u.code ? QVariant(QString::fromLatin1(u.code)) : QVariant(QMetaType(QMetaType::QString))}});
    // The drivers who take returned goods away and their directions.
    const struct {
        const char *fio, *car, *carNo, *trailer, *trailerNo;
    } drivers[] = {{"Соколов Павел Андреевич", "КАМАЗ-5490", "А412ВК750", "Schmitz SKO 24", "ЕА3318 50"},
                   {"Морозов Дмитрий Олегович", "MAN TGX 18.440", "О287МР77", "Krone SD", "АУ6402 77"}};
    // The order counts: the return below takes the smallest id of this table, and likewise of the
    // directions.
    for (const auto &d : drivers)
        db.exec(QStringLiteral("INSERT INTO BIL_VOD (FIO, M_AVTO, N_AVTO, M_PRICEP, N_PRICEP) VALUES (:f, :m, :n, :mp, :np)"),
                {{"f", QString::fromUtf8(d.fio)},
                 {"m", QString::fromUtf8(d.car)},
                 {"n", QString::fromUtf8(d.carNo)},
                 {"mp", QString::fromUtf8(d.trailer)},
                 {"np", QString::fromUtf8(d.trailerNo)}});
    for (const char *direction : {"Москва - Тверь", "Москва - Рязань"})
        db.exec(QStringLiteral("INSERT INTO BIL_NAPR (NAPR) VALUES (:n)"), {{"n", QString::fromUtf8(direction)}});

    // The depositors: AB and ABC (a code that begins with another's), and a
    // third; each with a contact person and a main storage contract.
    const struct {
        // inn, okpo and account are written without valid check digits, which the Demo helpers
        // supply in the loop below. person holds surname, first name, patronymic and position
        // code; phones holds the work number and then the mobile one.
        const char *code, *name, *fullName, *address, *phone, *email, *inn, *okpo, *account, *person[4], *phones[2];
    } depositors[] = {
        {"AB", "ООО «АБ Трейд»", "Общество с ограниченной ответственностью «АБ Трейд»",
         "109428, г. Москва, Рязанский пр-т, д. 24, корп. 2", "(495) 741-18-30", "sklad@ab-trade.example.org", "772145631", "4172839",
         "40702810000000031245", {"Кузнецов", "Андрей", "Петрович", "ДИР"}, {"(495) 741-18-30", "+7 916 203-44-17"}},
        {"ABC", "ООО «АБС Логистик»", "Общество с ограниченной ответственностью «АБС Логистик»",
         "140002, Московская обл., г. Люберцы, ул. Красная, д. 4", "(495) 554-62-08", "info@abs-logistic.example.org", "502734516", "6283941",
         "40702810000000042316", {"Смирнова", "Елена", "Викторовна", "МО1"}, {"(495) 554-62-08", "+7 903 118-27-65"}},
        {"АГРОХРАН", "ООО «Агрохран»", "Общество с ограниченной ответственностью «Агрохран»",
         "142100, Московская обл., г. Подольск, ул. Комсомольская, д. 1", "(4967) 63-20-11", "office@agrohran.example.org", "503618274", "5829174",
         "40702810000000053427", {"Волков", "Игорь", "Сергеевич", "БУХ"}, {"(4967) 63-20-11", "+7 925 640-15-93"}},
    };
    // Shared by the three depositors. The account's key is computed from it, so the account and
    // COD_B_USER must be given the same value.
    const QString bik = QStringLiteral("044525225");
    // 10 January of the previous year, so the contract is older than the documents even when the
    // demo is made in January: for 5 January 2025 it is 10 January 2024, and the documents fall in
    // December 2024.
    const QDate contractDay = QDate(today.year(), 1, 10).addYears(-1);
    int contractNumber = 501;
    // The contract dialog's defaults for a status and a type left empty.
    for (const auto &[table, column, value] : {std::tuple{"CRM_SPR_STATUS_DOGOVORA", "SD_VALUE", "АКТИВНЫЙ"},
                                               std::tuple{"CRM_SPR_TYPE_DOGOVORA", "TD_VALUE", "АРЕНДНЫЙ"}})
        db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT CAST(:v AS varchar(60)) WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = :v)")
                    .arg(QLatin1String(table), QLatin1String(column)),
                {{"v", QString::fromUtf8(value)}});
    for (const auto &d : depositors) {
        // The nine digits in the table become a ten-digit INN. Its first four also begin the KPP:
        // 7721 gives 772101001.
        const QString code = QString::fromUtf8(d.code), inn = DemoInnWithCheckDigit(QLatin1String(d.inn));
        InsertDemoRow(db, QStringLiteral("_PARTNER"),
                      {{QStringLiteral("N_USER"), code},
                       {QStringLiteral("NAME_USER"), QString::fromUtf8(d.name)},
                       {QStringLiteral("NAMEP_USER"), QString::fromUtf8(d.fullName)},
                       {QStringLiteral("MY_ORGANIZ"), QStringLiteral("Т")},
                       {QStringLiteral("ADRES_USER"), QString::fromUtf8(d.address)},
                       {QStringLiteral("TEL1_USER"), QString::fromUtf8(d.phone)},
                       {QStringLiteral("EMAIL_USER"), QString::fromUtf8(d.email)},
                       {QStringLiteral("PST_B_USER"), inn},
                       {QStringLiteral("KPP"), inn.left(4) + QStringLiteral("01001")},
                       {QStringLiteral("OKPO_USER"), DemoOkpoWithCheckDigit(QLatin1String(d.okpo))},
                       {QStringLiteral("BANK_USER"), QStringLiteral("ПАО Сбербанк")},
                       {QStringLiteral("TOWNB_USER"), QStringLiteral("г. Москва")},
                       {QStringLiteral("COD_B_USER"), bik},
                       {QStringLiteral("SCT_B_USER"), DemoAccountWithKey(QLatin1String(d.account), bik)},
                       {QStringLiteral("SCT_2_USER"), QStringLiteral("30101810400000000225")}});
        EnsureCrmPartnerLink(db, code);
        // The subgroup's name must equal the code that addArticle gets as the subgroup of this
        // depositor's goods.
        addGroup(goodsGroup, code);
        // The passport number in CP_DESCR is made from the contract counter before it is advanced:
        // 501 * 1117 gives 559617 for the first depositor.
        InsertDemoRow(db, QStringLiteral("CRM_CONTACT_PEOPLE"),
                      {{QStringLiteral("CP_PL_N_USER"), code},
                       {QStringLiteral("CP_NAME"), QString::fromUtf8(d.person[0])},
                       {QStringLiteral("CP_NAME1"), QString::fromUtf8(d.person[1])},
                       {QStringLiteral("CP_NAME2"), QString::fromUtf8(d.person[2])},
                       {QStringLiteral("CP_POSITION"), QString::fromUtf8(d.person[3])},
                       {QStringLiteral("CP_PHONE_VID"), QStringLiteral("Рабочий1")},
                       {QStringLiteral("CP_PHONE"), QString::fromUtf8(d.phones[0])},
                       {QStringLiteral("CP_PHONE_VID1"), QStringLiteral("Мобильный")},
                       {QStringLiteral("CP_PHONE1"), QString::fromUtf8(d.phones[1])},
                       {QStringLiteral("CP_DESCR"), QStringLiteral("паспорт 45 12 №%1").arg(contractNumber * 1117)}},
                      QStringLiteral("CP_ID"));
        CrmContractRow contract;
        contract.org = code;
        // Advances the counter once per depositor, giving 501, 502 and 503. It has to stay after
        // the contact's row, which uses the same value.
        contract.number = contractNumber++;
        contract.extraNumber = QStringLiteral("/ОХ");
        contract.date = contractDay;
        contract.descr = QStringLiteral("Договор ответственного хранения");
        // CustodySaver::save looks for the depositor's main contract, so the flag is what brings
        // this one into the document headers.
        contract.main = true;
        contract.type = QStringLiteral("Услуги");
        AddCrmContract(db, contract);
    }

    const struct {
        const char *code, *name, *depositor;
    } goods[] = {{"ХР-001", "Сахар-песок, мешок 50 кг", "ABC"},
                 {"ХР-002", "Мука пшеничная, мешок 50 кг", "AB"},
                 {"ХР-003", "Краска фасадная, ведро 15 л", "ABC"},
                 {"ХР-004", "Зерно пшеничное, мешок 40 кг", "АГРОХРАН"}};
    // The depositor's code doubles as the subgroup. Just the two ABC articles, ХР-001 and ХР-003,
    // move in the documents below; the others are goods without movement.
    for (const auto &g : goods)
        addArticle(db, warehouse, QString::fromUtf8(g.code), QString::fromUtf8(g.name), QStringLiteral("Товары"),
                   QString::fromUtf8(g.depositor), QStringLiteral("ТОВАР"), QStringLiteral("шт"));
    // The warehouse's own firm, the keeper new documents take.
    mrl::db::callProcedure(db, QStringLiteral("MRL_PARTNER_SET_OWN_FIRM"), {{"@N_USER", DemoOwnFirm()}});

    // Last month: a general tariff from its first day, ABC's own from the 15th.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    // Going through the first of the next month gives the right length for any month: for 20 March
    // 2025, first is 1 February and last is 28 February.
    const QDate last = first.addMonths(1).addDays(-1);
    const struct {
        // An owner, the day of the month the tariff starts on, and its figures. The second tariff
        // starts between the return and the works, so the billed period spans both starting dates.
        const char *owner;
        int day;
        double price, price2, minimum, coefficient;
    } tariffs[] = {{"", 1, 40, 55, 2, 1}, {"ABC", 15, 45, 60, 3, 1.1}};
    // Two columns carry something other than their names suggest: VALT_PRICE takes the minimum and
    // CONTRACT the charging period. Day 15 becomes first plus 14 days.
    for (const auto &t : tariffs)
        db.exec(QStringLiteral("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER, DATE_PRICE, RUB_PRICE, RUB_PRICE2, VALT_PRICE,"
                               " COEF_PRICE, CONTRACT) VALUES (:a, :w, :o, :d, :p, :p2, :m, :c, :u)"),
                {{"a", kUnit}, {"w", warehouse}, {"o", QString::fromUtf8(t.owner)}, {"d", first.addDays(t.day - 1)},
                 {"p", t.price}, {"p2", t.price2}, {"m", t.minimum}, {"c", t.coefficient}, {"u", QStringLiteral("сутки")}});

    // These two services must exist before the lots of the loop below are saved for them.
    addArticle(db, warehouse, kUnload, QStringLiteral("Разгрузка автомобиля механизированная"), QStringLiteral("Услуги"), {},
               QStringLiteral("УСЛУГА"), QStringLiteral("шт"));
    addArticle(db, warehouse, kMark, QStringLiteral("Маркировка грузовых мест"), QStringLiteral("Услуги"), {},
               QStringLiteral("УСЛУГА"), QStringLiteral("шт"));
    // The day and night tariff types the lot picker offers for the services.
    for (const QString &service : {kTake, kGive, kWrap, kUnload, kMark})
        for (const QString &type : {QStringLiteral("ДНЕВНОЙ"), QStringLiteral("НОЧНОЙ")})
            mrl::db::callProcedure(db, QStringLiteral("I_SAVE_PARTY"),
                                   {{"articul", service}, {"id_sclad", warehouse}, {"partia", type}, {"srok", QVariant()},
                                    {"pprim", QString()}, {"s50p", QString()}, {"s75p", QString()}, {"s100p", QString()}});

    // Built once the warehouse and the partners are in place, and used for the four documents that
    // follow.
    CustodySaver saver{db, warehouse};
    const QString depositor = QStringLiteral("ABC");
    // The third of the month. The return falls on the 12th, the works on the 18th and the act on
    // the last day, so the documents are saved in the order of their dates.
    const QDate accepted = first.addDays(2);
    const QString acceptedText = accepted.toString(kDate);
    // The goods go in under a placeholder lot, because the lot's name contains the document's
    // number, which is known after saving. Service lines carry the tariff type in the lot's place,
    // and the storage line the depositor's code. The last figure of a service line is its price.
    const int number = saver
                           .save(KindIncoming, accepted, depositor,
                                 {{"goods", QStringLiteral("ХР-001"), KindIncoming, 40, QStringLiteral("###temp###"), acceptedText,
                                   {{"s50p", QStringLiteral("мешки")}, {"s75p", QStringLiteral("12.2027")}}},
                                  {"goods", QStringLiteral("ХР-003"), KindIncoming, 20, QStringLiteral("###temp###"), acceptedText, {}},
                                  {"service", kTake, KindIncoming, 6, QStringLiteral("ДНЕВНОЙ"), acceptedText,
                                   {{"os_otm", QStringLiteral("Дневной")}}, 150},
                                  {"service", kWrap, KindIncoming, 6, QStringLiteral("ДНЕВНОЙ"), acceptedText,
                                   {{"os_otm", QStringLiteral("Дневной")}}, 35},
                                  {"service", kUnload, KindIncoming, 1, QStringLiteral("ДНЕВНОЙ"), acceptedText,
                                   {{"os_otm", QStringLiteral("Дневной")}}, 1200},
                                  {"storage", kUnit, KindIncoming, 6, depositor, {}, {}}},
                                 QStringLiteral("Прием по договору хранения"))
                           .output(QStringLiteral("n_plat_por"))
                           .toInt();
    // For document number 7 the lot is "ABC#7". The bar code and the return below must name it in
    // exactly this form.
    const QString lot = depositor + QLatin1Char('#') + QString::number(number);
    // The sugar's lot carries a bar code (the lots export lists it), the
    // paint's none.
    const mrl::db::ProcResult code =
        mrl::db::callProcedure(db, QStringLiteral("I_SAVE_BARCODE"),
                               {{"cod_artic", QStringLiteral("ХР-001")}, {"partia", lot}, {"srok", accepted}, {"kind", 0},
                                {"id_sclad", warehouse}, {"skip_bar", 0}, {"barcode", QStringLiteral("4607000000212")},
                                {"kolc", 1.0}});
    // Checked by hand, as in save, because the procedure reports a refusal through its return
    // code.
    if (code.returnValue != 0)
        throw mrl::Error(QStringLiteral("Демо: штрихкод партии %1 не записан (код %2)").arg(lot).arg(code.returnValue));
    // The return goes by the first driver on the first direction to AB, the
    // consignee, as the return page stores them.
    const auto firstId = [&](const char *table) {
        // A table name cannot be bound as a parameter, so it is put into the text; the callers
        // pass fixed names. In tables that were empty before, the smallest id belongs to the first
        // row inserted above.
        return db.scalar(QStringLiteral("SELECT MIN(ID) FROM %1").arg(QLatin1String(table))).toString();
    };
    const QDate returned = first.addDays(11);
    // Gives back 15 of the 40 bags and 2 of the 6 storage units. The lot and the acceptance date
    // are repeated from the acceptance, since together they tell which goods leave; the service
    // has the day of the return instead.
    saver.save(KindOutgoing, returned, depositor,
               {{"goods", QStringLiteral("ХР-001"), KindOutgoing, 15, lot, acceptedText,
                 {{"partia", lot}, {"srok", acceptedText}, {"os_otm", QString()}}},
                {"service", kGive, KindOutgoing, 2, QStringLiteral("НОЧНОЙ"), returned.toString(kDate),
                 {{"os_otm", QStringLiteral("Ночной")}}, 150},
                {"storage", kUnit, KindOutgoing, 2, depositor, {}, {}}},
               {}, {{"buhschetpl", firstId("BIL_VOD")}, {"cod_valut", firstId("BIL_NAPR")},
                    {"g_pol_por", QStringLiteral("#AB")}});
    const QDate works = first.addDays(17);
    // The document is of KindAssembly, yet its lines are of KindIncoming. The storage line adds a
    // unit, so the month ends with 6 - 2 + 1 = 5 units. The marking covers 40 pieces at 4.5.
    saver.save(KindAssembly, works, depositor,
               {{"storage", kUnit, KindIncoming, 1, depositor, {}, {}},
                {"service", kTake, KindIncoming, 1, QStringLiteral("ДНЕВНОЙ"), works.toString(kDate),
                 {{"os_otm", QStringLiteral("Дневной")}}, 150},
                {"service", kMark, KindIncoming, 40, QStringLiteral("ДНЕВНОЙ"), works.toString(kDate),
                 {{"os_otm", QStringLiteral("Дневной")}}, 4.5},
                {"service", kWrap, KindIncoming, 1, QStringLiteral("НОЧНОЙ"), works.toString(kDate),
                 {{"os_otm", QStringLiteral("Ночной")}}, 40}});
    // The closing act as "Загрузить" bills it: a storage line per day since
    // the acceptance and the month's one-time services, saved as the act
    // page saves them.
    const StorageCharge bill = ComputeStorageCharge(db, {depositor, warehouse, last});
    // Storage lines come first and the one-time services after them. The bill they are taken from
    // was computed after the three documents above were saved; a document added later in this
    // function would be missing from it.
    QList<TCustodyLine> act;
    for (const StorageChargeLine &l : bill.storage) {
        // For storage lines balls1 to balls4 carry the day's units received, returned, and moved
        // in and out by works, while s75p holds the day billed.
        TCustodyLine line{"storage", kUnit, KindBill, l.quantity, l.lot, {},
                          {{"partia", l.lot}, {"os_otm", QString()}, {"balls1", l.received}, {"balls2", l.returned},
                           {"balls3", l.worksIn}, {"balls4", l.worksOut}, {"s75p", l.day.toString(kDate)}},
                          l.price};
        // The sum is taken over as the charge computed it, not worked out again from quantity and
        // price.
        line.sum = l.sum;
        act << line;
    }
    for (const OneTimeServiceLine &l : bill.services) {
        // One text serves three fields: the line's date, srok and s75p.
        const QString day = DateOfValue(l.expiry).toString(kDate);
        // Here balls1 to balls4 carry the service's four marks, not unit counts as in the storage
        // lines, so marks must have four entries.
        TCustodyLine line{"service", l.article, KindBill, l.quantity, l.lot, day,
                          {{"partia", l.lot}, {"srok", day}, {"os_otm", l.kind}, {"balls1", l.marks[0]},
                           {"balls2", l.marks[1]}, {"balls3", l.marks[2]}, {"balls4", l.marks[3]}, {"s75p", day}},
                          l.price};
        line.sum = l.sum;
        act << line;
    }
    // Dated the same last day the charge was computed to.
    saver.save(KindBill, last, depositor, act, QStringLiteral("Акт за месяц"));
}

// Writes the layout of the "tablepart" grid for one login. Rows are keyed by user, table and
// field, so a repeated call replaces the width, position, visibility and label of these fields and
// adds no second row. The parameter names below must match the column names given to upsert,
// letter for letter.
void FillDemoLotLayout(mrl::db::Database &db, const QString &login)
{
    // As a grid saves its layout: one row per field, written whatever is there.
    const QString sql = db.dialect().upsert(
        QStringLiteral("scl_tabscl"), {QStringLiteral("username"), QStringLiteral("tablename"), QStringLiteral("fieldname")},
        {QStringLiteral("displaywidth"), QStringLiteral("display_index"), QStringLiteral("visible"), QStringLiteral("dislaylabel")});
    // The order of the entries is the order of the columns on screen.
    const struct {
        const char *field, *label;
        int width;
    } columns[] = {{"ARTICUL", "Код товара", 22}, {"NAME_ARTIC", "Наименование", 42}, {"PARTIA", "Партия", 16},
                   {"SROK", "Дата", 14},         {"OSTATOK", "Остаток", 12},       {"BARCODE", "Штрихкод", 20},
                   {"CENA_ARTIC", "Цена", 10}};
    // Counts up with the entries, from 0 for ARTICUL to 6 for CENA_ARTIC, so inserting an entry
    // shifts those after it.
    int index = 0;
    for (const auto &c : columns)
        db.exec(sql, {{"username", login},
                      {"tablename", QStringLiteral("tablepart")},
                      {"fieldname", QLatin1String(c.field)},
                      {"displaywidth", c.width},
                      {"display_index", index++},
                      {"visible", true},
                      {"dislaylabel", QString::fromUtf8(c.label)}});
}

} // namespace srv
