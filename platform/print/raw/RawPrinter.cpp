/*
 * Takes the bytes of one print job and either stores them as a new numbered file in a folder or
 * passes them to a CUPS queue unrendered. SendRawToPrinter resolves the printer name through
 * FolderPrinterFolder first; a non-empty folder leads to writeToFolder, and other names go to
 * writeToQueue in builds with CUPS or raise an error in builds without it. Registered names live
 * for the whole process in a hash for lookup and a list for order, which must change together.
 */
#include "platform/print/raw/RawPrinter.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#ifdef MAREL_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace mrl::print {

namespace {

// A function-local static is built on first use, so registering works however early it is called.
QHash<QString, QString> &folderPrinters()
{
    static QHash<QString, QString> printers;
    return printers;
}

// QHash has no stable order, so the order of registration is kept apart for RawPrinterNames.
QStringList &folderPrinterOrder()
{
    static QStringList names;
    return names;
}

const QString kJobPrefix = QStringLiteral("job-");
const QString kJobSuffix = QStringLiteral(".prn");

QString checkedFolder(const QString &folder)
{
    // ".." anywhere would let a stored name reach outside the folder it
    // claims; only a plain absolute path of an existing folder is taken.
    const QString path = QDir::fromNativeSeparators(folder);
    // Whole path segments are compared: "/srv/a..b" passes, while "/srv/labels/../labels" is
    // refused although it leads back to the same folder.
    const bool climbs = path.split(u'/').contains(QStringLiteral(".."));
    const QFileInfo info(path);
    if (path.isEmpty() || climbs || !info.isAbsolute() || !info.isDir())
        throw mrl::Error(QStringLiteral("Папка принтера \"%1\" недопустима или не найдена").arg(folder));
    return QDir::cleanPath(info.absoluteFilePath());
}

void writeToFolder(const QString &folder, const QByteArray &bytes)
{
    const QDir dir(folder);
    // Numbering goes on from the highest number present and leaves gaps alone: with job-000001.prn
    // and job-000004.prn the next is 5. A name without a number there, such as job-copy.prn,
    // counts as 0, and an empty folder starts at 1.
    int next = 1;
    for (const QString &job : FolderPrinterJobs(folder))
        next = std::max(next, QStringView(job).mid(kJobPrefix.size(), 6).toInt() + 1);
    // A job another program writes at the same moment takes the name first:
    // NewOnly then fails and the next name is tried.
    for (int attempt = 0; attempt < 100; ++attempt, ++next) {
        // Padding to six digits makes the sort by name in FolderPrinterJobs agree with the sort by
        // number: unpadded, 10 would come before 9.
        QFile file(dir.filePath(kJobPrefix + QString::number(next).rightJustified(6, u'0') + kJobSuffix));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name is worth another number; a failure such as denied access would
            // repeat for each one.
            if (file.exists())
                continue;
            throw mrl::Error(QStringLiteral("Не удалось создать файл задания %1: %2").arg(file.fileName(), file.errorString()));
        }
        const qint64 written = file.write(bytes);
        file.close();
        if (written != bytes.size())
            throw mrl::Error(QStringLiteral("Written less"));
        return;
    }
    throw mrl::Error(QStringLiteral("Не удалось создать файл задания в папке %1").arg(folder));
}

#ifdef MAREL_HAVE_CUPS
[[noreturn]] void raiseCups(const char *step)
{
    throw mrl::Error(QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromUtf8(cupsLastErrorString())));
}

void writeToQueue(const QString &printer, const QByteArray &bytes)
{
    const QByteArray queue = printer.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), "", 0, nullptr);
    if (job <= 0)
        raiseCups("cupsCreateJob");
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, "", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        // The job already exists in the queue at this point, so it is cancelled rather than left
        // there without a document.
        cupsCancelJob(queue.constData(), job);
        raiseCups("cupsStartDocument");
    }
    // One write of the whole job, then the document ends whatever it gave.
    const http_status_t wrote = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size()));
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
    if (wrote != HTTP_STATUS_CONTINUE)
        throw mrl::Error(QStringLiteral("Written less"));
    // Successful IPP statuses run up to this one, so a job accepted with ignored or conflicting
    // attributes is no error.
    if (finished > IPP_STATUS_OK_CONFLICTING)
        raiseCups("cupsFinishDocument");
}
#endif

} // namespace

QString FolderPrinterFolder(const QString &printer)
{
    const QString scheme = QString::fromLatin1(kFolderPrinterScheme);
    if (printer.startsWith(scheme, Qt::CaseInsensitive))
        return checkedFolder(printer.mid(scheme.size()));
    const auto it = folderPrinters().constFind(printer);
    // An empty result can only mean "not a folder printer", as checkedFolder raises for an empty
    // path. The folder is checked at each use, not when it is registered.
    return it == folderPrinters().constEnd() ? QString() : checkedFolder(*it);
}

void SendRawToPrinter(const QString &printer, const QByteArray &bytes)
{
    if (printer.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не задан принтер"));
    const QString folder = FolderPrinterFolder(printer);
    if (!folder.isEmpty()) {
        writeToFolder(folder, bytes);
        return;
    }
#ifdef MAREL_HAVE_CUPS
    writeToQueue(printer, bytes);
#else
    throw mrl::Error(QStringLiteral("Принтер \"%1\" не найден").arg(printer));
#endif
}

void RegisterFolderPrinter(const QString &name, const QString &folder)
{
    // Registering a name again replaces its folder but keeps its place, so the list holds no
    // duplicates.
    if (!folderPrinters().contains(name))
        folderPrinterOrder() << name;
    folderPrinters().insert(name, folder);
}

void ForgetFolderPrinters()
{
    folderPrinters().clear();
    folderPrinterOrder().clear();
}

QStringList RawPrinterNames()
{
    QStringList names;
#ifdef MAREL_HAVE_CUPS
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests(&dests);
    // Entries with an instance are saved option sets of a queue under the same name; taking them
    // would list that queue twice.
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
#endif
    names << folderPrinterOrder();
    return names;
}

QStringList FolderPrinterJobs(const QString &folder)
{
    return QDir(folder).entryList({kJobPrefix + u'*' + kJobSuffix}, QDir::Files, QDir::Name);
}

} // namespace mrl::print
