#pragma once
// The setup library's log: each failure of an export, appended as CR LF,
// the text, a blank and the local date and time, so a new file begins
// with an empty line. The file is the library's own name with ".log" for
// its extension, beside the library (libMarSetup.so: libMarSetup.log), or
// in the user's state folder when it cannot be written there.
//
//   setup::SetupLog log(libraryPath);
//   log.append(QStringLiteral("SetupConnect ") + message);

#include <QString>

namespace setup {

// The log beside the library at LibraryPath.
QString SetupLogBeside(const QString &libraryPath);
// The log of that library in the user's state folder:
// $XDG_STATE_HOME/marel (~/.local/state/marel) under the same name.
QString SetupLogInStateFolder(const QString &libraryPath);

class SetupLog {
public:
    explicit SetupLog(QString libraryPath) : m_library(std::move(libraryPath)) {}
    // Beside the library when that file takes the entry, else in the state
    // folder (made 0700); raises mrl::Error when neither can be written.
    void append(const QString &message) const;
    // The file the last entry went to (empty before the first).
    const QString &writtenTo() const { return m_writtenTo; }

private:
    QString m_library;
    mutable QString m_writtenTo;
};

// The newest entry of the library's log, wherever it went; empty when none.
QString LastSetupLogEntry(const QString &libraryPath);

// Message with every occurrence of Secret replaced by "***", so that no
// password a server quoted back reaches the log.
QString WithoutSecret(QString message, const QString &secret);

} // namespace setup
