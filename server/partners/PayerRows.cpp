/*
 * Checks, writes, reads and deletes rows of _PARTNER_PL, with one column list driving both the SQL
 * and the procedure parameters. A save goes from PostPayerRow, which packs the row into
 * parameters, through MRL_PARTNER_PL_SAVE to PayerRowSaveProcedure, which rebuilds the row and
 * calls SavePayerRow; the key and the written unique code return the same way. SavePayerRow makes
 * its own checks and the write in one transaction. It does not check the names: a caller runs
 * CheckPayerNames and PayerNameTaken itself beforehand.
 */
#include "server/partners/PayerRows.h"

#include "server/partners/PartnerProcedures.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QVariant>

namespace srv {

namespace {

// Thrown when an update or delete by key touches no row.
const QString kPayerRowGone = QStringLiteral("Дополнительные реквизиты не сохранены: их запись удалена на другом рабочем месте.");

// Looks only among the rows of one counterparty, so two counterparties may hold the same code. The
// row being saved is left out by its key, otherwise saving it again with an unchanged code would
// be refused.
bool payerUnicTaken(mrl::db::Database &db, const QString &partner, const QString &unic, qint64 recno)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM _PARTNER_PL WHERE N_USER = :code AND UNIC_CODE = :unic"
                                    " AND RECNO_PARTPLAT <> :recno"),
                     {{"code", partner}, {"unic", unic}, {"recno", recno}})
               .toLongLong()
           > 0;
}

} // namespace

// The names go into SQL text as column names and, with a colon, as placeholders, so each must be
// an exact column of _PARTNER_PL. A column added here also becomes a parameter of
// MRL_PARTNER_PL_SAVE, on both the calling and the receiving side.
const std::vector<TPayerColumn> &PayerColumns()
{
    static const std::vector<TPayerColumn> columns = {
        {"N_USERPLAT", "Доп.имя плат.реквизитов", 50},
        {"NAMEP_USER", "Имя для плат.документов", 110},
        {"BANK_USER", "Банк", 100},
        {"SCT_B_USER", "Расч.счет", 40},
        {"SCT_2_USER", "Кор.счет", 40},
        {"COD_B_USER", "БИК", 20},
        {"TOWNB_USER", "Город банка", 28},
        {"OKONH_USER", "Код по ОКВЭД", 20},
        {"OKPO_USER", "Код по ОКПО", 20},
        {"PST_B_USER", "ИНН", 12},
        {"KPP", "КПП", 12},
        {"REG_NUM", "Рег. номер", 0},
        {"KNTRS_USER", "Контрольная дата", 0},
        {"DOST_ADRESS", "Адрес доставки", 110},
        {"UR_ADRESS", "Юр.адрес", 110},
        {"TELEFON", "Телефоны", 60},
        {"MAIL", "Электрон.почта", 60},
        {"GOROD", "Город", 40},
        {"IND_DOSTAV", "Индекс доставки", 20},
        {"KONTRAKT", "Контракт", 30},
        {"UNIC_CODE", "Уникальный код", 30},
        {"DOP1", "Дополнительно 1", 50},
        {"DOP2", "Дополнительно 2", 50},
        {"DOP3", "Дополнительно 3", 50},
    };
    return columns;
}

// Quotes go before the trim, so blanks just inside them are trimmed too: "\" a1 \"" becomes " a1 "
// and then "A1". A code of nothing but quotes and blanks comes out empty, which SavePayerRow takes
// as a request to generate one.
QString NormalizeUnicCode(const QString &code)
{
    QString c = code;
    c.remove(QLatin1Char('"'));
    return mrl::codepage::upper1251(c).trimmed();
}

QString GenerateUnicCode(const QDateTime &at, const QString &partnerCode)
{
    // The hour has no leading zero, so the text is 18 or 19 characters long; the date always fills
    // the first 10.
    const QString text = at.toString(QStringLiteral("dd.MM.yyyy h:mm:ss"));
    // For 05.03.2026 9:07:03 and the counterparty ABC the parts are " 9:07:03", "05.03.20" and
    // "ABC", joined as " 9:07:0305.03.20ABC".
    return text.mid(10, 9) + text.left(8) + partnerCode;
}

QString CheckPayerNames(const QVariantMap &row, bool saveOrgNoFields)
{
    if (saveOrgNoFields)
        return {};
    // A name of blanks alone counts as missing. When both names are missing, this message is the
    // one returned.
    if (row.value(QStringLiteral("NAMEP_USER")).toString().trimmed().isEmpty())
        return QStringLiteral("Не введено имя для платежей, сохранение невозможно.");
    if (row.value(QStringLiteral("N_USERPLAT")).toString().trimmed().isEmpty())
        return QStringLiteral("Не введено дополнительное имя, сохранение невозможно.");
    return {};
}

// Unlike the unique code, the additional name is compared across all counterparties. The query
// takes no lock, so the answer holds only for the moment it is asked.
bool PayerNameTaken(mrl::db::Database db, const QString &name, qint64 recno)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM _PARTNER_PL WHERE N_USERPLAT = :name AND RECNO_PARTPLAT <> :recno"),
                     {{"name", name.trimmed()}, {"recno", recno}})
               .toLongLong()
           > 0;
}

qint64 SavePayerRow(mrl::db::Database db, QVariantMap &row, qint64 recno, const QDateTime &at, bool innUnique)
{
    const QString partner = row.value(QStringLiteral("N_USER")).toString();
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // The counterparty's row is locked first, so two workstations adding its
    // rows at once check the unique code one after the other.
    db.exec(QStringLiteral("UPDATE _PARTNER SET N_USER = N_USER WHERE N_USER = :code"), {{"code", partner}});
    // Stays inside the transaction, so that the lock this check takes lasts until the row itself
    // is written.
    if (innUnique)
        RefuseTakenInn(db, row.value(QStringLiteral("PST_B_USER")).toString(), partner);
    QString unic = NormalizeUnicCode(row.value(QStringLiteral("UNIC_CODE")).toString());
    if (unic.isEmpty()) {
        // Two rows saved in one second, or on two workstations at once, would
        // get the same text: move on until the counterparty has none such.
        QDateTime t = at;
        unic = GenerateUnicCode(t, partner);
        while (payerUnicTaken(db, partner, unic, recno)) {
            t = t.addSecs(1);
            unic = GenerateUnicCode(t, partner);
        }
    } else if (payerUnicTaken(db, partner, unic, recno)) {
        throw mrl::Error(kUnicCodeTaken);
    }
    // Must come before the parameters are collected, since UNIC_CODE is read back from the row in
    // the loop below. The caller's row therefore already holds the code if the write then fails.
    row.insert(QStringLiteral("UNIC_CODE"), unic);
    mrl::db::Params params{{"N_USER", partner}};
    QStringList names{QStringLiteral("N_USER")};
    for (const TPayerColumn &c : PayerColumns()) {
        const QString name = QLatin1String(c.name);
        QVariant v = row.value(name);
        // Blank text is stored as NULL, while a number such as 0 passes unchanged. A column absent
        // from the row yields an invalid value, so an update overwrites that column instead of
        // leaving it as it was.
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            v = QVariant();
        params.insert(name, v);
        names << name;
    }
    if (recno > 0) {
        QStringList sets;
        // Both markers take the same name: KPP gives "KPP = :KPP".
        for (const QString &n : names)
            sets << QStringLiteral("%1 = :%1").arg(n);
        params.insert(QStringLiteral("RECNO_PARTPLAT"), recno);
        if (db.exec(QStringLiteral("UPDATE _PARTNER_PL SET %1 WHERE RECNO_PARTPLAT = :RECNO_PARTPLAT").arg(sets.join(u',')),
                    params) == 0)
            throw mrl::Error(kPayerRowGone);
        tx.commit();
        return recno;
    }
    QStringList values;
    for (const QString &n : names)
        values << QLatin1Char(':') + n;
    mrl::db::Query insert(db, QStringLiteral("INSERT INTO _PARTNER_PL (%1) VALUES (%2)").arg(names.join(u','), values.join(u',')));
    // The key is asked of this insert itself; looking up the highest key afterwards could find a
    // row another workstation had just added.
    insert.returnId(QStringLiteral("RECNO_PARTPLAT"));
    insert.bindAll(params);
    insert.exec();
    const qint64 id = insert.lastInsertId().toLongLong();
    tx.commit();
    return id;
}

qint64 PostPayerRow(mrl::db::Database db, QVariantMap &row, qint64 recno, bool innUnique)
{
    mrl::db::Params params{{"RECNO_PARTPLAT", recno},
                           {"N_USER", row.value(QStringLiteral("N_USER"))},
                           {"INN_UNIQUE", innUnique}};
    for (const TPayerColumn &c : PayerColumns())
        params.insert(QLatin1String(c.name), row.value(QLatin1String(c.name)));
    // The time is not among the parameters; the receiving side takes its own clock for a generated
    // code.
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("MRL_PARTNER_PL_SAVE"), params);
    row.insert(QStringLiteral("UNIC_CODE"), r.output(QStringLiteral("UNIC_CODE")));
    return r.output(QStringLiteral("RECNO_PARTPLAT")).toLongLong();
}

// The receiving end of PostPayerRow: parameter and output names must match on both sides.
// SavePayerRow puts the final UNIC_CODE into the local row, from which it is returned.
mrl::db::ProcResult PayerRowSaveProcedure(mrl::db::ProcContext &c)
{
    QVariantMap row{{QStringLiteral("N_USER"), c.param(QStringLiteral("N_USER"))}};
    for (const TPayerColumn &col : PayerColumns())
        row.insert(QLatin1String(col.name), c.param(QLatin1String(col.name)));
    const qint64 saved = SavePayerRow(c.db(), row, c.param(QStringLiteral("RECNO_PARTPLAT")).toLongLong(), QDateTime::currentDateTime(),
                                      c.param(QStringLiteral("INN_UNIQUE")).toBool());
    mrl::db::ProcResult r;
    r.setOutput(QStringLiteral("RECNO_PARTPLAT"), saved);
    r.setOutput(QStringLiteral("UNIC_CODE"), row.value(QStringLiteral("UNIC_CODE")));
    return r;
}

void DeletePayerRow(mrl::db::Database db, qint64 recno)
{
    if (db.exec(QStringLiteral("DELETE FROM _PARTNER_PL WHERE RECNO_PARTPLAT = :recno"), {{"recno", recno}}) == 0)
        throw mrl::Error(kPayerRowGone);
}

// Selects every column of the table, so the map also holds those outside PayerColumns, such as the
// key and N_USER.
QVariantMap ReadPayerRow(mrl::db::Database db, qint64 recno)
{
    mrl::db::Query q(db, QStringLiteral("SELECT * FROM _PARTNER_PL WHERE RECNO_PARTPLAT = :recno"));
    q.bind(QStringLiteral("recno"), recno);
    q.exec();
    return q.next() ? q.rowMap() : QVariantMap();
}

} // namespace srv
