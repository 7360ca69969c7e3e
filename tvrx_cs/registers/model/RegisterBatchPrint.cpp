#include "tvrx_cs/registers/model/RegisterBatchPrint.h"

#include "tvrx_cs/printforms/model/PrintFormList.h"

#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace tvrx {

bool TRegisterPacketMarkers::HasPackets(int page, const QString &autoByOrg)
{
    if (m_changes != PrintFormListChanges()) {
        m_changes = PrintFormListChanges();
        m_known.clear();
    }
    const auto known = m_known.constFind(page);
    if (known != m_known.constEnd())
        return *known;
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
    static TRegisterPacketMarkers markers;
    return markers;
}

QString PacketOrganisation(const QString &formText, const QString &autoByOrg, const QString &code,
                           const QString &name)
{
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
        if (row == 0 && count > 1 && !askContinue())
            break;
    }
    return printed;
}

int AssignTaxInvoiceNumber(mrl::db::Database db, int unicum, const QDate &date)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query doc(db, QStringLiteral("SELECT ID_SCLAD, MY_ORGANIZ FROM SCL_NAKL WHERE UNICUM_NUM = :id"));
    doc.bind(QStringLiteral("id"), unicum);
    doc.exec();
    if (!doc.next())
        throw mrl::Error(QStringLiteral("Документ %1 не найден").arg(unicum));
    const int warehouse = doc.isNull(0) ? 0 : doc.value(0).toInt();
    const QString org = doc.value(1).toString();
    const auto nsf = [&](int mode, int number) {
        return mrl::db::callProcedure(db, QStringLiteral("I_NSF_GET_NEW"),
                                      {{"@id_sclad", warehouse}, {"@method", 0}, {"@mode", mode}, {"@nsf", number}, {"@org", org}})
            .output(QStringLiteral("@nsf"))
            .toInt();
    };
    const int number = nsf(0, 0);
    nsf(2, number);
    if (mrl::db::callProcedure(db, QStringLiteral("I_SET_NSF_DOC"),
                               {{"unicum_num", unicum}, {"nsf", QString::number(number)}, {"sch_date", date}})
            .output(QStringLiteral("rows"))
            .toInt() != 1)
        throw mrl::Error(QStringLiteral("Документ %1 не найден").arg(unicum));
    tx.commit();
    return number;
}

void AppendAddLetReePrn(mrl::db::Database db, int unicum, const QString &text)
{
    if (text.isEmpty())
        return;
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query doc(db, QStringLiteral("SELECT L_CP2_PLAT FROM SCL_NAKL WHERE UNICUM_NUM = :id"));
    doc.bind(QStringLiteral("id"), unicum);
    doc.exec();
    if (!doc.next())
        return;
    const QString was = doc.value(0).toString();
    if (was.endsWith(text))
        return;
    mrl::db::Query set(db, QStringLiteral("UPDATE SCL_NAKL SET L_CP2_PLAT = :t WHERE UNICUM_NUM = :id"));
    set.bind(QStringLiteral("t"), was + text);
    set.bind(QStringLiteral("id"), unicum);
    set.exec();
    tx.commit();
}

TRegisterCellQueries RegisterCellQueries(const mrl::db::SqlFilter &filter, bool archive, const mrl::db::Dialect &dialect)
{
    TRegisterCellQueries q;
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
