#pragma once
// The reference books' part of the client: the menu operation the main
// window's reference-book items call, and the connections of the goods-kind
// property names. Once per run, from main().

namespace tvrx {

void RegisterCatalogueBooks();

} // namespace tvrx
