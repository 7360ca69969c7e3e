#pragma once
// Pictures for the tests of how grids draw their cells: the grids draw
// plain cells themselves, and must look the same as when the style draws
// every cell.

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QWidget>

#include <string>

namespace marel::testing {

// Where two pictures first differ; empty when they are the same.
inline std::string FirstPixelDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "the sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("pixel %1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16)
                    .toStdString();
    return {};
}

// How Widget's picture differs from the one it has when every cell of its
// grids and trees is drawn by the style: a proxy of the style, to which the
// views leave all their cells, draws them as the style does. Empty when the
// two are the same.
inline std::string DifferenceFromStyleDrawnCells(QWidget &widget)
{
    QApplication::processEvents();
    const QImage direct = widget.grab().toImage();
    QProxyStyle proxy(QStyleFactory::create(widget.style()->name()));
    QList<QAbstractItemView *> grids;
    QList<QAbstractItemView *> views = widget.findChildren<QAbstractItemView *>();
    if (auto *view = qobject_cast<QAbstractItemView *>(&widget))
        views << view;
    for (QAbstractItemView *view : views)
        if (!qobject_cast<QHeaderView *>(view))
            grids << view;
    for (QAbstractItemView *grid : grids)
        grid->setStyle(&proxy);
    QApplication::processEvents();
    const QImage styled = widget.grab().toImage();
    for (QAbstractItemView *grid : grids)
        grid->setStyle(nullptr);
    QApplication::processEvents();
    return FirstPixelDifference(direct, styled);
}

} // namespace marel::testing
