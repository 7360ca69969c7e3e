// A Qt plug-in for script tests that start a program as a user does: it
// writes the first modal dialog the program shows to the standard error
// ("FIRST DIALOG class | title", a message box's text after it) and ends
// the program there with code 0. Loaded through
// QT_QPA_GENERIC_PLUGINS=marelfirstdialog with QT_PLUGIN_PATH naming the
// folder above its "generic" folder; programs without widgets ignore it.

#include <QApplication>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

class FirstDialogPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "firstdialog.json")
public:
    QObject *create(const QString &, const QString &) override
    {
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [] {
            if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
                return;
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return;
            QString line = QStringLiteral("FIRST DIALOG %1 | %2")
                               .arg(QString::fromLatin1(dialog->metaObject()->className()), dialog->windowTitle());
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                line += QStringLiteral(" | ") + box->text();
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
            std::fflush(stderr);
            _exit(0);
        });
        timer->start(50);
        return timer;
    }
};

#include "FirstDialogPlugin.moc"
