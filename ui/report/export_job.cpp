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
  // The PDF lays text out with the platform's fonts. Windows' font engine is
  // not safe off the window's thread (a report laid out on a worker crashed
  // in the heap there), so on Windows the PDF is drawn here and only written
  // on the worker; every other kind is plain C++ and is made there.
  QByteArray bytes;
  if (kFontsOnWorker || target_.kind != ExportKind::Pdf) {
    made_ = false;
  } else {
    bytes = ExportBytes(report_, target_.kind);
    made_ = true;
  }
  worker_ = QThread::create([this, bytes = std::move(bytes)] {
    const fileio::Error error =
        fileio::WriteSafely(target_.path, made_ ? bytes : ExportBytes(report_, target_.kind));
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
