/*
 * Runs the mailing dialogs: picking a letter template, picking a mailing group, and sending
 * letters for a set of CRM rows. MailFromCrm is the entry for sending. It fills the setup from the
 * ini file and the session's stored options, wraps the user interface into callbacks, and hands
 * everything to SendOrganizMail, which calls back for the letters through ChooseMailTemplates. The
 * callbacks hold references to local variables of MailFromCrm, so they are valid only while that
 * call runs. SelectMailGroup stands apart and shares nothing but the session.
 */
#include "crm/activities/MailWindows.h"

#include "crm/printing/model/PrintQueries.h"
#include "crm/records/model/ContactRecords.h"

#include "client/CrmRoutines.h"
#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "clientui/StatusMessage.h"
#include "platform/base/Errors.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace crm {

// The group names come out in the order of their first appearance, each once. For templates with
// groups A, B, A the left list holds A and B, and choosing A shows the first and third template.
QList<TMailTemplate> ChooseMailTemplates(const QList<TMailTemplate> &templates, QWidget *parent, bool *wholeGroup)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("fSelectMailTemplate"));
    dialog.setWindowTitle(QStringLiteral("Выбор шаблона письма для отправки"));
    auto *groups = new QListWidget;
    groups->setObjectName(QStringLiteral("groups"));
    QStringList names;
    for (const TMailTemplate &t : templates)
        if (!names.contains(t.group))
            names << t.group;
    groups->addItems(names);
    auto *list = new QTreeWidget;
    list->setObjectName(QStringLiteral("templates"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Описание письма"), QStringLiteral("Тема")});
    // Runs parallel to the rows of the list: shown[i] is the template displayed in row i. Both are
    // cleared and filled together, and the return at the end relies on that.
    QList<TMailTemplate> shown;
    // Qt reports row -1 when no row is current; the check on row keeps names from being indexed
    // with it and leaves the list empty.
    QObject::connect(groups, &QListWidget::currentRowChanged, &dialog, [&](int row) {
        list->clear();
        shown.clear();
        for (const TMailTemplate &t : templates)
            if (row >= 0 && t.group == names[row]) {
                shown << t;
                list->addTopLevelItem(new QTreeWidgetItem({t.descr, t.subject}));
            }
        if (list->topLevelItemCount())
            list->setCurrentItem(list->topLevelItem(0));
        list->header()->resizeSections(QHeaderView::ResizeToContents);
    });
    // Must follow the connect above, because it is this change of row that fills the template list
    // for the first time.
    if (groups->count())
        groups->setCurrentRow(0);
    auto *splitter = new QSplitter;
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(groups);
    splitter->addWidget(list);
    splitter->setStretchFactor(1, 1);
    groups->setMinimumWidth(120);
    auto *send = new QPushButton(QStringLiteral("Послать письмо"));
    send->setDefault(true);
    auto *sendGroup = new QPushButton(QStringLiteral("Послать группу"));
    auto *cancel = new QPushButton(QStringLiteral("Отменить"));
    // Tells the two accepting buttons apart, since both close the dialog with the same result.
    bool whole = false;
    QObject::connect(send, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(sendGroup, &QPushButton::clicked, &dialog, [&] {
        whole = true;
        dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(send);
    buttons->addWidget(sendGroup);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    dialog.resize(620, 320);
    // ExecModal has to come first: shown reflects the group that was current when the dialog
    // closed.
    if (tvrx::ExecModal(dialog) != QDialog::Accepted || shown.isEmpty())
        return {};
    // Written only after an accepted choice, so on cancel the caller's flag keeps the value it had
    // before.
    if (wholeGroup)
        *wholeGroup = whole;
    if (whole)
        return shown;
    if (!list->currentItem())
        return {};
    // With the second row current the index is 1 and the result is the one template shown[1].
    return {shown[list->indexOfTopLevelItem(list->currentItem())]};
}

// On cancel neither group nor the stored text is touched.
bool SelectMailGroup(TCrmSession &session, QString &group, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("fSelectMailGroup"));
    dialog.setWindowTitle(QStringLiteral("Выбор группы для рассылки"));
    tvrx::TIniStorage store(session.Store(), QStringLiteral("TfSelectMailGroup"));
    auto *combo = new QComboBox;
    combo->setEditable(true);
    combo->addItems(ContactMailGroups(session.Db()));
    // Set after the items are added. The combo is editable, so a remembered name that is no longer
    // among the groups still appears as typed text.
    combo->setCurrentText(store.ReadString(QStringLiteral("text"), QString()));
    auto *choose = new QPushButton(QStringLiteral("Выбрать"));
    choose->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("Закрыть"));
    QObject::connect(choose, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Группа"), combo);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return false;
    group = combo->currentText();
    store.WriteString(QStringLiteral("text"), group);
    return true;
}

// Nothing is sent without a source that has rows; that case returns false without a message.
bool MailFromCrm(TCrmSession &session, const TMailRequest &request, QWidget *parent)
{
    try {
        if (!request.source || request.source->isEmpty())
            return false;
        QString why;
        TMailSetup setup = MailSetupFromIni(session.ClientDir() + QStringLiteral("variraze.ini"), request.sendNow, why);
        // A non-empty reason from the ini reading ends the mailing before any address is looked
        // at.
        if (!why.isEmpty()) {
            tvrx::ShowInfo(why);
            return false;
        }
        // Read anew at each call, so a changed option takes effect with the next mailing.
        const tvrx::TIniStorage options(session.Store(), QStringLiteral("TfOrganiz"));
        setup.addToHistory = options.ReadBool(QStringLiteral("AddSendToHist"), false);
        setup.outlook = options.ReadBool(QStringLiteral("MsOutlook"), false);
        setup.logDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/marel/log");
        setup.attachDir = tvrx::GetFilesDir();
        TMailUi ui;
        ui.inform = [](const QString &m) { tvrx::ShowInfo(m); };
        ui.ask = [](const QString &m) {
            return tvrx::MessageDlg(m, tvrx::TMsgKind::Information, QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok;
        };
        QProgressDialog progress(QStringLiteral("Отправка писем ..."), QStringLiteral("Отмена"), 0, 0, parent);
        progress.setMinimumDuration(500);
        // The return value is the answer to "go on?": it turns false once "Отмена" has been
        // pressed. The maximum is set before the value so that the value fits the new range.
        ui.going = [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            return !progress.wasCanceled();
        };
        ui.startMailClient = [](const QStringList &arguments) { QProcess::startDetached(QStringLiteral("xdg-email"), arguments); };
        // Created by the first walking call and dropped at the last row. If the walk ends earlier,
        // the pointer removes the window when this function is left, by return or by exception.
        std::unique_ptr<tvrx::TStatusMessage> walk;
        ui.walking = [&walk, parent](int row, int total) {
            if (!walk) {
                walk = std::make_unique<tvrx::TStatusMessage>(parent);
                walk->SetCaption(QStringLiteral("Обработка адресов для рассылки ..."));
                walk->SetMax(total);
                walk->SetStatus(QStringLiteral("Обрабатывается записей : ") + QString::number(total));
                walk->Show();
            }
            walk->SetPosition(row);
            walk->SetStatus1(QStringLiteral("Текущая : ") + QString::number(row));
            // Rows count from zero: with a total of 3 the calls are 0, 1 and 2, and the window
            // goes at 2, as 2 + 1 reaches the total.
            if (row + 1 >= total)
                walk.reset();
        };
        // Loaded once for the whole mailing; the history callback refers to this object, so it has
        // to live until SendOrganizMail returns.
        const TContactDefaults defaults = TContactDefaults::Load(session.Db(), session.Store());
        const TMailHistory history = [&session, &defaults](const QStringList &codes, const QString &note) {
            return WriteMailHistory(session.Db(), session.Rights(), defaults, codes, note);
        };
        // Asked once the addresses are counted and agreed to.
        const TChooseLetters choose = [&session, parent] {
            TMailChoice choice;
            const QList<TMailTemplate> templates = VisibleMailTemplates(session.Db(), session.UserId());
            // An empty choice carries no letters. The same empty choice results when the user
            // cancels the template dialog, but there without a message.
            if (templates.isEmpty()) {
                tvrx::ShowInfo(QStringLiteral("Нет настроенных шаблонов писем."));
                return choice;
            }
            const QList<TMailTemplate> chosen = ChooseMailTemplates(templates, parent, &choice.wholeGroup);
            // Pairs each chosen template with its own files, keeping the order of the templates.
            for (const TMailTemplate &t : chosen)
                choice.letters.append({t, MailTemplateFiles(session.Db(), t.id)});
            return choice;
        };
        const TMailOutcome o = SendOrganizMail(request, choose, setup, PrintSourcesOf(session), ui, history);
        // Success means at least one letter counted in the outcome; a mailing cancelled after the
        // first of five letters can therefore still give true.
        return o.letters > 0;
    } catch (const mrl::Error &e) {
        // Takes errors from the settings, the database and the sending alike, so callers see false
        // and not an mrl::Error.
        tvrx::ShowError(e.message());
        return false;
    }
}

} // namespace crm
