#include "platform/base/PropertyNames.h"

#include <QObject>

namespace mrl {

QMetaProperty FindPropertyNoCase(const QObject *object, const QByteArray &name)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (name.compare(p.name(), Qt::CaseInsensitive) == 0 && qstrcmp(p.name(), "objectName") != 0)
            return p;
    }
    return {};
}

} // namespace mrl
