#pragma once
// The component text format in which schemas are stored (".scm" files): one
// object, its properties one a line, collections of items between "<" and
// ">", texts between apostrophes with control characters and the apostrophe
// written as #NN, long texts cut into lines of 64 characters joined by "+".
// Files are Windows-1251 with CR LF line ends.
//
// This module knows only the syntax: a file becomes a tree of named values
// and back. Which properties a class has, and when each is written, is the
// business of the class (DbStore / ScmFile).

#include "platform/base/Errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace schema {

struct CtProperty;

struct CtValue {
    enum Kind { Integer, Identifier, Text, Set, Collection };
    Kind kind = Integer;
    qint64 integer = 0;
    QString text;                                  // Identifier or Text
    QStringList members;                           // Set
    std::vector<std::vector<CtProperty>> items;    // Collection: the items' properties
    int line = 0;                                  // where it was read

    // Defined below CtProperty: a value made here would need it complete.
    static CtValue ofInteger(qint64 v);
    static CtValue ofIdent(const QString &v);
    static CtValue ofBool(bool v);
    static CtValue ofText(const QString &v);
    static CtValue ofSet(const QStringList &v);
    static CtValue ofCollection();
};

struct CtProperty {
    QString name;
    CtValue value;
    int line = 0;
};

inline CtValue CtValue::ofInteger(qint64 v) { CtValue x; x.kind = Integer; x.integer = v; return x; }
inline CtValue CtValue::ofIdent(const QString &v) { CtValue x; x.kind = Identifier; x.text = v; return x; }
inline CtValue CtValue::ofBool(bool v) { return ofIdent(v ? QStringLiteral("True") : QStringLiteral("False")); }
inline CtValue CtValue::ofText(const QString &v) { CtValue x; x.kind = Text; x.text = v; return x; }
inline CtValue CtValue::ofSet(const QStringList &v) { CtValue x; x.kind = Set; x.members = v; return x; }
inline CtValue CtValue::ofCollection() { CtValue x; x.kind = Collection; return x; }

struct CtObject {
    QString name;       // empty for the root of a schema file
    QString className;
    std::vector<CtProperty> properties;
};

// A file that does not follow the format; the message names the file and line.
class ComponentTextError : public mrl::Error {
public:
    ComponentTextError(const QString &file, int line, const QString &what);
    const QString &file() const { return m_file; }
    int line() const { return m_line; }

private:
    QString m_file;
    int m_line;
};

// Writes Object as Windows-1251 text with CR LF. A text that Windows-1251
// cannot hold raises mrl::Error naming the property: nothing is replaced
// silently.
QByteArray WriteComponentText(const CtObject &object);

// Reads the text of one object. FileName is used in error messages only.
CtObject ReadComponentText(const QByteArray &bytes, const QString &fileName);

} // namespace schema
