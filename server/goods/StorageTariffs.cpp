/*
 * Keeps storage tariffs in SCL_PRIC and works out which one applies on each day. Reading goes
 * through StorageTariffsForDays, which loads a depositor's rows and the general ones in one query,
 * sorts both lists and walks them day by day; one procedure uses it for a single day of a goods
 * line, another folds its days into periods. Saving checks the values with StorageTariffRefusal
 * before converting them, an order the conversion depends on. A blank N_USER marks a general
 * tariff, both when rows are written and when they are read.
 */
#include "server/goods/StorageTariffs.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

struct TariffRow {
    int id = 0;
    QDate from; // invalid: from the beginning
    StorageTariff tariff;
};

QString textParam(const ProcContext &c, const char *name)
{
    const QVariant v = c.param(QString::fromLatin1(name));
    return v.isNull() ? QString() : v.toString().trimmed();
}

QDate requiredDate(const ProcContext &c, const char *name)
{
    const QVariant v = c.param(QString::fromLatin1(name));
    const QDate d = DateOfValue(v);
    if (!d.isValid())
        throw mrl::Error(QStringLiteral("Неверная дата тарифа: «%1»").arg(v.toString()));
    return d;
}

// The depositor's rows and the general ones, each by date then ID.
void readTariffRows(mrl::db::Database db, const QString &article, int warehouse, const QString &depositor,
                    const QDate &to, QVector<TariffRow> &own, QVector<TariffRow> &general)
{
    // LEFT JOIN keeps a tariff that has no goods row, with an empty name. Rows dated after the
    // range are left out, but none is cut off at its start: a tariff dated long before may still
    // be in force. The day after, exclusive, keeps a DATE_PRICE with a time on the last day.
    mrl::db::Query q(db, QStringLiteral("SELECT P.ID, P.N_USER, P.DATE_PRICE, P.CONTRACT, P.RUB_PRICE, P.RUB_PRICE2,"
                                        " P.VALT_PRICE, P.COEF_PRICE, A.NAME_ARTIC"
                                        " FROM SCL_PRIC P LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = P.COD_ARTIC"
                                        " AND A.ID_SCLAD = P.ID_SCLAD"
                                        " WHERE P.COD_ARTIC = :a AND P.ID_SCLAD = :s"
                                        " AND (P.N_USER = :o OR P.N_USER = '' OR P.N_USER IS NULL)"
                                        " AND (P.DATE_PRICE IS NULL OR P.DATE_PRICE < :after)"));
    q.bindAll({{"a", article}, {"s", warehouse}, {"o", depositor}, {"after", to.addDays(1)}});
    q.exec();
    while (q.next()) {
        const QString owner = q.value(1).toString().trimmed();
        TariffRow r;
        r.id = q.value(0).toInt();
        r.from = DateOfValue(q.value(2));
        r.tariff.found = true;
        r.tariff.unit = q.value(3).toString().trimmed();
        r.tariff.price = q.value(4).toDouble();
        r.tariff.price2 = q.value(5).toDouble();
        // VALT_PRICE has two readings: the minimum, as here, for ЕДИНХРАНЕНИЯ, and the price from
        // 19-00 to 10-00 for other articles, as the labels in StorageTariffRefusal show.
        r.tariff.minimum = q.value(6).toDouble();
        r.tariff.coefficient = q.value(7).toDouble();
        r.tariff.name = q.value(8).toString().trimmed();
        (owner.isEmpty() ? general : own).push_back(r);
    }
    const auto byDate = [](const TariffRow &a, const TariffRow &b) {
        // No date sorts first: it applies from the beginning.
        if (a.from != b.from)
            return !a.from.isValid() || (b.from.isValid() && a.from < b.from);
        // Of two rows with one date the higher ID sorts last and so is the one in force: IDs 5 and
        // 9, both of 1 March, give 9.
        return a.id < b.id;
    };
    std::sort(own.begin(), own.end(), byDate);
    std::sort(general.begin(), general.end(), byDate);
}

// Walks a sorted list of rows day by day: the row in force on the day.
class RowCursor {
public:
    // Keeps a reference to the list, which must outlive the cursor and stay unchanged and sorted
    // by date; on() hands out pointers into it.
    explicit RowCursor(const QVector<TariffRow> &rows) : m_rows(rows) {}
    // Days must be asked for in rising order, since the position only moves forward. With rows of
    // no date, 1 March and 10 March, asking for 5 March leaves m_next at 2 and returns the row of
    // 1 March.
    const TariffRow *on(const QDate &day)
    {
        while (m_next < m_rows.size() && (!m_rows[m_next].from.isValid() || m_rows[m_next].from <= day))
            ++m_next;
        return m_next == 0 ? nullptr : &m_rows[m_next - 1];
    }

private:
    const QVector<TariffRow> &m_rows;
    qsizetype m_next = 0;
};

ProcResult getFromArtcToNakl(ProcContext &c)
{
    const QString article = textParam(c, "cod_artic");
    const int warehouse = c.param(QStringLiteral("id_sclad")).toInt();
    const QString depositor = textParam(c, "org");
    const QDate day = requiredDate(c, "date");
    const QString lot = textParam(c, "partia");
    const QDate expiry = OptionalDateOfValue(c.param(QStringLiteral("srok")), QStringLiteral("Неверный срок партии"));

    ProcResult r;
    mrl::db::ResultTable t;
    // The names pair by position with the values put into the row at the end, so both lists change
    // together.
    t.fields = QStringList{"cod_artic",  "name_artic", "edin_izmer", "contract",  "rub_price",  "rub_price2",
                           "valt_price", "coef_price", "KON_KOLCH",  "Ostatok",   "cena_artic", "UCHET_CENA",
                           "partia",     "srok",       "s50p",       "s75p",      "dop1_artic", "ves_edinic"};
    mrl::db::Query a(c.db(), QStringLiteral("SELECT COD_ARTIC, NAME_ARTIC, EDIN_IZMER, KON_KOLCH, CENA_ARTIC, UCHET_CENA,"
                                            " DOP1_ARTIC, VES_EDINIC FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"));
    a.bindAll({{"a", article}, {"s", warehouse}});
    a.exec();
    if (!a.next()) {
        r.resultSets.push_back(t);
        return r;
    }
    // One day in, one entry out; value(0) takes it, and would give a default tariff if the list
    // were empty.
    const StorageTariff tariff = StorageTariffsForDays(c.db(), article, warehouse, depositor, day, day).value(0);

    QVariant balance = a.value(3), lotCode, lotDate, s50p, s75p;
    if (!lot.isEmpty() || expiry.isValid()) {
        QString sql = QStringLiteral("SELECT PARTIA, SROK, OSTATOK, S50P, S75P FROM SCL_SROK"
                                     " WHERE ARTICUL = :a AND ID_SCLAD = :s");
        Params p{{"a", article}, {"s", warehouse}};
        if (!lot.isEmpty()) {
            sql += QStringLiteral(" AND PARTIA = :p");
            p.insert(QStringLiteral("p"), lot);
        }
        if (expiry.isValid()) {
            // The day, whether stored as a date or as its midnight.
            sql += QStringLiteral(" AND SROK >= :d AND SROK < :d_next");
            p.insert(QStringLiteral("d"), expiry);
            p.insert(QStringLiteral("d_next"), expiry.addDays(1));
        }
        mrl::db::Query l(c.db(), sql + QStringLiteral(" ORDER BY SROK"));
        l.bindAll(p);
        l.exec();
        double sum = 0;
        bool any = false;
        while (l.next()) {
            // Several lots can match, say one batch with two expiry dates: their OSTATOK adds up,
            // while batch, date, S50P and S75P come from the first by SROK.
            if (!any) {
                lotCode = l.value(0);
                lotDate = l.value(1);
                s50p = l.value(3);
                s75p = l.value(4);
            }
            any = true;
            sum += l.value(2).toDouble();
        }
        balance = sum;
        // No lot matched: the balance is 0 and the batch asked for, if any, is returned without a
        // date.
        if (!any)
            lotCode = lot;
    }
    t.rows.push_back(QVariantList{a.value(0), a.value(1), a.value(2), tariff.unit, tariff.price, tariff.price2,
                                  tariff.minimum, tariff.coefficient, a.value(3), balance, a.value(4), a.value(5),
                                  lotCode, lotDate, s50p, s75p, a.value(6), a.value(7)});
    r.resultSets.push_back(t);
    return r;
}

ProcResult getStorageTariffs(ProcContext &c)
{
    const QDate from = requiredDate(c, "date_from");
    const QDate to = requiredDate(c, "date_to");
    const QVector<StorageTariff> days = StorageTariffsForDays(c.db(), textParam(c, "cod_artic"),
                                                              c.param(QStringLiteral("id_sclad")).toInt(),
                                                              textParam(c, "org"), from, to);
    mrl::db::ResultTable t;
    t.fields = QStringList{"DATE_FROM", "DATE_TO",  "FOUND",      "NAME_ARTIC", "CONTRACT",
                           "RUB_PRICE", "RUB_PRICE2", "VALT_PRICE", "COEF_PRICE"};
    qsizetype start = 0;
    // Runs one step past the last day to close the last period; the size test must come first, as
    // days[i] does not exist then. From 1 March with tariffs A, A, B: i = 2 writes 1 to 2 March, i
    // = 3 writes 3 March alone. Days without a tariff form periods too. An empty list never enters
    // the loop, so days[start] is not touched.
    for (qsizetype i = 1; i <= days.size(); ++i) {
        if (i < days.size() && days[i] == days[start])
            continue;
        const StorageTariff &s = days[start];
        t.rows.push_back(QVariantList{from.addDays(start), from.addDays(i - 1), s.found, s.name, s.unit, s.price,
                                      s.price2, s.minimum, s.coefficient});
        start = i;
    }
    ProcResult r;
    r.resultSets.push_back(t);
    return r;
}

bool isBlank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Dereferences MoneyOf unchecked, so the value must have passed StorageTariffRefusal, which turns
// back what MoneyOf cannot read. A blank becomes a NULL typed as a number.
QVariant numberOrNull(const QVariant &v)
{
    return isBlank(v) ? QVariant(QMetaType(QMetaType::Double)) : QVariant(*mrl::db::MoneyOf(v));
}

// Gives NULL in place of an empty text; for n_user that makes the tariff a general one, as
// readTariffRows sorts it.
QVariant textOrNull(const ProcContext &c, const char *name)
{
    const QString t = textParam(c, name);
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

ProcResult saveStorageTariff(ProcContext &c)
{
    Database db = c.db();
    const TariffValues values{c.param(QStringLiteral("rub_price")), c.param(QStringLiteral("valt_price")),
                              c.param(QStringLiteral("rub_price2")), c.param(QStringLiteral("coef_price"))};
    const QString article = textParam(c, "cod_artic");
    const QString refusal = StorageTariffRefusal(article, values);
    if (!refusal.isEmpty())
        throw mrl::Error(refusal);
    const int warehouse = c.param(QStringLiteral("id_sclad")).toInt();
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
                   {{"a", article}, {"s", warehouse}})
             .isValid())
        throw mrl::Error(QStringLiteral("Позиция «%1» на складе не найдена").arg(article));
    const QDate date = requiredDate(c, "date_price");
    const Params row{{"code", article},
                     {"sclad", warehouse},
                     {"date", date},
                     {"user", textOrNull(c, "n_user")},
                     {"rub", numberOrNull(values.price)},
                     {"valt", numberOrNull(values.second)},
                     {"rub2", numberOrNull(values.price2)},
                     {"coef", numberOrNull(values.coefficient)},
                     {"contract", textOrNull(c, "contract")}};
    int id = c.param(QStringLiteral("id")).toInt();
    // An id of 0 asks for a new row. Another value rewrites all the columns of that row, so a
    // tariff can also move to another article, warehouse or depositor.
    if (id == 0) {
        mrl::db::Query q(db, QStringLiteral("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, DATE_PRICE, N_USER, RUB_PRICE,"
                                            " VALT_PRICE, RUB_PRICE2, COEF_PRICE, CONTRACT) VALUES (:code, :sclad, :date,"
                                            " :user, :rub, :valt, :rub2, :coef, :contract)"));
        q.returnId(QStringLiteral("ID"));
        q.bindAll(row);
        q.exec();
        id = q.lastInsertId().toInt();
    } else {
        Params changed = row;
        changed.insert(QStringLiteral("id"), id);
        // No row changed means the ID is gone; without this test the save would seem to succeed.
        if (db.exec(QStringLiteral("UPDATE SCL_PRIC SET COD_ARTIC = :code, ID_SCLAD = :sclad, DATE_PRICE = :date,"
                                   " N_USER = :user, RUB_PRICE = :rub, VALT_PRICE = :valt, RUB_PRICE2 = :rub2,"
                                   " COEF_PRICE = :coef, CONTRACT = :contract WHERE ID = :id"),
                    changed)
            == 0)
            throw mrl::Error(QStringLiteral("Тариф не найден: его удалили на другом рабочем месте"));
    }
    ProcResult r;
    r.setOutput(QStringLiteral("id"), id);
    return r;
}

ProcResult deleteStorageTariff(ProcContext &c)
{
    // Unlike in the save, an ID already gone is no error: the row is absent either way.
    c.db().exec(QStringLiteral("DELETE FROM SCL_PRIC WHERE ID = :id"), {{"id", c.param(QStringLiteral("id")).toInt()}});
    return {};
}

} // namespace

// Returns the message for the first bad field, in table order, or an empty text when all pass. The
// first price must be given and above 0; the other three may be blank or 0 but not negative, so
// "0" is refused as the price and accepted as the coefficient.
QString StorageTariffRefusal(const QString &article, const TariffValues &values)
{
    const bool storageUnit = article.trimmed() == QStringLiteral("ЕДИНХРАНЕНИЯ");
    const struct {
        const QVariant &value;
        QString field;
        bool required;
    } fields[] = {
        {values.price, storageUnit ? QStringLiteral("Цена 1") : QStringLiteral("Цена с 10-00 до 19-00"), true},
        {values.second, storageUnit ? QStringLiteral("Мин.ед. тарификации") : QStringLiteral("Цена с 19-00 до 10-00"), false},
        {values.price2, QStringLiteral("Цена 2"), false},
        {values.coefficient, QStringLiteral("Коэффициент нетто/брутто"), false},
    };
    for (const auto &f : fields) {
        if (isBlank(f.value)) {
            if (f.required)
                return QStringLiteral("Не введена цена!");
            continue;
        }
        const std::optional<double> v = mrl::db::MoneyOf(f.value);
        if (!v)
            return mrl::db::MoneyRefusal(f.value, f.field);
        if (*v < 0)
            return QStringLiteral("Поле «%1» не может быть отрицательным!").arg(f.field);
        if (f.required && *v == 0)
            return QStringLiteral("Поле «%1» не может быть равно 0!").arg(f.field);
    }
    return {};
}

// Entry i is the day i days after the start, both ends included. The depositor's own row in force
// wins over a general one whatever their dates: with a general tariff from the beginning and an
// own one of 10 March, 9 March takes the general and 10 March the own.
QVector<StorageTariff> StorageTariffsForDays(mrl::db::Database db, const QString &article, int warehouse,
                                             const QString &depositor, const QDate &from, const QDate &to)
{
    QVector<StorageTariff> days;
    // An invalid or reversed range gives an empty list, not an error.
    if (!from.isValid() || !to.isValid() || to < from)
        return days;
    QVector<TariffRow> own, general;
    readTariffRows(db, article.trimmed(), warehouse, depositor.trimmed(), to, own, general);
    RowCursor ownRows(own), generalRows(general);
    days.reserve(from.daysTo(to) + 1);
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const TariffRow *row = ownRows.on(d);
        const TariffRow *common = generalRows.on(d);
        if (!row)
            row = common;
        // A day that no tariff covers still gets a default entry; skipping it would shift the
        // later days, whose dates the callers work out from their position.
        days.push_back(row ? row->tariff : StorageTariff());
    }
    return days;
}

void RegisterStorageTariffProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("PMX_I_GET_FROM_ARTC_TO_NAKL"), &getFromArtcToNakl);
    registry.registerProcedure(QStringLiteral("PMX_GET_STORAGE_TARIFFS"), &getStorageTariffs);
    registry.registerProcedure(QStringLiteral("PMX_SAVE_STORAGE_TARIFF"), &saveStorageTariff);
    registry.registerProcedure(QStringLiteral("PMX_DELETE_STORAGE_TARIFF"), &deleteStorageTariff);
}

} // namespace srv
