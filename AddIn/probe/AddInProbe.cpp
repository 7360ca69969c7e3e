// Loads one add-in library in a process of its own and asks it for its
// add-ins, so that a library that crashes while loading takes down this
// probe and not the program. Exit code 0: the library loads and answers;
// 2: it lacks DllGetClassObject; 3: it gives no object; 4: it cannot be
// loaded.

#include "AddIn/AddInHost.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

class SilentHost : public tvrx::TAddInHostInfoBase {
protected:
    MRL_HRESULT Announce(const QString &, const QUuid &, const QByteArray &) override { return MRL_S_OK; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 64;
    QLibrary library(QString::fromLocal8Bit(argv[1]));
    if (!library.load())
        return 4;
    const auto getObject = reinterpret_cast<MrlDllGetClassObjectFn>(library.resolve("DllGetClassObject"));
    if (!getObject)
        return 2;
    IMrlAddInLibrary *object = nullptr;
    if (MRL_FAILED(getObject(&MRL_CLSID_ADDIN_LIBRARY, &MRL_IID_ADDIN_LIBRARY, reinterpret_cast<void **>(&object)))
        || !object)
        return 3;
    auto *host = new SilentHost;
    object->vtbl->Enumerate(object, host->Interface());
    object->vtbl->Release(object);
    host->Release();
    return 0;
}
