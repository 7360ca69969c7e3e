#include "clientui/ReportMenu.h"

#include <QAction>
#include <QMenu>

namespace tvrx {

namespace {

const char kReportMenuMark[] = "frMenuItem";

QAction *markReportAction(QAction *action)
{
    action->setProperty(kReportMenuMark, true);
    return action;
}

void addReportMenuEntries(QMenu *menu, const QList<TReportMenuEntry> &entries,
                          const std::function<void(int)> &run)
{
    for (const TReportMenuEntry &entry : entries) {
        if (entry.isSeparator()) {
            markReportAction(menu->addSeparator());
            continue;
        }
        if (entry.reportId == 0) {
            QMenu *sub = menu->addMenu(entry.caption);
            markReportAction(sub->menuAction());
            addReportMenuEntries(sub, entry.entries, run);
            continue;
        }
        QAction *action = markReportAction(menu->addAction(entry.caption));
        const int id = entry.reportId;
        action->setData(id);
        QObject::connect(action, &QAction::triggered, action, [run, id] { run(id); });
    }
}

} // namespace

QString NoReportsText() { return QStringLiteral("Отсутствуют доступные отчеты"); }

bool IsReportMenuAction(const QAction *action) { return action && action->property(kReportMenuMark).toBool(); }

void BuildReportMenu(QMenu *parent, const QList<TReportMenuEntry> &entries, bool suppressNotice,
                     const std::function<void(int reportId)> &run)
{
    const QList<QAction *> actions = parent->actions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        QAction *action = *it;
        if (!IsReportMenuAction(action))
            continue;
        parent->removeAction(action);
        if (QMenu *sub = action->menu())
            sub->deleteLater();
        else if (action->parent() == parent)
            action->deleteLater();
    }
    const int own = int(parent->actions().size());
    QAction *firstReport = nullptr;
    if (!entries.isEmpty()) {
        const qsizetype before = parent->actions().size();
        addReportMenuEntries(parent, entries, run);
        if (parent->actions().size() > before)
            firstReport = parent->actions().at(before);
    }
    parent->menuAction()->setVisible(!parent->actions().isEmpty());
    if (parent->actions().isEmpty() && !suppressNotice)
        markReportAction(parent->addAction(NoReportsText()))->setEnabled(false);
    if (own > 0 && firstReport) {
        auto *separator = new QAction(parent);
        separator->setSeparator(true);
        parent->insertAction(firstReport, markReportAction(separator));
    }
}

} // namespace tvrx
