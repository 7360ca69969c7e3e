#pragma once
// The nine functions of the PosMaster library (libposmaster.so), resolved
// by name. Strings are zero-terminated 8-bit (Windows-1251) buffers, each
// passed after its capacity (256). Money is in kopecks, quantities sent
// are in hundredths.

#include <cstdint>

namespace posmaster {

constexpr std::int32_t BufferSize = 256;

// True (1) when department DepNo exists.
using FindDepartamentFn = std::uint8_t (*)(std::int32_t depNo);
// Removes every product of the department.
using ClearDepartamentFn = void (*)(std::int32_t depNo);
using BeginAddFn = void (*)();
using EndAddFn = void (*)();
// True (1) when the product was added.
using AddRecordFn = std::uint8_t (*)(std::int32_t depNo, std::int32_t plu, std::int32_t barCodeSize, const char *barCode,
                                     std::int32_t productSize, const char *product, double price, double amount,
                                     std::int16_t section, std::int16_t taxGroup, std::int32_t unitSize,
                                     const char *unit);
// The number of sale records of the desk; 0 or less: no such desk.
using FindDeskFn = std::int32_t (*)(std::int32_t depNo, std::int32_t deskNo);
using DeleteDeskTableFn = void (*)(std::int32_t depNo, std::int32_t deskNo);
// Removes the desk's sales.
using DeleteDeskChecksFn = void (*)(std::int32_t depNo, std::int32_t deskNo);
// Non-zero when record PosNo (from 1) was read; BarCode in: the current
// text, out: the record's.
using ImportSaleFn = std::int32_t (*)(std::int32_t depNo, std::int32_t deskNo, std::int32_t posNo,
                                      std::int32_t barCodeSize, char *barCode, double *amount, double *retAmount,
                                      std::int32_t *saledItems, std::int32_t *retItems, std::int32_t *discontSum,
                                      std::int32_t *extraChargeSum, std::int32_t *saleSum, std::int32_t *retSum);

// The names, in the order the loader resolves them.
inline constexpr const char *FunctionNames[] = {
    "FINDDEPARTAMENTPROC", "CLEARDEPARTAMENT", "BEGINADD",         "ENDADD",     "ADDRECORDPROC",
    "FINDDESKPROC",        "DELETEDESKTABLE",  "DELETEDESKCHECKS", "IMPORTSALE",
};

} // namespace posmaster
