#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace tilvane::test {

// A small EWMH window manager of the tests' own, for a desktop that runs
// none (scripts/with-desktop none): it manages every window without a frame,
// keeps the client lists and the active window, and carries out
// _NET_MOVERESIZE_WINDOW requests late, each `answerAfterMs` after it came,
// with sizes cut down to the window's size increments as ICCCM allows. A
// negative delay ignores such requests altogether. It runs on a thread and
// a connection of its own, so it answers whatever the test's thread does.
class LateWindowManager final
{
public:
    LateWindowManager();
    ~LateWindowManager();
    LateWindowManager(const LateWindowManager &) = delete;
    LateWindowManager &operator=(const LateWindowManager &) = delete;

    // Takes over the root window of $DISPLAY; false with `error` set when
    // another window manager runs there or the server cannot be reached.
    bool start(QString &error);

    void setAnswerAfterMs(int ms) { m_answerAfterMs = ms; }
    // How many move/resize requests it has carried out so far.
    int answered() const { return m_answered; }

private:
    struct Loop;
    std::unique_ptr<Loop> m_loop;
    std::thread m_thread;
    std::atomic<int> m_answerAfterMs{0};
    std::atomic<int> m_answered{0};
};

} // namespace tilvane::test
