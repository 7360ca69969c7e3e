#pragma once
// One run of a program of the build tree as a process: its exit code and
// what it printed, Input given on its standard input.

#include "testing/BuildTree.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace marel::testing {

struct ToolRun {
    int code = -1; // -1: did not finish; -2: crashed
    QString out, err;
};

inline ToolRun RunTool(const QString &program, const QStringList &args, const QByteArray &input,
                       const QProcessEnvironment &more = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(more);
    p.setProcessEnvironment(env);
    p.start(BuildTreePath(program), args);
    p.write(input);
    p.closeWriteChannel();
    ToolRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace marel::testing
