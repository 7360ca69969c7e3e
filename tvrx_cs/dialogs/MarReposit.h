#pragma once
// Named sets of a window's control values in "MarReposit.ini" of the client
// folder, one section a set:
//
//   TMarReposit("TFrmPackTermo\\Расх").ProcessControls(true, this);   // save
//   TMarReposit("TFrmPackTermo\\Расх").ProcessControls(false, this);  // load
//
// The key of a control is its object name without blanks; unnamed controls
// are skipped. Edits and combo boxes keep their text, check boxes and radio
// buttons whether checked, date edits the day number, radio groups the
// chosen index, spin boxes the value, check lists one flag an item.

#include "platform/base/IniFile.h"

#include <QGroupBox>
#include <QString>

class QRadioButton;

namespace tvrx {

inline constexpr const char *kMarRepositFile = "MarReposit.ini";

// A group of radio buttons chosen by index, as the ini store knows it.
class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton *item(int index) const;

private:
    QList<QRadioButton *> m_items;
};

class TMarReposit {
public:
    explicit TMarReposit(const QString &section);
    void ProcessControls(bool save, QObject *parent);
    const mrl::IniFile &file() const { return m_ini; }

private:
    void processControl(bool save, QObject *control);
    mrl::IniFile m_ini;
    QString m_section;
};

} // namespace tvrx
