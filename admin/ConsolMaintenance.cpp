#include "admin/ConsolMaintenance.h"

#include "admin/ConsolDialogs.h"
#include "admin/FrmConsol.h"
#include "admin/model/AdminScripts.h"
#include "admin/model/Maintenance.h"

#include "clientui/MessageDlg.h"
#include "platform/ui/FolderBrowser.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include <memory>

namespace admin {

namespace {

class TConsolMaintenanceUi : public IMaintenanceUi {
public:
    explicit TConsolMaintenanceUi(TFrmConsol &window) : m_window(window) {}

    std::optional<QString> AskNewDatabaseName() override
    {
        QString name;
        if (!admin::AskNewDatabaseName(name))
            return std::nullopt;
        return name;
    }
    std::optional<QString> AskReplaceScenario(const QString &database, const QString &scenarioFile) override
    {
        TFrmnewbase dialog(&m_window);
        SetupReplaceDialog(dialog, database, scenarioFile);
        if (tvrx::ExecModal(dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.scenarioFile;
    }
    bool Confirm(const QString &text) override { return ConsolConfirm(text); }
    bool AskOkCancel(const QString &text) override
    {
        return tvrx::MessageDlg(text, tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    }
    void InformYes(const QString &text) override
    {
        tvrx::MessageDlg(text, tvrx::TMsgKind::Information, QMessageBox::Yes);
    }
    void Inform(const QString &text) override { ConsolInform(text); }
    void ShowResult(const QString &caption, const QStringList &messages) override
    {
        ShowResultWindow(caption, messages);
    }
    std::optional<QString> ChooseFile(bool schemaFile) override
    {
        const QStringList filters = {QStringLiteral("Файл команд SQL (*.sql)"), QStringLiteral("Файл схемы SCM (*.scm)"),
                                     QStringLiteral("Все файлы (*)")};
        // Where the scripts save their schema files.
        QFileDialog dialog(&m_window, QStringLiteral("Выберите файл для выполнения"), QDir::currentPath());
        dialog.setObjectName(QStringLiteral("OpenDialog1"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.at(schemaFile ? 1 : 0));
        dialog.setDefaultSuffix(QStringLiteral("sql"));
        if (tvrx::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }
    std::optional<QString> BrowseFolder(const QString &start, const QString &caption) override
    {
        QString folder;
        if (!mrl::ui::BrowseForFolder(start, folder, caption))
            return std::nullopt;
        return folder;
    }
    void DatabasesChanged(const QString &name) override
    {
        // Chosen as the user would choose it, so that the window makes it
        // current as the job already has.
        m_window.ReloadDatabases();
        const int row = m_window.DatabaseNames().indexOf(name);
        if (row >= 0 && row != m_window.DatabaseList()->currentRow())
            m_window.DatabaseList()->setCurrentRow(row);
        m_window.DatabaseList()->setFocus();
    }

private:
    TFrmConsol &m_window;
};

// Runs Command with a maintenance object of the window's job.
void consolMaintenanceCommand(TFrmConsol &window, const char *item, void (TMaintenance::*command)())
{
    window.SetCommand(QLatin1String(item), [&window, command] {
        TConsolMaintenanceUi ui(window);
        TMaintenance maintenance(window.Job(), ui, window.ProgramFolder());
        (maintenance.*command)();
    });
}

void consolExtraBases(TFrmConsol &window)
{
    // Read before any connection: the job comes at the first idle moment.
    const QList<TExtraBase> kinds =
        TScenarioFile(QDir(window.ProgramFolder()).filePath(QLatin1String(kScenarioFileName))).ExtraBases();
    if (kinds.isEmpty())
        return;
    auto *addMenu = new QMenu(&window);
    addMenu->setObjectName(QStringLiteral("PExtraBases"));
    auto *updateMenu = new QMenu(&window);
    updateMenu->setObjectName(QStringLiteral("NUpdateExtraMenu"));
    for (const TExtraBase &kind : kinds) {
        const auto run = [&window, kind](void (TMaintenance::*command)(const TExtraBase &)) {
            return [&window, kind, command] {
                window.RunCommand([&window, kind, command] {
                    TConsolMaintenanceUi ui(window);
                    TMaintenance maintenance(window.Job(), ui, window.ProgramFolder());
                    (maintenance.*command)(kind);
                });
            };
        };
        QAction *add = addMenu->addAction(kind.caption);
        add->setObjectName(QStringLiteral("NAddExtra_") + kind.section);
        QObject::connect(add, &QAction::triggered, &window, run(&TMaintenance::AddExtraDatabase));
        QAction *update = updateMenu->addAction(kind.caption);
        update->setObjectName(QStringLiteral("NUpdateExtra_") + kind.section);
        QObject::connect(update, &QAction::triggered, &window, run(&TMaintenance::UpdateExtraDatabase));
    }
    window.SetCommand(QStringLiteral("BtnAddExtra"), [addMenu] { addMenu->popup(QCursor::pos()); });
    if (QAction *item = window.Item(QStringLiteral("NUpdateExtra"))) {
        item->setMenu(updateMenu);
        item->setVisible(true);
    }
    if (QAction *separator = window.Item(QStringLiteral("NExtraSeparator")))
        separator->setVisible(true);
}

void consolScripts(TFrmConsol &window)
{
    const TScriptMenu scripts = EnumerateScripts();
    QAction *item = window.Item(QStringLiteral("NScripts"));
    if (!item)
        return;
    if (scripts.items.isEmpty()) {
        item->setVisible(false);
        if (!scripts.hiddenBecause.isEmpty()) {
            item->setStatusTip(scripts.hiddenBecause);
            window.statusBar()->showMessage(scripts.hiddenBecause);
            qWarning("%s", qUtf8Printable(scripts.hiddenBecause));
        }
        return;
    }
    auto *menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("NScriptsMenu"));
    for (const TScriptItem &script : scripts.items) {
        QAction *a = menu->addAction(script.caption);
        a->setData(script.id);
        QObject::connect(a, &QAction::triggered, &window, [&window, id = script.id] {
            window.RunCommand([&window, id] { RunWsf(id, window.Job(), intptr_t(window.winId())); });
        });
    }
    item->setMenu(menu);
    item->setVisible(true);
}

} // namespace

void InstallConsolMaintenance(TFrmConsol &window)
{
    consolMaintenanceCommand(window, "BtnAddSklad", &TMaintenance::AddWarehouseDatabase);
    consolMaintenanceCommand(window, "BtnAddBuh", &TMaintenance::AddAccountingDatabase);
    consolMaintenanceCommand(window, "NReplaceTavrix", &TMaintenance::ReplaceServerPart);
    consolMaintenanceCommand(window, "NReplaceBuh", &TMaintenance::ReplaceAccountingPart);
    consolMaintenanceCommand(window, "NSqlFile", &TMaintenance::RunSqlFromFile);
    consolMaintenanceCommand(window, "NSchemaFile", &TMaintenance::RunSchemaFromFile);
    consolMaintenanceCommand(window, "NRestoreBuhSchema", &TMaintenance::RestoreAccountingSchema);
    if (QAction *separator = window.Item(QStringLiteral("NBuhSeparator")))
        separator->setVisible(true);
    if (QAction *separator = window.Item(QStringLiteral("NHiddenSeparator")))
        separator->setVisible(true);
    // A script runner that fails leaves the additional bases be.
    consolScripts(window);
    consolExtraBases(window);
}

void RegisterConsolMaintenance()
{
    RegisterConsolPlugin(&InstallConsolMaintenance);
}

} // namespace admin
