// The counterparty register's commands around the current counterparty:
// contact persons, mail, the CRM program, reports and the list print.

#include "tvrx_cs/printforms/catalogue/StoredReports.h"
#include "tvrx_cs/counterparties/Organiz.h"

#include "tvrx_cs/dialogs/GetDogovorFromCRM.h"
#include "tvrx_cs/counterparties/OrganizDialogs.h"
#include "tvrx_cs/counterparties/OrganizOtbor.h"
#include "tvrx_cs/counterparties/OrgPlatDlg.h"
#include "tvrx_cs/counterparties/OrganizPayers.h"
#include "tvrx_cs/counterparties/SkidkiS.h"
#include "tvrx_cs/counterparties/OrganizPeople.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/counterparties/model/CrmLaunch.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/counterparties/model/OrganizEditRules.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "platform/base/Folders.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "client/CrmPartnerTypes.h"
#include "client/DBPool.h"
#include "client/MarelIni.h"
#include "client/SaveConfig.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/net/Mail.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QMenu>
#include <QProcess>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>

namespace tvrx {

// Each table row becomes an action that command() finds by its object name, so the names here are
// also the keys used further down and in buildEditMenu. Rows with a null method are the checkable
// options, connected through toggled below.
void TOrganization::buildRegisterCommands()
{
    const struct {
        const char *name;
        const char *caption;
        void (TOrganization::*run)();
        bool checkable;
    } commands[] = {
        {"NPeople", "Контактные лица организации", &TOrganization::OpenPeople, false},
        {"NMailParams", "Текущий текст для рассылки ...", &TOrganization::EditMailParams, false},
        {"NMailCurrent", "Отправить письмо текущей", &TOrganization::MailCurrent, false},
        {"NMailAll", "Отправить всем в текущем отборе", &TOrganization::MailAll, false},
        {"NManyMail", "При рассылке посылать в разных письмах", nullptr, true},
        {"NSendNow", "Отправлять сразу, без открытия окна", nullptr, true},
        {"NOpenCrm", "Открыть CRM", &TOrganization::OpenCrmProgram, false},
        {"NReport", "Печать отчета", &TOrganization::RunPlaceReport, false},
        {"NPrint", "Печать списка организаций", &TOrganization::PrintList, false},
        {"NOtbor", "Отбор организаций", &TOrganization::EditCriteria, false},
        {"NCopyCardPl", "Копировать карточку в доп. реквизиты ...", &TOrganization::CopyCardToPayers, false},
        {"NDiscounts", "Скидки", &TOrganization::OpenDiscounts, false},
        {"NPrintCard", "Печать карточки организации", &TOrganization::PrintCard, false},
        {"NContracts", "Договора текущей организации", &TOrganization::OpenContracts, false},
        {"NDocs", "Реестр накладных ", &TOrganization::OpenDocuments, false},
    };
    // Made before the loop, because the loop sorts actions into it. The menu item and the button
    // below share this one menu, so both offer the same actions with the same check marks.
    auto *mail = new QMenu(QStringLiteral("Почта"), this);
    for (const auto &c : commands) {
        auto *action = new QAction(QString::fromUtf8(c.caption), this);
        action->setObjectName(QLatin1String(c.name));
        action->setCheckable(c.checkable);
        // Limits a shortcut to the time when the focus is in this window or its children, so F5 or
        // F6 pressed in another window does not act on this list.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (c.run)
            connect(action, &QAction::triggered, this, c.run);
        // The mail menu takes names by prefix and also each checkable row: NMailAll goes in by its
        // name, while NManyMail and NSendNow go in only because they are checkable. A checkable
        // command unrelated to mail would land there too.
        if (QByteArray(c.name).startsWith("NMail") || c.checkable)
            mail->addAction(action);
        else
            addAction(action);
    }
    command(QStringLiteral("NPrint"))->setShortcut(QKeySequence(Qt::Key_F5));
    // The right is read once, when the window is built; PrintList asks for it again at each call.
    command(QStringLiteral("NPrint"))->setEnabled(allowed(QStringLiteral("OrgPrintAll")));
    command(QStringLiteral("NOtbor"))->setShortcut(QKeySequence(Qt::Key_F6));
    command(QStringLiteral("NDiscounts"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    command(QStringLiteral("NOtbor"))->setEnabled(allowed(QStringLiteral("Organiz_SetupOtbor")));
    // toggled also fires when code changes the check mark, not only on a click, so the option and
    // the mark stay in step either way.
    connect(command(QStringLiteral("NManyMail")), &QAction::toggled, this, [this](bool on) { m_options.nmanymail = on; });
    connect(command(QStringLiteral("NSendNow")), &QAction::toggled, this, [this](bool on) { m_options.nSendNow = on; });
    auto *mailItem = new QAction(QStringLiteral("Почта"), this);
    mailItem->setObjectName(QStringLiteral("NMail"));
    mailItem->setMenu(mail);
    addAction(mailItem);
    auto *mailButton = new QPushButton(QStringLiteral("Почта"), widget());
    // buildEditMenu looks the buttons up by these object names to put them in order; a renamed
    // button would lose its place there.
    mailButton->setObjectName(QStringLiteral("BtnMail"));
    mailButton->setMenu(mail);
    auto *contractsButton = new QPushButton(QStringLiteral("Договор"), widget());
    contractsButton->setObjectName(QStringLiteral("BtnContracts"));
    connect(contractsButton, &QPushButton::clicked, command(QStringLiteral("NContracts")), &QAction::trigger);
    auto *crmButton = new QPushButton(QStringLiteral("Открыть CRM"), widget());
    crmButton->setObjectName(QStringLiteral("BtnOpenCrm"));
    connect(crmButton, &QPushButton::clicked, command(QStringLiteral("NOpenCrm")), &QAction::trigger);
    // The button row is taken to be the last item of the window's layout and to be a box layout.
    // Anything appended after that row would break this cast and the same one in buildEditMenu.
    auto *buttons = static_cast<QBoxLayout *>(widget()->layout()->itemAt(widget()->layout()->count() - 1)->layout());
    // Counting from the end keeps the last two items last. With six items the three buttons go in
    // at 4, 5 and 6, because the count grows with each insertion, so they stand in the order
    // written here.
    buttons->insertWidget(buttons->count() - 2, mailButton);
    buttons->insertWidget(buttons->count() - 2, contractsButton);
    buttons->insertWidget(buttons->count() - 2, crmButton);
    // The captions that name the current code.
    m_list.hooks.afterScroll = [this, previous = m_list.hooks.afterScroll](mrl::data::DataSet &ds) {
        // The handler installed earlier was copied into this one and runs first; without this call
        // its work would stop as soon as the captions are hooked in.
        if (previous)
            previous(ds);
        // A closed or empty list gives an empty code, so the captions then end in the bare dash.
        // For a code 125 the first one reads "Контактные лица организации -125".
        const QString code = m_list.isActive() && !m_list.isEmpty() ? m_list.fieldByName(QStringLiteral("N_USER")).asString().trimmed()
                                                                    : QString();
        command(QStringLiteral("NPeople"))->setText(QStringLiteral("Контактные лица организации -%1").arg(code));
        command(QStringLiteral("NContracts"))->setText(QStringLiteral("Договора организации -%1").arg(code));
        command(QStringLiteral("NDocs"))->setText(QStringLiteral("Реестр накладных организации -%1").arg(code));
    };
    // Without a configured path the button is hidden.
    crmButton->setVisible(!TMarelIni().readString(QStringLiteral("server"), QStringLiteral("CRM PATH")).trimmed().isEmpty());
}

// Builds the payer commands and the remaining buttons; the popup itself is made later by
// editMenu(). It has to run after NPrint, NOtbor and NCurrent exist, since their actions are used
// here without a null check, and after the other buttons are made if those are to be put in order.
void TOrganization::buildEditMenu()
{
    const struct {
        const char *name;
        const char *caption;
        const char *shortcut;
        std::function<void()> run;
    } payerItems[] = {
        {"NPlView", "Просмотр доп.реквизитов", "Shift+F3", [this] { m_payers->OpenEditor(int(TOrgPlatOpening::View)); }},
        {"NPlNew", "Новые доп.реквизиты", "Shift+Ctrl+2", [this] { m_payers->OpenEditor(int(TOrgPlatOpening::New)); }},
        {"NPlCorr", "Коррекция доп.реквизитов", "Shift+Ctrl+4", [this] { m_payers->OpenEditor(int(TOrgPlatOpening::Correct)); }},
        {"NPlDelete", "Удаление доп.реквизитов", "Shift+Ctrl+6", [this] { m_payers->DeletePayer(); }},
        {"NPlAddress", "Адрес", "", [this] { m_payers->EditPayerAddressLine(); }},
    };
    // The handlers read m_payers when they run, not when they are connected, so the panel has to
    // exist by the first use of a command rather than here.
    for (const auto &item : payerItems) {
        auto *action = new QAction(QString::fromUtf8(item.caption), this);
        action->setObjectName(QLatin1String(item.name));
        if (*item.shortcut)
            action->setShortcut(QKeySequence(QLatin1String(item.shortcut)));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, item.run);
        // Adding the action to the window makes its shortcut work without the menu being open.
        addAction(action);
    }
    auto *button = new QPushButton(QStringLiteral("Коррекц"), widget());
    button->setObjectName(QStringLiteral("BtnEdit"));
    button->setToolTip(QStringLiteral("Добавление,коррекция и удаление данных об организации"));
    // popup() returns at once, and the menu's aboutToShow signal refreshes the items just before
    // they appear.
    connect(button, &QPushButton::clicked, this, [this] { editMenu()->popup(QCursor::pos()); });
    auto *buttons = static_cast<QBoxLayout *>(widget()->layout()->itemAt(widget()->layout()->count() - 1)->layout());
    // This position is provisional; the ordering loop at the end of the method settles it.
    buttons->insertWidget(1, button);
    const struct {
        const char *name, *caption, *command, *hint;
    } more[] = {{"BtnPrint", "Печать", "NPrint", "Печать списка организаций "},
                {"BtnOtbor", "Отборы", "NOtbor", ""},
                {"BtnCurrent", "Текущая", "NCurrent", "Установка реквизитов организации для данного склада"}};
    for (const auto &m : more) {
        auto *b = new QPushButton(QString::fromUtf8(m.caption), widget());
        b->setObjectName(QLatin1String(m.name));
        b->setToolTip(QString::fromUtf8(m.hint));
        QAction *action = command(QLatin1String(m.command));
        // The state is copied once here because changed reports only later changes. Without this,
        // a print command already disabled for lack of the right would get an enabled button.
        b->setEnabled(action->isEnabled());
        b->setVisible(action->isVisible());
        // The button is the context object of the connection, so the handler is dropped together
        // with the button it captures.
        connect(action, &QAction::changed, b, [b, action] {
            b->setEnabled(action->isEnabled());
            b->setVisible(action->isVisible());
        });
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        buttons->addWidget(b);
    }
    // The panel's order, whatever built each button.
    const char *order[] = {"BtnPrint", "BtnNSearch", "BtnNView", "BtnNForm", "BtnEdit", "BtnNExit",
                           "BtnNSelect", "cbSort", "BtnOtbor", "BtnCurrent", "BtnMail", "BtnContracts", "BtnOpenCrm"};
    // Advances only for buttons that were found, so a missing name leaves no gap: without
    // BtnNSearch, BtnNView takes position 1. Items of the row that are not named in the list end
    // up behind the named ones.
    int at = 0;
    for (const char *name : order)
        if (auto *b = widget()->findChild<QWidget *>(QLatin1String(name))) {
            // The widget leaves its old place first, so that the layout does not hold it twice;
            // its parent stays the same.
            buttons->removeWidget(b);
            buttons->insertWidget(at++, b);
        }
}

QMenu *TOrganization::editMenu()
{
    // Made when first asked for, as the search and options menus.
    if (!m_editMenu) {
        m_editMenu = new QMenu(this);
        m_editMenu->setObjectName(QStringLiteral("PopupMenuEdit"));
        // Tied to the menu itself, so the items are brought up to date from whichever place the
        // menu is opened.
        connect(m_editMenu, &QMenu::aboutToShow, this, &TOrganization::UpdateEditMenu);
    }
    return m_editMenu;
}

// Rebuilds the whole menu at each showing from the payer panel, its current row and the open edit
// form.
void TOrganization::UpdateEditMenu()
{
    // The counterparty items give way while the payer panel has the focus;
    // the payer items are there while the panel is shown.
    QMenu *menu = editMenu();
    // clear() deletes only the actions the menu owns, such as the separator. The commands belong
    // to the window, so they survive and can be added again.
    menu->clear();
    // isVisibleTo asks whether the panel would show along with this window, so the answer does not
    // depend on the window itself being visible at the moment.
    const bool shown = m_payers->isVisibleTo(this);
    if (!PartnerChooserContext().payerChosen) {
        for (const char *name : {"NNew", "NCorr", "NDelete"})
            menu->addAction(command(QLatin1String(name)));
        if (shown)
            menu->addSeparator();
    }
    mrl::data::DataSet &payers = m_payers->payers();
    const bool rows = shown && payers.isActive() && !payers.isEmpty();
    // An address can be edited only for a payer row that is in browse state and has its number; a
    // row being inserted or edited does not qualify. The field is read only once rows has proved
    // that there is a current row.
    const bool numbered = rows && payers.state() == mrl::data::DataSetState::Browse &&
                          !payers.fieldByName(QStringLiteral("RECNO_PARTPLAT")).value().isNull();
    // An item that is not enabled still appears greyed, while one that is not listed is left out.
    // NPlNew needs only the panel and no row, so a first payer can be entered.
    const struct {
        const char *name;
        bool enabled;
        bool listed;
    } items[] = {{"NPlView", rows, true},
                 {"NPlNew", shown, true},
                 {"NPlCorr", rows, true},
                 {"NPlDelete", rows, true},
                 // Addresses after the classifier only where the database keeps them.
                 {"NPlAddress", numbered, command(QStringLiteral("NAddress"))->isVisible()}};
    for (const auto &item : items) {
        QAction *a = command(QLatin1String(item.name));
        // While the edit form is open all payer commands are off. The state is set even for items
        // that are not added to the menu, because the same actions also answer to their shortcuts.
        a->setEnabled(item.enabled && !m_edit);
        if (shown && item.listed)
            menu->addAction(a);
    }
}

void TOrganization::OpenPeople()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    // The data is loaded before the dialog is shown, so a database failure ends in the message
    // alone and no empty dialog appears.
    TfOrganizPeople people(this);
    try {
        people.OpenPeople(m_list.fieldByName(QStringLiteral("N_USER")).asString(),
                          m_list.fieldByName(QStringLiteral("NAME_USER")).asString(), database());
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    ExecModal(people);
}

void TOrganization::EditMailParams()
{
    TfMailParams dialog(this);
    // A reference to the window's cached parameters: what is assigned below is used by the next
    // mailing without reading the files again.
    TMailParams &mail = mailParams();
    dialog.setParams(mail);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    // The texts are written to the client folder first. A failed write is reported, and the new
    // values still take effect in this window.
    const TMailParams taken = dialog.params();
    try {
        SaveMailParams(GetClientDataFolder(), taken);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // A blank body or list keeps what the files hold.
    mail.subject = taken.subject;
    // The subject above is taken even when empty, but a body of spaces only leaves the earlier
    // body in place.
    if (!taken.body.trimmed().isEmpty())
        mail.body = taken.body;
    // Joining the names makes a list of blank entries count as blank too: two entries, one empty
    // and one a space, leave the earlier attachments unchanged.
    if (!taken.attachments.join(QString()).trimmed().isEmpty())
        mail.attachments = taken.attachments;
}

// Turns the addresses into messages and passes them on by one of two routes; with many set, each
// address gets a message of its own. An empty list ends here without a message, which is how
// MailAll ends when no row has a valid address.
void TOrganization::sendMailing(const QStringList &addresses, bool many)
{
    if (addresses.isEmpty())
        return;
    const TSaveConfig settings = TSaveConfig::Create(DestWorkstation, QStringLiteral("Mail"));
    const QString host = settings.ReadString(QStringLiteral("SmtpHost"), QString()).trimmed();
    const QString from = settings.ReadString(QStringLiteral("SmtpFrom"), QString()).trimmed();
    const QList<mrl::net::MailMessage> messages = PlanMailing(mailParams(), addresses, many, from);
    // One handler covers both routes. An error ends the loop at the message that failed, and
    // messages handled before it are not taken back.
    try {
        // Direct sending needs both the option and a configured host. With the option on but no
        // host, the messages open in the desktop mail client instead.
        if (m_options.nSendNow && !host.isEmpty()) {
            mrl::ui::WaitCursor wait;
            const mrl::net::SmtpSettings server{host, quint16(settings.ReadInteger(QStringLiteral("SmtpPort"), 25))};
            for (const mrl::net::MailMessage &m : messages)
                mrl::net::SendSmtp(server, m);
        } else {
            // The desktop mail client opens each message for editing.
            for (const mrl::net::MailMessage &m : messages)
                if (!QProcess::startDetached(QStringLiteral("xdg-email"), mrl::net::XdgEmailArguments(m)))
                    throw mrl::Error(QStringLiteral("Не удалось открыть почтовую программу (xdg-email)"));
        }
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Passes the whole address field as a single entry, even when it holds several addresses, whereas
// MailAll splits the field into separate ones.
void TOrganization::MailCurrent()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    const QString email = m_list.fieldByName(QStringLiteral("EMAIL_USER")).asString();
    // A row without a valid address sends nothing and says nothing.
    if (IsValidEmailList(email))
        sendMailing(QStringList{email.trimmed()}, false);
}

// Walks the rows of the list as it is loaded, so the current tab and criteria decide who receives
// the mailing.
void TOrganization::MailAll()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    QStringList addresses;
    {
        // Keeps the grid from following the cursor through every row. The block ends before the
        // mailing starts, so the display is live again while messages are being sent.
        const mrl::data::DisabledControls quiet(m_list);
        // The loop leaves the cursor at the end, so the row is remembered by its code and found
        // again afterwards.
        const QString here = m_list.fieldByName(QStringLiteral("N_USER")).asString();
        for (m_list.first(); !m_list.eof(); m_list.next()) {
            const QString email = m_list.fieldByName(QStringLiteral("EMAIL_USER")).asString();
            if (IsValidEmailList(email))
                addresses << SplitEmailList(email);
        }
        // Has to come after the loop but still inside the block, so that the controls wake up on
        // the row the user left.
        LocateCode(here);
    }
    updateCount();
    sendMailing(addresses, m_options.nmanymail);
}

void TOrganization::OpenCrmProgram()
{
    const QString path = TMarelIni().readString(QStringLiteral("server"), QStringLiteral("CRM PATH")).trimmed();
    const QString code = m_list.isActive() && !m_list.isEmpty() ? m_list.fieldByName(QStringLiteral("N_USER")).asString() : QString();
    const TCrmLogin login{GetServerName(), GetMainDatabaseName(), GetLoginUserName(), GetLoginPassword()};
    // m_tab is -1 until a tab has been chosen; qMax turns that into 0. The call returns an error
    // text, and an empty one means there is nothing to report.
    const QString failed = OpenCrm(path, login, qMax(m_tab, 0), code);
    if (!failed.isEmpty())
        ShowError(failed);
}

// The test for above zero rejects both the first tab, 0, and the state before any tab is chosen,
// -1. On tab 2 the result is the caption of that tab.
QString TOrganization::filteredOwnFirm() const { return m_tab > 0 && m_tabs ? m_tabs->tabText(m_tab) : QString(); }

void TOrganization::RunPlaceReport()
{
    // The reports of place 27 in a menu at the pointer; the one chosen runs
    // on the current organisation.
    QMenu menu(this);
    // Without a current row the code is empty, and the menu is still offered. The code and the
    // firm are copied into the parameter function, so it uses the values from the moment the menu
    // was opened.
    const QString code = m_list.isActive() && !m_list.isEmpty() ? m_list.fieldByName(QStringLiteral("N_USER")).asString() : QString();
    const QString ownFirm = filteredOwnFirm();
    BuildPlaceReportMenu(&menu, 27, [code, ownFirm] {
        return MakeReportParams({"СправОргКод", code, "СправОргДопРекв", false, "СправОргЗакл", ownFirm});
    });
    // exec() waits until the menu closes, which lets the menu live on the stack.
    menu.exec(QCursor::pos());
}

void TOrganization::EditCriteria()
{
    // Asked again although NOtbor is disabled without the right, because this method can also be
    // called directly.
    if (!allowed(QStringLiteral("Organiz_SetupOtbor"))) {
        ShowAccessDenied();
        return;
    }
    TfOrganiz_otbor dialog(m_criteria, allowed(QStringLiteral("NTipPart_add")), this);
    const QStringList labels = criteriaLabels();
    // With the label option off, criteriaLabels() returns an empty list and the loop does nothing.
    // A single empty label leaves that box with its own title.
    for (int i = 0; i < TPartnerCriteria::Count && i < labels.size(); ++i)
        if (!labels.at(i).isEmpty())
            dialog.criterionBox(i)->setTitle(labels.at(i));
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    // The criteria are replaced only after the dialog is accepted; cancelling leaves them and the
    // list as they were. The reload then applies them and returns to the current row.
    m_criteria = dialog.criteria();
    ReopenList(true);
}

void TOrganization::OpenDiscounts()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    const QString code = m_list.fieldByName(QStringLiteral("N_USER")).asString().trimmed();
    // Refused once, the item stays off for this window.
    if (!code.isEmpty() && !ShowOrgDiscounts(code))
        command(QStringLiteral("NDiscounts"))->setEnabled(false);
}

void TOrganization::CopyCardToPayers()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    // The panel is brought up before the editor opens, and nothing here hides it again if the
    // editor is cancelled.
    ShowPayers(true);
    m_payers->OpenEditor(int(TOrgPlatOpening::CopyCard));
}

void TOrganization::OpenContracts()
{
    if (m_list.isActive() && !m_list.isEmpty())
        EditOrgCrmContracts(database(), m_list.fieldByName(QStringLiteral("N_USER")).asString(), this);
}

// Narrows the shared filter to the current counterparty and shows the register with it. Unlike
// PrintCardForm, it leaves the filter set afterwards, since the register goes on using it.
void TOrganization::OpenDocuments()
{
    TForm512 *main = MainForm();
    if (!main || !m_list.isActive() || m_list.isEmpty())
        return;
    // The global filter names this counterparty alone, by its code.
    TFormFilterMenu(*main).SetChecked(QStringLiteral("N38"), true);
    TOtborValues &values = OtborValues();
    values.OrgExact = true;
    values.OrgCode = m_list.fieldByName(QStringLiteral("N_USER")).asString().trimmed();
    values.OrgFullOnly = false;
    values.OrgShortName = true;
    const auto documents = [main]() -> TForm100 * {
        for (TMarelChild *child : main->childWindows())
            if (auto *window = qobject_cast<TForm100 *>(child))
                return window;
        return nullptr;
    };
    // Has to be noted before the page is opened, because afterwards a new register could not be
    // told from one that was already there. A new one is opened with the filter already set and
    // needs no second load.
    const bool wasOpen = documents() != nullptr;
    OpenRegisterPage(1, 0); // the goods-document register on its first page
    // A register already open on that page would still show the old filter.
    if (TForm100 *window = documents(); window && wasOpen)
        window->ReopenRegister();
}

void TOrganization::PrintCard()
{
    PrintCardForm(false);
}

// Prints through the global filter, so the order matters: read the current rows, save the filter,
// change it, print, restore it. A payer card without a current payer returns before the filter is
// touched.
void TOrganization::PrintCardForm(bool payerCard)
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    const QString code = m_list.fieldByName(QStringLiteral("N_USER")).asString().trimmed();
    const QVariantMap payer = m_payers->currentPayer();
    if (payerCard && payer.isEmpty())
        return;
    // The form finds its counterparty (and payer) in the global filter; the
    // filter is the user's again afterwards, whatever happens.
    struct FilterRestore {
        // The initialisers run in the order of declaration: values has to stand before code and
        // name, and main before checked.
        TOtborValues &values = OtborValues();
        QString code = values.OrgCode, name = values.OrgName;
        TForm512 *main = MainForm();
        bool checked = main && TFormFilterMenu(*main).IsChecked(QStringLiteral("N38"));
        // Runs on every way out of the method, including a missing form file and a failed print.
        // It puts back exactly what the method changes: the code, the name and the N38 mark.
        ~FilterRestore()
        {
            values.OrgCode = code;
            values.OrgName = name;
            if (main)
                TFormFilterMenu(*main).SetChecked(QStringLiteral("N38"), checked);
        }
    } restore;
    if (restore.main)
        TFormFilterMenu(*restore.main).SetChecked(QStringLiteral("N38"), true);
    restore.values.OrgCode = code;
    // For a payer card the name slot of the filter carries the payer's record number, not a name:
    // a payer numbered 57 is passed as the text "57".
    if (payerCard)
        restore.values.OrgName = payer.value(QStringLiteral("RECNO_PARTPLAT")).toString();
    const QString path = FindPartnerCardForm(GetClientDataFolder(), mrl::folders::programFolder(), payerCard);
    if (path.isEmpty()) {
        ShowError(QStringLiteral("Нет файла отчёта \"%1\"").arg(PartnerCardFormName(payerCard)));
        return;
    }
    // A cancelled operation, mrl::Abort, ends without a message, while other mrl errors are shown.
    // If resetting the types fails, the form is not printed.
    try {
        tvrx::ResetPartnerTypes(database(), m_types.typeTableRows());
        PrintFileFormPlain(path, true);
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void TOrganization::PrintList()
{
    // Checked here as well as on the action, so that a direct call cannot print the list without
    // the right.
    if (!allowed(QStringLiteral("OrgPrintAll"))) {
        ShowAccessDenied();
        return;
    }
    // The caption of the shown tab goes along as an extra line; before any tab is chosen that line
    // is empty.
    PrintDBGrid(m_grid, QStringLiteral("Print:Organization"), windowTitle(),
                QStringList{m_tab >= 0 ? m_tabs->tabText(m_tab) : QString()});
}

} // namespace tvrx
