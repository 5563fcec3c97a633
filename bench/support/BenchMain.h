#pragma once
// The one main() of the benchmarks that need a QApplication (offscreen unless a platform is
// chosen). A benchmark file may hand it work to do around the run, from a static initialiser:
//   const bool prepared = (BeforeBenchmarks() = [] { ... }, true);

#include <functional>

std::function<void()>& BeforeBenchmarks();
// Runs while the application still exists, so widgets made by the benchmarks can go with it.
std::function<void()>& AfterBenchmarks();
