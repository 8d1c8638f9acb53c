// Fails when a*b+c is computed as one fused multiply-add. The operands are
// chosen so that the exactly rounded product differs from the unrounded one:
// (1 + 2^-27)^2 = 1 + 2^-26 + 2^-54, whose last term a separate multiply
// rounds away and a fused one keeps.
#include <cstdio>

namespace {
// volatile keeps the compiler from folding the expression at compile time,
// where it would not show what the generated code does.
volatile double a = 1.0 + 0x1p-27;
volatile double c = -(1.0 + 0x1p-26);

double MultiplyAdd(double x, double y, double z) {
  return x * y + z;
}
}  // namespace

int main() {
  // Built with -O2 -mfma so that a compiler allowed to fuse would do so; the
  // fused instruction then needs a processor that has it.
#if defined(__x86_64__) || defined(__i386__)
  if (!__builtin_cpu_supports("fma")) {
    std::printf("this processor has no FMA instruction: nothing to check\n");
    return 77;
  }
#endif
  const double result = MultiplyAdd(a, a, c);
  if (result != 0.0) {
    std::printf("multiply and add were fused: got %a, expected 0\n", result);
    return 1;
  }
  std::printf("multiply and add are rounded separately\n");
  return 0;
}
