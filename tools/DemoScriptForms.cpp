/*
 * Adds three standalone reports to the local list. The rows present are read once before the loop,
 * and a form is inserted only if its path is not among them.
 */
#include "tools/DemoScriptForms.h"

#include "client/LocalTables.h"
#include "platform/db/Query.h"
#include "tvrx_cs/documents/model/OutsideForms.h"

void WriteDemoScriptForms(const QString &clientFolder)
{
    mrl::db::Database local = tvrx::OpenLocalDatabase(clientFolder, QStringLiteral("DemoScriptForms"));
    // kind 0: standalone reports; a path without a folder is the reports folder's
    const QList<tvrx::TOutsideForm> present = tvrx::ReadOutsideForms(local, 0);
    const std::pair<const char *, const char *> forms[] = {
        {"Остатки со скриптом (JavaScript)", "SCRIPT_JS.txt"},
        {"Остатки со скриптом (VBScript)", "SCRIPT_VB.txt"},
        {"Этикетки со штрих-кодом", "BARCODE_LABEL.txt"},
    };
    for (const auto &[description, path] : forms) {
        bool there = false;
        // The path alone decides, letter case included, so a row whose description was changed is
        // still recognised.
        for (const tvrx::TOutsideForm &f : present)
            there = there || f.path == QLatin1String(path);
        if (there)
            continue;
        // Descriptions are Cyrillic and decoded as UTF-8; paths are taken as Latin-1, so they must
        // keep to that character set.
        local.exec(QStringLiteral("INSERT INTO REP_TBL (REPORTTYPE, DESCRIPTION, PATH) VALUES (0, :d, :p)"),
                   {{QStringLiteral("d"), QString::fromUtf8(description)}, {QStringLiteral("p"), QString::fromLatin1(path)}});
    }
}
