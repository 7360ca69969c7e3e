#pragma once
// A file for a grid export: new, empty and uniquely named ("dxGrid…") in
// the program's temporary folder, made and opened in one step so that no
// other program can take the name in between.

#include <QTemporaryFile>

#include <memory>

namespace tvrx {

// Open for writing; removed with the object unless the caller keeps it
// (setAutoRemove(false), e.g. for a program that opens the export later).
// Raises mrl::Error when the folder takes no new file.
std::unique_ptr<QTemporaryFile> NewGridTempFile();

} // namespace tvrx
