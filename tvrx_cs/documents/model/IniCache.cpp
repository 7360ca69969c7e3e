/*
 * Serves settings texts from caches the caller passes in, reading the workstation's settings on
 * first use; GetWeightTvTypes keeps its text in the shared EntryCaches object, which
 * ResetDocumentCaches overwrites with a fresh one.
 */
#include "tvrx_cs/documents/model/IniCache.h"

#include "tvrx_cs/documents/model/EntryCaches.h"

#include "client/SaveConfig.h"

namespace tvrx {

QString ReadIniStrCached(const QString &section, const QString &key, const QString &defaultValue, QString &cache)
{
    // The default is cached like a stored value, and an empty text counts as read: only the mark
    // itself leads to another read.
    if (cache == kUnsetText)
        cache = TSaveConfig::Create(DestWorkstation, section).ReadString(key, defaultValue);
    return cache;
}

QString ReadInpDocStrCached(const QString &key, const QString &defaultValue, QString &cache)
{
    return ReadIniStrCached(QStringLiteral("InpDoc"), key, defaultValue, cache);
}

QString ReadSpecialsStrCached(const QString &key, const QString &defaultValue, QString &cache)
{
    return ReadIniStrCached(QStringLiteral("Specials"), key, defaultValue, cache);
}

QString GetWeightTvTypes()
{
    return ReadInpDocStrCached(QStringLiteral("WeightTvTypes"), {}, EntryCaches().weightTvTypes);
}

void ResetDocumentCaches()
{
    EntryCaches() = TEntryCaches();
}

} // namespace tvrx

namespace tvrx {

TEntryCaches &EntryCaches()
{
    static TEntryCaches caches;
    return caches;
}

} // namespace tvrx
