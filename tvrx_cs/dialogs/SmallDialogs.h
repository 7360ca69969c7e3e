#pragma once
// The small windows of the main window: the year filter "Отбор данных", the
// about box, the calendar and the formula-function chooser
// "Стандартные функции".

#include "clientui/MarelChild.h"

#include <QDialog>
#include <QPointer>
#include <QTabWidget>
#include <QStringList>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace tvrx {

class TSelectDialog : public QDialog {
    Q_OBJECT

public:
    // Shows the year of the filter's start (Year on entry).
    TSelectDialog(int year, QWidget *parent = nullptr);
    int Year() const;
    QSpinBox *SpinEdit1 = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *ExitButton = nullptr;
    void OkClick();
};

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Server = nullptr;
};

class TCalendarForm : public TMarelChild {
    Q_OBJECT

public:
    explicit TCalendarForm(QWidget *parent = nullptr);
    ~TCalendarForm() override;
    QCalendarWidget *Calendar1 = nullptr;
    QDate Date() const;

    void SpeedButton7Click(); // today
    void SpeedButton2Click(); // next month
    void SpeedButton3Click(); // previous month
    void SpeedButton4Click(); // next year
    void SpeedButton5Click(); // previous year
    void SpeedButton6Click(); // the date to the clipboard

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void moveTo(const QDate &date);
};

// The open calendar, if any.
TCalendarForm *OpenCalendar();

class TfDocStdFunction : public QDialog {
    Q_OBJECT

public:
    explicit TfDocStdFunction(QWidget *parent = nullptr);
    void SetWideLayout();

    QPointer<QTabWidget> pc; // a caller may remove it
    QListWidget *lbFunc = nullptr;
    QPlainTextEdit *mComment = nullptr;
    QListWidget *lbFuncP = nullptr;
    QLineEdit *eFunc = nullptr;
    QStackedWidget *Panels = nullptr; // pMyOrg, pNumSclad, pNumParam, pPodpis
    QComboBox *ComboBox1 = nullptr, *ComboBox4 = nullptr, *ComboBox5 = nullptr;
    QPushButton *bbOk = nullptr, *bbCancel = nullptr;
    QStringList Comments;
    QString ResultText;

    void lbFuncClick();
    void lbFuncPClick();
    void ComboChange(QComboBox *combo);
    void bbOkClick();
};

// Registers the about box, the calendar window and the year filter dialog.
void RegisterSmallDialogs();

} // namespace tvrx
