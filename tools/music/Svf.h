#pragma once

// State-variable filter in the trapezoidal (zero-delay feedback) form: stays
// stable and in tune while its cutoff is swept every few samples, which the
// voices' filter envelopes do.

#include <algorithm>
#include <cmath>

namespace music {

class Svf {
 public:
  void Set(double cutoff, double q, double sampleRate) {
    cutoff = std::clamp(cutoff, 10.0, 0.45 * sampleRate);
    const double g = std::tan(3.14159265358979323846 * cutoff / sampleRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }

  float LowPass(float in) {
    Step(in);
    return static_cast<float>(v2_);
  }
  float HighPass(float in) {
    Step(in);
    return static_cast<float>(in - k_ * v1_ - v2_);
  }

 private:
  void Step(double v0) {
    const double v3 = v0 - ic2_;
    v1_ = a1_ * ic1_ + a2_ * v3;
    v2_ = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1_ - ic1_;
    ic2_ = 2.0 * v2_ - ic2_;
  }

  double k_ = 1.414, a1_ = 1, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0, v1_ = 0, v2_ = 0;
};

}  // namespace music
