#pragma once

// A tool dialog's work, off the window's thread: the dialog posts a job for
// each change, one thread of its own runs them in turn, and only the newest
// job's result comes back, on the window's thread. A job posted while
// another runs supersedes every older one: a queued job that was not started
// is dropped, and the result of the one running is thrown away when it
// ends, so a stale result is never shown as current. The judgement has no
// point at which it could stop, so a running job always runs to its end;
// the dialog stays answering meanwhile, and closes whenever the user wants.

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace ui {

class LatestJob {
 public:
  // Results come back to `receiver`, on its thread. The LatestJob must die
  // before its receiver (be its member, or its child's). A job waits
  // `holdOff` before it starts, and a newer one posted meanwhile takes its
  // place: the window's thread paints the change that asked for it first,
  // with the core to itself where it shares one with the worker, and a
  // burst of changes starts only its last.
  explicit LatestJob(QObject* receiver, std::chrono::microseconds holdOff = {});
  // Waits a moment for a running job; one still running is left to end on
  // its own thread, and its result goes nowhere.
  ~LatestJob();
  LatestJob(const LatestJob&) = delete;
  LatestJob& operator=(const LatestJob&) = delete;

  // Runs `work` on the worker, then `done` with its result on the receiver's
  // thread, unless a newer job was posted meanwhile or Forget was called.
  template <typename Result>
  void Post(std::function<Result()> work, std::function<void(Result)> done) {
    const std::uint64_t job = ++posted_;
    current_ = job;
    Queue([work = std::move(work)] { return std::make_shared<Result>(work()); },
          [this, job, done = std::move(done)](const std::shared_ptr<void>& result) {
            if (current_ != job) return;
            shown_ = job;
            done(std::move(*std::static_pointer_cast<Result>(result)));
          });
  }

  // Nothing posted so far is shown: the dialog closes or starts over.
  void Forget() { current_ = shown_ = 0; }

  // Waits up to `ms` for the newest job, started without its hold-off, and
  // shows its result at once, for a dialog that would rather open with its
  // content than fill in a moment later. Returns whether it was shown.
  bool Settle(int ms);

  // A job was posted whose result has not been shown, nor forgotten.
  bool Busy() const { return current_ != shown_; }

 private:
  void Queue(std::function<std::shared_ptr<void>()> work,
             std::function<void(const std::shared_ptr<void>&)> done);

  struct Worker;
  std::shared_ptr<Worker> worker_;
  // Job numbers, on the receiver's thread only: the newest posted, the one
  // whose result may be shown (0: none), the one shown last.
  std::uint64_t posted_ = 0;
  std::uint64_t current_ = 0;
  std::uint64_t shown_ = 0;
};

}  // namespace ui
