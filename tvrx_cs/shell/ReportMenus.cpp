#include "tvrx_cs/shell/ReportMenus.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Db.h"
#include "client/ConfigType.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "client/LocalTables.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"
#include "client/RightsModel.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/model/MainMenuDefinition.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QStringDecoder>

namespace tvrx {

namespace {

const char kReportPath[] = "reportPath";

void runCatalogueReport(int reportId)
{
    try {
        RunMenuOperation(QStringLiteral("RunCatalogueReport"), {MainForm(), nullptr, {reportId}});
    } catch (...) {
        if (MainForm())
            MainForm()->HandleException(std::current_exception());
    }
}

void printLocalReport(QAction *action)
{
    try {
        const QString path = GetReportFilePath(action->property(kReportPath).toString());
        RunMenuOperation(QStringLiteral("PrintCurrentDocument"), {MainForm(), action, {0, path}});
    } catch (...) {
        if (MainForm())
            MainForm()->HandleException(std::current_exception());
    }
}

} // namespace

QList<TLocalReportEntry> ReadLocalReports(const mrl::db::Database &local)
{
    QList<TLocalReportEntry> list;
    mrl::db::Query q(local, QStringLiteral("SELECT DESCRIPTION, PATH FROM REP_TBL WHERE REPORTTYPE = :type"
                                           " ORDER BY REPORTTYPE, RECNO"));
    q.bind(QStringLiteral("type"), 0);
    q.exec();
    while (q.next())
        list.append({q.value(QStringLiteral("DESCRIPTION")).toString().trimmed(),
                     q.value(QStringLiteral("PATH")).toString().trimmed()});
    return list;
}

TReportCatalogue SessionReportCatalogue()
{
    const mrl::db::Database main = mrl::db::Database::find(TDataModuleMain::MainDatabaseName);
    const TRightsModel rights(main);
    return TReportCatalogue(main, rights.CurrentGroupIds(), rights.IsOwnerOrSuperuser());
}

bool FillMyReportsMenu(QMenu *menu, bool showLocal, const QList<TLocalReportEntry> &local,
                       const QList<TReportMenuEntry> &catalogue)
{
    for (QAction *action : menu->actions()) {
        menu->removeAction(action);
        if (action->parent() == menu)
            delete action;
    }
    if (showLocal) {
        for (const TLocalReportEntry &entry : local) {
            QAction *action = menu->addAction(entry.description);
            action->setProperty(kReportPath, entry.path);
            QObject::connect(action, &QAction::triggered, action, [action] { printLocalReport(action); });
        }
    }
    BuildReportMenu(menu, catalogue, true, runCatalogueReport);
    return !menu->isEmpty();
}

bool ShowsLocalReports(const TSaveConfig &common)
{
    return common.ReadBool(QStringLiteral("mmrpts"), true);
}

void RebuildMyReportsMenu(TForm512 &form)
{
    QMenu *menu = form.menu(QStringLiteral("MyReports"));
    if (!menu)
        return;
    const bool showLocal = ShowsLocalReports(TSaveConfig::Create(DestWorkstation, QStringLiteral("common")));
    QList<TLocalReportEntry> local;
    if (showLocal)
        local = ReadLocalReports(OpenLocalDatabase(Config().clientFolder, QString::fromLatin1(ClientLocalAlias)));
    QList<TReportMenuEntry> catalogue;
    if (!mrl::db::Database::find(TDataModuleMain::MainDatabaseName).isNull())
        catalogue = SessionReportCatalogue().ReadMenu(1);
    menu->menuAction()->setVisible(FillMyReportsMenu(menu, showLocal, local, catalogue));
}

QString GetReportFilePath(const QString &path)
{
    if (path.isEmpty() || path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return path;
    return QDir(Config().reportFolder).filePath(path);
}

void RunGeneratedReports(TForm512 &form)
{
    if (form.designerMode())
        return;
    // The chooser answers {tab, file name}; a tab of -1 when cancelled.
    const QVariantList chosen =
        RunMenuOperation(QStringLiteral("SelectGeneratedReport"), {&form, form.menuItem(QStringLiteral("execsmith")), {}})
            .toList();
    try {
        const int tab = chosen.value(0, -1).toInt();
        if (tab >= 0)
            RunMenuOperation(QStringLiteral("PrintCurrentDocument"),
                             {&form, nullptr, {tab, GetReportFilePath(chosen.value(1).toString())}});
    } catch (...) {
        RebuildMyReportsMenu(form);
        throw;
    }
    RebuildMyReportsMenu(form);
}

QString MenuLanguageFilePath(int n)
{
    return mrl::folders::programFolder() + QStringLiteral("lang_%1.mnu").arg(n);
}

namespace {

void restoreDesignedCaptions(TForm512 &form)
{
    WalkFormResourceCaptions([&form](const QString &name, const QString &caption) {
        if (QAction *item = form.menuItem(name))
            item->setText(caption);
    });
}

} // namespace

void SetMenuLanguage(TForm512 &form, int n)
{
    if (n <= 0) {
        restoreDesignedCaptions(form);
        return;
    }
    if (!LoadMenuCaptions(form, MenuLanguageFilePath(n))) {
        restoreDesignedCaptions(form);
        MessageDlg(QStringLiteral("Требуемый язык меню не поддерживается. Будет установлен русский"),
                   TMsgKind::Information, QMessageBox::Ok);
    }
}

bool LoadMenuCaptions(TForm512 &form, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QStringDecoder decoder("windows-1251");
    const QString text = decoder.decode(file.readAll());
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        QString caption = line.mid(eq + 1);
        if (caption.endsWith(QLatin1Char('\r')))
            caption.chop(1);
        // Only the items of the window's own menus; items made at run time
        // keep their captions.
        const QString name = line.left(eq).trimmed();
        bool designed = false;
        for (const TMenuItemDef &def : MainMenuDefinition())
            if (def.kind != TMenuKind::Popup && name.compare(QString::fromUtf8(def.name), Qt::CaseInsensitive) == 0)
                designed = true;
        if (!designed)
            continue;
        if (QAction *item = form.menuItem(name))
            item->setText(caption);
    }
    return true;
}

} // namespace tvrx
