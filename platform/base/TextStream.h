#pragma once
// A file written line by line as text, in the OEM code page (cp866) of the
// DOS programs that read the exports, or as given (TTextStream::CreateAnsi).
// Lines end with CR LF.
//
//   TTextStream out(path, TTextStream::fmOpenWrite);   // cp866
//   out.WriteLine(QStringLiteral("Итого"));
//
// Writing from the start of an existing file replaces it: a shorter text
// leaves no tail of the longer one.

#include "platform/base/ByteEncoder.h"

#include <QFile>
#include <QString>

#include <memory>

namespace mrl {

// The text operations every text stream offers.
class TIOS {
public:
    virtual ~TIOS();
    virtual bool ReadLine(QString &text) = 0;
    virtual void WriteText(const QString &text) = 0;
    virtual void WriteLine(const QString &text) = 0;
};

class TTextStream : public TIOS {
public:
    // Open modes of the file stream (low bits: access).
    static constexpr quint16 fmCreate = 0xFFFF;
    static constexpr quint16 fmOpenRead = 0x0000;
    static constexpr quint16 fmOpenWrite = 0x0001;
    static constexpr quint16 fmOpenReadWrite = 0x0002;
    // Ours: writing goes after the end of an existing file.
    static constexpr quint16 fmAppend = 0x0100;

    // Raises mrl::Error naming the file when it cannot be opened. A missing
    // file is created whatever the mode.
    TTextStream(const QString &path, quint16 mode);
    static std::unique_ptr<TTextStream> CreateAnsi(const QString &path, quint16 mode);
    ~TTextStream() override;

    // Bytes in the Windows code page (cp1251); with conversion on, the whole
    // buffer goes out in cp866. Returns the bytes written. Raises mrl::Error
    // when the file takes fewer.
    qint64 Write(const char *buffer, qint64 count);
    void WriteText(const QString &text) override;
    void WriteLine(const QString &text) override;
    // The next line without its end; false at the end of the file.
    bool ReadLine(QString &text) override;

    bool ConvertsToOem() const { return m_oem; }
    // Flushes; raises mrl::Error when the data did not reach the file.
    void Close();

private:
    TTextStream(const QString &path, quint16 mode, bool oem);
    void write(const QByteArray &bytes);

    QFile m_file;
    bool m_oem = true;
    // One for the stream: building a converter for every line cost an
    // export most of its time.
    const codepage::ByteEncoder &m_encoder;
    QByteArray m_line;
};

} // namespace mrl
