// libbarplug.so: loaded from the plug-in folder ([PLGS] "barplug.dll"), it
// registers its two print-form elements with the program's class registry;
// the library binds to the program's own registry (the program exports its
// symbols), so templates the program loads afterwards can name them.

#include "plugins/barplug/BarCode.h"

#include "platform/print/FormDocument.h"

#include <cstdint>

namespace {

struct BarplugRegistration {
    BarplugRegistration()
    {
        mrl::print::RegisterFormClass("TQRBarCode", [] { return new barplug::TQRBarCode; });
        mrl::print::RegisterFormClass("TQRDBBarCode", [] { return new barplug::TQRDBBarCode; });
    }
    ~BarplugRegistration()
    {
        mrl::print::UnregisterFormClass("TQRBarCode");
        mrl::print::UnregisterFormClass("TQRDBBarCode");
    }
};

const BarplugRegistration barplugRegistration;

} // namespace

// Marks the library as a plug-in; it has no interface to give.
extern "C" __attribute__((visibility("default"))) std::int32_t PluginEntry(void *reserved, void **out)
{
    (void)reserved;
    if (out)
        *out = nullptr;
    return std::int32_t(0x80004001u); // E_NOTIMPL
}
