#pragma once
// Which control of the document entry form shows each field of a document
// template, per document kind (0 outgoing invoice, 1 bill, 2 incoming
// invoice, 3 assembly), so that a template can fill and lock the form.

#include <QString>

namespace tvrx {

struct TContlDoc {
    const char *field;
    quint8 kind;
    const char *control;
    bool isLabel; // a control showing a field's caption
};

// The first row of Kind for FieldName (letter case ignored): its control,
// value mode 0 and label flag; false when there is none.
bool FindContlDoc(const QString &fieldName, quint8 kind, QString &controlName, int &valueMode, bool &isLabel);

} // namespace tvrx
