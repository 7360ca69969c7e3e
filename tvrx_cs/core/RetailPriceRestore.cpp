// The confirmation and the busy cursor of the retail-price restoration live
// beside the windows; the rest of TDataModuleMain is in core/model.
#include "tvrx_cs/core/model/DataModuleMain.h"

#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QMessageBox>

namespace tvrx {

namespace {

bool askYesNo(const QString &text)
{
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace

bool TDataModuleMain::RestoreRetailPrices(const QString &warehouseIds)
{
    const QString text =
        QStringLiteral("Восстановить розничные цены партий из приходных накладных для склада/складов %1")
            .arg(warehouseIds);
    const bool yes = m_question ? m_question(text) : askYesNo(text);
    if (!yes)
        return false;
    mrl::ui::WaitCursor busy;
    SpRozn(warehouseIds);
    return true;
}

} // namespace tvrx
