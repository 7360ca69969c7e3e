/*
 * Wraps a form stream in a small header for storage and unwraps it again, refusing what it cannot
 * read with an error that names the report. A current blob is 6 bytes of magic, 2 of version, 4 of
 * check sum, then the stream from offset 12; in version 1 the stream starts at offset 8. Reading
 * goes from the cheapest and most telling test to the full parse, and each test makes the byte
 * accesses after it valid.
 */
#include "platform/print/StoredReport.h"

#include "platform/base/Errors.h"

#include <array>

namespace mrl::print {

namespace {

// The array also holds a terminating zero, which the size of 6 below leaves out of the blob.
const char kStoredReportMagic[] = "MRLREP";
constexpr int kStoredReportMagicSize = 6;
constexpr int kStoredReportHeaderSize = kStoredReportMagicSize + 2;
// Version 2 follows the version with the stream's CRC-32 (4 bytes, low first).
constexpr int kStoredReportSumSize = 4;
// Version 1 came without it; such reports are still read.
constexpr int kStoredReportVersionWithoutSum = 1;

// Table-driven CRC-32, low bit first, over the bytes from the given offset to the end. With no
// bytes there the result is 0.
quint32 storedReportCrc32(const QByteArray &bytes, qsizetype from)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Writer and reader share this start value and the final inversion; changing either makes
    // stored version 2 reports fail their check.
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = from; i < bytes.size(); ++i)
        crc = table[(crc ^ quint8(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

quint32 storedReportStoredSum(const QByteArray &blob)
{
    // Bytes 78 56 34 12 give 0x12345678. The caller must have made sure that the blob holds all 12
    // header bytes.
    quint32 sum = 0;
    for (int i = 0; i < kStoredReportSumSize; ++i)
        sum |= quint32(quint8(blob.at(kStoredReportHeaderSize + i))) << (8 * i);
    return sum;
}

bool storedReportLooksLikeXml(const QByteArray &blob)
{
    // Trimmed before and after the byte order mark, since white space may stand on either side of
    // it.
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
    const QByteArray stream = writeFormStream(root);
    // The sum covers the stream alone, not the magic or the version.
    const quint32 sum = storedReportCrc32(stream, 0);
    for (int i = 0; i < kStoredReportSumSize; ++i)
        blob.append(char((sum >> (8 * i)) & 0xFF));
    blob.append(stream);
    return blob;
}

FormObject readStoredReport(const QByteArray &blob, const QString &reportName)
{
    const QString name = QStringLiteral("Отчет \"%1\"").arg(reportName);
    if (blob.isEmpty())
        throw Error(name + QStringLiteral(" пуст: его нужно сохранить заново"));
    // Tested before the magic, so that a foreign report gets its own message rather than being
    // called damaged.
    if (storedReportLooksLikeXml(blob))
        throw Error(name + QStringLiteral(" сохранен в формате другого генератора отчетов (.fr3) и не может быть "
                                          "выполнен: его нужно создать заново"));
    if (blob.size() < kStoredReportHeaderSize || !blob.startsWith(QByteArray(kStoredReportMagic, kStoredReportMagicSize)))
        throw Error(name + QStringLiteral(" поврежден: это не отчет программы"));
    // The quint8 casts keep bytes above 0x7F from turning negative; bytes 02 00 give version 2.
    const int version = quint8(blob.at(6)) | (quint8(blob.at(7)) << 8);
    // The numbers go into the literal before it is joined to the name, so a percent sign in the
    // report's name is left alone.
    if (version != StoredReportVersion && version != kStoredReportVersionWithoutSum)
        throw Error(name + QStringLiteral(" сохранен версией %1 формата, программа читает версию %2")
                               .arg(version)
                               .arg(StoredReportVersion));
    qsizetype streamAt = kStoredReportHeaderSize;
    if (version == StoredReportVersion) {
        streamAt += kStoredReportSumSize;
        // The size test comes first: it keeps the sum from being read past the end of a blob cut
        // short.
        if (blob.size() < streamAt || storedReportStoredSum(blob) != storedReportCrc32(blob, streamAt))
            throw Error(name + QStringLiteral(" поврежден: его контрольная сумма не сходится, отчет нужно "
                                              "восстановить из копии или сохранить заново"));
    }
    try {
        return readFormStream(blob.mid(streamAt));
    } catch (const Error &e) {
        // Errors of the stream reader do not know the report, so its name is put in front here.
        throw Error(name + QStringLiteral(" поврежден: ") + e.message());
    }
}

} // namespace mrl::print
