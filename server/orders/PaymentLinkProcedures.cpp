/*
 * Saves, deletes and transfers supplier payments in three registered procedures that meet only in
 * the database, through the spm_id that savePayment returns and the other two take. savePayment
 * writes the payment's row first, since a new payment has no id for its links until then, and
 * compares the links' total with the supplier's sum last. toWarehouse works from the stored row,
 * lets INSERT_PLAT make the warehouse payment and writes the number it returns to spm_unicum_plt,
 * where a later transfer finds the payment it replaces. Refusals raised here are mrl::Error, while
 * INSERT_PLAT's own answers go back as results.
 */
#include "server/orders/PaymentLinkProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/CrmSecurity.h"
#include "server/orders/ProformaTableEdits.h"
#include "server/partners/PartnerProcedures.h"
#include "server/payments/PaymentProcedures.h"
#include "server/security/SecurityProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <set>

namespace srv {

namespace {

using mrl::Fixed4;
using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using tableedits::DayValue;

// Refuses a blank, so a caller with an optional amount has to test for blank first, as savePayment
// does for sum2. The text "125000" gives 125000, which is 12.5; the text "12.5" is refused, as
// toLongLong takes whole numbers only.
qint64 unitsOf(const QVariant &v, const QString &what)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Поле «%1» должно иметь значение").arg(what));
    bool ok = false;
    const qint64 units = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Неверное значение поля «%1» (%2)").arg(what, v.toString()));
    return units;
}

// Only the length is checked, after trimming; an empty text comes back as it is. That is why
// savePayment tests snum itself, while the two currency codes may stay blank.
QString requiredText(const ProcContext &c, const char *name, const QString &what, int width)
{
    const QString v = c.param(QLatin1String(name)).toString().trimmed();
    if (v.size() > width)
        throw mrl::Error(QStringLiteral("Поле «%1» длиннее %2 символов").arg(what).arg(width));
    return v;
}

ProcResult savePayment(ProcContext &c)
{
    Database &db = c.db();
    qint64 payment = c.param(QStringLiteral("spm_id")).toLongLong();
    qint64 payer = c.param(QStringLiteral("payer")).toLongLong();
    // A positive id wins. Otherwise the payer is known only by its code, which EnsureScmPartner
    // turns into the id that spm_payer needs.
    if (payer <= 0) {
        const QString code = c.param(QStringLiteral("payer_n_user")).toString().trimmed();
        if (code.isEmpty())
            throw mrl::Error(QStringLiteral("Поле «От кого» должно иметь значение"));
        payer = EnsureScmPartner(db, code);
    }
    const qint64 recipient = c.param(QStringLiteral("recipient")).toLongLong();
    if (recipient <= 0)
        throw mrl::Error(QStringLiteral("Поле «Кому» должно иметь значение"));
    const QDate date = DateOfValue(c.param(QStringLiteral("date")));
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("Поле «Дата» должно иметь значение"));
    const QVariant number = c.param(QStringLiteral("inum"));
    bool numberOk = false;
    const int inum = number.toString().trimmed().toInt(&numberOk);
    if (!numberOk)
        throw mrl::Error(QStringLiteral("Поле «Номер» должно иметь значение"));
    const QString snum = requiredText(c, "snum", QStringLiteral("Доп номер"), 50);
    if (snum.isEmpty())
        throw mrl::Error(QStringLiteral("Поле «Доп номер» должно иметь значение"));
    const qint64 sum = unitsOf(c.param(QStringLiteral("sum")), QStringLiteral("Сумма"));
    const QVariant sum2Param = c.param(QStringLiteral("sum2"));
    // A blank supplier's sum takes the payment's own sum, so one amount is enough when both are
    // the same. The result is also the ceiling for the links below.
    const qint64 sum2 = sum2Param.isNull() || sum2Param.toString().trimmed().isEmpty() ? sum
                                                                                         : unitsOf(sum2Param, QStringLiteral("Сумма поставщика"));
    Params row{{"payer", payer},
               {"rec", recipient},
               {"d", DayValue(date)},
               {"sum", sum},
               {"v", requiredText(c, "cod_valut", QStringLiteral("Код валюты"), 8)},
               {"sum2", sum2},
               {"v2", requiredText(c, "cod_valut2", QStringLiteral("Валюта поставщика"), 8)},
               {"num", inum},
               {"snum", snum},
               {"nal", c.param(QStringLiteral("nal")).toBool()},
               {"t", QDateTime::currentDateTime()}};
    if (payment > 0) {
        // Without this test the UPDATE of a deleted payment would match no row and say nothing,
        // and the links would then be written for a payment that is gone.
        if (!db.scalar(QStringLiteral("SELECT spm_id FROM scm_payments WHERE spm_id = :m") + db.dialect().forUpdate(), {{"m", payment}})
                 .isValid())
            throw mrl::Error(QStringLiteral("Платеж %1 удален другим пользователем").arg(payment));
        row.insert(QStringLiteral("m"), payment);
        db.exec(QStringLiteral("UPDATE scm_payments SET spm_payer = :payer, spm_recipient = :rec, spm_date = :d, spm_sum = :sum,"
                               " spm_cod_valut = :v, spm_sum2 = :sum2, spm_cod_valut2 = :v2, spm_inum = :num, spm_snum = :snum,"
                               " spm_nal = :nal, spm_updatedate = :t WHERE spm_id = :m"),
                row);
    } else {
        // The creator is bound for a new row only, so a later save by somebody else leaves
        // spm_user_id as it was. A session without a CRM user stores a typed NULL.
        const int user = ConnectionCrmUserId(db);
        row.insert(QStringLiteral("u"), user > 0 ? QVariant(user) : QVariant(QMetaType::fromType<int>()));
        mrl::db::Query ins(db, QStringLiteral("INSERT INTO scm_payments (spm_payer, spm_recipient, spm_date, spm_sum, spm_cod_valut, spm_sum2,"
                                              " spm_cod_valut2, spm_inum, spm_snum, spm_nal, spm_updatedate, spm_user_id)"
                                              " VALUES (:payer, :rec, :d, :sum, :v, :sum2, :v2, :num, :snum, :nal, :t, :u)"));
        ins.returnId(QStringLiteral("spm_id"));
        ins.bindAll(row);
        ins.exec();
        payment = ins.lastInsertId().toLongLong();
    }
    const QVariantList links = c.param(QStringLiteral("links")).toList();
    // The set drops repeated proformas and yields their ids in ascending order, so two saves that
    // share proformas lock them in the same order and do not wait for each other crosswise.
    // Proformas of "delete" links are checked here too.
    std::set<qint64> proformas;
    for (const QVariant &v : links)
        proformas.insert(v.toMap().value(QStringLiteral("pf_id")).toLongLong());
    for (qint64 pf : proformas)
        if (!db.scalar(QStringLiteral("SELECT pf_id FROM scm_proforma WHERE pf_id = :f") + db.dialect().forShare(), {{"f", pf}}).isValid())
            throw mrl::Error(QStringLiteral("Счет %1 удален другим пользователем").arg(pf));
    for (const QVariant &v : links) {
        const QVariantMap m = v.toMap();
        const QString action = m.value(QStringLiteral("action")).toString();
        const qint64 pf = m.value(QStringLiteral("pf_id")).toLongLong();
        // A deleted link needs no amount, so its "sum" is not read and may be missing.
        if (action == QLatin1String("delete")) {
            tableedits::DeletePfPayment(db, payment, pf);
            continue;
        }
        const qint64 linked = unitsOf(m.value(QStringLiteral("sum")), QStringLiteral("Сумма"));
        if (linked < 0)
            throw mrl::Error(QStringLiteral("Недопустимое значение суммы"));
        if (action == QLatin1String("insert"))
            tableedits::InsertPfPayment(db, payment, pf, linked);
        else if (action == QLatin1String("update"))
            tableedits::UpdatePfPayment(db, payment, pf, linked);
        else
            throw mrl::Error(QStringLiteral("Неизвестное действие %1").arg(action));
    }
    // Summed from the table after all the edits, so links this save did not mention count too, and
    // one link may grow by what another gives up whatever their order. With sum2 at 1000000, links
    // of 600000 and 400000 pass, while 600000 and 400001 are refused.
    const qint64 total =
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(spp_sum), 0) FROM scm_pfpayment WHERE spp_spm_id = :m"), {{"m", payment}}).toLongLong();
    if (total > sum2)
        throw mrl::Error(QStringLiteral("Вся сумма израсходована"));
    ProcResult r;
    r.setOutput(QStringLiteral("spm_id"), payment);
    return r;
}

// The links go first, so that none is left pointing at a deleted payment. A payment that is
// already gone is no error: both statements then match nothing.
ProcResult deletePayment(ProcContext &c)
{
    Database &db = c.db();
    const qint64 payment = c.param(QStringLiteral("spm_id")).toLongLong();
    db.exec(QStringLiteral("DELETE FROM scm_pfpayment WHERE spp_spm_id = :m"), {{"m", payment}});
    db.exec(QStringLiteral("DELETE FROM scm_payments WHERE spm_id = :m"), {{"m", payment}});
    return {};
}

// A parameter without a row gives the same empty text as a blank one, and toWarehouse treats the
// two alike.
QString parameter(Database &db, const char *inside)
{
    return db.scalar(QStringLiteral("SELECT VALUE_NASTR FROM scm_parametrs WHERE INSIDE_NAME_NASTR = :i"), {{"i", QString::fromLatin1(inside)}})
        .toString()
        .trimmed();
}

// Everything that can be refused here is tested before INSERT_PLAT is called. The lock on the
// payment's row is held from the start, so two transfers of one payment run one after the other
// and the second sees the number the first stored.
ProcResult toWarehouse(ProcContext &c)
{
    Database &db = c.db();
    const qint64 payment = c.param(QStringLiteral("spm_id")).toLongLong();
    if (!db.scalar(QStringLiteral("SELECT spm_id FROM scm_payments WHERE spm_id = :m") + db.dialect().forUpdate(), {{"m", payment}}).isValid())
        throw mrl::Error(QStringLiteral("Платеж %1 удален другим пользователем").arg(payment));
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT spm_inum, spm_date, spm_sum, spm_cod_valut, spm_sum2, spm_cod_valut2, spm_snum, spm_nal, spm_unicum_plt,"
                          " p1.par_nuser, p2.par_nuser, r.NAME_USER, r.REGIS_USER FROM scm_payments"
                          " JOIN scm_partner p1 ON spm_payer = p1.par_id JOIN scm_partner p2 ON spm_recipient = p2.par_id"
                          " LEFT JOIN _PARTNER r ON r.N_USER = p2.par_nuser WHERE spm_id = :m"),
           {{"m", payment}});
    if (!q.next())
        throw mrl::Error(QStringLiteral("Платеж %1 удален другим пользователем").arg(payment));
    const int inum = q.value(0).toInt();
    const QDate date = DateOfValue(q.value(1));
    const Fixed4 sum = Fixed4::fromUnits(q.value(2).toLongLong());
    const QString codValut = q.value(3).toString().trimmed();
    const Fixed4 sum2 = Fixed4::fromUnits(q.value(4).toLongLong());
    const QString currency = q.value(5).toString().trimmed();
    const QString snum = q.value(6).toString();
    const bool cash = q.value(7).toBool();
    // NULL reads as 0 here, which stands for a payment not transferred yet.
    const int earlier = q.value(8).toInt();
    const QString payerCode = q.value(9).toString(), recipientCode = q.value(10).toString();
    const QString recipientName = q.value(11).toString();
    const QString registration = q.value(12).toString().trimmed();

    // SCL_PLAT keeps four characters of the code: a longer one would meet another's.
    if (currency.size() > 4)
        throw mrl::Error(QStringLiteral("Код валюты поставщика «%1» длиннее четырех символов").arg(currency));
    // Blank or "false" in any letter case takes the common warehouse from "id_sclad"; any other
    // text takes the recipient's registration number. With "true" and a REGIS_USER of "12" the
    // warehouse is 12; an empty, non-numeric or non-positive value is refused below.
    const QString byRegistration = parameter(db, "USE_DOPREGN_SCL");
    const QString warehouseText = byRegistration.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || byRegistration.isEmpty()
                                      ? parameter(db, "id_sclad")
                                      : registration;
    bool warehouseOk = false;
    const int warehouse = warehouseText.toInt(&warehouseOk);
    if (!warehouseOk || warehouse <= 0)
        throw mrl::Error(QStringLiteral("Не задан склад платежа"));
    {
        Params p{{"w", warehouse}};
        const QString visible = LoginWarehouseCondition(db, QStringLiteral("ID_SCLAD"), p);
        // One query tests both that the warehouse exists and that the login may use it; an empty
        // condition adds no restriction.
        if (!db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :w") + (visible.isEmpty() ? QString() : QStringLiteral(" AND ") + visible), p)
                 .isValid())
            throw mrl::Error(QStringLiteral("Склад %1 Вам недоступен").arg(warehouse));
    }
    // The correction rights are asked for only while the earlier warehouse payment still exists,
    // since only then is something replaced.
    const bool replaces = earlier > 0 && db.scalar(QStringLiteral("SELECT 1 FROM SCL_PLAT WHERE UNICUM_PLT = :p"), {{"p", earlier}}).isValid();
    if (replaces) {
        RequireConnectionLoginRight(db, QStringLiteral("CORR_PLAT"));
        RequireConnectionLoginRight(db, cash ? QStringLiteral("CORR_RO") : QStringLiteral("CORR_RB"));
    }
    const QString source = QString::fromUtf8(kPaymentSourceName);
    if (!db.scalar(QStringLiteral("SELECT 1 FROM _RECLAMA WHERE SIGNIFIC = :s"), {{"s", source}}).isValid())
        db.exec(QStringLiteral("INSERT INTO _RECLAMA (SIGNIFIC) VALUES (:s)"), {{"s", source}});

    // A blank supplier currency means roubles. The whole amount then goes into the rouble fields
    // and the currency fields get 0, or the other way round: 1250000 units without a code give r =
    // 125.0 and v = 0.0, with a code r = 0.0 and v = 125.0.
    const bool roubles = currency.isEmpty();
    const double whole = sum2.toDouble();
    const double r = roubles ? whole : 0.0, v = roubles ? 0.0 : whole;
    // The amounts come from the supplier's sum; the payment's own sum and currency appear only as
    // text in documn_por. The same amount is passed as the total and as the non-goods rest, so
    // nothing of the payment is assigned to goods yet.
    Params plat{{"type_por", false},
                {"not_nal", !cash},
                {"date_p_por", DayValue(date)},
                {"sclad", warehouse},
                {"my_org", payerCode},
                {"corr_unicum", earlier > 0 ? earlier : 0}, // gone meanwhile: INSERT_PLAT's answer 7
                {"n_plat_por", inum},
                {"skip_test", c.param(QStringLiteral("skip_test")).toBool()},
                {"unicum_tmp", 0},
                {"sum_por", r},
                {"sumval_por", v},
                {"notovarost", r},
                {"notovarval", v},
                {"nalog_por", 0.0},
                {"nalogvalut", 0.0},
                {"valutroubl", roubles},
                {"stnd_uchet", true},
                {"uchet_move", true},
                {"l_name_por", recipientName},
                {"osnovanie", snum},
                {"documn_por", QStringLiteral("%1(%2)").arg(sum.toString(2), codValut)},
                {"cod_valut", roubles ? QVariant(QMetaType::fromType<QString>()) : QVariant(currency)},
                {"org_predm", recipientCode},
                {"ist_inf", source},
                {"family", QStringLiteral("dbo")}};
    ProcResult result = mrl::db::callProcedure(db, QStringLiteral("INSERT_PLAT"), plat);
    // Only a taken number gets may_repeat, which tells the caller whether this login could call
    // again with skip_test set.
    if (result.returnValue == PaymentNumberExists)
        result.setOutput(QStringLiteral("may_repeat"),
                         PaymentNumberMayRepeat([&db](const QString &code) { return ConnectionLoginAllows(db, code); }));
    // Returning before the bank details and the UPDATE leaves spm_unicum_plt as it was, so a
    // refused transfer does not lose the link to the earlier one.
    if (result.returnValue != 0)
        return result;
    const int id = result.output(QStringLiteral("unicum_plt")).toInt();
    if (!cash) {
        mrl::db::Query a(db);
        a.exec(QStringLiteral("SELECT r.NAMEP_USER, r.PST_B_USER, r.BANK_USER, r.TOWNB_USER, r.COD_B_USER, r.SCT_B_USER, r.SCT_2_USER, r.KPP,"
                              " p.NAMEP_USER, p.PST_B_USER, p.BANK_USER, p.TOWNB_USER, p.COD_B_USER, p.SCT_B_USER, p.SCT_2_USER, p.KPP"
                              " FROM scm_payments JOIN scm_partner pr ON spm_recipient = pr.par_id JOIN scm_partner pp ON spm_payer = pp.par_id"
                              " LEFT JOIN _PARTNER r ON r.N_USER = pr.par_nuser LEFT JOIN _PARTNER p ON p.N_USER = pp.par_nuser"
                              " WHERE spm_id = :m"),
               {{"m", payment}});
        a.next();
        Params addp{{"unicum_plt", id}, {"n_plat_por", inum}, {"date_p_por", DayValue(date)}, {"sum_por", r}, {"sokr_org", recipientCode}};
        // Both arrays follow the column order of the SELECT above: entry i is column i for the
        // recipient and column 8 + i for the payer. For i = 2 these are columns 2 and 10, both
        // BANK_USER. A column added to or moved in one place has to change in the other.
        const char *const recipientFields[] = {"polch_por", "c_post_por", "c_bank_por", "c_town_por", "c_cod_por", "c_cr1_por", "c_cr2_por", "kpp_polc"};
        const char *const payerFields[] = {"platel_por", "l_post_por", "l_bank_por", "l_town_por", "l_cod_por", "l_deb_por", "l_deb2_por", "kpp_plat"};
        for (int i = 0; i < 8; ++i) {
            addp.insert(QString::fromLatin1(recipientFields[i]), a.value(i).toString());
            addp.insert(QString::fromLatin1(payerFields[i]), a.value(8 + i).toString());
        }
        mrl::db::callProcedure(db, QStringLiteral("INSERT_PLPOR"), addp);
    }
    // This link makes the next transfer a replacement; without it the next one would be stored as
    // a first transfer.
    db.exec(QStringLiteral("UPDATE scm_payments SET spm_unicum_plt = :p WHERE spm_id = :m"), {{"p", id}, {"m", payment}});
    return result;
}

} // namespace

void RegisterPaymentLinkProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("scm_save_payment"), &savePayment);
    registry.registerProcedure(QStringLiteral("scm_delete_payment"), &deletePayment);
    registry.registerProcedure(QStringLiteral("scm_payment_to_warehouse"), &toWarehouse);
}

} // namespace srv
