/*
 * Packs files into one form stream kept in a single BH_CONFIG row, and unpacks that row into a
 * folder. Storing goes from paths through WriteSchStore to a delete and an insert in one
 * transaction. Restoring goes from the row through ReadSchStore, then a check of the names, then
 * the writes. Both directions must agree on one layout: a list that alternates name and content.
 * Failures of files and damaged streams surface as mrl::Error with the path or the broken part in
 * the text.
 */
#include "Schema/SchStore.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"
#include "platform/print/FormStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace schema {

namespace {

using mrl::print::FormObject;
using mrl::print::FormProperty;
using mrl::print::FormValue;
using mrl::print::FormValueType;

// The writer puts these two names into the stream and the reader compares them exactly, case
// included, so changing either one makes rows stored earlier unreadable.
const QByteArray kClassName = QByteArrayLiteral("TSchStore");
const QByteArray kProperty = QByteArrayLiteral("DataFiles");

QByteArray readWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось открыть файл %1: %2").arg(path, f.errorString()));
    QByteArray bytes = f.readAll();
    // readAll() returns whatever it got and has no failure value of its own. Without this test a
    // failed read could pass for an empty file, which WriteSchStore drops silently.
    if (f.error() != QFileDevice::NoError)
        throw mrl::Error(QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, f.errorString()));
    return bytes;
}

QByteArray storedName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QByteArray bytes = mrl::codepage::toCp1251(name);
    // The name is encoded, decoded again and compared with the original, so a character that
    // Windows-1251 lacks is caught here instead of being stored as some substitute.
    if (mrl::codepage::fromCp1251(bytes) != name)
        throw mrl::Error(QStringLiteral("Имя файла %1 нельзя записать в кодировке Windows-1251").arg(path));
    return bytes;
}

// A name that stays inside the folder it is written to.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

// The form stream has two string types, and the reader takes either of them for a name as well as
// for a content.
bool isShortOrLongString(const FormValue &v)
{
    return v.type == FormValueType::String || v.type == FormValueType::LString;
}

mrl::Error damaged(const QString &what)
{
    return mrl::Error(QStringLiteral("Сохранённые файлы схемы повреждены: %1").arg(what));
}

} // namespace

QByteArray WriteSchStore(const QStringList &files)
{
    FormValue list;
    list.type = FormValueType::List;
    for (const QString &path : files) {
        const QByteArray content = readWholeFile(path);
        // The test comes before storedName, so an empty file is passed over even when its name
        // could not be encoded.
        if (content.isEmpty())
            continue;
        list.list.append(FormValue::ofString(storedName(path)));
        list.list.append(FormValue::ofString(content));
    }
    FormObject root;
    root.className = kClassName;
    root.properties.append(FormProperty{kProperty, list});
    return mrl::print::writeFormStream(root);
}

std::vector<TSchStoreFile> ReadSchStore(const QByteArray &bytes)
{
    FormObject root;
    try {
        root = mrl::print::readFormStream(bytes);
    } catch (const mrl::Error &e) {
        throw damaged(e.message());
    }
    if (root.className != kClassName)
        throw damaged(QStringLiteral("класс %1 вместо TSchStore").arg(QString::fromLatin1(root.className)));
    if (!root.children.isEmpty())
        throw damaged(QStringLiteral("лишние вложенные объекты"));
    std::vector<TSchStoreFile> files;
    for (const FormProperty &p : root.properties) {
        if (p.name != kProperty)
            throw damaged(QStringLiteral("свойство %1").arg(QString::fromLatin1(p.name)));
        // An even count is what lets the loop below read element i + 1: with three values the
        // second pass would have a name at 2 and nothing at 3.
        if (p.value.type != FormValueType::List || p.value.list.size() % 2 != 0)
            throw damaged(QStringLiteral("список файлов"));
        for (qsizetype i = 0; i < p.value.list.size(); i += 2) {
            const FormValue &name = p.value.list[i];
            const FormValue &content = p.value.list[i + 1];
            if (!isShortOrLongString(name) || !isShortOrLongString(content))
                throw damaged(QStringLiteral("значение не строка"));
            files.push_back({mrl::codepage::fromCp1251(name.bytes), content.bytes});
        }
    }
    return files;
}

void StoreSchemaFiles(const QStringList &files, mrl::db::Database db)
{
    // Every file is read before the row is touched.
    const QByteArray stream = WriteSchStore(files);
    const QString id = QString::fromLatin1(kAppliedSchemaConfigId);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // Deleting first makes the insert work alike for a first store and for a replacement; with an
    // empty file list the row still appears, holding an empty list.
    db.exec(QStringLiteral("DELETE FROM BH_CONFIG WHERE CF_ID = :id"), {{QStringLiteral("id"), id}});
    db.exec(QStringLiteral("INSERT INTO BH_CONFIG (CF_ID, CF_UST) VALUES (:id, :ust)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("ust"), stream}});
    tx.commit();
}

QStringList RestoreSchemaFiles(const QString &folder, mrl::db::Database db)
{
    if (!mrl::db::Catalogue(db).tableExists(QStringLiteral("BH_CONFIG")))
        return {};
    QByteArray bytes;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT CF_UST FROM BH_CONFIG WHERE CF_ID = :id"));
        q.bind(QStringLiteral("id"), QString::fromLatin1(kAppliedSchemaConfigId));
        q.exec();
        if (!q.next())
            return {};
        bytes = q.value(0).toByteArray();
    }
    // A NULL or empty column counts as nothing stored, whereas passing it on would make
    // ReadSchStore parse an empty stream.
    if (bytes.isEmpty())
        return {};
    const std::vector<TSchStoreFile> files = ReadSchStore(bytes);
    // All the names are checked in a pass of their own, so one bad name at the end of the list
    // leaves the folder untouched.
    for (const TSchStoreFile &f : files)
        if (!isPlainFileName(f.name))
            throw mrl::Error(QStringLiteral("Сохранённый файл схемы \"%1\" не имеет простого имени: файлы не записаны")
                                 .arg(f.name));
    const QDir dir(folder);
    if (!dir.exists())
        throw mrl::Error(QStringLiteral("Папка %1 не существует").arg(folder));
    QStringList written;
    for (const TSchStoreFile &f : files) {
        const QString path = dir.filePath(f.name);
        // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
        // keeps the previous file of that name. Files committed in earlier passes of the loop stay
        // written.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(f.content) != f.content.size() || !out.commit())
            throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2").arg(path, out.errorString()));
        // Two stored entries of one name write the same path twice, but the path is reported once.
        if (!written.contains(path))
            written.append(path);
    }
    return written;
}

} // namespace schema
