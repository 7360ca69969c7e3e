#pragma once
// The question which links of an organisation to take away (or make): all
// its groups or the current one, the choices in one row of radio buttons.

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QGroupBox;

namespace tvrx {

class TfUnLinksOrganiz : public QDialog {
    Q_OBJECT
public:
    explicit TfUnLinksOrganiz(QWidget *parent = nullptr);
    // Replaces the choices ("Всех групп", "Текущей группы" by default) in
    // as many columns; Checked is preselected.
    void setChoices(const QString &title, const QStringList &choices, int checked);
    int choice() const;
    QGroupBox *rg1() const { return m_box; }

private:
    QGroupBox *m_box = nullptr;
    QButtonGroup *m_group = nullptr;
};

} // namespace tvrx
