#pragma once

// Asking the user where to save a file: the shell's save dialog (save_file_with_shell, in the
// GTK shell) or a stand-in. No GTK header here.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orvane::platform {

// The chosen absolute file, or none when the user cancelled (or there is no window to ask in).
using SaveFileAnswer = std::function<void(std::optional<std::string> file)>;

// `ask` may be called from any thread; it calls the answer exactly once, from any thread.
struct SaveDialog {
    std::function<void(std::string suggested_name, SaveFileAnswer answer)> ask;
};

// The window's save dialog, with `suggested_name` filled in and a confirmation before an
// existing file is replaced.
void save_file_with_shell(std::string suggested_name, SaveFileAnswer answer);

// Calls the answer once: with the first value given, or with none if it is dropped unanswered
// (a dialog whose window went away before it could open).
class AnswerOnce {
  public:
    explicit AnswerOnce(SaveFileAnswer answer) : m_answer(std::move(answer)) {}
    ~AnswerOnce() { give(std::nullopt); }
    AnswerOnce(const AnswerOnce&) = delete;
    AnswerOnce& operator=(const AnswerOnce&) = delete;

    void give(std::optional<std::string> file) {
        SaveFileAnswer answer;
        {
            std::lock_guard lock(m_mutex);
            answer = std::move(m_answer);
            m_answer = nullptr;
        }
        if (answer)
            answer(std::move(file));
    }

  private:
    std::mutex m_mutex;
    SaveFileAnswer m_answer;
};

} // namespace orvane::platform
