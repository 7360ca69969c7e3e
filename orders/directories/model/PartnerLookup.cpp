/*
 * Keeps one select of _partner left joined to scm_partner and answers which party the current row
 * is, where a party's row is and what it is called. A party is matched by par_id when it has one,
 * otherwise by n_user. Conditions edit the SQL text before opening; the lookups read the opened
 * rows and give false, a null party or an empty name while closed.
 */
#include "orders/directories/model/PartnerLookup.h"

#include "platform/data/Field.h"

namespace orders {

namespace {
// BaseSql appends this exact text and AddWhere searches for it, so both must use the one constant.
const QString kOrderLine = QStringLiteral("\norder by name_user");
}

QString TLookupPartners::BaseSql()
{
    return QStringLiteral("select par_id, n_user, name_user from _partner left join scm_partner on par_nuser = n_user") + kOrderLine;
}

TLookupPartners::TLookupPartners(mrl::db::Database db, QObject *parent) : SqlDataSet(db, BaseSql(), parent)
{
    setReadOnly(true);
    hooks.afterOpen = [](mrl::data::DataSet &d) {
        d.fieldByName(QStringLiteral("par_id")).setVisible(false);
        d.fieldByName(QStringLiteral("n_user")).setDisplayLabel(QStringLiteral("Кр. имя"));
        d.fieldByName(QStringLiteral("name_user")).setDisplayLabel(QStringLiteral("Наименование"));
    };
}

// Takes one call per lookup: each call writes its own "where", so several conditions go in
// together, joined by "and".
void TLookupPartners::AddWhere(const QString &condition)
{
    QString text = sql();
    const qsizetype at = text.lastIndexOf(kOrderLine);
    text.insert(at < 0 ? text.size() : at, QStringLiteral("\nwhere ") + condition);
    setSql(text);
}

bool TLookupPartners::LocateParty(const TPartyRef &party)
{
    if (!isActive())
        return false;
    // A par_id that finds nothing does not fall back to the code.
    if (party.parId > 0)
        return locate(QStringLiteral("par_id"), party.parId);
    if (party.code.isEmpty())
        return false;
    return locate(QStringLiteral("n_user"), party.code);
}

TPartyRef TLookupPartners::CurrentParty() const
{
    if (!isActive() || isEmpty())
        return {};
    const QVariant id = fieldByName(QStringLiteral("par_id")).value();
    // The left join's null par_id becomes 0, which leaves the code as the party's key.
    return {id.isNull() ? 0 : id.toLongLong(), fieldByName(QStringLiteral("n_user")).asString().trimmed()};
}

QString TLookupPartners::NameOf(const TPartyRef &party) const
{
    if (!isActive() || party.isNull())
        return {};
    const int idSlot = fieldByName(QStringLiteral("par_id")).slot();
    const int codeSlot = fieldByName(QStringLiteral("n_user")).slot();
    const int nameSlot = fieldByName(QStringLiteral("name_user")).slot();
    // Scans the rows by slot instead of locating, so the current row stays where it is.
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant id = rowValue(row, idSlot);
        if (party.parId > 0 ? (!id.isNull() && id.toLongLong() == party.parId)
                            : rowValue(row, codeSlot).toString().trimmed() == party.code)
            return rowValue(row, nameSlot).toString();
    }
    return {};
}

TLookupTransporter::TLookupTransporter(mrl::db::Database db, QObject *parent) : TLookupPartners(db, parent)
{
    AddWhere(QStringLiteral("my_organiz='Ъ'"));
}

QString SuppliersWithArticlesSql()
{
    // With distinct a supplier is listed once however many articles it has.
    return QStringLiteral("select distinct sam_prv_id, n_user, name_user from scm_artcmap"
                          " join scm_partner on sam_prv_id = par_id join _partner on par_nuser = n_user"
                          " order by name_user");
}

} // namespace orders
