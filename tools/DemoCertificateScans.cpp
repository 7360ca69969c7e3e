/*
 * Fills the certificate folder once: the folder setting is checked, the folder made, one page
 * painted in memory for each demo certificate and saved under the file name its record carries.
 * The setting is written at the end and doubles as the mark that makes later calls return at once.
 */
#include "tools/DemoCertificateScans.h"

#include "server/goods/DemoCertificates.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/catalogue/model/Certificates.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

// An A4 page at 100 dpi: a framed form with the certificate's text and a seal.
QImage demoScan(const srv::DemoCertificateScan &s)
{
    QImage page(827, 1169, QImage::Format_RGB32);
    page.fill(QColor(252, 251, 246));
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 70, 140), 6));
    p.drawRect(QRect(40, 40, 747, 1089));
    p.setPen(QPen(QColor(30, 70, 140), 2));
    p.drawRect(QRect(56, 56, 715, 1057));
    QFont title(QStringLiteral("DejaVu Sans"), 26, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(60, 100, 707, 60), Qt::AlignCenter, QStringLiteral("СЕРТИФИКАТ СООТВЕТСТВИЯ"));
    QFont body(QStringLiteral("DejaVu Sans"), 14);
    p.setFont(body);
    p.setPen(Qt::black);
    const QString lines[] = {
        QStringLiteral("№ ") + s.number,
        QStringLiteral("Срок действия с ") + s.from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" по ") +
            s.until.toString(QStringLiteral("dd.MM.yyyy")),
        QStringLiteral("Орган по сертификации: ") + s.issuer,
        QStringLiteral("Продукция: ") + s.goods,
        QStringLiteral("Изготовитель: АО «Продторг»"),
        QStringLiteral("Соответствует требованиям ТР ТС 021/2011"),
    };
    // Each text gets a box 80 high and a step of 90, so wrapped text keeps clear of the next one.
    // The six boxes start at 220, 310 and so on to 670; the last ends at 750, above the seal,
    // whose outer circle begins at 950 - 110 = 840.
    int y = 220;
    for (const QString &line : lines) {
        p.drawText(QRect(90, y, 650, 80), Qt::TextWordWrap, line);
        y += 90;
    }
    p.setPen(QPen(QColor(40, 90, 170), 4));
    p.drawEllipse(QPoint(600, 950), 110, 110);
    p.drawEllipse(QPoint(600, 950), 80, 80);
    p.drawLine(100, 1000, 380, 1000);
    return page;
}

} // namespace

void WriteDemoCertificateScans(const QString &clientFolder)
{
    using namespace tvrx;
    TSaveConfig settings = TSaveConfig::Create(DestWorkstation, CertSettingsSection);
    if (!settings.ReadString(CertFolderKey, QString()).isEmpty())
        return;
    const QString folder = QDir(clientFolder).filePath(QStringLiteral("sert"));
    if (!QDir().mkpath(folder))
        return;
    for (const srv::DemoCertificateScan &s : srv::DemoCertificateScans(QDate::currentDate()))
        demoScan(s).save(QDir(folder).filePath(s.file));
    // Comes after the folder is made: a call that could not make it leaves the setting empty, and
    // the next call tries again.
    settings.WriteString(CertFolderKey, folder);
}
