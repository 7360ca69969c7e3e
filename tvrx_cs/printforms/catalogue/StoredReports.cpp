#include "tvrx_cs/printforms/catalogue/StoredReports.h"

#include "tvrx_cs/printforms/catalogue/CatalogueEditor.h"
#include "tvrx_cs/printforms/catalogue/ReportForm.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/SaveMessages.h"

#include "client/ReportCatalogue.h"
#include "clientui/CustomPreviewForm.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/net/Mail.h"
#include "platform/print/BandReport.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ReportMenus.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>

namespace tvrx {

namespace {

StoredReportOutput &storedReportOutput()
{
    static StoredReportOutput output;
    return output;
}

void storedReportHandle(const std::function<void()> &work)
{
    try {
        work();
    } catch (const mrl::Abort &) {
    } catch (...) {
        if (MainForm())
            MainForm()->HandleException(std::current_exception());
        else
            throw;
    }
}

// The program's preview with the report's exports beside the print button.
class TStoredReportPreview : public TCustomPreviewForm {
public:
    TStoredReportPreview(TFReportForm &form) : TCustomPreviewForm(form.Report()), m_form(form)
    {
        setWindowTitle(form.Name());
        auto *exportButton = new QToolButton(this);
        exportButton->setObjectName(QStringLiteral("ExportBtn"));
        exportButton->setText(QStringLiteral("Экспорт"));
        exportButton->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(exportButton);
        for (const TReportExportInfo &info : ReportExports()) {
            QAction *a = menu->addAction(info.caption);
            connect(a, &QAction::triggered, this, [this, info] { exportTo(info); });
        }
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("Отправить по e-mail")), &QAction::triggered, this,
                [this] { mailPdf(); });
        exportButton->setMenu(menu);
        if (auto *tools = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout()))
            tools->insertWidget(tools->indexOf(PrintSetupBtn) + 1, exportButton);
    }

private:
    void exportTo(const TReportExportInfo &info)
    {
        const QString suggested =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(m_form.Name() + u'.' + info.extension);
        const QString path = QFileDialog::getSaveFileName(this, info.caption, suggested,
                                                          info.caption + QStringLiteral(" (*.") + info.extension + u')');
        if (path.isEmpty())
            return;
        storedReportHandle([&] { m_form.Export(info.kind, path); });
    }

    // The PDF goes to the desktop mail client; no mail password is kept.
    void mailPdf()
    {
        storedReportHandle([this] {
            const QString path = QDir(mrl::folders::tempFolder()).filePath(m_form.Name() + QStringLiteral(".pdf"));
            m_form.Export(TReportExport::Pdf, path);
            mrl::net::MailMessage message;
            message.subject = m_form.Name();
            message.attachments = {path};
            if (!QProcess::startDetached(QStringLiteral("xdg-email"), mrl::net::XdgEmailArguments(message)))
                throw mrl::Error(QStringLiteral("Не удалось открыть почтовую программу (xdg-email); отчет сохранен в "
                                                "файле \"%1\"")
                                     .arg(path));
        });
    }

    TFReportForm &m_form;
};

} // namespace

void SetStoredReportOutput(StoredReportOutput output) { storedReportOutput() = std::move(output); }

void ShowStoredReportPreview(TFReportForm &form)
{
    form.WithReportHooks([&form] {
        TStoredReportPreview preview(form);
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
        preview.exec();
    });
}

void RunStoredReport(int reportId, const TParamArray &params)
{
    const TReportCatalogue catalogue = SessionReportCatalogue();
    const TStoredReportRow row = catalogue.ReadReport(reportId);
    if (!catalogue.IsReportOffered(reportId))
        throw mrl::Error(QStringLiteral("Отчет \"%1\" Вам не разрешен").arg(row.name));
    InstallPrintFormDatabases();
    TFReportForm form;
    form.Load(row);
    for (const TParamRec &p : params)
        form.Params().SetParam(p.name, p.value);
    if (!form.Prepare())
        return;
    if (form.ReportPageCount() == 0)
        return; // a report of dialogs only has done its work
    if (const StoredReportOutput &output = storedReportOutput())
        output(form);
    else
        ShowStoredReportPreview(form);
}

void RunReportById(int reportId) { RunStoredReport(reportId, {}); }

void BuildPlaceReportMenu(QMenu *menu, int place, const std::function<TParamArray()> &params, bool suppressNotice)
{
    const QList<TReportMenuEntry> entries = place > 0 ? SessionReportCatalogue().ReadMenu(place) : QList<TReportMenuEntry>();
    BuildReportMenu(menu, entries, suppressNotice, [params](int id) {
        storedReportHandle([&] { RunStoredReport(id, params ? params() : TParamArray()); });
    });
}

namespace {

// False when the catalogue cannot be read: the menu then offers nothing.
bool rebuildPlaceReports(QMenu *menu, int place, const std::function<TParamArray()> &params)
{
    try {
        BuildPlaceReportMenu(menu, place, params);
        return true;
    } catch (const mrl::Error &) {
        return false;
    }
}

} // namespace

QMenu *AddPlaceReportSubmenu(QMenu *parent, const std::function<int()> &placeOf,
                             const std::function<TParamArray()> &params)
{
    QMenu *reports = parent->addMenu(QStringLiteral("Печать отчета"));
    reports->menuAction()->setObjectName(QStringLiteral("NFastRep"));
    reports->menuAction()->setVisible(false);
    QObject::connect(parent, &QMenu::aboutToShow, reports, [reports, placeOf, params] {
        if (!rebuildPlaceReports(reports, placeOf(), params))
            reports->menuAction()->setVisible(false);
    });
    return reports;
}

void AddPlaceReportItems(QMenu *popup, const std::function<int()> &placeOf, const std::function<TParamArray()> &params,
                         const std::function<bool()> &shownWhen)
{
    QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, placeOf, params, shownWhen] {
        const bool visible = popup->menuAction()->isVisible();
        if (!rebuildPlaceReports(popup, !shownWhen || shownWhen() ? placeOf() : 0, params))
            BuildReportMenu(popup, {}, true, {});
        popup->menuAction()->setVisible(visible);
    });
}

TParamArray SavedDocumentParams(int id, const std::function<TParamArray(int id)> &params)
{
    if (id <= 0) {
        ShowWarningMsg(QStringLiteral("Документ не сохранен"));
        throw mrl::Abort();
    }
    return params(id);
}

void RegisterStoredReports()
{
    RegisterMenuOperation(QStringLiteral("RunCatalogueReport"), [](const TMenuCall &call) {
        RunReportById(call.args.value(0).toInt());
        return QVariant();
    });
    RegisterCatalogueEditor();
}

} // namespace tvrx
