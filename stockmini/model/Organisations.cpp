/*
 * Reads counterparties from _PARTNER with plain SELECTs and hands each change to a server
 * procedure, so the rules on saving, deleting and marking the own firm are applied there. The
 * directory page takes a query from OrganisationsQuery, while the card works through
 * ReadOrganisation and SaveOrganisation. The type letters in the two lists tie both to the
 * MY_ORGANIZ column.
 */
#include "stockmini/model/Organisations.h"

#include "stockmini/model/CommonRoutines.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/SqlError.h"
#include "server/crm/MainContract.h"
#include "server/partners/PartnerProcedures.h"
#include "platform/db/Query.h"

namespace stockmini {

const QList<OrgTab> &OrgTabs()
{
    static const QList<OrgTab> tabs{{QStringLiteral("Все"), {}},
                                    {QStringLiteral("Партнеры"), QStringLiteral("П")},
                                    {QStringLiteral("Дилеры"), QStringLiteral("Д")},
                                    {QStringLiteral("Поклажедатели"), QStringLiteral("Т")},
                                    {QStringLiteral("Покупатели "), QStringLiteral("К")},
                                    {QStringLiteral("Мои фирмы"), QStringLiteral("Я")}};
    return tabs;
}

const QList<OrgTab> &OrgCardTypes()
{
    // The letter is what gets stored, so the captions may differ from the tabs': 'Т' is
    // "Поклажедатели" there and "Поставщики" here. 'Н' has no tab of its own, which leaves such
    // rows visible under "Все" alone.
    static const QList<OrgTab> types{{QStringLiteral("Партнеры"), QStringLiteral("П")},
                                     {QStringLiteral("Дилеры"), QStringLiteral("Д")},
                                     {QStringLiteral("Поставщики"), QStringLiteral("Т")},
                                     {QStringLiteral("Покупатели"), QStringLiteral("К")},
                                     {QStringLiteral("Мои фирмы"), QStringLiteral("Я")},
                                     {QStringLiteral("Отсутствует"), QStringLiteral("Н")}};
    return types;
}

GoodsQuery OrganisationsQuery(int tab)
{
    GoodsQuery q;
    q.columns = QStringList{"N_USER",    "NAME_USER",  "ADRES_USER", "TEL1_USER", "TEL2_USER",
                            "FAX_USER",  "PST_B_USER", "KPP",        "MY_ORGANIZ", "INDEX_USER"};
    q.sql = QStringLiteral("SELECT %1 FROM _PARTNER").arg(q.columns.join(QStringLiteral(", ")));
    // value() gives an empty OrgTab for an index outside the list, so an unknown tab, like tab 0,
    // lists all the rows. Tab 2 adds the MY_ORGANIZ condition with "Д" bound to :t.
    const QString letter = OrgTabs().value(tab).letter;
    if (!letter.isEmpty()) {
        q.sql += QStringLiteral(" WHERE MY_ORGANIZ = :t");
        q.params.insert(QStringLiteral("t"), letter);
    }
    q.sql += QStringLiteral(" ORDER BY N_USER");
    return q;
}

void DeleteOrganisation(mrl::db::Database db, const QString &code)
{
    mrl::db::callProcedure(db, QStringLiteral("MRL_PARTNER_DELETE"), {{"@N_USER", code}, {"@REFUSE_USED", true}});
}

void SetOwnFirm(mrl::db::Database db, const QString &code)
{
    mrl::db::callProcedure(db, QStringLiteral("MRL_PARTNER_SET_OWN_FIRM"), {{"@N_USER", code}});
}

std::optional<OrgCard> ReadOrganisation(mrl::db::Database db, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER, NAME_USER, MY_ORGANIZ, ADRES_USER, TEL1_USER, TEL2_USER, FAX_USER,"
                                        " PST_B_USER, KPP FROM _PARTNER WHERE N_USER = :c"));
    q.bindAll({{"c", code}});
    q.exec();
    if (!q.next())
        return std::nullopt;
    OrgCard c;
    // The pointers follow the order of the SELECT list above. A column added or moved there needs
    // the same change here and in the loop's bound of 9.
    QString *fields[] = {&c.code, &c.name, &c.type, &c.address, &c.phone1, &c.phone2, &c.fax, &c.inn, &c.kpp};
    for (int i = 0; i < 9; ++i)
        *fields[i] = q.value(i).toString().trimmed();
    return c;
}

QString SaveOrganisation(mrl::db::Database db, const OrgCard &card, bool isNew)
{
    // The code as the server will store it, so a taken one is found whatever its case.
    const QString code = srv::NormalizePartnerCode(card.code);
    const QString taken = QStringLiteral("Такой код уже существует в базе, введите другой.");
    // An early check that spares the procedure call in the common case. It can't exclude a row
    // stored between this read and the save, which is what the UniqueKey branch below answers with
    // the same text.
    if (isNew && ReadOrganisation(db, code))
        throw mrl::Error(taken);
    const QString type = card.type.isEmpty() ? QStringLiteral("Н") : card.type;
    mrl::db::ProcResult r;
    try {
        r = mrl::db::callProcedure(
        db, QStringLiteral("MRL_PARTNER_SAVE"),
        {{"@OLD_N_USER", isNew ? QString() : code}, {"@N_USER", code},       {"@NAME_USER", card.name},
         {"@MY_ORGANIZ", type},                     {"@ADRES_USER", card.address}, {"@TEL1_USER", card.phone1},
         {"@TEL2_USER", card.phone2},               {"@FAX_USER", card.fax},       {"@PST_B_USER", card.inn},
         {"@KPP", card.kpp}});
    } catch (const mrl::db::SqlError &e) {
        // Another workstation stored the code meanwhile.
        if (isNew && e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw mrl::Error(taken);
        throw;
    }
    // The procedure's own output wins over the code computed here, and the normalised code stands
    // in when no such output came back.
    const QVariant stored = r.output(QStringLiteral("N_USER"));
    return stored.isValid() ? stored.toString() : code;
}

MainContract FindMainContract(mrl::db::Database db, const QString &code)
{
    const srv::MainContract c = srv::FindMainContract(db, code);
    return {c.number, DateText(c.date)};
}

} // namespace stockmini
