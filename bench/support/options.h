#pragma once
// A benchmark program's own options (--NAME=VALUE) taken out of its command line; what is left
// goes to Google Benchmark.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

using OptionSetters = std::map<std::string, std::function<void(const std::string&)>>;

// `own` maps "--NAME=" to what takes the value.
inline std::vector<char*> take_own_options(int argc, char** argv, const OptionSetters& own) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    bool taken = false;
    for (const auto& [prefix, set] : own) {
      if (i > 0 && a.rfind(prefix, 0) == 0) {
        set(a.substr(prefix.size()));
        taken = true;
        break;
      }
    }
    if (!taken) rest.push_back(argv[i]);
  }
  return rest;
}

// Google Benchmark run over what is left of the command line.
inline void run_benchmarks(std::vector<char*> rest) {
  int rest_argc = int(rest.size());
  benchmark::Initialize(&rest_argc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

}  // namespace bench_support
