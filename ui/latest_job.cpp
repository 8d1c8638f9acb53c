#include "ui/latest_job.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ui {

// Shared by the dialog's side and the thread, which may outlive the dialog.
struct LatestJob::Worker {
  std::mutex mutex;
  std::condition_variable wake;   // a job queued, or the end
  std::condition_variable ended;  // the running job ended
  std::function<std::shared_ptr<void>()> work;
  std::function<void(const std::shared_ptr<void>&)> done;
  QObject* receiver = nullptr;  // cleared under the mutex as the dialog goes
  bool stop = false;
  bool running = false;
  bool hurry = false;        // the next job starts without its hold-off
  std::uint64_t queued = 0;  // jobs queued so far
  std::chrono::microseconds holdOff{};
  QThread* thread = nullptr;

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || work; });
      if (stop) return;
      // Held until no newer job came for the hold-off.
      for (std::uint64_t seen = queued; holdOff.count() > 0 && !hurry; seen = queued) {
        if (!wake.wait_for(lock, holdOff, [&] { return stop || hurry || queued != seen; })) break;
        if (stop) return;
      }
      hurry = false;
      auto job = std::move(work);
      auto show = std::move(done);
      work = nullptr;
      done = nullptr;
      running = true;
      lock.unlock();
      std::shared_ptr<void> result = job();
      lock.lock();
      running = false;
      ended.notify_all();
      // Posted under the mutex, so the receiver cannot go meanwhile; Qt
      // drops a posted call whose receiver is deleted before it runs.
      if (receiver) {
        QMetaObject::invokeMethod(
            receiver, [show = std::move(show), result] { show(result); }, Qt::QueuedConnection);
      }
    }
  }
};

LatestJob::LatestJob(QObject* receiver, std::chrono::microseconds holdOff)
    : worker_(std::make_shared<Worker>()) {
  worker_->receiver = receiver;
  worker_->holdOff = holdOff;
  std::shared_ptr<Worker> worker = worker_;
  worker_->thread = QThread::create([worker] { worker->Run(); });
  worker_->thread->setObjectName(QStringLiteral("ToolWorker"));
  worker_->thread->start(QThread::LowPriority);
}

LatestJob::~LatestJob() {
  QThread* thread = worker_->thread;
  bool idle = false;
  {
    std::unique_lock lock(worker_->mutex);
    worker_->receiver = nullptr;
    worker_->stop = true;
    worker_->work = nullptr;
    worker_->done = nullptr;
    worker_->wake.notify_all();
    // A judgement ends within a few tens of milliseconds; a search the
    // series cannot satisfy may take longer, and the window must not wait.
    idle = worker_->ended.wait_for(lock, std::chrono::milliseconds(200),
                                   [this] { return !worker_->running; });
  }
  if (idle) {
    thread->wait();
    delete thread;
  } else {
    // Deleted by itself once its job has run out.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  }
}

void LatestJob::Queue(std::function<std::shared_ptr<void>()> work,
                      std::function<void(const std::shared_ptr<void>&)> done) {
  std::lock_guard lock(worker_->mutex);
  worker_->work = std::move(work);
  worker_->done = std::move(done);
  ++worker_->queued;
  worker_->wake.notify_all();
}

}  // namespace ui

namespace ui {

bool LatestJob::Settle(int ms) {
  if (!Busy()) return true;
  QObject* receiver = nullptr;
  {
    std::unique_lock lock(worker_->mutex);
    worker_->hurry = worker_->work != nullptr;
    worker_->wake.notify_all();
    worker_->ended.wait_for(lock, std::chrono::milliseconds(ms),
                            [this] { return !worker_->running && !worker_->work; });
    receiver = worker_->receiver;
  }
  if (receiver) QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
  return !Busy();
}

}  // namespace ui
