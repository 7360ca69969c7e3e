#pragma once
// The user's settings files (columns.ini, forms.ini, …) in a folder of the
// test's own while it lives, so that no test sees another's layouts — the
// SQLite and PostgreSQL runs of one test included.

#include <QByteArray>
#include <QTemporaryDir>

namespace marel::testing {

class TOwnAppData {
public:
    TOwnAppData() : m_saved(qgetenv("MAREL_APPDATA_DIR"))
    {
        qputenv("MAREL_APPDATA_DIR", (m_dir.path() + QLatin1Char('/')).toUtf8());
    }
    ~TOwnAppData()
    {
        if (m_saved.isEmpty())
            qunsetenv("MAREL_APPDATA_DIR");
        else
            qputenv("MAREL_APPDATA_DIR", m_saved);
    }
    TOwnAppData(const TOwnAppData &) = delete;
    TOwnAppData &operator=(const TOwnAppData &) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

} // namespace marel::testing
