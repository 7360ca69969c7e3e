/*
 * Shows a report's dialog pages to the user as Qt dialogs and copies the input back into the
 * page's elements. RunDialogPage opens the data sets its grids need, lets BuildDialogPage create a
 * widget for each visible control, and then shows the dialog through the installed runner or
 * modally. A shared list of write-back functions ties widgets to elements: it runs before an event
 * is passed on and again on acceptance, so after Cancel the elements keep what the last event
 * wrote. The widgets' handlers hold plain pointers to the elements, so the page must outlive its
 * dialog.
 */
#include "clientui/ReportDialogs.h"

#include "client/report/GridColumns.h"

#include "platform/data/DataSet.h"
#include "platform/print/FormDocument.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>
#include <memory>

namespace tvrx {

namespace pr = mrl::print;

namespace {

// Returned by reference so that SetDialogPageRunner can replace it; an empty function tests false
// and selects the real dialog.
DialogPageRunner &dialogPageRunner()
{
    static DialogPageRunner runner;
    return runner;
}

template <class T>
void registerReportDialogClass(const QByteArray &name)
{
    pr::RegisterFormClass(name, [] { return new T; });
}

} // namespace

// A text that is empty or names no real day, such as "31.02.2024", gives today's date; the result
// holds a QDate, not the text.
QVariant TfrxDateEditControl::value() const
{
    const QDate d = QDate::fromString(Date, QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? d : QDate::currentDate();
}

TfrxComboBoxControl::TfrxComboBoxControl(QObject *parent) : TfrxDialogControl(parent), m_items(new pr::TStrings(this))
{
}

TfrxDBGridControl::TfrxDBGridControl(QObject *parent) : TfrxDialogControl(parent)
{
    Width = 320;
    Height = 120;
}

// The name is copied as well because m_dataSet turns null when the element is destroyed;
// dataSetName() then still has an answer.
void TfrxDBGridControl::setDataSet(pr::FormElement *dataSet)
{
    m_dataSet = dataSet;
    m_dataSetName = dataSet ? dataSet->objectName() : QString();
}

// The linked element's own name comes first, so renaming it shows here; the stored name serves
// only while there is no link.
QString TfrxDBGridControl::dataSetName() const { return m_dataSet ? m_dataSet->objectName() : m_dataSetName; }

void TfrxDBGridControl::setDataSetName(const QString &name)
{
    m_dataSetName = name;
    pr::TIDesignForm *doc = document();
    pr::FormElement *found = doc && !name.isEmpty() ? doc->findElement(name) : nullptr;
    // An element of another kind is not linked, and a failed lookup drops an earlier link too. The
    // name is kept in either case.
    if (qobject_cast<pr::TDataSource *>(found) || qobject_cast<pr::FormDataSet *>(found))
        m_dataSet = found;
    else
        m_dataSet = nullptr;
}

// qobject_cast accepts null, so an unset or destroyed data set falls through to the null at the
// end.
mrl::data::DataSet *TfrxDBGridControl::rows() const
{
    if (auto *source = qobject_cast<pr::TDataSource *>(m_dataSet.data()))
        return source->rows();
    if (auto *set = qobject_cast<pr::FormDataSet *>(m_dataSet.data()))
        return set->rows();
    return nullptr;
}

// The strings are the keys under which the form classes are looked up, so they must stay equal to
// the names used in stored reports.
void RegisterReportDialogClasses()
{
    registerReportDialogClass<TfrxDialogPage>("TfrxDialogPage");
    registerReportDialogClass<TfrxLabelControl>("TfrxLabelControl");
    registerReportDialogClass<TfrxEditControl>("TfrxEditControl");
    registerReportDialogClass<TfrxDateEditControl>("TfrxDateEditControl");
    registerReportDialogClass<TfrxComboBoxControl>("TfrxComboBoxControl");
    registerReportDialogClass<TfrxCheckBoxControl>("TfrxCheckBoxControl");
    registerReportDialogClass<TfrxButtonControl>("TfrxButtonControl");
    registerReportDialogClass<TfrxDBGridControl>("TfrxDBGridControl");
}

// Visibility, order and titles are set on the data set's fields, not on the grid, so other users
// of the same data set see them too. Without rows or column specs nothing is changed.
void ApplyGridColumns(mrl::ui::DataGrid &grid, const QString &columns)
{
    mrl::data::DataSet *rows = grid.dataSet();
    const QList<TGridColumnSpec> specs = ParseGridColumns(columns);
    if (!rows || specs.isEmpty())
        return;
    for (int i = 0; i < rows->fieldCount(); ++i)
        rows->field(i).setVisible(false);
    // Advanced only for fields that exist: for A, X, B with X unknown, A gets 0 and B gets 1, with
    // no gap.
    int index = 0;
    QList<std::pair<QString, int>> widths;
    for (const TGridColumnSpec &spec : specs) {
        mrl::data::Field *field = rows->findField(spec.fieldName);
        if (!field)
            continue;
        field->setVisible(true);
        field->setIndex(index++);
        if (!spec.title.isEmpty())
            field->setDisplayLabel(spec.title);
        if (spec.widthChars > 0)
            widths.append({field->name(), spec.widthChars});
    }
    // Set again so that the grid takes its columns from the changed fields; the widths have to
    // wait for this, as they are applied to the new columns.
    grid.setDataSet(rows);
    // With a "W" of 11 pixels, a width of 10 characters becomes 110 pixels.
    const int w = QFontMetrics(grid.font()).horizontalAdvance(QLatin1Char('W'));
    for (const auto &[name, chars] : widths)
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (rows->findField(name) == grid.fieldAt(c))
                grid.horizontalHeader()->resizeSection(c, chars * w);
}

std::unique_ptr<QDialog> BuildDialogPage(TfrxDialogPage &page, QWidget *parent, const DialogControlEvent &event)
{
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle(page.Caption);
    dialog->resize(page.Width, page.Height);
    QDialog *d = dialog.get();
    // Shared because the handlers outlive this function, and because fire copies the pointer
    // before the loop below has filled the list.
    auto writeBack = std::make_shared<QList<std::function<void()>>>();
    const auto fire = [writeBack, event](TfrxDialogControl *control, const char *name) {
        if (!event)
            return;
        for (const auto &write : *writeBack)
            write();
        event(*control, name);
    };
    for (pr::FormElement *e : page.elements()) {
        auto *control = qobject_cast<TfrxDialogControl *>(e);
        if (!control || !control->Visible)
            continue;
        QWidget *w = nullptr;
        if (auto *grid = qobject_cast<TfrxDBGridControl *>(control)) {
            auto *g = new mrl::ui::DataGrid(d);
            g->setReadOnly(true);
            if (mrl::data::DataSet *rows = grid->rows()) {
                g->setDataSet(rows);
                ApplyGridColumns(*g, grid->Columns);
            }
            // Connected after the data set is set, since a Qt view has no selection model before
            // it has a model and gets a new one with each model.
            if (g->selectionModel())
                QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, d,
                                 [fire, grid] { fire(grid, "OnClick"); });
            QObject::connect(g, &QAbstractItemView::doubleClicked, d, [fire, grid, d] {
                fire(grid, "OnDblClick");
                d->accept();
            });
            w = g;
        } else if (auto *edit = qobject_cast<TfrxEditControl *>(control)) {
            auto *line = new QLineEdit(edit->Text, d);
            writeBack->append([edit, line] { edit->Text = line->text(); });
            w = line;
        } else if (auto *date = qobject_cast<TfrxDateEditControl *>(control)) {
            // An empty Date opens on today, and the write-back then stores that day as text, so
            // the element no longer follows the current date.
            auto *de = new QDateEdit(date->value().toDate(), d);
            de->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            de->setCalendarPopup(true);
            writeBack->append([date, de] { date->Date = de->date().toString(QStringLiteral("dd.MM.yyyy")); });
            w = de;
        } else if (auto *combo = qobject_cast<TfrxComboBoxControl *>(control)) {
            auto *cb = new QComboBox(d);
            cb->addItems(combo->items()->Strings);
            // Must precede setCurrentText: a combo box that is not editable ignores a text missing
            // from its items.
            cb->setEditable(true);
            cb->setCurrentText(combo->Text);
            writeBack->append([combo, cb] { combo->Text = cb->currentText(); });
            w = cb;
        } else if (auto *check = qobject_cast<TfrxCheckBoxControl *>(control)) {
            auto *cb = new QCheckBox(check->Caption, d);
            cb->setChecked(check->Checked);
            writeBack->append([check, cb] { check->Checked = cb->isChecked(); });
            // clicked comes from the user's action and not from setChecked, so the starting state
            // fires no event.
            QObject::connect(cb, &QCheckBox::clicked, d, [fire, check] { fire(check, "OnClick"); });
            w = cb;
        } else if (auto *button = qobject_cast<TfrxButtonControl *>(control)) {
            auto *b = new QPushButton(button->Caption, d);
            // Any other ModalResult, the default "mrNone" included, fires the event and leaves the
            // page open.
            const bool ok = button->ModalResult.compare(QLatin1String("mrOk"), Qt::CaseInsensitive) == 0;
            const bool cancel = button->ModalResult.compare(QLatin1String("mrCancel"), Qt::CaseInsensitive) == 0;
            b->setDefault(ok);
            // the script's OnClick runs before the button closes the page
            QObject::connect(b, &QPushButton::clicked, d, [fire, button, d, ok, cancel] {
                fire(button, "OnClick");
                if (ok)
                    d->accept();
                else if (cancel)
                    d->reject();
            });
            w = b;
        } else {
            w = new QLabel(control->Caption, d);
        }
        // Lets a runner find the widget by its control's name.
        w->setObjectName(control->objectName());
        w->setGeometry(control->Left, control->Top, control->Width, control->Height);
        w->setEnabled(control->Enabled);
    }
    QObject::connect(d, &QDialog::accepted, d, [writeBack] {
        for (const auto &write : *writeBack)
            write();
    });
    return dialog;
}

bool RunDialogPage(TfrxDialogPage &page, const std::function<void(pr::FormDataSet &)> &open,
                   const DialogControlEvent &event)
{
    // Done before the dialog is built, because BuildDialogPage reads the grids' rows. A grid that
    // has rows already is passed over, so a data set shared by two grids is not opened again once
    // it has rows.
    for (pr::FormElement *e : page.elements()) {
        auto *grid = qobject_cast<TfrxDBGridControl *>(e);
        if (!grid || !grid->AutoOpenDataSet || grid->rows())
            continue;
        pr::FormElement *target = grid->dataSet();
        if (auto *source = qobject_cast<pr::TDataSource *>(target))
            target = source->DataSet;
        if (auto *set = qobject_cast<pr::FormDataSet *>(target))
            open(*set);
    }
    // an error of the script must not cross the dialog's event loop
    std::exception_ptr failed;
    // Captured by reference and set after building, so the handler below can close a dialog that
    // does not exist yet when it is created.
    QDialog *shown = nullptr;
    DialogControlEvent guarded;
    if (event)
        guarded = [&](TfrxDialogControl &control, const char *name) {
            // After the first error later events are dropped, so the first one is what the caller
            // gets.
            if (failed)
                return;
            try {
                event(control, name);
            } catch (...) {
                failed = std::current_exception();
                if (shown)
                    shown->reject();
            }
        };
    const std::unique_ptr<QDialog> dialog = BuildDialogPage(page, nullptr, guarded);
    shown = dialog.get();
    bool accepted = false;
    if (const DialogPageRunner &runner = dialogPageRunner())
        accepted = runner(*dialog, page);
    else
        accepted = dialog->exec() == QDialog::Accepted;
    // Raised only after the event loop has ended, and in place of the dialog's own result.
    if (failed)
        std::rethrow_exception(failed);
    return accepted;
}

void SetDialogPageRunner(DialogPageRunner runner) { dialogPageRunner() = std::move(runner); }

} // namespace tvrx
