#pragma once
// The filters' part of the client: the operation-kind list of the global
// filter (menu operation "ChooseVidOpers") and the range dialogs of the
// filter menu. Once per run, from main().

namespace tvrx {

void RegisterCatalogueFilters();

} // namespace tvrx
