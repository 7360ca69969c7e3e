/*
 * Edits the document templates in a grid bound to the data set of the list model m_list; toolbar
 * buttons, cell editors and choosers work on that one set, and a row is written when it is posted.
 * Columns with a reference book or a warehouse list get a "..." editor, whose chooser is started
 * from the event loop and writes the field itself. Errors end in run or postPending, which show
 * the message and keep the window alive. Closing, refreshing and applying post a pending row first
 * and stop when it is refused. The registration at the end makes the window reachable by class
 * name and by menu operation.
 */
#include "tvrx_cs/documents/DocTemplatesWindow.h"

#include "tvrx_cs/catalogue/Spravoch.h"
#include "tvrx_cs/documents/DocTemplateMenuItems.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/shell/FrmProp.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Starts empty, and an empty chooser makes chooseForColumn open the built-in warehouse dialog.
TTemplateScladsChooser &scladsChooser()
{
    static TTemplateScladsChooser chooser;
    return chooser;
}

// The columns with a chooser of their own, and the reference book of each.
int bookOfColumn(const QString &name)
{
    // Lower-cased first, so the spelling of the field name does not matter: "TM_Kontr" and
    // "tm_kontr" both give book 0.
    const QString n = name.toLower();
    if (n == QLatin1String("tm_kontr"))
        return 0;
    if (n == QLatin1String("tm_recl"))
        return 1;
    if (n == QLatin1String("tm_vidoper"))
        return 7;
    if (n == QLatin1String("tm_inf"))
        return 25;
    // Book 0 is a valid answer, so "no book" has to be negative; hasChooser tests for >= 0.
    return -1;
}

// The warehouse column is tested by name because it has a chooser but no reference book:
// bookOfColumn gives -1 for it.
bool hasChooser(const QString &name)
{
    return name.compare(QLatin1String("tm_ListSclad"), Qt::CaseInsensitive) == 0 || bookOfColumn(name) >= 0;
}

// A text cell with a "..." button that opens the column's chooser.
class TemplateEllipsisEditor : public QWidget {
public:
    TemplateEllipsisEditor(QWidget *parent, std::function<void()> choose) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        edit = new QLineEdit(this);
        row->addWidget(edit);
        auto *button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        button->setObjectName(QStringLiteral("EllipsisButton"));
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, std::move(choose));
        // The view gives the focus to the editor widget as a whole; the proxy hands it on to the
        // text field, so typing works at once.
        setFocusProxy(edit);
    }
    QLineEdit *edit;
};

// The base kind as a pick list of its four names; the chooser columns with "...".
class TemplateCellDelegate : public QStyledItemDelegate {
public:
    // The grid becomes the parent and so the owner of the delegate, since setItemDelegate does not
    // take ownership.
    explicit TemplateCellDelegate(TFrmNewDoc *window) : QStyledItemDelegate(window->grid()), m_window(window) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const mrl::data::Field *f = m_window->grid()->fieldAt(index.column());
        if (f && f->name() == QLatin1String("tm_BazeType")) {
            auto *box = new QComboBox(parent);
            box->addItems(DocTemplateKindNames());
            return box;
        }
        if (f && hasChooser(f->name())) {
            const QString name = f->name();
            // Window and name are copied because the click comes after this call has returned. The
            // window, not the editor, is the timer's context: the editor may be gone when the
            // timer fires.
            TFrmNewDoc *window = m_window;
            auto *editor = new TemplateEllipsisEditor(parent, [window, name] {
                // The chooser writes the column itself once the cell editor is gone.
                QTimer::singleShot(0, window, [window, name] { window->chooseForColumn(name); });
            });
            return editor;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The box is not editable, so a text that matches none of the kind names leaves it on
            // the first one.
            box->setCurrentText(index.data(Qt::DisplayRole).toString());
            return;
        }
        // TemplateEllipsisEditor carries no Q_OBJECT macro, so qobject_cast cannot tell it apart;
        // dynamic_cast can.
        if (auto *e = dynamic_cast<TemplateEllipsisEditor *>(editor)) {
            e->edit->setText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The model receives the kind's name as text, not its position in the list.
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        if (auto *e = dynamic_cast<TemplateEllipsisEditor *>(editor)) {
            model->setData(index, e->edit->text(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TFrmNewDoc *m_window;
};

} // namespace

void SetTemplateScladsChooser(TTemplateScladsChooser chooser)
{
    scladsChooser() = std::move(chooser);
}

// --- the warehouse chooser ---------------------------------------------------------

TFormTemplateSclads::TFormTemplateSclads(const mrl::db::Database &db, const QString &current, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Склады"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({QStringLiteral("Номер"), QStringLiteral("Названия Складов")});
    m_list->setColumnWidth(0, 50);
    m_list->setColumnWidth(1, 450);
    layout->addWidget(m_list);
    // Ids are compared as text here and given back as text by result, so both sides rely on the
    // same spelling of a number.
    const QStringList ticked = TemplateWarehouseIds(current);
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
    while (q.next()) {
        // Passing the tree as parent appends the row and gives the tree ownership of it.
        auto *item = new QTreeWidgetItem(m_list, {q.value(0).toString(), q.value(1).toString()});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, ticked.contains(q.value(0).toString()) ? Qt::Checked : Qt::Unchecked);
    }
    resize(520, 320);
}

// Walks the rows in their ID_SCLAD order, so the ids come out sorted that way whatever the order
// in the old value was. An id of the old value that has no row in SCLAD_R is not carried over.
QString TFormTemplateSclads::result() const
{
    QStringList ids;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked)
            ids << m_list->topLevelItem(i)->text(0);
    return JoinTemplateWarehouses(ids);
}

// --- the window -----------------------------------------------------------------------

TFrmNewDoc::TFrmNewDoc(mrl::db::Database db, QWidget *parent)
    : TMarelChild(parent), m_db(std::move(db)), m_list(std::make_unique<TDocTemplateList>(m_db))
{
    setWindowTitle(QStringLiteral("Шаблоны документов"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(body);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(tools);
    m_grid = new mrl::ui::DataGrid(body);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    m_status = new QLabel(body);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(m_status);
    setWidget(body);

    // The button actions below keep a reference to this data set, which belongs to m_list; m_list
    // must therefore not be replaced while the window lives.
    mrl::data::SqlDataSet &ds = m_list->dataSet();
    // Makes one toolbar action. The object name is what action() finds it by, and the work goes
    // through run, so an exception does not escape into the event loop.
    const auto add = [&](const char *name, const char *caption, const char *hint, std::function<void()> work) {
        QAction *a = tools->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QString::fromUtf8(hint));
        connect(a, &QAction::triggered, this, [this, work] { run(work); });
    };
    add("TBAdd", "Добавить", "Добавить", [&ds] { ds.append(); });
    add("TBEdit", "Редактировать", "Редактировать", [&ds] {
        if (!ds.isEmpty())
            ds.edit();
    });
    add("TBPost", "Сохранить", "Сохранить", [this] { postPending(); });
    add("TBDelete", "Удалить", "Удалить", [&ds] {
        if (!ds.isEmpty())
            ds.deleteRecord();
    });
    add("TBRefresh", "Обновить", "Обновить", [this] {
        if (postPending())
            m_list->refresh();
    });
    add("TBApply", "Применить", "Применить", [this] {
        // The row is posted before the main window's items are rebuilt, so that they can include
        // it; a refused row cancels the rebuild.
        if (!postPending())
            return;
        if (TForm512 *main = MainForm())
            if (QAction *rebuild = main->menuItem(QStringLiteral("NTmpUse")))
                rebuild->trigger();
    });

    auto *props = new QAction(QStringLiteral("Свойства записи"), m_grid);
    props->setObjectName(QStringLiteral("N1"));
    connect(props, &QAction::triggered, this, [this] { ShowDataSetProperties(m_list->dataSet()); });
    m_grid->addAction(props);

    // Any answer but Yes throws Abort out of the delete; run catches it without a message, so the
    // row simply stays.
    ds.hooks.beforeDelete = [](mrl::data::DataSet &) {
        if (MessageDlg(QStringLiteral("Удалить запись ?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            throw mrl::Abort();
    };
    connect(&ds, &mrl::data::DataSet::currentRowChanged, this, [this] { showStatus(); });
    connect(&ds, &mrl::data::DataSet::stateChanged, this, [this] { showStatus(); });

    // A failed open shows its message and the window still comes up, with an inactive data set;
    // chooseForColumn and pickSwitch test isActive for that case.
    run([this] { m_list->open(); });
    m_grid->setDataSet(&m_list->dataSet());
    m_grid->setItemDelegate(new TemplateCellDelegate(this));
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // For a column that is no switch, switchColumn gives an empty name and the double click
        // does nothing here.
        if (const mrl::data::Field *f = m_grid->fieldAt(index.column());
            f && !TDocTemplateList::switchColumn(f->name()).isEmpty())
            pickSwitch(f->name());
    });
    showStatus();
    resize(900, 420);
}

TFrmNewDoc::~TFrmNewDoc() = default;

QAction *TFrmNewDoc::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

// Abort is a cancelled step and ends silently, an Error is shown. Exceptions of other types pass
// through to the caller.
void TFrmNewDoc::run(const std::function<void()> &work)
{
    try {
        work();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

bool TFrmNewDoc::postPending()
{
    mrl::data::SqlDataSet &ds = m_list->dataSet();
    if (!ds.isEditing())
        return true;
    try {
        ds.post();
        return true;
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message()); // the row stays in edit
    }
    return false;
}

void TFrmNewDoc::showStatus()
{
    m_status->setText(m_list->statusText());
}

// Opens the chooser for the field of the current row and writes the answer. Unknown and calculated
// fields are left alone, as is an empty or closed set.
void TFrmNewDoc::chooseForColumn(const QString &fieldName)
{
    mrl::data::SqlDataSet &ds = m_list->dataSet();
    if (!ds.isActive() || ds.isEmpty())
        return;
    mrl::data::Field *field = ds.findField(fieldName);
    if (!field || field->isCalculated())
        return;
    run([&] {
        if (fieldName.compare(QLatin1String("tm_ListSclad"), Qt::CaseInsensitive) == 0) {
            const mrl::data::Field *all = ds.findField(QStringLiteral("tm_AllSclads"));
            // With tm_AllSclads set the template is not limited to a list, so the warehouse
            // chooser does not open.
            if (all && all->value().toBool())
                return;
            const QString current = field->value().toString();
            QString chosen;
            if (scladsChooser()) {
                chosen = scladsChooser()(m_db, current, this);
            } else {
                TFormTemplateSclads dialog(m_db, current, this);
                ExecModal(dialog);
                chosen = dialog.result(); // closing always writes what is ticked
            }
            if (!ds.isEditing())
                ds.edit();
            field->setValue(chosen);
            return;
        }
        QString value = field->value().toString();
        // The lookup changes value in place; false leaves the row as it was. Edit mode starts
        // after that, so a cancelled choice does not leave the row in edit.
        if (!LookSpravochnik(bookOfColumn(fieldName), value, true))
            return;
        if (!ds.isEditing())
            ds.edit();
        field->setValue(value);
    });
}

void TFrmNewDoc::pickSwitch(const QString &fieldName)
{
    mrl::data::SqlDataSet &ds = m_list->dataSet();
    if (!ds.isActive() || ds.isEmpty())
        return;
    QMenu menu(this);
    for (const QString &caption : m_list->switchCaptions(fieldName))
        menu.addAction(caption);
    // Null when the menu is dismissed. The picked action belongs to the local menu, so its text
    // must be used before this method returns.
    const QAction *picked = menu.exec(QCursor::pos());
    if (picked)
        run([&] { m_list->setSwitch(fieldName, picked->text()); });
}

// A refused row keeps the window open, still in edit, so that it can be corrected or cancelled.
void TFrmNewDoc::closeEvent(QCloseEvent *event)
{
    if (!postPending()) {
        event->ignore();
        return;
    }
    TMarelChild::closeEvent(event);
}

// Needed once before the window is asked for by name. The class gets a factory, which takes a free
// database for each window it makes.
void RegisterDocTemplatesWindow()
{
    RegisterChildClass(TFrmNewDoc::staticMetaObject, [] { return new TFrmNewDoc(GetFreeDatabase()); });
    RegisterMenuOperation(QStringLiteral("ShowDocTemplates"), [](const TMenuCall &) {
        // Tested before the window is made: without the settings tables there is nothing to open,
        // and the user gets one message instead.
        if (!TemplateTablesExist(GetFreeDatabase())) {
            MessageDlg(QStringLiteral("Отсутвуют таблицы настройки!"), TMsgKind::Error, QMessageBox::Ok);
            return QVariant();
        }
        if (TForm512 *main = MainForm())
            main->ShowChildForm(QStringLiteral("TFrmNewDoc"));
        return QVariant();
    });
    RegisterDocTemplateMenus();
}

} // namespace tvrx
