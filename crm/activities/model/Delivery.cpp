/*
 * Prices a delivery from zone, weight and options, and keeps the tables that price is read from.
 * DeliveryCost expects the factors ReadDeliveryFactors has loaded and passes on their refusal
 * instead of a cost. The save functions share one course: check the typed text, look for conflicts
 * in the database, write, then put a server error into words. An empty string from a save or a
 * delete means success, any other text is the message for the user. A record with id 0 is inserted
 * and receives its new id, any other id is updated. The functions keep no state between calls;
 * everything lives in the database or in the caller's structures.
 */
#include "crm/activities/model/Delivery.h"

#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/db/ServerErrorClass.h"
#include "platform/db/SqlError.h"

#include <cmath>

namespace crm {

namespace {

using mrl::db::Database;

// %1 takes the caption of the field; kEmptyChoice below is its twin for values picked from a list
// rather than typed.
const QString kEmptyField = QStringLiteral("Поле \"%1\" не может быть пустым!\r\n Необходимо ввести значение.");
const QString kEmptyChoice = QStringLiteral("Поле \"%1\" не может быть пустым!\r\n Необходимо выбрать значение.");
const QString kNoTariff =
    QStringLiteral("Не хватает данных для расчета стоимости доставки.\r\nПричина: отсутствует тариф доставки");
// Given both by the check before a delete and for a foreign key violation during it, so the user
// reads the same text either way.
const QString kDependent = QStringLiteral("Ошибка удаления.\r\nЕсть информация зависящая от данной записи.");
const QString kNotUnique = QStringLiteral("Введенные поля нарушают требование уникальности записей.");

bool blank(const QString &s) { return s.trimmed().isEmpty(); }

// A typed amount or mass: not negative, to four decimals.
std::optional<double> amountOf(const QString &text)
{
    // Sign::NotNegative makes the difference from ParseSettingValue, which lets negative numbers
    // through.
    const mrl::db::CheckedNumber n = mrl::db::OutsideMoney(QVariant(text.trimmed()), mrl::db::Sign::NotNegative);
    if (!n)
        return std::nullopt;
    // Units are ten-thousandths: 125000 units give 12.5.
    return double(n.units()) / 10000.0;
}

// For messages only: one decimal and a decimal comma, so 12.5 reads "12,5". QString::number always
// writes a point, hence the replacement. MassFilterText is the form that keeps four decimals.
QString mass(double v)
{
    return QString::number(v, 'f', 1).replace(u'.', u',');
}

QString rangeText(double from, double to)
{
    return mass(from) + QStringLiteral(" - ") + mass(to);
}

// A refused write in the words of the window, else the engine's own text.
QString refusalOf(const mrl::db::SqlError &e, const std::function<QString(const mrl::db::ServerErrorClass &)> &explain)
{
    // The explain callback may be empty, as SaveDeliveryZone passes it, and calling an empty
    // std::function would throw, so it is tested first. A callback returns an empty string for
    // error kinds it has no words for, which selects the general text.
    const mrl::db::ServerErrorClass c = mrl::db::ClassifyServerError(e);
    const QString mine = explain ? explain(c) : QString();
    return mine.isEmpty() ? mrl::db::ServerErrorText(c) : mine;
}

// Tests whether the first value of the result is valid, so the queries given here select the
// constant 1: a nullable column could make a found row look absent.
bool exists(Database db, const QString &sql, const mrl::db::Params &params)
{
    return db.scalar(sql, params).isValid();
}

} // namespace

// Blank text and text that is not a number both give nullopt. Callers that must tell the two
// apart, such as DiscountOf and SaveDeliveryFactor, test for blank themselves first.
std::optional<double> ParseSettingValue(const QString &text)
{
    if (blank(text))
        return std::nullopt;
    const mrl::db::CheckedNumber n = mrl::db::OutsideMoney(QVariant(text.trimmed()));
    if (!n)
        return std::nullopt;
    return double(n.units()) / 10000.0;
}

// Reads the three settings one by one. A missing or unreadable one does not stop the loop: the
// others are still loaded, and the refusal tells of the first problem found. DeliveryCost gives no
// price while that refusal is set.
TDeliveryFactors ReadDeliveryFactors(Database db)
{
    TDeliveryFactors f;
    // The two arrays run in parallel: the value of idents[i] goes into the field at into[i]. A new
    // factor needs an entry at the same place in both, and a higher loop bound.
    const char *idents[] = {srv::kIntraRegionalFactor, srv::kExpressFactor, srv::kDefaultDiscount};
    double *into[] = {&f.intraRegional, &f.express, &f.discount};
    for (int i = 0; i < 3; ++i) {
        mrl::db::Query q(db, QStringLiteral("SELECT vValue, vName FROM CRM_Delivery_Settings WHERE vSection = :s AND vIdent = :i"));
        q.bind(QStringLiteral("s"), QString::fromLatin1(kDeliverySection));
        q.bind(QStringLiteral("i"), QString::fromLatin1(idents[i]));
        q.exec();
        const QString ident = QString::fromLatin1(idents[i]);
        if (!q.next()) {
            // Only the first problem is kept; later ones must not overwrite it.
            if (f.refusal.isEmpty())
                f.refusal = QStringLiteral("Не задан коэффициент доставки «%1».").arg(ident);
            continue;
        }
        const QString value = q.value(0).toString();
        const std::optional<double> v = ParseSettingValue(value);
        if (!v) {
            if (f.refusal.isEmpty())
                f.refusal = QStringLiteral("Коэффициент доставки «%1» (%2) не число: «%3».")
                                .arg(q.value(1).toString(), ident, mrl::db::ShownValue(value));
            continue;
        }
        *into[i] = *v;
    }
    return f;
}

// Takes the single tariff whose weight range holds the mass, then applies the surcharges. For a
// range of 10 to 20 kg, base 500 and 20 per kg, a weight of 12.3 gives ceil(2.3) = 3 started
// kilograms, so 3 * 20 + 500 = 560; cash payment makes it 576.8. The result is not rounded here.
TDeliveryQuote DeliveryCost(Database db, int zoneId, double weight, const TDeliveryOptions &options,
                            const TDeliveryFactors &factors)
{
    // Nothing to deliver is no error: the default quote comes back before the factors or the
    // tariffs are looked at.
    if (weight <= 0)
        return {};
    if (!factors.refusal.isEmpty())
        return {0, factors.refusal};
    // The lower bound is exclusive and the upper inclusive, as SaveDeliveryWeight assumes: with
    // ranges 0 to 10 and 10 to 20, a mass of exactly 10 finds only the first. The ordering fixes
    // which range the overlap message names first.
    mrl::db::Query q(db, QStringLiteral("SELECT W.mFrom, W.mTo, T.BasePrice, T.PriceForKgFromAbove FROM CRM_Delivery_Tariff T"
                                        " JOIN CRM_Delivery_Weight W ON W.ID = T.Weight_ID"
                                        " WHERE T.Zone_ID = :zone AND W.mFrom < :m AND :m <= W.mTo ORDER BY W.mFrom, W.mTo"));
    q.bind(QStringLiteral("zone"), zoneId);
    q.bind(QStringLiteral("m"), weight);
    q.exec();
    if (!q.next())
        return {0, kNoTariff};
    // Read before the second next(), which moves the query on to another row.
    const double from = q.value(0).toDouble(), to = q.value(1).toDouble();
    const double base = q.value(2).toDouble(), perKg = q.value(3).toDouble();
    // Ranges kept from before the overlap check may both hold the mass.
    if (q.next())
        return {0, QStringLiteral("Диапазоны масс %1 и %2 кг пересекаются: стоимость доставки не определена.")
                       .arg(rangeText(from, to), rangeText(q.value(0).toDouble(), q.value(1).toDouble()))};
    double cost = base;
    // The query guarantees weight > from, so at least one kilogram is charged here. Without a
    // price per kg the base price covers the whole range.
    if (perKg > 0)
        cost = perKg * std::ceil(weight - from) + base;
    if (options.intraRegional)
        cost *= factors.intraRegional;
    if (options.express)
        cost *= factors.express;
    // The discount is in per cent and comes from the options; factors.discount is not applied
    // here.
    cost *= 1 - options.discount / 100;
    if (options.cashPayment)
        cost *= 1.03;
    return {cost, {}};
}

// Blank text means no discount given and yields the default result without a refusal. Text that is
// not a number gets the same message as a value above 100; exactly 100 is accepted.
TDiscountInput DiscountOf(const QString &text)
{
    if (blank(text))
        return {};
    const std::optional<double> v = ParseSettingValue(text);
    // The test for a missing value must come first, since *v may not be read without one.
    if (!v || *v > 100)
        return {0, QStringLiteral("Скидка не может быть больше 100%."), true};
    return {*v, {}, false};
}

QString SaveDeliveryZone(Database db, TDeliveryZone &zone)
{
    if (blank(zone.number))
        return kEmptyField.arg(QStringLiteral("№"));
    if (blank(zone.name))
        return kEmptyField.arg(QStringLiteral("Название зоны"));
    // The number is typed as text but stored as an integer, so "5a" or "1.5" is refused before
    // anything is written.
    bool ok = false;
    const int n = zone.number.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("Поле \"№\" должно содержать целое число.");
    try {
        if (zone.id == 0) {
            mrl::db::Query q(db, QStringLiteral("INSERT INTO CRM_Delivery_Zone (N, Name) VALUES (:n, :name)"));
            q.returnId(QStringLiteral("ID"));
            q.bind(QStringLiteral("n"), n);
            q.bind(QStringLiteral("name"), zone.name.trimmed());
            q.exec();
            // Handing the new id back to the caller's structure makes the next save of it an
            // update instead of a second insert.
            zone.id = q.lastInsertId().toInt();
        } else {
            db.exec(QStringLiteral("UPDATE CRM_Delivery_Zone SET N = :n, Name = :name WHERE ID = :id"),
                    {{"n", n}, {"name", zone.name.trimmed()}, {"id", zone.id}});
        }
    } catch (const mrl::db::SqlError &e) {
        return refusalOf(e, {});
    }
    return {};
}

// Checks that the zone exists and that no other row holds the same subject, in whichever zone. The
// same conditions are translated again when the write fails, because another user may change the
// tables between check and write.
QString SaveDeliverySubject(Database db, TDeliverySubject &s)
{
    if (blank(s.centerCity))
        return kEmptyField.arg(QStringLiteral("Областной центр"));
    if (blank(s.subject))
        return kEmptyField.arg(QStringLiteral("Субъект"));
    const QString needZone = QStringLiteral("Для создания или редактирования субъекта необходимо создать зону.");
    if (!exists(db, QStringLiteral("SELECT 1 FROM CRM_Delivery_Zone WHERE ID = :z"), {{"z", s.zoneId}}))
        return needZone;
    // Which of the two keys a repeated subject breaks, whatever the engine names.
    const auto repeated = [&]() -> QString {
        // The ID condition lets an edited row keep its own subject. The zone of the row found
        // decides the wording: the same zone or another one.
        const QVariant zone = db.scalar(QStringLiteral("SELECT Zone_ID FROM CRM_Delivery_Subject WHERE Subject = :s AND ID <> :id"),
                                        {{"s", s.subject.trimmed()}, {"id", s.id}});
        if (!zone.isValid())
            return {};
        return zone.toInt() == s.zoneId ? QStringLiteral("Такой субъкт уже прикреплен к зоне.")
                                        : QStringLiteral("Введенный субъект уже прикреплен к другой зоне.");
    };
    if (const QString r = repeated(); !r.isEmpty())
        return r;
    try {
        const mrl::db::Params p{{"z", s.zoneId}, {"c", s.centerCity.trimmed()}, {"s", s.subject.trimmed()}, {"id", s.id}};
        if (s.id == 0) {
            mrl::db::Query q(db, QStringLiteral("INSERT INTO CRM_Delivery_Subject (Zone_ID, CenterCity, Subject) VALUES (:z, :c, :s)"));
            q.returnId(QStringLiteral("ID"));
            // The parameters serve both statements, but the INSERT has no :id, so that entry is
            // left out here.
            for (auto it = p.cbegin(); it != p.cend(); ++it)
                if (it.key() != QLatin1String("id"))
                    q.bind(it.key(), it.value());
            q.exec();
            s.id = q.lastInsertId().toInt();
        } else {
            db.exec(QStringLiteral("UPDATE CRM_Delivery_Subject SET Zone_ID = :z, CenterCity = :c, Subject = :s WHERE ID = :id"), p);
        }
    } catch (const mrl::db::SqlError &e) {
        return refusalOf(e, [&](const mrl::db::ServerErrorClass &c) -> QString {
            if (c.kind == mrl::db::ServerErrorKind::UniqueViolation) {
                // Asked again after the violation, as the conflicting row may have appeared since
                // the first check. If no such row is found, the general text stands in.
                const QString r = repeated();
                return r.isEmpty() ? kNotUnique : r;
            }
            if (c.kind == mrl::db::ServerErrorKind::FkViolation)
                return needZone;
            return {};
        });
    }
    return {};
}

// The bounds arrive as text and must be numbers, not negative, with the upper one above the lower.
// A range that overlaps a stored one is refused, because DeliveryCost gives no price for a mass
// held by two ranges.
QString SaveDeliveryWeight(Database db, TDeliveryWeight &w)
{
    if (blank(w.from))
        return kEmptyField.arg(QStringLiteral("Масса ОТ"));
    if (blank(w.to))
        return kEmptyField.arg(QStringLiteral("Масса ДО"));
    const std::optional<double> from = amountOf(w.from), to = amountOf(w.to);
    if (!from)
        return QStringLiteral("Поле \"Масса ОТ\" должно содержать число не меньше нуля.");
    if (!to)
        return QStringLiteral("Поле \"Масса ДО\" должно содержать число не меньше нуля.");
    if (*to <= *from)
        return QStringLiteral("Масса ДО должна быть больше массы ОТ.");
    // Ranges meet at their bounds: (From, To] and (To, …] never share a mass.
    mrl::db::Query other(db, QStringLiteral("SELECT mFrom, mTo FROM CRM_Delivery_Weight"
                                            " WHERE ID <> :id AND mFrom < :to AND :from < mTo ORDER BY mFrom"));
    // Leaves the edited range out of the search, or changing its bounds would collide with its own
    // stored row. With 10 to 20 stored, a new 20 to 30 passes since 20 < 20 is false, while 19 to
    // 30 is refused.
    other.bind(QStringLiteral("id"), w.id);
    other.bind(QStringLiteral("from"), *from);
    other.bind(QStringLiteral("to"), *to);
    other.exec();
    if (other.next())
        return QStringLiteral("Диапазон масс %1 кг пересекается с диапазоном %2 кг.")
            .arg(rangeText(*from, *to), rangeText(other.value(0).toDouble(), other.value(1).toDouble()));
    try {
        if (w.id == 0) {
            mrl::db::Query q(db, QStringLiteral("INSERT INTO CRM_Delivery_Weight (mFrom, mTo) VALUES (:f, :t)"));
            q.returnId(QStringLiteral("ID"));
            q.bind(QStringLiteral("f"), *from);
            q.bind(QStringLiteral("t"), *to);
            q.exec();
            w.id = q.lastInsertId().toInt();
        } else {
            db.exec(QStringLiteral("UPDATE CRM_Delivery_Weight SET mFrom = :f, mTo = :t WHERE ID = :id"),
                    {{"f", *from}, {"t", *to}, {"id", w.id}});
        }
    } catch (const mrl::db::SqlError &e) {
        return refusalOf(e, [](const mrl::db::ServerErrorClass &c) -> QString {
            return c.kind == mrl::db::ServerErrorKind::UniqueViolation ? kNotUnique : QString();
        });
    }
    return {};
}

// A tariff joins one zone with one weight range, and each pair may occur once, so that
// DeliveryCost finds one price per range. An id of 0 means nothing was picked in the list.
QString SaveDeliveryTariff(Database db, TDeliveryTariff &t)
{
    if (t.zoneId == 0)
        return kEmptyChoice.arg(QStringLiteral("Название зоны"));
    if (t.weightId == 0)
        return kEmptyChoice.arg(QStringLiteral("Диапазон масс"));
    if (blank(t.basePrice))
        return kEmptyField.arg(QStringLiteral("Базовая стоимость"));
    if (blank(t.pricePerKg))
        return kEmptyField.arg(QStringLiteral("Стоимость за каждый кг свыше"));
    const std::optional<double> base = amountOf(t.basePrice), perKg = amountOf(t.pricePerKg);
    if (!base)
        return QStringLiteral("Поле \"Базовая стоимость\" должно содержать сумму не меньше нуля.");
    if (!perKg)
        return QStringLiteral("Поле \"Стоимость за каждый кг свыше\" должно содержать сумму не меньше нуля.");
    const QString pairTaken = QStringLiteral("Связка \"Зона-Диапазон масс\" должна быть уникальной.");
    const QString needBoth =
        QStringLiteral("Для создания или редактирования записи тарифа необходимо создать зону или весовой диапазон.");
    // Both parents are looked up before the write; a foreign key violation later on gives the same
    // text.
    if (!exists(db, QStringLiteral("SELECT 1 FROM CRM_Delivery_Zone WHERE ID = :z"), {{"z", t.zoneId}}) ||
        !exists(db, QStringLiteral("SELECT 1 FROM CRM_Delivery_Weight WHERE ID = :w"), {{"w", t.weightId}}))
        return needBoth;
    if (exists(db, QStringLiteral("SELECT 1 FROM CRM_Delivery_Tariff WHERE Zone_ID = :z AND Weight_ID = :w AND ID <> :id"),
               {{"z", t.zoneId}, {"w", t.weightId}, {"id", t.id}}))
        return pairTaken;
    try {
        const mrl::db::Params p{{"z", t.zoneId}, {"w", t.weightId}, {"b", *base}, {"k", *perKg}};
        if (t.id == 0) {
            mrl::db::Query q(db, QStringLiteral("INSERT INTO CRM_Delivery_Tariff (Weight_ID, Zone_ID, BasePrice, PriceForKgFromAbove)"
                                                " VALUES (:w, :z, :b, :k)"));
            q.returnId(QStringLiteral("ID"));
            for (auto it = p.cbegin(); it != p.cend(); ++it)
                q.bind(it.key(), it.value());
            q.exec();
            t.id = q.lastInsertId().toInt();
        } else {
            mrl::db::Params u = p;
            // The id goes into a copy because the insert branch binds every entry of p, and its
            // statement has no :id.
            u.insert(QStringLiteral("id"), t.id);
            db.exec(QStringLiteral("UPDATE CRM_Delivery_Tariff SET Weight_ID = :w, Zone_ID = :z, BasePrice = :b,"
                                   " PriceForKgFromAbove = :k WHERE ID = :id"),
                    u);
        }
    } catch (const mrl::db::SqlError &e) {
        return refusalOf(e, [&](const mrl::db::ServerErrorClass &c) -> QString {
            // Only the index on the zone and range pair earns the specific message. Its name is
            // compared without regard to case; a violation of another constraint gets the general
            // text.
            if (c.kind == mrl::db::ServerErrorKind::UniqueViolation)
                return c.constraint.compare(QLatin1String("IX_CRM_Delivery_Tariff"), Qt::CaseInsensitive) == 0 ? pairTaken
                                                                                                                 : kNotUnique;
            if (c.kind == mrl::db::ServerErrorKind::FkViolation)
                return needBoth;
            return {};
        });
    }
    return {};
}

// Accepts only what ParseSettingValue can read, so that ReadDeliveryFactors can load it back. The
// trimmed text itself is stored, not the parsed number. An SqlError is not caught here and reaches
// the caller.
QString SaveDeliveryFactor(Database db, const QString &ident, const QString &value)
{
    if (blank(value))
        return kEmptyField.arg(QStringLiteral("Значение коэффициента"));
    if (!ParseSettingValue(value))
        return QStringLiteral("Поле \"Значение коэффициента\" должно содержать число.");
    db.exec(QStringLiteral("UPDATE CRM_Delivery_Settings SET vValue = :v WHERE vSection = :s AND vIdent = :i"),
            {{"v", value.trimmed()}, {"s", QString::fromLatin1(kDeliverySection)}, {"i", ident}});
    return {};
}

QString DeleteDeliveryRow(Database db, TDeliveryTable table, int id)
{
    // Rows that rest on the one deleted: the engines without named keys
    // must refuse alike.
    struct Rule {
        const char *table, *dependents;
    };
    // Indexed by the numeric value of TDeliveryTable, so the order of the rows must follow that
    // enumeration. A null query means no dependents are looked for.
    static const Rule rules[] = {
        {"CRM_Delivery_Zone",
         "SELECT 1 FROM CRM_Delivery_Subject WHERE Zone_ID = :id UNION ALL SELECT 1 FROM CRM_Delivery_Tariff WHERE Zone_ID = :id"},
        {"CRM_Delivery_Subject", nullptr},
        {"CRM_Delivery_Weight", "SELECT 1 FROM CRM_Delivery_Tariff WHERE Weight_ID = :id"},
        {"CRM_Delivery_Tariff", nullptr},
    };
    const Rule &r = rules[int(table)];
    if (r.dependents && exists(db, QString::fromLatin1(r.dependents), {{"id", id}}))
        return kDependent;
    try {
        // The table name cannot be a bound parameter, so it is put into the text; it comes only
        // from the fixed list above, while the id is bound.
        db.exec(QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(QLatin1String(r.table)), {{"id", id}});
    } catch (const mrl::db::SqlError &e) {
        return refusalOf(e, [](const mrl::db::ServerErrorClass &c) -> QString {
            return c.kind == mrl::db::ServerErrorKind::FkViolation ? kDependent : QString();
        });
    }
    return {};
}

QString MassFilterText(double mass)
{
    QString t = QString::number(mass, 'f', 4);
    // The point ends the loop, so zeros of the whole part survive: "10.0000" shrinks to "10." and
    // gets one zero back as "10.0".
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t += u'0';
    return t;
}

} // namespace crm
