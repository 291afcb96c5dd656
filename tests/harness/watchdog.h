// Stops a program that a test started once it has run for longer than its
// limit, so that a program which never ends fails its test in seconds
// rather than at ctest's timeout. Shared by the POSIX and the Win32 layers,
// which each say how to stop their kind of process.
#ifndef NESTED_IF_TESTS_WATCHDOG_H
#define NESTED_IF_TESTS_WATCHDOG_H

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace nested_if_test {

class Watchdog {
  public:
    Watchdog(std::chrono::milliseconds limit, std::function<void()> stop)
        : thread_([this, limit, stop = std::move(stop)] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
                  fired_ = true;
                  stop();
              }
          })
    {
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;
    ~Watchdog() { done(); }

    // The program has ended: nothing is to be stopped any more. Returns
    // whether it was stopped.
    bool done()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        if (thread_.joinable()) {
            thread_.join();
        }
        return fired_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

} // namespace nested_if_test

#endif
