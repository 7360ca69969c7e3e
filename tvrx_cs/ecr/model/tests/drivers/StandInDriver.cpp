// A maker's driver stand-in (built as libiskra.so): every call appends its
// name and arguments to the file MAREL_STANDIN_LOG names. MAREL_STANDIN_FAIL
// names the call that answers code 5; MAREL_STANDIN_TEXT_LENGTH is the
// length TranslateError claims. Built once more per entry point with
// STANDIN_LACKS_<name>, lacking that one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// C linkage keeps each exported name equal to the one in its STANDIN_LACKS_ switch, so leaving a
// function out removes exactly that symbol.
#define STANDIN_API extern "C" __attribute__((visibility("default")))

namespace {

// Building a std::string from a null pointer is undefined; the marker also keeps null apart from
// an empty text in the log.
std::string text(const char *s) { return s ? s : "(null)"; }

// Opens and closes the log on each call, so the lines stand in call order and can be read between
// calls. The environment is read each time too. With MAREL_STANDIN_FAIL set to CloseCheck, that
// call is still logged and then gives 5, while others give 0. Without a log path the failure still
// works.
int32_t record(const char *name, const std::string &args)
{
    if (const char *path = std::getenv("MAREL_STANDIN_LOG")) {
        if (std::FILE *f = std::fopen(path, "ab")) {
            std::fprintf(f, "%s(%s)\n", name, args.c_str());
            std::fclose(f);
        }
    }
    const char *failing = std::getenv("MAREL_STANDIN_FAIL");
    return failing && std::strcmp(failing, name) == 0 ? 5 : 0;
}

// Four fixed decimals make amounts comparable as text: 12.5 is logged as 12.5000.
std::string number(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", v);
    return buffer;
}

} // namespace

#ifndef STANDIN_LACKS_InitKKM
STANDIN_API int32_t InitKKM(int32_t port, int32_t rate, const char *password)
{
    return record("InitKKM", std::to_string(port) + "," + std::to_string(rate) + "," + text(password));
}
#endif
#ifndef STANDIN_LACKS_Openshift
STANDIN_API int32_t Openshift(const char *op) { return record("Openshift", text(op)); }
#endif
#ifndef STANDIN_LACKS_BeginCheck
STANDIN_API int32_t BeginCheck(int32_t place, int32_t type, const char *op, const char *add, const char *inv)
{
    return record("BeginCheck", std::to_string(place) + "," + std::to_string(type) + "," + text(op) + "," + text(add) +
                                    "," + text(inv));
}
#endif
#ifndef STANDIN_LACKS_AddGoodToCheck
// The brackets around the unit make an empty or blank-padded one visible in the log.
STANDIN_API int32_t AddGoodToCheck(const char *name, const char *art, const char *section, const char *unit,
                                   double price, double qty, double nds10, double nds20, double np, const char *add)
{
    return record("AddGoodToCheck", text(name) + "," + text(art) + "," + text(section) + ",[" + text(unit) + "]," +
                                        number(price) + "," + number(qty) + "," + number(nds10) + "," + number(nds20) +
                                        "," + number(np) + "," + text(add));
}
#endif
#ifndef STANDIN_LACKS_CloseCheck
STANDIN_API int32_t CloseCheck(double cash, int32_t type, const char *add)
{
    return record("CloseCheck", number(cash) + "," + std::to_string(type) + "," + text(add));
}
#endif
#ifndef STANDIN_LACKS_CancelCheck
STANDIN_API int32_t CancelCheck() { return record("CancelCheck", ""); }
#endif
#ifndef STANDIN_LACKS_GetSPND
// The result is a value, not a status, so record's 0 is turned into 101.
STANDIN_API int32_t GetSPND() { return record("GetSPND", "") ? 5 : 101; }
#endif
#ifndef STANDIN_LACKS_PutMoney
STANDIN_API int32_t PutMoney(double m) { return record("PutMoney", number(m)); }
#endif
#ifndef STANDIN_LACKS_GetMoney
STANDIN_API int32_t GetMoney(double m) { return record("GetMoney", number(m)); }
#endif
#ifndef STANDIN_LACKS_OpenMoneyBox
STANDIN_API int32_t OpenMoneyBox() { return record("OpenMoneyBox", ""); }
#endif
#ifndef STANDIN_LACKS_GetMoneyInBox
// A failure gives a negative amount, since record's 5 could pass for money in the box.
STANDIN_API double GetMoneyInBox() { return record("GetMoneyInBox", "") ? -3.0 : 125.5; }
#endif
#ifndef STANDIN_LACKS_XReport
STANDIN_API int32_t XReport() { return record("XReport", ""); }
#endif
#ifndef STANDIN_LACKS_CloseShift
STANDIN_API int32_t CloseShift() { return record("CloseShift", ""); }
#endif
#ifndef STANDIN_LACKS_Set_ShowMsgStatus
// Returns nothing, so a failure named for it changes only what record answers, which is dropped
// here.
STANDIN_API void Set_ShowMsgStatus(int32_t status) { record("Set_ShowMsgStatus", std::to_string(status)); }
#endif
#ifndef STANDIN_LACKS_GetLastResultCode
// Does not remember earlier calls: it gives 0 after another call failed, and 5 only when it is
// itself the named one.
STANDIN_API int32_t GetLastResultCode() { return record("GetLastResultCode", ""); }
#endif
#ifndef STANDIN_LACKS_SetLogFileName
STANDIN_API int32_t SetLogFileName(const char *path) { return record("SetLogFileName", text(path)); }
#endif
#ifndef STANDIN_LACKS_TranslateError
// Fills the whole buffer it is given and claims the length it is told to.
STANDIN_API int32_t TranslateError(int32_t code, char *buffer, int32_t size)
{
    // The result is ignored, so naming this call as failing does not alter its answer.
    record("TranslateError", std::to_string(code) + "," + std::to_string(size));
    // Every byte is overwritten and no closing zero is added. The test for a positive size also
    // keeps a negative one from turning into a huge count.
    if (size > 0)
        std::memset(buffer, 'E', std::size_t(size));
    const char *length = std::getenv("MAREL_STANDIN_TEXT_LENGTH");
    // The claimed length is independent of the size: 1000 is returned even for a buffer of 256.
    // Text that is no number gives 0.
    return length ? int32_t(std::atoi(length)) : 3;
}
#endif
