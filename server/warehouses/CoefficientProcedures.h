#pragma once
// The warehouses' distribution coefficients (SCLAD_R.N_6 .. N_10, one per
// department), by which received goods are spread over the warehouses.
//
// I_SET_SCLAD_COEFF (@id_sclad, @n_6 .. @n_10): stores the five coefficients
//   of the warehouse (NULL clears one). Refused with "Изменение
//   коэффициентов распределения Вам запрещено" for a login denied
//   CorrStCoef, and with "Склад не найден" for an unknown warehouse.

namespace srv {

class ProcedureRegistry;

void RegisterCoefficientProcedures(ProcedureRegistry &registry);

} // namespace srv
