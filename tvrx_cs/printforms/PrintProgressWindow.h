#pragma once
// The window of a long scripted print: its caption and "Прервать"; what it
// shows and when comes from TPrintProgress.

#include "tvrx_cs/printforms/model/PrintProgress.h"

#include <QProgressDialog>

namespace tvrx {

class TPrintProgressWindow final : public QProgressDialog, public TPrintProgress::View {
public:
    explicit TPrintProgressWindow(const QString &formName, QWidget *parent = nullptr);
    TPrintProgress &model() { return m_model; }

    void show(const QString &caption) override;
    void pump() override;
    void hide() override;

private:
    TPrintProgress m_model;
};

} // namespace tvrx
