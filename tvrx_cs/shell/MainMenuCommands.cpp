/*
 * Holds the commands behind the main menu and the registry of named operations through which other
 * subsystems supply theirs. InstallMainMenuCommands looks up each name of a fixed command table
 * among the form's items and connects the item's trigger to the command, passing on what the
 * command throws to the form. A command either does its work here or calls RunMenuOperation, which
 * finds the operation by name at that moment, so an operation may be registered after the table is
 * built but must be there by the click. Commands that change the filter end by refreshing the
 * windows and the filter caption. The registry and the command table are shared by the whole
 * process, while the form and the item reach a command as arguments.
 */
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "platform/base/BoundProgram.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/WaitCursor.h"
#include "client/ConfigType.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/FiscalCommands.h"
#include "tvrx_cs/shell/FunctionKeyPanels.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "clientui/MarelChild.h"
#include "tvrx_cs/shell/ReportMenus.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "tvrx_cs/shell/WarehouseChoice.h"
#include "clientui/WindowFactory.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTableView>

namespace tvrx {

namespace {

// The map is created on the first call, so a registration made during static initialization finds
// it ready whatever the order of the source files. Callers get the map itself, not a copy, and
// change it in place.
QHash<QString, TMenuOperation> &operations()
{
    static QHash<QString, TMenuOperation> map;
    return map;
}

using TCommand = std::function<void(TForm512 &form, QAction *item)>;

// True only for an explicit Yes; whatever else MessageDlg returns counts as a refusal.
bool askYes(const QString &text, TMsgKind kind = TMsgKind::Confirmation, int helpContext = 0)
{
    return MessageDlg(text, kind, QMessageBox::Yes | QMessageBox::No, helpContext) == QMessageBox::Yes;
}

// Makes a caption fit for a message: "&Reports " becomes "Reports". Every ampersand goes, so a
// doubled one, which Qt shows as a literal "&", disappears too.
QString stripped(const QString &caption)
{
    QString text = caption;
    return text.remove(QLatin1Char('&')).trimmed();
}

// The right Code; a refusal is shown and ends the command.
bool allowed(const QString &code, QAction *item)
{
    if (StartupSteps().IsFunctionAllowed(code))
        return true;
    // Without an item there is no caption to quote, so the message names the right's code instead.
    ShowInfo(QStringLiteral("Выполнение операции:\r\n\"%1\"\r\n Вам недоступно!").arg(item ? stripped(item->text()) : code));
    return false;
}

// The lambda keeps the bare pointer, not the text, and lives in the static command table. So
// className must stay valid for the whole run, as a string literal does; the same holds for the
// pointers kept by op, opTag, withRight, needsControlDate and recount.
TCommand child(const char *className)
{
    return [className](TForm512 &form, QAction *) { form.ShowChildForm(QString::fromLatin1(className)); };
}

TCommand stdChild(int index)
{
    return [index](TForm512 &, QAction *) { ShowStdChildForm(index); };
}

// The arguments are fixed when the table is built and handed over unchanged at each click. The
// name is looked up only at the click; if nothing is registered under it then, RunMenuOperation
// throws.
TCommand op(const char *name, QVariantList args = {})
{
    return [name, args](TForm512 &form, QAction *item) { RunMenuOperation(QString::fromLatin1(name), {&form, item, args}); };
}

// The operation Name with the item's tag.
TCommand opTag(const char *name)
{
    return [name](TForm512 &form, QAction *item) {
        // The tag is read at the click, so a later change of the item's data takes effect. An item
        // without data yields 0.
        RunMenuOperation(QString::fromLatin1(name), {&form, item, {item->data().toInt()}});
    };
}

// The command of another subsystem that has no routine name: by item name.
TCommand byName()
{
    // The item's object name doubles as the operation name, so renaming the item means renaming
    // the registration as well.
    return [](TForm512 &form, QAction *item) { RunMenuOperation(item->objectName(), {&form, item, {}}); };
}

// Puts a check of the right in front of another command. The right is asked at each click rather
// than at installation, and on a refusal the wrapped command does not run at all.
TCommand withRight(const char *code, TCommand command)
{
    return [code, command](TForm512 &form, QAction *item) {
        if (allowed(QString::fromLatin1(code), item))
            command(form, item);
    };
}

TCommand sprav(int kind)
{
    return [kind](TForm512 &form, QAction *) { LookSprav(form, kind); };
}

// A missing item counts as unchecked, so callers need no null check of their own.
bool isChecked(TForm512 &form, const char *name)
{
    const QAction *item = form.menuItem(QString::fromLatin1(name));
    return item && item->isChecked();
}

void refreshFilter(TForm512 &form)
{
    // Refreshing the windows is optional: RunMenuOperation throws for an unregistered name, hence
    // the check first. The caption is updated in either case.
    if (IsMenuOperationRegistered(QStringLiteral("RefreshFilteredWindows")))
        RunMenuOperation(QStringLiteral("RefreshFilteredWindows"), {&form, nullptr, {}});
    StartupSteps().UpdateFilterCaption(form);
}

// Reports that need the control-date filter.
TCommand needsControlDate(const char *className)
{
    return [className](TForm512 &form, QAction *) {
        // The check mark of Nkontrdate stands for the filter being set. It is read at the click,
        // and the report window is not opened without it.
        if (!isChecked(form, "Nkontrdate")) {
            QApplication::beep();
            ShowInfo(QStringLiteral("Внимание! Не задан отбор по контрольной дате. Без него этот отчет не может быть выполнен!"));
            return;
        }
        form.ShowChildForm(QString::fromLatin1(className));
    };
}

// One command for three items, told apart by their tag: 2 runs RecalcCurrencyPrices, 1 runs
// RecalcExtraPrices, and another value runs TDm_vArtc. Today's date goes along as text such as
// "05.03.2024", so the operations have to expect that form. An error leaves by exception and skips
// the success message.
void recalcByRate(TForm512 &form, QAction *item)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const int tag = item->data().toInt();
    const QString question =
        tag == 2   ? QStringLiteral("Сделать пересчет валютных цен из рублевых (только для рублёвых товаров) ? ")
        : tag == 1 ? QStringLiteral("Сделать пересчет рублевых цен справочника доп. цен по курсу ? ")
                   : QStringLiteral("Сделать пересчет рублевых цен справочника товаров по курсу ? ");
    if (!askYes(question, tag == 0 ? TMsgKind::Warning : TMsgKind::Confirmation))
        return;
    {
        // The block ends the wait cursor before the closing message appears; otherwise the user
        // would answer it under the busy cursor.
        mrl::ui::WaitCursor cursor;
        if (tag == 2)
            RunMenuOperation(QStringLiteral("RecalcCurrencyPrices"), {&form, item, {today}});
        else if (tag == 1)
            RunMenuOperation(QStringLiteral("RecalcExtraPrices"), {&form, item, {today}});
        else // no extra condition
            RunMenuOperation(QStringLiteral("TDm_vArtc"), {&form, item, {QString(), today}});
    }
    ShowInfo(QStringLiteral("Пересчет успешно завершен !"));
}

void restoreSizes(TForm512 &form, QAction *)
{
    QString text = QStringLiteral("При следующем открытии размер и положение окон будут установлены по умолчанию. Продолжить ?");
    if (!form.childWindows().isEmpty())
        text.prepend(QStringLiteral("Все открытые окна будут закрыты. \n"));
    if (!askYes(text))
        return;
    // The windows are closed before the section is erased, so whatever a window may write there
    // while closing is erased with the rest.
    CloseAllChildWindows(form);
    TSaveConfig desktop = TSaveConfig::Create(DestWorkstation, QStringLiteral("DESKTOP"));
    desktop.EraseSection();
    // Writes the erasure out at once instead of leaving it to a later moment.
    desktop.Flush();
}

// With nmyorg unchecked the firm is an empty string and MyOrgFilterName is not asked, so that
// operation has to be registered only when the mark is set.
void taxInvoices(TForm512 &form, QAction *item)
{
    const QString firm = isChecked(form, "nmyorg")
                             ? RunMenuOperation(QStringLiteral("MyOrgFilterName"), {&form, item, {}}).toString()
                             : QString();
    RunMenuOperation(QStringLiteral("ShowTaxInvoiceList"), {&form, item, {firm, true, true}});
}

} // namespace

// Applies the document template whose number is the item's tag. Tag 0 means that no template is
// attached, and the filter then stays as it is.
void RunTemplateFilter(TForm512 &form, QAction *item)
{
    if (item->data().toInt() == 0)
        return;
    RunMenuOperation(QStringLiteral("ResetTemplateFilter"), {&form, item, {item->data().toInt()}});
    // The reset unchecked the template items; the chosen one shows the filter.
    if (item->isCheckable())
        item->setChecked(true);
    refreshFilter(form);
}

namespace {

// Qt has toggled the check mark of Item already; these commands set it
// from their outcome, so it goes back until they know it.
void undoToggle(QAction *item)
{
    // setChecked emits toggled but not triggered. The commands are connected to triggered, so
    // putting the mark back does not start the command again.
    item->setChecked(!item->isChecked());
}

void groupFilter(TForm512 &form, QAction *item)
{
    // Done before the chooser opens, so a cancelled choice or an exception leaves the mark as it
    // was before the click.
    undoToggle(item);
    // -1 cancelled, -2 the condition switched off, else the chosen group;
    // the chooser keeps its values in the filter.
    const int group = RunMenuOperation(QStringLiteral("ChooseGroupFilter"), {&form, item, {}}).toInt();
    if (group == -1)
        return;
    // Any result other than -1 and -2 checks the item: 7 checks it, -2 unchecks it, and -1 has
    // already returned with the old mark and no refresh.
    form.SetMenuItemChecked(item, group != -2);
    refreshFilter(form);
}

void operationKinds(TForm512 &form, QAction *item)
{
    undoToggle(item);
    // Result 0 means no change, 1 checks the item, and another value unchecks it. The codes differ
    // from those of the group chooser, so the two cannot share one test.
    const int result = RunMenuOperation(QStringLiteral("ChooseVidOpers"), {&form, item, {}}).toInt();
    if (result == 0)
        return;
    form.SetMenuItemChecked(item, result == 1);
    refreshFilter(form);
}

// Runs a procedure on the main database, which is looked up by name for each call because the
// connection may be absent. Then it throws instead of returning, so callers such as recount cannot
// go on to report success. The handler around each menu command shows the error.
void storedProcedure(const QString &name, const mrl::db::Params &params)
{
    const mrl::db::Database db = mrl::db::Database::find(TDataModuleMain::MainDatabaseName);
    if (db.isNull())
        throw mrl::Error(FunctionNotAvailableText());
    mrl::ui::WaitCursor cursor;
    mrl::db::callProcedure(db, name, params);
}

// Builds a command that asks first and then runs the procedure for the chosen warehouses. The
// warehouse list is read from the configuration after the question, so it is the current one and
// not that of the moment the table was built.
TCommand recount(const char *question, const char *procedure)
{
    return [question, procedure](TForm512 &, QAction *) {
        // The question is a narrow literal with Cyrillic text, so it needs fromUtf8; fromLatin1,
        // which is enough for the ASCII names elsewhere, would garble it.
        if (MessageDlg(QString::fromUtf8(question), TMsgKind::Warning, QMessageBox::Yes | QMessageBox::Cancel, 4060)
            != QMessageBox::Yes)
            return;
        storedProcedure(QString::fromLatin1(procedure), {{QStringLiteral("sID_SCLAD"), Config().GetWarehouseIdList()}});
        ShowInfo(QStringLiteral("Пересчет успешно завершен !"));
    };
}

void reindex(TForm512 &, QAction *)
{
    if (askYes(QStringLiteral("Выполнить переиндексацию данных складов ?"), TMsgKind::Confirmation, 10021))
        storedProcedure(QStringLiteral("A_UPDATE_STAT"), {});
}

void testGoodsBook(TForm512 &form, QAction *)
{
    if (askYes(QStringLiteral("Выполнить тестирование справочника товаров ?"), TMsgKind::Confirmation, 8050))
        form.ShowChildForm(QStringLiteral("TFrm_tst"));
}

// Serves both N15 and N117, which differ in the tag passed on. If N117 is disabled, neither opens
// anything, and N15 is disabled as well so that the two agree from then on. If the form has no
// N117, the command simply runs.
void accountingPrices(TForm512 &form, QAction *item)
{
    QAction *n117 = form.menuItem(QStringLiteral("N117"));
    if (n117 && !n117->isEnabled()) {
        if (QAction *n15 = form.menuItem(QStringLiteral("N15")))
            n15->setEnabled(false);
        return;
    }
    RunMenuOperation(QStringLiteral("ShowAllUchet"), {&form, item, {item->data().toInt()}});
}

void remoteReceipt(TForm512 &, QAction *)
{
    const QString folder = mrl::folders::programFolder();
    // The name is appended directly, so the folder path must already end with a separator.
    const QString program = folder + QStringLiteral("mardts");
    if (!QFileInfo::exists(program)) {
        ShowError(QStringLiteral("Программа приема данных с удаленного склада не найдена"));
        return;
    }
    // The receiver works for this run: it ends when the run ends.
    if (!mrl::base::StartBoundProgram(program, {}, folder))
        ShowError(QStringLiteral("Ошибка выполнения программы приема данных с удаленного склада"));
}

// Qt has toggled the item before this runs, so isChecked is the look the user wants. A refusal
// puts the mark back; on consent the windows are closed before the new look is applied.
void menuLook(TForm512 &form, QAction *item)
{
    if (!askYes(QStringLiteral("Сменить стиль интерфейса? При смене будут закрыты все окна!"))) {
        undoToggle(item);
        return;
    }
    CloseAllChildWindows(form);
    RunMenuOperation(QStringLiteral("ApplyMenuLook"), {&form, item, {item->isChecked()}});
}

void settingsDialog(TForm512 &form, QAction *item)
{
    RunMenuOperation(QStringLiteral("TSetupParam"), {&form, item, {}});
    // The menu is rebuilt whatever the outcome of the dialog, as its result is not examined.
    RebuildMyReportsMenu(form);
}

void addIns(TForm512 &form, QAction *item)
{
    RunMenuOperation(QStringLiteral("ConfigureAddIns"), {&form, item, {}});
    static const QUuid simple(QStringLiteral("{84E0EE7D-C9B7-4647-AD59-CE501C077D23}"));
    static const QUuid clientBank(QStringLiteral("{CFA8D0EF-FF27-4485-B85C-A3E69B85B860}"));
    // Each menu is emptied before it is filled again, so repeated configuring does not double the
    // entries. A menu the form lacks is skipped without affecting the other.
    for (const auto &[menuName, type] : {std::pair{"NAddInSimple", simple}, std::pair{"MClientBank", clientBank}}) {
        if (QMenu *menu = form.menu(QString::fromLatin1(menuName))) {
            menu->clear();
            menu->menuAction()->setVisible(true);
            StartupSteps().FillAddInMenu(form, menu, type);
        }
    }
}

void calcFields(TForm512 &form, QAction *item)
{
    // The table is looked for at each click, so the editor becomes available without a restart
    // once the table exists.
    if (StartupSteps().TableExists(QStringLiteral("scl_ConFigCalc")))
        RunMenuOperation(QStringLiteral("ShowCalcFieldsEditor"), {&form, item, {}});
    else
        ShowInfo(QStringLiteral("Отсутствует таблица настроек scl_ConFigCalc"));
}

void messageWindow(TForm512 &form, QAction *item)
{
    // Outside debug mode there is no message window to switch, so the mark returns to its former
    // state.
    if (!form.debugMode()) {
        undoToggle(item);
        return;
    }
    form.ShowDebugWindow(item->isChecked());
}

void tracing(TForm512 &form, QAction *item)
{
    if (!form.debugMode()) {
        undoToggle(item);
        return;
    }
    // Checking the item shows the window and logs the connection text. Unchecking it first passes
    // false to the window and then asks; after a No, debug mode goes on although the mark is off.
    form.ShowDebugWindow(item->isChecked());
    if (item->isChecked()) {
        form.LogDebug(form.GetConnectionText());
        return;
    }
    if (askYes(QStringLiteral("Отключить трассировку?")))
        form.EndDebugMode();
}

// "выполнить" of the page "Анализ": the text of mSqlText shown in GridSql.
// Any SQL can be typed there, so only an administrator may run it.
void runDebugSql(TForm512 &form, QAction *)
{
    if (!StartupSteps().IsAdministrator()) {
        ShowError(QString::fromUtf8(kFunctionDeniedText));
        return;
    }
    auto *text = form.findChild<QPlainTextEdit *>(QStringLiteral("mSqlText"));
    auto *grid = form.findChild<QTableView *>(QStringLiteral("GridSql"));
    if (!text || !grid)
        return;
    const QString sql = text->toPlainText().trimmed();
    if (sql.isEmpty())
        return;
    const mrl::db::Database db = mrl::db::Database::find(TDataModuleMain::MainDatabaseName);
    if (db.isNull())
        return;
    // One query for the page, made on first use; hiding the message window
    // lets go of it.
    auto *model = grid->findChild<mrl::data::DataSetModel *>(QStringLiteral("DebugQuery"));
    // A DebugQuery model may still be a child of the grid although the grid shows another model.
    // Such a leftover is deleted and a new one made; otherwise the query would open without its
    // rows appearing in the grid.
    if (model && grid->model() != model) {
        delete model;
        model = nullptr;
    }
    if (!model) {
        auto *dataSet = new mrl::data::SqlDataSet;
        model = new mrl::data::DataSetModel(dataSet, grid);
        // The model belongs to the grid and the data set to the model, so deleting the model frees
        // both.
        dataSet->setParent(model);
        model->setObjectName(QStringLiteral("DebugQuery"));
        grid->setModel(model);
    }
    // The cast is unchecked. It relies on the name DebugQuery being given only to models built
    // above, whose data set is a SqlDataSet.
    auto *query = static_cast<mrl::data::SqlDataSet *>(model->dataSet());
    // The query is reused from run to run, so the previous result is closed before the database
    // and the text are replaced.
    query->close();
    query->setDatabase(db);
    query->setSql(sql);
    query->open();
}

void clearDebugMemo(TForm512 &form, QAction *)
{
    if (MessageDlg(QStringLiteral("очиcтить окно собобщений?"), TMsgKind::Confirmation, QMessageBox::No | QMessageBox::Ok)
        != QMessageBox::Ok)
        return;
    if (auto *memo = form.findChild<QPlainTextEdit *>(QStringLiteral("MemoDebug")))
        memo->clear();
}

void warehouses(TForm512 &form, QAction *)
{
    try {
        QStringList ids, names;
        bool all = false;
        if (ChooseWarehouses(ids, names, all)) {
            mrl::ui::WaitCursor cursor;
            // The order matters: the windows hear of the change while the configuration still
            // holds the old warehouses, then the three values are replaced together, and the
            // second call tells the windows once the new ones are in force.
            NotifyWarehouseChange(form, true);
            Config().warehouseIds = ids;
            Config().warehouseNames = names;
            Config().allWarehouses = all;
            NotifyWarehouseChange(form, false);
            if (SessionHooks().afterWarehouseChoice)
                SessionHooks().afterWarehouseChoice();
            StartupSteps().ApplyInfoSourceLock(form);
            StartupSteps().UpdateFilterCaption(form);
        }
    } catch (...) {
        // The session info is refreshed on failure too, because the configuration may already have
        // changed when a later step throws. The exception then goes on to the menu handler.
        form.UpdateSessionInfo();
        throw;
    }
    form.UpdateSessionInfo();
}

void saveDebugMessages(TForm512 &form, QAction *)
{
    auto *memo = form.findChild<QPlainTextEdit *>(QStringLiteral("MemoDebug"));
    if (!memo)
        return;
    QFileDialog dialog(&form, QStringLiteral("Сохранение сообщения об ошибках"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure on
    // the way leaves an existing file untouched.
    QSaveFile file(path);
    // The editor separates lines with a bare line feed. Two lines "a" and "b" are written as a,
    // CR, LF, b, CR, LF: six bytes, the last line ended as well.
    const QByteArray bytes = memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8() + "\r\n";
    // The steps run in this order and stop at the first failure. A short write counts as a
    // failure, so a truncated file is not committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
}

} // namespace

void RebuildTemplateMenus(TForm512 &form, QAction *item)
{
    // FillMainTemplateMenus takes its arguments by position: the items N120 and NDocOtbor, then
    // four flags telling whether N7, N8, N9 and N120 are visible, six in all. A missing item is
    // passed as a null pointer or as false, so the positions do not shift.
    QVariantList args{QVariant::fromValue<QObject *>(form.menuItem(QStringLiteral("N120"))),
                      QVariant::fromValue<QObject *>(form.menuItem(QStringLiteral("NDocOtbor")))};
    for (const char *name : {"N7", "N8", "N9", "N120"}) {
        const QAction *entry = form.menuItem(QString::fromLatin1(name));
        args << (entry && entry->isVisible());
    }
    RunMenuOperation(QStringLiteral("FillMainTemplateMenus"), {&form, item, args});
    // The payment templates' items follow the bank payment item; the rebuild above took them too.
    if (IsMenuOperationRegistered(QStringLiteral("FillPaymentTemplateMenu")))
        RunMenuOperation(QStringLiteral("FillPaymentTemplateMenu"), {&form, item, {}});
}

namespace {

// The table is built once, on first use, and maps an item name to its command. It keeps no form or
// item, so it can serve any form. Inserting a name a second time replaces the earlier command
// without notice, so a new entry needs a name not yet used below.
const QHash<QString, TCommand> &commands()
{
    static const QHash<QString, TCommand> table = [] {
        QHash<QString, TCommand> t;
        // Entry and the windows of the menu "Окна".
        for (const char *name : {"N7", "N8", "NZapros", "N9", "N120"})
            t.insert(QString::fromLatin1(name), opTag("ShowDocEntry"));
        for (const char *name : {"N11", "N12", "N102", "N115"})
            t.insert(QString::fromLatin1(name), opTag("OpenNewPaymentEntry"));
        // Nvvod and N116 call the same operations as the entry items above, but with the fixed
        // argument 255 in place of their tag.
        t.insert("Nvvod", op("ShowDocEntry", {255}));
        t.insert("N116", op("OpenNewPaymentEntry", {255}));
        t.insert("Nreestr", stdChild(1));
        t.insert("Nplat", stdChild(2));
        t.insert("NJournal", stdChild(3));
        t.insert("N60", [](TForm512 &f, QAction *) { f.mdiArea()->cascadeSubWindows(); });
        t.insert("N61", [](TForm512 &f, QAction *) { f.mdiArea()->tileSubWindows(); });
        t.insert("N59", [](TForm512 &f, QAction *) { ArrangeMinimizedWindows(f); });
        t.insert("NCloseWinChild", [](TForm512 &f, QAction *) { CloseAllChildWindows(f); });
        t.insert("NRestore", restoreSizes);
        t.insert("Menu1002", op("TAboutBox"));
        t.insert("N6", op("ShowHelpTopic", {0}));
        t.insert("NAbProg", op("ShowHelpTopic", {10}));
        t.insert("Menu1001", [](TForm512 &f, QAction *) { f.close(); });

        // Registers: {register, page}.
        const std::pair<const char *, QVariantList> pages[] = {
            {"N14", {1, 1}}, {"N18", {1, 3}}, {"N22", {1, 2}}, {"N104", {1, 4}},
            {"N20", {2, 1}}, {"N21", {2, 2}}, {"N97", {2, 6}},
        };
        // The pair becomes the two arguments of the operation: N97 calls OpenRegisterPage with 2
        // and 6.
        for (const auto &[name, args] : pages)
            t.insert(QString::fromLatin1(name), op("OpenRegisterPage", args));
        t.insert("NReestrInv", child("TInvoiceReestrForm"));
        t.insert("NS_F", taxInvoices);

        // Reference books.
        const std::pair<const char *, int> books[] = {
            {"NNAZNTOV", 30}, {"NVidTovr", 9}, {"Svidoper", 7}, {"N95", 0}, {"N107", 6}, {"N106", 5},
            {"NSprGor", 27}, {"N96", 1}, {"N134", 25}, {"N29", 2}, {"N30", 3},
        };
        for (const auto &[name, kind] : books)
            t.insert(QString::fromLatin1(name), sprav(kind));
        t.insert("N24", stdChild(6));
        t.insert("NComplect", op("TComplectTovar"));
        t.insert("NPartia", child("TPartiaform"));
        t.insert("NExtArtEdit", child("TExtArtEditForm"));
        t.insert("N28", op("ShowCounterpartyRegister"));
        t.insert("N27", [](TForm512 &f, QAction *item) {
            // This item checks its right itself because it refuses with the general denial text as
            // an error, whereas allowed would show a notice quoting the caption.
            if (!StartupSteps().IsFunctionAllowed(QStringLiteral("N27"))) {
                ShowError(QString::fromUtf8(kFunctionDeniedText));
                return;
            }
            RunMenuOperation(QStringLiteral("ShowCurrencyCodes"), {&f, item, {}});
        });
        t.insert("N105", op("ShowCurrencyRates"));
        for (const char *name : {"calc_artic", "calc_dop", "N118"})
            t.insert(QString::fromLatin1(name), recalcByRate);
        t.insert("NGroup", op("ShowGoodsGroupBook"));
        t.insert("NTovAttrib", child("TTovAttribForm"));
        t.insert("CRMSprStatus", op("TSpravochnikCRM", {"CRM_SPR_STATUS_DOGOVORA"}));
        t.insert("CRMSprType", op("TSpravochnikCRM", {"CRM_SPR_TYPE_DOGOVORA"}));

        // The filter items whose commands are the main window's (the value
        // dialogs, "Продавец" among them, are wired by the filter side).
        t.insert("NDocOtbor", RunTemplateFilter);
        t.insert("NFolderOrg", groupFilter);
        t.insert("NVidOperLst", operationKinds);

        // Reports.
        t.insert("pricelist", op("TFormPrs"));
        for (const char *name : {"N34", "N35", "N25", "NMINI1", "NMINI2", "NMINI3", "NMINI4", "NMINI5", "NMINI6",
                                 "NMINI7", "NMINI8", "NMINI9", "NMINI10", "NMINI11"})
            t.insert(QString::fromLatin1(name), withRight("NJournal", byName()));
        const std::pair<const char *, const char *> reportWindows[] = {
            {"NMiniPlat", "TMiniRepPlatForm"}, {"NTovarotItog", "TTvOtcItog"}, {"Nrelzdays", "Trelzdays"},
            {"nRaschetOrgDoc", "TRschOrgDoc"}, {"NDOOD2", "TDood2"}, {"Nopltovar", "TOtc_opltovar"},
            {"NTorgNadbOpl", "TAGENTOPL"}, {"NopltovarDat", "TOtc_opltovardat"},
            {"NOPLOTGRTOVAR", "TOtc_oplotgrtovar"}, {"NOPLOTGRTOVAR2", "TOtc_opltovardat2"},
            {"npremium", "TOtc_premium"}, {"NKASTOR0", "TKastorOtch"}, {"Nproduce_otc", "Tproduce_otc_"},
            {"NMovCompl", "Tmaterial_move_"}, {"NOldDolg", "TOldDolgRepForm"},
            {"NPostavDolgRealiz", "TPostavDolgRealiz"}, {"NTombelo", "TTombelo"}, {"NTombelo1", "TTombelo1"},
            {"NDebtRep", "TDebtRepForm"}, {"OtchPribVal", "TPribylValut"}, {"VTROTCHETREITING", "TVTROTCHET"},
            {"NANZAP", "TAnalizZapas"}, {"NSaleAnPart", "TSaleAnalyzePart"}, {"NManZapas", "TManageZapasRep"},
            {"NBuyCnt", "TRepBuyCountForm"}, {"Nchangedata", "TFrmDTS"}, {"nexport", "TBuhExport"},
            {"N58", "TCalendarForm"},
        };
        for (const auto &[name, className] : reportWindows)
            t.insert(QString::fromLatin1(name), child(className));
        t.insert("NTovarOtchet", stdChild(4));
        t.insert("N128", opTag("ShowSalesBook"));
        t.insert("N129", opTag("ShowSalesBook"));
        t.insert("N125", op("ShowPurchaseBook"));
        t.insert("N_TiloNalog_Otchet", op("TFormSetOtchet"));
        t.insert("NKoraNDS", op("ShowSalesByVatRateReport"));
        t.insert("N159", op("ShowUnifiedCurrencyPaymentReport"));
        t.insert("nControlDolgov", needsControlDate("TControlDolgov"));
        t.insert("GRAFPLATPOSTUP", needsControlDate("TPlategPostupl"));
        t.insert("execsmith", [](TForm512 &f, QAction *) { RunGeneratedReports(f); });
        const std::pair<const char *, const char *> olap[] = {
            {"N136", "TLink1ToPlatCube"}, {"N139", "TLink2ToPlatCube"}, {"N143", "TLink3ToPlatCube"},
            {"N150", "TLink4ToPlatCube"}, {"N168", "TLink1ToMoveCube"}, {"N169", "TLink2ToMoveCube"},
            {"N170", "TLink3ToMoveCube"},
        };
        for (const auto &[name, cube] : olap)
            t.insert(QString::fromLatin1(name), op(cube));
        t.insert("Nexod", op("ShowSlowMovingReport"));
        t.insert("NQuessa", op("ShowWarehousePlans"));
        t.insert("N_ABC", opTag("ShowAbcReport"));
        t.insert("NABC_User", opTag("ShowAbcReport"));
        t.insert("N162", op("ShowPoultryFarmReport"));

        // Fiscal register.
        for (const char *name : {"NFrInit", "NFrCloseSession", "NFrReinit", "NFrCancel", "NFrAmountInBox",
                                 "NFrPushMoney", "NFrTakeMoney", "NFrOpenBox", "NFrXreport"})
            t.insert(QString::fromLatin1(name), [](TForm512 &, QAction *item) { RunFiscalCommand(item->objectName()); });
        t.insert("NFrSetup", op("ShowFiscalSetup"));

        // Settings and service.
        t.insert("N62", warehouses);
        t.insert("N33", child("TCalculator"));
        t.insert("N99", testGoodsBook);
        t.insert("N100", reindex);
        t.insert("NInMany", op("ShowMultiScladDocs"));
        t.insert("Nview", op("ShowFileViewer"));
        t.insert("NW_TRANS2", remoteReceipt);
        // Both directions of the transfer need the same right, TransSpr; only the argument, 0 or
        // 1, tells them apart.
        t.insert("N122", withRight("TransSpr", op("Ttransferdbf", {0})));
        t.insert("N137", withRight("TransSpr", op("Ttransferdbf", {1})));
        t.insert("NECR", op("TSALEHALL"));
        t.insert("N132", op("SendGoodsToPosProgram"));
        t.insert("N133", op("ReceiveInvoicesFromPosProgram"));
        t.insert("NNewPeriodNew", op("TNewPeriod"));
        t.insert("NNewPeriodOld", op("TNewPeriodOld"));
        t.insert("Ndp", op("PurgeNonAccounted"));
        t.insert("N15", accountingPrices);
        t.insert("N117", accountingPrices);
        t.insert("NXpMenu", menuLook);
        t.insert("N50", settingsDialog);
        t.insert("get_security", op("ShowRightsEditor"));
        t.insert("NRecount", recount("Сделать пересчет  справочника товаров  ? ", "B_ALL_CALC_ARTIC"));
        t.insert("NPartiaRecalc", recount("Сделать пересчет  партий товаров  ? ", "B_RECALC_PARTIA"));
        t.insert("N103", op("RestoreRetailPrices"));
        t.insert("NTmpConstruct", op("ShowDocTemplates"));
        t.insert("NTmpUse", RebuildTemplateMenus);
        t.insert("NFKEYVISIBLE", FunctionKeysClick);
        t.insert("N32", ActivePanelOnlyClick);
        t.insert("NLog", messageWindow);
        t.insert("NDebug", tracing);
        t.insert("N158", op("ShowElementSettings"));
        t.insert("TableSkid", op("ShowDiscounts"));
        t.insert("NaddIn", addIns);
        t.insert("NCalcFields", calcFields);
        t.insert("NFastRepSet", op("TFastReportForm"));

        // The debug popup.
        t.insert("n1533", saveDebugMessages);
        t.insert("N155", clearDebugMemo);
        t.insert("N154", [](TForm512 &f, QAction *) { f.ShowDebugWindow(false); });
        t.insert("N157", runDebugSql);

        // Commands of other subsystems without a routine name.
        for (const char *name : {"N113", "N26", "PnlSpeed", "setspeedpnl", "MenuItem1", "MenuItem2", "MenuItem3",
                                 "MenuItem4", "hidespeed", "setspeed", "ndelete0_artc", "NSaveNow"})
            t.insert(QString::fromLatin1(name), byName());
        return t;
    }();
    return table;
}

} // namespace

// Registering a name again replaces the earlier operation, so the last registration counts.
void RegisterMenuOperation(const QString &name, TMenuOperation operation)
{
    operations().insert(name, std::move(operation));
}

void UnregisterMenuOperation(const QString &name)
{
    operations().remove(name);
}

// Lets a caller treat an operation as optional, since running an absent one throws. It tests only
// for the name; an empty operation stored under it is still refused by RunMenuOperation.
bool IsMenuOperationRegistered(const QString &name)
{
    return operations().contains(name);
}

QVariant RunMenuOperation(const QString &name, const TMenuCall &call)
{
    const auto found = operations().constFind(name);
    // An unknown name and an empty operation end in the same error, so a caller cannot mistake a
    // missing subsystem for an empty result.
    if (found == operations().constEnd() || !*found)
        throw mrl::Error(FunctionNotAvailableText());
    // A copy: the operation may register or unregister others.
    const TMenuOperation operation = *found;
    return operation(call);
}


// Opens a reference book by kind. Two kinds are aliases that open another book for choosing: 26
// becomes book 25 and 201 becomes book 1, both with choice true. Other kinds pass unchanged, so 30
// opens book 30 with choice false.
void LookSprav(TForm512 &form, int kind)
{
    const int handed = kind == 26 ? 25 : kind == 201 ? 1 : kind;
    const bool choice = kind == 26 || kind == 201;
    RunMenuOperation(QStringLiteral("TSpravochnik"), {&form, nullptr, {handed, choice, QStringLiteral("Выход")}});
}

// Closes the windows one at a time and reads the list afresh each time, because closing one may
// take others with it. The caller must be ready for some to remain: the loop ends as soon as a
// pass closes nothing.
void CloseAllChildWindows(TForm512 &form)
{
    QMdiArea *area = form.mdiArea();
    // A closed window may wait for the event loop to go: it is gone once hidden.
    const auto open = [area] {
        QList<QMdiSubWindow *> windows;
        for (QMdiSubWindow *w : area->subWindowList())
            if (!w->isHidden())
                windows << w;
        return windows;
    };
    qsizetype count = open().size();
    while (count > 0) {
        open().first()->close();
        QApplication::processEvents();
        // processEvents does not by itself guarantee that objects marked with deleteLater are
        // destroyed, so their deletion is forced here before the windows are counted again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qsizetype now = open().size();
        // Without this exit a window that refuses to close would be asked forever. With three
        // windows of which the second refuses, the count goes from 3 to 2, stays at 2, and both
        // remaining windows are left open.
        if (now >= count)
            break;
        count = now;
    }
}

// Lays the minimized windows out in rows from the bottom left corner upwards, in the order of
// their creation. In a viewport of 500 by 400, windows of 200 by 30 land at (0, 370) and (200,
// 370); the third would reach 600, so it starts a new row at (0, 340).
void ArrangeMinimizedWindows(TForm512 &form)
{
    QMdiArea *area = form.mdiArea();
    const int width = area->viewport()->width();
    const int bottom = area->viewport()->height();
    int x = 0;
    int y = bottom;
    int rowHeight = 0;
    for (QMdiSubWindow *window : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized() || window->isHidden())
            continue;
        const QSize size = window->size();
        // The test for x > 0 lets a window wider than the viewport stay at the start of its row
        // instead of leaving an empty row below it.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        // The first window of a row sets the height for the whole row.
        if (rowHeight == 0)
            rowHeight = size.height();
        window->move(x, y - rowHeight);
        x += size.width();
    }
}

void NotifyWarehouseChange(TForm512 &form, bool before)
{
    // Loaded before any window is told, and on both calls, so the windows' handlers run after the
    // period has been read for the warehouses then in force.
    if (IsMenuOperationRegistered(QStringLiteral("LoadClosedPeriod")))
        RunMenuOperation(QStringLiteral("LoadClosedPeriod"), {&form, nullptr, {}});
    // A window may close itself meanwhile: then the same place is visited
    // again.
    qsizetype i = 0;
    for (;;) {
        // The list is read again for each step, since a handler or the events processed below may
        // close windows and leave an older list with dangling pointers.
        const QList<TMarelChild *> windows = form.childWindows();
        if (i >= windows.size())
            break;
        if (before)
            windows[i]->BeforeChangedSclad();
        else
            windows[i]->AfterChangedSclad();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The index moves on only if no window has gone. With A, B and C, if A closes itself
        // during its call, two remain and the index stays at 0, where B now stands.
        if (form.childWindows().size() >= windows.size())
            ++i;
    }
}

// Call it once per form, after its menu items exist: a name without an item is skipped and not
// tried again, and a second call would connect the commands twice, so that each click ran them
// twice.
void InstallMainMenuCommands(TForm512 &form)
{
    const QHash<QString, TCommand> &table = commands();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        QAction *item = form.menuItem(it.key());
        if (!item)
            continue;
        const TCommand command = it.value();
        QObject::connect(item, &QAction::triggered, &form, [&form, item, command] {
            // An exception must not escape from a slot into Qt's event loop, so this is where the
            // errors thrown by the commands and operations end up, handed to the form.
            try {
                command(form, item);
            } catch (...) {
                form.HandleException(std::current_exception());
            }
        });
    }
    InstallFunctionKeyPanels(form);
    // The grid print menu of the window hands its choice to the grid print.
    if (QMenu *print = form.menu(QStringLiteral("m_SetupMenu")))
        for (QAction *item : print->actions())
            QObject::connect(item, &QAction::triggered, &form, [item] { PickGridPrintAction(item); });

    // The message window's menu on its memo and on the SQL text, whose
    // "выполнить" answers Ctrl+E there.
    QMenu *debugMenu = form.menu(QStringLiteral("PpDebug"));
    for (const char *name : {"MemoDebug", "mSqlText"}) {
        auto *editor = form.findChild<QPlainTextEdit *>(QString::fromLatin1(name));
        if (!editor || !debugMenu)
            continue;
        // With this policy the editor no longer opens its standard menu but emits a signal with
        // the position in its own coordinates, which popup needs converted to screen coordinates.
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(editor, &QWidget::customContextMenuRequested, debugMenu,
                         [editor, debugMenu](const QPoint &at) { debugMenu->popup(editor->mapToGlobal(at)); });
    }
    if (auto *sqlText = form.findChild<QPlainTextEdit *>(QStringLiteral("mSqlText")))
        if (QAction *run = form.menuItem(QStringLiteral("N157"))) {
            // With this context the shortcut works only while the focus is in a widget that holds
            // the action, or in a child of it. That is why the action is also added to the SQL
            // editor; without that the key would do nothing there.
            run->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            sqlText->addAction(run);
        }
}

} // namespace tvrx
