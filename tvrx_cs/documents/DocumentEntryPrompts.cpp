// The menu commands of the entry window that ask in a small dialog:
// "Распределить сумму" and "Настройка особых операций".

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/EntrySmallPrompts.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"

namespace tvrx {

// Registers both handlers by name in m_lineCommands. Each reads the current page when its command
// runs, not when it is registered, and does nothing on a negative page.
void TForm201::attachSmallPrompts()
{
    m_lineCommands.set(QStringLiteral("NRasprSum"), [this] {
        const int page = m_entry.currentPage();
        if (page < 0 || m_entry.doc.isEmpty(page))
            return;
        // The totals are recomputed first, so the dialog starts from the sums of the lines as they
        // stand now. DistributeSum runs only when the dialog returns true.
        m_lineEngine->RecalcTotals(page);
        double roubles = m_lineEngine->totals(page).sum, currency = m_lineEngine->totals(page).valSum;
        if (AskDocumentSums(roubles, currency, m_entry.RubDigits(), m_entry.ValDigits(), this))
            m_lineEngine->DistributeSum(page, roubles, currency);
    });
    m_lineCommands.set(QStringLiteral("NVnuOp"), [this] {
        const int page = m_entry.currentPage();
        if (page < 0)
            return;
        TInpDocSettings &s = m_entry.settings;
        TSpecialOpSettings settings;
        settings.kinds = s.pageText(QStringLiteral("IntOper"), page);
        settings.taxes = s.pageInt(QStringLiteral("IO_NDS"), page);
        settings.salesTax = s.pageInt(QStringLiteral("IO_NsP"), page);
        settings.accountingPrices = s.windowBool(QStringLiteral("IO_UchC"));
        // "IO_UchC" is kept per window, the other three values per page. It is enabled and written
        // back only on the outgoing page, so confirming the dialog elsewhere leaves it as it was.
        settings.accountingPricesEnabled = page == PageOutgoing;
        if (!EditSpecialOperations(settings, this))
            return;
        s.setPageValue(QStringLiteral("IntOper"), page, settings.kinds);
        s.setPageValue(QStringLiteral("IO_NDS"), page, settings.taxes);
        s.setPageValue(QStringLiteral("IO_NsP"), page, settings.salesTax);
        if (page == PageOutgoing)
            s.setWindowValue(QStringLiteral("IO_UchC"), settings.accountingPrices);
    });
}

} // namespace tvrx
