// The libFuzzer entry of one target (MAREL_FUZZ_TARGET names its function).

#include "testing/fuzz/FuzzTargets.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Settings and temporary files of the run stay in the folders of the run.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    marel::fuzz::MAREL_FUZZ_TARGET(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
