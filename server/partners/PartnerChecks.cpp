/*
 * Looks for requisites that are already taken, using counting and single-value queries.
 * Placeholders are generated for a list of any length, and the dialect supplies the SQL that
 * differs between databases.
 */
#include "server/partners/PartnerChecks.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace srv {

QString FindOrgWithSamePhone(mrl::db::Database db, const QStringList &phones, const QString &code)
{
    QStringList names;
    mrl::db::Params params{{"code", code}};
    for (const QString &phone : phones) {
        if (phone.trimmed().isEmpty())
            continue;
        // Numbered by the names kept so far, so skipped phones leave no gaps: a blank, a phone and
        // a blank give just :ph0. The phone is bound untrimmed, and its key drops the colon.
        names << QStringLiteral(":ph%1").arg(names.size());
        params.insert(names.last().mid(1), phone);
    }
    if (names.isEmpty())
        return {};
    const QString list = names.join(QLatin1Char(','));
    const QString limit = db.dialect().limit(1);
    QString found = db.scalar(QStringLiteral("SELECT N_USER FROM _PARTNER WHERE (TEL1_USER IN (%1) OR TEL2_USER IN (%1) OR "
                                             "FAX_USER IN (%1)) AND N_USER <> :code ORDER BY N_USER %2")
                                  .arg(list, limit),
                              params)
                        .toString();
    // Payer rows are searched only when no partner card matched.
    if (found.isEmpty())
        found = db.scalar(QStringLiteral("SELECT N_USER FROM _PARTNER_PL WHERE TELEFON IN (%1) AND N_USER <> :code ORDER BY N_USER %2")
                              .arg(list, limit),
                          params)
                    .toString();
    return found;
}

// Counts stored rows, including one being edited. A NULL code never matches.
int CountPayerUnicCode(mrl::db::Database db, const QString &code, const QString &unicCode)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM _PARTNER_PL WHERE N_USER = :code AND %1 = :unic")
                         .arg(db.dialect().upper(QStringLiteral("UNIC_CODE"))),
                     {{"code", code}, {"unic", unicCode.toUpper()}})
        .toInt();
}

} // namespace srv
