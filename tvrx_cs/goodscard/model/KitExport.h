#pragma once
// Kit workbooks (.xlsx): each kit row, then its component rows, and the
// technology card of a recipe: its header lines, then each component
// followed by its substitutes.

#include "tvrx_cs/goodscard/model/KitViews.h"
#include "tvrx_cs/goodscard/model/Kits.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tvrx::card {

struct TKitExportKit {
    QString name;
    TKitTotals totals;
    QList<TKitComponent> rows;
};

// Raises mrl::Error naming the file when it cannot be written;
// mrl::Error "Печатать нечего!" for no kit.
void WriteKitsWorkbook(const QString &path, const QString &title, const QList<TKitExportKit> &kits, bool withTotals);

struct TTechnoExport {
    QStringList header;
    // Components, each with its substitutes.
    QList<std::pair<TTechnoRow, QList<TTechnoRow>>> components;
};
void WriteTechnoCardWorkbook(const QString &path, const QString &title, const TTechnoExport &card);

} // namespace tvrx::card
