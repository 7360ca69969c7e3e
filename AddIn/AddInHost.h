#pragma once
// The host's side of the add-in interfaces: the host-information object
// every program hands to its libraries, and the add-in manager base with the
// factory a program registers.

#include "AddIn/AddInCollection.h"
#include "AddIn/AddInObject.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace tvrx {

// Text as UTF-8 into Buffer of Size bytes with its zero, cut at a whole
// character when longer.
void CopyAddInText(const QString &text, char *buffer, int32_t size);

// IMrlAddInHostInfo over a C++ object, reference counted: made with new,
// freed by the last Release. Programs derive and answer its slots.
class TAddInHostInfoBase : public TAddInObject<IMrlAddInHostInfo> {
public:
    TAddInHostInfoBase();

protected:
    ~TAddInHostInfoBase() override;
    // 0 when taken, 1 when the type is not registered.
    virtual MRL_HRESULT Announce(const QString &description, const QUuid &type, const QByteArray &initData) = 0;
    // Server, database and login of the host's connection.
    virtual QStringList ConnectionInfo() const { return {}; }
    // The first value of the first row of Sql with Params; raises on failure.
    virtual QString QueryValue(const QString &sql, const QVariantMap &params);
    // Shows Text to the user; false when this host shows nothing.
    virtual bool Inform(const QString &) { return false; }

private:
    static const IMrlAddInHostInfoVtbl s_vtbl;
    friend struct TAddInHostInfoThunks;
};

// The configured add-ins of a program, filtered by type.
class TAddInsManager {
public:
    virtual ~TAddInsManager();
    void SetTypeFilter(const QUuid &type) { m_typeFilter = type; }
    const QUuid &TypeFilter() const { return m_typeFilter; }
    virtual int Count() const = 0;
    // nullptr when Index is out of range.
    virtual const TAddInCollectionItem *Item(int index) const = 0;

private:
    QUuid m_typeFilter;
};

using TAddInsManagerFactory = std::function<std::unique_ptr<TAddInsManager>()>;
// A second registration is an internal error; ClearAddInsManagerFactory is
// for tests.
void RegisterAddInsManagerFactory(TAddInsManagerFactory factory);
void ClearAddInsManagerFactory();
// Frees the manager of the previous call and makes a new one; the caller
// does not free it. mrl::InternalError without a factory.
TAddInsManager &GetAddInsManager();

} // namespace tvrx
