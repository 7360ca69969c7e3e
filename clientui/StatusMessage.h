#pragma once
// The small status window of long operations (catalogue imports, exports):
// a caption, one status line (and a second one where the operation needs
// it: MarelCRM's transfers), a progress bar and its percentage. The
// operation runs on the user-interface thread without processing events,
// so every change repaints the window at once; a setter given the value it
// already holds does nothing.
//
//   TStatusMessage status;
//   status.SetCaption("Приём данных");
//   status.SetStatus("Подготовка ...");
//   status.Show();
//   status.SetPosition(50);
//
// An operation that may be stopped shows the stop button and asks
// StopRequested() as it goes; the window then takes the user's input (and
// holds off the program's other windows) while the operation runs.

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tvrx {

class TfStatusMessage : public QDialog {
    Q_OBJECT

public:
    explicit TfStatusMessage(QWidget *parent = nullptr);

    QLabel *lStatus = nullptr;
    QLabel *lStatus1 = nullptr; // navy, hidden while empty
    QLabel *LbVal = nullptr; // the percentage
    QProgressBar *sb = nullptr;
    QPushButton *bStop = nullptr; // hidden unless the operation may be stopped
    bool stopRequested = false;

protected:
    // Escape presses the stop button when there is one; the window never
    // closes itself.
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
};

class TStatusMessage {
public:
    explicit TStatusMessage(QWidget *parent = nullptr);
    ~TStatusMessage();
    TStatusMessage(const TStatusMessage &) = delete;
    TStatusMessage &operator=(const TStatusMessage &) = delete;

    void SetCaption(const QString &text);
    void SetStatus(const QString &text);
    void SetStatus1(const QString &text);
    void SetMax(int value);
    void SetPosition(int value);
    int GetPosition() const;
    int GetMax() const;
    void Show();
    // The stop button with its Caption, before Show().
    void ShowStopButton(const QString &caption);
    // The stop button was pressed: the window's pending input is taken
    // first (at most every 50 ms, so a fast loop is not slowed).
    bool StopRequested();

    TfStatusMessage *window() const { return m_window.get(); }

private:
    void repaint();
    std::unique_ptr<TfStatusMessage> m_window;
    QElapsedTimer m_sinceEvents;
};

// "%2d %": the share of Position between Minimum and Maximum, truncated.
QString StatusPercentText(int position, int minimum, int maximum);

} // namespace tvrx
