// Writes the workbook templates of the source tree's readable descriptions:
//   marel_xlsx_template OUTDIR SOURCE.txt...
// Each SOURCE "forma_x.txt" becomes OUTDIR/forma_x.xlt (an .xlsx package).
// A line "include NAME" stands for the lines of NAME beside the source
// (two layouts of one form share a sheet so).

#include "platform/base/Errors.h"
#include "platform/office/TemplateSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

QString readSource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не читается \"%1\"").arg(path));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String("include "))) {
            const QString name = line.mid(8).trimmed();
            if (name.contains(u'/') || name.startsWith(u'.'))
                throw mrl::Error(QStringLiteral("\"%1\": включать можно только файл той же папки").arg(line));
            lines << readSource(QFileInfo(path).dir().filePath(name));
        } else {
            lines << line;
        }
    }
    return lines.join(u'\n');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fputs("usage: marel_xlsx_template OUTDIR SOURCE.txt...\n", stderr);
        return 2;
    }
    try {
        for (const QString &source : args.mid(1)) {
            const QString target = QDir(args.first()).filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".xlt"));
            mrl::office::WriteTemplateSource(readSource(source), target);
        }
    } catch (const mrl::Error &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
