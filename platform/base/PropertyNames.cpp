#include "platform/base/PropertyNames.h"

#include <QHash>
#include <QObject>

namespace mrl {

// A class's properties by upper-cased name, built once per class: a stream
// names the same few properties thousands of times.
QMetaProperty FindPropertyNoCase(const QObject *object, const QByteArray &name)
{
    const QMetaObject *meta = object->metaObject();
    thread_local QHash<const QMetaObject *, QHash<QByteArray, int>> byClass;
    auto it = byClass.find(meta);
    if (it == byClass.end()) {
        QHash<QByteArray, int> names;
        // Downwards, so that a base class's property wins over a same-named one.
        for (int i = meta->propertyCount() - 1; i >= 0; --i)
            if (qstrcmp(meta->property(i).name(), "objectName") != 0)
                names.insert(QByteArray(meta->property(i).name()).toUpper(), i);
        it = byClass.insert(meta, names);
    }
    const int index = it->value(name.toUpper(), -1);
    return index < 0 ? QMetaProperty() : meta->property(index);
}

} // namespace mrl
