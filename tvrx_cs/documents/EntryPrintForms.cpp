/*
 * Connects the entry window's printing to the print forms, the printer and the file system.
 * MakeEntryPrinting fills the hooks of a TEntryPrinting, which reaches the outside world through
 * them. BuildEntryPrintMenu creates the menu whose commands take the current page when triggered
 * and go to the printing service in EntryServices, to the label functions or to the exports. Items
 * that depend on the page or the settings are adjusted each time the menu is about to open.
 */
#include "tvrx_cs/documents/EntryPrintForms.h"

#include "tvrx_cs/printforms/ScladDocument.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"
#include "tvrx_cs/documents/model/IniCache.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocExports.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/PrintPackets.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/EntryLabels.h"
#include "tvrx_cs/documents/LabelPacketDialog.h"
#include "tvrx_cs/documents/OutsideFormDialog.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrinting.h"
#include "tvrx_cs/documents/PrintPacketDialog.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrnSetupDialog.h"

#include "platform/base/Errors.h"
#include "platform/print/ReportPrinter.h"

#include "client/ConfigType.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "platform/data/DataSet.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>
#include <QFileInfo>

namespace tvrx {

// The database is given as a function, not as a connection, and is moved into the printing object.
// The hooks capture nothing from this call, so they stay valid for as long as that object lives.
std::shared_ptr<TEntryPrinting> MakeEntryPrinting(std::function<mrl::db::Database()> database)
{
    auto printing = std::make_shared<TEntryPrinting>(std::move(database));
    printing->hooks.print = [](PrintableDocument &printable, const TPrintRequest &request) {
        // A document prints the page's number of copies; the program's own
        // setting, for the other prints, is put back afterwards.
        TPrinterSettings &printer = ProgramSettings().printer;
        const int copier = printer.Copier;
        printer.Copier = request.copies;
        // The guard restores the number even when printing throws. With a stored Copier of 1 and a
        // request for 3 copies, the document prints with 3 and the setting is 1 again afterwards.
        const auto restore = qScopeGuard([&printer, copier] { printer.Copier = copier; });
        PrintNacladnay(printable.document, request.kind, request.index, request.path, request.preview);
    };
    printing->hooks.choosePrinter = [](const QString &name) {
        // The check gets the list of installed printers and a function that selects one, so the
        // decision itself is made apart from the real printer.
        return CheckPrinterExists(name, QPrinterInfo::availablePrinterNames(),
                                  [](const QString &printer) { mrl::print::reportPrinter().selectPrinter(printer); });
    };
    printing->hooks.currentPrinter = [] { return mrl::print::reportPrinter().printerName(); };
    printing->hooks.restorePrinter = [](const QString &printer) { mrl::print::reportPrinter().selectPrinter(printer); };
    printing->hooks.reportDocPath = [](int kind) {
        QString cache = kUnsetText; // read anew: the user may have changed the path
        return ReadIniStrCached(QStringLiteral("ReportDoc"), QStringLiteral("Path%1").arg(kind), QString(), cache);
    };
    printing->hooks.printPacket = [](PrintableDocument &printable, const QString &section, int page) {
        return PrintDocWithSettings(printable, section, page);
    };
    printing->hooks.dopNaklPath = [] {
        const QString name = QStringLiteral("dopnakl.rpt");
        // A dopnakl.rpt in the working directory wins over the one in the client folder. The
        // second path is returned without checking that the file exists.
        return QFileInfo::exists(name) ? QFileInfo(name).absoluteFilePath() : QDir(Config().clientFolder).filePath(name);
    };
    return printing;
}

namespace {

// What the outside form is chosen for, by page.
const char *const kOutsideFormCaptions[] = {"расходной накладной", "счета", "приходной накладной", "накладной сборки"};

// Exports "ExpExcel" may make; a user without it finds the item disabled.
bool printMenuExportAllowed(QAction *item)
{
    if (AskFunctionAllowed(QStringLiteral("ExpExcel")))
        return true;
    // Nothing in this menu enables the item again, so it stays disabled for as long as the menu
    // exists.
    item->setEnabled(false);
    return false;
}

void showPrintMenuError(const mrl::Error &e)
{
    ErrorEntry(e.message());
}

} // namespace

// The menu belongs to the parent, but entry is captured by reference in its handlers and must
// outlive it. The database function is copied and called anew for each command.
QMenu *BuildEntryPrintMenu(QWidget *parent, TDocEntryModel &entry, std::function<mrl::db::Database()> database)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMenuPrn"));
    // The object names matter: the opening handler below finds an item by its name.
    const auto item = [menu](const char *name, const char *caption, bool visible) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setVisible(visible);
        return a;
    };
    const auto print = [&entry](TEntryPrinting::Mode mode) {
        const int page = entry.currentPage();
        // Only TEntryPrinting knows the mode. Any other printing service gets the plain call,
        // where the choice between the forms and DopNakl is lost.
        if (auto *printing = dynamic_cast<TEntryPrinting *>(EntryServices().printing.get()))
            printing->PrintDocument(entry, page, true, mode);
        else
            EntryServices().printing->PrintDocument(entry, page, true);
    };
    QObject::connect(item("N37", "Печать &документа", true), &QAction::triggered, menu,
                     [print] { print(TEntryPrinting::Forms); });
    // The tax invoice from the requisites dialog, on the supplier's side.
    QObject::connect(item("N38", "Печать &счета-фактуры", true), &QAction::triggered, menu, [&entry] {
        EntryServices().sideDialogs->EditRequisites(entry, entry.currentPage(), 5);
    });
    QObject::connect(item("DopNaklrpt1", "Печать из файла &DopNakl.rpt", true), &QAction::triggered, menu,
                     [print] { print(TEntryPrinting::DopNakl); });
    QAction *labels = item("NTermo", "Печать этикеток", true);
    QObject::connect(labels, &QAction::triggered, menu, [&entry, database, labels] {
        try {
            // a user who may not print labels finds the item disabled
            labels->setEnabled(PrintEntryLabels(entry, database(), 0));
        } catch (const mrl::Error &e) {
            showPrintMenuError(e);
        }
    });
    QObject::connect(item("NPrnTermoProbe", "Печать одной термоэтикетки", true), &QAction::triggered, menu,
                     [&entry, database] {
                         mrl::data::DataSet &lines = entry.currentLines();
                         // A trial label needs a current line with an article; on an empty
                         // document or a line not yet filled in, the command does nothing.
                         if (lines.isEmpty() || lines.fieldByName(QStringLiteral("NAME_PREDM")).asString().trimmed().isEmpty())
                             return;
                         try {
                             // Mode 1 skips the label window, -1 stands for the current page, and
                             // the last argument keeps the print to one label of the current line.
                             PrintEntryLabels(entry, database(), 1, -1, true);
                         } catch (const mrl::Error &e) {
                             showPrintMenuError(e);
                         }
                     });
    // The outside forms of the page's kind, one after another until the user cancels.
    QObject::connect(item("N54", "Печать внешней формы", true), &QAction::triggered, menu, [&entry, parent] {
        const int page = entry.currentPage();
        auto *printing = dynamic_cast<TEntryPrinting *>(EntryServices().printing.get());
        // Outside forms need PrintReportFile, which is called on TEntryPrinting, so another
        // service ends the command here.
        if (!printing)
            return;
        const QString suffix = QString::number(ReportFileKind(page));
        // The page also indexes the caption array, so it must be one of its four positions. The
        // dialog returns only yes or no; the chosen file is read back from "ReportDoc", under
        // "Path" followed by the report kind. The loop ends on cancel, when PrintReportFile
        // returns false, or on an exception.
        while (SelectPrintFormFile(QString::fromUtf8(kOutsideFormCaptions[page]), suffix, ReportFileKind(page), parent)) {
            const QString file = TSaveConfig::Create(DestWorkstation, QStringLiteral("ReportDoc"))
                                     .ReadString(QStringLiteral("Path") + suffix, {});
            try {
                if (!printing->PrintReportFile(entry, page, file, entry.settings.pageBool(QStringLiteral("PrnPreview"), page)))
                    break;
            } catch (const mrl::Abort &) {
                // An abort ends the loop without a message, unlike an error.
                break;
            } catch (const mrl::Error &e) {
                showPrintMenuError(e);
                break;
            }
        }
    });
    item("NSert", "Печать сертификатов", false);
    // The page's print-form list, part by part when the page splits; a kind
    // without one prints its usual forms.
    const auto printPacketSection = [&entry](const QString &section) {
        // Shared by the single packet command and the packets of the submenu, which differ only in
        // the section they pass.
        const int page = entry.currentPage();
        try {
            if (auto *printing = dynamic_cast<TEntryPrinting *>(EntryServices().printing.get()))
                printing->PrintPacket(entry, page, true, section);
        } catch (const mrl::Abort &) {
        } catch (const mrl::Error &e) {
            showPrintMenuError(e);
        }
    };
    QObject::connect(item("NPacketPrn", "Печать пакета документов", true), &QAction::triggered, menu,
                     [&entry, printPacketSection] { printPacketSection(EntryPrintListSection(entry.currentPage())); });
    QObject::connect(item("NPacket", "Настройка пакетной печати", true), &QAction::triggered, menu, [&entry, database] {
        const int page = entry.currentPage();
        // the forms are designed with this document's header and lines
        const auto prepare = [&entry, database, page] {
            // A document that cannot be filled leaves this null. The designer then gets a context
            // without header and lines, and the setup can still be opened.
            std::shared_ptr<PrintableDocument> printable;
            try {
                printable = FillPrintDocFromForm(entry, page, database());
            } catch (const mrl::Error &) {
            }
            if (printable)
                SetDesignerPrintContext(&printable->document, printable->lines.get(), CreateScladDocument, printable);
            else
                SetDesignerPrintContext(nullptr, nullptr, CreateScladDocument);
        };
        // The section is fixed when the command starts, while the document is filled only when
        // prepare is called.
        EditPrintSetup(PrintListSource::Entry, EntryPrintListSection(page), 0, {}, prepare);
    });
    QAction *labelPacket = item("NLabelPrint", "Пакетная печать этикеток", true);
    QObject::connect(labelPacket, &QAction::triggered, menu, [&entry, database, parent] {
        // The question is asked only for an unsaved document, and any answer but yes stops the
        // command. A saved one goes straight to the dialog.
        if (!entry.doc.state(entry.currentPage()).Saved &&
            AskEntry({QStringLiteral("Документ не сохранён! Продолжить?"), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) !=
                AnswerYes)
            return;
        ShowLabelPacketDialog(entry, database(), parent);
    });
    // The packets of the page's kind, read anew each time the menu opens.
    QMenu *packets = menu->addMenu(QStringLiteral("Мультипакетная печать"));
    packets->menuAction()->setObjectName(QStringLiteral("NMDM_PRN"));
    const auto printPacket = [&entry, printPacketSection](const QString &packet) {
        // The packet's section is derived from the page's own list, so one packet name leads to a
        // different section for each kind of page.
        printPacketSection(PacketSection(packet, EntryPrintListSection(entry.currentPage())));
    };
    // The signal is that of the outer menu, so the submenu is already filled when the user reaches
    // it. The page can change between openings, which is why visibility is decided here and not at
    // creation.
    QObject::connect(menu, &QMenu::aboutToShow, packets, [&entry, packets, printPacket, labelPacket, menu] {
        FillPrintPacketMenu(packets, EntryPrintListSection(entry.currentPage()), printPacket);
        labelPacket->setVisible(entry.currentPage() == PageOutgoing);
        // This item is created further down, after the connection is made, so it is looked up by
        // name at opening. It shows only while "Dir5F" holds more than blanks.
        if (QAction *text = menu->findChild<QAction *>(QStringLiteral("NExp5F")))
            text->setVisible(!entry.settings.windowText(QStringLiteral("Dir5F")).trimmed().isEmpty());
    });
    QObject::connect(item("NMDM_SET", "Настройка мультипакетной печати", true), &QAction::triggered, menu,
                     [&entry, packets, printPacket, parent] {
                         // The editor receives the submenu and the same print function.
                         EditPrintPacket(packets, EntryPrintListSection(entry.currentPage()), printPacket, parent);
                     });
    menu->addSeparator();
    QAction *text = item("MSExcel1", "Экспорт в текст для MS Excel", true);
    QObject::connect(text, &QAction::triggered, menu, [&entry, database, text, parent] {
        // The right is checked before the file dialog, so a user without it is not asked for a
        // name first.
        if (!printMenuExportAllowed(text))
            return;
        const QString file = QFileDialog::getSaveFileName(parent, QString(), QStringLiteral("doc.txt"),
                                                          QStringLiteral("Текст (*.txt)"));
        // An empty name means the dialog was cancelled.
        if (file.isEmpty())
            return;
        try {
            ExportDocToTabText(entry, entry.currentPage(), database(), file);
        } catch (const mrl::Error &e) {
            showPrintMenuError(e);
        }
    });
    QAction *excel = item("MSExcel2", "Выгрузка в MS Excel", true);
    QObject::connect(excel, &QAction::triggered, menu, [&entry, database, excel] {
        if (!printMenuExportAllowed(excel))
            return;
        // A file of its own each time: the spreadsheet program may still hold the last one.
        const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                 .filePath(QStringLiteral("doc_%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch()));
        try {
            ExportDocToXlsx(entry, entry.currentPage(), database(), file);
            // Reached only if the export did not throw, so a failed file is never opened.
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        } catch (const mrl::Error &e) {
            showPrintMenuError(e);
        }
    });
    // Created hidden; the opening handler decides whether it appears.
    item("NExp5F", "Экспорт в текстовый файл", false);
    return menu;
}

} // namespace tvrx
