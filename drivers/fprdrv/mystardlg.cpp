#include "drivers/fprdrv/mystardlg.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdint>

namespace fprdrv {

namespace {

// Never reseeded: the codes repeat from one load of the library to the next.
uint32_t generatorState = 0;

QLabel *sunkenText(QWidget *parent, const QString &text, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

} // namespace

int NextErrorCode()
{
    generatorState = generatorState * 134775813u + 1u;
    return int((uint64_t(20) * generatorState) >> 32) + 1;
}

TdlgExec::TdlgExec(const QString &operation, const QString &call, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgExec"));
    setWindowTitle(QStringLiteral("Иммитатор ФР модельного ряда \"Star\""));
    setModal(true);
    m_operation = sunkenText(this, operation, true);
    m_operation->setObjectName(QStringLiteral("Operation"));
    m_call = sunkenText(this, call, false);
    m_call->setObjectName(QStringLiteral("Call"));
    auto *ok = new QPushButton(QStringLiteral("Нормально"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *error = new QPushButton(QStringLiteral("Ошибка"), this);
    error->setObjectName(QStringLiteral("btnError"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(error, &QPushButton::clicked, this, &QDialog::reject);
    m_timer = new QTimer(this);
    m_timer->setInterval(5000);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer); // a coarse one may fire early
    connect(m_timer, &QTimer::timeout, ok, &QPushButton::click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(error);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_operation);
    layout->addWidget(m_call);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

void TdlgExec::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_timer->start();
}

int ExecOperation(const QString &operation, const QString &call)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 0;
    TdlgExec dialog(operation, call); // no parent: centred on the screen
    return dialog.exec() == QDialog::Accepted ? 0 : NextErrorCode();
}

} // namespace fprdrv
