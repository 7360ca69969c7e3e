/*
 * Answers the VAT book window's print, export, print settings and numbering buttons by calling the
 * shared report functions. The actions keep no state of their own: the period is taken from the
 * global filter at each call, and the own firm is loaded before a print or an export because both
 * expand the firm placeholders.
 */
#include "tvrx_cs/reports/vatprint/VatBookActions.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/vatprint/FrmUstPrnBook.h"
#include "tvrx_cs/reports/vatprint/VatBookReport.h"

#include <QMetaObject>
#include <QPushButton>
#include <QTableView>

namespace tvrx {

namespace {

QString vatPrintSection(TVatBookKind kind)
{
    switch (kind) {
    case TVatBookKind::Purchase:
        return QStringLiteral("BuyB");
    case TVatBookKind::SalesByPayment:
        return QStringLiteral("OplB");
    case TVatBookKind::SalesByShipment:
        // Leaves the switch for the shared return, so a value outside the listed kinds would get
        // "OtgrB" too.
        break;
    }
    return QStringLiteral("OtgrB");
}

// The firm the placeholders stand for, read from the workstation's setting
// when the session has none yet.
void ensureVatPrintFirm()
{
    // Without a connection pool nothing is read, and the placeholders take whatever OwnFirm holds
    // already.
    if (DatabasePool())
        EnsureOwnFirmLoaded(GetFreeDatabase(), Config().allWarehouses, Config().GetWarehouseIdList());
}

} // namespace

TVatBookPeriod SessionVatBookPeriod()
{
    const TOtborValues &values = OtborValues();
    return VatBookPeriod(ReportDateFilterSet(), values.DateFrom, values.DateTo);
}

void PrintVatBookAction(QWidget *, TVatBook &book, TVatBookSettings &settings)
{
    ensureVatPrintFirm();
    PrintVatBook(book, settings, SessionVatBookPeriod());
}

void ExportVatBookAction(QWidget *owner, TVatBook &book, TVatBookSettings &settings)
{
    ensureVatPrintFirm();
    // Takes the first table view found below the owner; the grid stays null when there is no owner
    // or no such child.
    QTableView *grid = owner ? owner->findChild<QTableView *>() : nullptr;
    if (!ExportVatBook(grid, book.isPurchase(), settings, SessionVatBookPeriod()) && owner)
        if (auto *button = owner->findChild<QPushButton *>(QStringLiteral("BitBtn2")))
            button->setEnabled(false);
}

void PrintSettingsVatBookAction(QWidget *owner, TVatBook &book, TVatBookSettings &settings)
{
    TSaveConfig section = TSaveConfig::Create(DestWorkstation, vatPrintSection(book.kind));
    EditVatBookPrintSettings(settings, section, owner);
}

void NumberVatBookAction(QWidget *owner, TVatBook &book, TVatBookSettings &)
{
    // The slot is looked up by its exact signature first, as invokeMethod on a missing one fails
    // with a warning. A change of the first page number alone does not refresh the rows.
    if (AskVatBookNumbering(book) && owner && owner->metaObject()->indexOfMethod("refreshRows()") >= 0)
        QMetaObject::invokeMethod(owner, "refreshRows");
}

} // namespace tvrx
