#pragma once
// "показ процесса выполнения": the small window TFrmShow that shows a
// growing log while a long operation runs on the user-interface thread.
// A progress line that replaces the log's last line replaces the memo's
// last line too; every new log line adds one.

#include <QWidget>

class QAction;
class QPlainTextEdit;

namespace tvrx {

class TFrmShow : public QWidget {
    Q_OBJECT
public:
    explicit TFrmShow(QWidget *parent = nullptr);

    // Shows the window and appends Text as a new line.
    void AddLine(const QString &text);
    // Shows the window; Key equal to the last key replaces the last line by
    // Text, another appends it; Key becomes the last key.
    void ShowProgressLine(const QString &text, int key);
    QStringList Lines() const;

    // "Сохранить в файл" (after the save dialog), "Фонт-Увеличить", "Фонт-Уменьшить".
    void N1Click();
    bool SaveLines(const QString &fileName) const;
    void N2Click();
    void N3Click();

    QPlainTextEdit *Memo = nullptr;
    QAction *N1 = nullptr;
    QAction *N2 = nullptr;
    QAction *N3 = nullptr;

private:
    void Repaint();

    int m_lastKey = 0;
};

} // namespace tvrx
