/*
 * Turns one request for accounting entries into a full run: gathers the session's warehouses, the
 * global document and payment filters and the filter period into one input, then hands it to
 * TToBufferBuh. The journal filter borrows its menu, values and rights check from the document
 * filter, so that one has to be filled first. Registration supplies a factory, which makes a new
 * stateless generator on each call.
 */
#include "tvrx_cs/exchange/ExchangeEntries.h"

#include "client/AccountingEntries.h"
#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/exchange/model/EntrySelection.h"
#include "tvrx_cs/shell/ProgramRights.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"

#include "platform/db/Database.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>

namespace tvrx {

namespace {

using namespace tvrx::exchange;

class TExchangeEntries : public IAccountingEntries {
public:
    int MakeEntries(mrl::db::Database &db, const QString &group, int mode, int number) override
    {
        TEntryRunInputs in;
        in.scope.warehouseIds = Config().warehouseIds;
        in.scope.allWarehouses = Config().allWarehouses;
        TEntrySelectionInputs filters;
        FillRegisterFilterSession(filters.documents, db);
        filters.documents.allowed = [](const QString &f) { return IsFunctionAllowed(f); };
        filters.payments = PaymentFilterSession(db);
        TJournalFilterInputs &j = filters.journal;
        j.dialect = &db.dialect();
        j.menu = filters.documents.menu;
        j.values = filters.documents.values;
        j.allWarehouses = filters.documents.allWarehouses;
        j.warehouseIds = filters.documents.warehouseIds;
        j.allowed = filters.documents.allowed;
        // The period is in force while "Снять отбор по дате" can be chosen.
        const TOtborValues &values = OtborValues();
        in.scope.first = values.DateFrom;
        in.scope.last = values.DateTo;
        // Three things must hold together: a filter menu exists, its item N66 is enabled, and both
        // dates are valid.
        in.scope.periodInForce = filters.documents.menu && filters.documents.menu->IsEnabled(QStringLiteral("N66"))
                                 && values.DateFrom.isValid() && values.DateTo.isValid();
        // Captures filters by reference, which holds because run is a local declared later and is
        // gone before filters.
        in.selection = [&filters](TEntryMode m, int page) { return BuildEntrySelection(filters, m, page); };

        TToBufferBuh run(db, in);
        int count = 0;
        {
            // The inner scope restores the cursor before a message box can open.
            mrl::ui::WaitCursor busy;
            count = run.MakeEntries(group, mode, number);
        }
        if (!run.error().isEmpty()) {
            QApplication::beep();
            ShowInfo(EntriesFailedText());
            ShowError(run.error());
        }
        // The count is returned after a failure too; the boxes are the only sign of the error
        // here.
        return count;
    }
};

} // namespace

void RegisterExchangeEntries()
{
    SetDefaultAccountingEntries([] { return std::make_unique<TExchangeEntries>(); });
}

} // namespace tvrx
