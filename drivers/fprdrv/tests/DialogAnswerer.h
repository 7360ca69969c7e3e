#pragma once
// Answers the emulator's operation windows as they are shown, in the order
// of the script ("ok", "error", "close"; "ok" once the script is done), and
// keeps the operation text of each window.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

class TFprDialogAnswerer : public QObject {
public:
    explicit TFprDialogAnswerer(QStringList script = {}) : script(std::move(script)) { qApp->installEventFilter(this); }
    ~TFprDialogAnswerer() override { qApp->removeEventFilter(this); }

    QStringList script;
    QStringList operations;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() != QEvent::Show || !dialog || dialog->objectName() != QLatin1String("dlgExec"))
            return false;
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("Operation")))
            operations << label->text();
        const QString answer = script.isEmpty() ? QStringLiteral("ok") : script.takeFirst();
        QPointer<QDialog> target(dialog);
        QMetaObject::invokeMethod(
            dialog,
            [target, answer] {
                if (!target)
                    return;
                if (answer == QLatin1String("close"))
                    target->close();
                else if (auto *b = target->findChild<QPushButton *>(answer == QLatin1String("error")
                                                                        ? QStringLiteral("btnError")
                                                                        : QStringLiteral("btnOk")))
                    b->click();
            },
            Qt::QueuedConnection);
        return false;
    }
};
