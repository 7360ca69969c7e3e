#pragma once
// The parameters of the program's command line (without the program
// itself), kept for the run. main() calls set() once; until then params()
// gives the application's arguments.
//
// A parameter "name=value" overrides the settings key of that name: the
// first parameter whose name equals the key without regard to case decides,
// and an empty value after '=' is no override.

#include <QString>
#include <QStringList>

#include <optional>

namespace mrl {

class CommandLine {
public:
    static void set(const QStringList &paramsWithoutProgram);
    static QStringList params();

    // The override of Key by the run's parameters.
    static std::optional<QString> overrideFor(const QString &key);
    // The override of Key by Params.
    static std::optional<QString> overrideIn(const QStringList &params, const QString &key);

    // True when a parameter is "/name" or "-name", letters in any case.
    static bool hasSwitch(const QString &name);
};

} // namespace mrl
