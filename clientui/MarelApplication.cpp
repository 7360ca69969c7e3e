#include "clientui/MarelApplication.h"

#include "clientui/MessageDlg.h"

#include "client/RunFormats.h"

#include "platform/base/Errors.h"
#include "platform/ui/TitleBarIcons.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QToolButton>

namespace tvrx {

namespace {

// A calendar's heading and its month menu name the months as the run does
// ("Декабрь"); the language's own stand-alone names are lower case.
void nameMonths(QCalendarWidget *calendar)
{
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    if (!month)
        return;
    month->setText(LongMonthName(calendar->monthShown()));
    if (QMenu *menu = month->menu())
        for (QAction *a : menu->actions())
            if (const int m = a->data().toInt(); m >= 1 && m <= 12)
                a->setText(LongMonthName(m));
}

// Every calendar without a locale of its own takes the run's language when
// it is first polished; the default locale, which the numbers use, stays.
class TCalendarLanguage : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *calendar = qobject_cast<QCalendarWidget *>(watched);
                calendar && !calendar->testAttribute(Qt::WA_SetLocale)) {
                calendar->setLocale(ProgramLanguage());
                nameMonths(calendar);
                connect(calendar, &QCalendarWidget::currentPageChanged, calendar, [calendar] { nameMonths(calendar); });
            }
        return false;
    }
};

} // namespace

void ShowCalendarsInRussian()
{
    static QObject *filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new TCalendarLanguage(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

TMarelApplication::TMarelApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    ShowCalendarsInRussian();
    mrl::ui::KeepTitleBarIcons();
}

namespace {
TEventErrorShow g_errorShow;
} // namespace

TEventErrorShow SetEventErrorShow(TEventErrorShow show)
{
    std::swap(g_errorShow, show);
    return show;
}

namespace {

// What an event's handling let out, caught: shown, or nothing for an abort.
void showEventError()
{
    try {
        throw;
    } catch (const mrl::Abort &) {
    } catch (const std::exception &e) {
        if (g_errorShow && g_errorShow(e))
            return;
        if (const auto *error = dynamic_cast<const mrl::Error *>(&e))
            MessageDlg(error->message(), TMsgKind::Error, QMessageBox::Ok);
        else
            MessageDlg(QString::fromLocal8Bit(e.what()), TMsgKind::Error, QMessageBox::Ok);
    }
}

} // namespace

bool RunEventHandler(const std::function<bool()> &handler)
{
    try {
        return handler();
    } catch (const std::exception &) {
        showEventError();
    }
    return true;
}

// Every event of the run passes here: no handler object is made for it.
bool TMarelApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &) {
        showEventError();
    }
    return true;
}

} // namespace tvrx
