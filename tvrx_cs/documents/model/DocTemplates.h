#pragma once
// Document templates (table Inn_Templ): named presets of a goods
// document's header for one of the four kinds. A template opens entry on
// its base kind with its values set and locked, is found again for a saved
// document whose header matches it, filters the registers, and may set the
// decimals of the document's amounts.
//
// A new document is asked for by a kind code: the kind 0..3 itself, or
// tm_id + 4 for a template.

#include "platform/db/Database.h"
#include "platform/db/SqlCondition.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tvrx {

// "Р" 0, "С" 1, "П" 2, "Б" 3 by the first letter without case; any other 0.
int DocKindFromLetter(const QString &typeDoc);

// The thirteen columns a document is matched on, in order.
const QStringList &TemplateMatchColumns();
// The SCL_NAKL column a template column is compared with in a document of
// Kind; empty for a column that takes no part in matching.
QString TemplateDocColumn(const QString &templateColumn, int kind);
// The entry window's control that receives a template column on the page
// of Kind, and whether it stays enabled (labels) or is locked (values);
// empty for none.
struct TTemplateControl {
    QString name;
    bool enabled = false;
};
TTemplateControl FindContlDoc(const QString &templateColumn, int kind);

// The template filter of the registers: the documents made from one
// template. "'name'(Kind.) " as the main window's filter text.
struct TTemplateFilter {
    mrl::db::SqlCondition condition;
    QString caption;
};
// The template state of the run: the template of the document being opened
// (-1 none), the one the load menu chose for the next loaded document, and
// the decimals of the last template applied.
struct TDocTemplateState {
    int current = -1;
    int pending = -1;
    std::optional<int> roubleDecimals, currencyDecimals;
    TTemplateFilter filter;
};
TDocTemplateState &DocTemplateState();

bool TemplateTablesExist(const mrl::db::Database &db);
// True for a template of all warehouses or one that lists every warehouse
// chosen at login; with none chosen always true, else false for a template
// that does not exist.
bool TemplateAllowedForWarehouses(const mrl::db::Database &db, int tmId);

// Turns Code into a document kind and makes its template current: a code
// above 3 names template Code - 4 ("Документ не найден" and the outgoing
// invoice when there is none; a template not allowed for the warehouses
// keeps the code and applies nothing).
void SelectDocTemplateForDoc(const mrl::db::Database &db, int &code);
int GetCurrentTemplateId();
void ClearCurrentTemplate();
int GetPendingTemplateId();
void SetPendingTemplateId(int tmId);

// The condition under which a document of Kind (SCL_NAKL) matches the
// template Row (column name -> value, as read from Inn_Templ): its kind and
// every preset value, bound.
mrl::db::SqlCondition BuildTemplateCondition(const QVariantMap &row, int kind);

// The first template of the document's kind, by tm_id, whose every preset
// value the document holds; -1 for none.
int FindDocTemplateForDoc(mrl::db::Database db, int docId);

// What applying a template does to the entry window: the page caption, the
// kind, and each control with its value and state, in column order.
struct TTemplateControlValue {
    QString control;
    QVariant value; // text, or the item index of a radio group
    bool enabled = false;
    QString column; // the template's column
};
struct TDocTemplateApplication {
    int tmId = -1;
    QString caption;
    int kind = 0;
    QList<TTemplateControlValue> controls;
};
// Reads the template and sets the decimals it overrides; nothing for an id
// that names no template or a database without the tables.
std::optional<TDocTemplateApplication> ReadDocTemplateApplication(const mrl::db::Database &db, int tmId);

// The decimals of amounts: Default unless a template is current and sets them.
int GetTemplateRoubleDecimals(int defaultDigits);
int GetTemplateCurrencyDecimals(int defaultDigits);

TTemplateFilter &TemplateFilter();
void ClearTemplateFilter();
// Sets the filter of template Tag - 4; a tag of -1, a template the login's
// warehouses may not use or a database without templates leaves it clear.
void ResetTemplateFilter(const mrl::db::Database &db, int tag);
void SetTemplateFilter(const mrl::db::Database &db, int tmId);
bool IsTemplateFilterSet();
QString GetTemplateFilterCaption();

// Menu tags of templates: tm_id + 4 for the new-document and filter items;
// 100 + m (one document) or 110 + m (all register documents) for the load
// pop-up, m being the load code of the base kind (3 Р, 5 С, 4 П, 6 Б).
int TemplateKindTag(int tmId);
int TemplateLoadTag(int baseKind, bool allDocuments);
// The load choice of an item named "nNewdoc<tm_id>" with Tag: the load code
// and whether all documents are meant; the template becomes pending (-1 for
// an item of another name).
struct TTemplateLoadChoice {
    int code = 0;
    bool allDocuments = false;
};
TTemplateLoadChoice TakeTemplateLoadChoice(const QString &itemName, int tag);

} // namespace tvrx
