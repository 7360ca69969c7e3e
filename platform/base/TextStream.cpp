/*
 * Carries text between QString and a single-byte code page over a QFile. The private constructor
 * fixes the code page for the stream's whole life, and both public ways of making a stream end
 * there. Output passes through one write() that checks the byte count. QFile buffers what it is
 * given, so a full disk may show only at the flush: Close() reports that, the destructor does not.
 */
#include "platform/base/TextStream.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"

namespace mrl {

TIOS::~TIOS() = default;

TTextStream::TTextStream(const QString &path, quint16 mode) : TTextStream(path, mode, true) {}

std::unique_ptr<TTextStream> TTextStream::CreateAnsi(const QString &path, quint16 mode)
{
    return std::unique_ptr<TTextStream>(new TTextStream(path, mode, false));
}

TTextStream::TTextStream(const QString &path, quint16 mode, bool oem)
    : m_file(path), m_oem(oem), m_encoder(oem ? codepage::ByteEncoder::cp866() : codepage::ByteEncoder::cp1251())
{
    // The order of the tests matters: fmAppend is 0x0100, whose low two bits are 0, so after the
    // access tests it would pass for fmOpenRead. It is compared whole: 0x0101 is not an append
    // but, by its low bits, a write from the start.
    QIODevice::OpenMode flags;
    if (mode == fmCreate || !m_file.exists())
        flags = QIODevice::ReadWrite | QIODevice::Truncate;
    else if (mode == fmAppend)
        flags = QIODevice::WriteOnly | QIODevice::Append;
    else if ((mode & 3) == fmOpenRead)
        flags = QIODevice::ReadOnly;
    else if ((mode & 3) == fmOpenWrite)
        flags = QIODevice::WriteOnly | QIODevice::Truncate;
    else
        flags = QIODevice::ReadWrite | QIODevice::Truncate;
    if (!m_file.open(flags))
        throw Error(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(path, m_file.errorString()));
}

TTextStream::~TTextStream()
{
    if (m_file.isOpen())
        m_file.close();
}

void TTextStream::write(const QByteArray &bytes)
{
    if (m_file.write(bytes) != bytes.size())
        throw Error(QStringLiteral("Ошибка записи в файл \"%1\": %2").arg(m_file.fileName(), m_file.errorString()));
}

qint64 TTextStream::Write(const char *buffer, qint64 count)
{
    const QByteArray ansi(buffer, count);
    if (!m_oem) {
        write(ansi);
        return count;
    }
    // The whole buffer, zero bytes and what follows them too; both code
    // pages are single-byte, so the count stays.
    const QByteArray oem = m_encoder.encode(codepage::fromCp1251(ansi));
    write(oem);
    return oem.size();
}

void TTextStream::WriteText(const QString &text)
{
    m_line.clear();
    m_encoder.append(m_line, text);
    write(m_line);
}

void TTextStream::WriteLine(const QString &text)
{
    m_line.clear();
    m_encoder.append(m_line, text);
    m_line.append("\r\n", 2);
    write(m_line);
}

bool TTextStream::ReadLine(QString &text)
{
    if (m_file.atEnd())
        return false;
    QByteArray line = m_file.readLine();
    // LF is taken off before CR, so "a\r\n" and "a\n" both give "a". A last line without an end is
    // returned as it is, and a blank line gives an empty text with true.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    text = m_oem ? codepage::fromCp866(line) : codepage::fromCp1251(line);
    return true;
}

void TTextStream::Close()
{
    // A second call does nothing.
    if (!m_file.isOpen())
        return;
    if (!m_file.flush())
        throw Error(QStringLiteral("Ошибка записи в файл \"%1\": %2").arg(m_file.fileName(), m_file.errorString()));
    m_file.close();
}

} // namespace mrl
