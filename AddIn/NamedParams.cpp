/*
 * Hands named values to add-ins through a C table of function slots and, for the writable list,
 * takes values back. A slot finds its C++ object from the interface pointer, converts UTF-8 text
 * and value kinds, and answers an mrl::Error with a result code. The read-only list fills a cache
 * from a virtual lookup; the writable one keeps QVariants. Text handed out by pointer stays owned
 * by the list, so a later getValue on the same list may end its life.
 */
#include "AddIn/NamedParams.h"

#include "AddIn/AddInHost.h"
#include "client/ChangeRecord.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>

namespace tvrx {

// Stands outside the unnamed namespace because the class befriends tvrx::TNamedParamsROThunks;
// inside it this would be a different type without access to m_handed.
struct TNamedParamsROThunks {
    // The downcast holds because s_vtbl, which leads here, is private and installed by the
    // TNamedParams_RO constructor, so p belongs to that class or one derived from it.
    static TNamedParams_RO *self(IMrlNamedParams *p) { return static_cast<TNamedParams_RO *>(TNamedParams_RO::Of(p)); }
    static MRL_HRESULT get(IMrlNamedParams *p, const char *name, char *buffer, int32_t size)
    {
        if (!name)
            return MRL_E_POINTER;
        try {
            CopyAddInText(self(p)->GetNamedParamValue(QString::fromUtf8(name)), buffer, size);
            return MRL_S_OK;
        } catch (const mrl::Error &e) {
            // A failure fills the buffer too, with the error's message, so the result code is what
            // tells a value from an error text.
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
            // The add-in gets a bare pointer, so the bytes need an owner that outlives this call.
            // The next successful getValue replaces them, whatever name it asks for; an add-in
            // that wants two values has to copy the first.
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
    // The lists run in parallel: m_names[i] goes with m_values[i], so they must grow together. A
    // name cached as "Path" also answers "PATH" without asking the source.
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_values[i];
    QString value;
    // The throw comes before anything is appended, so a miss leaves no entry and a parameter
    // configured later can still be found.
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
    // Both sides are put in upper case by the database, to agree with the cache's comparison;
    // otherwise the answer would depend on which spelling was asked first.
    mrl::db::Query q(m_db, QStringLiteral("SELECT VALUE_NASTR FROM scm_parametrs WHERE %1 = %2")
                               .arg(d.upper(QStringLiteral("INSIDE_NAME_NASTR")), d.upper(QStringLiteral(":name"))));
    q.bind(QStringLiteral("name"), name);
    q.exec();
    if (!q.next())
        return false;
    // A NULL reads as empty text and still counts as found, so it is cached and raises no error.
    value = q.value(0).toString();
    return true;
}

namespace {

struct TNamedParamThunks {
    static TNamedParam *self(IMrlNamedParams *p) { return static_cast<TNamedParam *>(TNamedParam::Of(p)); }
    static MRL_HRESULT get(IMrlNamedParams *p, const char *name, char *buffer, int32_t size)
    {
        if (!name)
            return MRL_E_POINTER;
        try {
            CopyAddInText(TNamedParam::TextOf(self(p)->GetParam(QString::fromUtf8(name))), buffer, size);
            return MRL_S_OK;
        } catch (const mrl::Error &e) {
            CopyAddInText(e.message(), buffer, size);
        }
        return MRL_E_FAIL;
    }
    static MRL_HRESULT set(IMrlNamedParams *p, const char *name, const char *value)
    {
        if (!name)
            return MRL_E_POINTER;
        self(p)->SetParam(QString::fromUtf8(name), QString::fromUtf8(value ? value : ""));
        return MRL_S_OK;
    }
    static MRL_HRESULT getValue(IMrlNamedParams *p, const char *name, MrlParamValue *value)
    {
        if (!name || !value)
            return MRL_E_POINTER;
        *value = MrlParamValue{};
        try {
            *value = self(p)->ValueOf(self(p)->GetParam(QString::fromUtf8(name)));
            return MRL_S_OK;
        } catch (const mrl::Error &) {
            return MRL_E_FAIL;
        }
    }
    static MRL_HRESULT setValue(IMrlNamedParams *p, const char *name, const MrlParamValue *value)
    {
        if (!name || !value)
            return MRL_E_POINTER;
        try {
            // FromValue runs before SetParam, so an unknown kind raises while the stored value is
            // still untouched.
            self(p)->SetParam(QString::fromUtf8(name), TNamedParam::FromValue(*value));
            return MRL_S_OK;
        } catch (const mrl::Error &) {
            return MRL_E_FAIL;
        }
    }
};

} // namespace

const IMrlNamedParamsVtbl TNamedParam::s_vtbl = {&TNamedParam::QueryInterfaceSlot, &TNamedParam::AddRefSlot,
                                                 &TNamedParam::ReleaseSlot,        &TNamedParamThunks::get,
                                                 &TNamedParamThunks::set,          &TNamedParamThunks::getValue,
                                                 &TNamedParamThunks::setValue};

TNamedParam::TNamedParam() : TAddInObject(&s_vtbl, MRL_IID_NAMED_PARAMS) {}

int TNamedParam::IndexOfName(const QString &name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].first == name)
            return i;
    return -1;
}

void TNamedParam::SetParam(const QString &name, const QVariant &value)
{
    const int i = IndexOfName(name);
    if (i < 0)
        m_items.append({name, value});
    else
        m_items[i].second = value;
}

QVariant TNamedParam::GetParam(const QString &name) const
{
    const int i = IndexOfName(name);
    if (i < 0)
        // The "e" of "Парамeтр" is Latin: add-ins compare the text.
        throw mrl::Error(QStringLiteral("Парамeтр %1 не найден").arg(name));
    return m_items[i].second;
}

QString TNamedParam::TextOf(const QVariant &value)
{
    // The stored type decides, not what the value could convert to: a bool gives 1 or 0, where
    // QVariant's own text would be true or false.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: {
        // Four places, then the padding goes: 12.5 becomes 12.5000 and then 12.5, while 100
        // becomes 100.0000 and loses its four zeros, then the point. The point stops the loop, so
        // zeros of the whole part survive.
        QString text = QString::number(value.toDouble(), 'f', 4);
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        return text;
    }
    case QMetaType::QStringList:
        return value.toStringList().join(u',');
    default:
        return value.toString();
    }
}

MrlParamValue TNamedParam::ValueOf(const QVariant &value) const
{
    MrlParamValue out{};
    m_handed.clear();
    const auto hand = [this](const QString &text) {
        // Growing the list may move the QByteArray objects but not the characters they hold, so
        // pointers already given to earlier slots stay good.
        m_handed.append(text.toUtf8());
        return m_handed.last().constData();
    };
    switch (value.typeId()) {
    case QMetaType::Bool:
        out.kind = MRL_PARAM_BOOLEAN;
        out.value.boolean = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        out.kind = MRL_PARAM_INTEGER;
        out.value.integer = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        out.kind = MRL_PARAM_FLOAT;
        out.value.real = value.toDouble();
        break;
    case QMetaType::QDate:
        out.kind = MRL_PARAM_DATETIME;
        out.value.real = ToOleDate(value.toDate());
        break;
    case QMetaType::QDateTime:
        out.kind = MRL_PARAM_DATETIME;
        out.value.real = ToOleDate(value.toDateTime());
        break;
    case QMetaType::QStringList: {
        out.kind = MRL_PARAM_STRINGS;
        const QStringList texts = value.toStringList();
        // With two strings in the value, the slots after the second point to empty text; strings
        // beyond MRL_PARAM_STRING_SLOTS are left out.
        for (int i = 0; i < MRL_PARAM_STRING_SLOTS; ++i)
            out.value.texts[i] = hand(texts.value(i));
        break;
    }
    default:
        if (!value.isValid())
            break;
        out.kind = MRL_PARAM_STRING;
        out.value.text = hand(value.toString());
        break;
    }
    return out;
}

QVariant TNamedParam::FromValue(const MrlParamValue &value)
{
    const auto text = [](const char *t) { return QString::fromUtf8(t ? t : ""); };
    switch (value.kind) {
    case MRL_PARAM_EMPTY:
        return {};
    case MRL_PARAM_BOOLEAN:
        return value.value.boolean != 0;
    case MRL_PARAM_INTEGER:
        return qlonglong(value.value.integer);
    case MRL_PARAM_FLOAT:
        return value.value.real;
    case MRL_PARAM_DATETIME:
        return FromOleDate(value.value.real);
    case MRL_PARAM_STRING:
        return text(value.value.text);
    case MRL_PARAM_STRINGS: {
        // A null slot becomes an empty string, so the list has one item for each slot of the
        // array, used or not.
        QStringList texts;
        for (const char *t : value.value.texts)
            texts << text(t);
        return texts;
    }
    default:
        throw mrl::Error(QStringLiteral("Неизвестный вид значения параметра: %1").arg(value.kind));
    }
}

} // namespace tvrx
