// Transports saved, edited and deleted by their procedures, checked on the
// rows: the links, each invoice's current transport and arrival warehouse,
// a carrier found by its code, refusals that write nothing; and the
// shippers' stations, whose first one gives the organisation its
// scm_partner row.

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using mrl::db::Params;

// The three organisations differ on purpose: АВТО has a scm_partner row, ЖД has none yet, and ПОСТ
// is a supplier. Tests write through the procedures and compare the tables as strings.
class RoutesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        // ЖД is missing from the scm_partner insert below, so a save that gives its code has to
        // create the row. ПОСТ differs from the two carriers in MY_ORGANIZ, and a save naming it
        // as carrier is refused.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ЖД', 'ЖД-Экспресс', 'Ъ'),"
                  " ('АВТО', 'Автоперевозки', 'Ъ'), ('ПОСТ', 'Поставщик', 'Т')");
        db().exec("INSERT INTO scm_partner (par_nuser) VALUES ('ПОСТ'), ('АВТО')");
        supplier = db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = 'ПОСТ'").toLongLong();
        truck = db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = 'АВТО'").toLongLong();
        db().exec("INSERT INTO scm_waybill (swb_id, swb_department) VALUES (9, :d)", {{"d", QDate(2026, 12, 1)}});
        // sde_srt_id and sde_id_sclad are left out, so an untouched invoice prints as its number
        // and two blanks, as in "33  ".
        for (int invoice : {31, 32, 33})
            db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_boxes, sde_weightb) VALUES (:i, 9, :s, 3, 100.5)",
                      {{"i", invoice}, {"s", supplier}});
    }

    // One line of a save; state tells what happens to the link: new, modified or deleted. The
    // parcel goes with the invoice number because the save refuses an invoice that is not in the
    // parcel named.
    static QVariantMap invoice(int id, int warehouse, const char *state)
    {
        return {{"sde_id", id}, {"swb_id", 9}, {"id_sclad", warehouse}, {"state", QString::fromLatin1(state)}};
    }

    // Values other than the id are text, dates as day.month.year. No carrier is included: a test
    // adds either n_user, the organisation's code, or transporter, its par_id. The empty weight is
    // accepted and reads back as a blank.
    Params header(qint64 id) const
    {
        return {{"srt_id", id},           {"srt_unic", "ЖД-1"},        {"srt_transport", "Вагон"},
                {"srt_agent", "Петров"},   {"srt_departure", "Шанхай"}, {"srt_arrival", "Москва"},
                {"srt_departure_date", "01.12.2026"}, {"srt_plan_arrival_date", "31.12.2026"},
                {"srt_sum", "125000"},     {"srt_currency", "USD"},     {"srt_weightb", ""}};
    }

    // p is a copy, so a caller can use one header for several saves with different invoices. A
    // refusal is thrown on and fails the test; use failure() where one is expected.
    qint64 save(Params p, const QVariantList &invoices)
    {
        p.insert(QStringLiteral("invoices"), invoices);
        return mrl::db::callProcedure(db(), "scm_save_route", p).output(QStringLiteral("srt_id")).toLongLong();
    }

    // Gives "(saved)" when the procedure passes, so an unexpected success shows as a mismatch with
    // the expected message.
    QString failure(const char *procedure, const Params &p)
    {
        try {
            mrl::db::callProcedure(db(), QString::fromLatin1(procedure), p);
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("(saved)");
    }

    // What the invoices say and what links exist.
    QString invoices() { return rowsOf("SELECT sde_id, sde_srt_id, sde_id_sclad FROM scm_delivery ORDER BY sde_id"); }
    QString links() { return rowsOf("SELECT srd_srt_id, srd_sde_id, srd_swb_id FROM scm_routedelivery ORDER BY srd_srt_id, srd_sde_id"); }
    QString routes() { return rowsOf("SELECT * FROM scm_route ORDER BY srt_id"); }

    int w1 = 0, w2 = 0;
    qint64 supplier = 0, truck = 0;
};

TEST_P(RoutesTest, ANewTransportLinksItsInvoicesAndACarrierByCodeGetsItsPartnerRow)
{
    Params p = header(0);
    p.insert("n_user", "ЖД");
    // The two invoices go to different warehouses, which shows that the warehouse is taken from
    // each line and not once for the transport.
    const qint64 route = save(p, {invoice(31, w1, "new"), invoice(32, w2, "new")});
    ASSERT_GT(route, 0);
    const QString r = QString::number(route);
    EXPECT_EQ(links(), QStringLiteral("%1 31 9 | %1 32 9").arg(r));
    EXPECT_EQ(invoices(), QStringLiteral("31 %1 %2 | 32 %1 %3 | 33  ").arg(r).arg(w1).arg(w2));
    const QString carrier = rowsOf("SELECT par_id FROM scm_partner WHERE par_nuser = 'ЖД'");
    // Without this check a partner row that was not made and an empty srt_transporter would agree
    // with each other in the comparison below.
    EXPECT_FALSE(carrier.isEmpty());
    // The last field is the weight, sent empty and printed as nothing, hence the blank that ends
    // the expected string.
    EXPECT_EQ(rowsOf("SELECT srt_unic, srt_transporter, srt_sum, srt_currency, srt_weightb FROM scm_route"),
              QStringLiteral("ЖД-1 %1 125000 USD ").arg(carrier));

    // Saved again by code: the same partner row, no second one.
    p = header(0);
    p.insert("n_user", "ЖД");
    save(p, {invoice(33, w1, "new")});
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_partner WHERE par_nuser = 'ЖД'"), "1");
}

TEST_P(RoutesTest, EditingRemovesAnInvoiceAndMovesAnotherToItsNewWarehouse)
{
    Params p = header(0);
    p.insert("transporter", truck);
    const qint64 first = save(p, {invoice(31, w1, "new"), invoice(32, w1, "new")});
    // Invoice 31 goes on a second transport and stays on the first as well. Both links are kept,
    // while sde_srt_id moves to the later one; 32 goes on naming the first.
    const qint64 second = save(p, {invoice(31, w1, "new")});
    const QString a = QString::number(first), b = QString::number(second);
    // 31 is on both, the latest is its current one.
    EXPECT_EQ(invoices(), QStringLiteral("31 %1 %2 | 32 %3 %2 | 33  ").arg(b).arg(w1).arg(a));

    // Only the links change: the header is kept as stored.
    Params edit{{"srt_id", first}, {"header", "0"}};
    // 31 is taken off the first transport, which is not its current one, so its sde_srt_id stays
    // with the second. 32 keeps its link and moves from w1 to w2. edit carries no header fields,
    // and with header "0" the stored srt_unic survives.
    save(edit, {invoice(32, w2, "modified"), invoice(31, w1, "deleted")});
    EXPECT_EQ(links(), QStringLiteral("%1 32 9 | %2 31 9").arg(a, b));
    EXPECT_EQ(invoices(), QStringLiteral("31 %1 %2 | 32 %3 %4 | 33  ").arg(b).arg(w1).arg(a).arg(w2));
    EXPECT_EQ(rowsOf("SELECT srt_unic FROM scm_route WHERE srt_id = :r", {{"r", first}}), "ЖД-1");

    // Taken off its only transport, the invoice names none.
    save(edit, {invoice(31, w1, "deleted")});
    // The save above takes 31 off the first transport once more, where it no longer is, and that
    // passes without an error. This one removes its last link, after which sde_srt_id is empty.
    save({{"srt_id", second}, {"header", "0"}}, {invoice(31, w1, "deleted")});
    EXPECT_EQ(rowsOf("SELECT sde_srt_id FROM scm_delivery WHERE sde_id = 31"), "");

    // A header change with a typed weight.
    Params typed = header(first);
    // There is no "header" key here, unlike in edit, so the stored header is written again and the
    // weight goes from blank to 250.5.
    typed.insert("transporter", truck);
    typed.insert("srt_weightb", "250.5");
    save(typed, {});
    EXPECT_EQ(rowsOf("SELECT srt_weightb FROM scm_route WHERE srt_id = :r", {{"r", first}}), "250.5");
}

TEST_P(RoutesTest, DeletingATransportTakesItsLinksAndItsInvoicesForgetIt)
{
    Params p = header(0);
    p.insert("transporter", truck);
    const qint64 kept = save(p, {invoice(31, w1, "new")});
    // 31 is on both transports and 32 on this one alone. Once it is deleted, 31 falls back to the
    // kept transport and 32 names none, while both keep warehouse w1.
    const qint64 gone = save(p, {invoice(31, w1, "new"), invoice(32, w1, "new")});
    mrl::db::callProcedure(db(), "scm_delete_route", {{"srt_id", gone}});
    EXPECT_EQ(links(), QStringLiteral("%1 31 9").arg(kept));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_routedelivery WHERE srd_srt_id = :r", {{"r", gone}}), "0");
    EXPECT_EQ(invoices(), QStringLiteral("31 %1 %2 | 32  %2 | 33  ").arg(kept).arg(w1));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_route"), "1");

    // Gone meanwhile: the save, the arrival and a second delete say so.
    const QString message = QStringLiteral("Транспорт %1 не найден").arg(gone);
    Params again = header(gone);
    again.insert("transporter", truck);
    // 33 is on no transport yet, so the last check of this test can tell whether the refused save
    // had linked it.
    again.insert("invoices", QVariantList{invoice(33, w1, "new")});
    EXPECT_EQ(failure("scm_save_route", again), message);
    EXPECT_EQ(failure("scm_set_route_arrival", {{"srt_id", gone}, {"srt_arrival_date", "05.12.2026"}}), message);
    EXPECT_EQ(failure("scm_delete_route", {{"srt_id", gone}}), message);
    EXPECT_EQ(rowsOf("SELECT sde_srt_id FROM scm_delivery WHERE sde_id = 33"), "");
}

TEST_P(RoutesTest, TheArrivalDateIsSetAndCleared)
{
    Params p = header(0);
    p.insert("transporter", truck);
    const qint64 route = save(p, {});
    // 31 cannot be a month, so the text has to be read day first. The empty text sent next stores
    // NULL and is not refused, whereas an empty departure date in a save is.
    mrl::db::callProcedure(db(), "scm_set_route_arrival", {{"srt_id", route}, {"srt_arrival_date", "31.12.2026"}});
    EXPECT_EQ(db().scalar("SELECT srt_arrival_date FROM scm_route").toDate(), QDate(2026, 12, 31));
    mrl::db::callProcedure(db(), "scm_set_route_arrival", {{"srt_id", route}, {"srt_arrival_date", ""}});
    EXPECT_TRUE(db().scalar("SELECT srt_arrival_date FROM scm_route").isNull());
}

TEST_P(RoutesTest, RefusedSavesWriteNothing)
{
    // Each case spoils one value of a save that would pass otherwise. key is a header field,
    // except swb and sde, which stand for swb_id and sde_id of the invoice line. 31.02.2026 has
    // the right form but is no day of the calendar.
    const struct {
        const char *what, *key;
        QVariant value;
        const char *message;
    } cases[] = {
        {"no carrier", "n_user", "", "Поле «Перевозчик» должно иметь значение"},
        {"a supplier is no carrier", "n_user", "ПОСТ", "Организация ПОСТ не является перевозчиком"},
        {"an unknown carrier row", "transporter", 999999, "Перевозчик 999999 не найден"},
        {"no departure date", "srt_departure_date", "", "Неверное значение даты"},
        {"a date that is none", "srt_plan_arrival_date", "31.02.2026", "Неверное значение даты «31.02.2026»"},
        {"negative costs", "srt_sum", "-5", "Неверное значение srt_sum (-5)"},
        {"an invoice of another parcel", "swb", 8, "Инвойс 31 не принадлежит посылке 8"},
        {"an invoice that is gone", "sde", 77, "Инвойс 77 не найден"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Params p = header(0);
        // ЖД is the carrier wherever the case is not about the code. With transporter 999999 both
        // are sent, and the refusal names the id: a wrong id is not passed over in favour of a
        // good code.
        if (QLatin1String(c.key) != QLatin1String("n_user"))
            p.insert("n_user", "ЖД");
        QVariantMap line = invoice(31, w1, "new");
        if (QLatin1String(c.key) == QLatin1String("swb"))
            line.insert("swb_id", c.value);
        else if (QLatin1String(c.key) == QLatin1String("sde"))
            line.insert("sde_id", c.value);
        else
            p.insert(QString::fromLatin1(c.key), c.value);
        p.insert("invoices", QVariantList{line});
        EXPECT_EQ(failure("scm_save_route", p), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(routes(), "");
    EXPECT_EQ(links(), "");
    // The last two cases have a good carrier and fail on the invoice. The partner row that a
    // passing save would make for ЖД must not be left behind by them.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_partner WHERE par_nuser = 'ЖД'"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_delivery WHERE sde_srt_id IS NOT NULL OR sde_id_sclad IS NOT NULL"), "0");
}

TEST_P(RoutesTest, AShippersFirstStationMakesItsPartnerRowAndEditsTouchOneRow)
{
    db().exec("INSERT INTO scm_station (sta_name, sta_tax, sta_region) VALUES ('Шанхай', 15000, 'Китай'),"
              " ('Гуанчжоу', 0, 'Китай'), ('Пекин', 0, 'Китай')");
    // The insert leaves sta_id to the database, so the ids are looked up by name.
    const auto station = [&](const char *name) {
        return db().scalar("SELECT sta_id FROM scm_station WHERE sta_name = :n", {{"n", QString::fromUtf8(name)}}).toLongLong();
    };
    const qint64 shanghai = station("Шанхай"), canton = station("Гуанчжоу"), beijing = station("Пекин");
    // ЖД has no partner row yet, so par_id is that of the row made here. The second call has to
    // return the same one, and the call for АВТО the row it had from the start.
    const qint64 shipper = mrl::db::callProcedure(db(), "scm_add_departure", {{"n_user", "ЖД"}, {"sta_id", shanghai}})
                               .output("par_id")
                               .toLongLong();
    EXPECT_EQ(rowsOf("SELECT par_id FROM scm_partner WHERE par_nuser = 'ЖД'"), QString::number(shipper));
    EXPECT_EQ(mrl::db::callProcedure(db(), "scm_add_departure", {{"n_user", "ЖД"}, {"sta_id", canton}}).output("par_id").toLongLong(),
              shipper);
    // Шанхай now serves two shippers: a station may repeat, and what is refused further down is
    // the same station twice for one shipper.
    EXPECT_EQ(mrl::db::callProcedure(db(), "scm_add_departure", {{"n_user", "АВТО"}, {"sta_id", shanghai}}).output("par_id").toLongLong(),
              truck);
    const auto departures = [&] {
        return rowsOf("SELECT p.par_nuser, s.sta_name FROM scm_departure d JOIN scm_partner p ON p.par_id = d.scd_par_id"
                      " JOIN scm_station s ON s.sta_id = d.scd_sta_id ORDER BY p.par_nuser, s.sta_name");
    };
    EXPECT_EQ(departures(), "АВТО Шанхай | ЖД Гуанчжоу | ЖД Шанхай");

    // The row is found by shipper and old station together. АВТО has the same old station and must
    // keep it.
    mrl::db::callProcedure(db(), "scm_change_departure", {{"par_id", shipper}, {"old_sta_id", shanghai}, {"sta_id", beijing}});
    EXPECT_EQ(departures(), "АВТО Шанхай | ЖД Гуанчжоу | ЖД Пекин");

    const QString before = departures();
    EXPECT_EQ(failure("scm_add_departure", {{"n_user", "ЖД"}, {"sta_id", canton}}),
              "Станция Гуанчжоу уже назначена грузоотправителю");
    EXPECT_EQ(failure("scm_change_departure", {{"par_id", shipper}, {"old_sta_id", beijing}, {"sta_id", canton}}),
              "Станция Гуанчжоу уже назначена грузоотправителю");
    EXPECT_EQ(failure("scm_add_departure", {{"n_user", "НЕТ"}, {"sta_id", canton}}), "Организация НЕТ не найдена");
    EXPECT_EQ(failure("scm_add_departure", {{"n_user", "ПОСТ"}, {"sta_id", 999999}}), "Станция 999999 не найдена");
    // Two values are off here: Шанхай is no longer this shipper's, and the new id is not in the
    // table. The message names the new station, so a missing station is reported ahead of a
    // missing old row.
    EXPECT_EQ(failure("scm_change_departure", {{"par_id", shipper}, {"old_sta_id", shanghai}, {"sta_id", shanghai + 1000}}),
              QStringLiteral("Станция %1 не найдена").arg(shanghai + 1000));
    EXPECT_EQ(departures(), before);

    mrl::db::callProcedure(db(), "scm_delete_departure", {{"par_id", shipper}, {"sta_id", beijing}});
    EXPECT_EQ(departures(), "АВТО Шанхай | ЖД Гуанчжоу");
    // The pair went with the call above. A second delete reports that instead of passing as if it
    // had removed something.
    EXPECT_EQ(failure("scm_delete_departure", {{"par_id", shipper}, {"sta_id", beijing}}),
              "Станция грузоотправителя изменена другим пользователем");
}

MAREL_DB_ENGINES(RoutesTest);

} // namespace
