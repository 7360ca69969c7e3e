/*
 * Moves contragents and urgency types between the windows and the database. ContragentCardOf turns
 * a list row into card text, and SaveContragent checks that text, cuts it to length and passes it
 * to a stored procedure; the two must agree on columns and letters. The grid layouts and the
 * ordered set of marked ids for the choices are here too.
 */
#include "orders/directories/model/Directories.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"

#include <QLocale>

namespace orders {

// The leading "0" makes a blank field read as 0 and leaves ordinary numbers alone: "12.5" becomes
// "012.5", still 12.5. It also refuses a minus sign, as "-5" becomes "0-5". The decimal sign is a
// point, whatever the user's locale.
bool ContragentNumber(const QString &typed, double &value)
{
    bool ok = false;
    value = QLocale::c().toDouble(QLatin1Char('0') + typed.trimmed(), &ok);
    return ok;
}

TContragentCard ContragentCardOf(const QVariantMap &row)
{
    const auto text = [&](const char *column) { return row.value(QLatin1String(column)).toString().trimmed(); };
    TContragentCard c;
    c.brief = text("N_USER");
    c.name = text("NAME_USER");
    c.docName = text("NAMEP_USER");
    // The two halves are joined untrimmed, because SaveContragent splits them again at 20
    // characters; a space lost at the end of the first half would shift the second.
    c.phones = row.value(QStringLiteral("TEL1_USER")).toString() + row.value(QStringLiteral("TEL2_USER")).toString();
    c.fax = text("FAX_USER");
    c.address = text("ADRES_USER");
    c.index = text("INDEX_USER");
    c.email = text("EMAIL_USER");
    c.note = text("PRIMECH");
    // Up to 15 significant digits and no padding, so 1234 shows as "1234"; a null gives "0". The
    // discount below always has two decimals, 5 giving "5.00".
    c.regNumber = QLocale::c().toString(row.value(QStringLiteral("REGIS_USER")).toDouble(), 'g', 15);
    c.discount = QLocale::c().toString(row.value(QStringLiteral("SKIDKAPRCNT")).toDouble(), 'f', 2);
    // Anything but the supplier's letter, an empty value included, makes a buyer.
    c.buyer = text("MY_ORGANIZ") != QStringLiteral("Т");
    c.bank = text("BANK_USER");
    c.account = text("SCT_B_USER");
    c.corrAccount = text("SCT_2_USER");
    c.bik = text("COD_B_USER");
    c.okved = text("OKONH_USER");
    c.okpo = text("OKPO_USER");
    c.inn = text("PST_B_USER");
    c.kpp = text("KPP");
    c.info = row.value(QStringLiteral("INFORM_PAR")).toString();
    return c;
}

QString ContragentCaption(bool adding)
{
    return adding ? QStringLiteral("Добавление контрагента") : QStringLiteral("Коррекция контрагента");
}

QString SaveContragent(mrl::db::Database db, const TContragentCard &card, bool adding)
{
    // Only a correction needs the code. A new contragent may leave it blank and takes whatever
    // code the procedure returns.
    if (!adding && card.brief.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не задано краткое название корректируемой организации"));
    double regNumber = 0, discount = 0;
    if (!ContragentNumber(card.regNumber, regNumber))
        throw mrl::Error(QStringLiteral("Неверно задан рег. номер"));
    if (!ContragentNumber(card.discount, discount))
        throw mrl::Error(QStringLiteral("Неверно задан процент скидки"));
    // At most 40 characters, stored in two columns of 20: a text of 25 puts 20 in the first and 5
    // in the second, and one of 20 or less leaves the second empty.
    const QString phones = card.phones.left(40);
    const QString name = card.name.left(50);
    // A blank document name is replaced by the ordinary name, already cut to 50.
    const QString docName = card.docName.trimmed().isEmpty() ? name : card.docName.left(110);
    // Trimmed before the cut, so leading spaces do not use up the 8 characters.
    const QString brief = card.brief.trimmed().left(8);
    const mrl::db::Params p{
        {"@OLD_N_USER", adding ? QString() : brief},
        {"@N_USER", brief},
        {"@NAME_USER", name},
        {"@NAMEP_USER", docName},
        {"@BANK_USER", card.bank.left(100)},
        {"@SCT_B_USER", card.account.left(40)},
        {"@COD_B_USER", card.bik.left(20)},
        {"@TOWNB_USER", QString()},
        {"@PST_B_USER", card.inn.left(12)},
        {"@ADRES_USER", card.address.left(100)},
        {"@INDEX_USER", card.index.left(8)},
        {"@INFORM_PAR", card.info.left(8000)},
        {"@SCT_2_USER", card.corrAccount.left(40)},
        {"@TEL1_USER", phones.left(20)},
        {"@TEL2_USER", phones.mid(20)},
        {"@FAX_USER", card.fax.left(20)},
        {"@REGIS_USER", regNumber},
        {"@EMAIL_USER", card.email.left(50)},
        {"@MY_ORGANIZ", card.buyer ? QStringLiteral("К") : QStringLiteral("Т")},
        {"@SKIDKAPRCNT", discount},
        {"@OKONH_USER", card.okved.left(20)},
        {"@OKPO_USER", card.okpo.left(20)},
        {"@PRIMECH", card.note.left(255)},
        {"@KPP", card.kpp.left(12)},
        {"@CONTRAGENT", true},
        {"@SCM_PARTNER", true},
    };
    // The returned code becomes the card's Brief, by which the directory finds the saved row.
    return mrl::db::callProcedure(db, QStringLiteral("MRL_PARTNER_SAVE"), p).output(QStringLiteral("N_USER")).toString();
}

QString ContragentsQuery()
{
    // The join leaves out partners with no scm_partner row, which would have no id for a choice to
    // return. Reopen sets :kind before each opening.
    return QStringLiteral("SELECT p.*, s.par_id AS par_ID FROM _PARTNER p JOIN scm_partner s ON p.N_USER = s.par_nuser"
                          " WHERE p.MY_ORGANIZ = :kind");
}

const char *const kContragentsLayout =
    R"(|"Кратко","N_USER","82","1","MS Sans Serif","8","$80000008","204","1","0","")"
    R"(|"Наименование","NAME_USER","240","1","MS Sans Serif","8","$80000008","204","1","0","")"
    R"(|"Адрес","ADRES_USER","284","1","MS Sans Serif","8","$80000008","204","1","0","")"
    R"(|"ИНН","PST_B_USER","79","1","MS Sans Serif","8","$80000008","204","1","0","")"
    R"(|"КПП","KPP","60","1","MS Sans Serif","8","$80000008","204","1","0","")"
    R"(|"Эл. почта","EMAIL_USER","128","1","MS Sans Serif","8","$80000008","204","1","0","")"
    R"(|"Рег. номер","REGIS_USER","75","1","MS Sans Serif","8","$80000008","204","3","0","")";

const char *const kUrgencyLayout =
    R"(|"Наименование срочности","Name","183","1","MS Sans Serif","8","$80000008","204","1","0","")"
    R"(|"приоритет","Priority","92","1","MS Sans Serif","8","$80000008","204","3","0","0.")";

// The priority goes to the procedure as typed, unchecked here. If no id comes back the result is
// 0, which the card takes as not saved.
qint64 SaveUrgencyType(mrl::db::Database db, qint64 id, const QString &name, const QString &priority)
{
    return mrl::db::callProcedure(db, QStringLiteral("SCM_URGENCY_SAVE"), {{"id", id}, {"name", name}, {"priority", priority}})
        .output(QStringLiteral("urgency_id"))
        .toLongLong();
}

void DeleteUrgencyType(mrl::db::Database db, qint64 id)
{
    mrl::db::callProcedure(db, QStringLiteral("SCM_URGENCY_DELETE"), {{"id", id}});
}

// An id is held at most once, and one marked again goes to the end: toggling 7, 3, 7, 7 leaves 3,
// 7.
void TMarkedIds::Toggle(qint64 id)
{
    if (!m_ids.removeOne(id))
        m_ids.append(id);
}

// With no marks the text is empty, without a stray comma.
QString TMarkedIds::Text() const
{
    QStringList parts;
    for (const qint64 id : m_ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

} // namespace orders
