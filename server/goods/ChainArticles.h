#pragma once
// The lists of goods that retail chains and suppliers keep under their own
// articles (SCL_EXT_ARTIC, one list per counterparty) and the links of those
// articles to our own (SCL_EXTART2ARTIC).
//
//   srv::RegisterChainArticleProcedures(srv::ProcedureRegistry::instance());
//
// Writes to a list need the login's own right "ExtArtEditCorr"; links do not.
//
// EXT_ART_SAVE (@id_ext: 0 or null for a new row, @n_user, @ext_art,
//   @ext_name, @ext_price, @ext_fas, @ext_code, @ext_add1 .. @ext_add7):
//   inserts or corrects one chain article, stamping who and when; output
//   id_ext, the key of the row (a new row's from its own insert).
// EXT_ART_DELETE (@id_ext): deletes a chain article that no link holds.
// EXT_ART_IMPORT (@n_user, @replace, @rows): a whole file. Each row is a
//   list: the file's row number, then the cells of columns A to L (article,
//   name, price, pack, bar code, seven free fields) as texts or numbers;
//   prices and packs may be texts with a decimal comma. Every row is
//   checked before anything is written, and the first bad one is named
//   ("Строка 7: ..."). An article the list has is replaced when @replace
//   is set, else kept. Outputs added, replaced, kept.
// EXT_ART_LINK (@cod_artic, @id_sclad, @id_ext) and EXT_ART_UNLINK (the
//   same): one link of our article in a warehouse to a chain article.

#include <QString>
#include <QVariant>

namespace srv {

class ProcedureRegistry;

void RegisterChainArticleProcedures(ProcedureRegistry &registry);

// A price or pack as a file gives it: a number, a text with a point or a
// comma (spaces between thousands allowed), or nothing (0). False for a
// text that is no number.
bool ChainArticleNumber(const QVariant &cell, double &value);

} // namespace srv
