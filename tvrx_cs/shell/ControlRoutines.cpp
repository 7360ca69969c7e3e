/*
 * Finds the widgets of a form by a depth-first walk, puts values into them by their kind and sets
 * the look of a toolbar. Lookups by name and by class share findDepthFirst and differ only in the
 * test they hand it. ApplyDocTemplate combines the rest: FindContlDoc turns a template field into
 * a control name, FindControlByName finds the widget, SetControlValue fills it, and
 * SetNotebookTabCaption names the page. No state is kept between calls, and a widget that isn't
 * found is skipped without an error.
 */
#include "tvrx_cs/shell/ControlRoutines.h"

#include "tvrx_cs/shell/model/DocControlTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>

#include <functional>

namespace tvrx {

void SetToolbarStyle(int mode, const QList<QAction *> &items, QToolBar *toolBar)
{
    for (QAction *item : items)
        item->setChecked(false);
    // With three items a mode of 3 becomes 0. Without items every mode becomes 0, so the toolbar
    // then shows captions only.
    if (mode < 0 || mode >= items.size())
        mode = 0;
    if (!items.isEmpty())
        items[mode]->setChecked(true);
    if (!toolBar)
        return;
    static const Qt::ToolButtonStyle styles[] = {Qt::ToolButtonTextOnly, Qt::ToolButtonIconOnly,
                                                 Qt::ToolButtonTextUnderIcon};
    // There can be more items than styles: with five items mode 4 checks the fifth one and takes
    // styles[2].
    toolBar->setToolButtonStyle(styles[std::min(mode, 2)]);
    toolBar->adjustSize();
}

namespace {

// The first widget inside Parent, depth first in child order, that Matches.
QWidget *findDepthFirst(QWidget *parent, const std::function<bool(QWidget *)> &matches)
{
    if (!parent)
        return nullptr;
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w)
            continue;
        // A child is tested before its own children, and the parent passed in is never tested
        // itself.
        if (matches(w))
            return w;
        if (QWidget *inner = findDepthFirst(w, matches))
            return inner;
    }
    return nullptr;
}

} // namespace

QWidget *FindControlByName(QWidget *parent, const QString &name)
{
    return findDepthFirst(parent, [&](QWidget *w) { return w->objectName().compare(name, Qt::CaseInsensitive) == 0; });
}

QWidget *FindChildOfClass(QWidget *parent, const QMetaObject &cls)
{
    return findDepthFirst(parent, [&](QWidget *w) { return w->metaObject()->inherits(&cls); });
}

void SetNotebookTabCaption(QWidget *parent, int index, const QString &text)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(FindChildOfClass(parent, QTabWidget::staticMetaObject)))
        if (index >= 0 && index < tabs->count())
            tabs->setTabText(index, text);
}

namespace {

// The page of a tabbed notebook that Control is, if it is one.
QTabWidget *notebookOfPage(QWidget *control)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the notebook is the page's
    // grandparent. A page of a plain stacked widget gives nullptr.
    auto *stack = qobject_cast<QStackedWidget *>(control->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

bool isRadioGroup(QWidget *control)
{
    return qobject_cast<QGroupBox *>(control) && !control->findChildren<QRadioButton *>().isEmpty();
}

} // namespace

void SetControlValue(QWidget *control, const QVariant &value, int mode)
{
    if (!control)
        return;
    const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
    // The order of the tests matters: a window of whatever class takes a title, and the radio
    // group must be tested before the plain group box, as both are QGroupBox.
    if (control->isWindow()) {
        control->setWindowTitle(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->setText(text);
    } else if (isRadioGroup(control)) {
        auto *group = static_cast<QGroupBox *>(control);
        if (mode == 1) {
            group->setTitle(text);
        } else {
            const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
            // The index is read from the value itself, not from text, so both the number 2 and the
            // string "2" check the third button.
            const int index = value.toInt();
            if (index >= 0 && index < buttons.size())
                buttons[index]->setChecked(true);
        }
    } else if (auto *box = qobject_cast<QGroupBox *>(control)) {
        box->setTitle(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // A list that isn't editable can only select an entry it has; a text without a match
        // leaves the selection as it was.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentText(text);
    } else if (QTabWidget *tabs = notebookOfPage(control)) {
        tabs->setTabText(tabs->indexOf(control), text);
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(text);
    }
    control->update();
}

void ApplyDocTemplate(QWidget *entryForm, quint8 kind, const QList<TTemplateField> &fields, const QString &code)
{
    for (const TTemplateField &field : fields) {
        if (!field.value.isValid() || field.value.toString().isEmpty())
            continue;
        QString name;
        int mode = 0;
        bool isLabel = false;
        if (!FindContlDoc(field.name, kind, name, mode, isLabel))
            continue;
        if (QWidget *control = FindControlByName(entryForm, name)) {
            SetControlValue(control, field.value, mode);
            control->setEnabled(isLabel);
        }
    }
    // The kind serves directly as the page index, so the pages must stand in the order of the
    // kinds. An index past the last page changes nothing.
    SetNotebookTabCaption(entryForm, kind, code);
}

} // namespace tvrx
