#pragma once
// The entry window's printed forms: each fills its workbook template from
// "Шаблоны" with what the window's page holds (saved or not) and writes a
// new .xlsx into the output folder for the desktop's spreadsheet program.
//
//   const PrintSettings s = ReadPrintSettings(state.iniPath, programDir, state.warehouse, state.warehouseName);
//   for (const PrintMenuItem &item : PrintMenu(page)) ...;
//   const QString written = PrintDocumentForm(QStringLiteral("MX1"), model.Page(AcceptPage), db, s);
//
// A template missing, damaged or without the rows its form writes raises
// mrl::Error "Error." with the path and the reason, and nothing is written.

#include "stockmini/model/DocumentEntry.h"

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <utility>

namespace mrl::office {
class XlsxTemplate;
}

namespace stockmini {

struct PrintMenuItem {
    QString name;    // "MX1", "SCL_KVIT", "MX3", "TTN", "TTN_3", "AKT_ROU_KR", "AKT_ROU", "Canc"
    QString caption; // as the menu shows it
};
// The print menu of an entry page, "Отмена" last; none for the works page.
QList<PrintMenuItem> PrintMenu(int page);

struct PrintSettings {
    QString templatesDir; // "Шаблоны" beside the program
    QString outputDir;    // [Print] OutputDir of pmx_sclad.ini
    double vatRate = 20;  // [Print] VatRate, per cent
    int warehouse = 0;
    QString warehouseName;
};
// The settings from pmx_sclad.ini; without the keys the books go into
// "Формы" beside the settings file (the user's own folder) and the rate is 20 %.
PrintSettings ReadPrintSettings(const QString &iniPath, const QString &programDir, int warehouse,
                                const QString &warehouseName);

// A party's address and phones from _PARTNER (all empty without its row).
struct PartyRequisites {
    QString address, phone1, phone2, fax;
};
PartyRequisites ReadPartyRequisites(mrl::db::Database db, const QString &code);
// "name address, тел/факс: phone1[, phone2][, fax]".
QString RequisitesLine(const QString &name, const PartyRequisites &r);
// The text whose length sets a party row's height.
QString MeasureText(const QString &name, const PartyRequisites &r);
// "first:second" as its two parts, the second at most 100 characters; no
// ":" gives only a second part.
std::pair<QString, QString> SplitPersonField(const QString &text);

// A form's page: page height, first page's header, footer (points), the
// template's header row and first line row.
struct PageModel {
    double H, h0, f;
    int headerRow, firstLineRow;
};

// A mass in tonnes in words: the whole tonnes, " тонн  ", the thousandths
// (the words of 0 for none): 2.5 gives "два  тонн  пятьсот ".
QString MassInWords(double tonnes);

// The form named Item (a PrintMenu name) of Page, written; its path.
QString PrintDocumentForm(const QString &item, const EntryPage &page, mrl::db::Database db, const PrintSettings &s);

} // namespace stockmini
