/*
 * Reads and edits one shared configuration row that holds a comma-separated list of operation
 * codes, keeping the program's in-memory copy in step.
 */
#include "tvrx_cs/catalogue/SpravScOpers.h"

#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "clientui/MessageDlg.h"

namespace tvrx {

namespace {
const char *const kScOpersRow = "ScOpers";
}

bool ScOpersButtonShown(const mrl::db::Database &db)
{
    return !ReadUserConfig(db, QString::fromLatin1(kScOpersRow)).isEmpty() && CanShowUchPrices();
}

bool EditScOpers(const mrl::db::Database &db)
{
    QString list = ReadUserConfig(db, QString::fromLatin1(kScOpersRow)).toUpper();
    if (!InputQuery(QStringLiteral("Список учетных операций"),
                    QStringLiteral("Укажите учетные операции через запятую, без пробелов:"), list))
        return false;
    // The stored row gets no outer commas, while the in-memory list does: a,b is stored as typed
    // and kept as ,A,B, so each code has a comma on both sides.
    WriteUserConfig(db, QString::fromLatin1(kScOpersRow), list);
    // The program keeps the list between commas, upper-cased.
    SetScOpersList(QLatin1Char(',') + list.toUpper() + QLatin1Char(','));
    return true;
}

} // namespace tvrx
