/*
 * Loads, checks and stores the user's own tab pages in one of three places chosen by a number, and
 * merges them with the standard tabs. Create fills parallel lists of captions and codes,
 * ValidatePage tests a change against them, and Save writes them to the same place. Tabs turns the
 * lists into caption and letter pairs, which both OrganizWindowTabs and DescribeOrganizFilters
 * use. The place number comes from the value store through OrganizPagesKind, and the same number
 * has to go to Create, ValidatePage and Save.
 */
#include "crm/organizations/model/OrganizPageStorage.h"

#include "crm/shell/model/CrmFilterVars.h"
#include "crm/shell/model/CrmSession.h"

#include "client/CrmPartnerTypes.h"
#include "platform/base/IniFile.h"
#include "platform/db/Query.h"

#include <QDir>

namespace crm {

// File names are appended directly to clientDir, here and in Save, so a folder that is not empty
// has to end with a separator.
TOrganizPageStorage TOrganizPageStorage::Create(int kind, const QString &clientDir, mrl::db::Database db)
{
    TOrganizPageStorage s;
    if (kind == 0) {
        const mrl::IniFile file(clientDir + QStringLiteral("CRM/CConfig.ini"));
        // In CConfig.ini the caption is the key and the code its value, as in "Лиды=Л". That is
        // why ValidatePage refuses equal captions for this kind only.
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
        // Splitting an empty string would give a list with one empty caption, so empty text is
        // turned into an empty list first.
        const auto split = [](const QString &text) {
            return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
        };
        s.Labels = split(file.readString(section, QStringLiteral("pages")));
        s.StandardLabels = split(file.readString(section, QStringLiteral("standartPages")));
        // The codes are stored without separators, one character per page: "ЛМ" gives the codes
        // "Л" and "М" for the first two captions.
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

// An index outside the list and a blank caption both fall back to def, so a short or absent
// "standartPages" renames only the tabs it covers.
QString TOrganizPageStorage::GetStandardLabel(int index, const QString &def) const
{
    const QString label = index >= 0 && index < StandardLabels.size() ? StandardLabels[index].trimmed() : QString();
    return label.isEmpty() ? def : label;
}

QList<TOrgTab> TOrganizPageStorage::Tabs() const
{
    QList<TOrgTab> tabs;
    // The shorter list sets the end, and a page whose code is not exactly one character is left
    // out. Three captions with the codes "Л", "" and "М" give two tabs, so a tab's position can
    // differ from its index in Labels.
    for (qsizetype i = 0; i < Codes.size() && i < Labels.size(); ++i)
        if (Codes[i].size() == 1)
            tabs.append({Codes[i][0], Labels[i]});
    return tabs;
}

// The checks run from the simplest to the most specific and the first failure is returned. Name
// and code are trimmed for the tests only; the caller's strings are left as they are.
QString TOrganizPageStorage::ValidatePage(int kind, int index, const QString &name, const QString &code) const
{
    const QString trimmedName = name.trimmed();
    const QString trimmedCode = code.trimmed();
    if (trimmedName.isEmpty())
        return QStringLiteral("Вы не ввели название.");
    if (trimmedCode.isEmpty())
        return QStringLiteral("Вы не ввели код.");
    if (trimmedCode.size() > 1)
        return QStringLiteral("Код должен состоять из одного символа.");
    // This is a substring test, so it means "one of these letters" only because longer codes were
    // refused above. The letters are the codes in OrganizStandardTabs, and the two have to change
    // together.
    bool taken = QStringLiteral("ДКПТЯ").contains(trimmedCode);
    // Skipping the page's own index lets it keep its code when only the name changes. With index
    // -1 no page is skipped.
    for (qsizetype i = 0; i < Codes.size(); ++i)
        taken = taken || (i != index && Codes[i] == trimmedCode);
    if (taken)
        return QStringLiteral("Выбранный код уже используется.");
    // What would split the stored list: the names joined by "," in
    // variraze.ini; a key of the ini file, found without regard to case, in CConfig.ini.
    const QString separators = kind == 1 ? QStringLiteral(",") : kind == 0 ? QStringLiteral("=]") : QString();
    for (const QChar c : separators)
        if (name.contains(c))
            return QStringLiteral("Название закладки не может содержать символ \"%1\".").arg(c);
    if (kind == 0)
        for (qsizetype i = 0; i < Labels.size(); ++i)
            if (i != index && Labels[i].trimmed().compare(trimmedName, Qt::CaseInsensitive) == 0)
                return QStringLiteral("Закладка с таким названием уже есть.");
    return {};
}

void TOrganizPageStorage::Save(int kind, const QString &clientDir, mrl::db::Database db) const
{
    if (kind == 0) {
        // The CRM subfolder may not exist yet, and it has to be there before the file can be
        // written.
        QDir().mkpath(clientDir + QStringLiteral("CRM"));
        mrl::IniFile file(clientDir + QStringLiteral("CRM/CConfig.ini"));
        // Writing alone would only add or replace keys, so a removed or renamed page would stay in
        // the section. Erasing it first makes the file match the lists.
        file.eraseSection(QStringLiteral("pages"));
        // A caption without a matching code is written with an empty value, because value(i)
        // returns an empty string past the end.
        for (qsizetype i = 0; i < Labels.size(); ++i)
            file.writeString(QStringLiteral("pages"), Labels[i], Codes.value(i));
    } else if (kind == 1) {
        if (clientDir.trimmed().isEmpty())
            return;
        mrl::IniFile file(clientDir + QStringLiteral("variraze.ini"));
        file.writeString(QStringLiteral("Organization"), QStringLiteral("pages"), Labels.join(QLatin1Char(',')));
        file.writeString(QStringLiteral("Organization"), QStringLiteral("codpages"), Codes.join(QString()));
    } else if (kind == 2) {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        // Each list becomes one text value in which every line, the last included, ends with CR
        // LF: "Лиды" is stored as "Лиды\r\n". Both rows share the transaction, so captions and
        // codes cannot get out of step.
        for (const auto &[id, lines] : {std::pair{QStringLiteral("PagesLabels"), Labels}, std::pair{QStringLiteral("PagesValues"), Codes}}) {
            QString text;
            for (const QString &line : lines)
                text += line + QStringLiteral("\r\n");
            const mrl::db::Params p{{"id", id}, {"v", text}};
            // An update that touches no row means the row does not exist yet, and only then is it
            // inserted.
            if (db.exec(QStringLiteral("UPDATE CRM_CONFIG SET CG_VALUE = :v WHERE CG_ID = :id"), p) == 0)
                db.exec(QStringLiteral("INSERT INTO CRM_CONFIG (CG_ID, CG_VALUE) VALUES (:id, :v)"), p);
        }
        tx.commit();
    }
}

TOrganizPageStorage DemoOrganizPages()
{
    TOrganizPageStorage pages;
    pages.Labels << QStringLiteral("Лиды");
    pages.Codes << QStringLiteral("Л");
    return pages;
}

// The number of tabs collected so far serves as the index of the standard caption, so the order of
// OrganizStandardTabs has to match that of "standartPages". With the demo page the result is the
// six standard tabs followed by "Лиды" with the code "Л".
QList<TOrganizTab> OrganizWindowTabs(const TOrganizPageStorage &pages)
{
    QList<TOrganizTab> tabs;
    for (const TOrganizTab &t : OrganizStandardTabs())
        tabs.append({pages.GetStandardLabel(int(tabs.size()), t.caption), t.code});
    for (const TOrgTab &t : pages.Tabs())
        tabs.append({t.caption, QString(t.letter)});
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
    // Without an active OrgMORG filter the description gets an empty tab list, which saves reading
    // a file or the database.
    if (const tvrx::TVar *tab = session.Otbors().Var("OrgMORG"); tab && tab->Active())
        tabs = TOrganizPageStorage::Create(OrganizPagesKind(session.Store()), session.ClientDir(), session.Db()).Tabs();
    return DescribeActiveOtbors(filters, tabs);
}

} // namespace crm
