#pragma once
// The editor buttons of the print settings ("Редактор форм", "Редактор"):
// the design windows opened after them preview with the caller's printable
// document, its lines and its document factory, so a form shows the
// document's own lines while it is being edited.
//
//   OpenPrintFormEditor(&doc, doc.LinesDataSet, CreateScladDocument, path);

#include "platform/print/FormDocument.h"

#include <QString>

#include <memory>

class QWidget;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

struct TNacladnay;

// What the next design windows preview with: a copy of Document (none:
// no document variables), the lines (followed while they exist) and the
// factory their copies are made with (empty: the default one).
// Owner, when given, is kept as long as the context (the lines' owner).
void SetDesignerPrintContext(const TNacladnay *document, mrl::data::DataSet *lines,
                             mrl::print::DocumentFactory factory, std::shared_ptr<void> owner = {});

// Sets the context, switches the designer mode on and, when Path is not
// empty, opens that template for editing. False when the mode stayed off
// (no right "use_designer") or the template did not load.
bool OpenPrintFormEditor(const TNacladnay *document, mrl::data::DataSet *lines,
                         mrl::print::DocumentFactory factory, const QString &path = {}, QWidget *parent = nullptr);

} // namespace tvrx
