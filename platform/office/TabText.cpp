/*
 * Encodes lines to cp866 in a memory buffer and hands it to the file in blocks of at least 64 KB,
 * the rest going out in close() or the destructor.
 */
#include "platform/office/TabText.h"

#include "platform/base/ByteEncoder.h"
#include "platform/base/Errors.h"

#include <QDir>

namespace mrl::office {

using codepage::ByteEncoder;


namespace {
constexpr qsizetype FlushSize = 1 << 16;
}

OemTextFile::OemTextFile(const QString &path, Mode mode) : m_file(path)
{
    const QIODevice::OpenMode flags =
        mode == Create ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append;
    if (!m_file.open(flags))
        throw mrl::Error(QStringLiteral("Не удалось открыть файл %1: %2")
                             .arg(QDir::toNativeSeparators(path), m_file.errorString()));
}

OemTextFile::~OemTextFile()
{
    // Writes directly instead of through flush(), which may throw: an exception leaving a
    // destructor ends the program. After close() the file is no longer open and nothing is done
    // here.
    if (m_file.isOpen()) {
        m_file.write(m_buffer);
        m_file.close();
    }
}

void OemTextFile::writeLine(const QString &text)
{
    ByteEncoder::cp866().append(m_buffer, text);
    m_buffer.append("\r\n", 2);
    if (m_buffer.size() >= FlushSize)
        flush();
}

void OemTextFile::writeFields(const QStringList &values) { writeLine(values.join(QLatin1Char('\t'))); }

void OemTextFile::flush()
{
    if (m_file.write(m_buffer) != m_buffer.size())
        throw mrl::Error(QStringLiteral("Ошибка записи в файл %1: %2")
                             .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
    m_buffer.clear();
}

void OemTextFile::close()
{
    if (!m_file.isOpen())
        return;
    flush();
    // QFile buffers too, so a successful write() does not yet mean the system took the bytes; this
    // flush brings out an error such as a full disk.
    if (!m_file.flush())
        throw mrl::Error(QStringLiteral("Ошибка записи в файл %1: %2")
                             .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
    m_file.close();
}

} // namespace mrl::office
