/*
 * Judges a path by its owner first, then by its write bits, and turns a refusal into an error with
 * the caller's text.
 */
#include "platform/base/FileTrust.h"

#include "platform/base/Errors.h"

#include <QFileInfo>

#include <unistd.h>

namespace mrl {

FileTrust fileTrust(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileTrust::Missing;
    // The real user id counts, not the effective one; root (0) is accepted for every user.
    if (info.ownerId() != uint(::getuid()) && info.ownerId() != 0)
        return FileTrust::OtherOwner;
    if (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        return FileTrust::OthersMayWrite;
    return FileTrust::Trusted;
}

void requireTrusted(const QString &path, const QString &otherOwner, const QString &othersMayWrite)
{
    switch (fileTrust(path)) {
    case FileTrust::OtherOwner:
        throw Error(otherOwner.arg(path));
    case FileTrust::OthersMayWrite:
        throw Error(othersMayWrite.arg(path));
    // A missing path passes, so absence is left to the caller.
    case FileTrust::Trusted:
    case FileTrust::Missing:
        break;
    }
}

} // namespace mrl
