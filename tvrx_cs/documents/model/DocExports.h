#pragma once
// The page's document exported beside its lines: the header lines of the
// text and spreadsheet exports, the .xlsx of "Выгрузка в MS Excel" (header,
// then the lines as the print forms read them), and the file of the text
// export, which always lies in the folder Dir5F.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace tvrx {

class TDocEntryModel;

// The header lines: the title, the document's texts, the tax invoice, the
// supplier and the recipient with their requisites, the consignor and
// consignee, the payment document and the note.
QStringList BuildDocInfoText(TDocEntryModel &entry, int page);

// Header and lines to Path as a spreadsheet; raises mrl::Error naming the
// file when it cannot be written.
void ExportDocToXlsx(TDocEntryModel &entry, int page, mrl::db::Database db, const QString &path);
// The same as tab-separated text (cp866, CR LF): "Экспорт в текст для MS Excel".
void ExportDocToTabText(TDocEntryModel &entry, int page, mrl::db::Database db, const QString &path);

// Dir5F + number + suffix + the page letter ("R", "S", "P", "B") + ".txt";
// a "/" of a split suffix and any other character a file name may not hold
// become "_". Raises mrl::Error when Dir5F is not set.
QString TextExportPath(TDocEntryModel &entry, int page);

} // namespace tvrx
