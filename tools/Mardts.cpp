// mardts: the remote warehouse's receiver of packets. It opens a packet
// (the zip archive mailed by "Передача данных на удаленные склады", or its
// folder), shows its header, and applies it to the company database in one
// transaction. The connection comes from marel.ini's section SERVER (the
// database can be changed in the window); the password is asked, never
// taken from the command line.
//
//   mardts [packet.zip]

#include "server/ProcedureRegistry.h"
#include "tvrx_cs/exchange/model/PacketReceive.h"

#include "client/MarelIni.h"
#include "client/RunFormats.h"
#include "platform/base/BoundProgram.h"
#include "platform/base/Errors.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/Database.h"
#include "platform/db/SqlError.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

// Moves between two states: no packet, with the apply button grey, and a packet held in
// m_received, with the button live. openPacket() is the way into the second state and
// applyPacket() uses what it left there. Errors of type mrl::Error end in the text view and a
// message box, so the window stays usable after a failure.
class TFrmMardts : public QWidget {
public:
    explicit TFrmMardts(const QString &packet)
    {
        setWindowTitle(QStringLiteral("Прием данных с удаленного склада"));
        // Comes before the getters below, which fill the fields from the loaded settings.
        tvrx::LoadServerSettings();
        m_server = new QLineEdit(tvrx::GetServerName());
        m_database = new QLineEdit(tvrx::GetMainDatabaseName());
        m_user = new QLineEdit(tvrx::GetLoginUserName());
        m_password = new QLineEdit;
        m_password->setEchoMode(QLineEdit::Password);
        m_packet = new QLineEdit(packet);
        auto *browse = new QPushButton(QStringLiteral("Обзор..."));
        auto *open = new QPushButton(QStringLiteral("Открыть пакет"));
        m_apply = new QPushButton(QStringLiteral("Принять"));
        m_apply->setEnabled(false);
        auto *close = new QPushButton(QStringLiteral("Выход"));
        m_view = new QPlainTextEdit;
        m_view->setReadOnly(true);

        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Сервер"), m_server);
        form->addRow(QStringLiteral("База"), m_database);
        form->addRow(QStringLiteral("Пользователь"), m_user);
        form->addRow(QStringLiteral("Пароль"), m_password);
        auto *packetRow = new QHBoxLayout;
        packetRow->addWidget(m_packet, 1);
        packetRow->addWidget(browse);
        packetRow->addWidget(open);
        form->addRow(QStringLiteral("Пакет"), packetRow);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(m_apply);
        buttons->addWidget(close);
        // Installing the top layout on this window makes it the parent of the widgets in the
        // nested rows, so Qt deletes them with the window and no delete is needed.
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(m_view, 1);
        layout->addLayout(buttons);
        resize(720, 520);

        connect(browse, &QPushButton::clicked, this, [this] {
            const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Пакет данных"), m_packet->text(),
                                                           QStringLiteral("Пакеты (*.zip)"));
            // A cancelled dialog returns an empty name; the path and the packet already open then
            // stay as they were.
            if (!f.isEmpty()) {
                m_packet->setText(f);
                openPacket();
            }
        });
        connect(open, &QPushButton::clicked, this, [this] { openPacket(); });
        connect(m_apply, &QPushButton::clicked, this, [this] { applyPacket(); });
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        // Kept last because openPacket() uses m_packet, m_view and m_apply, which must exist by
        // then. A bad path shows its message box before the window itself appears.
        if (!packet.isEmpty())
            openPacket();
    }

private:
    void openPacket()
    {
        // Both resets come before the attempt. If the constructor of TReceivedPacket throws, the
        // assignment never happens, and without the reset the previous packet would remain ready
        // to apply under the new path.
        m_apply->setEnabled(false);
        m_received.reset();
        try {
            m_received = std::make_unique<tvrx::TReceivedPacket>(m_packet->text().trimmed());
            m_view->setPlainText(tvrx::DescribePacket(m_received->header()).join(u'\n'));
            // Reached only when both the opening and the description of the header succeeded.
            m_apply->setEnabled(true);
        } catch (const mrl::Error &e) {
            m_view->setPlainText(e.message());
            QMessageBox::critical(this, windowTitle(), e.message());
        }
    }

    void applyPacket()
    {
        if (!m_received)
            return;
        if (QMessageBox::question(this, windowTitle(), QStringLiteral("Принять данные пакета в базу %1 ?").arg(m_database->text()))
            != QMessageBox::Yes)
            return;
        try {
            // Built anew on each attempt, so a corrected server, database or user counts at the
            // next click. The password alone is not trimmed, since spaces can belong to it.
            mrl::db::ConnectionParams params = mrl::db::ConnectionParams::fromServerName(
                m_server->text().trimmed(), m_database->text().trimmed(), m_user->text().trimmed(), m_password->text(),
                tvrx::GetClientDataFolder());
            params.requiredTable = QStringLiteral("SCLAD_R");
            const srv::TPacketApplied done = m_received->applyTo(params);
            m_view->appendPlainText(QStringLiteral("\n") + tvrx::DescribeApplied(done));
            QMessageBox::information(this, windowTitle(), QStringLiteral("Прием данных закончен успешно"));
            // Only success disables the button, which guards against applying the same opened
            // packet twice. After an error it stays live and m_received is kept, so the user can
            // try again without reopening.
            m_apply->setEnabled(false);
        } catch (const mrl::Error &e) {
            m_view->appendPlainText(QStringLiteral("\n") + e.message());
            QMessageBox::critical(this, windowTitle(), e.message());
        }
    }

    QLineEdit *m_server, *m_database, *m_user, *m_password, *m_packet;
    QPushButton *m_apply;
    QPlainTextEdit *m_view;
    // Null until a packet opens, and again after a failed opening.
    std::unique_ptr<tvrx::TReceivedPacket> m_received;
};

} // namespace

int main(int argc, char **argv)
{
    // Must exist before any widget is made; being declared first, it is also destroyed after the
    // window.
    QApplication app(argc, argv);
    // Started by tvrx_cs, it ends with it, after the packet in hand.
    mrl::base::QuitOnTerminate();
    tvrx::InstallQtRussian();
    tvrx::FixRunFormats();
    srv::installProcedures();
    const QStringList args = app.arguments();
    // Item 0 is the program's own name, so "mardts a.zip" gives two items and opens a.zip. Further
    // arguments are ignored.
    TFrmMardts window(args.size() > 1 ? args.at(1) : QString());
    window.show();
    return app.exec();
}
