#pragma once
// Properties of a QObject by the names streams and forms give them: found
// without regard to case, objectName never.

#include <QByteArray>
#include <QMetaProperty>

class QObject;

namespace mrl {

QMetaProperty FindPropertyNoCase(const QObject *object, const QByteArray &name);

} // namespace mrl
