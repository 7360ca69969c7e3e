#pragma once
// A C++ object behind one C interface of the add-in header, reference
// counted: made with new (one reference), freed by its last Release. Its
// function table starts with the three slots given here:
//
//   static constexpr IMrlClientBankRowVtbl vtbl{&Base::QueryInterfaceSlot,
//       &Base::AddRefSlot, &Base::ReleaseSlot, ...};

#include "AddIn/AddInCollection.h"
#include "AddIn/MarelAddIn.h"

#include <atomic>

namespace tvrx {

template <class Iface>
class TAddInObject : public Iface {
public:
    using VtblPtr = decltype(Iface::vtbl);

    TAddInObject(VtblPtr vtbl, const MrlGuid &iid) : Iface{vtbl}, m_iid(iid) {}
    TAddInObject(const TAddInObject &) = delete;
    TAddInObject &operator=(const TAddInObject &) = delete;

    Iface *Interface() { return this; }
    void AddRef() { ++m_refs; }
    void Release()
    {
        if (--m_refs == 0)
            delete this;
    }

    static TAddInObject *Of(Iface *p) { return static_cast<TAddInObject *>(p); }

    static MRL_HRESULT QueryInterfaceSlot(Iface *p, const MrlGuid *iid, void **out)
    {
        if (!out || !iid)
            return MRL_E_POINTER;
        *out = nullptr;
        const QUuid id = ToQUuid(*iid);
        if (id != ToQUuid(MRL_IID_UNKNOWN) && id != ToQUuid(Of(p)->m_iid))
            return MRL_E_NOINTERFACE;
        Of(p)->AddRef();
        *out = p;
        return MRL_S_OK;
    }
    static uint32_t AddRefSlot(Iface *p)
    {
        Of(p)->AddRef();
        return uint32_t(Of(p)->m_refs.load());
    }
    static uint32_t ReleaseSlot(Iface *p)
    {
        const int left = Of(p)->m_refs.load() - 1;
        Of(p)->Release();
        return uint32_t(left);
    }

protected:
    virtual ~TAddInObject() = default;

private:
    MrlGuid m_iid;
    std::atomic<int> m_refs{1};
};

} // namespace tvrx
