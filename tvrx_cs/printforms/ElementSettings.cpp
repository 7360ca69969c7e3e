/*
 * Shows a window's controls as a tree, lets the user change their texts and keeps those texts in
 * the configuration. A tree node carries its widget, and its children are made when it is
 * expanded. An edit goes through SaveControlText and then SetControlText; loading reads the stored
 * keys back and applies them with SetControlText. ControlKey writes the key form that LoadClick
 * takes apart, so the two must stay in step.
 */
#include "tvrx_cs/printforms/ElementSettings.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

enum ElementNodeRole { ElementRoleControl = Qt::UserRole };

// Null for no node, and for a placeholder, which has no widget stored on it.
QWidget *elementNodeControl(const QTreeWidgetItem *node)
{
    return node ? node->data(0, ElementRoleControl).value<QWidget *>() : nullptr;
}

// The tab widget a page belongs to, with the page's index; null otherwise.
QTabWidget *elementPageOwner(const QWidget *control, int *index)
{
    // The climb is needed because a page's direct parent is the tab widget's inner stack. It ends
    // at the nearest tab widget: a button lying on a page is no page itself, so indexOf gives -1
    // and the result is null.
    for (QWidget *p = control->parentWidget(); p; p = p->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
            const int i = tabs->indexOf(const_cast<QWidget *>(control));
            if (i < 0)
                return nullptr;
            if (index)
                *index = i;
            return tabs;
        }
    return nullptr;
}

// The controls a node lists: a tab widget its pages, an MDI window its
// content, others their direct child widgets.
QList<QWidget *> elementChildren(QWidget *control)
{
    QList<QWidget *> out;
    // Asking for the pages skips the tab widget's inner parts, such as its tab bar and stack,
    // which children() would list.
    if (auto *tabs = qobject_cast<QTabWidget *>(control)) {
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->widget(i);
        return out;
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(control)) {
        if (sub->widget())
            out << sub->widget();
        return out;
    }
    // Child widgets that are windows of their own, such as dialogs, are left out.
    for (QObject *o : control->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow())
            out << w;
    return out;
}

QString elementClassName(const QWidget *control) { return QString::fromLatin1(control->metaObject()->className()); }

QString elementNodeText(const QWidget *control)
{
    return QStringLiteral("%1 (%2\\%3)").arg(TFrmDesDoc::GetControlText(control), control->objectName(),
                                            elementClassName(control));
}

} // namespace

TFrmDesDoc::TFrmDesDoc(QWidget *parent) : TMarelChild(parent)
{
    setObjectName(QStringLiteral("FrmDesDoc"));
    setWindowTitle(QStringLiteral("Настройка элементов"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(body);
    bar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(bar);
    const struct {
        const char *name, *hint;
        QStyle::StandardPixmap icon;
        void (TFrmDesDoc::*run)();
    } tools[] = {
        {"Tb_Clear", "Очистить", QStyle::SP_DialogResetButton, &TFrmDesDoc::ClearClick},
        {"TB_Load", "Загрузить", QStyle::SP_DialogOpenButton, &TFrmDesDoc::LoadClick},
    };
    for (const auto &t : tools) {
        QAction *a = bar->addAction(style()->standardIcon(t.icon), QString());
        a->setObjectName(QString::fromLatin1(t.name));
        a->setToolTip(QString::fromUtf8(t.hint));
        // The member pointer is copied because t refers to the local table, which is gone by the
        // time the action is triggered.
        const auto run = t.run;
        connect(a, &QAction::triggered, this, [this, run] {
            // Errors are shown here, since an exception must not leave a slot and pass into Qt's
            // event loop.
            try {
                (this->*run)();
            } catch (const mrl::Error &e) {
                ShowError(e.message());
            }
        });
    }
    QAction *exit = bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
    exit->setObjectName(QStringLiteral("Tb_exit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    m_tree = new QTreeWidget(body);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree, 1);
    auto *panel = new QWidget(body);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);
    m_edit = new QLineEdit(panel);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    auto *edit = new QPushButton(QStringLiteral("Правка"), panel);
    edit->setObjectName(QStringLiteral("BitBtn3"));
    row->addWidget(m_edit, 1);
    row->addWidget(edit);
    layout->addWidget(panel);
    setWidget(body);

    const auto runEdit = [this] {
        try {
            EditClick();
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    };
    connect(edit, &QPushButton::clicked, this, runEdit);
    connect(m_edit, &QLineEdit::returnPressed, this, runEdit);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &TFrmDesDoc::expand);
    // The node is null when the tree has no current item, and the edit field is then emptied.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        const QWidget *control = elementNodeControl(node);
        m_edit->setText(control ? GetControlText(control) : QString());
    });
    resize(420, 520);
}

// The order of the cases decides: a page gives its tab's caption even when it is itself a label or
// a button, and a window gives its title. Types not covered give an empty text.
QString TFrmDesDoc::GetControlText(const QWidget *control)
{
    int index = -1;
    if (QTabWidget *tabs = elementPageOwner(control, &index))
        return tabs->tabText(index);
    if (control->isWindow() || qobject_cast<const QMdiSubWindow *>(control))
        return control->windowTitle();
    if (auto *b = qobject_cast<const QAbstractButton *>(control))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(control))
        return l->text();
    if (auto *g = qobject_cast<const QGroupBox *>(control))
        return g->title();
    if (auto *e = qobject_cast<const QLineEdit *>(control))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(control))
        return c->currentText();
    return QString();
}

// With a tab widget and an index from 0 up, the text goes to that tab, and an index past the last
// tab is ignored. Otherwise the cases run in GetControlText's order, so what was read is what gets
// replaced. A combo box that isn't editable keeps its text.
void TFrmDesDoc::SetControlText(QWidget *control, const QString &text, int tabIndex)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(control); tabs && tabIndex >= 0) {
        if (tabIndex < tabs->count())
            tabs->setTabText(tabIndex, text);
        return;
    }
    int index = -1;
    if (QTabWidget *tabs = elementPageOwner(control, &index))
        tabs->setTabText(index, text);
    else if (control->isWindow() || qobject_cast<QMdiSubWindow *>(control))
        control->setWindowTitle(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(control))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(control))
        l->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(control))
        g->setTitle(text);
    else if (auto *e = qobject_cast<QLineEdit *>(control))
        e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(control); c && c->isEditable())
        c->setEditText(text);
    control->update();
}

QString TFrmDesDoc::ControlKey(const QWidget *control)
{
    int index = -1;
    // A page is stored under its tab widget and index: the third page of "Pages" becomes
    // "Pages.2". If the tab widget has no name, the page's own name is used below.
    if (QTabWidget *tabs = elementPageOwner(control, &index); tabs && !tabs->objectName().trimmed().isEmpty())
        return QStringLiteral("%1.%2").arg(tabs->objectName().trimmed()).arg(index);
    // A control keeps its own name only: under its parent's name "Загрузить"
    // would put the text on the parent.
    const QString name = control->objectName().trimmed();
    if (name.isEmpty())
        throw mrl::Error(QStringLiteral("Компонент %1 не имеет имени!").arg(elementClassName(control)));
    return name;
}

QString TFrmDesDoc::SectionName(const QWidget *window)
{
    // The section depends on the window's class, so windows of one class share their stored texts.
    return QStringLiteral("%1.%2").arg(QStringLiteral("ScladForms"), WindowClassName(window));
}

void TFrmDesDoc::SetTarget(QWidget *window)
{
    // Set before the null check, so SetTarget(nullptr) also drops the former target and leaves an
    // empty tree.
    m_target = window;
    m_tree->clear();
    if (!window)
        return;
    auto *root = new QTreeWidgetItem(m_tree, {window->windowTitle()});
    root->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    root->setData(0, ElementRoleControl, QVariant::fromValue(window));
    new QTreeWidgetItem(root); // the placeholder that makes it expandable
}

QTreeWidgetItem *TFrmDesDoc::controlNode(QWidget *control)
{
    auto *node = new QTreeWidgetItem({elementNodeText(control)});
    node->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    node->setData(0, ElementRoleControl, QVariant::fromValue(control));
    // An empty child gives the node its expand mark; expand replaces it with the real children. A
    // control without children gets no mark.
    if (!elementChildren(control).isEmpty())
        new QTreeWidgetItem(node);
    return node;
}

void TFrmDesDoc::expand(QTreeWidgetItem *node)
{
    // Children are made anew on expansion, which removes the placeholder and picks up controls
    // added or renamed since the last time.
    qDeleteAll(node->takeChildren());
    if (QWidget *control = elementNodeControl(node))
        for (QWidget *child : elementChildren(control))
            node->addChild(controlNode(child));
}

void TFrmDesDoc::SaveControlText(QWidget *control, const QString &text)
{
    if (!m_target)
        return;
    // The window itself is stored under its object name, the key LoadClick checks for first.
    // ControlKey throws for an unnamed control, so the check below serves the window's own case.
    const QString key = control == m_target.data() ? m_target->objectName().trimmed() : ControlKey(control);
    if (key.isEmpty())
        throw mrl::Error(QStringLiteral("Компонент %1 не имеет имени!").arg(elementClassName(control)));
    TSaveConfig::Create(DestWorkstation, SectionName(m_target)).WriteString(key, text);
}

void TFrmDesDoc::EditClick()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    QWidget *control = elementNodeControl(node);
    if (!control)
        return;
    const QString text = m_edit->text().trimmed();
    // The key first: an unnamed control is refused before anything changes.
    SaveControlText(control, text);
    // The index -1 means the control itself; a selected page still reaches its tab through
    // elementPageOwner.
    SetControlText(control, text, -1);
    // The root shows the bare title, as in SetTarget; nodes below it show text, name and class.
    node->setText(0, node->parent() ? elementNodeText(control) : text);
}

void TFrmDesDoc::LoadClick()
{
    if (!m_target)
        return;
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, SectionName(m_target));
    QStringList keys;
    cfg.ReadSectionKeys(keys);
    QStringList skipped;
    for (const QString &key : keys) {
        const QString value = cfg.ReadString(key, QString());
        // The window's key is matched whole, before any split at a dot, and without regard to
        // case.
        if (key.compare(m_target->objectName(), Qt::CaseInsensitive) == 0) {
            m_target->setWindowTitle(value);
            continue;
        }
        // "Pages.2" splits into the name "Pages" and the number 2. A key without a dot keeps -1,
        // which addresses the control itself.
        const qsizetype dot = key.indexOf(u'.');
        const QString name = dot < 0 ? key : key.left(dot);
        int number = -1;
        if (dot >= 0) {
            bool ok = false;
            number = key.mid(dot + 1).toInt(&ok);
            // A key such as "Pages.x" is set aside and reported after the loop, so one bad key
            // doesn't stop the rest from loading.
            if (!ok) {
                skipped << key;
                continue;
            }
        }
        QWidget *control = m_target->findChild<QWidget *>(name);
        // A stored name that the window no longer has is passed over without a message.
        if (!control)
            continue;
        SetControlText(control, value, number);
    }
    // Rebuilt from the root, because the existing nodes still show the texts from before loading.
    SetTarget(m_target);
    if (!skipped.isEmpty())
        ShowError(QStringLiteral("Пропущены ключи с неверным номером: %1").arg(skipped.join(QStringLiteral(", "))));
}

void TFrmDesDoc::ClearClick()
{
    if (!m_target)
        return;
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, SectionName(m_target));
    // Erases what is stored; the texts now on the window stay as they are.
    cfg.EraseSection();
    // Collapsed, the root has to be expanded again, and expand then rebuilds its children.
    if (QTreeWidgetItem *root = m_tree->topLevelItem(0))
        m_tree->collapseItem(root);
}

TFrmDesDoc *ShowElementSettings(QWidget *window)
{
    auto *w = new TFrmDesDoc;
    w->SetTarget(window);
    QMdiSubWindow *sub = window ? qobject_cast<QMdiSubWindow *>(window) : nullptr;
    // The settings window joins the MDI area of the window it edits; without one it is shown on
    // its own.
    if (sub && sub->mdiArea())
        sub->mdiArea()->addSubWindow(w);
    w->show();
    // The window deletes itself on closing, so the returned pointer is good only until then.
    return w;
}

} // namespace tvrx
