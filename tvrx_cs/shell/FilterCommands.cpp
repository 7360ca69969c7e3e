/*
 * Ties the main window's menu to the session's filter values and to the open windows that obey
 * them. A click runs a handler connected by InstallFilterCommands, which changes menu marks and
 * OtborValues through a TFormFilterMenu and, when the choice is accepted, has the windows
 * refreshed. Marks are mirrored by name into SessionFilterMenu, and IsChecked answers from that
 * copy. Datasets take the same filter through ReapplyGlobalFilter, and report expressions read its
 * period through a source function. Values and marks must be set before a window is refreshed or
 * opened, since it reads them at that moment.
 */
#include "tvrx_cs/shell/FilterCommands.h"

#include "client/ClientSession.h"
#include "client/Evaluator.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "tvrx_cs/core/model/FilterCaption.h"
#include "tvrx_cs/core/model/GlobalFilter.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/OtborInfo.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "clientui/Routines.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/SchemaInfo.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "clientui/MarelChild.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "clientui/WindowFactory.h"

#include <QAction>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>

namespace tvrx {

// ---- the menu of the form ------------------------------------------------------------

namespace {

// Keeps the session's copy of a mark equal to the item's. The property on the item records that
// the signal is already connected, so repeated calls don't add a second connection.
void followCheck(QAction *item, bool takeMark)
{
    const bool followed = item->property("marelCheckFollowed").toBool();
    if (!followed) {
        item->setProperty("marelCheckFollowed", true);
        QObject::connect(item, &QAction::toggled, item,
                         [item](bool on) { SessionFilterMenu().SetChecked(item->objectName(), on); });
    }
    // The signal reports later changes only, so the present mark is copied when following begins.
    // With takeMark it is copied again for an item already followed.
    if (takeMark || !followed)
        SessionFilterMenu().SetChecked(item->objectName(), item->isChecked());
}

} // namespace

void FollowMenuItemCheck(QAction *item)
{
    // The session's copy is keyed by object name, so an item without one can't be followed.
    if (item && !item->objectName().isEmpty())
        followCheck(item, false);
}

void FollowMenuChecks(TForm512 &form)
{
    // An item is found by name: of two items of one name the first is the
    // filter's, as menuItem answers.
    QList<QAction *> actions = form.findChildren<QAction *>();
    // The actions of the menu bar may also be among those of the form; the set of lower-case names
    // below leaves one entry for each name.
    if (QMenuBar *bar = form.MainMenu1())
        actions += bar->findChildren<QAction *>();
    QSet<QString> names;
    for (const QAction *action : actions)
        if (!action->objectName().isEmpty())
            names.insert(action->objectName().toLower());
    for (const QString &name : names)
        if (QAction *item = form.menuItem(name))
            followCheck(item, true);
}

bool TFormFilterMenu::IsChecked(const QString &name) const
{
    QAction *item = m_form.menuItem(name);
    if (!item)
        return false;
    // Following starts at the first question too, so an item added after FollowMenuChecks ran
    // still answers with its real mark.
    FollowMenuItemCheck(item);
    return SessionFilterMenu().IsChecked(name);
}

bool TFormFilterMenu::IsEnabled(const QString &name) const
{
    // Qt reads a hidden action as disabled: for one, the state this menu set.
    const QAction *item = m_form.menuItem(name);
    if (!item)
        return false;
    if (item->isVisible())
        return item->isEnabled();
    // SetEnabled stores this property beside the Qt state. A hidden item that was never set has no
    // property, reads as false here and so counts as enabled.
    return !item->property("marelDisabled").toBool();
}

bool TFormFilterMenu::IsVisible(const QString &name) const
{
    const QAction *item = m_form.menuItem(name);
    return item && item->isVisible();
}

void TFormFilterMenu::SetChecked(const QString &name, bool checked)
{
    if (QAction *item = m_form.menuItem(name)) {
        FollowMenuItemCheck(item);
        // Qt ignores a mark on an action that isn't checkable, so it is made checkable first.
        // Clearing a mark needs no such step.
        if (checked)
            item->setCheckable(true);
        m_form.SetMenuItemChecked(item, checked);
        // An item that takes no mark stays unchecked here too.
        SessionFilterMenu().SetChecked(name, item->isChecked());
    }
}

void TFormFilterMenu::SetEnabled(const QString &name, bool enabled)
{
    if (QAction *item = m_form.menuItem(name)) {
        item->setEnabled(enabled);
        item->setProperty("marelDisabled", !enabled);
    }
}

void TFormFilterMenu::SetCaption(const QString &name, const QString &caption)
{
    if (QAction *item = m_form.menuItem(name))
        item->setText(caption);
}

void TFormFilterMenu::UpdateButton(const QString &name)
{
    if (const QAction *item = m_form.menuItem(name))
        StartupSteps().UpdateSpeedButton(m_form, item->objectName(), item->isEnabled());
}

TFilterServices &FilterServices()
{
    // Looked up in the current client session on each call; the handlers below ask again at each
    // click instead of keeping the reference.
    return TClientSession::Current().Part<TFilterServices>();
}

IFilteredWindow::~IFilteredWindow() = default;

// ---- refresh and caption ----------------------------------------------------------------

namespace {

bool allowed(const QString &function)
{
    return StartupSteps().IsFunctionAllowed(function);
}

void informWithBeep(const QString &text)
{
    BeepAlarm();
    MessageDlg(text, TMsgKind::Information, QMessageBox::Ok);
}

QString dmy(const QDate &date)
{
    // An invalid date gives an empty string.
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// The first child window of the class; null when none is open.
TMarelChild *childOfClass(TForm512 &form, const char *className)
{
    for (TMarelChild *child : form.childWindows())
        if (WindowClassName(child) == QLatin1String(className))
            return child;
    return nullptr;
}

// The window of the class when its item is checked (that is how an open
// window shows itself) and it obeys the filter.
IFilteredWindow *openFiltered(TForm512 &form, const char *item, const char *className)
{
    const QAction *action = form.menuItem(QString::fromLatin1(item));
    // An item that opens its window without a tick stands for it while it is open.
    if (!action || (action->isCheckable() && !action->isChecked()))
        return nullptr;
    // The cast turns both a window that isn't open and one that doesn't implement IFilteredWindow
    // into null, so callers test for null once.
    return dynamic_cast<IFilteredWindow *>(childOfClass(form, className));
}

// The windows that obey the filter, in the order they are refreshed.
struct FilteredWindow {
    // Name of the menu item whose mark is tested before the window is looked for.
    const char *item;
    // Compared exactly with WindowClassName of the open child windows.
    const char *className;
};
constexpr FilteredWindow kFilteredWindows[] = {
    {"NJournal", "TForm102"},           {"Nopltovar", "TOtc_opltovar"},
    {"Nplat", "TForm101"},              {"Nreestr", "TForm100"},
    {"NTovarOtchet", "TForm103"},       {"NDOOD2", "TDood2"},
    {"NTovarotItog", "TTvOtcItog"},     {"Nrelzdays", "Trelzdays"},
    {"nRaschetOrgDoc", "TRschOrgDoc"},  {"NOPLOTGRTOVAR", "TOtc_oplotgrtovar"},
    {"NOPLOTGRTOVAR2", "TOtc_opltovardat2"}, {"NopltovarDat", "TOtc_opltovardat"},
    {"VTROTCHETREITING", "TVTROTCHET"}, {"nControlDolgov", "TControlDolgov"},
    {"OtchPribVal", "TPribylValut"},    {"GRAFPLATPOSTUP", "TPlategPostupl"},
    {"NANZAP", "TAnalizZapas"},         {"NSaleAnPart", "TSaleAnalyzePart"},
};

} // namespace

void OpenRegisterPage(int registerIndex, int page)
{
    // 1 is the register whose settings are in ReestrNakl:common, 2 the one in ReestrPlat:common.
    // Another number is refused before a setting is written.
    if (registerIndex != 1 && registerIndex != 2)
        throw mrl::InternalError(QStringLiteral("Нет реестра с номером %1").arg(registerIndex));
    // A register opened now starts on the page it reads here.
    TSaveConfig::Create(DestWorkstation, registerIndex == 1 ? QStringLiteral("ReestrNakl:common")
                                                            : QStringLiteral("ReestrPlat:common"))
        .WriteInteger(QStringLiteral("Page"), page);
    TMarelChild *window = ShowStdChildForm(registerIndex);
    auto *tabs = window ? window->findChild<QTabBar *>(QStringLiteral("TabbedNotebook1")) : nullptr;
    // A register that was already open hasn't read the page just written, so its tab is switched
    // here.
    if (tabs && tabs->currentIndex() != page)
        tabs->setCurrentIndex(page);
}

// Builds a new date filter over the shared OtborValues for each use. The refresh hook holds the
// form by reference, so the result must not outlive the form.
TDateFilter MainDateFilter(TForm512 &form, IFilterMenu &menu)
{
    TDateFilter::Hooks hooks;
    // A change of dates also refreshes the npremium report, which the other filter commands here
    // leave alone.
    hooks.refresh = [&form] {
        RefreshFilteredWindows(form);
        RefreshCurrencyMovementReport(form);
    };
    hooks.allowed = allowed;
    hooks.closedPeriod = [] { return ClosedPeriodDate(); };
    hooks.inform = informWithBeep;
    return TDateFilter(menu, OtborValues(), hooks);
}

void RefreshFilteredWindows(TForm512 &form)
{
    TFormFilterMenu menu(form);
    // With N43 checked an open TForm101 is refreshed ahead of the table, whatever the mark of
    // Nplat.
    if (menu.IsChecked(QStringLiteral("N43")))
        if (auto *payments = dynamic_cast<IFilteredWindow *>(childOfClass(form, "TForm101")))
            payments->RefreshForFilter();
    for (const FilteredWindow &w : kFilteredWindows)
        if (IFilteredWindow *window = openFiltered(form, w.item, w.className))
            window->RefreshForFilter();
    // The caption is rebuilt at this point only when none of these three windows is open under its
    // item.
    if (!openFiltered(form, "NJournal", "TForm102") && !openFiltered(form, "Nreestr", "TForm100")
        && !openFiltered(form, "Nplat", "TForm101"))
        UpdateFilterCaption(form);
    // Report frames have no entry in the table: they are recognised by asking each open child
    // window, so several of them can be refreshed in one pass.
    for (TMarelChild *child : form.childWindows())
        if (auto *report = dynamic_cast<IFilteredWindow *>(child); report && report->IsReportFrame())
            report->RefreshForFilter();
    // Found by its class alone, without looking at a menu item.
    if (auto *invoices = dynamic_cast<IFilteredWindow *>(childOfClass(form, "TInvoiceReestrForm")))
        invoices->RefreshForFilter();
}

void RefreshCurrencyMovementReport(TForm512 &form)
{
    if (IFilteredWindow *report = openFiltered(form, "npremium", "TOtc_premium"))
        report->RefreshForFilter();
}

void ReapplyGlobalFilter(mrl::data::DataSet &dataSet, TProcParams &params)
{
    TForm512 *main = MainForm();
    // Without a main window there is no menu to read the filter from, and the dataset and its
    // parameters stay as they are.
    if (!main)
        return;
    TFormFilterMenu menu(*main);
    // The function borrows the local menu, so it may be called only until this method returns. It
    // writes the filter into the parameters it is handed.
    ReapplyFilterTo(dataSet, params, [&menu](TProcParams &p) {
        ApplyOtborParams(MainOtborInfo(), menu, OtborValues(), Config().GetWarehouseIdList(), p);
    });
}

QString UpdateFilterCaption(TForm512 &form)
{
    // Collects what the caption needs from the date filter, the services and the configuration,
    // then sets the built text as the window title and returns the same text.
    TFormFilterMenu menu(form);
    const TFilterServices &services = FilterServices();
    TFilterCaptionContext context;
    context.dateText = MainDateFilter(form, menu).DateFilterText();
    context.sumDecimals = DecimalsSettings().Znak_drb;
    context.orgTypeCaption = services.orgTypeCaption;
    // The callback is optional; without it the context keeps its default for the template's text.
    if (services.templateFilterText)
        context.templateFilterText = services.templateFilterText();
    const TConfigType &config = Config();
    context.allWarehouses = config.allWarehouses;
    context.warehouseCount = config.WarehouseCount();
    context.warehouseNames = config.GetWarehouseNames();
    const QString text = BuildFilterCaption(menu, OtborValues(), context);
    form.setWindowTitle(text);
    return text;
}

void ApplyInfoSourceLock(TForm512 &form)
{
    TFormFilterMenu menu(form);
    QString user = CurrentUser().dbUserName;
    // The database is asked for the name only when the session has none and a pool exists. Before
    // that the lock is applied with an empty name.
    if (user.isEmpty() && DatabasePool())
        user = GetDbUserName();
    // This is the overload that takes the menu and the values, not a call of this method again.
    ApplyInfoSourceLock(menu, OtborValues(), allowed, user);
}

void SaveDateFilter(TForm512 &form)
{
    TFormFilterMenu menu(form);
    TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("Select"));
    MainDateFilter(form, menu).Save(section);
}

void RestoreDateFilter(TForm512 &form)
{
    TFormFilterMenu menu(form);
    // Must be the section that SaveDateFilter writes, or the saved period is not found.
    const TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("Select"));
    MainDateFilter(form, menu).Restore(section, QDate::currentDate());
}

void LoadClosedPeriod(TForm512 &form)
{
    TFormFilterMenu menu(form);
    TDateFilter dates = MainDateFilter(form, menu);
    TClosedPeriodContext context;
    context.allowed = allowed;
    context.allWarehouses = Config().allWarehouses;
    context.warehouseIds = Config().warehouseIds;
    // Sets the period in force once more, passing its dates as dd.MM.yyyy text, so that it goes
    // through the date filter again. The function borrows the local dates object and is valid only
    // during this method.
    context.reapplyRange = [&dates] {
        dates.SetDateRangeFilter(dmy(OtborValues().DateFrom), dmy(OtborValues().DateTo));
    };
    LoadClosedPeriod(GetFreeDatabase(), menu, context);
}

void DeleteUnusedArticlesCommand(TForm512 &)
{
    if (MessageDlg(QStringLiteral("Вы действительно хотите удалить все товары с 0-ми остатками, по которым не было "
                                  "движения и нет партий этих товаров?"),
                   TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    {
        // The destructor puts the cursor back even when the deletion raises an error, and the
        // inner block ends before the closing message is shown.
        struct BusyCursor {
            BusyCursor() { SetScreenCursorMode(0); }
            ~BusyCursor() { SetScreenCursorMode(1); }
        } busy;
        DeleteUnusedArticles(GetFreeDatabase(), Config().allWarehouses, Config().warehouseIds);
    }
    BeepAlarm();
    ShowInfo(QStringLiteral("Удаление 0-х товаров успешно завершено"));
}

void ShowArticleStockCard(TForm512 &form, const QString &articleCode)
{
    TFormFilterMenu menu(form);
    // The code is cut to 20 characters. Values and marks are all set before N26 is triggered,
    // because the command it starts works with the filter as it stands at that moment.
    OtborValues().Article = CutToCapacity(articleCode, 20);
    OtborValues().ArticleExact = true;
    menu.SetChecked(QStringLiteral("N43"), true);
    menu.SetChecked(QStringLiteral("N44"), false);
    if (QAction *card = form.menuItem(QStringLiteral("N26")))
        card->trigger();
}

void ShowLotMovementJournal(TForm512 &form, const QString &articleCode, const QString &lot, const QDate &expiry)
{
    TFormFilterMenu menu(form);
    TOtborValues &v = OtborValues();
    menu.SetChecked(QStringLiteral("N43"), true);
    v.ArticleExact = true;
    v.Article = CutToCapacity(articleCode, 20);
    // A valid date becomes a range of one day: 31.12.2030 gives from and to both 31.12.2030. An
    // invalid one leaves the expiry part of the filter untouched.
    if (expiry.isValid()) {
        menu.SetChecked(QStringLiteral("NSelSrokGodn"), true);
        v.ExpiryFrom = v.ExpiryTo = expiry;
    }
    menu.SetChecked(QStringLiteral("NSelPartia"), true);
    v.LotExact = true;
    v.Lot = CutToCapacity(lot, 20);
    // Triggered last, when article, expiry and lot are all in place.
    if (QAction *journal = form.menuItem(QStringLiteral("N113")))
        journal->trigger();
}

// Mode -2 renames the shipping and supplier items, -3 only N8 and N22, and other modes give the
// ordinary captions. In mode -3, for instance, N14 stays "&Расходные накладные" while N22 becomes
// "&Бланки заказов ".
void SetDocumentMenuCaptions(TForm512 &form, int interfaceMode)
{
    const auto caption = [&form](const char *name, const char *text) {
        if (QAction *item = form.menuItem(QString::fromLatin1(name)))
            item->setText(QString::fromUtf8(text));
    };
    if (QAction *request = form.menuItem(QStringLiteral("NZapros")))
        request->setVisible(false);
    const QAction *n7 = form.menuItem(QStringLiteral("N7"));
    // An N7 whose text is "-" is a separator, and giving it a caption would turn it into an
    // ordinary item.
    const bool n7Separator = n7 && n7->text() == QLatin1String("-");
    const bool shipping = interfaceMode == -2;
    if (!n7Separator)
        caption("N7", shipping ? "&Лист отгрузки" : "&Расходная накладная");
    caption("N14", shipping ? "&Листы отгрузки" : "&Расходные накладные");
    caption("N9", shipping ? "&Заказ поставщику" : "&Приходная накладная");
    caption("N18", shipping ? "&Заказы поставщику" : "&Приходные накладные");
    const bool orderForms = interfaceMode == -3;
    caption("N8", orderForms ? "&Бланк заказов" : "&Счет");
    caption("N22", orderForms ? "&Бланки заказов " : "&Счета ");
}

// ---- the menu's commands --------------------------------------------------------------------

namespace {

// Looks for a way to open the class in a fixed order: the general openDialog callback, which takes
// every class when it is set, then the dialog listed for this class, then a registered child
// window. If none applies, the user is told that the function is not available.
void openDialog(TForm512 &form, const QString &className)
{
    if (const auto &open = FilterServices().openDialog) {
        open(className);
        return;
    }
    if (const auto dialog = FilterServices().dialogs.value(className)) {
        dialog();
        return;
    }
    if (IsChildClassRegistered(className))
        form.ShowChildForm(className);
    else
        ShowInfo(FunctionNotAvailableText());
}

// Items that open a filter dialog: the dialog's class and its selectors.
struct DialogItem {
    const char *item;
    const char *className;
    // In this and the next two fields -1 means that the selector is left as it is.
    int contrKind = -1; // ContrInformKind
    int dateKind = -1;  // DateRangeKind, set back to 0 afterwards
    int myOrg = -1;     // MyOrgMode
};
// Several items share a dialog class, and the selectors tell the dialog which of them it serves:
// N39 opens TSelContrInform with kind 0, N41 the same class with kind 1. N38 and nmyorg differ
// only in MyOrgMode, false for the first and true for the second.
constexpr DialogItem kDialogItems[] = {
    {"N38", "TSelOrganDlg", -1, -1, 0},        {"nmyorg", "TSelOrganDlg", -1, -1, 1},
    {"N39", "TSelContrInform", 0},             {"Nvidoper", "TSelContrInform", 7},
    {"N41", "TSelContrInform", 1},             {"N44", "TSelContrInform", 4},
    {"NPostav", "TSelContrInform", 8},         {"notbnazntov", "TSelContrInform", 30},
    {"notbvidtov", "TSelContrInform", 9},      {"NTipPart", "TSelContrInform", 21},
    {"NVidDeat", "TSelContrInform", 22},       {"NDOPINF", "TSelContrInform", 25},
    {"NGORODBANK", "TSelContrInform", 27},     {"NSelPartia", "TSelContrInform", 12},
    {"NPartPost", "TSelContrInform", 121},     {"NSaler", "TSelContrInform", 14},
    {"N43", "TSelTovarDlg"},
    {"N40", "Tselectsum"},                     {"NSelSrokGodn", "TSelectDiap", -1, 20},
    {"Nkontrdate", "TSelectDiap", -1, 30},     {"NCorrdate", "TSelectDiap", -1, 31},
    {"NcreateDate", "TSelectDiap", -1, 32},    {"NCorCrDate", "TSelectDiap", -1, 33},
    {"NDATOTGR", "TSelectDiap", -1, 50},       {"NDatOTDEL", "TSelectDiap", -1, 55},
};

void runDialogItem(TForm512 &form, const DialogItem &d)
{
    const QString item = QString::fromLatin1(d.item);
    // This item needs a right of its own, and the refusal comes before a selector is changed.
    if (item == QLatin1String("NTipPart") && !allowed(QStringLiteral("NTipPart_add"))) {
        ShowAccessDenied();
        return;
    }
    // The mark of NPartPost is cleared before the dialog opens, and it stays cleared whatever the
    // user does in the dialog.
    if (item == QLatin1String("NSelPartia")) {
        TFormFilterMenu menu(form);
        menu.SetChecked(QStringLiteral("NPartPost"), false);
    }
    // The dialog is opened by class name alone, so its selectors must be set beforehand. They are
    // stored as quint8, so a kind in the table may be at most 255.
    TOtborSelectors &s = OtborSelectors();
    if (d.contrKind >= 0)
        s.ContrInformKind = quint8(d.contrKind);
    if (d.myOrg >= 0)
        s.MyOrgMode = d.myOrg == 1;
    if (d.dateKind >= 0)
        s.DateRangeKind = quint8(d.dateKind);
    // Resets the date kind when the method is left, also by an exception. Otherwise a kind such as
    // 20 would still be set for the next user of the range selector.
    struct ResetKind {
        bool on;
        ~ResetKind()
        {
            if (on)
                OtborSelectors().DateRangeKind = 0;
        }
    } reset{d.dateKind >= 0};
    openDialog(form, QString::fromLatin1(d.className));
}

void chooseGroups(TForm512 &form, const QString &item)
{
    TFormFilterMenu menu(form);
    TGroupChoiceIO io;
    // The callback is optional; without it the choice starts with no selected path.
    if (FilterServices().selectedGoodsGroupPath)
        io.selectedPath = FilterServices().selectedGoodsGroupPath();
    io.refuse = informWithBeep;
    // The answers are numbers by agreement with ChooseGoodsGroups: 0 for Yes, 1 for No, 2 for
    // Cancel. Closing the box also lands in the default branch and counts as 2.
    io.ask = [](const QString &text) {
        switch (MessageDlg(text, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes: return 0;
        case QMessageBox::No: return 1;
        default: return 2;
        }
    };
    // Only an accepted choice refreshes the windows.
    if (ChooseGoodsGroups(menu, OtborValues(), item, io))
        RefreshFilteredWindows(form);
}

// Connects Item: Handler runs with the item's check state as it was before
// the click (Qt toggles a checkable item itself), errors go to the form.
void connectItem(TForm512 &form, const QString &name, std::function<void()> handler)
{
    QAction *action = form.menuItem(name);
    // An item the menu doesn't have is passed over, so the tables may name items that are absent
    // from this form.
    if (!action)
        return;
    QObject::connect(action, &QAction::triggered, &form, [&form, action, handler = std::move(handler)](bool checked) {
        // A click on an unchecked item arrives with checked true, and setting false restores the
        // earlier state. The handler then decides on the mark itself. Setting it back emits
        // toggled again, so a followed item's copy in the session returns to the old state too.
        if (action->isCheckable())
            action->setChecked(!checked);
        try {
            handler();
        } catch (...) {
            // Qt doesn't support exceptions leaving a slot, so each one is caught here and handed
            // to the form.
            form.HandleException(std::current_exception());
        }
    });
}

} // namespace

// To be called once for a form: a second call would connect the handlers again, and a click would
// then run each of them twice.
void InstallFilterCommands(TForm512 &form)
{
    TForm512 *f = &form;
    for (const TSwitchGroup *group : SwitchGroups)
        for (int i = 0; i < group->count; ++i) {
            const QString item = QString::fromLatin1(group->items[i]);
            connectItem(form, item, [f, item] {
                TFormFilterMenu menu(*f);
                // The windows are refreshed only when the click handler reports that it should be
                // done; the same rule holds for the organisation types below.
                if (ClickSwitchItem(menu, item))
                    RefreshFilteredWindows(*f);
            });
        }
    for (const char *name : OrgTypeItems) {
        const QString item = QString::fromLatin1(name);
        connectItem(form, item, [f, item] {
            TFormFilterMenu menu(*f);
            if (ClickOrgTypeItem(menu, OtborValues(), item, FilterServices().userTypeLetters))
                RefreshFilteredWindows(*f);
        });
    }
    connectItem(form, QStringLiteral("N57"), [f] {
        TFormFilterMenu menu(*f);
        ClearAllButDates(menu, OtborValues(), allowed);
        // The template's filter is cleared before the refresh, so that the windows read the
        // conditions only once all of them are off. The dates stay.
        if (FilterServices().clearTemplateFilter)
            FilterServices().clearTemplateFilter();
        RefreshFilteredWindows(*f);
    });
    for (const char *name : {"NGRPGR", "NPGR1"}) {
        const QString item = QString::fromLatin1(name);
        connectItem(form, item, [f, item] { chooseGroups(*f, item); });
    }

    for (const char *name : DateFilterItems) {
        const QString item = QString::fromLatin1(name);
        connectItem(form, item, [f, item] {
            TFormFilterMenu menu(*f);
            TDateFilter dates = MainDateFilter(*f, menu);
            if (item == QLatin1String("N66")) {
                dates.RemoveDateFilter();
            } else if (item == QLatin1String("N52")) {
                // Proposes the year in which the current period begins, or this year when no start
                // is set: a period from 01.03.2024 proposes 2024. Without a dialog callback, or
                // when it returns false, the dates don't change.
                int year = OtborValues().DateFrom.isValid() ? OtborValues().DateFrom.year() : QDate::currentDate().year();
                if (FilterServices().yearDialog && FilterServices().yearDialog(year))
                    dates.ChooseYear(year);
            } else if (item == QLatin1String("N94")) {
                // Zero is the resting value of the selector, the one runDialogItem returns to, so
                // the range dialog doesn't start with the kind of another item.
                OtborSelectors().DateRangeKind = 0;
                // The dialog works on copies, so a cancelled one leaves the filter's period alone.
                QDate from = OtborValues().DateFrom, to = OtborValues().DateTo;
                if (FilterServices().rangeDialog && FilterServices().rangeDialog(from, to))
                    dates.ChooseRange(from, to);
            } else {
                dates.ChooseKind(item);
            }
        });
    }

    // The handler keeps a reference to the table row, which is valid for the whole run because the
    // table is static.
    for (const DialogItem &d : kDialogItems)
        connectItem(form, QString::fromLatin1(d.item), [f, &d] { runDialogItem(*f, d); });
    // Operations the main menu runs by name.
    RegisterMenuOperation(QStringLiteral("RefreshFilteredWindows"), [](const TMenuCall &call) {
        // The operations use the form passed in the call, not the one being installed here.
        RefreshFilteredWindows(*call.form);
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("ndelete0_artc"), [](const TMenuCall &call) {
        DeleteUnusedArticlesCommand(*call.form);
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("NSaveNow"), [](const TMenuCall &call) {
        SaveDateFilter(*call.form);
        StartupSteps().SaveProgramSettings(*call.form);
        call.form->SaveDesktop();
        return QVariant();
    });

    RegisterMenuOperation(QStringLiteral("LoadClosedPeriod"), [](const TMenuCall &call) {
        // The closed period is read through a connection of the pool, so before the login the
        // operation does nothing.
        if (DatabasePool())
            LoadClosedPeriod(*call.form);
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("MyOrgFilterName"), [](const TMenuCall &) {
        return QVariant(OtborValues().MyOrgName);
    });
    RegisterMenuOperation(QStringLiteral("OpenRegisterPage"), [](const TMenuCall &call) {
        // A missing argument reads as 0: without a page the first one is opened, while a missing
        // register number is refused by OpenRegisterPage.
        OpenRegisterPage(call.args.value(0).toInt(), call.args.value(1).toInt());
        return QVariant();
    });

    GlobalFilterHook() = ReapplyGlobalFilter;
    // DT_STR reads the filter's period as the menu has it at that moment.
    mrl::eval::SetEvalReportPeriodSource([window = QPointer<TForm512>(f)] {
        // The source function can be called after the form is gone; the QPointer is null then, and
        // the period gathered last is used.
        if (window) {
            TFormFilterMenu menu(*window);
            FillOtborInfo(MainOtborInfo(), menu, OtborValues());
        }
        const TOtborInfo &info = MainOtborInfo();
        // With the date condition off an empty period is returned, even if dates are still stored.
        return info.DateOn ? mrl::eval::EvalReportPeriod{info.DateFrom, info.DateTo} : mrl::eval::EvalReportPeriod();
    });
}

} // namespace tvrx
