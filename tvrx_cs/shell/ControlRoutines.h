#pragma once
// Routines that work on the controls of a form: the toolbar style with its
// checked menu item, finding a control by name or class, renaming a page of
// a tabbed notebook and putting a value into a control of a common kind.
// The document template dialogs fill the entry form with them.

#include <QList>
#include <QString>
#include <QVariant>

class QAction;
class QMetaObject;
class QToolBar;
class QWidget;

namespace tvrx {

// Mode 0 captions only, 1 images only, 2 images and captions; a mode
// outside the items falls back to 0. Items[Mode] is checked, the others not.
void SetToolbarStyle(int mode, const QList<QAction *> &items, QToolBar *toolBar);

// The first control inside Parent, depth first in child order, whose name
// equals Name (letter case ignored); nullptr when absent.
QWidget *FindControlByName(QWidget *parent, const QString &name);
// The first control of Class (or derived) inside Parent, depth first.
QWidget *FindChildOfClass(QWidget *parent, const QMetaObject &cls);
// Page Index of the first tabbed notebook inside Parent gets Text.
void SetNotebookTabCaption(QWidget *parent, int index, const QString &text);

// Puts Value into Control by its kind: captions and texts take Value as text
// (empty for a value that is not a string); a radio group (a group box of
// radio buttons) takes its title in mode 1 and checks the button of the
// index Value in mode 0. Other kinds are left as they are.
void SetControlValue(QWidget *control, const QVariant &value, int mode);

struct TTemplateField {
    QString name;   // tm_Inf, tm_LblInf, ...
    QVariant value; // empty: the field is not applied
};
// Fills the document entry form from a template of document Kind: each
// field with a value goes into its control, which is then locked (value
// controls) or left enabled (labels); the page of the kind gets the
// template's code as its caption.
void ApplyDocTemplate(QWidget *entryForm, quint8 kind, const QList<TTemplateField> &fields, const QString &code);

} // namespace tvrx
