/*
 * Fills the partner tables of the demo database from constant tables. Every combination of type,
 * kind and region becomes one organisation, 5 * 5 * 10 = 250 in all, and a running number varies
 * its address, phone, requisites and credit limit, so repeated runs give the same data. Groups and
 * people are attached afterwards by partner codes put together from the same tags, so a changed
 * tag must be changed there too. The check digit functions are shared with the other demo
 * builders.
 */
#include "server/partners/DemoPartners.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace srv {

// Named, not anonymous: the demo builders of this library share a unity batch.
namespace demo_partners {

using mrl::db::Database;

// The postcode, phone code and BIK are read as Latin-1 and must stay ASCII; the other texts are
// read as UTF-8.
struct Region {
    const char *word; // part of the organisation names
    const char *tag;  // three letters of the codes
    const char *town;
    // Must be exactly four digits: five more are added to make the nine that DemoInnWithCheckDigit
    // reads.
    const char *innPrefix; // tax office of the town, four digits
    const char *postcode;
    const char *street;
    const char *phoneCode;
    const char *bank;
    const char *bik;
};

// The order matters: a region's place decides the running number of its organisations, and with it
// their requisites. Tags must differ, since they end the partner codes.
const Region kRegions[] = {
    {"Север", "СЕВ", "Архангельск", "2901", "163000", "Троицкий пр-т", "8182", "АО «Беломорский банк»", "041117601"},
    {"Юг", "ЮГО", "Краснодар", "2310", "350000", "ул. Красная", "861", "ПАО «Кубанский кредит»", "040349602"},
    {"Волга", "ВОЛ", "Самара", "6316", "443000", "ул. Куйбышева", "846", "АО «Волжский кредитный банк»", "043601968"},
    {"Урал", "УРЛ", "Екатеринбург", "6658", "620000", "ул. Малышева", "343", "ПАО «Уральский торговый банк»", "046577904"},
    {"Сибирь", "СИБ", "Новосибирск", "5406", "630000", "Красный пр-т", "383", "АО «Сибирский расчётный банк»", "045004774"},
    {"Нева", "НЕВ", "Санкт-Петербург", "7806", "190000", "Невский пр-т", "812", "ПАО «Невский банк»", "044030711"},
    {"Ока", "ОКА", "Нижний Новгород", "5260", "603000", "ул. Большая Покровская", "831", "ПАО «Приокский банк»",
     "042202603"},
    {"Дон", "ДОН", "Ростов-на-Дону", "6164", "344000", "ул. Большая Садовая", "863", "АО «Донской банк»", "046015762"},
    {"Балтика", "БАЛ", "Калининград", "3906", "236000", "Ленинский пр-т", "4012", "АО «Янтарный банк»", "042748634"},
    {"Кама", "КАМ", "Пермь", "5902", "614000", "ул. Ленина", "342", "ПАО «Прикамский банк»", "045773603"},
};

// A partner code is this tag plus the region's and does not include the type letter, so the tags
// must differ across all types, not just within one.
struct Kind {
    const char *word;
    const char *tag;
};

// The array is always walked to its end, so a type needs all five kinds. One left out would hold
// null pointers and give organisations with a bare region tag as their code.
struct PartnerType {
    const char *letter;
    const char *activity; // VID_DEAT
    const char *contact;  // TIP_ORG
    // Goes into OKONH_USER.
    const char *okved;
    Kind kinds[5];
};

// Each type takes 50 running numbers in a row, so the buyers, fourth here, have 151 to 200.
const PartnerType kTypes[] = {
    {"П", "ОПТОВАЯ ТОРГОВЛЯ", "ПОСТАВЩИК", "52.29",
     {{"Логистика", "ЛОГ"}, {"Транс", "ТРН"}, {"Сервис", "СЕР"}, {"Консалтинг", "КОН"}, {"Упаковка", "УПК"}}},
    {"Д", "ОПТОВАЯ ТОРГОВЛЯ", "ДИЛЕР", "46.90",
     {{"Дистрибуция", "ДИС"}, {"Дилер-Центр", "ДЦН"}, {"Торговая сеть", "ТСТ"}, {"Оптторг", "ОПТ"}, {"Снабжение", "СНБ"}}},
    {"Т", "ПРОИЗВОДСТВО", "ПОСТАВЩИК", "46.33",
     {{"Продснаб", "ПРО"}, {"Агропром", "АГР"}, {"Химснаб", "ХИМ"}, {"Текстиль", "ТЕК"}, {"Пищекомбинат", "ПИЩ"}}},
    {"К", "РОЗНИЧНАЯ ТОРГОВЛЯ", "ПОКУПАТЕЛЬ", "47.11",
     {{"Гастроном", "ГАС"}, {"Маркет", "МАР"}, {"Универсам", "УНИ"}, {"Торговый дом", "ТДМ"}, {"Магазин", "МАГ"}}},
    {"Я", "ОПТОВАЯ ТОРГОВЛЯ", "ПОСТАВЩИК", "46.39",
     {{"Торговый альянс", "ТАЛ"}, {"Оптовая база", "ОПБ"}, {"Трейдинг", "ТРД"}, {"Складской комплекс", "СКЛ"},
      {"Торговая марка", "ТМР"}}},
};

// The type names of the print forms, as the register writes them.
const char *const kTypeNames[][2] = {{"П", "Партнер"},    {"Д", "Дилер"},        {"Т", "Поставщик"},
                                     {"К", "Покупатель"}, {"Я", "Моя орган-я"}, {"", "Отсутствует"}};

// Pads with zeros on the left but never cuts: a value longer than width comes out longer. Callers
// keep their values within the width, as the requisites need exact lengths.
QString digits(long long value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Seventeen fixed digits and the last three of the BIK make the twenty of an account; the key
// digit is set after that.
QString correspondentAccount(const QString &bik)
{
    return DemoAccountWithKey(QStringLiteral("30101810000000000") + bik.right(3), bik);
}

// Writes the partner's card and, for a buyer whose number divides by 4, a delivery point with the
// same INN but a KPP ending in 02001. Of the buyers' numbers 151 to 200 that is 13, such as 152
// (Юг), 156 (Нева) and 160 (Кама) of the first kind.
void insertPartner(Database &db, const PartnerType &type, const Kind &kind, const Region &region, int number)
{
    const QString code = QString::fromUtf8(kind.tag) + QString::fromUtf8(region.tag);
    const QString brand = QStringLiteral("%1-%2").arg(QString::fromUtf8(kind.word), QString::fromUtf8(region.word));
    // Numbers up to 250 keep the middle part between 10037 and 19250, always five digits. Number 1
    // in Архангельск gives 290110037 and, with the check digit, 2901100371.
    const QString inn = DemoInnWithCheckDigit(QString::fromUtf8(region.innPrefix) + digits(10000 + number * 37, 5));
    const QString bik = QString::fromLatin1(region.bik);
    const int house = 3 + number % 97;
    // The keys are the column names, so a new column needs just a new entry. In the settlement
    // account the twelve-digit tail starts with zeros, and the key digit replaces the first of
    // them without touching the number.
    mrl::db::Params row{
        {"N_USER", code},
        {"NAME_USER", QStringLiteral("ООО «%1»").arg(brand)},
        {"NAMEP_USER", QStringLiteral("Общество с ограниченной ответственностью «%1»").arg(brand)},
        {"MY_ORGANIZ", QString::fromUtf8(type.letter)},
        {"ADRES_USER", QStringLiteral("%1, г. %2, %3, д. %4").arg(QLatin1String(region.postcode), QString::fromUtf8(region.town),
                                                                   QString::fromUtf8(region.street))
                           .arg(house)},
        {"TEL1_USER", QStringLiteral("(%1) %2-%3-%4")
                          .arg(QLatin1String(region.phoneCode), digits(200 + number * 7 % 700, 3),
                               digits(number * 13 % 100, 2), digits(number * 29 % 100, 2))},
        {"EMAIL_USER", QStringLiteral("office%1@demo.example.org").arg(number)},
        {"PST_B_USER", inn},
        {"KPP", inn.left(4) + QStringLiteral("01001")},
        {"OKPO_USER", DemoOkpoWithCheckDigit(digits(3100000 + number * 4111, 7))},
        {"OKONH_USER", QLatin1String(type.okved)},
        {"CP_1", QString::fromUtf8(type.activity)},
        {"CP_2", QString::fromUtf8(type.contact)},
        {"BANK_USER", QString::fromUtf8(region.bank)},
        {"TOWNB_USER", QString::fromUtf8(region.town)},
        {"COD_B_USER", bik},
        {"SCT_B_USER", DemoAccountWithKey(QStringLiteral("40702810") + digits(number * 7919, 12), bik)},
        {"SCT_2_USER", correspondentAccount(bik)},
        {"REALIZ", false},
        {"DOLG", 0.0},
    };
    // Between 50000 and 250000 by the number: 152 % 5 is 2, which gives 150000. For other types
    // the column is left out of the INSERT.
    if (QString::fromUtf8(type.letter) == QStringLiteral("К"))
        row.insert(QStringLiteral("KREDIT"), 50000.0 * (1 + number % 5));
    // Column list and placeholders come from the same keys, so they cannot get out of step.
    const QStringList columns = row.keys();
    QStringList params;
    for (const QString &c : columns)
        params << QLatin1Char(':') + c;
    db.exec(QStringLiteral("INSERT INTO _PARTNER (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
            row);

    // Buyers of the first regions take goods at a second warehouse of theirs.
    if (QString::fromUtf8(type.letter) == QStringLiteral("К") && number % 4 == 0)
        db.exec(QStringLiteral("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, NAMEP_USER, PST_B_USER, KPP, DOST_ADRESS, "
                               "IND_DOSTAV, GOROD, TELEFON, UNIC_CODE, REG_NUM) "
                               "VALUES (:code, :name, :namep, :inn, :kpp, :addr, :post, :town, :tel, :unic, 0)"),
                {{"code", code},
                 {"name", QStringLiteral("Склад %1").arg(QString::fromUtf8(region.town))},
                 {"namep", row.value(QStringLiteral("NAMEP_USER"))},
                 {"inn", inn},
                 {"kpp", inn.left(4) + QStringLiteral("02001")},
                 {"addr", QStringLiteral("г. %1, промзона, стр. %2").arg(QString::fromUtf8(region.town)).arg(house)},
                 {"post", QLatin1String(region.postcode)},
                 {"town", QString::fromUtf8(region.town)},
                 {"tel", row.value(QStringLiteral("TEL1_USER"))},
                 {"unic", QStringLiteral("1")}});
}

// Returns the new GR_ID, which a subgroup needs as its parent; a parent must therefore be inserted
// before its children. Top groups pass -1.
int insertGroup(Database &db, const char *name, int parent)
{
    mrl::db::Query q(db, QStringLiteral("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (:p, :d)"));
    // The key column has to be named before exec for lastInsertId to be read after it.
    q.returnId(QStringLiteral("GR_ID"));
    q.bind(QStringLiteral("p"), parent);
    q.bind(QStringLiteral("d"), QString::fromUtf8(name));
    q.exec();
    return q.lastInsertId().toInt();
}

// Adds the partner's CRM_PARTNER_LINKS row on first use, then the group link. The group link
// itself is inserted without a lookup, so a pair of partner and group should be passed once.
void linkToGroup(Database &db, const QString &code, int group)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c"), {{"c", code}}).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)"), {{"c", code}});
    db.exec(QStringLiteral("INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) VALUES (:g, :c)"), {{"g", group}, {"c", code}});
}

// The director in two cases and the chief accountant of an organisation.
void insertPeople(Database &db, const QString &code, const char *director, const char *directorGenitive,
                  const char *accountant)
{
    // PP_TYPE tells the grammatical case: И for the nominative, Р for the genitive. The accountant
    // has the nominative alone.
    const char *const rows[][4] = {{"ДИР", "И", "Генеральный директор", director},
                                   {"ДИР", "Р", "Генерального директора", directorGenitive},
                                   {"БУХ", "И", "Главный бухгалтер", accountant}};
    // The row may be there already: ТДМСЕВ and ГАСВОЛ were put in groups before their people are
    // added.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c"), {{"c", code}}).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)"), {{"c", code}});
    for (const auto &r : rows)
        db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_PEOPLE (PP_PL_N_USER, PP_CODE, PP_TYPE, PP_POSITION, PP_NAME)"
                               " VALUES (:c, :k, :t, :p, :n)"),
                {{"c", code},
                 {"k", QString::fromUtf8(r[0])},
                 {"t", QString::fromUtf8(r[1])},
                 {"p", QString::fromUtf8(r[2])},
                 {"n", QString::fromUtf8(r[3])}});
}

} // namespace demo_partners

// Expects at least nine digits and reads the first nine. A remainder of 10 is written as 0:
// 770512346 sums to 164, 164 % 11 is 10, and the result is 7705123460.
QString DemoInnWithCheckDigit(const QString &firstNine)
{
    static const int weights[] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += firstNine.at(i).digitValue() * weights[i];
    return firstNine + QString::number(sum % 11 % 10);
}

QString DemoOkpoWithCheckDigit(const QString &firstSeven)
{
    // Weights rise by one from first: 1 to 7 in the first pass, 3 to 9 in the second.
    auto weighted = [&](int first) {
        int sum = 0;
        for (int i = 0; i < 7; ++i)
            sum += firstSeven.at(i).digitValue() * ((first + i - 1) % 10 + 1);
        return sum % 11;
    };
    // For 3104111 the sum is 39 and the digit 6. For 3000001 the first pass gives 10, so the
    // second decides: 3 * 3 + 1 * 9 = 18, and 18 % 11 is 7.
    int check = weighted(1);
    if (check == 10)
        check = weighted(3) % 10;
    return firstSeven + QString::number(check);
}

// The account must have its full length, since the ninth character is replaced whatever it was.
// The result is valid for this BIK alone, so a partner's bank and account have to be changed
// together.
QString DemoAccountWithKey(const QString &account, const QString &bik)
{
    QString key = bik.right(3) + account;
    // The key's own place counts as zero while the sum is taken; it stands after the three BIK
    // digits and eight of the account.
    key[3 + 8] = QLatin1Char('0');
    static const int weights[] = {7, 1, 3};
    int sum = 0;
    for (int i = 0; i < key.size(); ++i)
        sum += key.at(i).digitValue() * weights[i % 3] % 10;
    QString result = account;
    // The key's place has weight 3, and 3 * 3 = 9, so a key of three times the sum brings the
    // total to a multiple of 10. For the correspondent account at BIK 040349602 the sum is 34, the
    // key 4 * 3 % 10 = 2, and 34 + 2 * 3 = 40.
    result[8] = QChar(QLatin1Char('0' + sum % 10 * 3 % 10));
    return result;
}

void FillDemoPartners(mrl::db::Database &db)
{
    namespace dp = demo_partners;
    for (const auto &t : dp::kTypeNames)
        db.exec(QStringLiteral("INSERT INTO _PARTNER_TYPES (_TYPES, _DESCR) VALUES (:t, :d)"), {{"t", QString::fromUtf8(t[0])}, {"d", QString::fromUtf8(t[1])}});
    // The number goes on across all three loops, so a kind or region inserted in the middle shifts
    // the requisites of every organisation after it.
    int number = 0;
    for (const dp::PartnerType &type : dp::kTypes)
        for (const dp::Kind &kind : type.kinds)
            for (const dp::Region &region : dp::kRegions)
                dp::insertPartner(db, type, kind, region, ++number);

    // Крупные is a child of the wholesale group and needs its id, hence the order.
    const int wholesale = dp::insertGroup(db, "Оптовые покупатели", -1);
    const int large = dp::insertGroup(db, "Крупные", wholesale);
    const int retail = dp::insertGroup(db, "Розничные сети", -1);
    for (const dp::Region &region : dp::kRegions) {
        dp::linkToGroup(db, QString::fromUtf8("ТДМ") + QString::fromUtf8(region.tag), wholesale);
        dp::linkToGroup(db, QString::fromUtf8("УНИ") + QString::fromUtf8(region.tag), retail);
    }
    // Region tags of Север, Волга and Нева; together with ГАС they must form codes inserted above.
    for (const char *tag : {"СЕВ", "ВОЛ", "НЕВ"})
        dp::linkToGroup(db, QString::fromUtf8("ГАС") + QString::fromUtf8(tag), large);
    // Partner code, director in the nominative and in the genitive, chief accountant.
    const char *const people[][4] = {
        {"ТАЛСЕВ", "Орлов Павел Сергеевич", "Орлова Павла Сергеевича", "Зуева Марина Олеговна"},
        {"ТАЛЮГО", "Кравченко Ирина Викторовна", "Кравченко Ирины Викторовны", "Лебедев Артём Ильич"},
        {"ТДМСЕВ", "Белов Николай Андреевич", "Белова Николая Андреевича", "Соколова Елена Петровна"},
        {"ГАСВОЛ", "Мельников Игорь Юрьевич", "Мельникова Игоря Юрьевича", "Фомина Ольга Николаевна"},
    };
    for (const auto &p : people)
        dp::insertPeople(db, QString::fromUtf8(p[0]), p[1], p[2], p[3]);
}

} // namespace srv
