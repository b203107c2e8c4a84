#pragma once
// Samples of one figure, reported as Google Benchmark counters: median, worst and how many.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench_support {

struct Samples {
  std::vector<double> values;

  void add(double value) { values.push_back(value); }
  double median() const {
    if (values.empty()) return 0;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  double worst() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }

  // Counters NAME_median and NAME_worst (in the unit the values are in) and NAME_samples.
  void report(benchmark::State& state, const std::string& name) const {
    state.counters[name + "_median"] = median();
    state.counters[name + "_worst"] = worst();
    state.counters[name + "_samples"] = double(values.size());
  }
};

}  // namespace bench_support
