// A driver library with every entry point but CancelCheck.
#include <cstdint>

// C linkage keeps the plain function names, so a lookup by name finds them; default visibility
// exports them even in a build that hides symbols.
#define NOEXPORT_API extern "C" __attribute__((visibility("default")))

// Like most calls here it ignores its arguments and answers 0, so the absent entry point is what
// sets this library apart.
NOEXPORT_API int32_t InitKKM(int32_t, int32_t, const char *) { return 0; }
NOEXPORT_API int32_t Openshift(const char *) { return 0; }
NOEXPORT_API int32_t BeginCheck(int32_t, int32_t, const char *, const char *, const char *) { return 0; }
NOEXPORT_API int32_t AddGoodToCheck(const char *, const char *, const char *, const char *, double, double, double,
                                    double, double, const char *)
{
    return 0;
}
NOEXPORT_API int32_t CloseCheck(double, int32_t, const char *) { return 0; }
NOEXPORT_API int32_t GetSPND() { return 1334; }
NOEXPORT_API int32_t PutMoney(double) { return 0; }
NOEXPORT_API int32_t GetMoney(double) { return 0; }
NOEXPORT_API int32_t OpenMoneyBox() { return 0; }
NOEXPORT_API double GetMoneyInBox() { return 0; }
NOEXPORT_API int32_t XReport() { return 0; }
NOEXPORT_API int32_t CloseShift() { return 0; }
NOEXPORT_API void Set_ShowMsgStatus(int32_t) {}
NOEXPORT_API int32_t GetLastResultCode() { return 0; }
NOEXPORT_API int32_t SetLogFileName(const char *) { return 0; }
// Leaves the buffer untouched and claims a length of 0.
NOEXPORT_API int32_t TranslateError(int32_t, char *, int32_t) { return 0; }
