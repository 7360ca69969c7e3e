#pragma once
// The demo company's print forms: its Word templates, kept readable as
// word/document.xml texts in demo/crm and packed into .docx files of the
// templates folder, and their rows of CRM_PRINT_FORM.

#include "platform/db/Database.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace crm {

// A minimal Word package around one word/document.xml.
QList<std::pair<QString, QByteArray>> WordPackageOf(const QByteArray &documentXml);

// Each Source/<name>.xml as Target/<name>.docx ("empty.xml" gives the
// "empty.docx" new forms start from) and Source/bookmarks.txt; a file the
// target has already is kept (the user may have changed it). Returns the
// files written; mrl::Error when one cannot be.
QStringList PackDemoTemplates(const QString &source, const QString &target);

// The demo's CRM_PRINT_FORM rows: one form of each kind 0-7, two contracts.
void FillDemoPrintForms(mrl::db::Database db);

} // namespace crm
