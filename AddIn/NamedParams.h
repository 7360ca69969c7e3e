#pragma once
// A read-only list of named values handed to an add-in: each name is asked
// of the list's source once and its answer kept for the next request. The
// add-in may not change them: every set fails. The plain list has no
// source: every name is unknown.

#include "AddIn/AddInObject.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tvrx {

class TNamedParams_RO : public TAddInObject<IMrlNamedParams> {
public:
    TNamedParams_RO();

    // The value of Name; raises mrl::Error "Парамeтр <name> не найден" when
    // the source does not know it (asked again next time).
    QString GetNamedParamValue(const QString &name);

protected:
    ~TNamedParams_RO() override = default;
    // The source: false when it has no value for Name.
    virtual bool LookupSource(const QString &name, QString &value);

private:
    friend struct TNamedParamsROThunks;
    static const IMrlNamedParamsVtbl s_vtbl;
    QStringList m_names;
    QStringList m_values;
    QByteArray m_handed; // the text of the last value handed to the add-in
};

struct TNamedParamsRORelease {
    void operator()(TNamedParams_RO *list) const { list->Release(); }
};
using TNamedParamsROPtr = std::unique_ptr<TNamedParams_RO, TNamedParamsRORelease>;

} // namespace tvrx
