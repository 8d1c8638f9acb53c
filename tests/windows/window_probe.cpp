// Tells the end-to-end test what Windows itself says of a top-level window:
// its client size and whether it can be resized or maximized. Prints
// "<width>x<height> sizable=<0|1> maximizable=<0|1>", or exits 1 when no
// window has the title.
// Usage: window_probe.exe TITLE
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 2) return 2;
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) return 1;
  RECT client{};
  if (!GetClientRect(window, &client)) return 1;
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  std::printf("%ldx%ld sizable=%d maximizable=%d\n", client.right - client.left,
              client.bottom - client.top, (style & WS_THICKFRAME) != 0 ? 1 : 0,
              (style & WS_MAXIMIZEBOX) != 0 ? 1 : 0);
  return 0;
}
