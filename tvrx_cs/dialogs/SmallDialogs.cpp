#include "tvrx_cs/dialogs/SmallDialogs.h"

#include "tvrx_cs/dialogs/LabelDialogs.h"

#include "tvrx_cs/dialogs/model/RecalcPrices.h"
#include "tvrx_cs/dialogs/model/SmallDialogTexts.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "clientui/WindowFactory.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "clientui/HelpTopics.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

// --- year filter -------------------------------------------------------------

TSelectDialog::TSelectDialog(int year, QWidget *parent) : QDialog(parent)
{
    InstallHelpKey(this, 3020);
    setObjectName(QStringLiteral("SelectDialog"));
    setWindowTitle(QStringLiteral("Отбор данных"));
    SpinEdit1 = new QSpinBox;
    // One wider than allowed each side, so that a wrong year can be typed and
    // refused with the message.
    SpinEdit1->setRange(kFirstFilterYear - 1, kLastFilterYear + 1);
    SpinEdit1->setValue(year);
    OkButton = new QPushButton(QStringLiteral("Ok"));
    OkButton->setDefault(true);
    ExitButton = new QPushButton(QStringLiteral("Выход"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите год")));
    layout->addWidget(SpinEdit1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OkButton);
    buttons->addWidget(ExitButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &TSelectDialog::OkClick);
    connect(ExitButton, &QPushButton::clicked, this, &QDialog::reject);
}

int TSelectDialog::Year() const
{
    return SpinEdit1->value();
}

void TSelectDialog::OkClick()
{
    if (Year() < kFirstFilterYear || Year() > kLastFilterYear) {
        MessageDlg(QStringLiteral("Ошибочное значение\nДиапазон лет от 1994 до 2093"), TMsgKind::Error,
                   QMessageBox::Ok);
        return;
    }
    accept();
}

// --- about box ---------------------------------------------------------------

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе МАРЕЛ-Tavrix"));
    ProductName = new QLabel(QStringLiteral("Марел Tavrix  Клиент-Сервер"));
    Version = new QLabel(AboutVersionText(QCoreApplication::applicationVersion()));
    Server = new QLabel(AboutServerText(Config().serverEdition));
    auto *ok = new QPushButton(QStringLiteral("OK"));
    auto *layout = new QVBoxLayout(this);
    for (QWidget *w : std::initializer_list<QWidget *>{ProductName, Version, Server, ok})
        layout->addWidget(w);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// --- calendar ----------------------------------------------------------------

namespace {
QPointer<TCalendarForm> g_calendar;
}

TCalendarForm *OpenCalendar()
{
    return g_calendar;
}

TCalendarForm::TCalendarForm(QWidget *parent) : TMarelChild(parent)
{
    setObjectName(QStringLiteral("CalendarForm"));
    g_calendar = this;
    auto *body = new QWidget;
    Calendar1 = new QCalendarWidget;
    Calendar1->setFirstDayOfWeek(Qt::Monday);
    auto *buttons = new QVBoxLayout;
    const std::pair<const char *, void (TCalendarForm::*)()> hints[] = {
        {"Выход", nullptr},
        {"Текущая дата", &TCalendarForm::SpeedButton7Click},
        {"Месяц вперед", &TCalendarForm::SpeedButton2Click},
        {"Месяц назад", &TCalendarForm::SpeedButton3Click},
        {"Год вперед", &TCalendarForm::SpeedButton4Click},
        {"Год назад", &TCalendarForm::SpeedButton5Click},
        {"занести  день", &TCalendarForm::SpeedButton6Click},
    };
    for (const auto &[hint, handler] : hints) {
        auto *b = new QToolButton;
        b->setToolTip(QString::fromUtf8(hint));
        b->setText(QString::fromUtf8(hint).left(1));
        buttons->addWidget(b);
        if (handler)
            connect(b, &QToolButton::clicked, this, handler);
        else
            connect(b, &QToolButton::clicked, this, &QWidget::close);
    }
    buttons->addStretch();
    auto *layout = new QHBoxLayout(body);
    layout->addWidget(Calendar1, 1);
    layout->addLayout(buttons);
    setWidget(body);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(CalendarCreateCaption(Date()));
}

TCalendarForm::~TCalendarForm()
{
    if (g_calendar == this)
        g_calendar = nullptr;
}

QDate TCalendarForm::Date() const
{
    return Calendar1->selectedDate();
}

void TCalendarForm::moveTo(const QDate &date)
{
    Calendar1->setSelectedDate(date);
    Calendar1->setCurrentPage(date.year(), date.month());
    setWindowTitle(CalendarButtonCaption(date));
}

void TCalendarForm::SpeedButton7Click() { moveTo(QDate::currentDate()); }
void TCalendarForm::SpeedButton2Click() { moveTo(Date().addMonths(1)); }
void TCalendarForm::SpeedButton3Click() { moveTo(Date().addMonths(-1)); }
void TCalendarForm::SpeedButton4Click() { moveTo(Date().addYears(1)); }
void TCalendarForm::SpeedButton5Click() { moveTo(Date().addYears(-1)); }

void TCalendarForm::SpeedButton6Click()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(Date().toString(QStringLiteral("dd.MM.yyyy")));
}

void TCalendarForm::keyPressEvent(QKeyEvent *event)
{
    const QDate moved = CalendarKeyMove(Date(), event->key(), event->modifiers() & Qt::ControlModifier);
    if (moved != Date()) {
        Calendar1->setSelectedDate(moved);
        Calendar1->setCurrentPage(moved.year(), moved.month());
    } else {
        TMarelChild::keyPressEvent(event);
    }
    setWindowTitle(CalendarKeyCaption(Date()));
}

// --- standard functions -------------------------------------------------------

TfDocStdFunction::TfDocStdFunction(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fDocStdFunction"));
    setWindowTitle(QStringLiteral("Стандартные функции"));
    pc = new QTabWidget;
    auto *first = new QSplitter(Qt::Vertical);
    lbFunc = new QListWidget;
    lbFunc->addItems(StdFunctionNames());
    mComment = new QPlainTextEdit;
    mComment->setReadOnly(true);
    first->addWidget(lbFunc);
    first->addWidget(mComment);
    first->setChildrenCollapsible(false);
    mComment->setMinimumHeight(40);
    pc->addTab(first, QStringLiteral("Без параметров"));

    auto *second = new QWidget;
    lbFuncP = new QListWidget;
    lbFuncP->addItems(StdParamFunctionNames());
    eFunc = new QLineEdit;
    eFunc->setReadOnly(true);
    Panels = new QStackedWidget;
    const auto panel = [this](const QString &label, QWidget *field) {
        auto *p = new QWidget;
        auto *l = new QVBoxLayout(p);
        l->addWidget(new QLabel(label));
        if (field)
            l->addWidget(field);
        l->addStretch();
        Panels->addWidget(p);
        return l;
    };
    ComboBox1 = new QComboBox;
    ComboBox1->addItems(StdOrgFieldNames());
    panel(QStringLiteral("Поле моей организации"), ComboBox1);
    panel(QStringLiteral("Эта функция пока недоступна"), nullptr);
    ComboBox4 = new QComboBox;
    ComboBox4->setEditable(true);
    panel(QStringLiteral("Номер счётчика"), ComboBox4)->addWidget(new QLabel(QStringLiteral("Функция вычисляется при сохранении документа.")));
    ComboBox5 = new QComboBox;
    ComboBox5->addItems(StdSignerNames());
    panel(QStringLiteral("Ответственное лицо"), ComboBox5);
    Panels->hide();
    auto *s = new QHBoxLayout(second);
    s->addWidget(lbFuncP);
    auto *right = new QVBoxLayout;
    right->addWidget(eFunc);
    right->addWidget(Panels);
    s->addLayout(right);
    pc->addTab(second, QStringLiteral("С параметрами"));

    bbOk = new QPushButton(QStringLiteral("Выбрать"));
    bbOk->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("Отменить"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pc);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);

    Comments = StdFunctionComments();
    connect(lbFunc, &QListWidget::itemClicked, this, &TfDocStdFunction::lbFuncClick);
    connect(lbFunc, &QListWidget::itemDoubleClicked, this, &TfDocStdFunction::bbOkClick);
    connect(lbFuncP, &QListWidget::itemClicked, this, &TfDocStdFunction::lbFuncPClick);
    for (QComboBox *c : {ComboBox1, ComboBox4, ComboBox5})
        connect(c, &QComboBox::currentTextChanged, this, [this, c] { ComboChange(c); });
    connect(bbOk, &QPushButton::clicked, this, &TfDocStdFunction::bbOkClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfDocStdFunction::SetWideLayout()
{
    setSizeGripEnabled(true);
    resize(screen() ? screen()->size().width() - 200 : 800, 350);
}

void TfDocStdFunction::lbFuncClick()
{
    const int row = lbFunc->currentRow();
    if (row >= 0 && row < Comments.size())
        mComment->setPlainText(Comments[row]);
}

void TfDocStdFunction::lbFuncPClick()
{
    const int row = lbFuncP->currentRow();
    if (row < 0)
        return;
    eFunc->setText(StdFunctionCall(lbFuncP->item(row)->text()));
    Panels->setCurrentIndex(row);
    Panels->show();
}

void TfDocStdFunction::ComboChange(QComboBox *combo)
{
    if (lbFuncP->currentRow() >= 0)
        eFunc->setText(StdFunctionCall(lbFuncP->currentItem()->text(), combo->currentText()));
}

void TfDocStdFunction::bbOkClick()
{
    ResultText.clear();
    const bool second = !pc.isNull() && pc->currentIndex() == 1;
    if (second)
        ResultText = eFunc->text();
    else if (lbFunc->currentItem() && lbFunc->currentItem()->isSelected())
        ResultText = u'=' + lbFunc->currentItem()->text();
    accept();
}

// --- registration -------------------------------------------------------------

void RegisterSmallDialogs()
{
    RegisterLabelDialogs();
    RegisterMenuOperation(QStringLiteral("TAboutBox"), [](const TMenuCall &call) {
        TAboutBox box(call.form);
        ExecModal(box);
        return QVariant();
    });
    RegisterChildClass(TCalendarForm::staticMetaObject, [] { return new TCalendarForm; });
    RegisterMenuOperation(QStringLiteral("TDm_vArtc"), [](const TMenuCall &call) {
        TDm_vArtc module;
        module.SetParams(call.args.value(0).toString(),
                         QDate::fromString(call.args.value(1).toString(), QStringLiteral("dd.MM.yyyy")));
        QList<int> warehouses;
        for (int i = 0; i < Config().WarehouseCount(); ++i)
            warehouses << Config().GetWarehouseId(i);
        try {
            module.RecalcPrices(GetFreeDatabase(), warehouses);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
            throw mrl::Abort();
        }
        return QVariant();
    });
    // The caller gives the year of the filter's start.
    FilterServices().yearDialog = [](int &year) {
        TSelectDialog dialog(year, MainForm());
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        year = dialog.Year();
        return true;
    };
}

} // namespace tvrx
