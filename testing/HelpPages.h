#pragma once
// A program folder of the test's own holding help/<Folder>/<topic>.html for
// each topic given (and index.html), the help file named (left as the program
// set it for nullopt), and an opener that
// records the name of each page asked for instead of showing it; everything is
// put back when it goes.
//
//   marel::testing::THelpPages help(QStringLiteral("crm.hlp"), QStringLiteral("crm"), {6010, 6020});
//   ... press F1 ...  EXPECT_EQ(help.opened, QStringList({"6010"}));

#include "clientui/HelpTopics.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <initializer_list>
#include <optional>

namespace marel::testing {

class THelpPages {
public:
    THelpPages(const std::optional<QString> &helpFile, const QString &folder, std::initializer_list<int> topics)
        : m_savedDir(qgetenv("MAREL_PROGRAM_DIR"))
    {
        qputenv("MAREL_PROGRAM_DIR", m_dir.path().toUtf8());
        if (helpFile)
            tvrx::SetHelpFile(*helpFile);
        const QString pages = QStringLiteral("help/") + folder + QLatin1Char('/');
        QDir(m_dir.path()).mkpath(pages);
        QStringList names{QStringLiteral("index")};
        for (int topic : topics)
            names << QString::number(topic);
        for (const QString &name : names) {
            QFile page(m_dir.filePath(pages + name + QStringLiteral(".html")));
            written = page.open(QIODevice::WriteOnly) && written;
        }
        m_previous = tvrx::SetHelpOpener([this](const QUrl &url) {
            opened << QFileInfo(url.toLocalFile()).completeBaseName();
            return true;
        });
    }
    ~THelpPages()
    {
        tvrx::SetHelpOpener(m_previous);
        if (m_savedDir.isEmpty())
            qunsetenv("MAREL_PROGRAM_DIR");
        else
            qputenv("MAREL_PROGRAM_DIR", m_savedDir);
    }
    THelpPages(const THelpPages &) = delete;
    THelpPages &operator=(const THelpPages &) = delete;

    QString programDir() const { return m_dir.path(); }

    QStringList opened; // the pages asked for, by name without ".html"
    bool written = true; // every page was made

private:
    QTemporaryDir m_dir;
    QByteArray m_savedDir;
    tvrx::THelpOpener m_previous;
};

} // namespace marel::testing
