/*
 * Reads and writes the number formats and switches of scm_cfg.ini, turns money fields into text
 * with those decimals, steps a data set's sort and opens windows through registered activators.
 * The settings travel as a plain TScmSettings that the caller passes in; nothing here caches them,
 * so a saved change shows in a text only once the caller passes the new values. Activators have to
 * be registered before their windows are asked for, because a lookup sees only the entries added
 * so far.
 */
#include "orders/frame/model/OrderSettings.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"


namespace orders {

namespace {

const QString kFormat = QStringLiteral("FORMAT");
const QString kSetting = QStringLiteral("SETTING");
const QString kSardal = QStringLiteral("SARDAL");
// The leading space belongs to the suffix: a field whose own name ends in "DESC" is not mistaken
// for a descending sort.
const QString kDesc = QStringLiteral(" DESC");

int readDecimals(const mrl::IniFile &ini, const QString &key, int def)
{
    const int v = ini.readInteger(kFormat, key, def);
    // A number out of range is replaced by the default, not clamped: 7 with a default of 2 gives
    // 2, not 4.
    return v >= 0 && v <= MaxScmDecimals ? v : def;
}

QString fixedText(const mrl::data::Field &field, int decimals)
{
    if (field.isNull())
        return {};
    return field.asFixed4().toString(decimals);
}

} // namespace

QString ScmConfigPath()
{
    return mrl::folders::windowsFolder() + QStringLiteral("scm_cfg.ini");
}

TScmSettings LoadProgramSettings(const TScmSettings &defaults)
{
    const mrl::IniFile ini(ScmConfigPath());
    TScmSettings s;
    s.currencyDecimals = readDecimals(ini, QStringLiteral("CURRDIGIT"), defaults.currencyDecimals);
    s.QuantityDecimals = readDecimals(ini, QStringLiteral("DECCDIGIT"), defaults.QuantityDecimals);
    s.CurrencyAmountDecimals = readDecimals(ini, QStringLiteral("CUR_D_DIGIT"), defaults.CurrencyAmountDecimals);
    s.PaintOrdersInColor = ini.readBool(kSetting, QStringLiteral("PaintOrdersInColor"), defaults.PaintOrdersInColor);
    s.SardalImportArtc = ini.readBool(kSardal, QStringLiteral("SardalImportArtc"), defaults.SardalImportArtc);
    return s;
}

void SaveProgramSettings(const TScmSettings &s)
{
    mrl::IniFile ini(ScmConfigPath());
    ini.writeInteger(kFormat, QStringLiteral("CURRDIGIT"), s.currencyDecimals);
    ini.writeInteger(kFormat, QStringLiteral("DECCDIGIT"), s.QuantityDecimals);
    ini.writeBool(kSetting, QStringLiteral("PaintOrdersInColor"), s.PaintOrdersInColor);
    ini.writeBool(kSardal, QStringLiteral("SardalImportArtc"), s.SardalImportArtc);
    ini.writeInteger(kFormat, QStringLiteral("CUR_D_DIGIT"), s.CurrencyAmountDecimals);
}

QString FormatRubText(const mrl::data::Field &field, const TScmSettings &settings)
{
    return fixedText(field, settings.currencyDecimals);
}

QString FormatValText(const mrl::data::Field &field, const TScmSettings &settings,
                      const mrl::data::Field *currencyCode)
{
    const QString number = fixedText(field, settings.CurrencyAmountDecimals);
    // An empty number means a null field, so a currency code never stands alone. The trim below
    // drops the joining blank when the code is empty.
    if (number.isEmpty() || !currencyCode)
        return number;
    return (number + u' ' + currencyCode->asString()).trimmed();
}

QString NextSortText(const QString &current, const QString &field)
{
    // Only the direction of the current sort counts, not its field: with "A" sorted ascending, a
    // click on "B" gives "B DESC".
    if (current.isEmpty() || current.endsWith(kDesc, Qt::CaseInsensitive))
        return field;
    return field + kDesc;
}

void SortDataSetByField(mrl::data::DataSet &data, const QString &field)
{
    QString current;
    // Only the first sort key is looked at, and setSort below replaces the whole list with the one
    // clicked field.
    if (const auto &sort = data.sort(); !sort.isEmpty())
        current = sort.first().name + (sort.first().descending ? kDesc : QString());
    const QString next = NextSortText(current, field);
    data.setSort({{field, next.endsWith(kDesc)}});
}

QString TFormActivation::GetName(int id) const
{
    return QStringLiteral("Form%1").arg(id);
}

void TFormRegistry::RegisterFormActivation(std::shared_ptr<TFormActivation> activator)
{
    // The name is fixed at registration, from the activator's own number, and is read before the
    // pointer is moved into the entry.
    const QString name = activator->GetName(activator->GetFormId());
    m_entries.append({name, std::move(activator)});
}

const TFormRegistry::Entry *TFormRegistry::Find(int id) const
{
    // GetName is virtual, so each activator in turn spells the number its own way and that name is
    // sought among all entries. With the default spelling, 12 becomes "Form12". Of two entries
    // with the same name the one registered first is found, and the later one stays out of reach.
    for (const Entry &asking : m_entries) {
        const QString name = asking.activator->GetName(id);
        for (const Entry &e : m_entries)
            if (e.name == name)
                return &e;
    }
    return nullptr;
}

bool TFormRegistry::Has(int id) const
{
    return Find(id) != nullptr;
}

void TFormRegistry::ActivateFormById(int id, int parameter) const
{
    const Entry *e = Find(id);
    if (!e)
        throw mrl::Abort();
    e->activator->Activate(parameter);
}

} // namespace orders
