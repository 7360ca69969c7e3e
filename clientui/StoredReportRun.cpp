/*
 * Takes a catalogue report from its id to the screen. RunCatalogueReport reads the row, checks the
 * user's right to it, loads and prepares the form, then hands it to the output function if one is
 * set, otherwise to the preview. That output function is a single process-wide value. The preview
 * adds an export menu to the common preview window, and both exporting and mailing run through one
 * error wrapper.
 */
#include "clientui/StoredReportRun.h"

#include "client/ReportCatalogue.h"
#include "clientui/CustomPreviewForm.h"
#include "clientui/ReportForm.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/net/Mail.h"
#include "platform/print/BandReport.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>

namespace tvrx {

namespace {

// A function-local static exists from its first use, so the output can be set at any moment. While
// it is empty, reports go to the preview.
StoredReportOutput &storedReportOutput()
{
    static StoredReportOutput output;
    return output;
}

// The program's preview with the report's exports beside the print button.
class TStoredReportPreview : public TCustomPreviewForm {
public:
    TStoredReportPreview(TFReportForm &form, ReportErrorHandler onError)
        : TCustomPreviewForm(form.Report()), m_form(form), m_onError(std::move(onError))
    {
        setWindowTitle(form.Name());
        auto *exportButton = new QToolButton(this);
        exportButton->setObjectName(QStringLiteral("ExportBtn"));
        exportButton->setText(QStringLiteral("Экспорт"));
        exportButton->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(exportButton);
        for (const TReportExportInfo &info : ReportExports()) {
            QAction *a = menu->addAction(info.caption);
            // info is captured by value: the loop's reference is gone by the time the menu item is
            // chosen.
            connect(a, &QAction::triggered, this, [this, info] { exportTo(info); });
        }
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("Отправить по e-mail")), &QAction::triggered, this,
                [this] { mailPdf(); });
        exportButton->setMenu(menu);
        // Relies on the base window's layout having the tool row as its first item. Should
        // PrintSetupBtn not be in that row, indexOf gives -1 and the button lands at position 0.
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
        handle([&] { m_form.Export(info.kind, path); });
    }

    // The PDF goes to the desktop mail client; no mail password is kept.
    void mailPdf()
    {
        handle([this] {
            const QString path = QDir(mrl::folders::tempFolder()).filePath(m_form.Name() + QStringLiteral(".pdf"));
            // The file is written before the mail program starts, and it is left in place because
            // the detached program reads it after this function has returned.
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

    void handle(const std::function<void()> &work)
    {
        try {
            // mrl::Abort ends the work silently and has to be caught ahead of the catch-all. Other
            // errors go to the handler, or on to the caller when there is none.
            work();
        } catch (const mrl::Abort &) {
        } catch (...) {
            if (!m_onError)
                throw;
            m_onError(std::current_exception());
        }
    }

    TFReportForm &m_form;
    ReportErrorHandler m_onError;
};

} // namespace

void SetStoredReportOutput(StoredReportOutput output) { storedReportOutput() = std::move(output); }

void ShowStoredReportPreview(TFReportForm &form, const ReportErrorHandler &onError)
{
    // The lambda holds both arguments by reference, so it has to run before this function returns.
    form.WithReportHooks([&form, &onError] {
        TStoredReportPreview preview(form, onError);
        preview.ExecWhole();
    });
}

void RunCatalogueReport(const TReportCatalogue &catalogue, int reportId, TFReportForm &form,
                        const std::function<void(TNamedParam &values)> &params, const ReportErrorHandler &onError)
{
    // The row is read ahead of the permission check because the refusal quotes the report's name.
    const TStoredReportRow row = catalogue.ReadReport(reportId);
    if (!catalogue.IsReportOffered(reportId))
        throw mrl::Error(QStringLiteral("Отчет \"%1\" Вам не разрешен").arg(row.name));
    form.Load(row);
    // Values go in between Load and Prepare, so that the caller's settings are in place when the
    // report is prepared.
    if (params)
        params(form.Params());
    // False ends the run quietly: nothing is put out and no error is raised.
    if (!form.Prepare())
        return;
    if (form.ReportPageCount() == 0)
        return; // a report of dialogs only has done its work
    if (const StoredReportOutput &output = storedReportOutput())
        output(form);
    else
        ShowStoredReportPreview(form, onError);
}

} // namespace tvrx
