#pragma once

// A stand-in for the window shell's reply in tests: records the answer, counts every attempt to
// answer, and lets a test wait for the answer of a call that completes on another thread.

#include "platform/shell/shell.hpp"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orvane::platform {

class FakeReply : public Reply {
  public:
    enum class Outcome { resolved, rejected };

    struct Answer {
        Outcome outcome;
        std::string text; // the JSON text, or the rejection text
    };

    void resolve(std::string json_text) override {
        record(Outcome::resolved, std::move(json_text));
    }
    void reject(std::string text) override { record(Outcome::rejected, std::move(text)); }

    // The first answer, waiting up to `limit` for it.
    std::optional<Answer>
    wait_for_answer(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        m_answered.wait_for(lock, limit, [this] { return m_answer.has_value(); });
        return m_answer;
    }

    std::optional<Answer> answer() const {
        std::lock_guard lock(m_mutex);
        return m_answer;
    }

    // How many times resolve or reject was called; a correct caller makes it exactly one.
    int answer_calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

  private:
    void record(Outcome outcome, std::string text) {
        {
            std::lock_guard lock(m_mutex);
            ++m_calls;
            if (m_answer)
                return;
            m_answer = Answer{outcome, std::move(text)};
        }
        m_answered.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<Answer> m_answer;
    int m_calls = 0;
};

inline PageCall make_page_call(std::string name, std::string args_json,
                               std::shared_ptr<FakeReply> reply) {
    PageCall call;
    call.name = std::move(name);
    call.args_json = std::move(args_json);
    call.window_label = "main";
    call.reply = std::move(reply);
    return call;
}

} // namespace orvane::platform
