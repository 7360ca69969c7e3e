#pragma once
// Text files in the OEM code page (cp866) with CR LF line ends: the tab
// separated exports and their catalogue. A character cp866 lacks becomes
// '?'.

#include <QFile>
#include <QString>
#include <QStringList>

namespace mrl::office {

class OemTextFile {
public:
    enum Mode {
        Create, // a new file, replacing one of that name
        Append, // the end of an existing file, created when missing
    };

    // Raises mrl::Error naming the file when it cannot be opened.
    OemTextFile(const QString &path, Mode mode);
    ~OemTextFile(); // flushes; errors of that late write are lost: call close()

    OemTextFile(const OemTextFile &) = delete;
    OemTextFile &operator=(const OemTextFile &) = delete;

    void writeLine(const QString &text);
    // Values joined by TAB, as one line.
    void writeFields(const QStringList &values);
    // Flushes and closes; raises mrl::Error when the data did not reach the file.
    void close();

private:
    void flush();

    QFile m_file;
    QByteArray m_buffer;
};

} // namespace mrl::office
