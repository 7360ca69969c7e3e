#pragma once
// Dialog pages of stored reports: a page is a form the report shows before
// it builds, with labels, edits, date edits, combo boxes, check boxes,
// OK/Cancel buttons and the data grid over one of the report's data sets.
// The elements are read from the report's stream like the report's bands;
// RunDialogPage shows one page as a modal dialog.
//
//   RegisterReportDialogClasses();             // once, before loading
//   if (!RunDialogPage(*page)) throw mrl::Abort();

#include "platform/print/FormElements.h"

#include <functional>

class QDialog;
class QWidget;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TfrxDialogPage : public mrl::print::FormControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
public:
    using FormControl::FormControl;
    QString Caption;
};

// The value a control gives the report: an edit's text, a date, a combo's
// text, a check box's state.
class TfrxDialogControl : public mrl::print::FormControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(bool TabStop MEMBER TabStop)
public:
    using FormControl::FormControl;
    QString Caption;
    bool TabStop = true;
    virtual QVariant value() const { return {}; }
};

class TfrxLabelControl : public TfrxDialogControl {
    Q_OBJECT
public:
    using TfrxDialogControl::TfrxDialogControl;
};

class TfrxEditControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER Text)
public:
    using TfrxDialogControl::TfrxDialogControl;
    QString Text;
    QVariant value() const override { return Text; }
};

class TfrxDateEditControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(QString Date MEMBER Date)
public:
    using TfrxDialogControl::TfrxDialogControl;
    QString Date; // "dd.mm.yyyy"; empty: today
    QVariant value() const override;
};

class TfrxComboBoxControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(mrl::print::TStrings *Items READ items CONSTANT)
    Q_PROPERTY(QString Text MEMBER Text)
public:
    explicit TfrxComboBoxControl(QObject *parent = nullptr);
    mrl::print::TStrings *items() const { return m_items; }
    QString Text;
    QVariant value() const override { return Text; }

private:
    mrl::print::TStrings *m_items;
};

class TfrxCheckBoxControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(bool Checked MEMBER Checked)
public:
    using TfrxDialogControl::TfrxDialogControl;
    bool Checked = false;
    QVariant value() const override { return Checked; }
};

class TfrxButtonControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(QString ModalResult MEMBER ModalResult)
public:
    using TfrxDialogControl::TfrxDialogControl;
    QString ModalResult = QStringLiteral("mrNone"); // mrOk, mrCancel
};

// "Элемент управления DBGrid": a grid over one of the report's data sets
// (a data source or the data set itself); the row the user stands on is
// the data set's current row, which the report's linked data sets read.
class TfrxDBGridControl : public TfrxDialogControl {
    Q_OBJECT
    Q_PROPERTY(mrl::print::FormElement *DataSet READ dataSet WRITE setDataSet)
    Q_PROPERTY(QString DataSetName READ dataSetName WRITE setDataSetName)
    Q_PROPERTY(bool AutoOpenDataSet MEMBER AutoOpenDataSet)
    Q_PROPERTY(QString Columns MEMBER Columns)
public:
    explicit TfrxDBGridControl(QObject *parent = nullptr);
    bool AutoOpenDataSet = false;
    QString Columns;

    mrl::print::FormElement *dataSet() const { return m_dataSet; }
    // Setting the data set sets its name too (empty for none).
    void setDataSet(mrl::print::FormElement *dataSet);
    QString dataSetName() const;
    // Stores the name and links the report's data set of that name, when
    // the control is on a document already.
    void setDataSetName(const QString &name);
    // The rows shown (null when unlinked or not open).
    mrl::data::DataSet *rows() const;

private:
    QPointer<mrl::print::FormElement> m_dataSet;
    QString m_dataSetName;
};

void RegisterReportDialogClasses();

// Applies the column list to a grid over its data set: the listed fields
// only, in the listed order, their widths (characters of "W" in the grid's
// font) and titles.
void ApplyGridColumns(mrl::ui::DataGrid &grid, const QString &columns);

// A control's event for the report's script: "OnClick" (a button, a check
// box, a new current row of a grid), "OnDblClick" (a grid's row), "OnEnter"
// and "OnExit" (focus). The controls' values are written back first.
using DialogControlEvent = std::function<void(TfrxDialogControl &control, const char *event)>;

// Builds the page's dialog; the caller shows it. The controls write their
// values back when the dialog is accepted and before an event.
std::unique_ptr<QDialog> BuildDialogPage(TfrxDialogPage &page, QWidget *parent = nullptr,
                                         const DialogControlEvent &event = {});

// Opens the data sets the page's grids show (AutoOpenDataSet), then shows
// the page modally; false on Cancel. Open opens a data set of the report.
// An error raised by an event closes the dialog and is raised again here.
bool RunDialogPage(TfrxDialogPage &page, const std::function<void(mrl::print::FormDataSet &)> &open,
                   const DialogControlEvent &event = {});

// Tests answer the dialog instead of a user (null: the real dialog).
using DialogPageRunner = std::function<bool(QDialog &dialog, TfrxDialogPage &page)>;
void SetDialogPageRunner(DialogPageRunner runner);

} // namespace tvrx
