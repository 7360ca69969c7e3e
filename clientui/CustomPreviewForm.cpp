/*
 * Previews a report in a modal window with zoom, paging, printing, and saving or opening of
 * prepared reports. The buttons act on the page view, whose change signal leads to UpdateInfo,
 * which refreshes the page label and the enabled state of the buttons. Print settings belong to
 * the shared reportPrinter(): the setup copies them into a TCustomPrintDialog, runs it, and copies
 * them back if it was accepted. InstallCustomPreview registers the preview and the question about
 * a PDF file with that printer, so it has to run before the printer needs either.
 */
#include "clientui/CustomPreviewForm.h"

#include "platform/print/PreparedReport.h"
#include "platform/print/Report.h"
#include "platform/print/ReportPrinter.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportPageView.h"
#include "platform/base/Errors.h"
#include "platform/ui/WidgetServices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

using mrl::print::reportPrinter;
using mrl::print::ReportPrinter;

// ---- TCustomPrintDialog --------------------------------------------------------------

namespace {

// Qt's print dialog, placed centred across and a third down the screen.
class PlacedPrintDialog : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

protected:
    void showEvent(QShowEvent *event) override
    {
        // The base handler may position the dialog itself, so the move has to come after it.
        QPrintDialog::showEvent(event);
        if (const QScreen *screen = this->screen()) {
            const QRect free = screen->availableGeometry();
            const QSize size = frameGeometry().size();
            // With 1040 free pixels and a dialog 440 high, the top lands (1040 - 440) / 3 = 200
            // below the screen's upper edge. A dialog taller than the screen gives 0 instead of a
            // negative offset, so its title bar stays reachable.
            move(free.left() + (free.width() - size.width()) / 2,
                 free.top() + std::max(0, free.height() - size.height()) / 3);
        }
    }
};

} // namespace

// The fields are both input and result: they fill the dialog first and are overwritten after it is
// accepted. On cancel it returns false and leaves all of them as the caller set them.
bool TCustomPrintDialog::Execute(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(reportPrinter().printer().printerName());
    printer.setCopyCount(std::max(1, Copies));
    printer.setCollateCopies(Collate);
    // The dialog shows what the printer holds when it is made.
    if (PrintToFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(FileName);
    }

    PlacedPrintDialog dialog(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintCollateCopies |
                                                       QAbstractPrintDialog::PrintShowPageSize;
    // The disabling flag wins when both print-to-file flags are set.
    if ((Options & PrintToFileOption) && !(Options & DisablePrintToFileOption))
        options |= QAbstractPrintDialog::PrintToFile;
    if (Options & PageNumsOption)
        options |= QAbstractPrintDialog::PrintPageRange;
    if (Options & SelectionOption)
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    dialog.setMinMax(MinPage, MaxPage);
    dialog.setFromTo(FromPage, ToPage);
    // Any range other than PageNums or Selection opens the dialog on all pages.
    dialog.setPrintRange(PrintRange == PageNums    ? QAbstractPrintDialog::PageRange
                         : PrintRange == Selection ? QAbstractPrintDialog::Selection
                                                   : QAbstractPrintDialog::AllPages);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;

    Collate = printer.collateCopies();
    // Printing to a file takes both the PDF format and a name; if either is absent, FileName is
    // emptied as well, so the two fields agree. A relative name is made absolute, so a later
    // change of the current directory does not move the output.
    PrintToFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    FileName = PrintToFile ? QFileInfo(printer.outputFileName()).absoluteFilePath() : QString();
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection:
        PrintRange = Selection;
        break;
    case QAbstractPrintDialog::PageRange:
        PrintRange = PageNums;
        break;
    default:
        PrintRange = AllPages;
        break;
    }
    // The page numbers are read back whatever range was chosen; ApplyPrintDialog looks at them for
    // PageNums alone.
    FromPage = dialog.fromPage();
    ToPage = dialog.toPage();
    Copies = printer.copyCount();
    return true;
}

// ---- TCustomPreviewForm ---------------------------------------------------------------

namespace {

const char kPreparedFilter[] = "Подготовленный отчет (*.mrp)";

// SP_CustomBase serves as the mark for no icon. Such a button shows its text, or the hint when the
// text is empty, so one string can be both caption and tool tip.
QToolButton *toolButton(QWidget *parent, const QString &hint, const QString &text = {},
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto *button = new QToolButton(parent);
    button->setToolTip(hint);
    if (icon != QStyle::SP_CustomBase)
        button->setIcon(parent->style()->standardIcon(icon));
    else
        button->setText(text.isEmpty() ? hint : text);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The printer's output file is remembered before any setup can change it, for the destructor to
// put back. The buttons and the label are made before the view is connected, because UpdateInfo,
// which the view's signal calls, uses them. The report is held by reference and must outlive the
// form.
TCustomPreviewForm::TCustomPreviewForm(mrl::print::Report &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_outputFile(reportPrinter().outputFile())
{
    setWindowTitle(QStringLiteral("Просмотр отчета"));
    setObjectName(QStringLiteral("CustomPreviewForm"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    ZoomPage = toolButton(this, QStringLiteral("Видна вся страница"));
    Zoom100 = toolButton(this, QStringLiteral("100 %"));
    ZoomFit = toolButton(this, QStringLiteral("В ширину листа"));
    FirstBtn = toolButton(this, QStringLiteral("Первая страница"), {}, QStyle::SP_MediaSkipBackward);
    PrevBtn = toolButton(this, QStringLiteral("Предыдущая страница"), {}, QStyle::SP_ArrowLeft);
    NextBtn = toolButton(this, QStringLiteral("Следующая страница"), {}, QStyle::SP_ArrowRight);
    LastBtn = toolButton(this, QStringLiteral("Последняя страница"), {}, QStyle::SP_MediaSkipForward);
    PrintBtn = toolButton(this, QStringLiteral("Печать"));
    PrintSetupBtn = toolButton(this, QStringLiteral("Настройка параметров\nпечати"),
                               QStringLiteral("Настройка параметров печати"));
    SaveBtn = toolButton(this, QStringLiteral("Сохранить подготовленный отчет"), QStringLiteral("Сохранить"));
    OpenBtn = toolButton(this, QStringLiteral("Открыть подготовленный отчет"), QStringLiteral("Открыть"));
    SaveBtn->setEnabled(mrl::print::CanSavePreparedReport(report));
    SpeedButton10 = toolButton(this, {}, QStringLiteral("Выход"));
    // The text is a placeholder until UpdateInfo writes the real page numbers.
    PageLabel = new QLabel(QStringLiteral("Стр 9999 из 9999"), this);

    auto *zoomGroup = new QButtonGroup(this);
    // Checking one zoom button unchecks the others; zoomTag relies on this to read the current
    // mode from the buttons.
    zoomGroup->setExclusive(true);
    for (QToolButton *button : {ZoomPage, Zoom100, ZoomFit}) {
        button->setCheckable(true);
        zoomGroup->addButton(button);
    }

    // pages are laid out for the view as it shows them, so a long report
    // does not keep every page in memory
    QRPreview = new TReportPageView(report, this);
    connect(QRPreview, &TReportPageView::previewChanged, this, &TCustomPreviewForm::UpdateInfo);

    auto *tools = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{ZoomPage, Zoom100, ZoomFit, FirstBtn, PrevBtn, NextBtn,
                                                      LastBtn, PrintBtn, PrintSetupBtn, SaveBtn, OpenBtn, SpeedButton10})
        tools->addWidget(w);
    tools->addSpacing(12);
    tools->addWidget(PageLabel);
    tools->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(tools);
    layout->addWidget(QRPreview, 1);

    connect(ZoomPage, &QToolButton::clicked, this, [this] { ZoomClick(ZoomPageTag); });
    connect(Zoom100, &QToolButton::clicked, this, [this] { ZoomClick(Zoom100Tag); });
    connect(ZoomFit, &QToolButton::clicked, this, [this] { ZoomClick(ZoomFitTag); });
    connect(FirstBtn, &QToolButton::clicked, this, [this] { PageClick(FirstPageTag); });
    connect(PrevBtn, &QToolButton::clicked, this, [this] { PageClick(PrevPageTag); });
    connect(NextBtn, &QToolButton::clicked, this, [this] { PageClick(NextPageTag); });
    connect(LastBtn, &QToolButton::clicked, this, [this] { PageClick(LastPageTag); });
    connect(PrintBtn, &QToolButton::clicked, this, &TCustomPreviewForm::PrintClick);
    connect(PrintSetupBtn, &QToolButton::clicked, this, &TCustomPreviewForm::PrintSetupClick);
    connect(SpeedButton10, &QToolButton::clicked, this, &TCustomPreviewForm::reject);
    connect(SaveBtn, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить"), QString(), QString::fromUtf8(kPreparedFilter));
        if (!path.isEmpty())
            SavePrepared(path);
    });
    connect(OpenBtn, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть"), QString(), QString::fromUtf8(kPreparedFilter));
        if (!path.isEmpty())
            OpenPrepared(path);
    });

    QRPreview->setCurrentPage(1);
    Zoom100->setChecked(true);
    ZoomClick(Zoom100Tag);
}

TCustomPreviewForm::~TCustomPreviewForm()
{
    // A file chosen in the print setup is for the prints of this report:
    // another report must not overwrite it unasked.
    if (reportPrinter().outputFile() != m_outputFile)
        reportPrinter().setOutputFile(m_outputFile);
}

int TCustomPreviewForm::CurrentPage() const
{
    return QRPreview->currentPage();
}

int TCustomPreviewForm::PageCount() const
{
    return QRPreview->pageCount();
}

// Pages count from 1: on page 1 of 3 the first two paging buttons are off and the last two on, and
// with no pages all four are off. The print buttons follow the shared printer, so they go off
// while it is printing or when it does not allow printing.
void TCustomPreviewForm::UpdateInfo()
{
    const int page = CurrentPage();
    const int count = PageCount();
    PageLabel->setText(QStringLiteral("Стр %1 из %2").arg(page).arg(count));
    FirstBtn->setEnabled(page > 1);
    PrevBtn->setEnabled(page > 1);
    NextBtn->setEnabled(page < count);
    LastBtn->setEnabled(page < count);
    const bool allowed = reportPrinter().printAllowed() && !reportPrinter().isPrinting();
    PrintBtn->setEnabled(allowed);
    PrintSetupBtn->setEnabled(allowed);
}

// The checked button is the sole record of the zoom mode. With none checked the answer is 100 %.
int TCustomPreviewForm::zoomTag() const
{
    if (ZoomPage->isChecked())
        return ZoomPageTag;
    return ZoomFit->isChecked() ? ZoomFitTag : Zoom100Tag;
}

// The button is checked here too, not just by the user's click, so that calls from the constructor
// and from resizeEvent keep the buttons and the view in step. An unknown tag means 100 %.
void TCustomPreviewForm::ZoomClick(int tag)
{
    switch (tag) {
    case ZoomPageTag:
        ZoomPage->setChecked(true);
        QRPreview->fitInView();
        break;
    case ZoomFitTag:
        ZoomFit->setChecked(true);
        QRPreview->fitToWidth();
        break;
    default:
        Zoom100->setChecked(true);
        QRPreview->setZoomFactor(1.0);
        break;
    }
}

void TCustomPreviewForm::PageClick(int tag)
{
    const int count = PageCount();
    int page = CurrentPage();
    switch (tag) {
    case FirstPageTag:
        page = 1;
        break;
    case PrevPageTag:
        --page;
        break;
    case NextPageTag:
        ++page;
        break;
    case LastPageTag:
        page = count;
        break;
    default:
        break;
    }
    // Stepping back from page 1 gives 0 and is brought back to 1; stepping on from page 5 of 5
    // gives 6 and is brought back to 5. The inner max keeps the upper bound from falling below the
    // lower one in an empty report, where std::clamp would be undefined.
    QRPreview->setCurrentPage(std::clamp(page, 1, std::max(1, count)));
    // Called directly, so the label is right whether or not the view reports a change.
    UpdateInfo();
}

// An mrl::Error is shown to the user and turned into false; other exceptions pass on to the
// caller.
bool TCustomPreviewForm::SavePrepared(const QString &path)
{
    try {
        mrl::print::SavePreparedReport(m_report, path);
        return true;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
}

void TCustomPreviewForm::OpenPrepared(const QString &path)
{
    try {
        // The loaded report lives on this stack frame. That is enough, because ShowCustomPreview
        // returns after its window has closed; this form keeps its own report meanwhile.
        mrl::print::PreparedReport report = mrl::print::PreparedReport::Load(path);
        ShowCustomPreview(report);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void TCustomPreviewForm::PrintClick()
{
    // The button goes off at once, against a second click during the print. UpdateInfo then sets
    // it by the printer's state instead of simply switching it on.
    PrintBtn->setEnabled(false);
    RunReporting([this] { reportPrinter().print(m_report); });
    UpdateInfo();
}

// Fills the dialog from the printer; ApplyPrintDialog is the way back. The printer has no separate
// flag for printing to a file: a name that is not empty means it. Without a page range the dialog
// offers the whole report, so 12 pages give 1 to 12.
void TCustomPreviewForm::PreparePrintDialog(TCustomPrintDialog &dialog, const ReportPrinter &printer, int pageCount)
{
    dialog.Copies = printer.copies();
    dialog.Options = TCustomPrintDialog::PrintToFileOption | TCustomPrintDialog::PageNumsOption |
                     TCustomPrintDialog::WarningOption;
    dialog.MinPage = 1;
    dialog.MaxPage = pageCount;
    dialog.FileName = printer.outputFile();
    dialog.PrintToFile = !dialog.FileName.isEmpty();
    if (printer.hasPageRange()) {
        dialog.PrintRange = TCustomPrintDialog::PageNums;
        dialog.FromPage = printer.firstPage();
        dialog.ToPage = printer.lastPage();
    } else {
        dialog.PrintRange = TCustomPrintDialog::AllPages;
        dialog.FromPage = 1;
        dialog.ToPage = pageCount;
    }
}

void TCustomPreviewForm::ApplyPrintDialog(const TCustomPrintDialog &dialog, ReportPrinter &printer)
{
    // The pair 0, 0 stands for the whole report, while pages 2 to 5 are passed as 2, 5. A
    // Selection leaves the printer's range as it was.
    if (dialog.PrintRange == TCustomPrintDialog::AllPages)
        printer.setPageRange(0, 0);
    else if (dialog.PrintRange == TCustomPrintDialog::PageNums)
        printer.setPageRange(dialog.FromPage, dialog.ToPage);
    printer.setCopies(dialog.Copies);
    // An empty name ends printing to a file, and the next setup then opens with that choice off.
    printer.setOutputFile(dialog.PrintToFile ? dialog.FileName : QString());
}

void TCustomPreviewForm::PrintSetupClick()
{
    TCustomPrintDialog dialog;
    PreparePrintDialog(dialog, reportPrinter(), PageCount());
    if (dialog.Execute(this))
        ApplyPrintDialog(dialog, reportPrinter());
}

// Escape and the exit button both come here. The form must stay while printing goes on, since the
// print works on m_report and returns into PrintClick.
void TCustomPreviewForm::reject()
{
    if (!reportPrinter().isPrinting())
        QDialog::reject();
}

// The window's own close button arrives as this event, so the test from reject is needed here as
// well.
void TCustomPreviewForm::closeEvent(QCloseEvent *event)
{
    if (reportPrinter().isPrinting())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TCustomPreviewForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The page and width fits depend on the size of the view, so the current mode is applied
    // again; at 100 % the factor stays 1.0.
    ZoomClick(zoomTag());
}

// Returns the absolute path of the chosen PDF file, or an empty string when the user answers no or
// cancels the file dialog.
QString AskPdfFileWithoutPrinter(QWidget *parent)
{
    if (MessageDlg(QString::fromUtf8(mrl::print::kNoPrinterText) + QStringLiteral("\n\nПечатать в файл PDF?"),
                   TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return {};
    // The next file is offered beside the last one.
    static QString folder = QDir::homePath();
    QFileDialog dialog(parent, QStringLiteral("Печать в файл PDF"), folder, QStringLiteral("Файлы PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one: "Счет" becomes "Счет.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(QStringLiteral("Отчет.pdf"));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QFileInfo file(dialog.selectedFiles().first());
    // The folder is static and so lasts between calls; a cancelled dialog returns earlier and
    // leaves it unchanged.
    folder = file.absolutePath();
    return file.absoluteFilePath();
}

int TCustomPreviewForm::ExecWhole()
{
    // The size is set before maximizing, so the window has a sensible size to go back to when the
    // user restores it. The state is added with OR to keep the flags already set.
    resize(mrl::ui::OpeningSize(sizeHint(), mrl::ui::MainWindowRoom()));
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

// Blocks until the preview is closed, so the caller's report need only live as long as this call.
// It also serves as the printer's preview handler.
void ShowCustomPreview(mrl::print::Report &report)
{
    TCustomPreviewForm form(report);
    form.ExecWhole();
}

void InstallCustomPreview()
{
    reportPrinter().setPreviewHandler(ShowCustomPreview);
    // The active window is looked up when the question is asked, not when the handler is
    // installed, so the dialog belongs to the window in use at that moment.
    reportPrinter().setNoPrinterHandler([] { return AskPdfFileWithoutPrinter(QApplication::activeWindow()); });
}

} // namespace tvrx
