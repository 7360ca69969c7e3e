#pragma once
// The catalogue of CRM print forms (CRM_PRINT_FORM): which Word templates
// of the templates folder fill which kind of record.
//
//   QString file;
//   if (GetPrintFormFile(db, TPrintFormKind::Organization, ui, file))
//       PrintWordTemplate(tvrx::GetTemplatesDir() + file, ...);
//
// One form of the kind is taken at once, several are offered to the user,
// none is told. The table keeps bare file names: a name with a folder is
// refused, so no row can make the program read or write outside the
// templates folder.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace crm {

enum class TPrintFormKind {
    Organization = 0,
    Contract = 1,
    ContactPerson = 2,
    History = 3,
    Contact = 4,
    Stage = 5,
    Payment = 6,
    Goods = 7,
    Event = 8,
};

// "Карточка организации", "Договор", ... as PF_TYPE_DOCUM holds them.
QString PrintFormKindText(TPrintFormKind kind);
inline constexpr const char *kAllPrintFormTypes = "Все типы";
// The settings window's type filter: "Все типы", then kinds 0-7 in its order.
const QStringList &PrintFormTypeFilter();

struct TPrintFormRow {
    int id = 0;
    QString descr;
    QString file;
    bool current = false;
};

// The forms of a kind (the current mark plays no part), in id order.
QList<TPrintFormRow> PrintFormsOfKind(mrl::db::Database db, TPrintFormKind kind);

struct TPrintFormUi {
    std::function<void(const QString &message)> inform;
    // The chosen index of Rows, or -1 when the user closes the choice.
    std::function<int(const QList<TPrintFormRow> &rows)> choose;
};

// The file name of the form to print a record of Kind with; false when
// nothing is to be printed ("Не настроена форма печати." told, or the
// choice closed).
bool GetPrintFormFile(mrl::db::Database db, TPrintFormKind kind, const TPrintFormUi &ui, QString &file);

// Why Name cannot be a form's file name (empty when it can): a bare name
// of a Word file, no folder, no ".." and no drive.
QString PrintFormFileRefusal(const QString &name);

// Before a form's row is saved: when the templates folder has no file of
// that name and has "empty.docx", the empty template is copied under the
// name. Raises mrl::Error when the copy fails.
void PreparePrintFormFile(const QString &templatesDir, const QString &name);

// A catalogue row written by the settings window: the file name checked
// and its file prepared (PreparePrintFormFile) first. A refused save raises
// mrl::Error with "Поле < label > должна содержать уникальное значение.",
// "Поле < label > должно быть не пустым." or "Ошибка сохранения < ... >".
// Returns the row's id.
int SavePrintForm(mrl::db::Database db, const QString &templatesDir, const TPrintFormRow &row, const QString &type);
void DeletePrintForm(mrl::db::Database db, int id);
// The display labels of the catalogue's columns.
QString PrintFormColumnLabel(const QString &column);

// "Активная": the form Id becomes the only current one of its kind, in one
// transaction; nothing changes when it is current already.
void MakePrintFormCurrent(mrl::db::Database db, int id);

} // namespace crm
