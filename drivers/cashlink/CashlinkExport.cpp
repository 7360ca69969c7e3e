// The one export of libcashlink.so.
#include "drivers/cashlink/CashlinkRegistration.h"

extern "C" __attribute__((visibility("default"))) int CashlinkRegisterClasses(ofl::IOflClassRegistry *registry)
{
    return cashlink::RegisterClasses(registry);
}
