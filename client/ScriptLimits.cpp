/*
 * Fills ScriptLimits from the workstation's settings, turning seconds into milliseconds:
 * EventSeconds 10 becomes eventMs 10000.
 */
#include "client/SaveConfig.h"
#include "client/ScriptHost.h"

namespace tvrx {

ScriptLimits ReadScriptLimits()
{
    const TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("Scripts"));
    const auto positive = [&section](const char *key, int fallback) {
        const int value = section.ReadInteger(QString::fromLatin1(key), fallback);
        // A 0 or -5 gives the default too, so the settings cannot switch a limit off.
        return value > 0 ? value : fallback;
    };
    ScriptLimits limits;
    limits.eventMs = positive("EventSeconds", 10) * 1000;
    limits.totalMs = positive("PrintSeconds", 300) * 1000;
    limits.memoryMb = positive("MemoryMB", 1024);
    return limits;
}

} // namespace tvrx
