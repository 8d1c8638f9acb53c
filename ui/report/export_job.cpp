#include "ui/report/export_job.h"

#include <QThread>

#include <utility>

#include "fileio/save_file.h"

namespace ui {

ExportJob::ExportJob(const report::Report& report, ExportTarget target, QObject* parent)
    : QObject(parent), report_(report), target_(std::move(target)) {}

ExportJob::~ExportJob() {
  if (worker_) {
    worker_->wait();
    delete worker_;
  }
}

void ExportJob::Start(std::function<void(const fileio::Error&)> done) {
  if (running_ || worker_) return;
  running_ = true;
  done_ = std::move(done);
  worker_ = QThread::create([this] {
    const fileio::Error error =
        fileio::WriteSafely(target_.path, ExportBytes(report_, target_.kind));
    // Told on the job's own thread; not at all once the job is gone.
    QMetaObject::invokeMethod(
        this,
        [this, error] {
          running_ = false;
          if (done_) done_(error);
        },
        Qt::QueuedConnection);
  });
  worker_->start();
}

}  // namespace ui
