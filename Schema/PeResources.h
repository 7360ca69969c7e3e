#pragma once
// The resources of a Windows library (a PE file: ".dll" or ".exe") read as
// data: the resource directory is walked in the file's bytes, every offset
// and size checked against them; nothing of the library is loaded or run.
// Only resources named by number are kept (types and names given as texts
// are skipped), each in the first language the directory lists.
//
//   PeResources res = ReadPeResources(bytes, fileName);
//   QByteArray dir = res.resource(4097, 1, fileName);

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>

namespace schema {

class PeResources {
public:
    // The bytes of resource Name of type Type; raises mrl::Error naming
    // File, the type and the name when there is none.
    QByteArray resource(int type, int name, const QString &file) const;
    bool contains(int type, int name) const { return m_items.count({type, name}) != 0; }
    int count() const { return int(m_items.size()); }

    void add(int type, int name, QByteArray bytes) { m_items[{type, name}] = std::move(bytes); }

private:
    std::map<std::pair<int, int>, QByteArray> m_items;
};

// Raises mrl::Error naming File for bytes that are no PE file, or whose
// directory or data overrun the file. A file without resources gives none.
PeResources ReadPeResources(const QByteArray &bytes, const QString &file);

} // namespace schema
