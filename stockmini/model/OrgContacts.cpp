/*
 * Reads and stores an organisation's contact persons, reads its contracts, and turns a chosen
 * person or contract into the values handed back to a document. For contacts, the column list and
 * the field list are walked in parallel by both reading and saving. For choices, a short code
 * becomes a pick through OrgCardPickOf, the pick gives the card's mode, and the mode gives caption
 * and tab; ContactChoice and ContractChoice then fill the result for that pick.
 */
#include "stockmini/model/OrgContacts.h"

#include "stockmini/model/CommonRoutines.h"

#include "server/partners/CrmPartnerLinks.h"

#include "platform/db/Query.h"

namespace stockmini {

namespace {

// The dialog's columns after CP_ID and CP_PL_N_USER, in the order of the fields.
const QStringList &contactColumns()
{
    static const QStringList columns{"CP_NAME",       "CP_NAME1",      "CP_NAME2",      "CP_POSITION",   "CP_EMAIL",
                                     "CP_PHONE_VID",  "CP_PHONE_VID1", "CP_PHONE_VID2", "CP_PHONE_VID3", "CP_PHONE",
                                     "CP_PHONE1",     "CP_PHONE2",     "CP_PHONE3",     "CP_DESCR",      "CP_DEP"};
    return columns;
}

// Pairs with contactColumns by index, so both lists must change together. Near the end the names
// do not suggest the pairing: CP_DESCR holds the document and CP_DEP the description. The pointers
// lead into the person passed in and are valid while it lives.
QList<QString *> contactFields(ContactPerson &p)
{
    return {&p.surname,       &p.name,          &p.patronymic,    &p.position,  &p.email,     &p.phoneKinds[0],
            &p.phoneKinds[1], &p.phoneKinds[2], &p.phoneKinds[3], &p.phones[0], &p.phones[1], &p.phones[2],
            &p.phones[3],     &p.document,      &p.description};
}

// Empty text is stored as NULL, so a person without a position adds no blank entry to
// StoredPositions.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

QList<ContactPerson> ReadContacts(mrl::db::Database db, const QString &code)
{
    // A code absent from _PARTNER gives an empty list even if contact rows carry it.
    mrl::db::Query q(db, QStringLiteral("SELECT CP_ID, %1 FROM CRM_CONTACT_PEOPLE WHERE CP_PL_N_USER = :c"
                                        " AND EXISTS (SELECT 1 FROM _PARTNER WHERE N_USER = :c) ORDER BY CP_ID")
                             .arg(contactColumns().join(QStringLiteral(", "))));
    q.bindAll({{"c", code}});
    q.exec();
    QList<ContactPerson> list;
    while (q.next()) {
        ContactPerson p;
        p.id = q.value(0).toInt();
        const QList<QString *> fields = contactFields(p);
        for (int i = 0; i < fields.size(); ++i)
            *fields[i] = q.value(i + 1).toString();
        list.push_back(p);
    }
    return list;
}

int SaveContact(mrl::db::Database db, const QString &code, const ContactPerson &person)
{
    // contactFields hands out writable pointers, which a const person cannot supply, hence the
    // copy.
    ContactPerson copy = person;
    const QList<QString *> fields = contactFields(copy);
    mrl::db::Params params;
    // Values are bound under their column names, which lets the insert and the update below share
    // one parameter set.
    for (int i = 0; i < fields.size(); ++i)
        params.insert(contactColumns()[i], textOrNull(*fields[i]));
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    int id = person.id;
    // An id of 0 marks a new person. For an existing one the code is not used, so saving never
    // moves a person to another organisation.
    if (id == 0) {
        // The partner link is ensured before the insert and within the same transaction, so both
        // are committed together.
        srv::EnsureCrmPartnerLink(db, code);
        QStringList names;
        for (const QString &c : contactColumns())
            names << QLatin1Char(':') + c;
        mrl::db::Query insert(db, QStringLiteral("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, %1) VALUES (:code, %2)")
                                      .arg(contactColumns().join(QStringLiteral(", ")), names.join(QStringLiteral(", "))));
        // Requests the generated key, which is read back after exec and returned to the caller.
        insert.returnId(QStringLiteral("CP_ID"));
        params.insert(QStringLiteral("code"), code);
        insert.bindAll(params);
        insert.exec();
        id = insert.lastInsertId().toInt();
    } else {
        QStringList sets;
        for (const QString &c : contactColumns())
            sets << c + QStringLiteral(" = :") + c;
        params.insert(QStringLiteral("id"), id);
        db.exec(QStringLiteral("UPDATE CRM_CONTACT_PEOPLE SET %1 WHERE CP_ID = :id").arg(sets.join(QStringLiteral(", "))), params);
    }
    tx.commit();
    return id;
}

void DeleteContact(mrl::db::Database db, int id)
{
    db.exec(QStringLiteral("DELETE FROM CRM_CONTACT_PEOPLE WHERE CP_ID = :id"), {{"id", id}});
}

const QStringList &DefaultPositions()
{
    static const QStringList items{"ДИР", "БУХ", "МО1", "МО2", "МО3"};
    return items;
}

QStringList StoredPositions(mrl::db::Database db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT CP_POSITION FROM CRM_CONTACT_PEOPLE WHERE CP_POSITION IS NOT NULL"
                                        " ORDER BY CP_POSITION"));
    q.exec();
    QStringList list;
    while (q.next())
        list << q.value(0).toString();
    return list;
}

const QStringList &PhoneKinds()
{
    static const QStringList items{"Рабочий1", "Рабочий2", "Факс", "Мобильный", "Домашний"};
    return items;
}

// Position "ДИР" with surname X, an empty name and patronymic Y gives "ДИР: X Y". The colon
// appears even when the position is empty.
QString ContactPersonText(const ContactPerson &p)
{
    // Names left empty leave no blanks behind.
    QStringList names;
    for (const QString &n : {p.surname, p.name, p.patronymic})
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    return p.position.trimmed() + QStringLiteral(": ") + names.join(QLatin1Char(' '));
}

QList<Contract> ReadContracts(mrl::db::Database db, const QString &code)
{
    // EXISTS instead of a join keeps a contract with several link rows from appearing more than
    // once. The newest date comes first, and the higher id first within a date.
    mrl::db::Query q(db, QStringLiteral("SELECT D.DG_ID, D.DG_NUMBER, D.DG_DOPNUMBER, D.DG_SPECIAL_MARKS, D.DG_SD_VALUE,"
                                        " D.DG_TD_VALUE, D.DG_DESCR, D.DG_NOTE, D.DG_DATE, D.DG_DATE_BEGIN, D.DG_DATE_END,"
                                        " D.DG_SUM_RUB FROM CRM_DOGOVORS D WHERE EXISTS (SELECT 1 FROM CRM_DOGOVOR_LINKS L"
                                        " WHERE L.DL_DG_ID = D.DG_ID AND L.DL_PL_N_USER = :c) ORDER BY D.DG_DATE DESC, D.DG_ID DESC"));
    q.bindAll({{"c", code}});
    q.exec();
    QList<Contract> list;
    while (q.next()) {
        Contract c;
        c.id = q.value(0).toInt();
        // The seven pointers follow columns 1 to 7 of the query; reordering one side means
        // reordering the other.
        QString *texts[] = {&c.number, &c.extraNumber, &c.marks, &c.status, &c.type, &c.description, &c.note};
        for (int i = 0; i < 7; ++i)
            *texts[i] = q.value(i + 1).toString().trimmed();
        // A null date becomes an invalid QDate and a null sum becomes 0.
        c.date = q.value(8).toDate();
        c.begin = q.value(9).toDate();
        c.end = q.value(10).toDate();
        c.sum = q.value(11).toDouble();
        list.push_back(c);
    }
    return list;
}

// Joined without a separator: "15" and "/2" give "15/2".
QString ContractNumberText(const Contract &contract)
{
    return contract.number + contract.extraNumber;
}

// The match is exact, case included. An unknown or empty code gives None, which OrgCardModeOf
// turns into plain editing.
OrgCardPick OrgCardPickOf(const QString &code)
{
    static const QList<std::pair<QString, OrgCardPick>> codes{
        {"ЧКП", OrgCardPick::ThroughAccepted},     {"ЧКР", OrgCardPick::ThroughReturned},
        {"МОП", OrgCardPick::ResponsibleAccepted}, {"МОР", OrgCardPick::ResponsibleReturned},
        {"ДгП", OrgCardPick::ContractAccepted},    {"ДгР", OrgCardPick::ContractReturned},
        {"ДгА", OrgCardPick::ContractAct},         {"ДгС", OrgCardPick::ContractWorks}};
    for (const auto &[text, pick] : codes)
        if (text == code)
            return pick;
    return OrgCardPick::None;
}

OrgCardMode OrgCardModeOf(OrgCardPick pick)
{
    // Every pick is listed and there is no default, so a compiler with switch warnings can point
    // out a newly added one.
    switch (pick) {
    case OrgCardPick::ThroughAccepted:
    case OrgCardPick::ThroughReturned:
        return OrgCardMode::ChooseThrough;
    case OrgCardPick::ResponsibleAccepted:
    case OrgCardPick::ResponsibleReturned:
        return OrgCardMode::ChooseResponsible;
    case OrgCardPick::ContractAccepted:
    case OrgCardPick::ContractReturned:
    case OrgCardPick::ContractAct:
    case OrgCardPick::ContractWorks:
        return OrgCardMode::ChooseContract;
    case OrgCardPick::None:
        break;
    }
    return OrgCardMode::Edit;
}

QString OrgCardCaption(OrgCardMode mode)
{
    switch (mode) {
    case OrgCardMode::New:
        return QStringLiteral(" Ввод новой организации");
    case OrgCardMode::Edit:
        return QStringLiteral(" Редактирование организации");
    case OrgCardMode::ChooseThrough:
        return QStringLiteral(" Выбор \"Через кого\"");
    case OrgCardMode::ChooseResponsible:
        return QStringLiteral(" Выбор \"Материально-ответственного\"");
    case OrgCardMode::ChooseContract:
        return QStringLiteral(" Выбор договора");
    }
    return {};
}

// Choosing a person leads to tab 1, choosing a contract to tab 2. New and Edit get -1, which is no
// tab index.
int OrgCardModeTab(OrgCardMode mode)
{
    switch (mode) {
    case OrgCardMode::ChooseThrough:
    case OrgCardMode::ChooseResponsible:
        return 1;
    case OrgCardMode::ChooseContract:
        return 2;
    default:
        return -1;
    }
}

// The pick and the person's text are filled for any pick, so the caller has to look at valid
// before using the result.
OrgCardChoice ContactChoice(OrgCardPick pick, const ContactPerson &person)
{
    OrgCardChoice c;
    c.pick = pick;
    c.person = ContactPersonText(person);
    switch (pick) {
    case OrgCardPick::ThroughAccepted:
    case OrgCardPick::ThroughReturned:
        c.valid = true;
        // The "through" picks also carry the id, the document and a basis text with gaps for
        // number and date; the responsible picks pass on the name text alone.
        c.personId = person.id;
        c.document = person.document;
        c.basis = QStringLiteral("по доверенности №   от   г.");
        break;
    case OrgCardPick::ResponsibleAccepted:
    case OrgCardPick::ResponsibleReturned:
        c.valid = true;
        break;
    default:
        break;
    }
    return c;
}

OrgCardChoice ContractChoice(OrgCardPick pick, const Contract &contract)
{
    OrgCardChoice c;
    c.pick = pick;
    // The mode decides here, so a pick added to ChooseContract in OrgCardModeOf is accepted
    // without a change. Other picks return with valid left unset.
    if (OrgCardModeOf(pick) != OrgCardMode::ChooseContract)
        return c;
    c.valid = true;
    c.contractNumber = ContractNumberText(contract);
    c.contractDate = DateText(contract.date);
    return c;
}

} // namespace stockmini
