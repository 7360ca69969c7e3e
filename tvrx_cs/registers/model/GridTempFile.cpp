/*
 * Opens a uniquely named temporary file for a grid; a failed open raises with the folder and the
 * reason, so callers get only an open file.
 */
#include "tvrx_cs/registers/model/GridTempFile.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"

namespace tvrx {

std::unique_ptr<QTemporaryFile> NewGridTempFile()
{
    auto file = std::make_unique<QTemporaryFile>(mrl::folders::tempFolder() + QStringLiteral("dxGridXXXXXX"));
    if (!file->open())
        throw mrl::Error(QStringLiteral("Не удалось создать временный файл в папке %1: %2")
                             .arg(mrl::folders::tempFolder(), file->errorString()));
    return file;
}

} // namespace tvrx
