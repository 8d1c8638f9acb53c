#pragma once

// What the two charts show of a report: its set-points, their worst-case
// bands and requests, and its temperature table beside the chemistry's
// windows. Read from the report's data, never from the window's record.

#include "report/report.h"
#include "ui/report/charge_chart.h"
#include "ui/report/temperature_chart.h"

namespace ui {

ChargeChartData ChargeDataOf(const report::Report& report);
TemperatureChartData TemperatureDataOf(const report::Report& report);

}  // namespace ui
