// The print menu of payment entry: cash orders, the payment order and the
// tax invoice of a payment through the print forms, the department receipt
// of a cash receipt numbered "0", the fiscal receipt and its cancelling.

#include "tvrx_cs/payments/PaymentPrint.h"
#include "tvrx_cs/printforms/ScladDocument.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"
#include "tvrx_cs/documents/OutsideFormDialog.h"
#include "tvrx_cs/core/model/OwnFirm.h"

#include "tvrx_cs/dialogs/PaymentSideDialogs.h"
#include "tvrx_cs/payments/PaymentEntry.h"
#include "tvrx_cs/printforms/catalogue/StoredReports.h"
#include "tvrx_cs/payments/model/PaymentPrinting.h"
#include "tvrx_cs/payments/model/PaymentReceipt.h"

#include "client/ConfigType.h"
#include "client/RunFormats.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/ecr/model/FiscalRegistr.h"
#include "tvrx_cs/ecr/model/KassaCheck.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/shell/MenuSetup.h"

#include "platform/base/Errors.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

namespace tvrx {

namespace {

// Holds the one hook that the print calls here share. It is empty until SetPaymentPrintHook fills
// it, and an empty hook means PrintNacladnay is used.
TPaymentPrintHook &paymentPrintHook()
{
    static TPaymentPrintHook hook;
    return hook;
}

bool paymentFiscalReady()
{
    // The service may be an empty function, which counts as no registrar; calling it untested
    // would throw.
    const auto &ready = MenuSetupServices().isFiscalRegistrReady;
    return ready && ready();
}

QString paymentReportDocPath(int kind)
{
    const TDestIni ini(DestWorkstation, WorkstationIniFileName);
    // The number is the report kind the callers work out: 9, the outside tax invoice, reads the
    // key Path9.
    return ini.readString(QStringLiteral("ReportDoc"), QStringLiteral("Path%1").arg(kind));
}

} // namespace

TPaymentPrintHook SetPaymentPrintHook(TPaymentPrintHook hook)
{
    return std::exchange(paymentPrintHook(), std::move(hook));
}

// Gives the key to print under: 0 for a page not yet saved, else a positive corrKey, else
// lastSavedKey. With saved set, corrKey 0 and lastSavedKey 512 the result is 512.
int TForm203::GetCurrentNumber()
{
    if (!page().saved)
        return 0;
    if (page().corrKey > 0)
        return page().corrKey;
    return page().lastSavedKey;
}

void TForm203::FillPrintDocument(TNacladnay &doc)
{
    // The payer's requisites of an order are the own firm's.
    EnsureOwnFirmLoaded(database(), Config().allWarehouses, Config().GetWarehouseIdList());
    FillPaymentPrintDocument(doc, page(), m_settings, database(), GetCurrentNumber());
}

// Adds the invoice's part to a document that FillPrintDocument has filled already; both callers
// here run the two in that order.
void TForm203::FillTaxInvoicePrintDocument(TNacladnay &doc)
{
    EnsureOwnFirmLoaded(database(), Config().allWarehouses, Config().GetWarehouseIdList());
    FillPaymentTaxInvoice(doc, page(), m_settings, database());
}

bool TForm203::documentPrintEnabled()
{
    // The bank receipt has no built-in form: only an outside one prints.
    return !(m_pages.currentIndex() == PageBankReceipt && m_settings.pages[PageBankReceipt].form >= 0);
}

void TForm203::buildPrintMenu(QPushButton *button)
{
    m_printMenu = new QMenu(this);
    m_printMenu->setObjectName(QStringLiteral("PopupMenuPrint"));
    auto item = [this](const char *name, const char *text) {
        QAction *a = m_printMenu->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QAction *print = item("pmPrint", "Печать документа");
    print->setShortcut(QKeySequence(Qt::Key_F5));
    print->setShortcutContext(Qt::WindowShortcut);
    // A shortcut does not work for an action that sits only in a closed popup menu, so the action
    // is added to the window as well for F5.
    addAction(print);
    QAction *invoice = item("NPrnSF", "Печать счета-фактуры");
    // The separator joins the list too, so it is hidden together with the three fiscal items.
    m_fiscalItems << m_printMenu->addSeparator();
    QAction *check = item("pmPrintCheck", "Печать чека на ФР");
    QAction *slip = item("pmPrintDoc", "Печать подкладного документа на ФР");
    QAction *cancel = item("NFrCancel", "Аннулировать ");
    m_fiscalItems << check << slip << cancel;
    connect(print, &QAction::triggered, this, [this] { pmPrintClick(false); });
    connect(invoice, &QAction::triggered, this, [this] { pmPrintClick(true); });
    connect(check, &QAction::triggered, this, [this] { pmPrintCheckClick(true); });
    connect(slip, &QAction::triggered, this, [this] { pmPrintCheckClick(false); });
    connect(cancel, &QAction::triggered, this, [this] { NFrCancelClick(); });
    connect(m_printMenu, &QMenu::aboutToShow, this, [this] { PopupMenuPrintPopup(); });
    connect(button, &QPushButton::clicked, this, [this] { BitBtnPrnClick(); });
    // Run once now because F5 can be pressed before the menu has ever opened, and a disabled
    // action ignores its shortcut.
    PopupMenuPrintPopup();
}

// The print menu must be built before this, as pmPrintCheck is looked up in it. The place and the
// parameters are passed as functions, so they are worked out from the page that is current when
// they are called.
void TForm203::addStoredReportMenus()
{
    // The reports run on the page's saved payment.
    const auto placeOf = [this] {
        const int index = m_pages.currentIndex();
        // Pages 0 to 3 give places 6 to 9, for example page 2 gives 8; any other index gives 0.
        return index >= 0 && index <= 3 ? 6 + index : 0;
    };
    const auto params = [this] {
        const TPaymentPage &p = page();
        return SavedDocumentParams(p.corrKey > 0 ? p.corrKey : p.lastSavedKey, [](int id) {
            return MakeReportParams({"ВводПлатУник", id, "УникПлат", id});
        });
    };
    AddPlaceReportSubmenu(m_mainMenu, placeOf, params);
    // The print popup offers them with the fiscal registrar's items.
    QAction *check = m_printMenu->findChild<QAction *>(QStringLiteral("pmPrintCheck"));
    AddPlaceReportItems(m_printMenu, placeOf, params, [check] { return check && check->isVisible(); });
}

// Choices go straight to m_settings, where the next print reads them. Clicking a checkable item
// flips its mark even if the file choice is then given up; PopupMenuFormPopup corrects the marks
// before the menu opens again.
void TForm203::buildFormMenu(QPushButton *button)
{
    m_formMenu = new QMenu(this);
    m_formMenu->setObjectName(QStringLiteral("PopupMenuForm"));
    auto item = [](QMenu *menu, const char *name, const char *text, bool checkable) {
        QAction *a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(checkable);
        return a;
    };
    QMenu *form = m_formMenu->addMenu(QStringLiteral("Форма печати"));
    QAction *builtIn = item(form, "N33", "Встроенная", true);
    QAction *outside = item(form, "N34", "Внешняя...", true);
    QMenu *invoice = m_formMenu->addMenu(QStringLiteral("Счет-фактура"));
    QAction *invoiceBuiltIn = item(invoice, "NSF_IntFrm", "Встроенная", true);
    QAction *invoiceOutside = item(invoice, "NSF_OutFrm", "Внешняя форма ...", true);
    QAction *preview = item(m_formMenu, "NPltPreview", "Предварительный просмотр", true);
    QAction *due = item(m_formMenu, "NDefSrok", "Заполнять срок платежа", true);
    QAction *kopecks = item(m_formMenu, "NKopShow", "Всегда показывать копейки", true);
    QAction *signatures = item(m_formMenu, "N42", "Подписи...", false);
    connect(signatures, &QAction::triggered, this, [this] { N42Click(); });
    connect(builtIn, &QAction::triggered, this, [this] {
        // Above 0 is built in, below 0 outside. The print item is refreshed afterwards because on
        // the bank receipt page this choice disables it, and an outside form enables it.
        m_settings.pages[std::size_t(m_pages.currentIndex())].form = 1;
        PopupMenuPrintPopup();
    });
    connect(invoiceBuiltIn, &QAction::triggered, this, [this] { m_settings.taxInvoiceForm = 4; });
    // The page's paper, or the payment's tax invoice, from an outside form file.
    connect(outside, &QAction::triggered, this, [this] {
        const int index = m_pages.currentIndex();
        // index + 5 is the same number pmPrintClick uses to find the path, so page 0 goes with
        // Path5. The setting turns to -1 only when the selection succeeds.
        if (SelectPrintFormFile(PaymentPaperCaption(index), QString::number(index + 5), PaymentReportType(index), this,
                                [this] { return openPaymentDesigner(false); }))
            m_settings.pages[std::size_t(index)].form = -1;
        PopupMenuPrintPopup();
    });
    connect(invoiceOutside, &QAction::triggered, this, [this] {
        // 9 lies past the pages' 5 to 8 and matches the kind pmPrintClick sets for an outside
        // invoice.
        if (SelectPrintFormFile(QStringLiteral("счета-фактуры"), QStringLiteral("9"),
                                PaymentReportType(m_pages.currentIndex()), this, [this] { return openPaymentDesigner(true); }))
            m_settings.taxInvoiceForm = -1;
    });
    connect(preview, &QAction::toggled, this, [this](bool on) { m_settings.preview = on; });
    connect(due, &QAction::toggled, this, [this](bool on) { m_settings.dueDateToday = on; });
    connect(kopecks, &QAction::toggled, this, [this](bool on) { m_settings.alwaysKopecks = on; });
    connect(m_formMenu, &QMenu::aboutToShow, this, [this] { PopupMenuFormPopup(); });
    // The form menu opens at the window's corner, whichever way it is asked for.
    connect(button, &QPushButton::clicked, this, [this] { m_formMenu->popup(mapToGlobal(QPoint(100, 100))); });
}

// The document lives on this function's stack, so neither it nor its address may be used once
// OpenPrintFormEditor has returned.
bool TForm203::openPaymentDesigner(bool taxInvoice)
{
    // the payment being printed is the designer's document, with its lines,
    // filled as its print fills it
    TNacladnay doc;
    FillPrintDocument(doc);
    if (taxInvoice)
        FillTaxInvoicePrintDocument(doc);
    return OpenPrintFormEditor(&doc, doc.LinesDataSet, CreateScladDocument);
}

// Sets the marks from m_settings just before the menu opens. A page form of -1 checks N34, 1
// checks N33, and 0 checks neither.
void TForm203::PopupMenuFormPopup()
{
    const int form = m_settings.pages[std::size_t(m_pages.currentIndex())].form;
    const bool bankPayment = m_pages.currentIndex() == PageBankPayment;
    const std::pair<const char *, bool> checks[] = {
        {"N33", form > 0}, {"N34", form < 0}, {"NSF_IntFrm", m_settings.taxInvoiceForm > 0},
        {"NSF_OutFrm", m_settings.taxInvoiceForm < 0}, {"NPltPreview", m_settings.preview},
        {"NDefSrok", m_settings.dueDateToday}, {"NKopShow", m_settings.alwaysKopecks}};
    for (const auto &[name, on] : checks)
        if (QAction *a = m_formMenu->findChild<QAction *>(QLatin1String(name), Qt::FindChildrenRecursively)) {
            // setChecked would emit toggled, whose handlers write m_settings; blocking keeps the
            // flow here from settings to marks only.
            const QSignalBlocker quiet(a);
            a->setChecked(on);
        }
    for (const char *name : {"NDefSrok", "NKopShow"})
        if (QAction *a = m_formMenu->findChild<QAction *>(QLatin1String(name)))
            a->setVisible(bankPayment);
}

// Brings the print items in line with the current page and the registrar. Opening the menu is not
// the only moment for it: F5 works with the menu closed, so a change of form calls it too.
void TForm203::PopupMenuPrintPopup()
{
    const bool fiscal = paymentFiscalReady() && !page().isBank();
    for (QAction *a : std::as_const(m_fiscalItems))
        a->setVisible(fiscal);
    if (QAction *print = m_printMenu->findChild<QAction *>(QStringLiteral("pmPrint")))
        print->setEnabled(documentPrintEnabled());
}

void TForm203::BitBtnPrnClick()
{
    parkHeader();
    PopupMenuPrintPopup();
    const bool fiscal = paymentFiscalReady() && !page().isBank();
    // With no registrar, no invoice number or date and a printable document, nothing is left to
    // choose, so the document prints without the menu. Either invoice field filled in, say only
    // the date, brings the menu up.
    if (!fiscal && page().header.taxInvoice.trimmed().isEmpty() && page().header.taxInvoiceDate.trimmed().isEmpty() &&
        documentPrintEnabled()) {
        pmPrintClick(false);
        return;
    }
    m_printMenu->popup(QCursor::pos());
}

// Prints the page's document, or its tax invoice when taxInvoice is set. The order of the branches
// matters: the department receipt and the payment order leave before the test for a saved payment,
// and the order makes that test itself in printPaymentOrder.
void TForm203::pmPrintClick(bool taxInvoice)
{
    parkHeader();
    const int index = m_pages.currentIndex();
    if (!taxInvoice && !documentPrintEnabled())
        return;
    // Spaces around the number are ignored, but the comparison is of text: 0 qualifies, 00 does
    // not.
    if (!taxInvoice && index == PageCashReceipt && page().header.number.trimmed() == QStringLiteral("0")) {
        // A receipt numbered "0" prints as a department receipt and nothing else.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            PrintCheckByDepartments(page().lines(), QStringLiteral("DEPARTAMENT"), QStringLiteral("SUM_PREDM"));
        } catch (const mrl::Error &e) {
            // Restored before the warning, so that the message does not open under the wait
            // cursor.
            QApplication::restoreOverrideCursor();
            WarnEntry(e.message());
            return;
        }
        QApplication::restoreOverrideCursor();
        return;
    }
    if (!taxInvoice && index == PageBankPayment) {
        // The order is shown, edited and printed in its own dialog.
        m_pendingOrder.reset();
        // Values kept from a dialog left for the organisations are dropped first, so a fresh print
        // starts from the page.
        ShowPaymentOrder();
        return;
    }
    if (!page().saved && PrnBefSaveDenied())
        return;
    const bool preview = m_settings.preview;
    // The questions about the invoice's number and date come only when it goes straight to print;
    // a preview opens without them. An unreadable date counts as missing.
    if (taxInvoice && !preview) {
        const auto ask = [](const char *text) {
            return AskEntry({QString::fromUtf8(text), TPromptKind::Warning, {AnswerOk, AnswerCancel}}) == AnswerOk;
        };
        if (page().header.taxInvoice.trimmed().isEmpty() && !ask("Не задан номер счета-фактуры. Печатать документ?"))
            return;
        if (!ParseDate(page().header.taxInvoiceDate).isValid() &&
            !ask("Не задана дата счета-фактуры. Печатать документ?"))
            return;
    }
    RefreshTotals();
    TNacladnay doc;
    FillPrintDocument(doc);
    // form picks the layout and kind the stored path. Page 0 with an outside form gives form -1
    // and Path5; built in, it gives form 0 and an empty path. An invoice gives form 4, or -1 with
    // Path9.
    int form = 0, kind = index + 5;
    if (taxInvoice) {
        FillTaxInvoicePrintDocument(doc);
        form = 4;
        if (m_settings.taxInvoiceForm < 0) {
            form = -1;
            kind = 9;
        }
    } else
        form = m_settings.pages[std::size_t(index)].form < 0 ? -1 : index;
    const QString path = form < 0 ? paymentReportDocPath(kind) : QString();
    // The hook stands in for PrintNacladnay with the same arguments. Abort ends the print without
    // a message, while an mrl::Error is shown.
    try {
        if (paymentPrintHook())
            paymentPrintHook()(doc, int(PrintKind::Payment), form, path, preview);
        else
            PrintNacladnay(doc, int(PrintKind::Payment), form, path, preview);
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
}

// Prints the page's document through the given file, always with preview and whatever form the
// settings name. Unlike pmPrintClick it lets an mrl::Error pass on to its caller.
void TForm203::PrintWithReportFile(const QString &path)
{
    parkHeader();
    if (!page().saved && PrnBefSaveDenied())
        return;
    RefreshTotals();
    TNacladnay doc;
    FillPrintDocument(doc);
    try {
        if (paymentPrintHook())
            paymentPrintHook()(doc, int(PrintKind::Payment), -1, path, true);
        else
            PrintNacladnay(doc, int(PrintKind::Payment), -1, path, true);
    } catch (const mrl::Abort &) {
    }
}

void TForm203::ShowPaymentOrder()
{
    parkHeader();
    RefreshTotals();
    // The payer of an order is the own firm unless the page names another.
    EnsureOwnFirmLoaded(database(), Config().allWarehouses, Config().GetWarehouseIdList());
    // The pending values are copied out before the reset, so they serve one opening of the dialog
    // only; without them the page and the settings supply the values.
    const TPaymentOrderForm values = m_pendingOrder ? *m_pendingOrder : PaymentOrderFormOf(page(), m_settings);
    m_pendingOrder.reset();
    TFormPlatPor dialog(values, this);
    // The callbacks get the values as they stand in the dialog. The page receives them only after
    // the dialog closes, so printing must use the form passed in.
    dialog.onPrint = [this](const TPaymentOrderForm &form) { return printPaymentOrder(form); };
    dialog.onDesigner = [this](const TPaymentOrderForm &form) {
        TNacladnay doc;
        FillPaymentOrderDocument(doc, form,
                                 {m_settings.director, m_settings.accountant, m_settings.cashier,
                                  m_settings.directorTitle, GetCurrentNumber(), page().orgCode});
        // the order's own values over the payment's lines
        return OpenPrintFormEditor(&doc, &page().lines(), CreateScladDocument);
    };
    const int result = RunSideDialog(dialog);
    // Rejecting leaves the page as it was; any other result, Retry included, stores the dialog's
    // values.
    if (result == QDialog::Rejected)
        return;
    StorePaymentOrderForm(page(), dialog.form());
    if (result == TFormPlatPor::Retry) {
        // The values wait here while the organisations are open, and the next ShowPaymentOrder
        // takes them in place of the page's.
        m_pendingOrder = dialog.form();
        OpenOrganisations(dialog.partyCode());
    }
}

// Returns false only when printing an unsaved payment is refused. An abort or a print error
// already shown still gives true, so the result does not tell whether anything was printed.
bool TForm203::printPaymentOrder(const TPaymentOrderForm &form)
{
    if (!page().saved && PrnBefSaveDenied())
        return false;
    TNacladnay doc;
    FillPaymentOrderDocument(doc, form,
                             {m_settings.director, m_settings.accountant, m_settings.cashier, m_settings.directorTitle,
                              GetCurrentNumber(), page().orgCode});
    // A positive form number is the built-in order (every third form of
    // the payment kind), anything else the report file of its type.
    const int number = m_settings.pages[PageBankPayment].form;
    // Form 1 gives index 3 and form 2 gives 6; 0 and below give -1, and then the path is read from
    // the workstation's settings.
    const int index = number > 0 ? 3 * number : -1;
    const QString path = index < 0 ? paymentReportDocPath(PageBankPayment + 5) : QString();
    try {
        if (paymentPrintHook())
            paymentPrintHook()(doc, int(PrintKind::Payment), index, path, m_settings.preview);
        else
            PrintNacladnay(doc, int(PrintKind::Payment), index, path, m_settings.preview);
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    return true;
}

void TForm203::N42Click()
{
    // A copy is edited, so giving up in the dialog leaves the settings as they were.
    TPaymentSignatures s{m_settings.director, m_settings.accountant, m_settings.cashier, m_settings.directorTitle};
    if (!EditPaymentSignatures(s, this))
        return;
    m_settings.director = s.director;
    m_settings.accountant = s.accountant;
    m_settings.cashier = s.cashier;
    m_settings.directorTitle = s.directorTitle;
}

void TForm203::pmPrintCheckClick(bool receipt)
{
    parkHeader();
    PrintPaymentReceipt(page(), receipt);
}

void TForm203::NFrCancelClick()
{
    try {
        // Without a registrar nothing is cancelled and no message appears.
        if (IFiscalRegistr *fr = GetFiscalRegistr())
            fr->CancelCheck();
    } catch (const mrl::Error &e) {
        WarnEntry(e.message());
    }
}

} // namespace tvrx
