/*
 * Moves the goods filter and its five user filters between memory and a store of text values by
 * key. Loading and saving the main filter share one list of keys, walkGoodsFilter, and
 * GoodsFilterIo picks the direction by whether it was given an output store. Reading repairs what
 * it finds: a bad number or switch becomes the default and is reported, while a long text is cut.
 * The user filters load in two stages, names and conditions first and the rest one filter at a
 * time, and loadState then decides which are written back.
 */
#include "tvrx_cs/catalogue/model/GoodsFilter.h"

#include "platform/data/DisplayFormat.h"

namespace tvrx {

// The comparison sign, the typed number and the match and exclude switches keep their values, so
// the next text entered is matched the same way as before.
void GoodsFilter::clear()
{
    OtborFact = -1;
    OtborPstv.clear();
    OtborS250.clear();
    OtborS255.clear();
    OtborArt.clear();
    OtborName.clear();
    if (!KeepTIP_T)
        OtborTIP_T.clear();
    CurSTDopFilt = 0;
}

namespace {

// One key of the filter: how it is read and written.
class GoodsFilterIo {
public:
    // A null Out means reading through In. With Out set the values are written and In is not used,
    // because put() compares against Out itself.
    GoodsFilterIo(const GoodsSettingsStore *in, GoodsSettingsStore *out, QStringList *problems)
        : m_in(in), m_out(out), m_problems(problems)
    {
    }

    void integer(const char *key, int &value, int defaultValue, int low, int high)
    {
        const QString name = QString::fromLatin1(key);
        if (m_out) {
            put(name, QString::number(value), QString::number(defaultValue));
            return;
        }
        const QString text = m_in->readText(name, QString()).trimmed();
        // Set before parsing, so an empty, unreadable or out-of-range entry leaves the default:
        // OtborZnak stored as "9" gives -1 and one problem line, an empty one gives -1 silently.
        value = defaultValue;
        if (text.isEmpty())
            return;
        const auto parsed = mrl::data::format::parseInteger(text);
        // The range is tested before the cast, so a huge number cannot wrap into an accepted one.
        if (parsed && *parsed >= low && *parsed <= high)
            value = int(*parsed);
        else
            problem(name, text);
    }

    void boolean(const char *key, bool &value, bool defaultValue)
    {
        const QString name = QString::fromLatin1(key);
        if (m_out) {
            put(name, value ? QStringLiteral("1") : QStringLiteral("0"), defaultValue ? QStringLiteral("1") : QStringLiteral("0"));
            return;
        }
        const QString text = m_in->readText(name, QString()).trimmed();
        value = defaultValue;
        if (text.isEmpty())
            return;
        if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            value = true;
        else if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            value = false;
        else
            problem(name, text);
    }

    // Upper-cased texts are kept upper case and cut to Width.
    void text(const char *key, QString &value, int width, bool upper)
    {
        const QString name = QString::fromLatin1(key);
        if (m_out) {
            put(name, value, QString());
            return;
        }
        value = m_in->readText(name, QString());
        if (upper)
            value = value.toUpper();
        // Cut after upper-casing, which can lengthen a text ("ß" becomes "SS"). A width of 0 means
        // no limit, and a cut is not reported as a problem.
        if (width > 0 && value.size() > width)
            value.truncate(width);
    }

    // A number typed for the balance filter: blanks and "_" dropped; a text
    // that is still no number is not used.
    void number(const char *key, QString &value)
    {
        text(key, value, 20, false);
        if (m_out)
            return;
        // Reached only when reading; a save stores the value as it stands. "1 200_." becomes
        // "1200", while "12a" is reported and ends up empty.
        QString cleaned = value;
        cleaned.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
        if (cleaned.endsWith(QLatin1Char('.')))
            cleaned.chop(1);
        if (!cleaned.isEmpty() && !mrl::data::format::parseNumber(cleaned)) {
            problem(QString::fromLatin1(key), value);
            cleaned.clear();
        }
        value = cleaned;
    }

private:
    void put(const QString &key, const QString &value, const QString &defaultValue)
    {
        // A missing key reads as the default, so a value equal to the default creates no entry,
        // and an unchanged value causes no write.
        if (m_out->readText(key, defaultValue) != value)
            m_out->writeText(key, value);
    }
    void problem(const QString &key, const QString &text)
    {
        if (m_problems)
            m_problems->append(QStringLiteral("%1=%2").arg(key, text));
    }

    const GoodsSettingsStore *m_in;
    GoodsSettingsStore *m_out;
    QStringList *m_problems;
};

// The one list of keys for both directions: a field added here is loaded and saved alike, with the
// same default and limits.
void walkGoodsFilter(GoodsFilterIo &io, GoodsFilter &f)
{
    io.integer("OtborFact", f.OtborFact, -1, -1, 1);
    io.integer("OtborZnak", f.OtborZnak, -1, -1, 5);
    io.integer("OtborZapas", f.OtborZapas, 0, 0, 2);
    io.number("OtborVal", f.OtborVal);
    io.boolean("OtborUsl", f.OtborUsl, true);
    io.boolean("OtborAnyScl", f.OtborAnyScl, false);
    io.text("OtborPstv", f.OtborPstv, 50, true);
    io.boolean("SovpPstv", f.SovpPstv, false);
    io.text("OtborS250", f.OtborS250, 250, true);
    io.text("OtborS255", f.OtborS255, 255, true);
    io.boolean("SovpS250", f.SovpS250, false);
    io.boolean("SovpS255", f.SovpS255, false);
    io.boolean("ExclS250", f.ExclS250, false);
    io.boolean("ExclS255", f.ExclS255, false);
    io.text("OtborTIP_T", f.OtborTIP_T, 10, true);
    io.boolean("SovpTIP_T", f.SovpTIP_T, false);
    io.boolean("ExclTIP_T", f.ExclTIP_T, false);
    io.boolean("KeepTIP_T", f.KeepTIP_T, false);
    io.text("OtborArt", f.OtborArt, 20, true);
    io.integer("SovpArt", f.SovpArt, 0, 0, 2);
    io.boolean("ExclArt", f.ExclArt, false);
    io.text("OtborName", f.OtborName, 200, true);
    io.integer("SovpName", f.SovpName, 0, 0, 2);
    io.boolean("ExclName", f.ExclName, false);
    // -1 marks the choice as unavailable. Skipping the key keeps that mark on loading and leaves
    // the stored choice untouched on saving.
    if (f.SelByArtPart != -1)
        io.integer("SelByArtPart", f.SelByArtPart, 0, 0, 1);
    io.integer("CurSTDopFilt", f.CurSTDopFilt, 0, 0, 5);
    io.text("letter250", f.letter250, 0, false);
    io.text("letter255", f.letter255, 0, false);
}

QString userFilterKey(const char *base, int index)
{
    return QString::fromLatin1(base) + QString::number(index);
}

} // namespace

void LoadGoodsFilter(const GoodsSettingsStore &store, GoodsFilter &filter, QStringList *problems)
{
    GoodsFilterIo io(&store, nullptr, problems);
    walkGoodsFilter(io, filter);
}

void SaveGoodsFilter(GoodsSettingsStore &store, const GoodsFilter &filter)
{
    GoodsFilterIo io(&store, &store, nullptr);
    // The walk takes a changeable filter because reading fills it; writing changes nothing, so the
    // copy only satisfies the signature.
    GoodsFilter copy = filter;
    walkGoodsFilter(io, copy);
}

void LoadUserGoodsFilters(const GoodsSettingsStore &store, UserGoodsFilters &filters)
{
    for (int i = 1; i <= 5; ++i) {
        UserGoodsFilter &f = filters[std::size_t(i - 1)];
        f.name = store.readText(userFilterKey("ST_DopFiltNames", i), QStringLiteral("Доп.отборы %1").arg(i));
        f.condition = store.readText(userFilterKey("ST_DopFiltSQL", i), QString());
        // The extra condition, rows and switch are not read here, and -1 records that. It also
        // keeps SaveUserGoodsFilters from writing this filter.
        f.loadState = -1;
    }
}

void LoadUserGoodsFilterDetails(const GoodsSettingsStore &store, int index, UserGoodsFilter &filter)
{
    filter.extraCondition = store.readText(userFilterKey("DopFilt", index), QString());
    const QString on = store.readText(userFilterKey("DopFiltAct", index), QString()).trimmed();
    // The switch counts only together with a condition that is not blank, so a stored "1" beside
    // an empty condition loads as off.
    filter.extraOn = (on == QLatin1String("1")) && !filter.extraCondition.trimmed().isEmpty();
    filter.rows = store.readText(userFilterKey("Filt", index), QString());
    filter.loadState = 0;
}

void SaveUserGoodsFilters(GoodsSettingsStore &store, const UserGoodsFilters &filters)
{
    for (int i = 1; i <= 5; ++i) {
        const UserGoodsFilter &f = filters[std::size_t(i - 1)];
        // A filter in state -1 may hold empty details that were never read; writing it would wipe
        // the stored ones. The state stays 1 after saving, so a later save writes the filter
        // again.
        if (f.loadState != 1)
            continue;
        store.writeText(userFilterKey("ST_DopFiltNames", i), f.name);
        store.writeText(userFilterKey("ST_DopFiltSQL", i), f.condition);
        store.writeText(userFilterKey("DopFilt", i), f.extraCondition);
        store.writeText(userFilterKey("Filt", i), f.rows);
        store.writeText(userFilterKey("DopFiltAct", i), f.extraOn ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

} // namespace tvrx
