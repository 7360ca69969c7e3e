#pragma once
// The options of the goods movement report ("Отчет о движении
// товарно-материальных ценностей") and the rules between them, without
// widgets: the setup dialog only shows this object.
//
//   TMoveReportOptions o;
//   o.Load(last, saved, false, CanShowUchPrices());
//   o.SetFlag("Nsum", true);           // the rules run as on a click
//   o.Store(&last, autoSave ? &saved : nullptr);
//
// Options are named by their stored keys ("Ncol", "SortOtchet"...), the
// same in the last-used section "SetMoveotchet" and the saved one
// "SetMoveotchet0". A user who may not see accounting prices never gets an
// accounting option on, whatever the sections hold.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tvrx {

class TSaveConfig;

inline constexpr const char *MoveReportLastSection = "SetMoveotchet";
inline constexpr const char *MoveReportSavedSection = "SetMoveotchet0";

struct TMoveReportFlagInfo {
    const char *key;
    const char *caption;
    bool byDefault;
};
// The tick options of both pages, in the order the dialog shows them.
const QList<TMoveReportFlagInfo> &MoveReportFlags();

struct TMoveReportChoiceInfo {
    const char *key;
    const char *caption;
    QStringList choices; // a spin range for "spinedit1": {"1", "5"}
    int byDefault;
};
const QList<TMoveReportChoiceInfo> &MoveReportChoices();

class TMoveReportOptions {
public:
    TMoveReportOptions(); // the defaults

    bool Flag(const QString &key) const;
    // Sets the tick and runs the rules that follow it (as a click does).
    void SetFlag(const QString &key, bool on);
    int Choice(const QString &key) const;
    void SetChoice(const QString &key, int value);
    QString SupplierFrom() const { return m_postFrom; }
    QString SupplierTo() const { return m_postTo; }
    void SetSupplierRange(const QString &from, const QString &to);
    // The article code of "MARKI", at most 20 characters.
    QString StampsArticle() const { return m_stamps; }

    // An option the user cannot change now (rights, "only totals", batches).
    bool Disabled(const QString &key) const { return m_disabled.contains(key.toLower()); }
    // The "В учетных ценах" choice of the opening sums is not offered.
    bool UchChoiceDisabled() const { return !m_canSeeUch; }
    bool CanSeeUchPrices() const { return m_canSeeUch; }
    QString Caption(const QString &key) const;

    // Fills the options from Saved when use-saved or "FirstIni" (absent:
    // true) of Last ask for it, else from Last; the first load writes
    // "FirstIni" false and the whole last set. Missing keys give the
    // defaults, out-of-range choices the nearest valid one.
    void Load(TSaveConfig &last, TSaveConfig &saved, bool useSaved, bool canSeeUch);
    // Writes every option into Last and, when given, into Saved.
    void Store(TSaveConfig *last, TSaveConfig *saved) const;
    // Takes the accounting options away from a user without the right.
    void ApplyUchPriceRight(bool canSeeUch);

    // Any currency sum or the average currency prices.
    bool CurrencyMode() const;

private:
    void applyTotalsOnly();
    void applyBatches();
    void applyAverageRest();
    // The lower-case key of a key as asked: the report asks the same few
    // options for each of its rows, so each spelling is lowered once.
    const QString &storedKey(const QString &asked) const;

    QHash<QString, bool> m_flags;  // lower-case key
    QHash<QString, int> m_choices; // lower-case key
    mutable QHash<QString, QString> m_storedKeys;
    QSet<QString> m_disabled;
    QString m_postFrom, m_postTo, m_stamps;
    bool m_canSeeUch = true;
    bool m_inRule = false;
};

} // namespace tvrx
