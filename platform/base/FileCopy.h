#pragma once
// A file copy whose failure says why in the user's language: a full disk
// reads as such, not as the system's English text or as "Unknown error"
// (what QFile::copy leaves behind).
//
//   mrl::copyFileChecked(path, temp);   // mrl::Error naming both files

#include <QString>

namespace mrl {

// Copies From into To (created or emptied first). mrl::Error naming the
// file that failed and the reason; what was written of To stays for the
// caller to remove.
void copyFileChecked(const QString &from, const QString &to);

// The reason of a failed read or write: a full disk or an exhausted quota
// in Russian, any other error by the system's text.
QString fileFailureReason(int error, const QString &systemText);

} // namespace mrl
