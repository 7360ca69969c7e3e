/*
 * Saves laid-out pages to a file and reads them back as a report that is not laid out again.
 * SavePreparedReport and Load mirror each other field by field: magic, version, the report's
 * setup, the page count, then for each page its setup, item count and items. The stream holds no
 * field names, so a change in a write helper needs the same change in its read helper and a new
 * kVersion.
 */
#include "platform/print/PreparedReport.h"

#include "platform/base/Errors.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace mrl::print {

namespace {

constexpr char kMagic[] = "MRLPREP";
constexpr quint16 kVersion = 1;
constexpr qint32 kMaxPages = 1000000;
constexpr qint32 kMaxItems = 10000000;

void writeSetup(QDataStream &out, const PageSetup &s)
{
    // The enums go out as qint32, which fixes their size in the file; readSetup takes the margins
    // in this same order.
    out << qint32(s.paper) << qint32(s.orientation) << s.marginsMm.left() << s.marginsMm.top() << s.marginsMm.right()
        << s.marginsMm.bottom();
}

PageSetup readSetup(QDataStream &in)
{
    qint32 paper = 0, orientation = 0;
    qreal l = 0, t = 0, r = 0, b = 0;
    in >> paper >> orientation >> l >> t >> r >> b;
    PageSetup s;
    // A number outside the enum is not cast: paper -1 gives A4, and an orientation other than
    // Landscape gives Portrait.
    s.paper = paper >= 0 && paper <= int(QPageSize::LastPageSize) ? QPageSize::PageSizeId(paper) : QPageSize::A4;
    s.orientation = orientation == int(QPageLayout::Landscape) ? QPageLayout::Landscape : QPageLayout::Portrait;
    s.marginsMm = QMarginsF(l, t, r, b);
    return s;
}

void writeItem(QDataStream &out, const PageItem &i)
{
    out << qint32(i.kind) << i.rect << i.line << i.text << i.font << qint32(i.flags) << i.color << i.penWidth << i.fill
        << i.image << i.rotation;
}

PageItem readItem(QDataStream &in)
{
    PageItem i;
    qint32 kind = 0, flags = 0;
    in >> kind >> i.rect >> i.line >> i.text >> i.font >> flags >> i.color >> i.penWidth >> i.fill >> i.image >> i.rotation;
    // The range test needs Text to stay the lowest Kind and Image the highest; a number outside
    // them is read as Text.
    i.kind = kind >= PageItem::Text && kind <= PageItem::Image ? PageItem::Kind(kind) : PageItem::Text;
    i.flags = flags;
    return i;
}

} // namespace

PreparedReport::PreparedReport(QList<LaidPage> pages, const PageSetup &setup) : m_pages(std::move(pages))
{
    setPageSetup(setup);
}

// The printable area is ignored, so a device with other margins changes neither the page count nor
// the item positions.
int PreparedReport::layout(const QSizeF &)
{
    return pageCount(); // laid out once, when it was prepared
}

void PreparedReport::paintPage(QPainter &painter, int index) const
{
    if (index >= 0 && index < m_pages.size())
        BandReport::paintLaidPage(painter, m_pages[index]);
}

PageSetup PreparedReport::pageSetupOf(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index].setup : pageSetup();
}

PreparedReport PreparedReport::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть файл %1").arg(path));
    const auto refuse = [&path] { return Error(QStringLiteral("Файл %1 не является подготовленным отчетом").arg(path)); };
    // The array is 8 bytes with its closing zero, so 7 are read and compared; a shorter file
    // yields fewer bytes and is refused too.
    if (file.read(sizeof kMagic - 1) != QByteArray(kMagic))
        throw refuse();
    QDataStream in(&file);
    // Fixes how Qt encodes its own types; it must equal the version set in SavePreparedReport.
    in.setVersion(QDataStream::Qt_6_0);
    quint16 version = 0;
    qint32 pages = 0;
    in >> version;
    // Tested before the version, so a file that ends right after the magic is not reported as one
    // of another version.
    if (in.status() != QDataStream::Ok)
        throw refuse();
    if (version != kVersion)
        throw Error(QStringLiteral("Подготовленный отчет %1 записан другой версией программы").arg(path));
    const PageSetup setup = readSetup(in);
    in >> pages;
    if (in.status() != QDataStream::Ok || pages < 0 || pages > kMaxPages)
        throw refuse();
    QList<LaidPage> laid;
    for (qint32 p = 0; p < pages; ++p) {
        LaidPage page;
        page.setup = readSetup(in);
        qint32 items = 0;
        in >> items;
        if (in.status() != QDataStream::Ok || items < 0 || items > kMaxItems)
            throw refuse();
        // Stops at the first failed read; otherwise a cut file claiming 10000000 items would
        // append that many empty ones before being refused.
        for (qint32 i = 0; i < items && in.status() == QDataStream::Ok; ++i)
            page.items.append(readItem(in));
        if (in.status() != QDataStream::Ok)
            throw refuse();
        laid.append(std::move(page));
    }
    return PreparedReport(std::move(laid), setup);
}

// Must accept the same types as the casts in SavePreparedReport.
bool CanSavePreparedReport(const Report &report)
{
    return dynamic_cast<const BandReport *>(&report) || dynamic_cast<const PreparedReport *>(&report);
}

void SavePreparedReport(Report &report, const QString &path)
{
    QList<LaidPage> pages;
    if (auto *band = dynamic_cast<BandReport *>(&report)) {
        // a preview streams its pages and keeps none
        if (band->pages().isEmpty())
            band->layoutOnPage();
        pages = band->pages();
    } else if (auto *prepared = dynamic_cast<PreparedReport *>(&report)) {
        pages = prepared->pages();
    } else {
        // Thrown before the file is opened, so a file already at the path stays as it was.
        throw Error(QStringLiteral("Этот отчет не сохраняется как подготовленный"));
    }
    // QSaveFile replaces the target only in commit(), so a failure before that keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Не удалось создать файл %1").arg(path));
    // Written raw, since QDataStream would put a length before the string and Load compares the
    // very first bytes.
    file.write(kMagic, sizeof kMagic - 1);
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << kVersion;
    writeSetup(out, report.pageSetup());
    out << qint32(pages.size());
    for (const LaidPage &page : pages) {
        writeSetup(out, page.setup);
        out << qint32(page.items.size());
        for (const PageItem &item : page.items)
            writeItem(out, item);
    }
    if (out.status() != QDataStream::Ok || !file.commit())
        throw Error(QStringLiteral("Не удалось записать файл %1").arg(path));
}

} // namespace mrl::print
