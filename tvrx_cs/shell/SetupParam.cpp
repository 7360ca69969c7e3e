/*
 * Loads, shows and stores the program's parameters, and keeps the closing dates of the warehouses.
 * TSetupParamValues::Load gathers the values from the running settings, the workstation and shared
 * configuration and the reservation service; the dialog copies them into its controls, and OK
 * collects them again and calls Store. Some controls act at once, outside that cycle: the menu
 * language, network messages, fonts and closing dates, so Cancel does not take them back.
 * TClosedPeriodList reads and writes the closing dates, and its page loads them only when first
 * opened. Each page is shown only if the user's rights allow it.
 */
#include "tvrx_cs/shell/SetupParam.h"

#include "client/ClientSession.h"

#include "tvrx_cs/core/model/ClosedPeriod.h"

#include "platform/db/Procedure.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Db.h"
#include "platform/print/ReportPrinter.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/FontSettings.h"
#include "clientui/GridPrint.h"
#include "client/MarelIni.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "client/MailSlot.h"
#include "client/MailSlotThread.h"
#include "tvrx_cs/shell/MenuSetup.h"
#include "tvrx_cs/shell/ReportMenus.h"
#include "client/ModuleServices.h"
#include "tvrx_cs/core/model/ProgramFlags.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

namespace {

// Load and Store both use this section, so a key renamed in one must be renamed in the other. The
// two font sections below are shared settings, not workstation ones.
const QString kCommon = QStringLiteral("Common");
const QString kFontTitle = QStringLiteral("common:FONT-TITLE");
const QString kFontColumn = QStringLiteral("common:FONT-COLUMN");

TSaveConfig workstation(const QString &section)
{
    return TSaveConfig::Create(DestWorkstation, section);
}

void writeDbConfigBool(const QString &section, const QString &key, bool value)
{
    // An installed hook replaces the write completely. Otherwise the value goes to the shared
    // storage table, where TSessionSteps::ReadDbConfigBool also looks, and is flushed explicitly.
    const TSetupParamServices &services = SetupParamServices();
    if (services.writeDbConfigBool) {
        services.writeDbConfigBool(section, key, value);
        return;
    }
    TSaveConfig config = TSaveConfig::CreateStorage(DestShared, StorageTable, section);
    config.WriteBool(key, value);
    config.Flush();
}

bool isExcelInstalled()
{
    // An installed test decides. Without one, Excel counts as present when the Excel export of the
    // grid printing has been connected.
    const TSetupParamServices &services = SetupParamServices();
    return services.isExcelInstalled ? services.isExcelInstalled()
                                     : bool(GridPrintServices().exportDataSetToExcel);
}

// The printing page needs no right at all, which makes it the page to fall back on. Every other
// page needs OPENSETPRINT, and the closed period page needs OPENSETCLOSE as well. A user with
// OPENSETPRINT alone therefore sees all pages but the closed period one.
bool pageAllowed(int page)
{
    IStartupSteps &steps = StartupSteps();
    if (page != TSetupParam::PagePrinting && !steps.IsFunctionAllowed(QStringLiteral("OPENSETPRINT")))
        return false;
    return page != TSetupParam::PageClosedPeriod || steps.IsFunctionAllowed(QStringLiteral("OPENSETCLOSE"));
}

QCheckBox *addCheck(QLayout *layout, const char *name, const QString &caption)
{
    // The box is created without a parent; the layout hands it to the widget it is set on, which
    // then owns and deletes it.
    auto *box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

QSpinBox *spin(const char *name, int low, int high)
{
    auto *box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    // The range also limits values set from code: 9000 put into a 1 to 6000 box shows as 6000, and
    // that is what values() reads back.
    box->setRange(low, high);
    return box;
}

QLineEdit *lineEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// An open period shows no date.
QString dateText(const QDate &date)
{
    // The empty text works both ways: editClosingDate turns an emptied input back into an invalid
    // date, which opens the period.
    return date.isValid() ? FormatDateText(date) : QString();
}

// The closing question of every row stays off while the guard lives.
class ConfirmationOff {
public:
    // SetClosingDate looks at this flag before asking. The destructor also runs when a row throws,
    // so the question comes back on after a failed run too.
    ConfirmationOff() { ProgramSettings().confirmClosedPeriod = false; }
    ~ConfirmationOff() { ProgramSettings().confirmClosedPeriod = true; }
    // Not copyable, since the end of a copy's life would turn the question on again while the
    // first guard is still in use.
    ConfirmationOff(const ConfirmationOff &) = delete;
    ConfirmationOff &operator=(const ConfirmationOff &) = delete;
};

// Runs a step of the dialog; its error is shown and the dialog goes on.
void showingErrors(const std::function<void()> &step)
{
    // Abort is caught first and dropped without a message: SetClosingDate throws it when the user
    // declines, and the user already knows that. Other mrl errors are shown. Exceptions of other
    // types pass through to the caller.
    try {
        step();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

} // namespace

TSetupParamServices &SetupParamServices()
{
    // The hooks are held by the current client session, so they have to be set for each session.
    return TClientSession::Current().Part<TSetupParamServices>();
}

// ---- values ----------------------------------------------------------------------------

TSetupParamValues TSetupParamValues::Load()
{
    // Fields that are not assigned below keep the defaults of TSetupParamValues. The result is a
    // copy, so changing it does not touch the running settings until Store.
    TSetupParamValues v;
    const TProgramSettings &settings = ProgramSettings();
    v.common = settings.common;
    v.printer = settings.printer;
    // The reservation service knows the real state, so it overrides the stored setting; without a
    // service the option is off. The wait time is read only when bit 1 of the features is set, and
    // is converted from milliseconds to seconds: 5000 becomes 5.
    v.common.CheckBoxOtpuskNet = HasReservationService() && ReservationService().IsActive();
    if (HasReservationService() && (ReservationService().GetFeatures() & 1))
        v.waitSeconds = ReservationService().GetWaitTime() / 1000;
    // A one-way record: Store writes true here when AllowMinus is on and never writes false, so
    // the box can stay ticked after AllowMinus has been turned off.
    v.AllowMinusYes = TSaveConfig::Create(DestShared, QStringLiteral("TEST")).ReadBool(QStringLiteral("AllowMinusYes"), false);
    v.DOP_RASH_NEW = ProgramFlags().additionalCosts;
    v.ModifDateReest = ProgramFlags().modifyDateRegister;
    v.ModifDateDop = ProgramFlags().modifyDateAdditional;
    v.fixnewbase = settings.fixnewbase;

    const TSaveConfig common = workstation(kCommon);
    // The workstation's own value wins; the main ini file only supplies the default. Store writes
    // both places.
    v.fProfMode = common.ReadBool(QStringLiteral("fProfMode"), ReadMainIniBool(QStringLiteral("server"), QStringLiteral("prof")));
    v.mmrpts = ShowsLocalReports(common);
    v.EXIT_NO_WARNING = common.ReadBool(QStringLiteral("EXIT_NO_WARNING"), false);
    // The value is a position in the printer list, with -1 for no choice made yet.
    v.DefPrinterIndex = workstation(QStringLiteral("Mar_DefPriner")).ReadInteger(QStringLiteral("DefPrinterIndex"), -1);
    v.NumberFormat = workstation(QStringLiteral("ExcelNumber")).ReadBool(QStringLiteral("NumberFormat"), true);
    v.MSExPath = workstation(QStringLiteral("Export")).ReadString(QStringLiteral("MSExPath"), v.MSExPath);
    v.local = workstation(QStringLiteral("Language")).ReadBool(QStringLiteral("local"), false);
    v.usesqltable = workstation(QStringLiteral("tblcfg")).ReadBool(QStringLiteral("usesqltable"), false);
    return v;
}

void TSetupParamValues::Store(const QStringList &printers) const
{
    // The running settings change first, then the workstation files, and the shared flags near the
    // end. The steps are not undone together: after an exception those already done stay in force.
    // The printers argument must be the list in which DefPrinterIndex was chosen. Fields such as
    // ManyDoc are handed to the running settings but not written to a section here.
    TProgramSettings &settings = ProgramSettings();
    settings.common = common;
    PublishStockTestSettings(common);
    settings.printer = printer;
    GridPrintMethod = common.Tools_printing;
    // Applies the new polling interval to the open window without a restart. The clamp keeps it
    // between 1 and 6000, so 0 becomes 1; it also makes the cast to quint16 lossless.
    if (TForm512 *form = MainForm())
        form->PollObject().SetInterval(quint16(std::clamp(common.IntervalChange_Auto, 1, 6000)));

    // The number follows from the kind of server now connected, not from anything chosen in the
    // dialog.
    TMarelIni().writeString(QStringLiteral("SERVER"), QStringLiteral("SERVER NUMBER"),
                            Config().serverKind == ServerKindSql6 ? QStringLiteral("6.5") : QStringLiteral("7"));
    // Once allowed, it stays on record.
    if (common.AllowMinus)
        TSaveConfig::Create(DestShared, QStringLiteral("TEST")).WriteBool(QStringLiteral("AllowMinusYes"), true);
    {
        // Kept in a block of its own, so this section object is gone before the same section is
        // opened again further down.
        TSaveConfig section = workstation(kCommon);
        section.WriteBool(QStringLiteral("EXIT_NO_WARNING"), EXIT_NO_WARNING);
        section.WriteBool(QStringLiteral("fixnewbase"), fixnewbase);
        section.WriteBool(QStringLiteral("fProfMode"), fProfMode);
        section.WriteBool(QStringLiteral("mmrpts"), mmrpts);
    }
    // The running settings take both values before the ini file is tried, so the mode applies in
    // this session even if that write fails.
    settings.fixnewbase = fixnewbase;
    settings.fProfMode = fProfMode;
    try {
        TMarelIni().writeBool(QStringLiteral("server"), QStringLiteral("prof"), fProfMode);
    } catch (const mrl::Error &) {
        // The extended dialog is a convenience; the other settings still count.
    }
    workstation(QStringLiteral("Export")).WriteString(QStringLiteral("MSExPath"), MSExPath);
    workstation(QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), usesqltable);
    {
        TSaveConfig section = workstation(kCommon);
        const TCommonSettings &c = common;
        // The elements of such a list must all have one type, which is why strings, booleans and
        // integers are written in separate loops. A new key belongs in the loop of its type.
        for (const auto &[key, value] : {std::pair{"Fileprintplt", c.Fileprintplt},
                                         std::pair{"Fileprintr_p", c.Fileprintr_p},
                                         std::pair{"Fileprintsch", c.Fileprintsch}})
            section.WriteString(QString::fromLatin1(key), value);
        for (const auto &[key, value] : {std::pair{"Change_Auto", c.Change_Auto},
                                         std::pair{"CheckBoxOtpuskNet", c.CheckBoxOtpuskNet},
                                         std::pair{"razdtriad", c.razdtriad}})
            section.WriteBool(QString::fromLatin1(key), value);
        section.WriteInteger(QStringLiteral("IntervalChange_Auto"), c.IntervalChange_Auto);
        for (const auto &[key, value] : {std::pair{"Contrl_Date", c.Contrl_Date},
                                         std::pair{"Contrlr_Date", c.Contrlr_Date},
                                         std::pair{"Contrlp_Date", c.Contrlp_Date}})
            section.WriteInteger(QString::fromLatin1(key), value);
        for (const auto &[key, value] : {std::pair{"YesContrl_Date", c.YesContrl_Date},
                                         std::pair{"YesContrlr_Date", c.YesContrlr_Date},
                                         std::pair{"YesContrlp_Date", c.YesContrlp_Date}})
            section.WriteBool(QString::fromLatin1(key), value);
        for (const auto &[key, value] : {std::pair{"Znak_drb", c.Znak_drb}, std::pair{"Valt_drb", c.Valt_drb},
                                         std::pair{"Colc_drb", c.Colc_drb}, std::pair{"LeftMargin", c.LeftMargin},
                                         std::pair{"RightMargin", c.RightMargin},
                                         std::pair{"TopMargin", c.TopMargin},
                                         std::pair{"BottomMargin", c.BottomMargin}})
            section.WriteInteger(QString::fromLatin1(key), value);
    }
    {
        TSaveConfig section = workstation(QStringLiteral("Printer"));
        SavePrinterSettings(section, printer);
    }
    {
        TSaveConfig section = workstation(kCommon);
        section.WriteBool(QStringLiteral("sa_dostup"), common.sa_dostup);
        section.WriteInteger(QStringLiteral("Lang"), common.Lang);
    }
    if (HasReservationService()) {
        // The service is switched at once and gets the wait back in milliseconds, so 5 seconds are
        // passed as 5000.
        ReservationService().SetActive(common.CheckBoxOtpuskNet);
        ReservationService().SetWaitTime(waitSeconds * 1000);
    }
    // Without printers neither the report printer nor the stored index is touched. Otherwise an
    // index outside the list falls back to the system printer: with three printers, 0 to 2 pick a
    // name, while -1 and 3 give the default. The index itself is stored as it is.
    if (!printers.isEmpty()) {
        const QString chosen = DefPrinterIndex >= 0 && DefPrinterIndex < printers.size()
            ? printers.at(DefPrinterIndex)
            : QPrinterInfo::defaultPrinterName();
        // The hook takes the place of the real report printer when it is set.
        if (SetupParamServices().setReportPrinter)
            SetupParamServices().setReportPrinter(chosen);
        else
            mrl::print::reportPrinter().selectPrinter(chosen);
        workstation(QStringLiteral("Mar_DefPriner")).WriteInteger(QStringLiteral("DefPrinterIndex"), DefPrinterIndex);
    }
    // The write comes before the program flag, so if it throws, the flag keeps its old value. The
    // two date options below follow the same order, with both writes done before either flag
    // changes.
    writeDbConfigBool(QStringLiteral("DOP_RASH"), QStringLiteral("DOP_RASH_NEW"), DOP_RASH_NEW);
    ProgramFlags().additionalCosts = DOP_RASH_NEW;
    writeDbConfigBool(QStringLiteral("ModifDateReest"), QStringLiteral("ModifDateReest"), ModifDateReest);
    writeDbConfigBool(QStringLiteral("ModifDateReest"), QStringLiteral("ModifDateDop"), ModifDateDop);
    ProgramFlags().modifyDateRegister = ModifDateReest;
    ProgramFlags().modifyDateAdditional = ModifDateDop;
    workstation(QStringLiteral("ExcelNumber")).WriteBool(QStringLiteral("NumberFormat"), NumberFormat);
}

// ---- closed period ------------------------------------------------------------------------

TClosedPeriodList::TClosedPeriodList(mrl::db::Database db)
    : m_db(std::move(db))
{
}

mrl::db::Database TClosedPeriodList::connection() const
{
    // A list built without a database takes a free one from the pool for each operation; one built
    // with a database keeps using it.
    return m_db.isNull() ? GetFreeDatabase() : m_db;
}

void TClosedPeriodList::Load()
{
    // Cleared before anything can fail or return early, so rows of an earlier load never remain.
    m_rows.clear();
    const TConfigType &config = Config();
    QString sql = QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD, D_1 FROM SCLAD_R");
    mrl::db::Params params;
    // Without the all-warehouses mode the query is limited to the session's warehouses. Ids 3 and
    // 7 give "WHERE ID_SCLAD IN (:w0,:w1)" with w0 = 3 and w1 = 7.
    if (!config.allWarehouses) {
        QStringList names;
        for (int i = 0; i < config.WarehouseCount(); ++i) {
            names << QStringLiteral(":w%1").arg(i);
            params.insert(QStringLiteral("w%1").arg(i), config.GetWarehouseId(i));
        }
        // No warehouses means no rows; an empty IN () would not be valid SQL.
        if (names.isEmpty())
            return;
        sql += QStringLiteral(" WHERE ID_SCLAD IN (") + names.join(u',') + u')';
    }
    sql += QStringLiteral(" ORDER BY NAME_SCLAD");
    // Held in a variable of its own, so the connection stays available for as long as the query
    // reads from it.
    mrl::db::Database db = connection();
    mrl::db::Query query(db, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bind(it.key(), it.value());
    query.exec();
    // A null D_1 becomes an invalid date, which everywhere in this file means that the period is
    // open. Names are cut to 60 characters.
    while (query.next())
        m_rows << Row{query.value(QStringLiteral("ID_SCLAD")).toInt(),
                      query.value(QStringLiteral("NAME_SCLAD")).toString().left(60),
                      query.value(QStringLiteral("D_1")).toDate()};
}

void TClosedPeriodList::SetClosingDate(int row, const QDate &date)
{
    // The row is a position in the loaded list, not a warehouse number. A position outside the
    // list raises an error before anything is asked or written.
    if (row < 0 || row >= m_rows.size())
        throw mrl::InternalError(QStringLiteral("Нет строки склада %1").arg(row));
    // Declining raises Abort instead of returning, so the caller's remaining steps are skipped
    // too. CloseEverywhere turns this question off because it has asked its own.
    TProgramSettings &settings = ProgramSettings();
    if (settings.confirmClosedPeriod
        && MessageDlg(QStringLiteral("Вы действительно хотите назначить новую дату закрытия периода?"),
                      TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
            != QMessageBox::Ok)
        throw mrl::Abort();
    // An invalid date is sent as a null parameter, which removes the closing date of the
    // warehouse.
    mrl::db::callProcedure(connection(), QStringLiteral("I_SET_CLOSING_DATE"),
                           {{QStringLiteral("id_sclad"), m_rows.at(row).id},
                            {QStringLiteral("date"), date.isValid() ? QVariant(date) : QVariant()}});
    // Updated only after the procedure has succeeded, so the list never shows a date that the
    // server refused.
    m_rows[row].closed = date;
    // For a user without the ClosePeriod right the session's own limit moves as well, but only
    // forward. With the limit at 31 March, closing at 30 April raises it to 30 April, while
    // closing at 28 February or opening the period leaves it.
    if (date.isValid() && date > ClosedPeriodDate()
        && !StartupSteps().IsFunctionAllowed(QStringLiteral("ClosePeriod")))
        ClosedPeriodDate() = date;
}

bool TClosedPeriodList::CloseEverywhere(const QDate &date)
{
    // One question stands for all rows; false means the user declined and nothing was changed.
    if (MessageDlg(QStringLiteral("Закрыть период на всех складах датой ") + date.toString(QStringLiteral("dd-MM-yyyy")),
                   TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    // The guard must outlive the loop. If a row throws, the loop ends there and the rows before it
    // keep their new date.
    const ConfirmationOff quiet;
    for (int row = 0; row < m_rows.size(); ++row)
        SetClosingDate(row, date);
    return true;
}

// ---- the dialog --------------------------------------------------------------------------------

TSetupParam::TSetupParam(QWidget *parent)
    : TMarelSaveDialog(parent)
{
    setObjectName(QStringLiteral("SetupParam"));
    setWindowTitle(QStringLiteral("Настройка параметров склада"));
    setModal(true);
    // The values and the printer list must be ready before the pages are built: the documents page
    // may correct a value, and the printing page fills its combo box from the list.
    m_values = TSetupParamValues::Load();
    m_printers = SetupParamServices().printers ? SetupParamServices().printers()
                                               : QPrinterInfo::availablePrinterNames();

    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("TabbedNotebook1"));
    layout->addWidget(m_pages);
    // While this is set, the handlers of the print method, the language and the network messages
    // return at once. Without it, filling the controls would count as the user's own choice and
    // change the running settings.
    m_filling = true;
    // The order of these calls fixes the tab indexes. SelectPage and pageChanged use the Page
    // constants as tab indexes, so a page inserted here has to be matched there and in the help
    // contexts.
    buildDocumentsPage();
    buildPrintingPage();
    buildNetworkPage();
    buildClosedPeriodPage();
    buildStoragePage();

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    QPushButton *version = buttons->addButton(QStringLiteral("Версия"), QDialogButtonBox::ActionRole);
    // If storing throws an mrl error, it is shown and accept() is not reached, so the dialog stays
    // open with the user's input.
    connect(ok, &QPushButton::clicked, this, [this] { showingErrors([this] { OKBtnClick(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(version, &QPushButton::clicked, this, [] { ShowInfo(Config().GetServerVersion()); });
    QPushButton *help = buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("HelpBtn"));
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(4040); });
    // Passed as a function, not as a number, because pageChanged replaces the context with each
    // page. The help button above keeps to its fixed topic.
    InstallHelpKey(this, [this] { return m_helpContext; });
    layout->addWidget(buttons);

    showValues();
    m_filling = false;
    // Connected only now, because adding the first tab already changes the current index, and the
    // rights check and help context should not react to that.
    connect(m_pages, &QTabWidget::currentChanged, this, &TSetupParam::pageChanged);
    // Opens the first page if the rights allow it, and otherwise the printing page, which is open
    // to everyone.
    SelectPage(pageAllowed(PageDocuments) ? PageDocuments : PagePrinting);
    Loaded();
}

void TSetupParam::buildDocumentsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *terms = new QGroupBox(QStringLiteral("Контрольный срок оплаты в днях"));
    auto *termsLayout = new QGridLayout(terms);
    // The index has one meaning in names, captions and controls: 0 for the invoice, 1 for the
    // outgoing and 2 for the incoming document. showValues() and values() rely on this order, so
    // the arrays must change together.
    static const char *const checkNames[] = {"YesContrl_Date", "YesContrlr_Date", "YesContrlp_Date"};
    static const char *const dayNames[] = {"Contrl_Date", "Contrlr_Date", "Contrlp_Date"};
    const QString captions[] = {QStringLiteral("Счет"), QStringLiteral("Расходная накладная"),
                                QStringLiteral("Приходная накладная")};
    for (int i = 0; i < 3; ++i) {
        m_contrlOn[i] = new QCheckBox(captions[i]);
        m_contrlOn[i]->setObjectName(QString::fromLatin1(checkNames[i]));
        m_contrlDays[i] = spin(dayNames[i], 0, 365);
        termsLayout->addWidget(m_contrlOn[i], i, 0);
        termsLayout->addWidget(m_contrlDays[i], i, 1);
    }
    layout->addWidget(terms);

    auto *stock = new QGroupBox(QStringLiteral("Отпуск по документу при отсутствии товара"));
    auto *stockLayout = new QVBoxLayout(stock);
    m_allowMinus = addCheck(stockLayout, "AllowMinus", QStringLiteral("По накладной"));
    m_allowMinusYes = addCheck(stockLayout, "AllowMinusYes", QStringLiteral("Был разрешен по накладной"));
    // Display only: it shows the record that Store keeps, and the user cannot clear it.
    m_allowMinusYes->setEnabled(false);
    m_allowSchetMinus =
        addCheck(stockLayout, "AllowSchetMinus", QStringLiteral("По счету при отсутствии товара в резерве"));
    layout->addWidget(stock);

    auto *decimals = new QGroupBox(QStringLiteral("Знаков после запятой "));
    auto *decimalsLayout = new QFormLayout(decimals);
    static const char *const decimalNames[] = {"Znak_drb", "Valt_drb", "Colc_drb"};
    const QString decimalCaptions[] = {QStringLiteral("В суммах и ценах"), QStringLiteral("В валют.суммах"),
                                       QStringLiteral("В количествах")};
    for (int i = 0; i < 3; ++i) {
        m_decimals[i] = spin(decimalNames[i], 0, 10);
        decimalsLayout->addRow(decimalCaptions[i], m_decimals[i]);
    }
    layout->addWidget(decimals);
    m_thousands = addCheck(layout, "razdtriad", QStringLiteral("Разделитель триад чисел"));

    layout->addWidget(new QLabel(QStringLiteral("Показ и учет многоскладских документов")));
    m_manyDoc = new QComboBox;
    m_manyDoc->setObjectName(QStringLiteral("ManyDoc"));
    // The position in the list is the stored value, 0 to 2, so entries may not be reordered.
    m_manyDoc->addItems({QStringLiteral("Не показывать"), QStringLiteral("Показывать, если все товары из выбранных складов"),
                         QStringLiteral("Показывать, если хотя бы один товар из выбранных складов")});
    layout->addWidget(m_manyDoc);
    m_markColour = addCheck(layout, "pokazotmet", QStringLiteral("Выделять цветом отмеченные документы"));
    m_additionalCosts = addCheck(layout, "DOP_RASH_NEW", QStringLiteral("Хранить информацию о доп. расходах"));

    auto *modif = new QGroupBox(QStringLiteral("Менять дату и автора коррекции документа"));
    auto *modifLayout = new QVBoxLayout(modif);
    m_modifDateReest = addCheck(modifLayout, "ModifDateReest", QStringLiteral("При коррекции заголовка в реестре"));
    m_modifDateDop =
        addCheck(modifLayout, "ModifDateDop", QStringLiteral("При коррекции дополнительной информации в реестре"));
    layout->addWidget(modif);
    m_fixNewBase = addCheck(layout, "fixnewbase", QStringLiteral("Подтверждение фиксации перехода"));
    m_profMode = addCheck(layout, "fProfMode", QStringLiteral("Расширенный диалог перехода  в др. базу"));
    layout->addStretch();

    // Missing rights disable a control but do not hide it, so the current value stays visible and
    // is stored again unchanged.
    IStartupSteps &steps = StartupSteps();
    m_allowMinus->setEnabled(steps.IsFunctionAllowed(QStringLiteral("AllowMinus")));
    m_allowSchetMinus->setEnabled(steps.IsFunctionAllowed(QStringLiteral("AllowSchetMinus")));
    const bool admin = steps.IsAdministrator();
    m_modifDateReest->setEnabled(admin);
    m_modifDateDop->setEnabled(admin);
    // Additional costs need the table scl_link. Without it the value and the program flag are
    // switched off while the dialog is being built, before OK; the value is corrected here because
    // showValues() reads it later.
    if (steps.TableExists(QStringLiteral("scl_link"))) {
        m_additionalCosts->setEnabled(admin);
    } else {
        m_values.DOP_RASH_NEW = false;
        ProgramFlags().additionalCosts = false;
        m_additionalCosts->setEnabled(false);
    }
    m_pages->addTab(page, QStringLiteral("Документы"));
}

void TSetupParam::buildPrintingPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_printer = new QComboBox;
    m_printer->setObjectName(QStringLiteral("DefPrinterIndex"));
    // Filled from the same list that OKBtnClick() hands to Store, so the combo index and
    // DefPrinterIndex count alike.
    m_printer->addItems(m_printers);
    form->addRow(QStringLiteral("Принтер"), m_printer);
    m_copies = spin("Copier", 0, 50);
    m_copies->setToolTip(QStringLiteral("Если указано 0, то предлагается последнее выбранное значение"));
    form->addRow(QStringLiteral("Число экземпляров кроме печати накладных и счетов"), m_copies);
    m_paperSize = new QComboBox;
    m_paperSize->setObjectName(QStringLiteral("Printer_SIZE"));
    // The position is the stored paper size, from 0 for the Windows setting to 5 for A5;
    // showValues() clamps to this range.
    m_paperSize->addItems({QStringLiteral("Настройка Windows"), QStringLiteral("DL Letter(8.5x11\")"),
                           QStringLiteral("Legal (8.5x14\")"), QStringLiteral("A3"), QStringLiteral("A4"),
                           QStringLiteral("A5")});
    form->addRow(QStringLiteral("Размер листа"), m_paperSize);

    auto *orientation = new QGroupBox(QStringLiteral("Ориентация листа"));
    auto *orientationLayout = new QHBoxLayout(orientation);
    m_portrait = new QRadioButton(QStringLiteral("Книжная"));
    m_portrait->setObjectName(QStringLiteral("Printer_Portret"));
    m_landscape = new QRadioButton(QStringLiteral("Альбомная"));
    m_landscape->setObjectName(QStringLiteral("PrinterLandscape"));
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    layout->addWidget(orientation);

    auto *margins = new QGroupBox(QStringLiteral("Отступ от края, мм"));
    auto *marginsLayout = new QFormLayout(margins);
    static const char *const marginNames[] = {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"};
    const QString marginCaptions[] = {QStringLiteral("Слева"), QStringLiteral("Справа"), QStringLiteral("Сверху"),
                                      QStringLiteral("Снизу")};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = spin(marginNames[i], 0, 150);
        marginsLayout->addRow(marginCaptions[i], m_margins[i]);
    }
    layout->addWidget(margins);

    m_printMethod = new QComboBox;
    m_printMethod->setObjectName(QStringLiteral("Tools_printing"));
    m_printMethod->addItems({QStringLiteral("Стандартные"), QStringLiteral("Excel")});
    auto *methodForm = new QFormLayout;
    methodForm->addRow(QStringLiteral("Способ печати"), m_printMethod);
    layout->addLayout(methodForm);
    m_numberFormat = addCheck(layout, "NumberFormat", QStringLiteral("В Excel - выводить числа как тест"));
    // Only a choice by the user is handled here; after filling, showValues() calls
    // applyPrintMethod() itself.
    connect(m_printMethod, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            applyPrintMethod();
    });

    auto *files = new QFormLayout;
    m_exportPath = lineEdit("MSExPath");
    files->addRow(QStringLiteral("Файл для экспорта в MS EXCEL"), m_exportPath);
    // The order is outgoing and incoming, invoice, payments. showValues() and values() address the
    // fields by these positions.
    static const char *const fileNames[] = {"Fileprintr_p", "Fileprintsch", "Fileprintplt"};
    const QString fileCaptions[] = {QStringLiteral("Расход,приход"), QStringLiteral("Счет"),
                                    QStringLiteral("Платежи")};
    files->addRow(new QLabel(QStringLiteral("Файл печати документа из реестра")));
    for (int i = 0; i < 3; ++i) {
        m_printFiles[i] = lineEdit(fileNames[i]);
        files->addRow(fileCaptions[i], m_printFiles[i]);
    }
    layout->addLayout(files);
    m_myReports =
        addCheck(layout, "mmrpts", QStringLiteral("Генерируемые отчеты в пункте \"Мои отчеты\" главного меню"));

    auto *spell = new QGroupBox(QStringLiteral("Язык в генераторе отчётов"));
    spell->setObjectName(QStringLiteral("GroupSpell"));
    auto *spellLayout = new QVBoxLayout(spell);
    // Always disabled: the box shows the stored value, and the whole group appears only when the
    // language file exists in the program folder.
    m_localSpell = addCheck(spellLayout, "local", QStringLiteral("Из внешнего файла  LANG\\NUMSPELL.INI "));
    m_localSpell->setEnabled(false);
    spell->setVisible(QFileInfo::exists(mrl::folders::programFolder() + QStringLiteral("Lang/NUMSPELL.INI")));
    layout->addWidget(spell);

    m_language = new QComboBox;
    m_language->setObjectName(QStringLiteral("Lang"));
    m_language->addItems({QStringLiteral("Русский"), QStringLiteral("Английский")});
    auto *languageForm = new QFormLayout;
    languageForm->addRow(QStringLiteral("Язык главного меню"), m_language);
    layout->addLayout(languageForm);
    // An index below 0 means that nothing is selected and is ignored. The language goes into the
    // running settings as well as the dialog's values, and the menu changes through the hook if
    // one is installed. Cancel leaves the new language in force.
    connect(m_language, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || index < 0)
            return;
        // Acts at once; OK stores it.
        ProgramSettings().common.Lang = index;
        m_values.common.Lang = index;
        if (MenuSetupServices().setMenuLanguage)
            MenuSetupServices().setMenuLanguage(index);
    });

    auto *fonts = new QHBoxLayout;
    for (const auto &[caption, section] : {std::pair{QStringLiteral("Шрифт загл."), kFontTitle},
                                           std::pair{QStringLiteral("Шрифт табл."), kFontColumn}}) {
        auto *button = new QPushButton(caption);
        // The section name is captured by value, because the list of pairs is gone by the time the
        // button is pressed.
        connect(button, &QPushButton::clicked, this, [this, section] { chooseFont(section); });
        fonts->addWidget(button);
    }
    auto *defaults = new QPushButton(QStringLiteral("По умолчанию"));
    defaults->setObjectName(QStringLiteral("FontDefaults"));
    // Erases both shared font sections at once, without a question and without waiting for OK.
    connect(defaults, &QPushButton::clicked, this, [] {
        for (const QString &section : {kFontTitle, kFontColumn})
            TSaveConfig::Create(DestShared, section).EraseSection();
    });
    fonts->addWidget(defaults);
    layout->addLayout(fonts);
    layout->addStretch();
    m_pages->addTab(page, QStringLiteral("Печать и экспорт"));
}

void TSetupParam::buildNetworkPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_sendAuto = addCheck(layout, "Send_Auto", QStringLiteral("Рассылать сообщения в сети"));
    // Switches the mail slot of the open main window at once. An error from the mail slot is shown
    // here and goes no further, and the setting keeps the state of the box.
    connect(m_sendAuto, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling)
            return;
        // Acts at once; the main window writes it at exit.
        ProgramSettings().common.Send_Auto = on;
        m_values.common.Send_Auto = on;
        if (TForm512 *form = MainForm()) {
            try {
                form->MailSlot().SetActive(on);
            } catch (const mrl::Error &e) {
                ShowError(e.message());
            }
        }
    });
    m_reservation = addCheck(layout, "CheckBoxOtpuskNet",
                             QStringLiteral("Учет резервирования товаров на других сетевых местах при вводе "
                                            "расход.накл."));
    m_reservation->setEnabled(HasReservationService());
    m_wait = spin("WaitTime", 0, 1000);
    auto *waitForm = new QFormLayout;
    waitForm->addRow(QStringLiteral("Ожидание, с"), m_wait);
    layout->addLayout(waitForm);
    // The same feature bit that Load checks decides whether a wait time can be set. The label has
    // to be hidden separately, because hiding a field does not hide its label in the form layout.
    const bool hasWait = HasReservationService() && (ReservationService().GetFeatures() & 1);
    m_wait->setVisible(hasWait);
    if (QWidget *label = waitForm->labelForField(m_wait))
        label->setVisible(hasWait);

    m_saAccess = addCheck(layout, "sa_dostup",
                          QStringLiteral("Настройка уровня доступа только по паролю системного администратора"));
    m_saAccess->setEnabled(StartupSteps().IsAdministrator());
    m_exitNoWarning =
        addCheck(layout, "EXIT_NO_WARNING", QStringLiteral("Отсутствие развернутого предупреждения на выходе"));

    auto *refresh = new QGroupBox(QStringLiteral("Обновление таблиц"));
    auto *refreshLayout = new QVBoxLayout(refresh);
    m_changeAuto = addCheck(refreshLayout, "Change_Auto", QStringLiteral("Обновлять автоматически"));
    // The same limits as the clamp in Store, so a value entered here reaches the polling
    // unchanged.
    m_interval = spin("IntervalChange_Auto", 1, 6000);
    auto *intervalForm = new QFormLayout;
    intervalForm->addRow(QStringLiteral("Интервал, сек"), m_interval);
    refreshLayout->addLayout(intervalForm);
    m_changeReturn = addCheck(refreshLayout, "Change_vozvrat", QStringLiteral("Возврат к текущей позиции"));
    m_openLast = addCheck(refreshLayout, "OPEN_LAST", QStringLiteral("На последнюю строку реестра"));
    m_eventDoc = addCheck(refreshLayout, "bEventDoc", QStringLiteral("Обновление реестров"));
    m_eventSpr = addCheck(refreshLayout, "bEventSpr", QStringLiteral("Обновление справочников"));
    layout->addWidget(refresh);

    auto *columns = new QGroupBox(QStringLiteral("Настройка колонок"));
    auto *columnsLayout = new QHBoxLayout(columns);
    auto *onClient = new QRadioButton(QStringLiteral("На клиенте"));
    m_columnsOnServer = new QRadioButton(QStringLiteral("На сервере"));
    m_columnsOnServer->setObjectName(QStringLiteral("usesqltable"));
    // Checked as the starting state. showValues() only sets the server button, so with usesqltable
    // off neither button would be marked without this line. Sharing one parent makes the two
    // exclusive.
    onClient->setChecked(true);
    columnsLayout->addWidget(onClient);
    columnsLayout->addWidget(m_columnsOnServer);
    layout->addWidget(columns);
    layout->addStretch();
    m_pages->addTab(page, QStringLiteral("Работа в сети и резервирование"));
}

void TSetupParam::buildClosedPeriodPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_closedGrid = new QTableWidget(0, 3, page);
    m_closedGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_closedGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Имя склада"), QStringLiteral("Дата закрытия периода"), QStringLiteral("N склада")});
    // Cells are not edited in place; a double click opens an input box, so every change of date
    // goes through SetClosingDate.
    m_closedGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_closedGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(m_closedGrid, &QTableWidget::cellDoubleClicked, this, &TSetupParam::editClosingDate);
    layout->addWidget(m_closedGrid);

    auto *buttons = new QHBoxLayout;
    auto *open = new QPushButton(QStringLiteral("Открыть период"));
    connect(open, &QPushButton::clicked, this, [this] {
        // The grid row is used directly as a position in the loaded list. This holds because the
        // grid is filled in list order and is never sorted; -1 means no row is current.
        const int row = m_closedGrid->currentRow();
        if (row < 0)
            return;
        showingErrors([&] { m_closedPeriod.OpenPeriod(row); });
        fillClosedPeriodGrid();
    });
    m_closeDate = new QDateEdit(QDate::currentDate());
    m_closeDate->setObjectName(QStringLiteral("DateClose"));
    m_closeDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_closeDate->setCalendarPopup(true);
    auto *everywhere = new QPushButton(QStringLiteral("Закрыть везде"));
    everywhere->setToolTip(QStringLiteral("Закрыть период на всех складах"));
    connect(everywhere, &QPushButton::clicked, this, [this] {
        showingErrors([this] { m_closedPeriod.CloseEverywhere(m_closeDate->date()); });
        // Refilled after a refusal or an error too, so the grid shows exactly the rows whose date
        // was changed.
        fillClosedPeriodGrid();
    });
    buttons->addWidget(open);
    buttons->addStretch();
    buttons->addWidget(m_closeDate);
    buttons->addWidget(everywhere);
    layout->addLayout(buttons);
    m_pages->addTab(page, QStringLiteral("Закрытие периода"));
}

void TSetupParam::buildStoragePage()
{
    auto *page = new QWidget;
    auto *layout = new QFormLayout(page);
    const QStringList actions = {
        QStringLiteral("Не предоставлять диалог для распределения товаров автоматически"),
        QStringLiteral("Предоставлять диалог для распределения товаров по местам хранения"),
        QStringLiteral("Использовать заданный метод распределения без просмотра результатов"),
        QStringLiteral("Использовать заданный метод распределения c просмотром результатов"),
        QStringLiteral("Добавить в очередь для отложенного распределения"),
    };
    auto *receipt = new QComboBox;
    receipt->addItems(actions);
    layout->addRow(QStringLiteral("Приход"), receipt);
    auto *issue = new QComboBox;
    issue->setObjectName(QStringLiteral("IssueAction"));
    issue->addItems(actions);
    layout->addRow(QStringLiteral("Расход"), issue);
    m_issueStateLabel = new QLabel(QStringLiteral("Состояние РАСХОДНОЙ НАКЛАДНОЙ после создания:"));
    m_issueStateLabel->setObjectName(QStringLiteral("IssueStateLabel"));
    layout->addRow(m_issueStateLabel);
    // Connected after the entries were added, so the label starts visible, matching the first
    // entry. It is hidden as soon as another action is chosen.
    connect(issue, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_issueStateLabel->setVisible(index == 0); });
    m_pages->addTab(page, QStringLiteral("Хранение"));
}

void TSetupParam::showValues()
{
    // Copies the loaded values into the controls. It must run while m_filling is set, and after
    // all pages are built, since it reaches controls on every page but the last two.
    const TSetupParamValues &v = m_values;
    const TCommonSettings &c = v.common;
    const bool on[] = {c.YesContrl_Date, c.YesContrlr_Date, c.YesContrlp_Date};
    const int days[] = {c.Contrl_Date, c.Contrlr_Date, c.Contrlp_Date};
    for (int i = 0; i < 3; ++i) {
        m_contrlOn[i]->setChecked(on[i]);
        m_contrlDays[i]->setValue(days[i]);
    }
    m_allowMinus->setChecked(c.AllowMinus);
    m_allowMinusYes->setChecked(v.AllowMinusYes);
    m_allowSchetMinus->setChecked(c.AllowSchetMinus);
    const int decimals[] = {c.Znak_drb, c.Valt_drb, c.Colc_drb};
    for (int i = 0; i < 3; ++i)
        m_decimals[i]->setValue(decimals[i]);
    m_thousands->setChecked(c.razdtriad);
    m_manyDoc->setCurrentIndex(std::clamp(c.ManyDoc, 0, 2));
    m_markColour->setChecked(c.pokazotmet);
    m_additionalCosts->setChecked(v.DOP_RASH_NEW);
    m_modifDateReest->setChecked(v.ModifDateReest);
    m_modifDateDop->setChecked(v.ModifDateDop);
    m_fixNewBase->setChecked(v.fixnewbase);
    m_profMode->setChecked(v.fProfMode);

    if (!m_printers.isEmpty()) {
        // The system printer is preselected, or the first one if the system printer is not in the
        // list (indexOf gives -1, raised to 0). A stored index then replaces it if it still fits:
        // with three printers a stored 2 is taken, a stored 5 is ignored.
        const qsizetype system = m_printers.indexOf(QPrinterInfo::defaultPrinterName());
        m_printer->setCurrentIndex(int(std::max<qsizetype>(system, 0)));
        if (v.DefPrinterIndex != -1 && v.DefPrinterIndex < m_printers.size() && v.DefPrinterIndex >= 0)
            m_printer->setCurrentIndex(v.DefPrinterIndex);
    }
    m_copies->setValue(v.printer.Copier);
    m_paperSize->setCurrentIndex(std::clamp(v.printer.Printer_SIZE, 0, 5));
    (v.printer.Printer_Portret ? m_portrait : m_landscape)->setChecked(true);
    const int margins[] = {c.LeftMargin, c.RightMargin, c.TopMargin, c.BottomMargin};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    // Any positive stored method selects Excel; zero and negative values select standard printing.
    m_printMethod->setCurrentIndex(c.Tools_printing > 0 ? 1 : 0);
    // Called directly, since the combo box handler ignores changes made during filling.
    applyPrintMethod();
    m_exportPath->setText(v.MSExPath);
    m_printFiles[0]->setText(c.Fileprintr_p);
    m_printFiles[1]->setText(c.Fileprintsch);
    m_printFiles[2]->setText(c.Fileprintplt);
    m_myReports->setChecked(v.mmrpts);
    m_localSpell->setChecked(v.local);
    m_language->setCurrentIndex(std::clamp(c.Lang, 0, 1));

    m_sendAuto->setChecked(c.Send_Auto);
    m_reservation->setChecked(c.CheckBoxOtpuskNet);
    m_wait->setValue(v.waitSeconds);
    m_saAccess->setChecked(c.sa_dostup);
    m_exitNoWarning->setChecked(v.EXIT_NO_WARNING);
    m_changeAuto->setChecked(c.Change_Auto);
    m_interval->setValue(c.IntervalChange_Auto);
    m_changeReturn->setChecked(c.Change_vozvrat);
    m_openLast->setChecked(c.OPEN_LAST);
    m_eventDoc->setChecked(c.bEventDoc);
    m_eventSpr->setChecked(c.bEventSpr);
    m_columnsOnServer->setChecked(v.usesqltable);
}

void TSetupParam::applyPrintMethod()
{
    // Brings the print method and the number option in line with the presence of Excel. If Excel
    // is absent, the choice is locked and set back to standard printing, in the running settings
    // as well, without waiting for OK.
    const bool excel = isExcelInstalled();
    m_printMethod->setEnabled(excel);
    if (!excel && m_printMethod->currentIndex() != 0) {
        // The flag keeps setCurrentIndex from calling this method again through the combo box
        // handler. The old state is put back afterwards, because the method also runs while the
        // dialog is being filled.
        const bool filling = std::exchange(m_filling, true);
        m_printMethod->setCurrentIndex(0);
        m_filling = filling;
        ProgramSettings().common.Tools_printing = 0;
        m_values.common.Tools_printing = 0;
    }
    const bool excelChosen = excel && m_printMethod->currentIndex() == 1;
    m_numberFormat->setEnabled(excelChosen);
    m_numberFormat->setChecked(excelChosen && m_values.NumberFormat);
}

TSetupParamValues TSetupParam::values() const
{
    // Starts from the loaded values, so fields without an assignment below, such as AllowMinusYes
    // and local, pass through unchanged. Neither the controls nor m_values are altered.
    TSetupParamValues v = m_values;
    TCommonSettings &c = v.common;
    c.YesContrl_Date = m_contrlOn[0]->isChecked();
    c.YesContrlr_Date = m_contrlOn[1]->isChecked();
    c.YesContrlp_Date = m_contrlOn[2]->isChecked();
    c.Contrl_Date = m_contrlDays[0]->value();
    c.Contrlr_Date = m_contrlDays[1]->value();
    c.Contrlp_Date = m_contrlDays[2]->value();
    c.AllowMinus = m_allowMinus->isChecked();
    c.AllowSchetMinus = m_allowSchetMinus->isChecked();
    c.Znak_drb = m_decimals[0]->value();
    c.Valt_drb = m_decimals[1]->value();
    c.Colc_drb = m_decimals[2]->value();
    c.razdtriad = m_thousands->isChecked();
    c.ManyDoc = m_manyDoc->currentIndex();
    c.pokazotmet = m_markColour->isChecked();
    v.DOP_RASH_NEW = m_additionalCosts->isChecked();
    v.ModifDateReest = m_modifDateReest->isChecked();
    v.ModifDateDop = m_modifDateDop->isChecked();
    v.fixnewbase = m_fixNewBase->isChecked();
    v.fProfMode = m_profMode->isChecked();

    // With no printers the combo box is empty and would give -1, so the stored index is kept for
    // the time when printers are available again.
    v.DefPrinterIndex = m_printers.isEmpty() ? v.DefPrinterIndex : m_printer->currentIndex();
    v.printer.Copier = m_copies->value();
    v.printer.Printer_SIZE = m_paperSize->currentIndex();
    v.printer.Printer_Portret = m_portrait->isChecked();
    c.LeftMargin = m_margins[0]->value();
    c.RightMargin = m_margins[1]->value();
    c.TopMargin = m_margins[2]->value();
    c.BottomMargin = m_margins[3]->value();
    c.Tools_printing = m_printMethod->currentIndex();
    v.NumberFormat = m_numberFormat->isChecked();
    v.MSExPath = m_exportPath->text();
    c.Fileprintr_p = m_printFiles[0]->text();
    c.Fileprintsch = m_printFiles[1]->text();
    c.Fileprintplt = m_printFiles[2]->text();
    v.mmrpts = m_myReports->isChecked();
    c.Lang = m_language->currentIndex();

    c.Send_Auto = m_sendAuto->isChecked();
    c.CheckBoxOtpuskNet = m_reservation->isChecked();
    v.waitSeconds = m_wait->value();
    c.sa_dostup = m_saAccess->isChecked();
    v.EXIT_NO_WARNING = m_exitNoWarning->isChecked();
    c.Change_Auto = m_changeAuto->isChecked();
    c.IntervalChange_Auto = m_interval->value();
    c.Change_vozvrat = m_changeReturn->isChecked();
    c.OPEN_LAST = m_openLast->isChecked();
    c.bEventDoc = m_eventDoc->isChecked();
    c.bEventSpr = m_eventSpr->isChecked();
    v.usesqltable = m_columnsOnServer->isChecked();
    return v;
}

void TSetupParam::OKBtnClick()
{
    // The controls are read once and stored together with the list that the printer index refers
    // to. accept() comes last, so a failed store does not close the dialog.
    values().Store(m_printers);
    accept();
}

// ---- pages -----------------------------------------------------------------------------------------

int TSetupParam::currentPage() const
{
    return m_currentPage;
}

void TSetupParam::SelectPage(int page)
{
    // The tab widget signals only a real change of index. For the page already on top the handler
    // is called directly, so that its help context and rights check still take place.
    if (m_pages->currentIndex() == page)
        pageChanged(page); // no change for the tabs to report
    else
        m_pages->setCurrentIndex(page);
}

void TSetupParam::pageChanged(int index)
{
    // One help context per tab index, so page 2 gives 5076. The check below keeps the index inside
    // this table; a page added after PageStorage needs its own entry and a new upper limit.
    static const int contexts[] = {5074, 5075, 5076, 5077, 4040};
    if (index < 0 || index > PageStorage)
        return;
    m_helpContext = contexts[index];
    if (!pageAllowed(index)) {
        BeepAlarm();
        // A refused page sounds the alarm and the tabs go back to the last allowed one. The
        // blocker keeps this step back from being reported as another page change.
        const QSignalBlocker block(m_pages);
        m_pages->setCurrentIndex(m_currentPage);
        return;
    }
    m_currentPage = index;
    // The closing dates are read from the database only on the first visit to the page. The flag
    // is set before loading, so later visits show the rows already held and do not query again.
    if (index == PageClosedPeriod && !m_closedPeriodOpened) {
        m_closedPeriodOpened = true;
        m_closedPeriod.Load();
        fillClosedPeriodGrid();
    }
}

void TSetupParam::fillClosedPeriodGrid()
{
    const QList<TClosedPeriodList::Row> &rows = m_closedPeriod.rows();
    // Rebuilds every cell from the list. setItem gives the item to the table, which deletes the
    // one it replaces, so the grid can be refilled as often as needed.
    m_closedGrid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const TClosedPeriodList::Row &row = rows.at(i);
        m_closedGrid->setItem(i, 0, new QTableWidgetItem(row.name));
        m_closedGrid->setItem(i, 1, new QTableWidgetItem(dateText(row.closed)));
        m_closedGrid->setItem(i, 2, new QTableWidgetItem(QString::number(row.id)));
    }
}

void TSetupParam::editClosingDate(int row, int column)
{
    // Only the date column can be changed; double clicks on the name or the number are ignored.
    if (column != 1 || row < 0)
        return;
    QString text = dateText(m_closedPeriod.rows().at(row).closed);
    if (!InputQuery(QStringLiteral("Дата закрытия периода"), m_closedPeriod.rows().at(row).name, text))
        return;
    showingErrors([&] {
        // An emptied input means opening the period: the invalid date reaches the procedure as
        // null. Parsing runs inside showingErrors, so an mrl error about the text is shown and
        // SetClosingDate is not reached.
        const QDate date = text.trimmed().isEmpty() ? QDate() : StrToDateStrict(text);
        m_closedPeriod.SetClosingDate(row, date);
    });
    fillClosedPeriodGrid();
}

void TSetupParam::chooseFont(const QString &section)
{
    TSaveConfig config = TSaveConfig::Create(DestShared, section);
    TFontSpec spec;
    // The dialog's own font is the starting point before the stored one is loaded over it.
    spec.font = font();
    LoadFontFromIni(config, spec);
    QFontDialog dialog(spec.font, this);
    // Cancelling leaves the stored font as it was. Accepting saves it to the shared section at
    // once, regardless of how the settings dialog is closed later.
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    spec.font = dialog.selectedFont();
    SaveFontToIni(config, spec);
}

} // namespace tvrx
