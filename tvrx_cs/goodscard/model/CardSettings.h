#pragma once
// What the goods card reads of the settings: the goods list's section
// "SpravTovar:common", the card's own keys and the run's decimals.

#include <QString>

namespace tvrx {

class GoodsSettingsStore;

namespace card {

struct GoodsCardSettings {
    // Card and copy.
    QString tabArtcPropsCaption;
    QString enSprAllVal;
    bool defArtOnly = false;
    QString noCopyFields;
    bool copyDopPr = false;
    QString letter250;
    QString letter255;
    bool tvrZapFas = false;
    bool svn = false;
    bool invF = false;
    // Default codes and other databases.
    int defArt = -1;
    bool defArtExact = false;
    bool defArtCRM = false;
    QString defArtGroups;
    QString updArtBases;
    // Saving over warehouses.
    int asKolvy = 0;
    bool corrAllScl = false;
    bool corrAllSclNew = false;
    int corrAllGroup = 0;
    // The main window's and document entry's values the card uses.
    QString defCountry = QStringLiteral("Россия");
    int fasMode = 0;
    bool changeAuto = false;
    bool bEventSpr = false;
    bool changeVozvrat = false;
    // Decimals of rouble and currency sums and of quantities.
    int roubleDecimals = 2;
    int currencyDecimals = 2;
    int qtyDecimals = 3;
};

// The keys of section "SpravTovar:common" in Store; the rest stays default.
void ReadGoodsCardSettings(const GoodsSettingsStore &store, GoodsCardSettings &settings);

} // namespace card
} // namespace tvrx
