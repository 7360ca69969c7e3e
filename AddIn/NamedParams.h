#pragma once
// A read-only list of named values handed to an add-in: each name is asked
// of the list's source once and its answer kept for the next request; names
// compare without regard to case. The add-in may not change them: every set
// fails. The plain list has no source: every name is unknown. The company's
// list reads the parameters the administrator keeps in scm_parametrs.
// TNamedParam is the writable list a program hands to add-ins and reports.

#include "AddIn/AddInObject.h"

#include "platform/db/Database.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

#include <memory>

namespace tvrx {

class TNamedParams_RO : public TAddInObject<IMrlNamedParams> {
public:
    TNamedParams_RO();

    // The value of Name; raises mrl::Error "Параметр <name> не настроен"
    // when the source does not know it (asked again next time).
    QString GetNamedParamValue(const QString &name);
    // Always raises mrl::Error "Изменение параметров не поддерживается".
    [[noreturn]] void SetNamedParamValue(const QString &name, const QString &value);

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

// The parameters of the company's add-ins, one row of scm_parametrs each
// (INSIDE_NAME_NASTR, VALUE_NASTR); a row with an empty value answers the
// empty text.
class TSCMNamedParams_RO : public TNamedParams_RO {
public:
    explicit TSCMNamedParams_RO(mrl::db::Database db) : m_db(std::move(db)) {}

protected:
    bool LookupSource(const QString &name, QString &value) override;

private:
    mrl::db::Database m_db;
};

// Named values, in the order their names were first set; names compare
// exactly (letter case counts).
class TNamedParam : public TAddInObject<IMrlNamedParams> {
public:
    TNamedParam();
    void SetParam(const QString &name, const QVariant &value);
    // Raises mrl::Error "Парамeтр <name> не найден" for a name not set.
    QVariant GetParam(const QString &name) const;
    int IndexOfName(const QString &name) const;
    const QList<std::pair<QString, QVariant>> &Items() const { return m_items; }
    // The text an add-in reads for Value.
    static QString TextOf(const QVariant &value);
    // Value with its kind for an add-in; the texts it points to are kept
    // by the list until the next call.
    MrlParamValue ValueOf(const QVariant &value) const;
    // What an add-in hands in; raises mrl::Error for an unknown kind.
    static QVariant FromValue(const MrlParamValue &value);

private:
    static const IMrlNamedParamsVtbl s_vtbl;
    QList<std::pair<QString, QVariant>> m_items;
    mutable QList<QByteArray> m_handed;
};

// A list with one holder, released with it.
struct TNamedParamRelease {
    void operator()(TNamedParam *list) const { list->Release(); }
};
using TNamedParamPtr = std::unique_ptr<TNamedParam, TNamedParamRelease>;
inline TNamedParamPtr NewNamedParam() { return TNamedParamPtr(new TNamedParam); }

} // namespace tvrx
