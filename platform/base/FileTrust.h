#pragma once
// Whether a file or folder can be changed only by the user running the
// program and root. What a program loads or starts (add-in libraries, the
// programs of the additional menu) must not come from a place another user
// could write: that would be his code run in this user's session.

#include <QString>

namespace mrl {

enum class FileTrust {
    Trusted,        // owned by this user or root, written by its owner alone
    OtherOwner,     // another user owns it
    OthersMayWrite, // its group or everyone may write it
    Missing,        // no such file or folder
};

// Of Path itself, links followed.
FileTrust fileTrust(const QString &path);
// Raises mrl::Error with OtherOwner or OthersMayWrite (%1: Path) when Path
// is not to be trusted; nothing when it is, or is missing.
void requireTrusted(const QString &path, const QString &otherOwner, const QString &othersMayWrite);

} // namespace mrl
