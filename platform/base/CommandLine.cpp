/*
 * Holds one parameter list for the process and answers questions about it: name=value overrides
 * and switches. Lookups for the run go through params(), which takes the stored list once set()
 * has been called and the application's arguments before that. A mutex guards the stored list, and
 * callers get their own copy.
 */
#include "platform/base/CommandLine.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace mrl {

namespace {

struct State {
    QMutex mutex;
    // Tells an empty list that was set from one never set; only the latter falls back to the
    // application's arguments.
    bool set = false;
    QStringList params;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void CommandLine::set(const QStringList &paramsWithoutProgram)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.params = paramsWithoutProgram;
    s.set = true;
}

QStringList CommandLine::params()
{
    State &s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (s.set)
            return s.params;
    }
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::arguments().mid(1);
}

std::optional<QString> CommandLine::overrideFor(const QString &key)
{
    return overrideIn(params(), key);
}

std::optional<QString> CommandLine::overrideIn(const QStringList &params, const QString &key)
{
    for (const QString &param : params) {
        // The first '=' splits the parameter, so "a=b=c" gives the name "a" and the value "b=c".
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (QStringView(param).left(eq).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // The first parameter of that name decides, even with nothing after '='.
        const QString value = param.mid(eq + 1);
        // With "a=" before "a=5" the answer is no override: the search does not go on to the
        // second.
        if (value.isEmpty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

bool CommandLine::hasSwitch(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QString &param : params()) {
        // The name plus one prefix character, so "-name=1" is not the switch "name".
        if (param.size() != name.size() + 1)
            continue;
        if (!param.startsWith(QLatin1Char('/')) && !param.startsWith(QLatin1Char('-')))
            continue;
        if (QStringView(param).mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace mrl
