/*
 * Keeps one process-wide table from bare class name to meta-object and factory, which
 * registration, lookup and window creation share. Names are stored without their namespace, so
 * callers must pass them that way. Creation tells a class that has no factory, reported to the
 * user, from a factory that returned null, an internal error.
 */
#include "clientui/WindowFactory.h"

#include "platform/base/Errors.h"
#include "clientui/MarelChild.h"

#include <QHash>
#include <QMetaObject>

namespace tvrx {

namespace {
struct TChildClass {
    const QMetaObject *meta = nullptr;
    TChildFactory factory;
};

QHash<QString, TChildClass> &registry()
{
    // Built on the first call, so a registration made during static initialisation finds the table
    // ready.
    static QHash<QString, TChildClass> classes;
    return classes;
}

QString shortName(const QMetaObject &meta)
{
    QString name = QString::fromLatin1(meta.className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    // For "tvrx::TForm202" the colons are at 4, so mid(6) leaves "TForm202".
    return colons >= 0 ? name.mid(colons + 2) : name;
}
} // namespace

QString FunctionNotAvailableText()
{
    return QStringLiteral("Эта функция программы пока недоступна");
}

void RegisterChildClass(const QMetaObject &meta, TChildFactory factory)
{
    registry().insert(shortName(meta), TChildClass{&meta, std::move(factory)});
}

void UnregisterChildClass(const QString &className)
{
    registry().remove(className);
}

bool IsChildClassRegistered(const QString &className)
{
    return registry().contains(className);
}

const QMetaObject *RegisteredChildClass(const QString &className)
{
    const auto it = registry().constFind(className);
    return it == registry().constEnd() ? nullptr : it->meta;
}

TMarelChild *CreateChildWindow(const QString &className)
{
    const auto it = registry().constFind(className);
    if (it == registry().constEnd() || !it->factory)
        throw mrl::Error(FunctionNotAvailableText());
    TMarelChild *window = it->factory();
    if (!window)
        throw mrl::InternalError(QStringLiteral("Окно %1 не создано").arg(className));
    return window;
}

} // namespace tvrx
