/*
 * Detects the command-line switch, edits Name=Value lines and writes them to the menu name file.
 * The parts share no state: the caller builds the list and passes it on.
 */
#include "tvrx_cs/shell/model/MenuNames.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"

#include <QSaveFile>
#include <QStringEncoder>

namespace tvrx {

const QString kSaveMenuSwitch = QStringLiteral("***SAVEMENU");

bool IsSaveMenuRequested(const QStringList &params)
{
    return !params.isEmpty() && params.first() == kSaveMenuSwitch;
}

void SetNameValue(QStringList &list, const QString &name, const QString &value)
{
    // The "=" belongs to the prefix, so N1 does not match "N10=". A match takes the caller's
    // spelling of the name, and later duplicates stay untouched.
    const QString prefix = name + QLatin1Char('=');
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].startsWith(prefix, Qt::CaseInsensitive)) {
            if (value.isEmpty())
                list.removeAt(i);
            else
                list[i] = prefix + value;
            return;
        }
    }
    if (!value.isEmpty())
        list << prefix + value;
}

QString MenuNameFilePath()
{
    return mrl::folders::programFolder() + QStringLiteral("tvrx_cs.mnu");
}

void SaveMenuNameFile(const QStringList &lines, const QString &path)
{
    QStringEncoder encoder("windows-1251");
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += QByteArray(encoder.encode(line));
        bytes += "\r\n";
    }

    // QSaveFile replaces the target only on commit, so a failed write leaves the earlier file
    // intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
}

} // namespace tvrx
