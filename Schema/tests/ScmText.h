/*
 * Builds schema file text from nested pieces and reads it with ReadScmText, so tests get their
 * sources by the same path as schema files. The column and key helpers render collections,
 * tableText sets them into a table item, schemaText wraps the items in the root object and encodes
 * them, and sourceOf joins the parsed roots. The pieces stay QString with bare line feeds until
 * scm encodes them. Quoted values are not escaped, so an apostrophe in a name would end its string
 * early.
 */
#pragma once
// Schema file text for the tests of the schema engine: tables written as
// the schema files write them, read into a source.

#include "Schema/DbMultiFile.h"
#include "Schema/ScmFile.h"
#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include <functional>
#include <initializer_list>

namespace schema::test {

// Schema file text as it is on disk: CR LF, Windows-1251.
inline QByteArray scm(const QString &text)
{
    // The text must come with bare line feeds: a CR LF already in it would become CR CR LF.
    QString crlf = text;
    crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    QStringEncoder encoder("windows-1251");
    return encoder(crlf);
}

// The message of the mrl::Error that F raises; a test failure when it
// raises none.
inline QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const mrl::Error &e) {
        return e.message();
    }
    // ADD_FAILURE does not stop the test, so the caller goes on with an empty message.
    ADD_FAILURE() << "no error raised";
    return {};
}

// Schema file text pieces.
struct Col {
    const char *name;
    const char *type;
    int length;
    bool allowNull;
    bool identity;
    const char *def; // DefValue as written in the file, or nullptr
};

inline QString columnsText(std::initializer_list<Col> cols)
{
    QStringList items;
    for (const Col &c : cols) {
        // The arg calls run one after another, so a percent sign followed by a digit in a name or
        // type would be taken for a place marker by the later calls.
        QString item = QStringLiteral("        item\n"
                                      "          DisplayName = '%1'\n"
                                      "          PhisicalType = '%2'\n"
                                      "          DataLength = %3\n"
                                      "          AllowNull = %4\n"
                                      "          Identity = %5\n")
                           .arg(QString::fromUtf8(c.name), QString::fromUtf8(c.type))
                           .arg(c.length)
                           .arg(c.allowNull ? QStringLiteral("True") : QStringLiteral("False"),
                                c.identity ? QStringLiteral("True") : QStringLiteral("False"));
        // The default goes in without added quotes: def "0" gives DefValue = 0, while a string
        // default must bring its own quotes.
        if (c.def)
            item += QStringLiteral("          DefValue = %1\n").arg(QString::fromUtf8(c.def));
        item += QStringLiteral("          State = suUnmodified\n        end");
        items << item;
    }
    return QStringLiteral("<\n") + items.join(QLatin1Char('\n')) + QLatin1Char('>');
}

// Options is inserted without quotes and so must already be in file syntax. These texts are read
// as Latin-1, unlike the UTF-8 of Col, so keep them ASCII.
struct Key {
    const char *name;
    const char *fields;
    const char *options;
};

inline QString keysText(std::initializer_list<Key> keys)
{
    // An empty collection needs its own form, as the join below would put a line break between the
    // brackets.
    if (keys.size() == 0)
        return QStringLiteral("<>");
    QStringList items;
    for (const Key &k : keys)
        items << QStringLiteral("        item\n"
                                "          DisplayName = '%1'\n"
                                "          Fields = '%2'\n"
                                "          Options = %3\n"
                                "        end")
                     .arg(QLatin1String(k.name), QLatin1String(k.fields), QLatin1String(k.options));
    return QStringLiteral("<\n") + items.join(QLatin1Char('\n')) + QLatin1Char('>');
}

struct FKey {
    const char *name;
    const char *master;
    const char *masterFields;
    const char *detailFields;
};

inline QString fkeysText(std::initializer_list<FKey> keys)
{
    if (keys.size() == 0)
        return QStringLiteral("<>");
    QStringList items;
    // One arg call fills all four places and does not search the inserted texts, so a "%2" inside
    // a name survives.
    for (const FKey &k : keys)
        items << QStringLiteral("        item\n"
                                "          DisplayName = '%1'\n"
                                "          MasterTable = '%2'\n"
                                "          MasterFields = '%3'\n"
                                "          DetailFields = '%4'\n"
                                "        end")
                     .arg(QLatin1String(k.name), QLatin1String(k.master), QLatin1String(k.masterFields),
                          QLatin1String(k.detailFields));
    return QStringLiteral("<\n") + items.join(QLatin1Char('\n')) + QLatin1Char('>');
}

inline QString tableText(const char *name, const QString &columns, const char *pkFields, const QString &skeys = QStringLiteral("<>"),
                  const QString &fkeys = QStringLiteral("<>"))
{
    QString t = QStringLiteral("    item\n      DisplayName = '%1'\n      Columns = %2\n")
                    .arg(QString::fromUtf8(name), columns);
    // A null pkFields leaves both primary key lines out; otherwise the key name comes from the
    // table, as PK_GOODS for GOODS.
    if (pkFields)
        t += QStringLiteral("      PrimaryKeyName = 'PK_%1'\n      PrimaryKeyFields = '%2'\n")
                 .arg(QLatin1String(name), QLatin1String(pkFields));
    t += QStringLiteral("      SKeys = %1\n      FKeys = %2\n      Hide = False\n      MaxColNum = 0\n    end")
             .arg(skeys, fkeys);
    return t;
}

// Expects items made by tableText and closes the Tables collection right behind the last one. The
// other collections are written empty, so the schema holds tables only.
inline QByteArray schemaText(const QStringList &tables)
{
    return scm(QStringLiteral("object TDataBaseInfo\n  Tables = <\n") + tables.join(QLatin1Char('\n'))
               + QStringLiteral(">\n  Procedures = <>\n  Triggers = <>\n  Commands = <>\n  MaxOUType = 0\nend\n"));
}

// A source of one file per list of tables.
inline std::shared_ptr<TMutiFileDBInfo> sourceOf(std::initializer_list<QStringList> files)
{
    TMutiFileDBInfo::Roots roots;
    // The size is read before the push, so the files are named test1.scm, test2.scm and so on, and
    // a parse error tells which list was bad.
    for (const QStringList &tables : files)
        roots.push_back(ReadScmText(schemaText(tables), QStringLiteral("test%1.scm").arg(roots.size() + 1)));
    return TMutiFileDBInfo::Create(std::move(roots));
}

} // namespace schema::test
