/*
 * Connects the shared report catalogue editor to the main menu and opens single stored reports for
 * design. The editor's design hook opens no window itself: it runs the menu operation
 * DesignStoredReport, which RegisterCatalogueEditor sets up and which blocks in a local event loop
 * until the designer is gone. On opening, the stored bytes are loaded as a report form and saved
 * again into a design document; the save hook turns the design document back into stored form.
 */
#include "tvrx_cs/printforms/catalogue/CatalogueEditor.h"

#include "clientui/ReportDialogs.h"
#include "tvrx_cs/printforms/catalogue/ReportForm.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/print/FormDocument.h"
#include "platform/print/StoredReport.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ReportMenus.h"
#include "tvrx_cs/printforms/designer/FormDesigner.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

namespace tvrx {

TCatalogueEditorHooks StoredReportEditorHooks()
{
    // tvrx_cs's reports may hold its dialog forms: their classes first.
    RegisterReportDialogClasses();
    TCatalogueEditorHooks hooks = StoredReportFileHooks();
    hooks.design = [](TReportCatalogueEdit &, int report, const QString &caption) {
        RunMenuOperation(QStringLiteral("DesignStoredReport"), {MainForm(), nullptr, {report, caption}});
    };
    hooks.closed = [] {
        // Without a main window there is no menu to rebuild, and closing the editor does nothing
        // more.
        if (MainForm())
            RebuildMyReportsMenu(*MainForm());
    };
    return hooks;
}

TIFormDesigner *OpenStoredReportDesigner(const TReportCatalogueEdit &edit, int report, const QString &caption,
                                         QWidget *owner)
{
    std::unique_ptr<mrl::print::TIDesignForm> document;
    try {
        bool hasData = false;
        // hasData travels with the bytes, so the form is told whether the report has a stream
        // instead of judging by their length.
        const QByteArray data = edit.ReportData(report, &hasData);
        // read as the report runs, so a damaged stream is refused by name
        TFReportForm form(SessionReportSetup());
        form.Load({report, caption, data, hasData});
        // The designer gets a document of its own, made from a saved copy, because the form and
        // its document end with this block.
        document = mrl::print::LoadDesignDocument(form.Document().save(true, QByteArrayLiteral("STORED")), true);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return nullptr;
    }
    TIFormDesigner *designer = OpenDesignDocument(std::move(document), owner);
    if (!designer)
        return nullptr;
    designer->setWindowTitle(caption);
    // The hook can run long after this function returned, so it holds its own copy of edit. That
    // captured copy is const, hence the second copy on which SetReportData is called.
    designer->setSaveHook([edit, report](mrl::print::TIDesignForm &doc) {
        TReportCatalogueEdit(edit).SetReportData(
            report, mrl::print::writeStoredReport(
                        mrl::print::readFormResource(doc.save(true, QByteArrayLiteral("STORED")))));
    });
    return designer;
}

void RegisterCatalogueEditor()
{
    RegisterMenuOperation(QStringLiteral("DesignStoredReport"), [](const TMenuCall &call) {
        const TReportCatalogueEdit edit(GetFreeDatabase(), TCatalogueEditorSetup{});
        const QPointer<TIFormDesigner> designer = OpenStoredReportDesigner(
            edit, call.args.value(0).toInt(), call.args.value(1).toString(), QApplication::activeModalWidget());
        // No window means nothing to wait for: the operation answers false, while a closed
        // designer answers true.
        if (!designer)
            return QVariant(false);
        // the catalogue editor waits: it is modal, and the window goes with it
        designer->hide();
        // Qt applies a changed modality only when a window is shown anew, so the hide before and
        // the show after belong to this line.
        designer->setWindowModality(Qt::ApplicationModal);
        designer->show();
        QEventLoop loop;
        // The wait ends when the designer is destroyed, not when it is hidden.
        QObject::connect(designer, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        return QVariant(true);
    });
    RegisterMenuOperation(QStringLiteral("TFastReportForm"), [](const TMenuCall &) {
        // Declared before the form, so it is destroyed after it.
        TReportCatalogueEdit edit(GetFreeDatabase(), TCatalogueEditorSetup{});
        TFastReportForm form(edit, StoredReportEditorHooks(), MainForm());
        ExecModal(form);
        return QVariant();
    });
}

} // namespace tvrx
