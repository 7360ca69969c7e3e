#pragma once
// The settings of the entry window: section InpDoc of variraze.ini, some
// keys once per page (the key name followed by the page digit), the others
// once for the window; read in one pass when the window is made and
// written back, each only where it changed, when its settings are saved.
// Besides: the grid fonts, the bill signatories, the pages' default notes,
// the interface variant, warehouse values and the per-user rows of
// SCL_CONFIG.
//
// Values are kept by key name (the names of the key tables are the names
// every later step uses): pageInt("FormaPrint", 0), windowBool("MaxFas").

#include "tvrx_cs/documents/model/DocumentKinds.h"

#include "client/FontSettings.h"

#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace tvrx {

class TSectionIni;

enum class TKeyType { Int, Bool, Text };

// What the settings read depends on besides the file.
struct TEntrySettingsContext {
    bool specialMode = false;        // the SLCTSPRKTK mode of the program settings
    QString defCountry = QStringLiteral("Россия");
    TFontSpec gridFont;              // the grids' own font (FontSettings.h)
    // Rights (true: denied).
    std::function<bool(const QString &code)> denied = [](const QString &) { return false; };
    // Whether the user may open the page's documents.
    std::function<bool(int page)> canOpenPage = [](int) { return true; };
};

class TInpDocSettings {
public:
    TInpDocSettings();

    // ReadInpDocSettings. RequestedKind below 0 takes PageInput; at the end
    // it names a page the user may open. False when no page may be opened
    // (the window closes). A failure shows "Ошибка чтения настроек" and
    // goes on to the caller; values not read keep their initial state.
    bool Read(TSectionIni &section, int &requestedKind, const TEntrySettingsContext &context);
    // SaveInpDocSettings with CurrentPage as PageInput.
    void Save(TSectionIni &section, int currentPage) const;

    int pageInt(const QString &key, int page) const;
    bool pageBool(const QString &key, int page) const;
    QString pageText(const QString &key, int page) const;
    void setPageValue(const QString &key, int page, const QVariant &value);
    int windowInt(const QString &key) const;
    bool windowBool(const QString &key) const;
    QString windowText(const QString &key) const;
    void setWindowValue(const QString &key, const QVariant &value);

    TFontSpec gridFont(int page) const { return m_fonts.at(std::size_t(page)); }
    void setGridFont(int page, const TFontSpec &font) { m_fonts.at(std::size_t(page)) = font; }
    // "Полная" and "Краткая форма ввода" usable (FullFormNakl not denied).
    bool fullFormAllowed() const { return m_fullFormAllowed; }
    // The tick of "Автоматический расчет скидки".
    bool autoDiscountTicked() const { return windowBool(QStringLiteral("NAutoSk")); }

    // The tables of keys (name, type, default as text) in reading order.
    struct Key {
        const char *name;
        TKeyType type;
        const char *defaultValue;
    };
    static std::span<const Key> PageKeys();

private:
    QVariant pageValue(const QString &key, int page) const;
    QVariant windowValue(const QString &key) const;
    void readPage(TSectionIni &section, int page, const TEntrySettingsContext &context);
    void readWindow(TSectionIni &section, const TEntrySettingsContext &context);

    std::array<QHash<QString, QVariant>, DocPageCount> m_page;
    QHash<QString, QVariant> m_window;
    std::array<TFontSpec, DocPageCount> m_fonts;
    bool m_fullFormAllowed = true;
};

// The values other windows read too (batch settings, label printing...):
// the last window's values, kept after it closes.
QHash<QString, QVariant> &ProgramEntryValues();

// Settings writes that touch the file only when the value differs from
// what it holds (read with Default): an absent key stays absent while the
// value equals the default.
void IniWriteIntIfChanged(TSectionIni &section, const QString &key, int value, int defaultValue);
void IniWriteBoolIfChanged(TSectionIni &section, const QString &key, bool value, bool defaultValue);
void IniWriteStrIfChanged(TSectionIni &section, const QString &key, const QString &value,
                          const QString &defaultValue);

// The bill's director and chief accountant (keys DirectorSch, BuhgalterSch).
struct TSignatories {
    QString director, accountant;
};
TSignatories ReadSignatories(const TSectionIni &section);
void SaveSignatories(TSectionIni &section, const TSignatories &signatories);

// The page's default note from its file in the user folder; nothing when
// there is none. A file that is no text (or too large) is not taken: the
// note stays as it is and Problem says why.
std::optional<QString> LoadPageNote(int page, QString *problem = nullptr);
void SavePageNote(int page, const QString &text);
QString PageNotePath(int page);

// The interface variant: InpDoc key TmpInterface, read once per run; 1000
// (absent) gives the priority of the one chosen warehouse, or 0.
int GetTmpInterface(mrl::db::Database db);
// SCLAD_R.N_8 of the warehouse, else the user's PRIORITY in SEC_SCLAD; the
// last answer is remembered.
int GetScladPriority(mrl::db::Database db, int warehouseId);
// SCLAD_R.N_2, remembered for the server, database and warehouse.
int GetScladN2(mrl::db::Database db, int warehouseId);

// The configuration rows of SCL_CONFIG that every user shares (CF_TYPE 1,
// looked up by name, naming no login: tvrx::ReadSharedConfigRow).
QString ReadUserConfig(mrl::db::Database db, const QString &name);
// An empty value deletes the row; otherwise update-else-insert, in one
// transaction.
void WriteUserConfig(mrl::db::Database db, const QString &name, const QString &value);

} // namespace tvrx
