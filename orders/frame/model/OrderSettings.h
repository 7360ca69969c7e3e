#pragma once
// MarelOrder's settings files and the services every window leans on:
// scm_cfg.ini in the Windows folder (number formats and switches), the
// per-user folder <application data>/MarelSCM/ with forms.ini, mc.ini,
// columns.ini and otbor.xml, the money texts and the opening of windows by
// form number.
//
//   TScmSettings cfg = LoadProgramSettings();
//   FormatRubText(field, cfg);             // "1234.50" with CURRDIGIT 2
//   TValueStore forms(GetUserSettingsFile("forms.ini"));

#include "client/IniStorage.h"
#include "platform/base/Fixed4.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace orders {

struct TScmSettings {
    int currencyDecimals = 2;       // [FORMAT] CURRDIGIT: rouble prices and sums
    int QuantityDecimals = 2;       // [FORMAT] DECCDIGIT
    int CurrencyAmountDecimals = 2; // [FORMAT] CUR_D_DIGIT: foreign-currency prices and sums
    bool PaintOrdersInColor = false; // [SETTING]
    bool SardalImportArtc = false;   // [SARDAL]
    bool operator==(const TScmSettings &) const = default;
};

// The decimals the settings dialog offers.
constexpr int MaxScmDecimals = 4;

// scm_cfg.ini of the Windows folder.
QString ScmConfigPath();
// Reads scm_cfg.ini over Defaults: a missing file or key, a value that is
// no number or decimals outside 0..4 keep the default.
TScmSettings LoadProgramSettings(const TScmSettings &defaults = {});
// Writes the five keys; raises mrl::Error when the file cannot be written.
void SaveProgramSettings(const TScmSettings &settings);

// The per-user folder and its files (client/IniStorage.h).
using tvrx::GetUserSettingsFolder;
using tvrx::GetUserSettingsFile;

// Empty for null, else the value with the rouble decimals ("1234.50").
QString FormatRubText(const mrl::data::Field &field, const TScmSettings &settings);
// Empty for null, else the value with the currency decimals, followed by
// the currency's code when one is given ("12.500 USD").
QString FormatValText(const mrl::data::Field &field, const TScmSettings &settings,
                      const mrl::data::Field *currencyCode = nullptr);

// The sort that follows Current ("f", "f DESC" or empty) after a click on
// Field: ascending when nothing is sorted or the sort is descending,
// otherwise descending.
QString NextSortText(const QString &current, const QString &field);
// Sorts Data by Field the next way from its present sort.
void SortDataSetByField(mrl::data::DataSet &data, const QString &field);

// Opens a window by its form number.
class TFormActivation {
public:
    virtual ~TFormActivation() = default;
    virtual void Activate(int parameter) = 0;
    virtual int GetFormId() const = 0;
    // "Form%d" of Id.
    virtual QString GetName(int id) const;
};

// The form numbers of the run, in registration order.
class TFormRegistry {
public:
    void RegisterFormActivation(std::shared_ptr<TFormActivation> activator);
    // The activator of Id opens its window with Parameter; with none,
    // mrl::Abort (a menu whose window is missing does nothing).
    void ActivateFormById(int id, int parameter) const;
    bool Has(int id) const;

private:
    struct Entry {
        QString name;
        std::shared_ptr<TFormActivation> activator;
    };
    const Entry *Find(int id) const;
    QList<Entry> m_entries;
};

// A negative document number in the request and order editors means a new
// document.
inline int ResolveNewDocumentId(int id) { return id < 0 ? 0 : id; }

} // namespace orders
