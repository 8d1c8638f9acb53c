// The divider search: branch and bound over RS3, RS4, RS2, RS1 that returns
// exactly what ranking every combination would.
//
// Once k choices are kept, a newcomer must rank no worse than the worst kept
// one, whose score is S and whose sum of ratios is T, so each achieved value
// lies within requested * (1 +/- S * allowance). For one RS3 that confines RH
// = RS1 + RS2 through Vf; RH confines RS3//RS4 through Voc, and since
// RS3//RS4 rises with RS4, the RS4 that can meet it form one run of the
// sorted series, found by binary search (and narrowed to the RS3//RS4 the
// user holds). For each pair Vch then confines RS2, and RS1 = RH - RS2 is
// found by binary search. Every resistor lies between the smallest and the
// largest value, which bounds RH, RS2 and RS3//RS4 even where the scores are
// large and the ratios loose (a request the series cannot reach).
//
// Where no choice at all can score below S (each set-point's score has a
// floor, worked out from the series' ends, and the largest floor already
// rounds to S), a newcomer can only tie S and must then win on the sum: each
// set-point's score is at most T less the others' floors. That is what keeps
// a hopeless request fast: when Vf is out of reach every score is the same,
// and only the sum, that is Vch and Voc, tells the choices apart. Their two
// scores are bounded together there too, since Vch/Voc = RP/(RS2 + RP) for
// every choice: that bounds RS2/RP, and for one pair and RS2, Voc, that is
// RH. It is what keeps Voc requested below Vch fast, where no choice meets
// both and every pair has choices whose sums lie near the bar's.
//
// Vch and Vf never exceed Voc, so the Voc a score allows caps what they can
// reach: with Voc and Vf met, a Vch far beyond Voc scores alike to the last
// digits over every choice that comes near them, though the series' ends let
// it vary by hundreds of rounding steps. The floors are raised by that cap
// wherever it proves the tie, and the sum then bounds the other two as where
// the series' ends prove it. A newcomer's score rounds to the bar's at most,
// so it lies under half a step above it; where all three set-points are far
// out of reach and only the largest achieved values round a step below the
// rest, that half step confines RS1 + RS2 to the top of its range, which
// bounds the pairs and each row of the tied search below every request.
// Vf's allowed range caps Voc in turn, RH/RP = RH/RS3 + RH/RS4 lying at most
// Vf's gain and RH over the least RS4, RH itself at most that gain times the
// largest RS3: with Vch and Voc far above and only the choices that reach
// furthest rounding a step or a few below the rest, that raises Voc's floor
// to the bar's score, where the series' ends leave it steps below.
//
// RS3 lies above RS3//RS4, so a held RP raises the least RS3 and lowers the
// most Vf reaches. Where Vch lies beyond its reach and the score's tie is
// proved, the RH the other two allow (Vf's range over the least RS3, Voc's
// over the least RS3//RS4) leaves RS2 at least that RH less the largest
// value, which caps Vch and raises its floor and the sums' floor with it:
// with all three far and only the choices whose RH lies near the top tying
// the score, that proves the tie of the sum, or brings the seed's sum within
// the split's few steps of the floor, where the series' ends leave it
// thousands of steps below.
//
// A request so far out of reach that its score varies over every choice by
// about one rounding step (1e15 V and up) leaves the floor a step below the
// seed's score, where it proves nothing, though only the few choices that
// reach furthest can round below. The search then splits at the seed: first
// the choices that score below it (under its score less half a step), then,
// if fewer than k were found, those that tie it, bounded by the sum as where
// the floor proves the tie. Among those, the same split at the seed's sum
// where that lies at the sums' floor.
//
// Where one set-point is met so closely that the bound leaves it a narrow
// range and the other two are so far out of reach that they allow all they
// can reach (their scores then alike to the last digits for every choice),
// the loops would visit every pair and RS2 only to find the few RS1 that
// meet the one. Its choices are matched instead: Voc/2.3 - 1 = RH/RP, so a
// sorted list of every RS1 + RS2 against a sorted one of every RS3//RS4;
// Vch/2.3 - 1 = RS1/(RS2 + RP), so RS1 c - RS2 (c near the gain's
// reciprocal) against RS3//RS4, with RS1 within a decade at a time; Vf/2.3 -
// 1 = RH/RS3, so the sums against RS3, each match with every RS4 the bound
// leaves it (Vf does not depend on RS4), as far as Voc and Vch reach far
// enough to tie the bar's score. Every choice in the range is evaluated as
// the loops would (with the few the lists' float keys cannot tell from
// them), so the ranking is the same.
//
// Matching Vf where Vch and Voc are far above and alike to the rounding and
// the score's tie is proved, each match's own Vf score fixes the least sum
// key any RS4 gives it: the sum adds Vch's score, Voc's and Vf's in that
// order, the first two at least their floors, and neither a rounded sum nor
// the key's rounding falls as a term rises. A match whose least key lies
// above the bar's sum keeps none; one at it ties the sum at best, so only an
// RS3//RS4 no further from the one wanted than the bar's can be kept, where
// every RS4 of the run would be evaluated (Vf met to a single-precision
// request's last bits, millions of choices over E192).
//
// Vf never exceeds Voc, so Voc's range caps Vf's there too: with Voc in
// reach, Vch alike and Vf so far above that its score varies by tens of
// steps, only the choices whose Vf the allowed Voc reaches tie the best
// score, and Vf's range under that cap is narrow enough for Vf's matching.
// It takes each match's RS4 only from the least RS3//RS4 at which Voc stays
// below its range's top, and none where the match's own Vf score already
// rounds above the bar's (the choice's score is at least that). With Vch
// met and Voc far above its reach yet varying by more than a step over it,
// the large RH that Voc favours come first: Vch's matching takes RS1's
// decades from the top, and Voc's least gain over the decade's largest RH
// ends its parallels. That RH is RS1 + RS2 with RS2 + RP at most RS1 over
// Vch's least gain, and it caps Voc at each RP: where the score's tie is
// proved, Vch then scores at most the bar's sum less Vf's floor and that
// Voc's, which narrows Vch's gain as RP rises (so Voc's range cutting only
// its bottom still leaves the matching to Vch), until it allows none.
//
// Vch beyond its reach scores less the more it reaches, by a hundred-
// thousandth a volt where it lies a million volts above: with Vf met and
// Voc far above, the bar's sum lets Vch fall to a few volts, which leaves
// every pair hundreds of RS2, though Vf's narrow range over RS3 leaves most
// RS2 no RS1 at all, whatever RS4 is. The rows are taken by RS3 and RS2
// then, each RS1 that range leaves with its Vf worked out before RS4: a
// newcomer's Vch scores at most the bar's sum less Voc's floor and that Vf
// score, and Vch's gain RS1/(RS2 + RP) and Voc's RH/RP then confine RP to
// one run of RS4, so that only the few RS1 that meet Vf nearly to the last
// digits reach any.
//
// With Voc requested below the reference its score rises with RH/RP, and
// Vch never lies above Voc: the Voc the bar's sum allows caps Vch far below
// a Vch in reach, which the series' ends leave met. The tied floors are
// raised there too, as where one set-point scores alike.
//
// Where Voc is requested below both Vch and Vf, it and Vf are pinned
// together (Voc lies above Vf for every choice), which confines RS1 + RS2 of
// a pair to a range narrower than the spacing of RS1 there, while Vch still
// allows RS2 dozens of values, small beside RS1: the rows of such a pair are
// taken by RS1 instead, each with the RS2 its RH and Vch allow.
//
// Where Vch is requested below what any choice reaches, the least
// RS1/(RS2 + RS3//RS4) ranks first, reached with the largest RS3 the bound
// allows: the RS3 are visited from the largest down, which brings the bar
// near the best at once (so far below that its score swamps the others',
// only Vch ranks, and upwards the bar would fall one RS3 at a time).
//
// Vch never exceeds Voc either, so where Vch lies beyond its reach and
// ranks by the most it reaches, the least Vch the bound allows is a least
// Voc too, which confines RH/RP to the top of Voc's range. Vch comes nearest
// Voc with the largest RP (Vch/Voc = RP/(RS2 + RP), RS2 at least the
// smallest value), so the RS3 are visited from the largest down there as
// well, which brings the bar near the best at once; from the smallest up it
// rises slowly and leaves millions of choices to evaluate (E192).
//
// Where Vch is so far out of reach that it scores alike for every choice
// (or to within a rounding step over the series' reach), its range never
// narrows RS2, and a pair whose RH Voc and Vf confine closely would still
// visit every RS2 for the one or two RS1 that make it: once a search has run
// long, such a pair's RS1 and RS2 are found instead among a sorted list of
// every RS1 + RS2, both orders evaluated.
//
// Where one set-point scores alike for every choice and proves the tie of
// the score, the sum alone ranks, and each of the other two scores at most
// the bar's sum less the others' floors. Where those two pull against each
// other (Vf met only by a large RH, which leaves RS2 large and Vch a few
// volts, or Vf below the reference, met best by a small RH over a large RS3,
// which leaves RS1 and Vch small too), the floors the series' ends give lie
// far below what any choice near the bar reaches, and the caps they leave
// confine nothing. The caps are lowered by the floors, which the ranges the
// caps allow raise in turn (RH from Vf over RS3's range and Voc over
// RS3//RS4's, RS1 and RS2 each within RH less the other's range, and from
// those the most and least Vch, Voc and Vf reach), until no floor rises:
// each step holds for every newcomer, so the fixed point does too, and it
// closes in on the few RH and RS3 the bar's balance allows. A set-point
// alike only to the rounding (Voc at 1e17 V) proves the tie as well. Vf
// puts RS3 at least RH over its largest gain, and RS3//RS4 at least that
// RS3 in parallel with the smallest value, which caps Vch where Vf wants
// RH several times RS3; with Vch beyond reach, its best lie at RS1 the
// largest, RS2 and RS4 the smallest, and those over every RS3 (RS1 also
// where it meets Vf) seed the search.
//
// Where Vch or Vf is requested above Voc, a newcomer whose Voc is x scores
// at least (1 - x/requested)/allowance on each of them, so the sum it must
// tie bounds Voc on both sides, however loosely each floor does: a Voc below
// the reference beside a Vch within reach is pinned near the least Voc
// there is, a Voc met beside a Vch beyond its reach to a millionth. A Voc
// pinned so closely is matched (the sums against RS3//RS4, which a Vch just
// below Voc keeps large), and where the rows of a pair still run long the
// pair's few sums are. A Vf so far above its reach that its score varies by
// a step or less ties the score only at the very top of its range; its
// least achieved value is worked out there to units in the last place of 1
// (the bound's relative widening would take a percent of 1 -
// allowance*score), which raises RH, RS2 with it, and the floors of Voc and
// Vch. Searching inside the windows, the over-charge window caps Vf as
// Voc's score does, which proves the tie of a Vf far above.
//
// With Vch requested above every Voc the bound allows, each choice's Vch =
// Voc RP/(RS2 + RP) lies below its request, so for each Voc Vch's score
// rises with RS2: the RH that Vch's and Voc's summed scores allow a pair at
// some RS2 hold every RH they allow at a larger one. A pair's sums are then
// cut by the RH allowed at the least RS2 of the octave (RS2/RP within a
// power of 2) of each. Where Vf ties the score only just under the least
// Voc (a Vch in reach yet far above a Voc met, a Vf far above), RH/RP and
// RH/RS3 are pinned together and each pair's RH to a percent, while Vch's
// score varies by some tenths with RS2 and Voc's by as much over its range:
// most of the sums in a pair's range lie beyond what their RS2 allows.
//
// A search over a fine series starts from a bound instead of from nothing:
// any k of its choices bound its k-th best. They come from the same search
// over every eighth value and both ends (itself searched from a seed where
// that is 100 values or more, as over E192), and for a free search from the
// held one (its choices are choices of the free search too), which may stop
// early once it has spent its budget with k choices in hand. A shorter one
// whose every request lies beyond its reach starts from the choices at its
// ends, where its best lie; one whose Voc does, from those over the three
// values at either end, among which lie some that reach furthest.
//
// With a battery's windows, the choices inside them are searched first (the
// windows confine Vf and Voc like the bounds do), then, if fewer than k were
// found, the best of the rest.
//
// The bounds are widened in Bound(), a score by kHalfStep, the most a
// rounded key reaches, and kTieWiden of it, or by kWiden where that is less
// (a tie of the sum likewise by kHalfStep and kTieWiden of it), and in
// Allowed(), by kRelativeWiden of every value. The ranking compares scores
// rounded to 1e-9, so a newcomer whose score exceeds S by less than half a
// step still ties with the worst kept one and may win on the later keys;
// the widening admits that half step (an allowance is taken as at least
// kFinestAllowance here, so that it stays far above the rounding of the
// ranges: 1e-9 * 1e-5 = 1e-14 of a set-point). kRelativeWiden covers the few
// units in the last place in which the ranges are worked out, also where the
// scores are so large that 1e-9 is below their last place. The ranking itself
// is always decided on the exact values.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/cells.h"
#include "advisor/relations.h"
#include "advisor/search.h"
#include "advisor/top_k.h"

namespace advisor {
namespace detail {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kWiden = 1e-9;                 // score units; see above
constexpr double kRelativeWiden = 1e-12;        // of every bound; see above
constexpr double kHalfStep = 0.5 / kRankScale;  // score units: a rounded key's reach
constexpr double kTieWiden = 1e-14;             // of a tie's bound and of a relative error
constexpr double kFinestAllowance = 1e-5;       // for the bounds only, never for the score
constexpr double kExactKeys = 1e6;              // below it a key one step less is exact
constexpr double kSplitSteps = 16;              // rounding steps from the floor that split
constexpr std::size_t kCoarseStride = 8;        // of the values, for the seed
constexpr std::size_t kHeldBudget = 20000;      // steps of the held search, for the seed
constexpr std::size_t kCoarseSeedFrom = 100;    // values from which a seed's search is seeded too
constexpr std::size_t kEndValues = 3;           // at either end: a seed where Voc is far
constexpr double kNarrowGain = 1e-2;            // a gain range matched rather than searched
constexpr double kNarrowVchGain = 5e-2;         // Vch's likewise, its matching cheaper per choice
constexpr std::size_t kMaxMatched = 2048;       // values whose pairs are matched, at most
constexpr double kPinnedGain = 1e-5;            // Voc's gain range matched whatever the others'
// Vf's matching leaves each RS3 only the sums its gain allows and each of
// those only the RS4 the bound lets Voc and Vch reach, so it beats the loops
// even for a seed that meets Vf to a few percent (over E48, where the loops
// would narrow the bound one pair at a time).
constexpr double kNarrowVfGain = 0.5;
constexpr std::size_t kVchRun = 64;             // parallels that share one Vch gain in its matching
constexpr std::size_t kRowsByRs1 = 8;           // RS2 for each RS1 that the rows are taken by RS1
constexpr std::size_t kSumsFrom = 8;            // of the values: RS2 of a pair whose sums match
constexpr std::size_t kSumsWork = 1;            // of the values' square: steps before they do
constexpr std::size_t kSumsLeast = 1 << 15;     // and above these, lest a short search sort them
constexpr int kTiedRounds = 64;                 // of the tied floors' raising, at most
constexpr double kTiedRise = 1e-3 * kHalfStep;  // score units: a floor's rise worth another
constexpr double kTiedGap = 0.75;               // of the gap at the last raise, to raise again
// A pair whose RH Voc and Vf confine to a millionth or so (Voc met closely
// beside a Vch above it that RS2 meets only over a long run of values, and a
// Vf far above) holds a handful of sums: they are matched rather than the
// run's rows searched. So does one confined to a percent (Vf tying only just
// under the least Voc, RS3//RS4 near RS3): some hundredths of its RS2 find
// an RS1, and the octaves of RS2 cut most of those sums before they are
// evaluated, with the list sorted once a search has run a sixteenth as long.
constexpr std::size_t kSumsRows = 16;       // RS2 in a pair's run, at least
constexpr double kNarrowSums = 1e-2;        // RH's range, relative, at most
constexpr std::size_t kPairSumsShare = 16;  // of kSumsWork, for such pairs

struct Range {
  double lo, hi;
};
constexpr Range kAll{0.0, kInf};

Range Intersect(Range a, Range b) {
  return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}
bool IsEmpty(Range r) {
  return !(r.lo <= r.hi);
}
Range Widened(Range r) {
  return {r.lo * (1.0 - kRelativeWiden), r.hi * (1.0 + kRelativeWiden)};
}

// The achieved values that a score of at most `bound` allows; the bound is
// widened already, the relative error only by the units in its last place
// (near 1, where a request far out of reach leaves every score). Inline:
// every refresh of the targets takes three.
[[gnu::always_inline]] inline Range Allowed(double requested, double bound, double allowance) {
  if (!(bound < kInf) || std::isinf(requested)) return kAll;
  const double h = bound * std::max(allowance, kFinestAllowance) + kTieWiden;
  return Widened({requested * std::max(0.0, 1.0 - h), requested * (1.0 + h)});
}

// The ratios x/y for which 2.3*(1 + x/y) lies within `achieved`.
Range Gain(Range achieved) {
  return {std::max(0.0, achieved.lo / kReference - 1.0), achieved.hi / kReference - 1.0};
}

// The y for which x/y lies within `gain` for some x in `x`.
Range SolveQuotient(Range x, Range gain) {
  if (!(gain.hi > 0.0) || !(x.hi > 0.0)) return {kInf, 0.0};
  return {x.lo > 0.0 ? x.lo / gain.hi : 0.0, gain.lo > 0.0 ? x.hi / gain.lo : kInf};
}

// The least score a request can have when its achieved value lies within
// `reach`, made a little smaller so that it stays below the computed one.
double Floor(double requested, Range reach, double allowance) {
  reach = Widened(reach);
  double e = 0.0;
  if (requested < reach.lo) e = reach.lo / requested - 1.0;
  if (requested > reach.hi) e = 1.0 - reach.hi / requested;
  return e / allowance * (1.0 - kTieWiden);
}

// Whether every achieved value within `reach` misses the request by exactly
// all of it (a relative error of 1 to the last bit): the set-point then
// scores the same for every choice.
bool Unreachable(double requested, Range reach) {
  return std::isinf(requested) || 1.0 - Widened(reach).hi / requested == 1.0;
}

// Whether the set-point scores alike over every achieved value within
// `reach` to within a rounding step, if not to the last bit: requested so
// far above it (Voc at 1e17 V and up) that the error 1 - x/requested moves
// by less than a step of the score however x moves within it.
bool AlikeToRounding(double requested, Range reach, double allowance) {
  if (Unreachable(requested, reach)) return true;
  reach = Widened(reach);
  return requested > reach.hi && (reach.hi - reach.lo) / requested / allowance < 1.0 / kRankScale;
}

// A score as an affine function of some x: |p x + r| * w, w the allowance's
// reciprocal.
struct Term {
  double p, r, w;
};

// The x >= 0 where two such scores sum to at most `bound`, with a slack for
// the rounding of the sums. The sum is convex and piecewise linear, its
// corners where either score is 0, so it stays below the bound on one run,
// which is empty unless one corner does; outside the corners both scores
// rise (or fall) together.
[[gnu::always_inline]] inline Range SumWithin(Term a, Term b, double bound) {
  const double s =
      bound + 1e-12 * (bound + (1.0 + std::fabs(a.r)) * a.w + (1.0 + std::fabs(b.r)) * b.w);
  const auto sum = [&](double x) {
    return std::fabs(a.p * x + a.r) * a.w + std::fabs(b.p * x + b.r) * b.w;
  };
  const double xa = -a.r / a.p, xb = -b.r / b.p;
  const double bl = std::min(xa, xb), bh = std::max(xa, xb);
  const double fl = sum(bl), fh = sum(bh);
  if (!(std::min(fl, fh) <= s)) return {kInf, 0.0};
  const double slope = a.p * a.w + b.p * b.w;
  const double offset = a.r * a.w + b.r * b.w;
  const double lo = fl <= s ? (-offset - s) / slope : bl + (fl - s) / (fl - fh) * (bh - bl);
  const double hi = fh <= s ? (s - offset) / slope : bl + (s - fl) / (fh - fl) * (bh - bl);
  return Widened({std::max(0.0, lo), hi});
}

bool Inside(double volts, double cells, const std::optional<Window>& w) {
  if (!w) return true;
  const double perCell = volts / cells;
  return w->low <= perCell && perCell <= w->high;
}

// Which choices a search keeps: all, those inside the windows, or the rest.
enum class Group { Any, Inside, Outside };

struct Ranked {
  double scoreKey, sumKey, rpKey;
  std::array<double, 4> values;  // RS1, RS2, RS3, RS4
  double vch, voc, vf, error, score;
};

struct RankedLess {
  bool operator()(const Ranked& a, const Ranked& b) const {
    return std::tie(a.scoreKey, a.sumKey, a.rpKey, a.values) <
           std::tie(b.scoreKey, b.sumKey, b.rpKey, b.values);
  }
};

// Scores each set-point may have, and the achieved values they allow.
struct Scores {
  double vch, voc, vf;
  // Where the score and the sum cannot be beaten either: the RS3//RS4 a
  // newcomer may have (its distance from the one wanted), and where that
  // cannot be beaten, the values (RS1, RS2, RS3) in their order.
  Range rp = kAll;
  bool scoreTie = false;  // a newcomer ties the bar's score
  bool nearTie = false;   // and its sum lies near the least there is
  double barScoreKey = kInf, barSumKey = kInf;
  double sumBound = kInf;  // a tie's sum lies below it
  double pairSum = kInf;   // and the sum of its Vch's and Voc's scores
  double vocVfSum = kInf;  // and of its Voc's and Vf's
  bool rpTie = false;      // a newcomer ties the bar's score and sum
  double barRpKey = kInf, barRs1 = kInf, barRs2 = kInf;
  double maxRs3 = kInf;  // RS1 and RS2 at the smallest value and RS3//RS4 unbeatable
};
// The achieved values the scores allow, with what the inner loops derive
// from them worked out once: x * (t/2.3 - 1) solves 2.3*(x + b)/b for b = x,
// and 2.3/t turns a numerator into the denominator that meets t.
struct Targets {
  Range vch{}, voc{}, vf{};
  Range rp = kAll;
  bool scoreTie = false, nearTie = false;
  double barScoreKey = kInf, barSumKey = kInf;
  double sumBound = kInf;
  double pairSum = kInf;  // widened for the rounding of the sums
  bool rpTie = false;
  double barRpKey = kInf, barRs1 = kInf, barRs2 = kInf;
  double maxRs3 = kInf;
  Range rs2PerRp = {0.0, kInf};       // RS2/RP where Vch's and Voc's scores can sum to pairSum
  double vocVfSum = kInf;             // not widened: SumWithin allows for the rounding
  Range rs3PerRp = {0.0, kInf};       // RS3/RP where Voc's and Vf's scores can sum to it
  Range vfGain, vocGain;              // t/2.3 - 1, unclamped
  Range vchScale;                     // t/2.3
  double vchInvLo = 0, vchInvHi = 0;  // 2.3/t.lo (infinite for 0), 2.3/t.hi
  Range rs2rp;                        // RS2 + RP where Vch's gain meets an RS1 of the series
};

class DividerSearch {
 public:
  DividerSearch(const std::vector<double>& values, const DividerRequest& request, std::size_t count,
                Group group, std::optional<Ranked> seed, std::size_t budget = 0)
      : v_(values),
        lo_(values.front()),
        hi_(values.back()),
        request_(request),
        a_(request.allowances),
        group_(group),
        seed_(seed),
        budget_(budget),
        top_(count, RankedLess{}) {
    if (group_ == Group::Inside) {
      const double cells = request_.cells;
      if (request_.floatWindow) {
        floatWindow_ =
            Widened({cells * request_.floatWindow->low, cells * request_.floatWindow->high});
      }
      if (request_.overchargeWindow) {
        overchargeWindow_ = Widened(
            {cells * request_.overchargeWindow->low, cells * request_.overchargeWindow->high});
      }
    }
    // What the series' ends let each set-point reach: RH within 2 lo ... 2 hi,
    // RS3 and RS1 within lo ... hi, RS3//RS4 within lo/2 ... hi/2 and the RP
    // held.
    Range rp{lo_ / 2, hi_ / 2};
    if (request_.rpFilter) rp = Intersect(rp, {request_.rpLow, request_.rpHigh});
    // RS3 lies above RS3//RS4, so above the RP held too.
    rpReach_ = rp;
    rs3Least_ = std::max(lo_, rp.lo);
    const Range vf{kReference * (1.0 + 2 * lo_ / hi_), kReference * (1.0 + 2 * hi_ / rs3Least_)};
    const Range voc{kReference * (1.0 + 2 * lo_ / rp.hi), kReference * (1.0 + 2 * hi_ / rp.lo)};
    const Range vch{kReference * (1.0 + lo_ / (hi_ + rp.hi)),
                    kReference * (1.0 + hi_ / (lo_ + rp.lo))};
    reach_ = {vch, voc, vf};
    floor_ = {Floor(request_.vch, vch, a_.vch), Floor(request_.voc, voc, a_.voc),
              Floor(request_.vf, vf, a_.vf)};
    floorKey_ = RankKey(std::max(floor_.vch, std::max(floor_.voc, floor_.vf)));
    // RS4 then changes only RS3//RS4's distance from the one wanted, and the
    // values' order.
    rs4Ranks_ = Unreachable(request_.vch, vch) && Unreachable(request_.voc, voc);
    // Two scores bound each other only where neither is the same for every
    // choice.
    jointVchVoc_ = !Unreachable(request_.vch, vch) && !Unreachable(request_.voc, voc);
    jointVocVf_ = !Unreachable(request_.voc, voc) && !Unreachable(request_.vf, vf);
    inv_ = {1.0 / request_.vch, 1.0 / request_.voc, 1.0 / request_.vf};
    weight_ = {1.0 / a_.vch, 1.0 / a_.voc, 1.0 / a_.vf};
    // Voc's allowed range caps Vch and Vf: that raises the floor of a request
    // beyond Voc's and beyond the series' reach (one within reach is met by
    // some choice, and a tie the cap proves there leads nowhere faster);
    // Vf's allowed range caps Voc, raising the floor of a Voc beyond reach.
    jointFloors_ = (request_.vch > request_.voc && request_.vch > Widened(vch).hi) ||
                   (request_.vf > request_.voc && request_.vf > Widened(vf).hi) ||
                   request_.voc > Widened(voc).hi;
    // A Vch beyond its reach scores by the most it reaches, which the RH the
    // others allow caps: RS2 at least that RH less the largest value.
    sumFloors_ = request_.vch > Widened(vch).hi;
    // A Vch beyond its reach scores alike to within a rounding step where
    // its score varies by less than that over the series' reach; where it
    // varies by a step or more even below a Voc requested within reach
    // (which caps it near the bar), it ranks the largest Vch first.
    const auto vchSteps = [&](double most) {
      return (std::min(Widened(vch).hi, most) - Widened(vch).lo) / request_.vch / a_.vch *
             kRankScale;
    };
    vchAlike_ = Unreachable(request_.vch, vch) || (sumFloors_ && vchSteps(kInf) < 1.0);
    vchTop_ = sumFloors_ && request_.voc <= Widened(voc).hi && vchSteps(request_.voc) >= 1.0;
    // The sum's caps close in where one set-point scores alike for every
    // choice and proves the tie, leaving the sum to the other two (alike to
    // the rounding is enough: the raise itself asks that the floors prove
    // the tie, so this only spares the searches where they never do), and
    // where Voc is requested below what any choice reaches: its score then
    // rises with RH/RP, and the Voc its cap allows caps Vch (never above it)
    // far below the Vch wanted, which the series' ends leave met.
    tiedFloors_ = vchAlike_ || AlikeToRounding(request_.vch, vch, a_.vch) ||
                  AlikeToRounding(request_.voc, voc, a_.voc) ||
                  AlikeToRounding(request_.vf, vf, a_.vf) || request_.voc < Widened(voc).lo;
    vchBelow_ = request_.vch < Widened(vch).lo;
    // Where Vch or Vf is requested above Voc, the Voc they need to score
    // well (never above it) bounds the sum with Voc's own score; of use only
    // where the capped one's score varies over the choices, and Voc's with
    // it (a Voc beyond its reach leaves the matchings all it reaches).
    vocCaps_ = ((request_.vch > request_.voc && !Unreachable(request_.vch, vch)) ||
                (request_.vf > request_.voc && !Unreachable(request_.vf, vf))) &&
               request_.voc <= Widened(voc).hi;
    // A Vf far beyond its reach ties the score only near the top of its
    // range, where RH is large, RS2 with it and Vch small: that raises the
    // sums' floor too.
    vfFar_ = vocCaps_ && request_.vf > Widened(vf).hi;
    sumFloors_ = sumFloors_ || vfFar_;
    // Summed as the scores are, so that rounding keeps it below their sum.
    sumFloorKey_ = RankKey(floor_.vch + floor_.voc + floor_.vf);
  }

  // Every RS3, with RS1 at the largest value and RS2 and RS4 at the
  // smallest: where Vch lies beyond what any choice reaches, those reach
  // furthest, and RS3 alone meets Vf as closely as the series allows.
  std::vector<Ranked> EndsRow() && {
    const double vfGain = request_.vf / kReference - 1.0;
    for (const double rs3 : v_) {
      const double rp = ParallelOf(rs3, lo_);
      if (request_.rpFilter && !(request_.rpLow <= rp && rp <= request_.rpHigh)) continue;
      const double rpKey = RatioDistance(rp, request_.rpTarget);
      Evaluate(hi_, lo_, rs3, lo_, rp, rpKey);
      // And the two RS1 on either side of the one that meets Vf.
      const auto at = std::lower_bound(v_.begin(), v_.end(), vfGain * rs3 - lo_);
      if (at != v_.end() && *at != hi_) Evaluate(*at, lo_, rs3, lo_, rp, rpKey);
      if (at != v_.begin() && *(at - 1) != hi_) Evaluate(*(at - 1), lo_, rs3, lo_, rp, rpKey);
    }
    return std::move(top_).Take();
  }

  std::vector<Ranked> Run() && {
    // A seed whose score lies within kSplitSteps rounding steps of the least the
    // series' ends allow (a request so far out of reach that every score is
    // 1/allowance less some 1e-10): the floor cannot prove that no choice
    // beats it, yet only the few that reach furthest can. Those that beat its
    // score are searched first, under that score less half a step; then, if
    // fewer than k were found, those that tie it, which must win on the sum
    // as where the floor proves the tie.
    // Likewise for the sum, among choices that tie the seed's score: those
    // that beat its sum first, under the sum less half a step, then those that
    // tie it too, which must win on RS3//RS4 and the values.
    if (!seed_) {
      Visit();
      return std::move(top_).Take();
    }
    // The sums' floor raised first, where that brings the seed's sum within
    // the split's few steps.
    if (sumFloors_) RaiseSumFloors();
    if (tiedFloors_) RaiseTiedFloors();
    const double score = seed_->scoreKey, sum = seed_->sumKey;
    const bool splitScore = floorKey_ < score && score - floorKey_ <= kSplitSteps / kRankScale;
    const bool splitSum = (splitScore || floorKey_ >= score) && sumFloorKey_ < sum &&
                          sum - sumFloorKey_ <= kSplitSteps / kRankScale && sum < kExactKeys;
    if (!splitScore && !splitSum) {
      Visit();
      return std::move(top_).Take();
    }
    tieKey_ = score;
    sumTieKey_ = sum;
    if (splitScore && !Enter(Phase::Below)) return std::move(top_).Take();
    if (!splitSum) {
      Enter(Phase::Tied);
    } else if (Enter(Phase::SumBelow)) {
      Enter(Phase::SumTied);
    }
    return std::move(top_).Take();
  }

 private:
  // Which choices a search visits: all; where the seed's score lies at the
  // floor's rounding, first those that score below it, then those that tie
  // it; and among those, where the seed's sum lies at the floor's rounding
  // too, those that beat the sum, then those that tie it.
  enum class Phase { Whole, Below, Tied, SumBelow, SumTied };

  // Whether a later phase is still needed: the budget lasted, and fewer
  // than k choices were found (k that beat the seed beat every later one).
  bool Enter(Phase phase) {
    phase_ = phase;
    stale_ = true;
    return Visit() && !top_.Full();
  }

  // Which choices the phase leaves to the others (or to none, ranking below
  // the seed).
  [[gnu::noinline]] bool Excluded(const Ranked& c) const {
    switch (phase_) {
      case Phase::Whole:
        return false;
      case Phase::Below:
        return c.scoreKey >= tieKey_;
      case Phase::Tied:
        return c.scoreKey < tieKey_;
      case Phase::SumBelow:
        return c.scoreKey != tieKey_ || c.sumKey >= sumTieKey_;
      case Phase::SumTied:
        return c.scoreKey != tieKey_ || c.sumKey < sumTieKey_;
    }
    return false;
  }

  // Every pair in turn; false when the budget ran out.
  bool Visit() {
    if (VisitByMet()) return true;
    const std::size_t n = v_.size();
    for (std::size_t q = 0; q < n; ++q) {
      // Vch below its reach ranks RS1 over RS2 + RS3//RS4 least first, which
      // the largest RS3 that the bound allows reach: visited from the top,
      // the bar falls to near the best at once (any order finds the same).
      // Vch beyond its reach and ranked by it likewise ranks the largest
      // RS1/(RS2 + RP) first, which only the largest RP reach (Vch/Voc =
      // RP/(RS2 + RP), RS2 at least the smallest value, Voc capped by its
      // range): from the top too.
      const double rs3 = v_[vchBelow_ || vchTop_ ? n - 1 - q : q];
      auto [first4, last4] = Rs4Run(rs3);
      if (rs4Ranks_) std::tie(first4, last4) = NearestRs4(rs3, first4, last4);
      for (std::size_t i4 = first4; i4 < last4; ++i4) {
        if (OverBudget()) return false;
        if (VisitPair(rs3, v_[i4]) == Next::Rs3) break;
      }
    }
    return true;
  }

  // One set-point allowed so narrow a range that it alone can tell the
  // choices apart, the other two allowing all they can reach (so far out of
  // reach that they score alike for every choice): the loops above would
  // visit every pair and RS2 and find an RS1 only for the few that meet it.
  // The choices that meet it are found instead by matching two sorted lists,
  // one of what RS1 and RS2 contribute and one of RS3//RS4. Every choice the
  // bound allows is evaluated, with some the lists' keys cannot tell from
  // them, so the ranking is the same; false when the bound is not of that
  // kind.
  [[gnu::noinline]] bool VisitByMet() {
    // The lists' keys are floats: every value, sum and RS3//RS4 a normal one.
    if (v_.size() > kMaxMatched || !(lo_ >= 1e-30 && hi_ <= 1e30)) return false;
    const Targets& t = Current();
    const auto narrow = [](Range gain) {
      return gain.lo > 0.0 && gain.hi - gain.lo <= kNarrowGain * gain.lo;
    };
    const auto wide = [](Range allowed, Range reach) {
      reach = Widened(reach);
      return allowed.lo <= reach.lo && allowed.hi >= reach.hi;
    };
    const bool vchWide = wide(t.vch, reach_[0]), vfWide = wide(t.vf, reach_[2]);
    if (vchWide && vfWide && narrow(Gain(t.voc))) {
      VisitByVoc(Widened(Gain(t.voc)));
      return true;
    }
    // Voc far above its reach and varying over it: its range cuts only the
    // small RH/RP, which the matching's parallels end at.
    const bool vocTop = VocTopDown() && t.voc.hi >= Widened(reach_[1]).hi;
    const Range vchGain = Gain(t.vch);
    if (vfWide && (wide(t.voc, reach_[1]) || vocTop) && vchGain.lo > 0.0 &&
        vchGain.hi - vchGain.lo <= kNarrowVchGain * vchGain.lo) {
      VisitByVch(Widened(Gain(t.vch)));
      return true;
    }
    // Voc pinned so closely by the sum beside a Vch or Vf it caps that its
    // matches are few, however narrow the others' ranges (never below a
    // floor that proves the tie, nor beside an RP held where no RS3//RS4
    // lies: the loops find nothing there at once).
    const Range vocGain = Gain(t.voc);
    if (vocCaps_ && t.scoreTie && phase_ != Phase::Below && !IsEmpty(rpReach_) &&
        vocGain.lo > 0.0 && vocGain.hi - vocGain.lo <= kPinnedGain * vocGain.lo) {
      VisitByVoc(Widened(vocGain), RpLeast(t));
      return true;
    }
    const Range vfGain = Gain(t.vf);
    if (vchWide && wide(t.voc, reach_[1]) && vfGain.lo > 0.0 &&
        vfGain.hi - vfGain.lo <= kNarrowVfGain * vfGain.lo) {
      VisitByVf(Widened(Gain(t.vf)));
      return true;
    }
    // Vf far above the Voc allowed, which caps it (Vf never exceeds Voc),
    // and Voc's range too wide to be matched itself.
    const Range vfCapped = Gain(Intersect(t.vf, {0.0, t.voc.hi}));
    if (vchWide && request_.vf > t.voc.hi && !narrow(Gain(t.voc)) && vfCapped.lo > 0.0 &&
        vfCapped.hi - vfCapped.lo <= kNarrowVfGain * vfCapped.lo) {
      VisitByVf(Widened(vfCapped));
      return true;
    }
    // Vch beyond its reach, its range cutting the bottom of what it reaches,
    // beside a Vf met and a Voc whose top its range leaves uncut: the rows
    // by RS3 and RS2 instead, each choice's Vf worked out before its RS4.
    const Range vfNarrow = Gain(t.vf);
    if (sumFloors_ && !vchWide && t.scoreTie && phase_ != Phase::Below && vfNarrow.lo > 0.0 &&
        vfNarrow.hi - vfNarrow.lo <= kNarrowVfGain * vfNarrow.lo &&
        t.voc.hi >= Widened(reach_[1]).hi && !IsEmpty(t.vch)) {
      VisitByVfRows();
      return true;
    }
    return false;
  }

  // Vch beyond its reach, its score falling with Vch by so little that the
  // sum bounds it only loosely (a few volts, where the series' ends reach
  // thousands), and Vf met closely: Vch then allows RS2 hundreds of values
  // for every pair, most with no RS1 that meets Vf, since RH lies within
  // Vf's narrow range over RS3 whatever RS4 is. Taken by RS3, RS2 and the
  // RS1 that range leaves, Vf's score is known before RS4: a newcomer ties
  // the score and its sum lies below the bound, so its Vch scores at most
  // the bound less Voc's floor and that Vf score, and Vch's gain RS1/(RS2 +
  // RP) confines RP, as Voc's RH/RP does, to one run of RS4. Only Vf's and
  // Voc's ranges and that cap cut the rows, each a bound every newcomer
  // meets, so every choice the loops would keep is evaluated.
  [[gnu::noinline]] void VisitByVfRows() {
    const std::size_t n = v_.size();
    for (std::size_t q = 0; q < n; ++q) {
      const double rs3 = v_[q];
      const Targets& t = Current();
      if (!t.scoreTie || rs3 > t.maxRs3) continue;
      const Range rh = Widened(Rs3Rh(rs3, t));
      if (IsEmpty(rh)) continue;
      // RS3//RS4 lies below RS3 and above RS3//lo, so RS2 + RS3//lo at most
      // RS1 over Vch's least gain.
      const double rpLeast = ParallelOf(rs3, lo_);
      const Range vchGain = Widened(Gain(t.vch));
      const double rs2Most = std::min(rh.hi, hi_) / vchGain.lo - rpLeast;
      for (std::size_t i2 = 0; i2 < n && v_[i2] <= rs2Most * (1.0 + kRelativeWiden); ++i2) {
        const double rs2 = v_[i2];
        ++work_;
        const auto first1 = std::lower_bound(v_.begin(), v_.end(), rh.lo - rs2);
        for (auto it1 = first1; it1 != v_.end() && *it1 <= rh.hi - rs2; ++it1) {
          const double rs1 = *it1;
          ++work_;
          const Targets& here = Current();
          const double vf = VfOf(kReference, rs1, rs2, rs3);
          const double sf = RelativeError(vf, request_.vf) / a_.vf;
          const double slack = 1e-12 * (here.sumBound + weight_.vch + weight_.voc + weight_.vf);
          const double cap = here.sumBound + slack - floor_.voc - sf;
          const Range vch = Intersect(here.vch, Allowed(request_.vch, cap, a_.vch));
          if (IsEmpty(vch)) continue;
          // RS2 + RP = RS1 over Vch's gain, RP = RH over Voc's.
          const Range rs2rp = Widened(SolveQuotient({rs1, rs1}, Widened(Gain(vch))));
          Range rp = Intersect({rs2rp.lo - rs2, rs2rp.hi - rs2},
                               Widened(SolveQuotient({rs1 + rs2, rs1 + rs2}, Gain(here.voc))));
          rp = Intersect(rp, here.rp);
          if (request_.rpFilter) rp = Intersect(rp, {request_.rpLow, request_.rpHigh});
          if (IsEmpty(rp)) continue;
          const auto first4 = std::partition_point(
              v_.begin(), v_.end(), [&](double rs4) { return ParallelOf(rs3, rs4) < rp.lo; });
          for (auto it4 = first4; it4 != v_.end(); ++it4) {
            const double rp4 = ParallelOf(rs3, *it4);
            if (rp4 > rp.hi) break;
            Evaluate(rs1, rs2, rs3, *it4, rp4, RatioDistance(rp4, request_.rpTarget));
          }
        }
      }
    }
  }

  // A key's float (which keeps the doubles' order, ties allowed) as bits that
  // sort as unsigned, above a payload of two indices.
  static std::uint64_t Keyed(double key) {
    const float f = static_cast<float>(key);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    bits = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return std::uint64_t{bits} << 32;
  }
  std::uint64_t Keyed(double key, std::size_t i, std::size_t j) const {
    return Keyed(key) | (i * v_.size() + j);
  }
  static std::uint32_t KeyBits(std::uint64_t e) { return static_cast<std::uint32_t>(e >> 32); }
  static std::uint32_t BitsOf(double key) { return KeyBits(Keyed(key)); }
  static double KeyOf(std::uint64_t e) {
    std::uint32_t bits = KeyBits(e);
    bits = (bits & 0x80000000u) != 0 ? bits & 0x7fffffffu : ~bits;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  std::pair<std::size_t, std::size_t> Indices(std::uint64_t e) const {
    const auto payload = static_cast<std::size_t>(e & 0xffffffffu);
    return {payload / v_.size(), payload % v_.size()};
  }
  // By key only, two passes of 16 bits.
  static void SortByKey(std::vector<std::uint64_t>& a) {
    std::vector<std::uint64_t> b(a.size());
    std::vector<std::size_t> count(65537);
    for (const int shift : {32, 48}) {
      std::fill(count.begin(), count.end(), 0);
      for (const std::uint64_t x : a) ++count[((x >> shift) & 0xffffu) + 1];
      for (std::size_t i = 0; i < 65536; ++i) count[i + 1] += count[i];
      for (const std::uint64_t x : a) b[count[(x >> shift) & 0xffffu]++] = x;
      a.swap(b);
    }
  }

  // Every RS3//RS4 within the RP held, once for both orders, sorted.
  const std::vector<std::uint64_t>& Parallels() {
    if (parallels_.empty()) {
      const std::size_t n = v_.size();
      parallels_.reserve(n * (n + 1) / 2);
      for (std::size_t i3 = 0; i3 < n; ++i3) {
        for (std::size_t i4 = i3; i4 < n; ++i4) {
          const double rp = ParallelOf(v_[i3], v_[i4]);
          if (request_.rpFilter && !(request_.rpLow <= rp && rp <= request_.rpHigh)) continue;
          parallels_.push_back(Keyed(rp, i3, i4));
        }
      }
      SortByKey(parallels_);
    }
    return parallels_;
  }

  // Every RS1 + RS2 once for both orders, sorted: kept for the later phases,
  // each of which matches them again (Vf's matching and the pairs' sums).
  const std::vector<std::uint64_t>& Sums() {
    if (sums_.empty()) {
      const std::size_t n = v_.size();
      sums_.reserve(n * (n + 1) / 2);
      for (std::size_t i1 = 0; i1 < n; ++i1) {
        for (std::size_t i2 = i1; i2 < n; ++i2) sums_.push_back(Keyed(v_[i1] + v_[i2], i1, i2));
      }
      SortByKey(sums_);
    }
    return sums_;
  }

  // Every order of the two pairs (RS3//RS4 is the same either way round).
  void EvaluateBoth(double rs1, double rs2, std::size_t i3, std::size_t i4, double rp) {
    const double rpKey = RatioDistance(rp, request_.rpTarget);
    Evaluate(rs1, rs2, v_[i3], v_[i4], rp, rpKey);
    if (i3 != i4) Evaluate(rs1, rs2, v_[i4], v_[i3], rp, rpKey);
  }

  // Voc met: RH/RP within `gain`, RH = RS1 + RS2 (the same either way round).
  // A float rounds to within 2^-24 of its double, so a key below the float of
  // pf (1 - 2^-23) gain.lo lies below RP gain.lo, and one above the float of
  // RP gain.hi above that.
  //
  // Where `rpLeast` is given, only the RS3//RS4 from it up and the sums from
  // its RH up (rpLeast gain.lo) can be kept, and the lists hold only those.
  [[gnu::noinline]] void VisitByVoc(Range gain, double rpLeast = 0.0) {
    const std::size_t n = v_.size();
    const double rhLeast = rpLeast * gain.lo * (1.0 - 1e-9);
    std::vector<std::uint64_t> sums;
    sums.reserve(rpLeast > 0.0 ? n * 4 : n * (n + 1) / 2);
    for (std::size_t i1 = 0; i1 < n; ++i1) {
      for (std::size_t i2 = i1; i2 < n; ++i2) {
        if (v_[i1] + v_[i2] >= rhLeast) sums.push_back(Keyed(v_[i1] + v_[i2], i1, i2));
      }
    }
    SortByKey(sums);
    std::vector<std::uint64_t> some;
    if (rpLeast > 0.0) {
      for (std::size_t i3 = 0; i3 < n; ++i3) {
        for (std::size_t i4 = i3; i4 < n; ++i4) {
          const double rp = ParallelOf(v_[i3], v_[i4]);
          if (rp < rpLeast * (1.0 - 1e-9)) continue;
          if (request_.rpFilter && !(request_.rpLow <= rp && rp <= request_.rpHigh)) continue;
          some.push_back(Keyed(rp, i3, i4));
        }
      }
      SortByKey(some);
    }
    std::size_t first = 0;
    for (const std::uint64_t e : rpLeast > 0.0 ? some : Parallels()) {
      // The bound may have tightened: a narrower range still holds every
      // choice that can be kept.
      if (stale_) gain = Intersect(gain, Widened(Gain(Current().voc)));
      const auto [i3, i4] = Indices(e);
      const double rp = ParallelOf(v_[i3], v_[i4]);
      const std::uint32_t low = BitsOf(KeyOf(e) * (1.0 - 0x1p-23) * gain.lo);
      const std::uint32_t high = BitsOf(rp * gain.hi);
      while (first < sums.size() && KeyBits(sums[first]) < low) ++first;
      for (std::size_t q = first; q < sums.size() && KeyBits(sums[q]) <= high; ++q) {
        ++work_;
        const auto [i1, i2] = Indices(sums[q]);
        EvaluateBoth(v_[i1], v_[i2], i3, i4, rp);
        if (i1 != i2) EvaluateBoth(v_[i2], v_[i1], i3, i4, rp);
      }
    }
  }

  // The least RS3//RS4 a choice within the targets may have: Vch/Voc =
  // RP/(RS2 + RP), at most RP/(lo + RP), so a Vch allowed only just below the
  // most Voc is allowed leaves RS2 a small part of RP, and RP large (q =
  // Vch.lo/Voc.hi made a little smaller for the rounding of both; 0: any).
  double RpLeast(const Targets& t) const {
    if (!(t.voc.hi < kInf) || !(t.vch.lo > 0.0)) return 0.0;
    const double q = t.vch.lo / t.voc.hi * (1.0 - 1e-12);
    return q < 1.0 ? lo_ * q / (1.0 - q) * (1.0 - 1e-12) : 0.0;
  }

  // Vch met: RS1/(RS2 + RP) within `gain`, that is RP within RS1/gain.hi -
  // RS2 ... RS1/gain.lo - RS2, or RP - M within RS1 (1/gain.hi - c) ... RS1
  // (1/gain.lo - c) for M = RS1 c - RS2. For RS1 within a decade those lie
  // within A ... B, so M within RP - B ... RP - A, widened for M's rounding.
  [[gnu::noinline]] void VisitByVch(Range gain) {
    const std::size_t n = v_.size();
    const std::vector<std::uint64_t>& parallels = Parallels();
    if (parallels.empty()) return;
    const double pMin = KeyOf(parallels.front()) * (1.0 - 0x1p-23);
    const double pMax = KeyOf(parallels.back()) * (1.0 + 0x1p-23);
    const double c = 2.0 / (gain.lo + gain.hi);
    std::vector<std::uint64_t> keys;
    // RS1 a decade at a time; from the top where Voc lies far above its
    // reach yet its score varies over it by more than a rounding step, so
    // that the large RH it favours come first and its least gain ends the
    // lower decades' parallels early (where it varies less, the values
    // rank, smaller first).
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    for (std::size_t g0 = 0; g0 < n;) {
      std::size_t g1 = g0;
      while (g1 < n && v_[g1] <= 10 * v_[g0]) ++g1;
      groups.emplace_back(g0, g1);
      g0 = g1;
    }
    const bool topDown = VocTopDown();
    if (topDown) std::reverse(groups.begin(), groups.end());
    for (const auto& group : groups) {
      // Copies, which the lists' writes cannot change.
      const std::size_t g0 = group.first, g1 = group.second;
      const double r = v_[g0], big = v_[g1 - 1];
      const double slack = 1e-14 * (big * c + hi_);
      double a = 0, b = 0;
      const auto within = [&] {
        const double alpha = 1.0 / gain.hi - c, beta = 1.0 / gain.lo - c;
        a = std::min(r * alpha, big * alpha) - slack;
        b = std::max(r * beta, big * beta) + slack;
      };
      within();
      // RH = RS1 + RS2 with RS1 at most the decade's largest and RS2 at most
      // RS1/gain.lo (RS2 + RP lies at most that) and the largest value.
      const auto rhMost = [&] { return big + std::min(hi_, big / gain.lo); };
      keys.clear();
      for (std::size_t i1 = g0; i1 < g1; ++i1) {
        for (std::size_t i2 = 0; i2 < n; ++i2) {
          const double m = v_[i1] * c - v_[i2];
          if (m >= pMin - b && m <= pMax - a) keys.push_back(Keyed(m, i1, i2));
        }
      }
      SortByKey(keys);
      std::size_t first = 0;
      const auto narrowed = [&] {
        gain = Intersect(gain, Widened(Gain(Current().vch)));
        within();
      };
      const auto match = [&](std::uint64_t e) {
        const auto [i3, i4] = Indices(e);
        const double rp = ParallelOf(v_[i3], v_[i4]);
        const std::uint32_t low = BitsOf(KeyOf(e) * (1.0 - 0x1p-23) - b);
        const std::uint32_t high = BitsOf(rp - a);
        while (first < keys.size() && KeyBits(keys[first]) < low) ++first;
        for (std::size_t q = first; q < keys.size() && KeyBits(keys[q]) <= high; ++q) {
          ++work_;
          const auto [i1, i2] = Indices(keys[q]);
          EvaluateBoth(v_[i1], v_[i2], i3, i4, rp);
        }
      };
      if (!topDown) {
        for (const std::uint64_t e : parallels) {
          if (stale_) narrowed();
          match(e);
        }
        continue;
      }
      // Where Voc favours large RH, its least gain ends the parallels. Where
      // the score's tie is proved, a newcomer's Vch also scores at most the
      // bar's sum less Vf's floor and the least Voc's score can be with this
      // RP, its Voc at most 2.3 (1 + rhMost/RP): that falls as RP rises,
      // narrowing Vch's gain, and once it allows none the larger RP allow
      // none either. Worked out at the first RP of each run of kVchRun
      // parallels (the smallest, so the run's loosest; the parallels' float
      // keys order their RP to within 2^-23), and again when the bound
      // tightens.
      std::uint32_t rpMost = RpMostBits(rhMost());
      double a2 = a, b2 = b;
      std::size_t batch = 0;
      for (const std::uint64_t e : parallels) {
        if (stale_) {
          narrowed();
          rpMost = RpMostBits(rhMost());
          batch = 0;
        }
        if (KeyBits(e) > rpMost) break;
        const auto [i3, i4] = Indices(e);
        const double rp = ParallelOf(v_[i3], v_[i4]);
        if (batch == 0) {
          a2 = a;
          b2 = b;
          const Targets& t = Current();
          if (t.scoreTie && t.sumBound < kInf) {
            const double vocMost = kReference * (1.0 + rhMost() / (rp * (1.0 - 0x1p-21)));
            const Range reachVoc = Intersect(reach_[1], {0.0, vocMost});
            const double vocFloor =
                IsEmpty(reachVoc) ? floor_.voc
                                  : std::max(floor_.voc, Floor(request_.voc, reachVoc, a_.voc));
            const double cap = t.sumBound - floor_.vf - vocFloor;
            if (cap < 0.0) break;
            const Range here = Intersect(gain, Widened(Gain(Allowed(request_.vch, cap, a_.vch))));
            if (IsEmpty(here)) break;
            const double alpha = 1.0 / here.hi - c, beta = 1.0 / here.lo - c;
            a2 = std::max(a, std::min(r * alpha, big * alpha) - slack);
            b2 = std::min(b, std::max(r * beta, big * beta) + slack);
          }
        }
        if (++batch == kVchRun) batch = 0;
        const std::uint32_t low = BitsOf(KeyOf(e) * (1.0 - 0x1p-23) - b);
        while (first < keys.size() && KeyBits(keys[first]) < low) ++first;
        const std::uint32_t low2 = BitsOf(KeyOf(e) * (1.0 - 0x1p-23) - b2);
        const std::uint32_t high2 = BitsOf(rp - a2);
        std::size_t q = first;
        while (q < keys.size() && KeyBits(keys[q]) < low2) ++q;
        for (; q < keys.size() && KeyBits(keys[q]) <= high2; ++q) {
          ++work_;
          const auto [i1, i2] = Indices(keys[q]);
          EvaluateBoth(v_[i1], v_[i2], i3, i4, rp);
        }
      }
    }
  }

  // Whether Voc lies far above its reach yet varies over it by more than a
  // rounding step.
  bool VocTopDown() const {
    return request_.voc > Widened(reach_[1]).hi &&
           (1.0 - Widened(reach_[1]).lo / request_.voc) -
                   (1.0 - Widened(reach_[1]).hi / request_.voc) >
               a_.voc / kRankScale;
  }

  // The bits of a key above which RS3//RS4 lies above what RH/RP at least
  // Voc's least gain allows with RH at most `rhMost`: a key and the float of
  // that RH over the gain each round to within 2^-24, so a key above the
  // float of (1 + 2^-22) times it lies above it.
  std::uint32_t RpMostBits(double rhMost) {
    const double vocGain = Gain(Current().voc).lo;
    if (!(vocGain > 0.0)) return BitsOf(kInf);
    return BitsOf(rhMost / vocGain * (1.0 + kRelativeWiden) * (1.0 + 0x1p-22));
  }

  // Vf met: RH/RS3 within `gain`, RH = RS1 + RS2 (the same either way round),
  // so the sorted sums against RS3 in its order. Vf does not depend on RS4:
  // each RS1, RS2 and RS3 that meets it is evaluated with every RS4 the bound
  // leaves that RS3, as the loops would. A float rounds to within 2^-24 of
  // its double, and so does each end's product, so the keys within the
  // floats of RS3 gain.lo (1 - 2^-23) ... RS3 gain.hi (1 + 2^-23) hold every
  // sum within RS3 gain.lo ... RS3 gain.hi.
  //
  // Where a newcomer can only tie the bar's score, each of its scores lies
  // below that score's key and half a step, tighter than the bound's widened
  // score: so far out of reach, that alone asks Voc and Vch to be among the
  // furthest they reach, that is RS3//RS4 at most RH/gain and (RS1/gain -
  // RS2), lest the matching evaluate every RS4 of every RS1, RS2 and RS3 that
  // meets Vf only as closely as the seed does. Each match's own Vf score
  // narrows that further: the three scores sum below the bar's sum and half
  // a step, so Vch and Voc each score at most that less Vf's and the other's
  // floor, which leaves RS4 only where Vch reaches far enough beside a Vf
  // met no better than the seed's (a Vch whose score varies by thousands of
  // steps otherwise leaves every RS4 of the run).
  [[gnu::noinline]] void VisitByVf(Range gain) {
    const std::vector<std::uint64_t>& sums = Sums();
    struct Rs4 {
      double rs4, rp, rpKey;
    };
    std::vector<Rs4> rs4s;  // of one RS3, RS3//RS4 rising
    // The least gains Voc and Vch may have (0: any).
    double vocGain = 0, vchGain = 0;
    // Where a newcomer ties the bar's score, the sum its three scores stay
    // below (infinite: any).
    double tieSum = kInf;
    // The most Voc's gain may have (infinite: any), and where a newcomer
    // ties the bar's score, that score's key.
    double vocGainMost = kInf, tieScoreKey = kInf;
    // Where a newcomer ties the bar's score, the bar's sum key, and the
    // RS3//RS4 a newcomer that ties the sum too may have.
    double tieSumKey = kInf;
    Range tieRp = kAll;
    const auto refresh = [&] {
      const Targets& t = Current();
      tieSumKey = t.scoreTie ? t.barSumKey : kInf;
      tieRp = TiedSumRp(t);
      gain = Intersect(gain, Widened(Gain(Intersect(t.vf, {0.0, t.voc.hi}))));
      vocGain = Gain(t.voc).lo;
      vchGain = Gain(t.vch).lo;
      vocGainMost = Gain(t.voc).hi;
      tieSum = kInf;
      tieScoreKey = t.scoreTie ? t.barScoreKey : kInf;
      if (t.scoreTie) {
        const double most = (t.barScoreKey + kHalfStep) * (1.0 + kTieWiden);
        vocGain = std::max(vocGain, Gain(Allowed(request_.voc, most, a_.voc)).lo);
        vchGain = std::max(vchGain, Gain(Allowed(request_.vch, most, a_.vch)).lo);
        tieSum = t.sumBound;
      }
    };
    refresh();
    std::size_t first = 0;
    for (const double rs3 : v_) {
      // The bound may have tightened: a narrower range still holds every
      // choice that can be kept.
      if (stale_) refresh();
      const std::uint32_t low = BitsOf(rs3 * gain.lo * (1.0 - 0x1p-23));
      const std::uint32_t high = BitsOf(rs3 * gain.hi * (1.0 + 0x1p-23));
      while (first < sums.size() && KeyBits(sums[first]) < low) ++first;
      bool entered = false;
      for (std::size_t q = first; q < sums.size() && KeyBits(sums[q]) <= high; ++q) {
        if (!entered) {
          // The RS4 as the loops find them (within the RP held), once the
          // RS3 has a match.
          entered = true;
          rs4s.clear();
          auto [first4, last4] = Rs4Run(rs3);
          if (rs4Ranks_) std::tie(first4, last4) = NearestRs4(rs3, first4, last4);
          for (std::size_t i4 = first4; i4 < last4; ++i4) {
            const double rp = ParallelOf(rs3, v_[i4]);
            rs4s.push_back({v_[i4], rp, RatioDistance(rp, request_.rpTarget)});
          }
        }
        if (rs4s.empty()) break;
        ++work_;
        if (stale_) refresh();
        const auto [i1, i2] = Indices(sums[q]);
        const double rs1 = v_[i1], rs2 = v_[i2];
        // RS3//RS4 rises along the run, so the first RS4 past a limit ends
        // it.
        const double wider = 1.0 + kRelativeWiden;
        const auto [vocLeast, vchLeast] = TiedGains(rs1, rs2, rs3, tieSum);
        const double vocAt = std::max(vocGain, vocLeast), vchAt = std::max(vchGain, vchLeast);
        const double vocMost = vocAt > 0.0 ? (rs1 + rs2) / vocAt * wider : kInf;
        const double vchA = vchAt > 0.0 ? rs1 / vchAt * wider : kInf;
        const double vchB = vchAt > 0.0 ? rs2 / vchAt * wider : kInf;
        double rpLeast = LeastRp(rs1, rs2, rs3, tieScoreKey, vocGainMost);
        if (!(rpLeast < kInf)) continue;
        // The least sum key the match allows with any RS4: above the bar's,
        // none is kept; at it, only a RS3//RS4 no further from the one
        // wanted than the bar's can be.
        double rpMost = kInf;
        if (tieSumKey < kInf) {
          const double least = LeastSumKey(rs1, rs2, rs3);
          if (least > tieSumKey) continue;
          if (least == tieSumKey) {
            rpLeast = std::max(rpLeast, tieRp.lo);
            rpMost = tieRp.hi;
          }
        }
        const auto from = std::partition_point(rs4s.begin(), rs4s.end(),
                                               [&](const Rs4& r) { return r.rp < rpLeast; });
        for (const Rs4& r : std::span(from, rs4s.end())) {
          const bool a = rs2 + r.rp <= vchA, b = i1 != i2 && rs1 + r.rp <= vchB;
          if (!(r.rp <= vocMost) || !(r.rp <= rpMost) || (!a && !b)) break;
          if (a) Evaluate(rs1, rs2, rs3, r.rs4, r.rp, r.rpKey);
          if (b) Evaluate(rs2, rs1, rs3, r.rs4, r.rp, r.rpKey);
        }
      }
    }
  }

  // The least gains Voc and Vch may have beside the Vf of RS1 + RS2 over RS3
  // (the same either way round), where a newcomer's three scores sum below
  // `tieSum`: each of the two at most that sum less Vf's score and the
  // other's floor. Vf's score is worked out as Evaluate does; the slack
  // covers the rounding of the sum (0: any).
  std::pair<double, double> TiedGains(double rs1, double rs2, double rs3, double tieSum) const {
    if (!(tieSum < kInf)) return {0.0, 0.0};
    const double sf = RelativeError(VfOf(kReference, rs1, rs2, rs3), request_.vf) / a_.vf;
    const double slack = 1e-12 * (tieSum + weight_.vch + weight_.voc + weight_.vf);
    const double rest = tieSum - sf + slack;
    return {Gain(Allowed(request_.voc, rest - floor_.vch, a_.voc)).lo,
            Gain(Allowed(request_.vch, rest - floor_.voc, a_.vch)).lo};
  }

  // The least sum key any choice of RS1 + RS2 over RS3 (either way round)
  // reaches, whatever its RS4: Evaluate adds Vch's score, Voc's and Vf's in
  // that order, each of the first two at least its floor, and a rounded sum
  // and the key's rounding never fall as a term rises. Vf's score is worked
  // out as Evaluate does. With Vch and Voc alike to the rounding (far above
  // their reach), this is the sum key of every RS4.
  double LeastSumKey(double rs1, double rs2, double rs3) const {
    const double sf = RelativeError(VfOf(kReference, rs1, rs2, rs3), request_.vf) / a_.vf;
    return RankKey(floor_.vch + floor_.voc + sf);
  }

  // The RS3//RS4 a newcomer that ties the bar's score and sum may have: no
  // further from the one wanted than the bar's (it must win on that
  // distance, or tie it and win on the values), widened as Bound() widens
  // it; all where none is wanted.
  Range TiedSumRp(const Targets& t) const {
    if (!t.scoreTie || request_.rpTarget <= 0 || !(t.barRpKey < kInf)) return kAll;
    const double d = t.barRpKey * (1.0 + kRelativeWiden) + kWiden;
    return Widened({request_.rpTarget * std::exp(-d), request_.rpTarget * std::exp(d)});
  }

  // The least RS3//RS4 a choice of RS1 + RS2 over RS3 may have: Voc/2.3 - 1
  // = RH/RP at most `vocGainMost`. Infinite where Vf's own score, worked out
  // as Evaluate does, rounds above `tieScoreKey`: the choice's score is at
  // least Vf's, so with any RS4 it ranks below the bar.
  double LeastRp(double rs1, double rs2, double rs3, double tieScoreKey, double vocGainMost) const {
    if (tieScoreKey < kInf) {
      const double sf = RelativeError(VfOf(kReference, rs1, rs2, rs3), request_.vf) / a_.vf;
      if (RankKey(sf) > tieScoreKey) return kInf;
    }
    if (!(vocGainMost > 0.0) || !(vocGainMost < kInf)) return 0.0;
    return (rs1 + rs2) / vocGainMost / (1.0 + kRelativeWiden);
  }

  // Where Vch and Voc score the same for every choice, choices that differ
  // only in RS4 rank by RS3//RS4's distance from the one wanted, then by RS4:
  // only the k nearest can be kept, and they lie among the k on either side
  // of it (RS3//RS4 rises with RS4), or are the k smallest when none is
  // wanted.
  std::pair<std::size_t, std::size_t> NearestRs4(double rs3, std::size_t first,
                                                 std::size_t last) const {
    const std::size_t k = top_.Count();
    if (request_.rpTarget <= 0) return {first, std::min(last, first + k)};
    const auto at =
        std::partition_point(v_.begin() + static_cast<std::ptrdiff_t>(first),
                             v_.begin() + static_cast<std::ptrdiff_t>(last),
                             [&](double rs4) { return ParallelOf(rs3, rs4) < request_.rpTarget; });
    const auto mid = static_cast<std::size_t>(at - v_.begin());
    return {mid - std::min(mid - first, k), std::min(last, mid + k)};
  }

  // A search for a seed only may stop once it has k choices and has spent
  // its budget: any k choices bound the k-th best.
  bool OverBudget() const { return budget_ > 0 && work_ > budget_ && top_.Full(); }

  // The first index from which the values are at least x (or above it, when
  // `above`), found by galloping from `hint`: the ranges of one loop move
  // little from one step to the next.
  std::size_t Gallop(std::size_t hint, double x, bool above) const {
    const auto beforeValue = [&](double value) { return above ? value <= x : value < x; };
    const auto before = [&](std::size_t i) { return beforeValue(v_[i]); };
    const std::size_t n = v_.size();
    std::size_t lo, hi;  // before(lo - 1) or lo == 0; !before(hi) or hi == n
    if (hint < n && before(hint)) {
      std::size_t step = 1;
      lo = hint + 1;
      hi = hint + 1;
      while (hi < n && before(hi)) {
        lo = hi + 1;
        hi += step;
        step *= 2;
      }
      hi = std::min(hi, n);
    } else {
      hint = std::min(hint, n);
      std::size_t step = 1;
      hi = hint;
      lo = hint;
      while (lo > 0 && !before(lo - 1)) {
        hi = lo - 1;
        lo = lo > step ? lo - step : 0;
        step *= 2;
      }
    }
    const auto first =
        std::partition_point(v_.begin() + static_cast<std::ptrdiff_t>(lo),
                             v_.begin() + static_cast<std::ptrdiff_t>(hi), beforeValue);
    return static_cast<std::size_t>(first - v_.begin());
  }

  // The indices of the values within the range; `hint` is where the last
  // range of the same loop began, and becomes where this one does.
  std::pair<std::size_t, std::size_t> Indices(Range r, std::size_t& hint) const {
    if (!(r.lo <= r.hi && r.lo <= hi_ && r.hi >= lo_)) return {0, 0};
    const std::size_t first = Gallop(hint, r.lo, false);
    hint = first;
    if (first == v_.size() || v_[first] > r.hi) return {0, 0};
    return {first, Gallop(first, r.hi, true)};
  }

  // What a newcomer must rank no worse than: the seed, or the worst of the
  // k kept once that ranks before it.
  const Ranked* Bar() const {
    const Ranked* worst = top_.Worst();
    const Ranked* seed = seed_ ? &*seed_ : nullptr;
    return worst != nullptr && (seed == nullptr || RankedLess{}(*worst, *seed)) ? worst : seed;
  }

  // The scores a newcomer may have.
  Scores Bound() const {
    std::optional<Ranked> bar;
    if (const Ranked* b = Bar()) bar = *b;
    if (!bar) return {kInf, kInf, kInf};
    double score = ScoreBound(bar->scoreKey);
    // Below a key, a score rounds to less only under half a step below it.
    if (phase_ == Phase::Below) score = std::min(score, (tieKey_ - kHalfStep) * (1.0 + kTieWiden));
    Scores s{score, score, score};
    const bool tied = phase_ != Phase::Whole && phase_ != Phase::Below;
    const double floorKey = tied ? std::max(floorKey_, tieKey_) : floorKey_;
    if (floorKey < bar->scoreKey) return s;
    // Beating the seed's sum: as if a bar lay one step below it, with no
    // RS3//RS4 or values to beat.
    if (phase_ == Phase::SumBelow && bar->sumKey >= sumTieKey_) {
      bar->sumKey = RankKey(sumTieKey_ - 1.0 / kRankScale);
      bar->rpKey = kInf;
      bar->values = {kInf, kInf, kInf, kInf};
    }
    // No choice scores below the bar: a newcomer ties it and must win on the
    // sum, which rounds to the bar's only below half a step above it.
    const double sum = (bar->sumKey + kHalfStep) * (1.0 + kTieWiden);
    s.vch = std::min(s.vch, sum - floor_.voc - floor_.vf);
    s.voc = std::min(s.voc, sum - floor_.vch - floor_.vf);
    s.vf = std::min(s.vf, sum - floor_.vch - floor_.voc);
    s.scoreTie = true;
    s.barScoreKey = bar->scoreKey;
    s.barSumKey = bar->sumKey;
    s.sumBound = sum;
    s.pairSum = sum - floor_.vf;
    s.vocVfSum = sum - floor_.vch;
    // Sums within a millionth of the least the series allows: every choice
    // scores nearly alike, and each pair's own floor is worth its divisions.
    s.nearTie = bar->sumKey - sumFloorKey_ <= 1e-6 * bar->sumKey;
    s.barRpKey = bar->rpKey;
    s.barRs1 = bar->values[0];
    s.barRs2 = bar->values[1];
    const double sumFloorKey =
        phase_ == Phase::SumTied ? std::max(sumFloorKey_, sumTieKey_) : sumFloorKey_;
    if (sumFloorKey < bar->sumKey) return s;
    // Nor below its sum: it ties that too and must win on RS3//RS4, and a
    // pair as far from the one wanted as the bar's on the values.
    s.rpTie = true;
    if (request_.rpTarget > 0) {
      const double d = bar->rpKey * (1.0 + kRelativeWiden) + kWiden;
      s.rp = Widened({request_.rpTarget * std::exp(-d), request_.rpTarget * std::exp(d)});
    }
    // Where no pair is nearer (RS3//RS4 is the one wanted, or none is), RS1
    // and RS2 at the smallest value leave RS3 to rank.
    if ((request_.rpTarget <= 0 || bar->rpKey == 0) && bar->values[0] == lo_ &&
        bar->values[1] == lo_) {
      s.maxRs3 = bar->values[2];
    }
    return s;
  }

  // The most a newcomer may score: its score rounds to the bar's at most, so
  // lies under half a step above it (a step where the relative widening is
  // the larger).
  static double ScoreBound(double barScoreKey) {
    return std::min(barScoreKey + kWiden, (barScoreKey + kHalfStep) * (1.0 + kTieWiden));
  }

  // Each set-point's least score over the choices that score at most
  // `score`. Vch and Vf never exceed Voc (RS2 + RP lies above RP, RS3 above
  // RS3//RS4, with the same numerator for Vch's and Voc's), so the Voc that
  // score allows caps what they reach, and the Vch and Vf it allows raise
  // what Voc does. Searching inside the windows, a newcomer's Voc and Vf lie
  // inside them too, so a window caps them as a score does: a Vf far above
  // its reach beside a Voc held to its window then scores alike to the last
  // step over every choice that may be kept.
  Scores FloorsWithin(double score, double barKey) const {
    const Range vch = Allowed(request_.vch, score, a_.vch);
    Range voc = Allowed(request_.voc, score, a_.voc);
    Range vf = Allowed(request_.vf, score, a_.vf);
    if (vfFar_) vf.lo = std::max(vf.lo, FarLeast(request_.vf, barKey, a_.vf));
    // Searching inside the windows, nothing outside them counts.
    if (overchargeWindow_) voc = Intersect(voc, *overchargeWindow_);
    if (floatWindow_) vf = Intersect(vf, *floatWindow_);
    if (IsEmpty(voc) || IsEmpty(vf)) return floor_;
    Range reachVch = Intersect(reach_[0], {0.0, voc.hi});
    // RH at least what Vf allows with the least RS3 and Voc with the least
    // RS3//RS4, so RS2 at least that less the largest RS1, and Vch at most
    // 2.3 (1 + RS1/(RS2 + RP)) with RS1 the largest value.
    const double rhLeast =
        std::max(lo_ + lo_, std::max(rs3Least_ * Gain(vf).lo, rpReach_.lo * Gain(voc).lo));
    const double rs2Least = std::max(lo_, rhLeast - hi_);
    reachVch.hi = std::min(reachVch.hi, kReference * (1.0 + hi_ / (rs2Least + rpReach_.lo)));
    // RH/RP = RH/RS3 + RH/RS4 with RH/RS3 at most Vf's gain and RH at most
    // that gain times the largest RS3 (and 2 hi), RS4 at least the smallest
    // value and RS3//RS4 at least the least within the RP held: so Vf's
    // allowed range caps Voc too.
    const Range vfGain = Gain(vf);
    const double rhMost = std::min(hi_ + hi_, vfGain.hi * hi_);
    const double vocGainMost = std::min(vfGain.hi + rhMost / lo_, rhMost / rpReach_.lo);
    const Range reachVoc =
        Intersect(reach_[1], {std::max(vch.lo, vf.lo), kReference * (1.0 + vocGainMost)});
    const Range reachVf = Intersect(reach_[2], {0.0, voc.hi});
    if (IsEmpty(reachVch) || IsEmpty(reachVoc) || IsEmpty(reachVf)) return floor_;
    return {std::max(floor_.vch, Floor(request_.vch, reachVch, a_.vch)),
            std::max(floor_.voc, Floor(request_.voc, reachVoc, a_.voc)),
            std::max(floor_.vf, Floor(request_.vf, reachVf, a_.vf))};
  }

  // The least achieved value of a request above every one the series
  // reaches for a newcomer whose score ranks no worse than `barKey`: its
  // score lies below the key and half a step, and its error 1 -
  // achieved/requested below that score's share of the allowance. Where the
  // score lies near 1/allowance (a request some 1e12 times the most it
  // reaches), 1 - allowance*score is a few 1e-12, and Allowed's widening,
  // made for relative errors, takes a percent of it; here each rounding
  // (the key's, the score's division, the error's subtraction and
  // division) is allowed for by units in the last place of 1 instead.
  static double FarLeast(double requested, double barKey, double allowance) {
    if (!(barKey < kInf)) return 0.0;
    const double score = (barKey + kHalfStep) * (1.0 + 0x1p-50);
    const double error = score * allowance * (1.0 + 0x1p-50) + 0x1p-50;
    return error < 1.0 ? requested * (1.0 - error) * (1.0 - 0x1p-50) : 0.0;
  }

  // The floors raised to what FloorsWithin proves for every newcomer, once
  // for each score of the bar (a newcomer ranks no worse than the bar, and
  // the bar only improves), where that proves the tie the series' ends do
  // not: where Vch is out of reach by far and still varies by hundreds of
  // rounding steps over the series, though never over the choices that come
  // near Voc (they reach a Vch of a few volts at most). The sums' floor is
  // left as the series' ends make it.
  [[gnu::noinline]] void RaiseFloors() {
    const Ranked* bar = Bar();
    if (bar == nullptr || !(bar->scoreKey < raisedAt_)) return;
    raisedAt_ = bar->scoreKey;
    if (floorKey_ >= bar->scoreKey) return;  // the tie is proved already
    const Scores raised = FloorsWithin(ScoreBound(bar->scoreKey), bar->scoreKey);
    const double key = RankKey(std::max(raised.vch, std::max(raised.voc, raised.vf)));
    if (key < bar->scoreKey) return;  // nor is it now
    floor_ = raised;
    floorKey_ = key;
  }

  // Where the score's tie is proved already, the floors raised to what
  // FloorsWithin proves for every newcomer, once for each score and sum of
  // the bar, with the sums' floor: where Vch lies beyond its reach and only
  // the choices whose RH is large tie the bar's score (all three far out of
  // reach, Vf or Voc rounding a step lower only at the top of the series),
  // Vch's floor rises to what such an RH reaches, and that proves the tie of
  // the sum the series' ends do not, leaving RS3//RS4 and the values to rank.
  [[gnu::noinline]] void RaiseSumFloors() {
    const Ranked* bar = Bar();
    if (bar == nullptr || floorKey_ < bar->scoreKey || sumFloorKey_ >= bar->sumKey) return;
    if (!(bar->scoreKey < sumRaisedAt_.first || bar->sumKey < sumRaisedAt_.second)) return;
    sumRaisedAt_ = {bar->scoreKey, bar->sumKey};
    const Scores raised = FloorsWithin(ScoreBound(bar->scoreKey), bar->scoreKey);
    const double sumKey = RankKey(raised.vch + raised.voc + raised.vf);
    if (!(sumKey > sumFloorKey_)) return;
    floor_ = raised;
    floorKey_ = std::max(floorKey_, RankKey(std::max(raised.vch, std::max(raised.voc, raised.vf))));
    sumFloorKey_ = sumKey;
  }

  // Each set-point's least score over the choices whose scores stay within
  // `caps`, at least `least`, from the ranges the caps allow: RH within what Vf allows over
  // RS3's range and Voc over RS3//RS4's, each of RS1 and RS2 within RH less
  // the other's range, so Vch within 2.3 (1 + RS1/(RS2 + RP)) at RS1's ends
  // and RS2's and RP's other ends, Voc within 2.3 (1 + RH/RP) and Vf within
  // 2.3 (1 + RH/RS3) likewise (and Vch and Vf below Voc, Voc above both).
  // RH is widened before RS1 and RS2 are taken from it, so that the
  // rounding of a difference near 0 stays within the widening.
  Scores FloorsWithinCaps(const Scores& caps, const Scores& least) const {
    const Range vch = Allowed(request_.vch, caps.vch, a_.vch);
    const Range voc = Allowed(request_.voc, caps.voc, a_.voc);
    const Range vf = Allowed(request_.vf, caps.vf, a_.vf);
    const Range vfGain = Gain(vf), vocGain = Gain(voc);
    Range rh{lo_ + lo_, hi_ + hi_};
    rh = Intersect(rh, {rs3Least_ * vfGain.lo, hi_ * vfGain.hi});
    rh = Intersect(rh, {rpReach_.lo * vocGain.lo, rpReach_.hi * vocGain.hi});
    if (IsEmpty(rh)) return least;
    rh = Widened(rh);
    const Range rs{std::max(lo_, rh.lo - hi_), std::min(hi_, rh.hi - lo_)};
    if (IsEmpty(rs)) return least;
    // RS3 lies at least RH over Vf's largest gain, and RS3//RS4 at least
    // that RS3 in parallel with the smallest value: a Vf that wants RH well
    // above RS3 leaves RS3//RS4 far above the series' least, which caps Vch.
    // RS1/(RS2 + RS3//RS4) at most r/(least RS2 + that least RS3//RS4 for
    // RH = r + least RS2) rises with r (the least RS3//RS4, s lo/(s + lo)
    // with s rising at most in proportion to r, rises more slowly than r),
    // so it is most at RS1's largest.
    double rpLeast = rpReach_.lo;
    if (vfGain.hi > 0.0) {
      const double rs3 = std::max(rs3Least_, (rs.hi + rs.lo) / vfGain.hi);
      rpLeast = std::max(rpLeast, ParallelOf(rs3, lo_) * (1.0 - kRelativeWiden));
    }
    Range reachVch = Intersect(reach_[0], {0.0, voc.hi});
    reachVch = Intersect(reachVch, {kReference * (1.0 + rs.lo / (rs.hi + rpReach_.hi)),
                                    kReference * (1.0 + rs.hi / (rs.lo + rpLeast))});
    Range reachVoc = Intersect(reach_[1], {std::max(vch.lo, vf.lo), kInf});
    reachVoc = Intersect(reachVoc, {kReference * (1.0 + rh.lo / rpReach_.hi),
                                    kReference * (1.0 + rh.hi / rpReach_.lo)});
    Range reachVf = Intersect(reach_[2], {0.0, voc.hi});
    reachVf = Intersect(reachVf,
                        {kReference * (1.0 + rh.lo / hi_), kReference * (1.0 + rh.hi / rs3Least_)});
    if (IsEmpty(reachVch) || IsEmpty(reachVoc) || IsEmpty(reachVf)) return least;
    return {std::max(least.vch, Floor(request_.vch, reachVch, a_.vch)),
            std::max(least.voc, Floor(request_.voc, reachVoc, a_.voc)),
            std::max(least.vf, Floor(request_.vf, reachVf, a_.vf))};
  }

  // Where the score's tie is proved, a newcomer's three scores sum below the
  // bar's sum and half a step, so each lies below that less the others'
  // floors: those caps raise the floors, which lower the caps again. With
  // one set-point alike for every choice and the other two pulling against
  // each other (Voc far above, a Vf met only with a large RH, which leaves
  // RS2 large and Vch a few volts, or a Vf below the reference, met best
  // with a small RH over a large RS3, which leaves RS1 small and Vch low
  // too), the series' ends leave each floor far below the bar's, while the
  // caps close in on the few choices that balance them. Repeated while a
  // floor rises by more than a few units in its last place, once for each
  // sum of the bar; every floor holds for every newcomer, as the bar only
  // improves.
  [[gnu::noinline]] void RaiseTiedFloors() {
    const Ranked* bar = Bar();
    if (bar == nullptr || floorKey_ < bar->scoreKey || sumFloorKey_ >= bar->sumKey) return;
    // Again only once the bar's sum has closed a quarter of its gap to the
    // sums' floor since: floors raised for a looser bar still hold, and a
    // search that keeps many choices would otherwise raise them for each.
    const double gap = bar->sumKey - sumFloorKey_;
    if (!(gap < kTiedGap * tiedGap_)) return;
    tiedGap_ = gap;
    const double score = ScoreBound(bar->scoreKey);
    const double sum = (bar->sumKey + kHalfStep) * (1.0 + kTieWiden);
    Scores floors = floor_;
    for (int round = 0; round < kTiedRounds; ++round) {
      const Scores caps{std::min(score, sum - floors.voc - floors.vf),
                        std::min(score, sum - floors.vch - floors.vf),
                        std::min(score, sum - floors.vch - floors.voc)};
      if (caps.vch < 0.0 || caps.voc < 0.0 || caps.vf < 0.0) break;
      const Scores raised = FloorsWithinCaps(caps, floors);
      // A rise far below a rounding step narrows the caps by as little.
      const auto rose = [](double now, double was) {
        return now > was * (1.0 + 1e-15) + kTiedRise;
      };
      const bool more = rose(raised.vch, floors.vch) || rose(raised.voc, floors.voc) ||
                        rose(raised.vf, floors.vf);
      floors = raised;
      if (!more) break;
    }
    const double sumKey = RankKey(floors.vch + floors.voc + floors.vf);
    floor_ = floors;
    floorKey_ = std::max(floorKey_, RankKey(std::max(floors.vch, std::max(floors.voc, floors.vf))));
    sumFloorKey_ = std::max(sumFloorKey_, sumKey);
  }

  // The targets of the current bound, worked out again only when a choice
  // has been kept since. The inner loops ask for them far more often than
  // they change: only the check stays inline.
  const Targets& Current() {
    if (stale_) Refresh();
    return targets_;
  }

  [[gnu::noinline]] void Refresh() {
    if (jointFloors_) RaiseFloors();
    if (sumFloors_ && phase_ == Phase::Whole) RaiseSumFloors();
    if (tiedFloors_ && phase_ == Phase::Whole) RaiseTiedFloors();
    TargetsOf(Bound(), targets_);
    stale_ = false;
  }

  // Into `t` in place, every member assigned: the targets are refreshed on
  // every rise of the bar, and a copy of them from a returned value, or
  // clearing them first, cost the small searches a tenth.
  void TargetsOf(const Scores& s, Targets& t) const {
    t.vch = Allowed(request_.vch, s.vch, a_.vch);
    t.voc = Allowed(request_.voc, s.voc, a_.voc);
    t.vf = Allowed(request_.vf, s.vf, a_.vf);
    if (floatWindow_) t.vf = Intersect(t.vf, *floatWindow_);
    if (overchargeWindow_) t.voc = Intersect(t.voc, *overchargeWindow_);
    // Vch never exceeds Voc (RS1/(RS2 + RP) <= (RS1 + RS2)/RP), so the least
    // Vch allowed is a least Voc too: with Vch beyond reach, ranked by the
    // most it reaches, that confines RH/RP to the top of Voc's range.
    if (sumFloors_) t.voc.lo = std::max(t.voc.lo, t.vch.lo * (1.0 - kRelativeWiden));
    if (vfFar_ && s.scoreTie)
      t.vf.lo = std::max(t.vf.lo, FarLeast(request_.vf, s.barScoreKey, a_.vf));
    if (vocCaps_ && s.scoreTie) t.voc = Intersect(t.voc, VocWithinSum(t.voc, s.sumBound));
    t.vfGain = {t.vf.lo / kReference - 1.0, t.vf.hi / kReference - 1.0};
    t.vocGain = {t.voc.lo / kReference - 1.0, t.voc.hi / kReference - 1.0};
    t.vchScale = {t.vch.lo / kReference, t.vch.hi / kReference};
    t.vchInvLo = t.vch.lo > 0.0 ? kReference / t.vch.lo : kInf;
    t.vchInvHi = kReference / t.vch.hi;
    t.rs2rp = SolveQuotient({lo_, hi_}, Gain(t.vch));
    t.rp = s.rp;
    t.rpTie = s.rpTie;
    t.scoreTie = s.scoreTie;
    t.nearTie = s.nearTie;
    t.barScoreKey = s.barScoreKey;
    t.barSumKey = s.barSumKey;
    t.sumBound = s.sumBound;
    if (s.pairSum < kInf && jointVchVoc_) {
      // Kept sums are worked out in a few roundings of each score, far below
      // this slack.
      t.pairSum = s.pairSum + 1e-12 * (s.pairSum + 1.0 / a_.vch + 1.0 / a_.voc);
      t.rs2PerRp = Rs2PerRp(t.pairSum);
    } else {
      t.pairSum = kInf;
      t.rs2PerRp = {0.0, kInf};
    }
    if (s.vocVfSum < kInf && jointVocVf_) {
      t.vocVfSum = s.vocVfSum;
      t.rs3PerRp = Rs3PerRp(s.vocVfSum + 1e-12 * (s.vocVfSum + 1.0 / a_.voc + 1.0 / a_.vf));
    } else {
      t.vocVfSum = kInf;
      t.rs3PerRp = {0.0, kInf};
    }
    t.barRpKey = s.barRpKey;
    t.barRs1 = s.barRs1;
    t.barRs2 = s.barRs2;
    t.maxRs3 = s.maxRs3;
  }

  // The Voc within `voc` (finite) of a newcomer whose three scores sum to at
  // most `sum`. Vch and Vf never exceed Voc (Vch to the last bit, as RS2 +
  // RP rounds to RP at least over the same numerator; Vf to a few units in
  // the last place), so a newcomer whose Voc is x scores at least
  // max(floor, (1 - x/request)/allowance) on each of them where x lies below
  // its request: with a Vch or Vf requested above every Voc a score allows,
  // the sum rises with Voc nearly as fast as Voc's own score does, and
  // bounds Voc from above (and from below where it is requested within
  // reach) far more tightly than the floors do. That sum is convex and
  // piecewise linear in x, its corners where Voc is met and where each cap
  // meets its floor, so it stays below `sum` on one run, found on the
  // segments between the corners.
  Range VocWithinSum(Range voc, double sum) const {
    if (IsEmpty(voc) || !(voc.hi < kInf)) return voc;
    const double wider = 1.0 + kRelativeWiden;
    const auto capped = [&](double x, double requested, double allowance, double floor) {
      return x < requested ? std::max(floor, (1.0 - x / requested) / allowance) : floor;
    };
    const auto least = [&](double x) {
      return RelativeError(x, request_.voc) / a_.voc + capped(x, request_.vch, a_.vch, floor_.vch) +
             capped(x * wider, request_.vf, a_.vf, floor_.vf);
    };
    const double bound = sum + 1e-12 * (sum + weight_.vch + weight_.voc + weight_.vf);
    std::array<double, 5> x{voc.lo, voc.hi, request_.voc,
                            request_.vch * (1.0 - floor_.vch * a_.vch),
                            request_.vf * (1.0 - floor_.vf * a_.vf) / wider};
    for (double& p : x) p = std::clamp(p, voc.lo, voc.hi);
    std::sort(x.begin(), x.end());
    std::array<double, 5> f{};
    for (std::size_t i = 0; i < x.size(); ++i) f[i] = least(x[i]);
    std::size_t first = 0;
    while (first < x.size() && !(f[first] <= bound)) ++first;
    if (first == x.size()) return {kInf, 0.0};
    std::size_t last = x.size() - 1;
    while (!(f[last] <= bound)) --last;
    // Within a segment the sum is linear: where it crosses the bound.
    const auto cross = [&](std::size_t out, std::size_t in) {
      return x[out] + (f[out] - bound) / (f[out] - f[in]) * (x[in] - x[out]);
    };
    const double lo = first > 0 ? cross(first - 1, first) : x[first];
    const double hi = last + 1 < x.size() ? cross(last + 1, last) : x[last];
    return Widened({std::min(lo, x[first]), std::max(hi, x[last])});
  }

  // What Vf allows for RH with this RS3; RH lies within the two smallest
  // values' sum and the two largest'.
  Range Rs3Rh(double rs3, const Targets& t) const {
    return Intersect({rs3 * t.vfGain.lo, rs3 * t.vfGain.hi}, {lo_ + lo_, hi_ + hi_});
  }

  // The RS4 whose RS3//RS4 lies where Voc can meet the RH that Vf allows,
  // where Vch can be met with RS1 and RS2 from the series, and within the RP
  // held: one run, as RS3//RS4 rises with RS4.
  std::pair<std::size_t, std::size_t> Rs4Run(double rs3) {
    const Targets& t = Current();
    if (rs3 > t.maxRs3) return {0, 0};
    const Range rh = Rs3Rh(rs3, t);
    if (IsEmpty(rh)) return {0, 0};
    Range rp = SolveQuotient(rh, Gain(t.voc));
    // RS1/(RS2 + RP) within Vch's gain, with RS1 and RS2 within lo ... hi.
    rp = Intersect(Intersect(rp, {t.rs2rp.lo - hi_, t.rs2rp.hi - lo_}), t.rp);
    // RS2 = RP * RS2/RP within lo ... hi.
    if (t.pairSum < kInf) rp = Intersect(rp, Widened(SolveQuotient({lo_, hi_}, t.rs2PerRp)));
    if (t.vocVfSum < kInf) rp = Intersect(rp, Widened(SolveQuotient({rs3, rs3}, t.rs3PerRp)));
    if (request_.rpFilter) rp = Intersect(rp, {request_.rpLow, request_.rpHigh});
    if (IsEmpty(rp)) return {0, 0};
    const auto first = std::partition_point(
        v_.begin(), v_.end(), [&](double rs4) { return ParallelOf(rs3, rs4) < rp.lo; });
    const auto last = std::partition_point(
        first, v_.end(), [&](double rs4) { return ParallelOf(rs3, rs4) <= rp.hi; });
    return {static_cast<std::size_t>(first - v_.begin()),
            static_cast<std::size_t>(last - v_.begin())};
  }

  // Vch = Voc * RP/(RS2 + RP) for every choice, so Vch's and Voc's scores
  // cannot both be small unless that ratio q lies near Vch/Voc as requested:
  // for one q their sum, as Voc varies, is least where either is met, at
  // |q Voc/Vch - 1|/a1 or at |Vch/(q Voc) - 1|/a2 (requested values). Where
  // that sum is bounded, so are q and RS2/RP = 1/q - 1; above all where Voc
  // is requested below Vch and no choice meets both.
  Range Rs2PerRp(double pairSum) const {
    const double ideal = request_.vch / request_.voc;
    const double down = pairSum * a_.vch, up = pairSum * a_.voc;
    const double qlo = ideal * std::min(1.0 - down, 1.0 / (1.0 + up)) * (1.0 - kRelativeWiden);
    const double qhi = up < 1.0 ? ideal * std::max(1.0 + down, 1.0 / (1.0 - up)) : kInf;
    const double widerHi = qhi * (1.0 + kRelativeWiden);
    return {widerHi < kInf ? std::max(0.0, 1.0 / widerHi - 1.0) : 0.0,
            qlo > 0.0 ? 1.0 / qlo - 1.0 : kInf};
  }

  // The RH of a pair and an RS2 for which Vch's and Voc's scores sum to at
  // most t.pairSum: the sum is convex and piecewise linear in Voc, with its
  // corners where either is met, so it stays below the bound on one run of
  // Voc.
  Range JointRh(double rs2, double rp, const Targets& t) const {
    const double q = rp / (rs2 + rp);
    const Range voc =
        SumWithin({q * inv_.vch, -1.0, weight_.vch}, {inv_.voc, -1.0, weight_.voc}, t.pairSum);
    if (IsEmpty(voc)) return voc;
    return Widened({rp * (voc.lo / kReference - 1.0), rp * (voc.hi / kReference - 1.0)});
  }

  // Likewise Voc/2.3 - 1 = RH/RP and Vf/2.3 - 1 = RH/RS3, so Voc's and Vf's
  // scores are both small only where RS3/RP lies near the ratio of the gains
  // requested: for one RS3/RP their sum, as RH varies, is least where either
  // is met. Voc always lies above Vf (RP is below RS3), so this is what
  // bounds Voc requested below Vf.
  Range Rs3PerRp(double bound) const {
    const double vocGain = request_.voc / kReference - 1.0;
    const double vfGain = request_.vf / kReference - 1.0;
    if (!(vocGain > 0.0 && vfGain > 0.0)) return {0.0, kInf};
    // Vf met: RS3/RP = m gives Voc = 2.3 (1 + m vfGain).
    const double ocLo = ((1.0 - bound * a_.voc) * request_.voc / kReference - 1.0) / vfGain;
    const double ocHi = ((1.0 + bound * a_.voc) * request_.voc / kReference - 1.0) / vfGain;
    // Voc met: Vf = 2.3 (1 + vocGain/m).
    const double fLo = (1.0 - bound * a_.vf) * request_.vf / kReference - 1.0;
    const double fHi = (1.0 + bound * a_.vf) * request_.vf / kReference - 1.0;
    const double lo = std::min(ocLo, vocGain / fHi);
    const double hi = std::max(ocHi, fLo > 0.0 ? vocGain / fLo : kInf);
    return Widened({std::max(0.0, lo), hi});
  }

  // The RH of a pair for which Voc's and Vf's scores sum to at most
  // t.vocVfSum.
  Range JointVocVfRh(double rs3, double rp, const Targets& t) const {
    return SumWithin({kReference * inv_.voc / rp, kReference * inv_.voc - 1.0, weight_.voc},
                     {kReference * inv_.vf / rs3, kReference * inv_.vf - 1.0, weight_.vf},
                     t.vocVfSum);
  }

  // What Vf and Voc allow for RH with this pair.
  Range PairRh(double rs3, double rp, const Targets& t) const {
    return Intersect({rp * t.vocGain.lo, rp * t.vocGain.hi}, Rs3Rh(rs3, t));
  }

  // `rh` narrowed by what the sums of two scores allow, with this RS2 when
  // given (the bounds take a few divisions, so they are applied only to a
  // range that is not empty already).
  Range JointRhOf(double rs3, double rp, const Targets& t, Range rh,
                  std::optional<double> rs2 = std::nullopt) const {
    if (t.vocVfSum < kInf && !IsEmpty(rh)) rh = Intersect(rh, JointVocVfRh(rs3, rp, t));
    if (rs2 && t.pairSum < kInf && !IsEmpty(rh)) rh = Intersect(rh, JointRh(*rs2, rp, t));
    return rh;
  }

  // The largest RS1 and RS2 a newcomer of a pair may have: where it ties the
  // bar up to RS3//RS4, (RS1, RS2) may not come after the bar's.
  template <class Distance>
  std::pair<double, double> Caps(const Targets& t, bool tie, Distance& distance) const {
    if (!tie || distance() != t.barRpKey) return {kInf, kInf};
    return {t.barRs1, t.barRs1 == lo_ ? t.barRs2 : kInf};
  }

  // The least sum, as ranked, of any choice with this RS3 and RS3//RS4,
  // from what RS1 and RS2 within lo ... hi let each set-point reach; whether
  // it can only rise with RS3//RS4 (no request lies below what the pair
  // reaches, and Voc's and Vch's reach falls as RS3//RS4 rises); and whether
  // every request lies above it.
  struct PairFloor {
    double sumKey;
    bool rising, above;
  };
  PairFloor PairFloorOf(double rs3, double rp) const {
    const Range vf{kReference * (1.0 + 2 * lo_ / rs3), kReference * (1.0 + 2 * hi_ / rs3)};
    const Range voc{kReference * (1.0 + 2 * lo_ / rp), kReference * (1.0 + 2 * hi_ / rp)};
    const Range vch{kReference * (1.0 + lo_ / (hi_ + rp)), kReference * (1.0 + hi_ / (lo_ + rp))};
    const bool rising = !(request_.voc < Widened(voc).lo) && !(request_.vch < Widened(vch).lo);
    const bool above = request_.vch > Widened(vch).hi && request_.voc > Widened(voc).hi &&
                       request_.vf > Widened(vf).hi;
    return {RankKey(Floor(request_.vch, vch, a_.vch) + Floor(request_.voc, voc, a_.voc) +
                    Floor(request_.vf, vf, a_.vf)),
            rising, above};
  }

  // What the loop over RS4 does after a pair.
  enum class Next { Rs4, Rs3 };

  Next VisitPair(double rs3, double rs4) {
    const double rp = ParallelOf(rs3, rs4);
    if (request_.rpFilter && !(request_.rpLow <= rp && rp <= request_.rpHigh)) return Next::Rs4;
    ++work_;
    const Targets& t = Current();
    if (!(t.rp.lo <= rp && rp <= t.rp.hi)) return Next::Rs4;
    // RS3//RS4's distance, a logarithm, only where it is needed.
    double rpKey = -1;
    const auto distance = [&] {
      if (rpKey < 0) rpKey = RatioDistance(rp, request_.rpTarget);
      return rpKey;
    };
    // Whether a newcomer of this pair can only tie the bar's sum: everywhere
    // when the series as a whole proves it, else by what the pair can reach.
    bool tie = t.rpTie, above = false;
    if (t.nearTie) {
      const PairFloor floor = PairFloorOf(rs3, rp);
      // Not even a tie, nor with a larger RS4 where the floor rises with it.
      if (floor.sumKey > t.barSumKey) return floor.rising ? Next::Rs3 : Next::Rs4;
      tie = tie || floor.sumKey == t.barSumKey;
      above = floor.above;
    }
    if (tie && distance() > t.barRpKey) return Next::Rs4;
    if (tie && above) {
      VisitAbovePair(rs3, rs4, rp, distance());
      return Next::Rs4;
    }
    const Range rh = JointRhOf(rs3, rp, t, PairRh(rs3, rp, t));
    if (IsEmpty(rh)) return Next::Rs4;
    if (tie) {
      VisitTiedPair(rs3, rs4, rp, distance(), rh);
      return Next::Rs4;
    }
    // Vch confines RS2 for the RH allowed; RS1 lies within lo ... hi, so RS2
    // within RH less those, and RS2 + RP where Vch's gain meets RS1.
    Range rs2Range =
        Intersect(Intersect({(rh.lo + rp) * t.vchInvHi - rp, (rh.hi + rp) * t.vchInvLo - rp},
                            {rh.lo - hi_, rh.hi - lo_}),
                  {t.rs2rp.lo - rp, std::min(t.rs2rp.hi - rp, Caps(t, tie, distance).second)});
    if (t.pairSum < kInf) {
      rs2Range = Intersect(rs2Range, Widened({rp * t.rs2PerRp.lo, rp * t.rs2PerRp.hi}));
    }
    const auto [first2, last2] = Indices(rs2Range, hint2_);
    if ((vchAlike_ || last2 - first2 > kRowsByRs1) &&
        VisitWideRows(rs3, rs4, rp, rh, rs2Range, last2 - first2)) {
      return Next::Rs4;
    }
    if (vfFar_ && last2 - first2 >= kSumsRows && rh.hi - rh.lo <= kNarrowSums * rh.lo &&
        SumsPay(kPairSumsShare)) {
      VisitBySums(rs3, rs4, rp, distance(), rh);
      return Next::Rs4;
    }
    for (std::size_t i2 = first2; i2 < last2; ++i2) {
      const double rs2 = v_[i2];
      ++work_;
      // The bound may have tightened since the pair was entered.
      const Targets& here = Current();
      const Range rhHere = Intersect(PairRh(rs3, rp, here), {(rs2 + rp) * here.vchScale.lo - rp,
                                                             (rs2 + rp) * here.vchScale.hi - rp});
      const auto [cap1, cap2] = Caps(here, tie && here.scoreTie, distance);
      if (rs2 > cap2) break;
      auto [first1, last1] = Indices({rhHere.lo - rs2, std::min(rhHere.hi - rs2, cap1)}, hint1_);
      if (first1 < last1 && (here.pairSum < kInf || here.vocVfSum < kInf)) {
        const Range joint = JointRhOf(rs3, rp, here, rhHere, rs2);
        std::tie(first1, last1) = Indices({joint.lo - rs2, std::min(joint.hi - rs2, cap1)}, hint1_);
      }
      if (first1 < last1) distance();
      for (std::size_t i1 = first1; i1 < last1; ++i1) Evaluate(v_[i1], rs2, rs3, rs4, rp, rpKey);
    }
    return Next::Rs4;
  }

  // The rows of a pair whose RS2 range spans many values, other than by
  // RS2: among the sorted sums, or by RS1; false when neither pays.
  [[gnu::noinline]] bool VisitWideRows(double rs3, double rs4, double rp, Range rh, Range rs2Range,
                                       std::size_t n2) {
    if (vchAlike_ && n2 * kSumsFrom > v_.size() && MatchSums()) {
      VisitBySums(rs3, rs4, rp, RatioDistance(rp, request_.rpTarget), rh);
      return true;
    }
    return n2 > kRowsByRs1 && VisitByRs1(rs3, rs4, rp, rh, rs2Range, n2);
  }

  // A pair whose RH is confined more closely than the RS2 the bound leaves
  // it (Voc and Vf pinned together where Voc is requested below Vf, RS2
  // small beside RH): few RS1 can make that RH with any of them, so the
  // rows are taken by RS1, each with the RS2 its RH and Vch allow. Those
  // hold every choice the rows by RS2 evaluate: RS1 + RS2 lies within `rh`
  // (within what Vf, Voc and the sums allow at the pair's entry, which only
  // narrow), and within what Vf and Voc allow now, RS1/(RS2 + RP) within
  // Vch's gain now; each end is widened by far more than the units in the
  // last place in which the rows work them out. False when there are more
  // such RS1 than a few for each RS2 (a few percent of range), and the rows
  // are left to RS2.
  [[gnu::noinline]] bool VisitByRs1(double rs3, double rs4, double rp, Range rh, Range rs2Range,
                                    std::size_t n2) {
    const double slack = 1e-12 * (rh.hi + hi_ + rp);
    // Only an RS1 range within a few percent can hold fewer values than the
    // RS2 range: not worth the searches otherwise.
    if (!(rh.hi - rs2Range.lo <= (rh.lo - rs2Range.hi) * (1.0 + 1.0 / kRowsByRs1))) return false;
    const auto first1 = static_cast<std::size_t>(
        std::lower_bound(v_.begin(), v_.end(), rh.lo - rs2Range.hi - slack) - v_.begin());
    const auto last1 = static_cast<std::size_t>(
        std::upper_bound(v_.begin(), v_.end(), rh.hi - rs2Range.lo + slack) - v_.begin());
    if (first1 >= last1) return true;
    if ((last1 - first1) * kRowsByRs1 > n2) return false;
    double rpKey = -1;  // RS3//RS4's distance, once needed
    for (std::size_t i1 = first1; i1 < last1; ++i1) {
      const double rs1 = v_[i1];
      ++work_;
      const Targets& here = Current();
      const Range now = Intersect(rh, PairRh(rs3, rp, here));
      Range r2 = Intersect(rs2Range, {now.lo - rs1 - slack, now.hi - rs1 + slack});
      // RS1/(RS2 + RP) within Vch's gain: RS2 + RP within RS1 over its ends.
      const Range gain = Gain(here.vch);
      const double wider = 1.0 + kRelativeWiden;
      if (gain.hi > 0.0) r2.lo = std::max(r2.lo, (rs1 - slack) / (gain.hi * wider) - rp - slack);
      if (gain.lo > 0.0) r2.hi = std::min(r2.hi, (rs1 + slack) * wider / gain.lo - rp + slack);
      if (IsEmpty(r2)) continue;
      const auto first2 = std::lower_bound(v_.begin(), v_.end(), r2.lo);
      const auto last2 = std::upper_bound(first2, v_.end(), r2.hi);
      if (first2 < last2 && rpKey < 0) rpKey = RatioDistance(rp, request_.rpTarget);
      for (auto it = first2; it < last2; ++it) Evaluate(rs1, *it, rs3, rs4, rp, rpKey);
    }
    return true;
  }

  // Whether a pair's RS1 and RS2 are better found among the sorted sums than
  // row by row: Vch so far out of reach that it scores alike for every
  // choice (its range never narrows RS2, which then spans most of the
  // series for every pair), in a search that has already taken long
  // enough to pay for the list.
  bool MatchSums() const { return vchAlike_ && SumsPay(); }
  // Whether the sorted sums are worth their sorting, and their keys exact
  // enough: a search that has already taken long, over normal floats.
  bool SumsPay(std::size_t share = 1) const {
    return work_ > kSumsWork * v_.size() * v_.size() / share + kSumsLeast &&
           v_.size() <= kMaxMatched && lo_ >= 1e-30 && hi_ <= 1e30;
  }

  // A pair's RS1 and RS2 whose sum lies within `rh`, both orders: a float
  // rounds to within 2^-24 of its double, so the keys within the floats of
  // rh.lo (1 - 2^-23) ... rh.hi (1 + 2^-23) hold every sum within rh, the
  // few others evaluated too. That holds every choice the rows would
  // evaluate (their ranges lie within rh).
  [[gnu::noinline]] void VisitBySums(double rs3, double rs4, double rp, double rpKey, Range rh) {
    const std::vector<std::uint64_t>& sums = Sums();
    RowCaps caps(*this, rp, Current());
    const std::uint32_t low = BitsOf(rh.lo * (1.0 - 0x1p-23));
    const std::uint32_t high = BitsOf(rh.hi * (1.0 + 0x1p-23));
    auto it = std::partition_point(sums.begin(), sums.end(),
                                   [&](std::uint64_t e) { return KeyBits(e) < low; });
    for (; it != sums.end() && KeyBits(*it) <= high; ++it) {
      ++work_;
      const auto [i1, i2] = Indices(*it);
      const double rs1 = v_[i1], rs2 = v_[i2];
      if (!caps.on || caps.Admits(rs1 + rs2, rs2)) Evaluate(rs1, rs2, rs3, rs4, rp, rpKey);
      if (i1 != i2 && (!caps.on || caps.Admits(rs1 + rs2, rs1))) {
        Evaluate(rs2, rs1, rs3, rs4, rp, rpKey);
      }
    }
  }

  // What Vch's and Voc's summed scores allow for RH in a pair, by RS2 (the
  // rows' JointRh) at RS2 = RP 2^e for each octave e, worked out once an
  // octave is met. Where Vch is requested above every Voc the bound allows,
  // each newcomer's Vch = q Voc (q = RP/(RS2 + RP)) lies below its request,
  // so its score 1 - q Voc/Vch only rises as RS2 rises and q falls: for each
  // Voc the two scores' sum is at least the sum at any smaller RS2, so the
  // RH a smaller RS2 allows holds every RH a larger one does. An RS2 is
  // admitted by the octave's least RS2 below it. A Voc far above every
  // choice near the bar (a Vf far above it) leaves Vch's score some tenths
  // of what an RS2 near RP keeps it at, while Voc's steps by a few tenths
  // over the whole of its range: most of a pair's sums lie beyond the RH
  // that their RS2 allows.
  struct RowCaps {
    static constexpr int kOctaves = 64;
    const DividerSearch& s;
    double rp;
    const Targets& t;
    bool on;
    std::array<Range, 2 * kOctaves> rh;  // read only where known
    std::array<bool, 2 * kOctaves> known{};
    RowCaps(const DividerSearch& search, double rpOf, const Targets& targets)
        : s(search),
          rp(rpOf),
          t(targets),
          on(t.pairSum < kInf && t.voc.hi * (1.0 + kRelativeWiden) < search.request_.vch) {}
    Range Of(double rs2) const { return s.JointRh(rs2, rp, t); }
    bool Admits(double sum, double rs2) {
      // The binary exponent of rs2/rp (a normal quotient, as every value
      // lies within 1e-30 ... 1e30 here).
      std::uint64_t bits;
      const double ratio = rs2 / rp;
      std::memcpy(&bits, &ratio, sizeof bits);
      const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
      if (e <= -kOctaves || e >= kOctaves) return true;
      const auto i = static_cast<std::size_t>(e + kOctaves);
      if (!known[i]) {
        // The octave's least RS2, a little below, whatever the quotient's
        // rounding.
        rh[i] = Of(std::ldexp(rp, e) * (1.0 - 1e-15));
        known[i] = true;
      }
      return rh[i].lo <= sum && sum <= rh[i].hi;
    }
  };

  // A pair whose newcomers can only tie the bar's score and sum: all of them
  // rank alike up to the values, so only its k first by (RS1, RS2) can be
  // kept. They are sought in that order, and the pair is left once k are.
  [[gnu::noinline]] void VisitTiedPair(double rs3, double rs4, double rp, double rpKey, Range rh) {
    const Targets& t = Current();
    const Range rs2Range =
        Intersect({(rh.lo + rp) * t.vchInvHi - rp, (rh.hi + rp) * t.vchInvLo - rp},
                  {t.rs2rp.lo - rp, t.rs2rp.hi - rp});
    if (IsEmpty(rs2Range)) return;
    const auto [first1, last1] = Indices({rh.lo - rs2Range.hi, rh.hi - rs2Range.lo}, hint1_);
    // Kept ones that tie the bar met on entry (others, kept while fewer than
    // k are, end below the seed), all of them ranked by (RS1, RS2).
    const double scoreKey = t.barScoreKey, sumKey = t.barSumKey;
    std::size_t kept = 0;
    for (std::size_t i1 = first1; i1 < last1; ++i1) {
      const double rs1 = v_[i1];
      ++work_;
      const Targets& here = Current();
      // As near RS3//RS4 as the bar's: the values must come before its.
      const bool capped = rpKey == here.barRpKey;
      if (capped && rs1 > here.barRs1) break;
      const Range rhHere = PairRh(rs3, rp, here);
      const Range rs2rp = SolveQuotient({rs1, rs1}, Gain(here.vch));
      Range r2 = Intersect(Intersect(rs2Range, {rhHere.lo - rs1, rhHere.hi - rs1}),
                           {rs2rp.lo - rp, rs2rp.hi - rp});
      if (capped && rs1 == here.barRs1) r2.hi = std::min(r2.hi, here.barRs2);
      const auto [first2, last2] = Indices(r2, hint2_);
      for (std::size_t i2 = first2; i2 < last2; ++i2) {
        if (Evaluate(rs1, v_[i2], rs3, rs4, rp, rpKey) && Ties(scoreKey, sumKey) &&
            ++kept == top_.Count()) {
          return;
        }
      }
    }
  }

  // A tied pair below every request: each error is 1 - achieved/requested,
  // so the sum falls as RS1 rises, and for one RS1 it is concave in RS2 (Voc
  // and Vf rise with RS2 in line, Vch falls, convex). A row's least sum then
  // lies at RS2's ends and falls with RS1, and the sums of a row that can tie
  // lie at its two ends: the RS2 from the smallest up, and from the first
  // past the rest. Sums are compared with a slack for the rounding of their
  // working-out, a few units in the last place of each error near 1.
  [[gnu::noinline]] void VisitAbovePair(double rs3, double rs4, double rp, double rpKey) {
    const double scoreKey = Current().barScoreKey, sumKey = Current().barSumKey;
    const double slack = 2 * kTieWiden * (1.0 / a_.vch + 1.0 / a_.voc + 1.0 / a_.vf);
    const auto may = [&](double rs1, double rs2) {
      ++work_;
      return SumOf(rs1, rs2, rs3, rp) < Current().sumBound + slack;
    };
    const auto index = [&](auto it) { return static_cast<std::size_t>(it - v_.begin()); };
    // The first value at least x, and past x; searched only where x lies
    // within the values.
    const auto at = [&](double x) {
      return x <= lo_ ? 0 : index(std::lower_bound(v_.begin(), v_.end(), x));
    };
    const auto past = [&](double x) {
      return x >= hi_ ? v_.size() : index(std::upper_bound(v_.begin(), v_.end(), x));
    };
    const std::size_t n = v_.size();
    // RH within what Vf and Voc allow: where all three lie far out of reach
    // and round apart only at the series' top, the tie of the score leaves
    // RS1 + RS2 only the top of its range, and RS2 a run of each row.
    Range rh = PairRh(rs3, rp, Current());
    if (IsEmpty(rh)) return;
    std::size_t i1 = index(
        std::partition_point(v_.begin() + static_cast<std::ptrdiff_t>(at(rh.lo - hi_)), v_.end(),
                             [&](double rs1) { return !may(rs1, lo_) && !may(rs1, hi_); }));
    std::size_t kept = 0;
    // Whether the pair is done: k kept that tie the bar met on entry.
    const auto offer = [&](double rs1, double rs2) {
      return Evaluate(rs1, rs2, rs3, rs4, rp, rpKey) && Ties(scoreKey, sumKey) &&
             ++kept == top_.Count();
    };
    for (; i1 < n; ++i1) {
      const double rs1 = v_[i1];
      const Targets& here = Current();
      const bool capped = rpKey == here.barRpKey;
      if (capped && rs1 > here.barRs1) return;
      rh = Intersect(rh, PairRh(rs3, rp, here));
      if (rs1 > rh.hi - lo_) return;
      const double cap2 = capped && rs1 == here.barRs1 ? here.barRs2 : kInf;
      // The sums that may tie lie at the ends of the row, so at the ends of
      // any run of it too.
      std::size_t i2 = at(rh.lo - rs1);
      const std::size_t end2 = past(rh.hi - rs1);
      for (; i2 < end2 && v_[i2] <= cap2 && may(rs1, v_[i2]); ++i2) {
        if (offer(rs1, v_[i2])) return;
      }
      if (i2 >= end2 || v_[i2] > cap2) continue;
      i2 = index(std::partition_point(v_.begin() + static_cast<std::ptrdiff_t>(i2),
                                      v_.begin() + static_cast<std::ptrdiff_t>(end2),
                                      [&](double rs2) { return !may(rs1, rs2); }));
      for (; i2 < end2 && v_[i2] <= cap2; ++i2) {
        if (offer(rs1, v_[i2])) return;
      }
    }
  }

  // Whether the one kept last ties a bar's score and sum.
  bool Ties(double scoreKey, double sumKey) const {
    return keptKeys_.first <= scoreKey && keptKeys_.second <= sumKey;
  }

  // The sum of the three scores, worked out as Evaluate does.
  double SumOf(double rs1, double rs2, double rs3, double rp) const {
    const double ech = RelativeError(VchOf(kReference, rs1, rs2, rp), request_.vch);
    const double eoc = RelativeError(VocOf(kReference, rs1, rs2, rp), request_.voc);
    const double ef = RelativeError(VfOf(kReference, rs1, rs2, rs3), request_.vf);
    const double sch = ech / a_.vch, soc = eoc / a_.voc, sf = ef / a_.vf;
    return sch + soc + sf;
  }

  // Whether the choice was kept.
  bool Evaluate(double rs1, double rs2, double rs3, double rs4, double rp, double rpKey) {
    ++work_;
    Ranked c;
    c.vch = VchOf(kReference, rs1, rs2, rp);
    c.voc = VocOf(kReference, rs1, rs2, rp);
    c.vf = VfOf(kReference, rs1, rs2, rs3);
    if (group_ != Group::Any) {
      const bool inside = Inside(c.vf, request_.cells, request_.floatWindow) &&
                          Inside(c.voc, request_.cells, request_.overchargeWindow);
      if (inside != (group_ == Group::Inside)) return false;
    }
    const double ech = RelativeError(c.vch, request_.vch);
    const double eoc = RelativeError(c.voc, request_.voc);
    const double ef = RelativeError(c.vf, request_.vf);
    const double sch = ech / a_.vch, soc = eoc / a_.voc, sf = ef / a_.vf;
    c.error = std::max(ech, std::max(eoc, ef));
    c.score = std::max(sch, std::max(soc, sf));
    c.scoreKey = RankKey(c.score);
    c.sumKey = RankKey(sch + soc + sf);
    c.rpKey = rpKey;
    c.values = {rs1, rs2, rs3, rs4};
    if (phase_ != Phase::Whole && Excluded(c)) [[unlikely]]
      return false;
    if (!top_.Offer(c)) return false;
    stale_ = true;
    keptKeys_ = {c.scoreKey, c.sumKey};
    return true;
  }

  const std::vector<double>& v_;  // ascending, distinct
  const double lo_, hi_;          // the smallest and the largest value
  const DividerRequest& request_;
  const Allowances a_;
  const Group group_;
  const std::optional<Ranked> seed_;  // a bar some k choices are known to meet
  const std::size_t budget_;          // steps a search for a seed may take; 0: no limit
  std::size_t work_ = 0;              // steps taken: pairs, RS2 and choices evaluated
  std::optional<Range> floatWindow_, overchargeWindow_;  // Vf and Voc, when searching inside
  std::array<Range, 3> reach_{};                         // Vch, Voc and Vf within the series' ends
  std::vector<std::uint64_t> parallels_;                 // every RS3//RS4 once, as Keyed
  std::vector<std::uint64_t> sums_;                      // every RS1 + RS2 once, as Keyed
  // The least score of each set-point over every choice (over every one
  // that can still be kept, once RaiseFloors has raised it), and the least
  // score, as ranked.
  Scores floor_{};
  double floorKey_ = 0;
  double sumFloorKey_ = 0;    // the least sum over every choice, as ranked
  bool rs4Ranks_ = false;     // RS4 changes neither score nor sum
  bool jointFloors_ = false;  // RaiseFloors may raise a floor
  double raisedAt_ = kInf;    // the bar's score the floors were last raised for

  bool sumFloors_ = false;  // RaiseSumFloors may raise a floor
  // The bar's score and sum RaiseSumFloors last raised them for.
  std::pair<double, double> sumRaisedAt_{kInf, kInf};
  bool tiedFloors_ = false;  // RaiseTiedFloors may raise a floor
  double tiedGap_ = kInf;    // the bar's sum less the sums' floor when last raised
  Range rpReach_{};          // RS3//RS4 within the series' ends and the RP held
  double rs3Least_ = 0;      // the least RS3 a choice within the RP held may have

  bool vchAlike_ = false;  // Vch scores alike for every choice, within a step
  bool vchBelow_ = false;  // Vch requested below what any choice reaches
  bool vocCaps_ = false;   // Vch or Vf requested above Voc, which caps them
  bool vfFar_ = false;     // and Vf above its reach: FarLeast bounds it
  bool vchTop_ = false;    // Vch beyond reach, ranked by the most it reaches
  Phase phase_ = Phase::Whole;
  double tieKey_ = kInf, sumTieKey_ = kInf;        // the seed's score and sum, as ranked
  bool jointVchVoc_ = false, jointVocVf_ = false;  // the pairs of scores bounded together
  Scores inv_{}, weight_{};  // the requests' and the allowances' reciprocals, for the bounds
  TopK<Ranked, RankedLess> top_;
  Targets targets_{};  // of the bound, while stale_ is false
  bool stale_ = true;
  std::pair<double, double> keptKeys_{};  // the score and sum of the one kept last
  std::size_t hint1_ = 0, hint2_ = 0;     // where the last RS1 and RS2 ranges began
};

std::optional<Ranked> BarOf(const std::vector<Ranked>& best, std::size_t count) {
  if (best.size() < count) return std::nullopt;
  return best.back();
}

std::optional<Ranked> Lower(std::optional<Ranked> a, std::optional<Ranked> b) {
  if (!a) return b;
  if (!b) return a;
  return RankedLess{}(*b, *a) ? b : a;
}

// The most any set-point reaches over the values: 2.3 (1 + 4 hi/lo), Voc's
// with RS1 and RS2 at the largest and RS3, RS4 at the smallest, a little
// more.
double MostVoc(const std::vector<double>& values) {
  return kReference * (1.0 + 4 * values.back() / values.front()) * (1.0 + 1e-9);
}

// The most Vch reaches over the values: 2.3 (1 + hi/(lo + lo/2)), RS1 at
// the largest, RS2 and RS3//RS4 at their least, a little more.
double MostVch(const std::vector<double>& values) {
  return kReference * (1.0 + values.back() / (1.5 * values.front())) * (1.0 + 1e-9);
}

// Whether every request lies above it.
bool BeyondReach(const std::vector<double>& values, const DividerRequest& request) {
  const double most = MostVoc(values);
  return request.vch > most && request.voc > most && request.vf > most;
}

std::vector<Ranked> Search(const std::vector<double>& values, const DividerRequest& request,
                           std::size_t count, Group group, std::size_t seedFrom) {
  std::optional<Ranked> seed;
  if (values.size() >= seedFrom) {
    // Every kCoarseStride-th value and both ends (where a request the series
    // cannot reach finds its best) come close to the best quickly.
    std::vector<double> coarse;
    for (std::size_t i = 0; i < values.size(); i += kCoarseStride) coarse.push_back(values[i]);
    if (coarse.back() != values.back()) coarse.push_back(values.back());
    if (coarse.size() < values.size()) {
      seed =
          BarOf(Search(coarse, request, count, group, std::min(seedFrom, kCoarseSeedFrom)), count);
    }
    if (!request.rpFilter && request.rpTarget > 0) {
      DividerRequest held = request;
      held.rpFilter = true;
      held.rpLow = request.rpTarget * (1.0 - kRpSpread);
      held.rpHigh = request.rpTarget * (1.0 + kRpSpread);
      seed = Lower(
          seed, BarOf(DividerSearch(values, held, count, group, seed, kHeldBudget).Run(), count));
    }
  } else if (values.size() > 2 && BeyondReach(values, request)) {
    // All three beyond what any choice reaches: the best lie at the series'
    // ends, whose choices seed the search, so that it splits at their score
    // where the floor lies a step below it (a score at a rounding step's
    // half).
    const std::vector<double> ends{values.front(), values.back()};
    seed = BarOf(DividerSearch(ends, request, count, group, std::nullopt).Run(), count);
  } else if (values.size() > 2 * kEndValues && request.voc > MostVoc(values)) {
    // Voc beyond what any choice reaches: its score lies a few rounding
    // steps below 1/allowance only for the choices that reach furthest, RS1
    // and RS2 among the largest values, RS4 among the smallest. Searched
    // without a bar, a short series visits all that score below it before
    // the bar falls below it; the few values at either end find some of
    // those at once.
    std::vector<double> ends(values.begin(), values.begin() + kEndValues);
    ends.insert(ends.end(), values.end() - kEndValues, values.end());
    seed = BarOf(DividerSearch(ends, request, count, group, std::nullopt).Run(), count);
  }
  if (values.size() > 2 && request.vch > MostVch(values) &&
      !AlikeToRounding(request.vch, {kReference, MostVch(values)}, request.allowances.vch)) {
    // Vch beyond what any choice reaches, yet not so far that it scores
    // alike (reaching furthest then gains nothing): where Vf ties RH to
    // RS3, the coarse series meets Vf only to a tenth, and its bar lets the
    // loops wander over every small RS2 and RS4 before they find the few
    // that balance Vch and Vf; those lie near the series' ends for every
    // RS3.
    seed = Lower(
        seed, BarOf(DividerSearch(values, request, count, group, std::nullopt).EndsRow(), count));
  }
  return DividerSearch(values, request, count, group, seed).Run();
}

}  // namespace

std::vector<DividerChoice> SearchDividers(std::vector<double> values, const DividerRequest& request,
                                          std::size_t count, std::size_t seedFrom) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  count = std::min(count, kMaxDividerCount);
  if (count == 0 || values.empty()) return {};
  std::vector<Ranked> ranked;
  if (request.floatWindow || request.overchargeWindow) {
    ranked = Search(values, request, count, Group::Inside, seedFrom);
    if (ranked.size() < count) {
      const std::vector<Ranked> rest =
          Search(values, request, count - ranked.size(), Group::Outside, seedFrom);
      ranked.insert(ranked.end(), rest.begin(), rest.end());
    }
  } else {
    ranked = Search(values, request, count, Group::Any, seedFrom);
  }
  std::vector<DividerChoice> out;
  out.reserve(ranked.size());
  for (const Ranked& r : ranked) {
    out.push_back(
        {r.values[0], r.values[1], r.values[2], r.values[3], r.vch, r.voc, r.vf, r.error, r.score});
  }
  return out;
}

}  // namespace detail

std::vector<DividerChoice> BestDividers(const engine::DesignState& state, Series series,
                                        std::size_t count, double rpSpread,
                                        const Allowances& allowances,
                                        std::optional<Chemistry> chemistry) {
  if (!(state.pVch > 0 && state.pVoc > 0 && state.pVf > 0)) return {};
  detail::DividerRequest request{state.pVch, state.pVoc, state.pVf};
  const double rp = state.pRP;
  request.rpFilter = !std::isinf(rpSpread) && rp > 0;
  request.rpLow = rp * (1.0 - rpSpread);
  request.rpHigh = rp * (1.0 + rpSpread);
  request.rpTarget = rp;
  request.allowances = allowances;
  const long cells = detail::CellsOf(state.pVRALV);
  if (chemistry && cells > 0) {
    // A window counts only where the request itself lies inside it: a request
    // outside is the user's own choice, and the ranking then aims at it.
    const ChemistryData& data = DataOf(*chemistry);
    request.cells = static_cast<double>(cells);
    if (detail::Inside(request.vf, request.cells, data.floatCell))
      request.floatWindow = data.floatCell;
    if (detail::Inside(request.voc, request.cells, data.overchargeCell)) {
      request.overchargeWindow = data.overchargeCell;
    }
  }
  return detail::SearchDividers(SeriesValues(series), request, count);
}

}  // namespace advisor
