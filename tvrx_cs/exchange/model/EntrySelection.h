#pragma once
// The sources of a selection run, from the main window's global filter as
// the registers apply it: the document register's documents of a page (by
// counterparty), the journal's lines of the matching kind (the lines of the
// selected documents for the assemblies' page), the payment register's
// payments of a page.
//
//   TEntryRunInputs in;
//   in.selection = [&](TEntryMode mode, int page) { return BuildEntrySelection(filters, mode, page); };

#include "tvrx_cs/exchange/model/ToBufferBuh.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

namespace tvrx::exchange {

struct TEntrySelectionInputs {
    TDocFilterInputs documents;
    TJournalFilterInputs journal;
    TPaymentFilterInputs payments;
};

// Mode: EntryModeGroup (every page), EntryModeDocRegister with the page 0
// to 4, EntryModePayRegister with the page 0 to 6.
TEntrySelection BuildEntrySelection(const TEntrySelectionInputs &inputs, TEntryMode mode, int page);

// Whether a goods item of the global filter is on ("Группа товаров",
// "Товары от поставщика ", "Назначение товаров").
bool EntryGoodsFilterOn(const IFilterMenu &menu);

} // namespace tvrx::exchange
