#include "tvrx_cs/reports/vatprint/VatBookActions.h"

#include "client/SaveConfig.h"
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
        break;
    }
    return QStringLiteral("OtgrB");
}

} // namespace

TVatBookPeriod SessionVatBookPeriod()
{
    const TOtborValues &values = OtborValues();
    return VatBookPeriod(ReportDateFilterSet(), values.DateFrom, values.DateTo);
}

void PrintVatBookAction(QWidget *, TVatBook &book, TVatBookSettings &settings)
{
    PrintVatBook(book, settings, SessionVatBookPeriod());
}

void ExportVatBookAction(QWidget *owner, TVatBook &book, TVatBookSettings &settings)
{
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
    if (AskVatBookNumbering(book) && owner && owner->metaObject()->indexOfMethod("refreshRows()") >= 0)
        QMetaObject::invokeMethod(owner, "refreshRows");
}

} // namespace tvrx
