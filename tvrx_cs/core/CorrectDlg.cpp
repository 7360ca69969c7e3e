/*
 * Builds a small modal question with a save and a leave button and remembers the latest instance
 * in a file-wide pointer. The buttons only close the dialog as accepted or rejected, so the caller
 * acts on that result.
 */
#include "tvrx_cs/core/CorrectDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {
TCorrectDlg *current = nullptr;
}

TCorrectDlg::TCorrectDlg(QWidget *parent)
    : QDialog(parent), m_question(new QLabel(QStringLiteral("Cохранить изменения ?"))),
      m_name(new QLabel(QStringLiteral("Здравствуйте"))), m_ok(new QPushButton(QStringLiteral("Сохранить"))),
      m_cancel(new QPushButton(QStringLiteral("Не изменять")))
{
    setWindowTitle(QStringLiteral("Коррекция"));
    m_question->setAlignment(Qt::AlignCenter);
    m_name->setAlignment(Qt::AlignCenter);
    QFont underlined = m_name->font();
    underlined.setUnderline(true);
    m_name->setFont(underlined);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto *all = new QVBoxLayout(this);
    all->addWidget(m_question);
    all->addWidget(m_name);
    all->addLayout(buttons);
    // Fixed to the size of the initial texts; a caller putting in longer ones has to resize the
    // dialog itself.
    setFixedSize(sizeHint());
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter therefore leaves the data unchanged unless the user moves to the other button.
    m_cancel->setDefault(true);
    m_cancel->setFocus();
    current = this;
}

TCorrectDlg::~TCorrectDlg()
{
    // A newer dialog may have taken the pointer, which then must stay.
    if (current == this)
        current = nullptr;
}

TCorrectDlg *TCorrectDlg::Current() { return current; }

} // namespace tvrx
