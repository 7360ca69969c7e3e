/*
 * Shows the organisations of one kind as an editable list and turns its inserts, changes and
 * deletes into procedure calls. The constructor prepares the query and its hooks without opening
 * it; ShowKind has to come first, since it sets both the query's parameter and m_kind, the kind a
 * new row is saved with. The hooks capture this, so the object must stay at its address while the
 * list is in use.
 */
#include "orders/directories/model/Partners.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/ProcedureClient.h"

namespace orders {

namespace {

const struct {
    const char *field, *caption;
} kColumns[] = {{"N_USER", "Кр.имя"},  {"NAME_USER", "Имя организации"}, {"ADRES_USER", "Адрес"}, {"PST_B_USER", "ИНН"},
                {"KPP", "КПП"},        {"EMAIL_USER", "Эл.почта"},        {"REGIS_USER", "Рег.номер"}};

} // namespace

TPartnersList::TPartnersList(mrl::db::Database db) : m_db(db)
{
    m_list = std::make_unique<tvrx::TUpdatedADOQuery>(
        db, QStringLiteral("SELECT N_USER, NAME_USER, ADRES_USER, PST_B_USER, KPP, EMAIL_USER, REGIS_USER FROM _PARTNER"
                           " WHERE MY_ORGANIZ = :kind ORDER BY NAME_USER"));
    // Shared by insert and modify; both checks throw before the procedure is called, so a row
    // without its code or name is not sent.
    const auto params = [this](mrl::data::RowUpdate &u, bool adding) {
        const QString code = u.newValue(QStringLiteral("N_USER")).toString().trimmed().toUpper();
        if (code.isEmpty())
            throw mrl::Error(QStringLiteral("Не заполнено поле \"Кр.имя\""));
        if (u.newValue(QStringLiteral("NAME_USER")).toString().trimmed().isEmpty())
            throw mrl::Error(QStringLiteral("Не заполнено поле \"Имя организации\""));
        // A change is keyed by the code the row had before the edit, whatever was typed over it; a
        // null REGIS_USER goes as 0.
        mrl::db::Params p{{"@OLD_N_USER", adding ? QString() : u.oldValue(QStringLiteral("N_USER")).toString()},
                          {"@N_USER", adding ? code : u.oldValue(QStringLiteral("N_USER")).toString()},
                          {"@REGIS_USER", u.newValue(QStringLiteral("REGIS_USER")).isNull() ? QVariant(0) : u.newValue(QStringLiteral("REGIS_USER"))}};
        for (const char *column : {"NAME_USER", "ADRES_USER", "PST_B_USER", "KPP", "EMAIL_USER"})
            p.insert(QLatin1Char('@') + QLatin1String(column), u.newValue(QLatin1String(column)).toString());
        if (adding) {
            // Read when the row is posted, so it is the kind last shown.
            p.insert(QStringLiteral("@MY_ORGANIZ"), m_kind);
            p.insert(QStringLiteral("@REALIZ"), true);
            p.insert(QStringLiteral("@DOLG"), 0);
            p.insert(QStringLiteral("@SCM_PARTNER"), true);
        }
        mrl::db::callProcedure(m_db, QStringLiteral("MRL_PARTNER_SAVE"), p);
        // Puts the stored code into the row: a new " новый " becomes "НОВЫЙ", and an existing code
        // edited to another one returns to what it was.
        u.setNewValue(QStringLiteral("N_USER"), adding ? code : u.oldValue(QStringLiteral("N_USER")));
    };
    m_list->Hooks().onInsert = [params](mrl::data::RowUpdate &u) { params(u, true); };
    m_list->Hooks().onModify = [params](mrl::data::RowUpdate &u) { params(u, false); };
    m_list->Hooks().onDelete = [this](mrl::data::RowUpdate &u) {
        mrl::db::callProcedure(m_db, QStringLiteral("MRL_PARTNER_DELETE"), {{"@N_USER", u.oldValue(QStringLiteral("N_USER"))}});
    };
}

void TPartnersList::ShowKind(int tab)
{
    static const QString kinds[] = {QStringLiteral("Т"), QStringLiteral("К"), QStringLiteral("Ъ")};
    // Tabs out of range go to the nearest end: -1 gives "Т", 7 gives "Ъ".
    m_kind = kinds[std::clamp(tab, 0, 2)];
    m_list->close();
    m_list->setParam(QStringLiteral("kind"), m_kind);
    m_list->open();
    for (const auto &c : kColumns)
        m_list->fieldByName(QLatin1String(c.field)).setDisplayLabel(QString::fromUtf8(c.caption));
}

} // namespace orders
