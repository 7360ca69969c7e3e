/*
 * Builds the statement for one counterparty's payer rows and judges typed values before they are
 * written. A single column table supplies the panel's columns, the select list and the accepted
 * sort names, so these stay in step. The checks raise no refusal themselves: they hand back a
 * message text, empty when the value passes, and leave it to the caller to stop the write.
 */
#include "tvrx_cs/counterparties/model/PayerPanel.h"

#include "server/partners/PayerRows.h"

#include "server/partners/PartnerChecks.h"
#include "server/partners/PartnerProcedures.h"

namespace tvrx {

namespace {
// Each name goes straight into the SELECT, so it must exist in _PARTNER_PL; the entry order is
// also the order of the result columns.
const QList<TPartnerColumn> kPayerPanelColumns = {
    {"RECNO_PARTPLAT", "Номер", false},
    {"N_USERPLAT", "Доп.имя плат.реквизитов", true},
    {"NAMEP_USER", "Имя организации для платежей", true},
    {"BANK_USER", "Банк", true},
    {"SCT_B_USER", "Расчетный счет", true},
    {"COD_B_USER", "БИК", true},
    {"TOWNB_USER", "Город банка", true},
    {"PST_B_USER", "ИНН", true},
    {"SCT_2_USER", "Кор.счет", true},
    {"OKONH_USER", "ОКВЭД", true},
    {"OKPO_USER", "ОКПО", true},
    {"N_USER", "", true},
    {"UR_ADRESS", "Юр.адрес", true},
    {"DOST_ADRESS", "Адрес доставки", true},
    {"TELEFON", "Телефоны", true},
    {"MAIL", "Электронная почта", true},
    {"IND_DOSTAV", "Индекс доставки", true},
    {"GOROD", "Город", true},
    {"KONTRAKT", "Контракт", true},
    {"DOP1", "Дополнительно 1", true},
    {"DOP2", "Дополнительно 2", true},
    {"DOP3", "Дополнительно 3", true},
    {"UNIC_CODE", "Уникальный код", true},
    {"KPP", "КПП", true},
    {"REG_NUM", "Рег. номер", false},
    {"KNTRS_USER", "Контрольная дата", false},
};

} // namespace

const QList<TPartnerColumn> &PayerPanelColumns()
{
    return kPayerPanelColumns;
}

QString PayerPanelSql(const QString &orderColumn)
{
    QStringList columns;
    // A column name cannot be a bound parameter, so only a name found in the table enters the
    // text, in the table's spelling. "bank_user" sorts by BANK_USER; an unknown name leaves
    // N_USERPLAT.
    QString order = QStringLiteral("N_USERPLAT");
    for (const TPartnerColumn &c : kPayerPanelColumns) {
        columns << QLatin1String(c.name);
        if (orderColumn.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            order = QLatin1String(c.name);
    }
    // RECNO_PARTPLAT decides between payers with an equal sort value, which would otherwise come
    // in no fixed order.
    return QStringLiteral("SELECT %1 FROM _PARTNER_PL WHERE N_USER = :n_user ORDER BY %2, RECNO_PARTPLAT")
        .arg(columns.join(QLatin1Char(',')), order);
}

TPayerUnicCode CheckPayerUnicCode(mrl::db::Database db, const QString &code, const QString &typed, bool inserting,
                                  const QString &oldUnicCode)
{
    TPayerUnicCode answer;
    answer.value = srv::NormalizeUnicCode(typed);
    // An empty code is accepted without a count, so several payers of one counterparty may have
    // none.
    if (answer.value.isEmpty())
        return answer;
    const int count = srv::CountPayerUnicCode(db, code, answer.value);
    // While editing, the count can include the row's own stored code. With old code "AB1" and
    // "ab1" typed, a count of 1 is no refusal because the two are equal without regard to case; a
    // new row with the same count is refused.
    const bool taken = inserting ? count != 0
                                 : count > 0 && answer.value.compare(oldUnicCode.trimmed(), Qt::CaseInsensitive) != 0;
    if (taken)
        answer.refusal = srv::kUnicCodeTaken;
    return answer;
}

// The checks run in the order INN, phone, names, and the first refusal ends them, so the user sees
// one message at a time. A blank INN or phone is not looked up, since many rows may lack one.
QString CheckPayerSave(mrl::db::Database db, const QVariantMap &row, const TPayerSaveOptions &options)
{
    const QString code = row.value(QStringLiteral("N_USER")).toString();
    const QString inn = row.value(QStringLiteral("PST_B_USER")).toString();
    if (options.innUnique && !inn.trimmed().isEmpty()) {
        const QString other = srv::FindOrgWithSameInn(db, inn, code);
        if (!other.isEmpty())
            return srv::InnTakenMessage(inn, other);
    }
    const QString phone = row.value(QStringLiteral("TELEFON")).toString();
    if (options.phoneUnique && !phone.trimmed().isEmpty()) {
        const QString other = srv::FindOrgWithSamePhone(db, {phone}, code);
        if (!other.isEmpty())
            return QStringLiteral("Один из введенных телефонов уже используется в организации \"%1\".").arg(other);
    }
    return srv::CheckPayerNames(row, options.saveNoFields);
}

bool IsControlDateOverdue(const QVariant &value, const QDateTime &now)
{
    const QDateTime when = value.toDateTime();
    // A value holding only a date converts to midnight, so today's date already counts as overdue
    // during the day. A moment equal to now does not.
    return !value.isNull() && when.isValid() && when.date().year() != 0 && when < now;
}

} // namespace tvrx
