// libhostwrap.so: the wrappers of print-form elements for other programs.
// The library has no element classes and no registry of its own: it binds
// to those of the program that loads it (the program exports its symbols),
// so an element it is given is one of the program's and the wrapper it
// answers is the one the program's own scripts get.

#include "plugins/hostwrap/HostWrap.h"

#include <QPointer>

// Out gets a wrapper for Element owned by the caller, or null when the
// element's class has none. HostObject, when given, is the Sender of the
// wrapper's events; Reserved is not used.
extern "C" __attribute__((visibility("default"))) void CreateClassWrapper(QObject **out, int reserved,
                                                                          mrl::print::FormElement *element,
                                                                          QObject *hostObject)
{
    (void)reserved;
    const QPointer<QObject> host(hostObject); // held for the call
    if (!out)
        return;
    *out = nullptr;
    try {
        QObject *wrapper = hostwrap::CreateClassWrapper(element, nullptr, nullptr);
        if (auto *w = qobject_cast<hostwrap::TClassIntfWrapper *>(wrapper))
            w->setHostObject(host);
        *out = wrapper;
    } catch (...) {
        *out = nullptr; // nothing crosses the C boundary
    }
}
