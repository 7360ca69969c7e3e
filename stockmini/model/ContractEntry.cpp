/*
 * Turns the contract dialog's fields into a stored contract and back. NewContractDraft or DraftOf
 * fills a draft, MaskedDate converts the typed dates, and SaveContract maps the draft to DG_
 * columns and passes them to srv::ContractWriter. Saving and deleting both look up the CRM user of
 * the current login first, so a login unknown to the CRM is refused before the writer is asked to
 * change anything. No state is kept between calls.
 */
#include "stockmini/model/ContractEntry.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"

namespace stockmini {

namespace {

QStringList values(mrl::db::Database &db, const QString &sql)
{
    mrl::db::Query q(db, sql);
    q.exec();
    QStringList list;
    while (q.next())
        list << q.value(0).toString().trimmed();
    return list;
}

QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

QString DefaultContractStatus()
{
    return QStringLiteral("АКТИВНЫЙ");
}

QString DefaultContractType()
{
    return QStringLiteral("АРЕНДНЫЙ");
}

QStringList ContractStatuses(mrl::db::Database db)
{
    return values(db, QStringLiteral("SELECT SD_VALUE FROM CRM_SPR_STATUS_DOGOVORA ORDER BY SD_VALUE"));
}

QStringList ContractTypes(mrl::db::Database db)
{
    return values(db, QStringLiteral("SELECT TD_VALUE FROM CRM_SPR_TYPE_DOGOVORA ORDER BY TD_VALUE"));
}

ContractDraft NewContractDraft(mrl::db::Database db)
{
    ContractDraft d;
    d.sum = QStringLiteral("0.00");
    const QStringList statuses = ContractStatuses(db), types = ContractTypes(db);
    d.status = statuses.isEmpty() ? DefaultContractStatus() : statuses.first();
    d.type = types.isEmpty() ? DefaultContractType() : types.first();
    return d;
}

ContractDraft DraftOf(const Contract &c)
{
    ContractDraft d;
    d.number = c.number;
    d.extraNumber = c.extraNumber;
    d.status = c.status;
    d.type = c.type;
    d.description = c.description;
    d.note = c.note;
    d.sum = QString::number(c.sum, 'f', 2);
    d.date = c.date;
    d.begin = c.begin;
    d.end = c.end;
    // Only a mark equal to the whole constant counts as main. SaveContract writes the same
    // constant back, or an empty string when the box is off.
    d.main = c.marks == QString::fromUtf8(srv::kMainContractMark);
    return d;
}

// Digits alone decide whether the field was filled in, because an untouched mask holds just blanks
// and points. A half-typed date such as "12.  .    " has digits, fails to parse and is refused
// instead of being stored as NULL.
QDate MaskedDate(const QString &text, const QString &field)
{
    const QString t = text.trimmed();
    bool digits = false;
    for (const QChar c : t)
        digits = digits || c.isDigit();
    if (!digits)
        return {};
    const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        throw mrl::Error(QStringLiteral("Поле «%1»: «%2» не является датой.").arg(field, t));
    return d;
}

srv::ContractTexts StockminiContractTexts()
{
    srv::ContractTexts t = srv::CrmContractTexts();
    t.duplicatePair = QStringLiteral("Введенная комбинация номера и доп.номера уже существует!");
    // The number column takes no NULL.
    t.noNumber = QStringLiteral("Введите номер договора.");
    t.notInteger = QStringLiteral("Номер договора должен быть целым числом не больше 2147483647: «%1»");
    t.saveFailed = QStringLiteral("При сохранении произошла ошибка!");
    t.deleteFailed = QStringLiteral("При удалении произошла ошибка!");
    t.withStages.clear();
    return t;
}

int ContractUserId(mrl::db::Database db)
{
    const QString login = mrl::db::LoginCatalogue(db).currentUser();
    // MIN gives one row even when no login matches, with NULL in it, so the check below tests for
    // null as well as for a missing value. If several users share the login, the lowest US_ID is
    // taken.
    const QVariant id = db.scalar(QStringLiteral("SELECT MIN(US_ID) FROM CRM_USERS WHERE US_LOGIN = :l"), {{"l", login}});
    if (!id.isValid() || id.isNull())
        throw mrl::Error(QStringLiteral("Пользователь «%1» не заведён в CRM: договоры вводит пользователь CRM.").arg(login));
    return id.toInt();
}

int SaveContract(mrl::db::Database db, const QString &org, int id, const ContractDraft &d)
{
    // A blank sum goes in as "0", and a blank status or type as its default, so these three
    // columns get a value even if the user cleared the field.
    const QVariantMap v{
        {"DG_NUMBER", d.number.trimmed()},
        {"DG_DOPNUMBER", d.extraNumber},
        {"DG_DATE", dateOrNull(d.date)},
        {"DG_DATE_BEGIN", dateOrNull(d.begin)},
        {"DG_DATE_END", dateOrNull(d.end)},
        {"DG_SUM_RUB", d.sum.trimmed().isEmpty() ? QStringLiteral("0") : d.sum.trimmed()},
        {"DG_DESCR", d.description},
        {"DG_NOTE", d.note},
        {"DG_SD_VALUE", d.status.trimmed().isEmpty() ? DefaultContractStatus() : d.status.trimmed()},
        {"DG_TD_VALUE", d.type.trimmed().isEmpty() ? DefaultContractType() : d.type.trimmed()},
        {"DG_SPECIAL_MARKS", d.main ? QString::fromUtf8(srv::kMainContractMark) : QString()},
    };
    return srv::ContractWriter(db, ContractUserId(db), StockminiContractTexts()).Post(id, v, org).id;
}

void DeleteContract(mrl::db::Database db, int id)
{
    srv::ContractWriter(db, ContractUserId(db), StockminiContractTexts()).Delete(id);
}

} // namespace stockmini
