/*
 * Supports printing documents straight from the register: it finds out whether a page has
 * print-form lists, picks the list sections for a document and steps through the rows.
 * PacketOrganisation yields the organisation that PacketSections then turns into an ordered list
 * of sections. The remaining functions reach the database through stored procedures or build the
 * statements for the register's own forms.
 */
#include "tvrx_cs/registers/model/RegisterBatchPrint.h"

#include "tvrx_cs/printforms/model/PrintFormList.h"

#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace tvrx {

bool TRegisterPacketMarkers::HasPackets(int page, const QString &autoByOrg)
{
    // A different change counter means some list was saved, so the answers for all pages are
    // forgotten, not just this page's.
    if (m_changes != PrintFormListChanges()) {
        m_changes = PrintFormListChanges();
        m_known.clear();
    }
    const auto known = m_known.constFind(page);
    if (known != m_known.constEnd())
        return *known;
    // A page without a section has no lists; this answer is not stored.
    const QString section = RegisterPrintListSection(page);
    if (section.isEmpty())
        return false;
    const QString first = TSaveConfig::Create(DestWorkstation, section).ReadString(QStringLiteral("rname1"), QString());
    const bool has = !first.isEmpty() || !autoByOrg.isEmpty();
    m_known.insert(page, has);
    return has;
}

TRegisterPacketMarkers &RegisterPacketMarkers()
{
    // Created at the first call and shared by all callers, so a Reset through it affects each of
    // them.
    static TRegisterPacketMarkers markers;
    return markers;
}

QString PacketOrganisation(const QString &formText, const QString &autoByOrg, const QString &code,
                           const QString &name)
{
    // Brackets win over autoByOrg: "[ Abc ]" gives "Abc", and "[]" gives an empty text even when
    // autoByOrg is "1" or "2".
    const QString t = formText.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    if (autoByOrg == QLatin1String("1"))
        return code.trimmed();
    if (autoByOrg == QLatin1String("2"))
        return name.trimmed();
    return {};
}

QStringList PacketSections(const QString &organisation, const QString &defaultOrganisation,
                           const QString &kindSection)
{
    QStringList sections;
    // Without an organisation the default one is not tried either, and only the kind's section
    // remains. With organisation A and default B the order is A, B, kind.
    if (!organisation.isEmpty()) {
        for (const QString &org : {organisation, defaultOrganisation.trimmed()})
            if (!org.isEmpty())
                sections << OrgPrintListSection(org, kindSection);
    }
    sections << kindSection;
    return sections;
}

int PrintAllRows(int count, const std::function<void(int row)> &print, const std::function<bool()> &askContinue)
{
    int printed = 0;
    for (int row = 0; row < count; ++row) {
        print(row);
        ++printed;
        // The question comes after the first print, so the user can judge a real sheet. With 5
        // rows and a refusal the result is 1; a single row is printed without asking.
        if (row == 0 && count > 1 && !askContinue())
            break;
    }
    return printed;
}

int AssignTaxInvoiceNumber(mrl::db::Database db, int unicum, const QDate &date)
{
    return mrl::db::callProcedure(db, QStringLiteral("I_ASSIGN_NSF_DOC"), {{"unicum_num", unicum}, {"sch_date", date}})
        .output(QStringLiteral("nsf"))
        .toInt();
}

void AppendAddLetReePrn(mrl::db::Database db, int unicum, const QString &text)
{
    // An empty text makes no database call.
    if (!text.isEmpty())
        mrl::db::callProcedure(db, QStringLiteral("I_APPEND_DOC_INFO"), {{"unicum_num", unicum}, {"text", text}});
}

TRegisterCellQueries RegisterCellQueries(const mrl::db::SqlFilter &filter, bool archive, const mrl::db::Dialect &dialect)
{
    TRegisterCellQueries q;
    // The archive table gets the same alias scl_nakl, so filter text that names columns by it
    // works for both tables. whereClause also fills q.params, which must be bound when headerSql
    // runs.
    q.headerSql = QStringLiteral("SELECT scl_nakl.* FROM %1 scl_nakl").arg(archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL"))
                  + filter.joinText() + filter.whereClause(dialect, q.params) + filter.orderClause();
    q.linesSql = QStringLiteral("SELECT * FROM %1 WHERE UNICUM_NUM = :unicum_num ORDER BY NUM_PREDMT")
                     .arg(archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE"));
    return q;
}

bool SiteProcedureRegistered(const QString &name)
{
    return mrl::db::procedureInstalled(name);
}

} // namespace tvrx
