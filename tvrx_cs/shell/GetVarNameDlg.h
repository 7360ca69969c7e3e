#pragma once
// The variable chooser of the print-form designer: a sorted list of the
// names that print forms may use between << and >>.

#include <QDialog>
#include <QStringList>

#include <memory>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tvrx {

// Where the chooser takes its names from.
class IReportVariableSource {
public:
    virtual ~IReportVariableSource() = default;
    virtual QStringList VariableNames() const = 0;
};

// The built-in document variables, in their order ("НОМЕР" first).
QStringList DocumentVariableNames();

// Replaces the source of the chooser; null restores the built-in one.
void SetReportVariableSource(std::unique_ptr<IReportVariableSource> source);
const IReportVariableSource &ReportVariableSource();

class TGetVarNameDlg : public QDialog {
    Q_OBJECT

public:
    explicit TGetVarNameDlg(QWidget *parent = nullptr);

    // The selected name; empty when none is selected.
    QString SelectedName() const;

    QListWidget *VarNameList = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

private:
    // OK with a selected name, Cancel otherwise (also the list's double click).
    void OKBtnClick();
    void FormShow();
};

// Shows the chooser modally; on OK sets Text to "<<name>>" and returns
// true, otherwise returns false and leaves Text as it was.
bool ChooseReportVariable(QString &text);

} // namespace tvrx
