#include "clientui/MarelApplication.h"

#include "clientui/MessageDlg.h"

#include "client/RunFormats.h"

#include "platform/base/Errors.h"

#include <QAction>
#include <QCalendarWidget>
#include <QIcon>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolButton>

#include <map>
#include <utility>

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

namespace {

class TTitleBarIcons : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const override
    {
        // Asked without an option the answer depends only on the pixmap
        // and the run's direction.
        if (option || !isTitleBarIcon(pixmap))
            return QProxyStyle::standardIcon(pixmap, option, widget);
        const auto key = std::pair(pixmap, QGuiApplication::layoutDirection());
        auto found = m_icons.find(key);
        if (found == m_icons.end())
            found = m_icons.emplace(key, QProxyStyle::standardIcon(pixmap, nullptr, widget)).first;
        return found->second;
    }

private:
    static bool isTitleBarIcon(StandardPixmap pixmap)
    {
        switch (pixmap) {
        case SP_TitleBarMenuButton:
        case SP_TitleBarMinButton:
        case SP_TitleBarMaxButton:
        case SP_TitleBarCloseButton:
        case SP_TitleBarNormalButton:
            return true;
        default:
            return false;
        }
    }

    mutable std::map<std::pair<StandardPixmap, Qt::LayoutDirection>, QIcon> m_icons;
};

} // namespace

void KeepTitleBarIcons()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || dynamic_cast<TTitleBarIcons *>(QApplication::style()))
        return;
    // A style of the factory's (the run's own, or one chosen with -style),
    // made anew: the application deletes the one it replaces.
    const QString name = QApplication::style()->name();
    if (QStyle *base = name.isEmpty() ? nullptr : QStyleFactory::create(name))
        QApplication::setStyle(new TTitleBarIcons(base));
}

TMarelApplication::TMarelApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    ShowCalendarsInRussian();
    KeepTitleBarIcons();
}

namespace {
TEventErrorShow g_errorShow;
} // namespace

TEventErrorShow SetEventErrorShow(TEventErrorShow show)
{
    std::swap(g_errorShow, show);
    return show;
}

bool RunEventHandler(const std::function<bool()> &handler)
{
    try {
        return handler();
    } catch (const mrl::Abort &) {
        return true;
    } catch (const std::exception &e) {
        if (g_errorShow && g_errorShow(e))
            return true;
        if (const auto *error = dynamic_cast<const mrl::Error *>(&e))
            MessageDlg(error->message(), TMsgKind::Error, QMessageBox::Ok);
        else
            MessageDlg(QString::fromLocal8Bit(e.what()), TMsgKind::Error, QMessageBox::Ok);
    }
    return true;
}

bool TMarelApplication::notify(QObject *receiver, QEvent *event)
{
    return RunEventHandler([&] { return QApplication::notify(receiver, event); });
}

} // namespace tvrx
