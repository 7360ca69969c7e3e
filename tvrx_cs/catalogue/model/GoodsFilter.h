#pragma once
// The goods list's own filter (GoodsFilter), its five user filters and the
// settings of section "SpravTovar:common" that the goods query reads.
// They are read and written through GoodsSettingsStore, which the window
// binds to its settings section, so this code needs no window.

#include <QString>
#include <QStringList>

#include <array>

namespace tvrx {

// Text values of one settings section by key. Missing keys give Default.
class GoodsSettingsStore {
public:
    virtual ~GoodsSettingsStore() = default;
    virtual QString readText(const QString &key, const QString &defaultValue) const = 0;
    virtual void writeText(const QString &key, const QString &value) = 0;
};

inline const QString GoodsSettingsSection = QStringLiteral("SpravTovar:common");

struct GoodsFilter {
    int OtborFact = -1;  // 0 actual balance, 1 free balance, -1 none
    int OtborZnak = -1;  // 0 ">", 1 "<", 2 ">=", 3 "<=", 4 "=", 5 "<>"
    int OtborZapas = 0;  // 0 the number, 1 minimum stock, 2 maximum stock
    QString OtborVal;    // the number as typed; empty counts as 0
    bool OtborUsl = true;
    bool OtborAnyScl = false;
    QString OtborPstv;
    bool SovpPstv = false;
    QString OtborS250, OtborS255;
    bool SovpS250 = false, SovpS255 = false, ExclS250 = false, ExclS255 = false;
    QString OtborTIP_T;
    bool SovpTIP_T = false, ExclTIP_T = false, KeepTIP_T = false;
    QString OtborArt;
    int SovpArt = 0; // 0 anywhere, 1 whole value, 2 by the beginning
    bool ExclArt = false;
    QString OtborName;
    int SovpName = 0;
    bool ExclName = false;
    int SelByArtPart = 0; // -1 unavailable (no SCL_ARTC_PARTS)
    int CurSTDopFilt = 0; // user filter in force, 1 to 5
    QString letter250, letter255;

    // "Снять отбор": the balance filter off, the texts and the user filter
    // cleared; the goods kind stays when KeepTIP_T.
    void clear();
    bool operator==(const GoodsFilter &) const = default;
};

struct UserGoodsFilter {
    QString name;
    QString condition;      // what the goods query adds
    QString extraCondition; // the free SQL condition
    QString rows;           // the filter rows, serialised
    bool extraOn = false;
    int loadState = -1;     // -1 not loaded, 0 loaded, 1 changed in this run
};

using UserGoodsFilters = std::array<UserGoodsFilter, 5>;

// Reads the filter from the store. Values that are not what the key holds
// (a damaged entry) fall back to the key's default; each such key is named
// in Problems.
void LoadGoodsFilter(const GoodsSettingsStore &store, GoodsFilter &filter, QStringList *problems = nullptr);
// Writes every key whose value differs from the stored one.
void SaveGoodsFilter(GoodsSettingsStore &store, const GoodsFilter &filter);
// Names and conditions of the five user filters (load state stays -1 for
// the rest of each filter).
void LoadUserGoodsFilters(const GoodsSettingsStore &store, UserGoodsFilters &filters);
// The rest of filter Index (1 to 5): extra condition, rows, switch.
void LoadUserGoodsFilterDetails(const GoodsSettingsStore &store, int index, UserGoodsFilter &filter);
// Writes the filters whose load state is 1.
void SaveUserGoodsFilters(GoodsSettingsStore &store, const UserGoodsFilters &filters);

} // namespace tvrx
