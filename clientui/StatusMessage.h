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

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;

namespace tvrx {

class TfStatusMessage : public QDialog {
    Q_OBJECT

public:
    explicit TfStatusMessage(QWidget *parent = nullptr);

    QLabel *lStatus = nullptr;
    QLabel *lStatus1 = nullptr; // navy, hidden while empty
    QLabel *LbVal = nullptr; // the percentage
    QProgressBar *sb = nullptr;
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

    TfStatusMessage *window() const { return m_window.get(); }

private:
    void repaint();
    std::unique_ptr<TfStatusMessage> m_window;
};

// "%2d %": the share of Position between Minimum and Maximum, truncated.
QString StatusPercentText(int position, int minimum, int maximum);

} // namespace tvrx
