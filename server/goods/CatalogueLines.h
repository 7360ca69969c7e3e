#pragma once
// The catalogue update from a file: one line of a goods list saved by a
// spreadsheet as CSV, added to the catalogue or applied to its article.
//
//   srv::RegisterCatalogueLineProcedures(srv::ProcedureRegistry::instance());
//
// Imt_APP_ARTC (@sclad, @s): @s is one line of seven fields separated by
//   ";" (Russian-locale CSV), a field in double quotes when it holds ";",
//   a quote or a line break, a quote inside doubled:
//     article;name;unit;price;VAT %;group;OKDP code
//   Numbers take "," or "." as the decimal separator and blanks as thousands
//   separators. An article the warehouse has gets the fields that are not
//   empty; a new one is added with them (the name is required). @sclad 0
//   (several warehouses chosen) applies the line to the article's rows in
//   every warehouse the login sees and adds no new article. Changing an
//   article needs the login's right "CorrTovar" ("Коррекция запрещена").
//   One result row: its first column empty when the line was applied, else
//   the reason it was rejected (nothing of it written). A warehouse the
//   login may not see fails the call.
//
// I_IMPORT_GOODS_ROW (@cod_artic, @id_sclad, @opening, @values, @note; out
//   @added): one row of a goods list imported from another database. A row
//   the warehouse lacks is added with @values and @opening as its opening,
//   current and free quantity; a row there gets @values (with the right
//   "CorrTovar", "Коррекция запрещена"), noted as changed when @note.
//   @values maps columns to values, only those ImportableGoodsColumn allows
//   ("Поле <name> не принимается в справочник товаров"); a price among them
//   needs CorrPriceSpr ("Изменение цен Вам запрещено"). The warehouse must
//   be one the login sees ("Склад <id> недоступен").
// I_IMPORT_GOODS_COMMON (@cod_artic, @values): the code's common fields
//   (ALL_ARTC, GoodsCommonColumn) added, or set with "CorrTovar".

#include <QString>
#include <QStringList>

namespace mrl::db {
struct ProcResult;
}

namespace srv {

class ProcedureRegistry;

void RegisterCatalogueLineProcedures(ProcedureRegistry &registry);

// The fields of a line in the format above; false (Error set) for a quote
// left open or text after a closing quote.
bool SplitCatalogueLine(const QString &line, QStringList &fields, QString &error);

// The answer of Imt_APP_ARTC and crmPRODtoARTC: one row whose first column
// (ERR_TEXT) is Reason, empty when the call did its work.
mrl::db::ProcResult ReasonResult(const QString &reason);

// The number of fields of a catalogue line.
constexpr int CatalogueLineFields = 7;

} // namespace srv
