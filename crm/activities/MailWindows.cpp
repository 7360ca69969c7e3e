#include "crm/activities/MailWindows.h"

#include "crm/printing/model/PrintQueries.h"
#include "crm/records/model/ContactRecords.h"

#include "client/CrmRoutines.h"
#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace crm {

int ChooseMailTemplate(const QList<TMailTemplate> &templates, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("fSelectMailTemplate"));
    dialog.setWindowTitle(QStringLiteral("Выбор шаблона письма для отправки"));
    auto *list = new QTreeWidget;
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Группа"), QStringLiteral("Описание письма"), QStringLiteral("Тема")});
    for (const TMailTemplate &t : templates)
        list->addTopLevelItem(new QTreeWidgetItem({t.group, t.descr, t.subject}));
    if (list->topLevelItemCount())
        list->setCurrentItem(list->topLevelItem(0));
    list->header()->resizeSections(QHeaderView::ResizeToContents);
    auto *send = new QPushButton(QStringLiteral("Послать письмо"));
    send->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отменить"));
    QObject::connect(send, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addLayout(buttons);
    dialog.resize(620, 320);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted || !list->currentItem())
        return -1;
    return list->indexOfTopLevelItem(list->currentItem());
}

bool MailFromCrm(TCrmSession &session, const TMailRequest &request, QWidget *parent)
{
    try {
        if (!request.source || request.source->isEmpty())
            return false;
        const QList<TMailTemplate> templates = VisibleMailTemplates(session.Db(), session.UserId());
        if (templates.isEmpty()) {
            tvrx::ShowInfo(QStringLiteral("Нет настроенных шаблонов писем."));
            return false;
        }
        const int chosen = ChooseMailTemplate(templates, parent);
        if (chosen < 0)
            return false;
        QString why;
        TMailSetup setup = MailSetupFromIni(session.ClientDir() + QStringLiteral("variraze.ini"), request.sendNow, why);
        if (!why.isEmpty()) {
            tvrx::ShowInfo(why);
            return false;
        }
        const tvrx::TIniStorage options(session.Store(), QStringLiteral("TfOrganiz"));
        setup.addToHistory = options.ReadBool(QStringLiteral("AddSendToHist"), false);
        setup.logDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/marel/log");
        setup.attachDir = tvrx::GetFilesDir();
        TMailUi ui;
        ui.inform = [](const QString &m) { tvrx::ShowInfo(m); };
        ui.ask = [](const QString &m) {
            return tvrx::MessageDlg(m, tvrx::TMsgKind::Information, QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok;
        };
        QProgressDialog progress(QStringLiteral("Отправка писем ..."), QStringLiteral("Отмена"), 0, 0, parent);
        progress.setMinimumDuration(500);
        ui.going = [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            return !progress.wasCanceled();
        };
        ui.startMailClient = [](const QStringList &arguments) { QProcess::startDetached(QStringLiteral("xdg-email"), arguments); };
        const TContactDefaults defaults = TContactDefaults::Load(session.Db(), session.Store());
        const TMailHistory history = [&session, &defaults](const QStringList &codes, const QString &note) {
            return WriteMailHistory(session.Db(), session.Rights(), defaults, codes, note);
        };
        const TMailTemplate &tpl = templates[chosen];
        const TMailOutcome o = SendOrganizMail(request, tpl, MailTemplateFiles(session.Db(), tpl.id), setup,
                                               PrintSourcesOf(session), ui, history);
        return o.letters > 0;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
}

} // namespace crm
