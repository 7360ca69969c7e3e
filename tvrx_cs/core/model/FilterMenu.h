#pragma once
// The state of the filter menu as the filter's plain logic sees it: items by
// component name, their checked, enabled and visible states. The main
// window answers from its menu items (an item it lacks reads as unchecked,
// disabled and hidden, and changes to it are dropped); tests and other
// callers use TFilterMenuState.

#include <QHash>
#include <QString>

namespace tvrx {

class IFilterMenu {
public:
    virtual ~IFilterMenu();

    virtual bool IsChecked(const QString &name) const = 0;
    virtual bool IsEnabled(const QString &name) const = 0;
    virtual bool IsVisible(const QString &name) const = 0;
    virtual void SetChecked(const QString &name, bool checked) = 0;
    virtual void SetEnabled(const QString &name, bool enabled) = 0;
    virtual void SetCaption(const QString &name, const QString &caption);
    // The quick-access button of the item follows it.
    virtual void UpdateButton(const QString &name);
};

// Items kept in a table; an item never set is unchecked, enabled and visible.
class TFilterMenuState : public IFilterMenu {
public:
    bool IsChecked(const QString &name) const override;
    bool IsEnabled(const QString &name) const override;
    bool IsVisible(const QString &name) const override;
    void SetChecked(const QString &name, bool checked) override;
    void SetEnabled(const QString &name, bool enabled) override;
    void SetCaption(const QString &name, const QString &caption) override;
    void SetVisible(const QString &name, bool visible);
    QString Caption(const QString &name) const;

private:
    struct Item {
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        QString caption;
    };
    Item &item(const QString &name);
    Item find(const QString &name) const;
    QHash<QString, Item> m_items; // by lower-case name
};

// The three-way switch groups of the filter menu.
struct TSwitchGroup {
    const char *submenu;
    const char *items[6]; // in order; unused places null
    int count;
};
// Paid, returned, marked, accounted, cash, currency.
inline constexpr TSwitchGroup PaidGroup{"N45", {"N79", "N80", "N81", "Nchastopl", "nFullNeopl", "nOplPart"}, 6};
inline constexpr TSwitchGroup ReturnedGroup{"N46", {"N82", "N83", "N84"}, 3};
inline constexpr TSwitchGroup MarkedGroup{"NOtmet", {"Notmvse", "NOtm", "NotOtm"}, 3};
inline constexpr TSwitchGroup AccountedGroup{"N47", {"N85", "N86", "N87"}, 3};
inline constexpr TSwitchGroup CashGroup{"N48", {"N88", "N89", "N90"}, 3};
inline constexpr TSwitchGroup CurrencyGroup{"N49", {"N91", "N92", "N93"}, 3};
inline constexpr const TSwitchGroup *SwitchGroups[] = {&PaidGroup,      &ReturnedGroup, &MarkedGroup,
                                                        &AccountedGroup, &CashGroup,     &CurrencyGroup};

// The index of the checked item of Group; -1 when none is.
int CheckedSwitchIndex(const IFilterMenu &menu, const TSwitchGroup &group);
// The group of an item name (without regard to case); null when none.
const TSwitchGroup *SwitchGroupOf(const QString &itemName);

} // namespace tvrx
