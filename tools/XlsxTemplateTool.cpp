// Writes the workbook templates of the source tree's readable descriptions:
//   marel_xlsx_template OUTDIR SOURCE.txt...
// Each SOURCE "forma_x.txt" becomes OUTDIR/forma_x.xlt (an .xlsx package).

#include "platform/base/Errors.h"
#include "platform/office/TemplateSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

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
            QFile f(source);
            if (!f.open(QIODevice::ReadOnly))
                throw mrl::Error(QStringLiteral("Не читается \"%1\"").arg(source));
            const QString target = QDir(args.first()).filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".xlt"));
            mrl::office::WriteTemplateSource(QString::fromUtf8(f.readAll()), target);
        }
    } catch (const mrl::Error &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
