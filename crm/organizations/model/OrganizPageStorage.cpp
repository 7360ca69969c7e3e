#include "crm/organizations/model/OrganizPageStorage.h"

#include "crm/shell/model/CrmFilterVars.h"
#include "crm/shell/model/CrmSession.h"

#include "client/CrmPartnerTypes.h"
#include "platform/base/IniFile.h"

namespace crm {

TOrganizPageStorage TOrganizPageStorage::Create(int kind, const QString &clientDir, mrl::db::Database db)
{
    TOrganizPageStorage s;
    if (kind == 0) {
        const mrl::IniFile file(clientDir + QStringLiteral("CRM/CConfig.ini"));
        for (const QString &name : file.readSection(QStringLiteral("pages"))) {
            s.Labels << name;
            s.Codes << file.readString(QStringLiteral("pages"), name);
        }
    } else if (kind == 1) {
        // Without a client folder there is no variraze.ini to read.
        if (clientDir.trimmed().isEmpty())
            return s;
        const mrl::IniFile file(clientDir + QStringLiteral("variraze.ini"));
        const QString section = QStringLiteral("Organization");
        const auto split = [](const QString &text) {
            return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
        };
        s.Labels = split(file.readString(section, QStringLiteral("pages")));
        s.StandardLabels = split(file.readString(section, QStringLiteral("standartPages")));
        for (const QChar c : file.readString(section, QStringLiteral("codpages")))
            s.Codes << QString(c);
    } else if (kind == 2) {
        QString letters;
        tvrx::ReadCrmPartnerTypes(db, s.Labels, letters);
        for (const QChar c : letters)
            s.Codes << QString(c);
    }
    return s;
}

QString TOrganizPageStorage::GetStandardLabel(int index, const QString &def) const
{
    const QString label = index >= 0 && index < StandardLabels.size() ? StandardLabels[index].trimmed() : QString();
    return label.isEmpty() ? def : label;
}

QList<TOrgTab> TOrganizPageStorage::Tabs() const
{
    QList<TOrgTab> tabs;
    for (qsizetype i = 0; i < Codes.size() && i < Labels.size(); ++i)
        if (Codes[i].size() == 1)
            tabs.append({Codes[i][0], Labels[i]});
    return tabs;
}

int OrganizPagesKind(tvrx::TValueStore &store)
{
    return tvrx::TIniStorage(store, QStringLiteral("TfOrganiz")).ReadInteger(QStringLiteral("SavePages"), 0);
}

QString DescribeOrganizFilters(TCrmSession &session, const tvrx::TVarList &filters)
{
    // The pages are read only when a tab is in force that might be one.
    QList<TOrgTab> tabs;
    if (const tvrx::TVar *tab = session.Otbors().Var("OrgMORG"); tab && tab->Active())
        tabs = TOrganizPageStorage::Create(OrganizPagesKind(session.Store()), session.ClientDir(), session.Db()).Tabs();
    return DescribeActiveOtbors(filters, tabs);
}

} // namespace crm
