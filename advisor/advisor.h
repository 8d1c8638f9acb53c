#pragma once

// The advisor: which standard values come closest to the requested
// set-points, how far the chosen values can drift with their tolerances, and
// what a finished design should be told. Plain C++, no toolkit; it reads the
// record and never writes it.
//
// Resistors in kOhm (RS in Ohm), voltages in V, Itc in mA, Ioct and Ibulk in A,
// as in the record. "Achieved" values are worked out in double from the exact
// series values, each relation evaluated left to right as written:
//   RP = RS3*RS4/(RS3+RS4), RH = RS1+RS2,
//   Voc = 2.3*(RH+RP)/RP, Vch = 2.3*(RH+RP)/(RS2+RP), Vf = 2.3*(RS1+RS2+RS3)/RS3,
//   Itc = 0.115/RSET*RG1/5/RS*1000, Ibulk = RG1/RG2/RS/1.852,
//   Ioct = ROVC1/1.852/RS/ROVC2.
// "Requested" values are the record's pVch, pVoc, pVf, pItc, pIbulk, pIoct
// widened to double; a relative error is |achieved/requested - 1|.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/design_state.h"

namespace advisor {

enum class Series { Table, E24, E96 };
// Table: the 58 values of the standard-value lists, in their order.
// E24, E96: the IEC 60063 values m x 10^d kOhm for d = -1 ... 3 (0.1 kOhm ...
// 9.76 MOhm), ascending; each the double nearest its decimal value.
std::vector<double> SeriesValues(Series);

struct DividerChoice {
  double rs1, rs2, rs3, rs4;  // members of the series
  double vch, voc, vf;        // achieved
  double error;               // the largest of the three relative errors
};
// The `count` best distinct choices (RS1, RS2, RS3, RS4 each from the series,
// repetition allowed), best first: smallest error, then smallest sum of the
// three relative errors (added as Vch + Voc + Vf), then the four values
// compared lexicographically as (RS1, RS2, RS3, RS4), smaller first. The order
// is total, so the result equals an exhaustive search's exactly.
// Only choices whose RS3//RS4 lies within pRP*(1 - rpSpread) ... pRP*(1 +
// rpSpread) count (both ends included); an infinite rpSpread, or a pRP that is
// not positive, lets it be anything. Empty when pVch, pVoc or pVf is not
// positive, or when count is 0. At most 10000 choices are returned (a larger
// count is treated as 10000), which bounds the memory and time of a search
// that could otherwise have to rank every combination.
std::vector<DividerChoice> BestDividers(const engine::DesignState&, Series, std::size_t count,
                                        double rpSpread = 0.25);

struct GainChoice {
  double rg1, rg2;
  double itc, ibulk;
  double error;  // max of Itc's and Ibulk's relative errors
};
// Ordered like BestDividers: error, then the sum Itc + Ibulk of the relative
// errors, then (RG1, RG2) lexicographically. RSET and RS are the record's
// pRSET and pRS. Empty unless pRSET, pRS, pItc and pIbulk are positive.
std::vector<GainChoice> BestGains(const engine::DesignState&, Series, std::size_t count);

struct OverchargeChoice {
  double rovc2;
  double ioct;
  double error;
};
// Ordered by error, then by ROVC2, smaller first. ROVC1 and RS are the
// record's pROVC1 and pRS. Empty unless pROVC1, pRS and pIoct are positive.
std::vector<OverchargeChoice> BestOvercharge(const engine::DesignState&, Series, std::size_t count);

struct Tolerances {
  double resistor = 0.01;    // every resistor but RS, +/- fraction
  double sense = 0.01;       // RS
  double reference = 0.015;  // the 2.3 V reference; 0.115 and 1.852 are taken as exact
};
struct Band {
  double low, nominal, high;
};
struct WorstCase {
  Band vch, voc, vf, itc, ioct, ibulk;
};
// Over the chosen final values (pFRS1 ... pFROVC2 with pRSET, pRS, pROVC1): the
// nominal achieved value and its extremes over every corner of the
// tolerances of exactly the inputs each quantity depends on. Every relation is
// monotonic in each of its inputs while they are positive, so the corners
// bound every value in between.
WorstCase Worst(const engine::DesignState&, const Tolerances&);

enum class Level { Ok, Hint, Warning };
struct Finding {
  std::string id;
  Level level;
  std::string text;  // Simplified Chinese, one line: what was found and what to do
};
// Always these ids in this order: order, current-order, bulk-rate,
// float-per-cell, overcharge-per-cell, float-accuracy, sense, divider. A
// judging check that a battery capacity, battery voltage or requested Vf of
// zero (or below) leaves undecided is a Hint that says what could not be
// judged; sense and divider are always Ok.
std::vector<Finding> Check(const engine::DesignState&, const Tolerances&);

}  // namespace advisor
