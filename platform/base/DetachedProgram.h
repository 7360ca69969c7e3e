#pragma once
// Starting another program that outlives ours, by an argument list (never a
// shell string), with a secret handed over on its standard input: a pipe
// the child inherits, so the secret is on no command line and in no file.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mrl::base {

// Starts Program with Arguments in Folder; Input (may be empty) is what the
// program reads from its standard input, which then ends. False with the
// reason in Error when the program cannot be started.
bool StartDetachedWithInput(const QString &program, const QStringList &arguments, const QString &folder,
                            const QByteArray &input, QString *error = nullptr, qint64 *pid = nullptr);

} // namespace mrl::base
