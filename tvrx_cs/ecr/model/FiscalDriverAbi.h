#pragma once
// The C interface of a fiscal-printer driver library: 17 functions exported
// by name. Integers are 32-bit, amounts and quantities doubles, strings
// zero-terminated Windows-1251 owned by the caller for the call. A result of
// 0 is success, anything else an error code for TranslateError; GetSPND
// answers the pending receipt number plus 100 (up to 100 is an error code)
// and GetMoneyInBox the amount (negative on error).

#include <cstdint>

extern "C" {
typedef int32_t (*TFprInitKKM)(int32_t commport, int32_t rate, const char *password);
typedef int32_t (*TFprOpenshift)(const char *operatorName);
typedef int32_t (*TFprBeginCheck)(int32_t place, int32_t docType, const char *operatorName,
                                  const char *additionalString, const char *invoiceNumber);
typedef int32_t (*TFprAddGoodToCheck)(const char *name, const char *articul, const char *sectionName,
                                      const char *edIzm, double price, double quantity, double sumNds10,
                                      double sumNds20, double sumNp, const char *addstr);
typedef int32_t (*TFprCloseCheck)(double cash, int32_t payType, const char *addstr);
typedef int32_t (*TFprNoArgs)();
typedef int32_t (*TFprMoney)(double money);
typedef double (*TFprGetMoneyInBox)();
typedef void (*TFprSetShowMsgStatus)(int32_t status);
typedef int32_t (*TFprSetLogFileName)(const char *path);
typedef int32_t (*TFprTranslateError)(int32_t code, char *buffer, int32_t size);
}

namespace tvrx {

// The entry points of one loaded driver.
struct TFiscalDriverApi {
    TFprInitKKM InitKKM = nullptr;
    TFprOpenshift Openshift = nullptr;
    TFprBeginCheck BeginCheck = nullptr;
    TFprAddGoodToCheck AddGoodToCheck = nullptr;
    TFprCloseCheck CloseCheck = nullptr;
    TFprNoArgs CancelCheck = nullptr;
    TFprNoArgs GetSPND = nullptr;
    TFprMoney PutMoney = nullptr;
    TFprMoney GetMoney = nullptr;
    TFprNoArgs OpenMoneyBox = nullptr;
    TFprGetMoneyInBox GetMoneyInBox = nullptr;
    TFprNoArgs XReport = nullptr;
    TFprNoArgs CloseShift = nullptr;
    TFprSetShowMsgStatus Set_ShowMsgStatus = nullptr;
    TFprNoArgs GetLastResultCode = nullptr;
    TFprSetLogFileName SetLogFileName = nullptr;
    TFprTranslateError TranslateError = nullptr;
};

} // namespace tvrx
