// R, G, B from Y, Cb, Cr as the standards write them, for each matrix and
// range a movie can name: what the drawing device's conversion and the CPU's
// are both held to.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace testing_support {

struct YuvStandard {
  bool bt709, fullRange;
  // R = Y + rCr Cr, G = Y + gCb Cb + gCr Cr, B = Y + bCb Cb, with Cb and Cr
  // centred on 128 and Y scaled from its range.
  double rCr, gCb, gCr, bCb, yOffset, yScale;

  std::array<int, 3> Rgb(int y, int cb, int cr) const {
    const double luma = yScale * (y - yOffset), u = cb - 128.0, v = cr - 128.0;
    auto clamp = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0))); };
    return {clamp(luma + rCr * v), clamp(luma + gCb * u + gCr * v), clamp(luma + bCb * u)};
  }
  std::string Name() const { return std::string(bt709 ? "709" : "601") + (fullRange ? " full" : " limited"); }
};

inline constexpr YuvStandard kYuvStandards[] = {
    {false, false, 1.596, -0.392, -0.813, 2.017, 16, 1.164},
    {true, false, 1.793, -0.213, -0.533, 2.112, 16, 1.164},
    {false, true, 1.402, -0.344136, -0.714136, 1.772, 0, 1.0},
    {true, true, 1.5748, -0.1873, -0.4681, 1.8556, 0, 1.0},
};

}  // namespace testing_support
