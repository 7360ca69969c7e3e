#pragma once
// The package's five property pages. Each is a small form (a QWidget) that
// reads and writes one value through the binding it was made with; the
// page object around it speaks IOflPropertyPage to the host's dialog.
//
//   auto page = cashlink::CreatePackagePage(CLSID_TControlDigitPage,
//                                           {[&] { return QVariant(cut); }, [&](const QVariant &v) { cut = v.toBool(); }});

#include "drivers/cashlink/OfflineCashInterface.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;

namespace cashlink {

// The form of a page: shows the bound value and applies the user's.
class TDriverPageForm : public QWidget {
public:
    explicit TDriverPageForm(const ofl::OflPageBinding &binding, QWidget *parent = nullptr);
    // Shows the value of the binding.
    virtual void UpdatePropertyPage() = 0;
    // Gives the binding the control's value.
    virtual void UpdateObject() = 0;
    // Called when the user changes a control.
    std::function<void()> onModified;

protected:
    void modified()
    {
        if (onModified)
            onModified();
    }
    QVariant GetValue() const { return m_binding.get ? m_binding.get() : QVariant(); }
    void SetValue(const QVariant &v) const
    {
        if (m_binding.set)
            m_binding.set(v);
    }

private:
    ofl::OflPageBinding m_binding;
};

// "Путь к файлу": a file path.
class TGetFilePathPage final : public TDriverPageForm {
public:
    explicit TGetFilePathPage(const ofl::OflPageBinding &binding, QWidget *parent = nullptr);
    void UpdatePropertyPage() override;
    void UpdateObject() override;
    void Button1Click();
    QLineEdit *Edit = nullptr;
    QPushButton *Button1 = nullptr;
};

// "Контрольная цифра": whether to cut the EAN-13 check digit.
class TControlDigitPage final : public TDriverPageForm {
public:
    explicit TControlDigitPage(const ofl::OflPageBinding &binding, QWidget *parent = nullptr);
    void UpdatePropertyPage() override;
    void UpdateObject() override;
    QCheckBox *CheckBox1 = nullptr;
};

// "Период приема": the period of sales taken (TKtrnPeriod's ordinal).
class TTimeIntervalPage final : public TDriverPageForm {
public:
    explicit TTimeIntervalPage(const ofl::OflPageBinding &binding, QWidget *parent = nullptr);
    void UpdatePropertyPage() override;
    void UpdateObject() override;
    QButtonGroup *RadioGroup = nullptr;
};

// "Разделители": the field separator and the string marker as one value
// (low byte the separator, high byte the marker, Windows-1251 codes).
class TFileKatranSeparators final : public TDriverPageForm {
public:
    explicit TFileKatranSeparators(const ofl::OflPageBinding &binding, QWidget *parent = nullptr);
    void UpdatePropertyPage() override;
    void UpdateObject() override;
    QComboBox *Separator = nullptr;
    QComboBox *StringEncloser = nullptr;
};

// "Папка с данными": a folder, chosen with the folder dialog.
class TDSSelectPath final : public TDriverPageForm {
public:
    explicit TDSSelectPath(const ofl::OflPageBinding &binding, QWidget *parent = nullptr);
    void UpdatePropertyPage() override;
    void UpdateObject() override;
    void BitBtn1Click();
    QLineEdit *Path = nullptr;
    QPushButton *BitBtn1 = nullptr;
};

// A page object over a form that Make builds (a host's own page uses it too).
using TMakePageForm = std::function<TDriverPageForm *(const ofl::OflPageBinding &, QWidget *)>;
std::shared_ptr<ofl::IOflPropertyPage> MakeFormPage(const QString &title, TMakePageForm make,
                                                    const ofl::OflPageBinding &binding);

// A new page of one of the five classes bound to Binding; null for another id.
std::shared_ptr<ofl::IOflPropertyPage> CreatePackagePage(const QUuid &clsid, const ofl::OflPageBinding &binding);

} // namespace cashlink
