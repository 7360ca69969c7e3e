#pragma once
// The per-user value store of the customer-relations programs: one ini file
// (MarelCRM: <client folder>CRM/mc.ini) of window placements, options,
// defaults and filter values, read and written through short-lived
// accessors bound to one section.
//
//   TValueStore store(CrmSettingsFile(GetClientDir(), "mc.ini"), report);
//   TIniStorage ini(store, "Common");
//   if (ini.ReadBool("bBudAct", true)) ...
//
// A damaged file reads defaults where a line cannot be read and keeps the
// rest; a write keeps every other line of the file, and every read sees
// what other accessors of the file wrote. A file that cannot be
// written is said once per store through its report; the value is then lost.

#include "platform/base/IniFile.h"

#include <QDate>
#include <QString>

#include <functional>

namespace tvrx {

// [CLIENT] MARELDIR of marel.ini (a command-line MARELDIR=... first), an
// absolute folder with a trailing '/', or empty (the current folder).
QString GetClientDir();
// <ClientDir>CRM/<Name>; the folder CRM is made when it is missing (one
// level; nothing is said when it cannot be made, reads then give defaults).
QString CrmSettingsFile(const QString &clientDir, const QString &name);

// MarelOrder's per-user folder <application data>/MarelSCM/, made when
// missing; MarelCRM keeps the supplier price lists' column layouts there too.
QString GetUserSettingsFolder();
// The folder followed by Name (a plain file name: a path raises
// mrl::InternalError). When the user has no such file yet but the program
// folder has one, it is copied first; a user's file is never overwritten.
QString GetUserSettingsFile(const QString &name);

class TValueStore {
public:
    explicit TValueStore(QString path, std::function<void(const QString &message)> report = {});
    const QString &Path() const { return m_path; }
    // The first failed write's message goes to the report; later ones not.
    void WriteFailed(const QString &message);
    bool WriteFailureSaid() const { return m_said; }

private:
    QString m_path;
    std::function<void(const QString &)> m_report;
    bool m_said = false;
};

class TIniStorage {
public:
    TIniStorage(TValueStore &store, QString section);

    QString ReadString(const QString &key, const QString &def) const;
    int ReadInteger(const QString &key, int def) const;
    bool ReadBool(const QString &key, bool def) const; // any non-zero number is true
    QDate ReadDate(const QString &key, const QDate &def) const;
    double ReadFloat(const QString &key, double def) const;

    void WriteString(const QString &key, const QString &value);
    void WriteInteger(const QString &key, int value);
    void WriteBool(const QString &key, bool value); // 1 / 0
    void WriteDate(const QString &key, const QDate &value);
    void WriteFloat(const QString &key, double value);

private:
    void write(const std::function<void()> &op);
    const mrl::IniFile &fresh() const;

    TValueStore &m_store;
    mutable mrl::IniFile m_file;
    QString m_section;
};

// The named settings of the store, with their fixed sections and defaults.
class TIniSettings {
public:
    explicit TIniSettings(TValueStore &store) : m_store(store) {}
    bool GetTechnique() const;
    bool GetSaveDBGridColumn() const;
    void SetSaveDBGridColumn(bool value);
    int GetContrlDatePlus() const;
    bool GetCallCenterMakeHistory() const;
    void SetCallCenterMakeHistory(bool value);
    bool GetInnUnic() const;
    void SetInnUnic(bool value);

private:
    TValueStore &m_store;
};

} // namespace tvrx
