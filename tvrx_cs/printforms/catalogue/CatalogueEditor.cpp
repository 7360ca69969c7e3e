#include "tvrx_cs/printforms/catalogue/CatalogueEditor.h"

#include "tvrx_cs/printforms/catalogue/ReportForm.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/print/FormDocument.h"
#include "platform/print/StoredReport.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ReportMenus.h"

namespace tvrx {

TCatalogueEditorHooks StoredReportEditorHooks()
{
    TCatalogueEditorHooks hooks;
    hooks.readReportFile = [](const QByteArray &file, const QString &fileName) {
        // The whole report is read, so what is stored will run.
        TFReportForm form;
        form.Load({0, fileName, file, true});
        return file;
    };
    hooks.writeReportFile = [](const QByteArray &data, bool hasData, const QString &name) {
        if (hasData)
            return data;
        TFReportForm form;
        form.Load({0, name, {}, false});
        return mrl::print::writeStoredReport(
            mrl::print::readFormResource(form.Document().save(true, QByteArrayLiteral("STORED"))));
    };
    hooks.design = [](TReportCatalogueEdit &, int report, const QString &caption) {
        RunMenuOperation(QStringLiteral("DesignStoredReport"), {MainForm(), nullptr, {report, caption}});
    };
    hooks.closed = [] {
        if (MainForm())
            RebuildMyReportsMenu(*MainForm());
    };
    return hooks;
}

void RegisterCatalogueEditor()
{
    RegisterMenuOperation(QStringLiteral("TFastReportForm"), [](const TMenuCall &) {
        TReportCatalogueEdit edit(GetFreeDatabase(), TCatalogueEditorSetup{});
        TFastReportForm form(edit, StoredReportEditorHooks(), MainForm());
        ExecModal(form);
        return QVariant();
    });
}

} // namespace tvrx
