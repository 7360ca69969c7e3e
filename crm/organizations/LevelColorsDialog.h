#pragma once
// "Настройка цветов" (TfOrganizSetupColor): the colours of the importance
// levels, each tried on a sample "Тест"; "Сохранить" gives them back and
// stores them as the user's own set.

#include "crm/organizations/model/LevelColors.h"

#include <QDialog>

class QLabel;

namespace crm {

class TfOrganizSetupColor : public QDialog {
    Q_OBJECT

public:
    TfOrganizSetupColor(const TLevelColors &colors, QWidget *parent = nullptr);
    // "Фона" or "Текста" of a level with the colour chosen; an invalid one
    // (nothing chosen) leaves the sample as it was.
    void SetColor(int level, bool background, const QColor &color);
    const TLevelColors &Colors() const { return m_colors; }
    QLabel *Sample(int level) const { return m_samples[level]; }

private:
    void paint(int level);

    TLevelColors m_colors;
    QLabel *m_samples[4] = {};
};

// The dialog on Colors; true after "Сохранить", Colors then the chosen ones,
// also stored under "ucl0".."uclf3". "Отменить" changes nothing.
bool SetupLevelColors(TLevelColors &colors, tvrx::TValueStore &store, QWidget *parent = nullptr);

} // namespace crm
