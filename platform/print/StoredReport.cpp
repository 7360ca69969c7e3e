#include "platform/print/StoredReport.h"

#include "platform/base/Errors.h"

namespace mrl::print {

namespace {

const char kStoredReportMagic[] = "MRLREP";
constexpr int kStoredReportMagicSize = 6;
constexpr int kStoredReportHeaderSize = kStoredReportMagicSize + 2;

bool storedReportLooksLikeXml(const QByteArray &blob)
{
    QByteArray head = blob.left(64).trimmed();
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.mid(3).trimmed();
    return head.startsWith("<?xml") || head.startsWith("<TfrxReport");
}

} // namespace

QByteArray writeStoredReport(const FormObject &root)
{
    QByteArray blob(kStoredReportMagic, kStoredReportMagicSize);
    blob.append(char(StoredReportVersion & 0xFF));
    blob.append(char((StoredReportVersion >> 8) & 0xFF));
    blob.append(writeFormStream(root));
    return blob;
}

FormObject readStoredReport(const QByteArray &blob, const QString &reportName)
{
    const QString name = QStringLiteral("Отчет \"%1\"").arg(reportName);
    if (blob.isEmpty())
        throw Error(name + QStringLiteral(" пуст: его нужно сохранить заново"));
    if (storedReportLooksLikeXml(blob))
        throw Error(name + QStringLiteral(" сохранен в формате другого генератора отчетов (.fr3) и не может быть "
                                          "выполнен: его нужно создать заново"));
    if (blob.size() < kStoredReportHeaderSize || !blob.startsWith(QByteArray(kStoredReportMagic, kStoredReportMagicSize)))
        throw Error(name + QStringLiteral(" поврежден: это не отчет программы"));
    const int version = quint8(blob.at(6)) | (quint8(blob.at(7)) << 8);
    if (version != StoredReportVersion)
        throw Error(name + QStringLiteral(" сохранен версией %1 формата, программа читает версию %2")
                               .arg(version)
                               .arg(StoredReportVersion));
    try {
        return readFormStream(blob.mid(kStoredReportHeaderSize));
    } catch (const Error &e) {
        throw Error(name + QStringLiteral(" поврежден: ") + e.message());
    }
}

} // namespace mrl::print
