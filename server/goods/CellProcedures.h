#pragma once
// Storage cells of the warehouses: the cells (Cells) hang on a tree of
// branches (CellWays); the cells an article may lie in are rows of Artc2Cell.
//
// sp_ManageArtc2Cell2 (@CellWayID, @CellID, @NGroupTVR .. @NGroupTV6,
//   @NGTVRLevel, @COD_ARTIC, @ID_SCLAD, @TheAction; out @Result): with
//   TheAction -1 withdraws the article's permission for the cell (the row of
//   article, warehouse and cell); @Result 0 when done, also when there was
//   no such row. Without an article or a cell the call is refused with
//   "Не задан товар или ячейка"; any other action is left alone with
//   @Result 1.

namespace srv {

class ProcedureRegistry;

void RegisterCellProcedures(ProcedureRegistry &registry);

} // namespace srv
