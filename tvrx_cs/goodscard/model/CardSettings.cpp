/*
 * Fills a GoodsCardSettings from the text values of a settings store. Flags and numbers pass
 * through the two small parsers, while plain texts are taken as they are stored.
 */
#include "tvrx_cs/goodscard/model/CardSettings.h"

#include "tvrx_cs/catalogue/model/GoodsFilter.h"

namespace tvrx::card {

namespace {

// True for "1" or "true" in any letter case, blanks around it ignored: " TRUE " is true. Any other
// text, even an empty one, is false, also when def is true.
bool readBool(const GoodsSettingsStore &store, const char *key, bool def)
{
    const QString v = store.readText(QLatin1String(key), def ? QStringLiteral("1") : QStringLiteral("0")).trimmed();
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Text that is not a whole number, such as "" or "12a", gives def instead of 0.
int readInt(const GoodsSettingsStore &store, const char *key, int def)
{
    bool ok = false;
    const int v = store.readText(QLatin1String(key), QString::number(def)).trimmed().toInt(&ok);
    return ok ? v : def;
}

} // namespace

void ReadGoodsCardSettings(const GoodsSettingsStore &store, GoodsCardSettings &s)
{
    // The defaults passed here repeat the initialisers of GoodsCardSettings, so change both
    // together.
    s.tabArtcPropsCaption = store.readText(QStringLiteral("tabArtcPropsCaption"), QString());
    s.defArtOnly = readBool(store, "DefArtOnly", false);
    s.noCopyFields = store.readText(QStringLiteral("NoCopyFields"), QString());
    s.copyDopPr = readBool(store, "CopyDopPr", false);
    s.letter250 = store.readText(QStringLiteral("letter250"), QString());
    s.letter255 = store.readText(QStringLiteral("letter255"), QString());
    s.tvrZapFas = readBool(store, "TvrZapFas", false);
    s.svn = readBool(store, "SVN", false);
    s.invF = readBool(store, "InvF", false);
    s.defArt = readInt(store, "DefArt", -1);
    s.defArtExact = readBool(store, "DefArtExact", false);
    s.defArtCRM = readBool(store, "DefArtCRM", false);
    s.defArtGroups = store.readText(QStringLiteral("DefArtGroups"), QString());
    s.updArtBases = store.readText(QStringLiteral("UpdArtBases"), QString());
    s.asKolvy = readInt(store, "AS_Kolvy", 0);
    s.corrAllScl = readBool(store, "CorrAllScl", false);
    s.corrAllSclNew = readBool(store, "CorrAllScl_new", false);
    s.corrAllGroup = readInt(store, "CorrAllGroup", 0);
}

} // namespace tvrx::card
