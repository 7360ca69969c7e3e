// marel_form_resource IN.txt OUT.rpt NAME: a built-in print form, authored
// as a text-form template in UTF-8 (readable diffs), becomes the binary
// template the program carries. Its strings go into Windows-1251 as the
// stream keeps them, and the resource header names NAME (given in UTF-8
// too, so "SCF_2004а.RPT" writes the byte E0h). A text that Windows-1251
// cannot hold, or a damaged template, fails the build with its line.
// With NAME "--stored-report" the output is a stored report's stream
// (platform/print/StoredReport.h), as the demo's catalogue keeps it; with
// "--text" the text form the program reads and writes (Windows-1251).

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/FormStream.h"
#include "platform/print/StoredReport.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("usage: marel_form_resource IN.txt OUT.rpt NAME\n", stderr);
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    try {
        QFile source(in);
        if (!source.open(QIODevice::ReadOnly))
            throw mrl::Error(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(in, source.errorString()));
        const QString text = QString::fromUtf8(source.readAll());
        const QByteArray bytes = mrl::codepage::toCp1251(text);
        if (mrl::codepage::fromCp1251(bytes) != text)
            throw mrl::Error(QStringLiteral("%1: в тексте есть знаки вне кодовой страницы 1251").arg(in));
        const QString name = QString::fromUtf8(argv[3]);
        const QByteArray header = mrl::codepage::toCp1251(name);
        if (mrl::codepage::fromCp1251(header) != name)
            throw mrl::Error(QStringLiteral("Имя \"%1\" не записывается в кодовой странице 1251").arg(name));
        const mrl::print::FormObject root = mrl::print::formFromText(bytes);
        QSaveFile target(out);
        const QByteArray written = name == QLatin1String("--stored-report") ? mrl::print::writeStoredReport(root)
                                   : name == QLatin1String("--text")       ? mrl::print::formToText(root)
                                                                            : mrl::print::writeFormResource(root, header);
        if (!target.open(QIODevice::WriteOnly) || target.write(written) < 0
            || !target.commit())
            throw mrl::Error(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(out, target.errorString()));
    } catch (const mrl::Error &e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
