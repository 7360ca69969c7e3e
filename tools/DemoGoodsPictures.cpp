/*
 * Paints two packet pictures, saves them in a new folder and points the picture setting at it,
 * then switches on three options of the goods list. An existing picture path ends the call before
 * either part, so the goods options are looked at only in a call that also made the pictures.
 */
#include "tools/DemoGoodsPictures.h"

#include "client/SaveConfig.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A packet of Colour on a light table, Grains dots on it.
QImage demoPacket(const QColor &colour, const QColor &grains)
{
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient table(0, 0, 0, 320);
    table.setColorAt(0, QColor(245, 243, 236));
    table.setColorAt(1, QColor(214, 208, 196));
    p.fillRect(image.rect(), table);
    QPainterPath bag;
    bag.moveTo(170, 60);
    bag.lineTo(310, 60);
    bag.quadTo(340, 170, 320, 280);
    bag.lineTo(160, 280);
    bag.quadTo(140, 170, 170, 60);
    p.setPen(QPen(colour.darker(140), 3));
    p.setBrush(colour);
    p.drawPath(bag);
    p.setBrush(colour.lighter(150));
    p.drawRoundedRect(QRectF(185, 130, 110, 70), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(grains);
    // Three rows of eight dots: i % 8 is the column and i / 8 the row. Dot 10 is column 2 of row
    // 1, centred at (221, 163); the last, dot 23, lies at (286, 181), still inside the label drawn
    // above.
    for (int i = 0; i < 24; ++i)
        p.drawEllipse(QPointF(195 + (i % 8) * 13, 145 + (i / 8) * 18), 4, 3);
    return image;
}

} // namespace

void WriteDemoGoodsPictures(const QString &clientFolder)
{
    using namespace tvrx;
    TSaveConfig jpg = TSaveConfig::Create(DestWorkstation, QStringLiteral("Jpg_Tovar"));
    if (!jpg.ReadString(QStringLiteral("JpgPath"), QString()).isEmpty())
        return;
    const QString folder = QDir(clientFolder).filePath(QStringLiteral("jpg"));
    if (!QDir().mkpath(folder))
        return;
    demoPacket(QColor(250, 250, 250), QColor(200, 200, 190)).save(QDir(folder).filePath(QStringLiteral("10001.jpg")));
    demoPacket(QColor(96, 160, 214), QColor(248, 246, 232)).save(QDir(folder).filePath(QStringLiteral("10002.jpg")));
    jpg.WriteString(QStringLiteral("JpgPath"), folder);
    TSaveConfig goods = TSaveConfig::Create(DestWorkstation, QStringLiteral("SpravTovar:common"));
    // NeedParty answers for all three options: once it has a stored value, none of them is
    // written, so an option switched off later stays off.
    if (goods.ReadString(QStringLiteral("NeedParty"), QString()).isEmpty()) {
        goods.WriteBool(QStringLiteral("NeedParty"), true);
        goods.WriteBool(QStringLiteral("NeedOthScl"), true);
        // The catalogue update from a file (demo/catalogue.csv) on the grid menu.
        goods.WriteBool(QStringLiteral("InvF"), true);
    }
}
