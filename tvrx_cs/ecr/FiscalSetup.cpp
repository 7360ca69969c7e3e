/*
 * Builds the printer setup dialog, fills it from the printer and the workstation's variraze.ini,
 * and hands the edited values on through ApplyFiscalSetup. The constructor creates the widgets
 * first and then loads m_state into them; collect reads the widgets back into m_state, and Apply
 * passes that on to be stored. Choosing a driver reloads its hardware page through loadDriverPage.
 * The flag m_state.hardwareChanged tells the storing code that the hardware page was touched.
 * Without a printer the same dialog serves to pick a driver.
 */
#include "tvrx_cs/ecr/FiscalSetup.h"

#include "tvrx_cs/ecr/model/FiscalRegistry.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

TDestIni fiscalSetupIni()
{
    return TDestIni(DestWorkstation, QStringLiteral("/variraze.ini"));
}

// A button's id is its position in items, and that id is the value kept in m_state, so reordering
// the texts changes what a stored number means. For rgOnQuit the buttons are named rgOnQuit0 to
// rgOnQuit2, and checkedId gives 1 for "закрыть смену".
QButtonGroup *fiscalRadioGroup(QWidget *page, QVBoxLayout *layout, const char *name, const QString &title,
                               const QStringList &items)
{
    auto *box = new QGroupBox(title, page);
    box->setObjectName(QLatin1String(name));
    auto *boxLayout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), box);
        b->setObjectName(QLatin1String(name) + QString::number(i));
        group->addButton(b, i);
        boxLayout->addWidget(b);
    }
    layout->addWidget(box);
    return group;
}

QPlainTextEdit *fiscalMemo(QWidget *parent, QVBoxLayout *layout, const char *name, const QString &label)
{
    layout->addWidget(new QLabel(label, parent));
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setMaximumHeight(60);
    layout->addWidget(memo);
    return memo;
}

QStringList fiscalMemoValue(const QPlainTextEdit *memo)
{
    QString text = memo->toPlainText();
    // Splitting an empty string would give a list with one empty line, so an empty memo returns an
    // empty list instead. Blank lines inside the text are kept: "a", a blank line and "b" give
    // three items.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

void fiscalSetChecked(QButtonGroup *group, int id)
{
    // An id that no button has, such as -1, leaves the group as it is; with nothing checked,
    // collect later reads -1 back from checkedId.
    if (QAbstractButton *b = group->button(id))
        b->setChecked(true);
}

} // namespace

TdlgFrSetup::TdlgFrSetup(TFiscalRegistr *fr, const QStringList &drivers, QWidget *parent) : QDialog(parent), m_fr(fr)
{
    setObjectName(QStringLiteral("dlgFrSetup"));
    setWindowTitle(QStringLiteral("Настройка параметров фискального регистратора"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcSetup"));

    auto *actions = new QWidget;
    auto *actionsLayout = new QVBoxLayout(actions);
    m_onAuth = fiscalRadioGroup(actions, actionsLayout, "rgOnAuth", QStringLiteral("При начале смены"),
                                {QStringLiteral("запросить пароль ФР"), QStringLiteral("ввести пароль по умолчанию")});
    m_cashier = fiscalRadioGroup(actions, actionsLayout, "rgCashier", QStringLiteral("Фамилия кассира"),
                                 {QStringLiteral("брать фамилию из \"Подписей на платежных документах\""),
                                  QStringLiteral("брать фамилию зарегистрировавшегося пользователя")});
    m_onQuit = fiscalRadioGroup(actions, actionsLayout, "rgOnQuit", QStringLiteral("При выходе из программы Tavrix"),
                                {QStringLiteral("выдать запрос на закрытие смены"), QStringLiteral("закрыть смену"),
                                 QStringLiteral("не закрывать смену")});
    m_onCashierChange = fiscalRadioGroup(actions, actionsLayout, "grOnCashierChange",
                                         QStringLiteral("При смене фамилии кассира"),
                                         {QStringLiteral("выдать предупреждение и запрос на закрытие смены"),
                                          QStringLiteral("закрыть текущую смену и открыть новую")});
    m_onPrint = fiscalRadioGroup(actions, actionsLayout, "rgOnPrintAction",
                                 QStringLiteral("При печати чека и подкладного документа"),
                                 {QStringLiteral("запрашивать подтверждение"), QStringLiteral("печатать сразу")});
    actionsLayout->addStretch();
    m_pages->addTab(actions, QStringLiteral("Действия"));

    auto *check = new QWidget;
    auto *checkLayout = new QVBoxLayout(check);
    auto *header = new QGroupBox(QStringLiteral("Заголовок чека"), check);
    auto *headerLayout = new QVBoxLayout(header);
    m_addBefore = fiscalMemo(header, headerLayout, "mmCheckAddBefore", QStringLiteral("Дополнительный текст до списка товаров"));
    m_invoice = fiscalMemo(header, headerLayout, "mmCheckInv",
                           QStringLiteral("Текст после фразы \"СЧЕТ №\" (до 30 символдов)"));
    checkLayout->addWidget(header);
    auto *line = new QGroupBox(QStringLiteral("Строка покупки (товара)"), check);
    auto *lineLayout = new QVBoxLayout(line);
    m_artcAdd = fiscalMemo(line, lineLayout, "mmCheckAddArtc", QStringLiteral("Дополнительный текст после строки"));
    checkLayout->addWidget(line);
    auto *total = new QGroupBox(QStringLiteral("Итог чека"), check);
    auto *totalLayout = new QVBoxLayout(total);
    m_addAfter = fiscalMemo(total, totalLayout, "mmCheckAddAfter", QStringLiteral("Дополнительный текст"));
    checkLayout->addWidget(total);
    m_pages->addTab(check, QStringLiteral("Чек"));

    // The hidden tab still counts, so the hardware tab after it gets index 3; the code below keeps
    // the index addTab returned instead of a fixed number.
    const int slip = m_pages->addTab(new QWidget, QStringLiteral("Подкладной документ"));
    m_pages->setTabVisible(slip, false);

    auto *hardware = new QWidget;
    hardware->setObjectName(QStringLiteral("tsHardware"));
    auto *hardwareLayout = new QVBoxLayout(hardware);
    hardwareLayout->addWidget(new QLabel(QStringLiteral("Список найденных, поддерживающихся программой драйверов"), hardware));
    m_drivers = new QComboBox(hardware);
    m_drivers->setObjectName(QStringLiteral("cbDrvList"));
    m_drivers->addItems(drivers);
    hardwareLayout->addWidget(m_drivers);
    m_models = new QStackedWidget(hardware);
    m_models->setObjectName(QStringLiteral("pcModels"));
    // This is index 0 of the stack; the star page added below gets 1 and myStar 2. loadDriverPage
    // switches by these numbers, so the order of the addWidget calls must hold.
    m_models->addWidget(new QWidget); // a driver without a page

    // Builds the rows that both driver pages share and stores the new widgets in the members
    // through the reference parameters. The suffix keeps the object names apart: "Star" gives
    // cbTraceStar and edTraceFileStar.
    const auto tracePage = [this](const char *suffix, QCheckBox *&trace, QLineEdit *&file, QFormLayout *form) {
        trace = new QCheckBox(QStringLiteral("Включить трассировку"));
        trace->setObjectName(QStringLiteral("cbTrace") + QLatin1String(suffix));
        file = new QLineEdit;
        file->setObjectName(QStringLiteral("edTraceFile") + QLatin1String(suffix));
        auto *browse = new QPushButton(QStringLiteral("..."));
        browse->setToolTip(QStringLiteral("Выбор файла трассировки"));
        browse->setFixedWidth(32);
        browse->setObjectName(QStringLiteral("bnTraceFile") + QLatin1String(suffix));
        auto *row = new QHBoxLayout;
        row->addWidget(file);
        row->addWidget(browse);
        form->addRow(trace);
        form->addRow(QStringLiteral("Файл трассировки"), row);
        // The slots below capture this pointer by value, because they run long after the call that
        // built the row has ended.
        QLineEdit *edit = file;
        connect(browse, &QPushButton::clicked, this, [this, edit] { chooseTraceFile(edit); });
        connect(trace, &QCheckBox::toggled, this, [this, edit, browse](bool on) {
            edit->setEnabled(on);
            browse->setEnabled(on);
            markHardware();
        });
        connect(file, &QLineEdit::textChanged, this, &TdlgFrSetup::markHardware);
        auto *test = new QPushButton(QStringLiteral("Тест (Х-отчет)"));
        test->setObjectName(QStringLiteral("bnTest") + QLatin1String(suffix));
        test->setEnabled(m_fr != nullptr);
        connect(test, &QPushButton::clicked, this, &TdlgFrSetup::runTest);
        form->addRow(test);
    };

    auto *star = new QWidget;
    star->setObjectName(QStringLiteral("pgStar"));
    auto *starForm = new QFormLayout(star);
    m_port = new QComboBox(star);
    m_port->setObjectName(QStringLiteral("cbPortNumStar"));
    m_port->addItems({"COM1", "COM2", "COM3", "COM4"});
    m_rate = new QComboBox(star);
    m_rate->setObjectName(QStringLiteral("cbBaudRateStar"));
    m_rate->addItems(FiscalBaudRates());
    starForm->addRow(QStringLiteral("Номер СОМ-порта"), m_port);
    starForm->addRow(QStringLiteral("Скорость"), m_rate);
    tracePage("Star", m_traceStar, m_fileStar, starForm);
    auto *starText = new QLabel(
        QStringLiteral("Фискальный регистратор Азимут Epson ТМ-U950 РФ и регистраторы модельного ряда \"Star\""));
    starText->setWordWrap(true);
    starForm->addRow(starText);
    m_models->addWidget(star);

    auto *myStar = new QWidget;
    myStar->setObjectName(QStringLiteral("pgMyStar"));
    auto *myStarForm = new QFormLayout(myStar);
    tracePage("MyStar", m_traceMyStar, m_fileMyStar, myStarForm);
    myStarForm->addRow(new QLabel(QStringLiteral("Иммитатор фискального регистратора модельного ряда \"Star\"")));
    m_models->addWidget(myStar);
    hardwareLayout->addWidget(m_models);
    hardwareLayout->addStretch();
    const int hardwareTab = m_pages->addTab(hardware, QStringLiteral("Аппаратура"));

    // Connected after the boxes were filled, so adding the items above does not count as a
    // hardware change.
    connect(m_port, &QComboBox::currentIndexChanged, this, &TdlgFrSetup::markHardware);
    connect(m_rate, &QComboBox::currentIndexChanged, this, &TdlgFrSetup::markHardware);
    // The change is marked before the page is loaded because loadDriverPage returns at once for a
    // driver with no page, and that choice has to count as well.
    connect(m_drivers, &QComboBox::currentTextChanged, this, [this](const QString &driver) {
        markHardware();
        loadDriverPage(driver);
    });

    auto *apply = new QPushButton(QStringLiteral("Применить"));
    apply->setObjectName(QStringLiteral("bnApply"));
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("bnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отказ"));
    cancel->setObjectName(QStringLiteral("bnCancel"));
    connect(apply, &QPushButton::clicked, this, &TdlgFrSetup::Apply);
    connect(ok, &QPushButton::clicked, this, [this] {
        // A refusal keeps the dialog open with the entries as typed, so the user can correct them
        // and try again.
        if (Apply())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // Loading: the printer's values, then the page of its driver.
    const TDestIni ini = fiscalSetupIni();
    const QString stored = ReadFiscalSettings(ini).dllName;
    m_state = LoadFiscalSetup(fr, ini, stored);
    fiscalSetChecked(m_onAuth, m_state.onAuth);
    fiscalSetChecked(m_cashier, m_state.cashier);
    fiscalSetChecked(m_onQuit, m_state.onQuit);
    fiscalSetChecked(m_onCashierChange, m_state.onCashierChange);
    fiscalSetChecked(m_onPrint, m_state.onPrintAction);
    // Memo texts are kept as lists of lines, joined here with the same character that
    // fiscalMemoValue splits on.
    m_addBefore->setPlainText(m_state.addBefore.join(QLatin1Char('\n')));
    m_invoice->setPlainText(m_state.invoice.join(QLatin1Char('\n')));
    m_artcAdd->setPlainText(m_state.artcAdd.join(QLatin1Char('\n')));
    m_addAfter->setPlainText(m_state.addAfter.join(QLatin1Char('\n')));
    int index = -1;
    // Names are compared without regard to case, as the spelling in the settings may differ from
    // the list's. If nothing matches, index stays -1.
    for (int i = 0; i < m_drivers->count(); ++i)
        if (m_drivers->itemText(i).compare(m_state.driver, Qt::CaseInsensitive) == 0)
            index = i;
    if (index < 0 && !fr && m_drivers->count() > 0)
        index = 0; // nothing usable is configured: offer the first one found
    // The signal is held back so that the driver page is loaded once, by the call below;
    // setCurrentIndex would not signal at all if the index were already current. An index of -1
    // clears the choice and makes currentText empty.
    m_drivers->blockSignals(true);
    m_drivers->setCurrentIndex(index);
    m_drivers->blockSignals(false);
    m_state.driver = m_drivers->currentText();
    loadDriverPage(m_state.driver);
    // Filling the widgets may already have set the flag through markHardware; here it gets its
    // starting value. It is true for a driver with a page, so Apply reports the hardware as
    // changed even if the user touched nothing.
    m_state.hardwareChanged = HasFiscalDriverPage(m_state.driver);

    if (fr) {
        m_pages->setCurrentIndex(0);
    } else {
        for (int i = 0; i < m_pages->count(); ++i)
            m_pages->setTabEnabled(i, i == hardwareTab);
        m_pages->setCurrentIndex(hardwareTab);
    }
}

void TdlgFrSetup::markHardware()
{
    // Nothing is compared: putting a value back to what it was still counts as a change.
    m_state.hardwareChanged = true;
}

// Fills the driver's page from the ini file, so entries not yet applied on that page are replaced
// by the stored ones.
void TdlgFrSetup::loadDriverPage(const QString &driver)
{
    if (!HasFiscalDriverPage(driver))
        return; // no page changes and nothing is read
    const TFiscalDriverPage page = LoadFiscalDriverPage(fiscalSetupIni(), driver);
    const bool star = FiscalDriverHasPort(driver);
    m_models->setCurrentIndex(star ? 1 : 2);
    QCheckBox *trace = star ? m_traceStar : m_traceMyStar;
    QLineEdit *file = star ? m_fileStar : m_fileMyStar;
    if (star) {
        m_port->setCurrentIndex(page.portItem);
        // An empty stored rate keeps rate at -1, which leaves the box without a choice. A missing
        // one is appended: in a list of n items it gets index n, which is count() - 1 after the
        // insertion.
        int rate = m_rate->findText(page.rate);
        if (rate < 0 && !page.rate.isEmpty()) {
            // A stored rate the list lacks is shown, so Apply keeps it.
            m_rate->addItem(page.rate);
            rate = m_rate->count() - 1;
        }
        m_rate->setCurrentIndex(rate);
    }
    // The toggled signal comes only with a change of state, so the opposite value is set first to
    // make the second call a real change. An unchecked box with traced false goes on and then off,
    // and the off disables the file field and its browse button, which start enabled.
    trace->setChecked(!page.traced); // the toggle sets the edits' state
    trace->setChecked(page.traced);
    file->setText(page.traceFile);
    markHardware();
}

void TdlgFrSetup::collect()
{
    m_state.onAuth = m_onAuth->checkedId();
    m_state.cashier = m_cashier->checkedId();
    m_state.onQuit = m_onQuit->checkedId();
    m_state.onCashierChange = m_onCashierChange->checkedId();
    m_state.onPrintAction = m_onPrint->checkedId();
    m_state.addBefore = fiscalMemoValue(m_addBefore);
    m_state.invoice = fiscalMemoValue(m_invoice);
    m_state.artcAdd = fiscalMemoValue(m_artcAdd);
    m_state.addAfter = fiscalMemoValue(m_addAfter);
    m_state.driver = m_drivers->currentText();
    // Must follow the reading of the driver's name above, since the name decides which page's
    // trace widgets are read. Port and rate come from the star page whatever the driver is.
    const bool star = FiscalDriverHasPort(m_state.driver);
    m_state.page.portItem = m_port->currentIndex();
    m_state.page.rate = m_rate->currentText();
    m_state.page.traced = (star ? m_traceStar : m_traceMyStar)->isChecked();
    m_state.page.traceFile = (star ? m_fileStar : m_fileMyStar)->text();
}

bool TdlgFrSetup::Apply()
{
    collect();
    // An Abort ends the attempt without a message and an Error shows its text; both fall through
    // to return false, which keeps OK from closing the dialog.
    try {
        TDestIni ini = fiscalSetupIni();
        // m_fr may be null here, when just the driver is being chosen; the function passed last
        // shows the notices that come up while storing.
        ApplyFiscalSetup(m_fr, m_state, ini, [](const QString &text) { ShowInfo(text); });
        return true;
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    return false;
}

void TdlgFrSetup::runTest()
{
    if (!m_fr)
        return;
    try {
        // The report is asked for with a shift open, so a closed one is opened first. The test
        // uses the printer the dialog was given, not the entries on the page or the driver picked
        // in the list.
        if (!m_fr->ShiftOpen())
            m_fr->OpenNewShift();
        m_fr->XReport();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void TdlgFrSetup::chooseTraceFile(QLineEdit *edit)
{
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Выберите файл журнала трассировки обмена с ФР"), edit->text());
    // Cancelling the file dialog returns an empty string, so the old name stays. A new name set
    // here reaches markHardware through textChanged.
    if (!file.isEmpty())
        edit->setText(file);
}

void ShowFiscalSetup(QWidget *parent)
{
    TFiscalRegistr *fr = nullptr;
    try {
        // A printer object of another type makes the cast give null, the same as having no
        // printer: the dialog then opens on the hardware tab alone.
        fr = dynamic_cast<TFiscalRegistr *>(GetFiscalRegistr());
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &) {
        // No printer: the dialog still lets the user choose another driver.
    }
    TdlgFrSetup dialog(fr, GetFiscalRegistrList(), parent);
    ExecModal(dialog);
}

} // namespace tvrx
