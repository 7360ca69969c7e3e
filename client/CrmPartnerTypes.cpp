/*
 * Reads the partner types, as parallel names and letters, from the CRM configuration table and
 * rewrites the _PARTNER_TYPES table from a list of pairs.
 */
#include "client/CrmPartnerTypes.h"

#include "platform/db/Catalogue.h"

namespace tvrx {

bool ReadCrmPartnerTypes(mrl::db::Database db, QStringList &names, QString &letters)
{
    // Without the table the answer is false and both outputs keep their former contents.
    if (!db.catalogue().tableExists(QStringLiteral("CRM_CONFIG")))
        return false;
    // Fetches one setting and splits it into lines, trimmed and with carriage returns and blank
    // lines dropped, so positions count only lines with text.
    auto lines = [&db](const char *id) {
        QStringList out;
        const QString text = db.scalar(QStringLiteral("SELECT CG_VALUE FROM CRM_CONFIG WHERE CG_ID = :id"), {{"id", QLatin1String(id)}})
                                 .toString();
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const QString value = QString(line).remove(QLatin1Char('\r')).trimmed();
            if (!value.isEmpty())
                out << value;
        }
        return out;
    };
    names = lines("PagesLabels");
    letters.clear();
    // One letter a type; a line without one ends the list.
    for (const QString &value : lines("PagesValues"))
        letters += value.left(1);
    // Names and letters pair up by position, so surplus names are cut: five labels and three
    // letters leave three names.
    names = names.mid(0, letters.size());
    return true;
}

void ResetPartnerTypes(mrl::db::Database db, const QList<std::pair<QString, QString>> &rows)
{
    // Delete and inserts share one transaction, with the commit last, so the old types are not
    // given up until each new row is in.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("DELETE FROM _PARTNER_TYPES"));
    for (const auto &[letter, name] : rows)
        db.exec(QStringLiteral("INSERT INTO _PARTNER_TYPES (_TYPES, _DESCR) VALUES (:t, :d)"),
                {{"t", letter.isEmpty() ? QStringLiteral("") : letter}, {"d", name}});
    tx.commit();
}

} // namespace tvrx
