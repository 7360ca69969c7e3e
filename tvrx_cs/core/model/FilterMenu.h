#pragma once
// The state of the filter menu as the filter's plain logic sees it: items by
// component name, their checked, enabled and visible states. The session
// holds which items are checked (SessionFilterMenu); the main window's menu
// mirrors it and its items keep the enabled and visible states the rights
// give (an item it lacks reads as unchecked, disabled and hidden, and
// changes to it are dropped). Tests use a TFilterMenuState of their own.

#include "tvrx_cs/core/model/FilterItems.h"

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

// The checked items of the current session's filter menu
// (client/ClientSession.h): what the filter value is read from without any
// window.
TFilterMenuState &SessionFilterMenu();

// The index of the checked item of Group; -1 when none is.
int CheckedSwitchIndex(const IFilterMenu &menu, const TSwitchGroup &group);
// The group of an item name (without regard to case); null when none.
const TSwitchGroup *SwitchGroupOf(const QString &itemName);

} // namespace tvrx
