/*
 * Shows four importance levels, numbered 0 to 3, each with a sample label and buttons for its
 * background and text colours. The dialog edits its own copy of the colour set: a button opens the
 * colour picker, SetColor takes the result into the copy, and paint shows it on the sample. The
 * caller's set and the store stay untouched while the dialog is open. SetupLevelColors copies the
 * set back and writes it only after the dialog is accepted.
 */
#include "crm/organizations/LevelColorsDialog.h"

#include "clientui/MessageDlg.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace crm {

TfOrganizSetupColor::TfOrganizSetupColor(const TLevelColors &colors, QWidget *parent) : QDialog(parent), m_colors(colors)
{
    setObjectName(QStringLiteral("fOrganizSetupColor"));
    setWindowTitle(QStringLiteral("Настройка цветов"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Настройка цветов раскраски партнеров"), this));
    layout->addWidget(new QLabel(QStringLiteral("в зависимости от значния поля \"важность\""), this));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Изменить  цвет"), this), 0, 1, 1, 2);
    for (int level = 0; level < 4; ++level) {
        m_samples[level] = new QLabel(QStringLiteral("Тест"), this);
        m_samples[level]->setAutoFillBackground(true);
        m_samples[level]->setAlignment(Qt::AlignCenter);
        m_samples[level]->setMinimumWidth(80);
        // The label must already exist here, since paint starts from its current palette.
        paint(level);
        grid->addWidget(new QLabel(QString::number(level), this), level + 1, 0);
        grid->addWidget(m_samples[level], level + 1, 1);
        for (const bool background : {true, false}) {
            auto *button = new QPushButton(background ? QStringLiteral("Фона") : QStringLiteral("Текста"), this);
            // The names count from 1 while the levels count from 0: level 2 gets "sb3" for the
            // background and "sbf3" for the text.
            button->setObjectName(QStringLiteral("%1%2").arg(background ? "sb" : "sbf").arg(level + 1));
            // Level and background are captured by value, as the loop variables are gone by the
            // time of a click. The colour is read at the click, so the picker opens on the latest
            // choice.
            connect(button, &QPushButton::clicked, this, [this, level, background] {
                const QColor current = background ? m_colors.back[level] : m_colors.font[level];
                SetColor(level, background, QColorDialog::getColor(current, this));
            });
            grid->addWidget(button, level + 1, background ? 2 : 3);
        }
    }
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("Сохранить"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton(QStringLiteral("Отменить"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void TfOrganizSetupColor::paint(int level)
{
    QPalette p = m_samples[level]->palette();
    p.setColor(QPalette::Window, m_colors.back[level]);
    p.setColor(QPalette::WindowText, m_colors.font[level]);
    m_samples[level]->setPalette(p);
}

void TfOrganizSetupColor::SetColor(int level, bool background, const QColor &color)
{
    // A cancelled picker returns an invalid colour, which ends here. The range check keeps the
    // index inside the four-element arrays.
    if (!color.isValid() || level < 0 || level > 3)
        return;
    (background ? m_colors.back[level] : m_colors.font[level]) = color;
    paint(level);
}

bool SetupLevelColors(TLevelColors &colors, tvrx::TValueStore &store, QWidget *parent)
{
    TfOrganizSetupColor dialog(colors, parent);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return false;
    colors = dialog.Colors();
    WriteLevelColors(store, QStringLiteral("ucl"), colors);
    return true;
}

} // namespace crm
