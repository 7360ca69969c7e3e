/*
 * Reads the parts of a workbook's zip archive through libzip. One archive handle is opened by open
 * and used by the later calls, so open has to succeed first. A part can be fetched whole with
 * read, or streamed through a single entry handle that openEntry sets and readEntry draws from.
 * The sheet list is built in two steps: the workbook part gives names and relation ids, and the
 * relations part, fetched through read, turns those ids into part names.
 */
#include "platform/office/XlsxPackage.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

namespace mrl::office {

struct XlsxPackage::Impl {
    zip_t *zip = nullptr;
    zip_file_t *entry = nullptr;
    ~Impl()
    {
        // The entry is closed first, as it reads from the archive. zip_discard then frees the
        // archive without writing anything back.
        if (entry)
            zip_fclose(entry);
        if (zip)
            zip_discard(zip);
    }
};

XlsxPackage::XlsxPackage() : d(std::make_unique<Impl>()) {}
XlsxPackage::~XlsxPackage() = default;

XlsxPackage::Opened XlsxPackage::open(const QString &path)
{
    int error = 0;
    d->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (d->zip)
        return Opened::Ok;
    // A file that is not an archive is told apart from other failures; a missing or unreadable
    // file therefore comes back as Damaged too.
    return error == ZIP_ER_NOZIP ? Opened::NotZip : Opened::Damaged;
}

XlsxPackage::Read XlsxPackage::read(const QString &name, QByteArray &bytes, qint64 maxBytes) const
{
    bytes.clear();
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(d->zip, n.constData(), 0, &st) != 0)
        return Read::Missing;
    // The size from the directory is checked before memory is set aside for it. An entry of
    // exactly maxBytes still passes.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(maxBytes))
        return Read::Damaged;
    zip_file_t *f = zip_fopen(d->zip, n.constData(), 0);
    if (!f)
        return Read::Damaged;
    bytes.resize(qsizetype(st.size));
    // An empty entry is not read at all and gives Ok with empty bytes.
    const zip_int64_t got = st.size ? zip_fread(f, bytes.data(), st.size) : 0;
    zip_fclose(f);
    // A short read counts as damage, and the partial bytes are dropped so the caller gets nothing
    // half filled.
    if (got < 0 || zip_uint64_t(got) != st.size) {
        bytes.clear();
        return Read::Damaged;
    }
    return Read::Ok;
}

XlsxPackage::Read XlsxPackage::openEntry(const QString &name)
{
    if (d->entry)
        zip_fclose(d->entry);
    // Cleared before the lookup, so that after a Missing result readEntry gives -1 instead of
    // using a closed handle.
    d->entry = nullptr;
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(d->zip, n.constData(), 0, &st) != 0)
        return Read::Missing;
    d->entry = zip_fopen(d->zip, n.constData(), 0);
    return d->entry ? Read::Ok : Read::Damaged;
}

qint64 XlsxPackage::readEntry(char *buffer, qint64 size)
{
    if (!d->entry)
        return -1;
    return zip_fread(d->entry, buffer, zip_uint64_t(size));
}

QStringList XlsxPackage::names() const
{
    QStringList out;
    const zip_int64_t count = zip_get_num_entries(d->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char *name = zip_get_name(d->zip, zip_uint64_t(i), 0))
            out << QString::fromUtf8(name);
    return out;
}

bool XlsxPackage::sheets(const QByteArray &workbook, QList<Sheet> &out) const
{
    static const QString relNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    out.clear();
    QList<std::pair<QString, QString>> named; // name, relation id
    QXmlStreamReader x(workbook);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
            named.append({x.attributes().value(QStringLiteral("name")).toString(),
                          x.attributes().value(relNs, QStringLiteral("id")).toString()});
    if (x.hasError())
        return false;
    QHash<QString, QString> targets;
    QByteArray relsBytes;
    // Missing relations are accepted: relsBytes stays empty, the parser error for an empty
    // document is ignored below, and the sheets get the conventional names.
    if (read(QStringLiteral("xl/_rels/workbook.xml.rels"), relsBytes) == Read::Damaged)
        return false;
    QXmlStreamReader rels(relsBytes);
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == QLatin1String("Relationship"))
            targets.insert(rels.attributes().value(QStringLiteral("Id")).toString(),
                           rels.attributes().value(QStringLiteral("Target")).toString());
    if (!relsBytes.isEmpty() && rels.hasError())
        return false;
    for (qsizetype i = 0; i < named.size(); ++i) {
        // A target is relative to xl/ unless it starts with a slash: "worksheets/sheet1.xml" and
        // "/xl/worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml". Without a target the
        // second sheet gets "xl/worksheets/sheet2.xml".
        const QString target = targets.value(named[i].second);
        QString path;
        if (target.isEmpty())
            path = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1);
        else
            path = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        out.append({named[i].first, path});
    }
    return true;
}

} // namespace mrl::office
