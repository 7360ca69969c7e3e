/*
 * Builds a tool window from tables of control descriptions and uses it to show and edit the
 * properties of one print-form element. The constructor creates the widgets once and keeps each
 * with its description in Private::bound. ShowElement reads the element's properties into the
 * widgets; a user's edit goes the other way through ApplyControl and applyBound, after which the
 * element is shown again and the host is told. Filling widgets raises the same signals as editing
 * does, so m_updating is set meanwhile and ApplyControl then does nothing. It also does nothing
 * while the object manager is not settled.
 */
#include "tvrx_cs/printforms/inspector/ObjectInspector.h"

#include "tvrx_cs/printforms/inspector/DesignerDialogs.h"
#include "tvrx_cs/printforms/inspector/model/InspectorPages.h"
#include "tvrx_cs/printforms/inspector/model/ObjectManager.h"

#include "client/ModuleServices.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormElements.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

namespace {

using mrl::print::FormElement;

// A combo whose items are read when its list opens.
class InspectorCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // May be left empty; the combo then opens with the items it has.
    std::function<void()> beforePopup;
    // The items are refilled before the base call, so the list opens with the new ones.
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// The class of the components a reference list offers.
bool inspectorListAccepts(InspectorList list, const QObject *object)
{
    // A null object is accepted by no list, since qobject_cast passes null through; findReference
    // relies on this when a name finds no element.
    switch (list) {
    case InspectorList::DataSources:
        return qobject_cast<const mrl::print::TDataSource *>(object) != nullptr;
    case InspectorList::DataSets:
        return qobject_cast<const mrl::print::FormDataSet *>(object) != nullptr;
    case InspectorList::Bands:
        return qobject_cast<const mrl::print::TQRBand *>(object) != nullptr;
    case InspectorList::Controllers:
        // the detail links and groups that control bands, and reports
        return qobject_cast<const mrl::print::TQuickReport *>(object) || qobject_cast<const mrl::print::TQRDetailLink *>(object)
               || qobject_cast<const mrl::print::TQRGroup *>(object);
    default:
        return false;
    }
}

// Values whose change the inspector writes only when they differ in more
// than case.
bool inspectorCaseFree(const QByteArray &property)
{
    return property == "DatabaseName" || property == "TableName" || property == "StoredProcName";
}

} // namespace

// One built control. The page pointer is compared with the result of InspectorPageFor, so both
// must point at the same lasting page objects, not at copies. The widget belongs to its Qt parent.
struct TObjectInspector::Bound {
    InspectorControl spec;
    QWidget *widget = nullptr;
    const InspectorPage *page = nullptr; // nullptr: the common panel
};

struct TObjectInspector::Private {
    // Filled by the constructor in the order the controls are built, and not changed after it.
    QList<Bound> bound;
    QHash<const InspectorPage *, QWidget *> pageWidgets;
    QWidget *emptyPage = nullptr;
    QGroupBox *scriptGroup = nullptr;
    TGraficFrame *bandFrame = nullptr, *reportFrame = nullptr;
    QAction *saveItem = nullptr, *saveAsItem = nullptr, *inspectorItem = nullptr;
    // The control name is the key by which signal handlers reach their Bound. The first exact
    // match wins, so a name must not occur twice, not even on different pages. An unknown name
    // gives null.
    const Bound *find(const QString &name) const
    {
        for (const Bound &b : bound)
            if (b.spec.name == name)
                return &b;
        return nullptr;
    }
};

// The widgets are built first and the manager's signals connected after them, because the slots
// fill these widgets. The host and the manager are kept by reference and must outlive the
// inspector.
TObjectInspector::TObjectInspector(TInspectorHost &host, TObjectManager &manager, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint), m_host(host), m_manager(manager), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ObjectInspector"));
    setWindowTitle(QStringLiteral("Параметры элемента отчета"));

    // menu "Генератор"
    m_menu = new QMenuBar(this);
    QMenu *generator = m_menu->addMenu(QStringLiteral("Генератор"));
    // The tag selects the case in menuCommand, so the numbers used here and there have to agree.
    const auto item = [&](const QString &caption, int tag) {
        QAction *a = generator->addAction(caption);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { menuCommand(tag); });
        return a;
    };
    item(QStringLiteral("Новый"), 1);
    item(QStringLiteral("Открыть"), 2);
    d->saveItem = item(QStringLiteral("Сохранить"), 3);
    d->saveAsItem = item(QStringLiteral("Сохранить как"), 4);
    generator->addSeparator();
    item(QStringLiteral("Просмотр отчета"), 5)->setShortcut(QKeySequence(QStringLiteral("Ctrl+F10")));
    generator->addSeparator();
    item(QStringLiteral("Выход из генератора"), 6);
    generator->addSeparator();
    d->inspectorItem = item(QStringLiteral("Параметры элемента отчета"), 21);
    d->inspectorItem->setObjectName(QStringLiteral("ObjectInspectorItem"));
    // A click flips the check by itself; showEvent and hideEvent then set it to what the window
    // really does.
    d->inspectorItem->setCheckable(true);

    // top: the element and its kind
    m_objectCombo = new QComboBox(this);
    m_objectCombo->setObjectName(QStringLiteral("ObjectComboBox"));
    m_objectCombo->setToolTip(QStringLiteral("Выбранный элемент"));
    // activated comes only from the user's choice, not from setCurrentIndex, so ShowElement can
    // set this combo without ending up here again.
    connect(m_objectCombo, &QComboBox::activated, this, [this](int index) {
        QObject *e = m_host.document() ? m_host.document()->findElement(m_objectCombo->itemText(index)) : nullptr;
        if (e && m_manager.IsSettled()) {
            // The host's selection moves first, then the element is shown at once instead of
            // waiting for the manager's reselect signal.
            if (e != m_host.selected())
                m_host.select(e);
            ShowElement(e);
        }
    });
    m_componentType = new QLabel(this);
    m_componentType->setObjectName(QStringLiteral("ComponentType"));
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Элемент"), m_objectCombo);
    top->addRow(QStringLiteral("Тип элемента"), m_componentType);

    // the common values
    m_controlPanel = new QWidget(this);
    m_controlPanel->setObjectName(QStringLiteral("ControlPanel"));
    auto *common = new QVBoxLayout(m_controlPanel);
    common->setContentsMargins(0, 0, 0, 0);
    auto *coords = new QGroupBox(QStringLiteral("Координаты"), m_controlPanel);
    auto *coordLayout = new QGridLayout(coords);
    int coord = 0;
    // Common controls with a group go into the coordinates grid, the others straight into the
    // panel's column. Their null page marks them in bound as common.
    for (const InspectorControl &spec : InspectorCommonControls()) {
        QWidget *w = buildControl(spec, spec.group.isEmpty() ? m_controlPanel : coords);
        d->bound.append({spec, w, nullptr});
        if (!spec.group.isEmpty()) {
            // two to a row: left and top, then width and height
            coordLayout->addWidget(new QLabel(spec.caption, coords), coord / 2, (coord % 2) * 2);
            // Each control takes a label cell and a field cell. The second (coord 1) gets row 0,
            // columns 2 and 3; the third (coord 2) gets row 1, columns 0 and 1.
            coordLayout->addWidget(w, coord / 2, (coord % 2) * 2 + 1);
            ++coord;
        } else {
            common->addWidget(w);
        }
    }
    // Inserted at the top after the loop, because the ungrouped controls are already in the
    // column.
    common->insertWidget(0, coords);
    m_fontButton = new QPushButton(m_controlPanel);
    m_fontButton->setObjectName(QStringLiteral("FontBtn"));
    connect(m_fontButton, &QPushButton::clicked, this, &TObjectInspector::chooseFont);
    m_colorButton = new QPushButton(QStringLiteral("Цвет"), m_controlPanel);
    m_colorButton->setObjectName(QStringLiteral("ColorBtn"));
    connect(m_colorButton, &QPushButton::clicked, this, &TObjectInspector::chooseColor);
    m_colorRect = new QWidget(m_controlPanel);
    m_colorRect->setObjectName(QStringLiteral("ColorRect"));
    m_colorRect->setFixedSize(24, 16);
    // Needed for the swatch to show: showCommon sets only the palette's window colour, and a plain
    // child widget does not paint that by itself.
    m_colorRect->setAutoFillBackground(true);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(m_colorButton);
    colorRow->addWidget(m_colorRect);
    colorRow->addStretch();
    common->addWidget(m_fontButton);
    common->addLayout(colorRow);

    // the pages, one per class
    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QStringLiteral("Notebook"));
    // The first widget added becomes the stack's current one, so this blank page stands there
    // until ShowElement picks another.
    d->emptyPage = new QWidget(m_notebook);
    m_notebook->addWidget(d->emptyPage);
    // The address of each page serves as key in pageWidgets and as mark in bound, so the pages
    // must stay where they are while the inspector lives.
    for (const InspectorPage &page : InspectorPages()) {
        auto *w = new QWidget(m_notebook);
        w->setObjectName(QString::fromLatin1(page.className));
        auto *layout = new QFormLayout(w);
        QHash<QString, QFormLayout *> groups;
        for (const InspectorControl &spec : page.controls) {
            QFormLayout *into = layout;
            QWidget *parentWidget = w;
            if (!spec.group.isEmpty()) {
                // A group's box is made when the first control names it, and later controls of
                // that group join it even if others stand between. The hash is per page, so equal
                // titles on two pages give two boxes.
                if (!groups.contains(spec.group)) {
                    auto *box = new QGroupBox(spec.group, w);
                    groups.insert(spec.group, new QFormLayout(box));
                    layout->addRow(box);
                    // The group's title is the key here: a title changed in the page descriptions
                    // must be changed here as well, or scriptGroup stays null and the box is no
                    // longer hidden for other elements.
                    if (spec.group == QStringLiteral("Параметры скрипт-программы"))
                        d->scriptGroup = box;
                    // The frame preview goes in before the group's own controls. The one on the
                    // TQRBand page serves bands; one on another page is taken as the report's, and
                    // ShowElement feeds each from its own frame.
                    if (spec.group == QStringLiteral("Рамка")) {
                        auto *preview = new TGraficFrame(box);
                        groups[spec.group]->addRow(preview);
                        (page.className == "TQRBand" ? d->bandFrame : d->reportFrame) = preview;
                    }
                }
                into = groups[spec.group];
                parentWidget = into->parentWidget();
            }
            QWidget *control = buildControl(spec, parentWidget);
            d->bound.append({spec, control, &page});
            // Check boxes and buttons carry their caption themselves, so they take the whole row
            // without a label.
            if (spec.kind == InspectorControlKind::Check || spec.kind == InspectorControlKind::Button)
                into->addRow(control);
            else
                into->addRow(spec.caption, control);
        }
        d->pageWidgets.insert(&page, w);
        m_notebook->addWidget(w);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menu);
    layout->addLayout(top);
    layout->addWidget(m_controlPanel);
    layout->addWidget(m_notebook);
    layout->addStretch();

    // reloadElements rebuilds the name list and shows the selection anew; reselect only shows the
    // selection.
    connect(&m_manager, &TObjectManager::reloadElements, this, &TObjectInspector::FillElementList);
    connect(&m_manager, &TObjectManager::reselect, this, [this] { ShowElement(m_host.selected()); });
    // Comes last because it ends in ShowElement, which touches nearly every widget built above.
    FillElementList();
}

// Defined here, where Private is a complete type, as the unique_ptr needs in order to delete it.
TObjectInspector::~TObjectInspector() = default;

// Creates the widget for one description and connects the signal that fits its kind. Edits end in
// ApplyControl and buttons in RunButton, both by control name.
QWidget *TObjectInspector::buildControl(const InspectorControl &spec, QWidget *parent)
{
    QWidget *w = nullptr;
    // The handlers capture the name and look the Bound up later, since it is appended to the list
    // only after this function has returned.
    const QString name = spec.name;
    switch (spec.kind) {
    case InspectorControlKind::Check: {
        auto *c = new QCheckBox(spec.caption, parent);
        // clicked is not raised by setChecked, so showing a value does not count as an edit.
        connect(c, &QCheckBox::clicked, this, [this, name] { ApplyControl(name); });
        w = c;
        break;
    }
    case InspectorControlKind::Enum: {
        // The one Enum control shown as radio buttons. A button's position in the box stands for
        // the index into items and idents.
        if (spec.name == QLatin1String("AlignRadio")) {
            auto *box = new QGroupBox(spec.caption, parent);
            auto *row = new QHBoxLayout(box);
            for (qsizetype i = 0; i < spec.items.size(); ++i) {
                auto *r = new QRadioButton(spec.items[i], box);
                r->setObjectName(QStringLiteral("AlignRadio%1").arg(i));
                row->addWidget(r);
                connect(r, &QRadioButton::clicked, this, [this, name] { ApplyControl(name); });
            }
            w = box;
            break;
        }
        auto *c = new QComboBox(parent);
        c->addItems(spec.items);
        // Connected after addItems, since the first item added moves the index from -1 to 0 and
        // would count as a choice. Unlike clicked, this signal also fires when showControl sets
        // the index; m_updating covers that.
        connect(c, &QComboBox::currentIndexChanged, this, [this, name] { ApplyControl(name); });
        w = c;
        break;
    }
    case InspectorControlKind::Text:
        if (spec.list == InspectorList::None && spec.property != "ScriptLanguage") {
            auto *e = new QLineEdit(parent);
            // With applyOnLeave the text is applied on Enter or on leaving the field, otherwise at
            // each keystroke. Neither signal is raised by setText.
            if (spec.applyOnLeave)
                connect(e, &QLineEdit::editingFinished, this, [this, name] { ApplyControl(name); });
            else
                connect(e, &QLineEdit::textEdited, this, [this, name] { ApplyControl(name); });
            w = e;
        } else {
            auto *c = new InspectorCombo(parent);
            c->setEditable(true);
            // Otherwise Enter would add the typed text to the list as a new item.
            c->setInsertPolicy(QComboBox::NoInsert);
            c->addItems(spec.items);
            c->beforePopup = [this, name] {
                if (const Bound *b = d->find(name))
                    fillList(*b);
            };
            // picking an item or typing applies at once
            connect(c, &QComboBox::currentTextChanged, this, [this, name] { ApplyControl(name); });
            w = c;
        }
        break;
    case InspectorControlKind::Reference: {
        auto *c = new InspectorCombo(parent);
        // The filter makes Del clear the reference; this combo is not editable, so the key has no
        // text to delete.
        c->installEventFilter(this);
        c->beforePopup = [this, name] {
            if (const Bound *b = d->find(name))
                fillList(*b);
        };
        connect(c, &QComboBox::activated, this, [this, name] { ApplyControl(name); });
        w = c;
        break;
    }
    case InspectorControlKind::Number: {
        auto *s = new QSpinBox(parent);
        s->setRange(spec.minimum, spec.maximum);
        // With tracking on, typing 120 applies 1, 12 and 120 in turn, as far as the range allows
        // them. With applyOnLeave the number is taken only when editing ends.
        s->setKeyboardTracking(!spec.applyOnLeave);
        if (spec.applyOnLeave)
            connect(s, &QSpinBox::editingFinished, this, [this, name] { ApplyControl(name); });
        else
            connect(s, &QSpinBox::valueChanged, this, [this, name] { ApplyControl(name); });
        w = s;
        break;
    }
    case InspectorControlKind::Button: {
        auto *b = new QPushButton(spec.caption, parent);
        connect(b, &QPushButton::clicked, this, [this, name] { RunButton(name); });
        w = b;
        break;
    }
    }
    // The object name must equal the control name: eventFilter passes it to ApplyControl.
    w->setObjectName(spec.name);
    // A carriage return in the hint text marks a line break of the tooltip.
    if (!spec.hint.isEmpty())
        w->setToolTip(QString(spec.hint).replace(u'\r', u'\n'));
    return w;
}

QWidget *TObjectInspector::control(const QString &name) const
{
    // Null when no control has that name.
    const Bound *b = d->find(name);
    return b ? b->widget : nullptr;
}

bool TObjectInspector::eventFilter(QObject *watched, QEvent *event)
{
    // Del in a reference list clears the reference
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete)
        if (auto *c = qobject_cast<QComboBox *>(watched)) {
            // Setting the index in code does not raise activated, so the change is applied by
            // hand. applyBound reads index -1 as no reference.
            c->setCurrentIndex(-1);
            ApplyControl(c->objectName());
            // The key is used up here and does not reach the combo.
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

void TObjectInspector::closeEvent(QCloseEvent *event)
{
    // closing hides it; the designer stays on
    event->ignore();
    hide();
}

void TObjectInspector::showEvent(QShowEvent *event)
{
    // Set here and not in the menu command, so the check is right however the window came up;
    // hideEvent does the same for closing by the title bar.
    d->inspectorItem->setChecked(true);
    QWidget::showEvent(event);
}

void TObjectInspector::hideEvent(QHideEvent *event)
{
    d->inspectorItem->setChecked(false);
    QWidget::hideEvent(event);
}

// ---- showing -----------------------------------------------------------------------

void TObjectInspector::FillElementList()
{
    // Without a document the list stays empty, both save items are disabled and ShowElement gets
    // null, which blanks the inspector.
    mrl::print::TIDesignForm *doc = m_host.document();
    m_objectCombo->clear();
    if (doc) {
        QStringList names;
        for (const FormElement *e : doc->GetDesignComponents())
            names << e->objectName();
        // Sorted without regard to case, as the names are also looked up that way in ShowElement.
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        m_objectCombo->addItems(names);
    }
    d->saveItem->setEnabled(doc != nullptr);
    d->saveAsItem->setEnabled(doc != nullptr);
    ShowElement(doc ? m_host.selected() : nullptr);
}

// Reads the items of a combo anew and keeps what was selected or typed. Runs when a list opens
// and, for references, each time the element is shown.
void TObjectInspector::fillList(const Bound &b)
{
    auto *combo = qobject_cast<QComboBox *>(b.widget);
    // A Fixed list keeps the items it was built with.
    if (!combo || b.spec.list == InspectorList::Fixed)
        return;
    const QString keep = combo->currentText();
    // The old state is put back at the end instead of false: within ShowElement the flag is
    // already set, and clearing it here would let the controls filled after this one apply
    // themselves.
    const bool was = m_updating;
    m_updating = true;
    QStringList items;
    // An error is shown and the combo is refilled with what was gathered, mostly nothing; control
    // still reaches the end, where the flag is restored.
    try {
        switch (b.spec.list) {
        case InspectorList::DatabaseNames:
            items = DesignerDatabaseNames();
            break;
        case InspectorList::StoredProcs:
            items = DesignerStoredProcNames();
            break;
        case InspectorList::TableNames:
            if (qobject_cast<mrl::print::TTable *>(m_element))
                items = DesignerTableNames(DesignerSchema());
            break;
        case InspectorList::IndexNames:
            // A table without a name has no indexes to ask for, so the list stays empty.
            if (auto *t = qobject_cast<mrl::print::TTable *>(m_element); t && !t->TableName.isEmpty())
                for (const TTableIndex &i : DesignerTableIndexes(DesignerSchema(), t->TableName))
                    items << i.name;
            break;
        case InspectorList::FieldNames:
            items = DataSourceFieldNames(ReadInspectorProperty(m_element, "DataSource").value<QObject *>());
            break;
        default:
            // The remaining lists offer the names of components in the current document, sorted
            // out by class.
            if (m_host.document())
                for (const FormElement *e : m_host.document()->GetDesignComponents())
                    if (inspectorListAccepts(b.spec.list, e))
                        items << e->objectName();
            break;
        }
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // clear also drops the current text, which is why it was saved above.
    combo->clear();
    combo->addItems(items);
    // a selection that existed stays while its name is still there
    const int at = combo->findText(keep, Qt::MatchFixedString);
    // An editable combo keeps its text even when the list lacks it, since the property may hold a
    // name that is not on offer. A plain combo falls back to no selection, as findText then gives
    // -1.
    if (combo->isEditable())
        combo->setEditText(keep);
    else
        combo->setCurrentIndex(at);
    m_updating = was;
}

void TObjectInspector::showControl(const Bound &b)
{
    const InspectorControl &spec = b.spec;
    // Buttons have no property to read, so they are settled before the property lookup below.
    if (spec.kind == InspectorControlKind::Button) {
        bool on = true;
        // Shown only while a hook is installed that can supply a variable.
        if (spec.action == InspectorAction::Variables)
            b.widget->setVisible(bool(DesignerVariableHook()));
        if (spec.action == InspectorAction::ScriptText)
            on = qobject_cast<mrl::print::TQRScripter *>(m_element) != nullptr;
        b.widget->setEnabled(on);
        return;
    }
    // A property the element lacks leaves the control disabled and, through the invalid QVariant,
    // empty, unchecked or zero.
    const bool has = HasInspectorProperty(m_element, spec.property);
    b.widget->setEnabled(has);
    const QVariant value = has ? ReadInspectorProperty(m_element, spec.property) : QVariant();
    switch (spec.kind) {
    case InspectorControlKind::Check:
        static_cast<QCheckBox *>(b.widget)->setChecked(value.toBool());
        break;
    case InspectorControlKind::Enum: {
        const int index = InspectorEnumIndex(spec, value);
        if (auto *c = qobject_cast<QComboBox *>(b.widget)) {
            c->setCurrentIndex(index);
        } else {
            const QList<QRadioButton *> radios = b.widget->findChildren<QRadioButton *>();
            for (qsizetype i = 0; i < radios.size(); ++i) {
                // An exclusive button that is checked cannot simply be unchecked, so exclusivity
                // is lifted for the moment. This way an index that fits no button leaves them all
                // off.
                radios[i]->setAutoExclusive(false);
                radios[i]->setChecked(i == index);
                radios[i]->setAutoExclusive(true);
            }
        }
        break;
    }
    case InspectorControlKind::Text:
        if (auto *e = qobject_cast<QLineEdit *>(b.widget))
            e->setText(value.toString());
        else
            static_cast<QComboBox *>(b.widget)->setEditText(value.toString());
        break;
    case InspectorControlKind::Reference: {
        auto *c = static_cast<QComboBox *>(b.widget);
        const auto *target = value.value<QObject *>();
        // Filled first, because the index is then looked up among the fresh items.
        fillList(b);
        c->setCurrentIndex(target ? c->findText(target->objectName(), Qt::MatchFixedString) : -1);
        break;
    }
    case InspectorControlKind::Number:
        // Fractions are rounded for display, 12.6 shows as 13, and the spin box holds the result
        // within its range.
        static_cast<QSpinBox *>(b.widget)->setValue(qRound(value.toDouble()));
        break;
    case InspectorControlKind::Button:
        break;
    }
}

void TObjectInspector::showCommon()
{
    auto *visual = qobject_cast<mrl::print::FormControl *>(m_element);
    // The coordinates, font and colour exist only for visual elements; for the others the whole
    // panel is hidden.
    m_controlPanel->setVisible(visual != nullptr);
    if (!visual)
        return;
    m_fontButton->setVisible(HasInspectorProperty(visual, "Font.Name"));
    // isVisible would be false while the inspector itself is still hidden; this asks whether the
    // button would show along with it.
    if (m_fontButton->isVisibleTo(this))
        m_fontButton->setText(visual->font()->Name + u' ' + QString::number(visual->font()->size()));
    const bool hasColor = HasInspectorProperty(visual, "Color");
    m_colorButton->setEnabled(hasColor);
    m_colorRect->setVisible(hasColor);
    if (hasColor) {
        QPalette pal = m_colorRect->palette();
        pal.setColor(QPalette::Window, mrl::print::FormColorOf(visual->Color, Qt::white));
        m_colorRect->setPalette(pal);
    }
}

void TObjectInspector::ShowElement(QObject *element)
{
    // Shows one element, or nothing when it is null or its class has no page. Called after a
    // selection, after an edit and after a dialog, so it must give the same picture when repeated
    // for the same element.
    const InspectorPage *page = InspectorPageFor(element);
    auto *formElement = qobject_cast<FormElement *>(element);
    // an element of a class without a page shows as no selection
    if (!formElement || !page) {
        // With no element, ApplyControl and RunButton return at once.
        m_element = nullptr;
        m_controlPanel->hide();
        m_notebook->hide();
        m_objectCombo->setCurrentIndex(-1);
        m_componentType->clear();
        return;
    }
    m_element = element;
    // Set before the first widget is touched; from here on the change signals of combos and spin
    // boxes are ignored.
    m_updating = true;
    try {
        showCommon();
        for (const Bound &b : d->bound)
            if (!b.page ? qobject_cast<mrl::print::FormControl *>(element) != nullptr : b.page == page)
                showControl(b);
        // The page can also serve elements that are not a TQRScripter; for those the script group
        // is hidden.
        if (d->scriptGroup)
            d->scriptGroup->setVisible(qobject_cast<mrl::print::TQRScripter *>(element) != nullptr);
        if (auto *band = qobject_cast<mrl::print::TQRBand *>(element))
            d->bandFrame->SetFrame(*band->frame());
        if (auto *report = qobject_cast<mrl::print::TQuickReport *>(element))
            d->reportFrame->SetFrame(*report->pageFrame());
    } catch (...) {
        // Left set, the flag would make ApplyControl ignore every later edit.
        m_updating = false;
        throw;
    }
    m_updating = false;
    m_notebook->setVisible(page != nullptr);
    m_notebook->setCurrentWidget(page ? d->pageWidgets.value(page) : d->emptyPage);
    // MatchFixedString compares without case. An element missing from the list gives -1, an empty
    // selection.
    m_objectCombo->setCurrentIndex(m_objectCombo->findText(element->objectName(), Qt::MatchFixedString));
    m_componentType->setText(QString::fromLatin1(formElement->className()));
}

// ---- applying ---------------------------------------------------------------------

QObject *TObjectInspector::findReference(const InspectorControl &spec, const QString &name) const
{
    mrl::print::TIDesignForm *doc = m_host.document();
    // Null stands for no reference, and so does a name that is not found or, save for Controllers,
    // belongs to an element of the wrong class.
    if (!doc || name.isEmpty())
        return nullptr;
    FormElement *e = doc->findElement(name);
    if (spec.list == InspectorList::Controllers)
        return e;
    return inspectorListAccepts(spec.list, e) ? e : nullptr;
}

void TObjectInspector::ApplyControl(const QString &name)
{
    // Ignores signals that come while the manager is unsettled, while no element is shown or while
    // the widgets are being filled.
    if (!m_manager.IsSettled() || !m_element || m_updating)
        return;
    const Bound *b = d->find(name);
    if (!b)
        return;
    // Guards against the element being deleted while the value is applied; it is then neither
    // shown nor reported.
    QPointer<QObject> element = m_element;
    applyBound(*b);
    if (element) {
        // Reads the stored value back into the controls, so a refused value gives way to the old
        // one and controls depending on this property follow.
        ShowElement(element);
        m_host.elementChanged(element);
    }
}

void TObjectInspector::applyBound(const Bound &b)
{
    const InspectorControl &spec = b.spec;
    // The element may lack the property although the control is on its page; showControl disables
    // it in that case.
    if (!HasInspectorProperty(m_element, spec.property))
        return;
    QVariant value;
    switch (spec.kind) {
    case InspectorControlKind::Check:
        value = static_cast<QCheckBox *>(b.widget)->isChecked();
        break;
    case InspectorControlKind::Enum: {
        int index = -1;
        if (auto *c = qobject_cast<QComboBox *>(b.widget)) {
            index = c->currentIndex();
        } else {
            const QList<QRadioButton *> radios = b.widget->findChildren<QRadioButton *>();
            for (qsizetype i = 0; i < radios.size(); ++i)
                if (radios[i]->isChecked())
                    index = int(i);
        }
        // idents runs parallel to the displayed items: index 2 writes idents[2]. No selection, or
        // an item without an ident, leaves the property alone.
        if (index < 0 || index >= spec.idents.size())
            return;
        value = spec.idents[index];
        break;
    }
    case InspectorControlKind::Text: {
        const QString text = qobject_cast<QLineEdit *>(b.widget) ? static_cast<QLineEdit *>(b.widget)->text()
                                                                 : static_cast<QComboBox *>(b.widget)->currentText();
        const QString now = ReadInspectorProperty(m_element, spec.property).toString();
        // Unchanged text is not written. For a TableName, "orders" over "ORDERS" counts as
        // unchanged; for a property outside inspectorCaseFree it is a change.
        if (inspectorCaseFree(spec.property) ? now.compare(text, Qt::CaseInsensitive) == 0 : now == text)
            return;
        value = text;
        break;
    }
    case InspectorControlKind::Reference: {
        auto *c = static_cast<QComboBox *>(b.widget);
        // No selection becomes an empty name and so a null reference, which is how Del clears the
        // property.
        value = QVariant::fromValue(findReference(spec, c->currentIndex() < 0 ? QString() : c->currentText()));
        break;
    }
    case InspectorControlKind::Number: {
        const int n = static_cast<QSpinBox *>(b.widget)->value();
        const InspectorPropertyRef ref = ResolveInspectorProperty(m_element, spec.property);
        // The spin box yields an int; a property declared as double gets a double, so the variant
        // matches its type.
        value = ref.property.metaType().id() == QMetaType::Double ? QVariant(double(n)) : QVariant(n);
        break;
    }
    case InspectorControlKind::Button:
        return;
    }
    // "Активна" opens the data set through the read-only gate
    if (spec.property == "Active")
        if (auto *set = qobject_cast<mrl::print::FormDataSet *>(m_element)) {
            // Switching off also takes the rows away from the data set, not just the flag.
            if (!value.toBool()) {
                set->Active = false;
                set->bindRows(nullptr);
                return;
            }
            // Active becomes true only once the rows are open. If opening fails it is set to
            // false, and ApplyControl then shows the box unchecked again.
            try {
                set->openRows();
                set->Active = true;
            } catch (const mrl::Error &e) {
                set->Active = false;
                ShowError(e.message());
            }
            return;
        }
    // A refusal is only reported here; ApplyControl restores the display.
    if (!WriteInspectorProperty(m_element, spec.property, value))
        ShowError(QStringLiteral("Элемент \"%1\" не принял значение свойства %2")
                      .arg(m_element->objectName(), QString::fromLatin1(spec.property)));
}

void TObjectInspector::RunButton(const QString &name)
{
    const Bound *b = d->find(name);
    if (!b || !m_element || !m_manager.IsSettled())
        return;
    // The dialogs run their own event loop, during which the element may disappear.
    QPointer<QObject> element = m_element;
    bool changed = false;
    // mrl::Abort ends the action silently, another mrl::Error with a message; in both cases the
    // element is shown again below.
    try {
        switch (b->spec.action) {
        case InspectorAction::TableLink:
            if (auto *t = qobject_cast<mrl::print::TTable *>(element))
                changed = EditTableLink(*t);
            break;
        case InspectorAction::ReportExtra:
            if (auto *r = qobject_cast<mrl::print::TQuickReport *>(element))
                changed = EditReportExtra(*r);
            break;
        case InspectorAction::ScriptText:
            if (auto *s = qobject_cast<mrl::print::TQRScripter *>(element))
                changed = EditStringList(*s->lines());
            break;
        case InspectorAction::MemoText:
            if (auto *m = qobject_cast<mrl::print::TProgMemo *>(element))
                changed = EditStringList(*m->lines());
            break;
        case InspectorAction::SqlText:
            if (auto *q = qobject_cast<mrl::print::TQuery *>(element)) {
                changed = EditStringList(*q->sql());
                // The open rows belong to the old SQL, so the query is closed and opened again. If
                // that fails, Active stays false, while changed is already true and the host still
                // learns of the new text.
                if (changed && q->Active) {
                    q->Active = false;
                    q->bindRows(nullptr);
                    q->openRows();
                    q->Active = true;
                }
            }
            break;
        case InspectorAction::Params:
            if (auto *q = qobject_cast<mrl::print::TQuery *>(element))
                changed = EditQueryParams(*q);
            else if (auto *p = qobject_cast<mrl::print::TStoredProc *>(element))
                changed = EditProcParams(*p);
            break;
        case InspectorAction::Picture:
            if (auto *i = qobject_cast<mrl::print::TImage *>(element))
                changed = EditPicture(*i);
            break;
        case InspectorAction::Variables: {
            QString text;
            // The hook fills text and answers whether a variable was chosen. The text is added at
            // the end of the caption; as setText does not raise the edit signals, the control is
            // applied by hand.
            if (DesignerVariableHook() && DesignerVariableHook()(text)) {
                auto *edit = qobject_cast<QLineEdit *>(control(QStringLiteral("LabelCaptionEdit")));
                edit->setText(edit->text() + text);
                ApplyControl(QStringLiteral("LabelCaptionEdit"));
            }
            // ApplyControl has already shown the element and told the host.
            return;
        }
        case InspectorAction::None:
            break;
        }
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // Shown again even after a cancelled dialog, but reported only when something changed.
    if (element) {
        ShowElement(element);
        if (changed)
            m_host.elementChanged(element);
    }
}

void TObjectInspector::chooseFont()
{
    auto *visual = qobject_cast<mrl::print::FormControl *>(m_element);
    if (!visual)
        return;
    mrl::print::TFont *f = visual->font();
    QFont start(f->Name, f->size());
    start.setBold(f->Style.contains(QLatin1String("fsBold")));
    start.setItalic(f->Style.contains(QLatin1String("fsItalic")));
    start.setUnderline(f->Style.contains(QLatin1String("fsUnderline")));
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, this);
    if (ok) {
        f->Name = chosen.family();
        // pointSize is -1 for a font measured in pixels; the old size is kept then.
        f->setSize(chosen.pointSize() > 0 ? chosen.pointSize() : f->size());
        QStringList style;
        if (chosen.bold())
            style << QStringLiteral("fsBold");
        if (chosen.italic())
            style << QStringLiteral("fsItalic");
        if (chosen.underline())
            style << QStringLiteral("fsUnderline");
        if (chosen.strikeOut())
            style << QStringLiteral("fsStrikeOut");
        f->Style = style;
        // The chosen font is the element's own, so it stops following that of its parent.
        visual->ParentFont = false;
        m_host.elementChanged(visual);
    }
    // Also brings the new name and size onto the font button.
    ShowElement(visual);
}

void TObjectInspector::chooseColor()
{
    auto *visual = qobject_cast<mrl::print::FormControl *>(m_element);
    if (!visual)
        return;
    const QColor chosen = QColorDialog::getColor(mrl::print::FormColorOf(visual->Color, Qt::white), this);
    // A cancelled dialog returns an invalid colour, and the element keeps its own.
    if (chosen.isValid()) {
        visual->Color = mrl::print::FormColorValue(chosen);
        m_host.elementChanged(visual);
    }
    ShowElement(visual);
}

void TObjectInspector::menuCommand(int tag)
{
    // Runs the command of a menu item by its tag; errors from the host end here and do not leave
    // the signal handler.
    try {
        switch (tag) {
        case 1:
            m_host.newDocument();
            break;
        case 2: {
            const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть"), {},
                                                              QStringLiteral("Report files (*.rpt);;Text files (*.txt)"));
            // An empty path means the file dialog was cancelled.
            if (!path.isEmpty())
                m_host.openDocument(path);
            break;
        }
        case 3:
        case 4:
            // Both save commands share this branch; only tag 4 makes the host ask for a name.
            if (m_host.document())
                m_host.save(tag == 4);
            break;
        case 5:
            if (m_host.document())
                m_host.preview();
            break;
        case 6:
            m_host.leaveDesigner();
            break;
        case 21:
            // Decided by the real visibility, not by the item's check, which the click has already
            // flipped.
            setVisible(!isVisible());
            break;
        default:
            break;
        }
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

} // namespace tvrx
