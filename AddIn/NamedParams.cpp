#include "AddIn/NamedParams.h"

#include "AddIn/AddInHost.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace tvrx {

struct TNamedParamsROThunks {
    static TNamedParams_RO *self(IMrlNamedParams *p) { return static_cast<TNamedParams_RO *>(TNamedParams_RO::Of(p)); }
    static MRL_HRESULT get(IMrlNamedParams *p, const char *name, char *buffer, int32_t size)
    {
        if (!name)
            return MRL_E_POINTER;
        try {
            CopyAddInText(self(p)->GetNamedParamValue(QString::fromUtf8(name)), buffer, size);
            return MRL_S_OK;
        } catch (const mrl::Error &e) {
            CopyAddInText(e.message(), buffer, size);
        }
        return MRL_E_FAIL;
    }
    static MRL_HRESULT getValue(IMrlNamedParams *p, const char *name, MrlParamValue *value)
    {
        if (!name || !value)
            return MRL_E_POINTER;
        *value = MrlParamValue{};
        try {
            TNamedParams_RO *list = self(p);
            list->m_handed = list->GetNamedParamValue(QString::fromUtf8(name)).toUtf8();
            value->kind = MRL_PARAM_STRING;
            value->value.text = list->m_handed.constData();
            return MRL_S_OK;
        } catch (const mrl::Error &) {
            return MRL_E_FAIL;
        }
    }
    static MRL_HRESULT set(IMrlNamedParams *, const char *, const char *) { return MRL_E_FAIL; }
    static MRL_HRESULT setValue(IMrlNamedParams *, const char *, const MrlParamValue *) { return MRL_E_FAIL; }
};

const IMrlNamedParamsVtbl TNamedParams_RO::s_vtbl = {
    &TNamedParams_RO::QueryInterfaceSlot, &TNamedParams_RO::AddRefSlot, &TNamedParams_RO::ReleaseSlot,
    &TNamedParamsROThunks::get,           &TNamedParamsROThunks::set,   &TNamedParamsROThunks::getValue,
    &TNamedParamsROThunks::setValue};

TNamedParams_RO::TNamedParams_RO() : TAddInObject(&s_vtbl, MRL_IID_NAMED_PARAMS) {}

QString TNamedParams_RO::GetNamedParamValue(const QString &name)
{
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_values[i];
    QString value;
    if (!LookupSource(name, value))
        throw mrl::Error(QStringLiteral("Параметр %1 не настроен").arg(name));
    m_names.append(name);
    m_values.append(value);
    return value;
}

void TNamedParams_RO::SetNamedParamValue(const QString &, const QString &)
{
    throw mrl::Error(QStringLiteral("Изменение параметров не поддерживается"));
}

bool TNamedParams_RO::LookupSource(const QString &, QString &)
{
    return false;
}

bool TSCMNamedParams_RO::LookupSource(const QString &name, QString &value)
{
    const mrl::db::Dialect &d = m_db.dialect();
    mrl::db::Query q(m_db, QStringLiteral("SELECT VALUE_NASTR FROM scm_parametrs WHERE %1 = %2")
                               .arg(d.upper(QStringLiteral("INSIDE_NAME_NASTR")), d.upper(QStringLiteral(":name"))));
    q.bind(QStringLiteral("name"), name);
    q.exec();
    if (!q.next())
        return false;
    value = q.value(0).toString();
    return true;
}

} // namespace tvrx
