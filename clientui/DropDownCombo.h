#pragma once
// A combo box that tells before its list opens, so the list can be filled
// afresh each time it drops down (by mouse or keyboard).

#include <QComboBox>

#include <functional>

namespace tvrx {

class TDropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override
    {
        if (onDropDown)
            onDropDown();
        QComboBox::showPopup();
    }
};

} // namespace tvrx
