#pragma once

// An export made off the window's thread: the report's bytes in the chosen
// form (the PDF's layout takes the longest) and their safe write, on a
// worker. The window's thread hears only the end, and keeps answering.

#include <QObject>

#include <functional>

#include "fileio/error.h"
#include "report/report.h"
#include "ui/report/report_export.h"

class QThread;

namespace ui {

// Whether text may be laid out off the window's thread: not with Windows'
// font engine, which crashed in the heap when a worker laid out a report.
#ifdef Q_OS_WIN
inline constexpr bool kFontsOnWorker = false;
#else
inline constexpr bool kFontsOnWorker = true;
#endif

class ExportJob : public QObject {
  Q_OBJECT

 public:
  // Works on its own copy of the report.
  ExportJob(const report::Report& report, ExportTarget target, QObject* parent);
  // Waits for the worker: the job never outlives the bytes it writes.
  ~ExportJob() override;
  ExportJob(const ExportJob&) = delete;
  ExportJob& operator=(const ExportJob&) = delete;

  // `done` runs on the thread that made the job, once the file is written
  // or refused.
  void Start(std::function<void(const fileio::Error&)> done);
  bool Running() const { return running_; }

 private:
  report::Report report_;
  ExportTarget target_;
  std::function<void(const fileio::Error&)> done_;
  QThread* worker_ = nullptr;
  bool running_ = false;
  bool made_ = false;  // the bytes were made before the worker started
};

}  // namespace ui
