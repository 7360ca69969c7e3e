/*
 * Keeps a progress window painted while a long operation holds the user-interface thread.
 * TStatusMessage owns the dialog and is what the operation talks to: its setters compare the new
 * value with the one in the widget, write it and repaint synchronously. A stop request travels the
 * other way: the click sets a flag in the dialog, and StopRequested lets pending events in so that
 * the click can arrive.
 */
#include "clientui/StatusMessage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tvrx {

TfStatusMessage::TfStatusMessage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("fStatusMessage"));
    lStatus = new QLabel;
    lStatus1 = new QLabel;
    QPalette navy = lStatus1->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lStatus1->setPalette(navy);
    lStatus1->hide(); // shown by the first second line
    LbVal = new QLabel;
    LbVal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sb = new QProgressBar;
    sb->setRange(0, 100);
    sb->setValue(0);
    sb->setTextVisible(false);
    auto *bar = new QHBoxLayout;
    bar->addWidget(sb, 1);
    bar->addWidget(LbVal);
    bStop = new QPushButton;
    bStop->hide();
    connect(bStop, &QPushButton::clicked, this, [this] { stopRequested = true; });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lStatus);
    layout->addWidget(lStatus1);
    layout->addLayout(bar);
    layout->addWidget(bStop, 0, Qt::AlignRight);
    setMinimumSize(377, 91);
    resize(377, 91);
    // The size must be set before this: rect().center() is half the window, taken off the middle
    // of the free screen area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfStatusMessage::reject()
{
    // QDialog::reject is not called on either path, so Escape leaves the window open; with a
    // button shown it goes through the same click handler as the mouse.
    if (!bStop->isHidden())
        bStop->click();
}

void TfStatusMessage::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

TStatusMessage::TStatusMessage(QWidget *parent) : m_window(std::make_unique<TfStatusMessage>(parent)) {}

TStatusMessage::~TStatusMessage() = default;

void TStatusMessage::repaint()
{
    if (m_window->isVisible())
        m_window->repaint();
}

void TStatusMessage::SetCaption(const QString &text)
{
    if (m_window->windowTitle() == text)
        return;
    m_window->setWindowTitle(text);
    repaint();
}

void TStatusMessage::SetStatus(const QString &text)
{
    if (m_window->lStatus->text() == text)
        return;
    m_window->lStatus->setText(text);
    repaint();
}

void TStatusMessage::SetStatus1(const QString &text)
{
    if (m_window->lStatus1->text() == text)
        return;
    m_window->lStatus1->setText(text);
    m_window->lStatus1->setVisible(!text.isEmpty());
    repaint();
}

int TStatusMessage::GetMax() const
{
    return m_window->sb->maximum();
}

void TStatusMessage::SetMax(int value)
{
    if (m_window->sb->maximum() == value)
        return;
    // Set the maximum before the positions: the percentage text is worked out in SetPosition
    // alone.
    m_window->sb->setMaximum(value);
    repaint();
}

void TStatusMessage::SetPosition(int value)
{
    if (m_window->sb->value() == value)
        return;
    m_window->sb->setValue(value);
    // The position is read back from the bar, which ignores a value outside its range, so text and
    // bar agree.
    m_window->LbVal->setText(StatusPercentText(m_window->sb->value(), m_window->sb->minimum(), m_window->sb->maximum()));
    repaint();
}

int TStatusMessage::GetPosition() const
{
    return m_window->sb->value();
}

void TStatusMessage::Show()
{
    m_window->show();
    m_window->repaint();
}

void TStatusMessage::ShowStopButton(const QString &caption)
{
    m_window->bStop->setText(caption);
    m_window->bStop->show();
    // Modality takes effect when a window is shown, hence the call before Show().
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->adjustSize();
}

bool TStatusMessage::StopRequested()
{
    // The first call always takes events, as the timer is not yet valid. Once the flag is set it
    // stays set and no more events are taken.
    if (!m_window->stopRequested && (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= 50)) {
        QCoreApplication::processEvents();
        m_sinceEvents.start();
    }
    return m_window->stopRequested;
}

QString StatusPercentText(int position, int minimum, int maximum)
{
    // The product is 64-bit because position * 100 passes the int range from about 21.5 million
    // on. Position 2 of 0..3 gives 200 / 3 = 66; an empty range gives 0 instead of a division by
    // zero.
    const int percent = maximum > minimum ? int(qint64(position - minimum) * 100 / (maximum - minimum)) : 0;
    return QString::asprintf("%2d %%", percent);
}

} // namespace tvrx
