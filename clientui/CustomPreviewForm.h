#pragma once
// TCustomPreviewForm, "Просмотр отчета": the program's own preview of every
// report (grid reports, print forms). It shows the pages with three zoom
// modes, pages through them with a page label, prints, and sets the page
// range, copies and print to a PDF file of the report printer through
// TCustomPrintDialog.
//
// InstallCustomPreview() makes ShowCustomPreview the report printer's
// preview handler (mrl::print::ReportPrinter), so that
// reportPrinter().preview(report) opens this window, and
// AskPdfFileWithoutPrinter its no-printer handler; the main window calls it
// at start-up.

#include <QDialog>
#include <QString>

class QLabel;
class QToolButton;

namespace mrl::print {
class Report;
class ReportPrinter;
} // namespace mrl::print

namespace tvrx {

class TReportPageView;

// The print dialog of reports: it picks the page range, the copies and
// printing to a PDF file for the report printer without switching the
// printer that reports use (the user's choice of printer in the dialog
// stays with the dialog).
class TCustomPrintDialog {
public:
    enum Option : int {
        PrintToFileOption = 0x1,
        PageNumsOption = 0x2,
        SelectionOption = 0x4,
        WarningOption = 0x8,
        DisablePrintToFileOption = 0x10,
    };
    enum TPrintRange { AllPages, Selection, PageNums };

    int Options = 0;
    TPrintRange PrintRange = AllPages;
    bool Collate = false;
    bool PrintToFile = false;
    // The PDF file printed to when PrintToFile.
    QString FileName;
    int FromPage = 0;
    int ToPage = 0;
    int MinPage = 0;
    int MaxPage = 0;
    int Copies = 1;

    // Shows the print dialog, centred across and a third down the screen,
    // on a printer of its own named like the report printer's; on OK takes
    // the range, pages, copies, collation, print-to-file and its file back.
    // True when the user confirmed.
    bool Execute(QWidget *parent = nullptr);
};

class TCustomPreviewForm : public QDialog {
    Q_OBJECT

public:
    // Tags of the zoom, page and print buttons.
    enum : int { ZoomPageTag = 1, Zoom100Tag = 2, ZoomFitTag = 3 };
    enum : int { FirstPageTag = 1, PrevPageTag = 2, NextPageTag = 3, LastPageTag = 4 };
    enum : int { PrintTag = 1, PrintSetupTag = 2 };

    explicit TCustomPreviewForm(mrl::print::Report &report, QWidget *parent = nullptr);
    // Puts the report printer's output file back as the window found it.
    ~TCustomPreviewForm() override;

    // Modal and maximised; where the window system does not maximise it,
    // at the opening size of a window within the program's room.
    int ExecWhole();

    int CurrentPage() const;
    int PageCount() const;
    // The page label and the enabled state of the page and print buttons.
    void UpdateInfo();

    void ZoomClick(int tag);
    void PageClick(int tag);
    void PrintClick();
    void PrintSetupClick();
    // "Сохранить": the report as prepared (its pages) into Path; errors are
    // shown. "Открыть": a prepared report of a file in a preview of its own,
    // without the database.
    bool SavePrepared(const QString &path);
    static void OpenPrepared(const QString &path);

    // The print setup's dialog from the report printer, and its answer
    // back to it: all pages clear the range, page numbers set it, then the
    // copies and the output: the PDF file chosen, else the printer.
    static void PreparePrintDialog(TCustomPrintDialog &dialog, const mrl::print::ReportPrinter &printer,
                                   int pageCount);
    static void ApplyPrintDialog(const TCustomPrintDialog &dialog, mrl::print::ReportPrinter &printer);

    TReportPageView *QRPreview;
    QToolButton *ZoomPage;
    QToolButton *Zoom100;
    QToolButton *ZoomFit;
    QToolButton *FirstBtn;
    QToolButton *PrevBtn;
    QToolButton *NextBtn;
    QToolButton *LastBtn;
    QToolButton *PrintBtn;
    QToolButton *PrintSetupBtn;
    QToolButton *SaveBtn;
    QToolButton *OpenBtn;
    QToolButton *SpeedButton10;
    QLabel *PageLabel;

public slots:
    // Closing is refused while the report printer prints.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int zoomTag() const;

    mrl::print::Report &m_report;
    QString m_outputFile;
};

// The workstation has no printer: says so and asks for a PDF file to print
// to instead. The file's absolute path; empty when the user declines.
QString AskPdfFileWithoutPrinter(QWidget *parent = nullptr);

// Shows Report in a new TCustomPreviewForm, maximised and modal.
void ShowCustomPreview(mrl::print::Report &report);
// Makes ShowCustomPreview the report printer's preview handler and
// AskPdfFileWithoutPrinter its no-printer handler.
void InstallCustomPreview();

} // namespace tvrx
