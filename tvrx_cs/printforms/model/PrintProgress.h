#pragma once
// The progress of a print whose form runs a script. A print that lasts
// longer than a moment shows a window with "Прервать"; while the script
// runs the window takes the user's input every so often, so a long print
// can be stopped between two calls of the script without a short print
// paying for it.
//
//   TPrintProgress progress(formName, window);   // window: a TPrintProgress::View
//   run.setProgress(&progress);                   // the scripter starts and pulses it
//   ...the window's "Прервать" calls progress.abort()

#include <QString>

#include <chrono>
#include <functional>

namespace tvrx {

class TPrintProgress {
public:
    using Clock = std::chrono::steady_clock;
    // How long a print runs before its window shows; how often the shown
    // window takes the user's input.
    static constexpr std::chrono::milliseconds ShowAfter{700};
    static constexpr std::chrono::milliseconds PumpEvery{100};

    class View {
    public:
        virtual ~View() = default;
        virtual void show(const QString &caption) = 0;
        // Handles the user's input (the window's "Прервать" among it).
        virtual void pump() = 0;
        virtual void hide() = 0;
    };

    TPrintProgress(QString formName, View &view, std::function<Clock::time_point()> now = &Clock::now);

    // A layout of the report begins: its time is counted from now.
    void start();
    // Before each call of the script: shows the window once the layout has
    // lasted ShowAfter and lets it take input; false once the user stopped.
    bool pulse();
    // The layout ended: the window goes.
    void finish();

    // "Прервать".
    void abort() { m_aborted = true; }
    bool aborted() const { return m_aborted; }
    // "Печать формы «NAME»...".
    QString caption() const;

private:
    QString m_formName;
    View &m_view;
    std::function<Clock::time_point()> m_now;
    Clock::time_point m_started;
    Clock::time_point m_pumped;
    bool m_shown = false;
    bool m_aborted = false;
};

} // namespace tvrx
