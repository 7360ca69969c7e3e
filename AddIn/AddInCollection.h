#pragma once
// The configured add-ins: one item per add-in with its library's file name,
// description, type and the data the library gave when announcing it. The
// configuration is kept as component text:
//
//   object TAddInCollection
//     AddIns = <
//       item
//         InitData = {0A0B}
//         dllname = 'libexample.so'
//         type = {<16 bytes of the GUID in memory order>}
//         descr = 'Выписка'
//       end>
//   end

#include "AddIn/MarelAddIn.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

namespace tvrx {

class TAddInTypeRegistry;

QUuid ToQUuid(const MrlGuid &guid);
MrlGuid ToMrlGuid(const QUuid &id);

struct TAddInCollectionItem {
    QString dllName;      // file name only, no folder
    QString description;
    QUuid type;
    QByteArray initData;
    // A configured program action: the action this item's module carries
    // out (null for a module).
    QUuid action;

    // Keeps the file name part of LibraryName and copies the data.
    static TAddInCollectionItem Create(const QByteArray &initData, const QUuid &type, const QString &description,
                                       const QString &libraryName);
    // The configured action Action carried out by Module.
    static TAddInCollectionItem ForAction(const QUuid &action, const TAddInCollectionItem &module);
};

// Where a program keeps its configuration text (tvrx_cs: a row of
// SCL_CONFIG). Load gives an empty text when nothing is stored.
struct TAddInConfigStore {
    std::function<QByteArray(const QString &description)> load;
    std::function<void(const QByteArray &text, const QString &description)> save;
};

class TAddInCollection {
public:
    explicit TAddInCollection(const TAddInTypeRegistry &types) : m_types(&types) {}
    virtual ~TAddInCollection() = default;

    QList<TAddInCollectionItem> AddIns;
    QUuid typeFilter; // null: no filter

    // An item matches when its type is registered and the filter is null
    // or equals its type.
    bool Matches(const TAddInCollectionItem &item) const;
    int FilteredCount() const;
    // The Index-th matching item (from 0), nullptr when there are fewer.
    const TAddInCollectionItem *GetFilteredItem(int index) const;
    void DeleteFilteredItem(int index);

    QByteArray ToText() const;
    // Replaces the items by those of Text; raises mrl::Error with the line
    // of a damaged text, leaving the items as they were.
    void FromText(const QByteArray &text);

    // An empty stored text leaves the collection unchanged.
    void LoadFromConfig(const TAddInConfigStore &store, const QString &description);
    void SaveToConfig(const TAddInConfigStore &store, const QString &description) const;

protected:
    TAddInCollection(const TAddInTypeRegistry &types, bool actions) : m_types(&types), m_actions(actions) {}

private:
    QByteArray rootClass() const;

    const TAddInTypeRegistry *m_types;
    bool m_actions = false;
};

// The configured program actions: the same text under the class
// TAddInActionCollection, each item adding "typeAction" (its action).
class TAddInActionCollection : public TAddInCollection {
public:
    explicit TAddInActionCollection(const TAddInTypeRegistry &types) : TAddInCollection(types, true) {}
    // The matching configured item of Action, nullptr when none.
    const TAddInCollectionItem *Find(const QUuid &action) const;
};

} // namespace tvrx
