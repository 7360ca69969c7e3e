#pragma once
// The type tabs of the counterparty register: tab 0 "Все", tabs 1 to 5 the
// standard types (letters П, Д, Т, К, Я of _PARTNER.MY_ORGANIZ) and one tab
// per extra type of the settings, each guarded by its right.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

// Asks whether the current user holds a right (IsFunctionAllowed).
using TRightCheck = std::function<bool(const QString &code)>;

struct TPartnerTab {
    QString caption;
    QString letter; // empty for "Все"
    QString right;
};

class TPartnerTypes {
public:
    // StandardPages: the six comma-separated captions of tabs 0 to 5
    // (Organization/standartPages); ExtraNames and ExtraLetters: the extra
    // types in the same order (Organization/Pages split at "," and the
    // letters of codPages). An extra name without a letter is dropped.
    TPartnerTypes(const QString &standardPages, const QStringList &extraNames, const QString &extraLetters);
    // The settings' two texts of the extra types.
    static TPartnerTypes fromSettings(const QString &standardPages, const QString &pages, const QString &codPages);

    static constexpr int kAllTab = 0;
    static constexpr int kOwnFirmsTab = 5;

    int count() const { return int(m_tabs.size()); }
    const TPartnerTab &tab(int index) const { return m_tabs.at(index); }
    // The letter a new row of the tab gets; empty on "Все" or out of range.
    QString letterOfTab(int index) const;
    // The tab showing Letter; -1 when none (the empty letter has none).
    int tabOfLetter(const QString &letter) const;
    // The type label: the tab caption of a standard or extra letter, else
    // empty.
    QString typeName(const QString &letter) const;
    bool mayOpen(int index, const TRightCheck &allowed) const;
    // Letters of the types the user may not open, for the exclusion of tab
    // "Все": П, Д, Т, К, Я in this order, then the extra letters.
    QStringList deniedLetters(const TRightCheck &allowed) const;
    // The rows of _PARTNER_TYPES: the standard names, the empty letter
    // "Отсутствует", then each extra type.
    QList<std::pair<QString, QString>> typeTableRows() const;
    // The tab the window opens on: Wanted when the user may open it, else
    // the first standard tab allowed; -1 when none is.
    int startTab(int wanted, const TRightCheck &allowed) const;

private:
    QList<TPartnerTab> m_tabs;
};

} // namespace tvrx
