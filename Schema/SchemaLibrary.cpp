#include "Schema/SchemaLibrary.h"

#include "Schema/PeResources.h"
#include "Schema/SchemaCreate.h"
#include "Schema/ScmFile.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/RegularFile.h"

#include <QFileInfo>

namespace schema {

namespace {

constexpr quint16 kNoResource = 0xFFFF;
constexpr int kMaxTableName = 200;

const char *const kLibraryTypeNames[] = {"binary", "bit", "char", "datetime", "decimal", "float", "image",
                                         "int", "money", "numeric", "real", "smalldatetime", "smallint",
                                         "smallmoney", "sysname", "text", "timestamp", "tinyint", "varbinary",
                                         "varchar"};

// Reads the records of one resource; running past its end is an error
// naming the file and the resource.
class LibraryRecords {
public:
    LibraryRecords(QByteArray bytes, const QString &file, int type, int name)
        : m_bytes(std::move(bytes)), m_file(file), m_type(type), m_name(name) {}

    quint16 u16()
    {
        need(2);
        const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + m_at);
        m_at += 2;
        return quint16(p[0] | (p[1] << 8));
    }
    QString text()
    {
        const qsizetype end = m_bytes.indexOf('\0', m_at);
        if (end < 0)
            overrun();
        const QString s = mrl::codepage::fromCp1251(m_bytes.mid(m_at, end - m_at));
        m_at = end + 1;
        return s;
    }
    // A field list: ";" separates its names.
    QString fields() { return text().replace(u';', u','); }

private:
    void need(qsizetype n)
    {
        if (n > m_bytes.size() - m_at)
            overrun();
    }
    [[noreturn]] void overrun() const
    {
        throw mrl::Error(QStringLiteral("Библиотека схемы %1: запись выходит за конец ресурса %2 типа %3")
                             .arg(m_file).arg(m_name).arg(m_type));
    }

    QByteArray m_bytes;
    const QString &m_file;
    int m_type, m_name;
    qsizetype m_at = 0;
};

void readColumns(LibraryRecords r, TTableInfo &table)
{
    for (QString name = r.text(); !name.isEmpty(); name = r.text()) {
        TColumnInfo *c = table.Columns().add();
        c->SetDisplayName(name);
        const quint16 code = r.u16();
        if (code >= std::size(kLibraryTypeNames))
            throw mrl::Error(QStringLiteral("Field type str for %1 not found").arg(code));
        c->SetPhisicalType(QLatin1String(kLibraryTypeNames[code]));
        c->SetDataLength(r.u16());
        r.u16();
        c->SetAllowNull((r.u16() & 1) == 0);
        c->SetDefValue(r.text());
        r.u16();
        c->SetIdentity(r.u16() != 0);
    }
}

void readSecondaryKeys(LibraryRecords r, TTableInfo &table)
{
    for (QString name = r.text(); !name.isEmpty(); name = r.text()) {
        TKeyInfo *k = table.SKeys().add();
        k->SetDisplayName(name);
        k->SetFields(r.fields());
        k->SetOptions((r.u16() & 1) ? io_Unique : 0);
    }
}

void readForeignKeys(LibraryRecords r, TTableInfo &table)
{
    for (QString master = r.text(); !master.isEmpty(); master = r.text()) {
        TFKeyInfo *k = table.FKeys().add();
        k->SetMasterTable(master);
        k->SetDetailFields(r.fields());
        k->SetDisplayName(r.text());
        r.u16();
    }
}

std::unique_ptr<TDataBaseInfo> readLibrary(const PeResources &res, const QString &file)
{
    auto root = std::make_unique<TDataBaseInfo>();
    const auto records = [&](int type, int name) { return LibraryRecords(res.resource(type, name, file), file, type, name); };
    LibraryRecords dir = records(kSchemaDirectoryType, 1);
    while (qint16(dir.u16()) != -1) {
        TTableInfo *t = root->Tables().add();
        t->SetDisplayName(dir.text().left(kMaxTableName));
        const quint16 columns = dir.u16(), primary = dir.u16(), secondary = dir.u16(), foreign = dir.u16();
        try {
            if (columns != kNoResource)
                readColumns(records(kSchemaColumnsType, columns), *t);
            if (primary != kNoResource) {
                t->SetPrimaryKeyFields(records(kSchemaPrimaryKeyType, primary).fields());
                t->SetPrimaryKeyName(QStringLiteral("pk_%1_1").arg(t->StoredName()));
            }
            if (secondary != kNoResource)
                readSecondaryKeys(records(kSchemaSecondaryKeysType, secondary), *t);
            if (foreign != kNoResource)
                readForeignKeys(records(kSchemaForeignKeysType, foreign), *t);
        } catch (const mrl::Error &e) {
            throw mrl::Error(QStringLiteral("%1 (таблица %2)").arg(e.message(), t->StoredName()));
        }
    }
    for (TTableInfo *t : root->Tables())
        for (TFKeyInfo *k : t->FKeys()) {
            const TTableInfo *master = root->FindTable(k->MasterTable());
            // A library is outside input: a dangling key is its fault, not ours.
            if (!master)
                throw mrl::Error(QStringLiteral("Библиотека схемы %1: внешний ключ %2 таблицы %3 ссылается на таблицу %4, "
                                                "которой нет в библиотеке")
                                     .arg(file, k->StoredName(), t->StoredName(), k->MasterTable()));
            k->SetMasterFields(master->PrimaryKeyFields());
        }
    return root;
}

} // namespace

std::unique_ptr<TDataBaseInfo> ReadSchemaLibrary(const QByteArray &bytes, const QString &file)
{
    return readLibrary(ReadPeResources(bytes, file), file);
}

std::shared_ptr<const IDatabaseInfo> LoadSchemaDll(const QString &file)
{
    if (file.compare(QLatin1String(kDefaultSchemaLibrary), Qt::CaseInsensitive) == 0
        || file.compare(QStringLiteral("%1.dll").arg(QLatin1String(kDefaultSchemaLibrary)), Qt::CaseInsensitive) == 0)
        return LoadCompanySchema(CompanySchemaFolder()).source;
    const QByteArray bytes = mrl::readRegularFile(file, kMaxScmFileSize, QStringLiteral("Не удалось прочитать библиотеку схемы"));
    TMutiFileDBInfo::Roots roots;
    roots.push_back(ReadSchemaLibrary(bytes, file));
    return TMutiFileDBInfo::Create(std::move(roots));
}

} // namespace schema
